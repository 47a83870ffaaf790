#pragma once
// JPEG-compressed TIFF data (Compression 7, and the old form 6): the program's
// own baseline decoder and encoder, written from ITU-T T.81. The JPEG library
// the JPEG file format uses is not involved.
//
// Decoding: sequential DCT frames (SOF0, SOF1) with Huffman coding in one
// interleaved scan, 8- or 12-bit samples, 1, 3 or 4 components, restart
// intervals, and chroma subsampling where component 0 (and 3) carries the
// largest factors and components 1 and 2 one block per MCU. Rows come out
// pixel-interleaved: Gray; RGB (converted from YCbCr when the stream is YCbCr);
// CMYK (converted from YCCK when an Adobe segment says so). 12-bit samples are
// packed two into three bytes, most significant bits first.
//
// Tables come from the JPEGTables field, from the old-style table offsets, or
// from the marker segments at the start of each strip or tile (which replace
// tables of the same id for that strip and the later ones).
//
// Results: a band (one row of MCUs) that cannot be decoded because the data
// ends, an EOI or another marker ended the entropy-coded data before it, or
// it lies beyond the frame's rows, makes DecodeRow return short (the readers
// then fail with "Read error!"): the bytes after a strip's EOI are never
// decoded as image data. A stream the decoder cannot represent (components
// other than 1, 3 or 4, precision other than 8 or 12, sampling factors of 0 or
// above 4 or a layout the storing step cannot fill, a scan that does not cover
// every component, an undefined or empty table, a DC size above 16, more than
// four old-style tables) throws FileFormatError "Damaged file!".
//
// Encoding: baseline 8-bit, the T.81 Annex K tables scaled by quality into the
// shared JPEGTables stream (`Tables()`), one strip or tile per stream with SOI,
// APP14 (CMYK only), SOF0, SOS, data and EOI. RGB is converted to YCbCr with
// the directory's YCbCrSubSampling; Gray and CMYK are sampled 1 x 1 in every
// component, CMYK stored as the inks (Adobe transform 0). Rows missing from a partial band and columns past the width
// repeat the last real row and column.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "fileformat/HuffmanTree.h"
#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class TiffJpegCodec : public TiffCodec {
public:
    // An 8 x 8 block, row by row (entry 8y + x is row y, column x).
    struct float8X8 {
        float v[64];
    };
    // An encoder code table: the code of each symbol in the low bits and its
    // length (0 for a symbol without a code).
    struct c_derived_tbl {
        uint32_t codes[256];
        int8_t lengths[256];
    };

    // Decoding; every strip or tile brings its own tables.
    explicit TiffJpegCodec(TiffFileStruct* file);
    // Decoding with the tables of a JPEGTables field.
    TiffJpegCodec(TiffFileStruct* file, QByteArray jpegTables);
    // Decoding with old-style tables: file offsets of one table per component
    // (at most four each, else "Damaged file!").
    TiffJpegCodec(TiffFileStruct* file, const std::vector<uint32_t>& qTables,
                  const std::vector<uint32_t>& dcTables, const std::vector<uint32_t>& acTables);
    // Encoding at `quality` (0 counts as 1, above 100 as 100).
    TiffJpegCodec(TiffFileStruct* file, unsigned quality);
    ~TiffJpegCodec() override;

    // Decoding: starts a strip or tile at the stream's position.
    void Reset() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;

    // Encoding: the bytes of the JPEGTables field (574 bytes with the two
    // 8-bit quantisation tables).
    QByteArray Tables() const;
    void PreEncodeStrip(unsigned rows) override;
    void PreEncodeTile(unsigned width, unsigned height) override;
    int64_t EncodeRow(const unsigned char* row, int count) override;
    int64_t FlushData() override;

    // The quantisation table `id` in zigzag order; empty when not defined.
    std::vector<int16_t> QuantTable(unsigned id) const;

    // Encoder tables from counts and symbols (T.81 Annex C); throws
    // FileFormatError "Bad huff table" for tables that are no prefix code.
    static void jpeg_make_c_derived_tbl(c_derived_tbl* table, int maxSymbol, const uint8_t* counts,
                                        const uint8_t* values);

