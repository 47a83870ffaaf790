// Moving and transforming the storage of layers and selections in document space.
//
// A transform never changes a layer before it has succeeded: the result is made
// in new storage, or in a tile-sharing copy of storage that can be reused, and
// installed only when the kernel finished. A refused transform (singular, not
// finite, beyond the image limits) or a cancelled one leaves the layer as it was.
#include <QtGlobal>

#include "datastorage/planes/PlaneTransfers.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "document/Recut_p.h"
#include "document/TransformGeometry.h"
#include "document/TransformKernels.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

// The source's sample type alone picks the kernel instantiation; method 1 selects bilinear, 2
// bicubic, and every other value falls back to nearest. An unsupported type is logged and gives
// false before the target is touched; otherwise the kernel's own result is passed on.
bool TransformChannel(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                      const RectT<int>& targetRect, const tAffineTransform<double>& toSource, int method,
                      ProgressData* progress)
{
    using namespace DataStorage;
    switch (source.type()) {
    case ctUInt8:
        return method == 1   ? TransformChannelBilinear<unsigned char>(source, target, sourceRect, targetRect, toSource, progress, 0)
               : method == 2 ? TransformChannelBicubic<unsigned char>(source, target, sourceRect, targetRect, toSource, progress, 0, true)
                             : TransformChannelNearest<unsigned char>(source, target, sourceRect, targetRect, toSource, progress, 0);
    case ctUInt16:
        return method == 1   ? TransformChannelBilinear<unsigned short>(source, target, sourceRect, targetRect, toSource, progress, 0)
               : method == 2 ? TransformChannelBicubic<unsigned short>(source, target, sourceRect, targetRect, toSource, progress, 0, true)
                             : TransformChannelNearest<unsigned short>(source, target, sourceRect, targetRect, toSource, progress, 0);
    case ctFloat:
        return method == 1   ? TransformChannelBilinear<float>(source, target, sourceRect, targetRect, toSource, progress, 0.0f)
               : method == 2 ? TransformChannelBicubic<float>(source, target, sourceRect, targetRect, toSource, progress, 0.0f, true)
                             : TransformChannelNearest<float>(source, target, sourceRect, targetRect, toSource, progress, 0.0f);
    default:
        qCritical("TransformChannel: unsupported sample type %d\n", source.type());
        return false;
    }
}

// Unlike TransformChannel, this takes no source rectangle and has a different fallback: 0 is
// nearest, 1 bilinear, and any other value runs TransformPlane. Only the colour channels' type is
// examined, so it decides the instantiation for the whole plane.
bool TransformPlaneByMethod(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
                            const tAffineTransform<double>& toSource, int method, ProgressData* progress)
{
    using namespace DataStorage;
    switch (source.colorChannelType()) {
    case ctUInt8:
        return method == 0   ? TransformPlaneNearest<unsigned char>(source, target, targetRect, toSource, progress, nullptr)
               : method == 1 ? TransformPlaneBilinear<unsigned char>(source, target, targetRect, toSource, progress, nullptr)
                             : TransformPlane<unsigned char>(source, target, targetRect, toSource, progress, nullptr);
    case ctUInt16:
        return method == 0   ? TransformPlaneNearest<unsigned short>(source, target, targetRect, toSource, progress, nullptr)
               : method == 1 ? TransformPlaneBilinear<unsigned short>(source, target, targetRect, toSource, progress, nullptr)
                             : TransformPlane<unsigned short>(source, target, targetRect, toSource, progress, nullptr);
    case ctFloat:
        return method == 0   ? TransformPlaneNearest<float>(source, target, targetRect, toSource, progress, nullptr)
               : method == 1 ? TransformPlaneBilinear<float>(source, target, targetRect, toSource, progress, nullptr)
                             : TransformPlane<float>(source, target, targetRect, toSource, progress, nullptr);
    default:
        qCritical("Layer transform: unsupported plane sample type %d\n", source.colorChannelType());
        return false;
    }
}

