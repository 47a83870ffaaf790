/*
 * Does the arithmetic of raw development: tone functions, sampled tables, two RGB working spaces
 * and white point conversions. A tone function supplies Evaluate, and the secant search in the
 * base class inverts it through that virtual call unless the subclass has its own inverse.
 * raw_spline_solver needs its points added and then Solve before it interpolates, and raw_1d_table
 * holds zeros until Initialize samples a function into it. Each colour space builds its profile
 * bytes and both matrices in its constructor, scaled to the white from PCStoXYZ, and afterwards
 * only hands out references and pointers to them.
 */
#include "fileformat/rawdev/RawFunctions.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cmm/CIEColor.h"
#include "cmm/cGammaTable.h"
#include "cmm/cProfile.h"
#include "cmm/SetTagValue.h"
#include "fileformat/rawdev/RawToneCurveTables_p.h"

namespace Ombri {
namespace DataStorage {

namespace {

constexpr double kPCSWhiteX = 0.3457;
constexpr double kPCSWhiteY = 0.3585;

// The argument order matters for NaN: std::max(0.0, NaN) returns its first argument, so NaN comes
// out as 0.
double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// Interpolates one of the 1,025-point default curve tables, extrapolating the
// end segments outside [0, 1]; NaN counts as 0.
double defaultCurve(const float* table, double x)
{
    float t = float(x) * 1024.0f;
    if (std::isnan(t))
        t = 0.0f;
    // Only the index is clamped, not t. The limit of 1023 keeps table[i + 1] inside the table: x =
    // 1 gives i = 1023 and f = 1, which is exactly entry 1024. Outside [0, 1] f leaves its usual
    // range and the end segment is continued as a straight line.
    const float clamped = std::min(1023.0f, std::max(0.0f, t));
    const int i = int(clamped);
    const float f = t - float(i);
    return double(table[i] * (1.0f - f) + table[i + 1] * f);
}

} // namespace

// ---------------------------------------------------------------- functions

raw_1d_function::~raw_1d_function() = default;

bool raw_1d_function::IsIdentity() const { return false; }

// Starts from the chord between 0 and 1 and keeps the two latest points. For an increasing
// function, a y beyond its end values pins the search to 0 or 1. The latest x is returned without
// a check of how close its value is to y.
double raw_1d_function::EvaluateInverse(double y) const
{
    double x0 = 0.0, y0 = Evaluate(x0);
    double x1 = 1.0, y1 = Evaluate(x1);
    for (int i = 0; i < 30; ++i) {
        // A flat chord would divide by almost zero. This is also the normal way out, since
        // successive points coincide once the search has converged.
        if (std::fabs(y1 - y0) < 1e-10)
            break;
        const double x2 = clamp01(x1 + (y - y1) * (x1 - x0) / (y1 - y0));
        const double y2 = Evaluate(x2);
        x0 = x1;
        y0 = y1;
        x1 = x2;
        y1 = y2;
    }
    return x1;
}

const raw_1d_function& raw_1d_identity::Get()
{
    static const raw_1d_identity instance;
    return instance;
}
bool raw_1d_identity::IsIdentity() const { return true; }
double raw_1d_identity::Evaluate(double x) const { return x; }
double raw_1d_identity::EvaluateInverse(double y) const { return y; }

bool raw_1d_inverse::IsIdentity() const { return m_f.IsIdentity(); }
double raw_1d_inverse::Evaluate(double x) const { return m_f.EvaluateInverse(x); }
// Undoing an inverse is a direct call of the wrapped function, so no search runs in this
// direction.
double raw_1d_inverse::EvaluateInverse(double y) const { return m_f.Evaluate(y); }

bool raw_1d_concatenate::IsIdentity() const { return m_f1.IsIdentity() && m_f2.IsIdentity(); }
double raw_1d_concatenate::Evaluate(double x) const { return m_f2.Evaluate(clamp01(m_f1.Evaluate(x))); }
// The inverses run in the opposite order, f2 first. Values that the clamp in Evaluate cut off
// cannot be recovered.
double raw_1d_concatenate::EvaluateInverse(double y) const { return m_f1.EvaluateInverse(m_f2.EvaluateInverse(y)); }

// ---------------------------------------------------------------- spline

void raw_spline_solver::Add(double x, double y)
{
    X.push_back(x);
    Y.push_back(y);
}

void raw_spline_solver::Solve()
{
    const size_t n = X.size();
    if (n < 2)
        throw std::runtime_error("raw_spline_solver::Solve needs at least two points");
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(X[i]) || !std::isfinite(Y[i]))
            throw std::runtime_error("raw_spline_solver::Solve got a coordinate that is not finite");
        // Written as a negated comparison so that equal x values are rejected along with
        // descending ones. The checks run before S is touched, so a throw leaves the earlier
        // slopes in place.
        if (i > 0 && !(X[i] > X[i - 1]))
            throw std::runtime_error("raw_spline_solver::Solve needs strictly ascending x");
    }
    S.assign(n, 0.0);
    double A = X[1] - X[0];
    double B = (Y[1] - Y[0]) / A;
    S[0] = B;
    // First estimate: each inner slope is the mean of the two neighbouring chord slopes, each
    // weighted by the width of the other interval, so the narrower interval counts more.
    for (size_t j = 2; j < n; ++j) {
        const double W = X[j] - X[j - 1];
        const double D = (Y[j] - Y[j - 1]) / W;
        S[j - 1] = (B * W + D * A) / (A + W);
        A = W;
        B = D;
    }
    // The end slopes mirror the inner neighbour about the end chord. The last one must be set
    // first: with two points S[0] still holds the chord slope B here, so both slopes become B and
    // the curve is a straight line. In the opposite order S[1] would still be 0 when S[0] reads
    // it.
    S[n - 1] = 2.0 * B - S[n - 2];
    S[0] = 2.0 * S[0] - S[1];
    if (n > 2) {
        // Refine the slopes so that the second derivative is continuous too.
        std::vector<double> E(n, 0.0), F(n, 0.0), G(n, 0.0);
        // The system is tridiagonal with a diagonal of 1, E to its left and F to its right. These
        // end rows make the second derivative zero at both ends; S[0] + S[1] is twice the first
        // chord slope, so G[0] is 1.5 times that slope.
        F[0] = 0.5;
        E[n - 1] = 0.5;
        G[0] = 0.75 * (S[0] + S[1]);
        G[n - 1] = 0.75 * (S[n - 2] + S[n - 1]);
        for (size_t j = 1; j + 1 < n; ++j) {
            const double a = 2.0 * (X[j + 1] - X[j - 1]);
            E[j] = (X[j + 1] - X[j]) / a;
            F[j] = (X[j] - X[j - 1]) / a;
            G[j] = 1.5 * S[j];
        }
        // Forward elimination without pivoting. E and F add up to one half in the inner rows and
        // are at most one half in the end rows, so the divisor a does not fall below 0.75, apart
        // from rounding.
        for (size_t j = 1; j < n; ++j) {
            const double a = 1.0 - F[j - 1] * E[j];
            if (j != n - 1)
                F[j] /= a;
            G[j] = (G[j] - G[j - 1] * E[j]) / a;
        }
        // Back substitution from n - 2 down to 0. The decrement sits in the condition because j is
        // unsigned and a test for j >= 0 would never fail.
        for (size_t j = n - 1; j-- > 0;)
            G[j] -= F[j] * G[j + 1];
        S = G;
    }
}

