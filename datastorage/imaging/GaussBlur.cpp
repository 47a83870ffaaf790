#include "datastorage/imaging/GaussBlur.h"

#include "datastorage/imaging/GaussBlur_p.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace ns_cltBlur {

namespace {

constexpr int kTile = 64;
constexpr int kTileFloats = kTile * kTile;
// A tile the first axis computed, in the record the second axis reads.
const float kNotFlat = std::numeric_limits<float>::quiet_NaN();

int roundUp4(int v) { return (v + 3) & ~3; }

// The stride of the transposed output: ((extent - 1) / 4) * 4 + 4.
int transposedStride(int extent) { return extent > 0 ? ((extent - 1) / 4) * 4 + 4 : 4; }

// min(max(v, 0), 1) with NaN giving 0.
inline float clampUnit(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// NaN counts as 0 (no blur on that axis).
float saneSigma(float s) { return std::isnan(s) ? 0.0f : s; }

// Tile range of a rectangle with non-negative coordinates, at least one tile each way.
RectT<int> tileRangeOf(const RectT<int>& r)
{
    const int tx0 = Grid::cellOf(r.left);
    const int ty0 = Grid::cellOf(r.top);
    const int tx1 = std::max(tx0 + 1, Grid::cellEnd(r.right));
    const int ty1 = std::max(ty0 + 1, Grid::cellEnd(r.bottom));
    return RectT<int>(tx0, ty0, tx1, ty1);
}

// The readable part of the source: `bounds` clipped to the source. False when
// nothing is to be done (empty, or `rect` outside it) or when the bounds do not
// start on the tile grid, which the strip layout needs (logged).
bool usableBounds(const RectT<int>& bounds, const RectT<int>& sourceRect, const RectT<int>& rect, RectT<int>& out)
{
    out = bounds.intersected(sourceRect);
    if (out.isEmpty() || rect.isEmpty() || rect.intersected(out).isEmpty())
        return false;
    if ((out.left % kTile) != 0 || (out.top % kTile) != 0) {
        qCritical("blur: bounds (%d, %d, %d, %d) do not start on the 64-sample tile grid\n", out.left, out.top,
                  out.right, out.bottom);
        return false;
    }
    return true;
}

// Everything one strip of blurAxis works with.
struct Strip {
    int s = 0;        // tile column of the input
    int ty0 = 0;      // first tile row of the area
    int tiles = 0;    // tile rows of the area
    int lineL = 0;    // first line (input x)
    int lines = 0;    // 1..64
    int posT = 0;     // input y of position 0
    int length = 0;   // positions
    int G = 4;        // stride of the transposed output
};

// ---- loadStrip -------------------------------------------------------------------

// Whether the samples of tile (tx, ty) of `ch` inside `bounds` are one value,
// and which. A tile whose part inside the bounds is all the channel holds of
// it goes by its state: the channel keeps that of an edge tile by the part
// inside it. A tile the bounds cut is read over its part inside them, so that
// what the channel holds beyond the bounds plays no part. `boundsCoverChannel`:
// the bounds hold the whole channel, so that no tile is cut.
bool tileValue(const DataChannel& ch, int tx, int ty, const RectT<int>& bounds, bool boundsCoverChannel,
               float& value)
{
    const int index = ch.tileIndex(tx, ty);
    if (!boundsCoverChannel) {
        const int left = tx * kTile, top = ty * kTile;
        const SizeT<int> size = ch.size();
        const RectT<int> tile(left, top, std::min(left + kTile, size.width), std::min(top + kTile, size.height));
        const RectT<int> part = tile.intersected(bounds);
        if (!(part == tile))
            return !part.isEmpty() && ch.isMonotone(part, &value);
    }
    if (!ch.isTileMonotone(index))
        return false;
    ch.getTileMonotoneValue(index, &value);
    return true;
}

// The constant and settled entries of one line of tiles, in place: `constant`
// holds the tiles' values (NaN for a varying tile) and becomes the constant
// tiles of the run rule: a run of constant tiles holds one finite value
// exactly (an infinity would give NaN in the sums); a tile that breaks the run
// is computed, and the next constant tile starts anew. `settled` (all NaN on
// entry) receives the values of the settled ones.
void settleLine(float* constant, float* settled, int count, int reach, std::vector<bool>& mask,
                std::vector<bool>& expanded, bool& any)
{
    bool previousConstant = false;
    float previousValue = 0.0f;
    bool anyConstant = false;
    for (int k = 0; k < count; ++k) {
        const float v = constant[k];
        bool c = std::isfinite(v);
        if (c && previousConstant && !(v == previousValue))
            c = false;
        if (!c)
            constant[k] = kNotFlat;
        mask[k] = c;
        previousConstant = c;
        previousValue = v;
        anyConstant = anyConstant || c;
    }
    if (!anyConstant)
        return;
    ExpandMonotone(expanded, mask, count, reach);
    for (int k = 0; k < count; ++k)
        if (expanded[k]) {
            settled[k] = constant[k];
            any = true;
        }
}

// The strip's masks from its entries of the blur's SettledTiles.
bool stripMasks(const Strip& st, const AxisTiles& tiles, const TB_AlgData& alg, TB_WorkData& work)
{
    if (!tiles.constant)
        return false;
    const size_t first = static_cast<size_t>(st.s - tiles.firstStrip) * static_cast<size_t>(tiles.perStrip);
    const float* constant = tiles.constant + first;
    const float* settled = tiles.settled + first;
    bool anyConstant = false;
    for (int k = 0; k < st.tiles; ++k) {
        const bool c = !std::isnan(constant[k]);
        work.constantMask[k] = c;
        work.constantValues[k] = c ? constant[k] : 0.0f;
        work.settledMask[k] = !std::isnan(settled[k]);
        anyConstant = anyConstant || c;
    }
    if (anyConstant)
        ExpandMonotone(work.farMask, work.settledMask, st.tiles, alg.reachOne);
    return anyConstant;
}

void loadStrip(const Strip& st, const DataChannel& in, const DataChannel* inAlpha, const AxisTiles& tiles,
               const TB_AlgData& alg, TB_WorkData& work)
{
    float* A = work.io.A.data();
    if (!stripMasks(st, tiles, alg, work)) {
        for (int k = 0; k < st.tiles; ++k) {
            work.settledMask[k] = false;
            work.farMask[k] = false;
        }
        TB_ActuallyGetData<float>(&in, inAlpha, work.io,
                                  RectT<int>(st.lineL, st.posT, st.lineL + st.lines, st.posT + st.length), 0);
        return;
    }
    for (int k = 0; k < st.tiles; ++k) {
        const int top = k * kTile;
        const int bottom = std::min(top + kTile, st.length);
        if (!work.constantMask[k]) {
            TB_ActuallyGetData<float>(&in, inAlpha, work.io,
                                      RectT<int>(st.lineL, st.posT + top, st.lineL + st.lines, st.posT + bottom),
                                      k * kTileFloats);
        } else if (!work.farMask[k]) {
            const float v = work.constantValues[k];
            for (int p = top; p < bottom; ++p)
                std::fill_n(A + static_cast<size_t>(p) * kTile, st.lines, v);
        }
    }
}

// ---- The passes of one strip -----------------------------------------------------

// Runs the passes; the result ends up in work.io.B. False when cancelled.
bool runPasses(const Strip& st, const TB_AlgData& alg, TB_WorkData& work, ProgressStage& stage)
{
    const int paddedLines = std::min(kTile, roundUp4(st.lines));
    for (int j = 0; j < alg.n; ++j) {
        // Buffer A is the input of even passes, B of odd ones.
        const float* in = (j & 1) ? work.io.B.data() : work.io.A.data();
        float* out = (j & 1) ? work.io.A.data() : work.io.B.data();
        const bool last = j == alg.n - 1;
        const int outStride = last ? st.G : kTile;
        // The running sums start at the strip's first position, the edge rule
        // (a settled first tile sets them itself).
        if (!work.settledMask[0])
            TB_InitSums(in, work.sums.data(), alg, 0, st.length, paddedLines, kTile);
        for (int k = 0; k < st.tiles; ++k) {
            if (work.settledMask[k]) {
                // Every pass over a settled tile gives its constant (what the
                // filter gives a constant, its weights adding up to 1), and the
                // running sums restart from it. Later passes read the tile only
                // when it lies within one pass of a computed tile; the last
                // pass's output is one shared tile.
                const float v = work.constantValues[k];
                std::fill_n(work.sums.data(), kTile, v);
                if (!last && !work.farMask[k]) {
                    const int top = k * kTile;
                    const int bottom = std::min(top + kTile, st.length);
                    std::fill(out + static_cast<size_t>(top) * kTile, out + static_cast<size_t>(bottom) * kTile, v);
                }
            } else {
                if (work.tier == KernelTier::Vector)
                    TB_ProcessTile_SSE(in, out, work.sums.data(), alg, k, st.length, st.lines, kTile, outStride, last);
                else
                    TB_ProcessTile(in, out, work.sums.data(), alg, k, st.length, st.lines, kTile, outStride, last);
            }
            if (stage.cancelled())
                return false;
            stage.step();
        }
    }
    // An even number of passes leaves the result in A; storing reads it from B.
    if ((alg.n & 1) == 0)
        std::swap(work.io.A, work.io.B);
    return true;
}

// ---- storeStrip ------------------------------------------------------------------

void storeStrip(const Strip& st, DataChannel& out, const DataChannel* outAlpha, TB_WorkData& work,
                const RectT<int>& outClip, PointT<int> offset, bool clampToUnit)
{
    float* B = work.io.B.data();
    // The strip's samples in output coordinates.
    const RectT<int> extent(st.posT - offset.y, st.lineL - offset.x, st.posT + st.length - offset.y,
                            st.lineL + st.lines - offset.x);
    for (int k = 0; k < st.tiles; ++k) {
        const int outTx = st.ty0 + k - offset.y / kTile;
        const int outTy = st.s - offset.x / kTile;
        if (outTx < 0 || outTy < 0 || outTx >= out.tileGrid().width || outTy >= out.tileGrid().height)
            continue;
        const RectT<int> tileR(outTx * kTile, outTy * kTile, outTx * kTile + kTile, outTy * kTile + kTile);
        RectT<int> rect = tileR;
        rect.intersect(out.rect());
        rect.intersect(outClip);
        rect.intersect(extent);
        int alphaIndex = -1;
        if (outAlpha) {
            rect.intersect(outAlpha->rect());
            if (outTx < outAlpha->tileGrid().width && outTy < outAlpha->tileGrid().height)
                alphaIndex = outAlpha->tileIndex(outTx, outTy);
        }
        if (rect.isEmpty() || (outAlpha && alphaIndex < 0))
            continue;
        const int index = out.tileIndex(outTx, outTy);
        const int bufferOffset = k * kTile + (rect.left - tileR.left) + (rect.top - tileR.top) * st.G;

        if (work.settledMask[k]) {
            float v = work.constantValues[k];
            bool asComputed = false;
            if (outAlpha) {
                if (!outAlpha->isTileMonotone(alphaIndex)) {
                    // The divisor varies: write the value where the pass would have
                    // and divide it like a computed tile.
                    for (int y = 0; y < rect.height(); ++y)
                        std::fill_n(B + bufferOffset + static_cast<size_t>(y) * st.G, rect.width(), v);
                    asComputed = true;
                } else {
                    float m = 0.0f;
                    outAlpha->getTileMonotoneValue(alphaIndex, &m);
                    if (std::fabs(m) > 1e-6f)
                        v = v / m;
                }
            }
            if (!asComputed) {
                if (clampToUnit)
                    v = clampUnit(v);
                if (rect == out.tileRect(index))
                    out.tileFill(index, &v);
                else
                    out.fillRect(rect, &v);
                continue;
            }
        }
        TB_ActuallySetData<float>(&out, outAlpha, work.io, rect, bufferOffset, st.G, clampToUnit);
    }
}

} // namespace

// ---- Processor tier --------------------------------------------------------------

KernelTier currentKernelTier()
{
    return Simd::InstructionTraits::Current() >= Simd::isSSE2 ? KernelTier::Vector : KernelTier::Scalar;
}

// ---- Filter parameters -----------------------------------------------------------

TB_AlgData::TB_AlgData(float sigma, int passes)
{
    float s = std::fabs(sigma);
    if (std::isnan(s))
        s = 0.0f;
    else if (s > kMaxSigma)
        s = kMaxSigma;
    n = std::max(1, passes);
    const float nf = static_cast<float>(n);
    // The ideal box width for a variance of s^2 / n is sqrt(12 s^2 / n + 1); the
    // boxes of the odd widths either side of it are mixed so that the variance of
    // one pass is s^2 / n exactly.
    const float v = (s * 12.0f) * s / nf + 1.0f;
    const int L = static_cast<int>(std::sqrt(v));
    const int W = (L % 2 == 0) ? L : L + 1;
    const float small = static_cast<float>(W - 1);
    const float large = static_cast<float>(W + 1);
    const float varianceSmall = (small * small - 1.0f) / 12.0f;
    const float varianceLarge = (large * large - 1.0f) / 12.0f;
    inner = (s * s / nf - varianceLarge) / ((varianceSmall - varianceLarge) * small);
    outer = (1.0f - small * inner) / large;
    centre = outer + inner;
    r = W / 2;
    reachOne = r / kTile + 1;
    // A step reads r + 1 samples back and r ahead: the sums stand still n * r
    // + 1 samples into a run and until n * r before its end.
    reachAll = (n * r) / kTile + 1;
}

TB_AlgData2D::TB_AlgData2D(float sigmaX, float sigmaY, int passes) : x(sigmaX, passes), y(sigmaY, passes) {}

// ---- Scratch ---------------------------------------------------------------------

AlignedFloats::AlignedFloats(size_t count)
    : m_data(static_cast<float*>(::operator new(std::max<size_t>(count, 4) * sizeof(float), std::align_val_t(16))))
    , m_count(count)
{
    std::memset(m_data, 0, std::max<size_t>(count, 4) * sizeof(float));
}

AlignedFloats::~AlignedFloats()
{
    if (m_data)
        ::operator delete(m_data, std::align_val_t(16));
}

AlignedFloats::AlignedFloats(AlignedFloats&& o) noexcept : m_data(o.m_data), m_count(o.m_count)
{
    o.m_data = nullptr;
    o.m_count = 0;
}

AlignedFloats& AlignedFloats::operator=(AlignedFloats&& o) noexcept
{
    if (this != &o) {
        if (m_data)
            ::operator delete(m_data, std::align_val_t(16));
        m_data = o.m_data;
        m_count = o.m_count;
        o.m_data = nullptr;
        o.m_count = 0;
    }
    return *this;
}

TB_WorkData::TB_WorkData(const SizeT<int>& boundsSize, const RectT<int>& tiles, KernelTier kernelTier)
    : size(boundsSize), tileRange(tiles), tier(kernelTier)
{
    const int positions = roundUp4(std::max(1, std::max(boundsSize.width, boundsSize.height)));
    io.A = AlignedFloats(static_cast<size_t>(kTile) * positions);
    io.B = AlignedFloats(static_cast<size_t>(kTile) * positions);
    sums = AlignedFloats(kTile);
    const size_t masks = static_cast<size_t>(std::max(1, std::max(tiles.width(), tiles.height())));
    constantMask.assign(masks, false);
    settledMask.assign(masks, false);
    farMask.assign(masks, false);
    constantValues.assign(masks, 0.0f);
}

void TB_WorkData::ensure(int positions, int tiles)
{
    const size_t floats = static_cast<size_t>(kTile) * static_cast<size_t>(roundUp4(std::max(1, positions)));
    if (io.A.size() < floats)
        io.A = AlignedFloats(floats);
    if (io.B.size() < floats)
        io.B = AlignedFloats(floats);
    const size_t masks = static_cast<size_t>(std::max(1, tiles));
    if (constantMask.size() < masks) {
        constantMask.resize(masks, false);
        settledMask.resize(masks, false);
        farMask.resize(masks, false);
        constantValues.resize(masks, 0.0f);
    }
}

// ---- Kernels ---------------------------------------------------------------------

void TB_InitSums(const float* in, float* sums, const TB_AlgData& alg, int p0, int length, int lines, int inStride)
{
    const int last = length - 1;
    const int r = alg.r;
    const float wc = alg.centre;
    const float wo = alg.outer;
    auto row = [&](int p) { return in + static_cast<size_t>(std::min(p, last)) * static_cast<size_t>(inStride); };

    // Position p0 - 1 with every sample before p0 equal to the one at p0: the
    // r + 1 taps left of p0 (r inner, all of them outer) weigh wc * r + wo.
    const float firstWeight = wc * static_cast<float>(r) + wo;
    const float* x0 = row(p0);
    for (int j = 0; j < lines; ++j)
        sums[j] = firstWeight * x0[j];
    int m = p0;
    if (((r - 1) & 1) != 0) {
        for (int j = 0; j < lines; ++j)
            sums[j] = sums[j] + x0[j] * wc;
        m = p0 + 1;
    }
    const int end = p0 + r - 1;
    // Inner taps p0 .. p0 + r - 2 two at a time while both lie inside the strip.
    for (; m < end && m + 1 < last; m += 2) {
        const float* xa = row(m);
        const float* xb = row(m + 1);
        for (int j = 0; j < lines; ++j) {
            sums[j] = sums[j] + xa[j] * wc;
            sums[j] = sums[j] + xb[j] * wc;
        }
    }
    if (m < end) {
        // The remaining taps repeat the strip's last sample (or the pair that
        // straddles it); for a box wider than the strip they are many, so they are
        // added as pairs while short and as one product beyond that, which keeps
        // the cost independent of r.
        const int remaining = end - m;  // taps m .. end - 1
        if (remaining <= 16) {
            for (; m < end; m += 2) {
                const float* xa = row(m);
                const float* xb = row(m + 1);
                for (int j = 0; j < lines; ++j) {
                    sums[j] = sums[j] + xa[j] * wc;
                    sums[j] = sums[j] + xb[j] * wc;
                }
            }
        } else {
            // m >= last - 1 here: tap m may be the one before the last sample.
            if (m < last) {
                const float* xa = row(m);
                for (int j = 0; j < lines; ++j)
                    sums[j] = sums[j] + xa[j] * wc;
                ++m;
            }
            const float count = static_cast<float>(end - m);
            const float* xl = row(last);
            for (int j = 0; j < lines; ++j)
                sums[j] = sums[j] + xl[j] * (wc * count);
        }
    }
    const float* xe = row(end);
    for (int j = 0; j < lines; ++j)
        sums[j] = wo * xe[j] + sums[j];
}

void TB_ProcessTile(const float* in, float* out, float* sums, const TB_AlgData& alg, int tile, int length, int lines,
                    int inStride, int outStride, bool transposeOut)
{
    const int r = alg.r;
    const int last = length - 1;
    const float outer = alg.outer;
    const float inner = alg.inner;
    const int i0 = tile * kTile;
    const int i1 = std::min(i0 + kTile, length);
    for (int i = i0; i < i1; ++i) {
        int p1 = i + r;
        int p2 = i - r - 1;
        int p3 = i + r - 1;
        int p4 = i - r;
        if (i <= r || i >= length - r) {
            p1 = std::clamp(p1, 0, last);
            p2 = std::clamp(p2, 0, last);
            p3 = std::clamp(p3, 0, last);
            p4 = std::clamp(p4, 0, last);
        }
        const float* x1 = in + static_cast<size_t>(p1) * inStride;
        const float* x2 = in + static_cast<size_t>(p2) * inStride;
        const float* x3 = in + static_cast<size_t>(p3) * inStride;
        const float* x4 = in + static_cast<size_t>(p4) * inStride;
        if (transposeOut) {
            for (int j = 0; j < lines; ++j) {
                const float t = (x1[j] - x2[j]) * outer + sums[j];
                sums[j] = (x3[j] - x4[j]) * inner + t;
                out[static_cast<size_t>(j) * outStride + i] = sums[j];
            }
        } else {
            float* o = out + static_cast<size_t>(i) * outStride;
            for (int j = 0; j < lines; ++j) {
                const float t = (x1[j] - x2[j]) * outer + sums[j];
                sums[j] = (x3[j] - x4[j]) * inner + t;
                o[j] = sums[j];
            }
        }
    }
}

void ExpandMonotone(std::vector<bool>& out, const std::vector<bool>& in, int count, int reach)
{
    if (count < 1)
        return;
    // Backwards: copy, and let every clear entry clear the `reach` entries after it.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = in[i];
        if (!in[i]) {
            for (int k = i + 1; k < count && k - i <= reach; ++k) {
                if (!out[k])
                    break;
                out[k] = false;
            }
        }
    }
    // Forwards: every clear entry of the input clears the `reach` entries before it.
    for (int i = 0; i < count; ++i) {
        if (in[i])
            continue;
        for (int k = i - 1; k >= 0 && i - k <= reach; --k) {
            if (!out[k])
                break;
            out[k] = false;
        }
    }
}

