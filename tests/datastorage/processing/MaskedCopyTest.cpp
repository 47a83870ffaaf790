// Masked copy (DataProcessing_copy_not_zero) over every type combination:
// evaluation on every shape and alignment, and the two-operand tile driver with
// its uniform-mask decisions, against a per-sample reference written here (the
// named single-sample cases are in MaskedCopyRowsTest.cpp). Every operation comes from the factory and runs through the
// interface of BaseDataProcessing; samples are handled by their type codes.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"

#include "tests/datastorage/processing/MaskedCopyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace MaskedCopyTestFile {

namespace {

using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using OmbriTest::Coded::Bits;
using OmbriTest::Coded::bitsOf;
using OmbriTest::Coded::Buffer;
using OmbriTest::Coded::Codes;
using OmbriTest::Coded::floatOf;
using OmbriTest::Coded::CodesTest;
using OmbriTest::Coded::paramName;
using OmbriTest::MaskedCopy::makeCopy;
using OmbriTest::MaskedCopy::show;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

// Row y of a block begins 64 * y samples after its first one. The kernels are not told this
// stride, so inBlock and the failure messages have to assume the same value.
constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;

// ---- Reference ------------------------------------------------------------------------

double saturateRound(double p, double top)
{
    // NaN needs its own test because it compares false with everything and would pass both range
    // checks. Negative values, -0.0 and -infinity also end here as 0.
    if (std::isnan(p) || p <= 0.0)
        return 0.0;
    // Clamping comes before any cast to an integer type, since casting a double that is out of
    // range is undefined. 1e10 and +infinity stop here.
    if (p >= top)
        return top;
    // With the default rounding mode a tie goes to the even neighbour: 0.5 gives 0, 1.5 gives 2
    // and 2.5 gives 2.
    return std::nearbyint(p);
}

// Sample v of type s converted into type d.
Bits refCast(int d, int s, Bits v)
{
    // Equal types return the bits untouched, so a float copy keeps NaN payloads, the sign of zero
    // and values outside 0..1. None of the clamping below applies to it.
    if (d == s)
        return v;
    if (d == -1) {
        // Integer arithmetic whose first step lies between 129 and 130: (129 + 127) / 257 is 0,
        // while (130 + 127) / 257 is 1. At the top, (65535 + 127) / 257 gives 255.
        if (s == -2)
            return u8((unsigned(v) + 127u) / 257u);
        // The product is formed in float and only then widened. Multiplying in double could put a
        // value on the other side of a half and change the expected sample.
        return u8(saturateRound(double(floatOf(v) * 255.0f), 255.0));
    }
    if (d == -2) {
        // Multiplying by 257 repeats the byte in both halves, so 1 becomes 257 and 255 becomes
        // exactly 65535.
        if (s == -1)
            return u16(unsigned(v) * 257u);
        return u16(saturateRound(double(floatOf(v) * 65535.0f), 65535.0));
    }
    // Results are compared as bits, so multiplying by the float reciprocal is part of the expected
    // value. A division by 255 can differ in the last bit.
    if (s == -1)
        return bitsOf(float(v) * (1.0f / 255.0f));
    return bitsOf(float(v) * (1.0f / 65535.0f));
}

// A mask sample counts unless it is zero; a float one unless it equals 0.0.
bool counts(int m, Bits v)
{
    // NaN is tested separately because fabs(NaN) > 0 is false, although NaN does not equal 0.0.
    // Testing the bits against zero would not do either: -0.0 has its sign bit set and still must
    // not count.
    if (m == -3)
        return std::isnan(floatOf(v)) || std::fabs(floatOf(v)) > 0.0f;
    return v != 0;
}

Bits reference(const Codes& c, Bits before, Bits a, Bits m)
{
    // Where the mask does not count, the old result comes back as the same bits, without a
    // conversion.
    return counts(c.b, m) ? refCast(c.r, c.a, a) : before;
}

// ---- Reporting and inputs -------------------------------------------------------------

std::vector<Bits> floatBits(std::initializer_list<float> values)
{
    std::vector<Bits> v;
    for (float f : values)
        v.push_back(bitsOf(f));
    return v;
}

std::vector<Bits> sourceEdges(int code)
{
    if (code == -1) {
        return {0, 1, 127, 128, 254, 255};
    } else if (code == -2) {
        // 128, 129 and 130 surround the first step of the conversion to 8 bits: refCast maps them
        // to 0, 0 and 1.
        return {0, 1, 128, 129, 130, 256, 386, 32768, 65534, 65535};
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        // A NaN with its sign bit and extra low bits set. A float to float copy has to return
        // exactly these bits, while a conversion to an integer type gives 0.
        const Bits payloadNaN = 0xffc01234u;
        std::vector<Bits> v = floatBits({0.0f, -0.0f, 0.5f, 1.0f, 1.5f, -0.1f, 200.0f, 1e10f, -1e10f, inf, -inf,
                                         std::numeric_limits<float>::quiet_NaN()});
        v.push_back(payloadNaN);
        // Four of these sit about half a step from an integer level. 1.0019608 * 255 is about
        // 255.5 and must clamp to 255, -0.0019607847 * 255 is about -0.5 and must give 0, and the
        // last two come near 0.5 in 8 and in 16 bits.
        for (float f : {std::numeric_limits<float>::denorm_min(), 1.0019608f, -0.0019607847f, 0.5f / 255.0f,
                        0.5f / 65535.0f})
            v.push_back(bitsOf(f));
        return v;
    }
}

// The 16-bit list has 256, whose low byte is zero, and 255, whose high byte is zero, so a test of
// one byte alone would go wrong. The float list has denormals of both signs, which count as
// non-zero and would be lost if they were flushed to zero.
std::vector<Bits> maskEdges(int code)
{
    if (code == -1)
        return {0, 1, 0, 255, 128};
    else if (code == -2)
        return {0, 1, 256, 0, 65535, 255};
    else
        return floatBits({0.0f, -0.0f, 1e-30f, std::numeric_limits<float>::quiet_NaN(), 1.0f, -1.0f,
                          std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                          0.0f});
}

Bits randomSample(int code, std::mt19937& rng)
{
    if (code == -3) {
        // Three float samples in four fall between -0.25 and 1.25, a little past both ends of
        // 0..1, so that both clamps are met often.
        if (rng() % 4 != 0)
            return bitsOf(std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng));
        // Any bit pattern, NaNs with their payloads: a copy keeps them.
        return static_cast<Bits>(static_cast<std::uint32_t>(rng()));
    }
    return static_cast<Bits>(rng() & (code == -1 ? 0xffu : 0xffffu));
}

