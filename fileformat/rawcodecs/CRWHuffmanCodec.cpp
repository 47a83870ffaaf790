/*
 * Decodes blocks of 64 Huffman-coded differences into 16-bit samples, optionally widened by two
 * low bits stored in a separate area. DecodeRow asks getBuffer for blocks, either straight into
 * the caller's row or into m_block when fewer than 64 samples are still wanted. getBuffer takes
 * most coefficients from the tables made by buildSteps and falls back on the Huffman lookups for
 * longer codes. The running values, the bit reader and the unused part of m_block carry over
 * between calls, so samples must be decoded in stream order. A failed block ends decoding for
 * good.
 */
#include "fileformat/rawcodecs/CRWHuffmanCodec.h"

#include <algorithm>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/LosslessJpeg_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Each row holds 16 counts of code lengths, then the values in code order, which is why the value
// accessors add 16.
const unsigned char kFirst[3][29] = {
    {0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x03, 0x05, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x00, 0x0A,
     0x0B, 0xFF},
    {0, 2, 2, 3, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x02, 0x04, 0x01, 0x05, 0x00, 0x06, 0x07, 0x09, 0x08, 0x0A,
     0x0B, 0xFF},
    {0, 0, 6, 3, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x06, 0x05, 0x07, 0x04, 0x08, 0x03, 0x09, 0x02, 0x00, 0x0A, 0x01,
     0x0B, 0xFF},
};

