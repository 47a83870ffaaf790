/*
 * Checks what the style does to widgets when it polishes or shows them, and how it paints tool
 * buttons, frames, menu items and tabs. Some tests polish or show a widget and read its properties
 * back; the others fill a style option, draw it on a canvas and read pixels, often passing a
 * widget whose dynamic properties steer the style. Expected colours are worked out from the
 * style's own palettes, so they follow the installed theme. Expected positions are worked out from
 * lengths that depend on the scale.
 */
#include <QFrame>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "StylePaintSupport.h"
#include "style/ExtendedPalette.h"
#include "style/Skin.h"
#include "style/StyleConstants.h"

namespace StyleWidgetTestFile {

using namespace Ombri::Style;
using namespace StyleTestSupport;

namespace {

// Takes p percent of a and the rest of b, with each channel rounded down and the alpha of a. For
// channels 200 and 100 at p = 75: (15000 + 2500) / 100 = 175. The order of the colours matters:
// the callers pass the window first, so a higher p means less highlight.
QColor mixed(const QColor& a, const QColor& b, int p)
{
    return QColor((p * a.red() + (100 - p) * b.red()) / 100, (p * a.green() + (100 - p) * b.green()) / 100,
                  (p * a.blue() + (100 - p) * b.blue()) / 100, a.alpha());
}

// Pixels of `image` inside `area` that differ from the canvas colour.
int inkIn(const QImage& image, const QRect& area, QColor background = QColor(1, 2, 3))
{
    int n = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence the <=. The
    // area has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor::fromRgba(image.pixel(x, y)) != background)
                ++n;
    return n;
}

} // namespace

// Calls polish and unpolish directly, so no widget has to be shown.
TEST(StyleWidgetTest, PolishTheTopBarAndHover)
{
    OmbriStyle* style = install("DarkStyle", 1.0);
    QWidget window;
    QFrame* top = new QFrame(&window);
    // A frame and margins are set first, so that the checks below can see polish remove them.
    top->setFrameStyle(QFrame::Box);
    top->setContentsMargins(4, 4, 4, 4);
    top->setProperty(ombriShapeProperty, QStringLiteral("TopBar"));
    QToolBar* bar = new QToolBar(&window);
    // The parent is the tool bar, and that is why this button is expected to take the Window role
    // as the bar does.
    QPushButton* onBar = new QPushButton(bar);
    QPushButton* push = new QPushButton(&window);
    QToolButton* tool = new QToolButton(&window);
    style->polish(top);
    style->polish(bar);
    style->polish(onBar);
    style->polish(push);
    style->polish(tool);
    EXPECT_EQ(top->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(top->frameStyle(), QFrame::NoFrame | QFrame::Plain);
    EXPECT_TRUE(top->autoFillBackground());
    const QColor topBar = style->extendedPalette()->getColor(Skin::TopBarBackground, QColor());
    // All three colour groups must be set, or the top bar would change its look when the window
    // loses focus or is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(top->palette().color(group, QPalette::Window), topBar);
        EXPECT_EQ(top->palette().color(group, QPalette::WindowText), QColor(Qt::white));
    }
    EXPECT_EQ(bar->backgroundRole(), QPalette::Window);
    EXPECT_EQ(onBar->backgroundRole(), QPalette::Window);
    EXPECT_TRUE(push->testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool->testAttribute(Qt::WA_Hover));
    // Unpolishing turns hover off again, except for tool buttons.
    style->unpolish(push);
    style->unpolish(tool);
    style->unpolish(bar);
    EXPECT_FALSE(push->testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool->testAttribute(Qt::WA_Hover));
    // The bar goes back from Window to Button.
    EXPECT_EQ(bar->backgroundRole(), QPalette::Button);
}

// The style stores the scale and the geometry as dynamic properties of the window, which are read
// back here.
TEST(StyleWidgetTest, ResizedWindowRemembersScaleAndGeometry)
{
    OmbriStyle* style = install("OmbriStyle", 1.5);
    QProgressBar bar;
    bar.resize(120, 30);
    bar.show();
    // The events caused by show(), among them the resize event held back while the bar was hidden,
    // have to be delivered before the properties are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.property("LastWindowScale").toDouble(), 1.5);
    // Only the size is compared, since the position may be chosen by the window system.
    EXPECT_EQ(bar.property("LastWindowRect").toRect().size(), QSize(120, 30));
    (void)style;
}

// Each row expects a mixture of window and highlight colour; the p in its name is the window's
// share in percent. A button without a shape has 85 when checked, and the plain window colour when
// idle.
TEST(StyleWidgetTest, ToolPanelFills)
{
    OmbriStyle* style = install("MidStyle", 1.0);
    const QPalette pal = style->standardPalette();
    const QColor window = pal.color(QPalette::Window);
    const QColor h = style->extendedPalette()->getColor(Skin::ToolButtonHighlight, pal.color(QPalette::Dark));
    QToolButton none, plain;
    none.setProperty(ombriShapeProperty, QStringLiteral("None"));
    const struct {
        const char* name;
        QWidget* widget;
        QStyle::State state;
        QColor centre;
    } rows[] = {
        {"None, pressed and hovered: p = 75", &none,
         QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_MouseOver, mixed(window, h, 75)},
        {"None, checked: p = 80", &none, QStyle::State_Enabled | QStyle::State_On, mixed(window, h, 80)},
        {"no shape, checked and disabled: opaque", &plain, QStyle::State_On, mixed(window, h, 85)},
        {"no shape, idle: the window", &plain, QStyle::State_Enabled | QStyle::State_AutoRaise, window},
    };
    for (const auto& r : rows) {
        QStyleOptionToolButton option;
        option.palette = pal;
        option.rect = QRect(0, 0, 30, 20);
        option.state = r.state;
        QImage image = canvas(30, 20);
        QPainter p(&image);
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, r.widget);
        p.end();
        // The centre of the 30 × 20 rectangle, away from any outline.
        EXPECT_EQ(at(image, 15, 10), r.centre) << r.name;
    }
    // Checked and enabled: the half-transparent box over the highlight.
    QStyleOptionToolButton option;
    option.palette = pal;
    option.rect = QRect(0, 0, 30, 20);
    // State_Enabled is the only difference from the third row above, and it makes the box
    // half-transparent.
    option.state = QStyle::State_Enabled | QStyle::State_On;
    QImage image = canvas(30, 20);
    QPainter p(&image);
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, &plain);
    p.end();
    const QColor over = mixed(window, h, 85);
    // Half of the box and half of the highlight below it, which is their average. The comparison
    // allows a difference of 1, as blending may round differently from this division.
    const QColor blended((over.red() + h.red()) / 2, (over.green() + h.green()) / 2, (over.blue() + h.blue()) / 2);
    EXPECT_NEAR(at(image, 15, 10).red(), blended.red(), 1);
    EXPECT_NEAR(at(image, 15, 10).blue(), blended.blue(), 1);
}

