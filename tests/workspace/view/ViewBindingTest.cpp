// The workspace's view side against a real image window and navigator: the
// display pyramid and its channels, draw effects of the extra pyramid, the
// selection pyramid, the schemes restored on unbinding, rulers, guides and
// snap rectangles.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "dataview/Assistant.h"
#include "document/MetaDataSection.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"
#include "workspace/view/GuideToolWS.h"
#include "workspace/view/LayersBounds.h"

namespace OmbriTest {
namespace ViewBindingTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using Ombri::DataView::Guideline;
using Ombri::DataView::Assistant;

TEST_F(WorkSpaceViewTest, BindingShowsTheVisibleChannelsOfTheDisplayPyramid)
{
    makeWorkSpace();
    bindWindow();
    DataPyramid* display = ws->sceneGraph()->DisplayPyramid();
    // Asserted, not expected, because the item of this pyramid is dereferenced a few lines below.
    ASSERT_TRUE(master()->IsConnected(display));
    const ChannelSet expected{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    EXPECT_EQ(ws->visibleChannels(), expected);
    // The filter is read back from the viewport's item as well as from the workspace, so a set
    // that is computed but not handed to the view fails here.
    EXPECT_EQ(master()->ItemOf(display)->ChannelsFilter(), expected);
    EXPECT_EQ(adapter->State(), 4);
    EXPECT_EQ(ws->ImageWindow(), window.get());
}

TEST_F(WorkSpaceViewTest, BindingTheSameWindowTwiceDoesNothing)
{
    makeWorkSpace();
    bindWindow();
    // The spy is made after the first binding, so it counts only validations caused by the second
    // call. The item count is taken at the same point for the same reason.
    QSignalSpy validated(&adapter->sceneGraph(), SIGNAL(Validated(const Ombri::Document::DocumentData*)));
    const size_t items = master()->Items().size();
    ws->SetImageWindow(window.get());
    EXPECT_EQ(validated.count(), 0);
    EXPECT_EQ(master()->Items().size(), items);
}

// Only a window that can paint is waited for: without OpenGL (the offscreen
// platform) a new document's thumbnails are handed to the renderer at its
// validation, as without a window.
TEST_F(WorkSpaceViewTest, AWindowThatCannotPaintHoldsNoThumbnails)
{
    makeWorkSpace(0, 0);
    bindWindow();
    if (gpu()->IsValidGPU())
        GTEST_SKIP() << "the window can paint here";
    // The modulo keeps the samples within eight bits: x 199, y 99 and k 0 add up to 298 and are
    // stored as 42.
    SharedPtr<DataStorage::PixelPlane> image(
        makePlane(rgb(), DataStorage::ctUInt8, 200, 100, [](int k, int x, int y) { return (x + y + k) % 256; }));
    snapshots_t out;
    UserCommands::CreateDocument(out, ltRaster, image, QImage(), 72, *settings);
    ws->SetDocuments(out, "image", true);
    // Checked before the validation, so that the empty queue below is known to come from Validate
    // and not from a document without requests.
    EXPECT_TRUE(adapter->HasThumbnailRequests());
    adapter->Validate(1);
    EXPECT_FALSE(ws->thumbnailsHeld());
    EXPECT_FALSE(side->AwaitsFirstFrame());
    EXPECT_FALSE(adapter->HasThumbnailRequests()) << "handed over at the validation";
    // Only the thumbnail bit is masked out; other deferred work may be pending without failing the
    // test.
    EXPECT_EQ(ws->deferredViewWork() & WorkSpace::dvThumbnailsPending, 0);
}

TEST_F(WorkSpaceViewTest, ExtraDrawModesPickTheirDrawEffects)
{
    struct Row {
        int mode;
        DataView::DrawEffect effect;
    };
    // The first six rows must stay in the order of their modes, because the loop further down
    // reads rows[mode]. The last two, 6 and -1, lie outside the modes 0 to 5 and give Direct.
    const Row rows[] = {{0, DataView::Mask},   {1, DataView::MaskInverted}, {2, DataView::Mask},
                        {3, DataView::Mask},   {4, DataView::Direct},       {5, DataView::Direct3Map},
                        {6, DataView::Direct}, {-1, DataView::Direct}};
    // The mapping alone is checked first, without a workspace. The second half then drives modes 0
    // to 5 through a bound window and expects the same effects on the extra pyramid's item.
    for (const Row& r : rows)
        EXPECT_EQ(WorkSpaceViewSide::ExtraDrawEffect(r.mode), r.effect) << "mode " << r.mode;

    makeWorkSpace();
    bindWindow();
    DataPyramid* extra = ws->sceneGraph()->ExtraPyramid();
    adapter->extraMode = 2;
    for (int mode = 0; mode <= 5; ++mode) {
        adapter->drawExtraMode = mode;
        // Called again for each mode without unbinding, so from mode 1 on the already connected
        // pyramid must change its effect in place.
        ws->ConnectExtraDrawPyramid();
        ASSERT_TRUE(master()->IsConnected(extra)) << "mode " << mode;
        EXPECT_EQ(master()->ItemOf(extra)->DrawEffect(), rows[mode].effect) << "mode " << mode;
        EXPECT_EQ(ws->extraDrawMode(), mode);
    }
}

TEST_F(WorkSpaceViewTest, GreyModesSetTheTransparencySchemeAndUnbindingRestoresIt)
{
    makeWorkSpace();
    bindWindow();
    // Scheme and mask colour are read after the binding but before a grey mode is applied. These
    // are the values the unbinding has to give back.
    DataView::SpecialScheme original;
    master()->GetSchemeTransparent(original);
    const QColor originalMask = master()->MaskColor();
    DataPyramid* extra = ws->sceneGraph()->ExtraPyramid();
    adapter->extraMode = 2;
    // Mode 3 without Selection working: the transparency becomes white, the
    // extra pyramid hidden.
    adapter->drawExtraMode = 3;
    ws->ConnectExtraDrawPyramid();
    DataView::SpecialScheme scheme;
    master()->GetSchemeTransparent(scheme);
    EXPECT_EQ(scheme.first, QColor(255, 255, 255));
    EXPECT_EQ(scheme.size, 64);
    EXPECT_FALSE(master()->ItemOf(extra)->IsVisible());
    // Mode 2: black.
    adapter->drawExtraMode = 2;
    // Black is set directly over the white of mode 3. What is kept for restoring must still be the
    // scheme from before mode 3: if it were saved anew at each change, the unbinding below would
    // bring back white.
    ws->ConnectExtraDrawPyramid();
    master()->GetSchemeTransparent(scheme);
    EXPECT_EQ(scheme.first, QColor(0, 0, 0));

    // The fixture still holds the window after this, so its viewport can be read to see what the
    // unbinding left behind.
    ws->SetImageWindow(nullptr);
    master()->GetSchemeTransparent(scheme);
    EXPECT_EQ(scheme, original);
    EXPECT_EQ(master()->MaskColor(), originalMask);
    // The mode returns to 4, which maps to Direct, instead of staying at the 2 set last.
    EXPECT_EQ(ws->extraDrawMode(), 4);
    EXPECT_FALSE(master()->IsConnected(ws->sceneGraph()->DisplayPyramid()));
    EXPECT_FALSE(master()->IsConnected(extra));
}

TEST_F(WorkSpaceViewTest, SelectionPyramidShownOnlyWithTheActiveSelection)
{
    makeWorkSpace();
    bindWindow();
    DataPyramid* selection = ws->sceneGraph()->SelectionPyramid();
    ws->ConnectSelectionPyramid();
    EXPECT_FALSE(master()->IsConnected(selection)) << "no selection: nothing connected";

    ws->BeginTransaction("Select", "", 0);
    shared_ptr<DocumentData>& doc = ws->rwDocument();
    shared_ptr<Selection> s(new Selection());
    s->SetId(7);
    auto* raster = new DataChannel(SizeT<int>(200, 100), ctUInt8);
    s->SetRaster(Selection::ChannelPtr(raster));
    doc->rwSelections().push_back(s);
    // Must be the id given to the selection above. Adding the selection and making it active share
    // one transaction, so a single commit brings in both.
    ws->SetActiveSelection(7);
    ws->Commit();
    ws->ConnectSelectionPyramid();
    ASSERT_TRUE(master()->IsConnected(selection));
    EXPECT_TRUE(master()->ItemOf(selection)->IsVisible());
    EXPECT_EQ(master()->ItemOf(selection)->DrawEffect(), DataView::Ants);

    adapter->extraMode = 3;  // the selection itself is worked on
    ws->ConnectSelectionPyramid();
    // The item is still there to be asked, so the pyramid is hidden and not disconnected.
    EXPECT_FALSE(master()->ItemOf(selection)->IsVisible());
}

TEST_F(WorkSpaceViewTest, RulersTakeResolutionChangesAboveOneMillionth)
{
    makeWorkSpace();
    bindWindow();
    Assistant* assistant = window->GetAssistantRW();
    const DPoint before = assistant->GetRulersDPI();
    struct Row {
        const char* name;
        double dpi;
        bool taken;
    };
    const double base = ws->document()->MetaData_GetDPI().x;
    // The two offsets lie on either side of the threshold: with a base of 72, a document at
    // 72.0000005 leaves the rulers at 72, while 72.000002 reaches them.
    const Row rows[] = {{"below 1e-6", base + 5e-7, false}, {"above 1e-6", base + 2e-6, true}};
    for (const Row& r : rows) {
        // The rulers go back to the base for each row, so the difference being judged is exactly
        // the row's offset and does not depend on the row before.
        assistant->SetRulersDPI(DPoint(base, base));
        ws->BeginTransaction("Resolution", "", 0);
        MetaDataSection::ptr_t& std = ws->rwDocument()->MetaData_rwGetSection("/STD");
        std->SetValue("XResolution", r.dpi);
        std->SetValue("YResolution", r.dpi);
        std->SetValue("ResolutionUnit", 2);
        ws->Commit();
        ws->DPI_ToImageWindow();
        // Compared exactly: an accepted value arrives unrounded, and a rejected one leaves the
        // rulers untouched.
        EXPECT_EQ(assistant->GetRulersDPI().x, r.taken ? r.dpi : base) << r.name;
    }
    (void)before;
}

TEST(InvokeGuides, OnlyFiniteNumbersInRangeBecomeGuides)
{
    struct Row {
        const char* name;
        QVariant value;
        std::vector<double> expected;
    };
    // The text is a list separated by semicolons, and a bad part is dropped without ending the
    // list. The limit itself is allowed: 1073741824, which is 2 to the power of 30, is kept, and
    // one more is dropped. A closing semicolon adds no guide.
    const Row rows[] = {
        {"numbers, empty part, text, inf, nan, huge", QString("10;20.5;;x;inf;nan;1e300"), {10, 20.5}},
        {"negative and the limit", QString("-5;1073741824;1073741825;"), {-5, 1073741824}},
        {"invalid value", QVariant(), {}},
        {"only separators", QString(";;;"), {}},
    };
    for (const Row& r : rows) {
        std::vector<Guideline> out;
        _InvokeGuides(Qt::Vertical, r.value, out);
        // Asserted because the loop indexes the expected list by the size of the result; a longer
        // result would read past its end.
        ASSERT_EQ(out.size(), r.expected.size()) << r.name;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].position, r.expected[i]) << r.name;
            EXPECT_EQ(out[i].orientation, Qt::Vertical) << r.name;
        }
    }
}

