#pragma once
// A test encoder of compressed Fujifilm raw data, written from the block
// decoding rules: the gradient contexts, the colour lines with their borders,
// the six passes of a block line, the X-Trans interpolated samples, and the
// header with the block-size table and the stripes. Each coded sample gets the
// value the caller wants; interpolated samples get what the decoder computes,
// and the encoder returns the image the decoder will produce.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/fileformat/rawcodecs/RawEncoders.h"

namespace OmbriTest {
namespace FujiEnc {

using RawEnc::Bytes;
using RawEnc::Rows;

// Puts n zero bits (the writer takes at most 32 at a time).
inline void PutZeros(RawEnc::MsbBitWriter& w, int n)
{
    for (; n > 0; n -= 16)
        w.Put(0, n < 16 ? n : 16);
}

struct Params {
    int bits, maxValue, range, maxBits, maxDiff;
    explicit Params(int b)
        : bits(b), maxValue((1 << b) - 1), range(1 << b), maxBits(b == 12 ? 48 : 56), maxDiff(b == 12 ? 64 : 256)
    {
    }
    int quant(int v) const
    {
        if (v <= -276) return -4;
        if (v <= -67) return -3;
        if (v <= -18) return -2;
        if (v < 0) return -1;
        if (v == 0) return 0;
        if (v < 18) return 1;
        if (v < 67) return 2;
        if (v < 276) return 3;
        return 4;
    }
};

struct Grad {
    int s, n;
};

enum { R0, R1, R2, R3, R4, G0, G1, G2, G3, G4, G5, G6, G7, B0, B1, B2, B3, B4 };

// Values wanted: line (R2..B4), block line, position -> sample value.
using Target = std::function<int(int line, int blockLine, int pos)>;

class StripeEncoder {
public:
    StripeEncoder(int bits, bool xtrans, int lineWidth)
        : m_p(bits), m_xtrans(xtrans), m_w(lineWidth), m_stride(size_t(lineWidth) + 2), m_lines(18 * m_stride, 0)
    {
        for (auto& t : m_even)
            for (auto& g : t)
                g = {m_p.maxDiff, 1};
        for (auto& t : m_odd)
            for (auto& g : t)
                g = {m_p.maxDiff, 1};
    }

    int* line(int l) { return m_lines.data() + size_t(l) * m_stride; }

    // Encodes one block line; the decoded lines stay readable through line().
    void EncodeBlockLine(const Target& target, int blockLine)
    {
        struct Pass {
            int first, second, firstRule, secondRule;
        };
        // Rules: 0 coded, 1 interpolated, 2 interpolated at p mod 4 = 0, 3 at 2.
        const Pass bayer[6] = {{R2, G2, 0, 0}, {G3, B2, 0, 0}, {R3, G4, 0, 0},
                               {G5, B3, 0, 0}, {R4, G6, 0, 0}, {G7, B4, 0, 0}};
        const Pass xtrans[6] = {{R2, G2, 1, 0}, {G3, B2, 0, 1}, {R3, G4, 2, 1},
                                {G5, B3, 0, 3}, {R4, G6, 3, 0}, {G7, B4, 1, 2}};
        const Pass* passes = m_xtrans ? xtrans : bayer;
        for (int k = 0; k < 6; ++k) {
            const Pass& ps = passes[k];
            int ev = 0, od = 1;
            auto evenOne = [&](int l, int rule) {
                const bool interp = rule == 1 || (rule == 2 && ev % 4 == 0) || (rule == 3 && ev % 4 == 2);
                int g;
                const int P = evenPrediction(l, ev, g);
                if (interp)
                    line(l)[ev + 1] = P / 4;
                else
                    code(l, ev, P / 4, g, m_even[k % 3], target(l, blockLine, ev));
            };
            auto oddOne = [&](int l) {
                int* cur = line(l);
                const int* up = line(l - 1);
                const int i = od + 1;
                const int Ra = cur[i - 1], Rg = cur[i + 1], Rb = up[i], Rc = up[i - 1], Rd = up[i + 1];
                const int g = 9 * m_p.quant(Rb - Rc) + m_p.quant(Rc - Ra);
                const int P = (Rb > Rc && Rb > Rd) || (Rb < Rc && Rb < Rd) ? (Ra + Rg + 2 * Rb) / 4 : (Ra + Rg) / 2;
                code(l, od, P, g, m_odd[k % 3], target(l, blockLine, od));
            };
            while (ev < m_w || od < m_w) {
                if (ev < m_w) {
                    evenOne(ps.first, ps.firstRule);
                    evenOne(ps.second, ps.secondRule);
                    ev += 2;
                }
                if (ev > 8) {
                    oddOne(ps.first);
                    oddOne(ps.second);
                    od += 2;
                }
            }
            if (k % 2 == 0) {
                extend(R2, R4);
                extend(G2, G7);
            } else {
                extend(G2, G7);
                extend(B2, B4);
            }
        }
    }

