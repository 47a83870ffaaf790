#pragma once
// Stamps of content changes handed to the texture grid: a counter that runs
// through every int but 0, which the grid reads as "no transaction".

#include <climits>

namespace Ombri {
namespace GPU {

// The stamp after `previous`: previous + 1 counted in unsigned arithmetic and
// read back as an int, so INT_MAX is followed by INT_MIN and -1 by 1; 0 is
// skipped. No signed overflow on the way.
constexpr int NextTransactionId(int previous)
{
    const unsigned next = static_cast<unsigned>(previous) + 1u;
    if (next == 0u)
        return 1;
    // Values past INT_MAX come back as negative ints without an out-of-range conversion.
    return next <= static_cast<unsigned>(INT_MAX) ? static_cast<int>(next)
                                                  : static_cast<int>(next - 0x80000000u) + INT_MIN;
}

} // namespace GPU
} // namespace Ombri
