// The panel's handlers: the copies grid growing within the boxes, margins
// kept in inches across a resolution change, the page turned and back, the
// marks' margins, and lengths taken back rounded to the boxes' decimals.

#include <gtest/gtest.h>

#include <functional>

#include <QDoubleSpinBox>
#include <QComboBox>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include "print/Ui_PrintFilterCore.h"
#include "tests/print/PrintCoreSupport.h"

namespace OmbriTest {
namespace PrintHandlersTestFile {

namespace {

using namespace Ombri;
using IRect = Detail::RectT<int>;

// The image's proportions and the grid before the change both count: a grid that already holds the
// typed copies is not made smaller.
struct GridCase {
    const char* name;
    int w, h;       // image pixels at 100 dpi
    int hor, vert;  // the grid before
    int copies;     // typed
    int wantH, wantV;
};

class PrintCopiesGrid : public PrintCoreTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(PrintCopiesGrid, GrowsWithinTheBoxes)
{
    const GridCase& c = GetParam();
    makePanel();
    open(c.w, c.h);
    // record() gives the live record to write to; Params() is used below to read the result.
    tPrintParams& p = core->record();
    // A square page makes the proportions the image's alone.
    p.pageRect = IRect(0, 0, 800, 800);
    const Ui_PrintFilterCore* ui = core->Form();
    {
        // Blocked signals let the boxes take the starting grid without running their own handlers,
        // which would work out the copies from it before the tested call.
        const QSignalBlocker a(ui->spinHor), b(ui->spinVert);
        ui->spinHor->setValue(c.hor);
        ui->spinVert->setValue(c.vert);
    }
    core->OnSpinBoxCopiesChanged(c.copies);
    EXPECT_EQ(core->Params().copiesHorizontal, c.wantH);
    EXPECT_EQ(core->Params().copiesVertical, c.wantV);
    // The typed number stays even where the grid has more places: 3 copies in a 2 x 2 grid remain
    // 3.
    EXPECT_EQ(core->Params().copies, c.copies);
    EXPECT_LE(core->Params().copiesHorizontal, 20);
    EXPECT_LE(core->Params().copiesVertical, 20);
    // Not an equality, because a grid may have places to spare; it may not have too few.
    EXPECT_GE(long(core->Params().copiesHorizontal) * core->Params().copiesVertical, c.copies);
}

// Twelve square images give 3 columns and 4 rows. Four hundred fill both boxes to their limit of
// 20, so the 10 to 1 image has no influence there. The case names become part of the test names,
// where gtest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PrintCopiesGrid,
                         ::testing::Values(GridCase{"TwelveSquare", 100, 100, 1, 1, 12, 3, 4},
                                           GridCase{"ThreeIntoTwoByTwo", 100, 100, 2, 2, 3, 2, 2},
                                           GridCase{"FourHundredOfTenToOne", 1000, 100, 1, 1, 400, 20, 20}),
                         [](const ::testing::TestParamInfo<GridCase>& i) { return std::string(i.param.name); });

TEST_F(PrintCoreTest, ColumnsTimesRowsSetTheCopies)
{
    makePanel();
    open(100, 100);
    const Ui_PrintFilterCore* ui = core->Form();
    {
        const QSignalBlocker b(ui->spinVert);
        ui->spinVert->setValue(3);
    }
    // The handler takes the 5 from its argument and the 3 from the rows box, then writes 15 to the
    // record and to the copies box.
    core->OnSpinBoxHorChanged(5);
    EXPECT_EQ(core->Params().copies, 15);
    EXPECT_EQ(ui->spinCopies->value(), 15);
}

TEST_F(PrintCoreTest, ResolutionChangeKeepsMarginsInInches)
{
    // The printer has to be set up before makePanel() and open(), which lead to the record's
    // resolution of 300 checked below.
    backend->printers[1].resolution = 300;
    backend->printers[1].resolutions = {300, 600};
    makePanel();
    open(100, 100);
    // This has to be a copy: the record changes under a reference, and the comparison would then
    // be of the new values with themselves.
    const tPrintParams before = core->Params();
    ASSERT_EQ(before.resolution, 300);
    // Index 1 is the second entry of the list above, 600.
    core->OnComboResolutionActivated(1);
    const tPrintParams& after = core->Params();
    ASSERT_EQ(after.resolution, 600);
    // The same inches take twice the dots at 600 as at 300: a margin of 75 dots becomes 150.
    EXPECT_EQ(after.printableRect.left - after.paperRect.left, 2 * (before.printableRect.left - before.paperRect.left));
    EXPECT_EQ(after.paperRect.bottom - after.printableRect.bottom,
              2 * (before.paperRect.bottom - before.printableRect.bottom));
}

TEST_F(PrintCoreTest, LandscapeAndBackRestoresTheMargins)
{
    backend->printers[1].margin = 10; // millimetres, the same on every side at first
    makePanel();
    open(100, 100);
    // Uneven margins, so that a wrong turn shows.
    core->OnPageChanged(IRect(60, 80, 800, 1000));
    const tPrintParams before = core->Params();
    core->OnAlbumRadioToggled(true);
    EXPECT_EQ(core->Params().orientation, 1);
    // Turning to landscape carries the old top margin to the left side. With equal margins a turn
    // the other way would pass unnoticed.
    EXPECT_EQ(core->Params().pageRect.left - core->Params().paperRect.left, before.pageRect.top);
    core->OnPortraitRadioToggled(true);
    EXPECT_EQ(core->Params().orientation, 0);
    // The way back must be exact, with no tolerance: repeated turning may not let the margins
    // creep.
    EXPECT_EQ(core->Params().printableRect, before.printableRect);
    EXPECT_EQ(core->Params().pageRect, before.pageRect);
}

TEST_F(PrintCoreTest, CutLinesMoveTheMarginsInResetAndOff)
{
    makePanel();
    open(100, 100);
    const tPrintParams p0 = core->Params();
    // An eighth of an inch in dots is kept free inside the printable area for the marks. A page
    // margin that is already wider stays, which is why the larger value is expected.
    const int t = p0.resolution / 8;
    core->OnCutLinesChecked(Qt::Checked);
    // The printer keeps margins in whole points: within 1/72 inch of the mark rectangle.
    EXPECT_NEAR(core->Params().pageRect.left, std::max(p0.printableRect.left + t, p0.pageRect.left), 2);
    EXPECT_NEAR(core->Params().pageRect.top, std::max(p0.printableRect.top + t, p0.pageRect.top), 2);
    EXPECT_GT(core->Params().pageRect.left, p0.pageRect.left);
    const IRect marked = core->Params().pageRect;
    core->OnCutLinesChecked(Qt::Unchecked);
    EXPECT_EQ(core->Params().pageRect, marked); // switching off keeps the margins
    // With the marks off, the reset goes back to the full printable area, without the eighth of an
    // inch.
    core->OnMarginsResetClicked();
    EXPECT_EQ(core->Params().pageRect, p0.printableRect);
}

TEST_F(PrintCoreTest, ParamsToUITakesBackARoundedLength)
{
    makePanel();
    open(100, 100);
    core->setUnits(PrintFilterCore::Millimeters);
    core->record().frameWidth = 0.123456; // 3.1357... mm: one decimal in millimetres
    core->ParamsToUI();
    // Filling the boxes also writes back to the record: the box rounds 3.1358 mm to 3.1, and the
    // record then holds 3.1 / 25.4 inches, so that what is shown and what is printed agree.
    EXPECT_DOUBLE_EQ(core->Params().frameWidth, 3.1 / 25.4);
    core->record().spacing = 0.5; // 12.7 mm, exactly representable: kept
    core->ParamsToUI();
    EXPECT_DOUBLE_EQ(core->Params().spacing, 12.7 / 25.4);
}

TEST_F(PrintCoreTest, MillimetresTakeTheLengthsBackWithOneDecimal)
{
    makePanel();
    open(100, 100);
    core->record().frameWidth = 0.1;  // 2.54 mm
    core->record().spacing = 0.05; // 1.27 mm: the box shows 1.3
    core->record().glueWidth = 0.123; // 3.1242 mm
    core->ParamsToUI();
    const Ui_PrintFilterCore* ui = core->Form();
    // The entry is looked up by the unit stored with it and not by its place in the list; findData
    // gives -1 when there is none.
    const int mm = ui->comboSizeUnits->findData(int(PrintFilterCore::Millimeters));
    ASSERT_GE(mm, 0);
    ui->comboSizeUnits->setCurrentIndex(mm);
    // setCurrentIndex does not send the signal of a user's choice, so the handler is called by
    // hand after the box has changed.
    core->OnComboSizeUnitsActivated(mm);
    for (const QDoubleSpinBox* b : {ui->spinFrame, ui->spinSpace, ui->spinBoxGlue, ui->spinBoxWidth})
        EXPECT_EQ(b->decimals(), 1) << qPrintable(b->objectName());
    EXPECT_DOUBLE_EQ(ui->spinFrame->value(), 2.5);
    EXPECT_DOUBLE_EQ(ui->spinSpace->value(), 1.3);
    EXPECT_DOUBLE_EQ(ui->spinBoxGlue->value(), 3.1);
    // The record follows the boxes: the frame of 0.1 inch is now 2.5 / 25.4, about 0.0984.
    EXPECT_NEAR(core->Params().frameWidth, 2.5 / 25.4, 1e-12);
    EXPECT_NEAR(core->Params().glueWidth, 3.1 / 25.4, 1e-12);
    EXPECT_NEAR(core->Params().spacing, 1.3 / 25.4, 1e-12) << "the spacing as the box shows it";
}

// The page set-up dialog's answers: the paper turned keeps the printable
// area turned with it; another paper takes the new page as printable area.
struct SetupCase {
    const char* name;
    // Plays the part of the dialog: it changes the printer handed to it and returns true.
    std::function<bool(QPrinter&)> answer;
    bool turned;
};

class PrintPageSetup : public PrintCoreTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(PrintPageSetup, TurnsOrTakesTheNewPaper)
{
    const SetupCase& c = GetParam();
    backend->printers[1].margin = 10;
    makePanel();
    open(100, 100);
    // Uneven margins, so that a wrong turn shows.
    core->OnPageChanged(IRect(60, 80, 800, 1000));
    const tPrintParams before = core->Params();
    // The answer must be queued before the click, because the handler runs the dialog at once.
    backend->pageSetupAnswers.push_back(c.answer);
    core->OnPageSetupClicked();
    EXPECT_EQ(backend->pageSetupRuns, 1);
    const tPrintParams& after = core->Params();
    const Ui_PrintFilterCore* ui = core->Form();
    if (c.turned) {
        EXPECT_EQ(after.orientation, 1);
        EXPECT_EQ(after.paperRect.width(), before.paperRect.height());
        EXPECT_EQ(after.paperRect.height(), before.paperRect.width());
        // Turned a quarter to the left: the old top margin is the new left one.
        const IRect& o = before.paperRect;
        const IRect& r = before.printableRect;
        // The old right margin becomes the top one. On paper of 850 x 1100 an area (40, 50, 800,
        // 1050) would turn into (50, 50, 1050, 810).
        EXPECT_EQ(after.printableRect, IRect(r.top - o.top, o.right - r.right, r.bottom - o.top, o.right - r.left));
        EXPECT_TRUE(ui->radioAlbum->isChecked());
    } else {
        EXPECT_EQ(after.orientation, 0);
        EXPECT_NE(after.paperRect, before.paperRect);
        // Margins of the old paper mean nothing on the new one, so they are not carried over.
        EXPECT_EQ(after.printableRect, after.pageRect);
        EXPECT_TRUE(ui->radioPortrait->isChecked());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PrintPageSetup,
                         ::testing::Values(SetupCase{"Turned",
                                                     [](QPrinter& p) {
                                                         p.setPageOrientation(QPageLayout::Landscape);
                                                         return true;
                                                     },
                                                     true},
                                           SetupCase{"OtherPaper",
                                                     [](QPrinter& p) {
                                                         p.setPageSize(QPageSize(QPageSize::A4));
                                                         return true;
                                                     },
                                                     false}),
                         [](const ::testing::TestParamInfo<SetupCase>& i) { return std::string(i.param.name); });

TEST_F(PrintCoreTest, FitAnchorAndFreeStates)
{
    makePanel();
    open(100, 100);
    core->record().scale = 0.5;
    core->OnFitChecked(Qt::Checked);
    EXPECT_EQ(core->Params().placement, tPrintParams::Fit);
    // Fit works out its own scale, so the one set by hand is put aside before the box takes
    // effect.
    EXPECT_DOUBLE_EQ(core->ScaleBeforeFit(), 0.5);
    core->OnFitChecked(Qt::Unchecked);
    // Leaving Fit returns to the last anchor; a drag by the user then gives up the anchor for
    // Free.
    EXPECT_EQ(core->Params().placement, core->LastAnchor());
    core->OnUserMove(DPoint(1, 1));
    EXPECT_EQ(core->Params().placement, tPrintParams::Free);
    core->OnTabChanged(1);
    EXPECT_EQ(core->Params().mode, tPrintParams::Poster);
    // Going to the poster tab replaces the Free placement left by the drag with Fit.
    EXPECT_EQ(core->Params().placement, tPrintParams::Fit);
}

} // namespace

} // namespace PrintHandlersTestFile
} // namespace OmbriTest
