#include "datastorage/imaging/ResamplePlane.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "datastorage/core/Channel.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/ProgressStage.h"

namespace Ombri {
namespace DataStorage {

namespace {

constexpr int kTile = 64;

template <class T>
struct Sample;

template <>
struct Sample<unsigned char> {
    static constexpr ChannelType type = ctUInt8;
    static constexpr float maximum = 255.0f;
};

template <>
struct Sample<unsigned short> {
    static constexpr ChannelType type = ctUInt16;
    static constexpr float maximum = 65535.0f;
};

template <>
struct Sample<float> {
    static constexpr ChannelType type = ctFloat;
    static constexpr float maximum = 1.0f;
};

// A result as a sample: integers rounded half away from zero (in double, so that
// values just below a half do not round up through the addition) and clamped to
// the type's range, NaN giving 0; floats clamped to [0, 1] (NaN giving 0) only
// when asked.
template <class T>
T toSample(float v, bool clampToUnit)
{
    if constexpr (std::is_same<T, float>::value) {
        if (!clampToUnit)
            return v;
        if (!(v > 0.0f))
            return 0.0f;
        return v < 1.0f ? v : 1.0f;
    } else {
        if (!(v > 0.0f))
            return 0;
        if (v >= Sample<T>::maximum)
            return static_cast<T>(Sample<T>::maximum);
        return static_cast<T>(static_cast<double>(v) + 0.5);
    }
}

// The shares one axis of source pixels gives to the destination pixels: source
// index i sends share[i * perSource + q] to destination index first[i] + q, for
// q below perSource. A share is the overlap of the source pixel's footprint
// (in destination units) with the destination pixel, divided by the scale, so
// that the sum of sample x share times the scale is the destination pixel's
// area mean.
struct AxisShares {
    int perSource = 2;
    std::vector<int> first;
    std::vector<float> share;
};

AxisShares makeAxis(int srcLength, int dstLength)
{
    AxisShares a;
    a.first.resize(static_cast<size_t>(srcLength));
    if (dstLength <= srcLength) {
        // Shrinking: a source pixel lies in at most two destination pixels. Its
        // footprint starts at x * dw / sw; the share of the first pixel is
        // (col + 1 - x dw / sw) / (dw / sw) = ((col + 1) sw - x dw) / dw, taken in
        // integers so that wide images keep their fractions (in single precision
        // x dw / sw loses them: at x = 60000 the shares would be off by 0.3 %).
        a.perSource = 2;
        a.share.resize(static_cast<size_t>(srcLength) * 2);
        for (int x = 0; x < srcLength; ++x) {
            const int64_t start = static_cast<int64_t>(x) * dstLength;
            const int64_t col = start / srcLength;
            const int64_t rest = (col + 1) * srcLength - start;
            const double w = std::min(1.0, static_cast<double>(rest) / static_cast<double>(dstLength));
            a.first[static_cast<size_t>(x)] = static_cast<int>(col);
            a.share[static_cast<size_t>(x) * 2] = static_cast<float>(w);
            a.share[static_cast<size_t>(x) * 2 + 1] = static_cast<float>(1.0 - w);
        }
        return a;
    }
    // Growing: a source pixel covers [x * scale, (x + 1) * scale) of the
    // destination, whole destination pixels and the two cut at its ends.
    const double s = static_cast<double>(dstLength) / static_cast<double>(srcLength);
    a.perSource = static_cast<int>(std::ceil(s)) + 1;
    a.share.assign(static_cast<size_t>(srcLength) * static_cast<size_t>(a.perSource), 0.0f);
    for (int x = 0; x < srcLength; ++x) {
        const double lo = static_cast<double>(x) * dstLength / srcLength;
        const double hi = static_cast<double>(x + 1) * dstLength / srcLength;
        const int col = static_cast<int>(std::floor(lo));
        a.first[static_cast<size_t>(x)] = col;
        for (int q = 0; q < a.perSource; ++q) {
            const double left = static_cast<double>(col + q);
            const double overlap = std::min(hi, left + 1.0) - std::max(lo, left);
            if (overlap > 0.0)
                a.share[static_cast<size_t>(x) * static_cast<size_t>(a.perSource) + static_cast<size_t>(q)] =
                    static_cast<float>(overlap / s);
        }
    }
    return a;
}

// The source rectangle whose pixels can reach destination [d0, d1) of one axis
// (a one-pixel margin each side), clipped to the source.
void sourceSpan(int d0, int d1, int srcLength, int dstLength, int& s0, int& s1)
{
    const int64_t sw = srcLength;
    const int64_t dw = dstLength;
    s0 = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(d0) * sw / dw - 1));
    s1 = static_cast<int>(std::min<int64_t>(sw, (static_cast<int64_t>(d1) * sw + dw - 1) / dw + 1));
}

} // namespace

