// The fast local Laplacian filter against a plain double-precision evaluation
// of its closing formula, its pyramid routines, and its schedule (threads,
// vector tier, cancellation).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datastorage/core/simd/InstructionTraits.h"
#include "modes/clarifex/FastLocalLaplacian.h"
#include "modes/clarifex/StripRun_p.h"
#include "tests/modes/ModesTestSupport.h"

namespace FastLocalLaplacianTestFile {

using namespace ModesTest;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ProgressData;
namespace F = Ombri::Document::Filters;
namespace Simd = Ombri::DataStorage::Simd;

namespace {

// ---------------------------------------------------------------------------
// The reference: plain loops in double precision.

struct Img {
    // Samples are stored row by row. The index is widened before the multiplication, and at() does
    // no range check.
    int w = 0, h = 0;
    std::vector<double> v;
    double& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    double at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
};

Img makeImg(int w, int h)
{
    Img i;
    i.w = w;
    i.h = h;
    i.v.assign(static_cast<size_t>(w) * h, 0.0);
    return i;
}

// The taps add up to 1, so away from the edges the blur needs no correction.
const double kTaps[5] = {0.05, 0.25, 0.4, 0.25, 0.05};

// A renormalised 5-tap blur of a line at position c, the line cut at 0..n-1.
template <class Get>
double blurAt(Get get, int n, int c)
{
    // Taps that fall outside the line are dropped and the rest is divided by their own sum. At
    // position 0 of a long line the weights 0.4, 0.25 and 0.05 remain and the divisor is 0.7; a
    // line of one sample returns that sample. Constants are kept at the edges this way.
    double s = 0, ws = 0;
    for (int t = -2; t <= 2; ++t) {
        const int x = c + t;
        if (x < 0 || x >= n)
            continue;
        s += get(x) * kTaps[t + 2];
        ws += kTaps[t + 2];
    }
    return s / ws;
}

// Blurs and keeps the even positions, first along rows, then along columns. The size is rounded
// up, so 7 samples become 4, taken at 0, 2, 4 and 6, and a side of 1 stays 1.
Img shrink(const Img& in)
{
    Img mid = makeImg((in.w + 1) / 2, in.h);
    for (int y = 0; y < in.h; ++y)
        for (int k = 0; k < mid.w; ++k)
            mid.at(k, y) = blurAt([&](int x) { return in.at(x, y); }, in.w, 2 * k);
    Img out = makeImg(mid.w, (in.h + 1) / 2);
    for (int k = 0; k < out.h; ++k)
        for (int x = 0; x < out.w; ++x)
            out.at(x, k) = blurAt([&](int y) { return mid.at(x, y); }, in.h, 2 * k);
    return out;
}

// Every sample repeated twice (a line of 2s samples), blurred, cut to the target.
Img expand(const Img& in, int ow, int oh)
{
    // The blur runs over the full doubled line of 2s samples even if the target has only 2s - 1.
    // The outputs therefore do not depend on which of the two sizes is asked for; the odd one just
    // leaves out the last.
    Img mid = makeImg(ow, in.h);
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < ow; ++x)
            mid.at(x, y) = blurAt([&](int p) { return in.at(p / 2, y); }, 2 * in.w, x);
    Img out = makeImg(ow, oh);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            out.at(x, y) = blurAt([&](int p) { return mid.at(x, p / 2); }, 2 * in.h, y);
    return out;
}

// Both images must have the same size. Only a's dimensions are used.
Img minus(const Img& a, const Img& b)
{
    Img r = a;
    for (size_t i = 0; i < r.v.size(); ++i)
        r.v[i] -= b.v[i];
    return r;
}

// The input itself counts as level 0, so levels = 1 returns just the input.
std::vector<Img> gaussian(const Img& in, int levels)
{
    std::vector<Img> g{in};
    for (int i = 1; i < levels; ++i)
        g.push_back(shrink(g.back()));
    return g;
}

// Each level keeps what the next coarser one cannot reproduce, and the coarsest is stored
// unchanged. Without that last entry the collapse would have nothing to start from.
std::vector<Img> laplacian(const std::vector<Img>& g)
{
    std::vector<Img> l;
    for (size_t j = 0; j + 1 < g.size(); ++j)
        l.push_back(minus(g[j], expand(g[j + 1], g[j].w, g[j].h)));
    l.push_back(g.back());
    return l;
}

// Works from the coarsest level to the finest, adding back the expansion that laplacian()
// subtracted. An unchanged pyramid thus returns its image up to rounding, whatever the blur does.
Img collapse(const std::vector<Img>& l)
{
    Img r = l.back();
    // The size is made signed before the subtraction, so a pyramid of one level gives -1 and skips
    // the loop.
    for (int k = static_cast<int>(l.size()) - 2; k >= 0; --k) {
        Img e = expand(r, l[k].w, l[k].h);
        r = l[k];
        for (size_t i = 0; i < r.v.size(); ++i)
            r.v[i] += e.v[i];
    }
    return r;
}

// The smaller side sets the count: ceil(ln(side / 2)) + 2, but at least 2. For 100 that is ln 50 =
// 3.91, rounded up to 4, plus 2, so 6 levels.
int referenceLevels(int w, int h)
{
    const float m = static_cast<float>(std::min(w, h));
    return std::max(2, static_cast<int>(std::ceil(std::log(m * 0.5f)) + 2.0f));
}

// The image whose Laplacian level j holds Lin[j] + c_j sum_i hat((G[j] - g_i) /
// step) L[T_i(index)][j], the coarsest level G[L-1].
Img referenceFilter(const std::vector<float>& input, int w, int h, double sigma, double fine, double coarse, int n)
{
    Img in = makeImg(w, h);
    std::vector<int> index(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        in.v[i] = input[i];
        // The table index is a quantisation in single precision by definition.
        const float f = 1000.0f * input[i];
        // The comparison with 0 is false for NaN, so NaN gets index 0 like negative values. Above
        // 1 the index stays at 1000, and between them the fraction is cut off: 0.0015 gives 1.
        index[i] = f > 0.0f ? std::min(1000, static_cast<int>(f)) : 0;
    }
    const int levels = referenceLevels(w, h);
    const std::vector<Img> g = gaussian(in, levels);
    // The output starts as the input's own Laplacian pyramid and the loop only adds to it. With
    // both detail factors at 0 the collapse therefore gives the input back.
    std::vector<Img> out = laplacian(g);
    // The n levels are spread evenly from 0 to 1 with both ends included, so n must be at least 2.
    // For 13 levels the step is 1/12.
    const double step = 1.0 / (n - 1);
    for (int i = 0; i < n; ++i) {
        const double gi = i * step;
        Img remapped = makeImg(w, h);
        for (size_t p = 0; p < index.size(); ++p) {
            const double d = index[p] / 1000.0 - gi;
            // The curve is odd around gi and fades with distance, so it amplifies small
            // differences near this level and hardly touches strong edges. The detail factor is
            // left out here and applied per pyramid level below.
            remapped.v[p] = d * std::exp(-d * d / (2 * sigma * sigma));
        }
        const std::vector<Img> l = laplacian(gaussian(remapped, levels));
        // The coarsest level is skipped on purpose: it keeps the input's large-scale brightness.
        for (int j = 0; j + 1 < levels; ++j) {
            // Levels 0 and 1 use the fine factor, the others the coarse one. The coarse factor
            // thus needs at least four levels to have an effect, because the coarsest is not
            // remapped.
            const double c = j < 2 ? fine : coarse;
            for (size_t p = 0; p < out[j].v.size(); ++p) {
                // Interpolates linearly between the two nearest levels, and their weights add up
                // to 1. With 13 levels a Gaussian value of 0.3 is 3.6 steps up, so level 3 counts
                // 0.4 and level 4 counts 0.6.
                const double t = std::fabs(g[j].v[p] - gi) / step;
                if (t < 1)
                    out[j].v[p] += c * (1 - t) * l[j].v[p];
            }
        }
    }
    return collapse(out);
}

// ---------------------------------------------------------------------------

std::vector<float> runFilter(const std::vector<float>& v, int w, int h, float sigma, float fine, float coarse, int n,
                             ProgressData* progress = nullptr, int threads = 0)
{
    // The output channel starts empty. The filter has to give it the input's size and the float
    // type, which is checked on every run through this helper.
    const DataChannel in = floatChannel(w, h, v);
    DataChannel out;
    F::Fast_Local_Laplacian_Filter(in, out, sigma, fine, coarse, n, progress, threads);
    EXPECT_EQ(out.size().width, w);
    EXPECT_EQ(out.size().height, h);
    EXPECT_EQ(out.type(), ctFloat);
    return floats(out);
}

// The first sample further than `tol` from the reference, as a message.
std::string firstMismatch(const std::vector<float>& got, const Img& want, double tol)
{
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x) {
            const double g = got[static_cast<size_t>(y) * want.w + x];
            // The negated comparison also catches NaN, for which a plain "greater than tol" would
            // be false and let the sample pass.
            if (!(std::fabs(g - want.at(x, y)) <= tol))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): got " + std::to_string(g) +
                       ", want " + std::to_string(want.at(x, y));
        }
    return "";
}

