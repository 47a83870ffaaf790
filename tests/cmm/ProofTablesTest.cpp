// Tables built by running colour transforms: the soft-proof table, the
// gamut-check table and the prelinearisation curves of a device link.
//
// Building a table runs tens of thousands of unprecalculated conversions, so the
// expensive tables are built once per suite and shared by its tests.

#include <cmath>
#include <cstdint>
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

namespace ProofTablesTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::CMM;

constexpr unsigned kLabWord = 0x4001A;   // Lab, three 16-bit samples
constexpr unsigned kGrayWord = 0x5000A;  // Gray, one 16-bit sample
constexpr unsigned kRGBWord = 0x6001A;   // RGB, three 16-bit samples
constexpr unsigned kCMYKWord = 0x80022;  // CMYK, four 16-bit samples

sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(sCIEXYZ::D50());
    return w;
}

SmartPtr<cProfile> LabProfile()
{
    const sCIExyY d50 = D50xyY();
    return cProfile::CreateLab(&d50);
}

SmartPtr<cProfile> GrayProfile(float gamma)
{
    const sCIExyY d50 = D50xyY();
    cGammaTable curve;
    curve.Build(1024, 1, &gamma);
    return cProfile::CreateGray(&d50, &curve);
}

std::vector<uint16_t> LabWords(float L, float a, float b)
{
    std::vector<uint16_t> w(3);
    sCIELab(L, a, b).ToFixed(w.data());
    return w;
}

sCIELab LabOf(const uint16_t* words)
{
    sCIELab lab;
    lab.SetFromFixed(words);
    return lab;
}

// A transform and the engine converter evaluating it, for the tests' own conversions.
struct sConverter {
    sConverter(const cProfile* in, unsigned inWord, const cProfile* out, unsigned outWord, icRenderingIntent intent,
               XFormFlags flags = XFormFlags(NoPrecalculation))
        : xform(new cXForm(in, inWord, out, outWord, intent, flags))
    {
        if (xform->IsValid())
            processing.reset(new cInternalProcessing(*xform));
    }
    bool Usable() const { return processing && processing->IsUsable(); }
    std::vector<uint16_t> Convert(std::vector<uint16_t> in) const
    {
        in.resize(kWorkingSize, 0);
        std::vector<uint16_t> out(kWorkingSize, 0);
        processing->DoTransform(in.data(), out.data(), 1);
        return out;
    }

    std::unique_ptr<cXForm> xform;
    std::unique_ptr<cInternalProcessing> processing;
};

uint16_t Eval1(const cLUT& lut, std::vector<uint16_t> in)
{
    in.resize(cLUT::kCurveSlots, 0);
    uint16_t out[cLUT::kCurveSlots] = {0};
    lut.Eval(in.data(), out);
    return out[0];
}

// ---------------------------------------------------------------------------
// The decision rule of the gamut table.

struct sGamutRuleRow {
    const char* name;
    float threshold;
    float dE1;
    float dE2;
    uint16_t expected;
};

TEST(GamutCheckValue, DecisionRule)
{
    const sGamutRuleRow rows[] = {
        {"reproduced: both errors small", 5.0f, 1.0f, 0.5f, 0},
        {"first error large, second trip stable", 1.0f, 3.0f, 0.5f, 2},
        {"ratio 1.5 rounds half away from zero", 1.0f, 3.0f, 2.0f, 1},
        {"second error equal to threshold takes the ratio rule", 1.0f, 0.5f, 1.0f, 0},
        {"ratio 2.5 rounds half away from zero", 1.0f, 2.5f, 1.0f, 2},
        {"first error above, second not below: ratio below threshold", 5.0f, 6.0f, 5.0f, 0},
        {"vanishing second error uses the first", 1.0f, 4.0f, 0.0f, 3},
        {"tiny second error counts as vanishing", 1.0f, 4.0f, 1e-7f, 3},
        {"first error at threshold, second zero", 1.0f, 1.0f, 0.0f, 0},
        {"far out never wraps to zero (65536 - 0)", 1.0f, 65537.0f, 0.5f, 0xFFFF},
        {"huge ratio saturates", 1.0f, 1.0e6f, 2.0f, 0xFFFF},
    };
    for (const sGamutRuleRow& r : rows)
        EXPECT_EQ(GamutCheckValue(r.dE1, r.dE2, r.threshold), r.expected) << r.name;
}