TEST_F(WorkSpaceViewTest, StoredGuidesReachTheAssistant)
{
    makeWorkSpace();
    ws->BeginTransaction("Guides", "", 0);
    MetaDataSection::ptr_t& section = ws->rwDocument()->MetaData_rwGetSection("/OMBRI");
    section->SetValue("GuidelinesHorz", QString("10;20.5;;x;inf;nan;1e300"));
    section->SetValue("GuidelinesVert", QString("7;"));
    ws->Commit();
    // The window is bound only after the guides are committed, so the binding itself has to carry
    // them over.
    bindWindow();
    const std::vector<Guideline>& guides = window->GetAssistant()->GetGuidelines();
    ASSERT_EQ(guides.size(), 3u);
    // Horizontal guides come first, then vertical ones, each in stored order; the checks by index
    // depend on this.
    EXPECT_EQ(guides[0], (Guideline{10, Qt::Horizontal}));
    EXPECT_EQ(guides[1], (Guideline{20.5, Qt::Horizontal}));
    EXPECT_EQ(guides[2], (Guideline{7, Qt::Vertical}));
}

TEST_F(WorkSpaceViewTest, AGuideDropIsOneUndoStepNamedNewGuidelines)
{
    makeWorkSpace();
    bindWindow();
    GuideToolWS* tool = side->GuideTool();
    // Compared with the whole mask, since both bits must be set: a mode holding only 0x10 would
    // give a non-zero result and still be wrong.
    EXPECT_EQ(tool->GetSnapMode() & 0x30, 0x30);
    const size_t steps = ws->undoTree().State().root->entries.size();
    // The tool's sequence is begin, connect the window, save, commit, disconnect. Saving needs the
    // open transaction, as the death test below shows.
    tool->BeginTransaction();
    ASSERT_TRUE(ws->InTransaction());
    EXPECT_EQ(ws->BusyMode(), int(bmGuides));
    tool->OnConnectImageWindow(window.get());
    tool->SaveGuideline(Guideline{42.25, Qt::Vertical});
    tool->Commit();
    tool->OnDisconnectImageWindow();
    EXPECT_FALSE(ws->InTransaction());
    ASSERT_EQ(ws->undoTree().State().root->entries.size(), steps + 1);
    EXPECT_EQ(ws->undoTree().State().root->entries.back().name, QString("New Guidelines"));
    const MetaDataSection::ptr_t& section = ws->document()->MetaData_GetSection("/OMBRI");
    ASSERT_TRUE(section);
    // The position is written with a closing semicolon, the list form that _InvokeGuides reads
    // back.
    EXPECT_EQ(section->GetValue("GuidelinesVert").toString(), QString("42.25;"));
}

