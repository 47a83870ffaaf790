/*
 * Expands run-length codes into one row of packed nibbles per call, counting positions in nibbles
 * and converting to bytes only for memset and the return value. Codes come from the shared reader,
 * which also keeps the end of the bitmap; zeros that a delta asks for beyond the row stay in
 * m_skip and are used up first by the next calls.
 */
#include "fileformat/RLE4.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Nibble k of a packed row: even nibbles go to the high half, odd ones to the
// low half of byte k / 2 beside the even nibble written before.
inline void putNibble(unsigned char* row, int64_t k, unsigned v)
{
    // Writing an even nibble clears its low half, so nibbles must be written in ascending order.
    unsigned char& b = row[k >> 1];
    b = (k & 1) ? static_cast<unsigned char>((b << 4) | v) : static_cast<unsigned char>(v);
}

} // namespace

int64_t RLE4::DecodeRow(unsigned char* row, int length)
{
    if (length <= 0)
        return 0;
    const int64_t bytes = length;
    const int64_t n = 2 * bytes;  // nibbles in the row
    if (m_codes.ended()) {
        std::memset(row, 0, static_cast<size_t>(bytes));
        return bytes;
    }
    int64_t pos = 0;
    // Leaves pos as it is, so the returns after running out of data can still report pos / 2: at
    // pos 5 the row is zeroed from nibble 5 on and 2 is returned.
    auto zeroRest = [&]() {
        int64_t k = pos;
        if (k & 1)
            putNibble(row, k++, 0);
        std::memset(row + k / 2, 0, static_cast<size_t>(bytes - k / 2));
    };
    auto zeros = [&](int64_t count) {
        const int64_t end = pos + count;
        if (count <= 0)
            return;
        // Odd ends are written singly, whole bytes by memset. From pos 3 with count 4, nibble 3 is
        // set, byte 2 is cleared, then nibble 6, and pos becomes 7.
        if (pos & 1)
            putNibble(row, pos++, 0);
        std::memset(row + pos / 2, 0, static_cast<size_t>(end / 2 - pos / 2));
        if (end & 1)
            putNibble(row, end - 1, 0);
        pos = end;
    };

    if (m_skip > 0) {
        const int64_t k = std::min(m_skip, n);
        zeros(k);
        m_skip -= k;
    }

    bool filledByCodes = false;
    while (pos < n) {
        unsigned char code[2];
        if (!m_codes.nextPair(code)) {
            zeroRest();
            return pos / 2;
        }
        filledByCodes = true;
        if (code[0] > 0) {
            const int64_t k = std::min<int64_t>(code[0], n - pos);
            const unsigned hi = code[1] >> 4, lo = code[1] & 0x0F;
            // The halves alternate from the start of the run, not by position in the row: run (3,
            // 0x5A) from nibble 1 writes 5, A, 5.
            for (int64_t i = 0; i < k; ++i)
                putNibble(row, pos + i, (i & 1) ? lo : hi);
            pos += k;
            continue;
        }
        switch (code[1]) {
        case 0:
            zeroRest();
            return bytes;
        case 1:
            zeroRest();
            m_codes.setEnded();
            return bytes;
        case 2: {
            unsigned char d[2];
            if (!m_codes.nextPair(d)) {
                zeroRest();
                return pos / 2;
            }
            // A row down equals n nibbles. With n = 8, pos 2 and delta (3, 1), the skip is 11: 6
            // zeros finish this row and 5 open the next, where decoding goes on at nibble 5.
            m_skip = d[0] + int64_t(d[1]) * n;
            const int64_t k = std::min(m_skip, n - pos);
            zeros(k);
            m_skip -= k;
            break;
        }
        default: {  // e nibbles from ceil(e / 2) bytes, padded to an even byte count
            const int64_t e = code[1];
            const int64_t k = std::min(e, n - pos);
            const int64_t used = (k + 1) / 2;
            // For e = 5 this is 4 bytes, 3 of data and 1 of padding. If only 2 nibbles fit in the
            // row, 1 byte is used and 3 are dropped, which keeps the reader at the start of a
            // code.
            const int64_t total = ((e + 3) & ~int64_t(3)) / 2;
            // Enough for the longest run: 255 nibbles take 128 bytes.
            unsigned char literal[128];
            const int64_t got = m_codes.read(literal, used);
            const int64_t have = std::min(k, 2 * got);
            for (int64_t i = 0; i < have; ++i)
                putNibble(row, pos + i, (i & 1) ? (literal[i / 2] & 0x0F) : (literal[i / 2] >> 4));
            pos += have;
            if (got < used || !m_codes.drop(total - used)) {
                zeroRest();
                return pos / 2;
            }
            break;
        }
        }
    }
    // While zeros are still owed, the next code belongs to a later row, and a row filled by
    // carried zeros alone has read no code; neither may look ahead.
    if (filledByCodes && m_skip == 0)
        m_codes.takeEndAfterFullRow();
    return bytes;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