private:
    struct ByteSource;
    struct TableSource;
    struct StreamSource;

    void initDecoder(TiffFileStruct* file);
    bool refill();
    bool inputByte(unsigned& b)
    {
        if (inputPos == inputEnd && !refill())
            return false;
        b = input[inputPos++];
        return true;
    }
    bool readTables(ByteSource& s);
    bool readStripHeader();
    void readDqt(ByteSource& s, int length);
    void readDht(ByteSource& s, int length);
    void readSof(ByteSource& s, int length);
    void readSos(ByteSource& s, int length);
    void checkFrame();
    void InitBuffer();
    void DecodeStrip();
    void ReadMCU();
    void ReadBlock(int16_t* coef, int component);
    void DecodeDCT(float8X8& out, const int16_t* coef, const std::vector<int16_t>& quant) const;
    void storeMCU();
    void storeMCU8();
    unsigned fetchByte();
    unsigned GetBits(unsigned n);
    unsigned GetHufValue(const HuffmanTree& table);
    [[noreturn]] void damaged();

    void WriteJpegHeader();
    void EncodeStrip(int validRows);
    void padRow(unsigned char* row) const;
    void WriteMCU(const unsigned char* const* cursors);
    void EncodeDCT(int16_t* coef, const float8X8& block, const std::vector<int16_t>& quant) const;
    void WriteBlock(const int16_t* coef, int16_t& lastDc, const c_derived_tbl& dc, const c_derived_tbl& ac);
    void emit_bits(uint32_t code, int size);
    void putByte(unsigned char b);
    void flushOutput();

    // Stream state.
    uint32_t restartCount = 0;
    uint32_t restartInterval = 0;
    uint32_t adobeTransform = 0;
    uint32_t bitBuffer = 0;
    uint32_t bitCount = 0;
    uint32_t maxVSampling = 1;
    uint32_t maxHSampling = 1;
    int32_t rowCounter = 0;
    int32_t bandLastRow = -1;
    bool hasJfif = false;
    bool hasAdobe = false;
    bool rgbIds = false;
    bool cmyk = false;
    bool rowsPending = false;
    bool dataEnded = false;     // a marker other than RSTn ended the entropy-coded data
    bool failedDamaged = false; // the last exception was a refusal, not an end of data
    bool hasScan = false;
    bool frameReady = false;    // Reset accepted the strip's frame
    bool encoder = false;
    std::vector<uint8_t> hSampling;
    std::vector<uint8_t> vSampling;
    uint32_t photometric = 0;
    uint32_t directoryRestartInterval = 0;
    std::vector<int16_t> dcPredictors;
    std::array<uint32_t, 4> quantSelector{};
    std::array<uint32_t, 4> dcSelector{};
    std::array<uint32_t, 4> acSelector{};
    uint32_t frameRows = 0;
    uint32_t phantomBytes = 0;  // bytes asked for beyond the end of the data (read as 0)
    bool convert = false;       // YCbCr to RGB, or YCCK to CMYK
    // The tables of each component, found once per strip.
    std::array<const std::vector<int16_t>*, 4> quantOf{};
    std::array<const HuffmanTree*, 4> dcTree{};
    std::array<const HuffmanTree*, 4> acTree{};  // rows of the current frame (SOF's Y, else the directory's)

    // Band and blocks.
    std::vector<unsigned char> bandBuffer;
    std::vector<unsigned char*> bandRows;
    int64_t bandRowBytes = 0;
    std::vector<std::vector<float8X8>> mcuBlocks;
    std::vector<unsigned char*> mcuCursors;

    // Tables.
    std::map<uint8_t, HuffmanTree> dcTables;
    std::map<uint8_t, HuffmanTree> acTables;
    std::map<uint8_t, std::vector<int16_t>> quantTables;
    c_derived_tbl dcEncodeTables[2];
    c_derived_tbl acEncodeTables[2];

    // Buffered input of the strip, and buffered output of the encoder.
    std::vector<unsigned char> input;
    size_t inputPos = 0;
    size_t inputEnd = 0;
    std::vector<unsigned char> output;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
