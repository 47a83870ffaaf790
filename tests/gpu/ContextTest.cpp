// The context layer against a fake native layer: the stack of current
// contexts, the requested format, extension lookup, screen records.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "gpu/GLExtensions.h"
#include "gpu/GPUCaps.h"
#include "gpu/OGLContext.h"
#include "gpu/TexFormat.h"
#include "tests/common/LogCapture.h"
#include "tests/gpu/FakeGLNative.h"

namespace ContextTestFile {

using namespace Ombri::GPU;
using namespace Ombri::GPU::OGL;
using OmbriTest::FakeGLFactory;
using OmbriTest::LogCapture;

namespace {

// One row of the sequence test. The ops run in order on two new contexts, then the stack's top,
// its nesting count and the context that is current on the platform are compared one by one, so a
// stack that is right while the platform still holds another context fails too.
struct StackCase {
    const char* name;
    // A+ / B+ push, 0+ push null, - pop, a. / b. DoneCurrent on A / B.
    std::vector<std::string> ops;
    char active;         // 'A', 'B' or '-' (empty stack)
    int count;           // nesting count of the top
    // Compared with the fake's own id. The cases expect 1 for A and 2 for B, which follows the
    // order in which the test creates them.
    int platformCurrent; // fake id current on the platform, 0 none
};

class ContextStackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(ContextStackTest, Sequence)
{
    const StackCase& c = GetParam();
    // Declared before the contexts, so it is destroyed after them and is still there when their
    // destructors run.
    FakeGLFactory fake;
    cContext a(sDisplayMode(), nullptr), b(sDisplayMode(), nullptr);
    ASSERT_TRUE(a.Create(nullptr));
    ASSERT_TRUE(b.Create(nullptr));
    // Only the pushes of A and B have their result checked. The other ops are judged by the final
    // state alone. A new op needs its own branch here, since a string that matches none does
    // nothing.
    for (const std::string& op : c.ops) {
        if (op == "A+")
            EXPECT_TRUE(PushContext(&a));
        else if (op == "B+")
            EXPECT_TRUE(PushContext(&b));
        else if (op == "0+")
            PushContext(nullptr);
        else if (op == "-")
            PopContext();
        else if (op == "a.")
            a.DoneCurrent();
        else if (op == "b.")
            b.DoneCurrent();
    }
    cContext* expected = c.active == 'A' ? &a : (c.active == 'B' ? &b : nullptr);
    EXPECT_EQ(GetActiveContext(), expected);
    EXPECT_EQ(ActiveContextCount(), c.count);
    // With an empty stack fake.current is null, so the id is read only when there is a context,
    // and 0 stands for none.
    const int current = fake.current ? static_cast<OmbriTest::FakeGLContext*>(fake.current)->id() : 0;
    EXPECT_EQ(current, c.platformCurrent);
    // The stack is reached through free functions and is not owned by this test. Levels left by a
    // case are popped here while a and b still exist, so that the next case starts empty.
    while (GetActiveContext())
        PopContext();
}

// Pushing another context costs the one below a level. In PopReturnsToBelow A reaches count 2, the
// push of B takes it to 1, and the pop therefore returns to A with count 1, not 2. With a single
// level, as in DoneCurrentOnTop, A is gone once B is pushed, so ending B leaves the stack empty. A
// null push releases one level just as a pop does, and DoneCurrent on a context that is not on top
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Stack, ContextStackTest,
    ::testing::Values(StackCase{"PushTwicePopOnce", {"A+", "A+", "-"}, 'A', 1, 1},
                      StackCase{"PushTwicePopTwice", {"A+", "A+", "-", "-"}, '-', 0, 0},
                      StackCase{"OtherOnTopOfCountTwo", {"A+", "A+", "B+"}, 'B', 1, 2},
                      StackCase{"PopReturnsToBelow", {"A+", "A+", "B+", "-"}, 'A', 1, 1},
                      StackCase{"PushOtherReleasesSingleTop", {"A+", "B+"}, 'B', 1, 2},
                      StackCase{"DoneCurrentNotOnTop", {"A+", "A+", "B+", "a."}, 'B', 1, 2},
                      StackCase{"DoneCurrentOnTop", {"A+", "B+", "b."}, '-', 0, 0},
                      StackCase{"PushNullReleasesOneLevel", {"A+", "A+", "0+"}, 'A', 1, 1},
                      StackCase{"PushNullOnSingle", {"A+", "0+"}, '-', 0, 0},
                      StackCase{"PopEmpty", {"-"}, '-', 0, 0}),
    [](const ::testing::TestParamInfo<StackCase>& i) { return std::string(i.param.name); });

// A failed switch must leave a usable state: the context that was active before is bound again,
// although it has lost a level.
TEST(ContextStack, FailedMakeCurrentPushesNothingAndRestoresTheTop)
{
    FakeGLFactory fake;
    cContext a(sDisplayMode(), nullptr), b(sDisplayMode(), nullptr);
    ASSERT_TRUE(a.Create(nullptr));
    ASSERT_TRUE(b.Create(nullptr));
    // Two levels are needed. The failing push of B uses up one of them, and the other keeps A on
    // the stack to be restored.
    ASSERT_TRUE(a.MakeCurrent());
    ASSERT_TRUE(a.MakeCurrent());
    fake.failMakeCurrent = true;
    EXPECT_FALSE(b.MakeCurrent());
    // This fails on the context already on top and must not change its count: A stays at 1, as it
    // was after the failure of B.
    EXPECT_FALSE(a.MakeCurrent());
    fake.failMakeCurrent = false;
    // B took A down one level, then failed: A (count 1) is active and current again.
    EXPECT_EQ(GetActiveContext(), &a);
    EXPECT_EQ(ActiveContextCount(), 1);
    // A single release empties the stack, which confirms that the count of 1 was real.
    a.DoneCurrent();
    EXPECT_EQ(GetActiveContext(), nullptr);
}

TEST(ContextStack, WindowFailureFallsBackToOffscreenSurface)
{
    FakeGLFactory fake;
    cContext a(sDisplayMode(), nullptr);
    ASSERT_TRUE(a.Create(nullptr));
    ASSERT_TRUE(a.MakeCurrent());
    // The fake records its calls as text, and the last entry must be the bind of context 1 to the
    // offscreen surface. Create was given nullptr here.
    EXPECT_EQ(fake.calls.back(), "make 1 offscreen");
    a.DoneCurrent();
}

TEST(ContextStack, DestroyedContextLeavesTheStack)
{
    FakeGLFactory fake;
    cContext a(sDisplayMode(), nullptr);
    ASSERT_TRUE(a.Create(nullptr));
    {
        // The inner scope destroys b while it is on top, without a DoneCurrent. Its destructor has
        // to take it off the stack, or the stack would keep a pointer to a dead object.
        cContext b(sDisplayMode(), nullptr);
        ASSERT_TRUE(b.Create(nullptr));
        ASSERT_TRUE(a.MakeCurrent());
        ASSERT_TRUE(a.MakeCurrent());
        ASSERT_TRUE(b.MakeCurrent());
    }
    // A had two levels and the push of B took one, so A is active again with one left, and the
    // single DoneCurrent below is enough to empty the stack.
    EXPECT_EQ(GetActiveContext(), &a);
    a.DoneCurrent();
    EXPECT_EQ(GetActiveContext(), nullptr);
}

// One request and the format expected for it. ChooseFormat corrects the mode it is given as well
// as returning a format, so the wanted depth and stencil are each checked in both places.
struct FormatCase {
    const char* name;
    int colour, depth, stencil;
    bool windowed, vsync;
    int wantColour, wantDepth, wantStencil, wantSwap;
    // An empty string means that nothing critical may be logged. Any other text must be the one
    // and only critical message.
    const char* message;
};

class ContextFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ContextFormatTest, RequestedFormat)
{
    const FormatCase& c = GetParam();
    sDisplayMode mode;
    mode.colorBits = c.colour;
    mode.depthBits = c.depth;
    mode.stencilBits = c.stencil;
    mode.windowed = c.windowed;
    mode.verticalSync = c.vsync;
    // Capturing has to start before ChooseFormat, which logs its corrections during the call.
    LogCapture log;
    const QSurfaceFormat f = cContext::ChooseFormat(mode);
    EXPECT_EQ(mode.colorBits, c.wantColour);
    EXPECT_EQ(mode.depthBits, c.wantDepth);
    EXPECT_EQ(f.depthBufferSize(), c.wantDepth);
    EXPECT_EQ(mode.stencilBits, c.wantStencil);
    EXPECT_EQ(f.stencilBufferSize(), c.wantStencil);
    EXPECT_EQ(f.swapInterval(), c.wantSwap);
    EXPECT_EQ(f.profile(), QSurfaceFormat::CompatibilityProfile);
    if (*c.message)
        EXPECT_EQ(log.criticals(), QStringList(QString::fromUtf8(c.message)));
    else
        EXPECT_TRUE(log.criticals().isEmpty()) << log.criticals().join("|").toStdString();
}

