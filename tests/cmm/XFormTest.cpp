// Colour transforms: the routine a build chooses, the intent fall-backs, the
// accuracy of real conversions against the sRGB and CIELAB formulas, proofing
// and gamut alarm, device links, and the failures a build reports.
//
// Precalculated builds are slow under the sanitizers: the expensive transforms
// are built once per suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cmm/ColorSpace.h"
#include "cmm/PixelFormatWord.h"
#include "cmm/SetTagValue.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "tests/common/LogCapture.h"

namespace XFormTestFile {

using namespace Ombri::CMM;
namespace W = Ombri::CMM::PixelFormatWord;

namespace {

// The last argument is the sample size in bytes. The Lab word with 0 there is the floating-point
// one: the buffers converted with it below are vectors of float, while the words with 2 and 1 go
// with uint16_t and uint8_t.
constexpr unsigned kRGB16 = W::make(CMM_RGB, 3, 0, 2);
constexpr unsigned kRGB8 = W::make(CMM_RGB, 3, 0, 1);
constexpr unsigned kCMYK16 = W::make(CMM_CMYK, 4, 0, 2);
constexpr unsigned kLabFloat = W::make(CMM_Lab, 3, 0, 0);
constexpr unsigned kLab16 = W::make(CMM_Lab, 3, 0, 2);
constexpr unsigned kGray8 = W::make(CMM_Gray, 1, 0, 1);

// Used on its own, this flag makes a build keep the profile stages instead of sampling them into a
// grid. The tests take such a transform as the exact reference for the default route.
constexpr XFormFlags kNoPrecalc = XFormFlags(NoPrecalculation);

// Lab and gray profile creation take the white as a pointer to xyY, so callers keep the result in
// a named local and pass its address.
sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(sCIEXYZ::D50());
    return w;
}

// Converts `count` pixels through an engine converter around `xform`.
template <class In, class Out>
std::vector<Out> Convert(const cXForm& xform, const std::vector<In>& src, int count)
{
    // In and Out must match the sample types of the two format words, because DoTransform gets
    // bare pointers and cannot check them. The usability check is an EXPECT, since a fatal ASSERT
    // does not compile in a function that returns a value.
    const cInternalProcessing conv(xform);
    EXPECT_TRUE(conv.IsUsable());
    // The buffer is counted in samples, not pixels: three pixels of 16-bit CMYK need 4 * 3 = 12
    // entries. The source must likewise hold a full set of input samples for each of the pixels.
    std::vector<Out> dst(static_cast<size_t>(W::samples(xform.outputFormat)) * static_cast<size_t>(count));
    conv.DoTransform(src.data(), dst.data(), count);
    return dst;
}

// sRGB (IEC 61966-2-1) to CIELAB under D50, by the published formulas and the
// Bradford-adapted sRGB matrix: an answer independent of the engine.
sCIELab ReferenceLab(double r, double g, double b)
{
    // Undoes the sRGB transfer curve, with the straight segment near black. For example 0.5
    // becomes (0.555 / 1.055)^2.4, about 0.214.
    auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double R = lin(r), G = lin(g), B = lin(b);
    // The rows sum to about 0.9642, 1.0000 and 0.8252, so device white lands on the D50 white used
    // as divisor below. It then gives L 100 with a and b within about 0.03 of zero.
    const double X = 0.4360747 * R + 0.3850649 * G + 0.1430804 * B;
    const double Y = 0.2225045 * R + 0.7168786 * G + 0.0606169 * B;
    const double Z = 0.0139322 * R + 0.0971045 * G + 0.7141733 * B;
    // The CIELAB function: a cube root above 216/24389, a straight line below. At t = 0 the line
    // gives 16/116, which makes L = 116 * 16/116 - 16 = 0 for black.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(X / 0.9642), fy = f(Y / 1.0), fz = f(Z / 0.8249);
    return sCIELab(static_cast<float>(116.0 * fy - 16.0), static_cast<float>(500.0 * (fx - fy)),
                   static_cast<float>(200.0 * (fy - fz)));
}

// Plain Euclidean distance in Lab (the 1976 formula), so a limit of 1.0 means about one just
// visible step.
double DeltaE(const sCIELab& a, const sCIELab& b)
{
    return std::sqrt(double(a.L - b.L) * (a.L - b.L) + double(a.a - b.a) * (a.a - b.a)
                     + double(a.b - b.b) * (a.b - b.b));
}

// A copy of `source` that keeps only the LUT tags named (and the white point).
cProfile::ptr_t LutOnlyCopy(const cProfile& source, std::initializer_list<icTagSignature> keep)
{
    // The header fields are copied by hand because the build reads them to match words and pick
    // stages. No colorants or curves are carried over, so the copy can be read through its tables
    // alone.
    cProfile::ptr_t p(new cProfile);
    p->deviceClass = source.deviceClass;
    p->colorSpace = source.colorSpace;
    p->pcs = source.pcs;
    p->version = source.version;
    SetTagValue(*p, icSigMediaWhitePointTag, source.mediaWhitePoint);
    for (icTagSignature s : keep) {
        // The cast is unchecked, so `keep` may name only tags whose value is a cLUT. A tag the
        // source does not have comes back null and is left out of the copy without a failure.
        const auto* lut = static_cast<const cLUT*>(source.Tag(s));
        if (lut)
            SetTagValue(*p, s, *lut);
    }
    return p;
}

// Grid sampler that writes a node's own coordinates as its output, which makes the table an
// identity. It copies exactly three values, so it fits only grids with three inputs and at least
// three outputs.
int CopyNode(const uint16_t* in, uint16_t* out, void*)
{
    std::copy(in, in + 3, out);
    return 1;
}

// An RGB to RGB device link whose 'A2B0' is an identity grid of two points.
cProfile::ptr_t IdentityLink()
{
    cProfile::ptr_t p(new cProfile);
    p->deviceClass = icSigLinkClass;
    p->colorSpace = icSigRgbData;
    // In a device link this field names the colour space of the output side, not a connection
    // space. DeviceLinks relies on it when it expects a Lab output word to be refused.
    p->pcs = icSigRgbData;
    // Two points per axis are enough, because an identity is linear along each channel and
    // interpolation between the corners 0 and 65535 reproduces it up to rounding.
    cLUT lut(2, 3, 3, false);
    EXPECT_TRUE(lut.Sample3DGrid(&CopyNode, nullptr, SamplerFlags()));
    SetTagValue(*p, icSigAToB0Tag, lut);
    return p;
}

// Holds the profiles that the tests share. They are built once and must stay unchanged, as a later
// test would see an edit; a test that needs an altered profile creates its own, as strangePCS
// does.
class CmmXFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const sCIExyY d50 = D50xyY();
        sRGB = cProfile::Create_sRGB();
        // A second, separately created sRGB profile, so that a transform can have two distinct
        // profile objects at its ends and still be close to the identity.
        sRGB2 = cProfile::Create_sRGB();
        lab = cProfile::CreateLab(&d50);
        cmyk = cProfile::Create_CMYK();
        ASSERT_TRUE(sRGB && sRGB2 && lab && cmyk);
    }
    // Releases the profiles when the suite ends instead of leaving them to the destruction of
    // statics at program exit.
    static void TearDownTestSuite()
    {
        sRGB = nullptr;
        sRGB2 = nullptr;
        lab = nullptr;
        cmyk = nullptr;
    }
    static cProfile::ptr_t sRGB, sRGB2, lab, cmyk;
};
cProfile::ptr_t CmmXFormTest::sRGB, CmmXFormTest::sRGB2, CmmXFormTest::lab, CmmXFormTest::cmyk;

