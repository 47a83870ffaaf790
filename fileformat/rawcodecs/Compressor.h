#pragma once
// The block decoding of compressed Fujifilm raw data: each stripe of the image
// is one block, decoded one block line (six image rows) at a time into colour
// lines and spread into rows by the sensor's colour pattern. Samples are
// adaptive Golomb-like codes of the difference from a prediction of their
// decoded neighbours; the code length adapts per context, a quantised local
// gradient. `BayerCompressor` decodes every sample of a 2 x 2 pattern,
// `XtransCompressor` interpolates part of the samples of a 6 x 6 pattern.
//
// Failures throw FileFormatError: "Read error!" for a code out of range (at
// once, so hostile codes never grow the code length past the reader) and for a
// bit depth other than 12 or 14; "Read beyond of file!" for reading past a
// block's data after one zero byte of grace.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

class BaseReadWrite;

namespace Codecs {

struct fuji_compressed_params {
    std::vector<int8_t> q_table;  // class of difference v at index v + max_value
    int32_t q_point[4] = {0, 18, 67, 276};
    int32_t max_value = 0;
    int32_t max_bits = 0;         // the length limit of a zero run plus the escape
    uint32_t min_value = 64;      // halving count of a context
    int32_t raw_bits = 0;         // bits per sample, 12 or 14
    int32_t total_values = 0;     // value range
    uint32_t max_diff = 0;        // the largest difference, a context's first sum
    uint16_t line_width = 0;      // samples per colour line
};

struct int_pair {
    int32_t value1;  // magnitude sum
    int32_t value2;  // count
};

// The colour lines, each of line width + 2 samples (a border on each side).
enum FujiLine { R0, R1, R2, R3, R4, G0, G1, G2, G3, G4, G5, G6, G7, B0, B1, B2, B3, B4, kFujiLines };

struct fuji_compressed_block {
    // Input: bits of the current byte used (0..7), the byte in the buffer,
    // bytes of the block not yet read, bytes in the buffer, zero bytes still
    // allowed past the block's end, the file offset of the buffer.
    int cur_bit = 0;
    size_t cur_pos = 0;
    uint64_t data_left = 0;
    size_t cur_buf_size = 0;
    unsigned fillbytes = 0;
    int64_t cur_buf_offset = 0;
    BaseReadWrite* input = nullptr;
    std::vector<unsigned char> cur_buf;  // 65,536 bytes

    int_pair grad_even[3][41];
    int_pair grad_odd[3][41];
    std::vector<uint16_t> linebuf;  // kFujiLines lines of line width + 2
    size_t line_stride = 0;

    // Sample 0 of a line is at index 1.
    uint16_t* line(int which) { return linebuf.data() + size_t(which) * line_stride; }
};

// Reads the next part of the block into the buffer when the byte position has
// reached its end.
void refill_block_buffer(fuji_compressed_block& block);

class Compressor {
public:
    // Builds the quantisation table and the limits from params.raw_bits;
    // "Read error!" unless it is 12 or 14.
    explicit Compressor(fuji_compressed_params& params);
    virtual ~Compressor();

    // Decodes one block line into the lines R2..R4, G2..G7, B2..B4.
    virtual void decode_block(fuji_compressed_block& block, fuji_compressed_params& params) = 0;
    // Writes six rows of `width` samples at `out`, `stride` samples apart.
    virtual void copy_line_to_buffer(fuji_compressed_block& block, unsigned width, uint16_t* out, int stride) = 0;

    // Decode the sample at `pos` of `line` (its sample 0); 1 when the code was
    // out of range, else 0.
    int fuji_decode_sample_even(fuji_compressed_block& block, const fuji_compressed_params& params, uint16_t* line,
                                unsigned pos, int_pair* grads) const;
    int fuji_decode_sample_odd(fuji_compressed_block& block, const fuji_compressed_params& params, uint16_t* line,
                               unsigned pos, int_pair* grads) const;

protected:
    // How a pass treats the even samples of one of its lines.
    enum EvenRule { Decoded, Interpolated, InterpolatedAt0, InterpolatedAt2 };
    struct Pass {
        int first, second;
        EvenRule firstRule, secondRule;
    };
    // The six passes of a block line with the given even-sample rules.
    void decodePasses(fuji_compressed_block& block, const fuji_compressed_params& params, const Pass (&passes)[6]);
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
