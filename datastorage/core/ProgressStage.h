#pragma once
// Scope guard for the stage protocol of a long operation: begins a stage on
// construction and ends it on destruction, so the stage is closed also when the
// operation stops early or an exception leaves it. A null progress object turns
// every call into a no-op (no progress, no cancellation).

#include "datastorage/core/ProgressData.h"

namespace Ombri {
namespace DataStorage {

class ProgressStage {
public:
    explicit ProgressStage(ProgressData* progress) : m_progress(progress)
    {
        if (m_progress)
            m_progress->beginStage();
    }
    ~ProgressStage()
    {
        if (m_progress)
            m_progress->endStage();
    }
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

    void setTotal(int n)
    {
        if (m_progress)
            m_progress->setTotal(n);
    }
    void nextStep(double w)
    {
        if (m_progress)
            m_progress->nextStep(w);
    }
    void step()
    {
        if (m_progress)
            m_progress->step();
    }
    void step(int n)
    {
        if (m_progress)
            m_progress->step(n);
    }
    // Whether someone asked the operation to stop; false without a progress object.
    bool cancelled() const { return m_progress && m_progress->cancel.load(); }

    ProgressData* progress() const { return m_progress; }

private:
    ProgressData* const m_progress;
};

} // namespace DataStorage
} // namespace Ombri
