#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"
#include "fileformat/rawcodecs/RawCodecLimits_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

OlympusHuffmanCodec::OlympusHuffmanCodec(BaseReadWrite* stream, unsigned width)
    : BaseCodec(stream), m_source(stream), m_bits(m_source), m_width(static_cast<int>(width))
{
    if (width > unsigned(kMaxRowSamples))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    m_lines[0].assign(width, 0);
    m_lines[1].assign(width, 0);
}

namespace {

struct OlympusTables {
    unsigned char length[256];  // the bit length, 1 for 0
    unsigned char unary[4096];  // the unary value of 12 bits: the zeros before the first one, 12 for none
    // The next sample's low bit count and c2 (as c2 * 256, 3 standing for
    // more), from c2 (the same) plus c0 below 256: nbits | c2 * 256.
    uint16_t step[4 * 256];
};

// The low bit count of the next difference for c0 and c2: the smallest one
// from 2 + k up with (c0 as 16 bits) >> (nbits + k) = 0, k being 2 while c2 is
// below 3.
constexpr int lowBitCount(const unsigned char (&length)[256], int64_t c0, int c2)
{
    const int k = c2 < 3 ? 2 : 0;
    const unsigned v = static_cast<unsigned>(c0) & 0xFFFF;
    const int bits = v < 256 ? length[v] : 8 + length[v >> 8];
    return bits - k > 2 + k ? bits - k : 2 + k;
}

constexpr OlympusTables makeOlympusTables()
{
    OlympusTables t{};
    for (int v = 0; v < 256; ++v) {
        int n = 1;
        while ((v >> n) != 0)
            ++n;
        t.length[v] = static_cast<unsigned char>(n);
    }
    for (int v = 0; v < 4096; ++v) {
        int zeros = 0;
        while (zeros < 12 && !(v & (0x800 >> zeros)))
            ++zeros;
        t.unary[v] = static_cast<unsigned char>(zeros);
    }
    for (int c2 = 0; c2 < 4; ++c2) {
        for (int c0 = 0; c0 < 256; ++c0) {
            const int next = c0 > 16 ? 0 : (c2 < 3 ? c2 + 1 : 3);
            t.step[c2 * 256 + c0] = static_cast<uint16_t>(lowBitCount(t.length, c0, next) | next << 8);
        }
    }
    return t;
}

constexpr OlympusTables kOlympusTables = makeOlympusTables();

// The carry record of one column parity, cleared at every row: c1, and what
// c0 and c2 give the next difference, its low bit count and c2 (which counts
// the samples since the last c0 above 16; only whether it is below 3 counts,
// so it stops at 3). In 64 bits, as table indexes: the values stay far inside
// 32 bits.
struct Carry {
    int64_t c1 = 0;
    int64_t step = 4;  // nbits | c2 * 256; nbits is 4 for c0 = 0, c2 = 0
    int64_t nbits() const { return step & 0xFF; }
};

// The carries after a difference of magnitude c0 read from `window` (whose
// top three bits are the sign and the low two bits), and the difference with
// its low two bits.
[[gnu::always_inline]] inline int finishDifference(Carry& c, int64_t c0, uint64_t window)
{
    const int64_t sign = static_cast<int64_t>(window) >> 63;
    const int64_t diff = (c0 ^ sign) + c.c1;
    c.c1 = (diff * 3 + c.c1) >> 5;
    // c0 is never negative, and below 256 nearly always: one table step.
    if (__builtin_expect(c0 < 256, 1))
        c.step = kOlympusTables.step[(c.step & 0xFF00) + c0];
    else
        c.step = lowBitCount(kOlympusTables.length, c0, 0);
    return static_cast<int>(diff * 4 + static_cast<int64_t>((window >> 61) & 3));
}

// The difference of one sample (with its low two bits); false past the end of the data.
[[gnu::always_inline]] inline bool decodeDifference(MsbBitReader& bits, Carry& c, int& value)
{
    const int nbits = static_cast<int>(c.nbits());
    bits.Fill(32);  // 3 + 12 + 16 bits at most
    const uint64_t window = bits.Window();
    const int high = kOlympusTables.unary[(window >> 49) & 0xFFF];
    int64_t c0;
    if (high < 12) {
        // The nbits (2 to 16) bits after the code, and one shift for all the bits used.
        const int codeLength = high + 1;
        c0 = (int64_t(high) << nbits) | static_cast<int64_t>(((window << 3) << codeLength) >> (64 - nbits));
        bits.Skip(3 + codeLength + nbits);
    } else {
        bits.Skip(3 + 12);
        const int escaped = static_cast<int>(bits.Take(16 - nbits) >> 1);
        c0 = (escaped << nbits) | static_cast<int>(bits.Take(nbits));
    }
    value = finishDifference(c, c0, window);
    return !bits.Overrun();
}

// The same on bytes known to be at hand: no end checks, a refill after every
// sample (at most 31 bits each, and 56 or more held).
[[gnu::always_inline]] inline int decodeDirect(DirectMsbBits& bits, Carry& c)
{
    const int64_t nbits = c.nbits();
    const uint64_t window = bits.acc;
    const int64_t high = kOlympusTables.unary[(window >> 49) & 0xFFF];
    int64_t c0, used;
    if (__builtin_expect(high < 12, 1)) {
        c0 = (high << nbits) | static_cast<int64_t>(((window << 3) << (high + 1)) >> (64 - nbits));
        used = 4 + high + nbits;
    } else {
        // Twelve zeros, then 16 - nbits bits (the high part and a bit that is
        // dropped) and nbits low bits: 31 bits with the first three.
        const uint32_t rest = static_cast<uint32_t>((window << 15) >> 32);  // the 16 bits after the zeros at the top
        const int64_t escaped = static_cast<int64_t>((uint64_t(rest) >> (16 + nbits)) >> 1);
        c0 = (escaped << nbits) | static_cast<int64_t>((rest >> 16) & ((1u << nbits) - 1));
        used = 31;
    }
    bits.Skip(static_cast<int>(used));
    bits.Refill();
    return finishDifference(c, c0, window);
}

// A condition as likely true as false: told so, the compilers select with
// conditional moves instead of branching, which noisy data mispredicts half of
// the time.
#if defined(__has_builtin)
#if __has_builtin(__builtin_expect_with_probability)
#define OLYMPUS_EVEN(c) __builtin_expect_with_probability((c), 1, 0.5)
#endif
#endif
#ifndef OLYMPUS_EVEN
#define OLYMPUS_EVEN(c) (c)
#endif

// The prediction from the sample two to the left (w), the one two rows up (n)
// and the one two rows up and two to the left (nw). In 64 bits, so that the
// product below needs no widening.
[[gnu::always_inline]] inline int predict(int64_t w, int64_t n, int64_t nw)
{
    const int64_t a = w - nw, b = nw - n;
    const int64_t dw = a < 0 ? -a : a, dn = b < 0 ? -b : b;
    const int64_t outside = OLYMPUS_EVEN(dn < dw) ? w : n;
    const int64_t sum = w + n;
    const int64_t inside = OLYMPUS_EVEN((dw > dn ? dw : dn) > 32) ? sum - nw : sum >> 1;
    // nw strictly between w and n: a and b both positive or both negative.
    return static_cast<int>(OLYMPUS_EVEN(a * b > 0) ? inside : outside);
}

#undef OLYMPUS_EVEN

} // namespace