// Covers two rules: a line width of 0 draws no frame, and text without a colour role uses the
// painter's pen.
TEST(StyleWidgetTest, FrameAndItemTextRules)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QStyleOptionFrame frame;
    frame.palette = style->standardPalette();
    frame.rect = QRect(0, 0, 20, 10);
    frame.lineWidth = 0;
    QImage image = canvas(20, 10);
    QPainter p(&image);
    style->drawPrimitive(QStyle::PE_Frame, &frame, &p, nullptr);
    p.end();
    EXPECT_EQ(inkIn(image, image.rect()), 0);
    // The image can be used again without clearing, because the drawing before left it blank.
    frame.lineWidth = 1;
    p.begin(&image);
    style->drawPrimitive(QStyle::PE_Frame, &frame, &p, nullptr);
    p.end();
    EXPECT_EQ(at(image, 0, 0), frame.palette.color(QPalette::Midlight));
    // The outline of rect.adjusted(0, 0, −1, −1) covers the rectangle's edge pixels.
    EXPECT_EQ(at(image, 19, 9), frame.palette.color(QPalette::Midlight));
    // One pixel further in the canvas shows, so the frame is one pixel thick.
    EXPECT_EQ(at(image, 18, 8), QColor(1, 2, 3));

    // NoRole: the painter's own pen draws the text and stays.
    image = canvas(60, 20, Qt::white);
    p.begin(&image);
    p.setPen(Qt::red);
    style->drawItemText(&p, QRect(0, 0, 60, 20), Qt::AlignCenter, frame.palette, true, QStringLiteral("MMM"),
                        QPalette::NoRole);
    EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    p.end();
    bool red = false;
    // The edges of the letters may be blended with the white, so one pixel of pure red is enough,
    // and the search stops there.
    for (int y = 0; y < 20 && !red; ++y)
        for (int x = 0; x < 60 && !red; ++x)
            red = at(image, x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

TEST(StyleWidgetTest, MenuItemShortcutRightOfTheText)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QStyleOptionMenuItem item;
    item.palette = style->standardPalette();
    item.rect = QRect(0, 0, 200, 20);
    item.state = QStyle::State_Enabled;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    // The tab character parts the item's text from its shortcut.
    item.text = QStringLiteral("M\tK");
    item.font = QApplication::font();
    // lighter() works with 16 bits per channel, and == on QColor compares those. Going through
    // rgb() rounds to the 8 bits that a pixel holds.
    const QColor fill = QColor(item.palette.color(QPalette::Window).lighter(103).rgb());
    QImage image = canvas(200, 20);
    QPainter p(&image);
    style->drawControl(QStyle::CE_MenuItem, &item, &p, nullptr);
    p.end();
    // If the background were another colour, inkIn would count every pixel as text, so the test
    // ends here in that case.
    ASSERT_EQ(at(image, 100, 1), fill);
    // Check column int(14·s), text from 3 + 14; the text rectangle ends at
    // x2 − int(15·s) + 1 = 185, where the shortcut begins.
    EXPECT_GT(inkIn(image, QRect(17, 0, 20, 20), fill), 0);
    // Columns 40 to 179, between the text and the shortcut, must be empty.
    EXPECT_EQ(inkIn(image, QRect(40, 0, 140, 20), fill), 0);
    EXPECT_GT(inkIn(image, QRect(185, 0, 15, 20), fill), 0);
}

