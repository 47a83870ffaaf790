#pragma once
// Bits from 32-bit words of a ByteSource in the stream's byte order, appended
// below a 64-bit buffer and used from the top. A word is read only when the bits
// held do not suffice, as the Samsung formats do; a word that cannot be read
// whole sets Failed().

#include <cstdint>

#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class WordBitReader {
public:
    WordBitReader(ByteSource& source, bool bigEndian) : m_source(source), m_bigEndian(bigEndian) {}

    // The next n (0 to 32) bits; 0 once a word could not be read.
    uint32_t Get(int n)
    {
        if (n == 0)
            return 0;
        if (m_count < n) {
            uint32_t w = 0;
            if (!m_source.Word32(m_bigEndian, w)) {
                m_failed = true;
                return 0;
            }
            m_acc |= uint64_t(w) << (32 - m_count);
            m_count += 32;
        }
        const uint32_t v = static_cast<uint32_t>(m_acc >> (64 - n));
        m_acc <<= n;
        m_count -= n;
        return v;
    }
    bool Failed() const { return m_failed; }
    // Drops the bits held; the next bit comes from a new word.
    void Clear()
    {
        m_acc = 0;
        m_count = 0;
        m_failed = false;
    }

private:
    ByteSource& m_source;
    bool m_bigEndian;
    uint64_t m_acc = 0;
    int m_count = 0;  // 0 to 63
    bool m_failed = false;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
