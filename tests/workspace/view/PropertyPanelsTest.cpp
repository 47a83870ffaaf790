// The blending panel and the shapes panel over a workspace with the real
// compositor: live changes inside one transaction, one undo step or none.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "document/LayerGroup.h"
#include "document/ShapesLayer.h"
#include "gui/ColorPalette.h"
#include "gui/ColorWidget.h"
#include "gui/GradientEdit.h"
#include "gui/LineGradient.h"
#include "gui/OmbriParam.h"
#include "gui/RecentColors.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"
#include "workspace/view/CombinerUI.h"
#include "workspace/view/ShapesLayerUI.h"

namespace PropertyPanelsTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using Ombri::DataStorage::Channel;

namespace {

class PropertyPanelTest : public OmbriTest::WorkSpaceViewTest {
protected:
    // Counts the entries at the root of the undo tree. Tests compare it before and after a panel's
    // life, so what matters is the difference and not the number.
    size_t steps() const { return ws->undoTree().State().root->entries.size(); }
    // Looks the layer up anew on each call, because an edit may put another layer object in the
    // document. Keep no pointer from here across a change.
    const Layer* layer() const { return ws->document()->GetLayer(layerId).get(); }

    // Writes the layer's blend settings as an earlier edit would have.
    void editLayer(const std::function<void(Layer*)>& edit)
    {
        ws->BeginTransaction(QStringLiteral("setup"), QString(), 0);
        shared_ptr<Layer>& l = ws->rwGetLayer(ws->rwDocument(), layerId, 0);
        // The reference points into the writable document, so detaching through it gives the
        // document a layer of its own. Without this, `edit` would write to an object that the
        // state before the transaction may still share.
        l.ExclusiveData();
        edit(l.get());
        ws->Commit();
    }

    void selectMode(CombinerUI& panel, LayerCombiner::eMode mode)
    {
        QComboBox* box = panel.blendModeBox();
        // The entry is found by the mode stored in it, so the order of the list does not matter.
        // findData returns -1 for a missing mode, and the assertion then leaves this helper
        // without changing the box.
        const int i = box->findData(int(mode), Qt::UserRole);
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
    }

    void commitOpacity(CombinerUI& panel, int value)
    {
        // The control's commit path: a typed value reported once.
        panel.opacityControl()->setIntValue(value);
        // The panel takes percent and the combiner keeps a fraction, so 40 here is read back as
        // 0.4.
        panel.OnOpacityChanged(value);
    }

    void moveBlendIf(CombinerUI& panel, LineGradient* slider, const std::vector<float>& points)
    {
        // The signal carries no points, so they have to be in the slider before it is emitted. The
        // four values run from 0 to 1 and become the filter's a, b, c and d as bytes from 0 to
        // 255.
        slider->setPointList(points);
        emit slider->valueCommit();
    }
};

} // namespace

TEST_F(PropertyPanelTest, MakePropertyUIMakesThePanelsOnceTheViewSideIsInstalled)
{
    makeWorkSpace();
    std::unique_ptr<QWidget> panel(
        static_cast<QWidget*>(layer()->combiner()->MakePropertyUI(static_cast<const void*>(layer()))));
    ASSERT_TRUE(panel);
    // The factory's result reaches the test as a plain widget pointer, so qobject_cast is what
    // proves the real type.
    EXPECT_TRUE(qobject_cast<CombinerUI*>(panel.get()));
    EXPECT_EQ(panel->objectName(), "CombinerUIClass");
    ShapesLayer shapes;
    std::unique_ptr<QWidget> shapesPanel(static_cast<QWidget*>(shapes.MakePropertyUI(nullptr)));
    EXPECT_TRUE(qobject_cast<ShapesLayerUI*>(shapesPanel.get()));
}

TEST_F(PropertyPanelTest, AcceptWithoutChangeRollsBack)
{
    makeWorkSpace();
    const size_t before = steps();
    CombinerUI panel(layer());
    // start opens the transaction in which all live changes are made, and accept ends it. With
    // nothing changed, even accept(true) rolls back, so no empty undo step is left.
    panel.start(ws.get());
    EXPECT_TRUE(ws->InTransaction());
    panel.accept(true);
    EXPECT_FALSE(ws->InTransaction());
    EXPECT_EQ(steps(), before);
}

