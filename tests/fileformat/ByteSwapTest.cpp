/*
 * Checks the in-place byte reversal against a plain std::reverse model over random buffers. A tier
 * limit decides which kernel runs, and the whole buffer is compared, so a write outside the span
 * fails as surely as a wrong swap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "datastorage/core/simd/InstructionTraits.h"
#include "fileformat/ByteSwap.h"
#include "tests/fileformat/StreamTestSupport.h"

namespace ByteSwapTestFile {

namespace {

using namespace OmbriTest;
using Ombri::DataStorage::Simd::InstructionTraits;
using Ombri::DataStorage::Simd::ScopedTierLimit;
using Ombri::Document::FileFormat::SwapElementBytes;

// Element counts around the kernels' 16- and 32-byte steps, at every start
// offset within a vector, on both tiers: every element reversed, the bytes
// around the span untouched.
TEST(ByteSwap, BothTiersReverseEveryWholeElement)
{
    const bool vectorTier = InstructionTraits::Current() >= Ombri::DataStorage::Simd::isSSE2;
    if (!vectorTier)
        std::printf("ByteSwap: the processor has no SSSE3; only the scalar tier runs\n");
    std::mt19937 rng(5);
    for (int tier : {0, 1}) {
        if (tier == 1 && !vectorTier)
            continue;
        // The limit is tied to this loop body, so it ends before the next tier sets its own.
        ScopedTierLimit limit(tier);
        for (int size : {1, 2, 3, 4, 8}) {
            for (int count : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100}) {
                for (int offset = 0; offset < 16; ++offset) {
                    // Leaves 16 spare bytes behind the span: offset 3 with 7 elements of 2 bytes
                    // gives 3 + 14 + 16 = 33.
                    Bytes buffer(static_cast<size_t>(offset + count * size + 16));
                    for (unsigned char& b : buffer)
                        b = static_cast<unsigned char>(rng());
                    Bytes expected = buffer;
                    // With offset 1 and size 3, element 2 covers bytes 7 to 9.
                    for (int e = 0; e < count; ++e)
                        std::reverse(expected.begin() + offset + e * size, expected.begin() + offset + (e + 1) * size);
                    SwapElementBytes(buffer.data() + offset, count, size);
                    ASSERT_EQ(hex(buffer), hex(expected))
                        << "tier " << tier << " size " << size << " count " << count << " offset " << offset;
                }
            }
        }
    }
}

TEST(ByteSwap, NoElementsOrUnknownSizeChangeNothing)
{
    // Zero count, negative count and an element size of 5 must each return without a write.
    Bytes b = {1, 2, 3, 4, 5, 6, 7, 8};
    SwapElementBytes(b.data(), 0, 2);
    SwapElementBytes(b.data(), -4, 2);
    SwapElementBytes(b.data(), 1, 5);
    EXPECT_EQ(hex(b), "01 02 03 04 05 06 07 08");
}

} // namespace

} // namespace ByteSwapTestFile
