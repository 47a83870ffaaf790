// The workspace driving the real compositor: a document made from an image,
// changed in transactions as tools change it, with undo, redo and rollback, and
// the composite checked against the layers blended over whole planes in the test.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "SceneGraphTestSupport.h"
#include "utils/Settings.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/UserCommands.h"
#include "workspace/WorkSpace.h"

namespace WorkSpaceCompositorTestFile {

using namespace OmbriTest;
using Ombri::Document::SceneGraphAdapter;
using Ombri::Document::WorkSpace;
using Ombri::Document::Detail::cSceneGraph;

namespace {

constexpr int W = 512, H = 384;

// Counts the compositor's reports and keeps the union of what each pass composed.
class WatchedSceneGraph : public cSceneGraph {
public:
    Region composed;
    int reports = 0;
    int validated = 0;
    const DocumentData* lastValidated = nullptr;

    WatchedSceneGraph()
    {
        connect(this, &cSceneGraph::Validated, this, [this](const DocumentData* d) {
            ++validated;
            lastValidated = d;
        });
    }
    void SignalFromWorkThread(int pass, const void* dirty) override
    {
        ++reports;
        if (dirty) {
            for (const RectT<int>& r : static_cast<const ChannelsDirty*>(dirty)->UnionRegion())
                composed.add(r);
        }
        cSceneGraph::SignalFromWorkThread(pass, dirty);
    }
    void forget()
    {
        composed = Region();
        reports = 0;
    }
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Ombri::TSettings<QSettings>> settings;
    WatchedSceneGraph* sg = nullptr;
    std::unique_ptr<WorkSpace> ws;
    unsigned layerId = 0;
    std::vector<int> changes;

    // `tweak` may change the new document before it is installed.
    explicit Fixture(ChannelType type, const std::function<void(shared_ptr<DocumentData>&)>& tweak = nullptr)
    {
        store = std::make_unique<QSettings>(dir.filePath("ombri.ini"), QSettings::IniFormat);
        settings = std::make_unique<Ombri::TSettings<QSettings>>(store.get());
        auto owned = std::make_unique<WatchedSceneGraph>();
        sg = owned.get();
        ws = std::make_unique<WorkSpace>(std::make_unique<SceneGraphAdapter>(std::move(owned)));
        const int top = type == ctUInt8 ? 255 : 65535;
        // An RGB image without alpha, as a loader gives it.
        SharedPtr<PixelPlane> image(makePlane(rgb(), type, W, H, [top](int k, int x, int y) {
            return ((x * 3 + y * 5 + k * 70) % 256) * top / 255;
        }));
        snapshots_t out;
        Layer* layer = Ombri::Document::UserCommands::CreateDocument(out, ltRaster, image, QImage(), 72, *settings);
        layerId = layer->id();
        if (tweak)
            tweak(out.entries[0].first);
        QObject::connect(ws.get(), &WorkSpace::WorkSpaceChanges, [this](int c) { changes.push_back(c); });
        ws->SetDocuments(out, "image", true);
    }

    const PixelPlane& plane() const { return ws->RasterLayerPlane(layerId); }

    // What a painting tool does: a transaction, the layer for writing, the
    // pixels, the report of the painted area, the commit (or the rollback).
    void paint(const RectT<int>& r, int value, bool commit = true)
    {
        ws->BeginTransaction("Paint", "", 0);
        shared_ptr<DocumentData>& doc = ws->rwDocument();
        shared_ptr<Layer>& layer = ws->rwGetLayer(doc, layerId, 1);
        ASSERT_TRUE(layer);
        auto* raster = static_cast<RasterLayer*>(layer.get());
        PixelPlane& p = *raster->rwPlane().data();
        const ChannelType type = p.channelType(Channel::Red);
        const int top = type == ctUInt8 ? 255 : 65535;
        if (type == ctUInt8) {
            const uint8_t v[4] = {uint8_t(value), uint8_t(255 - value), uint8_t(value / 2), uint8_t(top)};
            fill(p, r, v, PixelFormat(rgba(), type));
        } else {
            const uint16_t v[4] = {uint16_t(value * 257), uint16_t((255 - value) * 257), uint16_t(value * 128),
                                   uint16_t(top)};
            fill(p, r, v, PixelFormat(rgba(), type));
        }
        Region region;
        region.add(r);
        ws->InvalidateLayer(layerId, rgba(), region, true);
        if (commit)
            ws->Commit();
        else
            ws->Rollback();
    }

