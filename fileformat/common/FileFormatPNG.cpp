/*
 * Reads and writes PNG files through PngFileStruct, whose public fields carry the header values
 * both ways: ReadHeader fills them for the readers, and Save sets them before WriteHeader. The
 * readers start with CanLoadFile, which checks the signature and rewinds the device, then build a
 * PngFileStruct and read the header before anything else. Profiles pass through settleProfile, so
 * that pixels leave with a profile checked against their colour space or with its default. Save
 * emits the chunks in file order, from the header to the end chunk.
 */
#include "fileformat/common/FileFormatPNG.h"

#include <cmath>

#include <QCoreApplication>

#include "datastorage/colorbridge/ImageBridges.h"
#include "fileformat/common/PngFileStruct.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

const unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Needs a non-null metadata, which both callers check, and a png whose header has been read, since
// size and resolution are taken from its fields. ExclusiveData is called on the metadata and on
// each section before values are set; a new section should follow the same order.
void writeMetadata(PngFileStruct& png, shared_ptr<MetaData>& metadata)
{
    metadata.ExclusiveData();
    MetaDataSection::ptr_t& std = metadata->rwGetSection("/STD");
    std.ExclusiveData();
    std->SetValue("XResolution", png.xResolution);
    std->SetValue("YResolution", png.yResolution);
    std->SetValue("ResolutionUnit", int(png.resolutionUnit));
    std->SetValue("Width", unsigned(png.width));
    std->SetValue("Height", unsigned(png.height));
    MetaDataSection::ptr_t& hints = metadata->rwGetSection("/TMP/FileHints");
    hints.ExclusiveData();
    hints->SetValue("FileFormat", QStringLiteral("PNG"));
    // modificationTime is used just when ReadtIME reports success, so a file without that chunk
    // gets no DateTime.
    if (png.ReadtIME()) {
        MetaDataSection::ptr_t& ifd0 = metadata->rwGetSection("/TMP/IFD0");
        ifd0.ExclusiveData();
        ifd0->SetValue("DateTime", png.modificationTime);
    }
}

// The file's profile checked against the image's colour space (a gray image
// with an RGB profile made files other readers reject once saved again), or
// the colour space's default.
void settleProfile(SmartPtr<CMM::cProfile>& profile, PngFileStruct::ProfileSource source, ColorSpace space)
{
    if (source == PngFileStruct::EmbeddedProfile)
        FileFormatBase::VerificationProfile(profile, space);
    // A separate test instead of an else: it also catches a profile that is null after the check
    // above.
    if (profile.isNull())
        profile = DefaultProfile(space);
}

} // namespace

bool FileFormatPNG::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
        return false;
    }
    // The device may have been read before, so the check starts from the beginning, and after a
    // match it rewinds again for the PngFileStruct built next. A file shorter than eight bytes
    // gives a shorter array, which does not match and is reported as a bad format.
    device->seek(0);
    const QByteArray head = device->read(8);
    if (head == QByteArray(reinterpret_cast<const char*>(kSignature), 8)) {
        device->seek(0);
        return true;
    }
    return BadFileFormat();
}

ColorSpace FileFormatPNG::TrueColorSpace(ColorSpace space) const
{
    return space == ColorSpace::Gray ? ColorSpace::Gray : ColorSpace::RGB;
}

// 16 bits are kept, and any other type becomes 8 bits.
ChannelType FileFormatPNG::TrueChannelType(ChannelType type) const { return type == ctUInt16 ? ctUInt16 : ctUInt8; }

ChannelSet FileFormatPNG::TrueChannelSet(const ChannelSet& set) const
{
    // Alpha is included whether or not the given set has it; the JPEG entry passes false here.
    return ChannelSet::standardChannels(set.colorSpace() == ColorSpace::Gray ? ColorSpace::Gray : ColorSpace::RGB,
                                        true);
}

bool FileFormatPNG::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard("LoadPlane", [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        const PngFileStruct::ProfileSource source = png.ReadProfile(profile);
        // The profile is settled before the pixels are decoded, so the colour space comes from the
        // header; LoadThumbnail takes it from the decoded plane instead.
        settleProfile(profile, source, png.colorSpace);
        if (thumbnail) {
            PixelPlane preview;
            // One pass fills both the full plane and the preview, so the file is not decoded
            // twice. The preview is read for 512 and then scaled to 256.
            png.ReadImage(plane, preview, 512, progress);
            preview.setProfile(profile);
            ThumbnailToQImage(*thumbnail, preview, 256);
        } else {
            png.ReadScaledImage(plane, 1, progress);
        }
        if (!metadata.isNull())
            writeMetadata(png, metadata);
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatPNG::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // Without a metadata object there is nothing to fill, so null is a failure here, while
    // LoadPlane merely skips that step.
    if (!CanLoadFile(device) || metadata.isNull())
        return false;
    return Guard(nullptr, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        writeMetadata(png, metadata);
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        info.width = int32_t(png.width);
        info.height = int32_t(png.height);
        // Bits are counted per sample, not per pixel: an 8-bit RGB image reports 8 and 3, not 24.
        info.bitsPerSample = png.bitDepth;
        info.samplesPerPixel = png.channels;
        info.colorSpace = int32_t(png.colorSpace);
        return true;
    });
}

