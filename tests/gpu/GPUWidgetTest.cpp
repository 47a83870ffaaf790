// The GPU widget: its verdict on the card, and its frame protocol driven
// through a fake native context layer.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>

#include <string>
#include <thread>
#include <vector>

#include "gpu/GPUWidget.h"
#include "gpu/OGLContext.h"
#include "tests/common/LogCapture.h"
#include "tests/gpu/FakeGLNative.h"
#include "tests/gpu/GLTestSupport.h"

namespace GPUWidgetTestFile {

using namespace Ombri::GPU;
using OmbriTest::FakeGLFactory;
using OmbriTest::LogCapture;

namespace {

// Sets the primary screen's record for a test and puts the probed one back.
class CapsOverride {
public:
    // The reference is bound to the live record, so what a test writes is what the widgets see.
    // The fields are copied one by one, and a field that tests start to change has to be added
    // both here and in the destructor.
    CapsOverride() : caps(*GPUCaps::Get(-1))
    {
        saved.initState = caps.initState;
        saved.version = caps.version;
        saved.vendor = caps.vendor;
        saved.renderer = caps.renderer;
        saved.maxTextureSize = caps.maxTextureSize;
        saved.textureUnits = caps.textureUnits;
        saved.maxAnisotropy = caps.maxAnisotropy;
        for (int i = 0; i < 8; ++i)
            saved.textureFormats[i] = caps.textureFormats[i];
        saved.extensions = caps.extensions;
        saved.initErrorText = caps.initErrorText;
        saved.lineOffset = caps.lineOffset;
    }
    ~CapsOverride()
    {
        caps.initState = saved.initState;
        caps.version = saved.version;
        caps.vendor = saved.vendor;
        caps.renderer = saved.renderer;
        caps.maxTextureSize = saved.maxTextureSize;
        caps.textureUnits = saved.textureUnits;
        caps.maxAnisotropy = saved.maxAnisotropy;
        for (int i = 0; i < 8; ++i)
            caps.textureFormats[i] = saved.textureFormats[i];
        caps.extensions = saved.extensions;
        caps.initErrorText = saved.initErrorText;
        caps.lineOffset = saved.lineOffset;
    }
    // A card that passes: state 1, everything wanted present.
    void usable()
    {
        // With the state already at 1 the widget takes the verdict as given and makes no probing
        // context. The first context of the fake factory is then the widget's own, which is why
        // the hide test can expect id 1.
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
    // Built with a throwaway argument just to have storage; the constructor body then fills it
    // from the live record.
    GPUCaps saved{0};
};



// One made-up card and the verdict expected for it. The fields from initOk to extensions are the
// input, the rest is the expected outcome.
struct VerdictCase {
    const char* name;
    bool initOk;
    int maxTexture;
    int units;
    bool bgra8;
    unsigned extensions;
    bool usable;
    const char* lines; // after the card line
    bool hint;
};

class CapsVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(CapsVerdictTest, Texts)
{
    // The record is built by hand, so no context is needed. EvaluateDrawCaps gives its verdict in
    // three places, the return value, initState and the error text, and the test holds them
    // against each other.
    const VerdictCase& c = GetParam();
    GPUCaps caps(0);
    caps.initState = c.initOk ? 1 : -1;
    // The card strings are filled in only here, because the text for a failed initialisation does
    // not name the card.
    if (c.initOk) {
        caps.vendor = "V";
        caps.renderer = "R";
        caps.version = "2.1";
    }
    caps.maxTextureSize = c.maxTexture;
    caps.textureUnits = c.units;
    caps.textureFormats[BGRA8] = c.bgra8;
    caps.extensions = QFlags<OGL::eExtensions>(QFlag(int(c.extensions)));
    LogCapture log;
    EXPECT_EQ(GPUWidget::EvaluateDrawCaps(caps, c.initOk), c.usable);
    if (c.usable) {
        EXPECT_EQ(caps.initState, 1);
        EXPECT_TRUE(caps.InitsErrorText().isEmpty());
        EXPECT_TRUE(log.criticals().isEmpty());
        return;
    }
    EXPECT_EQ(caps.initState, -1);
    QString body;
    if (c.initOk)
        body = QStringLiteral("Videocard < V ( R : 2.1 ) > not supported required caps:\n") + QString::fromUtf8(c.lines);
    else
        body = QStringLiteral("No graphic 3d accelerator has been found.\n");
    // The hint goes into the text kept for the user but not into the log, so the two strings
    // differ exactly when a hint is expected.
    EXPECT_EQ(caps.InitsErrorText(), body + (c.hint ? GPUWidget::SupportHint() : QString()));
    // Comparing whole lists also proves that the problems are reported in one critical message,
    // not one message per line.
    EXPECT_EQ(log.criticals(), QStringList(body));
}

// Taking out bit 0x8000 does not make a card fail: the first case below passes without it. It adds
// no line to the text either, but when something else fails it brings the hint.
constexpr unsigned kNoARBCombine = GPUWidget::kWantedExtensions & ~0x8000u;

// The cases sit on both sides of the limits: 128 texels and 2 units pass, 64 texels or 1 unit
// fail. Problems add up in a fixed order, size, units, format, extensions, so a card with several
// faults lists them all. Size and unit faults alone give no hint.
INSTANTIATE_TEST_SUITE_P(
    Verdict, CapsVerdictTest,
    ::testing::Values(
        VerdictCase{"Texture128TwoUnitsOneCombine", true, 128, 2, true, 0x80 | 0x10000, true, "", false},
        VerdictCase{"Texture64", true, 64, 2, true, GPUWidget::kWantedExtensions, false,
                    " Too small texture size: 64x64\n", false},
        VerdictCase{"Texture64OneUnit", true, 64, 1, true, GPUWidget::kWantedExtensions, false,
                    " Too small texture size: 64x64\n Not enough blend stages: 1\n", false},
        VerdictCase{"OnlyEXTCombineAndAFailure", true, 64, 2, true, kNoARBCombine, false,
                    " Too small texture size: 64x64\n", true},
        VerdictCase{"NoBGRA8NoMultitextureNoCombine", true, 256, 2, false, 0x1, false,
                    " Not supported texture format: 32BGRA\n ARB_multitexture\n XXX_texture_env_combine\n", true},
        VerdictCase{"NoAccelerator", false, -1, -1, false, 0, false, "", true}),
    [](const ::testing::TestParamInfo<VerdictCase>& i) { return std::string(i.param.name); });

TEST(CapsVerdict, SupportHintNamesTheLogFilesThatExist)
{
    // contains is case-sensitive here, so Ombri_N.log does not count as OMBRI.log, and the
    // upper-case directory name is checked separately.
    const QString hint = GPUWidget::SupportHint();
    EXPECT_TRUE(hint.startsWith("\n"));
    EXPECT_TRUE(hint.endsWith("\n"));
    EXPECT_TRUE(hint.contains("Ombri_N.log"));
    EXPECT_FALSE(hint.contains("OMBRI.log"));
    EXPECT_TRUE(hint.contains("/OMBRI/Logs"));
}

// Frame protocol with the fake layer. The widget's window must be exposed,
// which any platform with windows gives (offscreen included).
class WidgetProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The verdict has to be in place before the widget is built and shown, or it would judge
        // the fake context, whose getProcAddress returns null for every name.
        caps.usable();
        widget.reset(new GPUWidget());
        widget->resize(40, 30);
        // Both counts are 0 while the window is first shown, so exposure paints nothing and the
        // request to repaint everything is still pending when a test begins. The captured members
        // let a test change the counts between frames.
        QObject::connect(widget.get(), &GPUWidget::TestPaintGPU, [this](bool force, int* p, int* q) {
            forced.push_back(force);
            *p += paints;
            *q += present;
        });
        QObject::connect(widget.get(), &GPUWidget::PaintGPU, [this]() { ++paintCalls; });
        QObject::connect(widget.get(), &GPUWidget::CleanupGPU, [this](bool only) {
            events.push_back(only ? "cleanup true" : "cleanup false");
        });
        QObject::connect(widget.get(), &GPUWidget::VisibleChanged, [this](bool show) {
            events.push_back(show ? "visible true" : "visible false");
        });
        QObject::connect(widget.get(), &GPUWidget::ResizeGPU, [this](int w, int h) {
            events.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
        });
        if (!OmbriTest::showAndExpose(*widget))
            GTEST_SKIP() << "the widget's window was never exposed on platform "
                         << QGuiApplication::platformName().toStdString();
        ASSERT_TRUE(widget->IsValidGPU());
    }
    // The listeners write into events and forced, which are declared after the widget and would be
    // destroyed before it. Resetting the widget here lets its last signals find them alive.
    void TearDown() override { widget.reset(); }

