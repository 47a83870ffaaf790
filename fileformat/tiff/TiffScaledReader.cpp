// The reduced-size readers: the current directory's image read straight into a
// plane smaller by a whole-number step, pixel (X, Y) being image pixel
// (X * step, Y * step). One frame over a sample rule per depth: the rule says
// how a stored sample is found, summed under Predictor 2 and converted; the
// frame walks strips or tiles, chunky or planar data, palettes and the
// photometric fixes. At step 1 the result is the full-size image, and at the
// preview's step it is the preview, sample for sample, because both readers
// take their samples through the same rules.
//
// Untrusted input: before the first chunk is opened the directory must cover
// what this read takes (samples per pixel, an offset for every chunk of every
// pass, buffer sizes within limits, uncompressed chunks inside the file);
// otherwise "Read error!" and nothing is read. A chunk the codec delivers short
// fails the read: nothing is ever padded.

#include "fileformat/tiff/TiffFileStruct.h"

#include <QtGlobal>

#include <algorithm>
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
#include "fileformat/tiff/TiffScaledRules.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// A chunk buffer larger than this and than the whole decoded image is refused:
// a 16 x 16 image with one 32768 x 32768 tile would otherwise ask for gigabytes
// before the first byte is read.
constexpr uint64_t kMaxChunkBytes = uint64_t(256) << 20;
// The TileDepth surplus of a tile is decoded through a buffer of this size.
constexpr uint64_t kScratchBytes = 64 * 1024;

[[noreturn]] void readError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// The ColorMap as the readers use it: a map whose values never exceed 255 was
// written with 8-bit values, each of which stands for v * 257.
std::vector<RGBstruct<unsigned short>> effectiveColorMap(const std::vector<RGBstruct<unsigned short>>& map)
{
    std::vector<RGBstruct<unsigned short>> out = map;
    bool eightBit = true;
    for (const auto& e : map)
        if (e.red > 255 || e.green > 255 || e.blue > 255)
            eightBit = false;
    if (eightBit)
        for (auto& e : out) {
            e.red = static_cast<unsigned short>(e.red * 257u);
            e.green = static_cast<unsigned short>(e.green * 257u);
            e.blue = static_cast<unsigned short>(e.blue * 257u);
        }
    return out;
}

// What one row of stored samples turns into: `picks` output pixels whose
// samples lie at columns first, first + step, ... of the row.
struct RowJob {
    uint32_t first = 0;
    uint32_t picks = 0;
    uint32_t step = 1;
    uint64_t stride = 1;  // samples per stored pixel in this row (1 when planar)
    uint32_t n = 1;       // channels of an output pixel
    uint32_t pass = 0;    // planar: the plane read; chunky: 0
    bool chunky = true;
    bool palette = false;
    bool alpha = false;
    bool lab = false;
    bool whiteIsZero = false;
    bool predictor = false;
    const RGBstruct<unsigned short>* map = nullptr;
    size_t mapSize = 0;
};

template <class R> inline void paletteColour(const RowJob& j, uint64_t index, typename R::Out* out)
{
    if (index < j.mapSize) {
        const RGBstruct<unsigned short>& e = j.map[index];
        out[0] = R::mapValue(e.red);
        out[1] = R::mapValue(e.green);
        out[2] = R::mapValue(e.blue);
    } else {
        out[0] = out[1] = out[2] = R::mapValue(0);
    }
}

