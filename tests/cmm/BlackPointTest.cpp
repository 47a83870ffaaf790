// Black point detection: the version 4 perceptual constant, the round trip of
// colorimetric CMYK printer profiles, the darkest colorant, the lightness cut,
// adaptation to the media white, and profiles that cannot give a black point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "cmm/BlackPoint.h"
#include "cmm/ChromaticAdaptation.h"
#include "cmm/PixelFormatWord.h"
#include "cmm/SetTagValue.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "tests/common/LogCapture.h"

namespace BlackPointTestFile {

using namespace Ombri::CMM;

namespace {

constexpr float kV4X = 0.00336f, kV4Y = 0.0034731f, kV4Z = 0.00287f;

sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(sCIEXYZ::D50());
    return w;
}

// A copy of `source` with the LUT tags named (and its header and white point).
cProfile::ptr_t LutCopy(const cProfile& source, std::initializer_list<icTagSignature> keep)
{
    cProfile::ptr_t p(new cProfile);
    p->deviceClass = source.deviceClass;
    p->colorSpace = source.colorSpace;
    p->pcs = source.pcs;
    p->version = source.version;
    SetTagValue(*p, icSigMediaWhitePointTag, source.mediaWhitePoint);
    for (icTagSignature s : keep)
        if (const auto* lut = static_cast<const cLUT*>(source.Tag(s)))
            SetTagValue(*p, s, *lut);
    return p;
}

// Y of CIELAB lightness L under D50.
double YOfL(double L)
{
    const double fy = (L + 16.0) / 116.0;
    return fy > 6.0 / 29.0 ? fy * fy * fy : (L / (24389.0 / 27.0));
}

class CmmBlackPointTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const sCIExyY d50 = D50xyY();
        lab = cProfile::CreateLab(&d50);
        cmyk = cProfile::Create_CMYK();
        sRGB = cProfile::Create_sRGB();
        ASSERT_TRUE(lab && cmyk && sRGB);
    }
    static void TearDownTestSuite()
    {
        lab = nullptr;
        cmyk = nullptr;
        sRGB = nullptr;
    }
    static cProfile::ptr_t lab, cmyk, sRGB;
};
cProfile::ptr_t CmmBlackPointTest::lab, CmmBlackPointTest::cmyk, CmmBlackPointTest::sRGB;

TEST_F(CmmBlackPointTest, Version4PerceptualUsesTheConstant)
{
    cProfile::ptr_t v4 = LutCopy(*cmyk, {icSigAToB0Tag, icSigBToA0Tag});
    v4->version = 0x04200000;
    for (icRenderingIntent intent : {icPerceptual, icSaturation}) {
        sCIEXYZ out(9, 9, 9);
        EXPECT_TRUE(DetectBlackPoint(out, *v4, intent, true, lab.get()));
        EXPECT_EQ(out.X, kV4X);
        EXPECT_EQ(out.Y, kV4Y);
        EXPECT_EQ(out.Z, kV4Z);
    }
    // Adapted to a media white other than D50: the Bradford image of the constant.
    v4->mediaWhitePoint = sCIEXYZ(0.9505f, 1.0f, 1.089f);
    sCIEXYZ adapted;
    EXPECT_TRUE(DetectBlackPoint(adapted, *v4, icPerceptual, false, lab.get()));
    mat33real_t m;
    ASSERT_TRUE(AdaptationMatrix(m, sCIEXYZ::D50(), v4->mediaWhitePoint));
    vec3real_t v;
    v[0] = kV4X;
    v[1] = kV4Y;
    v[2] = kV4Z;
    const vec3real_t want = m * v;
    EXPECT_FLOAT_EQ(adapted.X, want[0]);
    EXPECT_FLOAT_EQ(adapted.Y, want[1]);
    EXPECT_FLOAT_EQ(adapted.Z, want[2]);
    EXPECT_GT(adapted.Z, kV4Z * 1.1f); // a bluer white gives a bluer black
}

