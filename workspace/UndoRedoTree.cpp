/*
 * Keeps the undo history as a tree of groups and moves it from one document state to the next. A
 * change first clones the group nodes through ExclusiveState_Tree, then finds the active group,
 * cuts the redo entries, trims to the size limit and adds the new entry. Transactions add a step
 * to the active group; isolation groups nest a whole group under one entry and later fold it in or
 * put the saved tree back. The active group is the one reached by following active entries down
 * from the root, so activeGroupId and the activeIndex values must agree.
 */
#include "workspace/UndoRedoTree.h"

#include <QtGlobal>

#include <algorithm>

#include "document/MetaDataSection.h"

namespace Ombri {
namespace Document {

namespace {

// Isolation groups take ids from two process-wide counters: named groups count
// up from 1, unnamed ones down from -1. The root is 0.
int g_lastNamedGroupId = 0;
int g_lastUnnamedGroupId = 0;

const QString kCheckpointText = QStringLiteral("components/checkpoint");
const QString kAutoSaveName = QStringLiteral("$AUTO_SAVE$");

// Tools and filters keep scratch values under "/TMP" in sections named after
// them; a finished run leaves none of them in the state it hands on.
void dropRunScratchSections(shared_ptr<DocumentData>& document)
{
    // A group entry can stand on a null base document when a group was opened before Init; there
    // is nothing to clean then.
    if (!document)
        return;
    // The document is shared with the group's own entry or base, so it is made exclusive before
    // sections are removed from it.
    document.ExclusiveData();
    const MetaDataSection::ptr_t& tmp = document->MetaData_GetSection("/TMP");
    if (!tmp)
        return;
    // Names are copied out first, because deleting a section while walking children() would change
    // the list under the loop.
    std::vector<QByteArray> doomed;
    for (const MetaDataSection::ptr_t& child : tmp->children()) {
        const QByteArray& name = child->name();
        if (name.startsWith("TOOL_") || name.startsWith("FILTER_"))
            doomed.push_back(name);
    }
    for (const QByteArray& name : doomed)
        document->MetaData_DeleteSection(QByteArray("/TMP/" + name).constData());
}

} // namespace

// The root has id 0, the default activeGroupId, so it is the active group from the start. Its base
// document is null until Init runs.
UndoRedoTree::UndoRedoTree()
{
    m_state.root = new UndoRedo(0, QString(), UndoRedo::ismNone, shared_ptr<DocumentData>());
}

// Stores zero and negative limits as -1. Entries already present stay; the new limit takes effect
// when Commit or CreateIsolationGroup next adds one.
void UndoRedoTree::SetMaxSize(int n)
{
    m_maxSize = n <= 0 ? -1 : n;
}

// Lays out the root as checkpoints first and the opened state last, the order CheckLimitSize and
// InternalDelete rely on. For the pairs ("v1", "") the root becomes the checkpoint "v1" followed
// by "Open", which holds the second document and is active.
std::pair<shared_ptr<DocumentData>, QString> UndoRedoTree::Init(const snapshots_t& list)
{
    const int count = static_cast<int>(list.entries.size());
    if (count == 0)
        return {};
    // The index comes with a loaded file: one outside the list means the last pair.
    int current = list.current;
    if (current < 0 || current >= count)
        current = count - 1;

    UndoRedo* root = m_state.root.get();
    for (int i = 0; i < count; ++i) {
        const auto& pair = list.entries[i];
        // This overrides the index from the list, and the pair gets no checkpoint entry of its
        // own.
        if (i == count - 1 && pair.second.isEmpty()) {
            // An unnamed last pair is the working state, not a checkpoint.
            current = i;
            break;
        }
        UndoRedo::DataHolder entry;
        entry.document = pair.first;
        entry.text = kCheckpointText;
        if (pair.second == kAutoSaveName) {
            entry.name = QStringLiteral("Auto Save");
            entry.holderType = UndoRedo::htAutoSave;
        } else {
            entry.name = pair.second;
            entry.holderType = UndoRedo::htCheckpoint;
        }
        root->entries.push_back(entry);
    }
    // The opened entry shares its document with the base and, if a named pair was chosen, with
    // that checkpoint. GetSnapshots uses this to recognise the checkpoint as the current state.
    const auto& chosen = list.entries[current];
    root->baseDocument = chosen.first;
    UndoRedo::DataHolder opened;
    opened.document = chosen.first;
    opened.name = QStringLiteral("Open");
    opened.holderType = UndoRedo::htOpened;
    root->entries.push_back(opened);
    root->activeIndex = static_cast<int>(root->entries.size()) - 1;
    m_state.activeGroupId = 0;
    m_state.actionName = QStringLiteral("Open");
    return {chosen.first, chosen.second};
}

// When the current document is one of the checkpoints, list.current points at it. Otherwise the
// document is appended with an empty name and current stays -1, which Init reads back as the
// working state.
void UndoRedoTree::GetSnapshots(snapshots_t& list) const
{
    list.entries.clear();
    list.current = -1;
    for (const UndoRedo::DataHolder& entry : m_state.root->entries)
        if (entry.holderType == UndoRedo::htCheckpoint || entry.holderType == UndoRedo::htAutoSave)
            list.entries.emplace_back(entry.document, entry.name);
    const shared_ptr<DocumentData> current = ActualDocument();
    if (!current)
        return;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        if (list.entries[i].first == current) {
            list.current = static_cast<int>(i);
            return;
        }
    }
    list.entries.emplace_back(current, QString());
}

// The step's document is the state before the change: Commit compares against it and Rollback
// returns it. The selection values are copied out as well, since they are edited inside that same
// document and the pointer alone could not bring them back.
void UndoRedoTree::BeginTransaction(const UndoRedo::DataHolder& step, bool merge)
{
    m_inTransaction = true;
    m_mergeRequested = merge;
    m_pendingStep = step;
    m_savedSelection = SavedSelection();
    if (const DocumentData* document = step.document.get()) {
        m_savedSelection.activeLayers = document->activeLayers();
        m_savedSelection.activeSelection = document->activeSelection();
        m_savedSelection.idSetMap = document->idSetMap();
    }
}

// Adds a step only if the document differs from the one the transaction began with; otherwise the
// tree and its redo entries stay untouched. The transaction ends in both cases.
void UndoRedoTree::Commit(const shared_ptr<DocumentData>& document)
{
    if (document != m_pendingStep.document) {
        m_pendingStep.document = document;
        // Cloning must come before ActiveGroup, since a pointer taken earlier would lead into the
        // replaced nodes.
        ExclusiveState_Tree(m_pendingStep.name);
        UndoRedo* group = ActiveGroup(m_state);
        int insertAt = group->activeIndex + 1;
        // A merge overwrites the active entry instead of following it. With activeIndex 2, a plain
        // step goes to 3 and cuts from there, while a merge with the same type and name cuts from
        // 2 and takes its place.
        if (m_mergeRequested && group->activeIndex >= 0) {
            const UndoRedo::DataHolder& active = group->entries[group->activeIndex];
            if (active.holderType == m_pendingStep.holderType && active.name == m_pendingStep.name)
                insertAt = group->activeIndex;
        }
        DeleteToEnd(group, insertAt);
        // Makes room for one entry, so it has to run before the push.
        CheckLimitSize(group);
        group->entries.push_back(m_pendingStep);
        group->activeIndex = static_cast<int>(group->entries.size()) - 1;
    }
    ClearTransaction();
}

// Gives the caller the document from BeginTransaction; the tree needs no change because nothing
// was added to it. Without a pending transaction the document becomes null.
void UndoRedoTree::Rollback(shared_ptr<DocumentData>& document)
{
    document = m_pendingStep.document;
    // The view state lives in the document and is written in place: put back
    // what the transaction may have changed.
    if (const DocumentData* restored = document.get()) {
        if (restored->activeLayers() != m_savedSelection.activeLayers)
            restored->rwActiveLayers() = m_savedSelection.activeLayers;
        if (restored->activeSelection() != m_savedSelection.activeSelection)
            restored->SetActiveSelection(m_savedSelection.activeSelection);
        if (restored->idSetMap() != m_savedSelection.idSetMap)
            restored->rwIdSetMap() = m_savedSelection.idSetMap;
    }
    ClearTransaction();
}

void UndoRedoTree::ClearTransaction()
{
    m_pendingStep = UndoRedo::DataHolder();
    m_savedSelection = SavedSelection();
    m_inTransaction = false;
    m_mergeRequested = false;
}

// Opens a group under the active one and makes it active; the returned id is what
// EndIsolationGroup expects. A null or empty groupName gives a negative id and forces
// ismFlattened, whatever mode was passed.
int UndoRedoTree::CreateIsolationGroup(const QString& name, const QString& text, const char* groupName,
                                       UndoRedo::eIsolationSyncMode mode)
{
    const QString ownerName = QString::fromUtf8(groupName ? groupName : "");
    int id;
    if (ownerName.isEmpty()) {
        id = --g_lastUnnamedGroupId;
        mode = UndoRedo::ismFlattened;
    } else {
        id = ++g_lastNamedGroupId;
    }
    SmartPtr<UndoRedo> group(new UndoRedo(id, ownerName, mode, ActualDocument()));
    // Position and tree are saved before the cut below, so dropping the group can bring back the
    // redo entries too.
    group->savedPosition = ActiveGroup(m_state)->activeIndex;
    group->savedTree = UndoRedo::CloneTree(m_state.root.get());

    ExclusiveState_Tree(name);
    UndoRedo* active = ActiveGroup(m_state);
    DeleteToEnd(active, active->activeIndex + 1);
    CheckLimitSize(active);
    UndoRedo::DataHolder entry;
    // Opening a group does not change the visible state; the entry gets its final document when
    // the group ends.
    entry.document = group->baseDocument;
    entry.name = name;
    entry.text = text;
    entry.group = group;
    entry.holderType = UndoRedo::htStep;
    active->entries.push_back(entry);
    active->activeIndex = static_cast<int>(active->entries.size()) - 1;
    m_state.activeGroupId = id;
    return id;
}

// Ends the group with this id and any groups still open inside it. The id must lie on the active
// path below the root, otherwise qFatal ends the program.
void UndoRedoTree::EndIsolationGroup(int id, bool keep)
{
    ExclusiveState_Tree(QStringLiteral("End Group"));
    std::vector<UndoRedo*> path;
    GetActivePath(path);
    std::size_t ended = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i]->id == id)
            ended = i;
    if (ended == 0)
        qFatal("Attempt ending not active isolation group: %d\n", id);
    // Read now, because folding may release the group that path[ended] points to.
    const UndoRedo::eIsolationSyncMode endedMode = path[ended]->syncMode;

    if (!keep) {
        // Back to the tree as it was before the group was created, redo entries
        // of that time included. The saved tree is shared with nobody's future:
        // it is copied before anything in it changes.
        const int enclosingId = path[ended - 1]->id;
        // Both values are read before the root is replaced, which may free the nodes in path. A
        // position of -1 is valid and means the enclosing group stood at its base.
        const int position = path[ended]->savedPosition;
        m_state.root = UndoRedo::CloneTree(path[ended]->savedTree.get());
        m_state.activeGroupId = enclosingId;
        UndoRedo* enclosing = FindGroup(enclosingId);
        if (!enclosing || position < -1 || position >= static_cast<int>(enclosing->entries.size()))
            qFatal("UndoRedoTree::EndIsolationGroup: Invalid position( %d[%d] )\n", enclosingId, position);
        enclosing->activeIndex = position;
        return;
    }

    // From the active group up to the ended one, each folds into its entry in the
    // group that encloses it.
    for (std::size_t i = path.size() - 1; i >= ended; --i) {
        UndoRedo* group = path[i];
        UndoRedo* enclosing = path[i - 1];
        m_state.activeGroupId = enclosing->id;
        const UndoRedo::eIsolationSyncMode mode = group->syncMode;
        if (group->activeIndex >= 0 || mode == UndoRedo::ismPersistent) {
            // A folded group can no longer be dropped as a whole, so it lets go of the saved tree
            // and the documents only that tree holds.
            group->savedTree.reset();
            group->savedPosition = -1;
            enclosing->entries[enclosing->activeIndex].document = group->CurrentDocument();
            // The enclosing entry already holds the final state, so most modes cut the active step
            // as a duplicate. With three steps and the last active, ismRun leaves two inside the
            // group, while ismNone and ismPersistent leave all three.
            const bool keepActiveStep = mode == UndoRedo::ismNone || mode == UndoRedo::ismPersistent;
            DeleteToEnd(group, keepActiveStep ? group->activeIndex + 1 : group->activeIndex);
            // Looked up again, since DeleteToEnd also trims the enclosing group and sets its
            // activeIndex.
            UndoRedo::DataHolder& holder = enclosing->entries[enclosing->activeIndex];
            if ((group->entries.empty() && mode != UndoRedo::ismPersistent) || mode == UndoRedo::ismFlattened)
                holder.group.reset();
            dropRunScratchSections(holder.document);
        } else {
            // Nothing was done inside: the empty group entry disappears.
            DeleteToEnd(enclosing, enclosing->activeIndex);
        }
        if (i == ended)
            break;
    }

    // Applies only if the root holds just the opened state and the folded result. The result then
    // becomes the opened state, and InitDocument returns it too. Checkpoints or other steps in the
    // root make the test fail and leave the result as an ordinary entry.
    if (endedMode == UndoRedo::ismIntoOpened) {
        UndoRedo* root = m_state.root.get();
        if (ActiveGroup(m_state) == root && root->entries.size() == 2 &&
            root->entries[0].holderType == UndoRedo::htOpened) {
            root->entries[0].document = root->entries[1].document;
            root->entries.erase(root->entries.begin() + 1);
            root->baseDocument = root->entries[0].document;
            root->activeIndex = 0;
        }
    }
}

