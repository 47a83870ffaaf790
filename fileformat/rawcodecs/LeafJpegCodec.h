#pragma once
// The lossless JPEG stream of Leaf (MOS) raw files, one row per DecodeRow: a
// decoder of its own beside DngJpegCodec, with the Leaf rules. Every row at a
// multiple of the restart interval (in MCUs; a stream without DRI restarts
// every row, DRI 0 only at the first) starts from 2^(P - Pt - 1) at its first
// MCU, after any restart marker RST0 to RST7 and beyond (0xD0 to 0xDF);
// later MCUs predict from the left and, from row 1 on, by the scan's
// predictor selection with the row above. With a luma sub-sample count, the
// luma samples of an MCU chain from one to the next and use the first tree,
// the chroma samples the second.
//
// The constructor reads the header at the stream's position and throws
// "Read error!" only when the data ends inside it. A header that cannot be
// decoded (no SOI, no SOF3 or SOS, a DHT segment outside 20 to 83 bytes or
// with more values than it holds, no tree, more than six component slots, a
// width of 0, precision minus point transform outside 1 to 16, an SOS body
// shorter than 2 Ns + 4 bytes, an SOF3 shorter than 10 bytes, a restart
// interval that puts a marker inside a row) leaves a decoder whose every
// DecodeRow returns 0, as does a row that cannot be decoded and every row
// after it.

#include <cstdint>
#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/HuffmanTree.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/DifferenceLookup_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/JpegBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class LeafJpegCodec : public BaseCodec {
public:
    explicit LeafJpegCodec(BaseReadWrite* stream);

    // Delivers min(count, samples of a row) samples of the next row into
    // `row` (16-bit, contiguous, owned by the caller); 0 when it cannot be
    // decoded. The rest of a row beyond `count` is dropped.
    int64_t DecodeRow(uint16_t* row, int count) override;
    using BaseCodec::DecodeRow;

    // The header was read whole and can be decoded.
    bool HeaderOk() const { return m_ok; }
    unsigned Width() const { return m_width; }
    unsigned Components() const { return m_components; }

private:
    bool readHeader();
    const uint16_t* readRow();

    ByteSource m_source;
    JpegBitReader m_bits;
    bool m_ok = false;
    unsigned m_height = 0;
    unsigned m_width = 0;
    unsigned m_restartInterval = 1;
    int m_precision = 0;
    unsigned m_components = 0;
    unsigned m_subSamples = 0;
    unsigned m_predictor = 0;
    std::vector<HuffmanTree> m_trees;
    HuffmanLookup m_lookups[6];
    DifferenceLookup m_differences[6];
    std::vector<uint16_t> m_rows;
    int32_t m_vertical[6] = {0, 0, 0, 0, 0, 0};
    unsigned m_row = 0;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
