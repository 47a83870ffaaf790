/*
 * Checks the themes by creating styles by name through StyleManager::createStyle and comparing
 * what they report with values written out in tables. Palette colours are read per colour group
 * from standardPalette and by id from extendedPalette, where a caller's fallback stands in for an
 * id the theme lacks. Styles under direct test are owned by a unique_ptr, while those given to
 * QApplication::setStyle belong to the application. That style is process-wide state which
 * Skin::getColor depends on, so the test that swaps it ends by installing OmbriStyle. A
 * QApplication has to exist before these tests run.
 */
#include <memory>

#include <QApplication>
#include <QCommonStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include "style/DarkStyle.h"
#include "style/ExtendedPalette.h"
#include "style/MidStyle.h"
#include "style/OmbriOldStyle.h"
#include "style/OmbriStyle.h"
#include "style/StyleManager.h"

namespace ThemePaletteTestFile {

using namespace Ombri::Style;

namespace {

// The callers use the result without a null check, so pass a name whose style is an OmbriStyle.
// For "OmbriOldStyle" the cast would give null, since its meta object is that of QProxyStyle.
std::unique_ptr<OmbriStyle> makeTheme(const char* name)
{
    return std::unique_ptr<OmbriStyle>(qobject_cast<OmbriStyle*>(StyleManager::createStyle(QLatin1String(name))));
}

} // namespace

TEST(ThemePaletteTest, CreateStyleByName)
{
    // The "midstyle" row shows that names are matched with case: it does not find MidStyle and
    // gets OmbriStyle instead of null. OmbriOldStyle reports QProxyStyle because metaObject()
    // answers for the nearest class that declares Q_OBJECT.
    struct Row {
        const char* request;
        const char* objectName;
        const char* className;
        const char* path;
    } rows[] = {
        {"OmbriStyle", "OmbriStyle", "Ombri::Style::OmbriStyle", ":/Styles/OmbriStyle/"},
        {"MidStyle", "MidStyle", "Ombri::Style::MidStyle", ":/Styles/MidStyle/"},
        {"DarkStyle", "DarkStyle", "Ombri::Style::DarkStyle", ":/Styles/DarkStyle/"},
        {"OmbriOldStyle", "OmbriOldStyle", "QProxyStyle", ":/OldStyle/"},
        {"midstyle", "OmbriStyle", "Ombri::Style::OmbriStyle", ":/Styles/OmbriStyle/"},
        {"", "OmbriStyle", "Ombri::Style::OmbriStyle", ":/Styles/OmbriStyle/"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.request);
        // Held as a plain QStyle, not through makeTheme, because the OmbriOldStyle row would come
        // out of that cast as null.
        std::unique_ptr<QStyle> s(StyleManager::createStyle(QLatin1String(r.request)));
        // Must be an ASSERT, since the lines below dereference the style. A failure here ends the
        // test and leaves the remaining rows unchecked.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->objectName(), QLatin1String(r.objectName));
        EXPECT_STREQ(s->metaObject()->className(), r.className);
        EXPECT_EQ(s->property("ResourcePath").toString(), QLatin1String(r.path));
        // The OmbriOldStyle row skips this block, as the cast fails for it. Its path is covered by
        // the ResourcePath property above.
        if (auto* theme = qobject_cast<OmbriStyle*>(s.get())) {
            EXPECT_EQ(theme->prefix(), QLatin1String(r.path));
            EXPECT_EQ(theme->uiScale(), 1.0);
        }
    }
}

// Rows of the shipped standard palettes: theme, role, then active, inactive
// and disabled as red;green;blue.
TEST(ThemePaletteTest, ShippedStandardPalettes)
{
    // The groups have separate columns because they can differ: Mid in OmbriStyle is 199 when
    // active, 203 when inactive and 199 again when disabled.
    struct Row {
        const char* theme;
        QPalette::ColorRole role;
        QColor active, inactive, disabled;
    } rows[] = {
        {"OmbriStyle", QPalette::WindowText, QColor(10, 10, 10), QColor(10, 10, 10), QColor(128, 128, 128)},
        {"OmbriStyle", QPalette::Button, QColor(185, 185, 185), QColor(185, 185, 185), QColor(205, 207, 210)},
        {"OmbriStyle", QPalette::Mid, QColor(199, 199, 199), QColor(203, 203, 203), QColor(199, 199, 199)},
        {"OmbriStyle", QPalette::Link, QColor(0, 140, 17), QColor(0, 140, 17), QColor(0, 0, 238)},
        {"OmbriStyle", QPalette::ToolTipText, QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0)},
        {"MidStyle", QPalette::WindowText, QColor(230, 230, 230), QColor(230, 230, 230), QColor(130, 130, 130)},
        {"MidStyle", QPalette::Window, QColor(74, 74, 74), QColor(74, 74, 74), QColor(74, 74, 74)},
        {"MidStyle", QPalette::LinkVisited, QColor(77, 131, 52), QColor(77, 131, 52), QColor(139, 139, 139)},
        {"MidStyle", QPalette::BrightText, QColor(224, 225, 227), QColor(224, 225, 227), QColor(130, 130, 130)},
        {"DarkStyle", QPalette::Midlight, QColor(129, 130, 132), QColor(129, 130, 132), QColor(71, 72, 74)},
        {"DarkStyle", QPalette::Base, QColor(66, 66, 66), QColor(66, 66, 66), QColor(66, 66, 66)},
        {"DarkStyle", QPalette::ToolTipText, QColor(24, 24, 24), QColor(24, 24, 24), QColor(53, 53, 53)},
        {"DarkStyle", QPalette::ToolTipBase, QColor(255, 255, 220), QColor(255, 255, 220), QColor(255, 255, 220)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.theme) + " role " + std::to_string(r.role));
        // The theme is a temporary that dies at the end of this statement. The palette is a copy,
        // so it stays valid for the three checks.
        const QPalette p = makeTheme(r.theme)->standardPalette();
        EXPECT_EQ(p.color(QPalette::Active, r.role), r.active);
        EXPECT_EQ(p.color(QPalette::Inactive, r.role), r.inactive);
        EXPECT_EQ(p.color(QPalette::Disabled, r.role), r.disabled);
    }
}

