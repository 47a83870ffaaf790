#pragma once
// The renderer behind DrawGradient, one instance per mask and plane sample type.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/core/ProgressStage.h"
#include "datastorage/core/TilePositionHolders.h"
#include "document/DrawGradient.h"

namespace Ombri {
namespace DataStorage {

// f rounded to the nearest integer, ties to even, within
// 0 .. top (NaN gives 0), as every float-to-integer store of the engine. Inside
// the range, adding and taking away 2^23 rounds in the current (nearest-even)
// mode without a library call.
inline int roundedSample(float f, float top)
{
    // Without branches, so that loops of stores become vector code.
    f = f > 0.0f ? f : 0.0f;
    f = f < top ? f : top;
    return static_cast<int>((f + 8388608.0f) - 8388608.0f);
}

// roundedSample over a run, in loops the compiler vectorises: the limits are
// applied to the bit patterns as integers (negative values and NaN give 0,
// values above `top` and +inf give top), then the rounding, then the
// conversions. `f` is overwritten.
template <class P>
inline void storeIntegerRun(float* f, int count, float top, P* out)
{
    int32_t topBits;
    std::memcpy(&topBits, &top, sizeof topBits);
    for (int p = 0; p < count; ++p) {
        int32_t i;
        std::memcpy(&i, &f[p], sizeof i);
        i = i < 0 ? 0 : i;
        i = i > 0x7f800000 ? 0 : i;
        i = i > topBits ? topBits : i;
        float v;
        std::memcpy(&v, &i, sizeof v);
        f[p] = (v + 8388608.0f) - 8388608.0f;
    }
    for (int p = 0; p < count; ++p)
        out[p] = static_cast<P>(static_cast<int>(f[p]));
}

template <class P>
struct GradientSample;
template <>
struct GradientSample<unsigned char> {
    static constexpr bool kInteger = true;
    static unsigned char fromOpacity(int o) { return static_cast<unsigned char>(std::trunc(o * 0.01 * 255)); }
    // Nearest, ties to even, saturating (NaN gives 0), as every float-to-integer
    // store of the engine.
    static unsigned char store(double v) { return fromFloat(static_cast<float>(v)); }
    static unsigned char fromFloat(float f) { return static_cast<unsigned char>(roundedSample(f, 255.0f)); }
    static void storeRun(float* f, int count, unsigned char* out) { storeIntegerRun(f, count, 255.0f, out); }
};
template <>
struct GradientSample<unsigned short> {
    static constexpr bool kInteger = true;
    static unsigned short fromOpacity(int o) { return static_cast<unsigned short>(std::trunc(o * 0.01 * 65535)); }
    static unsigned short store(double v) { return fromFloat(static_cast<float>(v)); }
    static unsigned short fromFloat(float f) { return static_cast<unsigned short>(roundedSample(f, 65535.0f)); }
    static void storeRun(float* f, int count, unsigned short* out) { storeIntegerRun(f, count, 65535.0f, out); }
};
template <>
struct GradientSample<float> {
    static constexpr bool kInteger = false;
    static float fromOpacity(int o) { return static_cast<float>(o * 0.01); }
    static float store(double v) { return fromFloat(static_cast<float>(v)); }
    static float fromFloat(float f) { return !(f == f) ? 0.0f : (f < 0 ? 0.0f : (f > 1 ? 1.0f : f)); }
    static void storeRun(const float* f, int count, float* out)
    {
        for (int p = 0; p < count; ++p)
            out[p] = fromFloat(f[p]);
    }
};
template <>
struct GradientSample<double> {
    static constexpr bool kInteger = false;
    static double fromOpacity(int o) { return o * 0.01; }
    static double store(double v) { return fromFloat(static_cast<float>(v)); }
    static double fromFloat(float s)
    {
        const double f = static_cast<double>(s);
        return !(f == f) ? 0.0 : (f < 0 ? 0.0 : (f > 1 ? 1.0 : f));
    }
    static void storeRun(const float* f, int count, double* out)
    {
        for (int p = 0; p < count; ++p)
            out[p] = fromFloat(f[p]);
    }
};

// A new seed for every drawing, so that dithered drawings differ from call to
// call; safe from any thread.
inline uint64_t nextDitherSeed()
{
    static std::atomic<uint64_t> counter{0x2545f4914f6cdd1dULL};
    return counter.fetch_add(0x9e3779b97f4a7c15ULL, std::memory_order_relaxed);
}

template <class M>
bool maskNonZero(M v)
{
    return v != M(0);  // NaN compares unequal: it counts as not zero
}

template <class M, class P>
class GradientRenderer {
public:
    // `seed` picks the dither's draws: renderers of one drawing that share it
    // dither alike, whichever rectangles each of them draws.
    GradientRenderer(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                     const DataChannel* mask, int level, uint64_t seed)
        : m_mask(mask), m_maskCursor(mask), m_stops(gradient.points), m_placement(placement)
    {
        m_g = static_cast<float>(gradient.smoothness) * 0.01f;
        for (const auto& s : m_stops) {
            m_someColourOff |= !s.colorEnabled;
            m_someOpacityOff |= !s.opacityEnabled;
        }
        m_scale = level > 0 ? static_cast<float>(std::pow(0.5, level)) : 1.0f;
        const PixelFormat format = plane->pixelFormat(cfAll);
        m_n = format.count;
        m_alpha = format.indexOf(Channel::Alpha);
        std::vector<unsigned char> pixel(static_cast<size_t>(format.pixelSize));
        for (const auto& s : m_stops) {
            std::fill(pixel.begin(), pixel.end(), 0);
            s.color.ConvertTo(format, plane->profile, pixel.data());
            for (int k = 0; k < m_n; ++k) {
                P v;
                std::memcpy(&v, pixel.data() + format.offsets[k], sizeof(P));
                if (k == m_alpha)
                    v = GradientSample<P>::fromOpacity(s.opacity);
                m_values.push_back(static_cast<double>(v));
            }
        }
        m_writers.reserve(static_cast<size_t>(m_n));
        for (int k = 0; k < m_n; ++k)
            m_writers.emplace_back(plane->channelReadWrite(format.entries[k].channel));
        m_rows.assign(static_cast<size_t>(m_n), nullptr);
        m_size = plane->size;
        m_seed = seed;
        const double ax = m_scale * (placement.endX - placement.startX);
        const double ay = m_scale * (placement.endY - placement.startY);
        m_len = std::sqrt(ax * ax + ay * ay);
        m_ux = ax / (m_len * m_len);
        m_uy = ay / (m_len * m_len);
        m_theta0 = std::atan2(m_uy, m_ux);
        m_degenerate = !(m_len > 0) || !std::isfinite(m_ux) || !std::isfinite(m_uy);
        m_colourEnds[1] = m_opacityEnds[1] = static_cast<int>(m_stops.size()) - 1;
        // The eleven dither values -0.4, -0.32, ..., 0.4, in single precision,
        // and the call's noise: kNoise + 64 of them, drawn evenly.
        for (int r = 0; r < 11; ++r)
            m_ditherSteps[r] = static_cast<float>(r - 5) / 5.0f * 0.4f;
        if (GradientSample<P>::kInteger && m_placement.dither) {
            m_noise.resize(static_cast<size_t>(kNoise + 64));
            for (size_t i = 0; i < m_noise.size(); ++i)
                m_noise[i] = m_ditherSteps[(ditherBits(static_cast<int>(i), -1, 0) & 0xffff) * 11 >> 16];
        }
    }

