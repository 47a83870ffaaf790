/*
 * Draws histogram columns into an image, upwards from its bottom row. Channel 17 overlays the
 * statistics with ids up to 16 on one common scale; another non-zero channel is drawn alone on its
 * own scale. Both paths resample the bins to the image width and take column heights from
 * histogramColumnHeight.
 */
#include "modes/postfilter/DrawHistogram.h"

#include <algorithm>

namespace Ombri {
namespace GUI {
namespace PostFilter {

using DataStorage::Channel;
using Statistic = DataStorage::HistogramData::Statistic;

// The index is the sum of the channel bits set in the switch below, so 6 means red (4) and green
// (2) overlap. Entry 0 is not drawn, and the bit values must match the table order.
const QRgb kRgbMix[8] = {0xFF000000u, 0xFF2125F6u, 0xFF18FF13u, 0xFF1AFAF5u,
                         0xFFE22D11u, 0xFFEC18DFu, 0xFFE3F012u, 0xFF5E715Eu};
const QRgb kCmykMix[16] = {0xFF000000u, 0xFF000000u, 0xFFFFF200u, 0xFF7F7C3Fu, 0xFFEC008Cu, 0xFF763B5Du,
                           0xFFF52B00u, 0xFFA34936u, 0xFF00AEEFu, 0xFF3B6777u, 0xFF00F71Bu, 0xFF36A443u,
                           0xFF5000EDu, 0xFF58349Eu, 0xFFF30056u, 0xFF7A685Eu};

int histogramColumnHeight(long long value, long long full, int height)
{
    if (full <= 0 || height <= 0)
        return 0;
    // In 64 bits: min(bin, full) x H overflows int once full passes about
    // 21 million (a uniform 24-megapixel image).
    const long long v = std::max(0LL, std::min(value, full));
    // Rounds up, so a non-zero bin shows at least one pixel: 1 of 1000 at height 100 gives 1,
    // while 0 stays 0 and a bin at or above full gives the whole height.
    return int((v * height + full - 1) / full);
}

void DrawHistogram(QImage& image, std::vector<Statistic>& statistics, Channel channel, bool coloured,
                   QColor background, QColor foreground)
{
    // Filled before the early returns, so a call with nothing to draw still clears the old
    // picture.
    image.fill(background);
    if (statistics.empty() || image.isNull())
        return;
    const int W = image.width(), H = image.height();
    const QRgb fg = foreground.rgba();
    if (int(channel) == 17) {
        std::vector<Statistic> res;
        long long full = 0;
        for (const Statistic& s : statistics) {
            if (int(s.id) > 16)
                continue;
            Statistic r;
            s.GetResampled(r, W);
            r.id = s.id;
            // The largest peak scales every channel: with peaks of 500 and 2000 and a height of
            // 100, the smaller one reaches 25 pixels.
            full = std::max<long long>(full, r.MaxShow());
            res.push_back(std::move(r));
        }
        if (full <= 0 || W <= 0)
            return;
        std::vector<int> heights(res.size());
        for (int x = 0; x < W; ++x) {
            for (size_t i = 0; i < res.size(); ++i)
                heights[i] = x < int(res[i].bins.size()) ? histogramColumnHeight(res[i].bins[size_t(x)], full, H) : 0;
            // With red 30 and green 10 pixels high, rows 0 to 9 get index 6, rows 10 to 29 index
            // 4, and the rest keep the background.
            for (int l = 0; l < H; ++l) {
                int rgb = 0, cmyk = 0;
                for (size_t i = 0; i < res.size(); ++i) {
                    if (l >= heights[i])
                        continue;
                    switch (res[i].id) {
                    case Channel::Red: rgb |= 4; break;
                    case Channel::Green: rgb |= 2; break;
                    case Channel::Blue: rgb |= 1; break;
                    case Channel::Cyan: cmyk |= 8; break;
                    case Channel::Magenta: cmyk |= 4; break;
                    case Channel::Yellow: cmyk |= 2; break;
                    case Channel::Black: cmyk |= 1; break;
                    default: break;
                    }
                }
                if (rgb)
                    image.setPixel(x, H - 1 - l, coloured ? kRgbMix[rgb] : fg);
                // Written second, so it replaces the RGB colour where both masks are set.
                if (cmyk)
                    image.setPixel(x, H - 1 - l, coloured ? kCmykMix[cmyk] : fg);
            }
        }
        return;
    }
    const Statistic* found = nullptr;
    for (const Statistic& s : statistics)
        if (s.id == channel) {
            found = &s;
            break;
        }
    if (!found || int(channel) == 0)
        return;
    Statistic r;
    found->GetResampled(r, W);
    // Only this channel's own maximum counts here, so heights cannot be compared between
    // separately drawn channels.
    const long long full = r.MaxShow();
    if (full <= 0 || W <= 0)
        return;
    for (int x = 0; x < W && x < int(r.bins.size()); ++x) {
        const int n = histogramColumnHeight(r.bins[size_t(x)], full, H);
        for (int l = 0; l < n; ++l)
            image.setPixel(x, H - 1 - l, fg);
    }
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