shared_ptr<DocumentData> UndoRedoTree::ActualDocument() const
{
    return ActiveGroup(m_state)->CurrentDocument();
}

shared_ptr<DocumentData> UndoRedoTree::InitDocument() const
{
    return m_state.root->baseDocument;
}

// Searches the whole tree, not just the active path, and returns null if the id is absent. The
// pointer is good only until the tree is next cloned.
UndoRedo* UndoRedoTree::FindGroup(int id) const
{
    std::vector<UndoRedo*> stack{m_state.root.get()};
    while (!stack.empty()) {
        UndoRedo* group = stack.back();
        stack.pop_back();
        if (group->id == id)
            return group;
        for (auto it = group->entries.rbegin(); it != group->entries.rend(); ++it)
            if (it->group)
                stack.push_back(it->group.get());
    }
    return nullptr;
}

// If the chain of active entries breaks off before the id is met, the deepest group reached is
// returned.
UndoRedo* UndoRedoTree::ActiveGroup(const sState& state)
{
    UndoRedo* group = state.root.get();
    while (group && group->id != state.activeGroupId) {
        if (group->activeIndex < 0 || group->activeIndex >= static_cast<int>(group->entries.size()))
            break;
        UndoRedo* inner = group->entries[group->activeIndex].group.get();
        if (!inner)
            break;
        group = inner;
    }
    return group;
}

