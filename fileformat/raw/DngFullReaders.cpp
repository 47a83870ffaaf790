// The full-size readers of a DNG raw image: one template, instantiated per
// stored sample type, colour slots per pixel and colour functor. Every reader
// crops to the active area, removes the black deltas and puts each sample
// into the channel of its filter colour; linearisation and levels come later.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/raw/DeviceBytes.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/raw/DngUnitWorkers.h"
#include "fileformat/rawdev/SensorColor.h"
#include "fileformat/tiff/TiffSampleRules.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::Channel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

[[noreturn]] void readError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// The 24-bit float: sign bit 23, exponent bits 16 to 22 (bias 63), 16-bit
// mantissa; zero, subnormals, infinities and NaN keep their value.
inline float float24Value(const float24& w)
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

inline float sampleValue(const float16& h)
{
    uint16_t v;
    std::memcpy(&v, h.bytes, 2);
    return TiffRules::HalfToFloat(v);
}
inline float sampleValue(const float24& w) { return float24Value(w); }
inline float sampleValue(float f) { return f; }
inline int32_t sampleValue(uint16_t v) { return v; }
inline int32_t sampleValue(unsigned char v) { return v; }

template <typename Stored>
struct SlotOf {
    using type = uint16_t;
};
template <>
struct SlotOf<float16> {
    using type = float;
};
template <>
struct SlotOf<float24> {
    using type = float;
};
template <>
struct SlotOf<float> {
    using type = float;
};

inline void addSample(float& slot, float v, int32_t d)
{
    const float w = v - float(d);
    if (w > 0)
        slot += w;
}

// Bright pixels stay bright: two samples summed into one slot saturate.
inline void addSample(uint16_t& slot, int32_t v, int32_t d)
{
    const int32_t w = v - d;
    if (w > 0)
        slot = uint16_t(std::min<int32_t>(int32_t(slot) + w, 65535));
}

} // namespace

// Rows go to the plane in bands of whole tile rows: one plane write per row
// cost more than the conversion.
constexpr uint32_t kBandRows = 64;

// Single samples in 16-bit slots go straight into the channels' tiles, each
// channel taking its own samples and zeros elsewhere: the interleaved pixels
// and their split cost several times the decoding. Keyed by the channel count
// alone, so that every reader of N channels shares one copy.
template <unsigned N>
struct DngDirectWriter {
    using Writer = DataStorage::DataChannel::TileReadWrite;
    // The plane tiles under one written rectangle, opened: `writers` holds N
    // per piece.
    struct Piece {
        RectT<int> tile, part;
        uint16_t* out[N];
    };
    struct OpenTiles {
        std::vector<Writer> writers;
        std::vector<Piece> pieces;
    };

    DngFileStruct& s;
    PixelPlane& plane;
    const DataStorage::PixelFormat format;
    // Per row phase, a mask of every column for each channel (all ones where
    // the column carries that channel): every pattern class repeats within 24
    // rows (4, 6 or 8), so a phase serves all its rows, and phases with the
    // same colours share one set of masks.
    static constexpr uint32_t kRowPhases = 24;
    // Workers close the tiles of their own band: no two bands share a tile.
    static_assert(kBandRows % Grid::kTile == 0, "bands of whole tile rows");
    std::vector<std::vector<uint16_t>> maskSets;
    std::vector<std::vector<uint8_t>> maskColours;
    int phaseSet[kRowPhases];
    // BlackLevelDeltaH over the image width, 0 past the tag's values.
    std::vector<int32_t> deltaH;
    bool hasDeltas = false;
    // The plane's channels, own from the constructor on: tiles are opened
    // through these, without asking the plane for its channels each time.
    DataStorage::DataChannel* channels[N] = {};
    OpenTiles serialTiles;

    // colourOf(x, y): the channel of site (x, y) of the active area.
    DngDirectWriter(DngFileStruct& record, PixelPlane& p, const std::function<uint8_t(uint32_t, uint32_t)>& colourOf)
        : s(record), plane(p), format(p.pixelFormat(DataStorage::cfColor))
    {
        const uint32_t width = s.ImageWidth;
        std::vector<uint8_t> colours(width);
        for (uint32_t phase = 0; phase < kRowPhases; ++phase) {
            for (uint32_t x = 0; x < width; ++x)
                colours[x] = colourOf(x, phase);
            const auto known = std::find(maskColours.begin(), maskColours.end(), colours);
            phaseSet[phase] = int(known - maskColours.begin());
            if (known == maskColours.end()) {
                std::vector<uint16_t> masks(size_t(width) * N);
                for (unsigned c = 0; c < N; ++c)
                    for (uint32_t x = 0; x < width; ++x)
                        masks[size_t(c) * width + x] = colours[x] == c ? 0xFFFFu : 0u;
                maskSets.push_back(std::move(masks));
                maskColours.push_back(colours);
            }
        }
        deltaH.resize(width);
        for (uint32_t x = 0; x < width; ++x)
            deltaH[x] = s.BlackLevelDeltaH[x];
        hasDeltas = std::any_of(deltaH.begin(), deltaH.end(), [](int32_t d) { return d != 0; }) ||
                    std::any_of(s.BlackLevelDeltaV.begin(), s.BlackLevelDeltaV.end(), [](short d) { return d != 0; });
        // The channels made the plane's own before any worker writes.
        for (unsigned c = 0; c < N; ++c)
            channels[c] = plane.channelReadWrite(format.entries[c].channel);
    }

