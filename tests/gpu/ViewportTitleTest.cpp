// The viewport's title: its decoration shown, moved, rebuilt and hidden as the
// title and its scheme change, and its halo on screen.

#include <gtest/gtest.h>

#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/ShapeImage.h"
#include "tests/gpu/ViewportTestSupport.h"

namespace ViewportTitleTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataView;

namespace {

// Checks where a viewport places its title, when it rebuilds the title's image, and what reaches
// the screen. The first test runs a viewport without a widget through title, scheme and geometry
// changes, comparing the decoration's translation and the identity of its image after each step.
// The second paints a real frame and scans its pixels. The cast here is unchecked and the shape
// list must not be empty, so the tests call this only once a title has been set.
const cShapeImage& titleShape(const FastViewport& vp)
{
    return static_cast<const cShapeImage&>(*vp.TitleDecoration().Shapes()[0]);
}

DPoint titlePlace(const FastViewport& vp)
{
    const DAffineTransform& t = vp.TitleDecoration().Transform();
    return DPoint(t.m[6], t.m[7]);
}

TEST(ViewportTitle, ShownMovedRebuiltAndHidden)
{
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 400, 300));
    const Decoration& d = vp.TitleDecoration();
    EXPECT_FALSE(d.IsShown());
    EXPECT_FALSE(vp.IsConnected(&d));
    TitleScheme scheme;
    vp.GetTitleScheme(scheme);
    EXPECT_EQ(scheme.alignment, int(Qt::AlignHCenter | Qt::AlignTop));
    EXPECT_EQ(scheme.marginX, 10);
    EXPECT_EQ(scheme.marginY, 2);

    vp.SetTitle(QStringLiteral("Before"));
    ASSERT_TRUE(d.IsShown());
    EXPECT_TRUE(vp.IsConnected(&d));
    EXPECT_EQ(d.Priority(), Decoration::Priority1);
    const DataStorage::DataPyramid* image = titleShape(vp).Source();
    ASSERT_NE(image, nullptr);
    const Detail::SizeT<int> size = image->level(0).size;
    EXPECT_GT(size.width, 10);
    // Centred in the 400-pixel width: 200 less half the image width, halved as an integer, and
    // marginY = 2 below the top. An image 61 pixels wide would sit at x = 170.
    EXPECT_EQ(titlePlace(vp), DPoint(200 - size.width / 2, 2));

    struct Step {
        const char* what;
        std::function<void()> run;
        bool rebuilt;
        DPoint place;
    };
    TitleScheme right = scheme;
    right.alignment = Qt::AlignRight | Qt::AlignBottom;
    TitleScheme wider = right;
    wider.marginX = 30;
    // The steps build on one another: the resize keeps the right alignment, the margin step keeps
    // the 500-pixel width. For a 60 x 20 image, x runs 170, 330, 430, 410, and y is 278 once
    // aligned to the bottom.
    const Step steps[] = {
        {"same title", [&] { vp.SetTitle(QStringLiteral("Before")); }, false, DPoint(200 - size.width / 2, 2)},
        {"alignment alone moves it", [&] { vp.SetTitleScheme(right); }, false,
         DPoint(400 - 10 - size.width, 300 - 2 - size.height)},
        {"a resize realigns it", [&] { vp.SetGeometry(IRect(0, 0, 500, 300)); }, false,
         DPoint(500 - 10 - size.width, 300 - 2 - size.height)},
        {"a margin rebuilds it", [&] { vp.SetTitleScheme(wider); }, true,
         DPoint(500 - 30 - size.width, 300 - 2 - size.height)},
    };
    for (const Step& s : steps) {
        const DataStorage::DataPyramid* before = titleShape(vp).Source();
        s.run();
        // A new source pointer is the sign of a rebuild; moving the title must keep the old image.
        EXPECT_EQ(titleShape(vp).Source() != before, s.rebuilt) << s.what;
        EXPECT_EQ(titlePlace(vp), s.place) << s.what;
    }

    vp.SetTitle(QString());
    EXPECT_FALSE(d.IsShown());
    vp.SetTitle(QStringLiteral("After"));
    EXPECT_TRUE(d.IsShown());
    EXPECT_TRUE(vp.IsConnected(&d));
    // Disconnected by someone: setting a title connects it again.
    vp.Disconnect(&d);
    vp.SetTitle(QStringLiteral("Again"));
    EXPECT_TRUE(vp.IsConnected(&d));
}

class ViewportTitlePaint : public OmbriTest::ViewportGLTest {};

TEST_F(ViewportTitlePaint, HaloIsDarkerThanTheBackgroundAroundTheText)
{
    vp->SetBgrColor(QColor(136, 136, 136));
    TitleScheme scheme;
    vp->GetTitleScheme(scheme);
    scheme.color = QColor(255, 255, 255, 255);
    vp->SetTitleScheme(scheme);
    vp->SetTitle(QStringLiteral("Title"));
    ASSERT_TRUE(paintFrame());
    const Detail::RectT<double> b = vp->TitleDecoration().ScreenBounds();
    ASSERT_FALSE(b.isEmpty());
    // Both start at the opposite extreme, so the first pixel replaces them. The background's green
    // is 136, hence a value below 100 needs something drawn darker than it, and one above 230
    // needs the white text.
    int darkest = 255, brightest = 0;
    for (int y = int(b.top); y < int(b.bottom) && y < h; ++y)
        for (int x = int(b.left); x < int(b.right) && x < w; ++x) {
            const int g = qGreen(pixel(x, y));
            darkest = std::min(darkest, g);
            brightest = std::max(brightest, g);
        }
    EXPECT_LT(darkest, 100) << "a halo around the text";
    EXPECT_GT(brightest, 230) << "the text itself";
    // The alpha bits are forced on both sides, so that colour alone is compared.
    EXPECT_EQ(pixel(w / 2, h - 5) | 0xFF000000u, qRgb(136, 136, 136) | 0xFF000000u) << "away from the title";
}

} // namespace

} // namespace ViewportTitleTestFile