template <class T>
void TB_ActuallyGetData(const DataChannel* in, const DataChannel* alpha, TB_IOData<T>& io, RectT<int> rect, int offset)
{
    if (rect.isEmpty())
        return;
    T* a = io.A.data() + offset;
    getData(*in, rect, a, kTile * sizeof(T));
    if (!alpha)
        return;
    T* b = io.B.data() + offset;
    getData(*alpha, rect, b, kTile * sizeof(T));
    for (int y = 0; y < rect.height(); ++y) {
        T* ra = a + static_cast<size_t>(y) * kTile;
        const T* rb = b + static_cast<size_t>(y) * kTile;
        for (int x = 0; x < rect.width(); ++x)
            ra[x] = ra[x] * rb[x];
    }
}

template <class T>
void TB_ActuallySetData(DataChannel* out, const DataChannel* alpha, TB_IOData<T>& io, RectT<int> rect, int offset,
                        int stride, bool clampToUnit)
{
    if (rect.isEmpty())
        return;
    T* b = io.B.data() + offset;
    const unsigned int rowBytes = static_cast<unsigned int>(stride) * sizeof(T);
    if (alpha) {
        T* a = io.A.data() + offset;
        getData(*alpha, rect, a, rowBytes);
        for (int y = 0; y < rect.height(); ++y) {
            T* rb = b + static_cast<size_t>(y) * stride;
            const T* ra = a + static_cast<size_t>(y) * stride;
            for (int x = 0; x < rect.width(); ++x)
                if (std::fabs(ra[x]) > 1e-6f)
                    rb[x] = rb[x] / ra[x];
        }
    }
    if (clampToUnit) {
        for (int y = 0; y < rect.height(); ++y) {
            T* rb = b + static_cast<size_t>(y) * stride;
            for (int x = 0; x < rect.width(); ++x)
                rb[x] = clampUnit(rb[x]);
        }
    }
    setData(*out, rect, b, rowBytes);
}

