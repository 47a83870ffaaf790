/*
 * Shows one image pyramid in a viewport as a grid of textured tiles. In the dirty pass
 * AddDirtyBackgroundGPU picks the pyramid level for the zoom, works out the visible part and its
 * transform, has the grid update its textures and stores the screen area in `covered`. CanPaintGPU
 * tests a region against that area, and PaintGPU passes the grid to DrawGridNodes, which draws the
 * tiles with the calls that belong to the effect. The dirty pass therefore has to come before
 * painting. An image drawn as MainPlane has no offset, which is enforced whenever the offset or
 * effect is set.
 */
#include "gpu/VirtualImage.h"

#include <cmath>

#include "datastorage/planes/DataPyramid.h"
#include "document/TransformGeometry.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"

namespace Ombri {
namespace GPU {

using Detail::PointT;
using Detail::RectT;
using namespace DataView;

namespace {

// Offsets up to this size count as zero and are left as they are.
constexpr double kImageEps = static_cast<double>(1e-6f);

} // namespace

VirtualImage::VirtualImage(FastViewport*, DataStorage::DataPyramid* p, const PointT<double>& d,
                           DataView::DrawEffect e, float o)
    : pyramid(p), object(p), offset(d), effect(e), opacity(o)
{
    // Level 0 decides the channels for all levels; without a pyramid or levels the set keeps its
    // default.
    if (pyramid && pyramid->levelCount() > 0)
        channels = pyramid->level(0).channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary);
    // Runs last because it needs both the effect and the offset.
    checkOffset();
}

VirtualImage::~VirtualImage() = default;

void VirtualImage::checkOffset()
{
    if (effect == MainPlane && (std::fabs(offset.x) > kImageEps || std::fabs(offset.y) > kImageEps)) {
        qCritical("At base image, offset not allowed\n");
        offset = PointT<double>(0, 0);
    }
}

void VirtualImage::SetBaseOffset(const PointT<double>& d)
{
    offset = d;
    checkOffset();
}

void VirtualImage::SetDrawEffect(DataView::DrawEffect e)
{
    // Changing to MainPlane drops a non-zero offset for good; changing back does not restore it.
    effect = e;
    checkOffset();
}

QObject* VirtualImage::Object() const
{
    return object;
}

bool VirtualImage::DirectCopy() const
{
    return grid.DirectCopy();
}

void VirtualImage::MarkFullDirty(int transaction)
{
    grid.MarkFullDirty(transaction);
}

void VirtualImage::MarkPartialDirty(int transaction)
{
    grid.MarkPartialDirty(transaction);
}

bool VirtualImage::IsResourcesGPU() const
{
    return grid.IsResourcesGPU();
}

void VirtualImage::CleanupGPU(FastViewport*)
{
    grid.CleanupGPU();
}

bool VirtualImage::AddDirtyBackgroundGPU(FastViewport* vp, Detail::tRegion<int>& dirty, const RectT<int>& clip, bool,
                                         int&)
{
    // Reset first, so that an early return leaves no area from the previous pass for CanPaintGPU
    // to find.
    covered = RectT<int>();
    if (!visible || !pyramid || pyramid->levelCount() <= 0)
        return false;
    const RectT<double> r = vp->ImageViewRect(pyramid, true);
    if (r.isEmpty() || !IsFiniteRect(r))
        return false;
    if (!grid.InitCache(pyramid, channels, vp->MonitorProfile()))
        return false;
    double z = vp->ImageZoom();
    const int level = pyramid->GetLevelForScale(z);
    // The whole zoom, not divided by the level's factor; the filter choice below depends on it.
    residual = z;
    // One level pixel spans 2^level image pixels, so f is 4 at level 2, and an image rectangle
    // 1001 wide becomes 250.25 level pixels.
    const double f = std::ldexp(1.0, level);
    const RectT<double> lr(r.left / f, r.top / f, r.right / f, r.bottom / f);
    // The level rectangle is within the level (r is clipped to the image), so
    // these conversions stay within int.
    RectT<int> px(int(std::floor(lr.left)), int(std::floor(lr.top)), int(std::ceil(lr.right)),
                  int(std::ceil(lr.bottom)));
    if (!px.isEmpty()) {
        const Detail::SizeT<int> ls = pyramid->level(level).size;
        // Rounding outward can pass the edge of the level: 250.25 becomes 251, which is cut back
        // if the level is only 250 wide.
        px.left = std::max(px.left, 0);
        px.top = std::max(px.top, 0);
        px.right = std::min(px.right, ls.width);
        px.bottom = std::min(px.bottom, ls.height);
    }
    if (px.isEmpty())
        return false;

    const PointT<double> o = vp->Image2Viewport(PointT<double>(0, 0), pyramid);
    const PointT<double> vs = vp->ImageScale();
    // The image scale times f gives the screen size of a level pixel: scale 0.25 at level 2 gives
    // 1.
    const PointT<double> s(vs.x * f, vs.y * f);
    tAffineTransform<double> t;
    // Maps level pixels, not image pixels, to the viewport: x becomes s.x * x + o.x. Only the
    // scale needs f, since the point (0, 0) is the same on every level.
    t.m[0] = s.x;
    t.m[4] = s.y;
    t.m[6] = o.x;
    t.m[7] = o.y;

    // Left and top round down and right and bottom round up, so partly visible tiles are included.
    // With node size N, pixels 0 to N + 1 need tiles 0 to 2, the end not included.
    RectT<int> tiles(px.left / cTextureGrid::kNodeSize, px.top / cTextureGrid::kNodeSize,
                     (px.right + cTextureGrid::kNodeSize - 1) / cTextureGrid::kNodeSize,
                     (px.bottom + cTextureGrid::kNodeSize - 1) / cTextureGrid::kNodeSize);
    if (tiles.right == tiles.left)
        tiles.right = tiles.left + 1;
    if (tiles.bottom == tiles.top)
        tiles.bottom = tiles.top + 1;

    eTexFilter minFilter = Nearest;
    if (residual < 1.0) {
        // An indexed pyramid shows its palette entries, never blends of them.
        if (pyramid->smoothingEnabled() && !pyramid->paletteRef())
            minFilter = Linear;
    }
    // The pyramid has no separate switch for smoothing when magnified: pixels
    // are shown as squares when zoomed in.
    const eTexFilter magFilter = Nearest;
    // A non-zero result requests another repaint, while this pass goes on with the grid as it is
    // now.
    if (grid.UpdateTextures(tiles, level, s, t, minFilter, magFilter, effect != MainPlane) != 0)
        vp->Repaint(1);

    RectT<double> box;
    // Uses the unrounded level rectangle, so the covered area follows the image edge and not the
    // tile borders.
    Detail::MapRectByMatrix(t, lr, box);
    RectT<int> c = OuterViewRect(box);
    // An image squeezed to no width or height still gets one pixel: 20 to 20 becomes 20 to 21. The
    // finite test keeps the empty rectangle of a non-finite box from growing into a pixel at the
    // origin.
    if (IsFiniteRect(box)) {
        if (c.right == c.left)
            c.right += 1;
        if (c.bottom == c.top)
            c.bottom += 1;
    }
    if (!c.isEmpty())
        c.intersect(clip);
    covered = c;
    // The grid reports its own dirty area, and the result is true even if `covered` came out empty
    // after clipping.
    grid.AddDirtyBackground(dirty, clip);
    return true;
}

bool VirtualImage::CanPaintGPU(const Detail::tRegion<int>& region) const
{
    // Uses the area from the last AddDirtyBackgroundGPU call, so a view change has no effect here
    // until that has run again.
    return visible && region.Intersects(covered);
}

void VirtualImage::PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region)
{
    DrawGridNodes(vp, grid, effect, opacity, region);
}

