// The reduced-size readers of a DNG raw image, for previews made from the raw
// data: one template over the stored sample type, the colour functor, the
// horizontal step S and the colourSlots per pixel. Every cell value is what the
// full-size reader gives that sensor site (same element conversion, same
// black-delta rule, same saturation), so a reduced plane is the full plane
// folded, whether the data lies in strips or tiles and whatever the margins.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/raw/DngUnitWorkers.h"
#include "fileformat/rawdev/SensorColor.h"
#include "fileformat/tiff/TiffSampleRules.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace DngReducedDetail {

[[noreturn]] void reducedReadError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// Sign bit 23, exponent bits 16 to 22 (bias 63), 16-bit mantissa; zero,
// subnormals, infinities and NaN keep their IEEE meaning.
inline float reducedFloat24(const float24& w)
{
    const uint32_t bits = uint32_t(w.bytes[0]) | (uint32_t(w.bytes[1]) << 8) | (uint32_t(w.bytes[2]) << 16);
    const uint32_t sign = (bits & 0x800000u) << 8;
    const uint32_t e = (bits >> 16) & 127u;
    const uint32_t m = bits & 0xFFFFu;
    if (e == 0) {
        const float v = std::ldexp(float(m), -78);
        return sign ? -v : v;
    }
    if (e == 127)
        return TiffRules::FloatFromBits(sign | 0x7F800000u | (m << 7));
    return TiffRules::FloatFromBits(sign | ((e + 64u) << 23) | (m << 7));
}

inline float reducedValue(const float16& h)
{
    uint16_t v;
    std::memcpy(&v, h.bytes, 2);
    return TiffRules::HalfToFloat(v);
}
inline float reducedValue(const float24& w) { return reducedFloat24(w); }
inline float reducedValue(float f) { return f; }
inline int32_t reducedValue(uint16_t v) { return v; }
inline int32_t reducedValue(unsigned char v) { return v; }

template <typename Stored>
struct ReducedSlot {
    using type = uint16_t;
};
template <>
struct ReducedSlot<float16> {
    using type = float;
};
template <>
struct ReducedSlot<float24> {
    using type = float;
};
template <>
struct ReducedSlot<float> {
    using type = float;
};

inline void reducedAdd(float& slot, float v, int32_t d)
{
    const float w = v - float(d);
    if (w > 0)
        slot += w;
}

inline void reducedAdd(uint16_t& slot, int32_t v, int32_t d)
{
    const int32_t w = v - d;
    if (w > 0)
        slot = uint16_t(std::min<int32_t>(int32_t(slot) + w, 65535));
}

// The largest unit band the tile path holds (stored elements).
constexpr uint64_t kMaxBandElements = uint64_t(1) << 31;

inline uint16_t plainValue(int32_t v) { return uint16_t(v); }
inline float plainValue(float v) { return v > 0 ? v : 0.0f; }
inline uint16_t deltaValue(int32_t v, int32_t d)
{
    const int32_t w = v - d;
    return w > 0 ? uint16_t(std::min<int32_t>(w, 65535)) : uint16_t(0);
}
inline float deltaValue(float v, int32_t d)
{
    const float w = v - float(d);
    return w > 0 ? w : 0.0f;
}

