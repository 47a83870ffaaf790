#pragma once
// Huffman code and difference bits of one lossless JPEG sample in one table
// step: for every 12 bits that begin with a code whose category's bits also
// fit in them, the table holds the bits used and the signed difference; the
// other prefixes (longer codes, category 16, a category above 16) take the
// category path of HuffmanLookup. The bits used and the difference are those
// of the category path: the table is only a shortcut of it.
//
// The entries are 16 bits (the bits used, 1 to 12, in the low four; the
// difference, at most 11 bits and its sign, above), so that the tables of a
// scan's components stay in the first-level cache.

#include <cstdint>
#include <vector>

#include "fileformat/rawcodecs/DifferenceCoding_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/JpegBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class DifferenceLookup {
public:
    static constexpr int kBits = 12;

    // The table for `lookup`, which stays the category path and must outlive
    // this table's use.
    void Build(const HuffmanLookup& lookup)
    {
        m_lookup = &lookup;
        m_entries.assign(size_t(1) << kBits, 0);
        const int width = lookup.Bits();  // at most kBits
        for (unsigned index = 0; index < (1u << kBits); ++index) {
            const uint32_t e = lookup.Entry(index >> (kBits - width));
            if (HuffmanLookup::Longer(e))
                continue;
            const int used = HuffmanLookup::Used(e);
            const unsigned s = HuffmanLookup::Symbol(e) & 0xFF;
            if (s >= 16 || used + int(s) > kBits)
                continue;
            const uint32_t u = s ? (index >> (kBits - used - int(s))) & ((1u << s) - 1u) : 0u;
            const int32_t d = SignedDifference(u, int(s));
            m_entries[index] = static_cast<int16_t>(static_cast<uint16_t>(uint32_t(d) << 4) | uint16_t(used + int(s)));
        }
    }

    // One difference; false for a category above 16. `sixteen` as for
    // CategoryDifference.
    [[gnu::always_inline]] bool Decode(JpegBitReader& bits, uint32_t sixteen, int32_t& d) const
    {
        // The table step needs its 12 bits only: filling for it alone lets
        // each refill take more whole bytes, so that it comes every five
        // samples or so, not every three.
        bits.Fill(kBits);
        const int32_t e = m_entries[bits.Peek(kBits)];
        if (e & 15) {
            bits.Skip(e & 15);
            d = e >> 4;
            return true;
        }
        bits.Fill(32);  // a code of up to 16 bits and up to 16 difference bits
        const unsigned s = m_lookup->Decode(bits) & 0xFF;
        if (s > 16)
            return false;
        d = s == 16 && sixteen <= 0xFFFF ? static_cast<int32_t>(sixteen)
                                         : SignedDifference(bits.Take(static_cast<int>(s)), static_cast<int>(s));
        return true;
    }

private:
    const HuffmanLookup* m_lookup = nullptr;
    std::vector<int16_t> m_entries;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
