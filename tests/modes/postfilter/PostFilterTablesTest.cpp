// The value tables against their closed forms in double, and the tile passes
// against those tables over every 8-bit and 16-bit value, at float edge
// values, for CMYK inks, RGB saturation (against an HLS conversion written
// here) and Lab chroma.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/PixelFormat.h"
#include "modes/postfilter/PostFilterTiles.h"
#include "modes/postfilter/ValueTable.h"

namespace ModesTest {
namespace PostFilterTablesTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::GUI::PostFilter;

// Closed form of the levels step, with the four bounds rescaled from 0..255 to 0..1. The black
// test comes first, so when inBlack equals inWhite the point itself gives outBlack, anything above
// gives outWhite, and the division by w - b is never reached with a zero divisor. With black 30,
// white 200 and gamma 2, an input of 115/255 is halfway and gives 0.5^(1/2), about 0.707.
double levelsD(double x, const channelOption& o)
{
    const double b = o.inBlack / 255.0, w = o.inWhite / 255.0, ob = o.outBlack / 255.0, ow = o.outWhite / 255.0;
    if (x <= b)
        return ob;
    if (x >= w)
        return ow;
    return ob + (ow - ob) * std::pow((x - b) / (w - b), 1.0 / o.gamma);
}

// Applies brightness, then contrast, then gamma; the order matters because the steps do not
// commute. Saturation is not handled here, since it needs a whole pixel rather than one value.
// Brightness moves v halfway at most towards 0 or 1: at -0.3, 0.8 becomes 0.8 - 0.8 * 0.15 = 0.68.
double adjustD(double v, const adjustParamSet& a)
{
    if (a.brightness < 0)
        v = v + v * a.brightness * 0.5;
    else if (a.brightness > 0)
        v = v + a.brightness * (1 - v) * 0.5;
    const double k = a.contrast;
    // Negative contrast flattens the line around 0.5. Positive contrast cuts k/2 off both ends and
    // stretches the rest: at 0.4, 0.2 maps to 0, 0.8 to 1 and 0.35 to 0.25. At k = 1 both cuts
    // meet at 0.5, so one of the two comparisons catches the value and the division by 1 - k is
    // not evaluated.
    if (k < 0)
        v = (k + 1) * (v - 0.5) + 0.5;
    else if (k > 0)
        v = v <= k * 0.5 ? 0.0 : (v >= 1 - k * 0.5 ? 1.0 : (v - 0.5) / (1 - k) + 0.5);
    if (a.gamma != 1.0f)
        v = std::pow(v, 1.0 / a.gamma);
    return v;
}

// The defaults, gamma 1 and output 0..255, make opt(ch, 0, 255) a levels step that changes nothing
// in 0..1.
channelOption opt(int ch, int ib, int iw, float g = 1.0f, int ob = 0, int ow = 255)
{
    channelOption o;
    o.channel = ch;
    o.inBlack = ib;
    o.inWhite = iw;
    o.gamma = g;
    o.outBlack = ob;
    o.outWhite = ow;
    return o;
}

adjustParamSet adj(float b, float c, float g, float s = 0.0f)
{
    adjustParamSet a;
    a.brightness = b;
    a.contrast = c;
    a.gamma = g;
    a.saturation = s;
    return a;
}

// One makeTable input with its expected curve. The table argument of expect counts the entries of
// levels with channel 17 left out. Because expect is a plain function pointer, the lambdas cannot
// capture, so they must repeat the numbers given in levels and adjust; change both together.
struct TableCase {
    const char* name;
    std::vector<channelOption> levels;
    adjustParamSet adjust;
    // Expected value of table `table` at x, in double.
    double (*expect)(double x, int table);
};

// Each case isolates one step or one order of steps, and the last but one and last combine them.
std::vector<TableCase> tableCases()
{
    return {
        {"identity", {opt(17, 0, 255), opt(2, 0, 255), opt(3, 0, 255), opt(4, 0, 255)}, adj(0, 0, 1),
         [](double x, int) { return x; }},
        {"black equals white is a step", {opt(1, 100, 100, 1.0f, 20, 230)}, adj(0, 0, 1),
         [](double x, int) { return x <= 100 / 255.0 ? 20 / 255.0 : 230 / 255.0; }},
        {"levels with gamma 2", {opt(1, 30, 200, 2.0f)}, adj(0, 0, 1),
         [](double x, int) { return levelsD(x, opt(1, 30, 200, 2.0f)); }},
        {"composite after channel",
         {opt(17, 50, 255), opt(2, 0, 128), opt(3, 0, 255), opt(4, 0, 255)},
         adj(0, 0, 1),
         [](double x, int t) {
             // Table 0 belongs to channel 2, whose own levels run before those of channel 17. For
             // x = 64/255 the first step gives 0.5 and the second (127.5 - 50) / 205, about 0.378.
             // Swapping the two calls would give another curve.
             const double c = t == 0 ? levelsD(x, opt(2, 0, 128)) : x;
             return levelsD(c, opt(17, 50, 255));
         }},
        {"contrast 1", {opt(1, 0, 255)}, adj(0, 1, 1), [](double x, int) { return x <= 0.5 ? 0.0 : 1.0; }},
        {"contrast -0.5", {opt(1, 0, 255)}, adj(0, -0.5f, 1), [](double x, int) { return 0.5 * (x - 0.5) + 0.5; }},
        {"brightness -1", {opt(1, 0, 255)}, adj(-1, 0, 1), [](double x, int) { return x * 0.5; }},
        {"brightness +1", {opt(1, 0, 255)}, adj(1, 0, 1), [](double x, int) { return x + (1 - x) * 0.5; }},
        {"gamma 2.5", {opt(1, 0, 255)}, adj(0, 0, 2.5f), [](double x, int) { return std::pow(x, 0.4); }},
        {"gamma 0.5", {opt(1, 0, 255)}, adj(0, 0, 0.5f), [](double x, int) { return x * x; }},
        {"Lab a and b take levels only",
         {opt(9, 10, 240), opt(10, 20, 230), opt(11, 0, 255)},
         adj(0.4f, 0.2f, 1.5f),
         [](double x, int t) {
             // Table 0 is channel 9 and takes levels followed by brightness, contrast and gamma.
             // The tables of channels 10 and 11 must show no trace of these adjustments; channel
             // 11 has neutral levels, so its table is the identity.
             if (t == 0)
                 return adjustD(levelsD(x, opt(9, 10, 240)), adj(0.4f, 0.2f, 1.5f));
             return t == 1 ? levelsD(x, opt(10, 20, 230)) : x;
         }},
        {"everything at once", {opt(1, 12, 201, 0.7f)}, adj(-0.3f, 0.4f, 1.8f),
         [](double x, int) { return adjustD(levelsD(x, opt(1, 12, 201, 0.7f)), adj(-0.3f, 0.4f, 1.8f)); }},
    };
}

// Builds each case for three channel types and compares every table entry with the double formula.
// 8-bit tables have 256 entries, the 16-bit and float ones 2048.
TEST(PostFilterValueTable, MatchesTheClosedFormsForEveryType)
{
    for (const TableCase& c : tableCases())
        for (ChannelType type : {ctUInt8, ctUInt16, ctFloat}) {
            s_valueTable t;
            t.makeTable(type, c.levels, c.adjust);
            ASSERT_TRUE(t.valid) << c.name;
            const int n = type == ctUInt8 ? 256 : 2048;
            ASSERT_EQ(t.tableSize, n) << c.name;
            int k = 0;
            for (const channelOption& o : c.levels) {
                // Channel 17 gets no table of its own, so k must not advance here. Otherwise the
                // table numbers would be off by one for the channels after it.
                if (o.channel == 17)
                    continue;
                ASSERT_EQ(t.tableOfChannel[o.channel], k) << c.name;
                const std::vector<float>& tab = t.tables[size_t(k)];
                ASSERT_EQ(int(tab.size()), n);
                for (int i = 0; i < n; ++i) {
                    // The division is done in float and only then widened, so x is the nearest
                    // float to the entry's position rather than the exact fraction.
                    const double x = double(float(i) / float(n - 1));
                    const double want = c.expect(x, k);
                    // A value within a float step of a point may land on
                    // either side of it: compare with both sides' answers.
                    const double lo = c.expect(double(std::nextafter(float(x), -1.0f)), k);
                    const double hi = c.expect(double(std::nextafter(float(x), 2.0f)), k);
                    const double got = tab[size_t(i)];
                    // This matters most where the curve jumps, as at 100/255 in the step case,
                    // where rounding x decides between 20/255 and 230/255. For gamma 2.5 at entry
                    // 0, lo is NaN because its argument is just below zero; a NaN comparison is
                    // false, so the other two still decide.
                    const bool near = std::fabs(got - want) < 2e-6 || std::fabs(got - lo) < 2e-6 ||
                                      std::fabs(got - hi) < 2e-6;
                    ASSERT_TRUE(near) << c.name << " type " << type << " table " << k << " entry " << i << ": " << got
                                      << " want " << want;
                }
                ++k;
            }
            // The case name is used as data here: renaming the "identity" case makes this check
            // fail.
            EXPECT_EQ(t.identity, std::string(c.name) == "identity") << c.name;
            EXPECT_TRUE(t.saturationTable.empty());
        }
}

// With 256 entries the index equals the 8-bit level, so entries 51 and 204 sit exactly on the
// black and white points. Inputs outside them, 0 and 255, must hold the output ends 10/255 and
// 240/255.
TEST(PostFilterValueTable, PointsExactlyAtBlackAndWhite)
{
    s_valueTable t;
    t.makeTable(ctUInt8, {opt(1, 51, 204, 1.0f, 10, 240)}, adj(0, 0, 1));
    EXPECT_FLOAT_EQ(t.tables[0][51], 10 / 255.0f);
    EXPECT_FLOAT_EQ(t.tables[0][204], 240 / 255.0f);
    EXPECT_FLOAT_EQ(t.tables[0][0], 10 / 255.0f);
    EXPECT_FLOAT_EQ(t.tables[0][255], 240 / 255.0f);
}

TEST(PostFilterValueTable, UnsupportedTypeBuildsNothingAndSaturationTable)
{
    s_valueTable t;
    t.makeTable(ctDouble, {opt(1, 10, 200)}, adj(0, 0, 1));
    EXPECT_FALSE(t.valid);
    EXPECT_EQ(t.tableSize, 0);
    EXPECT_TRUE(t.tables.empty());
    t.makeTable(0, {opt(1, 10, 200)}, adj(0, 0, 1));
    EXPECT_FALSE(t.valid);

    // The same object is reused after two rejected types, so a failed makeTable must not prevent a
    // later one from filling it. At saturation 0.5 the table is 1.5 * i/255 capped at 1, which it
    // reaches at i = 170.
    t.makeTable(ctUInt8, {opt(2, 0, 255), opt(3, 0, 255), opt(4, 0, 255)}, adj(0, 0, 1, 0.5f));
    ASSERT_EQ(t.saturationTable.size(), 256u);
    // The channel tables alone would be neutral, but the saturation still changes pixels, so
    // identity must be false.
    EXPECT_FALSE(t.identity);
    for (int i = 0; i < 256; ++i)
        EXPECT_FLOAT_EQ(t.saturationTable[size_t(i)], std::min(1.0f, 1.5f * float(i) / 255.0f));
}

// ---- tile passes ------------------------------------------------------------

struct Tile {
    PixelFormat format;
    std::vector<uint8_t> bytes;
    // Tiles made by makeTile keep this height, a single row.
    int w = 0, h = 1;
};

// Packs interleaved samples into one row. T must be the sample type that matches the type
// argument, since the bytes are copied as they are and nothing checks it.
template <class T>
Tile makeTile(ColorSpace space, ChannelType type, const std::vector<T>& samples)
{
    Tile t;
    t.format = PixelFormat(ChannelSet::standardChannels(space, false), type);
    // Total bytes divided by the bytes per pixel. The division truncates, so give whole pixels or
    // the trailing samples fall outside the width.
    t.w = int(samples.size() * sizeof(T) / size_t(t.format.pixelSize));
    t.bytes.resize(samples.size() * sizeof(T));
    std::memcpy(t.bytes.data(), samples.data(), t.bytes.size());
    return t;
}

template <class T>
std::vector<T> samplesOf(const Tile& t)
{
    std::vector<T> v(t.bytes.size() / sizeof(T));
    std::memcpy(v.data(), t.bytes.data(), t.bytes.size());
    return v;
}

// Runs the tile pass for the given type over the whole tile, in place: the results replace
// t.bytes, so keep a copy of the input if it is needed afterwards. Any type other than the two
// integer ones goes to the float pass.
void run(const TileContext& ctx, Tile& t, ChannelType type, uint8_t* lab = nullptr)
{
    const RectT<int> r(0, 0, t.w, t.h);
    if (type == ctUInt8)
        ProcessTileU8(ctx, r, t.bytes.data(), lab, t.format, nullptr);
    else if (type == ctUInt16)
        ProcessTileU16(ctx, r, t.bytes.data(), lab, t.format, nullptr);
    else
        ProcessTileFloat(ctx, r, t.bytes.data(), lab, t.format, nullptr);
}

// The context keeps a pointer to the table, so the table must outlive it; do not pass a temporary.
TileContext context(const s_valueTable& table, ColorSpace space, const PixelFormat& f)
{
    TileContext c;
    c.table = &table;
    c.colorSpace = space;
    c.isCmyk = space == ColorSpace::CMYK;
    c.hasSaturation = !table.saturationTable.empty();
    c.bindFormat(f);
    return c;
}

// Nearest, ties to even, saturating (the test's own form).
long long roundEven(double v, long long full)
{
    // Written as a negation so that NaN also gives 0, besides zero and negative values.
    if (!(v > 0))
        return 0;
    if (v >= double(full))
        return full;
    // nearbyint follows the current rounding mode, which by default is ties to even: 2.5 gives 2
    // and 3.5 gives 4.
    return (long long)std::nearbyint(v);
}

TEST(PostFilterTiles, EightBitEveryValueAndCmykInversion)
{
    const std::vector<channelOption> levels = {opt(17, 20, 250, 1.3f), opt(5, 0, 200, 0.8f), opt(6, 10, 255),
                                               opt(7, 0, 255), opt(8, 40, 230, 2.0f)};
    s_valueTable table;
    table.makeTable(ctUInt8, levels, adj(0.2f, -0.3f, 1.2f));
    // Gray needs its own table set, because it uses channel 1 while the CMYK list holds channels 5
    // to 8 plus channel 17.
    for (ColorSpace space : {ColorSpace::Gray, ColorSpace::CMYK}) {
        s_valueTable gt;
        if (space == ColorSpace::Gray)
            gt.makeTable(ctUInt8, {opt(1, 20, 250, 1.3f)}, adj(0.2f, -0.3f, 1.2f));
        const s_valueTable& t = space == ColorSpace::Gray ? gt : table;
        const int nc = space == ColorSpace::Gray ? 1 : 4;
        std::vector<uint8_t> in;
        // All channels of pixel v hold the value v, so one run covers each 8-bit value in each
        // channel.
        for (int v = 0; v < 256; ++v)
            for (int c = 0; c < nc; ++c)
                in.push_back(uint8_t(v));
        Tile tile = makeTile(space, ctUInt8, in);
        run(context(t, space, tile.format), tile, ctUInt8);
        const std::vector<uint8_t> out = samplesOf<uint8_t>(tile);
        for (int v = 0; v < 256; ++v)
            for (int c = 0; c < nc; ++c) {
                const std::vector<float>& tab = t.tables[size_t(c)];
                // CMYK samples are inverted, looked up, rounded and inverted back. Rounding must
                // come before the second inversion, because ties differ: 2.5 rounds to 2 and gives
                // 253, while rounding 252.5 directly would give 252.
                const long long want = space == ColorSpace::CMYK ? 255 - roundEven(tab[size_t(255 - v)] * 255.0, 255)
                                                                 : roundEven(tab[size_t(v)] * 255.0, 255);
                ASSERT_EQ(out[size_t(v * nc + c)], want) << "value " << v << " channel " << c;
            }
    }
}

// Interpolates with a position counted in 1/32 of a table step. For x = 32768, s is 32752, so it =
// 1023 and dt = 16, the mean of entries 1023 and 1024. The 64-bit constant is needed: 32 * 2047 *
// 65535 does not fit in 32 signed bits.
double interp16D(const std::vector<float>& t, long long x)
{
    const long long s = 32LL * 2047 * x / 65535;
    const long long it = s / 32, dt = s % 32;
    // At x = 65535 the index is 2047 with dt = 0; returning here avoids reading entry 2048, past
    // the end.
    if (dt == 0)
        return double(t[size_t(it)]) * 65535.0;
    return ((32 - dt) * double(t[size_t(it)]) + dt * double(t[size_t(it + 1)])) * 65535.0 / 32.0;
}

TEST(PostFilterTiles, SixteenBitEveryValueAndCmykInversion)
{
    s_valueTable t;
    t.makeTable(ctUInt16, {opt(1, 13, 240, 0.6f)}, adj(-0.2f, 0.3f, 1.7f));
    s_valueTable tc;
    tc.makeTable(ctUInt16, {opt(17, 0, 255), opt(5, 30, 220, 1.4f), opt(6, 0, 255), opt(7, 0, 255), opt(8, 0, 255)},
                 adj(0, 0, 1));
    std::vector<uint16_t> in(65536);
    for (int v = 0; v < 65536; ++v)
        in[size_t(v)] = uint16_t(v);
    Tile g = makeTile(ColorSpace::Gray, ctUInt16, in);
    run(context(t, ColorSpace::Gray, g.format), g, ctUInt16);
    std::vector<uint16_t> out = samplesOf<uint16_t>(g);
    for (int v = 0; v < 65536; ++v) {
        // Float arithmetic in the pass: one level of tolerance at a tie.
        const double want = interp16D(t.tables[0], v);
        ASSERT_LE(std::fabs(double(out[size_t(v)]) - double(roundEven(want, 65535))), 1.0) << v;
    }
    // CMYK: every value in the cyan channel.
    std::vector<uint16_t> cm(65536 * 4, 0);
    for (int v = 0; v < 65536; ++v)
        cm[size_t(v) * 4] = uint16_t(v);
    Tile c = makeTile(ColorSpace::CMYK, ctUInt16, cm);
    run(context(tc, ColorSpace::CMYK, c.format), c, ctUInt16);
    out = samplesOf<uint16_t>(c);
    for (int v = 0; v < 65536; ++v) {
        // The same double inversion as in 8 bits, with the lookup at 65535 - v. Table 0 is channel
        // 5, the first one after channel 17.
        const double want = 65535 - roundEven(interp16D(tc.tables[0], 65535 - v), 65535);
        ASSERT_LE(std::fabs(double(out[size_t(v) * 4]) - want), 1.0) << v;
        // Magenta is stored as 0, which inverts to 65535, reads the last entry of a neutral table
        // and inverts back to 0. This must hold exactly, without the one-level tolerance.
        ASSERT_EQ(out[size_t(v) * 4 + 1], 0) << "magenta at identity stays";
    }
}

TEST(PostFilterTiles, FloatEdgeValues)
{
    s_valueTable t;
    // Brightness 0.1 lifts the first entry to about 0.05, so a result taken from T[0] can be told
    // apart from a plain clamp to 0.
    t.makeTable(ctFloat, {opt(1, 20, 235, 1.5f)}, adj(0.1f, 0, 1));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        float in;
        float want;
    };
    const std::vector<float>& T = t.tables[0];
    // Inputs below 0, -inf and NaN must give the first entry, and inputs above 1 and +inf the
    // last. Exactly 1 must also give the last entry without interpolating beyond it.
    const Row rows[] = {{"-0.001", -0.001f, T[0]},   {"-0.5", -0.5f, T[0]},   {"-1e-5", -1e-5f, T[0]},
                        {"1.5", 1.5f, T[2047]},      {"NaN", nan, T[0]},      {"+inf", inf, T[2047]},
                        {"-inf", -inf, T[0]},        {"1e30", 1e30f, T[2047]}, {"1", 1.0f, T[2047]},
                        {"0", 0.0f, T[0]}};
    for (const Row& r : rows) {
        Tile tile = makeTile(ColorSpace::Gray, ctFloat, std::vector<float>{r.in});
        run(context(t, ColorSpace::Gray, tile.format), tile, ctFloat);
        EXPECT_FLOAT_EQ(samplesOf<float>(tile)[0], r.want) << r.name;
    }
    // Between entries: the linear interpolation.
    const float x = 0.3f;
    // For 0.3 the position is about 614.1, so entry 614 weighs about 0.9 and entry 615 about 0.1.
    const float s = 2047.0f * x;
    const int it = int(s);
    Tile tile = makeTile(ColorSpace::Gray, ctFloat, std::vector<float>{x});
    run(context(t, ColorSpace::Gray, tile.format), tile, ctFloat);
    EXPECT_NEAR(samplesOf<float>(tile)[0], (1 - (s - it)) * T[size_t(it)] + (s - it) * T[size_t(it) + 1], 1e-6);
}

