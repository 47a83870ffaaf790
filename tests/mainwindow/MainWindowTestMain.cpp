// Entry point of the main window's tests: what `main` does (the codec, the
// application object, the theme and the dialogs), with HOME and the XDG
// folders in a temporary folder, and "InitOK" stored false so the OpenCL
// layer does not start. Every test starts from that state, whatever ran before
// it in the process (FreshStart).
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define OMBRI_HAS_LSAN_INTERFACE 1
#endif
#endif

#include "app/OmbriApplication.h"
#include "filedialog/OmbriFileDialog.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "mainwindow/ProgramMain.h"
#include "style/StyleManager.h"
#include "utils/AppVars.h"
#include "tests/mainwindow/WindowTestSupport.h"

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Gui.so\nleak:libQt5Widgets.so\nleak:libQt5XcbQpa.so\nleak:libfontconfig.so\nleak:libcrypto.so\nleak:libssl.so\n";
}

// The sanitizer runtime's own record of each thread's dynamic TLS blocks is
// not needed by the leak check (the blocks are heap blocks reached through
// the C library's tables), and with this C library it sometimes records a
// block's bounds from bytes that are no header at all: the leak check then
// scans a wild range and dies ("Tracer caught signal 11"), now and then, on
// whichever thread had such a block.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace {

// How long a modal dialog or a popup may stay open before it counts as
// stuck: the tests that open one answer it within a few event-loop passes.
constexpr int kModalMs = 15000;
int modalBound = kModalMs;

// A modal dialog or a popup menu runs a loop of its own, in which no wait of
// the test is checked: one that stays open too long fails the test, naming
// it, and is closed, which ends its loop.
class ModalWatch : public QObject {
public:
    ModalWatch()
    {
        connect(&timer, &QTimer::timeout, this, [this] { look(); });
        timer.setInterval(200);
    }
    void start()
    {
        seen.clear();
        modalBound = kModalMs;
        timer.start();
    }
    void stop() { timer.stop(); }

private:
    void look()
    {
        for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
            if (!w)
                continue;
            const auto it = std::find_if(seen.begin(), seen.end(), [w](const Seen& s) { return s.widget == w; });
            if (it == seen.end()) {
                seen.push_back({w, QElapsedTimer()});
                seen.back().open.start();
                continue;
            }
            if (it->open.elapsed() < modalBound)
                continue;
            ADD_FAILURE() << (w->isModal() ? "a modal " : "a popup ") << MainWindowTestSupport::describe(w)
                          << " stayed open for " << modalBound << " ms: closed by the watch";
            seen.erase(it);
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
        seen.erase(std::remove_if(seen.begin(), seen.end(), [](const Seen& s) { return !s.widget; }), seen.end());
    }

    struct Seen {
        QPointer<QWidget> widget;
        QElapsedTimer open;
    };
    std::vector<Seen> seen;
    QTimer timer;
};

// The test running and the step it noted, for the run's time limit.
std::mutex runningMutex;
std::string runningTest, runningStep;

