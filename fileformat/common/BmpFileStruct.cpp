/*
 * Parses the headers, palette and colour profile of a Windows bitmap, decodes its rows into pixel
 * planes, and writes headers for saving. ReadHeaders comes first: the profile loader and both
 * pixel readers depend on the file, info, palette and colorSpace it fills. ReadImage and
 * ReadScaledImage each pick a codec, make their planes and share readRows, which seeks to the
 * pixel data itself, so a profile may be loaded before or after. Bad headers and short rows end in
 * an exception, while LoadICCProfile answers false. WriteHeader works from the same two structs,
 * filled in by the caller.
 */
#include "fileformat/common/BmpFileStruct.h"

#include <algorithm>
#include <cstring>

#include <QCoreApplication>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/BitFields16.h"
#include "fileformat/BitFields32.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/RLE4.h"
#include "fileformat/RLE8.h"
#include "fileformat/common/RasterCommon.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

[[noreturn]] void readError() { FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!")); }

} // namespace

BmpFileStruct::BmpFileStruct(QIODevice* device) : BaseReadWrite(device, LittleEndian) {}

BmpFileStruct::~BmpFileStruct() = default;

// A negative biHeight marks a top-down file. The sign is dropped here, so readRows looks at
// biHeight itself for the row order.
uint64_t BmpFileStruct::Height() const
{
    // |-2^31| does not fit in 32 bits: take the magnitude in 64.
    const int64_t h = info.biHeight;
    return uint64_t(h < 0 ? -h : h);
}

// The order matters: GetPalette needs biSize, biBitCount and biClrUsed from the info header, and
// the colour space is derived from the palette. The type mark is stored but not compared here;
// CanLoadFile does that.
void BmpFileStruct::ReadHeaders()
{
    Seek(0);
    file.bfType = ReadWord();
    file.bfSize = ReadLong();
    file.bfReserved1 = ReadWord();
    file.bfReserved2 = ReadWord();
    file.bfOffBits = ReadLong();
    GetInfoHeader();
    GetPalette();
    colorSpace = ColorSpace::RGB;
    // The image counts as gray if the palette has at least 256 entries and blue, green and red
    // agree in all of them. A gray palette of 16 entries stays RGB, and so does a file above 8
    // bits, whose palette is empty.
    if (palette.size() >= 256) {
        bool gray = true;
        for (uint32_t e : palette) {
            const unsigned b = e & 0xFF, g = (e >> 8) & 0xFF, r = (e >> 16) & 0xFF;
            gray = gray && b == g && g == r;
        }
        if (gray)
            colorSpace = ColorSpace::Gray;
    }
    sampleType = ctUInt8;
}

// Reads the header from offset 14, right behind the file header. Blocks that biSize does not cover
// keep their earlier values, zero in a new object. The returned colour count may be 0, which
// GetPalette takes as a full table.
uint32_t BmpFileStruct::GetInfoHeader()
{
    Seek(14);
    info.biSize = ReadLong();
    // The 12-byte OS/2 header (16-bit sizes) and other short ones would be read
    // with the wrong layout.
    if (info.biSize < 40)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bitmap header!"));
    info.biWidth = ReadLong();
    info.biHeight = int32_t(ReadLong());
    info.biPlanes = ReadWord();
    info.biBitCount = ReadWord();
    info.biCompression = ReadLong();
    info.biSizeImage = ReadLong();
    info.biXPelsPerMeter = ReadLong();
    info.biYPelsPerMeter = ReadLong();
    info.biClrUsed = ReadLong();
    info.biClrImportant = ReadLong();
    // The masks are part of headers of 52 bytes and more (alpha from 56); a
    // 40-byte header is followed by three of them for compression 3 and four
    // for compression 6.
    if (info.biSize >= 52 || info.biCompression == 3 || info.biCompression == 6) {
        info.redMask = ReadLong();
        info.greenMask = ReadLong();
        info.blueMask = ReadLong();
        if (info.biSize >= 56 || (info.biSize < 52 && info.biCompression == 6))
            info.alphaMask = ReadLong();
    }
    // csType lies 56 bytes into the info header, behind the four masks. With nine endpoints and
    // three gammas it takes 52 bytes, ending at 108, where the block of the 124-byte header
    // continues without a seek.
    if (info.biSize >= 108) {
        Seek(14 + 56);
        info.csType = ReadLong();
        for (uint32_t& e : info.endpoints)
            e = ReadLong();
        info.gammaRed = ReadLong();
        info.gammaGreen = ReadLong();
        info.gammaBlue = ReadLong();
    }
    if (info.biSize >= 124) {
        info.intent = ReadLong();
        info.profileData = ReadLong();
        info.profileSize = ReadLong();
        info.reserved = ReadLong();
    }
    // Width and height are later cast to int and size the planes and row buffers, so they are
    // checked before anything is allocated from them.
    CheckImageSize(Width(), Height());
    return info.biClrUsed;
}

