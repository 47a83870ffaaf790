#pragma once
// The outline of a selection mask as the marching ants draw it: the mask's
// boundary vectorized once per change into polylines in image pixels (groups),
// and those mapped into viewport pixels whenever the view changes (poly groups:
// a strip per polyline, or, past 49 polylines, 50 buckets of separate segments,
// so that a busy selection costs at most 50 draw calls and region tests). Below
// a scale of 0.5 the thinned polylines are used. The screen areas of discarded
// poly groups are kept until a dirty pass reports them, so that the old outline
// is wiped. GUI thread only.

#include <vector>

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "datastorage/imaging/Vectorizer.h"

namespace Ombri {
namespace DataStorage {
class DataChannel;
class DataPyramid;
class PixelPlane;
} // namespace DataStorage

namespace GPU {

class cVectorSelection {
public:
    using sPolyPoint = DataStorage::Vectorizer::sPolyPoint;

    // One polyline in image pixels: its points in the active point list.
    struct sGroup {
        int first = 0;
        int count = 0;
        RectT<int> bounds;  // smallest x and y, largest x and y plus 1
    };

    // What is drawn, in viewport pixels.
    struct sPolyGroup {
        enum { HasContent = 1, Painted = 2 };
        int state = 0;
        RectT<int> bounds;                      // screen bounds
        std::vector<PointT<float>> segments;    // drawn two by two
        std::vector<PointT<float>> strip;       // drawn as one connected strip
    };

    // The mask a plane or a pyramid's first level is outlined by: Gray when
    // present, else the only channel, else the first auxiliary channel when there
    // are two or more, else the first channel (of the colour and auxiliary
    // channels for a pyramid). Each rebuilds only when dirty, else returns true.
    bool Init(const DataStorage::PixelPlane* plane);
    bool Init(const DataStorage::DataPyramid* pyramid);
    // Rebuilds the polylines from the samples above 127 (other sample types than
    // 8-bit are converted first) when dirty. A null channel gives an empty
    // outline (true); a mask without boundary gives none and returns false.
    bool Init(const DataStorage::DataChannel* channel);

    // The mask changed: rebuild at the next Init. The arguments are not used.
    void MarkFullDirty(int change);
    void MarkPartialDirty(int change, const DataStorage::DataPyramid* pyramid);

    // Discards the poly groups (their screen areas go to the last dirty area),
    // the groups and both point lists.
    void ClearPolyGroups();
    // Groups for the first `count` polylines of `points`; discards the poly groups.
    void FillGroups(const std::vector<sPolyPoint>& points, int count);

    // Maps the groups that meet `source` (image pixels) into viewport pixels with
    // `transform`; nothing when the source, the scale (within 1e-6) and the
    // rounded image of (0, 0) are those of the last call. `clip` is not used.
    void Transform(const RectT<int>& source, const RectT<int>& clip, const tAffineTransform<double>& transform);

    // Adds the last dirty area within `clip` to `dirty` and empties it; true when
    // it added something.
    bool AddLastDirtyBackground(Detail::tRegion<int>& dirty, const RectT<int>& clip);
    // The same, then the screen bounds of every poly group within `clip`.
    // `animationTick` is not used: the ants move on every pass.
    bool AddDirtyBackground(Detail::tRegion<int>& dirty, const RectT<int>& clip, bool animationTick);

    // The union of the bounds of the groups with more than one point, in image
    // pixels; empty while dirty.
    RectT<double> GroupsBounds() const;

    std::vector<sPolyGroup>::iterator begin() { return m_polyGroups.begin(); }
    std::vector<sPolyGroup>::iterator end() { return m_polyGroups.end(); }
    std::vector<sPolyGroup>::const_iterator begin() const { return m_polyGroups.begin(); }
    std::vector<sPolyGroup>::const_iterator end() const { return m_polyGroups.end(); }

    bool IsDirty() const { return m_dirty; }
    bool IsSimplified() const { return m_simplified; }
    int FullCount() const { return m_fullCount; }
    int SimplifiedCount() const { return m_simplifiedCount; }
    const std::vector<sGroup>& Groups() const { return m_groups; }
    const std::vector<sPolyPoint>& Points() const { return m_points; }
    const std::vector<sPolyPoint>& SimplifiedPoints() const { return m_simplifiedPoints; }
    const Detail::tRegion<int>& LastDirtyArea() const { return m_lastDirty; }

    // Groups above this count are merged into kBuckets buckets.
    static constexpr int kMaxStrips = 49;
    static constexpr int kBuckets = 50;

private:
    const std::vector<sPolyPoint>& activePoints() const { return m_simplified ? m_simplifiedPoints : m_points; }

    bool m_dirty = true;
    RectT<int> m_lastSource;
    double m_lastScale[2] = {-1.0, -1.0};
    PointT<int> m_lastOrigin;
    std::vector<sGroup> m_groups;
    std::vector<sPolyGroup> m_polyGroups;
    bool m_simplified = false;
    int m_fullCount = 0;
    int m_simplifiedCount = 0;
    std::vector<sPolyPoint> m_points;
    std::vector<sPolyPoint> m_simplifiedPoints;
    Detail::tRegion<int> m_lastDirty;
};

} // namespace GPU
} // namespace Ombri
