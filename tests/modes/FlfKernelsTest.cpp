// The filter's row kernels: the vector tier against the scalar reference, bit
// for bit on random and edge samples, and the hat's strict edge.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "datastorage/core/simd/InstructionTraits.h"
#include "modes/clarifex/ClarifexSamples.h"
#include "modes/clarifex/ClarifexStretch.h"
#include "modes/clarifex/simd/FlfKernels.h"
#include "tests/modes/ModesTestSupport.h"

namespace FlfKernelsTestFile {

namespace Simd = Ombri::Modes::Simd;
namespace Tier = Ombri::DataStorage::Simd;
using ModesTest::sameBits;

namespace {

// Random samples in 0..1 with the edge values sprinkled in.
std::vector<float> samples(int n, unsigned seed)
{
    // Each value stresses a path that plain 0..1 samples leave alone: -0 and NaN show up
    // differences in comparison and operand order, the two subnormals (denorm_min and -1e-40)
    // would turn into zero under a flush-to-zero mode, and 1e30 can overflow once scaled. The list
    // holds twelve entries, and the draw below takes its index modulo 12, so both have to change
    // together.
    const float edges[] = {0.0f,
                           -0.0f,
                           1.0f,
                           0.5f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min(),
                           -1e-40f,
                           1e30f,
                           -7.5f,
                           1.25f};
    // Seeding from the argument makes a failure repeatable: the same n and seed give the same row
    // on every run with the same standard library.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = (rng() % 5 == 0) ? edges[rng() % 12] : u(rng);
    return v;
}

// Tests for equality, so any tier other than isSSE2 counts as having no vector tier. Tests call
// this before they ask for the SSE2 table, so that its code does not run where that tier is not
// selected.
bool haveVectorTier()
{
    return Tier::InstructionTraits::Current() == Tier::isSSE2;
}

// An SSE2 register holds four floats, so these lengths cover rows shorter than one register (1 to
// 3), exact multiples (4, 8, 16, 64) and multiples with a remainder, such as 17 = 4 * 4 + 1 and
// 130 = 32 * 4 + 2.
const int kLengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 11, 16, 17, 31, 64, 65, 130};

// Runs each kernel twice on the same input, once per tier, and compares the outputs. The scalar
// result is the reference here, so this test shows only that the tiers agree; the tests further
// down compare both with expected values.
TEST(FlfKernels, VectorTierMatchesScalarBitForBit)
{
    // GTEST_SKIP returns from the test body, so nothing below runs without the vector tier. The
    // later tests skip just the SSE2 round of their loops instead, because they still have the
    // scalar tier to check.
    if (!haveVectorTier())
        GTEST_SKIP() << "the processor (or OMBRI_SIMD=0) gives no vector tier";
    const Simd::FlfKernels& s = Simd::flfKernels(Tier::isScalar);
    const Simd::FlfKernels& v = Simd::flfKernels(Tier::isSSE2);
    // The five weights add up to 1, and so do the three in pe and in po, which are mirror images
    // of each other.
    const float kernel[5] = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
    const float pe[3] = {0.3f, 0.65f, 0.05f}, po[3] = {0.05f, 0.65f, 0.3f};
    for (int n : kLengths) {
        SCOPED_TRACE(n);
        // The seed offsets keep the three rows of one length different from each other, so a
        // kernel that mixed up its inputs would give different results.
        const std::vector<float> a = samples(n, 1u + n), b = samples(n, 100u + n), g = samples(n, 200u + n);
        {
            // Shrinking keeps every second position, rounded up: 5 samples give 3, and a single
            // sample still gives 1.
            std::vector<float> rs((n + 1) / 2), rv((n + 1) / 2);
            s.shrinkRow(a.data(), n, rs.data(), kernel, 2);
            v.shrinkRow(a.data(), n, rv.data(), kernel, 2);
            // Compared by bits, because vector equality would fail on any NaN, even when both
            // tiers agree, and would accept 0 against -0.
            EXPECT_TRUE(sameBits(rs, rv)) << "shrink";
        }
        // These are the two widths that shrink to n samples: for n = 3, both 5 and 6 halve to 3
        // when rounded up. So the odd and the even end of an expanded row are both covered, down
        // to n = 1 with widths 1 and 2.
        for (int ow : {2 * n - 1, 2 * n}) {
            std::vector<float> rs(ow), rv(ow);
            s.expandRow(a.data(), n, rs.data(), ow, pe, po, 1);
            v.expandRow(a.data(), n, rv.data(), ow, pe, po, 1);
            EXPECT_TRUE(sameBits(rs, rv)) << "expand to " << ow;
        }
        // Fewer than five taps means that only the first rows and weights count, and ws has to
        // match them. With three taps it is 0.05 + 0.25 + 0.4 = 0.7. It is summed once and handed
        // to both tiers, so its rounding cannot cause a difference.
        for (int taps = 1; taps <= 5; ++taps) {
            const std::vector<float> r2 = samples(n, 300u + n), r3 = samples(n, 400u + n), r4 = samples(n, 500u + n);
            const float* rows[5] = {a.data(), b.data(), r2.data(), r3.data(), r4.data()};
            float ws = kernel[0];
            for (int t = 1; t < taps; ++t)
                ws += kernel[t];
            std::vector<float> rs(n), rv(n);
            s.combineRows(rs.data(), rows, kernel, taps, ws, n);
            v.combineRows(rv.data(), rows, kernel, taps, ws, n);
            EXPECT_TRUE(sameBits(rs, rv)) << "combine of " << taps;
        }
        for (float level : {0.0f, 0.5f, 1.0f}) {
            // The kernel adds to what the row already holds, so the output starts with samples
            // rather than zeros, and rv is copied from rs to give both tiers the same start.
            std::vector<float> rs = samples(n, 600u + n), rv = rs;
            s.accumulateRow(rs.data(), a.data(), b.data(), g.data(), n, level, 1.0f / 12, 2.5f);
            v.accumulateRow(rv.data(), a.data(), b.data(), g.data(), n, level, 1.0f / 12, 2.5f);
            EXPECT_TRUE(sameBits(rs, rv)) << "accumulate at " << level;
        }
        {
            // Entry i holds i, so the remapped value is itself the index the kernel chose, and a
            // wrong index shows directly in the output.
            std::vector<float> table(1001);
            for (int i = 0; i <= 1000; ++i)
                table[static_cast<size_t>(i)] = static_cast<float>(i);
            std::vector<float> rs(n), rv(n);
            s.remapRow(rs.data(), a.data(), table.data(), n);
            v.remapRow(rv.data(), a.data(), table.data(), n);
            EXPECT_TRUE(sameBits(rs, rv)) << "remap";
            // Through several tables at once: each output as remapRow gives it.
            std::vector<float> table2(1001);
            // The two tables differ at every index: i equals -0.5 * i - 3 only at i = -2, outside
            // the table. Swapped tables or outputs would therefore show at any sample.
            for (int i = 0; i <= 1000; ++i)
                table2[static_cast<size_t>(i)] = -0.5f * static_cast<float>(i) - 3.0f;
            const float* tables[2] = {table.data(), table2.data()};
            std::vector<float> r0(n), r1(n), one(n);
            float* outs[2] = {r0.data(), r1.data()};
            // Both tiers write into the same r0 and r1 in turn. The expected values come from the
            // scalar single-table remap for both: rs from above for the first table, one for the
            // second.
            for (const Simd::FlfKernels* kk : {&s, &v}) {
                kk->remapRows(outs, a.data(), tables, 2, n);
                EXPECT_TRUE(sameBits(r0, rs)) << "remap through two tables, first";
                s.remapRow(one.data(), a.data(), table2.data(), n);
                EXPECT_TRUE(sameBits(r1, one)) << "remap through two tables, second";
            }
        }
        // Each pair is a start and a width. The last width is so small that quotients leave the
        // range of int, and 1e30 / 1e-30 even overflows float to infinity, so the limiting of the
        // bin is tested as well as the division.
        const std::array<float, 2> spans[] = {{0.0f, 1.0f}, {-7.5f, 8.75f}, {0.25f, 0.5f}, {0.3f, 1e-30f}};
        for (const std::array<float, 2>& mr : spans) {
            // Bins are not negative, so an element that only one tier leaves unwritten keeps its
            // -1 and breaks the comparison.
            std::vector<int> bs(n, -1), bv(n, -1);
            s.binRow(bs.data(), a.data(), n, mr[0], mr[1]);
            v.binRow(bv.data(), a.data(), n, mr[0], mr[1]);
            EXPECT_EQ(bs, bv) << "bins over " << mr[0] << " + " << mr[1];
        }
        {
            std::vector<float> rs(n), rv(n);
            // Both rows contain infinities, and inf - inf gives NaN, so special results can arise
            // here from inputs that are not NaN themselves.
            s.subtractRow(rs.data(), a.data(), b.data(), n);
            v.subtractRow(rv.data(), a.data(), b.data(), n);
            EXPECT_TRUE(sameBits(rs, rv)) << "subtract";
            s.addRow(rs.data(), a.data(), b.data(), n);
            v.addRow(rv.data(), a.data(), b.data(), n);
            EXPECT_TRUE(sameBits(rs, rv)) << "add";
        }
    }
}

// The extremes of a row part: NaN left out, the starting values kept when no
// sample passes them; every length both tiers cut into vector and scalar parts.
TEST(FlfKernels, RangeLeavesNaNOutOnBothTiers)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scalar table goes in first and is there in any case; the trace message below relies on
    // that when it names a tier by comparing with tiers[0].
    std::vector<const Simd::FlfKernels*> tiers = {&Simd::flfKernels(Tier::isScalar)};
    if (haveVectorTier())
        tiers.push_back(&Simd::flfKernels(Tier::isSSE2));
    for (const Simd::FlfKernels* k : tiers) {
        for (int n : kLengths) {
            SCOPED_TRACE(testing::Message() << "tier " << (k == tiers[0] ? "scalar" : "vector") << ", length " << n);
            const std::vector<float> a = samples(n, 700u + n);
            // The search starts from an inverted range, so that the first sample that is an
            // ordinary number replaces both ends.
            float wantLo = inf, wantHi = -inf;
            for (float v : a) {
                // A comparison with NaN is false, so the reference passes over NaN without a
                // separate test. The second condition is not an else branch, because one sample
                // can set both ends: in a row holding only 0.5, both become 0.5.
                if (v < wantLo)
                    wantLo = v;
                if (v > wantHi)
                    wantHi = v;
            }
            float lo = inf, hi = -inf;
            k->rangeRow(a.data(), n, &lo, &hi);
            // Compared as numbers, so 0 and -0 count as equal here; which zero a tier reports is
            // left open.
            EXPECT_EQ(lo, wantLo);
            EXPECT_EQ(hi, wantHi);
            // Starting values inside the samples' span stay where no sample passes them.
            float lo2 = 0.25f, hi2 = 0.75f;
            // The value 0.5 lies strictly between 0.25 and 0.75, so neither end may move. The NaN
            // sits last, where a minimum or maximum that takes its second operand on NaN would let
            // it through; for n = 1 it is the whole row.
            std::vector<float> mid(static_cast<size_t>(n), 0.5f);
            mid[static_cast<size_t>(n - 1)] = nan;
            k->rangeRow(mid.data(), n, &lo2, &hi2);
            EXPECT_EQ(lo2, 0.25f);
            EXPECT_EQ(hi2, 0.75f);
            // Only NaN: nothing changes.
            std::vector<float> none(static_cast<size_t>(n), nan);
            // The result of such a row is still inverted, with lo above hi, which is how a row
            // without usable samples can be recognised.
            float lo3 = inf, hi3 = -inf;
            k->rangeRow(none.data(), n, &lo3, &hi3);
            EXPECT_EQ(lo3, inf);
            EXPECT_EQ(hi3, -inf);
            // The extreme in the last sample (the scalar tail of the vector tier)
            // and in the first.
            std::vector<float> ends(static_cast<size_t>(n), 0.5f);
            ends[static_cast<size_t>(n - 1)] = -2.0f;
            // With n = 1 the first and the last sample are the same element, so it has to stay -2
            // and both ends become -2. From n = 2 on, 3 is the maximum and -2 the minimum.
            ends[0] = n > 1 ? 3.0f : -2.0f;
            float lo4 = inf, hi4 = -inf;
            k->rangeRow(ends.data(), n, &lo4, &hi4);
            EXPECT_EQ(lo4, -2.0f);
            EXPECT_EQ(hi4, n > 1 ? 3.0f : -2.0f);
        }
    }
}

