#pragma once
// The histogram stretch of the Clarifex core: the bin of a filtered luminance,
// the clip search over the 3000 bins, and the stretch between the clip points.
// Shared by the core and its tests.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace Filters {
namespace ClarifexStretch {

constexpr int kBins = 3000;

// The bin of x in the histogram over min..min + range: trunc(3000 (x - min) /
// range) clamped to 0..2999, NaN in bin 0 (x may lie outside the extremes or be
// NaN when the filter met huge samples).
inline int histogramBin(float x, float min, float range)
{
    const float b = 3000.0f * (x - min) / range;
    if (!(b > 0.0f))
        return 0;
    return b >= 2999.0f ? kBins - 1 : static_cast<int>(b);
}

// The clip points as bin boundaries: `low` the first boundary above the darkest
// 0.1 pr2 of the pixels, `high` the last below the brightest 0.1 pr1.
struct ClipBins {
    int low = 0;
    int high = kBins;
};

// The clip search over `hist` (kBins counts) of `pixels` pixels. Counts, sums
// and targets are 64-bit: W x H may reach 2^31.
inline ClipBins clipBins(const int64_t* hist, int64_t pixels, float pr1, float pr2)
{
    ClipBins c;
    const double lowTarget = 0.1 * static_cast<double>(pr2) * static_cast<double>(pixels);
    if (lowTarget > 0.0) {
        // Bins 0..2997 are searched; the boundary stops at 2999 otherwise.
        c.low = kBins - 1;
        int64_t sum = 0;
        for (int b = 0; b <= kBins - 3; ++b) {
            sum += hist[b];
            if (static_cast<double>(sum) >= lowTarget) {
                c.low = b + 1;
                break;
            }
        }
    }
    const double highTarget = 0.1 * static_cast<double>(pr1) * static_cast<double>(pixels);
    if (highTarget > 0.0) {
        // Downward from bin 2999; bin 0 itself is never added.
        c.high = 0;
        int64_t sum = 0;
        for (int b = kBins - 1; b >= 1; --b) {
            sum += hist[b];
            if (static_cast<double>(sum) >= highTarget) {
                c.high = b;
                break;
            }
        }
    }
    return c;
}

// x mapped to min(1, max(floor, floor + (x - lo) slope)); NaN gives floor.
struct Stretch {
    float lo = 0.0f;
    float slope = 1.0f;
    float floor = 0.0f;

    // The stretch from the clip points lo = min + low range / 3000 and
    // hi = min + high range / 3000 onto floor..1. Nearly every pixel in one or
    // two bins puts the clip points on top of each other or crosswise (an
    // infinite or negative slope would invert the image): then it runs between
    // the extremes instead.
    static Stretch between(float min, float max, const ClipBins& clips, float floor)
    {
        const float range = max - min;
        float lo = min + static_cast<float>(clips.low) * range / 3000.0f;
        float hi = min + static_cast<float>(clips.high) * range / 3000.0f;
        if (!(hi > lo)) {
            lo = min;
            hi = max;
        }
        Stretch s;
        s.lo = lo;
        s.floor = floor;
        s.slope = (1.0f - floor) / (hi - lo);
        return s;
    }

    inline float operator()(float x) const
    {
        float v = floor + (x - lo) * slope;
        v = v > floor ? v : floor;
        return v < 1.0f ? v : 1.0f;
    }
};

} // namespace ClarifexStretch
} // namespace Filters
} // namespace Document
} // namespace Ombri