// Direct colour, chunky: all n channels of each picked pixel.
template <class R, bool Lab, bool Pred>
void chunkyRow(const RowJob& j, const typename R::Element* row, typename R::Out* out)
{
    using Raw = typename R::Raw;
    const uint32_t n = j.n;
    const uint32_t colours = j.alpha ? n - 1 : n;
    auto put = [&](typename R::Out* px, uint32_t c, Raw v) {
        if (Lab && (c == 1 || c == 2) && c < colours)
            px[c] = R::labAB(v);
        else
            px[c] = R::colour(v);
    };
    if (!Pred) {
        uint64_t at = uint64_t(j.first) * j.stride;
        const uint64_t advance = uint64_t(j.step) * j.stride;
        for (uint32_t p = 0; p < j.picks; ++p, at += advance, out += n)
            for (uint32_t c = 0; c < n; ++c)
                put(out, c, R::sample(row, at + c));
        return;
    }
    Raw sums[16] = {};
    uint64_t next = j.first;
    const uint64_t last = uint64_t(j.first) + uint64_t(j.picks - 1) * j.step;
    for (uint64_t x = 0; x <= last; ++x) {
        const uint64_t at = x * j.stride;
        for (uint32_t c = 0; c < n; ++c)
            sums[c] = R::sum(sums[c], R::sample(row, at + c));
        if (x == next) {
            for (uint32_t c = 0; c < n; ++c)
                put(out, c, sums[c]);
            out += n;
            next += j.step;
        }
    }
}

// Everything else: one channel of a planar pass, or palette pixels.
template <class R>
void otherRow(const RowJob& j, const typename R::Element* row, typename R::Out* out)
{
    using Raw = typename R::Raw;
    const uint32_t n = j.n;
    // Which stored sample of a pixel feeds which output entry.
    const bool paletteIndex = j.palette && (j.chunky || j.pass == 0);
    const bool paletteAlpha = j.palette && j.alpha && (j.chunky || j.pass == 1);
    auto store = [&](typename R::Out* px, Raw first, Raw second) {
        if (j.palette) {
            if (paletteIndex)
                paletteColour<R>(j, R::index(first), px);
            if (paletteAlpha)
                px[3] = R::paletteAlpha(j.chunky ? second : first);
            return;
        }
        const uint32_t c = j.pass;
        const bool isAlpha = j.alpha && c == n - 1;
        px[c] = (j.lab && !isAlpha && (c == 1 || c == 2)) ? R::labAB(first) : R::colour(first);
    };
    const uint64_t secondOffset = (j.palette && j.chunky && j.alpha) ? 1 : 0;
    if (!j.predictor) {
        uint64_t at = uint64_t(j.first) * j.stride;
        const uint64_t advance = uint64_t(j.step) * j.stride;
        for (uint32_t p = 0; p < j.picks; ++p, at += advance, out += n)
            store(out, R::sample(row, at), secondOffset ? R::sample(row, at + 1) : Raw());
        return;
    }
    Raw a = Raw(), b = Raw();
    uint64_t next = j.first;
    const uint64_t last = uint64_t(j.first) + uint64_t(j.picks - 1) * j.step;
    for (uint64_t x = 0; x <= last; ++x) {
        const uint64_t at = x * j.stride;
        a = R::sum(a, R::sample(row, at));
        if (secondOffset)
            b = R::sum(b, R::sample(row, at + 1));
        if (x == next) {
            store(out, a, b);
            out += n;
            next += j.step;
        }
    }
}

template <class R> void buildRow(const RowJob& j, const typename R::Element* row, typename R::Out* out)
{
    if (j.picks == 0)
        return;
    if (j.chunky && !j.palette) {
        if (j.lab)
            j.predictor ? chunkyRow<R, true, true>(j, row, out) : chunkyRow<R, true, false>(j, row, out);
        else
            j.predictor ? chunkyRow<R, false, true>(j, row, out) : chunkyRow<R, false, false>(j, row, out);
    } else {
        otherRow<R>(j, row, out);
    }
    // WhiteIsZero inverts the first channel after conversion, in the pass of
    // plane 0 only.
    if (j.whiteIsZero && !j.palette && (j.chunky || j.pass == 0))
        for (uint32_t p = 0; p < j.picks; ++p)
            out[size_t(p) * j.n] = R::invert(out[size_t(p) * j.n]);
}

// Picked indices in [lo, hi) of the image axis: the X with X * step in it.
inline void picksIn(uint64_t lo, uint64_t hi, uint32_t step, uint32_t& first, uint32_t& end)
{
    first = uint32_t((lo + step - 1) / step);
    end = uint32_t((hi + step - 1) / step);
    if (end < first)
        end = first;
}

