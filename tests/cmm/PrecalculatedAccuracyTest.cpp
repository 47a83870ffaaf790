// The default, precalculated route against the exact chain (NoPrecalculation)
// for the profile shapes whose dark tones a bare grid gets wrong: gray of gamma
// 1.0 and 2.2, linear RGB and a log curve, in both directions against sRGB;
// linear RGB to Lab and to CMYK, and sRGB to a log profile whose white sits
// below full code; XYZ input; and the route a transform takes for each kind of
// input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cmm/CIEColor.h"
#include "cmm/PixelFormatWord.h"
#include "cmm/cGammaTable.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"

namespace PrecalculatedAccuracyTestFile {

using namespace Ombri::CMM;
namespace W = Ombri::CMM::PixelFormatWord;

namespace {

constexpr unsigned kRGB16 = W::make(CMM_RGB, 3, 0, 2);
constexpr unsigned kGray16 = W::make(CMM_Gray, 1, 0, 2);
constexpr unsigned kGray8 = W::make(CMM_Gray, 1, 0, 1);
constexpr unsigned kRGB8 = W::make(CMM_RGB, 3, 0, 1);
constexpr unsigned kLabFloat = W::make(CMM_Lab, 3, 0, 0);
constexpr unsigned kXYZFloat = W::make(CMM_XYZ, 3, 0, 0);

const sCIExyY kD50(0.3457f, 0.3585f, 1.0f);

// Device value to linear light: a log encoding of three decades, as film scans use.
cGammaTable LogCurve()
{
    cGammaTable c;
    c.table.resize(4096);
    for (int i = 0; i < 4096; ++i) {
        const double y = i / 4095.0;
        c.table[size_t(i)] = uint16_t(std::lround((std::pow(10.0, 3.0 * y) - 1.0) / 999.0 * 65535.0));
    }
    return c;
}

// The same three decades with the reference white at two thirds of full code,
// as film-scan encodings leave headroom for highlights: above white the curve
// stays at full light.
cGammaTable LogCurveWithHeadroom()
{
    const double white = 0.67;
    cGammaTable c;
    c.table.resize(4096);
    for (int i = 0; i < 4096; ++i) {
        const double y = std::min(1.0, i / 4095.0 / white);
        c.table[size_t(i)] = uint16_t(std::lround((std::pow(10.0, 3.0 * y) - 1.0) / 999.0 * 65535.0));
    }
    return c;
}

cGammaTable GammaCurve(float gamma)
{
    cGammaTable c;
    c.Build(1024, 1, &gamma);
    return c;
}

cProfile::ptr_t Gray(const cGammaTable& curve)
{
    return cProfile::CreateGray(&kD50, &curve);
}

cProfile::ptr_t RGBWith(const cGammaTable& curve)
{
    // The primaries and white of sRGB with another tone curve (linear: like scRGB).
    sCIExyY white;
    white.SetWhitePointFromTemp(6504);
    const sCIExyYTriple primaries{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const cGammaTable curves[3] = {curve, curve, curve};
    return cProfile::CreateRGB(&white, &primaries, curves);
}

// 16-bit values with the dark tones dense: the first steps one by one, then
// doubling, then an even spread to white.
std::vector<uint16_t> Levels()
{
    std::vector<uint16_t> v = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 834, 1024, 2048};
    for (int k = 1; k <= 16; ++k)
        v.push_back(uint16_t(std::min(65535, k * 4096)));
    return v;
}

std::vector<uint16_t> Pixels(int channels)
{
    const std::vector<uint16_t> levels = Levels();
    std::vector<uint16_t> px;
    if (channels == 1)
        return levels;
    for (uint16_t r : levels)
        for (uint16_t g : levels)
            for (uint16_t b : {levels[0], levels[5], levels[11], levels[20], levels.back()}) {
                px.push_back(r);
                px.push_back(g);
                px.push_back(b);
            }
    return px;
}

template <class In, class Out>
std::vector<Out> Convert(const cXForm& x, const std::vector<In>& in)
{
    const cInternalProcessing p(x);
    EXPECT_TRUE(p.IsUsable());
    const int inSamples = W::samples(x.inputFormat);
    const int count = static_cast<int>(in.size()) / inSamples;
    std::vector<Out> out(static_cast<size_t>(W::samples(x.outputFormat)) * count);
    p.DoTransform(in.data(), out.data(), count);
    return out;
}

double DeltaE(const float* a, const float* b)
{
    return std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1])
                     + double(a[2] - b[2]) * (a[2] - b[2]));
}

struct Shape {
    const char* name;
    cProfile::ptr_t profile;
};