TEST_F(PropertyPanelTest, ModeThereAndBackLeavesNoStep)
{
    makeWorkSpace();
    const size_t before = steps();
    CombinerUI panel(layer());
    panel.start(ws.get());
    selectMode(panel, LayerCombiner::Multiply);
    EXPECT_EQ(layer()->combiner()->mode(), LayerCombiner::Multiply) << "the change shows at once";
    // The accepted state is judged against the one at the start, not by whether an edit took
    // place: Normal to Multiply and back to Normal counts as no change.
    selectMode(panel, LayerCombiner::Normal);
    panel.accept(true);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(layer()->combiner()->mode(), LayerCombiner::Normal);
}

TEST_F(PropertyPanelTest, OpacityChangeIsOneUndoStep)
{
    makeWorkSpace();
    const size_t before = steps();
    CombinerUI panel(layer());
    panel.start(ws.get());
    commitOpacity(panel, 50);
    // Both values go into the one open transaction. Undo therefore leads from 0.4 straight to the
    // opacity before the panel, without a stop at 0.5.
    commitOpacity(panel, 40);
    panel.accept(true);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(ws->undoTree().State().actionName, "Blend Property");
    EXPECT_FLOAT_EQ(layer()->combiner()->opacity(), 0.4f);
}

// The compositor's nodes hold the layer's combiner and filter and read them on
// their worker: a later change must write copies, never the shared objects.
TEST_F(PropertyPanelTest, EveryChangeDetachesTheSharedCombinerAndFilter)
{
    makeWorkSpace();
    CombinerUI panel(layer());
    panel.start(ws.get());
    // These first edits give the layer a combiner with known values and create its filter, so
    // there is something to hold on to below.
    commitOpacity(panel, 50);
    moveBlendIf(panel, panel.thisLayerSlider(), {0.1f, 0.2f, 0.8f, 0.9f});
    // What a node built now would hold.
    const shared_ptr<LayerCombiner> heldCombiner = layer()->combiner();
    const SharedPtr<LayerCombinerFilter> heldFilter = layer()->combinerFilter();
    ASSERT_TRUE(heldFilter);
    commitOpacity(panel, 30);
    moveBlendIf(panel, panel.thisLayerSlider(), {0.0f, 0.3f, 0.7f, 1.0f});
    // The held objects have to keep the first values while the layer shows the second. In bytes,
    // the point at 0.2 is 0.2 x 255 = 51, and the one at 0.3 is 76.5, rounded to 77.
    EXPECT_FLOAT_EQ(heldCombiner->opacity(), 0.5f);
    EXPECT_EQ(heldFilter.constData()->thisLayer().b, 51);
    EXPECT_FLOAT_EQ(layer()->combiner()->opacity(), 0.3f);
    EXPECT_EQ(layer()->combinerFilter().constData()->thisLayer().b, 77);
    panel.accept(true);
    EXPECT_FLOAT_EQ(layer()->combiner()->opacity(), 0.3f);
}

// Under the thread sanitizer: changes while the compositor's worker composes
// over the panel's writable layer.
TEST_F(PropertyPanelTest, ChangesDuringACompositionRaceWithNothing)
{
    makeWorkSpace(600, 400);
    CombinerUI panel(layer());
    panel.start(ws.get());
    QSignalSpy validated(ws->sceneGraph()->ValidationNotifier(), SIGNAL(Validated(const Ombri::Document::DocumentData*)));
    // Each round changes the layer before and after asking for a composition, so the later edits
    // can meet a worker that is still reading. The last opacity is 85 - 3 x 10 = 55, the 0.55
    // checked at the end.
    for (int i = 0; i < 4; ++i) {
        commitOpacity(panel, 90 - i * 10);
        moveBlendIf(panel, panel.underLayerSlider(), {0.0f, 0.05f * i, 0.9f, 1.0f});
        ws->sceneGraph()->Validate(0);
        commitOpacity(panel, 85 - i * 10);
        moveBlendIf(panel, panel.thisLayerSlider(), {0.02f * i, 0.1f, 0.9f, 1.0f});
    }
    // The composition has to end before the panel closes its transaction and the final value is
    // read.
    ws->sceneGraph()->WaitEndProcessing(true);
    panel.accept(true);
    EXPECT_FLOAT_EQ(layer()->combiner()->opacity(), 0.55f);
}