    static void pick(uint16_t* __restrict out, const uint16_t* __restrict values, const uint16_t* __restrict mask,
                     int w)
    {
        for (int x = 0; x < w; ++x)
            out[x] = uint16_t(values[x] & mask[x]);
    }

    // Three channels in one pass: each sample is loaded once.
    static void pick3(uint16_t* __restrict a, uint16_t* __restrict b, uint16_t* __restrict c,
                      const uint16_t* __restrict values, const uint16_t* __restrict ma,
                      const uint16_t* __restrict mb, const uint16_t* __restrict mc, int w)
    {
        for (int x = 0; x < w; ++x) {
            const uint16_t v = values[x];
            a[x] = uint16_t(v & ma[x]);
            b[x] = uint16_t(v & mb[x]);
            c[x] = uint16_t(v & mc[x]);
        }
    }

    // Opens every channel's tiles under `rect`, a tile wholly inside it as a
    // whole-tile write. Opening and closing stay on the calling thread (they
    // allocate and re-detect constant tiles); workers only write the samples.
    void openTiles(const RectT<int>& rect, OpenTiles& open) const
    {
        open.writers.clear();
        open.pieces.clear();
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            return;
        const DataStorage::DataChannel& first = *channels[0];
        const int side = Grid::kTile;
        const int tx0 = rect.left / side, tx1 = (rect.right - 1) / side;
        const int ty0 = rect.top / side, ty1 = (rect.bottom - 1) / side;
        // Reserved whole: the writers must not move once open.
        open.writers.reserve(size_t(tx1 - tx0 + 1) * size_t(ty1 - ty0 + 1) * N);
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const int index = first.tileIndex(tx, ty);
                Piece piece;
                piece.tile = first.tileRect(index);
                piece.part = RectT<int>(std::max(piece.tile.left, rect.left), std::max(piece.tile.top, rect.top),
                                        std::min(piece.tile.right, rect.right),
                                        std::min(piece.tile.bottom, rect.bottom));
                const Writer::Coverage coverage = piece.part == piece.tile ? Writer::WholeTile : Writer::Partial;
                for (unsigned c = 0; c < N; ++c) {
                    open.writers.emplace_back(channels[c], index, Writer::QuickProbe, coverage);
                    piece.out[c] = reinterpret_cast<uint16_t*>(open.writers.back().data);
                }
                open.pieces.push_back(piece);
            }
    }

    // Writes `rect` of the plane from single samples into the opened tiles,
    // `src` holding the sample of (rect.left, rect.top) and `stride` samples
    // per row; black deltas are removed as the pixel path does (saturating at
    // 0 and 65,535). Reads only what the constructor made.
    void writeOpen(const OpenTiles& open, const RectT<int>& rect, const uint16_t* src, size_t stride) const
    {
        const int side = Grid::kTile;
        constexpr int kAhead = 4;
        const int32_t* dh = deltaH.data();
        const bool deltas = hasDeltas;
        const size_t mw = s.ImageWidth;
        for (const Piece& piece : open.pieces) {
            const RectT<int>& tile = piece.tile;
            const RectT<int>& part = piece.part;
            const int w = part.right - part.left;
            for (int y = part.top; y < part.bottom; ++y) {
                const uint16_t* in = src + size_t(y - rect.top) * stride + size_t(part.left - rect.left);
                if (y + kAhead < part.bottom) {
                    // A tile's rows lie a whole source row apart, too far for
                    // the processor to fetch them ahead on its own.
                    const char* next = reinterpret_cast<const char*>(in + kAhead * stride);
                    for (int b = 0; b < w * 2; b += 64)
                        __builtin_prefetch(next + b);
                    __builtin_prefetch(next + w * 2 - 1);
                }
                const uint16_t* masks = maskSets[size_t(phaseSet[uint32_t(y) % kRowPhases])].data() + part.left;
                const int32_t* dx = dh + part.left;
                const int32_t dv = s.BlackLevelDeltaV[size_t(y)];
                const size_t at = size_t(y - tile.top) * size_t(side) + size_t(part.left - tile.left);
                uint16_t* o[N];
                for (unsigned c = 0; c < N; ++c)
                    o[c] = piece.out[c] + at;
                // The row is corrected first, then each channel picks its
                // samples: plain loops the compiler turns into vector code.
                uint16_t corrected[Grid::kTile];
                const uint16_t* values = in;
                if (deltas) {
                    for (int x = 0; x < w; ++x)
                        corrected[x] =
                            uint16_t(std::min<int32_t>(std::max<int32_t>(int32_t(in[x]) - (dx[x] + dv), 0), 65535));
                    values = corrected;
                }
                if constexpr (N == 3) {
                    pick3(o[0], o[1], o[2], values, masks, masks + mw, masks + 2 * mw, w);
                } else {
                    for (unsigned c = 0; c < N; ++c)
                        pick(o[c], values, masks + size_t(c) * mw, w);
                }
            }
        }
    }

    // The calling thread's write of `rect` (see writeOpen).
    void write(const RectT<int>& rect, const uint16_t* src, size_t stride)
    {
        openTiles(rect, serialTiles);
        writeOpen(serialTiles, rect, src, stride);
        serialTiles.writers.clear();
    }

    // The active rows of a strip read, each from readRow (rowSize samples,
    // the active ones from `first`; false when it cannot be read). On several
    // threads the calling thread reads the rows into bands of kBandRows and
    // opens their tiles, workers write the bands' channels and close them. A
    // row that cannot be read ends the read after the rows before it are
    // written.
    void strips(ProgressHelper& helper, unsigned threads, size_t rowSize, size_t first,
                const std::function<bool(uint16_t*)>& readRow)
    {
        const uint32_t width = s.ImageWidth, height = s.ImageLength;
        if (threads <= 1) {
            const uint32_t band = std::max<uint32_t>(1, std::min<uint32_t>(kBandRows, height));
            std::vector<uint16_t> rows(rowSize * band);
            uint32_t top = 0;
            for (uint32_t y = 0; y < height; ++y) {
                const bool ok = readRow(rows.data() + size_t(y - top) * rowSize);
                if (!ok || y + 1 - top == band || y + 1 == height) {
                    const uint32_t end = ok ? y + 1 : y;
                    if (end > top)
                        write(RectT<int>(0, int(top), int(width), int(end)), rows.data() + first, rowSize);
                    top = end;
                }
                if (!ok)
                    readError();
                helper.NextStep();
            }
            return;
        }
        const uint64_t bands = (uint64_t(height) + kBandRows - 1) / kBandRows;
        const unsigned window = 2 * threads;
        std::vector<std::vector<uint16_t>> rows(window);
        std::vector<uint32_t> ends(window);
        std::vector<OpenTiles> open(window);
        DngUnitWorkers workers(threads, window, [&](uint64_t unit, unsigned) {
            const size_t slot = size_t(unit % window);
            const uint32_t top = uint32_t(unit) * kBandRows;
            writeOpen(open[slot], RectT<int>(0, int(top), int(width), int(ends[slot])), rows[slot].data() + first,
                      rowSize);
            // Closed where the samples are still in cache (see plainStrips).
            open[slot].writers.clear();
        });
        const bool complete = workers.run(
            0, bands,
            [&](uint64_t unit) {
                const size_t slot = size_t(unit % window);
                const uint32_t top = uint32_t(unit) * kBandRows;
                const uint32_t end = std::min<uint32_t>(height, top + kBandRows);
                std::vector<uint16_t>& band = rows[slot];
                band.resize(rowSize * kBandRows);
                bool ok = true;
                ends[slot] = top;
                for (uint32_t y = top; y < end && ok; ++y) {
                    ok = readRow(band.data() + size_t(y - top) * rowSize);
                    if (ok) {
                        ends[slot] = y + 1;
                        helper.NextStep();
                    }
                }
                openTiles(RectT<int>(0, int(top), int(width), int(ends[slot])), open[slot]);
                return ok;
            },
            [](uint64_t) {});
        if (!complete)
            readError();
    }

    // The active rows as plain 16-bit samples that the workers read from the
    // file themselves: row y at byte offsets[y], rowSize samples (the active
    // ones from `first`), `swap` for the other byte order than the
    // processor's. The calling thread opens each band's tiles ahead and
    // counts the bands in order; a worker reads a band, writes it and closes
    // its tiles. A row that cannot be read (a file cut short meanwhile) ends
    // the read with "Read error!".
    void plainStrips(ProgressHelper& helper, unsigned threads, size_t rowSize, size_t first,
                     const DeviceBytes& bytes, const std::vector<uint64_t>& offsets, bool swap)
    {
        const uint32_t width = s.ImageWidth, height = s.ImageLength;
        const uint64_t bands = (uint64_t(height) + kBandRows - 1) / kBandRows;
        const unsigned window = 2 * threads;
        std::vector<OpenTiles> open(window);
        std::vector<std::unique_ptr<uint16_t[]>> rows(threads);
        const auto rectOf = [&](uint64_t unit) {
            const uint32_t top = uint32_t(unit) * kBandRows;
            return RectT<int>(0, int(top), int(width), int(std::min<uint32_t>(height, top + kBandRows)));
        };
        DngUnitWorkers workers(threads, window, [&](uint64_t unit, unsigned worker) {
            const RectT<int> rect = rectOf(unit);
            std::unique_ptr<uint16_t[]>& own = rows[worker];
            if (!own)
                own.reset(new uint16_t[size_t(kBandRows) * rowSize]);
            const uint16_t* band =
                bytes.Rows16(offsets.data() + rect.top, uint32_t(rect.bottom - rect.top), rowSize, swap, own.get());
            if (!band)
                readError();
            OpenTiles& tiles = open[size_t(unit % window)];
            writeOpen(tiles, rect, band + first, rowSize);
            // Closed here, where the samples are still in this core's cache:
            // closing probes each tile's first and last samples.
            tiles.writers.clear();
        });
        workers.run(
            0, bands,
            [&](uint64_t unit) {
                // Opened on this thread alone: workers opening tiles of the
                // same channels wait for each other on the slot tables.
                openTiles(rectOf(unit), open[size_t(unit % window)]);
                return true;
            },
            [&](uint64_t unit) {
                const RectT<int> rect = rectOf(unit);
                for (int y = rect.top; y < rect.bottom; ++y)
                    helper.NextStep();
            });
    }
};

