/*
 * Connects bitmap files to the program's common load and save interface. The loading methods start
 * with CanLoadFile, which also opens the device, then let a local BmpFileStruct read the headers
 * before they take metadata, a profile or pixels from it. Pixel loading chooses between a full
 * read with a preview and a read at a reduction step. Save settles depth, compression and row
 * order first, writes header, palette and rows, and finally rewrites the header once the file size
 * is known. The work on an accepted file runs inside Guard, whose result is passed on as success
 * or failure.
 */
#include "fileformat/common/FileFormatBMP.h"

#include <QCoreApplication>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/common/BmpFileStruct.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// Resolution is stored in pixels per metre; dividing by 100 gives pixels per centimetre, unit 3,
// so 2835 becomes 28.35. If either axis is 0, both fall back to 72 per inch, unit 2.
void writeMetadata(const BmpFileStruct& bmp, shared_ptr<MetaData>& metadata)
{
    metadata.ExclusiveData();
    MetaDataSection::ptr_t& std = metadata->rwGetSection("/STD");
    std.ExclusiveData();
    const double x = bmp.info.biXPelsPerMeter / 100.0, y = bmp.info.biYPelsPerMeter / 100.0;
    if (x > 0 && y > 0) {
        std->SetValue("XResolution", x);
        std->SetValue("YResolution", y);
        std->SetValue("ResolutionUnit", 3u);
    } else {
        std->SetValue("XResolution", 72.0);
        std->SetValue("YResolution", 72.0);
        std->SetValue("ResolutionUnit", 2u);
    }
    std->SetValue("Width", unsigned(bmp.Width()));
    std->SetValue("Height", unsigned(bmp.Height()));
    MetaDataSection::ptr_t& hints = metadata->rwGetSection("/TMP/FileHints");
    hints.ExclusiveData();
    hints->SetValue("FileFormat", QStringLiteral("BMP"));
}

} // namespace

// Opens the device if it is not yet readable and leaves it open, which the loading methods rely
// on. The two-byte mark is peeked, so the position stays at 0. A null device gives false without
// setting an error.
bool FileFormatBMP::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
        return false;
    }
    device->seek(0);
    if (device->peek(2) == QByteArray("BM"))
        return true;
    return BadFileFormat();
}

// Gray stays gray and any other space, CMYK or Lab included, is stored as RGB. TrueChannelSet
// follows the same split and adds alpha for RGB.
ColorSpace FileFormatBMP::TrueColorSpace(ColorSpace space) const
{
    return space == ColorSpace::Gray ? ColorSpace::Gray : ColorSpace::RGB;
}

ChannelType FileFormatBMP::TrueChannelType(ChannelType) const { return ctUInt8; }

ChannelSet FileFormatBMP::TrueChannelSet(const ChannelSet& set) const
{
    if (set.colorSpace() == ColorSpace::Gray)
        return ChannelSet::standardChannels(ColorSpace::Gray, false);
    return ChannelSet::standardChannels(ColorSpace::RGB, true);
}

// Works in two guarded stages. Metadata and profile are set in the first, so they are already in
// place if the pixels then fail, and readRows leaves the rows it got in the plane. Metadata may be
// null here and is then skipped. The profile goes back through the parameter; this method does not
// set it on the plane.
bool FileFormatBMP::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    BmpFileStruct bmp(device);
    const bool headers = Guard("LoadPlane", [&] {
        bmp.ReadHeaders();
        if (!metadata.isNull())
            writeMetadata(bmp, metadata);
        if (bmp.LoadICCProfile(profile))
            VerificationProfile(profile, bmp.colorSpace);
        else
            profile = DefaultProfile(bmp.colorSpace);
        return true;
    });
    if (!headers)
        return false;
    return Guard("LoadPlane", [&] {
        // One pass over the file serves both results. The preview is asked for at 512 and brought
        // down to 256 for the thumbnail, and it needs its profile before that conversion.
        if (thumbnail) {
            PixelPlane preview;
            bmp.ReadImage(plane, preview, 512, progress);
            preview.setProfile(profile);
            ThumbnailToQImage(*thumbnail, preview, 256);
        } else {
            bmp.ReadScaledImage(plane, 1, progress);
        }
        CheckMonotone(plane);
        return true;
    });
}