    // The plane's sample (x, y) takes the gradient at (x - shift.x, y - shift.y);
    // the dither's draws stay those of the plane's pixel.
    void SetShift(const PointT<int>& shift)
    {
        m_shiftX = shift.x;
        m_shiftY = shift.y;
    }

    void Draw(const std::vector<RectT<int>>& rects, ProgressData* progress)
    {
        ProgressStage stage(progress);
        double total = 0;
        for (const auto& r : rects)
            total += double(r.width()) * r.height();
        for (const auto& r : rects) {
            if (stage.cancelled())
                break;
            stage.nextStep(total > 0 ? double(r.width()) * r.height() / total : 1.0);
            if (!DrawRect(r, progress))
                break;
        }
    }

    bool DrawRect(const RectT<int>& r, ProgressData* progress)
    {
        const int tx0 = r.left / 64, tx1 = (r.right + 63) / 64, ty0 = r.top / 64, ty1 = (r.bottom + 63) / 64;
        ProgressStage stage(progress);
        stage.setTotal((tx1 - tx0) * (ty1 - ty0));
        for (int ty = ty0; ty < ty1; ++ty) {
            for (int tx = tx0; tx < tx1; ++tx) {
                const int x0 = std::max(64 * tx, r.left), x1 = std::min(64 * tx + 64, r.right);
                const int y0 = std::max(64 * ty, r.top), y1 = std::min(64 * ty + 64, r.bottom);
                // Without a mask every sample of a tile that the rectangle
                // covers is written: its old samples need not be copied.
                m_wholeTile = !m_mask && x0 == 64 * tx && y0 == 64 * ty &&
                              x1 == std::min(64 * tx + 64, m_size.width) && y1 == std::min(64 * ty + 64, m_size.height);
                const int mode = PrepareTile(tx, ty, progress);
                if (mode != 0) {
                    const M* maskData = mode == 2 ? reinterpret_cast<const M*>(m_maskCursor.data) : nullptr;
                    for (int y = y0; y < y1; ++y) {
                        if (!maskData) {
                            DrawRow(y, x0, x1);
                            continue;
                        }
                        for (int x = x0; x < x1; ++x) {
                            const int pos = (y - m_originY) * 64 + (x - m_originX);
                            if (maskNonZero(maskData[pos]))
                                EvalSample(pos);
                        }
                    }
                }
                if (stage.cancelled())
                    return false;
            }
        }
        return true;
    }

