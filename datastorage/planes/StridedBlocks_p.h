#pragma once
// Inside datastorage only: block conversion and filling for row strides of any
// size. convertMemory2D and fillBySample2D take int strides; a stride beyond the
// int range is walked row by row. Pointers are the first sample of the block;
// strides in bytes.

#include <climits>
#include <cstddef>

#include "utils/FillBySample.h"
#include "datastorage/core/Channel.h"
#include "datastorage/core/ConvertMemory.h"

namespace Ombri {
namespace DataStorage {
namespace StridedBlocks {

inline void convertBlock(unsigned char* dst, const unsigned char* src, ChannelType dstType, ChannelType srcType,
                         int width, int height, int dstPixel, int srcPixel, size_t dstRow, size_t srcRow)
{
    if (dstRow <= size_t(INT_MAX) && srcRow <= size_t(INT_MAX)) {
        convertMemory2D(dst, src, dstType, srcType, width, height, dstPixel, srcPixel, int(dstRow), int(srcRow));
        return;
    }
    for (int y = 0; y < height; ++y)
        convertMemory2D(dst + size_t(y) * dstRow, src + size_t(y) * srcRow, dstType, srcType, width, 1, dstPixel,
                        srcPixel, 0, 0);
}

inline void fillBlock(unsigned char* dst, const void* sample, int sampleSize, int width, int height, int pixelStride,
                      size_t rowStride)
{
    if (rowStride <= size_t(INT_MAX)) {
        fillBySample2D(dst, sample, sampleSize, width, height, pixelStride, int(rowStride));
        return;
    }
    for (int y = 0; y < height; ++y)
        fillBySample2D(dst + size_t(y) * rowStride, sample, sampleSize, width, 1, pixelStride, 0);
}

} // namespace StridedBlocks
} // namespace DataStorage
} // namespace Ombri
