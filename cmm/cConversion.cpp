/*
 * Prepares and runs the PCS step between two profiles. CalcEvaluator branches on the input mode,
 * and the chosen From function on the output mode; together they select one of four evaluators and
 * build a float matrix and offset, which are stored in fixed point. The evaluators then decode to
 * XYZ words if needed, apply the matrix and offset, and encode the result. A null evaluator means
 * the value needs no change, so HasEvaluator must be checked before Eval, which calls through the
 * pointer unconditionally.
 */
#include "cmm/cConversion.h"

#include <QtGlobal>

#include <cmath>
#include <utility>

#include "cmm/ChromaticAdaptation.h"
#include "cmm/FixedPoint.h"

namespace Ombri {
namespace CMM {

namespace {

vec3real_t ToVec(const sCIEXYZ& c)
{
    vec3real_t v;
    v.v[0] = c.X;
    v.v[1] = c.Y;
    v.v[2] = c.Z;
    return v;
}

// Relative to absolute colorimetry: scales by the ratio of the white points in
// the space of the adaptation matrices.
void AbsoluteCoefficients(const sCIEXYZ& inWhite, const mat33real_t& inAdaptation, const sCIEXYZ& outWhite,
                          const mat33real_t& outAdaptation, float adaptationState, mat33real_t& m, vec3real_t& o)
{
    const vec3real_t u = inAdaptation * ToVec(inWhite);
    const vec3real_t v = outAdaptation * ToVec(outWhite);
    float scale[3];
    // Each factor is input white over output white: 0.9 against 0.6 gives 1.5. The comparison is
    // also false for a NaN, which then gets scale 1 too.
    for (int k = 0; k < 3; ++k) {
        // A zero output white (hostile 'wtpt') cannot be divided by: that
        // component keeps its scale.
        scale[k] = std::fabs(v.v[k]) > 0.0f ? u.v[k] / v.v[k] : 1.0f;
    }
    const mat33real_t s = mat33real_t::Diagonal(scale[0], scale[1], scale[2]);
    if (adaptationState == 1.0f) {
        m = s;
    } else {
        mat33real_t inverse; // identity when the input adaptation is singular
        InvertMatrix(inAdaptation, inverse);
        // The rightmost factor acts first: the value goes through the output adaptation, is scaled
        // there, and returns through the inverse of the input adaptation. With a state of exactly
        // 1 the scale alone is used.
        m = inverse * (s * outAdaptation);
    }
    o = vec3real_t();
}

// Black-point compensation: maps the input black onto the output black and
// keeps the illuminant fixed, per component.
void CompensationFactors(const sCIEXYZ& inBlack, const sCIEXYZ& inWhite, const sCIEXYZ& inIlluminant,
                         const sCIEXYZ& outBlack, const sCIEXYZ& outWhite, const sCIEXYZ& outIlluminant,
                         mat33real_t& m, vec3real_t& o)
{
    sCIEXYZ bi = inBlack;
    sCIEXYZ bo = outBlack;
    AdaptToIlluminant(bi, inWhite, inIlluminant, inBlack);  // unchanged when the white cannot be adapted
    AdaptToIlluminant(bo, outWhite, outIlluminant, outBlack);
    const vec3real_t vbi = ToVec(bi), vbo = ToVec(bo), vii = ToVec(inIlluminant), vio = ToVec(outIlluminant);
    m = mat33real_t();
    o = vec3real_t();
    for (int k = 0; k < 3; ++k) {
        const float t = vbi.v[k] - vii.v[k];
        // A black (nearly) equal to the illuminant describes no tone range to
        // compress; dividing by float noise would give absurd factors.
        if (!(std::fabs(t) > 1e-4f))
            continue;
        // Solves the line through two points, black to black and illuminant to itself, when both
        // illuminants are equal. With input black 0.02, output black 0.01 and illuminant 1, t is
        // -0.98, the factor 1.0102 and the offset -0.0102: 0.02 maps to 0.01 and 1 stays 1. A
        // skipped component keeps factor 1 and offset 0.
        m.m[k][k] = (vbo.v[k] - vio.v[k]) / t;
        o.v[k] = -(vbo.v[k] - vbi.v[k]) * vio.v[k] / t;
    }
}

// The tolerance lies below one 15.16 step (about 1.53e-5). The negated comparisons make a NaN
// count as not identity, so it never passes for a matrix that can be dropped.
bool NearIdentity(const mat33real_t& m, const vec3real_t& o)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(m.m[i][j] - (i == j ? 1.0f : 0.0f)) <= 1e-5f))
                return false;
        if (!(std::fabs(o.v[i]) <= 1e-5f))
            return false;
    }
    return true;
}

} // namespace

