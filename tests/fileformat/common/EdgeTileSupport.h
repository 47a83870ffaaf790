#pragma once
// The loaders write their bands of 64 rows as whole tiles, which skips the
// copy of the fresh plane's shared zero tile. Edge tiles also hold samples
// beyond the image's edge that no loader writes: loaded into a fresh plane,
// those must still be zeros (what the copy of the zero tile gave), never the
// uninitialised memory of a new tile. The image and the check of those tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "tests/fileformat/common/RasterTestSupport.h"

namespace EdgeTileTest {

using namespace RasterTest;

constexpr int kWidth = 100, kHeight = 70;  // edge tiles: 36 x 64, 64 x 6, 36 x 6 inside
constexpr int kT = TileDescriptor::kTileSize;

// Smooth enough for JPEG, varied enough that no tile is constant.
inline PixelPlane testPlane()
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(kWidth, kHeight));
    const PixelFormat format = plane.pixelFormat(cfColor);
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 3);
    std::mt19937 rng(11);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                bytes[(size_t(y) * kWidth + x) * 3 + c] = uint8_t(40 + x + y + 20 * c + int(rng() % 5));
    fillPlane(plane, bytes, format);
    return plane;
}

// Every sample beyond the edge of the plane's edge tiles, in each colour channel, is 0.
inline void expectZerosBeyondTheEdge(const PixelPlane& plane)
{
    ASSERT_EQ(plane.size, SizeT<int>(kWidth, kHeight));
    for (Channel id : {Channel::Red, Channel::Green, Channel::Blue}) {
        const DataChannel* ch = plane.channelReadOnly(id);
        ASSERT_NE(ch, nullptr);
        for (int index : {1, 2, 3}) {
            ASSERT_FALSE(ch->isTileMonotone(index)) << "a constant tile shows nothing of the write";
            const RectT<int> inside = ch->tileRect(index);
            DataChannel::TileReadOnly tile(ch, index);
            ASSERT_NE(tile.data, nullptr);
            int nonZero = 0;
            for (int y = 0; y < kT; ++y)
                for (int x = 0; x < kT; ++x)
                    if ((x >= inside.width() || y >= inside.height()) && tile.data[y * kT + x] != 0)
                        ++nonZero;
            EXPECT_EQ(nonZero, 0) << "channel " << int(id) << ", tile " << index;
        }
    }
}

} // namespace EdgeTileTest