// Accumulates one row around a single level and checks each sample against its distance from that
// level, on both tiers.
TEST(FlfKernels, HatIsStrictAtOneStep)
{
    // Nine levels: step 1/8, so that one step away is exact in float.
    const float step = 0.125f;
    // With this step the samples one step away are 0.625 and 0.375, and both differences from 0.5
    // come out as exactly 0.125. A step such as 1/12 would be rounded, and the test could not tell
    // the edge from its neighbours.
    const float level = 0.5f;
    // Exactly one step away on either side: no contribution (a -0 stays -0);
    // just inside: a contribution.
    const std::vector<float> g = {level + step, level - step, level, std::nextafter(level + step, 0.0f),
                                  std::numeric_limits<float>::quiet_NaN(), level + 2 * step, level, level};
    const int n = static_cast<int>(g.size());
    // With w at 1 and e at 0, a sample lying on the level receives exactly the last argument of
    // the call, 2.
    const std::vector<float> w(n, 1.0f), e(n, 0.0f);
    for (int tier : {Tier::isScalar, Tier::isSSE2}) {
        if (tier == Tier::isSSE2 && !haveVectorTier())
            continue;
        SCOPED_TRACE(tier);
        // Starting from -0 reveals even an addition of zero: in the default rounding -0 + 0 gives
        // +0, so the sign survives only if the kernel leaves the element alone or adds -0.
        std::vector<float> lout(n, -0.0f);
        Simd::flfKernels(tier).accumulateRow(lout.data(), w.data(), e.data(), g.data(), n, level, step, 2.0f);
        // These are the samples one step above and below, the NaN and the one two steps away.
        // Since 0 == -0 holds, the equality alone would miss a lost sign, hence the signbit check.
        for (int i : {0, 1, 4, 5}) {
            EXPECT_EQ(lout[i], 0.0f) << i;
            EXPECT_TRUE(std::signbit(lout[i])) << i;
        }
        EXPECT_EQ(lout[2], 2.0f);
        // The sample just inside lies 2^-24 short of the edge, which is 2^-21 of a step. A linear
        // fall from 2 leaves about 2 * 2^-21, near 1e-6: above zero, but below the limit.
        EXPECT_GT(lout[3], 0.0f);
        EXPECT_LT(lout[3], 1e-5f);
        EXPECT_EQ(lout[6], 2.0f);
    }
}

} // namespace

