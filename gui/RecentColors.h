#pragma once

#include <QWidget>

#include <vector>

#include "datastorage/colorbridge/ColorExchange.h"

namespace Ombri {

class ISettings;

namespace GUI {

// A strip of the colours used last, newest first, one square cell each (the
// strip's height). Pushing a colour already held moves it to the front; the
// strip keeps at most kMaxColors. A click on a cell reports its colour.
// Save and Load keep the colours in the group "RecentColors" ("count" and one
// group "Color<i>" per colour); every strip uses the same keys, so strips of
// several panels share their colours through the settings. GUI thread only.
class RecentColors : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxColors = 12;

    explicit RecentColors(QWidget* parent = nullptr);

    void PushColor(const DataStorage::ColorExchange& color);
    // Replaces the group's keys.
    void Save(ISettings& settings) const;
    // Replaces the colours by the stored ones; values that cannot be read,
    // repeats and those past kMaxColors are left out.
    void Load(ISettings& settings);

    const std::vector<DataStorage::ColorExchange>& colors() const { return m_colors; }
    // The cell under `p`, -1 where no colour is shown.
    int cellAt(const QPoint& p) const;

signals:
    void ColorSelected(Ombri::DataStorage::ColorExchange color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cellSize() const;

    std::vector<DataStorage::ColorExchange> m_colors;
};

} // namespace GUI
} // namespace Ombri
