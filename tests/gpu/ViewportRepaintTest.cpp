// The viewport's repaint scheduling: how requests combine into one timer,
// the animation timer, and the frames that cannot come (a hidden viewport, a
// refused graphics card, a window that is not exposed), where the timer must
// neither run for ever nor spin the GUI thread.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUCaps.h"
#include "gpu/GPUWidget.h"
#include "tests/gpu/FakeGLNative.h"
#include "tests/gpu/ViewportTestSupport.h"

namespace ViewportRepaintTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataView;
using Ombri::DataStorage::DataPyramid;

namespace {

// Processor time of the calling thread, in seconds.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs the event loop (waiting, not polling) for `ms` milliseconds of wall
// time, calling `each` every 10 ms.
void runEvents(int ms, const std::function<void()>& each = {})
{
    QEventLoop loop;
    QTimer tick;
    if (each) {
        QObject::connect(&tick, &QTimer::timeout, each);
        tick.start(10);
    }
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The primary screen's capability record set for a test and put back after.
class CapsScope {
public:
    CapsScope() : caps(*GPUCaps::Get(-1))
    {
        initState = caps.initState;
        text = caps.initErrorText;
        maxTextureSize = caps.maxTextureSize;
        textureUnits = caps.textureUnits;
        for (int i = 0; i < 8; ++i)
            formats[i] = caps.textureFormats[i];
        extensions = caps.extensions;
    }
    ~CapsScope()
    {
        caps.initState = initState;
        caps.initErrorText = text;
        caps.maxTextureSize = maxTextureSize;
        caps.textureUnits = textureUnits;
        for (int i = 0; i < 8; ++i)
            caps.textureFormats[i] = formats[i];
        caps.extensions = extensions;
    }
    void refused()
    {
        caps.initState = -1;
        caps.initErrorText = QStringLiteral("card says no");
    }
    void usable()
    {
        caps.initState = 1;
        caps.maxTextureSize = 2048;
        caps.textureUnits = 4;
        for (int i = 0; i < 8; ++i)
            caps.textureFormats[i] = i != 6;
        caps.extensions = QFlags<OGL::eExtensions>(QFlag(int(GPUWidget::kWantedExtensions)));
        caps.initErrorText.clear();
    }
    GPUCaps& caps;

private:
    int initState, maxTextureSize, textureUnits;
    QString text;
    bool formats[8];
    QFlags<OGL::eExtensions> extensions;
};

std::unique_ptr<Decoration> antsFrame()
{
    std::unique_ptr<Decoration> d(new Decoration());
    d->BeginConstruct(Ants, 1, true, Decoration::Priority0);
    d->DrawArea(10, 10, 50, 40, false, true, 1);
    d->EndConstruct();
    return d;
}

class RepaintTest : public OmbriTest::ViewportGLTest {
protected:
    void SetUp() override
    {
        ViewportGLTest::SetUp();
        if (IsSkipped())
            return;
        QApplication::setActiveWindow(widget.get());
        ASSERT_EQ(QApplication::activeWindow(), widget.get());
        QObject::connect(widget.get(), &GPUWidget::TestPaintGPU, [this](bool, int*, int*) { ++frames; });
    }
    void TearDown() override
    {
        if (vp && deco)
            vp->Disconnect(deco.get());
        QApplication::setActiveWindow(nullptr);
        ViewportGLTest::TearDown();
    }
    int frames = 0;
    std::unique_ptr<Decoration> deco;
};

TEST_F(RepaintTest, RequestsCombineIntoOneTimer)
{
    struct Step {
        int defer;
        int wantDelay, wantInterval;
    };
    const Step steps[] = {
        {500, 500, 250},
        {300, 500, 250}, // at least half the pending delay: kept
        {200, 200, 100}, // less than half: replaced
        {150, 200, 100},
        {1, 1, 16},      // never below 16 ms
        {1, 1, 16},
    };
    for (const Step& s : steps) {
        vp->Repaint(s.defer);
        EXPECT_NE(vp->TimerId(), 0) << s.defer;
        EXPECT_EQ(vp->RepaintDelay(), s.wantDelay) << s.defer;
        EXPECT_EQ(vp->TimerInterval(), s.wantInterval) << s.defer;
    }
    // The timer leads to a frame, and a frame without animations stops it.
    runEvents(300);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(vp->TimerId(), 0);
}

TEST_F(RepaintTest, InactiveApplicationRepaintsShortRequestsAtOnce)
{
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    for (int defer : {0, 1, 31}) {
        vp->Repaint(defer);
        EXPECT_EQ(vp->TimerId(), 0) << defer;
    }
    for (int defer : {32, 40, 100}) {
        vp->Repaint(defer);
        EXPECT_NE(vp->TimerId(), 0) << defer;
        EXPECT_GE(vp->TimerInterval(), 16) << defer;
    }
}

TEST_F(RepaintTest, AnimationKeepsA16msPollAnd32msSteps)
{
    deco = antsFrame();
    vp->Connect(deco.get(), InsertAbove, nullptr);
    ASSERT_TRUE(paintFrame());
    EXPECT_NE(vp->TimerId(), 0);
    EXPECT_EQ(vp->TimerInterval(), 16);
    EXPECT_EQ(vp->RepaintDelay(), 32);
    const unsigned long long ticks = vp->AnimationTicks();
    runEvents(400);
    EXPECT_GT(vp->AnimationTicks(), ticks);
    EXPECT_GT(frames, 1);
    EXPECT_NE(vp->TimerId(), 0);

    // Without the animating decoration the next frame stops the timer.
    vp->Disconnect(deco.get());
    ASSERT_TRUE(paintFrame());
    EXPECT_EQ(vp->TimerId(), 0);
}

TEST_F(RepaintTest, HidingAnAnimatingViewportStopsItsTimerAndFrames)
{
    // Animated by the outline of an Ants pyramid, or by an Ants decoration.
    for (bool antsItem : {true, false}) {
        SCOPED_TRACE(antsItem ? "Ants pyramid" : "Ants decoration");
        auto base = OmbriTest::flatPyramid(w, h, qRgb(90, 90, 90));
        auto mask = OmbriTest::maskPyramid(w, h, IRect(20, 20, 80, 60));
        vp->show();
        vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
        if (antsItem) {
            vp->Connect(mask.get(), DPoint(0, 0), Ants, 1, InsertAbove, nullptr);
        } else {
            deco = antsFrame();
            vp->Connect(deco.get(), InsertAbove, nullptr);
        }
        ASSERT_TRUE(paintFrame());
        ASSERT_NE(vp->TimerId(), 0);
        EXPECT_EQ(vp->AnimationRequests(), 1);
        vp->hide();
        EXPECT_EQ(vp->TimerId(), 0);
        runEvents(100); // the invalidation of the hidden area
        frames = 0;
        runEvents(300);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(vp->TimerId(), 0);
        vp->Disconnect(mask.get());
        vp->Disconnect(base.get());
        if (deco)
            vp->Disconnect(deco.get());
        deco.reset();
    }
}

TEST(RepaintWithoutFrames, RefusedCardRunsNoTimerAndCostsNoProcessorTime)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    CapsScope caps;
    caps.refused();
    GPUWidget w;
    w.resize(100, 80);
    if (!OmbriTest::showAndExpose(w))
        GTEST_SKIP() << "the widget's window was never exposed";
    ASSERT_FALSE(w.IsValidGPU());
    QApplication::setActiveWindow(&w);
    FastViewport vp;
    vp.SetGPUWidget(&w);
    vp.SetGeometry(IRect(0, 0, 100, 80));
    vp.show();
    const double before = threadSeconds();
    bool timer = false;
    runEvents(1000, [&] {
        vp.Repaint(1);
        timer = timer || vp.TimerId() != 0;
    });
    const double used = threadSeconds() - before;
    EXPECT_FALSE(timer);
    EXPECT_LT(used, 0.3) << "the GUI thread spun";
    QApplication::setActiveWindow(nullptr);
}

TEST(RepaintWithoutFrames, WindowThatIsNotExposedDoesNotSpin)
{
    CapsScope caps;
    caps.usable();
    OmbriTest::FakeGLFactory fake;
    GPUWidget w;
    w.resize(100, 80);
    // Shown but never on screen, like a minimised window: a valid context,
    // no exposure, no frames.
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.IsValidGPU());
    ASSERT_TRUE(!w.windowHandle() || !w.windowHandle()->isExposed());
    QApplication::setActiveWindow(&w);
    FastViewport vp;
    vp.SetGPUWidget(&w);
    vp.SetGeometry(IRect(0, 0, 100, 80));
    vp.show();
    vp.Repaint(1);
    const double before = threadSeconds();
    runEvents(1000);
    const double used = threadSeconds() - before;
    EXPECT_NE(vp.TimerId(), 0) << "the request waits for the window";
    EXPECT_GE(vp.TimerInterval(), 16);
    EXPECT_LT(used, 0.3) << "the GUI thread spun";
    QApplication::setActiveWindow(nullptr);
}

} // namespace

} // namespace ViewportRepaintTestFile
