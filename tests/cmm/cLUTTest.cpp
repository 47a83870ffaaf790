// The grid interpolator and the LUT pipeline: interpolation against plain
// double-precision references, the evaluation path chosen for each structure,
// refusals of shapes without an evaluator, patching, sampling and reverse
// evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "cmm/CIEColor.h"
#include "cmm/cIpol3D.h"
#include "cmm/cLUT.h"
#include "tests/common/LogCapture.h"

namespace cLUTTestFile {

using namespace Ombri::CMM;

namespace {

// The fixed seed makes a failing case repeat on the next run with the same standard library.
// Neighbouring entries are unrelated, so reading a wrong node or channel shows up as a large
// error, where a smooth table could keep it within the tolerance.
std::vector<uint16_t> RandomTable(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, 0xFFFF);
    std::vector<uint16_t> t(n);
    for (uint16_t& v : t)
        v = uint16_t(d(rng));
    return t;
}

// Plain position of a word on an axis of `points` nodes.
void PlainLocate(uint16_t v, int points, int& lo, int& hi, double& r)
{
    // At v = 0xFFFF the position is exactly points - 1, so lo is the last node, hi is held at that
    // same node and r is 0. With 33 points, 0x8000 gives p = 32768 × 32 / 65535, about 16.0002: lo
    // 16, hi 17, r about 0.0002. With a single point lo, hi and r are all 0.
    const double p = v * double(points - 1) / 65535.0;
    lo = std::min(int(p), points - 1);
    hi = std::min(lo + 1, points - 1);
    r = p - lo;
}

// Returns output c of the node whose indices are idx[0..n-1]. The strides run opposite to the
// inputs: strides[0] belongs to the last input and strides[n - 1] to the first, so input 0 varies
// slowest. With 18 points and one output the strides are 1, 18 and 324, and node (2, 17, 1) lies
// at 648 + 306 + 1 = 955. A nonzero base selects a sub-grid of the leading inputs, and n then
// counts just the inputs that remain.
double Node(const cIpol3D& g, const std::vector<uint16_t>& t, size_t base, const int* idx, int n, int c)
{
    size_t at = base;
    for (int k = 0; k < n; ++k)
        at += size_t(idx[k]) * size_t(g.strides[n - 1 - k]);
    return t[at + size_t(c)];
}

double PlainTrilinear(const cIpol3D& g, const std::vector<uint16_t>& t, const uint16_t* in, int c)
{
    int lo[3], hi[3];
    double r[3];
    for (int k = 0; k < 3; ++k)
        PlainLocate(in[k], g.gridPoints, lo[k], hi[k], r[k]);
    double s = 0;
    // Bit k of the corner number picks the upper node on axis k. Corner 5 (binary 101) takes hi on
    // axes 0 and 2 and lo on axis 1, with weight r[0] × (1 - r[1]) × r[2]. The eight weights add
    // up to 1. On an axis at its last node r is 0, so the repeated hi corners add nothing.
    for (int corner = 0; corner < 8; ++corner) {
        int idx[3];
        double w = 1;
        for (int k = 0; k < 3; ++k) {
            const bool up = (corner >> k) & 1;
            idx[k] = up ? hi[k] : lo[k];
            w *= up ? r[k] : 1 - r[k];
        }
        s += w * Node(g, t, 0, idx, 3, c);
    }
    return s;
}

// Tetrahedral interpolation on the sub-grid at `base` (three inputs in[0..2]).
double PlainTetrahedral(const cIpol3D& g, const std::vector<uint16_t>& t, size_t base, const uint16_t* in, int c)
{
    int lo[3], hi[3];
    double r[3];
    for (int k = 0; k < 3; ++k)
        PlainLocate(in[k], g.gridPoints, lo[k], hi[k], r[k]);
    int order[3] = {0, 1, 2};
    // The walk from the lower to the upper corner of the cell raises the axis with the largest
    // fraction first. Fractions 0.2, 0.7, 0.5 give the order 1, 2, 0. Equal fractions give the
    // same sum in either order, because the node between the two steps cancels out; the stable
    // sort merely keeps the walk predictable.
    std::stable_sort(order, order + 3, [&](int a, int b) { return r[a] > r[b]; });
    int idx[3] = {lo[0], lo[1], lo[2]};
    double s = Node(g, t, base, idx, 3, c);
    double prev = s;
    for (int step = 0; step < 3; ++step) {
        idx[order[step]] = hi[order[step]];
        const double v = Node(g, t, base, idx, 3, c);
        // Each step adds the change along one cell edge, scaled by that axis's fraction. For the
        // order 1, 2, 0 above, the sum is v000 + 0.7 (v010 - v000) + 0.5 (v011 - v010) + 0.2 (v111
        // - v011), so four of the eight corners are read.
        s += r[order[step]] * (v - prev);
        prev = v;
    }
    return s;
}

// n inputs: linear over input 0 of the evaluations with n - 1 inputs.
double PlainRecursive(const cIpol3D& g, const std::vector<uint16_t>& t, size_t base, const uint16_t* in, int n, int c)
{
    // The recursion ends at three inputs, so n must be at least 3 on entry; a smaller n would
    // never meet this test. Each input above three doubles the work: eight inputs make 32
    // tetrahedral evaluations.
    if (n == 3)
        return PlainTetrahedral(g, t, base, in, c);
    int lo, hi;
    double r;
    PlainLocate(in[0], g.gridPoints, lo, hi, r);
    // Fixing input 0 at a node moves base by that node's index times the largest stride. Passing
    // in + 1 with n - 1 then makes the next input the first one of the sub-grid, so PlainLocate
    // above can always read in[0].
    const double a = PlainRecursive(g, t, base + size_t(lo) * g.strides[n - 1], in + 1, n - 1, c);
    const double b = PlainRecursive(g, t, base + size_t(hi) * g.strides[n - 1], in + 1, n - 1, c);
    return a + r * (b - a);
}

// Word nearest to node i, with halves rounded up: node 1 of 7 points is 10922.5 and becomes 10923.
// At least two points are required, since the spacing divides by points - 1.
uint16_t NodeWord(int i, int points)
{
    return uint16_t(std::lround(i * 65535.0 / (points - 1)));
}

} // namespace

// ---- cIpol3D ---------------------------------------------------------------------

