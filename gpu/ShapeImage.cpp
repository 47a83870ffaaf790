/*
 * Implements the picture shapes of a decoration, together with the Decoration calls that create
 * and update them. A picture is held as an own copy, as a reference to a foreign pyramid or, for
 * the Ants effect, as an outline without pixels. Whichever way is taken sets source, the shown
 * rectangle in picture pixels, and position is subtracted from it to place the picture.
 * UpdateTexturesGPU maps the visible part, loads the grid nodes for it and sets ready, without
 * which PaintGPU draws nothing. A referenced pyramid has to outlive its use by the shape; its
 * destruction while still referenced ends the program.
 */
#include "gpu/ShapeImage.h"

#include <cmath>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/TransformGeometry.h"
#include "gpu/FastViewport.h"
#include "gpu/SelectionDI.h"
#include "gpu/TransactionId.h"
#include "gpu/ViewCoords.h"
#include "gpu/VirtualImage.h"

namespace Ombri {
namespace GPU {

using DataStorage::ChannelSet;
using DataStorage::DataPyramid;
using DataStorage::PixelPlane;
using Detail::PointT;
using Detail::RectT;
using namespace DataView;

namespace {

constexpr DataStorage::ChannelFilter kShownChannels = DataStorage::cfColor | DataStorage::cfAuxiliary;
// Largest off-diagonal matrix entry that still counts as neither rotated nor sheared.
constexpr double kShapeEps = static_cast<double>(1e-6f);

// The last stamp handed out by the image shapes.
int g_lastTransaction = 0;

// Without overlap the result comes out inverted, not zeroed: left 150 against a width of 100 gives
// 150..100. Callers therefore test isEmpty before they take a size or copy.
RectT<int> clipTo(RectT<int> r, const Detail::SizeT<int>& s)
{
    if (!r.isEmpty()) {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, s.width);
        r.bottom = std::min(r.bottom, s.height);
    }
    return r;
}

// The picture's profile, or the registry's standard one for the colour space
// of its channels; null for none.
SmartPtr<CMM::cProfile> pictureProfile(const SmartPtr<CMM::cProfile>& own, const ChannelSet& channels)
{
    if (own)
        return own;
    DataStorage::cManagerCMM_Profile* manager = DataStorage::ManagerCMM_Profile();
    if (!manager)
        return SmartPtr<CMM::cProfile>();
    const QString name = manager->ProfileName(channels.colorSpace());
    return name.isEmpty() ? SmartPtr<CMM::cProfile>() : manager->Get(name);
}

bool hasPixels(const Detail::SizeT<int>& s)
{
    return s.width > 0 && s.height > 0;
}

} // namespace

// One counter serves all image shapes. The new stamp is stored before it is returned, because the
// next one is derived from it.
int cShapeImage::NextTransactionId()
{
    g_lastTransaction = GPU::NextTransactionId(g_lastTransaction);
    return g_lastTransaction;
}

void cShapeImage::SetLastTransactionId(int id)
{
    g_lastTransaction = id;
}

cShapeImage::cShapeImage(Decoration* o, int i, bool v, const PointT<double>& p) : cDecoShape(o, i, v), position(p)
{
}

cShapeImage::~cShapeImage() = default;

// The reference wins: an own copy from an earlier picture may still be held while external is set,
// so external must be null for the copy to show.
const DataPyramid* cShapeImage::Source() const
{
    return external ? external : own.get();
}

void cShapeImage::markGrid()
{
    grid.MarkFullDirty(NextTransactionId());
}

// The pointer is also kept for ImageSourceDestroyed to compare with. Passing null drops the
// reference but leaves the signal connected; that does no harm to the comparison there, which
// looks only at the current reference.
void cShapeImage::setExternal(const DataPyramid* pyramid)
{
    external = pyramid;
    externalObject = pyramid;
    if (pyramid)
        owner->WatchSource(pyramid);
}

// Keeps a private copy, so the caller's plane may change or go afterwards. The caller sets source
// to the whole picture first; it is replaced here only when rect is a part.
void cShapeImage::holdPlane(const PixelPlane& plane, const RectT<int>& rect)
{
    const ChannelSet shown = plane.channelSet(kShownChannels);
    const SmartPtr<CMM::cProfile> p = pictureProfile(plane.profile, plane.channelSet(DataStorage::cfAll));
    if (rect == RectT<int>(plane.size)) {
        own.reset(new DataPyramid());
        *own = plane;
        // A profile that came with the picture has priority; the standard one only fills a gap.
        if (!own->profileRef() && p)
            own->setProfile(p);
    } else {
        // A part is clipped, copied to 0,0 and source restarted there. For a plane 100 wide and a
        // rect of 50..150, r is 50..100, the copy is 50 wide and source runs 0..50.
        const RectT<int> r = clipTo(rect, plane.size);
        const Detail::SizeT<int> size = r.isEmpty() ? Detail::SizeT<int>() : r.size();
        if (plane.palette)
            own.reset(new DataPyramid(plane.palette, size, p));
        else
            own.reset(new DataPyramid(plane.pixelFormat(kShownChannels), size, p));
        if (!r.isEmpty())
            copy(*own, plane, shown, r, PointT<int>(0, 0));
        source = RectT<double>(0, 0, size.width, size.height);
    }
    markGrid();
}

// Pyramid counterpart of holdPlane, with the same handling of source and profile. Comparing rect
// with level 0 decides between assigning the whole pyramid and copying a part.
void cShapeImage::holdPyramid(const DataPyramid& pyramid, const RectT<int>& rect)
{
    const Detail::SizeT<int> full = pyramid.levelCount() > 0 ? pyramid.level(0).size : Detail::SizeT<int>();
    const ChannelSet shown =
        pyramid.levelCount() > 0 ? pyramid.level(0).channelSet(kShownChannels) : ChannelSet();
    const SmartPtr<CMM::cProfile> p = pictureProfile(pyramid.profileRef(), shown);
    if (rect == RectT<int>(full)) {
        own.reset(new DataPyramid());
        *own = pyramid;
        if (!own->profileRef() && p)
            own->setProfile(p);
    } else {
        const RectT<int> r = clipTo(rect, full);
        const Detail::SizeT<int> size = r.isEmpty() ? Detail::SizeT<int>() : r.size();
        // A palette takes the place of a pixel format, so that an indexed picture stays indexed
        // when only a part of it is copied.
        if (pyramid.paletteRef())
            own.reset(new DataPyramid(pyramid.paletteRef(), size, p));
        else if (pyramid.levelCount() > 0)
            own.reset(new DataPyramid(pyramid.level(0).pixelFormat(kShownChannels), size, p));
        else
            own.reset(new DataPyramid(DataStorage::PixelFormat(), size, p));
        if (!r.isEmpty())
            copy(*own, pyramid, shown, r, PointT<int>(0, 0));
        source = RectT<double>(0, 0, size.width, size.height);
    }
    markGrid();
}

// Exactly one of plane and pyramid is expected to be non-null; with a null plane the pyramid is
// used unchecked. For the whole picture source stays as the caller set it, so it must be set
// before the call.
void cShapeImage::holdOutline(const PixelPlane* plane, const DataPyramid* pyramid, const RectT<int>& rect)
{
    const Detail::SizeT<int> full =
        plane ? plane->size : (pyramid->levelCount() > 0 ? pyramid->level(0).size : Detail::SizeT<int>());
    if (rect == RectT<int>(full)) {
        if (plane)
            outline.Init(plane);
        else
            outline.Init(pyramid);
        return;
    }
    const RectT<int> r = clipTo(rect, full);
    const Detail::SizeT<int> size = r.isEmpty() ? Detail::SizeT<int>() : r.size();
    // A part goes through a cropped temporary pyramid, so that the outline is taken from those
    // pixels alone and in coordinates that start at 0,0, matching the source set below.
    if (plane) {
        DataPyramid part(plane->pixelFormat(kShownChannels), size, plane->profile);
        if (!r.isEmpty())
            copy(part, *plane, plane->channelSet(kShownChannels), r, PointT<int>(0, 0));
        outline.Init(&part);
    } else {
        DataPyramid part(pyramid->levelCount() > 0 ? pyramid->level(0).pixelFormat(kShownChannels)
                                                   : DataStorage::PixelFormat(),
                         size, pyramid->profileRef());
        if (!r.isEmpty())
            copy(part, *pyramid, pyramid->level(0).channelSet(kShownChannels), r, PointT<int>(0, 0));
        outline.Init(&part);
    }
    source = RectT<double>(0, 0, size.width, size.height);
}

void cShapeImage::InitFromPlane(const PixelPlane& plane, const RectT<int>& rect)
{
    if (!hasPixels(plane.size))
        return;
    // Set before the hold calls, which overwrite it only for a partial rect.
    source = RectT<double>(0, 0, plane.size.width, plane.size.height);
    if (effect == Ants)
        holdOutline(&plane, nullptr, rect);
    else
        holdPlane(plane, rect);
}

void cShapeImage::InitFromPyramid(const DataPyramid& pyramid, const RectT<int>& rect)
{
    if (pyramid.levelCount() <= 0 || !hasPixels(pyramid.level(0).size))
        return;
    const Detail::SizeT<int> s = pyramid.level(0).size;
    source = RectT<double>(0, 0, s.width, s.height);
    if (effect == Ants)
        holdOutline(nullptr, &pyramid, rect);
    else
        holdPyramid(pyramid, rect);
}

// Except for Ants nothing is copied, and source stays in the pyramid's own coordinates. With
// position 0, a part 50..100 thus appears at 50..100, whereas a copied part appears at 0..50. The
// rect is not clipped here; UpdateTexturesGPU limits it to the level's size.
void cShapeImage::InitFromReference(const DataPyramid* pyramid, const RectT<int>& rect)
{
    if (!pyramid || pyramid->levelCount() <= 0 || !hasPixels(pyramid->level(0).size))
        return;
    if (effect == Ants) {
        const Detail::SizeT<int> s = pyramid->level(0).size;
        source = RectT<double>(0, 0, s.width, s.height);
        holdOutline(nullptr, pyramid, rect);
        return;
    }
    source = RectT<double>(rect.left, rect.top, rect.right, rect.bottom);
    setExternal(pyramid);
    markGrid();
}

void cShapeImage::SetImage(const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& p)
{
    // The old reference has to go first, since Source would prefer it to the new copy.
    setExternal(nullptr);
    source = RectT<double>(0, 0, plane.size.width, plane.size.height);
    position = p;
    // A plane without pixels still replaces the old picture, so nothing of the former one remains
    // on show.
    if (!hasPixels(plane.size)) {
        own.reset(new DataPyramid());
        *own = plane;
        markGrid();
        outline.MarkFullDirty(0);
        return;
    }
    if (effect == Ants) {
        // With Ants only the outline is kept, so an earlier copy is released.
        own.reset();
        outline.MarkFullDirty(0);
        holdOutline(&plane, nullptr, rect);
        return;
    }
    holdPlane(plane, rect);
}

void cShapeImage::SetImage(const DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& p)
{
    setExternal(nullptr);
    position = p;
    if (pyramid && pyramid->levelCount() > 0 && hasPixels(pyramid->level(0).size)) {
        if (effect == Ants) {
            const Detail::SizeT<int> s = pyramid->level(0).size;
            source = RectT<double>(0, 0, s.width, s.height);
            own.reset();
            outline.MarkFullDirty(0);
            holdOutline(nullptr, pyramid, rect);
            return;
        }
        source = RectT<double>(rect.left, rect.top, rect.right, rect.bottom);
        setExternal(pyramid);
        markGrid();
        return;
    }
    // A null or empty pyramid clears the shape: the empty source makes UpdateTexturesGPU stop
    // before it looks for a picture.
    source = RectT<double>();
    own.reset();
    markGrid();
    outline.MarkFullDirty(0);
}

RectT<double> cShapeImage::Bounds() const
{
    if (!visible)
        return RectT<double>();
    // Position is subtracted, as in the translation of UpdateTexturesGPU: a source of 0..100 with
    // position.x 30 covers -30..70.
    return RectT<double>(source.left - position.x, source.top - position.y, source.right - position.x,
                         source.bottom - position.y);
}

// Only shapes with a negative id can be hit. The edges are half-open, so a point on the right or
// bottom edge misses, and two pictures that touch never both claim it. The distance argument is
// ignored.
void cShapeImage::HitTest(const PointT<double>& p, int, std::vector<int>& hits) const
{
    if (!visible || id >= 0)
        return;
    if (source.left - position.x <= p.x && p.x < source.right - position.x && source.top - position.y <= p.y &&
        p.y < source.bottom - position.y)
        hits.push_back(id);
}

// Returns whether the grid was given a new stamp; Ants shapes and grids in direct copy are left as
// they are.
bool cShapeImage::MarkFullDirty()
{
    if (effect == Ants || grid.DirectCopy())
        return false;
    markGrid();
    return true;
}

bool cShapeImage::IsResourcesGPU() const
{
    return grid.IsResourcesGPU();
}

void cShapeImage::CleanupGPU(FastViewport*)
{
    grid.CleanupGPU();
}

// Returns true only while the grid still has textures pending. False covers both finished and
// nothing to show; the ready flag tells these apart for PaintGPU.
bool cShapeImage::UpdateTexturesGPU(FastViewport* vp, Detail::tRegion<int>& dirty, const RectT<int>& clip)
{
    if (!visible)
        return false;
    ready = false;
    // The shift by position applies in picture pixels, before the decoration's transform, so it is
    // scaled and turned along with the picture.
    const tAffineTransform<double> T = Multiply(Translation(-position.x, -position.y), owner->Transform());
    tAffineTransform<double> inverse;
    if (!InvertTransform(T, inverse))
        return false;
    RectT<double> V;
    // The clip is taken back into picture pixels, which needs the inverse; a transform that cannot
    // be inverted therefore shows nothing.
    Detail::MapRectByMatrix(inverse, clip, V);
    RectT<double> R = source;
    if (!R.isEmpty())
        R.intersect(V);
    if (R.isEmpty() || !IsFiniteRect(R))
        return false;
    if (effect == Ants) {
        outline.Transform(OuterViewRect(R), clip, T);
        outline.AddDirtyBackground(dirty, clip, true);
        // An outline needs no textures, so it is ready at once and nothing is pending.
        ready = true;
        return false;
    }
    const DataPyramid* S = Source();
    if (!S || S->levelCount() <= 0)
        return false;
    if (!grid.InitCache(S, S->level(0).channelSet(kShownChannels), vp->MonitorProfile()))
        return false;
    double sx = 1, sy = 1;
    GetTransformScale(T, sx, sy);
    // The larger of the two axis scales picks the level, so that the less reduced axis decides how
    // much detail is kept.
    double s = std::max(std::fabs(sx), std::fabs(sy));
    if (!std::isfinite(s) || s <= 0)
        return false;
    const int level = S->GetLevelForScale(s);
    // One pixel of a level spans f pixels of level 0: at level 2, f is 4 and a range of 0..400
    // becomes 0..100.
    const double f = std::ldexp(1.0, level);
    if (level > 0)
        R = RectT<double>(R.left / f, R.top / f, R.right / f, R.bottom / f);
    RectT<int> Q = OuterViewRect(R);
    Q = clipTo(Q, S->level(level).size);
    if (Q.isEmpty())
        return false;
    // Level pixels are f times as large, so the six entries ahead of the translation grow by f
    // while the translation stays. At scale 0.25 and level 2 the new scale is 1: level pixel 100
    // lands at 100, just as picture pixel 400 did.
    tAffineTransform<double> T2 = T;
    if (level > 0)
        for (int i = 0; i < 6; ++i)
            T2.m[i] *= f;
    const PointT<double> pixelScale(sx * f, sy * f);
    const int n = cTextureGrid::kNodeSize;
    // First node rounded down, end node rounded up; clipTo has made Q non-negative, so plain
    // division rounds down. If n were 256, pixels 300..600 would give 1..3, that is nodes 1 and 2.
    RectT<int> window(Q.left / n, Q.top / n, (Q.right + n - 1) / n, (Q.bottom + n - 1) / n);
    window.right = std::max(window.right, window.left + 1);
    window.bottom = std::max(window.bottom, window.top + 1);
    eTexFilter minFilter = Nearest;
    // Nearest stays only for an upright picture at its own size or larger. Any reduction, rotation
    // or shear may blend, provided the picture allows smoothing.
    if (!(s >= 1.0 && std::fabs(T2.m[1]) <= kShapeEps && std::fabs(T2.m[3]) <= kShapeEps)) {
        // An indexed picture shows its palette entries, never blends of them.
        if (S->smoothingEnabled() && !S->paletteRef())
            minFilter = Linear;
    }
    const eTexFilter magFilter = owner->MagnificationFiltering() ? Linear : Nearest;
    const bool pending = grid.UpdateTextures(window, level, pixelScale, T2, minFilter, magFilter, false) != 0;
    // Set even while textures are pending, so painting can go ahead with the grid as it stands.
    ready = true;
    return pending;
}

// Relies on the last UpdateTexturesGPU having set ready. A shape with the MainPlane effect is
// never drawn here.
void cShapeImage::PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region)
{
    if (!visible || !ready || effect == MainPlane)
        return;
    if (effect == Ants) {
        PaintOutline(vp, outline, region);
        return;
    }
    if (!grid.IsValidCache() || grid.Window().isEmpty())
        return;
    DrawGridNodes(vp, grid, effect, opacity, region);
}

