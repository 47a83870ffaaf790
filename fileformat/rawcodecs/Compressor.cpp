#include "fileformat/rawcodecs/Compressor.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

void refill_block_buffer(fuji_compressed_block& block)
{
    if (block.cur_pos < block.cur_buf_size)
        return;
    block.cur_pos = 0;
    block.cur_buf_offset += int64_t(block.cur_buf_size);
    const size_t want = size_t(std::min<uint64_t>(block.data_left, block.cur_buf.size()));
    int64_t got = 0;
    if (want && block.input->Seek(uint64_t(block.cur_buf_offset)))
        got = block.input->ReadBuffer(block.cur_buf.data(), int64_t(want));
    block.cur_buf_size = got > 0 ? size_t(got) : 0;
    if (block.cur_buf_size == 0) {
        if (block.fillbytes == 0)
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
        const size_t zeros = std::min<size_t>(block.fillbytes, block.cur_buf.size());
        std::memset(block.cur_buf.data(), 0, zeros);
        block.fillbytes -= unsigned(zeros);
        block.cur_buf_size = zeros;
    }
    block.data_left -= block.cur_buf_size <= block.data_left ? block.cur_buf_size : block.data_left;
}

namespace {

inline void nextByte(fuji_compressed_block& b)
{
    b.cur_bit = 0;
    ++b.cur_pos;
    if (b.cur_pos >= b.cur_buf_size)
        refill_block_buffer(b);
}

// Zeros up to the next 1 bit, which is used too.
inline int zeroRun(fuji_compressed_block& b)
{
    int zeros = 0;
    for (;;) {
        const unsigned cur = unsigned(b.cur_buf[b.cur_pos] << b.cur_bit) & 0xFF;
        if (cur) {
            const int lead = __builtin_clz(cur) - 24;
            zeros += lead;
            b.cur_bit += lead + 1;
            if (b.cur_bit == 8)
                nextByte(b);
            return zeros;
        }
        zeros += 8 - b.cur_bit;
        nextByte(b);
    }
}

// The next n (0 to 24) bits, most significant first.
inline int readBits(fuji_compressed_block& b, int n)
{
    int value = 0;
    while (n > 0) {
        const int room = 8 - b.cur_bit;
        const int take = std::min(room, n);
        const unsigned byte = b.cur_buf[b.cur_pos];
        value = (value << take) | int((byte >> (room - take)) & ((1u << take) - 1));
        n -= take;
        b.cur_bit += take;
        if (b.cur_bit == 8)
            nextByte(b);
    }
    return value;
}

// The smallest k with count << k >= sum (0 when the count reaches it already).
inline int codeLength(const int_pair& grad)
{
    const uint32_t n = uint32_t(grad.value2), sum = uint32_t(grad.value1);
    if (int32_t(n) <= 0 || grad.value1 <= grad.value2)
        return grad.value1 > grad.value2 ? 31 : 0;
    int k = __builtin_clz(n) - __builtin_clz(sum);
    if (k < 31 && (uint64_t(n) << k) < sum)
        ++k;
    return k;
}

// The parameters the sample loop reads, copied into a local: stores into the
// contexts (32-bit integers) could otherwise alias the parameters' fields and
// force a reload of each after every sample.
struct Limits {
    const int8_t* q;       // the quantisation table at difference 0
    int32_t max_value;
    int32_t total_values;
    int32_t raw_bits;
    int32_t escape;        // zero runs at least this long escape to raw bits
    uint32_t min_value;
    size_t stride;         // samples from one colour line to the next

