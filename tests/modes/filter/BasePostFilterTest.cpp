// The default post filter: copies the part of the plane inside the pyramid's
// base level, rectangle by rectangle, and nothing while unconnected.

#include <gtest/gtest.h>

#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/postfilter/BasePostFilter.h"

namespace ModesTest {
namespace BasePostFilterTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

// Checks which pixels a post filter copies from a plane into the base level of a pyramid. The
// plane is filled with 200 and untouched pixels of the pyramid read 0, so a pixel's value tells
// whether it was copied. Rectangles go in before ConnectData, while connected and after
// DisconnectData; the helper then reads the gray channel back as packed rows, so pixel (x, y) is
// at y * width + x.
std::vector<uint8_t> gray(const PixelPlane& p)
{
    std::vector<uint8_t> v(size_t(p.size.width * p.size.height));
    getData(*p.channelReadOnly(Channel::Gray), RectT<int>(0, 0, p.size.width, p.size.height), v.data(),
            unsigned(p.size.width));
    return v;
}

TEST(BasePostFilter, CopiesOnlyInsideTheBaseLevelAndNothingUnconnected)
{
    const ChannelSet set = ChannelSet::standardChannels(ColorSpace::Gray, false);
    PixelPlane plane(set, ctUInt8, SizeT<int>(100, 80));
    const uint8_t v = 200;
    plane.channelReadWrite(Channel::Gray)->fillRect(RectT<int>(0, 0, 100, 80), &v);
    DataPyramid pyramid(set, ctUInt8, SizeT<int>(100, 80), SmartPtr<CMM::cProfile>());
    GUI::PostFilter::BasePostFilter post;

    post.SourceChanged(RectT<int>(0, 0, 100, 80));  // not connected
    EXPECT_EQ(gray(PixelPlane(pyramid))[0], 0);

    post.ConnectData(plane, pyramid);
    // Clipped to the image this leaves 0 to 9 each way, as right and bottom are exclusive.
    EXPECT_TRUE(post.MakeData(RectT<int>(-20, -20, 10, 10)));  // partly outside
    // Having nothing to copy still counts as success, here and for the empty rectangle below.
    EXPECT_TRUE(post.MakeData(RectT<int>(200, 200, 300, 300)));  // fully outside
    EXPECT_TRUE(post.MakeData(RectT<int>(5, 5, 5, 9)));          // empty
    Ombri::Detail::tRegion<int> region;
    // Only x 90 to 99 and y 70 to 79 lie inside the 100 x 80 image.
    region.add(RectT<int>(90, 70, 140, 120));
    region.add(RectT<int>(50, 0, 51, 1));
    post.SourceChanged(region);
    const std::vector<uint8_t> got = gray(PixelPlane(pyramid));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            // The union of the clipped rectangles; every other pixel must still be 0.
            const bool inside = (x < 10 && y < 10) || (x >= 90 && y >= 70) || (x == 50 && y == 0);
            ASSERT_EQ(got[size_t(y * 100 + x)], inside ? 200 : 0) << x << "," << y;
        }
    post.DisconnectData();
    EXPECT_FALSE(post.IsConnected());
    // With no connection left, both calls must simply return.
    post.SourceChangedAll();
    post.MakeDataAll();
}

} // namespace

} // namespace BasePostFilterTestFile
} // namespace ModesTest
