// The combo box and the tab button.
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "gui/OmbriComboBox.h"
#include "gui/OmbriStyledPushBTab.h"

namespace SmallWidgetsTestFile {

// Checks small contracts of two widgets: the combo box signals popupHided on a hidePopup call,
// even when no list was open, and the tab button has a fixed height, excludes its siblings and
// paints an outline. The painting test grabs both buttons and compares single pixels.
TEST(OmbriComboBoxTest, HidePopupEmitsOnceAfterClosing)
{
    OmbriComboBox box(nullptr);
    box.addItems({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy hidden(&box, SIGNAL(popupHided()));
    box.hidePopup();
    EXPECT_EQ(hidden.count(), 1);
    box.show();
    box.showPopup();
    box.hidePopup();
    EXPECT_EQ(hidden.count(), 2);
}

// Switches the editable state both ways, since a theme hook that handled only one direction would
// pass a single check.
TEST(OmbriComboBoxTest, EditabilityThroughTheTheme)
{
    OmbriComboBox box(nullptr);
    box.setEditable(true);
    EXPECT_TRUE(box.isEditable());
    EXPECT_NE(box.lineEdit(), nullptr);
    box.setEditable(false);
    EXPECT_FALSE(box.isEditable());
}

TEST(OmbriStyledPushBTabTest, Construction)
{
    OmbriStyledPushBTab tab(nullptr);
    EXPECT_TRUE(tab.autoFillBackground());
    EXPECT_EQ(tab.height(), 20);
    // Equal minimum and maximum pin the height at 20, whatever a layout offers.
    EXPECT_EQ(tab.minimumHeight(), 20);
    EXPECT_EQ(tab.maximumHeight(), 20);
    EXPECT_EQ(tab.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(tab.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(tab.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(tab.isCheckable());
    // Works among buttons with the same parent, which the next test relies on.
    EXPECT_TRUE(tab.autoExclusive());
    EXPECT_TRUE(tab.isFlat());
}

TEST(OmbriStyledPushBTabTest, CheckingOneUnchecksTheOtherAndPaintsTheTab)
{
    QWidget parent;
    auto* after = new OmbriStyledPushBTab(&parent);
    auto* before = new OmbriStyledPushBTab(&parent);
    after->resize(60, 20);
    before->resize(60, 20);
    after->setChecked(true);
    // Checking the second sibling unchecks the first, so one grab shows each state.
    before->setChecked(true);
    EXPECT_FALSE(after->isChecked());
    EXPECT_TRUE(before->isChecked());

    const QColor window = before->palette().brush(QPalette::Window).color();
    const QImage checked = before->grab().toImage();
    const QImage unchecked = after->grab().toImage();
    // Last row and last column of the 60 by 20 image.
    const int H = 19, W = 59;
    // The checked tab: an open outline with one-pixel feet.
    const QRgb line = checked.pixel(1, 10);
    EXPECT_NE(line, window.rgb());
    EXPECT_EQ(checked.pixel(W - 1, 10), line);
    EXPECT_EQ(checked.pixel(30, 0), line);
    // The feet reach columns 0 and W on the bottom row, one pixel outside the upright edges at 1
    // and W - 1.
    EXPECT_EQ(checked.pixel(0, H), line);
    EXPECT_EQ(checked.pixel(W, H), line);
    EXPECT_EQ(checked.pixel(30, H), window.rgb()) << "open at the bottom";
    // The other tab: only the base line.
    EXPECT_EQ(unchecked.pixel(30, H), line);
    EXPECT_EQ(unchecked.pixel(1, 10), window.rgb());
    EXPECT_EQ(unchecked.pixel(30, 0), window.rgb());
}

TEST(OmbriStyledPushBTabTest, FollowsTheApplicationPaletteOnStyleChange)
{
    // The application palette is global, so it is saved here and restored at the end.
    const QPalette saved = QApplication::palette();
    OmbriStyledPushBTab tab(nullptr);
    QPalette changed = saved;
    changed.setColor(QPalette::Window, QColor(10, 200, 30));
    QApplication::setPalette(changed);
    QEvent styleChange(QEvent::StyleChange);
    // The tab takes up the application palette when it handles this event.
    QApplication::sendEvent(&tab, &styleChange);
    EXPECT_EQ(tab.palette().color(QPalette::Window), QColor(10, 200, 30));
    QApplication::setPalette(saved);
}

} // namespace SmallWidgetsTestFile
