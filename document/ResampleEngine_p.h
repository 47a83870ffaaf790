/*
 * Computes a target rectangle by mapping the centre of each target pixel back into the source and
 * interpolating there. A caller fills a Job with its channels and options and calls Run for one
 * sample type and one method; Traits supplies the rounding and compositing, keys the bicubic
 * weights and coverageAxis the fade at the source's edges. Run writes the background first, so
 * that a pixel or tile it skips later is already finished. It gives false when the transform has
 * no inverse or the user cancels, and in the second case the tiles done so far stay written.
 */
#pragma once
// The tile schedule and per-pixel arithmetic shared by every transform kernel.
// Included by one file per method, which instantiates it for the three sample
// types; the channel kernels run it with one colour channel and no alpha.
//
// Schedule: the target rectangle is visited in 64x64 tiles; each tile reads the
// source rectangle its pixels need (plus the method's margin) into one planar
// buffer per channel, box-reduces it when the transform shrinks by 2 or more,
// and computes its pixels. Uniform source areas are written as fills (shared
// constant tiles for whole tiles) without sampling.
//
// Arithmetic: positions and the transform in double, weights and sums in
// single precision. A buffer position is u = (P.x - left) / fx - 0.5, so that
// box-reduced cells are sampled at their centres.

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "datastorage/core/ProgressStage.h"
#include "document/BoxReduce.h"
#include "document/TransformGeometry.h"
#include "document/TransformKernels.h"