TEST(CmmIpol3D, OneInputMatchesPlainLerp)
{
    const cIpol3D g(33, 1, 3, false);
    const std::vector<uint16_t> t = RandomTable(33 * 3, 1);
    // 65535 is a multiple of 3, so the loop ends exactly on 0xFFFF and covers the last node as
    // well as the interior.
    for (int v = 0; v <= 0xFFFF; v += 3) {
        uint16_t in[1] = {uint16_t(v)};
        uint16_t out[3];
        g.Eval1Input(in, out, t.data());
        int lo, hi;
        double r;
        PlainLocate(in[0], 33, lo, hi, r);
        for (int c = 0; c < 3; ++c) {
            // One node holds three outputs, so node lo starts at lo × 3. The conversion to double
            // comes before the subtraction to keep a falling pair of nodes as a plain negative
            // difference.
            const double plain = t[lo * 3 + c] + r * (double(t[hi * 3 + c]) - t[lo * 3 + c]);
            ASSERT_LE(std::abs(out[c] - plain), 1.5) << "input " << v << " channel " << c << ": got " << out[c]
                                                      << ", plain " << plain;
        }
    }
}

TEST(CmmIpol3D, ThreeInputsMatchPlainReferences)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (int points : {2, 9, 17, 33}) {
        const cIpol3D g(points, 3, 3, false);
        const std::vector<uint16_t> t = RandomTable(size_t(points) * points * points * 3, unsigned(points));
        for (int n = 0; n < 4000; ++n) {
            // Both methods get the same random point and table, so the two references can be
            // compared side by side. The 2-point grid has a single cell spanning the whole range,
            // which gives the largest fractions and node distances in words.
            uint16_t in[3] = {uint16_t(word(rng)), uint16_t(word(rng)), uint16_t(word(rng))};
            if (n % 10 == 0)
                in[n % 3] = 0xFFFF;
            // Every tenth case has one input at the top of the range, which random words would
            // seldom hit. The axis rotates with n: cases 0, 10 and 20 set inputs 0, 1 and 2. There
            // the upper neighbour of the last node does not exist, and reading it would leave the
            // table.
            uint16_t tri[3], tet[3];
            g.Eval3Inputs(in, tri, t.data());
            g.EvalTetrahedral16(in, tet, t.data());
            for (int c = 0; c < 3; ++c) {
                const double pTri = PlainTrilinear(g, t, in, c);
                const double pTet = PlainTetrahedral(g, t, 0, in, c);
                ASSERT_LE(std::abs(tri[c] - pTri), 3.0) << points << " points, input (" << in[0] << ", " << in[1]
                                                        << ", " << in[2] << ") channel " << c << ": trilinear "
                                                        << tri[c] << ", plain " << pTri;
                // The walk divides 16-bit fractions by 0xFFFF (not 65536): up to one
                // more step than rounding alone.
                ASSERT_LE(std::abs(tet[c] - pTet), 3.0) << points << " points, input (" << in[0] << ", " << in[1]
                                                        << ", " << in[2] << ") channel " << c << ": tetrahedral "
                                                        << tet[c] << ", plain " << pTet;
            }
        }
    }
}

TEST(CmmIpol3D, TrilinearEqualsTetrahedralAtNodes)
{
    // Grids where 65535 / (points - 1) is whole: node words sit exactly on the
    // nodes and both methods return the node itself. (On other grids a rounded
    // node word lies a few 1/65536 off its node, and the two methods weigh that
    // offset differently.)
    for (int points : {2, 4, 6, 16, 18, 52}) {
        const cIpol3D g(points, 3, 2, false);
        const std::vector<uint16_t> t = RandomTable(size_t(points) * points * points * 2, 99);
        for (int i = 0; i < points; ++i)
            for (int j = 0; j < points; ++j)
                for (int k = 0; k < points; ++k) {
                    // All the listed sizes have points - 1 dividing 65535, for example 52 points
                    // with a spacing of 1285, so NodeWord rounds nothing here. That is what allows
                    // exact equality below instead of a tolerance.
                    const uint16_t in[3] = {NodeWord(i, points), NodeWord(j, points), NodeWord(k, points)};
                    uint16_t tri[2], tet[2];
                    g.Eval3Inputs(in, tri, t.data());
                    g.EvalTetrahedral16(in, tet, t.data());
                    const size_t at = size_t(i) * g.strides[2] + size_t(j) * g.strides[1] + size_t(k) * g.strides[0];
                    for (int c = 0; c < 2; ++c) {
                        ASSERT_EQ(tri[c], tet[c]) << points << " points, node " << i << "," << j << "," << k;
                        // Agreement between the two methods would also hold if both read the same
                        // wrong node. Comparing with the table entry pins down the stride order
                        // too: the first input uses strides[2] and the last one strides[0].
                        ASSERT_EQ(tri[c], t[at + c]) << points << " points, node " << i << "," << j << "," << k;
                    }
                }
    }
}

TEST(CmmIpol3D, LargeCellDifferencesDoNotOverflow)
{
    // One dark corner and seven white ones: the tetrahedral sum reaches
    // 40001 × 65535, beyond the 32-bit range, and must still give ~40000.
    const cIpol3D g(2, 3, 1, true);
    std::vector<uint16_t> t(8, 0xFFFF);
    t[0] = 0;
    // These words place the product on both sides of the signed 32-bit limit of 2147483647: 0x8000
    // × 65535 is 2147450880, 40000 × 65535 is 2621400000, and 0xFFFE × 65535 nearly fills 32
    // unsigned bits.
    for (uint16_t v : {uint16_t(40000), uint16_t(0xFFFE), uint16_t(0x8000)}) {
        const uint16_t in[3] = {v, v, v};
        uint16_t tet[1], tri[1];
        g.EvalTetrahedral16(in, tet, t.data());
        g.Eval3Inputs(in, tri, t.data());
        // With three equal inputs the tetrahedral walk leaves the dark corner in its first step
        // and then moves between white nodes, so the later differences are 0 and the result is the
        // input itself.
        EXPECT_NEAR(tet[0], v, 2) << v;
        // Trilinear: 1 − (1 − r)³ of white.
        const double r = v / 65535.0;
        // Just the dark corner lacks white, and its weight is (1 - r)³. For 40000, r is about
        // 0.610, that weight is about 0.059, and the result is near 61658, far from the
        // tetrahedral 40000. The two methods legitimately differ inside a cell.
        EXPECT_NEAR(tri[0], 65535.0 * (1 - (1 - r) * (1 - r) * (1 - r)), 3) << v;
    }
}

TEST(CmmIpol3D, EndsOfTheRangeReadFirstAndLastNode)
{
    for (int inputs : {1, 3, 4, 5, 8}) {
        // Fewer points keep the wide grids small: 3 points with 8 inputs and 2 outputs make 13122
        // entries, while 7 points would make over 11 million.
        const int points = inputs > 4 ? 3 : 7;
        const cIpol3D g(points, inputs, 2, false);
        const std::vector<uint16_t> t = RandomTable(size_t(g.TableEntries()), unsigned(inputs));
        const auto eval = g.CalcEvaluator();
        ASSERT_NE(eval, nullptr) << inputs;
        uint16_t in[8], out[2];
        std::fill(in, in + 8, 0);
        (g.*eval)(in, out, t.data());
        // The comparison is exact because no interpolation is left at either end: all zeros must
        // return the first node untouched, and all 0xFFFF the last node, whose two outputs are the
        // final two entries of the table.
        EXPECT_EQ(out[0], t[0]) << inputs;
        EXPECT_EQ(out[1], t[1]) << inputs;
        std::fill(in, in + 8, 0xFFFF);
        (g.*eval)(in, out, t.data());
        EXPECT_EQ(out[0], t[t.size() - 2]) << inputs;
        EXPECT_EQ(out[1], t[t.size() - 1]) << inputs;
    }
}

