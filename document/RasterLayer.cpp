/*
 * Holds a layer's pixel plane and keeps the layer's opacity bounds in step with it. SetPlane,
 * rwPlane and ApplyMask mark the bounds stale; DoOpacityBounds works them out again from the Alpha
 * channel under the cache lock. ApplyMask multiplies the layer mask into Alpha row by row, through
 * a multiplyRow specialised for each sample type.
 */
#include "document/RasterLayer.h"

#include <vector>

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

RasterLayer::RasterLayer() { setObjectName(QStringLiteral("RasterLayer")); }

// The copy starts with the same plane pointer; pixels part ways when a writer detaches the plane.
RasterLayer::RasterLayer(const RasterLayer& o) : Layer(o), m_plane(o.m_plane) {}

void RasterLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    std::lock_guard<std::recursive_mutex> lock(cacheLock());
    const PixelPlane* plane = m_plane.constData();
    // SetPlane drops empty planes, but one changed through rwPlane can still arrive here without
    // area.
    if (!plane || plane->size.width <= 0 || plane->size.height <= 0) {
        Layer::DoOpacityBounds(nullptr, nullptr);
        return;
    }
    // Without Alpha every pixel of the plane is opaque.
    if (!plane->hasChannel(Channel::Alpha)) {
        SetOpacityBounds(RectT<int>(plane->size), true);
        return;
    }
    Layer::DoOpacityBounds(plane->channelReadOnly(Channel::Alpha), changed);
}

const PixelPlane& RasterLayer::RasterPlane() const
{
    return m_plane ? *m_plane.constData() : Layer::RasterPlane();
}

void RasterLayer::SetPlane(const PlanePtr& plane)
{
    SetDirtyOpacityBounds();
    if (plane && (plane.constData()->size.width <= 0 || plane.constData()->size.height <= 0))
        m_plane.reset();
    else
        m_plane = plane;
}

RasterLayer::PlanePtr& RasterLayer::rwPlane()
{
    // The mark is set when the pointer is handed out, not when it is written through, so fetch it
    // again for each edit instead of keeping the reference.
    SetDirtyOpacityBounds();
    return m_plane;
}

void RasterLayer::Accept(LayerVisitor* visitor) const { visitor->VisitRasterLayer(this); }

namespace {

template <class T>
void multiplyRow(T* alpha, const unsigned char* mask, int n);

template <>
void multiplyRow<unsigned char>(unsigned char* alpha, const unsigned char* mask, int n)
{
    // Adding 127 rounds to nearest: alpha 100 with mask 2 gives 327 / 255 = 1, where plain
    // division would give 0.
    for (int i = 0; i < n; ++i)
        alpha[i] = static_cast<unsigned char>((unsigned(alpha[i]) * mask[i] + 127u) / 255u);
}

template <>
void multiplyRow<unsigned short>(unsigned short* alpha, const unsigned char* mask, int n)
{
    // The factor 257 widens the mask to 16 bits: 255 becomes 65535, so a full mask leaves alpha
    // unchanged.
    for (int i = 0; i < n; ++i)
        alpha[i] = static_cast<unsigned short>((uint64_t(alpha[i]) * (mask[i] * 257u) + 32767u) / 65535u);
}

template <>
void multiplyRow<float>(float* alpha, const unsigned char* mask, int n)
{
    for (int i = 0; i < n; ++i)
        alpha[i] = alpha[i] * (mask[i] * (1.0f / 255.0f));
}

// `maskPos` is the mask's origin in alpha coordinates. The mask is read as bytes, so it must have
// 8-bit samples.
template <class T>
void applyMask(DataChannel& alpha, const DataChannel& mask, const PointT<int>& maskPos)
{
    const RectT<int> all = alpha.rect();
    std::vector<T> a(static_cast<size_t>(all.width()));
    std::vector<unsigned char> m(static_cast<size_t>(all.width()));
    const RectT<int> maskRect = mask.rect().translated(maskPos);
    for (int y = all.top; y < all.bottom; ++y) {
        const RectT<int> row(all.left, y, all.right, y + 1);
        // Cleared for each row, so that alpha outside the mask's rectangle is multiplied by 0.
        std::fill(m.begin(), m.end(), 0);
        const RectT<int> inMask = row.intersected(maskRect);
        if (!inMask.isEmpty())
            DataStorage::getData(mask, inMask.translated(PointT<int>(-maskPos.x, -maskPos.y)),
                                 m.data() + (inMask.left - all.left), static_cast<unsigned>(m.size()));
        DataStorage::getData(alpha, row, a.data(), static_cast<unsigned>(a.size() * sizeof(T)));
        multiplyRow<T>(a.data(), m.data(), all.width());
        DataStorage::setData(alpha, row, a.data(), static_cast<unsigned>(a.size() * sizeof(T)));
    }
}

} // namespace

void RasterLayer::ApplyMask()
{
    if (!m_plane || !mask() || !m_plane.constData()->hasChannel(Channel::Alpha))
        return;
    PixelPlane* plane = m_plane.data();  // detaches a shared plane
    DataChannel* alpha = plane->channelReadWrite(Channel::Alpha);
    const DataChannel& m = *mask().constData();
    // Both offsets are document positions: a mask at x = 100 on a layer at x = 64 starts at plane
    // column 36.
    const PointT<int> at(maskOffset().x - offset().x, maskOffset().y - offset().y);
    switch (alpha->type()) {
    case DataStorage::ctUInt8:
        applyMask<unsigned char>(*alpha, m, at);
        break;
    case DataStorage::ctUInt16:
        applyMask<unsigned short>(*alpha, m, at);
        break;
    case DataStorage::ctFloat:
        applyMask<float>(*alpha, m, at);
        break;
    default:
        qCritical("RasterLayer::ApplyMask: unsupported Alpha sample type %d\n", alpha->type());
        // Leaves before the bounds are marked stale, as no alpha sample has changed.
        return;
    }
    SetDirtyOpacityBounds();
}

} // namespace Document
} // namespace Ombri