template <class T>
void resamplePlane(const PixelPlane& src, PixelPlane& dst, ProgressData* progress, bool clampToUnit,
                   const TileSchedule& schedule)
{
    ProgressStage stage(progress);
    const int sw = src.size.width;
    const int sh = src.size.height;
    const int dw = dst.size.width;
    const int dh = dst.size.height;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;

    // The channels both planes hold with samples of type T; constant ones are
    // filled at once and take no further part.
    std::vector<Channel> work;
    for (Channel c : src.channelSet(cfAll)) {
        if (src.channelType(c) != Sample<T>::type || dst.channelType(c) != Sample<T>::type)
            continue;
        const DataChannel* s = src.channelReadOnly(c);
        T value = T();
        if (s->isMonotone(&value)) {
            if (DataChannel* d = dst.channelWriteOnly(c))
                d->fillRect(RectT<int>(0, 0, dw, dh), &value);
            continue;
        }
        work.push_back(c);
    }
    if (work.empty())
        return;

    // Alpha, when it still varies, goes first so that every tile's colours find
    // its coverage computed.
    const auto alphaPos = std::find(work.begin(), work.end(), Channel::Alpha);
    const bool weighted = alphaPos != work.end();
    if (weighted)
        std::rotate(work.begin(), alphaPos, alphaPos + 1);

    const AxisShares cols = makeAxis(sw, dw);
    const AxisShares rows = makeAxis(sh, dh);
    // The inverse of the number of source pixels per destination pixel.
    const float k = static_cast<float>((static_cast<double>(dw) * dh) / (static_cast<double>(sw) * sh));

    const int tilesX = std::max(1, (dw + kTile - 1) / kTile);
    const int tilesY = std::max(1, (dh + kTile - 1) / kTile);
    stage.setTotal(tilesX * tilesY * static_cast<int>(work.size()));

    // Pointers taken once, before any thread starts: asking a plane for write
    // access may replace a shared channel object.
    const DataChannel* srcAlpha = weighted ? src.channelReadOnly(Channel::Alpha) : nullptr;
    std::vector<const DataChannel*> sources;
    std::vector<DataChannel*> targets;
    for (Channel c : work) {
        sources.push_back(src.channelReadOnly(c));
        targets.push_back(dst.channelReadWrite(c));
    }

    // The cancel is looked at after each (tile, channel) pair, never before
    // one: the pair under way is finished, and the first to see the cancel
    // stops the tiles not yet begun.
    std::atomic<bool> stopped{false};

    // ---- arithmetic: one destination tile, every channel ----
    // A tile reads the source and writes its own destination samples alone,
    // with sums of its own, so tiles can run in any order and on any thread and
    // give the same samples.
    const auto destinationTile = [&](int item) {
        if (stopped.load())
            return;
        std::vector<float> acc(kTile * kTile);
        std::vector<float> coverage(weighted ? kTile * kTile : 0);
        const int tx = item % tilesX;
        const int ty = item / tilesX;
        const int x0 = tx * kTile;
        const int y0 = ty * kTile;
        const int x1 = std::min(x0 + kTile, dw);
        const int y1 = std::min(y0 + kTile, dh);
        int sx0, sx1, sy0, sy1;
        sourceSpan(x0, x1, sw, dw, sx0, sx1);
        sourceSpan(y0, y1, sh, dh, sy0, sy1);

        for (size_t ci = 0; ci < work.size(); ++ci) {
            const bool isAlpha = work[ci] == Channel::Alpha;
            const bool weighColour = weighted && !isAlpha;
            const DataChannel* s = sources[ci];
            std::fill(acc.begin(), acc.end(), 0.0f);

            for (int sty = sy0 / kTile; sty <= (sy1 - 1) / kTile; ++sty) {
                for (int stx = sx0 / kTile; stx <= (sx1 - 1) / kTile; ++stx) {
                    const int index = s->tileIndex(stx, sty);
                    DataChannel::TileReadOnly tile(s, index);
                    DataChannel::TileReadOnly alphaTile(weighColour ? srcAlpha : nullptr,
                                                        weighColour ? srcAlpha->tileIndex(stx, sty) : -1);
                    const T* samples = reinterpret_cast<const T*>(tile.data);
                    const T* alphas = weighColour ? reinterpret_cast<const T*>(alphaTile.data) : nullptr;
                    const int ya = std::max(sy0, sty * kTile);
                    const int yb = std::min(sy1, sty * kTile + kTile);
                    const int xa = std::max(sx0, stx * kTile);
                    const int xb = std::min(sx1, stx * kTile + kTile);
                    for (int y = ya; y < yb; ++y) {
                        const int rowFirst = rows.first[static_cast<size_t>(y)];
                        const float* rowShare = &rows.share[static_cast<size_t>(y) * rows.perSource];
                        const size_t line = static_cast<size_t>(y & (kTile - 1)) * kTile;
                        for (int x = xa; x < xb; ++x) {
                            const size_t e = line + static_cast<size_t>(x & (kTile - 1));
                            float v = static_cast<float>(samples[e]);
                            if (weighColour)
                                v = v * (static_cast<float>(alphas[e]) / Sample<T>::maximum);
                            const int colFirst = cols.first[static_cast<size_t>(x)];
                            const float* colShare = &cols.share[static_cast<size_t>(x) * cols.perSource];
                            // Only the destination pixels inside this tile.
                            const int qy0 = std::max(0, y0 - rowFirst);
                            const int qy1 = std::min(rows.perSource, y1 - rowFirst);
                            const int qx0 = std::max(0, x0 - colFirst);
                            const int qx1 = std::min(cols.perSource, x1 - colFirst);
                            for (int qy = qy0; qy < qy1; ++qy) {
                                const float b = rowShare[qy];
                                float* accRow = &acc[static_cast<size_t>(rowFirst + qy - y0) * kTile];
                                for (int qx = qx0; qx < qx1; ++qx)
                                    accRow[colFirst + qx - x0] += v * colShare[qx] * b;
                            }
                        }
                    }
                }
            }

            DataChannel* d = targets[ci];
            DataChannel::TileReadWrite out(d, d->tileIndex(tx, ty));
            T* samples = reinterpret_cast<T*>(out.data);
            for (int Y = y0; Y < y1; ++Y) {
                for (int X = x0; X < x1; ++X) {
                    const size_t a = static_cast<size_t>(Y - y0) * kTile + static_cast<size_t>(X - x0);
                    const size_t e =
                        static_cast<size_t>(Y & (kTile - 1)) * kTile + static_cast<size_t>(X & (kTile - 1));
                    const float mean = acc[a] * k;
                    if (!weighColour) {
                        samples[e] = toSample<T>(mean, clampToUnit);
                        if (isAlpha)
                            coverage[a] = mean / Sample<T>::maximum;
                    } else {
                        const float cover = coverage[a];
                        samples[e] = cover < 1e-6f ? T() : toSample<T>(mean / cover, clampToUnit);
                    }
                }
            }
            out.done();

            stage.step();
            if (stage.cancelled()) {
                stopped.store(true);
                return;
            }
        }
    };

    // ---- schedule: the tiles row by row on this thread, or the caller's ----
    const int tiles = tilesX * tilesY;
    if (schedule) {
        schedule(tiles, destinationTile);
    } else {
        for (int item = 0; item < tiles && !stopped.load(); ++item)
            destinationTile(item);
    }
}

template void resamplePlane<unsigned char>(const PixelPlane&, PixelPlane&, ProgressData*, bool,
                                           const TileSchedule&);
template void resamplePlane<unsigned short>(const PixelPlane&, PixelPlane&, ProgressData*, bool,
                                            const TileSchedule&);
template void resamplePlane<float>(const PixelPlane&, PixelPlane&, ProgressData*, bool, const TileSchedule&);

} // namespace DataStorage
} // namespace Ombri
