// The Clarifex filter in a workspace bound to a real image window (run under a
// display server): the view kept across a level change, the tabs after quick
// changes, the isolation group at the end of the mode and the texts that
// refuse a workspace.

#include <gtest/gtest.h>

#include "modes/clarifex/ClarifexForms_p.h"
#include "tests/modes/filter/ClarifexFilterTestSupport.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"

namespace ModesTest {
namespace ClarifexWindowTestFile {

namespace {

class ClarifexWindowTest : public OmbriTest::WorkSpaceViewTest {
protected:
    void TearDown() override
    {
        panel.reset();
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        OmbriTest::WorkSpaceViewTest::TearDown();
    }
    SmartPtr<FakeClarifex> bindFilter(bool waitFirstRun = true)
    {
        SmartPtr<FakeClarifex> f(new FakeClarifex(settings.get()));
        f->setModeControl(mcMainWindow);
        f->RestoreParameters(*settings, false);
        panel.reset(f->MakePropertyUI());
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
        if (waitFirstRun)
            EXPECT_TRUE(waitFor([&] { return f->runs.load() >= 1 && f->jobKind() == 0 && !f->jobBusy(); }));
        return f;
    }
    bool idle(const SmartPtr<FakeClarifex>& f)
    {
        return waitFor([&] { return f->jobKind() == 0 && !f->jobBusy(); });
    }
    std::unique_ptr<QWidget> panel;
};

TEST_F(ClarifexWindowTest, ZoomAndPivotShowTheSameAreaAcrossLevelChanges)
{
    makeWorkSpace(1600, 1200);  // level 1
    bindWindow(400, 300);
    SmartPtr<FakeClarifex> f = bindFilter();
    ASSERT_EQ(f->level(), 1);
    EXPECT_EQ(window->SplitMode(), int(DataView::SplitTabbed));
    window->SetImagePivotZoom(GPU::DPoint(300, 200), 1.0, true);
    settle();
    // The window may snap the pivot; the level-1 view is what is kept.
    const double zoom1 = window->ImageZoom();
    const GPU::DPoint pivot1 = window->ImagePivot();
    EXPECT_NEAR(pivot1.x, 300, 1);
    EXPECT_NEAR(pivot1.y, 200, 1);
    for (const int l : {0, 2, 3, 1}) {
        ASSERT_TRUE(f->setParamValue(epLevel, l));
        ASSERT_TRUE(idle(f));
        settle();
        EXPECT_EQ(f->level(), l);
        // Level l is 2^(l-1) times smaller than level 1.
        const double k = l >= 1 ? double(1 << (l - 1)) : 0.5;
        EXPECT_DOUBLE_EQ(window->ImageZoom(), zoom1 * k) << "level " << l;
        EXPECT_DOUBLE_EQ(window->ImagePivot().x, pivot1.x / k) << "level " << l;
        EXPECT_DOUBLE_EQ(window->ImagePivot().y, pivot1.y / k) << "level " << l;
        // The views show the current level's pyramids, the old ones are gone.
        EXPECT_TRUE(master()->IsConnected(f->resultPyramid()));
        EXPECT_TRUE(slave()->IsConnected(f->sourcePyramid()));
        for (int m = 0; m < 4; ++m)
            if (m != l) {
                EXPECT_FALSE(master()->IsConnected(&f->levelResult(m))) << m;
                EXPECT_FALSE(slave()->IsConnected(&f->levelSource(m))) << m;
            }
    }
}

TEST_F(ClarifexWindowTest, TwoQuickChangesEndOnTheAfterTabWithoutABox)
{
    makeWorkSpace(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeClarifex> f = bindFilter();
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::MasterIndex);
    Ui_ClarifexFLParams& params = *f->paramsForm();
    f->latch.close();
    params.optS->setIntValue(10);
    f->OnFilterValueChanged();
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    // The second change cancels the first: its -3 shows Before and no box.
    params.optS->setIntValue(20);
    f->OnFilterValueChanged();
    f->latch.release();
    ASSERT_TRUE(idle(f));
    QTest::qWait(30);
    EXPECT_EQ(f->warnings, 0);
    EXPECT_EQ(f->runs.load(), 3);
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::MasterIndex);
    EXPECT_FLOAT_EQ(f->lastResultOptions().s, f->options().s);
}

TEST_F(ClarifexWindowTest, TheIsolationGroupWithoutStepsIsDiscarded)
{
    for (const bool withStep : {false}) {
        SCOPED_TRACE(withStep ? "with a step" : "without a step");
        makeWorkSpace(200, 100);
        bindWindow(400, 300);
        // The tree is copied on write: the root is looked up again after.
        const UndoRedo* root = UndoRedoTree::ActiveGroup(ws->undoTree().State());
        ASSERT_NE(root, nullptr);
        const size_t before = root->entries.size();
        SmartPtr<FakeClarifex> f = bindFilter();
        const int id = f->isolationGroup();
        ASSERT_NE(id, 0);
        EXPECT_EQ(ws->undoTree().State().activeGroupId, id);
        if (withStep) {
            ws->BeginTransaction("Step", "", 0);
            ws->Commit();
        }
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        EXPECT_EQ(f->isolationGroup(), 0);
        EXPECT_NE(ws->undoTree().State().activeGroupId, id);
        root = UndoRedoTree::ActiveGroup(ws->undoTree().State());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->entries.size(), before + (withStep ? 1 : 0));
        ws.reset();
        window.reset();
    }
}

TEST_F(ClarifexWindowTest, IncompatibleWorkspacesGetTheirTexts)
{
    makeWorkSpace(200, 100);
    bindWindow(400, 300);
    SmartPtr<FakeClarifex> f(new FakeClarifex(settings.get()));
    EXPECT_EQ(f->IncompatibilityText(ws.get()), QString());
    const ActiveLayers kept = ws->activeLayers();
    ActiveLayers none;
    ws->SetActiveLayers(none);
    EXPECT_EQ(f->IncompatibilityText(ws.get()), "No layer selected");
    ActiveLayers two = kept;
    two.ids.push_back(kept.ids.front() + 1000);
    ws->SetActiveLayers(two);
    EXPECT_EQ(f->IncompatibilityText(ws.get()), "More than one layer selected");
    ws->SetActiveLayers(kept);
    EXPECT_EQ(f->IncompatibilityText(ws.get()), QString());
}

} // namespace

} // namespace ClarifexWindowTestFile
} // namespace ModesTest
