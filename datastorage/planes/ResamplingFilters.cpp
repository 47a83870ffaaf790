// The filtering resampling methods: Bilinear, Bicubic and BoxAverage, on the
// frame of ScaleFrame_p.h, and the weight tables they read.

#include "datastorage/planes/ResamplingFilters.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "datastorage/planes/simd/BicubicRow_p.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/planes/ScaleData.h"
#include "datastorage/planes/ScaleFrame_p.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {

using namespace ScaleFrame;

namespace {

// ---- Tables -------------------------------------------------------------------------

struct Position {
    int index;
    float t;
};

// Destination position j on the source axis of length m, `ratio` being
// float(m) / float(n). The index is kept below m, which changes nothing for the
// lengths single precision resolves and keeps taps inside longer sources.
inline Position mapPosition(int j, float ratio, int m)
{
    float u = (float(j) + 0.5f) * ratio - 0.5f;
    u = u >= 0.0f ? u : 0.0f;  // also NaN
    int64_t index = int64_t(u);
    if (m >= 1 && index > int64_t(m) - 1)
        index = int64_t(m) - 1;
    return Position{int(index), u - float(index)};
}

// Keys cubic convolution kernel, a = -0.75, in single precision and in this order.
// outer: taps at distance 1 to 2; inner: taps at distance 0 to 1.
inline float outerWeight(float s)
{
    return (((s - 5.0f) * -0.75f) * s - 6.0f) * s + 3.0f;
}

inline float innerWeight(float s)
{
    return (((s * 1.25f + 0.75f) - 3.0f) * s) * s + 1.0f;
}

// Entries for destination positions first .. first + count - 1 of n.
void fillLinearTaps(LinearTap* out, int first, int count, int m, int n)
{
    const float ratio = float(m) / float(n);
    for (int i = 0; i < count; ++i) {
        const Position p = mapPosition(first + i, ratio, m);
        out[i] = LinearTap{p.t, p.index, p.index < 0 || int64_t(p.index) >= int64_t(m) - 1};
    }
}

void fillCubicTaps(CubicTap* out, int first, int count, int m, int n)
{
    const float ratio = float(m) / float(n);
    for (int i = 0; i < count; ++i) {
        const Position p = mapPosition(first + i, ratio, m);
        const float t = p.t;
        out[i] = CubicTap{{outerWeight(t + 1.0f), innerWeight(t), innerWeight(1.0f - t), outerWeight(2.0f - t)},
                          p.index,
                          int64_t(p.index) >= int64_t(m) - 2 || p.index < 1};
    }
}

inline int clampInt(int64_t v, int64_t lo, int64_t hi)
{
    return int(v < lo ? lo : (v > hi ? hi : v));
}

// ---- Bilinear -------------------------------------------------------------------------

// ((s00 w00 + s01 w01) + s10 w10) + s11 w11: in single precision, in double for
// double samples (rounded to single precision at the end).
template <class T>
inline float bilinearValue(T s00, T s01, T s10, T s11, float w00, float w01, float w10, float w11)
{
    if constexpr (std::is_same<T, double>::value)
        return float(((s00 * double(w00) + s01 * double(w01)) + s10 * double(w10)) + s11 * double(w11));
    else
        return ((float(s00) * w00 + float(s01) * w01) + float(s10) * w10) + float(s11) * w11;
}

template <class T>
class BilinearScaler {
public:
    BilinearScaler(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect)
        : m_dst(dst),
          m_src(src),
          m_dstRect(dstRect),
          m_srcRect(srcRect),
          m_dstClip(clipToChannel(dstRect, dst)),
          m_srcClip(clipToChannel(srcRect, src))
    {
        // Entries only for the destination clip: the others are never read.
        if (m_dstClip.isEmpty() || srcRect.isEmpty())
            return;
        m_cols.resize(size_t(m_dstClip.width()));
        m_rows.resize(size_t(m_dstClip.height()));
        fillLinearTaps(m_cols.data(), m_dstClip.left - dstRect.left, m_dstClip.width(), srcRect.width(),
                       dstRect.width());
        fillLinearTaps(m_rows.data(), m_dstClip.top - dstRect.top, m_dstClip.height(), srcRect.height(),
                       dstRect.height());
    }

