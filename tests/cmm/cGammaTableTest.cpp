// Tone curves, the 1-D table lookup and sampled curves, against plain formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "cmm/cGammaTable.h"
#include "cmm/cLinearIpol1D.h"
#include "cmm/cSampledCurve.h"

namespace cGammaTableTestFile {

using namespace Ombri::CMM;

namespace {

// Plain double evaluation of parametric type t at x (params g, a, b, c, d, e, f).
double PlainParametric(int t, const double* p, double x)
{
    // All seven values are read whatever the type, so callers must pass a full array with the
    // unused places filled.
    const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    // A negative type is the inverse of the positive type with the same parameters: the parameters
    // stay those of the forward curve, and the formula is solved for x.
    switch (t) {
    case 1: return std::pow(x, g);
    // The second condition keeps pow from getting a base that rounding made zero or negative right
    // at the cut -b / a, which is 0.0909 for the CIE 122 row.
    case 2: return (x >= -b / a && a * x + b > 0) ? std::pow(a * x + b, g) : 0.0;
    case 3: return x >= -b / a ? std::pow(a * x + b, g) + c : c;
    case 4: return x >= d ? (a * x + b > 0 ? std::pow(a * x + b, g) : 0.0) : c * x;
    case 5: return x >= d ? std::pow(a * x + b, g) + e : c * x + f;
    case -1: return std::pow(x, 1 / g);
    case -2: return std::max(0.0, (std::pow(x, 1 / g) - b) / a);
    // Below the offset c the forward curve has no matching input, so the result stays at the cut
    // -b / a. For the type 3 row this is negative, and ToWord turns it into 0.
    case -3: return x >= c ? std::max(0.0, (std::pow(x - c, 1 / g) - b) / a) : -b / a;
    // The inverse switches branch at the forward curve's value at d, not at d itself. For sRGB, d
    // = 0.04045 gives a threshold of about 0.00313.
    case -4: return x >= std::pow(a * d + b, g) ? (std::pow(x, 1 / g) - b) / a : x / c;
    // The offset e is part of the threshold because the forward power branch adds it: for the type
    // 5 row, 0.145^2.2 + 0.01 is about 0.0243.
    case -5: return x >= std::pow(a * d + b, g) + e ? (std::pow(x - e, 1 / g) - b) / a : (x - f) / c;
    }
    return 0;
}

uint16_t ToWord(double y)
{
    // Clamping happens while the value is still a double, because casting an out-of-range double
    // to uint16_t is undefined.
    const double v = std::round(y * 65535.0);
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

struct ParamRow {
    const char* name;
    int type;
    double p[7];
};

// Tests pick rows by index, 0 for the pure gamma and 3 for sRGB, and pass the type number
// separately, so new rows belong at the end.
const ParamRow kParamRows[] = {
    {"gamma 2.2", 1, {2.2, 0, 0, 0, 0, 0, 0}},
    {"CIE 122 (type 2)", 2, {2.4, 1.1, -0.1, 0, 0, 0, 0}},
    {"IEC 61966-3 (type 3)", 3, {1.8, 0.9, 0.05, 0.02, 0, 0, 0}},
    {"sRGB (type 4)", 4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 0, 0}},
    {"type 5", 5, {2.2, 0.95, 0.05, 0.2436, 0.1, 0.01, 0.0}},
};

cGammaTable BuildFrom(const ParamRow& r, int type, unsigned long entries)
{
    // Build takes floats, so the table comes from the narrowed values while PlainParametric uses
    // the doubles. This is one reason for the small tolerance in the comparison.
    float p[7];
    for (int i = 0; i < 7; ++i)
        p[i] = float(r.p[i]);
    cGammaTable c;
    c.Build(entries, type, p);
    return c;
}

// CRC by polynomial long division over the whole message: the register after
// feeding message M from initial value R is (R·x^|M| + M(x)) mod (x^32 + 0x04C11DB7).
uint32_t CrcByLongDivision(const std::vector<uint8_t>& message)
{
    // One bit per element, highest power first. The 32 ones in front are the initial register, and
    // each message byte follows with its top bit first.
    std::vector<int> bits;
    for (int i = 31; i >= 0; --i)
        bits.push_back(1); // initial register 0xFFFFFFFF
    for (uint8_t byte : message)
        for (int i = 7; i >= 0; --i)
            bits.push_back((byte >> i) & 1);
    // The divisor includes its x^32 term and so has 33 bits, which is why the inner loop runs from
    // 0 to 32.
    const uint64_t poly = 0x104C11DB7ull;
    // The division stops 32 bits before the end; what is left there is the remainder. No zero bits
    // are appended to the message, which is what separates this from the usual CRC-32.
    for (size_t i = 0; i + 32 < bits.size(); ++i) {
        if (!bits[i])
            continue;
        // Subtraction without carries is XOR, and the divisor's leading 1 clears bit i.
        for (int k = 0; k <= 32; ++k)
            bits[i + k] ^= int((poly >> (32 - k)) & 1);
    }
    uint32_t r = 0;
    for (size_t i = bits.size() - 32; i < bits.size(); ++i)
        r = (r << 1) | uint32_t(bits[i]);
    // The stored CRC is the complement of the remainder.
    return ~r;
}

// Lays out the curve's fields in the order in which CalcCrc32 must consume them: type, parameters,
// entry count, table. Multi-byte values go in low byte first, independent of the host's byte
// order.
std::vector<uint8_t> CurveMessage(const cGammaTable& c)
{
    std::vector<uint8_t> m;
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m.push_back(uint8_t(v >> (8 * i)));
    };
    // A negative type wraps to its two's complement, so -1 enters as 0xFFFFFFFF and a curve and
    // its inverse get different checksums.
    put32(uint32_t(c.type));
    for (float p : c.params) {
        uint32_t bits;
        // The exact bit pattern of the float is used, so even a change too small to alter any
        // table entry alters the CRC.
        std::memcpy(&bits, &p, 4);
        put32(bits);
    }
    put32(uint32_t(c.table.size()));
    for (uint16_t v : c.table) {
        m.push_back(uint8_t(v));
        m.push_back(uint8_t(v >> 8));
    }
    return m;
}

} // namespace

