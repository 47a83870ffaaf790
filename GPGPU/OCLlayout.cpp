/*
 * Brings OpenCL up on one chosen device, takes it down again, and keeps the flags that decide
 * whether work goes to the GPU. Initiate stores InitOK as false before CreateContext touches the
 * driver and rewrites it afterwards, so a crash in between makes the next start skip OpenCL.
 * Failed steps in createContextOrThrow throw, and CreateContext answers by releasing whatever was
 * already made. Being ready is not enough to use the GPU: setOptPath, called after the bring-up,
 * combines it with the stored option.
 */
#include "GPGPU/OCLlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <cstring>
#include <stdexcept>
#include <string>

#include "GPGPU/CompileTask.h"
#include "GPGPU/OclCalls_p.h"
#include "GPGPU/ProgramCache.h"
#include "app/OmbriApplication.h"
#include "utils/AppVars.h"
#include "utils/SettingsRootScope.h"

namespace Ombri {
namespace GPGPU {

namespace {

const QString kInitOK = QStringLiteral("InitOK");

OmbriApplication* application()
{
    return qobject_cast<OmbriApplication*>(QCoreApplication::instance());
}

// Runs f on the application's settings at the root level; false without the
// program's application object.
template <class F>
bool withRootSettings(F f)
{
    OmbriApplication* app = application();
    if (!app)
        return false;
    TSettings<QSettings> settings(&app->settings());
    SettingsRootScope root(settings);
    f(static_cast<ISettings&>(settings));
    return true;
}

bool allowCpuDevices()
{
    return qgetenv("OMBRI_OPENCL_ALLOW_CPU") == "1";
}

// A device string with its terminating NUL, as many bytes as the query reports;
// null when the query fails.
QByteArray deviceString(cl_device_id device, cl_device_info what)
{
    char buffer[1024];
    size_t size = 0;
    if (OCL_CALL(GetDeviceInfo, device, what, sizeof buffer, static_cast<void*>(buffer), &size) != CL_SUCCESS)
        return QByteArray();
    // Caps the reported length at the 1024 bytes that exist, so the copy below never reads past
    // the buffer.
    size = std::min(size, sizeof buffer);
    return QByteArray(buffer, static_cast<int>(size));
}

} // namespace

void throwLayerError(const char* file, int line)
{
    throw std::runtime_error(std::string("../GPGPU/") + file + ", " + std::to_string(line));
}

OpenCLlayout::OpenCLlayout() : m_compileThread(std::make_unique<CompileThread>(this))
{
    QCoreApplication* app = QCoreApplication::instance();
    // If the first call of Inst comes from another thread, that thread owns the new object and so
    // may hand it over.
    if (app && thread() != app->thread())
        moveToThread(app->thread());
}

OpenCLlayout::~OpenCLlayout()
{
    // The compile thread is never running here: BeginCompile waits for it.
    if (m_compileThread)
        m_compileThread->wait();
}

OpenCLlayout& OpenCLlayout::Inst()
{
    static OpenCLlayout instance;
    return instance;
}

void OpenCLlayout::Initiate()
{
    CleanUpLegacyCache();
    if (!GetInitOK())
        return;
    // Stored before the driver is touched: if loading it kills the process, false is what the next
    // start reads.
    SetInitOK(false);
    OpenCLlayout& layer = Inst();
    layer.CreateContext();
    // CreateContext catches layer errors, so an orderly failure such as finding no device also
    // counts as finished.
    SetInitOK(!layer.m_compileCancelled.load());
}

bool OpenCLlayout::GetInitOK()
{
    bool value = true;
    withRootSettings([&](ISettings& s) { value = s.value(kInitOK, true).toBool(); });
    return value;
}

void OpenCLlayout::SetInitOK(bool value)
{
    withRootSettings([&](ISettings& s) {
        s.setValue(kInitOK, value);
        // Asks for the write at once; a value still held in memory would be lost in a crash during
        // the bring-up.
        s.sync();
    });
}

void OpenCLlayout::LoadingFinished()
{
    SetInitOK(!m_compileCancelled.load());
}

void OpenCLlayout::setOptPath(const QString& key)
{
    OmbriApplication* app = application();
    if (!app) {
        qCritical("OCL-sO: !app\n");
        // Without the store there is no option to read: the GPU stays off.
        m_useGPU.store(false);
        return;
    }
    m_optionKey = key;
    // setRetry opens its own settings object from this name, so key and file name must be recorded
    // before a job can fail.
    m_settingsFile = app->settings().fileName();
    bool option = true;
    withRootSettings([&](ISettings& s) { option = s.value(key, true).toBool(); });
    // A stored true has no effect while the layer is not ready, and the stored option is left as
    // it was.
    m_useGPU.store(option && m_ready.load());
}

void OpenCLlayout::setRetry()
{
    m_useGPU.store(false);
    // A count, not a flag: two jobs failing together are owed two retries.
    m_retry.fetch_add(1);
    if (m_optionKey.isEmpty() || m_settingsFile.isEmpty())
        return;
    // Its own object: the shared one belongs to the GUI thread and its groups.
    QSettings own(m_settingsFile, QSettings::NativeFormat);
    // Reaches the file at the latest when own is destroyed on return. With no group open, the key
    // lands at the root, where setOptPath reads it.
    own.setValue(m_optionKey, false);
}

bool OpenCLlayout::getRetry()
{
    int owed = m_retry.load();
    // Never lets the count fall below zero. With one retry owed and two threads here, one swaps 1
    // for 0; the other's exchange fails, reloads owed as 0 and ends the loop.
    while (owed > 0) {
        if (m_retry.compare_exchange_weak(owed, owed - 1))
            return true;
    }
    return false;
}

void OpenCLlayout::cleanup()
{
    releaseGpuState();
}

void OpenCLlayout::releaseGpuState()
{
    // Goes first because its values point into programTable, whose programs are released next.
    kernelTable.clear();
    // Programs hold their context: released here, they no longer pile up
    // contexts and binaries each time the GPU is switched on again.
    for (auto& entry : programTable) {
        if (entry.second) {
            OCL_CALL(ReleaseProgram, entry.second);
            // Nulling each handle after its release makes a second call harmless; failed bring-ups
            // and cleanup both come here.
            entry.second = nullptr;
        }
    }
    if (queue) {
        OCL_CALL(ReleaseCommandQueue, queue);
        queue = nullptr;
    }
    if (context) {
        OCL_CALL(ReleaseContext, context);
        context = nullptr;
    }
    m_ready.store(false);
    m_useGPU.store(false);
}

uint32_t OpenCLlayout::deviceKey() const
{
    return ProgramCache::deviceKey(AppVars::applicationVersion(), deviceString(device, CL_DEVICE_NAME),
                                   deviceString(device, CL_DEVICE_VENDOR), deviceString(device, CL_DRIVER_VERSION));
}

void OpenCLlayout::CreateContext()
{
    try {
        createContextOrThrow();
    } catch (const std::runtime_error&) {
        releaseGpuState();
    }
}

void OpenCLlayout::createContextOrThrow()
{
    // A layer switched off by a failing kernel keeps its context; bringing it up
    // again must not leave that one behind.
    if (context || queue)
        releaseGpuState();
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    const QString home = homes.isEmpty() ? QDir::homePath() : homes.first();
    QFile marker(home + QDir::separator() + QStringLiteral("ombri-no-gpu.txt"));
    // Only the file's presence counts, not its content. This exit is no error: nothing is thrown
    // and the layer stays not ready.
    if (marker.open(QIODevice::ReadOnly)) {
        marker.close();
        m_ready.store(false);
        return;
    }
    if (clewInit(OMBRI_OPENCL_LIBRARY) != 0)
        throwLayerError("OCLlayout", 435);

    cl_platform_id platforms[8] = {};
    cl_uint platformCount = 0;
    if (OCL_CALL(GetPlatformIDs, 8u, platforms, &platformCount) != CL_SUCCESS)
        throwLayerError("OCLlayout", 441);
    if (platformCount == 0)
        throwLayerError("OCLlayout", 444);
    // The query reports how many platforms exist, which can exceed the eight slots filled: 10
    // becomes 8 here.
    platformCount = std::min<cl_uint>(platformCount, 8);

    cl_device_type wanted = CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_ACCELERATOR;
    if (allowCpuDevices())
        wanted |= CL_DEVICE_TYPE_CPU;
    // Starts at zero and is beaten only by a larger count, so a device with unknown units is never
    // chosen and the first platform wins a tie: 16, 32, 32 selects the second.
    cl_uint best = 0;
    bool bestBuildsOneAtATime = false;
    cl_platform_id bestPlatform = nullptr;
    cl_device_id bestDevice = nullptr;
    for (cl_uint p = 0; p < platformCount; ++p) {
        char name[1024];
        if (OCL_CALL(GetPlatformInfo, platforms[p], CL_PLATFORM_NAME, sizeof name, static_cast<void*>(name), nullptr)
            != CL_SUCCESS)
            throwLayerError("OCLlayout", 458);
        cl_device_id candidate = nullptr;
        cl_uint found = 0;
        // OpenCL answers with an error when a platform has no device of the wanted types, so the
        // platform is skipped rather than ending the search.
        if (OCL_CALL(GetDeviceIDs, platforms[p], wanted, 1u, &candidate, &found) != CL_SUCCESS || found == 0
            || !candidate)
            continue;
        cl_uint units = 0;
        if (OCL_CALL(GetDeviceInfo, candidate, CL_DEVICE_MAX_COMPUTE_UNITS, sizeof units, static_cast<void*>(&units),
                     nullptr)
            != CL_SUCCESS)
            units = 0;
        if (units > best) {
            best = units;
            name[sizeof name - 1] = '\0';
            bestBuildsOneAtATime = std::strstr(name, "Portable Computing Language") != nullptr;
            bestPlatform = platforms[p];
            bestDevice = candidate;
        }
    }
    if (!bestDevice)
        throwLayerError("OCLlayout", 480);
    if (best == 0)
        throwLayerError("OCLlayout", 481);
    platform = bestPlatform;
    device = bestDevice;

    char deviceName[1024];
    if (OCL_CALL(GetDeviceInfo, device, CL_DEVICE_NAME, sizeof deviceName, static_cast<void*>(deviceName), nullptr)
        != CL_SUCCESS)
        throwLayerError("OCLlayout", 487);
    cl_uint dimensions = 0;
    if (OCL_CALL(GetDeviceInfo, device, CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS, sizeof dimensions,
                 static_cast<void*>(&dimensions), nullptr)
        != CL_SUCCESS)
        throwLayerError("OCLlayout", 499);
    // A driver reporting absurd dimensions must not size the vector from it.
    dimensions = std::min<cl_uint>(dimensions, 64);
    maxWorkItemSizes.assign(dimensions, 0);
    if (dimensions > 0
        && OCL_CALL(GetDeviceInfo, device, CL_DEVICE_MAX_WORK_ITEM_SIZES, sizeof(size_t) * dimensions,
                    static_cast<void*>(maxWorkItemSizes.data()), nullptr)
               != CL_SUCCESS)
        throwLayerError("OCLlayout", 503);
    size_t groupSize = 0;
    if (OCL_CALL(GetDeviceInfo, device, CL_DEVICE_MAX_WORK_GROUP_SIZE, sizeof groupSize,
                 static_cast<void*>(&groupSize), nullptr)
        != CL_SUCCESS)
        throwLayerError("OCLlayout", 506);
    maxWorkGroupSize = groupSize;
    // Set when a 16 by 16 group, 256 items, does not fit: a group limit of 128 sets it, 256 with
    // item sizes of 256 by 256 leaves it off. The dimension test comes before the indexing, which
    // needs two entries in the vector.
    WG64 = maxWorkGroupSize < 256 || dimensions < 2 || maxWorkItemSizes[0] < 16 || maxWorkItemSizes[1] < 16;

    // The query may fill all but the last byte, which stays zero and ends the text for strstr.
    std::vector<char> extensions(65535, 0);
    if (OCL_CALL(GetDeviceInfo, device, CL_DEVICE_EXTENSIONS, extensions.size() - 1,
                 static_cast<void*>(extensions.data()), nullptr)
        != CL_SUCCESS)
        throwLayerError("OCLlayout", 514);
    if (!std::strstr(extensions.data(), "cl_khr_byte_addressable_store"))
        throwLayerError("OCLlayout", 517);
    cl_ulong local = 0, global = 0;
    if (OCL_CALL(GetDeviceInfo, device, CL_DEVICE_LOCAL_MEM_SIZE, sizeof local, static_cast<void*>(&local), nullptr)
        != CL_SUCCESS)
        throwLayerError("OCLlayout", 529);
    if (OCL_CALL(GetDeviceInfo, device, CL_DEVICE_GLOBAL_MEM_SIZE, sizeof global, static_cast<void*>(&global),
                 nullptr)
        != CL_SUCCESS)
        throwLayerError("OCLlayout", 532);
    localMemSize = local;
    globalMemSize = global;
    computeUnits = best;
    // PoCL (3.1) compiles one program at a time in a process, whatever the
    // thread or context: three programs built on three threads, in one
    // context or in three, took three times as long as one. Builds started
    // side by side would only wait there, and a cancel would wait for them all.
    buildThreads = bestBuildsOneAtATime ? 1 : std::max(1, QThread::idealThreadCount());

    cl_int err = CL_SUCCESS;
    // Held in the member at once, so if the queue cannot be created, CreateContext's handler still
    // finds the context and releases it.
    context = OCL_CREATE(CreateContext, &err, static_cast<const cl_context_properties*>(nullptr), 1u, &device,
                         static_cast<void(CL_CALLBACK*)(const char*, const void*, size_t, void*)>(nullptr),
                         static_cast<void*>(nullptr));
    if (err != CL_SUCCESS || !context)
        throwLayerError("OCLlayout", 539);
    queue = OCL_CREATE(CreateCommandQueue, &err, context, device, cl_command_queue_properties(0));
    if (err != CL_SUCCESS || !queue)
        throwLayerError("OCLlayout", 543);

    m_outerKernels = false;
    if (OmbriApplication* app = application()) {
        const QStringList& args = app->params();
        for (int i = 1; i < args.size(); ++i)
            if (args[i] == QLatin1String("-gpgpu_outer_kernels"))
                m_outerKernels = true;
    }
    // Set last, when context, queue and limits are all in place. It does not switch the GPU on;
    // that is left to setOptPath or set_useGPU.
    m_ready.store(true);
}

} // namespace GPGPU
} // namespace Ombri