// ---------------------------------------------------------------------------
// Soft proof through the built-in CMYK printer profile.

class SoftProofTable : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lab = new SmartPtr<cProfile>(LabProfile());
        cmyk = new SmartPtr<cProfile>(cProfile::Create_CMYK());
        paper = new SmartPtr<cProfile>(cProfile::Create_CMYK());
        relative = new cLUT;
        absolute = new cLUT;
        paperRelative = new cLUT;
        paperAbsolute = new cLUT;
        if (*lab && *cmyk && *paper) {
            // A printer whose paper is darker and yellower than the PCS white:
            // there absolute and relative colorimetry differ.
            (*paper)->mediaWhitePoint = sCIEXYZ(0.90f, 0.93f, 0.70f);
            relative->ComputeSoftProof(cmyk->get(), icRenderingIntent(1), lab->get());
            absolute->ComputeSoftProof(cmyk->get(), icRenderingIntent(3), lab->get());
            paperRelative->ComputeSoftProof(paper->get(), icRenderingIntent(1), lab->get());
            paperAbsolute->ComputeSoftProof(paper->get(), icRenderingIntent(3), lab->get());
        }
    }
    static void TearDownTestSuite()
    {
        delete paperAbsolute;
        delete paperRelative;
        delete absolute;
        delete relative;
        delete paper;
        delete cmyk;
        delete lab;
    }
    void SetUp() override
    {
        ASSERT_TRUE(*lab);
        ASSERT_TRUE(*cmyk);
        ASSERT_TRUE(*paper);
    }

    static SmartPtr<cProfile>* lab;
    static SmartPtr<cProfile>* cmyk;
    static SmartPtr<cProfile>* paper;
    static cLUT* relative;
    static cLUT* absolute;
    static cLUT* paperRelative;
    static cLUT* paperAbsolute;
};
SmartPtr<cProfile>* SoftProofTable::lab = nullptr;
SmartPtr<cProfile>* SoftProofTable::cmyk = nullptr;
SmartPtr<cProfile>* SoftProofTable::paper = nullptr;
cLUT* SoftProofTable::relative = nullptr;
cLUT* SoftProofTable::absolute = nullptr;
cLUT* SoftProofTable::paperRelative = nullptr;
cLUT* SoftProofTable::paperAbsolute = nullptr;

TEST_F(SoftProofTable, ShapeIsLabToLabWithLabCurves)
{
    ASSERT_TRUE(relative->IsComplete());
    EXPECT_EQ(relative->inputCount, 3);
    EXPECT_EQ(relative->outputCount, 3);
    EXPECT_EQ(relative->grid.gridPoints, 33);
    EXPECT_FALSE(relative->grid.tetrahedral);
    EXPECT_TRUE(relative->flags & LutInputCurves);
    cGammaTable expected[3];
    cGammaTable::CreateLabPrelinearization(expected);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(relative->inCurves[t].table, expected[t].table) << "curve " << t;
}

TEST_F(SoftProofTable, NodesHoldTheRoundTripThroughTheDevice)
{
    ASSERT_TRUE(relative->IsComplete());
    const sConverter toDevice(lab->get(), kLabWord, cmyk->get(), 0x22, icRenderingIntent(1));
    const sConverter toLab(cmyk->get(), 0x22, lab->get(), kLabWord, icRenderingIntent(1));
    ASSERT_TRUE(toDevice.Usable() && toLab.Usable());
    // Inputs on grid nodes after the Lab prelinearisation: L nodes are multiples
    // of 0xFF00 / 32 only approximately, so compare through the table itself.
    const std::vector<std::vector<uint16_t>> inputs = {
        LabWords(50, 0, 0), LabWords(75, 20, -20), LabWords(32.3f, 79.2f, -107.9f), LabWords(90, -60, 80)};
    for (const auto& in : inputs) {
        const auto direct = toLab.Convert(toDevice.Convert(in));
        uint16_t viaTable[cLUT::kCurveSlots] = {0};
        std::vector<uint16_t> padded = in;
        padded.resize(cLUT::kCurveSlots, 0);
        relative->Eval(padded.data(), viaTable);
        EXPECT_LT(LabOf(viaTable).DeltaE(LabOf(direct.data())), 2.0f)
            << "Lab " << LabOf(in.data()).L << " " << LabOf(in.data()).a << " " << LabOf(in.data()).b;
    }
    // A mid grey is printable and survives; sRGB blue is not and moves a long way.
    uint16_t out[cLUT::kCurveSlots] = {0};
    auto grey = LabWords(50, 0, 0);
    grey.resize(cLUT::kCurveSlots, 0);
    relative->Eval(grey.data(), out);
    EXPECT_LT(LabOf(out).DeltaE(LabOf(grey.data())), 3.0f);
    auto blue = LabWords(32.3f, 79.2f, -107.9f);
    blue.resize(cLUT::kCurveSlots, 0);
    relative->Eval(blue.data(), out);
    EXPECT_GT(LabOf(out).DeltaE(LabOf(blue.data())), 20.0f);
}