    CapsOverride caps;
    // Declared before the widget, so that the factory outlives the contexts that point to it.
    FakeGLFactory fake;
    std::unique_ptr<GPUWidget> widget;
    int paints = 0, present = 0, paintCalls = 0;
    std::vector<bool> forced;
    std::vector<std::string> events;
};

TEST_F(WidgetProtocolTest, PaintOnlyWhenCountedSwapOnlyWhenAsked)
{
    struct Step {
        int paints, present;
        // These two are running totals over the steps, not counts for the single frame.
        int wantPaintCalls, wantSwaps;
        bool wantForce;
    };
    // The first frame sets the GL state up and repaints everything; a shown
    // frame leaves the back buffer undefined, so the next one repaints all.
    const Step steps[] = {
        {0, 0, 0, 0, true},  // nothing counted: no PaintGPU, no swap, repaint-all kept
        {0, 1, 0, 0, true},  // present without a paint: nothing painted, not shown
        {1, 0, 1, 0, true},  // painted, not shown
        {1, 0, 2, 0, false}, // dirty parts only now
        {1, 1, 3, 1, false}, // painted and shown
        {1, 1, 4, 2, true},  // after a swap: everything again
    };
    for (const Step& s : steps) {
        paints = s.paints;
        present = s.present;
        widget->UpdateGPU();
        ASSERT_FALSE(forced.empty());
        // The flag is handed out before painting, so a swap shows up one frame later: the fifth
        // step swaps but was itself asked for dirty parts, and the sixth is told to repaint
        // everything.
        EXPECT_EQ(forced.back(), s.wantForce) << "frame " << forced.size();
        EXPECT_EQ(paintCalls, s.wantPaintCalls) << "frame " << forced.size();
        EXPECT_EQ(fake.swaps, s.wantSwaps) << "frame " << forced.size();
    }
    EXPECT_EQ(OGL::GetActiveContext(), nullptr);
}

TEST_F(WidgetProtocolTest, HideCleansUpBeforeVisibleChangedOnTheOffscreenSurface)
{
    // Showing the window has already recorded events and calls; they are dropped so that the lists
    // below hold just what hiding causes.
    events.clear();
    fake.calls.clear();
    widget->hide();
    EXPECT_EQ(events, (std::vector<std::string>{"cleanup false", "visible false"}));
    EXPECT_FALSE(widget->IsValidGPU());
    // The window is gone from the screen: the clean-up ran with the context
    // current on its own offscreen surface, not on whatever was current.
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.front(), "make 1 offscreen");
    // A later show makes a new context.
    ASSERT_TRUE(OmbriTest::showAndExpose(*widget));
    EXPECT_TRUE(widget->IsValidGPU());
    // Hiding gave up context 1, so the second show had to create another. No probe is counted in
    // between.
    EXPECT_EQ(fake.created, 2);
}

