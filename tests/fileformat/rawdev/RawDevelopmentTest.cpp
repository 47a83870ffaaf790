// A synthetic raw image developed end to end in the order the raw containers
// use: flat colour patches in linear ProPhoto RGB, turned into camera colours
// by a made-up camera at a 4300 K white, mosaicked into a 16-bit raw frame
// with black level 256 and white level 4095 and odd margins, then developed
// into 16-bit sRGB and compared with the scene through the tone curve.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/rawdev/SensorColor.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace RawDevelopmentTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace RawTest;

constexpr double kT = 4300.0;
constexpr int kPatch = 24;
constexpr int kColumns = 4, kRows = 3;
constexpr int kWidth = kPatch * kColumns, kHeight = kPatch * kRows;
// Odd margins: the active area starts at an odd column and an odd row.
constexpr uint32_t kLeft = 3, kTop = 1, kRight = 2, kBottom = 1;
constexpr double kBlack = 256, kWhite = 4095;

// The Planckian locus (Kang et al. 2002, 4000 to 25000 K).
std::pair<double, double> planckian(double t)
{
    const double x = -3.0258469e9 / (t * t * t) + 2.1070379e6 / (t * t) + 0.2226347e3 / t + 0.240390;
    const double y = 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
    return {x, y};
}

// Linear ProPhoto RGB of the patches, row by row; the first three are neutral,
// on multiples of 4 raw levels.
constexpr double kGrey1 = 192 / (kWhite - kBlack), kGrey2 = 692 / (kWhite - kBlack), kGrey3 = 1536 / (kWhite - kBlack);
const double kScene[kColumns * kRows][3] = {
    {kGrey1, kGrey1, kGrey1}, {kGrey2, kGrey2, kGrey2}, {kGrey3, kGrey3, kGrey3}, {0.35, 0.15, 0.08},
    {0.12, 0.3, 0.1},   {0.1, 0.12, 0.35},  {0.4, 0.35, 0.08},  {0.3, 0.1, 0.3},
    {0.08, 0.25, 0.3},  {0.25, 0.2, 0.15},  {0.2, 0.1, 0.05},   {0.15, 0.22, 0.28},
};

int patchAt(int x, int y) { return (y / kPatch) * kColumns + x / kPatch; }

// Rows scaled so that row r answers answer[r] to the white.
MatrixD normalisedRows(const MatrixD& m, const std::vector<double>& white, const std::vector<double>& answer)
{
    MatrixD out = m;
    for (int r = 0; r < m.rows(); ++r) {
        double s = 0;
        for (int c = 0; c < 3; ++c)
            s += m(r, c) * white[size_t(c)];
        for (int c = 0; c < 3; ++c)
            out(r, c) = m(r, c) * answer[size_t(r)] / s;
    }
    return out;
}

// A four-colour camera (green, cyan, magenta, yellow) whose filters answer
// alike to the white and whose yellow is green + magenta - cyan: the colours
// the four-colour demosaic keeps.
MatrixD fourColourMatrix(const std::vector<double>& white, double tilt)
{
    MatrixD three = normalisedRows(MatrixD(3, 3, {0.10, 0.80 + tilt, 0.10, 0.00, 0.50, 0.60 - tilt, 0.50 + tilt, 0.10, 0.50}),
                                   white, {1, 1, 1});
    MatrixD m(3, 4);  // columns, rows
    for (int c = 0; c < 3; ++c) {
        m(0, c) = three(0, c);
        m(1, c) = three(1, c);
        m(2, c) = three(2, c);
        m(3, c) = three(0, c) + three(2, c) - three(1, c);
    }
    return m;
}

struct Camera {
    const char* name;
    bool four;
    QByteArray rawPattern;  // the pattern at the raw frame's origin
};