namespace {

// The histogram bins of edge samples over 0.25..1.25, as the stretch's own
// rule gives them, on both tiers; 13 samples, so that both tiers' vector and
// scalar parts meet them. Then samples at the bins' boundaries.
TEST(FlfKernels, HistogramBinsOnBothTiers)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> in = {0.25f, 1.25f, 0.0f, nan, inf, -inf, 0.2503f, 1.2499f, 0.75f, 2.0f, 1.2497f, 1.2496f, 0.5f};
    // There are 3000 bins and the position is cut down, not rounded: 0.2503 gives about 0.9 and so
    // bin 0, 1.2496 about 2998.8 and so 2998, 0.75 gives 1500. The upper end 1.25 would give 3000
    // and is held at 2999, as are 2 and +inf. Values below the start, -inf and NaN go to bin 0.
    const std::vector<int> want = {0, 2999, 0, 0, 2999, 0, 0, 2999, 1500, 2999, 2999, 2998, 750};
    for (int tier : {Tier::isScalar, Tier::isSSE2}) {
        if (tier == Tier::isSSE2 && !haveVectorTier())
            continue;
        SCOPED_TRACE(tier);
        std::vector<int> out(in.size(), -1);
        Simd::flfKernels(tier).binRow(out.data(), in.data(), static_cast<int>(in.size()), 0.25f, 1.0f);
        EXPECT_EQ(out, want);
        // Ties the written list to histogramBin as well, so a change of that rule alone fails here
        // instead of leaving kernel and stretch with different bins.
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(out[i], Ombri::Document::Filters::ClarifexStretch::histogramBin(in[i], 0.25f, 1.0f)) << i;
    }
    // Samples on and one step off every bin boundary, over spans whose
    // reciprocal is not exact: only the division itself gives the stretch's
    // bins there, not a product with the reciprocal.
    const std::array<float, 2> spans[] = {{-7.5f, 8.75f}, {0.1f, 0.7f}, {0.013f, 0.37f}};
    for (const std::array<float, 2>& span : spans) {
        SCOPED_TRACE(testing::Message() << span[0] << " + " << span[1]);
        std::vector<float> edges;
        // Runs to 3000 inclusive, so the upper end of the span is tested too. Each boundary,
        // itself rounded to float, goes in with its nearest neighbours on both sides, which makes
        // 3 * 3001 = 9003 samples, three more than a multiple of four.
        for (int k = 0; k <= 3000; ++k) {
            const float e = span[0] + span[1] * static_cast<float>(k) / 3000.0f;
            edges.insert(edges.end(), {std::nextafter(e, -inf), e, std::nextafter(e, inf)});
        }
        // The expected bins come from histogramBin, since rounding decides on which side of a
        // boundary a sample falls and a list written by hand could not follow it.
        std::vector<int> want(edges.size());
        for (size_t i = 0; i < edges.size(); ++i)
            want[i] = Ombri::Document::Filters::ClarifexStretch::histogramBin(edges[i], span[0], span[1]);
        for (int tier : {Tier::isScalar, Tier::isSSE2}) {
            if (tier == Tier::isSSE2 && !haveVectorTier())
                continue;
            std::vector<int> out(edges.size(), -1);
            Simd::flfKernels(tier).binRow(out.data(), edges.data(), static_cast<int>(edges.size()), span[0], span[1]);
            EXPECT_EQ(out, want) << "tier " << tier;
        }
    }
}

