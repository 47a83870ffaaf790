// The two rectangle-preview modes through the real window: the stored mode is
// the one offered, Run computes the full-size result, and the saved file holds
// exactly what the mode's core gives on the whole photo with the result's
// options; their preset thumbnails come from their cores.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "app/OmbriApplication.h"
#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/RectModeEntries.h"
#include "mainwindow/WindowServices.h"
#include "modes/fastclx/FastClxOpt.h"
#include "modes/fastclx/FastClxPresets.h"
#include "modes/shadow/ShadowPresets.h"
#include "modes/shadow/ShadowOpt.h"
#include "tests/mainwindow/RectModesTestSupport.h"
#include "tests/mainwindow/WindowTestSupport.h"

namespace RectModesTestFile {

using namespace Ombri;
using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::Filters;
using MainWindowTestSupport::waitFor;

namespace {

using RectModesTestSupport::RectModeDialogs;
using RectModesTestSupport::RectModeServices;
using RectModesTestSupport::rectModePhoto;
using RectModesTestSupport::worstDifference;

// The fixture starts without a window: a test calls openIn first, then runAndSave, then
// expectSavedEquals, and each later step reads the window the first one made. The steps that use
// ASSERT only return from themselves on failure, so a test wraps them in ASSERT_NO_FATAL_FAILURE
// to stop as well.
class RectModesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered by address, so dialogs has to stay alive until TearDown registers nullptr in
        // its place.
        SetFileDialogInterface(&dialogs);
    }
    void TearDown() override
    {
        // The window goes while the dialog interface is still registered. The posted deletions are
        // then delivered by hand, since no event loop runs between tests to do it.
        window.reset();
        SetFileDialogInterface(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void openIn(int mode, const QString& path)
    {
        // Written before the window is built, so that a test's later check of mode() shows the
        // window took the mode from the settings.
        qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings().setValue("currentUserMode", mode);
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        window->show();
        QTest::qWait(20);
        // Set before the trigger, because the in-process dialog answers with this path and an
        // empty one gives an empty list of files.
        dialogs.openPath = path;
        window->actions()->fileLoadAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
        // The end of loading is not enough: the tests go on to use the mode's filter, so the
        // workspace must have one too.
        ASSERT_TRUE(waitFor([&] { return window->workspace().filter() != nullptr; }));
    }
    // Runs the mode to its full-size result and saves it as PNG.
    void runAndSave(const QString& output)
    {
        ModeEntry* m = window->currentModeEntry();
        ASSERT_TRUE(m->showsRunCommand());
        window->actions()->runAction()->trigger();
        // Waits for the result and for an idle workspace together, so that the save below does not
        // start while Run is still at work.
        ASSERT_TRUE(waitFor([&] { return m->getParamValue(3).toBool() && !window->workspace().BusyMode(); }));
        dialogs.savePath = output;
        window->actions()->fileSaveAction()->trigger();
        // The end of saving does not prove that a file was written. The next check looks for it
        // and, on failure, prints the texts of the message boxes.
        ASSERT_TRUE(waitFor([&] { return !window->saving(); }));
        ASSERT_TRUE(QFile::exists(output)) << services.infos.join('\n').toStdString();
        EXPECT_TRUE(m->getParamValue(4).toBool());
    }
    // PNG keeps the pixels exactly, so the window loads the very values rectModePhoto made. A
    // failed save is reported but the path is still returned.
    QString writePhoto(const char* name, int w, int h)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(rectModePhoto(w, h).save(path));
        return path;
    }
    // Compares pixel by pixel in RGB32, so the format the PNG was read in plays no part. The sizes
    // are asserted first because worstDifference walks the first image's area and reads the second
    // at the same places.
    void expectSavedEquals(const QString& output, const DataStorage::PixelPlane& expected)
    {
        QImage want;
        ASSERT_TRUE(DataStorage::PixelPlane2QImage(want, expected, true));
        const QImage got = QImage(output).convertToFormat(QImage::Format_RGB32);
        want = want.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(worstDifference(got, want), 0);
        // The mode changed the photo.
        const QImage source = DataStorageSourceImage();
        // Without this a mode that hands back the photo untouched could pass, since the saved file
        // and the core's output would agree anyway.
        EXPECT_GT(worstDifference(got, source), 0);
    }
    QImage DataStorageSourceImage()
    {
        QImage image;
        EXPECT_TRUE(DataStorage::PixelPlane2QImage(image, window->workspace().RasterLayerPlane(1), true));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
    RectModeDialogs dialogs;
    RectModeServices services;
    // Declared last, so it is destroyed before services, whose address it was given.
    std::unique_ptr<PluginUI> window;
};

TEST_F(RectModesTest, TheTableOffersTheThreeModesInTheBoxsOrder)
{
    const ModeTable table = makeModeTable();
    // Fatal on a mismatch, because the lines below index the table up to 2.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0]->number(), int(pmClarifex));
    EXPECT_EQ(table[1]->number(), int(pmPrepress));
    EXPECT_STREQ(table[1]->name(), "Prepress");
    EXPECT_EQ(table[2]->number(), int(pmSmartCorrection));
    EXPECT_STREQ(table[2]->name(), "Smart Correction");
    // Starts at 1 to leave out Clarifex; the checks are for the two rectangle modes.
    for (size_t i = 1; i < table.size(); ++i) {
        // Full-size previews: the scale index is 0 and nothing else can be set.
        EXPECT_EQ(table[i]->getParamValue(2).toInt(), 0);
        EXPECT_TRUE(table[i]->setParamValue(2, 0));
        EXPECT_FALSE(table[i]->setParamValue(2, 1));
        EXPECT_TRUE(table[i]->showsRunCommand());
    }
}

TEST_F(RectModesTest, PrepressResultSavedEqualsTheCoreOnTheWholePhoto)
{
    const QString input = writePhoto("pp.png", 640, 480);
    ASSERT_NO_FATAL_FAILURE(openIn(pmPrepress, input));
    ASSERT_EQ(window->mode(), int(pmPrepress));
    // The cast is not checked at run time; it rests on the mode() assertion just above.
    auto* entry = static_cast<PrepressModeEntry*>(window->currentModeEntry());
    s_FastClxOpt record;
    ASSERT_TRUE(entry->modeFilter()->FilterParamsFromPreset(1, record));
    // The preset's record goes in as text within a one-element list, the form in which the filter
    // takes its options here.
    ASSERT_TRUE(entry->modeFilter()->setParamValue(FastClx::epOptions, QVariantList{FastClxOptToString(record)}));
    const QString output = dir.filePath(QStringLiteral("pp-out.png"));
    ASSERT_NO_FATAL_FAILURE(runAndSave(output));

    const DataStorage::PixelPlane source = window->workspace().RasterLayerPlane(1);
    const DataStorage::DataPyramid pyramid(source);
    DataStorage::PixelPlane expected;
    s_FastClxCache cache;
    QString message;
    // Uses the options of the last result, not record, so the comparison follows what Run really
    // used. The cache is new, so nothing computed for the window can leak into the expected plane.
    ASSERT_TRUE(FastClxCore(pyramid.level(0).rect(), pyramid, entry->modeFilter()->lastResultOptions(), expected,
                            cache, nullptr, message, true));
    expectSavedEquals(output, expected);
    EXPECT_EQ(services.asked, 0);
}

TEST_F(RectModesTest, SmartCorrectionResultSavedEqualsTheCoreOnTheWholePhoto)
{
    const QString input = writePhoto("sc.png", 640, 480);
    ASSERT_NO_FATAL_FAILURE(openIn(pmSmartCorrection, input));
    ASSERT_EQ(window->mode(), int(pmSmartCorrection));
    // Unchecked as in the Prepress test, and again covered by the assertion on mode().
    auto* entry = static_cast<SmartCorrectionModeEntry*>(window->currentModeEntry());
    s_shadowOpt record;
    ASSERT_TRUE(entry->modeFilter()->FilterParamsFromPreset(1, record));
    ASSERT_TRUE(entry->modeFilter()->setParamValue(Shadow::epOptions, QVariantList{ShadowOptToString(record)}));
    const QString output = dir.filePath(QStringLiteral("sc-out.png"));
    ASSERT_NO_FATAL_FAILURE(runAndSave(output));

    const DataStorage::PixelPlane source = window->workspace().RasterLayerPlane(1);
    const DataStorage::DataPyramid pyramid(source);
    DataStorage::PixelPlane expected;
    s_shadowCache cache;
    QString message;
    // The rectangle of level 0 covers the whole photo, which is what the full-size result must
    // match.
    ASSERT_TRUE(ShadowCore(pyramid.level(0).rect(), pyramid, entry->modeFilter()->lastResultOptions(), expected, cache,
                           nullptr, message, true));
    expectSavedEquals(output, expected);
}

// A thumbnail is the core's result on the reduced photo with the preset's
// record; hostile slider positions give a record in range.
TEST_F(RectModesTest, ThumbnailsComeFromTheCores)
{
    const QImage photo = rectModePhoto(120, 90);
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(DataStorage::QImage2PixelPlane(plane, photo, false, false));
    const DataStorage::DataPyramid source(plane);

    PrepressModeEntry prepress;
    QList<BasePreset> presets;
    int counter = 0;
    FillFastClxPresets(presets, counter);
    // Preset 1 is used below, so the list needs at least two entries.
    ASSERT_GT(presets.size(), 1);
    DataStorage::PixelPlane thumb;
    ASSERT_TRUE(prepress.renderThumbnail(source, presets[1], thumb, nullptr));
    DataStorage::PixelPlane direct;
    s_FastClxCache cache;
    QString message;
    // Computes the same thumbnail without the mode entry, from the same pyramid and the options
    // thumbnailOptions derives from the preset; the two must agree in every pixel.
    ASSERT_TRUE(FastClxCore(source.level(0).rect(), source, PrepressModeEntry::thumbnailOptions(presets[1]), direct,
                            cache, nullptr, message, true));
    QImage a, b;
    ASSERT_TRUE(DataStorage::PixelPlane2QImage(a, thumb, true));
    ASSERT_TRUE(DataStorage::PixelPlane2QImage(b, direct, true));
    EXPECT_EQ(worstDifference(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32)), 0);

    // Works on a copy, with four of the preset's values set to 1000000000, far more than a slider
    // would give.
    BasePreset hostile = presets[1];
    for (unsigned long code : {0x73466552ul, 0x73466543ul, 0x73466544ul, 0x7346654Cul})
        hostile.set(code, 1000000000);
    const s_FastClxOpt o = PrepressModeEntry::thumbnailOptions(hostile);
    s_FastClxOpt clamped = o;
    // The clamp runs on a copy and reports whether it had to change anything; false means
    // thumbnailOptions had already brought the record into range.
    EXPECT_FALSE(clampFastClxOptions(clamped)) << "already in range";

    SmartCorrectionModeEntry smart;
    QList<BasePreset> smartPresets;
    counter = 0;
    FillShadowPresets(smartPresets, counter);
    ASSERT_GT(smartPresets.size(), 1);
    DataStorage::PixelPlane smartThumb;
    ASSERT_TRUE(smart.renderThumbnail(source, smartPresets[1], smartThumb, nullptr));
    // The thumbnail keeps the size of the reduced photo it was made from, here 120 by 90.
    EXPECT_EQ(smartThumb.size, plane.size);
    // Rendering must work again after the cache is dropped, with the same source and preset; only
    // success is checked, not the pixels.
    smart.resetThumbnailCache();
    ASSERT_TRUE(smart.renderThumbnail(source, smartPresets[1], smartThumb, nullptr));
}

} // namespace

} // namespace RectModesTestFile
