#pragma once
// Test encoders of the raw sample formats, written from the decoders' rules:
// an MSB-first and an LSB-first bit writer, a canonical Huffman encoder from
// counts and values (and from explicit codes), and one encoder per codec. Each
// takes the rows to encode and returns the stream bytes; where a format cannot
// hold every sample exactly, the encoder also returns what the decoder will
// produce. `ends` receives the stream position after each row, as a decoder
// reading byte by byte leaves it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace OmbriTest {
namespace RawEnc {

using Bytes = std::vector<unsigned char>;
using Row = std::vector<uint16_t>;
using Rows = std::vector<Row>;

class MsbBitWriter {
public:
    void Put(uint32_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            if (m_bits % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= static_cast<unsigned char>(0x80 >> (m_bits % 8));
            ++m_bits;
        }
    }
    size_t Bits() const { return m_bits; }
    size_t BytesUsed() const { return (m_bits + 7) / 8; }
    // Zero bits up to the next multiple of `bits`.
    void Align(int bits)
    {
        while (m_bits % size_t(bits))
            Put(0, 1);
    }
    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
    size_t m_bits = 0;
};

class LsbBitWriter {
public:
    void Put(uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i) {
            if (m_bits % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= static_cast<unsigned char>(1 << (m_bits % 8));
            ++m_bits;
        }
    }
    size_t BytesUsed() const { return (m_bits + 7) / 8; }
    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
    size_t m_bits = 0;
};

// symbol -> (code, length)
using Code = std::map<int, std::pair<uint32_t, int>>;

inline Code CanonicalCode(const unsigned char* counts, const unsigned char* values)
{
    Code code;
    uint32_t c = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++c) {
            if (!code.count(values[k]))
                code[values[k]] = {c, length};
            ++k;
        }
        c <<= 1;
    }
    return code;
}

// Pairs (length, code aligned to bit 15); the symbol is the index.
inline Code ExplicitCode(const std::vector<unsigned short>& pairs)
{
    Code code;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] >= 1 && pairs[i] <= 16)
            code[int(i / 2)] = {uint32_t(pairs[i + 1]) >> (16 - pairs[i]), pairs[i]};
    }
    return code;
}

inline void PutSymbol(MsbBitWriter& w, const Code& code, int symbol)
{
    auto it = code.find(symbol);
    if (it == code.end())
        throw std::runtime_error("symbol without a code");
    w.Put(it->second.first, it->second.second);
}

// The JPEG-style difference: (bits, value).
inline std::pair<int, uint32_t> Category(int d)
{
    int b = 0;
    while ((std::abs(d) >> b) != 0)
        ++b;
    const uint32_t u = d >= 0 ? uint32_t(d) : uint32_t(d + (1 << b) - 1);
    return {b, u};
}

inline void PutWord(Bytes& out, uint32_t w, bool big)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(big ? w >> (24 - 8 * i) : w >> (8 * i)));
}

// --- Bit-packed unpackers ---------------------------------------------------

// Raw12Bit (reversed = false), Raw12BitR (true); skip16 adds the dropped byte
// of PackedRaw and Nikon12Bit (written as 0xEE, which the decoder must ignore).
inline Bytes EncodeByteGroups(const Rows& rows, bool reversed, bool skip16, std::vector<int64_t>* ends = nullptr)
{
    Bytes out;
    auto put = [&](unsigned b) {
        if (skip16 && out.size() % 16 == 15)
            out.push_back(0xEE);
        out.push_back(static_cast<unsigned char>(b));
    };
    int phase = 0;
    unsigned s0 = 0;
    for (const Row& row : rows) {
        for (uint16_t s : row) {
            s &= 0xFFF;
            if (phase == 0) {
                s0 = s;
                phase = 1;
                // the first two bytes need the second sample's high bits; write later
                continue;
            }
            const unsigned s1 = s;
            if (reversed) {
                put(s0 & 0xFF);
                put((s0 >> 8) | (s1 & 0x0F) << 4);
                put(s1 >> 4);
            } else {
                put(s0 >> 4);
                put((s0 & 0x0F) << 4 | s1 >> 8);
                put(s1 & 0xFF);
            }
            phase = 0;
        }
    }
    if (phase == 1) {
        if (reversed) {
            put(s0 & 0xFF);
            put(s0 >> 8);
        } else {
            put(s0 >> 4);
            put((s0 & 0x0F) << 4);
        }
    }
    if (ends) {
        // Each row ends after the bytes its last sample needs.
        {
            // The position after the last byte used, offsets 15 mod 16 skipped.
            ends->clear();
            int64_t samples = 0;
            for (const Row& row : rows) {
                samples += int64_t(row.size());
                int64_t used = samples / 2 * 3 + (samples % 2 ? 2 : 0);
                int64_t pos = 0;
                for (int64_t k = 0; k < used; ++k) {
                    if (skip16 && pos % 16 == 15)
                        ++pos;
                    ++pos;
                }
                ends->push_back(pos);
            }
        }
    }
    return out;
}

