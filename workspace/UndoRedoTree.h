#pragma once
// The snapshot undo history of the open document: a tree of step groups whose
// entries hold shared, never-changing document states. Every change of the tree
// first copies its group nodes and entry vectors, so trees handed out earlier (an
// isolation group's saved tree) stay as they were. GUI thread only.

#include <QString>

#include <utility>
#include <vector>

#include "document/DocumentData.h"
#include "workspace/UndoRedo.h"

namespace Ombri {
namespace Document {

class UndoRedoTree {
public:
    struct sState {
        SmartPtr<UndoRedo> root;
        int activeGroupId = 0;
        QString actionName;  // the last action: a step or group name, "Open", "End Group"
    };

    UndoRedoTree();

    // n <= 0 means unlimited.
    void SetMaxSize(int n);
    int MaxSize() const { return m_maxSize; }

    // Builds the root from a snapshot list (a fresh tree is expected) and returns
    // the pair that became the current document; an empty list changes nothing.
    std::pair<shared_ptr<DocumentData>, QString> Init(const snapshots_t& list);
    // The checkpoints of the root and the current document.
    void GetSnapshots(snapshots_t& list) const;

    // Transactions do not nest: a second BeginTransaction replaces the pending step.
    void BeginTransaction(const UndoRedo::DataHolder& step, bool merge);
    void Commit(const shared_ptr<DocumentData>& document);
    void Rollback(shared_ptr<DocumentData>& document);
    bool InTransaction() const { return m_inTransaction; }

    int CreateIsolationGroup(const QString& name, const QString& text, const char* groupName,
                             UndoRedo::eIsolationSyncMode mode);
    void EndIsolationGroup(int id, bool keep);

    shared_ptr<DocumentData> ActualDocument() const;
    shared_ptr<DocumentData> InitDocument() const;
    UndoRedo* FindGroup(int id) const;
    static UndoRedo* ActiveGroup(const sState& state);
    // The groups from the root down to the active group.
    void GetActivePath(std::vector<UndoRedo*>& path) const;
    const sState& State() const { return m_state; }

    void swap(UndoRedoTree& other);

private:
    struct SavedSelection {
        ActiveLayers activeLayers;
        unsigned activeSelection = 0;
        DocumentData::IdSetMap idSetMap;
    };

    void ExclusiveState_Tree(const QString& name);
    void DeleteToEnd(UndoRedo* group, int from);
    void InternalDelete(UndoRedo* group, int first, int last);
    void CheckLimitSize(UndoRedo* group);
    // The groups from the root down to group; empty when group is not in the tree.
    std::vector<UndoRedo*> PathTo(const UndoRedo* group) const;
    void ClearTransaction();

    int m_maxSize = -1;
    sState m_state;
    bool m_inTransaction = false;
    bool m_mergeRequested = false;
    UndoRedo::DataHolder m_pendingStep;
    SavedSelection m_savedSelection;
};

} // namespace Document
} // namespace Ombri
