#pragma once
// The file-format benchmarks' source image: a generated 6000 x 4000 8-bit RGB
// plane of smooth gradients, a few edges and mild noise, which compresses like
// a photograph. Built once per process.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace OmbriBench {

constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

inline const Ombri::DataStorage::PixelPlane& photo()
{
    using namespace Ombri;
    using namespace Ombri::DataStorage;
    static PixelPlane plane = [] {
        PixelPlane p(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8,
                     SizeT<int>(kPhotoWidth, kPhotoHeight));
        std::mt19937 rng(7);
        std::vector<uint8_t> row(size_t(kPhotoWidth) * 3);
        const PixelFormat f = p.pixelFormat(cfAll);
        for (int y = 0; y < kPhotoHeight; ++y) {
            for (int x = 0; x < kPhotoWidth; ++x) {
                const double u = x / double(kPhotoWidth), v = y / double(kPhotoHeight);
                const double base = 0.5 + 0.3 * std::sin(6 * u + 3 * v) * std::cos(4 * v - 2 * u);
                const int noise = int(rng() % 9) - 4;
                const int edge = ((x / 600 + y / 500) & 1) ? 30 : 0;
                for (int c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + c] =
                        uint8_t(std::clamp(int(255 * base * (0.8 + 0.1 * c)) + edge + noise, 0, 255));
            }
            setData(p, RectT<int>(0, y, kPhotoWidth, y + 1), row.data(), unsigned(row.size()), f);
        }
        return p;
    }();
    return plane;
}

} // namespace OmbriBench
