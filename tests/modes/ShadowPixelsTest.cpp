// The Smart Correction pixel pass and the colour split against the formulas
// written out plainly here, for the fifteen (colour space, type, isCustom)
// variants.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "modes/shadow/ShadowPixels.h"
#include "tests/modes/ModesTestSupport.h"
#include "tests/modes/ShadowTestSupport.h"

namespace ShadowPixelsTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using namespace ShadowTest;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;

namespace {

// ---- the formulas, plainly

float refDelta(float y0, float m, SL_Param p)
{
    // Y0 is clamped before the division, so y stays in 0..1 even for averages outside the sample
    // range: with m = 255, a Y0 of -50 gives y = 0 and 1000 gives y = 1.
    float y = std::min(std::max(y0, 0.0f), m) / m;
    float delta = 0;
    if (p.nShadowAmount > 0) {
        float ds = 0.4f * p.nShadowAmount;
        // The lift is whole up to y = 0.25 and then fades to nothing at y = 1. The factor q^4 (5 -
        // 4q) is 1 at q = 1 and 0 at q = 0, with zero slope at both ends, so the curve has no kink
        // where it joins the flat part. At y = 0.625, q is 0.5 and the factor is 0.0625 * 3 =
        // 0.1875.
        if (y > 0.25f) {
            float q = (1 - y) / 0.75f;
            ds = ds * ((q * q) * (q * q)) * (5 - 4 * q);  // q^4 as the square of the square
        }
        delta += ds;
    }
    if (p.nLightAmount > 0) {
        float dl = 0.4f * p.nLightAmount;
        // The mirror image of the shadow curve: the darkening is whole from y = 0.75 upwards and
        // fades to nothing at y = 0. It is subtracted, so both amounts may act on one pixel and
        // partly cancel.
        if (y < 0.75f) {
            float q = y / 0.75f;
            dl = dl * ((q * q) * (q * q)) * (5 - 4 * q);
        }
        delta -= dl;
    }
    // The curves work on 0..1; the offset goes back in sample units, ready to be added to a value
    // of 0..m.
    return delta * m;
}

// Nearest, ties to even, clamped; float clamps to 0..1.
double refStore(float v, int type)
{
    const double m = type == ctUInt8 ? 255 : (type == ctUInt16 ? 65535 : 1);
    // Written as a negated comparison so that NaN also lands here and gives 0; v <= 0 would let it
    // through.
    if (!(v > 0))
        return 0;
    if (v >= m)
        return m;
    // nearbyint follows the current rounding mode, which by default sends ties to the even
    // neighbour: 12.5 gives 12 and 13.5 gives 14.
    return type == ctFloat ? double(v) : double(std::nearbyint(v));
}

// Linear blend of both amounts: c = 0 gives a, and equal pairs give that same pair exactly,
// because the difference is then 0.
SL_Param mix(float c, SL_Param a, SL_Param b)
{
    return {a.nShadowAmount + c * (b.nShadowAmount - a.nShadowAmount), a.nLightAmount + c * (b.nLightAmount - a.nLightAmount)};
}

// Blends the pairs of the two nearest hues, then moves the result towards the grey pair. h6 is the
// hue in sixths of a turn, p[0] to p[5] belong to the hues in that order and p[6] to grey.
SL_Param byHue(float h6, float s, const SL_Param* p)
{
    if (h6 >= 6)
        h6 = 0;  // a hue that rounded to a full turn is red
    int h0 = int(h6);
    // The last sixth wraps round to red, so h6 = 5.5 blends p[5] and p[0] half and half and does
    // not reach the grey pair at index 6.
    int h1 = h0 + 1 >= 6 ? 0 : h0 + 1;
    // The grey share is (1 - s)^4: at s = 0.25 it is 0.75^4 = 0.3164, which leaves 0.6836 to the
    // hues, and at s = 1 it is 0. It is multiplied out as the square of a square because the order
    // of float operations decides the last bit.
    float g = ((1 - s) * (1 - s)) * ((1 - s) * (1 - s));
    return mix(g, mix(h6 - float(h0), p[h0], p[h1]), p[6]);
}

// Picks the pair for an RGB pixel from its hue angle and its saturation, the latter being one
// minus the smallest channel over the mean.
SL_Param refRGB(float R, float G, float B, float m, const SL_Param* p)
{
    float r = R / m, g = G / m, b = B / m;
    float i = (r + g + b) / 3, mn = std::min(r, std::min(g, b));
    // A smallest channel of 0 or less counts as full saturation, which also keeps the division
    // away from a mean of 0.
    float s = mn > 0 ? 1 - mn / i : 1;
    float d = 2 * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b));
    // Three equal channels have no hue, and the square root further down would be a zero divisor,
    // so the grey pair is returned directly.
    if (d == 0)
        return p[6];
    // The hue in double precision: the float acos of a cosine near 1 is off
    // by far more than the float it returns.
    const double dr = r, dg = g, db = b;
    const double dd = 2 * ((dr - dg) * (dr - dg) + (dr - db) * (dr - db) + (dg - db) * (dg - db));
    // Rounding can push the cosine just past 1 or -1, where acos returns NaN, hence the clamp.
    const double th = std::acos(std::min(1.0, std::max(-1.0, (2 * dr - dg - db) / std::sqrt(dd))));
    // acos covers half a turn; blue above green selects the other half. Pure blue has the cosine
    // -0.5, so th is 120 degrees, h is 240 and h6 comes out as 4.
    const double h = b <= g ? th : 2 * M_PI - th;
    return byHue(float(6 * h / (2 * M_PI)), s, p);
}

