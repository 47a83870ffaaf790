/*
 * Compiles OpenCL sources as three jobs each, one per sample type. Constructing a CompileTask
 * reserves program slots in the layer's programTable, AddKernel assigns kernels to the jobs, and
 * Enqueue passes on the jobs that got any. A job the cache can serve is done at once; the rest
 * wait in the thread's queue until BeginCompile runs them, behind a dialog on the GUI thread or by
 * blocking on another. Jobs and kernelTable hold pointers into programTable, so its entries must
 * stay in place while these are in use.
 */
#include "GPGPU/CompileTask.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <thread>

#include "GPGPU/CompileProgressUi.h"
#include "GPGPU/GpuKernel.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"

namespace Ombri {
namespace GPGPU {

namespace {

// With the outer-kernels switch, a source is read from the working folder by
// its last path part.
std::string effectiveSource(const OpenCLlayout& layer, const std::string& source)
{
    if (!layer.outerKernels())
        return source;
    std::string last;
    std::size_t pos = 0;
    // Keeps the last non-empty part: ":/Resources/Blur.cl" splits into ":", "Resources" and
    // "Blur.cl" and gives "Blur.cl". A trailing slash adds just an empty part, which is passed
    // over.
    while (pos <= source.size()) {
        std::size_t end = source.find('/', pos);
        if (end == std::string::npos)
            end = source.size();
        if (end > pos)
            last = source.substr(pos, end - pos);
        pos = end + 1;
    }
    return last;
}

} // namespace

CompileTaskType::CompileTaskType(OpenCLlayout* l, std::string src, std::string opts, std::string cache, int type)
    : layer(l), source(std::move(src)), options(std::move(opts)), cacheName(std::move(cache)), sampleType(type)
{
}

bool CompileTaskType::DoTask(bool cacheOnly)
{
    cl_program local = nullptr;
    // With a slot, the program stays in the table after the job; without one it lives in local and
    // is released before returning.
    cl_program& target = programSlot ? *programSlot : local;
    const bool ok = layer->LoadSourceToProgram(target, source.c_str(), cacheName.c_str(), options.c_str(), cacheOnly);
    if (!ok) {
        if (local)
            OCL_CALL(ReleaseProgram, local);
        return false;
    }
    for (const std::string& name : kernels) {
        gpuKernel probe;
        layer->CreateKernel(target, name.c_str(), probe);
        // The kernel object is dropped again at once; what remains is the program in its slot.
        probe.Release();
    }
    if (local)
        OCL_CALL(ReleaseProgram, local);
    return true;
}

CompileTask::CompileTask(const std::string& source, const std::string& name)
    : CompileTask(OpenCLlayout::Inst(), source, name, nullptr)
{
}

CompileTask::CompileTask(const std::string& source, const std::string& name, const std::string* extra)
    : CompileTask(OpenCLlayout::Inst(), source, name, extra)
{
}

CompileTask::CompileTask(OpenCLlayout& layer, const std::string& sourcePath, const std::string& name,
                         const std::string* extra)
    : m_layer(&layer)
{
    const std::string source = effectiveSource(layer, sourcePath);
    static const int bits[3] = {8, 16, 32};
    for (int i = 0; i < 3; ++i) {
        std::string options = layer.GetStandartParams(i);
        // A non-null extra must point to three strings, one for each sample type.
        if (extra)
            options += extra[i];
        jobs.emplace_back(&layer, source, options, name + std::to_string(bits[i]), i);
        // Source and type alone make the key, such as ":/Resources/Blur.cl2" for type 2, so tasks
        // on the same source share one slot.
        const std::string key = source + std::to_string(i);
        auto it = layer.programTable.find(key);
        if (it == layer.programTable.end())
            it = layer.programTable.emplace(key, nullptr).first;
        jobs.back().programSlot = &it->second;
    }
}

// Bit i of the mask selects sample type i: 4 means type 2 alone, 7 all three, and 0 is taken as 4.
// A kernel name already registered for a type is skipped, whichever source it came from.
void CompileTask::AddKernel(const std::string& name, int mask)
{
    if (mask == 0)
        mask = 4;
    for (int i = 0; i < 3; ++i) {
        if (!(mask & (1 << i)))
            continue;
        CompileTaskType& job = jobs[static_cast<std::size_t>(i)];
        const auto program = m_layer->programTable.find(job.source + std::to_string(i));
        const std::string kernelKey = name + std::to_string(i);
        if (program == m_layer->programTable.end() || m_layer->kernelTable.count(kernelKey))
            continue;
        // Stores the slot's address, not the program, which may still be null until the job has
        // run.
        m_layer->kernelTable.emplace(kernelKey, &program->second);
        job.kernels.push_back(name);
    }
}

void CompileTask::Enqueue()
{
    for (const CompileTaskType& job : jobs)
        if (!job.kernels.empty())
            m_layer->EnqueueTask(job);
}

CompileThread::CompileThread(OpenCLlayout* layer) : progress(false), m_layer(layer) {}

CompileThread::~CompileThread()
{
    // The running thread uses the queue and progress members, which are destroyed right after this
    // body.
    wait();
}

void CompileThread::enqueue(const CompileTaskType& job)
{
    CompileTaskType copy(job);
    // Tries the cache on the caller's thread; only a job that fails there is queued for a real
    // build.
    if (copy.DoTask(true))
        return;
    m_queue.push_back(copy);
    ++m_queuedCount;
}

int CompileThread::builders(int jobs) const
{
    // At least one and at most one per job: 5 jobs with buildThreads 8 give 5, and buildThreads 0
    // gives 1.
    return std::max(1, std::min(jobs, m_layer->buildThreads));
}

void CompileThread::build(std::atomic<std::size_t>& next, std::atomic<bool>& failed)
{
    while (!failed.load() && !progress.cancel.load()) {
        // The atomic counter gives each job to one builder. Cancel and failure are looked at
        // between jobs, so a build under way is completed first.
        const std::size_t i = next.fetch_add(1);
        if (i >= m_queue.size())
            return;
        if (!m_queue[i].DoTask(false)) {
            failed.store(true);
            return;
        }
        if (progress.cancel.load())
            return;
        progress.step();
        progress.updateProgress();
        emit updateProgress();
    }
}

void CompileThread::work()
{
    if (!progress.plainMode)
        progress.reset();
    {
        std::lock_guard<std::recursive_mutex> lock(progress.mutex);
        progress.total = m_queuedCount;
        progress.done.store(0);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // A driver builds programs of one context on several threads (OpenCL 1.1
    // makes every call but clSetKernelArg thread-safe). The jobs' program
    // slots are their own; the tables are not changed while the batch runs.
    m_layer->beginBuildBatch();
    {
        std::vector<std::thread> helpers;
        const int count = builders(static_cast<int>(m_queue.size()));
        // Starts at 1 because this thread builds too: a count of 4 means three helpers.
        for (int k = 1; k < count; ++k)
            helpers.emplace_back([this, &next, &failed] { build(next, failed); });
        build(next, failed);
        // The helpers hold references to next and failed and read m_queue, so they must end before
        // the batch is closed and the queue cleared.
        for (std::thread& t : helpers)
            t.join();
    }
    m_layer->endBuildBatch();
    // Jobs left over after a cancel or failure are dropped as well; they must be enqueued again to
    // be built.
    m_queue.clear();
    m_queuedCount = 0;
}

void OpenCLlayout::EnqueueTask(const CompileTaskType& job)
{
    // Jobs offered during a run are dropped, since the builders read m_queue without a lock.
    if (m_compileThread->isRunning())
        return;
    m_compileThread->enqueue(job);
}

void OpenCLlayout::BeginCompile(QWidget* parent)
{
    if (m_compileThread->queuedCount() == 0 || !isReady())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    // Widgets may be used on the GUI thread only, so other callers block here without a dialog.
    if (!app || QThread::currentThread() != app->thread()) {
        m_compileThread->start(QThread::InheritPriority);
        while (m_compileThread->isRunning())
            QThread::msleep(20);
        m_compileThread->wait();
        return;
    }
    m_compileCancelled.store(false);
    int result = QDialog::Rejected;
    {
        compileprogressui dialog(parent);
        dialog.setProgressData(&m_compileThread->progress);
        // Queued, so the thread starts from the event loop, after the dialog's show event has
        // returned.
        connect(&dialog, &compileprogressui::processStarted, m_compileThread.get(),
                [this] { m_compileThread->start(QThread::InheritPriority); }, Qt::QueuedConnection);
        // The builder threads emit this signal; queueing moves the bar's update to the GUI thread.
        connect(m_compileThread.get(), &CompileThread::updateProgress, &dialog, &compileprogressui::updateProgress,
                Qt::QueuedConnection);
        connect(m_compileThread.get(), &QThread::finished, &dialog, &compileprogressui::processFinished,
                Qt::QueuedConnection);
        dialog.setAttribute(Qt::WA_ShowModal, true);
        dialog.show();
        QCoreApplication::processEvents();
        result = dialog.exec();
        // The dialog ends only after the thread; a dialog closed some other way
        // still waits here, so the GPU state is never released under a build.
        m_compileThread->wait();
    }
    // The thread has ended by now, so no build can still be using the state released here.
    if (result == QDialog::Rejected) {
        m_compileCancelled.store(true);
        releaseGpuState();
    }
}

} // namespace GPGPU
} // namespace Ombri
