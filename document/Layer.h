#pragma once
// The abstract layer of the document's layer tree: identity, state bits, locks,
// offset, optional mask, combiner, blend channels, Blend If ranges, and the
// caches kept inside const operations (opacity bounds of the plane and of the
// mask, thumbnails).
//
// Caches and threads: a layer shared between the GUI thread and workers is never
// changed through its setters, but its caches are filled lazily by const calls
// from any thread. One mutex per layer guards both bounds rectangles, their state
// bits and both thumbnail lists; the state word itself is atomic, so setters and
// readers of other bits never tear it.

#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/SharedPtr.h"
#include "document/DocXForm.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerEffect.h"
#include "document/LayerTypes.h"
#include "document/LayerVisitor.h"
#include "document/Scriptable.h"

namespace Ombri {
namespace DataStorage {
class PixelPlane;
}
namespace Document {

class DocumentData;

class Layer : public Scriptable {
    Q_OBJECT
public:
    using BufferMgr = Scriptable::BufferMgr;
    using ChannelPtr = SharedPtr<DataStorage::DataChannel>;

    Layer();
    Layer(const Layer& o);
    ~Layer() override;

    // Kind
    virtual eLayerType GetLayerType() const = 0;
    virtual int GetContentFlags() const = 0;
    virtual bool IsVisible() const;

    // Moves and transforms of the storage
    virtual void Translate(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers, XFormStrategy flags);
    virtual sDocXForm GetXForm(BufferMgr& buffers, bool withOffset) const;
    virtual void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& size, BufferMgr& buffers,
                           XFormStrategy flags, DataStorage::ProgressData* progress);
    virtual void DoOpacityBounds(const RectT<int>* changed) const = 0;
    virtual const DataStorage::PixelPlane& RasterPlane() const;
    virtual void InitValidation(const DocumentData* document, bool onlyIfNeeded) const;
    virtual void TranslateMask(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers,
                               XFormStrategy flags);
    virtual sDocXForm GetMaskXForm(bool withOffset) const;
    virtual void TransformMask(const Layer* source, const sDocXForm& xform, const SizeT<int>& size,
                               BufferMgr& buffers, XFormStrategy flags, DataStorage::ProgressData* progress);
    virtual void ApplyMask();
    virtual void SetCombiner(const shared_ptr<LayerCombiner>& combiner);
    virtual void SetBlendChannels(const DataStorage::ChannelSet& channels);
    virtual void SetCombinerFilter(const SharedPtr<LayerCombinerFilter>& filter);
    virtual const shared_ptr<Layer>& GetChild(unsigned id) const;
    virtual shared_ptr<Layer>& rwGetChild(unsigned id);
    virtual void Accept(LayerVisitor* visitor) const;

    // Fields
    unsigned id() const { return m_id; }
    const QString& name() const { return m_name; }
    LayerState state() const { return LayerState(m_state.load()); }
    LayerLocks locks() const { return m_locks; }
    const PointT<int>& offset() const { return m_offset; }
    const PointT<int>& maskOffset() const { return m_maskOffset; }
    const ChannelPtr& mask() const { return m_mask; }
    bool hasMask() const { return !m_mask.isNull(); }
    const shared_ptr<LayerCombiner>& combiner() const { return m_combiner; }
    const DataStorage::ChannelSet& blendChannels() const { return m_blendChannels; }
    const SharedPtr<LayerCombinerFilter>& combinerFilter() const { return m_combinerFilter; }
    const std::vector<shared_ptr<LayerEffect>>& effects() const { return m_effects; }
    int EffectsCount(LayerEffect::ePriority priority) const;

    void SetId(unsigned id) { m_id = id; }
    void SetName(const QString& name) { m_name = name; }
    void SetState(LayerState state) { m_state.store(unsigned(state)); }
    void SetLayerLocks(LayerLocks locks) { m_locks = locks; }
    void SetOffset(const PointT<int>& offset);
    void SetMaskOffset(const PointT<int>& offset);
    // A mask of zero width or height is dropped: the layer then has none.
    void SetMask(const ChannelPtr& mask);

    // Opacity bounds of the plane (plane coordinates)
    RectT<int> OpacityBounds() const;
    void SetOpacityBounds(const RectT<int>& bounds, bool valid) const;
    void SetDirtyOpacityBounds() const;
    // Opacity bounds of the mask (mask coordinates)
    RectT<int> MaskOpacityBounds() const;
    void SetMaskOpacityBounds(const RectT<int>& bounds, bool valid) const;
    void SetDirtyMaskOpacityBounds() const;
    // The update shared by every kind: a full scan of `alpha`, or an incremental
    // one after a change within `changed`.
    void DoOpacityBounds(const DataStorage::DataChannel* alpha, const RectT<int>* changed) const;

    // Thumbnails: the first image is the stored one (at most 256 on its longer side).
    QString GetThumbnailTag(bool mask) const;
    bool GetThumbnail(QImage& out, bool mask, int size) const;
    void UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const;
    // Gives every image of a list whose first image is untagged the tag.
    void TagUntaggedThumbnails(const QString& tag) const;

protected:
    void setStateBits(unsigned bits) const { m_state.fetch_or(bits); }
    void clearStateBits(unsigned bits) const { m_state.fetch_and(~bits); }
    bool testStateBits(unsigned bits) const { return (m_state.load() & bits) != 0; }
    // Validation of the mask and the layer's adaptation to the document.
    void validateLayer(const DocumentData* document, bool onlyIfNeeded) const;
    void setMaskStorage(const ChannelPtr& mask, const PointT<int>& offset, const RectT<int>& bounds) const;

    std::recursive_mutex& cacheLock() const { return m_cacheLock; }

private:
    void updateMaskBoundsLocked() const;

    unsigned m_id = 0;
    QString m_name;
    mutable std::atomic<unsigned> m_state{kNewLayerState};
    LayerLocks m_locks;
    PointT<int> m_offset;
    mutable RectT<int> m_opacityBounds;
    PointT<int> m_maskOffset;
    mutable RectT<int> m_maskOpacityBounds;
    ChannelPtr m_mask;
    shared_ptr<LayerCombiner> m_combiner;
    DataStorage::ChannelSet m_blendChannels;
    SharedPtr<LayerCombinerFilter> m_combinerFilter;
    std::vector<shared_ptr<LayerEffect>> m_effects;
    mutable QList<QImage> m_thumbnails;
    mutable QList<QImage> m_maskThumbnails;
    mutable std::recursive_mutex m_cacheLock;
};

// The null layer pointers that lookups finding nothing refer to.
const shared_ptr<Layer>& NullLayer();
shared_ptr<Layer>& NullLayerForWriting();

} // namespace Document
} // namespace Ombri
