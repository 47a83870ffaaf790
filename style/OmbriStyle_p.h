#pragma once

// Helpers shared by the drawing files of OmbriStyle; included only from style/.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include "style/ExtendedPalette.h"
#include "style/Skin.h"
#include "style/StyleConstants.h"

namespace Ombri {
namespace Style {
namespace detail {

// Colour a with its red, green and blue replaced by (p·a + (100 − p)·b) / 100
// (integer arithmetic, truncating); a's alpha is kept.
inline QColor mix(const QColor& a, const QColor& b, int p)
{
    QColor c = a;
    c.setRgb((p * a.red() + (100 - p) * b.red()) / 100, (p * a.green() + (100 - p) * b.green()) / 100,
             (p * a.blue() + (100 - p) * b.blue()) / 100, a.alpha());
    return c;
}

// The widget's "ombriShape" property; empty without a widget or property.
inline QString shapeOf(const QWidget* widget)
{
    return widget ? widget->property(ombriShapeProperty).toString() : QString();
}

inline bool isShape(const QString& shape, const char* value)
{
    return shape == QLatin1String(value);
}

// The colours every drawing call derives from the option's palette.
struct DerivedColours {
    QColor border;
    QColor corner;
    QColor textMix;
    QColor buttonLight;
    QColor buttonShade;
};

inline DerivedColours deriveColours(const QStyleOption* option, const QWidget* widget)
{
    DerivedColours c;
    if (!option)
        return c;
    const QPalette& pal = option->palette;
    c.border = pal.color(QPalette::Window).darker(178);
    const QColor background = widget ? pal.color(widget->backgroundRole()) : pal.color(QPalette::Window);
    c.corner = mix(background, c.border, 50);
    c.textMix = mix(pal.color(QPalette::Window), pal.color(QPalette::Text), 50);
    c.buttonLight = pal.color(QPalette::Button).lighter(104);
    c.buttonShade = pal.color(QPalette::Button).darker(105);
    return c;
}

// Draws a fake-disabled widget as an enabled one: while alive, the option
// has State_Enabled and (from a Disabled group) the Active colour group; the
// destructor puts both back.
class FakeEnable
{
public:
    FakeEnable(const QStyleOption* option, const QWidget* widget);
    ~FakeEnable();
    FakeEnable(const FakeEnable&) = delete;
    FakeEnable& operator=(const FakeEnable&) = delete;
    bool changed() const { return m_option != nullptr; }

private:
    QStyleOption* m_option = nullptr;
    QStyle::State m_state;
    QPalette::ColorGroup m_group = QPalette::Active;
};

// A filled arrow of n one-pixel lines whose tip is `tip`; (dx, dy) is the
// direction it points to. Each line lies one pixel further back and one pixel
// longer at both ends.
inline void drawLineArrow(QPainter* painter, QPoint tip, int n, int dx, int dy)
{
    for (int i = 0; i < n; ++i) {
        const int bx = tip.x() - dx * i;
        const int by = tip.y() - dy * i;
        if (dx != 0)
            painter->drawLine(bx, by - i, bx, by + i);
        else
            painter->drawLine(bx - i, by, bx + i, by);
    }
}

// Saves the painter on entry and restores it on exit.
class PainterSaver
{
public:
    explicit PainterSaver(QPainter* painter) : m_painter(painter) { m_painter->save(); }
    ~PainterSaver() { m_painter->restore(); }
    PainterSaver(const PainterSaver&) = delete;
    PainterSaver& operator=(const PainterSaver&) = delete;

private:
    QPainter* m_painter;
};

} // namespace detail
} // namespace Style
} // namespace Ombri

namespace Ombri {
namespace Style {
namespace detail {
// Set once when "QT_STYLE_NO_PIXMAPCACHE" is in the environment: tool-bar
// handles are then drawn afresh on every call.
extern bool noPixmapCache;

// A tool-bar handle image of the current theme (else the light theme's), its
// colour-table entries 1 to 3 set from the corner and light colours; null
// when neither loads.
QImage handleImage(const char* name, const QColor& corner, const QColor& light);
} // namespace detail
} // namespace Style
} // namespace Ombri
