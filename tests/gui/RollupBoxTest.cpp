// The roll-up box: adoption of its content, heights, animation, the header.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "gui/RollupBox.h"
#include "style/Skin.h"
#include "style/StyleManager.h"
#include "tests/gui/ThemeScale.h"

namespace RollupBoxTestFile {

using Ombri::GUI::RollupBox;

namespace {
// Checks how the roll-up box takes over a child as its content, works out its height, animates and
// answers the user. A widget created with the box as parent is moved into the container, and its
// minimum height then decides the expanded height. Collapsed, the box is as high as its header;
// expanded with content, it adds the container's vertical margins and that minimum. This subclass
// makes eventFilter public so that a test can hand it header events and see whether they are
// consumed.
struct Box : RollupBox {
    using RollupBox::RollupBox;
    using RollupBox::eventFilter;
};
// The whole height of a collapsed box, and of an expanded one without content.
const int kHeader = 18;
// Top and bottom margin of the container, which must agree with the QMargins(5, 3, 5, 3) checked
// in the first test.
const int kMargins = 3 + 3;
} // namespace

TEST(RollupBoxTest, AdoptsItsContentAndReplacesIt)
{
    RollupBox box(nullptr);
    EXPECT_EQ(box.contentWidget(), nullptr);
    EXPECT_FALSE(box.isExpanded());
    EXPECT_EQ(box.height(), kHeader);
    EXPECT_EQ(box.headerWidget()->objectName(), QStringLiteral("__RollupHeader__"));
    EXPECT_EQ(box.containerWidget()->contentsMargins(), QMargins(5, 3, 5, 3));
    // Expanded without content: just the header.
    box.setExpanded(true, false);
    EXPECT_EQ(box.height(), kHeader);

    // Passing the box as parent is all it takes: the box notices the new child and moves it into
    // its container.
    auto* first = new QWidget(&box);
    EXPECT_EQ(box.contentWidget(), first);
    EXPECT_EQ(first->parent(), box.containerWidget());
    QPointer<QWidget> firstGuard(first);
    first->setMinimumHeight(50);
    // Collapsing and expanding again makes the box take up the new minimum: 18 + 6 + 50 = 74.
    box.setExpanded(false, false);
    box.setExpanded(true, false);
    EXPECT_EQ(box.height(), kHeader + kMargins + 50);

    box.show();
    auto* second = new QWidget(&box);
    EXPECT_EQ(box.contentWidget(), second);
    // The replaced content loses its parent at once but is destroyed only when the deferred
    // deletion is delivered below.
    EXPECT_EQ(first->parent(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstGuard.isNull());
    second->setMinimumHeight(30);
    second->resize(10, 30); // a resize of the content fixes the height again
    // 18 + 6 + 30 = 54, reached without another setExpanded call.
    EXPECT_EQ(box.height(), kHeader + kMargins + 30);
}

TEST(RollupBoxTest, ExpandSignalsAndAnimation)
{
    struct Case {
        const char* name;
        bool navigator;
        bool from;
        bool to;
        bool animate;
        bool animated;
    };
    // The last column is true only if animation was asked for, the state really changes and the
    // content holds no navigator.
    const Case cases[] = {
        {"expand animated", false, false, true, true, true},
        {"collapse animated", false, true, false, true, true},
        {"expand without", false, false, true, false, false},
        {"unchanged state", false, true, true, true, false},
        {"navigator never animates", true, false, true, true, false},
        {"navigator collapse", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupBox box(nullptr);
        auto* content = new QWidget(&box);
        content->setMinimumHeight(40);
        QWidget* nav = content;
        if (c.navigator) {
            nav = new QWidget(content);
            // The box recognises the navigator by this object name, here on a child nested inside
            // the content.
            nav->setObjectName(QStringLiteral("mainNavigator"));
        }
        // The starting state is set without animation and before the spies exist, so the counts
        // below cover the second call alone.
        box.setExpanded(c.from, false);
        box.show();
        QSignalSpy changed(&box, &RollupBox::expandChanged);
        QSignalSpy clicked(&box, &RollupBox::expandClicked);
        box.setExpanded(c.to, c.animate);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed[0][0].toBool(), c.to);
        // The second argument tells whether the change is animated, not what was asked: the
        // unchanged row asks for true and gets false.
        EXPECT_EQ(changed[0][1].toBool(), c.animated);
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_EQ(box.expander()->isChecked(), c.to);
        EXPECT_EQ(box.heightAnimation()->state() == QAbstractAnimation::Running, c.animated);
        // Expanded 18 + 6 + 40 = 64, collapsed 18.
        const int end = c.to ? kHeader + kMargins + 40 : kHeader;
        if (c.animated) {
            // Waits about 3 seconds at most for the animation, since the final height is reached
            // only at its end.
            for (int i = 0; i < 300 && box.heightAnimation()->state() == QAbstractAnimation::Running; ++i)
                QTest::qWait(10);
        }
        EXPECT_EQ(box.height(), end);
        if (c.navigator)
            EXPECT_EQ(nav->isVisible(), c.to);
    }
}

TEST(RollupBoxTest, UserToggles)
{
    Box box(nullptr);
    // The box owns this widget; it is there so that the box has content to unroll.
    new QWidget(&box);
    box.show();
    QSignalSpy changed(&box, &RollupBox::expandChanged);
    QSignalSpy clicked(&box, &RollupBox::expandClicked);
    // The expander: one click, one request, one change.
    box.expander()->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(clicked[0][0].toBool());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(box.isExpanded());
    // Header: a left release toggles, a right release is not consumed, a
    // disabled header does nothing.
    QMouseEvent left(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent right(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    // Calling the filter directly exposes its return value: true means the release was consumed.
    // The box was open after the expander click, so this release closes it.
    EXPECT_TRUE(box.eventFilter(box.headerWidget(), &left));
    EXPECT_FALSE(box.isExpanded());
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(box.eventFilter(box.headerWidget(), &right));
    EXPECT_EQ(clicked.count(), 2);
    box.headerWidget()->setEnabled(false);
    // The same left release as before, so only the disabled header can explain the different
    // result.
    EXPECT_FALSE(box.eventFilter(box.headerWidget(), &left));
    EXPECT_FALSE(box.isExpanded());
    EXPECT_EQ(clicked.count(), 2);
    // A programmatic change does not come back as a click.
    box.setExpanded(true, false);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(RollupBoxTest, HeaderColourAndHeightFollowTheTheme)
{
    using Ombri::Style::Skin;
    using Ombri::Style::StyleManager;
    // QApplication takes ownership of the style and deletes the one it replaces.
    QApplication::setStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")));
    RollupBox box(nullptr);
    auto* content = new QWidget(&box);
    content->setMinimumHeight(20);
    box.setExpanded(true, false);
    // The second argument is the fallback. The check below makes sure the skin supplied a colour
    // of its own, or the later comparisons would prove nothing.
    const QColor light = Skin::getColor(Skin::RollupHeaderColor, QColor(1, 2, 3));
    ASSERT_NE(light, QColor(1, 2, 3));
    EXPECT_EQ(box.headerWidget()->palette().color(QPalette::Inactive, QPalette::Window), light);
    QApplication::setStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    const QColor dark = Skin::getColor(Skin::RollupHeaderColor, QColor(1, 2, 3));
    ASSERT_NE(dark, light);
    // The header is notified for its colour and the box for its height. The new minimum is set
    // before the box is told, giving 18 + 6 + 35 = 59.
    ThemeScale::notify(box.headerWidget());
    content->setMinimumHeight(35);
    ThemeScale::notify(&box);
    EXPECT_EQ(box.headerWidget()->palette().color(QPalette::Active, QPalette::Window), dark);
    EXPECT_EQ(box.height(), kHeader + kMargins + 35);
    // The style belongs to the whole application, so it is put back for the tests that follow.
    QApplication::setStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")));
}

} // namespace RollupBoxTestFile
