/*
 * Finds the vector tier from an environment override and CPUID feature bits, caches it for the
 * process, and lets an adjustable cap lower what callers see.
 */
#include "datastorage/core/simd/InstructionTraits.h"

#include "datastorage/core/simd/InstructionTraits_p.h"

#include <atomic>
#include <cpuid.h>
#include <cstdlib>
#include <cstring>

namespace Ombri {
namespace DataStorage {
namespace Simd {

int tierFromCpuid(unsigned maxLeaf, unsigned leaf1Ecx, unsigned leaf1Edx)
{
    if (maxLeaf < 1)
        return isScalar;
    // Comparing with the whole mask makes one missing bit enough for the scalar tier.
    if ((leaf1Edx & kLeaf1EdxMask) != kLeaf1EdxMask)
        return isScalar;
    if ((leaf1Ecx & kLeaf1EcxSsse3) == 0)
        return isScalar;
    return isSSE2;
}

bool scalarTierForced(const char* ombriSimd)
{
    return ombriSimd != nullptr && std::strcmp(ombriSimd, "0") == 0;
}

namespace {

int queryTier()
{
    if (scalarTierForced(std::getenv("OMBRI_SIMD")))
        return isScalar;
    const unsigned maxLeaf = __get_cpuid_max(0, nullptr);
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (maxLeaf >= 1)
        __cpuid_count(1, 0, eax, ebx, ecx, edx);
    return tierFromCpuid(maxLeaf, ecx, edx);
}

std::atomic<int> g_tierLimit{isSSE2};

} // namespace

int InstructionTraits::Current()
{
    // Function-local static: concurrent first callers wait for one computation.
    static const int tier = queryTier();
    // Read on each call, outside the cached value, so a cap set after the first call still takes
    // effect; a later change of OMBRI_SIMD does not.
    const int limit = g_tierLimit.load(std::memory_order_relaxed);
    return tier < limit ? tier : limit;
}

void InstructionTraits::SetTierLimit(int tier)
{
    // Tiers above isSSE2 are stored unchanged, as Current() takes the minimum anyway.
    g_tierLimit.store(tier < isScalar ? isScalar : tier, std::memory_order_relaxed);
}

int InstructionTraits::TierLimit()
{
    return g_tierLimit.load(std::memory_order_relaxed);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
