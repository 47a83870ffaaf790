#pragma once
// Bits of a ByteSource, least significant first within each byte, with the same
// give-back, missing-bit and overrun rules as MsbBitReader.

#include <cstdint>

#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class LsbBitReader {
public:
    explicit LsbBitReader(ByteSource& source) : m_source(source) {}

    // Makes at least n (at most 56) bits available.
    void Fill(int n)
    {
        if (m_count < n)
            fill();
    }
    // Uses and returns the next n (1 to 32) bits, the first one lowest.
    uint32_t Get(int n)
    {
        Fill(n);
        const uint32_t v = static_cast<uint32_t>(m_acc & ((uint64_t(1) << n) - 1));
        m_acc >>= n;
        m_count -= n;
        return v;
    }
    bool Overrun() const { return m_count < m_missing; }

    void Settle()
    {
        m_count = m_count > m_missing ? m_count - m_missing : 0;
        m_missing = 0;
        const int whole = m_count / 8;
        m_count -= 8 * whole;
        m_acc &= (uint64_t(1) << m_count) - 1;
        m_source.Settle(static_cast<size_t>(whole));
    }

private:
    void fill()
    {
        while (m_count <= 56) {
            unsigned char b = 0;
            if (!m_source.Next(b))
                m_missing += 8;
            m_acc |= uint64_t(b) << m_count;
            m_count += 8;
        }
    }

    ByteSource& m_source;
    uint64_t m_acc = 0;  // the next bit at bit 0
    int m_count = 0;
    int m_missing = 0;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
