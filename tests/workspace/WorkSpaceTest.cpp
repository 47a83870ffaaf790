// The workspace's document side: busy modes, transactions, change bits, layer
// names, installing documents and handing them out for saving.

#include <gtest/gtest.h>


#include <map>
#include <memory>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "tests/common/LogCapture.h"
#include "workspace/ThumbnailThread.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceSceneGraph.h"

namespace WorkSpaceTestFile {

using Ombri::SizeT;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::PixelPlane;
using Ombri::Document::ActiveLayers;
using Ombri::Document::DocumentData;
using Ombri::Document::eLayerType;
using Ombri::Document::imAbove;
using Ombri::Document::Layer;
using Ombri::Document::ltGroup;
using Ombri::Document::ltRaster;
using Ombri::Document::ltShapes;
using Ombri::Document::LayerGroup;
using Ombri::Document::RasterLayer;
using Ombri::Document::shared_ptr;
using Ombri::Document::snapshots_t;
using Ombri::Document::UndoRedo;
using Ombri::Document::WorkSpace;
using Ombri::Document::WorkSpaceSceneGraph;

namespace {

// Any kind other than ltGroup is built as a raster layer by makeDocument, so a recipe asking for
// ltShapes would still give a RasterLayer.
struct LayerRecipe {
    eLayerType kind;
    QString name;
};

// A 64 x 64 RGBA document with the layers listed, top first.
shared_ptr<DocumentData> makeDocument(const std::vector<LayerRecipe>& layers = {{Ombri::Document::ltRaster, "Layer 1"}})
{
    shared_ptr<DocumentData> doc(new DocumentData());
    doc->SetSize(SizeT<int>(64, 64));
    // Walked from the back because each layer is added above those already there. Adding the
    // bottom layer first makes children()[0] the first recipe in the list, which is the order the
    // tests index by.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        shared_ptr<Layer> layer;
        if (it->kind == Ombri::Document::ltGroup) {
            layer = shared_ptr<Layer>(new LayerGroup());
        } else {
            // The plain pointer keeps the RasterLayer type for SetPlane; the shared pointer made
            // on the next line owns the object.
            auto* raster = new RasterLayer();
            layer = shared_ptr<Layer>(raster);
            raster->SetPlane(Ombri::SharedPtr<PixelPlane>(new PixelPlane(
                ChannelSet::standardChannels(ColorSpace::RGB, true), Ombri::DataStorage::ctUInt8,
                SizeT<int>(64, 64))));
        }
        layer->SetName(it->name);
        doc->internalAddLayer(layer, 0, 0, imAbove);
    }
    return doc;
}

// Wraps one document as the list SetDocuments takes. The name stays empty, and as the last entry
// of the list the document becomes the current one.
snapshots_t single(const shared_ptr<DocumentData>& doc)
{
    snapshots_t list;
    list.entries.emplace_back(doc, QString());
    return list;
}

// A change of the document as a tool makes one: detach, then write.
void change(WorkSpace& ws, const QString& what)
{
    // Has to be a reference: ExclusiveData then replaces the workspace's own pointer, so
    // ws.document() differs from the earlier state afterwards. Needs an open transaction, since
    // rwDocument stops the program without one.
    shared_ptr<DocumentData>& doc = ws.rwDocument();
    doc.ExclusiveData();
    // A new metadata object is put in before writing, so the value cannot end up in one that the
    // previous state still holds. Whatever metadata the document had is not carried over.
    doc->SetMetaData(shared_ptr<Ombri::Document::MetaData>(new Ombri::Document::MetaData()));
    doc->MetaData_rwGetSection("/STD")->SetValue("Change", what);
}

// The values a workspace signal carried, in order.
struct Spy {
    std::vector<int> values;
    // Filled by spyThumbnails alone, in step with values: the same index gives the type in values
    // and the id here.
    std::vector<int> seconds;
    int count() const { return int(values.size()); }
};

void spyChanges(WorkSpace& ws, Spy& spy)
{
    // The slot keeps a reference to the spy, so the spy has to be alive whenever the workspace
    // sends the signal.
    QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [&spy](int c) { spy.values.push_back(c); });
}