void UndoRedoTree::GetActivePath(std::vector<UndoRedo*>& path) const
{
    path.clear();
    UndoRedo* group = m_state.root.get();
    path.push_back(group);
    while (group->id != m_state.activeGroupId) {
        if (group->activeIndex < 0 || group->activeIndex >= static_cast<int>(group->entries.size()))
            break;
        UndoRedo* inner = group->entries[group->activeIndex].group.get();
        if (!inner)
            break;
        group = inner;
        path.push_back(group);
    }
}

// A pending transaction moves along with its tree. Group ids come from process-wide counters, so
// isolation groups of the two trees do not clash.
void UndoRedoTree::swap(UndoRedoTree& other)
{
    std::swap(m_maxSize, other.m_maxSize);
    std::swap(m_state, other.m_state);
    std::swap(m_inTransaction, other.m_inTransaction);
    std::swap(m_mergeRequested, other.m_mergeRequested);
    std::swap(m_pendingStep, other.m_pendingStep);
    std::swap(m_savedSelection, other.m_savedSelection);
}

// Replaces the group nodes with copies, so raw UndoRedo pointers taken before this call must be
// fetched again. The documents are shared, not copied.
void UndoRedoTree::ExclusiveState_Tree(const QString& name)
{
    m_state.root = UndoRedo::CloneTree(m_state.root.get());
    m_state.actionName = name;
}