// Builds the same sRGB pair along several routes, pins the routine each build selects, then runs
// three of them on the same colours. Since both ends are the same profile, the source values serve
// as the expected result.
TEST_F(CmmXFormTest, RoutineChoiceBetweenTwoSRGBProfiles)
{
    const cXForm pre(sRGB.get(), kRGB16, sRGB2.get(), kRGB16, icPerceptual, XFormFlags());
    ASSERT_TRUE(pre.IsValid());
    // 33 points is the default density for three inputs; the rows of the next test show 17 when
    // LowResPrecalc is set.
    EXPECT_EQ(pre.deviceLink.grid.gridPoints, 33);
    EXPECT_EQ(pre.deviceLink.inputCount, 3);
    EXPECT_EQ(pre.deviceLink.outputCount, 3);
    EXPECT_TRUE(pre.deviceLink.grid.tetrahedral);
    // Input curves have to be applied before the grid lookup, so a table that has them needs the
    // full evaluation. Only a bare grid may go straight to the tetrahedral 16-bit routine. Either
    // outcome is accepted here, as long as flag and routine agree.
    if (pre.deviceLink.flags & LutInputCurves) {
        EXPECT_TRUE(pre.routine == &cXForm::DoPrecalc);
    } else {
        EXPECT_TRUE(pre.routine == &cXForm::DoPrecalcTetra16);
    }

    // Two matrix-shaper profiles without precalculation collapse into a single shaper step that
    // runs from device to device.
    const cXForm fused(sRGB.get(), kRGB16, sRGB2.get(), kRGB16, icPerceptual, kNoPrecalc);
    ASSERT_TRUE(fused.IsValid());
    EXPECT_TRUE(fused.routine == &cXForm::DoMatrixShaper);

    // Asking for black point compensation keeps this pair off the fused shaper. That is how this
    // test, and the fused test at the end, obtain a staged transform of the same two profiles to
    // compare with.
    const cXForm staged(sRGB.get(), kRGB16, sRGB2.get(), kRGB16, icPerceptual,
                        XFormFlags(BlackPointCompensation | NoPrecalculation));
    ASSERT_TRUE(staged.IsValid());
    EXPECT_TRUE(staged.routine == &cXForm::DoNormal);
    EXPECT_TRUE(staged.inputStage == &cXForm::ShaperMatrixToPCS);
    EXPECT_TRUE(staged.outputStage == &cXForm::PCStoShaperMatrix);

    // Absolute colorimetry never takes the fused shaper.
    const cXForm absolute(sRGB.get(), kRGB16, sRGB2.get(), kRGB16, icAbsoluteColorimetric, kNoPrecalc);
    ASSERT_TRUE(absolute.IsValid());
    EXPECT_TRUE(absolute.routine == &cXForm::DoNormal);

    // The three agree with each other on a spread of colours (the same profile
    // on both sides: close to the identity).
    std::vector<uint16_t> src;
    // The steps give 6 * 4 * 9 = 216 colours. Red and green end exactly on 65535 (5 * 13107 and 3
    // * 21845), while blue ends on 8 * 8191 = 65528.
    for (int r = 0; r <= 65535; r += 13107)
        for (int g = 0; g <= 65535; g += 21845)
            for (int b = 0; b <= 65535; b += 8191) {
                src.push_back(uint16_t(r));
                src.push_back(uint16_t(g));
                src.push_back(uint16_t(b));
            }
    const int n = static_cast<int>(src.size() / 3);
    const auto a = Convert<uint16_t, uint16_t>(pre, src, n);
    const auto b = Convert<uint16_t, uint16_t>(fused, src, n);
    const auto c = Convert<uint16_t, uint16_t>(staged, src, n);
    // The limits are in 16-bit units: 200 is about 0.3 percent of full scale and 64 about 0.1
    // percent. The fused route is held to the tighter one.
    for (size_t i = 0; i < src.size(); ++i) {
        EXPECT_NEAR(a[i], src[i], 200) << "precalculated, sample " << i;
        EXPECT_NEAR(b[i], src[i], 64) << "fused, sample " << i;
        EXPECT_NEAR(c[i], src[i], 200) << "staged, sample " << i;
    }
}