TEST_F(SoftProofTable, AbsoluteIntentBuildsItsForwardTransformRelative)
{
    ASSERT_TRUE(absolute->IsComplete());
    ASSERT_TRUE(paperAbsolute->IsComplete());
    EXPECT_EQ(absolute->gridTable, relative->gridTable);
    EXPECT_EQ(paperAbsolute->gridTable, paperRelative->gridTable);
    // The comparison only means something if an absolute forward transform
    // through that paper would differ.
    const sConverter relativeForward(lab->get(), kLabWord, paper->get(), 0x22, icRenderingIntent(1));
    const sConverter absoluteForward(lab->get(), kLabWord, paper->get(), 0x22, icRenderingIntent(3));
    ASSERT_TRUE(relativeForward.Usable() && absoluteForward.Usable());
    const auto grey = LabWords(60, 0, 0);
    EXPECT_NE(relativeForward.Convert(grey), absoluteForward.Convert(grey));
}

TEST(SoftProofFailure, UnbuildableTransformLeavesAnEmptyTable)
{
    const SmartPtr<cProfile> lab = LabProfile();
    // A gray profile without a tone curve can be evaluated in neither direction.
    const SmartPtr<cProfile> bare = cProfile::CreateGray(nullptr, nullptr);
    ASSERT_TRUE(lab && bare);
    cLUT lut(2, 3, 3, false);
    ASSERT_TRUE(lut.IsComplete());
    lut.ComputeSoftProof(bare.get(), icRenderingIntent(0), lab.get());
    EXPECT_FALSE(lut.IsComplete());
    EXPECT_TRUE(lut.gridTable.empty());
}

// ---------------------------------------------------------------------------
// Gamut check against the built-in CMYK printer profile.

class GamutTable : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lab = new SmartPtr<cProfile>(LabProfile());
        cmyk = new SmartPtr<cProfile>(cProfile::Create_CMYK());
        srgb = new SmartPtr<cProfile>(cProfile::Create_sRGB());
        byLab = new cLUT;
        bySRGB = new cLUT;
        if (*lab && *cmyk && *srgb) {
            byLab->ComputeGamutWithInput(nullptr, cmyk->get(), icRenderingIntent(0), lab->get());
            bySRGB->ComputeGamutWithInput(srgb->get(), cmyk->get(), icRenderingIntent(0), lab->get());
        }
    }
    static void TearDownTestSuite()
    {
        delete bySRGB;
        delete byLab;
        delete srgb;
        delete cmyk;
        delete lab;
    }
    void SetUp() override
    {
        ASSERT_TRUE(*lab);
        ASSERT_TRUE(*cmyk);
        ASSERT_TRUE(*srgb);
    }

    // Lab of a CMYK colour as the printer profile states it.
    static std::vector<uint16_t> PrintedLab(double c, double m, double y, double k)
    {
        const auto* a2b = static_cast<const cLUT*>((*cmyk)->Tag(icSigAToB0Tag));
        uint16_t in[cLUT::kCurveSlots] = {uint16_t(std::lround(c * 65535)), uint16_t(std::lround(m * 65535)),
                                          uint16_t(std::lround(y * 65535)), uint16_t(std::lround(k * 65535))};
        uint16_t out[cLUT::kCurveSlots] = {0};
        a2b->Eval(in, out);
        return {out[0], out[1], out[2]};
    }

    static SmartPtr<cProfile>* lab;
    static SmartPtr<cProfile>* cmyk;
    static SmartPtr<cProfile>* srgb;
    static cLUT* byLab;
    static cLUT* bySRGB;
};
SmartPtr<cProfile>* GamutTable::lab = nullptr;
SmartPtr<cProfile>* GamutTable::cmyk = nullptr;
SmartPtr<cProfile>* GamutTable::srgb = nullptr;
cLUT* GamutTable::byLab = nullptr;
cLUT* GamutTable::bySRGB = nullptr;