TEST_F(PropertyPanelTest, FullBlendIfRemovesTheFilter)
{
    makeWorkSpace();
    const size_t before = steps();
    {
        CombinerUI panel(layer());
        panel.start(ws.get());
        moveBlendIf(panel, panel.thisLayerSlider(), {0.1f, 0.2f, 0.8f, 0.9f});
        EXPECT_TRUE(layer()->combinerFilter());
        // The points 0, 0, 1, 1 let the full range through, so a filter with them has no effect
        // and is taken off the layer. The layer is then as it was at the start, and accept leaves
        // no step.
        moveBlendIf(panel, panel.thisLayerSlider(), {0.0f, 0.0f, 1.0f, 1.0f});
        panel.accept(true);
    }
    EXPECT_EQ(steps(), before) << "no filter before, none after";
    EXPECT_FALSE(layer()->combinerFilter());

    editLayer([](Layer* l) {
        SharedPtr<LayerCombinerFilter> f(new LayerCombinerFilter);
        f.data()->underlyingLayer().a = 10;
        f.data()->underlyingLayer().b = 20;
        l->SetCombinerFilter(f);
    });
    // Counted after the setup, because its own commit can add to the number.
    const size_t withFilter = steps();
    CombinerUI panel(layer());
    panel.start(ws.get());
    // The same full range now removes a filter that was there when the panel started. That is a
    // real change, so this time accept keeps one step.
    moveBlendIf(panel, panel.underLayerSlider(), {0.0f, 0.0f, 1.0f, 1.0f});
    panel.accept(true);
    EXPECT_EQ(steps(), withFilter + 1);
    EXPECT_FALSE(layer()->combinerFilter());
}

TEST_F(PropertyPanelTest, CrossingPointsAreOrderedFromTheTop)
{
    makeWorkSpace();
    CombinerUI panel(layer());
    panel.start(ws.get());
    moveBlendIf(panel, panel.thisLayerSlider(), {0.0f, 0.6f, 0.5f, 1.0f});
    // The points become the bytes 0, 153, 128 and 255, and are then limited from the top down: c
    // stays 128, b may not exceed c and drops from 153 to 128, and a stays 0. Going upwards
    // instead would have raised c to 153.
    const LayerCombinerFilter::sParam r = layer()->combinerFilter().constData()->thisLayer();
    EXPECT_EQ(r.a, 0);
    EXPECT_EQ(r.b, 128);
    EXPECT_EQ(r.c, 128);
    EXPECT_EQ(r.d, 255);
    EXPECT_EQ(panel.valueLabel(0)->text(), "0 / 128");
    EXPECT_EQ(panel.valueLabel(1)->text(), "128 / 255");
    panel.accept(false);
}

