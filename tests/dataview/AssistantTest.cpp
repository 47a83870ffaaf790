// The assistant (snapping, guides, the snap highlight), the rulers with their
// steps, corner and origin tool, and the guide tool, in a real window.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/GuideTool.h"
#include "dataview/Rulers.h"
#include "gpu/Decoration.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace AssistantTestFile {

namespace {

using namespace Ombri::DataView;
using Ombri::GPU::Decoration;
using DRect = Ombri::Detail::RectT<double>;

// A tool that snaps with the request it is given.
class SnapProbe : public RecordingTool {
public:
    // The snapping code asks for the mode through GetSnapMode, so a test may assign a new one
    // between two SnapToGuides calls of the same run, as LaterTargetWinsOnlyWhenStrictlyNearer
    // does.
    int mode = 15;
    int GetSnapMode() const override { return mode; }
};

// The cast is unchecked: the shape at index must exist and be a cShapeLines. Points are read in
// pairs, two to a segment, so a size of 4 means two separate lines. The result refers into the
// decoration, so the tests fetch it again after a step that redraws it.
const std::vector<Ombri::Detail::PointT<double>>& linePoints(const Decoration& d, int index = 0)
{
    return static_cast<const Ombri::GPU::cShapeLines*>(d.Shapes()[size_t(index)].get())->points;
}

// Fixture with an 800 x 600 window on a 4000 x 3000 image. The zoom is 1, so a distance in image
// pixels equals the distance in screen pixels, and the tests can state snap distances directly in
// image coordinates until one of them changes the zoom.
class AssistantTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        makeWindow(800, 600);
        setAfter(4000, 3000);
        window->SetImagePivotZoom(DPoint(1000, 400), 1.0, false);
        settle();
        window->SetTool(&probe);
    }
    Assistant& assistant() { return *window->GetAssistantRW(); }
    // Sets the guides and also switches them on, because guides that are off are no snap targets
    // and are not drawn.
    void guides(std::initializer_list<Guideline> g)
    {
        assistant().SetGuidelines(std::vector<Guideline>(g));
        assistant().SetGuidelinesEnabled(true);
    }
    static Guideline vertical(double x) { return Guideline{x, Qt::Vertical}; }
    static Guideline horizontal(double y) { return Guideline{y, Qt::Horizontal}; }
    SnapProbe probe;
};

TEST_F(AssistantTest, SnapDistanceIsFiveScreenPixels)
{
    guides({vertical(1000)});
    probe.mode = SnapGuides;
    struct Case {
        double zoom, x, expectedDx;
        int snapped;
    };
    // The offset is target minus point, in image pixels, while the limit is in screen pixels. At
    // zoom 2 five screen pixels are 2.5 image pixels: 1002.4 is 2.4 away and snaps with -2.4,
    // 1002.6 is 2.6 away and stays. At zoom 1 the limit lies between the 4.9 and the 5.1 of the
    // first two rows.
    const Case cases[] = {{1.0, 1004.9, -4.9, 1}, {1.0, 1005.1, 0, 0}, {1.0, 995.2, 4.8, 1},
                          {2.0, 1002.4, -2.4, 1}, {2.0, 1002.6, 0, 0}};
    for (const Case& c : cases) {
        window->SetImagePivotZoom(DPoint(1000, 400), c.zoom, false);
        probe.BeginSnapping();
        const DPoint d = probe.SnapToGuides(DPoint(c.x, 500));
        // Compared with a tolerance since 1000 - 1004.9 is not exactly -4.9 in binary floating
        // point. The y offset is compared exactly: with only a vertical guide there is no y
        // target, so it must stay a plain 0.
        EXPECT_NEAR(d.x, c.expectedDx, 1e-9) << "zoom " << c.zoom << " x " << c.x;
        EXPECT_EQ(d.y, 0);
        EXPECT_EQ(probe.SnapStateX(), c.snapped) << c.x;
        EXPECT_EQ(probe.SnapStateY(), 0);
    }
}

TEST_F(AssistantTest, NothingToSnapToMeansNoSnapping)
{
    // Each source asked for here is still empty. SnapImage is left out on purpose, since the
    // image's edges exist without any setup and would make CanSnap true, as the later step with
    // SnapImage shows.
    probe.mode = SnapGuides | SnapLayers | SnapPoints | SnapSelection;
    EXPECT_FALSE(probe.CanSnap()) << "no guides, layers, points or selection and the image edges not asked";
    guides({vertical(10)});
    EXPECT_TRUE(probe.CanSnap());
    assistant().SetGuidelinesEnabled(false);
    EXPECT_FALSE(probe.CanSnap()) << "guides that are off do not count";
    probe.mode = SnapImage;
    EXPECT_TRUE(probe.CanSnap());
    // The mode is still SnapImage, which gave true just before, so the connection to the window is
    // the only thing that changes the answer.
    window->SetTool(nullptr);
    EXPECT_FALSE(probe.CanSnap()) << "a tool that is not connected";
}

