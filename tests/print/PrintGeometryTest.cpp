// The print record's geometry: page and poster sizes with glue, the scale in
// force, the eleven placements, the copies grid, cut marks, poster pages and
// the page-number label, each against values worked out by hand or by a plain
// computation here.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>

#include "print/PrintParams.h"

namespace OmbriTest {
namespace PrintGeometryTestFile {

namespace {

using namespace Ombri;
using DPoint = Detail::PointT<double>;
using DSize = Detail::SizeT<double>;
using DRect = Detail::RectT<double>;
using IRectI = Detail::RectT<int>;

// Paper 22 x 28 inches at 100 dpi, the page 21 x 27 inside it, 1 inch of
// margin on the right and at the bottom.
tPrintParams sheet()
{
    // The rectangles are in printer dots, while glue, frames, spacing and sizes are in inches, so
    // 2100 dots here stand for 21 inches.
    tPrintParams p;
    p.paperRect = IRectI(0, 0, 2200, 2800);
    p.pageRect = IRectI(0, 0, 2100, 2700);
    p.printableRect = p.pageRect;
    return p;
}

// Glue has two switches: glue is the record's own setting and withGlue is the caller's request.
// The page shrinks only when both are on.
struct PageSizeCase {
    const char* name;
    IRectI page;
    bool glue;
    double glueWidth;
    bool withGlue;
    DSize expected;
};

// The margin already serves as part of the glue strip, so only the excess is taken off: glue 2
// with margin 1 leaves 21 - 1 = 20 and 27 - 1 = 26. Glue of 0.5 fits in the margin and takes
// nothing. Glue of 30 would leave 21 - 29 = -8, and the full page is returned instead. One empty
// side makes both sizes zero.
TEST(PrintGeometry, PosterPageSize)
{
    const PageSizeCase cases[] = {
        {"empty page", IRectI(0, 0, 0, 2700), true, 2, true, DSize(0, 0)},
        {"empty page without glue", IRectI(0, 0, 2100, 0), false, 2, false, DSize(0, 0)},
        {"without glue", IRectI(0, 0, 2100, 2700), true, 2, false, DSize(21, 27)},
        {"glue off", IRectI(0, 0, 2100, 2700), false, 2, true, DSize(21, 27)},
        {"glue narrower than the margin", IRectI(0, 0, 2100, 2700), true, 0.5, true, DSize(21, 27)},
        {"glue wider than the margin", IRectI(0, 0, 2100, 2700), true, 2, true, DSize(20, 26)},
        {"glue wider than page and margin", IRectI(0, 0, 2100, 2700), true, 30, true, DSize(21, 27)},
    };
    for (const PageSizeCase& c : cases) {
        tPrintParams p = sheet();
        p.pageRect = c.page;
        p.glueEnabled = c.glue;
        p.glueWidth = c.glueWidth;
        const DSize s = GetPosterPageSize(p, c.withGlue);
        EXPECT_DOUBLE_EQ(s.width, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(s.height, c.expected.height) << c.name;
    }
}

// On 3 x 2 sheets, whole paper gives 3 * 22 = 66 by 2 * 28 = 56, whatever the glue. Pages alone
// give 63 x 54. With glue the last page in each direction keeps its full size and the others count
// as steps: 2 * 20 + 21 = 61 and 26 + 27 = 53.
TEST(PrintGeometry, PosterSize)
{
    struct Case {
        const char* name;
        tPrintParams::printMode mode;
        bool glue;
        bool whole;
        IRectI page;
        DSize expected;
    } cases[] = {
        {"whole sheets", tPrintParams::Poster, false, true, IRectI(0, 0, 2100, 2700), DSize(66, 56)},
        {"whole sheets ignore glue", tPrintParams::Poster, true, true, IRectI(0, 0, 2100, 2700), DSize(66, 56)},
        {"pages without glue", tPrintParams::Poster, false, false, IRectI(0, 0, 2100, 2700), DSize(63, 54)},
        {"pages with glue", tPrintParams::Poster, true, false, IRectI(0, 0, 2100, 2700), DSize(61, 53)},
        {"whole sheets mean nothing in page mode", tPrintParams::Page, false, true, IRectI(0, 0, 2100, 2700),
         DSize(63, 54)},
        {"empty page with glue", tPrintParams::Poster, true, false, IRectI(0, 0, 0, 2700), DSize(0, 0)},
    };
    for (const Case& c : cases) {
        tPrintParams p = sheet();
        p.mode = c.mode;
        p.glueEnabled = c.glue;
        p.glueWidth = 2;
        p.pageRect = c.page;
        p.posterHorizontal = 3;
        p.posterVertical = 2;
        const DSize s = CalculatePosterSize(p, c.whole);
        EXPECT_DOUBLE_EQ(s.width, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(s.height, c.expected.height) << c.name;
    }
}

// Fit takes the smaller ratio of room to image: 21 / 7 and 27 / 9 are both 3. For two framed
// copies the width loses one gap of 1 and four frame sides of 0.5, leaving 18 for 14 inches of
// image, which is less than 26 / 9. On a poster 63 / 7 = 9 and 54 / 9 = 6 give 6, and the 5 x 5
// copies and their spacing do not count.
TEST(PrintGeometry, ActualScale)
{
    struct Case {
        const char* name;
        tPrintParams::moveMode placement;
        tPrintParams::printMode mode;
        double scale;
        DSize image;
        int cols, rows;
        double spacing;
        bool frame;
        double frameWidth;
        double expected;
    } cases[] = {
        {"single precision", tPrintParams::Center, tPrintParams::Page, 0.1, DSize(7, 9), 1, 1, 0, false, 0,
         0.10000000149011612},
        {"a scale that is no number", tPrintParams::Center, tPrintParams::Page, NAN, DSize(7, 9), 1, 1, 0, false, 0,
         0},
        {"fit the page", tPrintParams::Fit, tPrintParams::Page, 1, DSize(7, 9), 1, 1, 0, false, 0, 3},
        {"fit a framed grid", tPrintParams::Fit, tPrintParams::Page, 1, DSize(7, 9), 2, 1, 1, true, 0.5,
         double(float(18.0 / 14.0))},
        {"frame wider than half the page", tPrintParams::Fit, tPrintParams::Page, 1, DSize(7, 9), 1, 1, 0, true, 11,
         0},
        {"fit the poster", tPrintParams::Fit, tPrintParams::Poster, 1, DSize(7, 9), 5, 5, 3, false, 0, 6},
        {"image of no size", tPrintParams::Fit, tPrintParams::Page, 1, DSize(0, 0), 1, 1, 0, false, 0, 0},
        {"image of no height", tPrintParams::Fit, tPrintParams::Page, 1, DSize(7, 0), 1, 1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        tPrintParams p = sheet();
        p.placement = c.placement;
        p.mode = c.mode;
        p.scale = c.scale;
        p.imageSize = c.image;
        p.copiesHorizontal = c.cols;
        p.copiesVertical = c.rows;
        p.spacing = c.spacing;
        p.frameEnabled = c.frame;
        p.frameWidth = c.frameWidth;
        p.posterHorizontal = 3;
        p.posterVertical = 2;
        const double s = GetActualScale(p);
        // The comparison is exact on purpose: the scale passes through single precision, and 0.1
        // must come back as the float nearest to it.
        EXPECT_EQ(s, c.expected) << c.name;
        // No number, no room and no image size end in a scale of 0, so later sizes never become
        // infinite or undefined.
        EXPECT_TRUE(std::isfinite(s)) << c.name;
    }
}

// The area is 10 x 20 from (1, 2) and the grid 4 x 6. Centring gives 1 + (10 - 4) / 2 = 4 and 2 +
// (20 - 6) / 2 = 9; right and bottom give 11 - 4 = 7 and 22 - 6 = 16. Fit is centred as well.
TEST(PrintGeometry, OffsetForEveryPlacement)
{
    const DRect area(1, 2, 11, 22);
    const DSize size(4, 6);
    struct Case {
        tPrintParams::moveMode placement;
        DPoint expected;
    } cases[] = {
        {tPrintParams::Free, DPoint(3.5, -1)},      {tPrintParams::Fit, DPoint(4, 9)},
        {tPrintParams::TopLeft, DPoint(1, 2)},      {tPrintParams::TopCenter, DPoint(4, 2)},
        {tPrintParams::TopRight, DPoint(7, 2)},     {tPrintParams::CenterLeft, DPoint(1, 9)},
        {tPrintParams::Center, DPoint(4, 9)},       {tPrintParams::CenterRight, DPoint(7, 9)},
        {tPrintParams::BottomLeft, DPoint(1, 16)},  {tPrintParams::BottomCenter, DPoint(4, 16)},
        {tPrintParams::BottomRight, DPoint(7, 16)}, {tPrintParams::moveMode(11), DPoint(0, 0)},
    };
    for (const Case& c : cases) {
        tPrintParams p = sheet();
        p.placement = c.placement;
        // The Free case returns this offset untouched, even though y lies above the area; the
        // other placements must ignore it. The value 11 is no placement and gives the origin.
        p.offset = DPoint(3.5, -1);
        const DPoint o = CalculateOffset(p, area, size);
        EXPECT_EQ(o, c.expected) << "placement " << int(c.placement);
    }
}

TEST(PrintGeometry, PosterOffsetCentresOverTheWholePoster)
{
    tPrintParams p = sheet();
    p.mode = tPrintParams::Poster;
    p.posterHorizontal = 3;
    p.posterVertical = 2;
    // The poster is 63 x 54 inches from (0.5, 0.5): its centre is (32, 27.5).
    const DPoint o = CalculateOffset(p, DRect(0.5, 0.5, 21.5, 27.5), DSize(4, 6));
    // Half the grid is taken from the poster's centre: 32 - 2 = 30 and 27.5 - 3 = 24.5. The
    // rectangle passed in is just the first page, so the full extent has to come from the record.
    EXPECT_EQ(o, DPoint(30, 24.5));
    p.placement = tPrintParams::BottomRight;
    // The poster ends at (63.5, 54.5), and the grid's size is taken off: 59.5 and 48.5.
    EXPECT_EQ(CalculateOffset(p, DRect(0.5, 0.5, 21.5, 27.5), DSize(4, 6)), DPoint(59.5, 48.5));
}

TEST(PrintGeometry, CopiesGridWithFramesAndSpacing)
{
    tPrintParams p = sheet();
    p.copiesHorizontal = 2;
    p.copiesVertical = 1;
    p.spacing = 0.5;
    p.frameEnabled = true;
    p.frameWidth = 0.2;
    // The frame lies outside the image on both sides, so a cell is 2 + 2 * 0.2 = 2.4 wide and 1.5
    // + 0.4 = 1.9 high.
    const DSize g = GetTotalPrintGridSize(p, DSize(2, 1.5));
    // Two cells of 2.4 inches and one gap: the second image begins 2.9 inches
    // right of the first.
    EXPECT_DOUBLE_EQ(g.width, 5.3);
    EXPECT_DOUBLE_EQ(g.height, 1.9);
    p.mode = tPrintParams::Poster;
    // A poster shows a single framed image: the two columns and the gap still in the record are
    // ignored.
    const DSize poster = GetTotalPrintGridSize(p, DSize(2, 1.5));
    EXPECT_DOUBLE_EQ(poster.width, 2.4);
    EXPECT_DOUBLE_EQ(poster.height, 1.9);
}

TEST(PrintGeometry, CutLines)
{
    // The vector starts with five stray points to show that the call replaces its content and does
    // not append.
    std::vector<DPoint> lines(5, DPoint(9, 9));
    const DRect image(1, 1, 2, 2);
    GetCutLines(lines, image, image, DPoint(0.04, 0.04));
    EXPECT_TRUE(lines.empty());
    // With no room for marks the storage is given back too; clear() alone would keep the capacity.
    EXPECT_EQ(lines.capacity(), 0u);

    // The bounds lie 0.1 outside the image and the gap is 0.04, so a mark is 0.06 long. Four
    // corners with two marks of two points each make 16 points.
    GetCutLines(lines, image, DRect(0.9, 0.9, 2.1, 2.1), DPoint(0.04, 0.04));
    ASSERT_EQ(lines.size(), 16u);
    // Points come in pairs, start then end, hence the step of 2.
    for (size_t i = 0; i < 16; i += 2) {
        const double len = std::hypot(lines[i + 1].x - lines[i].x, lines[i + 1].y - lines[i].y);
        EXPECT_NEAR(len, 0.06, 1e-12) << "segment " << i / 2;
    }
    // Top-right corner: vertical first, then horizontal.
    EXPECT_EQ(lines[4], DPoint(2, 0.96));
    EXPECT_EQ(lines[5], DPoint(2, 0.9));
    EXPECT_EQ(lines[6], DPoint(2.04, 1));
    EXPECT_EQ(lines[7], DPoint(2.1, 1));

    // There is room on the left and at the top only, so just the top-left corner is marked. The
    // top-right corner loses its vertical mark as well, although there is space above it: a corner
    // needs room on both its sides.
    GetCutLines(lines, image, DRect(0.9, 0.9, 2, 2), DPoint(0.04, 0.04));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], DPoint(1, 0.96));
    EXPECT_EQ(lines[1], DPoint(1, 0.9));
    EXPECT_EQ(lines[2], DPoint(0.96, 1));
    EXPECT_EQ(lines[3], DPoint(0.9, 1));
}

// Paper 9 x 12 inches, page 8 x 11 with half an inch around, glue of 1 inch:
// a page step of 7.5 x 10.5. A framed image of 20.5 x 18.5 centred on a 3 x 2
// poster.
tPrintParams posterRecord()
{
    // Half an inch of the glue is covered by the margin, so the step is 8 - 0.5 = 7.5 and 11 - 0.5
    // = 10.5. The printable area reaches a quarter of an inch beyond the page on each side.
    tPrintParams p;
    p.mode = tPrintParams::Poster;
    p.paperRect = IRectI(0, 0, 900, 1200);
    p.pageRect = IRectI(50, 50, 850, 1150);
    p.printableRect = IRectI(25, 25, 875, 1175);
    p.glueEnabled = true;
    p.glueWidth = 1.0;
    p.frameEnabled = true;
    p.frameWidth = 0.25;
    p.posterHorizontal = 3;
    p.posterVertical = 2;
    return p;
}

TEST(PrintGeometry, PosterPagesTileTheFramedImage)
{
    const tPrintParams p = posterRecord();
    // Two sizes are needed: page is what a sheet can show, step is how far the next sheet moves on
    // over the poster.
    const DSize page = GetPosterPageSize(p, false), step = GetPosterPageSize(p, true);
    ASSERT_EQ(step, DSize(7.5, 10.5));
    const DSize image(20, 18);
    const DSize framed = GetTotalPrintGridSize(p, image);
    const DPoint offset = CalculateOffset(p, DRect(0.5, 0.5, 8.5, 11.5), framed);
    // The poster measures 2 * 7.5 + 8 = 23 by 10.5 + 11 = 21.5, so the framed image starts at 0.5
    // + (23 - 20.5) / 2 = 1.75 and 0.5 + (21.5 - 18.5) / 2 = 2.
    ASSERT_EQ(offset, DPoint(1.75, 2.0));

    // The same pages are asked for twice: with onePage each one has its own origin, without it the
    // sheets lie side by side.
    for (const bool onePage : {true, false}) {
        double coveredW = 0, coveredH = 0;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                const tPosterData d = GetPosterData(p, col, row, page, step, image, offset, onePage);
                const std::string at = std::to_string(col) + "," + std::to_string(row) + (onePage ? " one" : " side");
                // Side by side the sheets advance by the whole paper, 9 x 12 inches, and not by
                // the page step.
                const double sx = onePage ? 0 : col * 9.0, sy = onePage ? 0 : row * 12.0;
                // The page's share of the poster, in poster coordinates.
                const double w = col == 2 ? 8 : 7.5, h = row == 1 ? 11 : 10.5;
                const double l = 0.5 + col * 7.5, t = 0.5 + row * 10.5;
                EXPECT_EQ(d.pageArea, DRect(l - col * 7.5 + sx, t - row * 10.5 + sy, l - col * 7.5 + sx + w,
                                            t - row * 10.5 + sy + h))
                    << at;
                // Plain clipping of the framed image to the share, back in the
                // page's coordinates.
                const DRect frame(std::max(l, 1.75), std::max(t, 2.0), std::min(l + w, 1.75 + 20.5),
                                  std::min(t + h, 2.0 + 18.5));
                // Takes poster coordinates to sheet coordinates: the steps are taken off and the
                // sheet's place is added. For column 1 side by side that is 9 - 7.5 = 1.5.
                const DPoint back(sx - col * 7.5, sy - row * 10.5);
                EXPECT_NEAR(d.frameRect.left, frame.left + back.x, 1e-12) << at;
                EXPECT_NEAR(d.frameRect.top, frame.top + back.y, 1e-12) << at;
                EXPECT_NEAR(d.frameRect.right, frame.right + back.x, 1e-12) << at;
                EXPECT_NEAR(d.frameRect.bottom, frame.bottom + back.y, 1e-12) << at;
                // The bare image lies a frame width inside the framed one, from (2, 2.25) to (22,
                // 20.25), and is clipped to the same share.
                const DRect inner(std::max(l, 2.0), std::max(t, 2.25), std::min(l + w, 22.0), std::min(t + h, 20.25));
                EXPECT_NEAR(d.imageRect.left, inner.left + back.x, 1e-12) << at;
                EXPECT_NEAR(d.imageRect.right, inner.right + back.x, 1e-12) << at;
                EXPECT_NEAR(d.imageRect.top, inner.top + back.y, 1e-12) << at;
                EXPECT_NEAR(d.imageRect.bottom, inner.bottom + back.y, 1e-12) << at;
                // Cut marks stay within the printable area and half an inch of the frame.
                EXPECT_NEAR(d.cutBounds.left, std::max(0.25 + sx, d.frameRect.left - 0.5), 1e-12) << at;
                EXPECT_NEAR(d.cutBounds.bottom, std::min(11.75 + sy, d.frameRect.bottom + 0.5), 1e-12) << at;
                // One row is enough for the widths and one column for the heights: 6.25 + 7.5 +
                // 6.75 = 20.5 and 9 + 9.5 = 18.5.
                if (row == 0)
                    coveredW += d.frameRect.width();
                if (col == 0)
                    coveredH += d.frameRect.height();
            }
        // No gap and no overlap: the widths add up to the framed image.
        EXPECT_NEAR(coveredW, 20.5, 1e-12);
        EXPECT_NEAR(coveredH, 18.5, 1e-12);
    }

    // An image wholly right of the first page gives it an inverted rectangle.
    const tPosterData out = GetPosterData(p, 0, 0, page, step, image, DPoint(100, 2), true);
    // The clipped rectangle is not set to zero, so a page without image is known by a left edge
    // that is not less than the right one.
    EXPECT_GE(out.frameRect.left, out.frameRect.right);
    EXPECT_GE(out.imageRect.left, out.imageRect.right);
}

TEST(PrintGeometry, PosterCutBoundsOfAFlatPrintableArea)
{
    tPrintParams p = posterRecord();
    p.printableRect = IRectI(25, 25, 25, 25);
    // The image starts at (0.5, 0.5), and half an inch around its frame reaches past 0.25, so the
    // tiny printable area alone sets the bounds.
    const tPosterData d = GetPosterData(p, 0, 0, GetPosterPageSize(p, false), GetPosterPageSize(p, true),
                                        DSize(20, 18), DPoint(0.5, 0.5), true);
    // A flat printable area gets a width of 1e-5 (single precision) before
    // it is narrowed to the frame.
    EXPECT_DOUBLE_EQ(d.cutBounds.left, 0.25);
    EXPECT_DOUBLE_EQ(d.cutBounds.right, 0.25 + double(1e-5f));
    EXPECT_DOUBLE_EQ(d.cutBounds.bottom, 0.25 + double(1e-5f));
}

TEST(PrintGeometry, PageNumberImage)
{
    QImage untouched(3, 3, QImage::Format_ARGB32);
    // The odd fill colour makes a stray write visible, since a refused call has to leave the
    // caller's image as it was.
    untouched.fill(0xff123456u);
    QImage img = untouched;
    const QString text = QStringLiteral(" (1; 1)");
    // The point lies inside the clip, so the size of 0 is the sole reason for refusal.
    EXPECT_FALSE(ConstructPageNumberImage(img, 0, text, DRect(0, 0, 100, 100), DPoint(10, 10)));
    EXPECT_EQ(img, untouched);
    EXPECT_FALSE(ConstructPageNumberImage(img, -4, text, DRect(), DPoint(10, 10)));
    // Here the size is good and the point (500, 500) lies outside the clip.
    EXPECT_FALSE(ConstructPageNumberImage(img, 14, text, DRect(0, 0, 100, 100), DPoint(500, 500)));
    EXPECT_EQ(img, untouched);
    // An empty clip skips the test.
    ASSERT_TRUE(ConstructPageNumberImage(img, 14, text, DRect(), DPoint(500, 500)));
    EXPECT_GT(img.width(), 0);
    EXPECT_LE(img.height(), 14);
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    // Opaque white with dark grey text, nothing coloured.
    int darkest = 255;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            ASSERT_EQ(qAlpha(c), 255) << x << "," << y;
            // Equal channels rule out coloured fringes, such as subpixel text smoothing would
            // leave.
            ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
            darkest = std::min(darkest, qRed(c));
        }
    EXPECT_EQ(img.pixel(0, 0), 0xffffffffu);
    // Below 200 proves that text was drawn at all; the lower bound of 120 keeps it grey and not
    // black, with 8 levels of slack under 128.
    EXPECT_LT(darkest, 200);
    EXPECT_GE(darkest, 128 - 8);
    // A font too tall for the size asked is shrunk until it fits.
    for (const int size : {6, 9, 11}) {
        // A new image for each size keeps one result from passing for the next.
        QImage small;
        ASSERT_TRUE(ConstructPageNumberImage(small, size, text, DRect(), DPoint(0, 0))) << size;
        EXPECT_LE(small.height(), size) << size;
    }
}

} // namespace

} // namespace PrintGeometryTestFile
} // namespace OmbriTest
