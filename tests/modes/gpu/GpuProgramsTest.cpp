// The one test that starts from empty kernel caches: it builds every program
// of the modes as the start-up does (the compile dialog on the GUI thread),
// cancels the batch once the first program is built, then builds the rest.
// Run by its own ctest entry before the other OpenCL entries, it leaves the
// caches that they start from (tests/GPGPU/GpgpuTestSupport.cpp).
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GPGPU/CompileProgressUi.h"
#include "GPGPU/CompileTask.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "GPGPU/ProgramCache.h"
#include "datastorage/planes/DataPyramid.h"
#include "modes/ModeKernels.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/shadow/ShadowCore.h"
#include "tests/GPGPU/GpgpuTestSupport.h"
#include "tests/modes/gpu/ClarifexGpuTestSupport.h"

namespace GpuProgramsTestFile {

namespace {

using namespace Ombri::GPGPU;

// Counts the builds that ended, whatever their outcome.
std::atomic<int> g_builds{0};
PFN_clBuildProgram g_realBuild = nullptr;
cl_int CL_API_CALL countedBuild(cl_program p, cl_uint n, const cl_device_id* d, const char* o,
                                void(CL_CALLBACK* f)(cl_program, void*), void* u)
{
    const cl_int result = g_realBuild(p, n, d, o, f, u);
    ++g_builds;
    return result;
}

template <class T>
T* visible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            if (t->isVisible())
                return t;
    return nullptr;
}

// The files of a folder tree, relative to it.
std::set<QString> filesUnder(const QString& folder)
{
    std::set<QString> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.insert(QDir(folder).relativeFilePath(it.next()));
    return out;
}

// The cache files of the queued jobs, "<name>.cached".
std::vector<QString> cacheFiles(const std::vector<CompileTaskType>& jobs)
{
    std::vector<QString> out;
    for (const CompileTaskType& job : jobs)
        out.push_back(ProgramCache::primaryFile(QString::fromStdString(job.cacheName)));
    return out;
}

// A value the bar showed and the number of builds that had ended by then.
struct Shown {
    int value;
    int builds;
};

// Runs BeginCompile with its dialog; every bar value the dialog shows is kept,
// and `onValue` may act on it (it runs on the GUI thread).
std::vector<Shown> compileWatched(OpenCLlayout& layer, std::function<void(int)> onValue)
{
    std::vector<Shown> values;
    QTimer watch;
    QMetaObject::Connection bar;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        compileprogressui* d = visible<compileprogressui>();
        if (!d || bar)
            return;
        bar = QObject::connect(d->ui().progressBar, &QProgressBar::valueChanged, [&](int v) {
            values.push_back({v, g_builds.load()});
            if (onValue)
                onValue(v);
        });
    });
    watch.start(5);
    layer.BeginCompile(nullptr);
    QObject::disconnect(bar);
    return values;
}

// The programs just built run: Prepress, Clarifex and Smart Correction on the
// device in every sample type, no step failing. Their first launches are
// where PoCL specialises each kernel for its work-group size, into the run's
// cache: the other OpenCL processes find the kernels ready.
void theModesRunOnTheProgramsBuilt(OpenCLlayout* layer)
{
    Ombri::Modes::PrepareModeKernels();
    layer->BeginCompile(nullptr);
    ASSERT_TRUE(layer->isReady());
    using namespace Ombri::Document::Filters;
    using Ombri::DataStorage::ColorSpace;
    using Ombri::DataStorage::DataPyramid;
    using Ombri::DataStorage::PixelPlane;
    using Ombri::DataStorage::ProgressData;
    const int w = 120, h = 90;
    const Ombri::RectT<int> rect(0, 0, w, h);
    for (int type : {-1, -2, -3}) {
        SCOPED_TRACE(type);
        const PixelPlane src = ClarifexGpuTest::photoPlane(ColorSpace::RGB, type, w, h, 7);
        const DataPyramid pyramid(src);
        QString message;
        {
            layer->set_useGPU(true);
            PixelPlane out;
            s_FastClxCache cache;
            ProgressData progress;
            EXPECT_TRUE(FastClxCore(rect, pyramid, s_FastClxOpt(), out, cache, &progress, message, false));
            EXPECT_FALSE(progress.gpuFailed.load());
        }
        {
            layer->set_useGPU(true);
            PixelPlane out(src);
            ProgressData progress;
            EXPECT_TRUE(EnhanceFastLaplaceCore(pyramid, s_clarifexFastLaplaceOpt(), out, &progress, message, false,
                                               false));
            EXPECT_FALSE(progress.gpuFailed.load());
        }
        {
            layer->set_useGPU(true);
            s_shadowOpt o;
            for (size_t i = 0; i < o.amounts.size(); ++i)
                o.amounts[i] = {20 + 13 * static_cast<int>(i), 90 - 11 * static_cast<int>(i)};
            o.radius = 10;
            PixelPlane out;
            s_shadowCache cache;
            ProgressData progress;
            EXPECT_TRUE(ShadowCore(rect, pyramid, o, out, cache, &progress, message, false));
            EXPECT_FALSE(progress.gpuFailed.load());
        }
        EXPECT_TRUE(layer->get_useGPU());
    }
}