// The Lab counterpart of refRGB: hue and saturation come from the A and B samples, and lightness
// plays no part.
SL_Param refLab(float A, float B, int type, const SL_Param* p)
{
    // The neutral point is the same fraction of the range in all three types: 32896 is 128 * 257,
    // just as 65535 is 255 * 257.
    const float n = type == ctUInt8 ? 128 : (type == ctUInt16 ? 32896 : 128.0f / 255.0f);
    const float half = type == ctUInt8 ? 127.5f : (type == ctUInt16 ? 32767.5f : 0.5f);
    float fa = A - n, fb = B - n;
    // Without a chroma there is no direction to take, so the grey pair is returned exactly and not
    // through a blend that could round.
    if (fa == 0 && fb == 0)
        return p[6];
    // Saturation is the larger of the two distances, not their Euclidean length. The neutral point
    // lies a little above half the range, so an 8-bit A of 0 gives 128 / 127.5, and the limit of 1
    // is needed.
    float s = std::min(1.0f, std::max(std::fabs(fa), std::fabs(fb)) / half);
    // Hue 0 lies where A and B exceed neutral by the same amount. A positive A with a neutral B is
    // at -45 degrees, which becomes 315, so h6 is 5.25: three parts p[5] and one part p[0]. The
    // angle is above -2 pi before the correction, so adding one turn is enough.
    double h = std::atan2(double(fb), double(fa)) - M_PI / 4;
    if (h < 0)
        h += 2 * M_PI;
    return byHue(float(6 * h / (2 * M_PI)), s, p);
}

struct Variant {
    const char* space;
    int type;
    bool custom;
};

// The order of the result is also the order of the value vectors in the tests: index 0 is Gray, L
// or Red. A name other than Gray or Lab gives RGB.
std::vector<Channel> channelsOf(const std::string& space)
{
    if (space == "Gray")
        return {Channel::Gray};
    if (space == "Lab")
        return {Channel::L, Channel::A, Channel::B};
    return {Channel::Red, Channel::Green, Channel::Blue};
}

// The first six pairs go with the hues and the last with grey. Without isCustom, Lab and RGB are
// expected to use pair 0 and Gray pair 6. The zero amounts make some pixels skip one of the two
// curves.
const SL_Param kPairs[7] = {{0.9f, 0.1f}, {0.2f, 0.7f}, {0.5f, 0.5f}, {0.0f, 1.0f},
                            {1.0f, 0.0f}, {0.3f, 0.3f}, {0.6f, 0.8f}};

} // namespace

