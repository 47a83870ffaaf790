// The processor's tiled blur as it was before the OpenCL blur took the same
// settled tiles (a copy of datastorage/imaging/GaussBlur.cpp's strip logic of
// that time: settled runs within 1e-6, the constant written, the sums standing
// still over a settled run and started at the first computed tile, the second
// axis finding its constant tiles in the intermediate channel), on today's
// kernels, so that the benchmark compares both in one process.
#include "bench/blur_before/GaussBlurBefore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <QtGlobal>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/imaging/GaussBlur_p.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace Ombri {
namespace BlurBefore {

using namespace DataStorage;
using namespace DataStorage::ns_cltBlur;

namespace {

constexpr int kTile = 64;
constexpr int kTileFloats = kTile * kTile;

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

void loadStrip(const Strip& st, const DataChannel& in, const DataChannel* inAlpha, const TB_AlgData& alg,
               TB_WorkData& work)
{
    float* A = work.io.A.data();
    bool anyConstant = false;
    bool previousConstant = false;
    float previousValue = 0.0f;
    for (int k = 0; k < st.tiles; ++k) {
        const int index = in.tileIndex(st.s, st.ty0 + k);
        float alphaValue = 1.0f;
        bool alphaConstant = true;
        if (inAlpha) {
            const int alphaIndex = inAlpha->tileIndex(st.s, st.ty0 + k);
            if (!inAlpha->isTileMonotone(alphaIndex))
                alphaConstant = false;
            else
                inAlpha->getTileMonotoneValue(alphaIndex, &alphaValue);
        }
        bool constant = false;
        float value = 0.0f;
        if (alphaConstant) {
            if (alphaValue == 0.0f) {
                constant = true;
            } else if (in.isTileMonotone(index)) {
                float d = 0.0f;
                in.getTileMonotoneValue(index, &d);
                constant = true;
                value = inAlpha ? d * alphaValue : d;
            }
        }
        // A run of constant tiles continues only while the values stay within 1e-6;
        // a tile that breaks it is computed, and the next constant tile starts anew.
        if (constant && previousConstant && !(std::fabs(value - previousValue) <= 1e-6f))
            constant = false;
        work.constantMask[k] = constant;
        work.constantValues[k] = value;
        previousConstant = constant;
        previousValue = value;
        anyConstant = anyConstant || constant;
    }

    if (!anyConstant) {
        for (int k = 0; k < st.tiles; ++k) {
            work.settledMask[k] = false;
            work.farMask[k] = false;
        }
        TB_ActuallyGetData<float>(&in, inAlpha, work.io,
                                  RectT<int>(st.lineL, st.posT, st.lineL + st.lines, st.posT + st.length), 0);
        return;
    }

    ExpandMonotone(work.settledMask, work.constantMask, st.tiles, (alg.n * alg.r - 1) / kTile + 1);
    ExpandMonotone(work.farMask, work.settledMask, st.tiles, alg.reachOne);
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
        bool initialised = false;
        for (int k = 0; k < st.tiles; ++k) {
            if (work.settledMask[k]) {
                // Constant over everything this tile depends on: its value is known.
                // Later passes read it only when it lies within one pass of a
                // computed tile.
                if (!last && !work.farMask[k]) {
                    const int top = k * kTile;
                    const int bottom = std::min(top + kTile, st.length);
                    std::fill(out + static_cast<size_t>(top) * kTile, out + static_cast<size_t>(bottom) * kTile,
                              work.constantValues[k]);
                }
            } else {
                if (!initialised) {
                    TB_InitSums(in, work.sums.data(), alg, k * kTile, st.length, paddedLines, kTile);
                    initialised = true;
                }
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

// ---- Passes ----------------------------------------------------------------------

void blurAxisBefore(const DataChannel& in, DataChannel& out, const DataChannel* inAlpha, const DataChannel* outAlpha,
              const TB_AlgData& alg, TB_WorkData& work, const RectT<int>& area, const RectT<int>& outClip,
              const RectT<int>& bounds, PointT<int> offset, ProgressData* progress, bool clampToUnit)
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
        loadStrip(st, in, inAlpha, alg, work);
        if (!runPasses(st, alg, work, stage))
            return;
        storeStrip(st, out, outAlpha, work, outClip, offset, clampToUnit);
    }
}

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

void blurTwoAxesBefore(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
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
    blurAxisBefore(src, intermediate, srcAlpha, nullptr, alg.y, work, extended, intermediate.rect(), bounds, corner,
             progress, false);
    if (stage.cancelled())
        return;
    stage.nextStep(0.5);
    blurAxisBefore(intermediate, dst, nullptr, dstAlpha, alg.x, work, intermediate.rect(), writeRect, intermediate.rect(),
             PointT<int>(-corner.y, -corner.x), progress, clampToUnit);
}

} // namespace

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
        blurTwoAxesBefore(blurredAlpha, blurredAlpha, nullptr, nullptr, intermediate, alg, work, writeRect, b, progress,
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
        blurTwoAxesBefore(*s, *d, useAlpha ? &alphaFloat : nullptr, useAlpha ? &blurredAlpha : nullptr, intermediate, alg,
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

} // namespace BlurBefore
} // namespace Ombri