    // The display pyramid's level 0 against the document blended in the test.
    int displayDifferences()
    {
        Ombri::DataStorage::DataPyramid* display = ws->SG_DataPyramid(1);
        if (!display || display->baseLevelIndex() != 0)
            return -1;
        const PixelPlane expected = referenceComposite(*ws->document());
        int n = 0;
        for (Channel c : rgba()) {
            const DataChannel* shown = display->channelReadOnly(c);
            if (!shown)
                return -1;
            PixelPlane one(*shown, c);
            n += differences(one, expected, ChannelSet{c});
        }
        return n;
    }

    std::vector<int> shownAt(Channel c, int x, int y)
    {
        PixelPlane one(*ws->SG_DataPyramid(0)->channelReadOnly(c), c);
        return samples(one, c, RectT<int>(x, y, x + 1, y + 1));
    }
};

// The undo panel's step: the active group's position moves, the workspace follows.
void stepUndo(WorkSpace& ws, int by)
{
    Ombri::Document::UndoRedo* group = Ombri::Document::UndoRedoTree::ActiveGroup(ws.undoTree().State());
    group->activeIndex += by;
    ws.UseUndoPosition();
}

} // namespace

class WorkSpaceWithCompositor : public ::testing::TestWithParam<ChannelType> {};

TEST_P(WorkSpaceWithCompositor, ADocumentFromAnImageComposesToItsPixels)
{
    Fixture f(GetParam());
    // The compositor heard of the document and wants its colour and alpha shown.
    EXPECT_EQ(f.ws->WorkingChannels(), rgba());
    EXPECT_EQ(f.sg->state(), 3);
    EXPECT_EQ(f.displayDifferences(), 0);
    EXPECT_EQ(f.sg->state(), 4);
    EXPECT_TRUE(f.ws->sceneGraph()->IsValid());
    // The listener heard the end of the validation with the composed state.
    EXPECT_EQ(f.sg->validated, 1);
    EXPECT_EQ(f.sg->lastValidated, f.ws->document().get());
}

// What the compositor answers to a rebuild (working channels, a selection that
// appeared) reaches the workspace's listeners and its deferred view work.
TEST_P(WorkSpaceWithCompositor, TheCompositorsChangeBitsReachTheListeners)
{
    Fixture f(GetParam(), [](shared_ptr<DocumentData>& doc) {
        shared_ptr<Selection> s(new Selection());
        s->SetId(3);
        PixelPlane* p = makePlane(ChannelSet{Channel::Selection}, ctUInt8, 64, 64, [](int, int, int) { return 255; });
        s->SetRaster(SharedPtr<DataChannel>(new DataChannel(*p->channelReadOnly(Channel::Selection))));
        delete p;
        doc->rwSelections().push_back(s);
        doc->SetActiveSelection(3);
    });
    ASSERT_EQ(f.changes.size(), 1u);
    EXPECT_EQ(f.changes[0] & 0xC, 0xC);
    EXPECT_EQ(f.ws->deferredViewWork() & (WorkSpace::dvDrawMode | WorkSpace::dvSelectionPyramid),
              WorkSpace::dvDrawMode | WorkSpace::dvSelectionPyramid);
    EXPECT_EQ(f.sg->activeSelectionId(), 3u);
    EXPECT_EQ(f.displayDifferences(), 0);
    PixelPlane shown(*f.sg->selectionPyramid().channelReadOnly(Channel::Selection), Channel::Selection);
    EXPECT_EQ(samples(shown, Channel::Selection, RectT<int>(10, 10, 11, 11))[0], 255);
    EXPECT_EQ(samples(shown, Channel::Selection, RectT<int>(100, 10, 101, 11))[0], 0);
}

TEST_P(WorkSpaceWithCompositor, APaintedTileIsRecomposedAloneAndShown)
{
    Fixture f(GetParam());
    ASSERT_EQ(f.displayDifferences(), 0);
    const shared_ptr<DocumentData> before = f.ws->document();
    f.sg->forget();
    const RectT<int> tile(128, 64, 192, 128);
    f.paint(RectT<int>(130, 70, 170, 120), 200);
    EXPECT_NE(f.ws->document(), before);
    EXPECT_EQ(f.sg->state(), 3);
    EXPECT_EQ(f.displayDifferences(), 0);
    EXPECT_EQ(f.sg->composed.bounds(), tile) << "only the painted tile is composed again";
    EXPECT_EQ(f.shownAt(Channel::Red, 131, 71)[0], GetParam() == ctUInt8 ? 200 : 200 * 257);
    // Before the change the display held the image's own pixels there.
    EXPECT_NE(f.shownAt(Channel::Red, 131, 71), samples(before->GetLayer(f.layerId)->RasterPlane(),
                                                        Channel::Red, RectT<int>(131, 71, 132, 72)));
}

TEST_P(WorkSpaceWithCompositor, ARollbackBringsThePreviousCompositeBack)
{
    Fixture f(GetParam());
    ASSERT_EQ(f.displayDifferences(), 0);
    const shared_ptr<DocumentData> before = f.ws->document();
    const std::vector<int> red = f.shownAt(Channel::Red, 300, 200);
    f.sg->forget();
    f.paint(RectT<int>(256, 192, 320, 256), 10, false);
    EXPECT_EQ(f.ws->document(), before);
    EXPECT_EQ(f.displayDifferences(), 0);
    EXPECT_EQ(f.shownAt(Channel::Red, 300, 200), red);
    // The rolled-back state shares every other tile with the state before.
    EXPECT_EQ(f.sg->composed.bounds(), RectT<int>(256, 192, 320, 256));
}

TEST_P(WorkSpaceWithCompositor, UndoAndRedoFollowTheDocumentStates)
{
    Fixture f(GetParam());
    ASSERT_EQ(f.displayDifferences(), 0);
    const shared_ptr<DocumentData> opened = f.ws->document();
    f.paint(RectT<int>(0, 0, 64, 64), 50);
    f.paint(RectT<int>(448, 320, 512, 384), 250);
    const shared_ptr<DocumentData> last = f.ws->document();
    ASSERT_EQ(f.displayDifferences(), 0);

    struct Step {
        int by;
        int shownAt00;  // the red sample shown at (1, 1); -1: the image's own
        RectT<int> composed;
    };
    const Step steps[] = {
        {-1, 50, RectT<int>(448, 320, 512, 384)},
        {-1, -1, RectT<int>(0, 0, 64, 64)},
        {+1, 50, RectT<int>(0, 0, 64, 64)},
        {+1, 50, RectT<int>(448, 320, 512, 384)},
    };
    const int scale = GetParam() == ctUInt8 ? 1 : 257;
    const int own = samples(opened->GetLayer(f.layerId)->RasterPlane(), Channel::Red, {1, 1, 2, 2})[0];
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << s.by << " then " << s.shownAt00);
        f.sg->forget();
        stepUndo(*f.ws, s.by);
        EXPECT_EQ(f.displayDifferences(), 0);
        EXPECT_EQ(f.shownAt(Channel::Red, 1, 1)[0], s.shownAt00 < 0 ? own : s.shownAt00 * scale);
        EXPECT_EQ(f.sg->composed.bounds(), s.composed);
    }
    EXPECT_EQ(f.ws->document(), last);
}

