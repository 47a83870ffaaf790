#pragma once
// Small planes for the raw development tests: made from a function of
// position and channel, read back sample by sample in the channel's own type.

#include <cstdint>
#include <functional>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace RawTest {

using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelType;
using Ombri::DataStorage::PixelPlane;

inline void fillChannel(PixelPlane& p, Channel id, const std::function<double(int, int)>& f)
{
    using namespace Ombri;
    using namespace Ombri::DataStorage;
    const ChannelType type = p.channelType(id);
    const int w = p.size.width, h = p.size.height;
    const Channel list[] = {id, kChannelListEnd};
    if (type == ctFloat) {
        std::vector<float> buf(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                buf[size_t(y) * size_t(w) + size_t(x)] = float(f(x, y));
        setData(p, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * 4), PixelFormat(list, ctFloat));
    } else {
        std::vector<uint16_t> buf(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                buf[size_t(y) * size_t(w) + size_t(x)] = uint16_t(f(x, y));
        setData(p, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * 2), PixelFormat(list, ctUInt16));
    }
}

// A plane of the channels in `ids` (in that order the colour index c of f).
inline PixelPlane makePlane(const std::vector<Channel>& ids, ChannelType type, int w, int h,
                            const std::function<double(int, int, int)>& f)
{
    using namespace Ombri;
    using namespace Ombri::DataStorage;
    ChannelSet set;
    for (Channel id : ids)
        set.addChannel(id);
    PixelPlane p(set, type, SizeT<int>(w, h));
    for (size_t c = 0; c < ids.size(); ++c)
        fillChannel(p, ids[c], [&f, c](int x, int y) { return f(x, y, int(c)); });
    return p;
}

// The sample at (x, y) in the channel's own type (16-bit as its integer value).
inline double sampleAt(const PixelPlane& p, Channel id, int x, int y)
{
    using namespace Ombri;
    using namespace Ombri::DataStorage;
    const Channel list[] = {id, kChannelListEnd};
    const RectT<int> r(x, y, x + 1, y + 1);
    if (p.channelType(id) == ctFloat) {
        float v = 0;
        getData(p, r, &v, 4, PixelFormat(list, ctFloat));
        return double(v);
    }
    uint16_t v = 0;
    getData(p, r, &v, 2, PixelFormat(list, ctUInt16));
    return double(v);
}

inline std::vector<float> channelSamples(const PixelPlane& p, Channel id)
{
    using namespace Ombri;
    using namespace Ombri::DataStorage;
    const Channel list[] = {id, kChannelListEnd};
    std::vector<float> v(size_t(p.size.width) * size_t(p.size.height));
    getData(p, RectT<int>(0, 0, p.size.width, p.size.height), v.data(), unsigned(p.size.width * 4),
            PixelFormat(list, ctFloat));
    return v;
}

const std::vector<Channel> kRGB = {Channel::Red, Channel::Green, Channel::Blue};
const std::vector<Channel> kGCMY = {Channel::Green, Channel::Cyan, Channel::Magenta, Channel::Yellow};

} // namespace RawTest
