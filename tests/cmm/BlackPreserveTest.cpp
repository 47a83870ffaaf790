// Black preservation of CMYK to CMYK transforms: black-only input stays
// black-only, everything else converts as without the flag.
//
// Each precalculated CMYK transform samples 17^4 nodes through an unprecalculated
// chain; the suite builds each one once and shares it.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"

namespace BlackPreserveTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::CMM;

constexpr unsigned kCMYKWord = 0x80022; // CMYK, four 16-bit samples
constexpr unsigned kRGBWord = 0x6001A;  // RGB, three 16-bit samples

sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(sCIEXYZ::D50());
    return w;
}

// The four (or three) outputs of one 16-bit pixel.
std::vector<uint16_t> Convert(const cXForm& xform, uint16_t c, uint16_t m, uint16_t y, uint16_t k)
{
    cInternalProcessing conv(xform);
    EXPECT_TRUE(conv.IsUsable());
    const uint16_t in[kWorkingSize] = {c, m, y, k};
    uint16_t out[kWorkingSize] = {0};
    if (conv.IsUsable())
        conv.DoTransform(in, out, 1);
    const int channels = static_cast<int>((xform.outputFormat >> 3) & 0xF);
    return std::vector<uint16_t>(out, out + channels);
}

// Word of grid node j of a 17-point grid.
uint16_t Node17(int j)
{
    return static_cast<uint16_t>(std::lround(j * 65535.0 / 16.0));
}

class BlackPreserve : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const sCIExyY d50 = D50xyY();
        lab = new SmartPtr<cProfile>(cProfile::CreateLab(&d50));
        cmykIn = new SmartPtr<cProfile>(cProfile::Create_CMYK());
        cmykOut = new SmartPtr<cProfile>(cProfile::Create_CMYK());
        srgb = new SmartPtr<cProfile>(cProfile::Create_sRGB());
        if (!*cmykIn || !*cmykOut || !*srgb)
            return;
        preserving = new cXForm(cmykIn->get(), kCMYKWord, cmykOut->get(), kCMYKWord, icRenderingIntent(0),
                                XFormFlags(PreserveBlack));
        plain = new cXForm(cmykIn->get(), kCMYKWord, cmykOut->get(), kCMYKWord, icRenderingIntent(0), XFormFlags());
    }
    static void TearDownTestSuite()
    {
        delete plain;
        delete preserving;
        delete srgb;
        delete cmykOut;
        delete cmykIn;
        delete lab;
        plain = preserving = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(*lab && *cmykIn && *cmykOut && *srgb);
        ASSERT_TRUE(preserving && preserving->IsValid());
        ASSERT_TRUE(plain && plain->IsValid());
    }

    // A bare transform object carrying what BuildKToneCurve reads.
    static std::unique_ptr<cXForm> Shell(icColorSpaceSignature in, icColorSpaceSignature out)
    {
        std::unique_ptr<cXForm> x(new cXForm);
        x->inputSpace = in;
        x->outputSpace = out;
        x->intent = icRenderingIntent(0);
        return x;
    }

    static SmartPtr<cProfile>* lab;
    static SmartPtr<cProfile>* cmykIn;
    static SmartPtr<cProfile>* cmykOut;
    static SmartPtr<cProfile>* srgb;
    static cXForm* preserving;
    static cXForm* plain;
};
SmartPtr<cProfile>* BlackPreserve::lab = nullptr;
SmartPtr<cProfile>* BlackPreserve::cmykIn = nullptr;
SmartPtr<cProfile>* BlackPreserve::cmykOut = nullptr;
SmartPtr<cProfile>* BlackPreserve::srgb = nullptr;
cXForm* BlackPreserve::preserving = nullptr;
cXForm* BlackPreserve::plain = nullptr;

TEST_F(BlackPreserve, KToneCurveOfIdenticalProfilesIsTheIdentity)
{
    const auto shell = Shell(icSigCmykData, icSigCmykData);
    cGammaTable curve;
    shell->BuildKToneCurve(curve, cmykIn->get(), cmykOut->get(), lab->get(), 256);
    ASSERT_EQ(curve.Entries(), 256);
    EXPECT_TRUE(curve.IsMonotonic());
    EXPECT_EQ(curve.crc, 0u);
    EXPECT_EQ(curve.type, 0);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(curve.table[i], 257 * i, 2) << "entry " << i;
}

