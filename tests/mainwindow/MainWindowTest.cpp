// The real window, in process: open through the open command (the dialog
// answered by a fake of the registry's dialog interface), the title, the
// Clarifex result saved and read back against the core run here, the save
// question, refusals while saving, recent files, drops and zoom.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QElapsedTimer>
#include <QMenu>
#include <QUrl>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/OmbriApplication.h"
#include "crop/CropTool.h"
#include "dataview/Navigator.h"
#include "crop/CropToolUI.h"
#include "document/MetaData.h"
#include "fileformat/common/FileFormatPNG.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogs.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/Ui_OmbriFileDialogClass.h"
#include "gui/News.h"
#include "gui/NewsWidget.h"
#include "gui/PopupDialog.h"
#include "gui/PublishMenu.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/ToolPalette.h"
#include "mainwindow/CalcPresetThread.h"
#include "mainwindow/FileLoadThread.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/ProgressObject.h"
#include "modes/postfilter/PostFilterUi.h"
#include "publish/MakePublishDialog.h"
#include "publish/TumblrPublisher.h"
#include "style/StyleManager.h"
#include "utils/AppVars.h"
#include "utils/OmbriException.h"
#include "dataview/ImageWindow.h"
#include "gpu/GPUWidget.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/ClarifexModeEntry.h"
#include "mainwindow/FileSaveThread.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/WindowServices.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "tests/publish/OAuth1StandIn.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"
#include "tests/mainwindow/WindowTestSupport.h"
#include "tests/modes/filter/ClarifexFilterTestSupport.h"

namespace MainWindowTestFile {

using namespace Ombri;
using namespace Ombri::Document::FileFormat;
using MainWindowTestSupport::clearPendingQuit;
using MainWindowTestSupport::waitFor;

namespace {

// The PNG writer behind a gate: a real save on the real save thread that
// stays running until the test opens the gate. A test that ends early (a
// failed assertion) opens it as the writer goes, and waits for the save to
// leave it.
class HeldPng : public FileFormatPNG {
public:
    // The wait for the count to reach zero is what keeps mutex and wake alive: a thread still in
    // Save would otherwise touch members that are already destroyed. With no save inside, the
    // predicate holds at once and nothing is waited for.
    ~HeldPng() override
    {
        // release() locks the same mutex, which is not recursive, so it has to run before this
        // function takes the lock.
        release();
        std::unique_lock<std::mutex> lock(mutex);
        // ADD_FAILURE records the failure without returning, which is the form a destructor can
        // use. The 60 s bound keeps a stuck writer from hanging the whole run here.
        if (!wake.wait_for(lock, std::chrono::seconds(60), [this] { return inside == 0; }))
            ADD_FAILURE() << "the held save did not end within 60 s of its release";
    }
    // Runs on the save thread in three stages: count itself in and wait at the gate under the
    // lock, write the file without the lock, then count itself out under the lock again. The
    // interface makes it const, so the members it changes are mutable.
    bool Save(const OptionsPtr& options, DataStorage::ProgressData* progress) const override
    {
        {
            // The inner scope gives the lock back before the real write, so the test thread can
            // call release() or waitEntered() while the file is being written.
            std::unique_lock<std::mutex> lock(mutex);
            ++inside;
            entered = true;
            // Wakes waitEntered() on the test thread; it shares the condition variable with the
            // gate, and each waiter tells by its own predicate whether the call is meant for it.
            wake.notify_all();
            // The wait has no bound of its own: it ends with release(), called by the test or else
            // by the destructor. The gate is not closed again, so a later save through the same
            // object passes straight through.
            wake.wait(lock, [this] { return open; });
        }
        const bool saved = FileFormatPNG::Save(options, progress);
        // The count goes down and the wake-up is sent under the lock. The destructor's wait cannot
        // return before this lock is given up, so the condition variable still exists while
        // notify_all uses it.
        std::lock_guard<std::mutex> lock(mutex);
        --inside;
        wake.notify_all();
        return saved;
    }
    // May be called more than once, as when a test opens the gate and the destructor does so
    // again: it only sets the flag and wakes the waiters.
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        wake.notify_all();
    }
    // Returns false when no save arrives within 60 s. Since entered stays set, true means that a
    // save has come in at some time, not that one is at the gate now.
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return wake.wait_for(lock, std::chrono::seconds(60), [this] { return entered; });
    }
    mutable std::mutex mutex;
    mutable std::condition_variable wake;
    mutable bool entered = false;
    // A count and not a flag, so that the destructor waits for the last save inside, however many
    // there are.
    mutable int inside = 0;
    bool open = false;
};

// Answers the window's open and save questions from the fields a test sets, without showing
// anything, and records what the window passed in. An empty path plays the part of a cancelled
// dialog. The window reaches it through the registry's global dialog interface, which the fixture
// sets and clears.
class FakeDialogs : public FileDialogInterface {
public:
    // Gives back at most one name. The count goes up for a cancelled answer too, so opens tells
    // how often the dialog was asked for, not how many files were chosen.
    QStringList GetOpenFileNames(QWidget*, const FileFormatManager*, const QString& path, bool) override
    {
        ++opens;
        startPath = path;
        return openPath.isEmpty() ? QStringList() : QStringList{openPath};
    }
    FileFormatBase::OptionsPtr GetSaveOptions(QWidget*, const FileFormatManager* manager, const FileFormatBase*,
                                              const QString&, const QString& fileName, const Document::snapshots_t& s,
                                              const DataStorage::PixelPlane& plane) override
    {
        ++saves;
        proposed = fileName;
        // A cancel is reported in two parts: a null result, and the reason left as the manager's
        // last error.
        if (savePath.isEmpty()) {
            manager->SetLastError(QStringLiteral("Canceled by user"));
            return nullptr;
        }
        // A negative current index falls back to the first entry: with current at -1, max(0, -1)
        // picks entry 0. The access through at() throws instead of reading outside the list when
        // there are no entries.
        const auto& doc = s.entries.at(size_t(std::max(0, s.current))).first;
        FileFormatBase::OptionsPtr options =
            manager->GetNativeSaveOptions(savePath, plane, doc ? doc->metaData() : Document::shared_ptr<Document::MetaData>());
        // Only the writer is exchanged; the rest of the options stay as the manager made them for
        // this path. Without options there is nothing to exchange and the null result goes back to
        // the window.
        if (options && held)
            options->format = held;
        return options;
    }
    // Not owned. Tests point it at a local HeldPng, which goes before this fixture's object does,
    // so they set it back to null when they are done.
    HeldPng* held = nullptr;
    // The first two are answers set by the test, the last two are records: startPath is the folder
    // or file the open dialog was to start at, proposed the name offered for saving.
    QString openPath, savePath, startPath, proposed;
    int opens = 0, saves = 0;
};

// Stands in for the window's message boxes, so that no test blocks on one. Both kinds of message
// go into one list, and an empty infos therefore means that neither an information nor a critical
// box was asked for.
class FakeServices : public MainWindowServices {
public:
    void information(QWidget*, const QString&, const QString& text) override { infos << text; }
    void critical(QWidget*, const QString&, const QString& text) override { infos << text; }
    // The front answer is read but not taken away, so a single entry answers each later question
    // as well. With no answers set the result is Cancel, which makes an unexpected question stop
    // the action that led to it.
    int askSaveChanges(QWidget*, const QString&) override
    {
        ++asked;
        return answers.empty() ? int(QMessageBox::Cancel) : answers.front();
    }
    QStringList infos;
    std::deque<int> answers;
    int asked = 0;
};

// The window's settings store, forwarded to another, telling each write first.
class WatchedSettings : public ISettings {
public:
    // Keeps a reference to the other store, which must therefore outlive this object.
    explicit WatchedSettings(ISettings& to) : to(to) {}
    // Called from setValue alone and before the value is passed on, so it sees the program as it
    // stands ahead of the write. Removing or clearing keys is forwarded without a call. While it
    // is empty, writes simply pass through.
    std::function<void(const QString& key)> beforeWrite;

    void clear() override { to.clear(); }
    void sync() override { to.sync(); }
    QSettings::Status status() const override { return to.status(); }
    void beginGroup(const QString& prefix) override { to.beginGroup(prefix); }
    void endGroup() override { to.endGroup(); }
    QString group() const override { return to.group(); }
    int beginReadArray(const QString& prefix) override { return to.beginReadArray(prefix); }
    void beginWriteArray(const QString& prefix, int size) override { to.beginWriteArray(prefix, size); }
    void endArray() override { to.endArray(); }
    void setArrayIndex(int i) override { to.setArrayIndex(i); }
    QStringList allKeys() const override { return to.allKeys(); }
    QStringList childKeys() const override { return to.childKeys(); }
    QStringList childGroups() const override { return to.childGroups(); }
    bool isWritable() const override { return to.isWritable(); }
    void setValue(const QString& key, const QVariant& value) override
    {
        if (beforeWrite)
            beforeWrite(key);
        to.setValue(key, value);
    }
    QVariant value(const QString& key, const QVariant& defaultValue) const override
    {
        return to.value(key, defaultValue);
    }
    void remove(const QString& key) override { to.remove(key); }
    bool contains(const QString& key) const override { return to.contains(key); }

private:
    ISettings& to;
};

// Builds the same picture for the same size on each call, with values that vary in both
// directions. At x 10, y 20 red is 30 + 20 = 50, green 40 + (200 % 37 = 15) = 55 and blue 10 + 100
// = 110; the modulo keeps each channel within 0 to 255.
QImage makePhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 3 + y) % 256, (y * 2 + (x * y) % 37) % 256, (x + y * 5) % 256));
    return image;
}