// Checks which table entry a sample selects: the sample times 1000, cut down to a whole number and
// held within 0..1000.
TEST(FlfKernels, RemapIndicesOnBothTiers)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The extreme values need limiting before the conversion to int: 3e38 * 1000 overflows to
    // infinity, and converting a value outside the range of int is undefined in C++, while the
    // SSE2 instruction returns the lowest int for it, even for a large positive value.
    const std::vector<float> in = {-0.5f, 1.0f, 1.7f, std::numeric_limits<float>::quiet_NaN(),
                                   inf,   -inf, 0.0015f, -0.0f, 0.999f, 0.5f, 1e-45f, 3e38f};
    // 0.0015 gives 1.5 and has to select entry 1, where rounding to nearest would select 2. NaN
    // selects entry 0, like the negative values.
    const std::vector<float> want = {0, 1000, 1000, 0, 1000, 0, 1, 0, 999, 500, 0, 1000};
    std::vector<float> table(1001);
    for (int i = 0; i <= 1000; ++i)
        table[static_cast<size_t>(i)] = static_cast<float>(i);
    for (int tier : {Tier::isScalar, Tier::isSSE2}) {
        if (tier == Tier::isSSE2 && !haveVectorTier())
            continue;
        SCOPED_TRACE(tier);
        std::vector<float> out(in.size());
        Simd::flfKernels(tier).remapRow(out.data(), in.data(), table.data(), static_cast<int>(in.size()));
        // The table holds no NaN, so plain equality works here.
        EXPECT_EQ(out, want);
    }
}

} // namespace

