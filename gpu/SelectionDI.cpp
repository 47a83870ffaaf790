/*
 * Draws the outline of a pyramid's mask as marching ants in viewport coordinates. The Mark calls
 * only pass dirt on to the outline; AddDirtyBackgroundGPU initialises it from the pyramid,
 * transforms the part in view and sets the ready flag. CanPaintGPU tests that flag, so a dirty
 * pass has to succeed before PaintGPU is worth calling. PaintOutline stands outside the class
 * because the image shapes of decorations draw with it too.
 */
#include "gpu/SelectionDI.h"

#include "datastorage/planes/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"

namespace Ombri {
namespace GPU {

using Detail::PointT;
using Detail::RectT;

SelectionDI::SelectionDI(FastViewport*, DataStorage::DataPyramid* p, const PointT<double>& d)
    : pyramid(p), object(p), offset(d)
{
    if (pyramid && pyramid->levelCount() > 0)
        channels = pyramid->level(0).channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary);
}

void SelectionDI::MarkFullDirty(int transaction)
{
    outline.MarkFullDirty(transaction);
}

void SelectionDI::MarkPartialDirty(int transaction)
{
    outline.MarkPartialDirty(transaction, pyramid);
}

bool SelectionDI::AddDirtyBackgroundGPU(FastViewport* vp, Detail::tRegion<int>& dirty, const RectT<int>& clip, bool tick,
                                        int& animationRequests)
{
    if (visible && pyramid && pyramid->levelCount() > 0) {
        // Cleared first, so a pass that ends without anything to show also turns CanPaintGPU
        // false.
        ready = false;
        const RectT<double> V = vp->ImageViewRect(pyramid, true);
        if (!V.isEmpty() && outline.Init(pyramid)) {
            RectT<int> S = RoundViewRect(V);
            if (!S.isEmpty()) {
                const Detail::SizeT<int> s = pyramid->level(0).size;
                // The rounded view rectangle can reach past the picture: with a width of 100,
                // -5..120 becomes 0..100. Clipping may leave nothing, hence the second empty test.
                S.left = std::max(S.left, 0);
                S.top = std::max(S.top, 0);
                S.right = std::min(S.right, s.width);
                S.bottom = std::min(S.bottom, s.height);
            }
            if (!S.isEmpty()) {
                const DPoint scale = vp->ImageScale();
                const DPoint origin = vp->Image2Viewport(DPoint(0, 0), pyramid);
                tAffineTransform<double> t;
                // Entries 6 and 7 hold the translation: with scale.x 2 and origin.x 10, image
                // column 5 lands at 20.
                t.m[0] = scale.x;
                t.m[4] = scale.y;
                t.m[6] = origin.x;
                t.m[7] = origin.y;
                outline.Transform(S, clip, t);
                if (outline.AddDirtyBackground(dirty, clip, tick)) {
                    ready = true;
                    ++animationRequests;
                }
                return true;
            }
        }
    }
    // Reached when hidden, without levels or out of view; the outline gets no new transform here.
    return outline.AddLastDirtyBackground(dirty, clip);
}

bool SelectionDI::CanPaintGPU(const Detail::tRegion<int>&) const
{
    return visible && ready && pyramid && pyramid->levelCount() > 0;
}

void SelectionDI::PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region)
{
    PaintOutline(vp, outline, region);
}

void PaintOutline(FastViewport* vp, cVectorSelection& outline, const Detail::tRegion<int>& region)
{
    GPUWidget* w = vp->Widget();
    if (!w)
        return;
    const QColor white(255, 255, 255, 255);
    for (cVectorSelection::sPolyGroup& g : outline) {
        if (g.state == 0 || !region.Intersects(g.bounds))
            continue;
        if (!g.segments.empty())
            w->Draw_LineAnts(g.segments.data(), static_cast<unsigned long>(g.segments.size()), false,
                             vp->AntsTexture(), white);
        if (!g.strip.empty())
            w->Draw_LineAnts(g.strip.data(), static_cast<unsigned long>(g.strip.size()), true, vp->AntsTexture(),
                             white);
        // Or-ed in, so the group's other state bits survive.
        g.state |= cVectorSelection::sPolyGroup::Painted;
    }
}

} // namespace GPU
} // namespace Ombri