TEST(CmmGammaTable, BuildEveryParametricTypeMatchesPlainFormula)
{
    for (const ParamRow& r : kParamRows) {
        // The same parameters serve both directions, since an inverse curve is stored as the
        // negated type with the forward parameters.
        for (int type : {r.type, -r.type}) {
            const cGammaTable c = BuildFrom(r, type, 1024);
            ASSERT_EQ(c.table.size(), 1024u) << r.name;
            EXPECT_EQ(c.type, type) << r.name;
            EXPECT_TRUE(c.IsPristine()) << r.name;
            const int count = ParametricParamCount(type);
            // Places past the type's own parameter count must be zeroed. They enter the CRC, so
            // leftovers there would make equal curves look different.
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(c.params[i], i < count ? float(r.p[i]) : 0.0f) << r.name << " param " << i;
            for (int i = 0; i < 1024; ++i) {
                // Entry i stands for input i / 1023, so the first and last entries sit exactly on
                // inputs 0 and 1.
                const uint16_t expected = ToWord(PlainParametric(type, r.p, i / 1023.0));
                ASSERT_LE(std::abs(int(c.table[i]) - int(expected)), 2)
                    << r.name << " type " << type << " entry " << i << ": got " << c.table[i] << ", plain "
                    << expected;
            }
        }
    }
}