bool raw_spline_solver::IsIdentity() const
{
    // Looks only at the points, so it needs no Solve. It holds for [0, 1] alone, as Evaluate keeps
    // the end values constant outside that range.
    return X.size() == 2 && X[0] == 0.0 && Y[0] == 0.0 && X[1] == 1.0 && Y[1] == 1.0;
}

double raw_spline_solver::Evaluate(double x) const
{
    const size_t n = X.size();
    if (n == 0 || S.size() != n)
        return x;
    if (x <= X[0])
        return Y[0];
    if (x >= X[n - 1])
        return Y[n - 1];
    // Finds the first point to the right of x. Starting at 1 keeps j - 1 valid, and the end tests
    // above guarantee that such a point exists.
    size_t lower = 1, upper = n - 1;
    while (upper > lower) {
        const size_t mid = (lower + upper) >> 1;
        if (x == X[mid])
            return Y[mid];
        if (x > X[mid])
            lower = mid + 1;
        else
            upper = mid;
    }
    const size_t j = lower;
    const double A = X[j] - X[j - 1];
    const double p = (x - X[j - 1]) / A;
    const double q = (X[j] - x) / A;
    // Cubic Hermite form with p + q = 1. At p = 0 it gives Y[j - 1], at p = 1 it gives Y[j], and
    // halfway it gives the mean of both plus (S[j - 1] - S[j]) * A / 8.
    return (Y[j - 1] * (2.0 - q + p) + S[j - 1] * A * p) * q * q + (Y[j] * (2.0 - p + q) - S[j] * A * q) * p * p;
}

