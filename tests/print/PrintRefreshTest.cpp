// Bringing panel and preview in line with the record: resolutions, units and
// limits, the poster grid with its bounds, the page decorations and the
// preview rebuilt only when its size changes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPrinter>
#include <QSpinBox>

#include <cmath>

#include "print/Ui_PrintFilterCore.h"
#include "tests/print/PrintCoreSupport.h"

namespace OmbriTest {
namespace PrintRefreshTestFile {

namespace {

using namespace Ombri;

// listed, current and multipleCopies go into the fake printer before the panel is built;
// shownIndex and shownDpi are what the resolution box must then show.
struct ResolutionCase {
    const char* name;
    QList<int> listed;
    int current;
    bool multipleCopies;
    int shownIndex; // -1: empty list
    int shownDpi;
};

class PrintResolutions : public PrintCoreTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(PrintResolutions, ListAndRow)
{
    const ResolutionCase& c = GetParam();
    backend->printers[1].resolutions = c.listed;
    backend->printers[1].resolution = c.current;
    backend->printers[1].multipleCopies = c.multipleCopies;
    makePanel();
    const Ui_PrintFilterCore& ui = *core->Form();
    EXPECT_EQ(ui.cbResolutions->count(), c.listed.size());
    EXPECT_EQ(ui.cbResolutions->isEnabled(), !c.listed.isEmpty());
    EXPECT_EQ(ui.lbResolution->isEnabled(), !c.listed.isEmpty());
    EXPECT_EQ(ui.cbResolutions->currentIndex(), c.shownIndex);
    if (c.shownIndex >= 0) {
        EXPECT_EQ(ui.cbResolutions->currentData().toInt(), c.shownDpi);
        EXPECT_EQ(ui.cbResolutions->currentText(), QStringLiteral("%1 dpi").arg(c.shownDpi));
    }
    EXPECT_EQ(ui.spinPageCopies->isEnabled(), c.multipleCopies);
    EXPECT_EQ(ui.lbPageCopies->isEnabled(), c.multipleCopies);
}

// With 100 dpi current and only 150 and 300 listed, no row matches and the box falls back to row
// 0, 150 dpi. The empty list leaves index -1 and disables the box with its label.
INSTANTIATE_TEST_SUITE_P(Table, PrintResolutions,
                         ::testing::Values(ResolutionCase{"CurrentListed", {72, 100, 300}, 100, true, 1, 100},
                                           ResolutionCase{"CurrentNotListedShowsFirst", {150, 300}, 100, true, 0, 150},
                                           ResolutionCase{"NoneDisablesTheRow", {}, 100, false, -1, 0}),
                         [](const ::testing::TestParamInfo<ResolutionCase>& i) { return std::string(i.param.name); });

struct UnitCase {
    const char* name;
    PrintFilterCore::unitType unit;
    const char* suffix;
    int decimals;
    double step;
    double widthMax, heightMax, lengthMax;
};

class PrintUnits : public PrintCoreTest, public ::testing::WithParamInterface<UnitCase> {};

// Letter at 100 dpi with half-inch margins: the printable area runs from 0.5
// to 8 and 10.5 inches, 7 x 10 whole inches (measured before rounding).
TEST_P(PrintUnits, FormatsAndLimits)
{
    const UnitCase& c = GetParam();
    makePanel();
    open(3000, 2000); // 30 x 20 inches
    core->SetUnits(c.unit);
    const Ui_PrintFilterCore& ui = *core->Form();
    for (const QDoubleSpinBox* b : {ui.spinBoxWidth, ui.spinBoxHeight, ui.spinFrame, ui.spinSpace, ui.spinBoxGlue}) {
        const std::string n = b->objectName().toStdString();
        EXPECT_EQ(b->suffix(), QString::fromLatin1(c.suffix)) << n;
        EXPECT_EQ(b->decimals(), c.decimals) << n;
        EXPECT_DOUBLE_EQ(b->singleStep(), c.step) << n;
        EXPECT_DOUBLE_EQ(b->minimum(), 0.0) << n;
    }
    EXPECT_DOUBLE_EQ(ui.spinBoxWidth->maximum(), c.widthMax);
    EXPECT_DOUBLE_EQ(ui.spinBoxHeight->maximum(), c.heightMax);
    for (const QDoubleSpinBox* b : {ui.spinFrame, ui.spinSpace, ui.spinBoxGlue})
        EXPECT_DOUBLE_EQ(b->maximum(), c.lengthMax) << b->objectName().toStdString();
    // Ten times the scale at which the image fills the printable area: 70 / 30.
    EXPECT_DOUBLE_EQ(ui.spinBoxScale->maximum(), 234.0);
    EXPECT_EQ(ui.spinBoxScale->decimals(), 1);
    EXPECT_EQ(ui.spinBoxScale->suffix(), QStringLiteral("%"));
}

// The size limits are ten times the whole inches of the printable area: a width of 7 gives 70
// inches, or 177.8 cm, which becomes 178. The length limit is 95 % of the 7 inches: 6.65 inches or
// 16.89 cm, which become 7 and 17; in millimetres 168.9 becomes 169.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintUnits,
    ::testing::Values(UnitCase{"Centimeters", PrintFilterCore::Centimeters, " cm", 2, 0.1, 178, 254, 17},
                      UnitCase{"Millimeters", PrintFilterCore::Millimeters, " mm", 1, 1, 1778, 2540, 169},
                      UnitCase{"Inches", PrintFilterCore::Inches, " in", 2, 0.1, 70, 100, 7}),
    [](const ::testing::TestParamInfo<UnitCase>& i) { return std::string(i.param.name); });

TEST_F(PrintCoreTest, ScaleLimitCappedAndFiniteWithoutImage)
{
    makePanel();
    // 30 pixels at 100 per inch are 0.3 inches; filling 7 inches takes 2333 %, and ten times that
    // is far above the cap of 999.
    open(30, 20); // a tiny image: ten times its fill would be thousands of percent
    EXPECT_DOUBLE_EQ(core->Form()->spinBoxScale->maximum(), 999.0);
    close();
    // No source at all, and a zero-sized page.
    core->record().printableRect = Detail::RectT<int>(0, 0, 0, 0);
    // Writing to the record does not notify the panel; SetUnits() works the limits out again from
    // it. With no image and no page, both sides of the scale's quotient are zero, and the limit
    // must still come out as 999, not as NaN or infinity.
    core->SetUnits(PrintFilterCore::Centimeters);
    EXPECT_DOUBLE_EQ(core->Form()->spinBoxScale->maximum(), 999.0);
    EXPECT_DOUBLE_EQ(core->Form()->spinBoxWidth->maximum(), 0.0);
    EXPECT_DOUBLE_EQ(core->Form()->spinFrame->maximum(), 0.0);
    core->record().printableRect = Detail::RectT<int>(0, 0, 850, 1100);
    // This time only the image size is zero, so the plain quotient would be infinite and the cap
    // has to catch it.
    core->SetUnits(PrintFilterCore::Centimeters);
    EXPECT_DOUBLE_EQ(core->Form()->spinBoxScale->maximum(), 999.0);
}

// The poster on Letter pages of 7.5 x 10 inches without glue.
class PrintPoster : public PrintCoreTest {
protected:
    // The panel is made before the image is opened, and only then is the record put into poster
    // mode, with scale 1 so that the sizes passed to grid() are the printed sizes in inches.
    void SetUp() override
    {
        PrintCoreTest::SetUp();
        makePanel();
        open(300, 200);
        tPrintParams& p = core->record();
        p.mode = tPrintParams::Poster;
        p.scale = 1;
    }
    // The record is written directly, so UpdatePosterPages() has to be called for the grid to be
    // worked out. pages matters only with Fit; with Center the call overwrites it with columns
    // times rows.
    void grid(double w, double h, tPrintParams::moveMode m, int pages = 1)
    {
        tPrintParams& p = core->record();
        p.imageSize = Detail::SizeT<double>(w, h);
        p.placement = m;
        p.posterPages = pages;
        core->UpdatePosterPages(false, true);
    }
    int across() const { return core->Params().posterHorizontal; }
    int down() const { return core->Params().posterVertical; }
};

struct FitCase {
    const char* name;
    double w, h;
    int across, down;
};

class PrintPosterFit : public PrintPoster, public ::testing::WithParamInterface<FitCase> {};

// Fit takes the grid of at most posterPages sheets that lets the image print largest. The request
// stays at 4 even where fewer sheets are used, as in the 3 x 1 and 1 x 3 cases.
TEST_P(PrintPosterFit, FourPagesBestGrid)
{
    const FitCase& c = GetParam();
    grid(c.w, c.h, tPrintParams::Fit, 4);
    EXPECT_EQ(across(), c.across);
    EXPECT_EQ(down(), c.down);
    EXPECT_EQ(core->Params().posterPages, 4);
}

// For 22.5 x 12 inches, 3 x 1 and 4 x 1 both stop at the height, 10 / 12 = 0.83, while 2 x 2 gives
// only 15 / 22.5 = 0.67; the tie goes to three columns. For 1 x 3.5 inches the width stops the
// scale at 7.5, so the image is 26.25 inches tall and three rows of 10 hold it; the fourth is
// dropped.
INSTANTIATE_TEST_SUITE_P(Table, PrintPosterFit,
                         ::testing::Values(FitCase{"TallOneByFour", 1, 10, 1, 4},
                                           FitCase{"PageShapedTwoByTwo", 7.5, 10, 2, 2},
                                           FitCase{"TieGoesToFewerColumnsThreeByOne", 22.5, 12, 3, 1},
                                           FitCase{"WideFourByOne", 30, 10, 4, 1},
                                           FitCase{"RowsNotReachedAreDropped", 1, 3.5, 1, 3}),
                         [](const ::testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

TEST_F(PrintPoster, OutsideFitCountsPages)
{
    grid(7, 9, tPrintParams::Center);
    EXPECT_EQ(across(), 1);
    EXPECT_EQ(down(), 1);
    grid(8.5, 5, tPrintParams::Center);
    EXPECT_EQ(across(), 2);
    EXPECT_EQ(down(), 1);
    EXPECT_EQ(core->Params().posterPages, 2);
    // With glue the step is 7.5 - (0.787 - 0.5) inches, still above 1 inch.
    core->record().glueEnabled = true;
    grid(8.5, 5, tPrintParams::Center);
    EXPECT_EQ(across(), 2);
}

struct CapCase {
    const char* name;
    double glue; // 0: none
    double w, h;
};

class PrintPosterCap : public PrintPoster, public ::testing::WithParamInterface<CapCase> {};

// Independent count of the sheets an image needs at a scale.
int sheetsFor(double need, double first, double step)
{
    // The first sheet covers first inches and each further one adds step: 22.5 inches on sheets of
    // 7.5 without glue leave 15 / 7.5 = 2 further sheets, 3 in all. An image that just fits takes
    // one.
    return first >= need ? 1 : int(std::ceil((need - first) / step)) + 1;
}

TEST_P(PrintPosterCap, AtMostOneHundredSheetsScaleLowered)
{
    const CapCase& c = GetParam();
    tPrintParams& p = core->record();
    if (c.glue > 0) {
        p.glueEnabled = true;
        p.glueWidth = c.glue;
    }
    grid(c.w, c.h, tPrintParams::Center);
    const tPrintParams& q = core->Params();
    EXPECT_LE(long(across()) * down(), 100);
    EXPECT_EQ(q.posterPages, across() * down());
    EXPECT_LT(q.scale, 1.0);
    EXPECT_GT(q.scale, 0.0);
    const Detail::SizeT<double> first = GetPosterPageSize(q, false), step = GetPosterPageSize(q, true);
    // The grid holds the image at the lowered scale...
    EXPECT_EQ(sheetsFor(c.w * q.scale, first.width, step.width), across());
    EXPECT_EQ(sheetsFor(c.h * q.scale, first.height, step.height), down());
    // ...and a scale 1 % larger would need more than 100 sheets.
    const double up = q.scale * 1.01;
    EXPECT_GT(long(sheetsFor(c.w * up, first.width, step.width)) * sheetsFor(c.h * up, first.height, step.height),
              100);
    // The boxes show the lowered scale.
    EXPECT_NEAR(core->Form()->spinBoxScale->value(), 100 * q.scale, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Table, PrintPosterCap,
                         ::testing::Values(CapCase{"GlueAtNinetyFivePercent", 6.65, 30, 30},
                                           CapCase{"ImageAtOneDpi", 0, 300, 200}),
                         [](const ::testing::TestParamInfo<CapCase>& i) { return std::string(i.param.name); });

TEST_F(PrintPoster, FrameWiderThanTheSheetsGivesOneByOne)
{
    // Without the panel: its frame box would take the frame back at its
    // maximum of 95 % of the printable area.
    panel.reset();
    // The stale row count makes sure that the 1 checked below is set by the call and not left from
    // before.
    core->record().posterVertical = 3;
    core->record().frameEnabled = true;
    core->record().frameWidth = 40; // 80 inches of frame: more than six pages in either direction
    grid(4, 4, tPrintParams::Fit, 6);
    EXPECT_EQ(across(), 1);
    EXPECT_EQ(down(), 1);
}

TEST_F(PrintPoster, EmptyPageOrImageGivesOneByOne)
{
    core->record().posterHorizontal = 4;
    core->record().pageRect = Detail::RectT<int>(50, 50, 50, 50);
    grid(20, 20, tPrintParams::Center);
    EXPECT_EQ(across(), 1);
    EXPECT_EQ(down(), 1);
    core->record().pageRect = Detail::RectT<int>(50, 50, 800, 1050);
    grid(0, 0, tPrintParams::Fit, 4);
    EXPECT_EQ(across(), 1);
    EXPECT_EQ(down(), 1);
}

TEST_F(PrintCoreTest, BackgroundShapeHiddenOnlyForExactWhite)
{
    open(300, 200);
    // Shape 1 is the one whose visibility follows the background colour. The lambda also gives
    // false if no shape has this id, so the true results below are needed to prove that it exists.
    auto shown = [&]() {
        for (const auto& s : core->PageDecoration().Shapes())
            if (s->id == 1)
                return s->visible;
        return false;
    };
    EXPECT_FALSE(shown());
    core->record().backgroundColor = QColor(255, 255, 254);
    // The record was changed directly; UpdateFrame() carries the colour over to the shape. One
    // step off white in a single channel is enough to show it.
    core->UpdateFrame(true, false);
    EXPECT_TRUE(shown());
    core->record().backgroundColor = QColor(Qt::white);
    core->UpdateFrame(true, false);
    EXPECT_FALSE(shown());
    core->record().backgroundColor = QColor(200, 0, 0);
    core->UpdateFrame(true, false);
    EXPECT_TRUE(shown());
}

TEST_F(PrintCoreTest, PreviewRebuiltOnlyWhenItsSizeChanges)
{
    open(300, 200);
    const Detail::RectT<int> all(0, 0, 1, 1);
    // The address of the red channel serves as the identity of the preview image: the same address
    // later means that the image was kept, another that it was built anew.
    const DataStorage::DataChannel* before = core->PagePreview().channelReadOnly(all, DataStorage::Channel::Red);
    const Detail::SizeT<int> size = core->PagePreview().level(0).size;
    EXPECT_EQ(size.width, int(8.5 * core->PreviewDpi().x));
    EXPECT_EQ(size.height, int(11 * core->PreviewDpi().x));
    core->record().copies = 4;
    core->record().copiesHorizontal = 2;
    core->UpdatePage(true);
    EXPECT_EQ(core->PagePreview().channelReadOnly(all, DataStorage::Channel::Red), before);
    core->record().mode = tPrintParams::Poster;
    core->record().imageSize = Detail::SizeT<double>(8.5, 5);
    core->UpdatePosterPages(false, true);
    EXPECT_EQ(core->Params().posterHorizontal, 2);
    EXPECT_NE(core->PagePreview().channelReadOnly(all, DataStorage::Channel::Red), before);
    EXPECT_EQ(core->PagePreview().level(0).size.width, int(17 * core->PreviewDpi().x));
    EXPECT_TRUE(master()->IsConnected(&core->PagePreview()));
}

TEST_F(PrintCoreTest, WhitePageKeptBetweenOpeningsOfTheSamePaper)
{
    const Detail::RectT<int> all(0, 0, 1, 1);
    const auto red = [&]() { return core->PagePreview().channelReadOnly(all, DataStorage::Channel::Red); };
    open(300, 200);
    const DataStorage::DataChannel* first = red();
    const double placedZoom = window->ImageZoom();
    close();
    // Zoom and position are moved away, so that the equal zoom after reopening can come only from
    // a fresh placement.
    window->SetImagePivotZoom(DPoint(10, 10), 3.0, false);
    QCoreApplication::processEvents();

    // The same paper: the same page, shown and placed as a new one.
    open(300, 200);
    EXPECT_EQ(red(), first);
    EXPECT_TRUE(master()->IsConnected(&core->PagePreview()));
    EXPECT_TRUE(navigator->Viewport()->IsConnected(&core->PagePreview()));
    EXPECT_DOUBLE_EQ(window->ImageZoom(), placedZoom);
    close();

    // Other paper: a new page of its size (A3 is 16.5 inches tall, Letter 11).
    ASSERT_NE(core->Printer(), nullptr);
    core->Printer()->setPageSize(QPageSize(QPageSize::A3));
    open(300, 200);
    EXPECT_NE(red(), first);
    EXPECT_GT(core->PagePreview().level(0).size.height, int(16 * core->PreviewDpi().x));
    EXPECT_TRUE(master()->IsConnected(&core->PagePreview()));
}

TEST_F(PrintCoreTest, HugePaperShownAtALowerPreviewResolution)
{
    open(300, 200);
    // A custom sheet of 1000 x 1000 inches: 2^31 preview pixels allow 46.3
    // pixels per inch.
    ASSERT_GT(core->PreviewDpi().x, 47.0);
    core->record().paperRect = Detail::RectT<int>(0, 0, 100000, 100000);
    core->record().pageRect = Detail::RectT<int>(50, 50, 99950, 99950);
    core->UpdatePage(false);
    const Detail::SizeT<int> s = core->PagePreview().level(0).size;
    // Two limits hold: 262144 pixels a side and 2^31 in all. Here the second decides, as 46340
    // pixels a side are far below the first.
    EXPECT_LE(s.width, 262144);
    EXPECT_LE(s.height, 262144);
    EXPECT_LE(double(s.width) * s.height, 2147483648.0);
    EXPECT_NEAR(core->PreviewDpi().x, std::sqrt(2147483648.0 / 1e6), 1e-9);
    EXPECT_EQ(s.width, int(1000 * core->PreviewDpi().x));
    // Tool and rulers must follow the lowered resolution, or placements and scales would no longer
    // match the picture.
    EXPECT_EQ(core->PlacementTool().PreviewDpi(), core->PreviewDpi());
    EXPECT_EQ(window->GetAssistant()->GetRulersDPI(), core->PreviewDpi());
}

} // namespace

} // namespace PrintRefreshTestFile
} // namespace OmbriTest
