/*
 * Paints single style elements into small in-memory images and compares pixels or whole images
 * with skin images, palette colours or a second painting. Most tests follow one path: install a
 * theme, fill a style option by hand, let the style draw it on a canvas, then read the pixels,
 * where (1, 2, 3) marks a spot that nothing painted. Others count the style's timer events, load a
 * pixmap from a temporary folder or compare the painter's settings before and after a draw. The
 * application style, the pixmap cache and the registered resources belong to the whole process, so
 * a test that changes them affects those that follow.
 */
#include <climits>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmapCache>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "StylePaintSupport.h"
#include "style/ExtendedPalette.h"
#include "style/Skin.h"
#include "style/StyleConstants.h"
#include "style/StyleOptions.h"

// The resource's registration, declared where its generated file defines it.
int qInitResources_OmbriStyle();
// Both declarations must stay at global scope: the tool bar handle test calls the functions with a
// leading ::.
int qCleanupResources_OmbriStyle();

namespace StylePaintTestFile {

using namespace Ombri::Style;
using namespace StyleTestSupport;

namespace {

// The skin image `name` drawn alone at (0, 0) of a canvas.
QImage expectedImage(OmbriStyle* style, const char* name, QSize size)
{
    // The size is that of the canvas, not of the image. The pixmap is drawn at its own size, so
    // what it does not cover keeps the canvas colour, just as in the picture the style paints.
    QImage image = canvas(size.width(), size.height());
    QPixmap pm;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
    // load the comparison in the caller still runs and reports its own row.
    EXPECT_TRUE(style->getPixmap(name, pm)) << name;
    QPainter p(&image);
    p.drawPixmap(0, 0, pm);
    return image;
}

// The expected colour comes from the installed style's own palette, so one check serves every
// theme of kThemes instead of a fixed colour per theme.
QColor extended(OmbriStyle* style, Skin::ColorId id, const QColor& fallback)
{
    return style->extendedPalette()->getColor(id, fallback);
}

} // namespace

// Each row pairs a state with the one skin image it must select, and the picture must equal that
// image drawn alone. Rows with several flags fix the precedence: disabled before hovered, pressed
// before hovered, partial before on.
TEST(StylePaintTest, CheckBoxAndRadioImagesPerState)
{
    using S = QStyle;
    // Disabled has no flag of its own: it is the absence of State_Enabled. That is why the two
    // rows without the flag expect images ending in "-disabled".
    const struct {
        const char* name;
        QStyle::PrimitiveElement element;
        QStyle::State state;
        const char* image;
    } rows[] = {
        {"idle", S::PE_IndicatorCheckBox, S::State_Enabled | S::State_Off, "skin/checkbox-normal.svg"},
        {"disabled wins over hovered", S::PE_IndicatorCheckBox, S::State_MouseOver | S::State_Off,
         "skin/checkbox-normal-disabled.svg"},
        {"pressed wins over hovered", S::PE_IndicatorCheckBox,
         S::State_Enabled | S::State_Sunken | S::State_MouseOver | S::State_On, "skin/checkbox-checked-clicked.svg"},
        {"partial, idle", S::PE_IndicatorCheckBox, S::State_Enabled | S::State_NoChange, "skin/checkbox-partial.svg"},
        {"partial wins over on", S::PE_IndicatorCheckBox, S::State_Enabled | S::State_NoChange | S::State_On,
         "skin/checkbox-partial.svg"},
        {"checked, hovered", S::PE_IndicatorCheckBox, S::State_Enabled | S::State_On | S::State_MouseOver,
         "skin/checkbox-checked-hovered.svg"},
        {"view item check", S::PE_IndicatorItemViewItemCheck, S::State_Enabled | S::State_On,
         "skin/checkbox-checked.svg"},
        {"radio idle", S::PE_IndicatorRadioButton, S::State_Enabled, "skin/radiobutton-normal.svg"},
        {"radio checked, disabled", S::PE_IndicatorRadioButton, S::State_On, "skin/radiobutton-checked-disabled.svg"},
        {"radio hovered", S::PE_IndicatorRadioButton, S::State_Enabled | S::State_MouseOver,
         "skin/radiobutton-normal-hovered.svg"},
        {"radio pressed", S::PE_IndicatorRadioButton, S::State_Enabled | S::State_Sunken | S::State_On,
         "skin/radiobutton-checked-clicked.svg"},
    };
    for (const Theme& theme : kThemes) {
        // The pointer is good for one pass: the next install replaces the application's style. The
        // expected images are therefore loaded again through the current style, at its scale.
        OmbriStyle* style = install(theme.name, theme.scale);
        // The images of one kind must differ for the comparison to tell them apart.
        const QSize size(24, 24);
        EXPECT_NE(expectedImage(style, "skin/checkbox-normal.svg", size),
                  expectedImage(style, "skin/checkbox-normal-hovered.svg", size));
        EXPECT_NE(expectedImage(style, "skin/checkbox-checked-clicked.svg", size),
                  expectedImage(style, "skin/checkbox-checked-hovered.svg", size));
        for (const auto& r : rows) {
            QStyleOptionButton option;
            // The rectangle starts at (0, 0), where expectedImage draws as well, so the style has
            // to put the image at the rectangle's top left corner at both scales.
            option.rect = QRect(0, 0, 24, 24);
            option.state = r.state;
            QImage image = canvas(24, 24);
            QPainter p(&image);
            style->drawPrimitive(r.element, &option, &p, nullptr);
            // Painting has to be finished before the image is compared.
            p.end();
            EXPECT_EQ(image, expectedImage(style, r.image, size)) << label(theme) << ": " << r.name;
        }
    }
}

// A box in a disabled window that is marked as fake disabled must get the enabled image. The style
// has to notice this from the widget, since the option itself says disabled, and it must not leave
// its correction behind in the caller's option.
TEST(StylePaintTest, FakeDisabledCheckBoxIsDrawnEnabled)
{
    OmbriStyle* style = install("MidStyle", 1.5);
    QWidget window;
    // The box is disabled through its parent, not by a call of its own, and the window deletes it.
    QCheckBox* box = new QCheckBox(&window);
    window.setEnabled(false);
    StyleManager::SetFakeDisabled(&window, 1, true);
    QStyleOptionButton option;
    // initFrom copies the state and the palette's colour group from the widget. The ASSERT below
    // confirms that the option really starts in the Disabled group, without which the later check
    // of the group would prove nothing.
    option.initFrom(box);
    option.rect = QRect(0, 0, 24, 24);
    option.state &= ~QStyle::State_Enabled;
    ASSERT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    QImage image = canvas(24, 24);
    QPainter p(&image);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, box);
    p.end();
    EXPECT_EQ(image, expectedImage(style, "skin/checkbox-normal.svg", QSize(24, 24)));
    // The option is the caller's and comes back as it was.
    EXPECT_FALSE(option.state & QStyle::State_Enabled);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);

    // A really disabled box keeps the disabled image.
    QCheckBox plain;
    // The option is the one used above, so the widget is the only difference between the two
    // drawings. This box is its own window and carries no mark.
    plain.setEnabled(false);
    image = canvas(24, 24);
    p.begin(&image);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, &plain);
    p.end();
    EXPECT_EQ(image, expectedImage(style, "skin/checkbox-normal-disabled.svg", QSize(24, 24)));
}