TEST_F(PropertyPanelTest, LoadedSettings)
{
    makeWorkSpace();
    editLayer([](Layer* l) {
        shared_ptr<LayerCombiner> c(new LayerCombiner);
        // The control shows whole percent, so 99.6 appears as 100. The number shown is therefore
        // not the value stored, and a change has to be judged against the stored one.
        c->SetOpacityCoeff(0.996f);
        l->SetCombiner(c);
    });
    CombinerUI panel(layer());
    EXPECT_EQ(panel.opacityControl()->intValue(), 100);
    panel.start(ws.get());
    const size_t before = steps();
    panel.OnOpacityChanged(100);  // 1.0 against 0.996: a change
    EXPECT_FLOAT_EQ(layer()->combiner()->opacity(), 1.0f);
    // Cancelling has to bring back the exact 0.996, not the rounded value from the control.
    panel.accept(false);
    EXPECT_EQ(steps(), before);
    EXPECT_FLOAT_EQ(layer()->combiner()->opacity(), 0.996f);

    // An RGB document: three boxes, the fourth hidden.
    CombinerUI rgb(layer());
    rgb.start(ws.get());
    EXPECT_EQ(rgb.channelBox(0)->text(), "R");
    EXPECT_EQ(rgb.channelBox(1)->text(), "G");
    EXPECT_EQ(rgb.channelBox(2)->text(), "B");
    // isHidden tells whether the box itself was hidden. isVisible would be false for all four, as
    // the panel is not shown in this test.
    EXPECT_TRUE(rgb.channelBox(3)->isHidden());
    EXPECT_TRUE(rgb.channelBox(0)->isChecked());
    rgb.channelBox(1)->setChecked(false);
    EXPECT_FALSE(layer()->blendChannels().contains(Channel::Green));
    rgb.accept(true);
    EXPECT_EQ(ws->undoTree().State().actionName, "Blend Property");

    // A group without combiner is Pass Through.
    LayerGroup group;
    // The group belongs to no workspace, so this panel is just built and not started; the mode is
    // already chosen in the constructor.
    CombinerUI groupPanel(&group);
    EXPECT_EQ(groupPanel.blendModeBox()->currentData(Qt::UserRole).toInt(), int(LayerCombiner::PassThrough));
}

// ---- shapes panel

namespace {

class ShapesPanelTest : public PropertyPanelTest {
protected:
    // A 200 x 100 document whose only layer is a shapes layer holding one
    // 100 x 50 rectangle at (20, 20), rendered.
    void makeShapesWorkSpace()
    {
        makeWorkSpace(0, 0);
        SharedPtr<DataStorage::PixelPlane> image(OmbriTest::makePlane(
            DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, true), DataStorage::ctUInt8, 200,
            100, [](int, int, int) { return 0; }));
        snapshots_t out;
        auto* l = static_cast<ShapesLayer*>(
            UserCommands::CreateDocument(out, ltShapes, image, QImage(), 72, *settings));
        // The base fixture's layer() searches by this id, so it has to name the shapes layer
        // before any helper is used.
        layerId = l->id();
        ShapesLayer::sDataHolder* h = l->rwDataHolder().data();
        SharedPtr<Shape_Elements> list(new Shape_Elements);
        // Five points for four corners: the last returns to (20, 20) and closes the outline. The
        // box is 120 - 20 = 100 wide and 70 - 20 = 50 high.
        list.data()->SetElements({{20, 20, 0}, {120, 20, 1}, {120, 70, 1}, {20, 70, 1}, {20, 20, 1}});
        list.data()->SetWindingFill(true);
        h->shapes.data()->rwShapes().push_back(list);
        Scriptable::BufferMgr pool;
        // The offset has to be set before the raster is made, since UpdateRasterPlane reads it to
        // place the shapes. The document goes to the workspace after that, so these direct writes
        // need no transaction.
        UpdateShapeLayerOffset(h, l, l->GetXForm(pool, true), pool);
        h->UpdateRasterPlane(Ombri::Detail::tRegion<int>(), SizeT<int>(200, 100), l->offset(), pool, nullptr);
        ws->SetDocuments(out, "shapes", true);
    }
    // The cast is unchecked and holds once makeShapesWorkSpace has made the layer.
    const ShapesLayer* shapes() const { return static_cast<const ShapesLayer*>(layer()); }
};

} // namespace

