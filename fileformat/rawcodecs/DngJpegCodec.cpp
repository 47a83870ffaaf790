/*
 * Decodes lossless JPEG data into rows of 16-bit samples and hands them out as whole tiles or as
 * strips read piece by piece. Reset parses the header up to the scan, which settles the Huffman
 * tables, the layout and the restart spacing. ReadJpegRow then decodes the rows in order from row
 * 0, since a row is predicted from the one before. Two row buffers swap roles between calls, so a
 * returned row must be used before the next call. A failed row clears m_ready, and nothing more is
 * delivered until a Reset succeeds.
 */
#include "fileformat/rawcodecs/DngJpegCodec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "fileformat/rawcodecs/LosslessJpeg_p.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Here a is the sample to the left, b the one above and c the one above left. With a = 100, b =
// 50, c = 53, predictor 4 gives 97, 5 gives 98 (-3 >> 1 is -2), 6 gives 73 and 7 gives 75. P is a
// template constant, so the switch costs nothing per sample.
template <unsigned P>
[[gnu::always_inline]] inline int32_t Predict(int32_t a, int32_t b, int32_t c)
{
    switch (P) {
    case 0: return 0;
    case 1: return a;
    case 2: return b;
    case 3: return c;
    case 4: return a + b - c;
    case 5: return a + ((b - c) >> 1);
    case 6: return b + ((a - c) >> 1);
    default: return (a + b) >> 1;
    }
}

// A row after the first of an interval: column 0 from the sample above, the
// others by predictor P. `row` and `previous`: `width` pixels of `n` samples
// (for P = 1 `previous` needs only its first pixel).
template <unsigned P>
bool PredictedRow(JpegBitReader& bits, const DifferenceLookup* const* lookups, unsigned n, unsigned width,
                  uint32_t sixteen, uint16_t* row, const uint16_t* previous)
{
    int32_t d;
    for (unsigned c = 0; c < n; ++c) {
        if (!lookups[c]->Decode(bits, sixteen, d))
            return false;
        // The cast keeps the sum modulo 2^16: 65535 with a difference of 3 becomes 2.
        row[c] = static_cast<uint16_t>(previous[c] + d);
    }
    const size_t end = size_t(width) * n;
    for (size_t i = n; i < end; i += n) {
        for (unsigned c = 0; c < n; ++c) {
            if (!lookups[c]->Decode(bits, sixteen, d))
                return false;
            // Predictor 1 reads no sample above: the first row passes one pixel as `previous`.
            const int32_t p = P == 1 ? int32_t(row[i + c - n]) : Predict<P>(row[i + c - n], previous[i + c], previous[i + c - n]);
            row[i + c] = static_cast<uint16_t>(p + d);
        }
    }
    return true;
}

} // namespace

DngJpegCodec::DngJpegCodec(BaseReadWrite* stream, bool category16)
    : BaseCodec(stream), m_source(stream), m_bits(m_source), m_category16(category16)
{
}

void DngJpegCodec::Reset()
{
    // Cleared before the header is read, so that a header that throws leaves a codec that delivers
    // nothing.
    m_ready = false;
    m_bits.Clear();
    m_source.Settle();
    try {
        readHeader();
        structInit();
    } catch (...) {
        m_source.Settle();
        throw;
    }
    m_source.Settle();
    // Restart intervals are counted in whole rows: a width of 100 and an interval of 200 give 2,
    // so markers are expected before rows 2, 4 and so on. An interval beyond the scan gives at
    // least the height and is never reached. 0 means no markers are looked for, as in both luma
    // layouts.
    m_restartRows = m_rowsToRestart = m_layout == Layout::Plain ? int(m_restartInterval / m_width) : 0;
    m_nextRestart = 0;
    m_ready = true;
}

void DngJpegCodec::readHeader()
{
    JpegHeaderReader h(m_source);
    if (h.Word() != 0xFFD8)
        RaiseReadError();
    m_restartInterval = 0;
    for (;;) {
        const unsigned marker = h.Word();
        if (marker < 0xFF00)
            RaiseReadError();  // the header ends without a scan
        const unsigned length = h.Word();
        if (length < 2)
            RaiseReadError();
        // The length counts its own two bytes, hence the check above; each handler gets the bytes
        // that follow and must consume them all, or the next marker is read from the wrong place.
        const int body = int(length) - 2;
        switch (marker) {
        case 0xFFC0:
        case 0xFFC1:
        case 0xFFC3: getSof(body); break;
        case 0xFFC4: getDht(body); break;
        case 0xFFDA: getSos(body); return;
        case 0xFFDD: getDri(body); break;
        default: h.Skip(body); break;
        }
    }
}