template void TB_ActuallyGetData<float>(const DataChannel*, const DataChannel*, TB_IOData<float>&, RectT<int>, int);
template void TB_ActuallySetData<float>(DataChannel*, const DataChannel*, TB_IOData<float>&, RectT<int>, int, int,
                                        bool);

// ---- Passes ----------------------------------------------------------------------

void blurAxis(const DataChannel& in, DataChannel& out, const DataChannel* inAlpha, const DataChannel* outAlpha,
              const TB_AlgData& alg, TB_WorkData& work, const RectT<int>& area, const RectT<int>& outClip,
              const RectT<int>& bounds, PointT<int> offset, ProgressData* progress, bool clampToUnit,
              const AxisTiles& axisTiles)
{
    ProgressStage stage(progress);
    if (stage.cancelled())
        return;
    const RectT<int> b = bounds.intersected(in.rect());
    const RectT<int> a = area.intersected(b);
    if (b.isEmpty() || a.isEmpty() || area.isEmpty())
        return;
    const RectT<int> tiles = tileRangeOf(a);
    stage.setTotal(tiles.width() * tiles.height() * alg.n);

    Strip st;
    st.ty0 = tiles.top;
    st.tiles = tiles.height();
    st.posT = std::max(tiles.top * kTile, b.top);
    st.length = std::min(tiles.bottom * kTile, b.bottom) - st.posT;
    st.G = transposedStride(b.height());
    work.ensure(std::max(st.G, roundUp4(st.length)), st.tiles);

    for (int s = tiles.left; s < tiles.right; ++s) {
        st.s = s;
        st.lineL = std::max(s * kTile, b.left);
        st.lines = std::min(s * kTile + kTile, b.right) - st.lineL;
        loadStrip(st, in, inAlpha, axisTiles, alg, work);
        if (!runPasses(st, alg, work, stage))
            return;
        storeStrip(st, out, outAlpha, work, outClip, offset, clampToUnit);
    }
}