TEST_F(BlackPreserve, KToneCurveOnlyBetweenCMYKSpaces)
{
    const auto shell = Shell(icSigCmykData, icSigRgbData);
    cGammaTable curve;
    curve.table = {1, 2, 3};
    shell->BuildKToneCurve(curve, cmykIn->get(), cmykOut->get(), lab->get(), 256);
    EXPECT_EQ(curve.table, (std::vector<uint16_t>{1, 2, 3})) << "left untouched";
}

TEST_F(BlackPreserve, KToneCurveOfAnUnusableProfileIsEmpty)
{
    const auto shell = Shell(icSigCmykData, icSigCmykData);
    cGammaTable curve;
    curve.table = {1, 2, 3};
    // An sRGB profile cannot be read as CMYK: the lightness curve cannot be made.
    shell->BuildKToneCurve(curve, cmykIn->get(), srgb->get(), lab->get(), 256);
    EXPECT_TRUE(curve.table.empty());
    EXPECT_EQ(curve.crc, 0u);
    EXPECT_EQ(curve.type, 0);
}

TEST_F(BlackPreserve, BlackOnlyInputStaysBlackOnly)
{
    // The rule lives in the transform's precalculated 17-point device link.
    ASSERT_TRUE(preserving->deviceLink.IsComplete());
    EXPECT_EQ(preserving->deviceLink.grid.gridPoints, 17);
    EXPECT_EQ(preserving->deviceLink.inputCount, 4);
    EXPECT_EQ(preserving->deviceLink.outputCount, 4);
    for (int k = 0; k <= 0xFFFF; k += 0x0FFF) {
        const auto out = Convert(*preserving, 0, 0, 0, static_cast<uint16_t>(k));
        ASSERT_EQ(out.size(), 4u);
        EXPECT_EQ(out[0], 0) << "K " << k;
        EXPECT_EQ(out[1], 0) << "K " << k;
        EXPECT_EQ(out[2], 0) << "K " << k;
        EXPECT_NEAR(out[3], k, 2) << "K " << k;
    }
    const auto full = Convert(*preserving, 0, 0, 0, 0xFFFF);
    EXPECT_NEAR(full[3], 0xFFFF, 2);
}

TEST_F(BlackPreserve, WithoutTheFlagBlackGainsColour)
{
    // What the flag prevents: the plain round trip through Lab mixes in C, M, Y
    // for some black-only input.
    bool mixed = false;
    for (int j = 1; j <= 16; ++j) {
        const auto out = Convert(*plain, 0, 0, 0, Node17(j));
        mixed = mixed || out[0] != 0 || out[1] != 0 || out[2] != 0;
    }
    EXPECT_TRUE(mixed);
}

TEST_F(BlackPreserve, OtherColoursConvertAsWithoutTheFlag)
{
    // On grid nodes with any of C, M, Y set, both device links hold the same conversion.
    const int picks[][4] = {{1, 0, 0, 0}, {0, 1, 0, 8}, {0, 0, 1, 16}, {4, 8, 2, 5},
                            {16, 16, 16, 16}, {8, 0, 0, 12}, {2, 3, 0, 0}, {0, 5, 9, 3}};
    for (const auto& p : picks) {
        const auto a = Convert(*preserving, Node17(p[0]), Node17(p[1]), Node17(p[2]), Node17(p[3]));
        const auto b = Convert(*plain, Node17(p[0]), Node17(p[1]), Node17(p[2]), Node17(p[3]));
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(a[ch], b[ch], 1) << "node " << p[0] << "," << p[1] << "," << p[2] << "," << p[3]
                                         << " channel " << ch;
    }
    // The smallest non-zero C at a node is converted normally too.
    const auto a = Convert(*preserving, Node17(1), 0, 0, Node17(8));
    const auto b = Convert(*plain, Node17(1), 0, 0, Node17(8));
    EXPECT_EQ(a, b);
}

TEST_F(BlackPreserve, CMYKToRGBIgnoresTheFlag)
{
    const cXForm with(cmykIn->get(), kCMYKWord, srgb->get(), kRGBWord, icRenderingIntent(0),
                      XFormFlags(PreserveBlack));
    const cXForm without(cmykIn->get(), kCMYKWord, srgb->get(), kRGBWord, icRenderingIntent(0), XFormFlags());
    ASSERT_TRUE(with.IsValid() && without.IsValid());
    EXPECT_EQ(with.deviceLink.gridTable, without.deviceLink.gridTable);
    for (int k = 0; k <= 0xFFFF; k += 0x3333) {
        const uint16_t black = static_cast<uint16_t>(k);
        EXPECT_EQ(Convert(with, 0, 0, 0, black), Convert(without, 0, 0, 0, black)) << "K " << k;
    }
}

