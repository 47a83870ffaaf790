#pragma once
// One state of an open document: size, channel set, sample type, colour profile,
// metadata, the layer tree, selections and the view state (active layers, active
// selection, identifier-set map). States are shared copy-on-write: an undo step is
// a reference, and a writer calls ExclusiveData on its pointer first; a clone
// shares every sub-object until that is detached in its turn.

#include <QString>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "cmm/cProfile.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "document/ActiveLayers.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/Selection.h"

namespace Ombri {
namespace Document {

class DocumentData : public Scriptable {
    Q_OBJECT
public:
    using IdSetMap = std::map<int, std::set<int>>;

    DocumentData();
    DocumentData(const DocumentData& o);
    ~DocumentData() override;
    Scriptable* Clone() const override { return new DocumentData(*this); }

    // Plain setters: the caller holds the state exclusively.
    void SetChannelSet(const DataStorage::ChannelSet& channels);
    void SetChannelType(DataStorage::ChannelType type) { m_channelType = type; }
    void SetProfile(const SmartPtr<CMM::cProfile>& profile) { m_profile = profile; }
    void SetSize(const SizeT<int>& size) { m_size = size; }
    void SetMetaData(const shared_ptr<MetaData>& metadata) { m_metadata = metadata; }

    const DataStorage::ChannelSet& channelSet() const { return m_channelSet; }
    DataStorage::ChannelType channelType() const { return m_channelType; }
    const SmartPtr<CMM::cProfile>& profile() const { return m_profile; }
    const SizeT<int>& size() const { return m_size; }
    const shared_ptr<MetaData>& metaData() const { return m_metadata; }
    const shared_ptr<LayerGroup>& root() const { return m_root; }
    shared_ptr<LayerGroup>& rwRoot() { return m_root; }
    const std::vector<shared_ptr<Selection>>& selections() const { return m_selections; }
    std::vector<shared_ptr<Selection>>& rwSelections() { return m_selections; }

    // Layer tree
    const shared_ptr<Layer>& GetLayer(unsigned id) const;
    // Detaches the root and every group on the path; the layer itself is detached too.
    shared_ptr<Layer>& rwGetLayer(unsigned id);
    void GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& out, bool nearestFirst) const;
    // Inserts the layer and returns its id; 0, with nothing changed, when the
    // parent is missing or not a group.
    unsigned internalAddLayer(shared_ptr<Layer>& layer, unsigned parentId, unsigned referenceId, eInsertMode mode);
    unsigned MakeLayerId() const;
    bool IsLayerVisible(unsigned id) const;
    unsigned TotalLayerLocks(unsigned id) const;

    // Selections
    const shared_ptr<Selection>& GetSelection(unsigned id, bool nonEmptyOnly) const;

    // Metadata by path
    const MetaDataSection::ptr_t& MetaData_GetSection(const char* path) const;
    MetaDataSection::ptr_t& MetaData_rwGetSection(const char* path);
    bool MetaData_DeleteSection(const char* path);
    PointT<double> MetaData_GetDPI() const;

    // Stores a rendered thumbnail into the layer (kind 0), its mask (1) or a
    // selection (2); an empty tag becomes the object's current tag.
    void UpdateThumbnail(eThumbnailType kind, unsigned id, const QImage& image, const QString& tag) const;

    // View state, written in place by the workspace.
    const ActiveLayers& activeLayers() const { return m_activeLayers; }
    ActiveLayers& rwActiveLayers() const { return m_activeLayers; }
    unsigned activeSelection() const { return m_activeSelection; }
    void SetActiveSelection(unsigned id) const { m_activeSelection = id; }
    const IdSetMap& idSetMap() const { return m_idSetMap; }
    IdSetMap& rwIdSetMap() const { return m_idSetMap; }

private:
    DataStorage::ChannelSet m_channelSet;
    DataStorage::ChannelType m_channelType = DataStorage::ctUInt8;
    SmartPtr<CMM::cProfile> m_profile;
    SizeT<int> m_size;
    shared_ptr<MetaData> m_metadata;
    shared_ptr<LayerGroup> m_root;
    mutable ActiveLayers m_activeLayers;
    std::vector<shared_ptr<Selection>> m_selections;
    mutable unsigned m_activeSelection = 0;
    mutable IdSetMap m_idSetMap;
};

// "%p:%p:%x" of the state, the object and the object's id.
QString genThumbnailTag(const DocumentData* document, const Layer* layer);
QString genThumbnailTag(const DocumentData* document, const Selection* selection);

// A list of document states with names and a current index (-1: the last one).
struct snapshots_t {
    std::vector<std::pair<shared_ptr<DocumentData>, QString>> entries;
    int current = -1;
};

// The selection state of one entry of a snapshot list; owns nothing.
class SnapshotInfo {
public:
    explicit SnapshotInfo(const shared_ptr<DocumentData>& state) : m_state(&state) {}
    const ActiveLayers& activeLayers() const { return (*m_state)->activeLayers(); }
    unsigned activeSelection() const { return (*m_state)->activeSelection(); }
    const DocumentData::IdSetMap& idSetMap() const { return (*m_state)->idSetMap(); }
    // Copies the set into the referred state in place, without detaching it.
    void SetActiveLayers(const ActiveLayers& layers) const;
    void SetActiveSelection(unsigned id) const { (*m_state)->SetActiveSelection(id); }

private:
    const shared_ptr<DocumentData>* m_state;
};

namespace Helpers {

// The lock words of a layer and its enclosing groups (the root's excluded), ORed.
class CalcTotalLocks : public LayerVisitor {
public:
    explicit CalcTotalLocks(unsigned target) : LayerVisitor(false, true), target(target) {}
    void VisitLayerDefault(const Layer* layer) override;
    unsigned target;
    unsigned ownLocks = 0;
    unsigned ancestorLocks = 0;
    const LayerGroup* nearestGroup = nullptr;
};

class CalcTotalVisible : public LayerVisitor {
public:
    explicit CalcTotalVisible(unsigned target, int effect = -666)
        : LayerVisitor(false, true), target(target), effect(effect)
    {
    }
    void VisitLayerDefault(const Layer* layer) override;
    unsigned target;
    int effect;
    bool ownVisible = false;
    bool hiddenAncestor = false;
    bool effectFound = false;
    bool effectVisible = false;
};

class GetParentsToLayerVisitor : public LayerVisitor {
public:
    explicit GetParentsToLayerVisitor(unsigned target) : LayerVisitor(false, true), target(target) {}
    void VisitLayerDefault(const Layer* layer) override;
    unsigned target;
    bool found = false;
    std::vector<const LayerGroup*> parents;
};

} // namespace Helpers

class FnMakeLayerId : public LayerVisitor {
public:
    FnMakeLayerId() : LayerVisitor(true, true) {}
    void VisitLayerDefault(const Layer* layer) override;
    std::vector<unsigned> ids;
};

} // namespace Document
} // namespace Ombri
