// GPU images and buffers: sizes, megatiles, transfers and their refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace MemoryTestFile {

namespace {

using namespace Ombri::GPGPU;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::PixelPlane;

// RoundUp takes the multiple first and the value second; a value already on a multiple stays as it
// is. GetTypeID maps t to -t - 1, which is its own inverse: -3 gives 2 and 2 gives -3.
TEST(GpuMemoryHelpers, RoundUpAndTypeIds)
{
    EXPECT_EQ(RoundUp(16, 33), 48);
    EXPECT_EQ(RoundUp(16, 32), 32);
    EXPECT_EQ(RoundUp(16, 0), 0);
    EXPECT_EQ(GetTypeID(-3), 2);
    EXPECT_EQ(GetTypeID(2), -3);
    EXPECT_EQ(GetTypeID(-1), 0);
    EXPECT_EQ(GetTypeID(1), -2);
}

// A rectangle to be cut under a size limit, with the number of tiles and the tile size that
// PrepareMegatiles must report.
struct MegatileCase {
    const char* name;
    SizeT<int> limit;
    RectT<int> rect;
    int count;
    SizeT<int> tile;
};

void PrintTo(const MegatileCase& c, std::ostream* os)
{
    *os << c.name << " (limit " << ::testing::PrintToString(c.limit) << ", rectangle "
        << ::testing::PrintToString(c.rect) << ')';
}

class Megatiles : public ::testing::TestWithParam<MegatileCase> {};

TEST_P(Megatiles, CountAndSize)
{
    const MegatileCase& c = GetParam();
    // Starting from -1 proves that both outputs are written: the empty, inverted and zero-limit
    // cases must come back as 0, not be left untouched.
    int count = -1;
    SizeT<int> tile(-1, -1);
    PrepareMegatiles(count, tile, c.limit, c.rect);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(tile.width, c.tile.width);
    EXPECT_EQ(tile.height, c.tile.height);
}

// The count is columns times rows, and a tile is an even share of the rectangle rather than the
// limit itself: 1000 x 300 under 512 needs 2 columns and 1 row, so each tile is 500 x 300. The
// offset rectangle is 1024 x 1024, hence 2 x 2 = 4 tiles of 512 x 512; its origin does not affect
// the result.
INSTANTIATE_TEST_SUITE_P(
    Table, Megatiles,
    ::testing::Values(MegatileCase{"limit512", {512, 512}, {0, 0, 1000, 300}, 2, {500, 300}},
                      MegatileCase{"limit500_rounds_to_512", {500, 500}, {0, 0, 1000, 300}, 2, {500, 300}},
                      MegatileCase{"offset_rect", {512, 512}, {100, 50, 1124, 1074}, 4, {512, 512}},
                      MegatileCase{"one_tile", {512, 512}, {0, 0, 7, 3}, 1, {7, 3}},
                      MegatileCase{"empty_rect", {512, 512}, {10, 10, 10, 40}, 0, {0, 0}},
                      MegatileCase{"inverted_rect", {512, 512}, {10, 10, 5, 40}, 0, {0, 0}},
                      MegatileCase{"zero_limit", {0, 0}, {0, 0, 10, 10}, 0, {0, 0}}),
    [](const ::testing::TestParamInfo<MegatileCase>& i) { return std::string(i.param.name); });

// Counts the writes and reads that reach the driver.
int g_writes = 0;
int g_reads = 0;
// The real entries, which each test must save before it installs the counting functions; saved
// afterwards, they would make those functions call themselves.
PFN_clEnqueueWriteBuffer g_realWrite = nullptr;
PFN_clEnqueueReadBuffer g_realRead = nullptr;

cl_int CL_API_CALL countingWrite(cl_command_queue q, cl_mem b, cl_bool blocking, size_t offset, size_t size,
                                 const void* p, cl_uint n, const cl_event* w, cl_event* e)
{
    ++g_writes;
    return g_realWrite(q, b, blocking, offset, size, p, n, w, e);
}

cl_int CL_API_CALL countingRead(cl_command_queue q, cl_mem b, cl_bool blocking, size_t offset, size_t size, void* p,
                                cl_uint n, const cl_event* w, cl_event* e)
{
    ++g_reads;
    return g_realRead(q, b, blocking, offset, size, p, n, w, e);
}

// A transfer of one rectangle, with the number of driver calls it must be split into. The same
// number is expected for the upload and the download.
struct StripCase {
    const char* name;
    int width, height, planes;
    int elementSize;
    RectT<int> rect;   // of the channel, transferred to its own position
    int writes;        // one per strip
};

void PrintTo(const StripCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.width << " x " << c.height << " x " << c.planes << " of " << c.elementSize
        << " bytes, rectangle " << ::testing::PrintToString(c.rect) << ')';
}

class Strips : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strips, WholeOrInTileBandStrips)
{
    const StripCase& c = GetParam();
    GPGPU_REQUIRE_LAYER(layer);
    GpgpuTest::TableGuard guard;
    g_realWrite = __clewEnqueueWriteBuffer;
    g_realRead = __clewEnqueueReadBuffer;
    __clewEnqueueWriteBuffer = &countingWrite;
    __clewEnqueueReadBuffer = &countingRead;
    // Channel types here are negative: -3 has 4 bytes per element, -2 has 2 and -1 has 1. The
    // channel's element size must match the image's, or the transfer is refused (see Refusals).
    const int type = c.elementSize == 4 ? -3 : c.elementSize == 2 ? -2 : -1;
    DataChannel channel(SizeT<int>(c.width, c.height), type);
    // A ramp, so that misplaced rows show.
    std::vector<unsigned char> bytes(static_cast<size_t>(c.width) * c.height * c.elementSize);
    // i * 7 alone repeats every 256 bytes, and the rows in the table are multiples of 256 bytes
    // long, so all rows would look alike. The i / 4093 term shifts them: with 16 KiB rows, row 0
    // starts with 0 and row 1 with 4.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + i / 4093) & 0xFF);
    setData(channel, channel.rect(), bytes.data(), static_cast<unsigned>(c.width * c.elementSize));
    gpuIOMemory image;
    ASSERT_TRUE(image.Create(layer->context, layer->queue, CL_MEM_READ_WRITE, SizeT<int>(c.width, c.height),
                             c.elementSize, 1, c.planes));
    // Reset after Create, so that only the transfers below are counted.
    g_writes = g_reads = 0;
    // Taking the last plane gives the three-plane cases a plane offset other than zero in the
    // buffer.
    const int plane = c.planes - 1;
    ASSERT_TRUE(image.Set(layer->queue, channel, c.rect, c.rect.topLeft(), plane));
    EXPECT_EQ(g_writes, c.writes);
    // A second channel receives the download; reading back into the source would let the
    // comparison pass even if nothing had moved.
    DataChannel back(SizeT<int>(c.width, c.height), type);
    ASSERT_TRUE(image.Get(layer->queue, back, c.rect, c.rect.topLeft(), plane));
    EXPECT_EQ(g_reads, c.writes);
    // Only the transferred rectangle is compared, packed without gaps between rows, because
    // nothing outside it was copied to the second channel.
    std::vector<unsigned char> a(static_cast<size_t>(c.rect.width()) * c.rect.height() * c.elementSize), b(a.size());
    getData(channel, c.rect, a.data(), static_cast<unsigned>(c.rect.width() * c.elementSize));
    getData(back, c.rect, b.data(), static_cast<unsigned>(c.rect.width() * c.elementSize));
    EXPECT_TRUE(a == b);
}

