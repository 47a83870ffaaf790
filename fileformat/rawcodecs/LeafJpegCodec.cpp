/*
 * Turns a lossless JPEG stream into rows of 16-bit samples, one row per call. The constructor
 * parses the header into one Huffman and difference lookup per component slot, a predictor
 * selection and a buffer of two rows. Each DecodeRow call then has readRow handle a due restart,
 * pick the row loop for the predictor and decode into the buffer, from which the samples are
 * copied out. The row before stays in the buffer because the predictors read it. The source is
 * settled after the header and after each row attempt, so bytes read ahead go back, and the first
 * failed row stops decoding for good.
 */
#include "fileformat/rawcodecs/LeafJpegCodec.h"

#include <algorithm>
#include <cstring>

#include "fileformat/rawcodecs/LosslessJpeg_p.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Leaf's selection: any value outside 1 to 7 predicts 0.
template <unsigned P>
[[gnu::always_inline]] inline int32_t Select(int32_t a, int32_t b, int32_t c)
{
    // `a` is the sample to the left, `b` the one above, `c` the one above left. With a = 100, b =
    // 110, c = 104, selection 4 gives 106, 5 gives 103, 6 gives 108 and 7 gives 105.
    switch (P) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    case 4: return a + b - c;
    case 5: return a + ((b - c) >> 1);
    case 6: return b + ((a - c) >> 1);
    case 7: return (a + b) >> 1;
    default: return 0;
    }
}

// What a row loop needs from the codec. `vertical` points at the codec's own array, so updates
// made in one row carry over to the next.
struct RowState {
    const DifferenceLookup* lookups;
    unsigned width, mcuSlots, sub;
    int32_t* vertical;
};

// One row; `previous` is null on row 0, which P = 1 serves (no selection).
// `Sub`: the first sub + 1 slots are luma samples in one chain.
template <unsigned P, bool Sub>
bool LeafRow(JpegBitReader& bits, const RowState& st, uint16_t* row, const uint16_t* previous)
{
    const unsigned n = st.mcuSlots, sub = st.sub;
    int32_t luma = 0;
    int32_t d;
    // Pixel 0: from the vertical predictors, except the luma slots after the
    // first, which follow the one before; no selection.
    for (unsigned j = 0; j < n; ++j) {
        if (!st.lookups[j].Decode(bits, 0x8000, d))
            return false;
        int32_t p;
        // A chained luma slot leaves its vertical predictor alone; the other slots add their
        // difference to theirs, ready for the first MCU of the next row.
        if (Sub && j > 0 && j <= sub) {
            p = luma;
        } else {
            p = st.vertical[j];
            st.vertical[j] += d;
        }
        // Samples wrap modulo 65536: a prediction of 65535 plus a difference of 2 gives 1.
        const uint16_t v = static_cast<uint16_t>(p + d);
        row[j] = v;
        if (j <= sub)
            luma = v;
    }
    if (P == 1 && !Sub && n == 1) {
        // One slot to the left: the running value stays in a register.
        const DifferenceLookup& l = st.lookups[0];
        uint16_t v = row[0];
        for (unsigned x = 1; x < st.width; ++x) {
            if (!l.Decode(bits, 0x8000, d))
                return false;
            v = static_cast<uint16_t>(v + d);
            row[x] = v;
        }
        return true;
    }
    for (unsigned x = 1; x < st.width; ++x) {
        const size_t at = size_t(x) * n;
        for (unsigned j = 0; j < n; ++j) {
            if (!st.lookups[j].Decode(bits, 0x8000, d))
                return false;
            // The same slot one MCU to the left, but for luma the sample decoded last. With sub =
            // 1 and four slots, slot 0 thus follows slot 1 of the MCU before.
            int32_t p = Sub && j <= sub ? int32_t(luma) : int32_t(row[at + j - n]);
            // `previous` is read only here, so a null one is allowed for P = 1 alone.
            if (P != 1)
                p = Select<P>(p, previous[at + j], previous[at + j - n]);
            const uint16_t v = static_cast<uint16_t>(p + d);
            row[at + j] = v;
            if (Sub && j <= sub)
                luma = v;
        }
    }
    return true;
}