// Checks the arrow by its corners, by a pixel just outside each of two sides, and by the untouched
// surroundings.
TEST(StylePaintTest, RightArrowInATwentyByTwelveRectangle)
{
    // The same pixels are expected at both scales: the arrow's size follows the rectangle and not
    // the UI scale.
    for (const Theme& theme : kThemes) {
        OmbriStyle* style = install(theme.name, theme.scale);
        QStyleOption option;
        option.palette = style->standardPalette();
        option.state = QStyle::State_Enabled;
        // The arrow takes the shorter side, 12, and is centred along the longer one: (20 − 12) / 2
        // = 4 columns in. The origin (5, 7) is not zero, so a drawing that ignored it would fail.
        option.rect = QRect(5, 7, 20, 12);
        QImage image = canvas(40, 30);
        QPainter p(&image);
        style->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, &p, nullptr);
        p.end();
        const QColor c = extended(style, Skin::IndicatorArrowBase, option.palette.color(QPalette::Dark));
        // n = 12: the triangle (10, 6), (6, 2), (6, 10) moved by (−3, −1) into a
        // 12 × 12 image drawn at (x1 + 4, y1).
        const int ox = 5 + 4, oy = 7;
        // Traced to the canvas: the tip (10, 6) becomes (7, 5) in the small image and lands on
        // (16, 12). The base corners (6, 2) and (6, 10) become (3, 1) and (3, 9) and land on (12,
        // 8) and (12, 16).
        EXPECT_EQ(at(image, ox + 7, oy + 5), c) << label(theme) << " tip";
        EXPECT_EQ(at(image, ox + 3, oy + 1), c) << label(theme) << " top corner";
        EXPECT_EQ(at(image, ox + 3, oy + 9), c) << label(theme) << " bottom corner";
        EXPECT_EQ(at(image, ox + 5, oy + 5), c) << label(theme) << " inside";
        EXPECT_NE(at(image, ox + 8, oy + 5), c) << label(theme) << " beyond the tip";
        EXPECT_NE(at(image, ox + 2, oy + 5), c) << label(theme) << " behind the base";
        // Nothing outside the 12 × 12 image may change, even inside the option's rectangle: its
        // columns 5 to 8 and 21 to 24 are checked too.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (x < ox || x >= ox + 12 || y < oy || y >= oy + 12)
                    ASSERT_EQ(at(image, x, y), QColor(1, 2, 3)) << label(theme) << " " << x << "," << y;
    }
    // Too narrow: nothing.
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QStyleOption option;
    option.rect = QRect(0, 0, 1, 12);
    QImage image = canvas(4, 14);
    // QImage shares its data until one copy is written to, so painting into image leaves this copy
    // as the blank canvas.
    const QImage before = image;
    QPainter p(&image);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, nullptr);
    p.end();
    EXPECT_EQ(image, before);
}