// Strips follow bands of rows. With 4096 floats a row takes 16 KiB, so 512 rows fill 8 MiB and
// 1024 rows need two writes. Rows 100 to 999 touch the bands 0 to 511 and 512 to 1023, again two.
// With 2048 floats a row takes 8 KiB, so all 1024 rows of the last case fit in 8 MiB and one write
// is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, Strips,
    ::testing::Values(
        // 4 MiB in one plane: one piece.
        StripCase{"float_4MiB_whole", 1024, 1024, 1, 4, {0, 0, 1024, 1024}, 1},
        // 16 KiB rows, 48 MiB in three planes: strips of 512 rows.
        StripCase{"float_48MiB_strips_of_512", 4096, 1024, 3, 4, {0, 0, 4096, 1024}, 2},
        // A rectangle starting inside a band: the first strip starts on the band.
        StripCase{"strips_from_row_100", 4096, 1024, 3, 4, {8, 100, 4000, 1000}, 2},
        // Just below the limit: 8 MiB - 1 row in one plane moves whole.
        StripCase{"below_limit_whole", 2048, 1023, 1, 4, {0, 0, 2048, 1023}, 1},
        // Exactly 8 MiB: strips (512 rows of 16 KiB).
        StripCase{"at_limit_strips", 2048, 1024, 1, 4, {0, 0, 2048, 1024}, 1}),
    [](const ::testing::TestParamInfo<StripCase>& i) { return std::string(i.param.name); });