TEST_F(WidgetProtocolTest, CleanupSkippedWhenNoSurfaceCanBeMadeCurrent)
{
    events.clear();
    // This switch refuses window and offscreen alike. failWindowMakeCurrent would still let the
    // offscreen surface through, and the clean-up would run. Without a current context the
    // clean-up signal is left out, but the visibility change is still reported.
    fake.failMakeCurrent = true;
    widget->hide();
    EXPECT_EQ(events, (std::vector<std::string>{"visible false"}));
    fake.failMakeCurrent = false;
}

TEST_F(WidgetProtocolTest, ResizeEmitsAndTracksTheBackBuffer)
{
    events.clear();
    widget->resize(50, 20);
    EXPECT_EQ(events, (std::vector<std::string>{"resize 50x20"}));
    EXPECT_EQ(widget->RequestedMode().size, (Ombri::Detail::SizeT<int>(50, 20)));
    events.clear();
    // Calling resize with an unchanged size would deliver no event, so one is sent by hand. The
    // widget passes it on even though nothing changed.
    QResizeEvent same(QSize(50, 20), QSize(50, 20));
    QCoreApplication::sendEvent(widget.get(), &same);
    EXPECT_EQ(events, (std::vector<std::string>{"resize 50x20"}));
    // The next frame repaints everything for the new size.
    paints = 1;
    // Present is still 0, so neither frame swaps. The first one repaints everything and the second
    // is back to dirty parts.
    widget->UpdateGPU();
    widget->UpdateGPU();
    ASSERT_GE(forced.size(), 2u);
    EXPECT_TRUE(forced[forced.size() - 2]);
    EXPECT_FALSE(forced.back());
}

TEST_F(WidgetProtocolTest, MakeCurrentRefusedOffTheGuiThread)
{
    LogCapture log;
    // Starts as true, so that a false below can only come from the call. The join makes the result
    // and the log ready to read here.
    bool result = true;
    std::thread worker([&] { result = widget->MakeCurrentGPU(); });
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(log.criticals(), QStringList("Attempt call GPU function from other thread\n"));
    EXPECT_EQ(OGL::GetActiveContext(), nullptr);
    EXPECT_EQ(widget->CurrentContext(), nullptr);
}