    Limits(const fuji_compressed_params& p, const fuji_compressed_block& b)
        : q(p.q_table.data() + p.max_value),
          max_value(p.max_value),
          total_values(p.total_values),
          raw_bits(p.raw_bits),
          escape(p.max_bits - p.raw_bits - 1),
          min_value(p.min_value),
          stride(b.line_stride)
    {
    }
};

// The block's read position as one bit count into its buffer, kept in a
// register by the sample loop: each code is read from the 8 buffer bytes at
// that position (57 bits or more at hand) while they lie inside the buffer;
// near its end the codes are read byte by byte on the block itself, whose
// refills follow the block's data.
struct BitCache {
    explicit BitCache(const fuji_compressed_block& b) { sync(b); }
    void sync(const fuji_compressed_block& b) { bit = b.cur_pos * 8 + size_t(b.cur_bit); }
    size_t bit;
};

inline uint64_t bigEndian64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Gives the position back to the block; a position at the buffer's end
// refills it, as the byte-wise reading does on its last byte.
inline void release(BitCache& c, fuji_compressed_block& b)
{
    b.cur_pos = c.bit >> 3;
    b.cur_bit = int(c.bit & 7);
    if (b.cur_pos >= b.cur_buf_size)
        refill_block_buffer(b);
}

// The code read on the block itself, byte by byte (the buffer's end, a
// refill, a long code); out of line so that the cache of the sample loop
// stays in registers.
[[gnu::noinline, gnu::cold]] int slowCode(fuji_compressed_block& b, int escape, int rawBits, int k)
{
    const int z = zeroRun(b);
    if (z < escape) {
        // A code this long lies outside every range; no shift may overflow.
        if (k > 24)
            return -1;
        return (z << k) + readBits(b, k);
    }
    return readBits(b, rawBits) + 1;
}

// The code of one difference: a zero run z, then k bits (z below the escape
// length) or bits-per-sample bits plus 1. -1 for a code too long for any
// range.
[[gnu::always_inline]] inline int readCode(BitCache& c, fuji_compressed_block& b, const Limits& p,
                                           const int_pair& grad)
{
    const int k = codeLength(grad);
    const size_t at = c.bit >> 3;
    if (at + 8 <= b.cur_buf_size) {
        // 57 or more bits: the zero run, its 1 and k bits or the raw bits.
        const uint64_t bits = bigEndian64(b.cur_buf.data() + at) << (c.bit & 7);
        if (bits) {
            const int z = __builtin_clzll(bits);
            const int used = z + 1;
            if (z < p.escape) {
                if (k <= 24 && used + k <= 57) {
                    // k = 0 takes no bits: the shift by 64 - k would be undefined.
                    const uint64_t low = (bits << used) >> 1 >> (63 - k);
                    c.bit += size_t(used + k);
                    return int((z << k) + int(low));
                }
            } else if (used + p.raw_bits <= 57) {
                c.bit += size_t(used + p.raw_bits);
                return int((bits << used) >> (64 - p.raw_bits)) + 1;
            }
        }
    }
    release(c, b);
    const int code = slowCode(b, p.escape, p.raw_bits, k);
    c.sync(b);
    return code;
}

// Reads a difference in the context `grad` and updates it. `bad` is set when
// the code lies outside the value range.
[[gnu::always_inline]] inline int readDifference(BitCache& c, fuji_compressed_block& b, const Limits& p,
                                                 int_pair& grad, bool& bad)
{
    const int code = readCode(c, b, p, grad);
    bad = code < 0 || code >= p.total_values;
    // Odd codes are negative differences: 0, -1, 1, -2, 2, ...; the
    // magnitude is (code + 1) / 2 either way (0 for the failed code -1).
    const int e = (code >> 1) ^ -(code & 1);
    grad.value1 += (code + 1) >> 1;
    if (uint32_t(grad.value2) == p.min_value) {
        grad.value1 >>= 1;
        grad.value2 >>= 1;
    }
    grad.value2 += 1;
    return e;
}

inline uint16_t finalValue(int v, const Limits& p)
{
    // A negative value plus the range is at most the maximum, so the two
    // wraps never both apply.
    v += v < 0 ? p.total_values : 0;
    v -= v > p.max_value ? p.total_values : 0;
    v = v < 0 ? 0 : v;
    return uint16_t(std::min(v, p.max_value));
}

// A valid code keeps v within (-range, 2 x range), where the two wraps and
// the limits of finalValue amount to the value modulo the range (a power of
// two); only a failed code, whose value a caller of the single-sample
// decoding may still read, takes the long way.
[[gnu::always_inline]] inline uint16_t storedValue(int v, bool bad, const Limits& p)
{
    if (__builtin_expect(bad, 0))
        return finalValue(v, p);
    return uint16_t(v & p.max_value);
}

inline int quant(const Limits& p, int v) { return p.q[v]; }

// The even prediction of sample `i` (storage index) of `line`.
[[gnu::always_inline]] inline int evenPrediction(const uint16_t* line, size_t stride, size_t i, int& g,
                                                 const Limits& p)
{
    const uint16_t* above = line - stride;
    const uint16_t* twoAbove = above - stride;
    const int Rb = above[i], Rc = above[i - 1], Rd = above[i + 1], Rf = twoAbove[i];
    g = 9 * quant(p, Rb - Rf) + quant(p, Rc - Rb);
    const int dRc = std::abs(Rc - Rb), dRd = std::abs(Rd - Rb), dRf = std::abs(Rf - Rb);
    // Selections rather than branches: the choice follows the image.
    const int first = Rd + 2 * Rb + Rf, second = Rc + 2 * Rb + Rf, third = Rc + 2 * Rb + Rd;
    const int takeSecond = -int((dRc < dRd) & (dRf < dRd));
    const int takeFirst = -int((dRd < dRc) & (dRf < dRc));
    const int other = third ^ ((second ^ third) & takeSecond);
    return other ^ ((first ^ other) & takeFirst);
}

[[gnu::always_inline]] inline int decodeEven(BitCache& cache, fuji_compressed_block& block, const Limits& params,
                                             uint16_t* line, unsigned pos, int_pair* grads)
{
    const size_t i = size_t(pos) + 1;
    int g;
    const int P = evenPrediction(line, params.stride, i, g, params);
    bool bad;
    const int e = readDifference(cache, block, params, grads[std::abs(g)], bad);
    const int sign = g >> 31;
    line[i] = storedValue(P / 4 + ((e ^ sign) - sign), bad, params);
    return bad ? 1 : 0;
}

[[gnu::always_inline]] inline int decodeOdd(BitCache& cache, fuji_compressed_block& block, const Limits& params,
                                            uint16_t* line, unsigned pos, int_pair* grads)
{
    const size_t i = size_t(pos) + 1;
    const uint16_t* above = line - params.stride;
    const int Ra = line[i - 1], Rg = line[i + 1];
    const int Rb = above[i], Rc = above[i - 1], Rd = above[i + 1];
    const int g = 9 * quant(params, Rb - Rc) + quant(params, Rc - Ra);
    const int peak = (Rb + Rb + Ra + Rg) >> 2, flat = (Ra + Rg) >> 1;
    // Rb above or below both neighbours: the product of its two differences
    // is positive (at most 2^28). A mask, as the compiler branched on the
    // comparisons, and noise mispredicts them.
    const int extreme = -int((Rb - Rc) * (Rb - Rd) > 0);
    const int P = flat ^ ((peak ^ flat) & extreme);
    bool bad;
    const int e = readDifference(cache, block, params, grads[std::abs(g)], bad);
    const int sign = g >> 31;
    line[i] = storedValue(P + ((e ^ sign) - sign), bad, params);
    return bad ? 1 : 0;
}

} // namespace