// Draws the same option for two widgets that differ in their shape property, then checks that a
// bar with nothing to scroll ignores hovering.
TEST(StylePaintTest, ScrollBarWithAndWithoutOverlap)
{
    QScrollBar plain(Qt::Horizontal), over(Qt::Horizontal);
    // The style learns the shape from this dynamic property of the widget, not from the option.
    over.setProperty(ombriShapeProperty, QStringLiteral("ScrollOver"));
    for (const Theme& theme : kThemes) {
        OmbriStyle* style = install(theme.name, theme.scale);
        QStyleOptionSlider bar;
        bar.palette = style->standardPalette();
        bar.rect = QRect(0, 0, 200, 15);
        bar.orientation = Qt::Horizontal;
        bar.maximum = 100;
        bar.pageStep = 10;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.subControls = QStyle::SC_All;
        const QColor window = bar.palette.color(QPalette::Window);
        const QColor mid = bar.palette.color(QPalette::Active, QPalette::Midlight);
        // Only the widget changes between the two passes, so a differing pixel comes from its
        // shape.
        for (QScrollBar* widget : {&plain, &over}) {
            QImage image = canvas(200, 15);
            QPainter p(&image);
            style->drawComplexControl(QStyle::CC_ScrollBar, &bar, &p, widget);
            p.end();
            const QRect add = style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddLine, widget);
            // The outline's right edge lies one pixel past the rectangle's
            // x2 (drawRect); the overlapping bar leaves x2 to the Window line.
            if (widget == &over) {
                EXPECT_EQ(at(image, 199, 7), window) << label(theme);
                EXPECT_EQ(at(image, 198, 7), mid) << label(theme);
            } else {
                EXPECT_EQ(at(image, 199, 7), mid) << label(theme);
            }
            // The button ends in the last column, 199, for both widgets. The shape therefore moves
            // the painted outline and not the rectangle that subControlRect reports.
            EXPECT_EQ(add.right(), 199);
            // The slider sits at the start with its frame colour.
            const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, widget);
            const QColor frame = extended(style, Skin::SliderFrame, bar.palette.color(QPalette::Active, QPalette::Mid));
            EXPECT_EQ(at(image, slider.left(), 7), frame) << label(theme);
        }

        // Minimum equal to maximum: every part drawn disabled (no hover
        // lightening), no slider.
        QStyleOptionSlider empty = bar;
        // The minimum is 0 by default, so a maximum of 0 makes the range empty.
        empty.maximum = 0;
        empty.state |= QStyle::State_MouseOver;
        empty.activeSubControls = QStyle::SC_ScrollBarAddLine;
        // The two options differ in the hover and enabled flags alone. Equal pictures therefore
        // mean that an enabled, hovered bar with an empty range is painted just like a disabled
        // one.
        QStyleOptionSlider idle = empty;
        idle.state &= ~QStyle::State_MouseOver;
        idle.state &= ~QStyle::State_Enabled;
        QImage hovered = canvas(200, 15), disabled = canvas(200, 15);
        QPainter p(&hovered);
        style->drawComplexControl(QStyle::CC_ScrollBar, &empty, &p, &plain);
        p.end();
        p.begin(&disabled);
        style->drawComplexControl(QStyle::CC_ScrollBar, &idle, &p, &plain);
        p.end();
        EXPECT_EQ(hovered, disabled) << label(theme);
        // No slider: the page fill runs through the middle.
        EXPECT_EQ(at(hovered, 100, 7), window) << label(theme);
    }
}

