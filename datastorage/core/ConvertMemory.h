#pragma once
// The one conversion of sample values between the sample types (ChannelType codes).
//
// Integer samples stand for 0..1 as 0..255 / 0..65535. Float to integer rounds to
// nearest, ties to even, and saturates: below 0 gives 0, above 1 the maximum,
// NaN gives 0. 16-bit to 8-bit is (v + 127) / 257, 8-bit to 16-bit v * 257.
// Raw (positive) types copy unchanged when source and destination types are equal.
// An unsupported pair logs "can't convert memory for src type: %d, dst type: %d\n"
// at critical level, writes nothing and returns false.

namespace Ombri {
namespace DataStorage {

// dst, src: `count` consecutive samples of dstType / srcType; caller keeps both
// buffers and keeps them apart (no overlap).
bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count);

// Sample (x, y) is read at byte y * srcRowStride + x * srcPixelStride of src and
// written at y * dstRowStride + x * dstPixelStride of dst. All strides in bytes.
bool convertMemory2D(void* dst, const void* src, int dstType, int srcType, int width, int height,
                     int dstPixelStride, int srcPixelStride, int dstRowStride, int srcRowStride);

} // namespace DataStorage
} // namespace Ombri
