// Compile jobs, the compile thread and its dialog: a timer plays the user.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "GPGPU/CompileProgressUi.h"
#include "GPGPU/CompileTask.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "GPGPU/ProgramCache.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace CompileTestFile {

namespace {

using namespace Ombri::GPGPU;

TEST(CompileTasks, MasksAndRepeatedNames)
{
    OpenCLlayout layer; // never ready: every cache attempt fails, so jobs queue
    CompileTask floats(layer, ":/Resources/Blur.cl", "Blur", nullptr);
    ASSERT_EQ(floats.jobs.size(), 3u);
    EXPECT_EQ(floats.jobs[0].cacheName, "Blur8");
    EXPECT_EQ(floats.jobs[1].cacheName, "Blur16");
    EXPECT_EQ(floats.jobs[2].cacheName, "Blur32");
    EXPECT_EQ(floats.jobs[2].programSlot, &layer.programTable.at(":/Resources/Blur.cl2"));
    floats.AddKernel("OnFloats", 0);
    floats.AddKernel("OnFloats", 0);
    floats.Enqueue();
    ASSERT_EQ(layer.compileThread().queuedCount(), 1);
    EXPECT_EQ(layer.compileThread().queue()[0].sampleType, 2);
    EXPECT_EQ(layer.compileThread().queue()[0].kernels, std::vector<std::string>{"OnFloats"});
    EXPECT_EQ(layer.kernelTable.at("OnFloats2"), &layer.programTable.at(":/Resources/Blur.cl2"));
    EXPECT_EQ(layer.kernelTable.count("OnFloats0"), 0u);

    // The same name from another source keeps its first program.
    const std::string extra[3] = {"-D A=8 ", "-D A=16 ", "-D A=32 "};
    CompileTask other(layer, ":/Resources/Box.cl", "Box", extra);
    EXPECT_EQ(other.jobs[1].options, layer.GetStandartParams(1) + "-D A=16 ");
    other.AddKernel("OnFloats", 7);
    other.AddKernel("Both", 3);
    EXPECT_EQ(layer.kernelTable.at("OnFloats2"), &layer.programTable.at(":/Resources/Blur.cl2"));
    EXPECT_EQ(layer.kernelTable.at("OnFloats0"), &layer.programTable.at(":/Resources/Box.cl0"));
    other.Enqueue();
    // Jobs 8-bit and 16-bit of Box; its float job registered nothing new.
    EXPECT_EQ(layer.compileThread().queuedCount(), 3);
    // Not ready: BeginCompile does nothing and the jobs stay queued.
    layer.BeginCompile(nullptr);
    EXPECT_EQ(layer.compileThread().queuedCount(), 3);
}

QString probeSource(const char* name, const char* body)
{
    return GpgpuTest::writeFile(GpgpuTest::tempRoot() + QStringLiteral("/kernels/") + QLatin1String(name), body);
}

void compileOffTheGuiThread(OpenCLlayout& layer)
{
    std::thread worker([&layer] { layer.BeginCompile(nullptr); });
    worker.join();
}

TEST(CompileRuns, CachedProgramsNeverReachTheThread)
{
    GPGPU_REQUIRE_LAYER(layer);
    const QString src = probeSource("cached.cl", "__kernel void cachedK(__global int* a) { a[0] = 1; }\n");
    {
        CompileTask task(src.toStdString(), "CachedProbe");
        task.AddKernel("cachedK", 4);
        task.Enqueue();
    }
    EXPECT_EQ(layer->compileThread().queuedCount(), 1);
    compileOffTheGuiThread(*layer);
    EXPECT_EQ(layer->compileThread().queuedCount(), 0);
    ASSERT_TRUE(layer->isReady());
    EXPECT_NE(layer->programTable.at(src.toStdString() + "2"), nullptr);
    // The next start: the kernel registered anew finds a valid cache at once.
    layer->kernelTable.erase("cachedK2");
    CompileTask again(src.toStdString(), "CachedProbe");
    again.AddKernel("cachedK", 4);
    again.Enqueue();
    EXPECT_EQ(layer->compileThread().queuedCount(), 0);
    layer->BeginCompile(nullptr); // nothing to do: returns without a dialog
    EXPECT_TRUE(layer->isReady());
}

TEST(CompileRuns, AFailingJobEndsTheBatch)
{
    GPGPU_REQUIRE_LAYER(layer);
    const std::string good1 = probeSource("good1.cl", "__kernel void g1(__global int* a) { a[0] = 1; }\n").toStdString();
    const std::string bad = probeSource("bad.cl", "__kernel void b(__global int* a) { not C at all }\n").toStdString();
    const std::string good2 = probeSource("good2.cl", "__kernel void g2(__global int* a) { a[0] = 2; }\n").toStdString();
    for (const auto& p : {std::make_pair(good1, "g1"), std::make_pair(bad, "b"), std::make_pair(good2, "g2")}) {
        CompileTask task(p.first, std::string("Batch") + p.second);
        task.AddKernel(p.second, 4);
        task.Enqueue();
    }
    EXPECT_EQ(layer->compileThread().queuedCount(), 3);
    compileOffTheGuiThread(*layer);
    EXPECT_EQ(layer->compileThread().queuedCount(), 0);
    EXPECT_FALSE(layer->isReady());
    EXPECT_FALSE(layer->get_useGPU());
    // Releasing the state released the built programs too; the slots stay.
    EXPECT_EQ(layer->programTable.count(good1 + "2"), 1u);
    EXPECT_EQ(layer->programTable.at(good1 + "2"), nullptr);
    EXPECT_EQ(layer->programTable.at(good2 + "2"), nullptr);
    EXPECT_FALSE(QFile::exists(Ombri::GPGPU::ProgramCache::primaryFile(QStringLiteral("Batchg232"))));
    EXPECT_TRUE(layer->kernelTable.empty());
}

// A process of the test run starts from the programs built for the run: the
// blur and box programs load from its caches, none is queued for a build.
TEST(CompileRuns, TheProgramsOfTheTestRunLoadFromItsCaches)
{
    if (qEnvironmentVariableIsEmpty("OMBRI_TEST_GPU_CACHE") || qgetenv("OMBRI_TEST_GPU_CACHE_FILL") == "1")
        GTEST_SKIP() << "only with the caches of a test run (OMBRI_TEST_GPU_CACHE)";
    GPGPU_REQUIRE_LAYER(shared);
    OpenCLlayout layer; // tables of its own: nothing registered or built before
    layer.CreateContext();
    ASSERT_TRUE(layer.isReady());
    OpenCLlayout::InitQrc();
    CompileTask blur(layer, ":/Resources/Blur.cl", "Blur", nullptr);
    // The blur is built for float images only, as its callers launch it.
    for (const char* name : {"BlurBoxCol", "BlurBoxRow"})
        blur.AddKernel(name, 4);
    blur.Enqueue();
    CompileTask box(layer, ":/Resources/Box.cl", "Box", nullptr);
    box.AddKernel("BoxRow", 7);
    box.Enqueue();
    EXPECT_EQ(layer.compileThread().queuedCount(), 0);
    for (const char* key : {":/Resources/Blur.cl2", ":/Resources/Box.cl0", ":/Resources/Box.cl1"})
        EXPECT_NE(layer.programTable.at(key), nullptr) << key;
    layer.releaseGpuState();
}

// A build that waits until the test lets it go, so the dialog is seen mid-job.
std::atomic<bool> g_holdBuild{false};
std::atomic<int> g_buildsStarted{0};
PFN_clBuildProgram g_realBuild = nullptr;
cl_int CL_API_CALL heldBuild(cl_program p, cl_uint n, const cl_device_id* d, const char* o,
                             void(CL_CALLBACK* f)(cl_program, void*), void* u)
{
    ++g_buildsStarted;
    while (g_holdBuild.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return g_realBuild(p, n, d, o, f, u);
}

compileprogressui* findDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<compileprogressui*>(w))
            if (d->isVisible())
                return d;
    return nullptr;
}

