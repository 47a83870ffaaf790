// The row unfilter against a byte-at-a-time reference written from the filter
// definitions, on random rows of every filter type and pixel width, with rows
// that are and are not a whole number of pixels, and on the byte values where
// the Paeth predictor ties.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "fileformat/common/PngUnfilter.h"

namespace PngUnfilterTestFile {

namespace {

using Ombri::Document::FileFormat::PngUnfilterRow;
using Bytes = std::vector<unsigned char>;

// `prior` is the previous unfiltered row; returns the unfiltered row.
Bytes reference(unsigned type, const Bytes& prior, const Bytes& filtered, unsigned bpp)
{
    const size_t n = filtered.size();
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? out[i - bpp] : 0;
        const int b = prior[i];
        const int c = i >= bpp ? prior[i - bpp] : 0;
        int pred = 0;
        switch (type) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            if (pa <= pb && pa <= pc)
                pred = a;
            else if (pb <= pc)
                pred = b;
            else
                pred = c;
            break;
        }
        default: pred = 0; break;
        }
        out[i] = uint8_t(filtered[i] + pred);
    }
    return out;
}

Bytes unfiltered(unsigned type, const Bytes& prior, const Bytes& filtered, unsigned bpp)
{
    Bytes row = prior;
    PngUnfilterRow(type, row.data(), filtered.data(), filtered.size(), bpp);
    return row;
}

TEST(PngUnfilter, RandomRowsOfEveryFilterAndPixelWidthMatchTheReference)
{
    std::mt19937 rng(2024);
    for (unsigned bpp = 1; bpp <= 8; ++bpp)
        for (unsigned type = 0; type <= 5; ++type)
            for (size_t length : {size_t(0), size_t(1), size_t(bpp), size_t(bpp) + 1, size_t(3 * bpp + 2),
                                  size_t(64 * bpp), size_t(1000 * bpp + 5)}) {
                for (int trial = 0; trial < 4; ++trial) {
                    Bytes prior(length), filtered(length);
                    // Small value ranges make ties of the Paeth predictor common.
                    const unsigned range = trial < 2 ? 256u : 4u;
                    for (auto& v : prior)
                        v = uint8_t(rng() % range);
                    for (auto& v : filtered)
                        v = uint8_t(rng() % range);
                    ASSERT_EQ(unfiltered(type, prior, filtered, bpp), reference(type, prior, filtered, bpp))
                        << "type " << type << ", bpp " << bpp << ", length " << length << ", trial " << trial;
                }
            }
}

TEST(PngUnfilter, EveryPaethNeighbourhoodMatchesTheReference)
{
    // Each (a, b, c) triple at every 5th value plus the edges, as one 1-byte-pixel
    // row pair: the left byte comes from the row itself, so it is set through a
    // zero filter byte of an Up-like start.
    std::vector<int> values;
    for (int v = 0; v < 256; v += 5)
        values.push_back(v);
    values.push_back(1);
    values.push_back(254);
    values.push_back(255);
    for (int a : values)
        for (int b : values)
            for (int c : values) {
                // Row of two pixels: pixel 0 unfilters to a (b' = c above it,
                // filtered byte a - c), pixel 1 has b above it.
                const Bytes prior = {uint8_t(c), uint8_t(b)};
                const Bytes filtered = {uint8_t(a - c), uint8_t(37)};
                ASSERT_EQ(unfiltered(4, prior, filtered, 1), reference(4, prior, filtered, 1))
                    << a << " " << b << " " << c;
            }
}

} // namespace

} // namespace PngUnfilterTestFile
