/*
 * Turns a selection mask into polylines in image pixels and maps these to the viewport points that
 * are drawn. Init picks and vectorizes the mask channel, FillGroups indexes the resulting point
 * list, and Transform builds the poly groups from that index for the current view. Init has to run
 * before Transform, because a dirty object holds no groups to map. Marking the mask dirty drops
 * the outline at once, but its screen areas stay in m_lastDirty until AddLastDirtyBackground hands
 * them to a repaint. The groups hold indexes into one of two point lists, full or thinned, so
 * m_simplified and the groups must change together.
 */
#include "gpu/VectorSelection.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/TransformGeometry.h"

namespace Ombri {
namespace GPU {

namespace {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::Vectorizer;

constexpr unsigned char kMaskLevel = 127;
// Serves two tests in Transform: whether the scale is the one of the last call, and whether it
// counts as exactly 1.
constexpr double kScaleEps = 1e-6;
// Points a bucket's segment list reserves per polyline.
constexpr size_t kSegmentsPerGroup = 30;

// Screen coordinates that do not fit an int (or are not numbers) become the
// smallest int; the test runs on the double, so nothing out of range is converted.
int toIntOrMin(double v)
{
    // Written as a negated range test because every comparison with NaN is false, so NaN leaves
    // here too. 3e9 gives INT_MIN, not INT_MAX.
    if (!(v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX)))
        return INT_MIN;
    return static_cast<int>(v);
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundOrMin(double v) { return toIntOrMin(std::round(v)); }

// The mask channel of a channel list (see Init).
Channel chooseMask(const ChannelSet& all, const ChannelSet& fallback)
{
    if (all.contains(Channel::Gray))
        return Channel::Gray;
    // The only channel may be of a kind the fallback set leaves out, so the fallback can be empty
    // here although `all` is not.
    if (all.size() == 1)
        return fallback.isEmpty() ? Channel::None : *fallback.begin();
    const ChannelSet auxiliary = all.filter(DataStorage::cfAuxiliary);
    // A single auxiliary channel beside colour channels does not win here; the first fallback
    // channel is taken instead.
    if (auxiliary.size() >= 2)
        return *auxiliary.begin();
    if (!fallback.isEmpty())
        return *fallback.begin();
    return Channel::None;
}

// The screen box of image rectangle `r` under `t`: the bounding box of its
// mapped corners, floored and ceiled, each edge that does not fit an int
// becoming the smallest int.
RectT<int> screenBounds(const tAffineTransform<double>& t, const RectT<int>& r)
{
    // All four corners are mapped, since a mirroring or rotating transform can make any of them
    // the extreme one. With scale 2.5 and no offset, x from 1 to 3 maps to 2.5 to 7.5 and becomes
    // 2 to 8.
    const double xs[2] = {double(r.left), double(r.right)};
    const double ys[2] = {double(r.top), double(r.bottom)};
    double l = 0, tp = 0, rt = 0, b = 0;
    bool first = true;
    for (double y : ys)
        for (double x : xs) {
            const PointT<double> p = MapPoint(t, x, y);
            // The first corner sets the box; starting from the zeros above would stretch it to the
            // viewport origin.
            if (first) {
                l = rt = p.x;
                tp = b = p.y;
                first = false;
            } else {
                l = std::min(l, p.x);
                rt = std::max(rt, p.x);
                tp = std::min(tp, p.y);
                b = std::max(b, p.y);
            }
        }
    return RectT<int>(toIntOrMin(std::floor(l)), toIntOrMin(std::floor(tp)), toIntOrMin(std::ceil(rt)),
                      toIntOrMin(std::ceil(b)));
}

} // namespace

bool cVectorSelection::Init(const DataStorage::PixelPlane* plane)
{
    if (!m_dirty)
        return true;
    // The cast picks the channel overload; a bare nullptr would fit all three Init overloads.
    if (!plane)
        return Init(static_cast<const DataStorage::DataChannel*>(nullptr));
    const ChannelSet all = plane->channelSet(DataStorage::cfAll);
    const Channel c = chooseMask(all, all);
    return Init(c == Channel::None ? nullptr : plane->channelReadOnly(c));
}

bool cVectorSelection::Init(const DataStorage::DataPyramid* pyramid)
{
    if (!m_dirty)
        return true;
    // A pyramid without levels is treated like a null one: the old outline is cleared and the
    // result is true.
    if (!pyramid || pyramid->levelCount() == 0)
        return Init(static_cast<const DataStorage::DataChannel*>(nullptr));
    const DataStorage::PyramidLevel& level = pyramid->level(0);
    const ChannelSet all = level.channelSet(DataStorage::cfAll);
    const Channel c = chooseMask(all, level.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary));
    return Init(c == Channel::None ? nullptr : pyramid->channelReadOnly(c));
}

// The other two overloads end here. The flag is cleared before any result is known, so a mask
// without boundary is not vectorized again on each call: false is returned once, and later calls
// return true until the mask is marked dirty.
bool cVectorSelection::Init(const DataStorage::DataChannel* channel)
{
    if (!m_dirty)
        return true;
    ClearPolyGroups();
    m_dirty = false;
    if (!channel)
        return true;
    // Declared outside the block because `channel` may point to it until the vectorizer has run.
    DataStorage::DataChannel converted;
    if (channel->type() != DataStorage::ctUInt8) {
        converted = DataStorage::DataChannel(*channel, DataStorage::ctUInt8);
        channel = &converted;
    }
    std::vector<Vectorizer::sSegment> segments;
    Vectorizer::Make(*channel, channel->rect(), kMaskLevel, segments);
    if (segments.empty())
        return false;
    // The point list and its polyline count belong together: FillGroups needs the count to know
    // how many headers to follow.
    m_fullCount = Vectorizer::PolylineSegments(segments, m_points);
    FillGroups(m_points, m_fullCount);
    return !m_groups.empty();
}

void cVectorSelection::MarkFullDirty(int)
{
    // The outline is dropped now rather than at the next Init, so the following dirty pass can
    // already wipe it. A second call adds no area, as no poly groups are left.
    m_dirty = true;
    ClearPolyGroups();
}

void cVectorSelection::MarkPartialDirty(int, const DataStorage::DataPyramid*)
{
    m_dirty = true;
    ClearPolyGroups();
}

void cVectorSelection::ClearPolyGroups()
{
    // Must come before the clear below, which destroys the bounds. Groups that were off the source
    // have empty bounds and leave nothing to wipe.
    for (const sPolyGroup& g : m_polyGroups)
        if (!g.bounds.isEmpty())
            m_lastDirty.add(g.bounds);
    m_polyGroups.clear();
    m_polyGroups.shrink_to_fit();
    // An empty source differs from any non-empty one, so the next Transform does not return early
    // even if the view has not moved.
    m_lastSource = RectT<int>();
    m_groups.clear();
    m_points.clear();
    m_simplifiedPoints.clear();
    m_fullCount = 0;
    m_simplifiedCount = 0;
    // Back to the full list, which is the one Init fills the groups from; Transform thins again if
    // the scale asks for it.
    m_simplified = false;
}

// Walks a list in which each polyline is a header entry followed by its points. A header at 0 with
// y = 5 gives first 1 and count 4, and the next header is at 5. The clamp on `end` makes each step
// advance by at least one entry and stay inside the list.
void cVectorSelection::FillGroups(const std::vector<sPolyPoint>& points, int count)
{
    m_groups.assign(static_cast<size_t>(std::max(count, 0)), sGroup());
    const int size = static_cast<int>(points.size());
    int header = 0;
    for (sGroup& g : m_groups) {
        // If the list ends before `count` polylines were found, the remaining groups keep count 0
        // and are passed over later.
        if (header >= size)
            break;
        // The header's y is the index one past the polyline's last point.
        const int end = std::min(std::max(points[static_cast<size_t>(header)].y, header + 1), size);
        g.first = header + 1;
        g.count = end - header - 1;
        if (g.count > 0) {
            // The plus 1 on the far sides gives even a straight horizontal or vertical line a
            // non-empty box, which the intersection test in Transform relies on. Points (2,3),
            // (6,3), (6,8) give 2, 3, 7, 9.
            int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
            for (int i = g.first; i < end; ++i) {
                const sPolyPoint& p = points[static_cast<size_t>(i)];
                l = std::min(l, p.x);
                t = std::min(t, p.y);
                r = std::max(r, p.x);
                b = std::max(b, p.y);
            }
            // Sample positions are mask coordinates, far below INT_MAX.
            g.bounds = RectT<int>(l, t, r + 1, b + 1);
        }
        header = end;
    }
    // The poly groups were built from the former groups and no longer match them.
    m_polyGroups.clear();
    m_polyGroups.shrink_to_fit();
}

void cVectorSelection::Transform(const RectT<int>& source, const RectT<int>&, const tAffineTransform<double>& transform)
{
    double sx = 0, sy = 0;
    GetTransformScale(transform, sx, sy);
    const PointT<double> o = MapPoint(transform, 0, 0);
    const PointT<int> origin(roundOrMin(o.x), roundOrMin(o.y));
    // A different source forces a new mapping even at the same scale and origin, because it
    // decides which groups take part and how their bounds are cut.
    if (source == m_lastSource && std::abs(sx - m_lastScale[0]) <= kScaleEps &&
        std::abs(sy - m_lastScale[1]) <= kScaleEps && origin == m_lastOrigin)
        return;
    m_lastSource = source;
    m_lastScale[0] = sx;
    m_lastScale[1] = sy;
    m_lastOrigin = origin;

    // One shift serves both axes, taken from the larger scale.
    const double s = std::max(std::abs(sx), std::abs(sy));
    // Points on a far edge are moved to the last screen pixel their image pixel
    // covers: x becomes s x + s - 1. A degenerate scale moves nothing.
    double shift = 0.0;
    if (std::isfinite(s) && s > 0.0) {
        // At s = 4 the shift is 0.75, so x = 10 maps to 43, which is 4 * 10 + 3. At s = 0.5 it is
        // -1, so x = 10 maps to 4.5. A scale just below 1 counts as 1 and gets no shift.
        const double g = 1.0 - 1.0 / s;
        const double h = std::abs(s - 1.0) <= kScaleEps ? 0.0 : std::abs(g);
        if (g > 0.0)
            shift = g;
        else if (h > 0.0)
            shift = -h;
    }

    // Detail level: the thinned polylines below half size, made once.
    if (s < 0.5 && !m_simplified) {
        // The thinned list is kept until the mask changes, so zooming back and forth across 0.5
        // only refills the groups.
        if (m_simplifiedPoints.empty() && m_fullCount > 0)
            m_simplifiedCount = Vectorizer::Simplify(m_simplifiedPoints, m_points, m_fullCount);
        m_simplified = true;
        FillGroups(m_simplifiedPoints, m_simplifiedCount);
    } else if (s >= 0.5 && m_simplified) {
        m_simplified = false;
        FillGroups(m_points, m_fullCount);
    }
    // Fetched after the switch above, since the group indexes are valid only for the list they
    // were filled from.
    const std::vector<sPolyPoint>& points = activePoints();

    // Maps one polyline, either as a connected strip or as separate point pairs: 4 points give 4
    // strip points, or 3 segments with 6 points.
    auto mapGroup = [&](const sGroup& g, std::vector<PointT<float>>& out, bool asSegments) {
        int prevFlags = 0;
        PointT<float> prev;
        for (int i = 0; i < g.count; ++i) {
            const sPolyPoint& p = points[static_cast<size_t>(g.first + i)];
            const int flags = p.flags;
            // Bit 1 says that the edge starting at the point is shifted; bit 2 chooses y instead
            // of x.
            auto onFarEdge = [](int f, bool inY) { return (f & 1) != 0 && ((f & 2) != 0) == inY; };
            double x = p.x;
            double y = p.y;
            // A point ends one edge and starts the next, so the previous point's flags count too
            // and both ends of a far edge move alike. With shift 0.75, (10,2) with flags 1
            // followed by (10,6) with flags 3 gives (10.75,2) and (10.75,6.75).
            if (onFarEdge(flags, false) || (i > 0 && onFarEdge(prevFlags, false)))
                x += shift;
            if (onFarEdge(flags, true) || (i > 0 && onFarEdge(prevFlags, true)))
                y += shift;
            const PointT<double> m = MapPoint(transform, x, y);
            const PointT<float> q(static_cast<float>(m.x), static_cast<float>(m.y));
            if (!asSegments) {
                out.push_back(q);
            } else if (i > 0) {
                out.push_back(prev);
                out.push_back(q);
            }
            prev = q;
            prevFlags = flags;
        }
    };
    // A single point makes no line, so at least two are needed.
    auto takesPart = [&source](const sGroup& g) { return g.count > 1 && !g.bounds.intersected(source).isEmpty(); };

    const int n = static_cast<int>(m_groups.size());
    if (n <= kMaxStrips) {
        // Entries stay in step with m_groups; a polyline outside the source keeps an empty entry
        // with state 0.
        m_polyGroups.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            sPolyGroup& pg = m_polyGroups[static_cast<size_t>(i)];
            pg.state = 0;
            pg.bounds = RectT<int>();
            pg.segments.clear();
            pg.strip.clear();
            const sGroup& g = m_groups[static_cast<size_t>(i)];
            if (!takesPart(g))
                continue;
            // The whole polyline is mapped, but its bounds cover only the part inside the source.
            mapGroup(g, pg.strip, false);
            pg.state = sPolyGroup::HasContent;
            pg.bounds = screenBounds(transform, g.bounds.intersected(source));
        }
        return;
    }

