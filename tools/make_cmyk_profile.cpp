// make_cmyk_profile: writes the CMYK output profile that the program compiles in
// as ":/profile/cmyk.icc" (resources/profile/cmyk.icc).
//
//   make_cmyk_profile <output.icc> [--cmyk-points N] [--lab-points N]
//
// The profile is a version 2 output ('prtr') profile for CMYK with PCS Lab (D50):
// 'A2B0'..'A2B2' sample the printing model below on a CMYK grid, 'B2A0'..'B2A2'
// its inverse with grey-component replacement on a Lab grid, and 'gamt' marks
// the Lab colours the model cannot print. All LUTs are 'mft2'. It is written by
// the engine's own profile writer, read back by the engine's own reader, and
// checked before the file is replaced; the tool prints what the check found.
//
// Printing model (simple subtractive, coated paper, offset-like inks):
// - Light is described by its reflectance in three broad bands, whose
//   colorimetric primaries are those of the wide-gamut RGB space (red 0.7347,
//   0.2653; green 0.1152, 0.8264; blue 0.1566, 0.0177) with the D50 white:
//   band reflectances (1, 1, 1) are the PCS white, so bare paper is Lab 100, 0, 0.
// - Dot gain: a nominal ink coverage a prints as a + 0.56 a (1 - a), a tone
//   value increase of 14 % at 50 %.
// - Each ink filters each band: a solid ink passes the fraction T of the light
//   in a band, a halftone of effective coverage e passes 1 - e (1 - T) (the
//   Murray-Davies mixture of inked and bare area). Inks are stacked
//   multiplicatively (Demichel-weighted overprints of transparent inks).
//         T (red, green, blue band)
//   cyan     0.054  0.289  0.665
//   magenta  0.447  0.091  0.233
//   yellow   0.889  0.728  0.065
//   black    0.013  0.013  0.013
// - Surface reflection: 0.8 % of the light is reflected before it reaches the
//   inks, which limits the deepest black (about L* 7).
// These values put the solids near the usual coated-paper aims (cyan about Lab
// 56, -30, -48; magenta 51, 74, -7; yellow 90, -2, 86; black 16, 0, 0).
//
// Separation (Lab to CMYK), used for the B2A tags:
// 1. Solve cyan, magenta and yellow with no black for the target colour
//    (least squares in Lab, each ink kept within 0..1, so that a colour outside
//    the gamut lands on the nearest printable colour).
// 2. Grey-component replacement: with g the smallest of the three inks, black
//    is k = t^1.4 for t = (g - 0.15) / 0.85 (0 below 15 % grey): light neutrals
//    keep their chromatic inks, dark neutrals are carried mostly by black.
// 3. Solve cyan, magenta and yellow again with that black.
// 4. Total ink limit 320 %: where the inks sum to more, black is raised (by
//    bisection, solving the chromatic inks each time) until they fit; when even
//    full black does not suffice, the chromatic inks are scaled down.
// All three intents share the same tables (colorimetric reproduction with
// clipping to the nearest printable colour).
//
// 'gamt': 0 where the separation reproduces the colour within ΔE 1, otherwise
// (ΔE - 1) × 4096, saturating at 0xFFFF.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <unistd.h>

#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"
#include "cmm/SetTagValue.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"
#include "datastorage/core/SmartPtr.h"

using namespace Ombri;
using namespace Ombri::CMM;

