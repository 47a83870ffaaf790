#pragma once
// Pieces shared by the lossless JPEG decoders (DNG tiles and strips, CR2, Leaf)
// and the CRW decoder: header bytes composed big-endian from the byte source
// (the stream's own byte order is never switched), the difference of one
// sample from its Huffman category, and the search for a marker.

#include <cstdint>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/DifferenceCoding_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/JpegBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

[[noreturn]] inline void RaiseReadError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// Header fields through a ByteSource; data that ends throws "Read error!".
class JpegHeaderReader {
public:
    explicit JpegHeaderReader(ByteSource& source) : m_source(source) {}

    unsigned Byte()
    {
        unsigned char b = 0;
        if (!m_source.Next(b))
            RaiseReadError();
        return b;
    }
    unsigned Word()
    {
        const unsigned hi = Byte();
        return hi << 8 | Byte();
    }
    void Skip(int64_t n)
    {
        for (; n > 0; --n)
            Byte();
    }
    // A byte when one is left; false at the end of the data.
    bool TryByte(unsigned& b)
    {
        unsigned char c = 0;
        if (!m_source.Next(c))
            return false;
        b = c;
        return true;
    }

private:
    ByteSource& m_source;
};

// Reads bytes up to a 0xFF followed (after any further 0xFF) by a non-zero
// byte, and returns that byte; false when the data ends first.
inline bool FindMarker(ByteSource& source, unsigned& marker)
{
    unsigned char b = 0;
    for (;;) {
        if (!source.Next(b))
            return false;
        if (b != 0xFF)
            continue;
        do {
            if (!source.Next(b))
                return false;
        } while (b == 0xFF);
        if (b != 0) {
            marker = b;
            return true;
        }
    }
}

// The category of one difference (the low byte of the symbol), 0 to 16; a
// larger one (which a byte symbol can hold) is returned as it is.
[[gnu::always_inline]] inline unsigned DecodeCategory(JpegBitReader& bits, const HuffmanLookup& lookup)
{
    bits.Fill(32);  // a code of up to 16 bits and up to 16 difference bits
    return lookup.Decode(bits) & 0xFF;
}

// The difference of a category below 17 whose code Fill(32) preceded;
// `sixteen` is what category 16 gives when it reads no bits (any value above
// 0xFFFF: read all 16 bits).
[[gnu::always_inline]] inline int32_t CategoryDifference(JpegBitReader& bits, unsigned s, uint32_t sixteen)
{
    if (s == 16 && sixteen <= 0xFFFF)
        return static_cast<int32_t>(sixteen);
    return SignedDifference(bits.Take(static_cast<int>(s)), static_cast<int>(s));
}

// A category-16 value for CategoryDifference that reads the 16 bits.
constexpr uint32_t kReadSixteenBits = 0x10000;

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
