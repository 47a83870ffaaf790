#pragma once
// The compositor's node tree: one node per layer of the document (the root group
// excepted, whose children form the scene graph's top-level list). A node keeps,
// per pyramid level and in document coordinates, the layer's pixels and mask and
// its own prepared contribution, and turns layer changes into dirty records per
// channel for the composite it is composed into.
//
// Threads: InitCache, UpdateDirty, Invalidate and the layer-reference operations
// run on the GUI thread; Compose on the compositor's worker (or the GUI thread for
// a synchronous validation). Nodes hold no locks: the scene graph never runs a
// GUI-thread operation while a job composes the tree.

#include <QPointer>

#include <atomic>
#include <vector>

#include "datastorage/core/ChannelsDirty.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/planes/PyramidPP.h"
#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerVisitor.h"
#include "document/Scriptable.h"

namespace Ombri {
namespace Document {
class DocumentData;
class LayerGroup;
namespace Detail {

using DataStorage::ChannelSet;
using DataStorage::ChannelsDirty;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::PyramidLevelPP;
using DataStorage::PyramidPP;
using DataStorage::PyramidScaledPP;
using Region = Ombri::Detail::tRegion<int>;

// Node kinds.
enum eNodeKind { nkBase = -1, nkGroup = 0, nkAdjust = 2, nkRaster = 3, nkText = 4, nkShapes = 5 };

class cBaseNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    using Buffers = Scriptable::tBufferMgr<PixelPlane>;
    using Ptr = SmartPtr<cBaseNodeSG>;

    cBaseNodeSG(int kind, unsigned parentId, const Layer* layer);
    ~cBaseNodeSG() override;

    virtual cBaseNodeSG* LayerNode(unsigned id) const;
    bool Invalidate(const ChannelSet& channels, const RectT<int>& rect);
    bool Invalidate(const ChannelSet& channels, const Region& region);
    void Invalidate(const ChannelSet& channels, int priority);
    virtual void UpdateInitLayerPtr();
    virtual void ReinitLayerPtrs(const DocumentData* document);
    virtual void InitCache(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile,
                           cBaseNodeSG* predecessor, int shift) = 0;
    virtual void UpdateDirty(ChannelsDirty& parentDirty, bool visible, bool first) = 0;
    virtual void ExpandEffectSourceBounds(int level, const RectT<int>& rect, RectT<int>& bounds);
    virtual void SwapWithOld(cBaseNodeSG* predecessor);
    virtual void SyncSourceMask(ChannelsDirty& out);
    virtual void SyncSourceData(const PixelPlane& plane, ChannelsDirty& out);
    virtual void Compose(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& bounds,
                         const std::atomic<int>& cancel, Buffers& buffers) = 0;

    int kind() const { return m_kind; }
    unsigned parentId() const { return m_parentId; }
    unsigned layerId() const { return m_layerId; }
    const Layer* currentLayer() const { return m_current.data(); }
    const Layer* rememberedLayer() const { return m_remembered.data(); }
    void SetCurrentLayer(const Layer* layer) { m_current = const_cast<Layer*>(layer); }
    bool shown() const { return m_shown; }
    const PyramidPP& nodeCache() const { return m_cache; }
    const PyramidScaledPP& sourceCache() const { return m_source; }
    const PyramidScaledPP& maskCache() const { return m_maskCache; }
    const RectT<int>& sourceBounds() const { return m_sourceBounds; }
    const RectT<int>& maskBounds() const { return m_maskBounds; }
    const ChannelsDirty& localDirty() const { return m_localDirty; }
    const ChannelSet& recombineSet() const { return m_recombine; }
    // The cache rectangle: the document's size, empty without cache levels.
    RectT<int> CacheRect() const;
    // While watched, the node collects where its level-0 source alpha and mask
    // cache changed (the scene graph shows one of them in its extra pyramid).
    void SetWatched(bool on);
    Region TakeChangedAlpha();
    Region TakeChangedMask();

protected:
    void CreateCache(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile);
    // Effects are off in this program: the lists stay empty and nothing is exchanged.
    void InitEffectsCache(const PixelFormat&, const SizeT<int>&, const SmartPtr<CMM::cProfile>&, cBaseNodeSG*) {}
    int RestoreDirty(const cBaseNodeSG* predecessor, bool force);
    int ApplyLocalDirty(ChannelsDirty& parentDirty, ChannelsDirty& nodeDirty, bool visible);
    ChannelSet CacheChannels() const;
    void InvalidateAll();
    // Takes the combiner, blend-if, output channels and mask-on switch from the layer.
    void TakeBlendSettings();
    // The layer's previous state: the remembered layer for the node itself, else
    // the predecessor's current layer.
    static const Layer* OldLayer(const cBaseNodeSG* self, const cBaseNodeSG* predecessor);
    static RectT<int> AtLevel(const RectT<int>& r, int level);

