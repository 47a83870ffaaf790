#pragma once
// The zlib stream of PNG image data (RFC 1950 around RFC 1951 deflate), inflated
// into rows and deflated from them. The codec reads and writes through the
// stream given to its constructor; the PNG format builds it over a proxy stream
// that joins or splits the image-data chunks, and leaves the row filters to the
// format: the codec sees plain bytes.
//
// One zlib stream at a time: the first row opens it; its end, a failure or
// FlushData closes it, and the next row opens a new one.
//
// A writer calls FlushData itself after the last row, so that a failure to write
// the end of the zlib stream reaches it as an error; the destructor flushes too,
// but can only log a failure.

#include <zlib.h>

#include <array>
#include <vector>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class PngZipCodec : public BaseCodec {
public:
    // `raw`: decoding expects raw deflate data without zlib header and check
    // value; encoding always writes the zlib format. `level`: zlib compression
    // level for writing, -1 (zlib's default) or 0 to 9.
    PngZipCodec(BaseReadWrite* stream, bool raw, int level);
    ~PngZipCodec() override;

    // Fills up to `length` bytes of `row` (owned by the caller) with inflated
    // data; returns the bytes produced: `length`, fewer where the zlib stream
    // ends, or 0 when the compressed data ends before the zlib stream does.
    // Damaged data throws FileFormatError with zlib's message.
    int64_t DecodeRow(unsigned char* row, int length) override;
    // Compresses `length` bytes of `row`; returns the compressed bytes written to
    // the stream during the call (0 while zlib collects input).
    int64_t EncodeRow(const unsigned char* row, int length) override;
    // Encoding: finishes the zlib stream and returns the bytes written.
    // Decoding: closes the inflater and returns 0. Idle: returns 0.
    int64_t FlushData() override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;

    enum State {
        InflaterOpen = 0,  // nothing read yet
        Inflating = 1,
        DeflaterOpen = 2,  // nothing given yet
        Deflating = 3,
        Idle = 4,
    };
    State state() const { return m_state; }

private:
    void openInflater();
    void openDeflater();
    void close();
    [[noreturn]] void fail(int result);
    int64_t writeBuffered();

    int m_level;
    z_stream m_zip;
    std::array<unsigned char, 4096> m_buffer;  // output when encoding
    // Input when decoding, made on the first read: large, so that a whole image
    // is inflated with few calls into zlib and few reads of the stream.
    std::vector<unsigned char> m_input;
    bool m_raw;
    State m_state = Idle;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
