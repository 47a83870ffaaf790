/*
 * Checks the sample decoders for DNG image data: packed 8 to 14-bit samples, PackBits, Deflate
 * with its predictors, and lossy JPEG tiles and strips. Many tests build a byte buffer, by hand or
 * with an encoder, and pass it to runSteps with a list of requests and a factory for the codec.
 * runSteps drives the codec through a BaseReadWrite stream and records what each request
 * delivered, how many elements it reported and where the stream then stood. The tests compare
 * those records with expected bytes in host order. Tests that must seek between tiles build the
 * stream themselves and call Seek before Reset, because decoding starts afresh from the stream's
 * position.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <jpeglib.h>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/DNGPackBitsCodec.h"
#include "fileformat/rawcodecs/DNGZipCodec.h"
#include "fileformat/rawcodecs/Dng10Bit.h"
#include "fileformat/rawcodecs/Dng14Bit.h"
#include "fileformat/rawcodecs/Dng8Bit.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawcodecs/StripLossyJpegCodec.h"
#include "fileformat/rawcodecs/TileLossyJpegCodec.h"
#include "tests/fileformat/rawcodecs/DngEncoders.h"

namespace DngSampleCodecsTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::FileFormatError;
using Ombri::Document::FileFormat::float16;
using Ombri::Document::FileFormat::float24;
using Ombri::Document::FileFormat::uint24;
using namespace OmbriTest::DngEnc;
using OmbriTest::RawEnc::Row;

constexpr unsigned short II = BaseReadWrite::LittleEndian;
constexpr unsigned short MM = BaseReadWrite::BigEndian;

using Make = std::function<std::shared_ptr<C::BaseCodec>(BaseReadWrite*)>;

// One step of a run: a request of `count` elements, or a Reset (count < 0).
constexpr int kReset = -1;

// The bytes each request gave (count x element size, as far as delivered).
struct DecodeRun {
    // Holds one entry per request, as do counts and positions. A Reset adds no entry, so with
    // steps {100, kReset, 50} the request for 50 is at index 1, not 2.
    std::vector<Bytes> rows;
    // The value ReadDecoded returned, in elements of the requested type and not in bytes. It is
    // stored unclamped, unlike the size of the matching row.
    std::vector<int64_t> counts;
    // Stream position in bytes just after the request. It shows whether a codec that reads ahead
    // has put the stream back at the end of its data.
    std::vector<int64_t> positions;
    // Covers the whole run: once one request has changed its guard element this stays true,
    // whatever later requests do.
    bool wrotePast = false;
};

// Decodes requests of element type T from `data` in memory, each into a row
// followed by a guard element that must stay untouched.
template <typename T>
DecodeRun runSteps(const Bytes& data, unsigned short order, const std::vector<int>& steps, const Make& make,
             int64_t start = 0)
{
    // The buffer refers to this array, the stream to the buffer and the codec to the stream, so
    // they are declared in that order and destroyed in reverse.
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, order);
    stream.Seek(uint64_t(start));
    std::shared_ptr<C::BaseCodec> codec = make(&stream);
    // The stream and this function share one codec object, so a Reset called directly below acts
    // on the same decoding state that ReadDecoded uses.
    stream.SetCodec(codec);
    DecodeRun run;
    for (int n : steps) {
        // This must come before the row is sized: kReset is -1, and size_t(-1) + 1 would wrap to
        // an empty row.
        if (n == kReset) {
            codec->Reset();
            continue;
        }
        std::vector<T> row(size_t(n) + 1);
        // The fill covers the guard element too. The cast to void* lets memset work on class types
        // such as uint24 and float16 without a compiler warning.
        std::memset(static_cast<void*>(row.data()), 0xA5, row.size() * sizeof(T));
        const int64_t got = stream.ReadDecoded(row.data(), unsigned(n));
        const unsigned char* guard = reinterpret_cast<const unsigned char*>(row.data() + n);
        // The guard is compared byte by byte, since T may be a float or a 3-byte type for which
        // comparing values would be awkward or inexact.
        for (size_t b = 0; b < sizeof(T); ++b)
            run.wrotePast = run.wrotePast || guard[b] != 0xA5;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(row.data());
        // The count is clamped to 0..n before it becomes a length, so a negative or too large
        // result can't make the copy read outside the row. With n = 4 and got = 2, a uint16_t
        // request stores 4 bytes.
        run.rows.emplace_back(p, p + size_t(std::max<int64_t>(0, std::min<int64_t>(got, n))) * sizeof(T));
        run.counts.push_back(got);
        run.positions.push_back(stream.Position());
    }
    return run;
}

// Binds the constructor arguments that follow the stream. They are captured by value, so the
// returned Make can be kept in a case table and called later, giving a new codec for each run.
template <typename T, typename... A>
Make factory(A... a)
{
    return [=](BaseReadWrite* s) { return std::make_shared<T>(s, a...); };
}

// Gives the samples' bytes in host order, which is how runSteps records a decoded row. The byte
// order of the encoded data plays no part here.
Bytes u16Bytes(std::initializer_list<uint16_t> v)
{
    Bytes b(v.size() * 2);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
}

// Returns an empty string for equal input, so tests compare the result with "" and a failure
// prints just the first differing byte. Sizes are compared first, which keeps the loop inside both
// arrays.
std::string firstDifference(const Bytes& got, const Bytes& want)
{
    if (got.size() != want.size())
        return "size " + std::to_string(got.size()) + " vs " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(got[i]) + " vs " + std::to_string(want[i]);
    return "";
}

// ---------------------------------------------------------------------------
// Uncompressed and PackBits samples.

TEST(DngSamples, LiteralCases)
{
    // Packed samples are read from the high bit down. FF C0 00 begins with ten set bits, giving
    // 0x3FF, and the next ten are zero. In the Reset case the first sample uses FF and two bits of
    // C0; Reset drops the other six, so 0F F0 yields 0000111111, which is 0x3F. FF FC 00 10 splits
    // in the same way into 14 set bits and then 0x0001, even with little-endian order.
    struct Case {
        const char* name;
        Make make;
        bool wide;  // 16-bit rows (else 8-bit)
        unsigned short order;
        // In PackBits a control byte of 0 to 127 announces that many plus one literal bytes, and a
        // negative one, -n, repeats the next byte n + 1 times. FE is -2, so 41 comes three times;
        // FD is -3, so 07 comes four times. 80 does nothing and has no data byte, so the 00 after
        // it is already the next control byte.
        Bytes data;
        std::vector<int> steps;
        // One entry per request, with none for a Reset, in line with DecodeRun::rows.
        std::vector<Bytes> want;
    } cases[] = {
        {"Dng10Bit FF C0 00", factory<C::Dng10Bit>(), true, MM, {0xFF, 0xC0, 0x00}, {2}, {u16Bytes({0x3FF, 0})}},
        {"Dng10Bit second call goes on in the byte", factory<C::Dng10Bit>(), true, MM, {0xFF, 0xC0, 0x00}, {1, 1},
         {u16Bytes({0x3FF}), u16Bytes({0})}},
        {"Dng10Bit Reset starts on a byte", factory<C::Dng10Bit>(), true, MM, {0xFF, 0xC0, 0x0F, 0xF0},
         {1, kReset, 1}, {u16Bytes({0x3FF}), u16Bytes({0x3F})}},
        {"Dng14Bit FF FC 00 10", factory<C::Dng14Bit>(), true, II, {0xFF, 0xFC, 0x00, 0x10}, {2},
         {u16Bytes({0x3FFF, 0x0001})}},
        {"Dng8Bit widens", factory<C::Dng8Bit>(), true, MM, {0x80, 0xFF, 0x01}, {3}, {u16Bytes({0x80, 0xFF, 1})}},
        {"Dng8Bit bytes", factory<C::Dng8Bit>(), false, MM, {0x80, 0xFF, 0x01}, {2, 1}, {{0x80, 0xFF}, {1}}},
        {"PackBits FE 41 repeats three times", factory<C::DNGPackBitsCodec>(), false, MM, {0xFE, 0x41}, {3},
         {{0x41, 0x41, 0x41}}},
        {"PackBits 80 is skipped", factory<C::DNGPackBitsCodec>(), false, MM, {0x80, 0x00, 0x07}, {1}, {{0x07}}},
        {"PackBits 16-bit big-endian", factory<C::DNGPackBitsCodec>(), true, MM, {0x01, 0x12, 0x34}, {1},
         {u16Bytes({0x1234})}},
        {"PackBits 16-bit little-endian", factory<C::DNGPackBitsCodec>(), true, II, {0x01, 0x12, 0x34}, {1},
         {u16Bytes({0x3412})}},
        // A literal run crossing the end of a request: its last bytes are data,
        // not control bytes.
        {"PackBits literal crosses requests", factory<C::DNGPackBitsCodec>(), false, MM,
         {0x03, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x0E}, {2, 2, 1}, {{0x0A, 0x0B}, {0x0C, 0x0D}, {0x0E}}},
        {"PackBits repeat crosses requests", factory<C::DNGPackBitsCodec>(), false, MM, {0xFD, 0x07, 0x00, 0x09},
         {2, 2, 1}, {{7, 7}, {7, 7}, {9}}},
        {"PackBits Reset drops the run", factory<C::DNGPackBitsCodec>(), false, MM, {0xFD, 0x07, 0x00, 0x09},
         {2, kReset, 1}, {{7, 7}, {9}}},
        {"PackBits 16-bit sample split by a run end", factory<C::DNGPackBitsCodec>(), true, MM,
         {0x02, 0x12, 0x34, 0x56, 0x00, 0x78}, {1, 1}, {u16Bytes({0x1234}), u16Bytes({0x5678})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeRun run = c.wide ? runSteps<uint16_t>(c.data, c.order, c.steps, c.make)
                               : runSteps<unsigned char>(c.data, c.order, c.steps, c.make);
        // A fatal check, because the loop below indexes both lists with the same r.
        ASSERT_EQ(run.rows.size(), c.want.size());
        for (size_t r = 0; r < c.want.size(); ++r)
            EXPECT_EQ(firstDifference(run.rows[r], c.want[r]), "") << "request " << r;
        EXPECT_FALSE(run.wrotePast);
    }
}

// A row of one sample leaves the group half used: without StartOnByte the
// next row goes on with its second half, with it the next row starts a group.
TEST(DngSamples, Raw12BitStartOnByteDropsTheHalfGroup)
{
    // The first sample takes 12 and the high half of 34. Going on from there gives 4|56 and 78|9,
    // so 0x456 and 0x789. After StartOnByte the low half of 34 is dropped and reading resumes at
    // 56, which gives 0x567 and 0x89A.
    for (bool aligned : {false, true}) {
        SCOPED_TRACE(aligned);
        QByteArray bytes("\x12\x34\x56\x78\x9A", 5);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite stream(&buffer, MM);
        auto codec = std::make_shared<C::Raw12Bit>(&stream);
        stream.SetCodec(codec);
        uint16_t first = 0, next[2] = {};
        ASSERT_EQ(stream.ReadDecoded(&first, 1), 1);
        EXPECT_EQ(first, 0x123);
        if (aligned)
            codec->StartOnByte();
        ASSERT_EQ(stream.ReadDecoded(next, 2), 2);
        EXPECT_EQ(next[0], aligned ? 0x567 : 0x456);
        EXPECT_EQ(next[1], aligned ? 0x89A : 0x789);
    }
}

// Indexed by tile, row, then sample. The mask keeps each value within its bit width, for example
// 0x3FF for 10 bits, since a larger value could not survive packing. The same seed gives the same
// tiles, so a failure can be repeated.
std::vector<OmbriTest::RawEnc::Rows> randomTiles(int tiles, int rows, int width, int bits, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<OmbriTest::RawEnc::Rows> out(static_cast<size_t>(tiles));
    for (auto& tile : out)
        for (int r = 0; r < rows; ++r) {
            Row row(static_cast<size_t>(width));
            for (auto& v : row)
                v = uint16_t(rng() & ((1u << bits) - 1));
            tile.push_back(row);
        }
    return out;
}

TEST(DngSamples, PackedRoundTripsWithResetBetweenTiles)
{
    struct Case {
        const char* name;
        int bits;
        Make make;
    } cases[] = {
        {"8 bits", 8, factory<C::Dng8Bit>()},
        {"10 bits", 10, factory<C::Dng10Bit>()},
        {"12 bits", 12, [](BaseReadWrite* s) { return std::make_shared<C::Raw12Bit>(s); }},
        {"14 bits", 14, factory<C::Dng14Bit>()},
    };
    for (const Case& c : cases) {
        // Widths 1, 7 and 33 make rows end inside a byte: seven 10-bit samples take 70 bits, so
        // the next row has to start 6 bits into a byte.
        for (int width : {1, 7, 33, 1000}) {
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
            const auto tiles = randomTiles(3, 5, width, c.bits, uint32_t(width * c.bits));
            // 12-bit groups carry across Reset: its tiles are whole groups.
            if (c.bits == 12 && width % 2)
                continue;
            const Bytes data = EncodeMsbPacked(tiles, c.bits);
            std::vector<int> steps;
            std::vector<Bytes> want;
            for (const auto& tile : tiles) {
                // Rows within a tile follow one another without a Reset. The one before the first
                // tile also checks that Reset on a codec that has read nothing does no harm.
                steps.push_back(kReset);
                for (const auto& row : tile) {
                    steps.push_back(width);
                    Bytes b(row.size() * 2);
                    std::memcpy(b.data(), row.data(), b.size());
                    want.push_back(b);
                }
            }
            const DecodeRun run = runSteps<uint16_t>(data, MM, steps, c.make);
            for (size_t r = 0; r < want.size(); ++r)
                ASSERT_EQ(firstDifference(run.rows[r], want[r]), "") << "row " << r;
            // After the last row the codec must have used up the final, perhaps partly filled,
            // byte and have read nothing beyond it.
            EXPECT_EQ(run.positions.back(), int64_t(data.size()));
        }
    }
}

TEST(DngSamples, PackBitsRandomRowsWithRunsAcrossRequests)
{
    std::mt19937 rng(7);
    Bytes plain;
    while (plain.size() < 20000) {
        const unsigned kind = rng() % 3;
        // Kind 0 gives runs of up to 300 equal bytes, more than the 128 one PackBits packet can
        // hold, so they span several packets. Kind 1 gives runs of 1 to 3 bytes, around the length
        // where repeating starts to pay, and kind 2 gives noise for literal packets.
        const size_t len = kind == 0 ? 1 + rng() % 300 : kind == 1 ? 1 + rng() % 3 : 1 + rng() % 200;
        if (kind == 2) {
            for (size_t i = 0; i < len; ++i)
                plain.push_back(uint8_t(rng()));
        } else {
            plain.insert(plain.end(), len, uint8_t(rng()));
        }
    }
    for (bool skips : {false, true}) {
        SCOPED_TRACE(skips ? "with no-op control bytes" : "plain");
        const Bytes data = EncodePackBits(plain, skips);
        for (bool wide : {false, true}) {
            std::vector<int> steps;
            size_t total = 0;
            while (total < plain.size()) {
                const size_t unit = wide ? 2 : 1;
                // Request sizes of 1 to 97 elements are unrelated to the packet lengths, so
                // packets get split at arbitrary points. The second bound keeps the request within
                // the data that is left.
                size_t n = std::min<size_t>(1 + rng() % 97, (plain.size() - total) / unit);
                // With 16-bit elements and an odd number of plain bytes, one byte remains that
                // fills no element. Without this exit the loop would add requests of zero for
                // ever.
                if (n == 0)
                    break;
                steps.push_back(int(n));
                total += n * unit;
            }
            const DecodeRun run = wide ? runSteps<uint16_t>(data, MM, steps, factory<C::DNGPackBitsCodec>())
                                 : runSteps<unsigned char>(data, MM, steps, factory<C::DNGPackBitsCodec>());
            size_t at = 0;
            for (size_t r = 0; r < steps.size(); ++r) {
                Bytes want(plain.begin() + long(at), plain.begin() + long(at + run.rows[r].size()));
                // The stream is read as big-endian, while recorded rows are in host order, so the
                // two bytes of each expected sample change places.
                if (wide)
                    for (size_t i = 0; i + 1 < want.size(); i += 2)
                        std::swap(want[i], want[i + 1]);
                // The count is checked as well as the bytes, because the expected slice is cut to
                // the length delivered and a short row would otherwise still match.
                ASSERT_EQ(run.counts[r], steps[r]) << "request " << r;
                ASSERT_EQ(firstDifference(run.rows[r], want), "") << "request " << r;
                at += run.rows[r].size();
            }
        }
    }
}

TEST(DngSamples, DataCutShortGivesTheSamplesSoFar)
{
    struct Case {
        const char* name;
        Make make;
        bool wide;
        Bytes data;
        int count;
        // Whole elements only. Three bytes hold 24 bits and so two 10-bit samples; five bytes hold
        // 40 bits and so two 14-bit ones. In the last case the literal delivers three bytes, which
        // make one 16-bit sample, and the odd byte is not counted.
        int64_t want;
    } cases[] = {
        {"Dng8Bit", factory<C::Dng8Bit>(), false, {1, 2, 3}, 5, 3},
        {"Dng8Bit 16-bit", factory<C::Dng8Bit>(), true, {1, 2, 3}, 5, 3},
        {"Dng10Bit 3 bytes", factory<C::Dng10Bit>(), true, {1, 2, 3}, 4, 2},
        {"Dng14Bit 5 bytes", factory<C::Dng14Bit>(), true, {1, 2, 3, 4, 5}, 4, 2},
        {"PackBits literal cut", factory<C::DNGPackBitsCodec>(), false, {0x05, 1, 2}, 6, 2},
        {"PackBits repeat without its byte", factory<C::DNGPackBitsCodec>(), false, {0x00, 1, 0xFE}, 4, 1},
        {"PackBits 16-bit odd byte", factory<C::DNGPackBitsCodec>(), true, {0x02, 1, 2, 3}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeRun run = c.wide ? runSteps<uint16_t>(c.data, MM, {c.count}, c.make)
                               : runSteps<unsigned char>(c.data, MM, {c.count}, c.make);
        EXPECT_EQ(run.counts[0], c.want);
        EXPECT_LE(run.positions[0], int64_t(c.data.size()));
        EXPECT_FALSE(run.wrotePast);
    }
}

// ---------------------------------------------------------------------------
// Deflate with predictors.

TEST(DngDeflate, PredictorEdgeCases)
{
    // With a difference of 1 everywhere, the output is simply a running count, which shows
    // directly how far apart the added bytes are and where a row starts again.
    const Bytes ones(8, 1);
    // Predictor 2 adds the previous sample, 34892 the one two back and 34893 the one four back, so
    // in that row 1 2 3 4 is followed by 1+1, 2+2, 3+3 and 4+4. Sums wrap at the sample size: 200
    // + 100 gives 44 in 8 bits. For single bytes predictor 3 has only one plane, so nothing but
    // the running sum remains.
    struct Case {
        const char* name;
        unsigned predictor;
        unsigned rowBytes;
        Bytes inflated;
        Bytes want;
    } cases[] = {
        {"predictor 2 row length 4", 2, 4, ones, {1, 2, 3, 4, 1, 2, 3, 4}},
        {"predictor 34892 two apart", 34892, 8, ones, {1, 1, 2, 2, 3, 3, 4, 4}},
        {"predictor 34893 one row", 34893, 8, {1, 2, 3, 4, 1, 2, 3, 4}, {1, 2, 3, 4, 2, 4, 6, 8}},
        {"predictor 2 wraps", 2, 8, {200, 100, 0, 0, 0, 0, 0, 0}, {200, 44, 44, 44, 44, 44, 44, 44}},
        {"predictor 3 bytes", 3, 8, ones, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"predictor 1 as stored", 1, 8, {9, 8, 7, 6, 5, 4, 3, 2}, {9, 8, 7, 6, 5, 4, 3, 2}},
        {"predictor 4 gives nothing", 4, 8, ones, {}},
        {"row length 0 gives nothing", 2, 0, ones, {}},
        {"row length 0 without predictor", 1, 0, ones, ones},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request covers 8 bytes in every case. With a row length of 4 that is two rows, and
        // the sum must start again at the fifth byte.
        const DecodeRun run = runSteps<unsigned char>(Deflate(c.inflated), MM, {8},
                                                factory<C::DNGZipCodec>(c.predictor, c.rowBytes, 1u));
        EXPECT_EQ(run.counts[0], int64_t(c.want.size()));
        EXPECT_EQ(firstDifference(run.rows[0], c.want), "");
    }
}

TEST(DngDeflate, FloatPredictorMergesPlanes)
{
    // Planes 3F 40 | 80 00 | 00 00 | 00 00 after the byte difference.
    const Bytes inflated = {0x3F, 0x01, 0x40, 0x80, 0x00, 0x00, 0x00, 0x00};
    // The running sum turns 3F 01 40 80 into 3F 40 80 00. The first plane holds the top byte of
    // both floats and the second plane the next byte, so the values are 3F800000 and 40000000. The
    // stream is little-endian here, yet the planes still run from the most significant byte down.
    const DecodeRun run = runSteps<float>(Deflate(inflated), II, {2}, factory<C::DNGZipCodec>(3u, 8u, 1u));
    ASSERT_EQ(run.counts[0], 2);
    float f[2];
    std::memcpy(f, run.rows[0].data(), 8);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 2.0f);
}

// The samples that came out wrong when the difference was undone on bytes.
TEST(DngDeflate, PredictorWorksOnSamplesAndPixels)
{
    {
        SCOPED_TRACE("16-bit samples 300 301 299 5000");
        // The third difference is 299 - 301 = -2, stored as FFFE. Adding it to 012D must carry
        // from the low byte into the high one to reach 012B; sums kept per byte would lose that
        // carry.
        const Bytes data = Deflate(PredictIntegers({300, 301, 299, 5000}, 2, 4, 1, true));
        const DecodeRun run = runSteps<uint16_t>(data, MM, {4}, factory<C::DNGZipCodec>(2u, 8u, 1u));
        EXPECT_EQ(firstDifference(run.rows[0], u16Bytes({300, 301, 299, 5000})), "");
    }
    {
        SCOPED_TRACE("8-bit RGB (10, 200, 30) (12, 198, 33)");
        // With three samples per pixel each byte adds to the one three places back: 10 + 2, 200 -
        // 2 and 30 + 3. The -2 is stored as 254 and comes right through 8-bit wrapping.
        const Bytes data = Deflate({10, 200, 30, 2, uint8_t(-2), 3});
        const DecodeRun run = runSteps<unsigned char>(data, II, {6}, factory<C::DNGZipCodec>(2u, 6u, 3u));
        EXPECT_EQ(firstDifference(run.rows[0], {10, 200, 30, 12, 198, 33}), "");
    }
}

// Values of `size` bytes in host order, as the decoder delivers them.
Bytes hostBytes(const std::vector<uint32_t>& values, int size)
{
    Bytes out;
    for (uint32_t v : values)
        for (int b = 0; b < size; ++b)
            out.push_back(uint8_t(v >> (8 * b)));  // the test machine is little-endian
    return out;
}

// Turns a run-time index into the element type runSteps needs. The numbers must keep the order of
// the types table in the round-trip test, where index 6, float, falls to the default.
DecodeRun runTyped(int type, const Bytes& data, unsigned short order, const std::vector<int>& steps, const Make& make)
{
    switch (type) {
    case 0: return runSteps<unsigned char>(data, order, steps, make);
    case 1: return runSteps<uint16_t>(data, order, steps, make);
    case 2: return runSteps<uint24>(data, order, steps, make);
    case 3: return runSteps<uint32_t>(data, order, steps, make);
    case 4: return runSteps<float16>(data, order, steps, make);
    case 5: return runSteps<float24>(data, order, steps, make);
    default: return runSteps<float>(data, order, steps, make);
    }
}

TEST(DngDeflate, RoundTripsOfEveryPredictorAndSampleType)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "expected values are little-endian");
    struct Type {
        const char* name;
        int size;
    } types[] = {{"uint8", 1}, {"uint16", 2}, {"uint24", 3}, {"uint32", 4}, {"float16", 2}, {"float24", 3}, {"float", 4}};
    const unsigned predictors[] = {1, 2, 34892, 34893, 3, 34894, 34895};
    std::mt19937 rng(11);
    for (int t = 0; t < 7; ++t) {
        const int size = types[t].size;
        for (unsigned predictor : predictors) {
            const bool isFloat = predictor == 3 || predictor == 34894 || predictor == 34895;
            // Distance in pixels between a sample and the one it was predicted from. Multiplied by
            // the samples per pixel it gives the distance in samples, so 34893 with three samples
            // reaches 12 back.
            const size_t factor = predictor == 34892 || predictor == 34894 ? 2 : predictor == 34893 || predictor == 34895 ? 4 : 1;
            for (unsigned spp : {1u, 3u}) {
                for (unsigned short order : {II, MM}) {
                    for (bool ragged : {false, true}) {
                        // The ragged row length adds size - 1 bytes, which is zero for one-byte
                        // samples and would only repeat the plain case.
                        if (ragged && size == 1)
                            continue;
                        SCOPED_TRACE(std::string(types[t].name) + " predictor " + std::to_string(predictor) + " spp " +
                                     std::to_string(spp) + (order == II ? " II" : " MM") + (ragged ? " ragged" : ""));
                        const size_t width = 37;
                        const size_t perRow = width * spp;
                        // A row length that is no multiple of the sample size
                        // holds its whole samples.
                        const unsigned rowBytes = unsigned(perRow * size_t(size) + (ragged ? size_t(size) - 1 : 0));
                        const size_t rows = 4;
                        // Requests: one row, two rows, half a row.
                        const std::vector<int> steps = {int(perRow), int(2 * perRow), int(perRow / 2)};
                        std::vector<uint32_t> values;
                        // Four-byte samples get their own mask because shifting a 32-bit value by
                        // 32 is undefined.
                        const uint32_t mask = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
                        uint32_t v = rng() & mask;
                        for (size_t i = 0; i < rows * perRow; ++i) {
                            // Every fifth value is a fresh random one and the others rise by 0 to
                            // 63, so both small and large differences occur, including sums that
                            // wrap at the sample size.
                            v = (i % 5 == 0 ? rng() : v + rng() % 64) & mask;
                            values.push_back(v);
                        }
                        // Cut to the number of samples the requests ask for, so the encoder and
                        // the comparison below stay within the same data.
                        values.resize(perRow * 3 + perRow / 2);
                        Bytes predicted;
                        // The encoder's rows follow the requests.
                        for (size_t at = 0, s = 0; s < steps.size(); at += size_t(steps[s]), ++s) {
                            // Each request starts a new predictor row. For 37 samples per row the
                            // parts hold 37, 37, 37 and 18 samples: the two-row request gives two
                            // parts, and the min cuts the last one where its request ends. The
                            // encoder gets the sample count of a row, not rowBytes, so the extra
                            // ragged bytes never enter the stream.
                            for (size_t r = at; r < at + size_t(steps[s]); r += perRow) {
                                std::vector<uint32_t> part(values.begin() + long(r),
                                                           values.begin() + long(std::min(r + perRow, at + size_t(steps[s]))));
                                // The float encoder takes no byte order, since its planes have a
                                // fixed order, whereas integers are stored in the order of the
                                // stream. A distance of 0 stands for no prediction, as predictor 1
                                // needs.
                                const Bytes b = isFloat ? PredictFloats(part, size, perRow, factor * spp * (size_t)1)
                                                        : PredictIntegers(part, size, perRow,
                                                                          predictor == 1 ? 0 : factor * spp, order == MM);
                                predicted.insert(predicted.end(), b.begin(), b.end());
                            }
                        }
                        const DecodeRun run = runTyped(t, Deflate(predicted), order, steps,
                                                 factory<C::DNGZipCodec>(predictor, rowBytes, spp));
                        for (size_t at = 0, s = 0; s < steps.size(); at += size_t(steps[s]), ++s) {
                            ASSERT_EQ(run.counts[s], steps[s]) << "request " << s;
                            const std::vector<uint32_t> want(values.begin() + long(at),
                                                             values.begin() + long(at + size_t(steps[s])));
                            ASSERT_EQ(firstDifference(run.rows[s], hostBytes(want, size)), "") << "request " << s;
                        }
                        EXPECT_FALSE(run.wrotePast);
                    }
                }
            }
        }
    }
}

TEST(DngDeflate, EndOfStreamLeavesThePositionAfterItUntilReset)
{
    const Bytes first = Deflate(Bytes(100, 3));
    const Bytes second = Deflate(Bytes(50, 4));
    Bytes data = first;
    data.insert(data.end(), second.begin(), second.end());
    // The two compressed streams lie back to back. Requests after the end of the first must give
    // nothing and must not run on into the second; only the Reset opens that one. As Reset adds no
    // record, the request for 50 is at index 3.
    const DecodeRun run = runSteps<unsigned char>(data, MM, {100, 1, 1, kReset, 50, 1},
                                            factory<C::DNGZipCodec>(1u, 100u, 1u));
    EXPECT_EQ(run.counts[0], 100);
    EXPECT_EQ(run.counts[1], 0);
    // The position is that of the second stream's first byte, so Reset can go on there without a
    // Seek.
    EXPECT_EQ(run.positions[1], int64_t(first.size()));
    EXPECT_EQ(run.counts[2], 0);
    EXPECT_EQ(run.positions[2], int64_t(first.size()));
    EXPECT_EQ(run.counts[3], 50);
    EXPECT_EQ(firstDifference(run.rows[3], Bytes(50, 4)), "");
    EXPECT_EQ(run.counts[4], 0);
    EXPECT_EQ(run.positions[4], int64_t(data.size()));
}

TEST(DngDeflate, StreamEndingInsideARequestGivesTheBytesInflated)
{
    const Bytes data = Deflate(Bytes(30, 5));
    const DecodeRun run = runSteps<uint16_t>(data, MM, {20}, factory<C::DNGZipCodec>(1u, 40u, 1u));
    // The request is for 20 samples, or 40 bytes, but the stream inflates to 30 bytes, which make
    // 15 whole 16-bit samples.
    EXPECT_EQ(run.counts[0], 15);
    EXPECT_EQ(run.positions[0], int64_t(data.size()));
}

TEST(DngDeflate, TilesOfVeryDifferentSizesOneAfterAnother)
{
    // The codec reads about as much as the last tile took. A large tile after
    // small ones needs several reads, and a small one after a large one is
    // read far past its end: each must still give its own samples and leave
    // the stream right after its data.
    std::mt19937 random(7);
    std::vector<Bytes> plain;
    // The sizes jump up and down by factors of up to about 200,000, so a guess based on the
    // previous tile is far too small in some steps and far too large in others.
    for (size_t size : {size_t(300), size_t(700000), size_t(40), size_t(70000), size_t(1) << 20, size_t(5)}) {
        Bytes b(size);
        for (auto& v : b)
            v = uint8_t(random());  // noise: compressed about as large as it is
        plain.push_back(b);
    }
    Bytes data;
    std::vector<size_t> offsets, ends;
    for (const Bytes& p : plain) {
        const Bytes z = Deflate(p);
        offsets.push_back(data.size());
        data.insert(data.end(), z.begin(), z.end());
        ends.push_back(data.size());
    }
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, MM);
    // The row length of 100 does not limit a request: with predictor 1 no rows have to be undone,
    // so a whole tile can be asked for at once.
    auto codec = std::make_shared<C::DNGZipCodec>(&stream, 1u, 100u, 1u);
    stream.SetCodec(codec);
    // The second pass returns from the last tile to the first, so it also covers seeking backwards
    // and a codec whose read size comes from earlier tiles.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t tile = 0; tile < plain.size(); ++tile) {
            // Seek must come before Reset, because the new compressed stream begins wherever the
            // stream stands at that moment.
            stream.Seek(offsets[tile]);
            codec->Reset();
            Bytes out(plain[tile].size());
            ASSERT_EQ(stream.ReadDecoded(out.data(), int64_t(out.size())), int64_t(out.size())) << "tile " << tile;
            EXPECT_EQ(firstDifference(out, plain[tile]), "") << "tile " << tile;
            Bytes more(1);
            // One more byte is asked for after the full tile, so that the codec meets the end of
            // the compressed data. The position must then be the end of this tile, however far
            // ahead the codec has read.
            EXPECT_EQ(stream.ReadDecoded(more.data(), 1), 0) << "tile " << tile;
            EXPECT_EQ(stream.Position(), int64_t(ends[tile])) << "tile " << tile;
        }
}

TEST(DngDeflate, TilesLeftUnfinishedReleaseTheirStreams)
{
    // Half of each tile is read before the next Reset, and the last tile is
    // left open when the codec goes: under the leak checker an inflate state
    // that Reset or the destructor left open fails this.
    Bytes data;
    std::vector<size_t> offsets;
    // Tiles longer than the block inflated ahead of small requests, so that
    // each stays open.
    for (int tile = 0; tile < 6; ++tile) {
        // Each tile is filled with its own number, so data left over from the previous tile would
        // show up in the comparison.
        const Bytes z = Deflate(Bytes((size_t(1) << 20) + 4096, uint8_t(tile)));
        offsets.push_back(data.size());
        data.insert(data.end(), z.begin(), z.end());
    }
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, MM);
    auto codec = std::make_shared<C::DNGZipCodec>(&stream, 1u, 64u, 1u);
    stream.SetCodec(codec);
    for (size_t tile = 0; tile < offsets.size(); ++tile) {
        stream.Seek(offsets[tile]);
        codec->Reset();
        // 32 bytes are half of the 64-byte row given to the codec and a tiny part of the tile's
        // 1,052,672, so the next Reset finds a stream that is still being inflated.
        Bytes row(32);
        ASSERT_EQ(stream.ReadDecoded(row.data(), 32), 32);
        EXPECT_EQ(firstDifference(row, Bytes(32, uint8_t(tile))), "") << "tile " << tile;
    }
}

TEST(DngDeflate, CutOrDamagedStreams)
{
    std::mt19937 rng(3);
    Bytes plain(5000);
    for (auto& b : plain)
        b = uint8_t(rng() % 7);
    const Bytes good = Deflate(plain);
    {
        SCOPED_TRACE("cut inside its data");
        const Bytes cut(good.begin(), good.begin() + long(good.size() / 2));
        // A stream that stops early is not an error: the requests return what could be inflated,
        // and once the data has run out the next request returns 0.
        const DecodeRun run = runSteps<unsigned char>(cut, MM, {2500, 2500}, factory<C::DNGZipCodec>(2u, 100u, 1u));
        EXPECT_LT(run.counts[0] + run.counts[1], 5000);
        EXPECT_EQ(run.counts[1], 0);
    }
    {
        SCOPED_TRACE("empty");
        const DecodeRun run = runSteps<unsigned char>({}, MM, {10}, factory<C::DNGZipCodec>(1u, 10u, 1u));
        EXPECT_EQ(run.counts[0], 0);
    }
    // The zlib header is two bytes which, read as one number, must be a multiple of 31; changing
    // the first byte alone breaks that. Byte 2 is the first after the header: in 0x07 the lowest
    // bit marks a final block and the next two give block type 3, which Deflate reserves.
    struct Damage {
        const char* name;
        size_t at;
        unsigned char value;
        const char* message;
    } damages[] = {
        {"header", 0, 0x79, "incorrect header check"},
        {"block type 3", 2, 0x07, "invalid block type"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes bad = good;
        bad[d.at] = d.value;
        try {
            runSteps<unsigned char>(bad, MM, {5000}, factory<C::DNGZipCodec>(1u, 5000u, 1u));
            // Reached only if the damaged data was decoded without an exception.
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& e) {
            // The expected texts are zlib's own, so the codec has to pass on the library's message
            // and not replace it with one of its own.
            EXPECT_EQ(e.message().toStdString(), d.message);
        }
    }
}

// ---------------------------------------------------------------------------
// Lossy JPEG tiles and strips.

Bytes makeJpeg(int width, int height, int components, uint32_t seed)
{
    std::mt19937 rng(seed);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The standard handler ends the process on a fatal libjpeg error, which will do here because
    // the input is made by the test. The handler struct must outlive the compressor that points to
    // it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null pointer and size 0, libjpeg allocates the output buffer and enlarges it as
    // needed. The final pointer and size are stored when compression finishes, and freeing the
    // buffer is left to the caller.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> line(size_t(width * components));
    for (int y = 0; y < height; ++y) {
        // A slope along and down the image plus noise of 0 to 39, wrapped to 8 bits, so rows
        // differ from each other and a row delivered in the wrong place is noticed.
        for (size_t i = 0; i < line.size(); ++i)
            line[i] = uint8_t(i * 3 + size_t(y) * 5 + rng() % 40);
        unsigned char* row = line.data();
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The data is copied before the free, since destroying the compressor does not release the
    // memory destination's buffer.
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

// libjpeg's own decode of the same data.
Bytes libjpegDecode(const Bytes& jpeg)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The output dimensions are set by jpeg_start_decompress, so the buffer can't be sized before
    // that call.
    Bytes out(size_t(d.output_width) * d.output_height * size_t(d.output_components));
    while (d.output_scanline < d.output_height) {
        // libjpeg advances output_scanline as rows are read, so the target row is worked out again
        // on each pass and the loop needs no counter of its own.
        unsigned char* row = out.data() + size_t(d.output_scanline) * d.output_width * size_t(d.output_components);
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

TEST(DngLossyJpeg, TilesAndStripsMatchLibjpeg)
{
    for (int components : {1, 3}) {
        SCOPED_TRACE(std::to_string(components) + " components");
        const int w = 24, h = 16;
        // Different seeds make the two images differ, so a codec that kept the first tile after
        // Reset would fail on the second.
        const Bytes a = makeJpeg(w, h, components, 1), b = makeJpeg(w, h, components, 2);
        const Bytes wantA = libjpegDecode(a), wantB = libjpegDecode(b);
        Bytes data = {1, 2, 3};  // the tiles do not start the stream
        data.insert(data.end(), a.begin(), a.end());
        const int64_t second = int64_t(data.size());
        data.insert(data.end(), b.begin(), b.end());
        const int tile = w * h * components;
        {
            // The container seeks to each tile, then resets.
            QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            BaseReadWrite stream(&buffer, MM);
            auto codec = std::make_shared<C::TileLossyJpegCodec>(&stream);
            stream.SetCodec(codec);
            Bytes got(static_cast<size_t>(tile));
            stream.Seek(3);
            codec->Reset();
            EXPECT_EQ(stream.ReadDecoded(got.data(), unsigned(tile)), tile);
            EXPECT_EQ(firstDifference(got, wantA), "");
            stream.Seek(uint64_t(second));
            codec->Reset();
            EXPECT_EQ(stream.ReadDecoded(got.data(), unsigned(tile)), tile);
            EXPECT_EQ(firstDifference(got, wantB), "");
        }
        {
            // A strip codec is asked for one scanline at a time after a single Reset. The 3 passed
            // as start skips the leading bytes, so the Reset already finds the JPEG header.
            std::vector<int> steps = {kReset};
            for (int y = 0; y < h; ++y)
                steps.push_back(w * components);
            const DecodeRun run = runSteps<unsigned char>(data, MM, steps, factory<C::StripLossyJpegCodec>(), 3);
            for (int y = 0; y < h; ++y) {
                // A fatal check, so the row comparison below runs only on complete scanlines.
                ASSERT_EQ(run.counts[size_t(y)], w * components);
                const size_t line = size_t(w * components);
                EXPECT_EQ(firstDifference(run.rows[size_t(y)],
                                          Bytes(wantA.begin() + long(line * size_t(y)), wantA.begin() + long(line * size_t(y + 1)))),
                          "") << "row " << y;
            }
        }
    }
}

// A JPEG larger than the tile or strip wrote past the caller's row.
TEST(DngLossyJpeg, NeverWritesPastTheRequest)
{
    const int w = 20, h = 8;
    const Bytes jpeg = makeJpeg(w, h, 3, 5);
    const Bytes want = libjpegDecode(jpeg);
    // The image has 20 x 8 x 3 = 480 samples. A tile request gets the smaller of its own size and
    // the image: 100 of 100, or 480 of 530. A strip request has to match the scanline of 60
    // samples; 59 and 61 both give 0.
    struct Case {
        const char* name;
        Make make;
        int count;
        int64_t got;
    } cases[] = {
        {"tile smaller than the JPEG", factory<C::TileLossyJpegCodec>(), 100, 100},
        {"tile larger than the JPEG", factory<C::TileLossyJpegCodec>(), w * h * 3 + 50, w * h * 3},
        {"strip narrower than a scanline", factory<C::StripLossyJpegCodec>(), w * 3 - 1, 0},
        {"strip wider than a scanline", factory<C::StripLossyJpegCodec>(), w * 3 + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeRun run = runSteps<unsigned char>(jpeg, MM, {kReset, c.count}, c.make);
        EXPECT_EQ(run.counts[0], c.got);
        EXPECT_FALSE(run.wrotePast);
        // Samples that are delivered must still be the right ones, so the row is compared with the
        // start of the reference decode. For a count of 0 both sides are empty.
        EXPECT_EQ(firstDifference(run.rows[0], Bytes(want.begin(), want.begin() + long(c.got))), "");
    }
}

TEST(DngLossyJpeg, DamageGivesAShortCountOrAResetError)
{
    const Bytes jpeg = makeJpeg(16, 16, 3, 9);
    {
        SCOPED_TRACE("cut inside the scan");
        size_t scan = 0;
        // Looks for the marker FF DA, which starts the scan. With three components its header
        // takes 14 bytes, so a cut 30 bytes after the marker's start leaves complete headers and
        // 16 bytes of coded data.
        while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA))
            ++scan;
        ASSERT_LT(scan + 40, jpeg.size());
        const Bytes cut(jpeg.begin(), jpeg.begin() + long(scan + 30));
        const DecodeRun run = runSteps<unsigned char>(cut, MM, {kReset, 16 * 16 * 3}, factory<C::TileLossyJpegCodec>());
        // Just an upper bound: how many samples come out of a scan cut short is left open, but the
        // count must not exceed the request and the guard must stay intact.
        EXPECT_LE(run.counts[0], 16 * 16 * 3);
        EXPECT_FALSE(run.wrotePast);
    }
    {
        SCOPED_TRACE("no JPEG at all");
        // Data without the JPEG start marker has to be reported as the project's own
        // FileFormatError, not through libjpeg's standard handler, which would end the process.
        EXPECT_THROW(runSteps<unsigned char>(Bytes(64, 0x11), MM, {kReset, 10}, factory<C::TileLossyJpegCodec>()),
                     FileFormatError);
    }
    {
        SCOPED_TRACE("request before Reset");
        // Without a Reset no JPEG has been opened, even though valid data lies at the stream's
        // position, so the request must return 0 and not start decoding by itself.
        const DecodeRun run = runSteps<unsigned char>(jpeg, MM, {10}, factory<C::StripLossyJpegCodec>());
        EXPECT_EQ(run.counts[0], 0);
    }
}

} // namespace

} // namespace DngSampleCodecsTestFile