TEST_F(GamutTable, LabIndexedShape)
{
    ASSERT_TRUE(byLab->IsComplete());
    EXPECT_EQ(byLab->inputCount, 3);
    EXPECT_EQ(byLab->outputCount, 1);
    EXPECT_EQ(byLab->grid.gridPoints, 53);
    EXPECT_TRUE(byLab->flags & LutInputCurves);
}

TEST_F(GamutTable, LabIndexedInAndOutOfGamut)
{
    ASSERT_TRUE(byLab->IsComplete());
    EXPECT_EQ(Eval1(*byLab, PrintedLab(0.3, 0.3, 0.3, 0.2)), 0) << "a printable mid colour";
    EXPECT_EQ(Eval1(*byLab, PrintedLab(0.5, 0.2, 0.1, 0.0)), 0) << "a printable light blue";
    EXPECT_NE(Eval1(*byLab, LabWords(32.3f, 79.2f, -107.9f)), 0) << "sRGB blue";
    EXPECT_NE(Eval1(*byLab, LabWords(88, -86, 83)), 0) << "sRGB green";
}

TEST_F(GamutTable, IndexedByTheInputDeviceValues)
{
    ASSERT_TRUE(bySRGB->IsComplete());
    // RGB input against a CMYK gamut: the table is read with the three RGB values
    // of each pixel, so it has the input's channels and grid.
    EXPECT_EQ(bySRGB->inputCount, 3);
    EXPECT_EQ(bySRGB->outputCount, 1);
    EXPECT_EQ(bySRGB->grid.gridPoints, 49);
    EXPECT_FALSE(bySRGB->flags & LutInputCurves);
    // Grid nodes: 49 points put node 24 at 0x8000.
    EXPECT_EQ(Eval1(*bySRGB, {0x8000, 0x8000, 0x8000}), 0) << "mid grey";
    EXPECT_NE(Eval1(*bySRGB, {0, 0, 0xFFFF}), 0) << "saturated blue";
    EXPECT_NE(Eval1(*bySRGB, {0, 0xFFFF, 0}), 0) << "saturated green";
}

TEST(GamutTableFailure, UnbuildableTransformsLeaveAnEmptyTable)
{
    const SmartPtr<cProfile> lab = LabProfile();
    const SmartPtr<cProfile> bare = cProfile::CreateGray(nullptr, nullptr);
    const SmartPtr<cProfile> gray = GrayProfile(2.2f);
    ASSERT_TRUE(lab && bare && gray);
    {
        cLUT lut(2, 3, 1, false);
        lut.ComputeGamutWithInput(nullptr, bare.get(), icRenderingIntent(0), lab.get());
        EXPECT_FALSE(lut.IsComplete()) << "gamut profile cannot be evaluated";
    }
    {
        cLUT lut(2, 3, 1, false);
        lut.ComputeGamutWithInput(bare.get(), gray.get(), icRenderingIntent(0), lab.get());
        EXPECT_FALSE(lut.IsComplete()) << "input profile cannot be evaluated";
    }
}

// ---------------------------------------------------------------------------
// Prelinearisation curves.

cGammaTable Gamma(float g)
{
    cGammaTable c;
    c.Build(4096, 1, &g);
    return c;
}

// A gray to gray transform made by hand: its routine evaluates a one-channel
// LUT whose only stage is `curve`, so the answer of the chain is known exactly.
struct sCurveTransform {
    explicit sCurveTransform(const cGammaTable& curve) : xform(new cXForm)
    {
        xform->inputSpace = xform->outputSpace = icSigGrayData;
        xform->inputFormat = xform->outputFormat = kGrayWord;
        xform->deviceLink.Set3DGrid(0, 1, 1, false);
        xform->deviceLink.SetLinearTable(2, &curve);
        if (xform->deviceLink.IsComplete())
            xform->routine = &cXForm::DoPrecalc;
        processing.reset(new cInternalProcessing(*xform));
    }
    bool Usable() const { return xform->IsValid() && processing->IsUsable(); }

    std::unique_ptr<cXForm> xform;
    std::unique_ptr<cInternalProcessing> processing;
};

class Prelinearization : public ::testing::Test {
protected:
    void SetUp() override
    {
        lab = LabProfile();
        gray22 = GrayProfile(2.2f);
        gray22b = GrayProfile(2.2f);
        gray10 = GrayProfile(1.0f);
        srgb = cProfile::Create_sRGB();
        ASSERT_TRUE(lab && gray22 && gray22b && gray10 && srgb);
    }