// The evaluator is only meaningful with the matrix and offset computed for it, so the three travel
// together.
void cConversion::swap(cConversion& other) noexcept
{
    std::swap(evaluator, other.evaluator);
    std::swap(matrix, other.matrix);
    std::swap(offset, other.offset);
}

void cConversion::CalcEvaluator(bool absolute, eMode inMode, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                                 const sCIEXYZ& inIlluminant, const mat33real_t& inAdaptation, eMode outMode,
                                 const sCIEXYZ& outBlack, const sCIEXYZ& outWhite, const sCIEXYZ& outIlluminant,
                                 const mat33real_t& outAdaptation, bool bpc, float adaptationState)
{
    // Cleared first because the From functions return without setting it when the output mode is
    // neither XYZ nor Lab.
    evaluator = nullptr;
    mat33real_t m;
    vec3real_t o;
    switch (inMode) {
    case XYZ:
        FromXYZRelLUT(absolute, inBlack, inWhite, inIlluminant, inAdaptation, outMode, outBlack, outWhite,
                      outIlluminant, outAdaptation, bpc, adaptationState, m, o);
        break;
    case Lab:
        FromLabRelLUT(absolute, inBlack, inWhite, inIlluminant, inAdaptation, outMode, outBlack, outWhite,
                      outIlluminant, outAdaptation, bpc, adaptationState, m, o);
        break;
    default:
        qFatal("(internal) phase error\n");
        return;
    }
    // Only evaluators that end in the encoding they started from may be dropped. XYZ2Lab and
    // Lab2XYZ must run even with an identity matrix, since they still change the encoding. After
    // this return the matrix and offset keep their previous values, which Eval does not reach
    // while the evaluator is null.
    if ((evaluator == &cConversion::XYZ2XYZ || evaluator == &cConversion::Lab2XYZ2Lab) && NearIdentity(m, o)) {
        evaluator = nullptr;
        return;
    }
    matrix = ToFixed(m);
    offset = ToFixed(o);
}

// Absolute takes precedence over black-point compensation. With neither, XYZ to XYZ has nothing to
// do and loses its evaluator, while XYZ to Lab keeps its own with the identity matrix.
void cConversion::FromXYZRelLUT(bool absolute, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                                const sCIEXYZ& inIlluminant, const mat33real_t& inAdaptation, eMode outMode,
                                const sCIEXYZ& outBlack, const sCIEXYZ& outWhite, const sCIEXYZ& outIlluminant,
                                const mat33real_t& outAdaptation, bool bpc, float adaptationState, mat33real_t& m,
                                vec3real_t& o)
{
    m = mat33real_t();
    o = vec3real_t();
    if (outMode != XYZ && outMode != Lab)
        return;
    evaluator = outMode == XYZ ? &cConversion::XYZ2XYZ : &cConversion::XYZ2Lab;
    if (absolute)
        AbsoluteCoefficients(inWhite, inAdaptation, outWhite, outAdaptation, adaptationState, m, o);
    else if (bpc)
        CompensationFactors(inBlack, inWhite, inIlluminant, outBlack, outWhite, outIlluminant, m, o);
    else if (outMode == XYZ)
        evaluator = nullptr;
}

