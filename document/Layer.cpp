#include "document/Layer.h"

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/imaging/OpacityBounds.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace Document {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

constexpr int kStoredThumbnailSize = 256;
const char* const kThumbnailKey = "Thumbnail";

bool isEmptyRect(const RectT<int>* r) { return !r || r->isEmpty(); }

} // namespace

const shared_ptr<Layer>& NullLayer()
{
    static const shared_ptr<Layer>* const null = new shared_ptr<Layer>();
    return *null;
}

shared_ptr<Layer>& NullLayerForWriting()
{
    static shared_ptr<Layer>* const null = new shared_ptr<Layer>();
    // A caller may have stored through the reference; the lookup still finds nothing.
    null->reset();
    return *null;
}

Layer::Layer() = default;

Layer::Layer(const Layer& o)
    : Scriptable(o),
      m_id(o.m_id),
      m_name(o.m_name),
      m_locks(o.m_locks),
      m_offset(o.m_offset),
      m_maskOffset(o.m_maskOffset),
      m_mask(o.m_mask),
      m_combiner(o.m_combiner),
      m_blendChannels(o.m_blendChannels),
      m_combinerFilter(o.m_combinerFilter),
      m_effects(o.m_effects)
{
    std::lock_guard<std::recursive_mutex> lock(o.m_cacheLock);
    m_state.store(o.m_state.load());
    m_opacityBounds = o.m_opacityBounds;
    m_maskOpacityBounds = o.m_maskOpacityBounds;
    m_thumbnails = o.m_thumbnails;
    m_maskThumbnails = o.m_maskThumbnails;
}

Layer::~Layer() = default;

bool Layer::IsVisible() const { return testStateBits(lsVisible) && !m_blendChannels.isEmpty(); }

sDocXForm Layer::GetXForm(BufferMgr&, bool withOffset) const
{
    sDocXForm x;
    if (OpacityBounds().isEmpty())
        return x;
    x.ContentsResize(withOffset ? m_offset : PointT<int>(0, 0), RasterPlane().size);
    return x;
}

void Layer::Transform(const Layer*, const sDocXForm&, const SizeT<int>&, BufferMgr&, XFormStrategy,
                      DataStorage::ProgressData*)
{
}

const PixelPlane& Layer::RasterPlane() const
{
    static const PixelPlane* const empty = new PixelPlane();
    return *empty;
}

void Layer::InitValidation(const DocumentData* document, bool onlyIfNeeded) const
{
    validateLayer(document, onlyIfNeeded);
}

sDocXForm Layer::GetMaskXForm(bool withOffset) const
{
    sDocXForm x;
    if (!m_mask)
        return x;
    if (MaskOpacityBounds().isEmpty())
        return x;
    x.ContentsResize(withOffset ? m_maskOffset : PointT<int>(0, 0), m_mask.constData()->size());
    return x;
}

void Layer::ApplyMask() {}

void Layer::SetCombiner(const shared_ptr<LayerCombiner>& combiner) { m_combiner = combiner; }

void Layer::SetBlendChannels(const DataStorage::ChannelSet& channels) { m_blendChannels = channels; }

void Layer::SetCombinerFilter(const SharedPtr<LayerCombinerFilter>& filter) { m_combinerFilter = filter; }

const shared_ptr<Layer>& Layer::GetChild(unsigned) const { return NullLayer(); }

shared_ptr<Layer>& Layer::rwGetChild(unsigned) { return NullLayerForWriting(); }

void Layer::Accept(LayerVisitor* visitor) const { visitor->VisitLayerDefault(this); }

int Layer::EffectsCount(LayerEffect::ePriority priority) const
{
    if (priority == LayerEffect::epAll)
        return static_cast<int>(m_effects.size());
    int n = 0;
    for (const auto& e : m_effects)
        if (e->priority() == priority)
            ++n;
    return n;
}

void Layer::SetOffset(const PointT<int>& offset)
{
    m_offset = offset;
    setStateBits(lsBoundsStale | lsContentNeedsValidation);
}

void Layer::SetMaskOffset(const PointT<int>& offset)
{
    m_maskOffset = offset;
    setStateBits(lsMaskBoundsStale | lsMaskNeedsValidation);
}

void Layer::SetMask(const ChannelPtr& mask)
{
    setStateBits(lsMaskBoundsStale | lsMaskNeedsValidation);
    if (mask && (mask.constData()->size().width <= 0 || mask.constData()->size().height <= 0))
        m_mask.reset();
    else
        m_mask = mask;
}

// ---------------------------------------------------------------------------
// Opacity bounds

RectT<int> Layer::OpacityBounds() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    if (testStateBits(lsBoundsEmpty | lsBoundsStale))
        DoOpacityBounds(nullptr);
    return m_opacityBounds;
}

void Layer::SetOpacityBounds(const RectT<int>& bounds, bool valid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    m_opacityBounds = bounds;
    if (valid)
        clearStateBits(lsBoundsEmpty | lsBoundsStale);
}