// Gives each test its own temporary folder, fake dialogs and fake message services, and at most
// one window held at a time. A test either opens a photo through open() or openComputed(), or
// builds the window itself when it needs none. The helpers use ASSERT, which only leaves the
// helper, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFileDialogInterface(&dialogs);
    }
    void TearDown() override
    {
        // The window goes first, while the dialogs and services it was given still exist and are
        // still installed.
        window.reset();
        // The registry holds a plain pointer to the fixture's member, which is about to be
        // destroyed, so it is cleared here.
        SetFileDialogInterface(nullptr);
        // No event loop runs between tests, so objects given to deleteLater would stay on into the
        // next one; this delivers their deletion now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Takes the way a user's open command takes, with the fake dialog naming the file. A window
    // still held is destroyed only after the new one has been built, so a test that needs the old
    // one's settings stored first resets it beforehand.
    void open(const QString& path, Ombri::ISettings* store = nullptr)
    {
        window = std::make_unique<PluginUI>(nullptr, store, &services);
        window->show();
        QTest::qWait(20);
        dialogs.openPath = path;
        window->actions()->fileLoadAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
        // The end of loading alone does not tell success. In a new window the filter appears only
        // when a document has been opened in the mode, so a failed load is caught by this second
        // wait.
        ASSERT_TRUE(waitFor([&] { return window->workspace().filter() != nullptr; }));
    }
    // The suffix of the name chooses the file format. The check is an EXPECT because a function
    // that returns a value cannot use ASSERT.
    QString writePhoto(const char* name, int w, int h)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(makePhoto(w, h).save(path));
        return path;
    }
    // The cast is not checked at run time, so this may be called only while Clarifex is the
    // current mode.
    ClarifexModeEntry* clarifex() { return static_cast<ClarifexModeEntry*>(window->currentModeEntry()); }
    // Opens `input` and waits for its full-size Clarifex result.
    void openComputed(const QString& input)
    {
        ASSERT_NO_FATAL_FAILURE(open(input));
        // Parameter 2 is the number of halvings of the shown level: 0 asks for full size, and 2
        // would give a quarter of the width.
        clarifex()->setParamValue(2, 0);
        // Parameter 3 tells that the full-size result is there. The busy check is needed as well,
        // so that no work of the mode is still running when the test goes on.
        ASSERT_TRUE(waitFor([&] { return clarifex()->getParamValue(3).toBool() && !window->workspace().BusyMode(); }));
    }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    FakeServices services;
    // Declared last and so destroyed first: the window holds a pointer to services, and its
    // closing may still use the members above.
    std::unique_ptr<PluginUI> window;
};

// A window stores its split mode when it closes and the next window reads
// it: within a test that is the program's rule, between tests it is a leak
// (a test after one that divided the view found its window divided). The
// test main starts every test afresh; here that step runs between two
// windows, and the next case checks it ran before it.
TEST_F(MainWindowTest, AWindowClosedDividedLeavesTheNextTestUndivided)
{
    const QString input = writePhoto("split.png", 320, 240);
    ASSERT_NO_FATAL_FAILURE(open(input));
    // The change is made on the view only; it reaches the settings when the window is destroyed on
    // the next line, which is why the reset comes before the store is read.
    window->mainView->SetSplitMode(DataView::SplitDivided, DataView::SplitVertical);
    window.reset();
    QSettings& stored = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
    // The default of 1 stands for tabs, so a key that was not written at all fails this check just
    // as a stored undivided layout would.
    EXPECT_NE(stored.value(QStringLiteral("splitModeNum"), 1).toInt(), 1) << "the closing window stored its split mode";
    ASSERT_NO_FATAL_FAILURE(open(input));
    EXPECT_EQ(window->mainView->SplitMode(), int(DataView::SplitDivided)) << "the next window reads it";
    window.reset();

    ASSERT_TRUE(MainWindowTestSupport::startAfresh()) << "the test main starts no test afresh";
    // The fresh start puts the test main's own file dialogs back, so the fixture's fake has to be
    // installed again before the next open.
    SetFileDialogInterface(&dialogs);
    EXPECT_FALSE(stored.contains(QStringLiteral("splitModeNum")));
    ASSERT_NO_FATAL_FAILURE(open(input));
    EXPECT_EQ(window->mainView->SplitMode(), int(DataView::SplitTabbed)) << "a fresh start opens undivided (tabbed)";
    // Divided again, for the case after it when both run in one process.
    window->mainView->SetSplitMode(DataView::SplitDivided, DataView::SplitHorizontal);
}

TEST_F(MainWindowTest, EveryTestsWindowOpensUndividedWhateverRanBefore)
{
    QSettings& stored = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
    // Read before the window below is built, so that the answer concerns earlier tests and not
    // what this test's own window may store.
    const bool leftByAnEarlierTest = stored.contains(QStringLiteral("splitModeNum"));
    EXPECT_FALSE(leftByAnEarlierTest) << "splitModeNum " << stored.value(QStringLiteral("splitModeNum")).toInt()
                                      << " stored by an earlier test's window";
    ASSERT_NO_FATAL_FAILURE(open(writePhoto("split.png", 320, 240)));
    EXPECT_EQ(window->mainView->SplitMode(), int(DataView::SplitTabbed)) << "undivided (tabbed)";
}

// Each thing a test may leave behind outside its window, changed alone, is as
// the test main found it after the fresh start that runs between two tests.
TEST(MainWindowTestWatch, AFreshStartPutsBackEachThingATestLeft)
{
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // Starts from a known state: the language, style and dialogs read below are then the fresh
    // values, whatever ran earlier in this process.
    ASSERT_TRUE(MainWindowTestSupport::startAfresh()) << "the test main starts no test afresh";
    const QString language = app->currentLanguage();
    const QString style = QApplication::style()->objectName();
    FileDialogInterface* const dialogs = GetFileDialogInterface();
    const QString leftFile = QDir::home().filePath(QStringLiteral("left-by-a-test.txt"));
    // Declared outside the table because its address stays installed in the registry until the
    // fresh start that follows its row.
    MainWindowTestSupport::OpenOnlyDialogs other;
    // Each row pairs a change with a probe. The probe returns text describing what is left over,
    // so a failed comparison prints the leftover itself and not just a true or false.
    struct Row {
        const char* name;
        std::function<void()> leave;
        std::function<std::string()> leftOver;  // empty when put back
    } rows[] = {
        {"a stored setting", [&] { app->settings().setValue(QStringLiteral("splitModeNum"), 3); },
         [&] {
             return app->settings().contains(QStringLiteral("splitModeNum")) ? std::string("splitModeNum stored")
                                                                            : std::string();
         }},
        {"a file under HOME",
         [&] {
             // The ASSERT returns from this lambda only; the loop below turns it into the end of
             // the test.
             QFile f(leftFile);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         [&] { return QFile::exists(leftFile) ? std::string("the file is there") : std::string(); }},
        {"another language", [&] { app->switchLanguage(language == QLatin1String("de") ? "fr" : "de"); },
         [&] { return app->currentLanguage() == language ? std::string() : app->currentLanguage().toStdString(); }},
        {"another theme",
         [&] {
             // Picks whichever theme is not the current one, so the row makes a real change under
             // either: DarkStyle leads to MidStyle, any other leads to DarkStyle.
             Ombri::Style::StyleManager::applyStyle(Ombri::Style::StyleManager::createStyle(
                 style == QLatin1String("DarkStyle") ? QStringLiteral("MidStyle") : QStringLiteral("DarkStyle")));
         },
         [&] {
             const QString now = QApplication::style()->objectName();
             return now == style ? std::string() : now.toStdString();
         }},
        {"other file dialogs", [&] { SetFileDialogInterface(&other); },
         [&] { return GetFileDialogInterface() == dialogs ? std::string() : std::string("the test's dialogs"); }},
        {"the dialogs' last folder", [&] { setLastVisitedDirectory(QDir::tempPath()); },
         [&] { return lastVisitedDirectory().toStdString(); }},
        // A quit asked for outside the application's own loop (a window
        // closing) ends every loop after it at once, until that loop runs.
        {"a quit request", [] { QCoreApplication::quit(); },
         [&] {
             // The exit code tells the two ends apart: 7 comes only from the timer after 50 ms,
             // while a quit still pending ends the loop before the timer can fire.
             QEventLoop loop;
             QTimer::singleShot(50, &loop, [&] { loop.exit(7); });
             return loop.exec() == 7 ? std::string() : std::string("the next loop ended at once");
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(r.leave());
        // Checks the probe itself. Without this, a change that had no effect would leave nothing
        // over and the row would pass without testing the fresh start.
        ASSERT_FALSE(r.leftOver().empty()) << "the change did not take";
        ASSERT_TRUE(MainWindowTestSupport::startAfresh());
        EXPECT_EQ(r.leftOver(), std::string());
    }
}

// A wait that runs out fails, naming its bound: a condition that never holds,
// a window that keeps posting work (a timer of no interval), one that is never
// shown on the screen.
TEST(MainWindowTestWatch, WaitsThatRunOutFailNamingTheirBound)
{
    QElapsedTimer clock;
    clock.start();
    // The macro runs the statement, catches its failure and demands exactly one that contains the
    // given text, so the failure expected here does not count against this test.
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(waitFor([] { return false; }, 200)), "still not so after 200 ms");
    // Far above the 200 ms asked for, to leave room on a loaded machine, yet low enough to show
    // that the given bound was used.
    EXPECT_LT(clock.elapsed(), 5000);
    QWidget busy;
    busy.setWindowTitle(QStringLiteral("Busy"));
    busy.show();
    QTimer spin;
    // The empty slot is enough: a timer with interval 0 fires each time the event loop comes
    // round, so the queue never falls quiet while it runs.
    QObject::connect(&spin, &QTimer::timeout, [] {});
    spin.start(0);
    EXPECT_NONFATAL_FAILURE(MainWindowTestSupport::settle(&busy, 300), "events kept coming for QWidget \"Busy\"");
    spin.stop();
    // With the timer stopped the same window settles under the normal bound, which shows that the
    // failure above came from the timer's events and not from the widget.
    MainWindowTestSupport::settle(&busy);
}

// A modal box or a menu that nobody answers runs a loop of its own, in which
// no wait of the test ends: the test main's watch fails the test, naming it,
// and closes it, so that the loop returns.
TEST(MainWindowTestWatch, AModalOrAMenuLeftOpenFailsTheTestAndIsClosed)
{
    // Shortens the watch's patience to 300 ms, the figure that the expected message for the box
    // repeats.
    MainWindowTestSupport::setModalBound(300);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Nobody answers"), QStringLiteral("A question"),
                    QMessageBox::Ok);
    // exec() blocks in the box's own loop, so this line returns only because the watch, running
    // inside that loop, closes the box.
    EXPECT_NONFATAL_FAILURE(box.exec(), "a modal QMessageBox \"Nobody answers\" stayed open for 300 ms");
    EXPECT_FALSE(box.isVisible());
    QMenu menu;
    // The menu has no window title, so the expected message identifies it by this object name.
    menu.setObjectName(QStringLiteral("unanswered"));
    menu.addAction(QStringLiteral("Stays"));
    EXPECT_NONFATAL_FAILURE(menu.exec(QPoint(20, 20)), "a popup QMenu unanswered stayed open");
    EXPECT_FALSE(menu.isVisible());
}

// For each format the photo is opened and saved through the commands, then the file is compared
// with the filter core run directly on the loaded layer. PNG and TIFF lose nothing and must match
// exactly, while JPEG may differ by up to 64 in a channel. The displayed Before and After views
// and the silent close after saving are checked along the way.
TEST_F(MainWindowTest, OpenSaveAndReadBackTheClarifexResult)
{
    struct Row {
        const char* name;
        const char* input;
        const char* output;
        int tolerance;
    } rows[] = {{"PNG", "photo.png", "out.png", 0}, {"JPEG", "photo.jpg", "out.jpg", 64}, {"TIFF", "photo2.png", "out.tif", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString input = writePhoto(r.input, 640, 480);
        ASSERT_NO_FATAL_FAILURE(open(input));
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - %1 (RGB/8, 640x480)").arg(r.input)))
            << window->windowTitle().toStdString();
        EXPECT_EQ(window->mode(), int(pmClarifex));
        dialogs.savePath = dir.filePath(QLatin1String(r.output));
        window->actions()->fileSaveAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !window->saving(); }));
        EXPECT_EQ(dialogs.proposed, QFileInfo(input).fileName());
        ASSERT_TRUE(QFile::exists(dialogs.savePath)) << services.infos.join('\n').toStdString();
        // Parameter 4 is the mark that the current result has been saved; the window consults the
        // same state when it decides whether to ask before closing.
        EXPECT_TRUE(clarifex()->getParamValue(4).toBool());

        // The core on the whole loaded photo with the options of the result.
        const DataStorage::PixelPlane source = window->workspace().RasterLayerPlane(1);
        DataStorage::PixelPlane expected(source);
        QString message;
        // Uses the options of the result the window actually computed. Running with defaults
        // instead could report a difference that comes from the settings and not from the saving.
        ASSERT_TRUE(Document::Filters::EnhanceFastLaplaceCore(DataStorage::DataPyramid(source),
                                                              clarifex()->clarifex()->lastResultOptions(), expected,
                                                              nullptr, message, true, false));
        QImage want;
        ASSERT_TRUE(DataStorage::PixelPlane2QImage(want, expected, true));
        // Both pictures are brought to the same 32-bit format, so the comparison below sees equal
        // channel layouts whatever depth or format the file reader chose.
        QImage got = QImage(dialogs.savePath).convertToFormat(QImage::Format_RGB32);
        if (got.isNull()) {
            // Without Qt's TIFF plugin the file is read back through the registry.
            DataStorage::PixelPlane back;
            Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
            ASSERT_TRUE(window->formats()->LoadPlane(dialogs.savePath, back, meta, nullptr, nullptr));
            ASSERT_TRUE(DataStorage::PixelPlane2QImage(got, back, true));
            got = got.convertToFormat(QImage::Format_RGB32);
        }
        want = want.convertToFormat(QImage::Format_RGB32);
        // Must stop the test on a mismatch, because the loop reads both pictures with the
        // coordinates of one of them.
        ASSERT_EQ(got.size(), want.size());
        // The position stays at -1,-1 when no pixel differs; otherwise the failure message names
        // the place of the worst one.
        int worst = 0, wx = -1, wy = -1;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                // The distance of two pixels is their largest channel difference, not the sum:
                // 10,20,30 against 12,20,25 gives 5. Keeping the worst pixel instead of an average
                // lets a single damaged spot fail the test.
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                if (d > worst) {
                    worst = d;
                    wx = x;
                    wy = y;
                }
            }
        EXPECT_LE(worst, r.tolerance) << "at " << wx << "," << wy;
        // What the image window shows: the After view differs from the Before
        // view (grabbed from the display, where the viewport draws; two grabs
        // of one view are equal).
        {
            // The grab below is taken relative to the window, so the view's corner is first mapped
            // into the window's coordinates.
            const QRect area(window->mainView->mapTo(window.get(), QPoint(0, 0)), window->mainView->size());
            const auto grabView = [&] {
                // Lets the event loop run for 300 ms so the tab just selected can reach the
                // display before it is read back.
                QTest::qWait(300);
                return window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
            };
            // Tabbed, whatever layout an earlier test of this process stored.
            window->mainView->SetSplitMode(DataView::SplitTabbed, DataView::SplitVertical);
            window->mainView->SetSplitTabbedIndex(DataView::MasterIndex, true);
            const QImage after = grabView();
            window->mainView->SetSplitTabbedIndex(DataView::SlaveIndex, true);
            // A loaded machine may draw the switched tab late: look again for
            // a while before calling the two views equal.
            QImage before = grabView();
            // Up to 20 more grabs, each with its own 300 ms wait, so about 6 s are allowed before
            // the two views count as equal.
            for (int i = 0; i < 20 && before == after; ++i)
                before = grabView();
            window->mainView->SetSplitTabbedIndex(DataView::MasterIndex, true);
            // A failed grab gives a null image, which would differ from any real one and let the
            // comparison below pass for the wrong reason.
            ASSERT_FALSE(after.isNull());
            EXPECT_NE(after, before);
        }
        // Saved: closing asks nothing.
        const int before = services.asked;
        // No answer is set in this test, so an unwanted question would be answered with Cancel and
        // show up here as well as in the count.
        EXPECT_TRUE(window->checkReadyAndQuest());
        EXPECT_EQ(services.asked, before);
        window.reset();
    }
}

