/*
 * Expands 16-sample blocks of a bit stream into rows of 16-bit samples. The constructor turns the
 * tone points into a full table once; each row then reads blocks from where the last row stopped,
 * maps the values through that table and interleaves two blocks over 32 columns.
 */
#include "fileformat/rawcodecs/Sony8Bit.h"

#include <algorithm>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {
constexpr size_t kCurveSize = 4096;
}

Sony8Bit::Sony8Bit(BaseReadWrite* stream, std::vector<unsigned int>& points)
    : BaseCodec(stream), m_source(stream), m_bits(m_source)
{
    m_curve.reserve(kCurveSize);
    if (points.size() < 6) {
        for (size_t i = 0; i < kCurveSize; ++i)
            m_curve.push_back(static_cast<unsigned short>(i));
        return;
    }
    unsigned p[6];
    for (int k = 0; k < 6; ++k)
        p[k] = std::min(points[size_t(k)], 4095u);
    m_curve.push_back(0);
    for (int k = 0; k < 5 && m_curve.size() < kCurveSize; ++k) {
        if (p[k + 1] <= p[k])
            continue;
        // With 0, 100 and 300 as the first points, 100 entries of step 1 reach value 100 at index
        // 100, then 200 entries of step 2 reach 500 at index 300.
        const size_t n = std::min<size_t>(p[k + 1] - p[k], kCurveSize - m_curve.size());
        for (size_t e = 0; e < n; ++e)
            m_curve.push_back(static_cast<unsigned short>(m_curve.back() + (1u << k)));
    }
    m_curve.resize(kCurveSize, m_curve.back());
}

int64_t Sony8Bit::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    std::fill(samples, samples + count, uint16_t(0));
    int blocks = 0;
    bool ended = false;
    // The start goes 0, 1, 32, 33, 64; the bound keeps the last write, x0 + 30, below count.
    for (int x0 = 0; x0 < count - 30; x0 += (x0 & 1) ? 31 : 1) {
        m_bits.Fill(30);
        const int max = static_cast<int>(m_bits.Get(11));
        const int min = static_cast<int>(m_bits.Get(11));
        const int imax = static_cast<int>(m_bits.Get(4));
        const int imin = static_cast<int>(m_bits.Get(4));
        const int span = max - min;
        // A wider range takes a coarser step: a span of 300 gives shift 2, so 7 bits reach up to
        // min + 508.
        const int sh = span < 128 ? 0 : span < 256 ? 1 : span < 512 ? 2 : span < 1024 ? 3 : 4;
        uint16_t pix[16];
        for (int m = 0; m < 16; ++m) {
            int index;
            if (m == imax) {
                index = 2 * max;
            } else if (m == imin) {
                index = 2 * min;
            } else {
                const int v = static_cast<int>(m_bits.Get(7));
                index = std::min(2 * (min + (v << sh)), 4095);
            }
            pix[m] = static_cast<uint16_t>(m_curve[size_t(index)] >> 1);
        }
        // Checked before the copy, so a block cut short leaves its columns at 0 and is not
        // counted.
        if (m_bits.Overrun()) {
            ended = true;
            break;
        }
        for (int m = 0; m < 16; ++m)
            samples[x0 + 2 * m] = pix[m];
        ++blocks;
    }
    m_bits.Settle();
    return ended ? int64_t(16) * blocks : count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
