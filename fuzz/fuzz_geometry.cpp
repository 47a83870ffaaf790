// Random rectangles, regions and offsets, with the coordinates at the ends of
// int mixed in, through region algebra, channel copies and pyramid
// invalidation. Nothing may overflow (the sanitizer build aborts on it); a
// region keeps its rectangles disjoint and a channel copy matches the clipped
// answer computed plainly in 64 bits.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Region.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PyramidPP.h"

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// Reads the input as a short program: one byte picks an operation and the bytes after it give its
// operands, while one region, one target channel and two pyramids keep their state from step to
// step. The expected array follows the target channel through both kinds of copy, so a wrong copy
// is found in the step that made it.
constexpr int kW = 80;
constexpr int kH = 72;

const int kLimits[] = {INT_MIN, INT_MIN + 1, -65, -1, 0, 63, 64, INT_MAX - 64, INT_MAX - 63, INT_MAX};

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    // Past the end this gives 0, which coord() turns into INT_MIN, so an operation cut short still
    // gets all its operands.
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // A limit value, or a small coordinate around the channel.
    int coord()
    {
        const uint8_t b = byte();
        // Each limit is reached by four byte values; the 10 must stay equal to the length of
        // kLimits.
        if (b < 40)
            return kLimits[b % 10];
        return static_cast<int>(b) - 40 - 64;  // -64 .. 151
    }
    RectT<int> rect()
    {
        // Separate initialisers fix the order of the reads, which function arguments would not.
        // The edges are not sorted, so left may exceed right.
        const int l = coord(), t = coord(), r = coord(), b = coord();
        return RectT<int>(l, t, r, b);
    }
    PointT<int> point()
    {
        const int x = coord(), y = coord();
        return PointT<int>(x, y);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

unsigned char sampleAt(int x, int y)
{
    // The sum wraps modulo 256: (79, 71) gives 1179, stored as 155. The 3 makes the origin differ
    // from an untouched zero sample.
    return static_cast<unsigned char>(x * 5 + y * 11 + 3);
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkDisjoint(const Detail::tRegion<int>& r)
{
    for (int i = 0; i < r.count(); ++i) {
        check(!r[i].isEmpty());
        for (int j = i + 1; j < r.count(); ++j)
            check(r[i].intersected(r[j]).isEmpty());
    }
}

std::vector<unsigned char> samples(const DataChannel& ch)
{
    // The buffer and the row step fit only a channel of kW by kH one-byte samples.
    std::vector<unsigned char> out(kW * kH);
    getData(ch, ch.rect(), out.data(), kW);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    Input in(data, size);

    DataChannel src({kW, kH}, ctUInt8);
    {
        std::vector<unsigned char> buf(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                buf[y * kW + x] = sampleAt(x, y);
        setData(src, src.rect(), buf.data(), kW);
    }
    DataChannel dst({kW, kH}, ctUInt8);
    // Zeros match the target only if a new channel reads as zero.
    std::vector<unsigned char> expected(kW * kH, 0);
    Detail::tRegion<int> region;
    PyramidPP pp(ChannelSet{Channel::Red, Channel::Alpha}, ctUInt8, SizeT<int>(kW * 3, kH * 2),
                 SmartPtr<CMM::cProfile>(), -1);
    DataPyramid pyramid(ctUInt8, SizeT<int>(kW * 3, kH * 2));

    // A step takes at most seven bytes, so 64 steps read no more than 448.
    for (int steps = 0; steps < 64 && !in.empty(); ++steps) {
        switch (in.byte() % 10) {
        case 0:
            region.add(in.rect());
            break;
        case 1:
            region.subtract(in.rect());
            break;
        case 2:
            region.intersect(in.rect());
            break;
        case 3: {
            const RectT<int> d = in.rect();
            region.adjust(d.left, d.top, d.right, d.bottom);
            break;
        }
        case 4:
            region.AlignToGrid(64, (in.byte() & 1) != 0);
            break;
        case 5: {
            const RectT<int> r = in.rect();
            const PointT<int> p = in.point();
            dst.copy(src, r, p);
            // The offset needs 64 bits: INT_MAX minus INT_MIN is 4294967295. With r.left 10 and
            // p.x 25 it is 15, so target column 30 takes source column 15.
            const int64_t ox = int64_t(p.x) - r.left, oy = int64_t(p.y) - r.top;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const int64_t sx = x - ox, sy = y - oy;
                    // Right and bottom are exclusive. The source bounds are tested before the
                    // casts to int, and pixels that fail keep what earlier steps left.
                    if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom && sx >= 0 && sx < kW &&
                        sy >= 0 && sy < kH)
                        expected[y * kW + x] = sampleAt(int(sx), int(sy));
                }
            check(samples(dst) == expected);
            break;
        }
        case 6: {
            const PointT<int> p = in.point();
            copy(dst, region, src, p);
            for (const RectT<int>& r : region)
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        // Here the rectangles lie in target coordinates and p is where the source
                        // origin lands, unlike the copy above.
                        const int64_t sx = int64_t(x) - p.x, sy = int64_t(y) - p.y;
                        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && sx >= 0 && sx < kW &&
                            sy >= 0 && sy < kH)
                            expected[y * kW + x] = sampleAt(int(sx), int(sy));
                    }
            check(samples(dst) == expected);
            break;
        }
        case 7:
            pp.InvalidateData(in.rect(), ChannelSet{Channel::Red});
            pp.InvalidateData(region, ChannelSet{Channel::Alpha});
            for (const PyramidLevelPP& l : pp.levels)
                check(l.dirty.colorRegion.isEmpty() || RectT<int>(l.plane.size).contains(l.dirty.colorRegion.bounds()));
            break;
        case 8: {
            // The modulo needs at least one level.
            const int i = in.byte() % pyramid.levelCount();
            const RectT<int> r = in.rect();
            pyramid.level(i).InvalidateData(r, Channel::Alpha);
            pyramid.level(i).channelReadOnly(r, Channel::Alpha);
            break;
        }
        default:
            pp.ClearDirty();
            break;
        }
        // Runs after every step, so later operations start from a region already found disjoint.
        checkDisjoint(region);
    }
    return 0;
}