TEST(CmmGammaTable, BuildIdentityAndSizes)
{
    const float one = 1.0f;
    cGammaTable c;
    // The pointer leads to a single float, so Build may read no more parameters than the type has.
    c.Build(4096, 1, &one);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(c.table[i], uint16_t(std::lround(i * 65535.0 / 4095.0))) << "entry " << i;
    EXPECT_TRUE(c.IsPristine());

    // The entry count is capped at 65530. The last entry must still be full white, so the spacing
    // has to follow the capped count and not the requested one.
    c.Build(70000, 1, &one);
    EXPECT_EQ(c.table.size(), 65530u);
    EXPECT_EQ(c.table.back(), 0xFFFF);

    // A single entry has no spacing to divide by: it holds the value at input 0.
    const float gamma = 0.0f; // x^0 = 1 everywhere
    c.Build(1, 1, &gamma);
    ASSERT_EQ(c.table.size(), 1u);
    EXPECT_EQ(c.table[0], 0xFFFF);
    EXPECT_EQ(c.Eval(0), 0xFFFF);
    EXPECT_EQ(c.Eval(0x8000), 0xFFFF);
    EXPECT_EQ(c.Eval(0xFFFF), 0xFFFF);

    c.Build(0, 1, &one);
    EXPECT_TRUE(c.table.empty());

    // Type 2 with a = 1, b = −0.5 is 0 for every x below 0.5.
    const float p2[3] = {1.0f, 1.0f, -0.5f};
    c.Build(256, 2, p2);
    for (int i = 0; i < 256; ++i) {
        // This covers entries 0 to 127, as 127 / 255 is about 0.498.
        if (i / 255.0 < 0.5) {
            ASSERT_EQ(c.table[i], 0) << "entry " << i;
        }
    }
}

TEST(CmmGammaTable, HostileParametersStayInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The zeros hit the divisions by a, c and g, and the large values overflow inside the power
    // function.
    const float sets[][7] = {
        {0, 0, 0, 0, 0, 0, 0},       {2.2f, 0, 0, 0, 0, 0, 0},      {nan, nan, nan, nan, nan, nan, nan},
        {inf, -inf, inf, 0, 0, 0, 0}, {-3, 1e30f, -1e30f, 1e30f, -1e30f, 1e30f, 1e30f},
    };
    for (int type = -5; type <= 5; ++type) {
        // Type 0 has no formula; it marks curves that were sampled or calculated from other
        // curves.
        if (type == 0)
            continue;
        for (const auto& p : sets) {
            cGammaTable c;
            c.Build(64, type, p); // must neither crash nor convert NaN/inf to integers
            // Only the size is checked, because no particular values are defined for such
            // parameters.
            EXPECT_EQ(c.table.size(), 64u) << "type " << type;
        }
    }
}

TEST(CmmGammaTable, CrcMatchesLongDivision)
{
    for (const ParamRow& r : kParamRows) {
        const cGammaTable c = BuildFrom(r, r.type, 300);
        EXPECT_EQ(c.CalcCrc32(), CrcByLongDivision(CurveMessage(c))) << r.name;
        EXPECT_EQ(c.crc, c.CalcCrc32()) << r.name;
    }
    // Every field enters the CRC.
    const cGammaTable base = BuildFrom(kParamRows[3], 4, 300);
    cGammaTable changed = base;
    changed.table[150] ^= 1;
    EXPECT_FALSE(changed.IsPristine());
    changed = base;
    // Type 4 does not use this place, yet it must count towards the CRC like the others.
    changed.params[9] = 1e-30f;
    EXPECT_FALSE(changed.IsPristine());
    changed = base;
    changed.type = 3;
    EXPECT_FALSE(changed.IsPristine());
    changed = base;
    changed.table.push_back(0xFFFF);
    EXPECT_FALSE(changed.IsPristine());

    // Messages enter the register at its low end: not zlib's CRC-32 of "123456789" (0xCBF43926).
    const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const std::vector<uint8_t> msg(text, text + 9);
    // Crc32Update returns the raw register, so the caller supplies the initial ones and takes the
    // final complement.
    EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, text, 9), CrcByLongDivision(msg));
    EXPECT_NE(~Crc32Update(0xFFFFFFFFu, text, 9), 0xCBF43926u);
}

