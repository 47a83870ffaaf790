/*
 * Checks that StyleManager rescales widgets and layouts from recorded base sizes and not from
 * their current ones, so that a series of scales does not compound. The records are dynamic
 * properties on the object itself, such as MinSizeScaled or MarginsScaled, and the cases check the
 * resulting sizes as well as whether a record exists. A scale other than 1 makes the record, later
 * calls multiply it, and scale 1 brings the base back. Limits that a layout computes must stay
 * unrecorded, since they follow the content by themselves.
 */
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "style/StyleManager.h"

namespace RescaleTestFile {

using namespace Ombri::Style;

namespace {
constexpr int kMax = QWIDGETSIZE_MAX;
}

TEST(RescaleTest, MinimumSizeNeverCompounds)
{
    QWidget w;
    w.setMinimumSize(100, 20);
    const struct {
        double scale;
        QSize expected;
    } steps[] = {{1.5, {150, 30}}, {2.0, {200, 40}}, {1.0, {100, 20}}, {1.25, {125, 25}}};
    // The steps run on one widget in sequence. From the base of 100 by 20, scale 2.0 gives 200 by
    // 40; scaling the 150 by 30 left by the step before would give 300 by 60.
    for (const auto& s : steps) {
        StyleManager::RescaleWidget(&w, s.scale, false);
        EXPECT_EQ(w.minimumSize(), s.expected) << s.scale;
    }
    // A size set by code after the recording gives way to the recorded one.
    w.setMinimumSize(7, 7);
    StyleManager::RescaleWidget(&w, 2.0, false);
    EXPECT_EQ(w.minimumSize(), QSize(200, 40));
}

TEST(RescaleTest, MaximaAndEmptyMinimaRecordNothing)
{
    QWidget plain;
    StyleManager::RescaleWidget(&plain, 1.5, false);
    EXPECT_EQ(plain.minimumSize(), QSize(0, 0));
    EXPECT_EQ(plain.maximumSize(), QSize(kMax, kMax));
    EXPECT_FALSE(plain.property("MinSizeScaled").isValid());
    EXPECT_FALSE(plain.property("MaxSizeScaled").isValid());

    QWidget limited;
    // Width and height count separately: 300 becomes 450, while kMax means no limit and must not
    // be multiplied.
    limited.setMaximumSize(300, kMax);
    StyleManager::RescaleWidget(&limited, 1.5, false);
    EXPECT_EQ(limited.maximumSize(), QSize(450, kMax));
    StyleManager::RescaleWidget(&limited, 1.0, false);
    EXPECT_EQ(limited.maximumSize(), QSize(300, kMax));

    // Nothing is recorded at scale 1.
    QWidget one;
    one.setMinimumSize(10, 10);
    StyleManager::RescaleWidget(&one, 1.0, false);
    EXPECT_FALSE(one.property("MinSizeScaled").isValid());
}

TEST(RescaleTest, IgnoreScaleKeepsOwnSizesButNotChildren)
{
    QWidget parent;
    parent.setMinimumSize(100, 20);
    auto* layout = new QVBoxLayout(&parent);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* child = new QWidget;
    child->setMinimumSize(50, 10);
    layout->addWidget(child);
    // The last argument is false, so the parent alone is marked. At 2.0 it keeps its 100 by 20,
    // while its layout margins go from 10 to 20 and the child from 50 by 10 to 100 by 20.
    StyleManager::SetIgnoreScaling(&parent, true, false);

    StyleManager::RescaleWidget(&parent, 2.0, true);
    EXPECT_EQ(parent.minimumSize(), QSize(100, 20));
    EXPECT_EQ(layout->contentsMargins(), QMargins(20, 20, 20, 20));
    EXPECT_EQ(child->minimumSize(), QSize(100, 20));

    // Not recursive: the child widget stays, the layout is still rescaled.
    StyleManager::RescaleWidget(&parent, 1.5, false);
    EXPECT_EQ(child->minimumSize(), QSize(100, 20));
    EXPECT_EQ(layout->contentsMargins(), QMargins(15, 15, 15, 15));

    // With true at the end the mark also reaches the layout and the child. Taking it off removes
    // the property instead of storing false, which is why the checks ask isValid.
    StyleManager::SetIgnoreScaling(&parent, true, true);
    EXPECT_TRUE(layout->property("IgnoreScale").isValid());
    EXPECT_TRUE(child->property("IgnoreScale").isValid());
    StyleManager::SetIgnoreScaling(&parent, false, true);
    EXPECT_FALSE(child->property("IgnoreScale").isValid());
    StyleManager::SetIgnoreScaling(nullptr, true, true);
}

TEST(RescaleTest, GridRowsAddedAfterRecordingKeepTheirMinimums)
{
    QWidget w;
    auto* grid = new QGridLayout(&w);
    grid->setRowMinimumHeight(0, 10);
    grid->setRowMinimumHeight(1, 20);
    grid->setColumnMinimumWidth(0, 30);
    StyleManager::RescaleLayout(grid, 2.0);
    EXPECT_EQ(grid->property("MinRowScaled").toString(), QLatin1String("10,20"));
    EXPECT_EQ(grid->rowMinimumHeight(1), 40);
    EXPECT_EQ(grid->columnMinimumWidth(0), 60);
    StyleManager::RescaleLayout(grid, 1.5);
    EXPECT_EQ(grid->rowMinimumHeight(0), 15);
    EXPECT_EQ(grid->rowMinimumHeight(1), 30);

    grid->addWidget(new QLabel(QStringLiteral("x")), 2, 0);
    grid->setRowMinimumHeight(2, 5);
    // The record lists two rows, but the grid now has three, so the rows are left alone: they stay
    // at 15, 30 and 5 even at scale 1.0. The number of columns still matches, and column 0 goes
    // from 45 back to its base of 30.
    StyleManager::RescaleLayout(grid, 1.0);
    EXPECT_EQ(grid->rowMinimumHeight(0), 15);
    EXPECT_EQ(grid->rowMinimumHeight(1), 30);
    EXPECT_EQ(grid->rowMinimumHeight(2), 5);
    EXPECT_EQ(grid->columnMinimumWidth(0), 30);
}

TEST(RescaleTest, BoxSpacingZeroAgainstGridAndFormSpacing)
{
    QWidget a, b, c;
    auto* box = new QHBoxLayout(&a);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout(&b);
    grid->setSpacing(0);
    auto* form = new QFormLayout(&c);
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(6);

    StyleManager::RescaleLayout(box, 2.0);
    StyleManager::RescaleLayout(grid, 2.0);
    StyleManager::RescaleLayout(form, 2.0);
    EXPECT_FALSE(box->property("SpacingScaled").isValid());
    EXPECT_FALSE(box->property("MarginsScaled").isValid());
    EXPECT_TRUE(grid->property("VSpacingScaled").isValid());
    EXPECT_EQ(grid->property("HSpacingScaled").toInt(), 0);
    EXPECT_EQ(form->horizontalSpacing(), 8);
    EXPECT_EQ(form->verticalSpacing(), 12);

    box->setSpacing(5);
    StyleManager::RescaleLayout(box, 2.0);
    EXPECT_EQ(box->spacing(), 10);
    StyleManager::RescaleLayout(box, 1.0);
    EXPECT_EQ(box->spacing(), 5);
}

// A shown window whose minimum size its layout computes: the layout governs
// it, so nothing is recorded and the size follows the content back down.
TEST(RescaleTest, ShownWindowFollowsItsContentBackDown)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        auto* child = new QWidget;
        child->setMinimumSize(200, 100);
        layout->addWidget(child);
    }
    window.show();
    QApplication::processEvents();
    const QSize base = window.minimumSize();
    ASSERT_EQ(base, layout->totalMinimumSize());

    for (double s : {1.5, 2.0, 1.0}) {
        StyleManager::RescaleWidget(&window, s, true);
        // The children's new minimum sizes only invalidate the layout; activate computes it again
        // at once and sets the window's minimum from it.
        layout->activate();
        QApplication::processEvents();
        EXPECT_EQ(window.minimumSize(), layout->totalMinimumSize()) << s;
        EXPECT_FALSE(window.property("MinSizeScaled").isValid()) << s;
    }
    EXPECT_EQ(window.minimumSize(), base);

    // A minimum set by the program on a window is still recorded and scaled.
    QWidget own;
    // Qt's default size constraint does not replace a minimum that a widget already has, so this
    // one belongs to the program and not to the layout.
    own.setMinimumSize(900, 700);
    auto* l2 = new QVBoxLayout(&own);
    l2->addWidget(new QWidget);
    own.show();
    QApplication::processEvents();
    StyleManager::RescaleWidget(&own, 1.5, true);
    EXPECT_EQ(own.minimumSize(), QSize(1350, 1050));
    StyleManager::RescaleWidget(&own, 1.0, true);
    EXPECT_EQ(own.minimumSize(), QSize(900, 700));
}

TEST(RescaleTest, FixedSizeConstraintGovernsBothLimits)
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    // With this constraint the layout sets both the minimum and the maximum to its size hint. A
    // recorded limit would work against it as soon as the content changes size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* child = new QWidget;
    child->setMinimumSize(40, 30);
    layout->addWidget(child);
    w.show();
    QApplication::processEvents();
    for (double s : {1.5, 2.0, 1.0}) {
        StyleManager::RescaleWidget(&w, s, true);
        layout->activate();
        EXPECT_FALSE(w.property("MinSizeScaled").isValid()) << s;
        EXPECT_FALSE(w.property("MaxSizeScaled").isValid()) << s;
        EXPECT_EQ(w.minimumSize(), layout->totalSizeHint()) << s;
    }
}

} // namespace RescaleTestFile
