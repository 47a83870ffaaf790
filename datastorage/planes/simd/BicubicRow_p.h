#pragma once
// Inside datastorage only: one destination row of the bicubic filter, as a scalar
// loop (any working precision) and a four-wide SSE2 loop (single precision) that
// gives the same sums bit for bit.
//
// rows: the four tap rows of working samples (float, or double for double
// channels), owned by the caller; ct[i][l]: index of tap l of column i in those
// rows; wc[i][l]: its weight; wr[k]: the weight of tap row k. out[i] receives
// acc = sum over k, then l, of (s(k, ct[i][l]) * wc[i][l]) * wr[k], added in that
// order in single precision (for double samples each product in double and the
// running sum rounded to single precision after every addition).

#include <type_traits>

namespace Ombri {
namespace DataStorage {

template <class W>
inline float bicubicAccumulate(float acc, W s, float wc, float wr)
{
    if constexpr (std::is_same<W, double>::value)
        return float(double(acc) + (s * double(wc)) * double(wr));
    else
        return acc + (s * wc) * wr;
}

// Schedule: four columns at a time with four accumulators, mirroring the lanes of
// the vector loop; their chains of 16 additions may overlap (76 against 81 ms for
// float on the 24-megapixel benchmark, close to the noise). Each column's sum
// keeps its own order.
template <class W>
void bicubicRowScalar(const W* const rows[4], const float wr[4], const int (*ct)[4], const float (*wc)[4], int count,
                      float* out)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const W* row = rows[k];
            const float w = wr[k];
            for (int l = 0; l < 4; ++l) {
                a0 = bicubicAccumulate<W>(a0, row[ct[i][l]], wc[i][l], w);
                a1 = bicubicAccumulate<W>(a1, row[ct[i + 1][l]], wc[i + 1][l], w);
                a2 = bicubicAccumulate<W>(a2, row[ct[i + 2][l]], wc[i + 2][l], w);
                a3 = bicubicAccumulate<W>(a3, row[ct[i + 3][l]], wc[i + 3][l], w);
            }
        }
        out[i] = a0;
        out[i + 1] = a1;
        out[i + 2] = a2;
        out[i + 3] = a3;
    }
    for (; i < count; ++i) {
        float a = 0.0f;
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l)
                a = bicubicAccumulate<W>(a, rows[k][ct[i][l]], wc[i][l], wr[k]);
        out[i] = a;
    }
}

// The SSE2 loop, one column per lane: fills out[0 .. (count / 4) * 4) exactly as
// the scalar loop would and returns how many it filled (0 where SSE2 is not
// available). Reach it only when the processor tier allows it.
int bicubicRowVector(const float* const rows[4], const float wr[4], const int (*ct)[4], const float (*wc)[4], int count,
                     float* out);

} // namespace DataStorage
} // namespace Ombri