TEST(CmmGammaTable, MonotonicAndEndpoints)
{
    struct Row {
        const char* name;
        std::vector<uint16_t> table;
        bool monotonic;
        bool proper;
    };
    // Proper endpoints require at least two entries, a first of 0 and a last of 0xFFFF; what
    // happens between them does not matter, as the dip shows. A curve with fewer than two entries
    // counts as monotonic.
    const Row rows[] = {
        {"empty", {}, true, false},
        {"one entry", {0}, true, false},
        {"identity", {0, 0x8000, 0xFFFF}, true, true},
        {"flat start", {0, 0, 0xFFFF}, true, true},
        {"dip", {0, 0x9000, 0x8000, 0xFFFF}, false, true},
        {"short of white", {0, 0xFFFE}, true, false},
        {"starts above 0", {1, 0xFFFF}, true, false},
    };
    for (const Row& r : rows) {
        cGammaTable c;
        c.table = r.table;
        EXPECT_EQ(c.IsMonotonic(), r.monotonic) << r.name;
        EXPECT_EQ(c.HasProperEndpoints(), r.proper) << r.name;
    }
}

TEST(CmmGammaTable, SlopeLimiting)
{
    struct Row {
        const char* name;
        int entries;
        int changedUpTo; // entries below this index are straightened
    };
    // The straightened part is 2 percent of the entries, rounded down: 49 gives 0.98 and so
    // nothing, 99 gives 1.98 and so 1, and 4096 gives 81.92 and so 81.
    const Row rows[] = {{"49 entries", 49, 0}, {"99 entries", 99, 1}, {"100 entries", 100, 2}, {"4096 entries", 4096, 81}};
    const float gamma = 0.45f; // steep start
    for (const Row& r : rows) {
        cGammaTable c;
        c.Build(r.entries, 1, &gamma);
        const cGammaTable before = c;
        c.SlopeLimiting();
        const int k = r.changedUpTo;
        for (int i = 0; i < r.entries; ++i) {
            if (i < k) {
                // The new start is a line from 0 to entry k, which itself stays as it was. The
                // slope is divided in single precision to reproduce the result exactly, since the
                // comparison has no tolerance.
                const double expected = std::round(i * double(float(before.table[k]) / float(k)));
                ASSERT_EQ(c.table[i], expected) << r.name << " entry " << i;
            } else {
                ASSERT_EQ(c.table[i], before.table[i]) << r.name << " entry " << i;
            }
        }
        // The guard keeps k - 1 from indexing before the table when nothing was changed.
        if (k > 0) {
            EXPECT_LT(c.table[k - 1], c.table[k]) << r.name;
        }
    }
}

TEST(CmmGammaTable, ReverseOfPristineCurveIsAnalytic)
{
    const float g = 2.2f;
    cGammaTable c;
    c.Build(4096, 1, &g);
    cGammaTable r;
    c.Reverse(r);
    // An untouched parametric curve is inverted by negating its type; the gamma stays 2.2 and is
    // not replaced by 1 / 2.2.
    EXPECT_EQ(r.type, -1);
    EXPECT_EQ(r.params[0], 2.2f);
    EXPECT_TRUE(r.IsPristine());
    EXPECT_NE(r.crc, c.crc);
    EXPECT_EQ(r.table.size(), 4096u);
}

TEST(CmmGammaTable, ReverseComposesToIdentity)
{
    for (const ParamRow& row : kParamRows) {
        const cGammaTable c = BuildFrom(row, row.type, 4096);
        // Both routes are tried on the same table. A matching CRC permits the analytic inverse,
        // while a mismatch forces a search through the table and a result of type 0.
        for (bool pristine : {true, false}) {
            cGammaTable src = c;
            if (!pristine)
                src.crc ^= 1; // no longer what the parameters produce: reversed numerically
            cGammaTable r;
            src.Reverse(r, 4096);
            EXPECT_EQ(r.type, pristine ? -row.type : 0) << row.name;
            // Where the curve has a usable slope, curve(reverse(y)) gives y back.
            for (int y = 0; y <= 0xFFFF; y += 97) {
                // Targets near the curve's ends are left out. Flat stretches there, such as the
                // type 2 curve's zeros below 0.0909, map many inputs to one output, so no unique
                // input can be recovered.
                const int lo = src.table.front(), hi = src.table.back();
                if (y < lo + 600 || y > hi - 600)
                    continue;
                const int back = src.Eval(r.Eval(uint16_t(y)));
                ASSERT_LE(std::abs(back - y), 80)
                    << row.name << (pristine ? " analytic" : " numeric") << " y " << y << " gives " << back;
            }
        }
    }
}