namespace {

// Geometry of one storage transform: placement and target-to-source mapping.
struct Placement {
    // Extent of the transformed content; place uses just its width and height, to build
    // targetRect.
    RectT<int> bounds;
    SizeT<int> size;
    // Document position of storage pixel (0, 0); the callers install it as the new offset.
    PointT<int> origin;
    // Position of the content inside the storage, hence the top left corner of targetRect.
    PointT<int> offset;
    // Starts from storage pixels, not document points, so the origin is already folded in. Like
    // targetRect, it is set only when place returns Ok.
    tAffineTransform<double> toSource;
    RectT<int> targetRect;
};

// Refused means the caller must leave its object as it is. Empty still delivers a usable origin,
// but no mapping and no target rectangle.
enum class PlaceResult { Refused, Empty, Ok };

// Chains the source's own matrix with xform, lets CalcTransformPlacement lay out the result, then
// inverts the chain, because the kernels work backwards from target pixels to source pixels.
PlaceResult place(const RectT<int>& sourceBounds, const tAffineTransform<double>& sourceToDocument,
                  const sDocXForm& xform, const SizeT<int>& documentSize, bool clip, Placement& out)
{
    // This inverse is thrown away; the call only tests the source's own matrix, so that a bad one
    // is reported before it enters the product.
    tAffineTransform<double> probe;
    if (!xform.IsInvertible() || !InvertTransform(sourceToDocument, probe)) {
        qCritical("Layer transform refused: the transform is singular or not finite\n");
        return PlaceResult::Refused;
    }
    // The left factor applies first: source pixel to document, then relative to the top left
    // corner of xform.contents, then through xform.matrix. With contents.left at 100, a document x
    // of 130 enters xform.matrix as 30.
    const tAffineTransform<double> M =
        Multiply(Multiply(sourceToDocument, Translation(-xform.contents.left, -xform.contents.top)), xform.matrix);
    // Seeded with the document size before the call; afterwards the same field is read as the size
    // of the storage to create.
    out.size = documentSize;
    if (!CalcTransformPlacement(sourceBounds, M, clip, out.bounds, out.size, out.origin, out.offset)) {
        qCritical("Layer transform refused: the placement is not finite or beyond the image limits\n");
        return PlaceResult::Refused;
    }
    // Tested before the inversion, since an empty result needs no mapping. The origin is already
    // set here, and the callers rely on it.
    if (out.size.width <= 0 || out.size.height <= 0)
        return PlaceResult::Empty;
    tAffineTransform<double> inverse;
    // Two invertible matrices can still give a product that is not: scales of 1e-200 and 1e-200
    // multiply to zero in double precision.
    if (!InvertTransform(M, inverse)) {
        qCritical("Layer transform refused: the composed transform is singular\n");
        return PlaceResult::Refused;
    }
    // Storage pixels are first shifted to document space, then taken back to the source. With an
    // origin of (40, 10), storage pixel (0, 0) is looked up as document point (40, 10).
    out.toSource = Multiply(Translation(out.origin.x, out.origin.y), inverse);
    // The content rectangle in storage coordinates: an offset of (8, 4) and bounds of 100 by 50
    // give (8, 4, 108, 54).
    out.targetRect = RectT<int>(out.offset.x, out.offset.y, out.offset.x + out.bounds.width(),
                                out.offset.y + out.bounds.height());
    return PlaceResult::Ok;
}

// The part of the storage outside the target rectangle; for reused storage
// widened to whole tiles within it (the kernel rewrites the target rectangle).
Detail::tRegion<int> outsideTarget(const SizeT<int>& size, const RectT<int>& targetRect, bool reused)
{
    Detail::tRegion<int> region;
    region = RectT<int>(size);
    // Nothing remains when the target rectangle covers the whole storage, and the fills that
    // follow then have no work.
    region.subtract(targetRect);
    // The widened region may reach into the target rectangle, so filling has to come before the
    // kernel; done afterwards it would wipe fresh result pixels.
    if (reused)
        region.AlignToGrid(64, true);
    return region;
}

// A channel's result: new storage, or a tile-sharing copy of reusable storage.
DataChannel* transformChannelStorage(const DataChannel& source, const RectT<int>& sourceBounds,
                                     const Placement& p, const SharedPtr<DataChannel>& current, int method,
                                     ProgressData* progress)
{
    // Storage is reused only if it already has the new size, has no other holder and is not the
    // source the kernel is about to read.
    const bool reuse = current && current.constData()->size() == p.size && current.constData()->refCount() == 1 &&
                       current.constData() != &source;
    DataChannel* target = reuse ? new DataChannel(*current.constData())
                                : new DataChannel(p.size, DataStorage::ctUInt8);
    // Owns the target from here on, so the early returns below drop a half-written result without
    // further cleanup.
    SharedPtr<DataChannel> guard(target);
    // Reused storage still carries the previous pixels around the target rectangle, which the
    // kernel does not rewrite; they are overwritten here first.
    if (reuse) {
        const Detail::tRegion<int> region = outsideTarget(p.size, p.targetRect, true);
        for (const RectT<int>& r : region)
            target->fillRect(r, nullptr);
    }
    if (!TransformChannel(source, *target, sourceBounds, p.targetRect, p.toSource, method, progress))
        return nullptr;
    // A kernel that reports success does not settle it: if cancel has been raised by now, the
    // result is dropped as well.
    if (progress && progress->cancel.load())
        return nullptr;
    target->addRef();  // handed to the caller with the guard's reference
    return target;
}

// Fills the region of every channel of the format with its value (white for
// colour channels of a plane without alpha, zero alpha otherwise).
void fillOutside(PixelPlane& plane, const Detail::tRegion<int>& region)
{
    if (region.isEmpty())
        return;
    // With alpha, only the alpha channel is filled; the colour samples in the region keep their
    // values, which zero alpha hides.
    if (plane.hasChannel(Channel::Alpha)) {
        ChannelSet alpha;
        alpha.addChannel(Channel::Alpha);
        DataStorage::fill(plane, region, nullptr, PixelFormat(alpha, plane.channelType(Channel::Alpha)));
        return;
    }
    // Without alpha the kernels fill uncovered pixels with white; so does this.
    const PixelFormat format(plane.channelSet(DataStorage::cfColor), DataStorage::ctFloat);
    // One 1.0 for each colour channel, described to fill as float samples: a plane with three
    // colour channels gets {1, 1, 1}, whatever its own sample type.
    std::vector<float> white(static_cast<size_t>(format.count), 1.0f);
    DataStorage::fill(plane, region, white.data(), format);
}

} // namespace