TEST(FastLocalLaplacian, MatchesThePlainEvaluationOfItsFormula)
{
    struct Row {
        const char* name;
        int w, h;
        float fine, coarse, sigma;
    };
    // The sizes cover different depths. 1x7 and 2x2 have two levels, so just the finest one is
    // remapped and the coarse factor has no effect; 37x23 has five levels and 160x120 has seven,
    // where both factors count.
    const Row rows[] = {
        {"1x7, detail 1", 1, 7, 1.0f, 1.0f, 0.1f},
        {"1x7, detail 5 fine only", 1, 7, 5.0f, 0.0f, 0.1f},
        {"2x2, detail 3", 2, 2, 3.0f, 3.0f, 0.2f},
        {"37x23, detail 0 and 5", 37, 23, 0.0f, 5.0f, 0.1f},
        {"37x23, detail 2.5, wide curve", 37, 23, 2.5f, 2.5f, 1.0f},
        {"160x120, detail 5", 160, 120, 5.0f, 5.0f, 0.1f},
        {"160x120, detail 1 and 0", 160, 120, 1.0f, 0.0f, 0.3f},
        // Rows of more tile columns than the full-size shrinks' groups.
        {"1100x9, detail 2", 1100, 9, 2.0f, 2.0f, 0.1f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<float> v = photoLike(r.w, r.h, 7);
        const std::vector<float> got = runFilter(v, r.w, r.h, r.sigma, r.fine, r.coarse, 13);
        const Img want = referenceFilter(v, r.w, r.h, r.sigma, r.fine, r.coarse, 13);
        // The tolerance is wider than in the pyramid tests because single-precision errors add up
        // over 13 remapped pyramids and are scaled by detail factors up to 5.
        EXPECT_EQ(firstMismatch(got, want, 1e-4), "");
    }
}

TEST(FastLocalLaplacian, DetailZeroGivesTheInput)
{
    for (auto size : {SizeT<int>(1, 1), SizeT<int>(5, 3), SizeT<int>(70, 131)}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<float> v = photoLike(size.width, size.height, 3);
        const std::vector<float> got = runFilter(v, size.width, size.height, 0.1f, 0.0f, 0.0f, 13);
        Img want = makeImg(size.width, size.height);
        for (size_t i = 0; i < v.size(); ++i)
            want.v[i] = v[i];
        EXPECT_EQ(firstMismatch(got, want, 1e-6), "");
    }
}

// The renormalised blur keeps a constant at every level, edges included, so the remapped image has
// zero detail and even a factor of 5 adds nothing.
TEST(FastLocalLaplacian, ConstantStaysConstant)
{
    for (float c : {0.0f, 0.37f, 1.0f}) {
        SCOPED_TRACE(c);
        const std::vector<float> v(static_cast<size_t>(90 * 70), c);
        const std::vector<float> got = runFilter(v, 90, 70, 0.1f, 5.0f, 5.0f, 13);
        Img want = makeImg(90, 70);
        for (double& s : want.v)
            s = c;
        EXPECT_EQ(firstMismatch(got, want, 1e-6), "");
    }
}

TEST(FastLocalLaplacian, PyramidRoundTrip)
{
    for (auto size : {SizeT<int>(1, 9), SizeT<int>(67, 45), SizeT<int>(130, 129)}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const int w = size.width, h = size.height;
        const std::vector<float> v = photoLike(w, h, 11);
        // One level more than the filter itself uses, so the routines are also tried on a smaller
        // coarsest level.
        const int levels = F::FastLaplacianLevels(w, h) + 1;
        std::vector<DataChannel> pyr(static_cast<size_t>(levels));
        pyr[0] = floatChannel(w, h, v);
        std::vector<float> kernel = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
        // The pyramid is built in place: pyr[0] goes in as the image and comes out as the finest
        // detail level, which is why the original stays in v for the comparison.
        F::BuildLaplacianPyramid(levels, pyr, kernel, nullptr);
        for (int j = 1; j < levels; ++j) {
            EXPECT_EQ(pyr[j].size().width, (pyr[j - 1].size().width + 1) / 2);
            EXPECT_EQ(pyr[j].size().height, (pyr[j - 1].size().height + 1) / 2);
        }
        // Collapse with the library's expansion and a plain addition.
        DataChannel r = pyr[static_cast<size_t>(levels - 1)];
        for (int k = levels - 2; k >= 0; --k) {
            // The target must have its size before the call. A coarse size s can belong to a width
            // of 2s - 1 or 2s, and only the finer level knows which.
            DataChannel e(pyr[static_cast<size_t>(k)].size(), ctFloat);
            F::BlurAndExpand(e, r, kernel, nullptr);
            std::vector<float> sum = floats(pyr[static_cast<size_t>(k)]);
            const std::vector<float> ev = floats(e);
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += ev[i];
            r = floatChannel(e.size().width, e.size().height, sum);
        }
        Img want = makeImg(w, h);
        for (size_t i = 0; i < v.size(); ++i)
            want.v[i] = v[i];
        EXPECT_EQ(firstMismatch(floats(r), want, 1e-6), "");
    }
}

TEST(FastLocalLaplacian, LevelCountTable)
{
    // The values follow ceil(ln(side / 2)) + 2 with a minimum of 2. For 1000 this is ln 500 =
    // 6.21, rounded up to 7, plus 2, so 9.
    const struct {
        int side, levels;
    } rows[] = {{1, 2}, {2, 2}, {3, 3}, {5, 3}, {64, 6}, {100, 6}, {200, 7}, {300, 8}, {750, 8},
                {1000, 9}, {2000, 9}, {3000, 10}, {4000, 10}, {6000, 11}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.side);
        EXPECT_EQ(F::FastLaplacianLevels(r.side, r.side), r.levels);
        // The smaller side decides.
        EXPECT_EQ(F::FastLaplacianLevels(r.side, 100000), r.levels);
        EXPECT_EQ(F::FastLaplacianLevels(100000, r.side), r.levels);
    }
}