// Packed12Bit (lsbFirst), Packed12BitR and Packed14BitR: one sample stream in
// 32-bit words.
inline Bytes EncodePackedWords(const Rows& rows, int k, bool lsbFirst, bool big, std::vector<int64_t>* ends = nullptr)
{
    std::vector<int> bits;
    if (ends)
        ends->clear();
    for (const Row& row : rows) {
        for (uint16_t s : row) {
            for (int i = 0; i < k; ++i)
                bits.push_back(lsbFirst ? (s >> i) & 1 : (s >> (k - 1 - i)) & 1);
        }
        if (ends)
            ends->push_back(int64_t((bits.size() + 31) / 32 * 4));
    }
    Bytes out;
    for (size_t w = 0; w < (bits.size() + 31) / 32; ++w) {
        uint32_t word = 0;
        for (int i = 0; i < 32; ++i) {
            const size_t at = w * 32 + size_t(i);
            const int b = at < bits.size() ? bits[at] : 0;
            if (lsbFirst)
                word |= uint32_t(b) << i;
            else
                word |= uint32_t(b) << (31 - i);
        }
        PutWord(out, word, big);
    }
    return out;
}

inline Bytes EncodeNikon14(const Rows& rows, std::vector<int64_t>* ends = nullptr)
{
    Bytes out;
    if (ends)
        ends->clear();
    for (const Row& row : rows) {
        Bytes r;
        for (size_t i = 0; i < row.size(); i += 4) {
            uint32_t s[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < 4 && i + k < row.size(); ++k)
                s[k] = row[i + k] & 0x3FFF;
            r.push_back(static_cast<unsigned char>(s[0]));
            r.push_back(static_cast<unsigned char>(s[0] >> 8 | (s[1] & 3) << 6));
            r.push_back(static_cast<unsigned char>(s[1] >> 2));
            r.push_back(static_cast<unsigned char>(s[1] >> 10 | (s[2] & 15) << 4));
            r.push_back(static_cast<unsigned char>(s[2] >> 4));
            r.push_back(static_cast<unsigned char>(s[2] >> 12 | (s[3] & 63) << 2));
            r.push_back(static_cast<unsigned char>(s[3] >> 6));
        }
        while (r.size() % 16)
            r.push_back(0xAB);  // the skipped tail
        out.insert(out.end(), r.begin(), r.end());
        if (ends)
            ends->push_back(int64_t(out.size()));
    }
    return out;
}

// --- Huffman decoders ---------------------------------------------------------

// Nikon: the predictor values before the curve are encoded; returns false (in
// `ok`) when a difference has no symbol in the tree of its row.
struct NikonTables {
    const unsigned char* counts[6];
    const unsigned char* values[6];
};

