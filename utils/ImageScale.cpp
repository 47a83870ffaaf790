#include "utils/ImageScale.h"

#include <cmath>

namespace Ombri {

namespace {

constexpr double kSteps[] = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1,  1.25, 1.5,
                             1.75, 2,    3,   4,    5,   6,    8,    10,  12,   16, 32,   64};
constexpr int kStepCount = int(sizeof(kSteps) / sizeof(kSteps[0]));
// Index of the step 1.0, the middle of the slider.
constexpr int kOne = 9;
// Slider widths of one step below and above 1.0.
constexpr double kLowerWidth = 1.0 / 18;
constexpr double kUpperWidth = 1.0 / 28;
// A zoom this close to a step counts as that step when stepping.
constexpr double kStepTolerance = 0.001;

static_assert(kStepCount == 24, "the zoom ladder has 24 steps");
static_assert(kOne * 2 == 18 && (kStepCount - 1 - kOne) * 2 == 28, "slider widths follow the ladder");

} // namespace

ImageScale ImageScale::MaxZoomOut()
{
    return ImageScale(kSteps[0]);
}

ImageScale ImageScale::MaxZoomIn()
{
    return ImageScale(kSteps[kStepCount - 1]);
}

ImageScale ImageScale::ZoomIn() const
{
    const double limit = m_zoom + kStepTolerance;
    for (int i = 0; i < kStepCount; ++i) {
        if (kSteps[i] > limit)
            return ImageScale(kSteps[i]);
    }
    return MaxZoomIn();
}

ImageScale ImageScale::ZoomOut() const
{
    const double limit = m_zoom - kStepTolerance;
    for (int i = kStepCount - 1; i >= 0; --i) {
        if (kSteps[i] < limit)
            return ImageScale(kSteps[i]);
    }
    return MaxZoomOut();
}

double ImageScale::AsPos() const
{
    const double z = m_zoom;
    if (std::isnan(z) || z <= kSteps[0])
        return 0.0;
    if (z >= kSteps[kStepCount - 1])
        return 1.0;
    if (z == 1.0)
        return 0.5;
    if (z < 1.0) {
        int k = 0; // largest index with kSteps[k] <= z
        while (k + 1 < kOne && kSteps[k + 1] <= z)
            ++k;
        return (k + (z - kSteps[k]) / (kSteps[k + 1] - kSteps[k])) / 18.0;
    }
    int m = kOne + 1; // smallest index with kSteps[m] >= z
    while (kSteps[m] < z)
        ++m;
    return 0.5 + ((m - (kOne + 1)) + (z - kSteps[m - 1]) / (kSteps[m] - kSteps[m - 1])) / 28.0;
}

void ImageScale::SetByPos(double pos)
{
    double zoom;
    if (pos <= 0.0) {
        zoom = kSteps[0];
    } else if (pos >= 1.0) {
        zoom = kSteps[kStepCount - 1];
    } else if (pos == 0.5) {
        zoom = 1.0;
    } else if (pos > 0.5) {
        // Walk up by running sums so that exact step positions land on a step.
        double p = 0.5;
        int n = 0;
        while (p < pos && n <= kStepCount - 1 - kOne) {
            p += kUpperWidth;
            ++n;
        }
        if (n > kStepCount - 1 - kOne) {
            zoom = kSteps[kStepCount - 1]; // rounding just below 1
        } else {
            const double lo = kSteps[kOne - 1 + n];
            const double hi = kSteps[kOne + n];
            zoom = lo + (pos - (p - kUpperWidth)) * 28.0 * (hi - lo);
        }
    } else if (pos > 0.0) {
        // At most nine steps down: should rounding leave p above a tiny pos after
        // the last one, the zoom stays on the lowest interval instead of reading
        // before the ladder.
        double p = 0.5;
        int n = 0;
        while (p > pos && n < kOne) {
            p -= kLowerWidth;
            ++n;
        }
        const double lo = kSteps[kOne - n];
        const double hi = kSteps[kOne + 1 - n];
        zoom = lo + (pos - p) * 18.0 * (hi - lo);
    } else {
        return; // NaN
    }
    if (zoom > 0.0)
        m_zoom = zoom;
}

} // namespace Ombri