// Pins how the precalculated routine depends on the number of inputs, the interpolation kind and
// the presence of input curves. A row that stops matching means the choice or the grid density has
// changed.
TEST_F(CmmXFormTest, PrecalculatedRoutineFollowsTheShapeOfTheLUT)
{
    // The 17-point rows set LowResPrecalc. For CMYK that still means 17^4 = 83521 nodes, against
    // 33^3 = 35937 for the full RGB grid.
    const struct {
        const char* name;
        const cProfile* in;
        unsigned inWord;
        const cProfile* out;
        unsigned outWord;
        XFormFlags flags;
        cXForm::Routine routine;
        int gridPoints;
    } rows[] = {
        // A bare trilinear grid is interpolated directly.
        {"Lab without prelinearisation", lab.get(), kLab16, sRGB.get(), kRGB16,
         XFormFlags(NoPrelinearization | LowResPrecalc), &cXForm::DoPrecalc3Inputs, 17},
        // RGB is tetrahedral.
        {"RGB without prelinearisation", sRGB.get(), kRGB16, lab.get(), kLab16, XFormFlags(NoPrelinearization),
         &cXForm::DoPrecalcTetra16, 33},
        // Four inputs go through the LUT's own evaluation.
        {"CMYK", cmyk.get(), kCMYK16, sRGB.get(), kRGB16, XFormFlags(LowResPrecalc), &cXForm::DoPrecalc, 17},
    };
    for (const auto& r : rows) {
        const cXForm x(r.in, r.inWord, r.out, r.outWord, icPerceptual, r.flags);
        ASSERT_TRUE(x.IsValid()) << r.name;
        EXPECT_TRUE(x.routine == r.routine) << r.name;
        EXPECT_EQ(x.deviceLink.grid.gridPoints, r.gridPoints) << r.name;
    }
    // Lab input with prelinearisation gets the Lab input curves: full evaluation.
    const cXForm withCurves(lab.get(), kLab16, sRGB.get(), kRGB16, icPerceptual, XFormFlags(LowResPrecalc));
    ASSERT_TRUE(withCurves.IsValid());
    // The routine is pinned only when the build did attach curves, because the choice of DoPrecalc
    // follows from that flag and not from the Lab input as such.
    if (withCurves.deviceLink.flags & LutInputCurves) {
        EXPECT_TRUE(withCurves.routine == &cXForm::DoPrecalc);
    }
}

