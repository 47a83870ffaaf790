#pragma once
// The plain answer of the three-operand interpolation, written out the simplest
// way for the tests to compare with: each operand converted as the tile driver
// converts into the working type, the interpolation there in plain integer or
// float arithmetic, the result converted into the result's type. At full opacity
// the work runs in V, the working type of A and B; below it the factor is
// opacity times T and the work runs in W, the working type of V and T; at
// opacity 0 the result is A converted.

#include "tests/datastorage/processing/IpolTestSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace OmbriTest {
namespace Ipol {

using Samples::convert;

template <class X>
X scaleBy(X x, X y)
{
    if constexpr (std::is_same_v<X, float>)
        return x * y + 0.0f;
    else {
        const std::uint64_t full = std::is_same_v<X, u8> ? 255 : 65535;
        return X((std::uint64_t(x) * y + full / 2) / full);
    }
}

template <class X>
X mixBy(X a, X b, X t)
{
    if constexpr (std::is_same_v<X, float>)
        return (t * b + (1.0f - t) * a) + 0.0f;
    else {
        const std::uint64_t full = std::is_same_v<X, u8> ? 255 : 65535;
        return X((std::uint64_t(b) * t + (full - t) * std::uint64_t(a) + full / 2) / full);
    }
}

template <class W>
W opacityIn(float parameter)
{
    const float clamped = parameter > 1.0f ? 1.0f : parameter > 0.0f ? parameter : 0.0f;
    if constexpr (std::is_same_v<W, float>)
        return clamped;
    else
        return W(std::nearbyint(clamped * (std::is_same_v<W, u8> ? 255.0f : 65535.0f)));
}

// The samples of a plane converted as the driver converts into X.
template <class X>
std::vector<X> samplesIn(const Plane& p)
{
    std::vector<X> out(p.count());
    for (std::size_t i = 0; i < out.size(); ++i) {
        switch (p.code) {
        case -1: out[i] = convert<X>(*static_cast<const u8*>(p.at(i))); break;
        case -2: out[i] = convert<X>(*static_cast<const u16*>(p.at(i))); break;
        default: out[i] = convert<X>(*static_cast<const float*>(p.at(i))); break;
        }
    }
    return out;
}

// x converted as the driver converts into the type of `out`, as its sample i.
template <class X>
void storeAt(Plane& out, std::size_t i, X x)
{
    switch (out.code) {
    case -1: *static_cast<u8*>(out.at(i)) = convert<u8>(x); break;
    case -2: *static_cast<u16*>(out.at(i)) = convert<u16>(x); break;
    default: *static_cast<float*>(out.at(i)) = convert<float>(x); break;
    }
}

// Where sample i of the result finds its B sample: the index in B, or -1 outside.
using BIndex = std::vector<std::ptrdiff_t>;

// The interpolation of every sample of a, b (through bIndex) and t, written into
// `want` where B has a sample. V is the working type of a and b, W that of V and t.
template <class V, class W>
void interpolationsIn(const Plane& a, const Plane& b, const Plane& t, const BIndex& bIndex, float parameter,
                      Plane& want)
{
    const W op = opacityIn<W>(parameter);
    const W full = std::is_same_v<W, float> ? W(1) : W(std::is_same_v<W, u8> ? 255 : 65535);
    if (op == W(0)) {
        // A converted straight into the result's type.
        const Plane& from = a;
        for (std::size_t i = 0; i < want.count(); ++i) {
            if (bIndex[i] < 0)
                continue;
            switch (from.code) {
            case -1: storeAt(want, i, *static_cast<const u8*>(from.at(i))); break;
            case -2: storeAt(want, i, *static_cast<const u16*>(from.at(i))); break;
            default: storeAt(want, i, *static_cast<const float*>(from.at(i))); break;
            }
        }
    } else if (op == full) {
        const std::vector<V> av = samplesIn<V>(a), bv = samplesIn<V>(b), tv = samplesIn<V>(t);
        for (std::size_t i = 0; i < want.count(); ++i)
            if (bIndex[i] >= 0)
                storeAt(want, i, mixBy<V>(av[i], bv[std::size_t(bIndex[i])], tv[i]));
    } else {
        const std::vector<W> av = samplesIn<W>(a), bv = samplesIn<W>(b), tv = samplesIn<W>(t);
        for (std::size_t i = 0; i < want.count(); ++i)
            if (bIndex[i] >= 0)
                storeAt(want, i, mixBy<W>(av[i], bv[std::size_t(bIndex[i])], scaleBy<W>(op, tv[i])));
    }
}

using Interpolations = void (*)(const Plane&, const Plane&, const Plane&, const BIndex&, float, Plane&);

// The interpolation for the working types of the codes a, b and t.
inline Interpolations interpolationsFor(int a, int b, int t)
{
    const int v = wider(a, b);
    const int w = wider(v, t);
    if (v == -1)
        return w == -1 ? &interpolationsIn<u8, u8> : &interpolationsIn<u8, u16>;
    if (v == -2)
        return &interpolationsIn<u16, u16>;
    return w == -1 ? &interpolationsIn<float, u8> : w == -2 ? &interpolationsIn<float, u16>
                                                            : &interpolationsIn<float, float>;
}

// One float result from float operands.
inline float interpolationF(float a, float b, float t, float parameter)
{
    const auto plane = [](float v) {
        Plane p{-3, 1, std::vector<unsigned char>(sizeof(float))};
        setAt(-3, p.at(0), v);
        return p;
    };
    Plane out = plane(0.0f);
    interpolationsIn<float, float>(plane(a), plane(b), plane(t), BIndex{0}, parameter, out);
    return valueAt(-3, out.at(0));
}

} // namespace Ipol
} // namespace OmbriTest
