/*
 * Checks how InitValidation brings a raster layer or a selection into line with its document:
 * masks and planes are recut to a new size and offset, samples converted, blend channels reduced
 * or completed, and thumbnails tagged. The tests build a DocumentData, load a layer or selection
 * with data set up by hand, run InitValidation and read the result back. Geometry is checked with
 * coded samples, so a pixel copied to the wrong place shows up as a wrong value. The second
 * argument of InitValidation lets it skip the work when the needs-validation bits are clear.
 */
#include <gtest/gtest.h>

#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "tests/document/DocumentTestSupport.h"

namespace ValidationTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

// A mask whose sample at mask position (x, y) encodes it, nonzero inside `content`.
DataChannel* codedMask(int w, int h, const RectT<int>& content)
{
    // The code runs from 1 to 250, so 0 is left to mean "outside the content". At (1, 2) it is 1 +
    // (7 + 26) % 250 = 34.
    return OmbriTest::makeChannel<unsigned char>(w, h, [content](int x, int y) {
        const bool in = x >= content.left && x < content.right && y >= content.top && y < content.bottom;
        return static_cast<unsigned char>(in ? 1 + (x * 7 + y * 13) % 250 : 0);
    });
}

// Same formula as inside codedMask; the two must change together, or the position checks compare
// unrelated values.
unsigned char coded(int x, int y) { return static_cast<unsigned char>(1 + (x * 7 + y * 13) % 250); }

} // namespace

TEST(Validation, MaskRecutTable)
{
    // A start left of the origin moves out to a multiple of 64: offset -10 becomes -64, and the
    // width becomes 200 + 64 = 264. With an empty document the far edge follows the mask instead:
    // offset 70 aligns down to 64, and the width is 6 + 50 = 56.
    struct Row {
        const char* name;
        SizeT<int> doc;
        SizeT<int> mask;
        PointT<int> offset;
        RectT<int> content;  // in mask coordinates
        SizeT<int> size;     // expected
        PointT<int> newOffset;
        bool sameStorage;
    } rows[] = {
        {"grows to the document", {200, 150}, {100, 100}, {10, 10}, {0, 0, 100, 100}, {200, 150}, {0, 0}, false},
        {"left of the origin aligns to the grid", {200, 150}, {100, 100}, {-10, 5}, {0, 0, 100, 100}, {264, 150},
         {-64, 0}, false},
        {"already normal", {192, 192}, {256, 256}, {-64, -64}, {0, 0, 256, 256}, {256, 256}, {-64, -64}, true},
        {"larger than needed shrinks", {100, 100}, {256, 256}, {-64, -64}, {64, 64, 164, 164}, {100, 100}, {0, 0},
         false},
        {"empty document axis keeps content at the top-left", {0, 0}, {50, 40}, {70, 10}, {0, 0, 50, 40},
         {50 + 6, 40 + 10}, {64, 0}, false},
    };
    for (const Row& r : rows) {
        DocumentData doc;
        doc.SetSize(r.doc);
        RasterLayer l;
        l.SetMask(OmbriTest::channelPtr(codedMask(r.mask.width, r.mask.height, r.content)));
        l.SetMaskOffset(r.offset);
        // Kept to tell a recut from a mask left alone: only the row that is already normal may end
        // with the same channel object.
        const DataChannel* before = l.mask().constData();
        l.InitValidation(&doc, false);
        ASSERT_TRUE(l.hasMask()) << r.name;
        const DataChannel& m = *l.mask().constData();
        EXPECT_EQ(m.size(), r.size) << r.name;
        EXPECT_EQ(l.maskOffset(), r.newOffset) << r.name;
        EXPECT_EQ(&m == before, r.sameStorage) << r.name;
        EXPECT_FALSE(l.state() & lsMaskNeedsValidation) << r.name;
        // Every content sample sits at its document position.
        for (int y = r.content.top; y < r.content.bottom; y += 7)
            for (int x = r.content.left; x < r.content.right; x += 5) {
                // Document position is mask position plus offset, before and after. In the second
                // row content sample (0, 0) must land at (0 - 10 + 64, 0 + 5 - 0) = (54, 5).
                const int dx = x + r.offset.x - r.newOffset.x, dy = y + r.offset.y - r.newOffset.y;
                ASSERT_EQ(OmbriTest::sampleAt<unsigned char>(m, dx, dy), coded(x, y)) << r.name << " at " << x << "," << y;
            }
        const RectT<int> b = l.MaskOpacityBounds();
        // The bounds are in the coordinates of the new mask, so the content is moved by the
        // difference of the offsets.
        EXPECT_EQ(b, r.content.translated(PointT<int>(r.offset.x - r.newOffset.x, r.offset.y - r.newOffset.y)))
            << r.name;
    }
}

TEST(Validation, TransparentMask)
{
    DocumentData doc;
    doc.SetSize(SizeT<int>(100, 100));
    RasterLayer l;
    l.SetMask(OmbriTest::channelPtr(new DataChannel(SizeT<int>(30, 30), -1)));
    l.SetMaskOffset(PointT<int>(10, 10));
    l.InitValidation(&doc, false);
    EXPECT_EQ(l.mask().constData()->size(), SizeT<int>(100, 100));
    EXPECT_TRUE(l.MaskOpacityBounds().isEmpty());
    const DataChannel* normal = l.mask().constData();
    // The mask already covers the document from the origin, so this pass must keep the same
    // channel, even though nothing in it is opaque.
    l.SetMaskOffset(PointT<int>(0, 0));
    l.InitValidation(&doc, true);
    EXPECT_EQ(l.mask().constData(), normal);
}