template <unsigned P>
bool LeafRowOf(JpegBitReader& bits, const RowState& st, uint16_t* row, const uint16_t* previous)
{
    return st.sub ? LeafRow<P, true>(bits, st, row, previous) : LeafRow<P, false>(bits, st, row, previous);
}

} // namespace

LeafJpegCodec::LeafJpegCodec(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream), m_bits(m_source)
{
    try {
        m_ok = readHeader();
    } catch (...) {
        m_source.Settle();
        throw;
    }
    m_source.Settle();
}

bool LeafJpegCodec::readHeader()
{
    JpegHeaderReader h(m_source);
    if (h.Word() != 0xFFD8)
        return false;
    bool sof = false, sos = false, dri = false;
    unsigned precision = 0, frameComponents = 0;
    while (!sos) {
        const unsigned marker = h.Word();
        if (marker < 0xFF00)
            return false;
        const unsigned length = h.Word();
        switch (marker) {
        case 0xFFC3: {
            // The length counts its own two bytes, so 10 covers the fields up to the first
            // component's sampling byte; the rest is skipped.
            if (length < 10)
                return false;
            precision = h.Byte();
            m_height = h.Word();
            m_width = h.Word();
            frameComponents = h.Byte();
            h.Byte();  // the first component's identifier
            const unsigned m = h.Byte();
            // Horizontal times vertical sampling factor, minus 1, modulo 4: 0x11 gives 0, 0x21
            // gives 1 and 0x22 gives 3 extra luma slots. Three components at 0x22 therefore make
            // six slots.
            m_subSamples = static_cast<unsigned char>((m >> 4) * m - 1) & 3;
            m_components = frameComponents + m_subSamples;
            h.Skip(int64_t(length) - 10);
            sof = true;
            break;
        }
        case 0xFFC4: {
            // One table of 1 to 64 values.
            if (length < 20 || length > 83)
                return false;
            // Trees are kept in order of appearance, and that order alone assigns them to slots
            // below.
            h.Byte();  // class and identifier
            unsigned char counts[16];
            unsigned sum = 0;
            for (unsigned char& c : counts) {
                c = static_cast<unsigned char>(h.Byte());
                sum += c;
            }
            unsigned char values[64] = {0};
            const unsigned held = length - 19;
            for (unsigned i = 0; i < held; ++i)
                values[i] = static_cast<unsigned char>(h.Byte());
            if (sum > held)
                return false;
            m_trees.emplace_back();
            m_trees.back().BuildTree(counts, values);
            break;
        }
        case 0xFFDD:
            if (length < 4)
                return false;
            m_restartInterval = h.Word();
            h.Skip(int64_t(length) - 4);
            dri = true;
            break;
        case 0xFFDA: {
            if (length < 2)
                return false;
            std::vector<unsigned char> body(length - 2);
            for (unsigned char& b : body)
                b = static_cast<unsigned char>(h.Byte());
            const size_t ns = body.empty() ? 0 : body[0];
            if (body.size() < 2 * ns + 4)
                return false;
            // The component count is followed by two bytes per component, then the predictor. With
            // one component the predictor is body[3], and the point transform is the low half of
            // body[5].
            m_predictor = body[2 * ns + 1];
            m_precision = int(precision) - int(body[2 * ns + 3] & 15);
            sos = true;
            break;
        }
        default:
            if (length < 2)
                return false;
            h.Skip(int64_t(length) - 2);
            break;
        }
    }
    // Six is the size of the per-slot arrays, and a precision of 1 to 16 keeps the shift for the
    // starting predictor in readRow valid.
    if (!sof || m_trees.empty() || m_components == 0 || m_components > 6 || m_width == 0 ||
        m_width > unsigned(kMaxRowSamples) || m_precision < 1 || m_precision > 16)
        return false;
    // A marker inside a row cannot be told from entropy data (without DRI
    // every row is a restart point).
    if (dri && m_restartInterval != 0 && m_restartInterval % m_width != 0 &&
        uint64_t(m_restartInterval) < uint64_t(m_width) * m_height)
        return false;
    // Slots without a tree of their own repeat the last one: trees A, B give A B B B B B.
    std::vector<HuffmanTree> mcuSlots = m_trees;
    while (mcuSlots.size() < 6)
        mcuSlots.push_back(mcuSlots.back());
    // The chroma slots must be set first, while slot 1 still holds the second tree. With one extra
    // luma slot, A B B B B B becomes A A B B B B.
    if (m_subSamples) {
        for (unsigned j = 2; j < 6; ++j)
            mcuSlots[j] = mcuSlots[1];
        for (unsigned j = 1; j <= m_subSamples; ++j)
            mcuSlots[j] = mcuSlots[0];
    }
    for (unsigned j = 0; j < m_components; ++j) {
        if (!mcuSlots[j].Root())
            return false;
        m_lookups[j].Build(mcuSlots[j]);
        m_differences[j].Build(m_lookups[j]);
    }
    m_rows.assign(2 * size_t(m_width) * m_components, 0);
    return true;
}

