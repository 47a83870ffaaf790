#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"

#include <algorithm>
#include <cstdlib>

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
};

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
    return t;
}

constexpr OlympusTables kOlympusTables = makeOlympusTables();

// The carry record of one column parity.
struct Carry {
    int c0 = 0, c1 = 0, c2 = 0;
};

// The difference of one sample (with its low two bits); false past the end of the data.
[[gnu::always_inline]] inline bool decodeDifference(MsbBitReader& bits, Carry& c, int& value)
{
    const int k = c.c2 < 3 ? 2 : 0;
    // The smallest nbits from 2 + k up with (c0 as 16 bits) >> (nbits + k) = 0.
    const unsigned v = static_cast<unsigned>(c.c0) & 0xFFFF;
    // The bit length of v, 1 for 0 (which makes no difference here: nbits is
    // at least 2), from small tables: a bit scan costs several times a load on
    // some processors, and v is below 256 nearly always.
    const int length = v < 256 ? kOlympusTables.length[v] : 8 + kOlympusTables.length[v >> 8];
    const int nbits = std::max(2 + k, length - k);
    bits.Fill(32);  // 3 + 12 + 16 bits at most
    const uint64_t window = bits.Window();
    const unsigned t = static_cast<unsigned>(window >> 61);
    const int low = static_cast<int>(t & 3);
    const int sign = -static_cast<int>(t >> 2);
    const int high = kOlympusTables.unary[(window >> 49) & 0xFFF];
    if (high < 12) {
        // The nbits (2 to 16) bits after the code, and one shift for all the bits used.
        const int codeLength = high + 1;
        c.c0 = (high << nbits) | static_cast<int>(((window << 3) << codeLength) >> (64 - nbits));
        bits.Skip(3 + codeLength + nbits);
    } else {
        bits.Skip(3 + 12);
        const int escaped = static_cast<int>(bits.Take(16 - nbits) >> 1);
        c.c0 = (escaped << nbits) | static_cast<int>(bits.Take(nbits));
    }
    const int diff = (c.c0 ^ sign) + c.c1;
    c.c1 = (diff * 3 + c.c1) >> 5;
    c.c2 = c.c0 > 16 ? 0 : c.c2 + 1;
    value = diff * 4 + low;
    return !bits.Overrun();
}

// The prediction from the sample two to the left (w), the one two rows up (n)
// and the one two rows up and two to the left (nw); without branches, as the
// comparisons are as good as random on noisy data.
inline int predict(int w, int n, int nw)
{
    // Selections through masks: the compiler turns plain conditionals here into
    // branches, which noisy data mispredicts half of the time.
    const int dw = std::abs(w - nw), dn = std::abs(n - nw);
    const int nearerW = -static_cast<int>(dn < dw);
    const int outside = n ^ ((w ^ n) & nearerW);
    const int far = -static_cast<int>(((32 - dw) | (32 - dn)) < 0);  // dw > 32 or dn > 32
    const int inside = ((w + n) >> 1) ^ (((w + n - nw) ^ ((w + n) >> 1)) & far);
    // nw strictly between w and n: (w - nw) and (nw - n) both positive or both negative.
    const int a = w - nw, b = nw - n;
    const int between = -static_cast<int>(((a ^ b) >= 0) & (a != 0) & (b != 0));
    return outside ^ ((inside ^ outside) & between);
}

} // namespace

int64_t OlympusHuffmanCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || count != m_width)
        return 0;
    // Two passes, each with few enough values to keep in registers: the
    // differences (which need only the bits and the carries) go to `samples`
    // first, then the predictions are added to them.
    MsbBitReader bits(m_bits);
    int done = 0;
    {
        Carry even, odd;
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
    ++m_row;
    m_bits.Settle();

    uint16_t* line = m_lines[(m_row - 1) & 1].data();
    // The first two samples predict from the row two above alone.
    int i = 0;
    for (; i < done && i < 2; ++i)
        samples[i] = static_cast<uint16_t>(line[i] + samples[i]);
    int w0 = done > 0 ? samples[0] : 0, w1 = done > 1 ? samples[1] : 0;
    for (; i + 1 < done; i += 2) {
        const int s0 = static_cast<uint16_t>(predict(w0, line[i], line[i - 2]) + samples[i]);
        line[i - 2] = static_cast<uint16_t>(w0);
        samples[i] = static_cast<uint16_t>(s0);
        w0 = s0;
        const int s1 = static_cast<uint16_t>(predict(w1, line[i + 1], line[i - 1]) + samples[i + 1]);
        line[i - 1] = static_cast<uint16_t>(w1);
        samples[i + 1] = static_cast<uint16_t>(s1);
        w1 = s1;
    }
    if (i < done) {
        samples[i] = static_cast<uint16_t>(predict(w0, line[i], line[i - 2]) + samples[i]);
        line[i - 2] = static_cast<uint16_t>(w0);
        ++i;
    }
    if (done == count) {
        for (int j = std::max(count - 2, 0); j < count; ++j)
            line[j] = samples[j];
    }
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