TEST(CmmIpol3D, FourToEightInputsMatchPlainRecursion)
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (int inputs = 4; inputs <= 8; ++inputs) {
        const int points = inputs <= 5 ? 5 : 3;
        // The reference ends in tetrahedral interpolation for both flag values, so the test also
        // states that from four inputs upwards the flag does not change the result beyond the
        // tolerance.
        for (bool tetra : {false, true}) {
            const cIpol3D g(points, inputs, 2, tetra);
            const std::vector<uint16_t> t = RandomTable(size_t(g.TableEntries()), unsigned(inputs * 7));
            const auto eval = g.CalcEvaluator();
            ASSERT_NE(eval, nullptr);
            for (int n = 0; n < 500; ++n) {
                // Every seventh case sets all the inputs in use to 0xFFFF, so that each axis sits
                // on its last node at once and no upper neighbour may be read.
                uint16_t in[8];
                for (int k = 0; k < inputs; ++k)
                    in[k] = n % 7 == 0 ? 0xFFFF : uint16_t(word(rng));
                uint16_t out[2];
                (g.*eval)(in, out, t.data());
                for (int c = 0; c < 2; ++c) {
                    const double plain = PlainRecursive(g, t, 0, in, inputs, c);
                    // The allowance grows with the depth of the recursion, since each extra input
                    // adds another rounded linear step: 3 words for four inputs, 7 words for
                    // eight.
                    ASSERT_LE(std::abs(out[c] - plain), inputs - 1.0)
                        << inputs << " inputs, case " << n << " channel " << c << ": got " << out[c] << ", plain "
                        << plain;
                }
            }
        }
    }
}

TEST(CmmIpol3D, OnePointGridIsConstant)
{
    for (int inputs : {1, 3, 4}) {
        // One point per axis makes one node whatever the number of inputs, so three entries are
        // the whole table. Here points - 1 is 0, and every input has to collapse to that node.
        const cIpol3D g(1, inputs, 3, false);
        const std::vector<uint16_t> t = {11, 22, 33};
        const auto eval = g.CalcEvaluator();
        ASSERT_NE(eval, nullptr);
        for (uint16_t v : {uint16_t(0), uint16_t(0x1234), uint16_t(0xFFFE), uint16_t(0xFFFF)}) {
            uint16_t in[4] = {v, v, v, v};
            uint16_t out[3];
            (g.*eval)(in, out, t.data()); // must not read past the single node
            EXPECT_EQ(out[0], 11);
            EXPECT_EQ(out[2], 33);
        }
    }
}

// ---- cLUT structure and evaluation paths ---------------------------------------------

namespace {

// Exponent 2.0 squares the input and 1.0 leaves it as it is. Tests that compare results closely
// ask for more entries than the default 256, because the curve between entries is an
// approximation.
cGammaTable Gamma(float g, unsigned long entries = 256)
{
    cGammaTable c;
    c.Build(entries, 1, &g);
    return c;
}

// Fills the grid so that node outputs are a smooth function of the node inputs.
void FillSmooth(cLUT& lut)
{
    const int points = lut.grid.gridPoints;
    const int nodes = int(lut.gridTable.size()) / lut.outputCount;
    for (int i = 0; i < nodes; ++i) {
        int rest = i;
        double in[16];
        // Reads the node number as digits in base `points`, with the last input as the lowest
        // digit, matching the stored order. Node 7 of a 5-point grid with three inputs has digits
        // 0, 1, 2 and inputs 0, 0.25, 0.5. The grid needs at least two points, as the division is
        // by points - 1, and the buffer limits it to 16 inputs.
        for (int t = lut.inputCount - 1; t >= 0; --t) {
            in[t] = double(rest % points) / (points - 1);
            rest /= points;
        }
        for (int o = 0; o < lut.outputCount; ++o) {
            double s = 0;
            for (int t = 0; t < lut.inputCount; ++t)
                s += in[t] * (o + t + 1);
            // The weights let the sum pass 1, so just its fraction is kept to fit 16 bits. For the
            // node above, output 1 is 0.25 × 3 + 0.5 × 4 = 2.75, which leaves 0.75 and is stored
            // as 49151. The weights depend on o, so outputs differ and swapped channels are
            // noticed.
            s = std::fmod(s, 1.0);
            lut.gridTable[size_t(i) * lut.outputCount + o] = uint16_t(std::lround(s * 65535));
        }
    }
}

} // namespace

TEST(CmmLUT, EvaluationPathFollowsStages)
{
    // Constructor arguments are points per axis, inputs, outputs and the tetrahedral flag. A new
    // LUT with a grid is usable at once, without any setter call. Each setter below has to pick
    // the evaluator again, because the stages present decide which member function runs.
    cLUT lut(9, 3, 3, false);
    EXPECT_EQ(lut.flags, uint32_t(LutGrid));
    EXPECT_TRUE(lut.IsComplete());
    EXPECT_EQ(lut.evaluator, &cLUT::EvalLUT_CLUT);
    EXPECT_EQ(lut.clutEvaluator, &cIpol3D::Eval3Inputs);
    EXPECT_EQ(lut.lutType, kLutType_mft2);
    EXPECT_EQ(lut.clutPrecision, 2u);

    const cGammaTable curves[3] = {Gamma(2.2f), Gamma(1.8f), Gamma(1.0f)};
    lut.SetLinearTable(1, curves);
    EXPECT_EQ(lut.evaluator, &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(3, 3)>);
    lut.SetLinearTable(2, curves);
    EXPECT_EQ(lut.evaluator, &cLUT::EvalLUT_Full_XX<Channels2Type(3, 3)>);
    lut.SetTetrahedralCLUT(true);
    EXPECT_EQ(lut.clutEvaluator, &cIpol3D::EvalTetrahedral16);

    cLUT wide(3, 5, 6, false);
    EXPECT_EQ(wide.evaluator, &cLUT::EvalLUT_CLUT);
    // The temporary vector dies at the end of this statement, so the LUT must take over the curve
    // contents and not keep the pointer. The array must hold one curve per input for table 1 and
    // one per output for table 2.
    wide.SetLinearTable(1, std::vector<cGammaTable>(5, Gamma(2.0f)).data());
    EXPECT_EQ(wide.evaluator, &cLUT::EvalLUT_TL1_CLUT);
    wide.SetLinearTable(2, std::vector<cGammaTable>(6, Gamma(2.0f)).data());
    EXPECT_EQ(wide.evaluator, &cLUT::EvalLUT_Full);

    // Zero points means no grid. Such a LUT is still complete and evaluates through the remaining
    // stages, unlike the default-constructed one below.
    cLUT empty(0, 3, 4, false);
    EXPECT_EQ(empty.evaluator, &cLUT::EvalLUT_Empty_XX<Channels2Type(3, 4)>);
    cLUT emptyWide(0, 6, 2, false);
    EXPECT_EQ(emptyWide.evaluator, &cLUT::EvalLUT_Empty);
    EXPECT_FALSE(cLUT().IsComplete());
}