std::vector<UndoRedo*> UndoRedoTree::PathTo(const UndoRedo* target) const
{
    // The groups that changes reach lie on the active path; search that first.
    std::vector<UndoRedo*> path;
    GetActivePath(path);
    const auto onPath = std::find(path.begin(), path.end(), target);
    if (onPath != path.end()) {
        path.erase(onPath + 1, path.end());
        return path;
    }
    // Depth-first with the path kept: (group, next entry to look at).
    std::vector<std::pair<UndoRedo*, std::size_t>> stack{{m_state.root.get(), 0}};
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.first == target) {
            path.clear();
            for (const auto& level : stack)
                path.push_back(level.first);
            return path;
        }
        if (top.second >= top.first->entries.size()) {
            stack.pop_back();
            continue;
        }
        // The index advances before the push, because emplace_back may reallocate the stack and
        // invalidate top.
        UndoRedo* inner = top.first->entries[top.second++].group.get();
        if (inner)
            stack.emplace_back(inner, 0);
    }
    return {};
}

// Removes the entries from this index on and makes the last remaining one active, then does the
// same behind the holding entry in each enclosing group. With five entries and from 3, entries 0
// to 2 remain and 2 is active; emptying a non-root group gives -1. A group outside the tree is
// left alone.
void UndoRedoTree::DeleteToEnd(UndoRedo* group, int from)
{
    const std::vector<UndoRedo*> path = PathTo(group);
    if (path.empty())
        return;
    for (std::size_t i = path.size(); i-- > 0;) {
        UndoRedo* g = path[i];
        const int count = static_cast<int>(g->entries.size());
        if (from < count)
            InternalDelete(g, from, count);
        g->activeIndex = std::min(from, static_cast<int>(g->entries.size()) - 1);
        if (i == 0)
            break;
        // In the enclosing group, the entries after the one that holds g go too.
        UndoRedo* enclosing = path[i - 1];
        int holder = -1;
        for (int k = 0; k < static_cast<int>(enclosing->entries.size()); ++k)
            if (enclosing->entries[k].group.get() == g)
                holder = k;
        from = holder + 1;
    }
}