// One transfer that Set and Get must both refuse, against a 40 x 30 channel and a two-plane image
// with a pitch of 32 and 20 rows.
struct RefusalCase {
    const char* name;
    RectT<int> rect;
    PointT<int> point;
    int plane;
    int channelType;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name << " (rectangle " << ::testing::PrintToString(c.rect) << ", point "
        << ::testing::PrintToString(c.point) << ", plane " << c.plane << ", type " << c.channelType << ')';
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, RefusedBeforeAnyCopy)
{
    const RefusalCase& c = GetParam();
    GPGPU_REQUIRE_LAYER(layer);
    GpgpuTest::TableGuard guard;
    g_realWrite = __clewEnqueueWriteBuffer;
    g_realRead = __clewEnqueueReadBuffer;
    __clewEnqueueWriteBuffer = &countingWrite;
    __clewEnqueueReadBuffer = &countingRead;
    // The channel is larger than the image, so a rectangle can lie inside the channel and still
    // not fit the image at the given point.
    DataChannel channel(SizeT<int>(40, 30), c.channelType);
    gpuIOMemory image;
    // 32 x 20 floats (pitch 32), two planes.
    ASSERT_TRUE(image.Create(layer->context, layer->queue, CL_MEM_READ_WRITE, SizeT<int>(30, 20), 4, 16, 2));
    g_writes = g_reads = 0;
    EXPECT_FALSE(image.Set(layer->queue, channel, c.rect, c.point, c.plane));
    EXPECT_FALSE(image.Get(layer->queue, channel, c.rect, c.point, c.plane));
    // The return value alone would not show that the driver was never called; the zero counters
    // do.
    EXPECT_EQ(g_writes, 0);
    EXPECT_EQ(g_reads, 0);
}

// Each case breaks one rule and keeps to the others. Too tall: 6 + 15 = 21 rows against 20. Too
// wide: 3 + 30 = 33 elements against the pitch of 32, not the width of 30. Outside the channel:
// right edge 45 against 40. Plane 2 is one past the last, and type -1 has 1 byte per element where
// the image has 4.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(RefusalCase{"negative_point_x", {0, 0, 10, 10}, {-1, 0}, 0, -3},
                      RefusalCase{"negative_point_y", {0, 0, 10, 10}, {0, -5}, 0, -3},
                      RefusalCase{"empty_rect", {5, 5, 5, 10}, {0, 0}, 0, -3},
                      RefusalCase{"inverted_rect", {9, 5, 3, 10}, {0, 0}, 0, -3},
                      RefusalCase{"rect_outside_channel", {30, 20, 45, 25}, {0, 0}, 0, -3},
                      RefusalCase{"negative_rect", {-4, 0, 4, 4}, {0, 0}, 0, -3},
                      RefusalCase{"too_tall_at_point", {0, 0, 10, 15}, {0, 6}, 0, -3},
                      RefusalCase{"too_wide_for_pitch", {0, 0, 30, 5}, {3, 0}, 0, -3},
                      RefusalCase{"plane_beyond", {0, 0, 10, 10}, {0, 0}, 2, -3},
                      RefusalCase{"negative_plane", {0, 0, 10, 10}, {0, 0}, -1, -3},
                      RefusalCase{"other_element_size", {0, 0, 10, 10}, {0, 0}, 0, -1}),
    [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// The staging buffer starts on a cache line whatever its size (a large vector
// of bytes otherwise gets the allocator's 16-byte alignment).
TEST(GpuMemoryHelpers, StagingBytesStartOnACacheLine)
{
    for (std::size_t size : {std::size_t(1), std::size_t(4095), std::size_t(2353152), kStagingLimit}) {
        std::vector<unsigned char, StagingAllocator<unsigned char>> bytes(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % 64, 0u) << size;
        bytes.resize(size + 100);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % 64, 0u) << size << " grown";
    }
}

TEST(GpuImage, RowsLongerThanTheStagingBufferAreRefused)
{
    GPGPU_REQUIRE_LAYER(layer);
    // 2^21 + 16 floats per row: one row exceeds 8 MiB.
    const int width = (1 << 21) + 16;
    DataChannel channel(SizeT<int>(width, 1), -3);
    gpuIOMemory image;
    // Creating the image succeeds, as the staging limit binds transfers and not the buffer on the
    // device. A transfer is split between rows, never inside one, so a row of 8 MiB + 64 bytes
    // cannot be moved.
    ASSERT_TRUE(image.Create(layer->context, layer->queue, CL_MEM_READ_WRITE, SizeT<int>(width, 1), 4, 1, 1));
    EXPECT_FALSE(image.Set(layer->queue, channel, RectT<int>(0, 0, width, 1), PointT<int>(0, 0), 0));
    EXPECT_FALSE(image.Get(layer->queue, channel, RectT<int>(0, 0, width, 1), PointT<int>(0, 0), 0));
}

