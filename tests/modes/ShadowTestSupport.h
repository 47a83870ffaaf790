#pragma once
// Helpers of the Smart Correction tests: planes and pyramids built from plain
// per-channel vectors, read back as doubles.

#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"

namespace ShadowTest {

using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ChannelType;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::PixelPlane;

// A plane of the given channels and type; channel k takes values[k] (row-major
// w x h, converted to the sample type; one value fills the whole channel).
inline PixelPlane makePlane(const std::vector<Channel>& channels, ChannelType type, int w, int h,
                            const std::vector<std::vector<double>>& values)
{
    ChannelSet set;
    for (Channel c : channels)
        set.addChannel(c);
    PixelPlane p(set, type, SizeT<int>(w, h));
    for (size_t k = 0; k < channels.size(); ++k) {
        const std::vector<double>& v = values[k];
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        std::vector<unsigned char> buf(n * static_cast<size_t>(Ombri::DataStorage::elementSize(type)));
        for (size_t i = 0; i < n; ++i) {
            const double x = v.size() == 1 ? v[0] : v[i];
            if (type == Ombri::DataStorage::ctUInt8)
                buf[i] = static_cast<uint8_t>(x);
            else if (type == Ombri::DataStorage::ctUInt16) {
                const uint16_t s = static_cast<uint16_t>(x);
                std::memcpy(&buf[i * 2], &s, 2);
            } else {
                const float f = static_cast<float>(x);
                std::memcpy(&buf[i * 4], &f, 4);
            }
        }
        Ombri::DataStorage::setData(*p.channelReadWrite(channels[k]), RectT<int>(0, 0, w, h), buf.data(),
                                    static_cast<unsigned>(w * Ombri::DataStorage::elementSize(type)));
    }
    return p;
}

// One channel of a plane as doubles. The tests compare whole pictures many
// times over at -O0: one pass per type, no per-sample calls.
inline std::vector<double> samples(const PixelPlane& p, Channel c)
{
    const DataChannel* ch = p.channelReadOnly(c);
    const int w = p.size.width, h = p.size.height;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (!ch)
        return std::vector<double>(n);
    const ChannelType type = ch->type();
    const int es = ch->elementSize();
    std::vector<unsigned char> buf(n * static_cast<size_t>(es));
    unsigned char* const bytes = buf.data();
    Ombri::DataStorage::getData(*ch, RectT<int>(0, 0, w, h), bytes, static_cast<unsigned>(w * es));
    std::vector<double> out;
    if (type == Ombri::DataStorage::ctUInt8) {
        out.assign(bytes, bytes + n);
    } else if (type == Ombri::DataStorage::ctUInt16) {
        std::vector<uint16_t> s(n);
        std::memcpy(s.data(), bytes, n * 2);
        out.assign(s.data(), s.data() + n);
    } else {
        std::vector<float> f(n);
        std::memcpy(f.data(), bytes, n * 4);
        out.assign(f.data(), f.data() + n);
    }
    return out;
}

inline std::vector<float> channelFloats(const DataChannel& c)
{
    const int w = c.size().width, h = c.size().height;
    std::vector<float> v(static_cast<size_t>(w) * static_cast<size_t>(h));
    Ombri::DataStorage::getData(c, RectT<int>(0, 0, w, h), v.data(), static_cast<unsigned>(w * sizeof(float)));
    return v;
}

} // namespace ShadowTest