// Goes through the answers to the question about an unsaved result. The expected value is whether
// the caller may go on: a save that worked or a discard allows it, while a failed save, a
// cancelled file dialog or a cancel does not.
TEST_F(MainWindowTest, SaveQuestion)
{
    struct Row {
        const char* name;
        int answer;
        bool saveWorks;
        bool dialogCancelled;
        bool expected;
    } rows[] = {{"Save succeeds", QMessageBox::Save, true, false, true},
                {"Save fails (no such folder)", QMessageBox::Save, false, false, false},
                {"Save with the dialog cancelled", QMessageBox::Save, true, true, false},
                {"Discard", QMessageBox::Discard, true, false, true},
                {"Cancel", QMessageBox::Cancel, true, false, false}};
    const QString input = writePhoto("q.png", 320, 240);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open(input));
        // A full-size result that is not saved.
        clarifex()->setParamValue(2, 0);
        ASSERT_TRUE(waitFor([&] { return clarifex()->getParamValue(3).toBool() && !window->workspace().BusyMode(); }));
        // The precondition of each row: a result already marked as saved would raise no question,
        // and the row would test nothing.
        ASSERT_FALSE(clarifex()->getParamValue(4).toBool());
        services.answers = {r.answer};
        // Three ways through the fake dialog: an empty path is a cancel, the plain path can be
        // written, and the one below "missing" fails because that folder is never made.
        dialogs.savePath = r.dialogCancelled ? QString()
                           : r.saveWorks     ? dir.filePath(QStringLiteral("saved.png"))
                                             : dir.filePath(QStringLiteral("missing/saved.png"));
        // Removes what an earlier row saved, so that each row writes a new file. Removing a file
        // that is not there does no harm.
        QFile::remove(dir.filePath(QStringLiteral("saved.png")));
        const int asked = services.asked;
        EXPECT_EQ(window->checkReadyAndQuest(), r.expected);
        EXPECT_EQ(services.asked, asked + 1);
        // The call must not return while the save is still running, since its answer already
        // depends on how the save ended.
        EXPECT_FALSE(window->saving());
        if (r.answer == QMessageBox::Save && !r.saveWorks)
            EXPECT_FALSE(clarifex()->getParamValue(4).toBool()) << "the result stays unsaved";
        window.reset();
    }
}

// Tries a file that cannot be read and a path that does not exist, each over an open photo, and
// checks by the title that the old document stays.
TEST_F(MainWindowTest, LoadingFailuresKeepTheOpenDocument)
{
    const QString good = writePhoto("good.png", 320, 240);
    ASSERT_NO_FATAL_FAILURE(open(good));
    // A small photo is computed at full size at once: drop that result when asked.
    services.answers = {QMessageBox::Discard};
    const QString title = window->windowTitle();
    // A truncated file: the registry's error, the old document kept.
    QFile src(good);
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    QFile bad(dir.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first 200 bytes hold the PNG signature and header, so the file still looks like a PNG,
    // but not the whole picture.
    bad.write(src.read(200));
    bad.close();
    window->loadImage(bad.fileName());
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    // Exactly one message: neither a silent failure nor the same error reported twice.
    ASSERT_EQ(services.infos.size(), 1) << services.infos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(services.infos.first().isEmpty());
    EXPECT_EQ(window->windowTitle(), title);
    // A missing file opens the dialog (answered with nothing here).
    dialogs.openPath.clear();
    const int opens = dialogs.opens;
    window->loadImage(dir.filePath(QStringLiteral("missing.png")));
    // Checked without any wait, so the dialog has to be asked for within the loadImage call
    // itself.
    EXPECT_EQ(dialogs.opens, opens + 1);
    EXPECT_EQ(window->windowTitle(), title);
}

// The proposal is derived from the stored load path. A raw photo's suffix is replaced by .tif, a
// .jpg is kept and a missing suffix becomes .tif. The paths are only text here; no such files
// exist.
TEST_F(MainWindowTest, SaveNameProposals)
{
    const QString input = writePhoto("n.png", 64, 48);
    ASSERT_NO_FATAL_FAILURE(open(input));
    struct Row {
        const char* stored;
        const char* proposed;
    } rows[] = {{"/x/photo.CR2", "/x/photo.tif"}, {"/x/photo.jpg", "/x/photo.jpg"}, {"/x/photo", "/x/photo.tif"}};
    for (const Row& r : rows) {
        window->store().setValue("currentLoadPath", QLatin1String(r.stored));
        EXPECT_EQ(window->proposedSaveName(), QLatin1String(r.proposed)) << r.stored;
    }
}

TEST_F(MainWindowTest, RecentFiles)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    QStringList files;
    // One file more than the list keeps. After all 31, r0 has fallen out and r1 to r30 remain;
    // adding r3 once more moves it to the end and leaves 30.
    for (int i = 0; i < 31; ++i)
        files << writePhoto(qPrintable(QStringLiteral("r%1.png").arg(i)), 4, 4);
    // The files exist on disk because the list drops the ones that are gone, as the check on a
    // deleted file below relies on.
    for (const QString& f : files)
        window->addRecentFile(f);
    window->addRecentFile(files[3]);
    QStringList stored = window->store().value("recentFiles").toStringList();
    EXPECT_EQ(stored.size(), 30);
    EXPECT_EQ(stored.last(), files[3]);
    EXPECT_EQ(stored.count(files[3]), 1);
    // This setting limits only how many entries the menu offers; the stored list keeps its own
    // length, which is why 10 entries can be shown again further down.
    window->store().setValue("recentCount", 5);
    QMenu* menu = window->recentFilesMenu();
    ASSERT_EQ(menu->actions().size(), 5);
    // The list is stored oldest first and the menu shows it newest first, so the last stored entry
    // leads the menu.
    EXPECT_EQ(menu->actions().first()->data().toString(), files[3]);
    // A deleted file goes when the next one is added.
    QFile::remove(files[10]);
    window->addRecentFile(files[0]);
    stored = window->store().value("recentFiles").toStringList();
    EXPECT_FALSE(stored.contains(files[10]));
    window->store().setValue("recentCount", 10);
    EXPECT_EQ(window->recentFilesMenu()->actions().size(), 10);
    window->store().setValue("recentFiles", QStringList());
    // Adds an empty name to an empty list. No expectation follows, so the case asks only that the
    // call returns.
    window->addRecentFile(QString());
    window->store().setValue("recentFiles", QStringList());
}

