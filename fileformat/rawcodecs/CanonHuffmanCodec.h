#pragma once
// The lossless JPEG data of CR2 files, the header parsed by the container:
// samples in stream order, each MCU `components` samples of which the first
// 1 + subSamples are luma (subSamples 0 for ordinary data, 1 or 3 for the
// reduced-size layouts). Luma predicts from the last luma sample, the other
// components from the same component in the MCU to the left, and a row's
// first MCU from the first MCU of the row before (`initial` for the first
// row); the scan's predictor selection is not consulted. Luma samples use the
// first tree of the DHT data, the others the second; every category reads
// all its bits, 16 included.
//
// The constructor throws "Read error!" for DHT data whose counts run past the
// bytes given, a component whose tree the data does not hold, more than six
// components (or none), and a width of 0 or beyond the row limit. DecodeRow
// delivers `count` samples, decoding as many rows as it needs; data that runs
// out or a category above 16 ends it with the samples delivered. Reset drops
// the bits held (a new slice starts on a fresh byte); the predictors and the
// position in the row stay.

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

class CanonHuffmanCodec : public BaseCodec {
public:
    // `tables`: the content of the stream's DHT segment (for each table its
    // class byte, 16 counts and the values); `initial`: 2^(P - Pt - 1);
    // `width`: MCUs per row.
    CanonHuffmanCodec(BaseReadWrite* stream, std::vector<unsigned char>& tables, int initial, unsigned width,
                      unsigned components, unsigned subSamples);

    void Reset() override;
    // `row`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* row, int count) override;
    using BaseCodec::DecodeRow;

private:
    bool readScanline();

    ByteSource m_source;
    JpegBitReader m_bits;
    unsigned m_components;
    unsigned m_subSamples;
    unsigned m_tableMap[6] = {1, 1, 1, 1, 1, 1};
    std::vector<HuffmanTree> m_trees;
    std::vector<HuffmanLookup> m_lookups;
    std::vector<DifferenceLookup> m_differences;
    std::vector<int32_t> m_current;
    std::vector<int32_t> m_vertical;
    std::vector<uint16_t> m_row;
    size_t m_position;
    bool m_failed = false;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
