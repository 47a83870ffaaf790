#pragma once
// Bits of a ByteSource, most significant first, through a 64-bit accumulator
// that takes whole bytes. The accumulator runs ahead of the bits used; Settle
// gives the whole bytes not yet used back to the source, so the stream position
// after a call is that of a reader that fetches a byte only when it needs a bit
// of it. The bits of a partly used byte stay for the next call: rows of the
// entropy-coded formats are not byte-aligned.
//
// Past the end of the data the accumulator takes zero bits and counts them as
// missing; Overrun() tells that a bit was used that the data does not hold, and
// the decoder ends its row there.

#include <cstdint>
#include <cstring>

#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// A 64-bit word read from memory in big-endian order, the first byte highest.
inline uint64_t BigEndian64(uint64_t stored)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap64(stored);
#else
    return stored;
#endif
}

// Bits straight from bytes in memory, for a loop that has made sure beforehand
// that every byte it can reach is at hand (see MsbBitReader::Direct): no end
// checks, and a refill without branches after every use. Between refills it
// holds 56 to 64 bits; the bits below them are those of the next byte, which
// the next refill ORs in again at the same place.
struct DirectMsbBits {
    uint64_t acc;          // the next bit at bit 63
    int count;             // bits held
    const unsigned char* next;  // the byte after the held ones; 8 bytes from it are readable

    // Held again: 56 or more bits. `count` is at most 63 here.
    [[gnu::always_inline]] void Refill()
    {
        uint64_t x;
        std::memcpy(&x, next, 8);
        acc |= BigEndian64(x) >> count;
        next += (63 - count) >> 3;
        count |= 56;
    }
    [[gnu::always_inline]] void Skip(int n)
    {
        acc <<= n;
        count -= n;
    }
};

class MsbBitReader {
public:
    // Starts a DirectMsbBits run on the bytes the source has at hand (every
    // byte it may read, 8 past its last refill, must be among them), holding
    // at least 56 bits. Only while no bit is missing, that is while the source
    // still has bytes.
    DirectMsbBits Direct() const
    {
        DirectMsbBits d{m_acc, m_count, m_source.Data()};
        if (d.count < 56)
            d.Refill();
        return d;
    }
    // Ends the run: the held bits and the bytes used are this reader's again.
    void EndDirect(const DirectMsbBits& d)
    {
        m_source.Consume(static_cast<size_t>(d.next - m_source.Data()));
        m_count = d.count;
        m_acc = d.count ? d.acc & (~uint64_t(0) << (64 - d.count)) : 0;
    }
    // Missing bits are zero bits past the end of the data (see Overrun).
    bool Missing() const { return m_missing != 0; }

    explicit MsbBitReader(ByteSource& source) : m_source(source) {}

    // Makes at least n (at most 56) bits available.
    [[gnu::always_inline]] void Fill(int n)
    {
        if (m_count < n)
            fill();
    }
    // The next n (0 to 32) bits without using them; Fill(n) first.
    uint32_t Peek(int n) const { return static_cast<uint32_t>((m_acc >> 32) >> (32 - n)); }
    // The held bits, the next one at bit 63 and zeros below the held ones; Fill first.
    uint64_t Window() const { return m_acc; }
    // Uses n (at most the available) bits.
    void Skip(int n)
    {
        m_acc <<= n;
        m_count -= n;
    }
    // Uses and returns the next n (0 to 32) bits, which Fill has made available.
    [[gnu::always_inline]] uint32_t Take(int n)
    {
        const uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    uint32_t Get(int n)
    {
        Fill(n);
        const uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    bool Overrun() const { return m_count < m_missing; }

    // Takes the bit state of `other`, a copy of this reader that a decoding loop
    // worked on (a local copy keeps the state in registers).
    void Assign(const MsbBitReader& other)
    {
        m_acc = other.m_acc;
        m_count = other.m_count;
        m_missing = other.m_missing;
    }

    // Gives the unused whole bytes back and settles the source.
    void Settle()
    {
        m_count = m_count > m_missing ? m_count - m_missing : 0;
        m_missing = 0;
        const int whole = m_count / 8;
        m_count -= 8 * whole;
        m_acc = m_count ? m_acc & (~uint64_t(0) << (64 - m_count)) : 0;
        m_source.Settle(static_cast<size_t>(whole));
    }
    // Drops every bit held: the next bit starts a fresh byte.
    void Clear()
    {
        m_acc = 0;
        m_count = 0;
        m_missing = 0;
    }

private:
    void fill()
    {
        if (m_source.Request(8) >= 8) {
            uint64_t x;
            std::memcpy(&x, m_source.Data(), 8);
            x = BigEndian64(x);
            const int take = (64 - m_count) >> 3;
            // take is 1 to 8: keep its whole bytes only.
            x &= ~uint64_t(0) << (64 - 8 * take);
            m_acc |= x >> m_count;
            m_count += 8 * take;
            m_source.Consume(static_cast<size_t>(take));
            return;
        }
        while (m_count <= 56) {
            unsigned char b = 0;
            if (!m_source.Next(b))
                m_missing += 8;
            m_acc |= uint64_t(b) << (56 - m_count);
            m_count += 8;
        }
    }

    ByteSource& m_source;
    uint64_t m_acc = 0;  // the next bit at bit 63
    int m_count = 0;     // bits held, missing ones included
    int m_missing = 0;   // zero bits taken past the end of the data (the last ones held)
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
