// The levels slider: press, drag and release cases, direct moves, metrics at
// several interface scales, painting, and the faults it guards against.
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/LineGradient.h"
#include "tests/gui/ThemeScale.h"

namespace LineGradientTestFile {

namespace {

// At scale 1 handles are 9 wide (half 4), so a widget of width w has a track
// of length w - 9, starting at column 4.
const int kHalf = 4;

// One mouse event in track columns, so the tables need not know the handle width. The defaults
// describe a plain left button, and for a move the button is the one held down.
struct Step {
    enum Kind { Press, Move, Release } kind;
    int column;  // track column; the widget x is column + half
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Delivers the event directly and returns after the widget has handled it, so the widget need not
// be visible. The row is the same for each event; only the column varies.
void send(QWidget& w, const Step& s)
{
    const QPointF at(s.column + kHalf, 5);
    QEvent::Type type = s.kind == Step::Press ? QEvent::MouseButtonPress
                        : s.kind == Step::Move ? QEvent::MouseMove
                                               : QEvent::MouseButtonRelease;
    // Follows Qt's rules for mouse events: a move names no button of its own but lists the held
    // one, and a release no longer lists the button that went up.
    const Qt::MouseButtons held = s.kind == Step::Release ? Qt::NoButton : Qt::MouseButtons(s.button);
    QMouseEvent e(type, at, w.mapToGlobal(at.toPoint()), s.kind == Step::Move ? Qt::NoButton : s.button, held,
                  s.modifiers);
    QApplication::sendEvent(&w, &e);
}

// The signals in one log: "value <handle> <column>" and "commit".
struct SliderLog {
    std::vector<std::string> entries;
    // The connections keep the address of this object, so it must not be copied or moved, and the
    // slider must not signal after it is gone.
    SliderLog(LineGradient& g, int track)
    {
        // Turns the position back into a column: 0.546875 on a track of 128 is logged as 70.
        // Rounding hides small float errors.
        QObject::connect(&g, &LineGradient::valueChanged, [this, track](int point, float pos) {
            entries.push_back("value " + std::to_string(point) + " " + std::to_string(std::lround(pos * track)));
        });
        QObject::connect(&g, &LineGradient::valueCommit, [this] { entries.push_back("commit"); });
    }
    // Hands over the entries and leaves the log empty, so a second call returns only what came
    // later.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }
};
using Log = std::vector<std::string>;

} // namespace

TEST(LineGradientTest, PressDragReleaseTable)
{
    // Has to exist before the sliders are made: a slider takes its handle size at construction and
    // keeps it until a style change.
    ThemeScale scale(1.0);
    struct Case {
        const char* name;
        int track;
        // Positions from 0 to 1; multiplied by the track length they give columns, so 0.25 on 128
        // is column 32.
        std::vector<float> handles;
        std::vector<Step> steps;
        // The whole log in order. An empty one means that neither a value nor a commit was
        // signalled.
        Log expected;
    };
    using S = Step;
    // A press keeps its distance to the handle: grabbed at 62, the handle at 64 moves to 74 when
    // the mouse is at 72. In the tie, 36 is four columns from both 32 and 40. With neighbours at
    // 32 and 96 the range is 34 to 94, and a move beyond it is dropped, not cut to the limit.
    // Handles at 32, 33 and 35 leave the middle one no room. On a track of 127 the position 0.5 is
    // column 63.5, so even a move to the pressed column changes it.
    const Case cases[] = {
        {"drag the middle handle", 128, {0.0f, 0.5f, 1.0f},
         {{S::Press, 64}, {S::Move, 70}, {S::Move, 80}, {S::Release, 80}},
         {"value 1 70", "value 1 80", "commit"}},
        {"the grab keeps its offset", 128, {0.0f, 0.5f, 1.0f},
         {{S::Press, 62}, {S::Move, 72}, {S::Release, 72}},
         {"value 1 74", "commit"}},
        {"a tie goes to the right-hand handle", 128, {0.25f, 0.3125f},
         {{S::Press, 36}, {S::Move, 50}, {S::Release, 50}},
         {"value 1 54", "commit"}},
        {"nearer handle, but too far from it", 128, {0.0f, 0.5f},
         {{S::Press, 20}, {S::Move, 30}, {S::Release, 30}},
         {}},
        {"a press left of the first handle", 128, {0.25f, 0.75f},
         {{S::Press, 29}, {S::Move, 10}, {S::Release, 10}},
         {"value 0 13", "commit"}},
        {"a press right of the last handle", 128, {0.25f, 0.75f},
         {{S::Press, 100}, {S::Move, 120}, {S::Release, 120}},
         {"value 1 116", "commit"}},
        {"Control-click grabs nothing", 128, {0.5f},
         {{S::Press, 64, Qt::LeftButton, Qt::ControlModifier}, {S::Move, 80}, {S::Release, 80}},
         {}},
        {"the right button grabs nothing", 128, {0.5f},
         {{S::Press, 64, Qt::RightButton}, {S::Move, 80}, {S::Release, 80, Qt::RightButton}},
         {}},
        {"two pixels from a neighbour at most; beyond, it stays", 128, {0.25f, 0.5f, 0.75f},
         {{S::Press, 64}, {S::Move, 90}, {S::Move, 95}, {S::Move, 94}, {S::Move, 30}, {S::Move, 34},
          {S::Release, 34}},
         {"value 1 90", "value 1 94", "value 1 34", "commit"}},
        {"neighbours less than four apart: no move", 128, {0.25f, 0.2578125f, 0.2734375f},
         {{S::Press, 33}, {S::Move, 34}, {S::Move, 32}, {S::Release, 32}},
         {}},
        {"a click without a move", 128, {0.5f},
         {{S::Press, 64}, {S::Release, 64}},
         {}},
        {"half a column: a move back reports a change", 127, {0.5f},
         {{S::Press, 64}, {S::Move, 64}, {S::Release, 64}},
         {"value 0 64", "commit"}},
        {"back where it was grabbed: no commit", 128, {0.5f},
         {{S::Press, 64}, {S::Move, 70}, {S::Move, 64}, {S::Release, 64}},
         {"value 0 70", "value 0 64"}},
        {"a second press while pressed is ignored", 128, {0.25f, 0.75f},
         {{S::Press, 32}, {S::Press, 96}, {S::Move, 40}, {S::Release, 40}},
         {"value 0 40", "commit"}},
        {"an empty list ignores presses", 128, {},
         {{S::Press, 64}, {S::Move, 70}, {S::Release, 70}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineGradient g(nullptr);
        // Adds the nine columns of a handle to the track, so 128 needs a width of 137.
        g.resize(c.track + 2 * kHalf + 1, 20);
        g.setPointList(c.handles);
        // Connected after the handles are set, so the log holds only what the mouse steps cause.
        SliderLog log(g, c.track);
        for (const Step& s : c.steps)
            send(g, s);
        EXPECT_EQ(log.take(), c.expected);
    }
}

TEST(LineGradientTest, UpdSliderAndPositions)
{
    ThemeScale scale(1.0);
    LineGradient g(nullptr);
    g.resize(137, 20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Positions are limited to 0..1 (NaN: 0), so painting never overflows.
    g.setPointList({0.5f, -0.5f, 1.5f, nan});
    EXPECT_EQ(g.count(), 4);
    EXPECT_EQ(g.getPos(0), 0.5f);
    EXPECT_EQ(g.getPos(1), 0.0f);
    EXPECT_EQ(g.getPos(2), 1.0f);
    EXPECT_EQ(g.getPos(3), 0.0f);
    // An index outside the list: getPos gives 0, updSlider and setColors ignore it.
    EXPECT_EQ(g.getPos(-1), 0.0f);
    EXPECT_EQ(g.getPos(4), 0.0f);
    // The spy counts from here on, and the later counts are running totals: three changes in all,
    // by 0.6, 7.0 and -3.0.
    QSignalSpy values(&g, SIGNAL(valueChanged(int, float)));
    g.updSlider(4, 0.3f);
    g.updSlider(-1, 0.3f);
    g.setColors(9, Qt::red, Qt::blue);
    EXPECT_EQ(values.count(), 0);

    // A difference of 0.00005 is below the threshold, so no signal is sent.
    g.updSlider(0, 0.50005f);  // within 0.0001
    EXPECT_EQ(values.count(), 0);
    g.updSlider(0, 0.6f);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toInt(), 0);
    EXPECT_FLOAT_EQ(values.at(0).at(1).toFloat(), 0.6f);
    // Cut to 1. Handle 1 sits at 0, so updSlider, unlike a drag, does not stop at a neighbour.
    g.updSlider(0, 7.0f);
    EXPECT_EQ(g.getPos(0), 1.0f);
    g.updSlider(0, -3.0f);
    EXPECT_EQ(g.getPos(0), 0.0f);
    g.updSlider(1, nan);  // handle 1 sits at 0: no change
    EXPECT_EQ(values.count(), 3);
    g.grab();  // paints the limited positions
}

// The widths 9, 5 and 1 give track lengths of 0, -4 and -8. A press must then grab nothing, even
// though it lands at the column of the first handle.
TEST(LineGradientTest, ShortTrackGrabsNothing)
{
    ThemeScale scale(1.0);
    for (int width : {9, 5, 1}) {
        SCOPED_TRACE(width);
        LineGradient g(nullptr);
        g.resize(width, 20);  // track length 0, then negative
        g.setPointList({0.0f, 1.0f});
        SliderLog log(g, 1);
        send(g, {Step::Press, 0});
        send(g, {Step::Move, 3});
        send(g, {Step::Release, 3});
        EXPECT_TRUE(log.take().empty());
        g.grab();  // paints without dividing by zero
    }
}

// A press whose release gets lost must not leave a handle following the mouse, nor block the next
// press, since a second press during a drag is ignored.
TEST(LineGradientTest, DisablingOrHidingForgetsThePress)
{
    ThemeScale scale(1.0);
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        LineGradient g(nullptr);
        g.resize(137, 20);
        g.setPointList({0.25f, 0.75f});
        // Needed for the hidden case: hiding a widget that was never shown sends it no hide event.
        g.show();
        SliderLog log(g, 128);
        send(g, {Step::Press, 32});
        // The release never arrives while disabled or hidden.
        if (hide) {
            g.hide();
            g.show();
        } else {
            g.setEnabled(false);
            g.setEnabled(true);
        }
        // Column 40 is free for the handle at 32, so a grab that survived would log "value 0 40"
        // here.
        send(g, {Step::Move, 40});
        EXPECT_TRUE(log.take().empty()) << "the old grab is gone";
        // A new press on the handle at 96 must start a full drag again, up to the commit.
        send(g, {Step::Press, 96});
        send(g, {Step::Move, 100});
        send(g, {Step::Release, 100});
        EXPECT_EQ(log.take(), (Log{"value 1 100", "commit"}));
    }
}

TEST(LineGradientTest, HandleSizesFollowTheScale)
{
    struct Case {
        double scale;
        QSize size;
    };
    // The base size is 9 by 8. At 1.5 the width of 13.5 is rounded up to 14.
    const Case cases[] = {{1.0, QSize(9, 8)}, {1.5, QSize(14, 12)}, {2.0, QSize(18, 16)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        ThemeScale scale(c.scale);
        LineGradient fresh(nullptr);
        EXPECT_EQ(fresh.handleSize(), c.size);
    }
    LineGradient g(nullptr);
    EXPECT_EQ(g.handleSize(), QSize(9, 8));
    {
        ThemeScale scale(2.0);
        EXPECT_EQ(g.handleSize(), QSize(9, 8)) << "until the style change arrives";
        // The scale alone does not reach an existing slider; it reads its metrics again only when
        // this change is delivered.
        ThemeScale::notify(&g);
        EXPECT_EQ(g.handleSize(), QSize(18, 16));
    }
}

TEST(LineGradientTest, PaintsRampOutlineAndHandles)
{
    ThemeScale scale(1.0);
    LineGradient g(nullptr);
    g.resize(109, 20);  // track 100, ramp rows 1 .. 14, handles in rows 12 .. 19
    // Taken without handles, this image checks the ramp and later serves as the background to
    // compare with.
    QImage empty = g.grab().toImage();
    for (int t = 0; t <= 100; ++t) {
        // The grey level grows from 0 to 255 along the track and is rounded to the nearest: column
        // 1 gives 2.55 and so 3, column 50 gives 127.5 and so 128.
        const int level = int(float(t) * 255.0f / 100.0f + 0.5f);
        for (int row = 1; row <= 15; ++row)
            ASSERT_EQ(empty.pixel(kHalf + t, row), qRgb(level, level, level)) << "column " << t << " row " << row;
    }
    // With a height of 20 and half a handle of 4, the last ramp row is 20 - 1 - 4 = 15.
    EXPECT_NE(empty.pixel(kHalf + 50, 16), empty.pixel(kHalf + 50, 15)) << "the ramp ends at row H - 1 - halfH";
    // The column just left of the track belongs to the outline; the next check lies outside it, on
    // the plain window background.
    EXPECT_EQ(empty.pixel(kHalf - 1, 5), g.palette().brush(QPalette::Midlight).color().rgb());
    EXPECT_EQ(empty.pixel(2, 18), g.palette().brush(QPalette::Window).color().rgb());

    g.setPointList({0.5f});
    // The first colour fills the handle and the second draws its outline, as the pixels below tell
    // apart. At 0.5 the centre is at 50 + 4, so the handle's left edge is at x 50, and its top is
    // at row 20 - 8 = 12.
    g.setColors(0, QColor(255, 0, 0), QColor(0, 0, 255));
    const QImage image = g.grab().toImage();
    // Template step 0 drawn at (50, 12): its tip (row 0) at column 4, the
    // block's fill at rows 4 to 6, the bottom row all outline.
    EXPECT_EQ(image.pixel(50 + 4, 12), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50 + 4, 12 + 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50 + 0, 12 + 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50 + 1, 12 + 7), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50 + 0, 12 + 0), empty.pixel(50, 12)) << "a blank template cell";
}

} // namespace LineGradientTestFile
