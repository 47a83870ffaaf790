#pragma once
// Compile jobs and the background compiler.
//
// A GPU filter declares its programs and kernels at start-up with a CompileTask
// (one job per sample type); jobs whose cached binary loads are done at once,
// the others queue on the CompileThread, which BeginCompile runs while the
// GUI thread waits in the progress dialog (or polls, off the GUI thread).

#include <QThread>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "GPGPU/OpenCLloader.h"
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

class CompileThread : public QThread {
    Q_OBJECT

public:
    explicit CompileThread(OpenCLlayout* layer);
    ~CompileThread() override;

    void enqueue(const CompileTaskType& job);
    int queuedCount() const { return m_queuedCount; }
    const std::vector<CompileTaskType>& queue() const { return m_queue; }

    DataStorage::ProgressData progress;

signals:
    void updateProgress();

protected:
    void run() override;

private:
    std::vector<CompileTaskType> m_queue;
    int m_queuedCount = 0;
};

} // namespace GPGPU
} // namespace Ombri