    void operator()(const RectT<int>& part, const RectT<int>& covered)
    {
        // The covered area and one sample around it, as far as the channel goes.
        const RectT<int> b = clipToChannel(int64_t(covered.left) - 1, int64_t(covered.top) - 1,
                                           int64_t(covered.right) + 1, int64_t(covered.bottom) + 1, m_src);
        readRect(m_src, b, m_buffer);
        const int bw = b.width(), bh = b.height();
        const int w = part.width(), h = part.height();

        for (int i = 0; i < w; ++i) {
            const LinearTap& e = m_cols[size_t(part.left - m_dstClip.left + i)];
            const int64_t tap = int64_t(e.index) + m_srcRect.left;
            m_colValid[i] = tap + 1 >= m_srcClip.left && tap < m_srcClip.right;
            m_c0[i] = clampInt(tap - b.left, 0, bw - 1);
            m_c1[i] = clampInt(tap + 1 - b.left, 0, bw - 1);
            m_fx[i] = e.fraction;
        }

        DataChannel::TileReadWrite writer(&m_dst, m_dst.tileIndex(part.left >> 6, part.top >> 6),
                                          DataChannel::TileReadWrite::QuickProbe);
        T* tile = reinterpret_cast<T*>(writer.data) + (part.top & 63) * kTile + (part.left & 63);
        for (int j = 0; j < h; ++j) {
            const LinearTap& e = m_rows[size_t(part.top - m_dstClip.top + j)];
            const int64_t r = int64_t(e.index) + m_srcRect.top;
            if (r < m_srcClip.top || r >= m_srcClip.bottom)
                continue;
            const T* row0 = m_buffer.data() + size_t(clampInt(r - b.top, 0, bh - 1)) * size_t(bw);
            const T* row1 = m_buffer.data() + size_t(clampInt(r + 1 - b.top, 0, bh - 1)) * size_t(bw);
            const float fy = e.fraction;
            const float gy = 1.0f - fy;
            T* d = tile + j * kTile;
            for (int i = 0; i < w; ++i) {
                if (!m_colValid[i])
                    continue;
                const float fx = m_fx[i];
                const float gx = 1.0f - fx;
                const float v = bilinearValue<T>(row0[m_c0[i]], row0[m_c1[i]], row1[m_c0[i]], row1[m_c1[i]], gy * gx,
                                                 gy * fx, fy * gx, fy * fx);
                d[i] = storeFiltered<T>(v);
            }
        }
    }

private:
    DataChannel& m_dst;
    const DataChannel& m_src;
    const RectT<int> m_dstRect;
    const RectT<int> m_srcRect;
    const RectT<int> m_dstClip;
    const RectT<int> m_srcClip;
    std::vector<LinearTap> m_cols;
    std::vector<LinearTap> m_rows;
    std::vector<T> m_buffer;
    int m_c0[kTile];
    int m_c1[kTile];
    float m_fx[kTile];
    bool m_colValid[kTile];
};

// ---- Bicubic --------------------------------------------------------------------------

// Working precision of the filters' source samples: double for double samples,
// float for the others (the conversion is exact).
template <class T>
using WorkSample = typename std::conditional<std::is_same<T, double>::value, double, float>::type;

// Reads a rectangle of the channel into a buffer of working samples.
template <class T>
void readWork(const DataChannel& src, const RectT<int>& r, std::vector<T>& raw, std::vector<WorkSample<T>>& work)
{
    if constexpr (std::is_same<T, WorkSample<T>>::value) {
        readRect(src, r, work);
    } else {
        readRect(src, r, raw);
        work.resize(raw.size());
        for (size_t i = 0; i < raw.size(); ++i)
            work[i] = WorkSample<T>(raw[i]);
    }
}

// One destination row of the bicubic filter (BicubicRow_p.h): the vector loop for
// single precision where the processor tier allows it, the scalar loop for the
// rest and for double precision.
template <class W>
void bicubicRow(bool vector, const W* const rows[4], const float wr[4], const int (*ct)[4], const float (*wc)[4],
                int count, float* out)
{
    int done = 0;
    if constexpr (std::is_same<W, float>::value) {
        if (vector)
            done = bicubicRowVector(rows, wr, ct, wc, count, out);
    }
    bicubicRowScalar<W>(rows, wr, ct + done, wc + done, count - done, out + done);
}

template <class T>
class BicubicScaler {
public:
    BicubicScaler(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect)
        : m_dst(dst),
          m_src(src),
          m_dstRect(dstRect),
          m_srcRect(srcRect),
          m_dstClip(clipToChannel(dstRect, dst)),
          m_srcClip(clipToChannel(srcRect, src))
    {
        if (m_dstClip.isEmpty() || srcRect.isEmpty())
            return;
        m_cols.resize(size_t(m_dstClip.width()));
        m_rows.resize(size_t(m_dstClip.height()));
        fillCubicTaps(m_cols.data(), m_dstClip.left - dstRect.left, m_dstClip.width(), srcRect.width(),
                      dstRect.width());
        fillCubicTaps(m_rows.data(), m_dstClip.top - dstRect.top, m_dstClip.height(), srcRect.height(),
                      dstRect.height());
    }