// A photo named relative to the working folder (as on the command line) is
// stored as its full path, a link as the link: started from another folder,
// its recent entry opens it, without a dialog.
TEST_F(MainWindowTest, ARelativeNameIsStoredInFullAndReopensFromAnotherFolder)
{
    const QString photo = writePhoto("rel.png", 64, 48);
    const QString other = writePhoto("other.png", 32, 32);
    // The link lets the test tell a path made absolute from a path with its links resolved: only
    // the second would turn alias.png into rel.png.
    ASSERT_TRUE(QFile::link(photo, dir.filePath("alias.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    const QString working = QDir::currentPath();
    // The working folder belongs to the whole process. Restoring it in a destructor covers the
    // early returns of the assertions as well, so later tests start from the same folder.
    struct RestoreWorkingFolder {
        QString path;
        ~RestoreWorkingFolder() { QDir::setCurrent(path); }
    } restore{working};
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->show();
    QTest::qWait(20);
    // Sends the event straight to the window, as the system does when it asks the program to open
    // a file, and then waits for the load and the new title. The name is passed as it is, relative
    // to the working folder.
    auto openEvent = [&](const QString& name) {
        QFileOpenEvent event(name);
        QCoreApplication::sendEvent(window.get(), &event);
        ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
        ASSERT_TRUE(waitFor([&] { return window->windowTitle().contains(QFileInfo(name).fileName()); }))
            << window->windowTitle().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(openEvent("rel.png"));
    ASSERT_NO_FATAL_FAILURE(openEvent("./elsewhere/../alias.png"));
    // The expected entry: the folder detour is cleaned away and the link's own name is kept.
    const QString alias = QDir::cleanPath(dir.filePath("alias.png"));
    EXPECT_EQ(window->store().value("recentFiles").toStringList(), (QStringList{photo, alias}));
    EXPECT_EQ(window->store().value("currentLoadPath").toString(), alias);

    // Opens a third photo, so that the title has to change back to rel.png below. The fake dialog
    // keeps answering with other.png, so an open dialog coming up instead of the recent entry
    // could not produce that title.
    dialogs.openPath = other;
    window->actions()->fileLoadAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    ASSERT_TRUE(window->windowTitle().contains("other.png")) << window->windowTitle().toStdString();
    const int opens = dialogs.opens;

    // From this folder the bare name rel.png would find nothing, so the entry works only if the
    // full path was stored.
    ASSERT_TRUE(QDir::setCurrent(dir.filePath("elsewhere")));
    QMenu* menu = window->recentFilesMenu();
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toString() == photo)
            entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // Waits for the title before the end of loading, since loading() alone would also be false if
    // the entry had started nothing.
    ASSERT_TRUE(waitFor([&] { return window->windowTitle().contains("rel.png"); }))
        << window->windowTitle().toStdString();
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    EXPECT_EQ(dialogs.opens, opens) << "the open dialog came instead of the photo";
}

// Relative entries left by earlier runs name no known file: they are not
// offered, go with the next addition, and do not start the open dialog.
TEST_F(MainWindowTest, StoredRelativeEntriesAreDropped)
{
    const QString photo = writePhoto("kept.png", 4, 4);
    QSettings& stored = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
    // Written before the window is built, as if an earlier run had left them. The one absolute
    // entry sits between two relative ones, so the test also shows that dropping keeps the rest.
    stored.setValue("recentFiles", QStringList{"kept.png", photo, "sub/x.png"});
    stored.setValue("currentLoadPath", "kept.png");
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    QMenu* menu = window->recentFilesMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->data().toString(), photo);
    const QString next = writePhoto("next.png", 4, 4);
    window->addRecentFile(next);
    // Adding a file is the moment the stored list is cleaned: the relative entries are gone and
    // the new file follows the old one.
    EXPECT_EQ(window->store().value("recentFiles").toStringList(), (QStringList{photo, next}));
    dialogs.openPath.clear();
    window->actions()->fileLoadAction()->trigger();
    EXPECT_EQ(dialogs.opens, 1);
    // The stored load path is relative too and is not used as a place to start, so the dialog
    // receives an empty path.
    EXPECT_EQ(dialogs.startPath, QString());
    window->store().remove("recentFiles");
}

TEST_F(MainWindowTest, DropsAcceptedAndRefused)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    const QString png = writePhoto("d.png", 4, 4);
    const QString upper = writePhoto("D2.PNG", 4, 4);
    // Only a single local file with a known suffix is accepted, in either letter case. The two
    // files of the third row are each acceptable alone, so their number is the reason for the
    // refusal. The last two paths are never created, as their suffix is what is tested.
    struct Row {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
    } rows[] = {{"one png", {QUrl::fromLocalFile(png)}, true},
                {"upper-case suffix", {QUrl::fromLocalFile(upper)}, true},
                {"two files", {QUrl::fromLocalFile(png), QUrl::fromLocalFile(upper)}, false},
                {"web address", {QUrl(QStringLiteral("https://example.org/a.png"))}, false},
                {"no suffix", {QUrl::fromLocalFile(dir.filePath(QStringLiteral("noname")))}, false},
                {"unknown suffix", {QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.xyz")))}, false}};
    for (const Row& r : rows) {
        QMimeData data;
        data.setUrls(r.urls);
        EXPECT_EQ(window->shouldAcceptDrop(&data), r.accepted) << r.name;
    }
}

// Only sets the window's busy state and starts no save, to check that the open command, a drop and
// a file-open event are all turned away. A later test repeats the requests against a save that
// really runs.
TEST_F(MainWindowTest, OpeningIsRefusedWhileSaving)
{
    const QString input = writePhoto("busy.png", 320, 240);
    ASSERT_NO_FATAL_FAILURE(open(input));
    const QString title = window->windowTitle();
    const QString other = writePhoto("other.png", 100, 80);
    // The save thread is held busy by a save that has not finished.
    window->setPageBusy(true, false);
    const int opens = dialogs.opens;
    window->actions()->fileLoadAction()->trigger();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    window->processURLS(&data);
    QFileOpenEvent request(other);
    QCoreApplication::sendEvent(window.get(), &request);
    EXPECT_FALSE(window->loading());
    EXPECT_EQ(dialogs.opens, opens);
    EXPECT_EQ(window->windowTitle(), title);
    // A refused request must leave a word in the status bar, so the user sees why nothing
    // happened.
    EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty());
    window->setPageBusy(false, false);
}

// The image window is not drawn while a loaded photo is being installed; it
// draws again, the new photo, once the zoom is set (a first open and a
// second one over a shown photo).
TEST_F(MainWindowTest, TheViewDrawsTheNewPhotoOnceItIsInstalled)
{
    const QString first = writePhoto("first.png", 320, 240);
    const QString second = writePhoto("second.png", 160, 120);
    ASSERT_NO_FATAL_FAILURE(open(first));
    // The end of loading comes before the view is allowed to draw again, so the test waits for
    // both before it starts to count frames.
    ASSERT_TRUE(waitFor([&] { return window->mainView->updatesEnabled(); }));
    int frames = 0;
    // The counter lives in this test: the connection ends with it, not with the
    // window, which draws again while it is torn down.
    QObject counterScope;
    QObject::connect(window->mainView->GPUWidget(), &GPU::GPUWidget::PaintGPU, &counterScope, [&] { ++frames; });
    dialogs.openPath = second;
    // The first photo has an unsaved result by now. Without this answer the fake would reply
    // Cancel and the second photo would not be opened.
    services.answers = {int(QMessageBox::Discard)};
    window->actions()->fileLoadAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    ASSERT_TRUE(waitFor([&] { return window->mainView->updatesEnabled(); })) << "the view stays frozen";
    EXPECT_EQ(window->mainView->BaseImageSize().width, 160);
    // Frames drawn during the opening do not count: from here only the update requested next can
    // raise the number.
    frames = 0;
    window->mainView->update();
    EXPECT_TRUE(waitFor([&] { return frames > 0; }, 10000)) << "no frame after the open";
}

// The presets' previews of an opened photo are computed once its first frame
// is drawn: started with the installation, their thread would take a core
// from it and from that frame.
TEST_F(MainWindowTest, ThePresetPreviewsStartAfterTheOpenedPhotosFirstFrame)
{
    const QString first = writePhoto("first.png", 320, 240);
    const QString second = writePhoto("second.png", 160, 120);
    ASSERT_NO_FATAL_FAILURE(open(first));
    CalcPresetThread* presets = window->presetThumbnails();
    // The thread must be idle before the signals are connected. Otherwise previews of the first
    // photo could still report and be taken for those of the second.
    ASSERT_TRUE(waitFor([&] { return window->mainView->updatesEnabled() && !presets->isRunning(); }));
    // Atomic because frames is raised on this thread and read on the previews' thread as it
    // starts. The -1 means that no start has been recorded yet.
    std::atomic<int> frames{0}, framesAtStart{-1};
    QObject counterScope;
    QObject::connect(window->mainView->GPUWidget(), &GPU::GPUWidget::PaintGPU, &counterScope, [&] { ++frames; });
    // Emitted on the previews' own thread as it starts.
    QObject::connect(presets, &QThread::started, &counterScope, [&] {
        int unset = -1;
        // Stores the frame count only while the value is still -1, so the first start is kept and
        // later restarts of the thread do not overwrite it.
        framesAtStart.compare_exchange_strong(unset, frames.load());
    }, Qt::DirectConnection);
    // Counted on this thread: the previews' thread emits presetReady, and a
    // signal spy would append to its list there while this thread reads it.
    int ready = 0;
    // The queued connection brings the call to the thread of counterScope, which is the test's
    // own, so ready can be a plain int.
    QObject::connect(presets, &CalcPresetThread::presetReady, &counterScope, [&](int, int) { ++ready; },
                     Qt::QueuedConnection);
    dialogs.openPath = second;
    services.answers = {int(QMessageBox::Discard)};
    window->actions()->fileLoadAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    ASSERT_TRUE(waitFor([&] { return ready > 0; })) << "no preview after the open";
    // Zero would mean that the thread started before any frame of the new photo; a value still at
    // -1 would fail here as well.
    EXPECT_GT(framesAtStart.load(), 0) << "the previews started before the new photo was drawn";
}

// The navigator draws nothing while the image window is held for a photo
// being installed (its frames then are of the old photo, or of the new one
// before the mode is set up), and it draws again afterwards.
TEST_F(MainWindowTest, TheNavigatorWaitsForTheImageWindowsFirstFrame)
{
    const QString first = writePhoto("first.png", 320, 240);
    const QString second = writePhoto("second.png", 160, 120);
    ASSERT_NO_FATAL_FAILURE(open(first));
    ASSERT_TRUE(waitFor([&] { return window->mainView->updatesEnabled(); }));
    int heldFrames = 0, frames = 0;
    QObject counterScope;
    // Looks at the image window's state at the very moment the navigator paints. A check after the
    // load would come too late to see a frame drawn during the hold.
    QObject::connect(window->mainNavigator->GPUWidget(), &GPU::GPUWidget::PaintGPU, &counterScope, [&] {
        ++frames;
        if (!window->mainView->updatesEnabled())
            ++heldFrames;
    });
    dialogs.openPath = second;
    services.answers = {int(QMessageBox::Discard)};
    window->actions()->fileLoadAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    ASSERT_TRUE(waitFor([&] { return window->mainView->updatesEnabled(); }));
    EXPECT_TRUE(window->mainNavigator->updatesEnabled()) << "the navigator stays frozen";
    EXPECT_EQ(heldFrames, 0);
    frames = 0;
    window->mainNavigator->GPUWidget()->update();
    // Guards the other side: a navigator that never drew again would also have counted no frames
    // during the hold.
    EXPECT_TRUE(waitFor([&] { return frames > 0; }, 10000)) << "no navigator frame after the open";
}

// A 64x48 picture would have to be enlarged to fill the image area, so the fitted zoom stops at
// 1.0.
TEST_F(MainWindowTest, FitNeverEnlargesASmallImage)
{
    const QString input = writePhoto("small.png", 64, 48);
    ASSERT_NO_FATAL_FAILURE(open(input));
    window->zoomFitToView();
    QTest::qWait(20);
    EXPECT_DOUBLE_EQ(window->mainView->ImageZoom(), 1.0);
}

// The Clarifex mode shows its preview, a power-of-two reduction of the photo:
// entering or leaving it keeps the same part of the photo in view, the zoom
// and the centre rescaled by 2 to the number of halvings; between the two
// full-size modes the view stays as it is.
TEST_F(MainWindowTest, ModeSwitchRescalesZoomAndCentreByThePreviewHalvings)
{
    // Large enough that the Clarifex mode opens it at half size (and that the
    // view, zoomed in, shows a part away from the centre: a picture smaller
    // than the view is centred whatever is asked).
    const QString input = writePhoto("modes.png", 2560, 1920);
    ASSERT_NO_FATAL_FAILURE(open(input));
    ASSERT_EQ(window->mode(), int(pmClarifex));
    // Waits for a picture of the given width and for the mode's work to end. The width identifies
    // the level on show: 2560 is the full photo, 1280 half and 640 a quarter.
    const auto settle = [&](int shownWidth) {
        return waitFor([&] {
            return window->mainView->BaseImageSize().width == shownWidth && !window->workspace().BusyMode();
        });
    };
    // Switches as a user would, through the combo box. setCurrentIndex alone does not emit
    // activated, which Qt sends only for a user's choice, so the signal is emitted by hand.
    const auto switchTo = [&](int mode) {
        const int index = window->modeCombo->findData(mode);
        ASSERT_GE(index, 0);
        window->modeCombo->setCurrentIndex(index);
        emit window->modeCombo->activated(index);
        ASSERT_EQ(window->mode(), mode);
    };
    ASSERT_TRUE(settle(1280)) << window->mainView->BaseImageSize().width;
    ASSERT_TRUE(clarifex()->setParamValue(2, 2));  // a quarter of the photo's width
    ASSERT_TRUE(settle(640)) << window->mainView->BaseImageSize().width;
    // The position is in pixels of the quarter level, which is 640 by 480. It is off the centre of
    // 320,240, so that an unscaled or recentred view would be noticed.
    window->mainView->SetImagePivotZoom(GPU::DPoint(250, 200), 4.0);
    QTest::qWait(50);
    ASSERT_DOUBLE_EQ(window->mainView->ImageZoom(), 4.0);
    // The view snaps its centre to its own grid, a fraction of a pixel.
    const GPU::DPoint centre = window->mainView->ImagePivot();
    ASSERT_NEAR(centre.x, 250, 0.5);
    ASSERT_NEAR(centre.y, 200, 0.5);

    // The zoom and factor are both measured from the quarter level, not from the step before. At
    // full size the zoom is 4 / 4 = 1 and the centre 250 * 4 = 1000; back at half size they are 4
    // / 2 = 2 and 250 * 2 = 500. Zoom times factor stays 4, which means the same part of the photo
    // at the same size on screen.
    struct Step {
        const char* name;
        int mode;
        int shownWidth;
        double zoom, factor;
    } steps[] = {{"Clarifex to Prepress: two halvings undone", pmPrepress, 2560, 1.0, 4},
                 {"Prepress to Smart Correction: unchanged", pmSmartCorrection, 2560, 1.0, 4},
                 // The mode starts again at its own first level, half size.
                 {"back to Clarifex: one halving", pmClarifex, 1280, 2.0, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_NO_FATAL_FAILURE(switchTo(s.mode));
        ASSERT_TRUE(settle(s.shownWidth)) << window->mainView->BaseImageSize().width;
        EXPECT_DOUBLE_EQ(window->mainView->ImageZoom(), s.zoom);
        // Compares with the centre the view really took and not with the 250 asked for, so its
        // snapping is not multiplied by 4 into a false failure.
        EXPECT_NEAR(window->mainView->ImagePivot().x, centre.x * s.factor, 0.5);
        EXPECT_NEAR(window->mainView->ImagePivot().y, centre.y * s.factor, 0.5);
    }
}

TEST_F(MainWindowTest, ThePostProcessingPanelServesTheModesOnItsTab)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->show();
    QTest::qWait(20);
    GUI::PostFilter::PostFilterUi* panel = window->postProcessingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(window->tab_Post->isAncestorOf(panel));
    // indexOf gives -1 for a widget that is not in the layout.
    EXPECT_LT(window->tab_Post->layout()->indexOf(window->widgetPost), 0) << "the placeholder is taken out";
    EXPECT_EQ(window->tabWidget->tabText(window->tabWidget->indexOf(window->tab_Post)), QStringLiteral("Post processing"));
    // Without a document the panel is connected to nothing.
    QTest::qWait(50);
    EXPECT_FALSE(panel->IsConnected());
    // With one, the mode's output goes through it into the shown and saved pyramid.
    window.reset();
    // The small photo has to be fully computed first, since the panel is connected through the
    // mode's output.
    ASSERT_NO_FATAL_FAILURE(openComputed(writePhoto("post.png", 320, 240)));
    EXPECT_TRUE(window->postProcessingPanel()->IsConnected());
}

TEST_F(MainWindowTest, TopBarAndNavigatorFollowTheStoredStates)
{
    // The first three values are what the store holds, and an invalid QVariant means that the key
    // is absent, so that the default applies. The last three are what the window must show for
    // them.
    struct Row {
        const char* name;
        QVariant lock, expanded, navigator;
        bool barExpanded, rollupShown, navigatorExpanded;
    } rows[] = {{"defaults", QVariant(), QVariant(), QVariant(), true, false, true},
                {"locked keeps it expanded", true, false, false, true, false, false},
                {"unlocked and rolled up", false, false, true, false, true, true},
                {"unlocked and expanded", false, true, true, true, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QSettings& s = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
        const std::pair<const char*, QVariant> stored[] = {
            {"Topbar/LockPanel", r.lock}, {"Topbar/isExpanded", r.expanded}, {"boxNavgExpanded", r.navigator}};
        for (const auto& [key, value] : stored) {
            // Removing the key matters as much as setting it, because a window of the previous row
            // has written its own values to the same store.
            if (value.isValid())
                s.setValue(QLatin1String(key), value);
            else
                s.remove(QLatin1String(key));
        }
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        window->show();
        QTest::qWait(20);
        EXPECT_EQ(window->topRollup->isExpanded(), r.barExpanded);
        // isVisibleTo asks whether the button would show together with the window, so the result
        // does not depend on whether the window itself is on the screen at that moment.
        EXPECT_EQ(window->topRollup->toggleButton()->isVisibleTo(window.get()), r.rollupShown);
        EXPECT_EQ(window->boxNavigator->isExpanded(), r.navigatorExpanded);
        EXPECT_EQ(window->boxNavigator->contentWidget(), static_cast<QWidget*>(window->mainNavigator));
        EXPECT_EQ(window->serviceTopPanel->property("ombriShape").toString(), QStringLiteral("TopBar"));
        // Written back as they are when the window goes.
        window->boxNavigator->setExpanded(!r.navigatorExpanded, false);
        window.reset();
        // The state in effect is stored, not the value that was read: in the locked row the store
        // held false, the bar was kept expanded, and true is written back.
        EXPECT_EQ(s.value(QStringLiteral("Topbar/isExpanded")).toBool(), r.barExpanded);
        // The navigator was flipped just before the window went, so the opposite of the row's
        // value proves that the closing wrote it and that it is not simply the old entry.
        EXPECT_EQ(s.value(QStringLiteral("boxNavgExpanded")).toBool(), !r.navigatorExpanded);
    }
}

// One shared action is placed in the palette of each mode: first in Clarifex, followed by a
// separator, and second in the others. The checks go through the palettes that the modes' filters
// make, so no photo has to be open.
TEST_F(MainWindowTest, TheCropCommandIsInEveryPalette)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    QAction* crop = window->cropCommand();
    ASSERT_NE(crop, nullptr);
    EXPECT_FALSE(crop->isCheckable());
    EXPECT_EQ(crop->data().toInt(), -1);
    EXPECT_TRUE(crop->text().isEmpty());
    for (const std::unique_ptr<ModeEntry>& m : window->modes()) {
        SCOPED_TRACE(m->name());
        auto* palette = qobject_cast<GUI::ToolPalette*>(m->filter()->MakeToolPalette());
        ASSERT_NE(palette, nullptr);
        EXPECT_FALSE(palette->isMovable());
        const QList<QAction*> acts = palette->actions();
        // Also makes the accesses to the first two entries below valid.
        ASSERT_GE(acts.size(), 2);
        // The action is a single object shared by the palettes, so finding it twice in one would
        // mean it had been added again.
        EXPECT_EQ(acts.count(crop), 1);
        if (m->number() == pmClarifex) {
            EXPECT_EQ(acts[0], crop) << "the command leads the Clarifex palette";
            EXPECT_TRUE(acts[1]->isSeparator());
        } else {
            EXPECT_EQ(acts[1], crop);
        }
        QWidget* button = palette->widgetForAction(crop);
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->minimumWidth(), 29);
        EXPECT_GE(button->minimumHeight(), 29);
    }
}

// Unit 2 is per inch and 3 per centimetre, the latter converted with 2.54: 28 gives 71.12 and is
// accepted, while 27 is not. Per inch, 72 is accepted and 71 is not. One axis that is too low
// sends both back to the screen's values, as the row with 71 and 300 shows.
TEST_F(MainWindowTest, ImageResolutionFromMetadataOrScreen)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    const std::pair<double, double> screen(window->physicalDpiX(), window->physicalDpiY());
    struct Row {
        const char* name;
        QVariant unit, x, y;
        double wx, wy; // 0: the screen's
    } rows[] = {{"72 x 72 per inch", 2, 72, 72, 72, 72},
                {"fractions cut off", 2, 300.9, 150.5, 300, 150},
                {"71 per inch is too low", 2, 71, 300, 0, 0},
                {"28 x 28 per centimetre", 3, 28, 28, 71.12, 71.12},
                {"27 per centimetre is too low", 3, 27, 28, 0, 0},
                {"unknown unit", 1, 300, 300, 0, 0},
                {"no number", 2, QStringLiteral("nan"), 300, 0, 0},
                {"no unit", QVariant(), 300, 300, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
        Document::MetaDataSection::ptr_t& std = meta->rwGetSection("/STD");
        std.ExclusiveData();
        // Leaves the key out altogether for the row without a unit, which is a different case from
        // an unknown unit number.
        if (r.unit.isValid())
            std->SetValue("ResolutionUnit", r.unit);
        std->SetValue("XResolution", r.x);
        std->SetValue("YResolution", r.y);
        const std::pair<double, double> got = window->getImageDpi(meta);
        // A wanted value of 0 in the table stands for the screen's resolution, which is known only
        // at run time.
        const std::pair<double, double> want = r.wx == 0 ? screen : std::pair<double, double>(r.wx, r.wy);
        EXPECT_NEAR(got.first, want.first, 1e-9);
        EXPECT_NEAR(got.second, want.second, 1e-9);
    }
    // Without any metadata the screen's resolution is returned, too.
    EXPECT_EQ(window->getImageDpi(Document::shared_ptr<Document::MetaData>()), screen);
}

TEST_F(MainWindowTest, NewsPopUpAtTheRightEdgeUnderTheTopBar)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->show();
    QTest::qWait(50);
    GUI::NewsButton* button = window->notificationsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), window->serviceTopPanel);
    EXPECT_EQ(window->rightButtonsLayout->indexOf(button), window->rightButtonsLayout->count() - 1);
    // Calls the slot by its name through Qt's meta-object system, in place of a click on the
    // button.
    QMetaObject::invokeMethod(window.get(), "onNotificationsPressed");
    GUI::PopupDialog* popup = window->notificationsPopup();
    ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }, 2000));
    const QRect area = window->contentsRect();
    // The width is 300 scaled by the interface scale but never more than the window's content: at
    // a scale of 1.5 it is 450, or the content width if that is smaller.
    const int width = std::min(int(300 * Style::StyleManager::StyleScale()), area.width());
    EXPECT_EQ(popup->width(), width);
    EXPECT_EQ(popup->geometry().right(), window->mapToGlobal(area.topRight()).x());
    const int barBottom =
        window->serviceTopPanel->mapToGlobal(QPoint(0, window->serviceTopPanel->height())).y();
    // One pixel of play is allowed for the rounding of scaled sizes.
    EXPECT_NEAR(popup->geometry().top(), barBottom, 1);
    popup->reject();
}

