#include "cmm/cLinearIpol1D.h"

#include <cmath>

#include "cmm/FixedPoint.h"

namespace Ombri {
namespace CMM {

uint16_t cLinearIpol1D::Eval016(uint16_t v, const uint16_t* table) const
{
    if (gridPoints <= 0)
        return v;
    // The last entry exactly; a one-entry table has no cell to interpolate in.
    if (v == 0xFFFF || maxIndex == 0)
        return table[maxIndex];
    const int64_t p = static_cast<int64_t>(v) * maxIndex;
    const int64_t pos = WidenTo1516(p);
    // For v < 0xFFFF the cell is below maxIndex, so table[k + 1] exists.
    const int32_t k = static_cast<int32_t>(pos >> 16);
    const int32_t r = static_cast<int32_t>(pos & 0xFFFF);
    return static_cast<uint16_t>(LerpFixed(r, table[k], table[k + 1]));
}

int32_t cLinearIpol1D::Eval016To1516(uint16_t v, const uint16_t* table) const
{
    return static_cast<int32_t>(Eval016(v, table));
}

uint16_t cLinearIpol1D::EvalReverse016(uint16_t v, const uint16_t* table) const
{
    if (gridPoints <= 0)
        return v;
    const int32_t d = maxIndex;

    // Runs of zeros at the start and of 0xFFFF at the end bound the search.
    int32_t zeros = 0;
    while (zeros < d && table[zeros] == 0)
        ++zeros;
    if (zeros == 0 && v == 0)
        return 0;
    int32_t poles = 0;
    while (poles < d && table[d - poles] == 0xFFFF)
        ++poles;

    int32_t lo = 1;
    int32_t hi = 0x10000;
    bool skipSearch = false;
    if (zeros > 1 || poles > 1) {
        if (v == 0)
            return 0;
        if (zeros >= 2)
            lo = static_cast<int32_t>((static_cast<int64_t>(zeros - 1) * 65535) / d) - 1;
        if (poles >= 2)
            hi = static_cast<int32_t>((static_cast<int64_t>(d - poles) * 65535) / d) + 1;
        if (hi <= lo)
            skipSearch = true;
    }

    int32_t candidate = 1;
    if (!skipSearch) {
        int32_t mid = 0;
        while (hi > lo) {
            mid = (lo + hi) / 2;
            // mid − 1 is an input word; keep it inside 0..0xFFFF.
            const int32_t x = mid - 1 < 0 ? 0 : (mid - 1 > 0xFFFF ? 0xFFFF : mid - 1);
            const uint16_t y = Eval016(static_cast<uint16_t>(x), table);
            if (y == v)
                return static_cast<uint16_t>(x);
            if (y > v)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        candidate = mid > 0 ? mid : 1;
    }

    // Refinement: solve the straight line through the cell that holds the candidate.
    const float f = static_cast<float>(candidate - 1) * (1.0f / 65535.0f) * static_cast<float>(d);
    int32_t c0 = static_cast<int32_t>(std::floor(f));
    int32_t c1 = static_cast<int32_t>(std::ceil(f));
    if (c1 > d)
        c1 = d;
    if (c0 > d)
        c0 = d;
    if (c0 == c1)
        return static_cast<uint16_t>(candidate > 0xFFFF ? 0xFFFF : candidate);
    const float x0 = static_cast<float>(c0) * 65535.0f / static_cast<float>(d);
    const float x1 = static_cast<float>(c1) * 65535.0f / static_cast<float>(d);
    const float slope = (static_cast<float>(table[c1]) - static_cast<float>(table[c0])) / (x1 - x0);
    if (std::fabs(slope) < 0.01f)
        return static_cast<uint16_t>(candidate > 0xFFFF ? 0xFFFF : candidate);
    const float x = (static_cast<float>(v) - static_cast<float>(table[c0]) + slope * x0) / slope;
    return RoundToWord(x);
}

} // namespace CMM
} // namespace Ombri
