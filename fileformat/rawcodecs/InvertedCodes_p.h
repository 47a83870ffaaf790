#pragma once
// Explicit codes for a canonical code walked with the bit sense inverted (a 1
// bit leads to the first child), as the Olympus and Sony codes are.

#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// `counts`: 16 counts of codes per length; `values`: the symbols in code order
// (all below `symbols`). Returns (length, code aligned to bit 15) pairs indexed
// by symbol; symbols without a code get length 0.
inline std::vector<unsigned short> InvertedCanonicalCodes(const unsigned char* counts, const unsigned char* values,
                                                          int symbols)
{
    std::vector<unsigned short> pairs(2 * size_t(symbols), 0);
    unsigned code = 0;
    int next = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int k = 0; k < counts[length - 1]; ++k, ++code) {
            const int v = values[next++];
            const unsigned inverted = ~code & ((1u << length) - 1);
            pairs[2 * size_t(v)] = static_cast<unsigned short>(length);
            pairs[2 * size_t(v) + 1] = static_cast<unsigned short>(inverted << (16 - length));
        }
        code <<= 1;
    }
    return pairs;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