// --- on the decoration ---------------------------------------------------------------

void Decoration::DrawImage(const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& position,
                           bool visible, int id)
{
    // Shapes are accepted only while the decoration is under construction; otherwise the call has
    // no effect and no shape is made.
    if (!(flags & UnderConstruction))
        return;
    auto* shape = new cShapeImage(this, id, visible, position);
    AddShape(shape);
    shape->InitFromPlane(plane, rect);
}

// Taken by reference, the pyramid is copied, or outlined for Ants; the pointer overload below
// keeps referring to the caller's pyramid instead.
void Decoration::DrawImage(const DataPyramid& pyramid, const RectT<int>& rect, const PointT<double>& position,
                           bool visible, int id)
{
    if (!(flags & UnderConstruction))
        return;
    auto* shape = new cShapeImage(this, id, visible, position);
    AddShape(shape);
    shape->InitFromPyramid(pyramid, rect);
}

void Decoration::DrawImage(const DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& position,
                           bool visible, int id)
{
    if (!(flags & UnderConstruction))
        return;
    auto* shape = new cShapeImage(this, id, visible, position);
    AddShape(shape);
    shape->InitFromReference(pyramid, rect);
}

void Decoration::UpdateImage(int id, const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& position)
{
    // Type 7 marks the image shapes, which is what the cast relies on. Unlike DrawImage this does
    // not ask for UnderConstruction; an unknown id changes nothing and does not mark the
    // decoration stale.
    auto* s = static_cast<cShapeImage*>(findShape(id, 7));
    if (!s)
        return;
    s->SetImage(plane, rect, position);
    MarkStale();
}