    // Runs the prelinearisation of a chain of transforms on a fresh device-link LUT.
    static cLUT Chain(std::vector<cProcessing*> converters, int inputs, int outputs)
    {
        cLUT lut(17, inputs, outputs, false);
        lut.ComputePrelinearizationTables(converters.data(), static_cast<int>(converters.size()));
        return lut;
    }

    SmartPtr<cProfile> lab, gray22, gray22b, gray10, srgb;
};

TEST_F(Prelinearization, IdentityGrayChainGetsNoCurves)
{
    // (Two equal gamma 2.2 gray profiles are no identity: their round trip
    // through the 1.15 XYZ encoding moves dark values by hundreds of steps,
    // and such a chain keeps its curves.)
    const sCurveTransform same(Gamma(1.0f));
    ASSERT_TRUE(same.Usable());
    const cLUT lut = Chain({same.processing.get()}, 1, 1);
    EXPECT_FALSE(lut.flags & LutInputCurves);
    EXPECT_TRUE(lut.inCurves[0].table.empty());
}

TEST_F(Prelinearization, GammaGrayChainGetsSlopeLimitedCurves)
{
    const sCurveTransform gamma(Gamma(2.2f));
    ASSERT_TRUE(gamma.Usable());
    const cLUT lut = Chain({gamma.processing.get()}, 1, 1);
    ASSERT_TRUE(lut.flags & LutInputCurves);
    ASSERT_TRUE(lut.IsComplete());
    const cGammaTable& c = lut.inCurves[0];
    ASSERT_EQ(c.Entries(), 4096);
    EXPECT_EQ(lut.inParams.gridPoints, 4096);
    EXPECT_TRUE(c.IsMonotonic());
    EXPECT_EQ(c.table.front(), 0);
    EXPECT_EQ(c.table.back(), 0xFFFF);
    // The first 81 entries (4096 / 50) are the straight line to entry 81.
    const float slope = static_cast<float>(c.table[81]) / 81.0f;
    for (int i = 0; i < 81; ++i)
        EXPECT_EQ(c.table[i], static_cast<uint16_t>(std::lround(i * slope))) << "entry " << i;
    // From there on each entry is the chain's answer for the ramp value i * 65535 / 4095.
    const cGammaTable reference = Gamma(2.2f);
    for (int i = 81; i < 4096; i += 7) {
        const uint16_t v = static_cast<uint16_t>(std::lround(i * 65535.0 / 4095.0));
        EXPECT_EQ(c.table[i], reference.Eval(v)) << "entry " << i;
    }
}

TEST_F(Prelinearization, ChainOfConvertersIsRunInTurn)
{
    const sCurveTransform gamma(Gamma(2.2f));
    const sCurveTransform linear(Gamma(1.0f));
    const sCurveTransform back(Gamma(1.0f / 2.2f));
    ASSERT_TRUE(gamma.Usable() && linear.Usable() && back.Usable());
    const cLUT single = Chain({gamma.processing.get()}, 1, 1);
    const cLUT twice = Chain({gamma.processing.get(), linear.processing.get()}, 1, 1);
    ASSERT_TRUE(single.flags & LutInputCurves);
    ASSERT_TRUE(twice.flags & LutInputCurves);
    EXPECT_EQ(twice.inCurves[0].table, single.inCurves[0].table);
    // There and back again is (close to) the identity: no curves.
    const cLUT roundTrip = Chain({gamma.processing.get(), back.processing.get()}, 1, 1);
    EXPECT_FALSE(roundTrip.flags & LutInputCurves);
    // Every converter of the chain counts: 2.2 then 2.0 is x^4.4, darker than 2.2 alone.
    const sCurveTransform square(Gamma(2.0f));
    const cLUT squared = Chain({gamma.processing.get(), square.processing.get()}, 1, 1);
    ASSERT_TRUE(squared.flags & LutInputCurves);
    EXPECT_LT(squared.inCurves[0].table[2048], single.inCurves[0].table[2048]);
}

