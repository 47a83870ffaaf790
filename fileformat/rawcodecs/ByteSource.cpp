/*
 * Serves a decoder's small reads from one buffer and then puts the device where reading byte by
 * byte would have left it. What lies between two Settle calls forms one session: its first refill
 * notes the device position in m_origin, and later ones slide the unread bytes to the front and
 * move m_origin along. Settle seeks by that position, empties the buffer and keeps the session's
 * size as the guess for the next.
 */
#include "fileformat/rawcodecs/ByteSource_p.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// With requests of at most kMaxRequest, fewer bytes than that are left at a refill, so they and a
// full block fit.
ByteSource::ByteSource(BaseReadWrite* stream) : m_stream(stream), m_buffer(kMaxBlock + kMaxRequest) {}

size_t ByteSource::refill(size_t want)
{
    want = std::min(want, kMaxRequest);
    if (m_ended)
        return Available();
    const size_t left = Available();
    if (m_origin < 0) {
        m_origin = m_stream->Position();
        if (m_origin < 0) {
            m_ended = true;
            return left;
        }
    } else {
        if (left)
            std::memmove(m_buffer.data(), m_buffer.data() + m_pos, left);
        m_origin += static_cast<int64_t>(m_pos);
        m_usedBefore += m_pos;
    }
    m_pos = 0;
    m_end = left;

    // What this call is likely to need still, judged by the previous call, with
    // a margin; at least what was asked for and a few hundred bytes.
    const size_t used = m_usedBefore;
    // With 4096 expected and nothing used, the block is 4096 + 256 + 64 = 4416 bytes; a session
    // that outruns its expectation goes on by quarters of it.
    const size_t guess = m_expected > used ? m_expected - used : m_expected / 4;
    size_t size = guess + guess / 16 + 64;
    size = std::max(size, want - std::min(want, left));
    size = std::max<size_t>(size, 256);
    size = std::min(size, kMaxBlock);

    const int64_t got = m_stream->ReadBuffer(m_buffer.data() + m_end, static_cast<int64_t>(size));
    if (got > 0)
        m_end += static_cast<size_t>(got);
    // A short or failed read counts as the end until Settle clears the flag.
    if (got < static_cast<int64_t>(size))
        m_ended = true;
    return Available();
}

bool ByteSource::word32Slow(bool bigEndian, uint32_t& word)
{
    if (Request(4) < 4) {
        Consume(Available());
        return false;
    }
    const unsigned char* p = Data();
    word = bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                     : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    Consume(4);
    return true;
}

size_t ByteSource::Read(unsigned char* out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const size_t have = Request(std::min(n - done, kMaxRequest));
        if (have == 0)
            break;
        const size_t take = std::min(have, n - done);
        std::memcpy(out + done, Data(), take);
        Consume(take);
        done += take;
    }
    return done;
}

int64_t ByteSource::Position() const
{
    if (m_origin < 0)
        return m_stream->Position();
    return m_origin + static_cast<int64_t>(m_pos);
}

void ByteSource::Settle(size_t giveBack)
{
    if (m_origin >= 0) {
        // Keeps the seek from landing before the session's start.
        giveBack = std::min(giveBack, m_usedBefore + m_pos);
        m_stream->Seek(static_cast<uint64_t>(m_origin + static_cast<int64_t>(m_pos) - static_cast<int64_t>(giveBack)));
        m_expected = std::max<size_t>(m_usedBefore + m_pos - giveBack, 16);
    }
    m_pos = m_end = 0;
    m_origin = -1;
    m_usedBefore = 0;
    m_ended = false;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