RectT<int> extendedArea(const RectT<int>& writeRect, const TB_AlgData2D& alg, const RectT<int>& bounds)
{
    const int64_t ex = static_cast<int64_t>(alg.x.n) * alg.x.r;
    const int64_t ey = static_cast<int64_t>(alg.y.n) * alg.y.r;
    auto clampTo = [](int64_t v, int lo, int hi) {
        return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, lo), hi));
    };
    return RectT<int>(clampTo(writeRect.left - ex, bounds.left, bounds.right),
                      clampTo(writeRect.top - ey, bounds.top, bounds.bottom),
                      clampTo(writeRect.right + ex, bounds.left, bounds.right),
                      clampTo(writeRect.bottom + ey, bounds.top, bounds.bottom));
}

namespace {

// The extended area widened to whole tiles, clipped to the bounds.
RectT<int> alignedArea(const RectT<int>& extended, const RectT<int>& bounds)
{
    // The extended area lies inside the bounds, which are not negative.
    const int left = Grid::floorTo(extended.left);
    const int top = Grid::floorTo(extended.top);
    const int right = std::min(Grid::ceilTo(extended.right), bounds.right);
    const int bottom = std::min(Grid::ceilTo(extended.bottom), bounds.bottom);
    return RectT<int>(std::max(left, bounds.left), std::max(top, bounds.top), right, bottom);
}

} // namespace

