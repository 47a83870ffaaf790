// The byte gather of Deinterleave.h, compiled for SSSE3 through target
// attributes and reached only through InstructionTraits::Current().
//
// Sixteen output bytes take the source bytes 0, S, ..., 15 S: 15 S + 1 bytes,
// read as 16-byte loads at 0, 16, 32, ... with the last load ending on byte
// 15 S, so that nothing past the last pixel's byte is read. Each load gives its
// share through a byte shuffle (0x80 clears a lane) and the shares are ORed.

#include "datastorage/core/simd/Deinterleave.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>

#define OMBRI_SSSE3 __attribute__((target("ssse3")))

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

// The loads and shuffle masks of stride S.
template <int S>
struct Gather {
    static constexpr int kSpan = 15 * S + 1;          // source bytes of one step
    static constexpr int kLoads = (kSpan + 15) / 16;  // 16-byte loads covering them
    static constexpr int offset(int load) { return load + 1 < kLoads ? 16 * load : kSpan - 16; }

    struct Masks {
        alignas(16) uint8_t m[kLoads][16];
    };
    // Byte j comes from the first load that holds source byte j * S.
    static constexpr Masks masks()
    {
        Masks r{};
        for (int j = 0; j < 16; ++j) {
            bool taken = false;
            for (int l = 0; l < kLoads; ++l) {
                const int at = j * S - offset(l);
                const bool here = !taken && at >= 0 && at < 16;
                r.m[l][j] = here ? uint8_t(at) : uint8_t(0x80);
                taken = taken || here;
            }
        }
        return r;
    }
    static constexpr Masks kMasks = masks();

    OMBRI_SSSE3 static int Run(unsigned char* dst, const unsigned char* src, int count)
    {
        __m128i m[kLoads];
        for (int l = 0; l < kLoads; ++l)
            m[l] = _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks.m[l]));
        const int steps = count / 16;
        for (int k = 0; k < steps; ++k, src += 16 * S, dst += 16) {
            __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + offset(0))), m[0]);
            for (int l = 1; l < kLoads; ++l)
                v = _mm_or_si128(v, _mm_shuffle_epi8(
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + offset(l))), m[l]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        }
        return steps * 16;
    }
};

template <int S>
constexpr typename Gather<S>::Masks Gather<S>::kMasks;

} // namespace

int gatherBytes(unsigned char* dst, const unsigned char* src, int count, int srcStride)
{
    if (count < 16)
        return 0;
    switch (srcStride) {
    case 2: return Gather<2>::Run(dst, src, count);
    case 3: return Gather<3>::Run(dst, src, count);
    case 4: return Gather<4>::Run(dst, src, count);
    default: return 0;
    }
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
