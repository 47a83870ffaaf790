// The layer's state across start-ups: "InitOK", the marker file, the GPU
// option and the retry count, the outer-kernels switch. Each case starts the
// application in a child process with a home and settings of its own.
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GPGPU/CompileProgressUi.h"
#include "GPGPU/CompileTask.h"
#include "GPGPU/OCLlayout.h"
#include "GPGPU/ProgramCache.h"
#include "app/OmbriApplication.h"
#include "tests/GPGPU/GpgpuTestSupport.h"
#include "tests/common/ChildProcess.h"
#include "utils/SettingsRootScope.h"

namespace SettingsTestFile {

namespace {

using Ombri::GPGPU::OpenCLlayout;

// Writes one key=value line, the form that Sandbox::run reads back. It is flushed at once so that
// the values so far reach the parent even if the child ends abnormally later.
void print(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, qPrintable(value));
    std::fflush(stdout);
}
// Prints 1 or 0. A string literal as value would land here too, because a pointer converts to bool
// before it converts to QString; wrap text in a QString.
void print(const char* key, bool value)
{
    print(key, QString::number(value ? 1 : 0));
}

// The application for a child: argv as given, or with "-gpgpu_outer_kernels"
// in the program path's place when the first argument is "--switch-as-path".
struct ChildApp {
    // Holds the argument bytes that args points into, so it must not change once args is filled.
    std::vector<QByteArray> storage;
    std::vector<char*> args;
    // Qt's application classes keep a reference to the count and use the argument array for as
    // long as they live. Both are therefore members, declared before app so that they are
    // destroyed after it.
    int count;
    std::unique_ptr<OmbriApplication> app;
    ChildApp(int argc, char** argv)
    {
        for (int i = 0; i < argc; ++i)
            storage.emplace_back(argv[i]);
        // With the arguments "prog --switch-as-path" the child ends up with the switch as argument
        // 0 and no others.
        if (storage.size() > 1 && storage[1] == "--switch-as-path") {
            storage.erase(storage.begin() + 1);
            storage[0] = "-gpgpu_outer_kernels";
        }
        // The pointers are taken after the last edit of storage, since erasing or assigning could
        // invalidate them.
        for (QByteArray& a : storage)
            args.push_back(a.data());
        // argv ends with a null pointer by convention; count leaves it out.
        args.push_back(nullptr);
        count = static_cast<int>(storage.size());
        app = std::make_unique<OmbriApplication>(count, args.data());
    }
};

OMBRI_CHILD_MAIN(gpgpuMarker)
{
    ChildApp a(argc, argv);
    QFile marker(QDir::homePath() + QStringLiteral("/ombri-no-gpu.txt"));
    // Opening and closing leaves an empty file: its presence is what counts. It has to exist
    // before Initiate runs.
    marker.open(QIODevice::WriteOnly);
    marker.close();
    OpenCLlayout::Initiate();
    print("ready", OpenCLlayout::Inst().isReady());
    print("loaded", clewIsLoaded() != 0);
    print("initok", OpenCLlayout::GetInitOK());
    return 0;
}

OMBRI_CHILD_MAIN(gpgpuInitOkFalse)
{
    ChildApp a(argc, argv);
    const QString legacy = Ombri::GPGPU::ProgramCache::primaryFolder() + QStringLiteral("/Blur8.cache");
    const QString current = Ombri::GPGPU::ProgramCache::primaryFolder() + QStringLiteral("/Blur8.cached");
    GpgpuTest::writeFile(legacy, "old");
    GpgpuTest::writeFile(current, "new");
    // Stored before Initiate, as if an earlier start had left it false.
    OpenCLlayout::SetInitOK(false);
    OpenCLlayout::Initiate();
    print("ready", OpenCLlayout::Inst().isReady());
    print("loaded", clewIsLoaded() != 0);
    print("initok", OpenCLlayout::GetInitOK());
    print("legacyGone", !QFile::exists(legacy));
    print("currentKept", QFile::exists(current));
    return 0;
}

OMBRI_CHILD_MAIN(gpgpuRetry)
{
    ChildApp a(argc, argv);
    QSettings& store = a.app->settings();
    OpenCLlayout& layer = OpenCLlayout::Inst();
    const QString key = QStringLiteral("Clarifex/Option/UseGPU");
    // Called before an option path is set: the retry is counted, but no option may be stored yet.
    layer.setRetry();
    // Flushes pending changes, so that the second QSettings object on the same file can see them.
    store.sync();
    print("keyBeforeOptPath", QSettings(store.fileName(), QSettings::NativeFormat).contains(key));
    // One setRetry grants one retry: the first call hands it out and the second finds none.
    print("firstRetry", layer.getRetry());
    print("secondRetry", layer.getRetry());
    layer.CreateContext();
    print("ready", layer.isReady());
    // The shared object sits in a group: the layer reads and writes the root.
    store.beginGroup(QStringLiteral("Somewhere/Deep"));
    layer.setOptPath(key);
    print("useAfterOptPath", layer.get_useGPU());
    print("groupAfterOptPath", store.group());
    // Two job threads fail at once: each gets its retry.
    std::thread t1([&] { layer.setRetry(); });
    std::thread t2([&] { layer.setRetry(); });
    // Both threads are joined before anything is read, so the values below are final.
    t1.join();
    t2.join();
    print("useAfterRetry", layer.get_useGPU());
    // Three reads for two retries: a sum of 2 shows that neither thread's retry was lost and that
    // the third read got nothing.
    print("retries", QString::number(int(layer.getRetry()) + int(layer.getRetry()) + int(layer.getRetry())));
    print("optionStored", QSettings(store.fileName(), QSettings::NativeFormat).value(key).toString());
    print("groupAtEnd", store.group());
    store.endGroup();
    store.endGroup();
    return 0;
}

OMBRI_CHILD_MAIN(gpgpuOuter)
{
    ChildApp a(argc, argv);
    OpenCLlayout& layer = OpenCLlayout::Inst();
    layer.CreateContext();
    print("ready", layer.isReady());
    print("outer", layer.outerKernels());
    // The task is given the built-in resource path; what it records as its source shows whether
    // the switch took effect.
    Ombri::GPGPU::CompileTask task(":/Resources/Box.cl", "Box");
    print("source", QString::fromStdString(task.jobs[0].source));
    print("programKey", QString::fromStdString(layer.programTable.begin()->first));
    return 0;
}

// The start-up sequence with a cancelled compilation (a timer answers).
OMBRI_CHILD_MAIN(gpgpuStartupCancel)
{
    ChildApp a(argc, argv);
    OpenCLlayout::Initiate();
    OpenCLlayout& layer = OpenCLlayout::Inst();
    print("initokAfterInitiate", OpenCLlayout::GetInitOK());
    print("ready", layer.isReady());
    // Without a device the remaining keys are never printed, and the parent skips on ready.
    if (!layer.isReady())
        return 0;
    OpenCLlayout::SetInitOK(false);
    // Many programs, so that the compilation is still running when the cancel
    // arrives however fast the device compiles one (the thread stops between
    // programs). Sixteen were once all built before the question was answered
    // on two loaded cores.
    std::vector<std::unique_ptr<Ombri::GPGPU::CompileTask>> tasks;
    for (int i = 0; i < 64; ++i) {
        // The index goes into the file name, the kernel name and the constant, so no two programs
        // have the same text.
        const QString src = GpgpuTest::writeFile(
            QDir::homePath() + QStringLiteral("/probe%1.cl").arg(i),
            QStringLiteral("__kernel void sK%1(__global int* a) { a[0] = CT_maxValue - %1; }\n").arg(i).toUtf8());
        tasks.push_back(std::make_unique<Ombri::GPGPU::CompileTask>(src.toStdString(), "StartProbe"));
        tasks.back()->AddKernel("sK" + std::to_string(i), 7);
        // The tasks are queued here; BeginCompile below is where the queue is worked on.
        tasks.back()->Enqueue();
    }
    QTimer timer;
    // 0: nothing done yet, 1: closing requested, 2: question answered.
    int stage = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Looks through the visible windows at each tick, because neither the progress window nor
        // the question exists yet when the timer is set up.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* q = qobject_cast<QMessageBox*>(w)) {
                q->button(QMessageBox::Yes)->click();
                stage = 2;
                // Leaves at once: the click may have destroyed windows whose pointers are still in
                // the list being walked.
                return;
            }
            if (auto* d = qobject_cast<Ombri::GPGPU::compileprogressui*>(w)) {
                // Without the stage check each tick would queue another close while the first is
                // pending.
                if (stage == 0) {
                    // Closing the window asks as Cancel does (queued: the
                    // question's own loop must not run inside this slot).
                    QMetaObject::invokeMethod(d, "close", Qt::QueuedConnection);
                    stage = 1;
                }
            }
        }
    });
    // The timer fires while an event loop runs, so it does its work during the compile and the
    // question.
    timer.start(5);
    layer.BeginCompile(nullptr);
    layer.LoadingFinished();
    layer.setOptPath(QStringLiteral("Clarifex/Option/UseGPU"));
    print("asked", stage == 2);
    print("cancelled", layer.compileCancelled());
    print("readyAfter", layer.isReady());
    print("initok", OpenCLlayout::GetInitOK());
    print("use", layer.get_useGPU());
    return 0;
}

