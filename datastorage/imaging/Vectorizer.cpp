#include "datastorage/imaging/Vectorizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "datastorage/core/Channel.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

namespace {

constexpr int kT = TileDescriptor::kTileSize;
constexpr int kShift = 6;  // log2 of the tile size

} // namespace

// ---------------------------------------------------------------------------
// Make: a scan of the mask one tile row at a time.
//
// Every row of the scan is kept as a list of state changes: 0, then the x of
// every start and end of an inside run, then (when the row ends inside) the
// scan's right edge X1, then X1 + 1. Pairs read from the first entry are the
// outside runs, pairs read from the second the inside runs. The horizontal
// boundary of a row is where its inside runs meet the outside runs of the row
// above or below; the end points of those pieces open and close the vertical
// runs along their columns.

class Vectorizer::Maker {
public:
    Maker(const DataChannel& mask, const RectT<int>& rect, unsigned char level, std::vector<sSegment>& output)
        : mask(mask), rectangle(rect), level(level), output(output)
    {
    }

    void Do();

private:
    // One list per row of a tile row, plus two rows carried from the tile row
    // above and the row below the scan.
    static constexpr int kRowLists = kT + 3;

    void scanTileRow(int ty, int rowTop, int rowCount, int base);
    void MakeHorizontalSegs(int left, int right, int y, const std::vector<int>& neighbourRow, bool above);
    void toggleColumn(int x, int y, int kind);
    void AddSegment(int x0, int y0, int x1, int y1, int kind);
    void resetRow(int i);

    const DataChannel& mask;
    RectT<int> rectangle;  // every segment is clipped to it
    unsigned char level;   // inside: greater than the level
    std::vector<sSegment>& output;

    std::vector<int> rows[kRowLists];
    int rowStates[kRowLists] = {};  // +1 inside, -1 outside at the end of what was scanned
    // Per column X0 .. X1: the row where an open vertical run began, or -1.
    std::vector<int> columnStates;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // scan range, right and bottom excluded
};

void Vectorizer::Maker::resetRow(int i)
{
    rows[i].clear();
    rows[i].push_back(0);
    rowStates[i] = -1;
}

void Vectorizer::Maker::Do()
{
    output.clear();
    if (rectangle.isEmpty())
        return;
    if (output.capacity() < 1024)
        output.reserve(1024);

    // The scan reaches one sample beyond the rectangle on every side, so the
    // artificial border it adds around its range lies outside the rectangle,
    // where AddSegment drops it. At the mask's own border it stays: samples
    // beyond the mask are outside.
    const RectT<int> scan = RectT<int>(rectangle.left - 1, rectangle.top - 1, rectangle.right + 1,
                                       rectangle.bottom + 1)
                                .intersected(mask.rect());
    X0 = scan.left;
    Y0 = scan.top;
    X1 = scan.right;
    Y1 = scan.bottom;

    columnStates.assign(static_cast<size_t>(X1 - X0 + 1), -1);
    const size_t reserve = static_cast<size_t>(std::max(3, (X1 - X0) / 3));
    for (int i = 0; i < kRowLists; ++i) {
        rows[i].reserve(reserve);
        resetRow(i);
    }
    rows[0].push_back(X1 + 1);  // the row above the scan: all outside

    const int ty0 = Y0 >> kShift;
    const int tyLast = (Y1 - 1) >> kShift;
    int base = 1;  // list of the first row of the tile row
    for (int ty = ty0; ty <= tyLast; ++ty) {
        const int rowTop = std::max(ty * kT, Y0);
        const int rowCount = std::min(ty * kT + kT, Y1) - rowTop;
        scanTileRow(ty, rowTop, rowCount, base);

        int last = base + rowCount - 1;
        if (ty == tyLast) {
            ++last;
            resetRow(last);
            rows[last].push_back(X1 + 1);  // the row below the scan: all outside
        }

        // List i stands for row yStart + i - 1. Rows with lists on both sides
        // are complete; the last row of a tile row waits for the next one.
        const int yStart = rowTop - base + 1;
        for (int i = 1; i < last; ++i) {
            const std::vector<int>& row = rows[i];
            const int y = yStart + i - 1;
            for (size_t k = 1; k + 1 < row.size(); k += 2) {
                MakeHorizontalSegs(row[k], row[k + 1], y, rows[i - 1], true);
                MakeHorizontalSegs(row[k], row[k + 1], y + 1, rows[i + 1], false);
            }
        }

        if (ty != tyLast) {
            // The last two rows still need their neighbours below.
            std::swap(rows[0], rows[last - 1]);
            std::swap(rows[1], rows[last]);
            for (int i = 2; i <= last; ++i)
                resetRow(i);
            base = 2;
        }
    }
}

