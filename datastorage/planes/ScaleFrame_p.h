#pragma once
// Inside datastorage only: the frame that the resampling methods share (clips,
// sample-type dispatch, progress in 64-bit units, saturating stores and the walk
// over destination tiles with its shortcut for uniform source areas).
//
// Coordinates are int; every product of two coordinates or sizes, and every
// width, height and area, is formed in 64-bit arithmetic.

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "datastorage/core/Channel.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressStage.h"

namespace Ombri {
namespace DataStorage {
namespace ScaleFrame {

// The sample types the methods compute on: 8-bit, 16-bit, float and double.
inline bool isSampleType(int type)
{
    return type >= ctDouble && type <= ctUInt8;
}


constexpr int kTile = 64;

inline int64_t width64(const RectT<int>& r)
{
    return int64_t(r.right) - r.left;
}

inline int64_t height64(const RectT<int>& r)
{
    return int64_t(r.bottom) - r.top;
}

inline int64_t area64(const RectT<int>& r)
{
    return r.isEmpty() ? 0 : width64(r) * height64(r);
}

// The scale arithmetic holds widths and heights in int; a rectangle wider or
// higher than that is refused.
inline bool sizeFitsInt(const RectT<int>& r)
{
    return width64(r) <= INT_MAX && height64(r) <= INT_MAX;
}

// The rectangle cut to a channel's area; empty when the channel is.
inline RectT<int> clipToChannel(const RectT<int>& r, const DataChannel& channel)
{
    const SizeT<int>& size = channel.size();
    if (r.isEmpty() || size.width < 1 || size.height < 1)
        return RectT<int>();
    RectT<int> c = r.intersected(channel.rect());
    return c.isEmpty() ? RectT<int>() : c;
}

// A 64-bit rectangle [l, r) x [t, b) cut to a channel's area; empty when they
// do not meet.
inline RectT<int> clipToChannel(int64_t l, int64_t t, int64_t r, int64_t b, const DataChannel& channel)
{
    const int64_t cl = l > 0 ? l : 0;
    const int64_t ct = t > 0 ? t : 0;
    const int64_t cr = r < channel.size().width ? r : channel.size().width;
    const int64_t cb = b < channel.size().height ? b : channel.size().height;
    if (cl >= cr || ct >= cb)
        return RectT<int>();
    return RectT<int>(int(cl), int(ct), int(cr), int(cb));
}

// Tile range [first, last] of a non-empty range [lo, hi) of non-negative
// coordinates.
inline int firstTile(int lo)
{
    return Grid::cellOf(lo);
}

inline int lastTile(int hi)
{
    return Grid::cellEnd(hi) - 1;
}

// The part of tile (tx, ty) inside a clip (empty when they do not meet).
inline RectT<int> tilePart(int tx, int ty, const RectT<int>& clip)
{
    const int64_t l = int64_t(tx) * kTile;
    const int64_t t = int64_t(ty) * kTile;
    const int64_t r = l + kTile < clip.right ? l + kTile : clip.right;
    const int64_t b = t + kTile < clip.bottom ? t + kTile : clip.bottom;
    const int64_t cl = l > clip.left ? l : clip.left;
    const int64_t ct = t > clip.top ? t : clip.top;
    if (cl >= r || ct >= b)
        return RectT<int>();
    return RectT<int>(int(cl), int(ct), int(r), int(b));
}

// Progress in units that may exceed the int range of ProgressData: a total above
// INT_MAX is counted in units of 2^k so that it fits, and the steps follow.
class UnitCounter {
public:
    explicit UnitCounter(ProgressStage& stage) : m_stage(stage) {}

    void setTotal(int64_t units)
    {
        m_shift = 0;
        while ((units >> m_shift) > INT_MAX)
            ++m_shift;
        m_done = 0;
        m_stage.setTotal(int(units >> m_shift));
    }