TEST(GpuImage, SizesThatOverflowAreRefused)
{
    GPGPU_REQUIRE_LAYER(layer);
    gpuIOMemory image;
    // 2^31 - 1 rounded up to a multiple of 16 no longer fits an int.
    EXPECT_FALSE(image.Create(layer->context, layer->queue, CL_MEM_READ_WRITE, SizeT<int>(0x7FFFFFFF, 1), 4, 16, 1));
    // A negative width is refused as well, before it could turn into a huge unsigned byte count.
    EXPECT_FALSE(image.Create(layer->context, layer->queue, CL_MEM_READ_WRITE, SizeT<int>(-5, 10), 4, 1, 1));
}

// How many of the next buffer creations are to fail; it counts down to 0, after which calls reach
// the real entry again.
int g_failAllocations = 0;
PFN_clCreateBuffer g_realCreate = nullptr;
cl_mem CL_API_CALL failingCreate(cl_context c, cl_mem_flags f, size_t s, void* p, cl_int* err)
{
    if (g_failAllocations > 0) {
        --g_failAllocations;
        if (err)
            *err = CL_MEM_OBJECT_ALLOCATION_FAILURE;
        return nullptr;
    }
    return g_realCreate(c, f, s, p, err);
}

TEST(GpuImage, CreateAfterAFailedAllocationAllocates)
{
    GPGPU_REQUIRE_LAYER(layer);
    GpgpuTest::TableGuard guard;
    g_realCreate = __clewCreateBuffer;
    __clewCreateBuffer = &failingCreate;
    gpuIOMemory image;
    // SetParams fixes the context, queue, flags, element size, pitch multiple and plane count, so
    // the Create calls below need only a rectangle.
    image.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    g_failAllocations = 1;
    EXPECT_FALSE(image.Create(RectT<int>(0, 0, 64, 64)));
    EXPECT_EQ(image.allocated(), 0u);
    // The second request is smaller on purpose. Had the failed 64 x 64 size been recorded as
    // allocated, 32 x 32 would seem to fit already and the buffer would stay null.
    EXPECT_TRUE(image.Create(RectT<int>(0, 0, 32, 32)));
    EXPECT_NE(image.buffer(), nullptr);

    gpuConstMemory weights;
    // The same trap for the constant buffer: 1024 bytes fail, then 512 must really be allocated.
    g_failAllocations = 1;
    EXPECT_FALSE(weights.Create(layer->context, layer->queue, 1024));
    EXPECT_EQ(weights.capacity(), 0u);
    EXPECT_TRUE(weights.Create(layer->context, layer->queue, 512));
    EXPECT_NE(weights.buffer(), nullptr);
    const float w[4] = {1, 2, 3, 4};
    // Size comes before offset: 496 + 16 = 512 ends exactly at the capacity and is accepted, while
    // 500 + 16 = 516 runs past it.
    EXPECT_TRUE(weights.Set(layer->queue, w, 16, 496));
    EXPECT_FALSE(weights.Set(layer->queue, w, 16, 500));
}

TEST(GpuImage, RoundTripsInTheThreeTypesWithOffsets)
{
    GPGPU_REQUIRE_LAYER(layer);
    for (int type : {-1, -2, -3}) {
        const int es = type == -1 ? 1 : type == -2 ? 2 : 4;
        DataChannel channel(SizeT<int>(70, 50), type);
        std::vector<unsigned char> bytes(70 * 50 * es);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 13 + 5);
        setData(channel, channel.rect(), bytes.data(), 70 * es);
        gpuIOMemory image;
        image.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, es, 16, 2);
        // The image covers 40 x 30 elements at (100, 100). The transfer point below counts from
        // the image's own corner, so (3, 4) is valid although it lies outside that rectangle.
        ASSERT_TRUE(image.Create(RectT<int>(100, 100, 140, 130)));
        // The rectangle is 34 x 24, so at (3, 4) it ends at column 37 and row 28, inside the
        // image. Source and destination positions differ, which would reveal a mix-up of the two.
        const RectT<int> rect(11, 7, 45, 31);
        const PointT<int> point(3, 4);
        ASSERT_TRUE(image.Set(layer->queue, channel, rect, point, 1)) << type;
        DataChannel back(SizeT<int>(70, 50), type);
        ASSERT_TRUE(image.Get(layer->queue, back, rect, point, 1)) << type;
        std::vector<unsigned char> a(rect.width() * rect.height() * es), b(a.size());
        getData(channel, rect, a.data(), rect.width() * es);
        getData(back, rect, b.data(), rect.width() * es);
        EXPECT_TRUE(a == b) << type;
        // The plane copy puts plane 1 into plane 0 of another image.
        gpuIOMemory copy;
        // The copy gets the same element size, pitch multiple, plane count and rectangle, so both
        // buffers have the same layout.
        copy.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, es, 16, 2);
        ASSERT_TRUE(copy.Create(RectT<int>(100, 100, 140, 130)));
        // The source plane comes first, then the destination plane. Reading plane 0 of the copy
        // below must give the bytes uploaded to plane 1 of the original.
        ASSERT_TRUE(copy.Set(layer->queue, image, 1, 0));
        // With two planes the valid indices are 0 and 1, so source plane 2 is refused.
        EXPECT_FALSE(copy.Set(layer->queue, image, 2, 0));
        DataChannel viaCopy(SizeT<int>(70, 50), type);
        ASSERT_TRUE(copy.Get(layer->queue, viaCopy, rect, point, 0));
        getData(viaCopy, rect, b.data(), rect.width() * es);
        EXPECT_TRUE(a == b) << type;
    }
}