// The pyramid is referenced again, not copied, unless the effect is Ants. Null is allowed and
// empties the shape.
void Decoration::UpdateImage(int id, const DataPyramid* pyramid, const RectT<int>& rect,
                             const PointT<double>& position)
{
    auto* s = static_cast<cShapeImage*>(findShape(id, 7));
    if (!s)
        return;
    s->SetImage(pyramid, rect, position);
    MarkStale();
}

void Decoration::WatchSource(const QObject* pyramid)
{
    // Several shapes may show the same pyramid, and one shape may be given it repeatedly; the
    // unique connection keeps that to a single call of the slot.
    connect(pyramid, &QObject::destroyed, this, &Decoration::ImageSourceDestroyed, Qt::UniqueConnection);
}

// The signal comes from the QObject destructor, when the pyramid part is already gone, so the
// pointer is only compared. To avoid the fatal end, a shape must be given another picture, or
// null, before its pyramid is deleted.
void Decoration::ImageSourceDestroyed(QObject* pObject)
{
    for (const auto& s : shapes)
        if (s->ShapeType() == 7 && static_cast<const cShapeImage*>(s.get())->ExternalObject() == pObject)
            qFatal("Data source destroyed before disconnect from decoration\n");
}

} // namespace GPU
} // namespace Ombri
