/*
 * Expands PackBits data into rows of 8-bit or 16-bit samples. Both DecodeRow overloads draw on
 * decodeBytes, which serves the pending repeat or literal run first and reads a new control byte
 * only when both counters are zero, so at most one run is open at a time. The counters outlive the
 * call, so rows have to be requested in stream order.
 */
#include "fileformat/rawcodecs/DNGPackBitsCodec.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

DNGPackBitsCodec::DNGPackBitsCodec(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

void DNGPackBitsCodec::Reset()
{
    m_literalLeft = 0;
    m_repeatLeft = 0;
}

size_t DNGPackBitsCodec::decodeBytes(unsigned char* out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        if (m_repeatLeft) {
            const size_t take = std::min<size_t>(m_repeatLeft, n - done);
            std::memset(out + done, m_repeatByte, take);
            done += take;
            m_repeatLeft -= unsigned(take);
            continue;
        }
        if (m_literalLeft) {
            const size_t want = std::min<size_t>(m_literalLeft, n - done);
            const size_t have = m_source.Request(want);
            if (have == 0)
                break;
            // The source may hold fewer bytes than wanted; the loop then returns for the rest of
            // the run.
            const size_t take = std::min(have, want);
            std::memcpy(out + done, m_source.Data(), take);
            m_source.Consume(take);
            done += take;
            m_literalLeft -= unsigned(take);
            continue;
        }
        unsigned char control = 0;
        if (!m_source.Next(control))
            break;
        const int c = static_cast<signed char>(control);
        if (c >= 0) {
            m_literalLeft = unsigned(c) + 1;
        } else if (c != -128) {
            unsigned char b = 0;
            if (!m_source.Next(b))
                break;
            m_repeatByte = b;
            // Control byte 0xFD is -3 as a signed value and gives 1 + 3 = 4 copies.
            m_repeatLeft = unsigned(1 - c);
        }
    }
    m_source.Settle();
    return done;
}

int64_t DNGPackBitsCodec::DecodeRow(unsigned char* samples, int count)
{
    if (count <= 0)
        return 0;
    return int64_t(decodeBytes(samples, size_t(count)));
}

int64_t DNGPackBitsCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const size_t bytes = 2 * size_t(count);
    if (m_scratch.size() < bytes)
        m_scratch.resize(bytes);
    // Halving drops an unpaired last byte: 7 bytes decoded make 3 samples.
    const size_t n = decodeBytes(m_scratch.data(), bytes) / 2;
    const unsigned char* p = m_scratch.data();
    // The bytes 0x12 0x34 become 0x1234 here and 0x3412 in the little-endian branch, whatever the
    // host's own order.
    if (m_stream->ByteOrder() != BaseReadWrite::LittleEndian) {
        for (size_t i = 0; i < n; ++i)
            samples[i] = uint16_t(p[2 * i] << 8 | p[2 * i + 1]);
    } else {
        for (size_t i = 0; i < n; ++i)
            samples[i] = uint16_t(p[2 * i + 1] << 8 | p[2 * i]);
    }
    return int64_t(n);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
