/*
 * Checks that OmbriOldStyle takes its slider metrics and slider painting from images in the Qt
 * resources. Expected sizes and colours are read from the same images at run time, so a picture of
 * another size does not by itself break the metric checks. Each case builds its own style, but
 * loaded pixmaps go through the process-wide QPixmapCache, which outlives it. Painting is checked
 * by drawing into a transparent QImage and reading pixels back.
 */
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

#include <gtest/gtest.h>

#include "style/OmbriOldStyle.h"

namespace OldStyleTestFile {

using namespace Ombri::Style;

TEST(OldStyleTest, MetricsFromTheImages)
{
    OmbriOldStyle style;
    const QPixmap handle(QStringLiteral(":/OldStyle/skin/slider_brush.png"));
    const QPixmap grey(QStringLiteral(":/OldStyle/skin/slider_grey_brush.png"));
    ASSERT_FALSE(handle.isNull());
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 100, 20);
    slider.orientation = Qt::Horizontal;
    QStyleOption plain;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderThickness), handle.height());
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderLength), handle.width());
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderControlThickness), grey.height());
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 100 - handle.width());
    // A plain QStyleOption has no slider fields, so the style must test the option's type before
    // it reads any; the answer expected without them is 0.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &plain), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &plain), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    slider.tickPosition = QSlider::NoTicks;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &slider, QSize(100, 3)), QSize(100, handle.height()));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &plain, QSize(100, 3)), QSize(100, 3));
}

TEST(OldStyleTest, PixmapLoadsOnceUnderItsRelativeName)
{
    OmbriOldStyle style;
    // The cache may still hold the image from an earlier case, and the first find would then
    // succeed before getPixmap has run.
    QPixmapCache::clear();
    QPixmap pm;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("skin/slider_brush.png"), &pm));
    EXPECT_TRUE(style.getPixmap("skin/slider_brush.png", pm));
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("skin/slider_brush.png"), &cached));
    // Equal cache keys mean shared pixel data, so a second load of the same picture would fail
    // here.
    EXPECT_EQ(cached.cacheKey(), pm.cacheKey());
    QPixmap again;
    EXPECT_TRUE(style.getPixmap("skin/slider_brush.png", again));
    EXPECT_EQ(again.cacheKey(), pm.cacheKey());
    // pm still holds the loaded image, so the null check after this shows that a failed load
    // clears the output.
    EXPECT_FALSE(style.getPixmap("skin/missing.png", pm));
    EXPECT_TRUE(pm.isNull());
}

TEST(OldStyleTest, HorizontalSliderFromImagesVerticalWithout)
{
    OmbriOldStyle style;
    const QImage blue(QStringLiteral(":/OldStyle/skin/slider_blue_brush.png"));
    const QImage handle(QStringLiteral(":/OldStyle/skin/slider_brush.png"));
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 200, 30);
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    slider.sliderPosition = 50;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    slider.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    slider.palette = QApplication::palette();
    const QRect g = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
    const QRect h = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle);
    ASSERT_GT(h.left(), g.left() + 4);
    QImage image(200, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    style.drawComplexControl(QStyle::CC_Slider, &slider, &p);
    p.end();
    // Left of the handle, past the left cap: the blue brush.
    EXPECT_EQ(image.pixel(g.left() + 3, g.top()), blue.pixel(0, 0));
    // The handle image at the handle's corner.
    EXPECT_EQ(image.pixel(h.left() + 1, h.top() + 1), handle.pixel(1, 1));

    slider.orientation = Qt::Vertical;
    slider.rect = QRect(0, 0, 30, 200);
    slider.state &= ~QStyle::State_Horizontal;
    // Clears the horizontal slider away, so that a pixel with alpha afterwards can only come from
    // the vertical drawing.
    image.fill(Qt::transparent);
    p.begin(&image);
    style.drawComplexControl(QStyle::CC_Slider, &slider, &p);
    p.end();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

} // namespace OldStyleTestFile