// A temporary folder tree that serves a child as home, settings, cache and temporary folders. It
// is deleted with the object, so no state passes from one test to the next.
class Sandbox {
public:
    Sandbox()
    {
        for (const char* f : {"home", "data", "config", "cache", "tmp", "runtime"})
            QDir().mkpath(m_dir.filePath(QLatin1String(f)));
        // The XDG runtime folder has to be accessible to its owner alone.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QMap<QString, QString> run(const char* child, const QStringList& args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each entry pairs a variable with a subfolder and is split at the colon: "TMPDIR:tmp"
        // points TMPDIR at tmp in the sandbox.
        for (const char* f : {"HOME:home", "XDG_DATA_HOME:data", "XDG_CONFIG_HOME:config", "XDG_CACHE_HOME:cache",
                              "TMPDIR:tmp", "XDG_RUNTIME_DIR:runtime"}) {
            const QStringList p = QString::fromLatin1(f).split(QLatin1Char(':'));
            env.insert(p[0], m_dir.filePath(p[1]));
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const OmbriTest::ChildResult r = OmbriTest::runChild(child, env, args);
        QMap<QString, QString> v;
        // EXPECT and not ASSERT, since ASSERT can be used just in functions that return void.
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.right(3000).constData();
        for (const QByteArray& line : r.out.split('\n')) {
            // The split is at the first equals sign, so a value may contain more of them. Lines
            // without one, or with nothing before it, are other output and are dropped.
            const int eq = line.indexOf('=');
            if (eq > 0)
                v.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return v;
    }

private:
    QTemporaryDir m_dir;
};

TEST(GpuStartup, TheMarkerFileKeepsOpenClUnloaded)
{
    Sandbox box;
    const auto v = box.run("gpgpuMarker");
    EXPECT_EQ(v.value("ready"), "0");
    EXPECT_EQ(v.value("loaded"), "0");
    // The marker keeps OpenCL out without turning InitOK false.
    EXPECT_EQ(v.value("initok"), "1");
}

// The clean-up must not depend on OpenCL: the child expects the .cache file gone although nothing
// was loaded.
TEST(GpuStartup, InitOkFalseSkipsOpenClButCleansLegacyCaches)
{
    Sandbox box;
    const auto v = box.run("gpgpuInitOkFalse");
    EXPECT_EQ(v.value("ready"), "0");
    EXPECT_EQ(v.value("loaded"), "0");
    EXPECT_EQ(v.value("initok"), "0");
    EXPECT_EQ(v.value("legacyGone"), "1");
    EXPECT_EQ(v.value("currentKept"), "1");
}

TEST(GpuStartup, RetryCountAndOptionKey)
{
    Sandbox box;
    const auto v = box.run("gpgpuRetry");
    EXPECT_EQ(v.value("keyBeforeOptPath"), "0");
    EXPECT_EQ(v.value("firstRetry"), "1");
    EXPECT_EQ(v.value("secondRetry"), "0");
    // Compared with ready and not with 1, so the test also holds on a machine without a device.
    EXPECT_EQ(v.value("useAfterOptPath"), v.value("ready"));
    // The layer has to reach the root key and then put the caller's group back.
    EXPECT_EQ(v.value("groupAfterOptPath"), "Somewhere/Deep");
    EXPECT_EQ(v.value("useAfterRetry"), "0");
    EXPECT_EQ(v.value("retries"), "2");
    EXPECT_EQ(v.value("optionStored"), "false");
    EXPECT_EQ(v.value("groupAtEnd"), "Somewhere/Deep");
}

struct OuterCase {
    const char* name;
    QStringList args;
    const char* outer;
};

void PrintTo(const OuterCase& c, std::ostream* os)
{
    *os << c.name << " (" << ::testing::PrintToString(c.args) << ')';
}

class OuterKernels : public ::testing::TestWithParam<OuterCase> {};

// The outer source is "Box.cl" without the resource prefix, and the program key is that name with
// 0 appended.
TEST_P(OuterKernels, OnlyTheExactSwitchAfterTheProgramPath)
{
    const OuterCase& c = GetParam();
    Sandbox box;
    const auto v = box.run("gpgpuOuter", c.args);
    if (v.value("ready") != "1")
        GTEST_SKIP() << "no OpenCL device";
    EXPECT_EQ(v.value("outer"), QLatin1String(c.outer));
    if (QLatin1String(c.outer) == QLatin1String("1")) {
        EXPECT_EQ(v.value("source"), "Box.cl");
        EXPECT_EQ(v.value("programKey"), "Box.cl0");
    } else {
        EXPECT_EQ(v.value("source"), ":/Resources/Box.cl");
    }
}

// The switch counts at any place behind the program path, as after a.png, but not in the path's
// own place and not in capitals.
INSTANTIATE_TEST_SUITE_P(
    Table, OuterKernels,
    ::testing::Values(OuterCase{"switch", {QStringLiteral("-gpgpu_outer_kernels")}, "1"},
                      OuterCase{"after_a_file", {QStringLiteral("a.png"), QStringLiteral("-gpgpu_outer_kernels")}, "1"},
                      OuterCase{"as_program_path", {QStringLiteral("--switch-as-path")}, "0"},
                      OuterCase{"capitals", {QStringLiteral("-GPGPU_OUTER_KERNELS")}, "0"},
                      OuterCase{"none", {}, "0"}),
    [](const ::testing::TestParamInfo<OuterCase>& i) { return std::string(i.param.name); });

TEST(GpuStartup, ACancelledCompileLeavesInitOkFalse)
{
    Sandbox box;
    const auto v = box.run("gpgpuStartupCancel");
    // Checked before the skip, because it holds without a device too.
    EXPECT_EQ(v.value("initokAfterInitiate"), "1");
    if (v.value("ready") != "1")
        GTEST_SKIP() << "no OpenCL device";
    // Shows that the question really came up; otherwise the compile could have ended before the
    // cancel and the rest would prove nothing.
    EXPECT_EQ(v.value("asked"), "1");
    EXPECT_EQ(v.value("cancelled"), "1");
    EXPECT_EQ(v.value("readyAfter"), "0");
    EXPECT_EQ(v.value("initok"), "0");
    EXPECT_EQ(v.value("use"), "0");
}

TEST(SettingsRootScope, LeavesAndRestoresNestedGroups)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    Ombri::TSettings<QSettings> settings(&store);
    // Two steps of nesting: "a/b" is one group although it has two parts, and "c" is the second.
    settings.beginGroup(QStringLiteral("a/b"));
    settings.beginGroup(QStringLiteral("c"));
    settings.setValue(QStringLiteral("inner"), 1);
    {
        Ombri::SettingsRootScope root(settings);
        EXPECT_EQ(settings.group(), QString());
        settings.setValue(QStringLiteral("top"), 2);
    }
    EXPECT_EQ(settings.group(), QStringLiteral("a/b/c"));
    settings.endGroup();
    // Had the scope reopened "a/b/c" as one group, this single endGroup would have led to the
    // root.
    EXPECT_EQ(settings.group(), QStringLiteral("a/b")) << "the nesting is restored group by group";
    settings.endGroup();
    // Read through the plain store at its root, which shows where the values really landed.
    EXPECT_EQ(store.value(QStringLiteral("top")).toInt(), 2);
    EXPECT_EQ(store.value(QStringLiteral("a/b/c/inner")).toInt(), 1);
    {
        Ombri::SettingsRootScope root(settings); // at the root already: nothing to do
        EXPECT_EQ(settings.group(), QString());
    }
    EXPECT_EQ(settings.group(), QString());
}

} // namespace

} // namespace SettingsTestFile
