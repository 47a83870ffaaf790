#pragma once
// Deflate in the zlib format (Compression 8 and 32946), one zlib stream per strip
// or tile. The codec never sees a strip's byte count: it reads compressed bytes
// as the output needs them and, at the stream's end, gives back what it read
// beyond it. A stream that ends before the rows asked for yields a short count.

#include <zlib.h>

#include <string>
#include <vector>

#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class TiffZipCodec : public TiffCodec {
public:
    explicit TiffZipCodec(TiffFileStruct* tiff);
    ~TiffZipCodec() override;

    void Reset() override;
    int64_t FlushData() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
    int64_t EncodeRow(const unsigned char* row, int count) override;

private:
    enum State { Inflating = 0, InflatingData = 1, InflateEnd = 2, Deflating = 3, DeflatingData = 4, Idle = 5 };
    // How the last fill of the output block ended.
    enum Tail { More = 0, Ended = 1, Truncated = 2, Failed = 3 };
    [[noreturn]] void fail();
    void giveBackInput();
    void endStream();
    // Inflates the next block of output (at least `atLeast` bytes of room).
    void fill(size_t atLeast);

    // Compressed input in large blocks: zlib's cost per call (window update,
    // the slow path at a block's end) fell on every 4 KiB before.
    static constexpr size_t kInputBlock = 65536;
    static constexpr size_t kOutputBlock = 4096;
    std::vector<unsigned char> m_buffer;
    // Output is inflated a strip (up to 1 MiB) at a time and handed out row by
    // row: inflating each row on its own made zlib copy every row into its
    // window and take the slow window path for every match into the row
    // before. A failure met while filling is raised only when the rows before
    // it are used up, as if each row had been inflated when asked for.
    static constexpr size_t kMaxOutputBlock = size_t(1) << 20;
    std::vector<unsigned char> m_out;
    size_t m_outAt = 0;
    size_t m_outEnd = 0;
    int m_tail = More;
    std::string m_failure;
    z_stream m_zip;
    int m_state = Idle;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