TEST(CmmGammaTable, ReverseDegenerateSizes)
{
    const float g = 2.2f;
    cGammaTable c;
    c.Build(256, 1, &g);
    // A CRC that no longer matches sends Reverse down the numeric path, which is the one that has
    // to cope with a single entry.
    c.crc = 0;
    cGammaTable r;
    c.Reverse(r, 1);
    EXPECT_EQ(r.table.size(), 1u);
    cGammaTable empty;
    empty.Reverse(r, 16);
    ASSERT_EQ(r.table.size(), 16u); // an empty curve reads as the identity
    EXPECT_EQ(r.table[15], 0xFFFF);
}

TEST(CmmGammaTable, JoinWithItselfIsNearIdentity)
{
    for (const ParamRow& row : kParamRows) {
        cGammaTable a = BuildFrom(row, row.type, 4096);
        cGammaTable j;
        // Join runs an input through one curve and then backwards through the other, so joining a
        // curve with itself should give the input back.
        j.Join(a, a);
        ASSERT_EQ(j.table.size(), 256u);
        EXPECT_EQ(j.type, 0);
        // The result no longer follows from parameters, so type and CRC are both cleared and a
        // later Reverse takes the numeric route.
        EXPECT_EQ(j.crc, 0u);
        for (int i = 0; i < 256; ++i) {
            // 257 * i is the exact input of entry i in a 256-entry table, since 255 * 257 = 65535.
            const int y = a.Eval(uint16_t(257 * i));
            if (y < a.table.front() + 600 || y > a.table.back() - 600)
                continue;
            // The limit of 300 is a little more than one table step of 257.
            ASSERT_LE(std::abs(int(j.table[i]) - 257 * i), 300) << row.name << " entry " << i;
        }
        // Joining into one of the operands works on copies.
        a.Join(a, a);
        EXPECT_EQ(a.table, j.table) << row.name;
    }
}

TEST(CmmGammaTable, ResampleAndCurveSets)
{
    cGammaTable c = BuildFrom(kParamRows[3], 4, 4096);
    const cGammaTable original = c;
    // Resampling to the present size must change nothing. Otherwise the curve would needlessly
    // lose its type and CRC, and with them the analytic inverse.
    c.Resample(4096);
    EXPECT_EQ(c.crc, original.crc);
    EXPECT_EQ(c.type, original.type);
    EXPECT_EQ(c.table, original.table);

    c.Resample(256);
    ASSERT_EQ(c.table.size(), 256u);
    // With a new size the table comes from interpolation and not from the formula, so type,
    // parameters and CRC are cleared.
    EXPECT_EQ(c.type, 0);
    EXPECT_EQ(c.crc, 0u);
    EXPECT_EQ(c.params[0], 0.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c.table[i], original.Eval(uint16_t(std::lround(i * 65535.0 / 255.0)))) << "entry " << i;

    cGammaTable set[3];
    set[0] = BuildFrom(kParamRows[0], 1, 256);
    set[1] = BuildFrom(kParamRows[3], 4, 1024);
    set[2] = BuildFrom(kParamRows[0], 1, 16);
    const cGammaTable before[3] = {set[0], set[1], set[2]};
    // The whole set takes on the size of its longest curve, and that size is returned.
    EXPECT_EQ(ResampleCurveSet(set, 3), 1024u);
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(set[k].table.size(), 1024u) << "curve " << k;
        // Old and new entries do not line up: the 16-entry curve has a knot every 1023 / 15 = 68.2
        // new entries, so its corners are cut slightly and the results may differ by a word or
        // two.
        for (int x = 0; x <= 0xFFFF; x += 331)
            ASSERT_LE(std::abs(set[k].Eval(uint16_t(x)) - before[k].Eval(uint16_t(x))), 2)
                << "curve " << k << " at " << x;
    }
    EXPECT_EQ(set[1].table, before[1].table); // the longest curve is untouched
}

