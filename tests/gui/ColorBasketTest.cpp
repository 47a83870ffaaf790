// The colour baskets: contents, the hit test, drags between baskets (run
// through the drag seam with synthetic drop events), refused drop data,
// painting and the icons after a scale change.
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/ColorBasket.h"
#include "style/Skin.h"
#include "style/StyleManager.h"
#include "tests/gui/ThemeScale.h"

namespace ColorBasketTestFile {

using Ombri::GUI::ColorBasket;

namespace {

// A basket whose drag is run by the test instead of the platform.
class TestBasket : public ColorBasket {
public:
    // The name identifies the basket in BasketLog entries. At 252 pixels wide, seven cells with a
    // step of 35 and a gap of 3 start at x = (252 + 3 - 7 * 35) / 2 = 5.
    explicit TestBasket(const char* name)
    {
        setObjectName(QLatin1String(name));
        resize(252, 40);  // at scale 1: cells of 32 at x = 5 + 35 i, y = 4
    }
    // Stands in for the user during a drag: it gets the QDrag and returns the action the drag
    // ended with. When unset, the drag ends as ignored.
    std::function<Qt::DropAction(QDrag*)> onDrag;

protected:
    Qt::DropAction runDrag(QDrag* drag) override { return onDrag ? onDrag(drag) : Qt::IgnoreAction; }
};

// Delivers a drag as the platform would: enter, then the drop when accepted.
Qt::DropAction dropInto(QWidget& target, const QMimeData* data)
{
    // sendEvent delivers at once, so the accepted flag can be read on the next line. The drop
    // position plays no part in the expected results.
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    // The action is read back from the event, since the target may have changed it while handling
    // the drop.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Every signal of several baskets in one log, named by basket.
struct BasketLog {
    std::vector<std::string> entries;
    // The name is copied when the connection is made, so set it before watching. The slots keep a
    // pointer to this log and a reference to the basket; the log must not be moved and has to
    // exist while a watched basket can still emit.
    void watch(ColorBasket& b)
    {
        const std::string name = b.objectName().toStdString();
        QObject::connect(&b, &ColorBasket::changed, [this, name] { entries.push_back(name + " changed"); });
        QObject::connect(&b, &ColorBasket::dragndrop,
                         [this, name](int id) { entries.push_back(name + " dragndrop " + std::to_string(id)); });
        QObject::connect(&b, &ColorBasket::selectMe, [this, name, &b](QWidget* w) {
            entries.push_back(name + (w == &b ? " selectMe" : " selectMe other"));
        });
    }
    std::vector<std::string> take()
    {
        // Swapping empties the log, so each check sees just what was recorded since the one
        // before.
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }
};
using Log = std::vector<std::string>;

// Lists the ids in cell order, so comparing with a literal checks the order as well as the
// contents.
std::vector<int> ids(const ColorBasket& b)
{
    std::vector<int> out;
    for (int i = 0; i < b.count(); ++i)
        out.push_back(b.colorId(i));
    return out;
}

// Valid at scale 1 for the 252-pixel basket with capacity 7. Cell 1 gives (55, 19); with another
// capacity the row is centred anew and starts elsewhere.
QPoint cellCentre(int i)
{
    return QPoint(5 + 35 * i + 15, 4 + 15);
}

// A press is enough to start a drag, and onDrag runs inside this call. When it returns, the drag
// is over and the colour has been moved or put back.
void press(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, w.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

QImage render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    // The image starts with undefined pixels. This marker colour shows later where the basket
    // painted nothing, because DrawChildren alone leaves out the window background.
    image.fill(qRgb(1, 2, 3));
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Colours expected at the centres of the painted icons, indexed by colour id. They differ from the
// values of colorByID: yellow is painted as FFE000 but reported as (255, 255, 0).
const QRgb kDiscs[] = {0xFFFF0000, 0xFFFFE000, 0xFF00FF33, 0xFF00FFFF, 0xFF0033FF, 0xFFFF00FF, 0xFF6D6D6D};

} // namespace

TEST(ColorBasketTest, ContentsAndLookups)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(b.capacity(), 7);
    EXPECT_FALSE(b.selected());
    b.addColor(ColorBasket::Magenta);
    b.addColor(ColorBasket::Red);
    b.addColor(ColorBasket::Cyan);
    // Added as 5, 0, 3 but kept in ascending id order, so the position of a colour does not depend
    // on when it was added.
    EXPECT_EQ(ids(b), (std::vector<int>{0, 3, 5}));
    // The result is a position, not an id: cyan has id 3 and stands in cell 1 of {0, 3, 5}.
    EXPECT_EQ(b.color2num(ColorBasket::Cyan), 1);
    EXPECT_EQ(b.color2num(ColorBasket::Gray), -1);
    const QRgb table[] = {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0),    qRgb(0, 255, 255),
                          qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(128, 128, 128)};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ColorBasket::colorByID(ColorBasket::ColorID(i)), table[i]) << i;
}