    void step(int64_t units)
    {
        const int64_t before = m_done >> m_shift;
        m_done += units;
        const int64_t n = (m_done >> m_shift) - before;
        if (n > 0)
            m_stage.step(int(n));
    }

private:
    ProgressStage& m_stage;
    int m_shift = 0;
    int64_t m_done = 0;
};

// Calls f(T()) with T the C++ type of a sample-type code; returns false for codes
// that are not one of the four sample types.
template <class F>
bool withSampleType(int type, F&& f)
{
    switch (type) {
    case ctUInt8: f(uint8_t()); return true;
    case ctUInt16: f(uint16_t()); return true;
    case ctFloat: f(float()); return true;
    case ctDouble: f(double()); return true;
    default: return false;
    }
}

// ---- Stores of filtered values ---------------------------------------------------

// Rounds p in [0, 2^23] to the nearest integer, ties to even: after adding 2^23 no
// fraction bits are left, so the addition rounds in the default rounding mode.
inline float roundHalfEven(float p)
{
    return (p + 8388608.0f) - 8388608.0f;
}

// A filtered value in sample units stored as a sample: integers saturate (below 0
// gives 0, above the maximum the maximum, NaN 0) and round to nearest, ties to
// even; floats are clamped to [0, 1] (NaN gives 0); double takes the clamped
// single-precision value.
template <class T>
inline T storeFiltered(float v)
{
    if constexpr (std::is_integral<T>::value) {
        constexpr float top = float(std::numeric_limits<T>::max());
        v = v > 0.0f ? v : 0.0f;
        v = v < top ? v : top;
        return T(roundHalfEven(v));
    } else {
        v = v > 0.0f ? v : 0.0f;
        v = v < 1.0f ? v : 1.0f;
        return T(v);
    }
}

// ---- Destination-tile walk -------------------------------------------------------

// The source rectangle that the destination part `part` covers: its sample
// positions mapped to the source, rounded outwards. Inside srcRect.
inline RectT<int> coveredSource(const RectT<int>& part, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    const int64_t sW = width64(srcRect), sH = height64(srcRect);
    const int64_t dW = width64(dstRect), dH = height64(dstRect);
    const int64_t l = (int64_t(part.left) - dstRect.left) * sW / dW + srcRect.left;
    const int64_t t = (int64_t(part.top) - dstRect.top) * sH / dH + srcRect.top;
    const int64_t r = ((int64_t(part.right) - dstRect.left) * sW + dW - 1) / dW + srcRect.left;
    const int64_t b = ((int64_t(part.bottom) - dstRect.top) * sH + dH - 1) / dH + srcRect.top;
    return RectT<int>(int(l), int(t), int(r), int(b));
}

// Visits the destination tiles of the destination clip row by row, left to right.
// For each tile part P with covered source rectangle S: nothing is written when S
// misses the source channel; when S lies inside the source channel and every
// sample the method may read for P holds one value (S widened by the filter's
// `reach` and cut to the channel), P is filled with that value (whole tiles become
// shared constant tiles); otherwise compute(P, S) writes P. After each part the
// cancel flag is tested (true: returns false), then the progress advances by P's
// samples. The caller owns `stage`, so that its accessors close before the stage
// ends.
//
// The uniformity test covers the filter's reach, not S alone: a tile of an
// enlargement covers as little as one source sample, and filling it with that
// sample would turn a smooth enlargement into blocks.
template <class Compute>
bool walkDestinationTiles(ProgressStage& stage, DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                          const RectT<int>& srcRect, int reach, Compute&& compute)
{
    const RectT<int> dstClip = clipToChannel(dstRect, dst);
    UnitCounter units(stage);
    units.setTotal(area64(dstClip));
    if (dstClip.isEmpty() || srcRect.isEmpty())
        return true;
    const RectT<int> srcArea = src.rect();
    unsigned char value[8];
    for (int ty = firstTile(dstClip.top); ty <= lastTile(dstClip.bottom); ++ty) {
        for (int tx = firstTile(dstClip.left); tx <= lastTile(dstClip.right); ++tx) {
            const RectT<int> part = tilePart(tx, ty, dstClip);
            if (part.isEmpty())
                continue;
            const RectT<int> covered = coveredSource(part, dstRect, srcRect);
            if (!covered.isEmpty() && !covered.intersected(srcArea).isEmpty()) {
                const RectT<int> read =
                    clipToChannel(int64_t(covered.left) - reach, int64_t(covered.top) - reach,
                                  int64_t(covered.right) + reach, int64_t(covered.bottom) + reach, src);
                if (srcArea.contains(covered) && src.isMonotone(read, value))
                    dst.fillRect(part, value);
                else
                    compute(part, covered);
            }
            if (stage.cancelled())
                return false;
            units.step(area64(part));
        }
    }
    return true;
}

// Reads a rectangle inside the channel into `buffer` (row after row, no gaps),
// resizing it first. Rows too long for getData's 32-bit stride are read one by one.
template <class T>
void readRect(const DataChannel& src, const RectT<int>& r, std::vector<T>& buffer)
{
    const size_t w = size_t(width64(r));
    const size_t h = size_t(height64(r));
    buffer.resize(w * h);
    const uint64_t rowBytes = uint64_t(w) * sizeof(T);
    if (rowBytes <= UINT_MAX) {
        getData(src, r, buffer.data(), unsigned(rowBytes));
        return;
    }
    for (size_t y = 0; y < h; ++y)
        getData(src, RectT<int>(r.left, r.top + int(y), r.right, r.top + int(y) + 1), buffer.data() + y * w, 0u);
}

} // namespace ScaleFrame
} // namespace DataStorage
} // namespace Ombri
