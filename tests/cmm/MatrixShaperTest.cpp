// The matrix-shaper: which steps a shaper keeps, the sixteen evaluators against
// plain double-precision matrix-and-curve arithmetic, the builders on RGB and
// gray profiles, the fused device-to-device shaper, curve sets of mixed lengths
// and the cases that leave a shaper empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QByteArray>

#include "cmm/BuiltinProfiles.h"
#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"
#include "cmm/Int2Type.h"
#include "cmm/SetTagValue.h"
#include "cmm/cGammaTable.h"
#include "cmm/cMatrixShaper.h"
#include "cmm/cProfile.h"
#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileTestUtil.h"

namespace MatrixShaperTestFile {

using namespace Ombri;
using namespace Ombri::CMM;

namespace {

using Evaluator = cMatrixShaper::Evaluator;

// ---- Plain double arithmetic ------------------------------------------------

struct M3 {
    // Indexed as row, then column. Apply multiplies it by a column vector, so the matrix of a
    // profile has one colorant per column and X, Y, Z as its rows.
    double m[3][3];
};

// Widens a matrix that has already been rounded to float. The reference arithmetic then starts
// from the very numbers the shaper was given, and the step from double to float is not counted as
// an error of the shaper.
M3 FromReal(const mat33real_t& r)
{
    M3 d;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            d.m[i][j] = r.m[i][j];
    return d;
}

// The starting matrix of Reference, so a case without a matrix still goes through the same
// multiplication and gets its input back.
M3 Identity3()
{
    return M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

// The product applies b first and a second. Inverse(output) times input therefore reads as device
// to XYZ, then XYZ to the other device.
M3 Mul(const M3& a, const M3& b)
{
    // The empty braces set all nine sums to zero. The loops only add to them, so a plain
    // declaration would start from undefined values.
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Inverts by the adjugate: each entry is a 2 by 2 minor divided by the determinant. There is no
// test for a determinant of 0, so the caller must pass a matrix with independent columns. Within
// this file it receives the colorants of the sRGB and wide-gamut profiles.
M3 Inverse(const M3& a)
{
    const auto& m = a.m;
    // Expansion along the first row. The middle term is subtracted, which is the usual alternating
    // sign.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                       - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                       + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    M3 r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    // The minors are transposed: entry [0][1] comes from the cofactor of [1][0]. The minus sign of
    // the odd places is folded into the order of the two products, so these lines carry no
    // explicit sign.
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// The output must be a different array from the input. The first component is written before the
// second and third rows read v[0], so working in place would mix old and new values.
void Apply(const M3& a, const double* v, double* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a.m[i][0] * v[0] + a.m[i][1] * v[1] + a.m[i][2] * v[2];
}

// A 16-bit table read by straight lines between its entries, in double:
// x in 0..1, result in 0..1. No table: the identity.
double TableAt(const std::vector<uint16_t>& t, double x)
{
    // Clamping first keeps the position below inside the table. Without it a negative x would turn
    // into a huge index when cast to size_t.
    x = std::min(1.0, std::max(0.0, x));
    if (t.empty())
        return x;
    // A single entry is a constant. It has to leave here, because t.size() - 2 further down would
    // wrap around for a size of 1.
    if (t.size() == 1)
        return t[0] / 65535.0;
    const double pos = x * double(t.size() - 1);
    // At x = 1 the position is the last index, which has no right neighbour. With 256 entries pos
    // is 255, k is held at 254 and f becomes 1, so the result is exactly entry 255.
    const size_t k = std::min(size_t(pos), t.size() - 2);
    const double f = pos - double(k);
    return (t[k] + f * (double(t[k + 1]) - double(t[k]))) / 65535.0;
}

// Steepest slope of a table around x (output units per input unit), so that an
// error before the table can be carried through it.
double SlopeNear(const std::vector<uint16_t>& t, double x)
{
    // Tables without a segment get the neutral slope 1, the same value as the lower limit applied
    // at the end.
    if (t.size() < 2)
        return 1.0;
    // The position is found as in TableAt, so the segment examined here is the one that TableAt
    // reads.
    const double pos = std::min(1.0, std::max(0.0, x)) * double(t.size() - 1);
    const long k = long(pos);
    double slope = 0.0;
    // Five segments are looked at, not just the one holding x, because an error before the table
    // may push the lookup into a neighbour that is steeper. The index is signed so that k - 2 can
    // go below zero and be skipped.
    for (long c = k - 2; c <= k + 2; ++c) {
        // Segments beyond either end do not exist. At x = 1, k is the last index, so segments k to
        // k + 2 drop out and the two below it decide.
        if (c < 0 || c + 1 >= long(t.size()))
            continue;
        // The step between two entries is scaled from words per entry to output units per input
        // unit. In a table of 256 entries a step of 257 gives 257 * 255 / 65535 = 1, and a step of
        // 514 gives 2.
        slope = std::max(slope, std::fabs(double(t[size_t(c + 1)]) - double(t[size_t(c)])) * double(t.size() - 1)
                                    / 65535.0);
    }
    // The floor of 1 keeps a flat stretch of a curve from shrinking the tolerance towards zero,
    // and it is why the tolerances built on this slope have a fixed minimum.
    return std::max(slope, 1.0);
}

double Clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

// Rounds to the nearest word, clamping before the cast so that values outside 0..1 stop at 0 or
// 0xFFFF instead of wrapping. For example 0.5 becomes 32767.5 and rounds to 32768.
uint16_t Word(double unit)
{
    return uint16_t(std::lround(Clamp01(unit) * 65535.0));
}

// The 1.15 XYZ encoding of a value, clamped to 0..0xFFFF.
double Fixed115(double v)
{
    // 1.0 gives 32768, and everything from about 1.99998 upwards stops at 65535. The result stays
    // a double so that it can be compared with a fractional tolerance.
    return std::min(65535.0, std::max(0.0, std::round(v * 32768.0)));
}

cGammaTable Gamma(double g, unsigned long entries)
{
    // Build takes its parameters through a float pointer with a count, here 1, so the exponent
    // needs a variable of its own whose address can be passed.
    const float p = float(g);
    cGammaTable c;
    c.Build(entries, 1, &p);
    return c;
}

// A bent curve of bounded slope: x (1 + s (1 - x)).
cGammaTable Bent(double s, int entries)
{
    // Both ends stay at 0 and 1 whatever s is. The slope runs from 1 + s at 0 to 1 - s at 1, so
    // the curve rises throughout as long as s lies between -1 and 1. For s = 0.4 the input 0.5
    // gives 0.5 * 1.2 = 0.6. At least two entries are needed because of the division by entries -
    // 1.
    cGammaTable c;
    c.table.resize(size_t(entries));
    for (int i = 0; i < entries; ++i) {
        const double x = i / double(entries - 1);
        c.table[size_t(i)] = Word(x * (1.0 + s * (1.0 - x)));
    }
    // The table was filled directly and not by Build, so the checksum is taken here, after the
    // last entry has been written.
    c.crc = c.CalcCrc32();
    return c;
}

// The straight line from 0 to 0xFFFF. With 256 entries each step is exactly 257, while 4096
// entries have steps of about 16.004 and so carry rounding. At least two entries are needed.
cGammaTable Ramp(int entries)
{
    cGammaTable c;
    c.table.resize(size_t(entries));
    for (int i = 0; i < entries; ++i)
        c.table[size_t(i)] = uint16_t(std::lround(i * 65535.0 / (entries - 1)));
    return c;
}

mat33real_t Real(const double (&rows)[3][3])
{
    // All nine entries are overwritten. The narrowing to float happens here, which is why
    // comparisons go back through FromReal instead of using the double rows.
    mat33real_t m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = float(rows[i][j]);
    return m;
}

// Besides making messages readable, this lets one EXPECT_EQ compare three words and print both
// triples when they differ. It reads exactly three words from the pointer.
std::string Triple(const uint16_t* v)
{
    return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ")";
}

// Calls whatever the shaper chose for itself through its member pointer. An empty shaper has a
// null pointer here, so callers check the evaluator first.
void Eval(const cMatrixShaper& s, const uint16_t* in, uint16_t* out)
{
    (s.*s.evaluator)(in, out);
}

// Inputs: the corners and edges of the cube, then random triples.
std::vector<std::array<uint16_t, 3>> Inputs(int randomCount, uint32_t seed)
{
    // Returns 64 edge triples followed by randomCount random ones. The fixed seed gives the same
    // triples on each run with the same standard library, so a failure can be repeated.
    std::vector<std::array<uint16_t, 3>> v;
    // The values sit at both ends of the range and on either side of 0x8000, which is 1.0 in the
    // 1.15 encoding. The third component is the XOR of the first two: 0x7FFF with 0x8000 gives
    // 0xFFFF, and equal values give 0.
    const uint16_t edges[] = {0, 1, 2, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    for (uint16_t a : edges)
        for (uint16_t b : edges)
            v.push_back({a, b, uint16_t(a ^ b)});
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    // The three draws stand in a braced list, which is evaluated from left to right, so the order
    // of the components is fixed as well.
    for (int n = 0; n < randomCount; ++n)
        v.push_back({uint16_t(word(random)), uint16_t(word(random)), uint16_t(word(random))});
    return v;
}

// ---- Which steps a shaper keeps --------------------------------------------------

TEST(MatrixShaper, DefaultIsEmpty)
{
    const cMatrixShaper s;
    EXPECT_EQ(uint32_t(s.flags), 0u);
    // The null evaluator marks a shaper that holds nothing. The tests on missing tags look for the
    // same state.
    EXPECT_EQ(s.evaluator, nullptr);
    EXPECT_EQ(ProfileTest::CompareFixed("matrix", s.matrix, mat33fixed_t()), "");
    EXPECT_EQ(s.curveParams.gridPoints, 0);
    EXPECT_EQ(s.inputCurveParams.gridPoints, 0);
}

// One case: how to make the shaper and what it must end up with. The maker is a function so that
// the shaper is built inside the loop, where the trace already names the case.
struct FlagRow {
    const char* name;
    std::function<cMatrixShaper()> build;
    uint32_t flags;
    Evaluator evaluator;
};

// The number in the evaluator's type is the sum of the steps kept: 1 for the matrix, 2 for the
// curves, 4 for the input curves. Matrix and input curves together give 1 + 4 = 5. The direction
// bits choose between the three evaluator families.
TEST(MatrixShaper, ConstructorKeepsOnlyTheStepsThatDoSomething)
{
    // Three lengths in one set, the shortest being just the two end points, so being linear must
    // be judged by the values and not by a particular length.
    static const cGammaTable linear[3] = {Ramp(256), Ramp(4096), Ramp(2)};
    static const cGammaTable curved[3] = {Gamma(2.2, 256), Gamma(2.2, 256), Gamma(2.2, 256)};
    // Entry 100 moves from 25700 to 25703 and entry 200 from 51400 to 51397, which covers the
    // limit on both sides. Only the third curve is bent.
    static const cGammaTable offBy3[3] = {Ramp(256), Ramp(256), [] {
                                              cGammaTable c = Ramp(256);
                                              c.table[100] = uint16_t(c.table[100] + 3);
                                              c.table[200] = uint16_t(c.table[200] - 3);
                                              return c;
                                          }()};
    // Entry 100 becomes 25704, one unit beyond the deviation accepted above. A single entry in the
    // last curve is enough for the whole set to be kept.
    static const cGammaTable offBy4[3] = {Ramp(256), Ramp(256), [] {
                                              cGammaTable c = Ramp(256);
                                              c.table[100] = uint16_t(c.table[100] + 4);
                                              return c;
                                          }()};
    static const cGammaTable empty[3];
    // A default matrix stands for the identity, and the rows using it expect no HasMatrix.
    const mat33real_t identity;
    // The deviations lie on the diagonal, above it and below it. In 15.16 a value of 9e-6 is 0.59
    // units and would round to 1, so the matrix is dropped on account of the tolerance and not
    // because it rounds to the identity.
    static const mat33real_t nearIdentity = [] {
        mat33real_t m;
        m.m[0][0] = 1.0f + 9e-6f;
        m.m[1][2] = -9e-6f;
        m.m[2][1] = 9e-6f;
        return m;
    }();
    // A single entry beyond the tolerance, off the diagonal, must be enough to keep the matrix.
    static const mat33real_t offIdentity = [] {
        mat33real_t m;
        m.m[1][2] = 2e-5f;
        return m;
    }();
    static const mat33real_t scaling = mat33real_t::Diagonal(0.5f, 1.0f, 2.0f);
    // With four arguments the constructor takes the input curves before the output curves: curved
    // then linear gives HasInputCurves alone. A null pointer for a curve set is accepted and
    // counts as no curves.
    const FlagRow rows[] = {
        {"identity and linear curves, to PCS", [&] { return cMatrixShaper(identity, linear, ToPCS); }, ToPCS,
         &cMatrixShaper::Eval_ToPCS<Int2Type<0>>},
        {"identity and linear curves, from PCS", [&] { return cMatrixShaper(identity, linear, FromPCS); }, FromPCS,
         &cMatrixShaper::Eval_FromPCS<Int2Type<0>>},
        {"curves of no entries count as linear", [&] { return cMatrixShaper(identity, empty, ToPCS); }, ToPCS,
         &cMatrixShaper::Eval_ToPCS<Int2Type<0>>},
        {"no curves at all", [&] { return cMatrixShaper(scaling, nullptr, FromPCS); }, FromPCS | HasMatrix,
         &cMatrixShaper::Eval_FromPCS<Int2Type<1>>},
        {"matrix within 1e-5 of the identity", [&] { return cMatrixShaper(nearIdentity, curved, ToPCS); },
         ToPCS | HasCurves, &cMatrixShaper::Eval_ToPCS<Int2Type<2>>},
        {"matrix 2e-5 off the identity", [&] { return cMatrixShaper(offIdentity, linear, ToPCS); },
         ToPCS | HasMatrix, &cMatrixShaper::Eval_ToPCS<Int2Type<1>>},
        {"curve entries within 3 of the ramp", [&] { return cMatrixShaper(scaling, offBy3, ToPCS); },
         ToPCS | HasMatrix, &cMatrixShaper::Eval_ToPCS<Int2Type<1>>},
        {"one curve entry 4 off the ramp", [&] { return cMatrixShaper(scaling, offBy4, FromPCS); },
         FromPCS | HasMatrix | HasCurves, &cMatrixShaper::Eval_FromPCS<Int2Type<3>>},
        {"only the direction bits are taken from the caller",
         [&] { return cMatrixShaper(identity, linear, ToPCS | HasMatrix | HasCurves | HasInputCurves); }, ToPCS,
         &cMatrixShaper::Eval_ToPCS<Int2Type<0>>},
        {"device to device, nothing to do", [&] { return cMatrixShaper(identity, linear, linear, ToPCS | FromPCS); },
         ToPCS | FromPCS, &cMatrixShaper::Eval_NonePCS<Int2Type<0>>},
        {"device to device, input curves only",
         [&] { return cMatrixShaper(identity, curved, linear, ToPCS | FromPCS); }, ToPCS | FromPCS | HasInputCurves,
         &cMatrixShaper::Eval_NonePCS<Int2Type<4>>},
        {"device to device, matrix and input curves",
         [&] { return cMatrixShaper(scaling, curved, nullptr, ToPCS | FromPCS); },
         ToPCS | FromPCS | HasMatrix | HasInputCurves, &cMatrixShaper::Eval_NonePCS<Int2Type<5>>},
        {"device to device, everything", [&] { return cMatrixShaper(scaling, curved, offBy4, ToPCS | FromPCS); },
         ToPCS | FromPCS | HasMatrix | HasCurves | HasInputCurves, &cMatrixShaper::Eval_NonePCS<Int2Type<7>>},
    };
    for (const FlagRow& row : rows) {
        SCOPED_TRACE(row.name);
        const cMatrixShaper s = row.build();
        EXPECT_EQ(uint32_t(s.flags), row.flags);
        EXPECT_TRUE(s.evaluator == row.evaluator);
        // A step that is left out must leave its data in the default state too, so the flags and
        // the stored data cannot contradict each other.
        if (!(s.flags & HasMatrix)) {
            EXPECT_EQ(ProfileTest::CompareFixed("matrix", s.matrix, mat33fixed_t()), "");
        }
        if (!(s.flags & HasCurves)) {
            EXPECT_EQ(s.curveParams.gridPoints, 0);
        }
        if (!(s.flags & HasInputCurves)) {
            EXPECT_EQ(s.inputCurveParams.gridPoints, 0);
        }
    }
}

// The entries are stored as 15.16 integers: 0.1 * 65536 = 6553.6 becomes 6554. The halves tell the
// rounding rules apart, since 2.5 must give 3 and -2.5 must give -3, where rounding to even would
// give 2 and -2.
TEST(MatrixShaper, MatrixIsRoundedHalfAwayFromZero)
{
    const double rows[3][3] = {{0.1, -0.1, 1.5 / 65536.0},
                               {-1.5 / 65536.0, 2.5 / 65536.0, -2.5 / 65536.0},
                               {1.25, -3.75, 100.0}};
    const cMatrixShaper s(Real(rows), nullptr, ToPCS);
    // Checked before the entries, because a dropped matrix would hold defaults and each comparison
    // below would then fail for the wrong reason.
    ASSERT_TRUE(s.flags & HasMatrix);
    const int32_t expected[3][3] = {{6554, -6554, 2}, {-2, 3, -3}, {81920, -245760, 6553600}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(s.matrix.m[i][j], expected[i][j]) << "[" << i << "][" << j << "]";
}

// When the three curves agree in length, nothing is resampled: the tables must arrive word for
// word, and maxIndex is the length less one.
TEST(MatrixShaper, CurveSetTakesItsLengthFromTheCurves)
{
    const cGammaTable curves[3] = {Gamma(1.8, 1024), Gamma(2.2, 1024), Gamma(2.6, 1024)};
    const cMatrixShaper s(mat33real_t(), curves, ToPCS);
    ASSERT_TRUE(s.flags & HasCurves);
    EXPECT_EQ(s.curveParams.gridPoints, 1024);
    EXPECT_EQ(s.curveParams.maxIndex, 1023);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s.curves[k], curves[k].table) << "curve " << k;
}

// ---- The sixteen evaluators against double arithmetic ------------------------------

// What a shaper is given, evaluated the plain way.
struct Reference {
    // Holds the float matrix widened again, or the identity when the case has no matrix.
    M3 matrix = Identity3();
    // Points to three curves owned by the test, or is null for none. Going to the PCS they are
    // applied before the matrix, in the other directions after it.
    const cGammaTable* curves = nullptr;      // first set
    // Used for device to device alone, where they take the place before the matrix and the first
    // set moves to the output side.
    const cGammaTable* inputCurves = nullptr; // second set
    // ToPCS alone reads device words and writes XYZ, FromPCS alone does the reverse, and both bits
    // together mean device words on both sides.
    QFlags<eMtxShaper_Flags> direction;

    // Expected output and its tolerance for one component.
    void Expect(const uint16_t* in, double* expected, double* tolerance) const
    {
        const bool toPCS = direction.testFlag(ToPCS);
        const bool fromPCS = direction.testFlag(FromPCS);
        double x[3];
        for (int i = 0; i < 3; ++i) {
            // Device words are scaled so that 0xFFFF is 1.0, and XYZ words so that 0x8000 is 1.0.
            // An XYZ word may therefore reach almost 2 here and is not cut off before the matrix.
            x[i] = (toPCS || !fromPCS) ? in[i] / 65535.0 : in[i] / 32768.0;
            if (toPCS && fromPCS && inputCurves)
                x[i] = TableAt(inputCurves[i].table, x[i]);
            else if (toPCS && !fromPCS && curves)
                x[i] = TableAt(curves[i].table, x[i]);
        }
        // Kept unclamped: negative results and results above 1 are limited below, in the way the
        // output encoding calls for.
        double y[3];
        Apply(matrix, x, y);
        for (int i = 0; i < 3; ++i) {
            if (toPCS && !fromPCS) {
                // The shift to 1.15 truncates; curves add their interpolation's rounding.
                expected[i] = Fixed115(y[i]);
                // Counted in words of the 1.15 output. No slope is needed, because on this path
                // the matrix is the last step and no curve follows it.
                tolerance[i] = curves ? 3.5 : 2.5;
                continue;
            }
            // Up to 3 units before the output curve (widening, the 15.16 matrix
            // and its product, narrowing), 1.5 more for the input curves'
            // interpolation, carried through the output curve's slope.
            const double before = inputCurves ? 4.5 : 3.0;
            // The output curve is defined on 0..1, so whatever the matrix sends outside is brought
            // to the nearer end before the lookup.
            const double z = Clamp01(y[i]);
            if (curves) {
                expected[i] = TableAt(curves[i].table, z) * 65535.0;
                // The extra 1.0 is for the rounding of the output curve itself. With a slope of
                // 1.4 the limit is 1 + 3 * 1.4 = 5.2 units, or 1 + 4.5 * 1.4 = 7.3 when input
                // curves are present.
                tolerance[i] = 1.0 + before * SlopeNear(curves[i].table, z);
            } else {
                expected[i] = z * 65535.0;
                tolerance[i] = before;
            }
        }
    }
};

// The three booleans say which parts the shaper is given, and the evaluator is the one it must
// choose by itself from those parts.
struct EvaluatorRow {
    const char* name;
    bool matrix;
    bool curves;
    bool inputCurves;
    QFlags<eMtxShaper_Flags> direction;
    Evaluator evaluator;
};

TEST(MatrixShaper, EveryEvaluatorMatchesPlainArithmetic)
{
    // Device curves (to PCS, device-to-device input) and output curves of bounded
    // slope; matrices with negative entries and gains above 1, so that the
    // clamping of every step is reached.
    const cGammaTable deviceCurves[3] = {Gamma(1.8, 1024), Gamma(2.2, 4096), Gamma(2.6, 256)};
    const cGammaTable outputCurves[3] = {Bent(0.4, 1024), Bent(-0.3, 1024), Bent(0.8, 1024)};
    // The second row adds up to 2.4338, more than 1.15 can hold, so bright inputs stop at 0xFFFF.
    // The negative entries drive other inputs below 0.
    const double toPCS[3][3] = {{1.0903, 0.3851, -0.3}, {0.2225, 2.1507, 0.0606}, {-0.2, 0.0971, 1.8569}};
    const double fromPCS[3][3] = {{3.1339, -1.6169, -0.4906}, {-0.9785, 1.9160, 0.0335}, {0.0720, -0.2290, 1.4057}};
    const double mixing[3][3] = {{1.2, -0.15, -0.05}, {-0.04, 1.1, -0.06}, {0.3, -0.1, 0.9}};

    // Despite its name this has both direction bits set. It stands for the case where neither side
    // is the connection space.
    const QFlags<eMtxShaper_Flags> none = ToPCS | FromPCS;
    // Four combinations each to and from the PCS and eight between devices make up the sixteen.
    const EvaluatorRow rows[] = {
        {"to PCS 0", false, false, false, ToPCS, &cMatrixShaper::Eval_ToPCS<Int2Type<0>>},
        {"to PCS 1 (matrix)", true, false, false, ToPCS, &cMatrixShaper::Eval_ToPCS<Int2Type<1>>},
        {"to PCS 2 (curves)", false, true, false, ToPCS, &cMatrixShaper::Eval_ToPCS<Int2Type<2>>},
        {"to PCS 3 (curves, matrix)", true, true, false, ToPCS, &cMatrixShaper::Eval_ToPCS<Int2Type<3>>},
        {"from PCS 0", false, false, false, FromPCS, &cMatrixShaper::Eval_FromPCS<Int2Type<0>>},
        {"from PCS 1 (matrix)", true, false, false, FromPCS, &cMatrixShaper::Eval_FromPCS<Int2Type<1>>},
        {"from PCS 2 (curves)", false, true, false, FromPCS, &cMatrixShaper::Eval_FromPCS<Int2Type<2>>},
        {"from PCS 3 (matrix, curves)", true, true, false, FromPCS, &cMatrixShaper::Eval_FromPCS<Int2Type<3>>},
        {"device to device 0", false, false, false, none, &cMatrixShaper::Eval_NonePCS<Int2Type<0>>},
        {"device to device 1 (matrix)", true, false, false, none, &cMatrixShaper::Eval_NonePCS<Int2Type<1>>},
        {"device to device 2 (output curves)", false, true, false, none, &cMatrixShaper::Eval_NonePCS<Int2Type<2>>},
        {"device to device 3 (matrix, output curves)", true, true, false, none,
         &cMatrixShaper::Eval_NonePCS<Int2Type<3>>},
        {"device to device 4 (input curves)", false, false, true, none, &cMatrixShaper::Eval_NonePCS<Int2Type<4>>},
        {"device to device 5 (input curves, matrix)", true, false, true, none,
         &cMatrixShaper::Eval_NonePCS<Int2Type<5>>},
        {"device to device 6 (input curves, output curves)", false, true, true, none,
         &cMatrixShaper::Eval_NonePCS<Int2Type<6>>},
        {"device to device 7 (everything)", true, true, true, none, &cMatrixShaper::Eval_NonePCS<Int2Type<7>>},
    };
    const auto inputs = Inputs(3000, 11);
    for (const EvaluatorRow& row : rows) {
        SCOPED_TRACE(row.name);
        const bool device = row.direction == none;
        const bool into = row.direction == ToPCS;
        // Each direction gets a matrix of its own, and a row without a matrix replaces it with the
        // identity on the next line.
        const double(&m)[3][3] = device ? mixing : (into ? toPCS : fromPCS);
        const mat33real_t matrix = row.matrix ? Real(m) : mat33real_t();
        // The first set holds device curves only when going to the PCS. Otherwise it is applied
        // last and takes the output curves.
        const cGammaTable* first = row.curves ? (into ? deviceCurves : outputCurves) : nullptr;
        const cGammaTable* second = row.inputCurves ? deviceCurves : nullptr;
        // The second set is passed first here, as the four-argument constructor expects the input
        // curves in front.
        const cMatrixShaper s = device ? cMatrixShaper(matrix, second, first, row.direction)
                                       : cMatrixShaper(matrix, first, row.direction);
        // This has to stop the test: with another evaluator the numbers below would be compared
        // with the wrong steps.
        ASSERT_TRUE(s.evaluator == row.evaluator) << "flags 0x" << std::hex << uint32_t(s.flags);

        Reference ref;
        ref.matrix = FromReal(matrix);
        ref.curves = first;
        ref.inputCurves = second;
        ref.direction = row.direction;
        // The largest difference as a share of its own tolerance, since the tolerances change with
        // the slope of the curve and the raw differences cannot be compared.
        double worst = 0.0;
        for (const auto& in : inputs) {
            uint16_t out[3];
            Eval(s, in.data(), out);
            double expected[3], tolerance[3];
            ref.Expect(in.data(), expected, tolerance);
            for (int i = 0; i < 3; ++i) {
                const double d = std::fabs(out[i] - expected[i]);
                worst = std::max(worst, d / tolerance[i]);
                ASSERT_LE(d, tolerance[i]) << "input " << Triple(in.data()) << " component " << i << ": got "
                                           << out[i] << ", expected " << expected[i];
            }
        }
        EXPECT_LE(worst, 1.0);
    }
}

// The exact words of the edge cases: the 1.15 encoding maps 1.0 to 0x8000, and
// a curve's top entry 0xFFFF is widened to 1.0, so white stays white.
TEST(MatrixShaper, EncodingEdges)
{
    const cMatrixShaper identityTo(mat33real_t(), nullptr, ToPCS);
    ASSERT_TRUE(identityTo.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<0>>);
    const cMatrixShaper identityFrom(mat33real_t(), nullptr, FromPCS);
    ASSERT_TRUE(identityFrom.evaluator == &cMatrixShaper::Eval_FromPCS<Int2Type<0>>);
    const cMatrixShaper identityDevice(mat33real_t(), nullptr, nullptr, ToPCS | FromPCS);
    ASSERT_TRUE(identityDevice.evaluator == &cMatrixShaper::Eval_NonePCS<Int2Type<0>>);

    // The counter is wider than the words it runs through. A uint16_t would wrap from 0xFFFF to 0
    // and the loop would not end.
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        const uint16_t in[3] = {uint16_t(v), uint16_t(v), uint16_t(v)};
        uint16_t out[3];
        // The evaluator is called by name here, which matches the shaper because the assertions
        // above have established that it chose this one.
        identityTo.Eval_ToPCS<Int2Type<0>>(in, out);
        ASSERT_LE(std::fabs(out[0] - v * 32768.0 / 65535.0), 1.0) << "to PCS " << v;
        identityFrom.Eval_FromPCS<Int2Type<0>>(in, out);
        // Words above 0x8000 stand for more than 1.0 and must all end at 0xFFFF, hence the upper
        // limit on the expected value.
        const double back = std::min(65535.0, v * 65535.0 / 32768.0);
        ASSERT_LE(std::fabs(out[0] - back), 1.0) << "from PCS " << v;
        identityDevice.Eval_NonePCS<Int2Type<0>>(in, out);
        // With no step to perform and the same encoding on both sides, the words must come back
        // exactly, without any tolerance.
        ASSERT_EQ(out[0], v) << "device to device " << v;
    }

    uint16_t out[3];
    const uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    const uint16_t black[3] = {0, 0, 0};
    identityTo.Eval_ToPCS<Int2Type<0>>(white, out);
    EXPECT_EQ(Triple(out), Triple(std::array<uint16_t, 3>{0x8000, 0x8000, 0x8000}.data()));
    identityTo.Eval_ToPCS<Int2Type<0>>(black, out);
    EXPECT_EQ(out[0], 0);
    const uint16_t one[3] = {0x8000, 0x8000, 0x8000};
    identityFrom.Eval_FromPCS<Int2Type<0>>(one, out);
    EXPECT_EQ(out[0], 0xFFFF);
    // One value just above 1.0, one in the middle and the largest word: each must stop at 0xFFFF
    // and not wrap around.
    const uint16_t above[3] = {0x8001, 0xC000, 0xFFFF};
    identityFrom.Eval_FromPCS<Int2Type<0>>(above, out);
    EXPECT_EQ(Triple(out), Triple(std::array<uint16_t, 3>{0xFFFF, 0xFFFF, 0xFFFF}.data()));

    // Squaring leaves 1.0 alone, so white meets the top entry of the table. If 0xFFFF were taken
    // as 65535 / 65536, the result would be 32767.5 and truncate to 0x7FFF instead of 0x8000.
    const cGammaTable square[3] = {Gamma(2.0, 256), Gamma(2.0, 256), Gamma(2.0, 256)};
    const cMatrixShaper curvedTo(mat33real_t(), square, ToPCS);
    ASSERT_TRUE(curvedTo.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<2>>);
    curvedTo.Eval_ToPCS<Int2Type<2>>(white, out);
    EXPECT_EQ(out[0], 0x8000);
    const cMatrixShaper curvedDevice(mat33real_t(), square, nullptr, ToPCS | FromPCS);
    ASSERT_TRUE(curvedDevice.evaluator == &cMatrixShaper::Eval_NonePCS<Int2Type<4>>);
    curvedDevice.Eval_NonePCS<Int2Type<4>>(white, out);
    EXPECT_EQ(out[0], 0xFFFF);
}

// A one-entry curve is a constant: it is used (never "linear") and every input
// gives its value.
TEST(MatrixShaper, OneEntryCurvesAreConstants)
{
    cGammaTable constant;
    // 0x4000 is about a quarter of 0xFFFF, and a quarter in 1.15 is 0x2000: 16384 / 65535 * 32768
    // = 8192.1, which gives 8192.
    constant.table = {0x4000};
    const cGammaTable curves[3] = {constant, constant, constant};
    const cMatrixShaper s(mat33real_t(), curves, ToPCS);
    ASSERT_TRUE(s.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<2>>);
    EXPECT_EQ(s.curveParams.gridPoints, 1);
    // The inputs are the two ends and a value between them. An index computed from the input must
    // not leave the single entry.
    for (uint16_t v : {uint16_t(0), uint16_t(0x1234), uint16_t(0xFFFF)}) {
        const uint16_t in[3] = {v, v, v};
        uint16_t out[3];
        Eval(s, in, out);
        EXPECT_EQ(out[0], 0x2000) << v;
    }
}

// ---- Curve sets of mixed lengths --------------------------------------------

TEST(MatrixShaper, MixedCurveLengthsAreBroughtToOneLength)
{
    // Lengths 16, 4096 and 3: the longest one sets the common length, so no curve loses entries.
    const cGammaTable curves[3] = {Gamma(2.2, 16), Gamma(1.0 / 2.2, 4096), Bent(0.5, 3)};
    const cMatrixShaper s(mat33real_t(), curves, FromPCS);
    ASSERT_TRUE(s.flags & HasCurves);
    EXPECT_EQ(s.curveParams.gridPoints, 4096);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s.curves[k].size(), 4096u) << "curve " << k;
    // Each resampled curve still reads as the original one.
    Reference ref;
    // The reference reads the curves as they were before resampling, so an error in bringing them
    // to 4096 entries shows up as a difference.
    ref.curves = curves;
    ref.direction = FromPCS;
    for (const auto& in : Inputs(2000, 5)) {
        uint16_t out[3];
        Eval(s, in.data(), out);
        double expected[3], tolerance[3];
        ref.Expect(in.data(), expected, tolerance);
        // The limit is one unit wider than in the evaluator test, leaving room for the rounding of
        // the entries that resampling writes.
        for (int i = 0; i < 3; ++i)
            ASSERT_LE(std::fabs(out[i] - expected[i]), tolerance[i] + 1.0)
                << "input " << Triple(in.data()) << " component " << i << ": got " << out[i] << ", expected "
                << expected[i];
    }
}

// A profile as real files have it: a 'para' red curve (read into 4096 entries),
// a 256-entry 'curv' green curve and a 1024-entry 'curv' blue curve.
QByteArray MixedCurveProfile()
{
    using namespace IccFixture;
    std::vector<uint16_t> green(256), blue(1024);
    for (int i = 0; i < 256; ++i)
        green[size_t(i)] = uint16_t(std::lround(std::pow(i / 255.0, 1.8) * 65535.0));
    for (int i = 0; i < 1024; ++i)
        blue[size_t(i)] = uint16_t(std::lround(std::pow(i / 1023.0, 2.6) * 65535.0));
    Header h;
    // The parametric red curve has the sRGB shape: exponent 2.4 above 0.04045 and a straight line
    // below. The Y values of the three colorants add up to 1.0000, so full red, green and blue
    // together reach Y = 1.0.
    const std::vector<Tag> tags = {
        {Sig("rXYZ"), XYZTag(0.4361, 0.2225, 0.0139)},
        {Sig("gXYZ"), XYZTag(0.3851, 0.7169, 0.0971)},
        {Sig("bXYZ"), XYZTag(0.1431, 0.0606, 0.7142)},
        {Sig("rTRC"), ParaTag(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045})},
        {Sig("gTRC"), CurvTag(green)},
        {Sig("bTRC"), CurvTag(blue)},
        {Sig("wtpt"), XYZTag(0.9642, 1.0, 0.8249)},
    };
    return BuildProfile(h, tags);
}

TEST(MatrixShaper, ProfileWithMixedCurveTypes)
{
    cProfile p;
    ASSERT_TRUE(ProfileTest::LoadBytes(p, MixedCurveProfile()));
    // Tag hands back a general tag pointer, and the signature tells which type to cast to. A
    // missing tag stays null through the cast and is caught by the assertion below.
    const auto* red = static_cast<const cGammaTable*>(p.Tag(icSigRedTRCTag));
    const auto* green = static_cast<const cGammaTable*>(p.Tag(icSigGreenTRCTag));
    const auto* blue = static_cast<const cGammaTable*>(p.Tag(icSigBlueTRCTag));
    ASSERT_TRUE(red && green && blue);
    ASSERT_EQ(green->Entries(), 256);
    // Makes sure the loaded profile really has curves of different lengths. Otherwise the test
    // would pass without resampling anything.
    ASSERT_NE(red->Entries(), green->Entries());

    cMatrixShaper to;
    cMatrixShaper::BuildToPCS(p, to);
    ASSERT_TRUE(to.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<3>>);
    // The expected length is taken from the loaded tags, so the test does not depend on how many
    // entries the parametric curve is read into.
    const int n = std::max({red->Entries(), green->Entries(), blue->Entries()});
    EXPECT_EQ(to.curveParams.gridPoints, n);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(int(to.curves[k].size()), n) << "curve " << k;

    // One channel at a time against the plain formulas of the curves and the
    // colorant columns.
    const double columns[3][3] = {{0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7142}};
    // Red is computed from the formula, so the table made from the parametric curve is tested
    // along with the shaper. Green and blue are read from their loaded tables.
    auto shape = [&](int channel, double x) {
        switch (channel) {
        case 0: return x >= 0.04045 ? std::pow((x + 0.055) / 1.055, 2.4) : x / 12.92;
        case 1: return TableAt(green->table, x);
        default: return TableAt(blue->table, x);
        }
    };
    for (int channel = 0; channel < 3; ++channel) {
        for (int v = 0; v <= 0xFFFF; v += 97) {
            uint16_t in[3] = {0, 0, 0};
            in[channel] = uint16_t(v);
            uint16_t out[3];
            Eval(to, in, out);
            // The other two channels are 0 and their curves give 0 there, so the matrix product
            // shrinks to one column multiplied by this value.
            const double y = shape(channel, v / 65535.0);
            for (int i = 0; i < 3; ++i)
                ASSERT_LE(std::fabs(out[i] - Fixed115(columns[channel][i] * y)), 3.0)
                    << "channel " << channel << " input " << v << " XYZ component " << i;
        }
    }

    // The reversed curves differ in length as well; the way back still works.
    cMatrixShaper from;
    cMatrixShaper::BuildFromPCS(p, from);
    ASSERT_TRUE(from.evaluator == &cMatrixShaper::Eval_FromPCS<Int2Type<3>>);
    // Only equality among the three is required. The length of the reversed curves is left open.
    for (int k = 1; k < 3; ++k)
        EXPECT_EQ(from.curves[k].size(), from.curves[0].size());
    for (const auto& rgb : Inputs(500, 3)) {
        // One dark channel is enough to skip the triple, since the comparison below covers all
        // three channels with a single limit.
        if (std::min({rgb[0], rgb[1], rgb[2]}) < 0x3000)
            continue; // the dark end is not invertible to a few units
        uint16_t xyz[3], back[3];
        Eval(to, rgb.data(), xyz);
        Eval(from, xyz, back);
        for (int i = 0; i < 3; ++i)
            ASSERT_LE(std::abs(int(back[i]) - int(rgb[i])), 64) << "RGB " << Triple(rgb.data()) << " came back as "
                                                                  << Triple(back);
    }
}

// ---- Builders on the built-in profiles --------------------------------------

double SrgbDecode(double v)
{
    // The two branches meet at 0.04045, where the straight line gives 0.04045 / 12.92 = 0.00313.
    // That is the threshold used for the encoding in the test from the PCS.
    return v >= 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
}

// Tag j fills column j, with X, Y and Z running down the rows, so Apply turns linear RGB into XYZ.
// The three tags must be present, as the pointers are used without a check.
M3 Colorants(const cProfile& p)
{
    M3 m;
    const icTagSignature s[3] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag};
    for (int j = 0; j < 3; ++j) {
        const auto* c = static_cast<const sCIEXYZ*>(p.Tag(s[j]));
        m.m[0][j] = c->X;
        m.m[1][j] = c->Y;
        m.m[2][j] = c->Z;
    }
    return m;
}

// The curve comes from the published formula and the matrix from the tags of the profile, so the
// test covers the stored curve as well as the arithmetic.
TEST(MatrixShaper, sRGBToPCSMatchesTheStandard)
{
    const SmartPtr<cProfile> srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    cMatrixShaper s;
    // The builder fills the shaper it is given and returns a reference to that same object, not to
    // a copy.
    EXPECT_EQ(&cMatrixShaper::BuildToPCS(*srgb, s), &s);
    ASSERT_TRUE(s.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<3>>);
    const M3 m = Colorants(*srgb);
    for (const auto& in : Inputs(4000, 17)) {
        double linear[3], xyz[3];
        for (int i = 0; i < 3; ++i)
            linear[i] = SrgbDecode(in[i] / 65535.0);
        Apply(m, linear, xyz);
        uint16_t out[3];
        Eval(s, in.data(), out);
        for (int i = 0; i < 3; ++i)
            ASSERT_LE(std::fabs(out[i] - Fixed115(xyz[i])), 3.0)
                << "RGB " << Triple(in.data()) << " component " << i << ": got " << out[i] << ", expected "
                << Fixed115(xyz[i]);
    }
    // White must land on the D50 white: 0.9642 * 32768 is about 31595, Y is 32768, and 0.8249 *
    // 32768 is about 27030.
    const uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t out[3];
    Eval(s, white, out);
    EXPECT_NEAR(out[0], 0.9642 * 32768, 8);
    EXPECT_NEAR(out[1], 32768, 8);
    EXPECT_NEAR(out[2], 0.8249 * 32768, 8);
}

TEST(MatrixShaper, sRGBFromPCSMatchesTheStandard)
{
    const SmartPtr<cProfile> srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    cMatrixShaper s;
    cMatrixShaper::BuildFromPCS(*srgb, s);
    ASSERT_TRUE(s.evaluator == &cMatrixShaper::Eval_FromPCS<Int2Type<3>>);
    const M3 inverse = Inverse(Colorants(*srgb));
    std::mt19937 random(23);
    // The words stop at 0x8000, so each XYZ component lies between 0 and 1.0. Many of the triples
    // are still outside the sRGB gamut and reach the clamping of the linear values.
    std::uniform_int_distribution<int> word(0, 0x8000);
    for (int n = 0; n < 4000; ++n) {
        const uint16_t in[3] = {uint16_t(word(random)), uint16_t(word(random)), uint16_t(word(random))};
        const double xyz[3] = {in[0] / 32768.0, in[1] / 32768.0, in[2] / 32768.0};
        double rgb[3];
        Apply(inverse, xyz, rgb);
        uint16_t out[3];
        Eval(s, in, out);
        for (int i = 0; i < 3; ++i) {
            // The encoding through the shaper's own inverse table, read in double;
            // rounding before it is carried through the table's slope.
            const double z = Clamp01(rgb[i]);
            // Reading the shaper's own table separates two questions: this check is about the
            // arithmetic before and in the lookup, and the check against the formula below is
            // about the content of the table.
            const double expected = TableAt(s.curves[i], z) * 65535.0;
            const double tolerance = 1.0 + 3.0 * SlopeNear(s.curves[i], z);
            ASSERT_LE(std::fabs(out[i] - expected), tolerance)
                << "XYZ " << Triple(in) << " component " << i << ": got " << out[i] << ", expected " << expected;
            // and the table is the sRGB encoding.
            const double encoded = z <= 0.0031308 ? 12.92 * z : 1.055 * std::pow(z, 1 / 2.4) - 0.055;
            // 4e-4 of the full range is about 26 words. It bounds the distance between the table,
            // read by straight lines, and the smooth curve.
            ASSERT_LE(std::fabs(TableAt(s.curves[i], z) - encoded), 4e-4) << "encoding at " << z;
        }
    }
}

TEST(MatrixShaper, GrayToAndFromPCS)
{
    sCIExyY d50;
    d50.Set(sCIEXYZ::D50());
    const cGammaTable curve = Gamma(2.2, 256);
    const SmartPtr<cProfile> gray = cProfile::CreateGray(&d50, &curve);
    ASSERT_TRUE(gray);
    // The white is read back from the profile, so the expected values follow what CreateGray
    // stored and not the constants passed to it.
    const double illuminant[3] = {gray->illuminant.X, gray->illuminant.Y, gray->illuminant.Z};

    cMatrixShaper to;
    cMatrixShaper::BuildToPCS(*gray, to); // a gray profile goes to the gray builder
    ASSERT_TRUE(to.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<3>>);
    cMatrixShaper from;
    cMatrixShaper::BuildFromPCS(*gray, from);
    ASSERT_TRUE(from.evaluator == &cMatrixShaper::Eval_FromPCS<Int2Type<3>>);

    for (int g = 0; g <= 0xFFFF; g += 61) {
        const uint16_t in[3] = {uint16_t(g), uint16_t(g), uint16_t(g)};
        uint16_t xyz[3];
        Eval(to, in, xyz);
        // The gray value goes through the curve once, and the result scales the illuminant: X, Y
        // and Z all come from this one number.
        const double y = TableAt(curve.table, g / 65535.0);
        for (int i = 0; i < 3; ++i)
            ASSERT_LE(std::fabs(xyz[i] - Fixed115(y * illuminant[i])), 2.0) << "gray " << g << " component " << i;
    }
    // From PCS, every channel gets the gray of Y relative to the illuminant;
    // X and Z play no part.
    std::mt19937 random(31);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (int n = 0; n < 3000; ++n) {
        // X and Z cover the full word range to show that they do not matter. Y is cut at 0x8000,
        // so about half of the samples sit exactly at 1.0.
        const uint16_t in[3] = {uint16_t(word(random)), uint16_t(std::min(word(random), 0x8000)),
                                uint16_t(word(random))};
        uint16_t out[3];
        Eval(from, in, out);
        // Y is divided by the Y of the illuminant before the curve, the reverse of the scaling on
        // the way to the PCS. This is why an illuminant with Y = 0 cannot be used in this
        // direction.
        const double z = Clamp01(in[1] / 32768.0 / illuminant[1]);
        const double expected = TableAt(from.curves[0], z) * 65535.0;
        for (int i = 0; i < 3; ++i)
            ASSERT_LE(std::fabs(out[i] - expected), 1.0 + 3.0 * SlopeNear(from.curves[0], z))
                << "XYZ " << Triple(in) << " channel " << i;
        // The limit is wide because a power of 1 / 2.2 rises without bound in slope towards 0, and
        // a table read by straight lines cannot follow it there.
        EXPECT_LE(std::fabs(TableAt(from.curves[0], z) - std::pow(z, 1 / 2.2)), 0.03) << "Y " << z;
    }
}

// With PCS Lab the gray curve holds L*: gray g lands on the neutral of
// L* = 100 × curve(g), in XYZ.
TEST(MatrixShaper, GrayWithLabConnectionSpace)
{
    // The profile is put together by hand from the fields the gray builders need here. The curve
    // is a ramp, so L* is simply proportional to the gray value.
    cProfile p;
    p.deviceClass = icSigDisplayClass;
    p.colorSpace = icSigGrayData;
    p.pcs = icSigLabData;
    SetTagValue(p, icSigGrayTRCTag, Ramp(256));
    cMatrixShaper to;
    cMatrixShaper::BuildGrayToPCS(p, to);
    ASSERT_NE(to.evaluator, nullptr);
    for (int g = 0; g <= 0xFFFF; g += 53) {
        const double l = 100.0 * g / 65535.0;
        const double fy = (l + 16.0) / 116.0;
        // The CIE formula backwards: a cube above L* = 8 and a straight line below. Both give
        // about 0.008856 at 8, so the branches join without a jump.
        const double y = l > 8.0 ? fy * fy * fy : l * 27.0 / 24389.0;
        const uint16_t in[3] = {uint16_t(g), uint16_t(g), uint16_t(g)};
        uint16_t out[3];
        Eval(to, in, out);
        EXPECT_LE(std::fabs(out[0] - Fixed115(0.9642 * y)), 3.0) << "gray " << g;
        EXPECT_LE(std::fabs(out[1] - Fixed115(y)), 3.0) << "gray " << g;
        EXPECT_LE(std::fabs(out[2] - Fixed115(0.8249 * y)), 3.0) << "gray " << g;
    }
    cMatrixShaper from;
    cMatrixShaper::BuildGrayFromPCS(p, from);
    ASSERT_NE(from.evaluator, nullptr);
    // The way back starts at 0x1000, an L* of about 6.25, and leaves out the darkest grays. The
    // last value tested is 0xF800.
    for (int g = 0x1000; g <= 0xFFFF; g += 0x800) {
        const uint16_t in[3] = {uint16_t(g), uint16_t(g), uint16_t(g)};
        uint16_t xyz[3], back[3];
        Eval(to, in, xyz);
        Eval(from, xyz, back);
        EXPECT_LE(std::abs(int(back[0]) - g), 64) << "gray " << g;
    }
}

// ---- Device to device ---------------------------------------------------------

SmartPtr<cProfile> WideGamma22()
{
    // A second RGB profile with other primaries and a plain 2.2 gamma, so that fusing it with sRGB
    // leaves a real matrix between the curves. All three channels share the same curve.
    sCIExyY white;
    white.Set(sCIEXYZ::D50());
    sCIExyYTriple primaries;
    primaries.Red = sCIExyY(0.7347f, 0.2653f, 1.0f);
    primaries.Green = sCIExyY(0.1152f, 0.8264f, 1.0f);
    primaries.Blue = sCIExyY(0.1566f, 0.0177f, 1.0f);
    const cGammaTable curves[3] = {Gamma(2.2, 256), Gamma(2.2, 256), Gamma(2.2, 256)};
    return cProfile::CreateRGB(&white, &primaries, curves);
}

// Fusing two RGB profiles gives what the two shapers give one after the other,
// apart from the rounding of the connection space in between.
TEST(MatrixShaper, FusedShaperEqualsTheTwoInSequence)
{
    const SmartPtr<cProfile> srgb = cProfile::Create_sRGB();
    const SmartPtr<cProfile> wide = WideGamma22();
    ASSERT_TRUE(srgb && wide);
    // The rows borrow the profiles: the two smart pointers above own them and live until the end
    // of the test.
    struct Row {
        const char* name;
        const cProfile* input;
        const cProfile* output;
    };
    const Row rows[] = {{"sRGB to wide gamut", srgb.get(), wide.get()},
                        {"wide gamut to sRGB", wide.get(), srgb.get()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cMatrixShaper fused, to, from;
        EXPECT_EQ(&cMatrixShaper::BuildNonePCS(*row.input, *row.output, fused), &fused);
        cMatrixShaper::BuildToPCS(*row.input, to);
        cMatrixShaper::BuildFromPCS(*row.output, from);
        ASSERT_TRUE(fused.evaluator == &cMatrixShaper::Eval_NonePCS<Int2Type<7>>);
        ASSERT_TRUE(to.evaluator && from.evaluator);

        // The colorants of the input turn linear RGB into XYZ, and the inverse of the output's
        // colorants turns that into linear RGB of the other device. The factors must stand in this
        // order.
        const M3 combined = Mul(Inverse(Colorants(*row.output)), Colorants(*row.input));
        // The red curve serves for all three channels. WideGamma22 gives its channels equal
        // curves, and the test counts on the same for the sRGB profile.
        const auto* inputCurves = static_cast<const cGammaTable*>(row.input->Tag(icSigRedTRCTag));
        for (const auto& in : Inputs(4000, 41)) {
            uint16_t direct[3], xyz[3], sequence[3];
            Eval(fused, in.data(), direct);
            Eval(to, in.data(), xyz);
            Eval(from, xyz, sequence);
            double linear[3], mapped[3];
            for (int i = 0; i < 3; ++i)
                linear[i] = TableAt(inputCurves->table, in[i] / 65535.0);
            Apply(combined, linear, mapped);
            for (int i = 0; i < 3; ++i) {
                const double z = Clamp01(mapped[i]);
                // The slope is at least 1, so the comparison with the plain answer allows 4 units
                // or more and the one with the sequence 10 or more.
                const double slope = SlopeNear(fused.curves[i], z);
                // The plain answer: input curve, combined matrix, output table.
                const double expected = TableAt(fused.curves[i], z) * 65535.0;
                ASSERT_LE(std::fabs(direct[i] - expected), 1.0 + 3.0 * slope)
                    << "RGB " << Triple(in.data()) << " component " << i << ": fused " << direct[i]
                    << ", expected " << expected;
                // The sequence rounds to 1.15 in between: two more units there.
                ASSERT_LE(std::fabs(direct[i] - double(sequence[i])), 2.0 + 8.0 * slope)
                    << "RGB " << Triple(in.data()) << " component " << i << ": fused " << direct[i]
                    << ", in sequence " << sequence[i];
            }
        }
    }
}

// The inverse of a matrix times the matrix itself is the identity up to rounding. That lies within
// the constructor's tolerance, so the matrix step drops out and curves and input curves give
// evaluator 2 + 4 = 6.
TEST(MatrixShaper, FusingAProfileWithItselfKeepsOnlyTheCurves)
{
    const SmartPtr<cProfile> srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    cMatrixShaper s;
    cMatrixShaper::BuildNonePCS(*srgb, *srgb, s);
    EXPECT_EQ(uint32_t(s.flags), uint32_t(ToPCS | FromPCS | HasCurves | HasInputCurves));
    ASSERT_TRUE(s.evaluator == &cMatrixShaper::Eval_NonePCS<Int2Type<6>>);
    // Decoding and encoding again gives the input back, up to the tables' steps.
    for (int v = 0; v <= 0xFFFF; v += 7) {
        // One channel rises, one falls and one rises at half the pace. Each must return its own
        // value, so mixed-up channels would be noticed.
        const uint16_t in[3] = {uint16_t(v), uint16_t(0xFFFF - v), uint16_t(v / 2)};
        uint16_t out[3];
        Eval(s, in, out);
        for (int i = 0; i < 3; ++i)
            ASSERT_LE(std::abs(int(out[i]) - int(in[i])), 40) << "input " << Triple(in) << " component " << i;
    }
}

// ---- Empty shapers ----------------------------------------------------------

SmartPtr<cProfile> SrgbWithout(icTagSignature missing)
{
    // The profile is changed in place, so the tests count on Create_sRGB giving a separate one for
    // each call: an intact sRGB profile is used next to the damaged ones.
    SmartPtr<cProfile> p = cProfile::Create_sRGB();
    p->SetTag(missing, nullptr);
    return p;
}

SmartPtr<cProfile> SrgbWithEqualColumns()
{
    SmartPtr<cProfile> p = cProfile::Create_sRGB();
    // With green equal to red, two columns of the colorant matrix coincide, its determinant is 0
    // and it has no inverse. All tags are still present, so only the inversion can fail.
    SetTagValue(*p, icSigGreenColorantTag, *static_cast<const sCIEXYZ*>(p->Tag(icSigRedColorantTag)));
    return p;
}

// The null pointer stands for the curve, which leaves a gray profile with a white point but no
// kTRC.
SmartPtr<cProfile> GrayWithoutCurve()
{
    sCIExyY d50;
    d50.Set(sCIEXYZ::D50());
    return cProfile::CreateGray(&d50, nullptr);
}

SmartPtr<cProfile> GrayWithDarkIlluminant()
{
    const cGammaTable curve = Gamma(2.2, 256);
    SmartPtr<cProfile> p = cProfile::CreateGray(nullptr, &curve);
    // The illuminant is overwritten after the profile is built, while the curve stays in place.
    // The division by Y is then the one thing that cannot be done.
    p->illuminant = sCIEXYZ(0.0f, 0.0f, 0.0f);
    return p;
}

TEST(MatrixShaper, MissingTagsAndSingularMatricesLeaveTheShaperEmpty)
{
    using Build = std::function<void(cMatrixShaper&)>;
    // The builder receives the shaper by reference and so works on one that is already filled, as
    // the loop below arranges.
    struct Row {
        const char* name;
        Build build;
    };
    const SmartPtr<cProfile> srgb = cProfile::Create_sRGB();
    const SmartPtr<cProfile> noRed = SrgbWithout(icSigRedTRCTag);
    const SmartPtr<cProfile> noBlueColorant = SrgbWithout(icSigBlueColorantTag);
    const SmartPtr<cProfile> noGreenColorant = SrgbWithout(icSigGreenColorantTag);
    const SmartPtr<cProfile> equalColumns = SrgbWithEqualColumns();
    const SmartPtr<cProfile> grayNoCurve = GrayWithoutCurve();
    const SmartPtr<cProfile> grayDark = GrayWithDarkIlluminant();
    // The lambdas hold references to the profiles above, so those must be declared before this
    // table and outlive the loop.
    const Row rows[] = {
        {"to PCS without rTRC", [&](cMatrixShaper& s) { cMatrixShaper::BuildToPCS(*noRed, s); }},
        {"from PCS without rTRC", [&](cMatrixShaper& s) { cMatrixShaper::BuildFromPCS(*noRed, s); }},
        {"to PCS without bXYZ", [&](cMatrixShaper& s) { cMatrixShaper::BuildToPCS(*noBlueColorant, s); }},
        {"from PCS without bXYZ", [&](cMatrixShaper& s) { cMatrixShaper::BuildFromPCS(*noBlueColorant, s); }},
        {"from PCS with two equal colorant columns",
         [&](cMatrixShaper& s) { cMatrixShaper::BuildFromPCS(*equalColumns, s); }},
        {"gray to PCS without kTRC", [&](cMatrixShaper& s) { cMatrixShaper::BuildGrayToPCS(*grayNoCurve, s); }},
        {"gray from PCS without kTRC", [&](cMatrixShaper& s) { cMatrixShaper::BuildGrayFromPCS(*grayNoCurve, s); }},
        {"gray through the RGB builders without kTRC",
         [&](cMatrixShaper& s) { cMatrixShaper::BuildFromPCS(*grayNoCurve, s); }},
        {"gray from PCS with an illuminant of Y 0",
         [&](cMatrixShaper& s) { cMatrixShaper::BuildGrayFromPCS(*grayDark, s); }},
        {"device to device, output without gXYZ",
         [&](cMatrixShaper& s) { cMatrixShaper::BuildNonePCS(*srgb, *noGreenColorant, s); }},
        {"device to device, input without rTRC",
         [&](cMatrixShaper& s) { cMatrixShaper::BuildNonePCS(*noRed, *srgb, s); }},
        {"device to device, output without rTRC",
         [&](cMatrixShaper& s) { cMatrixShaper::BuildNonePCS(*srgb, *noRed, s); }},
        {"device to device, singular output matrix",
         [&](cMatrixShaper& s) { cMatrixShaper::BuildNonePCS(*srgb, *equalColumns, s); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Whatever the shaper held before is replaced.
        cMatrixShaper s;
        cMatrixShaper::BuildToPCS(*srgb, s);
        // Shows that the shaper is really filled before the failing build. Without this, an empty
        // shaper afterwards would prove nothing.
        ASSERT_NE(s.evaluator, nullptr);
        row.build(s);
        EXPECT_EQ(s.evaluator, nullptr);
        EXPECT_EQ(uint32_t(s.flags), 0u);
        // The tables of the earlier sRGB shaper must be gone as well, not just hidden behind
        // cleared flags.
        EXPECT_TRUE(s.curves[0].empty());
    }
    // Two equal columns are no problem in the forward direction.
    cMatrixShaper forward;
    // Going to the PCS multiplies by the colorant matrix and does not invert it, so a singular
    // matrix still gives a usable shaper.
    cMatrixShaper::BuildToPCS(*equalColumns, forward);
    EXPECT_NE(forward.evaluator, nullptr);
}

// ---- Value semantics ---------------------------------------------------------

TEST(MatrixShaper, CopyAndSwap)
{
    const SmartPtr<cProfile> srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    cMatrixShaper original;
    // The wide-gamut profile is a temporary that is released at the end of this statement. The
    // shaper is evaluated afterwards, so it must not depend on the profile staying alive.
    cMatrixShaper::BuildNonePCS(*srgb, *WideGamma22(), original);
    ASSERT_NE(original.evaluator, nullptr);

    cMatrixShaper copy(original);
    EXPECT_TRUE(copy.evaluator == original.evaluator);
    EXPECT_EQ(uint32_t(copy.flags), uint32_t(original.flags));
    const uint16_t in[3] = {0x1234, 0x8000, 0xEDCB};
    uint16_t a[3], b[3];
    Eval(original, in, a);
    Eval(copy, in, b);
    EXPECT_EQ(Triple(a), Triple(b));
    // The copy owns its tables.
    EXPECT_NE(copy.curves[0].data(), original.curves[0].data());
    EXPECT_NE(copy.inputCurves[0].data(), original.inputCurves[0].data());

    // Swapping with an empty shaper makes both directions visible: the copy must end up empty and
    // this one must hold all that the copy had. The original is left alone as the yardstick.
    cMatrixShaper empty;
    empty.swap(copy);
    EXPECT_EQ(copy.evaluator, nullptr);
    EXPECT_EQ(uint32_t(copy.flags), 0u);
    EXPECT_TRUE(empty.evaluator == original.evaluator);
    // A member pointer is not tied to an object, so this call uses the tables and matrix that came
    // over in the swap. Equal output shows that they moved together with the evaluator.
    Eval(empty, in, b);
    EXPECT_EQ(Triple(a), Triple(b));
}

} // namespace

} // namespace MatrixShaperTestFile