// Draws the button in four states: hovering has to add a glow to an enabled button and change
// nothing on a disabled one.
TEST(StyleWidgetTest, NoneToolButtonGlowsOnlyWhileHovered)
{
    for (const Theme& theme : kThemes) {
        OmbriStyle* style = install(theme.name, theme.scale);
        QToolButton button;
        button.setProperty(ombriShapeProperty, QStringLiteral("None"));
        button.setToolButtonStyle(Qt::ToolButtonTextOnly);
        button.setText(QStringLiteral("Glow"));
        QStyleOptionToolButton option;
        option.initFrom(&button);
        // initFrom took the widget's palette; the style's own replaces it, so that the expected
        // BrightText comes from the theme.
        option.palette = style->standardPalette();
        option.rect = QRect(0, 0, 90, 40);
        option.text = button.text();
        option.toolButtonStyle = Qt::ToolButtonTextOnly;
        option.subControls = QStyle::SC_ToolButton;
        const auto draw = [&](QStyle::State state) {
            option.state = state;
            // On a transparent canvas a pixel with alpha 0 is one that nothing painted.
            QImage image = canvas(90, 40, Qt::transparent);
            QPainter p(&image);
            style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button);
            return image;
        };
        const QImage idle = draw(QStyle::State_Enabled);
        const QImage hovered = draw(QStyle::State_Enabled | QStyle::State_MouseOver);
        const QImage disabledHovered = draw(QStyle::State_MouseOver);
        const QImage disabled = draw(QStyle::State_None);
        EXPECT_NE(idle, hovered) << label(theme);
        EXPECT_EQ(disabled, disabledHovered) << label(theme);
        // The glow is BrightText, half-transparent at most, and only beside the text.
        const QColor bright = option.palette.color(QPalette::BrightText);
        int glow = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 90; ++x) {
                const QColor c = at(hovered, x, y);
                // Empty when idle but painted when hovered: such a pixel belongs to the glow and
                // not to the text.
                if (at(idle, x, y).alpha() == 0 && c.alpha() > 0) {
                    ++glow;
                    EXPECT_LE(c.alpha(), 128);
                    // Premultiplied storage rounds faint pixels; strong ones keep the colour.
                    if (c.alpha() >= 64) {
                        EXPECT_NEAR(c.red(), bright.red(), 4);
                        EXPECT_NEAR(c.blue(), bright.blue(), 4);
                    }
                }
            }
        // Makes sure that the checks in the loop really had glow pixels to look at.
        EXPECT_GT(glow, 20) << label(theme);
        // Drawn again from the cache: the same picture.
        EXPECT_EQ(draw(QStyle::State_Enabled | QStyle::State_MouseOver), hovered) << label(theme);
    }
}

