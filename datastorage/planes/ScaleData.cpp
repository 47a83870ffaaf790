// The resampling dispatcher and the methods that copy or average without weight
// tables: the two 2:1 reductions and the nearest-neighbour resize. The filtering
// methods live in ResamplingFilters.cpp on the same frame (ScaleFrame_p.h).

#include "datastorage/planes/ScaleData.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/simd/NearestMap_p.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/planes/ScaleFrame_p.h"
#include "datastorage/planes/simd/HalfAverage.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {

using namespace ScaleFrame;

namespace {

// ---- 2:1 reductions: arithmetic -----------------------------------------------------

// Mean of a block. Integer samples: sums in int, rounded half up; float samples:
// sums in the sample's own precision.
template <class T>
struct AverageOf {
    static T four(T tl, T tr, T bl, T br)
    {
        if constexpr (std::is_integral<T>::value)
            return T((int(tl) + int(tr) + int(bl) + int(br) + 2) >> 2);
        else
            return (((tl + tr) + bl) + br) * T(0.25);
    }
    static T two(T first, T second)
    {
        if constexpr (std::is_integral<T>::value)
            return T((int(first) + int(second) + 1) >> 1);
        else
            return (first + second) * T(0.5);
    }
};

// Low 32 bits of v truncated toward zero to a 64-bit integer. NaN gives 0 and
// values beyond the 64-bit range saturate, so that no input has an undefined
// conversion.
template <class T>
uint32_t truncatedLow32(T v)
{
    if constexpr (std::is_integral<T>::value) {
        return uint32_t(v);
    } else {
        if (!(v == v))
            return 0u;
        if (v >= T(9223372036854775808.0))
            return 0xFFFFFFFFu;
        if (v < T(-9223372036854775808.0))
            return 0u;
        return uint32_t(uint64_t(int64_t(v)));
    }
}

// One sample of a block, chosen by bits 16 and 17 of the xor of the truncated
// samples. For samples below 65536 those bits are 0, which always picks the
// top-right sample of a block and the second sample of a pair (the lower one of a
// vertical pair, the right one of a horizontal pair).
template <class T>
struct PickOf {
    static T four(T tl, T tr, T bl, T br)
    {
        if constexpr (std::is_integral<T>::value) {
            return tr;
        } else {
            const uint32_t x =
                truncatedLow32(tl) ^ truncatedLow32(tr) ^ truncatedLow32(bl) ^ truncatedLow32(br) ^ 0x10000u;
            switch ((x >> 16) & 3u) {
            case 0: return tl;
            case 1: return tr;
            case 2: return bl;
            default: return br;
            }
        }
    }
    static T two(T first, T second)
    {
        if constexpr (std::is_integral<T>::value) {
            return second;
        } else {
            const uint32_t x = ~(truncatedLow32(first) ^ truncatedLow32(second));
            return ((x >> 16) & 1u) ? second : first;
        }
    }
};

// ---- 2:1 reductions: one source tile -------------------------------------------------

// Reduces the samples [x0, x1) x [y0, y1) (tile-local) of one source tile.
// src: the source tile, T samples, row pitch 64; dst: the destination sample of
// tile-local source (0, 0), row pitch 64; both owned by the caller's accessors.
// Destination sample (X, Y) is formed from the samples of (2X..2X+1, 2Y..2Y+1)
// inside the part: four, a pair at an odd edge, or one at an odd corner.
template <class T, class Op>
void reducePart(T* dst, const T* src, int x0, int x1, int y0, int y1)
{
    const bool leftLone = (x0 & 1) != 0;
    const bool rightLone = (x1 & 1) != 0;
    const int xa = x0 + (x0 & 1);
    const int xb = std::max(xa, x1 - (x1 & 1));

    auto pairRows = [&](int y) {
        const T* top = src + y * kTile;
        const T* bottom = top + kTile;
        T* d = dst + (y >> 1) * kTile;
        if (leftLone)
            d[x0 >> 1] = Op::two(top[x0], bottom[x0]);
        for (int x = xa; x < xb; x += 2)
            d[x >> 1] = Op::four(top[x], top[x + 1], bottom[x], bottom[x + 1]);
        if (rightLone)
            d[(x1 - 1) >> 1] = Op::two(top[x1 - 1], bottom[x1 - 1]);
    };
    auto loneRow = [&](int y) {
        const T* row = src + y * kTile;
        T* d = dst + (y >> 1) * kTile;
        if (leftLone)
            d[x0 >> 1] = row[x0];
        for (int x = xa; x < xb; x += 2)
            d[x >> 1] = Op::two(row[x], row[x + 1]);
        if (rightLone)
            d[(x1 - 1) >> 1] = row[x1 - 1];
    };

    const int ya = y0 + (y0 & 1);
    const int yb = std::max(ya, y1 - (y1 & 1));
    if (y0 & 1)
        loneRow(y0);
    for (int y = ya; y < yb; y += 2)
        pairRows(y);
    if (y1 & 1)
        loneRow(y1 - 1);
}

// Whole 8-bit and 16-bit tiles averaged by the vector kernels, which give the
// scalar loop's results exactly (the pyramids reduce mostly whole tiles).
template <class T, class Op>
bool reduceWholeTile(T* dst, const T* src, int x0, int x1, int y0, int y1, bool vector)
{
    if (!vector || x0 != 0 || y0 != 0 || x1 != kTile || y1 != kTile)
        return false;
    if constexpr (std::is_same<Op, AverageOf<uint8_t>>::value) {
        Simd::halfAverageTileU8(dst, src);
        return true;
    } else if constexpr (std::is_same<Op, AverageOf<uint16_t>>::value) {
        Simd::halfAverageTileU16(dst, src);
        return true;
    }
    return false;
}

// ---- 2:1 reductions: the walk over source tiles --------------------------------------

template <template <class> class Op>
bool reduceByHalf(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                  ProgressData* progress)
{
    const RectT<int> expected(srcRect.left / 2, srcRect.top / 2, int((int64_t(srcRect.right) + 1) / 2),
                              int((int64_t(srcRect.bottom) + 1) / 2));
    if (dstRect != expected)
        return false;
    if (!isSampleType(src.type()) || dst.type() != src.type())
        return false;

    // Only source samples that exist and whose blocks land inside the destination
    // channel take part; for rectangles inside their channels that is the whole
    // source rectangle.
    const RectT<int> dstClip = clipToChannel(dstRect, dst);
    const RectT<int> area =
        dstClip.isEmpty()
            ? RectT<int>()
            : clipToChannel(std::max<int64_t>(srcRect.left, 2 * int64_t(dstClip.left)),
                            std::max<int64_t>(srcRect.top, 2 * int64_t(dstClip.top)),
                            std::min<int64_t>(srcRect.right, 2 * int64_t(dstClip.right)),
                            std::min<int64_t>(srcRect.bottom, 2 * int64_t(dstClip.bottom)), src);

    ProgressStage stage(progress);
    UnitCounter units(stage);
    if (area.isEmpty()) {
        units.setTotal(0);
        return true;
    }
    const int tx0 = firstTile(area.left), tx1 = lastTile(area.right);
    const int ty0 = firstTile(area.top), ty1 = lastTile(area.bottom);
    units.setTotal((int64_t(tx1) - tx0 + 1) * (int64_t(ty1) - ty0 + 1));

    bool completed = true;
    const bool vector = Simd::InstructionTraits::Current() > 0;
    withSampleType(src.type(), [&](auto sample) {
        using T = decltype(sample);
        DataChannel::TileReadWrite writer(&dst, -1, DataChannel::TileReadWrite::QuickProbe);
        DataChannel::TileReadOnly reader(&src, -1);
        for (int ty = ty0; ty <= ty1; ++ty) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                const RectT<int> part = tilePart(tx, ty, area);
                writer.switchTo(dst.tileIndex(tx >> 1, ty >> 1));
                // The source tile's blocks fill one quadrant of the destination tile.
                T* quadrant = reinterpret_cast<T*>(writer.data) + (ty & 1) * 32 * kTile + (tx & 1) * 32;
                const int x0 = part.left - tx * kTile, x1 = part.right - tx * kTile;
                const int y0 = part.top - ty * kTile, y1 = part.bottom - ty * kTile;
                const int index = src.tileIndex(tx, ty);
                if (src.isTileMonotone(index)) {
                    T value;
                    src.getTileMonotoneValue(index, &value);
                    for (int y = y0 >> 1; y < (y1 + 1) >> 1; ++y)
                        for (int x = x0 >> 1; x < (x1 + 1) >> 1; ++x)
                            quadrant[y * kTile + x] = value;
                } else {
                    reader.switchTo(index);
                    const T* tile = reinterpret_cast<const T*>(reader.data);
                    if (!reduceWholeTile<T, Op<T>>(quadrant, tile, x0, x1, y0, y1, vector))
                        reducePart<T, Op<T>>(quadrant, tile, x0, x1, y0, y1);
                }
                if (stage.cancelled()) {
                    completed = false;
                    return;
                }
                stage.step();
            }
        }
    });
    return completed;
}

