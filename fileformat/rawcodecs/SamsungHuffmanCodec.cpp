#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"

#include "fileformat/rawcodecs/DifferenceCoding_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

const std::vector<unsigned short>& SamsungHuffmanCodec::Codes()
{
    static const std::vector<unsigned short> codes = {
        6, 0xD000, 5, 0xD800, 4, 0xF000, 4, 0xC000, 3, 0x0000, 2, 0x8000, 2, 0x4000,
        3, 0x2000, 4, 0xE000, 7, 0xD400, 8, 0xD600, 9, 0xD700, 10, 0xD780, 10, 0xD7C0,
    };
    return codes;
}

SamsungHuffmanCodec::SamsungHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream), m_bits(m_source)
{
    m_tree.BuildTree(Codes());
}

int64_t SamsungHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    int16_t* pair = m_vpred[m_row & 1];
    int16_t hpred[2] = {0, 0};
    int i = 0;
    for (; i < count; ++i) {
        const int b = static_cast<int>(DecodeSymbol(m_bits, m_tree));
        const int32_t diff = SignedDifference(m_bits.Get(b), b);
        if (m_bits.Overrun())
            break;
        if (i < 2) {
            pair[i] = static_cast<int16_t>(pair[i] + diff);
            hpred[i] = pair[i];
        } else {
            hpred[i & 1] = static_cast<int16_t>(hpred[i & 1] + diff);
        }
        samples[i] = static_cast<uint16_t>(hpred[i & 1]);
    }
    ++m_row;
    m_bits.Settle();
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