    m_polyGroups.resize(kBuckets);
    // Rounded up so that the buckets hold all groups: 120 groups give 3 per bucket, filling 40
    // buckets and leaving 10 empty.
    const int perBucket = (n + kBuckets - 1) / kBuckets;
    for (int b = 0; b < kBuckets; ++b) {
        sPolyGroup& pg = m_polyGroups[static_cast<size_t>(b)];
        pg.state = 0;
        pg.bounds = RectT<int>();
        pg.segments.clear();
        pg.strip.clear();
        const int first = b * perBucket;
        const int last = std::min(n, first + perBucket);
        if (first >= last)
            continue;
        pg.segments.reserve(kSegmentsPerGroup * static_cast<size_t>(last - first));
        for (int i = first; i < last; ++i) {
            const sGroup& g = m_groups[static_cast<size_t>(i)];
            if (!takesPart(g))
                continue;
            // Separate segments let unconnected polylines share one list without a line joining
            // them.
            mapGroup(g, pg.segments, true);
            const RectT<int> gb = screenBounds(transform, g.bounds.intersected(source));
            if (pg.bounds.isEmpty())
                pg.bounds = gb;
            else
                pg.bounds.unite(gb);
        }
        if (!pg.segments.empty())
            pg.state = sPolyGroup::HasContent;
    }
}

