/*
 * Pins down the sizes and rectangles the style reports to Qt: pixel metrics, style hints, layout
 * spacing, contents sizes, sub-control rectangles, standard icons and the skin images behind them.
 * Most tests install a theme at a scale, hand the style a hand-made option and compare the answer
 * with a table or a worked number. Nothing is shown on screen; an answer depends on the option, on
 * the widget's shape property, and on the scale. The tests build on the same numbers, so a changed
 * scroll bar extent or slider thickness also moves the expected contents sizes and rectangles
 * further down.
 */
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QToolButton>

#include "StylePaintSupport.h"
#include "style/StyleConstants.h"

namespace StyleMetricsTestFile {

using namespace Ombri::Style;
using namespace StyleTestSupport;

namespace {

// Sets the shape as a dynamic property, which the style reads to choose between variants of one
// control. A null shape leaves the widget without the property, and the widget is returned so that
// the call can be nested.
QWidget* shaped(QWidget* w, const char* shape)
{
    if (shape)
        w->setProperty(ombriShapeProperty, QLatin1String(shape));
    return w;
}

} // namespace

TEST(StyleMetricsTest, MetricsAtBothScales)
{
    QWidget plain;
    QMenu menu;
    // These differ in their shape alone, so a different extent comes from the property. topBar
    // serves the row about the tool bar frame, where its shape gives 0 instead of 2.
    QScrollBar mini, midi, middle, topBar;
    shaped(&mini, "ScrollMini");
    shaped(&midi, "ScrollMidi");
    shaped(&middle, ombriShapeMiddle);
    shaped(&topBar, "TopBar");
    QToolButton tool, iconMenu;
    shaped(&tool, "ToolType");
    shaped(&iconMenu, "IconMenu");
    QStyleOptionSlider ticks;
    ticks.tickPosition = QSlider::TicksAbove;
    // The width of 200 is the base of the "space available" row: 200 - 26 = 174 at scale 1.0 and
    // 200 - 39 = 161 at 1.5, the slider length being 26 and 39.
    ticks.rect = QRect(0, 0, 200, 30);
    ticks.orientation = Qt::Horizontal;
    // A copy, so only the tick position differs between the two offset rows.
    QStyleOptionSlider noTicks = ticks;
    noTicks.tickPosition = QSlider::NoTicks;
    // iconTab keeps its default empty text, which is what brings the horizontal tab space down
    // from 24 to 6.
    QStyleOptionTab textTab, iconTab, triangular;
    textTab.text = QStringLiteral("Tab");
    textTab.shape = QTabBar::RoundedNorth;
    // Copied after text and shape were set, so the triangular rows differ from the rounded ones
    // only in the shape.
    triangular = textTab;
    triangular.shape = QTabBar::TriangularSouth;
    QStyleOption window;
    // The flag makes the option describe a window, which gives layout margins of 11. The same
    // option also serves as one that is no slider option, for which the tick offset must be 0.
    window.state |= QStyle::State_Window;

    const struct {
        const char* name;
        QStyle::PixelMetric metric;
        const QStyleOption* option;
        QWidget* widget;
        // Expected values at scale 1.0 and 1.5. Fractions are cut off and not rounded: a header
        // margin of 3 gives 4.5 and is reported as 4. Not every pair is a plain multiple: the
        // scroll extent goes from 15 to 21, while 15 x 1.5 would be 22.5. Both numbers therefore
        // have to be stated for each row.
        int at1, at15;
    } rows[] = {
        {"scroll extent, no shape", QStyle::PM_ScrollBarExtent, nullptr, &plain, 15, 21},
        {"scroll extent, mini", QStyle::PM_ScrollBarExtent, nullptr, &mini, 7, 9},
        {"scroll extent, midi", QStyle::PM_ScrollBarExtent, nullptr, &midi, 11, 15},
        {"scroll extent, middle constant", QStyle::PM_ScrollBarExtent, nullptr, &middle, 11, 15},
        {"scroll slider min", QStyle::PM_ScrollBarSliderMin, nullptr, nullptr, 19, 27},
        {"slider thickness", QStyle::PM_SliderThickness, nullptr, nullptr, 8, 11},
        {"slider control thickness", QStyle::PM_SliderControlThickness, nullptr, nullptr, 6, 9},
        {"slider length", QStyle::PM_SliderLength, nullptr, nullptr, 26, 39},
        {"tick offset with ticks", QStyle::PM_SliderTickmarkOffset, &ticks, nullptr, 12, 18},
        {"tick offset without ticks", QStyle::PM_SliderTickmarkOffset, &noTicks, nullptr, 0, 0},
        {"tick offset, plain option", QStyle::PM_SliderTickmarkOffset, &window, nullptr, 0, 0},
        {"space available", QStyle::PM_SliderSpaceAvailable, &ticks, nullptr, 174, 161},
        {"frame width", QStyle::PM_DefaultFrameWidth, nullptr, &plain, 2, 3},
        {"frame width of a menu", QStyle::PM_DefaultFrameWidth, nullptr, &menu, 1, 1},
        {"button margin", QStyle::PM_ButtonMargin, nullptr, nullptr, 6, 9},
        {"button shift", QStyle::PM_ButtonShiftHorizontal, nullptr, nullptr, 0, 0},
        {"menu button indicator", QStyle::PM_MenuButtonIndicator, nullptr, nullptr, 12, 18},
        {"drag distance, unscaled", QStyle::PM_MaximumDragDistance, nullptr, nullptr, -1, -1},
        {"dock handle extent", QStyle::PM_DockWidgetHandleExtent, nullptr, nullptr, 20, 30},
        {"first custom metric", QStyle::PixelMetric(QStyle::PM_CustomBase + 1), nullptr, nullptr, 20, 30},
        {"dock frame, unscaled", QStyle::PM_DockWidgetFrameWidth, nullptr, nullptr, 1, 1},
        {"tab overlap, rounded", QStyle::PM_TabBarTabOverlap, &textTab, nullptr, 2, 3},
        {"tab overlap, triangular", QStyle::PM_TabBarTabOverlap, &triangular, nullptr, 1, 1},
        {"tab overlap, no tab", QStyle::PM_TabBarTabOverlap, nullptr, nullptr, 3, 4},
        {"tab hspace with text", QStyle::PM_TabBarTabHSpace, &textTab, nullptr, 24, 36},
        {"tab hspace without text", QStyle::PM_TabBarTabHSpace, &iconTab, nullptr, 6, 9},
        {"tab vspace, rounded", QStyle::PM_TabBarTabVSpace, &textTab, nullptr, 6, 9},
        {"tab vspace, triangular", QStyle::PM_TabBarTabVSpace, &triangular, nullptr, 7, 10},
        {"tab vspace, no tab", QStyle::PM_TabBarTabVSpace, nullptr, nullptr, 2, 3},
        {"tab base overlap, unscaled", QStyle::PM_TabBarBaseOverlap, nullptr, nullptr, 2, 2},
        {"title bar height", QStyle::PM_TitleBarHeight, nullptr, nullptr, 30, 45},
        {"header margin", QStyle::PM_HeaderMargin, nullptr, nullptr, 3, 4},
        {"check box width from the image", QStyle::PM_IndicatorWidth, nullptr, nullptr, 13, 19},
        {"radio height from the image", QStyle::PM_ExclusiveIndicatorHeight, nullptr, nullptr, 13, 19},
        {"tool bar frame", QStyle::PM_ToolBarFrameWidth, nullptr, &plain, 2, 3},
        {"tool bar frame of the top bar", QStyle::PM_ToolBarFrameWidth, nullptr, &topBar, 0, 0},
        {"tool bar handle", QStyle::PM_ToolBarHandleExtent, nullptr, nullptr, 9, 13},
        {"tool bar icon", QStyle::PM_ToolBarIconSize, nullptr, nullptr, 29, 43},
        {"small icon, plain", QStyle::PM_SmallIconSize, nullptr, &plain, 16, 24},
        {"small icon, tool", QStyle::PM_SmallIconSize, nullptr, &tool, 29, 43},
        {"small icon, icon menu", QStyle::PM_SmallIconSize, nullptr, &iconMenu, 21, 31},
        // The grip image is rasterised at the scale already (17 → 25 rows).
        {"size grip from the image", QStyle::PM_SizeGripSize, nullptr, nullptr, 12, 20},
        {"message box icon", QStyle::PM_MessageBoxIconSize, nullptr, nullptr, 32, 48},
        {"layout margin, window option", QStyle::PM_LayoutLeftMargin, &window, nullptr, 11, 11},
        {"layout margin, child widget", QStyle::PM_LayoutBottomMargin, nullptr, &plain, 11, 11},
        {"layout spacing, unscaled", QStyle::PM_LayoutHorizontalSpacing, nullptr, nullptr, -1, -1},
    };
    // The widgets and options are made once and serve all themes, so an answer must not depend on
    // the style that was installed when they were created. A scale other than 1.0 is compared with
    // the 1.5 column.
    for (const Theme& theme : kThemes) {
        OmbriStyle* style = install(theme.name, theme.scale);
        for (const auto& r : rows)
            EXPECT_EQ(style->pixelMetric(r.metric, r.option, r.widget), theme.scale == 1.0 ? r.at1 : r.at15)
                << label(theme) << ": " << r.name;
    }
    // A child widget's margins are 9: the row above used a window.
    QWidget parent;
    // Declared after its parent so that it is destroyed first; the other way round the parent
    // would delete an object that lives on the stack.
    QWidget child(&parent);
    EXPECT_EQ(install("OmbriStyle", 1.0)->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, &child), 9);
}