TEST(CmmLUT, SpecialisationsComputeWhatTheGeneralMembersCompute)
{
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    const int counts[] = {1, 3, 4};
    for (int in : counts)
        for (int out : counts) {
            for (int kind = 0; kind < 3; ++kind) { // empty, curves + grid, full
                // The full pipeline below sets a 3×3 matrix and is compared for 3 and 4 channels
                // only.
                if (kind == 2 && (in == 1 || out == 1))
                    continue;
                cLUT lut(kind == 0 ? 0 : 5, in, out, false);
                if (kind > 0) {
                    FillSmooth(lut);
                    lut.SetLinearTable(1, std::vector<cGammaTable>(size_t(in), Gamma(2.2f)).data());
                }
                if (kind == 2) {
                    lut.SetLinearTable(2, std::vector<cGammaTable>(size_t(out), Gamma(0.6f, 1024)).data());
                    mat33fixed_t m;
                    // A default matrix is the identity, so this adds 0x2000 / 0x10000 = 0.125 of
                    // channel 1 to channel 0. The cross term makes the matrix stage visible in the
                    // result.
                    m.m[0][1] = 0x2000;
                    lut.SetMatrix(LutMatrix, m, vec3fixed_t());
                    lut.flags |= LutLabV2ToV4Input | LutLabV4ToV2Output;
                    // Writing flags directly bypasses the setters, so the evaluators have to be
                    // chosen again by hand before the LUT is used.
                    lut.CalcEvaluators();
                }
                ASSERT_TRUE(lut.IsComplete());
                const cLUT::Evaluator general =
                    kind == 0 ? &cLUT::EvalLUT_Empty : kind == 1 ? &cLUT::EvalLUT_TL1_CLUT : &cLUT::EvalLUT_Full;
                // Without this check a missing specialisation would go unnoticed: the general
                // member would then be compared with itself and always agree.
                ASSERT_NE(lut.evaluator, general) << in << "->" << out << " kind " << kind;
                for (int n = 0; n < 2000; ++n) {
                    // Four words are drawn whatever the channel count, which keeps the buffers
                    // large enough for each shape in the loop. Case 0 puts all inputs at 0xFFFF to
                    // cover the upper end of curves and grid.
                    uint16_t input[4], a[4] = {0}, b[4] = {0};
                    for (int k = 0; k < 4; ++k)
                        input[k] = n == 0 ? 0xFFFF : uint16_t(word(rng));
                    lut.Eval(input, a);
                    (lut.*general)(input, b);
                    for (int c = 0; c < out; ++c)
                        ASSERT_EQ(a[c], b[c]) << in << "->" << out << " kind " << kind << " case " << n;
                }
            }
        }
}

TEST(CmmLUT, EmptyPipelineCopiesAndZeroFills)
{
    cLUT lut(0, 3, 4, false);
    ASSERT_TRUE(lut.IsComplete());
    const uint16_t in[3] = {100, 200, 300};
    // The output starts at 9 so that the zero in the fourth channel proves it was written, not
    // just left alone.
    uint16_t out[4] = {9, 9, 9, 9};
    lut.Eval(in, out);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 200);
    EXPECT_EQ(out[2], 300);
    EXPECT_EQ(out[3], 0);
}

TEST(CmmLUT, SetMatrixIdentityRules)
{
    struct Row {
        const char* name;
        eLUT_Flags stage;
        int32_t delta;      // added to m[1][2]
        int32_t offsetZ;
        bool expectBit;
    };
    // One fixed-point unit is 1/65536, so a delta of 6 is about 0.00009 and still counts as
    // identity, while 7 is about 0.00011 and does not. The offset plays no part in that decision
    // for LutMatrix, but for LutMatrix3 and LutMatrix4 even one unit of offset keeps the stage.
    const Row rows[] = {
        {"matrix identity", LutMatrix, 0, 0, false},
        {"matrix within 1e-4", LutMatrix, 6, 0, false},
        {"matrix beyond 1e-4", LutMatrix, 7, 0, true},
        {"matrix offset ignored", LutMatrix, 0, 1, false},
        {"matrix3 identity", LutMatrix3, 0, 0, false},
        {"matrix3 offset only", LutMatrix3, 0, 1, true},
        {"matrix4 offset only", LutMatrix4, 0, 1, true},
        {"matrix4 real matrix", LutMatrix4, 0x4000, 0, true},
    };
    for (const Row& r : rows) {
        cLUT lut(0, 3, 3, false);
        mat33fixed_t m;
        m.m[1][2] += r.delta;
        vec3fixed_t o;
        o.v[2] = r.offsetZ;
        lut.SetMatrix(r.stage, m, o);
        EXPECT_EQ((lut.flags & r.stage) != 0, r.expectBit) << r.name;
        EXPECT_TRUE(lut.IsComplete()) << r.name;
        // Setting the identity again clears the stage and resets its matrix.
        lut.SetMatrix(r.stage, mat33fixed_t(), vec3fixed_t());
        EXPECT_EQ(lut.flags & r.stage, 0u) << r.name;
        const mat33fixed_t& stored = r.stage == LutMatrix ? lut.matrix : r.stage == LutMatrix3 ? lut.matrix3 : lut.matrix4;
        EXPECT_EQ(stored.m[1][2], 0) << r.name;
    }
    // Any other stage value changes nothing.
    cLUT lut(0, 3, 3, false);
    mat33fixed_t m;
    m.m[0][0] = 0x20000;
    // LutGrid is a valid flag but not a matrix stage. Flags staying 0 shows that the call neither
    // stores the matrix under some stage nor switches on a grid that does not exist.
    lut.SetMatrix(LutGrid, m, vec3fixed_t());
    EXPECT_EQ(lut.flags, 0u);
}

