// The snapshot undo tree: scenarios as a table of steps and the tree they leave,
// rendered as text (entries of a group: name#holder type=document, the active one
// starred, an entry's isolation group in braces).

#include <gtest/gtest.h>

#include <QVariant>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/MetaData.h"
#include "workspace/UndoRedoTree.h"

namespace UndoRedoTreeTestFile {

using Ombri::Document::DocumentData;
using Ombri::Document::MetaData;
using Ombri::Document::shared_ptr;
using Ombri::Document::snapshots_t;
using Ombri::Document::UndoRedo;
using Ombri::Document::UndoRedoTree;

namespace {

// Every fixture document gets all three. Copies made when a group ends must lose the TOOL_ and
// FILTER_ sections and keep the third, which shows that "/TMP" is not simply emptied.
const char* const kScratch[] = {"/TMP/TOOL_Move", "/TMP/FILTER_Clarifex", "/TMP/Other"};

// Holds a tree and the documents a test names by short keys. The map keeps each document alive for
// the whole test, so comparing pointers in key() is reliable.
struct Fixture {
    UndoRedoTree tree;
    std::map<std::string, shared_ptr<DocumentData>> docs;

    // A document named by key, with scratch sections of a tool, a filter and
    // something else under "/TMP".
    shared_ptr<DocumentData> doc(const std::string& key)
    {
        // Asking again for a key returns the same document. Tests depend on this: committing "A"
        // while A is current counts as no change only because the pointer is the same.
        auto& d = docs[key];
        if (!d) {
            d = shared_ptr<DocumentData>(new DocumentData());
            d->SetMetaData(shared_ptr<MetaData>(new MetaData()));
            // The key is also written into the document itself, so that a copy, which has another
            // address, can still be traced back to its source.
            d->MetaData_rwGetSection("/STD")->SetValue("Key", QString::fromStdString(key));
            for (const char* path : kScratch)
                d->MetaData_rwGetSection(path)->SetValue("v", 1);
        }
        return d;
    }

    // The fixture's key of a document; "~key" for a copy made by the tree.
    std::string key(const shared_ptr<DocumentData>& d) const
    {
        // Known documents are found by address, not by content. A copy is therefore never taken
        // for its source: a copy of C gives "~C", and an absent document gives "-".
        if (!d)
            return "-";
        for (const auto& entry : docs)
            if (entry.second == d)
                return entry.first;
        const auto& std = d->MetaData_GetSection("/STD");
        return "~" + (std ? std->GetValue("Key").toString().toStdString() : std::string("?"));
    }

    // Starts the tree with one unnamed document, which becomes the opened state and renders as
    // "*Open#1=A".
    void open(const std::string& k)
    {
        snapshots_t list;
        list.entries.emplace_back(doc(k), QString());
        tree.Init(list);
    }
    void commit(const char* name, const std::string& k, bool merge = false)
    {
        UndoRedo::DataHolder step;
        // The step carries the document as it was before the change. After Commit the new entry
        // holds the document passed there, so "S1" committed with B renders as "S1#0=B".
        step.document = tree.ActualDocument();
        step.name = QString::fromUtf8(name);
        tree.BeginTransaction(step, merge);
        tree.Commit(doc(k));
    }
    // Returns the id that EndIsolationGroup needs. An empty owner name overrides the mode: the
    // group becomes a flattened one and its id is negative.
    int group(const char* name, const char* owner, UndoRedo::eIsolationSyncMode mode)
    {
        return tree.CreateIsolationGroup(QString::fromUtf8(name), QStringLiteral("icon"), owner, mode);
    }
    // What the history panel does: make an earlier entry of the active group current.
    void undoTo(int index) { UndoRedoTree::ActiveGroup(tree.State())->activeIndex = index; }

