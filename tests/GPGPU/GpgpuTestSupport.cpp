#include "tests/GPGPU/GpgpuTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/BoxGPUFilter.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/ProgramCache.h"

namespace GpgpuTest {

namespace {

// Copies the folder tree `from` into `to` (files and folders; no links).
void copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    QDir().mkpath(to);
    for (const QFileInfo& info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isSymLink())
            continue;
        if (info.isDir())
            copyTree(info.filePath(), target);
        else
            QFile::copy(info.filePath(), target);
    }
}

// Set up during static initialisation, before the test main creates the
// application and before OpenCL is loaded: PoCL reads POCL_CACHE_DIR once.
// HOME, the XDG folders and TMPDIR are the process's own. The kernel caches:
// - without OMBRI_TEST_GPU_CACHE, a fresh PoCL cache and program cache, so
//   that every build is a real one;
// - with OMBRI_TEST_GPU_CACHE=<folder> and OMBRI_TEST_GPU_CACHE_FILL=1 (the
//   one entry that builds the programs for the run, which ctest runs first),
//   the folder emptied; <folder>/pocl is the PoCL cache, and the program
//   cache goes to <folder>/programs when the tests have run;
// - with OMBRI_TEST_GPU_CACHE alone, PoCL's cache is that folder's, shared:
//   PoCL keeps one cache for all the processes of a user and writes each
//   entry whole. The program cache is the process's own, a copy of the one
//   filled for the run, made before the first test: tests damage, remove and
//   rewrite its files.
struct RunFolders {
    QTemporaryDir dir;
    QString shared;
    bool fill = false;
    RunFolders()
    {
        // A child process of a test keeps the folders its parent chose for it.
        if (!qEnvironmentVariableIsEmpty("OMBRI_TEST_CHILD"))
            return;
        for (const char* sub : {"home", "cache", "tmp", "pocl", "config", "data"})
            QDir().mkpath(dir.filePath(QLatin1String(sub)));
        qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
        QString pocl = dir.filePath(QStringLiteral("pocl"));
        shared = QFile::decodeName(qgetenv("OMBRI_TEST_GPU_CACHE"));
        if (!shared.isEmpty()) {
            fill = qgetenv("OMBRI_TEST_GPU_CACHE_FILL") == "1";
            if (fill)
                QDir(shared).removeRecursively();
            pocl = shared + QStringLiteral("/pocl");
            QDir().mkpath(pocl);
        }
        qputenv("POCL_CACHE_DIR", QFile::encodeName(pocl));
    }
};

RunFolders& folders();

// The program cache's folder is known once the test main has set the
// application up (the test mode of the standard paths): the copies between it
// and the run's folder happen around the tests.
class RunProgramCache : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!folders().shared.isEmpty() && !folders().fill)
            copyTree(programsOfTheRun(), Ombri::GPGPU::ProgramCache::primaryFolder());
    }
    void TearDown() override
    {
        if (!folders().shared.isEmpty() && folders().fill)
            copyTree(Ombri::GPGPU::ProgramCache::primaryFolder(), programsOfTheRun());
    }

private:
    static QString programsOfTheRun() { return folders().shared + QStringLiteral("/programs"); }
};

RunFolders& folders()
{
    static RunFolders f;
    return f;
}

const bool g_foldersReady = (folders(), true);
::testing::Environment* const g_programCache = ::testing::AddGlobalTestEnvironment(new RunProgramCache);

} // namespace

QString tempRoot()
{
    (void)g_foldersReady;
    return folders().dir.path();
}

Ombri::GPGPU::OpenCLlayout* readyLayer(std::string* why)
{
    using Ombri::GPGPU::OpenCLlayout;
    OpenCLlayout& layer = OpenCLlayout::Inst();
    if (!layer.isReady())
        layer.CreateContext();
    if (!layer.isReady()) {
        *why = "no usable OpenCL device (libOpenCL.so.1 with a GPU, or a CPU device with "
               "OMBRI_OPENCL_ALLOW_CPU=1, e.g. PoCL)";
        return nullptr;
    }
    layer.set_useGPU(true);
    return &layer;
}

bool blurProgramsReady(std::string* why)
{
    using namespace Ombri::GPGPU;
    OpenCLlayout* layer = readyLayer(why);
    if (!layer)
        return false;
    // The programs come from the run's cache after the first build.
    const auto built = [layer] {
        for (const char* key : {":/Resources/Blur.cl2"}) {
            const auto it = layer->programTable.find(key);
            if (it == layer->programTable.end() || !it->second || !layer->kernelTable.count("BlurBoxCol2"))
                return false;
        }
        return true;
    };
    if (built())
        return true;
    BlurGPUFilter::PrepareKernels();
    BoxGPUFilter::PrepareKernels();
    std::thread worker([layer] { layer->BeginCompile(nullptr); });
    worker.join();
    if (!built() || !layer->isReady()) {
        *why = "the blur program did not build on this device";
        return false;
    }
    return true;
}

TableGuard::TableGuard()
{
#define OMBRI_SAVE(name) m_##name = __clew##name;
    OMBRI_CLEW_ENTRIES(OMBRI_SAVE)
#undef OMBRI_SAVE
}

TableGuard::~TableGuard()
{
#define OMBRI_RESTORE(name) __clew##name = m_##name;
    OMBRI_CLEW_ENTRIES(OMBRI_RESTORE)
#undef OMBRI_RESTORE
}

QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return path;
}

} // namespace GpgpuTest