TEST_F(WidgetProtocolTest, NestedMakeCurrent)
{
    ASSERT_TRUE(widget->MakeCurrentGPU());
    ASSERT_TRUE(widget->MakeCurrentGPU());
    // Nesting is counted: each MakeCurrentGPU needs its own DoneCurrentGPU, and the context stays
    // current until the last of them.
    EXPECT_EQ(OGL::ActiveContextCount(), 2);
    EXPECT_EQ(widget->CurrentContext(), widget->Context());
    widget->DoneCurrentGPU();
    EXPECT_EQ(widget->CurrentContext(), widget->Context());
    widget->DoneCurrentGPU();
    EXPECT_EQ(widget->CurrentContext(), nullptr);
    EXPECT_EQ(widget->CurrentCaps(), nullptr);
}

TEST(WidgetVerdict, SecondWidgetReusesTheVerdict)
{
    CapsOverride caps;
    // A verdict of failure is stored before the widget exists. The widget must accept it, with its
    // text, without asking the factory for anything.
    caps.caps.initState = -1;
    caps.caps.initErrorText = "card says no";
    FakeGLFactory fake;
    GPUWidget w;
    w.resize(30, 30);
    OmbriTest::showAndExpose(w);
    EXPECT_EQ(fake.created, 0);
    EXPECT_EQ(fake.requests.size(), 0u); // no probe either
    EXPECT_FALSE(w.IsValidGPU());
    EXPECT_FALSE(w.testAttribute(Qt::WA_PaintOnScreen)); // Qt paints the error display
    EXPECT_EQ(w.getGPUCaps()->InitsErrorText(), QString("card says no"));
}

TEST(WidgetCursor, StackRestoresOwnOrParentCursor)
{
    QWidget parent;
    parent.setCursor(Qt::CrossCursor);
    GPUWidget w(&parent);
    w.RestoreCursor(); // empty stack: nothing
    EXPECT_FALSE(w.testAttribute(Qt::WA_SetCursor));
    // With no cursor of its own, the widget remembers just that. Restoring then removes the wait
    // cursor instead of setting another, and the parent's cross shows through again.
    w.RememberCursor();
    w.SetCursor(Qt::WaitCursor);
    w.RestoreCursor();
    EXPECT_FALSE(w.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(w.cursor().shape(), Qt::CrossCursor);
    w.SetCursor(Qt::PointingHandCursor);
    w.RememberCursor();
    w.SetCursor(Qt::WaitCursor);
    // Applies the stored cursor without taking it off the stack: the RestoreCursor further down
    // still finds the pointing hand.
    w.ApplyLastStoredCursor();
    EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
    w.SetCursor(Qt::WaitCursor);
    w.RestoreCursor();
    EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
}

// On the real driver (llvmpipe under Xvfb).
class LlvmpipeTest : public OmbriTest::GLWidgetTest {};

TEST_F(LlvmpipeTest, PassesTheCapabilityTestWithoutHint)
{
    GPUCaps& caps = *widget->getGPUCaps();
    EXPECT_EQ(caps.initState, 1);
    EXPECT_TRUE(caps.InitsErrorText().isEmpty());
    EXPECT_GE(caps.maxTextureSize, 128);
    EXPECT_GE(caps.textureUnits, 2);
    EXPECT_TRUE(caps.textureFormats[BGRA8]);
    EXPECT_FALSE(caps.textureFormats[BGRX8]);
    EXPECT_TRUE(caps.extensions.testFlag(OGL::ARB_multitexture));
    EXPECT_TRUE(caps.extensions.testFlag(OGL::APPLE_texture_range)); // no loader: stays as asked
    EXPECT_FLOAT_EQ(caps.lineOffset, 0.375f);
    EXPECT_FALSE(caps.version.isEmpty());
    // A second widget does not probe again.
    LogCapture log;
    // Both widgets share the capability record of their screen, so the second one finds the
    // verdict already made and has nothing to log.
    GPUWidget second;
    second.resize(20, 20);
    OmbriTest::showAndExpose(second);
    EXPECT_TRUE(second.IsValidGPU());
    EXPECT_TRUE(log.criticals().isEmpty()) << log.criticals().join("|").toStdString();
}

TEST_F(LlvmpipeTest, InvalidateLeadsToAFrame)
{
    int frames = 0;
    // The listener leaves both counts alone, so no painting follows; being asked is enough to show
    // that a frame was started.
    QObject::connect(widget.get(), &GPUWidget::TestPaintGPU, [&](bool, int*, int*) { ++frames; });
    widget->Invalidate();
    // Bounded by time: a pass with nothing to do returns at once.
    QElapsedTimer waited;
    waited.start();
    while (frames == 0 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    EXPECT_GE(frames, 1);
}

} // namespace

} // namespace GPUWidgetTestFile