// Finds the lowest white row and compares it with the end of the text rectangle at both scales.
TEST(StyleWidgetTest, AboutButtonTextIsWhiteAtTheBottom)
{
    for (double scale : {1.0, 1.5}) {
        OmbriStyle* style = install("OmbriStyle", scale);
        QToolButton button;
        button.setProperty(ombriShapeProperty, QStringLiteral("AboutButton"));
        QStyleOptionToolButton option;
        option.palette = style->standardPalette();
        option.rect = QRect(0, 0, 80, 60);
        option.text = QStringLiteral("About");
        option.toolButtonStyle = Qt::ToolButtonTextUnderIcon;
        option.state = QStyle::State_Enabled;
        QImage image = canvas(80, 60, Qt::black);
        QPainter p(&image);
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button);
        p.end();
        // Rows are visited from top to bottom, so the last hit is the lowest; −1 means that no
        // white pixel was found.
        int lowest = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                if (at(image, x, y) == QColor(Qt::white))
                    lowest = y;
        ASSERT_GE(lowest, 0) << scale;
        // The text rectangle ends int(10·s) above the bottom (one row higher for the item text).
        EXPECT_LE(lowest, 59 - int(10 * scale)) << scale;
        // At scale 1.0 the lowest row must be between 43 and 49, at 1.5 between 38 and 44. The six
        // rows allow for the space a font keeps below its baseline, which no letter of "About"
        // uses.
        EXPECT_GE(lowest, 59 - int(10 * scale) - 6) << scale;
    }
}

// The fill of a selected tab is the window colour unless the tab bar carries the property
// "ActiveTabColor".
TEST(StyleWidgetTest, SelectedTriangularTabTakesActiveTabColor)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QTabBar bar;
    QStyleOptionTab tab;
    tab.palette = style->standardPalette();
    tab.rect = QRect(0, 0, 60, 20);
    tab.shape = QTabBar::TriangularNorth;
    tab.state = QStyle::State_Enabled | QStyle::State_Selected;
    // Returns the pixel in the middle of the tab. The bar is passed along, so each call sees the
    // property's current value.
    const auto draw = [&] {
        QImage image = canvas(60, 20);
        QPainter p(&image);
        style->drawControl(QStyle::CE_TabBarTabShape, &tab, &p, &bar);
        return at(image, 30, 10);
    };
    EXPECT_EQ(draw(), tab.palette.color(QPalette::Window));
    bar.setProperty("ActiveTabColor", QColor(10, 200, 30));
    EXPECT_EQ(draw(), QColor(10, 200, 30));
    // A string that is no colour gives an invalid colour, not the window.
    bar.setProperty("ActiveTabColor", QStringLiteral("no colour"));
    // It is the presence of the property that replaces the window colour, even when its value
    // cannot be turned into a colour.
    EXPECT_NE(draw(), tab.palette.color(QPalette::Window));
}

} // namespace StyleWidgetTestFile