TEST(ColorBasketTest, AddColorRefusesRepeatsBadIdsAndAFullBasket)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    b.setCapacity(3);
    BasketLog log;
    log.watch(b);
    b.addColor(ColorBasket::Green);
    b.addColor(ColorBasket::Green);
    b.addColor(ColorBasket::ColorID(7));
    b.addColor(ColorBasket::ColorID(-1));
    b.addColor(ColorBasket::Blue);
    b.addColor(ColorBasket::Red);
    b.addColor(ColorBasket::Gray);  // past the capacity: would be a hidden cell
    EXPECT_EQ(ids(b), (std::vector<int>{0, 2, 4}));
    // Seven calls, three signals: the repeat, the two ids outside 0 to 6 and the colour past the
    // capacity are refused silently.
    EXPECT_EQ(log.take(), (Log{"A changed", "A changed", "A changed"}));
}

TEST(ColorBasketTest, SelectionSlotsAndClear)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    BasketLog log;
    log.watch(b);
    b.clear();  // empty: nothing
    b.select();
    EXPECT_TRUE(b.selected());
    b.setSelected(false);
    EXPECT_FALSE(b.selected());
    b.select();
    // Selecting and deselecting send none of the watched signals, unlike changes of the contents.
    EXPECT_TRUE(log.take().empty());
    b.fill();
    b.fill();  // already full: nothing
    b.clear();
    // Clearing a basket also ends its selection, which was set again just before the fill.
    EXPECT_FALSE(b.selected());
    EXPECT_EQ(b.count(), 0);
    // One signal for the first fill, although it adds seven colours, and one for the clear that
    // removed them. The clear of the empty basket and the second fill add none.
    EXPECT_EQ(log.take(), (Log{"A changed", "A changed"}));
}

TEST(ColorBasketTest, ClicksOnTheEmptyPartAskToBeSelected)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    BasketLog log;
    log.watch(b);
    press(b, QPoint(240, 20));
    EXPECT_TRUE(log.take().empty()) << "a basket without colours asks nothing";
    b.addColor(ColorBasket::Red);
    // Discards the entry of addColor, so the next check sees the press alone.
    log.take();
    press(b, QPoint(240, 20));
    EXPECT_EQ(log.take(), (Log{"A selectMe"}));
    // The corner of an occupied cell lies outside its circle.
    press(b, QPoint(5, 4));
    EXPECT_EQ(log.take(), (Log{"A selectMe"}));
    // An already selected basket has no need to ask, so the same press now stays silent.
    b.select();
    press(b, QPoint(240, 20));
    EXPECT_TRUE(log.take().empty());
    // A right-button press on a colour starts no drag.
    bool dragged = false;
    b.onDrag = [&](QDrag*) {
        dragged = true;
        return Qt::IgnoreAction;
    };
    press(b, cellCentre(0), Qt::RightButton);
    EXPECT_FALSE(dragged);
    EXPECT_TRUE(log.take().empty());
}

