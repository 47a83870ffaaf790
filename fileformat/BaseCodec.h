#pragma once
// The row codec of a byte stream, and the pass-through codec: DecodeRow is the
// stream's ReadBuffer and EncodeRow its WriteBuffer, with their counts and byte
// order. Derived codecs (BMP run lengths and bit fields, PNG deflate, the TIFF
// compressions) override the row functions they support.
//
// A codec reads and writes through the stream given to its constructor, which
// must outlive it; that need not be the stream that holds the codec.

#include <cstdint>

#include "fileformat/SampleElements.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class BaseReadWrite;

namespace Codecs {

class BaseCodec {
public:
    explicit BaseCodec(BaseReadWrite* stream) : m_stream(stream) {}
    BaseCodec(const BaseCodec&) = delete;
    BaseCodec& operator=(const BaseCodec&) = delete;
    virtual ~BaseCodec();

    // Prepares for a new strip, tile or image.
    virtual void Reset();
    // Writes out what an encoder still holds; returns the bytes written.
    virtual int64_t FlushData();

    // Fills `row` with up to `count` elements; returns the elements produced.
    virtual int64_t DecodeRow(unsigned char* row, int count);
    virtual int64_t DecodeRow(uint16_t* row, int count);
    virtual int64_t DecodeRow(uint24* row, int count);
    virtual int64_t DecodeRow(uint32_t* row, int count);
    virtual int64_t DecodeRow(uint64_t* row, int count);
    virtual int64_t DecodeRow(float16* row, int count);
    virtual int64_t DecodeRow(float24* row, int count);
    virtual int64_t DecodeRow(float* row, int count);
    virtual int64_t DecodeRow(double* row, int count);

    // Writes `count` elements of `row`; returns the bytes written to the stream.
    virtual int64_t EncodeRow(const unsigned char* row, int count);
    virtual int64_t EncodeRow(const uint16_t* row, int count);
    virtual int64_t EncodeRow(const uint32_t* row, int count);
    virtual int64_t EncodeRow(const uint64_t* row, int count);
    virtual int64_t EncodeRow(const float* row, int count);
    virtual int64_t EncodeRow(const double* row, int count);

    BaseReadWrite* Stream() const { return m_stream; }

protected:
    BaseReadWrite* m_stream;  // not owned
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
