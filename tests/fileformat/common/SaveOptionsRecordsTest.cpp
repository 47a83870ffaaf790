/*
 * Checks how the save option records get their values and how these travel through QSettings. A
 * record reads the stored options when it is constructed, corrects values out of range, derives
 * others from the colour space, channel type and capabilities, and writes its options back when it
 * is destroyed. The inner scopes therefore matter: a stored value can be checked only after the
 * record has died. The tests share the same settings, so they clear them or set the keys they rely
 * on.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "fileformat/common/FileFormatBMP.h"
#include "fileformat/common/FileFormatJpeg.h"
#include "fileformat/common/FileFormatPNG.h"
#include "fileformat/common/SaveOptionsRecords.h"

namespace SaveOptionsRecordsTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;

TEST(SaveOptionsRecords, DefaultsDerivedValuesAndStoredOptions)
{
    QSettings().clear();
    FileFormatBMP bmp;
    FileFormatJpeg jpeg;
    FileFormatPNG png;
    {
        // Bits per pixel follow from the channels: 8 for gray, 4 x 8 = 32 for RGB with alpha, and
        // 0 for a colour space of None.
        FileSaveOptionsBMP gray(&bmp, ColorSpace::Gray, ctUInt8, 0, 0, false);
        EXPECT_EQ(gray.bitsPerPixel, 8);
        EXPECT_TRUE(gray.compressAllowed);
        FileSaveOptionsBMP rgba(&bmp, ColorSpace::RGB, ctUInt8, eCapAlpha, 0, false);
        EXPECT_EQ(rgba.bitsPerPixel, 32);
        FileSaveOptionsBMP none(&bmp, ColorSpace::None, ctUInt8, 0, 0, false);
        EXPECT_EQ(none.bitsPerPixel, 0);
        EXPECT_TRUE(gray.panel.isNull());
    }
    // Set after the scope above has closed, because the records in it write their own options when
    // they die.
    QSettings().setValue("FileOptions/BMP/Compress", true);
    {
        FileSaveOptionsBMP rgb(&bmp, ColorSpace::RGB, ctUInt8, 0, 0, true);
        EXPECT_EQ(rgb.bitsPerPixel, 24);
        EXPECT_FALSE(rgb.compress);  // forced off for colour, and stored so
    }
    EXPECT_FALSE(QSettings().value("FileOptions/BMP/Compress").toBool());

    // Above the upper limit, so the record must start at 100.
    QSettings().setValue("FileOptions/Jpeg/Quality", 250);
    {
        FileSaveOptionsJpeg j(&jpeg, ColorSpace::CMYK, ctUInt8, eCapProfile | eCapExif, 0, false);
        EXPECT_EQ(j.quality, 100u);
        EXPECT_EQ(j.colorModel, 4);
        // Only capabilities passed to the constructor can appear in `used`; alpha was not offered
        // here.
        EXPECT_TRUE(j.used & eCapProfile);
        EXPECT_TRUE(j.used & eCapExif);
        EXPECT_FALSE(j.used & eCapAlpha);
        j.quality = 42;
    }
    // 42 was assigned to the record alone, so finding it here proves the write-back on
    // destruction.
    EXPECT_EQ(QSettings().value("FileOptions/Jpeg/Quality").toInt(), 42);
    EXPECT_EQ(FileSaveOptionsJpeg(&jpeg, ColorSpace::Gray, ctUInt8, 0, 0, false).colorModel, 1);
    EXPECT_EQ(FileSaveOptionsJpeg(&jpeg, ColorSpace::Lab, ctUInt8, 0, 0, false).colorModel, 2);

    // Clamped to 9, the highest zlib level.
    QSettings().setValue("FileOptions/PNG/Compression", 12);
    {
        FileSaveOptionsPNG p(&png, ColorSpace::RGB, ctUInt16, eCapAlpha, 0, false);
        EXPECT_EQ(p.compression, 9);
        EXPECT_EQ(p.bitDepth, 16);
        // PNG colour type 6 is RGB with alpha; type 3, expected further down, is a palette image.
        EXPECT_EQ(p.colorType, 6);
        EXPECT_TRUE(p.resolution);
        EXPECT_FALSE(p.interlaced);
    }
    // Float channels fall back to 8 bits, unlike the 16-bit integers above.
    EXPECT_EQ(FileSaveOptionsPNG(&png, ColorSpace::Gray, ctFloat, 0, 0, false).bitDepth, 8);
    EXPECT_EQ(FileSaveOptionsPNG(&png, ColorSpace::Indexed, ctUInt8, 0, 0, false).colorType, 3);
    QSettings().clear();
}

// The setting is looked up on each call, so a change shows at once. Text that is no number, a
// negative number and a missing key all give 72.
TEST(SaveOptionsRecords, ScreenResolutionSettingIsChecked)
{
    QSettings().setValue("Units/ScreenResolution", "96");
    EXPECT_EQ(ScreenResolution(), 96);
    QSettings().setValue("Units/ScreenResolution", "nonsense");
    EXPECT_EQ(ScreenResolution(), 72);
    QSettings().setValue("Units/ScreenResolution", "-5");
    EXPECT_EQ(ScreenResolution(), 72);
    QSettings().remove("Units/ScreenResolution");
    EXPECT_EQ(ScreenResolution(), 72);
}

} // namespace

namespace {

// Each record with its write-back switched off leaves the stored options as
// they were, whatever it was changed to.
TEST(SaveOptionsRecords, RecordsWithoutStoreOptionsWriteNothingBack)
{
    QSettings().clear();
    // The stored values differ from those assigned to the records below, so a write-back would
    // show.
    QSettings().setValue("FileOptions/Jpeg/Quality", 75);
    QSettings().setValue("FileOptions/Jpeg/UsedExif", false);
    QSettings().setValue("FileOptions/PNG/Compression", 2);
    QSettings().setValue("FileOptions/BMP/Flipped", true);
    QSettings().setValue("FileOptions/Tiff/Compression", 5);
    FileFormatBMP bmp;
    FileFormatJpeg jpeg;
    FileFormatPNG png;
    {
        FileSaveOptionsJpeg j(&jpeg, ColorSpace::RGB, ctUInt8, eCapExif, 0, false);
        EXPECT_EQ(j.quality, 75u);
        // The stored choice wins over the offered capability: Exif is possible here but stays off.
        EXPECT_FALSE(j.used & eCapExif);
        // Must be switched off before the scope ends, as the destructor is what stores the
        // options.
        j.storeOptions = false;
        j.quality = 90;
        j.SetUsedExif(true);
        FileSaveOptionsPNG p(&png, ColorSpace::RGB, ctUInt8, 0, 0, false);
        p.storeOptions = false;
        p.compression = 6;
        FileSaveOptionsBMP b(&bmp, ColorSpace::RGB, ctUInt8, 0, 0, false);
        b.storeOptions = false;
        b.flipped = false;
        FileSaveOptionsTiff t(nullptr, ColorSpace::RGB, ctUInt8, SizeT<int>(10, 10), 0, 0, false);
        t.storeOptions = false;
        t.compression = 1;
    }
    EXPECT_EQ(QSettings().value("FileOptions/Jpeg/Quality").toInt(), 75);
    EXPECT_FALSE(QSettings().value("FileOptions/Jpeg/UsedExif").toBool());
    EXPECT_EQ(QSettings().value("FileOptions/PNG/Compression").toInt(), 2);
    EXPECT_TRUE(QSettings().value("FileOptions/BMP/Flipped").toBool());
    EXPECT_EQ(QSettings().value("FileOptions/Tiff/Compression").toInt(), 5);
    // This key was not set above, so its presence would reveal a record writing out an option that
    // the test did not touch.
    EXPECT_FALSE(QSettings().contains("FileOptions/PNG/Interlaced"));
}

} // namespace

} // namespace SaveOptionsRecordsTestFile
