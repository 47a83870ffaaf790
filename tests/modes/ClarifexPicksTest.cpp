// The preview levels picked straight from a finer level against the chain of
// 2:1 picks that the levels and the pyramids make: every parity of width and
// height at every step, images of several destination tiles whose last ones
// are partial, 8- and 16-bit samples; other sample types are refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/ScaleData.h"
#include "modes/clarifex/ClarifexPicks.h"

namespace ClarifexPicksTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::PixelPlane;

namespace {

// An RGB plane whose samples differ from their neighbours' in every direction.
PixelPlane patterned(int w, int h, DataStorage::ChannelType type)
{
    const ChannelSet rgb = ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false);
    PixelPlane plane(rgb, type, SizeT<int>(w, h));
    uint32_t k = 1;
    for (Channel c : rgb) {
        std::vector<uint16_t> wide(size_t(w) * size_t(h));
        std::vector<uint8_t> narrow(wide.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = (uint32_t(y) * 40503u + uint32_t(x) * 2654435761u + k * 97u) >> 7;
                wide[size_t(y) * size_t(w) + size_t(x)] = uint16_t(v);
                narrow[size_t(y) * size_t(w) + size_t(x)] = uint8_t(v ^ (v >> 8));
            }
        if (type == DataStorage::ctUInt16)
            DataStorage::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, w, h), wide.data(), unsigned(w) * 2u);
        else
            DataStorage::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, w, h), narrow.data(), unsigned(w));
        ++k;
    }
    return plane;
}

PixelPlane halved(const PixelPlane& from)
{
    const SizeT<int> size((from.size.width + 1) / 2, (from.size.height + 1) / 2);
    const ChannelSet channels = from.channelSet(DataStorage::cfAll);
    PixelPlane to(channels, from.channelReadOnly(*channels.begin())->type(), size);
    for (Channel c : channels)
        EXPECT_TRUE(DataStorage::scaleData<DataStorage::HalfPick>(
            *to.channelReadWrite(c), *from.channelReadOnly(c), RectT<int>(0, 0, size.width, size.height),
            RectT<int>(0, 0, from.size.width, from.size.height), nullptr));
    return to;
}

// Every channel as 16-bit values, row by row.
std::vector<uint16_t> samplesOf(const PixelPlane& plane)
{
    std::vector<uint16_t> all;
    const int w = plane.size.width, h = plane.size.height;
    for (Channel c : plane.channelSet(DataStorage::cfAll)) {
        const DataStorage::DataChannel* ch = plane.channelReadOnly(c);
        std::vector<uint16_t> v(size_t(w) * size_t(h));
        if (ch->type() == DataStorage::ctUInt16) {
            DataStorage::getData(*ch, RectT<int>(0, 0, w, h), v.data(), unsigned(w) * 2u);
        } else {
            std::vector<uint8_t> n(v.size());
            DataStorage::getData(*ch, RectT<int>(0, 0, w, h), n.data(), unsigned(w));
            v.assign(n.begin(), n.end());
        }
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

TEST(ClarifexPicks, EqualTheChainOfHalvings)
{
    struct Case {
        int w, h;
        bool wide;
    };
    // Odd and even sides at each of the three steps (1001: 501, 251, 126;
    // 999: 500, 250, 125; 1000: 500, 250, 125), a side below one pick's
    // reach, single rows and columns, and levels of several destination
    // tiles each way with partial last ones.
    for (const Case c : {Case{1001, 751, false}, Case{999, 1002, false}, Case{1000, 750, true}, Case{131, 67, true},
                         Case{5, 3, false}, Case{1, 1, false}, Case{1, 37, true}, Case{65, 1, false},
                         Case{1545, 1031, false}, Case{1165, 1543, true}, Case{1536, 1024, false}}) {
        const PixelPlane image = patterned(c.w, c.h, c.wide ? DataStorage::ctUInt16 : DataStorage::ctUInt8);
        const DataPyramid finer(image);
        std::vector<PixelPlane> chain{image};
        for (int s = 1; s <= 3; ++s)
            chain.push_back(halved(chain.back()));
        for (int steps = 1; steps <= 3; ++steps) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.wide ? " 16-bit, " : " 8-bit, ") << steps
                                            << " steps");
            DataPyramid level;
            ASSERT_TRUE(pickLevel(level, finer, steps));
            ASSERT_GT(level.levelCount(), 0);
            EXPECT_EQ(level.level(0).size, chain[size_t(steps)].size);
            EXPECT_EQ(samplesOf(PixelPlane(level)), samplesOf(chain[size_t(steps)]));
        }
    }
}

// Picks two steps below a level that is itself a pick equal the picks three
// steps below the image: what the filter relies on when it makes the levels
// between later.
TEST(ClarifexPicks, PicksOfPicksArePicks)
{
    const PixelPlane image = patterned(1203, 877, DataStorage::ctUInt8);
    const DataPyramid finer(image);
    DataPyramid one, three, oneThenTwo;
    ASSERT_TRUE(pickLevel(one, finer, 1));
    ASSERT_TRUE(pickLevel(three, finer, 3));
    ASSERT_TRUE(pickLevel(oneThenTwo, one, 2));
    EXPECT_EQ(samplesOf(PixelPlane(oneThenTwo)), samplesOf(PixelPlane(three)));
}

TEST(ClarifexPicks, OtherSampleTypesAndStepsAreRefused)
{
    const ChannelSet rgb = ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false);
    const DataPyramid floats(rgb, DataStorage::ctFloat, SizeT<int>(100, 80), SmartPtr<CMM::cProfile>());
    const DataPyramid bytes(patterned(100, 80, DataStorage::ctUInt8));
    const DataPyramid kept(patterned(20, 10, DataStorage::ctUInt8));
    struct Case {
        const DataPyramid* finer;
        int steps;
    } cases[] = {{&floats, 1}, {&bytes, 0}, {&bytes, 4}, {&bytes, -1}};
    for (const Case& c : cases) {
        DataPyramid level(kept);
        EXPECT_FALSE(pickLevel(level, *c.finer, c.steps)) << c.steps;
        EXPECT_EQ(level.level(0).size, SizeT<int>(20, 10));
    }
    DataPyramid level;
    EXPECT_FALSE(pickLevel(level, DataPyramid(), 1));
    EXPECT_EQ(level.levelCount(), 0);
}

} // namespace

} // namespace ClarifexPicksTestFile