void BmpFileStruct::GetPalette()
{
    palette.clear();
    if (info.biBitCount > 8)
        return;
    // A count of 0 means the full table: 8 bits give 256 entries, 1024 bytes. The count may be
    // close to 2^32, so it is widened before n * 4, and start is compared first so that size -
    // start cannot wrap.
    const uint64_t n = info.biClrUsed ? uint64_t(info.biClrUsed) : (uint64_t(1) << info.biBitCount);
    // The palette follows the info header, whatever its length.
    const uint64_t start = 14 + uint64_t(info.biSize);
    const int64_t size = Size();
    if (size < 0 || start > uint64_t(size) || n * 4 > uint64_t(size) - start)
        readError();
    palette.resize(size_t(n));
    if (!Seek(start) || ReadBuffer(palette.data(), int64_t(n)) != int64_t(n))
        readError();
}

// Yields the default RGB profile for the sRGB type or loads the bytes embedded in the file. A
// short header, another type, a bad range and an exception all give false. After false, the
// pointer may still hold a profile whose Load failed, so callers must replace it, as FileFormatBMP
// does with DefaultProfile.
bool BmpFileStruct::LoadICCProfile(SmartPtr<CMM::cProfile>& profile)
{
    if (info.biSize < 124)
        return false;
    try {
        if (info.csType == kTypeSRGB) {
            profile = DefaultProfile(ColorSpace::RGB);
            return !profile.isNull();
        }
        if (info.csType != kTypeEmbedded)
            return false;
        // profileData counts from the info header, hence the 14. With the offset tested first,
        // size - offset cannot wrap: in a 1000-byte file, offset 900 leaves room for at most 100
        // bytes.
        const uint64_t offset = uint64_t(info.profileData) + 14;
        const uint64_t length = info.profileSize;
        const int64_t size = Size();
        if (length == 0 || length > kMaxProfileSize || size < 0 || offset > uint64_t(size) ||
            length > uint64_t(size) - offset)
            return false;
        std::vector<unsigned char> bytes(size_t(length), 0);
        if (!Seek(offset))
            return false;
        ReadBuffer(bytes.data(), int64_t(length));
        profile = SmartPtr<CMM::cProfile>(new CMM::cProfile);
        return profile->Load(bytes.data(), static_cast<unsigned long>(length));
    } catch (...) {
        return false;
    }
}

// Installs the row codec in the base class. For compression 3 and 6 the masks in info must be
// filled beforehand. Uncompressed 16-bit pixels get fixed masks of five bits per colour and no
// alpha. The codec receives a plain pointer to this object and must not be used after it is gone.
void BmpFileStruct::SetCodec(unsigned compression, unsigned bitCount)
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    if (compression == 1)
        codec = std::make_shared<Codecs::RLE8>(this);
    else if (compression == 2)
        codec = std::make_shared<Codecs::RLE4>(this);
    else if ((compression == 3 || compression == 6) && bitCount == 16)
        codec = std::make_shared<Codecs::BitFields16>(this, uint16_t(info.redMask), uint16_t(info.greenMask),
                                                      uint16_t(info.blueMask), uint16_t(info.alphaMask));
    else if (compression == 3 || compression == 6)
        codec = std::make_shared<Codecs::BitFields32>(this, info.redMask, info.greenMask, info.blueMask,
                                                      info.alphaMask);
    else if (bitCount == 16)
        codec = std::make_shared<Codecs::BitFields16>(this, 0x7C00, 0x03E0, 0x001F, 0);
    else
        codec = std::make_shared<Codecs::BaseCodec>(this);
    BaseReadWrite::SetCodec(codec);
}

// Bytes of one decoded row, padded to a multiple of 4. Five 24-bit pixels are 120 bits, so (120 +
// 31) / 32 * 4 = 16 bytes hold 15 of data. Three 16-bit pixels take 8 bytes in the file and 16
// once widened.
uint64_t BmpFileStruct::rowLength() const
{
    const uint64_t bits = Width() * info.biBitCount;
    uint64_t length = (bits + 31) / 32 * 4;
    if (info.biBitCount == 16)
        length *= 2;  // the bit-field codec widens every pixel to 4 bytes
    return length;
}

// Lets through the depths readRows unpacks. Both readers call it before a codec or plane is made.
void BmpFileStruct::checkBitCount() const
{
    switch (info.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        return;
    default:
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    }
}

