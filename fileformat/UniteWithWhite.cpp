// Flattening a plane onto the white of its colour space by its alpha channel.
//
// Arithmetic: c' = (c·a + w·(max − a)) / max with integer division for 8- and
// 16-bit samples (w = max gives c·a/max + (max − a) exactly), c' = w·(1 − a) +
// c·a for floats; w is the channel's white: no ink (0) for CMYK inks, neutral
// for Lab a and b, full scale otherwise. Products are unsigned 32-bit: 65535² fits.
//
// Schedule: tile by tile; an opaque uniform alpha tile is skipped without
// touching a sample, another uniform tile uses its one value.

#include "fileformat/FileFormatBase.h"

#include <cstring>
#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

constexpr int kTileSamples = 64 * 64;

enum class White { Full, None, Neutral };

White whiteOf(Channel c)
{
    switch (c) {
    case Channel::Cyan:
    case Channel::Magenta:
    case Channel::Yellow:
    case Channel::Black:
        return White::None;
    case Channel::A:
    case Channel::B:
        return White::Neutral;
    default:
        return White::Full;
    }
}

template <class T>
struct Samples;

template <>
struct Samples<quint8> {
    static constexpr quint8 kOpaque = 0xFF;
    static quint8 white(White w) { return w == White::Full ? 0xFF : w == White::Neutral ? 128 : 0; }
    static quint8 mix(quint8 c, quint8 a, quint8 w)
    {
        return quint8((unsigned(c) * a + unsigned(w) * (255u - a)) / 255u);
    }
};

template <>
struct Samples<quint16> {
    static constexpr quint16 kOpaque = 0xFFFF;
    static quint16 white(White w) { return w == White::Full ? 0xFFFF : w == White::Neutral ? 0x8000 : 0; }
    static quint16 mix(quint16 c, quint16 a, quint16 w)
    {
        return quint16((uint32_t(c) * a + uint32_t(w) * (65535u - a)) / 65535u);
    }
};

template <>
struct Samples<float> {
    static constexpr float kOpaque = 1.0f;
    static float white(White w) { return w == White::Full ? 1.0f : w == White::Neutral ? 128.0f / 255.99609375f : 0.0f; }
    static float mix(float c, float a, float w) { return w * (1.0f - a) + c * a; }
};

template <>
struct Samples<double> {
    static constexpr double kOpaque = 1.0;
    static double white(White w) { return w == White::Full ? 1.0 : w == White::Neutral ? 128.0 / 255.99609375 : 0.0; }
    static double mix(double c, double a, double w) { return w * (1.0 - a) + c * a; }
};

struct Target {
    DataChannel* channel;
    White white;
};

template <class T>
void flatten(const DataChannel& alpha, const std::vector<Target>& targets)
{
    using S = Samples<T>;
    for (int index = 0; index < alpha.tileCount(); ++index) {
        const bool uniform = alpha.isTileMonotone(index);
        T value{};
        if (uniform) {
            alpha.getTileMonotoneValue(index, &value);
            if (value == S::kOpaque)
                continue;
        }
        DataChannel::TileReadOnly alphaTile(&alpha, index);
        const T* a = uniform ? nullptr : reinterpret_cast<const T*>(alphaTile.data);
        for (const Target& t : targets) {
            // Tile data: kTileSamples samples of T, row pitch 64, owned by the channel.
            DataChannel::TileReadWrite tile(t.channel, index);
            T* c = reinterpret_cast<T*>(tile.data);
            if (!c)
                continue;
            const T w = S::white(t.white);
            if (uniform) {
                for (int i = 0; i < kTileSamples; ++i)
                    c[i] = S::mix(c[i], value, w);
            } else if (a) {
                for (int i = 0; i < kTileSamples; ++i)
                    if (a[i] != S::kOpaque)
                        c[i] = S::mix(c[i], a[i], w);
            }
            tile.done();
        }
    }
}

} // namespace

void FileFormatBase::UniteWithWhite(PixelPlane& plane)
{
    if (!plane.hasChannel(Channel::Alpha))
        return;
    const DataChannel* alpha = plane.channelReadOnly(Channel::Alpha);
    const ChannelType type = alpha->type();
    const ChannelSet set = plane.channelSet(cfColor | cfAuxiliary);
    std::vector<Target> targets;
    for (auto it = set.begin(); it != set.end(); ++it) {
        if (*it == Channel::Alpha)
            continue;
        DataChannel* channel = plane.channelReadWrite(*it);
        if (!channel)
            continue;
        // A channel of another sample type or size cannot meet the alpha sample
        // by sample; it is left as it is.
        if (channel->type() == type && channel->size() == alpha->size())
            targets.push_back({channel, whiteOf(*it)});
    }
    switch (type) {
    case ctUInt8:
        flatten<quint8>(*alpha, targets);
        break;
    case ctUInt16:
        flatten<quint16>(*alpha, targets);
        break;
    case ctFloat:
        flatten<float>(*alpha, targets);
        break;
    case ctDouble:
        flatten<double>(*alpha, targets);
        break;
    default:
        break;
    }
    plane.dropChannel(Channel::Alpha);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