TEST_F(AssistantTest, ImageEdgeComesFirstAndTheHighlightSpansTheTie)
{
    // A guide on the image's left edge: both are targets at the same distance.
    guides({vertical(0)});
    probe.mode = SnapImage | SnapGuides;
    probe.BeginSnapping();
    const DPoint d = probe.SnapToGuides(DPoint(3, 500));
    EXPECT_DOUBLE_EQ(d.x, -3);
    // Kept as a reference so that the last check sees the state EndSnapping leaves behind, not a
    // copy taken while the highlight was shown.
    const Decoration& hl = assistant().HighlightDecoration();
    EXPECT_TRUE(hl.GetFlags() & Decoration::Visible);
    const auto& pts = linePoints(hl);
    ASSERT_EQ(pts.size(), 2u) << "one segment on the x axis";
    // The expected ends are image rows 0 and 3000 mapped to the viewport. At zoom 1 this is a line
    // of 3000 pixels, far longer than the view, so the highlight's points are not cut to the
    // visible part.
    const DPoint top = master()->Image2Viewport(DPoint(0, 0));
    const DPoint bottom = master()->Image2Viewport(DPoint(0, 3000));
    EXPECT_DOUBLE_EQ(pts[0].x, top.x);
    EXPECT_DOUBLE_EQ(pts[0].y, top.y) << "the image edge's full height";
    EXPECT_DOUBLE_EQ(pts[1].y, bottom.y);
    EXPECT_EQ(hl.Shapes()[0]->color, QColor(255, 0, 255));
    probe.EndSnapping();
    EXPECT_FALSE(hl.GetFlags() & Decoration::Visible);
}

TEST_F(AssistantTest, TieOnOppositeSidesTakesTheFirstAndDrawsNothing)
{
    // Both guides are 3 away from x 1000, one on each side. The targets of the tie together span x
    // 997 to 1003, which has a width and so gives no single line to highlight, although the snap
    // itself takes place with -3.
    guides({vertical(997), vertical(1003)});
    probe.mode = SnapGuides;
    probe.BeginSnapping();
    const DPoint d = probe.SnapToGuides(DPoint(1000, 500));
    EXPECT_DOUBLE_EQ(d.x, -3) << "the first guide tested";
    EXPECT_TRUE(linePoints(assistant().HighlightDecoration()).empty()) << "the box is not a line";
}

TEST_F(AssistantTest, LaterTargetWinsOnlyWhenStrictlyNearer)
{
    // Order: image, guides, selection, layers, points.
    guides({vertical(1002)});
    assistant().SetSnapLayers({DRect(998, 100, 1500, 900)});
    assistant().SetSnapPoints({DPoint(1001, 40)});
    // Seen from x 1000 the guide is at +2, the layer's left edge at -2 and the point at +1. The
    // signs matter for the checks below, as they tell targets at equal distance apart.
    probe.mode = SnapGuides | SnapLayers | SnapPoints;
    probe.BeginSnapping();
    EXPECT_DOUBLE_EQ(probe.SnapToGuides(DPoint(1000, 500)).x, 1) << "the point at distance 1 beats the guide at 2";
    assistant().SetSnapPoints({DPoint(1002, 40)});
    // Guide and point are now both at +2 and the layer's edge at -2. A result of 2 shows that the
    // layer, tested after the guide, did not replace it at equal distance. The new point takes
    // effect without another BeginSnapping.
    EXPECT_DOUBLE_EQ(probe.SnapToGuides(DPoint(1000, 500)).x, 2) << "a tie keeps the guide";
    probe.mode = SnapLayers | SnapCenters;
    // The layer's centre line (1249) against its left edge (998).
    EXPECT_DOUBLE_EQ(probe.SnapToGuides(DPoint(1247, 500)).x, 2);
    // Without SnapCenters only the edges count. The nearest of them, 998 and 1500, are 249 and 253
    // away from 1247, well past the limit, so the offset is 0.
    probe.mode = SnapLayers;
    EXPECT_DOUBLE_EQ(probe.SnapToGuides(DPoint(1247, 500)).x, 0);
}

TEST_F(AssistantTest, SnapNoXKeepsTheXCoordinate)
{
    // Both guides are within reach, 3 away on x and 2 on y, so the missing x offset can only come
    // from the mode and not from the distance.
    guides({vertical(1003), horizontal(502)});
    probe.mode = SnapGuides | SnapNoX;
    probe.BeginSnapping();
    const DPoint d = probe.SnapToGuides(DPoint(1000, 500));
    EXPECT_EQ(d.x, 0);
    EXPECT_DOUBLE_EQ(d.y, 2);
    EXPECT_EQ(probe.SnapStateX(), 0);
    EXPECT_EQ(probe.SnapStateY(), 1);
}

TEST_F(AssistantTest, RectangleSnapsByItsNearerSide)
{
    // The left side is 2 from its guide (102 to 100) and the right side 3 from the other (302 to
    // 305). One offset moves the whole rectangle, so only one side can win, and its width is kept.
    guides({vertical(100), vertical(305)});
    probe.mode = SnapGuides;
    probe.BeginSnapping();
    const DPoint d = probe.SnapToGuides(DRect(102, 50, 302, 150));
    EXPECT_DOUBLE_EQ(d.x, -2) << "the left side at 2 beats the right at 3";
    EXPECT_EQ(d.y, 0);
    const auto& pts = linePoints(assistant().HighlightDecoration());
    ASSERT_EQ(pts.size(), 2u) << "only the left probe's edge is at the best distance";
    // The highlight lies on the guide's x and runs over the rectangle's own rows 50 to 150. These
    // rows are unchanged by the snap because no horizontal guide gives a y offset.
    const DPoint a = master()->Image2Viewport(DPoint(100, 50));
    const DPoint b = master()->Image2Viewport(DPoint(100, 150));
    EXPECT_DOUBLE_EQ(pts[0].x, a.x);
    EXPECT_DOUBLE_EQ(pts[0].y, a.y) << "spans the moved rectangle's height";
    EXPECT_DOUBLE_EQ(pts[1].y, b.y);
}

