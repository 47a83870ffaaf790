// The colour palette's choosing signals, the recent-colours strip (order,
// repeats, limit, clicks, the settings round trip and untrusted stored
// values) and the gradient editor (adding, moving and removing stops).
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ColorPalette.h"
#include "gui/GradientEdit.h"
#include "gui/RecentColors.h"
#include "utils/Settings.h"

namespace ColorChoiceWidgetsTestFile {

using Ombri::DataStorage::ColorExchange;
using Ombri::DataStorage::GradientData;
using Ombri::GUI::ColorPalette;
using Ombri::GUI::GradientEdit;
using Ombri::GUI::RecentColors;

namespace {

// Sends the event straight to the widget, whose handler has run when this returns. A move names no
// button as its cause but reports the given one as held, even with no press before it, so a widget
// that ignores such a move must remember the press itself.
void mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Gives #rrggbb without the alpha, so comparisons by name don't see a difference in transparency.
std::string name(const ColorExchange& c) { return c.GetQColor(Ombri::CMM::cProfile::ptr_t()).name().toStdString(); }

std::vector<std::string> names(const std::vector<ColorExchange>& list)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(name(c));
    return out;
}

ColorExchange rgb(int r, int g, int b) { return ColorExchange(QColor(r, g, b)); }

// The member order matters: the store needs the directory's path and the settings point at the
// store. Destruction runs backwards, so the store writes its file before the directory is removed.
struct TempSettings {
    QTemporaryDir dir;
    QSettings store{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    Ombri::TSettings<QSettings> settings{&store};
};

} // namespace

// ---- palette

TEST(ColorPaletteTest, FieldRunsFromWhiteThroughTheHuesToBlack)
{
    // One column for each degree of hue, and an odd number of rows so that row 50 is the exact
    // middle, where the colours are pure.
    const QSize size(360, 101);
    struct Case {
        QPoint at;
        QColor expected;
    };
    // Points outside are clamped: column -20 counts as 0 and row 500 as 100. At (60, 25) the hue
    // is yellow, halfway between white in row 0 and the pure colour in row 50, so blue is about
    // 255 / 2, rounded to 128.
    const Case cases[] = {
        {{0, 0}, QColor(255, 255, 255)},     {{0, 50}, QColor(255, 0, 0)},    {{120, 50}, QColor(0, 255, 0)},
        {{240, 50}, QColor(0, 0, 255)},      {{0, 100}, QColor(0, 0, 0)},     {{-20, 50}, QColor(255, 0, 0)},
        {{180, 500}, QColor(0, 0, 0)},       {{60, 25}, QColor(255, 255, 128)},
    };
    for (const Case& c : cases) {
        const QColor got = ColorPalette::colorAt(c.at, size);
        EXPECT_NEAR(got.red(), c.expected.red(), 1) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(got.green(), c.expected.green(), 1) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1) << c.at.x() << "," << c.at.y();
    }
}

TEST(ColorPaletteTest, DragReportsWhileChoosingAndReleaseFinishes)
{
    ColorPalette palette;
    palette.resize(360, 101);
    std::vector<std::string> log;
    QObject::connect(&palette, &ColorPalette::colorSelected,
                     [&log](ColorExchange c) { log.push_back("selected " + name(c)); });
    QObject::connect(&palette, &ColorPalette::colorFinished,
                     [&log](ColorExchange c) { log.push_back("finished " + name(c)); });
    // Moving without a press chooses nothing.
    mouse(palette, QEvent::MouseMove, QPoint(120, 50));
    EXPECT_TRUE(log.empty());
    mouse(palette, QEvent::MouseButtonPress, QPoint(0, 50));
    mouse(palette, QEvent::MouseMove, QPoint(120, 50));
    // The release reports its own position, blue at column 240, as finished and doesn't send it as
    // selected first.
    mouse(palette, QEvent::MouseButtonRelease, QPoint(240, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"selected #ff0000", "selected #00ff00", "finished #0000ff"}));
    log.clear();
    // Another button neither starts nor ends a choice; a release outside
    // takes the edge.
    mouse(palette, QEvent::MouseButtonPress, QPoint(0, 50), Qt::RightButton);
    mouse(palette, QEvent::MouseButtonRelease, QPoint(0, 50), Qt::RightButton);
    EXPECT_TRUE(log.empty());
    mouse(palette, QEvent::MouseButtonPress, QPoint(0, 50));
    mouse(palette, QEvent::MouseButtonRelease, QPoint(100, 900));
    EXPECT_EQ(log, (std::vector<std::string>{"selected #ff0000", "finished #000000"}));
}