TEST_F(ShapesPanelTest, DefaultsShowAndAcceptWithoutChangeRollsBack)
{
    makeShapesWorkSpace();
    const size_t before = steps();
    ShapesLayerUI panel(shapes());
    panel.start(ws.get());
    EXPECT_EQ(panel.workingCopy().fillMode, ShapesLayer::fmSolid);
    EXPECT_TRUE(panel.fillModeButton(1)->isChecked());
    EXPECT_TRUE(panel.strokeModeButton(0)->isChecked());
    EXPECT_EQ(panel.scaleBox()->value(), 100);
    EXPECT_EQ(panel.opacityControl()->intValue(), 100);
    EXPECT_EQ(panel.widthControl()->intValue(), 1);
    EXPECT_EQ(panel.smoothControl()->intValue(), 100);
    EXPECT_TRUE(panel.ditherBox()->isChecked());
    EXPECT_TRUE(panel.alignBox()->isChecked());
    // The defaults are a solid fill and no stroke, so controls for the stroke and the gradient
    // show their values but cannot be used.
    EXPECT_FALSE(panel.widthControl()->isEnabled()) << "no stroke";
    EXPECT_FALSE(panel.scaleBox()->isEnabled()) << "no gradient";
    EXPECT_EQ(panel.tabs()->tabText(0), "Shape Fill");
    EXPECT_EQ(panel.tabs()->tabText(1), "Stroke Color");
    panel.accept(true);
    EXPECT_EQ(steps(), before);
}

TEST_F(ShapesPanelTest, ColourThereAndBackLeavesNoStep)
{
    makeShapesWorkSpace();
    const size_t before = steps();
    ShapesLayerUI panel(shapes());
    panel.start(ws.get());
    panel.OnSCColorFinished(DataStorage::ColorExchange(QColor(200, 10, 10)));
    const DataStorage::PixelPlane& plane = shapes()->RasterPlane();
    std::vector<unsigned char> red(1);
    // The plane is addressed from the layer's offset of (20, 20), so (50, 25) is the middle of the
    // 100 x 50 rectangle. The right and bottom edges are exclusive, which makes this one pixel.
    DataStorage::getData(*plane.channelReadOnly(Channel::Red), RectT<int>(50, 25, 51, 26), red.data(), 1);
    EXPECT_EQ(red[0], 200) << "rendered at once";
    // Black is the fill the layer started with, so the panel ends where it began even though the
    // layer was rendered twice in between.
    panel.OnSCColorFinished(DataStorage::ColorExchange(QColor(Qt::black)));
    panel.accept(true);
    EXPECT_EQ(steps(), before);
}

TEST_F(ShapesPanelTest, ScaleIsClampedAndAChangeIsOneStep)
{
    makeShapesWorkSpace();
    const size_t before = steps();
    ShapesLayerUI panel(shapes());
    panel.start(ws.get());
    panel.fillModeButton(2)->click();
    EXPECT_EQ(panel.workingCopy().fillMode, ShapesLayer::fmGradient);
    // The scale is given in percent, limited to 10 to 150 and stored as a fraction: 5 becomes 0.10
    // and 500 becomes 1.50, while 150 and 37 pass unchanged.
    for (auto c : {std::make_pair(5, 0.10), std::make_pair(500, 1.50), std::make_pair(150, 1.50),
                   std::make_pair(37, 0.37)}) {
        panel.OnBgrGradientScale(c.first);
        EXPECT_DOUBLE_EQ(panel.workingCopy().gradientParams.scale, c.second) << c.first;
    }
    // Defaults on the fill tab keep the fill mode.
    panel.OnBgrDefaults();
    EXPECT_EQ(panel.workingCopy().fillMode, ShapesLayer::fmGradient);
    EXPECT_DOUBLE_EQ(panel.workingCopy().gradientParams.scale, 1.0);
    panel.accept(true);
    // The scale is back at its default, but the fill mode went from solid to gradient, and that is
    // enough for a step.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(ws->undoTree().State().actionName, "Shapes Layer Property");
    EXPECT_EQ(shapes()->dataHolder().constData()->properties.fillMode, ShapesLayer::fmGradient);
}