// ---- Nearest ---------------------------------------------------------------------

// Computes the destination tile parts of the nearest-neighbour resize. Copies the
// samples' bytes: Bits is the unsigned integer type of the sample's size.
template <class Bits>
class NearestScaler {
public:
    NearestScaler(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect)
        : m_dst(dst),
          m_src(src),
          m_dstRect(dstRect),
          m_srcRect(srcRect),
          m_srcClip(clipToChannel(srcRect, src)),
          m_writer(&dst, -1, DataChannel::TileReadWrite::FullCheck),
          m_reader(&src, -1)
    {
        if (!dstRect.isEmpty() && !srcRect.isEmpty()) {
            m_scaleX = float(srcRect.width()) / float(dstRect.width());
            m_scaleY = float(srcRect.height()) / float(dstRect.height());
        }
    }

    void operator()(const RectT<int>& part, const RectT<int>&)
    {
        const int w = part.width(), h = part.height();
        nearestIndices(m_cols, part.left - m_dstRect.left, w, m_scaleX, m_srcRect.width());
        nearestIndices(m_rows, part.top - m_dstRect.top, h, m_scaleY, m_srcRect.height());
        for (int i = 0; i < w; ++i)
            m_cols[i] += m_srcRect.left;
        for (int j = 0; j < h; ++j)
            m_rows[j] += m_srcRect.top;

        // Columns and rows whose source lies outside the source clip stay as they
        // are; both maps never decrease, so the others form one run each.
        int xa = 0, xb = w, ya = 0, yb = h;
        while (xa < w && m_cols[xa] < m_srcClip.left)
            ++xa;
        while (xb > xa && m_cols[xb - 1] >= m_srcClip.right)
            --xb;
        while (ya < h && m_rows[ya] < m_srcClip.top)
            ++ya;
        while (yb > ya && m_rows[yb - 1] >= m_srcClip.bottom)
            --yb;
        if (xa >= xb || ya >= yb)
            return;

        m_writer.switchTo(m_dst.tileIndex(part.left >> 6, part.top >> 6));
        Bits* tile = reinterpret_cast<Bits*>(m_writer.data) + (part.top & 63) * kTile + (part.left & 63);
        const bool oneTileColumn = (m_cols[xa] >> 6) == (m_cols[xb - 1] >> 6);
        for (int j = ya; j < yb; ++j) {
            const int r = m_rows[j];
            Bits* d = tile + j * kTile;
            if (oneTileColumn) {
                m_reader.switchTo(m_src.tileIndex(m_cols[xa] >> 6, r >> 6));
                const Bits* s = reinterpret_cast<const Bits*>(m_reader.data) + (r & 63) * kTile;
                for (int i = xa; i < xb; ++i)
                    d[i] = s[m_cols[i] & 63];
                continue;
            }
            for (int i = xa; i < xb;) {
                const int tileColumn = m_cols[i] >> 6;
                m_reader.switchTo(m_src.tileIndex(tileColumn, r >> 6));
                const Bits* s = reinterpret_cast<const Bits*>(m_reader.data) + (r & 63) * kTile;
                for (; i < xb && (m_cols[i] >> 6) == tileColumn; ++i)
                    d[i] = s[m_cols[i] & 63];
            }
        }
    }

private:
    DataChannel& m_dst;
    const DataChannel& m_src;
    const RectT<int> m_dstRect;
    const RectT<int> m_srcRect;
    const RectT<int> m_srcClip;
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
    DataChannel::TileReadWrite m_writer;
    DataChannel::TileReadOnly m_reader;
    int m_cols[kTile];
    int m_rows[kTile];
};