bool cVectorSelection::AddLastDirtyBackground(Detail::tRegion<int>& dirty, const RectT<int>& clip)
{
    if (m_lastDirty.isEmpty())
        return false;
    // Cuts the stored area itself, so whatever lies outside the clip is forgotten, also when
    // nothing is left to report.
    m_lastDirty.intersect(clip);
    if (m_lastDirty.isEmpty())
        return false;
    if (dirty.isEmpty()) {
        dirty = m_lastDirty;
    } else {
        for (const RectT<int>& r : m_lastDirty)
            dirty.add(r);
    }
    m_lastDirty.clear();
    return true;
}

bool cVectorSelection::AddDirtyBackground(Detail::tRegion<int>& dirty, const RectT<int>& clip, bool)
{
    bool added = AddLastDirtyBackground(dirty, clip);
    for (const sPolyGroup& pg : m_polyGroups) {
        // Current bounds are reported on every call and not used up, so the result stays true as
        // long as a poly group meets the clip.
        if (pg.bounds.isEmpty())
            continue;
        const RectT<int> r = pg.bounds.intersected(clip);
        if (r.isEmpty())
            continue;
        dirty.add(r);
        added = true;
    }
    return added;
}

RectT<double> cVectorSelection::GroupsBounds() const
{
    RectT<double> out;
    if (m_dirty)
        return out;
    for (const sGroup& g : m_groups) {
        // Single points are left out here as in Transform, so the result covers only what can be
        // drawn.
        if (g.count <= 1 || g.bounds.isEmpty())
            continue;
        out.unite(RectT<double>(g.bounds.left, g.bounds.top, g.bounds.right, g.bounds.bottom));
    }
    return out;
}

} // namespace GPU
} // namespace Ombri