void DngJpegCodec::getSof(int length)
{
    JpegHeaderReader h(m_source);
    const unsigned p = h.Byte();
    const unsigned y = h.Word();
    const unsigned x = h.Word();
    const unsigned nf = h.Byte();
    // Six fixed bytes and three per component must match the length exactly. The zero checks
    // matter later: the width is a divisor in Reset and structInit.
    if (y == 0 || x == 0 || nf == 0 || p < 2 || p > 16 || length != int(3 * nf + 6) || x > unsigned(kMaxRowSamples))
        RaiseReadError();
    m_frame.assign(nf, Component());
    for (unsigned i = 0; i < nf; ++i) {
        Component& c = m_frame[i];
        c.id = static_cast<int16_t>(h.Byte());
        c.index = static_cast<int16_t>(i);
        const unsigned hv = h.Byte();
        c.h = static_cast<int16_t>(hv >> 4);
        c.v = static_cast<int16_t>(hv & 15);
        h.Byte();  // quantisation table: none in a lossless frame
    }
    m_precision = p;
    m_height = y;
    m_width = x;
    m_sawSof = true;
}

void DngJpegCodec::getDht(int length)
{
    JpegHeaderReader h(m_source);
    while (length > 0) {
        if (length < 17)
            RaiseReadError();
        const unsigned slot = h.Byte();
        // The high four bits hold the table class, so this test also turns away AC tables, which a
        // lossless scan does not use.
        if (slot > 3)
            RaiseReadError();
        unsigned char counts[16];
        int sum = 0;
        for (unsigned char& c : counts) {
            c = static_cast<unsigned char>(h.Byte());
            sum += c;
        }
        // At most 256 values fit the array below, and they must lie inside the segment; one
        // segment may hold several tables, each 17 bytes plus its values.
        if (sum > 256 || length < 17 + sum)
            RaiseReadError();
        unsigned char values[256];
        for (int i = 0; i < sum; ++i)
            values[i] = static_cast<unsigned char>(h.Byte());
        std::vector<unsigned char>& bytes = m_tableBytes[slot];
        // The tables outlive a Reset, so a tile that repeats the last one's table bytes skips the
        // costly rebuild. The bytes kept are the 16 counts followed by the values.
        const bool same = bytes.size() == size_t(16 + sum) && std::equal(counts, counts + 16, bytes.begin()) &&
                          std::equal(values, values + sum, bytes.begin() + 16);
        if (!same) {
            m_trees[slot].BuildTree(counts, values);
            m_hasTree[slot] = m_trees[slot].Root() != nullptr;
            if (m_hasTree[slot]) {
                m_lookups[slot].Build(m_trees[slot]);
                // The difference table keeps a pointer to m_lookups[slot] for its slow path, so
                // the lookup must be built first and the two always rebuilt together.
                m_differences[slot].Build(m_lookups[slot]);
            }
            bytes.assign(counts, counts + 16);
            bytes.insert(bytes.end(), values, values + sum);
        }
        length -= 17 + sum;
    }
}

void DngJpegCodec::getSos(int length)
{
    JpegHeaderReader h(m_source);
    const unsigned ns = h.Byte();
    // One count byte, two bytes per component and three closing bytes make 2 * ns + 4. The limit
    // of 4 is also the size that decodeFirstRow's array relies on.
    if (ns < 1 || ns > 4 || length != int(2 * ns + 4))
        RaiseReadError();
    // Every pixel of a row holds the frame's components: a scan of another
    // count would leave the rows short.
    if (!m_sawSof || ns != m_frame.size())
        RaiseReadError();
    for (unsigned i = 0; i < ns; ++i) {
        const unsigned id = h.Byte();
        const unsigned table = h.Byte() >> 4;
        auto it = std::find_if(m_frame.begin(), m_frame.end(), [id](const Component& c) { return unsigned(c.id) == id; });
        if (it == m_frame.end() || table > 3 || !m_hasTree[table])
            RaiseReadError();
        it->table = static_cast<int16_t>(table);
        m_scan[i] = unsigned(it - m_frame.begin());
        // Kept in scan order, which is the order of the samples within a decoded pixel.
        m_scanLookups[i] = &m_differences[table];
    }
    m_scanCount = ns;
    m_predictor = h.Byte();
    h.Byte();  // Se: no meaning in a lossless scan
    m_pointTransform = h.Byte() & 15;
    // Keeps the shift in decodeFirstRow from going negative.
    if (m_pointTransform >= m_precision)
        RaiseReadError();
}