    int PrepareTile(int tx, int ty, ProgressData* progress)
    {
        if (progress)
            progress->step();
        m_originX = 64 * tx;
        m_originY = 64 * ty;
        int mode = 1;
        if (m_mask) {
            m_maskCursor.prepare(PointT<int>(tx, ty));
            const int index = m_mask->tileIndex(tx, ty);
            if (m_mask->isTileMonotone(index)) {
                M v{};
                m_mask->getTileMonotoneValue(index, &v);
                if (!maskNonZero(v))
                    return 0;
            }
            mode = 2;
        }
        const DataChannel::TileReadWrite::Coverage coverage =
            m_wholeTile ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::Partial;
        for (size_t k = 0; k < m_writers.size(); ++k) {
            RWDataChannelPositionHolder& w = m_writers[k];
            w.switchTo(w.channel ? w.channel->tileIndex(tx, ty) : -1, coverage);
            m_rows[k] = reinterpret_cast<P*>(w.data);
        }
        return mode;
    }

    // One unmasked row of the current tile, columns x0 to x1, with what
    // EvalSample gives for each pixel: the parameters first, then for every run
    // of pixels inside one stop segment the weights of both ends and the
    // channels one after the other, in loops without branches that the
    // compiler turns into vector code. Runs before the start or past the end
    // take the first or last stop's values; a parameter that is not a number
    // goes to EvalSample.
    void DrawRow(int y, int x0, int x1)
    {
        double b[64], wColour[64], wOpacity[64];
        const int count = x1 - x0;
        const int rowStart = (y - m_originY) * 64 - m_originX + x0;
        rowParameters(y - m_shiftY, x0 - m_shiftX, count, b);
        const int last = static_cast<int>(m_stops.size()) - 1;
        const bool dither = GradientSample<P>::kInteger && m_placement.dither;
        int i = 0;
        while (i < count) {
            if (!(b[i] > 0 && b[i] < 1)) {
                // Before the start or past the end: a run of the first or the
                // last stop's values.
                const bool before = b[i] <= 0, after = b[i] >= 1;
                if (!before && !after) {
                    EvalSample(rowStart + i);  // not a number
                    ++i;
                    continue;
                }
                int j = i + 1;
                while (j < count && (before ? b[j] <= 0 : b[j] >= 1))
                    ++j;
                const double* v = &m_values[static_cast<size_t>((before ? 0 : last) * m_n)];
                for (int k = 0; k < m_n; ++k) {
                    const P value = GradientSample<P>::store(v[k]);
                    P* out = m_rows[static_cast<size_t>(k)] + rowStart;
                    for (int p = i; p < j; ++p)
                        out[p] = value;
                }
                i = j;
                continue;
            }
            findSegment(b[i]);
            // The run: parameters for which the segment search finds this segment.
            const double lo = m_segment > 0 ? static_cast<double>(m_stops[static_cast<size_t>(m_segment)].location) : 0.0;
            const double hi = m_segment + 1 < last ? static_cast<double>(m_stops[static_cast<size_t>(m_segment + 1)].location) : 1.0;
            int j = i + 1;
            while (j < count && b[j] > 0 && b[j] < 1 && (m_segment == 0 || b[j] > lo) &&
                   (m_segment + 1 >= last || b[j] <= hi))
                ++j;
            runWeights(b + i, j - i, m_colourEnds, wColour + i);
            // Alpha has weights of its own only when its ends differ.
            const bool sameEnds = m_opacityEnds[0] == m_colourEnds[0] && m_opacityEnds[1] == m_colourEnds[1];
            if (m_alpha >= 0 && !sameEnds)
                runWeights(b + i, j - i, m_opacityEnds, wOpacity + i);
            for (int k = 0; k < m_n; ++k) {
                const bool isAlpha = k == m_alpha;
                const int* ends = isAlpha ? m_opacityEnds : m_colourEnds;
                const double* w = isAlpha && !sameEnds ? wOpacity + i : wColour + i;
                const double vl = m_values[static_cast<size_t>(ends[0] * m_n + k)];
                const double vr = m_values[static_cast<size_t>(ends[1] * m_n + k)];
                P* out = m_rows[static_cast<size_t>(k)] + rowStart + i;
                const int runLength = j - i;
                // The values in single precision first, then the stores:
                // two simple loops vectorise where one would not.
                float f[64];
                if (dither) {
                    const float* noise = m_noise.data() + noiseStart(x0 + i, y, k);
                    for (int p = 0; p < runLength; ++p)
                        f[p] = static_cast<float>((1 - w[p]) * vl + w[p] * vr + noise[p]);
                } else {
                    for (int p = 0; p < runLength; ++p)
                        f[p] = static_cast<float>((1 - w[p]) * vl + w[p] * vr);
                }
                GradientSample<P>::storeRun(f, runLength, out);
            }
            i = j;
        }
    }

