/*
 * Plans and makes the storage a layer or selection needs after a move or a change of document
 * size. PlanRecut does the geometry alone and touches no pixels; RecutChannel then builds one
 * channel from the plan. Callers test `ok` first, then `copy`, and apply one plan to each channel
 * that shares the storage.
 */
#include "document/Recut_p.h"

#include <QtGlobal>

#include <algorithm>

#include "document/TransformGeometry.h"

namespace Ombri {
namespace Document {

Recut PlanRecut(const SizeT<int>& storage, const PointT<int>& offset, const RectT<int>& bounds,
                const SizeT<int>& document, const PointT<int>& delta, bool clip)
{
    Recut r;
    // Everything in 64 bits: offsets and moves come from callers and files.
    const bool hasContent = !bounds.isEmpty();
    // With empty bounds the whole old storage stands in as the rectangle to cover, though no
    // samples are copied later.
    int64_t cl = hasContent ? bounds.left : 0, ct = hasContent ? bounds.top : 0;
    int64_t cr = hasContent ? bounds.right : storage.width, cb = hasContent ? bounds.bottom : storage.height;
    const int64_t mx = int64_t(offset.x) + delta.x, my = int64_t(offset.y) + delta.y;
    cl += mx;
    cr += mx;
    ct += my;
    cb += my;
    const bool contentEmpty = cl >= cr || ct >= cb;
    const int64_t W = document.width, H = document.height;
    int64_t rl, rt, rr, rb;
    if (clip) {
        rl = 0;
        rt = 0;
        rr = W;
        rb = H;
    } else if (contentEmpty) {
        rl = 0;
        rt = 0;
        rr = std::max<int64_t>(W, 0);
        rb = std::max<int64_t>(H, 0);
    } else if (W > 0 && H > 0) {
        rl = std::min<int64_t>(cl, 0);
        rt = std::min<int64_t>(ct, 0);
        rr = std::max<int64_t>(cr, W);
        rb = std::max<int64_t>(cb, H);
    } else {
        // A document without area: the content itself is the target, and the new
        // offset and the placement both start at its top-left.
        rl = cl;
        rt = ct;
        rr = cr;
        rb = cb;
    }
    int64_t ox = rl, oy = rt;
    int64_t w = rr - rl, h = rb - rt;
    int64_t px = cl - rl, py = ct - rt;
    // The remainder is taken twice because % keeps the sign in C++. For a left edge of -10 dx is
    // 54: the offset becomes -64, the width grows by 54 and the placement moves by 54, so the
    // content stays at document position -10.
    const int64_t dx = ((ox % 64) + 64) % 64, dy = ((oy % 64) + 64) % 64;
    ox -= dx;
    oy -= dy;
    w += dx;
    h += dy;
    px += dx;
    py += dy;
    if (!WithinImageLimits(std::max<int64_t>(w, 0), std::max<int64_t>(h, 0)) || ox < INT_MIN || oy < INT_MIN ||
        ox + w > INT_MAX || oy + h > INT_MAX) {
        qCritical("Layer storage of %lld x %lld pixels is beyond the image limits; left unchanged\n",
                  static_cast<long long>(w), static_cast<long long>(h));
        return r;
    }
    r.ok = true;
    r.size = SizeT<int>(static_cast<int>(w), static_cast<int>(h));
    r.offset = PointT<int>(static_cast<int>(ox), static_cast<int>(oy));
    r.placement = PointT<int>(static_cast<int>(px), static_cast<int>(py));
    const PointT<int> oldPlacement = hasContent ? bounds.topLeft() : PointT<int>(0, 0);
    // The old storage can stay only if size, offset and content position all come out the same.
    r.copy = !(r.size == storage && r.offset == offset && r.placement == oldPlacement);
    if (hasContent) {
        r.source = bounds;
        r.bounds = RectT<int>(r.placement.x, r.placement.y, r.placement.x + bounds.width(),
                              r.placement.y + bounds.height());
        // Clipping trims the new bounds alone; `source` keeps the whole old rectangle.
        if (clip)
            r.bounds.intersect(RectT<int>(r.size));
    }
    return r;
}

// Expects a plan with `ok` set. The caller owns the returned channel.
DataStorage::DataChannel* RecutChannel(const DataStorage::DataChannel& old, const Recut& plan)
{
    auto* fresh = new DataStorage::DataChannel(plan.size, DataStorage::ctUInt8);
    if (!plan.source.isEmpty())
        fresh->copy(old, plan.source, plan.placement);
    return fresh;
}

} // namespace Document
} // namespace Ombri