QMessageBox* findQuestion()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w))
            if (b->isVisible())
                return b;
    return nullptr;
}

// Runs the steps one by one from a timer on the GUI thread; a step returns
// false to be tried again at the next tick.
class Script : public QObject {
public:
    explicit Script(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_next < m_steps.size() && m_steps[m_next]())
                ++m_next;
        });
        m_timer.start(10);
    }
    bool done() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

TEST(CompileDialog, CancelAsksAndEndsAfterTheCurrentJob)
{
    GPGPU_REQUIRE_LAYER(layer);
    const std::string src =
        probeSource("dialog.cl", "__kernel void dlgK(__global int* a) { a[0] = CT_maxValue; }\n").toStdString();
    {
        CompileTask task(src, "DialogProbe");
        task.AddKernel("dlgK", 7);
        task.Enqueue();
    }
    ASSERT_EQ(layer->compileThread().queuedCount(), 3);
    GpgpuTest::TableGuard guard;
    g_realBuild = __clewBuildProgram;
    __clewBuildProgram = &heldBuild;
    g_holdBuild = true;
    g_buildsStarted = 0;
    bool sawDisabled = false;
    QString labelAfterYes;
    bool dialogStayedAfterNo = false;
    Script script({
        // The first job has started: press Cancel.
        [] {
            compileprogressui* d = findDialog();
            if (!d || g_buildsStarted.load() < 1)
                return false;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Compilation Progress"));
            QMetaObject::invokeMethod(d->ui().btnCancel, "click", Qt::QueuedConnection);
            return true;
        },
        // Answer No.
        [] {
            QMessageBox* q = findQuestion();
            if (!q)
                return false;
            EXPECT_EQ(q->text(), QStringLiteral("Process will be canceled, you are assured ?"));
            EXPECT_EQ(q->windowTitle(), QStringLiteral("Warning"));
            q->button(QMessageBox::No)->click();
            return true;
        },
        // Nothing changed; now Escape, which asks the same question.
        [&] {
            if (findQuestion())
                return false;
            compileprogressui* d = findDialog();
            dialogStayedAfterNo = d && d->ui().btnCancel->isEnabled();
            if (!d)
                return true;
            QKeyEvent* esc = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::postEvent(d, esc);
            return true;
        },
        // Yes this time.
        [] {
            QMessageBox* q = findQuestion();
            if (!q)
                return false;
            q->button(QMessageBox::Yes)->click();
            return true;
        },
        // Greyed, relabelled; then the held job may finish.
        [&] {
            if (findQuestion())
                return false;
            compileprogressui* d = findDialog();
            if (d) {
                sawDisabled = !d->ui().btnCancel->isEnabled();
                labelAfterYes = d->ui().label->text();
            }
            g_holdBuild = false;
            return true;
        },
    });
    // A fuse: the held build is always let go.
    QTimer::singleShot(60000, [] { g_holdBuild = false; });
    layer->BeginCompile(nullptr);
    g_holdBuild = false;
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(dialogStayedAfterNo);
    EXPECT_TRUE(sawDisabled);
    EXPECT_EQ(labelAfterYes, QStringLiteral("Process is canceled, wait for end..."));
    EXPECT_EQ(g_buildsStarted.load(), 1) << "jobs after the current one ran";
    EXPECT_FALSE(layer->compileThread().isRunning());
    EXPECT_TRUE(layer->compileCancelled());
    EXPECT_FALSE(layer->isReady());
    EXPECT_EQ(layer->context, nullptr);
    EXPECT_EQ(layer->compileThread().queuedCount(), 0);
    EXPECT_EQ(findDialog(), nullptr);
}