// ---------------------------------------------------------------- exposure

raw_function_exposure_tone::raw_function_exposure_tone(double exposure)
{
    // The negated test also sends a NaN exposure to the identity.
    if (!(exposure < 0.0)) {
        m_isNop = true;
        return;
    }
    m_slope = std::pow(2.0, exposure);
    // The coefficients make the shoulder meet the toe at 0.25 in value and slope and reach 1 at 1.
    // For exposure -1 the slope is 0.5, q2 = 0.8889 and q1 = q0 = 0.0556, so x = 0.25 gives 0.125
    // from either branch.
    m_q2 = 16.0 / 9.0 * (1.0 - m_slope);
    m_q1 = m_slope - m_q2 / 2.0;
    m_q0 = 1.0 - m_q2 - m_q1;
}

double raw_function_exposure_tone::Evaluate(double x) const
{
    if (m_isNop)
        return x;
    if (x <= 0.25)
        return m_slope * x;
    return (m_q2 * x + m_q1) * x + m_q0;
}

// ---------------------------------------------------------------- curves

const raw_1d_function& raw_tone_curve_default::Get()
{
    static const raw_tone_curve_default instance;
    return instance;
}
double raw_tone_curve_default::Evaluate(double x) const { return defaultCurve(Detail::kRawToneCurveForward, x); }
double raw_tone_curve_default::EvaluateInverse(double y) const
{
    return defaultCurve(Detail::kRawToneCurveInverse, y);
}

const raw_1d_function& raw_function_GammaEncode_sRGB::Get()
{
    static const raw_function_GammaEncode_sRGB instance;
    return instance;
}
double raw_function_GammaEncode_sRGB::Evaluate(double x) const
{
    if (x <= 0.0031308)
        return x * 12.92;
    return 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}
double raw_function_GammaEncode_sRGB::EvaluateInverse(double y) const
{
    // This threshold is 0.0031308 * 12.92, the encoded value at the switch in Evaluate, so both
    // directions change branch at the same point. The two must be changed together.
    if (y <= 0.040449936)
        return y / 12.92;
    return std::pow((y + 0.055) / 1.055, 2.4);
}

namespace {
constexpr double kGamma18X1 = 0.00082118790552;
constexpr double kGamma18Y1 = 0.019310851;
constexpr double kGamma18C0 = 0.02627801297664;      // 32 x1
constexpr double kGamma18C1 = 0.010728250572282737;  // slope of x^(1/1.8) at x1, times x1
} // namespace