    // The samples of every channel for one pixel of the current tile.
    void EvalSample(int pos)
    {
        const int x = m_originX + (pos & 63), y = m_originY + (pos >> 6);
        const double b = parameter(x - m_shiftX, y - m_shiftY);
        if (!(b > 0) && !(b != b)) {
            storeStop(pos, 0);
        } else if (b >= 1) {
            storeStop(pos, static_cast<int>(m_stops.size()) - 1);
        } else if (b != b) {
            for (int k = 0; k < m_n; ++k)
                m_rows[static_cast<size_t>(k)][pos] = GradientSample<P>::store(b);
        } else {
            const bool dither = GradientSample<P>::kInteger && m_placement.dither;
            uint64_t bits = dither ? ditherBits(x, y, 0) : 0;
            // Locals: the sample stores may alias the members.
            P* const* rows = m_rows.data();
            const float* steps = m_ditherSteps;
            auto put = [&](int k, double v) {
                if (dither) {
                    // Four draws from each 64-bit hash, 16 bits apiece.
                    if (k > 0 && (k & 3) == 0)
                        bits = ditherBits(x, y, k >> 2);
                    v += steps[((bits >> (16 * (k & 3))) & 0xffff) * 11 >> 16];
                }
                rows[k][pos] = GradientSample<P>::store(v);
            };
            const int n = m_n;
            findSegment(b);
            const double wColour = weight(b, m_colourEnds);
            const double wOpacity = m_alpha >= 0 ? weight(b, m_opacityEnds) : wColour;
            for (int k = 0; k < n; ++k)
                put(k, interpolated(k, wColour, wOpacity));
        }
    }

private:
    double interpolated(int k, double wColour, double wOpacity) const
    {
        const bool isAlpha = k == m_alpha;
        const int* ends = isAlpha ? m_opacityEnds : m_colourEnds;
        const double w = isAlpha ? wOpacity : wColour;
        return (1 - w) * m_values[static_cast<size_t>(ends[0] * m_n + k)] +
               w * m_values[static_cast<size_t>(ends[1] * m_n + k)];
    }