TEST_F(AssistantTest, PointSetTakesThePointNearestItsTarget)
{
    // Each axis picks its best point alone. The first point needs -4 on x and +3 on y, the second
    // +2 on x and -3.5 on y, so the result (2, 3) joins the x of one point with the y of the
    // other. After the move, a point need not lie on both guides.
    guides({vertical(1000), horizontal(600)});
    probe.mode = SnapGuides;
    probe.BeginSnapping();
    const DPoint d = probe.SnapToGuides(std::vector<DPoint>{DPoint(1004, 597), DPoint(998, 603.5)});
    EXPECT_DOUBLE_EQ(d.x, 2) << "the second point is nearer on x";
    EXPECT_DOUBLE_EQ(d.y, 3) << "the first point is nearer on y";
}

TEST_F(AssistantTest, SinglePointTargetShowsAStrokeAroundIt)
{
    assistant().SetSnapPoints({DPoint(1000, 700)});
    probe.mode = SnapPoints;
    probe.BeginSnapping();
    // Only x snaps here: the target is 2 away on x but 200 away on y. The highlight is thus one
    // vertical line from the moved point down to the target.
    probe.SnapToGuides(DPoint(1002, 500));
    const auto& pts = linePoints(assistant().HighlightDecoration());
    ASSERT_EQ(pts.size(), 2u);
    // The snapped point (1000, 500) and the target (1000, 700): long enough
    // to be drawn as they are.
    EXPECT_DOUBLE_EQ(pts[1].y - pts[0].y, 200);
    // Now y matches too, with a distance of 0, and an exact hit counts as a snap. The moved point
    // falls on the target, so each stroke would have no length at all without the minimum of 100
    // screen pixels.
    probe.SnapToGuides(DPoint(1002, 700));
    const auto& p2 = linePoints(assistant().HighlightDecoration());
    ASSERT_EQ(p2.size(), 4u) << "an x and a y stroke";
    EXPECT_DOUBLE_EQ(std::fabs(p2[1].y - p2[0].y), 100) << "a point shows as a stroke of 100 screen pixels";
}

TEST_F(AssistantTest, GuidesShowOnlyWithTheDisplayOnAndOneRowHigher)
{
    // Orientation 3 has the bits of both Qt::Horizontal (1) and Qt::Vertical (2) and equals
    // neither. The other two guides give two points each, in the order of the list: points 0 and 1
    // for the horizontal one, 2 and 3 for the vertical one.
    guides({horizontal(120), vertical(300), Guideline{5, Qt::Orientation(3)}});
    const Decoration& g = assistant().GuidesDecoration();
    EXPECT_FALSE(g.GetFlags() & Decoration::Visible) << "the guide display starts off";
    // This switches the display of the guides. It is separate from SetGuidelinesEnabled, which
    // guides() has already turned on and which empties the lines at the end of the test.
    assistant().SetEnableGuideTool(true);
    EXPECT_TRUE(g.GetFlags() & Decoration::Visible);
    const auto& pts = linePoints(g);
    ASSERT_EQ(pts.size(), 4u) << "the guide of an unknown orientation is skipped";
    const double y = master()->Image2Viewport(DPoint(0, 120)).y;
    // The line is drawn one pixel before the mapped position, up for a horizontal guide and left
    // for a vertical one. GuideTool draws its line with the same shift, so code that compares the
    // two must keep them equal.
    EXPECT_DOUBLE_EQ(pts[0].y, y - 1);
    EXPECT_DOUBLE_EQ(pts[1].x, master()->width());
    const double x = master()->Image2Viewport(DPoint(300, 0)).x;
    EXPECT_DOUBLE_EQ(pts[2].x, x - 1);
    EXPECT_DOUBLE_EQ(pts[3].y, master()->height());
    assistant().SetGuidelinesEnabled(false);
    EXPECT_TRUE(linePoints(g).empty());
}

// ---------------------------------------------------------------- rulers

TEST_F(AssistantTest, RulersTakeThirteenPixelsFromTheViews)
{
    const QRect before = gpu()->geometry();
    EXPECT_EQ(before, QRect(1, 1, 800, 600));
    assistant().SetRulersEnabled(true);
    settle();
    EXPECT_EQ(assistant().RulerSize(), 13);
    // The view's corner moves from 1 to 1 + 13 = 14, and its size drops to 800 - 13 = 787 and 600
    // - 13 = 587, so the right and bottom edges stay where they were.
    EXPECT_EQ(gpu()->geometry(), QRect(14, 14, 787, 587)) << "13 pixels less at the top and at the left";
    EXPECT_EQ(master()->width(), 787);
    // The working area runs from (1, 1) to (802, 602), exclusive.
    EXPECT_EQ(assistant().Corner()->geometry(), QRect(1, 1, 12, 12));
    // QRect built from two points includes both, so this ruler is 788 wide and 13 high. It starts
    // at x 13, one pixel left of the view at 14, which is why the tick tests add 1 to a view
    // coordinate to get a ruler coordinate.
    EXPECT_EQ(assistant().HorizontalRuler()->geometry(), QRect(QPoint(13, 1), QPoint(800, 13)));
    EXPECT_EQ(assistant().VerticalRuler()->geometry(), QRect(QPoint(1, 13), QPoint(13, 600)));
    EXPECT_TRUE(assistant().HorizontalRuler()->isVisible());
    assistant().SetRulersEnabled(false);
    settle();
    EXPECT_EQ(gpu()->geometry(), before);
    EXPECT_FALSE(assistant().HorizontalRuler()->isVisible());
}