// n output values from every stride-th stored sample, black deltas removed
// (dh: the horizontal delta of each sample, hStride apart) as the cell rule
// removes them. Templates over the stored type alone, shared by all readers.
template <typename Stored>
void gatherPlain(typename ReducedSlot<Stored>::type* __restrict o, const Stored* in, size_t stride, uint32_t n)
{
    if (stride == 2) {
        // The common case, with a fixed stride the compiler turns into vector code.
        for (uint32_t i = 0; i < n; ++i)
            o[i] = plainValue(reducedValue(in[size_t(i) * 2]));
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        o[i] = plainValue(reducedValue(in[size_t(i) * stride]));
}

template <typename Stored>
void gatherDelta(typename ReducedSlot<Stored>::type* __restrict o, const Stored* in, size_t stride, uint32_t n,
                 const int32_t* dh, size_t hStride, int32_t dv)
{
    for (uint32_t i = 0; i < n; ++i)
        o[i] = deltaValue(reducedValue(in[size_t(i) * stride]), dh[size_t(i) * hStride] + dv);
}


// Tile rows in a band: `rows` stored rows of perRow elements from `from` into
// `dst`, `pitch` elements apart.
template <typename Stored>
bool decodeRows(BaseReadWrite& from, Stored* dst, size_t perRow, size_t rows, size_t pitch)
{
    for (size_t i = 0; i < rows; ++i)
        if (from.ReadDecoded(dst + i * pitch, unsigned(perRow)) != int64_t(perRow))
            return false;
    return true;
}

template <typename Stored>
bool decodeRowsOf(BaseReadWrite& from, unsigned char* dst, size_t perRow, size_t rows, size_t pitch)
{
    return decodeRows(from, reinterpret_cast<Stored*>(dst), perRow, rows, pitch);
}

// The part of the threaded fold alike for every sample type: the output
// rows a band holds, and the plane's tile rows its pieces write, opened before
// the band's pieces run and closed once their last row is folded. An output
// row whose two stored rows lie in two bands takes its second in the later
// band's fold, which starts once the earlier one is done.
class DngReducedBands;

struct BandRows {
    virtual ~BandRows() = default;
    // Output rows from .. to - 1, their stored rows in band b.
    virtual void foldRows(const DngReducedBands& bands, uint64_t b, uint32_t from, uint32_t to) const = 0;
};

class DngReducedBands {
public:
    struct Shape {
        uint64_t tileLength, top;
        unsigned cellRows;  // stored rows of an output row
        uint32_t outH, across;
        unsigned channels;
        size_t slotSize;
        unsigned pieceCap;
    };

    DngReducedBands(const Shape& shape, DataStorage::DataChannel* const* channels)
        : m(shape), m_channels(channels, channels + shape.channels), m_open((size_t(shape.outH) + 63) / 64)
    {
    }

    uint32_t across() const { return m.across; }
    // Output row Y in tile i (channel i / across, tile column i % across).
    unsigned char* tile(size_t i, uint32_t Y) const
    {
        return m_open[Y / 64]->tiles[i] + size_t(Y & 63u) * 64 * m.slotSize;
    }

    void run(DngBandPipeline& pipeline, uint64_t lastBand, const BandRows& rows, ProgressHelper& helper,
             uint64_t& tilesRead)
    {
        DngBandPipeline::Fold fold;
        fold.pieces = [this](uint64_t b) { return open(b); };
        fold.fold = [this, &rows](uint64_t b, unsigned piece) {
            uint32_t first, end;
            rowsOf(b, first, end);
            const uint32_t n = end - first, pieces = piecesOf(n);
            rows.foldRows(*this, b, first + uint32_t(uint64_t(n) * piece / pieces),
                          first + uint32_t(uint64_t(n) * (piece + 1) / pieces));
        };
        fold.done = [this](uint64_t b) { close(b); };
        try {
            pipeline.run(lastBand, fold, helper, tilesRead);
        } catch (...) {
            // A failed read leaves the open tiles blank, not half written.
            for (const std::unique_ptr<OpenRow>& r : m_open)
                if (r)
                    for (Writer& w : r->writers)
                        std::memset(w.data, 0, 64 * 64 * m.slotSize);
            throw;
        }
    }

private:
    using Writer = DataStorage::DataChannel::TileReadWrite;
    struct OpenRow {
        std::vector<Writer> writers;
        std::vector<unsigned char*> tiles;
    };

    // The output rows [first, end) with a stored row in band b.
    void rowsOf(uint64_t b, uint32_t& first, uint32_t& end) const
    {
        const int64_t tl = int64_t(m.tileLength), top = int64_t(m.top);
        // Rows 2Y + cellRows - 1 >= lo and 2Y < hi, active.
        const int64_t lo = int64_t(b) * tl - top - int64_t(m.cellRows - 1);
        const int64_t hi = (int64_t(b) + 1) * tl - top;
        first = lo <= 0 ? 0u : uint32_t(std::min<int64_t>((lo + 1) / 2, m.outH));
        end = hi <= 0 ? 0u : uint32_t(std::min<int64_t>((hi + 1) / 2, m.outH));
        end = std::max(end, first);
    }

    unsigned piecesOf(uint32_t rows) const { return std::min<uint32_t>(rows, m.pieceCap); }

    unsigned open(uint64_t b)
    {
        uint32_t first, end;
        rowsOf(b, first, end);
        if (first == end)
            return 0;
        for (uint32_t T = first / 64; T <= (end - 1) / 64; ++T) {
            if (m_open[T])
                continue;
            auto r = std::make_unique<OpenRow>();
            r->writers.reserve(size_t(m.channels) * m.across);
            r->tiles.resize(size_t(m.channels) * m.across);
            for (unsigned c = 0; c < m.channels; ++c)
                for (uint32_t t = 0; t < m.across; ++t) {
                    r->writers.emplace_back(m_channels[c], m_channels[c]->tileIndex(int(t), int(T)),
                                            Writer::QuickProbe, Writer::WholeTile);
                    r->tiles[size_t(c) * m.across + t] = r->writers.back().data;
                }
            m_open[T] = std::move(r);
        }
        return piecesOf(end - first);
    }

    void close(uint64_t b)
    {
        uint32_t first, end;
        rowsOf(b, first, end);
        for (uint32_t T = first / 64; first < end && T <= (end - 1) / 64; ++T) {
            const uint32_t last = std::min<uint32_t>(T * 64 + 63, m.outH - 1);
            if ((m.top + 2 * uint64_t(last) + m.cellRows - 1) / m.tileLength <= b)
                m_open[T].reset();
        }
    }

    const Shape m;
    const std::vector<DataStorage::DataChannel*> m_channels;
    std::vector<std::unique_ptr<OpenRow>> m_open;
};

// One function for every reader, not a copy of the bookkeeping in each.
void foldBands(const DngReducedBands::Shape& shape, DataStorage::DataChannel* const* channels,
               DngBandPipeline& pipeline, uint64_t lastBand, const BandRows& rows, ProgressHelper& helper,
               uint64_t& tilesRead)
{
    DngReducedBands bands(shape, channels);
    bands.run(pipeline, lastBand, rows, helper, tilesRead);
}

} // namespace DngReducedDetail

// Everything of a reduced read but the colour functor, keyed by the stored
// type and the channel count alone, so that readers of several layouts share
// it; the reader of a layout gives the plan and the cell-by-cell fold.
template <typename Stored, unsigned N>
struct DngReducedCore : DngReducedDetail::BandRows {
    using Slot = typename DngReducedDetail::ReducedSlot<Stored>::type;