TEST(FastLocalLaplacian, ShrinkAndExpandMatchThePlainBlurs)
{
    std::vector<float> kernel = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
    for (auto size : {SizeT<int>(1, 1), SizeT<int>(2, 3), SizeT<int>(7, 5), SizeT<int>(65, 129), SizeT<int>(200, 3)}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<float> v = photoLike(size.width, size.height, 5);
        Img in = makeImg(size.width, size.height);
        for (size_t i = 0; i < v.size(); ++i)
            in.v[i] = v[i];
        // This channel is left empty because the shrink derives the target size itself, unlike the
        // expansion, which is told it through its target.
        DataChannel small;
        F::BlurAndShrink(floatChannel(size.width, size.height, v), small, kernel, nullptr);
        const Img s = shrink(in);
        ASSERT_EQ(small.size().width, s.w);
        ASSERT_EQ(small.size().height, s.h);
        EXPECT_EQ(firstMismatch(floats(small), s, 1e-6), "");
        // Both target sizes of every axis: 2s - 1 and 2s.
        for (int dw : {-1, 0})
            for (int dh : {-1, 0}) {
                const int ow = std::max(1, 2 * size.width + dw), oh = std::max(1, 2 * size.height + dh);
                DataChannel big(SizeT<int>(ow, oh), ctFloat);
                F::BlurAndExpand(big, floatChannel(size.width, size.height, v), kernel, nullptr);
                EXPECT_EQ(firstMismatch(floats(big), expand(in, ow, oh), 1e-6), "") << ow << "x" << oh;
            }
    }
}

