/*
 * Runs the CameraSensor development steps in sequence on small RGB planes and checks both their
 * pixels and their progress reports. The first test sends random raw samples from linearisation to
 * sRGB gamma and recomputes each pixel in double with the same matrices and curves. The second
 * stops each step after its first tile and looks at what was left behind. The tables and
 * cameraToPCS live in the sensor, so the Build calls and PreTransform must run before the steps
 * that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "datastorage/core/DataChannel.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace CameraSensorDevelopTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace RawTest;

const MatrixD kCM1(3, 3, {0.80, -0.20, -0.05, -0.40, 1.30, 0.10, -0.10, 0.25, 0.50});
const MatrixD kCM2(3, 3, {0.70, -0.15, -0.08, -0.45, 1.25, 0.20, -0.08, 0.18, 0.65});

void setUpSensor(CameraSensor& s)
{
    s.colorCount = 3;
    s.temperature1 = 2850.0;
    s.temperature2 = 6500.0;
    s.colorMatrix1 = kCM1;
    s.colorMatrix2 = kCM2;
    // Each channel has its own black but shares the white, so the scale differs too: red is
    // divided by 4095 - 256 = 3839, green by 3845.
    s.whiteLevel = 4095;
    s.blackLevels = {256, 250, 262};
    s.asShotNeutral = {0.55, 1.0, 0.7};
}

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// The reduced-size development of a full-colour plane: every step once, with
// the progress moving at each pixel step, against the same chain in double.
TEST(CameraSensorDevelop, ReducedSizeChainMatchesDoublePrecision)
{
    const int W = 150, H = 70;
    std::mt19937 rng(7);
    // The range reaches below the blacks and above the white level, so samples clipped at 0 and
    // samples over 1 both occur; red 4400 becomes 4144 / 3839, about 1.08.
    std::uniform_int_distribution<int> raw(0, 4400);
    std::vector<int> values(size_t(W) * H * 3);
    for (int& v : values)
        v = raw(rng);
    auto at = [&](int x, int y, int c) { return values[(size_t(y) * W + size_t(x)) * 3 + size_t(c)]; };
    PixelPlane p = makePlane(kRGB, ctUInt16, W, H, [&](int x, int y, int c) { return at(x, y, c); });

    CameraSensor s;
    setUpSensor(s);
    ProgressData progress;
    progress.beginStage();
    double last = progress.value;
    // Compares with the value after the previous step, so a step that reports nothing fails under
    // its own name.
    auto advanced = [&](const char* step) {
        EXPECT_GT(progress.value, last) << step;
        last = progress.value;
    };
    s.BuildLinearizationTable();
    s.BuildToneCurve();
    progress.nextStep(0.1);
    s.Linearize(p, &progress);
    advanced("Linearize");
    s.PreTransform();
    progress.nextStep(0.1);
    s.FixGreen(p, &progress);
    advanced("FixGreen");
    // The comparison below reads input and output at the same x and y, so it relies on the default
    // orientation leaving the plane unturned.
    CameraSensor::Rotate(p, s.orientation);
    p.addChannel(Channel::Alpha, ctFloat);
    const float one = 1.0f;
    p.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(p.size), &one);
    progress.nextStep(0.1);
    CameraSensor::ConvertToProPhotoRGB(p, s.cameraToPCS, &progress);
    advanced("ConvertToProPhotoRGB");
    progress.nextStep(0.1);
    CameraSensor::SetToneCurve(p, s.toneTable, &progress);
    advanced("SetToneCurve");
    progress.nextStep(0.1);
    CameraSensor::ConvertFromProPhotoRGB(p, &progress);
    advanced("ConvertFromProPhotoRGB");
    progress.nextStep(0.1);
    CameraSensor::SetGamma(p, ColorSpace_sRGB::Get().GammaFunction(), &progress);
    advanced("SetGamma");
    progress.endStage();
    ASSERT_EQ(p.channelType(Channel::Red), ctUInt16);
    EXPECT_EQ(sampleAt(p, Channel::Alpha, 3, 3), 65535.0);

    // The chain in double.
    const MatrixD m = ColorSpace_ProPhoto::Get().MatrixFromPCS() * s.cameraToPCS;
    const MatrixD inv = Inverse(m);
    const MatrixD toSRGB = ColorSpace_sRGB::Get().MatrixFromPCS() * ColorSpace_ProPhoto::Get().MatrixToPCS();
    const raw_1d_function& curve = raw_tone_curve_default::Get();
    const raw_1d_function& encode = raw_function_GammaEncode_sRGB::Get();
    int compared = 0, toe = 0, bright = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::vector<double> c(3);
            for (int k = 0; k < 3; ++k) {
                const double b = s.blackLevels[size_t(k)];
                c[size_t(k)] = std::max(0.0, (at(x, y, k) - b) / (4095.0 - b));
            }
            const double sum = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
            // The highlight repair starts where the squares add up to more than 1.5. For (1, 1,
            // 1), d is 1.5 and k is 1 / 2.125, about 0.47: green doubles, then a ProPhoto value v
            // moves to 4 - (4 - v) * 0.47. At d = 0 both factors are 1, so there is no jump at the
            // threshold.
            if (sum > 1.5) {
                ++bright;
                const double d = sum - 1.5, k = 1 / (0.5 * d * d + 1);
                std::vector<double> q = m * std::vector<double>{c[0], c[1] * (1 + d / 1.5), c[2]};
                for (double& v : q)
                    v = 4 - (4 - v) * k;
                c = inv * q;
            }
            std::vector<double> pro = m * c;
            // Clamping comes before the curve and again after the sRGB matrix, because
            // out-of-range values can arise at both places.
            for (double& v : pro)
                v = curve.Evaluate(clamp01(v));
            const std::vector<double> srgb = toSRGB * pro;
            for (int k = 0; k < 3; ++k) {
                const double lin = clamp01(srgb[size_t(k)]);
                // The 4,096-interval encoding table bends least well across the
                // toe of the sRGB curve; those samples are counted, not compared.
                if (lin > 0.0 && lin < 0.006) {
                    ++toe;
                    continue;
                }
                const double want = 65535 * encode.Evaluate(lin);
                ASSERT_NEAR(sampleAt(p, kRGB[size_t(k)], x, y), want, 1.0) << x << "," << y << " channel " << k;
                ++compared;
            }
        }
    // Shows that the highlight branch was really exercised, and that the skipped toe samples stay
    // under a twentieth of those compared.
    EXPECT_GT(bright, 100);
    EXPECT_LT(toe, compared / 20);
}

// A progress object that asks to stop as soon as the first tile is done.
class StopAfterFirstTile : public ProgressData {
public:
    void step() override
    {
        ProgressData::step();
        ++steps;
        cancel = true;
    }
    // Both overloads are replaced so that a step is counted and stopped whichever one it calls;
    // the base call keeps the progress itself moving.
    void step(int n) override
    {
        ProgressData::step(n);
        steps += n;
        cancel = true;
    }
    int steps = 0;
};

TEST(CameraSensorDevelop, CancelStopsAfterTheCurrentTile)
{
    const int W = 192, H = 128;  // six tiles per channel
    // The values stay between 0.1 and about 0.71, and the raw ramp between 300 and 2040, so no
    // sample is clipped and a processed tile differs from its source.
    auto ramp = [](int x, int y, int c) { return 0.1 + 0.002 * x + 0.001 * y + 0.05 * c; };
    auto rawRamp = [](int x, int y, int c) { return 300 + 7 * x + 3 * y + 11 * c; };
    CameraSensor s;
    setUpSensor(s);
    s.BuildLinearizationTable();
    s.BuildToneCurve();
    s.PreTransform();
    const float factors[4] = {2, 1, 1.5f, 1};
    // A step that works in place leaves a plane with one finished tile. The others change the
    // sample type, so they must keep the old channels until all tiles are done.
    struct Case {
        const char* name;
        bool rawInput;
        bool inPlace;
        std::function<void(PixelPlane&, ProgressData*)> step;
    };
    const std::vector<Case> cases = {
        {"Linearize", true, false, [&](PixelPlane& p, ProgressData* g) { s.Linearize(p, g); }},
        {"SetWhiteBalance", false, true, [&](PixelPlane& p, ProgressData* g) { CameraSensor::SetWhiteBalance(p, factors, g); }},
        {"FixGreen", false, true, [&](PixelPlane& p, ProgressData* g) {
             // Lifts the pixels over the highlight threshold, or FixGreen would change nothing: at
             // (10, 10) the squares are 0.0169 + 1.44 + 0.0529 = 1.5098. Green differs from the
             // earlier copy because of this fill, which is why only Red and Blue are compared.
             fillChannel(p, Channel::Green, [](int, int) { return 1.2; });
             s.FixGreen(p, g);
         }},
        {"ConvertToProPhotoRGB", false, true,
         [&](PixelPlane& p, ProgressData* g) { CameraSensor::ConvertToProPhotoRGB(p, s.cameraToPCS, g); }},
        {"SetToneCurve", false, true, [&](PixelPlane& p, ProgressData* g) { CameraSensor::SetToneCurve(p, s.toneTable, g); }},
        {"ConvertFromProPhotoRGB", false, true, [&](PixelPlane& p, ProgressData* g) { CameraSensor::ConvertFromProPhotoRGB(p, g); }},
        {"SetGamma", false, false,
         [&](PixelPlane& p, ProgressData* g) { CameraSensor::SetGamma(p, raw_function_GammaEncode_sRGB::Get(), g); }},
    };
    for (const Case& c : cases) {
        PixelPlane p = c.rawInput ? makePlane(kRGB, ctUInt16, W, H, rawRamp) : makePlane(kRGB, ctFloat, W, H, ramp);
        PixelPlane before = p;
        StopAfterFirstTile progress;
        c.step(p, &progress);
        // One report out of six tiles: the step has to look at cancel after each tile, not just at
        // the end of a channel.
        EXPECT_EQ(progress.steps, 1) << c.name;
        if (c.inPlace) {
            // The first tile of the plane changed, the next one not.
            EXPECT_NE(sampleAt(p, Channel::Red, 10, 10), sampleAt(before, Channel::Red, 10, 10)) << c.name;
            EXPECT_EQ(sampleAt(p, Channel::Red, 100, 10), sampleAt(before, Channel::Red, 100, 10)) << c.name;
            EXPECT_EQ(sampleAt(p, Channel::Blue, 150, 100), sampleAt(before, Channel::Blue, 150, 100)) << c.name;
        } else {
            EXPECT_EQ(p.channelType(Channel::Red), before.channelType(Channel::Red)) << c.name << ": left as it was";
        }
    }
}

} // namespace

} // namespace CameraSensorDevelopTestFile
