/*
 * Decodes Huffman-coded scanlines of interleaved components into m_row and hands them out in
 * whatever portions the caller asks for. The constructor parses the tables and gives each
 * component a difference lookup. DecodeRow copies from m_row and calls readScanline whenever it is
 * used up. Each scanline starts from m_vertical, the predictors carried down from the line before,
 * and then predicts along the row. A scanline that fails is not delivered, and no later one is
 * tried.
 */
#include "fileformat/rawcodecs/CanonHuffmanCodec.h"

#include <algorithm>
#include <cstring>

#include "fileformat/rawcodecs/LosslessJpeg_p.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

CanonHuffmanCodec::CanonHuffmanCodec(BaseReadWrite* stream, std::vector<unsigned char>& tables, int initial,
                                     unsigned width, unsigned components, unsigned subSamples)
    : BaseCodec(stream), m_source(stream), m_bits(m_source), m_components(components), m_subSamples(subSamples)
{
    if (components == 0 || components > 6 || width == 0 || width > unsigned(kMaxRowSamples))
        RaiseReadError();
    // Luma components 0 to subSamples share the first table; a subSamples above 5 stops at the
    // sixth entry.
    for (unsigned i = 0; i <= subSamples && i < 6; ++i)
        m_tableMap[i] = 0;
    size_t at = 0;
    while (at < tables.size()) {
        // A table is one leading byte, which is not looked at, 16 counts, and as many values as
        // the counts add up to: counts adding to 13 make 30 bytes. Tables are therefore numbered
        // by their order in the buffer.
        if (tables.size() - at < 17)
            RaiseReadError();
        const unsigned char* counts = tables.data() + at + 1;
        size_t sum = 0;
        for (int k = 0; k < 16; ++k)
            sum += counts[k];
        // At least 17 bytes remain after the test above, so this subtraction cannot wrap.
        if (tables.size() - at - 17 < sum)
            RaiseReadError();
        m_trees.emplace_back();
        m_trees.back().BuildTree(counts, counts + 16);
        at += 17 + sum;
    }
    m_lookups.resize(m_trees.size());
    for (unsigned i = 0; i < components; ++i) {
        const unsigned t = m_tableMap[i];
        // Only tables that a component uses must exist and have codes; others may be empty and get
        // no lookup below.
        if (t >= m_trees.size() || !m_trees[t].Root())
            RaiseReadError();
    }
    m_differences.resize(m_trees.size());
    for (size_t t = 0; t < m_trees.size(); ++t)
        if (m_trees[t].Root()) {
            m_lookups[t].Build(m_trees[t]);
            m_differences[t].Build(m_lookups[t]);
        }
    m_current.assign(components, 0);
    m_vertical.assign(components, initial);
    m_row.assign(size_t(width) * components, 0);
    // Marks the row as used up, so that the first DecodeRow reads a scanline.
    m_position = m_row.size();
}

void CanonHuffmanCodec::Reset()
{
    // Renews the input only; the predictors, the samples left in m_row and a past failure stay.
    m_source.Settle();
    m_bits.Clear();
}

bool CanonHuffmanCodec::readScanline()
{
    JpegBitReader bits(m_bits);
    const unsigned n = m_components, sub = m_subSamples;
    const DifferenceLookup* lk[6];
    for (unsigned i = 0; i < n; ++i)
        lk[i] = &m_differences[m_tableMap[i]];
    int32_t* current = m_current.data();
    uint16_t* row = m_row.data();
    const size_t size = m_row.size();
    int32_t luma = 0;
    int32_t d;
    bool ok = true;
    // The first MCU: from the vertical predictors, except the sub-sampled
    // luma after the first, which follows the one before.
    for (unsigned i = 0; i < n; ++i) {
        if (!lk[i]->Decode(bits, kReadSixteenBits, d)) {
            ok = false;
            break;
        }
        int32_t value;
        // With sub = 1 and an initial value of 8192, differences 10, -3 and 5 give 8202, 8199 and
        // 8197: the second follows the first, the third starts from its own vertical predictor.
        // Only m_vertical[0] and m_vertical[2] move on for the next line.
        if (i > 0 && sub && i <= sub) {
            value = luma + d;
        } else {
            m_vertical[i] += d;
            value = m_vertical[i];
        }
        current[i] = value;
        row[i] = static_cast<uint16_t>(value);
        if (i <= sub)
            luma = value;
    }
    // The other MCUs: luma samples (the first sub + 1) in one chain, the
    // others each from the same component of the MCU on the left. The chains
    // stay in registers.
    if (ok && sub == 0 && n == 2) {
        int32_t a0 = current[0], a1 = current[1];
        for (size_t index = 2; index < size; index += 2) {
            if (!lk[0]->Decode(bits, kReadSixteenBits, d)) {
                ok = false;
                break;
            }
            a0 += d;
            row[index] = static_cast<uint16_t>(a0);
            if (!lk[1]->Decode(bits, kReadSixteenBits, d)) {
                ok = false;
                break;
            }
            a1 += d;
            row[index + 1] = static_cast<uint16_t>(a1);
        }
        current[0] = a0;
        current[1] = a1;
    } else if (ok) {
        int32_t chain[6];
        for (unsigned i = 0; i < n; ++i)
            chain[i] = current[i];
        for (size_t index = n; index < size && ok; index += n) {
            for (unsigned i = 0; i < n; ++i) {
                if (!lk[i]->Decode(bits, kReadSixteenBits, d)) {
                    ok = false;
                    break;
                }
                int32_t value;
                // Luma goes on from the last luma sample of the MCU before, not from the same
                // component there.
                if (i <= sub && sub) {
                    value = luma + d;
                    luma = value;
                } else {
                    value = chain[i] + d;
                }
                chain[i] = value;
                // The row gets the low 16 bits, while the chain keeps its full value for the next
                // difference.
                row[index + i] = static_cast<uint16_t>(value);
            }
        }
        for (unsigned i = 0; i < n; ++i)
            current[i] = chain[i];
    }
    m_bits.Assign(bits);
    // m_position still marks the row as used up, so the partly written m_row is never handed out.
    if (!ok || m_bits.Overrun()) {
        m_failed = true;
        return false;
    }
    m_position = 0;
    return true;
}

int64_t CanonHuffmanCodec::DecodeRow(uint16_t* row, int count)
{
    if (count <= 0 || m_failed)
        return 0;
    int64_t done = 0;
    while (done < count) {
        if (m_position >= m_row.size() && !readScanline())
            break;
        // Requests need not match scanlines: with 200 samples in a row, a count of 150 leaves 50
        // for the next call, which takes them before decoding more.
        const size_t n = std::min(m_row.size() - m_position, size_t(count - done));
        std::memcpy(row + done, m_row.data() + m_position, n * sizeof(uint16_t));
        m_position += n;
        done += int64_t(n);
    }
    m_bits.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