inline Bytes EncodeNikon(const Rows& rows, const NikonTables& t, unsigned tree, unsigned split,
                         const unsigned short* predictors, std::vector<int64_t>* ends, bool* ok)
{
    MsbBitWriter w;
    int16_t vpred[2][2] = {{int16_t(predictors[0]), int16_t(predictors[1])}, {int16_t(predictors[2]), int16_t(predictors[3])}};
    unsigned current = tree;
    if (ok)
        *ok = true;
    if (ends)
        ends->clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (split && r == split)
            current = tree + 1;
        // symbols by (len, shl)
        std::map<int, std::vector<int>> byLen;
        const Code code = CanonicalCode(t.counts[current], t.values[current]);
        for (const auto& e : code)
            byLen[e.first & 15].push_back(e.first);
        int16_t hpred[2] = {0, 0};
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const int16_t pred = i < 2 ? vpred[r & 1][i] : hpred[i & 1];
            const int d = int(rows[r][i]) - int(pred);
            const int len = Category(d).first;
            bool done = false;
            for (int s : byLen[len]) {
                const int shl = s >> 4;
                if (shl == 0) {
                    const auto c = Category(d);
                    PutSymbol(w, code, s);
                    w.Put(c.second, len);
                    done = true;
                    break;
                }
                // The value the decoder makes of u with this shift.
                for (uint32_t u = 0; u < (1u << (len - shl)) && !done; ++u) {
                    int diff = int(((u * 2 + 1) << shl) >> 1);
                    if (((diff >> (len - 1)) & 1) == 0)
                        diff = diff - (1 << len);
                    if (diff == d) {
                        PutSymbol(w, code, s);
                        w.Put(u, len - shl);
                        done = true;
                    }
                }
                if (done)
                    break;
            }
            if (!done) {
                if (ok)
                    *ok = false;
                PutSymbol(w, code, code.begin()->first);
            }
            const int16_t v = int16_t(pred + d);
            if (i < 2)
                vpred[r & 1][i] = v;
            hpred[i & 1] = v;
        }
        if (ends)
            ends->push_back(int64_t(w.BytesUsed()));
    }
    return w.Data();
}

// Pentax and Samsung Huffman: the same predictors and differences.
inline Bytes EncodePredictedHuffman(const Rows& rows, const Code& code, std::vector<int64_t>* ends = nullptr)
{
    MsbBitWriter w;
    int16_t vpred[2][2] = {{0, 0}, {0, 0}};
    if (ends)
        ends->clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        int16_t hpred[2] = {0, 0};
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const int16_t pred = i < 2 ? vpred[r & 1][i] : hpred[i & 1];
            const int d = int16_t(rows[r][i] - uint16_t(pred));
            const auto c = Category(d);
            PutSymbol(w, code, c.first);
            w.Put(c.second, c.first);
            const int16_t v = int16_t(rows[r][i]);
            if (i < 2)
                vpred[r & 1][i] = v;
            hpred[i & 1] = v;
        }
        if (ends)
            ends->push_back(int64_t(w.BytesUsed()));
    }
    return w.Data();
}

// Sony Huffman: columns (rows here) with the running sum; odd counts code only
// the even positions.
inline Bytes EncodeSonyHuffman(const Rows& columns, const Code& code, std::vector<int64_t>* ends = nullptr)
{
    MsbBitWriter w;
    uint16_t sum = 0;
    if (ends)
        ends->clear();
    for (const Row& col : columns) {
        const size_t n = col.size();
        std::vector<size_t> order;
        for (size_t k = 0; k < n; k += 2)
            order.push_back(k);
        if (n % 2 == 0)
            for (size_t k = 1; k < n; k += 2)
                order.push_back(k);
        for (size_t k : order) {
            const int d = int16_t(uint16_t(col[k] - sum));
            const auto c = Category(d);
            PutSymbol(w, code, c.first);
            w.Put(c.second, c.first);
            sum = col[k];
        }
        if (ends)
            ends->push_back(int64_t(w.BytesUsed()));
    }
    return w.Data();
}