void spyBusy(WorkSpace& ws, Spy& spy)
{
    // The signal carries no mode, so a 0 is stored just to make count() rise by one for each
    // signal.
    QObject::connect(&ws, &WorkSpace::WorkSpaceBusyChanged, [&spy] { spy.values.push_back(0); });
}

void spyThumbnails(WorkSpace& ws, Spy& spy)
{
    QObject::connect(&ws, &WorkSpace::ThumbnailReady, [&spy](int type, int id) {
        spy.values.push_back(type);
        spy.seconds.push_back(id);
    });
}

// Gives 0 when nothing was sent, so a test for a set bit fails normally instead of reading the
// back of an empty vector.
int lastChanges(const Spy& spy)
{
    return spy.values.empty() ? 0 : spy.values.back();
}

// Records what the workspace asks of the compositor.
class RecordingSceneGraph : public WorkSpaceSceneGraph {
public:
    // Tests hand the recorder over to the workspace and keep a plain pointer to read these
    // records, so they may be read only while the workspace lives.
    int builds = 0;
    int lastBuildMode = 0;
    int clears = 0;
    int validations = 0;
    std::vector<std::pair<unsigned, int>> thumbnailRequests;
    std::vector<unsigned> invalidated;
    struct Effects {
        unsigned id;
        int effect;
        ChannelSet channels;
    };
    std::vector<Effects> effects;
    // The tests set this directly; GenerateThumbnail() answers from it and SetGenerateThumbnail()
    // overwrites it.
    bool generate = false;

    void StopJobContext() override {}
    void WaitEndProcessing(bool) override {}
    void Clear() override { ++clears; }
    int BuildTree(const shared_ptr<DocumentData>&, unsigned, const ActiveLayers&, int mode) override
    {
        ++builds;
        lastBuildMode = mode;
        return 0;
    }
    void UpdateLayersPtr(unsigned, const shared_ptr<Layer>&, bool, const shared_ptr<DocumentData>&, int) override {}
    void UpdateInitLayerPtr() override {}
    // Keeps the id alone; a test can tell which layers were reported and how often, but not with
    // which channels or region.
    void InvalidateLayer(unsigned id, const ChannelSet&, const Ombri::Detail::tRegion<int>&) override
    {
        invalidated.push_back(id);
    }
    void InvalidateLayerEffects(unsigned id, int effect, const ChannelSet& channels) override
    {
        effects.push_back({id, effect, channels});
    }
    void Validate(int) override { ++validations; }
    // There is never a pyramid to show, so the tests on SG_DataPyramid look at the validations
    // count rather than at the pointer returned.
    Ombri::DataStorage::DataPyramid* DisplayPyramid() override { return nullptr; }
    QObject* ValidationNotifier() override { return nullptr; }
    bool IsValid() const override { return false; }
    ChannelSet WorkingChannels() const override { return ChannelSet(); }
    void SetWorkingChannels(const ChannelSet&) override {}
    void SetActiveLayer(unsigned, int) override {}
    bool GenerateThumbnail() const override { return generate; }
    void SetGenerateThumbnail(bool g) override { generate = g; }
    // Nothing is rendered: a request stays in the list, and HasThumbnailRequests() stays true,
    // until ClearThumbnailRequests() is called.
    void GenLayersThumbnail(const DocumentData*, unsigned id, int code) override
    {
        thumbnailRequests.emplace_back(id, code);
    }
    bool HasThumbnailRequests() const override { return !thumbnailRequests.empty(); }
    void ClearThumbnailRequests() override { thumbnailRequests.clear(); }
    void DropDocumentThumbnailRequests() override {}
};

} // namespace

// ---- busy modes

struct BusyCase {
    const char* name;
    std::vector<std::pair<bool, int>> ops;  // (push, mode)
    // Bottom first: pushing 6 and then 5 gives {6, 5}.
    std::vector<int> stack;
    // In the table this is 5 whenever a 5 is anywhere in the stack, otherwise the topmost mode,
    // and 0 for an empty stack.
    int effective;
    // Counts the operations that change the effective mode, not the operations themselves. Pushing
    // 6 twice gives 1, because the second push leaves it at 6.
    int busySignals;
};

