// The vector kernels of the whole-tile 2:1 average against the plain formula.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "datastorage/planes/simd/HalfAverage.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace HalfAverageKernelTestFile {

using namespace Ombri::DataStorage;

namespace {

// Runs a kernel on one 64 x 64 source tile and checks each sample it gives against the rounded
// mean of its 2 x 2 source block, worked out in plain integers. The 32 x 32 result lies in the
// left half of rows 64 samples wide, so the right half, filled with 7, shows a write past the
// quadrant. The test below drives this for 8-bit and 16-bit samples with random, largest and zero
// values.
template <class T>
void checkKernel(void (*kernel)(T*, const T*), T maxValue, unsigned seed, const char* pattern)
{
    std::vector<T> src(64 * 64);
    std::mt19937 rng(seed);
    const std::string p(pattern);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = p == "max" ? maxValue : p == "zero" ? T(0) : T(rng() % (uint32_t(maxValue) + 1u));
    // A destination quadrant with row pitch 64: the other half of each row must stay.
    std::vector<T> dst(32 * 64, T(7));
    kernel(dst.data(), src.data());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const T got = dst[static_cast<size_t>(y) * 64 + x];
            if (x >= 32) {
                ASSERT_EQ(got, T(7)) << pattern << ": wrote outside the quadrant at (" << x << ", " << y << ")";
                continue;
            }
            // Summed as int because four 16-bit maxima make 262140, more than the sample type
            // holds.
            const int sum = int(src[static_cast<size_t>(2 * y) * 64 + 2 * x]) + src[static_cast<size_t>(2 * y) * 64 + 2 * x + 1] +
                            src[static_cast<size_t>(2 * y + 1) * 64 + 2 * x] +
                            src[static_cast<size_t>(2 * y + 1) * 64 + 2 * x + 1];
            // Adding 2 before the shift rounds halves up: a sum of 6 gives 2, a sum of 5 gives 1.
            ASSERT_EQ(int(got), (sum + 2) >> 2) << pattern << " at (" << x << ", " << y << ")";
        }
}

} // namespace

TEST(HalfAverageKernel, MatchesThePlainFormula)
{
    if (Simd::InstructionTraits::Current() == 0)
        GTEST_SKIP() << "the processor tier grants no vector kernels (or OMBRI_SIMD=0)";
    for (const char* pattern : {"random", "max", "zero"}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            checkKernel<uint8_t>(&Simd::halfAverageTileU8, 255, seed, pattern);
            checkKernel<uint16_t>(&Simd::halfAverageTileU16, 65535, seed, pattern);
        }
    }
}

} // namespace HalfAverageKernelTestFile
