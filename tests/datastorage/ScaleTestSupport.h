#pragma once
// Shared pieces of the resampling tests: plain images (the independent model),
// channels made from them, test patterns, the geometry the methods share, and a
// comparison that names the first wrong sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "datastorage/core/Channel.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"

namespace ScaleTest {

using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::DataChannel;

template <class T>
constexpr int typeCode()
{
    if (std::is_same<T, uint8_t>::value)
        return Ombri::DataStorage::ctUInt8;
    if (std::is_same<T, uint16_t>::value)
        return Ombri::DataStorage::ctUInt16;
    if (std::is_same<T, float>::value)
        return Ombri::DataStorage::ctFloat;
    return Ombri::DataStorage::ctDouble;
}

// A row-major image of one channel.
template <class T>
struct Image {
    int width = 0;
    int height = 0;
    std::vector<T> px;

    Image() = default;
    Image(int w, int h, T fill = T()) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
    T& at(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
    const T& at(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

template <class T>
DataChannel makeChannel(const Image<T>& img)
{
    DataChannel ch(SizeT<int>(img.width, img.height), typeCode<T>());
    if (!img.px.empty())
        setData(ch, ch.rect(), img.px.data(), unsigned(img.width * sizeof(T)));
    return ch;
}

template <class T>
Image<T> readChannel(const DataChannel& ch)
{
    Image<T> img(ch.size().width, ch.size().height);
    if (!img.px.empty())
        getData(ch, ch.rect(), img.px.data(), unsigned(img.width * sizeof(T)));
    return img;
}

// A sample of the type's nominal range; floats reach a little past [0, 1] so that
// clamping is exercised.
template <class T>
T randomSample(std::mt19937& rng)
{
    if constexpr (std::is_integral<T>::value)
        return T(rng());
    else
        return T(std::uniform_real_distribution<double>(-0.2, 1.2)(rng));
}

// Noise, with some 64x64 tiles of one value each (diagonal bands of tiles), so
// that constant tiles and uniform areas meet varying ones.
template <class T>
Image<T> patternImage(int w, int h, unsigned seed, bool withConstantTiles = true)
{
    std::mt19937 rng(seed);
    Image<T> img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = randomSample<T>(rng);
    if (withConstantTiles) {
        for (int ty = 0; ty * 64 < h; ++ty)
            for (int tx = 0; tx * 64 < w; ++tx) {
                if ((tx + 2 * ty) % 3 != 0)
                    continue;
                const T v = randomSample<T>(rng);
                for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                    for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                        img.at(x, y) = v;
            }
    }
    return img;
}

template <class T>
std::string show(T v)
{
    std::ostringstream s;
    if constexpr (std::is_integral<T>::value)
        s << int64_t(v);
    else
        s << std::setprecision(std::is_same<T, float>::value ? 9 : 17) << double(v);
    return s.str();
}

// Bitwise equality of every sample; names the first wrong one.
template <class T>
::testing::AssertionResult sameImage(const Image<T>& expected, const Image<T>& got)
{
    if (expected.width != got.width || expected.height != got.height)
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << ", expected "
                                             << expected.width << "x" << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (std::memcmp(&expected.at(x, y), &got.at(x, y), sizeof(T)) != 0)
                return ::testing::AssertionFailure() << "first wrong sample at (" << x << ", " << y << "): got "
                                                     << show(got.at(x, y)) << ", expected " << show(expected.at(x, y));
    return ::testing::AssertionSuccess();
}

// Equality within `tolerance` (absolute, in sample units); names the first sample
// outside it.
template <class T>
::testing::AssertionResult closeImage(const Image<T>& expected, const Image<T>& got, double tolerance)
{
    if (expected.width != got.width || expected.height != got.height)
        return ::testing::AssertionFailure() << "size mismatch";
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (!(std::fabs(double(expected.at(x, y)) - double(got.at(x, y))) <= tolerance))
                return ::testing::AssertionFailure() << "first sample off by more than " << tolerance << " at (" << x
                                                     << ", " << y << "): got " << show(got.at(x, y)) << ", expected "
                                                     << show(expected.at(x, y));
    return ::testing::AssertionSuccess();
}

// ---- The geometry the methods share, written the plain way --------------------------

inline RectT<int> clipTo(const RectT<int>& r, int w, int h)
{
    RectT<int> c(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h));
    return c.isEmpty() ? RectT<int>() : c;
}

// The source rectangle a destination tile part covers, rounded outwards.
inline RectT<int> coveredBy(const RectT<int>& part, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    const int64_t sW = srcRect.width(), sH = srcRect.height(), dW = dstRect.width(), dH = dstRect.height();
    return RectT<int>(int((part.left - dstRect.left) * sW / dW + srcRect.left),
                      int((part.top - dstRect.top) * sH / dH + srcRect.top),
                      int(((part.right - dstRect.left) * sW + dW - 1) / dW + srcRect.left),
                      int(((part.bottom - dstRect.top) * sH + dH - 1) / dH + srcRect.top));
}

// Whether every sample of r (inside the image) holds one value; the value in *v.
template <class T>
bool uniformArea(const Image<T>& img, const RectT<int>& r, T* v)
{
    const T first = img.at(r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (std::memcmp(&img.at(x, y), &first, sizeof(T)) != 0)
                return false;
    *v = first;
    return true;
}

// The destination tile part that holds (x, y).
inline RectT<int> tilePartOf(int x, int y, const RectT<int>& dstClip)
{
    RectT<int> t((x >> 6) << 6, (y >> 6) << 6, ((x >> 6) << 6) + 64, ((y >> 6) << 6) + 64);
    return t.intersected(dstClip);
}

// Samples saturated and rounded the way every float-to-integer store is: below 0
// gives 0, above the maximum the maximum, NaN 0, to nearest with ties to even.
// Floats clamp to [0, 1], NaN 0.
template <class T>
T saturate(double v)
{
    if constexpr (std::is_integral<T>::value) {
        const double top = double(std::numeric_limits<T>::max());
        if (!(v > 0.0))
            return T(0);
        if (v >= top)
            return T(top);
        double r = std::floor(v);
        const double f = v - r;
        if (f > 0.5 || (f == 0.5 && std::fmod(r, 2.0) != 0.0))
            r += 1.0;
        return T(r);
    } else {
        if (!(v > 0.0))
            return T(0);
        return v < 1.0 ? T(v) : T(1);
    }
}

// One geometry: a source channel, a destination channel and the two rectangles.
struct Geometry {
    const char* name;
    SizeT<int> srcSize;
    RectT<int> srcRect;
    SizeT<int> dstSize;
    RectT<int> dstRect;
};

// Progress that records what the methods report.
class RecordingProgress : public Ombri::DataStorage::ProgressData {
public:
    void step() override
    {
        ++steps;
        units += 1;
        lastTotal = total;
        depthDuringSteps = int(stages.size());
        if (cancelOnFirstStep)
            cancel.store(true);
        ProgressData::step();
    }
    void step(int n) override
    {
        ++steps;
        units += n;
        lastTotal = total;
        depthDuringSteps = int(stages.size());
        if (cancelOnFirstStep)
            cancel.store(true);
        ProgressData::step(n);
    }

    int steps = 0;
    int64_t units = 0;
    int lastTotal = -1;
    int depthDuringSteps = -1;
    bool cancelOnFirstStep = false;
};

} // namespace ScaleTest