SizeT<int> intermediateSize(const RectT<int>& extended, const RectT<int>& bounds)
{
    const RectT<int> aligned = alignedArea(extended, bounds);
    return SizeT<int>(std::max(0, aligned.height()), std::max(0, aligned.width()));
}

void blurTwoAxes(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
                 DataChannel& intermediate, const TB_AlgData2D& alg, TB_WorkData& work, const RectT<int>& writeRect,
                 const RectT<int>& bounds, ProgressData* progress, bool clampToUnit)
{
    ProgressStage stage(progress);
    const RectT<int> extended = extendedArea(writeRect, alg, bounds);
    // Input (x, y) goes to (y - corner.y, x - corner.x) of the intermediate channel.
    // The corner is taken in the source's own coordinates, so that bounds that
    // start on the tile grid away from the origin map as well as (0, 0) does.
    const PointT<int> corner = alignedArea(extended, bounds).topLeft();
    if (stage.cancelled())
        return;
    stage.nextStep(0.5);
    // Both axes' constant and settled tiles, by the rule the OpenCL blur takes
    // too (flatTiles()).
    findSettledTiles(src, srcAlpha, alg, extended, bounds, work.settled);
    const SettledTiles& tiles = work.settled;
    AxisTiles yTiles;
    yTiles.constant = tiles.constantY.data();
    yTiles.settled = tiles.settled.y.data();
    yTiles.firstStrip = tiles.range.left;
    yTiles.perStrip = tiles.settled.rows;
    blurAxis(src, intermediate, srcAlpha, nullptr, alg.y, work, extended, intermediate.rect(), bounds, corner,
             progress, false, yTiles);
    if (stage.cancelled())
        return;
    stage.nextStep(0.5);
    // The x passes' strips are the intermediate's tile columns, the source's
    // tile rows from the range's top; nothing is constant for them when the y
    // passes settled nothing.
    AxisTiles xTiles;
    if (tiles.settled.anyY) {
        xTiles.constant = tiles.constantX.data();
        xTiles.settled = tiles.settled.x.data();
        xTiles.perStrip = tiles.settled.columns;
    }
    blurAxis(intermediate, dst, nullptr, dstAlpha, alg.x, work, intermediate.rect(), writeRect, intermediate.rect(),
             PointT<int>(-corner.y, -corner.x), progress, clampToUnit, xTiles);
}

