/*
 * Checks the colour mathematics of CameraSensor on invented cameras: blending matrices by
 * temperature, finding a white from a camera neutral, white balance, ProPhoto and sRGB conversion,
 * tone curve, gamma and Lab. The tests fill the sensor's fields, then PreTransform or SetWhiteXY
 * derives cameraWhite, whiteBalance and cameraToPCS from them, and the pixel steps receive those
 * results as arguments, so the derivation has to come first. Expected values come from formulas in
 * double, from identities such as grey staying grey, or from fixed numbers. Values planted
 * beforehand show whether a field was written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace CameraSensorColorTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace RawTest;

// Made-up XYZ-to-camera matrices of a three-colour camera at 2850 K and 6500 K.
const MatrixD kCM1(3, 3, {0.80, -0.20, -0.05, -0.40, 1.30, 0.10, -0.10, 0.25, 0.50});
const MatrixD kCM2(3, 3, {0.70, -0.15, -0.08, -0.45, 1.25, 0.20, -0.08, 0.18, 0.65});
// And of a four-colour (green, cyan, magenta, yellow) camera.
const MatrixD kCM1Four(3, 4, {0.50, 0.60, -0.10, 0.20, 0.50, 0.60, 0.70, 0.10, 0.40, 0.60, 0.50, -0.05});
// The size is given as columns, then rows: four camera colours by three XYZ components, so a
// product with an XYZ triple yields four camera values.
const MatrixD kCM2Four(3, 4, {0.45, 0.65, -0.05, 0.25, 0.45, 0.55, 0.65, 0.15, 0.45, 0.55, 0.55, -0.02});

// The chromaticity (x, y) of a light between the two calibration temperatures, so both matrices
// take part in the blend.
const std::pair<double, double> kWhite4300{0.3680, 0.3700};

// A forward matrix whose rows send camera (1, ..., 1) to the D50 white.
MatrixD forwardFor(int columns, double seed)
{
    // Columns come first here too: the result takes one value per camera colour and returns three
    // PCS components.
    MatrixD f(columns, 3);
    const std::vector<double> d50 = PCStoXYZ();
    for (int r = 0; r < 3; ++r) {
        double sum = 0;
        for (int c = 0; c < columns; ++c) {
            // The modulo spreads the entries and the 0.5 strengthens the diagonal. With seed 0.1,
            // row 0 of a three-colour camera starts as 0.8, 0.6, 0.4, with the sum 1.8.
            f(r, c) = 0.2 + 0.1 * ((r * 7 + c * 3 + int(seed * 10)) % 5) + (r == c ? 0.5 : 0.0);
            sum += f(r, c);
        }
        // After this scaling a row adds up to its D50 component, which is exactly what the row
        // gives for camera (1, ..., 1). Without it a balanced grey would not land on the D50
        // white.
        for (int c = 0; c < columns; ++c)
            f(r, c) *= d50[size_t(r)] / sum;
    }
    return f;
}

MatrixD identity(int n) { return Diagonal(std::vector<double>(size_t(n), 1.0)); }

// Sets the inputs only; nothing is derived until PreTransform or FindXYZtoCamera runs. Without
// forward matrices, the analog balance and the calibrations also keep the values the constructor
// gave them.
void setUpCamera(CameraSensor& s, bool four, bool forward)
{
    s.colorCount = four ? 4 : 3;
    s.fourColor = four;
    s.temperature1 = 2850.0;
    s.temperature2 = 6500.0;
    s.colorMatrix1 = four ? kCM1Four : kCM1;
    s.colorMatrix2 = four ? kCM2Four : kCM2;
    if (forward) {
        s.forwardMatrix1 = forwardFor(int(s.colorCount), 0.1);
        s.forwardMatrix2 = forwardFor(int(s.colorCount), 0.3);
        // Identity balance and calibrations leave camera values unchanged, so the forward matrices
        // are the only difference from the matrices-only case.
        s.analogBalance = identity(int(s.colorCount));
        s.cameraCalibration1 = identity(int(s.colorCount));
        s.cameraCalibration2 = identity(int(s.colorCount));
    }
}

TEST(CameraSensorColor, MatrixBlendFollowsTheTemperature)
{
    CameraSensor s;
    setUpCamera(s, false, false);
    RawTemperature t;
    t.Set_xy_coord(kWhite4300);
    ASSERT_GT(t.temperature, 4200);
    ASSERT_LT(t.temperature, 4400);
    // The weight of the first matrix is linear in 1/T, not in T. At 4300 K it is (0.00023256 -
    // 0.00015385) / (0.00035088 - 0.00015385), about 0.40; a blend linear in T would give about
    // 0.60.
    const double g = (1 / t.temperature - 1 / 6500.0) / (1 / 2850.0 - 1 / 6500.0);
    EXPECT_NEAR(g, 0.40, 0.03);
    const MatrixD blended = s.FindXYZtoCamera(kWhite4300, nullptr, nullptr, nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(blended[i], g * kCM1[i] + (1 - g) * kCM2[i], 1e-15);
    const MatrixD cold = s.FindXYZtoCamera({0.59, 0.39}, nullptr, nullptr, nullptr);  // 1667 K
    const MatrixD hot = s.FindXYZtoCamera({0.24, 0.23}, nullptr, nullptr, nullptr);   // 100,000 K
    // Beyond either calibration temperature the weight stops at 1 or 0, so the nearer matrix must
    // come back bit for bit, with no extrapolation.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cold[i], kCM1[i]);
        EXPECT_EQ(hot[i], kCM2[i]);
    }
    // A neutral with one component for a three-colour camera cannot be solved for a white, and the
    // PCS white is returned instead.
    EXPECT_EQ(s.NeutralToXY({0.7}), PCStoXY());
}

// A neutral made from a known white finds that white again, and a grey of the
// camera develops to R = G = B: for matrices alone, with forward matrices, and
// for a four-colour camera.
TEST(CameraSensorColor, NeutralGivesItsWhiteAndGreyStaysGrey)
{
    struct Case {
        const char* name;
        bool four, forward;
    };
    const Case cases[] = {{"three colours", false, false},
                          {"three colours, forward matrices", false, true},
                          {"four colours", true, false},
                          {"four colours, forward matrices", true, true}};
    for (const Case& c : cases) {
        CameraSensor s;
        setUpCamera(s, c.four, c.forward);
        // Runs the camera model forwards: the matrix for the known white times its XYZ is what the
        // sensor would record for a neutral object. NeutralToXY has to invert this although the
        // matrix itself depends on the white it is looking for.
        std::vector<double> neutral = s.FindXYZtoCamera(kWhite4300, nullptr, nullptr, nullptr) * XYtoXYZ(kWhite4300);
        const double top = *std::max_element(neutral.begin(), neutral.end());
        for (double& v : neutral)
            v /= top;
        const auto white = s.NeutralToXY(neutral);
        EXPECT_NEAR(white.first, kWhite4300.first, 1e-5) << c.name;
        EXPECT_NEAR(white.second, kWhite4300.second, 1e-5) << c.name;

        // PreTransform starts from this neutral, and the balance, camera white and matrix tested
        // below all follow from it.
        s.asShotNeutral = neutral;
        s.PreTransform();
        ASSERT_EQ(s.cameraToPCS.rows(), 3) << c.name;
        ASSERT_EQ(s.cameraToPCS.columns(), int(s.colorCount)) << c.name;
        EXPECT_NEAR(s.colorTempAsShot, 4300, 100) << c.name;
        double largest = 0;
        for (uint32_t j = 0; j < s.colorCount; ++j) {
            EXPECT_GE(s.whiteBalance[j], 1.0f) << c.name;
            EXPECT_LE(s.whiteBalance[j], 1000.0f) << c.name;
            largest = std::max(largest, s.cameraWhite[j]);
        }
        // The camera white is normalised so that its largest component is exactly 1, which matches
        // balance factors of at least 1.
        EXPECT_EQ(largest, 1.0) << c.name;

        const std::vector<Channel>& ids = c.four ? kGCMY : kRGB;
        const std::vector<double> camWhite = s.cameraWhite;
        // A grey ramp as the camera sees it: one brightness per column, from 0.1 to 0.425, times
        // the camera white of the channel. The channels differ until they are balanced.
        PixelPlane p = makePlane(ids, ctFloat, 66, 3, [&](int x, int, int ch) {
            return (0.1 + 0.005 * x) * camWhite[size_t(ch)];
        });
        CameraSensor::SetWhiteBalance(p, s.whiteBalance, nullptr);
        for (Channel id : ids)  // balanced: every channel alike
            EXPECT_NEAR(sampleAt(p, id, 65, 1), sampleAt(p, ids[0], 65, 1), 1e-6) << c.name;
        // cameraToPCS expects unbalanced camera values, so the balance has to be taken off before
        // the conversion; otherwise the white would be corrected twice.
        CameraSensor::UnsetWhiteBalance(p, s.whiteBalance, nullptr);
        CameraSensor::ConvertToProPhotoRGB(p, s.cameraToPCS, nullptr);
        for (int x : {0, 33, 65}) {
            const double r = sampleAt(p, Channel::Red, x, 2);
            EXPECT_NEAR(sampleAt(p, Channel::Green, x, 2), r, 1e-5) << c.name << " ProPhoto at " << x;
            EXPECT_NEAR(sampleAt(p, Channel::Blue, x, 2), r, 1e-5) << c.name << " ProPhoto at " << x;
        }
        CameraSensor::ConvertFromProPhotoRGB(p, nullptr);
        for (int x : {0, 33, 65}) {
            const double r = sampleAt(p, Channel::Red, x, 2);
            // Three equal zeros would pass the comparisons below, so the grey must also be clearly
            // above black.
            EXPECT_GT(r, 0.05) << c.name;
            EXPECT_NEAR(sampleAt(p, Channel::Green, x, 2), r, 1e-5) << c.name << " sRGB at " << x;
            EXPECT_NEAR(sampleAt(p, Channel::Blue, x, 2), r, 1e-5) << c.name << " sRGB at " << x;
        }
    }
}

// A refused white must leave the sensor as it was: the size checks come before the first write to
// whiteBalance, cameraWhite or cameraToPCS. The same exception covers too many planes, none, and a
// matrix that does not fit the colour count.
TEST(CameraSensorColor, SetWhiteXYRefusesWhatWhiteBalanceCannotHold)
{
    struct Case {
        const char* name;
        uint32_t colorCount;
        MatrixD matrix;
    };
    const Case cases[] = {
        {"seven colour planes", 7, kCM1},
        {"no colour plane", 0, kCM1},
        {"fewer matrix rows than colours", 4, kCM1},
        {"no matrix", 3, MatrixD()},
    };
    for (const Case& c : cases) {
        CameraSensor s;
        s.colorCount = c.colorCount;
        s.colorMatrix1 = c.matrix;
        s.colorMatrix2 = c.matrix;
        // A marker in the last of four slots; a balance written before the throw could overwrite
        // it.
        s.whiteBalance[3] = 7.0f;
        try {
            s.SetWhiteXY(PCStoXY());
            ADD_FAILURE() << c.name << ": no throw";
        } catch (const MatrixError& e) {
            EXPECT_STREQ(e.what(), "Matrix operator* error") << c.name;
        }
        EXPECT_EQ(s.whiteBalance[3], 7.0f) << c.name;
        EXPECT_TRUE(s.cameraWhite.empty()) << c.name;
        EXPECT_TRUE(s.cameraToPCS.isEmpty()) << c.name;
    }
    // A monochrome record: one plane, the identity as its colour matrix.
    CameraSensor mono;
    mono.colorCount = 1;
    mono.colorMatrix1 = identity(3);
    mono.colorMatrix2 = identity(3);
    // Slot 1 lies beyond the single plane, so this marker has to survive a successful call.
    mono.whiteBalance[1] = 5.0f;
    mono.SetWhiteXY(PCStoXY());
    EXPECT_EQ(mono.whiteBalance[1], 5.0f) << "only the planes there are";
    EXPECT_GE(mono.whiteBalance[0], 1.0f);
    EXPECT_EQ(mono.cameraToPCS.rows(), 3);
}

TEST(CameraSensorColor, PreTransformStoresTemperaturesWithinTheirTypes)
{
    // With identity matrices camera values are simply XYZ, so the white given is the white found.
    auto plainCamera = [](CameraSensor& s) {
        s.colorCount = 3;
        s.colorMatrix1 = identity(3);
        s.colorMatrix2 = identity(3);
    };
    struct AsShot {
        const char* name;
        std::pair<double, double> white;
        uint16_t kelvin;
        int16_t tint;
    };
    // The stored temperature is an unsigned and the tint a signed 16-bit number. 100,000 K does
    // not fit and must stop at 65535; a plain conversion to 16 bits would wrap it to 34464.
    const AsShot asShot[] = {
        {"100,000 K saturates", {0.24, 0.23}, 65535, -7},
        {"D65", {0.3127, 0.3290}, 6504, 10},
    };
    for (const AsShot& c : asShot) {
        SCOPED_TRACE(c.name);
        CameraSensor s;
        plainCamera(s);
        s.whiteXY = c.white;
        s.PreTransform();
        EXPECT_EQ(s.colorTempAsShot, c.kelvin) << c.name;
        EXPECT_EQ(s.tintAsShot, c.tint) << c.name;
        EXPECT_EQ(s.colorTempAuto, 0) << "no automatic neutral";
        EXPECT_EQ(s.tintAuto, 0);
    }
    // The automatic neutral is not checked. An infinite component has no
    // chromaticity (x = inf / inf is NaN), so the white found for it has a NaN
    // temperature and tint (a camera matrix without zeros in its inverse keeps
    // 0 x inf out of the way); a point beside the pole of the conversion has a
    // tint far beyond 16 bits.
    struct Auto {
        const char* name;
        MatrixD matrix;
        std::vector<double> neutral;
    };
    const MatrixD dense = Inverse(MatrixD(3, 3, {0.6, 0.3, 0.1, 0.2, 0.7, 0.1, 0.1, 0.2, 0.7}));
    // The components of the second neutral add up to 1, so under the identity x is 1.4999996 and y
    // is 1e-7. There 12y - 2x + 3, the denominator of the CIE 1960 u and v, is only about 2e-6.
    const Auto automatic[] = {
        {"NaN", dense, {std::numeric_limits<double>::infinity(), 1.0, 1.0}},
        {"huge tint", identity(3), {1.4999996, 1e-7, -0.4999997}},
    };
    for (const Auto& c : automatic) {
        SCOPED_TRACE(c.name);
        CameraSensor s;
        plainCamera(s);
        s.colorMatrix1 = c.matrix;
        s.colorMatrix2 = c.matrix;
        // Non-zero start values, so that a zero found later was really stored for the NaN case.
        s.colorTempAuto = 123;
        s.tintAuto = 45;
        s.autoNeutral = c.neutral;
        s.PreTransform();
        // Repeats the conversion without the 16-bit limits, to learn what PreTransform had to
        // squeeze into its fields.
        RawTemperature t;
        t.Set_xy_coord(s.NeutralToXY(c.neutral));
        if (std::isnan(t.temperature)) {
            EXPECT_EQ(s.colorTempAuto, 0) << c.name;
            EXPECT_EQ(s.tintAuto, 0) << c.name;
        } else {
            ASSERT_GT(std::fabs(t.tint), 40000.0) << c.name;
            EXPECT_EQ(s.tintAuto, t.tint > 0 ? 32767 : -32768) << c.name;
            EXPECT_EQ(s.colorTempAuto, std::min(65535.0, std::max(0.0, std::round(t.temperature)))) << c.name;
        }
        if (std::string(c.name) == "NaN")
            EXPECT_TRUE(std::isnan(t.temperature)) << "the case must reach a NaN temperature";
    }
}

TEST(CameraSensorColor, PreTransformRefusesNonFiniteMatrices)
{
    CameraSensor s;
    setUpCamera(s, false, true);
    s.forwardMatrix1(1, 1) = std::numeric_limits<double>::infinity();
    // Both matrices carry the infinity, so it reaches the result whatever weight the temperature
    // gives them.
    s.forwardMatrix2 = s.forwardMatrix1;
    std::string message;
    try {
        s.PreTransform();
    } catch (const FileFormatError& e) {
        message = e.message().toStdString();
    }
    // The message stays empty if nothing is thrown, so this also fails when the matrix is
    // accepted.
    EXPECT_EQ(message, "Damaged file!");
}

TEST(CameraSensorColor, OutputEncodingAndTone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // ProPhoto white is sRGB white; NaN counts as 0, infinities clamp.
    const float in[][3] = {{1, 1, 1},       {nan, 0, 0},         {nan, nan, nan}, {inf, 0.2f, 0.2f},
                           {-inf, 0.5f, 0.5f}, {nan, 0.3f, 0.6f}, {0, 0.3f, 0.6f}};
    PixelPlane p = makePlane(kRGB, ctFloat, 7, 1, [&](int x, int, int c) { return in[x][c]; });
    CameraSensor::ConvertFromProPhotoRGB(p, nullptr);
    for (Channel id : kRGB) {
        EXPECT_NEAR(sampleAt(p, id, 0, 0), 1.0, 1e-6);
        EXPECT_EQ(sampleAt(p, id, 1, 0), 0.0);
        EXPECT_EQ(sampleAt(p, id, 2, 0), 0.0);
        // Written as a range test because a NaN fails both comparisons, whereas a clamp that lets
        // NaN through would go unnoticed with a negated test.
        for (int x : {3, 4}) {
            const double v = sampleAt(p, id, x, 0);
            EXPECT_TRUE(v >= 0.0 && v <= 1.0) << x << " " << v;
        }
        // A NaN component is a 0 in the product, not a NaN that blanks the pixel.
        EXPECT_EQ(sampleAt(p, id, 5, 0), sampleAt(p, id, 6, 0));
    }
    // Keeps the equality of columns 5 and 6 meaningful: both being black would satisfy it too.
    EXPECT_GT(sampleAt(p, Channel::Blue, 6, 0), 0.3);

    // Tone curve in place: NaN as 0, infinities clamped, Alpha 1, other extras 0,
    // and a copy of the plane taken before keeps its samples.
    raw_1d_table table(4096);
    table.Initialize(raw_tone_curve_default::Get());
    PixelPlane t = makePlane(kRGB, ctFloat, 70, 2, [&](int x, int, int) {
        return x == 0 ? nan : x == 1 ? inf : x == 2 ? -inf : x / 70.0;
    });
    t.addChannel(Channel::Alpha, ctFloat);
    t.addChannel(Channel::Mask, ctFloat);
    fillChannel(t, Channel::Mask, [](int, int) { return 0.25; });
    const PixelPlane kept = t;
    CameraSensor::SetToneCurve(t, table, nullptr);
    EXPECT_EQ(sampleAt(t, Channel::Red, 0, 0), 0.0);
    EXPECT_EQ(sampleAt(t, Channel::Red, 1, 0), 1.0);
    EXPECT_EQ(sampleAt(t, Channel::Red, 2, 0), 0.0);
    // Column 35 of 70 holds 0.5, so the table lookup is compared with the curve itself at that
    // point.
    EXPECT_NEAR(sampleAt(t, Channel::Green, 35, 1), raw_tone_curve_default::Get().Evaluate(0.5), 1e-6);
    EXPECT_EQ(sampleAt(t, Channel::Alpha, 5, 1), 1.0);
    EXPECT_EQ(sampleAt(t, Channel::Mask, 5, 1), 0.0);
    EXPECT_NEAR(sampleAt(kept, Channel::Green, 35, 1), 0.5, 1e-7);
    EXPECT_EQ(sampleAt(kept, Channel::Mask, 5, 1), 0.25);

    // Gamma: rounded to nearest, so the average error against the exact
    // encoding is about 0 (truncation makes it about -0.5 levels).
    const int n = 4000;
    PixelPlane g = makePlane(kRGB, ctFloat, n, 1, [](int x, int, int c) { return (x + 0.37 * c) / double(n); });
    g.addChannel(Channel::Alpha, ctFloat);
    CameraSensor::SetGamma(g, raw_function_GammaEncode_sRGB::Get(), nullptr);
    ASSERT_EQ(g.channelType(Channel::Red), ctUInt16);
    double sum = 0, worst = 0;
    for (int x = 0; x < n; ++x) {
        // Red has no channel offset, so column x holds x / n and the reference can be computed
        // from x alone.
        const double exact = raw_function_GammaEncode_sRGB::Get().Evaluate(x / double(n)) * 65535.0;
        const double err = sampleAt(g, Channel::Red, x, 0) - exact;
        sum += err;
        worst = std::max(worst, std::fabs(err));
    }
    EXPECT_LT(std::fabs(sum / n), 0.1);
    EXPECT_LE(worst, 1.5);  // the 4,096-interval table bends least well at the sRGB toe
    EXPECT_EQ(sampleAt(g, Channel::Alpha, 7, 0), 65535.0);

    // The encoding lets go of each float tile once it is read: a copy of the
    // plane taken before (a stored linear development) keeps its samples.
    PixelPlane shared = makePlane(kRGB, ctFloat, 130, 70, [](int x, int y, int c) { return (x + y + c) / 300.0; });
    const PixelPlane copy = shared;
    CameraSensor::SetGamma(shared, raw_function_GammaEncode_sRGB::Get(), nullptr);
    ASSERT_EQ(copy.channelType(Channel::Green), ctFloat);
    // The samples are (x + y + c) / 300: green at (100, 60) gives 100 + 60 + 1 = 161, blue at (3,
    // 2) gives 3 + 2 + 2 = 7.
    EXPECT_FLOAT_EQ(float(sampleAt(copy, Channel::Green, 100, 60)), float(161 / 300.0));
    EXPECT_FLOAT_EQ(float(sampleAt(copy, Channel::Blue, 3, 2)), float(7 / 300.0));

    PixelPlane fixed = makePlane(kRGB, ctFloat, 3, 1, [](int x, int, int) { return x == 0 ? 0.0031308 : x == 1 ? 0.5 : 1.0; });
    CameraSensor::SetGamma(fixed, raw_function_GammaEncode_sRGB::Get(), nullptr);
    // This pins the value of the table, not of the formula: 12.92 * 0.0031308 * 65535 is 2650.9,
    // but a straight line between entries 12 and 13 of 4,096 gives about 2650.3.
    EXPECT_EQ(sampleAt(fixed, Channel::Green, 0, 0), 2650.0);
    EXPECT_NEAR(sampleAt(fixed, Channel::Green, 1, 0), 65535 * raw_function_GammaEncode_sRGB::Get().Evaluate(0.5), 1.0);
    EXPECT_EQ(sampleAt(fixed, Channel::Green, 2, 0), 65535.0);
}

TEST(CameraSensorColor, PatternCodesAndLab)
{
    EXPECT_EQ(CameraSensor::CfaRgb(3), 1);
    EXPECT_EQ(CameraSensor::CfaRgb(2), 2);
    EXPECT_EQ(CameraSensor::CfaGcmy(1), 0);
    EXPECT_EQ(CameraSensor::CfaGcmy(4), 2);
    EXPECT_EQ(CameraSensor::CfaGcmy(5), 3);
    // Code 6 comes out as 0, an index within the four planes, just as code 3 above stays within
    // the three of RGB.
    EXPECT_EQ(CameraSensor::CfaGcmy(6), 0);

    LabStruct<float> lab{};
    CameraSensor::RGBtoLAB(lab, {65535, 65535, 65535});
    EXPECT_NEAR(lab.L, 100.0f, 0.01f);
    EXPECT_NEAR(lab.a, 0.0f, 0.05f);
    EXPECT_NEAR(lab.b, 0.0f, 0.05f);

    // Out of gamut: saturated, never wrapped.
    RGBstruct<unsigned short> rgb{};
    CameraSensor::LABtoRGB(rgb, {60.0f, 120.0f, -120.0f});
    EXPECT_EQ(rgb.green, 0);
    // L = 150 gives ((150 + 16) / 116) cubed, about 2.93 times white, which has to stop at the top
    // of the 16-bit range.
    CameraSensor::LABtoRGB(rgb, {150.0f, 0.0f, 0.0f});
    EXPECT_EQ(rgb.red, 65535);

    // Rounded to nearest: within half a level of the formula in double.
    for (float L = 2.0f; L < 100.0f; L += 0.73f) {
        RGBstruct<unsigned short> out{};
        CameraSensor::LABtoRGB(out, {L, 0.0f, 0.0f});
        // With a and b at 0 the three Lab terms share one f. L = 2 gives f = 0.155, whose cube
        // 0.0037 lies under 0.008856, so the linear branch applies and t is about 0.0022; L = 50
        // takes the cube, about 0.184.
        const double f = (double(L) + 16) / 116;
        const double t = f * f * f > 0.008856 ? f * f * f : (f - 16.0 / 116) / 7.787;
        const double G = -0.9692 * t * 95.047 / 100 + 1.876 * t + 0.0416 * t * 108.883 / 100;
        const double e = G > 0.00304 ? 1.055 * std::pow(G, 1 / 2.4) - 0.055 : 12.92 * G;
        EXPECT_NEAR(out.green, e * 65535, 0.52) << L;
    }
}

} // namespace

} // namespace CameraSensorColorTestFile
