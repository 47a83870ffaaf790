// The real window, in process: open through the open command (the dialog
// answered by a fake of the registry's dialog interface), the title, the
// Clarifex result saved and read back against the core run here, the save
// question, refusals while saving, recent files, drops and zoom.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>

#include "app/OmbriApplication.h"
#include "dataview/ImageWindow.h"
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

using namespace Ombri;
using namespace Ombri::Document::FileFormat;

namespace {

class FakeDialogs : public FileDialogInterface {
public:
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
        if (savePath.isEmpty()) {
            manager->SetLastError(QStringLiteral("Canceled by user"));
            return nullptr;
        }
        const auto& doc = s.entries.at(size_t(std::max(0, s.current))).first;
        return manager->GetNativeSaveOptions(savePath, plane, doc ? doc->metaData() : Document::shared_ptr<Document::MetaData>());
    }
    QString openPath, savePath, startPath, proposed;
    int opens = 0, saves = 0;
};

class FakeServices : public MainWindowServices {
public:
    void information(QWidget*, const QString&, const QString& text) override { infos << text; }
    void critical(QWidget*, const QString&, const QString& text) override { infos << text; }
    int askSaveChanges(QWidget*, const QString&) override
    {
        ++asked;
        return answers.empty() ? int(QMessageBox::Cancel) : answers.front();
    }
    QStringList infos;
    std::deque<int> answers;
    int asked = 0;
};

bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    for (int i = 0; i < ms / 5 && !done(); ++i)
        QTest::qWait(5);
    return done();
}

QImage makePhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 3 + y) % 256, (y * 2 + (x * y) % 37) % 256, (x + y * 5) % 256));
    return image;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings& s = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
        for (const char* key : {"recentFiles", "recentCount", "currentLoadPath", "currentUserMode", "InitZoom", "geometry"})
            s.remove(QLatin1String(key));
        SetFileDialogInterface(&dialogs);
    }
    void TearDown() override
    {
        window.reset();
        SetFileDialogInterface(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open(const QString& path)
    {
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        window->show();
        QTest::qWait(20);
        dialogs.openPath = path;
        window->actions()->fileLoadAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
        ASSERT_TRUE(waitFor([&] { return window->workspace().filter() != nullptr; }));
    }
    QString writePhoto(const char* name, int w, int h)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(makePhoto(w, h).save(path));
        return path;
    }
    ClarifexModeEntry* clarifex() { return static_cast<ClarifexModeEntry*>(window->currentModeEntry()); }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    FakeServices services;
    std::unique_ptr<PluginUI> window;
};

TEST_F(MainWindowTest, OpenSaveAndReadBackTheClarifexResult)
{
    struct Row {
        const char* name;
        const char* input;
        const char* output;
        int tolerance;
    } rows[] = {{"PNG", "photo.png", "out.png", 0}, {"JPEG", "photo.jpg", "out.jpg", 64}};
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
        EXPECT_TRUE(clarifex()->getParamValue(4).toBool());

        // The core on the whole loaded photo with the options of the result.
        const DataStorage::PixelPlane source = window->workspace().RasterLayerPlane(1);
        DataStorage::PixelPlane expected(source);
        QString message;
        ASSERT_TRUE(Document::Filters::EnhanceFastLaplaceCore(DataStorage::DataPyramid(source),
                                                              clarifex()->clarifex()->lastResultOptions(), expected,
                                                              nullptr, message, true, false));
        QImage want;
        ASSERT_TRUE(DataStorage::PixelPlane2QImage(want, expected, true));
        const QImage got = QImage(dialogs.savePath).convertToFormat(QImage::Format_RGB32);
        want = want.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(got.size(), want.size());
        int worst = 0, wx = -1, wy = -1;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                if (d > worst) {
                    worst = d;
                    wx = x;
                    wy = y;
                }
            }
        EXPECT_LE(worst, r.tolerance) << "at " << wx << "," << wy;
        // Saved: closing asks nothing.
        const int before = services.asked;
        EXPECT_TRUE(window->checkReadyAndQuest());
        EXPECT_EQ(services.asked, before);
        window.reset();
    }
}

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
        ASSERT_FALSE(clarifex()->getParamValue(4).toBool());
        services.answers = {r.answer};
        dialogs.savePath = r.dialogCancelled ? QString()
                           : r.saveWorks     ? dir.filePath(QStringLiteral("saved.png"))
                                             : dir.filePath(QStringLiteral("missing/saved.png"));
        QFile::remove(dir.filePath(QStringLiteral("saved.png")));
        const int asked = services.asked;
        EXPECT_EQ(window->checkReadyAndQuest(), r.expected);
        EXPECT_EQ(services.asked, asked + 1);
        EXPECT_FALSE(window->saving());
        if (r.answer == QMessageBox::Save && !r.saveWorks)
            EXPECT_FALSE(clarifex()->getParamValue(4).toBool()) << "the result stays unsaved";
        window.reset();
    }
}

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
    bad.write(src.read(200));
    bad.close();
    window->loadImage(bad.fileName());
    ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
    ASSERT_EQ(services.infos.size(), 1) << services.infos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(services.infos.first().isEmpty());
    EXPECT_EQ(window->windowTitle(), title);
    // A missing file opens the dialog (answered with nothing here).
    dialogs.openPath.clear();
    const int opens = dialogs.opens;
    window->loadImage(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(dialogs.opens, opens + 1);
    EXPECT_EQ(window->windowTitle(), title);
}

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
    for (int i = 0; i < 31; ++i)
        files << writePhoto(qPrintable(QStringLiteral("r%1.png").arg(i)), 4, 4);
    for (const QString& f : files)
        window->addRecentFile(f);
    window->addRecentFile(files[3]);
    QStringList stored = window->store().value("recentFiles").toStringList();
    EXPECT_EQ(stored.size(), 30);
    EXPECT_EQ(stored.last(), files[3]);
    EXPECT_EQ(stored.count(files[3]), 1);
    window->store().setValue("recentCount", 5);
    QMenu* menu = window->recentFilesMenu();
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions().first()->data().toString(), files[3]);
    // A deleted file goes when the next one is added.
    QFile::remove(files[10]);
    window->addRecentFile(files[0]);
    stored = window->store().value("recentFiles").toStringList();
    EXPECT_FALSE(stored.contains(files[10]));
    window->store().setValue("recentCount", 10);
    EXPECT_EQ(window->recentFilesMenu()->actions().size(), 10);
    window->store().setValue("recentFiles", QStringList());
    window->addRecentFile(QString());
    window->store().setValue("recentFiles", QStringList());
}

TEST_F(MainWindowTest, DropsAcceptedAndRefused)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    const QString png = writePhoto("d.png", 4, 4);
    const QString upper = writePhoto("D2.PNG", 4, 4);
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
    EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty());
    window->setPageBusy(false, false);
}

TEST_F(MainWindowTest, FitNeverEnlargesASmallImage)
{
    const QString input = writePhoto("small.png", 64, 48);
    ASSERT_NO_FATAL_FAILURE(open(input));
    window->zoomFitToView();
    QTest::qWait(20);
    EXPECT_DOUBLE_EQ(window->mainView->ImageZoom(), 1.0);
}

} // namespace