TEST(GpuImage, DescriptorAndSwap)
{
    GPGPU_REQUIRE_LAYER(layer);
    gpuIOMemory a, b;
    a.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    b.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 4, 1, 1);
    ASSERT_TRUE(a.Create(RectT<int>(10, 20, 43, 30)));
    ASSERT_TRUE(b.Create(RectT<int>(0, 0, 5, 7)));
    // The descriptor holds the point relative to the image's rectangle, then the rectangle's size:
    // (12 - 10, 25 - 20) = (2, 5) and 33 x 10. The pitch is the width of 33 rounded up to a
    // multiple of 16, which is 48.
    const gpuIOMemory::Desc d = a.GetDesc(PointT<int>(12, 25));
    EXPECT_EQ(d.pos.s[0], 2);
    EXPECT_EQ(d.pos.s[1], 5);
    EXPECT_EQ(d.pos.s[2], 33);
    EXPECT_EQ(d.pos.s[3], 10);
    EXPECT_EQ(d.pitch, 48);
    const cl_mem bufferA = a.buffer();
    // The buffer and its pitch must change hands together; a buffer used with the other image's
    // pitch would be addressed at the wrong rows.
    a.swap(b);
    EXPECT_EQ(b.buffer(), bufferA);
    EXPECT_EQ(b.pitch(), 48);
    EXPECT_EQ(a.pitch(), 5);
    // The two images differ in size, so this equality would break if swap exchanged the allocated
    // size without the staging capacity.
    EXPECT_EQ(a.stagingCapacity(), a.allocated());
}

TEST(GpuImage, WholePlaneTransfersAreTrueOnlyWhenEveryChannelMoved)
{
    GPGPU_REQUIRE_LAYER(layer);
    ChannelSet rgb;
    rgb.addChannel(Channel::Red);
    rgb.addChannel(Channel::Green);
    rgb.addChannel(Channel::Blue);
    PixelPlane plane(rgb, -3, SizeT<int>(20, 10));
    gpuIOMemory image;
    image.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 4, 16, 3);
    ASSERT_TRUE(image.Create(RectT<int>(0, 0, 20, 10)));
    const RectT<int> rect(0, 0, 20, 10);
    // The set of channels selects what moves; red, green and blue take up the image's three
    // planes.
    EXPECT_TRUE(image.Set(layer->queue, plane, rect, PointT<int>(0, 0), rgb));
    EXPECT_TRUE(image.Get(layer->queue, plane, rect, PointT<int>(0, 0), rgb));
    // A fourth channel has no plane in the image: the transfer as a whole fails.
    ChannelSet four = rgb;
    four.addChannel(Channel::Alpha);
    PixelPlane withAlpha(four, -3, SizeT<int>(20, 10));
    // Three channels have a plane and alpha would need a fourth. A partial transfer must not be
    // reported as success, in either direction.
    EXPECT_FALSE(image.Set(layer->queue, withAlpha, rect, PointT<int>(0, 0), four));
    EXPECT_FALSE(image.Get(layer->queue, withAlpha, rect, PointT<int>(0, 0), four));
    // A channel the plane lacks fails as well.
    EXPECT_FALSE(image.Set(layer->queue, plane, rect, PointT<int>(0, 0), four));
}

} // namespace

} // namespace MemoryTestFile