// ---------------------------------------------------------------------------
// Moves

void Layer::Translate(const PointT<int>& delta, const SizeT<int>&, BufferMgr&, XFormStrategy)
{
    // Adding in 64 bits keeps the sum from overflowing before it is clamped: 2147483600 + 100 does
    // not fit an int. Storage and state bits are not touched.
    SetOffset(PointT<int>(Grid::clampToInt(int64_t(m_offset.x) + delta.x),
                          Grid::clampToInt(int64_t(m_offset.y) + delta.y)));
}

void Layer::TranslateMask(const PointT<int>& delta, const SizeT<int>& size, BufferMgr&, XFormStrategy flags)
{
    // True for xfDeferredOrFast without xfClipToDocument. Such a move shifts the offset alone and
    // leaves lsMaskNeedsValidation as it stands, so pending validation work is not lost.
    if (IsDeferredMove(flags)) {
        SetMaskOffset(PointT<int>(Grid::clampToInt(int64_t(m_maskOffset.x) + delta.x),
                                  Grid::clampToInt(int64_t(m_maskOffset.y) + delta.y)));
        return;
    }
    if (!m_mask)
        return;
    // The plan is made from the current storage size, offset and opacity bounds; nothing has
    // changed yet, so a plan that is not ok can simply be abandoned.
    const Recut plan = PlanRecut(m_mask.constData()->size(), m_maskOffset, MaskOpacityBounds(), size, delta,
                                 flags.testFlag(xfClipToDocument));
    if (!plan.ok)
        return;
    // Storage, offset and bounds come from the same plan and are handed over together, as each is
    // only meaningful with the others. Without a copy all three stay as they are.
    if (plan.copy)
        setMaskStorage(ChannelPtr(RecutChannel(*m_mask.constData(), plan)), plan.offset, plan.bounds);
    clearStateBits(lsMaskNeedsValidation);
}

void RasterLayer::Translate(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers,
                            XFormStrategy flags)
{
    if (IsDeferredMove(flags) || !m_plane) {
        Layer::Translate(delta, size, buffers, flags);
        // An immediate move gets here only when there is no plane, so no pixels are left to settle
        // and the bit can go. A deferred move keeps it.
        if (!IsDeferredMove(flags))
            clearStateBits(lsContentNeedsValidation);
        return;
    }
    // Refers into the storage held by m_plane, so it must not be used once SetPlane has replaced
    // that storage below.
    const PixelPlane& plane = *m_plane.constData();
    const Recut plan =
        PlanRecut(plane.size, offset(), OpacityBounds(), size, delta, flags.testFlag(xfClipToDocument));
    if (!plan.ok)
        return;
    if (plan.copy) {
        PlanePtr fresh(new PixelPlane(plane.pixelFormat(DataStorage::cfAll), plan.size, plane.profile));
        // An empty source rectangle means no old pixel lands in the new storage; the fresh plane
        // is then installed without a copy.
        if (!plan.source.isEmpty())
            DataStorage::copy(*fresh.data(), plane, plane.channelSet(DataStorage::cfAll), plan.source,
                              plan.placement);
        SetPlane(fresh);
        SetOffset(plan.offset);
        SetOpacityBounds(plan.bounds, true);
    }
    clearStateBits(lsContentNeedsValidation);
}

// ---------------------------------------------------------------------------
// Transforms