// ---- recent colours

TEST(RecentColorsTest, PushKeepsNewestFirstWithoutRepeatsUpToTheLimit)
{
    RecentColors strip;
    strip.PushColor(rgb(255, 0, 0));
    strip.PushColor(rgb(0, 255, 0));
    strip.PushColor(rgb(255, 0, 0));
    EXPECT_EQ(names(strip.colors()), (std::vector<std::string>{"#ff0000", "#00ff00"}));
    // Pushes reds 0 to kMaxColors + 2, three more than fit. The newest stands in front; 0, 1 and 2
    // have dropped off with the two older colours, so 3 is the last.
    for (int i = 0; i < RecentColors::kMaxColors + 3; ++i)
        strip.PushColor(rgb(i, 0, 0));
    ASSERT_EQ(int(strip.colors().size()), RecentColors::kMaxColors);
    EXPECT_EQ(name(strip.colors().front()), QColor(RecentColors::kMaxColors + 2, 0, 0).name().toStdString());
    EXPECT_EQ(name(strip.colors().back()), QColor(3, 0, 0).name().toStdString());
}

TEST(RecentColorsTest, ClickOnACellReportsItsColour)
{
    RecentColors strip;
    strip.resize(200, 16);
    strip.PushColor(rgb(0, 0, 255));
    strip.PushColor(rgb(255, 0, 0));  // cell 0
    std::vector<std::string> chosen;
    QObject::connect(&strip, &RecentColors::ColorSelected, [&chosen](ColorExchange c) { chosen.push_back(name(c)); });
    struct Case {
        QPoint at;
        int cell;
    };
    // Cells are 16 pixels wide: x = 15 is still cell 0 and x = 16 begins cell 1. Column 40 lies in
    // a third cell, which has no colour yet, and row 16 is just below the strip.
    for (const Case& c : {Case{{3, 3}, 0}, Case{{15, 15}, 0}, Case{{16, 3}, 1}, Case{{40, 3}, -1}, Case{{3, 16}, -1}})
        EXPECT_EQ(strip.cellAt(c.at), c.cell) << c.at.x() << "," << c.at.y();
    // Column 20 is in cell 1, which holds blue, the colour pushed first. The other two presses add
    // nothing.
    mouse(strip, QEvent::MouseButtonPress, QPoint(20, 5));
    mouse(strip, QEvent::MouseButtonPress, QPoint(100, 5));  // no colour there
    mouse(strip, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(chosen, (std::vector<std::string>{"#0000ff"}));
}

TEST(RecentColorsTest, SettingsRoundTripIsSharedByEveryStrip)
{
    TempSettings s;
    RecentColors a;
    a.PushColor(rgb(10, 20, 30));
    a.PushColor(ColorExchange(QColor(200, 100, 50, 128)));
    ColorExchange gray(Ombri::DataStorage::ColorSpace::Gray);
    gray.components[0] = 0.25f;
    a.PushColor(gray);
    a.Save(s.settings);
    EXPECT_EQ(s.store.value("RecentColors/count").toInt(), 3);

    RecentColors b;
    b.PushColor(rgb(1, 1, 1));  // replaced by what was stored
    b.Load(s.settings);
    ASSERT_EQ(b.colors().size(), a.colors().size());
    for (size_t i = 0; i < a.colors().size(); ++i)
        EXPECT_TRUE(b.colors()[i].IsEqual(a.colors()[i], false)) << i;
    // A group left open would put a prefix before the keys of whatever uses the settings next.
    EXPECT_TRUE(s.settings.group().isEmpty()) << "the group is left";

    // Saving fewer colours leaves none of the old ones behind.
    RecentColors c;
    c.PushColor(rgb(9, 9, 9));
    c.Save(s.settings);
    b.Load(s.settings);
    EXPECT_EQ(names(b.colors()), (std::vector<std::string>{"#090909"}));
}

TEST(RecentColorsTest, StoredValuesAreCheckedOneByOne)
{
    struct Case {
        const char* what;
        QVariant count;
        std::vector<std::string> expected;
    };
    // Four entries are stored for each row: red, an unreadable one, red again and blue. A count of
    // 5 or 1 << 30 therefore yields red and blue, a count of 1 stops after red, and a count that
    // is negative or no number yields nothing.
    const Case cases[] = {
        {"count not a number", QStringLiteral("x"), {}},
        {"negative count", -4, {}},
        {"count past the stored colours", 5, {"#ff0000", "#0000ff"}},
        {"huge count", 1 << 30, {"#ff0000", "#0000ff"}},
        {"count of one", 1, {"#ff0000"}},
    };
    for (const Case& c : cases) {
        TempSettings s;
        s.store.setValue("RecentColors/count", c.count);
        s.store.setValue("RecentColors/Color0/colorSpace", 2);
        // Only R is stored: the expected #ff0000 relies on absent components being read as 0.
        s.store.setValue("RecentColors/Color0/R", 1.0);
        // Unreadable: an unknown colour space.
        s.store.setValue("RecentColors/Color1/colorSpace", 77);
        // A repeat of the first.
        s.store.setValue("RecentColors/Color2/colorSpace", 2);
        s.store.setValue("RecentColors/Color2/R", 1.0);
        s.store.setValue("RecentColors/Color3/colorSpace", 2);
        s.store.setValue("RecentColors/Color3/B", 1.0);
        RecentColors strip;
        strip.Load(s.settings);
        EXPECT_EQ(names(strip.colors()), c.expected) << c.what;
    }
}

// ---- gradient editor

namespace {

// 8 marker rows under a 16-pixel bar; track columns 4 .. 104 (length 100).
struct Editor {
    GradientEdit edit;
    int changes = 0;
    Editor()
    {
        edit.resize(109, 24);
        QObject::connect(&edit, &GradientEdit::dataChanged, [this] { ++changes; });
    }
    std::vector<float> locations() const
    {
        std::vector<float> out;
        for (const auto& p : edit.data().points)
            out.push_back(p.location);
        return out;
    }
};

// One row inside the bar (0 to 15) and one among the markers (16 to 23).
const int kBarY = 8, kMarkerY = 20;

} // namespace

TEST(GradientEditTest, SetDataReplacesStopsAndSmoothnessSilently)
{
    Editor e;
    GradientData g;
    g.smoothness = 30;
    g.AddPoint(0.25f);
    e.edit.SetData(g);
    EXPECT_EQ(e.changes, 0);
    EXPECT_EQ(e.locations(), (std::vector<float>{0.0f, 0.25f, 1.0f}));
    EXPECT_EQ(e.edit.data().smoothness, 30);
    // Column 4 + 0.25 * 100 = 29, and back (29 - 4) / 100 = 0.25. Columns off the track give the
    // nearer end, 0 or 1.
    EXPECT_EQ(e.edit.columnOf(0.25f), 29);
    EXPECT_FLOAT_EQ(e.edit.locationAt(29), 0.25f);
    EXPECT_FLOAT_EQ(e.edit.locationAt(-50), 0.0f);
    EXPECT_FLOAT_EQ(e.edit.locationAt(500), 1.0f);
    // Two columns beside the marker at 29 still hit it; the result is the index of the stop, 1 for
    // the middle one.
    EXPECT_EQ(e.edit.markerAt(QPoint(31, kMarkerY)), 1);
    EXPECT_EQ(e.edit.markerAt(QPoint(31, kBarY)), -1) << "the bar holds no marker";
    EXPECT_EQ(e.edit.markerAt(QPoint(60, kMarkerY)), -1);
}

TEST(GradientEditTest, PressOnTheBarAddsAStopThatTheDragMoves)
{
    Editor e;
    // (54 - 4) / 100 = 0.5. The press both adds the stop and takes hold of it, so the moves that
    // follow need no second press.
    mouse(e.edit, QEvent::MouseButtonPress, QPoint(54, kBarY));
    EXPECT_EQ(e.changes, 1);
    ASSERT_EQ(e.locations(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Interpolated from its neighbours: middle grey.
    const QColor mid = e.edit.data().points[1].color.GetQColor(Ombri::CMM::cProfile::ptr_t());
    EXPECT_NEAR(mid.red(), 128, 1);
    // Dragged past the first stop it becomes the first one.
    mouse(e.edit, QEvent::MouseMove, QPoint(-30, kBarY));
    EXPECT_EQ(e.changes, 2);
    EXPECT_EQ(e.locations(), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    // Column -40 is clamped to 0 just as -30 was, so the location stays and no signal is sent.
    mouse(e.edit, QEvent::MouseMove, QPoint(-40, kBarY));  // no change
    EXPECT_EQ(e.changes, 2);
    // (84 - 4) / 100 = 0.8. The drag goes on after the stop has changed its place in the list, and
    // the list is sorted again: 0.8 now comes second.
    mouse(e.edit, QEvent::MouseMove, QPoint(84, kBarY));
    EXPECT_EQ(e.changes, 3);
    EXPECT_EQ(e.locations(), (std::vector<float>{0.0f, 0.8f, 1.0f}));
    mouse(e.edit, QEvent::MouseButtonRelease, QPoint(84, kBarY));
    // After the release a move changes nothing.
    mouse(e.edit, QEvent::MouseMove, QPoint(10, kBarY));
    // The helper still reported the left button as held in that move, so the release itself must
    // end the drag.
    EXPECT_EQ(e.changes, 3);
}

TEST(GradientEditTest, MarkersMoveAndDoubleClickRemovesOnlyInnerStops)
{
    Editor e;
    GradientData g;
    g.AddPoint(0.5f);
    e.edit.SetData(g);
    // The last stop dragged below the middle one: they trade places.
    mouse(e.edit, QEvent::MouseButtonPress, QPoint(104, kMarkerY));
    EXPECT_EQ(e.changes, 0) << "taking a stop changes nothing";
    // (34 - 4) / 100 = 0.3, below the middle stop at 0.5, so the list is sorted anew. The colour
    // travels with its stop: white, once at the end, is now at index 1.
    mouse(e.edit, QEvent::MouseMove, QPoint(34, kMarkerY));
    mouse(e.edit, QEvent::MouseButtonRelease, QPoint(34, kMarkerY));
    EXPECT_EQ(e.changes, 1);
    ASSERT_EQ(e.locations(), (std::vector<float>{0.0f, 0.3f, 0.5f}));
    EXPECT_EQ(e.edit.data().points[1].color.GetQColor(Ombri::CMM::cProfile::ptr_t()), QColor(Qt::white));
    // End stops stay; the inner one goes.
    mouse(e.edit, QEvent::MouseButtonDblClick, QPoint(4, kMarkerY));
    // The stop at 0.5 is now the last one, so it is kept although it was an inner stop before the
    // drag.
    mouse(e.edit, QEvent::MouseButtonDblClick, QPoint(54, kMarkerY));
    EXPECT_EQ(e.changes, 1);
    mouse(e.edit, QEvent::MouseButtonDblClick, QPoint(34, kMarkerY));
    EXPECT_EQ(e.changes, 2);
    EXPECT_EQ(e.locations(), (std::vector<float>{0.0f, 0.5f}));
}

} // namespace ColorChoiceWidgetsTestFile
