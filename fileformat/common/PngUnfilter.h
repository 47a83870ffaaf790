#pragma once
// Undoing the per-row filters of PNG image data (None, Sub, Up, Average, Paeth).
// Sub, Average and Paeth carry the left pixel through registers, one pixel
// width per template, so the decoder's hot loop has no table look-ups, no
// branches on the sample values and no copy of the previous row.

#include <cstddef>

namespace Ombri {
namespace Document {
namespace FileFormat {

// `row`: on entry the previous unfiltered row of the pass (zeros before the
// first row), on return the unfiltered row; `filtered`: the `count` filtered
// bytes after the filter-type byte (never overlapping `row`); `bpp`: bytes of
// one whole pixel rounded up, 1 to 8. Filter types other than 1 to 4 copy the
// bytes as they are.
void PngUnfilterRow(unsigned type, unsigned char* row, const unsigned char* filtered, size_t count,
                    unsigned bpp);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