class BusyStack : public ::testing::TestWithParam<BusyCase> {};

TEST_P(BusyStack, GivesTheEffectiveModeAndSignalsOnlyItsChanges)
{
    const BusyCase& c = GetParam();
    WorkSpace ws;
    Spy spy;
    // Connected before the first operation, so the step from the empty stack's 0 to the first mode
    // is counted too.
    spyBusy(ws, spy);
    for (const auto& op : c.ops)
        ws.EmitWorkSpaceBusy(op.first, op.second);
    EXPECT_EQ(ws.busyModes(), c.stack);
    EXPECT_EQ(ws.BusyMode(), c.effective);
    EXPECT_EQ(spy.count(), c.busySignals);
}

// A pop looks for its mode from the top down and falls back to the top entry when it finds none.
// In TheTopmostOccurrenceGoes the stack 6, 10, 6 loses its upper 6 and becomes 6, 10; the
// effective mode runs 6, 10, 6, 10, hence four signals. In FiveBelowSixStillWins the push of 6
// over 5 changes nothing, hence one.
INSTANTIATE_TEST_SUITE_P(
    Table, BusyStack,
    ::testing::Values(BusyCase{"SixThenFiveGivesFive", {{true, 6}, {true, 5}}, {6, 5}, 5, 2},
                      BusyCase{"PoppingFiveGivesSixAgain", {{true, 6}, {true, 5}, {false, 5}}, {6}, 6, 3},
                      BusyCase{"PoppingSixFromBelowLeavesFive", {{true, 6}, {true, 5}, {false, 6}}, {5}, 5, 2},
                      BusyCase{"FiveBelowSixStillWins", {{true, 5}, {true, 6}}, {5, 6}, 5, 1},
                      BusyCase{"ModeZeroPopsTheTop", {{true, 6}, {true, 10}, {false, 0}}, {6}, 6, 3},
                      BusyCase{"AModeNotInTheStackPopsTheTop", {{true, 6}, {true, 10}, {false, 18}}, {6}, 6, 3},
                      BusyCase{"TheTopmostOccurrenceGoes", {{true, 6}, {true, 10}, {true, 6}, {false, 6}},
                               {6, 10}, 10, 4},
                      BusyCase{"PoppingAnEmptyStackDoesNothing", {{false, 5}, {false, 0}}, {}, 0, 0},
                      BusyCase{"TheSameModeTwiceSignalsOnce", {{true, 6}, {true, 6}}, {6, 6}, 6, 1}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

// ---- transactions

TEST(WorkSpaceTest, ATransactionPushesItsModeWithoutTheMergeBitAndCommitPopsExactlyThat)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    // The 0x20 is the merge flag for the undo entry and is stripped before the mode goes on the
    // stack, which therefore holds 18 and not 50.
    ws.BeginTransaction("Blend Property", "", 18 | 0x20);
    EXPECT_TRUE(ws.InTransaction());
    EXPECT_EQ(ws.busyModes(), std::vector<int>({18}));
    ws.EmitWorkSpaceBusy(true, 10);  // a job starts meanwhile
    change(ws, "a");
    ws.Commit();
    EXPECT_FALSE(ws.InTransaction());
    // The transaction's 18 lay under the job's 10. Commit removes it by value; popping the top
    // would have ended the job's mode and left 18 behind.
    EXPECT_EQ(ws.busyModes(), std::vector<int>({10}));
}

TEST(WorkSpaceTest, RollbackPopsExactlyItsModeToo)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    ws.BeginTransaction("Guides", "", 5);
    // Puts another mode above the transaction's 5, so that Rollback has to take its own mode from
    // below the top.
    ws.EmitWorkSpaceBusy(true, 6);
    ws.Rollback();
    EXPECT_EQ(ws.busyModes(), std::vector<int>({6}));
}

