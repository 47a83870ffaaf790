#pragma once
// Compile jobs and the background compiler.
//
// A GPU filter declares its programs and kernels at start-up with a CompileTask
// (one job per sample type); jobs whose cached binary loads are done at once,
// the others queue on the CompileThread, which BeginCompile runs while the
// GUI thread waits in the progress dialog (or polls, off the GUI thread).

#include <QThread>

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "GPGPU/OpenCLloader.h"
#include "utils/HandOverThread.h"
#include "datastorage/core/ProgressData.h"

namespace Ombri {
namespace GPGPU {

class OpenCLlayout;

class CompileTaskType {
public:
    CompileTaskType(OpenCLlayout* layer, std::string source, std::string options, std::string cacheName,
                    int sampleType);

    // Builds the program (from the cache only, with cacheOnly) into the slot and
    // creates each listed kernel once to prove that it builds and fits.
    bool DoTask(bool cacheOnly);

    OpenCLlayout* layer;
    std::string source;
    std::string options;
    std::string cacheName;
    int sampleType;
    cl_program* programSlot = nullptr;
    std::vector<std::string> kernels;
};

// The three jobs of one source, index = sample type (8-bit, 16-bit, float).
class CompileTask {
public:
    CompileTask(const std::string& source, const std::string& name);
    // extra: three strings appended to the options per sample type, or null.
    CompileTask(const std::string& source, const std::string& name, const std::string* extra);
    CompileTask(OpenCLlayout& layer, const std::string& source, const std::string& name, const std::string* extra);

    // mask: 1 = 8-bit, 2 = 16-bit, 4 = float; 0 means float only.
    void AddKernel(const std::string& name, int mask);
    void Enqueue();

    std::vector<CompileTaskType> jobs;

private:
    OpenCLlayout* m_layer;
};

// Runs the queue: the programs build side by side, one job per thread at a
// time on up to builders() threads (this one included), taken in queue order.
// The progress counts the programs built: one step, and one updateProgress(),
// as each build ends, whichever it is. A cancel or a failed build starts no
// further job; the builds in flight end first, and only then does a failure
// release the GPU state. A hand-over thread: whoever waits for it, or sees it
// ended, through this class reads what it wrote (slots, tables, the queue).
class CompileThread : public HandOverThread {
    Q_OBJECT

public:
    explicit CompileThread(OpenCLlayout* layer);
    ~CompileThread() override;

    void enqueue(const CompileTaskType& job);
    int queuedCount() const { return m_queuedCount; }
    const std::vector<CompileTaskType>& queue() const { return m_queue; }
    // The number of builds at once for `jobs` jobs: the layer's buildThreads,
    // at most one per job, at least one.
    int builders(int jobs) const;

    DataStorage::ProgressData progress;

signals:
    void updateProgress();

protected:
    void work() override;

private:
    void build(std::atomic<std::size_t>& next, std::atomic<bool>& failed);

    OpenCLlayout* m_layer;
    std::vector<CompileTaskType> m_queue;
    int m_queuedCount = 0;
};

} // namespace GPGPU
} // namespace Ombri