// The real window's share button: off without a photo, on with one; its menu's
// Tumblr button posts the photo to the local Tumblr stand-in.
TEST_F(MainWindowTest, ShareButtonPostsToTheTumblrStandInFromTheWindowsMenu)
{
    using namespace PublishTest;
    // The local service needs its test certificates. Where they cannot be had the test is skipped
    // with the reason and does not fail.
    if (!testCertificates().ok)
        GTEST_SKIP() << testCertificates().reason.toStdString();
    const char key[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    const char secret[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    FakeEnvironment env;
    TrustTestCa trust;
    ServiceStandIn server;
    OAuth1Service service{server, QString::fromLatin1(key), QString::fromLatin1(secret)};
    PlainListener callbackPort;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(callbackPort.start());
    // Signing in and the API use the same local server, so its address is entered for both below.
    const QString base = server.url(QString()).toString();
    configure(QStringLiteral("Tumblr"),
              {{QStringLiteral("ConsumerKey"), QString::fromLatin1(key)},
               {QStringLiteral("ConsumerSecret"), QString::fromLatin1(secret)},
               {QStringLiteral("CallbackUrl"),
                QStringLiteral("http://127.0.0.1:%1/sign-in-with-tumblr/").arg(callbackPort.port())},
               {QStringLiteral("OAuthUrl"), base},
               {QStringLiteral("ApiUrl"), base},
               {QStringLiteral("CookieDomain"), QStringLiteral(".tumblr.test")}});
    const QByteArray user = "{\"response\": {\"user\": {\"name\": \"Jane\", \"blogs\": ["
                            "{\"url\": \"http:\\/\\/jane.tumblr.test\\/\"}]}}}";
    server.route("GET", QStringLiteral("/v2/user/info"),
                 [user](const StandInRequest&) { return StandInReply{200, {}, user, 0, false}; });
    server.route("POST", QStringLiteral("/v2/blog/jane.tumblr.test/post"), [](const StandInRequest&) {
        return StandInReply{201, {}, "{\"meta\": {\"status\": 201}, \"response\": {\"id\": 42}}", 0, false};
    });
    // A token the server already knows is stored beforehand, so the dialog can go straight to
    // composing. Without it the sign-in prompt would come up, which the script below treats as an
    // end.
    const auto token = service.addAccessToken();
    env.secrets.put(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), token.first);
    env.secrets.put(QStringLiteral("Tumblr"), QStringLiteral("auth_secret"), token.second);

    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->show();
    QTest::qWait(20);
    // Checked before a photo is open; openComputed() then replaces this window by another that has
    // one.
    EXPECT_FALSE(window->btnShare->isEnabled()) << "share without a photo";
    ASSERT_NO_FATAL_FAILURE(openComputed(writePhoto("tumblr.png", 64, 48)));
    EXPECT_TRUE(window->btnShare->isEnabled()) << "share with a photo";

    QToolButton* tumblr = nullptr;
    // The buttons are told apart by their Service property, so the test does not depend on their
    // order or their texts.
    for (QToolButton* b : window->btnShare->menu()->findChildren<QToolButton*>())
        if (b->property("Service").toString() == QLatin1String("Tumblr"))
            tumblr = b;
    ASSERT_NE(tumblr, nullptr);
    // Sharing opens nothing when the user is root, which a test run in a container may be, so an
    // ordinary user number is reported for the length of the test.
    const Publish::UserIdSource previous = Publish::SetUserIdSource([] { return 1000u; });
    // The dialog runs modal: the script goes on from a timer inside its loop.
    int state = -1;
    bool clicked = false, closed = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Publish::TumblrPublisher*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Any other modal window would block the click below for good, since nobody answers
            // it. It is reported with its class and closed so that the loop returns.
            if (QWidget* other = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal " << other->metaObject()->className() << " opened";
                other->close();
            }
            return;
        }
        state = int(dialog->state());
        // The timer fires many times while the dialog is composing; the flag makes sure that the
        // upload is pressed only once.
        if (!clicked && dialog->state() == Publish::TumblrPublisher::Composing) {
            clicked = true;
            dialog->form().btnUpload->click();
        }
        // The dialog is closed when the post is through, when it asks for a sign-in that cannot
        // happen here, or after 60 s. Without the last two the modal loop would never return; the
        // state check after it then reports the failure.
        if (dialog->state() == Publish::TumblrPublisher::Published || dialog->state() == Publish::TumblrPublisher::SignInPrompt ||
            elapsed.elapsed() > 60000) {
            closed = true;
            dialog->reject();
        }
    });
    script.start(20);
    // Blocks until the script has closed the dialog, so what follows sees the finished exchange.
    tumblr->click();
    script.stop();
    // Put back before any ASSERT can leave the test, as the source is global to the process.
    Publish::SetUserIdSource(previous);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(clicked) << "the dialog never came to composing, state " << state;
    EXPECT_EQ(state, int(Publish::TumblrPublisher::Published));
    ASSERT_FALSE(server.requests.empty());
    // The post is the last request of the exchange, after the one for the user's blogs.
    const StandInRequest& post = server.requests.back();
    EXPECT_EQ(post.method, QByteArray("POST"));
    EXPECT_EQ(post.path, QStringLiteral("/v2/blog/jane.tumblr.test/post"));
    EXPECT_TRUE(post.body.startsWith("type=photo&caption=")) << post.body.left(40).toStdString();
    EXPECT_TRUE(service.checks.back().ok) << service.checks.back().why.toStdString();
}