void DngJpegCodec::getDri(int length)
{
    JpegHeaderReader h(m_source);
    if (length != 2)
        RaiseReadError();
    m_restartInterval = h.Word();
}

void DngJpegCodec::structInit()
{
    const auto is = [this](unsigned i, int hh, int vv) { return m_frame[i].h == hh && m_frame[i].v == vv; };
    // Only this exact form, three components of 15 bits with predictor 1 and full-size luma over
    // shared chroma, is taken as subsampled. The even sizes asked for below leave no half group at
    // the edge of the picture.
    const bool chroma = m_frame.size() == 3 && is(1, 1, 1) && is(2, 1, 1) && m_precision == 15 && m_predictor == 1;
    if (chroma && is(0, 2, 1) && m_width % 2 == 0) {
        m_layout = Layout::Luma2x1;
    } else if (chroma && is(0, 2, 2) && m_width % 2 == 0 && m_height % 2 == 0) {
        m_layout = Layout::Luma2x2;
    } else {
        m_layout = Layout::Plain;
        for (unsigned i = 0; i < m_frame.size(); ++i)
            if (!is(i, 1, 1))
                RaiseReadError();
        // A marker inside a row cannot be told from entropy data; an interval
        // beyond the whole scan puts no marker in it.
        if (m_restartInterval != 0 && m_restartInterval % m_width != 0 &&
            uint64_t(m_restartInterval) < uint64_t(m_width) * m_height)
            RaiseReadError();
    }
    // The luma layouts also get three samples for each pixel, since their chroma is repeated on
    // output, so one size fits all layouts.
    const size_t samples = size_t(m_scanCount) * m_width;
    for (auto& buffer : m_rowBuffers)
        buffer.resize(samples);
    // Taken after the resize, which may move the storage.
    m_previous = m_rowBuffers[0].data();
    m_current = m_rowBuffers[1].data();
}

// Drops the bits left of the old interval, then expects the next marker in the cycle 0xD0 to 0xD7;
// another number means that data is missing or out of step, and the row fails.
bool DngJpegCodec::processRestart()
{
    // The bit reader never reads into a marker: the source stands at or
    // before it.
    m_bits.Clear();
    unsigned marker = 0;
    if (!FindMarker(m_source, marker) || marker != 0xD0 + m_nextRestart)
        return false;
    m_rowsToRestart = m_restartRows;
    m_nextRestart = (m_nextRestart + 1) & 7;
    return true;
}

const uint16_t* DngJpegCodec::ReadJpegRow(unsigned row)
{
    if (!m_ready)
        return nullptr;
    // The row returned last becomes the one above, and the older buffer is free to be overwritten.
    std::swap(m_previous, m_current);
    bool ok;
    if (m_layout == Layout::Luma2x2) {
        // 0x4000 is 2^14, the middle of the 15-bit range this layout requires; only the first
        // pixel of the row above is read.
        if (row == 0)
            std::fill(m_previous, m_previous + 3, uint16_t(0x4000));
        // The even row's call wrote this row into the other buffer, and the swap has just made
        // that buffer current.
        if (row & 1)
            return m_current;  // decoded with the row before
        ok = decode2x2(m_current, m_previous);
    } else if (m_layout == Layout::Luma2x1) {
        if (row == 0)
            std::fill(m_previous, m_previous + 3, uint16_t(0x4000));
        ok = decode2x1(m_current);
    } else if (row == 0) {
        ok = decodeFirstRow(m_current);
    } else if (m_restartRows != 0 && m_rowsToRestart == 0) {
        // A new interval predicts as row 0 does, without looking at the row above the marker.
        ok = processRestart() && decodeFirstRow(m_current);
    } else {
        if (m_restartRows != 0)
            --m_rowsToRestart;
        ok = decodeRow(m_current, m_previous);
    }
    // Running past the data counts as a failure even if each code decoded, so a row made up of
    // missing bits is not returned.
    if (!ok || m_bits.Overrun()) {
        m_ready = false;
        return nullptr;
    }
    return m_current;
}

bool DngJpegCodec::decodeFirstRow(uint16_t* row)
{
    const unsigned n = m_scanCount;
    // A category 16 difference is 32768 with no further bits when 0x8000 is passed; the lookup
    // reads 16 more bits only for a value above 0xFFFF.
    const uint32_t sixteen = m_category16 ? kReadSixteenBits : 0x8000;
    // The first pixel adds to 2^(P - Pt - 1), the others to the sample on
    // their left: a row predicted by 1 below a row of that value.
    const uint16_t base = static_cast<uint16_t>(int32_t(1) << (m_precision - m_pointTransform - 1));
    const uint16_t above[4] = {base, base, base, base};
    bool ok;
    if (n == 2) {
        ok = decodeTwoLeft(row, above, sixteen);
    } else {
        JpegBitReader bits(m_bits);
        ok = PredictedRow<1>(bits, m_scanLookups, n, m_width, sixteen, row, above);
        m_bits.Assign(bits);
    }
    // Counts this row as the first of its interval, both at the start and after processRestart has
    // set the counter anew.
    if (m_restartRows != 0)
        --m_rowsToRestart;
    return ok;
}

