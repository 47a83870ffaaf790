#pragma once
// The compressed Fujifilm block decoder of the 2 x 2 colour pattern: every sample is decoded.
// The colour table holds codes 0 red, 1 green, 2 blue, row by row.
#include "fileformat/rawcodecs/Compressor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class BayerCompressor : public Compressor {
public:
    // `colours`: 2 x 2 codes, each at most 2.
    BayerCompressor(fuji_compressed_params& params, const unsigned char* colours);

    void decode_block(fuji_compressed_block& block, fuji_compressed_params& params) override;
    void copy_line_to_buffer(fuji_compressed_block& block, unsigned width, uint16_t* out, int stride) override;

private:
    int32_t m_colours[2][2];
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