Compressor::Compressor(fuji_compressed_params& p)
{
    if (p.raw_bits != 12 && p.raw_bits != 14)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    p.max_value = (1 << p.raw_bits) - 1;
    p.total_values = 1 << p.raw_bits;
    p.max_bits = p.raw_bits == 12 ? 48 : 56;
    p.max_diff = p.raw_bits == 12 ? 64 : 256;
    p.min_value = 64;
    p.q_table.assign(32768, 0);
    for (int v = -p.max_value; v <= p.max_value; ++v) {
        int c;
        if (v <= -p.q_point[3])
            c = -4;
        else if (v <= -p.q_point[2])
            c = -3;
        else if (v <= -p.q_point[1])
            c = -2;
        else if (v < 0)
            c = -1;
        else if (v == 0)
            c = 0;
        else if (v < p.q_point[1])
            c = 1;
        else if (v < p.q_point[2])
            c = 2;
        else if (v < p.q_point[3])
            c = 3;
        else
            c = 4;
        p.q_table[size_t(v + p.max_value)] = int8_t(c);
    }
}

Compressor::~Compressor() = default;

int Compressor::fuji_decode_sample_even(fuji_compressed_block& block, const fuji_compressed_params& params,
                                        uint16_t* line, unsigned pos, int_pair* grads) const
{
    BitCache cache(block);
    const Limits limits(params, block);
    const int bad = decodeEven(cache, block, limits, line, pos, grads);
    release(cache, block);
    return bad;
}