// Deflate tiles on several threads, keyed by the stored type alone: the
// calling thread reads each tile's compressed bytes (opened(unit) then
// readies the tile's part of the plane), a worker inflates it, undoes the
// prediction and hands the samples to place(unit, samples); closed(unit)
// follows on the calling thread in tile order. A tile that decodes short from
// its bytes (its data reaches past the next tile's offset) is decoded again
// from the file, so that the result and the error are the one-thread read's.
template <typename Stored>
struct DngTilePipeline {
    std::function<void(uint64_t)> opened;
    std::function<void(uint64_t, const Stored*)> place;
    std::function<void(uint64_t)> closed;

    static unsigned windowOf(unsigned threads) { return 2 * threads; }

    // One Deflate tile of n samples from `from`, which stands at its first
    // byte; eight-bit data of a byte codec is widened.
    static bool decode(BaseReadWrite& from, Stored* buffer, size_t n, bool byteSamples,
                       std::vector<unsigned char>& scratch)
    {
        if (byteSamples) {
            scratch.resize(n);
            if (from.ReadDecoded(scratch.data(), unsigned(n)) != int64_t(n))
                return false;
            for (size_t i = 0; i < n; ++i)
                reinterpret_cast<uint16_t*>(buffer)[i] = scratch[i];
            return true;
        }
        return from.ReadDecoded(buffer, unsigned(n)) == int64_t(n);
    }

