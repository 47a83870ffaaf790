// Image shapes of decorations: what they hold of a plane or pyramid, their
// bounds and hits, the change stamps, the level and filters chosen from the
// decoration's transform, their pixels, and the fatal stop for a referenced
// pyramid destroyed first.

#include <gtest/gtest.h>

#include <climits>

#include "datastorage/planes/PixelPlane.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/ShapeImage.h"
#include "tests/gpu/ViewportTestSupport.h"

namespace ShapeImageTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataView;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::PixelPlane;
using Detail::PointT;
using Detail::RectT;
using OmbriTest::flatPyramid;
using OmbriTest::levelPixels;
using OmbriTest::rgbPyramid;

namespace {

// Within a 256 x 256 block no two pixels share a colour: 9 is odd, so green fixes y, and 5 is odd,
// so red then fixes x. A picture shifted by a single pixel is therefore noticed. Example: (50, 20)
// gives red 270 & 255 = 14, green 180, blue 50 ^ 60 = 14.
QRgb pattern(int x, int y)
{
    return qRgb((x * 5 + y) & 255, (y * 9) & 255, (x ^ (y * 3)) & 255);
}

// The cast is unchecked: shape i must have been added by DrawImage. Shapes are indexed in the
// order they were drawn.
const cShapeImage& imageShape(const Decoration& d, size_t i = 0)
{
    return static_cast<const cShapeImage&>(*d.Shapes()[i]);
}

TEST(ShapeImage, TransactionStampsWrapAndSkipZero)
{
    struct Case {
        int last;
        // The stamps expected from successive calls after `last`. From -2 the counter gives -1,
        // then passes over 0 to 1; from INT_MAX it goes on at INT_MIN.
        std::vector<int> want;
    };
    const Case cases[] = {
        {0, {1, 2}},
        {-2, {-1, 1, 2}},
        {INT_MAX - 1, {INT_MAX, INT_MIN, INT_MIN + 1}},
    };
    for (const Case& c : cases) {
        // The counter is shared by all image shapes, so each case sets it first rather than
        // relying on what earlier tests used up.
        cShapeImage::SetLastTransactionId(c.last);
        std::vector<int> got;
        for (size_t i = 0; i < c.want.size(); ++i)
            got.push_back(cShapeImage::NextTransactionId());
        EXPECT_EQ(got, c.want) << "after " << c.last;
    }
}

TEST(ShapeImage, HeldRectanglesBoundsAndHits)
{
    auto source = rgbPyramid(200, 50, pattern);
    const PixelPlane plane(*source);
    Decoration d;
    d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    // The plane ends at 200 x 50, so 50..250 by 20..80 becomes 50..200 by 20..50. The point is
    // subtracted: (-5, -7) puts the top left corner at (5, 7).
    d.DrawImage(plane, RectT<int>(50, 20, 250, 80), PointT<double>(-5, -7), true, -1); // clipped to 150 x 30
    d.DrawImage(plane, RectT<int>(0, 0, 200, 50), PointT<double>(0, 0), true, -2);     // whole: shared
    // Cut on the left too: columns -10..20 become 0..20, rows 10..20 stay, which gives 20 x 10.
    d.DrawImage(*source, RectT<int>(-10, 10, 20, 20), PointT<double>(0, 0), true, 3);
    // The pointer overload keeps the pyramid itself and not a copied part, so `source` has to
    // outlive the shape or be replaced in it first.
    d.DrawImage(source.get(), RectT<int>(-10, 10, 400, 20), PointT<double>(0, 0), true, 4); // a reference
    d.DrawImage(PixelPlane(), RectT<int>(0, 0, 5, 5), PointT<double>(0, 0), true, -5);      // empty
    d.EndConstruct();

    const cShapeImage& clipped = imageShape(d, 0);
    ASSERT_NE(clipped.Source(), nullptr);
    EXPECT_EQ(clipped.Source()->level(0).size, Detail::SizeT<int>(150, 30));
    EXPECT_EQ(clipped.SourceRect(), (RectT<double>(0, 0, 150, 30)));
    EXPECT_EQ(clipped.Bounds(), (RectT<double>(5, 7, 155, 37)));
    const std::vector<QRgb> part = levelPixels(*clipped.Source(), 0);
    EXPECT_EQ(part[0], pattern(50, 20));
    // The last pixel of the part, row 29 and column 149, is plane pixel (50 + 149, 20 + 29) =
    // (199, 49).
    EXPECT_EQ(part[29 * 150 + 149], pattern(199, 49));

    EXPECT_EQ(imageShape(d, 1).SourceRect(), (RectT<double>(0, 0, 200, 50)));
    EXPECT_EQ(imageShape(d, 1).Source()->level(0).size, Detail::SizeT<int>(200, 50));
    EXPECT_EQ(imageShape(d, 2).Source()->level(0).size, Detail::SizeT<int>(20, 10));
    EXPECT_EQ(imageShape(d, 3).Source(), source.get());
    EXPECT_EQ(imageShape(d, 3).SourceRect(), (RectT<double>(-10, 10, 400, 20))) << "a reference is not clipped";
    EXPECT_TRUE(imageShape(d, 4).Bounds().isEmpty());

    // The point lies just inside the right and bottom edges of the first image, whose bounds end
    // at (155, 37), and inside the second image as well.
    EXPECT_EQ(d.HitTest(PointT<double>(154.9, 36.9), Decoration::HitArea), (std::vector<int>{-1, -2}));
    // The right edge itself no longer belongs to the first image.
    EXPECT_EQ(d.HitTest(PointT<double>(155, 20), Decoration::HitArea), (std::vector<int>{-2}));
    // Outline mode also hits the inside of an image: the point is well within the second one and
    // 0.1 left of the first.
    EXPECT_EQ(d.HitTest(PointT<double>(4.9, 20), Decoration::HitOutline), (std::vector<int>{-2}));

    // Replacing by identifier: image shapes only, identifier 0 never.
    d.BeginUpdate();
    // The cast selects the pointer overload. A null pyramid leaves the shape in the list, with no
    // source and empty bounds.
    d.UpdateImage(4, static_cast<const DataPyramid*>(nullptr), RectT<int>(), PointT<double>(0, 0));
    d.UpdateImage(0, plane, RectT<int>(0, 0, 10, 10), PointT<double>(0, 0));
    // Point (1, 1) is subtracted again, so the 10 x 10 part covers -1 to 9 on both axes.
    d.UpdateImage(-1, plane, RectT<int>(0, 0, 10, 10), PointT<double>(1, 1));
    d.EndUpdate();
    EXPECT_EQ(imageShape(d, 3).Source(), nullptr);
    EXPECT_TRUE(imageShape(d, 3).Bounds().isEmpty());
    EXPECT_EQ(imageShape(d, 0).Bounds(), (RectT<double>(-1, -1, 9, 9)));
}

TEST(ShapeImageDeathTest, ReferencedPyramidDestroyedFirstStopsTheProgram)
{
    // In this style the child process runs the test binary anew instead of continuing from a bare
    // fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child only. The decoration is still alive and refers to the pyramid
    // when p.reset() destroys it, and that is the moment the program must stop.
    EXPECT_DEATH(
        {
            auto p = flatPyramid(16, 16, 0);
            Decoration d;
            d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
            d.DrawImage(p.get(), RectT<int>(0, 0, 16, 16), PointT<double>(0, 0), true, 1);
            d.EndConstruct();
            p.reset();
        },
        "Data source destroyed before disconnect from decoration");
}

// Counterpart of the death test: once a shape has been given another source, the former one may
// go. Each UpdateImage must come before the reset of the pyramid it replaces, or the process would
// stop.
TEST(ShapeImage, ReplacedReferenceMayBeDestroyed)
{
    auto p = flatPyramid(16, 16, 0);
    auto q = flatPyramid(16, 16, 0);
    Decoration d;
    d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    d.DrawImage(p.get(), RectT<int>(0, 0, 16, 16), PointT<double>(0, 0), true, 1);
    d.EndConstruct();
    d.UpdateImage(1, q.get(), RectT<int>(0, 0, 8, 8), PointT<double>(0, 0));
    p.reset();
    EXPECT_EQ(imageShape(d).Source(), q.get());
    // An empty plane releases the reference to q just as another pyramid released p.
    d.UpdateImage(1, PixelPlane(), RectT<int>(), PointT<double>(0, 0));
    q.reset();
    EXPECT_TRUE(imageShape(d).Bounds().isEmpty());
}

// Fixture for painted decorations. A test fills `picture` and `deco` and connects the decoration
// to the viewport; TearDown takes them apart in the order the references demand.
class ShapeImagePaint : public OmbriTest::ViewportGLTest {
protected:
    void TearDown() override
    {
        // The viewport must let go of the decoration while both still exist. Either may be null if
        // a test stopped early.
        if (vp && deco)
            vp->Disconnect(deco.get());
        deco.reset(); // before the pyramid it may refer to
        // Last, because the lines above still use vp.
        ViewportGLTest::TearDown();
    }
    // Declared before `deco`, so that member destruction, which runs in reverse order, also
    // removes the decoration first.
    std::unique_ptr<DataPyramid> picture;
    std::unique_ptr<Decoration> deco;
};

TEST_F(ShapeImagePaint, LevelAndFiltersFromTheTransform)
{
    picture = rgbPyramid(512, 512, pattern); // levels 0 to 4
    deco.reset(new Decoration());
    deco->BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    deco->DrawImage(picture.get(), RectT<int>(0, 0, 512, 512), PointT<double>(0, 0), true, 1);
    deco->EndConstruct();
    vp->Connect(deco.get(), InsertAbove, nullptr);
    struct Case {
        double scale;
        bool magFiltering;
        int level;
        eTexFilter min, mag;
    };
    // Level n is drawn at scale * 2^n, and the coarsest level that needs no enlarging is expected.
    // For 0.3 level 1 is drawn at 0.6, while level 2 would be at 1.2, so level 1 is taken and
    // minified with Linear. Above scale 1 only level 0 is left, and the decoration's setting
    // decides the magnification filter.
    const Case cases[] = {
        {0.25, false, 2, Nearest, Nearest}, // level 2 exactly: nothing left to minify
        {0.3, false, 1, Linear, Nearest},   // level 1 at 0.6
        {2.0, false, 0, Nearest, Nearest},
        {2.0, true, 0, Nearest, Linear},
    };
    for (const Case& c : cases) {
        deco->SetMagnificationFiltering(c.magFiltering);
        DAffineTransform t;
        // Elements 0 and 4 are the x and y scale; the others keep their defaults.
        t.m[0] = t.m[4] = c.scale;
        deco->SetTransform(t);
        // Level and filters are examined after a frame, since painting is what brings the grid up
        // to date with the new transform.
        ASSERT_TRUE(paintFrame()) << c.scale;
        cShapeImage& shape = const_cast<cShapeImage&>(imageShape(*deco));
        EXPECT_TRUE(shape.IsReady()) << c.scale;
        EXPECT_EQ(shape.Grid().Level(), c.level) << c.scale;
        ASSERT_FALSE(shape.Grid().Nodes().isEmpty());
        const cTexture2D* tex = shape.Grid().Nodes()[0].texture.get();
        ASSERT_NE(tex, nullptr) << c.scale;
        EXPECT_EQ(tex->FilterMin(), c.min) << c.scale;
        EXPECT_EQ(tex->FilterMag(), c.mag) << c.scale;
    }
}

TEST_F(ShapeImagePaint, PixelsOfAnImageAtItsPosition)
{
    picture = rgbPyramid(60, 40, pattern);
    const PixelPlane plane(*picture);
    deco.reset(new Decoration());
    deco->BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    deco->DrawImage(plane, RectT<int>(10, 5, 60, 40), PointT<double>(-20, -30), true, 1);
    deco->EndConstruct();
    vp->SetBgrColor(QColor(0, 0, 80));
    vp->Connect(deco.get(), InsertAbove, nullptr);
    ASSERT_TRUE(paintFrame());
    // The 50 x 35 part starting at picture pixel (10, 5) lies at (20, 30).
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The part is 60 - 10 = 50 wide and 40 - 5 = 35 high, so it ends before x = 70 and y =
            // 65.
            const bool in = x >= 20 && x < 70 && y >= 30 && y < 65;
            // Goes back from the window to the picture: window pixel (20, 30) must show picture
            // pixel (10, 5), which is qRgb(55, 45, 5).
            const QRgb want = in ? pattern(x - 20 + 10, y - 30 + 5) : qRgb(0, 0, 80);
            // Alpha is forced to 255 on both sides, so only colour counts. Adding up the wrong
            // pixels gives one failure instead of one for every pixel.
            bad += (pixel(x, y) | 0xFF000000u) == (want | 0xFF000000u) ? 0 : 1;
        }
    EXPECT_EQ(bad, 0);
}