TEST(CmmLUT, Matrix4OffsetAddsToTheThirdChannel)
{
    cLUT lut(0, 3, 3, false);
    vec3fixed_t o;
    o.v[2] = 1;
    lut.SetMatrix(LutMatrix4, mat33fixed_t(), o);
    ASSERT_NE(lut.flags & LutMatrix4, 0u);
    // One unit of offset raises a word by exactly one, so the identity product must not lose or
    // gain anything in rounding. The values stop at 0xFFFE because 0xFFFF + 1 would be clamped.
    for (int v : {0, 1, 0x1234, 0x8000, 0xFFFE}) {
        const uint16_t in[3] = {uint16_t(v), uint16_t(v), uint16_t(v)};
        uint16_t out[3];
        lut.Eval(in, out);
        EXPECT_EQ(out[0], v) << v;
        EXPECT_EQ(out[1], v) << v;
        EXPECT_EQ(out[2], v + 1) << v;
    }
}

TEST(CmmLUT, MatrixStageMatchesPlainProduct)
{
    // Matrix 3 with offset, on an otherwise empty pipeline.
    mat33real_t real;
    // The rows are chosen to leave the range on both sides. With all inputs white, row 0 gives 0.6
    // + 0.3 + 0.1 + 0.05 = 1.05 and is clamped to 65535; with just input 0 white, row 1 gives -0.2
    // - 0.01 and is clamped to 0.
    const float rows[3][3] = {{0.6f, 0.3f, 0.1f}, {-0.2f, 1.1f, 0.1f}, {0.0f, 0.25f, 0.75f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            real.m[i][j] = rows[i][j];
    vec3real_t off;
    off.v[0] = 0.05f;
    off.v[1] = -0.01f;
    off.v[2] = 0.0f;
    cLUT lut(0, 3, 3, false);
    lut.SetMatrix(LutMatrix3, ToFixed(real), ToFixed(off));
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (int n = 0; n < 5000; ++n) {
        const uint16_t in[3] = {uint16_t(word(rng)), uint16_t(word(rng)), uint16_t(word(rng))};
        uint16_t out[3];
        lut.Eval(in, out);
        for (int i = 0; i < 3; ++i) {
            // The coefficients take the round trip through fixed point so that their own rounding
            // is not counted as an error of the stage. Offsets are fractions of the full range:
            // 0.05 is about 3277 words.
            double s = off.v[i];
            for (int j = 0; j < 3; ++j)
                s += double(ToReal(ToFixed(real)).m[i][j]) * in[j] / 65535.0;
            const double plain = std::min(std::max(s * 65535.0, 0.0), 65535.0);
            ASSERT_LE(std::abs(out[i] - plain), 2.0) << "case " << n << " row " << i << ": got " << out[i]
                                                     << ", plain " << plain;
        }
    }
}

TEST(CmmLUT, HostileMatricesSaturate)
{
    // Matrices read from a profile may hold any s15Fixed16 value.
    cLUT lut(0, 3, 3, false);
    mat33fixed_t m;
    vec3fixed_t o;
    for (int i = 0; i < 3; ++i) {
        // The signs form a checkerboard: rows 0 and 2 are large positive, negative, positive, and
        // row 1 is the reverse. The offsets have the same sign as the outer coefficients, so they
        // push a sum further out instead of cancelling it.
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = (i + j) % 2 ? INT32_MIN : INT32_MAX;
        o.v[i] = i == 1 ? INT32_MIN : INT32_MAX;
    }
    lut.SetMatrix(LutMatrix, m, o);
    lut.SetMatrix(LutMatrix3, m, o);
    lut.SetMatrix(LutMatrix4, m, o);
    ASSERT_TRUE(lut.IsComplete());
    for (uint16_t v : {uint16_t(0), uint16_t(1), uint16_t(0x8000), uint16_t(0xFFFF)}) {
        const uint16_t in[3] = {v, uint16_t(0xFFFF - v), v};
        uint16_t out[3];
        lut.Eval(in, out); // no overflow; every value clamped to 0..0xFFFF
    }
    const uint16_t in[3] = {0xFFFF, 0, 0xFFFF};
    uint16_t out[3];
    // With this input both active coefficients of row 1 are negative and so is its offset, while
    // rows 0 and 2 are far above the range. Clamped, that is 0xFFFF, 0, 0xFFFF again, so each
    // further matrix stage meets the same extreme pattern.
    lut.Eval(in, out);
    EXPECT_EQ(out[1], 0); // a hugely negative row clamps to 0
}

TEST(CmmLUT, StagesRunInOrder)
{
    // Input curve squares, matrix 3 swaps channels 0 and 1: the square must be taken before the swap.
    cLUT lut(0, 3, 3, false);
    const cGammaTable sq[3] = {Gamma(2.0f, 4096), Gamma(1.0f, 4096), Gamma(1.0f, 4096)};
    lut.SetLinearTable(1, sq);
    mat33fixed_t swap;
    // The matrix starts as the identity, so the first two diagonal entries are cleared before the
    // cross entries are set to 1.0 (0x10000). Row 0 then reads channel 1 and row 1 reads channel
    // 0; channel 2 keeps its diagonal.
    swap.m[0][0] = 0; swap.m[0][1] = 0x10000;
    swap.m[1][0] = 0x10000; swap.m[1][1] = 0;
    lut.SetMatrix(LutMatrix3, swap, vec3fixed_t());
    const uint16_t in[3] = {0x8000, 0x4000, 0x2000};
    uint16_t out[3];
    lut.Eval(in, out);
    // In the wrong order the swap would bring 0x4000 to channel 0 before squaring, giving about
    // 4096 in out[0] and an unchanged 0x8000 in out[1]. Both expectations would then fail.
    EXPECT_NEAR(out[1], 0x8000 * (0x8000 / 65535.0), 2); // channel 0 squared, moved to 1
    EXPECT_NEAR(out[0], 0x4000, 1);
    EXPECT_NEAR(out[2], 0x2000, 1);
}

TEST(CmmLUT, LabEncodingConversions)
{
    struct Row {
        const char* name;
        uint32_t bit;
        uint16_t in;
        uint16_t expected;
    };
    // White is 0xFF00 in the version 2 encoding and 0xFFFF in version 4, a ratio of 257/256. So
    // 0x8000 becomes 0x8080 one way and 0x7F80 the other. Words above 0xFF00 exceed version 4
    // white and must clamp instead of wrapping.
    const Row rows[] = {
        {"v2 to v4 white", LutLabV2ToV4Input, 0xFF00, 0xFFFF},
        {"v2 to v4 neutral", LutLabV2ToV4Input, 0x8000, 0x8080},
        {"v2 to v4 above white", LutLabV2ToV4Input, 0xFFFF, 0xFFFF},
        {"v2 to v4 black", LutLabV2ToV4Input, 0, 0},
        {"v4 to v2 white", LutLabV4ToV2Output, 0xFFFF, 0xFF00},
        {"v4 to v2 neutral", LutLabV4ToV2Output, 0x8000, 0x7F80},
        {"v4 to v2 black", LutLabV4ToV2Output, 0, 0},
    };
    for (const Row& r : rows) {
        // A stage other than the Lab bits routes evaluation through the full path.
        cLUT lut(0, 4, 4, false);
        // With almost one entry per possible word, the identity curve returns words unchanged, so
        // the exact comparisons below see the Lab conversion alone.
        lut.SetLinearTable(1, std::vector<cGammaTable>(4, Gamma(1.0f, 65530)).data());
        lut.flags |= r.bit;
        lut.CalcEvaluators();
        const uint16_t in[4] = {r.in, r.in, r.in, r.in};
        uint16_t out[4];
        lut.Eval(in, out);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[c], r.expected) << r.name << " channel " << c;
        EXPECT_EQ(out[3], r.in) << r.name << ": the fourth channel is not Lab";
    }
    // A LUT with fewer than three channels converts the channels it has.
    cLUT one(0, 1, 1, false);
    one.SetLinearTable(1, std::vector<cGammaTable>(1, Gamma(1.0f, 65530)).data());
    one.flags |= LutLabV2ToV4Input;
    one.CalcEvaluators();
    const uint16_t in[1] = {0xFF00};
    uint16_t out[1];
    one.Eval(in, out);
    EXPECT_EQ(out[0], 0xFFFF);
}

TEST(CmmLUT, TwoPointIdentityGridReproducesInputs)
{
    cLUT lut(2, 3, 3, false);
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c)
            lut.gridTable[size_t(i) * 3 + c] = ((i >> (2 - c)) & 1) ? 0xFFFF : 0;
    for (bool tetra : {false, true}) {
        lut.SetTetrahedralCLUT(tetra);
        for (int v = 0; v <= 0xFFFF; v += 17) {
            // The three inputs rise, fall and rise slowly, so the order of their fractions changes
            // during the sweep and the tetrahedral walk takes different paths. The step of 17
            // divides 65535, so the end of the range is included.
            const uint16_t in[3] = {uint16_t(v), uint16_t(0xFFFF - v), uint16_t(v / 3)};
            uint16_t out[3];
            lut.Eval(in, out);
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(int(out[c]) - int(in[c])), 1) << (tetra ? "tetrahedral" : "trilinear") << " input "
                                                                  << in[c] << " channel " << c;
        }
    }
}