namespace {

struct Lab {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

double DeltaE(const Lab& p, const Lab& q)
{
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// ---- The printing model -----------------------------------------------------

constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
constexpr double kDotGain = 0.56;
constexpr double kSurfaceReflection = 0.008;
constexpr double kInkLimit = 3.2;
// Solid-ink band transmittances: cyan, magenta, yellow, black × red, green, blue band.
constexpr double kSolid[4][3] = {
    {0.054, 0.289, 0.665},
    {0.447, 0.091, 0.233},
    {0.889, 0.728, 0.065},
    {0.013, 0.013, 0.013},
};

class InkModel {
public:
    InkModel()
    {
        // Band (wide-gamut RGB primaries) to XYZ for the D50 white, in double.
        const double primaries[3][2] = {{0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}};
        double p[3][3];
        for (int j = 0; j < 3; ++j) {
            p[0][j] = primaries[j][0];
            p[1][j] = primaries[j][1];
            p[2][j] = 1.0 - primaries[j][0] - primaries[j][1];
        }
        double inverse[3][3];
        Invert(p, inverse);
        const double white[3] = {kD50[0] / kD50[1], 1.0, kD50[2] / kD50[1]};
        for (int j = 0; j < 3; ++j) {
            const double s = inverse[j][0] * white[0] + inverse[j][1] * white[1] + inverse[j][2] * white[2];
            for (int i = 0; i < 3; ++i)
                m_toXYZ[i][j] = p[i][j] * s;
        }
        Invert(m_toXYZ, m_fromXYZ);
    }

    // CMYK coverages (0..1) to Lab (D50).
    Lab Forward(const double* cmyk) const
    {
        double reflectance[3];
        for (int band = 0; band < 3; ++band) {
            double pass = 1.0;
            for (int ink = 0; ink < 4; ++ink) {
                const double a = cmyk[ink];
                const double effective = a + kDotGain * a * (1.0 - a);
                pass *= 1.0 - effective * (1.0 - kSolid[ink][band]);
            }
            reflectance[band] = kSurfaceReflection + (1.0 - kSurfaceReflection) * pass;
        }
        double xyz[3];
        for (int i = 0; i < 3; ++i)
            xyz[i] = m_toXYZ[i][0] * reflectance[0] + m_toXYZ[i][1] * reflectance[1] + m_toXYZ[i][2] * reflectance[2];
        return ToLab(xyz);
    }

    // A first guess of cyan, magenta and yellow (no black) for a Lab colour:
    // each ink from the band it absorbs most, ignoring the others.
    void Guess(const Lab& target, double* cmy) const
    {
        double xyz[3];
        FromLab(target, xyz);
        for (int band = 0; band < 3; ++band) {
            const double r = m_fromXYZ[band][0] * xyz[0] + m_fromXYZ[band][1] * xyz[1] + m_fromXYZ[band][2] * xyz[2];
            const double pass = std::clamp((r - kSurfaceReflection) / (1.0 - kSurfaceReflection), 0.0, 1.0);
            cmy[band] = std::clamp(1.0 - pass, 0.0, 1.0);
        }
    }

private:
    static void Invert(const double m[3][3], double out[3][3])
    {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                           - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                           + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
        out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
        out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
        out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
        out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
        out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
        out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
        out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
        out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    }

    static double F(double t)
    {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    }

    static double FInverse(double f)
    {
        return f > 6.0 / 29.0 ? f * f * f : (116.0 * f - 16.0) * 27.0 / 24389.0;
    }

    static Lab ToLab(const double* xyz)
    {
        const double fx = F(xyz[0] / kD50[0]);
        const double fy = F(xyz[1] / kD50[1]);
        const double fz = F(xyz[2] / kD50[2]);
        return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
    }

    static void FromLab(const Lab& lab, double* xyz)
    {
        const double fy = (lab.L + 16.0) / 116.0;
        xyz[0] = kD50[0] * FInverse(fy + lab.a / 500.0);
        xyz[1] = kD50[1] * FInverse(fy);
        xyz[2] = kD50[2] * FInverse(fy - lab.b / 200.0);
    }

    double m_toXYZ[3][3];
    double m_fromXYZ[3][3];
};

// ---- Separation -------------------------------------------------------------

class Separation {
public:
    explicit Separation(const InkModel& model) : m_model(model) {}

    // Lab to CMYK; `residual` is the colour difference of what prints.
    void Separate(const Lab& target, double* cmyk, double& residual) const
    {
        double cmy[3];
        m_model.Guess(target, cmy);
        SolveCMY(target, 0.0, cmy);

        const double grey = std::min({cmy[0], cmy[1], cmy[2]});
        const double t = std::clamp((grey - 0.15) / 0.85, 0.0, 1.0);
        double k = std::pow(t, 1.4);
        for (int i = 0; i < 3; ++i)
            cmy[i] = std::clamp(cmy[i] - k, 0.0, 1.0);
        SolveCMY(target, k, cmy);

        if (cmy[0] + cmy[1] + cmy[2] + k > kInkLimit)
            FitInkLimit(target, k, cmy);

        cmyk[0] = cmy[0];
        cmyk[1] = cmy[1];
        cmyk[2] = cmy[2];
        cmyk[3] = k;
        residual = DeltaE(m_model.Forward(cmyk), target);
    }

private:
    double Error(const Lab& target, const double* cmy, double k, Lab* printed = nullptr) const
    {
        const double cmyk[4] = {cmy[0], cmy[1], cmy[2], k};
        const Lab p = m_model.Forward(cmyk);
        if (printed)
            *printed = p;
        return (p.L - target.L) * (p.L - target.L) + (p.a - target.a) * (p.a - target.a)
               + (p.b - target.b) * (p.b - target.b);
    }

    // Levenberg-Marquardt on the squared Lab error, each ink within 0..1. An ink
    // held at a bound by a gradient that points outwards leaves the system, so
    // the others can still move along the boundary.
    void SolveCMY(const Lab& target, double k, double* cmy) const
    {
        Lab printed;
        double error = Error(target, cmy, k, &printed);
        double lambda = 1e-3;
        for (int iteration = 0; iteration < 100 && error > 1e-14; ++iteration) {
            const double r[3] = {printed.L - target.L, printed.a - target.a, printed.b - target.b};
            double jacobian[3][3];
            for (int j = 0; j < 3; ++j) {
                double probe[3] = {cmy[0], cmy[1], cmy[2]};
                const double h = cmy[j] > 0.5 ? -1e-6 : 1e-6;
                probe[j] += h;
                Lab moved;
                Error(target, probe, k, &moved);
                jacobian[0][j] = (moved.L - printed.L) / h;
                jacobian[1][j] = (moved.a - printed.a) / h;
                jacobian[2][j] = (moved.b - printed.b) / h;
            }
            double a[3][3];
            double g[3];
            for (int i = 0; i < 3; ++i) {
                g[i] = jacobian[0][i] * r[0] + jacobian[1][i] * r[1] + jacobian[2][i] * r[2];
                for (int j = 0; j < 3; ++j)
                    a[i][j] = jacobian[0][i] * jacobian[0][j] + jacobian[1][i] * jacobian[1][j]
                              + jacobian[2][i] * jacobian[2][j];
            }
            bool free[3];
            for (int i = 0; i < 3; ++i)
                free[i] = !((cmy[i] <= 0.0 && g[i] > 0.0) || (cmy[i] >= 1.0 && g[i] < 0.0));

            bool improved = false;
            while (lambda < 1e12) {
                double step[3] = {0.0, 0.0, 0.0};
                if (!SolveDamped(a, g, free, lambda, step))
                    break;
                double next[3];
                for (int i = 0; i < 3; ++i)
                    next[i] = std::clamp(cmy[i] + step[i], 0.0, 1.0);
                Lab nextPrinted;
                const double nextError = Error(target, next, k, &nextPrinted);
                if (nextError < error) {
                    const double moved = std::fabs(next[0] - cmy[0]) + std::fabs(next[1] - cmy[1])
                                         + std::fabs(next[2] - cmy[2]);
                    std::copy(next, next + 3, cmy);
                    printed = nextPrinted;
                    error = nextError;
                    lambda = std::max(lambda * 0.3, 1e-9);
                    improved = moved > 1e-12;
                    break;
                }
                lambda *= 10.0;
            }
            if (!improved)
                break;
        }
    }

    // (A + λ diag(A)) step = -g over the free inks; the others do not move.
    static bool SolveDamped(const double a[3][3], const double* g, const bool* free, double lambda, double* step)
    {
        int index[3];
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (free[i])
                index[n++] = i;
        if (n == 0)
            return false;
        double m[3][4];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                m[i][j] = a[index[i]][index[j]];
            m[i][i] += lambda * a[index[i]][index[i]] + 1e-12;
            m[i][n] = -g[index[i]];
        }
        for (int col = 0; col < n; ++col) {
            int pivot = col;
            for (int row = col + 1; row < n; ++row)
                if (std::fabs(m[row][col]) > std::fabs(m[pivot][col]))
                    pivot = row;
            if (!(std::fabs(m[pivot][col]) > 1e-300))
                return false;
            for (int j = 0; j <= n; ++j)
                std::swap(m[col][j], m[pivot][j]);
            for (int row = 0; row < n; ++row) {
                if (row == col)
                    continue;
                const double f = m[row][col] / m[col][col];
                for (int j = col; j <= n; ++j)
                    m[row][j] -= f * m[col][j];
            }
        }
        for (int i = 0; i < n; ++i)
            step[index[i]] = m[i][n] / m[i][i];
        return true;
    }

    void FitInkLimit(const Lab& target, double& k, double* cmy) const
    {
        double low = k;
        double high = 1.0;
        double best[3];
        std::copy(cmy, cmy + 3, best);
        double atHigh[3] = {cmy[0], cmy[1], cmy[2]};
        SolveCMY(target, high, atHigh);
        if (atHigh[0] + atHigh[1] + atHigh[2] + high > kInkLimit) {
            const double scale = (kInkLimit - high) / (atHigh[0] + atHigh[1] + atHigh[2]);
            for (int i = 0; i < 3; ++i)
                cmy[i] = atHigh[i] * scale;
            k = high;
            return;
        }
        std::copy(atHigh, atHigh + 3, best);
        for (int step = 0; step < 30; ++step) {
            const double mid = 0.5 * (low + high);
            double trial[3] = {cmy[0], cmy[1], cmy[2]};
            SolveCMY(target, mid, trial);
            if (trial[0] + trial[1] + trial[2] + mid > kInkLimit) {
                low = mid;
            } else {
                high = mid;
                std::copy(trial, trial + 3, best);
            }
        }
        k = high;
        std::copy(best, best + 3, cmy);
    }

    const InkModel& m_model;
};

// ---- Sampling into LUTs -----------------------------------------------------

struct SamplerCargo {
    const InkModel* model = nullptr;
    const Separation* separation = nullptr;
};

Lab FromWords(const uint16_t* words)
{
    sCIELab lab;
    lab.SetFromFixed(words);
    return Lab{lab.L, lab.a, lab.b};
}

void ToWords(const Lab& lab, uint16_t* words)
{
    sCIELab(static_cast<float>(lab.L), static_cast<float>(lab.a), static_cast<float>(lab.b)).ToFixed(words);
}

uint16_t ToWord(double v)
{
    return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

int SampleForward(const uint16_t* in, uint16_t* out, void* cargo)
{
    const auto* c = static_cast<const SamplerCargo*>(cargo);
    const double cmyk[4] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0};
    ToWords(c->model->Forward(cmyk), out);
    return 1;
}

int SampleReverse(const uint16_t* in, uint16_t* out, void* cargo)
{
    const auto* c = static_cast<const SamplerCargo*>(cargo);
    double cmyk[4];
    double residual = 0.0;
    c->separation->Separate(FromWords(in), cmyk, residual);
    for (int i = 0; i < 4; ++i)
        out[i] = ToWord(cmyk[i]);
    return 1;
}

int SampleGamut(const uint16_t* in, uint16_t* out, void* cargo)
{
    const auto* c = static_cast<const SamplerCargo*>(cargo);
    double cmyk[4];
    double residual = 0.0;
    c->separation->Separate(FromWords(in), cmyk, residual);
    out[0] = residual <= 1.0 ? 0 : static_cast<uint16_t>(std::min(65535.0, std::round((residual - 1.0) * 4096.0)));
    return 1;
}

bool Fill(cLUT& lut, cLUT::Sampler sampler, SamplerCargo& cargo)
{
    return lut.IsComplete() && lut.Sample3DGrid(sampler, &cargo, SamplerFlags());
}

// ---- Checks on the written profile ------------------------------------------

struct Stats {
    double mean = 0.0;
    double max = 0.0;
    double p95 = 0.0;
};

Stats Summarise(std::vector<double> values)
{
    Stats s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    for (double v : values)
        s.mean += v;
    s.mean /= static_cast<double>(values.size());
    s.max = values.back();
    s.p95 = values[static_cast<size_t>(0.95 * static_cast<double>(values.size() - 1))];
    return s;
}

bool Check(const QByteArray& bytes, const InkModel& model)
{
    SmartPtr<cProfile> loaded(new cProfile);
    if (!loaded->Load(reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<unsigned long>(bytes.size()))) {
        std::fprintf(stderr, "The written profile does not load again\n");
        return false;
    }
    const auto* a2b = static_cast<const cLUT*>(loaded->Tag(icSigAToB0Tag));
    const auto* b2a = static_cast<const cLUT*>(loaded->Tag(icSigBToA0Tag));
    if (!a2b || !b2a || !a2b->IsComplete() || !b2a->IsComplete()) {
        std::fprintf(stderr, "The written profile lacks usable A2B0 and B2A0 tables\n");
        return false;
    }

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> word(0, 65535);
    std::vector<double> forwardErrors;
    std::vector<double> roundTrips;
    for (int n = 0; n < 20000; ++n) {
        uint16_t in[4];
        for (uint16_t& w : in)
            w = static_cast<uint16_t>(word(random));
        double cmyk[4];
        for (int i = 0; i < 4; ++i)
            cmyk[i] = in[i] / 65535.0;
        const Lab exact = model.Forward(cmyk);
        uint16_t lab[3];
        a2b->Eval(in, lab);
        forwardErrors.push_back(DeltaE(exact, FromWords(lab)));
        if (cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3] > 2.8)
            continue;
        uint16_t target[3];
        ToWords(exact, target);
        uint16_t separated[4];
        uint16_t back[3];
        b2a->Eval(target, separated);
        a2b->Eval(separated, back);
        roundTrips.push_back(DeltaE(FromWords(target), FromWords(back)));
    }
    const Stats f = Summarise(forwardErrors);
    const Stats r = Summarise(roundTrips);
    std::printf("A2B0 against the model:  mean dE %.3f, 95%% %.3f, max %.3f\n", f.mean, f.p95, f.max);
    std::printf("B2A0 then A2B0 (in gamut): mean dE %.3f, 95%% %.3f, max %.3f (%zu colours)\n", r.mean, r.p95, r.max,
                roundTrips.size());
    return true;
}

// Writes `<path>.tmp`, flushes it to disk and renames it over `path`.
bool WriteAtomically(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "Cannot create %s: %s\n", qPrintable(temporary), qPrintable(file.errorString()));
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: make_cmyk_profile <output.icc> [--cmyk-points N] [--lab-points N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString output;
    int cmykPoints = 9;
    int labPoints = 33;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if ((arg == "--cmyk-points" || arg == "--lab-points") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value < 3 || value > 65)
                return Usage();
            (arg == "--cmyk-points" ? cmykPoints : labPoints) = value;
        } else if (output.isEmpty() && !arg.startsWith("--")) {
            output = QFile::decodeName(arg);
        } else {
            return Usage();
        }
    }
    if (output.isEmpty())
        return Usage();

    const InkModel model;
    const Separation separation(model);
    SamplerCargo cargo;
    cargo.model = &model;
    cargo.separation = &separation;

    cLUT forward(cmykPoints, 4, 3, false);
    cLUT reverse(labPoints, 3, 4, false);
    cLUT gamut(labPoints, 3, 1, false);
    if (!Fill(forward, SampleForward, cargo) || !Fill(reverse, SampleReverse, cargo)
        || !Fill(gamut, SampleGamut, cargo)) {
        std::fprintf(stderr, "Sampling the tables failed\n");
        return 1;
    }

    SmartPtr<cProfile> profile(new cProfile);
    profile->deviceClass = icSigOutputClass;
    profile->colorSpace = icSigCmykData;
    profile->pcs = icSigLabData;
    profile->renderingIntent = icPerceptual;
    // A fixed date: the same model always gives the same bytes.
    profile->created = QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0), Qt::UTC);
    SetTagValue(*profile, icSigProfileDescriptionTag, QStringLiteral("CMYK virtual profile"));
    SetTagValue(*profile, icSigCopyrightTag, QStringLiteral("No copyright, use freely. Built by OMBRI."));
    SetTagValue(*profile, icSigMediaWhitePointTag, sCIEXYZ::D50());
    for (icTagSignature s : {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag})
        SetTagValue(*profile, s, forward);
    for (icTagSignature s : {icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag})
        SetTagValue(*profile, s, reverse);
    SetTagValue(*profile, icSigGamutTag, gamut);

    QBuffer buffer;
    if (!profile->Save(buffer)) {
        std::fprintf(stderr, "Saving the profile failed\n");
        return 1;
    }
    const QByteArray bytes = buffer.data();
    if (!Check(bytes, model))
        return 1;
    if (!WriteAtomically(output, bytes))
        return 1;
    std::printf("%s: %d bytes (CMYK grid %d, Lab grid %d)\n", qPrintable(output), int(bytes.size()), cmykPoints,
                labPoints);
    return 0;
}