// Olympus: mirrors the decoder's carry records and prediction. `bitEnds`, when
// given, receives the bit position after each sample, rows one after the other.
inline Bytes EncodeOlympus(const Rows& rows, std::vector<int64_t>* ends = nullptr,
                           std::vector<size_t>* bitEnds = nullptr)
{
    MsbBitWriter w;
    const size_t width = rows.empty() ? 0 : rows[0].size();
    std::vector<uint16_t> lines[2] = {std::vector<uint16_t>(width, 0), std::vector<uint16_t>(width, 0)};
    if (ends)
        ends->clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<uint16_t>& line = lines[r & 1];
        const Row& row = rows[r];
        int carry[2][3] = {{0, 0, 0}, {0, 0, 0}};
        for (size_t i = 0; i < width; ++i) {
            int* c = carry[i & 1];
            const int k = c[2] < 3 ? 2 : 0;
            int nbits = 2 + k;
            while ((unsigned(c[0]) & 0xFFFF) >> (nbits + k))
                ++nbits;
            int pred;
            const int n = line[i];
            if (i < 2) {
                pred = n;
            } else {
                const int wv = row[i - 2], nw = line[i - 2];
                if ((wv < nw && nw < n) || (n < nw && nw < wv))
                    pred = (std::abs(wv - nw) > 32 || std::abs(n - nw) > 32) ? wv + n - nw : (wv + n) >> 1;
                else
                    pred = std::abs(n - nw) < std::abs(wv - nw) ? wv : n;
                line[i - 2] = row[i - 2];
            }
            const int v = int16_t(uint16_t(row[i] - pred));
            const int low = v & 3;
            const int diff = (v - low) / 4;
            const int m = diff - c[1];
            const int sign = m < 0 ? -1 : 0;
            const int c0 = m < 0 ? ~m : m;
            const int high = c0 >> nbits;
            w.Put(unsigned((sign ? 4 : 0) | low), 3);
            if (high < 12) {
                w.Put(1, high + 1);
            } else {
                w.Put(0, 12);
                w.Put(unsigned(high << 1), 16 - nbits);
            }
            w.Put(unsigned(c0) & ((1u << nbits) - 1), nbits);
            if (bitEnds)
                bitEnds->push_back(w.Bits());
            c[0] = c0;
            const int d2 = (c0 ^ sign) + c[1];
            c[1] = (d2 * 3 + c[1]) >> 5;
            c[2] = c0 > 16 ? 0 : c[2] + 1;
        }
        for (size_t j = width >= 2 ? width - 2 : 0; j < width; ++j)
            line[j] = row[j];
        if (ends)
            ends->push_back(int64_t(w.BytesUsed()));
    }
    return w.Data();
}

// --- Adaptive and block formats ---------------------------------------------

// Bits of a signed value in l bits (two's complement), or -1 when none fits up to 16.
inline int SignedLength(int d)
{
    for (int l = 0; l <= 16; ++l) {
        const int lo = l ? -(1 << (l - 1)) : 0, hi = l ? (1 << (l - 1)) - 1 : 0;
        if (d >= lo && d <= hi)
            return l;
    }
    return -1;
}

// Flushes MSB-first bits as 32-bit words of the byte order, padded to a word.
inline void PutWords(Bytes& out, MsbBitWriter& w, bool big)
{
    w.Align(32);
    const Bytes& b = w.Data();
    for (size_t i = 0; i < b.size(); i += 4)
        PutWord(out, uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | b[i + 3], big);
}

// A length change for one of the four Samsung lengths: op 0 keep, 1 up, 2 down, 3 explicit.
inline void PutLengthOp(MsbBitWriter& w, int& len, int need, std::vector<int>& explicitLengths)
{
    (void)w;
    if (need == len) {
        explicitLengths.push_back(-1);
    } else if (need == len + 1) {
        explicitLengths.push_back(-2);
        len = need;
    } else if (need == len - 1) {
        explicitLengths.push_back(-3);
        len = need;
    } else {
        explicitLengths.push_back(need);
        len = need;
    }
}

// SamsungCodec: `dirs` chooses per block the direction (0 left, 1 above); the
// lengths are the smallest that hold the block's differences.
inline Bytes EncodeSamsung(const Rows& rows, bool big, std::vector<int64_t>* ends = nullptr, int dirPattern = 0)
{
    Bytes out;
    std::vector<Row> kept;
    if (ends)
        ends->clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const int count = int(row.size());
        MsbBitWriter w;
        int len[4];
        for (int& l : len)
            l = r < 2 ? 7 : 4;
        auto above = [&](int which, int col) -> int {
            if (kept.size() < size_t(which) + 1)
                return 0;
            const Row& v = kept[kept.size() - 1 - size_t(which)];
            return col < int(v.size()) && col < count ? v[size_t(col)] : 0;
        };
        for (int t = 0, block = 0; t < count; t += 16, ++block) {
            const int dir = dirPattern == 2 ? (block + int(r)) & 1 : dirPattern;
            int d[16];
            int need[4] = {0, 0, 0, 0};
            for (int c = 0; c < 16; ++c) {
                const int j = c < 8 ? 2 * c : 2 * (c - 8) + 1;
                const int col = t + j;
                int pred;
                if (dir == 0)
                    pred = t == 0 ? 128 : row[size_t(t - 2 + (j & 1))];
                else
                    pred = above(j & 1, col);
                d[c] = col < count ? int16_t(uint16_t(row[size_t(col)] - pred)) : 0;
                const int slot = (j & 1) * 2 + (j >= 8 ? 1 : 0);
                need[slot] = std::max(need[slot], SignedLength(d[c]));
            }
            w.Put(unsigned(dir), 1);
            std::vector<int> ops;
            for (int c = 0; c < 4; ++c)
                PutLengthOp(w, len[c], std::min(need[c] + (need[c] < 15 && (block % 3 == 2) ? 1 : 0), 15), ops);
            for (int op : ops)
                w.Put(op == -1 ? 0 : op == -2 ? 1 : op == -3 ? 2 : 3, 2);
            for (int op : ops)
                if (op >= 0)
                    w.Put(unsigned(op), 4);
            // (the decoder reads each explicit length right after the four ops, in order)
            for (int c = 0; c < 16; ++c) {
                const int j = c < 8 ? 2 * c : 2 * (c - 8) + 1;
                const int l = len[(j & 1) * 2 + (j >= 8 ? 1 : 0)];
                w.Put(uint32_t(d[c]) & (l ? (1u << l) - 1 : 0u), l);
            }
        }
        PutWords(out, w, big);
        kept.push_back(row);
        if (ends)
            ends->push_back(int64_t(out.size()));
    }
    return out;
}

