// The full-size readers of 1 to 8 bits per sample: one frame, instantiated per
// depth so that the sample extraction and scaling inline. A stripped image is
// decoded one row at a time through the container's codec, turned into
// interleaved 8-bit pixels, written to the image plane, and every step-th row
// and column goes to the preview plane in the same pass.
//
// Untrusted input: before the first strip is opened the directory must cover
// what the read takes (enough samples per pixel, an offset for every strip of
// every pass, a row size within limits); otherwise "Read error!" and nothing is
// read. A row the codec delivers short fails the read: no row is ever padded.

#include "fileformat/tiff/TiffFileStruct.h"

#include <QtGlobal>

#include <cstring>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// A decoded row larger than this is refused: no legitimate row of an image
// within the size limits needs it, and a hostile SamplesPerPixel could ask for
// gigabytes before the first byte is read.
constexpr uint64_t kMaxRowBytes = uint64_t(256) << 20;

[[noreturn]] void readError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// Sample n of `Bits` bits, packed most significant bit first. The byte after
// the sample's first byte is always loaded; the row buffer carries one spare
// zero byte so that this never leaves it.
template <unsigned Bits> inline unsigned extract(const unsigned char* row, uint64_t n)
{
    if (Bits == 8)
        return row[n];
    const uint64_t bit = n * Bits;
    const unsigned offset = unsigned(bit & 7u);
    const unsigned char* p = row + (bit >> 3);
    const unsigned pair = (unsigned(p[0]) << 8) | p[1];
    return (pair >> (16u - offset - Bits)) & ((1u << Bits) - 1u);
}

// floor(v * 255 / (2^Bits - 1)): truncated, never rounded nor bit-replicated,
// so 3-bit 2 is 72 and 5-bit 16 is 131.
template <unsigned Bits> inline unsigned char scale(unsigned v)
{
    return static_cast<unsigned char>(v * 255u / ((1u << Bits) - 1u));
}

} // namespace

unsigned TiffFileStruct::PreviewStep(uint32_t width, uint32_t height, unsigned previewSize)
{
    for (unsigned shift = 3; shift > 0; --shift) {
        if ((width >> shift) >= previewSize || (height >> shift) >= previewSize)
            return 1u << shift;
    }
    return 1;
}