// Masks: zero about half of the time.
Bits randomMask(int code, std::mt19937& rng)
{
    if (rng() % 2 == 0)
        return (rng() % 4 == 0 && code == -3) ? bitsOf(-0.0f) : Bits(0);
    return randomSample(code, rng);
}

void makeOperands(std::size_t count, unsigned seed, int aCode, int mCode, std::vector<Bits>& a, std::vector<Bits>& m)
{
    const std::vector<Bits> ea = sourceEdges(aCode);
    const std::vector<Bits> em = maskEdges(mCode);
    std::mt19937 rng(seed);
    a.resize(count);
    m.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The first samples pair each source edge with each mask edge, the source index running
        // fastest. With 18 float sources and 9 float masks that takes 162 samples, and i = 20
        // pairs source 2 (0.5) with mask 1 (-0.0). The rest are random.
        if (i < ea.size() * em.size()) {
            a[i] = ea[i % ea.size()];
            m[i] = em[i / ea.size()];
        } else {
            a[i] = randomSample(aCode, rng);
            m[i] = randomMask(mCode, rng);
        }
    }
}

// One tile buffer and a guard zone.
constexpr std::size_t kBufferCount = kTileSamples + 16;

struct Shape {
    const char* name;
    int width;
    int height;
};

// Widths such as 17, 33 and 63 leave a remainder after groups of 16. A height of 1 allows a run
// longer than a row, up to a whole tile, and a zero or negative size must write nothing.
const Shape kShapes[] = {
    {"16x4", 16, 4}, {"tile run", 4096, 1}, {"64x5", 64, 5},  {"1x1", 1, 1},          {"17x3", 17, 3},
    {"63x4", 63, 4}, {"33x2", 33, 2},       {"width 0", 0, 3}, {"height 0", 16, 0}, {"negative width", -3, 2},
};

