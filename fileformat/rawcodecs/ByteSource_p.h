#pragma once
// The bytes of a raw decoder's stream, read in blocks of up to 64 KiB through
// BaseReadWrite::ReadBuffer instead of one device call per byte.
//
// A decoder calls Settle() at the end of every DecodeRow and Reset: it seeks the
// device to the byte after the last one consumed (less the whole bytes a bit
// reader gives back), so that between calls the stream position is that of
// reading byte by byte with GetChar, and the container may read or seek
// elsewhere. Each block is sized from what the previous call consumed, so that
// the bytes read ahead and given back stay a small part of the data.
//
// Nothing here throws: data that runs out is reported through counts.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

class BaseReadWrite;

namespace Codecs {

class ByteSource {
public:
    // The most a caller asks to have at hand in one request.
    static constexpr size_t kMaxRequest = 4096;
    static constexpr size_t kMaxBlock = 65536;

    explicit ByteSource(BaseReadWrite* stream);

    size_t Available() const { return m_end - m_pos; }
    // Makes up to `want` (at most kMaxRequest) bytes available; returns how
    // many are, fewer only where the data ends.
    size_t Request(size_t want) { return Available() >= want ? Available() : refill(want); }
    // The available bytes; valid until the next Request, Next or Settle.
    const unsigned char* Data() const { return m_buffer.data() + m_pos; }
    void Consume(size_t n) { m_pos += n; }

    // The next byte; false when the data has ended.
    bool Next(unsigned char& b)
    {
        if (m_pos == m_end && refill(1) == 0)
            return false;
        b = m_buffer[m_pos++];
        return true;
    }
    // A 32-bit word in the given byte order; at the end of the data the bytes
    // left are consumed (as a device read of four bytes would) and the result is
    // false.
    bool Word32(bool bigEndian, uint32_t& word)
    {
        if (Available() < 4)
            return word32Slow(bigEndian, word);
        const unsigned char* p = Data();
        word = bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                         : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        m_pos += 4;
        return true;
    }
    // Copies up to n bytes to `out`; returns the number copied (a plain buffer
    // read: fewer only at the end of the data).
    size_t Read(unsigned char* out, size_t n);

    // Puts the device after the last consumed byte, minus `giveBack` bytes
    // consumed last but not used, and empties the block.
    void Settle(size_t giveBack = 0);

    // The stream position of the next byte to consume.
    int64_t Position() const;

private:
    size_t refill(size_t want);
    bool word32Slow(bool bigEndian, uint32_t& word);

    BaseReadWrite* m_stream;
    std::vector<unsigned char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    int64_t m_origin = -1;      // device position of m_buffer[0]; -1 before the first read of a call
    size_t m_usedBefore = 0;    // bytes of this call consumed from earlier blocks
    size_t m_expected = 4096;   // bytes the previous call consumed
    bool m_ended = false;       // the device gave fewer bytes than asked
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