    DngFileStruct& s;
    PixelPlane& plane;
    const unsigned S;  // the horizontal step
    const uint32_t spp;
    const uint32_t swap;
    // Dual-sample data: a cell is a stored pixel, which the record counts as
    // two sites; its sample 0 is the site at the even column.
    const bool paired;
    const bool staggered;
    const bool byteSamples;
    const uint32_t cellsWide;  // active cells per row
    const uint32_t outW, outH;
    const uint32_t unitsPerSeek;
    std::vector<unsigned char> bytes;

    // Tiles: the stored rows of one tile row, side by side.
    std::vector<Stored> band;
    std::vector<Stored> tile;
    uint64_t bandTop = 0, bandRows = 0, bandStride = 0;
    bool bandValid = false;
    // Strips: the next stored row a read gives.
    uint64_t nextRow = 0;
    std::vector<Stored> rowBuffer;
    uint64_t tilesRead = 0;

    // Where each channel of an output pixel comes from. The colour functors
    // repeat within 12 sites and the first site of pixel X moves by S (2 S for
    // paired data), so pixels kPhases apart share one plan; the plan of an
    // output row is made once and replaces the per-cell functor calls.
    static constexpr uint32_t kPhases = 12;
    struct Source {
        int8_t row = -1;      // the cell row (0 or 1) whose value is kept; -1: the channel stays 0
        uint8_t cell = 0;     // j of the cell S X + j
        uint8_t samples = 0;  // bit k: sample k of that cell adds to the channel
        bool operator==(const Source& o) const { return row == o.row && cell == o.cell && samples == o.samples; }
    };
    struct Plan {
        Source src[kPhases][N];
        bool uniform = false;  // every phase has phase 0's plan
        bool single = false;   // every source adds one sample
    };
    Plan plan;  // the calling thread's
    // BlackLevelDeltaH per site; deltas: any horizontal or vertical delta.
    std::vector<int32_t> deltaH;
    bool deltas = false;
    // Uncompressed rows no pixel reads are passed over without decoding.
    const bool skippable;
    // Tiles whose rows decode one at a time go straight into the band.
    const bool rowWise;
    // Deflate tiles decode and fold on several threads, bands ahead.
    std::unique_ptr<DngBandPipeline> pipeline;
    uint64_t lastBand = 0;
    unsigned pieceCap = 1;  // fold pieces of one band
    uint32_t m_planned = 0;

    DngReducedCore(DngFileStruct& record, PixelPlane& p, uint32_t ow, uint32_t oh, unsigned step)
        : s(record),
          plane(p),
          S(step),
          spp(record.SamplesPerPixel),
          swap(record.SwapSamplePairs ? 1u : 0u),
          paired(record.exrLayout),
          staggered(record.cfaLayout == 2),
          byteSamples(std::is_same<Stored, uint16_t>::value && record.BitsPerSample == 8 &&
                      (record.Compression == 8 || record.Compression == 32773 || record.Compression == 34892)),
          cellsWide(record.exrLayout ? record.ImageWidth / 2 : record.ImageWidth),
          outW(ow),
          outH(oh),
          unitsPerSeek(record.TileWidth != 0 && record.TileLength != 0 ? 1u : record.RowsPerStrip),
          skippable(record.Compression == 1 && !byteSamples && record.PackedBits == 0 &&
                    record.BitsPerSample != 8 && record.BitsPerSample == 8 * sizeof(Stored)),
          rowWise(!byteSamples && record.PackedBits == 0 && !std::is_same<Stored, unsigned char>::value &&
                  ((record.Compression == 1 && record.BitsPerSample == 8 * sizeof(Stored)) ||
                   record.Compression == 8))
    {
    }
    virtual ~DngReducedCore() = default;

    bool tiled() const { return s.TileWidth != 0 && s.TileLength != 0; }

    bool readUnit(Stored* buffer, size_t n)
    {
        if (s.StripRowCount >= unitsPerSeek) {
            s.StripRowCount = 0;
            if (s.DataOffsetIndex >= s.DataOffsets.size())
                return false;
            if (!s.Seek(s.DataOffsets[s.DataOffsetIndex++]))
                return false;
            s.Codec()->Reset();
        }
        ++s.StripRowCount;
        if (byteSamples) {
            bytes.resize(n);
            if (s.ReadDecoded(bytes.data(), unsigned(n)) != int64_t(n))
                return false;
            for (size_t i = 0; i < n; ++i)
                reinterpret_cast<uint16_t*>(buffer)[i] = bytes[i];
            return true;
        }
        // A tile holds TileLength stored rows, a strip unit one.
        const size_t rows = tiled() ? s.TileLength : 1;
        return s.ReadStoredRows(buffer, n / rows, rows) == int64_t(n);
    }

    // One tile decoded row by row straight into the band (`pitch` elements
    // apart): uncompressed whole samples, and Deflate, whose rows each undo
    // their own prediction.
    bool readTileRows(Stored* dst, size_t perRow, size_t rows, size_t pitch)
    {
        if (s.StripRowCount >= unitsPerSeek) {
            s.StripRowCount = 0;
            if (s.DataOffsetIndex >= s.DataOffsets.size())
                return false;
            if (!s.Seek(s.DataOffsets[s.DataOffsetIndex++]))
                return false;
            s.Codec()->Reset();
        }
        ++s.StripRowCount;
        for (size_t i = 0; i < rows; ++i)
            if (s.ReadDecoded(dst + i * pitch, unsigned(perRow)) != int64_t(perRow))
                return false;
        return true;
    }