TEST(ShadowPixels, FifteenVariantsFollowTheFormulas)
{
    // A fixed seed makes a failure repeat with the same pixels.
    std::mt19937 rng(5);
    const int w = 70, h = 66;  // crosses a tile edge both ways
    for (const char* space : {"Gray", "Lab", "RGB"})
        for (int type : {ctUInt8, ctUInt16, ctFloat})
            for (bool custom : {false, true}) {
                if (std::string(space) == "Gray" && custom)
                    continue;  // Gray ignores isCustom: five variants per space below
                const double m = type == ctUInt8 ? 255 : (type == ctUInt16 ? 65535 : 1);
                const std::vector<Channel> ch = channelsOf(space);
                std::uniform_real_distribution<double> d(0, m);
                std::vector<std::vector<double>> vals(ch.size(), std::vector<double>(size_t(w) * h));
                // The values are brought to what a sample can hold before the plane is made: whole
                // numbers, or doubles that passed through float. The reference then starts from
                // the very numbers that the pass reads.
                for (auto& c : vals)
                    for (double& v : c)
                        v = type == ctFloat ? float(d(rng)) : std::floor(d(rng));
                // A few exact neutrals and greys.
                for (size_t i = 0; i < 50; ++i)
                    for (size_t k = 0; k < ch.size(); ++k)
                        vals[k][i] = std::string(space) == "Lab" && k > 0
                                         ? (type == ctUInt8 ? 128 : (type == ctUInt16 ? 32896 : double(128.0f / 255.0f)))
                                         : vals[0][i];
                std::vector<float> y0(size_t(w) * h);
                for (float& v : y0)
                    v = float(d(rng) * 1.2 - 0.1 * m);  // also below 0 and above M
                const DataChannel avg = ModesTest::floatChannel(w, h, y0);
                PixelPlane p = makePlane(ch, type, w, h, vals);
                // The pass rewrites p in place; vals keeps the input for the reference below.
                SL_process_plain(p, avg, RectT<int>(0, 0, w, h), kPairs, custom, nullptr);
                const std::string s = space;
                // bad counts samples outside the tolerance and off counts those that differ at
                // all; off is just printed and does not fail the test.
                size_t bad = 0, off = 0;
                double worst = 0;
                std::vector<std::vector<double>> got;
                for (Channel c : ch)
                    got.push_back(samples(p, c));
                for (size_t i = 0; i < y0.size(); ++i) {
                    std::vector<double> want(ch.size());
                    // The reference works in float from here on, since a result in double could
                    // round to another integer and break the exact comparison.
                    const float fm = float(m);
                    if (s == "Gray" || s == "Lab") {
                        SL_Param pair = s == "Gray" ? kPairs[6] : kPairs[0];
                        if (s == "Lab" && custom)
                            pair = refLab(float(vals[1][i]), float(vals[2][i]), type, kPairs);
                        const float v = float(vals[0][i]);
                        // The offset is scaled by the root of the sample itself, so black stays
                        // black whatever its surroundings.
                        want[0] = refStore(v + refDelta(y0[i], fm, pair) * std::sqrt(v / fm), type);
                        // A and B must come back exactly as they went in, since just L is
                        // corrected.
                        for (size_t k = 1; k < ch.size(); ++k)
                            want[k] = vals[k][i];
                    } else {
                        const float R = float(vals[0][i]), G = float(vals[1][i]), B = float(vals[2][i]);
                        const SL_Param pair = custom ? refRGB(R, G, B, fm, kPairs) : kPairs[0];
                        // The pixel is split into luminance and two colour differences; the offset
                        // is applied to Y, and U and V are added back unchanged.
                        const float Y = 0.299f * R + 0.587f * G + 0.114f * B;
                        const float U = -0.16874f * R - 0.33126f * G + 0.5f * B;
                        const float V = 0.5f * R - 0.41869f * G - 0.08131f * B;
                        // The weight is the root of the plain mean of R, G and B, not of the
                        // luminance Y.
                        const float avgc = (R + G + B) / (3 * fm);
                        // The new luminance is limited to the range before the colour is added
                        // back; a channel can still leave the range afterwards, and refStore
                        // clamps it a second time.
                        const float Yp = std::min(std::max(Y + refDelta(y0[i], fm, pair) * std::sqrt(avgc), 0.0f), fm);
                        want = {refStore(Yp + 1.402f * V, type), refStore(Yp - 0.34414f * U - 0.71414f * V, type),
                                refStore(Yp + 1.772f * U, type)};
                    }
                    for (size_t k = 0; k < ch.size(); ++k) {
                        const double e = std::fabs(got[k][i] - want[k]);
                        worst = std::max(worst, e);
                        off += got[k][i] != want[k] ? 1 : 0;
                        // Without the hue the pass is the formulas, bit for
                        // bit; the hue, in double precision here, may move an
                        // integer sample across a rounding boundary.
                        const double tol = type == ctFloat ? 1e-6 : (custom && s != "Gray" ? 1 : 0);
                        // The negated test also catches a NaN difference. bad grows just for
                        // failing samples, and three reports per variant keep a broken pass from
                        // flooding the log.
                        if (!(e <= tol) && bad++ < 3)
                            ADD_FAILURE() << s << " type " << type << " custom " << custom << " pixel " << i
                                          << " channel " << k << ": " << got[k][i] << " want " << want[k];
                    }
                }
                std::printf("%s type %d custom %d: %zu of %zu samples differ, by at most %.3g\n", space, type,
                            int(custom), off, y0.size() * ch.size(), worst);
            }
}