    // The context for the next block line, as the decoder keeps it.
    void NextBlockLine()
    {
        auto copy = [&](int to, int from) { std::copy(line(from), line(from) + m_stride, line(to)); };
        copy(R0, R3);
        copy(R1, R4);
        copy(G0, G6);
        copy(G1, G7);
        copy(B0, B3);
        copy(B1, B4);
        for (int l : {R2, R3, R4, G2, G3, G4, G5, G6, G7, B2, B3, B4})
            std::fill(line(l), line(l) + m_stride, 0);
        for (int l : {R2, G2, B2}) {
            line(l)[0] = line(l - 1)[1];
            line(l)[m_w + 1] = line(l - 1)[m_w];
        }
    }

    const Bytes& Data() const { return m_bits.Data(); }
    // Puts `n` raw bits (for damaged streams).
    void PutRaw(uint32_t v, int n) { m_bits.Put(v, n); }

private:
    int evenPrediction(int l, int pos, int& g)
    {
        const int* up = line(l - 1);
        const int* up2 = line(l - 2);
        const int i = pos + 1;
        const int Rb = up[i], Rc = up[i - 1], Rd = up[i + 1], Rf = up2[i];
        g = 9 * m_p.quant(Rb - Rf) + m_p.quant(Rc - Rb);
        const int dc = std::abs(Rc - Rb), dd = std::abs(Rd - Rb), df = std::abs(Rf - Rb);
        if (dd < dc && df < dc)
            return Rd + 2 * Rb + Rf;
        if (dc < dd && df < dd)
            return Rc + 2 * Rb + Rf;
        return Rc + 2 * Rb + Rd;
    }

    // Codes `want` at `pos` of line `l` against `base` in context g.
    void code(int l, int pos, int base, int g, Grad* grads, int want)
    {
        const int half = m_p.range / 2;
        int d = want - base;
        int e = g < 0 ? -d : d;
        e = ((e + half) % m_p.range + m_p.range) % m_p.range - half;  // into [-half, half)
        const int c = e >= 0 ? 2 * e : -2 * e - 1;
        Grad& gr = grads[std::abs(g)];
        int k = 0;
        for (int n = gr.n; n < gr.s; n <<= 1)
            ++k;
        const int threshold = m_p.maxBits - m_p.bits - 1;
        const int z = c >> k;
        if (z < threshold) {
            PutZeros(m_bits, z);
            m_bits.Put(1, 1);
            m_bits.Put(uint32_t(c) & ((1u << k) - 1), k);
        } else {
            PutZeros(m_bits, threshold);
            m_bits.Put(1, 1);
            m_bits.Put(uint32_t(c - 1), m_p.bits);
        }
        gr.s += std::abs(e);
        if (gr.n == 64) {
            gr.s >>= 1;
            gr.n >>= 1;
        }
        gr.n += 1;
        line(l)[pos + 1] = want;
    }