std::vector<Shape> Shapes()
{
    return {{"gray gamma 1.0", Gray(GammaCurve(1.0f))},
            {"gray gamma 2.2", Gray(GammaCurve(2.2f))},
            {"linear RGB", RGBWith(GammaCurve(1.0f))},
            {"log RGB", RGBWith(LogCurve())},
            {"log gray", Gray(LogCurve())}};
}

} // namespace

TEST(CmmPrecalculatedAccuracy, DefaultRouteFollowsTheExactChainInBothDirections)
{
    const cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    const cProfile::ptr_t lab = cProfile::CreateLab(&kD50);
    ASSERT_TRUE(sRGB && lab);
    const cXForm sRGBToLab(sRGB.get(), kRGB16, lab.get(), kLabFloat, icRelativeColorimetric,
                           XFormFlags(NoPrecalculation));
    ASSERT_TRUE(sRGBToLab.IsValid());
    for (const Shape& s : Shapes()) {
        ASSERT_TRUE(s.profile) << s.name;
        const bool gray = s.profile->colorSpace == icSigGrayData;
        const unsigned word = gray ? kGray16 : kRGB16;
        const cXForm toLab(s.profile.get(), word, lab.get(), kLabFloat, icRelativeColorimetric,
                           XFormFlags(NoPrecalculation));
        ASSERT_TRUE(toLab.IsValid()) << s.name;
        for (int direction = 0; direction < 2; ++direction) {
            const bool fromShape = direction == 0;
            const cProfile* in = fromShape ? s.profile.get() : sRGB.get();
            const cProfile* out = fromShape ? sRGB.get() : s.profile.get();
            const unsigned inWord = fromShape ? word : kRGB16;
            const unsigned outWord = fromShape ? kRGB16 : word;
            const std::string what = std::string(s.name) + (fromShape ? " to sRGB" : " from sRGB");
            const cXForm precalculated(in, inWord, out, outWord, icPerceptual, XFormFlags());
            const cXForm exact(in, inWord, out, outWord, icPerceptual, XFormFlags(NoPrecalculation));
            ASSERT_TRUE(precalculated.IsValid() && exact.IsValid()) << what;
            ASSERT_TRUE(precalculated.deviceLink.IsComplete()) << what << ": the default route is precalculated";

            const std::vector<uint16_t> px = Pixels(W::colorChannels(inWord));
            const auto a = Convert<uint16_t, uint16_t>(precalculated, px);
            const auto b = Convert<uint16_t, uint16_t>(exact, px);
            const cXForm& measure = fromShape ? sRGBToLab : toLab;
            const auto labA = Convert<uint16_t, float>(measure, a);
            const auto labB = Convert<uint16_t, float>(measure, b);
            const int inSamples = W::colorChannels(inWord);
            double worst = 0;
            for (size_t i = 0; i < labA.size() / 3; ++i) {
                const double e = DeltaE(&labA[3 * i], &labB[3 * i]);
                worst = std::max(worst, e);
                ASSERT_LT(e, 1.0) << what << ", input " << px[i * inSamples] << " "
                                  << (inSamples > 1 ? px[i * inSamples + 1] : 0) << " "
                                  << (inSamples > 1 ? px[i * inSamples + 2] : 0);
            }
            RecordProperty(what, std::to_string(worst));
        }
    }
}

TEST(CmmPrecalculatedAccuracy, LinearGrayShowsItsDarkLevelsIn8Bits)
{
    const cProfile::ptr_t gray = Gray(GammaCurve(1.0f));
    const cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    const cXForm x(gray.get(), kGray8, sRGB.get(), kRGB8, icPerceptual, XFormFlags());
    ASSERT_TRUE(x.IsValid());
    const std::vector<uint8_t> levels = {0, 1, 2, 3, 4, 5, 6, 7};
    const auto out = Convert<uint8_t, uint8_t>(x, levels);
    // sRGB encoding of linear light k / 255.
    const int want[8] = {0, 13, 22, 28, 34, 38, 42, 46};
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[size_t(3 * k + c)], want[k]) << "level " << k << ", channel " << c;

    // The 16-bit sample: gray 834 as the exact chain gives it.
    const cXForm wide(gray.get(), kGray16, sRGB.get(), kRGB16, icPerceptual, XFormFlags());
    const cXForm exact(gray.get(), kGray16, sRGB.get(), kRGB16, icPerceptual, XFormFlags(NoPrecalculation));
    const auto a = Convert<uint16_t, uint16_t>(wide, std::vector<uint16_t>{834});
    const auto b = Convert<uint16_t, uint16_t>(exact, std::vector<uint16_t>{834});
    EXPECT_NEAR(a[0], b[0], 16);
    EXPECT_NEAR(b[0], 7616, 16);
}