// Builds that each wait for their own release (tickets in the order they
// started), so that the test decides which one ends when.
std::atomic<bool> g_released[16];
std::atomic<int> g_ticket{0};
std::atomic<int> g_ended{0};
// A source with "not C" in it is let through once three builds are under way.
bool brokenSource(cl_program p)
{
    char text[256] = {};
    return __clewGetProgramInfo(p, CL_PROGRAM_SOURCE, sizeof text - 1, text, nullptr) == CL_SUCCESS &&
           std::strstr(text, "not C");
}

cl_int CL_API_CALL ticketBuild(cl_program p, cl_uint n, const cl_device_id* d, const char* o,
                               void(CL_CALLBACK* f)(cl_program, void*), void* u)
{
    const int ticket = g_ticket++;
    const bool broken = brokenSource(p);
    while (ticket < 16 && !g_released[ticket].load() && !(broken && g_ticket.load() >= 3))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const cl_int result = g_realBuild(p, n, d, o, f, u);
    ++g_ended;
    return result;
}

void releaseAllTickets()
{
    for (std::atomic<bool>& r : g_released)
        r = true;
}

// The layer builds this many programs at once for the length of a test.
class BuildThreads {
public:
    BuildThreads(OpenCLlayout& layer, int n) : m_layer(layer), m_saved(layer.buildThreads) { layer.buildThreads = n; }
    ~BuildThreads() { m_layer.buildThreads = m_saved; }

private:
    OpenCLlayout& m_layer;
    int m_saved;
};

