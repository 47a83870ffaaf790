// The viewport over the compositor's display pyramid while the compositor's
// worker composes: the texture grid reads tiles on the GUI thread that the
// worker's passes write. Repaints every few milliseconds during both passes,
// pans and zooms; run in the ThreadSanitizer build it must give no report, in
// the others it checks that the picture ends up composed and shown.

#include <gtest/gtest.h>

#include <QTimer>

#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/VirtualImage.h"
#include "tests/gpu/ViewportTestSupport.h"
#include "tests/workspace/SceneGraphTestSupport.h"

namespace ViewportComposeTestFile {

using namespace OmbriTest;
using Ombri::Document::Detail::cSceneGraph;
using Ombri::GPU::DPoint;
using Ombri::GPU::FastViewport;

namespace {

constexpr int kW = 1536, kH = 1152;

shared_ptr<DocumentData> largeDocument()
{
    shared_ptr<DocumentData> d = makeDocument(kW, kH, rgba());
    addRaster(d, makePlane(rgba(), ctUInt8, kW, kH, [](int k, int x, int y) {
        return k == 3 ? 255 : (x * (k + 1) + y * 3) % 256;
    }));
    addRaster(d, makePlane(rgba(), ctUInt8, 700, 500, [](int k, int x, int y) { return k == 3 ? 160 : (x ^ y) % 256; }),
              PointT<int>(300, 200), LayerCombiner::Multiply, 0.5f);
    return d;
}

class ViewportCompose : public ViewportGLTest {
protected:
    void TearDown() override
    {
        if (vp && sg)
            vp->Disconnect(&sg->displayPyramid());
        if (sg)
            sg->StopJobContext();
        ViewportGLTest::TearDown();
        sg.reset();
    }
    std::unique_ptr<cSceneGraph> sg;
};

TEST_F(ViewportCompose, RepaintsWhileTheWorkerComposes)
{
    shared_ptr<DocumentData> doc = largeDocument();
    sg.reset(new cSceneGraph());
    sg->SetImageViewport(vp.get());
    sg->BuildTree(doc, 0, doc->activeLayers(), Ombri::Document::sgbmRebuild);
    vp->Connect(&sg->displayPyramid(), DPoint(0, 0), Ombri::DataView::MainPlane, 1, Ombri::GPU::InsertAbove,
                nullptr);
    QObject::connect(vp.get(), &FastViewport::ImageZoomed, sg.get(), &cSceneGraph::ViewportZoomed);
    QObject::connect(vp.get(), &FastViewport::ViewportMoved, sg.get(), [this](const DPoint&) { sg->ViewportPanned(); });
    sg->Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg->state(), 4);
    vp->Fit2Viewport(false);

    // Frames every 4 ms for the whole run.
    int frames = 0;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        widget->UpdateGPU();
        ++frames;
    });
    repaint.start(4);

    // Changes over the whole picture, composed on the worker in two passes,
    // while the view zooms in and pans over it.
    struct Step {
        double zoom;
        DPoint pivot;
    };
    const Step steps[] = {{0.5, DPoint(768, 576)}, {1.0, DPoint(300, 300)}, {0.25, DPoint(768, 576)},
                          {2.0, DPoint(1200, 900)}};
    Region all;
    all.add(RectT<int>(0, 0, kW, kH));
    for (const Step& s : steps) {
        sg->InvalidateLayer(1, rgba(), all);
        vp->SetImagePivotScale(s.pivot, DPoint(s.zoom, s.zoom), false);
        waitUntil([&] { return false; }, 150);
        vp->SetImagePivot(DPoint(s.pivot.x + 200, s.pivot.y + 100), false);
        ASSERT_TRUE(waitUntil([&] { return sg->state() == 4 && !sg->JobInProcessing(); }, 60000));
    }
    repaint.stop();
    EXPECT_GT(frames, 10);
    // The last view shows the composed display pyramid: its level for 200 %.
    ASSERT_TRUE(paintFrame());
    auto* item = static_cast<Ombri::GPU::VirtualImage*>(vp->ItemOf(&sg->displayPyramid()));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->CoveredRect().isEmpty());
    EXPECT_EQ(item->Grid().Level(), 0);
}

} // namespace

} // namespace ViewportComposeTestFile