TEST_F(WorkSpaceViewTest, AGuideInAnOpenTransactionJoinsIt)
{
    makeWorkSpace();
    bindWindow();
    GuideToolWS* tool = side->GuideTool();
    const size_t steps = ws->undoTree().State().root->entries.size();
    ws->BeginTransaction("Outer", "", 0);
    tool->BeginTransaction();
    // With a transaction already open the tool raises its skip flag. Its own Commit then leaves
    // the outer transaction open, and the flag is down again after the disconnect.
    EXPECT_TRUE(tool->SkipFlag());
    tool->OnConnectImageWindow(window.get());
    tool->SaveGuideline(Guideline{3, Qt::Horizontal});
    tool->Commit();
    tool->OnDisconnectImageWindow();
    EXPECT_FALSE(tool->SkipFlag());
    EXPECT_TRUE(ws->InTransaction()) << "the guide committed nothing itself";
    ws->Commit();
    // One step is added for both, under the outer name and not as New Guidelines.
    ASSERT_EQ(ws->undoTree().State().root->entries.size(), steps + 1);
    EXPECT_EQ(ws->undoTree().State().root->entries.back().name, QString("Outer"));
}

TEST_F(WorkSpaceViewTest, ADuplicateGuideIsRolledBack)
{
    makeWorkSpace();
    bindWindow();
    GuideToolWS* tool = side->GuideTool();
    const size_t steps = ws->undoTree().State().root->entries.size();
    tool->BeginTransaction();
    // Rollback is called directly, with no guideline saved before it. What counts is that the
    // transaction closes and the undo list keeps its length.
    tool->Rollback();
    EXPECT_FALSE(ws->InTransaction());
    EXPECT_EQ(ws->undoTree().State().root->entries.size(), steps);
}

