// The colour side of the camera sensor model: the white point of the shot, the
// camera matrices that go with it, the temperatures and tints reported, the
// colour filter codes and the Lab conversions of 16-bit sRGB.

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// g x a + (1 - g) x b, or one of them at the ends.
MatrixD blend(double g, const MatrixD& a, const MatrixD& b)
{
    // The end cases return one matrix untouched, so the other may be empty there; only the mix
    // below needs both to have the same shape.
    if (g >= 1.0)
        return a;
    if (g <= 0.0)
        return b;
    return g * a + (1.0 - g) * b;
}

// An empty vector passes, since there is no element to fail the test.
bool allFinite(const std::vector<double>& v)
{
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

bool allFinite(const MatrixD& m)
{
    return std::all_of(m.begin(), m.end(), [](double x) { return std::isfinite(x); });
}

// Nearest integer (halves away from zero) within the type's range; NaN gives 0.
template <class T>
T storedRounded(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    // The limits are compared before the cast, because converting an out-of-range double to an
    // integer type is undefined. For uint16_t, 70000.0 gives 65535 and -3.0 gives 0.
    if (r <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(r);
}

} // namespace

MatrixD CameraSensor::FindXYZtoCamera(const std::pair<double, double>& white, MatrixD* forward, MatrixD* reduction,
                                      MatrixD* calibration)
{
    RawTemperature t;
    t.Set_xy_coord(white);
    const double T = t.temperature;
    double g;
    // The weight belongs to the first calibration. The last branch runs only for T strictly
    // between the two temperatures, so equal temperatures never reach its division by zero. With
    // 2856 and 6504, T = 4000 gives g of about 0.49, where a blend linear in T would give 0.69.
    if (T <= temperature1)
        g = 1.0;
    else if (T >= temperature2)
        g = 0.0;
    else
        g = (1.0 / T - 1.0 / temperature2) / (1.0 / temperature1 - 1.0 / temperature2);

    MatrixD colour;
    if (!colorMatrix1.isEmpty())
        colour = blend(g, colorMatrix1, colorMatrix2);
    // With one matrix present it is used at every temperature; with neither, the output keeps what
    // it held, so callers pass in an empty matrix and test it for emptiness afterwards.
    auto either = [g](MatrixD* out, const MatrixD& one, const MatrixD& two) {
        if (!out)
            return;
        if (!one.isEmpty() && !two.isEmpty())
            *out = blend(g, one, two);
        else if (!one.isEmpty())
            *out = one;
        else if (!two.isEmpty())
            *out = two;
    };
    either(forward, forwardMatrix1, forwardMatrix2);
    either(reduction, reductionMatrix1, reductionMatrix2);
    if (calibration)
        *calibration = blend(g, cameraCalibration1, cameraCalibration2);
    return colour;
}

std::pair<double, double> CameraSensor::NeutralToXY(const std::vector<double>& neutral)
{
    // A single channel carries no chromaticity, so the white of the PCS stands in.
    if (neutral.size() == 1)
        return PCStoXY();
    std::pair<double, double> last = PCStoXY();
    // A fixed-point search: the matrix depends on the white, and the white follows from the matrix
    // and the neutral. Each pass feeds the last white back in until it settles.
    for (int pass = 0; pass < 30; ++pass) {
        const MatrixD toCamera = FindXYZtoCamera(last, nullptr, nullptr, nullptr);
        std::pair<double, double> next = XYZtoXY(Inverse(toCamera) * neutral);
        const float dx = float(next.first) - float(last.first);
        const float dy = float(next.second) - float(last.second);
        // Compared in float, whose spacing near 0.33 is about 3e-8, so the sum passes at no more
        // than about three such steps.
        if (std::fabs(dx) + std::fabs(dy) < 1e-7f)
            return next;
        // If the search has not settled by the last pass, the midpoint of the last two estimates
        // is returned, which splits the difference when it swings between two points.
        if (pass == 29)
            next = {(last.first + next.first) * 0.5, (last.second + next.second) * 0.5};
        last = next;
    }
    return last;
}

void CameraSensor::SetWhiteXY(const std::pair<double, double>& white)
{
    MatrixD forward, reduction, calibration;
    const MatrixD colour = FindXYZtoCamera(white, &forward, &reduction, &calibration);
    // whiteBalance holds four entries: refuse a colour count it cannot hold, or
    // one the colour matrix does not cover, before anything is written.
    if (colorCount < 1 || colorCount > 4 || uint32_t(colour.rows()) < colorCount)
        throw MatrixError("Matrix operator* error");

    // The camera's response to the white, scaled below so that its largest channel is 1. A
    // response of (0.5, 1.0, 0.8) gives multipliers 2, 1 and 1.25.
    std::vector<double> camWhite = colour * XYtoXYZ(white);
    double m = 0.0;
    for (size_t j = 0; j < camWhite.size(); ++j)
        if (j == 0 || camWhite[j] > m)
            m = camWhite[j];
    const double scale = m == 0.0 ? 1.0 : 1.0 / m;
    // Starts from the current multipliers, so entries from colorCount up keep their values.
    float balance[4] = {whiteBalance[0], whiteBalance[1], whiteBalance[2], whiteBalance[3]};
    for (uint32_t j = 0; j < colorCount; ++j) {
        // The floor of 0.001 keeps the reciprocal finite and limits a multiplier to 1000.
        camWhite[j] = std::min(1.0, std::max(0.001, camWhite[j] * scale));
        balance[j] = float(1.0 / camWhite[j]);
    }

    MatrixD toPCS;
    if (forward.isEmpty()) {
        // Without a forward matrix, the colour matrix is inverted after adapting the PCS white to
        // the shot's white.
        MatrixD p = colour * MapWhiteMatrix(PCStoXY(), white);  // PCS to camera
        const std::vector<double> pw = p * PCStoXYZ();
        double largest = 0.0;
        for (size_t j = 0; j < pw.size(); ++j)
            if (j == 0 || pw[j] > largest)
                largest = pw[j];
        // Scales the matrix so that the PCS white gives 1 in the largest camera channel.
        if (largest != 0.0)
            p = (1.0 / largest) * p;
        // A four-colour camera has a 4 x 3 matrix here, which has no plain inverse. A 3 x 4
        // reduction makes the product 3 x 3, and the result takes four camera values to three PCS
        // values.
        if (p.rows() != p.columns() && reduction.rows() == p.columns() && reduction.columns() == p.rows())
            toPCS = Inverse(reduction * p) * reduction;
        else
            toPCS = Inverse(p);
    } else {
        const MatrixD inv = Inverse(analogBalance * calibration);
        // The white with analog balance and calibration undone. Dividing by it turns the camera
        // white into all ones, so that white lands on the row sums of the forward matrix.
        const std::vector<double> w = inv * camWhite;
        toPCS = forward * Inverse(Diagonal(w)) * inv;
    }
    // Members are written only here, after the inversions, so a MatrixError thrown above leaves
    // the previous white and matrix in place.
    cameraWhite = camWhite;
    std::copy(balance, balance + 4, whiteBalance);
    cameraToPCS = toPCS;
}

void CameraSensor::PreTransform()
{
    // An as-shot neutral takes precedence over whiteXY, which serves only when there is none.
    const std::pair<double, double> white = asShotNeutral.empty() ? whiteXY : NeutralToXY(asShotNeutral);
    SetWhiteXY(white);
    const std::vector<double> balance(whiteBalance, whiteBalance + 4);
    // Checked after SetWhiteXY has stored its results, so the members already hold the rejected
    // values when this throws.
    if (!allFinite(cameraWhite) || !allFinite(balance) || !allFinite(cameraToPCS))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));

    RawTemperature t;
    t.Set_xy_coord(white);
    colorTempAsShot = storedRounded<uint16_t>(t.temperature);
    tintAsShot = storedRounded<int16_t>(t.tint);
    // Only the reported temperature and tint come from the automatic neutral; the white balance
    // and cameraToPCS stay those of the shot.
    if (!autoNeutral.empty()) {
        RawTemperature a;
        a.Set_xy_coord(NeutralToXY(autoNeutral));
        colorTempAuto = storedRounded<uint16_t>(a.temperature);
        tintAuto = storedRounded<int16_t>(a.tint);
    }
}