template <int Size>
struct BitsOfSize;
template <> struct BitsOfSize<1> { using type = uint8_t; };
template <> struct BitsOfSize<2> { using type = uint16_t; };
template <> struct BitsOfSize<4> { using type = uint32_t; };
template <> struct BitsOfSize<8> { using type = uint64_t; };

} // namespace

// ---- Entry points ------------------------------------------------------------------

template <>
bool scaleData<HalfAverage>(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                            const RectT<int>& srcRect, ProgressData* progress)
{
    return reduceByHalf<AverageOf>(dst, src, dstRect, srcRect, progress);
}

template <>
bool scaleData<HalfPick>(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                         const RectT<int>& srcRect, ProgressData* progress)
{
    return reduceByHalf<PickOf>(dst, src, dstRect, srcRect, progress);
}

template <>
bool scaleData<Nearest>(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                        const RectT<int>& srcRect, ProgressData* progress)
{
    if (!isSampleType(src.type()) || dst.type() != src.type())
        return false;
    if (!sizeFitsInt(dstRect) || !sizeFitsInt(srcRect))
        return false;
    ProgressStage stage(progress);
    bool completed = true;
    withSampleType(src.type(), [&](auto sample) {
        using Bits = typename BitsOfSize<sizeof(sample)>::type;
        NearestScaler<Bits> scaler(dst, src, dstRect, srcRect);
        completed = walkDestinationTiles(stage, dst, src, dstRect, srcRect, 0, scaler);
    });
    return completed;
}

bool scaleData(ScalingMethod method, DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
               const RectT<int>& srcRect, ProgressData* progress)
{
    if (srcRect.isEmpty() || clipToChannel(srcRect, src).isEmpty())
        return true;
    if (dstRect.isEmpty() || clipToChannel(dstRect, dst).isEmpty())
        return true;
    if (&dst == &src && !dstRect.intersected(srcRect).isEmpty())
        return false;
    switch (static_cast<unsigned>(method)) {
    case HalfAverage: return scaleData<HalfAverage>(dst, src, dstRect, srcRect, progress);
    case HalfPick: return scaleData<HalfPick>(dst, src, dstRect, srcRect, progress);
    case Nearest: return scaleData<Nearest>(dst, src, dstRect, srcRect, progress);
    case Bilinear: return scaleData<Bilinear>(dst, src, dstRect, srcRect, progress);
    case Bicubic: return scaleData<Bicubic>(dst, src, dstRect, srcRect, progress);
    case BoxAverage: return scaleData<BoxAverage>(dst, src, dstRect, srcRect, progress);
    default: throw std::logic_error("Unexpected ScalingMethod");
    }
}

} // namespace DataStorage
} // namespace Ombri
