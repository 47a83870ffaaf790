/*
 * Holds a document's layer tree, selections and metadata, and answers questions about them by id.
 * Copies of a document take over the same root pointer, so functions that write call ExclusiveData
 * on the root, and then on the layer concerned, before changing anything. Questions about a
 * layer's surroundings are answered by small visitors sent through the tree, which first look for
 * the target and then gather facts from the groups reported after it. Failed lookups return shared
 * null objects, so callers must test the result.
 */
#include "document/DocumentData.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace Document {

using DataStorage::ChannelSet;
using DataStorage::ColorSpace;

namespace {

const shared_ptr<Selection>& nullSelection()
{
    // Allocated once and never deleted, so references handed out stay valid even while other
    // static objects are being destroyed.
    static const shared_ptr<Selection>* const null = new shared_ptr<Selection>();
    return *null;
}

bool isGroup(const Layer* layer) { return layer->GetLayerType() == ltGroup; }

} // namespace

DocumentData::DocumentData()
    : m_channelSet(ChannelSet::standardChannels(ColorSpace::RGB, true)), m_root(new LayerGroup())
{
    setObjectName(QStringLiteral("DocumentData"));
}

// Members are listed by hand: a new one has to be added here too, or copies will silently hold its
// default value.
DocumentData::DocumentData(const DocumentData& o)
    : Scriptable(o),
      m_channelSet(o.m_channelSet),
      m_channelType(o.m_channelType),
      m_profile(o.m_profile),
      m_size(o.m_size),
      m_metadata(o.m_metadata),
      m_root(o.m_root),
      m_activeLayers(o.m_activeLayers),
      m_selections(o.m_selections),
      m_activeSelection(o.m_activeSelection),
      m_idSetMap(o.m_idSetMap)
{
}

DocumentData::~DocumentData() = default;

void DocumentData::SetChannelSet(const ChannelSet& channels)
{
    m_channelSet = channels.filter(DataStorage::cfColor | DataStorage::cfAuxiliary);
}

const shared_ptr<Layer>& DocumentData::GetLayer(unsigned id) const
{
    // Id 0 never finds a layer here, not even the root group.
    if (id == 0 || !m_root)
        return NullLayer();
    return m_root->GetChild(id);
}

shared_ptr<Layer>& DocumentData::rwGetLayer(unsigned id)
{
    // Looks the layer up read-only first, so that a missing id does not make the tree exclusive
    // for nothing.
    if (id == 0 || !m_root || m_root->GetChild(id).isNull())
        return NullLayerForWriting();
    m_root.ExclusiveData();
    // Searched again after the root became exclusive, because an earlier reference could belong to
    // the tree that is still shared.
    shared_ptr<Layer>& found = m_root->rwGetChild(id);
    found.ExclusiveData();
    return found;
}

void DocumentData::GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& out, bool nearestFirst) const
{
    out.clear();
    if (id == 0 || !m_root)
        return;
    Helpers::GetParentsToLayerVisitor visitor(id);
    m_root->Accept(&visitor);
    if (!visitor.found)
        return;
    out = visitor.parents;
    // The visitor gathers the groups from the inside out, so only the outermost-first order needs
    // reversing.
    if (!nearestFirst)
        std::reverse(out.begin(), out.end());
}

// Gives the lowest unused id from 1 upwards, so ids of removed layers come back into use.
unsigned DocumentData::MakeLayerId() const
{
    FnMakeLayerId visitor;
    if (m_root)
        m_root->Accept(&visitor);
    std::vector<unsigned>& ids = visitor.ids;
    if (ids.empty())
        return 1;
    std::sort(ids.begin(), ids.end());
    unsigned c = 1;
    // For ids 1, 2, 4 the candidate goes from 1 to 2 to 3, and 4 is larger than 3, so 3 is
    // returned. Without a gap the loop ends one past the highest id.
    for (unsigned v : ids) {
        if (v > c)
            return c;
        c = v + 1;
    }
    return c;
}

