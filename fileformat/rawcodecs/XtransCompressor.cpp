/*
 * Decodes a compressed block as six passes over pairs of colour lines, then spreads those lines
 * over six output rows by a repeating 6 x 6 colour table.
 */
#include "fileformat/rawcodecs/XtransCompressor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

XtransCompressor::XtransCompressor(fuji_compressed_params& params, const unsigned char* colours) : Compressor(params)
{
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            m_colours[r][c] = colours[r * 6 + c];
}

void XtransCompressor::decode_block(fuji_compressed_block& block, fuji_compressed_params& params)
{
    static const Pass passes[6] = {
        {R2, G2, Interpolated, Decoded},    {G3, B2, Decoded, Interpolated},
        {R3, G4, InterpolatedAt0, Interpolated}, {G5, B3, Decoded, InterpolatedAt2},
        {R4, G6, InterpolatedAt2, Decoded}, {G7, B4, Interpolated, InterpolatedAt0},
    };
    decodePasses(block, params, passes);
}

void XtransCompressor::copy_line_to_buffer(fuji_compressed_block& block, unsigned width, uint16_t* out, int stride)
{
    for (int r = 0; r < 6; ++r) {
        // Red and blue have one line for two rows, green one for each row; the array order matches
        // colour codes 0, 1 and 2.
        const uint16_t* lines[3] = {block.line(R2 + r / 2), block.line(G2 + r), block.line(B2 + r / 2)};
        uint16_t* row = out + size_t(r) * size_t(stride);
        for (unsigned x = 0; x < width; ++x) {
            // Three columns share two line samples: columns 3, 4 and 5 give index 2, 3 and 3, then
            // read one element further on, as element 0 is skipped.
            const unsigned index = 2 * (x / 3) + (x % 3 ? 1 : 0);
            row[x] = lines[m_colours[r][x % 6]][index + 1];
        }
    }
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
