#pragma once
// The vocabulary of raw development: one-dimensional tone functions on [0, 1]
// and their sampled tables, the two working colour spaces (linear ProPhoto RGB,
// in which camera colour is developed, and sRGB, the output), the conversion of
// a chromaticity to colour temperature and tint, and the chromaticity helpers
// around the D50 connection space (PCS). Everything here is a pure computation;
// the shared instances are created on first use and never changed, so any
// thread may use them.

#include <QByteArray>
#include <utility>
#include <vector>

#include "utils/MatrixOps.h"
#include "utils/Settings.h"

namespace Ombri {
namespace DataStorage {

// A tone function on [0, 1].
class raw_1d_function {
public:
    virtual ~raw_1d_function();
    virtual bool IsIdentity() const;
    virtual double Evaluate(double x) const = 0;
    // A secant search on [0, 1] (at most 30 steps) unless a subclass knows better.
    virtual double EvaluateInverse(double y) const;
};

class raw_1d_identity : public raw_1d_function {
public:
    static const raw_1d_function& Get();
    bool IsIdentity() const override;
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;
};

// The inverse of another function, which must outlive this one.
class raw_1d_inverse : public raw_1d_function {
public:
    explicit raw_1d_inverse(const raw_1d_function& f) : m_f(f) {}
    bool IsIdentity() const override;
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;

private:
    const raw_1d_function& m_f;
};

// f2(clamp(f1(x), 0, 1)); both must outlive this one.
class raw_1d_concatenate : public raw_1d_function {
public:
    raw_1d_concatenate(const raw_1d_function& f1, const raw_1d_function& f2) : m_f1(f1), m_f2(f2) {}
    bool IsIdentity() const override;
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;

private:
    const raw_1d_function& m_f1;
    const raw_1d_function& m_f2;
};

// A cubic spline through control points with continuous slopes.
class raw_spline_solver : public raw_1d_function {
public:
    raw_spline_solver() = default;
    void Add(double x, double y);
    // Computes the slopes. Throws std::runtime_error for fewer than two points, a
    // coordinate that is not finite or x not strictly ascending: the points may
    // come from a file, and a repeated x would divide by zero.
    virtual void Solve();
    bool IsIdentity() const override;
    double Evaluate(double x) const override;

private:
    std::vector<double> X, Y, S;
};

// Darkens by `exposure` stops (negative) with a linear toe up to 0.25 and a
// quadratic shoulder that keeps 1 at 1; the identity for exposure >= 0.
class raw_function_exposure_tone : public raw_1d_function {
public:
    explicit raw_function_exposure_tone(double exposure);
    double Evaluate(double x) const override;

private:
    bool m_isNop = false;
    double m_slope = 1.0;
    double m_q2 = 0.0, m_q1 = 0.0, m_q0 = 0.0;
};

// The default raw tone curve: two tables of 1,025 points, forward and inverse.
class raw_tone_curve_default : public raw_1d_function {
public:
    static const raw_1d_function& Get();
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;
};

// The sRGB transfer function (IEC 61966-2-1).
class raw_function_GammaEncode_sRGB : public raw_1d_function {
public:
    static const raw_1d_function& Get();
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;
};

// Gamma 1.8 with a cubic toe of slope 32 at 0.
class raw_function_GammaEncode_1_8 : public raw_1d_function {
public:
    static const raw_1d_function& Get();
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;
};

// A function sampled at n + 1 points i / n for linear interpolation in single
// precision; entry n + 1 repeats entry n.
class raw_1d_table : public NotCopyable {
public:
    explicit raw_1d_table(unsigned n);
    virtual ~raw_1d_table();
    void Initialize(const raw_1d_function& f);
    // Arguments from just below 0 to just below (n + 1) / n; throws
    // std::runtime_error "raw_1d_table::Interpolate parameter out of range" for
    // other finite ones. NaN counts as 0; -infinity gives entry 0 and +infinity
    // entry n.
    float Interpolate(float x) const;
    unsigned Count() const { return m_count; }
    const float* Table() const { return m_table.data(); }

private:
    unsigned m_count;
    std::vector<float> m_table;
};

// An RGB working space: matrices to and from the PCS (XYZ, D50), its encoding
// and its ICC profile.
class RawColorSpace {
public:
    virtual ~RawColorSpace();
    const MatrixD& MatrixToPCS() const { return m_toPCS; }
    const MatrixD& MatrixFromPCS() const { return m_fromPCS; }
    // Scales the rows so that device white (1, 1, 1) maps exactly to the PCS white.
    void SetMatrixToPCS(const MatrixD& m);
    virtual const raw_1d_function& GammaFunction() const = 0;
    // The base has none: size 0, null data, false.
    virtual bool ICCProfile(unsigned& size, const unsigned char*& data) const;

private:
    MatrixD m_toPCS;
    MatrixD m_fromPCS;
};

class ColorSpace_sRGB : public RawColorSpace {
public:
    static const RawColorSpace& Get();
    const raw_1d_function& GammaFunction() const override;
    bool ICCProfile(unsigned& size, const unsigned char*& data) const override;

private:
    ColorSpace_sRGB();
    QByteArray m_profile;
};

class ColorSpace_ProPhoto : public RawColorSpace {
public:
    static const RawColorSpace& Get();
    const raw_1d_function& GammaFunction() const override;
    bool ICCProfile(unsigned& size, const unsigned char*& data) const override;

private:
    ColorSpace_ProPhoto();
    QByteArray m_profile;
};

// Correlated colour temperature (kelvin) and tint of a chromaticity.
struct RawTemperature {
    double temperature = 0.0;
    double tint = 0.0;
    // Robertson's method on the 31 isotemperature lines from 0 to 600 mired.
    void Set_xy_coord(const std::pair<double, double>& xy);
};

// (X / s, Y / s) with s = X + Y + Z, or the D50 chromaticity when s <= 0.
std::pair<double, double> XYZtoXY(const std::vector<double>& xyz);
// (x / y, 1, (1 - x - y) / y) after clamping x and y into the open unit square
// and scaling them so that x + y stays below 1.
std::vector<double> XYtoXYZ(const std::pair<double, double>& xy);
std::pair<double, double> PCStoXY();
std::vector<double> PCStoXYZ();
// Bradford chromatic adaptation from white1 to white2, 3 x 3.
MatrixD MapWhiteMatrix(const std::pair<double, double>& white1, const std::pair<double, double>& white2);

} // namespace DataStorage
} // namespace Ombri