// Checks both forward routes against ReferenceLab, which shares no code with the engine, and then
// both return routes by converting the device values back to Lab. Comparing in Lab keeps one limit
// meaningful for dark and light colours alike, which raw 16-bit differences would not.
TEST_F(CmmXFormTest, SRGBToLabMatchesTheFormulasAndRoundTrips)
{
    // Forward precalculated and staged; back staged and precalculated.
    const cXForm toLab(sRGB.get(), kRGB16, lab.get(), kLabFloat, icPerceptual, XFormFlags());
    const cXForm toLabStaged(sRGB.get(), kRGB16, lab.get(), kLabFloat, icRelativeColorimetric, kNoPrecalc);
    const cXForm fromLab(lab.get(), kLabFloat, sRGB.get(), kRGB16, icPerceptual, XFormFlags());
    const cXForm fromLabStaged(lab.get(), kLabFloat, sRGB.get(), kRGB16, icRelativeColorimetric, kNoPrecalc);
    ASSERT_TRUE(toLab.IsValid());
    ASSERT_TRUE(toLabStaged.IsValid());
    ASSERT_TRUE(fromLab.IsValid());
    ASSERT_TRUE(fromLabStaged.IsValid());
    // The Lab profile works through a table, so its side of the chain is a LUT stage in either
    // direction, even though the other side is a matrix-shaper.
    EXPECT_TRUE(toLabStaged.outputStage == &cXForm::PCStoLUT);
    EXPECT_TRUE(fromLabStaged.inputStage == &cXForm::LUTtoPCS);

    std::vector<uint16_t> rgb;
    // The 17 levels are multiples of 4096; the last, 65536, is clipped to 65535 so that it does
    // not wrap to 0. This makes 17^3 = 4913 colours, with black as the first pixel and white as
    // the last, an order the checks after the loop depend on.
    for (int r = 0; r < 17; ++r)
        for (int g = 0; g < 17; ++g)
            for (int b = 0; b < 17; ++b) {
                rgb.push_back(uint16_t(std::min(65535, r * 4096)));
                rgb.push_back(uint16_t(std::min(65535, g * 4096)));
                rgb.push_back(uint16_t(std::min(65535, b * 4096)));
            }
    const int n = static_cast<int>(rgb.size() / 3);
    const auto labs = Convert<uint16_t, float>(toLab, rgb, n);
    const auto labsStaged = Convert<uint16_t, float>(toLabStaged, rgb, n);
    // The staged return starts from the staged Lab values and the precalculated return from the
    // precalculated ones. The second round trip therefore adds up the grid errors of both
    // directions.
    const auto back = Convert<float, uint16_t>(fromLabStaged, labsStaged, n);
    const auto backPre = Convert<float, uint16_t>(fromLab, labs, n);
    // Both returns are measured with the staged forward transform, so the measurement itself
    // brings in no grid error.
    const auto labsBack = Convert<uint16_t, float>(toLabStaged, back, n);
    const auto labsBackPre = Convert<uint16_t, float>(toLabStaged, backPre, n);

    auto at = [](const std::vector<float>& v, int i) { return sCIELab(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };
    double worstPre = 0;
    for (int i = 0; i < n; ++i) {
        const sCIELab want = ReferenceLab(rgb[3 * i] / 65535.0, rgb[3 * i + 1] / 65535.0, rgb[3 * i + 2] / 65535.0);
        const std::string where = "rgb " + std::to_string(rgb[3 * i]) + " " + std::to_string(rgb[3 * i + 1]) + " "
            + std::to_string(rgb[3 * i + 2]);
        ASSERT_LT(DeltaE(want, at(labs, i)), 1.0) << where;
        ASSERT_LT(DeltaE(want, at(labsStaged, i)), 1.0) << where;
        ASSERT_LT(DeltaE(at(labsStaged, i), at(labsBack, i)), 1.0) << where;
        ASSERT_LT(DeltaE(at(labsStaged, i), at(labsBackPre, i)), 1.0) << where;
        // Kept for the report only: the worst error of the precalculated round trip is recorded so
        // that a drift below the limit of 1.0 can still be noticed.
        worstPre = std::max(worstPre, DeltaE(at(labsStaged, i), at(labsBackPre, i)));
    }
    RecordProperty("worstPrecalculatedRoundTrip", std::to_string(worstPre));
    // White and black land on L 100 and L 0, neutral.
    EXPECT_NEAR(labs[3 * (n - 1)], 100.0f, 0.1f);
    EXPECT_NEAR(labs[3 * (n - 1) + 1], 0.0f, 0.1f);
    EXPECT_NEAR(labs[0], 0.0f, 0.1f);
}

// Runs the full 8-bit gray ramp on both routes. Neutrality is checked on the spread of the three
// channels and order on green alone, which is enough because red and blue may differ from green by
// at most 1.
TEST_F(CmmXFormTest, GrayToSRGBIsMonotonicAndNeutral)
{
    cGammaTable curve;
    const float gamma = 2.2f;
    // One parameter stands for a pure power curve, here sampled at 1024 entries.
    curve.Build(1024, 1, &gamma);
    const sCIExyY d50 = D50xyY();
    const cProfile::ptr_t gray = cProfile::CreateGray(&d50, &curve);
    ASSERT_TRUE(gray);
    std::vector<uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = uint8_t(i);
    for (XFormFlags flags : {XFormFlags(), kNoPrecalc}) {
        const cXForm xform(gray.get(), kGray8, sRGB.get(), kRGB8, icPerceptual, flags);
        ASSERT_TRUE(xform.IsValid()) << "flags " << flags;
        const auto out = Convert<uint8_t, uint8_t>(xform, ramp, 256);
        EXPECT_EQ(out[0], 0);
        // Entry 255 * 3 is the red sample of the last pixel; the neutrality check in the loop ties
        // green and blue to it.
        EXPECT_EQ(out[255 * 3], 255);
        for (int i = 0; i < 256; ++i) {
            const int r = out[3 * i];
            const int g = out[3 * i + 1];
            const int b = out[3 * i + 2];
            EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 1) << "gray " << i;
            // Gamma 2.2 and the sRGB curve are close: no value strays far.
            EXPECT_NEAR(g, i, 12) << "gray " << i;
            if (i > 0) {
                // The output is interleaved RGB, so 3 * (i - 1) + 1 is the green of the previous
                // gray. Equal neighbours are allowed, since 8-bit rounding can merge two levels.
                EXPECT_GE(g, out[3 * (i - 1) + 1]) << "gray " << i << " flags " << flags;
            }
        }
    }
}

