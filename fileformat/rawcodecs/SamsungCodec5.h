#pragma once
// Samsung's newer adaptive compression (SRW, compression 32773): per strip a
// header with an option byte and an initial predictor (read by Reset); per row
// blocks of 16 columns with a magnitude, a prediction mode and four difference
// lengths adapted from three classes of remembered lengths. Every row starts
// with a fresh 32-bit word and ends by skipping to a 16-byte step from its start.
//
// The four lengths start each row at the row's initial lengths (7 for rows 0
// and 1, else 4) until the first update. Predictor taps left of column 0 or
// past the row, and rows above row 0, read 0. Columns after the last whole
// block are 0. A row that runs out of data, or whose lengths leave 0 to 16,
// fails whole (DecodeRow returns 0), as does a row of more than 262,144 samples.
// Reset throws "Read error!" when the strip header cannot be read.

#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class SamsungCodec5 : public BaseCodec {
public:
    explicit SamsungCodec5(BaseReadWrite* stream);

    void Reset() override;
    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    unsigned m_row = 0;
    unsigned m_options = 0;
    int m_initial = 0;
    static constexpr size_t kPad = 8;    // zeros before and after each kept row
    std::vector<uint16_t> m_above[2];    // the previous row and the one before it, padded
    int m_aboveCount[2] = {0, 0};        // their lengths (0: none yet)
    std::vector<uint16_t> m_current;     // the row being decoded
    std::vector<uint16_t> m_scratch[2];  // a kept row of another length, cut or padded to this one
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