// Reads the middle row to find where the fill begins and ends. For the first row: columns 2 to 17
// are a square, 18 is a gap, 19 to 34 a square, 35 a gap, and the third square starts at 36 and is
// cut off at 49, where the fill ends.
TEST(StylePaintTest, ProgressBarContents)
{
    const struct {
        const char* name;
        int width, height, minimum, maximum, progress;
        int lastFilled;   // last column of the fill at the middle row, −1: none
        int gapColumn;    // a column between two squares, −1: none checked
    } rows[] = {
        // k = 1, W = 96, L = 48: F from 2 to 49, squares of 16 every 17.
        {"half", 100, 20, 0, 100, 50, 49, 18},
        // Busy at step 0: the 82-pixel block starts 81 before x1 + k.
        {"busy at step 0", 100, 20, 0, 0, 0, 1, -1},
        // Bounds (5, 5): divide by max(0, 1); nothing filled.
        {"bounds (5, 5)", 100, 20, 5, 5, 5, -1, -1},
        // Three pixels high: no room for squares, nothing drawn (and no endless loop).
        {"three pixels high", 100, 3, 0, 100, 50, -1, -1},
        // 64-bit: 3000 × (INT_MAX / 2) overflows int.
        // W = 2996, L = 1497: F from 2 to 1498.
        {"large range", 3000, 20, 0, INT_MAX, INT_MAX / 2, 1498, -1},
    };
    OmbriStyle* style = install("OmbriStyle", 1.0);
    // In the large range INT_MAX / 2 is slightly less than half of INT_MAX, so 2996 × (INT_MAX /
    // 2) / INT_MAX is cut down to 1497, not 1498. Column 1498 is 1496 = 88 × 17 columns after the
    // first, so it is the first column of a new square and does show the fill colour.
    for (const auto& r : rows) {
        QStyleOptionProgressBar bar;
        bar.palette = style->standardPalette();
        bar.rect = QRect(0, 0, r.width, r.height);
        bar.minimum = r.minimum;
        bar.maximum = r.maximum;
        bar.progress = r.progress;
        bar.state = QStyle::State_Enabled;
        bar.orientation = Qt::Horizontal;
        QImage image = canvas(r.width, r.height);
        QPainter p(&image);
        style->drawControl(QStyle::CE_ProgressBarContents, &bar, &p, nullptr);
        p.end();
        const QColor item = Skin::getColor(Skin::ProgressBarItem, QColor(Qt::gray));
        // Row 10 for the bars 20 pixels high, row 1 for the one of three pixels.
        const int y = r.height / 2;
        // With no fill expected the whole middle row must be untouched, and the checks around
        // lastFilled have no column to look at.
        if (r.lastFilled < 0) {
            for (int x = 0; x < r.width; ++x)
                ASSERT_EQ(at(image, x, y), QColor(1, 2, 3)) << r.name << " at " << x;
            continue;
        }
        EXPECT_EQ(at(image, r.lastFilled, y), item) << r.name;
        EXPECT_NE(at(image, r.lastFilled + 1, y), item) << r.name;
        // The busy row is left out: its block covers columns −80 to 1, so column 1 is filled there
        // by design.
        if (r.maximum != 0)
            EXPECT_NE(at(image, 1, y), item) << r.name << " fill starts at x1 + k + 1";
        // These checks hold for the 20-pixel bar: leaving out two rows at the top and two at the
        // bottom gives squares of 16, from row 2 to row 17.
        if (r.gapColumn >= 0) {
            EXPECT_NE(at(image, r.gapColumn, y), item) << r.name;
            EXPECT_EQ(at(image, r.gapColumn + 1, y), item) << r.name;
            EXPECT_EQ(at(image, 2, 2), item) << r.name << " top of the square";
            EXPECT_EQ(at(image, 2, 17), item) << r.name << " bottom of the square";
            EXPECT_NE(at(image, 2, 18), item) << r.name << " below the square";
        }
    }
}

// With an empty range no part of the bar is filled, so no part of the text may take the colour
// meant for text over the fill, BrightText.
TEST(StylePaintTest, ProgressLabelSplitsAtTheFill)
{
    OmbriStyle* style = install("DarkStyle", 1.0);
    QStyleOptionProgressBar bar;
    bar.palette = style->standardPalette();
    bar.rect = QRect(0, 0, 100, 20);
    bar.minimum = 5;
    bar.maximum = 5;
    bar.progress = 5;
    bar.text = QStringLiteral("IIIIIIIIIIIIIIIIIIII");
    bar.textVisible = true;
    bar.state = QStyle::State_Enabled;
    // On a transparent canvas the alpha value tells text from background.
    QImage image = canvas(100, 20, Qt::transparent);
    QPainter p(&image);
    // Bounds (5, 5): pos 0, the whole text in Text.
    style->drawControl(QStyle::CE_ProgressBarLabel, &bar, &p, nullptr);
    p.end();
    const QColor bright = bar.palette.color(QPalette::BrightText);
    // Guards the loop below: a label that painted nothing at all would otherwise pass.
    bool any = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor c = at(image, x, y);
            // Only fully opaque pixels carry the pure text colour; the softened edges of the
            // letters are skipped.
            if (c.alpha() == 255) {
                any = true;
                EXPECT_NE(c.rgb(), bright.rgb());
            }
        }
    EXPECT_TRUE(any);
}