TEST(ColorBasketTest, HitTestCoversOnlyPaintedOccupiedCells)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    b.addColor(ColorBasket::Red);
    b.addColor(ColorBasket::Green);
    struct Case {
        QPoint at;
        int expected;
    };
    // The hit area is a circle around the cell centre, (20, 19) for cell 0. At that height x = 4,
    // 16 pixels to the left, still hits and x = 3 does not. (36, 35) is inside the square cell but
    // near its corner, so it misses. Cell 2 has no colour and gives -1 even at its centre.
    const Case cases[] = {{cellCentre(0), 0},         {cellCentre(1), 1},        {cellCentre(2), -1},
                          {QPoint(5, 4), -1},         {QPoint(36, 35), -1},      {QPoint(20, 4), 0},
                          {QPoint(5 + 35, 19), 1},    {QPoint(4, 19), 0},  {QPoint(3, 19), -1},       {QPoint(-100, -100), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(b.idByMouse(c.at), c.expected) << c.at.x() << "," << c.at.y();
    // Capacity 3 and seven colours: the cells beyond the third are not painted
    // and cannot be grabbed from the blank area where they would lie.
    b.fill();
    // Lowering the capacity keeps all seven colours and just hides the cells beyond it, so the hit
    // test has to apply the limit itself.
    b.setCapacity(3);
    // The row of three is centred: x0 = (252 + 3 - 3 * 35) / 2 = 75.
    EXPECT_EQ(b.idByMouse(QPoint(75 + 15, 19)), 0);
    EXPECT_EQ(b.idByMouse(QPoint(75 + 70 + 15, 19)), 2);
    EXPECT_EQ(b.idByMouse(QPoint(75 + 105 + 15, 19)), -1);
    EXPECT_EQ(b.idByMouse(QPoint(75 + 140 + 15, 19)), -1);
}

TEST(ColorBasketTest, DropsBetweenBaskets)
{
    ThemeScale scale(1.0);
    struct Case {
        const char* name;
        bool toOther;     // else back onto A
        int otherHolds;   // a colour B holds before, -1 none
        int otherCapacity;
        bool otherSelected;
        Log expected;
        std::vector<int> a, bIds;
    };
    // The logs fix the order of a drag: the colour leaves A before the drag runs, the target adds
    // it, announces its id, and asks to be selected unless it already is. A drop back onto A sends
    // no dragndrop. When B refuses, the second "A changed" is the colour returning to A, in its
    // old place.
    const Case cases[] = {
        {"back onto its own basket", false, -1, 3, false,
         {"A changed", "A changed", "A selectMe"}, {0, 2, 5}, {}},
        {"onto another basket", true, -1, 3, false,
         {"A changed", "B changed", "B dragndrop 2", "B selectMe"}, {0, 5}, {2}},
        {"onto another, selected basket", true, 6, 3, true,
         {"A changed", "B changed", "B dragndrop 2"}, {0, 5}, {2, 6}},
        {"onto a full basket", true, 6, 1, false,
         {"A changed", "A changed"}, {0, 2, 5}, {6}},
        {"onto a basket holding the colour", true, 2, 3, false,
         {"A changed", "A changed"}, {0, 2, 5}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBasket a("A"), b("B");
        a.addColor(ColorBasket::Red);
        a.addColor(ColorBasket::Green);
        a.addColor(ColorBasket::Magenta);
        b.setCapacity(c.otherCapacity);
        if (c.otherHolds >= 0)
            b.addColor(ColorBasket::ColorID(c.otherHolds));
        // Done before the log starts watching, like the filling of both baskets, so the expected
        // entries begin with the drag.
        b.setSelected(c.otherSelected);
        BasketLog log;
        log.watch(a);
        log.watch(b);
        a.onDrag = [&](QDrag* drag) {
            // The payload is a single byte holding the colour id. Cell 1 of {0, 2, 5} is green,
            // hence 2.
            EXPECT_EQ(drag->mimeData()->data(QLatin1String(ColorBasket::mimeType())), QByteArray(1, char(2)));
            return dropInto(c.toOther ? static_cast<QWidget&>(b) : a, drag->mimeData());
        };
        press(a, cellCentre(1));
        EXPECT_EQ(log.take(), c.expected);
        EXPECT_EQ(ids(a), c.a);
        EXPECT_EQ(ids(b), c.bIds);
    }
}

TEST(ColorBasketTest, DragEndingWithoutAMoveReturnsTheColour)
{
    ThemeScale scale(1.0);
    TestBasket a("A");
    a.fill();
    BasketLog log;
    log.watch(a);
    int countDuringDrag = -1;
    a.onDrag = [&](QDrag* drag) {
        countDuringDrag = a.count();
        // The press is at the cell centre, 15 pixels in from the cell's corner, and the hot spot
        // keeps the icon under the pointer at that same point.
        EXPECT_EQ(drag->hotSpot(), QPoint(15, 15));
        // Any result other than a move means no basket took the colour, so it must come back even
        // though a copy is not a refusal.
        return Qt::CopyAction;
    };
    press(a, cellCentre(3));
    EXPECT_EQ(countDuringDrag, 6);
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(log.take(), (Log{"A changed", "A changed"}));
}

// Drop data that a basket must refuse: from another program or another copy
// of this one (plain mime data), and malformed data of an in-process drag.
TEST(ColorBasketTest, RefusedDropData)
{
    ThemeScale scale(1.0);
    const QString format = QLatin1String(ColorBasket::mimeType());
    TestBasket target("B");
    target.addColor(ColorBasket::Yellow);
    BasketLog log;
    log.watch(target);
    {
        SCOPED_TRACE("another process");
        QMimeData foreign;
        foreign.setData(format, QByteArray(1, char(2)));
        // Format and byte are those of a valid green and the target has room for it, so the
        // refusal must rest on where the data comes from.
        EXPECT_EQ(dropInto(target, &foreign), Qt::IgnoreAction);
        // Sent without an enter event, to show that the drop handler makes its own check and does
        // not count on the enter having filtered the data.
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The valid ids are 0 to 6, so 7 is the first one past the end. The last case is a valid id,
    // refused because the target already holds yellow.
    const Case cases[] = {{"empty", QByteArray()},
                          {"two bytes", QByteArray("\x02\x03", 2)},
                          {"id 7", QByteArray(1, char(7))},
                          {"id -1", QByteArray(1, char(-1))},
                          {"id 127", QByteArray(1, char(127))},
                          {"an id the basket holds", QByteArray(1, char(1))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBasket source("A");
        source.addColor(ColorBasket::Red);
        // Starts as a value that fails the check below, so the test cannot pass if the drag never
        // runs.
        Qt::DropAction result = Qt::CopyAction;
        source.onDrag = [&](QDrag* drag) {
            // Replaces the bytes inside a genuine drag of the source basket, so that the content
            // is the one thing wrong with it.
            drag->mimeData()->setData(format, c.bytes);
            result = dropInto(target, drag->mimeData());
            QDropEvent drop(QPointF(10, 10), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &drop);  // a drop without an accepted enter
            EXPECT_FALSE(drop.isAccepted());
            return result;
        };
        press(source, cellCentre(0));
        EXPECT_EQ(result, Qt::IgnoreAction);
        // The refused drag gave red back to the source, whatever the bytes had been changed to.
        EXPECT_EQ(ids(source), std::vector<int>{0});
    }
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(ids(target), std::vector<int>{1});
}

TEST(ColorBasketTest, FillAtCapacityThreePaintsThree)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    b.setCapacity(3);
    b.fill();
    // Fill ignores the capacity: the basket holds seven colours and the capacity limits what is
    // painted.
    EXPECT_EQ(b.count(), 7);
    const QImage image = render(b);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.pixel(75 + 35 * i + 15, 19), kDiscs[i]) << "cell " << i;
    // The fourth cell would be centred at x = 195. The marker colour is still there, so neither an
    // icon nor an empty cell was painted.
    EXPECT_EQ(image.pixel(75 + 35 * 3 + 15, 19), qRgb(1, 2, 3)) << "no fourth cell";
}

TEST(ColorBasketTest, DisabledPaintsTheDisabledIconAndTheNormalBackground)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    b.addColor(ColorBasket::Red);
    b.addColor(ColorBasket::Blue);
    b.select();
    const QImage enabled = render(b);
    EXPECT_EQ(enabled.pixel(cellCentre(0)), kDiscs[0]);
    EXPECT_EQ(enabled.pixel(cellCentre(1)), kDiscs[4]);
    b.setEnabled(false);
    const QImage disabled = render(b);
    EXPECT_EQ(disabled.pixel(cellCentre(0)), 0xFF7F7F7Fu);
    EXPECT_EQ(disabled.pixel(cellCentre(1)), 0xFF7F7F7Fu);
    // (3, 20) lies inside the frames, left of the first cell: the background.
    // Disabled, the selected basket has the normal background of an
    // unselected one; the empty cells are transparent inside and show it.
    TestBasket normal("N");
    const QImage unselected = render(normal);
    // Shows first that the two backgrounds differ; without that, the comparisons after it would
    // prove nothing.
    EXPECT_NE(enabled.pixel(3, 20), unselected.pixel(3, 20));
    EXPECT_EQ(disabled.pixel(3, 20), unselected.pixel(3, 20));
    // Cell 4 is empty, as the basket holds two colours, so its centre shows the background through
    // the icon.
    EXPECT_EQ(disabled.pixel(cellCentre(4)), unselected.pixel(3, 20));
    EXPECT_EQ(enabled.pixel(cellCentre(4)), enabled.pixel(3, 20));
}

TEST(ColorBasketTest, IconsAreReloadedAfterAScaleChange)
{
    ThemeScale scale(1.0);
    TestBasket b("A");
    b.addColor(ColorBasket::Red);
    // Painting once at scale 1 makes the basket load its icons at that size. Without it the later
    // painting could load them fresh at scale 2 and a stale icon would go unnoticed.
    render(b);
    Ombri::Style::OmbriStyle* theme = qobject_cast<Ombri::Style::OmbriStyle*>(QApplication::style());
    ASSERT_NE(theme, nullptr);
    theme->setUiScale(2.0);
    b.resize(520, 80);  // cells of 64, gap 6: x0 = (520 + 6 - 7 * 70) / 2 = 18, y0 = 8
    const QImage image = render(b);
    QPixmap expected;
    ASSERT_TRUE(Ombri::Style::StyleManager::LoadPixmap(expected, QStringLiteral(":/baskets/basket0.svg"),
                                                       Ombri::Style::RasterizerDefault));
    // Twice the 32-pixel cell, which confirms that the reference itself was rasterised at the new
    // scale.
    ASSERT_EQ(expected.size(), QSize(64, 64));
    // Over a background of its own, the icon rendered at the new scale.
    QImage reference(64, 64, QImage::Format_ARGB32);
    // (10, 40) lies inside the frame and left of the first cell at x = 18. The icon has soft
    // edges, so the reference needs the same colour beneath it to match pixel by pixel.
    reference.fill(image.pixel(10, 40));  // the basket's background
    {
        QPainter p(&reference);
        p.drawPixmap(0, 0, expected);
    }
    const QImage cell = image.copy(18, 8, 64, 64);
    // Counting the differences gives one failure with their number, not up to 4096 separate ones.
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            differing += cell.pixel(x, y) != reference.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the icon drawn is the one rasterised at the new scale";
}

// The frame: the outermost ring of pixels in the frame colour, the next in the
// inner frame colour, the background inside; the same pixels as two outlined
// rectangles drawn by QPainter.
TEST(ColorBasketTest, FrameRings)
{
    ThemeScale scale(1.0);
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "normal");
        TestBasket b("A");
        b.resize(30, 12);
        // With no cells to paint, just the frame and the background remain in the image.
        b.setCapacity(0);
        b.setSelected(selected);
        const QImage image = render(b);
        QImage expected(b.size(), QImage::Format_ARGB32);
        // The same marker as in render, so pixels that stay unpainted, or show through a
        // transparent background, compare equal.
        expected.fill(qRgb(1, 2, 3));
        {
            using Ombri::Style::Skin;
            const QColor background = selected ? Skin::getColor(Skin::ColorBasketSelected, Qt::white)
                                               : Skin::getColor(Skin::ColorBasketNormal, Qt::transparent);
            QPainter p(&expected);
            p.setBrush(background);
            p.setPen(QPen(Skin::getColor(Skin::ColorBasketDark, QColor(153, 153, 153)), 1));
            // A QRect given by its corners includes both, so this one is 29 x 11, and an outline
            // drawn with a pen of width 1 covers one pixel more each way: the full 30 x 12.
            p.drawRect(QRect(QPoint(0, 0), QPoint(28, 10)));
            p.setPen(QPen(Skin::getColor(Skin::ColorBasketLight, Qt::white), 1));
            // Its outline runs from 1 to 28 across and 1 to 10 down, the ring just inside the
            // first. The brush is still set, so the background is blended a second time here,
            // which matters if the skin's colour is translucent.
            p.drawRect(QRect(QPoint(1, 1), QPoint(27, 9)));
        }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
}

} // namespace ColorBasketTestFile
