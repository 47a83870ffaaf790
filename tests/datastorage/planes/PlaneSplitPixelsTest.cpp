// setData of interleaved 8-bit pixels (3 or 4 bytes) into 8-bit channels: the
// one-pass split into all the channels' tiles, on both processor tiers, against
// the per-lane walk (one setData per channel) and a plain model; and the split
// kernel on its own, with buffers that end on the last byte it may read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/simd/SplitPixels.h"

namespace PlaneSplitPixelsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Rect = RectT<int>;
using Bytes = std::vector<unsigned char>;

// Destination bytes start with this value, so a write past the converted pixels shows up as a
// changed byte.
constexpr unsigned char kUntouched = 0xCD;

bool processorRunsKernels()
{
    // Both instruction sets are asked for, as the kernel test calls the kernel directly without
    // going through the tier choice.
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

PixelFormat formatOf(const std::vector<Channel>& entries)
{
    PixelFormat f;
    for (Channel c : entries)
        f.addChannel(c, ctUInt8);
    return f;
}

// The same pixel with only entry i kept: setData then takes the per-lane way.
PixelFormat onlyEntry(const PixelFormat& format, int i)
{
    PixelFormat f;
    // The other entries become None instead of being dropped, so the kept entry stays at its byte
    // offset and the pixel size is unchanged. Entry 1 of a 3-byte pixel is still read from byte 1.
    for (int k = 0; k < format.count; ++k)
        f.addChannel(k == i ? format.entries[k].channel : Channel::None, ctUInt8);
    return f;
}

Bytes channelBytes(const PixelPlane& plane, Channel id)
{
    const DataChannel* ch = plane.channelReadOnly(id);
    // The channel is read back without row padding, so sample (x, y) is at y * width + x, the
    // indexing the model below relies on.
    Bytes out(size_t(plane.size.width) * size_t(plane.size.height));
    getData(*ch, Rect(plane.size), out.data(), unsigned(plane.size.width));
    return out;
}

// ---------------------------------------------------------------------------
// setData

TEST(PlaneSplitPixels, SetDataMatchesThePerLaneWalkAndTheModelOnEachTier)
{
    const SizeT<int> size(150, 100);  // edge tiles of 22 x 36 on the right and bottom
    const std::vector<Channel> rgb = {Channel::Red, Channel::Green, Channel::Blue};
    const std::vector<Channel> rgba = {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const std::vector<Channel> cmyk = {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    struct Case {
        const char* name;
        std::vector<Channel> plane;
        std::vector<Channel> format;
        Rect rect;
        bool freshPlane;  // all tiles still the shared zero tile, as a loader's plane
        bool flat;        // every buffer byte 42: whole tiles become constant
    } cases[] = {
        {"RGB, whole plane", rgb, rgb, Rect(size), true, false},
        {"RGB, one tile row of bands", rgb, rgb, Rect(0, 64, 150, 100), true, false},
        {"BGR, odd rectangle", rgb, {Channel::Blue, Channel::Green, Channel::Red}, Rect(3, 5, 140, 97), false,
         false},
        {"GRB, narrow", rgb, {Channel::Green, Channel::Red, Channel::Blue}, Rect(61, 1, 78, 99), false, false},
        {"RGB, one column", rgb, rgb, Rect(63, 0, 64, 100), false, false},
        {"RGB, reaching outside", rgb, rgb, Rect(-7, 60, 170, 130), false, false},
        {"RGBA", rgba, rgba, Rect(1, 2, 149, 98), false, false},
        {"ARGB, whole plane", rgba, {Channel::Alpha, Channel::Red, Channel::Green, Channel::Blue}, Rect(size), true,
         false},
        {"CMYK, tile-aligned", cmyk, cmyk, Rect(64, 0, 128, 64), false, false},
        {"RGB with a skipped entry", rgb, {Channel::Red, Channel::None, Channel::Blue}, Rect(2, 3, 133, 70), false,
         false},
        {"BGRx: the last byte of the pixel unused", rgb, {Channel::Blue, Channel::Green, Channel::Red, Channel::None},
         Rect(0, 0, 144, 100), false, false},
        {"xRGB: the first byte unused", rgb, {Channel::None, Channel::Red, Channel::Green, Channel::Blue},
         Rect(5, 0, 150, 77), false, false},
        {"RGAB: alpha missing from the plane", rgb,
         {Channel::Red, Channel::Green, Channel::Alpha, Channel::Blue}, Rect(0, 9, 96, 100), false, false},
        {"RGB, flat, tile-aligned", rgb, rgb, Rect(0, 0, 128, 64), false, true},
        {"RGB, flat, whole fresh plane", rgb, rgb, Rect(size), true, true},
    };
    // The fixed seed repeats the same bytes on each run, so a reported mismatch can be reproduced.
    std::mt19937 rng(47u);
    for (const int tier : {int(Simd::isScalar), int(Simd::isSSE2)}) {
        // The limit is bound to this scope, so it is in force for all the cases of one tier and
        // ends before the next tier sets its own.
        const Simd::ScopedTierLimit limit(tier);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", tier " + std::to_string(Simd::InstructionTraits::Current()));
            const PixelFormat format = formatOf(c.format);
            const int pixel = format.pixelSize;
            ASSERT_TRUE(pixel == 3 || pixel == 4);

            // Earlier content, so that pieces which do not cover their tile must keep it.
            ChannelSet set;
            for (Channel id : c.plane)
                set.addChannel(id);
            PixelPlane start(set, ctUInt8, size);
            // A fresh plane is left unwritten so that its tiles stay shared; the other cases get
            // random samples, which makes any sample lost outside the rectangle visible.
            if (!c.freshPlane)
                for (Channel id : c.plane) {
                    Bytes old(size_t(size.width) * size_t(size.height));
                    for (auto& v : old)
                        v = static_cast<unsigned char>(rng());
                    setData(*start.channelReadWrite(id), Rect(size), old.data(), unsigned(size.width));
                }

            // The buffer ends on the last byte that a channel of the plane takes
            // from it, so that reading further leaves it (the sanitizer reports it).
            const int w = c.rect.width(), h = c.rect.height();
            // Seven bytes of padding per row keep the stride from being a multiple of the pixel
            // size, so a walk that ignores the stride goes wrong from the second row on.
            const size_t rowStride = size_t(w) * size_t(pixel) + 7;
            int span = 0;
            for (int i = 0; i < format.count; ++i)
                if (start.hasChannel(format.entries[i].channel))
                    span = std::max(span, format.offsets[i] + 1);
            // In the BGRx case the span is 3, as byte 3 has no channel in the plane. The stride is
            // 144 * 4 + 7 = 583 and the buffer holds 583 * 99 + 143 * 4 + 3 = 58292 bytes, one
            // short of the last pixel's end.
            Bytes buffer(rowStride * size_t(h - 1) + size_t(w - 1) * size_t(pixel) + size_t(span));
            for (auto& v : buffer)
                v = c.flat ? 42 : static_cast<unsigned char>(rng());

            // This copy shares its channels with the starting plane, so setData has to detach them
            // before writing.
            PixelPlane split = start;
            setData(split, c.rect, buffer.data(), unsigned(rowStride), format);
            PixelPlane perLane = start;
            for (int i = 0; i < format.count; ++i)
                if (format.entries[i].channel != Channel::None)
                    setData(perLane, c.rect, buffer.data(), unsigned(rowStride), onlyEntry(format, i));

            // The loops run over the clipped rectangle, but the buffer index counts from the
            // unclipped corner. With the left edge at -7, plane column 0 takes its sample from
            // buffer column 7.
            const Rect clip = c.rect.intersected(Rect(size));
            for (int i = 0; i < format.count; ++i) {
                const Channel id = format.entries[i].channel;
                if (!start.hasChannel(id))
                    continue;
                SCOPED_TRACE("entry " + std::to_string(i));
                Bytes model = channelBytes(start, id);
                for (int y = clip.top; y < clip.bottom; ++y)
                    for (int x = clip.left; x < clip.right; ++x)
                        model[size_t(y) * size_t(size.width) + size_t(x)] =
                            buffer[size_t(y - c.rect.top) * rowStride + size_t(x - c.rect.left) * size_t(pixel) +
                                   size_t(format.offsets[i])];
                const Bytes got = channelBytes(split, id);
                ASSERT_EQ(model, got) << "against the model";
                ASSERT_EQ(channelBytes(perLane, id), got) << "against the per-lane walk";
                const DataChannel* a = split.channelReadOnly(id);
                const DataChannel* b = perLane.channelReadOnly(id);
                // Equal samples are not enough: both ways must also agree on which tiles are
                // stored as constant, a property the sample comparison cannot see.
                for (int t = 0; t < a->tileCount(); ++t)
                    EXPECT_EQ(b->isTileMonotone(t), a->isTileMonotone(t)) << "tile " << t;
            }
            // Channels the format does not name keep their content.
            for (Channel id : c.plane)
                if (format.indexOf(id) < 0)
                    EXPECT_EQ(channelBytes(start, id), channelBytes(split, id));
            // The written channels are the split plane's own: the plane it started
            // from, which shared them, is untouched.
            if (!c.freshPlane)
                for (Channel id : c.plane)
                    if (format.indexOf(id) >= 0)
                        EXPECT_NE(start.channelReadOnly(id), split.channelReadOnly(id));
            // The flat cases start at the origin and cover at least 128 x 64, so tile 0 is
            // overwritten completely and may become constant.
            if (c.flat) {
                const DataChannel* red = split.channelReadOnly(Channel::Red);
                EXPECT_TRUE(red->isTileMonotone(0)) << "a whole tile of one value is constant";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The kernel

TEST(PlaneSplitPixels, KernelConvertsWholeStepsAndReadsNothingBeyondTheLastByte)
{
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2 or SSSE3";
    // One step takes 16 pixels, and it runs only if its full 48 or 64 source bytes exist. For
    // stride 3, width 32 and lanes 0 and 1 the last row ends after 31 * 3 + 2 = 95 bytes, one
    // short of the 96 needed, so 16 pixels are done. Strides other than 3 and 4 give 0.
    struct Case {
        int stride;
        int width;
        std::vector<int> lanes;  // bytes of the pixel with a destination
        int done;                // pixels converted per row
    } cases[] = {
        {3, 15, {0, 1, 2}, 0},
        {3, 16, {0, 1, 2}, 16},
        {3, 17, {2, 0}, 16},
        {3, 64, {0, 1, 2}, 64},
        {3, 47, {1}, 32},
        {3, 32, {0, 1}, 16},  // the last step would read byte 2 of the last pixel
        {4, 16, {0, 1, 2, 3}, 16},
        {4, 16, {0, 1, 2}, 0},
        {4, 33, {3, 1}, 32},
        {4, 64, {0, 2}, 48},
        {4, 64, {0, 1, 2, 3}, 64},
        {2, 64, {0, 1}, 0},
        {5, 64, {0, 1}, 0},
    };
    std::mt19937 rng(5u);
    for (const Case& c : cases) {
        SCOPED_TRACE("stride " + std::to_string(c.stride) + ", width " + std::to_string(c.width));
        const int height = 3;
        const size_t srcRow = size_t(c.width) * size_t(c.stride) + 5;
        const size_t dstRow = size_t(c.width) + 3;
        int span = 0;
        for (int k : c.lanes)
            span = std::max(span, k + 1);
        // The last row stops at the highest lane in use, and the allocation ends there too, so an
        // overlong load leaves the buffer. Earlier rows are followed by their padding and the next
        // row.
        Bytes src(srcRow * (height - 1) + size_t(c.width - 1) * size_t(c.stride) + size_t(span));
        for (auto& v : src)
            v = static_cast<unsigned char>(rng());
        std::vector<Bytes> planes(4, Bytes(dstRow * height, kUntouched));
        // A null pointer marks a byte of the pixel that has no destination; the kernel must skip
        // it.
        unsigned char* dst[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int k : c.lanes)
            dst[k] = planes[size_t(k)].data();
        // The count returned applies to each row alike; the columns from there to the width are
        // left to the caller.
        ASSERT_EQ(c.done, Simd::splitPixelBytes(dst, dstRow, src.data(), srcRow, c.width, height, c.stride, span));
        for (int k = 0; k < 4; ++k) {
            // Three things must keep the marker value: unused lanes, the columns from the returned
            // count on, and the three padding bytes that end each destination row.
            const bool used = std::find(c.lanes.begin(), c.lanes.end(), k) != c.lanes.end();
            for (int y = 0; y < height; ++y)
                for (size_t x = 0; x < dstRow; ++x) {
                    const unsigned want = used && int(x) < c.done
                                              ? src[size_t(y) * srcRow + x * size_t(c.stride) + size_t(k)]
                                              : kUntouched;
                    ASSERT_EQ(want, unsigned(planes[size_t(k)][size_t(y) * dstRow + x]))
                        << "byte " << k << " at (" << x << ", " << y << ")";
                }
        }
    }
}

} // namespace

} // namespace PlaneSplitPixelsTestFile