// The tick at the minimum has no length and the one at the maximum has the full length. An empty
// range has a single tick and no distance to measure by, and that tick must come out at full
// length.
TEST(StylePaintTest, SliderTicksWithAnEmptyRangeHaveFullLength)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QStyleOptionSlider slider;
    slider.palette = style->standardPalette();
    slider.rect = QRect(0, 0, 200, 40);
    slider.orientation = Qt::Horizontal;
    slider.tickPosition = QSlider::TicksAbove;
    slider.subControls = QStyle::SC_SliderTickmarks;
    slider.state = QStyle::State_Enabled;
    slider.tickInterval = 1;
    const QColor tick = Skin::getColor(Skin::NavigatorTicks, QColor(179, 179, 179));
    // Groove at y 22: ticks from 19 up to 10 at full length.
    const struct {
        const char* name;
        int minimum, maximum, value;
        int x, top;  // the tick's column and its highest pixel
    } rows[] = {
        {"empty range", 5, 5, 5, 13, 10},
        {"maximum of 0..10", 0, 10, 10, 13 + 174, 10},
    };
    // The minimum's tick stands in column 13 and the maximum's 174 columns further on, at 187. An
    // empty range puts its one tick at the minimum's place.
    for (const auto& r : rows) {
        slider.minimum = r.minimum;
        slider.maximum = r.maximum;
        slider.sliderPosition = r.value;
        QImage image = canvas(200, 40);
        QPainter p(&image);
        style->drawComplexControl(QStyle::CC_Slider, &slider, &p, nullptr);
        p.end();
        EXPECT_EQ(at(image, r.x, 19), tick) << r.name;
        EXPECT_EQ(at(image, r.x, r.top), tick) << r.name;
        // The pixels just above and just below the tick must be blank, which fixes its length at
        // ten pixels, rows 10 to 19.
        EXPECT_EQ(at(image, r.x, r.top - 1), QColor(1, 2, 3)) << r.name;
        EXPECT_EQ(at(image, r.x, 20), QColor(1, 2, 3)) << r.name;
    }
    // The minimum's tick of a real range has no length.
    slider.minimum = 0;
    slider.maximum = 10;
    QImage image = canvas(200, 40);
    QPainter p(&image);
    style->drawComplexControl(QStyle::CC_Slider, &slider, &p, nullptr);
    p.end();
    // Row 18 is read and not row 19, so one pixel at the foot of the tick would still count as no
    // length.
    EXPECT_NE(at(image, 13, 18), tick);
    // Ticks over the whole int range end (64-bit walk).
    slider.minimum = INT_MAX - 3;
    // An int counter that steps past INT_MAX overflows, so a loop that runs while the value is at
    // most the maximum could not end. A 64-bit counter reaches INT_MAX + 1 and stops.
    slider.maximum = INT_MAX;
    image = canvas(200, 40);
    p.begin(&image);
    style->drawComplexControl(QStyle::CC_Slider, &slider, &p, nullptr);
    p.end();
    EXPECT_EQ(at(image, 13 + 174, 10), tick);
}

// Takes the theme images away, draws the handle and expects a plain fill in the tool bar's
// background colour.
TEST(StylePaintTest, ToolBarHandleWithoutAnImageDrawsItsBackground)
{
    // The palettes are asked for first, while the resource is still registered.
    OmbriStyle* style = install("MidStyle", 1.0);
    (void)style->standardPalette();
    (void)style->extendedPalette();
    QToolBar bar;
    QStyleOption option;
    option.palette = style->standardPalette();
    option.state = QStyle::State_Horizontal;
    option.rect = QRect(0, 0, 9, 37);
    // With every theme image gone (light theme included), the count would
    // divide by the image's height of zero.
    ASSERT_TRUE(::qCleanupResources_OmbriStyle());
    // No ASSERT may stand between the cleanup above and the registration below: it would leave the
    // test early, and the following tests would find no theme images.
    QImage image = canvas(9, 37);
    QPainter p(&image);
    style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &p, &bar);
    p.end();
    ::qInitResources_OmbriStyle();
    const QColor fill = option.palette.color(bar.backgroundRole());
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(at(image, x, y), fill) << x << "," << y;
}