TEST_F(MainWindowTest, ShareWithAServiceNoPublisherHasOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(openComputed(writePhoto("share.png", 64, 48)));
    // Not as root, where nothing opens for any service.
    const Publish::UserIdSource previous = Publish::SetUserIdSource([] { return 1000u; });
    const int before = QApplication::topLevelWidgets().size();
    // Emits the menu's signal directly, because the menu offers no button for a service without a
    // publisher.
    emit window->shareMenu()->ServiceClicked(QStringLiteral("Myspace"));
    Publish::SetUserIdSource(previous);
    // Gives a window opened from a queued call time to appear before the count is compared.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, TheTitleOfACmyk16BitPhoto)
{
    const QString path = dir.filePath(QStringLiteral("a.tif"));
    {
        // Written with the registry's own writer at the real size and depth, so the title's CMYK,
        // 16 and 3000x2000 are all read back from the file. The scope lets the plane and this
        // manager go before the window opens it.
        DataStorage::PixelPlane cmyk(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::CMYK, false),
                                     DataStorage::ctUInt16, Detail::SizeT<int>(3000, 2000));
        FileFormatManager formats;
        const auto options = formats.GetNativeSaveOptions(path, cmyk, Document::shared_ptr<Document::MetaData>(new Document::MetaData));
        ASSERT_TRUE(options && formats.Save(options, nullptr)) << formats.lastError().toStdString();
    }
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->show();
    QTest::qWait(20);
    window->loadImage(path);
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - a.tif (CMYK/16, 3000x2000)")))
        << window->windowTitle().toStdString();
}

