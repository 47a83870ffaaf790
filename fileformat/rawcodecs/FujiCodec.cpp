/*
 * Reads both passes of a row into one reused byte buffer, then adds them word by word, with `word`
 * turning stream order into host order.
 */
#include "fileformat/rawcodecs/FujiCodec.h"

#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

FujiCodec::FujiCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

namespace {

// Bytes 12 34 (hex) give 0x1234 when `big`, else 0x3412, on either kind of host.
inline uint16_t word(const unsigned char* p, bool big)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return big ? __builtin_bswap16(v) : v;
#else
    return big ? v : __builtin_bswap16(v);
#endif
}

} // namespace

int64_t FujiCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const size_t n = size_t(count);
    // Two passes of 2-byte words: a `count` of 100 needs 400 bytes, the second pass starting at
    // 200. The buffer only grows, so narrower rows reuse it.
    if (m_bytes.size() < 4 * n)
        m_bytes.resize(4 * n);
    const int64_t first = m_stream->ReadBuffer(m_bytes.data(), int64_t(2 * n));
    if (first < int64_t(2 * n)) {
        const size_t whole = first > 0 ? size_t(first) / 2 : 0;
        for (size_t i = 0; i < whole; ++i)
            samples[i] = word(m_bytes.data() + 2 * i, m_stream->ByteOrder() != BaseReadWrite::LittleEndian);
        return int64_t(whole);
    }
    const int64_t got = m_stream->ReadBuffer(m_bytes.data() + 2 * n, int64_t(2 * n));
    // Half a word is dropped: 7 bytes give 3 words, and the clearing below starts at byte 6 of the
    // pass, removing the odd byte and what an earlier row left.
    const size_t second = got > 0 ? size_t(got) / 2 : 0;
    // Where the second pass ends early the rest keeps the first pass's values.
    std::memset(m_bytes.data() + 2 * (n + second), 0, 2 * (n - second));
    const unsigned char* a = m_bytes.data();
    const unsigned char* b = a + 2 * n;
    const bool big = m_stream->ByteOrder() != BaseReadWrite::LittleEndian;
    for (size_t i = 0; i < n; ++i)
        samples[i] = uint16_t(word(a + 2 * i, big) + word(b + 2 * i, big));
    // All `n` samples were written, but only those with both passes count.
    return int64_t(second);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
