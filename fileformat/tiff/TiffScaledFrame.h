#pragma once
// The reduced-size reader frame, one template over a sample rule
// (TiffSampleRules.h), the same rules the full-size readers run on. Included
// only by the two files that instantiate it for the reader members.
//
// The current directory's image is read straight into a plane smaller by a
// whole-number step: pixel (X, Y) is image pixel (X * step, Y * step), for
// strips and for tiles of any size. Strips are decoded one row at a time and
// only picked rows are converted; strips after the last picked row are never
// opened. Tiles are decoded whole (their rows start on byte boundaries), only
// tiles that hold a picked pixel are read, and each gives one block of the
// plane. Predictor 2 is undone along every strip row and tile row from zero,
// up to the last picked column; Predictor 3 (floats) is undone on the picked
// rows before conversion. Separate planes and palette images with a separate
// alpha plane take several passes, reading the plane back between them.
//
// Untrusted input: before the first chunk the directory must cover the read
// (samples per pixel, an offset for every chunk this read opens in every
// pass, buffer sizes within limits, the first load of every uncompressed chunk
// inside the file); otherwise "Read error!" and nothing is read. A chunk the
// codec delivers short fails the read.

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
namespace ScaledFrame {

using FrameLayout::kMaxBufferBytes;
using FrameLayout::mulSat;
using FrameLayout::readError;

// The output indices X with X * step in [lo, hi).
inline void picksIn(uint64_t lo, uint64_t hi, uint64_t step, uint64_t& first, uint64_t& end)
{
    first = (lo + step - 1) / step;
    end = std::max(first, (hi + step - 1) / step);
}

enum class Conversion : unsigned char { Plain, Signed, Lab };

// One stored row turned into `picks` output pixels, the first taken from
// column `first` of the row and the next ones `step` columns apart.
template <class R> struct RowBuilder {
    using Word = typename R::Word;
    using Value = typename R::Value;
    using Sample = typename R::Sample;

    uint64_t S = 1;       // samples per stored pixel of a chunky row
    uint32_t N = 1;       // entries of an output pixel
    bool contiguous = true, palette = false, alpha = false, predictor = false, whiteIsZero = false;
    bool special = false;  // a channel with a conversion other than Plain, or WhiteIsZero
    Conversion conversion[16] = {};
    const Sample* colours = nullptr;
    uint64_t entries = 0;

    Sample convert(uint32_t c, Value v) const
    {
        Sample s;
        switch (conversion[c]) {
        case Conversion::Lab: s = R::ConvertLab(v); break;
        case Conversion::Signed: s = R::ConvertSigned(v); break;
        default: s = R::Convert(v); break;
        }
        if (whiteIsZero && c == 0)
            s = R::Complement(s);
        return s;
    }

    void paletteColour(uint64_t i, Sample* px) const
    {
        if (i < entries) {
            px[0] = colours[size_t(i) * 3];
            px[1] = colours[size_t(i) * 3 + 1];
            px[2] = colours[size_t(i) * 3 + 2];
        } else {
            px[0] = px[1] = px[2] = Sample();
        }
    }

    template <bool Pred, bool Special>
    void chunky(const Word* row, uint64_t first, uint64_t picks, uint64_t step, Sample* out) const
    {
        if (!Pred) {
            uint64_t k = first * S;
            const uint64_t advance = step * S;
            if constexpr (R::IsCopy && !Special) {
                // Stored words are the plane's samples: copy them.
                if (step == 1 && S == N) {
                    std::memcpy(out, row + k, size_t(picks * N) * sizeof(Sample));
                    return;
                }
                for (uint64_t p = 0; p < picks; ++p, k += advance, out += N)
                    for (uint32_t c = 0; c < N; ++c)
                        out[c] = Sample(row[k + c]);
                return;
            }
            for (uint64_t p = 0; p < picks; ++p, k += advance, out += N)
                for (uint32_t c = 0; c < N; ++c)
                    out[c] = Special ? convert(c, R::Extract(row, k + c)) : R::Convert(R::Extract(row, k + c));
            return;
        }
        Value running[16] = {};
        const uint64_t last = first + (picks - 1) * step;
        uint64_t next = first;
        for (uint64_t x = 0; x <= last; ++x) {
            const uint64_t k = x * S;
            for (uint32_t c = 0; c < N; ++c)
                running[c] = R::Sum(running[c], R::Extract(row, k + c));
            if (x == next) {
                for (uint32_t c = 0; c < N; ++c)
                    out[c] = Special ? convert(c, running[c]) : R::Convert(running[c]);
                out += N;
                next += step;
            }
        }
    }

    // Palette pixels (pass 0: the index and, chunky, the alpha sample; pass 1
    // of separate planes: the alpha plane), or one channel of a separate-plane
    // pass of direct colour.
    void other(const Word* row, uint64_t first, uint64_t picks, uint64_t step, uint32_t pass, Sample* out) const
    {
        const uint64_t stride = contiguous ? S : 1;
        const bool second = palette && contiguous && alpha;
        auto put = [&](Sample* px, Value a, Value b) {
            if (!palette)
                px[pass] = convert(pass, a);
            else if (pass == 0) {
                paletteColour(R::Index(a), px);
                if (second)
                    px[3] = R::PaletteAlpha(b);
            } else {
                px[3] = R::PaletteAlpha(a);
            }
        };
        if (!predictor) {
            uint64_t k = first * stride;
            for (uint64_t p = 0; p < picks; ++p, k += step * stride, out += N)
                put(out, R::Extract(row, k), second ? R::Extract(row, k + 1) : Value());
            return;
        }
        Value a = Value(), b = Value();
        const uint64_t last = first + (picks - 1) * step;
        uint64_t next = first;
        for (uint64_t x = 0; x <= last; ++x) {
            const uint64_t k = x * stride;
            a = R::Sum(a, R::Extract(row, k));
            if (second)
                b = R::Sum(b, R::Extract(row, k + 1));
            if (x == next) {
                put(out, a, b);
                out += N;
                next += step;
            }
        }
    }

    void build(const Word* row, uint64_t first, uint64_t picks, uint64_t step, uint32_t pass, Sample* out) const
    {
        if (picks == 0)
            return;
        if (contiguous && !palette) {
            if (predictor)
                special ? chunky<true, true>(row, first, picks, step, out)
                        : chunky<true, false>(row, first, picks, step, out);
            else
                special ? chunky<false, true>(row, first, picks, step, out)
                        : chunky<false, false>(row, first, picks, step, out);
        } else {
            other(row, first, picks, step, pass, out);
        }
    }
};

template <class R>
void Read(TiffFileStruct& t, DataStorage::ColorSpace layout, DataStorage::PixelPlane& plane, unsigned step,
          DataStorage::ProgressData* progress)
{
    using namespace DataStorage;
    using Word = typename R::Word;
    using Sample = typename R::Sample;

    if (step == 0)
        readError();
    // What the read takes of the directory, checked before anything is made.
    const FrameLayout::Layout L = FrameLayout::Check<R>(t, layout);
    const uint32_t W = L.W, H = L.H, N = L.N;
    const bool palette = L.palette, alpha = L.alpha, contiguous = L.contiguous, tiled = L.tiled;
    const bool logCodec = L.logCodec;
    const uint64_t S = L.S, s1 = L.s1, passes = L.passes, cw = L.cw, ch = L.ch, across = L.across;
    const uint64_t chunksPerPass = L.chunksPerPass, rowsPerStrip = L.rowsPerStrip;
    const uint64_t rowBytes = L.rowBytes, chunkBytes = L.chunkBytes, rowWords = L.rowWords;
    const uint64_t chunkWords = L.chunkWords, depthSurplus = L.depthSurplus;
    const uint64_t outW = (uint64_t(W) + step - 1) / step;
    const uint64_t outH = (uint64_t(H) + step - 1) / step;

    // The strips or tile rows and columns this read opens.
    std::vector<uint64_t> tileCols, tileRows;
    uint64_t lastStrip = 0;
    if (tiled) {
        for (uint64_t i = 0; i < across; ++i) {
            uint64_t a, b;
            picksIn(i * cw, std::min<uint64_t>(W, (i + 1) * cw), step, a, b);
            if (b > a)
                tileCols.push_back(i);
        }
        const uint64_t down = (uint64_t(H) + ch - 1) / ch;
        for (uint64_t j = 0; j < down; ++j) {
            uint64_t a, b;
            picksIn(j * ch, std::min<uint64_t>(H, (j + 1) * ch), step, a, b);
            if (b > a)
                tileRows.push_back(j);
        }
    } else {
        lastStrip = (outH - 1) * step / rowsPerStrip;
    }
    const uint64_t lastChunk = tiled ? tileRows.back() * across + tileCols.back() : lastStrip;
    if (uint64_t(t.StripOffsets.size()) <= (passes - 1) * chunksPerPass + lastChunk)
        readError();
    // Strips hand the plane up to 64 output rows (and at most 8 MiB) at a
    // time: a row at a time, the plane's tile locking cost as much as the
    // conversion.
    const uint64_t outRowBytes = outW * N * sizeof(Sample);
    const uint64_t batchRows = std::max<uint64_t>(1, std::min<uint64_t>(64, (uint64_t(8) << 20) / outRowBytes));
    const uint64_t blockW = tiled ? (cw + step - 1) / step : outW;
    const uint64_t blockH = tiled ? (ch + step - 1) / step : std::min(outH, batchRows);
    const uint64_t blockBytes = mulSat(blockW * blockH, uint64_t(N) * sizeof(Sample));
    const uint64_t planeBytes = outW * outH * N * sizeof(Sample);
    if (blockBytes > kMaxBufferBytes && blockBytes > planeBytes)
        readError();
    // Uncompressed data: the first load of every chunk opened (a strip's first
    // row, a whole tile) must lie inside the file, so no buffer is sized beyond
    // what the file can fill. A strip cut short later fails at its short row.
    if (t.Compression == 1) {
        const int64_t size = t.Size();
        const uint64_t fileSize = size > 0 ? uint64_t(size) : 0;
        const uint64_t firstLoad = t.UncompressedLoadBytes(cw, ch, chunkBytes);
        auto inside = [&](uint64_t k) {
            const uint64_t at = t.StripOffsets[size_t(k)];
            if (at > fileSize || fileSize - at < firstLoad)
                readError();
        };
        for (uint64_t p = 0; p < passes; ++p) {
            if (tiled) {
                for (uint64_t j : tileRows)
                    for (uint64_t i : tileCols)
                        inside(p * chunksPerPass + j * across + i);
            } else {
                for (uint64_t s = 0; s <= lastStrip; ++s)
                    inside(p * chunksPerPass + s);
            }
        }
    }

    // The plane, replaced before the first chunk.
    const ChannelSet channels = ChannelSet::standardChannels(layout, true);
    {
        PixelPlane fresh(channels, R::PlaneType, SizeT<int>(int(outW), int(outH)));
        plane.swap(fresh);
    }
    const PixelFormat format = plane.pixelFormat(alpha ? (cfColor | cfAuxiliary) : cfColor);
    if (uint32_t(format.count) != N)
        readError();

    t.StripIndex = 0;
    ProgressHelper helper(progress);  // a nested stage, closed on every exit

    RowBuilder<R> rows;
    rows.S = S;
    rows.N = N;
    rows.contiguous = contiguous;
    rows.palette = palette;
    rows.alpha = alpha;
    rows.predictor = t.Predictor == 2;
    rows.whiteIsZero = t.PhotometricInterpretation == 0 && !palette;
    const bool lab = layout == ColorSpace::Lab;
    const bool signedSamples = t.SampleFormat == 2 && !R::IsFloat && !logCodec;
    rows.special = rows.whiteIsZero;
    for (uint32_t c = 0; c < N; ++c) {
        rows.conversion[c] = Conversion::Plain;
        if (lab && (c == 1 || c == 2))
            rows.conversion[c] = Conversion::Lab;
        else if (signedSamples && !(lab && c == 0))
            rows.conversion[c] = Conversion::Signed;
        rows.special = rows.special || rows.conversion[c] != Conversion::Plain;
    }
    const std::vector<Sample> colourTable = palette ? TiffRules::PaletteColours<R>(t.ColorMap) : std::vector<Sample>();
    rows.colours = colourTable.data();
    rows.entries = colourTable.size() / 3;
    const bool floatPredictor = t.Predictor == 3;

    std::vector<Word> chunk(size_t(chunkWords) + 1, Word());
    std::vector<Word> surplus(depthSurplus ? size_t(std::min<uint64_t>(chunkWords, 8192)) : 0, Word());
    std::vector<unsigned char> predictorRow(floatPredictor ? size_t(rowBytes) : 0, 0);
    std::vector<Sample> block(size_t(blockW * blockH) * N, Sample());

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
    auto open = [&](uint64_t k) {
        t.StripIndex = uint32_t(k + 1);
        if (k >= t.StripOffsets.size() || !t.Seek(t.StripOffsets[size_t(k)]))
            readError();
        t.Codec()->Reset();
    };
    // Predictor 3: row r of the chunk, still as the file's bytes, into words.
    auto undoFloatPredictor = [&](uint64_t r) {
        if constexpr (R::IsFloat) {
            if (!floatPredictor)
                return;
            unsigned char* bytes = reinterpret_cast<unsigned char*>(chunk.data());
            std::memcpy(predictorRow.data(), bytes + r * rowBytes, size_t(rowBytes));
            TiffRules::UndoFloatPredictorRow<Word>(predictorRow.data(), rowWords, unsigned(s1),
                                                   chunk.data() + r * rowWords);
        } else {
            (void)r;
        }
    };

    if (!tiled) {
        const unsigned stride = unsigned(outW * N * sizeof(Sample));
        auto readRow = [&]() {
            if (t.StripRowCount >= rowsPerStrip) {
                t.StripRowCount = 0;
                open(t.StripIndex);
            }
            ++t.StripRowCount;
            readWords(chunk.data(), rowWords);
        };
        helper.SetTotal(int(std::min<uint64_t>(passes * outH, INT_MAX)));
        for (uint64_t p = 0; p < passes; ++p) {
            // Each pass opens its plane's first strip, whatever the last pass
            // left unread.
            t.StripIndex = uint32_t(p * chunksPerPass);
            t.StripRowCount = uint32_t(rowsPerStrip);
            for (uint64_t y0 = 0; y0 < outH; y0 += blockH) {
                const uint64_t count = std::min(blockH, outH - y0);
                auto rect = [&](uint64_t n) { return RectT<int>{0, int(y0), int(outW), int(y0 + n)}; };
                if (!contiguous && p > 0)
                    getData(plane, rect(count), block.data(), stride, format);
                uint64_t built = 0;
                try {
                    for (uint64_t r = 0; r < count; ++r) {
                        readRow();
                        undoFloatPredictor(0);
                        rows.build(chunk.data(), 0, outW, step, uint32_t(p), block.data() + size_t(r * outW) * N);
                        ++built;
                        if (y0 + r + 1 < outH)
                            for (unsigned k = 1; k < step; ++k)
                                readRow();
                        helper.NextStep();
                    }
                } catch (...) {
                    // The rows built before the failure are kept.
                    if (built)
                        setData(plane, rect(built), block.data(), stride, format);
                    throw;
                }
                setData(plane, rect(count), block.data(), stride, format);
            }
        }
    } else {
        helper.SetTotal(int(std::min<uint64_t>(passes * tileRows.size() * tileCols.size(), INT_MAX)));
        for (uint64_t p = 0; p < passes; ++p) {
            for (uint64_t j : tileRows) {
                uint64_t y0, y1;
                picksIn(j * ch, std::min<uint64_t>(H, (j + 1) * ch), step, y0, y1);
                for (uint64_t i : tileCols) {
                    uint64_t x0, x1;
                    picksIn(i * cw, std::min<uint64_t>(W, (i + 1) * cw), step, x0, x1);
                    open(p * chunksPerPass + j * across + i);
                    readWords(chunk.data(), chunkWords);
                    // Further slices of a deep tile are decoded and dropped.
                    for (uint64_t left = depthSurplus; left > 0;) {
                        const uint64_t n = std::min<uint64_t>(left, surplus.size());
                        readWords(surplus.data(), n);
                        left -= n;
                    }
                    const uint64_t w = x1 - x0, h = y1 - y0;
                    const unsigned stride = unsigned(w * N * sizeof(Sample));
                    const RectT<int> rect{int(x0), int(y0), int(x1), int(y1)};
                    if (!contiguous && p > 0)
                        getData(plane, rect, block.data(), stride, format);
                    for (uint64_t r = 0; r < h; ++r) {
                        const uint64_t tileRow = (y0 + r) * step - j * ch;
                        undoFloatPredictor(tileRow);
                        rows.build(chunk.data() + tileRow * rowWords, x0 * step - i * cw, w, step, uint32_t(p),
                                   block.data() + size_t(r * w) * N);
                    }
                    setData(plane, rect, block.data(), stride, format);
                    helper.NextStep();
                }
            }
        }
    }

    if (!alpha) {
        const Sample opaque = R::Opaque;
        plane.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(0, 0, int(outW), int(outH)), &opaque);
    }
}

} // namespace ScaledFrame
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
