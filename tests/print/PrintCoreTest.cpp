// The print core: choosing a printer through the backend, binding to the
// result, the image window and the navigator and giving the window back as
// it was, the source of an image without colour channels, and the print
// animation.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrinter>
#include <QToolButton>
#include <QPushButton>
#include <QWidget>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "dataview/Assistant.h"
#include "print/Ui_PrintFilterCore.h"
#include "tests/print/PrintCoreSupport.h"

namespace OmbriTest {
namespace PrintCoreTestFile {

namespace {

using namespace Ombri;

// One row of the choice table: the printers the backend offers, its default, the name remembered
// beforehand, and the printer the core should settle on.
struct ChoiceCase {
    const char* name;
    QStringList printers;
    QString defaultName;
    QString remembered;
    QString expected; // empty: no printer
};

class PrintCoreChoice : public PrintCoreTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PrintCoreChoice, PrinterByRememberedDefaultOrFirst)
{
    const ChoiceCase& c = GetParam();
    // The core receives the backend and chooses its printer on construction, so the backend and
    // the remembered name must both be in place before makeCore().
    backend = std::make_shared<FakePrintBackend>(c.printers, c.defaultName);
    PrintFilterCore::RememberedPrinterName() = c.remembered;
    makeCore();
    if (c.expected.isEmpty()) {
        EXPECT_EQ(core->Printer(), nullptr);
        ASSERT_EQ(backend->messages.size(), 1u);
        EXPECT_EQ(backend->messages[0].kind, PrintBackend::Warning);
        EXPECT_EQ(backend->messages[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(backend->messages[0].text, QStringLiteral("No printer found"));
        // Finding no printer leaves the remembered name as it was, so it is not lost for a later
        // core.
        EXPECT_EQ(PrintFilterCore::RememberedPrinterName(), c.remembered);
        return;
    }
    ASSERT_NE(core->Printer(), nullptr);
    EXPECT_TRUE(backend->messages.empty());
    EXPECT_EQ(core->PrinterName(), c.expected);
    ASSERT_NE(backend->RecordOf(*core->Printer()), nullptr);
    EXPECT_EQ(backend->RecordOf(*core->Printer())->name, c.expected);
    // The choice is written back: in the "Gone" row the remembered name becomes "Beta".
    EXPECT_EQ(PrintFilterCore::RememberedPrinterName(), c.expected);
    EXPECT_EQ(core->Printer()->outputFormat(), QPrinter::PdfFormat);
}

// The order is remembered name, then default, then first in the list. "Gone" is not offered, so
// "Beta" is taken as the default; with neither name set, "Alpha" is taken for being first.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintCoreChoice,
    ::testing::Values(ChoiceCase{"RememberedPresent", {"Alpha", "Beta", "Gamma"}, "Beta", "Gamma", "Gamma"},
                      ChoiceCase{"RememberedGoneTakesDefault", {"Alpha", "Beta"}, "Beta", "Gone", "Beta"},
                      ChoiceCase{"NoDefaultTakesFirst", {"Alpha", "Beta"}, "", "", "Alpha"},
                      ChoiceCase{"NoneWarns", {}, "", "Beta", ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST_F(PrintCoreTest, RememberedNameSurvivesASecondCore)
{
    makeCore();
    EXPECT_EQ(core->PrinterName(), QStringLiteral("Beta"));
    core.reset();
    // The first core has remembered "Beta", so the new default must not win. The name outlives the
    // core because it isn't held in the core object.
    backend->defaultName = QStringLiteral("Alpha");
    makeCore();
    EXPECT_EQ(core->PrinterName(), QStringLiteral("Beta"));
}

TEST_F(PrintCoreTest, WithoutPrinterNoToolAndSettingsDisabled)
{
    // Replaces the backend of SetUp before makePanel() creates the core.
    backend = std::make_shared<FakePrintBackend>(QStringList{}, QString());
    makePanel();
    open(300, 200);
    EXPECT_EQ(window->Tool(), nullptr);
    const Ui_PrintFilterCore& ui = *core->Form();
    EXPECT_FALSE(ui.paramsWidget->isEnabled());
    EXPECT_FALSE(ui.btnPrint->isEnabled());
    // The print dialog and Cancel stay usable without a printer; only the settings and the print
    // button are off.
    EXPECT_TRUE(ui.btnPrintDlg->isEnabled());
    EXPECT_TRUE(ui.btnCancel->isEnabled());
    close();
    open(300, 200);
    // Once per core, however often the panel opens.
    EXPECT_EQ(backend->messages.size(), 1u);
}

TEST_F(PrintCoreTest, ComboShowsTheChosenNameOfAFilePrinter)
{
    makeCore();
    // A PDF printer reports no name of its own.
    EXPECT_TRUE(core->Printer()->printerName().isEmpty());
    makePanel();
    // The combo therefore has to select by the name the core chose, not by the one the QPrinter
    // reports.
    EXPECT_EQ(core->Form()->cbPrinters->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(core->Form()->cbPrinters->count(), 2);
}

TEST_F(PrintCoreTest, RecordResetAtEveryOpeningPrinterAndCopiesSurvive)
{
    makePanel();
    open(300, 200);
    // Kept to show that reopening uses the same printer object, not just one of the same name.
    const QPrinter* printer = core->Printer();
    EXPECT_EQ(core->Params().placement, tPrintParams::Center);
    core->SetMode(tPrintParams::TopLeft);
    // The record's copies and the page copies are separate values. Reopening takes the first from
    // 4 back to 1, while the second stays at 7.
    core->record().copies = 4;
    core->record().frameEnabled = true;
    core->OnSpinPageCopiesChanged(7);
    EXPECT_EQ(core->Params().placement, tPrintParams::TopLeft);
    close();
    open(300, 200);
    EXPECT_EQ(core->Params().placement, tPrintParams::Center);
    EXPECT_EQ(core->Params().copies, 1);
    EXPECT_FALSE(core->Params().frameEnabled);
    EXPECT_EQ(core->Printer(), printer);
    EXPECT_EQ(core->PrintCopies(), 7);
    EXPECT_EQ(core->Units(), PrintFilterCore::Centimeters);
    // The record was read from the printer again: Letter at 100 dpi.
    EXPECT_EQ(core->Params().resolution, 100);
    // Letter is 8.5 x 11 inches, which at 100 dpi makes 850 x 1100 pixels.
    EXPECT_EQ(core->Params().paperRect, Detail::RectT<int>(0, 0, 850, 1100));
    EXPECT_EQ(core->Params().printableRect, core->Params().pageRect);
}

TEST_F(PrintCoreTest, LargeImageOpensInFitSmallInCenter)
{
    makePanel();
    // 7.5 x 10 inches printable: 8 inches across is too wide.
    open(800, 200);
    EXPECT_EQ(core->Params().placement, tPrintParams::Fit);
    EXPECT_DOUBLE_EQ(core->ScaleBeforeFit(), 1.0);
    EXPECT_TRUE(core->Form()->checkFit->isChecked());
    EXPECT_TRUE(core->Form()->checkAllocate->isChecked());
    EXPECT_FALSE(core->Form()->spinBoxScale->isEnabled());
    // The tool on the window holds parameters of its own, so they have to follow the choice of Fit
    // as well.
    EXPECT_EQ(core->PlacementTool().Params().placement, tPrintParams::Fit);
    close();
    // open() keeps a result that exists, so the wide image must be disconnected and dropped or the
    // second opening would show it again.
    master()->Disconnect(result.get());
    result.reset();
    // 700 pixels at 100 dpi are 7 inches, within the 7.5 that can be printed, so the image opens
    // centred at scale 1.
    open(700, 200);
    EXPECT_EQ(core->Params().placement, tPrintParams::Center);
    EXPECT_DOUBLE_EQ(core->Params().scale, 1.0);
    EXPECT_FALSE(core->Form()->checkFit->isChecked());
    EXPECT_TRUE(core->Form()->btnMove_5->isChecked());
    EXPECT_DOUBLE_EQ(core->Params().imageSize.width, 7.0);
}

TEST_F(PrintCoreTest, AlphaOnlyDocumentPrintsItsChannelAsGrey)
{
    using namespace DataStorage;
    // A document with alpha as its only channel has no colour to print, so the core must build a
    // source from that channel.
    const PixelFormat alpha(ChannelSet{Channel::Alpha}, ctUInt8);
    DataPyramid mask(alpha, Detail::SizeT<int>(100, 80), nullptr);
    const unsigned char v = 77;
    fill(mask, Detail::RectT<int>(0, 0, 100, 80), &v, alpha);
    makeCore();
    core->OnConnectWorkSpace(mask);
    const DataPyramid& s = core->Source();
    ASSERT_GT(s.levelCount(), 0);
    EXPECT_EQ(s.channelSet(), (ChannelSet{Channel::Gray}));
    EXPECT_EQ(s.level(0).size, Detail::SizeT<int>(100, 80));
    // The grey source needs a profile that the mask itself was not given; it must be the very
    // object the manager returns under this name.
    EXPECT_EQ(s.profileRef().get(), ManagerCMM_Profile()->Get(QStringLiteral("*Gray22")).get());
    const Detail::RectT<int> all(0, 0, 100, 80);
    const DataChannel* grey = s.channelReadOnly(all, Channel::Gray);
    const DataChannel* a = mask.channelReadOnly(all, Channel::Alpha);
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(a, nullptr);
    // The tiles are shared, not copied.
    EXPECT_EQ(grey->tileAt(0), a->tileAt(0));
    core->OnDisconnectWorkSpace();
    // The source shares tiles with the document, so unbinding has to empty it.
    EXPECT_EQ(core->Source().levelCount(), 0);
}

TEST_F(PrintCoreTest, ColourImageIsSharedAsItIs)
{
    auto image = flatPyramid(64, 64, 0xFF102030u);
    makeCore();
    core->OnConnectWorkSpace(*image);
    const Detail::RectT<int> all(0, 0, 64, 64);
    // Equal tile pointers show that an image with colour channels is passed on without copying its
    // pixels.
    EXPECT_EQ(core->Source().channelReadOnly(all, DataStorage::Channel::Red)->tileAt(0),
              image->channelReadOnly(all, DataStorage::Channel::Red)->tileAt(0));
    core->OnDisconnectWorkSpace();
}

TEST_F(PrintCoreTest, ClosingGivesTheWindowBackAsItWas)
{
    // The window and result are built here, not by open(), because the tool, guidelines and zoom
    // must be set before the core is bound. open() then finds both present and goes straight to
    // binding.
    makeWindow(400, 300);
    navigator = std::make_unique<DataView::Navigator>();
    window->SetNavigator(navigator.get());
    result = flatPyramid(600, 400, 0xFF3060A0u);
    master()->Connect(result.get(), DPoint(0, 0), DataView::MainPlane, 1.f, GPU::InsertAbove, nullptr);
    settle();
    RecordingTool own;
    window->SetTool(&own);
    DataView::Assistant* a = window->GetAssistantRW();
    const std::vector<DataView::Guideline> guides{{120, Qt::Horizontal}, {33, Qt::Vertical}};
    // Guidelines, guide tool, pivot and zoom are given particular values, so that a window merely
    // reset to its defaults would fail the checks after closing.
    a->SetGuidelines(guides);
    a->SetEnableGuideTool(true);
    window->SetImagePivotZoom(DPoint(150, 90), 2.0, false);
    settle();
    const int split = window->SplitMode();
    const auto tab = window->SplitTabbedIndex();
    const DPoint pivot = window->ImagePivot();
    const double zoom = window->ImageZoom();
    const DataStorage::DataChannel* red =
        result->channelReadOnly(Detail::RectT<int>(0, 0, 600, 400), DataStorage::Channel::Red);
    // The count before the core is bound. It rises while the core shares the tile and must return
    // to exactly this value, which would expose a reference left behind.
    const int alone = red->tileAt(0)->refCount();

    makePanel();
    // The result is already set, so the image argument is not copied; only the resolution has an
    // effect here.
    open(*result, DPoint(300, 200));
    EXPECT_EQ(window->Tool(), &core->PlacementTool());
    EXPECT_TRUE(a->GetGuidelines().empty());
    EXPECT_FALSE(a->GetEnableGuideTool());
    // While the page is shown the rulers measure at the preview's resolution; the image's own 300
    // x 200 is kept in the core and returns to the rulers on closing.
    EXPECT_EQ(a->GetRulersDPI(), core->PreviewDpi());
    EXPECT_EQ(core->ImageDpi(), DPoint(300, 200));
    EXPECT_TRUE(master()->IsConnected(&core->PagePreview()));
    EXPECT_TRUE(navigator->Viewport()->IsConnected(&core->PagePreview()));
    EXPECT_GT(red->tileAt(0)->refCount(), alone);

    close();
    EXPECT_EQ(window->Tool(), &own);
    EXPECT_EQ(a->GetGuidelines(), guides);
    EXPECT_TRUE(a->GetEnableGuideTool());
    EXPECT_EQ(a->GetRulersDPI(), DPoint(300, 200));
    EXPECT_EQ(window->SplitMode(), split);
    EXPECT_EQ(window->SplitTabbedIndex(), tab);
    EXPECT_NEAR(window->ImagePivot().x, pivot.x, 1e-9);
    EXPECT_NEAR(window->ImagePivot().y, pivot.y, 1e-9);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), zoom);
    // The page and its decorations belong to the core, so none of them may stay connected to a
    // viewport once it has let go.
    EXPECT_FALSE(master()->IsConnected(&core->PagePreview()));
    EXPECT_FALSE(navigator->Viewport()->IsConnected(&core->PagePreview()));
    for (const GPU::Decoration* d : {&core->PageDecoration(), &core->SheetDecoration(), &core->AnimationDecoration()})
        EXPECT_FALSE(master()->IsConnected(d));
    // Neither the core nor the tool keeps the result.
    EXPECT_EQ(red->tileAt(0)->refCount(), alone);
    EXPECT_EQ(core->Source().levelCount(), 0);
    EXPECT_EQ(core->PlacementTool().Preview().levelCount(), 0);
    // `own` ends with this function, but the window lives until TearDown, so the tool has to be
    // taken off first.
    window->SetTool(nullptr);
}

TEST_F(PrintCoreTest, ViewSignalsReachTheCoreOnlyWhileConnected)
{
    open(300, 200);
    GPU::Decoration& page = const_cast<GPU::Decoration&>(core->PageDecoration());
    // The left edge of shape 2 serves as a probe: it moves when the core lays out the page again
    // for a new view. The cast relies on id 2 being a cShapeArea; -1 means that there is no such
    // shape.
    const auto areaOf = [&]() {
        for (const auto& s : page.Shapes())
            if (s->id == 2)
                return static_cast<const GPU::cShapeArea*>(s.get())->left;
        return -1.0;
    };
    window->SetImageZoom(1.0);
    settle();
    const double at1 = areaOf();
    window->SetImageZoom(2.0);
    settle();
    EXPECT_NE(areaOf(), at1);
    close();
    // Read after close(), so that a change made by closing itself is not mistaken for an answer to
    // the zoom below.
    const double closed = areaOf();
    window->SetImageZoom(1.0);
    settle();
    EXPECT_EQ(areaOf(), closed);
}

TEST_F(PrintCoreTest, AnimationPlaysItsFramesAndHidesAtTheFortyFourthTick)
{
    open(300, 200);
    const GPU::Decoration& anim = core->AnimationDecoration();
    EXPECT_FALSE(anim.GetFlags() & GPU::Decoration::Visible);
    // One shape for each frame, with ids 1 to 22; playing means making one visible at a time.
    ASSERT_EQ(anim.Shapes().size(), 22u);
    EXPECT_GT(core->AnimationSize().width, 0);
    core->StartPrintAnimation();
    EXPECT_TRUE(anim.GetFlags() & GPU::Decoration::Visible);
    EXPECT_EQ(visibleShapes(anim), std::vector<int>{1});
    EXPECT_TRUE(core->AnimationTimer().isActive());
    EXPECT_EQ(core->AnimationTimer().interval(), 50);
    // Starting shows frame 1, so tick 1 shows 2, tick 21 shows 22 and tick 22 wraps round to 1.
    // Tick 43 shows 22 for the second time. No events are processed in the loop, so timeouts of
    // the running timer can't add to the count.
    for (int t = 1; t <= 43; ++t) {
        tick();
        ASSERT_EQ(visibleShapes(anim), std::vector<int>{t % 22 + 1}) << "tick " << t;
        ASSERT_TRUE(anim.GetFlags() & GPU::Decoration::Visible) << "tick " << t;
    }
    // The 44th tick would begin a third round; instead it hides the decoration, clears the frame
    // and stops the timer. Two rounds of 22 frames at 50 ms take 2.2 seconds.
    tick();
    EXPECT_FALSE(anim.GetFlags() & GPU::Decoration::Visible);
    EXPECT_TRUE(visibleShapes(anim).empty());
    EXPECT_FALSE(core->AnimationTimer().isActive());
}

TEST_F(PrintCoreTest, AnimationSitsAtTheViewportsBottomRight)
{
    open(300, 200);
    core->StartPrintAnimation();
    const ISize a = core->AnimationSize();
    auto placedAt = [&](int w, int h) {
        // Elements 6 and 7 are the shift, 0 and 4 the scale. The shift is the viewport's size less
        // the animation's, which puts its lower right corner in the viewport's corner without
        // scaling.
        const GPU::DAffineTransform& t = core->AnimationDecoration().Transform();
        EXPECT_DOUBLE_EQ(t.m[6], double(w - a.width));
        EXPECT_DOUBLE_EQ(t.m[7], double(h - a.height));
        EXPECT_DOUBLE_EQ(t.m[0], 1.0);
        EXPECT_DOUBLE_EQ(t.m[4], 1.0);
    };
    placedAt(master()->width(), master()->height());
    // The window is 18 pixels larger than its viewport each way, so 518 x 318 gives 500 x 300. The
    // animation is not started again: it must follow the resize while playing.
    window->resize(518, 318);
    settle();
    ASSERT_EQ(master()->width(), 500);
    placedAt(500, 300);
    core->StopPrintAnimation();
}

TEST_F(PrintCoreTest, ClosingStopsTheAnimation)
{
    open(300, 200);
    core->StartPrintAnimation();
    // Ten ticks are well short of the 44 that end the animation, so it is closing that stops it.
    for (int t = 0; t < 10; ++t)
        tick();
    close();
    EXPECT_FALSE(core->AnimationTimer().isActive());
    EXPECT_FALSE(core->AnimationDecoration().GetFlags() & GPU::Decoration::Visible);
    open(300, 200);
    // Without a print nothing plays.
    EXPECT_FALSE(core->AnimationDecoration().GetFlags() & GPU::Decoration::Visible);
    // The frame in view at closing must be cleared too, or it would still be marked visible at the
    // next opening.
    EXPECT_TRUE(visibleShapes(core->AnimationDecoration()).empty());
    EXPECT_FALSE(core->AnimationTimer().isActive());
}

} // namespace

} // namespace PrintCoreTestFile
} // namespace OmbriTest
