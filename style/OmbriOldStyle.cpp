/*
 * Measures and paints sliders from skin images and hands other controls to the proxied style. The
 * images set both sides of the work: pixelMetric() reads their width and height,
 * sizeFromContents() builds the widget's thickness from those metrics, and drawComplexControl()
 * paints the same images into the rectangles from subControlRect(). The folder comes from the
 * ResourcePath property, read again at each use, so it must be set before the first measurement or
 * paint.
 */
#include "style/OmbriOldStyle.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

namespace Ombri {
namespace Style {

// The cast selects the constructor that takes a style object over the one that takes a style name.
OmbriOldStyle::OmbriOldStyle()
    : QProxyStyle(static_cast<QStyle*>(nullptr))
{
    setObjectName(QStringLiteral("OmbriOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
}

QString OmbriOldStyle::prefix() const
{
    return property("ResourcePath").toString();
}

// Tries the cache, then the folder from prefix(), then the ResourcePath folder, which differs only
// when a subclass overrides prefix(). A failure is not cached, so the next call tries the files
// again.
bool OmbriOldStyle::getPixmap(const char* name, QPixmap& pixmap) const
{
    const QString key = QLatin1String(name);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    if (!pixmap.load(prefix() + key) && !pixmap.load(property("ResourcePath").toString() + key)) {
        pixmap = QPixmap();
        return false;
    }
    QPixmapCache::insert(key, pixmap);
    return true;
}

void OmbriOldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Groove and handle rectangles are needed together, because the blue part of the groove ends
    // where the handle begins.
    const QRect g = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect h = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    if ((slider->subControls & SC_SliderGroove) && g.left() <= g.right() && g.top() <= g.bottom() && horizontal) {
        const int gh = g.bottom() - g.top() + 1;
        QPixmap pm;
        // A missing image only leaves its own part unpainted. The end caps follow the two
        // stretched brushes so that they cover the brushes' ends.
        if (getPixmap("skin/slider_blue_brush.png", pm))
            painter->drawPixmap(QRect(g.left(), g.top(), h.left() - g.left(), gh), pm);
        if (getPixmap("skin/slider_grey_brush.png", pm))
            painter->drawPixmap(QRect(h.left(), h.top(), g.right() + 1 - g.left() - h.left(), gh), pm);
        if (getPixmap("skin/slider_left_brush.png", pm))
            painter->drawPixmap(g.left(), g.top(), pm);
        if (getPixmap("skin/slider_right_brush.png", pm))
            painter->drawPixmap(g.right() - 1, g.top(), pm);
    }
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        // Works on a copy of the option reduced to the tick marks; passing the caller's option
        // would make the base style paint its own groove and handle too.
        QStyleOptionSlider ticks(*slider);
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(control, &ticks, painter, widget);
    }
    if (h.right() < h.left())
        return;
    // The handle comes last so that it lies over the groove and the ticks.
    if ((slider->subControls & SC_SliderHandle) && h.top() <= h.bottom() && horizontal) {
        QPixmap pm;
        if (getPixmap("skin/slider_brush.png", pm))
            painter->drawPixmap(h.left(), h.top(), pm);
    }
}

QStyle::SubControl OmbriOldStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                        const QPoint& pos, const QWidget* widget) const
{
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect OmbriOldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                                    const QWidget* widget) const
{
    return QProxyStyle::subControlRect(control, option, sc, widget);
}

// Slider sizes are read straight from the image files at each call, without getPixmap() or its
// cache. An image that fails to load measures 0.
int OmbriOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SliderThickness:
        return QPixmap(prefix() + QLatin1String("skin/slider_brush.png")).height();
    case PM_SliderControlThickness:
        return QPixmap(prefix() + QLatin1String("skin/slider_grey_brush.png")).height();
    case PM_SliderLength:
        return QPixmap(prefix() + QLatin1String("skin/slider_brush.png")).width();
    case PM_SliderTickmarkOffset:
        if (!qstyleoption_cast<const QStyleOptionSlider*>(option))
            return 0;
        break;
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const QRect r = slider->rect;
            const int along = slider->orientation == Qt::Horizontal ? r.right() - r.left() : r.bottom() - r.top();
            // QRect's right() is left + width - 1, hence the + 1: a slider from 0 to 99 with a
            // handle 10 wide leaves 99 + 1 - 10 = 90 pixels of travel.
            const int space = along + 1 - QPixmap(prefix() + QLatin1String("skin/slider_brush.png")).width();
            if (space == -1)
                break;
            return space;
        }
        return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize OmbriOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                      const QWidget* widget) const
{
    if (type != CT_Slider)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return contentsSize;
    int thickness = pixelMetric(PM_SliderThickness, option, widget);
    const int off = pixelMetric(PM_SliderTickmarkOffset, option, widget);
    // The tick positions are bit flags, so ticks on both sides pass both tests: thickness 20 with
    // offset 5 gives 30. Only the size across the slider is replaced; the length stays as asked.
    if (slider->tickPosition & QSlider::TicksBelow)
        thickness += off;
    if (slider->tickPosition & QSlider::TicksAbove)
        thickness += off;
    QSize size = contentsSize;
    if (slider->orientation == Qt::Horizontal)
        size.setHeight(thickness);
    else
        size.setWidth(thickness);
    return size;
}

int OmbriOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // A left click in the groove moves the slider straight to that position instead of by a page.
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Style
} // namespace Ombri