TEST(Validation, OnlyIfNeededWithClearBitsChangesNothing)
{
    DocumentData doc;
    doc.SetSize(SizeT<int>(64, 64));
    RasterLayer l;
    // The state holds no needs-validation bit. The foreign Cyan therefore survives the conditional
    // run and is replaced by the forced one.
    l.SetState(LayerState(lsVisible));
    l.SetBlendChannels(ChannelSet{Channel::Cyan});
    l.InitValidation(&doc, true);
    EXPECT_EQ(l.blendChannels(), ChannelSet{Channel::Cyan});
    l.InitValidation(&doc, false);
    EXPECT_EQ(l.blendChannels(), doc.channelSet());
}

TEST(Validation, BlendChannelTable)
{
    // Mask stays only if the layer has a mask, and Alpha is added where it is missing. One colour
    // channel foreign to the document brings in the document's whole set, while a set without
    // colour channels gains none.
    struct Row {
        const char* name;
        ChannelSet blend;
        bool hasMask;
        ChannelSet expected;
    } rows[] = {
        {"alpha and mask without mask", {Channel::Alpha, Channel::Mask}, false, {Channel::Alpha}},
        {"alpha and mask with mask", {Channel::Alpha, Channel::Mask}, true, {Channel::Alpha, Channel::Mask}},
        {"other colour space", {Channel::Cyan, Channel::Alpha}, false,
         {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}},
        {"empty", {}, false, {Channel::Alpha}},
        {"document's own", {Channel::Red, Channel::Green, Channel::Blue}, false,
         {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}},
    };
    for (const Row& r : rows) {
        DocumentData doc;
        doc.SetSize(SizeT<int>(64, 64));
        RasterLayer l;
        if (r.hasMask)
            l.SetMask(OmbriTest::channelPtr(new DataChannel(SizeT<int>(64, 64), -1)));
        l.SetBlendChannels(r.blend);
        l.InitValidation(&doc, false);
        EXPECT_EQ(l.blendChannels(), r.expected) << r.name;
    }
}

TEST(Validation, RasterPlaneFormatAndPlacement)
{
    DocumentData doc;
    doc.SetSize(SizeT<int>(128, 128));
    // 16-bit in an 8-bit document, geometry already normal: converted, offset kept.
    RasterLayer l;
    SharedPtr<PixelPlane> p(new PixelPlane(doc.channelSet(), -2, SizeT<int>(128, 128)));
    // Passed by address, so their type must match the 16-bit samples of the plane. 32896 is 128 *
    // 257, which scales to exactly 128 in 8 bits.
    const unsigned short full = 65535, red = 32896;
    p.data()->channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, 0, 128, 128), &full);
    p.data()->channelReadWrite(Channel::Red)->fillRect(RectT<int>(0, 0, 128, 128), &red);
    l.SetPlane(p);
    l.InitValidation(&doc, false);
    const PixelPlane& v = l.RasterPlane();
    EXPECT_EQ(v.channelType(Channel::Red), -1);
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*v.channelReadOnly(Channel::Red), 5, 5), 128);
    EXPECT_EQ(l.offset(), PointT<int>(0, 0));
    EXPECT_FALSE(l.state() & lsContentNeedsValidation);

    // An RGB plane without Alpha in an RGBA document stays opaque where it has content.
    RasterLayer o;
    // The plane covers 40 x 30 at (20, 10), so the new Alpha must be 255 at (25, 15), 0 at (5, 5),
    // and bounded by (20, 10, 60, 40).
    SharedPtr<PixelPlane> rgb(new PixelPlane(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, -1,
                                             SizeT<int>(40, 30)));
    o.SetPlane(rgb);
    o.SetOffset(PointT<int>(20, 10));
    o.InitValidation(&doc, false);
    const PixelPlane& w = o.RasterPlane();
    ASSERT_TRUE(w.hasChannel(Channel::Alpha));
    EXPECT_EQ(w.size, SizeT<int>(128, 128));
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*w.channelReadOnly(Channel::Alpha), 25, 15), 255);
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*w.channelReadOnly(Channel::Alpha), 5, 5), 0);
    EXPECT_EQ(o.OpacityBounds(), RectT<int>(20, 10, 60, 40));
}

TEST(Validation, SelectionRecutAndThumbnailTag)
{
    DocumentData doc;
    doc.SetSize(SizeT<int>(100, 100));
    Selection s;
    s.SetRaster(OmbriTest::channelPtr(codedMask(20, 20, RectT<int>(0, 0, 20, 20))));
    s.SetOffset(PointT<int>(30, 40));
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::white);
    // Stored before the selection is recut; the tag read back below must be the one generated for
    // the selection after validation.
    s.UpdateThumbnail(img, QString());
    QImage untagged;
    s.InitValidation(&doc, false);
    EXPECT_EQ(s.Raster().constData()->size(), SizeT<int>(100, 100));
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(*s.Raster().constData(), 30, 40), coded(0, 0));
    ASSERT_TRUE(s.GetThumbnail(untagged, -1));
    EXPECT_EQ(untagged.text(QStringLiteral("Thumbnail")), genThumbnailTag(&doc, &s));
    EXPECT_FALSE(s.flags() & Selection::sfNeedsValidation);
}

} // namespace ValidationTestFile