const raw_1d_function& raw_function_GammaEncode_1_8::Get()
{
    static const raw_function_GammaEncode_1_8 instance;
    return instance;
}
// The slope of the pure power grows without bound towards 0, which the toe avoids. The toe is the
// Hermite form of raw_spline_solver::Evaluate on [0, x1] with value 0 at 0, and it joins the power
// curve at x1 in value and slope.
double raw_function_GammaEncode_1_8::Evaluate(double x) const
{
    if (x > kGamma18X1)
        return std::pow(x, 1.0 / 1.8);
    const double p = x / kGamma18X1;
    const double q = (kGamma18X1 - x) / kGamma18X1;
    return kGamma18C0 * p * q * q + (kGamma18Y1 * (2.0 - p + q) - kGamma18C1 * q) * p * p;
}
double raw_function_GammaEncode_1_8::EvaluateInverse(double y) const
{
    if (y > 0.0 && y < kGamma18Y1)
        return raw_1d_function::EvaluateInverse(y);
    return std::pow(y, 1.8);
}

// ---------------------------------------------------------------- table

raw_1d_table::raw_1d_table(unsigned n) : m_count(n ? n : 1), m_table(size_t(m_count) + 2, 0.0f) {}

raw_1d_table::~raw_1d_table() = default;

void raw_1d_table::Initialize(const raw_1d_function& f)
{
    const double step = 1.0 / m_count;
    for (unsigned i = 0; i <= m_count; ++i)
        m_table[i] = float(f.Evaluate(step * i));
    // Interpolate reads entry i + 1 even when i is m_count, as at x = 1. The repeated entry keeps
    // that read in bounds and the curve flat past 1.
    m_table[m_count + 1] = m_table[m_count];
}

float raw_1d_table::Interpolate(float x) const
{
    if (std::isnan(x))
        x = 0.0f;
    if (std::isinf(x))
        return x < 0.0f ? m_table[0] : m_table[m_count];
    const float t = float(m_count) * x;
    // Checked in floating point first: the conversion of a value beyond int is undefined.
    if (!(t > -1.0f && t < float(m_count) + 1.0f))
        throw std::runtime_error("raw_1d_table::Interpolate parameter out of range");
    // Conversion truncates towards 0, so t in (-1, 0) gives i = 0 with a negative f and extends
    // the first segment. With 4 intervals, x = -0.1 gives t = -0.4 and the result 1.4 * m_table[0]
    // - 0.4 * m_table[1].
    const int i = int(t);
    if (i < 0 || unsigned(i) > m_count)
        throw std::runtime_error("raw_1d_table::Interpolate parameter out of range");
    const float f = t - float(i);
    return m_table[size_t(i)] * (1.0f - f) + m_table[size_t(i) + 1] * f;
}

// ---------------------------------------------------------------- colour spaces

RawColorSpace::~RawColorSpace() = default;

void RawColorSpace::SetMatrixToPCS(const MatrixD& m)
{
    // Multiplying by (1, 1, 1) gives the row sums, so none of them may be 0. For ProPhoto the
    // third sum is 0.8249 against a PCS white of 0.8251, a scale of about 1.0002.
    const std::vector<double> w1 = m * std::vector<double>{1.0, 1.0, 1.0};
    const std::vector<double> w2 = PCStoXYZ();
    m_toPCS = Diagonal({w2[0] / w1[0], w2[1] / w1[1], w2[2] / w1[2]}) * m;
    // Inverts the scaled matrix, not m, so that the two stored matrices undo each other.
    m_fromPCS = Inverse(m_toPCS);
}

bool RawColorSpace::ICCProfile(unsigned& size, const unsigned char*& data) const
{
    size = 0;
    data = nullptr;
    return false;
}

