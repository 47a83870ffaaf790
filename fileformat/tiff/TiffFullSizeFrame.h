#pragma once
// The full-size reader frame, one template over a sample rule (TiffSampleRules.h).
// Included only by the two files that instantiate it for the reader members.
//
// One pass over the file fills the image plane and, in the same pass, a
// preview reduced by PreviewStep: preview pixel (X, Y) is image pixel
// (X * step, Y * step) for strips and tiles of any size. Strips are decoded one
// row at a time; tiles are decoded whole and their rows start on byte
// boundaries. Predictor 2 is undone along every strip row and tile row from
// zero; Predictor 3 (floats) is undone per row before conversion. Separate
// planes and palette images with a separate alpha plane take several passes,
// reading the image plane back between them; the preview is written in the
// last pass, from complete pixels.
//
// Untrusted input: before the first chunk the directory must cover the read
// (samples per pixel, an offset for every chunk of every pass, buffer sizes
// within limits, uncompressed chunks inside the file); otherwise "Read error!"
// and nothing is read. A chunk the codec delivers short fails the read.

#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffFrameLayout_p.h"
#include "fileformat/tiff/TiffSampleRules.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/TransformGeometry.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace FullSizeFrame {

using FrameLayout::kMaxBufferBytes;
using FrameLayout::mulSat;
using FrameLayout::readError;

// How one channel's stored value becomes a plane sample.
enum class Conversion : unsigned char { Plain, Signed, Lab };

