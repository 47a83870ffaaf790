// The fast converters against the engine's generic conversion loop, byte for
// byte, over random pixels and the corners of the RGB cube: the profile pairs
// of the conversion benchmark and the other routines they serve, for every
// pair of the words they take.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "cmm/cFastProcessing.h"
#include "cmm/cGammaTable.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace FastProcessingTestFile {

using namespace Ombri;
using namespace Ombri::CMM;
namespace W = Ombri::CMM::PixelFormatWord;
namespace Simd = Ombri::DataStorage::Simd;

namespace {

// Wide-gamut RGB primaries with D50 white and a 1.8 gamma (the benchmark's).
cProfile::ptr_t WideRGB()
{
    const sCIExyY d50(0.3457f, 0.3585f, 1.0f);
    const sCIExyYTriple primaries{{0.7347f, 0.2653f, 1.0f}, {0.1152f, 0.8264f, 1.0f}, {0.1566f, 0.0177f, 1.0f}};
    const float gamma = 1.8f;
    cGammaTable curves[3];
    for (auto& c : curves)
        c.Build(256, 1, &gamma);
    return cProfile::CreateRGB(&d50, &primaries, curves);
}

// Random pixels of `word` followed by the eight corners of the cube (with
// random alpha), the gray ramp of the 8-bit levels and pixels with two equal
// channels (equal fractions: the order of the axes is a tie).
std::vector<uint8_t> Pixels(unsigned word, int randomCount, std::mt19937& rng, int& count)
{
    // Anything but two bytes per sample is treated as 8-bit, so only words with 1 or 2 bytes per
    // sample and 3 or 4 samples may be passed in.
    const bool wide = W::sampleBytes(word) == 2;
    const int samples = W::samples(word);
    // Samples are collected as 16-bit numbers for both widths and narrowed only when the bytes are
    // written.
    std::vector<uint16_t> values;
    for (int i = 0; i < randomCount * samples; ++i)
        values.push_back(static_cast<uint16_t>(wide ? rng() & 0xFFFF : rng() & 0xFF));
    const uint16_t top = wide ? 0xFFFF : 0xFF;
    for (int corner = 0; corner < 8; ++corner) {
        // Bit c of the corner number sets channel c: corner 5 (binary 101) has channels 0 and 2 at
        // the top and channel 1 at zero.
        for (int c = 0; c < 3; ++c)
            values.push_back((corner >> c) & 1 ? top : 0);
        if (samples == 4)
            values.push_back(static_cast<uint16_t>(rng() & top));
    }
    // The factor 257 repeats the byte in both halves, so 255 becomes 65535 and 128 becomes 0x8080.
    // Here a fourth sample takes the level as well.
    for (int level = 0; level < 256; ++level)
        for (int c = 0; c < samples; ++c)
            values.push_back(static_cast<uint16_t>(wide ? level * 257 : level));
    const int levels[] = {0, 1, 7, 8, 9, 127, 128, 200, 254, 255};
    for (int a : levels)
        for (int b : levels)
            for (int odd = 0; odd < 3; ++odd) {
                // One channel gets b and the other two get a: a = 7, b = 200, odd = 1 gives 7,
                // 200, 7. Where a equals b the pixel is gray.
                for (int c = 0; c < 3; ++c)
                    values.push_back(static_cast<uint16_t>((c == odd ? b : a) * (wide ? 257 : 1)));
                if (samples == 4)
                    values.push_back(static_cast<uint16_t>(rng() & top));
            }
    // Each part above adds whole pixels, so the division is exact. With 509 random pixels the
    // count is 509 + 8 + 256 + 300 = 1073, an odd number, which leaves a remainder for a kernel
    // that works in blocks.
    count = static_cast<int>(values.size()) / samples;
    std::vector<uint8_t> bytes(values.size() * (wide ? 2 : 1));
    for (size_t i = 0; i < values.size(); ++i) {
        // The copy keeps the machine's byte order, which is how a 16-bit sample lies in a pixel
        // buffer.
        if (wide)
            std::memcpy(&bytes[2 * i], &values[i], 2);
        else
            bytes[i] = static_cast<uint8_t>(values[i]);
    }
    return bytes;
}

// The first pixel where the outputs differ, with both pixels, or "".
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, unsigned outWord)
{
    const size_t pixel = static_cast<size_t>(W::pixelSize(outWord));
    // The length is taken from want, so got must be at least as long. Bytes are reported in memory
    // order, two for each 16-bit sample.
    for (size_t p = 0; p * pixel < want.size(); ++p) {
        if (std::memcmp(&got[p * pixel], &want[p * pixel], pixel) == 0)
            continue;
        std::string s = "pixel " + std::to_string(p) + ": got";
        for (size_t b = 0; b < pixel; ++b)
            s += " " + std::to_string(got[p * pixel + b]);
        s += ", want";
        for (size_t b = 0; b < pixel; ++b)
            s += " " + std::to_string(want[p * pixel + b]);
        return s;
    }
    return "";
}