    int m_kind;
    unsigned m_parentId;
    unsigned m_layerId;
    QPointer<Layer> m_remembered;
    QPointer<Layer> m_current;
    PyramidPP m_cache;
    Region m_effectMargin;
    ChannelsDirty m_localDirty;
    ChannelSet m_effects;
    ChannelSet m_recombine;
    bool m_shown = true;
    bool m_effectsOff = false;
    PyramidScaledPP m_maskCache;
    RectT<int> m_maskBounds;
    PyramidScaledPP m_source;
    RectT<int> m_sourceBounds;
    ChannelSet m_output;
    bool m_maskOn = false;
    shared_ptr<LayerCombiner> m_combiner;
    SharedPtr<LayerCombinerFilter> m_blendIf;
    bool m_watched = false;
    Region m_changedAlpha;
    Region m_changedMask;
};

class cGroupLayerSG : public cBaseNodeSG {
public:
    cGroupLayerSG(unsigned parentId, const LayerGroup* group);
    ~cGroupLayerSG() override;

    cBaseNodeSG* LayerNode(unsigned id) const override;
    void UpdateInitLayerPtr() override;
    void ReinitLayerPtrs(const DocumentData* document) override;
    void InitCache(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile,
                   cBaseNodeSG* predecessor, int shift) override;
    void UpdateDirty(ChannelsDirty& parentDirty, bool visible, bool first) override;
    void ExpandEffectSourceBounds(int level, const RectT<int>& rect, RectT<int>& bounds) override;
    void Compose(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& bounds,
                 const std::atomic<int>& cancel, Buffers& buffers) override;

    // Bottom child first.
    std::vector<Ptr> children;

private:
    bool isolated() const;
};

class cBaseRasterLayerSG : public cBaseNodeSG {
public:
    cBaseRasterLayerSG(int kind, unsigned parentId, const Layer* layer) : cBaseNodeSG(kind, parentId, layer) {}
    void InitCache(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile,
                   cBaseNodeSG* predecessor, int shift) override;
    void UpdateDirty(ChannelsDirty& parentDirty, bool visible, bool first) override;
    void Compose(PyramidLevelPP& target, const ChannelsDirty& dirty, bool first, RectT<int>& bounds,
                 const std::atomic<int>& cancel, Buffers& buffers) override;
};

class cRasterLayerSG : public cBaseRasterLayerSG {
public:
    cRasterLayerSG(unsigned parentId, const Layer* layer) : cBaseRasterLayerSG(nkRaster, parentId, layer) {}
};
class cShapesLayerSG : public cBaseRasterLayerSG {
public:
    cShapesLayerSG(unsigned parentId, const Layer* layer) : cBaseRasterLayerSG(nkShapes, parentId, layer) {}
};
class cTextLayerSG : public cBaseRasterLayerSG {
public:
    cTextLayerSG(unsigned parentId, const Layer* layer) : cBaseRasterLayerSG(nkText, parentId, layer) {}
};

// Builds the node tree of a root group; children lists come out bottom first.
class BuildSceneGraph : public LayerVisitor {
public:
    explicit BuildSceneGraph(std::vector<cBaseNodeSG::Ptr>* out) : LayerVisitor(true, false), m_out(out) {}
    ~BuildSceneGraph() override;

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitRasterLayer(const RasterLayer* layer) override;
    void VisitShapesLayer(const ShapesLayer* layer) override;
    void VisitTextLayer(const TextLayer* layer) override;

private:
    unsigned currentId() const;
    std::vector<cBaseNodeSG::Ptr>* m_out;
    SmartPtr<cGroupLayerSG> m_group;
    std::vector<SmartPtr<cGroupLayerSG>> m_stack;
};

} // namespace Detail
} // namespace Document
} // namespace Ombri
