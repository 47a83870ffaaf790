#pragma once
// Mosaics for the demosaic tests: a known image sampled through a colour
// pattern, read back pixel by pixel, compared by PSNR; textures and the
// progress object that counts steps and cancels.

#include <QString>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "fileformat/FileFormatError.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace RawTest {

// A known image: the value of channel c at (x, y).
using Source = std::function<double(int x, int y, int c)>;
// The colour index a pattern gives the sensor cell (x, y).
using ColourAt = std::function<int(int x, int y)>;

// A mosaic of the source: each pixel its own colour's sample, 0 elsewhere.
inline PixelPlane mosaicOf(const ColourAt& colour, const std::vector<Channel>& ids, int w, int h,
                           const Source& source)
{
    return makePlane(ids, Ombri::DataStorage::ctFloat, w, h,
                     [&](int x, int y, int c) { return colour(x, y) == c ? source(x, y, c) : 0.0; });
}

// Every pixel of the plane, interleaved in the order of `ids`.
inline std::vector<float> pixels(const PixelPlane& p, const std::vector<Channel>& ids)
{
    using namespace Ombri;
    using namespace Ombri::DataStorage;
    std::vector<Channel> list = ids;
    list.push_back(kChannelListEnd);
    const int n = int(ids.size());
    std::vector<float> v(size_t(p.size.width) * size_t(p.size.height) * size_t(n));
    getData(p, RectT<int>(0, 0, p.size.width, p.size.height), v.data(), unsigned(p.size.width * n * 4),
            PixelFormat(list.data(), ctFloat));
    return v;
}

inline std::vector<float> sourcePixels(int w, int h, int n, const Source& source)
{
    std::vector<float> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                v.push_back(float(source(x, y, c)));
    return v;
}

inline double psnr(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - double(b[i])) * (double(a[i]) - double(b[i]));
    return 10.0 * std::log10(double(a.size()) / sum);
}

// A texture with detail at every scale, the same at the same position.
inline double noise(int x, int y, int c)
{
    uint32_t v = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(c + 1) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return double(v % 1001) / 1000.0;
}

// The message of the FileFormatError f throws, empty when it throws none.
inline QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Ombri::Document::FileFormat::FileFormatError& e) {
        return e.message();
    }
    return QString();
}

// Counts the steps and asks to stop once `stopAt` steps are done.
class CountingProgress : public Ombri::DataStorage::ProgressData {
public:
    void step() override
    {
        ProgressData::step();
        if (++steps == stopAt)
            cancel = true;
    }
    int steps = 0;
    int stopAt = -1;
};

} // namespace RawTest
