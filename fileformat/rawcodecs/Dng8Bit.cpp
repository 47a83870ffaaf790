/*
 * Copies 8-bit samples from m_source to the caller, straight into the buffer for 8-bit rows and by
 * way of the source's own buffer for 16-bit ones.
 */
#include "fileformat/rawcodecs/Dng8Bit.h"

#include <algorithm>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Dng8Bit::Dng8Bit(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

int64_t Dng8Bit::DecodeRow(unsigned char* samples, int count)
{
    if (count <= 0)
        return 0;
    const size_t done = m_source.Read(samples, size_t(count));
    m_source.Settle();
    return int64_t(done);
}

int64_t Dng8Bit::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    size_t done = 0;
    while (done < size_t(count)) {
        // A request is capped at kMaxRequest, so a long row takes several rounds; the second min
        // keeps the copy inside the row should more bytes be at hand.
        const size_t have = m_source.Request(std::min(size_t(count) - done, ByteSource::kMaxRequest));
        if (have == 0)
            break;
        const size_t take = std::min(have, size_t(count) - done);
        const unsigned char* in = m_source.Data();
        for (size_t i = 0; i < take; ++i)
            samples[done + i] = in[i];
        m_source.Consume(take);
        done += take;
    }
    m_source.Settle();
    return int64_t(done);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