namespace Ombri {
namespace DataStorage {
namespace ResampleDetail {

// Run takes the method as a template argument, so its tests on M are constant in each
// instantiation.
enum Method { kNearest = 0, kBilinear = 1, kBicubic = 2 };

// Declared without a body, so that a sample type with no specialisation below fails to compile.
template <class T>
struct Traits;
template <>
struct Traits<unsigned char> {
    static constexpr float kMax = 255.0f;
    static unsigned char maxValue() { return 255; }
    // Written as !(v > 0) so that NaN goes to 0 together with the negative values bicubic weights
    // can produce. The upper test comes before the cast because converting an out-of-range float
    // is undefined: 99.5 gives 100, while 255.5 would reach 256 and gives 255. The clamp flag has
    // no effect on integer samples.
    static unsigned char store(float v, bool) { return !(v > 0) ? 0 : (v + 0.5f >= 256.0f ? 255 : static_cast<unsigned char>(v + 0.5f)); }
    // (f * (M - a) + s * a) / M, truncated.
    static unsigned char over(unsigned char s, unsigned char a, unsigned char f)
    {
        // For sample 200, alpha 128 and fill 50 this is (50 * 127 + 200 * 128) / 255 = 31950 /
        // 255, which truncates to 125.
        return static_cast<unsigned char>((uint32_t(f) * (255u - a) + uint32_t(s) * a) / 255u);
    }
};
template <>
struct Traits<unsigned short> {
    static constexpr float kMax = 65535.0f;
    static unsigned short maxValue() { return 65535; }
    static unsigned short store(float v, bool)
    {
        return !(v > 0) ? 0 : (v + 0.5f >= 65536.0f ? 65535 : static_cast<unsigned short>(v + 0.5f));
    }
    static unsigned short over(unsigned short s, unsigned short a, unsigned short f)
    {
        return static_cast<unsigned short>((uint64_t(f) * (65535u - a) + uint64_t(s) * a) / 65535u);
    }
};
template <>
struct Traits<float> {
    static constexpr float kMax = 1.0f;
    static float maxValue() { return 1.0f; }
    // With clamping NaN fails both comparisons and ends as 0; without it the value passes
    // unchanged, including overshoot below 0 or above 1.
    static float store(float v, bool clamp) { return clamp ? (v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f)) : v; }
    static float over(float s, float a, float f) { return s * a + f * (1.0f - a); }
};

// The channel pointers are borrowed and must outlive the call to Run. Source and target need the
// same number of colour channels; if the counts differ, Run returns true without writing.
template <class T>
struct Job {
    std::vector<const DataChannel*> srcColour;
    // Null means opaque. A channel that holds the maximum everywhere is treated in the same way.
    const DataChannel* srcAlpha = nullptr;
    std::vector<DataChannel*> dstColour;
    // Null means that the result is composited over `fill` instead of keeping its transparency.
    DataChannel* dstAlpha = nullptr;
    // Used only without a target alpha and when it has one value per colour channel; otherwise the
    // background colour is the sample maximum.
    std::vector<T> fill;
    SizeT<int> srcSize;
    // Cut to the first target channel's rectangle before use.
    RectT<int> targetRect;
    RectT<int> sourceClip;       // limits the projected bounds where a target tile crosses the horizon
    // The shortcut looks only at colour channel 0 and ignores alpha, so set this for a single
    // channel without alpha.
    bool channelMode = false;    // the channel kernels' whole-rectangle shortcut
    // Matters for float colour samples only; the target alpha is clamped whatever this says.
    bool clampFloat = true;
};

// Cubic convolution weight at distance t, with the parameter -0.75. It is 1 at 0 and 0 at 1 and 2,
// so a position exactly on a sample returns that sample. Halfway between two samples the four
// weights are -0.09375, 0.59375, 0.59375 and -0.09375, which add up to 1; the negative ones are
// why results can overshoot the source range.
inline float keys(float t)
{
    t = std::fabs(t);
    if (t <= 1.0f)
        return ((1.25f * t - 2.25f) * t) * t + 1.0f;
    if (t < 2.0f)
        return ((-0.75f * t + 3.75f) * t - 6.0f) * t + 3.0f;
    return 0.0f;
}

// The share of a pixel's footprint, `foot` wide and centred on p, that lies inside [0, extent].
// For p = 0.2 and a footprint of 1 the low end is at -0.3, so 0.3 is lost and the result is 0.7.
// For p = 100.8 and an extent of 100 the loss is 1.3, and the result is clamped to 0.
inline float coverageAxis(double p, double foot, int extent)
{
    const float hi = static_cast<float>(p + foot / 2);
    const float lo = static_cast<float>(p - foot / 2);
    float d = 0.0f;
    if (hi > static_cast<float>(extent))
        d = static_cast<float>((hi - extent) / foot);
    else if (lo < 0.0f)
        d = static_cast<float>((0.0f - lo) / foot);
    const float c = 1.0f - d;
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

// Fills one rectangle of a channel with a value, as the shared constant tile when
// it is a whole tile.
template <class T>
void fillPart(DataChannel& ch, int tileIndex, const RectT<int>& r, T value)
{
    if (r == ch.tileRect(tileIndex) && r.width() == 64 && r.height() == 64)
        ch.tileFill(tileIndex, &value);
    else
        ch.fillRect(r, &value);
}

template <class T>
bool uniformOver(const DataChannel& ch, const RectT<int>& r, T& value)
{
    // `value` is meaningful only when the result is true.
    return ch.isMonotone(r, &value);
}

// Whether every pixel of R maps inside E under a projective transform: the four
// corners lie on one side of the horizon and inside E (the image of a rectangle
// that does not cross the horizon is the convex hull of its corners' images).
inline bool cornersInside(const tAffineTransform<double>& t, const RectT<int>& R, const RectT<int>& E)
{
    const double xs[2] = {double(R.left), double(R.right)};
    const double ys[2] = {double(R.top), double(R.bottom)};
    int positive = 0;
    for (double x : xs) {
        for (double y : ys) {
            // The homogeneous denominator; its sign tells on which side of the horizon the corner
            // lies.
            const double w = t.m[2] * x + t.m[5] * y + t.m[8];
            // Zero and NaN both reach the inner test and give false: such a corner has no usable
            // image.
            if (w > 0)
                ++positive;
            else if (!(w < 0))
                return false;
            const PointT<double> p = MapPoint(t, x, y);
            // Phrased as a negated conjunction so that a NaN coordinate counts as outside.
            if (!(p.x >= E.left && p.x <= E.right && p.y >= E.top && p.y <= E.bottom))
                return false;
        }
    }
    // All four signs must agree. Two positive and two negative corners mean that the horizon cuts
    // the rectangle, and then the hull argument does not hold.
    return positive == 0 || positive == 4;
}

// `toSource` maps target positions to source positions. True also covers the cases with nothing to
// do, such as no channels or an empty target.
template <class T, int M>
bool Run(Job<T>& job, const tAffineTransform<double>& toSource, ProgressData* progress)
{
    using Tr = Traits<T>;
    const int n = static_cast<int>(job.srcColour.size());
    if (n == 0 || static_cast<int>(job.dstColour.size()) != n)
        return true;
    DataChannel& first = *job.dstColour[0];
    RectT<int> rect = job.targetRect;
    rect.intersect(first.rect());
    if (rect.isEmpty())
        return true;
    tAffineTransform<double> inverse;
    // Tested before anything is written, so that a failure leaves the target as it was. The
    // inverse is needed for the source rectangles and for the scale.
    if (!InvertTransform(toSource, inverse)) {
        qCritical("Transform resampling: the transform has no finite inverse; nothing written\n");
        return false;
    }
    const int W = job.srcSize.width, H = job.srcSize.height;
    const RectT<int> srcArea(0, 0, W, H);
    const T Mx = Tr::maxValue();

    // Whether the source alpha takes part: present and not uniformly opaque.
    bool alphaMatters = false;
    if (job.srcAlpha) {
        T a;
        // `a` is compared only after isMonotone has succeeded and set it. If alpha does not
        // matter, the alpha reads, the weights and the weighted reduction all drop out.
        alphaMatters = !(job.srcAlpha->isMonotone(&a) && a == Mx);
    }
    const bool targetAlpha = job.dstAlpha != nullptr;
    // With a target alpha the background is 0 and `job.fill` is ignored.
    std::vector<T> fill(static_cast<size_t>(n), targetAlpha ? T(0) : Mx);
    if (!targetAlpha && job.fill.size() == static_cast<size_t>(n))
        fill = job.fill;

    const RectT<int> needed = GetTransformSourceRect(rect, job.sourceClip, toSource, inverse);
    if (job.channelMode) {
        // No target pixel reaches the source, so the whole rectangle is background.
        if (needed.isEmpty() || needed.intersected(srcArea).isEmpty()) {
            job.dstColour[0]->fillRect(rect, &fill[0]);
            return true;
        }
        T v;
        // Across the horizon the needed rectangle is clipped: part of the target
        // may still map outside the source and take the fill.
        if (srcArea.contains(needed) && (!IsProjective(toSource) || cornersInside(toSource, rect, needed)) &&
            uniformOver(*job.srcColour[0], needed, v)) {
            job.dstColour[0]->fillRect(rect, &v);
            // The pixel-counting stage is set up further down, so this exit reports itself as one
            // step of one.
            if (progress) {
                progress->setTotal(1);
                progress->step();
            }
            return true;
        }
    }

    ProgressStage stage(progress);
    // Progress counts target pixels, capped to what an int holds. Each tile adds its area once,
    // whether it is skipped, filled or sampled.
    stage.setTotal(static_cast<int>(std::min<int64_t>(int64_t(rect.width()) * rect.height(), INT_MAX)));
    // Later steps rely on this background whenever they skip something. With a target alpha only
    // the alpha is cleared, so the colours under skipped pixels keep their old values.
    if (targetAlpha) {
        const T zero = 0;
        job.dstAlpha->fillRect(rect, &zero);
    } else {
        for (int c = 0; c < n; ++c)
            job.dstColour[static_cast<size_t>(c)]->fillRect(rect, &fill[static_cast<size_t>(c)]);
    }
    if (needed.isEmpty() || needed.intersected(srcArea).isEmpty())
        return true;

    // Footprint and box factors.
    const bool projective = IsProjective(toSource);
    // The footprint is the size of a target pixel in source pixels. It stays 1 for nearest and for
    // projective transforms, whose scale varies across the image; box reduction is therefore off
    // for both.
    double footX = 1, footY = 1;
    if (!projective && M != kNearest) {
        double sx, sy;
        GetTransformScale(inverse, sx, sy);
        // `inverse` maps source to target, so shrinking to a third gives sx = 1/3 and a footprint
        // of 3. A scale near zero is kept away from the division.
        footX = sx <= kXFormEps6 ? 1.0 : 1.0 / sx;
        footY = sy <= kXFormEps6 ? 1.0 : 1.0 / sy;
    }
    // Half of INT_MAX keeps the casts below in range and lets the bicubic margin of 2 * fx fit in
    // an int.
    const double limit = static_cast<double>(INT_MAX / 2);
    // The factor is the whole part of the footprint: 2.7 reduces by 2, and interpolation between
    // the cells handles the rest. At 1.9 the axis is not reduced.
    const int rawX = static_cast<int>(std::min(std::trunc(std::fabs(footX)), limit));
    const int rawY = static_cast<int>(std::min(std::trunc(std::fabs(footY)), limit));
    const bool reduce = M != kNearest && (rawX > 1 || rawY > 1);
    const int fx = std::max(rawX, 1), fy = std::max(rawY, 1);
    // Source pixels to add around a tile's area so that its taps find real neighbours: one cell
    // for bilinear, two for bicubic.
    const int marginX = M == kNearest ? 1 : (M == kBilinear ? fx : 2 * fx);
    const int marginY = M == kNearest ? 1 : (M == kBilinear ? fy : 2 * fy);

    // One writer per colour channel, kept across tiles. Index -1 starts them without a tile;
    // switchTo gives them one.
    std::vector<DataChannel::TileReadWrite> writers;
    writers.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        writers.emplace_back(job.dstColour[static_cast<size_t>(c)], -1);
    // Built even when there is no target alpha, but switched to a tile only when there is one.
    DataChannel::TileReadWrite alphaWriter(job.dstAlpha, -1);

    // Declared outside the tile loop so that the allocations are reused from tile to tile.
    std::vector<std::vector<T>> buf(static_cast<size_t>(n));
    std::vector<T> abuf;
    std::vector<BoxAccumulator<T>> acc;
    std::vector<float> facc, wacc;
    std::vector<float> sums(static_cast<size_t>(n));
    // alpha / max for 8-bit alpha, looked up: the table holds exactly the
    // quotients the division gives (the division stalled every bicubic tap).
    float alphaWeight[256];
    // Looked up only when a sample is one byte wide; the other types divide instead.
    for (int a = 0; a < 256; ++a)
        alphaWeight[a] = static_cast<float>(a) / Tr::kMax;

    // Schedule: with reduction on, the source area the call needs is box-reduced
    // once, band by band, before the tiles are visited, so every source pixel is
    // read about once however the tiles' footprints overlap. The cells lie on the
    // grid of multiples of the factors from the source origin, as the per-tile
    // reductions would place them; tiles then sample the shared cells.
    // (Measured on a 6000 x 4000 RGBA layer rotated by 30 degrees and shrunk to
    // 1/8: per-tile reduction read each pixel about 2.4 times.)
    RectT<int> G;
    int gw = 0, gh = 0;
    std::vector<std::vector<T>> global;
    std::vector<T> galpha;
    // For bicubic taps of three channels on the reduced cells: each cell's
    // three samples as floats and its alpha weight (1 without alpha) side by
    // side, so that a tap reads one 16-byte cell instead of four planes and
    // converts nothing. The values are those the planar taps compute.
    std::vector<float> cells4;
    if (reduce) {
        // Two extra cells on each side leave room for the bicubic taps. After the clip to the
        // source the edges are not negative, so % rounds them down. With fx = 3, W = 100 and a
        // needed range of 20 to 50, the range grows to 14 to 56 and is aligned to 12 to 57, which
        // makes 15 cells. The area cannot be empty, as the test on `needed` above has already
        // returned in that case.
        G = needed;
        G.left = Grid::clampToInt(int64_t(G.left) - 2 * fx);
        G.right = Grid::clampToInt(int64_t(G.right) + 2 * fx);
        G.top = Grid::clampToInt(int64_t(G.top) - 2 * fy);
        G.bottom = Grid::clampToInt(int64_t(G.bottom) + 2 * fy);
        G.intersect(srcArea);
        G.left -= G.left % fx;
        G.top -= G.top % fy;
        // The last cell may be narrower than fx where the source ends.
        G.right = static_cast<int>(std::min<int64_t>(W, (int64_t(G.right) + fx - 1) / fx * fx));
        G.bottom = static_cast<int>(std::min<int64_t>(H, (int64_t(G.bottom) + fy - 1) / fy * fy));
        const int width = G.width();
        gw = (width + fx - 1) / fx;
        gh = (G.height() + fy - 1) / fy;
        global.assign(static_cast<size_t>(n), std::vector<T>(static_cast<size_t>(gw) * static_cast<size_t>(gh)));
        if (alphaMatters)
            galpha.resize(static_cast<size_t>(gw) * static_cast<size_t>(gh));
        // A band is a whole number of cells high, about 64 rows, so that no cell is split between
        // two bands: fy = 5 gives 60 rows and fy = 100 gives 100.
        const int band = fy * std::max(1, 64 / fy);
        // One strip buffer per channel: with alpha, all colour channels of a
        // band are reduced in one pass that works out the weights once.
        std::vector<std::vector<T>> tmp(static_cast<size_t>(n));
        std::vector<T*> strips(static_cast<size_t>(n));
        std::vector<T> atmp;
        for (int y = G.top; y < G.bottom; y += band) {
            const int h = std::min(band, G.bottom - y);
            const RectT<int> strip(G.left, y, G.right, y + h);
            // Exact, since every band starts a multiple of fy below G.top.
            const size_t row0 = static_cast<size_t>((y - G.top) / fy);
            const int rows = (h + fy - 1) / fy;
            if (alphaMatters) {
                atmp.resize(static_cast<size_t>(width) * h);
                getData(*job.srcAlpha, strip, atmp.data(), static_cast<unsigned>(width * sizeof(T)));
            }
            for (int c = 0; c < n; ++c) {
                std::vector<T>& t = tmp[static_cast<size_t>(c)];
                t.resize(static_cast<size_t>(width) * h);
                strips[static_cast<size_t>(c)] = t.data();
                getData(*job.srcColour[static_cast<size_t>(c)], strip, t.data(), static_cast<unsigned>(width * sizeof(T)));
                // Without alpha each channel is reduced on its own, in place. The cells end up at
                // the start of the strip's rows, which keep the pitch `width`.
                if (!alphaMatters)
                    BoxReduceInto<T>(fx, fy, width, h, t.data(), acc, 1, width);
            }
            // Weighting the colours by alpha keeps the colour of transparent pixels from bleeding
            // into the cells.
            if (alphaMatters)
                BoxReduceWeightedPlanar<T>(fx, fy, width, h, strips.data(), n, atmp.data(), facc, wacc, width);
            for (int c = 0; c < n; ++c) {
                const std::vector<T>& t = tmp[static_cast<size_t>(c)];
                // Packs the cells from the strip's pitch of `width` to the pitch of `gw` that the
                // tiles use.
                for (int r = 0; r < rows; ++r)
                    std::copy(t.begin() + static_cast<std::ptrdiff_t>(r) * width,
                              t.begin() + static_cast<std::ptrdiff_t>(r) * width + gw,
                              global[static_cast<size_t>(c)].begin() + static_cast<std::ptrdiff_t>((row0 + r) * gw));
            }
            if (alphaMatters) {
                // Has to follow the weighted colour reduction, which needs the alpha at full
                // resolution; this call overwrites it in place.
                BoxReduceInto<T>(fx, fy, width, h, atmp.data(), acc, 1, width);
                for (int r = 0; r < rows; ++r)
                    std::copy(atmp.begin() + static_cast<std::ptrdiff_t>(r) * width,
                              atmp.begin() + static_cast<std::ptrdiff_t>(r) * width + gw,
                              galpha.begin() + static_cast<std::ptrdiff_t>((row0 + r) * gw));
            }
            if (stage.cancelled())
                return false;
        }
        // A non-empty cells4 is also the signal that sends bicubicTaps down its interleaved path.
        if (M == kBicubic && n == 3) {
            const size_t count = static_cast<size_t>(gw) * static_cast<size_t>(gh);
            cells4.resize(count * 4);
            for (size_t k = 0; k < count; ++k) {
                float* cell = &cells4[k * 4];
                for (int c = 0; c < 3; ++c)
                    cell[c] = static_cast<float>(global[static_cast<size_t>(c)][k]);
                cell[3] = !alphaMatters ? 1.0f
                                        : (sizeof(T) == 1 ? alphaWeight[static_cast<size_t>(galpha[k])]
                                                          : static_cast<float>(galpha[k]) / Tr::kMax);
            }
        }
    }

    const int tx0 = Grid::cellOf(rect.left), tx1 = Grid::cellEnd(rect.right);
    const int ty0 = Grid::cellOf(rect.top), ty1 = Grid::cellEnd(rect.bottom);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const int index = first.tileIndex(tx, ty);
            // Tiles at the rim of the target rectangle are handled in part; `index` still names
            // the whole tile.
            const RectT<int> R = Grid::cellRect(tx, ty).intersected(rect);
            if (R.isEmpty())
                continue;
            const int area = R.width() * R.height();
            const RectT<int> S = GetTransformSourceRect(R, job.sourceClip, toSource, inverse);
            // The tile maps wholly outside the source, so the background written earlier is its
            // result.
            if (S.isEmpty() || S.intersected(srcArea).isEmpty()) {
                stage.step(area);
                continue;
            }
            RectT<int> E = Grid::translatedClamped(S, 0, 0);
            // E is the area that can influence this tile. It may reach beyond the source here; the
            // uniform shortcut then does not apply, and the direct read clips it.
            E.left = Grid::clampToInt(int64_t(E.left) - marginX);
            E.right = Grid::clampToInt(int64_t(E.right) + marginX);
            E.top = Grid::clampToInt(int64_t(E.top) - marginY);
            E.bottom = Grid::clampToInt(int64_t(E.bottom) + marginY);
            // Widened to whole cells, because a tap reads a cell's average and so depends on each
            // pixel in it. With fx = 4 a range of 13 to 30 becomes 12 to 32. Negative edges are
            // left alone, since such an E fails the containment test below anyway.
            if (reduce) {
                if (rawX >= 2) {
                    if (E.left % fx > 0)
                        E.left -= E.left % fx;
                    if (E.right % fx > 0)
                        E.right = Grid::clampToInt(int64_t(E.right) + fx - E.right % fx);
                }
                if (rawY >= 2) {
                    if (E.top % fy > 0)
                        E.top -= E.top % fy;
                    if (E.bottom % fy > 0)
                        E.bottom = Grid::clampToInt(int64_t(E.bottom) + fy - E.bottom % fy);
                }
            }

            // Uniform shortcuts; `opaque`: no alpha arithmetic, the target alpha is written.
            bool opaque = false;
            // E must lie fully inside the source, so that neither edge clamping nor coverage can
            // change a pixel of the tile.
            if (srcArea.contains(E) && (!projective || cornersInside(toSource, R, E))) {
                bool goOn = true;
                if (alphaMatters) {
                    T a;
                    if (uniformOver(*job.srcAlpha, E, a)) {
                        // Fully transparent: the tile stays background.
                        if (a == T(0)) {
                            stage.step(area);
                            continue;
                        }
                        if (targetAlpha)
                            fillPart(*job.dstAlpha, index, R, a);
                        // A uniform but partial alpha still goes through sampling, which writes
                        // the target alpha again pixel by pixel. Only full alpha allows the colour
                        // shortcut.
                        goOn = a == Mx;
                    } else {
                        goOn = false;
                    }
                } else if (targetAlpha) {
                    fillPart(*job.dstAlpha, index, R, Mx);
                }
                if (goOn) {
                    // Stays set when the colours turn out to vary, so that the sampling below
                    // skips the alpha weights and leaves the filled target alpha alone.
                    opaque = true;
                    std::vector<T> values(static_cast<size_t>(n));
                    bool allUniform = true;
                    for (int c = 0; c < n && allUniform; ++c)
                        allUniform = uniformOver(*job.srcColour[static_cast<size_t>(c)], E, values[static_cast<size_t>(c)]);
                    // Interpolation weights add up to 1, so a uniform area yields its own value
                    // and needs no sampling.
                    if (allUniform) {
                        for (int c = 0; c < n; ++c)
                            fillPart(*job.dstColour[static_cast<size_t>(c)], index, R, values[static_cast<size_t>(c)]);
                        stage.step(area);
                        continue;
                    }
                }
            }

            // Read (and reduce), or take the whole call's reduced cells.
            const bool useAlpha = alphaMatters && !opaque;
            RectT<int> B;
            int rw, rh, pitch;
            std::vector<const T*> cbuf(static_cast<size_t>(n));
            const T* ab = nullptr;
            if (reduce) {
                // The reduced cells cover the whole call, so indices count from G, not from this
                // tile's area.
                B = G;
                rw = gw;
                rh = gh;
                pitch = gw;
                for (int c = 0; c < n; ++c)
                    cbuf[static_cast<size_t>(c)] = global[static_cast<size_t>(c)].data();
                ab = useAlpha ? galpha.data() : nullptr;
            } else {
                // Cannot be empty: E contains S, and S was found to meet the source.
                B = E.intersected(srcArea);
                const int bw = B.width(), bh = B.height();
                const size_t count = static_cast<size_t>(bw) * static_cast<size_t>(bh);
                for (int c = 0; c < n; ++c) {
                    buf[static_cast<size_t>(c)].resize(count);
                    getData(*job.srcColour[static_cast<size_t>(c)], B, buf[static_cast<size_t>(c)].data(),
                            static_cast<unsigned>(bw * sizeof(T)));
                    cbuf[static_cast<size_t>(c)] = buf[static_cast<size_t>(c)].data();
                }
                if (useAlpha) {
                    abuf.resize(count);
                    getData(*job.srcAlpha, B, abuf.data(), static_cast<unsigned>(bw * sizeof(T)));
                    ab = abuf.data();
                }
                rw = bw;
                rh = bh;
                pitch = bw;
            }
            // Only tiles that are really sampled get here; skipped and filled ones have left the
            // loop already.
            for (int c = 0; c < n; ++c)
                writers[static_cast<size_t>(c)].switchTo(index);
            // For an opaque tile the target alpha has been filled above.
            const bool writeAlpha = targetAlpha && !opaque;
            if (writeAlpha)
                alphaWriter.switchTo(index);

            auto put = [&](int x, int y, int c, T v) {
                // Tiles start at multiples of 64 and hold 64 samples per row, so the low six bits
                // give the place inside: pixel (130, 70) goes to 6 * 64 + 2 = 386.
                reinterpret_cast<T*>(writers[static_cast<size_t>(c)].data)[(y & 63) * 64 + (x & 63)] = v;
            };
            auto putAlpha = [&](int x, int y, T v) {
                reinterpret_cast<T*>(alphaWriter.data)[(y & 63) * 64 + (x & 63)] = v;
            };
            auto sampleAt = [&](int c, int i, int j) -> float {
                return static_cast<float>(cbuf[static_cast<size_t>(c)][static_cast<size_t>(j) * pitch + i]);
            };
            auto alphaAt = [&](int i, int j) -> float {
                // Valid only when `useAlpha` is set, as `ab` is null otherwise.
                const T a = ab[static_cast<size_t>(j) * pitch + i];
                return sizeof(T) == 1 ? alphaWeight[static_cast<size_t>(a)] : static_cast<float>(a) / Tr::kMax;
            };
            // The bicubic taps with the channel count known to the compiler, so
            // that the sums stay in registers; same order of operations as below.
            auto bicubicTaps = [&](auto count, int i, int j, bool inner, const float* wx, const float* wy,
                                   float& wsum) {
                // The argument carries the channel count in its type alone; its value is not used.
                constexpr int NC = decltype(count)::value;
                if (NC == 3 && !cells4.empty()) {
                    // The reduced cells, interleaved: the same products and
                    // sums in the same order as the planar loop below.
                    float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
                    for (int l = 0; l < 4; ++l) {
                        // `inner` promises that all taps exist. Otherwise indices are clamped,
                        // which repeats the outermost row or column.
                        const int jj = inner ? j - 1 + l : std::min(std::max(j - 1 + l, 0), rh - 1);
                        for (int k = 0; k < 4; ++k) {
                            const int ii = inner ? i - 1 + k : std::min(std::max(i - 1 + k, 0), rw - 1);
                            const float* cell = &cells4[(static_cast<size_t>(jj) * pitch + ii) * 4];
                            const float wk = useAlpha ? wx[k] * wy[l] * cell[3] : wx[k] * wy[l];
                            wsum += wk;
                            s0 += wk * cell[0];
                            s1 += wk * cell[1];
                            s2 += wk * cell[2];
                        }
                    }
                    sums[0] = s0;
                    sums[1] = s1;
                    sums[2] = s2;
                    return;
                }
                const T* planes[NC];
                float s[NC];
                for (int c = 0; c < NC; ++c) {
                    planes[c] = cbuf[static_cast<size_t>(c)];
                    s[c] = 0.0f;
                }
                for (int l = 0; l < 4; ++l) {
                    const int jj = inner ? j - 1 + l : std::min(std::max(j - 1 + l, 0), rh - 1);
                    for (int k = 0; k < 4; ++k) {
                        const int ii = inner ? i - 1 + k : std::min(std::max(i - 1 + k, 0), rw - 1);
                        const size_t at = static_cast<size_t>(jj) * pitch + ii;
                        const float wk = useAlpha ? wx[k] * wy[l] * alphaAt(ii, jj) : wx[k] * wy[l];
                        // Adds to the caller's wsum, which must start at 0; the colour sums are
                        // assigned to `sums` at the end.
                        wsum += wk;
                        for (int c = 0; c < NC; ++c)
                            s[c] += wk * static_cast<float>(planes[c][at]);
                    }
                }
                for (int c = 0; c < NC; ++c)
                    sums[static_cast<size_t>(c)] = s[c];
            };

            for (int y = R.top; y < R.bottom; ++y) {
                for (int x = R.left; x < R.right; ++x) {
                    const PointT<double> P = MapPoint(toSource, x + 0.5, y + 0.5);
                    // Positions at the horizon may not be finite; such pixels stay background.
                    if (!std::isfinite(P.x) || !std::isfinite(P.y))
                        continue;
                    if (M == kNearest) {
                        // Round half up: positions in [-0.5, 0) take index 0.
                        const double qx = std::floor(P.x), qy = std::floor(P.y);
                        // Compared as doubles before the casts, so that a far-off position cannot
                        // overflow an int.
                        if (qx < B.left || qx >= B.right || qy < B.top || qy >= B.bottom)
                            continue;
                        const int i = static_cast<int>(qx) - B.left, j = static_cast<int>(qy) - B.top;
                        const size_t at = static_cast<size_t>(j) * pitch + i;
                        const T a = useAlpha ? ab[at] : Mx;
                        // A transparent source pixel leaves the background in place.
                        if (a == T(0))
                            continue;
                        // With a target alpha the source pixel is copied as it is; only without
                        // one is it composited over the fill.
                        if (writeAlpha) {
                            putAlpha(x, y, a);
                            for (int c = 0; c < n; ++c)
                                put(x, y, c, cbuf[static_cast<size_t>(c)][at]);
                        } else if (a == Mx || targetAlpha) {
                            for (int c = 0; c < n; ++c)
                                put(x, y, c, cbuf[static_cast<size_t>(c)][at]);
                        } else {
                            for (int c = 0; c < n; ++c)
                                put(x, y, c, Tr::over(cbuf[static_cast<size_t>(c)][at], a, fill[static_cast<size_t>(c)]));
                        }
                        continue;
                    }
                    // More than one cell outside the source nothing can contribute. The test also
                    // keeps the casts to int below in range.
                    if (P.x < -fx || P.x > W + fx || P.y < -fy || P.y > H + fy)
                        continue;
                    // With fx = 4, B.left = 8 and P.x = 18 this gives 10 / 4 - 0.5 = 2, which is
                    // the cell covering 16 to 20, whose centre is 18.
                    const float u = static_cast<float>((P.x - B.left) / fx - 0.5);
                    const float v = static_cast<float>((P.y - B.top) / fy - 0.5);
                    const float fi = std::floor(u), fj = std::floor(v);
                    const int i = static_cast<int>(fi), j = static_cast<int>(fj);
                    // The fractional distances from the sample at (i, j), used for the weights.
                    const float a = u - fi, b = v - fj;
                    if (i < -1 || i > rw || j < -1 || j > rh)
                        continue;
                    // Bilinear reads i and i + 1, bicubic i - 1 to i + 2. These limits hold when
                    // all of them lie in the buffer.
                    const int lo = M == kBilinear ? 0 : 1;
                    const int hiX = M == kBilinear ? rw - 1 : rw - 2;
                    const int hiY = M == kBilinear ? rh - 1 : rh - 2;
                    const bool inner = i >= lo && i < hiX && j >= lo && j < hiY;
                    std::fill(sums.begin(), sums.end(), 0.0f);
                    float wsum = 0.0f;
                    if (M == kBilinear) {
                        const float w[4] = {(1 - a) * (1 - b), a * (1 - b), (1 - a) * b, a * b};
                        const int ci[4] = {i, i + 1, i, i + 1};
                        const int cj[4] = {j, j, j + 1, j + 1};
                        for (int k = 0; k < 4; ++k) {
                            const int ii = inner ? ci[k] : std::min(std::max(ci[k], 0), rw - 1);
                            const int jj = inner ? cj[k] : std::min(std::max(cj[k], 0), rh - 1);
                            // Weighting by alpha premultiplies the colour, and wsum becomes the
                            // interpolated alpha. Two equal taps, one with colour 200 and full
                            // alpha and one transparent, give a sum of 100 and a wsum of 0.5; the
                            // later division restores 200.
                            const float wk = useAlpha ? w[k] * alphaAt(ii, jj) : w[k];
                            wsum += wk;
                            for (int c = 0; c < n; ++c)
                                sums[static_cast<size_t>(c)] += wk * sampleAt(c, ii, jj);
                        }
                    } else {
                        float wx[4], wy[4];
                        for (int k = 0; k < 4; ++k) {
                            // The four taps lie at distances -1 - a, -a, 1 - a and 2 - a from the
                            // position.
                            wx[k] = keys(static_cast<float>(k - 1) - a);
                            wy[k] = keys(static_cast<float>(k - 1) - b);
                        }
                        // One and three channels use the fixed-count version; other counts, such
                        // as four, take the general loop with the same products.
                        if (n == 3) {
                            bicubicTaps(std::integral_constant<int, 3>(), i, j, inner, wx, wy, wsum);
                        } else if (n == 1) {
                            bicubicTaps(std::integral_constant<int, 1>(), i, j, inner, wx, wy, wsum);
                        } else {
                            for (int l = 0; l < 4; ++l) {
                                const int jj = inner ? j - 1 + l : std::min(std::max(j - 1 + l, 0), rh - 1);
                                for (int k = 0; k < 4; ++k) {
                                    const int ii = inner ? i - 1 + k : std::min(std::max(i - 1 + k, 0), rw - 1);
                                    const float wk = useAlpha ? wx[k] * wy[l] * alphaAt(ii, jj) : wx[k] * wy[l];
                                    wsum += wk;
                                    for (int c = 0; c < n; ++c)
                                        sums[static_cast<size_t>(c)] += wk * sampleAt(c, ii, jj);
                                }
                            }
                        }
                    }
                    // The plain weights add up to 1 except for rounding, so the exact value
                    // replaces the sum.
                    if (!useAlpha)
                        wsum = 1.0f;
                    float cover = 1.0f;
                    // An inner pixel has all its taps inside the buffer and needs no fade.
                    if (!inner) {
                        double ex = footX, ey = footY;
                        if (projective) {
                            const PointT<double> q1 = MapPoint(toSource, x + 1.5, y + 0.5);
                            const PointT<double> q2 = MapPoint(toSource, x + 0.5, y + 1.5);
                            // Under a projective transform the footprint is measured at this
                            // pixel, as the distance to where the next pixel maps. It is capped at
                            // 1, and a distance that is infinite or NaN also counts as 1.
                            ex = std::min(1.0, std::hypot(q1.x - P.x, q1.y - P.y));
                            ey = std::min(1.0, std::hypot(q2.x - P.x, q2.y - P.y));
                        }
                        cover = coverageAxis(P.x, ex, W) * coverageAxis(P.y, ey, H);
                    }
                    // Negated so that NaN is skipped too. A wsum near zero or below it, which
                    // negative bicubic weights can cause, would ruin the division.
                    if (!(cover > 0.0f) || !(wsum >= 1e-5f))
                        continue;
                    // Overshoot can lift the interpolated alpha above 1, so it is capped before
                    // the coverage is applied.
                    const float A = cover * std::min(1.0f, wsum);
                    if (writeAlpha) {
                        // The edge fade goes into alpha alone; the colour is stored
                        // unpremultiplied.
                        putAlpha(x, y, Tr::store(A * Tr::kMax, true));
                        for (int c = 0; c < n; ++c)
                            put(x, y, c, Tr::store(sums[static_cast<size_t>(c)] / wsum, job.clampFloat));
                    } else {
                        for (int c = 0; c < n; ++c) {
                            // Blends over the fill by A. With a colour of 200, A = 0.75 and a fill
                            // of 255 the value is 150 + 63.75 = 213.75, stored as 214 in 8 bits.
                            const float value = sums[static_cast<size_t>(c)] / wsum * A +
                                                static_cast<float>(fill[static_cast<size_t>(c)]) * (1.0f - A);
                            put(x, y, c, Tr::store(value, job.clampFloat));
                        }
                    }
                }
            }
            // Asked once per sampled tile; the skipped and filled ones go on without asking.
            if (stage.cancelled())
                return false;
            stage.step(area);
        }
    }
    return true;
}

} // namespace ResampleDetail
} // namespace DataStorage
} // namespace Ombri
