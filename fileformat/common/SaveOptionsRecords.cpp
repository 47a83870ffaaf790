#include "fileformat/common/SaveOptionsRecords.h"

#include <QSettings>

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

bool boolSetting(const QSettings& s, const char* key, bool fallback)
{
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
    const long long v = s.value(QLatin1String(key), fallback).toString().trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

bool hasAlpha(eBaseCaps caps, eBaseCaps used) { return (caps & eCapAlpha) && (used & eCapAlpha); }

} // namespace

int ScreenResolution()
{
    QSettings s;
    const long long v = intSetting(s, "Units/ScreenResolution", 72);
    return int(v < 1 ? 72 : (v > 65535 ? 65535 : v));
}

// BMP

FileSaveOptionsBMP::FileSaveOptionsBMP(const FileFormatBase* format, ColorSpace space, ChannelType type,
                                       eBaseCaps caps, eLostFeatures lost, bool)
    : FileSaveOptionsBase(format, space, type, caps, lost)
{
    LoadOptions();
    switch (space) {
    case ColorSpace::Gray:
        bitsPerPixel = 8;
        compressAllowed = true;
        break;
    case ColorSpace::RGB:
    case ColorSpace::CMYK:
    case ColorSpace::Lab:
    case ColorSpace::Indexed:
        bitsPerPixel = hasAlpha(this->caps, used) ? 32 : 24;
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

FileSaveOptionsBMP::~FileSaveOptionsBMP() { SaveOptions(); }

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
    s.setValue(QStringLiteral("FileOptions/BMP/UsedAlpha"), bool(used & eCapAlpha));
    s.setValue(QStringLiteral("FileOptions/BMP/Compress"), compress);
    s.setValue(QStringLiteral("FileOptions/BMP/Flipped"), flipped);
}

// JPEG

FileSaveOptionsJpeg::FileSaveOptionsJpeg(const FileFormatBase* format, ColorSpace space, ChannelType type,
                                         eBaseCaps caps, eLostFeatures lost, bool)
    : FileSaveOptionsBase(format, space, type, caps, lost)
{
    LoadOptions();
    SetUsedAlpha(false);
    colorModel = space == ColorSpace::Gray ? 1 : (space == ColorSpace::CMYK ? 4 : 2);
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg() { SaveOptions(); }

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
                                       eBaseCaps caps, eLostFeatures lost, bool)
    : FileSaveOptionsBase(format, space, type, caps, lost), colorSpace(space)
{
    LoadOptions();
    bitDepth = type == ctUInt16 ? 16 : 8;
    if (space == ColorSpace::Indexed)
        colorType = 3;
    else
        colorType = (space == ColorSpace::Gray ? 0 : 2) + (hasAlpha(this->caps, used) ? 4 : 0);
}

FileSaveOptionsPNG::~FileSaveOptionsPNG() { SaveOptions(); }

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

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