void Vectorizer::Maker::scanTileRow(int ty, int rowTop, int rowCount, int base)
{
    const int rowBottom = rowTop + rowCount;
    for (int tx = X0 >> kShift; tx <= (X1 - 1) >> kShift; ++tx) {
        const int tileLeft = tx * kT;
        const int left = std::max(tileLeft, X0);
        const int right = std::min(tileLeft + kT, X1);
        DataChannel::TileReadOnly tile(&mask, mask.tileIndex(tx, ty));
        const int state = tile.tile->monotoneState();
        if (state == TileDescriptor::Monotone || state == TileDescriptor::BecameMonotone) {
            unsigned char value = 0;
            tile.getMonotoneValue(&value);
            const int k = value > level ? 1 : -1;
            for (int i = base; i < base + rowCount; ++i) {
                if (rowStates[i] != k) {
                    rowStates[i] = k;
                    rows[i].push_back(left);
                }
            }
            continue;
        }
        // 8-bit samples, row pitch 64; the tile stays owned by the mask.
        // Masks are mostly 0 and 255 away from their edges: eight such samples
        // in a row are taken at once.
        const bool fullIsInside = level < 255;
        for (int y = rowTop; y < rowBottom; ++y) {
            const int i = base + (y - rowTop);
            const unsigned char* samples = tile.data + (y & (kT - 1)) * kT;
            std::vector<int>& row = rows[i];
            int& rowState = rowStates[i];
            for (int x = left; x < right;) {
                if (((x - tileLeft) & 7) == 0 && x + 8 <= right) {
                    uint64_t word;
                    std::memcpy(&word, samples + (x - tileLeft), sizeof word);
                    if (word == 0 || (word == ~uint64_t(0) && fullIsInside)) {
                        const int s = word == 0 ? -1 : 1;
                        if (s != rowState) {
                            rowState = s;
                            row.push_back(x);
                        }
                        x += 8;
                        continue;
                    }
                }
                const int s = samples[x - tileLeft] > level ? 1 : -1;
                if (s != rowState) {
                    rowState = s;
                    row.push_back(x);
                }
                ++x;
            }
        }
    }
    for (int i = base; i < base + rowCount; ++i) {
        if (rowStates[i] == 1) {
            rowStates[i] = -1;
            rows[i].push_back(X1);
        }
        rows[i].push_back(X1 + 1);
    }
}

void Vectorizer::Maker::MakeHorizontalSegs(int left, int right, int y, const std::vector<int>& neighbourRow,
                                           bool above)
{
    for (size_t k = 0; k + 1 < neighbourRow.size(); k += 2) {
        const int e = neighbourRow[k];
        if (e >= right)
            break;  // runs ascend
        const int s = std::max(left, e);
        const int t = std::min(right, neighbourRow[k + 1]);
        if (s >= t)
            continue;
        toggleColumn(s, y, above ? 1 : 0);
        toggleColumn(t, y, above ? 0 : 1);
        AddSegment(s, y, t, y, above ? 0 : 1);
    }
}

// Rows are handled top to bottom, so the end points met along one column
// alternate between opening and closing a vertical run; the closing one knows on
// which side the inside lies.
void Vectorizer::Maker::toggleColumn(int x, int y, int kind)
{
    int& start = columnStates[static_cast<size_t>(x - X0)];
    if (start == -1) {
        start = y;
    } else {
        AddSegment(x, start, x, y, kind);
        start = -1;
    }
}

void Vectorizer::Maker::AddSegment(int x0, int y0, int x1, int y1, int kind)
{
    const unsigned int flags = static_cast<unsigned int>(kind) | (y0 == y1 ? kHorizontal : 0u);
    if (x0 < rectangle.left) {
        x0 = rectangle.left;
        if (rectangle.left >= x1)
            return;
    }
    if (y0 < rectangle.top) {
        y0 = rectangle.top;
        if (rectangle.top >= y1)
            return;
    }
    if (x1 > rectangle.right) {
        x1 = rectangle.right;
        if (rectangle.right <= x0)
            return;
    }
    if (y1 > rectangle.bottom) {
        y1 = rectangle.bottom;
        if (rectangle.bottom <= y0)
            return;
    }
    output.push_back(sSegment{x0, y0, x1, y1, flags});
}

void Vectorizer::Make(const DataChannel& mask, const RectT<int>& rect, unsigned char level,
                      std::vector<sSegment>& segments)
{
    segments.clear();
    if (mask.type() != ctUInt8)
        return;  // only 8-bit masks are read; wider samples would be misread
    Maker maker(mask, rect.intersected(mask.rect()), level, segments);
    maker.Do();
}

// ---------------------------------------------------------------------------
// PolylineSegments