int64_t OlympusHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || count != m_width)
        return 0;
    uint16_t* line = m_lines[m_row & 1].data();
    ++m_row;
    // While the bytes at hand cover the worst case, each pair of samples is
    // decoded and predicted at once, so that the bit reading (one long chain
    // of dependent steps) and the predictions overlap. Near the end of the
    // data, the differences are decoded with the end checks into `samples`
    // first and predicted after.
    MsbBitReader bits(m_bits);
    int done = 0;       // differences decoded
    int predicted = 0;  // of them, samples made whole
    int64_t w0 = 0, w1 = 0;  // the samples two to the left, once there are
    {
        Carry even, odd;
        while (!bits.Missing() && count - done >= 2) {
            const size_t left = static_cast<size_t>(count - done);
            // A new block only when few bytes are left, so that what is read
            // ahead follows what the rows use rather than the worst case.
            const size_t want = std::min(ByteSource::kMaxRequest, left * 31 / 8 + 32);
            size_t have = m_source.Available();
            if (have < want && have < 512)
                have = m_source.Request(want);
            // Each refill reads 8 bytes from at most (31 n + 64) / 8 bytes on.
            const size_t reach = have > 24 ? (have - 24) * 8 / 31 : 0;
            int pairs = static_cast<int>(std::min(reach, left) / 2);
            if (pairs == 0)
                break;
            DirectMsbBits direct = bits.Direct();
            int i = done;
            if (i == 0) {
                // The first two samples predict from the row two above alone.
                w0 = static_cast<uint16_t>(line[0] + decodeDirect(direct, even));
                w1 = static_cast<uint16_t>(line[1] + decodeDirect(direct, odd));
                samples[0] = static_cast<uint16_t>(w0);
                samples[1] = static_cast<uint16_t>(w1);
                i = 2;
                --pairs;
            }
            // The line keeps the row two above until the row is done (see below).
            for (const int end = i + 2 * pairs; i < end; i += 2) {
                const int64_t s0 = static_cast<uint16_t>(predict(w0, line[i], line[i - 2]) + decodeDirect(direct, even));
                samples[i] = static_cast<uint16_t>(s0);
                w0 = s0;
                const int64_t s1 = static_cast<uint16_t>(predict(w1, line[i + 1], line[i - 1]) + decodeDirect(direct, odd));
                samples[i + 1] = static_cast<uint16_t>(s1);
                w1 = s1;
            }
            bits.EndDirect(direct);
            done = predicted = i;
        }
        int value = 0;
        for (; done + 1 < count; done += 2) {
            if (!decodeDifference(bits, even, value))
                goto decoded;
            samples[done] = static_cast<uint16_t>(value);
            if (!decodeDifference(bits, odd, value)) {
                ++done;
                goto decoded;
            }
            samples[done + 1] = static_cast<uint16_t>(value);
        }
        if (done < count && decodeDifference(bits, even, value))
            samples[done++] = static_cast<uint16_t>(value);
    }