    // Writes the entries of one group and calls itself for nested groups. The group must not be
    // null; an active index of -1 stars nothing.
    std::string render(const UndoRedo* g) const
    {
        std::string out;
        for (int i = 0; i < static_cast<int>(g->entries.size()); ++i) {
            const UndoRedo::DataHolder& e = g->entries[i];
            if (i)
                out += " | ";
            if (i == g->activeIndex)
                out += "*";
            // The number tells the kind of entry. In the expected trees 0 is an ordinary step, 1
            // the opened state, 2 a checkpoint and 3 an auto save.
            out += e.name.toStdString() + "#" + std::to_string(e.holderType) + "=" + key(e.document);
            // An existing but empty group gives "{}", while an entry without a group gives
            // nothing. That is how the tables tell a persistent group that was kept from one that
            // was folded away.
            if (e.group)
                out += "{" + render(e.group.get()) + "}";
        }
        return out;
    }
    std::string render() const { return render(tree.State().root.get()); }
};

// One row of the table: the steps to run on a fresh fixture, then the root, the current document
// and the action name they must leave. Documents are written in the form key() gives.
struct Scenario {
    const char* name;
    std::function<void(Fixture&)> steps;
    std::string tree;    // the root rendered
    std::string actual;  // key of ActualDocument
    const char* action;  // the state's action name
};

// Each name also becomes part of a test name, with everything but letters and digits replaced by
// '_', so names must still differ after that.
const Scenario kScenarios[] = {
    {"merged commits with one name leave one entry with the second document",
     [](Fixture& f) {
         // The second commit finds an ordinary entry of the same name before it and asks to merge,
         // so it replaces the document B with C there and adds nothing.
         f.open("A");
         f.commit("Blend Property", "B", true);
         f.commit("Blend Property", "C", true);
     },
     "Open#1=A | *Blend Property#0=C", "C", "Blend Property"},
    {"merged commits with different names leave two entries",
     [](Fixture& f) {
         f.open("A");
         f.commit("Blend Property", "B", true);
         f.commit("Shapes Layer Property", "C", true);
     },
     "Open#1=A | Blend Property#0=B | *Shapes Layer Property#0=C", "C", "Shapes Layer Property"},
    {"commits without merge stay apart",
     [](Fixture& f) {
         // The names are equal here too, but merge is left at false, and that alone keeps the
         // steps apart.
         f.open("A");
         f.commit("Step", "B");
         f.commit("Step", "C");
     },
     "Open#1=A | Step#0=B | *Step#0=C", "C", "Step"},
    {"a merge never replaces the opened state",
     [](Fixture& f) {
         // The name matches the opened entry and merge is on, yet a new entry appears: the opened
         // state is not a target for merging.
         f.open("A");
         f.commit("Open", "B", true);
     },
     "Open#1=A | *Open#0=B", "B", "Open"},
    {"a commit without change makes no entry",
     [](Fixture& f) {
         // The committed document is the one already current. Besides adding no entry, this leaves
         // the action name at "Open".
         f.open("A");
         f.commit("Nothing", "A");
     },
     "*Open#1=A", "A", "Open"},
    {"a commit below the last entry drops the redo branch",
     [](Fixture& f) {
         f.open("A");
         f.commit("S1", "B");
         f.commit("S2", "C");
         // Makes S1 current, which leaves S2 as a redo entry. S2 disappears only with the commit
         // that follows.
         f.undoTo(1);
         f.commit("S3", "D");
     },
     "Open#1=A | S1#0=B | *S3#0=D", "D", "S3"},
    {"a commit at a checkpoint keeps the checkpoint and the opened state",
     [](Fixture& f) {
         // The named pair becomes the checkpoint and the unnamed last one the opened state. Going
         // back to index 0 and committing removes the ordinary step S1, but not the opened state,
         // although that also lies after the checkpoint.
         snapshots_t list;
         list.entries.emplace_back(f.doc("K"), QStringLiteral("Before"));
         list.entries.emplace_back(f.doc("A"), QString());
         f.tree.Init(list);
         f.commit("S1", "B");
         f.undoTo(0);
         f.commit("S2", "D");
     },
     "Before#2=K | Open#1=A | *S2#0=D", "D", "S2"},
    {"run group kept after one step folds into a plain entry without tool scratch",
     [](Fixture& f) {
         // The group's only step is also its result, so nothing is left to undo inside it. The
         // entry takes the group's name and a stripped copy of C, hence "~C" and no braces.
         f.open("A");
         f.commit("S1", "B");
         const int id = f.group("Clarifex", "ClarifexFilter", UndoRedo::ismRun);
         f.commit("Apply", "C");
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | S1#0=B | *Clarifex#0=~C", "~C", "End Group"},
    {"run group kept with two steps keeps the first inside",
     [](Fixture& f) {
         // The last step D moves up as the entry's own document, in a stripped copy. Apply stays
         // inside as the remaining earlier step and becomes the active one there.
         f.open("A");
         const int id = f.group("Clarifex", "ClarifexFilter", UndoRedo::ismRun);
         f.commit("Apply", "C");
         f.commit("Apply again", "D");
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | *Clarifex#0=~D{*Apply#0=C}", "~D", "End Group"},
    {"flattened group kept always loses its group",
     [](Fixture& f) {
         // Two steps as in the run group before, but here the earlier one is not kept inside.
         f.open("A");
         const int id = f.group("Crop", "CropTool", UndoRedo::ismFlattened);
         f.commit("Apply", "C");
         f.commit("Apply again", "D");
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | *Crop#0=~D", "~D", "End Group"},
    {"group with an empty owner name is flattened",
     [](Fixture& f) {
         // Persistent is asked for, but the empty owner name wins, so the result has the same form
         // as for the flattened group.
         f.open("A");
         const int id = f.group("Anonymous", "", UndoRedo::ismPersistent);
         f.commit("Apply", "C");
         f.commit("Apply again", "D");
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | *Anonymous#0=~D", "~D", "End Group"},
    {"into-opened group kept at the root replaces the opened state",
     [](Fixture& f) {
         // The group was opened directly on the opened state. Its result goes into that entry,
         // which keeps its name and its kind 1, and no entry named Develop remains.
         f.open("A");
         const int id = f.group("Develop", "RawDevelop", UndoRedo::ismIntoOpened);
         f.commit("Apply", "C");
         f.tree.EndIsolationGroup(id, true);
     },
     "*Open#1=~C", "~C", "End Group"},
    {"into-opened group after other steps folds like a run",
     [](Fixture& f) {
         // S1 now lies between the opened state and the group, so the result may not replace the
         // opened state and gets an entry of its own.
         f.open("A");
         f.commit("S1", "B");
         const int id = f.group("Develop", "RawDevelop", UndoRedo::ismIntoOpened);
         f.commit("Apply", "C");
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | S1#0=B | *Develop#0=~C", "~C", "End Group"},
    {"persistent group kept keeps its active step and its entry",
     [](Fixture& f) {
         f.open("A");
         const int id = f.group("Shapes", "ShapesTool", UndoRedo::ismPersistent);
         f.commit("Apply", "C");
         f.commit("Apply again", "D");
         // Goes back inside the group before it ends. The result is then a copy of C, the active
         // step, and the later step D is gone.
         f.undoTo(0);
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | *Shapes#0=~C{*Apply#0=C}", "~C", "End Group"},
    {"persistent group kept without a step stays",
     [](Fixture& f) {
         // Even with no step the entry stays, holding a copy of B, the document the group started
         // from, and an empty group.
         f.open("A");
         f.commit("S1", "B");
         const int id = f.group("Shapes", "ShapesTool", UndoRedo::ismPersistent);
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | S1#0=B | *Shapes#0=~B{}", "~B", "End Group"},
    {"run group kept without a step disappears",
     [](Fixture& f) {
         // Nothing was done inside, so the entry goes as well and B itself is current again, not a
         // copy.
         f.open("A");
         f.commit("S1", "B");
         const int id = f.group("Clarifex", "ClarifexFilter", UndoRedo::ismRun);
         f.tree.EndIsolationGroup(id, true);
     },
     "Open#1=A | *S1#0=B", "B", "End Group"},
    {"group dropped returns to the tree before it",
     [](Fixture& f) {
         f.open("A");
         f.commit("S1", "B");
         const int id = f.group("Clarifex", "ClarifexFilter", UndoRedo::ismRun);
         f.commit("Apply", "C");
         f.commit("Apply again", "D");
         f.tree.EndIsolationGroup(id, false);
     },
     "Open#1=A | *S1#0=B", "B", "End Group"},
    {"group dropped brings back the redo entries of its creation, and a commit drops them",
     [](Fixture& f) {
         f.open("A");
         f.commit("S1", "B");
         f.commit("S2", "C");
         // S2 is a redo entry when the group is made. Dropping the group has to bring it back,
         // which the check in the middle confirms before the last commit removes it.
         f.undoTo(1);
         const int id = f.group("Clarifex", "ClarifexFilter", UndoRedo::ismRun);
         f.commit("Apply", "D");
         f.tree.EndIsolationGroup(id, false);
         EXPECT_EQ(f.render(), "Open#1=A | *S1#0=B | S2#0=C");
         f.commit("S3", "E");
     },
     "Open#1=A | S1#0=B | *S3#0=E", "E", "S3"},
    {"nested groups kept from the outer one fold inner first",
     [](Fixture& f) {
         // Ending the outer group ends the inner one first, which folds into a single entry
         // holding a copy of D. The outer group then has two steps and is treated like the run
         // group with two steps above.
         f.open("A");
         const int outer = f.group("Outer", "OuterTool", UndoRedo::ismRun);
         f.commit("F1", "C");
         f.group("Inner", "InnerTool", UndoRedo::ismRun);
         f.commit("F2", "D");
         f.tree.EndIsolationGroup(outer, true);
     },
     "Open#1=A | *Outer#0=~D{*F1#0=C}", "~D", "End Group"},
    {"nested groups dropped from the outer one",
     [](Fixture& f) {
         // Only the outer id is given; the inner group, though it is the active one, goes with it.
         f.open("A");
         f.commit("S1", "B");
         const int outer = f.group("Outer", "OuterTool", UndoRedo::ismRun);
         f.commit("F1", "C");
         f.group("Inner", "InnerTool", UndoRedo::ismRun);
         f.commit("F2", "D");
         f.tree.EndIsolationGroup(outer, false);
     },
     "Open#1=A | *S1#0=B", "B", "End Group"},
    {"inner group ended, outer still open",
     [](Fixture& f) {
         // The outer entry still shows A, the document from the group's start, because the result
         // reaches it only when the group ends. The current document E comes from inside the open
         // group.
         f.open("A");
         f.group("Outer", "OuterTool", UndoRedo::ismRun);
         f.commit("F1", "C");
         const int inner = f.group("Inner", "InnerTool", UndoRedo::ismRun);
         f.commit("F2", "D");
         f.tree.EndIsolationGroup(inner, true);
         f.commit("F3", "E");
     },
     "Open#1=A | *Outer#0=A{F1#0=C | Inner#0=~D | *F3#0=E}", "E", "F3"},
    {"size limit drops the oldest steps and keeps the opened state",
     [](Fixture& f) {
         // The limit counts the steps and not the opened state: with 2, S1 goes and three entries
         // remain.
         f.tree.SetMaxSize(2);
         f.open("A");
         f.commit("S1", "B");
         f.commit("S2", "C");
         f.commit("S3", "D");
     },
     "Open#1=A | S2#0=C | *S3#0=D", "D", "S3"},
};

class UndoScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(UndoScenarioTest, LeavesTheExpectedTree)
{
    const Scenario& s = GetParam();
    Fixture f;
    // A scenario may check states on the way itself; the comparisons below cover only what is left
    // at the end.
    s.steps(f);
    EXPECT_EQ(f.render(), s.tree) << s.name;
    EXPECT_EQ(f.key(f.tree.ActualDocument()), s.actual) << s.name;
    EXPECT_EQ(f.tree.State().actionName.toStdString(), s.action) << s.name;
    EXPECT_FALSE(f.tree.InTransaction());
    // Stored documents never change: every fixture document keeps its scratch.
    for (const auto& d : f.docs)
        for (const char* path : kScratch)
            EXPECT_TRUE(static_cast<bool>(d.second->MetaData_GetSection(path))) << s.name << ": " << d.first << path;
    // Copies made when a group ended lose the tool and filter scratch only.
    const auto actual = f.tree.ActualDocument();
    // Only copies have a key that begins with '~'. The key is never empty, since a missing
    // document gives "-", so reading its first character is valid.
    if (f.key(actual)[0] == '~') {
        EXPECT_FALSE(actual->MetaData_GetSection("/TMP/TOOL_Move"));
        EXPECT_FALSE(actual->MetaData_GetSection("/TMP/FILTER_Clarifex"));
        EXPECT_TRUE(static_cast<bool>(actual->MetaData_GetSection("/TMP/Other")));
        // The layers are shared with the document it was made from.
        EXPECT_EQ(actual->root().get(), f.docs[f.key(actual).substr(1)]->root().get());
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, UndoScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             // The test framework takes letters, digits and underscores in such
                             // names, not spaces or commas. The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(UndoRedoTreeTest, EveryModeDroppedReturnsToTheTreeBeforeIt)
{
    const UndoRedo::eIsolationSyncMode modes[] = {UndoRedo::ismNone, UndoRedo::ismRun, UndoRedo::ismFlattened,
                                                  UndoRedo::ismIntoOpened, UndoRedo::ismPersistent};
    for (const auto mode : modes) {
        Fixture f;
        f.open("A");
        f.commit("S1", "B");
        f.commit("S2", "C");
        // Leaves S2 as a redo entry, so that the comparison also notices a mode that restores the
        // current position but loses what followed it.
        f.undoTo(1);
        const std::string before = f.render();
        const int id = f.group("Run", "RunTool", mode);
        f.commit("Apply", "D");
        f.commit("Apply again", "E");
        f.tree.EndIsolationGroup(id, false);
        EXPECT_EQ(f.render(), before) << "mode " << mode;
        // This is the stored document B itself. Unlike keeping a group, dropping one makes no
        // copy.
        EXPECT_EQ(f.tree.ActualDocument(), f.doc("B")) << "mode " << mode;
        EXPECT_EQ(f.tree.State().activeGroupId, 0) << "mode " << mode;
        EXPECT_EQ(f.tree.FindGroup(id), nullptr) << "mode " << mode;
        EXPECT_EQ(f.tree.State().actionName, QStringLiteral("End Group"));
    }
}

TEST(UndoRedoTreeTest, ModeNoneKeptKeepsItsActiveStep)
{
    Fixture f;
    f.open("A");
    // With a single step a run group would fold into a plain entry; in this mode the step stays
    // inside and only the entry's document is a copy.
    const int id = f.group("Run", "RunTool", UndoRedo::ismNone);
    f.commit("Apply", "C");
    f.tree.EndIsolationGroup(id, true);
    EXPECT_EQ(f.render(), "Open#1=A | *Run#0=~C{*Apply#0=C}");
}

TEST(UndoRedoTreeTest, AFreshTreeHasAnEmptyRoot)
{
    UndoRedoTree tree;
    EXPECT_EQ(tree.MaxSize(), -1);
    EXPECT_EQ(tree.State().root->id, 0);
    EXPECT_TRUE(tree.State().root->entries.empty());
    EXPECT_EQ(tree.State().root->activeIndex, -1);
    EXPECT_EQ(tree.State().activeGroupId, 0);
    EXPECT_FALSE(tree.ActualDocument());
    // Zero is not stored as a limit of no steps: the size reads -1 again, as in a fresh tree.
    tree.SetMaxSize(0);
    EXPECT_EQ(tree.MaxSize(), -1);
    tree.SetMaxSize(5);
    EXPECT_EQ(tree.MaxSize(), 5);
    snapshots_t out;
    tree.GetSnapshots(out);
    EXPECT_TRUE(out.entries.empty());
    // An empty list leaves the tree as it is.
    EXPECT_FALSE(tree.Init(snapshots_t()).first);
    EXPECT_TRUE(tree.State().root->entries.empty());
}

TEST(UndoRedoTreeTest, InitWithTwoUnnamedPairsMakesTheLastCurrent)
{
    Fixture f;
    snapshots_t list;
    list.entries.emplace_back(f.doc("A"), QString());
    list.entries.emplace_back(f.doc("B"), QString());
    // Points at A, but the unnamed last pair is the opened state and becomes current whatever this
    // says. A turns into a checkpoint with an empty name, told apart by its kind and its text.
    list.current = 0;
    const auto chosen = f.tree.Init(list);
    EXPECT_EQ(chosen.first, f.doc("B"));
    EXPECT_EQ(f.render(), "#2=A | *Open#1=B");
    EXPECT_EQ(f.tree.State().root->entries[0].text, QStringLiteral("components/checkpoint"));
    EXPECT_TRUE(f.tree.State().root->entries[1].text.isEmpty());
    EXPECT_EQ(f.tree.ActualDocument(), f.doc("B"));
    EXPECT_EQ(f.tree.InitDocument(), f.doc("B"));
    EXPECT_EQ(f.tree.State().actionName, QStringLiteral("Open"));
}

TEST(UndoRedoTreeTest, InitAndGetSnapshotsWithAnAutoSave)
{
    // A start index with the tree and the snapshot list it must lead to. Both pairs are named
    // here, so Init adds an opened entry of its own that shares the chosen document: index 0 ends
    // in "*Open#1=A", index 1 in "*Open#1=B".
    struct Row {
        const char* name;
        int index;
        std::string tree;
        std::string current;
        int snapshotIndex;
    };
    const Row rows[] = {
        {"index on the auto save", 1, "First#2=A | Auto Save#3=B | *Open#1=B", "B", 1},
        {"index on the first", 0, "First#2=A | Auto Save#3=B | *Open#1=A", "A", 0},
        {"negative index means the last", -1, "First#2=A | Auto Save#3=B | *Open#1=B", "B", 1},
        {"index past the end means the last", 7, "First#2=A | Auto Save#3=B | *Open#1=B", "B", 1},
    };
    for (const Row& row : rows) {
        Fixture f;
        snapshots_t list;
        list.entries.emplace_back(f.doc("A"), QStringLiteral("First"));
        // This marker is recognised by Init: the entry gets kind 3 and the name "Auto Save", and
        // GetSnapshots later returns that name and not the marker.
        list.entries.emplace_back(f.doc("B"), QStringLiteral("$AUTO_SAVE$"));
        list.current = row.index;
        const auto chosen = f.tree.Init(list);
        EXPECT_EQ(f.key(chosen.first), row.current) << row.name;
        EXPECT_EQ(f.render(), row.tree) << row.name;

        snapshots_t out;
        f.tree.GetSnapshots(out);
        // The tree has three entries but only two come out, because the opened entry holds the
        // same document as one of the named ones. The current index then points at that one.
        ASSERT_EQ(out.entries.size(), 2u) << row.name;
        EXPECT_EQ(out.entries[0].first, f.doc("A"));
        EXPECT_EQ(out.entries[0].second, QStringLiteral("First"));
        EXPECT_EQ(out.entries[1].first, f.doc("B"));
        EXPECT_EQ(out.entries[1].second, QStringLiteral("Auto Save"));
        EXPECT_EQ(out.current, row.snapshotIndex) << row.name;

        // A later state is appended unnamed, the index left at -1.
        f.commit("Step", "C");
        // The same list is filled again and must be replaced, not extended: the size becomes 3 and
        // not 5. The current document C belongs to neither named entry, which is why it is added.
        f.tree.GetSnapshots(out);
        ASSERT_EQ(out.entries.size(), 3u) << row.name;
        EXPECT_EQ(out.entries[2].first, f.doc("C"));
        EXPECT_TRUE(out.entries[2].second.isEmpty());
        EXPECT_EQ(out.current, -1);
    }
}

TEST(UndoRedoTreeTest, RollbackRestoresTheDocumentAndItsSelectionState)
{
    Fixture f;
    f.open("A");
    const auto a = f.doc("A");
    // Set before the transaction begins, since this is the state that BeginTransaction has to
    // record and Rollback has to bring back.
    a->rwActiveLayers().SetSingleActiveLayer(3);
    a->SetActiveSelection(2);
    a->rwIdSetMap()[1] = {4, 5};
    const std::string before = f.render();

    UndoRedo::DataHolder step;
    step.document = a;
    step.name = QStringLiteral("Change");
    f.tree.BeginTransaction(step, false);
    EXPECT_TRUE(f.tree.InTransaction());
    // The transaction changes the view state in place and makes a new state.
    a->rwActiveLayers().SetSingleActiveLayer(9);
    a->SetActiveSelection(7);
    a->rwIdSetMap().clear();
    shared_ptr<DocumentData> document = f.doc("B");

    // The argument is also an output: it goes in as B, the new state, and comes back as the
    // document from before the transaction.
    f.tree.Rollback(document);
    EXPECT_EQ(document, a);
    EXPECT_EQ(a->activeLayers().ids, std::vector<unsigned>{3});
    EXPECT_EQ(a->activeSelection(), 2u);
    EXPECT_EQ(a->idSetMap(), (DocumentData::IdSetMap{{1, {4, 5}}}));
    EXPECT_FALSE(f.tree.InTransaction());
    EXPECT_EQ(f.render(), before);
    EXPECT_EQ(f.tree.State().actionName, QStringLiteral("Open"));
}

TEST(UndoRedoTreeTest, ASecondBeginReplacesThePendingStep)
{
    Fixture f;
    f.open("A");
    UndoRedo::DataHolder first;
    first.document = f.doc("A");
    first.name = QStringLiteral("First");
    f.tree.BeginTransaction(first, false);
    // A copy that differs only in its name, so the name in the tree shows which step was
    // committed. There is one pending step and no nesting: a single Commit finishes both calls.
    UndoRedo::DataHolder second = first;
    second.name = QStringLiteral("Second");
    f.tree.BeginTransaction(second, false);
    f.tree.Commit(f.doc("B"));
    EXPECT_EQ(f.render(), "Open#1=A | *Second#0=B");
}

TEST(UndoRedoTreeTest, TreesHandedOutEarlierNeverChange)
{
    Fixture f;
    f.open("A");
    f.commit("S1", "B");
    // Holds on to the old root node, so that it can be rendered again after the tree has moved on.
    const Ombri::SmartPtr<UndoRedo> earlier = f.tree.State().root;
    const std::string before = f.render(earlier.get());
    const int id = f.group("Run", "RunTool", UndoRedo::ismRun);
    f.commit("Apply", "C");
    // A plain pointer into the current tree, used only before the next change, because a change
    // replaces group nodes.
    const UndoRedo* group = f.tree.FindGroup(id);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(f.render(group->savedTree.get()), before);
    f.tree.EndIsolationGroup(id, true);
    EXPECT_EQ(f.render(earlier.get()), before);
    EXPECT_NE(f.tree.State().root.get(), earlier.get());
    // Each change copies the group nodes, never the documents.
    EXPECT_EQ(f.tree.State().root->entries[1].document, f.doc("B"));
}

TEST(UndoRedoTreeTest, GroupIdsCountUpForNamedAndDownForUnnamedGroups)
{
    Fixture f;
    f.open("A");
    // Each new group becomes the active one, so the next is created inside it. The four are
    // nested, and with the root the active path has five nodes.
    const int n1 = f.group("One", "OneTool", UndoRedo::ismRun);
    const int u1 = f.group("Anon", "", UndoRedo::ismRun);
    const int n2 = f.group("Two", "TwoTool", UndoRedo::ismPersistent);
    const int u2 = f.group("Anon", nullptr, UndoRedo::ismRun);
    // Only signs and differences are checked, not the first values, so the test does not depend on
    // where the counting starts.
    EXPECT_GT(n1, 0);
    EXPECT_EQ(n2, n1 + 1);
    EXPECT_LT(u1, 0);
    EXPECT_EQ(u2, u1 - 1);
    EXPECT_EQ(f.tree.FindGroup(u1)->syncMode, UndoRedo::ismFlattened);
    EXPECT_EQ(f.tree.FindGroup(n2)->syncMode, UndoRedo::ismPersistent);
    // A group node carries the owner's name; the display name "Two" belongs to the entry that
    // holds the group.
    EXPECT_EQ(f.tree.FindGroup(n2)->name, QStringLiteral("TwoTool"));
    EXPECT_EQ(f.tree.FindGroup(0), f.tree.State().root.get());
    EXPECT_EQ(f.tree.FindGroup(12345), nullptr);
    std::vector<UndoRedo*> path;
    f.tree.GetActivePath(path);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path[1]->id, n1);
    EXPECT_EQ(path[4]->id, u2);
    EXPECT_EQ(UndoRedoTree::ActiveGroup(f.tree.State())->id, u2);
}

TEST(UndoRedoTreeTest, SwapExchangesTwoTrees)
{
    Fixture f;
    f.open("A");
    f.commit("S1", "B");
    UndoRedoTree other;
    // Gives the two trees different limits, which shows that swap exchanges the limit as well as
    // the entries.
    other.SetMaxSize(3);
    f.tree.swap(other);
    EXPECT_EQ(f.tree.MaxSize(), 3);
    EXPECT_FALSE(f.tree.ActualDocument());
    EXPECT_EQ(other.ActualDocument(), f.doc("B"));
    EXPECT_EQ(other.MaxSize(), -1);
}

TEST(UndoRedoTreeDeathTest, EndingTheRootOrAGroupOffTheActivePathIsFatal)
{
    // In this style the child process starts the test program anew and runs only this test, so
    // threads already running in the parent do not matter. In the last block below, the FindGroup
    // condition matters: if the kept group were gone, the child would end normally and the test
    // would fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Fixture f;
            f.open("A");
            f.tree.EndIsolationGroup(0, true);
        },
        "Attempt ending not active isolation group: 0");
    EXPECT_DEATH(
        {
            Fixture f;
            f.open("A");
            f.tree.EndIsolationGroup(777777, false);
        },
        "Attempt ending not active isolation group: 777777");
    // A persistent group stays in the tree after it ended, off the active path.
    EXPECT_DEATH(
        {
            Fixture f;
            f.open("A");
            const int id = f.group("Shapes", "ShapesTool", UndoRedo::ismPersistent);
            f.tree.EndIsolationGroup(id, true);
            if (f.tree.FindGroup(id))
                f.tree.EndIsolationGroup(id, true);
        },
        "Attempt ending not active isolation group: [0-9]+");
}

TEST(UndoRedoTreeDeathTest, RestoringAPositionOutsideItsGroupIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The root has one entry when the group is made, so 5 cannot be a valid position. Dropping the
    // group is what reads the saved position. The message is matched as a regular expression,
    // hence the escaped brackets.
    EXPECT_DEATH(
        {
            Fixture f;
            f.open("A");
            const int id = f.group("Run", "RunTool", UndoRedo::ismRun);
            // An impossible state: the saved position beyond the entries the
            // root had when the group was made.
            f.tree.FindGroup(id)->savedPosition = 5;
            f.tree.EndIsolationGroup(id, false);
        },
        "UndoRedoTree::EndIsolationGroup: Invalid position\\( 0\\[5\\] \\)");
}

TEST(UndoRedoTest, ParseTranslate)
{
    // A source string and an index, with the return value and both outputs expected. "UndoRedo" is
    // the context when the source names none.
    struct Row {
        const char* name;
        const char* source;
        int index;
        bool result;
        const char* text;
        const char* context;
    };
    // Index 0 or below reads the part before the first block; n reads between {TTn} and {/TTn}. So
    // index 1 of "X{TT1}Angle{TC1}Crop{/TT1}" gives "Angle" with the context "Crop". A missing or
    // unclosed block leaves both outputs untouched, while an empty source also returns false but
    // sets them.
    const Row rows[] = {
        {"empty source", "", 0, false, "", "UndoRedo"},
        {"plain name", "Levels", 0, true, "Levels", "UndoRedo"},
        {"text and context", "Blend Property{TC}Document", 0, true, "Blend Property", "Document"},
        {"part before the first block", "Crop{TC}Tools{TT1}Angle{/TT1}", 0, true, "Crop", "Tools"},
        {"negative index reads like 0", "Guides{TT1}x{/TT1}", -1, true, "Guides", "UndoRedo"},
        {"numbered block with context", "X{TT1}Angle{TC1}Crop{/TT1}", 1, true, "Angle", "Crop"},
        {"numbered block without context", "X{TT1}a{/TT1}{TT2}Size{/TT2}", 2, true, "Size", "UndoRedo"},
        {"numbered block not there", "X{TT1}a{/TT1}", 2, false, "keep", "keep"},
        {"numbered block not closed", "X{TT1}Angle", 1, false, "keep", "keep"},
    };
    for (const Row& row : rows) {
        // A preset value that no successful row expects, so an output that was left alone can be
        // told from one that was set to empty.
        QString text = QStringLiteral("keep");
        QString context = QStringLiteral("keep");
        // The context comes before the text in this call. Both are QString, so swapping them would
        // compile.
        EXPECT_EQ(UndoRedo::ParseTranslate(QString::fromUtf8(row.source), context, text, row.index), row.result)
            << row.name;
        EXPECT_EQ(text.toStdString(), row.text) << row.name;
        EXPECT_EQ(context.toStdString(), row.context) << row.name;
    }
}

} // namespace

} // namespace UndoRedoTreeTestFile