void develop(const Camera& camera)
{
    const std::pair<double, double> white = planckian(kT);
    const std::vector<double> whiteXYZ = XYtoXYZ(white);
    const unsigned n = camera.four ? 4 : 3;

    CameraSensor s;
    s.colorCount = n;
    s.fourColor = camera.four;
    s.mosaicType = camera.four ? 1 : 5;
    s.temperature1 = 2850.0;
    s.temperature2 = 6500.0;
    if (camera.four) {
        s.colorMatrix1 = fourColourMatrix(whiteXYZ, 0.0);
        s.colorMatrix2 = fourColourMatrix(whiteXYZ, 0.05);
    } else {
        // The white gives red, green and blue in the ratio 0.5 : 1 : 0.75, so
        // that the neutral patches land on whole raw levels in every channel
        // (12-bit rounding of unequal channels alone would tint a dark grey by
        // up to 0.2 % of full scale).
        s.colorMatrix1 = normalisedRows(MatrixD(3, 3, {0.80, -0.20, -0.05, -0.40, 1.30, 0.10, -0.10, 0.25, 0.50}),
                                        whiteXYZ, {0.5, 1, 0.75});
        s.colorMatrix2 = normalisedRows(MatrixD(3, 3, {0.70, -0.15, -0.08, -0.45, 1.25, 0.20, -0.08, 0.18, 0.65}),
                                        whiteXYZ, {0.5, 1, 0.75});
    }
    s.whiteLevel = uint32_t(kWhite);
    s.blackLevels.assign(n, uint16_t(kBlack));
    s.rawWidth = kWidth + kLeft + kRight;
    s.rawHeight = kHeight + kTop + kBottom;
    s.marginLeft = kLeft;
    s.marginTop = kTop;
    s.marginRight = kRight;
    s.marginBottom = kBottom;
    s.cfaPattern = camera.rawPattern;

    // The camera: XYZ to camera colour blended at the white by reciprocal
    // temperature, the PCS adapted to the white, scaled as the sensor scales it.
    const double g = (1 / kT - 1 / s.temperature2) / (1 / s.temperature1 - 1 / s.temperature2);
    const MatrixD xyzToCamera = g * s.colorMatrix1 + (1 - g) * s.colorMatrix2;
    s.asShotNeutral = xyzToCamera * whiteXYZ;
    MatrixD pcsToCamera = xyzToCamera * MapWhiteMatrix(PCStoXY(), white);
    double largest = 0;
    for (double v : pcsToCamera * PCStoXYZ())
        largest = std::max(largest, v);
    pcsToCamera = (1 / largest) * pcsToCamera;
    std::vector<std::vector<double>> cameraOf;
    for (const auto& rgb : kScene) {
        const std::vector<double> c =
            pcsToCamera * (ColorSpace_ProPhoto::Get().MatrixToPCS() * std::vector<double>{rgb[0], rgb[1], rgb[2]});
        for (double v : c)
            ASSERT_TRUE(v > 0.01 && v < 0.7) << camera.name << ": a patch outside the camera's plain range";
        cameraOf.push_back(c);
    }

    // The raw frame's mosaic, of which the sensor plane is the active area.
    const SensorColor rawColour(camera.rawPattern);
    PixelPlane p = makePlane(camera.four ? kGCMY : kRGB, ctUInt16, kWidth, kHeight, [&](int x, int y, int c) {
        if (rawColour(uint32_t(x) + kLeft, uint32_t(y) + kTop, 0) != c)
            return 0.0;
        return std::round(kBlack + cameraOf[size_t(patchAt(x, y))][size_t(c)] * (kWhite - kBlack));
    });

    // The development order, with its progress widths.
    ProgressData progress;
    progress.beginStage();
    s.MovingMosaic();
    progress.nextStep(0.44);
    progress.setTotal(1);
    progress.step();  // the decoding, done
    s.BuildLinearizationTable();
    s.BuildToneCurve();
    progress.nextStep(0.02);
    s.Linearize(p, &progress);
    s.PreTransform();
    EXPECT_NEAR(s.colorTempAsShot, kT, 10) << camera.name;
    progress.nextStep(0.02);
    CameraSensor::SetWhiteBalance(p, s.whiteBalance, &progress);
    progress.nextStep(0.45);
    if (camera.four)
        CameraSensor::GCMYDeMosaic(p, s.cfaPattern, &progress);
    else
        CameraSensor::DeMosaic(p, s.cfaPattern, &progress);
    progress.nextStep(0.02);
    CameraSensor::UnsetWhiteBalance(p, s.whiteBalance, &progress);
    progress.nextStep(0.02);
    s.FixGreen(p, &progress);
    CameraSensor::Rotate(p, s.orientation);
    p.addChannel(Channel::Alpha, ctFloat);
    const float one = 1.0f;
    p.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(p.size), &one);
    CameraSensor::ConvertToProPhotoRGB(p, s.cameraToPCS, nullptr);
    progress.nextStep(0.01);
    CameraSensor::SetToneCurve(p, s.toneTable, &progress);
    progress.nextStep(0.01);
    CameraSensor::ConvertFromProPhotoRGB(p, &progress);
    progress.nextStep(0.01);
    CameraSensor::SetGamma(p, ColorSpace_sRGB::Get().GammaFunction(), &progress);
    progress.endStage();
    ASSERT_EQ(p.channelType(Channel::Red), ctUInt16);
    EXPECT_NEAR(progress.value, 1.0, 1e-9) << camera.name;

    // The scene through the tone curve into sRGB, in double.
    const raw_1d_function& curve = s.toneFunction ? *s.toneFunction : raw_tone_curve_default::Get();
    const raw_1d_function& encode = raw_function_GammaEncode_sRGB::Get();
    const MatrixD toSRGB = ColorSpace_sRGB::Get().MatrixFromPCS() * ColorSpace_ProPhoto::Get().MatrixToPCS();
    auto clamp01 = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    double worst = 0, worstNeutral = 0;
    for (int patch = 0; patch < kColumns * kRows; ++patch) {
        std::vector<double> toned(3);
        for (int c = 0; c < 3; ++c)
            toned[size_t(c)] = curve.Evaluate(clamp01(kScene[patch][c]));
        const std::vector<double> linear = toSRGB * toned;
        double want[3];
        for (int c = 0; c < 3; ++c)
            want[c] = 65535.0 * encode.Evaluate(clamp01(linear[size_t(c)]));
        const bool neutral = kScene[patch][0] == kScene[patch][1] && kScene[patch][1] == kScene[patch][2];
        // The interior: 8 pixels from the patch's edges.
        const int x0 = (patch % kColumns) * kPatch, y0 = (patch / kColumns) * kPatch;
        for (int y = y0 + 8; y < y0 + kPatch - 8; ++y)
            for (int x = x0 + 8; x < x0 + kPatch - 8; ++x) {
                double got[3];
                for (int c = 0; c < 3; ++c) {
                    got[c] = sampleAt(p, kRGB[size_t(c)], x, y);
                    worst = std::max(worst, std::fabs(got[c] - want[c]) / 65535.0);
                    ASSERT_NEAR(got[c], want[c], 0.01 * 65535.0)
                        << camera.name << " patch " << patch << " at " << x << "," << y << " channel " << c;
                }
                if (neutral) {
                    worstNeutral = std::max({worstNeutral, std::fabs(got[0] - got[1]), std::fabs(got[2] - got[1])});
                    ASSERT_LE(std::fabs(got[0] - got[1]), 2.0) << camera.name << " patch " << patch << " at " << x
                                                                << "," << y;
                    ASSERT_LE(std::fabs(got[2] - got[1]), 2.0) << camera.name << " patch " << patch << " at " << x
                                                                << "," << y;
                }
            }
    }
    std::cout << "[ figures  ] " << camera.name << ": largest error " << worst * 100
              << " % of full scale, neutrals R - G, B - G at most " << worstNeutral << " levels\n";
}

TEST(RawDevelopment, SyntheticSceneBayer)
{
    const QByteArray rggb = QByteArray::fromHex("00010102000101020001010200010102");
    develop({"Bayer RGGB", false, rggb});
}

TEST(RawDevelopment, SyntheticSceneFourColour)
{
    // Cyan and yellow on even rows, green and magenta on odd ones.
    const QByteArray cygm = QByteArray::fromHex("01030002010300020103000201030002");
    develop({"four colours", true, cygm});
}

} // namespace

} // namespace RawDevelopmentTestFile