    void run(DngFileStruct& s, uint64_t count, size_t n, bool byteSamples, unsigned threads, ProgressHelper& helper)
    {
        const uint64_t tileBytes = uint64_t(n) * sizeof(Stored);
        DngUnitBytes source(s, tileBytes + tileBytes / 8 + 4096);
        const unsigned window = windowOf(threads);
        struct Unit {
            QByteArray data;
            bool positioned = false, decodedShort = false;
        };
        std::vector<Unit> units(window);
        struct Scratch {
            std::unique_ptr<DngUnitDecoder> decoder;
            std::vector<Stored> samples;
            std::vector<unsigned char> bytes;
        };
        std::vector<Scratch> scratch(threads + 1);  // the last one is the calling thread's
        DngUnitWorkers workers(threads, window, [&](uint64_t unit, unsigned worker) {
            Unit& u = units[size_t(unit % window)];
            if (!u.positioned)
                return;
            Scratch& sc = scratch[worker];
            if (!sc.decoder) {
                sc.decoder = std::make_unique<DngUnitDecoder>(s);
                sc.samples.resize(n);
            }
            if (!decode(sc.decoder->start(u.data), sc.samples.data(), n, byteSamples, sc.bytes)) {
                u.decodedShort = true;
                return;
            }
            place(unit, sc.samples.data());
        });
        workers.run(
            0, count,
            [&](uint64_t unit) {
                Unit& u = units[size_t(unit % window)];
                u.decodedShort = false;
                u.positioned = source.fetch(uint32_t(std::min<uint64_t>(unit, UINT32_MAX)), u.data);
                opened(unit);
                return true;
            },
            [&](uint64_t unit) {
                Unit& u = units[size_t(unit % window)];
                if (!u.positioned)
                    readError();
                if (u.decodedShort) {
                    Scratch& sc = scratch[threads];
                    sc.samples.resize(n);
                    if (!s.Seek(s.DataOffsets[size_t(unit)]))
                        readError();
                    s.Codec()->Reset();
                    if (!decode(s, sc.samples.data(), n, byteSamples, sc.bytes))
                        readError();
                    place(unit, sc.samples.data());
                }
                closed(unit);
                helper.NextStep();
            });
        s.DataOffsetIndex = uint32_t(std::min<uint64_t>(count, s.DataOffsets.size()));
    }
};

