// The view side's rows not covered elsewhere: binding the navigator, the mask
// colour restored after a grey mode with Selection working, and the filters'
// incompatibility texts for a shapes layer, a hidden layer and a locked group.

#include <gtest/gtest.h>

#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "tests/workspace/view/TestFilters.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"

namespace OmbriTest {
namespace ViewSideRowsTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;

// Adds two helpers to the workspace fixture: one creates and binds a navigator, the other reduces
// the active layers to one. Both use the workspace, so makeWorkSpace has to run first.
class ViewSideRowsTest : public WorkSpaceViewTest {
protected:
    void bindNavigator()
    {
        // Call this once per test: assigning a new navigator destroys the previous one before the
        // workspace is given its replacement.
        navigator = std::make_unique<DataView::Navigator>();
        navigator->resize(200, 160);
        navigator->show();
        ws->SetNavigator(navigator.get());
        settle();
    }
    void selectOnly(unsigned id)
    {
        ActiveLayers one;
        one.ids = {id};
        ws->SetActiveLayers(one);
    }
};

TEST_F(ViewSideRowsTest, NavigatorBindingShowsTheDisplayAndUnbindingLetsGo)
{
    makeWorkSpace();
    bindWindow();
    bindNavigator();
    DataStorage::DataPyramid* display = ws->sceneGraph()->DisplayPyramid();
    EXPECT_EQ(ws->Navigator(), navigator.get());
    // The workspace also passes the navigator on to the image window, so both ends are checked
    // here and again after the unbinding.
    EXPECT_EQ(window->BoundNavigator(), navigator.get());
    EXPECT_TRUE(navigator->Viewport()->IsConnected(display));
    EXPECT_EQ(adapter->State(), 4);
    // The same navigator again changes nothing.
    const size_t items = navigator->Viewport()->Items().size();
    ws->SetNavigator(navigator.get());
    EXPECT_EQ(navigator->Viewport()->Items().size(), items);

    // Only the binding ends; the fixture keeps the navigator alive, so its viewport can still be
    // asked.
    ws->SetNavigator(nullptr);
    EXPECT_EQ(ws->Navigator(), nullptr);
    EXPECT_EQ(window->BoundNavigator(), nullptr);
    EXPECT_FALSE(navigator->Viewport()->IsConnected(display));
    // Bound again before a window: the display is shown all the same.
    ws->SetImageWindow(nullptr);
    ws->SetNavigator(navigator.get());
    EXPECT_TRUE(navigator->Viewport()->IsConnected(display));
    // Unbound again at the end, so that the workspace holds no binding to the navigator when the
    // fixture goes away.
    ws->SetNavigator(nullptr);
}

TEST_F(ViewSideRowsTest, UnbindingRestoresTheMaskColourAfterASelectionGreyMode)
{
    makeWorkSpace();
    bindWindow();
    const QColor original = master()->MaskColor();
    // Selection working (the compositor takes it only with an active selection).
    adapter->forceWorking = true;
    adapter->working = DataStorage::ChannelSet{DataStorage::Channel::Selection};
    // Confirms that the forced channel set reaches the workspace; without it the grey modes would
    // change the transparency scheme and not the mask colour.
    ASSERT_TRUE(ws->WorkingChannels().contains(DataStorage::Channel::Selection));
    adapter->extraMode = 2;
    adapter->drawExtraMode = 3;  // white
    ws->ConnectExtraDrawPyramid();
    EXPECT_EQ(master()->MaskColor(), QColor(255, 255, 255, 255));
    adapter->drawExtraMode = 2;  // black
    // Black replaces white without an unbinding in between, so the colour kept for restoring has
    // to be the one from before both modes.
    ws->ConnectExtraDrawPyramid();
    EXPECT_EQ(master()->MaskColor(), QColor(0, 0, 0, 255));
    DataView::SpecialScheme scheme;
    master()->GetSchemeTransparent(scheme);
    EXPECT_NE(scheme.first, QColor(0, 0, 0)) << "with Selection working the transparency stays";
    ws->SetImageWindow(nullptr);
    EXPECT_EQ(master()->MaskColor(), original);
    adapter->forceWorking = false;
}

TEST_F(ViewSideRowsTest, IncompatibilityTextsOfShapesHiddenAndLocked)
{
    // A shapes layer is no raster layer.
    makeWorkSpace(0, 0);
    {
        SharedPtr<DataStorage::PixelPlane> image(makePlane(rgb(), DataStorage::ctUInt8, 50, 40,
                                                           [](int, int, int) { return 9; }));
        snapshots_t out;
        layerId = UserCommands::CreateDocument(out, ltShapes, image, QImage(), 72, *settings)->id();
        ws->SetDocuments(out, "shapes", true);
    }
    // No job is started; the filter is only asked for its text. It is built for raster layers,
    // which is why the shapes layer does not fit, and it takes the workspace with each call, so
    // one filter serves all the documents below.
    Filters::WaitingFilter f;
    selectOnly(layerId);
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString("Layer data has non-raster type"));

    // A hidden raster layer, then one inside a locked group.
    makeWorkSpace();
    selectOnly(layerId);
    // An empty text means the layer fits. Checked before hiding, so the text that follows can only
    // come from the hidden state.
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString());
    ws->BeginTransaction(QStringLiteral("hide"), QString(), 0);
    shared_ptr<Layer>& l = ws->rwGetLayer(ws->rwDocument(), layerId, 0);
    l.ExclusiveData();
    // Removes the visible bit alone; the other state bits stay as they were.
    l->SetState(l->state() & ~LayerState(lsVisible));
    ws->Commit();
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString("Layer inaccessible"));

    makeWorkSpace();
    ws->BeginTransaction(QStringLiteral("group"), QString(), 0);
    shared_ptr<DocumentData>& doc = ws->rwDocument();
    doc.ExclusiveData();
    shared_ptr<Layer> group(new LayerGroup());
    group->SetName(QStringLiteral("Group"));
    group->SetBlendChannels(doc->channelSet());
    // The lock is set on the group alone. The inner layer gets none of its own, so the text
    // expected for it has to come from looking at its parent.
    group->SetLayerLocks(LayerLocks(llAllLayerData));
    // The group goes in first, because the id returned here is the parent under which the inner
    // layer is added.
    const unsigned groupId = doc->internalAddLayer(group, 0, layerId, imAbove);
    auto* raster = new RasterLayer();
    // The shared pointer owns the layer from here on; the raw pointer stays in use for the setters
    // of the raster type.
    shared_ptr<Layer> inner(raster);
    raster->SetName(QStringLiteral("Inner"));
    raster->SetBlendChannels(doc->channelSet());
    raster->SetPlane(SharedPtr<DataStorage::PixelPlane>(
        makePlane(doc->channelSet(), DataStorage::ctUInt8, 20, 20, [](int, int, int) { return 255; })));
    const unsigned innerId = doc->internalAddLayer(inner, groupId, 0, imAbove);
    ws->Commit();
    ASSERT_NE(innerId, 0u);
    selectOnly(innerId);
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString("All layer data locked"));
    selectOnly(layerId);
    EXPECT_EQ(f.IncompatibilityText(ws.get()), QString()) << "the layer beside the group is free";
}

} // namespace

} // namespace ViewSideRowsTestFile
} // namespace OmbriTest
