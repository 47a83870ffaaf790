// The navigator: its zoom controls, the frame and shade that follow the image
// window, click and drag in the thumbnail, and the tool and filter binding.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <limits>

#include "dataview/Navigator.h"
#include "gui/OmbriSlider.h"
#include "utils/ImageScale.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace NavigatorTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataView;
using DRect = Ombri::Detail::RectT<double>;

// Binds a navigator to a real image window and checks the link in both directions: zoom text,
// slider, buttons and thumbnail clicks change the window, while the window's zoom and pivot come
// back as text, slider position, frame and shade. build() creates the window, its image and the
// navigator with its own picture, and binds them last. Tests then change one side and read the
// other, with settle() in between where the update is deferred. The sync scale, image size over
// picture size, converts between the two coordinate systems.
class NavigatorTest : public WindowTest {
protected:
    // Takes things apart from the outside in: the window lets go of the navigator, the viewport of
    // the picture, and then both are destroyed before the window. The null checks matter because
    // some tests never call build() and one destroys the navigator itself.
    void TearDown() override
    {
        if (window)
            window->SetNavigator(nullptr);
        if (nav && navImage)
            nav->Viewport()->Disconnect(navImage.get());
        nav.reset();
        navImage.reset();
        WindowTest::TearDown();
    }

    // A window of 400 x 300 with a 1000 x 600 image and a shown navigator
    // whose own picture is `navW` x `navH`.
    void build(int navW = 1000, int navH = 600, bool bind = true)
    {
        makeWindow(400, 300);
        setAfter(1000, 600);
        nav.reset(new Navigator());
        nav->resize(200, 200);
        nav->show();
        settle();
        // The picture is connected before the binding, so the navigator already has a picture when
        // it meets the window.
        if (navW > 0) {
            navImage = flatPyramid(navW, navH, 0xFF808080u);
            nav->Viewport()->Connect(navImage.get(), DPoint(0, 0), MainPlane, 1.f, GPU::InsertAbove, nullptr);
        }
        if (bind)
            window->SetNavigator(nav.get());
        settle();
    }

    // QLineEdit::setText() does not emit editingFinished, so the signal is emitted by hand to
    // stand for the user pressing Enter.
    void type(const QString& text)
    {
        nav->ZoomBox()->lineEdit()->setText(text);
        emit nav->ZoomBox()->lineEdit()->editingFinished();
        settle();
    }

    // The frame's rectangle in navigator viewport pixels.
    DRect frameRect() const
    {
        // Shape 0 is the frame. Its corners are added to the translation in m[6] and m[7] without
        // any scale, which holds as long as the shape is kept in navigator viewport pixels.
        const GPU::Decoration& d = nav->FrameDecoration();
        const auto* a = static_cast<const GPU::cShapeArea*>(d.Shapes().at(0).get());
        const double x = d.Transform().m[6], y = d.Transform().m[7];
        return DRect(x + a->left, y + a->top, x + a->right, y + a->bottom);
    }

    // Where the frame should be: the window's visible part, reduced and grown by one pixel.
    DRect expectedFrame() const
    {
        // Works the frame out from the window instead of the decoration. With a half-size picture
        // the sync scale is 2, so 200 x 150 visible image pixels become 100 x 75 picture pixels;
        // these are mapped to the navigator's viewport and widened by one pixel on each side.
        const DRect v = window->Views()->ImageViewRect(true);
        const DPoint s = nav->SyncScale();
        const DRect r = nav->Viewport()->Image2Viewport(DRect(v.left / s.x, v.top / s.y, v.right / s.x, v.bottom / s.y));
        return DRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    }

    // Counts by the visible flag, not by the length of the list, since a piece can be in the list
    // and hidden.
    int visibleShadePieces() const
    {
        int n = 0;
        for (const auto& s : nav->ShadeDecoration().Shapes())
            n += s->visible ? 1 : 0;
        return n;
    }

