// The scalar table interpolation: the reference of the vector loop and its
// fall-back.

#include "fileformat/rawdev/simd/TableLookup_p.h"

#include <algorithm>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// v in [0, 65535] to the nearest integer, ties to even: adding and taking away
// 1.5 x 2^23 leaves no fraction bits, so the addition rounds in the default
// mode (std::lrint does the same but is a library call for some compilers).
inline uint16_t roundToLevel(float v)
{
    constexpr float kShift = 12582912.0f;
    return uint16_t(int((v + kShift) - kShift));
}

// The samples go in blocks whose arithmetic loops the compiler vectorises;
// only the table reads are single. Same operations in the same order as one
// sample at a time. `store` receives each block's entries and fractions.
template <class Store>
inline void lookUpRun(const float* t, float n, const float* in, int count, Store store)
{
    constexpr int kBlock = 64;
    alignas(16) int index[kBlock];
    alignas(16) float frac[kBlock], lo[kBlock], hi[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        const int m = std::min(kBlock, count - start);
        const float* v = in + start;
        for (int k = 0; k < m; ++k) {
            const float p = unitOrZero(v[k]) * n;
            index[k] = int(p);  // at most n: entries i and i + 1 exist
            frac[k] = p - float(index[k]);
        }
        for (int k = 0; k < m; ++k) {
            lo[k] = t[index[k]];
            hi[k] = t[index[k] + 1];
        }
        store(start, lo, hi, frac, m);
    }
}

} // namespace

void toneLookupScalar(const float* t, float n, const float* in, float* out, int count)
{
    lookUpRun(t, n, in, count, [out](int start, const float* lo, const float* hi, const float* f, int m) {
        float* o = out + start;
        for (int k = 0; k < m; ++k)
            o[k] = lo[k] * (1.0f - f[k]) + hi[k] * f[k];
    });
}

void levelLookupScalar(const float* t, float n, const float* in, uint16_t* out, int count)
{
    lookUpRun(t, n, in, count, [out](int start, const float* lo, const float* hi, const float* f, int m) {
        uint16_t* o = out + start;
        for (int k = 0; k < m; ++k)
            o[k] = roundToLevel(lo[k] * (1.0f - f[k]) + hi[k] * f[k]);
    });
}

void toneLookup(bool vector, const float* t, float n, const float* in, float* out, int count)
{
    const int done = vector ? toneLookupVector(t, n, in, out, count) : 0;
    toneLookupScalar(t, n, in + done, out + done, count - done);
}

void levelLookup(bool vector, const float* t, float n, const float* in, uint16_t* out, int count)
{
    const int done = vector ? levelLookupVector(t, n, in, out, count) : 0;
    levelLookupScalar(t, n, in + done, out + done, count - done);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