// Runs one begin, tile and end sequence for the effect. The member pointers let a single loop
// serve all effects, so a new effect needs a case that sets `ok`, `draw` and `end` together.
void DrawGridNodes(FastViewport* vp, cTextureGrid& grid, int effect, float opacity,
                   const Detail::tRegion<int>& region)
{
    GPUWidget* w = vp->Widget();
    // The effect arrives as a plain int, so its range is checked before the switch.
    if (!w || effect < 0 || effect > Contrast)
        return;
    bool ok = false;
    using TileDraw = void (GPUWidget::*)(const PointT<float>*, const PointT<float>&, const Detail::SizeT<int>&,
                                          const cTexture2D&);
    TileDraw draw = nullptr;
    void (GPUWidget::*end)() = nullptr;
    switch (effect) {
    case MainPlane:
        ok = w->Draw_MainPlane_Beg(vp->TransparencyTexture());
        draw = &GPUWidget::Draw_MainPlane;
        end = &GPUWidget::Draw_MainPlane_End;
        break;
    case Protected:
        ok = w->Draw_Protected_Beg(vp->ProtectTexture(), opacity);
        draw = &GPUWidget::Draw_Protected;
        end = &GPUWidget::Draw_Protected_End;
        break;
    // Both overlay effects draw alike; the grid's texture format goes to the begin call.
    case Overlay:
    case OverlayTop:
        ok = w->Draw_Overlay_Beg(opacity, grid.TextureFmt());
        draw = &GPUWidget::Draw_Overlay;
        end = &GPUWidget::Draw_Overlay_End;
        break;
    case Direct:
        ok = w->Draw_Direct_Beg();
        draw = &GPUWidget::Draw_Direct;
        end = &GPUWidget::Draw_Direct_End;
        break;
    case Direct3Map:
        ok = w->Draw_Direct3Map_Beg();
        draw = &GPUWidget::Draw_Direct3Map;
        end = &GPUWidget::Draw_Direct3Map_End;
        break;
    case Mask:
    case MaskInverted:
    case Ants:
        // One pass serves three effects; the last argument is true for MaskInverted and Ants and
        // false for Mask.
        ok = w->Draw_Mask_Beg(vp->TransparencyTexture(), vp->MaskColor(), effect != Mask);
        draw = &GPUWidget::Draw_Mask;
        end = &GPUWidget::Draw_Mask_End;
        break;
    case Contrast:
        ok = w->Draw_Contrast_Beg();
        draw = &GPUWidget::Draw_Contrast;
        end = &GPUWidget::Draw_Contrast_End;
        break;
    default:
        break;
    }
    // A begin call that failed is not followed by its end call, and an effect without a case stops
    // here as well.
    if (!ok)
        return;
    MatrixDynamic<cTextureGrid::sNodeInfo>& nodes = grid.Nodes();
    // Every tile gets the first node's corner as a common reference point, even when that node
    // itself is not drawn.
    PointT<float> start = nodes.isEmpty() ? PointT<float>() : nodes[0].corners[0];
    for (cTextureGrid::sNodeInfo& n : nodes) {
        // A node needs bit 1, a texture that exists on the GPU and a screen area meeting the
        // region; others are skipped and keep their flags.
        if (!(n.flags & 1) || !n.texture || !n.texture->HasGLTexture() || !region.Intersects(n.screen))
            continue;
        // Bit 2 marks the nodes that were handed to a draw call.
        n.flags |= 2;
        (w->*draw)(n.corners, start, n.texelSize, *n.texture);
    }
    (w->*end)();
}

} // namespace GPU
} // namespace Ombri
