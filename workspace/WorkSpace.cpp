/*
 * Keeps one open document together with its undo tree, selection, busy modes and background
 * thumbnails, and tells views and listeners what changed. Edits run between BeginTransaction and
 * Commit or Rollback. Change flags go through SendWorkSpaceChanges, which either gathers them in
 * m_pendingChanges or flushes them by rebuilding the scene graph's tree, updating the view and
 * emitting a signal. Work that needs a valid composite is noted in m_deferredView and picked up by
 * SG_Validated, or by FirstFrameShown when the window holds it back. The scene graph and the view
 * may both be absent, so they are tested before use.
 */
#include "workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "workspace/ThumbnailThread.h"
#include "workspace/WorkSpaceSceneGraph.h"

namespace Ombri {
namespace Document {

namespace {

// The largest number that ends a name after its last blank, once the copy suffix
// (" copy" and what follows) is cut off.
class FindMaxLayerNameId : public LayerVisitor {
public:
    // A finder counts either groups or the other layers, so the two kinds are numbered
    // independently of each other.
    explicit FindMaxLayerNameId(bool groups) : LayerVisitor(true, true), groups(groups)
    {
        // Translated with the same context as the layer names, so the suffix is matched in the
        // language the program runs in.
        copySuffix = QStringLiteral(" ") + QCoreApplication::translate("Document", "copy");
    }
    void VisitLayerDefault(const Layer* layer) override
    {
        if (groups != (layer->GetLayerType() == ltGroup))
            return;
        QString name = layer->name();
        const int cut = name.lastIndexOf(copySuffix);
        // "Layer 12 copy 3" is cut to "Layer 12" and counts as 12; without the cut the copy's own
        // number 3 would be taken.
        if (cut >= 0)
            name.truncate(cut);
        name = name.trimmed();
        const int blank = name.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            return;
        bool ok = false;
        const int n = name.mid(blank + 1).toInt(&ok, 10);
        // Text that is no decimal number, or one too large for int, leaves ok false and is passed
        // over. Since largest starts at 0, negative numbers do not count either.
        if (ok && n > largest)
            largest = n;
    }
    void VisitLayerGroup(const LayerGroup* group) override
    {
        // The root group has no name of its own to count.
        if (group->id() != 0)
            VisitLayerDefault(group);
    }
    bool groups;
    QString copySuffix;
    int largest = 0;
};

// Validates every layer's caches and asks for the thumbnails that are missing.
class InitValidations : public LayerVisitor {
public:
    // With a null thumbnails pointer the visit still validates the caches and collects unnamed
    // layers, but requests no images.
    InitValidations(const DocumentData* document, WorkSpaceSceneGraph* thumbnails)
        : LayerVisitor(true, true), document(document), thumbnails(thumbnails)
    {
    }
    void VisitLayerDefault(const Layer* layer) override
    {
        layer->InitValidation(document, true);
        // The ids are only collected here. Naming needs write access, which may replace the layer
        // object, so SetDocuments does it after the visit has ended.
        if (layer->name().isEmpty())
            unnamed.push_back(layer->id());
        if (!thumbnails)
            return;
        QImage image;
        // A request is made just for an image the layer does not have yet. The layer image and the
        // mask image are tested separately, so one layer can cause two requests.
        if (!layer->GetThumbnail(image, false, -1))
            thumbnails->GenLayersThumbnail(document, layer->id(), layer->GetLayerType() == ltGroup ? -4 : -1);
        if (layer->hasMask() && !layer->GetThumbnail(image, true, -1))
            thumbnails->GenLayersThumbnail(document, layer->id(), -2);
    }
    // The root (id 0) is validated but gets neither a name nor a request from here; SetDocuments
    // asks for the whole document's thumbnail itself.
    void VisitLayerGroup(const LayerGroup* group) override
    {
        if (group->id() != 0)
            VisitLayerDefault(group);
        else
            group->InitValidation(document, true);
    }
    const DocumentData* document;
    WorkSpaceSceneGraph* thumbnails;
    std::vector<unsigned> unnamed;
};

// The number after the last blank of a name, or -1.
int trailingNumber(const QString& name)
{
    const QString trimmed = name.trimmed();
    const int blank = trimmed.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return -1;
    bool ok = false;
    const int n = trimmed.mid(blank + 1).toInt(&ok, 10);
    return ok ? n : -1;
}

} // namespace

// Creates the thumbnail worker in the disabled state, so its thread runs but takes no work until
// it is enabled. Reports from it arrive in SignalFromThumbnailThread on this object's thread, with
// the worker blocked until that slot returns.
WorkSpace::WorkSpace(std::unique_ptr<WorkSpaceSceneGraph> sceneGraph)
    : m_sceneGraph(std::move(sceneGraph)), m_thumbnails(std::make_unique<Detail::ThumbnailThread>())
{
    m_thumbnails->InitJobContext(this, SLOT(SignalFromThumbnailThread(int, const void*)), false,
                                 QThread::LowPriority);
    if (m_sceneGraph) {
        // A string-based connection compares the signature as text, so the argument type is
        // written with its full namespace in both macros.
        if (QObject* notifier = m_sceneGraph->ValidationNotifier())
            connect(notifier, SIGNAL(Validated(const Ombri::Document::DocumentData*)), this,
                    SLOT(SG_Validated(const Ombri::Document::DocumentData*)));
    }
}

WorkSpace::~WorkSpace()
{
    // The view side first: it unbinds the views and releases the filter, whose
    // disconnection hooks still ask the workspace.
    if (m_view)
        m_view->Detach();
    m_view.reset();
    // Workers next: a report or a job must not reach a half-destroyed workspace.
    m_thumbnails->StopJobContext();
    if (m_sceneGraph)
        m_sceneGraph->StopJobContext();
    m_thumbnails.reset();
    m_sceneGraph.reset();
    disconnect(this, nullptr, this, nullptr);
}

// Gives write access to the document pointer itself. The program ends through qFatal when no
// transaction is open, because a change made then would have no start point to roll back to.
shared_ptr<DocumentData>& WorkSpace::rwDocument()
{
    if (!InTransaction())
        qFatal("Attempt change document outside transaction\n");
    return m_document;
}

// Makes the document and then the layer writable, and reports the resulting layer to the scene
// graph. An unknown id or a null document yields NullLayerForWriting and no report, so a caller
// that must know whether the layer exists has to test that itself.
shared_ptr<Layer>& WorkSpace::rwGetLayer(shared_ptr<DocumentData>& document, unsigned id, int code)
{
    if (!document || !document->GetLayer(id))
        return NullLayerForWriting();
    // Taken before the two calls below, since they may put another layer object in its place. The
    // old address is only compared afterwards, not read through, and tells the scene graph whether
    // its pointer has to be replaced.
    const Layer* before = document->GetLayer(id).get();
    document.ExclusiveData();
    shared_ptr<Layer>& layer = document->rwGetLayer(id);
    if (m_sceneGraph)
        m_sceneGraph->UpdateLayersPtr(id, layer, layer.get() != before, document, code);
    return layer;
}

void WorkSpace::UpdateLayersPtr(unsigned id, const shared_ptr<Layer>& layer, bool changed,
                                const shared_ptr<DocumentData>& document, int code)
{
    if (m_sceneGraph)
        m_sceneGraph->UpdateLayersPtr(id, layer, changed, document, code);
}

const DataStorage::PixelPlane& WorkSpace::RasterLayerPlane(unsigned id) const
{
    // A static object, so the reference stays valid after the return when there is no document, no
    // such raster layer or no plane.
    static const DataStorage::PixelPlane empty;
    if (!m_document)
        return empty;
    // The cast turns both a missing layer and a layer of another type into null, so one test
    // covers the two cases. The plane returned below belongs to the layer, and callers must not
    // keep the reference past the layer's next change.
    const auto* raster = dynamic_cast<const RasterLayer*>(m_document->GetLayer(id).get());
    if (!raster || !raster->plane())
        return empty;
    return *raster->plane().constData();
}

void WorkSpace::InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels,
                                const Ombri::Detail::tRegion<int>& region, bool bounds)
{
    // The cached bounds are marked dirty only on request and only for the channels they are
    // derived from: Mask for the mask bounds, Alpha for the opacity bounds. A change of colour
    // channels alone leaves both as they are.
    if (bounds && m_document) {
        if (const Layer* layer = m_document->GetLayer(id).get()) {
            if (channels.contains(DataStorage::Channel::Mask))
                layer->SetDirtyMaskOpacityBounds();
            if (channels.contains(DataStorage::Channel::Alpha))
                layer->SetDirtyOpacityBounds();
        }
    }
    if (m_sceneGraph)
        m_sceneGraph->InvalidateLayer(id, channels, region);
}

// Fills in the layer's own blend channels for callers that do not name channels; without such a
// layer nothing is invalidated.
void WorkSpace::InvalidateLayerEffects(unsigned id, int effect)
{
    const Layer* layer = m_document ? m_document->GetLayer(id).get() : nullptr;
    if (layer)
        InvalidateLayerEffects(id, effect, layer->blendChannels());
}

void WorkSpace::InvalidateLayerEffects(unsigned id, int effect, const DataStorage::ChannelSet& channels)
{
    if (m_sceneGraph)
        m_sceneGraph->InvalidateLayerEffects(id, effect, channels);
}

DataStorage::DataPyramid* WorkSpace::SG_DataPyramid(int mode)
{
    if (!m_sceneGraph)
        return nullptr;
    // Mode 0 returns the pyramid in its present state, which may be out of date; other modes
    // validate before the pointer is fetched.
    if (mode != 0)
        m_sceneGraph->Validate(mode);
    return m_sceneGraph->DisplayPyramid();
}

DataStorage::ChannelSet WorkSpace::WorkingChannels() const
{
    return m_sceneGraph ? m_sceneGraph->WorkingChannels() : DataStorage::ChannelSet();
}

void WorkSpace::SetGenerateThumbnail(bool generate)
{
    if (m_sceneGraph)
        m_sceneGraph->SetGenerateThumbnail(generate);
}

// ---- busy modes and transactions

int WorkSpace::BusyMode() const
{
    for (int mode : m_busyModes)
        if (mode & 1)
            return mode;
    return m_busyModes.empty() ? 0 : m_busyModes.back();
}

// Pushes or removes one busy mode and signals only if the mode seen from outside differs
// afterwards. Removing does not have to follow the order of pushing: the newest entry equal to the
// mode goes, or the top entry when the mode is 0 or not found.
void WorkSpace::EmitWorkSpaceBusy(bool push, int mode)
{
    const int before = BusyMode();
    if (push) {
        m_busyModes.push_back(mode);
    } else {
        if (m_busyModes.empty())
            return;
        auto it = m_busyModes.end();
        if (mode != 0) {
            auto found = std::find(m_busyModes.rbegin(), m_busyModes.rend(), mode);
            // A reverse iterator's base() points one element further on, so it is advanced first
            // to reach the found element. In {4, 2, 4, 6} removing 4 erases the one at index 2.
            if (found != m_busyModes.rend())
                it = std::next(found).base();
        }
        if (it == m_busyModes.end())
            it = std::prev(m_busyModes.end());
        m_busyModes.erase(it);
    }
    if (BusyMode() != before)
        emit WorkSpaceBusyChanged();
}

// Removes the mode that BeginTransaction pushed. In contrast to EmitWorkSpaceBusy it has no
// fallback to the top entry, so another caller's mode is left alone, and a transaction opened with
// mode 0 still finds its own entry.
void WorkSpace::popTransactionMode()
{
    const int before = BusyMode();
    auto found = std::find(m_busyModes.rbegin(), m_busyModes.rend(), m_transactionMode);
    if (found != m_busyModes.rend())
        m_busyModes.erase(std::next(found).base());
    m_transactionMode = 0;
    if (BusyMode() != before)
        emit WorkSpaceBusyChanged();
}

void WorkSpace::BeginTransaction(const QString& name, const QString& text, int mode)
{
    if (InTransaction()) {
        // Replacing the start point would let the outer rollback restore only part.
        qWarning("WorkSpace::BeginTransaction: a transaction is already open, \"%s\" joins it",
                 qUtf8Printable(name));
        // Joined calls are not counted, so the first Commit or Rollback closes the transaction for
        // everyone who joined it.
        return;
    }
    UndoRedo::DataHolder step;
    // The step holds the document as it is before the first edit, which is the state Rollback goes
    // back to.
    step.document = m_document;
    step.name = name;
    step.text = text;
    m_undoTree.BeginTransaction(step, (mode & bmMergeFlag) != 0);
    // The merge flag is meant for the undo tree alone. It is masked out so that the busy stack and
    // the later search in popTransactionMode work with the same plain mode.
    m_transactionMode = mode & ~bmMergeFlag;
    EmitWorkSpaceBusy(true, m_transactionMode);
}

void WorkSpace::Commit()
{
    if (!InTransaction()) {
        qWarning("WorkSpace::Commit: no transaction is open");
        return;
    }
    m_undoTree.Commit(m_document);
    // The selection lives outside the document while editing and is brought into it here, before
    // listeners hear of the commit.
    if (m_document && selectionDiffers(m_document.get()))
        writeSelectionInto(m_document);
    SendWorkSpaceChanges(wscCommitted);
    // Tested after the changes were sent, because rebuilding the tree can leave the composite
    // invalid. In that case the thumbnails wait for SG_Validated.
    if (m_sceneGraph && m_sceneGraph->IsValid())
        GenerateThumbnails(m_document.get());
    else
        m_deferredView |= dvThumbnailsPending;
    popTransactionMode();
}

// Collects the flags for a document swapped by a rollback. Resolution and guides are compared only
// with an image window bound, since nothing else uses them. The "/OMBRI" section is compared by
// pointer, so equal content held in two objects counts as a change.
int WorkSpace::rollbackChanges(const DocumentData* before, const DocumentData* after) const
{
    int changes = wscRebuildTree | wscDocumentReplaced | wscCommitted | wscRolledBack;
    if (ImageWindow() && before && after) {
        const PointT<double> a = before->MetaData_GetDPI();
        const PointT<double> b = after->MetaData_GetDPI();
        if (std::fabs(a.x - b.x) > 1e-6 || std::fabs(a.y - b.y) > 1e-6)
            changes |= wscResolution;
        if (before->MetaData_GetSection("/OMBRI").get() != after->MetaData_GetSection("/OMBRI").get())
            changes |= wscGuides;
    }
    return changes;
}

void WorkSpace::Rollback()
{
    if (!InTransaction()) {
        // The tree would set the document to its empty pending step.
        qWarning("WorkSpace::Rollback: no transaction is open");
        return;
    }
    // This copy keeps the abandoned document alive until it has been compared with the restored
    // one.
    const shared_ptr<DocumentData> before = m_document;
    m_undoTree.Rollback(m_document);
    // A transaction that left the document pointer alone sends no changes, and the current
    // selection is kept.
    if (m_document != before) {
        const int changes = rollbackChanges(before.get(), m_document.get());
        copySelectionFrom(m_document.get());
        SendWorkSpaceChanges(WorkSpaceChangesFlags(changes));
    }
    popTransactionMode();
}

// ---- selection state

void WorkSpace::copySelectionFrom(const DocumentData* document)
{
    m_selection = SelectionState();
    if (!document)
        return;
    m_selection.activeLayers = document->activeLayers();
    m_selection.activeSelection = document->activeSelection();
    m_selection.idSetMap = document->idSetMap();
}

// The document must not be null; callers check it first.
bool WorkSpace::selectionDiffers(const DocumentData* document) const
{
    return document->activeLayers() != m_selection.activeLayers ||
           document->activeSelection() != m_selection.activeSelection || document->idSetMap() != m_selection.idSetMap;
}

// Writes into the document object itself without making it exclusive, so whoever shares this
// document, such as the undo tree, sees the new selection too. Only parts that differ are written.
void WorkSpace::writeSelectionInto(const shared_ptr<DocumentData>& document) const
{
    const SnapshotInfo info(document);
    if (info.activeLayers() != m_selection.activeLayers)
        info.SetActiveLayers(m_selection.activeLayers);
    if (info.activeSelection() != m_selection.activeSelection)
        info.SetActiveSelection(m_selection.activeSelection);
    if (document->idSetMap() != m_selection.idSetMap)
        document->rwIdSetMap() = m_selection.idSetMap;
}

// ---- undo

int WorkSpace::CreateIsolationGroup(const QString& name, const QString& text, const char* groupName,
                                    UndoRedo::eIsolationSyncMode mode)
{
    const int id = m_undoTree.CreateIsolationGroup(name, text, groupName, mode);
    // The commit flag makes SendWorkSpaceChanges compare the active group id with the last one it
    // saw, which is how listeners learn of the new group.
    SendWorkSpaceChanges(wscCommitted);
    return id;
}

// Closes the group, undoing an open transaction first, and then moves the workspace to the
// position the tree reports. The rollback is done here rather than through Rollback() so that its
// changes are gathered and go out once, with those of UseUndoPosition.
void WorkSpace::EndIsolationGroup(int id, bool keep)
{
    const UndoRedo* group = m_undoTree.FindGroup(id);
    // Read before the group is ended, because the pointer from FindGroup cannot be relied on
    // afterwards.
    const UndoRedo::eIsolationSyncMode syncMode = group ? group->syncMode : UndoRedo::ismNone;
    const bool rolledBack = InTransaction();
    bool documentChanged = false;
    if (rolledBack) {
        const shared_ptr<DocumentData> before = m_document;
        m_undoTree.Rollback(m_document);
        if (m_document != before) {
            documentChanged = true;
            // Resolution and guides are left out since they do not accumulate;
            // SendWorkSpaceChanges strips them from what it stores as well.
            m_pendingChanges |= rollbackChanges(before.get(), m_document.get()) & ~(wscResolution | wscGuides);
            copySelectionFrom(m_document.get());
        }
    }
    m_undoTree.EndIsolationGroup(id, keep);
    if (syncMode == UndoRedo::ismIntoOpened)
        m_unchangedDocument = m_undoTree.ActualDocument().get();
    // With the document unchanged, a stale composite is validated and the running thumbnail job is
    // awaited before UseUndoPosition may switch to another document.
    if (!documentChanged) {
        if (m_sceneGraph && !m_sceneGraph->IsValid())
            m_sceneGraph->Validate(1);
        m_thumbnails->WaitEndProcessing(true);
    }
    UseUndoPosition();
    if (rolledBack)
        popTransactionMode();
}

// Adopts the tree's current document. Even when it is the same one, the commit flag is sent, which
// flushes whatever was pending.
void WorkSpace::UseUndoPosition()
{
    const shared_ptr<DocumentData> actual = m_undoTree.ActualDocument();
    int changes = wscCommitted | wscDocumentReplaced;
    if (actual != m_document) {
        // Plain pointers are enough here: they are read before m_document is reassigned and not
        // afterwards.
        const DocumentData* before = m_document.get();
        const DocumentData* after = actual.get();
        if (before && after) {
            const PointT<double> a = before->MetaData_GetDPI();
            const PointT<double> b = after->MetaData_GetDPI();
            if (std::fabs(a.x - b.x) > 1e-6 || std::fabs(a.y - b.y) > 1e-6)
                changes |= wscResolution;
            if (before->MetaData_GetSection("/OMBRI").get() != after->MetaData_GetSection("/OMBRI").get())
                changes |= wscGuides;
        }
        changes |= wscRebuildTree;
        m_document = actual;
        // While a repoint is pending the current selection is kept; otherwise the selection stored
        // in the new document replaces it.
        if (!(m_pendingChanges & wscRepointOnly)) {
            const int oldFocus = m_selection.activeLayers.focus;
            copySelectionFrom(m_document.get());
            const ActiveLayers& active = m_selection.activeLayers;
            if (active.focus != oldFocus) {
                if (m_sceneGraph && m_document) {
                    // A focus other than 0 on a single active layer selects the mask channel.
                    // Without that, a lone working channel is widened to the document's full set,
                    // and in the remaining case an empty set is passed on.
                    DataStorage::ChannelSet wanted;
                    if (active.focus != 0 && active.ids.size() == 1)
                        wanted = DataStorage::ChannelSet{DataStorage::Channel::Mask};
                    else if (m_sceneGraph->WorkingChannels().size() == 1)
                        wanted = m_document->channelSet();
                    if (active.ids.size() == 1 && active.ids.front() != 0)
                        m_sceneGraph->SetActiveLayer(active.ids.front(), active.focus);
                    m_sceneGraph->SetWorkingChannels(wanted);
                    // Read back from the scene graph instead of copied from wanted, which may be
                    // empty.
                    m_visibleChannels = m_sceneGraph->WorkingChannels();
                }
                changes |= 0xC5;
            }
        }
    }
    if (m_sceneGraph && m_document && m_document->root() && m_document->root()->GetThumbnailTag(false).isEmpty()) {
        m_sceneGraph->GenLayersThumbnail(m_document.get(), 0, -4);
        m_deferredView |= dvThumbnailsPending;
    }
    SendWorkSpaceChanges(WorkSpaceChangesFlags(changes));
}

void WorkSpace::GetSnapshots(snapshots_t& list)
{
    m_undoTree.GetSnapshots(list);
    if (list.entries.empty())
        return;
    // An index outside the list falls back to the last entry: with three entries, -1 or 3 both
    // give 2.
    const int index = list.current >= 0 && list.current < int(list.entries.size()) ? list.current
                                                                                    : int(list.entries.size()) - 1;
    const shared_ptr<DocumentData>& current = list.entries[index].first;
    m_savedDocument = current.get();
    // The snapshot to be saved gets the selection as it is now, not as it was at the last commit.
    if (current && selectionDiffers(current.get()))
        writeSelectionInto(current);
    if (m_sceneGraph && !m_sceneGraph->GenerateThumbnail() && m_document && m_document->root() &&
        m_document->root()->GetThumbnailTag(false).isEmpty()) {
        // Saving needs the full-size composite now.
        m_deferredView |= dvThumbnailsPending;
        m_sceneGraph->Validate(1);
        m_thumbnails->WaitEndProcessing(true);
    }
}

// Takes the largest number in use plus one, so gaps are not filled: "Layer 1" and "Layer 7" lead
// to "Layer 8". Without a document or numbered names the result is number 1.
QString WorkSpace::nextLayerName(const DocumentData* document, eLayerType kind)
{
    FindMaxLayerNameId finder(kind == ltGroup);
    if (document && document->root())
        document->root()->Accept(&finder);
    // The macro marks both literals for the translation tools, which could not find them through
    // the variable passed to translate below.
    const char* text = kind == ltGroup ? QT_TRANSLATE_NOOP("Document", "Group %1") : QT_TRANSLATE_NOOP("Document", "Layer %1");
    return QCoreApplication::translate("Document", text).arg(finder.largest + 1);
}

QString WorkSpace::NextLayerName(eLayerType kind) const
{
    return nextLayerName(m_document.get(), kind);
}

void WorkSpace::SetDocuments(const snapshots_t& list, const QString& name, bool unchanged)
{
    // An open transaction belongs to the document about to be dropped, so it is undone while that
    // document and its tree still exist.
    if (InTransaction())
        Rollback();
    if (m_document) {
        if (m_sceneGraph) {
            if (m_sceneGraph->GenerateThumbnail())
                m_thumbnails->SetEnableJobContext(false);
            m_sceneGraph->Clear();
            m_sceneGraph->ClearThumbnailRequests();
        }
        m_document.reset();
        // These are bare addresses used for comparison. They are cleared with the document, as a
        // later document could be allocated at the same address and be mistaken for the old one.
        m_unchangedDocument = nullptr;
        m_announcedDocument = nullptr;
        m_selection = SelectionState();
        m_documentName.clear();
        // Swapping in a new tree drops the old steps but keeps the configured size limit.
        UndoRedoTree fresh;
        fresh.SetMaxSize(m_undoTree.MaxSize());
        m_undoTree.swap(fresh);
        m_pendingChanges = 0;
        m_deferredView = 0;
        m_thumbnailsHeld = false;
        m_lastActiveGroupId = 0;
    }
    m_documentName = name;

    // A working copy, as the caller's list is const. Its entries still share their documents with
    // that list, so ExclusiveData comes before the writes below.
    snapshots_t own = list;
    const int count = int(own.entries.size());
    const int current = own.current >= 0 && own.current < count ? own.current : count - 1;
    for (int i = 0; i < count; ++i) {
        shared_ptr<DocumentData>& document = own.entries[i].first;
        if (!document)
            continue;
        // Profile and metadata are filled in ahead of the validation, which is given the document
        // and should see it complete.
        if (!document->profile()) {
            document.ExclusiveData();
            if (DataStorage::cManagerCMM_Profile* manager = DataStorage::ManagerCMM_Profile())
                document->SetProfile(manager->Get(manager->ProfileName(document->channelSet().colorSpace())));
        }
        if (!document->metaData()) {
            document.ExclusiveData();
            document->SetMetaData(shared_ptr<MetaData>(new MetaData()));
        }
        // Only the current snapshot gets thumbnail requests; for the others the pointer is null
        // and the loop just validates and names.
        WorkSpaceSceneGraph* requests =
            m_sceneGraph && m_sceneGraph->GenerateThumbnail() && i == current ? m_sceneGraph.get() : nullptr;
        InitValidations validations(document.get(), requests);
        if (document->root())
            document->root()->Accept(&validations);
        for (const shared_ptr<Selection>& selection : document->selections()) {
            if (!selection)
                continue;
            selection->InitValidation(document.get(), true);
            QImage image;
            if (requests && !selection->GetThumbnail(image, -1))
                requests->GenLayersThumbnail(document.get(), selection->id(), -3);
        }
        if (requests)
            requests->GenLayersThumbnail(document.get(), 0, -4);
        for (unsigned id : validations.unnamed) {
            const Layer* layer = document->GetLayer(id).get();
            // The name is searched anew for each layer so that it counts the ones just given. With
            // "Layer 3" present, two unnamed layers become "Layer 4" and "Layer 5".
            const QString layerName = nextLayerName(document.get(), layer->GetLayerType());
            document.ExclusiveData();
            shared_ptr<Layer>& writable = document->rwGetLayer(id);
            writable->SetName(layerName);
        }
        if (m_sceneGraph && m_sceneGraph->HasThumbnailRequests()) {
            QImage image;
            // A root that already has its image needs no new one for the whole document; requests
            // for single layers are not touched by this test.
            if (document->root() && document->root()->GetThumbnail(image, false, -1))
                m_sceneGraph->DropDocumentThumbnailRequests();
            m_deferredView |= dvThumbnailsPending;
        }
    }

    // Unnamed snapshots before the last are numbered on from the largest number found.
    int largest = 0;
    for (const auto& pair : own.entries)
        largest = std::max(largest, trailingNumber(pair.second));
    // With "Snapshot 3", "" and "" the second entry becomes "Snapshot 4", and the last one stays
    // empty.
    for (int i = 0; i + 1 < count; ++i)
        if (own.entries[i].second.isEmpty())
            own.entries[i].second = QCoreApplication::translate("Document", "Snapshot %1").arg(++largest);

    // An empty list leaves the workspace with the new name but no document, and no changes are
    // sent.
    if (count == 0)
        return;
    const auto chosen = m_undoTree.Init(own);
    m_document = chosen.first;
    // Set in advance, so SendWorkSpaceChanges finds the document already announced and does not
    // add wscAnnounced.
    m_announcedDocument = m_document.get();
    m_unchangedDocument = unchanged ? m_document.get() : nullptr;
    copySelectionFrom(m_document.get());
    if (ImageWindow()) {
        GuidesToImageWindow();
        SnapLayersToImageWindow();
    }
    SendWorkSpaceChanges(WorkSpaceChangesFlags(wscRebuildTree | wscWorkingChannels | wscDocumentReplaced |
                                               wscCommitted));
}

// Central point for change flags. A commit turns into a flush: pending and new flags are merged,
// the tree is rebuilt, then the view and the listeners are told. Without a flush the flags are
// only stored, and with wscApplyNow the scene graph is also updated at once, but no signal goes
// out.
void WorkSpace::SendWorkSpaceChanges(WorkSpaceChangesFlags flags)
{
    int changes = int(flags);
    // Rulers and guides act at once and never accumulate; both need the image window.
    if (ImageWindow()) {
        if (changes & wscResolution)
            DPI_ToImageWindow();
        if (changes & wscGuides)
            GuidesToImageWindow();
    }
    changes &= ~(wscResolution | wscGuides);
    // Flags for rulers and guides alone end here, without flushing what is pending.
    if (changes == 0)
        return;
    if (changes & wscCommitted) {
        if (changes & wscDocumentReplaced)
            changes |= 0x7E0;
        const int activeGroup = m_undoTree.State().activeGroupId;
        if (activeGroup == m_lastActiveGroupId) {
            changes |= wscFlush;
        } else {
            m_lastActiveGroupId = activeGroup;
            changes |= wscFlush | wscActiveGroup;
        }
    }
    if (m_document.get() != m_announcedDocument) {
        m_announcedDocument = m_document.get();
        changes |= wscAnnounced;
    }
    int accumulated = m_pendingChanges | changes;
    if (accumulated & wscFlush) {
        // Cleared before the calls below, so flags sent by a listener during the flush start a new
        // set and are not wiped out afterwards.
        m_pendingChanges = 0;
        if ((accumulated & (wscRebuildTree | wscResetCaches)) && m_sceneGraph) {
            // Resetting the caches takes precedence over repointing, and repointing over a plain
            // rebuild. What BuildTree returns is added to the flags, so listeners hear of it as
            // well.
            const int mode = (accumulated & wscResetCaches) ? 2 : (accumulated & wscRepointOnly) ? 4 : 1;
            accumulated |= m_sceneGraph->BuildTree(m_document, m_selection.activeSelection,
                                                   m_selection.activeLayers, mode);
        }
        if ((accumulated & wscCommitted) && m_sceneGraph)
            m_sceneGraph->UpdateInitLayerPtr();
        if ((accumulated & wscCommitted) && ImageWindow())
            SnapLayersToImageWindow();
        // Comes before the notifications, so that views and listeners already find the visible
        // channels updated.
        applyViewChanges(accumulated);
        if (m_view)
            m_view->NotifyChanges(accumulated);
        emit WorkSpaceChanges(accumulated);
        return;
    }
    m_pendingChanges = accumulated;
    if (accumulated & wscApplyNow) {
        if (m_sceneGraph) {
            // The same order of precedence as in the flush, with 8 added to each mode: 2 becomes
            // 10, 4 becomes 12 and 1 becomes 9.
            const int mode = (accumulated & wscResetCaches) ? 10 : (accumulated & wscRepointOnly) ? 12 : 9;
            const int built = m_sceneGraph->BuildTree(m_document, m_selection.activeSelection,
                                                      m_selection.activeLayers, mode);
            m_pendingChanges |= built;
            applyViewChanges(m_pendingChanges);
        }
        // The tree flags are used up and must not cause a second rebuild at the next flush. The
        // rest stays pending until then.
        m_pendingChanges &= ~(wscRebuildTree | wscResetCaches | wscRepointOnly | wscApplyNow);
    }
}

// Updates the visible channels at once and then either sets up the view or leaves the work in
// m_deferredView. A change of working channels takes precedence over the selection pyramid, the
// same choice SG_Validated makes.
void WorkSpace::applyViewChanges(int changes)
{
    if (!(changes & (wscWorkingChannels | wscActiveSelection)))
        return;
    if (m_view && m_document)
        NormalizeVisibleChannels(true);
    else
        m_visibleChannels = WorkingChannels();
    // Draw mode and selection pyramid belong to the image window; until it is
    // bound and the compositor valid, the work waits for the next validation.
    if (m_sceneGraph && m_sceneGraph->IsValid() && m_view) {
        if (changes & wscWorkingChannels)
            InitDrawModeFromWorkingChannels();
        else
            ConnectSelectionPyramid();
        return;
    }
    if (changes & wscWorkingChannels)
        m_deferredView |= dvDrawMode;
    if (changes & wscActiveSelection)
        m_deferredView |= dvSelectionPyramid;
}

// Emits directly, so the request neither joins the pending flags nor flushes them.
void WorkSpace::EmitRemove_NIG_Filter()
{
    if (m_filter)
        emit WorkSpaceChanges(wscRemoveFilter);
}

// Catches up on deferred work once the composite is valid: first the view's, then the thumbnails.
// During a transaction the thumbnails stay pending, since Commit takes care of them.
void WorkSpace::SG_Validated(const DocumentData* forDoc)
{
    // The draw mode and the selection pyramid are the view side's; without one
    // that work stays deferred.
    if (m_view) {
        if (m_deferredView & dvDrawMode)
            InitDrawModeFromWorkingChannels();
        else if (m_deferredView & dvSelectionPyramid)
            ConnectSelectionPyramid();
    }
    if ((m_deferredView & dvThumbnailsPending) && !InTransaction()) {
        // The window's first frame of a new document comes first: the thumbnail
        // renderer would take its share of the processor from that frame.
        if (m_view && m_view->HoldsForFirstFrame()) {
            // The pending bit stays set while held; FirstFrameShown tests it again before it
            // continues with the document remembered here.
            m_thumbnailsHeld = true;
            m_thumbnailsHeldFor = const_cast<DocumentData*>(forDoc);
            return;
        }
        GenerateThumbnails(forDoc);
    }
}

// Has an effect once per hold: the flag is cleared first, so further frames return at once.
void WorkSpace::FirstFrameShown()
{
    if (!m_thumbnailsHeld)
        return;
    m_thumbnailsHeld = false;
    // A change since the validation leaves them to the next one, as does an
    // open transaction (its Commit makes them).
    if ((m_deferredView & dvThumbnailsPending) && !InTransaction() && m_sceneGraph && m_sceneGraph->IsValid())
        GenerateThumbnails(m_thumbnailsHeldFor.data());
}

// Stores a finished image in the document it was made for. The worker is blocked until this slot
// returns, so the request behind userData stays unchanged meanwhile, and nothing here may wait for
// the worker.
void WorkSpace::SignalFromThumbnailThread(int tag, const void* userData)
{
    Q_UNUSED(tag);
    const auto* request = static_cast<const Detail::ThumbnailRequest*>(userData);
    // The object may have died while the worker rendered: store nothing then.
    if (!request || request->object.isNull())
        return;
    const DocumentData* document = qobject_cast<const DocumentData*>(request->document.data());
    unsigned id = 0;
    if (request->type == ttSelection) {
        const auto* selection = qobject_cast<const Selection*>(request->object.data());
        if (!selection)
            return;
        id = selection->id();
        // The request's document is gone, but its selection may live on in the current one. The
        // image is accepted only if the active selection is that very object; an equal id alone
        // could belong to another document.
        if (!document) {
            if (!m_document || m_document->activeSelection() != id ||
                m_document->GetSelection(id, false).get() != selection)
                return;
            document = m_document.get();
        }
        document->UpdateThumbnail(ttSelection, id, request->image, genThumbnailTag(document, selection));
    } else {
        const auto* layer = qobject_cast<const Layer*>(request->object.data());
        if (!layer)
            return;
        id = layer->id();
        if (!document) {
            // Id 0 stands for the root group, which is taken from the document directly. As with
            // selections, the object itself must match, not just the id.
            const Layer* current = !m_document ? nullptr
                                   : id == 0   ? static_cast<const Layer*>(m_document->root().get())
                                               : m_document->GetLayer(id).get();
            if (current != layer)
                return;
            document = m_document.get();
        }
        document->UpdateThumbnail(request->type, id, request->image, genThumbnailTag(document, layer));
    }
    // Reached only after the image was stored, so a receiver can fetch it right away; the early
    // returns above emit nothing.
    emit ThumbnailReady(request->type, int(id));
}

} // namespace Document
} // namespace Ombri
