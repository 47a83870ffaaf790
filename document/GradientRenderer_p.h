#pragma once
// The renderer behind DrawGradient, one instance per mask and plane sample type.

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "datastorage/core/ProgressStage.h"
#include "datastorage/core/TilePositionHolders.h"
#include "document/DrawGradient.h"

namespace Ombri {
namespace DataStorage {

template <class P>
struct GradientSample;
template <>
struct GradientSample<unsigned char> {
    static constexpr bool kInteger = true;
    static unsigned char fromOpacity(int o) { return static_cast<unsigned char>(std::trunc(o * 0.01 * 255)); }
    // Nearest, ties to even, saturating (NaN gives 0), as every float-to-integer
    // store of the engine.
    static unsigned char store(double v)
    {
        const float f = static_cast<float>(v);
        if (!(f == f))
            return 0;
        const float r = std::nearbyint(f);
        return r >= 255.0f ? 255 : (r <= 0.0f ? 0 : static_cast<unsigned char>(r));
    }
};
template <>
struct GradientSample<unsigned short> {
    static constexpr bool kInteger = true;
    static unsigned short fromOpacity(int o) { return static_cast<unsigned short>(std::trunc(o * 0.01 * 65535)); }
    static unsigned short store(double v)
    {
        const float f = static_cast<float>(v);
        if (!(f == f))
            return 0;
        const float r = std::nearbyint(f);
        return r >= 65535.0f ? 65535 : (r <= 0.0f ? 0 : static_cast<unsigned short>(r));
    }
};
template <>
struct GradientSample<float> {
    static constexpr bool kInteger = false;
    static float fromOpacity(int o) { return static_cast<float>(o * 0.01); }
    static float store(double v)
    {
        const float f = static_cast<float>(v);
        return !(f == f) ? 0.0f : (f < 0 ? 0.0f : (f > 1 ? 1.0f : f));
    }
};
template <>
struct GradientSample<double> {
    static constexpr bool kInteger = false;
    static double fromOpacity(int o) { return o * 0.01; }
    static double store(double v)
    {
        const double f = static_cast<double>(static_cast<float>(v));
        return !(f == f) ? 0.0 : (f < 0 ? 0.0 : (f > 1 ? 1.0 : f));
    }
};

template <class M>
bool maskNonZero(M v)
{
    return v != M(0);  // NaN compares unequal: it counts as not zero
}

template <class M, class P>
class GradientRenderer {
public:
    GradientRenderer(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                     const DataChannel* mask, int level)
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
        const double ax = m_scale * (placement.endX - placement.startX);
        const double ay = m_scale * (placement.endY - placement.startY);
        m_len = std::sqrt(ax * ax + ay * ay);
        m_ux = ax / (m_len * m_len);
        m_uy = ay / (m_len * m_len);
        m_theta0 = std::atan2(m_uy, m_ux);
        m_colourEnds[1] = m_opacityEnds[1] = static_cast<int>(m_stops.size()) - 1;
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
                const int mode = PrepareTile(tx, ty, progress);
                if (mode != 0) {
                    const int x0 = std::max(64 * tx, r.left), x1 = std::min(64 * tx + 64, r.right);
                    const int y0 = std::max(64 * ty, r.top), y1 = std::min(64 * ty + 64, r.bottom);
                    const M* maskData = mode == 2 ? reinterpret_cast<const M*>(m_maskCursor.data) : nullptr;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            const int pos = (y - m_originY) * 64 + (x - m_originX);
                            if (maskData && !maskNonZero(maskData[pos]))
                                continue;
                            EvalSample(pos);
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
        for (auto& w : m_writers)
            w.prepare(PointT<int>(tx, ty));
        return mode;
    }

    void EvalSample(int pos)
    {
        const double dx = (m_originX + (pos & 63)) - static_cast<double>(m_scale) * m_placement.startX;
        const double dy = (m_originY + (pos >> 6)) - static_cast<double>(m_scale) * m_placement.startY;
        double b;
        if (!(m_len > 0) || !std::isfinite(m_ux) || !std::isfinite(m_uy)) {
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
        if (m_placement.reverse)
            b = 1 - b;
        const int count = static_cast<int>(m_stops.size());
        const bool inside = b > 0 && b < 1;
        if (inside)
            findSegment(b);
        for (int k = 0; k < m_n; ++k) {
            double v;
            if (!(b > 0) && !(b != b)) {
                v = m_values[static_cast<size_t>(k)];
            } else if (b >= 1) {
                v = m_values[static_cast<size_t>((count - 1) * m_n + k)];
            } else if (b != b) {
                v = b;
            } else {
                const int* ends = k == m_alpha ? m_opacityEnds : m_colourEnds;
                const float span = m_stops[static_cast<size_t>(ends[1])].location - m_stops[static_cast<size_t>(ends[0])].location;
                const double h = span != 0.0f ? (b - m_stops[static_cast<size_t>(ends[0])].location) / span : 0.0;
                const float m = static_cast<float>(h);
                const double w = (1 - m_g) * h + static_cast<double>(m_g * m * m * (3.0f - 2.0f * m));
                v = (1 - w) * m_values[static_cast<size_t>(ends[0] * m_n + k)] + w * m_values[static_cast<size_t>(ends[1] * m_n + k)];
                if (GradientSample<P>::kInteger && m_placement.dither)
                    v += static_cast<float>((std::rand() % 11) - 5) / 5.0f * 0.4f;
            }
            reinterpret_cast<P*>(m_writers[static_cast<size_t>(k)].data)[pos] = GradientSample<P>::store(v);
        }
    }

private:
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
    std::vector<GradientPoint> m_stops;
    GradientOverlayPoints m_placement;
    std::vector<double> m_values;
    float m_g = 0;
    float m_scale = 1;
    int m_n = 0;
    int m_alpha = -1;
    int m_originX = 0, m_originY = 0;
    int m_segment = -1;
    int m_colourEnds[2] = {0, 0};
    int m_opacityEnds[2] = {0, 0};
    bool m_someColourOff = false, m_someOpacityOff = false;
    double m_len = 0, m_ux = 0, m_uy = 0, m_theta0 = 0;
};

} // namespace DataStorage
} // namespace Ombri
