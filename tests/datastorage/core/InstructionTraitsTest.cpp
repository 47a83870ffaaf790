// The processor tier query: the decision for every feature combination, the
// answer on this processor, OMBRI_SIMD=0, and concurrent first calls.

#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/core/simd/InstructionTraits_p.h"

#include <gtest/gtest.h>

#include <cpuid.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace InstructionTraitsTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;

// Masks for the EDX and ECX words of CPUID leaf 1. kFpu and kSse3 have the same value, 1, but
// belong to different registers, so a mask used on the wrong word compiles and gives a wrong tier.
constexpr unsigned kFpu = 1u << 0;
constexpr unsigned kCmov = 1u << 15;
constexpr unsigned kMmx = 1u << 23;
constexpr unsigned kFxsr = 1u << 24;
constexpr unsigned kSse = 1u << 25;
constexpr unsigned kSse2 = 1u << 26;
// The six EDX bits needed for tier 1. expectedTier and the tables share this mask, so a change
// here moves the expectations of both.
constexpr unsigned kAllEdx = kFpu | kCmov | kMmx | kFxsr | kSse | kSse2;
constexpr unsigned kSsse3 = 1u << 9;
// SSE3 and AVX are not needed for tier 1. The table sets them to show that they neither raise the
// tier nor stand in for SSSE3.
constexpr unsigned kSse3 = 1u << 0;
constexpr unsigned kAvx = 1u << 28;

struct TierCase {
    const char* name;
    // Highest leaf the processor reports. With 0, leaf 1 does not exist, so the expected tier is 0
    // even when the feature bits are set.
    unsigned maxLeaf;
    unsigned ecx;
    unsigned edx;
    int expected;
};

// The "no ..." rows drop one EDX bit from a set that otherwise gives tier 1, so a failure points
// at one feature. The two "every other" rows do the reverse and set everything but one needed bit.
const TierCase kTierCases[] = {
    {"exactly the needed features", 1, kSsse3, kAllEdx, 1},
    {"a typical x86-64 processor", 0x16, 0x7ffafbff, 0xbfebfbff, 1},
    {"extra features change nothing", 0x20, 0xffffffffu, 0xffffffffu, 1},
    {"AVX as well", 0xd, kSsse3 | kSse3 | kAvx, kAllEdx, 1},
    {"no FPU", 0xd, kSsse3, kAllEdx & ~kFpu, 0},
    {"no CMOV", 0xd, kSsse3, kAllEdx & ~kCmov, 0},
    {"no MMX", 0xd, kSsse3, kAllEdx & ~kMmx, 0},
    {"no FXSR", 0xd, kSsse3, kAllEdx & ~kFxsr, 0},
    {"no SSE", 0xd, kSsse3, kAllEdx & ~kSse, 0},
    {"no SSE2", 0xd, kSsse3, kAllEdx & ~kSse2, 0},
    {"SSE3 but no SSSE3", 0xd, kSse3 | kAvx, kAllEdx, 0},
    {"every other bit but SSSE3", 0xd, ~kSsse3, 0xffffffffu, 0},
    {"every other EDX bit but SSE2", 0xd, 0xffffffffu, ~kSse2, 0},
    {"no leaf above 0", 0, kSsse3, kAllEdx, 0},
    {"nothing at all", 0, 0, 0, 0},
};

TEST(InstructionTraitsDecision, FeatureTable)
{
    for (const TierCase& c : kTierCases) {
        EXPECT_EQ(c.expected, Simd::tierFromCpuid(c.maxLeaf, c.ecx, c.edx)) << c.name;
    }
}

TEST(InstructionTraitsDecision, EachNeededEdxBitIsNeeded)
{
    // Clearing bit 15 removes CMOV and must give 0. Clearing bit 1, which is not in kAllEdx,
    // leaves the word unchanged and must give 1.
    for (int bit = 0; bit < 32; ++bit) {
        const unsigned edx = kAllEdx & ~(1u << bit);
        const int expected = (kAllEdx & (1u << bit)) ? 0 : 1;
        EXPECT_EQ(expected, Simd::tierFromCpuid(1, kSsse3, edx)) << "EDX bit " << bit << " cleared";
    }
}

struct EnvironmentCase {
    const char* name;
    // Null stands for a variable that is not set, as getenv reports it.
    const char* value;
    bool forced;
};

// The whole text must equal "0". A prefix match would wrongly accept "00" and "0x", and a numeric
// parse would accept " 0".
const EnvironmentCase kEnvironmentCases[] = {
    {"unset", nullptr, false},     {"0", "0", true},         {"1", "1", false},
    {"empty", "", false},          {"00", "00", false},      {"leading space", " 0", false},
    {"trailing text", "0x", false}, {"off", "off", false},
};

TEST(InstructionTraitsDecision, EnvironmentTable)
{
    for (const EnvironmentCase& c : kEnvironmentCases)
        EXPECT_EQ(c.forced, Simd::scalarTierForced(c.value)) << c.name;
}

