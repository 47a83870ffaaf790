// The layer kinds other than the raster layer, and the visitor's defaults.
#include "document/AdjustLayer.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"

namespace Ombri {
namespace Document {

// ---------------------------------------------------------------------------
// LayerVisitor

void LayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    // Complements the test in ExitLayerGroup, so a group entered and left is visited once, before
    // or after its children, provided that the flag does not change in between.
    if (groupsFirst)
        VisitLayerGroup(group);
}

void LayerVisitor::ExitLayerGroup(const LayerGroup* group)
{
    if (!groupsFirst)
        VisitLayerGroup(group);
}

// Each kind falls back to VisitLayerDefault, so a visitor that treats all layers alike overrides
// just that one.
void LayerVisitor::VisitLayerGroup(const LayerGroup* group) { VisitLayerDefault(group); }
void LayerVisitor::VisitAdjustLayer(const AdjustLayer* layer) { VisitLayerDefault(layer); }
void LayerVisitor::VisitRasterLayer(const RasterLayer* layer) { VisitLayerDefault(layer); }
void LayerVisitor::VisitShapesLayer(const ShapesLayer* layer) { VisitLayerDefault(layer); }
void LayerVisitor::VisitTextLayer(const TextLayer* layer) { VisitLayerDefault(layer); }
void LayerVisitor::VisitLayerDefault(const Layer*) {}

// ---------------------------------------------------------------------------
// LayerGroup

LayerGroup::LayerGroup() { setObjectName(QStringLiteral("LayerGroup")); }

// Copies the pointers, not the layers: both groups refer to the same children until one is
// detached for writing.
LayerGroup::LayerGroup(const LayerGroup& o) : Layer(o), m_children(o.m_children) {}

bool LayerGroup::IsVisible() const
{
    if (!Layer::IsVisible())
        return false;
    // A group without children, or with hidden ones only, counts as invisible even when its own
    // state is visible.
    for (const auto& child : m_children)
        if (child && child->IsVisible())
            return true;
    return false;
}

// A group has no pixels of its own, so an empty rectangle is stored as valid.
void LayerGroup::DoOpacityBounds(const RectT<int>*) const { SetOpacityBounds(RectT<int>(0, 0, 0, 0), true); }

// Searches depth first from the topmost child. The group's own id is not tested, so asking a group
// for itself does not find it. The reference points into a child list and does not survive an
// insertion there.
const shared_ptr<Layer>& LayerGroup::GetChild(unsigned id) const
{
    for (const auto& child : m_children) {
        if (!child)
            continue;
        if (child->id() == id)
            return child;
        const shared_ptr<Layer>& found = child->GetChild(id);
        if (found)
            return found;
    }
    return NullLayer();
}

shared_ptr<Layer>& LayerGroup::rwGetChild(unsigned id)
{
    for (auto& child : m_children) {
        if (!child)
            continue;
        if (child->id() == id)
            return child;
        // Only the group that holds the layer is detached, not its siblings.
        if (!child->GetChild(id).isNull()) {
            // Detaching has to precede the descent: the returned reference lies in the child list
            // of this group, which must already be the private copy.
            child.ExclusiveData();
            return child->rwGetChild(id);
        }
    }
    // Callers must test for null before writing through the result.
    return NullLayerForWriting();
}

void LayerGroup::Accept(LayerVisitor* visitor) const
{
    if (visitor->stop)
        return;
    visitor->EnterLayerGroup(this);
    const int n = static_cast<int>(m_children.size());
    if (visitor->forward) {
        // The flag is tested before each child, so a visitor that sets it ends the walk at every
        // level.
        for (int i = 0; i < n && !visitor->stop; ++i)
            if (m_children[static_cast<size_t>(i)])
                m_children[static_cast<size_t>(i)]->Accept(visitor);
    } else {
        // Going backwards meets the lowest child first, which is the compositing order. The index
        // is signed so that the loop can end below 0.
        for (int i = n - 1; i >= 0 && !visitor->stop; --i)
            if (m_children[static_cast<size_t>(i)])
                m_children[static_cast<size_t>(i)]->Accept(visitor);
    }
    // Also runs after a stop, so each entered group is left again.
    visitor->ExitLayerGroup(this);
}

void LayerGroup::AddChild(const shared_ptr<Layer>& layer, unsigned referenceId, eInsertMode mode)
{
    size_t pos = 0;
    if (referenceId != 0) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i] && m_children[i]->id() == referenceId) {
                // With children 7, 8, 9 and reference 8, imBelow gives position 2, between 8 and
                // 9; any other mode gives 1, in front of 8.
                pos = mode == imBelow ? i + 1 : i;
                break;
            }
        }
    }
    // The position is at most the list's size, so inserting below the last child appends.
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(pos), layer);
}

// ---------------------------------------------------------------------------
// AdjustLayer

AdjustLayer::AdjustLayer() { setObjectName(QStringLiteral("AdjustLayer")); }

AdjustLayer::AdjustLayer(const AdjustLayer& o) : Layer(o), m_adjustment(o.m_adjustment) {}

void* AdjustLayer::MakePropertyUI(const void* context) const
{
    return m_adjustment ? m_adjustment->MakePropertyUI(context) : nullptr;
}

// There is no content to move, so the arguments are ignored and only the pending validation bit is
// cleared.
void AdjustLayer::Translate(const PointT<int>&, const SizeT<int>&, BufferMgr&, XFormStrategy)
{
    clearStateBits(lsContentNeedsValidation);
}

void AdjustLayer::DoOpacityBounds(const RectT<int>*) const { SetOpacityBounds(RectT<int>(0, 0, 0, 0), true); }

void AdjustLayer::Accept(LayerVisitor* visitor) const { visitor->VisitAdjustLayer(this); }

// ---------------------------------------------------------------------------
// TextLayer

TextLayer::TextLayer() { setObjectName(QStringLiteral("TextLayer")); }

// The reported change is dropped: a null `changed` asks for the full update, and no alpha channel
// is handed over.
void TextLayer::DoOpacityBounds(const RectT<int>*) const { Layer::DoOpacityBounds(nullptr, nullptr); }

void TextLayer::Accept(LayerVisitor* visitor) const { visitor->VisitTextLayer(this); }

} // namespace Document
} // namespace Ombri