decoded:
    m_bits.Assign(bits);
    m_bits.Settle();

    int i = predicted;
    if (i == 0) {
        for (; i < done && i < 2; ++i)
            samples[i] = static_cast<uint16_t>(line[i] + samples[i]);
        w0 = done > 0 ? samples[0] : 0;
        w1 = done > 1 ? samples[1] : 0;
    }
    for (; i + 1 < done; i += 2) {
        const int64_t s0 = static_cast<uint16_t>(predict(w0, line[i], line[i - 2]) + samples[i]);
        samples[i] = static_cast<uint16_t>(s0);
        w0 = s0;
        const int64_t s1 = static_cast<uint16_t>(predict(w1, line[i + 1], line[i - 1]) + samples[i + 1]);
        samples[i + 1] = static_cast<uint16_t>(s1);
        w1 = s1;
    }
    if (i < done)
        samples[i] = static_cast<uint16_t>(predict(w0, line[i], line[i - 2]) + samples[i]);
    // The row becomes the line for the row two below: whole when the row is,
    // else up to two samples before where it ended (a short row ends the
    // image, but the next rows decode the same whatever is asked).
    const int keep = done == count ? count : std::max(done - 2, 0);
    std::memcpy(line, samples, static_cast<size_t>(keep) * sizeof(uint16_t));
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