// A cancel while the reader runs, and one after it finished but before the
// window took the document: neither touches the open document or the crop
// tool's source.
TEST_F(MainWindowTest, ACancelledLoadKeepsTheDocumentAndTheCropSource)
{
    const QString first = writePhoto("first.png", 320, 240);
    const QString second = writePhoto("second.png", 640, 480);
    for (bool afterReader : {false, true}) {
        SCOPED_TRACE(afterReader ? "after the reader finished" : "while reading");
        ASSERT_NO_FATAL_FAILURE(open(first));
        services.answers = {QMessageBox::Discard};
        const QString title = window->windowTitle();
        // The two photos differ in size, so the width alone tells which of them the document and
        // the crop tool refer to: 320 for the first, 640 for the second.
        const Detail::SizeT<int> source = window->cropToolPanel()->cropTool().source.size;
        ASSERT_EQ(source.width, 320);
        const int infos = services.infos.size();
        window->loadImage(second);
        ASSERT_TRUE(window->loading());
        // Waiting blocks this thread's event loop, so the finish report stays in the queue and the
        // cancel below reaches a load that is complete but not yet taken over.
        if (afterReader)
            window->fileLoadThread()->wait(); // finished, its report not yet delivered
        window->fileProgressObject()->setCanceled();
        // Runs the event loop, which delivers the finish report; the cancel has to be noticed at
        // that point at the latest.
        ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->workspace().document()->size().width, 320);
        EXPECT_EQ(window->cropToolPanel()->cropTool().source.size.width, 320);
        EXPECT_EQ(window->cropToolPanel()->cropTool().source.size.height, 240);
        EXPECT_EQ(services.infos.size(), infos) << "a cancel shows nothing";
        window.reset();
    }
}

TEST_F(MainWindowTest, ACancelledSaveMarksNothingSaved)
{
    ASSERT_NO_FATAL_FAILURE(openComputed(writePhoto("cancel.png", 320, 240)));
    HeldPng held;
    dialogs.held = &held;
    dialogs.savePath = dir.filePath(QStringLiteral("cancelled.png"));
    const QString loadPath = window->store().value("currentLoadPath").toString();
    window->saveImage();
    ASSERT_TRUE(window->saving());
    // The writer now stands at the gate, so the cancel below falls within a running save and not
    // before its start.
    ASSERT_TRUE(held.waitEntered());
    // The cancel is set before the gate opens. The other order would let a fast writer finish
    // first, and the test would then see an ordinary save.
    window->fileProgressObject()->setCanceled();
    held.release();
    ASSERT_TRUE(waitFor([&] { return !window->saving(); }));
    EXPECT_FALSE(clarifex()->getParamValue(4).toBool());
    EXPECT_TRUE(services.infos.isEmpty()) << services.infos.join('\n').toStdString();
    // A completed save moves the load path to the saved file; a cancelled one must leave it on the
    // photo that was opened.
    EXPECT_EQ(window->store().value("currentLoadPath").toString(), loadPath);
    // The top panel must be usable again after the cancel and not stay locked by the save.
    EXPECT_TRUE(window->serviceTopPanel->isEnabled());
    dialogs.held = nullptr;
}

TEST_F(MainWindowTest, ClosingDuringASaveWaitsAndAsksNothingMore)
{
    ASSERT_NO_FATAL_FAILURE(openComputed(writePhoto("closing.png", 320, 240)));
    HeldPng held;
    dialogs.held = &held;
    dialogs.savePath = dir.filePath(QStringLiteral("closing-out.png"));
    window->saveImage();
    ASSERT_TRUE(held.waitEntered());
    const int asked = services.asked;
    // The gate is opened by a timer on this same thread, so close() has to keep handling events
    // while it waits. A wait that blocked the thread would never let the timer fire.
    QTimer::singleShot(200, [&] { held.release(); });
    // Returns true only after the held save has ended, and the checks below therefore need no
    // further wait.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->saving());
    EXPECT_EQ(services.asked, asked) << "the finished save leaves nothing to ask about";
    EXPECT_TRUE(QFile::exists(dialogs.savePath));
    dialogs.held = nullptr;
}

// Closing the window lets the mode's filter go, which ends its run, before
// the first setting is written: saving the modes' settings takes their panels'
// values into the options a run reads on its worker thread. The run here is
// held on its worker until a cancel reaches it.
TEST_F(MainWindowTest, ClosingEndsTheRunningFilterBeforeTheFirstSettingIsWritten)
{
    // Wraps the application's real settings, so the window reads and writes what it would without
    // the watching store.
    TSettings<QSettings> appStore(&qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings());
    WatchedSettings store(appStore);
    ASSERT_NO_FATAL_FAILURE(open(writePhoto("held-run.png", 320, 240), &store));
    SmartPtr<ModesTest::FakeClarifex> held(new ModesTest::FakeClarifex());
    // The latch is closed before the filter is handed over, so the run that this starts is sure to
    // stop at it.
    held->latch.close();
    window->workspace().SetFilter(SmartPtr<Document::WorkSpaceFilter>(held.get()));
    ASSERT_TRUE(waitFor([&] { return held->latch.waiters() == 1; })) << "the filter's run waits at the latch";

    QString firstKey;
    bool runEnded = false, filterLetGo = false;
    PluginUI* closing = window.get(); // the pointer is cleared before the destructor runs
    // Set only now, after the opening, so writes made while the window was built or the photo
    // loaded are not taken for the first one of the closing.
    store.beforeWrite = [&](const QString& key) {
        if (!firstKey.isEmpty())
            return;
        firstKey = key;
        // Both are needed: no thread stands at the latch any more, and the filter has no job left
        // running.
        runEnded = held->latch.waiters() == 0 && !held->jobBusy();
        filterLetGo = closing->workspace().filter() != held.get();
    };
    // The store and the callback live in this test, so the window has to go here, before they do.
    window.reset();
    EXPECT_EQ(firstKey, QStringLiteral("geometry"));
    EXPECT_TRUE(runEnded) << "the run still stood at the latch when the settings were written";
    EXPECT_TRUE(filterLetGo) << "the filter was still the workspace's when the settings were written";
    EXPECT_EQ(held->latch.waiters(), 0);
    EXPECT_FALSE(held->jobBusy());
}

// The window takes over what the load thread made only after the thread's own
// hand-over. Here the finish report is delivered straight from the posted
// events once Qt counts the thread finished, with no wake-up of the event loop
// between (the sanitizer of threads takes the wake-up's pipe for an order), so
// under that sanitizer only the thread's hand-over orders the results before
// the window reads them.
TEST_F(MainWindowTest, TheFinishedLoadIsTakenOverAfterTheThreadsHandOver)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->show();
    QTest::qWait(20);
    dialogs.openPath = writePhoto("hand-over.png", 320, 240);
    window->actions()->fileLoadAction()->trigger();
    ASSERT_TRUE(window->loading());
    // Qt's own poll, which orders nothing the sanitizer sees.
    const QThread* plain = window->fileLoadThread();
    // isFinished is not virtual, so through a QThread pointer this is Qt's own function whatever
    // the derived class declares. Sleeping between the polls handles no events, so the finish
    // report stays posted. About 60 s are allowed.
    for (int i = 0; i < 60000 && !plain->isFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(plain->isFinished());
    // Delivers only the queued calls meant for the window, which include the thread's finish
    // report, without entering an event loop.
    QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    // Checked at once with no waiting, since the handling has already happened inside the call
    // above.
    EXPECT_FALSE(window->loading()) << "the finish report was handled";
    EXPECT_TRUE(services.infos.isEmpty()) << services.infos.join('\n').toStdString();
    EXPECT_NE(window->workspace().filter(), nullptr) << "the loaded photo is open in the mode";
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("hand-over.png")));
}