TEST(WorkSpaceDeathTest, WritingOutsideATransactionStopsTheProgram)
{
    // In this style the child process runs the test binary anew up to the death statement instead
    // of going on from a bare fork, which matters once threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The workspace is built inside the statement, so it exists in the child process that dies.
    // The text is matched against what that process writes to stderr.
    EXPECT_DEATH(
        {
            WorkSpace ws;
            ws.SetDocuments(single(makeDocument()), "doc", true);
            ws.rwDocument();
        },
        "Attempt change document outside transaction");
}

TEST(WorkSpaceTest, TwoMergingTransactionsOfOneNameGiveOneUndoEntry)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    const shared_ptr<DocumentData> original = ws.document();
    // Measured after opening, so the test does not depend on how many entries SetDocuments itself
    // puts into the history.
    const std::size_t opened = ws.undoTree().State().root->entries.size();
    // Both rounds use the same name and the merge flag, so the second commit goes into the entry
    // of the first: the history grows by one, and that entry holds the state after "b".
    for (const char* what : {"a", "b"}) {
        ws.BeginTransaction("Blend Property", "", 18 | 0x20);
        change(ws, what);
        ws.Commit();
    }
    const UndoRedo* root = ws.undoTree().State().root.get();
    ASSERT_EQ(root->entries.size(), opened + 1);
    EXPECT_EQ(root->entries.back().name, "Blend Property");
    EXPECT_EQ(root->entries.back().document, ws.document());
    EXPECT_NE(ws.document(), original);
}

TEST(WorkSpaceTest, ACommitWithoutChangePopsTheModeAndSendsCommitted)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    const shared_ptr<DocumentData> original = ws.document();
    const std::size_t opened = ws.undoTree().State().root->entries.size();
    Spy changes;
    spyChanges(ws, changes);
    Spy busy;
    spyBusy(ws, busy);
    ws.BeginTransaction("Nothing", "", 18);
    ws.Commit();
    EXPECT_TRUE(ws.busyModes().empty());
    // One signal for going from 0 to 18 at the begin and one for going back to 0 at the commit.
    EXPECT_EQ(busy.count(), 2);
    ASSERT_EQ(changes.count(), 1);
    // Masking and comparing with the same mask demands these bits and allows others, so the checks
    // hold when a signal also carries further changes.
    EXPECT_EQ(lastChanges(changes) & 0x4000, 0x4000);
    EXPECT_EQ(lastChanges(changes) & 0x100000, 0x100000);  // applied at once
    EXPECT_EQ(ws.document(), original);
    EXPECT_EQ(ws.undoTree().State().root->entries.size(), opened);
}

TEST(WorkSpaceTest, RollbackAfterAChangeRestoresThePreviousDocument)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    const shared_ptr<DocumentData> original = ws.document();
    Spy changes;
    spyChanges(ws, changes);
    ws.BeginTransaction("Change", "", 18);
    change(ws, "a");
    // Makes sure the change really detached the document; otherwise the comparison after the
    // rollback would hold without any restoring.
    ASSERT_NE(ws.document(), original);
    ws.Rollback();
    // Compares pointers: Rollback puts back the very state from before the transaction, not an
    // equal copy of it.
    EXPECT_EQ(ws.document(), original);
    // The change inside the transaction sends nothing by itself; the one signal comes with the
    // rollback.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(lastChanges(changes) & 0x14011, 0x14011);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_TRUE(ws.busyModes().empty());
}

TEST(WorkSpaceTest, ASecondBeginWarnsAndKeepsTheOuterStartPoint)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    const shared_ptr<DocumentData> original = ws.document();
    OmbriTest::LogCapture log;
    ws.BeginTransaction("Outer", "", 18);
    change(ws, "outer");
    // This begin is refused as a whole: its mode 5 is not pushed and the start point stays where
    // "Outer" set it. The transaction remains open, so the next change is still allowed.
    ws.BeginTransaction("Inner", "", 5);
    EXPECT_EQ(log.all().filter("already open").size(), 1);
    EXPECT_EQ(ws.busyModes(), std::vector<int>({18}));
    change(ws, "inner");
    // One rollback ends it, since begins are not counted as nested. It drops both "outer" and
    // "inner", because the start point lies before the first of them.
    ws.Rollback();
    EXPECT_EQ(ws.document(), original);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_TRUE(ws.busyModes().empty());
}