TEST(RulerSteps, Table)
{
    struct Case {
        int unit;
        double ppu;
        long long step;
        int sub1, sub2;
    };
    // The arguments are the unit and the pixels per unit. GetSteps looks at how many units fit in
    // 70 pixels and takes a step no larger than that, or 1 where less than one unit fits. At 12
    // pixels per pica 70 / 12 gives 5 and the step is 3. The two last columns divide the step in
    // turn: 50 by 5 is 10, and 10 by 2 is 5.
    const Case cases[] = {
        {0, 1.0, 50, 5, 2},     // pixels at 100 %
        {0, 100.0, 1, 1, 1},    // 100 pixels per unit: fewer than one unit in 70 pixels
        {0, 0.1, 500, 5, 2},    // 700 units reduced to 70 at ten times the step
        {0, 0.5, 100, 2, 5},    // 140 -> 14 with mult 10: row 10
        {1, 72.0, 1, 4, 4},     // inches at 72 dpi and 100 %: quarters and sixteenths
        {1, 36.0, 1, 4, 4},     // at 50 %
        {2, 72 / 2.54, 2, 2, 1}, // centimeters: 70 / 28.3 = 2 units
        {3, 72 / 25.4, 20, 2, 5},
        {4, 1.0, 36, 3, 4},     // points table
        {5, 1.0, 60, 2, 5},     // picas table
        {5, 12.0, 3, 3, 4},     // n = 5: row 3
        {6, 5.0, 10, 2, 5},     // percent uses the common table
        {0, 1e-11, 5000000000000LL, 5, 2}, // a resolution of 1e-9 dpi at 1 %
    };
    for (const Case& c : cases) {
        // The step needs 64 bits: the last row's 5000000000000 does not fit a 32-bit int.
        int64_t step = 0;
        int s1 = 0, s2 = 0;
        ASSERT_TRUE(GetSteps(c.unit, c.ppu, step, s1, s2)) << c.unit << " " << c.ppu;
        EXPECT_EQ(step, c.step) << "unit " << c.unit << " ppu " << c.ppu;
        EXPECT_EQ(s1, c.sub1) << "unit " << c.unit << " ppu " << c.ppu;
        EXPECT_EQ(s2, c.sub2) << "unit " << c.unit << " ppu " << c.ppu;
    }
    // Left without values because the calls below must fail, and a failed call's outputs are not
    // read.
    int64_t step;
    int s1, s2;
    // 1e-310 is positive and finite, yet it must be refused as well: 70 / 1e-310 is beyond the
    // largest double and becomes infinite, so no step can be found from it.
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY), 1e-310})
        EXPECT_FALSE(GetSteps(0, bad, step, s1, s2)) << bad;
}

TEST(RulerSteps, PixelsPerUnit)
{
    EXPECT_DOUBLE_EQ(RulerPixelsPerUnit(0, 2.0, 300, 0), 2.0);
    // The arguments are unit, zoom, dots per inch and the image's extent. An inch is zoom times
    // dpi, 0.5 * 300 = 150. A point is a 72nd of that, so 144 dpi gives 2, and a pica a sixth, so
    // 72 dpi gives 12.
    EXPECT_DOUBLE_EQ(RulerPixelsPerUnit(1, 0.5, 300, 0), 150);
    EXPECT_DOUBLE_EQ(RulerPixelsPerUnit(4, 1.0, 144, 0), 2);
    EXPECT_DOUBLE_EQ(RulerPixelsPerUnit(5, 1.0, 72, 0), 12);
    EXPECT_DOUBLE_EQ(RulerPixelsPerUnit(6, 1.0, 72, 4000), 40) << "percent of the image's extent";
    // An extent of 0 would give 0 pixels per percent, a value GetSteps refuses, so the function
    // falls back to 1.
    EXPECT_DOUBLE_EQ(RulerPixelsPerUnit(6, 1.0, 72, 0), 1);
    EXPECT_DOUBLE_EQ(RulerPixelsPerUnit(9, 1.0, 72, 0), 1) << "an unknown unit";
}

TEST(RulerTicks, LabelsCountFromTheOriginWithoutASign)
{
    // Origin at screen x 120, ticks 50 pixels (50 units) apart.
    const std::vector<RulerTick> t = RulerMajorTicks(120, 50, 50, 400, 0);
    // Checked with ASSERT because front() on an empty vector is undefined.
    ASSERT_FALSE(t.empty());
    EXPECT_LT(t.front().position, 0);
    std::vector<int> pos;
    std::vector<double> labels;
    for (const RulerTick& k : t) {
        pos.push_back(k.position);
        labels.push_back(k.label);
    }
    // Positions are 120 + 1 + 50 k. The list starts with k = -3 at -29, one tick before the
    // ruler's start, and ends at 371, since the next one, 421, is past the length of 400. The
    // label is the distance from the origin, so equal labels stand on both sides of the 0.
    EXPECT_EQ(pos, (std::vector<int>{-29, 21, 71, 121, 171, 221, 271, 321, 371}));
    EXPECT_EQ(labels, (std::vector<double>{150, 100, 50, 0, 50, 100, 150, 200, 250}));
    // The second part of a divided view is offset.
    EXPECT_EQ(RulerMajorTicks(0, 50, 50, 100, 403).front().position, 403 - 49);
}