template <typename Stored, unsigned N, class Functor>
struct DngFullReader {
    using Slot = typename SlotOf<Stored>::type;

    DngFileStruct& s;
    PixelPlane& plane;
    const Functor colour;
    const DataStorage::PixelFormat format;
    const uint32_t spp;
    const uint32_t swap;
    // Eight-bit data of a byte-oriented codec, widened for the 16-bit members.
    const bool byteSamples;
    std::vector<unsigned char> bytes;
    // One sample per pixel in 16-bit slots: see DngDirectWriter.
    const bool direct;
    std::unique_ptr<DngDirectWriter<N>> directWriter;

    DngFullReader(DngFileStruct& record, PixelPlane& p)
        : s(record),
          plane(p),
          colour(record.cfaPattern),
          format(p.pixelFormat(DataStorage::cfColor)),
          spp(record.SamplesPerPixel),
          swap(record.SwapSamplePairs ? 1u : 0u),
          byteSamples(std::is_same<Stored, uint16_t>::value && record.BitsPerSample == 8 &&
                      (record.Compression == 8 || record.Compression == 32773 || record.Compression == 34892)),
          direct(std::is_same<Slot, uint16_t>::value && std::is_same<Stored, uint16_t>::value &&
                 record.SamplesPerPixel == 1 && !record.SwapSamplePairs && format.count == int(N))
    {
        if (direct)
            directWriter = std::make_unique<DngDirectWriter<N>>(
                record, p, [this](uint32_t x, uint32_t y) { return uint8_t(colour(x, y, 0)); });
    }

    // The byte offsets of the next `rows` stored rows of `rowBytes` as
    // readUnit would read them from the strip cursor's present state (which
    // stays), and whether all lie whole in the file's `size` bytes.
    bool plainOffsets(uint32_t rows, uint64_t rowBytes, uint64_t size, std::vector<uint64_t>& offsets)
    {
        offsets.clear();
        offsets.reserve(rows);
        const int64_t position = s.Position();
        if (position < 0)
            return false;
        uint64_t at = uint64_t(position);
        uint32_t count = s.StripRowCount;
        size_t index = s.DataOffsetIndex;
        for (uint32_t y = 0; y < rows; ++y) {
            if (count == s.RowsPerStrip) {
                count = 0;
                if (index >= s.DataOffsets.size())
                    return false;
                at = s.DataOffsets[index++];
            }
            ++count;
            if (at > size || rowBytes > size - at)
                return false;
            offsets.push_back(at);
            at += rowBytes;
        }
        return true;
    }

    // A tile holds TileLength stored rows, a strip unit one.
    int64_t decode(Stored* buffer, size_t n)
    {
        const size_t rows = s.TileWidth != 0 && s.TileLength != 0 ? s.TileLength : 1;
        return s.ReadStoredRows(buffer, n / rows, rows);
    }

