#pragma once
// The base of every TIFF compression codec, and itself the codec of
// uncompressed data. It takes the geometry of a strip or tile row from the
// directory, applies FillOrder 2 to uncompressed bytes, and turns the bytes of
// the codec's own byte decoder and encoder into samples of any width in the
// file's byte order, so that a derived codec replaces only its byte functions.
//
// Results: DecodeRow returns the elements delivered; fewer than asked for means
// the strip's data ended, and the readers fail such a strip ("Read error!").

#include <cstdint>
#include <vector>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class TiffFileStruct;

namespace Codecs {

class TiffCodec : public BaseCodec {
public:
    explicit TiffCodec(TiffFileStruct* tiff);
    ~TiffCodec() override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
    int64_t DecodeRow(uint16_t* row, int count) override;
    int64_t DecodeRow(uint24* row, int count) override;
    int64_t DecodeRow(uint32_t* row, int count) override;
    int64_t DecodeRow(uint64_t* row, int count) override;
    int64_t DecodeRow(float* row, int count) override;
    int64_t DecodeRow(double* row, int count) override;

    int64_t EncodeRow(const uint16_t* row, int count) override;
    int64_t EncodeRow(const uint32_t* row, int count) override;
    int64_t EncodeRow(const uint64_t* row, int count) override;
    int64_t EncodeRow(const float* row, int count) override;
    int64_t EncodeRow(const double* row, int count) override;

    // Called by the writer before each strip (with RowsPerStrip) or tile.
    virtual void PreEncodeStrip(unsigned rows);
    virtual void PreEncodeTile(unsigned column, unsigned row);

    // The bit-reversal table (entry i is i with its bits in reverse order).
    static const unsigned char* ReverseTable();
    static const unsigned char* IdentityTable();

    uint32_t RowsPerBlock() const { return rowsPerBlock; }
    uint32_t RowWidth() const { return rowWidth; }
    int64_t RowBytes() const { return rowBytes; }
    bool ReverseFill() const { return reverseFill; }

protected:
    template <typename T> int64_t decodeSwapped(T* row, int count);
    // Reads the next block of the stream into `input` from its start, setting
    // `at` to 0 and `end` to the bytes read: 4 KiB while `end` is 0 (the first
    // block, so that a short strip does not read far past itself), 64 KiB
    // after. "Read error!" when no byte is left.
    void refillInput(std::vector<unsigned char>& input, size_t& at, size_t& end);
    template <typename T> int64_t encodeSwapped(const T* row, int count, std::vector<T>& scratch);

    const unsigned char* byteMap;
    std::vector<uint16_t> swap16;
    std::vector<uint32_t> swap32;
    std::vector<uint64_t> swap64;
    int32_t maxValue = 0;
    float chromaOffset = 0.0f;
    uint32_t rowsPerBlock = 0;
    // Kept at full width (the directory bounds them): a narrowed copy would give
    // the codec another row size than the readers compute.
    uint32_t samplesPerPixel = 0;
    uint32_t bitsPerSample = 0;
    uint32_t rowWidth = 0;
    int64_t rowBytes = 0;
    bool reverseFill = false;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
