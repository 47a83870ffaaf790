#pragma once
// Bits of JPEG entropy-coded data from a ByteSource, most significant first,
// through a 64-bit accumulator that takes whole bytes: a 0xFF byte followed by
// 0x00 is one 0xFF of data (the 0x00 is stuffing and is dropped). A 0xFF
// followed by anything else is a marker: the reader takes no byte from it on,
// and bits wanted past it count as missing, as at the end of the data, so that
// a row cannot run through a restart or end marker into the bytes behind it.
// Restart handling then finds the source standing at the marker.
//
// Settle gives the unused whole bytes back to the source (a 0xFF of data gave
// two source bytes), so that the stream position after a call is that of a
// reader that fetches a byte only when it needs a bit of it; the bits of a
// partly used byte stay for the next call.

#include <cstdint>
#include <cstring>

#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class JpegBitReader {
public:
    explicit JpegBitReader(ByteSource& source) : m_source(source) {}

    // Makes at least n (at most 56) bits available.
    [[gnu::always_inline]] void Fill(int n)
    {
        if (m_count < n)
            fill();
    }
    // The next n (1 to 32) bits without using them; Fill(n) first.
    uint32_t Peek(int n) const { return static_cast<uint32_t>((m_acc >> 32) >> (32 - n)); }
    void Skip(int n)
    {
        m_acc <<= n;
        m_count -= n;
    }
    // Uses and returns the next n (0 to 32) bits, which Fill has made available.
    [[gnu::always_inline]] uint32_t Take(int n)
    {
        if (n == 0)
            return 0;
        const uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    // A bit was used that the data (up to the next marker) does not hold.
    bool Overrun() const { return m_count < m_missing; }

    void Assign(const JpegBitReader& other)
    {
        m_acc = other.m_acc;
        m_count = other.m_count;
        m_missing = other.m_missing;
        m_stopped = other.m_stopped;
    }

    // Gives the unused whole bytes back and settles the source.
    void Settle()
    {
        m_count = m_count > m_missing ? m_count - m_missing : 0;
        m_missing = 0;
        m_stopped = false;
        const int whole = m_count / 8;
        const int partial = m_count - 8 * whole;
        size_t giveBack = 0;
        for (int j = 0; j < whole; ++j)
            giveBack += ((m_acc >> (56 - partial - 8 * j)) & 0xFF) == 0xFF ? 2 : 1;
        m_count = partial;
        m_acc = m_count ? m_acc & (~uint64_t(0) << (64 - m_count)) : 0;
        m_source.Settle(giveBack);
    }
    // Drops every bit held without touching the source (which the caller has
    // settled or positioned).
    void Clear()
    {
        m_acc = 0;
        m_count = 0;
        m_missing = 0;
        m_stopped = false;
    }
    // Drops every bit held and settles the source after the last byte used.
    void Restart()
    {
        Settle();
        m_acc = 0;
        m_count = 0;
    }

private:
    void fill()
    {
        if (!m_stopped && m_source.Request(8) >= 8) {
            uint64_t x;
            std::memcpy(&x, m_source.Data(), 8);
            x = BigEndian64(x);
            const int take = (64 - m_count) >> 3;  // 1 to 8 whole bytes
            const uint64_t keep = ~uint64_t(0) << (64 - 8 * take);
            // A byte of ~x is zero where x holds 0xFF; the bytes not taken count as 0x01.
            const uint64_t y = (~x & keep) | (~keep & 0x0101010101010101ull);
            const uint64_t marks = (y - 0x0101010101010101ull) & ~y & 0x8080808080808080ull;
            if (marks == 0) {
                m_acc |= (x & keep) >> m_count;
                m_count += 8 * take;
                m_source.Consume(static_cast<size_t>(take));
                return;
            }
            // The bytes before the first marked one are data: taken at once, so
            // that only the 0xFF and what follows go byte by byte (near a
            // marker at every row end of a restart interval). A byte is marked
            // where x holds 0xFF, and possibly just before such a one, never
            // past the first: the prefix never holds an 0xFF.
            const int before = __builtin_clzll(marks) >> 3;
            if (before > 0) {
                m_acc |= (x & (~uint64_t(0) << (64 - 8 * before))) >> m_count;
                m_count += 8 * before;
                m_source.Consume(static_cast<size_t>(before));
            }
        }
        while (m_count <= 56) {
            unsigned b = 0;
            if (!m_stopped) {
                const size_t have = m_source.Request(2);
                const unsigned char* p = m_source.Data();
                if (have == 0 || (p[0] == 0xFF && (have < 2 || p[1] != 0x00))) {
                    m_stopped = true;
                } else {
                    b = p[0];
                    m_source.Consume(b == 0xFF ? 2 : 1);
                }
            }
            if (m_stopped)
                m_missing += 8;
            m_acc |= uint64_t(b) << (56 - m_count);
            m_count += 8;
        }
    }

    ByteSource& m_source;
    uint64_t m_acc = 0;     // the next bit at bit 63
    int m_count = 0;        // bits held, missing ones included
    int m_missing = 0;      // zero bits taken past the data (the last ones held)
    bool m_stopped = false; // the source stands at a marker or the end
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