// A profile may lack the tables of some intents, and the build must then fall back to the
// perceptual pair without logging a critical message. Intent 0 runs first and supplies the
// reference for the others.
TEST_F(CmmXFormTest, ProfileWithOnlyPerceptualTablesServesEveryIntent)
{
    const cProfile::ptr_t only0 = LutOnlyCopy(*cmyk, {icSigAToB0Tag, icSigBToA0Tag});
    // Four CMYK pixels: bare paper, solid cyan, a mixture and solid black. The checks after the
    // loop count on the first two being in this order.
    const std::vector<uint16_t> device = {0, 0, 0, 0, 65535, 0, 0, 0, 10000, 20000, 30000, 40000, 0, 0, 0, 65535};
    const std::vector<float> labs = {50.0f, 0.0f, 0.0f, 60.0f, 20.0f, -30.0f, 90.0f, 0.0f, 60.0f};
    std::vector<float> inputRef;
    std::vector<uint16_t> outputRef;
    for (int intent = 0; intent < 4; ++intent) {
        OmbriTest::LogCapture log;
        const cXForm in(only0.get(), kCMYK16, lab.get(), kLabFloat, icRenderingIntent(intent), kNoPrecalc);
        const cXForm out(lab.get(), kLabFloat, only0.get(), kCMYK16, icRenderingIntent(intent), kNoPrecalc);
        ASSERT_TRUE(in.IsValid()) << "intent " << intent;
        ASSERT_TRUE(out.IsValid()) << "intent " << intent;
        EXPECT_TRUE(log.criticals().isEmpty()) << log.criticals().join("|").toStdString();
        const auto a = Convert<uint16_t, float>(in, device, 4);
        const auto b = Convert<float, uint16_t>(out, labs, 3);
        // Intents 1 and 2 must match the perceptual result exactly. Intent 3, absolute
        // colorimetric, is only required to build and run, because it also takes the media white
        // into account and may give other numbers from the same tables.
        if (intent == 0) {
            inputRef = a;
            outputRef = b;
        } else if (intent < 3) {
            // The same tables are read: the same answers.
            EXPECT_EQ(a, inputRef) << "intent " << intent;
            EXPECT_EQ(b, outputRef) << "intent " << intent;
        }
    }
    // Paper white reads as L 100 and solid cyan is a blue-green.
    EXPECT_NEAR(inputRef[0], 100.0f, 0.5f);
    // Entries 3 to 5 are the Lab of solid cyan, so 4 and 5 are its a and b; both negative means
    // green and blue.
    EXPECT_LT(inputRef[4], -10.0f);
    EXPECT_LT(inputRef[5], -10.0f);
}

// An output profile normally needs a BToA table. Here it has only AToB0, and the result must equal
// the one from the complete Lab profile bit for bit, so the comparison has no tolerance.
TEST_F(CmmXFormTest, AbstractOutputWithOnlyAToBIsReadThroughIt)
{
    const cProfile::ptr_t abstractLab = LutOnlyCopy(*lab, {icSigAToB0Tag});
    ASSERT_FALSE(abstractLab->HasTag(icSigBToA0Tag));
    const cXForm viaAbstract(sRGB.get(), kRGB16, abstractLab.get(), kLabFloat, icRelativeColorimetric, kNoPrecalc);
    const cXForm viaLab(sRGB.get(), kRGB16, lab.get(), kLabFloat, icRelativeColorimetric, kNoPrecalc);
    ASSERT_TRUE(viaAbstract.IsValid());
    EXPECT_TRUE(viaAbstract.outputStage == &cXForm::PCStoLUT);
    const std::vector<uint16_t> src = {65535, 0, 0, 1000, 50000, 20000, 65535, 65535, 65535};
    EXPECT_EQ((Convert<uint16_t, float>(viaAbstract, src, 3)), (Convert<uint16_t, float>(viaLab, src, 3)));
}

TEST_F(CmmXFormTest, GamutAlarmMarksColoursThePrinterCannotReach)
{
    // Precalculated (DoPrecalGamutCheck) and staged (DoNormal with a gamut table).
    const cXForm pre(sRGB.get(), kRGB16, cmyk.get(), kCMYK16, icRelativeColorimetric, XFormFlags(GamutCheck),
                     cmyk.get(), icRelativeColorimetric);
    // The staged build keeps the gamut table as a separate LUT beside the chain, whereas the
    // precalculated one has a routine of its own for the alarm. Both must mark the same colours.
    const cXForm staged(sRGB.get(), kRGB16, cmyk.get(), kCMYK16, icRelativeColorimetric,
                        XFormFlags(GamutCheck | NoPrecalculation), cmyk.get(), icRelativeColorimetric);
    ASSERT_TRUE(pre.IsValid());
    ASSERT_TRUE(staged.IsValid());
    EXPECT_TRUE(pre.routine == &cXForm::DoPrecalGamutCheck);
    EXPECT_TRUE(staged.routine == &cXForm::DoNormal);
    EXPECT_TRUE(staged.gamutLUT.IsComplete());

    // A marked pixel carries the alarm value in the first three channels and 0 in the fourth,
    // which is why the expected CMYK vectors end in 0.
    const uint16_t a = cXForm::kAlarm;
    const std::vector<uint16_t> blue = {0, 0, 65535};
    const std::vector<uint16_t> green = {0, 65535, 0};
    const std::vector<uint16_t> grey = {32768, 32768, 32768};
    for (const cXForm* x : {&pre, &staged}) {
        EXPECT_EQ((Convert<uint16_t, uint16_t>(*x, blue, 1)), (std::vector<uint16_t>{a, a, a, 0}));
        EXPECT_EQ((Convert<uint16_t, uint16_t>(*x, green, 1)), (std::vector<uint16_t>{a, a, a, 0}));
        const auto g = Convert<uint16_t, uint16_t>(*x, grey, 1);
        EXPECT_NE(g, (std::vector<uint16_t>{a, a, a, 0})) << "a mid grey prints";
    }
}