const unsigned char kSecond[3][180] = {
    {0, 2, 2, 2, 1, 4, 2, 1, 2, 5, 1, 1, 0, 0, 0, 139,
     0x03, 0x04, 0x02, 0x05, 0x01, 0x06, 0x07, 0x08, 0x12, 0x13, 0x11, 0x14, 0x09, 0x15, 0x22, 0x00, 0x21, 0x16, 0x0A, 0xF0, 0x23, 0x17, 0x24, 0x31, 0x32, 0x18, 0x19, 0x33, 0x25, 0x41, 0x34, 0x42, 0x35, 0x51, 0x36, 0x37, 0x38, 0x29, 0x79, 0x26, 0x1A,
     0x39, 0x56, 0x57, 0x28, 0x27, 0x52, 0x55, 0x58, 0x43, 0x76, 0x59, 0x77, 0x54, 0x61, 0xF9, 0x71, 0x78, 0x75, 0x96, 0x97, 0x49, 0xB7, 0x53, 0xD7, 0x74, 0xB6, 0x98, 0x47, 0x48, 0x95, 0x69, 0x99, 0x91, 0xFA, 0xB8, 0x68, 0xB5, 0xB9, 0xD6, 0xF7, 0xD8,
     0x67, 0x46, 0x45, 0x94, 0x89, 0xF8, 0x81, 0xD5, 0xF6, 0xB4, 0x88, 0xB1, 0x2A, 0x44, 0x72, 0xD9, 0x87, 0x66, 0xD4, 0xF5, 0x3A, 0xA7, 0x73, 0xA9, 0xA8, 0x86, 0x62, 0xC7, 0x65, 0xC8, 0xC9, 0xA1, 0xF4, 0xD1, 0xE9, 0x5A, 0x92, 0x85, 0xA6, 0xE7, 0x93,
     0xE8, 0xC1, 0xC6, 0x7A, 0x64, 0xE1, 0x4A, 0x6A, 0xE6, 0xB3, 0xF1, 0xD3, 0xA5, 0x8A, 0xB2, 0x9A, 0xBA, 0x84, 0xA4, 0x63, 0xE5, 0xC5, 0xF3, 0xD2, 0xC4, 0x82, 0xAA, 0xDA, 0xE4, 0xF2, 0xCA, 0x83, 0xA3, 0xA2, 0xC3, 0xEA, 0xC2, 0xE2, 0xE3, 0xFF, 0xFF},
    {0, 2, 2, 1, 4, 1, 4, 1, 3, 3, 1, 0, 0, 0, 0, 140,
     0x02, 0x03, 0x01, 0x04, 0x05, 0x12, 0x11, 0x06, 0x13, 0x07, 0x08, 0x14, 0x22, 0x09, 0x21, 0x00, 0x23, 0x15, 0x31, 0x32, 0x0A, 0x16, 0xF0, 0x24, 0x33, 0x41, 0x42, 0x19, 0x17, 0x25, 0x18, 0x51, 0x34, 0x43, 0x52, 0x29, 0x35, 0x61, 0x39, 0x71, 0x62,
     0x36, 0x53, 0x26, 0x38, 0x1A, 0x37, 0x81, 0x27, 0x91, 0x79, 0x55, 0x45, 0x28, 0x72, 0x59, 0xA1, 0xB1, 0x44, 0x69, 0x54, 0x58, 0xD1, 0xFA, 0x57, 0xE1, 0xF1, 0xB9, 0x49, 0x47, 0x63, 0x6A, 0xF9, 0x56, 0x46, 0xA8, 0x2A, 0x4A, 0x78, 0x99, 0x3A, 0x75,
     0x74, 0x86, 0x65, 0xC1, 0x76, 0xB6, 0x96, 0xD6, 0x89, 0x85, 0xC9, 0xF5, 0x95, 0xB4, 0xC7, 0xF7, 0x8A, 0x97, 0xB8, 0x73, 0xB7, 0xD8, 0xD9, 0x87, 0xA7, 0x7A, 0x48, 0x82, 0x84, 0xEA, 0xF4, 0xA6, 0xC5, 0x5A, 0x94, 0xA4, 0xC6, 0x92, 0xC3, 0x68, 0xB5,
     0xC8, 0xE4, 0xE5, 0xE6, 0xE9, 0xA2, 0xA3, 0xE3, 0xC2, 0x66, 0x67, 0x93, 0xAA, 0xD4, 0xD5, 0xE7, 0xF8, 0x88, 0x9A, 0xD7, 0x77, 0xC4, 0x64, 0xE2, 0x98, 0xA5, 0xCA, 0xDA, 0xE8, 0xF3, 0xF6, 0xA9, 0xB2, 0xB3, 0xF2, 0xD2, 0x83, 0xBA, 0xD3, 0xFF, 0xFF},
    {0, 0, 6, 2, 1, 3, 3, 2, 5, 1, 2, 2, 8, 10, 0, 117,
     0x04, 0x05, 0x03, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x12, 0x13, 0x14, 0x11, 0x15, 0x0A, 0x16, 0x17, 0xF0, 0x00, 0x22, 0x21, 0x18, 0x23, 0x19, 0x24, 0x32, 0x31, 0x25, 0x33, 0x38, 0x37, 0x34, 0x35, 0x36, 0x39, 0x79, 0x57, 0x58, 0x59, 0x28, 0x56,
     0x78, 0x27, 0x41, 0x29, 0x77, 0x26, 0x42, 0x76, 0x99, 0x1A, 0x55, 0x98, 0x97, 0xF9, 0x48, 0x54, 0x96, 0x89, 0x47, 0xB7, 0x49, 0xFA, 0x75, 0x68, 0xB6, 0x67, 0x69, 0xB9, 0xB8, 0xD8, 0x52, 0xD7, 0x88, 0xB5, 0x74, 0x51, 0x46, 0xD9, 0xF8, 0x3A, 0xD6,
     0x87, 0x45, 0x7A, 0x95, 0xD5, 0xF6, 0x86, 0xB4, 0xA9, 0x94, 0x53, 0x2A, 0xA8, 0x43, 0xF5, 0xF7, 0xD4, 0x66, 0xA7, 0x5A, 0x44, 0x8A, 0xC9, 0xE8, 0xC8, 0xE7, 0x9A, 0x6A, 0x73, 0x4A, 0x61, 0xC7, 0xF4, 0xC6, 0x65, 0xE9, 0x72, 0xE6, 0x71, 0x91, 0x93,
     0xA6, 0xDA, 0x92, 0x85, 0x62, 0xF3, 0xC5, 0xB2, 0xA4, 0x84, 0xBA, 0x64, 0xA5, 0xB3, 0xD2, 0x81, 0xE5, 0xD3, 0xAA, 0xC4, 0xCA, 0xF2, 0xB1, 0xE4, 0xD1, 0x83, 0x63, 0xEA, 0xC3, 0xE2, 0x82, 0xF1, 0xA3, 0xC2, 0xA1, 0xC1, 0xE3, 0xA2, 0xE1, 0xFF, 0xFF},
};