template <class R>
void readScaled(TiffFileStruct& t, ColorSpace layout, PixelPlane& plane, unsigned step, ProgressData* progress)
{
    using Element = typename R::Element;
    using Out = typename R::Out;

    if (step == 0)
        readError();
    const uint32_t W = t.ImageWidth;
    const uint32_t H = t.ImageLength;
    const uint32_t outW = uint32_t((uint64_t(W) + step - 1) / step);
    const uint32_t outH = uint32_t((uint64_t(H) + step - 1) / step);
    const bool alpha = !t.ExtraSamples.empty();
    const bool palette = t.PhotometricInterpretation == 3;

    if (layout != ColorSpace::Gray && layout != ColorSpace::RGB && layout != ColorSpace::CMYK &&
        layout != ColorSpace::Lab)
        readError();
    if (palette && layout != ColorSpace::RGB)
        readError();
    if (t.BitsPerSample != R::kBits || !t.Codec() || W == 0 || H == 0)
        readError();

    const ChannelSet channels = ChannelSet::standardChannels(layout, true);
    {
        PixelPlane fresh(channels, R::kType, SizeT<int>(int(outW), int(outH)));
        plane.swap(fresh);
    }
    const PixelFormat format = plane.pixelFormat(alpha ? (cfColor | cfAuxiliary) : cfColor);
    const uint32_t N = uint32_t(format.count);

    // What this read takes of the directory, checked before anything is read.
    const bool chunky = t.PlanarConfiguration == 1;
    const uint64_t S = t.SamplesPerPixel;
    const uint64_t taken = palette ? (alpha ? 2 : 1) : N;
    if (S < taken || N > 16)
        readError();
    const uint64_t passes = chunky ? 1 : taken;
    const uint64_t stride = chunky ? S : 1;
    const bool lab = layout == ColorSpace::Lab && !palette;
    const bool whiteIsZero = t.PhotometricInterpretation == 0;
    const bool predictor = t.Predictor == 2;
    const bool uncompressed = t.Compression == 1;
    const int64_t fileSize = t.Size();
    constexpr uint64_t elementBytes = (R::kBits % 8 == 0) ? R::kBits / 8 : 1;

    const std::vector<RGBstruct<unsigned short>> map =
        palette ? effectiveColorMap(t.ColorMap) : std::vector<RGBstruct<unsigned short>>();

    RowJob job;
    job.step = step;
    job.stride = stride;
    job.n = N;
    job.chunky = chunky;
    job.palette = palette;
    job.alpha = alpha;
    job.lab = lab;
    job.whiteIsZero = whiteIsZero;
    job.predictor = predictor;
    job.map = map.data();
    job.mapSize = map.size();

    const size_t outPixel = size_t(N);

    if (!t.Tiled) {
        const uint64_t rowBytes = (uint64_t(W) * stride * R::kBits + 7) / 8;
        const uint64_t rowsPerStrip = (t.RowsPerStrip == 0 || t.RowsPerStrip > H) ? H : t.RowsPerStrip;
        const uint64_t stripsPerPass = (uint64_t(H) + rowsPerStrip - 1) / rowsPerStrip;
        const uint64_t lastRow = uint64_t(outH - 1) * step;
        const uint64_t lastStrip = lastRow / rowsPerStrip;
        if (rowBytes > kMaxChunkBytes)
            readError();
        if ((passes - 1) * stripsPerPass + lastStrip >= t.StripOffsets.size())
            readError();
        if (uncompressed) {
            for (uint64_t p = 0; p < passes; ++p)
                for (uint64_t s = 0; s <= lastStrip; ++s) {
                    const uint64_t rows = std::min(rowsPerStrip, lastRow + 1 - s * rowsPerStrip);
                    if (uint64_t(t.StripOffsets[size_t(p * stripsPerPass + s)]) + rows * rowBytes >
                        uint64_t(fileSize))
                        readError();
                }
        }
        const uint64_t rowElements = rowBytes / elementBytes;

        t.StripIndex = 0;
        ProgressHelper helper(progress);  // a nested stage, closed on every exit
        std::vector<Element> chunk(size_t(rowElements) + 1, Element());
        std::vector<Out> out(size_t(outW) * outPixel, Out());
        const unsigned outStride = unsigned(size_t(outW) * outPixel * sizeof(Out));

        auto readRow = [&]() {
            if (t.StripRowCount >= rowsPerStrip) {
                t.StripRowCount = 0;
                const uint32_t k = t.StripIndex++;
                if (k >= t.StripOffsets.size() || !t.Seek(t.StripOffsets[k]))
                    readError();
                t.Codec()->Reset();
            }
            const int64_t got = t.ReadDecoded(chunk.data(), unsigned(rowElements));
            ++t.StripRowCount;
            if (got != int64_t(rowElements))
                readError();
        };

        helper.SetTotal(int(uint64_t(outH) * passes));
        job.first = 0;
        job.picks = outW;
        for (uint64_t p = 0; p < passes; ++p) {
            job.pass = uint32_t(p);
            t.StripIndex = uint32_t(p * stripsPerPass);
            t.StripRowCount = uint32_t(rowsPerStrip);
            for (uint32_t y = 0; y < outH; ++y) {
                readRow();
                const RectT<int> rect(0, int(y), int(outW), int(y) + 1);
                // Later planes keep what the earlier passes wrote.
                if (!chunky && p > 0)
                    getData(plane, rect, out.data(), outStride, format);
                buildRow<R>(job, chunk.data(), out.data());
                setData(plane, rect, out.data(), outStride, format);
                if (y + 1 < outH)
                    for (unsigned k = 1; k < step; ++k)
                        readRow();
                helper.NextStep();
            }
        }
    } else {
        const uint64_t TW = t.TileWidth, TL = t.TileLength, TD = std::max<uint32_t>(t.TileDepth, 1);
        if (TW == 0 || TL == 0)
            readError();
        const uint64_t tileRowBytes = (TW * stride * R::kBits + 7) / 8;
        const uint64_t sliceBytes = TL * tileRowBytes;
        const uint64_t imageBytes = uint64_t(H) * ((uint64_t(W) * stride * R::kBits + 7) / 8) * passes;
        if (sliceBytes > kMaxChunkBytes && sliceBytes > imageBytes)
            readError();
        if (sliceBytes > (uint64_t(1) << 31))
            readError();
        const uint64_t across = (uint64_t(W) + TW - 1) / TW;
        const uint64_t down = (uint64_t(H) + TL - 1) / TL;
        const uint64_t perPass = across * down;
        // Tile columns and rows that hold a picked pixel: the others are never
        // read (a step larger than a tile leaves gaps).
        std::vector<uint32_t> cols, rows;
        for (uint64_t i = 0; i < across; ++i) {
            uint32_t a, b;
            picksIn(i * TW, std::min<uint64_t>(W, (i + 1) * TW), step, a, b);
            if (b > a)
                cols.push_back(uint32_t(i));
        }
        for (uint64_t j = 0; j < down; ++j) {
            uint32_t a, b;
            picksIn(j * TL, std::min<uint64_t>(H, (j + 1) * TL), step, a, b);
            if (b > a)
                rows.push_back(uint32_t(j));
        }
        const uint64_t lastTile = uint64_t(rows.back()) * across + cols.back();
        if ((passes - 1) * perPass + lastTile >= t.StripOffsets.size())
            readError();
        const uint64_t tileBytes = sliceBytes * TD;
        if (uncompressed) {
            for (uint64_t p = 0; p < passes; ++p)
                for (uint32_t j : rows)
                    for (uint32_t i : cols)
                        if (uint64_t(t.StripOffsets[size_t(p * perPass + uint64_t(j) * across + i)]) + tileBytes >
                            uint64_t(fileSize))
                            readError();
        }
        const uint64_t rowElements = tileRowBytes / elementBytes;
        const uint64_t sliceElements = sliceBytes / elementBytes;

        t.StripIndex = 0;
        ProgressHelper helper(progress);
        std::vector<Element> chunk(size_t(sliceElements) + 1, Element());
        std::vector<Element> scratch;
        const uint64_t bw = (TW + step - 1) / step, bh = (TL + step - 1) / step;
        std::vector<Out> block(size_t(bw * bh) * outPixel, Out());

        helper.SetTotal(int(uint64_t(cols.size()) * rows.size() * passes));
        for (uint64_t p = 0; p < passes; ++p) {
            job.pass = uint32_t(p);
            for (uint32_t j : rows) {
                uint32_t y0, y1;
                picksIn(uint64_t(j) * TL, std::min<uint64_t>(H, (uint64_t(j) + 1) * TL), step, y0, y1);
                for (uint32_t i : cols) {
                    uint32_t x0, x1;
                    picksIn(uint64_t(i) * TW, std::min<uint64_t>(W, (uint64_t(i) + 1) * TW), step, x0, x1);
                    const uint32_t k = uint32_t(p * perPass + uint64_t(j) * across + i);
                    t.StripIndex = k + 1;
                    if (!t.Seek(t.StripOffsets[k]))
                        readError();
                    t.Codec()->Reset();
                    if (t.ReadDecoded(chunk.data(), unsigned(sliceElements)) != int64_t(sliceElements))
                        readError();
                    for (uint64_t left = sliceElements * (TD - 1); left > 0;) {
                        const uint64_t part = std::min<uint64_t>(left, kScratchBytes / sizeof(Element));
                        scratch.resize(size_t(part));
                        if (t.ReadDecoded(scratch.data(), unsigned(part)) != int64_t(part))
                            readError();
                        left -= part;
                    }
                    const uint32_t w = x1 - x0, h = y1 - y0;
                    const unsigned blockStride = unsigned(size_t(w) * outPixel * sizeof(Out));
                    const RectT<int> rect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
                    if (!chunky && p > 0)
                        getData(plane, rect, block.data(), blockStride, format);
                    job.first = uint32_t(uint64_t(x0) * step - uint64_t(i) * TW);
                    job.picks = w;
                    for (uint32_t r = 0; r < h; ++r) {
                        const uint64_t tileRow = uint64_t(y0 + r) * step - uint64_t(j) * TL;
                        buildRow<R>(job, chunk.data() + tileRow * rowElements, block.data() + size_t(r) * w * outPixel);
                    }
                    setData(plane, rect, block.data(), blockStride, format);
                    helper.NextStep();
                }
            }
        }
    }

    if (!alpha) {
        const Out opaque = R::opaque();
        plane.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(0, 0, int(outW), int(outH)), &opaque);
    }
}

} // namespace

#define OMBRI_TIFF_SCALED_READER(name, rule)                                                                       \
    void TiffFileStruct::ReadScaledImage##name(ColorSpace layout, PixelPlane& plane, unsigned step,                \
                                               ProgressData* progress)                                             \
    {                                                                                                              \
        readScaled<rule>(*this, layout, plane, step, progress);                                                    \
    }
OMBRI_TIFF_SCALED_READER(1Bit, ScaledRules::Packed<1>)
OMBRI_TIFF_SCALED_READER(2Bit, ScaledRules::Packed<2>)
OMBRI_TIFF_SCALED_READER(3Bit, ScaledRules::Packed<3>)
OMBRI_TIFF_SCALED_READER(4Bit, ScaledRules::Packed<4>)
OMBRI_TIFF_SCALED_READER(5Bit, ScaledRules::Packed<5>)
OMBRI_TIFF_SCALED_READER(6Bit, ScaledRules::Packed<6>)
OMBRI_TIFF_SCALED_READER(7Bit, ScaledRules::Packed<7>)
OMBRI_TIFF_SCALED_READER(8Bit, ScaledRules::Packed<8>)
#undef OMBRI_TIFF_SCALED_READER

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