// Returns the id of the inserted layer, or 0 when the layer is null or the parent is not a group.
// A layer that already has an id keeps it.
unsigned DocumentData::internalAddLayer(shared_ptr<Layer>& layer, unsigned parentId, unsigned referenceId,
                                        eInsertMode mode)
{
    if (!layer)
        return 0;
    // The parent is tested before anything changes: a refused insertion leaves
    // the layer without id and the active list as they were.
    if (parentId != 0) {
        const shared_ptr<Layer>& parent = m_root->GetChild(parentId);
        if (!parent || parent->GetLayerType() != ltGroup) {
            qCritical("ParentId(%d) isn't LayerGroup\n", static_cast<int>(parentId));
            return 0;
        }
    }
    // The parameter is a reference, so the caller's pointer also ends up at the layer that carries
    // the new id.
    if (layer->id() == 0) {
        layer.ExclusiveData();
        layer->SetId(MakeLayerId());
    }
    // The first layer to arrive becomes the active one.
    if (m_activeLayers.ids.empty())
        m_activeLayers.ids.push_back(layer->id());
    m_root.ExclusiveData();
    if (parentId == 0) {
        m_root->AddChild(layer, referenceId, mode);
    } else {
        // The parent is fetched afresh from the now exclusive root; its type was checked above,
        // which makes the cast below valid.
        shared_ptr<Layer>& target = m_root->rwGetChild(parentId);
        target.ExclusiveData();
        static_cast<LayerGroup*>(target.get())->AddChild(layer, referenceId, mode);
    }
    return layer->id();
}

bool DocumentData::IsLayerVisible(unsigned id) const
{
    if (id == 0 || !m_root)
        return false;
    Helpers::CalcTotalVisible visitor(id);
    m_root->Accept(&visitor);
    // The stop flag doubles as "found", so an unknown id counts as not visible.
    return visitor.stop && visitor.ownVisible && !visitor.hiddenAncestor;
}

unsigned DocumentData::TotalLayerLocks(unsigned id) const
{
    if (id == 0 || !m_root)
        return llAllLayerData;
    Helpers::CalcTotalLocks visitor(id);
    m_root->Accept(&visitor);
    // A layer that cannot be found is reported as fully locked, so a caller that checks locks
    // before editing will hold back.
    if (!visitor.stop)
        return llAllLayerData;
    // Lock bits add up: a group's lock applies to everything inside it, at any depth.
    return visitor.ownLocks | visitor.ancestorLocks;
}

const shared_ptr<Selection>& DocumentData::GetSelection(unsigned id, bool nonEmptyOnly) const
{
    if (id == 0)
        return nullSelection();
    for (const auto& s : m_selections) {
        if (!s || s->id() != id)
            continue;
        // The raster is tested first, so the bounds are only asked of a selection that has one.
        if (nonEmptyOnly && (!s->Raster() || s->OpacityBounds().isEmpty()))
            return nullSelection();
        return s;
    }
    return nullSelection();
}

const MetaDataSection::ptr_t& DocumentData::MetaData_GetSection(const char* path) const
{
    if (!m_metadata)
        return MetaDataSection::NullSection();
    return m_metadata->GetSection(path);
}

MetaDataSection::ptr_t& DocumentData::MetaData_rwGetSection(const char* path)
{
    if (!m_metadata)
        return MetaDataSection::NullSection();
    m_metadata.ExclusiveData();
    return m_metadata->rwGetSection(path);
}

bool DocumentData::MetaData_DeleteSection(const char* path)
{
    if (!m_metadata)
        return false;
    m_metadata.ExclusiveData();
    return m_metadata->DeleteSection(path);
}