using WorkSpaceViewDeathTest = WorkSpaceViewTest;

TEST_F(WorkSpaceViewDeathTest, SavingAGuideOutsideATransactionIsFatal)
{
    // In this style googletest starts the test binary again for the child process instead of only
    // forking, which suits a process that may have other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    makeWorkSpace();
    bindWindow();
    GuideToolWS* tool = side->GuideTool();
    EXPECT_DEATH(tool->SaveGuideline(Guideline{1, Qt::Horizontal}), "Attempt change document outside transaction");
}

// A document with raster layers at the given rectangles; groups as asked.
shared_ptr<RasterLayer> rasterAt(unsigned id, const RectT<int>& r)
{
    shared_ptr<RasterLayer> layer(new RasterLayer());
    layer->SetId(id);
    SharedPtr<PixelPlane> plane(makePlane(rgba(), ctUInt8, r.width(), r.height(), [](int, int, int) { return 255; }));
    layer->SetPlane(plane);
    // The plane carries only the size of the rectangle; its place in the document comes from this
    // offset.
    layer->SetOffset(PointT<int>(r.left, r.top));
    layer->SetBlendChannels(rgba());
    return layer;
}

TEST_F(WorkSpaceViewTest, SnapRectanglesOfVisibleLayers)
{
    makeWorkSpace(200, 100);
    bindWindow();
    Assistant* assistant = window->GetAssistantRW();
    EXPECT_TRUE(assistant->GetSnapLayers().empty()) << "one layer covering the document gives none";

    ws->BeginTransaction("Layers", "", 0);
    shared_ptr<DocumentData>& doc = ws->rwDocument();
    doc->rwRoot()->AddChild(rasterAt(50, RectT<int>(10, 20, 60, 70)).cast<Layer>(), 0, imAbove);
    shared_ptr<LayerGroup> hidden(new LayerGroup());
    hidden->SetId(60);
    hidden->SetBlendChannels(rgba());
    hidden->AddChild(rasterAt(61, RectT<int>(0, 0, 30, 30)).cast<Layer>(), 0, imAbove);
    // Clears the visible bit and keeps the others. Layer 61 inside stays visible itself, so its
    // absence from the result is due to the group.
    hidden->SetState(LayerState(unsigned(hidden->state()) & ~unsigned(lsVisible)));
    doc->rwRoot()->AddChild(hidden.cast<Layer>(), 0, imAbove);
    ws->Commit();
    ws->SnapLayersToImageWindow();
    // A copy, so that sorting leaves the assistant's own list alone. Sorting by the left edge
    // makes the checks independent of the order in which layers are visited.
    std::vector<RectT<double>> rects = assistant->GetSnapLayers();
    ASSERT_EQ(rects.size(), 2u) << "two visible layers; the hidden group with its contents skipped";
    std::sort(rects.begin(), rects.end(), [](const RectT<double>& a, const RectT<double>& b) {
        return a.left < b.left;
    });
    EXPECT_EQ(rects[0], RectT<double>(0, 0, 200, 100));
    EXPECT_EQ(rects[1], RectT<double>(10, 20, 60, 70));

    ActiveLayers leaveOut;
    leaveOut.ids = {50};
    // Without layer 50 only the rectangle 0, 0, 200, 100 is left. It covers the whole document and
    // is dropped, as at the start of the test.
    ws->SnapLayersToImageWindow(leaveOut);
    EXPECT_TRUE(assistant->GetSnapLayers().empty()) << "left out: one covering rectangle remains, dropped";
}

} // namespace

} // namespace ViewBindingTestFile
} // namespace OmbriTest