// The low-bit bytes read in one go (four samples a byte).
constexpr size_t kLowChunk = 16384;

} // namespace

const unsigned char* CRWHuffmanCodec::FirstCounts(unsigned table) { return kFirst[std::min(table, 2u)]; }
const unsigned char* CRWHuffmanCodec::FirstValues(unsigned table) { return kFirst[std::min(table, 2u)] + 16; }
const unsigned char* CRWHuffmanCodec::SecondCounts(unsigned table) { return kSecond[std::min(table, 2u)]; }
const unsigned char* CRWHuffmanCodec::SecondValues(unsigned table) { return kSecond[std::min(table, 2u)] + 16; }

CRWHuffmanCodec::CRWHuffmanCodec(BaseReadWrite* stream, unsigned rowWidth, unsigned table)
    : BaseCodec(stream), m_source(stream), m_bits(m_source), m_rowWidth(rowWidth)
{
    // The running values restart at multiples of the row width.
    if (rowWidth == 0)
        RaiseReadError();
    buildTrees(table);
}

CRWHuffmanCodec::CRWHuffmanCodec(BaseReadWrite* stream, unsigned rowWidth, unsigned height, unsigned table)
    : CRWHuffmanCodec(stream, rowWidth, table)
{
    const int64_t start = stream->Position();
    const int64_t size = stream->Size();
    // The product is formed in 64 bits so that large dimensions cannot wrap: 100 x 64 samples take
    // 1600 bytes. A negative start makes this value meaningless, but the test below rejects it
    // before using it.
    const uint64_t end = uint64_t(start) + uint64_t(rowWidth) * height / 4;
    if (start < 0 || size < 0 || end > uint64_t(size) || !stream->Seek(end))
        RaiseReadError();
    // Set only once the area is known to fit; the stream now stands at the compressed data, while
    // m_lowOffset remembers where the area began.
    m_lowBits = true;
    m_lowOffset = uint64_t(start);
}

void CRWHuffmanCodec::buildTrees(unsigned table)
{
    // The order matters: the lookups are built from the trees, and the steps from the lookups.
    m_trees[0].BuildTree(FirstCounts(table), FirstValues(table));
    m_trees[1].BuildTree(SecondCounts(table), SecondValues(table));
    m_lookups[0].Build(m_trees[0]);
    m_lookups[1].Build(m_trees[1]);
    buildSteps(0);
    buildSteps(1);
}

void CRWHuffmanCodec::buildSteps(int which)
{
    const HuffmanLookup& lookup = m_lookups[which];
    std::vector<int32_t>& steps = m_steps[which];
    steps.assign(size_t(1) << kStepBits, 0);
    const int width = lookup.Bits();  // at most kStepBits
    for (unsigned index = 0; index < (1u << kStepBits); ++index) {
        // The lookup is indexed by fewer or equally many bits, so only the leading bits of the
        // index count; all indexes that share them get the same code.
        const uint32_t e = lookup.Entry(index >> (kStepBits - width));
        // The entry stays 0, which getBuffer reads as "not resolved here". A resolved entry cannot
        // be 0, since its low bits hold at least the length of the code.
        if (HuffmanLookup::Longer(e))
            continue;
        const int used = HuffmanLookup::Used(e);
        const unsigned symbol = HuffmanLookup::Symbol(e);
        // Symbol 0 ends the block only in the second table; in the first it is an ordinary
        // difference of zero.
        if (which == 1 && symbol == 0) {
            steps[index] = kStepEnd | used;
            continue;
        }
        // 0xFF uses no difference bits and skips nothing.
        const int s = symbol == 0xFF ? 0 : int(symbol & 15);
        const int run = symbol == 0xFF ? 0 : int(symbol >> 4);
        if (used + s > kStepBits)
            continue;
        // The difference bits follow the code directly. For a 4-bit code with symbol 0x23, s is 3
        // and run is 2: the shift is 12 - 4 - 3 = 5, the mask is 7, and the entry records 7 bits
        // used.
        const uint32_t u = s ? (index >> (kStepBits - used - s)) & ((1u << s) - 1u) : 0u;
        const int32_t d = SignedDifference(u, s);
        // Shifted as unsigned because the difference may be negative; getBuffer gets the sign back
        // with an arithmetic shift right by 16. At most 11 difference bits get here, so the value
        // fits the upper half.
        steps[index] = int32_t(uint32_t(d) << 16) | run << 8 | (used + s);
    }
}

