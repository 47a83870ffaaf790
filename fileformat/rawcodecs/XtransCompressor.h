#pragma once
// The compressed Fujifilm block decoder of the 6 x 6 colour pattern: part of the even samples are interpolated.
// The colour table holds codes 0 red, 1 green, 2 blue, row by row.
#include "fileformat/rawcodecs/Compressor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class XtransCompressor : public Compressor {
public:
    // `colours`: 6 x 6 codes, each at most 2.
    XtransCompressor(fuji_compressed_params& params, const unsigned char* colours);

    void decode_block(fuji_compressed_block& block, fuji_compressed_params& params) override;
    void copy_line_to_buffer(fuji_compressed_block& block, unsigned width, uint16_t* out, int stride) override;

private:
    int32_t m_colours[6][6];
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
