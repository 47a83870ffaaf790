#pragma once
// PackBits runs: a signed control byte n copies the next n + 1 bytes (0..127),
// repeats the next byte 1 - n times (-1..-127) or is skipped (-128). A run that
// a request ends inside is kept and goes on in the next request; Reset drops it
// for the next tile or strip. 16-bit samples are byte pairs of the stream's
// byte order. Data that runs out ends the row: DecodeRow returns the samples
// completed.
#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class DNGPackBitsCodec : public BaseCodec {
public:
    explicit DNGPackBitsCodec(BaseReadWrite* stream);

    void Reset() override;
    // `samples`: `count` samples, contiguous, owned by the caller.
    int64_t DecodeRow(unsigned char* samples, int count) override;
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    size_t decodeBytes(unsigned char* out, size_t n);

    ByteSource m_source;
    unsigned m_literalLeft = 0;  // bytes of a literal run still to copy
    unsigned m_repeatLeft = 0;   // copies of m_repeatByte still to give
    unsigned char m_repeatByte = 0;
    std::vector<unsigned char> m_scratch;  // the bytes of a 16-bit row
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