TEST(CmmGammaTable, SampledCurveConstructionClamps)
{
    cSampledCurve s;
    s.samples = {-5.0f, 0.0f, 50.0f, 99.99f, 100.0f, 250.0f, std::numeric_limits<float>::quiet_NaN()};
    const cGammaTable c(s, 100.0f);
    // The second constructor argument is the sample value that means white: 50 of 100 is 32767.5,
    // rounded to 32768, and 99.99 gives 65528. Values outside the range are clamped, and NaN
    // becomes 0.
    const uint16_t expected[] = {0, 0, 32768, 65528, 0xFFFF, 0xFFFF, 0};
    ASSERT_EQ(c.table.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(c.table[i], expected[i]) << "sample " << i;
    EXPECT_EQ(c.crc, 0u);
    EXPECT_EQ(c.type, 0);

    const cGammaTable g = BuildFrom(kParamRows[0], 1, 4096);
    const cSampledCurve sampled(g, 5);
    ASSERT_EQ(sampled.samples.size(), 5u);
    // Five samples fall on the inputs 0, 16384, 32768, 49151 and 65535, and the curve's words are
    // kept as floats without scaling.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sampled.samples[i], float(g.Eval(uint16_t(std::lround(i * 65535.0 / 4))))) << i;
    // One sample leaves no interval to divide the range by, so this count needs its own handling.
    EXPECT_EQ(cSampledCurve(g, 1).samples.size(), 1u);
    EXPECT_TRUE(cSampledCurve(g, 0).samples.empty());
}

TEST(CmmGammaTable, LstarToXYZAndLabPrelinearization)
{
    // An L* curve that is the identity: L = 100 x / 65535.
    const float one = 1.0f;
    cGammaTable lstar;
    lstar.Build(4096, 1, &one);
    cGammaTable xyz[3];
    lstar.FromLstarToXYZ(xyz);
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(xyz[k].table.size(), 4096u);
        EXPECT_EQ(xyz[k].type, 0);
    }
    for (int i = 0; i < 4096; i += 13) {
        // The curve's output is read as L with 65535 meaning 100, unlike the Lab words elsewhere
        // in the tests, where 0xFF00 means 100.
        const double L = lstar.Eval(uint16_t(std::lround(i * 65535.0 / 4095.0))) * 100.0 / 65535.0;
        const double fy = (L + 16) / 116;
        // The two branches meet at L = 8, where fy = 24 / 116 = 6/29. L = 0 gives fy = 4/29 and
        // therefore Y = 0.
        const double Y = fy > 6.0 / 29 ? fy * fy * fy : 3 * (6.0 / 29) * (6.0 / 29) * (fy - 4.0 / 29);
        ASSERT_LE(std::abs(int(xyz[1].table[i]) - int(std::lround(Y * 65535))), 1) << "entry " << i;
        // a = b = 0: X and Z curves equal Y after removing the white.
        ASSERT_LE(std::abs(int(xyz[0].table[i]) - int(xyz[1].table[i])), 1) << "entry " << i;
        ASSERT_LE(std::abs(int(xyz[2].table[i]) - int(xyz[1].table[i])), 1) << "entry " << i;
    }

    cGammaTable pre[3];
    cGammaTable::CreateLabPrelinearization(pre);
    // With 257 entries, one table step is almost exactly 0x100 input words. L = 100, coded 0xFF00,
    // therefore lands on entry 255, which already holds 0xFFFF, and everything above it stays at
    // white.
    ASSERT_EQ(pre[0].table.size(), 257u);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(pre[0].table[k], 257 * k);
    EXPECT_EQ(pre[0].table[256], 0xFFFF);
    EXPECT_EQ(pre[0].Eval(0xFF00), 0xFFFF);
    EXPECT_EQ(pre[0].Eval(0xFF80), 0xFFFF);
    // The a and b curves are plain gamma 1 of the same length, so all three tables have equal
    // sizes.
    EXPECT_EQ(pre[1].type, 1);
    EXPECT_EQ(pre[1].table.size(), 257u);
    EXPECT_EQ(pre[2].table, pre[1].table);
    for (int x = 0; x <= 0xFFFF; x += 111)
        ASSERT_LE(std::abs(pre[1].Eval(uint16_t(x)) - x), 1) << "input " << x;
}

// ---- The 1-D lookup ---------------------------------------------------------------