TEST_F(ShapeImagePaint, AntsShowTheOutlineOfTheMask)
{
    picture = OmbriTest::maskPyramid(100, 80, IRect(20, 10, 60, 50));
    const PixelPlane plane(*picture);
    deco.reset(new Decoration());
    deco->BeginConstruct(Ants, 1, true, Decoration::Priority0);
    // The part starts at column 10, which moves the mask's square from columns 20..60 to 10..50;
    // its rows stay 10..50.
    deco->DrawImage(plane, RectT<int>(10, 0, 100, 80), PointT<double>(0, 0), true, -1); // a part: 90 x 80
    deco->EndConstruct();
    const cShapeImage& shape = imageShape(*deco);
    EXPECT_EQ(shape.Source(), nullptr) << "an outline holds no pixels";
    EXPECT_EQ(shape.SourceRect(), (RectT<double>(0, 0, 90, 80)));
    // The point is in the last pixel of the 90 x 80 part, far from the masked square: an area hit
    // goes by the rectangle, not by the mask.
    EXPECT_EQ(deco->HitTest(PointT<double>(89.5, 79.5), Decoration::HitArea), (std::vector<int>{-1}));
    vp->SetBgrColor(QColor(0, 0, 80));
    vp->Connect(deco.get(), InsertAbove, nullptr);
    ASSERT_TRUE(paintFrame());
    EXPECT_TRUE(shape.IsReady());
    // The square's outline lies at x 10 to 50 (the part starts at picture
    // column 10) and y 10 to 50; the pattern is drawn on it, nothing elsewhere.
    const QRgb bg = qRgb(0, 0, 80) | 0xFF000000u;
    int onEdge = 0;
    // Scans the top edge only, 36 columns that keep clear of the corners, in a band of 4 rows
    // around y = 10. The limit of 36 asks for one drawn pixel per column on average without fixing
    // the exact row.
    for (int x = 12; x < 48; ++x)
        for (int y = 8; y <= 11; ++y)
            onEdge += (pixel(x, y) | 0xFF000000u) != bg ? 1 : 0;
    EXPECT_GE(onEdge, 36);
    // The middle of the square stays background, so the outline is not filled; the next point lies
    // outside the image altogether.
    EXPECT_EQ(pixel(30, 30) | 0xFF000000u, bg);
    EXPECT_EQ(pixel(90, 100) | 0xFF000000u, bg);
}

} // namespace

} // namespace ShapeImageTestFile
