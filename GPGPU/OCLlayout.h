#pragma once
// The one object through which the program uses OpenCL: it loads the library,
// chooses one device, owns one context and one in-order queue on it, records
// the device limits that launches need, builds programs (from the on-disk
// cache or from source) and keeps the tables through which kernels find them,
// decides whether the GPU path is taken, and remembers across start-ups
// ("InitOK") whether the last attempt to bring OpenCL up finished.
//
// Failures inside the layer throw std::runtime_error("../GPGPU/<file>, <n>");
// the layer's entry points catch them and answer false or switch the GPU off.
//
// Threads: created and initialised on the GUI thread; filters read the GPU
// state and the limits from their job threads while no compilation runs, and
// call setRetry there. The flags read across threads are atomic. setRetry
// never touches the shared settings object (its groups belong to the GUI
// thread): it writes through a settings object of its own.

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GPGPU/OpenCLloader.h"

namespace Ombri {
class ISettings;
namespace GPGPU {

class CompileThread;
class CompileTaskType;
class gpuKernel;

class OpenCLlayout : public QObject {
    Q_OBJECT

public:
    OpenCLlayout();
    // Makes no OpenCL call: at process exit the library may be closed already.
    ~OpenCLlayout() override;

    static OpenCLlayout& Inst();

    // Start-up: removes legacy caches, then brings OpenCL up unless "InitOK"
    // says that the last attempt did not finish.
    static void Initiate();
    static bool GetInitOK();
    static void SetInitOK(bool value);

    void CreateContext();
    void LoadingFinished();

    bool get_useGPU() const { return m_useGPU.load(); }
    void set_useGPU(bool value) { m_useGPU.store(value); }
    void setOptPath(const QString& key);
    // A GPU run failed: the GPU is switched off (and the option stored off), and
    // one more CPU retry is owed. Called on job threads.
    void setRetry();
    // Takes one owed retry; false when none is owed.
    bool getRetry();
    void cleanup();

    bool isReady() const { return m_ready.load(); }
    bool compileCancelled() const { return m_compileCancelled.load(); }
    bool outerKernels() const { return m_outerKernels; }

    // Program cache (ProgramLoading.cpp).
    static void CleanUpLegacyCache();
    std::string GetStandartParams(int type) const;
    bool LoadSourceToProgram(cl_program& program, const char* source, const char* cacheName, const char* options,
                             bool cacheOnly);
    static void InitQrc();

    // Compilation (CompileTask.cpp).
    void EnqueueTask(const CompileTaskType& job);
    void BeginCompile(QWidget* parent);
    CompileThread& compileThread() { return *m_compileThread; }

    // Kernels (GpuKernel.cpp).
    bool CreateKernel(cl_program program, const char* name, gpuKernel& kernel);

    // The device's key for the program cache (version, name, vendor, driver).
    uint32_t deviceKey() const;

    // Around a batch of builds on several threads (CompileThread::run): inside
    // it a build that fails turns the layer not ready but releases nothing,
    // since other builds may still run in the context; endBuildBatch, after
    // the last of them, releases the GPU state when one failed, and lets the
    // driver unload its compiler.
    void beginBuildBatch();
    void endBuildBatch();

    // Releases the GPU state: kernel table cleared, every built program released
    // (the program-table slots stay, null, so pointers to them stay valid), queue
    // and context released, not ready, GPU off.
    void releaseGpuState();

    // The device and its limits, read by kernels, images and filters.
    uint32_t computeUnits = 0;
    bool WG64 = false;
    // How many programs the compile thread builds at once (CompileThread):
    // one per processor, or one where the driver compiles one at a time.
    int buildThreads = 1;
    // Program table: source path + sample type -> program (null until built).
    std::map<std::string, cl_program> programTable;
    // Kernel table: kernel name + sample type -> program-table slot.
    std::map<std::string, cl_program*> kernelTable;
    cl_context context = nullptr;
    cl_platform_id platform = nullptr;
    // Images keep the address of this member: it lives as long as the layer.
    cl_command_queue queue = nullptr;
    cl_device_id device = nullptr;
    uint64_t localMemSize = 0;
    uint64_t globalMemSize = 0;
    size_t maxWorkGroupSize = 0;
    std::vector<size_t> maxWorkItemSizes;

private:
    friend class compileprogressui;
    void createContextOrThrow();

    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_compileCancelled{false};
    std::atomic<bool> m_inBuildBatch{false};
    std::atomic<bool> m_buildBatchFailed{false};
    bool m_outerKernels = false;
    QString m_optionKey;
    // The file of the application's settings store, for setRetry's own object.
    QString m_settingsFile;
    std::atomic<int> m_retry{0};
    std::unique_ptr<CompileThread> m_compileThread;
    std::atomic<bool> m_useGPU{false};
};

// "../GPGPU/<file>, <line>": the layer's failure texts (never shown).
[[noreturn]] void throwLayerError(const char* file, int line);

} // namespace GPGPU
} // namespace Ombri
