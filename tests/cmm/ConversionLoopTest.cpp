// The generic conversion loop and the engine converter: extra channels carried
// across or filled, gray spread and gray extras, the run of pixels, and the
// pairs of words the loop refuses. The transforms here are hand-made identity
// LUTs, so that every output value is known exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "cmm/cProcessing.h"
#include "cmm/cXForm.h"
#include "tests/common/LogCapture.h"

namespace ConversionLoopTestFile {

using namespace Ombri::CMM;
namespace W = Ombri::CMM::PixelFormatWord;

namespace {

// A transform whose routine copies the first `colors` working values (missing
// ones read as the copied input, surplus outputs 0): an identity LUT without
// stages, evaluated by DoPrecalc.
void MakeIdentity(cXForm& xform, unsigned inputWord, unsigned outputWord, int inputs, int outputs)
{
    xform.inputFormat = inputWord;
    xform.outputFormat = outputWord;
    xform.deviceLink = cLUT(0, inputs, outputs, false);
    ASSERT_TRUE(xform.deviceLink.IsComplete());
    xform.routine = &cXForm::DoPrecalc;
}

template <class In, class Out>
std::vector<Out> Convert(unsigned inputWord, unsigned outputWord, int inputs, int outputs, const std::vector<In>& src,
                         int count, Out fill = Out(0x5A))
{
    cXForm xform;
    MakeIdentity(xform, inputWord, outputWord, inputs, outputs);
    const cInternalProcessing conv(xform);
    EXPECT_TRUE(conv.IsUsable());
    std::vector<Out> dst(static_cast<size_t>(W::samples(outputWord)) * static_cast<size_t>(count > 0 ? count : 1),
                         fill);
    conv.DoTransform(src.data(), dst.data(), count);
    return dst;
}

constexpr unsigned kRGB8 = W::make(CMM_RGB, 3, 0, 1);
constexpr unsigned kRGBA8 = W::make(CMM_RGB, 3, 1, 1);
constexpr unsigned kRGB16 = W::make(CMM_RGB, 3, 0, 2);
constexpr unsigned kRGBA16 = W::make(CMM_RGB, 3, 1, 2);
constexpr unsigned kRGBFloat = W::make(CMM_RGB, 3, 0, 0);
constexpr unsigned kRGBAFloat = W::make(CMM_RGB, 3, 1, 0);

TEST(CmmConversionLoopTest, MissingAlphaArrivesAtFullValue)
{
    // Two pixels of RGB without alpha into RGB with alpha, in each sample type.
    {
        const std::vector<uint8_t> src = {10, 20, 30, 200, 100, 0};
        const std::vector<uint8_t> out = Convert<uint8_t, uint8_t>(kRGB8, kRGBA8, 3, 3, src, 2);
        EXPECT_EQ(out, (std::vector<uint8_t>{10, 20, 30, 255, 200, 100, 0, 255}));
    }
    {
        const std::vector<uint16_t> src = {1000, 2000, 3000};
        const std::vector<uint16_t> out = Convert<uint16_t, uint16_t>(kRGB16, kRGBA16, 3, 3, src, 1);
        EXPECT_EQ(out, (std::vector<uint16_t>{1000, 2000, 3000, 65535}));
    }
    {
        const std::vector<float> src = {0.25f, 0.5f, 1.0f};
        const std::vector<float> out = Convert<float, float>(kRGBFloat, kRGBAFloat, 3, 3, src, 1, -7.0f);
        // Through 16-bit working values: 0.25 -> 16384 -> 16384/65535.
        EXPECT_EQ(out[0], 16384.0f * Detail::sCommonConv::kInv65535);
        EXPECT_EQ(out[1], 32768.0f * Detail::sCommonConv::kInv65535);
        EXPECT_EQ(out[2], 1.0f);
        EXPECT_EQ(out[3], 1.0f);
    }
}

TEST(CmmConversionLoopTest, ExtrasCrossUnchangedAndSurplusIsDropped)
{
    // RGB with two extras into RGB with one: the first extra survives.
    const unsigned in = W::make(CMM_RGB, 3, 2, 1);
    const std::vector<uint8_t> src = {1, 2, 3, 77, 88, 4, 5, 6, 99, 111};
    const std::vector<uint8_t> out = Convert<uint8_t, uint8_t>(in, kRGBA8, 3, 3, src, 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 77, 4, 5, 6, 99}));