void findSettledTiles(const DataChannel& src, const DataChannel* srcAlpha, const TB_AlgData2D& alg,
                      const RectT<int>& area, const RectT<int>& bounds, SettledTiles& out)
{
    const RectT<int> range = tileRangeOf(area);
    out.range = range;
    FlatTiles& flat = out.settled;
    flat.columns = range.width();
    flat.rows = range.height();
    flat.anyY = flat.anyX = false;
    const int C = flat.columns;
    const int R = flat.rows;
    const size_t count = static_cast<size_t>(C) * static_cast<size_t>(R);
    out.constantY.assign(count, kNotFlat);
    out.constantX.assign(count, kNotFlat);
    flat.y.assign(count, kNotFlat);
    flat.x.assign(count, kNotFlat);
    const size_t longest = static_cast<size_t>(std::max(C, R));
    std::vector<bool> mask(longest), expanded(longest);
    const bool srcWhole = bounds.contains(src.rect());
    const bool alphaWhole = srcAlpha && bounds.contains(srcAlpha->rect());
    // The y passes: strips down the tile columns, the source's constant tiles
    // (an alpha of 0 makes a tile constant 0 whatever its colour).
    for (int c = 0; c < C; ++c) {
        float* constant = out.constantY.data() + static_cast<size_t>(c) * R;
        for (int t = 0; t < R; ++t) {
            const int tx = range.left + c;
            const int ty = range.top + t;
            float alpha = 1.0f;
            if (srcAlpha && !tileValue(*srcAlpha, tx, ty, bounds, alphaWhole, alpha))
                continue;
            float v = 0.0f;
            if (alpha == 0.0f)
                constant[t] = 0.0f;
            else if (tileValue(src, tx, ty, bounds, srcWhole, v))
                constant[t] = srcAlpha ? v * alpha : v;
        }
        settleLine(constant, flat.y.data() + static_cast<size_t>(c) * R, R, alg.y.reachAll, mask, expanded,
                   flat.anyY);
    }
    if (!flat.anyY)
        return;
    // The x passes: strips along the tile rows, what the y passes settled.
    for (int t = 0; t < R; ++t) {
        float* constant = out.constantX.data() + static_cast<size_t>(t) * C;
        for (int c = 0; c < C; ++c)
            constant[c] = flat.y[static_cast<size_t>(c) * R + t];
        settleLine(constant, flat.x.data() + static_cast<size_t>(t) * C, C, alg.x.reachAll, mask, expanded,
                   flat.anyX);
    }
}