    void operator()(const RectT<int>& part, const RectT<int>& covered)
    {
        // The covered area and two samples around it, as far as the channel goes.
        const RectT<int> b = clipToChannel(int64_t(covered.left) - 2, int64_t(covered.top) - 2,
                                           int64_t(covered.right) + 2, int64_t(covered.bottom) + 2, m_src);
        readWork(m_src, b, m_raw, m_buffer);
        const int bw = b.width(), bh = b.height();
        const int w = part.width(), h = part.height();
        const int64_t lastCol = int64_t(m_src.size().width) - 1;
        const int64_t lastRow = int64_t(m_src.size().height) - 1;

        // Tap columns clamped to the channel (then, as a guard, to the buffer).
        // Columns whose tap lies outside the source clip stay unchanged; the taps
        // never decrease, so the others form one run [ia, ib).
        int ia = w, ib = 0;
        for (int i = 0; i < w; ++i) {
            const CubicTap& e = m_cols[size_t(part.left - m_dstClip.left + i)];
            const int64_t p = int64_t(e.index) + m_srcRect.left;
            if (p >= m_srcClip.left && p < m_srcClip.right) {
                ia = std::min(ia, i);
                ib = i + 1;
            }
            for (int l = 0; l < 4; ++l) {
                const int c = clampInt(p - 1 + l, 0, lastCol);
                m_colTap[i][l] = clampInt(int64_t(c) - b.left, 0, bw - 1);
                m_colWeight[i][l] = e.weight[l];
            }
        }

        DataChannel::TileReadWrite writer(&m_dst, m_dst.tileIndex(part.left >> 6, part.top >> 6),
                                          DataChannel::TileReadWrite::QuickProbe);
        T* tile = reinterpret_cast<T*>(writer.data) + (part.top & 63) * kTile + (part.left & 63);
        for (int j = 0; j < h; ++j) {
            const CubicTap& e = m_rows[size_t(part.top - m_dstClip.top + j)];
            const int64_t o = int64_t(e.index) + m_srcRect.top;
            if (o < m_srcClip.top || o >= m_srcClip.bottom)
                continue;
            if (ia >= ib)
                continue;
            const WorkSample<T>* rows[4];
            for (int k = 0; k < 4; ++k) {
                const int r = clampInt(o - 1 + k, 0, lastRow);
                rows[k] = m_buffer.data() + size_t(clampInt(int64_t(r) - b.top, 0, bh - 1)) * size_t(bw);
            }
            bicubicRow<WorkSample<T>>(m_vector, rows, e.weight, m_colTap + ia, m_colWeight + ia, ib - ia, m_sums);
            T* d = tile + j * kTile;
            for (int i = ia; i < ib; ++i)
                d[i] = storeFiltered<T>(m_sums[i - ia]);
        }
    }

private:
    DataChannel& m_dst;
    const DataChannel& m_src;
    const RectT<int> m_dstRect;
    const RectT<int> m_srcRect;
    const RectT<int> m_dstClip;
    const RectT<int> m_srcClip;
    std::vector<CubicTap> m_cols;
    std::vector<CubicTap> m_rows;
    std::vector<T> m_raw;
    std::vector<WorkSample<T>> m_buffer;
    const bool m_vector = Simd::InstructionTraits::Current() >= Simd::isSSE2;
    int m_colTap[kTile][4];
    float m_colWeight[kTile][4];
    float m_sums[kTile];
};

// Runs a filtering scaler over the destination tiles. The tables are built before
// the progress stage begins.
template <template <class> class Scaler>
bool runFilter(DataChannel& dst, const DataChannel& srcIn, const RectT<int>& dstRect, const RectT<int>& srcRect,
               int reach, ProgressData* progress)
{
    if (!isSampleType(srcIn.type()) || dst.type() != srcIn.type())
        return false;
    if (!sizeFitsInt(dstRect) || !sizeFitsInt(srcRect))
        return false;
    // The filters read around the source rectangle, which may reach into the
    // destination rectangle when both lie in one channel; reading from a snapshot
    // (it shares the tiles) keeps the result independent of the order of writing.
    DataChannel snapshot;
    if (&dst == &srcIn)
        snapshot = srcIn;
    const DataChannel& src = &dst == &srcIn ? snapshot : srcIn;

    bool completed = true;
    withSampleType(src.type(), [&](auto sample) {
        using T = decltype(sample);
        Scaler<T> scaler(dst, src, dstRect, srcRect);
        ProgressStage stage(progress);
        completed = walkDestinationTiles(stage, dst, src, dstRect, srcRect, reach, scaler);
    });
    return completed;
}

// ---- BoxAverage -----------------------------------------------------------------------

// Boxes of one axis: destination position j (relative to the destination
// rectangle) owns the source positions [j sW / dW, (j + 1) sW / dW) (relative to
// the source rectangle), so that every destination sample of a reduction has a
// box of at least one sample and the boxes tile the source rectangle.
struct Box {
    int begin;  // absolute source coordinates, cut to the source clip
    int end;
};

void fillBoxes(std::vector<Box>& boxes, int first, int count, int64_t srcLength, int64_t dstLength, int srcOrigin,
               int clipBegin, int clipEnd)
{
    boxes.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int64_t j = int64_t(first) + i;
        const int64_t b = j * srcLength / dstLength + srcOrigin;
        const int64_t e = (j + 1) * srcLength / dstLength + srcOrigin;
        boxes[size_t(i)] = Box{int(b > clipBegin ? b : clipBegin), int(e < clipEnd ? e : clipEnd)};
    }
}

