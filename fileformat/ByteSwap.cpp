/*
 * Reverses the bytes of 2-, 3-, 4- and 8-byte elements in place, with a vector kernel for the bulk
 * where one applies and a scalar loop for the rest. SwapElementBytes learns from the kernel how
 * many elements it did and passes the remainder to SwapElementBytesScalar. Swapping twice restores
 * the data.
 */
#include "fileformat/ByteSwap.h"

#include <cstring>
#include <utility>

#include "datastorage/core/simd/InstructionTraits.h"
#include "fileformat/simd/ByteSwap_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// The loads and stores go through memcpy: any alignment, no aliasing questions.
template <size_t N>
void swapScalar(unsigned char* p, int64_t count)
{
    if constexpr (N == 2) {
        for (int64_t i = 0; i < count; ++i) {
            uint16_t v;
            std::memcpy(&v, p + 2 * i, 2);
            // The operands are promoted to int, so the cast drops what was shifted above bit 15:
            // 0x1234 gives 0x12 | 0x123400, cut to 0x3412.
            v = static_cast<uint16_t>((v >> 8) | (v << 8));
            std::memcpy(p + 2 * i, &v, 2);
        }
    } else if constexpr (N == 3) {
        // The middle byte stays in place: 01 02 03 becomes 03 02 01.
        for (int64_t i = 0; i < count; ++i)
            std::swap(p[3 * i], p[3 * i + 2]);
    } else if constexpr (N == 4) {
        for (int64_t i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, p + 4 * i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p + 4 * i, &v, 4);
        }
    } else if constexpr (N == 8) {
        for (int64_t i = 0; i < count; ++i) {
            uint64_t v;
            std::memcpy(&v, p + 8 * i, 8);
            v = __builtin_bswap64(v);
            std::memcpy(p + 8 * i, &v, 8);
        }
    }
}

} // namespace

void SwapElementBytesScalar(unsigned char* data, int64_t count, int size)
{
    if (count <= 0)
        return;
    switch (size) {
    case 2:
        swapScalar<2>(data, count);
        break;
    case 3:
        swapScalar<3>(data, count);
        break;
    case 4:
        swapScalar<4>(data, count);
        break;
    case 8:
        swapScalar<8>(data, count);
        break;
    default:  // single bytes, or no element size of the stream
        break;
    }
}

void SwapElementBytes(unsigned char* data, int64_t count, int size)
{
    if (count <= 0)
        return;
    int64_t done = 0;
    if (DataStorage::Simd::InstructionTraits::Current() >= DataStorage::Simd::isSSE2) {
        if (size == 2)
            done = Simd::SwapBytes16_ssse3(data, count);
        else if (size == 4)
            done = Simd::SwapBytes32_ssse3(data, count);
        else if (size == 8)
            done = Simd::SwapBytes64_ssse3(data, count);
    }
    // done counts elements, hence the multiplication by size. If a kernel did 16 of 19 two-byte
    // elements, the scalar loop starts at byte 32 and swaps the last 3. Without a kernel done is
    // still 0 and the loop gets them all.
    SwapElementBytesScalar(data + done * size, count - done, size);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
