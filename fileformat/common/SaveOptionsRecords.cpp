/*
 * Turns stored settings into choices a writer can use, and stores them again when the record is
 * destroyed. Each constructor first loads the settings, then derives the fields that depend on
 * them and on the image (depth, colour type, allowed compressions), and asks for a panel last, so
 * the panel meets settled values. The `used` flags hold the user's choices and `caps` what the
 * image offers; a feature such as transparency counts when both have it. Values from the settings
 * are checked or clamped on loading, since the stored text can hold anything.
 */
#include "fileformat/common/SaveOptionsRecords.h"

#include <QSettings>

#include <algorithm>

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

bool boolSetting(const QSettings& s, const char* key, bool fallback)
{
    // Compared as text, so a real bool and the words or digits of a settings file read alike.
    // Other text, such as "yes" or "2", gives the fallback and not true.
    const QVariant v = s.value(QLatin1String(key), fallback);
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

long long intSetting(const QSettings& s, const char* key, long long fallback)
{
    bool ok = false;
    // The fallback serves twice: for a missing key and for text that is no whole number, such as
    // "90.5".
    const long long v = s.value(QLatin1String(key), fallback).toString().trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

bool hasAlpha(eBaseCaps caps, eBaseCaps used) { return (caps & eCapAlpha) && (used & eCapAlpha); }

} // namespace

int ScreenResolution()
{
    QSettings s;
    const long long v = intSetting(s, "Units/ScreenResolution", 72);
    // Too small a value returns to the default and not to the nearest limit: 0 gives 72, while
    // 100000 gives 65535.
    return int(v < 1 ? 72 : (v > 65535 ? 65535 : v));
}

// BMP

FileSaveOptionsBMP::FileSaveOptionsBMP(const FileFormatBase* format, ColorSpace space, ChannelType type,
                                       eBaseCaps caps, eLostFeatures lost, bool createPanel)
    : FileSaveOptionsBase(format, space, type, caps, lost), colorSpace(space)
{
    // The depth depends on the transparency choice, so the settings have to be loaded before it is
    // derived.
    LoadOptions();
    UpdateBitsPerPixel();
    if (createPanel)
        CreatePanel();
}

void FileSaveOptionsBMP::UpdateBitsPerPixel()
{
    switch (colorSpace) {
    case ColorSpace::Gray:
        // Palette data has no alpha: gray with alpha goes out as 32-bit like RGB.
        bitsPerPixel = hasAlpha(caps, used) ? 32 : 8;
        compressAllowed = bitsPerPixel == 8;
        break;
    case ColorSpace::RGB:
    case ColorSpace::CMYK:
    case ColorSpace::Lab:
    case ColorSpace::Indexed:
        bitsPerPixel = hasAlpha(caps, used) ? 32 : 24;
        // RLE8 needs 8-bit data, so a stored wish to compress is dropped for these colour spaces.
        compressAllowed = false;
        compress = false;
        break;
    default:
        bitsPerPixel = 0;
        compressAllowed = false;
        compress = false;
        break;
    }
}

FileSaveOptionsBMP::~FileSaveOptionsBMP()
{
    // Saved here and not in the base destructor, because the fields of this class are already gone
    // by the time the base is destroyed.
    if (storeOptions)
        SaveOptions();
}

void FileSaveOptionsBMP::LoadOptions()
{
    QSettings s;
    SetUsedAlpha(boolSetting(s, "FileOptions/BMP/UsedAlpha", true));
    compress = boolSetting(s, "FileOptions/BMP/Compress", false);
    flipped = boolSetting(s, "FileOptions/BMP/Flipped", false);
}

void FileSaveOptionsBMP::SaveOptions() const
{
    QSettings s;
    // The mask result is reduced to a bool: stored as a number it might be neither 0 nor 1, and
    // boolSetting would then read the fallback.
    s.setValue(QStringLiteral("FileOptions/BMP/UsedAlpha"), bool(used & eCapAlpha));
    s.setValue(QStringLiteral("FileOptions/BMP/Compress"), compress);
    s.setValue(QStringLiteral("FileOptions/BMP/Flipped"), flipped);
}

// JPEG

FileSaveOptionsJpeg::FileSaveOptionsJpeg(const FileFormatBase* format, ColorSpace space, ChannelType type,
                                         eBaseCaps caps, eLostFeatures lost, bool createPanel)
    : FileSaveOptionsBase(format, space, type, caps, lost)
{
    LoadOptions();
    // JPEG stores no transparency, so the choice is switched off whatever the caps say.
    SetUsedAlpha(false);
    // Colour spaces other than Gray and CMYK, Lab and Indexed among them, are handed over as RGB
    // (2).
    colorModel = space == ColorSpace::Gray ? 1 : (space == ColorSpace::CMYK ? 4 : 2);
    if (createPanel)
        CreatePanel();
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg()
{
    if (storeOptions)
        SaveOptions();
}

void FileSaveOptionsJpeg::LoadOptions()
{
    QSettings s;
    SetUsedProfile(boolSetting(s, "FileOptions/Jpeg/UsedProfile", true));
    SetUsedExif(boolSetting(s, "FileOptions/Jpeg/UsedExif", true));
    const long long q = intSetting(s, "FileOptions/Jpeg/Quality", 90);
    quality = unsigned(q < 0 ? 0 : (q > 100 ? 100 : q));
}

void FileSaveOptionsJpeg::SaveOptions() const
{
    QSettings s;
    s.setValue(QStringLiteral("FileOptions/Jpeg/UsedProfile"), bool(used & eCapProfile));
    s.setValue(QStringLiteral("FileOptions/Jpeg/UsedExif"), bool(used & eCapExif));
    s.setValue(QStringLiteral("FileOptions/Jpeg/Quality"), quality);
}

// PNG

FileSaveOptionsPNG::FileSaveOptionsPNG(const FileFormatBase* format, ColorSpace space, ChannelType type,
                                       eBaseCaps caps, eLostFeatures lost, bool createPanel)
    : FileSaveOptionsBase(format, space, type, caps, lost), colorSpace(space)
{
    LoadOptions();
    // 16 bits are kept for 16-bit integer samples alone; other types, floating point included, are
    // written with 8.
    bitDepth = type == ctUInt16 ? 16 : 8;
    UpdateColorType();
    if (createPanel)
        CreatePanel();
}

void FileSaveOptionsPNG::UpdateColorType()
{
    if (colorSpace == ColorSpace::Indexed)
        colorType = 3;
    else
        colorType = (colorSpace == ColorSpace::Gray ? 0 : 2) + (hasAlpha(caps, used) ? 4 : 0);
}

FileSaveOptionsPNG::~FileSaveOptionsPNG()
{
    if (storeOptions)
        SaveOptions();
}

void FileSaveOptionsPNG::LoadOptions()
{
    QSettings s;
    SetUsedAlpha(boolSetting(s, "FileOptions/PNG/UsedAlpha", true));
    SetUsedProfile(boolSetting(s, "FileOptions/PNG/UsedProfile", true));
    interlaced = boolSetting(s, "FileOptions/PNG/Interlaced", false);
    resolution = boolSetting(s, "FileOptions/PNG/Resolution", true);
    const long long c = intSetting(s, "FileOptions/PNG/Compression", 6);
    compression = int(c < 0 ? 0 : (c > 9 ? 9 : c));
}

void FileSaveOptionsPNG::SaveOptions() const
{
    QSettings s;
    s.setValue(QStringLiteral("FileOptions/PNG/UsedAlpha"), bool(used & eCapAlpha));
    s.setValue(QStringLiteral("FileOptions/PNG/UsedProfile"), bool(used & eCapProfile));
    s.setValue(QStringLiteral("FileOptions/PNG/Interlaced"), interlaced);
    s.setValue(QStringLiteral("FileOptions/PNG/Resolution"), resolution);
    s.setValue(QStringLiteral("FileOptions/PNG/Compression"), compression);
}

// TIFF

FileSaveOptionsTiff::FileSaveOptionsTiff(const FileFormatBase* format, ColorSpace space, ChannelType type,
                                         const SizeT<int>& size, eBaseCaps caps, eLostFeatures lost,
                                         bool createPanel)
    : FileSaveOptionsBase(format, space, type, caps, lost), colorSpace(space)
{
    // Negative sides count as 0, as the cast to unsigned would otherwise turn them into huge
    // values.
    const uint64_t width = uint64_t(std::max(size.width, 0));
    const uint64_t height = uint64_t(std::max(size.height, 0));
    wholeAllowed = width * height < kWholeLimit;
    minRowsPerStrip = 1;
    // A zero width or a colour space without channels would divide by zero:
    // such an image has no row to budget, so one strip of at most 320 rows.
    const uint64_t channels = uint64_t(ChannelSet::standardChannels(space, true).size());
    const uint64_t bytes = uint64_t(std::max(elementSize(type), 1));
    uint64_t rows = 320;
    // Whole rows within the budget: 4 channels of 2 bytes at width 20000 give 33554432 / 4 / 2 /
    // 20000 = 209 rows. A single row larger than the budget gives 0, which rules strips out below.
    if (channels > 0 && width > 0)
        rows = kStripBudget / channels / bytes / width;
    maxRowsPerStrip = unsigned(std::min<uint64_t>(rows, 320));
    stripsAllowed = maxRowsPerStrip != 0;
    // LoadOptions picks the division from wholeAllowed and stripsAllowed, so both must be set by
    // now. AllowedCompressions in turn needs the loaded transparency choice and sampleType.
    LoadOptions();
    bitsPerSample = uint16_t(8 * bytes);
    sampleType = type;
    allowedCompressions = AllowedCompressions();
    // A stored JPEG choice may not suit this image; it gives way to Deflate for Lab and to no
    // compression otherwise.
    if (compression == 7 && !(allowedCompressions & kAllowJPEG))
        compression = space == ColorSpace::Lab ? 8 : 1;
    if (compression == 7)
        minRowsPerStrip = 16;
    if (createPanel)
        CreatePanel();
}

uint8_t FileSaveOptionsTiff::AllowedCompressions() const
{
    const bool jpeg = sampleType == ctUInt8 && !hasAlpha(caps, used) && colorSpace != ColorSpace::Lab;
    // 0x1F sets all five kAllow bits; 0x0F lacks kAllowJPEG (16).
    return jpeg ? 0x1F : 0x0F;
}

FileSaveOptionsTiff::~FileSaveOptionsTiff()
{
    if (storeOptions)
        SaveOptions();
}

void FileSaveOptionsTiff::LoadOptions()
{
    QSettings s;
    SetUsedAlpha(boolSetting(s, "FileOptions/Tiff/UsedAlpha", true));
    SetUsedProfile(boolSetting(s, "FileOptions/Tiff/UsedProfile", true));
    SetUsedExif(boolSetting(s, "FileOptions/Tiff/UsedExif", true));
    const uint16_t p = uint16_t(intSetting(s, "FileOptions/Tiff/Planar", 1));
    planar = (p == 1 || p == 2) ? p : 1;
    const long long q = intSetting(s, "FileOptions/Tiff/Quality", 100);
    quality = unsigned(q < 0 ? 100 : (q > 100 ? 100 : q));
    const uint16_t c = uint16_t(intSetting(s, "FileOptions/Tiff/Compression", 1));
    switch (c) {
    case 1: case 5: case 7: case 8: case 32773: compression = c; break;
    // 32946 is folded into 8, so the rest of the code meets one number for Deflate.
    case 32946: compression = 8; break;
    default: compression = 1; break;
    }
    const uint16_t f = uint16_t(intSetting(s, "FileOptions/Tiff/Format", 0x4949));
    byteOrder = (f == 0x4949 || f == 0x4D4D) ? f : 0x4949;
    // One strip below the 5000000 pixel limit, else strips, and tiles when not even one row fits
    // the strip budget. An image of 2500 x 2000 is exactly at the limit and gets strips.
    division = wholeAllowed ? 0 : (stripsAllowed ? 1 : 2);
    tileWidth = 64;
    tileHeight = 64;
    rowsPerStrip = 20;
}

void FileSaveOptionsTiff::SaveOptions() const
{
    QSettings s;
    s.setValue(QStringLiteral("FileOptions/Tiff/UsedAlpha"), bool(used & eCapAlpha));
    s.setValue(QStringLiteral("FileOptions/Tiff/UsedProfile"), bool(used & eCapProfile));
    s.setValue(QStringLiteral("FileOptions/Tiff/UsedExif"), bool(used & eCapExif));
    s.setValue(QStringLiteral("FileOptions/Tiff/UsedLayers"), bool(used & eCapLayers));
    s.setValue(QStringLiteral("FileOptions/Tiff/Planar"), unsigned(planar));
    s.setValue(QStringLiteral("FileOptions/Tiff/Quality"), quality);
    s.setValue(QStringLiteral("FileOptions/Tiff/Compression"), unsigned(compression));
    s.setValue(QStringLiteral("FileOptions/Tiff/Division"), division);
    s.setValue(QStringLiteral("FileOptions/Tiff/Format"), unsigned(byteOrder));
    s.setValue(QStringLiteral("FileOptions/Tiff/TileWidth"), tileWidth);
    s.setValue(QStringLiteral("FileOptions/Tiff/TileHeight"), tileHeight);
    s.setValue(QStringLiteral("FileOptions/Tiff/RowsPerStrip"), rowsPerStrip);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