// Without the proof this pair would be nearly an identity, so a clear departure from the source
// colour shows that the printer profile took part.
TEST_F(CmmXFormTest, SoftProofShowsThePrinterInTheOutput)
{
    const cXForm proofed(sRGB.get(), kRGB16, sRGB2.get(), kRGB16, icRelativeColorimetric,
                         XFormFlags(SoftProofing | NoPrecalculation), cmyk.get(), icRelativeColorimetric);
    ASSERT_TRUE(proofed.IsValid());
    // The preview table works between the input and output stages, so the transform has to stay
    // staged even though both ends are matrix-shapers.
    EXPECT_TRUE(proofed.previewLUT.IsComplete());
    EXPECT_EQ(proofed.proofPCS, 1);
    EXPECT_TRUE(proofed.routine == &cXForm::DoNormal);
    // Saturated blue cannot print: the proof desaturates it; white is paper white.
    const auto blue = Convert<uint16_t, uint16_t>(proofed, {0, 0, 65535}, 1);
    // Red and green start at 0, so their sum is the light added by the proof. The samples promote
    // to int before the addition, so it cannot wrap at 65535.
    EXPECT_GT(blue[0] + blue[1], 6000);
    const auto white = Convert<uint16_t, uint16_t>(proofed, {65535, 65535, 65535}, 1);
    for (uint16_t v : white)
        EXPECT_GT(v, 64000);
}

TEST_F(CmmXFormTest, WhiteFixMapsWhiteExactly)
{
    // Without prelinearisation the grid is patched at the white node.
    const cXForm xform(sRGB.get(), kRGB16, cmyk.get(), kCMYK16, icPerceptual,
                       XFormFlags(NoPrelinearization | LowResPrecalc));
    ASSERT_TRUE(xform.IsValid());
    EXPECT_EQ(xform.deviceLink.grid.gridPoints, 17);
    EXPECT_FALSE(xform.deviceLink.flags & LutInputCurves);
    EXPECT_TRUE(xform.routine == &cXForm::DoPrecalcTetra16);
    EXPECT_EQ((Convert<uint16_t, uint16_t>(xform, {65535, 65535, 65535}, 1)), (std::vector<uint16_t>{0, 0, 0, 0}));
    // Black is printed with plenty of ink.
    const auto black = Convert<uint16_t, uint16_t>(xform, {0, 0, 0}, 1);
    // Index 3 is the black channel.
    EXPECT_GT(black[3], 40000);
}

// A link describes both ends by itself, so it is built with a null output profile and without
// connection spaces. The blocks go from a correct link, through surplus arguments that are
// reported but tolerated, to mismatches that make the transform invalid.
TEST_F(CmmXFormTest, DeviceLinks)
{
    const cProfile::ptr_t link = IdentityLink();
    {
        OmbriTest::LogCapture log;
        const cXForm xform(link.get(), kRGB16, nullptr, kRGB16, icPerceptual, XFormFlags());
        ASSERT_TRUE(xform.IsValid());
        EXPECT_TRUE(log.criticals().isEmpty()) << log.criticals().join("|").toStdString();
        // The link's own grid serves as the device link and has no input curves, hence the direct
        // tetrahedral routine.
        EXPECT_TRUE(xform.routine == &cXForm::DoPrecalcTetra16);
        EXPECT_EQ(xform.inputPCS, -1);
        EXPECT_EQ(xform.outputPCS, -1);
        const auto out = Convert<uint16_t, uint16_t>(xform, {1000, 30000, 65535}, 1);
        // Values between the two nodes may be off by one through rounding; 65535 lies on a node
        // and must be exact.
        EXPECT_NEAR(out[0], 1000, 1);
        EXPECT_NEAR(out[1], 30000, 1);
        EXPECT_EQ(out[2], 65535);
    }
    {
        // Each capture lives in its own scope, so the messages of one build are not counted for
        // the next.
        OmbriTest::LogCapture log;
        const cXForm xform(link.get(), kRGB16, sRGB.get(), kRGB16, icPerceptual, XFormFlags(), sRGB.get());
        EXPECT_TRUE(xform.IsValid());
        EXPECT_TRUE(log.containsCritical(
            "Output Profile profile should be NULL, since this is a device-link transform\n"));
        EXPECT_TRUE(log.containsCritical("Proofing not supported on device link transforms\n"));
    }
    // Each row changes one word and keeps the other correct, so the message shows which side was
    // refused.
    const struct {
        const char* name;
        unsigned in, out;
        const char* message;
    } rows[] = {
        {"input word CMYK", kCMYK16, kRGB16, "Device link is operating on wrong colorspace on input\n"},
        {"output word Lab", kRGB16, kLab16, "Device link is operating on wrong colorspace on output\n"},
    };
    for (const auto& r : rows) {
        OmbriTest::LogCapture log;
        const cXForm xform(link.get(), r.in, nullptr, r.out, icPerceptual, XFormFlags());
        EXPECT_FALSE(xform.IsValid()) << r.name;
        EXPECT_TRUE(log.containsCritical(r.message)) << r.name;
    }
    // A link-class profile that has no AToB0 table to run.
    cProfile::ptr_t broken(new cProfile);
    broken->deviceClass = icSigLinkClass;
    broken->pcs = icSigRgbData;
    OmbriTest::LogCapture log;
    const cXForm xform(broken.get(), kRGB16, nullptr, kRGB16, icPerceptual, XFormFlags());
    EXPECT_FALSE(xform.IsValid());
    EXPECT_TRUE(log.containsCritical("Noncompliant device-link profile\n"));
}