    // Passes over one stored row of n elements of uncompressed data, which
    // must lie inside the file as a read of it would.
    bool skipUnit(size_t n)
    {
        if (s.StripRowCount >= unitsPerSeek) {
            s.StripRowCount = 0;
            if (s.DataOffsetIndex >= s.DataOffsets.size())
                return false;
            if (!s.Seek(s.DataOffsets[s.DataOffsetIndex++]))
                return false;
            s.Codec()->Reset();
        }
        ++s.StripRowCount;
        const int64_t bytes = int64_t(n * sizeof(Stored));
        const int64_t at = s.Position();
        if (at < 0 || at + bytes > s.Size())
            return false;
        return s.Skip(bytes);
    }

    // The stored row `row` (margins included), spp samples per stored column.
    const Stored* storedRow(uint64_t row, ProgressHelper& helper)
    {
        if (!tiled()) {
            while (nextRow <= row) {
                const bool ok = nextRow < row && skippable ? skipUnit(rowBuffer.size())
                                                           : readUnit(rowBuffer.data(), rowBuffer.size());
                if (!ok)
                    DngReducedDetail::reducedReadError();
                ++nextRow;
            }
            return rowBuffer.data();
        }
        if (!bandValid || row >= bandTop + bandRows) {
            const uint64_t tw = s.TileWidth, tl = s.TileLength;
            const uint64_t across = (uint64_t(s.rawWidth) + tw - 1) / tw;
            bandTop = bandValid ? bandTop + bandRows : 0;
            while (bandTop + tl <= row) {
                // A tile row wholly above the rows asked for is read past.
                for (uint64_t t = 0; t < across; ++t) {
                    if (!readUnit(tile.data(), tile.size()))
                        DngReducedDetail::reducedReadError();
                    ++tilesRead;
                    helper.NextStep();
                }
                bandTop += tl;
            }
            bandRows = tl;
            for (uint64_t t = 0; t < across; ++t) {
                if (rowWise) {
                    if (!readTileRows(band.data() + t * tw * spp, size_t(tw * spp), size_t(tl),
                                      size_t(bandStride * spp)))
                        DngReducedDetail::reducedReadError();
                    ++tilesRead;
                    helper.NextStep();
                    continue;
                }
                if (!readUnit(tile.data(), tile.size()))
                    DngReducedDetail::reducedReadError();
                for (uint64_t i = 0; i < tl; ++i)
                    std::memcpy(band.data() + (i * bandStride + t * tw) * spp, tile.data() + i * tw * spp,
                                size_t(tw * spp) * sizeof(Stored));
                ++tilesRead;
                helper.NextStep();
            }
            bandValid = true;
        }
        return band.data() + (row - bandTop) * bandStride * spp;
    }

    // The site coordinate whose samples the full reader puts at cell c.
    uint32_t siteOf(uint32_t c) const { return paired ? 2u * c : (c ^ swap); }

    // Output row Y inside the open tiles of its band: channel ch of pixel X
    // lies at tile[ch * across + X / 64][X % 64].
    struct OutRow {
        Slot* const* tile;
        uint32_t across;
        Slot& at(unsigned ch, uint32_t X) const { return tile[size_t(ch) * across + (X >> 6)][X & 63u]; }
    };

    // Paired cells take sample 0 only; the record counts one sample per site.
    uint32_t takenSamples() const { return staggered ? spp : (spp >= 3 ? spp : 1u); }
    unsigned cellSpan() const { return staggered ? 4u : 2u; }

    // Cell c = S X + j lies at site siteStep() X + siteOffset(j): S X is even.
    uint32_t siteStep() const { return paired ? 2u * S : S; }
    uint32_t siteOffset(unsigned j) const { return paired ? 2u * j : (j ^ swap); }

    // The pixels whose cells all lie inside the active width.
    uint32_t wholePixels() const
    {
        const unsigned span = cellSpan();
        if (cellsWide < span)
            return 0;
        return std::min<uint32_t>(outW, (cellsWide - span) / S + 1);
    }

    // Pixels X from xBegin on, cell by cell: the rule as it is stated.
    virtual void foldRow(const OutRow& out, const Stored* row, uint32_t y, bool first, uint32_t xBegin) const = 0;
    // The plan of the output row whose first cell row is active row y0.
    virtual void makePlan(uint32_t y0, Plan& into) const = 0;