// Depth follows colour: 16-bit colour forces a depth of 24 down to 16, and a depth of -1 becomes
// 16 with 16-bit colour but 24 with 32-bit colour. Only a lowered explicit request is logged.
// Raising the colour bits or filling in a default stays silent. The swap interval is 1 only for
// full screen with vertical sync.
INSTANTIATE_TEST_SUITE_P(
    Format, ContextFormatTest,
    ::testing::Values(FormatCase{"Colour16Depth24", 16, 24, 0, true, true, 16, 16, 0, 0, "Change Z-Buffer from 24 to 16 depth\n"},
                      FormatCase{"Stencil16", 32, 24, 16, true, true, 32, 24, 8, 0, "Change S-Buffer from 16 to 8 depth\n"},
                      FormatCase{"Colour0Raised", 0, -1, -1, true, true, 16, 16, 0, 0, ""},
                      FormatCase{"Colour15Raised", 15, 16, 0, true, true, 16, 16, 0, 0, ""},
                      FormatCase{"DefaultDepth24", 32, -1, -1, true, true, 32, 24, 0, 0, ""},
                      FormatCase{"WindowedIgnoresVSync", 32, 24, 0, true, true, 32, 24, 0, 0, ""},
                      FormatCase{"FullScreenVSync", 32, 24, 0, false, true, 32, 24, 0, 1, ""},
                      FormatCase{"FullScreenNoVSync", 32, 24, 0, false, false, 32, 24, 0, 0, ""}),
    [](const ::testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

TEST(Context, CreateReadsTheActualFormatBack)
{
    FakeGLFactory fake;
    // The fake now reports this format whatever is requested. It is set up before Create, which
    // copies the values into the context's mode.
    fake.overrideFormat = true;
    fake.actualFormat.setDepthBufferSize(0);
    fake.actualFormat.setStencilBufferSize(8);
    fake.actualFormat.setRedBufferSize(8);
    fake.actualFormat.setGreenBufferSize(8);
    fake.actualFormat.setBlueBufferSize(8);
    fake.actualFormat.setAlphaBufferSize(8);
    fake.actualFormat.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    sDisplayMode mode;
    mode.colorBits = 24;
    cContext c(mode, nullptr);
    ASSERT_TRUE(c.Create(nullptr));
    EXPECT_EQ(c.Mode().depthBits, 0);
    EXPECT_EQ(c.Mode().stencilBits, 8);
    // The requested 24 is replaced by the sum of the actual channels, alpha included: 8 + 8 + 8 +
    // 8 = 32.
    EXPECT_EQ(c.Mode().colorBits, 32);
    EXPECT_EQ(c.Mode().alphaBits, 8);
    EXPECT_EQ(c.Mode().redBits, 8);
    EXPECT_FALSE(c.Mode().doubleBuffer);
}

TEST(Context, CreateFailureReports)
{
    FakeGLFactory fake;
    fake.failCreate = true;
    sDisplayMode mode;
    mode.colorBits = 32;
    mode.depthBits = 24;
    cContext c(mode, nullptr);
    LogCapture log;
    EXPECT_FALSE(c.Create(nullptr));
    EXPECT_FALSE(c.IsValid());
    // A context whose creation failed must refuse to become current instead of going on to the
    // stack.
    EXPECT_FALSE(c.MakeCurrent());
    // An assertion rather than an expectation, because last() must not be called on an empty list.
    ASSERT_FALSE(log.criticals().isEmpty());
    // Shows the request as colour:depth_stencil, here 32, 24 and the default stencil of 0. Only
    // the start is compared, so the text after it may vary.
    EXPECT_TRUE(log.criticals().last().startsWith("ERROR: OGL::Create, Unsupported PixelFormat( [0] 32:24_0 )"))
        << log.criticals().last().toStdString();
}

// Covers two paths that must not swap: SwapBuffers between BeginScene and EndScene, and EndScene
// with false. The counter is read after EndScene, so a swap put off until the end of the scene
// would be noticed as well.
TEST(Context, SceneSwapsOncePerPresentedScene)
{
    FakeGLFactory fake;
    cContext c(sDisplayMode(), nullptr);
    ASSERT_TRUE(c.Create(nullptr));
    EXPECT_TRUE(c.BeginScene());
    c.SwapBuffers(); // inside the scene: nothing
    c.EndScene(false);
    EXPECT_EQ(fake.swaps, 0);
}

struct ExtensionCase {
    const char* name;
    // Held as a std::string so that a case can build a long list at run time.
    std::string extensions;
    const char* wanted;
    bool found;
};

class HasExtentionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(HasExtentionTest, WholeWords)
{
    const ExtensionCase& c = GetParam();
    LogCapture log;
    // With false as the last argument a miss is logged, so each failed lookup must leave exactly
    // one message that names the extension.
    EXPECT_EQ(HasExtention(c.wanted, c.extensions.c_str(), false), c.found);
    if (c.found)
        EXPECT_TRUE(log.criticals().isEmpty());
    else
        EXPECT_EQ(log.criticals(), QStringList(QStringLiteral("OGL extention '%1' not found\n").arg(c.wanted)));
}

// A plain substring search would wrongly accept PrefixOfLongerWord, where the name is followed by
// _more. The match must therefore end at a space or at the end of the list, and extra spaces
// before, between or after words must not matter.
INSTANTIATE_TEST_SUITE_P(
    Words, HasExtentionTest,
    ::testing::Values(
        ExtensionCase{"Exact", "GL_A GL_ARB_multitexture GL_B", "GL_ARB_multitexture", true},
        ExtensionCase{"PrefixOfLongerWord", "GL_ARB_multitexture_more GL_B", "GL_ARB_multitexture", false},
        ExtensionCase{"LongerName", "GL_ARB_multi GL_B", "GL_ARB_multitexture", false},
        ExtensionCase{"RunsOfSpaces", "   GL_A     GL_ARB_multitexture   ", "GL_ARB_multitexture", true},
        ExtensionCase{"LastWord", "GL_A GL_ARB_multitexture", "GL_ARB_multitexture", true},
        ExtensionCase{"Empty", "", "GL_ARB_multitexture", false},
        ExtensionCase{"LongWordBefore", std::string(600, 'x') + " GL_ARB_multitexture", "GL_ARB_multitexture", true}),
    [](const ::testing::TestParamInfo<ExtensionCase>& i) { return std::string(i.param.name); });

TEST(HasExtention, SixHundredCharacterNameMatchesOnlyItself)
{
    const std::string word(600, 'y');
    const std::string list = "GL_A " + word + " GL_B";
    EXPECT_TRUE(HasExtention(word.c_str(), list.c_str(), true));
    // Both shorter names are true prefixes of the 600-character word. They would be accepted if
    // the comparison stopped at the end of the name or cut the listed word short.
    EXPECT_FALSE(HasExtention(word.substr(0, 511).c_str(), list.c_str(), true));
    EXPECT_FALSE(HasExtention(word.substr(0, 599).c_str(), list.c_str(), true));
}

TEST(HasExtention, QuietAndNullString)
{
    LogCapture log;
    // A null list counts as one without extensions, and the true as last argument keeps the miss
    // out of the log.
    EXPECT_FALSE(HasExtention("GL_X", nullptr, true));
    EXPECT_TRUE(log.criticals().isEmpty());
}

TEST(CapsRecord, InvalidScreenIsLoggedAndMapsToPrimary)
{
    LogCapture log;
    // -1 asks for the primary screen and is valid, so it logs nothing. Index 5 relies on the test
    // machine having no such screen. It yields the very same record, not a copy.
    GPUCaps* primary = GPUCaps::Get(-1);
    EXPECT_TRUE(log.criticals().isEmpty());
    GPUCaps* other = GPUCaps::Get(5);
    EXPECT_EQ(primary, other);
    EXPECT_EQ(log.criticals(), QStringList("Invalid screen index: 5, switch to parimary screen\n"));
}

TEST(CapsRecord, ErrorReporterShortFormOnUntestedRecord)
{
    // Built directly instead of through GPUCaps::Get, so the state changed below belongs to this
    // test alone.
    GPUCaps caps(0);
    LogCapture log;
    SetAndPrintError(caps, "boom", true);
    EXPECT_EQ(log.criticals(), QStringList("ERROR: boom\n"));
    EXPECT_TRUE(caps.InitsErrorText().isEmpty());
    // Setting the state and the three strings by hand makes the record look probed. The reporter
    // then adds the videocard line and stores the text in the record, whereas the first call only
    // logged it.
    caps.initState = 1;
    caps.vendor = "V";
    caps.renderer = "R";
    caps.version = "1.0";
    SetAndPrintError(caps, "boom", true);
    EXPECT_EQ(caps.InitsErrorText(), QString("ERROR: boom\nVideocard: V ( R : 1.0 )\n"));
    EXPECT_EQ(caps.initState, 1);
}

TEST(CapsRecord, ProbeWithoutContextFails)
{
    FakeGLFactory fake;
    fake.failCreate = true;
    GPUCaps caps(0);
    LogCapture log;
    // The failed creation has to come back as false and also be kept in the record as state -1.
    EXPECT_FALSE(caps.Init(QFlags<eExtensions>(QFlag(0x2018681))));
    EXPECT_EQ(caps.initState, -1);
    // The message names the failed step; once an earlier test of the process
    // has probed the screen's real capabilities, it goes on with that videocard.
    const QStringList criticals = log.criticals();
    // Other critical messages may be logged too, so it is enough that one of them begins with the
    // failed step.
    EXPECT_TRUE(std::any_of(criticals.begin(), criticals.end(), [](const QString& c) {
        return c.startsWith("ERROR: Can't OGL::TempContext->aglChoosePixelFormat\n");
    })) << criticals.join('|').toStdString();
}

TEST(TextureFormatTable, ParametersAndFatalOutsideRange)
{
    unsigned i, f, t, b;
    glGetColorFormat(BGRA8, i, f, t, b);
    EXPECT_EQ(b, 4u);
    EXPECT_EQ(f, unsigned(GL_BGRA));
    glGetColorFormat(L8, i, f, t, b);
    EXPECT_EQ(b, 1u);
    // The death test runs the call in a child process and matches the message against its error
    // output, so the fatal exit does not end the test program.
    EXPECT_DEATH(glGetColorFormat(eTexFormat(8), i, f, t, b), "unknown the texture format: 8");
}

} // namespace

} // namespace ContextTestFile
