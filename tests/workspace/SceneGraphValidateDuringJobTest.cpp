// Validation requests come from the GUI thread at any moment: a photo opened
// again, a filter set, a zoom. While a compose job runs, the job exchanges the
// composite's channel contents with its layer cache's (a one-layer photo shares
// the cache's tiles), so the GUI thread may read nothing of the composite's
// planes then. Run under the thread sanitizer, this test makes a GUI-thread read
// of a plane the job writes show as a race; in every build it checks that the
// composite ends right after each burst of requests.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "SceneGraphTestSupport.h"
#include "tests/common/HangWatchdog.h"

namespace SceneGraphValidateDuringJobTestFile {

using namespace OmbriTest;
using Ombri::Document::Detail::cSceneGraph;

namespace {

// Large enough that each job takes a while (the layer's cache is made from the
// photo before the composite takes its tiles).
constexpr int W = 2048, H = 1536;

int sample(int k, int x, int y)
{
    return (x * 3 + y * 5 + k * 70) % 256;
}

} // namespace

TEST(SceneGraphValidateDuringJob, RequestsWhileAJobRunsLeaveTheCompositeRight)
{
    HangWatchdog watchdog("SceneGraphValidateDuringJob.RequestsWhileAJobRunsLeaveTheCompositeRight", 120000);
    // One opaque layer over the whole photo, as a photo is opened: the job's
    // last step exchanges the composite's channels with the cache's.
    shared_ptr<DocumentData> d = makeDocument(W, H, rgba());
    const unsigned id = addRaster(d, makePlane(rgb(), ctUInt8, W, H, sample));
    cSceneGraph sg;
    FakeView view;
    view.rect = RectT<double>(0, 0, W, H); // the whole photo at full size: level 0, one pass
    view.zoom = 1.0;
    sg.SetImageViewport(&view);
    sg.BuildTree(d, 0, d->activeLayers(), Ombri::Document::sgbmRebuild);
    sg.Validate(Ombri::Document::sgvmSync);
    ASSERT_EQ(sg.state(), 4);
    QCoreApplication::processEvents();

    Region all;
    all.add(RectT<int>(0, 0, W, H));
    constexpr int kTrials = 12;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const bool endSynchronously = trial % 2 == 1;
        sg.InvalidateLayer(id, rgba(), all);
        sg.Validate(Ombri::Document::sgvmAsync); // hands the job to the worker
        // Requests while the job runs and, once it has composed, while it
        // waits for its report (no event is handled here, so it waits until
        // the loop below ends): each compares the composite with the display.
        // The requests are paced, so that the job reaches its last step, the
        // exchange of the channels, within them.
        for (int i = 0; i < 150; ++i) {
            sg.Validate(Ombri::Document::sgvmAsync);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (endSynchronously)
            sg.Validate(Ombri::Document::sgvmSync); // stops the job and composes here
        ASSERT_TRUE(waitUntil([&] { return sg.state() == 4; }, 60000));
        const PixelPlane& composite = sg.composite().levels[0].plane;
        EXPECT_TRUE(sg.composite().levels[0].dirty.channels.isEmpty());
        EXPECT_EQ(sg.displayPyramid().baseLevelIndex(), 0);
        for (const PointT<int> p : {PointT<int>(0, 0), PointT<int>(W - 1, H - 1), PointT<int>(W / 2, 77)}) {
            const RectT<int> px(p.x, p.y, p.x + 1, p.y + 1);
            EXPECT_EQ(samples(composite, Channel::Red, px).at(0), sample(0, p.x, p.y));
            EXPECT_EQ(samples(composite, Channel::Blue, px).at(0), sample(2, p.x, p.y));
            EXPECT_EQ(samples(composite, Channel::Alpha, px).at(0), 255);
        }
    }
}

} // namespace SceneGraphValidateDuringJobTestFile