TEST_F(Prelinearization, CurvesThatAreNotProperChangeNothing)
{
    // A chain that falls somewhere, and one whose white is no lighter than its black.
    cGammaTable falling = Gamma(2.2f);
    falling.table[2000] = 0;
    cGammaTable flat = Gamma(2.2f);
    for (auto& v : flat.table)
        v = 0x8000;
    for (const cGammaTable* curve : {&falling, &flat}) {
        const sCurveTransform t(*curve);
        ASSERT_TRUE(t.Usable());
        const cLUT lut = Chain({t.processing.get()}, 1, 1);
        EXPECT_FALSE(lut.flags & LutInputCurves);
    }
}

TEST_F(Prelinearization, EndPointsAFewStepsOffAreSnappedOthersStretched)
{
    // Fixed-point shapers bring white back a few steps short, black a step or two
    // high: those ends are set to 0 and 0xFFFF, the rest of the curve left as it
    // is. A chain that stops further off (a log profile's white at two thirds of
    // full code) is stretched to span the whole range.
    const struct {
        const char* name;
        uint16_t black;
        uint16_t white;
        bool stretched;
    } rows[] = {
        {"white 1 short", 0, 0xFFFE, false},
        {"white 7 short", 0, 0xFFF8, false},
        {"white 16 short, black 16 high", 16, 0xFFEF, false},
        {"white 17 short", 0, 0xFFEE, true},
        {"white 1 % short", 0, 0xFD70, true},
        {"white at two thirds", 0, 0xAB6E, true},
        {"black 17 high", 17, 0xFFFF, true},
        {"black 17 high, white at two thirds", 17, 0xAB6E, true},
    };
    for (const auto& r : rows) {
        // Gamma 2.2 scaled to run from black to white.
        cGammaTable curve = Gamma(2.2f);
        for (auto& v : curve.table)
            v = static_cast<uint16_t>(std::lround(r.black + v * ((r.white - r.black) / 65535.0)));
        const sCurveTransform t(curve);
        ASSERT_TRUE(t.Usable()) << r.name;
        const cLUT lut = Chain({t.processing.get()}, 1, 1);
        ASSERT_TRUE(lut.flags & LutInputCurves) << r.name;
        const cGammaTable& c = lut.inCurves[0];
        ASSERT_EQ(c.Entries(), 4096) << r.name;
        EXPECT_EQ(c.table.front(), 0) << r.name;
        EXPECT_EQ(c.table.back(), 0xFFFF) << r.name;
        // Past the slope-limited start, each entry is the chain's answer for the
        // ramp, stretched when the ends were further off than rounding.
        for (int i = 81; i < 4095; i += 13) {
            const uint16_t v = static_cast<uint16_t>(std::lround(i * 65535.0 / 4095.0));
            const double answer = curve.Eval(v);
            const double want = r.stretched ? (answer - r.black) * 65535.0 / (r.white - r.black) : answer;
            EXPECT_NEAR(c.table[i], want, 0.5) << r.name << ", entry " << i;
        }
    }
}

TEST_F(Prelinearization, GrayToRGBAndRGBToGrayFollowTheChain)
{
    const sConverter grayToRGB(gray22.get(), kGrayWord, srgb.get(), kRGBWord, icRenderingIntent(1));
    const sConverter rgbToGray(srgb.get(), kRGBWord, gray10.get(), kGrayWord, icRenderingIntent(1));
    ASSERT_TRUE(grayToRGB.Usable() && rgbToGray.Usable());
    // Gray 2.2 shown in sRGB is close to linear: whether curves are made depends on
    // the tolerance; a curve made must be a proper one for every input.
    const cLUT a = Chain({grayToRGB.processing.get()}, 1, 3);
    if (a.flags & LutInputCurves) {
        EXPECT_TRUE(a.inCurves[0].IsMonotonic());
        EXPECT_TRUE(a.inCurves[0].HasProperEndpoints());
    }
    // sRGB to linear gray: three input curves, each from the single gray output.
    const cLUT b = Chain({rgbToGray.processing.get()}, 3, 1);
    ASSERT_TRUE(b.flags & LutInputCurves);
    for (int t = 0; t < 3; ++t) {
        ASSERT_EQ(b.inCurves[t].Entries(), 4096) << "curve " << t;
        EXPECT_EQ(b.inCurves[t].table, b.inCurves[0].table) << "curve " << t;
    }
}