// Three builds at once over six jobs: the bar shows k / 6 as the k-th build
// ends, whichever job it is, a freed builder takes the next job, and a cancel
// starts none of the jobs left; the dialog closes once the builds under way
// have ended.
TEST(CompileDialog, ProgramsBuildSideBySideAndTheBarCountsThemAsTheyEnd)
{
    GPGPU_REQUIRE_LAYER(layer);
    BuildThreads three(*layer, 3);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Side" + std::to_string(i);
        const std::string src =
            probeSource((name + ".cl").c_str(),
                        ("__kernel void side" + std::to_string(i) + "(__global int* a) { a[0] = " + std::to_string(i) +
                         "; }\n")
                            .c_str())
                .toStdString();
        CompileTask task(src, name);
        task.AddKernel("side" + std::to_string(i), 4);
        task.Enqueue();
    }
    ASSERT_EQ(layer->compileThread().queuedCount(), 6);
    ASSERT_EQ(layer->compileThread().builders(6), 3);
    GpgpuTest::TableGuard guard;
    g_realBuild = __clewBuildProgram;
    __clewBuildProgram = &ticketBuild;
    for (std::atomic<bool>& r : g_released)
        r = false;
    g_ticket = 0;
    g_ended = 0;
    std::vector<int> bar;
    int startedAtFirst = -1, startedAfterOne = -1;
    const auto barIs = [](int v) {
        compileprogressui* d = findDialog();
        return d && d->ui().progressBar->value() == v;
    };
    Script script({
        // Three builds under way, none ended: the bar at 0.
        [&] {
            if (!findDialog() || g_ticket.load() < 3)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            startedAtFirst = g_ticket.load();
            bar.push_back(findDialog()->ui().progressBar->value());
            g_released[1] = true; // the second one ends first
            return true;
        },
        [&] {
            if (!barIs(1667))
                return false;
            bar.push_back(1667);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            startedAfterOne = g_ticket.load();
            g_released[0] = true;
            return true;
        },
        [&] {
            if (!barIs(3333))
                return false;
            bar.push_back(3333);
            QMetaObject::invokeMethod(findDialog()->ui().btnCancel, "click", Qt::QueuedConnection);
            return true;
        },
        [] {
            QMessageBox* q = findQuestion();
            if (!q)
                return false;
            q->button(QMessageBox::Yes)->click();
            return true;
        },
        // Cancelled with five jobs started: the three under way may end.
        [&] {
            if (findQuestion())
                return false;
            releaseAllTickets();
            return true;
        },
    });
    QTimer::singleShot(60000, [] { releaseAllTickets(); });
    layer->BeginCompile(nullptr);
    releaseAllTickets();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(startedAtFirst, 3) << "builds at once";
    EXPECT_EQ(startedAfterOne, 4) << "the freed builder took the next job";
    EXPECT_EQ(bar, (std::vector<int>{0, 1667, 3333}));
    EXPECT_EQ(g_ticket.load(), 5) << "a job started after the cancel";
    EXPECT_EQ(g_ended.load(), 5);
    EXPECT_TRUE(layer->compileCancelled());
    EXPECT_FALSE(layer->isReady());
    EXPECT_EQ(layer->compileThread().queuedCount(), 0);
    EXPECT_EQ(findDialog(), nullptr);
}