// SamsungCodec5: one strip header, then the rows. `pmodes` cycles the prediction
// modes of rows from 2 on (without option bit 2); mag stays 0.
inline Bytes EncodeSamsung5(const Rows& rows, bool big, unsigned options, int initial,
                            std::vector<int64_t>* ends = nullptr, bool varyModes = true)
{
    Bytes out(16, 0);
    for (int i = 0; i < 9; ++i)
        out[size_t(i)] = 0x55;
    out[9] = static_cast<unsigned char>(options);
    out[12] = static_cast<unsigned char>(big ? initial >> 8 : initial);
    out[13] = static_cast<unsigned char>(big ? initial : initial >> 8);
    static const int kA[7] = {0, 2, 2, 4, 4, 6, 8};
    static const int kB[7] = {0, 2, 4, 4, 6, 6, 8};
    std::vector<Row> kept;
    if (ends)
        ends->clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const int count = int(row.size());
        const int parity = int(r & 1);
        Row dec(size_t(count), 0);
        MsbBitWriter w;
        auto tap = [&](int which, int col) -> int {
            if (kept.size() < size_t(which) + 1)
                return 0;
            const Row& v = kept[kept.size() - 1 - size_t(which)];
            return col >= 0 && col < count && col < int(v.size()) ? v[size_t(col)] : 0;
        };
        const int init = r < 2 ? 7 : 4;
        int remembered[3][2];
        for (auto& c : remembered)
            c[0] = c[1] = init;
        int len[4] = {init, init, init, init};
        int pmode = 7;
        for (int t = 0, block = 0; t + 15 < count; t += 16, ++block) {
            if (!(options & 4) && t % 64 == 0)
                w.Put(0, 2);  // mag + 0
            int mode = 7;
            if (options & 2) {
                mode = (varyModes && r >= 2 && block % 2) ? 3 : 7;
                w.Put(mode == 3 ? 1 : 0, 1);
            } else if (varyModes && r >= 2) {
                mode = (block + int(r)) % 8;
                w.Put(0, 1);
                w.Put(unsigned(mode), 3);
            } else if (block == 0) {
                w.Put(0, 1);
                w.Put(7, 3);
            } else {
                w.Put(1, 1);  // keep
                mode = pmode;
            }
            pmode = mode;
            int d[16];
            int need[4] = {0, 0, 0, 0};
            int xs[16];
            for (int c = 0; c < 16; ++c) {
                const int h = c < 8 ? 0 : 1;
                const int j = h == 0 ? parity + 2 * c : (1 - parity) + 2 * (c - 8);
                const int x = t + j;
                xs[c] = x;
                int pred;
                if (pmode == 7 || r < 2) {
                    pred = t == 0 ? initial : dec[size_t(t - 2 + (j & 1))];
                } else {
                    int a, b;
                    if ((j & 1) == parity) {
                        const int s = parity == 0 ? 1 : -1;
                        a = tap(0, x - 4 + kA[pmode] + s);
                        b = tap(0, x - 4 + kB[pmode] + s);
                    } else {
                        a = tap(1, x - 4 + kA[pmode]);
                        b = tap(1, x - 4 + kB[pmode]);
                    }
                    pred = (a + b + 1) >> 1;
                }
                d[c] = int16_t(uint16_t(row[size_t(x)] - pred));
                dec[size_t(x)] = row[size_t(x)];
                const int slot = 2 * h + (j >= 8 ? 1 : 0);
                need[slot] = std::max(need[slot], SignedLength(d[c]));
            }
            // Lengths: with option bit 1 always coded, else coded when they change.
            bool change = (options & 1) != 0;
            for (int c = 0; c < 4; ++c)
                change = change || need[c] > len[c];
            if (!(options & 1))
                w.Put(change ? 0 : 1, 1);
            if (change) {
                unsigned code[4];
                int newLen[4];
                for (int c = 0; c < 4; ++c) {
                    const int k = (parity * 2 + (c & 1)) % 3;
                    const int older = remembered[k][0];
                    const int want = std::min(std::max(need[c], 0), 15);
                    if (want == older) {
                        code[c] = 0;
                    } else if (want == older + 1) {
                        code[c] = 1;
                    } else if (want == older - 1) {
                        code[c] = 2;
                    } else {
                        code[c] = 3;
                    }
                    newLen[c] = code[c] == 3 ? want : older + (code[c] == 1 ? 1 : code[c] == 2 ? -1 : 0);
                    remembered[k][0] = remembered[k][1];
                    remembered[k][1] = newLen[c];
                }
                for (int c = 0; c < 4; ++c)
                    w.Put(code[c], 2);
                for (int c = 0; c < 4; ++c) {
                    if (code[c] == 3)
                        w.Put(unsigned(newLen[c]), 4);
                    len[c] = newLen[c];
                }
            }
            for (int c = 0; c < 16; ++c) {
                const int h = c < 8 ? 0 : 1;
                const int j = xs[c] - t;
                const int l = len[2 * h + (j >= 8 ? 1 : 0)];
                w.Put(uint32_t(d[c]) & (l ? (1u << l) - 1 : 0u), l);
            }
        }
        Bytes rowBytes;
        PutWords(rowBytes, w, big);
        while (rowBytes.size() % 16)
            rowBytes.push_back(0);
        out.insert(out.end(), rowBytes.begin(), rowBytes.end());
        // Columns after the last whole block decode as 0.
        for (int x = count / 16 * 16; x < count; ++x)
            dec[size_t(x)] = 0;
        kept.push_back(dec);
        if (ends)
            ends->push_back(int64_t(out.size()));
    }
    return out;
}

