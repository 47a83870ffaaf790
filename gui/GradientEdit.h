#pragma once

#include <QWidget>

#include "document/GradientData.h"

namespace Ombri {
namespace GUI {

// The gradient editor: a preview bar of the gradient over a row of stop
// markers. Pressing on the bar adds a stop there (coloured from its
// neighbours); pressing on a marker takes that stop, and dragging moves it
// along (stops stay sorted); a double click on an inner stop's marker removes
// it. Every change of the stops is reported by dataChanged(); SetData is not.
// GUI thread only.
class GradientEdit : public QWidget {
    Q_OBJECT
public:
    // Height of the marker row under the bar, and the margin left and right
    // (half a marker), in pixels.
    static constexpr int kMarkerHeight = 8;
    static constexpr int kMargin = 4;

    explicit GradientEdit(QWidget* parent = nullptr);

    // Replaces stops and smoothness; a drag in progress ends.
    void SetData(const DataStorage::GradientData& data);
    const DataStorage::GradientData& data() const { return m_data; }

    // The location (0 to 1) of column x, and the column of a location.
    float locationAt(int x) const;
    int columnOf(float location) const;
    // The stop whose marker holds `p`, -1 for none (the nearest when two overlap).
    int markerAt(const QPoint& p) const;

signals:
    void dataChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int barHeight() const { return std::max(1, height() - kMarkerHeight); }
    int trackLength() const { return std::max(1, width() - 2 * kMargin - 1); }

    DataStorage::GradientData m_data;
    int m_dragged = -1;
};

} // namespace GUI
} // namespace Ombri
