#pragma once
// Fill caller-owned memory with copies of one sample of any size.
//
// Every function writes into memory the caller owns and keeps; the sample is
// sampleSize bytes of any type, copied bit for bit. A count, width, height or
// sample size of 0 or less writes nothing. The sample must not lie inside the
// area that is written.

namespace Ombri {

// dst: `count` consecutive samples of sampleSize bytes each (pixel stride =
// sampleSize, one row).
void fillBySample(void* dst, const void* sample, int sampleSize, int count);

// dst: `height` rows of `width` adjacent samples; row r starts r * rowStride
// bytes after dst. The bytes between the end of a row and the next row's start
// are not touched.
void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int rowStride);

// The same with the samples of a row pixelStride bytes apart (one channel of an
// interleaved pixel); the bytes between the samples are not touched.
void fillBySample2D(void* dst, const void* sample, int sampleSize, int width, int height, int pixelStride,
                    int rowStride);

} // namespace Ombri