// Sony8Bit with the identity curve: returns the bytes and, in `decoded`, what the
// decoder gives (exact where every run of 16 spans less than 128).
inline Bytes EncodeSony8(const Rows& rows, Rows* decoded, std::vector<int64_t>* ends = nullptr)
{
    LsbBitWriter w;
    if (decoded)
        decoded->clear();
    if (ends)
        ends->clear();
    for (const Row& row : rows) {
        const int count = int(row.size());
        Row dec(row.size(), 0);
        for (int x0 = 0; x0 < count - 30; x0 += (x0 & 1) ? 31 : 1) {
            int v[16];
            for (int m = 0; m < 16; ++m)
                v[m] = std::min<int>(row[size_t(x0 + 2 * m)], 2047);
            int imax = 0, imin = 0;
            for (int m = 1; m < 16; ++m) {
                if (v[m] > v[imax])
                    imax = m;
                if (v[m] < v[imin])
                    imin = m;
            }
            if (imin == imax)
                imin = (imax + 1) % 16;
            const int mx = v[imax], mn = v[imin];
            const int span = mx - mn;
            const int sh = span < 128 ? 0 : span < 256 ? 1 : span < 512 ? 2 : span < 1024 ? 3 : 4;
            w.Put(unsigned(mx), 11);
            w.Put(unsigned(mn), 11);
            w.Put(unsigned(imax), 4);
            w.Put(unsigned(imin), 4);
            for (int m = 0; m < 16; ++m) {
                int out;
                if (m == imax) {
                    out = mx;
                } else if (m == imin) {
                    out = mn;
                } else {
                    const int q = std::min((v[m] - mn) >> sh, 127);
                    w.Put(unsigned(q), 7);
                    out = std::min(2 * (mn + (q << sh)), 4095) >> 1;
                }
                dec[size_t(x0 + 2 * m)] = uint16_t(out);
            }
        }
        if (decoded)
            decoded->push_back(dec);
        if (ends)
            ends->push_back(int64_t(w.BytesUsed()));
    }
    return w.Data();
}