TEST_P(WorkSpaceWithCompositor, TheQueuedValidationRunsOnceForSeveralChanges)
{
    Fixture f(GetParam());
    ASSERT_EQ(f.displayDifferences(), 0);
    const int validatedBefore = f.sg->validated;
    f.sg->forget();
    f.paint(RectT<int>(0, 0, 10, 10), 1);
    f.paint(RectT<int>(64, 0, 74, 10), 2);
    // No image view: the queued validation composes level 0 on this thread.
    ASSERT_TRUE(waitUntil([&] { return f.sg->state() == 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.sg->validated, validatedBefore + 1);
    EXPECT_EQ(f.sg->lastValidated, f.ws->document().get());
    EXPECT_EQ(f.sg->composed.bounds(), RectT<int>(0, 0, 128, 64));
    EXPECT_EQ(f.displayDifferences(), 0);
}

TEST_P(WorkSpaceWithCompositor, ADocumentWithoutLayersLeavesTheCompositorEmptyHanded)
{
    Fixture f(GetParam());
    ASSERT_EQ(f.displayDifferences(), 0);
    f.ws->SetDocuments(snapshots_t(), "none", false);
    EXPECT_FALSE(f.ws->document());
    EXPECT_EQ(f.sg->state(), 0);
    EXPECT_TRUE(f.sg->nodes().empty());
}

INSTANTIATE_TEST_SUITE_P(Types, WorkSpaceWithCompositor, ::testing::Values(ctUInt8, ctUInt16),
                         [](const ::testing::TestParamInfo<ChannelType>& info) {
                             return info.param == ctUInt8 ? std::string("Bits8") : std::string("Bits16");
                         });

} // namespace WorkSpaceCompositorTestFile
