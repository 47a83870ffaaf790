// The post-processing panel's widgets offscreen: channel lists per colour
// space, levels handles and gamma, the field validators, Reset and commits,
// and the histogram picture against columns computed here.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

#include <cmath>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "gui/DoubleValidator.h"
#include "gui/IntValidator.h"
#include "gui/LineGradient.h"
#include "gui/OmbriParam.h"
#include "modes/postfilter/DrawHistogram.h"
#include "modes/postfilter/MakeData_Thr.h"
#include "modes/postfilter/PostFilterUi.h"

namespace ModesTest {
namespace PostFilterPanelTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::GUI::PostFilter;
using Statistic = HistogramData::Statistic;

// The ids come from each item's data, not its text, and keep the display order, so a comparison
// fails on a wrong order as well as on a wrong set.
std::vector<int> comboIds(PostFilterUi& p)
{
    auto* c = p.findChild<QComboBox*>("levelsChannel");
    std::vector<int> ids;
    for (int i = 0; i < c->count(); ++i)
        ids.push_back(c->itemData(i).toInt());
    return ids;
}

std::vector<int> levelIds(const PostFilterUi& p)
{
    std::vector<int> ids;
    for (const channelOption& o : p.levels())
        ids.push_back(o.channel);
    return ids;
}

TEST(PostFilterPanel, ChannelListsPerColourSpace)
{
    PostFilterUi p;
    struct Row {
        ColorSpace space;
        std::vector<int> combo, levels;
        bool saturation;
    };
    // For RGB and CMYK the combo offers 23 and 24 on top of the channels that have a levels entry:
    // RGB shows six items but keeps four entries.
    const Row rows[] = {{ColorSpace::Gray, {1}, {1}, false},
                        {ColorSpace::RGB, {17, 23, 2, 3, 4, 24}, {17, 2, 3, 4}, true},
                        {ColorSpace::CMYK, {17, 23, 5, 6, 7, 8, 24}, {17, 5, 6, 7, 8}, true},
                        {ColorSpace::Lab, {9, 10, 11}, {9, 10, 11}, true},
                        {ColorSpace::Indexed, {}, {}, true}};
    // One panel goes through all the rows, so each switch has to replace the previous list; items
    // left over from RGB would break the CMYK row.
    for (const Row& r : rows) {
        p.setColorSpace(r.space);
        EXPECT_EQ(comboIds(p), r.combo) << int(r.space);
        EXPECT_EQ(levelIds(p), r.levels) << int(r.space);
        EXPECT_EQ(p.findChild<OmbriParam*>("adjustSaturation")->isEnabled(), r.saturation) << int(r.space);
    }
    // The loop ends on Indexed, whose combo is empty, so CMYK is set again before item 1, the one
    // with id 23, is read.
    p.setColorSpace(ColorSpace::CMYK);
    EXPECT_EQ(p.findChild<QComboBox*>("levelsChannel")->itemText(1), "CMYK");
}

// The hint pane turns the title colour into white only where it is written
// <FONT COLOR="#18115A">: a tip in another spelling keeps a dark title on
// the grey pane.
TEST(PostFilterPanel, EveryHintTitleTakesThePanesColour)
{
    PostFilterUi p;
    int tips = 0;
    for (QWidget* w : p.findChildren<QWidget*>()) {
        QString tip = w->statusTip();
        if (tip.isEmpty())
            continue;
        ++tips;
        EXPECT_TRUE(tip.startsWith(QStringLiteral("<b><FONT COLOR=\"#18115A\">"))) << tip.toStdString();
        // The tip is a local copy, so the widget keeps its own text. This replacement is
        // case-sensitive, while the check after it is not, which catches a second colour tag in
        // another spelling.
        tip.replace(QLatin1String("<FONT COLOR=\"#18115A\">"), QLatin1String("<FONT COLOR=\"white\">"));
        EXPECT_FALSE(tip.contains(QStringLiteral("18115A"), Qt::CaseInsensitive))
            << w->objectName().toStdString() << ": " << tip.toStdString();
    }
    // Without a minimum count the test would pass if no widget had a tip.
    EXPECT_GE(tips, 9);
}

TEST(PostFilterPanel, SizeMismatchForcesTheRgbListAndEmptyHistogram)
{
    // Both sides are Lab and differ only in width, 50 against 60. A matching pair would list 9,
    // 10, 11, so the RGB ids below can only come from the mismatch.
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::Lab, false), ctUInt8, SizeT<int>(50, 40));
    DataPyramid pyr(ChannelSet::standardChannels(ColorSpace::Lab, false), ctUInt8, SizeT<int>(60, 40),
                    SmartPtr<CMM::cProfile>());
    PostFilterUi p;
    p.ConnectData(plane, pyr);
    EXPECT_TRUE(p.IsConnected());
    EXPECT_EQ(levelIds(p), (std::vector<int>{17, 2, 3, 4}));
    EXPECT_TRUE(p.statistics().empty());
}