TEST_F(BlackPreserve, UnprecalculatedTransformIgnoresTheFlag)
{
    const cXForm with(cmykIn->get(), kCMYKWord, cmykOut->get(), kCMYKWord, icRenderingIntent(0),
                      XFormFlags(PreserveBlack | NoPrecalculation));
    const cXForm without(cmykIn->get(), kCMYKWord, cmykOut->get(), kCMYKWord, icRenderingIntent(0),
                         XFormFlags(NoPrecalculation));
    ASSERT_TRUE(with.IsValid() && without.IsValid());
    EXPECT_FALSE(with.deviceLink.IsComplete());
    const uint16_t samples[][4] = {{0, 0, 0, 0x8000}, {0, 0, 0, 0xFFFF}, {0x1234, 0x5678, 0x9ABC, 0x4000}};
    for (const auto& s : samples)
        EXPECT_EQ(Convert(with, s[0], s[1], s[2], s[3]), Convert(without, s[0], s[1], s[2], s[3]));
}

TEST_F(BlackPreserve, DeviceLinkNodesWithHighResolution)
{
    const auto shell = Shell(icSigCmykData, icSigCmykData);
    cGammaTable kTone;
    shell->BuildKToneCurve(kTone, cmykIn->get(), cmykOut->get(), lab->get(), 256);
    ASSERT_EQ(kTone.Entries(), 256);

    cLUT lut;
    shell->PrecalculateBlackPreservingDeviceLink(lut, cmykIn->get(), cmykOut->get(), lab->get(),
                                                 XFormFlags(HighResPrecalc));
    ASSERT_TRUE(lut.IsComplete());
    ASSERT_EQ(lut.grid.gridPoints, 23);
    ASSERT_EQ(lut.inputCount, 4);
    ASSERT_EQ(lut.outputCount, 4);
    EXPECT_EQ(lut.flags, uint32_t(LutGrid));
    // Node (0, 0, 0, K_j) starts at entry j * 4: black only, K through the tone curve.
    for (int j = 0; j < 23; ++j) {
        const uint16_t k = static_cast<uint16_t>(std::lround(j * 65535.0 / 22.0));
        const uint16_t* node = lut.gridTable.data() + j * 4;
        EXPECT_EQ(node[0], 0) << "node " << j;
        EXPECT_EQ(node[1], 0) << "node " << j;
        EXPECT_EQ(node[2], 0) << "node " << j;
        EXPECT_EQ(node[3], kTone.Eval(k)) << "node " << j;
    }
    // Node (C_1, 0, 0, 0) is converted through the profiles: it carries cyan.
    const uint16_t* cyan = lut.gridTable.data() + size_t(23) * 23 * 23 * 4;
    EXPECT_GT(cyan[0], 0);
}

TEST_F(BlackPreserve, DeviceLinkNeedsTheOutputDeviceToPCSTag)
{
    // sRGB has no 'A2B0': nothing is done, the LUT keeps what it held.
    const auto shell = Shell(icSigCmykData, icSigCmykData);
    cLUT lut(2, 1, 1, false);
    lut.gridTable = {7, 9};
    shell->PrecalculateBlackPreservingDeviceLink(lut, cmykIn->get(), srgb->get(), lab->get(), XFormFlags());
    EXPECT_EQ(lut.gridTable, (std::vector<uint16_t>{7, 9}));
    EXPECT_EQ(lut.inputCount, 1);
}

TEST_F(BlackPreserve, DeviceLinkWithoutKToneCurveLeavesTheLUT)
{
    // Spaces that are not both CMYK give no K tone curve, hence no device link.
    const auto shell = Shell(icSigCmykData, icSigRgbData);
    cLUT lut(2, 1, 1, false);
    lut.gridTable = {7, 9};
    shell->PrecalculateBlackPreservingDeviceLink(lut, cmykIn->get(), cmykOut->get(), lab->get(), XFormFlags());
    EXPECT_EQ(lut.gridTable, (std::vector<uint16_t>{7, 9}));
}

} // namespace

} // namespace BlackPreserveTestFile