TEST_F(ShapesPanelTest, WiderMiterStrokeMovesTheLayerByTheMargin)
{
    makeShapesWorkSpace();
    ShapesLayerUI panel(shapes());
    panel.start(ws.get());
    panel.tabs()->setCurrentIndex(1);
    panel.strokeModeButton(1)->click();
    ASSERT_EQ(panel.workingCopy().strokeMode, 1);
    const PointT<int> before = shapes()->offset();
    EXPECT_EQ(before, PointT<int>(20, 20));
    // A miter corner reaches further out than half the pen's width, so the raster needs room
    // around the shape. Here the margin is 6 pixels, which moves the offset from 20 to 14 on both
    // axes.
    panel.OnPenWidthChanged(3);
    EXPECT_EQ(shapes()->offset(), PointT<int>(14, 14));
    // The shapes keep their place in the document: the box starts at the margin.
    Scriptable::BufferMgr pool;
    // Offset and box have to move against each other: 14 + 6 is still 20 in the document, and the
    // size stays 106 - 6 = 100 by 56 - 6 = 50.
    EXPECT_EQ(shapes()->dataHolder().constData()->shapes.constData()->BoundsBox(pool), RectT<int>(6, 6, 106, 56));
    // Stroke defaults keep the stroke mode.
    panel.OnPenDefaults();
    EXPECT_EQ(panel.workingCopy().strokeMode, 1);
    EXPECT_EQ(panel.workingCopy().strokeWidth, 1);
    panel.accept(false);
    EXPECT_EQ(shapes()->offset(), PointT<int>(20, 20));
}

