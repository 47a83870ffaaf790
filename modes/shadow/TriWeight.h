#pragma once
// The colour readout of the Smart Correction panel: a bar cut into three
// segments (two hue classes and grey) in proportion to their weights. GUI
// thread only.

#include <QColor>
#include <QWidget>

#include <array>

namespace Ombri {
namespace Document {
namespace Filters {

class TriWeight : public QWidget {
    Q_OBJECT
public:
    explicit TriWeight(QWidget* parent = nullptr);

    // `index` is 0, 1 or 2; each emits changed() only when the value changes
    // (a NaN weight always counts as a change).
    void setColor(int index, QColor color);
    void setDoze(int index, float weight);
    QColor color(int index) const { return colors[size_t(index)]; }
    float doze(int index) const { return weights[size_t(index)]; }

    // The last column (exclusive, from the inner left edge) of each segment on
    // an inner width of n columns: 0 for all when the weights add up to 0 or less.
    static std::array<int, 3> cuts(const std::array<float, 3>& weights, int n);

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<float, 3> weights{{0.0f, 0.0f, 0.0f}};
    std::array<QColor, 3> colors;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