    // Reads one tile or stored row; false when it cannot be positioned or
    // comes short.
    bool readUnit(Stored* buffer, size_t n)
    {
        if (s.StripRowCount == s.RowsPerStrip) {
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
        return decode(buffer, n) == int64_t(n);
    }

    void accumulate(Slot* pixels, size_t position, const Stored* samples, uint32_t x, uint32_t y) const
    {
        const int32_t d = int32_t(s.BlackLevelDeltaH[x]) + int32_t(s.BlackLevelDeltaV[y]);
        Slot* p = pixels + (position ^ swap) * N;
        for (unsigned i = 0; i < N; ++i)
            p[i] = 0;
        for (uint32_t k = 0; k < spp; ++k) {
            const unsigned ch = colour(x, y, uint8_t(k));
            if (ch < N)
                addSample(p[ch], sampleValue(samples[k]), d);
        }
    }

    void write(const RectT<int>& rect, const std::vector<Slot>& pixels)
    {
        DataStorage::setData(plane, rect, pixels.data(), unsigned(size_t(rect.width()) * N * sizeof(Slot)), format);
    }

    // Deflate tiles up to this size (decoded bytes) decode on several threads.
    static constexpr uint64_t kMaxParallelTile = uint64_t(1) << 26;

    void run(ProgressData* progress)
    {
        s.DataOffsetIndex = 0;
        ProgressHelper helper(progress);
        if (s.TileWidth != 0 && s.TileLength != 0) {
            const uint64_t tw = s.TileWidth, tl = s.TileLength;
            const uint64_t count = ((uint64_t(s.rawWidth) + tw - 1) / tw) * ((uint64_t(s.rawHeight) + tl - 1) / tl);
            // Only the readers of single 16-bit samples carry the threaded path:
            // it is instantiated once per reader, and the build pays for each.
            if constexpr (std::is_same<Stored, uint16_t>::value) {
                const unsigned threads = DngUnitWorkers::threadsFor(count, s.readThreads);
                if (direct && threads > 1 && s.Compression == 8 && tw * tl * spp * sizeof(Stored) <= kMaxParallelTile)
                    return tilesParallel(helper, threads);
            }
            tiles(helper);
        } else {
            strips(helper);
        }
    }

    // Where tile (top, left) of the sensor lands in the plane: false when no
    // part of it does; `skip` the first stored row and column it gives.
    bool tileArea(uint64_t top, uint64_t left, RectT<int>& rect, int64_t& skipRows, int64_t& skipCols) const
    {
        const uint64_t tw = s.TileWidth, tl = s.TileLength;
        const int64_t mt = s.marginTop, ml = s.marginLeft;
        const int64_t width = s.ImageWidth, height = s.ImageLength;
        if (int64_t(top + tl) <= mt || int64_t(left + tw) <= ml)
            return false;
        skipRows = std::max<int64_t>(int64_t(top), mt) - int64_t(top);
        skipCols = std::max<int64_t>(int64_t(left), ml) - int64_t(left);
        const int64_t outTop = std::max<int64_t>(0, int64_t(top) - mt);
        const int64_t rl = std::max<int64_t>(0, int64_t(left) - ml);
        const int64_t rr = std::min<int64_t>(width, int64_t(left + tw) - ml);
        const int64_t rb = std::min<int64_t>(height, int64_t(top + tl) - mt);
        if (rr <= rl || rb <= outTop)
            return false;
        rect = RectT<int>(int(rl), int(outTop), int(rr), int(rb));
        return true;
    }

    const uint16_t* tileSource(const Stored* samples, int64_t skipRows, int64_t skipCols) const
    {
        return reinterpret_cast<const uint16_t*>(samples) + size_t(skipRows) * s.TileWidth + size_t(skipCols);
    }

    // The pixels of a tile's area for write().
    void accumulateTile(const RectT<int>& rect, int64_t skipRows, int64_t skipCols, const Stored* samples,
                        Slot* pixels) const
    {
        const size_t tw = s.TileWidth;
        const size_t rw = size_t(rect.width());
        for (int64_t i = 0; i < rect.height(); ++i)
            for (size_t j = 0; j < rw; ++j) {
                const size_t first = (size_t(skipRows + i) * tw + size_t(skipCols) + j) * spp;
                accumulate(pixels, size_t(i) * rw + j, samples + first, uint32_t(rect.left + int64_t(j)),
                           uint32_t(rect.top + i));
            }
    }

    void tiles(ProgressHelper& helper)
    {
        const uint64_t tw = s.TileWidth, tl = s.TileLength;
        const uint64_t sensorW = s.rawWidth, sensorH = s.rawHeight;
        const uint64_t steps = ((sensorW + tw - 1) / tw) * ((sensorH + tl - 1) / tl);
        helper.SetTotal(int(std::min<uint64_t>(steps, INT_MAX)));
        std::vector<Stored> samples(size_t(tw * tl * spp));
        std::vector<Slot> pixels(size_t(tw * tl * N));
        for (uint64_t top = 0; top < sensorH; top += tl)
            for (uint64_t left = 0; left < sensorW; left += tw) {
                if (!readUnit(samples.data(), samples.size()))
                    readError();
                RectT<int> rect;
                int64_t skipRows = 0, skipCols = 0;
                if (tileArea(top, left, rect, skipRows, skipCols)) {
                    if (direct) {
                        directWriter->write(rect, tileSource(samples.data(), skipRows, skipCols), size_t(tw));
                    } else {
                        accumulateTile(rect, skipRows, skipCols, samples.data(), pixels.data());
                        write(rect, pixels);
                    }
                }
                helper.NextStep();
            }
    }

    // Deflate tiles of single samples through DngTilePipeline, into tiles the
    // calling thread opened.
    void tilesParallel(ProgressHelper& helper, unsigned threads)
    {
        const uint64_t tw = s.TileWidth, tl = s.TileLength;
        const uint64_t across = (uint64_t(s.rawWidth) + tw - 1) / tw;
        const uint64_t count = across * ((uint64_t(s.rawHeight) + tl - 1) / tl);
        helper.SetTotal(int(std::min<uint64_t>(count, INT_MAX)));
        const unsigned window = DngTilePipeline<Stored>::windowOf(threads);
        struct Area {
            bool placed = false;
            RectT<int> rect;
            int64_t skipRows = 0, skipCols = 0;
            typename DngDirectWriter<N>::OpenTiles open;
        };
        std::vector<Area> areas(window);
        DngTilePipeline<Stored> pipeline;
        pipeline.opened = [&](uint64_t unit) {
            Area& a = areas[size_t(unit % window)];
            a.placed = tileArea((unit / across) * tl, (unit % across) * tw, a.rect, a.skipRows, a.skipCols);
            if (a.placed)
                directWriter->openTiles(a.rect, a.open);
        };
        pipeline.place = [&](uint64_t unit, const Stored* samples) {
            Area& a = areas[size_t(unit % window)];
            if (a.placed)
                directWriter->writeOpen(a.open, a.rect, tileSource(samples, a.skipRows, a.skipCols), size_t(tw));
        };
        pipeline.closed = [&](uint64_t unit) { areas[size_t(unit % window)].open.writers.clear(); };
        pipeline.run(s, count, size_t(tw * tl * spp), byteSamples, threads, helper);
    }

    void strips(ProgressHelper& helper)
    {
        const uint32_t width = s.ImageWidth, height = s.ImageLength;
        helper.SetTotal(int(height));
        std::vector<Stored> samples(size_t(s.rawWidth) * spp);
        for (uint32_t y = 0; y < s.marginTop; ++y)
            if (!readUnit(samples.data(), samples.size()))
                readError();
        const size_t first = size_t(s.marginLeft) * spp;
        if (direct) {
            const uint64_t bands = (uint64_t(height) + kBandRows - 1) / kBandRows;
            const size_t rowSize = samples.size();
            // Plain 16-bit rows that lie whole in a file readable at offsets
            // are read by the workers themselves: the calling thread no
            // longer copies every sample, and more threads share the work.
            const unsigned plainThreads = DngUnitWorkers::threadsFor(bands, s.readThreads);
            const DeviceBytes bytes(s.Device());
            std::vector<uint64_t> offsets;
            const Codecs::BaseCodec* codec = s.Codec().get();
            if (plainThreads > 1 && !byteSamples && s.Compression == 1 && s.BitsPerSample == 16 && codec &&
                typeid(*codec) == typeid(Codecs::BaseCodec) && bytes.Valid() &&
                plainOffsets(height, uint64_t(rowSize) * 2, bytes.Size(), offsets)) {
                const unsigned short host = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? BaseReadWrite::LittleEndian
                                                                            : BaseReadWrite::BigEndian;
                directWriter->plainStrips(helper, plainThreads, rowSize, first, bytes, offsets,
                                          s.ByteOrder() != host);
                return;
            }
            // The band writes are bound by memory traffic: past two threads
            // the measurements gained nothing.
            directWriter->strips(helper, DngUnitWorkers::threadsFor(bands, s.readThreads, 2), rowSize, first,
                                 [this, rowSize](uint16_t* row) {
                                     return readUnit(reinterpret_cast<Stored*>(row), rowSize);
                                 });
            return;
        }
        const uint32_t band = std::max<uint32_t>(1, std::min<uint32_t>(kBandRows, height));
        std::vector<Slot> pixels(size_t(width) * N * band);
        uint32_t bandTop = 0;
        auto flush = [&](uint32_t end) {
            if (end > bandTop)
                write(RectT<int>(0, int(bandTop), int(width), int(end)), pixels);
            bandTop = end;
        };
        for (uint32_t y = 0; y < height; ++y) {
            if (!readUnit(samples.data(), samples.size())) {
                flush(y);
                readError();
            }
            Slot* row = pixels.data() + size_t(y - bandTop) * width * N;
            for (uint32_t x = 0; x < width; ++x)
                accumulate(row, x, samples.data() + first + size_t(x) * spp, x, y);
            if (y + 1 - bandTop == band || y + 1 == height)
                flush(y + 1);
            helper.NextStep();
        }
    }
};

#define OMBRI_DNG_READER(member, Stored, N, Functor)                                                               \
    void DngFileStruct::member(PixelPlane& plane, ProgressData* progress)                                          \
    {                                                                                                              \
        DngFullReader<Stored, N, Functor>(*this, plane).run(progress);                                             \
    }
#define OMBRI_DNG_READERS(name, N, Functor)                                                                        \
    OMBRI_DNG_READER(ReadFull##name##Float16, float16, N, Functor)                                                 \
    OMBRI_DNG_READER(ReadFull##name##Float24, float24, N, Functor)                                                 \
    OMBRI_DNG_READER(ReadFull##name##Float32, float, N, Functor)                                                   \
    OMBRI_DNG_READER(ReadFull##name##UInt16, uint16_t, N, Functor)

OMBRI_DNG_READERS(RGBA, 4, SensorColor4)
OMBRI_DNG_READERS(RGB, 3, SensorColor3)
OMBRI_DNG_READERS(CFA, 3, SensorColor)
OMBRI_DNG_READERS(StaggeredCFA, 3, SensorColor2)
OMBRI_DNG_READERS(GCMY, 4, SensorColor)
OMBRI_DNG_READERS(CFA6x6, 3, SensorColor6x6)
OMBRI_DNG_READERS(EXR, 3, SensorColorEXR)
OMBRI_DNG_READERS(Mono, 1, SensorColor3)
OMBRI_DNG_READER(ReadFullRGBAUInt8, unsigned char, 4, SensorColor4)
OMBRI_DNG_READER(ReadFullRGBUInt8, unsigned char, 3, SensorColor3)
#undef OMBRI_DNG_READERS
#undef OMBRI_DNG_READER

DngFileStruct::Reader DngFileStruct::chooseReader() const
{
    const bool isFloat = SampleFormat == 3;
    const uint32_t bits = BitsPerSample;
    if (isFloat && bits != 16 && bits != 24 && bits != 32)
        return nullptr;
    struct Family {
        Reader f16, f24, f32, u16;
    };
#define OMBRI_FAMILY(name)                                                                                         \
    Family                                                                                                         \
    {                                                                                                              \
        &DngFileStruct::ReadFull##name##Float16, &DngFileStruct::ReadFull##name##Float24,                          \
            &DngFileStruct::ReadFull##name##Float32, &DngFileStruct::ReadFull##name##UInt16                        \
    }
    auto pick = [&](const Family& f) { return !isFloat ? f.u16 : bits == 16 ? f.f16 : bits == 24 ? f.f24 : f.f32; };
    if (SamplesPerPixel == 4) {
        if (!isFloat && bits <= 8)
            return &DngFileStruct::ReadFullRGBAUInt8;
        return pick(OMBRI_FAMILY(RGBA));
    }
    if (SamplesPerPixel == 3) {
        if (!isFloat && bits <= 8)
            return &DngFileStruct::ReadFullRGBUInt8;
        return pick(OMBRI_FAMILY(RGB));
    }
    if (SamplesPerPixel == 2)
        return cfaLayout == 2 ? pick(OMBRI_FAMILY(StaggeredCFA)) : pick(OMBRI_FAMILY(CFA));
    if (fourColor)
        return pick(OMBRI_FAMILY(GCMY));
    if (xTransLayout)
        return pick(OMBRI_FAMILY(CFA6x6));
    if (exrLayout)
        return pick(OMBRI_FAMILY(EXR));
    if (Monochrome)
        return pick(OMBRI_FAMILY(Mono));
    // Staggered data takes the staggered pattern whatever its sample type.
    return cfaLayout == 2 ? pick(OMBRI_FAMILY(StaggeredCFA)) : pick(OMBRI_FAMILY(CFA));
#undef OMBRI_FAMILY
}

unsigned DngFileStruct::readerSlots(Reader r) const
{
    const Reader four[] = {&DngFileStruct::ReadFullRGBAFloat16, &DngFileStruct::ReadFullRGBAFloat24,
                           &DngFileStruct::ReadFullRGBAFloat32, &DngFileStruct::ReadFullRGBAUInt16,
                           &DngFileStruct::ReadFullRGBAUInt8,   &DngFileStruct::ReadFullGCMYFloat16,
                           &DngFileStruct::ReadFullGCMYFloat24, &DngFileStruct::ReadFullGCMYFloat32,
                           &DngFileStruct::ReadFullGCMYUInt16};
    const Reader one[] = {&DngFileStruct::ReadFullMonoFloat16, &DngFileStruct::ReadFullMonoFloat24,
                          &DngFileStruct::ReadFullMonoFloat32, &DngFileStruct::ReadFullMonoUInt16};
    if (std::find(std::begin(four), std::end(four), r) != std::end(four))
        return 4;
    if (std::find(std::begin(one), std::end(one), r) != std::end(one))
        return 1;
    return 3;
}

void DngFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    using DataStorage::ChannelSet;
    const ChannelSet channels = fourColor ? ChannelSet{Channel::Green, Channel::Cyan, Channel::Magenta, Channel::Yellow,
                                                       Channel::Alpha}
                                : Monochrome ? ChannelSet{Channel::Gray, Channel::Alpha}
                                             : ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const Reader reader = chooseReader();
    // ReadMetaData refuses every file without a reader; a record filled by
    // hand gets the same answer here.
    if (!reader || readerSlots(reader) != planeColours())
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported file"));
    // Exchanged pairs must stay inside their row and tile.
    if (SwapSamplePairs && ((ImageWidth & 1u) || (marginLeft & 1u) || ((TileWidth & 1u) && TileLength != 0)))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    PixelPlane fresh(channels, SampleFormat == 3 ? DataStorage::ctFloat : DataStorage::ctUInt16,
                     SizeT<int>(int(ImageWidth), int(ImageLength)));
    plane.swap(fresh);
    (this->*reader)(plane, progress);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