bool DngJpegCodec::decodeRow(uint16_t* row, const uint16_t* previous)
{
    // A row one pixel wide never uses the predictor, as column 0 comes from the sample above, so a
    // bad number matters only beyond that.
    if (m_predictor > 7 && m_width > 1)
        return false;
    const uint32_t sixteen = m_category16 ? kReadSixteenBits : 0x8000;
    if (m_scanCount == 2 && m_predictor == 1)
        return decodeTwoLeft(row, previous, sixteen);
    // The row is decoded on a local copy of the bit reader; Assign puts its position back for the
    // next row, on failure too.
    JpegBitReader bits(m_bits);
    const DifferenceLookup* const* lk = m_scanLookups;
    const unsigned n = m_scanCount, w = m_width;
    bool ok;
    switch (m_predictor) {
    case 0: ok = PredictedRow<0>(bits, lk, n, w, sixteen, row, previous); break;
    case 1: ok = PredictedRow<1>(bits, lk, n, w, sixteen, row, previous); break;
    case 2: ok = PredictedRow<2>(bits, lk, n, w, sixteen, row, previous); break;
    case 3: ok = PredictedRow<3>(bits, lk, n, w, sixteen, row, previous); break;
    case 4: ok = PredictedRow<4>(bits, lk, n, w, sixteen, row, previous); break;
    case 5: ok = PredictedRow<5>(bits, lk, n, w, sixteen, row, previous); break;
    case 6: ok = PredictedRow<6>(bits, lk, n, w, sixteen, row, previous); break;
    default: ok = PredictedRow<7>(bits, lk, n, w, sixteen, row, previous); break;
    }
    m_bits.Assign(bits);
    return ok;
}

bool DngJpegCodec::decodeTwoLeft(uint16_t* row, const uint16_t* previous, uint32_t sixteen)
{
    // The DNG writers' usual case (two Bayer colours a pixel, predictor 1):
    // the two running values stay in registers.
    JpegBitReader bits(m_bits);
    const DifferenceLookup& l0 = *m_scanLookups[0];
    const DifferenceLookup& l1 = *m_scanLookups[1];
    uint16_t a0 = previous[0], a1 = previous[1];
    bool ok = true;
    int32_t d;
    for (unsigned x = 0; x < m_width; ++x) {
        if (!l0.Decode(bits, sixteen, d)) {
            ok = false;
            break;
        }
        // Column 0 needs no case of its own: the running value starts as the sample above and from
        // then on is the sample to the left.
        a0 = static_cast<uint16_t>(a0 + d);
        row[2 * x] = a0;
        if (!l1.Decode(bits, sixteen, d)) {
            ok = false;
            break;
        }
        a1 = static_cast<uint16_t>(a1 + d);
        row[2 * x + 1] = a1;
    }
    m_bits.Assign(bits);
    return ok;
}

bool DngJpegCodec::decode2x1(uint16_t* row)
{
    JpegBitReader bits(m_bits);
    const DifferenceLookup* const* lk = m_scanLookups;
    // Each component starts from the first pixel of the row above, then runs on from its own last
    // value across the row.
    uint16_t v[3] = {m_previous[0], m_previous[1], m_previous[2]};
    bool ok = true;
    // A failed code only clears ok; the rest of the group is still written, but the loop stops and
    // ReadJpegRow drops the row.
    auto next = [&](unsigned c) {
        int32_t d;
        if (!lk[c]->Decode(bits, 0x8000, d))
            ok = false;
        else
            v[c] = static_cast<uint16_t>(v[c] + d);
    };
    for (unsigned k = 0; k < m_width / 2 && ok; ++k) {
        // One group is two pixels, six samples: two luma differences, then one for each chroma
        // component, whose values go to both pixels. Group 1 fills samples 6 to 11.
        uint16_t* p = row + 6 * size_t(k);
        next(0);
        p[0] = v[0];
        next(0);
        p[3] = v[0];
        next(1);
        next(2);
        p[1] = p[4] = v[1];
        p[2] = p[5] = v[2];
    }
    m_bits.Assign(bits);
    return ok;
}

