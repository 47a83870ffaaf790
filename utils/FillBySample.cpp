#include "utils/FillBySample.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Ombri {

namespace {

// Counts are size_t inside: a 2D area filled as one run may hold more than
// INT_MAX samples.

// Word sizes 2, 4 and 8: one store per copy. The constant-size memcpy compiles to
// a plain (unaligned-safe) store, and the optimiser turns the loop into vector
// stores of several copies each.
template <size_t N>
void fillWords(unsigned char* dst, const void* sample, size_t count)
{
    unsigned char v[N];
    std::memcpy(v, sample, N);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(dst + i * N, v, N);
}

// Any other size: one copy of the sample, then the filled part is doubled until
// the run is complete (a few large copies in place of one call per sample).
void fillAnySize(unsigned char* dst, const void* sample, size_t sampleSize, size_t count)
{
    const size_t total = sampleSize * count;
    std::memcpy(dst, sample, sampleSize);
    size_t done = sampleSize;
    while (done < total) {
        const size_t n = done < total - done ? done : total - done;
        std::memcpy(dst + done, dst, n);
        done += n;
    }
}

void fillRun(unsigned char* dst, const void* sample, int sampleSize, size_t count)
{
    switch (sampleSize) {
    case 1:
        std::memset(dst, *static_cast<const unsigned char*>(sample), count);
        return;
    case 2:
        fillWords<2>(dst, sample, count);
        return;
    case 4:
        fillWords<4>(dst, sample, count);
        return;
    case 8:
        fillWords<8>(dst, sample, count);
        return;
    default:
        fillAnySize(dst, sample, static_cast<size_t>(sampleSize), count);
        return;
    }
}

// One sample every pixelStride bytes; the bytes in between are left alone.
template <size_t N>
void fillStridedRow(unsigned char* row, const unsigned char* v, int width, ptrdiff_t pixelStride)
{
    for (int x = 0; x < width; ++x)
        std::memcpy(row + x * pixelStride, v, N);
}

void fillStridedRowAnySize(unsigned char* row, const unsigned char* v, size_t sampleSize, int width,
                           ptrdiff_t pixelStride)
{
    for (int x = 0; x < width; ++x)
        std::memcpy(row + x * pixelStride, v, sampleSize);
}

} // namespace

void fillBySample(void* dst, const void* sample, int sampleSize, int count)
{
    if (count <= 0 || sampleSize <= 0)
        return;
    fillRun(static_cast<unsigned char*>(dst), sample, sampleSize, static_cast<size_t>(count));
}

void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int rowStride)
{
    if (width <= 0 || height <= 0 || sampleSize <= 0)
        return;
    unsigned char* row = static_cast<unsigned char*>(dst);
    // Rows that follow each other without a gap are one run. 64-bit products:
    // neither the row length nor the run length may wrap.
    const int64_t rowBytes = int64_t(width) * sampleSize;
    if (rowStride == rowBytes) {
        fillRun(row, sample, sampleSize, size_t(width) * size_t(height));
        return;
    }
    for (int y = 0; y < height; ++y, row += rowStride)
        fillRun(row, sample, sampleSize, static_cast<size_t>(width));
}

void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int pixelStride,
                    int rowStride)
{
    if (pixelStride == sampleSize) {
        fillBySample2D(dst, sample, sampleSize, width, height, rowStride);
        return;
    }
    if (width <= 0 || height <= 0 || sampleSize <= 0)
        return;
    const unsigned char* v = static_cast<const unsigned char*>(sample);
    unsigned char* row = static_cast<unsigned char*>(dst);
    for (int y = 0; y < height; ++y, row += rowStride) {
        switch (sampleSize) {
        case 1:
            fillStridedRow<1>(row, v, width, pixelStride);
            break;
        case 2:
            fillStridedRow<2>(row, v, width, pixelStride);
            break;
        case 4:
            fillStridedRow<4>(row, v, width, pixelStride);
            break;
        case 8:
            fillStridedRow<8>(row, v, width, pixelStride);
            break;
        default:
            fillStridedRowAnySize(row, v, static_cast<size_t>(sampleSize), width, pixelStride);
            break;
        }
    }
}

} // namespace Ombri
