#pragma once
// A writer of lossless JPEG streams (the predictive process with Huffman
// coding), written from the JPEG standard: SOI, a frame header (SOF3, or SOF0
// and SOF1 carrying the same frame), Huffman tables (DHT) built from the
// symbol counts of the data, DRI with RST0 to RST7 in turn, the scan header
// with predictor and point transform, entropy-coded data with each interval
// padded by one bits and every 0xFF followed by a stuffed 0x00, EOI. Besides
// the standard form it writes the reduced luma/chroma layouts (luma 2x1 or 2x2
// against two chroma components), the CR2 variant (prediction always from the
// left and from the row above at the row start, a table map, sub-sampled
// luma), the Leaf variant (a restart per row unless DRI says otherwise) and
// the CRW blocks on the fixed tables with their low-bit area.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tests/fileformat/rawcodecs/RawEncoders.h"

namespace OmbriTest {
namespace Ljpeg {

using RawEnc::Bytes;
using RawEnc::Row;
using RawEnc::Rows;

struct Table {
    unsigned char counts[16] = {0};
    std::vector<unsigned char> values;
};

// Code lengths from symbol counts as the standard's procedure makes them: a
// reserved symbol keeps the all-ones code free, lengths are limited to 16.
inline Table TableFromCounts(const std::vector<long>& symbolCounts)
{
    std::vector<long> freq(257, 0);
    for (size_t i = 0; i < symbolCounts.size() && i < 256; ++i)
        freq[i] = symbolCounts[i];
    freq[256] = 1;
    std::vector<int> size(257, 0), others(257, -1);
    for (;;) {
        int v1 = -1, v2 = -1;
        for (int i = 0; i < 257; ++i)
            if (freq[size_t(i)] > 0 && (v1 < 0 || freq[size_t(i)] <= freq[size_t(v1)]))
                v1 = i;
        for (int i = 0; i < 257; ++i)
            if (i != v1 && freq[size_t(i)] > 0 && (v2 < 0 || freq[size_t(i)] <= freq[size_t(v2)]))
                v2 = i;
        if (v2 < 0)
            break;
        freq[size_t(v1)] += freq[size_t(v2)];
        freq[size_t(v2)] = 0;
        ++size[size_t(v1)];
        while (others[size_t(v1)] >= 0) {
            v1 = others[size_t(v1)];
            ++size[size_t(v1)];
        }
        others[size_t(v1)] = v2;
        ++size[size_t(v2)];
        while (others[size_t(v2)] >= 0) {
            v2 = others[size_t(v2)];
            ++size[size_t(v2)];
        }
    }
    std::vector<int> bits(40, 0);
    for (int i = 0; i < 257; ++i)
        if (size[size_t(i)])
            ++bits[size_t(size[size_t(i)])];
    for (int i = 39; i > 16; --i) {
        while (bits[size_t(i)] > 0) {
            int j = i - 2;
            while (bits[size_t(j)] == 0)
                --j;
            bits[size_t(i)] -= 2;
            bits[size_t(i - 1)] += 1;
            bits[size_t(j + 1)] += 2;
            bits[size_t(j)] -= 1;
        }
    }
    int i = 16;
    while (bits[size_t(i)] == 0)
        --i;
    bits[size_t(i)] -= 1;  // the reserved symbol's code
    Table t;
    for (int k = 1; k <= 16; ++k)
        t.counts[k - 1] = static_cast<unsigned char>(bits[size_t(k)]);
    // Symbols by code length (their order after the length procedure), then value.
    std::vector<int> order;
    for (int s = 0; s < 256; ++s)
        if (size[size_t(s)])
            order.push_back(s);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return size[size_t(a)] < size[size_t(b)]; });
    for (int s : order)
        t.values.push_back(static_cast<unsigned char>(s));
    return t;
}

inline RawEnc::Code CodeOf(const Table& t) { return RawEnc::CanonicalCode(t.counts, t.values.data()); }

