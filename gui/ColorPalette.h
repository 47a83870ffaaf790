#pragma once

#include <QImage>
#include <QWidget>

#include "datastorage/colorbridge/ColorExchange.h"

namespace Ombri {
namespace GUI {

// A field of sRGB colours to pick from: the hue runs from left to right
// (column x of a field w wide: x * 360 / w degrees), from white at the top through the full colours in the
// middle row to black at the bottom. Pressing and dragging reports the colour
// under the pointer (colorSelected) while the choice is made; the release
// ends it (colorFinished, with the colour where the button was let go).
// Points outside the field take the nearest edge. GUI thread only.
class ColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit ColorPalette(QWidget* parent = nullptr);

    // The colour the field shows at `p` in a field of `size` (p clamped to it).
    static QColor colorAt(const QPoint& p, const QSize& size);

signals:
    void colorSelected(Ombri::DataStorage::ColorExchange color);
    void colorFinished(Ombri::DataStorage::ColorExchange color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DataStorage::ColorExchange valueAt(const QPoint& p) const;

    bool m_choosing = false;
    mutable QImage m_field;
};

} // namespace GUI
} // namespace Ombri