TEST(FastLocalLaplacian, ExpansionPhasesOnOddSizes)
{
    // One bright sample at column 1 of four; the odd target width 7 ends on an
    // even output, so output 2l + 1 = 7 must not be written.
    std::vector<float> kernel = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
    const std::vector<float> v = {0.0f, 1.0f, 0.0f, 0.0f};
    // Doubling puts the bright sample at positions 2 and 3. Output 0 reaches only position 2 with
    // weight 0.05 and divides by 0.7; output 1 gets 0.25 + 0.05 over 0.95. From output 2 on, no
    // tap is lost: 0.4 + 0.25 = 0.65, the same mirrored, then 0.3, 0.05 and 0.
    const float want[7] = {0.05f / 0.7f, 0.3f / 0.95f, 0.65f, 0.65f, 0.3f, 0.05f, 0.0f};
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "columns" : "rows");
        const DataChannel in = vertical ? floatChannel(1, 4, v) : floatChannel(4, 1, v);
        DataChannel odd(vertical ? SizeT<int>(1, 7) : SizeT<int>(7, 1), ctFloat);
        DataChannel even(vertical ? SizeT<int>(1, 8) : SizeT<int>(8, 1), ctFloat);
        F::BlurAndExpand(odd, in, kernel, nullptr);
        F::BlurAndExpand(even, in, kernel, nullptr);
        const std::vector<float> o = floats(odd), e = floats(even);
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(o[i], want[i], 1e-6) << i;
            // The shared outputs must be identical, not just close, so the odd target may not
            // change the edge weights.
            EXPECT_EQ(o[i], e[i]) << i;
        }
        EXPECT_EQ(e[7], 0.0f);
    }
}

