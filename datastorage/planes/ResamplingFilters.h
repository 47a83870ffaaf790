#pragma once
// Weight tables of the filtering resampling methods (Bilinear and Bicubic of
// ScaleData.h). A table has one entry per destination position along one axis;
// destination position j of n maps to the source position
// u = (j + 0.5) * (m / n) - 0.5 of a source length m, in single precision, raised to
// 0 when below 0. `index` is u truncated, the fraction t = u - index.

#include <vector>

namespace Ombri {
namespace DataStorage {

// One entry of the bilinear table: taps index and index + 1.
struct LinearTap {
    float fraction;  // weight of the second tap, in [0, 1)
    int index;       // first tap, relative to the source rectangle's left (or top)
    bool nearEdge;   // a tap may fall outside the source length: index < 0 or index >= m - 1
};

// One entry of the bicubic table: taps index - 1 to index + 2.
struct CubicTap {
    float weight[4];  // weights of the taps index - 1, index, index + 1, index + 2
    int index;        // second tap, relative to the source rectangle's left (or top)
    bool nearEdge;    // a tap may fall outside the source length: index >= m - 2 or index < 1
};

// Resizes `table` to dstLength entries (none when dstLength < 1) and fills them
// with the Keys cubic convolution kernel for a = -0.75, evaluated in single
// precision. The four weights of an entry add up to 1 up to rounding.
void buildCubicWeights(std::vector<CubicTap>& table, int srcLength, int dstLength);

} // namespace DataStorage
} // namespace Ombri