namespace {

// One end of a segment in the index of end points, sorted by y, then x, then
// segment number.
struct EndPoint {
    int y;
    int x;
    int segment;
};

inline bool endPointLess(const EndPoint& a, const EndPoint& b)
{
    if (a.y != b.y)
        return a.y < b.y;
    if (a.x != b.x)
        return a.x < b.x;
    return a.segment < b.segment;
}

// The end points sorted by y, x and segment number, with the start of every row
// when the rows are few enough to count them out: a mask's outline has a few end
// points per row, so a counting sort by row and small sorts within the rows
// replace one sort of them all, and a look-up searches one row. Far-flung rows
// (hand-made segment lists) fall back to one sort and a search of everything.
class EndPointIndex {
public:
    explicit EndPointIndex(const std::vector<Vectorizer::sSegment>& segments)
    {
        const size_t n = segments.size();
        if (n == 0)
            return;
        int yMin = INT_MAX, yMax = INT_MIN;
        for (const Vectorizer::sSegment& s : segments) {
            yMin = std::min({yMin, s.y0, s.y1});
            yMax = std::max({yMax, s.y0, s.y1});
        }
        const int64_t rows = static_cast<int64_t>(yMax) - yMin + 1;
        points.resize(2 * n);
        if (rows > static_cast<int64_t>(2 * n) + 1024) {
            for (size_t j = 0; j < n; ++j) {
                const Vectorizer::sSegment& s = segments[j];
                points[2 * j] = EndPoint{s.y0, s.x0, static_cast<int>(j)};
                points[2 * j + 1] = EndPoint{s.y1, s.x1, static_cast<int>(j)};
            }
            std::sort(points.begin(), points.end(), endPointLess);
            return;
        }
        firstRow = yMin;
        rowStart.assign(static_cast<size_t>(rows) + 1, 0);
        for (const Vectorizer::sSegment& s : segments) {
            ++rowStart[static_cast<size_t>(s.y0 - yMin) + 1];
            ++rowStart[static_cast<size_t>(s.y1 - yMin) + 1];
        }
        for (size_t r = 1; r < rowStart.size(); ++r)
            rowStart[r] += rowStart[r - 1];
        std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
        for (size_t j = 0; j < n; ++j) {
            const Vectorizer::sSegment& s = segments[j];
            const int segment = static_cast<int>(j);
            points[static_cast<size_t>(fill[static_cast<size_t>(s.y0 - yMin)]++)] = EndPoint{s.y0, s.x0, segment};
            points[static_cast<size_t>(fill[static_cast<size_t>(s.y1 - yMin)]++)] = EndPoint{s.y1, s.x1, segment};
        }
        for (size_t r = 0; r + 1 < rowStart.size(); ++r)
            if (rowStart[r + 1] - rowStart[r] > 1)
                std::sort(points.begin() + rowStart[r], points.begin() + rowStart[r + 1], endPointLess);
    }

    // The first end point at (x, y) or after it, and the end of the search range.
    std::pair<std::vector<EndPoint>::const_iterator, std::vector<EndPoint>::const_iterator> find(int x, int y) const
    {
        auto first = points.cbegin();
        auto last = points.cend();
        if (!rowStart.empty()) {
            const int64_t r = static_cast<int64_t>(y) - firstRow;
            if (r < 0 || r + 1 >= static_cast<int64_t>(rowStart.size()))
                return {last, last};
            first = points.cbegin() + rowStart[static_cast<size_t>(r)];
            last = points.cbegin() + rowStart[static_cast<size_t>(r) + 1];
        }
        return {std::lower_bound(first, last, EndPoint{y, x, INT_MIN}, endPointLess), last};
    }

private:
    std::vector<EndPoint> points;
    std::vector<int> rowStart;  // per row from firstRow; empty after the fallback sort
    int firstRow = 0;
};

} // namespace