// ---- Shapes without an evaluator --------------------------------------------------------

TEST(CmmLUT, UnsupportedShapesLeaveTheLUTIncomplete)
{
    struct Row {
        const char* name;
        int points;
        int inputs;
        int outputs;
        const char* message;
    };
    // Three different refusals are covered: no interpolator for the input count, a channel count
    // out of range, and a bad grid size. 256^4 × 3 entries is a multiple of 2^32, so a count kept
    // in 32 bits would wrap to 0 and look acceptable.
    const Row rows[] = {
        {"2 inputs", 17, 2, 3, "Unsupported restoration (2 channels)\n"},
        {"9 inputs", 2, 9, 3, "Unsupported restoration (9 channels)\n"},
        {"15 inputs", 2, 15, 3, "Unsupported restoration (15 channels)\n"},
        {"16 inputs", 2, 16, 3, "Unsupported number of channels (16 inputs, 3 outputs)\n"},
        {"16 outputs", 2, 3, 16, "Unsupported number of channels (3 inputs, 16 outputs)\n"},
        {"negative inputs", 2, -1, 3, "Unsupported number of channels (-1 inputs, 3 outputs)\n"},
        {"grid above 2^24 entries", 256, 4, 3, "Unsupported grid of 256 points, 4 inputs and 3 outputs\n"},
        {"grid just above 2^24", 4097, 2 + 1, 1, "Unsupported grid of 4097 points, 3 inputs and 1 outputs\n"},
        {"no outputs", 9, 3, 0, "Unsupported grid of 9 points, 3 inputs and 0 outputs\n"},
    };
    for (const Row& r : rows) {
        // The capture has to exist before the LUT, because the message is written by the
        // constructor.
        OmbriTest::LogCapture log;
        cLUT lut(r.points, r.inputs, r.outputs, false);
        EXPECT_FALSE(lut.IsComplete()) << r.name;
        EXPECT_TRUE(lut.gridTable.empty()) << r.name << ": nothing allocated";
        EXPECT_TRUE(log.containsCritical(r.message)) << r.name << ": " << log.criticals().join("|").toStdString();
        // Later setters keep it incomplete.
        lut.SetLinearTable(1, std::vector<cGammaTable>(16, Gamma(1.0f)).data());
        lut.SetTetrahedralCLUT(true);
        EXPECT_FALSE(lut.IsComplete()) << r.name;
        // Reverse evaluation and sampling refuse it too.
        uint16_t target[4] = {0x8000, 0x8000, 0x8000, 0}, result[4] = {1, 2, 3, 4}, hint[4] = {0};
        EXPECT_EQ(lut.EvalReverse(target, result, hint), 0.0f) << r.name;
        EXPECT_EQ(result[0], 1) << r.name;
    }
    // 2^24 entries exactly is accepted.
    cLUT exact(256, 3, 1, false);
    EXPECT_TRUE(exact.IsComplete());
    EXPECT_EQ(exact.gridTable.size(), size_t(1) << 24);
}

TEST(CmmLUT, InconsistentTablesWrittenDirectlyAreCaught)
{
    {
        cLUT lut(5, 3, 3, false);
        lut.gridTable.resize(lut.gridTable.size() - 1); // a reader that wrote too little
        OmbriTest::LogCapture log;
        // Members written directly are not checked until this call, so any code that fills a LUT
        // by hand must end with it. Table sizes and counts are compared here, and a mismatch makes
        // the LUT incomplete.
        lut.CalcEvaluators();
        EXPECT_FALSE(lut.IsComplete());
        EXPECT_EQ(log.criticals().size(), 1);
    }
    {
        cLUT lut(5, 3, 3, false);
        const cGammaTable curves[3] = {Gamma(1.0f, 256), Gamma(1.0f, 256), Gamma(1.0f, 256)};
        lut.SetLinearTable(1, curves);
        ASSERT_TRUE(lut.IsComplete());
        // The other two curves keep 256 entries, and one set of lookup parameters serves them all.
        // Using those on a 16-entry curve would read beyond its end.
        lut.inCurves[2] = Gamma(1.0f, 16); // shorter than the set's lookup parameters
        OmbriTest::LogCapture log;
        lut.CalcEvaluators();
        EXPECT_FALSE(lut.IsComplete());
        // Resampling the set to a common length repairs it.
        ResampleCurveSet(lut.inCurves, 3);
        lut.CalcEvaluators();
        EXPECT_TRUE(lut.IsComplete());
    }
    {
        cLUT lut(5, 3, 3, false);
        lut.inputCount = 4; // counts that disagree with the grid
        lut.CalcEvaluators();
        EXPECT_FALSE(lut.IsComplete());
    }
}