// The pointers are looked up by object name among the panel's children and are not owned here, so
// they must not be used after the panel is gone.
struct Widgets {
    LineGradient* lg;
    QLineEdit *min, *white, *max;
    explicit Widgets(PostFilterUi& p)
        : lg(p.findChild<LineGradient*>("levelsInpLG")), min(p.findChild<QLineEdit*>("levelsInpMin")),
          white(p.findChild<QLineEdit*>("levelsInpWhite")), max(p.findChild<QLineEdit*>("levelsInpMax"))
    {
    }
};

// Emptying the field first makes the text replace the old value. Return ends the edit, and there
// QLineEdit lets the validator repair unacceptable text, so tests can type values out of range.
void type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

TEST(PostFilterPanel, HandlesGammaAndValidators)
{
    PostFilterUi p;
    p.setColorSpace(ColorSpace::RGB);
    p.show();
    Widgets w(p);
    type(w.white, "2");
    // With the outer handles at 0 and 1, the middle one sits at 0.5 raised to the gamma: 0.5
    // squared is 0.25, and gamma 1 gives the 0.5 used below.
    EXPECT_NEAR(w.lg->getPos(1), 0.25f, 1e-6) << "gamma 2 puts the middle a quarter along";
    EXPECT_FLOAT_EQ(p.levels()[0].gamma, 2.0f);
    // Dragging it back to the middle shows gamma 1 in the field's four characters.
    w.lg->updSlider(1, 0.5f);
    EXPECT_EQ(w.white->text(), "1.00");
    EXPECT_FLOAT_EQ(p.levels()[0].gamma, 2.0f) << "nothing committed before the release";
    // Emitted by hand in place of a mouse release, since updSlider changes the field's text but
    // not the stored levels.
    emit w.lg->valueCommit();
    EXPECT_FLOAT_EQ(p.levels()[0].gamma, 1.0f);

    // 300 is not accepted: the repair clamps it to the top.
    type(w.max, "300");
    EXPECT_EQ(w.max->text(), "255");
    EXPECT_EQ(p.levels()[0].inWhite, 255);
    type(w.min, "50");
    EXPECT_EQ(p.levels()[0].inBlack, 50);
    type(w.max, "0");
    // Repaired to 1, then put 1/255 above black.
    EXPECT_EQ(w.max->text(), "51");
    EXPECT_NEAR(w.lg->getPos(2), w.lg->getPos(0) + 1.0f / 255.0f, 1e-6);
    EXPECT_EQ(p.levels()[0].inWhite, 51);
}

TEST(PostFilterPanel, CoincidingHandlesKeepTheGamma)
{
    PostFilterUi p;
    p.setColorSpace(ColorSpace::Gray);
    Widgets w(p);
    type(w.white, "3");
    ASSERT_FLOAT_EQ(p.levels()[0].gamma, 3.0f);
    // With all three handles at 0.6, the middle's relative position would be 0 / 0, which gives no
    // gamma, so the committed 3 has to stay.
    w.lg->updSlider(0, 0.6f);
    w.lg->updSlider(2, 0.6f);
    w.lg->updSlider(1, 0.6f);
    emit w.lg->valueCommit();
    EXPECT_FLOAT_EQ(p.levels()[0].gamma, 3.0f);
    EXPECT_FALSE(std::isnan(p.levels()[0].gamma));
}

TEST(PostFilterPanel, ResetAtDefaultsDoesNothing)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(64, 64));
    DataPyramid pyr(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(64, 64),
                    SmartPtr<CMM::cProfile>());
    PostFilterUi p;
    p.ConnectData(plane, pyr);
    // The run number is read only once the work begun by the connection has ended, so a later
    // change in it comes from the button or the field.
    p.WaitProcessEnd(false);
    const int run = p.worker().currentRun();
    p.findChild<QPushButton*>("btnReset")->click();
    EXPECT_EQ(p.worker().currentRun(), run);
    Widgets w(p);
    type(w.min, "10");
    EXPECT_GT(p.worker().currentRun(), run);
    p.findChild<QPushButton*>("btnReset")->click();
    EXPECT_EQ(p.levels()[0].inBlack, 0);
    EXPECT_EQ(w.min->text(), "0");
    p.WaitProcessEnd(false);
}