TEST(RulerTicks, ExtremeScalesStayBoundedAndExact)
{
    // The origin far away, huge steps, and ticks far beyond int.
    for (double M : {7.0, 50.0, 6.4e301}) {
        // With the origin 1e11 pixels away and ticks 7 apart, a walk from the origin to the ruler
        // would take more than 14 billion steps. The first tick has to be computed from the
        // distance instead.
        for (double P0 : {0.0, 1e11, -1e11, 3.0}) {
            const std::vector<RulerTick> t = RulerMajorTicks(P0, M, 5, 800, 0);
            // For a length of 800 the bound is 114 + 3 = 117 ticks. The gap may be 6 although the
            // smallest M is 7, because cutting toward zero can bring the ticks on either side of 0
            // one pixel closer together.
            ASSERT_LE(t.size(), 800 / 7 + 3u) << M << " " << P0;
            for (size_t i = 1; i < t.size(); ++i)
                EXPECT_GE(t[i].position - t[i - 1].position, 6) << M;
        }
    }
    // The origin's tick is at 3 + 1 = 4. Its neighbours are about 6.4e301 pixels away, and
    // converting such a double to int is undefined, so they must be dropped before the conversion.
    const std::vector<RulerTick> huge = RulerMajorTicks(3.0, 6.4e301, 1, 800, 0);
    ASSERT_EQ(huge.size(), 1u) << "only the origin's tick lies in the ruler";
    EXPECT_EQ(huge[0].position, 4);
    EXPECT_EQ(huge[0].label, 0);
    EXPECT_TRUE(RulerMajorTicks(0, 0.5, 1, 800, 0).empty()) << "less than a pixel apart draws nothing";
    EXPECT_TRUE(RulerMajorTicks(0, NAN, 1, 800, 0).empty());
}

// Adds the rulers to the window. They take 13 pixels from the view, so settle() comes before any
// test maps image points to the viewport or reads its size.
class RulerPaintTest : public AssistantTest {
protected:
    void SetUp() override
    {
        AssistantTest::SetUp();
        assistant().SetRulersEnabled(true);
        settle();
    }
    // Draws the ruler at once, without waiting for a paint event, and returns the cached picture
    // as an image of its own. A test must set zoom, unit and resolution before the call.
    QImage render(Ruler* r)
    {
        r->Render();
        return r->Cache().toImage();
    }
    // The coordinates must lie inside the image, as QImage::pixel has no valid result outside it.
    // Callers keep their x below the width for this reason.
    static bool dark(const QImage& im, int x, int y) { return qGray(im.pixel(x, y)) < 100; }
};

TEST_F(RulerPaintTest, PixelsAtFullSizeTickEveryFiftyTenAndFive)
{
    Ruler* r = assistant().HorizontalRuler();
    window->SetImagePivotZoom(DPoint(1000, 400), 1.0, false);
    const QImage im = render(r);
    const double S = master()->Image2Viewport(DPoint(0, 0)).x;
    const int h = im.height();
    ASSERT_EQ(h, 13);
    // Major ticks at trunc(S + 1 + 50 k), every 10 a 4-pixel tick, every 5 a 3-pixel one.
    int checked = 0;
    for (int k = -50; k < 200; ++k) {
        // S is a view coordinate and the + 1 turns it into a ruler coordinate. The cut toward zero
        // must match the one in RulerMajorTicks, or a fractional S would put the probe one pixel
        // beside the tick.
        const int X = int(std::trunc(S + 1 + 50.0 * k));
        if (X < 2 || X + 50 >= im.width())
            continue;
        // Row 0 is the outer edge, so a dark pixel there shows that a major tick crosses the full
        // height. The shorter ticks grow from the inner edge, row h - 1: a 4-pixel tick covers h -
        // 4 to h - 1 and leaves h - 5 light.
        EXPECT_TRUE(dark(im, X, 0)) << "major at " << X;
        // Right of the label, which starts at X + 2.
        EXPECT_TRUE(dark(im, X + 40, h - 4)) << "minor at " << X + 40;
        EXPECT_FALSE(dark(im, X + 40, h - 5)) << "a minor tick is 4 pixels";
        EXPECT_TRUE(dark(im, X + 45, h - 3)) << "fine at " << X + 45;
        EXPECT_FALSE(dark(im, X + 45, h - 4)) << "a fine tick is 3 pixels";
        EXPECT_FALSE(dark(im, X + 43, h - 2)) << "nothing between";
        ++checked;
    }
    // Guards against a loop that skips every tick and passes without checking. A ruler of 788
    // pixels holds about 15 intervals of 50, so 12 leaves room for the cut ones at the ends.
    EXPECT_GE(checked, 12);
    for (int x = 0; x < im.width(); ++x)
        ASSERT_TRUE(dark(im, x, h - 1)) << "the border along the inner edge";
}

TEST_F(RulerPaintTest, SixteenthsOnlyWhenWiderThanThreeAndAHalfPixels)
{
    RulersScheme s;
    // The scheme is set as a whole, so it is read first and only the unit is changed.
    assistant().GetSchemeRulers(s);
    s.unit = 1;
    assistant().SetSchemeRulers(s);
    Ruler* r = assistant().HorizontalRuler();
    // Counts the columns that hold a sixteenth at the given zoom. At zoom 1 the ruler shows almost
    // 11 inches, each with 16 - 4 = 12 ticks that are not also a quarter, about 130 in all, which
    // is why more than 100 are expected.
    auto fineTicks = [&](double zoom) {
        window->SetImagePivotZoom(DPoint(1000, 400), zoom, false);
        const QImage im = render(r);
        // The 3-pixel ticks: dark in the third row from the edge, not the fourth.
        int n = 0;
        for (int x = 1; x < im.width(); ++x)
            n += dark(im, x, im.height() - 3) && !dark(im, x, im.height() - 4);
        return n;
    };
    // 72 dpi at 100 %: 72 pixels an inch, a sixteenth 4.5 pixels; at 50 % 2.25.
    EXPECT_GT(fineTicks(1.0), 100) << "sixteenths are drawn";
    EXPECT_EQ(fineTicks(0.5), 0) << "at 50 % only the quarters remain";
}

