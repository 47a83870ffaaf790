/*
 * Checks that a disabled panel can be drawn in its active colours while a child disabled on its
 * own account keeps the real disabled look. SetFakeDisabled() marks the panel with the
 * FakeDisabled property and gives it a palette whose Disabled group repeats the Active one;
 * FakePalette marks widgets that were given a palette this way. A call with 1 sets the mark and
 * one with -1 takes it back. Style and palette belong to the whole application, so each test sets
 * a style before it builds its widgets.
 */
#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "style/OmbriStyle.h"
#include "style/StyleManager.h"

namespace FakeDisabledTestFile {

using namespace Ombri::Style;

namespace {

// Both buttons end up disabled, one only through its parent and the other by its own call, which
// is the difference under test. The window owns the rest through Qt's parent links and must stay
// the first member, because the panel is created with its address.
struct Panel {
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QPushButton* inherited = new QPushButton(panel);
    QPushButton* explicitlyOff = new QPushButton(panel);
    Panel()
    {
        explicitlyOff->setEnabled(false);
        panel->setEnabled(false);
    }
};

} // namespace

TEST(FakeDisabledTest, ExplicitlyDisabledChildAgainstInheritedOne)
{
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")), 1.0);
    Panel p;
    StyleManager::SetFakeDisabled(p.panel, 1, true);
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(p.panel));
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(p.inherited));
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(p.explicitlyOff));
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(&p.window));
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(nullptr));

    // The marked panel's disabled colours repeat the active ones; the
    // explicitly disabled child keeps its real disabled look.
    const QPalette& pp = p.panel->palette();
    EXPECT_EQ(pp.color(QPalette::Disabled, QPalette::WindowText), pp.color(QPalette::Active, QPalette::WindowText));
    EXPECT_EQ(p.inherited->palette().color(QPalette::Disabled, QPalette::ButtonText),
              pp.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_NE(p.explicitlyOff->palette().color(QPalette::Disabled, QPalette::ButtonText),
              p.explicitlyOff->palette().color(QPalette::Active, QPalette::ButtonText));
    // Palettes pass from parent to child, so the button needs one of its own to keep the panel's
    // changed colours away from it.
    EXPECT_TRUE(p.explicitlyOff->property("FakePalette").isValid());

    StyleManager::SetFakeDisabled(p.panel, -1, true);
    EXPECT_FALSE(p.panel->property("FakeDisabled").isValid());
    EXPECT_FALSE(p.explicitlyOff->property("FakePalette").isValid());
    // With the attribute cleared the panel inherits its palette again, instead of holding on to a
    // copy of the old colours.
    EXPECT_FALSE(p.panel->testAttribute(Qt::WA_SetPalette));
}

TEST(FakeDisabledTest, ExplicitPalettesAreLeftAlone)
{
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")), 1.0);
    Panel p;
    QPalette own;
    own.setColor(QPalette::Window, Qt::red);
    // setPalette() marks the palette as explicitly set. The panel then still gets its FakeDisabled
    // mark, but neither it nor its child is given another palette.
    p.panel->setPalette(own);
    StyleManager::SetFakeDisabled(p.panel, 1, true);
    EXPECT_TRUE(p.panel->property("FakeDisabled").isValid());
    EXPECT_FALSE(p.panel->property("FakePalette").isValid());
    EXPECT_FALSE(p.explicitlyOff->property("FakePalette").isValid());
    EXPECT_EQ(p.panel->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST(FakeDisabledTest, RepeatedMarksChangeNothing)
{
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")), 1.0);
    Panel p;
    // Taking back a mark that was never set must not leave an explicit palette behind.
    StyleManager::SetFakeDisabled(p.panel, -1, true);
    EXPECT_FALSE(p.panel->testAttribute(Qt::WA_SetPalette));
    StyleManager::SetFakeDisabled(p.panel, 1, false);
    const QPalette first = p.panel->palette();
    // A second mark is not applied again: a palette set in between stays.
    QPalette other = first;
    other.setColor(QPalette::Window, Qt::green);
    p.panel->setPalette(other);
    StyleManager::SetFakeDisabled(p.panel, 1, true);
    EXPECT_EQ(p.panel->palette().color(QPalette::Window), QColor(Qt::green));
    EXPECT_FALSE(p.explicitlyOff->property("FakePalette").isValid());
    // A number other than 1 and -1 doesn't remove the mark.
    StyleManager::SetFakeDisabled(p.panel, 7, true);
    EXPECT_TRUE(p.panel->property("FakeDisabled").isValid());
}

TEST(FakeDisabledTest, EveryColourRoleIsCopiedPlaceholderTextIncluded)
{
    const QPalette saved = QApplication::palette();
    QPalette start = saved;
    // Active and Disabled get clearly different colours, so a copy that left this role out would
    // still show the blue one at the end.
    start.setColor(QPalette::Active, QPalette::PlaceholderText, QColor(200, 10, 10));
    start.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(10, 10, 200));
    QApplication::setPalette(start);
    // A fresh theme reads its standard palette over the application's.
    QApplication::setStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    Panel p;
    StyleManager::SetFakeDisabled(p.panel, 1, false);
    const QPalette& pp = p.panel->palette();
    // Running up to NColorRoles covers whatever roles the Qt in use defines, not a fixed list.
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        EXPECT_EQ(pp.color(QPalette::Disabled, role), pp.color(QPalette::Active, role)) << r;
    }
    EXPECT_EQ(pp.color(QPalette::Disabled, QPalette::PlaceholderText), QColor(200, 10, 10));
    // The palette is application-wide and would carry over into later tests.
    QApplication::setPalette(saved);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")), 1.0);
}

// A theme change resets every fake palette, also the one given to an
// explicitly disabled child that carries no mark.
TEST(FakeDisabledTest, ApplyStyleResetsEveryFakePalette)
{
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")), 1.0);
    Panel p;
    StyleManager::SetFakeDisabled(p.panel, 1, true);
    ASSERT_TRUE(p.explicitlyOff->property("FakePalette").isValid());

    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")), 1.0);
    // The button carries FakePalette but no FakeDisabled, so a reset that looked only for marked
    // widgets would pass it by.
    EXPECT_FALSE(p.panel->property("FakeDisabled").isValid());
    EXPECT_FALSE(p.panel->property("FakePalette").isValid());
    EXPECT_FALSE(p.explicitlyOff->property("FakePalette").isValid());
    // The window colour is now the dark theme's, which shows that the button follows the new style
    // and kept nothing of the old palette.
    EXPECT_EQ(p.explicitlyOff->palette().color(QPalette::Active, QPalette::Window), QColor(45, 45, 45));
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")), 1.0);
}

} // namespace FakeDisabledTestFile
