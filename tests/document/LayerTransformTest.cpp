/*
 * Exercises moving and resampling a layer's plane, its mask and a selection's raster. The usual
 * path takes the current transform, edits its pivot or scale, rebuilds its matrices and passes it
 * on with the document size, a buffer pool and strategy flags. The outcome is then read from the
 * offset, plane size, single samples and opacity bounds. Where a transform is empty, refused or
 * cancelled, the plane's address must be the same as before.
 */
#include <gtest/gtest.h>

#include "datastorage/core/ProgressData.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "tests/common/LogCapture.h"
#include "tests/document/DocumentTestSupport.h"

namespace LayerTransformTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

// The two sets select the behaviour outside the content: transparent where there is alpha, white
// where there is none.
const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// A layer with a w x h plane whose red encodes the position, opaque where `alphaRect` says.
void fill(RasterLayer& l, const ChannelSet& set, int w, int h, const PointT<int>& offset)
{
    SharedPtr<PixelPlane> p(new PixelPlane(set, -1, SizeT<int>(w, h)));
    // Red stays within 1..250, so a content sample can't be mistaken for 0 or for white 255. Pixel
    // (4, 2) holds 1 + (12 + 10) % 250 = 23.
    const SharedPtr<DataChannel> red(OmbriTest::makeChannel<unsigned char>(w, h, [](int x, int y) {
        return static_cast<unsigned char>(1 + (x * 3 + y * 5) % 250);
    }));
    p.data()->addChannel(Channel::Red, *red.constData());
    // Alpha, when present, is opaque over the whole plane, so the opacity bounds start as (0, 0,
    // w, h).
    if (set.contains(Channel::Alpha)) {
        const unsigned char v = 255;
        p.data()->channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, 0, w, h), &v);
    }
    l.SetPlane(p);
    l.SetOffset(offset);
}

// The layer's transform moved by (dx, dy) and scaled by s about its centre.
sDocXForm moved(const Layer& l, Scriptable::BufferMgr& pool, double dx, double dy, double s = 1.0)
{
    sDocXForm x = l.GetXForm(pool, true);
    x.scaleX = s;
    x.scaleY = s;
    x.imagePivot = PointT<double>(x.imagePivot.x + dx, x.imagePivot.y + dy);
    // Must follow the field changes, since the matrices are worked out from the scale and pivot.
    x.UpdateMatrices();
    return x;
}

} // namespace

TEST(LayerTranslate, FlagsTable)
{
    const SizeT<int> doc(128, 128);
    Scriptable::BufferMgr pool;
    {
        RasterLayer l;
        fill(l, kRGBA, 128, 128, PointT<int>(0, 0));
        l.InitValidation(nullptr, false);
        const PixelPlane* before = l.plane().constData();
        // The deferred path only records the move in the offset: the plane is neither copied nor
        // resized, and the content is marked as needing validation.
        l.Translate(PointT<int>(3, 0), doc, pool, XFormStrategy(xfDeferredOrFast));
        EXPECT_EQ(l.plane().constData(), before);
        EXPECT_EQ(l.offset(), PointT<int>(3, 0));
        EXPECT_TRUE(l.state() & lsContentNeedsValidation);
    }
    {
        RasterLayer l;
        fill(l, kRGBA, 128, 128, PointT<int>(0, 0));
        // Without flags the move is carried out in the pixels. The offset stays (0, 0), the plane
        // widens to 128 + 3 = 131, and the sample from column 0 is found at column 3.
        l.Translate(PointT<int>(3, 0), doc, pool, XFormStrategy());
        EXPECT_EQ(l.offset(), PointT<int>(0, 0));
        EXPECT_EQ(l.plane().constData()->size, SizeT<int>(131, 128));
        EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*l.RasterPlane().channelReadOnly(Channel::Red), 3, 0), 1);
        EXPECT_FALSE(l.state() & lsContentNeedsValidation);
    }
    {
        RasterLayer l;
        fill(l, kRGBA, 128, 128, PointT<int>(0, 0));
        // Clipping keeps the plane at document size, so the three columns pushed past the right
        // edge are lost and the opaque part starts at x = 3.
        l.Translate(PointT<int>(3, 0), doc, pool, XFormStrategy(xfClipToDocument));
        EXPECT_EQ(l.plane().constData()->size, doc);
        EXPECT_EQ(l.OpacityBounds(), RectT<int>(3, 0, 128, 128));
    }
    {
        RasterLayer noMask;
        // The mask offset is kept even though there is no mask to move.
        noMask.TranslateMask(PointT<int>(5, 6), doc, pool, XFormStrategy(xfDeferredOrFast));
        EXPECT_EQ(noMask.maskOffset(), PointT<int>(5, 6));
    }
}