    // One extra in, three out: the first is carried, the two missing ones are full.
    const unsigned out3 = W::make(CMM_RGB, 3, 3, 2);
    const std::vector<uint16_t> src16 = {100, 200, 300, 1234};
    const std::vector<uint16_t> got = Convert<uint16_t, uint16_t>(kRGBA16, out3, 3, 3, src16, 1);
    EXPECT_EQ(got, (std::vector<uint16_t>{100, 200, 300, 1234, 65535, 65535}));
}

TEST(CmmConversionLoopTest, GrayInputIsSpreadAndItsAlphaReachesTheOutput)
{
    // Stored orders of gray with alpha: G A, A G (alpha first), A G (reversed).
    const struct {
        const char* name;
        unsigned word;
        std::vector<uint8_t> src;
    } rows[] = {
        {"Gray A", W::make(CMM_Gray, 1, 1, 1), {40, 200, 90, 10}},
        {"A Gray (alpha first)", W::make(CMM_Gray, 1, 1, 1, false, true), {200, 40, 10, 90}},
        {"A Gray (reversed)", W::make(CMM_Gray, 1, 1, 1, true, false), {200, 40, 10, 90}},
    };
    for (const auto& r : rows) {
        const std::vector<uint8_t> out = Convert<uint8_t, uint8_t>(r.word, kRGBA8, 3, 3, r.src, 2);
        EXPECT_EQ(out, (std::vector<uint8_t>{40, 40, 40, 200, 90, 90, 90, 10})) << r.name;
    }
}

TEST(CmmConversionLoopTest, GrayOutputKeepsItsAlpha)
{
    // RGBA into gray with alpha, alpha last and alpha first: the alpha must land
    // where the gray packer reads it.
    const std::vector<uint8_t> src = {40, 0, 0, 200, 90, 0, 0, 10};
    const unsigned grayA = W::make(CMM_Gray, 1, 1, 1);
    const unsigned aGray = W::make(CMM_Gray, 1, 1, 1, false, true);
    EXPECT_EQ((Convert<uint8_t, uint8_t>(kRGBA8, grayA, 3, 1, src, 2)), (std::vector<uint8_t>{40, 200, 90, 10}));
    EXPECT_EQ((Convert<uint8_t, uint8_t>(kRGBA8, aGray, 3, 1, src, 2)), (std::vector<uint8_t>{200, 40, 10, 90}));
    // Gray with alpha to gray with alpha (one value through).
    const std::vector<uint8_t> g = {33, 44};
    EXPECT_EQ((Convert<uint8_t, uint8_t>(grayA, grayA, 1, 1, g, 1)), (std::vector<uint8_t>{33, 44}));
    // Gray without alpha into gray with alpha: full alpha.
    const std::vector<uint16_t> g16 = {1234};
    EXPECT_EQ((Convert<uint16_t, uint16_t>(W::make(CMM_Gray, 1, 0, 2), W::make(CMM_Gray, 1, 1, 2), 1, 1, g16, 1)),
              (std::vector<uint16_t>{1234, 65535}));
}

TEST(CmmConversionLoopTest, CountBelowOneConvertsNothing)
{
    const std::vector<uint8_t> src = {1, 2, 3, 4};
    for (int count : {0, -1, -1000}) {
        const std::vector<uint8_t> out = Convert<uint8_t, uint8_t>(kRGBA8, kRGBA8, 3, 3, src, count, uint8_t(0x5A));
        EXPECT_EQ(out, (std::vector<uint8_t>(4, 0x5A))) << "count " << count;
    }
}