TEST(WorkSpaceTest, CommitOrRollbackWithNoTransactionWarnsAndDoesNothing)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    const shared_ptr<DocumentData> original = ws.document();
    const std::size_t opened = ws.undoTree().State().root->entries.size();
    // Pushed outside any transaction, as a mode that a stray Commit or Rollback would wrongly take
    // off the stack.
    ws.EmitWorkSpaceBusy(true, 6);
    Spy changes;
    spyChanges(ws, changes);
    OmbriTest::LogCapture log;
    ws.Rollback();
    ws.Commit();
    EXPECT_EQ(log.all().filter("no transaction is open").size(), 2);
    EXPECT_EQ(ws.document(), original);  // not set to null
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(ws.busyModes(), std::vector<int>({6}));
    EXPECT_EQ(ws.undoTree().State().root->entries.size(), opened);
}

TEST(WorkSpaceTest, SetDocumentsRollsBackAnOpenTransactionFirst)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    ws.BeginTransaction("Change", "", 18);
    change(ws, "a");
    // Called with the transaction still open: its mode 18 must go and its change must not reach
    // the new document.
    ws.SetDocuments(single(makeDocument({{ltRaster, "Next 1"}})), "next", false);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_TRUE(ws.busyModes().empty());
    ASSERT_TRUE(ws.document());
    EXPECT_EQ(ws.document()->root()->children().at(0)->name(), "Next 1");
    // Counted after the new document is installed, since the history now belongs to that one.
    const std::size_t opened = ws.undoTree().State().root->entries.size();
    // A commit now has nothing to commit.
    OmbriTest::LogCapture log;
    ws.Commit();
    EXPECT_EQ(log.all().filter("no transaction is open").size(), 1);
    EXPECT_EQ(ws.undoTree().State().root->entries.size(), opened);
}

// ---- layer names

struct NameCase {
    const char* name;
    std::vector<LayerRecipe> layers;
    // The kind asked for, which decides which of the layers have their numbers counted.
    eLayerType kind;
    int expected;
};

class NextLayerName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NextLayerName, NumbersOnFromTheLargest)
{
    const NameCase& c = GetParam();
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument(c.layers)), "doc", true);
    // Groups have a numbering of their own; other kinds share "Layer", so a shapes layer is named
    // after the raster layers' numbers.
    const char* text = c.kind == Ombri::Document::ltGroup ? "Group %1" : "Layer %1";
    EXPECT_EQ(ws.NextLayerName(c.kind), QString(text).arg(c.expected));
}

