/*
 * Supplies the 2 x 2 pattern's part of the block decoder: decode_block fills the colour lines in
 * six passes, and copy_line_to_buffer then weaves them into six sensor rows.
 */
#include "fileformat/rawcodecs/BayerCompressor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

BayerCompressor::BayerCompressor(fuji_compressed_params& params, const unsigned char* colours) : Compressor(params)
{
    // The codes later index the red, green, blue line array, so a code above 2 would read past it.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            m_colours[r][c] = colours[r * 2 + c];
}

void BayerCompressor::decode_block(fuji_compressed_block& block, fuji_compressed_params& params)
{
    static const Pass passes[6] = {
        {R2, G2, Decoded, Decoded}, {G3, B2, Decoded, Decoded}, {R3, G4, Decoded, Decoded},
        {G5, B3, Decoded, Decoded}, {R4, G6, Decoded, Decoded}, {G7, B4, Decoded, Decoded},
    };
    decodePasses(block, params, passes);
}

void BayerCompressor::copy_line_to_buffer(fuji_compressed_block& block, unsigned width, uint16_t* out, int stride)
{
    for (int r = 0; r < 6; ++r) {
        // Green has a line per row, red and blue one per two rows: row 3 uses R3, G5 and B3.
        const uint16_t* lines[3] = {block.line(R2 + r / 2), block.line(G2 + r), block.line(B2 + r / 2)};
        const uint16_t* even = lines[m_colours[r % 2][0]] + 1;
        const uint16_t* odd = lines[m_colours[r % 2][1]] + 1;
        uint16_t* row = out + size_t(r) * size_t(stride);
        unsigned x = 0;
        for (; x + 1 < width; x += 2) {
            row[x] = even[x / 2];
            row[x + 1] = odd[x / 2];
        }
        // An odd width ends on an even column.
        if (x < width)
            row[x] = even[x / 2];
    }
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