template <class T>
struct BoxSum {
    // Integer sums in 64 bits: no box of any channel can overflow them.
    using type = typename std::conditional<std::is_integral<T>::value, uint64_t, T>::type;
};

template <class T>
inline T boxMean(typename BoxSum<T>::type sum, int64_t count)
{
    if constexpr (std::is_integral<T>::value)
        return T((sum + uint64_t(count) / 2) / uint64_t(count));
    else
        return T(sum / T(count));
}

template <class T>
bool boxAverage(ProgressStage& stage, DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                const RectT<int>& srcRect)
{
    using Sum = typename BoxSum<T>::type;
    const RectT<int> dstClip = clipToChannel(dstRect, dst);
    const RectT<int> srcClip = clipToChannel(srcRect, src);
    UnitCounter units(stage);
    units.setTotal(area64(dstClip));
    if (dstClip.isEmpty() || srcClip.isEmpty())
        return true;

    std::vector<Box> colBoxes, rowBoxes;
    fillBoxes(colBoxes, dstClip.left - dstRect.left, dstClip.width(), width64(srcRect), width64(dstRect),
              srcRect.left, srcClip.left, srcClip.right);
    fillBoxes(rowBoxes, dstClip.top - dstRect.top, dstClip.height(), height64(srcRect), height64(dstRect),
              srcRect.top, srcClip.top, srcClip.bottom);

    std::vector<Sum> sums(size_t(kTile) * kTile);
    std::vector<int> boxOfCol, boxOfRow;  // source position -> destination position in the part
    DataChannel::TileReadOnly reader(&src, -1);

    for (int ty = firstTile(dstClip.top); ty <= lastTile(dstClip.bottom); ++ty) {
        for (int tx = firstTile(dstClip.left); tx <= lastTile(dstClip.right); ++tx) {
            const RectT<int> part = tilePart(tx, ty, dstClip);
            if (part.isEmpty())
                continue;
            const int w = part.width(), h = part.height();
            const Box* cols = colBoxes.data() + (part.left - dstClip.left);
            const Box* rows = rowBoxes.data() + (part.top - dstClip.top);
            // The boxes of a part follow each other, so together they cover one
            // range per axis.
            const int sx0 = cols[0].begin, sx1 = cols[w - 1].end;
            const int sy0 = rows[0].begin, sy1 = rows[h - 1].end;
            // Boxes are empty only where the source rectangle leaves the channel,
            // which cuts them at the ends of the range.
            const bool everyBoxFilled = cols[0].begin < cols[0].end && cols[w - 1].begin < cols[w - 1].end &&
                                        rows[0].begin < rows[0].end && rows[h - 1].begin < rows[h - 1].end;
            unsigned char value[8];
            if (everyBoxFilled && src.isMonotone(RectT<int>(sx0, sy0, sx1, sy1), value)) {
                // The mean of equal samples is that sample; in float the sum and
                // division need not give it back exactly.
                dst.fillRect(part, value);
            } else if (sx0 < sx1 && sy0 < sy1) {
                boxOfCol.assign(size_t(sx1 - sx0), 0);
                boxOfRow.assign(size_t(sy1 - sy0), 0);
                for (int i = 0; i < w; ++i)
                    for (int c = cols[i].begin; c < cols[i].end; ++c)
                        boxOfCol[size_t(c - sx0)] = i;
                for (int j = 0; j < h; ++j)
                    for (int r = rows[j].begin; r < rows[j].end; ++r)
                        boxOfRow[size_t(r - sy0)] = j * kTile;
                std::fill(sums.begin(), sums.end(), Sum(0));

                // Source tiles row by row, left to right; within a tile its samples
                // row by row, left to right, each into the sum of its box.
                for (int sty = firstTile(sy0); sty <= lastTile(sy1); ++sty) {
                    const int y0 = std::max(sy0, sty * kTile);
                    const int y1 = int(std::min<int64_t>(sy1, int64_t(sty) * kTile + kTile));
                    for (int stx = firstTile(sx0); stx <= lastTile(sx1); ++stx) {
                        const int x0 = std::max(sx0, stx * kTile);
                        const int x1 = int(std::min<int64_t>(sx1, int64_t(stx) * kTile + kTile));
                        reader.switchTo(src.tileIndex(stx, sty));
                        const T* data = reinterpret_cast<const T*>(reader.data);
                        for (int y = y0; y < y1; ++y) {
                            const T* s = data + (y & 63) * kTile;
                            Sum* rowSums = sums.data() + boxOfRow[size_t(y - sy0)];
                            const int* box = boxOfCol.data() + (x0 - sx0);
                            for (int x = x0; x < x1; ++x)
                                rowSums[box[x - x0]] += Sum(s[x & 63]);
                        }
                    }
                }

                DataChannel::TileReadWrite writer(&dst, dst.tileIndex(tx, ty), DataChannel::TileReadWrite::QuickProbe);
                T* tile = reinterpret_cast<T*>(writer.data) + (part.top & 63) * kTile + (part.left & 63);
                for (int j = 0; j < h; ++j) {
                    const int64_t boxH = int64_t(rows[j].end) - rows[j].begin;
                    if (boxH <= 0)
                        continue;
                    for (int i = 0; i < w; ++i) {
                        const int64_t boxW = int64_t(cols[i].end) - cols[i].begin;
                        if (boxW <= 0)
                            continue;
                        tile[j * kTile + i] = boxMean<T>(sums[size_t(j) * kTile + i], boxW * boxH);
                    }
                }
            }
            if (stage.cancelled())
                return false;
            units.step(area64(part));
        }
    }
    return true;
}

} // namespace