TEST_F(Prelinearization, LabChains)
{
    const SmartPtr<cProfile> cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    const SmartPtr<cProfile> lab2 = LabProfile();
    const sConverter labToLab(lab.get(), kLabWord, lab2.get(), kLabWord, icRenderingIntent(0));
    const sConverter labToCMYK(lab.get(), kLabWord, cmyk.get(), kCMYKWord, icRenderingIntent(0));
    ASSERT_TRUE(labToLab.Usable() && labToCMYK.Usable());

    const cLUT none = Chain({labToLab.processing.get()}, 3, 3);
    EXPECT_FALSE(none.flags & LutInputCurves) << "Lab to Lab";

    const cLUT curves = Chain({labToCMYK.processing.get()}, 3, 4);
    ASSERT_TRUE(curves.flags & LutInputCurves) << "Lab to CMYK";
    cGammaTable expected[3];
    cGammaTable::CreateLabPrelinearization(expected);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(curves.inCurves[t].table, expected[t].table) << "curve " << t;
}

// Toward Lab or CMYK the chain's own answer to a gray ramp is no curve (a and b
// stay at neutral, inks fall): every input channel gets the ramp's lightness.
TEST_F(Prelinearization, RGBAndGrayToLabOrCMYKFollowTheLightnessOfTheRamp)
{
    const SmartPtr<cProfile> cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    const sConverter rgbToCMYK(srgb.get(), kRGBWord, cmyk.get(), kCMYKWord, icRenderingIntent(0));
    const sConverter rgbToLab(srgb.get(), kRGBWord, lab.get(), kLabWord, icRenderingIntent(0));
    const sConverter grayToCMYK(gray22.get(), kGrayWord, cmyk.get(), kCMYKWord, icRenderingIntent(0));
    ASSERT_TRUE(rgbToCMYK.Usable() && rgbToLab.Usable() && grayToCMYK.Usable());
    const struct {
        const char* name;
        cLUT lut;
        int inputs;
        bool sRGB; // else gamma 2.2
    } rows[] = {
        {"sRGB to CMYK", Chain({rgbToCMYK.processing.get()}, 3, 4), 3, true},
        {"sRGB to Lab", Chain({rgbToLab.processing.get()}, 3, 3), 3, true},
        {"gray 2.2 to CMYK", Chain({grayToCMYK.processing.get()}, 1, 4), 1, false},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(r.lut.flags & LutInputCurves) << r.name;
        for (int t = 0; t < r.inputs; ++t) {
            const cGammaTable& c = r.lut.inCurves[t];
            ASSERT_EQ(c.Entries(), 4096) << r.name << ", curve " << t;
            EXPECT_EQ(c.table.front(), 0) << r.name;
            EXPECT_EQ(c.table.back(), 0xFFFF) << r.name;
            // L* of the gray, 0 to 100 on the full range (within the shaper's
            // fixed-point rounding).
            for (int i = 81; i < 4096; i += 11) {
                const double x = i / 4095.0;
                const double y = r.sRGB ? (x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4))
                                        : std::pow(x, 2.2);
                const double l = y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : 24389.0 / 27.0 * y;
                EXPECT_NEAR(c.table[i], l * 655.35, 40.0) << r.name << ", curve " << t << ", entry " << i;
            }
        }
    }
}

TEST_F(Prelinearization, OtherChainsAndBadArgumentsChangeNothing)
{
    const SmartPtr<cProfile> cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    const sConverter cmykToRGB(cmyk.get(), kCMYKWord, srgb.get(), kRGBWord, icRenderingIntent(0));
    ASSERT_TRUE(cmykToRGB.Usable());
    EXPECT_FALSE(Chain({cmykToRGB.processing.get()}, 4, 3).flags & LutInputCurves) << "CMYK to RGB";

    cLUT lut(17, 1, 1, false);
    const cLUT before = lut;
    lut.ComputePrelinearizationTables(nullptr, 1);
    lut.ComputePrelinearizationTables(nullptr, 0);
    EXPECT_EQ(lut.flags, before.flags);

    // A converter around a transform that could not be built.
    const SmartPtr<cProfile> bare = cProfile::CreateGray(nullptr, nullptr);
    cXForm invalid(bare.get(), kGrayWord, gray10.get(), kGrayWord, icRenderingIntent(0), XFormFlags(NoPrecalculation));
    ASSERT_FALSE(invalid.IsValid());
    cInternalProcessing broken(invalid);
    cProcessing* chain[] = {&broken};
    lut.ComputePrelinearizationTables(chain, 1);
    EXPECT_EQ(lut.flags, before.flags);
}

} // namespace

} // namespace ProofTablesTestFile