TEST_F(CmmBlackPointTest, ColorimetricCMYKPrinterBlackComesFromTheRoundTrip)
{
    sCIEXYZ out;
    ASSERT_TRUE(DetectBlackPoint(out, *cmyk, icRelativeColorimetric, true, lab.get()));
    // The printer's deepest black is about L* 7, and neutral.
    EXPECT_GT(out.Y, YOfL(4.0));
    EXPECT_LT(out.Y, YOfL(12.0));
    EXPECT_NEAR(out.X / out.Y, kD50_X, 1e-3);
    EXPECT_NEAR(out.Z / out.Y, kD50_Z, 1e-3);

    // The same black by hand: Lab 0 perceptually to CMYK, back colorimetrically.
    const cXForm forward(lab.get(), 0x40018, cmyk.get(), 0x80022, icPerceptual, XFormFlags(NoPrecalculation));
    const cXForm back(cmyk.get(), 0x80022, lab.get(), 0x40018, icRelativeColorimetric, XFormFlags(NoPrecalculation));
    const float zero[3] = {0, 0, 0};
    uint16_t ink[4] = {0, 0, 0, 0};
    float l[3] = {0, 0, 0};
    cInternalProcessing(forward).DoTransform(zero, ink, 1);
    cInternalProcessing(back).DoTransform(ink, l, 1);
    sCIEXYZ want;
    want.Set(sCIELab(std::min(l[0], 50.0f), 0, 0));
    EXPECT_FLOAT_EQ(out.Y, want.Y);
}

TEST_F(CmmBlackPointTest, ProfilesThatCannotGiveABlackPoint)
{
    const struct {
        const char* name;
        cProfile::ptr_t profile;
        icRenderingIntent intent;
    } rows[] = {
        // Colorimetric CMYK printer without the perceptual input table.
        {"CMYK printer without A2B0", LutCopy(*cmyk, {icSigAToB1Tag, icSigBToA0Tag, icSigBToA1Tag}),
         icRelativeColorimetric},
        // ... and without the perceptual output table the round trip starts from.
        {"CMYK printer without B2A0", LutCopy(*cmyk, {icSigAToB0Tag, icSigAToB1Tag, icSigBToA1Tag}),
         icRelativeColorimetric},
        // No table and no matrix-shaper for the intent.
        {"CMYK without any table", LutCopy(*cmyk, {}), icPerceptual},
        // A colour space without end points.
        {"YCbCr", [] {
             cProfile::ptr_t p = LutCopy(*cmyk, {});
             p->colorSpace = iccSignature('Y', 'C', 'b', 'r');
             return p;
         }(),
         icPerceptual},
    };
    for (const auto& r : rows) {
        sCIEXYZ out(1, 2, 3);
        EXPECT_FALSE(DetectBlackPoint(out, *r.profile, r.intent, true, lab.get())) << r.name;
        EXPECT_EQ(out.X, 0.0f) << r.name;
        EXPECT_EQ(out.Y, 0.0f) << r.name;
        EXPECT_EQ(out.Z, 0.0f) << r.name;
    }
}

TEST_F(CmmBlackPointTest, TransformsThatCannotBeBuiltGiveNoBlackPoint)
{
    // A matrix-shaper profile claims every intent, but its connection space is
    // unknown: the transform to Lab fails, and no black point is made up.
    cProfile::ptr_t strange = cProfile::Create_sRGB();
    strange->pcs = iccSignature('R', 'G', 'B', ' ');
    ASSERT_TRUE(strange->IsIntentSupported(icRelativeColorimetric, DirectionInput));
    OmbriTest::LogCapture log;
    sCIEXYZ out(1, 2, 3);
    EXPECT_FALSE(DetectBlackPoint(out, *strange, icRelativeColorimetric, true, lab.get()));
    EXPECT_EQ(out.Y, 0.0f);
    EXPECT_EQ(out.X, 0.0f);
    EXPECT_TRUE(log.containsCritical("Invalid PCS\n"));

    // No Lab profile to measure with.
    sCIEXYZ none(1, 2, 3);
    EXPECT_FALSE(DarkestColorantBlackPoint(none, *sRGB, icRelativeColorimetric, true, nullptr));
    EXPECT_EQ(none.Z, 0.0f);
}

