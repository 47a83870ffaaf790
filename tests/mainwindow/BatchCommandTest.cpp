// The batch command of the real main window: the settings dialog opens with
// the stored group "Batching", OK runs three generated JPEGs through the
// Clarifex core with the chosen preset under the progress dialog, and the
// results equal the core's output on the same input within JPEG's tolerance.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

#include "app/OmbriApplication.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "document/MetaData.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/BatchForms_p.h"
#include "mainwindow/BatchProgressUI.h"
#include "mainwindow/BatchUI.h"
#include "mainwindow/ClarifexModeEntry.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/WindowServices.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "tests/mainwindow/BatchTestFiles.h"

namespace BatchCommandTestFile {

using namespace Ombri;

namespace {

// Drives a batch run from the stored settings to the written files, with a timer standing in for
// the user. The values under "Batching" go into the application's settings first, then the batch
// action is triggered, and while its modal dialogs run their event loops the timer notes titles
// and the preset and presses OK. Message boxes are replaced by a recorder, so nothing waits for a
// click. The core is then run again with the same preset on the same source files, and its pixels
// are compared with the files of the batch.
class Boxes : public MainWindowServices {
public:
    void information(QWidget*, const QString& title, const QString& text) override { infos << title + "|" + text; }
    void critical(QWidget*, const QString& title, const QString& text) override { infos << title + "|" + text; }
    // Answers at once with a fixed 0, so no question can hold up the test.
    int askSaveChanges(QWidget*, const QString&) override { return 0; }
    QStringList infos;
};

TEST(BatchCommandTest, ThreeJpegsThroughTheWindowsBatchCommand)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/s")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/t")));
    // The arguments differ for each file (80, 88, 96 and 9, 10, 11), so a result saved under
    // another file's name does not match.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(BatchTestFiles::photo(80 + 8 * i, 60, i + 9).save(root + QStringLiteral("/s/p%1.jpg").arg(i), "JPG", 95));

    QSettings& app = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
    app.setValue(QStringLiteral("Batching/batchSourceDir"), root + QStringLiteral("/s"));
    app.setValue(QStringLiteral("Batching/batchTargetDir"), root + QStringLiteral("/t"));
    // The dialog splits this template into the suffix choice and the text "b", and OK joins them
    // again, so p0.jpg becomes p0_b.jpg.
    app.setValue(QStringLiteral("Batching/batchTargetName"), QStringLiteral("[N]_b"));
    app.setValue(QStringLiteral("Batching/batchSubdirScan"), false);
    app.setValue(QStringLiteral("Batching/batchSaveMode"), 1);

    Boxes boxes;
    auto window = std::make_unique<PluginUI>(nullptr, nullptr, &boxes);
    window->show();
    QTest::qWait(20);
    auto* entry = dynamic_cast<ClarifexModeEntry*>(window->currentModeEntry());
    ASSERT_NE(entry, nullptr);

    QString settingsTitle, progressTitle;
    int chosenPreset = -1;
    bool progressSeen = false;
    QTimer answer;
    answer.setInterval(5);
    // The trigger below returns only after the dialogs are done, so they have to be answered from
    // inside their own event loops. This poll finds whichever one is modal at the moment.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* settings = qobject_cast<BatchUI*>(modal)) {
            // A later tick can still meet the same dialog. The stored title makes sure that OK is
            // pressed once.
            if (settings->isVisible() && settings->result() == 0 && settingsTitle.isEmpty()) {
                settingsTitle = settings->windowTitle();
                EXPECT_EQ(settings->form().editTrgName->text().toStdString(), "b");
                // Read before the click, because the dialog belongs to the command and may be gone
                // afterwards.
                chosenPreset = settings->presetIndex;
                settings->form().btnOk->click();
            }
        } else if (auto* progress = qobject_cast<BatchProgressUI*>(modal)) {
            progressSeen = true;
            progressTitle = progress->windowTitle();
        }
    });
    answer.start();
    window->actions()->batchProcessingAction()->trigger();
    answer.stop();

    EXPECT_TRUE(progressSeen);
    EXPECT_TRUE(settingsTitle.startsWith(QStringLiteral("Batch processing - ["))) << settingsTitle.toStdString();
    EXPECT_TRUE(progressTitle.startsWith(QStringLiteral("OMBRI Clarifex v."))) << progressTitle.toStdString();
    // Both kinds of box land in this list, so an error message fails the test as well.
    EXPECT_EQ(boxes.infos.join('\n').toStdString(), "");
    ASSERT_GE(chosenPreset, 0);

    Document::Filters::s_clarifexFastLaplaceOpt options;
    ASSERT_TRUE(entry->clarifex()->FilterParamsFromPreset(chosenPreset, options));
    Document::FileFormat::FileFormatManager formats;
    formats.SetSilentMode(true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        DataStorage::PixelPlane source;
        Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
        ASSERT_TRUE(formats.LoadPlane(root + QStringLiteral("/s/p%1.jpg").arg(i), source, meta, nullptr, nullptr));
        DataStorage::PixelPlane expected(source);
        QString message;
        ASSERT_TRUE(Document::Filters::EnhanceFastLaplaceCore(DataStorage::DataPyramid(source), options, expected,
                                                              nullptr, message, true, false));
        QImage want;
        DataStorage::PixelPlane2QImage(want, expected, true);
        want = want.convertToFormat(QImage::Format_RGB32);
        const QImage got = QImage(root + QStringLiteral("/t/p%1_b.jpg").arg(i)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(got.size(), want.size());
        double sum = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        // The mean is per colour channel: a picture of 80 x 60 has 14400 values, so the sum may
        // reach 21600.
        EXPECT_LE(sum / (3.0 * got.width() * got.height()), 1.5);
    }
    window.reset();
    // Objects given to deleteLater go only when this event is delivered, so it is sent here
    // without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

} // namespace BatchCommandTestFile