// The same for the save thread: the window reads its result after its hand-over.
TEST_F(MainWindowTest, TheFinishedSaveIsTakenOverAfterTheThreadsHandOver)
{
    ASSERT_NO_FATAL_FAILURE(openComputed(writePhoto("hand-over-save.png", 320, 240)));
    dialogs.savePath = dir.filePath(QStringLiteral("hand-over-out.png"));
    window->saveImage();
    ASSERT_TRUE(window->saving());
    const QThread* plain = window->fileSaveThread();
    // As for the load: polling without handling events keeps the finish report in the queue until
    // it is delivered on purpose below.
    for (int i = 0; i < 60000 && !plain->isFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(plain->isFinished());
    QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    EXPECT_FALSE(window->saving()) << "the finish report was handled";
    EXPECT_TRUE(services.infos.isEmpty()) << services.infos.join('\n').toStdString();
    EXPECT_TRUE(clarifex()->getParamValue(4).toBool()) << "the result counts as saved";
    // After a successful save the window regards the written file as the current one.
    EXPECT_EQ(window->store().value("currentLoadPath").toString(), dialogs.savePath);
    EXPECT_TRUE(QFile::exists(dialogs.savePath));
}

TEST_F(MainWindowTest, OpeningIsRefusedDuringARunningSave)
{
    ASSERT_NO_FATAL_FAILURE(openComputed(writePhoto("running.png", 320, 240)));
    const QString title = window->windowTitle();
    const QString other = writePhoto("other2.png", 100, 80);
    HeldPng held;
    dialogs.held = &held;
    dialogs.savePath = dir.filePath(QStringLiteral("running-out.png"));
    window->saveImage();
    ASSERT_TRUE(held.waitEntered());
    ASSERT_TRUE(window->saving());
    // The four ways in which a photo can be asked for. Each has to be refused on its own, as they
    // enter the window at different functions.
    struct Row {
        const char* name;
        std::function<void()> request;
    } rows[] = {{"open command", [&] { window->actions()->fileLoadAction()->trigger(); }},
                {"drop",
                 [&] {
                     QMimeData data;
                     data.setUrls({QUrl::fromLocalFile(other)});
                     window->processURLS(&data);
                 }},
                {"file-open event",
                 [&] {
                     QFileOpenEvent request(other);
                     QCoreApplication::sendEvent(window.get(), &request);
                 }},
                {"loadImage itself", [&] { window->loadImage(other); }}};
    const int opens = dialogs.opens;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared before each request, so that the text found afterwards comes from this request
        // and not from the one before.
        window->statusBar()->clearMessage();
        r.request();
        EXPECT_FALSE(window->loading());
        EXPECT_EQ(window->statusBar()->currentMessage(), window->openRefusal());
        EXPECT_FALSE(window->openRefusal().isEmpty());
    }
    // Refused before the dialog: the user is not asked to choose a file that would then be turned
    // down.
    EXPECT_EQ(dialogs.opens, opens);
    held.release();
    ASSERT_TRUE(waitFor([&] { return !window->saving(); }));
    // The held save still ends normally; the refused requests have changed neither the document
    // nor the save's outcome.
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(clarifex()->getParamValue(4).toBool());
    dialogs.held = nullptr;
}

TEST_F(MainWindowTest, StoredUiScaleIsSanitised)
{
    // A window is built and closed first so that the scale it settles on can serve as the
    // reference for the damaged values.
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window.reset();
    const double reference = Style::StyleManager::StyleScale();
    ASSERT_TRUE(std::isfinite(reference));
    // Two texts that read as numbers but are not finite, a negative number and a text that is no
    // number at all: each must give the same scale as a window built without it.
    for (const char* stored : {"nan", "-2", "inf", "abc"}) {
        SCOPED_TRACE(stored);
        qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings().setValue(QStringLiteral("UIScale"), QLatin1String(stored));
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        const double scale = Style::StyleManager::StyleScale();
        EXPECT_TRUE(std::isfinite(scale));
        EXPECT_DOUBLE_EQ(scale, reference);
        window.reset();
    }
}

// What leaves the window's construction or the event loop: a critical box
// titled "Clarifex" with the text of the kind, and exit code 1.
TEST(ProgramMainTest, AnExceptionGivesTheBoxAndExitCodeOne)
{
    struct Row {
        const char* name;
        std::function<void()> raise;
        const char* text;
    } rows[] = {{"the program's own", [] { throw Ombri::OmbriException("broken"); },
                 "Internal program error.\nPlease reinstall application"},
                {"any other", [] { throw std::runtime_error("broken"); }, "Internal program error.\nUnhandled Exception"}};
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QString title, text;
        // Starts at values the expected box does not have, so a box that never appeared fails the
        // checks below.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool plain = false;
        QTimer closer;
        closer.setInterval(20);
        // runWindow blocks while its message box is up, so a timer inside that loop finds the box,
        // records it and closes it. Top-level widgets that are no message box, or are hidden, are
        // passed over.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                plain = box->textFormat() == Qt::PlainText;
                box->done(QMessageBox::Ok);
            }
        });
        closer.start();
        // The callback stands where the program's event loop would run. It throws before its
        // return is reached, so an exit code of 1 can only come from the handling of the
        // exception.
        const int code = ProgramMain::runWindow(*app, [&](PluginUI&) -> int {
            r.raise();
            return 0;
        });
        closer.stop();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(title, QStringLiteral("Clarifex"));
        EXPECT_EQ(text, QLatin1String(r.text));
        EXPECT_EQ(icon, QMessageBox::Critical);
        EXPECT_TRUE(plain);
        // Delivers outstanding deletions, so widgets left from this row are not found among the
        // top-level ones in the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}


// Through the program's own dialogs, as a person works: the path typed into
// the open dialog, PNG chosen and "out" typed into the save dialog.
TEST_F(MainWindowTest, OpenAndSaveThroughTheOwnDialogs)
{
    QSettings maker(QSettings::NativeFormat, QSettings::UserScope, Ombri::AppVars::companyName(), QString());
    // Selects the program's own dialogs in place of the system's, which a test could not fill in.
    maker.setValue(QStringLiteral("SystemFileDialog"), false);
    // Takes the place of the fake dialogs that SetUp installed; in this test they are not asked.
    Ombri::Document::FileFormat::InstallFileDialogs();
    const QString input = writePhoto("own.png", 640, 480);
    int handled = 0;
    QString step = QStringLiteral("open");
    QTimer driver;
    // The dialogs run modal inside the commands, so a timer fills them in. Which of the two is up
    // follows from step, which the test changes between the commands.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<OmbriFileDialog*>(QApplication::activeModalWidget());
        // The mark on the dialog keeps a later tick from filling in the same one again while it is
        // still closing; it also makes handled a count of dialogs and not of ticks.
        if (!dialog || dialog->property("driven").toBool())
            return;
        dialog->setProperty("driven", true);
        ++handled;
        // Clears what is selected in the list, so that the typed name alone decides.
        dialog->form().listView->selectionModel()->clearSelection();
        if (step == QLatin1String("open")) {
            dialog->form().fileNameEdit->setText(input);
        } else {
            QComboBox* types = dialog->form().fileTypeCombo;
            // The entry is looked up by the start of its text, so the test does not rely on its
            // place in the list.
            for (int i = 0; i < types->count(); ++i)
                if (types->itemText(i).startsWith(QLatin1String("PNG")))
                    types->setCurrentIndex(i);
            // Typed without a folder or suffix. The file is expected as out.png beside the opened
            // photo, so the dialog has to supply the folder and the chosen type the suffix.
            dialog->form().fileNameEdit->setText(QStringLiteral("out"));
        }
        dialog->accept();
    });
    driver.start(20);
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->show();
    QTest::qWait(20);
    window->actions()->fileLoadAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !window->loading() && window->workspace().filter() != nullptr; }));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - own.png (RGB/8, 640x480)")));
    step = QStringLiteral("save");
    window->actions()->fileSaveAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !window->saving(); }));
    driver.stop();
    EXPECT_EQ(handled, 2);
    const QString out = dir.filePath(QStringLiteral("out.png"));
    ASSERT_TRUE(QFile::exists(out)) << services.infos.join('\n').toStdString();
    EXPECT_EQ(window->store().value("currentLoadPath").toString(), out);

    const DataStorage::PixelPlane source = window->workspace().RasterLayerPlane(1);
    DataStorage::PixelPlane expected(source);
    QString message;
    // The reference is computed as in the test with the fake dialogs: the core on the loaded layer
    // with the options of the window's last result.
    ASSERT_TRUE(Document::Filters::EnhanceFastLaplaceCore(DataStorage::DataPyramid(source),
                                                          clarifex()->clarifex()->lastResultOptions(), expected,
                                                          nullptr, message, true, false));
    QImage want;
    ASSERT_TRUE(DataStorage::PixelPlane2QImage(want, expected, true));
    // PNG loses nothing, so the whole pictures are compared for equality with no tolerance.
    EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32), want.convertToFormat(QImage::Format_RGB32));
    const int asked = services.asked;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(services.asked, asked) << "closing after the save asks nothing";
}


// File names and registry errors are not markup: the boxes show them as text.
TEST(MainWindowServicesTest, BoxesShowPlainText)
{
    // The text holds a tag and an entity. Shown as markup it would lose the tag, print bold and
    // turn the entity into a single sign, and so no longer be the file's name.
    const QString text = QStringLiteral("Cannot read <b>a&amp;b.png</b>");
    MainWindowServices services;
    struct Row {
        const char* name;
        std::function<void()> show;
        QMessageBox::Icon icon;
    } rows[] = {{"information", [&] { services.information(nullptr, QStringLiteral("T"), text); }, QMessageBox::Information},
                {"critical", [&] { services.critical(nullptr, QStringLiteral("T"), text); }, QMessageBox::Critical}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Starts as AutoText, the setting under which Qt would guess that this text is markup, so
        // a box that was never seen fails the check.
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                format = box->textFormat();
                shown = box->text();
                icon = box->icon();
                box->done(QMessageBox::Ok);
            }
        });
        closer.start(20);
        // Blocks until the timer above has read and closed the box. This is the real service and
        // not the fake, so a box does come up.
        r.show();
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(shown, text);
        EXPECT_EQ(icon, r.icon);
    }
}

} // namespace

} // namespace MainWindowTestFile