bool CRWHuffmanCodec::getBuffer(uint16_t* out)
{
    // Works on a local reader; Assign stores its state back after the last coefficient, and must
    // do so before anything settles m_bits.
    JpegBitReader bits(m_bits);
    // Room past the 64 for the last run: a coefficient lands at most 15 past
    // position 63, and those beyond the block are dropped. Differences of up
    // to 15 bits fit in 16; the first one (position 0) stays apart, as the
    // running first difference is added to it.
    int16_t diff[64 + 16] = {0};
    int32_t d0 = 0;
    const int32_t* first = m_steps[0].data();
    const int32_t* other = m_steps[1].data();
    // The first code: its run, if any, moves the first difference on as for
    // the other codes (the fixed tables hold none).
    int k = 0;
    bits.Fill(32);
    int32_t e = first[bits.Peek(kStepBits)];
    int32_t d = 0;
    // The low five bits are the length used; zero sends the code through the full lookup.
    if (e & 31) {
        bits.Skip(e & 31);
        k = (e >> 8) & 15;
        d = e >> 16;
    } else {
        const unsigned symbol = m_lookups[0].Decode(bits);
        if (symbol != 0xFF) {
            k = int(symbol >> 4);
            const int s = int(symbol & 15);
            d = SignedDifference(bits.Take(s), s);
        }
    }
    if (k == 0)
        d0 = d;
    else
        diff[k] = int16_t(d);
    // Positions not reached before the end code keep the zero that diff was initialised with.
    for (++k; k < 64; ++k) {
        // The table step needs its 12 bits only (each refill then takes more
        // whole bytes); the tree's path up to 31.
        bits.Fill(kStepBits);
        e = other[bits.Peek(kStepBits)];
        if (e & 63) {
            bits.Skip(e & 63);  // bit 5 is clear: the shift takes the entry's low bits as they stand
            if (e & kStepEnd)
                break;
            // The run moves k to the coefficient's place and the loop's ++k steps past it. At k =
            // 5, a run of 2 stores at 7 and goes on at 8; 0xF0 at k = 1 has run 15, stores a zero
            // at 16 and goes on at 17, so 16 positions are skipped.
            k += (e >> 8) & 15;
            diff[k] = int16_t(e >> 16);
            continue;
        }
        bits.Fill(32);
        const unsigned symbol = m_lookups[1].Decode(bits);
        if (symbol == 0)
            break;
        // Only this one position is passed over, its difference staying zero, as in the table
        // step.
        if (symbol == 0xFF)
            continue;
        k += int(symbol >> 4);
        const int s = int(symbol & 15);
        if (s > 0)
            diff[k] = int16_t(SignedDifference(bits.Take(s), s));
    }
    m_bits.Assign(bits);
    // Checked before the running values change or any sample is written, so a block that ran past
    // the data leaves no trace in either.
    if (m_bits.Overrun())
        return false;
    // The first difference is itself a running sum over the blocks: coded values 5 and then -2
    // give 5 and 3. It does not restart with the rows, unlike the two running values.
    d0 += m_first;
    m_first = d0;
    // Both running values restart at every multiple of the row width.
    int32_t b0 = m_base[0], b1 = m_base[1];
    // No restart falls inside this block, so the loop can do without the test. With a row width of
    // 100, the first block takes the slow path, since the count starts at 0, and leaves 36; the
    // second restarts at its sample 36 and leaves 72; the third runs here and leaves 8.
    if (m_untilRow >= 64) {
        m_untilRow -= 64;
        b0 += d0;
        out[0] = static_cast<uint16_t>(b0);
        b1 += diff[1];
        out[1] = static_cast<uint16_t>(b1);
        for (int i = 2; i < 64; i += 2) {
            b0 += diff[i];
            out[i] = static_cast<uint16_t>(b0);
            b1 += diff[i + 1];
            out[i + 1] = static_cast<uint16_t>(b1);
        }
    } else {
        int32_t b[2] = {b0, b1};
        for (int i = 0; i < 64; ++i) {
            // Tested before the sample is added, so the first sample of a row already builds on
            // 512. A count that reaches 0 at a block's end takes effect at the start of the next
            // block.
            if (m_untilRow == 0) {
                b[0] = b[1] = 512;
                m_untilRow = m_rowWidth;
            }
            --m_untilRow;
            b[i & 1] += i == 0 ? d0 : diff[i];
            out[i] = static_cast<uint16_t>(b[i & 1]);
        }
        b0 = b[0];
        b1 = b[1];
    }
    m_base[0] = b0;
    m_base[1] = b1;
    // The low bits go into the output only; m_base keeps the values without them, as the next
    // differences are relative to those.
    return !m_lowBits || addLowBits(out);
}