    // Length of the call's noise; a row of a tile reads 64 values from a start
    // drawn for the row, the tile column and the channel.
    static constexpr int kNoise = 4096;

    int noiseStart(int x, int y, int k) const
    {
        return static_cast<int>(ditherBits(x >> 6, y, k + 1) & (kNoise - 1)) + (x & 63);
    }

    // The parameters of `count` pixels of row y from column x0: parameter()
    // for each, with the shape chosen once for the row.
    void rowParameters(int y, int x0, int count, double* b) const
    {
        if (m_degenerate || m_placement.type < 0 || m_placement.type > 4) {
            for (int i = 0; i < count; ++i)
                b[i] = parameter(x0 + i, y);
            return;
        }
        const double dy = y - static_cast<double>(m_scale) * m_placement.startY;
        const double sx = static_cast<double>(m_scale) * m_placement.startX;
        const double ux = m_ux, uy = m_uy;
        switch (m_placement.type) {
        case 0:
            for (int i = 0; i < count; ++i)
                b[i] = ((x0 + i) - sx) * ux + dy * uy;
            break;
        case 1:
            for (int i = 0; i < count; ++i) {
                const double dx = (x0 + i) - sx;
                b[i] = std::sqrt(dx * dx + dy * dy) / m_len;
            }
            break;
        case 3:
            for (int i = 0; i < count; ++i)
                b[i] = std::fabs(((x0 + i) - sx) * ux + dy * uy);
            break;
        case 4:
            for (int i = 0; i < count; ++i) {
                const double dx = (x0 + i) - sx;
                b[i] = std::fabs(dx * ux + dy * uy) + std::fabs(dx * uy - dy * ux);
            }
            break;
        default:
            for (int i = 0; i < count; ++i)
                b[i] = parameter(x0 + i, y);
            return;
        }
        if (m_placement.reverse)
            for (int i = 0; i < count; ++i)
                b[i] = 1 - b[i];
    }

    // weight() for a run of parameters.
    void runWeights(const double* b, int count, const int* ends, double* w) const
    {
        const float left = m_stops[static_cast<size_t>(ends[0])].location;
        const float span = m_stops[static_cast<size_t>(ends[1])].location - left;
        const float g = m_g, g1 = 1 - m_g;
        if (span == 0.0f) {
            for (int i = 0; i < count; ++i)
                w[i] = 0.0;
            return;
        }
        for (int i = 0; i < count; ++i) {
            const double h = (b[i] - left) / span;
            const float m = static_cast<float>(h);
            w[i] = g1 * h + static_cast<double>(g * m * m * (3.0f - 2.0f * m));
        }
    }

    double parameter(int x, int y) const
    {
        const double dx = x - static_cast<double>(m_scale) * m_placement.startX;
        const double dy = y - static_cast<double>(m_scale) * m_placement.startY;
        double b;
        if (m_degenerate) {
            // Nothing to run along: the gradient's end everywhere.
            b = 1;
        } else {
            switch (m_placement.type) {
            case 0:
                b = dx * m_ux + dy * m_uy;
                break;
            case 1:
                b = std::sqrt(dx * dx + dy * dy) / m_len;
                break;
            case 2:
                b = (std::atan2(dy, dx) - m_theta0) / (2 * M_PI);
                if (b < 0)
                    b += 1;
                break;
            case 3:
                b = std::fabs(dx * m_ux + dy * m_uy);
                break;
            case 4:
                b = std::fabs(dx * m_ux + dy * m_uy) + std::fabs(dx * m_uy - dy * m_ux);
                break;
            default:
                b = 0;
                break;
            }
        }
        return m_placement.reverse ? 1 - b : b;
    }