// Offsets in samples, not bytes, added to the start of the result, source and mask buffers.
struct Alignment {
    const char* name;
    int r;
    int a;
    int m;
};

const Alignment kAlignments[] = {{"aligned", 0, 0, 0}, {"result+1", 1, 0, 0}, {"all+1", 1, 1, 1}};

// Takes an index counted from the first sample of the block, not of the buffer.
bool inBlock(const Shape& s, std::ptrdiff_t i)
{
    if (s.width <= 0 || s.height <= 0 || i < 0)
        return false;
    // A single row has no stride to respect, so the 4096x1 run is tested against its width alone.
    // The division below would cut it off after 64 samples.
    if (s.height == 1)
        return i < s.width;
    // For 17x3, index 80 is x 16 of row 1 and inside, while index 81 is x 17 and must stay
    // unchanged.
    return i / kPitch < s.height && i % kPitch < s.width;
}

// Operands (result, source, mask) as (r, a, b) of Codes.
using MaskedCopyEval = CodesTest;
INSTANTIATE_TEST_SUITE_P(Combos, MaskedCopyEval, ::testing::ValuesIn(OmbriTest::Coded::everyCombination()),
                         paramName);

TEST_P(MaskedCopyEval, ArgumentTypes)
{
    const Codes c = GetParam();
    const SmartPtr<BaseDataProcessing> op = makeCopy(c.r, c.a, c.b);
    ASSERT_TRUE(op.get() != nullptr);
    EXPECT_EQ(op->argumentType(0), c.r);
    EXPECT_EQ(op->argumentType(1), c.a);
    EXPECT_EQ(op->argumentType(2), c.b);
    // Only the indices 0 to 2 name an operand. Others on either side give 0, which is none of the
    // sample type codes.
    EXPECT_EQ(op->argumentType(3), 0);
    EXPECT_EQ(op->argumentType(-1), 0);
}

// Every shape and alignment, and in place where the result type is the
// source's: copied where the mask counts, unchanged elsewhere and outside the
// part.
TEST_P(MaskedCopyEval, MatchesReferenceOnEveryShape)
{
    const Codes c = GetParam();
    const SmartPtr<BaseDataProcessing> op = makeCopy(c.r, c.a, c.b);
    ASSERT_TRUE(op.get() != nullptr);
    std::vector<Bits> srcA;
    std::vector<Bits> srcM;
    makeOperands(kBufferCount, 31u, c.a, c.b, srcA, srcM);
    std::mt19937 rng(5u);
    std::vector<Bits> initial(kBufferCount);
    for (Bits& v : initial)
        v = randomSample(c.r, rng);
    // One buffer then serves as both source and result, which needs a single sample type for the
    // two.
    const bool canRunInPlace = c.r == c.a;
    for (int inPlace = 0; inPlace <= (canRunInPlace ? 1 : 0); ++inPlace) {
        for (const Shape& shape : kShapes) {
            for (const Alignment& al : kAlignments) {
                SCOPED_TRACE(std::string(shape.name) + ", " + al.name + (inPlace ? ", in place" : ""));
                // The buffers are built anew for each case because evaluation overwrites the
                // result, and in place the source as well.
                Buffer a(c.a, kBufferCount);
                Buffer m(c.b, kBufferCount);
                Buffer r(c.r, kBufferCount);
                for (std::size_t i = 0; i < kBufferCount; ++i) {
                    a.set(std::ptrdiff_t(i), srcA[i]);
                    m.set(std::ptrdiff_t(i), srcM[i]);
                    r.set(std::ptrdiff_t(i), initial[i]);
                }
                Buffer* out = &r;
                int outShift = al.r;
                // Shifted by the result's alignment, so that before[i], like va and vm below,
                // belongs to sample i counted from the start of the block.
                std::vector<Bits> before(initial.begin() + al.r, initial.end());
                if (inPlace) {
                    // In place the source's own alignment applies and al.r is ignored, and the old
                    // contents are the source samples themselves.
                    out = &a;
                    outShift = al.a;
                    before.assign(srcA.begin() + al.a, srcA.end());
                }
                op->eval2(out->at(outShift), a.at(al.a), m.at(al.m), SizeT<int>(shape.width, shape.height), 0);
                // Dropping the largest shift keeps each index below inside its vector. With a
                // shift of 1 this checks 4111 samples, so 15 beyond the longest run are still
                // examined for stray writes.
                const std::size_t checked = kBufferCount - std::size_t(std::max({al.r, al.a, al.m}));
                for (std::size_t i = 0; i < checked; ++i) {
                    // Read from srcA and not from the buffer, which an in-place run has already
                    // changed.
                    const Bits va = srcA[std::size_t(al.a) + i];
                    const Bits vm = srcM[std::size_t(al.m) + i];
                    const Bits want = inBlock(shape, std::ptrdiff_t(i)) ? reference(c, before[i], va, vm) : before[i];
                    const Bits got = out->get(std::ptrdiff_t(outShift) + std::ptrdiff_t(i));
                    // Comparing bits lets a NaN match itself and tells -0.0 from 0.0.
                    ASSERT_TRUE(got == want)
                        << "(x " << i % kPitch << ", y " << i / kPitch << "): source " << show(c.a, va) << ", mask "
                        << show(c.b, vm) << ", was " << show(c.r, before[i]) << ", got " << show(c.r, got)
                        << ", expected " << show(c.r, want);
                }
            }
        }
    }
}

