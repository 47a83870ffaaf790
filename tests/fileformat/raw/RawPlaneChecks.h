#pragma once
// Reading planes back in the raw container tests: every colour sample as a
// double, one channel of a 16-bit plane, the mosaic sample of each pixel, and
// a window of sensor rows.

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace OmbriTest {
namespace RawCheck {

// The colour samples of a 16-bit or float plane as doubles, pixel after pixel.
inline std::vector<double> samplesOf(const Ombri::DataStorage::PixelPlane& plane)
{
    using namespace Ombri::DataStorage;
    const PixelFormat format = plane.pixelFormat(cfColor);
    const size_t n = size_t(plane.size.width) * size_t(plane.size.height) * size_t(format.count);
    std::vector<double> out(n);
    if (n == 0)
        return out;
    const Ombri::RectT<int> all(0, 0, plane.size.width, plane.size.height);
    const unsigned stride = unsigned(format.pixelSize * plane.size.width);
    if (plane.colorChannelType() == ctFloat) {
        std::vector<float> f(n);
        getData(plane, all, f.data(), stride, format);
        std::copy(f.begin(), f.end(), out.begin());
    } else {
        std::vector<uint16_t> u(n);
        getData(plane, all, u.data(), stride, format);
        std::copy(u.begin(), u.end(), out.begin());
    }
    return out;
}

// The 16-bit samples of colour channel `c`, row by row.
inline std::vector<uint16_t> channelOf(const Ombri::DataStorage::PixelPlane& plane, int c)
{
    const Ombri::DataStorage::PixelFormat format = plane.pixelFormat(Ombri::DataStorage::cfColor);
    const int w = plane.size.width, h = plane.size.height;
    std::vector<uint16_t> px(size_t(w) * size_t(h) * 3);
    Ombri::DataStorage::getData(plane, Ombri::RectT<int>(0, 0, w, h), px.data(), unsigned(w) * 6, format);
    std::vector<uint16_t> out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = px[i * 3 + size_t(c)];
    return out;
}

// The sum of the three channels: the mosaic sample where one channel holds it.
inline std::vector<uint16_t> mosaicOf(const Ombri::DataStorage::PixelPlane& plane)
{
    std::vector<uint16_t> out = channelOf(plane, 0);
    const std::vector<uint16_t> g = channelOf(plane, 1), b = channelOf(plane, 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint16_t(out[i] + g[i] + b[i]);
    return out;
}

// Rows top.. of the sensor, columns left..left + w.
inline std::vector<uint16_t> window(const std::vector<std::vector<uint16_t>>& rows, uint32_t top, uint32_t left,
                                    uint32_t w, uint32_t h)
{
    std::vector<uint16_t> out;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            out.push_back(rows[top + y][left + x]);
    return out;
}

// The threads of this process, from the system's task list.
inline int processThreads()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The threads once they are down to `expected`, waiting up to two seconds: a
// joined thread can stay in the task list for a moment until the system has
// reaped it.
inline int threadsSettledTo(int expected)
{
    int n = processThreads();
    for (int i = 0; i < 2000 && n > expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = processThreads();
    }
    return n;
}

} // namespace RawCheck
} // namespace OmbriTest