TEST(FastLocalLaplacian, TableIndices)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The index is truncated, not rounded, and limited to 0..1000. NaN and minus infinity go to 0,
    // plus infinity to 1000, so every float in the table yields an index that is valid.
    const struct {
        const char* name;
        float x;
        int index;
    } rows[] = {{"-0.5", -0.5f, 0},  {"0", 0.0f, 0},     {"-0", -0.0f, 0},          {"0.0015", 0.0015f, 1},
                {"0.5", 0.5f, 500},  {"0.999", 0.999f, 999}, {"1", 1.0f, 1000},     {"1.7", 1.7f, 1000},
                {"NaN", std::numeric_limits<float>::quiet_NaN(), 0}, {"+inf", inf, 1000}, {"-inf", -inf, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(F::FastLaplacianIndex(r.x), r.index);
    }
}

TEST(FastLocalLaplacian, OutOfRangeInputsStayInsideTheTable)
{
    // Values below 0 and above 1 (float images) are filtered without reading
    // outside the table; the sanitizers watch the reads.
    std::vector<float> v = photoLike(40, 30, 2);
    // Since 7 is odd, the touched samples alternate between even and odd positions, so both 4.0
    // and -3.5 occur, beyond either end of the range.
    for (size_t i = 0; i < v.size(); i += 7)
        v[i] = (i % 2) ? -3.5f : 4.0f;
    const std::vector<float> got = runFilter(v, 40, 30, 0.1f, 1.0f, 1.0f, 13);
    for (float f : got)
        ASSERT_TRUE(std::isfinite(f));
}