// Mirrors FromXYZRelLUT for Lab input, so here Lab to Lab is the case that needs no evaluator.
void cConversion::FromLabRelLUT(bool absolute, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                                const sCIEXYZ& inIlluminant, const mat33real_t& inAdaptation, eMode outMode,
                                const sCIEXYZ& outBlack, const sCIEXYZ& outWhite, const sCIEXYZ& outIlluminant,
                                const mat33real_t& outAdaptation, bool bpc, float adaptationState, mat33real_t& m,
                                vec3real_t& o)
{
    m = mat33real_t();
    o = vec3real_t();
    if (outMode != XYZ && outMode != Lab)
        return;
    evaluator = outMode == Lab ? &cConversion::Lab2XYZ2Lab : &cConversion::Lab2XYZ;
    if (absolute)
        AbsoluteCoefficients(inWhite, inAdaptation, outWhite, outAdaptation, adaptationState, m, o);
    else if (bpc)
        CompensationFactors(inBlack, inWhite, inIlluminant, outBlack, outWhite, outIlluminant, m, o);
    else if (outMode == Lab)
        evaluator = nullptr;
}

namespace {

// 1.15 words through the 15.16 matrix and offset, back to 1.15 words.
void MatrixStep(const mat33fixed_t& matrix, const vec3fixed_t& offset, const uint16_t* in, uint16_t* out)
{
    vec3fixed_t v;
    for (int i = 0; i < 3; ++i)
        v.v[i] = int32_t(in[i]) * 2;
    // All three inputs have been copied to v, doubled from 1.15 to 15.16 (0x8000 becomes 0x10000,
    // both 1.0), before any output is written, so in and out may be the same array.
    const vec3fixed_t r = matrix * v;
    for (int i = 0; i < 3; ++i) {
        // Added in 64 bits, as two large 32-bit terms could overflow.
        const int64_t sum = int64_t(r.v[i]) + offset.v[i];
        if (sum < 0) {
            out[i] = 0;
            continue;
        }
        // Halving returns to 1.15 and drops the lowest bit. A sum of 0x20000 (2.0) gives 0x10000,
        // one more than a word holds, and is clipped to 0xFFFF.
        const int64_t w = sum >> 1;
        out[i] = static_cast<uint16_t>(w > 0xFFFF ? 0xFFFF : w);
    }
}

void XYZWordsToLab(const uint16_t* xyz, uint16_t* lab)
{
    // Black is answered directly: L is 0, and 0x8000 is the neutral code for a and b, not 0.
    if (xyz[0] == 0 && xyz[1] == 0 && xyz[2] == 0) {
        lab[0] = 0;
        lab[1] = lab[2] = 0x8000;
        return;
    }
    sCIEXYZ c;
    c.SetFromFixed115(xyz);
    sCIELab l;
    l.Set(c);
    l.ToFixed(lab);
}

void LabToXYZWords(const uint16_t* lab, uint16_t* xyz)
{
    sCIELab l;
    l.SetFromFixed(lab);
    sCIEXYZ c;
    c.Set(l);
    c.ToFixed115(xyz);
}

} // namespace

void cConversion::XYZ2XYZ(const uint16_t* in, uint16_t* out) const
{
    MatrixStep(matrix, offset, in, out);
}

void cConversion::XYZ2Lab(const uint16_t* in, uint16_t* out) const
{
    uint16_t xyz[3];
    // The matrix comes before the encoding because its scaling is linear in XYZ, not in Lab;
    // Lab2XYZ decodes first for the same reason.
    MatrixStep(matrix, offset, in, xyz);
    XYZWordsToLab(xyz, out);
}

void cConversion::Lab2XYZ(const uint16_t* in, uint16_t* out) const
{
    uint16_t xyz[3];
    LabToXYZWords(in, xyz);
    MatrixStep(matrix, offset, xyz, out);
}

void cConversion::Lab2XYZ2Lab(const uint16_t* in, uint16_t* out) const
{
    uint16_t xyz[3];
    uint16_t adapted[3];
    LabToXYZWords(in, xyz);
    // The adapted value is clipped to the 1.15 word range here, before it is encoded as Lab again.
    MatrixStep(matrix, offset, xyz, adapted);
    XYZWordsToLab(adapted, out);
}

} // namespace CMM
} // namespace Ombri
