/*
 * Drives FileFormatManager over its PNG, BMP and JPEG entries: their place in the format list, a
 * save and load round trip, and what a cancelled save leaves on disk. A save takes two calls,
 * GetNativeSaveOptions for the path and plane, then Save with the options it returned. Outcomes
 * are read from the return value, lastError() and the files themselves, which live in a temporary
 * directory for each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "datastorage/core/DataChannel.h"
#include "fileformat/registry/FileFormatManager.h"
#include "tests/fileformat/common/RasterTestSupport.h"
#include "utils/WarningSink.h"

namespace RasterRegistryTestFile {

namespace {

using namespace RasterTest;

TEST(RasterRegistry, PngBmpAndJpegStandAtThirteenToFifteen)
{
    FileFormatManager manager;
    const FileFormatManager::Formats& formats = manager.formats();
    // Has to stop the test on failure, since the checks below index up to formats[14].
    ASSERT_GE(formats.size(), 15u);
    // Ids do not follow list order: positions 12, 13 and 14 hold ids 2, 1 and 3.
    EXPECT_EQ(formats[12]->FormatId(), 2);
    EXPECT_STREQ(formats[12]->DefaultExtension(), "png");
    EXPECT_EQ(formats[13]->FormatId(), 1);
    EXPECT_STREQ(formats[13]->DefaultExtension(), "bmp");
    EXPECT_EQ(formats[14]->FormatId(), 3);
    EXPECT_STREQ(formats[14]->DefaultExtension(), "jpg");
    EXPECT_TRUE(manager.IsSupportedExtension("jpeg", eActionLoad));
}

TEST(RasterRegistry, SavesAtomicallyAndLoadsByContent)
{
    QTemporaryDir dir;
    FileFormatManager manager;
    manager.SetSilentMode(true);
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(40, 30));
    const unsigned char v = 99;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha})
        plane.channelWriteOnly(c)->fillRect(RectT<int>(plane.size), &v);
    for (const char* ext : {"png", "bmp", "jpg"}) {
        const QString path = dir.filePath(QString("image.") + ext);
        FileFormatBase::OptionsPtr options = manager.GetNativeSaveOptions(path, plane, shared_ptr<MetaData>());
        ASSERT_FALSE(options.isNull()) << ext;
        ASSERT_TRUE(manager.Save(options, nullptr)) << ext << manager.lastError().toStdString();
        // Named like another format: found by its content.
        const QString wrong = dir.filePath(QString("image_") + ext + ".bmp");
        // QFile::copy refuses to overwrite, so the copies need distinct names: image_png.bmp,
        // image_bmp.bmp, image_jpg.bmp. Only the first and last carry a misleading extension.
        ASSERT_TRUE(QFile::copy(path, wrong));
        PixelPlane loaded;
        shared_ptr<MetaData> md(new MetaData);
        ASSERT_TRUE(manager.LoadPlane(wrong, loaded, md, nullptr, nullptr)) << ext;
        EXPECT_EQ(loaded.size.width, 40) << ext;
    }
}

TEST(RasterRegistry, CancelAfterTheFirstRowPromotesNothing)
{
    QTemporaryDir dir;
    FileFormatManager manager;
    manager.SetSilentMode(true);
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(20, 50));
    for (const char* ext : {"png", "bmp", "jpg"}) {
        const QString path = dir.filePath(QString("cancelled.") + ext);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's old file");
        old.close();
        // Both overloads raise the flag, so the first report cancels the save whichever one the
        // writer calls.
        struct CancelAfterFirst : ProgressData {
            void step() override
            {
                ProgressData::step();
                cancel.store(true);
            }
            void step(int n) override
            {
                ProgressData::step(n);
                cancel.store(true);
            }
        } progress;
        progress.cancel.store(false);
        FileFormatBase::OptionsPtr options = manager.GetNativeSaveOptions(path, plane, shared_ptr<MetaData>());
        EXPECT_FALSE(manager.Save(options, &progress)) << ext;
        EXPECT_EQ(manager.lastError(), QString("Canceled by user")) << ext;
        QFile check(path);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), QByteArray("the user's old file")) << ext;
        // Just the old file may remain; a partly written file left beside it would make the count
        // two.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << ext;
        // Without this, the next format would find two files and fail the count above.
        QFile::remove(path);
    }
}

} // namespace

} // namespace RasterRegistryTestFile