template <unsigned Bits>
void TiffFileStruct::readLowBitImage(ColorSpace layout, PixelPlane& image, PixelPlane& preview, unsigned previewSize,
                                     ProgressData* progress)
{
    const uint32_t W = ImageWidth;
    const uint32_t H = ImageLength;
    const unsigned step = PreviewStep(W, H, previewSize);
    const uint32_t pw = uint32_t((uint64_t(W) + step - 1) / step);
    const uint32_t ph = uint32_t((uint64_t(H) + step - 1) / step);
    const bool alpha = !ExtraSamples.empty();

    if (layout != ColorSpace::Gray && layout != ColorSpace::RGB && layout != ColorSpace::CMYK &&
        layout != ColorSpace::Lab)
        readError();
    // Tiles and palettes have readers of their own, not this one.
    if (Tiled || PhotometricInterpretation == 3 || BitsPerSample != Bits || !Codec())
        readError();

    const ChannelSet channels = ChannelSet::standardChannels(layout, true);
    {
        PixelPlane fresh(channels, ctUInt8, SizeT<int>(int(W), int(H)));
        image.swap(fresh);
    }
    {
        PixelPlane fresh(channels, ctUInt8, SizeT<int>(int(pw), int(ph)));
        preview.swap(fresh);
    }
    const PixelFormat format = image.pixelFormat(alpha ? (cfColor | cfAuxiliary) : cfColor);
    const uint32_t N = uint32_t(format.count);

    // What this read takes of the directory, checked before anything is read.
    const bool contiguous = PlanarConfiguration == 1;
    const uint64_t S = SamplesPerPixel;
    if (S < N)
        readError();
    const uint64_t rowsPerStrip = (RowsPerStrip == 0 || RowsPerStrip > H) ? H : RowsPerStrip;
    const uint64_t stripsPerPass = (uint64_t(H) + rowsPerStrip - 1) / rowsPerStrip;
    const uint64_t passes = contiguous ? 1 : N;
    if (StripOffsets.size() < stripsPerPass * passes)
        readError();
    const uint64_t rowBytes = (uint64_t(W) * (contiguous ? S : 1) * Bits + 7) / 8;
    if (rowBytes > kMaxRowBytes)
        readError();

    StripIndex = 0;
    ProgressHelper helper(progress);  // a nested stage, closed on every exit

    std::vector<unsigned char> chunk(size_t(rowBytes) + 1, 0);
    std::vector<unsigned char> pixels(size_t(W) * N, 0);
    std::vector<unsigned char> small(size_t(pw) * N, 0);
    const unsigned rowStride = unsigned(size_t(W) * N);
    const unsigned smallStride = unsigned(size_t(pw) * N);

    auto readRow = [&]() {
        if (StripRowCount == rowsPerStrip) {
            StripRowCount = 0;
            const uint32_t k = StripIndex++;
            if (!Seek(StripOffsets[k]))
                readError();
            Codec()->Reset();
        }
        const int64_t got = ReadDecoded(chunk.data(), unsigned(rowBytes));
        ++StripRowCount;
        if (got != int64_t(rowBytes))
            readError();
    };
    auto writePreview = [&](uint32_t y, RectT<int>& smallRect) {
        if ((y & (step - 1)) != 0)
            return;
        for (uint32_t i = 0; i < pw; ++i)
            std::memcpy(&small[size_t(i) * N], &pixels[size_t(i) * step * N], N);
        setData(preview, smallRect, small.data(), smallStride, format);
        ++smallRect.top;
        ++smallRect.bottom;
    };
    const bool lab = layout == ColorSpace::Lab;
    const bool whiteIsZero = PhotometricInterpretation == 0;
    const bool predictor = Predictor == 2;
    constexpr unsigned mask = (1u << Bits) - 1u;

    helper.SetTotal(int(uint64_t(H) * passes));
    for (uint64_t p = 0; p < passes; ++p) {
        StripRowCount = uint32_t(rowsPerStrip);
        RectT<int> rowRect(0, 0, int(W), 1);
        RectT<int> smallRect(0, 0, int(pw), 1);
        for (uint32_t y = 0; y < H; ++y) {
            readRow();
            if (contiguous) {
                unsigned running[16] = {};
                for (uint32_t x = 0; x < W; ++x) {
                    const uint64_t first = uint64_t(x) * S;
                    unsigned char* out = &pixels[size_t(x) * N];
                    for (uint32_t c = 0; c < N; ++c) {
                        unsigned u = extract<Bits>(chunk.data(), first + c);
                        if (predictor)
                            u = running[c] = (running[c] + u) & mask;
                        out[c] = scale<Bits>(u);
                    }
                    if (lab) {
                        out[1] ^= 0x80;
                        out[2] ^= 0x80;
                    }
                    if (whiteIsZero)
                        out[0] = static_cast<unsigned char>(255 - out[0]);
                }
            } else {
                // The image plane holds the entries of the earlier passes.
                getData(image, rowRect, pixels.data(), rowStride, format);
                unsigned running = 0;
                const bool flip = lab && (p == 1 || p == 2);
                const bool invert = whiteIsZero && p == 0;
                for (uint32_t x = 0; x < W; ++x) {
                    unsigned u = extract<Bits>(chunk.data(), x);
                    if (predictor)
                        u = running = (running + u) & mask;
                    unsigned char v = scale<Bits>(u);
                    if (flip)
                        v ^= 0x80;
                    if (invert)
                        v = static_cast<unsigned char>(255 - v);
                    pixels[size_t(x) * N + p] = v;
                }
            }
            setData(image, rowRect, pixels.data(), rowStride, format);
            ++rowRect.top;
            ++rowRect.bottom;
            // Only complete pixels go to the preview: the last pass's.
            if (p + 1 == passes)
                writePreview(y, smallRect);
            helper.NextStep();
        }
    }

    if (!alpha) {
        const unsigned char opaque = 255;
        image.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(0, 0, int(W), int(H)), &opaque);
        preview.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(0, 0, int(pw), int(ph)), &opaque);
    }
}

#define OMBRI_TIFF_LOW_BIT_READER(n)                                                                               \
    void TiffFileStruct::ReadImage##n##Bit(ColorSpace layout, PixelPlane& image, PixelPlane& preview,             \
                                           unsigned previewSize, ProgressData* progress)                          \
    {                                                                                                              \
        readLowBitImage<n>(layout, image, preview, previewSize, progress);                                         \
    }
OMBRI_TIFF_LOW_BIT_READER(1)
OMBRI_TIFF_LOW_BIT_READER(2)
OMBRI_TIFF_LOW_BIT_READER(3)
OMBRI_TIFF_LOW_BIT_READER(4)
OMBRI_TIFF_LOW_BIT_READER(5)
OMBRI_TIFF_LOW_BIT_READER(6)
OMBRI_TIFF_LOW_BIT_READER(7)
OMBRI_TIFF_LOW_BIT_READER(8)
#undef OMBRI_TIFF_LOW_BIT_READER

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