TEST(CmmConversionLoopTest, FloatLabReversedAndLastToFrontRunsPixelAfterPixel)
{
    // Stored order of L a b A reversed with the last moved to the front: b a L A.
    const unsigned in = W::make(CMM_Lab, 3, 1, 0, true, true);
    const unsigned out = W::make(CMM_Lab, 3, 1, 0);
    const std::vector<float> src = {
        -20.0f, 10.0f, 50.0f, 0.25f, // L 50, a 10, b -20, alpha 0.25
        64.0f, -128.0f, 100.0f, 1.0f, // L 100, a -128, b 64
        0.0f, 0.0f, 0.0f, 0.0f,
    };
    const std::vector<float> got = Convert<float, float>(in, out, 3, 3, src, 3, -1.0f);
    const float want[] = {50.0f, 10.0f, -20.0f, 0.25f, 100.0f, -128.0f, 64.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(got.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(got[i], want[i], 0.01f) << "sample " << i;
}

TEST(CmmConversionLoopTest, PairsBeyondTheWorkingFormAreRefused)
{
    const struct {
        const char* name;
        unsigned in, out;
        bool fits;
    } rows[] = {
        {"RGBA to RGBA", kRGBA8, kRGBA8, true},
        {"9 colours and 7 extras to RGBA", W::make(CMM_9Colors, 9, 7, 2), kRGBA16, true},
        {"RGB to RGB and 7 extras", kRGB8, W::make(CMM_RGB, 3, 7, 1), true},
        {"gray to gray and 7 extras", W::make(CMM_Gray, 1, 0, 1), W::make(CMM_Gray, 1, 7, 1), true},
        // 12 colours put the input extras at 12: filling 7 missing ones runs to 19.
        {"12 colours to RGB and 7 extras", W::make(CMM_12Colors, 12, 0, 1), W::make(CMM_RGB, 3, 7, 1), false},
        {"13 colours and 1 extra to 4 extras", W::make(CMM_13Colors, 13, 1, 2), W::make(CMM_CMYK, 4, 4, 2), false},
        {"input sampleBytes 3", 0x6001B, kRGB8, false},
        {"output sampleBytes 5", kRGB8, 0x6001D, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GenericLoopFits(r.in, r.out), r.fits) << r.name;

    // The loop itself converts nothing for such a pair instead of writing past its buffers.
    cXForm xform;
    MakeIdentity(xform, W::make(CMM_12Colors, 12, 0, 1), W::make(CMM_RGB, 3, 7, 1), 12, 3);
    const cInternalProcessing conv(xform);
    EXPECT_FALSE(conv.IsUsable());
    std::vector<uint8_t> src(12, 9);
    std::vector<uint8_t> dst(10, 0x5A);
    conv.DoTransform(src.data(), dst.data(), 1);
    RunGenericLoop(xform, xform.inputFormat, conv.unpack, xform.outputFormat, conv.pack, src.data(), dst.data(), 1);
    EXPECT_EQ(dst, std::vector<uint8_t>(10, 0x5A));
}

TEST(CmmConversionLoopTest, ConverterOfAnInvalidTransformIsNotUsable)
{
    const cXForm empty;
    EXPECT_FALSE(empty.IsValid());
    const cInternalProcessing conv(empty);
    EXPECT_FALSE(conv.IsUsable());
    EXPECT_EQ(conv.transform, &empty);
    EXPECT_EQ(conv.transformRef.get(), nullptr);
    uint8_t in[4] = {1, 2, 3, 4};
    uint8_t out[4] = {9, 9, 9, 9};
    conv.DoTransform(in, out, 1); // nothing to run: the output stays
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[3], 9);
}

TEST(CmmConversionLoopTest, PlainLoopPutsExtrasRightAfterTheColours)
{
    // The bridge's packers read gray extras right after the gray value; the
    // shared loop puts them there. (Plain member used as the gray packer.)
    cXForm xform;
    const unsigned grayA = W::make(CMM_Gray, 1, 1, 1);
    MakeIdentity(xform, kRGBA8, grayA, 3, 1);
    const uint8_t src[4] = {40, 0, 0, 200};
    uint8_t dst[2] = {0, 0};
    RunGenericLoop(xform, kRGBA8, &tAdapter<uint8_t, Detail::sCommonConv, Int2Type<0>>::Unpack, grayA,
                   &tAdapter<uint8_t, Detail::sCommonConv, Int2Type<0>>::Pack, src, dst, 1);
    EXPECT_EQ(dst[0], 40);
    EXPECT_EQ(dst[1], 200);
}

TEST(CmmConversionLoopTest, ThreadsShareOneConverter)
{
    cXForm xform;
    MakeIdentity(xform, kRGB8, kRGBA8, 3, 3);
    const cInternalProcessing conv(xform);
    const int pixels = 4096;
    std::vector<uint8_t> src(static_cast<size_t>(pixels) * 3);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i * 7);
    std::vector<std::vector<uint8_t>> results(4, std::vector<uint8_t>(static_cast<size_t>(pixels) * 4));
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&conv, &src, &r, pixels] { conv.DoTransform(src.data(), r.data(), pixels); });
    for (auto& t : threads)
        t.join();
    for (int p = 0; p < pixels; ++p)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(results[0][p * 4 + c], c < 3 ? src[p * 3 + c] : 255) << "pixel " << p;
    for (size_t k = 1; k < results.size(); ++k)
        EXPECT_EQ(results[k], results[0]);
}

} // namespace

} // namespace ConversionLoopTestFile