    // Cell row r of pixels 0 to xEnd - 1 through the plan: the channels whose
    // value that row gives, and with r = 0 the zeros of channels no cell gives.
    void foldPlanned(const Plan& plan, const OutRow& out, const Stored* row, uint32_t y, unsigned r,
                     uint32_t xEnd) const
    {
        if (xEnd == 0)
            return;
        const int32_t dv = s.BlackLevelDeltaV[y];
        const Stored* base = row + size_t(s.marginLeft) * spp;
        const uint32_t a = siteStep();
        if (plan.uniform && plan.single) {
            for (unsigned ch = 0; ch < N; ++ch) {
                const Source& src = plan.src[0][ch];
                if (src.row != int8_t(r) && !(src.row < 0 && r == 0))
                    continue;
                unsigned k = 0;
                while (src.row >= 0 && !((src.samples >> k) & 1u))
                    ++k;
                const uint32_t off = siteOffset(src.cell);
                const size_t stride = size_t(a) * spp;
                // One tile of 64 pixels at a time: contiguous writes.
                for (uint32_t x0 = 0; x0 < xEnd; x0 += 64) {
                    const uint32_t n = std::min<uint32_t>(64, xEnd - x0);
                    Slot* __restrict o = &out.at(ch, x0);
                    if (src.row < 0) {
                        for (uint32_t i = 0; i < n; ++i)
                            o[i] = Slot(0);
                        continue;
                    }
                    const Stored* in = base + (size_t(a) * x0 + off) * spp + k;
                    if (!deltas)
                        DngReducedDetail::gatherPlain(o, in, stride, n);
                    else
                        DngReducedDetail::gatherDelta(o, in, stride, n, deltaH.data() + size_t(a) * x0 + off,
                                                      size_t(a), dv);
                }
            }
            return;
        }
        uint32_t p = 0;
        for (uint32_t X = 0; X < xEnd; ++X) {
            for (unsigned ch = 0; ch < N; ++ch) {
                const Source& src = plan.src[p][ch];
                if (src.row == int8_t(r)) {
                    const uint32_t site = a * X + siteOffset(src.cell);
                    const int32_t d = deltaH[site] + dv;
                    const Stored* samples = base + size_t(site) * spp;
                    Slot v = 0;
                    for (uint32_t k = 0; k < spp; ++k)
                        if ((src.samples >> k) & 1u)
                            DngReducedDetail::reducedAdd(v, DngReducedDetail::reducedValue(samples[k]), d);
                    out.at(ch, X) = v;
                } else if (src.row < 0 && r == 0) {
                    out.at(ch, X) = Slot(0);
                }
            }
            if (++p == kPhases)
                p = 0;
        }
    }

    void run(ProgressData* progress)
    {
        s.DataOffsetIndex = 0;
        s.StripRowCount = unitsPerSeek;
        ProgressHelper helper(progress);
        uint64_t totalTiles = 0;
        if (tiled()) {
            const uint64_t tw = s.TileWidth, tl = s.TileLength;
            const uint64_t across = (uint64_t(s.rawWidth) + tw - 1) / tw;
            totalTiles = across * ((uint64_t(s.rawHeight) + tl - 1) / tl);
            bandStride = across * tw;
            if (bandStride * tl * spp > DngReducedDetail::kMaxBandElements)
                FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported file"));
            helper.SetTotal(int(std::min<uint64_t>(totalTiles, INT_MAX)));
            const unsigned threads = DngUnitWorkers::threadsFor(totalTiles, s.readThreads);
            // The band of the last stored row the plane needs.
            lastBand = outW > 0 && outH > 0
                           ? (uint64_t(s.marginTop) + 2 * uint64_t(outH - 1) + cellRows() - 1) / tl
                           : 0;
            if (threads > 1 && rowWise && s.Compression == 8 && across <= 4096 &&
                tw * tl * spp * sizeof(Stored) <= (uint64_t(1) << 26) && outW > 0 && outH > 0 &&
                lastBand < (uint64_t(s.rawHeight) + tl - 1) / tl)
            {
                pieceCap = 2 * threads;
                pipeline = std::make_unique<DngBandPipeline>(s, threads, across, size_t(bandStride), sizeof(Stored),
                                                             &DngReducedDetail::decodeRowsOf<Stored>, pieceCap);
            } else {
                band.assign(size_t(bandStride * tl * spp), Stored());
                tile.assign(size_t(tw * tl * spp), Stored());
            }
        } else {
            helper.SetTotal(int(outH));
            rowBuffer.assign(size_t(s.rawWidth) * spp, Stored());
        }
        deltaH.resize(s.ImageWidth);
        for (uint32_t x = 0; x < s.ImageWidth; ++x)
            deltaH[x] = s.BlackLevelDeltaH[x];
        deltas = std::any_of(deltaH.begin(), deltaH.end(), [](int32_t d) { return d != 0; }) ||
                 std::any_of(s.BlackLevelDeltaV.begin(), s.BlackLevelDeltaV.end(), [](short d) { return d != 0; });
        const uint32_t planned = s.reducedCellByCell ? 0u : wholePixels();
        // Output rows go straight into the plane's tiles, one tile row at a
        // time, each tile written whole.
        using Writer = DataStorage::DataChannel::TileReadWrite;
        const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
        DataStorage::DataChannel* channels[N];
        for (unsigned c = 0; c < N; ++c)
            channels[c] = plane.channelReadWrite(format.entries[c].channel);
        const uint32_t across = (outW + 63) / 64;
        if (pipeline) {
            foldOnWorkers(channels, across, planned, helper);
            for (; tilesRead < totalTiles; ++tilesRead)
                helper.NextStep();
            return;
        }
        std::vector<Writer> writers;
        writers.reserve(size_t(N) * across);
        std::vector<Slot*> tiles(size_t{N} * across);
        std::vector<Slot*> rowTiles(size_t{N} * across);
        const OutRow o{rowTiles.data(), across};
        try {
            for (uint32_t Y = 0; Y < outH && across > 0; ++Y) {
                if ((Y & 63u) == 0) {
                    writers.clear();
                    for (unsigned c = 0; c < N; ++c)
                        for (uint32_t t = 0; t < across; ++t) {
                            writers.emplace_back(channels[c], channels[c]->tileIndex(int(t), int(Y / 64)),
                                                 Writer::QuickProbe, Writer::WholeTile);
                            tiles[size_t(c) * across + t] = reinterpret_cast<Slot*>(writers.back().data);
                        }
                }
                for (size_t i = 0; i < tiles.size(); ++i)
                    rowTiles[i] = tiles[i] + size_t(Y & 63u) * 64;
                foldOutputRow(o, Y, planned, helper);
            }
        } catch (...) {
            // A failed read leaves the open tiles blank, not half written.
            for (Writer& w : writers)
                std::memset(w.data, 0, 64 * 64 * sizeof(Slot));
            throw;
        }
        writers.clear();
        // Tiles below the rows the plane needs are not read; their steps are
        // still taken so that the stage ends complete.
        for (; tilesRead < totalTiles; ++tilesRead)
            helper.NextStep();
    }