BoxAxis boxAxis(float sigma)
{
    const TB_AlgData alg(saneSigma(sigma), 3);
    BoxAxis a;
    a.r = alg.r;
    a.passes = alg.n;
    a.inner = alg.inner;
    a.outer = alg.outer;
    a.centre = alg.centre;
    return a;
}

RectT<int> blurReadArea(const RectT<int>& rect, const float sigma[2], const RectT<int>& bounds)
{
    const RectT<int> writeRect = rect.intersected(bounds);
    if (writeRect.isEmpty())
        return RectT<int>();
    const TB_AlgData2D alg(saneSigma(sigma[0]), saneSigma(sigma[1]), 3);
    return alignedArea(extendedArea(writeRect, alg, bounds), bounds);
}

FlatTiles flatTiles(const DataChannel& src, const float sigma[2], const RectT<int>& rect, const RectT<int>& bounds)
{
    FlatTiles flat;
    const float sx = saneSigma(sigma[0]);
    const float sy = saneSigma(sigma[1]);
    RectT<int> b;
    if ((sx <= 0.0f && sy <= 0.0f) || !usableBounds(bounds, src.rect(), rect, b))
        return flat;
    const TB_AlgData2D alg(sx, sy, 3);
    const RectT<int> writeRect = rect.intersected(b);
    SettledTiles tiles;
    findSettledTiles(src, nullptr, alg, extendedArea(writeRect, alg, b), b, tiles);
    return std::move(tiles.settled);
}

void blurChannel(const DataChannel& src, DataChannel& dst, const float sigma[2], const RectT<int>& rect,
                 const RectT<int>& bounds, ProgressData* progress, bool clampToUnit, KernelTier tier)
{
    const float sx = saneSigma(sigma[0]);
    const float sy = saneSigma(sigma[1]);
    if (sx <= 0.0f && sy <= 0.0f) {
        if (&src != &dst)
            dst.copy(src, rect, rect.topLeft());
        return;
    }
    RectT<int> b;
    if (!usableBounds(bounds, src.rect(), rect, b))
        return;
    if (src.type() != ctFloat || dst.type() != ctFloat)
        return;
    const TB_AlgData2D alg(sx, sy, 3);
    const RectT<int> writeRect = rect.intersected(b);
    const RectT<int> extended = extendedArea(writeRect, alg, b);
    DataChannel intermediate(intermediateSize(extended, b), ctFloat);
    TB_WorkData work(b.size(), tileRangeOf(extended), tier);
    blurTwoAxes(src, dst, nullptr, nullptr, intermediate, alg, work, writeRect, b, progress, clampToUnit);
}

