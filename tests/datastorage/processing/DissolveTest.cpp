// The dissolve operation: thresholds, opacity levels, uniform-tile decisions and
// whole driver calls against a per-pixel reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/Channel.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/DataProcessing_alpha_dissolve.h"
#include "datastorage/core/MonotoneCache.h"
#include "tests/datastorage/TileDriverTestSupport.h"
#include "tests/datastorage/processing/CodedSampleSupport.h"

namespace DissolveTestFile {

using namespace Ombri::DataStorage;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using namespace OmbriTest;

namespace {

// The threshold the plain way: 64-bit products reduced to 32-bit two's complement
// after every step, truncating remainders.
int32_t wrap32(int64_t v)
{
    // The conversion to unsigned keeps the low 32 bits for negative input too. Values from
    // 0x80000000 up are then lowered by 2^32 in 64-bit arithmetic, so the final cast is within
    // range: 2^32 + 5 gives 5, and 0xffffffff gives -1.
    const uint64_t u = static_cast<uint64_t>(v) & 0xffffffffu;
    return u >= 0x80000000u ? static_cast<int32_t>(static_cast<int64_t>(u) - 0x100000000LL)
                            : static_cast<int32_t>(u);
}

// The 16-bit value that a sample's alpha must reach to be switched on. It depends on nothing but
// the seed, the tile index, n and the position i within the run. Each product has two 32-bit
// factors and is wrapped before it is used again, so the 64-bit steps cannot overflow.
uint16_t referenceThreshold(int32_t seed, int tile, int n, int i)
{
    // For n + i of 0 or more, h runs from 1 to 67 and repeats every 67 samples. n 1 and i 0 give
    // 2.
    const int32_t h = (n + i) % 67 + 1;
    // The seed and the tile enter through g alone: seed 1 gives 23 for tile 0 and 138 for tile 5.
    // Seed 0 would give 0 for every tile.
    const int32_t g = wrap32(int64_t(seed) * wrap32(23LL * tile + 23));
    int32_t d = wrap32(int64_t(h) * 214013 + g + 2531011);
    d = wrap32(int64_t(d) * (i + 1));
    d = wrap32(int64_t(d) * 16807);
    int32_t e = wrap32(int64_t(i + 1) * 69069 + g + 5);
    e = wrap32(int64_t(e) * h);
    e = wrap32(int64_t(e) * 16807);
    // The remainders take the sign of d and e, so the first factor lies between -42 and 42. For
    // seed 1, tile 0, n 1, i 0, d is -1806686132 and e is -1972340738. The remainders -25 and -4
    // add up to -29, d + e wraps to 515940426, and the low 16 bits of the product are 55198, the
    // first golden value.
    const int32_t t = wrap32(int64_t(d % 31 + e % 13) * wrap32(int64_t(d) + e));
    return static_cast<uint16_t>(static_cast<uint32_t>(t) & 0xffffu);
}

// The opacity level of a dissolve made by the factory for codes (R, A). Only
// names the class: every member the tests run is the library's, reached through
// the factory and the interface of BaseDataProcessing.
template <int R, int A>
Sample_t<A> opacityLevelOf(const BaseDataProcessing& op)
{
    // The cast is unchecked, so R and A must be the codes the operation was made for. The level
    // has the alpha's sample type, not the result's.
    return static_cast<const DataProcessing_alpha_dissolve<R, A>&>(op).opacityLevel;
}

TEST(DissolveThreshold, GoldenValues)
{
    struct Case {
        const char* name;
        int seed, tile, n, i;
        uint16_t want;
    };
    const std::vector<Case> cases = {
        {"seed 1 tile 0 i 0", 1, 0, 1, 0, 55198}, {"seed 1 tile 0 i 1", 1, 0, 1, 1, 21972},
        {"seed 1 tile 0 i 2", 1, 0, 1, 2, 38710}, {"seed 1 tile 0 i 3", 1, 0, 1, 3, 39672},
        {"seed 1 tile 5", 1, 5, 1, 0, 16407},     {"seed 7 tile 0", 7, 0, 1, 0, 29260},
        {"seed 1 tile 0 n 2", 1, 0, 2, 0, 16548},
    };
    // The library and the test's own reference are both held to the same fixed numbers. The random
    // comparison below and the driver test lean on that reference, so an error shared by both
    // would still show here.
    for (const Case& c : cases) {
        EXPECT_EQ(Ombri::Detail::dissolveThreshold(c.seed, c.tile, c.n, c.i), c.want) << c.name;
        EXPECT_EQ(referenceThreshold(c.seed, c.tile, c.n, c.i), c.want) << c.name << " (test reference)";
    }
}

TEST(DissolveThreshold, AgreesWithPlainArithmetic)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> seedDist(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    for (int k = 0; k < 20000; ++k) {
        // The first 100 rounds take the seeds -50 to 49, so 0 and small negative seeds are sure to
        // occur; later rounds draw from the whole int range. A seed of 0 goes into the formula
        // unchanged here, as its replacement by 1 is not part of the threshold function.
        const int seed = k < 100 ? k - 50 : seedDist(rng);
        const int tile = static_cast<int>(rng() % 70000);
        // n reaches 64, the rows of a tile, and i reaches 4095, the last sample of a tile taken as
        // one run.
        const int n = 1 + static_cast<int>(rng() % 64);
        const int i = static_cast<int>(rng() % 4096);
        ASSERT_EQ(Ombri::Detail::dissolveThreshold(seed, tile, n, i), referenceThreshold(seed, tile, n, i))
            << "seed " << seed << " tile " << tile << " n " << n << " i " << i;
    }
}

TEST(DissolveParameter, OpacityLevels)
{
    struct Case {
        const char* name;
        float opacity;
        uint8_t want8;
        uint16_t want16;
        float wantF;
    };
    // One opacity is expected as a level in each alpha type. 0.5 gives 127.5 and 32767.5, and both
    // go to the even neighbour, 128 and 32768. 0.2 gives 51 and 13107.
    const std::vector<Case> cases = {
        {"half: ties to even", 0.5f, 128, 32768, 0.5f},
        {"full", 1.0f, 255, 65535, 1.0f},
        {"above 1 is clamped", 1.5f, 255, 65535, 1.0f},
        {"negative gives 0", -0.25f, 0, 0, 0.0f},
        {"NaN gives 0", std::numeric_limits<float>::quiet_NaN(), 0, 0, 0.0f},
        {"0.2", 0.2f, 51, 13107, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<BaseDataProcessing> d8 = GetDataProcessing_alpha_dissolve(-1, -1, 0);
        SmartPtr<BaseDataProcessing> d16 = GetDataProcessing_alpha_dissolve(-1, -2, 0);
        SmartPtr<BaseDataProcessing> dF = GetDataProcessing_alpha_dissolve(-1, -3, 0);
        d8->setParameter(c.opacity);
        d16->setParameter(c.opacity);
        dF->setParameter(c.opacity);
        EXPECT_EQ((opacityLevelOf<-1, -1>(*d8)), c.want8);
        EXPECT_EQ((opacityLevelOf<-1, -2>(*d16)), c.want16);
        EXPECT_EQ((opacityLevelOf<-1, -3>(*dF)), c.wantF);
        // The level is clamped but the parameter is not. The comparison is by bits because a NaN
        // is unequal to itself and its row would fail under plain equality.
        EXPECT_TRUE(sameBits(d8->parameter, c.opacity)) << "parameter keeps the value as given";
        // Being trivial follows from the level, not from the parameter being 0: the negative and
        // the NaN opacity both end at level 0 and count as trivial.
        EXPECT_EQ(d8->isTrivial(), c.want8 == 0);
    }
}

TEST(DissolveDecision, UniformAlphaShortcuts)
{
    struct Case {
        const char* name;
        uint8_t alpha;
        bool uniform;
        float opacity;
        int want;
    };
    // In the last column 1 means copy the alpha, 0 evaluate and -1 fill one sample. Copying is
    // right at both ends because the conversion to 16 bits takes 0 to 0 and 255 to 65535, exactly
    // what the dissolve would write. At opacity 0.99 the level is 252, so full alpha no longer
    // reaches every threshold and has to be evaluated.
    const std::vector<Case> cases = {
        {"zero alpha copies", 0, true, 0.5f, 1},
        {"full alpha at full opacity copies", 255, true, 1.0f, 1},
        {"full alpha below full opacity evaluates", 255, true, 0.99f, 0},
        {"half alpha evaluates", 128, true, 1.0f, 0},
        {"opacity 0 fills one sample", 128, true, 0.0f, -1},
        {"opacity 0, varying alpha", 128, false, 0.0f, -1},
        {"varying alpha", 128, false, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SmartPtr<BaseDataProcessing> d = GetDataProcessing_alpha_dissolve(-2, -1, 0);
        d->setParameter(c.opacity);
        // A null pointer stands for an alpha tile that varies. At opacity 0 the answer is -1 with
        // or without a pointer, since no alpha can switch a sample on.
        EXPECT_EQ(d->monotoneAction1(c.uniform ? &c.alpha : nullptr), c.want) << c.name;
    }
    // A float -0.0 alpha is not copied into a float result: evaluation writes +0.
    SmartPtr<BaseDataProcessing> f = GetDataProcessing_alpha_dissolve(-3, -3, 0);
    f->setParameter(0.5f);
    // The two zeros compare equal as floats, so the decision has to look at the sign as well as
    // the value.
    const float minusZero = -0.0f, plusZero = 0.0f;
    EXPECT_EQ(f->monotoneAction1(&minusZero), 0);
    EXPECT_EQ(f->monotoneAction1(&plusZero), 1);
}

TEST(DissolveEval, FirstSamplesOfAFullWidthRun)
{
    SmartPtr<BaseDataProcessing> d = GetDataProcessing_alpha_dissolve(-1, -1, 0);
    d->setParameter(1.0f);
    std::vector<uint8_t> alpha(64 * 64, 128), out(64 * 64, 7);
    // Seed 0 became 1, and a run of 4096 by 1 in tile 0 uses n 1, so the thresholds are the first
    // four golden ones: 55198, 21972, 38710 and 39672. Alpha 128 is 128 * 257 = 32896 in 16 bits,
    // which reaches the second alone.
    d->eval1(out.data(), alpha.data(), SizeT<int>(4096, 1), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
}

TEST(DissolveEval, NarrowPartStepsRowsBy64)
{
    SmartPtr<BaseDataProcessing> d = GetDataProcessing_alpha_dissolve(-1, -1, 0);
    d->setParameter(1.0f);
    // Full alpha is 65535 in 16 bits and reaches any 16-bit threshold, so every sample of the part
    // turns on. The 7 marks what must stay untouched: all but the first 17 samples of the first
    // two rows, which lie 64 apart.
    std::vector<uint8_t> alpha(64 * 64, 255), out(64 * 64, 7);
    d->eval1(out.data(), alpha.data(), SizeT<int>(17, 2), 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(out[static_cast<size_t>(y * 64 + x)], (y < 2 && x < 17) ? 255 : 7)
                << "at (" << x << ", " << y << ")";
}

TEST(DissolveDriver, HalfAlphaTileAndFullAlphaTile)
{
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_dissolve(-1, -1, 0);
    op->setParameter(1.0f);
    // The left tile has to be evaluated, while the right one, full alpha at full opacity, takes
    // the copy decision. One driver call thus covers both paths.
    DataChannel alpha = makeChannel<uint8_t>(128, 64, ctUInt8, [](int x, int) { return uint8_t(x < 64 ? 128 : 255); });
    DataChannel mask(SizeT<int>(128, 64), ctUInt8);
    const uint8_t half = 128;
    EXPECT_EQ(op->monotoneAction1(&half), 0);
    DataProcessingResult res(mask, regionOf({mask.rect()}));
    DataProcessing(*op, res, DataProcessingArgument(alpha));
    const std::vector<uint8_t> got = readChannel<uint8_t>(mask);
    int on = 0;
    // The count covers the left tile alone, although rows are 128 apart because the channel is two
    // tiles wide.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            on += got[static_cast<size_t>(y * 128 + x)] == 255;
    EXPECT_EQ(on, 2124);
    const uint8_t full = 255;
    SmartPtr<TileDescriptor> constant;
    // Comparing descriptor addresses shows that the right tile is the very tile the cache hands
    // out for 255, not a separate one with equal samples.
    MonotoneCache::getMonotone(constant, 1, &full);
    EXPECT_EQ(mask.tileAt(1).get(), constant.get()) << "the full alpha tile is not shared";
}

TEST(DissolveDriver, OpacityZeroClearsEverything)
{
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_dissolve(-2, -1, 3);
    op->setParameter(0.0f);
    EXPECT_TRUE(op->isTrivial());
    // The alpha varies within its tiles, so no uniform shortcut applies, and the mask starts at
    // 999 so that every cleared sample shows. 100 by 70 also leaves partly filled tiles at the
    // right and bottom. Although the operation is trivial, the driver must still write the zeros.
    DataChannel alpha = makeChannel<uint8_t>(100, 70, ctUInt8, [](int x, int y) { return uint8_t(x * y + 1); });
    DataChannel mask = makeChannel<uint16_t>(100, 70, ctUInt16, [](int, int) { return uint16_t(999); });
    DataProcessingResult res(mask, regionOf({mask.rect()}));
    DataProcessing(*op, res, DataProcessingArgument(alpha));
    EXPECT_EQ(firstDifference(readChannel<uint16_t>(mask), std::vector<uint16_t>(100 * 70, 0), 100), "");
}

// ---- Whole driver calls against the per-pixel reference ---------------------------------------

// Alpha samples by their type code, as bits (CodedSampleSupport.h).
Coded::Bits randomAlpha(int code, std::mt19937& rng)
{
    // Five of sixteen draws give a special float: both zeros, 1, a value above 1 and NaN. The rest
    // are steps of 0.00001 from 0 to 1.
    if (code == -3) {
        switch (rng() % 16) {
        case 0: return Coded::bitsOf(0.0f);
        case 1: return Coded::bitsOf(1.0f);
        case 2: return Coded::bitsOf(-0.0f);
        case 3: return Coded::bitsOf(1.5f);
        case 4: return Coded::bitsOf(std::numeric_limits<float>::quiet_NaN());
        default: return Coded::bitsOf(static_cast<float>(rng() % 100001) / 100000.0f);
        }
    }
    // For integers, 0 and the full value each get at least one draw in eight, so that uniform
    // tiles often meet the copy decision.
    const unsigned full = code == -1 ? 255u : 65535u;
    const unsigned r = rng() % 8;
    if (r == 0)
        return 0;
    if (r == 1)
        return full;
    return rng() % (full + 1);
}

Coded::Bits fullOf(int code)
{
    return code == -1 ? 255u : code == -2 ? 65535u : Coded::bitsOf(1.0f);
}

// Alpha times level as 16 bits, computed independently of the operation.
uint32_t refAlpha16(uint8_t a, uint8_t level)
{
    // At full level the alpha is widened exactly, 128 to 32896. Otherwise the product is rounded
    // to 8 bits first and widened after: level 128 with alpha 128 gives (16384 + 127) / 255 = 64,
    // then 16448. Widening before rounding would give other values.
    return level == 255 ? a * 257u : ((uint32_t(level) * a + 127) / 255) * 257;
}
uint32_t refAlpha16(uint16_t a, uint16_t level)
{
    // The largest sum, 65534 * 65535 + 32767, is 4294803457 and still fits in 32 bits.
    return level == 65535 ? a : (uint32_t(level) * a + 32767) / 65535;
}
uint32_t refAlpha16(float a, float level)
{
    const float p = (level == 1.0f ? a : (a * level) + 0.0f) * 65535.0f;
    // Written as a negated comparison so that NaN gives 0 together with zero and negative alphas.
    if (!(p > 0.0f))
        return 0;
    // An alpha of 1.5 at full level is held at 65535 here, before the conversion to an integer. At
    // level 0.5 the same alpha is below the limit and gives 49151.
    if (p >= 65535.0f)
        return 65535;
    return static_cast<uint32_t>(std::nearbyint(p));
}
// The level's bits must be of the alpha's type, as both are decoded by the same code.
uint32_t refAlpha16(int code, Coded::Bits a, Coded::Bits level)
{
    switch (code) {
    case -1: return refAlpha16(uint8_t(a), uint8_t(level));
    case -2: return refAlpha16(uint16_t(a), uint16_t(level));
    default: return refAlpha16(Coded::floatOf(a), Coded::floatOf(level));
    }
}

// The opacity level of a dissolve of codes (r, a) made by the factory, as bits.
Coded::Bits opacityLevelBits(const BaseDataProcessing& op, int r, int a)
{
    // Turns the two codes into a number from 0 to 8, counting the result code in threes: r -2 with
    // a -3 gives 3 * 1 + 2 = 5. Each case then names the class whose template arguments are
    // exactly those codes, as opacityLevelOf requires.
    switch (3 * (-1 - r) + (-1 - a)) {
    case 0: return Coded::bitsOf(opacityLevelOf<-1, -1>(op));
    case 1: return Coded::bitsOf(opacityLevelOf<-1, -2>(op));
    case 2: return Coded::bitsOf(opacityLevelOf<-1, -3>(op));
    case 3: return Coded::bitsOf(opacityLevelOf<-2, -1>(op));
    case 4: return Coded::bitsOf(opacityLevelOf<-2, -2>(op));
    case 5: return Coded::bitsOf(opacityLevelOf<-2, -3>(op));
    case 6: return Coded::bitsOf(opacityLevelOf<-3, -1>(op));
    case 7: return Coded::bitsOf(opacityLevelOf<-3, -2>(op));
    default: return Coded::bitsOf(opacityLevelOf<-3, -3>(op));
    }
}

// Empty when equal bit for bit; else the first differing position with both values.
std::string firstDifference(int code, const std::vector<Coded::Bits>& got, const std::vector<Coded::Bits>& want,
                            int width)
{
    if (got.size() != want.size())
        return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        // Bits are compared, so a result of -0 where +0 is wanted counts as a difference.
        if (got[i] != want[i])
            return "first difference at (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
                   "): got " + Coded::show(code, got[i]) + ", want " + Coded::show(code, want[i]);
    }
    return std::string();
}

void checkDissolveAgainstReference(int R, int A, std::mt19937& rng)
{
    // 150 by 130 samples make 3 by 3 tiles, the last column 22 wide and the last row 2 high. The
    // region cuts the left column to 54 samples and the right one to 12 but leaves the middle
    // column at 64, so both ways of numbering samples are met.
    const int W = 150, H = 130;
    const RectT<int> region(10, 5, 140, 130);
    // Tiles alternate between one value (0, full, or a middle value) and random samples.
    std::vector<Coded::Bits> tileValue(9);
    for (Coded::Bits& v : tileValue)
        v = randomAlpha(A, rng);
    std::vector<Coded::Bits> alphaValues(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Even tile numbers form a checkerboard of uniform tiles that includes the centre
            // tile, which is also full width.
            const int t = (y / 64) * 3 + x / 64;
            alphaValues[static_cast<size_t>(y * W + x)] = (t % 2 == 0) ? tileValue[static_cast<size_t>(t)]
                                                                       : randomAlpha(A, rng);
        }
    DataChannel alpha(SizeT<int>(W, H), A);
    Coded::writeRect(alpha, A, alpha.rect(), alphaValues);
    // The value the mask holds beforehand. It is neither off nor full in any result type, so
    // samples outside the region must still show it afterwards.
    const Coded::Bits three = R == -3 ? Coded::bitsOf(3.0f) : 3u;
    const float opacities[] = {1.0f, 0.5f, 0.0f, 0.73f};
    for (float opacity : opacities) {
        SCOPED_TRACE("R " + std::to_string(R) + ", A " + std::to_string(A) + ", opacity " + std::to_string(opacity));
        const int seed = static_cast<int>(rng() % 1000) - 500;
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_dissolve(R, A, seed);
        ASSERT_TRUE(op.get() != nullptr);
        op->setParameter(opacity);
        // The level is read from the operation itself; OpacityLevels checks how it comes from the
        // opacity.
        const Coded::Bits level = opacityLevelBits(*op, R, A);
        const int effectiveSeed = seed == 0 ? 1 : seed;
        DataChannel mask(SizeT<int>(W, H), R);
        Coded::writeRect(mask, R, mask.rect(), std::vector<Coded::Bits>(static_cast<size_t>(W) * H, three));
        DataProcessingResult res(mask, regionOf({region}));
        DataProcessing(*op, res, DataProcessingArgument(alpha));

        std::vector<Coded::Bits> want(static_cast<size_t>(W) * H, three);
        for (int y = region.top; y < region.bottom; ++y)
            for (int x = region.left; x < region.right; ++x) {
                const int tx = x / 64, ty = y / 64;
                // The tile cut to the region. Runs start at its left and top edges, so the sample
                // positions count from there and not from the tile's corner.
                const RectT<int> T = RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(region);
                int n, i;
                // A part 64 samples wide is one run: n stays 1 and i goes on across rows, so the
                // first sample of its second row has i 64. A narrower part starts i anew in each
                // row, and n counts the rows left: the top left part is 59 high, so n falls from
                // 59 at y 5 to 1 at y 63.
                if (T.width() == 64) {
                    n = 1;
                    i = (y - T.top) * 64 + (x - T.left);
                } else {
                    n = T.height() - (y - T.top);
                    i = x - T.left;
                }
                const uint32_t a16 = refAlpha16(A, alphaValues[static_cast<size_t>(y * W + x)], level);
                // A threshold can be 0, so without the first test an alpha of 0 could switch a
                // sample on. The tile index counts over the whole channel, three tiles a row,
                // whatever the region.
                const bool on = a16 != 0 && a16 >= referenceThreshold(effectiveSeed, ty * 3 + tx, n, i);
                want[static_cast<size_t>(y * W + x)] = on ? fullOf(R) : 0u;
            }
        // The whole channel is compared, so this also checks that nothing outside the region was
        // written.
        ASSERT_EQ(firstDifference(R, Coded::readAll(mask, R), want, W), "");
    }
}

TEST(DissolveDriver, EveryTypePairAgainstReference)
{
    // One generator is passed by reference through all nine pairs, so each pair gets other tiles
    // and seeds. Changing the order or the number of draws changes the data of every later pair.
    std::mt19937 rng(99);
    for (int r : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            checkDissolveAgainstReference(r, a, rng);
}

} // namespace

} // namespace DissolveTestFile