template <class R>
void Read(TiffFileStruct& t, DataStorage::ColorSpace layout, DataStorage::PixelPlane& image,
          DataStorage::PixelPlane& preview, unsigned previewSize, DataStorage::ProgressData* progress)
{
    using namespace DataStorage;
    using Word = typename R::Word;
    using Value = typename R::Value;
    using Sample = typename R::Sample;

    // What the read takes of the directory, checked before anything is made.
    const FrameLayout::Layout L = FrameLayout::Check<R>(t, layout);
    const uint32_t W = L.W, H = L.H, N = L.N;
    const bool palette = L.palette, alpha = L.alpha, contiguous = L.contiguous, tiled = L.tiled;
    const bool logCodec = L.logCodec;
    const uint64_t S = L.S, s1 = L.s1, passes = L.passes, cw = L.cw, ch = L.ch, across = L.across;
    const uint64_t chunksPerPass = L.chunksPerPass, rowsPerStrip = L.rowsPerStrip;
    const uint64_t rowBytes = L.rowBytes, chunkBytes = L.chunkBytes, rowWords = L.rowWords;
    const uint64_t chunkWords = L.chunkWords, depthSurplus = L.depthSurplus;
    if (uint64_t(t.StripOffsets.size()) < chunksPerPass * passes)
        readError();

    const unsigned step = TiffFileStruct::PreviewStep(W, H, previewSize);
    const uint32_t pw = uint32_t((uint64_t(W) + step - 1) / step);
    const uint32_t ph = uint32_t((uint64_t(H) + step - 1) / step);
    const uint64_t pixelBytes = mulSat(cw * ch, uint64_t(N) * sizeof(Sample));
    const uint64_t planeBytes = uint64_t(W) * H * N * sizeof(Sample);
    if (pixelBytes > kMaxBufferBytes && pixelBytes > planeBytes)
        readError();
    // Uncompressed data: the first load of every chunk (a strip's first row, a
    // whole tile) must lie inside the file, so no buffer is ever sized beyond
    // what the file can fill. A strip cut short later fails at its short row.
    if (t.Compression == 1) {
        const int64_t size = t.Size();
        const uint64_t fileSize = size > 0 ? uint64_t(size) : 0;
        const uint64_t chunks = chunksPerPass * passes;
        const uint64_t firstLoad = t.UncompressedLoadBytes(cw, ch, chunkBytes);
        for (uint64_t k = 0; k < chunks; ++k) {
            const uint64_t at = t.StripOffsets[size_t(k)];
            if (at > fileSize || fileSize - at < firstLoad)
                readError();
        }
    }

    // The planes, replaced before the first chunk.
    const ChannelSet channels = ChannelSet::standardChannels(layout, true);
    {
        PixelPlane fresh(channels, R::PlaneType, SizeT<int>(int(W), int(H)));
        image.swap(fresh);
    }
    {
        PixelPlane fresh(channels, R::PlaneType, SizeT<int>(int(pw), int(ph)));
        preview.swap(fresh);
    }
    const PixelFormat format = image.pixelFormat(alpha ? (cfColor | cfAuxiliary) : cfColor);
    if (uint32_t(format.count) != N)
        readError();

    t.StripIndex = 0;
    ProgressHelper helper(progress);  // a nested stage, closed on every exit

    // Per channel: how its value converts, and whether it is complemented.
    const bool lab = layout == ColorSpace::Lab;
    const bool signedSamples = t.SampleFormat == 2 && !R::IsFloat && !logCodec;
    Conversion conversion[16];
    for (uint32_t c = 0; c < N; ++c) {
        conversion[c] = Conversion::Plain;
        if (lab && (c == 1 || c == 2))
            conversion[c] = Conversion::Lab;
        else if (signedSamples && !(lab && c == 0))
            conversion[c] = Conversion::Signed;
    }
    const bool whiteIsZero = t.PhotometricInterpretation == 0;
    const bool predictor = t.Predictor == 2;
    const bool floatPredictor = t.Predictor == 3;
    auto convert = [&](uint32_t c, Value v) -> Sample {
        Sample s;
        switch (conversion[c]) {
        case Conversion::Lab: s = R::ConvertLab(v); break;
        case Conversion::Signed: s = R::ConvertSigned(v); break;
        default: s = R::Convert(v); break;
        }
        if (whiteIsZero && c == 0)
            s = R::Complement(s);
        return s;
    };
    bool special = whiteIsZero;
    for (uint32_t c = 0; c < N; ++c)
        special = special || conversion[c] != Conversion::Plain;
    // One contiguous row of direct colour; the common case (no predictor, no
    // signed, Lab or WhiteIsZero channel) is a plain extract-and-convert loop.
    auto contiguousRow = [&](const Word* row, Sample* out, uint64_t cols, auto withPredictor, auto withSpecial) {
        constexpr bool kPredictor = decltype(withPredictor)::value;
        constexpr bool kSpecial = decltype(withSpecial)::value;
        if constexpr (R::IsCopy && !kPredictor && !kSpecial) {
            if (S == N) {
                std::memcpy(out, row, size_t(cols * N) * sizeof(Sample));
                return;
            }
        }
        Value running[16] = {};
        for (uint64_t x = 0; x < cols; ++x) {
            const uint64_t first = x * S;
            Sample* px = out + x * N;
            for (uint32_t c = 0; c < N; ++c) {
                Value v = R::Extract(row, first + c);
                if constexpr (kPredictor)
                    v = running[c] = R::Sum(running[c], v);
                px[c] = kSpecial ? convert(c, v) : R::Convert(v);
            }
        }
    };
    const std::vector<Sample> colourTable = palette ? TiffRules::PaletteColours<R>(t.ColorMap) : std::vector<Sample>();
    const uint64_t entries = colourTable.size() / 3;

    std::vector<Word> chunk(size_t(chunkWords) + 1, Word());
    std::vector<Word> surplus(depthSurplus ? size_t(std::min<uint64_t>(chunkWords, 8192)) : 0, Word());
    std::vector<unsigned char> predictorRow(floatPredictor ? size_t(rowBytes) : 0, 0);
    // Strip rows are gathered into bands written with one setData each: a
    // plane write per row costs more than the row's conversion.
    const uint64_t bandRows = tiled ? ch
                                    : std::max<uint64_t>(1, std::min<uint64_t>({uint64_t(H), 64,
                                                            (uint64_t(8) << 20) / (uint64_t(W) * N * sizeof(Sample))}));
    std::vector<Sample> pixels(size_t(cw * bandRows) * N, Sample());
    const uint64_t blockW = tiled ? (cw + step - 1) / step : pw;
    const uint64_t blockH = (bandRows + step - 1) / step + 1;
    std::vector<Sample> small(size_t(blockW * blockH) * N, Sample());
    const unsigned pixelStride = unsigned(cw * N * sizeof(Sample));
    const unsigned smallStride = unsigned(blockW * N * sizeof(Sample));

    auto readWords = [&](Word* into, uint64_t words) {
        int64_t got;
        if (floatPredictor)
            got = t.ReadDecoded(reinterpret_cast<unsigned char*>(into), unsigned(words * sizeof(Word))) /
                  int64_t(sizeof(Word));
        else
            got = t.ReadDecoded(into, unsigned(words));
        if (got != int64_t(words))
            readError();
    };
    auto open = [&]() {
        const uint32_t k = t.StripIndex++;
        if (k >= t.StripOffsets.size() || !t.Seek(t.StripOffsets[k]))
            readError();
        t.Codec()->Reset();
    };
    // Decodes the next chunk (a strip row or a whole tile) into `chunk`.
    auto readChunk = [&]() {
        if (!tiled) {
            if (t.StripRowCount == rowsPerStrip) {
                t.StripRowCount = 0;
                open();
            }
            ++t.StripRowCount;
            readWords(chunk.data(), rowWords);
        } else {
            open();
            readWords(chunk.data(), chunkWords);
            // Further slices of a deep tile are decoded and dropped.
            for (uint64_t left = depthSurplus; left > 0;) {
                const uint64_t n = std::min<uint64_t>(left, surplus.size());
                readWords(surplus.data(), n);
                left -= n;
            }
        }
        if constexpr (R::IsFloat) {
            if (!floatPredictor)
                return;
            unsigned char* bytes = reinterpret_cast<unsigned char*>(chunk.data());
            for (uint64_t r = 0; r < ch; ++r) {
                std::memcpy(predictorRow.data(), bytes + r * rowBytes, size_t(rowBytes));
                TiffRules::UndoFloatPredictorRow<Word>(predictorRow.data(), rowWords, unsigned(s1),
                                                       chunk.data() + r * rowWords);
            }
        }
    };

    uint64_t total = passes * (tiled ? chunksPerPass : H);
    helper.SetTotal(int(std::min<uint64_t>(total, INT_MAX)));

    // Converts the decoded chunk (a strip row or a tile of `rows` rows) into
    // `base`, pass `p`.
    auto convertChunk = [&](Sample* base, uint64_t cols, uint64_t rows, uint64_t p) {
        for (uint64_t r = 0; r < rows; ++r) {
            const Word* row = chunk.data() + r * rowWords;
            Sample* out = base + size_t(r * cw) * N;
            if (palette) {
                if (p == 0) {
                    Value runIndex = 0, runAlpha = 0;
                    for (uint64_t x = 0; x < cols; ++x) {
                        const uint64_t k = contiguous ? x * S : x;
                        Value vi = R::Extract(row, k);
                        if (predictor)
                            vi = runIndex = R::Sum(runIndex, vi);
                        const uint64_t i = R::Index(vi);
                        Sample* px = out + x * N;
                        if (i < entries) {
                            px[0] = colourTable[size_t(i) * 3];
                            px[1] = colourTable[size_t(i) * 3 + 1];
                            px[2] = colourTable[size_t(i) * 3 + 2];
                        } else {
                            px[0] = px[1] = px[2] = Sample();
                        }
                        if (alpha) {
                            if (contiguous) {
                                Value va = R::Extract(row, k + 1);
                                if (predictor)
                                    va = runAlpha = R::Sum(runAlpha, va);
                                px[3] = R::PaletteAlpha(va);
                            } else {
                                px[3] = Sample();
                            }
                        }
                    }
                } else {
                    Value runAlpha = 0;
                    for (uint64_t x = 0; x < cols; ++x) {
                        Value va = R::Extract(row, x);
                        if (predictor)
                            va = runAlpha = R::Sum(runAlpha, va);
                        out[x * N + 3] = R::PaletteAlpha(va);
                    }
                }
            } else if (contiguous) {
                if (predictor)
                    special ? contiguousRow(row, out, cols, std::true_type(), std::true_type())
                            : contiguousRow(row, out, cols, std::true_type(), std::false_type());
                else
                    special ? contiguousRow(row, out, cols, std::false_type(), std::true_type())
                            : contiguousRow(row, out, cols, std::false_type(), std::false_type());
            } else {
                Value running = 0;
                const uint32_t c = uint32_t(p);
                for (uint64_t x = 0; x < cols; ++x) {
                    Value v = R::Extract(row, x);
                    if (predictor)
                        v = running = R::Sum(running, v);
                    out[x * N + c] = convert(c, v);
                }
            }
        }
        if (!contiguous && p == 0 && N > 1 && !palette) {
            // The other entries of a first pass are the fresh plane's zeros.
            for (uint64_t r = 0; r < rows; ++r)
                for (uint64_t x = 0; x < cols; ++x)
                    for (uint32_t c = 1; c < N; ++c)
                        base[size_t(r * cw + x) * N + c] = Sample();
        }
    };

    // Writes the block of `rows` rows whose top-left pixel is (x0, y0) from
    // `pixels`, and, in the last pass, its pixels on the preview grid.
    auto writeBlock = [&](uint64_t x0, uint64_t y0, uint64_t cols, uint64_t rows, bool last) {
        const RectT<int> rect(int(x0), int(y0), int(x0 + cols), int(y0 + rows));
        setData(image, rect, pixels.data(), pixelStride, format);
        // Only complete pixels go to the preview: the last pass's.
        if (!last)
            return;
        const uint64_t px0 = (x0 + step - 1) / step;
        const uint64_t py0 = (y0 + step - 1) / step;
        const uint64_t px1 = (x0 + cols + step - 1) / step;
        const uint64_t py1 = (y0 + rows + step - 1) / step;
        if (px1 <= px0 || py1 <= py0)
            return;
        for (uint64_t Y = py0; Y < py1; ++Y) {
            const Sample* src = &pixels[size_t((Y * step - y0) * cw) * N];
            Sample* dst = &small[size_t((Y - py0) * blockW) * N];
            for (uint64_t X = px0; X < px1; ++X)
                std::memcpy(dst + (X - px0) * N, src + (X * step - x0) * N, N * sizeof(Sample));
        }
        const RectT<int> smallRect{int(px0), int(py0), int(px1), int(py1)};
        setData(preview, smallRect, small.data(), smallStride, format);
    };

    for (uint64_t p = 0; p < passes; ++p) {
        const bool last = p + 1 == passes;
        t.StripRowCount = uint32_t(rowsPerStrip);
        const uint64_t chunks = tiled ? chunksPerPass : H;
        uint64_t bandY0 = 0, pending = 0;  // strip rows converted, not yet written
        try {
            for (uint64_t j = 0; j < chunks; ++j) {
                const uint64_t x0 = tiled ? (j % across) * cw : 0;
                const uint64_t y0 = tiled ? (j / across) * ch : j;
                const uint64_t cols = std::min<uint64_t>(cw, W - x0);
                const uint64_t rows = std::min<uint64_t>(ch, H - y0);
                if (!tiled && pending == 0)
                    bandY0 = j;
                // Later passes add to what the earlier ones wrote.
                if (!contiguous && p > 0 && pending == 0) {
                    const uint64_t blockRows = tiled ? rows : std::min<uint64_t>(bandRows, H - j);
                    getData(image, RectT<int>(int(x0), int(y0), int(x0 + cols), int(y0 + blockRows)), pixels.data(),
                            pixelStride, format);
                }
                readChunk();
                Sample* base = &pixels[size_t(pending * cw) * N];
                convertChunk(base, cols, rows, p);
                if (tiled) {
                    writeBlock(x0, y0, cols, rows, last);
                } else if (++pending == bandRows || j + 1 == H) {
                    writeBlock(0, bandY0, W, pending, last);
                    pending = 0;
                }
                helper.NextStep();
            }
        } catch (...) {
            // The rows converted before the failure stay in the planes.
            if (pending > 0)
                writeBlock(0, bandY0, W, pending, last);
            throw;
        }
    }

    if (!alpha) {
        const Sample opaque = R::Opaque;
        image.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(0, 0, int(W), int(H)), &opaque);
        preview.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(0, 0, int(pw), int(ph)), &opaque);
    }
}

} // namespace FullSizeFrame
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