int Vectorizer::PolylineSegments(const std::vector<sSegment>& segments, std::vector<sPolyPoint>& polylines)
{
    polylines.clear();
    const size_t n = segments.size();
    if (n > static_cast<size_t>(INT_MAX / 2))
        throw std::length_error("Vectorizer::PolylineSegments: too many segments");
    polylines.reserve(n > 7 ? n / 2 : 3);

    for (const sSegment& s : segments)
        s.flags &= ~kTaken;
    const EndPointIndex index(segments);

    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const sSegment& first = segments[i];
        if (first.flags & kTaken)
            continue;
        first.flags |= kTaken;
        const size_t header = polylines.size();
        polylines.push_back(sPolyPoint{kHeaderX, kHeaderX, kHeaderFlags});
        polylines.push_back(sPolyPoint{first.x0, first.y0, static_cast<int>(first.flags)});
        int openX = first.x1;
        int openY = first.y1;
        unsigned int lastFlags = first.flags;

        for (;;) {
            auto range = index.find(openX, openY);
            const sSegment* next = nullptr;
            for (auto it = range.first; it != range.second && it->y == openY && it->x == openX; ++it) {
                const sSegment& s = segments[static_cast<size_t>(it->segment)];
                if (!(s.flags & kTaken)) {
                    next = &s;
                    break;
                }
            }
            if (!next)
                break;
            next->flags |= kTaken;
            polylines.push_back(sPolyPoint{openX, openY, static_cast<int>(next->flags)});
            if (next->x0 == openX && next->y0 == openY) {
                openX = next->x1;
                openY = next->y1;
            } else {
                openX = next->x0;
                openY = next->y0;
            }
            lastFlags = next->flags;
        }
        polylines.push_back(sPolyPoint{openX, openY, static_cast<int>(lastFlags)});

        // Edges with the inside above or to the left move onto the inside
        // pixels, so every point lies on a boundary pixel of the inside.
        for (size_t p = header + 1; p + 1 < polylines.size(); ++p) {
            const int f = polylines[p].flags;
            if (!(f & static_cast<int>(kInsideBefore)))
                continue;
            if (f & static_cast<int>(kHorizontal)) {
                --polylines[p].y;
                --polylines[p + 1].y;
            } else {
                --polylines[p].x;
                --polylines[p + 1].x;
            }
        }

        polylines[header].y = static_cast<int>(polylines.size());
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Simplify

int Vectorizer::Simplify(std::vector<sPolyPoint>& out, const std::vector<sPolyPoint>& in, int count)
{
    const int size = static_cast<int>(std::min(in.size(), static_cast<size_t>(INT_MAX)));
    // A header is usable when it points past itself and not beyond the list.
    auto endOf = [&](int j) {
        const int e = in[static_cast<size_t>(j)].y;
        return (in[static_cast<size_t>(j)].x == kHeaderX && e > j && e <= size) ? e : -1;
    };

    if (count < 1) {
        count = 0;
        for (int j = 0; j < size;) {
            const int e = endOf(j);
            if (e < 0)
                break;
            ++count;
            j = e;
        }
    }

    out.reserve(in.size() * 2 / 3);
    int handled = 0;
    for (int j = 0; handled < count && j < size; ++handled) {
        const int e = endOf(j);
        if (e < 0)
            break;
        const int n = e - j - 1;
        if (n >= 2) {  // a single point (or none) is dropped
            const size_t header = out.size();
            out.push_back(sPolyPoint{kHeaderX, kHeaderX, kHeaderFlags});
            SimplifyRange(in, j + 1, j + n, out);
            out.push_back(in[static_cast<size_t>(j + n)]);
            out[header].y = static_cast<int>(out.size());
        }
        j = e;
    }
    return handled;
}

// Appends the start of every accepted range of in[first .. last]; the caller
// appends in[last]. A range is accepted when no point between its ends lies
// farther than about one pixel from the chord; otherwise it is split at its
// middle index.
void Vectorizer::SimplifyRange(const std::vector<sPolyPoint>& in, int first, int last, std::vector<sPolyPoint>& out)
{
    while (last - first >= 2) {
        const sPolyPoint& p = in[static_cast<size_t>(first)];
        const sPolyPoint& q = in[static_cast<size_t>(last)];
        // 64-bit: coordinates reach 2^18, their products do not fit in 32 bits.
        const int64_t dx = static_cast<int64_t>(q.x) - p.x;
        const int64_t dy = static_cast<int64_t>(q.y) - p.y;
        bool deviates = false;
        if (dx != 0 || dy != 0) {
            // |cross| / length is the distance to the chord; |cross| > round(length)
            // means a distance of more than about one pixel.
            const int64_t tolerance = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
            for (int k = first + 1; k < last && !deviates; ++k) {
                const sPolyPoint& x = in[static_cast<size_t>(k)];
                const int64_t cross = dx * (static_cast<int64_t>(p.y) - x.y) - (static_cast<int64_t>(p.x) - x.x) * dy;
                deviates = (cross < 0 ? -cross : cross) > tolerance;
            }
        } else {
            // A closed loop: any point at distance sqrt(2) or more from its start.
            for (int k = first + 1; k < last && !deviates; ++k) {
                const sPolyPoint& x = in[static_cast<size_t>(k)];
                const int64_t ex = static_cast<int64_t>(x.x) - p.x;
                const int64_t ey = static_cast<int64_t>(x.y) - p.y;
                deviates = ex * ex + ey * ey >= 2;
            }
        }
        if (!deviates)
            break;
        const int mid = first + (last - first) / 2;
        SimplifyRange(in, first, mid, out);
        first = mid;
    }
    out.push_back(in[static_cast<size_t>(first)]);
}

} // namespace DataStorage
} // namespace Ombri