TEST(CmmLUT, CopyAndSwapKeepTables)
{
    cLUT a(5, 3, 3, true);
    FillSmooth(a);
    cLUT b(a);
    EXPECT_EQ(b.gridTable, a.gridTable);
    EXPECT_NE(b.gridTable.data(), a.gridTable.data());
    // The evaluators are pointers to member functions, not to an object or its tables, so a copied
    // or swapped LUT can use them unchanged on its own data.
    EXPECT_EQ(b.evaluator, a.evaluator);
    cLUT c;
    c.swap(b);
    EXPECT_TRUE(c.IsComplete());
    // After the swap b holds what the default-constructed LUT had, and so it cannot be evaluated
    // any more.
    EXPECT_FALSE(b.IsComplete());
    const uint16_t in[3] = {0x1234, 0x8888, 0xF00F};
    uint16_t oa[3], oc[3];
    a.Eval(in, oa);
    c.Eval(in, oc);
    EXPECT_EQ(std::vector<uint16_t>(oa, oa + 3), std::vector<uint16_t>(oc, oc + 3));
}

// ---- Patching and sampling ------------------------------------------------------------

TEST(CmmLUT, PatchLUTWritesExactlyOneNode)
{
    for (int points = 2; points <= 65; ++points) {
        cLUT lut(points, 3, 3, false);
        // White has to be recognised as the last node for each grid size, including those where
        // 65535 / (points - 1) is not whole and the node position comes from rounding.
        const uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
        const uint16_t values[3] = {1, 2, 3};
        lut.PatchLUT(white, values, 3, 3);
        const size_t last = lut.gridTable.size() - 3;
        ASSERT_EQ(lut.gridTable[last], 1) << points << " points";
        ASSERT_EQ(lut.gridTable[last + 2], 3) << points << " points";
        // A new grid is all zeros and the three patched values are not, so counting the zeros
        // shows that exactly one node changed.
        ASSERT_EQ(std::count(lut.gridTable.begin(), lut.gridTable.end(), 0), std::ptrdiff_t(lut.gridTable.size() - 3));
    }
    cLUT lut(17, 3, 3, false);
    // With 17 points the nodes are about 4096 words apart, so 0x0001 lies between two of them.
    // Patching does not snap to the nearest node; it leaves the table alone.
    const uint16_t between[3] = {0x0001, 0, 0};
    const uint16_t values[3] = {5, 5, 5};
    lut.PatchLUT(between, values, 3, 3);
    EXPECT_EQ(std::count(lut.gridTable.begin(), lut.gridTable.end(), 0), std::ptrdiff_t(lut.gridTable.size()));

    const uint16_t origin[4] = {0, 0, 0, 0};
    // Entry 3 is the first word of the second node and would be the first one overrun. The values
    // array holds three words too, so the refusal must come before any copying.
    lut.PatchLUT(origin, values, 16, 3); // more outputs than a node holds: refused
    EXPECT_EQ(lut.gridTable[3], 0);

    {
        OmbriTest::LogCapture log;
        lut.PatchLUT(origin, values, 3, 5);
        EXPECT_TRUE(log.containsCritical("(internal) 5 Channels are not supported on PatchLUT\n"));
    }
    lut.SetLinearTable(1, std::vector<cGammaTable>(3, Gamma(1.0f)).data());
    lut.PatchLUT(origin, values, 3, 3); // LUTs with input curves are not patched
    EXPECT_EQ(lut.gridTable[0], 0);

    // 18 points: 65535 / 17 = 3855, so multiples of 3855 are nodes.
    cLUT four(18, 4, 1, false);
    // These words are nodes 0, 2, 17 and 1. With strides 5832, 324, 18 and 1 the entry is 648 +
    // 306 + 1 = 955.
    const uint16_t node[4] = {0, 2 * 3855, 0xFFFF, 3855};
    four.PatchLUT(node, values, 1, 4);
    EXPECT_EQ(four.gridTable[size_t(2) * 324 + 17 * 18 + 1], 5);
    EXPECT_EQ(std::count(four.gridTable.begin(), four.gridTable.end(), 5), 1);
    cLUT single(9, 1, 2, false);
    const uint16_t top[1] = {0xFFFF};
    single.PatchLUT(top, values, 2, 1);
    EXPECT_EQ(single.gridTable[16], 5);
    EXPECT_EQ(single.gridTable[17], 5);
}

TEST(CmmLUT, Sample3DGridVisitsNodesInStoredOrder)
{
    struct Cargo {
        int calls = 0;
        int stopAt = -1;
        std::vector<uint16_t> inputs;
    };
    const auto sampler = [](const uint16_t* in, uint16_t* out, void* cargo) -> int {
        // State reaches the sampler through the untyped pointer, as a lambda without captures can
        // be passed as a plain function. stopAt is compared with the count before it is raised: -1
        // never matches, and 10 stops the eleventh call, which leaves calls at 11.
        Cargo* c = static_cast<Cargo*>(cargo);
        if (c->calls++ == c->stopAt)
            return 0;
        for (int k = 0; k < 3; ++k) {
            c->inputs.push_back(in[k]);
            out[k] = in[k];
        }
        return 1;
    };
    cLUT lut(7, 3, 3, true);
    Cargo cargo;
    ASSERT_TRUE(lut.Sample3DGrid(sampler, &cargo, SamplerFlags()));
    ASSERT_EQ(cargo.calls, 343);
    for (int i = 0; i < 343; ++i) {
        // Splits the visit number into node indices for 7 points, 7³ = 343 nodes in all. Input 0
        // changes every 49 visits and input 2 on each one, the same order in which the table is
        // stored.
        const int idx[3] = {i / 49, (i / 7) % 7, i % 7};
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(cargo.inputs[size_t(i) * 3 + k], NodeWord(idx[k], 7)) << "node " << i << " input " << k;
    }
    EXPECT_EQ(lut.gridTable, cargo.inputs); // the outputs went back into the nodes

    // Read-only sampling leaves the table alone.
    const std::vector<uint16_t> before = lut.gridTable;
    const auto scribble = [](const uint16_t*, uint16_t* out, void*) -> int {
        out[0] = out[1] = out[2] = 0x5555;
        return 1;
    };
    // The sampler still runs and writes its output buffer; the flag just keeps those values from
    // reaching the grid.
    ASSERT_TRUE(lut.Sample3DGrid(scribble, nullptr, SamplerReadOnly));
    EXPECT_EQ(lut.gridTable, before);

    // A sampler that says stop ends the walk with false.
    Cargo stopper;
    stopper.stopAt = 10;
    EXPECT_FALSE(lut.Sample3DGrid(sampler, &stopper, SamplerFlags()));
    EXPECT_EQ(stopper.calls, 11);

    // No grid: nothing to visit.
    cLUT none(0, 3, 3, false);
    EXPECT_TRUE(none.Sample3DGrid(scribble, nullptr, SamplerFlags()));

    // One point per axis: a single node at input 0, no division by the spacing.
    cLUT single(1, 3, 3, false);
    Cargo one;
    ASSERT_TRUE(single.Sample3DGrid(sampler, &one, SamplerFlags()));
    EXPECT_EQ(one.calls, 1);
    EXPECT_EQ(one.inputs, std::vector<uint16_t>(3, 0));
}