// ---- Through the tile driver ----------------------------------------------------------

// A 192x128 channel (3x2 tiles): tile k uniform with values[k] where the mask
// has bit k, else random (`mask` samples: zero about half of the time).
DataChannel makeChannel(int code, unsigned uniformMask, const std::vector<Bits>& values, bool mask, unsigned seed)
{
    DataChannel c(SizeT<int>(192, 128), code);
    // One generator runs through all the tiles, so random tiles differ from each other while the
    // same seed rebuilds the same channel.
    std::mt19937 rng(seed);
    for (int t = 0; t < 6; ++t) {
        if (uniformMask & (1u << t)) {
            OmbriTest::Coded::fillTile(c, code, t, values[std::size_t(t)]);
        } else {
            std::vector<Bits> samples(kTileSamples);
            for (Bits& s : samples)
                s = mask ? randomMask(code, rng) : randomSample(code, rng);
            OmbriTest::Coded::writeTile(c, code, t, samples);
        }
    }
    return c;
}

std::vector<Bits> uniformSources(int code)
{
    if (code == -3)
        return floatBits({0.5f, 1.5f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f, 1.0f});
    else if (code == -1)
        return {128, 255, 0, 1, 77, 200};
    else
        return {129, 65535, 0, 386, 32768, 130};
}

// Only the entries whose bit is set in the caller's uniformMask are used. The driver test sets
// bits 1, 2, 3 and 5: tile 1 is then zero (-0.0 for float), and tiles 2 and 3 are non-zero,
// through NaN and 1e-30 for float.
std::vector<Bits> uniformMasks(int code)
{
    if (code == -3)
        return floatBits({0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f, 1.0f, 0.0f});
    else
        return {0, 0, 1, 255, 0, 1};
}

using MaskedCopyDriver = CodesTest;
INSTANTIATE_TEST_SUITE_P(Combos, MaskedCopyDriver, ::testing::ValuesIn(OmbriTest::Coded::everyCombination()),
                         paramName);