TEST(ThemePaletteTest, ShippedExtendedPalettes)
{
    // Differs from the real colours in the table, so a row expecting it shows that the theme has
    // no entry for that id. A stored transparent colour such as 0;0;3;0 is still told apart from a
    // missing one.
    const QColor none(1, 2, 3, 4);
    struct Row {
        const char* theme;
        Skin::ColorId id;
        QColor expected;
    } rows[] = {
        {"OmbriStyle", Skin::ToolButtonHighlight, QColor(81, 81, 91, 255)},
        {"OmbriStyle", Skin::Button1, none},
        {"OmbriStyle", Skin::Button2, none},
        {"OmbriStyle", Skin::ColorPaletteGradient2, QColor(0, 0, 3, 0)},
        {"OmbriStyle", Skin::ViewportTilteScheme, QColor(255, 255, 255, 160)},
        {"OmbriStyle", Skin::ViewportBackground, none},
        {"OmbriStyle", Skin::ViewportSplitterLineDisabled, QColor(128, 128, 128, 255)},
        {"MidStyle", Skin::Button1, QColor(141, 141, 141, 255)},
        {"MidStyle", Skin::ZipViewUiText, QColor(22, 24, 26, 255)},
        {"MidStyle", Skin::SepartingLines, QColor(112, 112, 112, 255)},
        {"MidStyle", Skin::IndicatorArrowHidhlight, QColor(255, 255, 255, 255)},
        {"MidStyle", Skin::ViewportBackground, none},
        {"DarkStyle", Skin::ViewportBackground, QColor(76, 76, 76, 255)},
        {"DarkStyle", Skin::IndicatorArrowShadow, QColor(121, 123, 126, 255)},
        {"DarkStyle", Skin::DualSliderMiddleArea, QColor(129, 130, 133, 255)},
        {"DarkStyle", Skin::OverlayTransparent, QColor(255, 160, 0, 100)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.theme) + " id " + std::to_string(r.id));
        // The temporary theme lives until the whole expression is done, so the palette pointer is
        // still valid while getColor runs.
        EXPECT_EQ(makeTheme(r.theme)->extendedPalette()->getColor(r.id, none), r.expected);
    }
    // The totals catch an entry added or lost under an id that the rows above do not name. Adding
    // a colour to a theme means raising its number here.
    EXPECT_EQ(makeTheme("OmbriStyle")->extendedPalette()->count(), 66);
    EXPECT_EQ(makeTheme("MidStyle")->extendedPalette()->count(), 68);
    EXPECT_EQ(makeTheme("DarkStyle")->extendedPalette()->count(), 69);
}

TEST(ThemePaletteTest, PalettesAreReadOncePerStyle)
{
    auto theme = makeTheme("DarkStyle");
    ExtendedPalette* first = theme->extendedPalette();
    // This compares addresses, so the style must hand out the same object again. The standard
    // palettes on the next line are compared by content.
    EXPECT_EQ(theme->extendedPalette(), first);
    EXPECT_EQ(theme->standardPalette(), theme->standardPalette());
}

TEST(ThemePaletteTest, SkinGetColorFollowsTheCurrentStyle)
{
    const QColor fallback(11, 22, 33, 44);
    // setStyle takes ownership and deletes the style set before it, so these pointers must not be
    // kept in a unique_ptr.
    QApplication::setStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")));
    for (Skin::ColorId id : {Skin::Button1, Skin::Button2, Skin::ViewportBackground})
        EXPECT_EQ(Skin::getColor(id, fallback), fallback) << id;
    EXPECT_EQ(Skin::getColor(Skin::TopBarBackground, fallback), QColor(106, 106, 106));

    QApplication::setStyle(StyleManager::createStyle(QStringLiteral("MidStyle")));
    EXPECT_EQ(Skin::getColor(Skin::ViewportBackground, fallback), fallback);
    EXPECT_EQ(Skin::getColor(Skin::Button1, fallback), QColor(141, 141, 141));

    // A style that is not an OmbriStyle brings no skin colours, so the lookup has to fall back for
    // the whole range of ids.
    QApplication::setStyle(new QCommonStyle);
    // The bound is inclusive: ColorCount itself is asked for too and must also give the fallback.
    for (int id = 0; id <= Skin::ColorCount; ++id)
        EXPECT_EQ(Skin::getColor(static_cast<Skin::ColorId>(id), fallback), fallback) << id;
    // Leaves a known theme in place for tests that run later in the same process.
    QApplication::setStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")));
}

TEST(ThemePaletteTest, OlderStyleImagesAreCompiledIn)
{
    std::unique_ptr<OmbriOldStyle> old(new OmbriOldStyle);
    EXPECT_EQ(old->prefix(), QLatin1String(":/OldStyle/"));
    // A pixmap whose file is not found is null and has size 0 by 0, so the exact size proves that
    // the image was loaded from the resources.
    EXPECT_EQ(QPixmap(old->prefix() + QLatin1String("skin/slider_brush.png")).size(), QSize(11, 16));
}

} // namespace ThemePaletteTestFile
