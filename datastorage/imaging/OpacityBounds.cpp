#include "datastorage/imaging/OpacityBounds.h"

#include <algorithm>

#include "datastorage/core/Channel.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

namespace {

constexpr int kT = TileDescriptor::kTileSize;
constexpr int kShift = 6;  // log2 of the tile size

// Whether a sample counts as "not transparent". For floating-point samples the
// comparison is the plain one: NaN is unequal to 0 and counts, -0.0 equals 0.
template <class T>
inline bool counts(T v)
{
    return v != T(0);
}

// One row of a tile, addressed by channel x.
template <class T>
struct TileRow {
    const T* samples;  // the tile's row, 64 samples
    int originX;       // channel x of samples[0]
    T operator[](int x) const { return samples[x - originX]; }
};

// One tile of the channel opened for reading, with its part of the search
// rectangle. Samples are read straight from the tile: element type T, row pitch
// 64 samples; the tile stays owned by the channel.
template <class T>
class TileView {
public:
    TileView(const DataChannel& channel, int tx, int ty, const RectT<int>& rect)
        : m_tile(&channel, channel.tileIndex(tx, ty)),
          m_part(channel.tileRect(channel.tileIndex(tx, ty)).intersected(rect))
    {
        const int state = m_tile.tile->monotoneState();
        m_constant = state == TileDescriptor::Monotone || state == TileDescriptor::BecameMonotone;
        if (m_constant)
            m_tile.getMonotoneValue(&m_value);
    }

    const RectT<int>& part() const { return m_part; }
    bool isConstant() const { return m_constant; }
    T value() const { return m_value; }
    // Channel row y of the tile, with the channel x of its first sample.
    TileRow<T> row(int y) const
    {
        return TileRow<T>{reinterpret_cast<const T*>(m_tile.data) + (y & (kT - 1)) * kT, m_part.left & ~(kT - 1)};
    }

private:
    DataChannel::TileReadOnly m_tile;
    RectT<int> m_part;
    bool m_constant = false;
    T m_value = T(0);
};

// The first counting sample of row[x0 .. x1), or x1.
template <class T>
inline int firstHit(const TileRow<T>& row, int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        if (counts(row[x]))
            return x;
    return x1;
}

// The last counting sample of row[x0 .. x1), or x0 - 1.
template <class T>
inline int lastHit(const TileRow<T>& row, int x0, int x1)
{
    for (int x = x1 - 1; x >= x0; --x)
        if (counts(row[x]))
            return x;
    return x0 - 1;
}

// The box being narrowed down. It starts inverted (empty) and only grows.
struct Box {
    int left, top, right, bottom;
};

// Reads one row of a tile part for the top and bottom phases. When the row can
// still move the edge being searched (`full`), the whole part is scanned for its
// outermost hits; otherwise only the columns left of the box and right of it can
// change anything. Returns whether the row held a hit that was looked at.
template <class T>
inline bool scanRow(const TileRow<T>& row, const RectT<int>& part, bool full, Box& box)
{
    if (full) {
        const int first = firstHit(row, part.left, part.right);
        if (first == part.right)
            return false;
        const int last = lastHit(row, first, part.right);
        box.left = std::min(box.left, first);
        box.right = std::max(box.right, last + 1);
        return true;
    }
    bool hit = false;
    const int leftEnd = std::min(box.left, part.right);
    const int first = firstHit(row, part.left, leftEnd);
    if (first < leftEnd) {
        box.left = first;
        hit = true;
    }
    const int rightStart = std::max(box.right, part.left);
    const int last = lastHit(row, rightStart, part.right);
    if (last >= rightStart) {
        box.right = last + 1;
        hit = true;
    }
    return hit;
}

template <class T>
RectT<int> opacityBoundsT(const DataChannel& channel, const RectT<int>& rect)
{
    Box box{rect.right, rect.bottom, rect.left, rect.top};
    const int tx0 = Grid::cellOf(rect.left);
    const int tx1 = Grid::cellEnd(rect.right);  // end excluded
    const int ty0 = Grid::cellOf(rect.top);
    const int ty1 = Grid::cellEnd(rect.bottom);

    // Top: the first tile row from the top that holds anything decides the top
    // edge; left and right take what that tile row shows.
    for (int ty = ty0; ty < ty1 && box.top == rect.bottom; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            TileView<T> tile(channel, tx, ty, rect);
            const RectT<int>& part = tile.part();
            if (tile.isConstant()) {
                if (counts(tile.value())) {
                    box.left = std::min(box.left, part.left);
                    box.right = std::max(box.right, part.right);
                    box.top = std::min(box.top, part.top);
                }
                continue;
            }
            for (int y = part.top; y < part.bottom; ++y) {
                if (box.left == rect.left && box.right == rect.right && box.top == rect.top)
                    break;
                if (scanRow(tile.row(y), part, y < box.top, box))
                    box.top = std::min(box.top, y);
            }
        }
    }
    if (box.top == rect.bottom)
        return RectT<int>(box.left, box.top, box.right, box.bottom);