// Runs one build per row and checks three things together: the message, the validity, and that an
// invalid transform cannot be executed. Message and validity are separate columns because neither
// implies the other: a lost proof is reported on a valid transform, and a named colour input with
// an index word fails silently.
TEST_F(CmmXFormTest, FailuresAreReportedAndLeaveNoRoutine)
{
    // Profiles that fail in particular ways.
    cProfile::ptr_t strangePCS = cProfile::Create_sRGB();
    // Changed on a profile of this test's own, since the shared sRGB must keep its connection
    // space.
    strangePCS->pcs = icSigRgbData;
    const cProfile::ptr_t bare = cProfile::CreateRGB(nullptr, nullptr, nullptr); // no colorants, no curves
    cProfile::ptr_t named(new cProfile);
    named->deviceClass = iccSignature('n', 'm', 'c', 'l');
    const cProfile::ptr_t noPreview = cProfile::CreateRGB(nullptr, nullptr, nullptr);
    // Fifteen inks through a table without grid: usable per pixel, but a
    // fifteen-dimensional grid is far beyond what a LUT may hold.
    cProfile::ptr_t fifteen(new cProfile);
    fifteen->deviceClass = icSigInputClass;
    fifteen->colorSpace = iccSignature('F', 'C', 'L', 'R');
    fifteen->pcs = icSigLabData;
    // The 0 is the number of grid points, so this table has no grid. For scale, three points per
    // axis would already take 3^15 = 14348907 nodes.
    SetTagValue(*fifteen, icSigAToB0Tag, cLUT(0, 15, 3, false));
    const unsigned fifteenWord = W::make(CMM_15Colors, 15, 0, 2);

    const cProfile* s = sRGB.get();
    struct Row {
        const char* name;
        // The build is deferred to a callable so that it runs inside the loop, while that row's
        // LogCapture is alive. Building the transforms in the table itself would lose their
        // messages.
        std::function<void(std::unique_ptr<cXForm>&)> build;
        const char* message; // null: no critical message at all
        bool valid;
    };
    // Intents are plain ints so that rows can pass values outside the enumeration, such as 4 and
    // 7. The inner lambda copies raw profile pointers, so the profiles declared above must outlive
    // the loop.
    auto make = [](const cProfile* in, unsigned inWord, const cProfile* out, unsigned outWord, int intent,
                   XFormFlags flags, const cProfile* proof = nullptr, int proofIntent = 3) {
        return [=](std::unique_ptr<cXForm>& x) {
            x.reset(new cXForm(in, inWord, out, outWord, icRenderingIntent(intent), flags, proof,
                               icRenderingIntent(proofIntent)));
        };
    };
    // Two rows spell their word as a number, channels * 8 + bytes per sample: 3 * 8 + 2 is three
    // 16-bit channels with colour-space code 0, and 10 is one 16-bit channel, the index of a named
    // colour.
    const Row rows[] = {
        {"intent 4", make(s, kRGB16, s, kRGB16, 4, kNoPrecalc), "CreateTransform: intent mismatch\n", false},
        {"proof intent 7", make(s, kRGB16, s, kRGB16, 0, kNoPrecalc, nullptr, 7), "CreateTransform: intent mismatch\n",
         false},
        {"no input", make(nullptr, kRGB16, s, kRGB16, 0, kNoPrecalc), "Input profile cannot be NULL!\n", false},
        {"no output", make(s, kRGB16, nullptr, kRGB16, 0, kNoPrecalc), "Output profile cannot be NULL!\n", false},
        {"RGB word on a CMYK profile", make(cmyk.get(), kRGB16, s, kRGB16, 0, kNoPrecalc),
         "Input profile is operating on wrong colorspace\n", false},
        {"CMYK word on an RGB output", make(s, kRGB16, s, kCMYK16, 0, kNoPrecalc),
         "Output profile is operating on wrong colorspace\n", false},
        {"colour-space code 0 is accepted", make(s, 3 * 8 + 2, s, 3 * 8 + 2, 0, kNoPrecalc), nullptr, true},
        {"named colour input, index word", make(named.get(), 10, s, kRGB16, 0, kNoPrecalc), nullptr, false},
        {"named colour input, other word", make(named.get(), kRGB16, s, kRGB16, 0, kNoPrecalc),
         "Named color needs FMT_NAMED_COLOR_INDEX\n", false},
        {"named colour output", make(s, kRGB16, named.get(), kRGB16, 0, kNoPrecalc),
         "Named color profiles are not supported as output\n", false},
        {"PCS neither XYZ nor Lab", make(strangePCS.get(), kRGB16, lab.get(), kLab16, 0, kNoPrecalc),
         "Invalid PCS\n", false},
        {"RGB without colorants to RGB", make(s, kRGB16, bare.get(), kRGB16, 0, kNoPrecalc),
         "Unable to smelt shaper-matrix, required tags missing", false},
        {"RGB without colorants as input", make(bare.get(), kRGB16, lab.get(), kLab16, 0, kNoPrecalc),
         "Profile is unsuitable for input", false},
        {"RGB without colorants as output", make(lab.get(), kLab16, bare.get(), kRGB16, 0, kNoPrecalc),
         "Profile is unsuitable for output", false},
        {"soft proof without preview", make(s, kRGB16, s, kRGB16, 1, XFormFlags(SoftProofing | NoPrecalculation),
                                            noPreview.get(), 1),
         "Sorry, the proof profile has not previewing capabilities\n", true},
        {"fifteen inks staged", make(fifteen.get(), fifteenWord, lab.get(), kLab16, 0, kNoPrecalc), nullptr, true},
        {"fifteen inks precalculated", make(fifteen.get(), fifteenWord, lab.get(), kLab16, 0, XFormFlags()),
         "Cannot precalculate 15->3 channels transform!\n", false},
        {"gamut check without gamut table", make(s, kRGB16, s, kRGB16, 1, XFormFlags(GamutCheck | NoPrecalculation),
                                                 noPreview.get(), 1),
         "Sorry, the proof profile has not gamut checking capabilities\n", true},
    };
    for (const Row& r : rows) {
        OmbriTest::LogCapture log;
        std::unique_ptr<cXForm> x;
        r.build(x);
        EXPECT_EQ(x->IsValid(), r.valid) << r.name;
        if (r.message) {
            EXPECT_TRUE(log.containsCritical(r.message)) << r.name << ": " << log.criticals().join("|").toStdString();
        } else {
            EXPECT_TRUE(log.criticals().isEmpty()) << r.name << ": " << log.criticals().join("|").toStdString();
        }
        if (!r.valid) {
            // An invalid transform has no routine, and no converter runs it.
            EXPECT_TRUE(x->routine == nullptr) << r.name;
            EXPECT_FALSE(cInternalProcessing(*x).IsUsable()) << r.name;
        }
    }
}

