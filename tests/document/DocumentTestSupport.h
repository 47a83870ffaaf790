/*
 * Fills data channels from a function and reads them back as plain row-by-row arrays, so tests can
 * compare samples without handling the channel's storage. Buffers are packed, with width times
 * sample size as the row step, and the template type has to match the channel's sample type.
 */
#pragma once
// Small builders and readers for the document tests.

#include <functional>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/SharedPtr.h"
#include "datastorage/planes/PixelPlane.h"

namespace OmbriTest {

using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;

// A channel of type T whose sample (x, y) is f(x, y).
template <class T>
Ombri::DataStorage::DataChannel* makeChannel(int w, int h, const std::function<T(int, int)>& f)
{
    // One byte selects -1, two bytes -2, and other sizes -3, the code of float samples.
    constexpr int code = sizeof(T) == 1 ? -1 : (sizeof(T) == 2 ? -2 : -3);
    auto* ch = new Ombri::DataStorage::DataChannel(SizeT<int>(w, h), code);
    std::vector<T> buf(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buf[static_cast<size_t>(y) * w + x] = f(x, y);
    Ombri::DataStorage::setData(*ch, ch->rect(), buf.data(), static_cast<unsigned>(w * sizeof(T)));
    return ch;
}

template <class T>
std::vector<T> readChannel(const Ombri::DataStorage::DataChannel& ch)
{
    std::vector<T> buf(static_cast<size_t>(ch.size().width) * ch.size().height);
    Ombri::DataStorage::getData(ch, ch.rect(), buf.data(), static_cast<unsigned>(ch.size().width * sizeof(T)));
    return buf;
}

template <class T>
T sampleAt(const Ombri::DataStorage::DataChannel& ch, int x, int y)
{
    // The rectangle excludes its right and lower edges, so it covers just (x, y).
    T v{};
    Ombri::DataStorage::getData(ch, RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

// Takes over a raw channel such as makeChannel returns.
inline Ombri::SharedPtr<Ombri::DataStorage::DataChannel> channelPtr(Ombri::DataStorage::DataChannel* ch)
{
    return Ombri::SharedPtr<Ombri::DataStorage::DataChannel>(ch);
}

} // namespace OmbriTest