TEST_F(RulerPaintTest, ExtremeResolutionsPaintBoundedScales)
{
    RulersScheme s;
    assistant().GetSchemeRulers(s);
    s.unit = 1;
    assistant().SetSchemeRulers(s);
    // The extremes meet the limits of the pure functions: 1e-9 dpi at zoom 0.01 is 1e-11 pixels
    // per inch, as in the steps table, and 1e300 dpi at 64 is 6.4e301, as in the tick test.
    for (double dpi : {1e-9, 1e300})
        for (double zoom : {0.01, 64.0}) {
            assistant().SetRulersDPI(DPoint(dpi, dpi));
            window->SetImagePivotZoom(DPoint(1000, 400), zoom, false);
            for (Ruler* r : {assistant().HorizontalRuler(), assistant().VerticalRuler()}) {
                render(r); // within one frame, and quiet under the sanitizers
                const Ruler::ScaleLayout l = r->Layout(master(), 0);
                const int len = r->Orientation() == Qt::Horizontal ? master()->width() : master()->height();
                EXPECT_LE(l.ticks.size(), size_t(len / 7 + 2)) << "dpi " << dpi << " zoom " << zoom;
                // M is the distance of two major ticks in pixels. Less than 7 is acceptable only
                // when there are not two ticks that could crowd each other.
                EXPECT_TRUE(l.M >= 7 || l.ticks.size() <= 1) << "dpi " << dpi << " zoom " << zoom << " M " << l.M;
                for (size_t i = 1; i < l.ticks.size(); ++i)
                    EXPECT_GE(l.ticks[i].position - l.ticks[i - 1].position, 7) << dpi << " " << zoom;
            }
        }
}