bool CRWHuffmanCodec::addLowBits(uint16_t* out)
{
    // Each block uses 16 bytes, so a chunk lasts for 1024 blocks. Up to 15 unused bytes may remain
    // here and are kept in front of the new ones.
    if (m_low.size() - m_lowAt < 16) {
        // Read the next part of the area with the device left where the
        // compressed data stands.
        m_bits.Settle();
        const int64_t back = m_stream->Position();
        m_low.erase(m_low.begin(), m_low.begin() + long(m_lowAt));
        // Advancing by the bytes just erased makes m_lowOffset the file offset of m_low[0], so the
        // next unread byte of the area lies at m_lowOffset + have.
        m_lowOffset += m_lowAt;
        m_lowAt = 0;
        const size_t have = m_low.size();
        m_low.resize(have + kLowChunk);
        int64_t got = 0;
        if (m_stream->Seek(m_lowOffset + have))
            got = m_stream->ReadBuffer(m_low.data() + have, int64_t(kLowChunk));
        // Trimmed to what arrived; a failed seek or read adds nothing.
        m_low.resize(have + size_t(std::max<int64_t>(got, 0)));
        // The device goes back even when too few low bytes came, because the test of the size is
        // last.
        if (back < 0 || !m_stream->Seek(uint64_t(back)) || m_low.size() < 16)
            return false;
    }
    // Four samples a byte, the first in the top two bits.
    const unsigned char* p = m_low.data() + m_lowAt;
    for (int j = 0; j < 16; ++j) {
        const unsigned v = p[j];
        uint16_t* o = out + 4 * j;
        // A byte of 0xB4 (binary 10 11 01 00) gives the four samples 2, 3, 1 and 0; a first sample
        // of 0x123 becomes 0x48E.
        o[0] = static_cast<uint16_t>(o[0] << 2 | (v >> 6));
        o[1] = static_cast<uint16_t>(o[1] << 2 | ((v >> 4) & 3));
        o[2] = static_cast<uint16_t>(o[2] << 2 | ((v >> 2) & 3));
        o[3] = static_cast<uint16_t>(o[3] << 2 | (v & 3));
    }
    m_lowAt += 16;
    return true;
}

int64_t CRWHuffmanCodec::DecodeRow(uint16_t* row, int count)
{
    if (count <= 0 || m_failed)
        return 0;
    int64_t done = 0;
    while (done < count) {
        // 64 means that m_block is used up. For a count of 100 from there, 64 samples are decoded
        // straight into the row and 36 come from m_block; the next call starts with the 28 left
        // over.
        if (m_position == 64) {
            // Whole blocks go straight into the caller's row.
            if (count - done >= 64) {
                // When it fails, the row may already hold samples of this block, if only the low
                // bits were lacking; they are not counted in the result.
                if (!getBuffer(row + done)) {
                    m_failed = true;
                    break;
                }
                done += 64;
                continue;
            }
            if (!getBuffer(m_block)) {
                m_failed = true;
                break;
            }
            m_position = 0;
        }
        const int n = std::min(64 - m_position, int(count - done));
        std::copy(m_block + m_position, m_block + m_position + n, row + done);
        m_position += n;
        done += n;
    }
    // Reached after a failure too, so the device does not stay at the end of a block read ahead.
    m_bits.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