TEST(CmmPrecalculatedAccuracy, XYZInputDarkColoursLandOnTheirLab)
{
    const cProfile::ptr_t xyz = cProfile::CreateXYZ();
    const cProfile::ptr_t lab = cProfile::CreateLab(&kD50);
    ASSERT_TRUE(xyz && lab);
    const cXForm x(xyz.get(), kXYZFloat, lab.get(), kLabFloat, icPerceptual, XFormFlags());
    ASSERT_TRUE(x.IsValid());
    // Float XYZ samples hold XYZ / (65535 / 32768), the 1.15 encoding scaled to 0..1.
    const float scale = 32768.0f / 65535.0f;
    const auto out = Convert<float, float>(x, std::vector<float>{0.061f * scale, 0.024f * scale, 0.149f * scale});
    EXPECT_NEAR(out[0], 17.4f, 0.5f);
    EXPECT_NEAR(out[1], 55.5f, 0.5f);
    EXPECT_NEAR(out[2], -55.4f, 0.5f);
}

TEST(CmmPrecalculatedAccuracy, LabAndXYZInputTakeTheExactChainOthersAGrid)
{
    const cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    const cProfile::ptr_t lab = cProfile::CreateLab(&kD50);
    const cProfile::ptr_t xyz = cProfile::CreateXYZ();
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    const cProfile::ptr_t gray = Gray(GammaCurve(2.2f));
    ASSERT_TRUE(sRGB && lab && xyz && cmyk && gray);
    const struct {
        const char* name;
        const cProfile* in;
        unsigned inWord;
        const cProfile* out;
        unsigned outWord;
        XFormFlags flags;
        bool precalculated;
    } rows[] = {
        {"Lab to RGB", lab.get(), kLabFloat, sRGB.get(), kRGB16, XFormFlags(), false},
        {"XYZ to Lab", xyz.get(), kXYZFloat, lab.get(), kLabFloat, XFormFlags(), false},
        {"Lab to RGB, grid asked for", lab.get(), kLabFloat, sRGB.get(), kRGB16, XFormFlags(HighResPrecalc), true},
        {"RGB to CMYK", sRGB.get(), kRGB8, cmyk.get(), W::make(CMM_CMYK, 4, 0, 1), XFormFlags(), true},
        {"RGB to Lab", sRGB.get(), kRGB16, lab.get(), kLabFloat, XFormFlags(), true},
        {"gray to RGB", gray.get(), kGray8, sRGB.get(), kRGB8, XFormFlags(), true},
    };
    for (const auto& r : rows) {
        const cXForm x(r.in, r.inWord, r.out, r.outWord, icPerceptual, r.flags);
        ASSERT_TRUE(x.IsValid()) << r.name;
        EXPECT_EQ(x.deviceLink.IsComplete(), r.precalculated) << r.name;
        EXPECT_EQ(x.routine == &cXForm::DoNormal, !r.precalculated) << r.name;
    }
}

namespace {

struct RouteError {
    double worst = 0;
    double mean = 0;
    std::string at; // the input of the worst sample
};

// Delta E between the default route and the exact chain from `in` to `out`,
// both outputs seen as Lab through `measure` (output profile to Lab, exact);
// with no `measure` the route's output is Lab itself.
template <class In>
RouteError CompareRoutes(const cProfile* in, unsigned inWord, const cProfile* out, unsigned outWord,
                         const cXForm* measure, const std::vector<In>& px)
{
    const cXForm precalculated(in, inWord, out, outWord, icPerceptual, XFormFlags());
    const cXForm exact(in, inWord, out, outWord, icPerceptual, XFormFlags(NoPrecalculation));
    EXPECT_TRUE(precalculated.IsValid() && exact.IsValid());
    if (!precalculated.IsValid() || !exact.IsValid())
        return {1e9, 1e9, "no transform"};
    std::vector<float> labA, labB;
    if (measure) {
        labA = Convert<uint16_t, float>(*measure, Convert<In, uint16_t>(precalculated, px));
        labB = Convert<uint16_t, float>(*measure, Convert<In, uint16_t>(exact, px));
    } else {
        labA = Convert<In, float>(precalculated, px);
        labB = Convert<In, float>(exact, px);
    }
    RouteError r;
    const size_t n = labA.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        const double e = DeltaE(&labA[3 * i], &labB[3 * i]);
        r.mean += e / double(n);
        if (e > r.worst) {
            r.worst = e;
            r.at = std::to_string(px[3 * i]) + " " + std::to_string(px[3 * i + 1]) + " "
                   + std::to_string(px[3 * i + 2]);
        }
    }
    return r;
}