// A build that fails while others run: no job starts after it, the others end
// in the context, and only then is the GPU state released.
TEST(CompileRuns, AFailingJobAmongParallelBuildsEndsTheBatch)
{
    GPGPU_REQUIRE_LAYER(layer);
    BuildThreads three(*layer, 3);
    const char* bodies[] = {"__kernel void p1(__global int* a) { a[0] = 1; }\n",
                            "__kernel void pb(__global int* a) { not C at all }\n",
                            "__kernel void p2(__global int* a) { a[0] = 2; }\n",
                            "__kernel void p3(__global int* a) { a[0] = 3; }\n"};
    const char* kernels[] = {"p1", "pb", "p2", "p3"};
    std::vector<std::string> sources;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(
            probeSource((std::string("par") + kernels[i] + ".cl").c_str(), bodies[i]).toStdString());
        CompileTask task(sources.back(), std::string("Par") + kernels[i]);
        task.AddKernel(kernels[i], 4);
        task.Enqueue();
    }
    ASSERT_EQ(layer->compileThread().queuedCount(), 4);
    GpgpuTest::TableGuard guard;
    g_realBuild = __clewBuildProgram;
    __clewBuildProgram = &ticketBuild;
    for (std::atomic<bool>& r : g_released)
        r = false;
    g_ticket = 0;
    g_ended = 0;
    // The failing build ends first, the two beside it later.
    std::thread conductor([] {
        while (g_ended.load() < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        releaseAllTickets();
    });
    compileOffTheGuiThread(*layer);
    conductor.join();
    EXPECT_EQ(g_ticket.load(), 3) << "a job started after the failure";
    EXPECT_EQ(g_ended.load(), 3);
    EXPECT_FALSE(layer->isReady());
    EXPECT_FALSE(layer->get_useGPU());
    EXPECT_EQ(layer->context, nullptr);
    for (const std::string& src : sources)
        EXPECT_EQ(layer->programTable.at(src + "2"), nullptr);
    // The builds beside the failure ended well and wrote their files; the
    // job after them never ran.
    EXPECT_TRUE(QFile::exists(Ombri::GPGPU::ProgramCache::primaryFile(QStringLiteral("Parp132"))));
    EXPECT_TRUE(QFile::exists(Ombri::GPGPU::ProgramCache::primaryFile(QStringLiteral("Parp232"))));
    EXPECT_FALSE(QFile::exists(Ombri::GPGPU::ProgramCache::primaryFile(QStringLiteral("Parp332"))));
    EXPECT_TRUE(layer->kernelTable.empty());
}

TEST(CompileDialog, FinishedBatchClosesAccepted)
{
    GPGPU_REQUIRE_LAYER(layer);
    const std::string src = probeSource("accept.cl", "__kernel void accK(__global int* a) { a[0] = 7; }\n").toStdString();
    {
        CompileTask task(src, "AcceptProbe");
        task.AddKernel("accK", 0);
        task.Enqueue();
    }
    ASSERT_EQ(layer->compileThread().queuedCount(), 1);
    layer->BeginCompile(nullptr);
    EXPECT_FALSE(layer->compileCancelled());
    EXPECT_TRUE(layer->isReady());
    EXPECT_NE(layer->programTable.at(src + "2"), nullptr);
    EXPECT_EQ(findDialog(), nullptr);
}

TEST(CompileDialog, FormAndProgressDisplay)
{
    compileprogressui dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("compileprogressuiClass"));
    EXPECT_EQ(dialog.size(), QSize(450, 71));
    EXPECT_EQ(dialog.ui().progressBar->maximum(), 10000);
    EXPECT_EQ(dialog.ui().label->text(), QStringLiteral("Preparing for GPU acceleration..."));
    EXPECT_EQ(dialog.ui().btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.ui().btnCancel->focusPolicy(), Qt::NoFocus);
    Ombri::DataStorage::ProgressData progress;
    dialog.setProgressData(&progress);
    {
        std::lock_guard<std::recursive_mutex> lock(progress.mutex);
        progress.value = 0.33335;
    }
    dialog.updateProgress();
    EXPECT_EQ(dialog.ui().progressBar->value(), 3334);
    progress.cancel = true;
    {
        std::lock_guard<std::recursive_mutex> lock(progress.mutex);
        progress.value = 0.9;
    }
    dialog.updateProgress();
    EXPECT_EQ(dialog.ui().progressBar->value(), 3334) << "no updates once cancelled";
}

} // namespace

} // namespace CompileTestFile