namespace {

namespace Samples = Ombri::Document::Filters::ClarifexSamples;

// Compares the stored bytes, so that a NaN equals a NaN with the same bits and 0 differs from -0.
// For the integer types this is the same as ==.
template <class T>
bool sameSample(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Source samples of a type: random over its range with 0 and the full scale
// (and, for float, what a float image may hold beyond 0..1).
template <class T>
std::vector<T> sourceSamples(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<T> v(static_cast<size_t>(n));
    for (T& s : v) {
        // Decided at compile time, so each sample type compiles only its own branch and the
        // integer arithmetic is not instantiated for float.
        if constexpr (std::is_floating_point<T>::value) {
            const float edges[] = {0.0f, 1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                   -0.25f, 3.5f, 1e-42f};
            s = rng() % 4 == 0 ? edges[rng() % 9] : std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        } else {
            // T has to be narrower than unsigned: top + 1 is then 256 or 65536, and the remainder
            // can reach both ends of the range. For a type as wide as unsigned, top + 1 would wrap
            // to 0 and the remainder would divide by zero.
            const unsigned top = std::numeric_limits<T>::max();
            const unsigned r = rng();
            // One draw r decides between the cases, so 0 and the top value each come up about once
            // in eight: r = 16 gives 0, r = 9 gives top, and any other remainder leads to a fresh
            // draw.
            s = static_cast<T>(r % 8 == 0 ? 0 : (r % 8 == 1 ? top : rng() % (top + 1)));
        }
    }
    return v;
}

// Every sample of a row against the sample rule (power 1), both ways of the
// complement; the divisors and the stretched values include those that drive
// the result past the full scale, to 0, to NaN, and onto a rounding tie
// (255 / 255 / 1 x 0.5 x 255 = 127.5: ties go to the even 128).
template <class T, class Kernel>
void checkRecombination(const Simd::FlfKernels& k, Kernel kernel, unsigned seed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int n : {1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 64, 4096}) {
        SCOPED_TRACE(n);
        const std::vector<T> v = sourceSamples<T>(n, seed + static_cast<unsigned>(n));
        // The divisors and factors get a generator of their own, so they do not follow the
        // sequence that produced the source samples.
        std::mt19937 rng(seed * 7u + static_cast<unsigned>(n));
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        std::vector<float> y(static_cast<size_t>(n)), f(static_cast<size_t>(n));
        const float ys[] = {0.01f, 1.01f, 1.0f, 2.0f, 1e-30f, inf, nan, 0.0f};
        const float fs[] = {0.0f, 1.0f, 0.5f, 0.15f, nan, -0.0f, 1e30f};
        for (int i = 0; i < n; ++i) {
            // The ordinary divisors are a value from 0..1 plus 0.01, the same form that
            // recombineTermsRow is checked for below, so they stay clear of zero; zero itself
            // comes only from the list.
            y[static_cast<size_t>(i)] = rng() % 5 == 0 ? ys[rng() % 8] : u(rng) + 0.01f;
            f[static_cast<size_t>(i)] = rng() % 5 == 0 ? fs[rng() % 7] : u(rng);
        }
        std::vector<T> v2 = v;
        // Places the rounding tie in the last sample, after the random fill so that it is not
        // overwritten. At n = 17 it falls into the remainder, at n = 16 into the last full group.
        // Rows of one sample keep their random value.
        if (n >= 3) {
            v2[static_cast<size_t>(n - 1)] = static_cast<T>(Samples::Scale<T>::e);
            y[static_cast<size_t>(n - 1)] = 1.0f;
            f[static_cast<size_t>(n - 1)] = 0.5f;
        }
        for (bool complement : {false, true}) {
            SCOPED_TRACE(complement ? "complement" : "direct");
            std::vector<T> out(static_cast<size_t>(n), T(7));
            (k.*kernel)(out.data(), v2.data(), y.data(), f.data(), n, complement);
            for (int i = 0; i < n; ++i) {
                const size_t j = static_cast<size_t>(i);
                const float s = Samples::readSample(v2[j]);
                // The kernel takes the complement as a run-time argument, while the sample rule
                // takes it as a template argument, so the choice between the two instantiations is
                // made here.
                const T want = complement ? Samples::recombine<T, true, true>(s, y[j], f[j], 1.0f)
                                          : Samples::recombine<T, false, true>(s, y[j], f[j], 1.0f);
                // ASSERT returns from this helper at the first wrong sample, which keeps a broken
                // kernel from reporting thousands of them; the calling test still goes on with the
                // other sample types. The unary plus prints an 8-bit sample as a number, not as a
                // character.
                ASSERT_TRUE(sameSample(out[j], want))
                    << "sample " << i << " of " << +v2[j] << " over " << y[j] << " times " << f[j] << ": "
                    << +out[j] << " against " << +want;
            }
            // In the complement the full sample 255 becomes 0, stays 0 through the division and
            // the factor, and turns back into 255. Only the direct way meets the tie.
            if (n >= 3 && std::is_same<T, uint8_t>::value)
                EXPECT_EQ(+out[static_cast<size_t>(n - 1)], complement ? 255 : 128);
        }
    }
}

TEST(FlfKernels, RecombinationRowsFollowTheSampleRuleOnBothTiers)
{
    for (int tier : {Tier::isScalar, Tier::isSSE2}) {
        if (tier == Tier::isSSE2 && !haveVectorTier())
            continue;
        SCOPED_TRACE(tier);
        const Simd::FlfKernels& k = Simd::flfKernels(tier);
        {
            SCOPED_TRACE("8-bit");
            checkRecombination<uint8_t>(k, &Simd::FlfKernels::recombineRow8, 11u);
        }
        {
            SCOPED_TRACE("16-bit");
            checkRecombination<uint16_t>(k, &Simd::FlfKernels::recombineRow16, 12u);
        }
        {
            SCOPED_TRACE("float");
            checkRecombination<float>(k, &Simd::FlfKernels::recombineRowFloat, 13u);
        }
        // The per-pixel terms: the divisor and the stretch of each sample, NaN
        // and the infinities included.
        for (int n : {1, 5, 64, 4096}) {
            const std::vector<float> lum = samples(n, 800u + n), flt = samples(n, 900u + n);
            // The expected factors below come from this same object's call operator, so the row
            // kernel is held to the one stretch rule and not to a second copy of its formula.
            Ombri::Document::Filters::ClarifexStretch::Stretch st;
            st.lo = 0.125f;
            st.slope = 1.7f;
            st.floor = 0.05f;
            std::vector<float> y(static_cast<size_t>(n)), f(static_cast<size_t>(n));
            k.recombineTermsRow(y.data(), f.data(), lum.data(), flt.data(), n, st);
            std::vector<float> wantY(static_cast<size_t>(n)), wantF(static_cast<size_t>(n));
            for (size_t i = 0; i < wantY.size(); ++i) {
                wantY[i] = lum[i] + 0.01f;
                wantF[i] = st(flt[i]);
            }
            EXPECT_TRUE(sameBits(y, wantY)) << "divisors of " << n;
            EXPECT_TRUE(sameBits(f, wantF)) << "stretch of " << n;
        }
    }
}

// The luminance rows against the pixel rule, both tiers, every channel count
// the core uses (gray and L, RGB, CMYK inks) and lengths that leave a scalar
// tail; float samples include NaN, the infinities and values beyond 0..1.
template <class T, class Kernel>
void checkLuminance(const Simd::FlfKernels& k, Kernel kernel, unsigned seed)
{
    for (int count : {1, 3, 4}) {
        for (int n : {1, 3, 4, 5, 8, 13, 64, 4096}) {
            SCOPED_TRACE(testing::Message() << count << " channels, " << n << " pixels");
            // Owns the channel data that rows points into. The pointers are taken only after the
            // last push_back, and ch has to outlive the kernel call.
            std::vector<std::vector<T>> ch;
            for (int c = 0; c < count; ++c)
                ch.push_back(sourceSamples<T>(n, seed + 31u * static_cast<unsigned>(c) + static_cast<unsigned>(n)));
            // Entries from count on stay null, so a kernel that read a channel beyond its count
            // would fail at once and not use stray data.
            const T* rows[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int c = 0; c < count; ++c)
                rows[c] = ch[static_cast<size_t>(c)].data();
            std::vector<float> out(static_cast<size_t>(n), -1.0f);
            (k.*kernel)(out.data(), rows, count, n);
            for (int x = 0; x < n; ++x) {
                // Unused channels are zero for the pixel rule, which gets the same count as the
                // kernel.
                float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (int c = 0; c < count; ++c)
                    v[c] = Samples::readSample(ch[static_cast<size_t>(c)][static_cast<size_t>(x)]);
                const float want = Samples::luminanceOf<T>(count, v);
                ASSERT_TRUE(sameSample(out[static_cast<size_t>(x)], want))
                    << "pixel " << x << ": " << out[static_cast<size_t>(x)] << " against " << want;
            }
        }
    }
}

TEST(FlfKernels, LuminanceRowsFollowThePixelRuleOnBothTiers)
{
    for (int tier : {Tier::isScalar, Tier::isSSE2}) {
        if (tier == Tier::isSSE2 && !haveVectorTier())
            continue;
        SCOPED_TRACE(tier);
        const Simd::FlfKernels& k = Simd::flfKernels(tier);
        checkLuminance<uint8_t>(k, &Simd::FlfKernels::luminanceRow8, 21u);
        checkLuminance<uint16_t>(k, &Simd::FlfKernels::luminanceRow16, 22u);
        checkLuminance<float>(k, &Simd::FlfKernels::luminanceRowFloat, 23u);
    }
    // Known values: white and black in 8 bits, CMYK white (no ink) is 1, a
    // float +inf reads as 1 and NaN as 0.
    const Simd::FlfKernels& k = Simd::currentFlfKernels();
    // Five pixels are one group of four and one left over, so a vector kernel has to get both
    // parts right.
    const uint8_t white[5] = {255, 255, 255, 255, 255}, black[5] = {0, 0, 0, 0, 0};
    const uint8_t* rgb[3] = {white, white, white};
    const uint8_t* cmyk[4] = {black, black, black, black};
    float out[5];
    k.luminanceRow8(out, rgb, 3, 5);
    // A tolerance is needed for RGB because the weighted sum of three channels may miss 1 by a
    // rounding error. The CMYK case without ink has to give exactly 1.
    for (float v : out)
        EXPECT_NEAR(v, 1.0f, 1e-6f);
    k.luminanceRow8(out, cmyk, 4, 5);
    for (float v : out)
        EXPECT_EQ(v, 1.0f);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float g[5] = {inf, nan, -inf, 0.5f, inf};
    const float* gray[1] = {g};
    k.luminanceRowFloat(out, gray, 1, 5);
    // The expected row has no NaN, since NaN reads as 0, so the vectors can be compared directly.
    // The 0.5 shows that a single gray channel passes through unchanged.
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.5f, 1.0f}));
}

} // namespace

} // namespace FlfKernelsTestFile
