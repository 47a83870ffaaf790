/*
 * Checks the stream class that reads and writes scalars and arrays in either byte order, the
 * errors it raises and the way rows pass through its codec. Most tests build a stream over bytes
 * in memory, call one operation and then compare the value, the stream position and, for
 * positional forms, the caller's offset. Plain reads move the position; positional reads leave it
 * in place and advance the offset instead. Failing scalars throw a message, while buffer reads
 * report failure by their count. Devices that record request sizes, or refuse the data, stand in
 * where the interest is in what reaches the device.
 */
#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

#include "fileformat/BaseCodec.h"
#include "fileformat/BaseReadWrite.h"
#include "tests/fileformat/StreamTestSupport.h"

namespace BaseReadWriteTestFile {

namespace {

using namespace OmbriTest;
using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::float16;
using Ombri::Document::FileFormat::float24;
using Ombri::Document::FileFormat::uint24;
namespace Codecs = Ombri::Document::FileFormat::Codecs;

constexpr unsigned short kLE = BaseReadWrite::LittleEndian;
constexpr unsigned short kBE = BaseReadWrite::BigEndian;

// Ascending bytes make the order visible in the digits of a result: the first four read as
// 0x01020304 big-endian and as 0x04030201 little-endian.
const Bytes kEight = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// Copying the bytes with memcpy reinterprets the bits without breaking the aliasing rules, which a
// pointer cast would do. The two functions below work the same way for doubles, in both
// directions.
float floatOfBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
double doubleOfBits(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
uint64_t bitsOf(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

// ---------------------------------------------------------------------------
// Byte order chosen at construction.

TEST(BaseReadWrite, OrderWordOfTheConstructor)
{
    // Only 0x4D4D selects big-endian. Zero and an unknown word such as 0x1234 fall back to
    // little-endian, and the stream then reports the order it fell back to, not the word it was
    // given.
    struct Case {
        unsigned short order;
        uint16_t word;
        unsigned short kept;
    } cases[] = {{0x4D4D, 0x1234, kBE}, {0x4949, 0x3412, kLE}, {0, 0x3412, kLE}, {0x1234, 0x3412, kLE}};
    for (const Case& c : cases) {
        MemoryStream s({0x12, 0x34}, c.order);
        EXPECT_EQ(s->ReadWord(), c.word) << std::hex << c.order;
        EXPECT_EQ(s->ByteOrder(), c.kept) << std::hex << c.order;
    }
}

// ---------------------------------------------------------------------------
// Scalar reads: plain and at an offset, in both orders.

struct ScalarCase {
    // Becomes the suffix of the generated test's name, so it has to be unique in the table and
    // limited to characters googletest accepts there.
    const char* name;
    unsigned short order;
    int size;                                          // bytes the value takes
    // Integers and floating-point values are both widened to 64 bits of raw pattern, so a single
    // comparison with expected serves every row of the table.
    std::function<uint64_t(BaseReadWrite&)> plain;     // value's bits
    std::function<uint64_t(BaseReadWrite&, uint64_t&)> at;
    uint64_t expected;                                 // bits of the value of 01 02 03 ...
};

// Googletest finds this overload through the argument's namespace and prints the case by name;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const ScalarCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScalarReads : public ::testing::TestWithParam<ScalarCase> {
};

// Runs three independent checks on each table row: the plain read, the positional read and both
// reads on data that is one byte short. Each block builds its own stream, so no position carries
// over from one check to the next.
TEST_P(ScalarReads, ValueSizeAndPosition)
{
    const ScalarCase c = GetParam();
    {
        MemoryStream s(kEight, c.order);
        EXPECT_EQ(c.plain(s.stream()), c.expected);
        EXPECT_EQ(s->Position(), c.size);
    }
    {
        // At an offset: the position stays, the offset advances by the size.
        MemoryStream s(Bytes{0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, c.order);
        // Two reads put the position at 2, away from both the offset 1 and the place where the
        // value ends, so a positional read that failed to restore the position would be noticed.
        s->GetChar();
        s->GetChar();
        uint64_t offset = 1;
        EXPECT_EQ(c.at(s.stream(), offset), c.expected);
        // The offset starts at 1 to step over the EE byte, so a four-byte value leaves it at 5.
        EXPECT_EQ(offset, 1u + c.size);
        EXPECT_EQ(s->Position(), 2);
    }
    {
        // One byte short: "Read error!", for both forms; the positional form
        // leaves the position and the offset alone.
        const Bytes shortData(kEight.begin(), kEight.begin() + (c.size - 1));
        // A one-byte value gets an empty stream here, because c.size - 1 is then 0. A second
        // stream is used for the positional form so that the failed plain read cannot affect its
        // position.
        MemoryStream s(shortData, c.order);
        EXPECT_EQ(errorOf([&] { c.plain(s.stream()); }), "Read error!");
        MemoryStream t(shortData, c.order);
        uint64_t offset = 0;
        EXPECT_EQ(errorOf([&] { c.at(t.stream(), offset); }), "Read error!");
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(t->Position(), 0);
    }
}

// The pattern is copied into 32 bits first and widened on return, so the upper half of the result
// is zero and can be compared with a 32-bit literal.
uint64_t floatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The float and double rows expect the same patterns as the integer rows of equal width. Comparing
// bits instead of values catches a swap that is wrong in one byte, even where the numbers involved
// are tiny and would look alike when printed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalarReads,
    ::testing::Values(
        ScalarCase{"GetChar", kBE, 1, [](BaseReadWrite& s) { return s.GetChar(); },
                   [](BaseReadWrite& s, uint64_t& o) { return s.GetChar(o); }, 0x01},
        ScalarCase{"WordBE", kBE, 2, [](BaseReadWrite& s) { return s.ReadWord(); },
                   [](BaseReadWrite& s, uint64_t& o) { return s.ReadWord(o); }, 0x0102},
        ScalarCase{"WordLE", kLE, 2, [](BaseReadWrite& s) { return s.ReadWord(); },
                   [](BaseReadWrite& s, uint64_t& o) { return s.ReadWord(o); }, 0x0201},
        ScalarCase{"LongBE", kBE, 4, [](BaseReadWrite& s) { return s.ReadLong(); },
                   [](BaseReadWrite& s, uint64_t& o) { return s.ReadLong(o); }, 0x01020304},
        ScalarCase{"LongLE", kLE, 4, [](BaseReadWrite& s) { return s.ReadLong(); },
                   [](BaseReadWrite& s, uint64_t& o) { return s.ReadLong(o); }, 0x04030201},
        ScalarCase{"LongLongBE", kBE, 8, [](BaseReadWrite& s) { return s.ReadLongLong(); },
                   [](BaseReadWrite& s, uint64_t& o) { return s.ReadLongLong(o); }, 0x0102030405060708ull},
        ScalarCase{"LongLongLE", kLE, 8, [](BaseReadWrite& s) { return s.ReadLongLong(); },
                   [](BaseReadWrite& s, uint64_t& o) { return s.ReadLongLong(o); }, 0x0807060504030201ull},
        ScalarCase{"FloatBE", kBE, 4, [](BaseReadWrite& s) { return floatBits(s.ReadFloat()); },
                   [](BaseReadWrite& s, uint64_t& o) { return floatBits(s.ReadFloat(o)); }, 0x01020304},
        ScalarCase{"FloatLE", kLE, 4, [](BaseReadWrite& s) { return floatBits(s.ReadFloat()); },
                   [](BaseReadWrite& s, uint64_t& o) { return floatBits(s.ReadFloat(o)); }, 0x04030201},
        ScalarCase{"DoubleBE", kBE, 8, [](BaseReadWrite& s) { return bitsOf(s.ReadDouble()); },
                   [](BaseReadWrite& s, uint64_t& o) { return bitsOf(s.ReadDouble(o)); }, 0x0102030405060708ull},
        ScalarCase{"DoubleLE", kLE, 8, [](BaseReadWrite& s) { return bitsOf(s.ReadDouble()); },
                   [](BaseReadWrite& s, uint64_t& o) { return bitsOf(s.ReadDouble(o)); }, 0x0807060504030201ull}),
    [](const ::testing::TestParamInfo<ScalarCase>& info) { return info.param.name; });

TEST(BaseReadWrite, FloatingPointValues)
{
    // In big-endian order 3F 80 00 00 has sign 0 and a biased exponent of 127, which is 1.0. The
    // eight bytes from C0 on have the sign set and a biased exponent of 1024, which is -2.0.
    MemoryStream s({0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0, 0, 0, 0, 0, 0}, kBE);
    EXPECT_EQ(s->ReadFloat(), 1.0f);
    EXPECT_EQ(s->ReadDouble(), -2.0);
    // The two conversion helpers are checked against the same patterns, independent of the stream.
    EXPECT_EQ(floatOfBits(0x3F800000), 1.0f);
    EXPECT_EQ(doubleOfBits(0xC000000000000000ull), -2.0);
}

TEST(BaseReadWrite, PositionalReadSeekErrors)
{
    // An offset past the end of a read-only buffer, and one beyond the signed
    // range that no device can seek to: "Seek error!", nothing moves.
    for (uint64_t bad : {uint64_t(100), uint64_t(1) << 63, ~uint64_t(0)}) {
        MemoryStream s(kEight, kLE);
        s->GetChar();
        // The loop value is copied because the read takes the offset by reference; bad stays
        // intact for the comparison that follows.
        uint64_t offset = bad;
        EXPECT_EQ(errorOf([&] { s->ReadLong(offset); }), "Seek error!") << bad;
        EXPECT_EQ(offset, bad);
        EXPECT_EQ(s->Position(), 1);
    }
    // At the very end the seek succeeds and the read fails.
    MemoryStream s(kEight, kBE);
    // Offset 8 equals the size of the data: a valid place to seek to, with no bytes behind it. The
    // error text is therefore the one for reading, and the offset and position stay as they were.
    uint64_t offset = 8;
    EXPECT_EQ(errorOf([&] { s->ReadLong(offset); }), "Read error!");
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(s->Position(), 0);
}

TEST(BaseReadWrite, ConsecutiveValuesAtAnOffset)
{
    // The offset carries the state from call to call: 0, 2, 4 and finally 8, while the stream's
    // own position stays at 0 throughout.
    MemoryStream s(kEight, kBE);
    uint64_t offset = 0;
    EXPECT_EQ(s->ReadWord(offset), 0x0102);
    EXPECT_EQ(s->ReadWord(offset), 0x0304);
    EXPECT_EQ(s->ReadLong(offset), 0x05060708u);
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(s->Position(), 0);
}

TEST(BaseReadWrite, UngetCharAndSkip)
{
    MemoryStream s(kEight, kLE);
    EXPECT_EQ(s->GetChar(), 0x01);
    // Pushing the byte back undoes the read, so the next GetChar returns the same byte and the
    // position counts on from 1 again.
    s->ungetChar(0x01);
    EXPECT_EQ(s->GetChar(), 0x01);
    // The position goes from 1 to 4, the read of 05 makes it 5, and the skip of -5 returns it to
    // the start.
    EXPECT_TRUE(s->Skip(3));
    EXPECT_EQ(s->GetChar(), 0x05);
    EXPECT_TRUE(s->Skip(-5));
    EXPECT_EQ(s->Position(), 0);
    // A skip that would land before the start, or far beyond the end, returns false instead of
    // throwing, and the position stays at 0.
    EXPECT_FALSE(s->Skip(-1));
    EXPECT_FALSE(s->Skip(std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(s->Position(), 0);
}

// ---------------------------------------------------------------------------
// Buffer reads.

TEST(BaseReadWrite, WordBufferWithFiveBytesLeft)
{
    // Five bytes hold two whole words and one odd byte. The count covers the whole words only, yet
    // the odd byte still arrives in the array, unswapped, as the fifth byte of its memory.
    const Bytes data = {0x11, 0x22, 0x33, 0x44, 0x55};
    for (unsigned short order : {kLE, kBE}) {
        MemoryStream s(data, order);
        uint16_t words[10] = {};
        EXPECT_EQ(s->ReadBuffer(words, 10), 2);
        // The array is compared as memory, so the expected bytes are those of a little-endian
        // host: 11 22 from a big-endian stream is the value 0x1122, which is stored as 22 11.
        const unsigned char* raw = reinterpret_cast<const unsigned char*>(words);
        const Bytes expected = order == kBE ? Bytes{0x22, 0x11, 0x44, 0x33, 0x55} : data;
        EXPECT_EQ(hex(raw, 5), hex(expected)) << std::hex << order;
    }
}

TEST(BaseReadWrite, ThreeByteElementsSwapFirstAndThird)
{
    const Bytes data = {1, 2, 3, 4, 5, 6};
    for (unsigned short order : {kLE, kBE}) {
        MemoryStream s(data, order);
        // These elements are plain arrays of three bytes. Swapping only the first and the third
        // reverses one completely, since the middle byte stays in place: 01 02 03 becomes 03 02
        // 01.
        uint24 u[2];
        EXPECT_EQ(s->ReadBuffer(u, 2), 2);
        EXPECT_EQ(hex(u[0].bytes, 3) + " " + hex(u[1].bytes, 3), order == kBE ? "03 02 01 06 05 04" : "01 02 03 04 05 06");
        MemoryStream t(data, order);
        float24 f[2];
        EXPECT_EQ(t->ReadBuffer(f, 2), 2);
        EXPECT_EQ(hex(f[0].bytes, 3), order == kBE ? "03 02 01" : "01 02 03");
    }
}

// Every element type: three elements of the bytes 01 02 03 ..., whole elements
// reversed in a big-endian stream; seven elements asked, three there.
template <typename T>
void checkElementRead(unsigned short order)
{
    // The size of T drives the whole check: the data is three elements long, and the reversal
    // works on blocks of n bytes. The largest element has 8 bytes, so the values run up to 24 and
    // no two bytes are alike.
    constexpr size_t n = sizeof(T);
    Bytes data(3 * n);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i + 1);
    Bytes expected = data;
    if (order == kBE)
        for (size_t e = 0; e < 3; ++e)
            std::reverse(expected.begin() + e * n, expected.begin() + (e + 1) * n);
    MemoryStream s(data, order);
    // Room for seven elements although the data holds three, so the returned count has to come
    // from the bytes that were read and not from the request.
    T out[7];
    std::memset(out, 0, sizeof out);
    ASSERT_EQ(s->ReadBuffer(out, 7), 3) << n;
    EXPECT_EQ(hex(reinterpret_cast<const unsigned char*>(out), 3 * n), hex(expected)) << "element size " << n;
}

TEST(BaseReadWrite, EveryElementTypeInBothOrders)
{
    for (unsigned short order : {kLE, kBE}) {
        // Names the byte order in a failure message, which the helper's own messages do not
        // contain.
        SCOPED_TRACE(order);
        checkElementRead<unsigned char>(order);
        checkElementRead<uint16_t>(order);
        checkElementRead<uint24>(order);
        checkElementRead<uint32_t>(order);
        checkElementRead<uint64_t>(order);
        checkElementRead<float16>(order);
        checkElementRead<float24>(order);
        checkElementRead<float>(order);
        checkElementRead<double>(order);
    }
}

TEST(BaseReadWrite, BufferReadsOfNoPositiveOrOverflowingCountReadNothing)
{
    MemoryStream s(kEight, kBE);
    // One pair of arrays serves both the plain and the positional calls. Counts that are zero,
    // negative or too large must be turned down before the device or the offset is touched.
    uint16_t w[4] = {};
    double d[1] = {};
    uint64_t offset = 0;
    EXPECT_EQ(s->ReadBuffer(w, 0), 0);
    EXPECT_EQ(s->ReadBuffer(w, -1), 0);
    EXPECT_EQ(s->ReadBuffer(w, std::numeric_limits<int64_t>::min()), 0);
    // Byte sizes beyond 64 bits: the multiplication would wrap to a small read.
    EXPECT_EQ(s->ReadBuffer(w, std::numeric_limits<int64_t>::max() / 2 + 2), 0);
    // The count is 2^60, and at 8 bytes each that makes 2^63, one more than a signed 64-bit size
    // can hold. The word count used around it is 2^62 + 1, which needs 2^63 + 2 bytes.
    EXPECT_EQ(s->ReadBuffer(d, std::numeric_limits<int64_t>::max() / 8 + 1), 0);
    EXPECT_EQ(s->ReadBuffer(w, std::numeric_limits<int64_t>::max() / 2 + 2, offset), 0);
    EXPECT_EQ(s->ReadBuffer(w, -3, offset), 0);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(s->Position(), 0);
    // An ordinary read afterwards still finds all eight bytes, so none of the refused calls
    // consumed data or left the stream unusable.
    EXPECT_EQ(s->ReadBuffer(w, 4), 4);
}

TEST(BaseReadWrite, PositionalBufferReads)
{
    MemoryStream s({0xAA, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, kLE);
    s->GetChar();
    uint32_t v[3] = {};
    // The array starts behind the AA byte. Three elements of 4 bytes move the offset from 1 to 13,
    // while the position stays at 1, where GetChar left it.
    uint64_t offset = 1;
    EXPECT_EQ(s->ReadBuffer(v, 3, offset), 3);
    EXPECT_EQ(offset, 13u);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 1u);
    EXPECT_EQ(v[2], 2u);
    EXPECT_EQ(s->Position(), 1);

    // A seek that fails returns 0 and leaves the offset alone.
    offset = 1000;
    EXPECT_EQ(s->ReadBuffer(v, 3, offset), 0);
    EXPECT_EQ(offset, 1000u);
    // The largest unsigned offset does not fit the signed range a device can seek in. It must come
    // back unchanged instead of wrapping round.
    offset = ~uint64_t(0);
    unsigned char b[2];
    EXPECT_EQ(s->ReadBuffer(b, 2, offset), 0);
    EXPECT_EQ(offset, ~uint64_t(0));

    // A short read counts whole elements and advances by the bytes read.
    MemoryStream t({0x00, 0x01, 0x02}, kBE);
    uint16_t w[4] = {};
    offset = 0;
    EXPECT_EQ(t->ReadBuffer(w, 4, offset), 1);
    // The offset is 3 and not 2: the odd byte counts as read although it makes no whole word. A
    // caller therefore can't work out the new offset from the returned count.
    EXPECT_EQ(offset, 3u);
    EXPECT_EQ(w[0], 0x0001);
}

// ---------------------------------------------------------------------------
// Read(n) and ReadAll().

TEST(BaseReadWrite, ReadNeverAsksForMoreThanRemains)
{
    // Zero and negative lengths give an empty result, and a length beyond the data gives what is
    // left, without an error. The last case is the greatest length the type can hold.
    struct Case {
        int64_t n;
        int expectedSize;
    } cases[] = {{0, 0}, {-5, 0}, {3, 3}, {10, 8}, {std::numeric_limits<int64_t>::max(), 8}};
    for (const Case& c : cases) {
        RecordingDevice device(kEight);
        BaseReadWrite s(&device, kLE);
        const QByteArray got = s.Read(c.n);
        EXPECT_EQ(got.size(), c.expectedSize) << c.n;
        // The request itself has to be cut to the remaining 8 bytes, not just the result.
        // Otherwise a huge length would be passed on to the device as it stands.
        EXPECT_LE(device.largestRequest, 8) << c.n;
    }
    // Past the end nothing remains.
    RecordingDevice device(kEight);
    BaseReadWrite s(&device, kLE);
    s.Seek(8);
    EXPECT_TRUE(s.Read(1000).isEmpty());
    EXPECT_EQ(device.largestRequest, 0);
}

TEST(BaseReadWrite, ReadOfASequentialDeviceGrowsWithTheData)
{
    Bytes data(200000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    // The device is sequential, so it can't tell in advance how much data remains, and a request
    // can't be cut to the rest beforehand.
    RecordingDevice device(data, true);
    BaseReadWrite s(&device, kLE);
    EXPECT_EQ(toBytes(s.Read(10)), Bytes(data.begin(), data.begin() + 10));
    const QByteArray rest = s.Read(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(toBytes(rest), Bytes(data.begin() + 10, data.end()));
    // After the first 10 bytes, 199990 are left, which takes at least four requests of at most
    // 65536 bytes. The result has to join those pieces without a gap, and the bound keeps the
    // requests small whatever length is asked for.
    EXPECT_LE(device.largestRequest, 64 * 1024);
}

TEST(BaseReadWrite, ReadAllTakesTheRest)
{
    MemoryStream s(kEight, kLE);
    s->Skip(5);
    EXPECT_EQ(toBytes(s->ReadAll()), (Bytes{6, 7, 8}));
    // Once the rest has been taken, a further call returns an empty array and not an error.
    EXPECT_TRUE(s->ReadAll().isEmpty());
}

// ---------------------------------------------------------------------------
// Writes.

TEST(BaseReadWrite, ZeroTerminatedTexts)
{
    // The result counts the terminating zero, so "AB" gives 3. An empty text still writes its
    // terminator, whereas a null pointer writes nothing at all and returns 0.
    struct Case {
        const char* text;
        int64_t result;
        Bytes bytes;
    } cases[] = {{"AB", 3, {0x41, 0x42, 0x00}}, {"", 1, {0x00}}, {nullptr, 0, {}}};
    for (const Case& c : cases) {
        MemoryStream s(kLE);
        EXPECT_EQ(s->WriteBuffer(c.text), c.result);
        EXPECT_EQ(hex(s.written()), hex(c.bytes));
    }
}

// A stream that counts the scalar writes it sees.
class CountingStream : public BaseReadWrite {
public:
    using BaseReadWrite::BaseReadWrite;
    // Counts the call and passes it on, so the bytes written are the same as without the counter.
    // It only sees buffer writes that call the scalar writer virtually.
    int WriteWord(uint16_t v) override
    {
        ++words;
        return BaseReadWrite::WriteWord(v);
    }
    int WriteDouble(double v) override
    {
        ++doubles;
        return BaseReadWrite::WriteDouble(v);
    }
    int words = 0;
    int doubles = 0;
};

TEST(BaseReadWrite, BigEndianBufferWritesGoThroughTheScalarWriters)
{
    const uint16_t words[3] = {0x0102, 0x0304, 0x0506};
    const double values[2] = {1.0, -2.0};
    for (unsigned short order : {kLE, kBE}) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        CountingStream s(&buffer, order);
        EXPECT_EQ(s.WriteBuffer(words, 3), 6);
        EXPECT_EQ(s.WriteBuffer(values, 2), 16);
        // Big-endian buffers go out element by element through the overridable writers: 3 words
        // and 2 doubles. Little-endian buffers make no such calls, so an override of a scalar
        // writer has no part in them.
        EXPECT_EQ(s.words, order == kBE ? 3 : 0);
        EXPECT_EQ(s.doubles, order == kBE ? 2 : 0);
        const Bytes expected = order == kBE
                                   ? Bytes{1, 2, 3, 4, 5, 6, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0}
                                   : Bytes{2, 1, 4, 3, 6, 5, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0};
        EXPECT_EQ(hex(toBytes(data)), hex(expected)) << std::hex << order;
    }
}

TEST(BaseReadWrite, ScalarWritesRoundTripInBothOrders)
{
    for (unsigned short order : {kLE, kBE}) {
        MemoryStream w(order);
        EXPECT_EQ(w->PutChar(0xAB), 1);
        EXPECT_EQ(w->WriteWord(0xBEEF), 2);
        // The patterns have no symmetry between their bytes, so a swapped byte shows. The double
        // 1e300 lies beyond the range of a float and would not survive being narrowed on the way.
        EXPECT_EQ(w->WriteLong(0xDEADBEEF), 4);
        EXPECT_EQ(w->WriteLongLong(0x0123456789ABCDEFull), 8);
        EXPECT_EQ(w->WriteFloat(-0.375f), 4);
        EXPECT_EQ(w->WriteDouble(1e300), 8);
        const uint32_t longs[2] = {1, 0x80000000u};
        const uint64_t longlongs[1] = {0x1122334455667788ull};
        const float floats[1] = {2.5f};
        EXPECT_EQ(w->WriteBuffer(longs, 2), 8);
        EXPECT_EQ(w->WriteBuffer(longlongs, 1), 8);
        EXPECT_EQ(w->WriteBuffer(floats, 1), 4);
        const Bytes bytes = w.written();
        // The scalars take 1 + 2 + 4 + 8 + 4 + 8 = 27 bytes and the three buffers 8 + 8 + 4 = 20.
        // The later checks index into these bytes, hence the assertion.
        ASSERT_EQ(bytes.size(), 47u);
        // Byte 1 is the first byte of the word 0xBEEF. Reading back alone would not notice if
        // writer and reader both ignored the order.
        EXPECT_EQ(bytes[1], order == kBE ? 0xBE : 0xEF);

        MemoryStream r(bytes, order);
        EXPECT_EQ(r->GetChar(), 0xAB);
        EXPECT_EQ(r->ReadWord(), 0xBEEF);
        EXPECT_EQ(r->ReadLong(), 0xDEADBEEFu);
        EXPECT_EQ(r->ReadLongLong(), 0x0123456789ABCDEFull);
        EXPECT_EQ(r->ReadFloat(), -0.375f);
        EXPECT_EQ(r->ReadDouble(), 1e300);
        uint32_t l[2];
        EXPECT_EQ(r->ReadBuffer(l, 2), 2);
        EXPECT_EQ(l[1], 0x80000000u);
        // Values written as buffers are read back as scalars here, which shows that both forms lay
        // out an element in the same way.
        EXPECT_EQ(r->ReadLongLong(), 0x1122334455667788ull);
        EXPECT_EQ(r->ReadFloat(), 2.5f);
    }
}

TEST(BaseReadWrite, ByteBufferWrites)
{
    MemoryStream s(kLE);
    const unsigned char b[3] = {7, 8, 9};
    EXPECT_EQ(s->WriteBuffer(b, 3), 3);
    EXPECT_EQ(s->WriteBuffer(b, 0), 0);
    EXPECT_EQ(s->WriteBuffer(b, -4), 0);
    const uint16_t w[1] = {1};
    // Twice this count exceeds a signed 64-bit size, so the call has to return 0 without reading
    // beyond the single word in the array.
    EXPECT_EQ(s->WriteBuffer(w, std::numeric_limits<int64_t>::max() / 2 + 2), 0);
    EXPECT_EQ(hex(s.written()), "07 08 09");
}

TEST(BaseReadWrite, ShortWritesThrow)
{
    const uint16_t words[2] = {1, 2};
    const unsigned char bytes[4] = {1, 2, 3, 4};
    const std::function<void(BaseReadWrite&)> writes[] = {
        [](BaseReadWrite& s) { s.PutChar(1); },
        [](BaseReadWrite& s) { s.WriteWord(1); },
        [](BaseReadWrite& s) { s.WriteLong(1); },
        [](BaseReadWrite& s) { s.WriteLongLong(1); },
        [](BaseReadWrite& s) { s.WriteFloat(1); },
        [](BaseReadWrite& s) { s.WriteDouble(1); },
        [&](BaseReadWrite& s) { s.WriteBuffer(bytes, 4); },
        [&](BaseReadWrite& s) { s.WriteBuffer(words, 2); },
        [](BaseReadWrite& s) { s.WriteBuffer("text"); },
    };
    // Both orders matter for the word buffer, which takes a different path in each: through
    // WriteWord in big-endian order and around it in little-endian order.
    for (unsigned short order : {kLE, kBE}) {
        int i = 0;
        for (const auto& write : writes) {
            // Each writer gets a fresh device and stream, so an error raised by one can't
            // influence the next.
            RecordingDevice device({}, false, 0);
            BaseReadWrite s(&device, order);
            EXPECT_EQ(errorOf([&] { write(s); }), "Write error!") << "write " << i << " order " << order;
            ++i;
        }
    }
}

// ---------------------------------------------------------------------------
// Codec plumbing.

TEST(BaseReadWrite, PassThroughCodecIsTheBufferRead)
{
    // Seven bytes for five words give three whole words and an odd byte. The comparison covers the
    // complete arrays, so the odd byte and the untouched words have to agree as well.
    const Bytes data = {1, 2, 3, 4, 5, 6, 7};
    MemoryStream a(data, kBE), b(data, kBE);
    uint16_t viaCodec[5] = {}, viaBuffer[5] = {};
    a->Codec()->Reset();
    EXPECT_EQ(a->ReadDecoded(viaCodec, 5), b->ReadBuffer(viaBuffer, 5));
    EXPECT_EQ(std::memcmp(viaCodec, viaBuffer, sizeof viaCodec), 0);
    EXPECT_EQ(a->Codec()->FlushData(), 0);
    // All seven bytes are consumed, the odd one included, and flushing the codec has not moved the
    // position.
    EXPECT_EQ(a->Position(), 7);

    MemoryStream w(kBE);
    const uint16_t words[2] = {0x0A0B, 0x0C0D};
    const float f[1] = {1.0f};
    EXPECT_EQ(w->WriteEncoded(words, 2), 4);
    EXPECT_EQ(w->WriteEncoded(f, 1), 4);
    EXPECT_EQ(hex(w.written()), "0a 0b 0c 0d 3f 80 00 00");
}

TEST(BaseReadWrite, RowCountsBeyondIntMoveNothing)
{
    MemoryStream s(kEight, kLE);
    unsigned char row[8];
    // The first count is 2^31, one above the greatest int, and the second would turn into -1 if it
    // were narrowed. Neither may reach the codec as a length, so nothing is read or written.
    EXPECT_EQ(s->ReadDecoded(row, 0x80000000u), 0);
    EXPECT_EQ(s->ReadDecoded(row, 0xFFFFFFFFu), 0);
    EXPECT_EQ(s->Position(), 0);
    EXPECT_EQ(s->WriteEncoded(row, 0xFFFFFFFFu), 0);
}

TEST(BaseReadWrite, SetCodecSharesAndReleases)
{
    MemoryStream s(kEight, kLE);
    // The weak pointer does not keep the first codec alive, so it expires as soon as the stream
    // lets go of it.
    std::weak_ptr<Codecs::BaseCodec> first = s->Codec();
    auto mine = std::make_shared<Codecs::BaseCodec>(&s.stream());
    s->SetCodec(mine);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(s->Codec().get(), mine.get());
    // One reference belongs to the test and one to the stream. After the codec is replaced the
    // count falls back to 1, which shows that the stream kept no further copy.
    EXPECT_EQ(mine.use_count(), 2);
    s->SetCodec(nullptr);  // rows still pass through a codec
    ASSERT_TRUE(s->Codec());
    EXPECT_NE(s->Codec().get(), mine.get());
    EXPECT_EQ(mine.use_count(), 1);
    unsigned char row[3];
    EXPECT_EQ(s->ReadDecoded(row, 3), 3);
}

} // namespace

} // namespace BaseReadWriteTestFile