TEST_F(CmmBlackPointTest, DarkestColorantIsCutToLightness50)
{
    // sRGB's black is black.
    sCIEXYZ out(1, 1, 1);
    ASSERT_TRUE(DarkestColorantBlackPoint(out, *sRGB, icRelativeColorimetric, true, lab.get()));
    EXPECT_LT(out.Y, 0.001f);

    // A display whose darkest output is mid grey (Y 0.5, L* 76): cut to L* 50.
    cGammaTable curve;
    curve.table.assign(256, 0);
    for (int i = 0; i < 256; ++i)
        curve.table[i] = static_cast<uint16_t>(32768 + i * 32767 / 255);
    const cGammaTable curves[3] = {curve, curve, curve};
    sCIExyYTriple primaries;
    primaries.Red = sCIExyY(0.64f, 0.33f, 1.0f);
    primaries.Green = sCIExyY(0.30f, 0.60f, 1.0f);
    primaries.Blue = sCIExyY(0.15f, 0.06f, 1.0f);
    const sCIExyY d50 = D50xyY();
    const cProfile::ptr_t washedOut = cProfile::CreateRGB(&d50, &primaries, curves);
    ASSERT_TRUE(washedOut);
    for (icRenderingIntent intent : {icRelativeColorimetric, icAbsoluteColorimetric}) {
        sCIEXYZ cut;
        ASSERT_TRUE(DetectBlackPoint(cut, *washedOut, intent, false, lab.get()));
        EXPECT_NEAR(cut.Y, YOfL(50.0), 2e-4) << "intent " << intent;
        EXPECT_NEAR(cut.X / cut.Y, kD50_X, 2e-3);
    }
}

TEST_F(CmmBlackPointTest, CompensationMovesBlackToThePrinterBlack)
{
    // Relative colorimetric sRGB to the printer: compensation scales the dark
    // tones onto the printer's black, so a dark grey gets other inks.
    // Absolute colorimetry ignores the request.
    const unsigned rgb = 0x6001A;
    const unsigned lab16 = 0x4001A;
    const uint16_t black[3] = {0, 0, 0};
    auto lightnessOf = [&](icRenderingIntent intent, XFormFlags flags, const uint16_t* px) {
        const cXForm x(sRGB.get(), rgb, lab.get(), lab16, intent, flags | NoPrecalculation);
        EXPECT_TRUE(x.IsValid());
        uint16_t out[3] = {0, 0, 0};
        cInternalProcessing(x).DoTransform(px, out, 1);
        return out[0] / 652.8f;
    };
    const cXForm toPrinter(sRGB.get(), rgb, cmyk.get(), 0x80022, icRelativeColorimetric,
                           XFormFlags(BlackPointCompensation | NoPrecalculation));
    const cXForm toPrinterPlain(sRGB.get(), rgb, cmyk.get(), 0x80022, icRelativeColorimetric,
                                XFormFlags(NoPrecalculation));
    const cXForm toPrinterAbs(sRGB.get(), rgb, cmyk.get(), 0x80022, icAbsoluteColorimetric,
                              XFormFlags(BlackPointCompensation | NoPrecalculation));
    const cXForm toPrinterAbsPlain(sRGB.get(), rgb, cmyk.get(), 0x80022, icAbsoluteColorimetric,
                                   XFormFlags(NoPrecalculation));
    ASSERT_TRUE(toPrinter.IsValid() && toPrinterPlain.IsValid() && toPrinterAbs.IsValid()
                && toPrinterAbsPlain.IsValid());
    const uint16_t grey[3] = {0x4000, 0x4000, 0x4000};
    uint16_t a[4], b[4], c[4], d[4];
    cInternalProcessing(toPrinter).DoTransform(grey, a, 1);
    cInternalProcessing(toPrinterPlain).DoTransform(grey, b, 1);
    cInternalProcessing(toPrinterAbs).DoTransform(grey, c, 1);
    cInternalProcessing(toPrinterAbsPlain).DoTransform(grey, d, 1);
    EXPECT_NE(std::vector<uint16_t>(a, a + 4), std::vector<uint16_t>(b, b + 4)) << "compensation changes dark grey";
    EXPECT_EQ(std::vector<uint16_t>(c, c + 4), std::vector<uint16_t>(d, d + 4)) << "never for absolute";
    // Without a printer on either side there is nothing to compensate (both blacks are 0).
    EXPECT_FLOAT_EQ(lightnessOf(icRelativeColorimetric, XFormFlags(BlackPointCompensation), black),
                    lightnessOf(icRelativeColorimetric, XFormFlags(), black));
}

} // namespace

} // namespace BlackPointTestFile