    // sendEvent() delivers synchronously and does not take ownership, so the event can live on the
    // stack and callers may check the result at once. `b` is the button that changed, `bs` the
    // buttons held afterwards: a move passes no button in `b`, a release passes none in `bs`.
    void navMouse(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs)
    {
        GPU::GPUWidget* g = nav->GPUWidget();
        QMouseEvent e(type, QPointF(p), QPointF(g->mapToGlobal(p)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(g, &e);
    }

    // Left to the default order, the picture would be destroyed before the navigator that shows
    // it, as members go in reverse; TearDown() therefore resets them explicitly.
    std::unique_ptr<Navigator> nav;
    std::unique_ptr<DataStorage::DataPyramid> navImage;
};

// The two rectangles are reached by different floating-point steps, so they are compared with a
// tolerance.
void expectRect(const DRect& a, const DRect& b)
{
    EXPECT_NEAR(a.left, b.left, 1e-6);
    EXPECT_NEAR(a.top, b.top, 1e-6);
    EXPECT_NEAR(a.right, b.right, 1e-6);
    EXPECT_NEAR(a.bottom, b.bottom, 1e-6);
}

TEST_F(NavigatorTest, BeforeAnImageEveryControlIsDisabledAtOneHundredPercent)
{
    Navigator fresh;
    EXPECT_EQ(fresh.ZoomBox()->currentText(), QString("100%"));
    // 80000 is the middle of the slider's range of 0 to 160000 and stands for 100 %.
    EXPECT_EQ(fresh.ZoomSlider()->value(), 80000);
    for (QWidget* w : {static_cast<QWidget*>(fresh.ZoomBox()), static_cast<QWidget*>(fresh.ZoomSlider()),
                       static_cast<QWidget*>(fresh.ZoomOutButton()), static_cast<QWidget*>(fresh.ZoomInButton())})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(fresh.FrameDecoration().IsShown());
    EXPECT_EQ(fresh.Viewport()->objectName(), QString("NavigatorViewport"));
    EXPECT_EQ(fresh.ZoomBox()->itemText(0), fresh.FitText());
    EXPECT_EQ(fresh.ZoomBox()->count(), 9);

    // Bound to a window that has no image yet: still disabled.
    makeWindow(400, 300);
    // This binds the navigator to the views directly, without the window's SetNavigator(), and is
    // undone the same way below.
    fresh.SetSyncViewport(window->Views());
    EXPECT_FALSE(fresh.ZoomSlider()->isEnabled());
    fresh.SetSyncViewport(nullptr);
}

TEST_F(NavigatorTest, ControlsEnableWithTheImage)
{
    build();
    EXPECT_TRUE(nav->ZoomBox()->isEnabled());
    EXPECT_TRUE(nav->ZoomInButton()->isEnabled());
    EXPECT_TRUE(nav->IsFitted());
    // Unbinding from the window's side has to clear the navigator's own pointer as well as disable
    // its controls.
    window->SetNavigator(nullptr);
    EXPECT_FALSE(nav->ZoomBox()->isEnabled());
    EXPECT_EQ(nav->SyncViewport(), nullptr);
}

TEST_F(NavigatorTest, ZoomTextIsReadClampedAndRounded)
{
    build();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The percent sign is optional. Values are rounded to a tenth of a percent, so 33.33 gives
    // 0.333, and held between 1 % and 6400 %. Infinity is rejected, not clamped: "-inf" leaves 2.0
    // alone instead of giving 0.01.
    struct Row {
        const char* text;
        double start;
        double expect; // NaN: unchanged
    } rows[] = {
        {"250", 1.0, 2.5},      {"250%", 1.0, 2.5},   {"33.33%", 1.0, 0.333}, {"abc", 1.0, nan},
        {"nan", 1.0, nan},      {"inf", 1.0, nan},    {"-inf", 2.0, nan},     {"nan%", 0.5, nan},
        {"0", 1.0, 0.01},       {"-5", 1.0, 0.01},    {"1e12", 1.0, 64.0},    {"1e12%", 2.0, 64.0},
        {"6400.04", 1.0, 64.0}, {"0.96%", 1.0, 0.01}, {"", 1.0, nan},
    };
    for (const Row& r : rows) {
        window->SetImageZoom(r.start, true);
        // The wait lets the deferred update of the start zoom run out. Otherwise a pending timer
        // could not be told from one started by the text.
        settle(150);
        ASSERT_EQ(window->DefferedTimerId(), 0);
        type(QString::fromLatin1(r.text));
        // Text that is no finite number changes nothing, not even a deferred update.
        if (std::isnan(r.expect))
            EXPECT_EQ(window->DefferedTimerId(), 0) << r.text;
        const double want = std::isnan(r.expect) ? r.start : r.expect;
        EXPECT_TRUE(std::isfinite(window->ImageZoom())) << r.text;
        EXPECT_NEAR(window->ImageZoom(), want, 1e-9) << r.text;
    }
}

TEST_F(NavigatorTest, ZoomTextAtALadderEndPastTheEndChangesNothing)
{
    // Clamped before the compare: at 6400 % "1e12" is the shown value, at 1 %
    // "0" and "-5" are; no zoom and no deferred update follow.
    build();
    // The last row is not at an end of the range: it retypes the value already shown, which must
    // count as no change too.
    struct Row {
        double zoom;
        const char* text;
    } rows[] = {{64.0, "1e12"}, {64.0, "7000%"}, {0.01, "0"}, {0.01, "-5"}, {2.0, "200%"}};
    for (const Row& r : rows) {
        window->SetImageZoom(r.zoom, true);
        settle(150);
        ASSERT_EQ(window->DefferedTimerId(), 0) << r.text;
        type(QString::fromLatin1(r.text));
        EXPECT_EQ(window->DefferedTimerId(), 0) << r.text;
        // Compared exactly, since the zoom should not have been set again.
        EXPECT_EQ(window->ImageZoom(), r.zoom) << r.text;
    }
}

TEST_F(NavigatorTest, ZoomBoxShowsTheWindowZoom)
{
    build();
    // The text carries one decimal at the most and drops a zero one: 0.333 shows as 33.3%, 2.5 as
    // 250%.
    struct Row {
        double zoom;
        const char* text;
    } rows[] = {{1.0, "100%"}, {2.5, "250%"}, {0.333, "33.3%"}, {0.01, "1%"}, {64.0, "6400%"}};
    for (const Row& r : rows) {
        window->SetImageZoom(r.zoom, true);
        settle();
        EXPECT_EQ(nav->ZoomBox()->currentText(), QString::fromLatin1(r.text)) << r.zoom;
    }
}

TEST_F(NavigatorTest, FitTextFitsTheWindowAndShowsTheFittedZoom)
{
    build();
    window->SetImageZoom(3.0, true);
    settle();
    // The fit entry works as a command, not a value: once it is carried out, the box shows the
    // resulting number. The width decides, 400 / 1000 = 0.4 against 300 / 600 = 0.5 for the
    // height.
    type(nav->FitText());
    // 1000 x 600 into 400 x 300: 0.4.
    EXPECT_NEAR(window->ImageZoom(), 0.4, 1e-9);
    EXPECT_EQ(nav->ZoomBox()->currentText(), QString("40%"));
}

TEST_F(NavigatorTest, SliderPositionsFollowTheZoomLadder)
{
    build();
    // The scale is not a plain logarithm. 64 is two to the sixth, so a logarithm would put 200 % a
    // sixth of the way from 80000 to 160000, at 93333; the expected 102857 is two sevenths of the
    // way.
    struct Row {
        double zoom;
        int pos;
    } rows[] = {{1.0, 80000}, {2.0, 102857}, {64.0, 160000}, {0.01, 0}};
    for (const Row& r : rows) {
        window->SetImageZoom(r.zoom, true);
        settle();
        EXPECT_EQ(nav->ZoomSlider()->value(), r.pos) << r.zoom;
    }
    // The ends hold beyond the ladder (the window's zoom outside it, set without the range test).
    window->SetImageZoom(100.0, false);
    settle();
    EXPECT_EQ(nav->ZoomSlider()->value(), 160000);
    window->SetImageZoom(0.005, false);
    settle();
    EXPECT_EQ(nav->ZoomSlider()->value(), 0);
}

TEST_F(NavigatorTest, SliderAndButtonsDriveTheZoom)
{
    build();
    window->SetImageZoom(1.0, true);
    settle();
    // A slider change reaches the window without settle(). Positions are whole numbers, so 102857
    // only comes close to 2.0 and gets a wider tolerance than the two ends.
    nav->ZoomSlider()->setValue(102857);
    EXPECT_NEAR(window->ImageZoom(), 2.0, 1e-3);
    nav->ZoomSlider()->setValue(160000);
    EXPECT_NEAR(window->ImageZoom(), 64.0, 1e-9);
    nav->ZoomSlider()->setValue(0);
    EXPECT_NEAR(window->ImageZoom(), 0.01, 1e-9);

    window->SetImageZoom(1.0, true);
    settle();
    nav->ZoomInButton()->click();
    EXPECT_GT(window->ImageZoom(), 1.0);
    EXPECT_NEAR(window->ImageZoom(), double(Ombri::ImageScale(1.0).ZoomIn()), 1e-9);
    // The first click out returns to 100 % and the second goes one step below, so this also checks
    // that a step in and a step out cancel.
    nav->ZoomOutButton()->click();
    nav->ZoomOutButton()->click();
    EXPECT_NEAR(window->ImageZoom(), double(Ombri::ImageScale(1.0).ZoomOut()), 1e-9);
}

TEST_F(NavigatorTest, ShadeCoversWhatTheWindowDoesNotShow)
{
    build();
    // With the whole image in view nothing is left to shade, yet the frame stays shown.
    window->Fit2Viewport(false);
    settle();
    EXPECT_TRUE(nav->FrameDecoration().IsShown());
    EXPECT_EQ(visibleShadePieces(), 0) << "the whole image is visible";

    window->SetImagePivotZoom(DPoint(500, 300), 1.0, false);
    settle();
    // 400 x 300 of 1000 x 600 in the middle: bands above and below, pieces left and right.
    EXPECT_EQ(visibleShadePieces(), 4);
    EXPECT_TRUE(nav->ShadeDecoration().IsShown());
    // The shade is hidden for a fully opaque colour as well as for a nearly transparent one; 240
    // below lies between and shows it.
    for (int alpha : {255, 5}) {
        nav->SetShadeColor(QColor(128, 128, 128, alpha));
        nav->UpdateDecoration();
        EXPECT_FALSE(nav->ShadeDecoration().IsShown()) << alpha;
    }
    nav->SetShadeColor(QColor(128, 128, 128, 240));
    nav->UpdateDecoration();
    EXPECT_TRUE(nav->ShadeDecoration().IsShown());
}

TEST_F(NavigatorTest, FrameFollowsAZoomOfTheWindow)
{
    build();
    // The zooms go up and down: at 0.5 the view spans 800 x 600 image pixels, the full image
    // height, at 4.0 only 100 x 75.
    for (double z : {1.0, 2.0, 0.5, 4.0}) {
        window->SetImagePivotZoom(DPoint(300, 200), z, true);
        settle();
        expectRect(frameRect(), expectedFrame());
    }
    // A pure move at the last zoom, so the frame changes place and keeps its size.
    window->SetImagePivot(DPoint(700, 400), true);
    settle();
    expectRect(frameRect(), expectedFrame());
    EXPECT_EQ(nav->FrameDecoration().Shapes().at(0)->color, nav->FrameColor());
}

TEST_F(NavigatorTest, HalfSizePyramidGivesSyncScaleTwo)
{
    build(500, 300);
    EXPECT_EQ(nav->SyncScale().x, 2.0);
    EXPECT_EQ(nav->SyncScale().y, 2.0);
    window->SetImagePivotZoom(DPoint(500, 300), 2.0, true);
    settle();
    expectRect(frameRect(), expectedFrame());
    // The window shows 200 x 150 image pixels: 100 x 75 of the half-size picture.
    const double s = nav->Viewport()->ImageScale().x;
    // The extra 2 is the one pixel border on both sides of the frame.
    EXPECT_NEAR(frameRect().width(), 100 * s + 2, 1e-6);
    EXPECT_NEAR(frameRect().height(), 75 * s + 2, 1e-6);
}

TEST_F(NavigatorTest, ClickOutsideTheFrameCentresThere)
{
    build(500, 300);
    window->SetImagePivotZoom(DPoint(300, 200), 2.0, true);
    settle();
    // The point (400, 250) of the half-size picture is (800, 500) in the image, well outside the
    // visible part around (300, 200). It is rounded to a whole pixel and mapped back, so the
    // expectation belongs to the pixel really clicked.
    const QPoint click = QPoint(int(std::lround(nav->Viewport()->Image2Viewport(DPoint(400, 250)).x)),
                                int(std::lround(nav->Viewport()->Image2Viewport(DPoint(400, 250)).y)));
    const DPoint expect = nav->Viewport()->Viewport2Image(DPoint(click.x(), click.y()));
    navMouse(QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    // A press outside the frame centres there and begins a drag as well, so the mouse can go on
    // moving the frame.
    EXPECT_TRUE(nav->IsDragging());
    // The window keeps its pivot on whole viewport pixels: half an image pixel at 200 %.
    EXPECT_NEAR(window->ImagePivot().x, expect.x * 2, 0.5);
    EXPECT_NEAR(window->ImagePivot().y, expect.y * 2, 0.5);
    navMouse(QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(nav->IsDragging());
    // The release leaves a deferred update pending; the frame is compared after settle() has given
    // it time to run.
    EXPECT_NE(window->DefferedTimerId(), 0);
    settle();
    expectRect(frameRect(), expectedFrame());
}

TEST_F(NavigatorTest, DragInsideTheFrameMovesWithoutAJump)
{
    build(500, 300);
    window->SetImagePivotZoom(DPoint(300, 200), 2.0, true);
    settle();
    const DRect f = frameRect();
    // Set off from the frame's centre by 3 and 2 pixels, so that a press which centred the frame
    // would show up as a jump.
    const QPoint start(int(f.left + f.width() / 2) + 3, int(f.top + f.height() / 2) - 2);
    const DPoint pivot0 = window->ImagePivot();
    navMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_NEAR(window->ImagePivot().x, pivot0.x, 1e-6) << "no jump at the press";
    EXPECT_NEAR(window->ImagePivot().y, pivot0.y, 1e-6);
    EXPECT_EQ(nav->FrameDecoration().Shapes().at(0)->color, nav->DragColor());
    navMouse(QEvent::MouseMove, start + QPoint(10, 5), Qt::NoButton, Qt::LeftButton);
    const double s = nav->Viewport()->ImageScale().x;
    // 10 navigator pixels are 10 / s picture pixels, and twice as many image pixels with the sync
    // scale of 2.
    EXPECT_NEAR(window->ImagePivot().x, pivot0.x + 10 / s * 2, 0.5);
    EXPECT_NEAR(window->ImagePivot().y, pivot0.y + 5 / s * 2, 0.5);
    navMouse(QEvent::MouseButtonRelease, start + QPoint(10, 5), Qt::LeftButton, Qt::NoButton);
    settle();
    EXPECT_EQ(nav->FrameDecoration().Shapes().at(0)->color, nav->FrameColor());
    expectRect(frameRect(), expectedFrame());
    // Moves without a drag do nothing.
    const DPoint pivot1 = window->ImagePivot();
    navMouse(QEvent::MouseMove, start + QPoint(40, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->ImagePivot().x, pivot1.x);
}

// Logs the navigator calls and hands connect and disconnect on to the base class. Without that,
// ConnectedNavigator() and NavigatorViewport(), which the tests read, would not be kept up to
// date.
class NavTool : public RecordingTool {
public:
    void OnConnectNavigator(Navigator* n) override
    {
        log.push_back("nav+");
        AbstractTool::OnConnectNavigator(n);
    }
    void OnDisconnectNavigator() override
    {
        log.push_back("nav-");
        AbstractTool::OnDisconnectNavigator();
    }
    void OnNavigatorSize(const ISize& s) override { log.push_back("navsize " + std::to_string(s.width)); }
};

// Counts instead of logging, so a second connect without a disconnect in between would be noticed.
class NavFilter : public RecordingFilter {
public:
    int connects = 0;
    int disconnects = 0;
    void OnConnectNavigator(Navigator* n) override
    {
        ++connects;
        AbstractFilter::OnConnectNavigator(n);
    }
    void OnDisconnectNavigator() override
    {
        ++disconnects;
        AbstractFilter::OnDisconnectNavigator();
    }
};

TEST_F(NavigatorTest, ToolsAndFiltersAreBoundWhileThePanelIsShown)
{
    build();
    NavFilter filter;
    NavTool tool;
    // Declared after the tool and the filter, so it goes out of scope before them.
    const WindowLoan loan(*window);
    window->SetFilter(&filter);
    window->SetTool(&tool);
    EXPECT_EQ(filter.connects, 1);
    EXPECT_EQ(tool.NavigatorViewport(), nav->Viewport());
    EXPECT_EQ(filter.NavigatorViewport(), nav->Viewport());

    // Hiding the panel disconnects tool and filter though the window stays bound; showing it
    // connects them again, hence two connects.
    nav->hide();
    EXPECT_EQ(tool.ConnectedNavigator(), nullptr);
    EXPECT_EQ(tool.NavigatorViewport(), nullptr);
    EXPECT_EQ(filter.disconnects, 1);
    nav->show();
    settle();
    EXPECT_EQ(tool.ConnectedNavigator(), nav.get());
    EXPECT_EQ(filter.connects, 2);

    // Cleared so that size entries from the earlier binding can't satisfy the check below.
    tool.log.clear();
    nav->resize(260, 240);
    settle();
    bool sized = false;
    for (const std::string& s : tool.log)
        sized = sized || s.rfind("navsize", 0) == 0;
    EXPECT_TRUE(sized);

    // Unbinding disconnects both; a tool set later is not connected.
    window->SetNavigator(nullptr);
    EXPECT_EQ(tool.ConnectedNavigator(), nullptr);
    EXPECT_EQ(filter.ConnectedNavigator(), nullptr);
    // The old tool leaves before the navigator is bound again, so the next one is connected by
    // SetTool() itself and not by the binding. The filter stays and is connected once more.
    window->SetTool(nullptr);
    window->SetNavigator(nav.get());
    NavTool other;
    const WindowLoan otherLoan(*window);
    window->SetTool(&other);
    EXPECT_EQ(other.ConnectedNavigator(), nav.get());
    // Replacing the tool disconnects it from the navigator before the window.
    window->SetTool(nullptr);
    ASSERT_GE(other.log.size(), 1u);
    EXPECT_EQ(other.ConnectedNavigator(), nullptr);
    window->SetFilter(nullptr);
    EXPECT_EQ(filter.ConnectedNavigator(), nullptr);
}

TEST_F(NavigatorTest, DestroyedNavigatorIsForgotten)
{
    build();
    NavTool tool;
    const WindowLoan loan(*window);
    window->SetTool(&tool);
    ASSERT_EQ(tool.ConnectedNavigator(), nav.get());
    // The picture outlives the navigator here, so it is disconnected first. The window is
    // deliberately not told: it has to notice the destruction by itself, drop its pointer and
    // release the tool.
    nav->Viewport()->Disconnect(navImage.get());
    nav.reset();
    EXPECT_EQ(window->BoundNavigator(), nullptr);
    EXPECT_EQ(tool.ConnectedNavigator(), nullptr);
    window->SetTool(nullptr);
}

} // namespace

} // namespace NavigatorTestFile
} // namespace OmbriTest