TEST(StyleMetricsTest, HintsAndMask)
{
    OmbriStyle* style = install("MidStyle", 1.0);
    QStyleOptionComboBox editable, fixed;
    editable.editable = true;
    // The answers are Qt enum and flag values as plain integers. The form alignment of 33 is
    // AlignLeft (1) plus AlignTop (32), and the text interaction of 5 is selection by mouse (1)
    // plus links by mouse (4). The combo box popup hint needs an option that is known not to be
    // editable, so a null option gives 0.
    const struct {
        QStyle::StyleHint hint;
        const QStyleOption* option;
        int expected;
    } rows[] = {
        {QStyle::SH_ComboBox_Popup, &fixed, 1},
        {QStyle::SH_ComboBox_Popup, &editable, 0},
        {QStyle::SH_ComboBox_Popup, nullptr, 0},
        {QStyle::SH_ToolButton_PopupDelay, nullptr, 400},
        {QStyle::SH_DialogButtonLayout, nullptr, 2},
        {QStyle::SH_FormLayoutLabelAlignment, nullptr, 2},
        {QStyle::SH_MessageBox_TextInteractionFlags, nullptr, 5},
        {QStyle::SH_FormLayoutFormAlignment, nullptr, 33},
        {QStyle::SH_FormLayoutFieldGrowthPolicy, nullptr, 1},
        {QStyle::SH_Slider_AbsoluteSetButtons, nullptr, 1},
        {QStyle::SH_ItemView_ShowDecorationSelected, nullptr, 1},
        {QStyle::SH_MainWindow_SpaceBelowMenuBar, nullptr, 0},
        {QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(style->styleHint(r.hint, r.option), r.expected) << int(r.hint);

    QStyleOptionTitleBar title;
    // A small rectangle of 10 x 8 = 80 pixels, so that the few pixels missing at the corners can
    // be counted exactly.
    title.rect = QRect(0, 0, 10, 8);
    QStyleHintReturnMask mask;
    // The return value of 1 says that the mask was filled in; the region itself comes back through
    // the last argument.
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    // Two pixels cut from each top corner and one below; one at each bottom corner.
    EXPECT_EQ(mask.region.rectCount() > 0, true);
    // The rectangles of a QRegion do not overlap, so their areas add up to the number of pixels in
    // the mask.
    int area = 0;
    for (const QRect& r : mask.region)
        area += r.width() * r.height();
    // Each top corner loses two pixels in row 0 and one in row 1, together 6; each bottom corner
    // loses one, together 2. That leaves 72.
    EXPECT_EQ(area, 80 - 6 - 2);
    EXPECT_FALSE(mask.region.contains(QPoint(1, 0)));
    EXPECT_FALSE(mask.region.contains(QPoint(9, 1)));
    EXPECT_TRUE(mask.region.contains(QPoint(1, 7)));
    // A minimised title bar has no window below it, and its bottom corners are cut like the top
    // ones. The mask object is used again, so the style has to replace the region: if it only
    // added to it, (1, 7) would still be inside from the first call.
    title.titleBarState = Qt::WindowMinimized;
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    EXPECT_FALSE(mask.region.contains(QPoint(1, 7)));
    EXPECT_FALSE(mask.region.contains(QPoint(0, 6)));
}

TEST(StyleMetricsTest, LayoutSpacingRules)
{
    // The metrics table expects -1 for the layout spacing. With that value a Qt layout asks
    // layoutSpacing for each pair of neighbours, which is the function tested here.
    OmbriStyle* style = install("DarkStyle", 1.5);
    using C = QSizePolicy;
    // The orientation tells whether the two controls stand side by side or one above the other,
    // and the same pair may differ: label and push button are 10 apart horizontally and 9
    // vertically. The numbers hold for scale 1.5, the only one installed in this test.
    const struct {
        C::ControlType a, b;
        Qt::Orientation o;
        int expected;
    } rows[] = {
        {C::Label, C::CheckBox, Qt::Horizontal, 5},  // the label rule comes before the check-box one
        {C::RadioButton, C::RadioButton, Qt::Vertical, 1},
        {C::LineEdit, C::Label, Qt::Vertical, 7},
        {C::Label, C::PushButton, Qt::Horizontal, 10},
        {C::Label, C::PushButton, Qt::Vertical, 9},
        {C::PushButton, C::ButtonBox, Qt::Horizontal, 11},
        {C::CheckBox, C::RadioButton, Qt::Vertical, 2},
        {C::ComboBox, C::CheckBox, Qt::Horizontal, 8},
        {C::GroupBox, C::Label, Qt::Vertical, 11},
        {C::ToolButton, C::ToolButton, Qt::Horizontal, 6},
    };
    for (const auto& r : rows)
        EXPECT_EQ(style->layoutSpacing(r.a, r.b, r.o), r.expected) << int(r.a) << " " << int(r.b);
}

TEST(StyleMetricsTest, ContentSizes)
{
    for (const Theme& theme : kThemes) {
        OmbriStyle* style = install(theme.name, theme.scale);
        const bool one = theme.scale == 1.0;
        // Three cases that differ in width at scale 1.0: 60 with centred text, 51 with the
        // PushLeft shape and 50 without text. At 1.5 all three come to 75, so the effect of the
        // shape shows at 1.0 alone.
        QPushButton withText(QStringLiteral("Go")), left(QStringLiteral("Go")), bare;
        shaped(&left, "PushLeft");
        QStyleOptionButton button;
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(30, 10), &withText),
                  one ? QSize(60, 19) : QSize(75, 27))
            << label(theme);
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(30, 10), &left),
                  one ? QSize(51, 19) : QSize(75, 27))
            << label(theme);
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(0, 10), &bare),
                  one ? QSize(50, 19) : QSize(75, 27))
            << label(theme);

        QStyleOptionSlider bar;
        bar.orientation = Qt::Horizontal;
        // Two buttons and the smallest slider along the bar, one extent across it: 2 x 15 + 19 =
        // 49 at scale 1.0 and 2 x 21 + 27 = 69 at 1.5. The parts are those of the metrics table.
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(), nullptr),
                  one ? QSize(49, 15) : QSize(69, 21))
            << label(theme);
        bar.orientation = Qt::Vertical;
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(), nullptr),
                  one ? QSize(15, 49) : QSize(21, 69))
            << label(theme);

        // A tab widens the item by int(12·s); a separator without text is 2 high.
        QStyleOptionMenuItem item;
        item.menuItemType = QStyleOptionMenuItem::Normal;
        item.text = QStringLiteral("Open");
        // No item has an icon, so the icon column adds nothing to the width beyond the check
        // column.
        item.maxIconWidth = 0;
        const QSize plainItem = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10), nullptr);
        item.text = QStringLiteral("Open\tCtrl+O");
        // The contents size passed in is 40 x 10 both times, so the extra width comes from the tab
        // and not from the longer text.
        const QSize tabbed = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10), nullptr);
        EXPECT_EQ(tabbed.width() - plainItem.width(), one ? 12 : 18) << label(theme);
        // The font height differs between machines, so the expected size is worked out from it.
        // With a font height of 16, scale 1.0 gives a height of 22 and a width of 40 + 9 + 8 + 14
        // + 3 = 74. Scale 1.5 gives 25 and 40 + 10 + 8 + 21 + 4.5 = 83.5, cut to 83; the half of
        // 25 - 4 is an integer division.
        const int height = QFontMetrics(item.font).height() + (one ? 6 : 9);
        EXPECT_EQ(plainItem.height(), height) << label(theme);
        // 40 + (h − 4) / 2 + 8, the check column int(14·s), int(3·s).
        EXPECT_EQ(plainItem.width(), int(40 + (height - 4) / 2 + 8 + (one ? 14 : 21) + 3 * theme.scale))
            << label(theme);
        QStyleOptionMenuItem separator;
        separator.menuItemType = QStyleOptionMenuItem::Separator;
        // The separator stays 2 high at both scales and ignores the contents height of 10.
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &separator, QSize(40, 10), nullptr).height(), 2);

        QStyleOptionProgressBar progress;
        progress.orientation = Qt::Horizontal;
        // The contents height of 5 is below the style's own, so the bar gets 19 or 28.
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_ProgressBar, &progress, QSize(100, 5), nullptr).height(),
                  one ? 19 : 28);
        QStyleOptionComboBox combo;
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(80, 10), nullptr).height(),
                  one ? 19 : 29);
        QStyleOption any;
        // The height matches the size grip metric, 12 and 20. At 1.5 the grip is not square, since
        // its width is 18.
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_SizeGrip, &any, QSize(), nullptr),
                  one ? QSize(12, 12) : QSize(18, 20));
        QStyleOptionSlider slider;
        slider.orientation = Qt::Horizontal;
        slider.tickPosition = QSlider::TicksBothSides;
        // The slider thickness plus one tick offset on each side: 8 + 2 x 12 = 32 at scale 1.0 and
        // 11 + 2 x 18 = 47 at 1.5. The contents height of 3 has no influence.
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_Slider, &slider, QSize(100, 3), nullptr).height(),
                  one ? 8 + 24 : 11 + 36);
    }
}