void buildCubicWeights(std::vector<CubicTap>& table, int srcLength, int dstLength)
{
    table.resize(dstLength > 0 ? size_t(dstLength) : 0u);
    if (dstLength > 0)
        fillCubicTaps(table.data(), 0, dstLength, srcLength, dstLength);
}

template <>
bool scaleData<Bilinear>(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                         const RectT<int>& srcRect, ProgressData* progress)
{
    return runFilter<BilinearScaler>(dst, src, dstRect, srcRect, 1, progress);
}

template <>
bool scaleData<Bicubic>(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                        const RectT<int>& srcRect, ProgressData* progress)
{
    return runFilter<BicubicScaler>(dst, src, dstRect, srcRect, 2, progress);
}

template <>
bool scaleData<BoxAverage>(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect,
                           const RectT<int>& srcRect, ProgressData* progress)
{
    // An axis that enlarges has no boxes to average.
    if (width64(srcRect) < width64(dstRect) || height64(srcRect) < height64(dstRect))
        return scaleData<Nearest>(dst, src, dstRect, srcRect, progress);
    if (!isSampleType(src.type()) || dst.type() != src.type())
        return false;
    if (!sizeFitsInt(dstRect) || !sizeFitsInt(srcRect))
        return false;
    ProgressStage stage(progress);
    bool completed = true;
    withSampleType(src.type(), [&](auto sample) {
        completed = boxAverage<decltype(sample)>(stage, dst, src, dstRect, srcRect);
    });
    return completed;
}

} // namespace DataStorage
} // namespace Ombri