// The profiles are built once for the suite and shared by its tests, which only read them. The
// rows in the tests hold raw pointers to them, so they must stay alive until the last test has
// finished.
class CmmFastProcessingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sRGB = cProfile::Create_sRGB();
        wide = WideRGB();
        cmyk = cProfile::Create_CMYK();
    }
    static void TearDownTestSuite()
    {
        sRGB.reset();
        wide.reset();
        cmyk.reset();
    }
    static cProfile::ptr_t sRGB;
    static cProfile::ptr_t wide;
    static cProfile::ptr_t cmyk;
};

cProfile::ptr_t CmmFastProcessingTest::sRGB;
cProfile::ptr_t CmmFastProcessingTest::wide;
cProfile::ptr_t CmmFastProcessingTest::cmyk;

} // namespace

// For each profile pair and pair of words, the generic loop produces the reference and the fast
// converter must reproduce it exactly, on both tiers and, where possible, in place. Five rows with
// four input and four output words make 80 transforms.
TEST_F(CmmFastProcessingTest, EveryFastConverterMatchesTheGenericLoop)
{
    ASSERT_TRUE(sRGB && wide && cmyk);
    const unsigned rgbWords[] = {W::make(CMM_RGB, 3, 0, 1), W::make(CMM_RGB, 3, 1, 1), W::make(CMM_RGB, 3, 0, 2),
                                 W::make(CMM_RGB, 3, 1, 2)};
    const unsigned cmykWords[] = {W::make(CMM_CMYK, 4, 0, 1), W::make(CMM_CMYK, 4, 1, 1),
                                  W::make(CMM_CMYK, 4, 0, 2), W::make(CMM_CMYK, 4, 1, 2)};
    struct Row {
        const char* name;
        const cProfile* out;
        icRenderingIntent intent;
        XFormFlags flags;
        // The routine the transform is expected to choose. Checking it keeps a row from passing
        // while it exercises a different path than its name says.
        cXForm::Routine routine;
        bool inputCurves;
    };
    const Row rows[] = {
        // The benchmark's pairs: grids behind prelinearisation curves.
        {"sRGB to wide RGB", wide.get(), icPerceptual, XFormFlags(), &cXForm::DoPrecalc, true},
        {"sRGB to CMYK", cmyk.get(), icPerceptual, XFormFlags(), &cXForm::DoPrecalc, true},
        // Bare grids.
        {"sRGB to CMYK, bare grid", cmyk.get(), icPerceptual, XFormFlags(NoPrelinearization),
         &cXForm::DoPrecalcTetra16, false},
        {"sRGB to wide RGB, bare grid", wide.get(), icRelativeColorimetric, XFormFlags(NoPrelinearization),
         &cXForm::DoPrecalcTetra16, false},
        // Without precalculation, RGB to RGB is the fused matrix-shaper.
        {"sRGB to wide RGB, matrix-shaper", wide.get(), icPerceptual, XFormFlags(NoPrecalculation),
         &cXForm::DoMatrixShaper, false},
    };
    // The fixed seed makes failures repeatable. The generator runs on across the rows, so each
    // pair of words gets different random pixels.
    std::mt19937 rng(14);
    for (const Row& r : rows) {
        const bool toCmyk = r.out == cmyk.get();
        for (unsigned in : rgbWords) {
            // Both arrays need the same length: only then does the conditional yield an array that
            // the range-for can walk. With different lengths it would decay to a pointer and not
            // compile.
            for (unsigned out : toCmyk ? cmykWords : rgbWords) {
                SCOPED_TRACE(std::string(r.name) + ", words " + std::to_string(in) + " -> " + std::to_string(out));
                const cXForm::ptr_t x(new cXForm(sRGB.get(), in, r.out, out, r.intent, r.flags));
                ASSERT_TRUE(x->IsValid());
                ASSERT_TRUE(x->routine == r.routine);
                EXPECT_EQ((x->deviceLink.flags & LutInputCurves) != 0, r.inputCurves);
                const cInternalProcessing generic(*x);
                ASSERT_TRUE(generic.IsUsable());
                int count = 0;
                const std::vector<uint8_t> input = Pixels(in, 509, rng, count);
                // The reference is prefilled with 0xA5 and the fast output with 0x5A, so a byte
                // that neither converter writes counts as a difference.
                std::vector<uint8_t> want(static_cast<size_t>(W::pixelSize(out)) * count, 0xA5);
                generic.DoTransform(input.data(), want.data(), count);
                // The converter picks its kernels when it is made: once on
                // each tier.
                for (int tier : {int(Simd::isScalar), int(Simd::isSSE2)}) {
                    // The limit has to be in force before Create, because setting it afterwards
                    // would not change the kernels already picked. It ends with each pass of the
                    // loop.
                    const Simd::ScopedTierLimit limit(tier);
                    const SmartPtr<cProcessing> fast = cFastProcessing::Create(x);
                    ASSERT_TRUE(fast);
                    std::vector<uint8_t> got(want.size(), 0x5A);
                    fast->DoTransform(input.data(), got.data(), count);
                    EXPECT_EQ(FirstDifference(got, want, out), "") << "tier " << tier;
                    // In place, where the words have one size: the kernels
                    // read a pixel's alpha before they write over it.
                    if (W::pixelSize(in) == W::pixelSize(out)) {
                        // Equal sizes also occur across colour spaces, such as 8-bit RGB with
                        // alpha and 8-bit CMYK, both 4 bytes. The input is copied because the next
                        // tier needs it intact.
                        std::vector<uint8_t> inPlace = input;
                        fast->DoTransform(inPlace.data(), inPlace.data(), count);
                        EXPECT_EQ(FirstDifference(inPlace, want, out), "") << "in place, tier " << tier;
                    }
                }
            }
        }
    }
}