TEST(StyleMetricsTest, ScrollBarRectangles)
{
    QScrollBar plain(Qt::Horizontal), over(Qt::Horizontal);
    shaped(&over, "ScrollOver");
    QStyleOptionSlider bar;
    // The bar is 200 long. At scale 1.0 two buttons of 15 leave a groove from 15 to 184, which is
    // 170 long; at 1.5 two buttons of 21 leave 158, from 21 to 178. The height stays 15 at both
    // scales, as the rectangle is given and not asked from the style.
    bar.rect = QRect(0, 0, 200, 15);
    bar.orientation = Qt::Horizontal;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.pageStep = 10;
    bar.sliderPosition = 0;
    bar.state = QStyle::State_Enabled;
    const struct {
        const char* name;
        double scale;
        QWidget* widget;
        QStyle::SubControl sc;
        // First and last pixel along the bar, both included, as QRect::right() counts: 15 to 33 is
        // a slider of 19 pixels.
        int from, to;
    } rows[] = {
        // L = 170, 10 × 170 / 110 = 15 is below the minimum 19.
        {"slider", 1.0, &plain, QStyle::SC_ScrollBarSlider, 15, 33},
        {"add line", 1.0, &plain, QStyle::SC_ScrollBarAddLine, 185, 199},
        {"add line over", 1.0, &over, QStyle::SC_ScrollBarAddLine, 184, 199},
        {"sub line", 1.0, &plain, QStyle::SC_ScrollBarSubLine, 0, 14},
        {"sub page to the slider's centre", 1.0, &plain, QStyle::SC_ScrollBarSubPage, 15, 23},
        {"add page over", 1.0, &over, QStyle::SC_ScrollBarAddPage, 24, 183},
        {"groove", 1.0, &plain, QStyle::SC_ScrollBarGroove, 15, 184},
        {"slider at 1.5", 1.5, &plain, QStyle::SC_ScrollBarSlider, 21, 47},
        {"add line at 1.5", 1.5, &plain, QStyle::SC_ScrollBarAddLine, 179, 199},
    };
    for (const auto& r : rows) {
        // The scale changes from row to row, so the style is installed anew for each. At 1.5 the
        // slider would be 10 x 158 / 110 = 14 long and is raised to the minimum of 27, which gives
        // 21 to 47. With the ScrollOver shape the last button starts one pixel earlier, at 184,
        // and the page area before it ends at 183.
        OmbriStyle* style = install("OmbriStyle", r.scale);
        const QRect rect = style->subControlRect(QStyle::CC_ScrollBar, &bar, r.sc, r.widget);
        EXPECT_EQ(rect.left(), r.from) << r.name;
        EXPECT_EQ(rect.right(), r.to) << r.name;
        // Across the bar a sub-control fills the whole height of the option's rectangle, whatever
        // the scale.
        EXPECT_EQ(rect.top(), 0) << r.name;
        EXPECT_EQ(rect.bottom(), 14) << r.name;
    }
    OmbriStyle* style = install("OmbriStyle", 1.0);
    // The point at 20 lies in the slider (15 to 33) and also in the page area before it, which
    // runs on to the slider's centre at 23. The slider has to win, or grabbing its left half would
    // scroll by a page.
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &bar, QPoint(20, 7), &plain),
              QStyle::SC_ScrollBarSlider);

    // A range near a billion: pageStep × length needs 64 bits (5e8 × 170).
    QStyleOptionSlider big = bar;
    big.maximum = 1000000000;
    // The product is 8.5e10, far above the 32-bit limit of about 2.1e9. Divided by the range plus
    // the page step, 1.5e9, it gives 56.67, cut to 56. That is above the minimum of 19, so the
    // minimum cannot hide a wrong product.
    big.pageStep = 500000000;
    const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &big, QStyle::SC_ScrollBarSlider, &plain);
    EXPECT_EQ(slider.width(), 56);

    // Minimum equal to maximum: no slider, the pages meet at the middle.
    QStyleOptionSlider empty = bar;
    // With nothing to scroll the groove of 170 is shared by the two page areas: the first covers
    // 85 pixels, from 15 to 99.
    empty.maximum = 0;
    empty.state &= ~QStyle::State_Enabled;
    EXPECT_FALSE(style->subControlRect(QStyle::CC_ScrollBar, &empty, QStyle::SC_ScrollBarSlider, &plain).isValid());
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &empty, QStyle::SC_ScrollBarSubPage, &plain).right(), 99);
}

