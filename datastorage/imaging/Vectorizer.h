#pragma once
// Outlines of 8-bit masks: the boundary between the samples above a level and the
// others, as axis-parallel segments on the grid of sample corners, chained into
// polylines through the boundary pixels, and thinned for drawing at small scales.

#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {

class Vectorizer {
public:
    // Segment flags.
    static constexpr unsigned int kInsideBefore = 1;    // inside above (horizontal) or left (vertical)
    static constexpr unsigned int kHorizontal = 2;
    static constexpr unsigned int kTaken = 0x40000000;  // scratch mark of PolylineSegments

    // Polyline list markers.
    static constexpr int kHeaderX = -777;
    static constexpr int kHeaderFlags = static_cast<int>(0x80000000u);

    // One boundary segment between sample corners: corner x lies between sample
    // columns x - 1 and x (likewise y). x0 <= x1 and y0 <= y1; either x0 == x1
    // (vertical) or y0 == y1 (horizontal).
    struct sSegment {
        int x0;
        int y0;
        int x1;
        int y1;
        // Mutable: PolylineSegments keeps its kTaken scratch mark here while the
        // segments are otherwise read-only to it.
        mutable unsigned int flags;
    };

    // A polyline list holds, per polyline, a header {kHeaderX, index one past the
    // polyline's last point, kHeaderFlags} followed by its points. A point is a
    // sample position; its flags are those of the segment leaving it (the last
    // point repeats the flags of the last segment).
    struct sPolyPoint {
        int x;
        int y;
        int flags;
    };

    // Clears `segments` and fills it with the boundary of the samples of `mask`
    // greater than `level` (a sample equal to the level is outside), inside `rect`
    // clipped to the mask. Samples outside the mask count as outside, so regions
    // touching the mask's border are closed along it; along an edge of `rect` that
    // lies inside the mask no segment is made, so outlines crossing it stay open.
    // The mask must hold 8-bit samples; for any other type `segments` stays empty.
    static void Make(const DataChannel& mask, const RectT<int>& rect, unsigned char level,
                     std::vector<sSegment>& segments);

    // Chains segments that share end points into polylines, clearing `polylines`
    // first. Every polyline starts at the start corner of the first segment not
    // yet used, in segment order, and runs on through free segments until none
    // touches its open end. Points are then moved onto the inside pixels along
    // the boundary. Uses kTaken in the segments' flags as scratch: cleared on all
    // of them first, set on each as it is used, so all end with it set (and the
    // points carry it in their flags). Returns the number of polylines.
    static int PolylineSegments(const std::vector<sSegment>& segments, std::vector<sPolyPoint>& polylines);

    // Appends the thinned form of the first `count` polylines of `in` to `out`
    // (pass an empty `out`); `count` < 1 means all of them. Polylines of a single
    // point are dropped; every other keeps its first and last point, and a point
    // goes when it lies within about one pixel of the chord that replaces it.
    // Returns the number of polylines of `in` that were handled.
    static int Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count);

private:
    class Maker;

    static void SimplifyRange(const std::vector<sPolyPoint>& in, int first, int last, std::vector<sPolyPoint>& out);
};

} // namespace DataStorage
} // namespace Ombri