TEST(ShadowPixels, EdgeCases)
{
    // With all seven pairs equal the choice of pair does not matter, and with no light amount the
    // pass can just lift.
    const SL_Param all[7] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    // Black is never changed; Y0 below 0 counts as 0 (full lift), above M as M.
    PixelPlane g = makePlane({Channel::Gray}, ctUInt8, 4, 1, {{0, 100, 100, 100}});
    // Four pixels, four cases: black under a dark average, Y0 below 0, Y0 at 0, and Y0 above the
    // maximum.
    SL_process_plain(g, ModesTest::floatChannel(4, 1, {0, -50, 0, 1000}), RectT<int>(0, 0, 4, 1), all, false, nullptr);
    const auto v = samples(g, Channel::Gray);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], v[2]);
    EXPECT_EQ(v[3], 100);  // y = 1: no lift left
    // 100 + 0.4 * 255 * sqrt(100/255) = 163.87
    EXPECT_EQ(v[1], 164);

    // A negative float sample: the root of 0, and the store clamps to 0 (no NaN).
    PixelPlane f = makePlane({Channel::Gray}, ctFloat, 1, 1, {{-0.01}});
    SL_process_plain(f, ModesTest::floatChannel(1, 1, {0}), RectT<int>(0, 0, 1, 1), all, false, nullptr);
    EXPECT_EQ(samples(f, Channel::Gray)[0], 0.0);
    PixelPlane fr = makePlane({Channel::Red, Channel::Green, Channel::Blue}, ctFloat, 1, 1, {{-0.01}, {-0.01}, {-0.01}});
    SL_process_plain(fr, ModesTest::floatChannel(1, 1, {0}), RectT<int>(0, 0, 1, 1), all, true, nullptr);
    // Y' is 0; the chroma of -0.01 grey is 0 up to float rounding.
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
        EXPECT_FALSE(std::isnan(samples(fr, c)[0]));
        EXPECT_NEAR(samples(fr, c)[0], 0.0, 1e-6);
    }

    // Ties to even: find a shadow amount whose result is exactly v + 0.5
    // (Y0 = 0, so the offset is 0.4 a 255 sqrt(v / 255)); 12.5 is stored as
    // 12 and 13.5 as 14, where rounding half away from zero gave 13 and 14.
    for (int v0 : {12, 13}) {
        const float v = float(v0), root = std::sqrt(v / 255.0f);
        // Solves 0.4 a * 255 * root = 0.5 for a; for v = 12 the root is about 0.217 and a about
        // 0.0226.
        float a = 0.5f / (0.4f * 255.0f * root);
        // Float rounding may leave the sum a step beside the tie, so a moves one representable
        // value at a time towards it, up to 4096 steps.
        for (int k = 0; k < 4096 && v + (0.4f * a) * 255.0f * root != v + 0.5f; ++k)
            a = std::nextafter(a, v + (0.4f * a) * 255.0f * root < v + 0.5f ? 1.0f : 0.0f);
        // If the search missed the exact tie, the check below would say nothing about how ties are
        // rounded.
        ASSERT_EQ(v + (0.4f * a) * 255.0f * root, v + 0.5f) << v0;
        const SL_Param tie[7] = {{a, 0}, {a, 0}, {a, 0}, {a, 0}, {a, 0}, {a, 0}, {a, 0}};
        PixelPlane t = makePlane({Channel::Gray}, ctUInt8, 1, 1, {{v}});
        SL_process_plain(t, ModesTest::floatChannel(1, 1, {0}), RectT<int>(0, 0, 1, 1), tie, false, nullptr);
        EXPECT_EQ(samples(t, Channel::Gray)[0], v0 == 12 ? 12 : 14);
    }
}

