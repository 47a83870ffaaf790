#pragma once
// Progress reporting and cancellation of long operations.
//
// A worker advances the object while a display on the GUI thread reads it; a stop
// control stores true into `cancel` and the worker tests it between units of work.
// Nested operations share one object through stages: an operation that begins a
// stage maps its own progress 0..1 onto the part of the caller's range that the
// caller gave it (see ProgressStage for the scope guard that keeps the protocol).

#include <mutex>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace Ombri {
namespace DataStorage {

// The part that tile drivers see: a step counter, its total and the cancel flag.
class BaseProgressData {
public:
    BaseProgressData() = default;
    BaseProgressData(const BaseProgressData&) = delete;
    BaseProgressData& operator=(const BaseProgressData&) = delete;
    virtual ~BaseProgressData();

    // Adds 1 (or n) to `done` with an atomic addition; safe from several threads.
    virtual void step();
    virtual void step(int n);

    int total = 0;               // steps of the innermost unit of work; under `mutex`
    std::atomic<int> done{0};    // steps done so far; reset only under `mutex`
    // std::recursive_mutex rather than Qt's: the thread sanitizer sees its locking.
    mutable std::recursive_mutex mutex;
    std::atomic<bool> cancel{false};  // read and written without `mutex`
    // Raised by a GPU route that failed (beside `cancel`): the one caller that gave
    // this object owns the CPU rerun, not whoever asks the layer for a retry first.
    std::atomic<bool> gpuFailed{false};
};

class ProgressData : public BaseProgressData {
public:
    // The state of an enclosing stage at the moment an inner stage began.
    struct Stage {
        int total;
        double base;
        double offset;
        double width;
        double scale;
    };

    // Told, under `mutex`, when a sub-step starts and when a stage ends, with the
    // number of stages open at that moment: a benchmark times each part of an
    // operation through it. What the progress shows does not change.
    class StepObserver {
    public:
        virtual ~StepObserver();
        virtual void stepStarted(std::size_t depth, double width) = 0;
        virtual void stageEnded(std::size_t depth) = 0;
    };

    // Plain mode switches stages and sub-steps off: value is simply done / total.
    explicit ProgressData(bool plainMode = false);
    ~ProgressData() override;

    void step() override;
    void step(int n) override;

    // Recomputes `value` from `done` and `total`.
    void updateProgress();

    // Opens a nested stage over the current sub-step.
    void beginStage();

    // Closes the innermost stage; its sub-step counts as complete.
    void endStage()
    {
        if (plainMode)
            return;
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // An unmatched call has no stage to close; leave the state as it is.
        if (stages.empty())
            return;
        if (observer)
            observer->stageEnded(stages.size());
        const Stage s = stages.back();
        stages.pop_back();
        done.store(0);
        total = s.total;
        base = s.base;
        offset = s.offset + s.width;
        width = s.width;
        scale = s.scale;
        if (offset == 1.0 && width == 1.0)
            offset = 0.0;
    }

    // Starts the next sub-step of the current stage, w being its share of the stage.
    // The sub-step is cut at the end of the stage.
    void nextStep(double w)
    {
        if (plainMode)
            return;
        std::lock_guard<std::recursive_mutex> lock(mutex);
        foldDone();
        width = w;
        if (offset + w > 1.0)
            width = 1.0 - offset;
        if (observer)
            observer->stepStarted(stages.size(), width);
    }

    void setTotal(int n)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        total = n;
        done.store(0);
    }

    // Back to the defaults between jobs; plain mode and the observer are kept, the
    // stage storage too.
    void reset()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        total = 0;
        done.store(0);
        cancel.store(false);
        gpuFailed.store(false);
        value = 0.0;
        base = 0.0;
        offset = 0.0;
        width = 1.0;
        scale = 1.0;
        stages.clear();
    }

    // displayMin plus value * displayRange rounded half away from zero.
    int displayValue() const
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return displayMin + roundToInt(value * displayRange);
    }

    // Fields guarded by `mutex`.
    double value = 0.0;   // overall progress
    double base = 0.0;    // overall value at which the current stage starts
    double scale = 1.0;   // part of the overall range the current stage covers
    double offset = 0.0;  // start of the current sub-step within the stage, 0..1
    double width = 1.0;   // size of the current sub-step within the stage, 0..1
    std::vector<Stage> stages;  // enclosing stages, innermost last
    int displayMin = 0;
    int displayRange = 100;
    StepObserver* observer = nullptr;  // not owned; set before the operation starts

    const bool plainMode;

private:
    // Folds the finished part of the current sub-step into `offset` and restarts
    // the count; without a total there is nothing to fold. Caller holds the mutex.
    void foldDone()
    {
        const int d = done.load();
        if (d > 0 && total > 0) {
            offset += width * std::min(1.0, static_cast<double>(d) / total);
            done.store(0);
        }
    }

    // Rounds half away from zero, saturating at the ends of int (plain mode lets the
    // value grow past 1, and a display range can be large).
    static int roundToInt(double x);
};

} // namespace DataStorage
} // namespace Ombri