// Create must return an empty pointer for transforms outside the supported set, which leaves the
// caller to use another converter.
TEST_F(CmmFastProcessingTest, OtherRoutinesAndWordsHaveNoFastConverter)
{
    ASSERT_TRUE(sRGB && wide && cmyk);
    const unsigned rgb8 = W::make(CMM_RGB, 3, 0, 1);
    const unsigned cmyk8 = W::make(CMM_CMYK, 4, 0, 1);
    struct Row {
        const char* name;
        const cProfile* in;
        unsigned inWord;
        const cProfile* out;
        unsigned outWord;
        XFormFlags flags;
    };
    // The first row shows that skipping precalculation is not enough for a fast path: the
    // matrix-shaper accepted above is RGB to RGB, while this one ends in CMYK. The last three rows
    // change only the input word of a pair that is otherwise served.
    const Row rows[] = {
        {"not precalculated", sRGB.get(), rgb8, cmyk.get(), cmyk8, XFormFlags(NoPrecalculation)},
        {"four inputs", cmyk.get(), cmyk8, sRGB.get(), rgb8, XFormFlags()},
        {"float samples", sRGB.get(), W::make(CMM_RGB, 3, 0, 0), cmyk.get(), cmyk8, XFormFlags()},
        {"reversed order", sRGB.get(), W::make(CMM_RGB, 3, 0, 1, true), cmyk.get(), cmyk8, XFormFlags()},
        {"two extras", sRGB.get(), W::make(CMM_RGB, 3, 2, 1), cmyk.get(), cmyk8, XFormFlags()},
    };
    for (const Row& r : rows) {
        const cXForm::ptr_t x(new cXForm(r.in, r.inWord, r.out, r.outWord, icPerceptual, r.flags));
        // The transform itself must be valid, so that the refusal comes from its routine or its
        // words and not from a failed construction.
        ASSERT_TRUE(x->IsValid()) << r.name;
        EXPECT_FALSE(cFastProcessing::Create(x)) << r.name;
    }
    // A default-made transform has no routine to serve, and Create has to turn it down as well.
    EXPECT_FALSE(cFastProcessing::Create(cXForm::ptr_t(new cXForm()))) << "invalid transform";
}

} // namespace FastProcessingTestFile