    unsigned cellRows() const { return staggered ? 1u : 2u; }

    // Deflate tiles through the pipeline, each band folded on the workers in
    // pieces of whole output rows (see DngReducedBands).
    void foldOnWorkers(DataStorage::DataChannel* const* channels, uint32_t across, uint32_t planned,
                       ProgressHelper& helper)
    {
        m_planned = planned;
        DngReducedDetail::foldBands({s.TileLength, s.marginTop, cellRows(), outH, across, N, sizeof(Slot), pieceCap},
                                    channels, *pipeline, lastBand, *this, helper, tilesRead);
    }

    // Output rows from .. to - 1, their stored rows of band b, on a worker.
    void foldRows(const DngReducedDetail::DngReducedBands& bands, uint64_t b, uint32_t from,
                  uint32_t to) const override
    {
        const uint64_t tl = s.TileLength, top = s.marginTop;
        const uint32_t across = bands.across();
        std::vector<Slot*> rowTiles(size_t{N} * across);
        const OutRow o{rowTiles.data(), across};
        Plan local;
        for (uint32_t Y = from; Y < to; ++Y) {
            for (size_t i = 0; i < rowTiles.size(); ++i)
                rowTiles[i] = reinterpret_cast<Slot*>(bands.tile(i, Y));
            const uint32_t y0 = 2 * Y;
            if (m_planned > 0)
                makePlan(y0, local);
            for (unsigned k = 0; k < cellRows(); ++k) {
                const uint64_t stored = top + y0 + k;
                if (stored / tl != b)
                    continue;
                const Stored* row = reinterpret_cast<const Stored*>(pipeline->row(stored));
                foldPlanned(local, o, row, y0 + k, k, m_planned);
                foldRow(o, row, y0 + k, k == 0, m_planned);
            }
        }
    }

    void foldOutputRow(const OutRow& o, uint32_t Y, uint32_t planned, ProgressHelper& helper)
    {
        {
            const uint32_t y0 = 2 * Y;
            if (planned > 0)
                makePlan(y0, plan);
            const Stored* row = storedRow(uint64_t(s.marginTop) + y0, helper);
            foldPlanned(plan, o, row, y0, 0, planned);
            foldRow(o, row, y0, true, planned);
            if (!staggered) {
                row = storedRow(uint64_t(s.marginTop) + y0 + 1, helper);
                foldPlanned(plan, o, row, y0 + 1, 1, planned);
                foldRow(o, row, y0 + 1, false, planned);
            }
            if (!tiled())
                helper.NextStep();
        }
    }
};

template <typename Stored, class Functor, unsigned Step, unsigned N>
struct DngReducedReader final : DngReducedCore<Stored, N> {
    using Base = DngReducedCore<Stored, N>;
    using Slot = typename Base::Slot;
    using OutRow = typename Base::OutRow;
    using Source = typename Base::Source;
    using Base::cellSpan;
    using Base::cellsWide;
    using Base::kPhases;
    using Base::outW;
    using Base::paired;
    using Plan = typename Base::Plan;
    using Base::S;
    using Base::s;
    using Base::siteOf;
    using Base::siteOffset;
    using Base::siteStep;
    using Base::spp;
    using Base::staggered;
    using Base::takenSamples;

    const Functor colour;

    DngReducedReader(DngFileStruct& record, PixelPlane& p, uint32_t ow, uint32_t oh)
        : Base(record, p, ow, oh, Step), colour(record.cfaPattern)
    {
    }

    // The full reader's pixel for cell c of active row y.
    void cellValue(Slot* p, const Stored* row, uint32_t c, uint32_t y) const
    {
        const uint32_t x = siteOf(c);
        const int32_t d = int32_t(s.BlackLevelDeltaH[x]) + int32_t(s.BlackLevelDeltaV[y]);
        const Stored* samples = row + (size_t(s.marginLeft) + x) * spp;
        for (unsigned i = 0; i < N; ++i)
            p[i] = 0;
        for (uint32_t k = 0; k < spp; ++k) {
            const unsigned ch = colour(x, y, uint8_t(k));
            if (ch < N)
                DngReducedDetail::reducedAdd(p[ch], DngReducedDetail::reducedValue(samples[k]), d);
        }
    }

    // Sample k of cell c replaces the slot its colour names.
    void assign(Slot* out, const Slot* cell, uint32_t c, uint32_t y, uint32_t k) const
    {
        const unsigned ch = colour(siteOf(c), y, uint8_t(k));
        if (ch < N)
            out[ch] = cell[ch];
    }