TEST(ShadowPixels, EqualPairsGiveTheSameResultWithAndWithoutIsCustom)
{
    const SL_Param same[7] = {{0.4f, 0.6f}, {0.4f, 0.6f}, {0.4f, 0.6f}, {0.4f, 0.6f},
                              {0.4f, 0.6f}, {0.4f, 0.6f}, {0.4f, 0.6f}};
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> d(0, 65535);
    for (const char* space : {"RGB", "Lab"}) {
        const auto ch = channelsOf(space);
        std::vector<std::vector<double>> vals(3, std::vector<double>(64 * 64));
        for (auto& c : vals)
            for (double& v : c)
                v = d(rng);
        std::vector<float> y0(64 * 64);
        // The averages span the full 16-bit range, so both curves and their flat parts take part.
        for (float& v : y0)
            v = float(d(rng));
        const DataChannel avg = ModesTest::floatChannel(64, 64, y0);
        // b is made before either pass runs, so both start from the same samples.
        PixelPlane a = makePlane(ch, ctUInt16, 64, 64, vals), b = a;
        SL_process_plain(a, avg, RectT<int>(0, 0, 64, 64), same, false, nullptr);
        SL_process_plain(b, avg, RectT<int>(0, 0, 64, 64), same, true, nullptr);
        // Blending equal pairs gives the pair back whatever the hue and saturation, so the samples
        // are compared exactly and without a tolerance.
        for (Channel c : ch)
            EXPECT_EQ(samples(a, c), samples(b, c)) << space;
    }
}

TEST(ShadowPixels, HueThatRoundsToAFullTurnIsRed)
{
    // (1, 0, 1e-7): the hue angle 2 pi - 8.7e-8 rounds to 2 pi, h6 = 6.
    const SL_Param p[7] = {{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}};
    // Red and grey have distinct pairs and the other hues have zeros, so a share from a wrong slot
    // would show. The smallest channel is 0, hence full saturation and no grey share.
    const SL_Param got = calcParamRGB(1.0f, 0.0f, 1e-7f, 1.0f, p);
    EXPECT_EQ(got.nShadowAmount, 1.0f);
    EXPECT_EQ(got.nLightAmount, 0.0f);
    // The split has to wrap as well: an index of 6 would select the grey pair and 7 would lie
    // outside the array.
    const s_doze dz = calcDoze(1.0f, 0.0f, 1e-7f);
    EXPECT_EQ(dz.hue0, 0);
    EXPECT_EQ(dz.hue1, 1);
    EXPECT_FLOAT_EQ(dz.doze0, 1.0f);
    EXPECT_EQ(dz.doze1, 0.0f);
}

TEST(ShadowPixels, NeutralLabTakesTheGreyPairAlone)
{
    const SL_Param p[7] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 0}};
    struct Case {
        int type;
        double n;
    };
    for (const Case& c : {Case{ctUInt8, 128}, Case{ctUInt16, 32896}, Case{ctFloat, double(128.0f / 255.0f)}}) {
        const double m = c.type == ctUInt8 ? 255 : (c.type == ctUInt16 ? 65535 : 1);
        PixelPlane lab = makePlane({Channel::L, Channel::A, Channel::B}, c.type, 1, 1, {{0.5 * m}, {c.n}, {c.n}});
        // The copy holds the lightness as stored: 0.5 * 255 = 127.5 is cut to 127 when the plane
        // is made, so comparing with 0.5 * m would fail.
        const PixelPlane before = lab;
        SL_process_plain(lab, ModesTest::floatChannel(1, 1, {float(0.5 * m)}), RectT<int>(0, 0, 1, 1), p, true, nullptr);
        // The grey pair does nothing; any share of the others would move L.
        EXPECT_EQ(samples(lab, Channel::L), samples(before, Channel::L)) << c.type;
    }
}

