#include "fileformat/common/PngUnfilter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// The predictor of the Paeth filter, ties broken a, then b, then c. Written
// with selects rather than short-circuit tests: the compiler makes conditional
// moves of it, and random photo data gives the branch predictor no pattern.
inline int paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return ((pa <= pb) & (pa <= pc)) ? a : bc;
}

// Each filter runs pixel by pixel; a[k] and c[k] hold the unfiltered byte k of
// the left pixel and the previous row's byte above it. Both start at 0 (no left
// neighbour). A row whose length is not a whole number of pixels (never for a
// valid image) still works: the tail continues with the same byte positions.
template <unsigned D>
void subRow(unsigned char* row, const unsigned char* f, size_t count)
{
    unsigned a[D] = {};
    size_t i = 0;
    for (; i + D <= count; i += D)
        for (unsigned k = 0; k < D; ++k) {
            a[k] = uint8_t(f[i + k] + a[k]);
            row[i + k] = uint8_t(a[k]);
        }
    for (unsigned k = 0; i < count; ++i, ++k) {
        a[k] = uint8_t(f[i] + a[k]);
        row[i] = uint8_t(a[k]);
    }
}

template <unsigned D>
void averageRow(unsigned char* row, const unsigned char* f, size_t count)
{
    unsigned a[D] = {};
    size_t i = 0;
    for (; i + D <= count; i += D)
        for (unsigned k = 0; k < D; ++k) {
            a[k] = uint8_t(f[i + k] + ((a[k] + row[i + k]) >> 1));  // a + b in 9 bits
            row[i + k] = uint8_t(a[k]);
        }
    for (unsigned k = 0; i < count; ++i, ++k) {
        a[k] = uint8_t(f[i] + ((a[k] + row[i]) >> 1));
        row[i] = uint8_t(a[k]);
    }
}

template <unsigned D>
void paethRow(unsigned char* row, const unsigned char* f, size_t count)
{
    int a[D] = {}, c[D] = {};
    size_t i = 0;
    for (; i + D <= count; i += D)
        for (unsigned k = 0; k < D; ++k) {
            const int b = row[i + k];
            a[k] = uint8_t(f[i + k] + paethPredictor(a[k], b, c[k]));
            c[k] = b;
            row[i + k] = uint8_t(a[k]);
        }
    for (unsigned k = 0; i < count; ++i, ++k) {
        const int b = row[i];
        a[k] = uint8_t(f[i] + paethPredictor(a[k], b, c[k]));
        c[k] = b;
        row[i] = uint8_t(a[k]);
    }
}

template <unsigned D>
void unfilter(unsigned type, unsigned char* row, const unsigned char* f, size_t count)
{
    switch (type) {
    case 1:
        subRow<D>(row, f, count);
        break;
    case 2:
        for (size_t i = 0; i < count; ++i)
            row[i] = uint8_t(f[i] + row[i]);
        break;
    case 3:
        averageRow<D>(row, f, count);
        break;
    case 4:
        paethRow<D>(row, f, count);
        break;
    default:
        std::memcpy(row, f, count);
        break;
    }
}

} // namespace

void PngUnfilterRow(unsigned type, unsigned char* row, const unsigned char* filtered, size_t count, unsigned bpp)
{
    if (count == 0)
        return;  // an empty row may come with no buffers at all
    switch (bpp) {
    case 1: unfilter<1>(type, row, filtered, count); break;
    case 2: unfilter<2>(type, row, filtered, count); break;
    case 3: unfilter<3>(type, row, filtered, count); break;
    case 4: unfilter<4>(type, row, filtered, count); break;
    case 5: unfilter<5>(type, row, filtered, count); break;
    case 6: unfilter<6>(type, row, filtered, count); break;
    case 7: unfilter<7>(type, row, filtered, count); break;
    default: unfilter<8>(type, row, filtered, count); break;
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