// What the tier should be in this process, worked out here from the processor
// and the environment.
int expectedTier()
{
    const char* env = std::getenv("OMBRI_SIMD");
    if (env != nullptr && std::strcmp(env, "0") == 0)
        return 0;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Returns 0 when the processor has no leaf 1, which corresponds to the table row with maxLeaf
    // 0.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
    // Comparing with the full mask demands all six bits; a plain non-zero test would accept a
    // single one.
    return ((edx & kAllEdx) == kAllEdx && (ecx & kSsse3) != 0) ? 1 : 0;
}

TEST(InstructionTraitsCurrent, MatchesThisProcessorAndEnvironment)
{
    EXPECT_EQ(expectedTier(), Simd::InstructionTraits::Current());
    EXPECT_EQ(Simd::InstructionTraits::Current(), Simd::InstructionTraits::Current());
}

TEST(InstructionTraitsCurrent, AnyX86_64ProcessorWithSsse3GetsTheVectorTier)
{
    const char* env = std::getenv("OMBRI_SIMD");
    if (env != nullptr && std::strcmp(env, "0") == 0)
        GTEST_SKIP() << "OMBRI_SIMD=0 forces the scalar tier";
    // The compiler's own feature test is a second source, so a wrong bit in the masks above cannot
    // hide by being used on both sides.
    if (!__builtin_cpu_supports("ssse3"))
        GTEST_SKIP() << "the processor lacks SSSE3";
    EXPECT_EQ(1, Simd::InstructionTraits::Current());
}

// Runs in a fresh process (a death-test child re-executes this test alone), so
// that the calls below are the process's first. Several threads are released
// at once; every one must see the same tier.
[[noreturn]] void concurrentFirstCalls(int expected)
{
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // The start value -1 is not a tier, so a slot left unwritten shows up as a mismatch. Each
    // thread writes its own slot and the slots are read after the joins, so no lock is needed.
    std::vector<int> seen(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop changes it while threads run. The rest
        // is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
            seen[i] = Simd::InstructionTraits::Current();
        });
    }
    // Waits until the threads have all started, so that their calls overlap instead of running one
    // after another.
    while (ready.load() < kThreads)
        std::this_thread::yield();
    go.store(true);
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        if (seen[i] != expected) {
            std::fprintf(stderr, "thread %d saw tier %d, expected %d\n", i, seen[i], expected);
            // _Exit skips destructors and exit handlers; the parent judges the child by this exit
            // code.
            std::_Exit(1);
        }
    }
    std::_Exit(0);
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : m_name(name)
    {
        // The old value is copied into a string before setenv or unsetenv runs, because either may
        // invalidate the pointer from getenv.
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // m_had tells a variable that was unset from one that was set to an empty string, which
        // m_old alone could not.
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

class InstructionTraitsFirstCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Re-execute the binary for the child instead of forking this process,
        // whose tier may already be computed.
        m_style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, m_style); }

private:
    std::string m_style;
};

TEST_F(InstructionTraitsFirstCall, ConcurrentFirstCallsAgree)
{
    // Must come before expectedTier and the child, since both read the environment.
    ScopedEnvironment simd("OMBRI_SIMD", nullptr);
    const int expected = expectedTier();
    EXPECT_EXIT(concurrentFirstCalls(expected), ::testing::ExitedWithCode(0), "");
}

TEST_F(InstructionTraitsFirstCall, OmbriSimdZeroForcesTheScalarTier)
{
    ScopedEnvironment simd("OMBRI_SIMD", "0");
    // The expectation is a literal 0, so it holds whatever the processor offers.
    EXPECT_EXIT(concurrentFirstCalls(0), ::testing::ExitedWithCode(0), "");
}

TEST_F(InstructionTraitsFirstCall, OtherOmbriSimdValuesChangeNothing)
{
    ScopedEnvironment simd("OMBRI_SIMD", "1");
    const int expected = expectedTier();
    EXPECT_EXIT(concurrentFirstCalls(expected), ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

TEST(InstructionTraitsLimit, CapsTheTierAndNeverRaisesIt)
{
    const int detected = Simd::InstructionTraits::Current();
    {
        Simd::ScopedTierLimit scalar(Simd::isScalar);
        EXPECT_EQ(Simd::isScalar, Simd::InstructionTraits::Current());
        {
            // The newer cap replaces the outer one while it lives. If the lower of the two won, a
            // processor of tier 1 would still report the scalar tier here.
            Simd::ScopedTierLimit lifted(Simd::isSSE2);
            EXPECT_EQ(detected, Simd::InstructionTraits::Current()) << "a lifted cap gives what the processor allows";
        }
        EXPECT_EQ(Simd::isScalar, Simd::InstructionTraits::Current()) << "the inner scope restores the outer cap";
    }
    EXPECT_EQ(detected, Simd::InstructionTraits::Current());
    // Under OMBRI_SIMD=0 no cap brings the vector tier back.
    if (expectedTier() == Simd::isScalar) {
        Simd::ScopedTierLimit lifted(Simd::isSSE2);
        EXPECT_EQ(Simd::isScalar, Simd::InstructionTraits::Current());
    }
}

} // namespace

} // namespace InstructionTraitsTestFile