TEST(CmmLinearIpol1D, EvalMatchesPlainInterpolation)
{
    const float g = 2.2f;
    for (int entries : {2, 3, 17, 256, 4096, 65530}) {
        cGammaTable c;
        c.Build(entries, 1, &g);
        const cLinearIpol1D ipol(entries);
        // With 65530 entries the table step is almost one input word, so every input is tried; the
        // smaller tables are sampled at every seventh.
        for (int v = 0; v <= 0xFFFF; v += (entries > 4096 ? 1 : 7)) {
            const double pos = v * double(entries - 1) / 65535.0;
            // At input 0xFFFF the position is the last entry itself. Limiting k to entries - 2
            // keeps k + 1 inside the table and gives a fraction of 1 instead.
            const int k = std::min(int(pos), entries - 2);
            const double y = c.table[k] + (pos - k) * (double(c.table[k + 1]) - c.table[k]);
            const int got = ipol.Eval016(uint16_t(v), c.table.data());
            ASSERT_LE(std::abs(got - y), 1.0) << entries << " entries, input " << v << ": got " << got
                                               << ", plain " << y;
            // Both lookups must agree exactly, not just within the tolerance.
            ASSERT_EQ(ipol.Eval016To1516(uint16_t(v), c.table.data()), got);
        }
        // The ends must be hit exactly, because an error there would tint white or lift black.
        EXPECT_EQ(ipol.Eval016(0xFFFF, c.table.data()), c.table.back());
        EXPECT_EQ(ipol.Eval016(0, c.table.data()), c.table.front());
    }
    // Degenerate tables: empty reads as the identity, one entry as a constant.
    const cLinearIpol1D none(0);
    // With no entries the table pointer is null and must not be read.
    EXPECT_EQ(none.Eval016(1234, nullptr), 1234);
    EXPECT_EQ(none.EvalReverse016(1234, nullptr), 1234);
    const uint16_t single[1] = {777};
    const cLinearIpol1D one(1);
    for (int v : {0, 1, 0x7FFF, 0xFFFE, 0xFFFF})
        EXPECT_EQ(one.Eval016(uint16_t(v), single), 777) << v;
    EXPECT_LE(one.EvalReverse016(777, single), 0xFFFF); // any input; must not read past the entry
}

TEST(CmmLinearIpol1D, EvalReverse)
{
    const uint16_t ramp[2] = {0, 0xFFFF};
    const cLinearIpol1D two(2);
    for (int v = 0; v <= 0xFFFF; ++v)
        ASSERT_EQ(two.EvalReverse016(uint16_t(v), ramp), v) << "target " << v;

    // Zero for the first half.
    std::vector<uint16_t> half(101);
    // Entries 0 to 50 are 0, and entry 51 is already 1311, so inputs up to just below 0x8000 all
    // give 0.
    for (int i = 0; i <= 100; ++i)
        half[i] = i <= 50 ? 0 : uint16_t(std::lround((i - 50) * 65535.0 / 50));
    const cLinearIpol1D h(101);
    // Every input in the flat stretch gives 0, and the lowest one is chosen. Target 1 lies past
    // the stretch, so its answer must jump above 0x7FFF.
    EXPECT_EQ(h.EvalReverse016(0, half.data()), 0);
    EXPECT_GT(h.EvalReverse016(1, half.data()), 0x7FFF);

    // A monotone curve: evaluating the reverse lands back near the target.
    const float g = 2.2f;
    cGammaTable c;
    c.Build(4096, 1, &g);
    const cLinearIpol1D ipol(4096);
    for (int v = 0; v <= 0xFFFF; v += 13) {
        const uint16_t x = ipol.EvalReverse016(uint16_t(v), c.table.data());
        const int back = ipol.Eval016(x, c.table.data());
        // Allow one input step of the curve's local slope.
        const int slope = std::abs(ipol.Eval016(uint16_t(std::min(x + 1, 0xFFFF)), c.table.data()) - back) + 1;
        ASSERT_LE(std::abs(back - v), slope + 1) << "target " << v << " input " << x << " gives " << back;
    }
}

} // namespace cGammaTableTestFile
