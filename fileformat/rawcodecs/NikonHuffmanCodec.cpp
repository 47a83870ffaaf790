#include "fileformat/rawcodecs/NikonHuffmanCodec.h"

#include <algorithm>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Counts of codes of lengths 1 to 16, then the values in code order. Tree 0's
// list names 13 values for its 14 codes: the 14th is 0.
const unsigned char kTables[6][2][16] = {
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12, 0}},
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {0x39, 0x5A, 0x38, 0x27, 0x16, 5, 4, 3, 2, 1, 0, 11, 12, 12}},
    {{0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 11, 12}},
    {{0, 1, 4, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {5, 6, 4, 7, 8, 3, 9, 2, 1, 0, 10, 11, 12, 13, 14}},
    {{0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0}, {8, 0x5C, 0x4B, 0x3A, 0x29, 7, 6, 5, 4, 3, 2, 1, 0, 13, 14}},
    {{0, 1, 4, 2, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 6, 8, 5, 9, 4, 10, 3, 11, 12, 2, 0, 1, 13, 14}},
};

// The difference of a symbol whose low four bits are its length part and the
// rest its shift, from the `more` = max(length - shift, 0) bits u after the code.
// Without branches: the sign is as good as random, and a length part of 0 gives
// difference 0 (masked at the end; its "bit len - 1" is none).
[[gnu::always_inline]] inline int differenceOf(int len, int shl, int u)
{
    int d = ((u * 2 + 1) << shl) >> 1;
    const int negative = ((d >> ((len - 1) & 31)) & 1) ^ 1;
    d -= ((1 << len) - (shl == 0 ? 1 : 0)) & -negative;
    return d & -static_cast<int>(len != 0);
}

} // namespace

void NikonHuffmanCodec::buildFast()
{
    m_lookup.Build(m_tree);
    m_fast.assign(size_t(1) << kFastBits, 0);
    const int treeBits = m_lookup.Bits();  // at most kFastBits
    for (unsigned index = 0; index < m_fast.size(); ++index) {
        const uint32_t e = m_lookup.Entry(index >> (kFastBits - treeBits));
        if (HuffmanLookup::Longer(e))
            continue;
        const unsigned s = HuffmanLookup::Symbol(e);
        const int len = static_cast<int>(s & 15), shl = static_cast<int>(s >> 4);
        const int more = std::max(len - shl, 0);
        const int used = HuffmanLookup::Used(e) + more;
        if (used > kFastBits)
            continue;
        const int u = static_cast<int>((index >> (kFastBits - used)) & ((1u << more) - 1));
        m_fast[index] = static_cast<int32_t>(static_cast<uint32_t>(differenceOf(len, shl, u)) << 8) | used << 1 | 1;
    }
}

const unsigned char* NikonHuffmanCodec::TableCounts(unsigned tree) { return kTables[tree % 6][0]; }
const unsigned char* NikonHuffmanCodec::TableValues(unsigned tree) { return kTables[tree % 6][1]; }

NikonHuffmanCodec::NikonHuffmanCodec(BaseReadWrite* stream, unsigned tree, unsigned split,
                                     const unsigned short* predictors, std::vector<unsigned short>& curve)
    : BaseCodec(stream), m_source(stream), m_bits(m_source), m_treeIndex(tree), m_split(split), m_curve(curve)
{
    if (tree > 5 || (split != 0 && (tree == 2 || tree == 5)))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    m_tree.BuildTree(kTables[tree][0], kTables[tree][1]);
    buildFast();
    for (int k = 0; k < 4; ++k)
        m_vpred[k / 2][k % 2] = static_cast<int16_t>(predictors ? predictors[k] : 0);
    if (m_curve.empty()) {
        m_curve.resize(1000);
        for (size_t i = 0; i < m_curve.size(); ++i)
            m_curve[i] = static_cast<unsigned short>(4 * i);
        for (int k = 0; k < 4; ++k)
            m_vpred[k / 2][k % 2] = 500;
    }
}

int64_t NikonHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const unsigned row = m_row++;
    if (m_split != 0 && row == m_split) {
        m_tree.BuildTree(kTables[m_treeIndex + 1][0], kTables[m_treeIndex + 1][1]);
        buildFast();
    }

    const int last = static_cast<int>(std::min<size_t>(m_curve.size() - 1, 0x7FFF));
    int16_t* pair = m_vpred[row & 1];
    MsbBitReader bits(m_bits);
    const uint16_t* curve = m_curve.data();
    const HuffmanLookup& lookup = m_lookup;
    // One difference; false past the end of the data.
    const int32_t* fast = m_fast.data();
    auto difference = [&bits, &lookup, fast](int& diff) {
        bits.Fill(32);  // a code of up to 16 bits and up to 16 more
        // Most codes and their difference bits fit in one look-up.
        const int32_t f = fast[bits.Peek(kFastBits)];
        if (f & 1) {
            bits.Skip((f >> 1) & 31);
            diff = f >> 8;
        } else {
            const unsigned s = lookup.Decode(bits);
            const int len = static_cast<int>(s & 15);
            const int shl = static_cast<int>(s >> 4);
            const int more = std::max(len - shl, 0);
            diff = differenceOf(len, shl, static_cast<int>(bits.Take(more)));
        }
        return !bits.Overrun();
    };
    auto out = [curve, last](int16_t p) { return curve[std::min<int>(std::max<int>(p, 0), last)]; };
    int i = 0;
    int diff = 0;
    int16_t h[2] = {0, 0};
    for (; i < count && i < 2; ++i) {
        if (!difference(diff))
            goto ended;
        pair[i] = static_cast<int16_t>(pair[i] + diff);
        h[i] = pair[i];
        samples[i] = out(h[i]);
    }
    {
        // In pairs, so that the two horizontal predictors stay in registers.
        int16_t h0 = h[0], h1 = h[1];
        for (; i + 1 < count; i += 2) {
            if (!difference(diff))
                goto ended;
            h0 = static_cast<int16_t>(h0 + diff);
            samples[i] = out(h0);
            if (!difference(diff)) {
                ++i;
                goto ended;
            }
            h1 = static_cast<int16_t>(h1 + diff);
            samples[i + 1] = out(h1);
        }
        if (i < count) {
            if (!difference(diff))
                goto ended;
            samples[i] = out(static_cast<int16_t>(h0 + diff));
            ++i;
        }
    }
ended:
    m_bits.Assign(bits);
    m_bits.Settle();
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