void BmpFileStruct::ReadImage(PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress)
{
    checkBitCount();
    SetCodec(info.biCompression, info.biBitCount);
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    PixelPlane fresh(channels, ctUInt8, SizeT<int>(int(Width()), int(Height())));
    image.swap(fresh);
    // Preview sizes round up so that a partial last step still gets a pixel: 1000 columns at step
    // 3 give 334.
    const unsigned step = ReductionStep(Width(), Height(), previewSize);
    PixelPlane small(channels, ctUInt8, SizeT<int>(int((Width() + step - 1) / step), int((Height() + step - 1) / step)));
    preview.swap(small);
    const bool alpha = info.biBitCount == 16 || info.biBitCount == 32;
    readRows(image, &preview, step, alpha, false, progress);
}

// Keeps one pixel in `step` both ways, without averaging, so memory for the full-size image is not
// needed. At step 1 it reads the whole image without a preview, as LoadPlane does when no
// thumbnail is wanted.
void BmpFileStruct::ReadScaledImage(PixelPlane& plane, unsigned step, ProgressData* progress)
{
    checkBitCount();
    SetCodec(info.biCompression, info.biBitCount);
    step = std::max(1u, step);
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    PixelPlane fresh(channels, ctUInt8,
                     SizeT<int>(int((Width() + step - 1) / step), int((Height() + step - 1) / step)));
    plane.swap(fresh);
    const bool alpha = info.biBitCount == 16 || info.biBitCount == 32;
    readRows(plane, nullptr, step, alpha, true, progress);
}

// Decodes rows in file order, converts them into a band buffer and copies each band to the target.
// With `reduced`, `step` thins the target itself: ten rows at step 4 keep file rows 0, 4 and 8.
// Otherwise `step` concerns just the preview.
void BmpFileStruct::readRows(PixelPlane& target, PixelPlane* preview, unsigned step, bool alpha, bool reduced,
                             ProgressData* progress)
{
    const uint64_t w = Width(), h = Height();
    const uint64_t length = rowLength();
    const uint64_t outRows = reduced ? (h + step - 1) / step : h;
    const uint64_t outWidth = uint64_t(target.size.width);
    std::vector<unsigned char> row(size_t(length) + 1, 0);
    const PixelFormat layout = target.pixelFormat(alpha ? (cfColor | cfAuxiliary) : cfColor);
    const int n = layout.count;  // samples per written pixel
    std::vector<unsigned char> small;
    if (preview)
        small.assign(size_t(preview->size.width) * n + 4, 0);
    const bool gray = colorSpace == ColorSpace::Gray;
    const bool topDown = info.biHeight < 0;

    ProgressHelper steps(progress);
    steps.SetTotal(int(outRows));
    if (!Seek(file.bfOffBits))
        readError();

    // Pixel x of the decoded row into `dst` (n samples).
    auto convert = [&](uint64_t x, unsigned char* dst) {
        // Indices are packed from the high bits down: at 1 bit, pixel 10 is bit 5 of row[1]; at 4
        // bits, pixel 3 is the low half of row[1].
        if (info.biBitCount <= 8) {
            unsigned index;
            switch (info.biBitCount) {
            case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F; break;
            case 8: index = row[x]; break;
            default: index = (row[(x * info.biBitCount) >> 3] >> (8 - info.biBitCount - ((x * info.biBitCount) & 7))) &
                             ((1u << info.biBitCount) - 1);
                break;
            }
            // Indices past the palette are black.
            const uint32_t e = index < palette.size() ? palette[index] : 0;
            if (gray) {
                dst[0] = uint8_t(e >> 16);
            } else {
                dst[0] = uint8_t(e >> 16);
                dst[1] = uint8_t(e >> 8);
                dst[2] = uint8_t(e);
            }
            if (alpha)
                dst[n - 1] = 255;
            return;
        }
        // 16-bit pixels count as 4 bytes because their codec has widened them. The file order
        // blue, green, red is reversed on the way to dst.
        const unsigned bytes = info.biBitCount == 24 ? 3 : 4;
        const unsigned char* p = row.data() + x * bytes;
        dst[0] = p[2];
        dst[1] = p[1];
        dst[2] = p[0];
        if (alpha)
            dst[3] = p[3];
    };

    const uint64_t planeRows = uint64_t(target.size.height);
    const uint64_t previewRows = preview ? uint64_t(preview->size.height) : 0;
    // Rows go into the plane a tile row (64 rows) at a time, whichever way the
    // file runs: far fewer tile look-ups than one transfer per row, and the
    // band's tiles are written whole.
    constexpr uint64_t kBand = 64;
    const size_t stride = size_t(outWidth) * n + 4;
    std::vector<unsigned char> band(stride * kBand, 0);
    uint64_t bandLow = 0, bandHigh = 0;  // plane rows [low, high) held in the band
    // Plane row y sits at band row y % 64. If reading fails with rows 90 to 99 held, the copy
    // starts at band row 26.
    auto flush = [&] {
        if (bandHigh > bandLow)
            setData(target, RectT<int>(0, int(bandLow), int(outWidth), int(bandHigh)),
                    band.data() + (bandLow % kBand) * stride, unsigned(stride), layout);
        bandLow = bandHigh = 0;
    };
    try {
        for (uint64_t r = 0; r < outRows; ++r) {
            if (reduced && step > 1 && r > 0) {
                // Rows between two kept ones still go through the codec, which keeps
                // run-length data in step.
                for (unsigned k = 1; k < step; ++k)
                    ReadDecoded(row.data(), unsigned(length));
            }
            if (ReadDecoded(row.data(), unsigned(length)) != int64_t(length))
                readError();  // a short row, the last one too, is data that ended early
            // Bottom-up files begin with the lowest row: of 100 rows, file row 0 becomes plane row
            // 99. Rows 99 to 64 fill one band, then row 63 causes a flush and starts the next.
            const uint64_t y = topDown ? r : planeRows - 1 - r;
            if (bandHigh > bandLow && y / kBand != bandLow / kBand)
                flush();
            if (bandHigh == bandLow) {
                bandLow = y;
                bandHigh = y + 1;
            } else {
                bandLow = std::min(bandLow, y);
                bandHigh = std::max(bandHigh, y + 1);
            }
            unsigned char* line = band.data() + (y % kBand) * stride;
            const uint64_t srcStep = reduced ? step : 1;
            for (uint64_t x = 0, o = 0; o < outWidth && x < w; x += srcStep, ++o)
                convert(x, line + o * n);
            // Takes its pixels from the converted line, which is full width because a preview is
            // passed just with `reduced` false. In a bottom-up file of 10 rows at step 4, file
            // rows 0, 4 and 8 become preview rows 2, 1 and 0.
            if (preview && r % step == 0) {
                const uint64_t pw = uint64_t(preview->size.width);
                for (uint64_t o = 0; o < pw; ++o)
                    std::memcpy(small.data() + o * n, line + o * step * n, size_t(n));
                const uint64_t py = topDown ? r / step : previewRows - 1 - r / step;
                setData(*preview, RectT<int>(0, int(py), int(pw), int(py + 1)), small.data(), unsigned(small.size()),
                        layout);
            }
            steps.NextStep();
        }
    } catch (...) {
        // The rows read before the failure stay in the plane.
        flush();
        throw;
    }
    flush();
    const unsigned char opaque = 255;
    // Without alpha bytes in the file, only colour was written above, so the alpha channel is
    // filled as opaque here.
    if (!alpha) {
        target.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(target.size), &opaque);
        if (preview)
            preview->channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(preview->size), &opaque);
    } else {
        // A fourth byte of zeros everywhere means the file has no alpha.
        unsigned char value = 1;
        const DataChannel* a = target.channelReadOnly(Channel::Alpha);
        // The target alone decides, and the preview follows it, so the two cannot disagree about
        // transparency.
        if (a && a->isMonotone(&value) && value == 0) {
            target.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(target.size), &opaque);
            if (preview)
                preview->channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(preview->size), &opaque);
        }
    }
}