TEST(ShadowPixels, RectangleInsideOneTileAndCancelInTheFirstTile)
{
    const SL_Param p[7] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    const int w = 200, h = 130;
    const DataChannel avg = ModesTest::floatChannel(w, h, std::vector<float>(size_t(w) * h, 0.0f));
    PixelPlane a = makePlane({Channel::Gray}, ctUInt8, w, h, {{100}});
    ModesTest::CancelAtStep count(0);
    // The right and bottom edges are exclusive, as the check below shows: columns 70 to 74 and
    // rows 10 and 11 change. With tiles of 64 they lie in one tile, hence a single step.
    SL_process_plain(a, avg, RectT<int>(70, 10, 75, 12), p, false, &count);
    EXPECT_EQ(count.steps(), 1);
    const auto v = samples(a, Channel::Gray);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(v[size_t(y) * w + x], x >= 70 && x < 75 && y >= 10 && y < 12 ? 164 : 100) << x << "," << y;

    // Cancelling at the first step must leave the first 64 x 64 tile finished and the rest at 100,
    // with no half-written tile.
    PixelPlane b = makePlane({Channel::Gray}, ctUInt8, w, h, {{100}});
    ModesTest::CancelAtStep first(1);
    SL_process_plain(b, avg, RectT<int>(0, 0, w, h), p, false, &first);
    EXPECT_EQ(first.steps(), 1);
    const auto u = samples(b, Channel::Gray);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(u[size_t(y) * w + x], x < 64 && y < 64 ? 164 : 100) << x << "," << y;
}

TEST(ShadowPixels, UnsupportedPlanesThrowBeforeChangingAnything)
{
    const SL_Param p[7] = {};
    const DataChannel avg = ModesTest::floatChannel(2, 2, {0, 0, 0, 0});
    PixelPlane cmyk(ChannelSet::standardChannels(Ombri::DataStorage::ColorSpace::CMYK, false), ctUInt8, SizeT<int>(2, 2));
    try {
        SL_process_plain(cmyk, avg, RectT<int>(0, 0, 2, 2), p, true, nullptr);
        // Reached just when the call returns without throwing; an exception of a type other than
        // logic_error also fails the test.
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space in SL_process_plain");
    }
    // Gray is a supported space, so this plane gets past the colour check and has to be refused
    // for its sample type, with a message of its own.
    PixelPlane dbl(ChannelSet{Channel::Gray}, Ombri::DataStorage::ctDouble, SizeT<int>(2, 2));
    try {
        SL_process_plain(dbl, avg, RectT<int>(0, 0, 2, 2), p, true, nullptr);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "unexpected channel type in SL_process_plain");
    }
}

TEST(ShadowDoze, SplitsOfTheCases)
{
    struct Case {
        float r, g, b;
        int h0, h1;
        float d0, d1;
    };
    // What the two weights leave of 1 is the grey share: grey itself has both at 0, and (1, 0.5,
    // 0.5) has s = 0.25 and leaves 0.3164. (1, 0.5, 0) is at 30 degrees, halfway between hues 0
    // and 1, so each gets 0.5.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, 0, 0, 0, 0},
        {1, 0, 0, 0, 1, 1, 0},
        {1, 0.5f, 0.5f, 0, 1, 0.68359375f, 0},
        {1, 1, 0, 1, 2, 1, 0},
        {0, 0, 1, 4, 5, 1, 0},
        {1, 0.5f, 0, 0, 1, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        const s_doze d = calcDoze(c.r, c.g, c.b);
        // The indices are compared exactly and the weights loosely, because a hue angle in float
        // carries a visible error.
        EXPECT_EQ(d.hue0, c.h0) << c.r << c.g << c.b;
        EXPECT_EQ(d.hue1, c.h1) << c.r << c.g << c.b;
        EXPECT_NEAR(d.doze0, c.d0, 2e-3) << c.r << c.g << c.b;
        EXPECT_NEAR(d.doze1, c.d1, 2e-3) << c.r << c.g << c.b;
    }
}

} // namespace ShadowPixelsTestFile