// A run that would reach the time limit its ctest entry gives it
// (OMBRI_TEST_TIMEOUT, seconds) ends a little before, saying which test and
// step it was at: a call that never returns on the GUI thread (a wait of the
// program's own) lets no timer of the test fire. A thread of its own for that.
class RunDeadline {
public:
    explicit RunDeadline(int seconds)
    {
        if (seconds <= 0)
            return;
        // The launcher's X server and the process start took some of it.
        const int ms = seconds * 1000 - std::max(5000, seconds * 100);
        thread = std::thread([this, ms, seconds] {
            std::unique_lock<std::mutex> lock(mutex);
            if (wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done; }))
                return;
            std::lock_guard<std::mutex> running(runningMutex);
            std::fflush(stdout);
            std::fprintf(stderr, "\nhang: %s did not end %d ms into the run (its limit: %d s)%s%s\n",
                         runningTest.empty() ? "the run" : runningTest.c_str(), ms, seconds,
                         runningStep.empty() ? "" : "; its last step: ", runningStep.c_str());
            std::fflush(stderr);
            std::_Exit(3);
        });
    }
    ~RunDeadline()
    {
        if (!thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

// What a window leaves for the next one outside itself: the settings it
// stores on closing (the split mode, the modes' values, the recent files,
// the geometry, ...), in the application's store and in the other stores of
// the maker's folder; the files under HOME and the data folder (presets,
// exported files); the language, the theme, the installed file dialogs and
// the dialogs' last folder; and a quit asked for by its closing, which would
// end the next modal loop at once. Each test starts from the state main left,
// taken before the first test: the stores are emptied and filled again in
// place, since the application's store object (which its users keep) stays
// bound to its file.
class FreshStart : public ::testing::EmptyTestEventListener {
public:
    FreshStart(OmbriApplication& app, const QString& home) : app(app), home(home)
    {
        configFolder = qEnvironmentVariable("XDG_CONFIG_HOME");
        dataFolder = qEnvironmentVariable("XDG_DATA_HOME");
        app.settings().sync();
        for (const QString& file : storeFiles()) {
            QSettings store(file, QSettings::IniFormat);
            Contents& c = contents[file];
            for (const QString& key : store.allKeys())
                c[key] = store.value(key);
        }
        language = app.currentLanguage();
        style = QApplication::style()->objectName();
        scale = Ombri::Style::StyleManager::StyleScale();
        dialogs = Ombri::Document::FileFormat::GetFileDialogInterface();
    }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        {
            std::lock_guard<std::mutex> lock(runningMutex);
            runningTest = std::string(test.test_suite_name()) + '.' + test.name();
            runningStep.clear();
        }
        startAfresh();
        modals.start();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        modals.stop();
        std::lock_guard<std::mutex> lock(runningMutex);
        runningTest.clear();
        runningStep.clear();
    }

    void startAfresh()
    {
        // What the last test left to run goes first: a window deleted later
        // stores its settings as it goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTestSupport::clearPendingQuit();
        if (app.currentLanguage() != language)
            app.switchLanguage(language);
        if (QApplication::style()->objectName() != style || Ombri::Style::StyleManager::StyleScale() != scale)
            Ombri::Style::StyleManager::applyStyle(Ombri::Style::StyleManager::createStyle(style), scale);
        Ombri::Document::FileFormat::SetFileDialogInterface(dialogs);
        Ombri::Document::FileFormat::setLastVisitedDirectory(QString());

        QSettings& own = app.settings();
        while (!own.group().isEmpty())
            own.endGroup();
        for (const QString& file : storeFiles()) {
            const bool isOwn = file == own.fileName();
            QSettings other(file, QSettings::IniFormat);
            QSettings& store = isOwn ? own : other;
            store.clear();
            const auto it = contents.find(file);
            if (it != contents.end())
                for (const auto& kv : it->second)
                    store.setValue(kv.first, kv.second);
            store.sync();
        }
        // The stores are handled above, caches may stay, and the log file
        // stays open.
        removeAllBut(home, {configFolder, qEnvironmentVariable("XDG_CACHE_HOME"),
                            dataFolder + QStringLiteral("/OMBRI/Logs")});
    }

private:
    using Contents = std::map<QString, QVariant>;

    // The settings stores: the application's, the maker's own, the publishing
    // dialogs' and any other the program made (the file dialogs' shared one).
    QStringList storeFiles() const
    {
        QStringList files{app.settings().fileName()};
        for (const QString& name : {QString(), QStringLiteral("Publish")})
            files << QSettings(QSettings::NativeFormat, QSettings::UserScope, Ombri::AppVars::companyName(), name)
                         .fileName();
        QDirIterator it(configFolder, {QStringLiteral("*.conf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        for (const auto& c : contents)
            files << c.first;
        files.removeDuplicates();
        return files;
    }

    // Removes everything under `folder` but the paths of `kept`.
    static void removeAllBut(const QString& folder, const QStringList& kept)
    {
        for (const QFileInfo& entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = entry.absoluteFilePath();
            if (kept.contains(path))
                continue;
            const bool holdsKept = std::any_of(kept.begin(), kept.end(), [&](const QString& k) {
                return k.startsWith(path + QLatin1Char('/'));
            });
            if (holdsKept)
                removeAllBut(path, kept);
            else if (entry.isDir() && !entry.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

    OmbriApplication& app;
    QString home, configFolder, dataFolder;
    std::map<QString, Contents> contents;
    QString language, style;
    double scale = 1.0;
    Ombri::Document::FileFormat::FileDialogInterface* dialogs = nullptr;
    ModalWatch modals;
};

FreshStart* freshStart = nullptr;

} // namespace

namespace MainWindowTestSupport {

void setModalBound(int ms)
{
    modalBound = ms;
}

void noteStep(const std::string& step)
{
    std::lock_guard<std::mutex> lock(runningMutex);
    runningStep = step;
}

bool startAfresh()
{
    if (!freshStart)
        return false;
    freshStart->startAfresh();
    return true;
}

} // namespace MainWindowTestSupport

int main(int argc, char** argv)
{
    ProgramMain::prepareProcess();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/mainwindow-test-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OmbriApplication app(argc, argv);
    app.settings().setValue(QStringLiteral("InitOK"), false);
    ProgramMain::prepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    const RunDeadline deadline(qEnvironmentVariableIntValue("OMBRI_TEST_TIMEOUT"));
    freshStart = new FreshStart(app, home.path());
    // The listeners own it.
    ::testing::UnitTest::GetInstance()->listeners().Append(freshStart);
    int result = 0;
    // OMBRI_TEST_ORDER=<file>: the tests the file names (full names, one a
    // line), one after another in its order, in this one process; a filter
    // alone keeps the tests' own order. For checking that no test counts on
    // the ones run before it (the whole list reversed, for one).
    const QString order = qEnvironmentVariable("OMBRI_TEST_ORDER");
    if (order.isEmpty()) {
        result = RUN_ALL_TESTS();
    } else {
        QFile list(order);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "OMBRI_TEST_ORDER: cannot read %s\n", qUtf8Printable(order));
            return 2;
        }
        for (const QByteArray& line : list.readAll().split('\n')) {
            const QByteArray name = line.trimmed();
            if (name.isEmpty())
                continue;
            GTEST_FLAG_SET(filter, name.toStdString());
            result |= RUN_ALL_TESTS();
            if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1) {
                std::fprintf(stderr, "OMBRI_TEST_ORDER: %s names no one test\n", name.constData());
                result = 1;
            }
        }
    }
    // Its watch is a QObject: it goes while the application object exists.
    ::testing::UnitTest::GetInstance()->listeners().Release(freshStart);
    delete freshStart;
    freshStart = nullptr;
    // No pooled thread may be ending while the leak check stops the threads:
    // its tracer can fault on one caught half-way out.
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
#if defined(OMBRI_HAS_LSAN_INTERFACE) && defined(__SANITIZE_ADDRESS__) || defined(OMBRI_HAS_LSAN_INTERFACE) && __has_feature(address_sanitizer)
    // The leak check runs here, while the application object still exists:
    // Qt unloads its platform plugins when it goes, and what they keep would
    // be reported from a module no suppression can name.
    __lsan_do_leak_check();
#endif
    return result;
}