// The test's own HLS conversion (hue in 0..1).
void toHls(double r, double g, double b, double& h, double& l, double& s)
{
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    l = (mx + mn) / 2;
    // A grey has no hue, and d would be 0 as a divisor below, so hue and saturation are set to 0.
    if (mx == mn) {
        h = s = 0;
        return;
    }
    const double d = mx - mn;
    // Divides the spread by the largest one possible at this lightness. Both forms agree at l =
    // 0.5, so it does not matter which side takes that value.
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    // Hues between red and blue come out negative: (1, 0, 0.5) gives -0.5 / 6 and wraps to about
    // 0.917.
    if (h < 0)
        h += 1;
}

// One channel's value at hue offset t, wrapped once into 0..1: it rises from p to q over the first
// sixth, stays at q up to 1/2, falls back by 2/3 and then stays at p. A single wrap is enough
// because fromHls shifts a hue in 0..1 by at most a third.
double hue2rgb(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

void fromHls(double h, double l, double s, double& r, double& g, double& b)
{
    if (s == 0) {
        r = g = b = l;
        return;
    }
    // q is the largest channel and p the smallest, with l as their mean: l = 0.25 and s = 0.5 give
    // 0.375 and 0.125.
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    r = hue2rgb(p, q, h + 1.0 / 3);
    g = hue2rgb(p, q, h);
    b = hue2rgb(p, q, h - 1.0 / 3);
}

TEST(PostFilterTiles, RgbSaturationAgainstHls)
{
    // The fixed seed makes the pixels repeatable with a given standard library. The generator runs
    // on across the loop, so each saturation gets different pixels.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(0, 255);
    for (float sat : {-1.0f, -0.4f, 0.3f, 1.0f}) {
        s_valueTable t;
        t.makeTable(ctUInt8, {opt(17, 0, 255), opt(2, 0, 255), opt(3, 0, 255), opt(4, 0, 255)}, adj(0, 0, 1, sat));
        std::vector<uint8_t> in;
        for (int i = 0; i < 3000; ++i)
            in.push_back(uint8_t(d(rng)));
        Tile tile = makeTile(ColorSpace::RGB, ctUInt8, in);
        run(context(t, ColorSpace::RGB, tile.format), tile, ctUInt8);
        const std::vector<uint8_t> out = samplesOf<uint8_t>(tile);
        for (size_t p = 0; p < in.size(); p += 3) {
            double h, l, s, r, g, b;
            toHls(in[p] / 255.0, in[p + 1] / 255.0, in[p + 2] / 255.0, h, l, s);
            // Reducing scales the saturation linearly, while raising it uses a power: at +1, 0.25
            // becomes 0.5, and 0 and 1 stay put. This is a different curve from the capped line
            // that saturationTable holds.
            s = sat < 0 ? s * (1 + sat) : std::pow(s, 1.0 / (1 + sat));
            fromHls(h, l, s, r, g, b);
            const double want[3] = {r * 255, g * 255, b * 255};
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::fabs(out[p + size_t(c)] - want[c]), 1.0)
                    << "saturation " << sat << " pixel " << p / 3 << " channel " << c;
            if (sat == -1.0f) {
                // Full desaturation must give three identical channels, so equality is exact here;
                // the lightness below allows for rounding.
                ASSERT_EQ(out[p], out[p + 1]);
                ASSERT_EQ(out[p], out[p + 2]);
                ASSERT_LE(std::fabs(out[p] - l * 255), 0.5 + 1e-4) << "grey of the same lightness";
            }
        }
    }
}

