#pragma once
// One group of undo steps: the root of the history, or an isolation group that a
// filter or tool run opens so that its steps can be kept as one entry or dropped
// together. Groups are confined to the GUI thread; the documents they hold are
// immutable snapshots that worker threads may read.

#include <QString>

#include <vector>

#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"
#include "document/DocumentData.h"

namespace Ombri {
namespace Document {

class UndoRedo : public RefCounted<SingleThreadedLocks> {
public:
    // What ending an isolation group with keep set does with its steps.
    enum eIsolationSyncMode {
        ismNone = 0,
        ismRun = 1,          // the steps fold into the enclosing entry
        ismFlattened = 2,    // as ismRun, and the enclosing entry always loses the group
        ismIntoOpened = 3,   // as ismRun; at the root the result may replace the opened state
        ismPersistent = 4,   // the active step stays, and so does the group entry
    };

    enum eHolderType {
        htStep = 0,        // an ordinary step or a group entry
        htOpened = 1,      // the state as opened, named "Open"
        htCheckpoint = 2,  // a checkpoint restored from the file's snapshot list
        htAutoSave = 3,    // a checkpoint that was an automatic save
    };

    // One entry: the state after a step.
    struct DataHolder {
        shared_ptr<DocumentData> document;
        QString name;
        QString text;
        SmartPtr<UndoRedo> group;  // the isolation group this entry stands for, or null
        int holderType = htStep;
    };

    UndoRedo(int id, const QString& name, eIsolationSyncMode mode, const shared_ptr<DocumentData>& base);

    // A copy of every group node and entry vector below root (root included); the
    // documents and the saved trees, which never change, are shared.
    static SmartPtr<UndoRedo> CloneTree(const UndoRedo* root);

    // Splits a translatable name into its text and translation context (see the
    // source for the markers); the caller translates text in context.
    static bool ParseTranslate(const QString& source, QString& context, QString& text, int index);

    // The state this group stands at: its active entry's document, or the base
    // document while no entry is active.
    const shared_ptr<DocumentData>& CurrentDocument() const;
    bool IsSpecialEntry(int index) const { return entries[index].holderType != htStep; }

    int id;
    QString name;
    eIsolationSyncMode syncMode;
    shared_ptr<DocumentData> baseDocument;
    std::vector<DataHolder> entries;  // oldest first
    int activeIndex = -1;
    // For an open isolation group: the whole tree as it was just before the group
    // was created, and the active index its enclosing group had then.
    SmartPtr<UndoRedo> savedTree;
    int savedPosition = -1;
};

} // namespace Document
} // namespace Ombri
