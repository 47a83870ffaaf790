/*
 * Checks that standard RGB with alpha holds four channels and still reports RGB.
 */
#include <gtest/gtest.h>

#include "datastorage/ChannelSet.h"

using namespace Ombri::DataStorage;

TEST(ChannelSetSmoke, StandardRgbAlpha)
{
    ChannelSet s = ChannelSet::standardChannels(ColorSpace::RGB, true);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.colorSpace(), ColorSpace::RGB);
}