namespace {

QByteArray profileBytes(const SmartPtr<CMM::cProfile>& profile)
{
    QByteArray bytes;
    if (!profile)
        return bytes;
    QBuffer buffer(&bytes);
    // On failure an empty array is returned instead of bytes, so a partly written profile does not
    // get out. giveProfile later reports empty as having no profile.
    if (!profile->Save(buffer))
        return QByteArray();
    buffer.close();
    return bytes;
}

QByteArray makeProPhotoProfile()
{
    CMM::sCIExyY white;
    white.Set(CMM::sCIEXYZ::D50());
    CMM::sCIExyYTriple primaries;
    primaries.Red = CMM::sCIExyY(0.7347f, 0.2653f, 1.0f);
    primaries.Green = CMM::sCIExyY(0.1596f, 0.8404f, 1.0f);
    primaries.Blue = CMM::sCIExyY(0.0366f, 0.0001f, 1.0f);
    const float gamma = 1.8f;
    CMM::cGammaTable curves[3];
    curves[0].Build(1024, 1, &gamma);
    curves[1] = curves[0];
    curves[2] = curves[0];
    SmartPtr<CMM::cProfile> profile = CMM::cProfile::CreateRGB(&white, &primaries, curves);
    if (!profile)
        return QByteArray();
    CMM::SetTagValue(*profile, CMM::icSigProfileDescriptionTag, QStringLiteral("ProPhoto RGB"));
    CMM::SetTagValue(*profile, CMM::icSigDeviceModelDescTag, QStringLiteral("ProPhoto RGB built-in"));
    return profileBytes(profile);
}

// Lends a pointer into bytes without copying. It stays valid as long as the owning colour space,
// and the caller must not free it.
bool giveProfile(const QByteArray& bytes, unsigned& size, const unsigned char*& data)
{
    size = unsigned(bytes.size());
    data = bytes.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(bytes.constData());
    return !bytes.isEmpty();
}

} // namespace

ColorSpace_sRGB::ColorSpace_sRGB() : m_profile(profileBytes(CMM::cProfile::Create_sRGB()))
{
    SetMatrixToPCS(MatrixD(3, 3, {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141}));
}

const RawColorSpace& ColorSpace_sRGB::Get()
{
    static const ColorSpace_sRGB instance;
    return instance;
}
const raw_1d_function& ColorSpace_sRGB::GammaFunction() const { return raw_function_GammaEncode_sRGB::Get(); }
bool ColorSpace_sRGB::ICCProfile(unsigned& size, const unsigned char*& data) const
{
    return giveProfile(m_profile, size, data);
}

ColorSpace_ProPhoto::ColorSpace_ProPhoto() : m_profile(makeProPhotoProfile())
{
    SetMatrixToPCS(MatrixD(3, 3, {0.7977, 0.1352, 0.0313, 0.2880, 0.7119, 0.0001, 0.0, 0.0, 0.8249}));
}

const RawColorSpace& ColorSpace_ProPhoto::Get()
{
    static const ColorSpace_ProPhoto instance;
    return instance;
}
const raw_1d_function& ColorSpace_ProPhoto::GammaFunction() const { return raw_function_GammaEncode_1_8::Get(); }
bool ColorSpace_ProPhoto::ICCProfile(unsigned& size, const unsigned char*& data) const
{
    return giveProfile(m_profile, size, data);
}

// ---------------------------------------------------------------- chromaticity

std::pair<double, double> XYZtoXY(const std::vector<double>& xyz)
{
    const double X = xyz.size() > 0 ? xyz[0] : 0.0;
    const double Y = xyz.size() > 1 ? xyz[1] : 0.0;
    const double Z = xyz.size() > 2 ? xyz[2] : 0.0;
    const double s = X + Y + Z;
    // Missing components count as 0, so a short or empty vector is accepted. A NaN sum fails this
    // test too and yields the D50 chromaticity.
    if (s > 0.0)
        return {X / s, Y / s};
    return PCStoXY();
}

std::vector<double> XYtoXYZ(const std::pair<double, double>& xy)
{
    // The lower bound keeps y above 0 for the divisions below, and the argument order turns NaN
    // into that bound. For (0.9, 0.9) the scaling gives about 0.5 each, so Z becomes a tiny
    // positive number instead of a negative one.
    double x = std::min(0.999999, std::max(0.000001, xy.first));
    double y = std::min(0.999999, std::max(0.000001, xy.second));
    if (x + y > 0.999999) {
        const double scale = 0.999999 / (x + y);
        x *= scale;
        y *= scale;
    }
    return {x / y, 1.0, (1.0 - x - y) / y};
}