TEST(StyleMetricsTest, SpinAndComboRectangles)
{
    OmbriStyle* style = install("MidStyle", 1.0);
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 20);
    spin.frame = true;
    spin.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    // The buttons take the last 19 pixels, 61 to 79, and share the height of 20, so each is 10
    // high. The edit field starts one pixel in from the frame and ends at 60, directly before
    // them.
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp), QRect(61, 0, 19, 10));
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown), QRect(61, 10, 19, 10));
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField),
              QRect(QPoint(1, 1), QPoint(60, 18)));
    // Without buttons both rectangles must be null, so that nothing is drawn or hit there, and the
    // edit field grows from 60 to 78, one pixel short of the right edge.
    spin.buttonSymbols = QAbstractSpinBox::NoButtons;
    EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp).isNull());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown).isNull());
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField),
              QRect(QPoint(1, 1), QPoint(78, 18)));

    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 19);
    // The arrow is a square of 19 at the right end, 81 to 99. The edit field is inset by 2 and
    // ends at 78, which leaves columns 79 and 80 free before the arrow. QRect built from two
    // points includes both corners.
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow),
              QRect(QPoint(81, 0), QPoint(99, 18)));
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField),
              QRect(QPoint(2, 2), QPoint(78, 16)));
}

TEST(StyleMetricsTest, StandardIconsNameTheButton)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QPushButton button;
    // Passing the button makes the style write the icon's name into a property of it, besides
    // returning the icon.
    const QIcon icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &button);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(button.property(ombriIconProperty).toString(), QStringLiteral("std/MessageBoxWarning"));
    // No widget is passed here, so the lookup must also work when there is nothing to write the
    // name to.
    for (QStyle::StandardPixmap sp : {QStyle::SP_FileDialogToParent, QStyle::SP_FileDialogNewFolder,
                                      QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
                                      QStyle::SP_FileDialogListView, QStyle::SP_ArrowBack, QStyle::SP_ArrowForward,
                                      QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical,
                                      QStyle::SP_MessageBoxQuestion})
        EXPECT_FALSE(style->standardIcon(sp).isNull()) << int(sp);
}