int Compressor::fuji_decode_sample_odd(fuji_compressed_block& block, const fuji_compressed_params& params,
                                       uint16_t* line, unsigned pos, int_pair* grads) const
{
    BitCache cache(block);
    const Limits limits(params, block);
    const int bad = decodeOdd(cache, block, limits, line, pos, grads);
    release(cache, block);
    return bad;
}

namespace {

void extendBorders(fuji_compressed_block& b, int first, int last, unsigned width)
{
    for (int l = first; l <= last; ++l) {
        uint16_t* line = b.line(l);
        const uint16_t* above = b.line(l - 1);
        line[0] = above[1];
        line[width + 1] = above[width];
    }
}

bool interpolates(int rule, unsigned pos)
{
    switch (rule) {
    case 1: return true;
    case 2: return pos % 4 == 0;
    case 3: return pos % 4 == 2;
    default: return false;
    }
}

[[noreturn]] void badCode() { FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!")); }

} // namespace

void Compressor::decodePasses(fuji_compressed_block& block, const fuji_compressed_params& params,
                              const Pass (&passes)[6])
{
    const unsigned width = params.line_width;
    const Limits limits(params, block);
    BitCache cache(block);
    for (int k = 0; k < 6; ++k) {
        const Pass& pass = passes[k];
        uint16_t* first = block.line(pass.first);
        uint16_t* second = block.line(pass.second);
        int_pair* even = block.grad_even[k % 3];
        int_pair* odd = block.grad_odd[k % 3];
        unsigned evenPos = 0, oddPos = 1;
        auto evenSample = [&](uint16_t* line, int rule) __attribute__((always_inline)) {
            if (rule != Decoded && interpolates(rule, evenPos)) {
                int g;
                const size_t i = size_t(evenPos) + 1;
                line[i] = uint16_t(evenPrediction(line, limits.stride, i, g, limits) / 4);
            } else if (decodeEven(cache, block, limits, line, evenPos, even)) {
                release(cache, block);
                badCode();
            }
        };
        auto oddSamples = [&]() __attribute__((always_inline)) {
            if (decodeOdd(cache, block, limits, first, oddPos, odd) ||
                decodeOdd(cache, block, limits, second, oddPos, odd)) {
                release(cache, block);
                badCode();
            }
            oddPos += 2;
        };
        // The odd samples trail the even ones by 10 (a line is longer than 8
        // samples): even samples alone, then both, then odd samples alone.
        for (; evenPos < 8; evenPos += 2) {
            evenSample(first, pass.firstRule);
            evenSample(second, pass.secondRule);
        }
        while (evenPos < width) {
            evenSample(first, pass.firstRule);
            evenSample(second, pass.secondRule);
            evenPos += 2;
            oddSamples();
        }
        while (oddPos < width)
            oddSamples();
        // Red and green after the odd passes, green and blue after the even ones.
        if (k % 2 == 0) {
            extendBorders(block, R2, R4, width);
            extendBorders(block, G2, G7, width);
        } else {
            extendBorders(block, G2, G7, width);
            extendBorders(block, B2, B4, width);
        }
    }
    release(cache, block);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