// The number is the one at the end of a name once trailing blanks and a copy suffix are cut,
// whatever text stands before it. "Sky 7 copy 2" counts as 7, not 2, so together with "Background
// 3" the next is 8. Without any number the count starts at 1. Groups and layers ignore each other:
// "Group 12" beside "Layer 2" gives 3.
INSTANTIATE_TEST_SUITE_P(
    Table, NextLayerName,
    ::testing::Values(
        NameCase{"ThreeAndSevenWithCopySuffix",
                 {{ltRaster, "Background 3"}, {ltRaster, "Sky 7 copy 2"}, {ltRaster, "Plain"}}, ltRaster, 8},
        NameCase{"CopySuffixAloneIsCut", {{ltRaster, "Sky 7 copy"}}, ltRaster, 8},
        NameCase{"NoLayers", {}, ltRaster, 1},
        NameCase{"NoNumbers", {{ltRaster, "Plain"}, {ltRaster, "Sky blue"}}, ltRaster, 1},
        NameCase{"TrailingBlanksTrimmed", {{ltRaster, "Layer 4  "}}, ltShapes, 5},
        NameCase{"GroupsCountOnlyGroups", {{ltGroup, "Group 2"}, {ltRaster, "Layer 9"}}, ltGroup, 3},
        NameCase{"LayersIgnoreGroups", {{ltGroup, "Group 12"}, {ltRaster, "Layer 2"}}, ltRaster, 3}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// ---- installing documents

TEST(WorkSpaceTest, SetDocumentsFillsInProfileAndMetadataAndNamesWhatIsUnnamed)
{
    const shared_ptr<DocumentData> checkpoint = makeDocument({{ltRaster, "Layer 4"}, {ltRaster, ""}});
    const shared_ptr<DocumentData> named = makeDocument({{ltRaster, "Base"}});
    const shared_ptr<DocumentData> current = makeDocument({{ltRaster, ""}, {ltGroup, ""}, {ltRaster, "Layer 2"}});
    // Both are missing at first, so finding them after SetDocuments shows that it added them.
    ASSERT_FALSE(current->profile());
    ASSERT_FALSE(current->metaData());
    snapshots_t list;
    list.entries.emplace_back(checkpoint, QString());
    list.entries.emplace_back(named, QString("Snapshot 4"));
    list.entries.emplace_back(makeDocument(), QString());
    // The last entry becomes the current document; those before it are kept as snapshots.
    list.entries.emplace_back(current, QString());

    WorkSpace ws;
    Spy changes;
    spyChanges(ws, changes);
    ws.SetDocuments(list, "picture", true);
    const DocumentData* doc = ws.document().get();
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->profile());
    EXPECT_TRUE(doc->metaData());
    EXPECT_EQ(ws.documentName(), "picture");
    EXPECT_EQ(ws.unchangedDocument(), doc);
    std::vector<QString> names;
    for (const auto& child : doc->root()->children())
        names.push_back(child->name());
    // The unnamed raster layer follows "Layer 2" and becomes "Layer 3"; the unnamed group finds no
    // numbered group and becomes "Group 1".
    EXPECT_EQ(names, std::vector<QString>({"Layer 3", "Group 1", "Layer 2"}));
    // The caller's states are left alone: they were detached first.
    EXPECT_FALSE(current->profile());
    EXPECT_TRUE(current->root()->children()[0]->name().isEmpty());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(lastChanges(changes) & 0x4015, 0x4015);

    snapshots_t out;
    ws.GetSnapshots(out);
    ASSERT_EQ(out.entries.size(), 4u);
    // The unnamed snapshots count on from the largest number in the list, here 4, in list order: 5
    // for the first and 6 for the third. The current document, handed out last, keeps an empty
    // name.
    EXPECT_EQ(out.entries[0].second, "Snapshot 5");
    EXPECT_EQ(out.entries[1].second, "Snapshot 4");
    EXPECT_EQ(out.entries[2].second, "Snapshot 6");
    EXPECT_TRUE(out.entries[3].second.isEmpty());
    // The checkpoint's unnamed layer is named against its own document.
    EXPECT_EQ(out.entries[0].first->root()->children()[1]->name(), "Layer 5");
}

TEST(WorkSpaceTest, AnEmptyListLeavesNoDocumentAndNoHistory)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    ws.BeginTransaction("Change", "", 18);
    change(ws, "a");
    ws.Commit();
    // Shows that there is a history to lose, so that the empty one found later is the work of
    // SetDocuments.
    ASSERT_FALSE(ws.undoTree().State().root->entries.empty());
    ws.SetDocuments(snapshots_t(), "none", false);
    EXPECT_FALSE(ws.document());
    EXPECT_TRUE(ws.undoTree().State().root->entries.empty());
    EXPECT_FALSE(ws.undoTree().ActualDocument());
    EXPECT_EQ(ws.unchangedDocument(), nullptr);
    snapshots_t out;
    ws.GetSnapshots(out);
    EXPECT_TRUE(out.entries.empty());
}