// Uniform and random mask tiles meet uniform and random source tiles at aligned
// and unaligned offsets; every result sample is what evaluation gives.
TEST_P(MaskedCopyDriver, EveryPartEqualsEvaluation)
{
    const Codes c = GetParam();
    const SmartPtr<BaseDataProcessing> op = makeCopy(c.r, c.a, c.b);
    ASSERT_TRUE(op.get() != nullptr);
    // Source tiles 0, 1, 2 and 4 are uniform, and mask tiles 1, 2, 3 and 5. At offset (0, 0) tiles
    // 1 and 2 are uniform in both and the others in one of them only; random source under random
    // mask needs the shifted offsets.
    const DataChannel a = makeChannel(c.a, 0b010111u, uniformSources(c.a), false, 3u);
    const DataChannel m = makeChannel(c.b, 0b101110u, uniformMasks(c.b), true, 5u);
    const std::vector<Bits> av = OmbriTest::Coded::readAll(a, c.a);
    const std::vector<Bits> mv = OmbriTest::Coded::readAll(m, c.b);
    // Multiples of 64 keep mask tiles lined up with result tiles. (5, 3) and (16, -8) make a
    // result tile straddle several mask tiles, so no single mask tile can decide for it.
    const PointT<int> offsets[] = {{0, 0}, {64, 0}, {0, 64}, {-64, 0}, {5, 3}, {16, -8}};
    for (const PointT<int>& off : offsets) {
        SCOPED_TRACE("mask at (" + std::to_string(off.x) + ", " + std::to_string(off.y) + ")");
        // Each offset starts from the same contents, rebuilt from the same seed, since the
        // previous run changed the result.
        DataChannel result = makeChannel(c.r, 0b000011u, uniformSources(c.r), false, 9u);
        const std::vector<Bits> before = OmbriTest::Coded::readAll(result, c.r);
        Ombri::Detail::tRegion<int> region;
        region = result.rect();
        DataProcessingResult res(result, region);
        DataProcessing(*op, res, DataProcessingArgument(a), DataProcessingArgument(m, off));
        const std::vector<Bits> got = OmbriTest::Coded::readAll(result, c.r);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 192; ++x) {
                const std::size_t i = std::size_t(y) * 192 + std::size_t(x);
                // The offset places the mask's origin in the result. With (5, 3), result sample
                // (5, 3) takes mask sample (0, 0), while (4, 3) has mx = -1, lies outside the mask
                // and keeps its old value.
                const int mx = x - off.x, my = y - off.y;
                Bits want = before[i];
                if (mx >= 0 && mx < 192 && my >= 0 && my < 128)
                    want = reference(c, before[i], av[i], mv[std::size_t(my) * 192 + std::size_t(mx)]);
                ASSERT_TRUE(got[i] == want) << "(" << x << ", " << y << "): source " << show(c.a, av[i]) << ", was "
                                            << show(c.r, before[i]) << ", got " << show(c.r, got[i])
                                            << ", expected " << show(c.r, want);
            }
        }
    }
}

// A uniform non-zero mask over a whole tile shares the source tile when the types
// agree; a uniform zero mask leaves the result tile itself in place.
TEST(MaskedCopyDriverShortcut, UniformMaskSharesOrKeepsTiles)
{
    // Result and source are both 16-bit, as a tile can only be shared when no conversion is
    // needed. The 8-bit mask has no part in that.
    const SmartPtr<BaseDataProcessing> op = makeCopy(-2, -2, -1);
    ASSERT_TRUE(op.get() != nullptr);
    // Bit mask 0 makes all the tiles random, and the result below uses another seed, so its tiles
    // do not start out equal to the source's.
    const DataChannel source = makeChannel(-2, 0u, uniformSources(-2), false, 1u);
    DataChannel mask(SizeT<int>(128, 64), -1);
    const u8 on = 1;
    mask.tileFill(0, &on);  // tile 1 stays zero
    DataChannel result = makeChannel(-2, 0u, uniformSources(-2), false, 2u);
    // Taken before the run, so that the pointer comparison below can tell the same tile from a
    // copy with equal contents.
    const auto keptTile = result.tileAt(1);
    Ombri::Detail::tRegion<int> region;
    // Covers exactly the mask's two tiles, so each is decided as a whole.
    region = RectT<int>(0, 0, 128, 64);
    DataProcessingResult res(result, region);
    DataProcessing(*op, res, DataProcessingArgument(source), DataProcessingArgument(mask));
    EXPECT_EQ(result.tileAt(0).get(), source.tileAt(0).get()) << "the source tile is shared";
    EXPECT_EQ(result.tileAt(1).get(), keptTile.get()) << "the result tile under a zero mask is untouched";
}

} // namespace

} // namespace MaskedCopyTestFile