TEST(StyleMetricsTest, DisabledIconOfFakeDisabledPaletteLooksActive)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    const QPixmap pm = QPixmap::fromImage(image);
    QStyleOption option;
    // Copies the active colours over the disabled ones, role by role. The widget is then disabled
    // in state but meant to look enabled, and its icon has to follow the palette and not the mode.
    option.palette = style->standardPalette();
    for (int r = 0; r < QPalette::NColorRoles; ++r)
        option.palette.setColor(QPalette::Disabled, QPalette::ColorRole(r),
                                option.palette.color(QPalette::Active, QPalette::ColorRole(r)));
    // The pixmaps are turned into images because QImage compares by content, which QPixmap does
    // not offer.
    const QImage fake = style->generatedIconPixmap(QIcon::Disabled, pm, &option).toImage();
    const QImage active = style->generatedIconPixmap(QIcon::Active, pm, &option).toImage();
    EXPECT_EQ(fake, active);
    option.palette = style->standardPalette();
    // The counter-check with a normal palette: without it the test would also pass if the disabled
    // icon were never altered at all.
    EXPECT_NE(style->generatedIconPixmap(QIcon::Disabled, pm, &option).toImage(), active);
}

TEST(StyleMetricsTest, EveryThemeHasItsSkinImages)
{
    QStringList names;
    // Five kinds with four states each give 20 names; the empty state stands for the plain look,
    // as in "skin/checkbox-normal.svg".
    for (const char* kind : {"checkbox-normal", "checkbox-checked", "checkbox-partial", "radiobutton-normal",
                             "radiobutton-checked"})
        for (const char* state : {"", "-hovered", "-clicked", "-disabled"})
            names << QStringLiteral("skin/%1%2.svg").arg(QLatin1String(kind), QLatin1String(state));
    // These four are PNG files and spell the state "-hover", while the indicators above use
    // "-hovered".
    for (const char* state : {"", "-hover", "-clicked", "-disabled"})
        names << QStringLiteral("skin/statusbar-resizeico%1.png").arg(QLatin1String(state));
    for (const char* theme : {"OmbriStyle", "MidStyle", "DarkStyle"}) {
        const QString folder = QStringLiteral(":/Styles/%1/").arg(QLatin1String(theme));
        for (const QString& name : names)
            EXPECT_TRUE(QFile::exists(folder + name)) << (folder + name).toStdString();
        // The handles are indexed: the style rewrites colour-table entries 1 to 3.
        for (const char* handle : {"skin/toolbar-handle.png", "skin/toolbar-handle-simple.png"}) {
            const QImage image(folder + QLatin1String(handle));
            // A failed load ends the test here, as format and colour count of a null image would
            // say nothing.
            ASSERT_FALSE(image.isNull()) << theme << " " << handle;
            EXPECT_EQ(image.format(), QImage::Format_Indexed8) << theme << " " << handle;
            // Entry 3 exists only if the table has at least four colours, since its indices start
            // at 0.
            EXPECT_GE(image.colorCount(), 4) << theme << " " << handle;
        }
    }
}

} // namespace StyleMetricsTestFile