// Three bars are drawn with the same size, state and palette, so that only shape and background
// role can tell their cached pictures apart.
TEST(StylePaintTest, ToolBarHandleCacheKeepsShapeAndRoleApart)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    QToolBar plain, shaped, based;
    shaped.setProperty(ombriShapeProperty, QStringLiteral("ToolBar"));
    based.setBackgroundRole(QPalette::Base);
    QStyleOption option;
    option.palette = style->standardPalette();
    option.state = QStyle::State_Horizontal;
    option.rect = QRect(0, 0, 9, 41);
    // The option is shared by all calls; the widget is the only thing that varies.
    const auto draw = [&](QWidget* w) {
        QImage image = canvas(9, 41);
        QPainter p(&image);
        style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &p, w);
        return image;
    };
    // The order matters: the plain bar goes first, so a cache key without the shape or the role
    // would hand its picture to the other two.
    const QImage first = draw(&plain);
    const QImage second = draw(&shaped);
    const QImage third = draw(&based);
    // The handle images sit 3 pixels in for most bars, 1 for "ToolBar".
    const QColor fill = option.palette.color(plain.backgroundRole());
    // Column 1 is still background for the plain bar and already part of the image for the
    // "ToolBar" shape; column 3 is image for the plain bar.
    EXPECT_EQ(at(first, 1, 20), fill);
    EXPECT_NE(at(first, 3, 20), fill);
    EXPECT_NE(at(second, 1, 20), fill);
    EXPECT_NE(first, second);
    // The corner lies outside the handle images and so shows the role's colour.
    EXPECT_EQ(at(third, 0, 0), option.palette.color(QPalette::Base));
    EXPECT_NE(first, third);
    // The same again comes from the cache and is equal.
    EXPECT_EQ(draw(&shaped), second);
}

namespace {

// Reaches the style's theme folder through a folder of the test's own.
class TempFolderStyle : public OmbriStyle
{
public:
    // The folder has to end with a slash, because names such as "skin/late.png" are appended to it
    // directly.
    explicit TempFolderStyle(QString folder) : m_folder(std::move(folder)) {}
    // Takes effect once the object is built. A call from the base class's constructor would still
    // reach the base version, since m_folder does not exist at that time.
    QString prefix() const override { return m_folder; }

private:
    QString m_folder;
};

} // namespace

// A failed load must not leave an entry in QPixmapCache; if it did, a file that appears later
// would stay hidden behind the stored failure.
TEST(StylePaintTest, FailedPixmapIsNotCached)
{
    install("OmbriStyle", 1.0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    // This style is only asked for pixmaps and is not made the application's style, so it can live
    // on the stack.
    TempFolderStyle style(folder);
    QPixmap pm;
    EXPECT_FALSE(style.getPixmap("skin/late.png", pm));
    EXPECT_TRUE(pm.isNull());
    QPixmap cached;
    // The cache key is the full path, folder and name together. The fresh temporary folder keeps
    // entries of other tests from matching it.
    EXPECT_FALSE(QPixmapCache::find(folder + QStringLiteral("skin/late.png"), &cached));
    // The file appears: the next call loads it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("skin")));
    // Width and height differ, so the size check below also shows that the pixmap really comes
    // from this file.
    QImage image(3, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder + QStringLiteral("skin/late.png")));
    EXPECT_TRUE(style.getPixmap("skin/late.png", pm));
    EXPECT_EQ(pm.size(), QSize(3, 4));
    EXPECT_TRUE(QPixmapCache::find(folder + QStringLiteral("skin/late.png"), &cached));
}

namespace {

// Counts the timer events the style receives.
class TimerCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends a timer's event to the object that started the timer. With the filter installed
        // on the style, timers of other objects are not counted.
        if (event->type() == QEvent::Timer)
            ++count;
        // Returning false passes the event on, so the style goes on handling its timer while it is
        // being counted.
        return false;
    }
};

// Runs the event loop for about ms milliseconds and returns the number of timer events seen in
// that time. processEvents returns as soon as nothing is pending, so the outer loop calls it again
// until the time is up.
int ticksWithin(TimerCounter& counter, int ms)
{
    // Each call starts from zero; the counts of separate calls do not add up.
    counter.count = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return counter.count;
}

} // namespace

// Follows the timer through its life: off without a bar, one for two bars, still on after the
// first is hidden, off after the last one is hidden or deleted.
TEST(StylePaintTest, BusyTimerRunsWhileABarIsShown)
{
    OmbriStyle* style = install("OmbriStyle", 1.0);
    TimerCounter counter;
    style->installEventFilter(&counter);
    EXPECT_EQ(ticksWithin(counter, 120), 0);
    QProgressBar first, second;
    // A range of (0, 0) is Qt's sign for a bar without known progress, the kind that moves.
    first.setRange(0, 0);
    second.setRange(0, 0);
    first.show();
    second.show();
    const int both = ticksWithin(counter, 400);
    // One 40 ms timer for both bars, not two.
    EXPECT_GE(both, 3);
    // 400 ms at 40 ms make about 10 ticks, while two timers would make about 20, so 12 separates
    // the cases. The lower bound of 3 leaves room for a slow machine.
    EXPECT_LE(both, 12);
    first.hide();
    // The second bar is still shown, so hiding the first must not stop the shared timer.
    EXPECT_GE(ticksWithin(counter, 200), 1);
    second.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(ticksWithin(counter, 200), 0);
    // A bar deleted while shown stops the timer too, and is not touched again.
    auto* deleted = new QProgressBar;
    deleted->setRange(0, 0);
    deleted->show();
    EXPECT_GE(ticksWithin(counter, 200), 1);
    // Deleted without hiding it first, so the style has to learn of the end from the deletion
    // itself.
    delete deleted;
    // The count of this run is thrown away: it lets a last pending tick pass before the next run
    // demands none.
    ticksWithin(counter, 100);
    EXPECT_EQ(ticksWithin(counter, 200), 0);
    // The counter is a local object, while the style lives on with the application.
    style->removeEventFilter(&counter);
}

