/*
 * Repeats one small sample through a run of memory, a block of rows or one channel of interleaved
 * pixels. Each 2D form hands over to the simpler one as soon as its strides leave no gaps, so
 * contiguous areas end in a single linear fill, which picks a word-sized loop by sample size.
 * Nothing is allocated or kept between calls.
 */
#include "app/utils/FillBySample.h"

#include <cstdint>
#include <cstring>

namespace Ombri {

namespace {

template <class W>
inline void fillWords(void* dst, const void* sample, int count)
{
    // Taking the sample into a local first means its address needs no alignment for W.
    W v;
    std::memcpy(&v, sample, sizeof(W));
    W* p = static_cast<W*>(dst);
    // Aligned destinations (tiles) vectorise; unaligned ones go through memcpy.
    if (reinterpret_cast<uintptr_t>(p) % alignof(W) == 0) {
        for (int i = 0; i < count; ++i)
            p[i] = v;
    } else {
        unsigned char* b = static_cast<unsigned char*>(dst);
        for (int i = 0; i < count; ++i)
            std::memcpy(b + i * sizeof(W), &v, sizeof(W));
    }
}

} // namespace

void fillBySample(void* dst, const void* sample, int sampleSize, int count)
{
    if (count <= 0 || sampleSize <= 0)
        return;
    switch (sampleSize) {
    case 1:
        std::memset(dst, *static_cast<const unsigned char*>(sample), static_cast<size_t>(count));
        return;
    case 2:
        fillWords<uint16_t>(dst, sample, count);
        return;
    case 4:
        fillWords<uint32_t>(dst, sample, count);
        return;
    case 8:
        fillWords<uint64_t>(dst, sample, count);
        return;
    // Sizes without a matching word type are copied whole: a 3-byte sample puts copy 2 at byte 6.
    default: {
        unsigned char* b = static_cast<unsigned char*>(dst);
        for (int i = 0; i < count; ++i)
            std::memcpy(b + static_cast<size_t>(i) * sampleSize, sample, static_cast<size_t>(sampleSize));
    }
    }
}

void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int rowStride)
{
    if (width <= 0 || height <= 0)
        return;
    // Rows without gaps form one run: width 4, sampleSize 2 and rowStride 8 over 3 rows become 12
    // copies. With any other stride the rows are filled singly, which leaves the bytes between
    // them untouched.
    if (rowStride == width * sampleSize) {
        fillBySample(dst, sample, sampleSize, width * height);
        return;
    }
    unsigned char* row = static_cast<unsigned char*>(dst);
    for (int y = 0; y < height; ++y, row += rowStride)
        fillBySample(row, sample, sampleSize, width);
}

void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int pixelStride,
                    int rowStride)
{
    if (pixelStride == sampleSize) {
        fillBySample2D(dst, sample, sampleSize, width, height, rowStride);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    unsigned char* row = static_cast<unsigned char*>(dst);
    for (int y = 0; y < height; ++y, row += rowStride) {
        unsigned char* p = row;
        for (int x = 0; x < width; ++x, p += pixelStride)
            std::memcpy(p, sample, static_cast<size_t>(sampleSize));
    }
}

} // namespace Ombri
