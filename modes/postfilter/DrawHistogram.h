#pragma once
// The histogram picture of the post-processing panel.

#include <QColor>
#include <QImage>

#include <vector>

#include "datastorage/core/Channel.h"
#include "datastorage/imaging/HistogramData.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

// The overlay colours, by lit channels: red x 4 + green x 2 + blue, and
// cyan x 8 + magenta x 4 + yellow x 2 + black (entry 0 unused).
extern const QRgb kRgbMix[8];
extern const QRgb kCmykMix[16];

// Paints `image` (any size, 32-bit) with the background, then the histogram
// of `channel`: one column per resampled bin, full height at MaxShow. Channel
// 17 overlays every colour channel (mix colours when `coloured`, else the
// foreground); channel 0 or a channel without statistic paints the
// background only.
void DrawHistogram(QImage& image, std::vector<DataStorage::HistogramData::Statistic>& statistics,
                   DataStorage::Channel channel, bool coloured, QColor background, QColor foreground);

// The height in pixels of a bin of `value` in a picture `height` high whose
// full scale is `full` (rounded up, the value capped at full).
int histogramColumnHeight(long long value, long long full, int height);

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
