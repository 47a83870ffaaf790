#pragma once
// Helpers of the pixel-operation tests: channels filled from a function, whole
// channels read back, and the first differing sample of two planes.

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Region.h"

namespace OmbriTest {

using Ombri::DataStorage::DataChannel;
using Ombri::Detail::RectT;
using Ombri::Detail::SizeT;
using Ombri::Detail::tRegion;

// A channel of w x h samples of type `type` (sample type T), sample (x, y) = f(x, y).
template <class T>
DataChannel makeChannel(int w, int h, int type, const std::function<T(int, int)>& f)
{
    DataChannel c(SizeT<int>(w, h), type);
    std::vector<T> buf(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buf[static_cast<size_t>(y) * w + x] = f(x, y);
    Ombri::DataStorage::setData(c, RectT<int>(0, 0, w, h), buf.data(), static_cast<unsigned>(w * sizeof(T)));
    return c;
}

template <class T>
std::vector<T> readChannel(const DataChannel& c)
{
    const int w = c.size().width, h = c.size().height;
    std::vector<T> buf(static_cast<size_t>(w) * h);
    Ombri::DataStorage::getData(c, RectT<int>(0, 0, w, h), buf.data(), static_cast<unsigned>(w * sizeof(T)));
    return buf;
}

inline tRegion<int> regionOf(std::initializer_list<RectT<int>> rects)
{
    tRegion<int> r;
    for (const RectT<int>& rect : rects)
        r.add(rect);
    return r;
}

template <class T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Empty when equal bit for bit; else the first differing position with both values.
template <class T>
std::string firstDifference(const std::vector<T>& got, const std::vector<T>& want, int width)
{
    if (got.size() != want.size())
        return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        if (!sameBits(got[i], want[i])) {
            std::ostringstream s;
            s << "first difference at (" << (i % width) << ", " << (i / width) << "): got " << +got[i]
              << ", want " << +want[i];
            return s.str();
        }
    }
    return std::string();
}

} // namespace OmbriTest