std::list<SizeT<int>> FileFormatPNG::GetThumbnailSizes(QIODevice* device) const
{
    std::list<SizeT<int>> sizes;
    if (!CanLoadFile(device))
        return sizes;
    // The result of Guard is dropped: a header that cannot be read leaves the list empty.
    // Otherwise it has one entry, the full image size.
    Guard(nullptr, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        sizes.push_back(SizeT<int>(int(png.width), int(png.height)));
        return true;
    });
    return sizes;
}

bool FileFormatPNG::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        PngFileStruct png(device);
        png.ReadHeader();
        ProfilePtr profile;
        const PngFileStruct::ProfileSource source = png.ReadProfile(profile);
        PixelPlane plane;
        png.ReadScaledImage(plane, ReductionStep(png.width, png.height, size), progress);
        // Has to follow the reading of the pixels, because the colour space is asked of the
        // decoded plane.
        settleProfile(profile, source, plane.channelSet(cfColor).colorSpace());
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, int(size));
    });
}

FileFormatBase::OptionsPtr FileFormatPNG::CreateNativeSaveOptions(ColorSpace space, ChannelType type,
                                                                  const SizeT<int>&, eBaseCaps caps,
                                                                  eLostFeatures lost) const
{
    return OptionsPtr(new FileSaveOptionsPNG(this, space, type, caps, lost, false));
}

FileFormatBase::OptionsPtr FileFormatPNG::CreateSaveOptions(ColorSpace space, ChannelType type,
                                                            const SizeT<int>&, eBaseCaps caps,
                                                            eLostFeatures lost) const
{
    return OptionsPtr(new FileSaveOptionsPNG(this, space, type, caps, lost, true));
}

bool FileFormatPNG::Save(const OptionsPtr& options, ProgressData* progress) const
{
    return Guard("Save", [&] {
        FileSaveOptionsBase& record = *options.get();
        // Null for a record of another type; then the bit depth follows the plane (16 for
        // ctUInt16, else 8), the rows are not interlaced, the resolution is written and the
        // compression level is 6.
        const auto* pngRecord = dynamic_cast<const FileSaveOptionsPNG*>(&record);
        const PixelPlane& plane = record.plane;
        const bool alpha = (record.caps & eCapAlpha) && (record.used & eCapAlpha);
        const ColorSpace space = plane.channelSet(cfColor).colorSpace();
        if (space != ColorSpace::Gray && space != ColorSpace::RGB)
            return false;
        PngFileStruct png(record.device);
        png.width = uint32_t(plane.size.width);
        png.height = uint32_t(plane.size.height);
        png.bitDepth = uint8_t(pngRecord ? pngRecord->bitDepth : (plane.colorChannelType() == ctUInt16 ? 16 : 8));
        png.colorSpace = space;
        // PNG builds the colour type from flags: 2 for colour and 4 for alpha. Gray gives 0, RGB
        // 2, gray with alpha 4 and RGB with alpha 6; the channel counts below are 1, 3, 2 and 4 to
        // match.
        png.colorType = uint8_t((space == ColorSpace::Gray ? 0 : 2) + (alpha ? 4 : 0));
        png.interlaceMethod = pngRecord && pngRecord->interlaced ? 1 : 0;
        png.channels = uint8_t((space == ColorSpace::Gray ? 1 : 3) + (alpha ? 1 : 0));
        // The header chunk must be the first, and the resolution and profile chunks must precede
        // the image data, so the order of the calls from here to WriteIEND is fixed by the format.
        png.WriteHeader();
        // PNG defines this time as universal time, hence UTC and not local time.
        png.modificationTime = QDateTime::currentDateTimeUtc();
        png.WritetIME();
        png.WritetEXt();
        if (!pngRecord || pngRecord->resolution) {
            const WriterResolution res = ResolutionForWriter(record.metadata);
            // PNG stores pixels per metre. Unit 2 is per inch, and a metre has 1 / 0.0254 = 39.37
            // inches; otherwise the value counts as per centimetre and is multiplied by 100.
            const double factor = res.unit == 2 ? 1 / 0.0254 : 100.0;
            // Rounds to the nearest whole number: 72 per inch is 2834.65 and is stored as 2835.
            // The upper bound is 2^31 - 1, the largest integer PNG allows.
            auto perMetre = [](double v) { return uint32_t(ClampToInteger(std::floor(v + 0.5), 0, 2147483647.0)); };
            png.WritepHYs(perMetre(res.x * factor), perMetre(res.y * factor));
        }
        ProfilePtr profile;
        // As in the JPEG writer, a profile that is not wanted or not there gives way to the
        // default for the colour space.
        if ((record.caps & eCapProfile) && (record.used & eCapProfile) && !plane.profile.isNull())
            profile = plane.profile;
        else
            profile = DefaultProfile(space);
        png.WriteProfile(profile);
        png.WriteImageRows(plane, alpha, pngRecord ? pngRecord->compression : 6, progress);
        png.WriteIEND();
        return true;
    });
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