namespace {

// One option of each type the style reads, so that every branch runs.
std::vector<std::unique_ptr<QStyleOption>> everyOption(const QPalette& palette)
{
    std::vector<std::unique_ptr<QStyleOption>> all;
    all.push_back(std::make_unique<QStyleOption>());
    all.push_back(std::make_unique<QStyleOptionButton>());
    auto frame = std::make_unique<QStyleOptionFrame>();
    frame->lineWidth = 1;
    frame->frameShape = QFrame::HLine;
    all.push_back(std::move(frame));
    auto tab = std::make_unique<QStyleOptionTab>();
    tab->shape = QTabBar::TriangularNorth;
    tab->text = QStringLiteral("Tab");
    tab->state |= QStyle::State_Selected;
    all.push_back(std::move(tab));
    auto tabFrame = std::make_unique<QStyleOptionTabWidgetFrame>();
    tabFrame->shape = QTabBar::TriangularSouth;
    tabFrame->lineWidth = 1;
    all.push_back(std::move(tabFrame));
    auto progress = std::make_unique<QStyleOptionProgressBar>();
    // A real range and a progress of 30 keep the option away from the busy and the empty case.
    progress->maximum = 100;
    progress->progress = 30;
    progress->text = QStringLiteral("30%");
    all.push_back(std::move(progress));
    auto menu = std::make_unique<QStyleOptionMenuItem>();
    // The tab character separates the item's text from its shortcut.
    menu->text = QStringLiteral("Item\tCtrl+I");
    menu->checkType = QStyleOptionMenuItem::NonExclusive;
    menu->checked = true;
    menu->menuItemType = QStyleOptionMenuItem::SubMenu;
    all.push_back(std::move(menu));
    auto slider = std::make_unique<Ombri::GUI::StyleOptionSliderV2>();
    slider->maximum = 10;
    slider->tickPosition = QSlider::TicksBothSides;
    slider->subControls = QStyle::SC_All;
    slider->grooveBrush = QBrush(Qt::red);
    all.push_back(std::move(slider));
    auto tool = std::make_unique<QStyleOptionToolButton>();
    tool->text = QStringLiteral("Tool");
    tool->features = QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup;
    tool->subControls = QStyle::SC_All;
    all.push_back(std::move(tool));
    auto combo = std::make_unique<QStyleOptionComboBox>();
    combo->currentText = QStringLiteral("Choice");
    combo->subControls = QStyle::SC_All;
    all.push_back(std::move(combo));
    auto spin = std::make_unique<QStyleOptionSpinBox>();
    spin->subControls = QStyle::SC_All;
    // With only one direction enabled, the two buttons of the spin box are in different states.
    spin->stepEnabled = QAbstractSpinBox::StepUpEnabled;
    all.push_back(std::move(spin));
    auto group = std::make_unique<QStyleOptionGroupBox>();
    group->text = QStringLiteral("Group");
    group->subControls = QStyle::SC_All;
    all.push_back(std::move(group));
    all.push_back(std::make_unique<QStyleOptionHeader>());
    all.push_back(std::make_unique<QStyleOptionToolBar>());
    all.push_back(std::make_unique<QStyleOptionToolBox>());
    all.push_back(std::make_unique<QStyleOptionViewItem>());
    all.push_back(std::make_unique<QStyleOptionTitleBar>());
    all.push_back(std::make_unique<QStyleOptionDockWidget>());
    all.push_back(std::make_unique<QStyleOptionFocusRect>());
    auto palette2 = std::make_unique<Ombri::GUI::StyleOptionToolPalette>();
    palette2->dockArea = 1;
    all.push_back(std::move(palette2));
    auto news = std::make_unique<Ombri::GUI::StyleOptionNewsButton>();
    QPixmap pm(8, 8);
    pm.fill(Qt::green);
    news->icon = QIcon(pm);
    all.push_back(std::move(news));
    all.push_back(std::make_unique<QStyleOptionComplex>());
    // Fields common to all options are set last. The state is added with |= so that the tab's
    // State_Selected survives. The rectangle lies inside the clip that the painter test sets.
    for (auto& o : all) {
        o->rect = QRect(2, 3, 60, 22);
        o->palette = palette;
        o->state |= QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Horizontal;
    }
    return all;
}

// A copy of the painter settings that drawing code commonly changes. One is taken before the first
// draw and one after each call, and the two are compared.
struct PainterState {
    QPen pen;
    QBrush brush;
    bool clipping;
    QRegion clip;
    QPainter::RenderHints hints;
    QFont font;

