#include "fileformat/BitFields32.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Pixel words are read in pieces of this many, so that the buffer stays small
// whatever row length a caller passes.
constexpr int64_t kPiece = 1024;

} // namespace

BitFields32::BitFields32(BaseReadWrite* stream) : BaseCodec(stream)
{
    const uint32_t red = stream->ReadLong();
    const uint32_t green = stream->ReadLong();
    const uint32_t blue = stream->ReadLong();
    const uint32_t alpha = stream->ReadLong();
    m_red = BitFieldChannel(red);
    m_green = BitFieldChannel(green);
    m_blue = BitFieldChannel(blue);
    m_alpha = BitFieldChannel(alpha);
}

BitFields32::BitFields32(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    : BaseCodec(stream), m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
{
}

int64_t BitFields32::DecodeRow(unsigned char* row, int length)
{
    if (length <= 0)
        return 0;
    const int64_t pixels = length / 4;
    m_words.resize(static_cast<size_t>(std::min(pixels, kPiece)));
    int64_t done = 0;
    while (done < pixels) {
        const int64_t want = std::min(pixels - done, kPiece);
        const int64_t got = m_stream->ReadBuffer(m_words.data(), want);
        for (int64_t i = 0; i < got; ++i) {
            const uint32_t w = m_words[static_cast<size_t>(i)];
            unsigned char* p = row + 4 * (done + i);
            p[0] = m_blue.expand(w);
            p[1] = m_green.expand(w);
            p[2] = m_red.expand(w);
            p[3] = m_alpha.mask() ? m_alpha.expand(w) : 255;
        }
        done += std::max<int64_t>(got, 0);
        if (got < want) {
            std::memset(row + 4 * done, 0, static_cast<size_t>(length - 4 * done));
            return 4 * done;
        }
    }
    // The bytes of a length that is no multiple of 4 hold no pixel.
    std::memset(row + 4 * pixels, 0, static_cast<size_t>(length - 4 * pixels));
    return length;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
