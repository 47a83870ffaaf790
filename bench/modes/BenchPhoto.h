#pragma once
// The picture the mode benches run on: smooth shading, coloured regions,
// edges, texture and noise, in 8 or 16 bits, the same samples in every bench.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"

namespace OmbriBench {

// The shading's colour waves: their strength and the step of their phase
// from one channel to the next (the Clarifex benches' picture has its own).
struct Waves {
    float amount = 0.2f, phaseStep = 2.1f;
};

// A w x h RGB picture of sample type T (`type`, largest value `m`). The
// columns left of `flatColumns` are one colour instead, `flat` (one value per
// channel): a picture with large flat areas.
template <class T = uint8_t>
Ombri::DataStorage::PixelPlane makeBenchPhoto(int w, int h, Ombri::DataStorage::ChannelType type = Ombri::DataStorage::ctUInt8,
                                              float m = 255.0f, int flatColumns = 0, const T* flat = nullptr,
                                              Waves waves = Waves())
{
    using namespace Ombri::DataStorage;
    const ChannelSet rgb{Channel::Red, Channel::Green, Channel::Blue};
    PixelPlane plane(rgb, type, Ombri::SizeT<int>(w, h));
    std::vector<T> block(static_cast<size_t>(w) * 64);
    uint32_t seed = 12345;
    int c = 0;
    for (Channel ch : rgb) {
        DataChannel* dst = plane.channelWriteOnly(ch);
        for (int y0 = 0; y0 < h; y0 += 64) {
            const int rows = std::min(64, h - y0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < w; ++x) {
                    const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y0 + y) / h;
                    float v = 0.35f + 0.3f * fx * (1.0f - fy) +
                              waves.amount * std::sin(9.0f * fx + 5.0f * fy + waves.phaseStep * c);
                    if ((x / 700 + (y0 + y) / 500) % 3 == 0)
                        v *= 0.45f;
                    v += 0.06f * std::sin(0.9f * x) * std::sin(0.7f * (y0 + y));
                    seed = seed * 1664525u + 1013904223u;
                    v += (static_cast<float>(seed >> 24) - 128.0f) / 128.0f * 0.03f;
                    T s = static_cast<T>(std::lround(std::min(1.0f, std::max(0.0f, v)) * m));
                    if (x < flatColumns)
                        s = flat[c];
                    block[static_cast<size_t>(y) * w + x] = s;
                }
            setData(*dst, Ombri::RectT<int>(0, y0, w, y0 + rows), block.data(), static_cast<unsigned>(w * sizeof(T)));
        }
        ++c;
    }
    return plane;
}

} // namespace OmbriBench