    // The weight of the right end at b: the location span in single precision,
    // the smooth-step term in single precision, the rest in double precision.
    double weight(double b, const int* ends) const
    {
        const float left = m_stops[static_cast<size_t>(ends[0])].location;
        const float span = m_stops[static_cast<size_t>(ends[1])].location - left;
        const double h = span != 0.0f ? (b - left) / span : 0.0;
        const float m = static_cast<float>(h);
        return (1 - m_g) * h + static_cast<double>(m_g * m * m * (3.0f - 2.0f * m));
    }

    void storeStop(int pos, int stop)
    {
        const double* v = &m_values[static_cast<size_t>(stop * m_n)];
        for (int k = 0; k < m_n; ++k)
            m_rows[static_cast<size_t>(k)][pos] = GradientSample<P>::store(v[k]);
    }

    // A hash of the pixel, a group of four channels and the call's seed: the
    // dither's draws, independent from pixel to pixel and from call to call,
    // without the shared state of the C library's generator.
    uint64_t ditherBits(int x, int y, int group) const
    {
        uint64_t z = m_seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32 | static_cast<uint32_t>(x));
        z += static_cast<uint64_t>(group) * 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    void findSegment(double b)
    {
        const int count = static_cast<int>(m_stops.size());
        int i = m_segment < 0 ? 0 : m_segment;
        auto loc = [this](int j) { return static_cast<double>(m_stops[static_cast<size_t>(j)].location); };
        while (i < count - 2 && loc(i + 1) < b)
            ++i;
        while (i > 0 && loc(i) >= b)
            --i;
        if (i == m_segment)
            return;
        m_segment = i;
        setEnds(i, m_someColourOff, true, m_colourEnds);
        setEnds(i, m_someOpacityOff, false, m_opacityEnds);
    }

    void setEnds(int i, bool someOff, bool colour, int* ends) const
    {
        const int count = static_cast<int>(m_stops.size());
        if (!someOff) {
            ends[0] = i;
            ends[1] = i + 1;
            return;
        }
        auto enabled = [&](int j) {
            return colour ? m_stops[static_cast<size_t>(j)].colorEnabled : m_stops[static_cast<size_t>(j)].opacityEnabled;
        };
        ends[0] = 0;
        for (int j = i; j >= 1; --j)
            if (enabled(j)) {
                ends[0] = j;
                break;
            }
        ends[1] = count - 1;
        for (int j = i + 1; j <= count - 2; ++j)
            if (enabled(j)) {
                ends[1] = j;
                break;
            }
    }

    const DataChannel* m_mask;
    RODataChannelPositionHolder m_maskCursor;
    std::vector<RWDataChannelPositionHolder> m_writers;
    // The current tile of every writer.
    std::vector<P*> m_rows;
    uint64_t m_seed = 0;
    SizeT<int> m_size;
    bool m_wholeTile = false;
    std::vector<float> m_noise;
    float m_ditherSteps[11] = {};
    std::vector<GradientPoint> m_stops;
    GradientOverlayPoints m_placement;
    std::vector<double> m_values;
    float m_g = 0;
    float m_scale = 1;
    int m_n = 0;
    int m_alpha = -1;
    int m_originX = 0, m_originY = 0;
    int m_shiftX = 0, m_shiftY = 0;
    int m_segment = -1;
    int m_colourEnds[2] = {0, 0};
    int m_opacityEnds[2] = {0, 0};
    bool m_someColourOff = false, m_someOpacityOff = false;
    double m_len = 0, m_ux = 0, m_uy = 0, m_theta0 = 0;
    bool m_degenerate = true;
};

} // namespace DataStorage
} // namespace Ombri