// Resolution in dots per inch, 72 x 72 unless all three entries exist and both values are usable.
PointT<double> DocumentData::MetaData_GetDPI() const
{
    const PointT<double> fallback(72, 72);
    const MetaDataSection::ptr_t& std = MetaData_GetSection("/STD");
    if (!std || !std->IsExistValue("XResolution") || !std->IsExistValue("YResolution") ||
        !std->IsExistValue("ResolutionUnit"))
        return fallback;
    const double x = std->GetValue("XResolution").toDouble();
    const double y = std->GetValue("YResolution").toDouble();
    // A file's 1/0 reads as infinity or NaN: not a resolution.
    if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y))
        return fallback;
    // Unit 3 means dots per centimetre, as in TIFF and EXIF: 118.11 becomes about 300. Any other
    // unit is taken as per inch.
    if (std->GetValue("ResolutionUnit").toInt() == 3)
        return PointT<double>(x * 2.54, y * 2.54);
    return PointT<double>(x, y);
}

void DocumentData::UpdateThumbnail(eThumbnailType kind, unsigned id, const QImage& image, const QString& tag) const
{
    if (kind == ttLayer || kind == ttMask) {
        // Here id 0 does mean the root group, unlike in GetLayer.
        const Layer* target = id == 0 ? static_cast<const Layer*>(m_root.get()) : GetLayer(id).get();
        if (!target)
            return;
        target->UpdateThumbnail(image, kind == ttMask, tag.isEmpty() ? genThumbnailTag(this, target) : tag);
    } else if (kind == ttSelection) {
        const Selection* target = GetSelection(id, false).get();
        if (!target)
            return;
        target->UpdateThumbnail(image, tag.isEmpty() ? genThumbnailTag(this, target) : tag);
    }
}

// Built from the two addresses and the id, so the same layer seen through a copied document gets a
// different tag. A null layer is allowed and yields id 0.
QString genThumbnailTag(const DocumentData* document, const Layer* layer)
{
    return QString::asprintf("%p:%p:%x", static_cast<const void*>(document), static_cast<const void*>(layer),
                             layer ? layer->id() : 0u);
}

QString genThumbnailTag(const DocumentData* document, const Selection* selection)
{
    return QString::asprintf("%p:%p:%x", static_cast<const void*>(document), static_cast<const void*>(selection),
                             selection ? selection->id() : 0u);
}

// Can be const because it changes the state that m_state points to, not the snapshot record
// itself.
void SnapshotInfo::SetActiveLayers(const ActiveLayers& layers) const
{
    ActiveLayers& dst = (*m_state)->rwActiveLayers();
    if (&dst == &layers) {
        dst.focus = layers.focus;
        dst.flag = layers.flag;
        return;
    }
    dst = layers;
}

// ---------------------------------------------------------------------------
// Visitors

void FnMakeLayerId::VisitLayerDefault(const Layer* layer)
{
    if (layer->id() != 0)
        ids.push_back(layer->id());
}

namespace Helpers {

// Once the target is found, each group reported is taken to be one of its ancestors. This depends
// on the walk reporting a group after its children and, once stop is set, passing over the
// remaining siblings.
void GetParentsToLayerVisitor::VisitLayerDefault(const Layer* layer)
{
    if (!found) {
        if (layer->id() == target) {
            found = true;
            stop = true;
        }
        return;
    }
    if (isGroup(layer))
        parents.push_back(static_cast<const LayerGroup*>(layer));
}

void CalcTotalVisible::VisitLayerDefault(const Layer* layer)
{
    if (!stop) {
        if (layer->id() == target) {
            stop = true;
            ownVisible = layer->state().testFlag(lsVisible);
        }
        return;
    }
    // The root group has id 0, and its own visible flag is ignored.
    if (isGroup(layer) && layer->id() != 0 && !layer->state().testFlag(lsVisible))
        hiddenAncestor = true;
}

void CalcTotalLocks::VisitLayerDefault(const Layer* layer)
{
    if (!stop) {
        if (layer->id() == target) {
            stop = true;
            ownLocks = unsigned(layer->locks());
        }
        return;
    }
    if (!isGroup(layer))
        return;
    // The first group reported after the target is its direct parent, which may be the root,
    // although the root's locks are not counted below.
    if (!nearestGroup)
        nearestGroup = static_cast<const LayerGroup*>(layer);
    if (layer->id() != 0)
        ancestorLocks |= unsigned(layer->locks());
}

} // namespace Helpers
} // namespace Document
} // namespace Ombri
