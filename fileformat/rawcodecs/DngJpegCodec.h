#pragma once
// Lossless JPEG (the predictive Huffman process, frames SOF3 and, decoded the
// same way, SOF0 and SOF1) as DNG stores it, one stream per tile or strip:
// the seven predictors, restart markers, point transform and the two reduced
// luma/chroma layouts (luma sampled 2x1 or 2x2 against two chroma components,
// 15 bits, predictor 1). Rows are 16-bit samples, pixel-interleaved.
//
// `Reset` reads the header of the stream at the device's position (its SOI)
// and throws "Read error!" for one that cannot be decoded: no SOI, a header
// that ends without SOS, SOS without a frame, a scan whose component count
// differs from the frame's, a scan component without a Huffman tree or with a
// table selector above 3, a point transform not below the precision, a segment
// shorter than its fixed part, sampling other than 1x1 outside the reduced
// layouts, a width of 0 or beyond the row limit, and a restart interval that
// would put a marker inside a row (not a multiple of the width and below the
// whole scan). Huffman tables and the frame persist across Reset and are
// replaced by new DHT and SOF segments.
//
// Row decoding never throws: a difference category above 16, data that runs
// out, a restart marker that is not the expected RST0 to RST7 in turn, or a
// predictor above 7 (at the first sample that uses it) ends the decoding, and
// DecodeRow returns the samples delivered before. Without a successful Reset
// DecodeRow returns 0.
//
// The category-16 flag of the constructor makes category 16 read 16 bits like
// any other category; without it category 16 is 32768 and reads none (the
// reduced layouts always take 32768).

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

class DngJpegCodec : public BaseCodec {
public:
    DngJpegCodec(BaseReadWrite* stream, bool category16);

    void Reset() override;

    // The frame of the last header read (0 before one was).
    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    unsigned Components() const { return unsigned(m_frame.size()); }
    unsigned Precision() const { return m_precision; }

protected:
    // Row `row` (rows in order from 0 after Reset): Width() pixels of
    // Components() 16-bit samples, owned by the codec and valid until the next
    // call; null when the row cannot be decoded.
    const uint16_t* ReadJpegRow(unsigned row);
    // Samples per row.
    size_t RowSamples() const { return size_t(m_width) * m_frame.size(); }
    bool Ready() const { return m_ready; }
    // Puts the stream after the last byte used.
    void Settle() { m_bits.Settle(); }

private:
    struct Component {
        int16_t id = 0;
        int16_t index = 0;
        int16_t h = 1;
        int16_t v = 1;
        int16_t table = 0;
    };
    enum class Layout { Plain, Luma2x1, Luma2x2 };

    void readHeader();
    void getSof(int length);
    void getDht(int length);
    void getSos(int length);
    void getDri(int length);
    void structInit();

    bool processRestart();
    bool decodeFirstRow(uint16_t* row);
    bool decodeRow(uint16_t* row, const uint16_t* previous);
    bool decodeTwoLeft(uint16_t* row, const uint16_t* previous, uint32_t sixteen);
    bool decode2x1(uint16_t* row);
    bool decode2x2(uint16_t* row, uint16_t* other);

    ByteSource m_source;
    JpegBitReader m_bits;
    bool m_category16;
    bool m_ready = false;

    std::vector<Component> m_frame;
    unsigned m_scan[4] = {0, 0, 0, 0};  // frame index of each scan component
    unsigned m_scanCount = 0;
    HuffmanTree m_trees[4];
    HuffmanLookup m_lookups[4];
    DifferenceLookup m_differences[4];
    // The counts and values each slot's tables were built from: a tile that
    // repeats its predecessor's table builds nothing.
    std::vector<unsigned char> m_tableBytes[4];
    bool m_hasTree[4] = {false, false, false, false};
    const DifferenceLookup* m_scanLookups[4] = {nullptr, nullptr, nullptr, nullptr};

    unsigned m_precision = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_predictor = 0;
    unsigned m_pointTransform = 0;
    unsigned m_restartInterval = 0;
    int m_restartRows = 0;
    int m_rowsToRestart = 0;
    unsigned m_nextRestart = 0;
    bool m_sawSof = false;
    Layout m_layout = Layout::Plain;

    std::vector<uint16_t> m_rowBuffers[2];
    uint16_t* m_previous = nullptr;
    uint16_t* m_current = nullptr;
};

// One DecodeRow decodes the whole tile: `count` must be at least its
// Height() x Components() x Width() samples (a smaller count returns 0 and
// decodes nothing); returns the samples written, fewer when a row fails.
class TileJpegCodec : public DngJpegCodec {
public:
    using DngJpegCodec::DngJpegCodec;

    // `row`: `count` samples, contiguous, owned by the caller; the 8-bit form
    // stores the low byte of each sample.
    int64_t DecodeRow(unsigned char* row, int count) override;
    int64_t DecodeRow(uint16_t* row, int count) override;
    using BaseCodec::DecodeRow;

private:
    template <typename T>
    int64_t decodeTile(T* out, int count);
};

// Delivers any number of samples of the strip, decoding rows on demand; no
// row at or beyond the frame's height is decoded (such a request returns the
// samples delivered).
class StripJpegCodec : public DngJpegCodec {
public:
    using DngJpegCodec::DngJpegCodec;

    void Reset() override;
    int64_t DecodeRow(unsigned char* row, int count) override;
    int64_t DecodeRow(uint16_t* row, int count) override;
    using BaseCodec::DecodeRow;

private:
    template <typename T>
    int64_t deliver(T* out, int count);

    unsigned m_row = 0;
    size_t m_position = 0;
    const uint16_t* m_rowData = nullptr;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