// Lab samples with the dark tones dense, a and b across the range.
std::vector<float> LabPixels()
{
    std::vector<float> px;
    for (float l : {0.0f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 12.0f, 16.0f, 25.0f, 35.0f, 50.0f, 65.0f, 80.0f, 90.0f, 100.0f})
        for (float a : {-60.0f, -30.0f, -10.0f, -2.0f, 0.0f, 3.0f, 12.0f, 40.0f, 70.0f})
            for (float b : {-70.0f, -35.0f, -8.0f, 0.0f, 5.0f, 20.0f, 60.0f}) {
                px.push_back(l);
                px.push_back(a);
                px.push_back(b);
            }
    return px;
}

void Record(const std::string& what, const RouteError& r)
{
    ::testing::Test::RecordProperty(what, std::to_string(r.worst) + " max, " + std::to_string(r.mean) + " mean");
}

} // namespace

// A grid laid in linear device values, or one left below a log profile's white
// at two thirds of full code, puts its nodes where the colour changes least.
TEST(CmmPrecalculatedAccuracy, LinearAndLogProfilesFollowTheExactChainToLabCMYKAndLog)
{
    const cProfile::ptr_t sRGB = cProfile::Create_sRGB();
    const cProfile::ptr_t lab = cProfile::CreateLab(&kD50);
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    const cProfile::ptr_t linear = RGBWith(GammaCurve(1.0f));
    const cProfile::ptr_t gamma22 = RGBWith(GammaCurve(2.2f));
    const cProfile::ptr_t log = RGBWith(LogCurveWithHeadroom());
    ASSERT_TRUE(sRGB && lab && cmyk && linear && gamma22 && log);
    constexpr unsigned kCMYK16 = W::make(CMM_CMYK, 4, 0, 2);

    // The dark tones dense, and the top cell of the grid, where white lands.
    std::vector<uint16_t> levels = Levels();
    levels.insert(levels.end(), {52000, 62000, 64000, 64800, 65200});
    std::vector<uint16_t> px;
    for (uint16_t r : levels)
        for (uint16_t g : levels)
            for (uint16_t b : {0, 16, 834, 4096, 28672, 64000, 65535}) {
                px.push_back(r);
                px.push_back(g);
                px.push_back(b);
            }
    // A deep blue of the linear profile that a bare grid puts about 6 delta E off.
    for (uint16_t v : {191, 818, 5823})
        px.push_back(v);

    // Linear RGB to Lab and back.
    const RouteError toLab = CompareRoutes(linear.get(), kRGB16, lab.get(), kLabFloat, nullptr, px);
    Record("linear RGB to Lab", toLab);
    EXPECT_LT(toLab.worst, 1.0) << "linear RGB to Lab, input " << toLab.at;

    const cXForm linearToLab(linear.get(), kRGB16, lab.get(), kLabFloat, icPerceptual, XFormFlags(NoPrecalculation));
    const RouteError fromLab = CompareRoutes(lab.get(), kLabFloat, linear.get(), kRGB16, &linearToLab, LabPixels());
    Record("Lab to linear RGB", fromLab);
    EXPECT_LT(fromLab.worst, 1.0) << "Lab to linear RGB, input " << fromLab.at;

    // To CMYK the 17-point grid allows what it allows an ordinary gamma 2.2 profile.
    const cXForm cmykToLab(cmyk.get(), kCMYK16, lab.get(), kLabFloat, icPerceptual, XFormFlags(NoPrecalculation));
    const RouteError reference = CompareRoutes(gamma22.get(), kRGB16, cmyk.get(), kCMYK16, &cmykToLab, px);
    const RouteError toCMYK = CompareRoutes(linear.get(), kRGB16, cmyk.get(), kCMYK16, &cmykToLab, px);
    Record("gamma 2.2 RGB to CMYK", reference);
    Record("linear RGB to CMYK", toCMYK);
    EXPECT_LT(toCMYK.worst, reference.worst + 0.5) << "linear RGB to CMYK, input " << toCMYK.at;

    // sRGB to the log profile: white lands at two thirds of full code.
    const cXForm logToLab(log.get(), kRGB16, lab.get(), kLabFloat, icPerceptual, XFormFlags(NoPrecalculation));
    const RouteError toLog = CompareRoutes(sRGB.get(), kRGB16, log.get(), kRGB16, &logToLab, px);
    Record("sRGB to log RGB", toLog);
    EXPECT_LT(toLog.worst, 1.0) << "sRGB to log RGB, input " << toLog.at;
}

} // namespace PrecalculatedAccuracyTestFile
