/*
 * Decodes Huffman-coded differences into a running 16-bit sum, writing even positions first and
 * then odd ones. The constructor builds the tree from the code and the lookup from the tree; the
 * bit position and the sum pass from one call to the next, so columns have to be decoded in stream
 * order.
 */
#include "fileformat/rawcodecs/SonyHuffmanCodec.h"

#include "fileformat/rawcodecs/PredictedRow_p.h"
#include "fileformat/rawcodecs/InvertedCodes_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

const std::vector<unsigned short>& SonyHuffmanCodec::Codes()
{
    static const unsigned char counts[16] = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0};
    static const unsigned char values[18] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    static const std::vector<unsigned short> codes = InvertedCanonicalCodes(counts, values, 18);
    return codes;
}

SonyHuffmanCodec::SonyHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream), m_bits(m_source)
{
    m_tree.BuildTree(Codes());
    m_lookup.Build(m_tree);
}

int64_t SonyHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const bool even = count % 2 == 0;
    if (!even) {
        for (int k = 1; k < count; k += 2)
            samples[k] = 0;
    }
    MsbBitReader bits(m_bits);
    uint32_t sum = m_sum;
    int done = 0;
    for (int pass = 0; pass < (even ? 2 : 1); ++pass) {
        for (int k = pass; k < count; k += 2) {
            int32_t diff = 0;
            if (!DecodeDifference(bits, m_lookup, 17, diff))
                goto ended;
            // Unsigned arithmetic lets a negative difference wrap: a sum of 5 and a difference of
            // -7 store 65534.
            sum += static_cast<uint32_t>(diff);
            samples[k] = static_cast<uint16_t>(sum);
            ++done;
        }
    }
    done = count;  // the odd positions of an odd count are written too
ended:
    // Stored on the early exit too, so the sum matches the differences already read.
    m_sum = sum;
    m_bits.Assign(bits);
    m_bits.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