TEST_F(CmmXFormTest, SoftProofFallbackStillReadsTheProofIntentTag)
{
    // No usable preview: the proof is dropped, the output side uses the tag of the proof intent.
    const cProfile::ptr_t noPreview = cProfile::CreateRGB(nullptr, nullptr, nullptr);
    OmbriTest::LogCapture log;
    const cXForm xform(lab.get(), kLab16, cmyk.get(), kCMYK16, icPerceptual,
                       XFormFlags(SoftProofing | NoPrecalculation), noPreview.get(), icRelativeColorimetric);
    ASSERT_TRUE(xform.IsValid());
    EXPECT_FALSE(xform.previewLUT.IsComplete());
    // The perceptual intent by itself would select BToA0. Finding the grid of BToA1 proves that
    // the proof intent, relative colorimetric, still decides the table after the proof was
    // dropped.
    EXPECT_EQ(xform.outputLUT.gridTable, static_cast<const cLUT*>(cmyk->Tag(icSigBToA1Tag))->gridTable);
}

// Swaps a built transform with a default one and checks both sides: the empty state has to move
// into `a`, and `b` has to be able to convert, not just carry the copied fields.
TEST_F(CmmXFormTest, SwapExchangesEverything)
{
    cXForm a(sRGB.get(), kRGB16, lab.get(), kLab16, icPerceptual, kNoPrecalc);
    cXForm b;
    ASSERT_TRUE(a.IsValid());
    // A default transform has intent -1, format 0 and is invalid; these are the values the swap
    // hands over.
    EXPECT_EQ(b.intent, icRenderingIntent(-1));
    EXPECT_EQ(b.inputFormat, 0u);
    a.swap(b);
    EXPECT_FALSE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.inputFormat, kRGB16);
    EXPECT_EQ(b.outputSpace, icSigLabData);
    EXPECT_TRUE(b.outputLUT.IsComplete());
    const auto out = Convert<uint16_t, uint16_t>(b, {65535, 65535, 65535}, 1);
    // In the 16-bit Lab encoding used here L 100 is 0xFF00 (100 * 652.8 = 65280), not 0xFFFF.
    EXPECT_NEAR(out[0], 0xFF00, 64);
}

} // namespace

namespace {

// Fusing joins the output curves of one profile to the input curves of the other, so differing
// table lengths must not prevent it. The staged transform of the same pair serves as the
// reference.
TEST(CmmXFormFusedTest, RGBProfilesWithDifferentCurveLengthsFuse)
{
    // sRGB's curves have 1024 entries; a wide-gamut gamma 2.2 display has 256.
    const sCIExyY d65(0.3127f, 0.3290f, 1.0f);
    sCIExyYTriple wide;
    wide.Red = sCIExyY(0.7347f, 0.2653f, 1.0f);
    wide.Green = sCIExyY(0.1152f, 0.8264f, 1.0f);
    wide.Blue = sCIExyY(0.1566f, 0.0177f, 1.0f);
    const float gamma = 2.2f;
    cGammaTable curves[3];
    for (auto& c : curves)
        c.Build(256, 1, &gamma);
    const cProfile::ptr_t other = cProfile::CreateRGB(&d65, &wide, curves);
    const cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    ASSERT_TRUE(other && sRGB);
    // Running both directions puts the 1024-entry curves once on the input side and once on the
    // output side.
    for (bool forward : {true, false}) {
        OmbriTest::LogCapture log;
        const cProfile* in = forward ? sRGB.get() : other.get();
        const cProfile* out = forward ? other.get() : sRGB.get();
        const cXForm fused(in, kRGB16, out, kRGB16, icPerceptual, kNoPrecalc);
        ASSERT_TRUE(fused.IsValid()) << log.criticals().join("|").toStdString();
        EXPECT_TRUE(fused.routine == &cXForm::DoMatrixShaper);
        const cXForm staged(in, kRGB16, out, kRGB16, icPerceptual,
                            XFormFlags(BlackPointCompensation | NoPrecalculation));
        ASSERT_TRUE(staged.IsValid());
        // Pure red, pure green, a mid grey and white. The saturated colours matter because the two
        // gamuts differ and sRGB cannot hold the wide primaries, so clipping has to agree as well;
        // the limit of 300 is about 0.5 percent of full scale.
        const std::vector<uint16_t> src = {65535, 0, 0, 0, 65535, 0, 30000, 30000, 30000, 65535, 65535, 65535};
        const auto a = Convert<uint16_t, uint16_t>(fused, src, 4);
        const auto b = Convert<uint16_t, uint16_t>(staged, src, 4);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 300) << "sample " << i << " forward " << forward;
    }
}

} // namespace

} // namespace XFormTestFile
