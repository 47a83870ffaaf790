#include "datastorage/core/ProgressData.h"

#include <climits>
#include <cmath>

namespace Ombri {
namespace DataStorage {

BaseProgressData::~BaseProgressData() = default;

void BaseProgressData::step() { done.fetch_add(1); }

void BaseProgressData::step(int n) { done.fetch_add(n); }

ProgressData::ProgressData(bool plainMode) : plainMode(plainMode) {}

ProgressData::~ProgressData() = default;

ProgressData::StepObserver::~StepObserver() = default;

void ProgressData::step()
{
    done.fetch_add(1);
    updateProgress();
}

void ProgressData::step(int n)
{
    done.fetch_add(n);
    updateProgress();
}

void ProgressData::updateProgress()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const double f = total > 0 ? static_cast<double>(done.load()) / total : 0.0;
    if (plainMode)
        value = f;
    else
        // Only the position within the stage is clamped: a stage never reports
        // past its own end, however many steps it takes.
        value = base + scale * std::min(1.0, offset + width * f);
}

void ProgressData::beginStage()
{
    if (plainMode)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    foldDone();
    stages.push_back(Stage{total, base, offset, width, scale});
    // The new stage starts where the current sub-step starts. This equals `value`
    // after a step, but stays right when no step has been taken since the
    // offset moved (an inner stage that had no units, total 0): taking the last
    // reported value there would map the whole new stage onto an earlier range.
    base = base + scale * std::min(1.0, offset);
    scale = scale * width;
    done.store(0);
    offset = 0.0;
    width = 1.0;
}

int ProgressData::roundToInt(double x)
{
    const double r = x < 0.0 ? x - 0.5 : x + 0.5;
    if (std::isnan(r))
        return 0;
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

} // namespace DataStorage
} // namespace Ombri