void blurPlane(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const RectT<int>& rect,
               const ChannelSet& channels, const RectT<int>& bounds, ProgressData* progress, bool clampToUnit,
               bool alphaWeighted, KernelTier tier)
{
    ProgressStage stage(progress);
    const float sx = saneSigma(sigma[0]);
    const float sy = saneSigma(sigma[1]);
    if (sx <= 0.0f && sy <= 0.0f) {
        copy(dst, src, channels, rect, rect.topLeft());
        return;
    }
    RectT<int> b;
    if (!usableBounds(bounds, RectT<int>(src.size), rect, b))
        return;
    const TB_AlgData2D alg(sx, sy, 3);
    const RectT<int> writeRect = rect.intersected(b);
    const RectT<int> extended = extendedArea(writeRect, alg, b);

    // Alpha weighting needs an alpha that varies around the rectangle; a constant
    // one weights nothing and is copied instead of blurred.
    ChannelSet working = channels;
    bool useAlpha = false;
    bool alphaTakenOut = false;
    const bool alphaAlone = channels.size() == 1 && channels.contains(Channel::Alpha);
    if (alphaWeighted && src.hasChannel(Channel::Alpha) && dst.hasChannel(Channel::Alpha) && !alphaAlone) {
        const DataChannel* srcAlpha = src.channelReadOnly(extended, Channel::Alpha);
        if (srcAlpha->isMonotone(extended, nullptr)) {
            alphaTakenOut = working.contains(Channel::Alpha);
            working.removeChannel(Channel::Alpha);
        } else {
            useAlpha = true;
        }
    }

    // The channels blurred one by one (float in both planes).
    std::vector<Channel> list;
    for (Channel c : working) {
        if (useAlpha && c == Channel::Alpha)
            continue;
        if (src.channelType(c) == ctFloat && dst.channelType(c) == ctFloat)
            list.push_back(c);
    }

    DataChannel intermediate(intermediateSize(extended, b), ctFloat);
    // The source alpha as floats (weights the input) and its blur (divides the output).
    DataChannel alphaFloat;
    DataChannel blurredAlpha;
    if (useAlpha) {
        const DataChannel* a = src.channelReadOnly(Channel::Alpha);
        alphaFloat = a->type() == ctFloat ? DataChannel(*a) : DataChannel(*a, ctFloat);
        blurredAlpha = DataChannel(alphaFloat.size(), ctFloat);
        blurredAlpha.copy(alphaFloat, extended, extended.topLeft());
    }
    TB_WorkData work(b.size(), tileRangeOf(extended), tier);

    const int shares = static_cast<int>(list.size()) + (useAlpha ? 1 : 0);
    const double share = shares > 0 ? 1.0 / shares : 1.0;
    if (useAlpha) {
        stage.nextStep(share);
        if (stage.cancelled())
            return;
        blurTwoAxes(blurredAlpha, blurredAlpha, nullptr, nullptr, intermediate, alg, work, writeRect, b, progress,
                    clampToUnit);
    }
    for (Channel c : list) {
        stage.nextStep(share);
        if (stage.cancelled())
            return;
        // Destination first: when both are one plane, the source pointer is then the
        // destination's (private) channel and the blur runs in place.
        DataChannel* d = dst.channelReadWrite(writeRect, c);
        const DataChannel* s = src.channelReadOnly(extended, c);
        if (!d || !s)
            continue;
        blurTwoAxes(*s, *d, useAlpha ? &alphaFloat : nullptr, useAlpha ? &blurredAlpha : nullptr, intermediate, alg,
                    work, writeRect, b, progress, clampToUnit);
    }
    if (stage.cancelled())
        return;

    if (useAlpha) {
        if (DataChannel* d = dst.channelReadWrite(writeRect, Channel::Alpha))
            d->copy(blurredAlpha, writeRect, writeRect.topLeft());
    } else if (alphaTakenOut && &dst != &src && src.hasChannel(Channel::Alpha) && dst.hasChannel(Channel::Alpha)) {
        const DataChannel* a = src.channelReadOnly(Channel::Alpha);
        if (DataChannel* d = dst.channelReadWrite(writeRect, Channel::Alpha))
            d->copy(*a, writeRect, writeRect.topLeft());
    }
}

void blurPlane(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const RectT<int>& rect,
               const ChannelSet& channels, const RectT<int>& bounds, ProgressData* progress, bool clampToUnit,
               bool alphaWeighted)
{
    blurPlane(src, dst, sigma, rect, channels, bounds, progress, clampToUnit, alphaWeighted, currentKernelTier());
}

void blurChannel(const DataChannel& src, DataChannel& dst, const float sigma[2], const RectT<int>& rect,
                 const RectT<int>& bounds, ProgressData* progress, bool clampToUnit)
{
    blurChannel(src, dst, sigma, rect, bounds, progress, clampToUnit, currentKernelTier());
}

} // namespace ns_cltBlur

namespace ns_FastBlur {

void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxLength)
{
    // 6 sigma rounded half away from zero; far-out values only need to stay
    // beyond every length a caller can ask for.
    const float t = 6.0f * sigma;
    long long k;
    if (std::isnan(t))
        k = 0;
    else if (t >= 1.0e9f)
        k = 1000000000LL;
    else if (t <= -1.0e9f)
        k = -1000000000LL;
    else
        k = std::llround(t);
    long long length = k >= 3 ? k + 1 : 3;
    length = std::min<long long>(length, maxLength);
    if (length < 1)
        length = 1;
    if (length % 2 == 0)
        ++length;
    kernel.assign(static_cast<size_t>(length), 0.0f);
    const int centre = static_cast<int>(length / 2);
    kernel[static_cast<size_t>(centre)] = 1.0f;
    const float a = -1.0f / (sigma * sigma + sigma * sigma);
    float sum = 1.0f;
    for (int i = 1; i <= centre; ++i) {
        const float w = std::exp(static_cast<float>(static_cast<long long>(i) * i) * a);
        kernel[static_cast<size_t>(centre - i)] = w;
        kernel[static_cast<size_t>(centre + i)] = w;
        sum += w + w;
    }
    for (float& w : kernel)
        w /= sum;
}

} // namespace ns_FastBlur

} // namespace DataStorage
} // namespace Ombri
