/*
 * Expands ThunderScan codes from the stream into rows of 4-bit pixels. DecodeRow cuts the
 * requested byte count into rows and has ReadRow decode each one, straight into the caller's
 * buffer or, for a partial last row, through scratchRow. No pixel state passes from row to row,
 * but the stream position does, so rows must be read in order.
 */
#include "fileformat/tiff/TiffThunderScanCodec.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Pixel offsets of the 2-bit deltas 0 to 3 and the 3-bit deltas 0 to 7; the
// codes 2 and 4 are not deltas and write nothing.
constexpr int kNoDelta = 99;
constexpr int kDelta2[4] = {0, 1, kNoDelta, -1};
// Codes 5 to 7 are the negative deltas: 5 is -3, 7 is -1. kNoDelta lies outside the range of real
// deltas, so it cannot be mistaken for one.
constexpr int kDelta3[8] = {0, 1, 2, 3, kNoDelta, -3, -2, -1};

} // namespace

int TiffThunderScanCodec::ReadRow(unsigned char* row, int n)
{
    int count = 0;
    unsigned last = 0;
    unsigned char* p = row;
    // A pixel past the row's end is dropped.
    auto put = [&](unsigned v) {
        if (count >= n)
            return;
        // Masking makes deltas wrap within 4 bits: 0 with delta -1 becomes 15.
        last = v & 0xF;
        // The even pixel assigns the whole byte and so clears the low nibble for the odd pixel's
        // OR; the row need not be zeroed beforehand.
        if ((count & 1) == 0) {
            *p = static_cast<unsigned char>(last << 4);
        } else {
            *p |= static_cast<unsigned char>(last);
            ++p;
        }
        ++count;
    };
    while (count < n) {
        const unsigned b = m_stream->GetChar();
        switch (b >> 6) {
        case 0: {
            // A run is cut at the row's end. With n = 10, count = 7 and b = 0x05, k is 3: one
            // pixel completes the open byte, then one whole byte follows.
            int k = std::min(int(b & 0x3F), n - count);
            if ((count & 1) && k > 0) {
                put(last);
                --k;
            }
            // Whole bytes of two pixels; an odd run leaves the last low nibble clear.
            const unsigned char both = static_cast<unsigned char>(last << 4 | last);
            for (int i = 0; i < k / 2; ++i)
                *p++ = both;
            count += k & ~1;
            if (k & 1) {
                *p = static_cast<unsigned char>(last << 4);
                // p stays on this byte because its low nibble is still to come.
                ++count;
            }
            break;
        }
        case 1:
            for (int shift = 4; shift >= 0; shift -= 2) {
                const int d = kDelta2[(b >> shift) & 3];
                if (d != kNoDelta)
                    put(unsigned(int(last) + d));
            }
            break;
        case 2:
            for (int shift = 3; shift >= 0; shift -= 3) {
                const int d = kDelta3[(b >> shift) & 7];
                if (d != kNoDelta)
                    put(unsigned(int(last) + d));
            }
            break;
        default:
            put(b & 0xF);
            break;
        }
    }
    return count;
}

int64_t TiffThunderScanCodec::DecodeRow(unsigned char* dst, int count)
{
    if (count <= 0 || rowBytes <= 0)
        return 0;
    // Capped at two pixels a byte, so ReadRow cannot write past rowBytes.
    const int pixels = int(std::min<uint64_t>(rowWidth, uint64_t(rowBytes) * 2));
    int64_t done = 0;
    try {
        while (done < count) {
            const int64_t n = std::min<int64_t>(rowBytes, count - done);
            if (n == rowBytes) {
                ReadRow(dst + done, pixels);
            } else {
                scratchRow.assign(size_t(rowBytes), 0);
                ReadRow(scratchRow.data(), pixels);
                std::memcpy(dst + done, scratchRow.data(), size_t(n));
            }
            done += n;
        }
    } catch (...) {
        // Only completed rows are in done, as it grows after ReadRow returns.
        return done;
    }
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