void RasterLayer::Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& size,
                            BufferMgr& buffers, XFormStrategy flags, ProgressData* progress)
{
    if (!source || xform.IsEmpty())
        return;
    const RectT<int> S = source->OpacityBounds();
    const PixelPlane& src = source->RasterPlane();
    // A source without channels or area ends the call before any state changes, including the
    // validation bit.
    if (src.channelCount == 0 || src.size.width <= 0 || src.size.height <= 0)
        return;
    Placement p;
    switch (place(S, source->GetXForm(buffers, true).matrix, xform, size, flags.testFlag(xfClipToDocument), p)) {
    case PlaceResult::Refused:
        return;
    case PlaceResult::Empty:
        SetOffset(p.origin);
        clearStateBits(lsContentNeedsValidation);
        return;
    case PlaceResult::Ok:
        break;
    }
    // The source can be this very layer; its plane is then being read and must not serve as the
    // target, even if size and reference count would allow it.
    const bool reuse = m_plane && m_plane.constData()->size == p.size && m_plane.constData()->refCount() == 1 &&
                       m_plane.constData() != &src;
    // A reused plane is written through a copy that shares its channels' tiles.
    PlanePtr target(reuse ? new PixelPlane(*m_plane.constData())
                          : new PixelPlane(src.pixelFormat(DataStorage::cfAll), p.size, src.profile));
    // The one case that skips the fill is a new plane with alpha. A reused plane holds old pixels,
    // and a new one without alpha needs white around the content.
    if (reuse || !target.constData()->hasChannel(Channel::Alpha))
        fillOutside(*target.data(), outsideTarget(p.size, p.targetRect, reuse));
    // ResampleMethod gives 2 without xfDeferredOrFast, 0 with it alone and 1 when xfBilinear is
    // added, so flags of 0x802 mean bilinear.
    if (!TransformPlaneByMethod(src, *target.data(), p.targetRect, p.toSource, ResampleMethod(flags), progress))
        return;
    if (progress && progress->cancel.load())
        return;
    // The first write to the layer on this path. Keep anything that can fail or be cancelled above
    // this line, or a refused transform would leave a changed layer.
    SetPlane(target);
    SetOffset(p.origin);
    clearStateBits(lsContentNeedsValidation);
}

void Layer::TransformMask(const Layer* source, const sDocXForm& xform, const SizeT<int>& size, BufferMgr&,
                          XFormStrategy flags, ProgressData* progress)
{
    if (!source || xform.IsEmpty())
        return;
    // Without a mask there is nothing to resample; only the state bit is settled.
    if (!source->mask()) {
        clearStateBits(lsMaskNeedsValidation);
        return;
    }
    const DataChannel& src = *source->mask().constData();
    const RectT<int> S = source->MaskOpacityBounds();
    Placement p;
    // Uses the mask's own bounds and matrix, which are independent of the layer's content, so mask
    // and pixels can end up with different origins and sizes.
    switch (place(S, source->GetMaskXForm(true).matrix, xform, size, flags.testFlag(xfClipToDocument), p)) {
    case PlaceResult::Refused:
        return;
    case PlaceResult::Empty:
        SetMaskOffset(p.origin);
        clearStateBits(lsMaskNeedsValidation);
        return;
    case PlaceResult::Ok:
        break;
    }
    // The present mask is offered for reuse; if source is this layer, it is also the channel being
    // read and gets rejected there.
    DataChannel* result = transformChannelStorage(src, S, p, m_mask, ResampleMethod(flags), progress);
    if (!result)
        return;
    // The result arrives with one reference meant for the caller. The pointer adds its own before
    // release gives that one back; released first, the channel could be destroyed before it is
    // held.
    ChannelPtr fresh(result);
    result->release();
    SetMask(fresh);
    SetMaskOffset(p.origin);
    clearStateBits(lsMaskNeedsValidation);
}

void Selection::Transform(const Selection* source, const sDocXForm& xform, const SizeT<int>& size,
                          BufferMgr& buffers, XFormStrategy flags, ProgressData* progress)
{
    // All three conditions are tested before the raster is dereferenced below.
    if (!source || xform.IsEmpty() || !source->Raster())
        return;
    const DataChannel& src = *source->Raster().constData();
    const RectT<int> S = source->OpacityBounds();
    Placement p;
    switch (place(S, source->GetXForm(buffers, true).matrix, xform, size, flags.testFlag(xfClipToDocument), p)) {
    case PlaceResult::Refused:
        return;
    case PlaceResult::Empty:
        SetOffset(p.origin);
        m_flags.fetch_and(~unsigned(sfNeedsValidation));
        return;
    case PlaceResult::Ok:
        break;
    }
    // Same route as for a mask, with the selection's raster as both the reuse candidate and the
    // storage to be replaced.
    DataChannel* result = transformChannelStorage(src, S, p, m_raster, ResampleMethod(flags), progress);
    if (!result)
        return;
    ChannelPtr fresh(result);
    result->release();
    SetRaster(fresh);
    SetOffset(p.origin);
    // Clears this one bit in a single atomic step, so a change made to the other flags at the same
    // moment is not overwritten.
    m_flags.fetch_and(~unsigned(sfNeedsValidation));
}

} // namespace Document
} // namespace Ombri
