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

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/raw/DngFileStruct.h"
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

} // namespace DngReducedDetail

template <typename Stored, class Functor, unsigned S, unsigned N>
struct DngReducedReader {
    using Slot = typename DngReducedDetail::ReducedSlot<Stored>::type;

    DngFileStruct& s;
    PixelPlane& plane;
    const Functor colour;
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

    DngReducedReader(DngFileStruct& record, PixelPlane& p, uint32_t ow, uint32_t oh)
        : s(record),
          plane(p),
          colour(record.cfaPattern),
          spp(record.SamplesPerPixel),
          swap(record.SwapSamplePairs ? 1u : 0u),
          paired(record.exrLayout),
          staggered(record.cfaLayout == 2),
          byteSamples(std::is_same<Stored, uint16_t>::value && record.BitsPerSample == 8 &&
                      (record.Compression == 8 || record.Compression == 32773 || record.Compression == 34892)),
          cellsWide(record.exrLayout ? record.ImageWidth / 2 : record.ImageWidth),
          outW(ow),
          outH(oh),
          unitsPerSeek(record.TileWidth != 0 && record.TileLength != 0 ? 1u : record.RowsPerStrip)
    {
    }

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

    // The stored row `row` (margins included), spp samples per stored column.
    const Stored* storedRow(uint64_t row, ProgressHelper& helper)
    {
        if (!tiled()) {
            while (nextRow <= row) {
                if (!readUnit(rowBuffer.data(), rowBuffer.size()))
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

    void foldRow(Slot* out, const Stored* row, uint32_t y, bool first)
    {
        Slot cells[4][N];
        // Paired cells take sample 0 only; the record counts one sample per site.
        const uint32_t taken = staggered ? spp : (spp >= 3 ? spp : 1u);
        const unsigned span = staggered ? 4u : 2u;
        for (uint32_t X = 0; X < outW; ++X) {
            Slot* o = out + size_t(X) * N;
            if (first)
                for (unsigned i = 0; i < N; ++i)
                    o[i] = 0;
            const uint32_t c0 = S * X;
            unsigned have = 0;
            for (unsigned j = 0; j < span && c0 + j < cellsWide; ++j, ++have)
                cellValue(cells[j], row, c0 + j, y);
            for (uint32_t k = 0; k < taken; ++k)
                for (unsigned j = 0; j < have; ++j)
                    assign(o, cells[j], c0 + j, y, k);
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
            band.assign(size_t(bandStride * tl * spp), Stored());
            tile.assign(size_t(tw * tl * spp), Stored());
        } else {
            helper.SetTotal(int(outH));
            rowBuffer.assign(size_t(s.rawWidth) * spp, Stored());
        }
        constexpr uint32_t kBand = 64;
        const uint32_t bandOut = std::max<uint32_t>(1, std::min<uint32_t>(kBand, outH));
        std::vector<Slot> out(size_t(outW) * N * bandOut);
        uint32_t outTop = 0;
        for (uint32_t Y = 0; Y < outH; ++Y) {
            Slot* o = out.data() + size_t(Y - outTop) * outW * N;
            const uint32_t y0 = 2 * Y;
            foldRow(o, storedRow(uint64_t(s.marginTop) + y0, helper), y0, true);
            if (!staggered)
                foldRow(o, storedRow(uint64_t(s.marginTop) + y0 + 1, helper), y0 + 1, false);
            if (Y + 1 - outTop == bandOut || Y + 1 == outH) {
                if (outW > 0)
                    DataStorage::setData(plane, RectT<int>(0, int(outTop), int(outW), int(Y + 1)), out.data(),
                                         unsigned(size_t(outW) * N * sizeof(Slot)),
                                         plane.pixelFormat(DataStorage::cfColor));
                outTop = Y + 1;
            }
            if (!tiled())
                helper.NextStep();
        }
        // Tiles below the rows the plane needs are not read; their steps are
        // still taken so that the stage ends complete.
        for (; tilesRead < totalTiles; ++tilesRead)
            helper.NextStep();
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