std::pair<double, double> PCStoXY() { return {kPCSWhiteX, kPCSWhiteY}; }

std::vector<double> PCStoXYZ() { return XYtoXYZ(PCStoXY()); }

MatrixD MapWhiteMatrix(const std::pair<double, double>& white1, const std::pair<double, double>& white2)
{
    const MatrixD bradford(3, 3, {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296});
    std::vector<double> w1 = bradford * XYtoXYZ(white1);
    std::vector<double> w2 = bradford * XYtoXYZ(white2);
    std::vector<double> factors(3, 1.0);
    for (size_t k = 0; k < 3; ++k) {
        w1[k] = std::max(0.0, w1[k]);
        w2[k] = std::max(0.0, w2[k]);
        // Gain per cone response, held between 0.1 and 10; a source response of 0 takes the upper
        // limit. White1 maps onto white2 only while no gain hits a limit.
        const double f = w1[k] > 0.0 ? w2[k] / w1[k] : 10.0;
        factors[k] = std::min(10.0, std::max(0.1, f));
    }
    // Applied to a column vector from right to left: into cone space, scale, and back to XYZ.
    return Inverse(bradford) * Diagonal(factors) * bradford;
}

// ---------------------------------------------------------------- temperature

namespace {

struct IsoTemperatureLine {
    double r, u, v, t;
};

// Robertson's isotemperature lines (reciprocal megakelvin, CIE 1960 u, v, slope).
const IsoTemperatureLine kIsoLines[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

constexpr double kTintScale = -3000.0;

} // namespace

// Converts to CIE 1960 u, v and walks the lines from the hottest down until the point lies between
// two neighbours. Results stay within 1e6 / 600, about 1667 K, and 1e6 / 10 = 100000 K.
void RawTemperature::Set_xy_coord(const std::pair<double, double>& xy)
{
    const double x = xy.first, y = xy.second;
    const double den = 1.5 - x + 6.0 * y;
    const double u = 2.0 * x / den;
    const double v = 3.0 * y / den;
    double lastDt = 0.0, lastDu = 0.0, lastDv = 0.0;
    for (int i = 1; i <= 30; ++i) {
        const IsoTemperatureLine& line = kIsoLines[i];
        const IsoTemperatureLine& prev = kIsoLines[i - 1];
        const double len = std::sqrt(1.0 + line.t * line.t);
        double du = 1.0 / len;
        double dv = line.t / len;
        // Signed distance from line i, whose unit direction is (du, dv). It is positive while the
        // point is still on the cooler side, and the first value that is not positive ends the
        // search.
        double dt = (v - line.v) * du - (u - line.u) * dv;
        if (dt <= 0.0 || i == 30) {
            if (dt > 0.0)
                dt = 0.0;
            dt = -dt;
            // f is the weight of the previous line. Distances of 3 from the line at 100 and 1 from
            // the line at 125 give f = 0.25, a reciprocal of 118.75 and about 8421 K. On the first
            // pass there is no previous distance, so f is 0.
            const double f = i == 1 ? 0.0 : dt / (lastDt + dt);
            temperature = 1.0e6 / (prev.r * f + line.r * (1.0 - f));
            const double uu = u - (prev.u * f + line.u * (1.0 - f));
            const double vv = v - (prev.v * f + line.v * (1.0 - f));
            du = du * (1.0 - f) + lastDu * f;
            dv = dv * (1.0 - f) + lastDv * f;
            // A blend of two unit vectors is shorter than 1, so it is normalised before the offset
            // from the interpolated locus point is projected onto it. An offset of 0.01 along this
            // direction gives a tint of -30.
            const double norm = std::sqrt(du * du + dv * dv);
            du /= norm;
            dv /= norm;
            tint = (uu * du + vv * dv) * kTintScale;
            return;
        }
        lastDt = dt;
        lastDu = du;
        lastDv = dv;
    }
}

} // namespace DataStorage
} // namespace Ombri