    // Bottom: the same from the bottom up, no higher than the tile row of top.
    for (int ty = (rect.bottom - 1) >> kShift; ty >= (box.top >> kShift) && box.bottom == rect.top; --ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            TileView<T> tile(channel, tx, ty, rect);
            RectT<int> part = tile.part();
            part.top = std::max(part.top, box.top);  // nothing lies above top
            if (part.isEmpty())
                continue;
            if (tile.isConstant()) {
                if (counts(tile.value())) {
                    box.left = std::min(box.left, part.left);
                    box.right = std::max(box.right, part.right);
                    box.bottom = std::max(box.bottom, part.bottom);
                }
                continue;
            }
            for (int y = part.bottom - 1; y >= part.top; --y) {
                if (box.left == rect.left && box.right == rect.right && box.bottom == rect.bottom)
                    break;
                if (scanRow(tile.row(y), part, y >= box.bottom, box))
                    box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }

    // Left: only rows top .. bottom - 1 and columns left of the current left edge
    // remain to be read. Within a tile row the first tile with a hit holds the
    // leftmost one, so the tiles right of it are skipped.
    if (box.left > rect.left) {
        for (int ty = box.top >> kShift; ty <= (box.bottom - 1) >> kShift && box.left > rect.left; ++ty) {
            for (int tx = tx0; tx <= (box.left - 1) >> kShift; ++tx) {
                TileView<T> tile(channel, tx, ty, rect);
                RectT<int> part = tile.part();
                part.top = std::max(part.top, box.top);
                part.bottom = std::min(part.bottom, box.bottom);
                part.right = std::min(part.right, box.left);
                if (part.isEmpty())
                    continue;
                if (tile.isConstant()) {
                    if (!counts(tile.value()))
                        continue;
                    box.left = part.left;
                    break;
                }
                bool hit = false;
                for (int y = part.top; y < part.bottom && box.left > part.left; ++y) {
                    const int end = std::min(box.left, part.right);
                    const int first = firstHit(tile.row(y), part.left, end);
                    if (first < end) {
                        box.left = first;
                        hit = true;
                    }
                }
                if (hit)
                    break;
            }
        }
    }

    // Right: mirrored, tile columns from the right edge leftward.
    if (box.right < rect.right) {
        for (int ty = box.top >> kShift; ty <= (box.bottom - 1) >> kShift && box.right < rect.right; ++ty) {
            for (int tx = tx1 - 1; tx >= box.right >> kShift; --tx) {
                TileView<T> tile(channel, tx, ty, rect);
                RectT<int> part = tile.part();
                part.top = std::max(part.top, box.top);
                part.bottom = std::min(part.bottom, box.bottom);
                part.left = std::max(part.left, box.right);
                if (part.isEmpty())
                    continue;
                if (tile.isConstant()) {
                    if (!counts(tile.value()))
                        continue;
                    box.right = part.right;
                    break;
                }
                bool hit = false;
                for (int y = part.top; y < part.bottom && box.right < part.right; ++y) {
                    const int start = std::max(box.right, part.left);
                    const int last = lastHit(tile.row(y), start, part.right);
                    if (last >= start) {
                        box.right = last + 1;
                        hit = true;
                    }
                }
                if (hit)
                    break;
            }
        }
    }

    return RectT<int>(box.left, box.top, box.right, box.bottom);
}

} // namespace

RectT<int> opacityBounds(const DataChannel& channel, const RectT<int>& rect)
{
    const RectT<int> clipped = rect.intersected(channel.rect());
    if (clipped.isEmpty())
        return RectT<int>(0, 0, 0, 0);
    switch (channel.type()) {
    case ctUInt8:
        return opacityBoundsT<unsigned char>(channel, clipped);
    case ctUInt16:
        return opacityBoundsT<unsigned short>(channel, clipped);
    case ctFloat:
        return opacityBoundsT<float>(channel, clipped);
    case ctDouble:
        return opacityBoundsT<double>(channel, clipped);
    default:
        return RectT<int>(0, 0, 0, 0);
    }
}

} // namespace DataStorage
} // namespace Ombri