// A marker segment: marker, length (the body plus 2), body.
inline Bytes Segment(unsigned marker, const Bytes& body)
{
    Bytes out = {0xFF, static_cast<unsigned char>(marker), static_cast<unsigned char>((body.size() + 2) >> 8),
                 static_cast<unsigned char>(body.size() + 2)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes TableBytes(unsigned slot, const Table& t)
{
    Bytes out = {static_cast<unsigned char>(slot)};
    out.insert(out.end(), t.counts, t.counts + 16);
    out.insert(out.end(), t.values.begin(), t.values.end());
    return out;
}

// Entropy-coded bits of one interval; Bytes() pads with ones and stuffs.
class EntropyWriter {
public:
    void Put(uint32_t value, int n) { m_bits.Put(value, n); }
    void Symbol(const RawEnc::Code& code, int s) { RawEnc::PutSymbol(m_bits, code, s); }
    void Finish(Bytes& out)
    {
        while (m_bits.Bits() % 8)
            m_bits.Put(1, 1);
        for (unsigned char b : m_bits.Data()) {
            out.push_back(b);
            if (b == 0xFF)
                out.push_back(0x00);
        }
        m_bits = RawEnc::MsbBitWriter();
    }

private:
    RawEnc::MsbBitWriter m_bits;
};

// A difference of 16 bits as the standard codes it: (category, bits); 32768
// (and -32768) is category 16.
inline std::pair<int, uint32_t> Category16(uint32_t d16)
{
    d16 &= 0xFFFF;
    if (d16 == 0x8000)
        return {16, 0x8000};
    const int d = d16 < 0x8000 ? int(d16) : int(d16) - 65536;
    return RawEnc::Category(d);
}

enum class Luma { None, H2V1, H2V2 };

struct Frame {
    unsigned precision = 16;
    unsigned pointTransform = 0;
    unsigned predictor = 1;
    unsigned width = 0;
    unsigned height = 0;
    unsigned components = 1;
    unsigned restartRows = 0;  // a restart interval of this many rows; 0: none
    unsigned sof = 0xC3;
    bool category16Bits = false;  // category 16 followed by 16 bits
    Luma luma = Luma::None;
    bool driAlways = false;       // write DRI even without restarts
    unsigned driValue = 0;        // DRI value to write in place of restartRows x width (when not 0)
};

// A whole stream in parts, so that a test can reorder or damage them.
struct Stream {
    Bytes sof, dht, dri, sos, data;
    Bytes Whole() const
    {
        Bytes out = {0xFF, 0xD8};
        for (const Bytes* b : {&dht, &sof, &dri, &sos, &data})
            out.insert(out.end(), b->begin(), b->end());
        out.push_back(0xFF);
        out.push_back(0xD9);
        return out;
    }
};

inline int32_t PredictOf(unsigned p, int32_t a, int32_t b, int32_t c)
{
    switch (p) {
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

// One coded difference: table, category, extra bits (count, value).
struct Coded {
    int table;
    int category;
    int nbits;
    uint32_t bits;
    bool restartBefore;  // an interval ends before this difference
};

inline void AddDifference(std::vector<Coded>& out, int table, uint32_t d16, bool sixteenBits, bool restart = false)
{
    const auto c = Category16(d16);
    const int n = c.first == 16 ? (sixteenBits ? 16 : 0) : c.first;
    out.push_back({table, c.first, n, c.second, restart});
}

// Writes the differences with tables built from their counts; `tables` gets
// the tables used (one per table index up to the largest).
// `markers` false: an interval's end is only padded to a byte (CR2 slices).
inline Bytes WriteEntropy(const std::vector<Coded>& diffs, std::vector<Table>& tables, bool leafRst = false,
                          bool markers = true)
{
    int count = 0;
    for (const Coded& c : diffs)
        count = std::max(count, c.table + 1);
    std::vector<std::vector<long>> freq(size_t(count), std::vector<long>(256, 0));
    for (const Coded& c : diffs)
        ++freq[size_t(c.table)][size_t(c.category)];
    tables.clear();
    std::vector<RawEnc::Code> codes;
    for (auto& f : freq) {
        if (std::all_of(f.begin(), f.end(), [](long v) { return v == 0; }))
            f[0] = 1;
        tables.push_back(TableFromCounts(f));
        codes.push_back(CodeOf(tables.back()));
    }
    Bytes out;
    EntropyWriter w;
    unsigned rst = 0;
    for (const Coded& c : diffs) {
        if (c.restartBefore) {
            w.Finish(out);
            if (markers) {
                out.push_back(0xFF);
                out.push_back(static_cast<unsigned char>(0xD0 + (leafRst ? (rst * 3) & 15 : rst & 7)));
            }
            ++rst;
        }
        w.Symbol(codes[size_t(c.table)], c.category);
        w.Put(c.bits, c.nbits);
    }
    w.Finish(out);
    return out;
}

// The standard stream. `rows`: height rows of width x components samples of
// `precision` bits (for the reduced layouts width pixels of Y, Cb, Cr, the
// chroma taken from the first pixel of each block). `decoded` receives what a
// decoder delivers: the samples shifted right by the point transform (and the
// chroma of each block spread over it).
inline Stream Encode(const Frame& f, const Rows& rows, Rows* decoded = nullptr)
{
    const unsigned n = f.luma == Luma::None ? f.components : 3;
    const unsigned pt = f.pointTransform;
    Rows v(f.height, Row(size_t(f.width) * n, 0));
    for (unsigned y = 0; y < f.height; ++y)
        for (size_t i = 0; i < v[y].size(); ++i)
            v[y][i] = static_cast<uint16_t>(rows[y][i] >> pt);
    std::vector<Coded> diffs;
    if (f.luma == Luma::None) {
        const int32_t base = int32_t(1) << (f.precision - pt - 1);
        for (unsigned y = 0; y < f.height; ++y) {
            const bool restart = f.restartRows && y > 0 && y % f.restartRows == 0;
            const bool first = y == 0 || restart;
            for (unsigned x = 0; x < f.width; ++x) {
                for (unsigned c = 0; c < n; ++c) {
                    const size_t i = size_t(x) * n + c;
                    int32_t p;
                    if (first)
                        p = x == 0 ? base : v[y][i - n];
                    else if (x == 0)
                        p = v[y - 1][i];
                    else
                        p = PredictOf(f.predictor, v[y][i - n], v[y - 1][i], v[y - 1][i - n]);
                    AddDifference(diffs, int(c), uint32_t(v[y][i] - p), f.category16Bits, restart && x == 0 && c == 0);
                }
            }
        }
    } else {
        // Chroma from the block's first pixel; luma in the decoder's chain order.
        const bool v2 = f.luma == Luma::H2V2;
        int32_t run[3] = {0x4000, 0x4000, 0x4000};
        for (unsigned y = 0; y < f.height; y += v2 ? 2 : 1) {
            for (unsigned x = 0; x < f.width; x += 2) {
                const size_t i = size_t(x) * 3;
                std::vector<uint16_t*> lumas = {&v[y][i], &v[y][i + 3]};
                if (v2) {
                    lumas.push_back(&v[y + 1][i]);
                    lumas.push_back(&v[y + 1][i + 3]);
                }
                for (uint16_t* l : lumas) {
                    AddDifference(diffs, 0, uint32_t(*l - run[0]), false);
                    run[0] = *l;
                }
                for (int c = 1; c < 3; ++c) {
                    const uint16_t value = v[y][i + size_t(c)];
                    AddDifference(diffs, c, uint32_t(value - run[c]), false);
                    run[c] = value;
                    for (unsigned yy = y; yy < y + (v2 ? 2 : 1); ++yy) {
                        v[yy][i + size_t(c)] = value;
                        v[yy][i + 3 + size_t(c)] = value;
                    }
                }
            }
            // The next row (pair) starts from the first pixel of this one's last row.
            const Row& last = v[y + (v2 ? 1 : 0)];
            run[0] = last[0];
            run[1] = last[1];
            run[2] = last[2];
        }
    }
    std::vector<Table> tables;
    Stream s;
    s.data = WriteEntropy(diffs, tables);
    {
        Bytes body;
        for (size_t t = 0; t < tables.size(); ++t) {
            const Bytes tb = TableBytes(unsigned(t), tables[t]);
            body.insert(body.end(), tb.begin(), tb.end());
        }
        s.dht = Segment(0xC4, body);
    }
    Bytes sof = {static_cast<unsigned char>(f.precision), static_cast<unsigned char>(f.height >> 8),
                 static_cast<unsigned char>(f.height), static_cast<unsigned char>(f.width >> 8),
                 static_cast<unsigned char>(f.width), static_cast<unsigned char>(n)};
    for (unsigned c = 0; c < n; ++c) {
        unsigned char hv = 0x11;
        if (c == 0 && f.luma == Luma::H2V1)
            hv = 0x21;
        if (c == 0 && f.luma == Luma::H2V2)
            hv = 0x22;
        sof.insert(sof.end(), {static_cast<unsigned char>(c + 1), hv, 0});
    }
    s.sof = Segment(f.sof, sof);
    const unsigned dri = f.driValue ? f.driValue : f.restartRows * f.width;
    if (f.restartRows || f.driAlways || f.driValue)
        s.dri = Segment(0xDD, {static_cast<unsigned char>(dri >> 8), static_cast<unsigned char>(dri)});
    Bytes sos = {static_cast<unsigned char>(n)};
    for (unsigned c = 0; c < n; ++c)
        sos.insert(sos.end(), {static_cast<unsigned char>(c + 1), static_cast<unsigned char>(c << 4)});
    sos.insert(sos.end(), {static_cast<unsigned char>(f.predictor), 0, static_cast<unsigned char>(pt)});
    s.sos = Segment(0xDA, sos);
    if (decoded)
        *decoded = v;
    return s;
}

// --- CR2 -----------------------------------------------------------------------

// The CR2 data: `rows` of width MCUs of `components` samples (the frame's
// components plus the sub-sample count; the first 1 + subSamples are luma).
// Returns the DHT segment's content (tables 0 and 1) in `dht` and the entropy
// data. Prediction: luma from the last luma, the rest from the left, the first
// MCU of a row from the first MCU of the row before (`initial` for row 0).
struct Cr2Stream {
    Bytes dht, data;
};

// `sliceRows`: the data padded to a byte after every so many rows (0: never).
inline Cr2Stream EncodeCr2(const Rows& rows, unsigned components, unsigned subSamples, int initial,
                           unsigned sliceRows = 0)
{
    std::vector<int32_t> vpred(components, initial), cur(components, 0);
    std::vector<Coded> diffs;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const bool slice = sliceRows && r > 0 && r % sliceRows == 0;
        int32_t luma = 0;
        for (size_t x = 0; x * components < row.size(); ++x) {
            for (unsigned i = 0; i < components; ++i) {
                const int32_t value = row[x * components + i];
                int32_t p;
                if ((x > 0 || i > 0) && subSamples && i <= subSamples)
                    p = luma;
                else if (x > 0)
                    p = cur[i];
                else
                    p = vpred[i];
                const int d = value - p;  // -65535 to 65535: all 16 bits of category 16 are read
                const auto c = RawEnc::Category(d);
                diffs.push_back({i <= subSamples ? 0 : 1, c.first, c.first, c.second, slice && x == 0 && i == 0});
                if (x == 0 && !((x > 0 || i > 0) && subSamples && i <= subSamples))
                    vpred[i] = value;
                cur[i] = value;
                if (i <= subSamples)
                    luma = value;
            }
        }
    }
    std::vector<Table> tables;
    Cr2Stream s;
    s.data = WriteEntropy(diffs, tables, false, false);
    while (tables.size() < 2)
        tables.push_back(tables.back());
    for (size_t t = 0; t < 2; ++t) {
        const Bytes tb = TableBytes(unsigned(t), tables[t]);
        s.dht.insert(s.dht.end(), tb.begin(), tb.end());
    }
    return s;
}

// --- Leaf ------------------------------------------------------------------------

struct LeafFrame {
    unsigned precision = 16;
    unsigned pointTransform = 0;
    unsigned predictor = 1;
    unsigned width = 0;   // MCUs per row
    unsigned height = 0;
    unsigned frameComponents = 1;
    unsigned subSamples = 0;   // the first component sampled 2x1 (1) or 2x2 (3)
    unsigned dri = 0;          // 0: no DRI segment (a restart every row)
};

// `rows`: width MCUs of frameComponents + subSamples mcuSlots; the samples are
// coded as they stand (no point transform shift). Luma mcuSlots use table 0,
// chroma mcuSlots table 1 (with sub-samples); otherwise slot j uses table j.
inline Bytes EncodeLeaf(const LeafFrame& f, const Rows& rows)
{
    const unsigned mcuSlots = f.frameComponents + f.subSamples;
    const unsigned precision = f.precision - f.pointTransform;
    const unsigned interval = f.dri ? f.dri : 1;
    std::vector<int32_t> vpred(mcuSlots, 0);
    std::vector<Coded> diffs;
    for (unsigned r = 0; r < f.height; ++r) {
        const bool restart = (uint64_t(r) * f.width) % interval == 0;
        if (restart)
            std::fill(vpred.begin(), vpred.end(), int32_t(1) << (precision - 1));
        int32_t luma = 0;
        for (unsigned x = 0; x < f.width; ++x) {
            for (unsigned j = 0; j < mcuSlots; ++j) {
                const size_t i = size_t(x) * mcuSlots + j;
                const int32_t value = rows[r][i];
                int32_t p;
                if ((x > 0 || j > 0) && f.subSamples && j <= f.subSamples)
                    p = luma;
                else if (x == 0)
                    p = vpred[j];
                else
                    p = rows[r][i - mcuSlots];
                if (x > 0 && r > 0) {
                    const int32_t a = p, b = rows[r - 1][i], c = rows[r - 1][i - mcuSlots];
                    p = f.predictor >= 1 && f.predictor <= 7 ? PredictOf(f.predictor, a, b, c) : 0;
                }
                const int table = f.subSamples ? (j <= f.subSamples ? 0 : 1) : int(j);
                AddDifference(diffs, table, uint32_t(value - p), false, restart && r > 0 && x == 0 && j == 0);
                if (x == 0 && !((x > 0 || j > 0) && f.subSamples && j <= f.subSamples))
                    vpred[j] = value;
                if (j <= f.subSamples)
                    luma = value;
            }
        }
    }
    std::vector<Table> tables;
    const Bytes data = WriteEntropy(diffs, tables, true);
    Bytes out = {0xFF, 0xD8};
    const unsigned char m = f.subSamples == 1 ? 0x21 : f.subSamples == 3 ? 0x22 : 0x11;
    Bytes sof = {static_cast<unsigned char>(f.precision), static_cast<unsigned char>(f.height >> 8),
                 static_cast<unsigned char>(f.height), static_cast<unsigned char>(f.width >> 8),
                 static_cast<unsigned char>(f.width), static_cast<unsigned char>(f.frameComponents)};
    for (unsigned c = 0; c < f.frameComponents; ++c)
        sof.insert(sof.end(), {static_cast<unsigned char>(c + 1), c == 0 ? m : static_cast<unsigned char>(0x11), 0});
    const Bytes sofSeg = Segment(0xC3, sof);
    out.insert(out.end(), sofSeg.begin(), sofSeg.end());
    for (size_t t = 0; t < tables.size(); ++t) {
        const Bytes seg = Segment(0xC4, TableBytes(unsigned(t), tables[t]));
        out.insert(out.end(), seg.begin(), seg.end());
    }
    if (f.dri) {
        const Bytes seg = Segment(0xDD, {static_cast<unsigned char>(f.dri >> 8), static_cast<unsigned char>(f.dri)});
        out.insert(out.end(), seg.begin(), seg.end());
    }
    Bytes sos = {static_cast<unsigned char>(f.frameComponents)};
    for (unsigned c = 0; c < f.frameComponents; ++c)
        sos.insert(sos.end(), {static_cast<unsigned char>(c + 1), static_cast<unsigned char>(c == 0 ? 0 : 0x11)});
    sos.insert(sos.end(), {static_cast<unsigned char>(f.predictor), 0, static_cast<unsigned char>(f.pointTransform)});
    const Bytes sosSeg = Segment(0xDA, sos);
    out.insert(out.end(), sosSeg.begin(), sosSeg.end());
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// --- CRW ------------------------------------------------------------------------

// Blocks of 64 samples on the fixed tables `first` and `second` (counts and
// values): each sample the difference to the running value of its parity
// (both 512 at every multiple of rowWidth), the block's first difference
// coded against the first difference of the block before, the other 63 as
// runs of zeros and categories. With `lowBits`, each sample's two low bits go
// to the area written before the compressed data (four samples a byte, the
// first in the top bits) and the rest is coded. The samples are padded with
// zeros to whole blocks.
inline Bytes EncodeCrw(std::vector<uint16_t> samples, unsigned rowWidth, const unsigned char* firstCounts,
                       const unsigned char* firstValues, const unsigned char* secondCounts,
                       const unsigned char* secondValues, bool lowBits, size_t lowArea = 0)
{
    const RawEnc::Code first = RawEnc::CanonicalCode(firstCounts, firstValues);
    const RawEnc::Code second = RawEnc::CanonicalCode(secondCounts, secondValues);
    const size_t blocks = (samples.size() + 63) / 64;
    samples.resize(blocks * 64, 0);
    Bytes low;
    if (lowBits) {
        // The decoder skips rowWidth x height / 4 bytes (`lowArea`) to the data.
        low.assign(std::max(lowArea, blocks * 16), 0);
        for (size_t i = 0; i < samples.size(); ++i) {
            low[i / 4] = static_cast<unsigned char>(low[i / 4] | (samples[i] & 3) << (6 - 2 * (i % 4)));
            samples[i] = static_cast<uint16_t>(samples[i] >> 2);
        }
    }
    RawEnc::MsbBitWriter w;
    int32_t base[2] = {512, 512};
    int32_t runningFirst = 0;
    size_t count = 0;
    for (size_t b = 0; b < blocks; ++b) {
        int32_t diff[64];
        for (int i = 0; i < 64; ++i) {
            if (count % rowWidth == 0)
                base[0] = base[1] = 512;
            ++count;
            const int32_t s = samples[b * 64 + size_t(i)];
            diff[i] = s - base[i & 1];
            base[i & 1] = s;
        }
        const int32_t coded0 = diff[0] - runningFirst;
        runningFirst = diff[0];
        const auto c0 = RawEnc::Category(coded0);
        RawEnc::PutSymbol(w, first, c0.first);
        w.Put(c0.second, c0.first);
        int last = 0;
        for (int k = 1; k < 64; ++k)
            if (diff[k])
                last = k;
        int run = 0;
        for (int k = 1; k <= last; ++k) {
            if (!diff[k]) {
                ++run;
                continue;
            }
            while (run >= 16) {
                RawEnc::PutSymbol(w, second, 0xF0);
                run -= 16;
            }
            const auto c = RawEnc::Category(diff[k]);
            RawEnc::PutSymbol(w, second, run << 4 | c.first);
            w.Put(c.second, c.first);
            run = 0;
        }
        if (last < 63)
            RawEnc::PutSymbol(w, second, 0x00);
    }
    while (w.Bits() % 8)
        w.Put(1, 1);
    Bytes out = low;
    for (unsigned char byte : w.Data()) {
        out.push_back(byte);
        if (byte == 0xFF)
            out.push_back(0x00);
    }
    return out;
}

// Canon's 10-bit data: samples packed most significant first into 16-bit
// words of the byte order.
inline Bytes EncodeCanon10(const std::vector<uint16_t>& samples, bool big)
{
    RawEnc::MsbBitWriter w;
    for (uint16_t s : samples)
        w.Put(s & 0x3FF, 10);
    w.Align(16);
    Bytes out;
    const Bytes& d = w.Data();
    for (size_t i = 0; i + 1 < d.size(); i += 2) {
        out.push_back(big ? d[i] : d[i + 1]);
        out.push_back(big ? d[i + 1] : d[i]);
    }
    return out;
}

} // namespace Ljpeg
} // namespace OmbriTest