// Unlike LoadPlane, this needs a metadata object to fill and fails without one. Pixel data is not
// read.
bool FileFormatBMP::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || metadata.isNull())
        return false;
    return Guard(nullptr, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        writeMetadata(bmp, metadata);
        return true;
    });
}

bool FileFormatBMP::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        info.width = int32_t(bmp.Width());
        info.height = int32_t(bmp.Height());
        // Palette depths count the index as one sample. For a depth not listed, both fields keep
        // the values the caller had in them.
        switch (bmp.info.biBitCount) {
        case 1: case 4: case 8:
            info.bitsPerSample = bmp.info.biBitCount;
            info.samplesPerPixel = 1;
            break;
        case 16: info.bitsPerSample = 4; info.samplesPerPixel = 4; break;
        case 24: info.bitsPerSample = 8; info.samplesPerPixel = 3; break;
        case 32: info.bitsPerSample = 8; info.samplesPerPixel = 4; break;
        default: break;
        }
        info.colorSpace = int32_t(bmp.colorSpace);
        return true;
    });
}

// Offers the size of the image itself as the single entry, since LoadThumbnail makes its picture
// by reducing the image. The list stays empty if the file cannot be read.
std::list<SizeT<int>> FileFormatBMP::GetThumbnailSizes(QIODevice* device) const
{
    std::list<SizeT<int>> sizes;
    if (!CanLoadFile(device))
        return sizes;
    Guard(nullptr, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        sizes.push_back(SizeT<int>(int(bmp.Width()), int(bmp.Height())));
        return true;
    });
    return sizes;
}

// Reads at a reduction step, so a small picture of a large file does not need the full plane. The
// profile may be loaded after the pixels because LoadICCProfile seeks to its own data.
bool FileFormatBMP::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadHeaders();
        PixelPlane plane;
        bmp.ReadScaledImage(plane, ReductionStep(bmp.Width(), bmp.Height(), size), progress);
        ProfilePtr profile;
        const ColorSpace space = plane.channelSet(cfColor).colorSpace();
        // An embedded profile that failed to load is dropped, not rendered with.
        if (bmp.LoadICCProfile(profile))
            VerificationProfile(profile, space);
        else
            profile = DefaultProfile(space);
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, int(size));
    });
}

// Builds the same record as CreateSaveOptions and differs from it in the last argument alone.
// Neither uses the image size.
FileFormatBase::OptionsPtr FileFormatBMP::CreateNativeSaveOptions(ColorSpace space, ChannelType type,
                                                                  const SizeT<int>&, eBaseCaps caps,
                                                                  eLostFeatures lost) const
{
    return OptionsPtr(new FileSaveOptionsBMP(this, space, type, caps, lost, false));
}

FileFormatBase::OptionsPtr FileFormatBMP::CreateSaveOptions(ColorSpace space, ChannelType type,
                                                            const SizeT<int>&, eBaseCaps caps,
                                                            eLostFeatures lost) const
{
    return OptionsPtr(new FileSaveOptionsBMP(this, space, type, caps, lost, true));
}