    void extend(int first, int last)
    {
        for (int l = first; l <= last; ++l) {
            line(l)[0] = line(l - 1)[1];
            line(l)[m_w + 1] = line(l - 1)[m_w];
        }
    }

    Params m_p;
    bool m_xtrans;
    int m_w;
    size_t m_stride;
    std::vector<int> m_lines;
    Grad m_even[3][41], m_odd[3][41];
    RawEnc::MsbBitWriter m_bits;
};

// Spreads the decoded lines of one block line into six rows of `width`
// pixels at column `x0` of `image` (rows `y0`..`y0` + 5).
inline void Spread(StripeEncoder& enc, bool xtrans, const std::vector<unsigned char>& pattern, int width, Rows& image,
                   int x0, int y0)
{
    for (int r = 0; r < 6; ++r)
        for (int x = 0; x < width; ++x) {
            const int c = xtrans ? pattern[size_t(r * 6 + x % 6)] : pattern[size_t((r % 2) * 2 + x % 2)];
            const int l = c == 0 ? R2 + r / 2 : c == 1 ? G2 + r : B2 + r / 2;
            const int idx = xtrans ? 2 * (x / 3) + (x % 3 ? 1 : 0) : x / 2;
            image[size_t(y0 + r)][size_t(x0 + x)] = uint16_t(enc.line(l)[idx + 1]);
        }
}

struct Compressed {
    Bytes data;
    Rows image;  // what the decoder produces: blockLines x 6 rows of raw width
    std::vector<Bytes> blocks;
};

inline void PutBe(Bytes& b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline Bytes Header(bool xtrans, int bits, int paddedWidth, int rawWidth, int blockWidth, int blockCount,
                    const std::vector<uint32_t>& sizes)
{
    Bytes h;
    PutBe(h, 0x4953, 2);
    h.push_back(1);
    h.push_back(xtrans ? 16 : 0);
    h.push_back(uint8_t(bits));
    PutBe(h, 0, 2);  // raw height: not used
    PutBe(h, uint32_t(paddedWidth), 2);
    PutBe(h, uint32_t(rawWidth), 2);
    PutBe(h, uint32_t(blockWidth), 2);
    h.push_back(uint8_t(blockCount));
    PutBe(h, 0, 2);  // total lines: not used
    for (uint32_t s : sizes)
        PutBe(h, s, 4);
    return h;
}

// A whole compressed image: `blockCount` stripes of `blockWidth` pixels (the
// last one narrower when rawWidth says so), `blockLines` block lines each.
inline Compressed EncodeImage(bool xtrans, int bits, int rawWidth, int blockWidth, int blockCount, int blockLines,
                              const std::vector<unsigned char>& pattern, const Target& target)
{
    Compressed out;
    out.image.assign(size_t(6 * blockLines), RawEnc::Row(size_t(rawWidth), 0));
    const int lineWidth = xtrans ? 2 * blockWidth / 3 : blockWidth / 2;
    std::vector<uint32_t> sizes;
    for (int s = 0; s < blockCount; ++s) {
        const int width = s + 1 < blockCount ? blockWidth : rawWidth - s * blockWidth;
        StripeEncoder enc(bits, xtrans, lineWidth);
        for (int b = 0; b < blockLines; ++b) {
            enc.EncodeBlockLine([&](int l, int bl, int pos) { return target(l, bl * 100 + s, pos); }, b);
            Spread(enc, xtrans, pattern, width, out.image, s * blockWidth, 6 * b);
            enc.NextBlockLine();
        }
        Bytes block = enc.Data();
        block.push_back(0);  // the byte after the last bits
        out.blocks.push_back(block);
        sizes.push_back(uint32_t(block.size()));
    }
    out.data = Header(xtrans, bits, rawWidth + 8, rawWidth, blockWidth, blockCount, sizes);
    for (const Bytes& b : out.blocks)
        out.data.insert(out.data.end(), b.begin(), b.end());
    return out;
}

} // namespace FujiEnc
} // namespace OmbriTest