namespace {

void press(QWidget& w, QEvent::Type type, QPoint at)
{
    // Qt separates the button that caused an event from those held during it. A release has no
    // button held any more, and a move has one held but none as its cause; handlers that test
    // either need both right.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    // sendEvent returns after the widget has handled the event, so callers can check the result on
    // their next line.
    QApplication::sendEvent(&w, &e);
}

int sampleAt(const ShapesLayer* layer, Channel c, int x, int y)
{
    // One byte is enough because the test document has 8 bits per channel. The position counts
    // from the plane's corner, not from the document's.
    unsigned char v = 0;
    DataStorage::getData(*layer->RasterPlane().channelReadOnly(c), RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

QColor shown(const DataStorage::ColorExchange& c) { return c.GetQColor(CMM::cProfile::ptr_t()); }

} // namespace

TEST_F(ShapesPanelTest, PaletteChoiceChangesTheFillColourAsOneStepOnFinish)
{
    makeShapesWorkSpace();
    const size_t before = steps();
    ShapesLayerUI panel(shapes());
    panel.setRecentColorsSettings(settings.get());
    panel.start(ws.get());
    GUI::ColorPalette* palette = panel.palette(0);
    // At a width of 360 the x position can be read as a hue in degrees, so 120 is pure green. Row
    // 50 is the middle of the 101 rows.
    palette->resize(360, 101);
    // While choosing only the swatch follows.
    press(*palette, QEvent::MouseButtonPress, QPoint(0, 50));
    EXPECT_EQ(shown(panel.workingCopy().fillColor), QColor(Qt::black));
    EXPECT_EQ(sampleAt(shapes(), Channel::Red, 50, 25), 0);
    press(*palette, QEvent::MouseMove, QPoint(240, 50));
    // The release is at another place than the last move, so the green below shows that the point
    // of release decides and not the last point passed.
    press(*palette, QEvent::MouseButtonRelease, QPoint(120, 50));
    EXPECT_EQ(shown(panel.workingCopy().fillColor), QColor(0, 255, 0));
    EXPECT_EQ(sampleAt(shapes(), Channel::Green, 50, 25), 255) << "rendered at once";
    EXPECT_EQ(sampleAt(shapes(), Channel::Red, 50, 25), 0);
    ASSERT_FALSE(panel.recentColors(0)->colors().empty());
    EXPECT_EQ(shown(panel.recentColors(0)->colors().front()), QColor(0, 255, 0));
    EXPECT_TRUE(panel.recentColors(1)->colors().empty()) << "only the tab's own strip";
    // A colour picked in the palette enters the strip but does not mark the strips as used; taking
    // one from a strip does.
    EXPECT_FALSE(panel.recentColorsUsed());
    panel.accept(true);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(ws->undoTree().State().actionName, "Shapes Layer Property");
    EXPECT_EQ(shown(shapes()->dataHolder().constData()->properties.fillColor), QColor(0, 255, 0));
}

TEST_F(ShapesPanelTest, GradientEditChangesTheLayersGradient)
{
    makeShapesWorkSpace();
    const size_t before = steps();
    ShapesLayerUI panel(shapes());
    panel.start(ws.get());
    panel.fillModeButton(2)->click();
    GUI::GradientEdit* edit = panel.gradientEdit();
    ASSERT_GE(edit->minimumHeight(), 24);
    EXPECT_EQ(edit->data().points.size(), 2u) << "shows the layer's gradient";
    // The stop positions span 100 pixels with 4 more at the left, so x is read as (x - 4) / 100:
    // 54 is 0.5, 29 is 0.25 and 84 is 0.8.
    edit->resize(109, 24);
    press(*edit, QEvent::MouseButtonPress, QPoint(54, 5));  // a stop at 0.5
    press(*edit, QEvent::MouseMove, QPoint(29, 5));         // moved to 0.25
    press(*edit, QEvent::MouseButtonRelease, QPoint(29, 5));
    // The reference points into the layer's current data, so it is read before the next edit,
    // which may replace that data.
    const auto& stops = shapes()->dataHolder().constData()->properties.gradient.points;
    ASSERT_EQ(stops.size(), 3u) << "the writable layer took the edit";
    EXPECT_FLOAT_EQ(stops[1].location, 0.25f);
    EXPECT_EQ(panel.workingCopy().gradient.points.size(), 3u);
    // A smoothness from the slider survives the editor's next edit.
    panel.OnGrSmoothChanged(40);
    // The press at height 20 takes hold of the stop already at 0.25, whereas the earlier one at
    // height 5 added a stop. The count stays at three and the middle stop moves to 0.8.
    press(*edit, QEvent::MouseButtonPress, QPoint(29, 20));
    press(*edit, QEvent::MouseMove, QPoint(84, 20));
    press(*edit, QEvent::MouseButtonRelease, QPoint(84, 20));
    EXPECT_FLOAT_EQ(panel.workingCopy().gradient.points[1].location, 0.8f);
    // The editor reports a whole gradient, so the smoothness set through the slider has to be in
    // the editor's data too, or this drag would have put the old value back.
    EXPECT_EQ(panel.workingCopy().gradient.smoothness, 40);
    EXPECT_EQ(shapes()->dataHolder().constData()->properties.gradient.smoothness, 40);
    panel.accept(true);
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(ShapesPanelTest, ControlsEnabledByFillAndStrokeMode)
{
    makeShapesWorkSpace();
    ShapesLayerUI panel(shapes());
    panel.start(ws.get());
    struct Case {
        int fill, stroke;
        bool solidControls, gradientControls, opacity, strokeControls;
    };
    // All six pairs of three fill and two stroke modes. Solid controls follow fill 1, gradient
    // controls fill 2, opacity any fill but 0, and stroke controls stroke 1, whatever the other
    // mode is. The panel is not reset between rows, so controls also have to go off again, as from
    // {2, 0} to {0, 1}.
    const Case cases[] = {
        {0, 0, false, false, false, false}, {1, 0, true, false, true, false}, {2, 0, false, true, true, false},
        {0, 1, false, false, false, true},  {1, 1, true, false, true, true},  {2, 1, false, true, true, true},
    };
    for (const Case& c : cases) {
        panel.tabs()->setCurrentIndex(0);
        panel.fillModeButton(c.fill)->click();
        panel.tabs()->setCurrentIndex(1);
        panel.strokeModeButton(c.stroke)->click();
        const std::string at = std::to_string(c.fill) + "/" + std::to_string(c.stroke);
        // The list type is spelled out because the widgets are of different classes and no common
        // type would be deduced. isEnabled does not depend on visibility, so controls on the tab
        // that is not shown can be checked too.
        for (QWidget* w : std::initializer_list<QWidget*>{panel.palette(0), panel.swatch(0), panel.recentColors(0)})
            EXPECT_EQ(w->isEnabled(), c.solidControls) << at << " " << w->metaObject()->className();
        for (QWidget* w : std::initializer_list<QWidget*>{panel.gradientEdit(), panel.reverseButton(),
                                                          panel.menuButton(0), panel.ditherBox(), panel.alignBox(),
                                                          panel.scaleBox(), panel.rotateBox(), panel.smoothControl()})
            EXPECT_EQ(w->isEnabled(), c.gradientControls) << at << " " << w->metaObject()->className();
        EXPECT_EQ(panel.opacityControl()->isEnabled(), c.opacity) << at;
        for (QWidget* w : std::initializer_list<QWidget*>{panel.palette(1), panel.swatch(1), panel.recentColors(1),
                                                          panel.widthControl(), panel.menuButton(1),
                                                          panel.menuButton(2), panel.menuButton(3)})
            EXPECT_EQ(w->isEnabled(), c.strokeControls) << at << " " << w->metaObject()->className();
    }
    panel.accept(false);
}

TEST_F(ShapesPanelTest, RecentColoursSurviveANewPanel)
{
    makeShapesWorkSpace();
    {
        // The block destroys this panel before the next one is made, so the settings are the one
        // way for the colours to get across.
        ShapesLayerUI panel(shapes());
        panel.setRecentColorsSettings(settings.get());
        panel.start(ws.get());
        panel.OnSCColorFinished(DataStorage::ColorExchange(QColor(200, 10, 10)));
        panel.OnSCColorFinished(DataStorage::ColorExchange(QColor(10, 10, 200)));
        // A colour taken from the strip: the strips are to be saved.
        GUI::RecentColors* strip = panel.recentColors(0);
        strip->resize(200, 16);
        // New colours go to the front, so the strip holds blue and then red, and x = 20 falls in
        // the second cell. Choosing red moves it to the front instead of adding it again.
        press(*strip, QEvent::MouseButtonPress, QPoint(20, 5));  // cell 1: the red one
        EXPECT_TRUE(panel.recentColorsUsed());
        EXPECT_EQ(shown(panel.workingCopy().fillColor), QColor(200, 10, 10));
        EXPECT_EQ(shown(strip->colors().front()), QColor(200, 10, 10)) << "pushed to the front";
        // Moving to the stroke tab hands the fill strip over through the settings.
        panel.tabs()->setCurrentIndex(1);
        // The change of tab has saved the strip and cleared the mark, so the mark tells of choices
        // not yet saved.
        EXPECT_FALSE(panel.recentColorsUsed());
        ASSERT_EQ(panel.recentColors(1)->colors().size(), 2u);
        EXPECT_EQ(shown(panel.recentColors(1)->colors()[0]), QColor(200, 10, 10));
        // The stroke strip is disabled while there is no stroke, and Qt widgets ignore mouse
        // presses when disabled, so the mode has to be set before the press.
        panel.strokeModeButton(1)->click();
        panel.recentColors(1)->resize(200, 16);
        // This strip was loaded as red and then blue, so the second cell is blue. Choosing it
        // gives blue and then red, the order expected from the new panel.
        press(*panel.recentColors(1), QEvent::MouseButtonPress, QPoint(20, 5));  // the blue one
        EXPECT_EQ(shown(panel.workingCopy().strokeColor), QColor(10, 10, 200));
        panel.accept(true);
    }
    ShapesLayerUI again(shapes());
    again.setRecentColorsSettings(settings.get());
    again.start(ws.get());
    // Both tabs show the order last left on the stroke tab, so they load the same saved colours
    // and not a list for each tab.
    for (int tab : {0, 1}) {
        const auto& colours = again.recentColors(tab)->colors();
        ASSERT_EQ(colours.size(), 2u) << tab;
        EXPECT_EQ(shown(colours[0]), QColor(10, 10, 200)) << tab;
        EXPECT_EQ(shown(colours[1]), QColor(200, 10, 10)) << tab;
    }
    // Loading colours from the settings does not count as using them.
    EXPECT_FALSE(again.recentColorsUsed());
    again.accept(false);
}

} // namespace PropertyPanelsTestFile