TEST(GpuProgramsOfTheRun, BuildFromEmptyCachesWithProgressAndCancel)
{
    if (qgetenv("OMBRI_TEST_GPU_CACHE_FILL") != "1")
        GTEST_SKIP() << "fills the caches of a test run: run by its own ctest entry";
    GPGPU_REQUIRE_LAYER(layer);
    const QString pocl = QFile::decodeName(qgetenv("POCL_CACHE_DIR"));
    const QString programs = ProgramCache::primaryFolder();
    // (PoCL leaves a probe file of its own at the top when it starts.)
    ASSERT_TRUE(QDir(pocl).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << "the PoCL cache holds programs";
    ASSERT_TRUE(filesUnder(programs).empty()) << "the program cache is not empty";

    GpgpuTest::TableGuard guard;
    g_realBuild = __clewBuildProgram;
    __clewBuildProgram = &countedBuild;

    // Empty caches: every job of the start-up is queued.
    Ombri::Modes::PrepareModeKernels();
    const std::vector<CompileTaskType> all = layer->compileThread().queue();
    const int jobs = layer->compileThread().queuedCount();
    ASSERT_GE(jobs, 10) << "the blur program (float only) and the box, Clarifex and post-processing programs, "
                           "three sample types each";

    // Cancel once the bar shows the first program built.
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QMessageBox* q = visible<QMessageBox>())
            q->button(QMessageBox::Yes)->click();
    });
    answer.start(10);
    QElapsedTimer clock;
    clock.start();
    const std::vector<Shown> cancelled = compileWatched(*layer, [&](int v) {
        if (v > 0 && !asked) {
            asked = true;
            if (compileprogressui* d = visible<compileprogressui>())
                QMetaObject::invokeMethod(d->ui().btnCancel, "click", Qt::QueuedConnection);
        }
    });
    answer.stop();
    const int built = g_builds.load();
    std::printf("%d jobs, %d builds at once: cancelled after %d programs built in %.1f s\n", jobs,
                layer->compileThread().builders(jobs), built, clock.elapsed() / 1000.0);
    ASSERT_TRUE(asked) << "the bar never moved";
    EXPECT_TRUE(layer->compileCancelled());
    EXPECT_FALSE(layer->isReady());
    // The builds under way ended, and no job started once the cancel was in:
    // with more jobs than builders (and one to spare for the moments until the
    // answer), some were never built.
    EXPECT_GE(built, 1);
    EXPECT_LE(built, jobs);
    if (jobs > layer->compileThread().builders(jobs) + 1)
        EXPECT_LT(built, jobs);
    // Until the cancel the bar showed k / jobs of its range, k never more than
    // the programs built by then, rising; nothing after the cancel.
    ASSERT_FALSE(cancelled.empty());
    for (size_t i = 0; i < cancelled.size(); ++i) {
        const long long k = (static_cast<long long>(cancelled[i].value) * jobs + 5000) / 10000;
        EXPECT_EQ(cancelled[i].value, static_cast<int>((10000 * k + jobs / 2) / jobs)) << i;
        EXPECT_LE(k, cancelled[i].builds) << i;
        if (i > 0)
            EXPECT_GT(cancelled[i].value, cancelled[i - 1].value) << i;
    }
    // The programs built keep their cache files; the others have none.
    int kept = 0;
    for (const QString& f : cacheFiles(all))
        kept += QFile::exists(f) ? 1 : 0;
    EXPECT_EQ(kept, built);

    // The next start: the layer again, the built programs load from the cache
    // (never queued), the others are built; the bar ends full.
    layer = GpgpuTest::readyLayer(&why_layer);
    ASSERT_NE(layer, nullptr) << why_layer;
    Ombri::Modes::PrepareModeKernels();
    const int rest = layer->compileThread().queuedCount();
    EXPECT_EQ(rest, jobs - kept);
    g_builds = 0;
    clock.restart();
    const std::vector<Shown> finished = compileWatched(*layer, nullptr);
    std::printf("the other %d programs built in %.1f s\n", rest, clock.elapsed() / 1000.0);
    EXPECT_FALSE(layer->compileCancelled());
    ASSERT_TRUE(layer->isReady());
    EXPECT_EQ(g_builds.load(), rest);
    // (With a builder per job every job was under way at the cancel.)
    if (rest > 0) {
        ASSERT_FALSE(finished.empty());
        for (size_t i = 0; i < finished.size(); ++i) {
            const long long k = (static_cast<long long>(finished[i].value) * rest + 5000) / 10000;
            EXPECT_LE(k, finished[i].builds) << i;
        }
        EXPECT_EQ(finished.back().value, 10000);
    }
    for (const QString& f : cacheFiles(all))
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // Every program that had kernels to build is built (a program slot of a
    // sample type nothing launches stays empty).
    for (const CompileTaskType& job : all)
        EXPECT_NE(*job.programSlot, nullptr) << job.cacheName;
    EXPECT_EQ(visible<compileprogressui>(), nullptr);

    // Run the modes on them here, not in a test of their own: whichever of two
    // tests ran first would fill the caches that the start from empty caches
    // needs empty (the entry's tests may run shuffled).
    theModesRunOnTheProgramsBuilt(layer);
}


} // namespace

} // namespace GpuProgramsTestFile