// PanasonicCodec: mirrors the decoder's bit position (counting down modulo
// 0x20000 through 16 KiB blocks), the byte index (v >> 3) ^ 0x3FF0 with the
// second byte of a read taken from the next buffer byte, and the 14-sample
// blocks of shifts, predictors and non-zero markers. A read whose bits the
// layout has already fixed (a read that straddles a 16-byte group takes its
// high bits from a byte read again later; the two bytes past the buffer are
// 0) gets those bits, and the encoder goes on from what the decoder will make
// of them: `decoded` receives the samples the decoder gives, which are the
// input wherever the format can hold it. The block layout in the file: buffer
// bytes split..0x4000 first, then 0..split. `ends` gets the stream position
// after each row (whole blocks are read).
inline Bytes EncodePanasonic(const Rows& rows, unsigned split, Rows* decoded, std::vector<int64_t>* ends = nullptr)
{
    split = std::min(split, 0x4000u);
    Bytes out;
    std::vector<int> bits;  // the current block's physical bits: -1 unset, else 0 or 1 (0x4002 bytes)
    unsigned v = 0;
    bool started = false;
    auto flush = [&]() {
        if (!started)
            return;
        Bytes buf(0x4000, 0);
        for (size_t k = 0; k < 0x4000 * 8; ++k)
            if (bits[k] == 1)
                buf[k / 8] = static_cast<unsigned char>(buf[k / 8] | (1 << (k % 8)));
        out.insert(out.end(), buf.begin() + split, buf.end());
        out.insert(out.end(), buf.begin(), buf.begin() + split);
    };
    // Writes k bits of `want` where the decoder reads them; returns the value it reads.
    auto put = [&](int k, unsigned want) -> unsigned {
        if (v == 0) {
            flush();
            bits.assign(0x4002 * 8, -1);
            for (size_t b = 0x4000 * 8; b < bits.size(); ++b)
                bits[b] = 0;
            started = true;
        }
        v = (v - unsigned(k)) & 0x1FFFF;
        const unsigned p = (v >> 3) ^ 0x3FF0;
        unsigned got = 0;
        for (int j = 0; j < k; ++j) {
            const size_t at = size_t(p) * 8 + (v & 7) + size_t(j);
            if (bits[at] < 0)
                bits[at] = int((want >> j) & 1);
            got |= unsigned(bits[at]) << j;
        }
        return got;
    };
    if (decoded)
        decoded->clear();
    if (ends)
        ends->clear();
    unsigned sh = 0;
    size_t blockCount = 0;
    for (const Row& row : rows) {
        Row dec(row.size(), 0);
        int pred[2] = {0, 0};
        unsigned nonzero[2] = {0, 0};
        for (size_t i = 0; i < row.size(); ++i) {
            const int j = int(i % 14);
            if (j == 0) {
                pred[0] = pred[1] = 0;
                nonzero[0] = nonzero[1] = 0;
            }
            const int target = row[i] & 0xFFF;
            if (j % 3 == 2) {
                // Shifts 0, 1, 2 and 4 in turn over the blocks, 0 most often.
                static const unsigned kCodes[5] = {0, 1, 0, 2, 3};
                const unsigned code = put(2, kCodes[(i / 14 + blockCount) % 5]);
                sh = 4u >> (3 - code);
            }
            const int c = j & 1;
            if (nonzero[c]) {
                // The difference byte d that brings the predictor nearest the target.
                int base = pred[c] - (0x80 << sh);
                if (base < 0 || sh == 4)
                    base &= (1 << sh) - 1;
                int best = 0, bestError = std::abs(pred[c] - target);
                for (int d = 1; d < 256; ++d) {
                    const int e = std::abs(base + (d << sh) - target);
                    if (e < bestError) {
                        best = d;
                        bestError = e;
                    }
                }
                const unsigned d = put(8, unsigned(best));
                if (d) {
                    int q = pred[c] - (0x80 << sh);
                    if (q < 0 || sh == 4)
                        q &= (1 << sh) - 1;
                    pred[c] = q + int(d << sh);
                }
            } else {
                nonzero[c] = put(8, unsigned(target) >> 4);
                if (nonzero[c] || j > 11)
                    pred[c] = int(nonzero[c] << 4 | put(4, unsigned(target) & 15));
            }
            dec[i] = static_cast<uint16_t>(pred[c]);
        }
        blockCount += 1;
        if (decoded)
            decoded->push_back(dec);
        if (ends)
            ends->push_back(int64_t(out.size()) + (started ? 0x4000 : 0));
    }
    flush();
    return out;
}

