// Device white through the fixed-point matrix-shaper: for gray and RGB profiles
// whose white is the illuminant up to the rounding of their stored numbers,
// white must come back as exactly 0xFFFF, in both directions, and the default
// (precalculated) route must still follow the exact chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "IccFixture.h"
#include "ProfileTestUtil.h"
#include "cmm/PixelFormatWord.h"
#include "cmm/cMatrixShaper.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"

namespace ShaperWhiteTestFile {

using namespace Ombri::CMM;
namespace W = Ombri::CMM::PixelFormatWord;

namespace {

constexpr unsigned kRGB16 = W::make(CMM_RGB, 3, 0, 2);
constexpr unsigned kGray16 = W::make(CMM_Gray, 1, 0, 2);
constexpr unsigned kLabFloat = W::make(CMM_Lab, 3, 0, 0);

// A version 2 gray display profile: one 'curv' gamma and a D50 white.
QByteArray GrayProfile(uint16_t gammaU8F8)
{
    using namespace IccFixture;
    Header h;
    h.colorSpace = Sig("GRAY");
    return BuildProfile(h, {{Sig("kTRC"), GammaTag(gammaU8F8)}, {Sig("wtpt"), XYZTag(0.9642, 1.0, 0.8249)}});
}

// sRGB-like colorants printed to four decimals, as real profiles carry them:
// their sums are 0.9643, 1.0000 and 0.8250, a few units of 2^-16 off D50.
QByteArray RgbProfile()
{
    using namespace IccFixture;
    Header h;
    return BuildProfile(h, {
                               {Sig("rXYZ"), XYZTag(0.4361, 0.2225, 0.0139)},
                               {Sig("gXYZ"), XYZTag(0.3851, 0.7169, 0.0971)},
                               {Sig("bXYZ"), XYZTag(0.1431, 0.0606, 0.7140)},
                               {Sig("rTRC"), GammaTag(0x0233)},
                               {Sig("gTRC"), GammaTag(0x0233)},
                               {Sig("bTRC"), GammaTag(0x0233)},
                               {Sig("wtpt"), XYZTag(0.9642, 1.0, 0.8249)},
                           });
}

struct Case {
    const char* name;
    QByteArray bytes;
    unsigned word;
};

std::vector<Case> Cases()
{
    return {{"gray gamma 1.0", GrayProfile(0x0100), kGray16},
            {"gray gamma 2.2", GrayProfile(0x0233), kGray16},
            {"RGB gamma 2.2", RgbProfile(), kRGB16}};
}

std::vector<uint16_t> Convert(const cXForm& x, const std::vector<uint16_t>& in)
{
    const cInternalProcessing p(x);
    EXPECT_TRUE(p.IsUsable());
    const int count = static_cast<int>(in.size()) / W::samples(x.inputFormat);
    std::vector<uint16_t> out(static_cast<size_t>(W::samples(x.outputFormat)) * count);
    p.DoTransform(in.data(), out.data(), count);
    return out;
}

std::vector<float> ToLab(const cXForm& x, const std::vector<uint16_t>& in)
{
    const cInternalProcessing p(x);
    EXPECT_TRUE(p.IsUsable());
    const int count = static_cast<int>(in.size()) / W::samples(x.inputFormat);
    std::vector<float> out(size_t(3) * count);
    p.DoTransform(in.data(), out.data(), count);
    return out;
}

} // namespace

// The device-to-PCS shaper takes white to the illuminant in the 1.15 encoding,
// Y exactly 0x8000 (three rounded thirds of 1.0, or a curve's top read as
// 65535/65536, would give 0x7FFF), and the way back gives 0xFFFF.
TEST(CmmShaperWhite, WhiteReachesThePCSWhiteAndComesBack)
{
    for (const Case& c : Cases()) {
        cProfile p;
        ASSERT_TRUE(ProfileTest::LoadBytes(p, c.bytes)) << c.name;
        cMatrixShaper to;
        cMatrixShaper from;
        cMatrixShaper::BuildToPCS(p, to);
        cMatrixShaper::BuildFromPCS(p, from);
        ASSERT_TRUE(to.evaluator && from.evaluator) << c.name;
        const uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
        uint16_t pcs[3];
        uint16_t back[3];
        (to.*to.evaluator)(white, pcs);
        EXPECT_EQ(pcs[1], 0x8000) << c.name;
        EXPECT_NEAR(pcs[0], 0.9642 * 32768, 1.0) << c.name;
        EXPECT_NEAR(pcs[2], 0.8249 * 32768, 1.0) << c.name;
        (from.*from.evaluator)(pcs, back);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(back[i], 0xFFFF) << c.name << " component " << i;
    }
}

// The exact chain against sRGB in both directions: device white is 0xFFFF on
// every channel at the other end. These are the values the prelinearisation
// curves of the default route take at their last entry.
TEST(CmmShaperWhite, WhiteIsExactToAndFromSRGB)
{
    const cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    ASSERT_TRUE(sRGB);
    for (const Case& c : Cases()) {
        cProfile p;
        ASSERT_TRUE(ProfileTest::LoadBytes(p, c.bytes)) << c.name;
        for (int direction = 0; direction < 2; ++direction) {
            const bool fromShape = direction == 0;
            const cProfile* in = fromShape ? &p : sRGB.get();
            const cProfile* out = fromShape ? sRGB.get() : &p;
            const unsigned inWord = fromShape ? c.word : kRGB16;
            const unsigned outWord = fromShape ? kRGB16 : c.word;
            const std::string what = std::string(c.name) + (fromShape ? " to sRGB" : " from sRGB");
            for (icRenderingIntent intent : {icPerceptual, icRelativeColorimetric}) {
                const cXForm exact(in, inWord, out, outWord, intent, XFormFlags(NoPrecalculation));
                ASSERT_TRUE(exact.IsValid()) << what;
                const std::vector<uint16_t> white(size_t(W::colorChannels(inWord)), 0xFFFF);
                const auto got = Convert(exact, white);
                for (size_t i = 0; i < got.size(); ++i)
                    EXPECT_EQ(got[i], 0xFFFF) << what << ", intent " << intent << ", channel " << i;
            }
        }
    }
}

// The default route still follows the exact chain within delta E 1, both ways.
TEST(CmmShaperWhite, DefaultRouteFollowsTheExactChain)
{
    const sCIExyY d50(0.3457f, 0.3585f, 1.0f);
    const cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    const cProfile::ptr_t lab = cProfile::CreateLab(&d50);
    ASSERT_TRUE(sRGB && lab);
    std::vector<uint16_t> levels = {0, 1, 2, 4, 8, 16, 64, 256, 834, 2048};
    for (int k = 1; k <= 16; ++k)
        levels.push_back(uint16_t(std::min(65535, k * 4096)));
    for (const Case& c : Cases()) {
        cProfile p;
        ASSERT_TRUE(ProfileTest::LoadBytes(p, c.bytes)) << c.name;
        const bool gray = c.word == kGray16;
        for (int direction = 0; direction < 2; ++direction) {
            const bool fromShape = direction == 0;
            const cProfile* in = fromShape ? &p : sRGB.get();
            const cProfile* out = fromShape ? sRGB.get() : &p;
            const unsigned inWord = fromShape ? c.word : kRGB16;
            const unsigned outWord = fromShape ? kRGB16 : c.word;
            const std::string what = std::string(c.name) + (fromShape ? " to sRGB" : " from sRGB");
            std::vector<uint16_t> px;
            if (fromShape && gray) {
                px = levels;
            } else {
                for (uint16_t r : levels)
                    for (uint16_t g : {levels[0], levels[8], levels[14], levels.back()})
                        for (uint16_t b : {levels[0], levels[9], levels.back()}) {
                            px.push_back(r);
                            px.push_back(g);
                            px.push_back(b);
                        }
            }
            const cXForm precalculated(in, inWord, out, outWord, icPerceptual, XFormFlags());
            const cXForm exact(in, inWord, out, outWord, icPerceptual, XFormFlags(NoPrecalculation));
            ASSERT_TRUE(precalculated.IsValid() && exact.IsValid()) << what;
            const auto a = Convert(precalculated, px);
            const auto b = Convert(exact, px);
            const cXForm measure(out, outWord, lab.get(), kLabFloat, icRelativeColorimetric,
                                 XFormFlags(NoPrecalculation));
            ASSERT_TRUE(measure.IsValid()) << what;
            const auto la = ToLab(measure, a);
            const auto lb = ToLab(measure, b);
            for (size_t i = 0; i < la.size() / 3; ++i) {
                const double e = std::sqrt(double(la[3 * i] - lb[3 * i]) * (la[3 * i] - lb[3 * i])
                                           + double(la[3 * i + 1] - lb[3 * i + 1]) * (la[3 * i + 1] - lb[3 * i + 1])
                                           + double(la[3 * i + 2] - lb[3 * i + 2]) * (la[3 * i + 2] - lb[3 * i + 2]));
                ASSERT_LT(e, 1.0) << what << ", sample " << i;
            }
        }
    }
}

} // namespace ShaperWhiteTestFile
