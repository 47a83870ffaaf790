#include "fileformat/rawcodecs/FujiCodec.h"

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

FujiCodec::FujiCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

int64_t FujiCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const int64_t first = m_stream->ReadBuffer(samples, count);
    if (first < count)
        return first < 0 ? 0 : first;
    if (m_second.size() < size_t(count))
        m_second.resize(size_t(count));
    int64_t second = m_stream->ReadBuffer(m_second.data(), count);
    if (second < 0)
        second = 0;
    for (int64_t i = 0; i < second; ++i)
        samples[i] = static_cast<uint16_t>(samples[i] + m_second[size_t(i)]);
    return second;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