    // Pixels X from xBegin on, cell by cell: the rule as it is stated.
    void foldRow(const OutRow& out, const Stored* row, uint32_t y, bool first, uint32_t xBegin) const override
    {
        Slot cells[4][N];
        const uint32_t taken = takenSamples();
        const unsigned span = cellSpan();
        for (uint32_t X = xBegin; X < outW; ++X) {
            Slot o[N];
            for (unsigned i = 0; i < N; ++i)
                o[i] = first ? Slot(0) : out.at(i, X);
            const uint32_t c0 = S * X;
            unsigned have = 0;
            for (unsigned j = 0; j < span && c0 + j < cellsWide; ++j, ++have)
                cellValue(cells[j], row, c0 + j, y);
            for (uint32_t k = 0; k < taken; ++k)
                for (unsigned j = 0; j < have; ++j)
                    assign(o, cells[j], c0 + j, y, k);
            for (unsigned i = 0; i < N; ++i)
                out.at(i, X) = o[i];
        }
    }

    // The plan of the output row whose first cell row is active row y0: the
    // cell rule's assignments replayed once per phase, the last one of each
    // channel kept.
    void makePlan(uint32_t y0, Plan& plan) const override
    {
        const uint32_t taken = takenSamples();
        const unsigned span = cellSpan();
        const unsigned rows = this->cellRows();
        for (uint32_t p = 0; p < kPhases; ++p) {
            for (unsigned ch = 0; ch < N; ++ch)
                plan.src[p][ch] = Source();
            for (unsigned r = 0; r < rows; ++r) {
                const uint32_t y = y0 + r;
                for (uint32_t k = 0; k < taken; ++k)
                    for (unsigned j = 0; j < span; ++j) {
                        const uint32_t site = siteStep() * p + siteOffset(j);
                        const unsigned ch = colour(site, y, uint8_t(k));
                        if (ch >= N)
                            continue;
                        uint8_t mask = 0;
                        for (uint32_t kk = 0; kk < spp; ++kk)
                            if (colour(site, y, uint8_t(kk)) == ch)
                                mask = uint8_t(mask | (1u << kk));
                        plan.src[p][ch].row = int8_t(r);
                        plan.src[p][ch].cell = uint8_t(j);
                        plan.src[p][ch].samples = mask;
                    }
            }
        }
        plan.uniform = true;
        plan.single = true;
        for (uint32_t p = 0; p < kPhases; ++p)
            for (unsigned ch = 0; ch < N; ++ch) {
                const Source& src = plan.src[p][ch];
                plan.uniform = plan.uniform && src == plan.src[0][ch];
                plan.single = plan.single && (src.row < 0 || (src.samples & (src.samples - 1)) == 0);
            }
    }

};

SizeT<int> DngFileStruct::ReducedSize() const
{
    unsigned colourSlots = 0;
    const ReducedReaderFn r = chooseReducedReader(colourSlots);
    const ReducedReaderFn four[] = {&DngFileStruct::ReadReducedStaggeredCFAFloat16,
                                    &DngFileStruct::ReadReducedStaggeredCFAFloat24,
                                    &DngFileStruct::ReadReducedStaggeredCFAFloat32,
                                    &DngFileStruct::ReadReducedStaggeredCFAUInt16};
    const uint32_t step = std::find(std::begin(four), std::end(four), r) != std::end(four) ? 4u : 2u;
    const uint32_t cells = exrLayout ? ImageWidth / 2 : ImageWidth;
    return SizeT<int>(int(cells / step), int(ImageLength / 2));
}

ChannelSet DngFileStruct::sensorChannels() const
{
    return fourColor ? ChannelSet{Channel::Green, Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Alpha}
           : Monochrome ? ChannelSet{Channel::Gray, Channel::Alpha}
                        : ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
}

template <typename Stored, class Functor, unsigned S, unsigned N>
void DngFileStruct::ReadReduced(PixelPlane& plane, const ChannelSet& channels, ProgressData* progress)
{
    const uint32_t cells = exrLayout ? ImageWidth / 2 : ImageWidth;
    const SizeT<int> size(int(cells / S), int(ImageLength / 2));
    PixelPlane fresh(channels, SampleFormat == 3 ? DataStorage::ctFloat : DataStorage::ctUInt16, size);
    if (unsigned(fresh.pixelFormat(DataStorage::cfColor).count) != N)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported file"));
    plane.swap(fresh);
    DngReducedReader<Stored, Functor, S, N>(*this, plane, uint32_t(size.width), uint32_t(size.height)).run(progress);
}

#define OMBRI_DNG_REDUCED_MEMBER(member, Stored, Functor, S, N)                                                     \
    void DngFileStruct::member(PixelPlane& plane, ChannelSet channels, ProgressData* progress)                      \
    {                                                                                                              \
        ReadReduced<Stored, Functor, S, N>(plane, channels, progress);                                             \
    }