// Results are compared bit by bit. Floating-point sums depend on their order, so the schedule must
// add contributions in an order that does not change with the thread count or the vector tier.
TEST(FastLocalLaplacian, ThreadsAndTiersGiveTheSameBits)
{
    // Level counts that the schedule splits into batches differently (one
    // batch of 2; one of 5; 4 + 4; 7 + 6; 5 + 5 + 5), and sizes with fewer strips than
    // threads, a single strip, two pyramid levels only, odd edges, and rows
    // of more tile columns than the full-size shrinks cut them into.
    struct Case {
        int w, h, n;
    };
    for (const Case c : {Case{300, 211, 2}, Case{300, 211, 5}, Case{300, 211, 8}, Case{300, 211, 13},
                         Case{300, 211, 15}, Case{1, 7, 13}, Case{2, 2, 5},
                         Case{65, 3, 13}, Case{130, 129, 13}, Case{63, 200, 4}, Case{1100, 5, 5},
                         Case{1100, 70, 8}}) {
        const int w = c.w, h = c.h, n = c.n;
        SCOPED_TRACE(testing::Message() << w << " x " << h << ", " << n << " levels");
        const std::vector<float> v = photoLike(w, h, 9);
        const std::vector<float> one = runFilter(v, w, h, 0.1f, 2.0f, 1.5f, n, nullptr, 1);
        const std::vector<float> eight = runFilter(v, w, h, 0.1f, 2.0f, 1.5f, n, nullptr, 8);
        size_t where = 0;
        EXPECT_TRUE(sameBits(one, eight, &where)) << "first difference at sample " << where;
        std::vector<float> scalar;
        {
            // The limit is held in its own block so that it is lifted before the next case, whose
            // first two runs are meant to use the normal tier.
            Simd::ScopedTierLimit limit(Simd::isScalar);
            scalar = runFilter(v, w, h, 0.1f, 2.0f, 1.5f, n, nullptr, 8);
        }
        EXPECT_TRUE(sameBits(one, scalar, &where)) << "first difference at sample " << where;
    }
}

TEST(FastLocalLaplacian, ExtremesMatchAScanOfTheOutput)
{
    const int w = 300, h = 211;
    std::vector<float> v = photoLike(w, h, 5);
    std::vector<float> withNaN = v;
    // The NaN sits well inside the image, so its effect can spread to neighbours through the blurs
    // on all sides.
    withNaN[static_cast<size_t>(w) * 100 + 150] = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const std::vector<float>* in;
        float detail;
    };
    for (const Case& c : {Case{&v, 1.0f}, Case{&v, 5.0f}, Case{&withNaN, 2.0f}}) {
        for (int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << "detail " << c.detail << ", threads " << threads);
            const DataChannel in = floatChannel(w, h, *c.in);
            DataChannel out;
            F::FilterExtremes got;
            F::Fast_Local_Laplacian_Filter(in, out, 0.1f, c.detail, c.detail, 13, nullptr, threads, &got);
            F::FilterExtremes want;
            // Both comparisons are false for NaN, so NaN outputs do not take part and the extremes
            // are those of the remaining samples. The filter's own extremes must follow the same
            // rule for each thread count.
            for (float s : floats(out)) {
                if (s < want.min)
                    want.min = s;
                if (s > want.max)
                    want.max = s;
            }
            EXPECT_TRUE(sameBits(std::vector<float>{got.min, got.max}, std::vector<float>{want.min, want.max}))
                << got.min << " " << got.max << " against " << want.min << " " << want.max;
        }
    }
}