TEST(CmmLUT, Sample3DGridThroughCurves)
{
    cLUT lut(5, 3, 3, false);
    const cGammaTable curves[3] = {Gamma(2.0f, 4096), Gamma(2.0f, 4096), Gamma(2.0f, 4096)};
    lut.SetLinearTable(1, curves);
    lut.SetLinearTable(2, curves);
    std::vector<uint16_t> seen;
    const auto sampler = [](const uint16_t* in, uint16_t* out, void* cargo) -> int {
        auto* s = static_cast<std::vector<uint16_t>*>(cargo);
        s->insert(s->end(), in, in + 3);
        out[0] = 0x4000;
        out[1] = 0x8000;
        out[2] = 0xFFFF;
        return 1;
    };
    // The LUT's own stage bits are reused as sampler flags, so this cast depends on both
    // enumerations giving the curve stages the same bit values.
    ASSERT_TRUE(lut.Sample3DGrid(sampler, &seen, SamplerFlags(lut.flags & 0xA)));
    // Inputs went back through the input curves; outputs through the inverse output curves.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seen[size_t(i) * 75], curves[0].EvalReverse(NodeWord(i, 5))) << i;
    // A node must hold the value that the output curve later turns into the wanted one. For the
    // squaring curve that is the square root: 0x4000 is a quarter of the range, so about one half,
    // 0x8000, is stored. In the same way the sampler saw inputs as they are before the input
    // curve.
    EXPECT_EQ(lut.gridTable[0], curves[0].EvalReverse(0x4000));
    EXPECT_EQ(lut.gridTable[1], curves[0].EvalReverse(0x8000));
    // Evaluating the whole LUT at a node gives the sampler's outputs back.
    const uint16_t in[3] = {0x2000, 0x7000, 0xC000};
    uint16_t out[3];
    lut.Eval(in, out);
    EXPECT_NEAR(out[0], 0x4000, 64);
    EXPECT_NEAR(out[1], 0x8000, 64);
    EXPECT_NEAR(out[2], 0xFFFF, 64);
}

// ---- Reverse evaluation -----------------------------------------------------------------

namespace {

// Device RGB to version 2 Lab through a smooth, invertible mapping.
int DeviceToLab(const uint16_t* in, uint16_t* out, void*)
{
    // The mapping is linear, so the grid can follow it closely between nodes. L runs from 20 to
    // 80, and the two differences stay within ±60. White has equal channels and maps to (80, 0,
    // 0).
    const double r = in[0] / 65535.0, g = in[1] / 65535.0, b = in[2] / 65535.0;
    const sCIELab lab(float(20 + 60 * (0.3 * r + 0.5 * g + 0.2 * b)), float(60 * (r - g)), float(60 * (g - b)));
    lab.ToFixed(out);
    return 1;
}

} // namespace

TEST(CmmLUT, EvalReverseConverges)
{
    cLUT lut(33, 3, 3, false);
    ASSERT_TRUE(lut.Sample3DGrid(&DeviceToLab, nullptr, SamplerFlags()));
    std::mt19937 rng(4);
    // The range keeps the devices away from the edges of the cube, so the solution has room on
    // both sides.
    std::uniform_int_distribution<int> word(0x1000, 0xF000);
    for (int n = 0; n < 50; ++n) {
        const uint16_t device[3] = {uint16_t(word(rng)), uint16_t(word(rng)), uint16_t(word(rng))};
        uint16_t target[4] = {0, 0, 0, 0};
        DeviceToLab(device, target, nullptr);
        uint16_t result[4] = {0, 0, 0, 0};
        // An all-zero hint does not mean a start at black; the flat LUT below shows channel 0
        // starting at 0.3 of the range.
        const uint16_t noHint[4] = {0, 0, 0, 0};
        const float error = lut.EvalReverse(target, result, noHint);
        EXPECT_LT(error, 0.5f) << "case " << n;
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(int(result[k]) - int(device[k])), 400) << "case " << n << " channel " << k;
        EXPECT_EQ(result[3], 0);
    }
}

TEST(CmmLUT, EvalReverseStartsAtHintAndCarriesK)
{
    // A four-input LUT whose K input darkens L: the K word is passed through unchanged.
    cLUT lut(9, 4, 3, false);
    const auto sampler = [](const uint16_t* in, uint16_t* out, void*) -> int {
        DeviceToLab(in, out, nullptr);
        // Full K halves L. For the K of 0x8000 used below, the factor is about 0.75, so solving
        // with a different K would give different device values.
        out[0] = uint16_t(out[0] * (1.0 - 0.5 * in[3] / 65535.0));
        return 1;
    };
    ASSERT_TRUE(lut.Sample3DGrid(sampler, nullptr, SamplerFlags()));
    const uint16_t device[4] = {0x6000, 0x9000, 0x3000, 0x8000};
    uint16_t target[4];
    lut.Eval(device, target);
    // Eval fills three outputs and leaves the fourth word unset. It carries K here, which the
    // search holds fixed while it solves for the other three inputs.
    target[3] = 0x8000;
    uint16_t result[4];
    const uint16_t hint[4] = {0x6000, 0x9000, 0x3000, 1};
    const float error = lut.EvalReverse(target, result, hint);
    EXPECT_LT(error, 0.05f);
    EXPECT_EQ(result[3], 0x8000);
    for (int k = 0; k < 3; ++k)
        EXPECT_LE(std::abs(int(result[k]) - int(device[k])), 300) << k;

    // Where the start point already is the answer, no iteration improves on it.
    cLUT flat(2, 3, 3, false); // every node 0: Lab (0, -128, -128) everywhere
    // Each device value gives the same Lab as the target, so the error is 0 at the start and no
    // step can lower it. The result is therefore the start point itself, near 19660 in channel 0.
    uint16_t t[4] = {0, 0, 0, 0}, r[4];
    const uint16_t h[4] = {0, 0, 0, 0};
    EXPECT_EQ(flat.EvalReverse(t, r, h), 0.0f);
    EXPECT_EQ(r[0], uint16_t(std::lround(0.3 * 65535)));
}

} // namespace cLUTTestFile
