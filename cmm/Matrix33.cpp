/*
 * Float and 15.16 arithmetic for the 3x3 matrices and vectors. Products and inversion of float
 * matrices stay in float. ToFixed and ToReal cross between the two forms element by element, and
 * the fixed product sums in 64 bits before returning to 15.16.
 */
#include "cmm/Matrix33.h"

#include <cmath>
#include <cstdint>

#include "cmm/FixedPoint.h"

namespace Ombri {
namespace CMM {

mat33real_t mat33real_t::Diagonal(float a, float b, float c)
{
    // A default matrix is the identity, so the off-diagonal zeros are already in place and only
    // the diagonal is overwritten.
    mat33real_t r;
    r.m[0][0] = a;
    r.m[1][1] = b;
    r.m[2][2] = c;
    return r;
}

mat33real_t mat33real_t::operator*(const mat33real_t& other) const
{
    mat33real_t r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k)
                s += m[i][k] * other.m[k][j];
            r.m[i][j] = s;
        }
    }
    return r;
}

vec3real_t mat33real_t::operator*(const vec3real_t& v) const
{
    vec3real_t r;
    for (int i = 0; i < 3; ++i)
        r.v[i] = m[i][0] * v.v[0] + m[i][1] * v.v[1] + m[i][2] * v.v[2];
    return r;
}

vec3fixed_t mat33fixed_t::operator*(const vec3fixed_t& v) const
{
    vec3fixed_t r;
    for (int i = 0; i < 3; ++i) {
        // Each factor is widened before multiplying, since a 32-bit product would overflow. Adding
        // half a unit before the floor rounds to nearest, ties upward: raw products totalling
        // 0x18000 give 2, and -0x18000 gives -1.
        const int64_t sum = static_cast<int64_t>(m[i][0]) * v.v[0] + static_cast<int64_t>(m[i][1]) * v.v[1] +
                            static_cast<int64_t>(m[i][2]) * v.v[2] + 0x8000;
        // Floor division by 65536 (the sum may be negative).
        int64_t q = sum >= 0 ? (sum >> 16) : -((-sum + 0xFFFF) >> 16);
        if (q > INT32_MAX)
            q = INT32_MAX;
        else if (q < INT32_MIN)
            q = INT32_MIN;
        r.v[i] = static_cast<int32_t>(q);
    }
    return r;
}

mat33fixed_t ToFixed(const mat33real_t& m)
{
    mat33fixed_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = FloatToS15Fixed16(m.m[i][j]);
    return r;
}

vec3fixed_t ToFixed(const vec3real_t& v)
{
    vec3fixed_t r;
    for (int i = 0; i < 3; ++i)
        r.v[i] = FloatToS15Fixed16(v.v[i]);
    return r;
}

mat33real_t ToReal(const mat33fixed_t& m)
{
    mat33real_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = S15Fixed16ToFloat(m.m[i][j]);
    return r;
}

bool InvertMatrix(const mat33real_t& in, mat33real_t& out)
{
    // Elimination works on a copy and `out` is written only at the end, so `in` and `out` may be
    // the same object.
    mat33real_t a = in;
    mat33real_t b; // identity

    for (int j = 0; j < 3; ++j) {
        // Only rows j and below are candidates, because the rows above already hold the pivots of
        // finished columns.
        int pivot = j;
        for (int i = j + 1; i < 3; ++i)
            if (std::fabs(a.m[i][j]) > std::fabs(a.m[pivot][j]))
                pivot = i;
        if (pivot != j) {
            for (int k = 0; k < 3; ++k) {
                std::swap(a.m[j][k], a.m[pivot][k]);
                std::swap(b.m[j][k], b.m[pivot][k]);
            }
        }
        // NaN pivots fail as well: !(x > eps).
        if (!(std::fabs(a.m[j][j]) > 1e-6f))
            return false;
        // The divisor is copied first: a.m[j][j] becomes 1 at k = j, and later columns would then
        // be divided by 1.
        const float d = a.m[j][j];
        for (int k = 0; k < 3; ++k) {
            a.m[j][k] /= d;
            b.m[j][k] /= d;
        }
        // Column j is cleared above and below the pivot, so no back substitution is needed: once
        // `a` is the identity, `b` is the inverse.
        for (int i = 0; i < 3; ++i) {
            if (i == j)
                continue;
            const float f = a.m[i][j];
            for (int k = 0; k < 3; ++k) {
                a.m[i][k] -= f * a.m[j][k];
                b.m[i][k] -= f * b.m[j][k];
            }
        }
    }
    out = b;
    return true;
}

} // namespace CMM
} // namespace Ombri