#define OMBRI_DNG_REDUCED_FAMILY(name, Functor, S, N)                                                              \
    OMBRI_DNG_REDUCED_MEMBER(ReadReduced##name##Float16, float16, Functor, S, N)                                   \
    OMBRI_DNG_REDUCED_MEMBER(ReadReduced##name##Float24, float24, Functor, S, N)                                   \
    OMBRI_DNG_REDUCED_MEMBER(ReadReduced##name##Float32, float, Functor, S, N)                                     \
    OMBRI_DNG_REDUCED_MEMBER(ReadReduced##name##UInt16, uint16_t, Functor, S, N)

OMBRI_DNG_REDUCED_FAMILY(RGBA, SensorColor4, 2, 4)
OMBRI_DNG_REDUCED_FAMILY(RGB, SensorColor3, 2, 3)
OMBRI_DNG_REDUCED_FAMILY(StaggeredCFA, SensorColor2, 4, 3)
OMBRI_DNG_REDUCED_FAMILY(GCMY, SensorColor, 2, 4)
OMBRI_DNG_REDUCED_FAMILY(CFA6x6, SensorColor6x6, 2, 3)
OMBRI_DNG_REDUCED_FAMILY(Mono, SensorColor3, 2, 1)
OMBRI_DNG_REDUCED_MEMBER(ReadReducedRGBAUInt8, unsigned char, SensorColor4, 2, 4)
OMBRI_DNG_REDUCED_MEMBER(ReadReducedRGBUInt8, unsigned char, SensorColor3, 2, 3)
#undef OMBRI_DNG_REDUCED_FAMILY
#undef OMBRI_DNG_REDUCED_MEMBER

// Dual-sample files count two sites per stored pixel, sharing one colour;
// the two-column members see them through that pattern.
#define OMBRI_DNG_REDUCED_CFA(suffix, Stored)                                                                     \
    void DngFileStruct::ReadReducedCFA##suffix(PixelPlane& plane, ChannelSet channels, ProgressData* progress)    \
    {                                                                                                              \
        if (exrLayout)                                                                                             \
            ReadReduced<Stored, SensorColorEXR, 2, 3>(plane, channels, progress);                                  \
        else                                                                                                       \
            ReadReduced<Stored, SensorColor, 2, 3>(plane, channels, progress);                                     \
    }
OMBRI_DNG_REDUCED_CFA(Float16, float16)
OMBRI_DNG_REDUCED_CFA(Float24, float24)
OMBRI_DNG_REDUCED_CFA(Float32, float)
OMBRI_DNG_REDUCED_CFA(UInt16, uint16_t)
#undef OMBRI_DNG_REDUCED_CFA

DngFileStruct::ReducedReaderFn DngFileStruct::chooseReducedReader(unsigned& colourSlots) const
{
    const bool isFloat = SampleFormat == 3;
    const uint32_t bits = BitsPerSample;
    colourSlots = 3;
    if (isFloat && bits != 16 && bits != 24 && bits != 32)
        return nullptr;
    struct Family {
        ReducedReaderFn f16, f24, f32, u16;
    };
#define OMBRI_REDUCED_FAMILY(name)                                                                                 \
    Family                                                                                                         \
    {                                                                                                              \
        &DngFileStruct::ReadReduced##name##Float16, &DngFileStruct::ReadReduced##name##Float24,                    \
            &DngFileStruct::ReadReduced##name##Float32, &DngFileStruct::ReadReduced##name##UInt16                  \
    }
    auto pick = [&](const Family& f) { return !isFloat ? f.u16 : bits == 16 ? f.f16 : bits == 24 ? f.f24 : f.f32; };
    // The same order as the full-size choice, so that both read one picture.
    if (SamplesPerPixel == 4) {
        colourSlots = 4;
        if (!isFloat && bits <= 8)
            return &DngFileStruct::ReadReducedRGBAUInt8;
        return pick(OMBRI_REDUCED_FAMILY(RGBA));
    }
    if (SamplesPerPixel == 3) {
        if (!isFloat && bits <= 8)
            return &DngFileStruct::ReadReducedRGBUInt8;
        return pick(OMBRI_REDUCED_FAMILY(RGB));
    }
    if (SamplesPerPixel == 2)
        return cfaLayout == 2 ? pick(OMBRI_REDUCED_FAMILY(StaggeredCFA)) : pick(OMBRI_REDUCED_FAMILY(CFA));
    if (fourColor) {
        colourSlots = 4;
        return pick(OMBRI_REDUCED_FAMILY(GCMY));
    }
    if (xTransLayout)
        return pick(OMBRI_REDUCED_FAMILY(CFA6x6));
    if (exrLayout)
        return pick(OMBRI_REDUCED_FAMILY(CFA));
    if (Monochrome) {
        colourSlots = 1;
        return pick(OMBRI_REDUCED_FAMILY(Mono));
    }
    return cfaLayout == 2 ? pick(OMBRI_REDUCED_FAMILY(StaggeredCFA)) : pick(OMBRI_REDUCED_FAMILY(CFA));
#undef OMBRI_REDUCED_FAMILY
}

void DngFileStruct::ReadReducedImage(PixelPlane& plane, ProgressData* progress)
{
    unsigned colourSlots = 0;
    const ReducedReaderFn reader = chooseReducedReader(colourSlots);
    const ChannelSet channels = sensorChannels();
    const unsigned colours = fourColor ? 4u : Monochrome ? 1u : 3u;
    if (!reader || colourSlots != colours)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported file"));
    // Exchanged pairs must stay inside their row and tile.
    if (SwapSamplePairs && ((ImageWidth & 1u) || (marginLeft & 1u) || ((TileWidth & 1u) && TileLength != 0)))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    (this->*reader)(plane, channels, progress);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
