/*
 * Shrinks sample buffers in place by whole factors, in two phases: every cell is first summed into
 * the caller's accumulator vectors, then the means are written over the start of the same buffer.
 * The order matters, because results land on pixels that later cells still need as input. Two
 * interleaved cores and one planar function do the work; the remaining entry points only choose
 * the row pitch of the result. The weighted forms also sum alpha per cell and divide by that sum
 * instead of by a pixel count. The accumulators are plain scratch space, reset on each call that
 * passes the argument checks.
 */
#include "document/BoxReduce.h"

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace DataStorage {

namespace {

// Decides by size alone, so a float type would get 65535 as well; callers test is_floating_point
// first and then never use this value.
template <class T>
constexpr float kMaxOf()
{
    return sizeof(T) == 1 ? 255.0f : 65535.0f;
}

// alpha / max, looked up: the table holds exactly the quotients the division gives.
template <class T>
const float* weightTable()
{
    // Null stands for "no table": weightOf then takes the alpha sample itself as the weight, which
    // is what the float instantiation uses.
    return nullptr;
}
template <>
const float* weightTable<unsigned char>()
{
    // Built on the first call and kept for the life of the program, so the returned pointer can be
    // held across a whole reduction. One entry per possible sample value means the lookup needs no
    // range check.
    static const std::vector<float> table = [] {
        std::vector<float> t(256);
        for (int a = 0; a < 256; ++a)
            t[static_cast<size_t>(a)] = a / 255.0f;
        return t;
    }();
    return table.data();
}
template <>
const float* weightTable<unsigned short>()
{
    // 65536 floats take 256 KiB, filled on the first 16-bit weighted call of
    // BoxReduceWeightedInto, even when n is 1 and the table is then not read.
    static const std::vector<float> table = [] {
        std::vector<float> t(65536);
        for (int a = 0; a < 65536; ++a)
            t[static_cast<size_t>(a)] = a / 65535.0f;
        return t;
    }();
    return table.data();
}

template <class T>
inline float weightOf(const float* table, T a)
{
    return table ? table[static_cast<size_t>(a)] : static_cast<float>(a);
}

// Turns a weighted mean into a sample. Floats pass through unrounded; integers are not clamped, so
// the mean must already lie in the range of T, as an average of T samples with weights from 0 to 1
// does.
template <class T>
T fromMean(float v)
{
    if (std::is_floating_point<T>::value)
        return static_cast<T>(v);
    // Adding half towards the sign and then truncating rounds ties outwards: 127.5 becomes 128,
    // 127.4 becomes 127 and -2.5 would become -3.
    const float r = v < 0 ? v - 0.5f : v + 0.5f;
    return static_cast<T>(std::trunc(r));
}

// The division happens in the accumulator type: for integers 10 + 11 + 11 + 11 = 43 over 4 gives
// 10, while the float form keeps 10.75. Count must not be zero.
template <class T, class A>
T divide(A sum, int count)
{
    return static_cast<T>(sum / static_cast<A>(count));
}

} // namespace

// Unweighted core. The buffer must hold width * height * n samples, and outPitch should lie
// between the reduced width and width: smaller makes result rows overlap, larger can run past the
// end of the buffer.
template <class T>
void BoxReduceInto(int fx, int fy, int width, int height, T* buffer, std::vector<BoxAccumulator<T>>& acc, int n,
                   int outPitch)
{
    // A refused call leaves both the buffer and the accumulator as they were.
    if (fx < 1 || fy < 1 || width <= 0 || height <= 0 || n <= 0)
        return;
    // Rounded up so that a partial block still gets a cell: width 10 with fx 4 gives 3 cells, and
    // the remainder of 2 below is the width of the last one. A factor larger than the image gives
    // a single cell.
    const int d = (width + fx - 1) / fx;
    const int e = (height + fy - 1) / fy;
    const int rw = width % fx, rh = height % fy;
    // The zero fill is needed by the general path further down, which adds to the cells row by
    // row. Repeated calls with the same vector can reuse its storage.
    acc.assign(static_cast<size_t>(d) * static_cast<size_t>(e) * static_cast<size_t>(n), BoxAccumulator<T>(0));
    // Schedule for one channel: the rows of a cell row are summed per column
    // first (independent lanes the compiler vectorises; 32-bit lanes while fy
    // samples cannot overflow them), then each cell folds its columns in 64 bits.
    // About 3x faster than summing cell by cell on a layer shrunk to 1/8.
    using Column = typename std::conditional<std::is_floating_point<T>::value, float, uint32_t>::type;
    // Only consulted for integer types; the test below short-circuits for floats.
    const uint64_t maxSample = sizeof(T) == 1 ? 255u : 65535u;
    // For 16-bit samples the limit is fy = 65537, since 65537 * 65535 is exactly 0xFFFFFFFF. The
    // general loop below repeats this condition negated, and the two must change together: if both
    // ran, every cell would be counted twice, and if neither did, the result would be zero.
    if (n == 1 && (std::is_floating_point<T>::value || uint64_t(fy) * maxSample <= 0xFFFFFFFFu)) {
        std::vector<Column> col(static_cast<size_t>(width));
        for (int i = 0; i < height; ++i) {
            if (i % fy == 0)
                std::fill(col.begin(), col.end(), Column(0));
            const T* row = buffer + static_cast<size_t>(i) * static_cast<size_t>(width);
            Column* c = col.data();
            for (int j = 0; j < width; ++j)
                c[j] += row[j];
            // Flushes after the last row of each cell row, and after the last image row when that
            // cell row is cut short: height 10 with fy 4 flushes at rows 3, 7 and 9.
            if (i % fy == fy - 1 || i == height - 1) {
                BoxAccumulator<T>* cell = acc.data() + static_cast<size_t>(i / fy) * static_cast<size_t>(d);
                for (int l = 0; l < d; ++l) {
                    const int j0 = l * fx, j1 = std::min(width, j0 + fx);
                    // The wide type matters here: each column fits in 32 bits, but the sum of fx
                    // of them may not.
                    BoxAccumulator<T> sum = 0;
                    for (int j = j0; j < j1; ++j)
                        sum += c[j];
                    cell[l] = sum;
                }
            }
        }
    }
    // Otherwise one pass over the buffer, the cell advanced by a counter rather
    // than a division per sample.
    for (int i = 0; !(n == 1 && (std::is_floating_point<T>::value || uint64_t(fy) * maxSample <= 0xFFFFFFFFu)) && i < height; ++i) {
        const T* row = buffer + static_cast<size_t>(i) * static_cast<size_t>(width) * static_cast<size_t>(n);
        // The pointer restarts at the same cell row for fy consecutive rows, which is how their
        // samples meet in the same cells.
        BoxAccumulator<T>* cell = acc.data() + static_cast<size_t>(i / fy) * static_cast<size_t>(d) * n;
        if (n == 1) {
            for (int j = 0; j < width;) {
                const int stop = std::min(width, j + fx);
                BoxAccumulator<T> sum = 0;
                for (; j < stop; ++j)
                    sum += row[j];
                *cell++ += sum;
            }
            continue;
        }
        for (int j = 0, k = 0; j < width; ++j) {
            for (int c = 0; c < n; ++c)
                cell[c] += row[static_cast<size_t>(j) * n + c];
            // When width is a multiple of fx, the last step leaves the pointer one cell past the
            // row, but the loop ends before it is used.
            if (++k == fx) {
                k = 0;
                cell += n;
            }
        }
    }
    // Writing starts only now that all input rows have been summed.
    for (int k = 0; k < e; ++k) {
        const int bh = (k == e - 1 && rh) ? rh : fy;
        for (int l = 0; l < d; ++l) {
            // Edge cells are divided by the pixels they really hold: a 10 x 10 image cut by 4 x 4
            // has a corner cell of 2 x 2, so its sum is divided by 4, not 16.
            const int bw = (l == d - 1 && rw) ? rw : fx;
            const BoxAccumulator<T>* cell = acc.data() + (static_cast<size_t>(k) * d + l) * n;
            // The accumulator is packed at d cells per row whatever outPitch is, so the two
            // indices differ.
            T* out = buffer + (static_cast<size_t>(k) * static_cast<size_t>(outPitch) + l) * n;
            for (int c = 0; c < n; ++c)
                out[c] = divide<T>(cell[c], bw * bh);
        }
    }
}

// Weighted core: acc collects colour times alpha, weights collects alpha, and their quotient is
// the mean. A pixel of 200 at full alpha beside one of 100 at zero alpha gives 200 / 1 = 200, so
// hidden colours do not bleed into the result.
template <class T>
void BoxReduceWeightedInto(int fx, int fy, int width, int height, T* colour, std::vector<float>& acc,
                           const T* alpha, std::vector<float>& weights, int n, int outPitch)
{
    if (fx < 1 || fy < 1 || width <= 0 || height <= 0 || n <= 0)
        return;
    const int d = (width + fx - 1) / fx;
    const int e = (height + fy - 1) / fy;
    acc.assign(static_cast<size_t>(d) * e * n, 0.0f);
    weights.assign(static_cast<size_t>(d) * e, 0.0f);
    const float* table = weightTable<T>();
    if (n == 1) {
        // Schedule for one channel: the rows of a cell row are summed per column
        // first (independent lanes the compiler vectorises), then each cell folds
        // its columns. The quotient alpha / max is the division itself, which
        // vectorises where a table lookup would not. About 3x faster than summing
        // cell by cell on a 6000 x 4000 layer shrunk to 1/8.
        std::vector<float> colW(static_cast<size_t>(width)), colC(static_cast<size_t>(width));
        for (int i = 0; i < height; ++i) {
            if (i % fy == 0) {
                std::fill(colW.begin(), colW.end(), 0.0f);
                std::fill(colC.begin(), colC.end(), 0.0f);
            }
            const T* row = colour + static_cast<size_t>(i) * width;
            const T* arow = alpha + static_cast<size_t>(i) * width;
            float* cw = colW.data();
            float* cc = colC.data();
            for (int j = 0; j < width; ++j) {
                const float w = std::is_floating_point<T>::value ? static_cast<float>(arow[j])
                                                                 : static_cast<float>(arow[j]) / kMaxOf<T>();
                cw[j] += w;
                cc[j] += static_cast<float>(row[j]) * w;
            }
            if (i % fy == fy - 1 || i == height - 1) {
                const size_t cellRow = static_cast<size_t>(i / fy) * d;
                for (int l = 0; l < d; ++l) {
                    const int j0 = l * fx, j1 = std::min(width, j0 + fx);
                    float ws = 0.0f, cs = 0.0f;
                    for (int j = j0; j < j1; ++j) {
                        ws += cw[j];
                        cs += cc[j];
                    }
                    weights[cellRow + static_cast<size_t>(l)] = ws;
                    acc[cellRow + static_cast<size_t>(l)] = cs;
                }
            }
        }
    }
    // Interleaved path, skipped for n = 1 because the block above has already filled the cells.
    // Each pixel's weight is fetched once and applied to all its n samples.
    for (int i = 0; n != 1 && i < height; ++i) {
        const T* row = colour + static_cast<size_t>(i) * width * n;
        const T* arow = alpha + static_cast<size_t>(i) * width;
        size_t cell = static_cast<size_t>(i / fy) * d;
        for (int j = 0, k = 0; j < width; ++j) {
            const float w = weightOf<T>(table, arow[j]);
            weights[cell] += w;
            for (int c = 0; c < n; ++c)
                acc[cell * n + c] += static_cast<float>(row[static_cast<size_t>(j) * n + c]) * w;
            if (++k == fx) {
                k = 0;
                ++cell;
            }
        }
    }
    // Keeps the division away from zero. The smallest non-zero 16-bit weight, 1 / 65535 or about
    // 1.53e-5, is already above this limit, so for integer types only blocks with no alpha at all
    // get here, and they come out as 0.
    const float minWeight = 1e-5f;
    for (int k = 0; k < e; ++k) {
        for (int l = 0; l < d; ++l) {
            const size_t cell = static_cast<size_t>(k) * d + l;
            const float w = weights[cell] < minWeight ? 1.0f : weights[cell];
            T* out = colour + (static_cast<size_t>(k) * outPitch + l) * n;
            for (int c = 0; c < n; ++c)
                out[c] = fromMean<T>(acc[cell * n + c] / w);
        }
    }
}

// Accumulates channel by channel: acc holds one plane of cells per channel, unlike the interleaved
// layout of BoxReduceWeightedInto.
template <class T>
void BoxReduceWeightedPlanar(int fx, int fy, int width, int height, T* const* colours, int channels,
                             const T* alpha, std::vector<float>& acc, std::vector<float>& weights, int outPitch)
{
    if (fx < 1 || fy < 1 || width <= 0 || height <= 0 || channels <= 0)
        return;
    const int d = (width + fx - 1) / fx;
    const int e = (height + fy - 1) / fy;
    const size_t cells = static_cast<size_t>(d) * static_cast<size_t>(e);
    acc.assign(cells * static_cast<size_t>(channels), 0.0f);
    weights.assign(cells, 0.0f);
    // Schedule: the one-channel schedule of BoxReduceWeightedInto (column sums
    // of a cell row, then each cell folds its columns, in the same order), with
    // each row's weights divided out once and kept for all channels. On a
    // 6000 x 4000 RGBA layer shrunk to 1/8 the division per channel was most of
    // the reduction.
    const size_t w = static_cast<size_t>(width);
    // rowW is overwritten by every row and needs no clearing, whereas the column sums run over a
    // whole cell row. colC holds a stretch of width columns for each channel.
    std::vector<float> rowW(w), colW(w), colC(w * static_cast<size_t>(channels));
    for (int i = 0; i < height; ++i) {
        if (i % fy == 0) {
            std::fill(colW.begin(), colW.end(), 0.0f);
            std::fill(colC.begin(), colC.end(), 0.0f);
        }
        const T* arow = alpha + static_cast<size_t>(i) * w;
        float* rw = rowW.data();
        float* cw = colW.data();
        for (size_t j = 0; j < w; ++j) {
            rw[j] = std::is_floating_point<T>::value ? static_cast<float>(arow[j])
                                                     : static_cast<float>(arow[j]) / kMaxOf<T>();
            cw[j] += rw[j];
        }
        for (int c = 0; c < channels; ++c) {
            const T* row = colours[c] + static_cast<size_t>(i) * w;
            float* cc = colC.data() + static_cast<size_t>(c) * w;
            for (size_t j = 0; j < w; ++j)
                cc[j] += static_cast<float>(row[j]) * rw[j];
        }
        if (i % fy == fy - 1 || i == height - 1) {
            const size_t cellRow = static_cast<size_t>(i / fy) * static_cast<size_t>(d);
            // Float addition depends on its order, so results equal to the one-channel path
            // require the same order here: down the columns first, then across them from left to
            // right.
            for (int l = 0; l < d; ++l) {
                const int j0 = l * fx, j1 = std::min(width, j0 + fx);
                float ws = 0.0f;
                for (int j = j0; j < j1; ++j)
                    ws += cw[j];
                weights[cellRow + static_cast<size_t>(l)] = ws;
                for (int c = 0; c < channels; ++c) {
                    const float* cc = colC.data() + static_cast<size_t>(c) * w;
                    float cs = 0.0f;
                    for (int j = j0; j < j1; ++j)
                        cs += cc[j];
                    // With 6 cells, 3 to a row, channel 1 in cell row 1, column 2 lands at 6 + 3 +
                    // 2 = 11.
                    acc[static_cast<size_t>(c) * cells + cellRow + static_cast<size_t>(l)] = cs;
                }
            }
        }
    }
    const float minWeight = 1e-5f;
    for (int k = 0; k < e; ++k) {
        for (int l = 0; l < d; ++l) {
            const size_t cell = static_cast<size_t>(k) * d + l;
            const float wt = weights[cell] < minWeight ? 1.0f : weights[cell];
            for (int c = 0; c < channels; ++c)
                colours[c][static_cast<size_t>(k) * outPitch + l] =
                    fromMean<T>(acc[static_cast<size_t>(c) * cells + cell] / wt);
        }
    }
}

template <class T>
void BoxReduce(int fx, int fy, int width, int height, T* buffer, std::vector<BoxAccumulator<T>>& acc, int n)
{
    // Passing width as the pitch leaves each reduced row at the start of an original row, with old
    // samples remaining to its right.
    BoxReduceInto(fx, fy, width, height, buffer, acc, n, width);
}

template <class T>
void BoxReduce(int fx, int fy, int width, int height, T* buffer, std::vector<BoxAccumulator<T>>& acc)
{
    // The test on fx protects this division, which runs before the core can reject a zero factor.
    BoxReduceInto(fx, fy, width, height, buffer, acc, 1, fx > 0 ? (width + fx - 1) / fx : width);
}

template <class T>
void BoxReduceWeighted(int fx, int fy, int width, int height, T* colour, std::vector<float>& acc, const T* alpha,
                       std::vector<float>& weights, int n)
{
    BoxReduceWeightedInto(fx, fy, width, height, colour, acc, alpha, weights, n, width);
}

template <class T>
void BoxReduceAlphaWeighted(int fx, int fy, int width, int height, T* colour, std::vector<float>& acc,
                            const T* alpha, std::vector<float>& weights)
{
    BoxReduceWeightedInto(fx, fy, width, height, colour, acc, alpha, weights, 1,
                          fx > 0 ? (width + fx - 1) / fx : width);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. Adding an integer type also means extending kMaxOf and weightTable, which
// tell apart only one-byte and two-byte samples.
#define OMBRI_BOX_REDUCE(T)                                                                                       \
    template void BoxReduceInto<T>(int, int, int, int, T*, std::vector<BoxAccumulator<T>>&, int, int);           \
    template void BoxReduceWeightedInto<T>(int, int, int, int, T*, std::vector<float>&, const T*,                \
                                           std::vector<float>&, int, int);                                       \
    template void BoxReduceWeightedPlanar<T>(int, int, int, int, T* const*, int, const T*, std::vector<float>&,    \
                                             std::vector<float>&, int);                                          \
    template void BoxReduce<T>(int, int, int, int, T*, std::vector<BoxAccumulator<T>>&, int);                    \
    template void BoxReduce<T>(int, int, int, int, T*, std::vector<BoxAccumulator<T>>&);                         \
    template void BoxReduceWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*, std::vector<float>&, \
                                       int);                                                                     \
    template void BoxReduceAlphaWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,               \
                                            std::vector<float>&);
OMBRI_BOX_REDUCE(unsigned char)
OMBRI_BOX_REDUCE(unsigned short)
OMBRI_BOX_REDUCE(float)
#undef OMBRI_BOX_REDUCE

} // namespace DataStorage
} // namespace Ombri