// ------------------------------------------------------------------ Lab

void CameraSensor::RGBtoLAB(LabStruct<float>& lab, const RGBstruct<unsigned short>& rgb)
{
    auto linear = [](unsigned short v) {
        const float c = float(v) / 65535.0f;
        return c > 0.03928f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
    };
    const float R = linear(rgb.red), G = linear(rgb.green), B = linear(rgb.blue);
    // XYZ is on a scale where white has Y = 100, matching the divisors below. A grey of 32768 is
    // about 0.214 in linear light and gives L of about 53.4, with a and b close to 0.
    const float X = 41.24f * R + 35.76f * G + 18.05f * B;
    const float Y = 21.26f * R + 71.52f * G + 7.22f * B;
    const float Z = 1.93f * R + 11.92f * G + 95.05f * B;
    // The straight segment meets the cube root at t = 0.008856, where both are about 0.207, and
    // keeps the slope finite near black.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    const float fx = f(X / 95.047f), fy = f(Y / 100.0f), fz = f(Z / 108.883f);
    lab.L = 116.0f * fy - 16.0f;
    lab.a = 500.0f * (fx - fy);
    lab.b = 200.0f * (fy - fz);
}

void CameraSensor::LABtoRGB(RGBstruct<unsigned short>& rgb, const LabStruct<float>& lab)
{
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = fy + lab.a / 500.0f;
    const float fz = fy - lab.b / 200.0f;
    // Undoes f above: the cube is tested against the same 0.008856, so each value returns through
    // the branch it came from.
    auto back = [](float f) {
        const float c = f * f * f;
        return c > 0.008856f ? c : (f - 16.0f / 116.0f) / 7.787f;
    };
    // X and Z are brought to a scale where white has Y = 1, which the matrix below and the 0 to 1
    // range of encode expect.
    const float X = back(fx) * 95.047f / 100.0f, Y = back(fy), Z = back(fz) * 108.883f / 100.0f;
    const float R = 3.241f * X - 1.5374f * Y - 0.4986f * Z;
    const float G = -0.9692f * X + 1.876f * Y + 0.0416f * Z;
    const float B = 0.0556f * X - 0.204f * Y + 1.057f * Z;
    auto encode = [](float c) -> unsigned short {
        // Colours outside sRGB can make c negative; they take the linear branch, so pow never sees
        // a negative base, and end as 0.
        const float e = c > 0.00304f ? 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f : 12.92f * c;
        // Saturating, nearest with ties to even; NaN gives 0.
        const float v = e * 65535.0f;
        if (!(v > 0.0f))
            return 0;
        if (v >= 65535.0f)
            return 65535;
        return static_cast<unsigned short>(std::lrint(v));
    };
    rgb.red = encode(R);
    rgb.green = encode(G);
    rgb.blue = encode(B);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