TEST(LayerTransform, EmptyAndRefusedTransformsChangeNothing)
{
    const SizeT<int> doc(128, 128);
    Scriptable::BufferMgr pool;
    RasterLayer l;
    fill(l, kRGBA, 100, 100, PointT<int>(0, 0));
    l.OpacityBounds();
    // An unchanged address is the evidence that no new plane was installed.
    const PixelPlane* before = l.plane().constData();
    l.Transform(&l, sDocXForm(), doc, pool, XFormStrategy(), nullptr);
    EXPECT_EQ(l.plane().constData(), before);

    sDocXForm flat = moved(l, pool, 0, 0);
    // A zero scale flattens the content to no width, so the transform can't be inverted. It must
    // be refused with a critical message.
    flat.scaleX = 0;
    flat.UpdateMatrices();
    // The capture has to exist before the call, or the message would be missed.
    OmbriTest::LogCapture log;
    l.Transform(&l, flat, doc, pool, XFormStrategy(), nullptr);
    EXPECT_EQ(l.plane().constData(), before);
    EXPECT_FALSE(log.criticals().isEmpty());

    // At this scale the 100 pixel plane would be 100,000,000 pixels on each side, so the request
    // has to be turned down.
    sDocXForm huge = moved(l, pool, 0, 0, 1e6);
    l.Transform(&l, huge, doc, pool, XFormStrategy(), nullptr);
    EXPECT_EQ(l.plane().constData(), before);
}

TEST(LayerTransform, UnsupportedPlaneTypeLeavesLayerUnchanged)
{
    Scriptable::BufferMgr pool;
    RasterLayer l;
    SharedPtr<PixelPlane> p(new PixelPlane(kRGBA, -4, SizeT<int>(64, 64)));
    // Type -4 is filled from a double, as fillRect reads the sample through the pointer.
    const double one = 1.0;
    p.data()->channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, 0, 64, 64), &one);
    l.SetPlane(p);
    const PixelPlane* before = l.plane().constData();
    OmbriTest::LogCapture log;
    l.Transform(&l, moved(l, pool, 5, 0), SizeT<int>(64, 64), pool, XFormStrategy(), nullptr);
    EXPECT_EQ(l.plane().constData(), before);
    // The message shows that the transform was refused for its plane type, not skipped as empty.
    EXPECT_FALSE(log.criticals().isEmpty());
}

TEST(LayerTransform, CancelledTransformKeepsPlaneAndSamples)
{
    const SizeT<int> doc(256, 256);
    Scriptable::BufferMgr pool;
    // With false the layer is its own source, so its plane can't also be the destination. With
    // true the source is separate and the target's plane has the right size to be written in
    // place.
    for (bool reusable : {false, true}) {
        RasterLayer source;
        fill(source, kRGBA, 256, 256, PointT<int>(0, 0));
        RasterLayer target;
        fill(target, kRGBA, 256, 256, PointT<int>(0, 0));
        const PixelPlane* before = target.plane().constData();
        // Copies of the samples are needed because an in-place write would leave the address
        // unchanged.
        const std::vector<unsigned char> red = OmbriTest::readChannel<unsigned char>(*before->channelReadOnly(Channel::Red));
        const std::vector<unsigned char> alpha = OmbriTest::readChannel<unsigned char>(*before->channelReadOnly(Channel::Alpha));
        DataStorage::ProgressData progress;
        // Cancelled before the start, so the transform sees the request at its first check.
        progress.cancel = true;
        const Layer* src = reusable ? static_cast<const Layer*>(&source) : &target;
        // A half-pixel move can't be expressed by a whole-pixel offset, so it calls for
        // resampling.
        target.Transform(src, moved(*src, pool, 0.5, 0.5), doc, pool, XFormStrategy(), &progress);
        EXPECT_EQ(target.plane().constData(), before) << reusable;
        EXPECT_EQ(OmbriTest::readChannel<unsigned char>(*before->channelReadOnly(Channel::Red)), red) << reusable;
        EXPECT_EQ(OmbriTest::readChannel<unsigned char>(*before->channelReadOnly(Channel::Alpha)), alpha) << reusable;
    }
}

TEST(LayerTransform, MoveByWholePixelsAllMethods)
{
    const SizeT<int> doc(128, 128);
    Scriptable::BufferMgr pool;
    const XFormStrategy methods[] = {XFormStrategy(xfDeferredOrFast), XFormStrategy(xfDeferredOrFast | xfBilinear),
                                     XFormStrategy()};
    // The methods may differ in how they work, but a whole-pixel move must give the same samples
    // and bounds with each, with no validation left pending.
    for (XFormStrategy flags : methods) {
        RasterLayer l;
        fill(l, kRGBA, 100, 100, PointT<int>(0, 0));
        l.Transform(&l, moved(l, pool, 10, 7), doc, pool, flags, nullptr);
        const PixelPlane& p = l.RasterPlane();
        EXPECT_EQ(l.offset(), PointT<int>(0, 0));
        const PointT<int> at(10 - l.offset().x, 7 - l.offset().y);
        // Source pixel (4, 2) lands at (14, 9) and must still hold 23, so no neighbouring pixels
        // were blended in.
        EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*p.channelReadOnly(Channel::Red), at.x + 4, at.y + 2),
                  static_cast<unsigned char>(1 + (4 * 3 + 2 * 5) % 250))
            << unsigned(flags);
        // Pixel (5, 5) lies left of x = 10 and above y = 7, outside the moved content.
        EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*p.channelReadOnly(Channel::Alpha), 5, 5), 0) << unsigned(flags);
        EXPECT_EQ(l.OpacityBounds(), RectT<int>(10, 7, 110, 107)) << unsigned(flags);
        EXPECT_FALSE(l.state() & lsContentNeedsValidation);
    }
}