// Takes depth, compression and row order from a BMP record. For another kind of record the depth
// follows the plane: 32 with alpha, 8 for gray, 24 otherwise, uncompressed and bottom-up. The
// colour space and size are checked before the first byte is written.
bool FileFormatBMP::Save(const OptionsPtr& options, ProgressData* progress) const
{
    return Guard("Save", [&] {
        FileSaveOptionsBase& record = *options.get();
        const PixelPlane& plane = record.plane;
        const auto* bmpRecord = dynamic_cast<const FileSaveOptionsBMP*>(&record);
        const ColorSpace space = plane.channelSet(cfAll).colorSpace();
        int depth;
        bool compress = false, flipped = false;
        if (bmpRecord) {
            depth = bmpRecord->bitsPerPixel;
            compress = bmpRecord->compress;
            flipped = bmpRecord->flipped;
        } else {
            depth = plane.hasChannel(Channel::Alpha) ? 32 : (space == ColorSpace::Gray ? 8 : 24);
        }
        // Run-length coding exists for 8-bit rows only.
        compress = compress && depth == 8;
        // Top-down RLE is no valid bitmap: a compressed file is always bottom-up.
        flipped = flipped && !compress;

        BmpFileStruct bmp(record.device);
        bmp.Seek(0);
        bmp.info.biSize = 40;
        bmp.info.biWidth = uint32_t(plane.size.width);
        bmp.info.biPlanes = 1;
        bmp.info.biBitCount = uint16_t(depth);
        bmp.info.biCompression = 0;
        if (compress) {
            bmp.info.biCompression = 1;
            bmp.SetCodec(1, 8);
        }
        if (depth == 32) {
            // The 40-byte layout gives the fourth byte no meaning and other
            // readers showed such files opaque: alpha goes with bit fields.
            bmp.info.biSize = 108;
            bmp.info.biCompression = 3;
            // Read as a little-endian number, a pixel stored blue, green, red, alpha has red in
            // its third byte, which 0x00FF0000 selects. The masks thus describe the byte order of
            // the rows, and the plain codec chosen below can write them unchanged.
            bmp.info.redMask = 0x00FF0000;
            bmp.info.greenMask = 0x0000FF00;
            bmp.info.blueMask = 0x000000FF;
            bmp.info.alphaMask = 0xFF000000;
            bmp.info.csType = BmpFileStruct::kTypeSRGB;
            bmp.SetCodec(0, 32);
        }
        const WriterResolution res = ResolutionForWriter(record.metadata);
        // The factor turns the resolution into pixels per metre: 72 per inch gives 72 * 39.375 =
        // 2835. Results are limited to the largest signed 32-bit value.
        const double factor = res.unit == 2 ? 39.375 : 100.0;
        bmp.info.biXPelsPerMeter = uint32_t(ClampToInteger(res.x * factor, 0, 2147483647.0));
        bmp.info.biYPelsPerMeter = uint32_t(ClampToInteger(res.y * factor, 0, 2147483647.0));
        const int height = plane.size.height, width = plane.size.width;
        // The sign tells readers the row order, so it has to agree with how y is chosen in the row
        // loop.
        bmp.info.biHeight = flipped ? -height : height;

        // Gray with alpha is written as 32-bit B = G = R = gray, the colour its
        // palette entry would give: readers that show the alpha show the
        // picture as it is, and the opaque pixels as an 8-bit file shows them.
        const bool grayWithAlpha = space == ColorSpace::Gray && depth == 32;
        unsigned paletteSize;
        if (space == ColorSpace::Gray) {
            paletteSize = grayWithAlpha ? 0 : 1024;
        } else if (space == ColorSpace::RGB) {
            paletteSize = 0;
        } else {
            qCritical("FileFormatBMP::Save() : Unsupported color space\n");
            SetLastError(QCoreApplication::translate("FileFormat", "Unsupported color space!"));
            return false;
        }
        // Offset of the first pixel: 14 + 40 + 1024 = 1078 for 8-bit gray, 54 for 24-bit and 14 +
        // 108 = 122 for 32-bit.
        bmp.file.bfOffBits = 14 + bmp.info.biSize + paletteSize;
        // A file over 4 GiB cannot say its size.
        const uint64_t plain = uint64_t(((uint64_t(width) * uint64_t(depth == 8 ? 8 : depth) + 31) / 32) * 4) *
                               uint64_t(height);
        // The test uses the uncompressed size, in 64 bits so that the product cannot wrap. Three
        // 24-bit pixels are 72 bits and count as 12 bytes a row.
        if (plain + bmp.file.bfOffBits > 0xFFFFFFFFull)
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
        bmp.WriteHeader();
        if (paletteSize) {
            // Entry i is the gray i, so gray samples can be written directly as palette indices.
            for (unsigned i = 0; i < 256; ++i) {
                const unsigned char entry[4] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
                if (bmp.BaseReadWrite::WriteBuffer(entry, 4) != 4)
                    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
            }
        }
        ProgressHelper steps(progress);
        steps.SetTotal(height);
        unsigned rowLength;
        PixelFormat layout;
        if (depth == 8) {
            // Rounds up to a multiple of 4, as bitmap rows require: 5 pixels take 8 bytes here and
            // 16 at 24 bits.
            rowLength = (unsigned(width) + 3) & ~3u;
            layout = PixelFormat(ChannelSet::standardChannels(ColorSpace::Gray, false), ctUInt8);
        } else if (depth == 24) {
            rowLength = (3u * unsigned(width) + 3) & ~3u;
            const Channel bgr[] = {Channel::Blue, Channel::Green, Channel::Red, kChannelListEnd};
            layout = PixelFormat(bgr, ctUInt8);
        } else if (depth == 32) {
            rowLength = 4u * unsigned(width);
            const Channel bgra[] = {Channel::Blue, Channel::Green, Channel::Red, Channel::Alpha, kChannelListEnd};
            layout = PixelFormat(bgra, ctUInt8);
        } else {
            SetLastError(QCoreApplication::translate("FileFormat", "Unsupported bit depth!"));
            return false;
        }
        if (grayWithAlpha) {
            const Channel grayAlpha[] = {Channel::Gray, Channel::Alpha, kChannelListEnd};
            layout = PixelFormat(grayAlpha, ctUInt8);
        }
        std::vector<unsigned char> row(rowLength, 0);
        uint64_t total = 0;
        for (int i = 0; i < height; ++i) {
            // Without `flipped` the bottom row of the plane goes out first, the order that a
            // positive biHeight announces.
            const int y = flipped ? i : height - 1 - i;
            getData(plane, RectT<int>(0, y, width, y + 1), row.data(), rowLength, layout);
            if (grayWithAlpha) {
                // Gray and alpha fill the first half of the row: spread from the end.
                for (int x = width - 1; x >= 0; --x) {
                    // Both values are taken out before the pixel is written, because at x = 0
                    // source and target overlap. Going down keeps unread pairs intact: pixel 2
                    // moves from bytes 4 and 5 to 8 to 11, then pixel 1 from 2 and 3 to 4 to 7.
                    // Going up, pixel 0 would overwrite the pair of pixel 1.
                    const unsigned char gray = row[size_t(2 * x)], alpha = row[size_t(2 * x + 1)];
                    unsigned char* pixel = row.data() + size_t(4 * x);
                    pixel[0] = pixel[1] = pixel[2] = gray;
                    pixel[3] = alpha;
                }
            }
            // RLE rows code exactly the pixels: padding coded as pixels made
            // other readers show shifted rows.
            total += uint64_t(bmp.WriteEncoded(row.data(), compress ? unsigned(width) : rowLength));
            steps.NextStep();
        }
        if (compress) {
            // The two marker bytes bypass WriteEncoded and are therefore added to the total by
            // hand.
            bmp.PutChar(0);
            bmp.PutChar(1);  // end of bitmap
            total += 2;
        }
        // The length of run-length rows depends on their content, so the file size is known just
        // now. The header is written again from offset 0 with bfSize filled in; biSize has not
        // changed, so it covers the same bytes and leaves palette and pixels alone.
        bmp.file.bfSize = uint32_t(total + bmp.file.bfOffBits);
        bmp.Seek(0);
        bmp.WriteHeader();
        return true;
    });
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