    explicit PainterState(const QPainter& p)
        : pen(p.pen()), brush(p.brush()), clipping(p.hasClipping()), clip(p.clipRegion()),
          hints(p.renderHints()), font(p.font())
    {
    }
    bool operator==(const PainterState& o) const
    {
        return pen == o.pen && brush == o.brush && clipping == o.clipping && clip == o.clip && hints == o.hints
               && font == o.font;
    }
};

} // namespace

// Draws every option with each element in the ranges below, also where the two do not belong
// together, so the style has to check an option's type before it reads the fields. One painter
// serves all calls of a theme.
TEST(StylePaintTest, EveryElementLeavesThePainterAsItWas)
{
    for (const Theme& theme : {Theme{"OmbriStyle", 1.0}, Theme{"DarkStyle", 1.5}}) {
        OmbriStyle* style = install(theme.name, theme.scale);
        const auto options = everyOption(style->standardPalette());
        QToolButton noneButton;
        noneButton.setProperty(ombriShapeProperty, QStringLiteral("None"));
        noneButton.setToolButtonStyle(Qt::ToolButtonTextOnly);
        QToolBar toolBar;
        toolBar.setProperty(ombriShapeProperty, QStringLiteral("ToolBar"));
        QWidget* widgets[] = {nullptr, &noneButton, &toolBar};
        QImage image = canvas(80, 40);
        QPainter p(&image);
        // Unusual settings on purpose: if the style reset the painter to its defaults instead of
        // restoring it, a default pen, brush or clip would differ from these.
        p.setPen(QPen(QColor(10, 20, 30), 3, Qt::DashLine));
        p.setBrush(QBrush(QColor(40, 50, 60), Qt::Dense3Pattern));
        p.setClipRect(QRect(1, 1, 70, 35));
        p.setRenderHints(QPainter::TextAntialiasing);
        // Taken after all settings are made and before the first draw.
        const PainterState before(p);
        for (QWidget* w : widgets) {
            for (const auto& o : options) {
                for (int e = 0; e <= QStyle::PE_IndicatorTabTearRight; ++e) {
                    style->drawPrimitive(QStyle::PrimitiveElement(e), o.get(), &p, w);
                    // ASSERT, because the painter is shared and one lasting change would make the
                    // following checks fail as well.
                    ASSERT_TRUE(PainterState(p) == before) << label(theme) << " primitive " << e << " option "
                                                           << o->type;
                }
                // The one step past the last standard element stands for CE_ToolPaletteFrame, so
                // the loop covers the program's own element too.
                for (int e = 0; e <= QStyle::CE_ShapedFrame + 1; ++e) {
                    const auto element = e > QStyle::CE_ShapedFrame ? Ombri::GUI::CE_ToolPaletteFrame
                                                                    : QStyle::ControlElement(e);
                    style->drawControl(element, o.get(), &p, w);
                    ASSERT_TRUE(PainterState(p) == before) << label(theme) << " control " << e << " option " << o->type;
                }
                // The types of complex options are numbered from SO_Complex upwards, so this test
                // makes the static_cast below valid.
                if (o->type >= QStyleOption::SO_Complex) {
                    const auto* complex = static_cast<const QStyleOptionComplex*>(o.get());
                    // As above, the extra step is mapped to the program's own control,
                    // CC_NewsButton.
                    for (int c = 0; c <= QStyle::CC_MdiControls + 1; ++c) {
                        const auto control = c > QStyle::CC_MdiControls ? Ombri::GUI::CC_NewsButton
                                                                        : QStyle::ComplexControl(c);
                        style->drawComplexControl(control, complex, &p, w);
                        ASSERT_TRUE(PainterState(p) == before)
                            << label(theme) << " complex " << c << " option " << o->type;
                    }
                }
            }
        }
        style->drawItemText(&p, QRect(0, 0, 50, 20), Qt::AlignLeft, style->standardPalette(), true,
                            QStringLiteral("Text"), QPalette::NoRole);
        EXPECT_TRUE(PainterState(p) == before);
    }
}

} // namespace StylePaintTestFile