TEST(LayerTransform, PlaneWithoutAlphaIsWhiteOutsideTheContent)
{
    const SizeT<int> doc(128, 128);
    Scriptable::BufferMgr pool;
    RasterLayer l;
    fill(l, kRGB, 128, 128, PointT<int>(0, 0));
    // New plane: the uncovered part is white, not black.
    l.Transform(&l, moved(l, pool, 0, 0, 0.5), doc, pool, XFormStrategy(), nullptr);
    const PixelPlane& a = l.RasterPlane();
    // Scaled by 0.5 about the centre, the content covers 32..96 on both axes, so the samples at 2
    // and 125 are outside it.
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*a.channelReadOnly(Channel::Green), 2, 2), 255);
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*a.channelReadOnly(Channel::Green), 125, 125), 255);
    // Reused plane (same size, unshared, not the source): the old pixels outside the new content go.
    RasterLayer other;
    fill(other, kRGB, 128, 128, PointT<int>(0, 0));
    const unsigned char black = 0;
    // Black makes leftovers visible: any old pixel that survived in the reused plane would read 0
    // instead of 255.
    other.rwPlane().data()->channelReadWrite(Channel::Green)->fillRect(RectT<int>(0, 0, 128, 128), &black);
    RasterLayer source;
    fill(source, kRGB, 128, 128, PointT<int>(0, 0));
    // At 0.25 the content shrinks to 48..80, which leaves (2, 2) well outside it.
    other.Transform(&source, moved(source, pool, 0, 0, 0.25), doc, pool, XFormStrategy(), nullptr);
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*other.RasterPlane().channelReadOnly(Channel::Green), 2, 2), 255);
}

TEST(LayerTransform, MaskTransforms)
{
    const SizeT<int> doc(128, 128);
    Scriptable::BufferMgr pool;
    RasterLayer none;
    none.TransformMask(&none, moved(none, pool, 3, 3), doc, pool, XFormStrategy(), nullptr);
    sDocXForm any;
    // This transform is not empty, so it is the absence of a mask that has to stop the call,
    // without creating one or marking it for validation.
    any.ContentsResize(PointT<int>(0, 0), SizeT<int>(10, 10));
    none.TransformMask(&none, any, doc, pool, XFormStrategy(), nullptr);
    EXPECT_FALSE(none.hasMask());
    EXPECT_FALSE(none.state() & lsMaskNeedsValidation);

    RasterLayer l;
    // Only the top left 32 x 32 quarter is non-zero, so the mask's opacity bounds start as (0, 0,
    // 32, 32).
    l.SetMask(OmbriTest::channelPtr(OmbriTest::makeChannel<unsigned char>(64, 64, [](int x, int y) {
        return static_cast<unsigned char>(x < 32 && y < 32 ? 200 : 0);
    })));
    sDocXForm x = l.GetMaskXForm(true);
    x.imagePivot = PointT<double>(x.imagePivot.x + 16, x.imagePivot.y);
    x.UpdateMatrices();
    l.TransformMask(&l, x, doc, pool, XFormStrategy(xfDeferredOrFast), nullptr);
    ASSERT_TRUE(l.hasMask());
    // Adding the mask offset gives document coordinates, so the check holds however the shift of
    // 16 is split between offset and samples: 0..32 becomes 16..48.
    EXPECT_EQ(l.MaskOpacityBounds().translated(l.maskOffset()), RectT<int>(16, 0, 48, 32));
    EXPECT_FALSE(l.state() & lsMaskNeedsValidation);
}

TEST(LayerTransform, SelectionResamplesItsRasterAsAMask)
{
    const SizeT<int> doc(128, 128);
    Scriptable::BufferMgr pool;
    Selection s;
    // The selected block spans 8..24 by 4..12. Moved by (5, 3) it must end up at 13..29 by 7..15.
    s.SetRaster(OmbriTest::channelPtr(OmbriTest::makeChannel<unsigned char>(64, 64, [](int x, int y) {
        return static_cast<unsigned char>(x >= 8 && x < 24 && y >= 4 && y < 12 ? 255 : 0);
    })));
    sDocXForm x = s.GetXForm(pool, true);
    ASSERT_FALSE(x.IsEmpty());
    x.imagePivot = PointT<double>(x.imagePivot.x + 5, x.imagePivot.y + 3);
    x.UpdateMatrices();
    s.Transform(&s, x, doc, pool, XFormStrategy(xfDeferredOrFast), nullptr);
    ASSERT_TRUE(s.Raster());
    EXPECT_EQ(s.OpacityBounds().translated(s.offset()), RectT<int>(13, 7, 29, 15));
    // A selection keeps its validation mark in its own flags, and it must be clear once the raster
    // has been resampled.
    EXPECT_FALSE(s.flags() & Selection::sfNeedsValidation);
}

} // namespace LayerTransformTestFile
