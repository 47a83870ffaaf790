// The four-wide bicubic row. SSE2 belongs to every x86-64 processor, so this file
// needs no target attribute; it is still reached only through the processor tier.

#include "datastorage/planes/simd/BicubicRow_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace Ombri {
namespace DataStorage {

#if defined(__SSE2__)

int bicubicRowVector(const float* const rows[4], const float wr[4], const int (*ct)[4], const float (*wc)[4], int count,
                     float* out)
{
    const int n = count & ~3;
    for (int i = 0; i < n; i += 4) {
        // Lane q is column i + q: the weights of tap l of the four columns.
        __m128 w0 = _mm_loadu_ps(wc[i]);
        __m128 w1 = _mm_loadu_ps(wc[i + 1]);
        __m128 w2 = _mm_loadu_ps(wc[i + 2]);
        __m128 w3 = _mm_loadu_ps(wc[i + 3]);
        _MM_TRANSPOSE4_PS(w0, w1, w2, w3);
        const __m128 weight[4] = {w0, w1, w2, w3};
        __m128 acc = _mm_setzero_ps();
        // Away from the edges each column's four taps are adjacent: one load per
        // column and a transpose replace sixteen single loads (70-76 ms against
        // 91-97 ms for float on the 24-megapixel benchmark, run side by side).
        bool adjacent = true;
        for (int q = 0; q < 4; ++q)
            adjacent = adjacent && ct[i + q][1] == ct[i + q][0] + 1 && ct[i + q][2] == ct[i + q][0] + 2 &&
                       ct[i + q][3] == ct[i + q][0] + 3;
        for (int k = 0; k < 4; ++k) {
            const float* row = rows[k];
            const __m128 w = _mm_set1_ps(wr[k]);
            __m128 s[4];
            if (adjacent) {
                s[0] = _mm_loadu_ps(row + ct[i][0]);
                s[1] = _mm_loadu_ps(row + ct[i + 1][0]);
                s[2] = _mm_loadu_ps(row + ct[i + 2][0]);
                s[3] = _mm_loadu_ps(row + ct[i + 3][0]);
                _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]);
            } else {
                for (int l = 0; l < 4; ++l)
                    s[l] = _mm_setr_ps(row[ct[i][l]], row[ct[i + 1][l]], row[ct[i + 2][l]], row[ct[i + 3][l]]);
            }
            // The scalar order: acc + (s * wc) * wr, tap by tap.
            for (int l = 0; l < 4; ++l)
                acc = _mm_add_ps(acc, _mm_mul_ps(_mm_mul_ps(s[l], weight[l]), w));
        }
        _mm_storeu_ps(out + i, acc);
    }
    return n;
}

#else

int bicubicRowVector(const float* const*, const float*, const int (*)[4], const float (*)[4], int, float*)
{
    return 0;
}

#endif

} // namespace DataStorage
} // namespace Ombri
