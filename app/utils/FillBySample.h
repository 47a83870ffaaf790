#pragma once
// Fill caller-owned memory with copies of one sample of any size.

namespace Ombri {

// Writes `count` consecutive copies of the sampleSize-byte sample at dst.
// Nothing for a count of 0 or less.
void fillBySample(void* dst, const void* sample, int sampleSize, int count);

// `height` rows of `width` adjacent copies; row r starts r * rowStride bytes after dst.
void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int rowStride);

// The same with the copies of a row pixelStride bytes apart (one channel of an
// interleaved pixel).
void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int pixelStride,
                    int rowStride);

} // namespace Ombri