bool DngJpegCodec::decode2x2(uint16_t* row, uint16_t* other)
{
    JpegBitReader bits(m_bits);
    const DifferenceLookup* const* lk = m_scanLookups;
    // On entry `other` is the row above, and it is also where the second output row goes, so its
    // first pixel must be copied before the loop overwrites it.
    uint16_t v[3] = {other[0], other[1], other[2]};
    bool ok = true;
    auto next = [&](unsigned c) {
        int32_t d;
        if (!lk[c]->Decode(bits, 0x8000, d))
            ok = false;
        else
            v[c] = static_cast<uint16_t>(v[c] + d);
    };
    for (unsigned k = 0; k < m_width / 2 && ok; ++k) {
        uint16_t* p = row + 6 * size_t(k);
        uint16_t* q = other + 6 * size_t(k);
        // Four luma values come first, two for the upper row and two for the lower, then one pair
        // of chroma values shared by all four pixels.
        next(0);
        p[0] = v[0];
        next(0);
        p[3] = v[0];
        next(0);
        q[0] = v[0];
        next(0);
        q[3] = v[0];
        next(1);
        next(2);
        p[1] = p[4] = q[1] = q[4] = v[1];
        p[2] = p[5] = q[2] = q[5] = v[2];
    }
    m_bits.Assign(bits);
    return ok;
}

// --- Tiles ----------------------------------------------------------------------

template <typename T>
int64_t TileJpegCodec::decodeTile(T* out, int count)
{
    // The whole tile is decoded in one call, starting from row 0, so each tile needs a Reset
    // before it.
    if (count <= 0 || !Ready())
        return 0;
    const size_t rowSamples = RowSamples();
    // A buffer too small for the whole tile gets nothing rather than a part; the product is taken
    // in 64 bits so that it cannot wrap.
    if (uint64_t(rowSamples) * Height() > uint64_t(count))
        return 0;
    int64_t written = 0;
    for (unsigned r = 0; r < Height(); ++r) {
        const uint16_t* row = ReadJpegRow(r);
        // The rows finished so far stay in the buffer and are counted in the result.
        if (!row)
            break;
        T* dst = out + written;
        if (sizeof(T) == sizeof(uint16_t)) {
            std::memcpy(dst, row, rowSamples * sizeof(uint16_t));
        } else {
            // 8-bit output keeps the low byte of each sample: 0x0134 becomes 0x34.
            for (size_t i = 0; i < rowSamples; ++i)
                dst[i] = static_cast<T>(row[i]);
        }
        written += int64_t(rowSamples);
    }
    Settle();
    return written;
}

int64_t TileJpegCodec::DecodeRow(unsigned char* row, int count) { return decodeTile(row, count); }
int64_t TileJpegCodec::DecodeRow(uint16_t* row, int count) { return decodeTile(row, count); }

// --- Strips ---------------------------------------------------------------------

void StripJpegCodec::Reset()
{
    m_row = 0;
    m_rowData = nullptr;
    m_position = 0;
    DngJpegCodec::Reset();
    // Marks the row as used up, so that the first request decodes row 0. It must follow the base
    // Reset, since the row length is known only once the header is read.
    m_position = RowSamples();
}

// Requests need not match the rows of the JPEG data. With 200 samples a row, a request for 300
// takes row 0 and half of row 1, and the next one begins with the 100 left over.
template <typename T>
int64_t StripJpegCodec::deliver(T* out, int count)
{
    if (count <= 0 || !Ready())
        return 0;
    const size_t rowSamples = RowSamples();
    int64_t done = 0;
    while (done < count) {
        // A new row is decoded only when the last is used up, because ReadJpegRow may overwrite
        // the buffer m_rowData points to.
        if (m_position >= rowSamples) {
            if (m_row >= Height())
                break;
            const uint16_t* row = ReadJpegRow(m_row);
            if (!row)
                break;
            ++m_row;
            m_rowData = row;
            m_position = 0;
        }
        // Stops at the end of the row or of the request, whichever comes first.
        const size_t n = std::min(rowSamples - m_position, size_t(count - done));
        T* dst = out + done;
        const uint16_t* src = m_rowData + m_position;
        if (sizeof(T) == sizeof(uint16_t)) {
            std::memcpy(dst, src, n * sizeof(uint16_t));
        } else {
            for (size_t i = 0; i < n; ++i)
                dst[i] = static_cast<T>(src[i]);
        }
        m_position += n;
        done += int64_t(n);
    }
    Settle();
    return done;
}

int64_t StripJpegCodec::DecodeRow(unsigned char* row, int count) { return deliver(row, count); }
int64_t StripJpegCodec::DecodeRow(uint16_t* row, int count) { return deliver(row, count); }

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