TEST(WorkSpaceTest, SetDocumentsAsksForMissingThumbnailsAndRebuildsTheSceneGraph)
{
    auto owned = std::make_unique<RecordingSceneGraph>();
    RecordingSceneGraph* sg = owned.get();
    // Set before the documents are installed, so GenerateThumbnail() already answers true when
    // SetDocuments runs.
    sg->generate = true;
    WorkSpace ws(std::move(owned));
    ws.SetDocuments(single(makeDocument({{ltGroup, "Group 1"}, {ltRaster, "Layer 1"}})), "doc", true);
    EXPECT_EQ(sg->builds, 1);
    EXPECT_EQ(sg->lastBuildMode, 1);
    // Tallies the requests by code and leaves out the ids.
    std::map<int, int> codes;
    for (const auto& r : sg->thumbnailRequests)
        ++codes[r.second];
    EXPECT_EQ(codes[-4], 2);  // the group and the document
    EXPECT_EQ(codes[-1], 1);
    EXPECT_TRUE(ws.deferredViewWork() & WorkSpace::dvThumbnailsPending);
    ws.SetDocuments(single(makeDocument()), "again", true);
    // Counted over both installs: two calls of SetDocuments give one Clear.
    EXPECT_EQ(sg->clears, 1);
}

// ---- snapshots and undo positions

TEST(WorkSpaceTest, GetSnapshotsWritesTheActiveLayersChosenSinceTheLastCommit)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument({{ltRaster, "Layer 1"}, {ltRaster, "Layer 2"}})), "doc", true);
    const unsigned second = ws.document()->root()->children()[1]->id();
    ActiveLayers active;
    active.SetSingleActiveLayer(second);
    // Chosen outside a transaction, so no commit has put it into the document; GetSnapshots has to
    // write it into the state it hands out.
    ws.SetActiveLayers(active);
    snapshots_t out;
    ws.GetSnapshots(out);
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].first->activeLayers(), active);
    // The workspace remembers as saved the same object it has just handed out, so the two pointers
    // must match.
    EXPECT_EQ(ws.savedDocument(), out.entries[0].first.get());
}

TEST(WorkSpaceTest, CommitWritesTheSelectionStateIntoTheCommittedState)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument({{ltRaster, "Layer 1"}, {ltRaster, "Layer 2"}})), "doc", true);
    ActiveLayers active;
    active.SetSingleActiveLayer(ws.document()->root()->children()[0]->id());
    ws.BeginTransaction("Change", "", 18);
    change(ws, "a");
    // Set apart from the document change, after it and before Commit, which is what has to bring
    // the two together.
    ws.SetActiveLayers(active);
    ws.Commit();
    EXPECT_EQ(ws.document()->activeLayers(), active);
}

TEST(WorkSpaceTest, UseUndoPositionFollowsTheTreeAfterAnUndoStep)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    const shared_ptr<DocumentData> original = ws.document();
    // The step committed below falls into this group, so ending the group with false takes it out
    // of the history again.
    const int group = ws.CreateIsolationGroup("Filter", "", "filter", UndoRedo::ismRun);
    ws.BeginTransaction("Step", "", 6);
    change(ws, "a");
    ws.Commit();
    ASSERT_NE(ws.document(), original);
    Spy changes;
    // Connected after the commit, so its signal is not among those examined.
    spyChanges(ws, changes);
    // Dropping the group's steps moves the tree back; the workspace follows.
    ws.EndIsolationGroup(group, false);
    EXPECT_EQ(ws.document(), original);
    // At least one signal, as the number is left open; the checks below look at the last one.
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(lastChanges(changes) & 0x4011, 0x4011);
    EXPECT_EQ(lastChanges(changes) & 0x20000, 0x20000);
}

TEST(WorkSpaceTest, InvalidateLayerMarksBoundsAndReachesTheSceneGraph)
{
    auto owned = std::make_unique<RecordingSceneGraph>();
    RecordingSceneGraph* sg = owned.get();
    WorkSpace ws(std::move(owned));
    ws.SetDocuments(single(makeDocument()), "doc", true);
    const unsigned id = ws.document()->root()->children()[0]->id();
    ws.document()->GetLayer(id)->OpacityBounds();  // fill the cache
    ASSERT_FALSE(ws.document()->GetLayer(id)->state() & Ombri::Document::lsBoundsStale);
    // No transaction is open here, and the region is empty; the bounds are marked stale and the
    // report is passed on all the same.
    ws.InvalidateLayer(id, ChannelSet{Channel::Red, Channel::Alpha}, Ombri::Detail::tRegion<int>(), true);
    EXPECT_TRUE(ws.document()->GetLayer(id)->state() & Ombri::Document::lsBoundsStale);
    EXPECT_EQ(sg->invalidated, std::vector<unsigned>({id}));
}