TEST(FastLocalLaplacian, CancelAtEveryStepLeavesOutUntouched)
{
    const int w = 70, h = 130;
    const std::vector<float> v = photoLike(w, h, 4);
    const DataChannel in = floatChannel(w, h, v);
    // Step 0 is never used as a cancel point, so this run finishes and only counts the steps. One
    // thread is used here and below so that the same step number means the same place in every
    // run.
    CancelAtStep counter(0);
    DataChannel full;
    F::Fast_Local_Laplacian_Filter(in, full, 0.1f, 1.0f, 1.0f, 13, &counter, 1);
    const long total = counter.steps();
    // Guards the loop below, which would pass without testing anything if the filter hardly ever
    // reported a step.
    ASSERT_GT(total, 20);
    const std::vector<float> before(static_cast<size_t>(9 * 4), 0.25f);
    for (long at = 1; at <= total; ++at) {
        SCOPED_TRACE(at);
        // The 9 x 4 size differs from the input's 70 x 130, so an early resize of the output would
        // show even if no sample had been written.
        DataChannel out = floatChannel(9, 4, before);
        // Holding the tile keeps its memory in use. Otherwise a freed tile's address could be
        // handed out again and the pointer comparison below would prove nothing.
        const auto tile = out.tileAt(0);
        CancelAtStep progress(at);
        // The loop includes the last step, so the output may be replaced only after the final
        // cancel test has passed.
        F::Fast_Local_Laplacian_Filter(in, out, 0.1f, 1.0f, 1.0f, 13, &progress, 1);
        ASSERT_TRUE(progress.cancel.load());
        ASSERT_EQ(out.size().width, 9);
        ASSERT_EQ(out.tileAt(0).get(), tile.get());
        ASSERT_EQ(floats(out), before);
    }
}

// The passes free their channels on the pool: every channel ends empty, a tile
// that a channel still in use shares keeps exactly that channel's reference
// and its samples, and one tile held by many slots is given back once per slot.
TEST(FastLocalLaplacian, ReleasedChannelsAreEmptiedAndSharedTilesKept)
{
    const int w = 64 * 30, h = 64 * 20;
    std::vector<float> v(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(i % 1013) / 1013.0f;
    const DataChannel keep = floatChannel(w, h, v);
    // The counts are taken before any other channel shares these tiles, so they are what must be
    // left once the sharing channels are released.
    std::vector<int> keepRefs;
    for (int i = 0; i < keep.tileCount(); ++i)
        keepRefs.push_back(keep.tileAt(i)->refCount());

    // The vector has its final size from the start, because a reference and a list of pointers to
    // its elements are taken below and growth would make them dangle.
    std::vector<DataChannel> channels(4);
    channels[0] = floatChannel(w, h, photoLike(w, h, 5));  // tiles of its own
    channels[1] = keep;                                    // every tile shared
    DataChannel& mixed = channels[2];                      // some shared, one tile in many slots
    mixed = DataChannel(SizeT<int>(w, h), ctFloat);
    // Every third slot shares the tile of keep at the same index, and all other slots share tile 7
    // of channels[0]. That tile's count thus grows with the number of slots.
    for (int i = 0; i < mixed.tileCount(); ++i)
        mixed.tileCopy(i, i % 3 == 0 ? keep : channels[0], i % 3 == 0 ? i : 7);
    // channels[3] stays empty.
    std::vector<DataChannel*> list;
    for (DataChannel& c : channels)
        list.push_back(&c);
    // This handle keeps the tile alive after the release so that its count can still be read.
    const auto seven = channels[0].tileAt(7);
    const int sevenRefs = seven->refCount();

    F::FlfDetail::releaseChannels(list, 8);
    for (const DataChannel& c : channels)
        EXPECT_EQ(c.tileCount(), 0);
    // A count above 1 would mean that some slot was not given back. Releasing a tile once per
    // channel instead of once per slot would fail here.
    EXPECT_EQ(seven->refCount(), 1) << "from " << sevenRefs << ": only the test's own reference is left";
    for (int i = 0; i < keep.tileCount(); ++i)
        ASSERT_EQ(keep.tileAt(i)->refCount(), keepRefs[static_cast<size_t>(i)]) << i;
    // Reading every sample shows that the shared tiles were not freed or overwritten while the
    // other channels let go of them.
    EXPECT_EQ(floats(keep), v);
}

} // namespace

} // namespace FastLocalLaplacianTestFile
