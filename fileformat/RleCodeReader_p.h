#pragma once
// The code reader shared by the BMP run-length decoders: it takes the codes'
// bytes from the stream two at a time (every code begins with a pair), can hold
// one pair back for the next row, and remembers the end of the bitmap.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {

class BaseReadWrite;

namespace Codecs {

class RleCodeReader {
public:
    explicit RleCodeReader(BaseReadWrite* stream) : m_stream(stream) {}

    // The next two bytes; false when the data ends first.
    bool nextPair(unsigned char pair[2]);
    // `count` bytes into `out`; returns how many arrived.
    int64_t read(unsigned char* out, int64_t count);
    // Reads and drops `count` bytes (at most 256); false when the data ends first.
    bool drop(int64_t count);

    // Called when a row has been filled by its own codes: a following end of line
    // belongs to that row and is taken, as is an end of bitmap; any other pair is
    // held back for the next row. Left in the stream, such an end of line would
    // close the next row before any of its data, blanking every other row.
    void takeEndAfterFullRow();

    bool ended() const { return m_ended; }
    void setEnded() { m_ended = true; }

private:
    BaseReadWrite* m_stream;
    bool m_ended = false;
    bool m_hasPending = false;
    unsigned char m_pending[2] = {0, 0};
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