const uint16_t* LeafJpegCodec::readRow()
{
    const unsigned r = m_row;
    // With a width of 100 and an interval of 200, rows 0, 2, 4 and so on restart. The product is
    // taken in 64 bits so that it cannot wrap.
    const bool restart = m_restartInterval ? (uint64_t(r) * m_width) % m_restartInterval == 0 : r == 0;
    if (restart) {
        // Half the sample range: 8192 for a precision of 14.
        std::fill(m_vertical, m_vertical + 6, int32_t(1) << (m_precision - 1));
        // The rest of a partly used byte is padding before a restart. DecodeRow has already given
        // whole unused bytes back, so dropping the bits loses no data.
        m_bits.Clear();
        if (r > 0) {
            // The bit reader stops at a marker: the source stands at or before it.
            unsigned marker = 0;
            do {
                if (!FindMarker(m_source, marker))
                    return nullptr;
            } while (marker < 0xD0 || marker > 0xDF);
        }
    }
    const size_t rowSize = size_t(m_width) * m_components;
    // Rows alternate between the two halves by parity, so the returned pointer holds its row until
    // the second call after this one.
    uint16_t* row = m_rows.data() + (r & 1) * rowSize;
    const uint16_t* previous = r > 0 ? m_rows.data() + ((r & 1) ^ 1) * rowSize : nullptr;
    const RowState st{m_differences, m_width, m_components, m_subSamples, m_vertical};
    // The loop works on a local copy of the bit state; Assign must bring it back, also after a
    // failure, before DecodeRow settles the reader.
    JpegBitReader bits(m_bits);
    bool ok;
    // The first row has nothing above it and predicts from the left whatever the scan selects.
    switch (previous ? m_predictor : 1) {
    case 1: ok = LeafRowOf<1>(bits, st, row, previous); break;
    case 2: ok = LeafRowOf<2>(bits, st, row, previous); break;
    case 3: ok = LeafRowOf<3>(bits, st, row, previous); break;
    case 4: ok = LeafRowOf<4>(bits, st, row, previous); break;
    case 5: ok = LeafRowOf<5>(bits, st, row, previous); break;
    case 6: ok = LeafRowOf<6>(bits, st, row, previous); break;
    case 7: ok = LeafRowOf<7>(bits, st, row, previous); break;
    default: ok = LeafRowOf<0>(bits, st, row, previous); break;
    }
    m_bits.Assign(bits);
    // Bits past a marker or the end read as zeros and may still decode, so a row that used them is
    // rejected here.
    if (!ok || m_bits.Overrun())
        return nullptr;
    return row;
}

int64_t LeafJpegCodec::DecodeRow(uint16_t* row, int count)
{
    // A count of 0 or less uses up no row.
    if (count <= 0 || !m_ok)
        return 0;
    const uint16_t* decoded = readRow();
    // Done before the result is checked, so the source is settled after a failed row too.
    m_bits.Settle();
    if (!decoded) {
        m_ok = false;
        return 0;
    }
    ++m_row;
    const size_t n = std::min(size_t(m_width) * m_components, size_t(count));
    std::memcpy(row, decoded, n * sizeof(uint16_t));
    return int64_t(n);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
