/*
 * Resizes a plane by one of four routes, chosen from the ratio of the two sizes. Constant channels
 * are filled first and drop out. The others go through bicubic interpolation when neither side
 * shrinks to half or less, box averages when both ratios are whole, area averaging followed by
 * bicubic when one side grows while the other shrinks strongly, and area averaging alone
 * otherwise. The bicubic route builds its column and row taps once per plane, then runs each
 * channel in bands, first across and then down. Working buffers are local to a call.
 */
#include "datastorage/imaging/ResizePlaneBicubic.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/ResamplePlane.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/ResamplingFilters.h"

namespace Ombri {
namespace DataStorage {

namespace {

// Bounds the memory of the bicubic route: only the source rows that 64 target rows need are held
// at once, roughly 35 of them when the height doubles.
constexpr int kBandRows = 64;
// Side of a box-average tile in target samples; its source buffer can reach 64 fx by 64 fy
// samples.
constexpr int kBoxTile = 64;

// Every T other than the two integer types maps to ctFloat, so the instantiations at the end are
// what keep this mapping correct.
template <class T>
constexpr ChannelType sampleTypeOf()
{
    return std::is_same<T, unsigned char>::value ? ctUInt8 : (std::is_same<T, unsigned short>::value ? ctUInt16 : ctFloat);
}

// Needs last to be 0 or more; the resize entry point refuses empty planes before any tap is
// clamped.
inline int clampIndex(int i, int last) { return i < 0 ? 0 : (i > last ? last : i); }

// ---- Arithmetic -----------------------------------------------------------------------

// One source row interpolated along x: out[x] = sum of the column taps of x.
// Columns near the edge clamp their tap indices to the row.
template <class T>
void interpolateRow(const T* row, int width, const std::vector<CubicTap>& cols, float* out)
{
    const int last = width - 1;
    const int n = static_cast<int>(cols.size());
    for (int x = 0; x < n; ++x) {
        const CubicTap& c = cols[static_cast<size_t>(x)];
        // The four taps start one sample before the index. At index 0 of a ten-sample row they are
        // -1, 0, 1 and 2, which clamping turns into 0, 0, 1 and 2, so the edge sample is repeated.
        const int i = c.index - 1;
        float s;
        if (c.nearEdge) {
            s = c.weight[0] * static_cast<float>(row[clampIndex(i, last)]) +
                c.weight[1] * static_cast<float>(row[clampIndex(i + 1, last)]) +
                c.weight[2] * static_cast<float>(row[clampIndex(i + 2, last)]) +
                c.weight[3] * static_cast<float>(row[clampIndex(i + 3, last)]);
        } else {
            // This read is unclamped and relies on nearEdge being set for every column whose taps
            // leave the row.
            const T* p = row + i;
            s = c.weight[0] * static_cast<float>(p[0]) + c.weight[1] * static_cast<float>(p[1]) +
                c.weight[2] * static_cast<float>(p[2]) + c.weight[3] * static_cast<float>(p[3]);
        }
        out[x] = s;
    }
}

// ---- Schedule -------------------------------------------------------------------------

// Bicubic interpolation of channel `c` of `src` into the same channel of `dst`,
// in bands of 64 target rows. Each band reads the source rows its taps reach
// once, interpolates them along x, then combines four of those rows per target
// row: the same sum of sixteen taps, taken row by row.
template <class T>
void bicubicChannel(const PixelPlane& src, PixelPlane& dst, Channel c, const std::vector<CubicTap>& cols,
                    const std::vector<CubicTap>& rows)
{
    const DataChannel* s = src.channelReadOnly(c);
    DataChannel* d = dst.channelWriteOnly(c);
    if (!s || !d)
        return;
    const int nw = src.size.width;
    const int nh = src.size.height;
    const int tw = dst.size.width;
    const int th = dst.size.height;
    const int lastRow = nh - 1;

    std::vector<T> sourceRows;
    std::vector<float> across;
    std::vector<T> band(static_cast<size_t>(tw) * kBandRows);
    for (int y0 = 0; y0 < th; y0 += kBandRows) {
        const int y1 = std::min(th, y0 + kBandRows);
        // The source rows the band's taps reach, clamped to the source (row
        // indices grow with y, so the first and last rows bound them).
        const int r0 = clampIndex(rows[static_cast<size_t>(y0)].index - 1, lastRow);
        // The last tap lies two rows past the index. Neighbouring bands overlap by the rows their
        // taps share, and those are read again.
        const int r1 = clampIndex(rows[static_cast<size_t>(y1 - 1)].index + 2, lastRow);
        const int count = r1 - r0 + 1;
        sourceRows.resize(static_cast<size_t>(count) * static_cast<size_t>(nw));
        // The rectangle excludes its bottom, hence r1 + 1; the stride is in bytes.
        getData(*s, RectT<int>(0, r0, nw, r1 + 1), sourceRows.data(), static_cast<unsigned>(nw * sizeof(T)));
        across.resize(static_cast<size_t>(count) * static_cast<size_t>(tw));
        for (int r = 0; r < count; ++r)
            interpolateRow(sourceRows.data() + static_cast<size_t>(r) * nw, nw, cols,
                           across.data() + static_cast<size_t>(r) * tw);

        for (int y = y0; y < y1; ++y) {
            const CubicTap& w = rows[static_cast<size_t>(y)];
            const float* line[4];
            // Clamping to the source before subtracting r0 gives the position inside the band's
            // buffer. It stays within 0 to count - 1 because r0 and r1 were clamped the same way.
            for (int i = 0; i < 4; ++i)
                line[i] = across.data() +
                          static_cast<size_t>(clampIndex(w.index - 1 + i, lastRow) - r0) * static_cast<size_t>(tw);
            T* out = band.data() + static_cast<size_t>(y - y0) * tw;
            // The row results stay in float until here, so each sample is rounded and clamped
            // once, after all sixteen taps. The weights can be negative, so a sum may leave the
            // sample range.
            for (int x = 0; x < tw; ++x)
                out[x] = BicubicSample<T>(w.weight[0] * line[0][x] + w.weight[1] * line[1][x] +
                                          w.weight[2] * line[2][x] + w.weight[3] * line[3][x]);
        }
        setData(*d, RectT<int>(0, y0, tw, y1), band.data(), static_cast<unsigned>(tw * sizeof(T)));
    }
}

// The taps depend only on the sizes, so all channels share them. They must be built from the plane
// actually passed in, which on the mixed route is the reduced one.
template <class T>
void bicubicPlane(const PixelPlane& src, PixelPlane& dst, const std::vector<Channel>& channels)
{
    std::vector<CubicTap> cols, rows;
    buildCubicWeights(cols, src.size.width, dst.size.width);
    buildCubicWeights(rows, src.size.height, dst.size.height);
    for (Channel c : channels)
        bicubicChannel<T>(src, dst, c, cols, rows);
}

// Sums of fx x fy blocks: 64-bit for integers (a 16-bit channel reduced by
// large factors passes 32 bits), double for floats.
template <class T>
using BoxSum = typename std::conditional<std::is_floating_point<T>::value, double, uint64_t>::type;

// The count must be at least 1. Integer halves round up: samples 1 and 2 give (3 + 1) / 2 = 2. A
// mean cannot exceed its largest sample, so no clamp is needed.
template <class T>
T boxMean(BoxSum<T> sum, uint64_t count)
{
    if constexpr (std::is_floating_point<T>::value)
        return static_cast<T>(sum / static_cast<double>(count));
    else
        return static_cast<T>((sum + count / 2) / count);
}

} // namespace

// Works tile by tile: reads the source block under a tile once, adds it up row by row into one sum
// per target column, then divides by the number of samples that were really there. All checks come
// before the first write.
template <class T>
bool BoxReduceChannel(const DataChannel& src, DataChannel& dst, int fx, int fy)
{
    constexpr ChannelType type = sampleTypeOf<T>();
    if (fx < 1 || fy < 1 || src.type() != type || dst.type() != type)
        return false;
    const int sw = src.size().width;
    const int sh = src.size().height;
    if (sw < 1 || sh < 1)
        return false;
    // Rounds up, so a partial block at the edge still gets a target sample: 10 columns by 3 give
    // 4. The sum is 64-bit because a large factor could overflow an int.
    const int64_t tw64 = (static_cast<int64_t>(sw) + fx - 1) / fx;
    const int64_t th64 = (static_cast<int64_t>(sh) + fy - 1) / fy;
    if (dst.size().width != tw64 || dst.size().height != th64)
        return false;
    const int tw = static_cast<int>(tw64);
    const int th = static_cast<int>(th64);

    std::vector<T> source;
    std::vector<BoxSum<T>> sums(kBoxTile);
    std::vector<T> out(static_cast<size_t>(kBoxTile) * kBoxTile);
    for (int ty = 0; ty < th; ty += kBoxTile) {
        const int tyEnd = std::min(th, ty + kBoxTile);
        // The source rows this tile row covers, clipped to the source.
        const int sy0 = static_cast<int>(std::min<int64_t>(sh, static_cast<int64_t>(ty) * fy));
        const int sy1 = static_cast<int>(std::min<int64_t>(sh, static_cast<int64_t>(tyEnd) * fy));
        for (int tx = 0; tx < tw; tx += kBoxTile) {
            const int txEnd = std::min(tw, tx + kBoxTile);
            const int sx0 = static_cast<int>(std::min<int64_t>(sw, static_cast<int64_t>(tx) * fx));
            // Clipped to the source: with 10 columns and a factor of 3, the tile ending at target
            // column 4 stops at 10, not 12.
            const int sx1 = static_cast<int>(std::min<int64_t>(sw, static_cast<int64_t>(txEnd) * fx));
            const int width = sx1 - sx0;
            source.resize(static_cast<size_t>(width) * static_cast<size_t>(sy1 - sy0));
            getData(src, RectT<int>(sx0, sy0, sx1, sy1), source.data(), static_cast<unsigned>(width * sizeof(T)));
            const int outWidth = txEnd - tx;
            for (int y = ty; y < tyEnd; ++y) {
                // Row positions are relative to the tile's first source row, since the buffer
                // starts there.
                const int rowFirst = static_cast<int>(static_cast<int64_t>(y) * fy) - sy0;
                const int rowEnd = static_cast<int>(std::min<int64_t>(sh, (static_cast<int64_t>(y) + 1) * fy)) - sy0;
                std::fill(sums.begin(), sums.begin() + outWidth, BoxSum<T>(0));
                for (int r = rowFirst; r < rowEnd; ++r) {
                    const T* line = source.data() + static_cast<size_t>(r) * static_cast<size_t>(width);
                    for (int x = 0; x < outWidth; ++x) {
                        const int c0 = x * fx;
                        // Only the last block of the last tile column can be cut short here; other
                        // tiles are exactly 64 fx wide.
                        const int c1 = std::min(width, c0 + fx);
                        BoxSum<T> s = 0;
                        for (int c = c0; c < c1; ++c)
                            s += static_cast<BoxSum<T>>(line[c]);
                        sums[static_cast<size_t>(x)] += s;
                    }
                }
                const uint64_t rowsIn = static_cast<uint64_t>(rowEnd - rowFirst);
                T* o = out.data() + static_cast<size_t>(y - ty) * static_cast<size_t>(outWidth);
                for (int x = 0; x < outWidth; ++x) {
                    const int c0 = x * fx;
                    // Edge blocks are divided by their own size. In the 10-column example the last
                    // block has one column, so over two rows its divisor is 2, not 6.
                    const uint64_t colsIn = static_cast<uint64_t>(std::min(width, c0 + fx) - c0);
                    o[x] = boxMean<T>(sums[static_cast<size_t>(x)], rowsIn * colsIn);
                }
            }
            setData(dst, RectT<int>(tx, ty, txEnd, tyEnd), out.data(), static_cast<unsigned>(outWidth * sizeof(T)));
        }
    }
    return true;
}

template <class T>
bool ResizePlaneBicubic(const PixelPlane& src, PixelPlane& dst)
{
    constexpr ChannelType type = sampleTypeOf<T>();
    const int sw = src.size.width;
    const int sh = src.size.height;
    const int tw = dst.size.width;
    const int th = dst.size.height;
    if (sw < 1 || sh < 1 || tw < 1 || th < 1)
        return false;

    // Constant channels cost one fill and take no further part.
    std::vector<Channel> work;
    // A type mismatch skips the channel without failing the call.
    for (Channel c : src.channelSet(cfAll)) {
        if (src.channelType(c) != type || dst.channelType(c) != type)
            continue;
        T value = T();
        if (src.channelReadOnly(c)->isMonotone(&value)) {
            dst.channelWriteOnly(c)->fillRect(RectT<int>(0, 0, tw, th), &value);
            continue;
        }
        work.push_back(c);
    }
    // Also reached when no channel matched the sample type; the result is still true.
    if (work.empty())
        return true;

    // Bicubic reads only four samples per axis, so it is kept for sides that shrink to more than
    // half, stay equal or grow: 1000 to 501 passes, 1000 to 500 does not.
    if ((sw / 2 < tw && sh / 2 < th) || (sw / tw <= 1 && sh / th <= 1)) {
        bicubicPlane<T>(src, dst, work);
        return true;
    }
    const int bx = std::max(1, sw / tw);
    const int by = std::max(1, sh / th);
    // Matches the target only when the division leaves no remainder: 1000 to 250 gives factor 4
    // and 250, while 1000 to 300 gives factor 3 and 334.
    const int rw = static_cast<int>((static_cast<int64_t>(sw) + bx - 1) / bx);
    const int rh = static_cast<int>((static_cast<int64_t>(sh) + by - 1) / by);
    if (rw == tw && rh == th) {
        // The returned flag can be ignored: the types were matched above and the target has
        // exactly the rounded-up size. Each channel is averaged on its own, without alpha
        // weighting.
        for (Channel c : work)
            BoxReduceChannel<T>(*src.channelReadOnly(c), *dst.channelWriteOnly(c), bx, by);
        return true;
    }
    if (sw < tw || sh < th) {
        // One side grows while the other shrinks to half or less: area
        // averaging first brings the shrinking side close, bicubic does the rest.
        PixelPlane reduced(src.channelSet(cfAll), type, SizeT<int>(rw, rh));
        // For 100 x 1000 to 150 x 300 the factors are 1 and 3, so the intermediate plane is 100 x
        // 334 and bicubic finishes both sides. Float values are not clamped.
        resamplePlane<T>(src, reduced, nullptr, false);
        bicubicPlane<T>(reduced, dst, work);
        return true;
    }
    // Handles the whole plane, including constant channels, which are filled again with the same
    // value. Without a progress it cannot be cancelled halfway.
    resamplePlane<T>(src, dst, nullptr, false);
    return true;
}

// The template bodies live in this source file, so a further sample type needs an instantiation
// here and a case in sampleTypeOf.
template bool ResizePlaneBicubic<unsigned char>(const PixelPlane&, PixelPlane&);
template bool ResizePlaneBicubic<unsigned short>(const PixelPlane&, PixelPlane&);
template bool ResizePlaneBicubic<float>(const PixelPlane&, PixelPlane&);
template bool BoxReduceChannel<unsigned char>(const DataChannel&, DataChannel&, int, int);
template bool BoxReduceChannel<unsigned short>(const DataChannel&, DataChannel&, int, int);
template bool BoxReduceChannel<float>(const DataChannel&, DataChannel&, int, int);

} // namespace DataStorage
} // namespace Ombri