// Writes at the current position, so the caller seeks to 0 first. biSize must be 40, 108 or 124
// for the bytes written to match the length it declares.
void BmpFileStruct::WriteHeader()
{
    // Stored low byte first, this is the "BM" that CanLoadFile looks for.
    WriteWord(0x4D42);
    WriteLong(file.bfSize);
    WriteWord(0);
    WriteWord(0);
    WriteLong(file.bfOffBits);
    WriteLong(info.biSize);
    WriteLong(info.biWidth);
    WriteLong(uint32_t(info.biHeight));
    WriteWord(info.biPlanes);
    WriteWord(info.biBitCount);
    WriteLong(info.biCompression);
    WriteLong(info.biSizeImage);
    WriteLong(info.biXPelsPerMeter);
    WriteLong(info.biYPelsPerMeter);
    WriteLong(info.biClrUsed);
    WriteLong(info.biClrImportant);
    if (info.biSize >= 108) {
        WriteLong(info.redMask);
        WriteLong(info.greenMask);
        WriteLong(info.blueMask);
        WriteLong(info.alphaMask);
        WriteLong(info.csType);
        for (uint32_t e : info.endpoints)
            WriteLong(e);
        WriteLong(info.gammaRed);
        WriteLong(info.gammaGreen);
        WriteLong(info.gammaBlue);
    }
    if (info.biSize >= 124) {
        WriteLong(info.intent);
        WriteLong(info.profileData);
        WriteLong(info.profileSize);
        WriteLong(0);
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