// PanasonicCodec5: the samples in 16-byte blocks, laid out in 16 KiB buffers as
// the decoder reads them (split 0x2008). A row's last block is padded.
inline Bytes EncodePanasonic5(const Rows& rows, int bits, std::vector<int64_t>* ends = nullptr)
{
    Bytes logical;
    if (ends)
        ends->clear();
    for (const Row& row : rows) {
        const size_t per = bits == 14 ? 9 : 10;
        for (size_t i = 0; i < row.size(); i += per) {
            uint32_t s[10] = {0};
            for (size_t k = 0; k < per && i + k < row.size(); ++k)
                s[k] = row[i + k];
            unsigned char b[16] = {0};
            if (bits == 14) {
                for (int half = 0; half < 2; ++half) {
                    unsigned char* p = b + 7 * half;
                    const uint32_t* o = s + 4 * half;
                    p[0] = uint8_t(o[0]);
                    p[1] = uint8_t(o[0] >> 8 | (o[1] & 3) << 6);
                    p[2] = uint8_t(o[1] >> 2);
                    p[3] = uint8_t(o[1] >> 10 | (o[2] & 15) << 4);
                    p[4] = uint8_t(o[2] >> 4);
                    p[5] = uint8_t(o[2] >> 12 | (o[3] & 63) << 2);
                    p[6] = uint8_t(o[3] >> 6);
                }
                b[14] = uint8_t(s[8]);
                b[15] = uint8_t(s[8] >> 8);
            } else {
                for (int g = 0; g < 5; ++g) {
                    b[3 * g] = uint8_t(s[2 * g]);
                    b[3 * g + 1] = uint8_t(s[2 * g] >> 8 | (s[2 * g + 1] & 15) << 4);
                    b[3 * g + 2] = uint8_t(s[2 * g + 1] >> 4);
                }
                b[15] = 0x77;  // unused
            }
            logical.insert(logical.end(), b, b + 16);
        }
        // The decoder reads whole 16 KiB buffers.
        if (ends)
            ends->push_back(int64_t((logical.size() + 0x3FFF) / 0x4000 * 0x4000));
    }
    // Each 16 KiB buffer: its bytes 0x2008.. come first in the file, then 0..0x2008.
    Bytes out;
    for (size_t at = 0; at < logical.size(); at += 0x4000) {
        Bytes buf(0x4000, 0);
        std::copy(logical.begin() + long(at), logical.begin() + long(std::min(logical.size(), at + 0x4000)), buf.begin());
        out.insert(out.end(), buf.begin() + 0x2008, buf.end());
        out.insert(out.end(), buf.begin(), buf.begin() + 0x2008);
    }
    return out;
}

// PanasonicUnpacked: each sample shifted up to the top of a 16-bit word of the
// byte order. `decoded` receives what the decoder gives: a 0 at positions 2 to
// n - 3 becomes the mean of the words two to each side (the left one possibly
// already replaced), and every word is shifted back down.
inline Bytes EncodePanasonicUnpacked(const Rows& rows, int bits, bool big, Rows* decoded, std::vector<int64_t>* ends = nullptr)
{
    Bytes out;
    if (decoded)
        decoded->clear();
    if (ends)
        ends->clear();
    for (const Row& row : rows) {
        std::vector<unsigned> words;
        for (uint16_t v : row) {
            const unsigned w = (unsigned(v) << (16 - bits)) & 0xFFFF;
            words.push_back(w);
            out.push_back(static_cast<unsigned char>(big ? w >> 8 : w));
            out.push_back(static_cast<unsigned char>(big ? w : w >> 8));
        }
        for (size_t k = 2; k + 3 <= words.size(); ++k)
            if (words[k] == 0)
                words[k] = (words[k - 2] + words[k + 2]) >> 1;
        Row dec;
        for (unsigned w : words)
            dec.push_back(static_cast<uint16_t>(w >> (16 - bits)));
        if (decoded)
            decoded->push_back(dec);
        if (ends)
            ends->push_back(int64_t(out.size()));
    }
    return out;
}

} // namespace RawEnc
} // namespace OmbriTest
