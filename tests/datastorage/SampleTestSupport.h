#pragma once
// The plain per-sample answers that the operation tests compare against: how
// a float is stored into an integer sample and how the tile driver converts one
// sample between types. Written out the simplest way, independent of the code.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "datastorage/core/DataChannel.h"

namespace OmbriTest {
namespace Samples {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// Every sample of a channel, row by row.
template <class T>
std::vector<T> readAll(const Ombri::DataStorage::DataChannel& c)
{
    std::vector<T> out(std::size_t(c.size().width) * std::size_t(c.size().height));
    Ombri::DataStorage::getData(c, c.rect(), out.data(), unsigned(c.size().width * sizeof(T)));
    return out;
}

// Writes the 64 x 64 samples of one tile (row by row) into tile `index`.
template <class T>
void writeTile(Ombri::DataStorage::DataChannel& c, int index, const std::vector<T>& samples)
{
    Ombri::DataStorage::setData(c, c.tileRect(index), samples.data(), unsigned(64 * sizeof(T)));
}

template <class T>
constexpr int codeOf()
{
    return std::is_same_v<T, u8> ? -1 : std::is_same_v<T, u16> ? -2 : -3;
}

template <class T>
std::string show(T v)
{
    std::ostringstream s;
    s.precision(9);
    s << +v;
    return s.str();
}

template <class T>
bool sameBits(T x, T y)
{
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// Equal bits, or both NaN: when two operands are NaN the vector and scalar
// paths may return either one's sign and payload.
template <class T>
bool sameSample(T x, T y)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (x != x && y != y)
            return true;
    }
    return sameBits(x, y);
}

inline float normalised(u8 v) { return float(v) * (1.0f / 255.0f); }
inline float normalised(u16 v) { return float(v) * (1.0f / 65535.0f); }
inline float normalised(float v) { return v; }

// A float stored into T: saturated, NaN 0, nearest with ties to even (the
// default rounding mode of nearbyint).
template <class T>
T store(float u)
{
    if constexpr (std::is_same_v<T, float>) {
        return u;
    } else {
        const float top = std::is_same_v<T, u8> ? 255.0f : 65535.0f;
        const float p = u * top;
        if (!(p > 0.0f))
            return 0;
        if (p >= top)
            return T(top);
        return T(std::nearbyint(p));
    }
}

// One sample of type S as the driver copies it into T.
template <class T, class S>
T convert(S v)
{
    if constexpr (std::is_same_v<T, S>)
        return v;
    else if constexpr (std::is_same_v<S, float>)
        return store<T>(v);
    else if constexpr (std::is_same_v<T, float>)
        return normalised(v);
    else if constexpr (std::is_same_v<T, u16>)
        return T(v * 257u);
    else
        return T((v + 127u) / 257u);
}

} // namespace Samples
} // namespace OmbriTest