TEST(WorkSpaceTest, AThumbnailOfADeadObjectIsDroppedAndALiveOneStored)
{
    WorkSpace ws;
    ws.SetDocuments(single(makeDocument()), "doc", true);
    Spy ready;
    spyThumbnails(ws, ready);
    const Layer* layer = ws.document()->root()->children()[0].get();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);

    // Here object is left as constructed. The live request is a copy that differs in that field
    // alone, so the field decides between dropping and storing.
    Ombri::Document::Detail::ThumbnailRequest dead;
    dead.document = const_cast<DocumentData*>(ws.document().get());
    dead.image = image;
    ws.SignalFromThumbnailThread(0, &dead);
    EXPECT_EQ(ready.count(), 0);

    Ombri::Document::Detail::ThumbnailRequest live = dead;
    live.object = const_cast<Layer*>(layer);
    ws.SignalFromThumbnailThread(0, &live);
    ASSERT_EQ(ready.count(), 1);
    // The signal's second value is the layer's id, by which a listener finds what to redraw.
    EXPECT_EQ(ready.seconds.at(0), int(layer->id()));
    QImage stored;
    EXPECT_TRUE(layer->GetThumbnail(stored, false, -1));
}

TEST(WorkSpaceTest, LayerEffectsReachTheSceneGraphWithTheBlendChannelsByDefault)
{
    auto owned = std::make_unique<RecordingSceneGraph>();
    RecordingSceneGraph* sg = owned.get();
    WorkSpace ws(std::move(owned));
    shared_ptr<DocumentData> doc = makeDocument();
    const ChannelSet blend = ChannelSet::standardChannels(ColorSpace::RGB, true);
    // Written straight into the document, which needs no transaction because the workspace does
    // not have it yet. A known set is needed to recognise the default below.
    doc->rwGetLayer(doc->root()->children()[0]->id())->SetBlendChannels(blend);
    ws.SetDocuments(single(doc), "doc", true);
    const Layer* layer = ws.document()->root()->children()[0].get();
    const ChannelSet given{Channel::Red};
    // Without a channel argument the layer's own blend channels are forwarded; a given set, as in
    // the next call, goes through unchanged.
    ws.InvalidateLayerEffects(layer->id(), -1);
    ws.InvalidateLayerEffects(layer->id(), 2, given);
    ws.InvalidateLayerEffects(9999, -1);  // no such layer: nothing to forward
    ASSERT_EQ(sg->effects.size(), 2u);
    EXPECT_EQ(sg->effects[0].id, layer->id());
    EXPECT_EQ(sg->effects[0].effect, -1);
    EXPECT_EQ(sg->effects[0].channels, blend);
    EXPECT_EQ(sg->effects[1].effect, 2);
    EXPECT_EQ(sg->effects[1].channels, given);
}

TEST(WorkSpaceTest, TheDisplayPyramidIsValidatedFirstOnlyWhenAModeIsGiven)
{
    auto owned = std::make_unique<RecordingSceneGraph>();
    RecordingSceneGraph* sg = owned.get();
    WorkSpace ws(std::move(owned));
    ws.SG_DataPyramid(0);
    EXPECT_EQ(sg->validations, 0);
    ws.SG_DataPyramid(1);
    EXPECT_EQ(sg->validations, 1);
    // A workspace built without a scene graph has nothing to validate and must answer null even
    // when a mode is given.
    WorkSpace alone;
    EXPECT_EQ(alone.SG_DataPyramid(1), nullptr);
}

} // namespace WorkSpaceTestFile