void Layer::SetDirtyOpacityBounds() const { setStateBits(lsBoundsStale | lsContentNeedsValidation); }

void Layer::DoOpacityBounds(const DataChannel* alpha, const RectT<int>* changed) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    if (!alpha || alpha->size().width <= 0 || alpha->size().height <= 0) {
        if (testStateBits(lsBoundsEmpty))
            return;
        setStateBits(lsBoundsEmpty);
        clearStateBits(lsBoundsStale);
        m_opacityBounds = RectT<int>(0, 0, 0, 0);
        return;
    }
    RectT<int>& b = m_opacityBounds;
    if (isEmptyRect(changed) || testStateBits(lsBoundsEmpty)) {
        b = DataStorage::opacityBounds(*alpha, alpha->rect());
    } else if (b.isEmpty()) {
        b = DataStorage::opacityBounds(*alpha, *changed);
    } else {
        const RectT<int>& c = *changed;
        const bool inside = b.left < c.left && c.right < b.right && b.top < c.top && c.bottom < b.bottom;
        const bool disjoint = c.right <= b.left || b.right <= c.left || c.bottom <= b.top || b.bottom <= c.top;
        if (inside) {
            clearStateBits(lsBoundsStale);
            return;
        }
        if (disjoint) {
            const RectT<int> r = DataStorage::opacityBounds(*alpha, c);
            if (r.isEmpty())
                return;
            b.unite(r);
        } else {
            b = DataStorage::opacityBounds(*alpha, b.united(c));
        }
    }
    clearStateBits(lsBoundsEmpty | lsBoundsStale);
}

void Layer::updateMaskBoundsLocked() const
{
    if (m_mask && m_mask.constData()->size().width > 0 && m_mask.constData()->size().height > 0) {
        m_maskOpacityBounds = DataStorage::opacityBounds(*m_mask.constData(), m_mask.constData()->rect());
        clearStateBits(lsMaskBoundsEmpty | lsMaskBoundsStale);
    } else if (!testStateBits(lsMaskBoundsEmpty)) {
        setStateBits(lsMaskBoundsEmpty);
        clearStateBits(lsMaskBoundsStale);
        m_maskOpacityBounds = RectT<int>(0, 0, 0, 0);
    } else {
        clearStateBits(lsMaskBoundsStale);
    }
}

RectT<int> Layer::MaskOpacityBounds() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    if (testStateBits(lsMaskBoundsEmpty | lsMaskBoundsStale))
        updateMaskBoundsLocked();
    return m_maskOpacityBounds;
}

void Layer::SetMaskOpacityBounds(const RectT<int>& bounds, bool valid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    m_maskOpacityBounds = bounds;
    if (valid)
        clearStateBits(lsMaskBoundsEmpty | lsMaskBoundsStale);
}

void Layer::SetDirtyMaskOpacityBounds() const { setStateBits(lsMaskBoundsStale | lsMaskNeedsValidation); }

// ---------------------------------------------------------------------------
// Thumbnails

QString Layer::GetThumbnailTag(bool mask) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    const QList<QImage>& list = mask ? m_maskThumbnails : m_thumbnails;
    return list.isEmpty() ? QString() : list.first().text(QLatin1String(kThumbnailKey));
}

bool Layer::GetThumbnail(QImage& out, bool mask, int size) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    QList<QImage>& list = mask ? m_maskThumbnails : m_thumbnails;
    if (list.isEmpty() || (mask && !m_mask)) {
        out = QImage();
        return false;
    }
    if (size < 0) {
        out = list.first();
        return true;
    }
    for (const QImage& image : list) {
        if (std::max(image.width(), image.height()) == size) {
            out = image;
            return true;
        }
    }
    const QImage& first = list.first();
    if (first.isNull())
        return false;
    QImage scaled = DataStorage::CheatScaled_FitToSize(first, size);
    scaled.setText(QLatin1String(kThumbnailKey), first.text(QLatin1String(kThumbnailKey)));
    list.append(scaled);
    out = scaled;
    return true;
}

void Layer::UpdateThumbnail(const QImage& image, bool mask, const QString& tag) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    QList<QImage>& list = mask ? m_maskThumbnails : m_thumbnails;
    list.clear();
    if ((mask && !m_mask) || (image.isNull() && tag.isEmpty()))
        return;
    QImage stored = image;
    if (std::max(image.width(), image.height()) > kStoredThumbnailSize)
        stored = DataStorage::CheatScaled_FitToSize(image, kStoredThumbnailSize);
    stored.setText(QLatin1String(kThumbnailKey), tag);
    list.append(stored);
}

void Layer::TagUntaggedThumbnails(const QString& tag) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    for (QList<QImage>* list : {&m_maskThumbnails, &m_thumbnails}) {
        if (list->isEmpty() || !list->first().text(QLatin1String(kThumbnailKey)).isEmpty())
            continue;
        for (QImage& image : *list)
            image.setText(QLatin1String(kThumbnailKey), tag);
    }
}

} // namespace Document
} // namespace Ombri
