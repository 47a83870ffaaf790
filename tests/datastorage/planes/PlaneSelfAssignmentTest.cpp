// Planes and pyramids assigned to themselves keep their channels, tiles and
// samples: a tile's reference count shows a channel lost or held twice.
#include <gtest/gtest.h>

#include <utility>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/PyramidPP.h"

namespace PlaneSelfAssignmentTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// Assigns an object to itself by copy and then by move. The pointer is volatile so that the
// compiler cannot tell that both sides are the same object, which it might otherwise warn about or
// optimise away.
template <class T>
void assignToSelf(T& x)
{
    T* volatile alias = &x;
    x = *alias;
    x = std::move(*alias);
}

// This size takes 3 x 2 tiles, with partial ones on the right and bottom, and gives a pyramid more
// than one level.
const SizeT<int> kSize(130, 70);
const ChannelSet kGray{Channel::Gray};

} // namespace

TEST(PlaneSelfAssignment, PlanesAndPyramidsKeepTheirTiles)
{
    PixelPlane plane(kGray, ctUInt8, kSize);
    const unsigned char v = 42;
    fill(plane, RectT<int>(kSize), &v, PixelFormat(kGray, ctUInt8));
    // The test's own pointer counts as one reference and keeps the tile alive, so the later
    // address comparison cannot match a new tile placed at a freed address.
    const SmartPtr<TileDescriptor> tile = plane.channelReadOnly(Channel::Gray)->tileAt(0);
    const int refs = tile->refCount();
    assignToSelf(plane);
    ASSERT_NE(plane.channelReadOnly(Channel::Gray), nullptr);
    EXPECT_EQ(plane.channelReadOnly(Channel::Gray)->tileAt(0).get(), tile.get());
    EXPECT_EQ(tile->refCount(), refs);
    EXPECT_EQ(plane.size, kSize);

    DataPyramid pyramid(plane);
    const SmartPtr<TileDescriptor> base = pyramid.channelReadOnly(Channel::Gray)->tileAt(1);
    const int baseRefs = base->refCount();
    const int levels = pyramid.levelCount();
    {
        // The pyramid is assigned by copy alone, through the same volatile detour.
        DataPyramid* volatile alias = &pyramid;
        pyramid = *alias;
    }
    EXPECT_EQ(pyramid.levelCount(), levels);
    EXPECT_EQ(pyramid.channelReadOnly(Channel::Gray)->tileAt(1).get(), base.get());
    EXPECT_EQ(base->refCount(), baseRefs);

    PyramidPP pp(kGray, ctUInt8, kSize, SmartPtr<CMM::cProfile>(), -1);
    pp.levels[0].plane = plane;
    const int ppRefs = tile->refCount();
    assignToSelf(pp);
    ASSERT_EQ(pp.levels.size(), static_cast<size_t>(CalcPyramidLevels(kSize)));
    // A level points back to its pyramid, so the assignment must leave that pointer on the object
    // itself and not on a temporary.
    EXPECT_EQ(pp.levels[0].owner, &pp);
    EXPECT_EQ(pp.levels[0].plane.channelReadOnly(Channel::Gray)->tileAt(0).get(), tile.get());
    EXPECT_EQ(tile->refCount(), ppRefs);

    PyramidScaledPP scaled(PixelFormat(kGray, ctUInt8), kSize, SmartPtr<CMM::cProfile>(), -1);
    scaled.levels[0].plane = plane;
    const int scaledRefs = tile->refCount();
    assignToSelf(scaled);
    EXPECT_EQ(scaled.levels[0].owner, &scaled);
    EXPECT_EQ(scaled.levels[0].plane.channelReadOnly(Channel::Gray)->tileAt(0).get(), tile.get());
    EXPECT_EQ(tile->refCount(), scaledRefs);
}

} // namespace PlaneSelfAssignmentTestFile