// Erases the range from first up to, but not including, last, clamped to the vector. In the root,
// [C1, Open, S1, S2, C2] with range 2 to 4 becomes [C1, C2, Open], where C are checkpoints and S
// are steps.
void UndoRedoTree::InternalDelete(UndoRedo* group, int first, int last)
{
    auto& entries = group->entries;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(entries.size()));
    if (first >= last)
        return;
    if (group != m_state.root.get()) {
        entries.erase(entries.begin() + first, entries.begin() + last);
        return;
    }
    // The root never loses its opened state and checkpoints: those found in the
    // range, with the run of them right behind it, move before the opened state.
    std::vector<UndoRedo::DataHolder> kept;
    for (int k = first; k < last; ++k)
        if (group->IsSpecialEntry(k))
            kept.push_back(entries[k]);
    while (last < static_cast<int>(entries.size()) && group->IsSpecialEntry(last))
        kept.push_back(entries[last++]);
    entries.erase(entries.begin() + first, entries.begin() + last);
    if (kept.empty())
        return;
    // Searched after the erase, which invalidates iterators. If the opened state was itself in the
    // range, none is found and the kept entries go to the end.
    auto at = std::find_if(entries.begin(), entries.end(),
                           [](const UndoRedo::DataHolder& e) { return e.holderType == UndoRedo::htOpened; });
    entries.insert(at, kept.begin(), kept.end());
}

// Drops the oldest steps until one more fits. With a limit of 3, a root of the opened state and
// three steps loses its first step, and the caller's push brings it back to three. A group entry
// counts as one step and takes its whole group with it.
void UndoRedoTree::CheckLimitSize(UndoRedo* group)
{
    if (m_maxSize <= 0)
        return;
    auto& entries = group->entries;
    // In the root the leading checkpoints and the opened state stay; only
    // ordinary steps count against the limit.
    int lead = 0;
    if (group == m_state.root.get())
        while (lead < static_cast<int>(entries.size()) && group->IsSpecialEntry(lead))
            ++lead;
    const int counted = static_cast<int>(entries.size()) - lead;
    if (counted < m_maxSize)
        return;
    const int drop = counted - m_maxSize + 1;
    // A non-root group's base moves up to the state after the dropped steps, so
    // undoing to its start still shows a state that follows the remaining steps.
    if (group != m_state.root.get())
        group->baseDocument = entries[lead + drop - 1].document;
    entries.erase(entries.begin() + lead, entries.begin() + lead + drop);
    // The index shifts with the erased entries but stops at the last leading entry, or at -1, the
    // base, when there is none.
    group->activeIndex = std::max(group->activeIndex - drop, lead - 1);
}

} // namespace Document
} // namespace Ombri