TEST(PostFilterTiles, FloatRgbSaturationStaysFiniteAndClamped)
{
    s_valueTable t;
    t.makeTable(ctFloat, {opt(17, 0, 255), opt(2, 0, 255), opt(3, 0, 255), opt(4, 0, 255)}, adj(0, 0, 1, 0.5f));
    TileContext ctx = context(t, ColorSpace::RGB, PixelFormat(ChannelSet::standardChannels(ColorSpace::RGB, false),
                                                              ctFloat));
    // Red has no table here: it reaches the saturation pass above 1.
    ctx.channelTables[0] = s_valueTable::kNoTable;
    // Unclamped, these pixels break the HLS saturation formula as toHls writes it: the divisor 2 -
    // max - min is 0 for the first and -1 for the second, and a fractional power of the resulting
    // negative saturation is NaN.
    Tile tile = makeTile(ColorSpace::RGB, ctFloat, std::vector<float>{1.5f, 0.5f, 1.0f, 2.0f, 1.0f, 1.0f});
    run(ctx, tile, ctFloat);
    for (float v : samplesOf<float>(tile)) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

// The levels are neutral for all three channels, so any change in the result comes from the
// saturation pass.
template <class T>
std::vector<T> labRun(ChannelType type, float sat, std::vector<T> px)
{
    s_valueTable t;
    t.makeTable(type, {opt(9, 0, 255), opt(10, 0, 255), opt(11, 0, 255)}, adj(0, 0, 1, sat));
    Tile tile = makeTile(ColorSpace::Lab, type, px);
    run(context(t, ColorSpace::Lab, tile.format), tile, type);
    return samplesOf<T>(tile);
}

// The neutral is 128 in 8 bits, 0x8080 = 128 * 257 in 16 bits and 128/255 in float. Its chroma is
// 0, which leaves no old value to take a ratio against, and it must stay put at each strength.
TEST(PostFilterTiles, LabNeutralStaysAndChromaDoesNotWrap)
{
    for (float sat : {-1.0f, -0.5f, 1.0f}) {
        EXPECT_EQ(labRun<uint8_t>(ctUInt8, sat, {100, 128, 128}), (std::vector<uint8_t>{100, 128, 128})) << sat;
        EXPECT_EQ(labRun<uint16_t>(ctUInt16, sat, {65535, 0x8080, 0x8080}),
                  (std::vector<uint16_t>{65535, 0x8080, 0x8080}))
            << sat;
        const std::vector<float> f = labRun<float>(ctFloat, sat, {0.4f, 128.0f / 255.0f, 128.0f / 255.0f});
        EXPECT_NEAR(f[1], 128.0f / 255.0f, 1e-6) << sat;
        EXPECT_NEAR(f[2], 128.0f / 255.0f, 1e-6) << sat;
    }
    // -1 sends any colour to the neutral.
    EXPECT_EQ(labRun<uint8_t>(ctUInt8, -1.0f, {90, 200, 40}), (std::vector<uint8_t>{90, 128, 128}));
    // a = 255: chroma 254, not wrapped; halving the saturation moves it in.
    {
        const std::vector<uint8_t> o = labRun<uint8_t>(ctUInt8, -0.5f, {100, 255, 128});
        // Chroma is twice the distance from 128, here 2 * 127 = 254. Halved it is nc = 127, and
        // 127 * 127 / 254 truncates to 63, so a becomes 191.
        const long long nc = roundEven(std::min(1.0, 0.5 * 254 / 255.0) * 255, 255);
        EXPECT_EQ(o[1], 127 * nc / 254 + 128);
        EXPECT_EQ(o[2], 128);
    }
    // a = 0: chroma 256 looked up at the last entry, ratio against it.
    {
        const std::vector<uint8_t> o = labRun<uint8_t>(ctUInt8, -0.5f, {100, 0, 128});
        // 127.5 is a tie and rounds to the even 128. Then -128 * 128 / 255 truncates towards zero
        // to -64, and a becomes 64.
        const long long nc = roundEven(0.5 * 255, 255);
        EXPECT_EQ(o[1], -128 * nc / 255 + 128);
    }
    // 16-bit a = 65535 at +1: clamped, not wrapped to the opposite hue.
    {
        const std::vector<uint16_t> o = labRun<uint16_t>(ctUInt16, 1.0f, {1000, 65535, 0x8080});
        EXPECT_EQ(o[1], 65535);
        EXPECT_EQ(o[2], 0x8080);
        const std::vector<uint16_t> h = labRun<uint16_t>(ctUInt16, -0.5f, {1000, 65535, 0x8080});
        // Checked by range alone: the value must move towards the neutral without reaching or
        // crossing it.
        EXPECT_GT(h[1], 0x8080);
        EXPECT_LT(h[1], 65535);
    }
    // +1 doubles a small chroma.
    EXPECT_EQ(labRun<uint8_t>(ctUInt8, 1.0f, {50, 138, 128})[1], 148);
}

TEST(PostFilterTiles, ChannelWithoutTableIsLeftUnchanged)
{
    s_valueTable t;
    // The RGB list forced on a Lab plane: none of L, a, b has a table.
    t.makeTable(ctUInt8, {opt(17, 0, 255), opt(2, 10, 100), opt(3, 0, 255), opt(4, 0, 255)}, adj(0.5f, 0, 1));
    // Table 0 exists but belongs to channel 2, and both its levels and the brightness would
    // visibly change these samples. A lookup by position instead of channel number would therefore
    // fail here.
    Tile tile = makeTile(ColorSpace::Lab, ctUInt8, std::vector<uint8_t>{10, 20, 30, 200, 100, 0});
    run(context(t, ColorSpace::Lab, tile.format), tile, ctUInt8);
    EXPECT_EQ(samplesOf<uint8_t>(tile), (std::vector<uint8_t>{10, 20, 30, 200, 100, 0}));
}

} // namespace

} // namespace PostFilterTablesTestFile
} // namespace ModesTest