TEST(PostFilterValidators, FixupAndValidate)
{
    Ombri::GUI::IntValidator iv(1, 255);
    iv.setLocale(QLocale::c());
    QString s = "abc";
    iv.fixup(s);
    EXPECT_EQ(s, "1");
    // Too large for a 32-bit int, yet it must go to the upper limit and not, like "abc", to the
    // lower one.
    s = "999999999999";
    iv.fixup(s);
    EXPECT_EQ(s, "255");
    Ombri::GUI::DoubleValidator dv(0.01, 10.0, 2);
    // The C locale fixes the decimal point; another locale could expect a comma in "10.00".
    dv.setLocale(QLocale::c());
    int pos = 0;
    QString t = "1.23456";
    EXPECT_EQ(dv.validate(t, pos), QValidator::Acceptable);
    // A value above the top is Intermediate, not Invalid, so it can still be typed and is left for
    // fixup to clamp.
    t = "12";
    EXPECT_EQ(dv.validate(t, pos), QValidator::Intermediate);
    t = "x";
    EXPECT_EQ(dv.validate(t, pos), QValidator::Invalid);
    t = "12";
    dv.fixup(t);
    EXPECT_EQ(t, "10.00");
    t = "";
    dv.fixup(t);
    EXPECT_EQ(t, "0.01");
}

Statistic stat(Channel id, std::vector<int> bins)
{
    Statistic s;
    s.id = id;
    s.bins = std::move(bins);
    return s;
}

TEST(DrawHistogram, ColumnsAndOverlayColours)
{
    const QColor bg(255, 255, 255, 48), fg(10, 20, 30);
    // 4 bins drawn on 4 columns: resampling keeps them.
    std::vector<Statistic> stats = {stat(Channel::Red, {0, 5, 10, 20}), stat(Channel::Green, {20, 5, 0, 10}),
                                    stat(Channel::Blue, {10, 10, 10, 10}), stat(Channel(23), {30, 20, 20, 40})};
    // The image starts uninitialised, so the background has to be written too. Unpremultiplied
    // ARGB keeps the background's alpha of 48 and its colour exact for the comparison.
    QImage img(4, 10, QImage::Format_ARGB32);
    DrawHistogram(img, stats, Channel::Red, false, bg, fg);
    const long long full = stats[0].MaxShow();
    for (int x = 0; x < 4; ++x) {
        // The division rounds up, so a bin that is not empty gets at least one pixel: with full at
        // 20, a bin of 5 gives (50 + 19) / 20 = 3 rows, and 0 gives none.
        const int n = int((std::min<long long>(stats[0].bins[size_t(x)], full) * 10 + full - 1) / full);
        for (int y = 0; y < 10; ++y)
            ASSERT_EQ(img.pixel(x, y), (9 - y) < n ? fg.rgba() : bg.rgba()) << x << "," << y;
    }
    DrawHistogram(img, stats, Channel(17), true, bg, fg);
    // The three channels share one scale, the largest of their own; the entry with id 23 stays out
    // of it.
    long long f17 = 0;
    for (int i = 0; i < 3; ++i)
        f17 = std::max<long long>(f17, stats[size_t(i)].MaxShow());
    for (int x = 0; x < 4; ++x)
        for (int l = 0; l < 10; ++l) {
            // Each channel reaching row l sets a bit: red 4, green 2, blue 1. With f17 at 20,
            // column 0 has heights 0, 10 and 5, so rows 0 to 4 use colour 3 and rows 5 to 9 colour
            // 2.
            int mix = 0;
            for (int i = 0; i < 3; ++i) {
                const long long v = std::min<long long>(stats[size_t(i)].bins[size_t(x)], f17);
                if (l < int((v * 10 + f17 - 1) / f17))
                    mix |= 4 >> i;
            }
            ASSERT_EQ(img.pixel(x, 9 - l), mix ? kRgbMix[mix] : bg.rgba()) << x << "," << l;
        }
    // The loop above takes its colours from the table itself, so fixed values are needed to notice
    // a changed entry.
    EXPECT_EQ(kRgbMix[7], 0xFF5E715Eu);
    EXPECT_EQ(kCmykMix[15], 0xFF7A685Eu);
}

TEST(DrawHistogram, ThirtyMillionInOneBinIsFullHeight)
{
    std::vector<Statistic> stats = {stat(Channel::Gray, std::vector<int>(256, 0))};
    // Scaling this count to 100 rows gives 3,000,000,000, beyond a 32-bit int's 2,147,483,647, so
    // the height must be worked out in a wider type.
    stats[0].bins[128] = 30000000;
    ASSERT_EQ(stats[0].MaxShow(), 30000000);
    QImage img(256, 100, QImage::Format_ARGB32);
    DrawHistogram(img, stats, Channel::Gray, false, Qt::white, Qt::black);
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(img.pixel(128, y), QColor(Qt::black).rgba()) << y;
    // With 256 bins on 256 columns each bin has its own column, so the empty neighbour stays
    // background even in the bottom row.
    EXPECT_EQ(img.pixel(127, 99), QColor(Qt::white).rgba());
    EXPECT_EQ(histogramColumnHeight(30000000, 30000000, 100), 100);
}

} // namespace

} // namespace PostFilterPanelTestFile
} // namespace ModesTest