TEST_F(RulerPaintTest, UnitActionsAndTheCornerDoubleClick)
{
    Ruler* r = assistant().HorizontalRuler();
    EXPECT_EQ(r->UnitAction(2)->text(), "Centimeters");
    r->UnitAction(6)->trigger();
    EXPECT_EQ(assistant().SchemeRulers().unit, 6);
    // The unit belongs to the assistant's scheme, which both rulers draw from, so an action
    // triggered on one ruler must mark the other for redrawing too.
    EXPECT_TRUE(r->IsDirty());
    EXPECT_TRUE(assistant().VerticalRuler()->IsDirty());

    // An origin other than (0, 0), so that the reset by the double click can be seen.
    assistant().SetOrigin(IPoint(100, 200));
    QWidget* corner = assistant().Corner();
    QTest::mouseDClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The double click of a real mouse ends in a release. QTest sends none, and
    // the application would keep the button down for every later test.
    QTest::mouseRelease(corner, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    EXPECT_EQ(assistant().Origin(), IPoint(0, 0));
    EXPECT_TRUE(r->IsDirty());
}

TEST_F(RulerPaintTest, PercentRunsFromTheImageStartToItsEnd)
{
    RulersScheme s;
    assistant().GetSchemeRulers(s);
    s.unit = 6;
    assistant().SetSchemeRulers(s);
    // The whole image has to be in view, otherwise the ticks for 0 and 100 percent could lie
    // outside the ruler and not be in the list.
    window->Fit2Viewport(false);
    settle();
    const DPoint a = master()->Image2Viewport(DPoint(0, 0));
    const DPoint b = master()->Image2Viewport(DPoint(4000, 3000));
    // The extent is the image's width on the screen, with the zoom already in it, so one percent
    // is (b.x - a.x) / 100 pixels.
    const double u = RulerPixelsPerUnit(6, master()->ImageZoom(), 72, b.x - a.x);
    int64_t step;
    int s1, s2;
    ASSERT_TRUE(GetSteps(6, u, step, s1, s2));
    const auto ticks = RulerMajorTicks(a.x, u * double(step), step, master()->width(), 0);
    bool zero = false, hundred = false;
    for (const RulerTick& t : ticks) {
        // The position is checked with the label because labels carry no sign: a tick 100 percent
        // left of the origin would also read 100. One pixel of tolerance covers rounding in the
        // sum of many steps.
        zero |= t.label == 0 && std::abs(t.position - int(std::trunc(a.x + 1))) <= 1;
        hundred |= t.label == 100 && std::abs(t.position - int(std::trunc(b.x + 1))) <= 1;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(hundred);
}

// ---------------------------------------------------------------- origin tool

TEST_F(RulerPaintTest, OriginDraggedOutOfTheCorner)
{
    QWidget* corner = assistant().Corner();
    // Sends the event straight to the corner even when the point is over the view, as Qt does in a
    // drag, where the pressed widget keeps the mouse. Local and global position must describe the
    // same point, so the first is derived from the second.
    auto send = [&](QEvent::Type t, const QPoint& global, Qt::MouseButton b, Qt::MouseButtons bs,
                    Qt::KeyboardModifiers m = Qt::NoModifier) {
        QMouseEvent e(t, QPointF(corner->mapFromGlobal(global)), QPointF(global), b, bs, m);
        QApplication::sendEvent(corner, &e);
    };
    send(QEvent::MouseButtonPress, corner->mapToGlobal(QPoint(4, 4)), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(window->IsLocalTool());
    SetOriginTool& tool = static_cast<CornerWidget*>(corner)->OriginTool();
    EXPECT_EQ(window->LocalTool(), &tool);
    EXPECT_TRUE(tool.IsPressed());
    // Over the view at image (1047 + a fraction, 123): Shift truncates to tens.
    const DPoint v = master()->Image2Viewport(DPoint(1047, 123));
    // Cutting v to whole pixels shifts the point by less than one screen pixel. Since Shift cuts
    // to tens, 1047 and 123 are far enough from 1040, 1050, 120 and 130 for the result to stay
    // (1040, 120).
    const QPoint g = globalAt(IPoint(int(v.x), int(v.y)), master());
    send(QEvent::MouseMove, g, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    const auto* l1 = static_cast<const Ombri::GPU::cShapeLine*>(tool.Crosshair().Shapes()[0].get());
    EXPECT_DOUBLE_EQ(l1->x1, master()->Image2Viewport(DPoint(1040, 0)).x) << "the crosshair on the raster";
    send(QEvent::MouseButtonRelease, g, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(assistant().Origin(), IPoint(1040, 120));
    EXPECT_FALSE(window->IsLocalTool()) << "the tool ends itself";
    EXPECT_FALSE(static_cast<CornerWidget*>(corner)->IsDragging());
}

TEST_F(RulerPaintTest, OriginDroppedOutsideTheViewStays)
{
    SetOriginTool& tool = static_cast<CornerWidget*>(assistant().Corner())->OriginTool();
    assistant().SetOrigin(IPoint(7, 9));
    // The tool is put into the window directly and driven by events on the view, so this covers
    // the tool's own check of the drop position without the corner widget.
    window->SetGuideTool(&tool);
    mouse(QEvent::MouseButtonPress, IPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, IPoint(master()->width() + 5, 10), Qt::LeftButton, Qt::NoButton,
          Qt::ControlModifier);
    EXPECT_EQ(assistant().Origin(), IPoint(7, 9));
    EXPECT_FALSE(window->IsLocalTool());
}

// ---------------------------------------------------------------- guide tool

class CountingGuideTool : public GuideTool {
public:
    // The overrides only count. One drag is expected to give one begin followed by either one
    // commit or one rollback, and the tests read the counters to prove that pairing.
    int begun = 0, committed = 0, rolledBack = 0;
    void BeginTransaction() override { ++begun; }
    void Commit() override { ++committed; }
    void Rollback() override { ++rolledBack; }
};

// Connects the counting tool to the rulers. The display must be on, because a press on a ruler
// starts nothing while it is off.
class GuideToolTest : public RulerPaintTest {
protected:
    void SetUp() override
    {
        RulerPaintTest::SetUp();
        assistant().SetGuideTool(&tool);
        assistant().SetEnableGuideTool(true);
    }
    void TearDown() override
    {
        // Takes the tool out of the window before the base fixture is torn down. A drag still open
        // at this point is rolled back here, while the tool and the window both exist.
        window->SetGuideTool(nullptr);
        RulerPaintTest::TearDown();
    }
    // Presses on a ruler, moves over the master viewport and releases there.
    void pressOn(Ruler* r)
    {
        const QPoint g = r->mapToGlobal(QPoint(20, 5));
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(r->mapFromGlobal(g)), QPointF(g), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(r, &e);
    }
    // A move has no button of its own but reports the left one as held, which is what makes it a
    // drag. The event goes to the ruler that was pressed, with a position over the view.
    void moveOn(Ruler* r, const IPoint& view, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const QPoint g = globalAt(view, master());
        QMouseEvent e(QEvent::MouseMove, QPointF(r->mapFromGlobal(g)), QPointF(g), Qt::NoButton, Qt::LeftButton, m);
        QApplication::sendEvent(r, &e);
    }
    void releaseOn(Ruler* r, const IPoint& view, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const QPoint g = globalAt(view, master());
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(r->mapFromGlobal(g)), QPointF(g), Qt::LeftButton,
                      Qt::NoButton, m);
        QApplication::sendEvent(r, &e);
    }
    // Mouse positions are whole pixels, so the mapped point is rounded to the nearest one.
    // Expected lines are computed from this rounded value, not from the exact mapping.
    IPoint viewOf(double x, double y)
    {
        const DPoint v = master()->Image2Viewport(DPoint(x, y));
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    const Ombri::GPU::cShapeLine& line()
    {
        return *static_cast<const Ombri::GPU::cShapeLine*>(tool.LineDecoration().Shapes()[0].get());
    }
    CountingGuideTool tool;
};

TEST_F(GuideToolTest, HorizontalGuideDroppedAtTheRowOfImageY120)
{
    Ruler* r = assistant().HorizontalRuler();
    // Switched off first, so that the later check can tell that the drop turned the guides on.
    assistant().SetGuidelinesEnabled(false);
    pressOn(r);
    ASSERT_EQ(window->LocalTool(), &tool);
    EXPECT_EQ(tool.begun, 1);
    const IPoint at = viewOf(1000, 120);
    // Control keeps snapping out, so the line follows the pointer's row exactly.
    moveOn(r, at, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(line().y1, at.y - 1) << "drawn one row higher";
    EXPECT_DOUBLE_EQ(line().x2, master()->width());
    releaseOn(r, at, Qt::ControlModifier);
    ASSERT_EQ(assistant().GetGuidelines().size(), 1u);
    EXPECT_EQ(assistant().GetGuidelines()[0], (Guideline{120, Qt::Horizontal}));
    EXPECT_TRUE(assistant().GetGuidelinesEnabled()) << "a drop switches the guides on";
    EXPECT_EQ(tool.committed, 1);
    EXPECT_EQ(tool.rolledBack, 0);
    EXPECT_FALSE(window->IsLocalTool());
    EXPECT_FALSE(r->IsDragging());
}

TEST_F(GuideToolTest, ShiftTruncatesToTensAndADuplicateRollsBack)
{
    Ruler* r = assistant().VerticalRuler();
    // Both positions cut to 640, while rounding to the nearest ten would give 650 for both. The
    // first drop is stored; the second yields an equal guide and must leave the list as it is.
    for (double x : {647.0, 649.0}) {
        pressOn(r);
        moveOn(r, viewOf(x, 500), Qt::ShiftModifier);
        releaseOn(r, viewOf(x, 500), Qt::ShiftModifier);
    }
    ASSERT_EQ(assistant().GetGuidelines().size(), 1u);
    EXPECT_EQ(assistant().GetGuidelines()[0], (Guideline{640, Qt::Vertical})) << "toward zero, not the nearest";
    EXPECT_EQ(tool.committed, 1);
    EXPECT_EQ(tool.rolledBack, 1) << "the second drop repeats the first";
    // A horizontal guide at the same position is another guide.
    pressOn(assistant().HorizontalRuler());
    // Released without a move before it, so the position must come from the release event itself.
    // The guide is no duplicate, since the comparison covers the orientation as well as the
    // position.
    releaseOn(assistant().HorizontalRuler(), viewOf(1000, 640), Qt::ShiftModifier);
    EXPECT_EQ(assistant().GetGuidelines().size(), 2u);
}

TEST_F(GuideToolTest, DropOnePastTheEdgeIsDiscarded)
{
    Ruler* r = assistant().VerticalRuler();
    pressOn(r);
    // The columns inside the view run from 0 to width - 1, so width is the first one outside.
    releaseOn(r, IPoint(master()->width(), 100), Qt::ControlModifier);
    EXPECT_TRUE(assistant().GetGuidelines().empty());
    EXPECT_EQ(tool.rolledBack, 1);
    // A horizontal guide beside the view but within its height still counts.
    window->SetGuideTool(nullptr);
    // No ruler is pressed in this part, so the orientation is set by hand before the tool is
    // connected again. The release at width + 3 is outside on x, but a horizontal guide is judged
    // by its y alone, and 100 is inside.
    assistant().SetGuideOrient(1);
    window->SetGuideTool(&tool);
    mouse(QEvent::MouseButtonPress, IPoint(10, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, IPoint(master()->width() + 3, 100), Qt::LeftButton, Qt::NoButton,
          Qt::ControlModifier);
    EXPECT_EQ(assistant().GetGuidelines().size(), 1u);
}

TEST_F(GuideToolTest, EscapeDiscardsAndEndsTheTool)
{
    Ruler* r = assistant().HorizontalRuler();
    pressOn(r);
    moveOn(r, viewOf(1000, 300));
    // No release follows: the key alone has to roll back the transaction and end the local tool.
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Escape));
    EXPECT_FALSE(window->IsLocalTool());
    EXPECT_EQ(tool.rolledBack, 1);
    EXPECT_EQ(tool.committed, 0);
    EXPECT_TRUE(assistant().GetGuidelines().empty());
}

TEST_F(GuideToolTest, DisconnectedMidDragRollsBackOnce)
{
    Ruler* r = assistant().HorizontalRuler();
    pressOn(r);
    moveOn(r, viewOf(1000, 300));
    window->SetGuideTool(nullptr);
    EXPECT_EQ(tool.begun, 1);
    EXPECT_EQ(tool.rolledBack, 1) << "no transaction is left open";
    EXPECT_EQ(tool.committed, 0);
    EXPECT_FALSE(tool.IsPressed());
    // The ruler was pressed and can still receive the release after its tool is gone. This late
    // event must neither store a guide nor roll back a second time.
    releaseOn(r, viewOf(1000, 300));
    EXPECT_EQ(tool.rolledBack, 1);
    EXPECT_TRUE(assistant().GetGuidelines().empty());
}

TEST_F(GuideToolTest, SnapsOnlyAcrossItsGuideAndNotWhileControlIsHeld)
{
    // The point is 3 pixels from the pointer on both axes, within the limit of 5, so it is a
    // target that a guide snapping on x as well would also react to.
    assistant().SetSnapPoints({DPoint(1003, 303)});
    Ruler* r = assistant().HorizontalRuler();
    pressOn(r);
    EXPECT_EQ(tool.GetSnapMode(), 0x1c7) << "a horizontal guide snaps its y only";
    const IPoint at = viewOf(1000, 300);
    moveOn(r, at);
    EXPECT_DOUBLE_EQ(line().y1, viewOf(1000, 303).y - 1) << "snapped to the point's row";
    // Control switches snapping off at once, without a move. (A modifier
    // key's event carries the state before it; Qt reports it toggled.)
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier));
    // The pointer has not moved since the snap, so the line falls back to its row at image y 300.
    // Releasing Control brings the snap to 303 back in the same way.
    EXPECT_DOUBLE_EQ(line().y1, at.y - 1);
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(line().y1, viewOf(1000, 303).y - 1);
    releaseOn(r, at);
    ASSERT_EQ(assistant().GetGuidelines().size(), 1u);
    // The drop stores the snapped row and not the pointer's 300, so the guide ends where the line
    // was last shown, apart from the one-pixel shift of the drawing.
    EXPECT_DOUBLE_EQ(assistant().GetGuidelines()[0].position, 303);
}

TEST_F(GuideToolTest, RulerPressDoesNothingWhileTheDisplayIsOff)
{
    assistant().SetEnableGuideTool(false);
    pressOn(assistant().HorizontalRuler());
    EXPECT_FALSE(window->IsLocalTool());
    // The press must be refused before a transaction is opened, as no release would reach the tool
    // to close it.
    EXPECT_EQ(tool.begun, 0);
    EXPECT_FALSE(assistant().HorizontalRuler()->IsDragging());
}

} // namespace

} // namespace AssistantTestFile
} // namespace OmbriTest
