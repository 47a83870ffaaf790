#pragma once
// 3x3 matrices and 3-vectors of the colour engine, in float and in 15.16 fixed
// point. Matrices are stored row by row: m[row][column].

#include <cstdint>

namespace Ombri {
namespace CMM {

struct vec3real_t {
    float v[3] = {0.0f, 0.0f, 0.0f};

    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

struct mat33real_t {
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    static mat33real_t Identity() { return mat33real_t(); }
    static mat33real_t Diagonal(float a, float b, float c);

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    // Matrix product this × other, in float.
    mat33real_t operator*(const mat33real_t& other) const;
    // Matrix times column vector, in float.
    vec3real_t operator*(const vec3real_t& v) const;
};

struct vec3fixed_t {
    int32_t v[3] = {0, 0, 0};

    int32_t& operator[](int i) { return v[i]; }
    int32_t operator[](int i) const { return v[i]; }
};

// 15.16 fixed point; default-constructed it is the identity.
struct mat33fixed_t {
    int32_t m[3][3] = {{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x10000}};

    static mat33fixed_t Identity() { return mat33fixed_t(); }

    int32_t* operator[](int row) { return m[row]; }
    const int32_t* operator[](int row) const { return m[row]; }

    // Element i = floor((m[i][0]·v[0] + m[i][1]·v[1] + m[i][2]·v[2] + 0x8000) / 65536),
    // products and sum in 64 bits. A result beyond the int32 range (only hostile
    // matrices get there) saturates instead of wrapping.
    vec3fixed_t operator*(const vec3fixed_t& v) const;
};

// Float matrix to 15.16 (each element × 65536, rounded half away from zero, saturated).
mat33fixed_t ToFixed(const mat33real_t& m);
vec3fixed_t ToFixed(const vec3real_t& v);
// 15.16 matrix to float (each element / 65536).
mat33real_t ToReal(const mat33fixed_t& m);

// Gauss-Jordan inversion with partial pivoting, in float. Returns false and
// leaves `out` unchanged when a pivot's magnitude is 1e-6 or less.
bool InvertMatrix(const mat33real_t& in, mat33real_t& out);

} // namespace CMM
} // namespace Ombri
