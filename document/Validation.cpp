// Bringing layers into line with their document: the normal form of their
// storage, the plane's format and profile, blend channels and thumbnail tags.
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "document/Recut_p.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// Mask, offset and bounds come from one plan and must change together, or the mask would sit at
// the wrong place. Validation is const, hence the cast; the layer itself must not have been
// defined as a const object.
void Layer::setMaskStorage(const ChannelPtr& mask, const PointT<int>& offset, const RectT<int>& bounds) const
{
    Layer* self = const_cast<Layer*>(this);
    self->SetMask(mask);
    self->SetMaskOffset(offset);
    SetMaskOpacityBounds(bounds, true);
}

// With onlyIfNeeded set, this touches nothing but the mask, and that only while its state bit is
// set. A full pass recuts the mask regardless of the bit and goes on to profile, blend channels
// and thumbnails. A null document leaves the bit set for a later call.
void Layer::validateLayer(const DocumentData* document, bool onlyIfNeeded) const
{
    if (!document)
        return;
    if (onlyIfNeeded && !testStateBits(lsMaskNeedsValidation))
        return;
    if (m_mask) {
        const Recut plan = PlanRecut(m_mask.constData()->size(), m_maskOffset, MaskOpacityBounds(),
                                     document->size(), PointT<int>(0, 0), false);
        if (plan.ok && plan.copy)
            setMaskStorage(ChannelPtr(RecutChannel(*m_mask.constData(), plan)), plan.offset, plan.bounds);
    }
    // Cleared even when the plan was not ok: the mask then stays as it was, and later onlyIfNeeded
    // passes skip it until the bit is set again.
    clearStateBits(lsMaskNeedsValidation);
    if (onlyIfNeeded)
        return;

    // The plane takes the document's profile when it has none and can use it.
    if (GetLayerType() == ltRaster) {
        auto* raster = static_cast<const RasterLayer*>(this);
        const PixelPlane& plane = raster->RasterPlane();
        // RasterLayer::InitValidation compares the profiles after this call, so a plane that takes
        // the document's profile here need not be rebuilt for the lack of one.
        if (!plane.profile && plane.channelCount > 0 && document->profile() &&
            DataStorage::isCompatible(plane, document->profile())) {
            RasterLayer::PlanePtr& ptr = const_cast<RasterLayer*>(raster)->rwPlane();
            ptr.data()->setProfile(document->profile());
        }
    }

    const ChannelSet& D = document->channelSet();
    ChannelSet blend = m_blendChannels;
    // Read before blend may be replaced by D, which need not agree with the old set about Mask.
    const bool hadMask = blend.contains(Channel::Mask);
    if (blend.incompleteColorSpace() != D.incompleteColorSpace()) {
        if (blend.colorSpace() != ColorSpace::None) {
            blend = D;
        } else {
            // A set of only Alpha and Mask fits any colour space and is kept: size 2, auxiliary 2.
            // One colour channel plus Alpha gives size 2 but auxiliary 1, so the document's set
            // replaces it.
            const int auxiliary = (blend.contains(Channel::Alpha) ? 1 : 0) + (blend.contains(Channel::Mask) ? 1 : 0);
            if (blend.size() != auxiliary)
                blend = D;
        }
    }
    if (hadMask) {
        if (m_mask)
            blend.addChannel(Channel::Mask);
        else
            blend.removeChannel(Channel::Mask);
    }
    if (!blend.contains(Channel::Alpha))
        blend.addChannel(Channel::Alpha);
    const_cast<Layer*>(this)->m_blendChannels = blend;

    TagUntaggedThumbnails(genThumbnailTag(document, this));
}

// The adjustment is checked only in a full pass; one that cannot work in the document's colour
// space is reset, not converted.
void AdjustLayer::InitValidation(const DocumentData* document, bool onlyIfNeeded) const
{
    validateLayer(document, onlyIfNeeded);
    if (onlyIfNeeded || !document || !m_adjustment)
        return;
    if (!m_adjustment->CompatibleColorSpace(document->channelSet().colorSpace())) {
        m_adjustment.ExclusiveData();
        m_adjustment->Reset();
    }
}

namespace {

// Full opacity depends on the sample type, and fillRect gets the address of a value of the
// channel's own type. Other types are left unfilled.
void fillOpaque(DataChannel& alpha, const RectT<int>& rect)
{
    const unsigned char u8 = 255;
    const unsigned short u16 = 65535;
    const float f = 1.0f;
    const double d = 1.0;
    switch (alpha.type()) {
    case DataStorage::ctUInt8:
        alpha.fillRect(rect, &u8);
        break;
    case DataStorage::ctUInt16:
        alpha.fillRect(rect, &u16);
        break;
    case DataStorage::ctFloat:
        alpha.fillRect(rect, &f);
        break;
    case DataStorage::ctDouble:
        alpha.fillRect(rect, &d);
        break;
    default:
        break;
    }
}

} // namespace

// The content has its own state bit, apart from the mask's, so either can be brought into line
// without the other.
void RasterLayer::InitValidation(const DocumentData* document, bool onlyIfNeeded) const
{
    validateLayer(document, onlyIfNeeded);
    if (!document)
        return;
    if (onlyIfNeeded && !testStateBits(lsContentNeedsValidation))
        return;
    if (m_plane) {
        const PixelPlane& plane = *m_plane.constData();
        const bool formatDiffers = plane.channelType(Channel::None) != document->channelType() ||
                                   plane.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary) !=
                                       document->channelSet() ||
                                   plane.profile != document->profile();
        const Recut plan = PlanRecut(plane.size, offset(), OpacityBounds(), document->size(), PointT<int>(0, 0),
                                     false);
        // A difference in format alone also forces a new plane, even where the geometry already
        // fits.
        if (plan.ok && (plan.copy || formatDiffers)) {
            PlanePtr fresh(new PixelPlane(document->channelSet(), document->channelType(), plan.size,
                                          document->profile()));
            if (!plan.source.isEmpty()) {
                DataStorage::copy(*fresh.data(), plane, plan.source, plan.placement);
                // A plane without Alpha is opaque: its content stays opaque in the new one.
                if (!plane.hasChannel(Channel::Alpha) && fresh.constData()->hasChannel(Channel::Alpha))
                    fillOpaque(*fresh.data()->channelReadWrite(Channel::Alpha), plan.bounds);
            }
            RasterLayer* self = const_cast<RasterLayer*>(this);
            // plane refers to the old storage, which this call may release, so the lines after it
            // use only the plan.
            self->SetPlane(fresh);
            if (plan.copy)
                self->SetOffset(plan.offset);
            SetOpacityBounds(plan.bounds, true);
        }
    }
    clearStateBits(lsContentNeedsValidation);
}

} // namespace Document
} // namespace Ombri
