// Alpha union kernels (alpha_blend, alpha_blend_ma): the vector tier against
// the scalar tier bit for bit for every type combination, block shape,
// alignment and aliasing; the all-8-bit members over every operand pair (and
// every opacity an 8-bit sample can stand for); float edge values; the worked
// values; and, through the operation and its tile driver, results that do not
// depend on the width of the part (vector or scalar path).

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/simd/AlphaUnionKernels.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <gtest/gtest.h>

#include "tests/datastorage/SampleTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_alpha_blend;
using namespace OmbriTest::Samples;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;
// A buffer holds one tile plus room for a one-element shift and a guard zone.
constexpr int kBufferSamples = kTileSamples + 64;

bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

template <class T>
std::string typeName()
{
    return std::is_same_v<T, u8> ? "u8" : std::is_same_v<T, u16> ? "u16" : "f32";
}

// Equal bits, or both NaN: the payload of a NaN made from two NaN operands is
// not part of the result.
template <class T>
bool sameSample(T x, T y)
{
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(x) && std::isnan(y))
            return true;
    }
    return sameBits(x, y);
}

// The values that float operands must survive: signed zeros, NaN, infinities,
// subnormals, values just outside 0..1, values far beyond the 8-bit and 16-bit
// ranges, and rounding ties of the stores.
const std::vector<float>& floatEdgeValues()
{
    static const std::vector<float> v = {
        0.0f,        -0.0f,        1.0f,         kNaN,          -kNaN,       kInf,         -kInf,
        1e-40f,      -1e-40f,      1.0019608f,   -0.0019607847f, 128.4f,     128.6f,       1e10f,
        -1e10f,      0.5f,         0.99999994f,  127.5f / 255,  2.0f,        -0.1f,        200.0f,
        128.5f,      3.4e38f,      -3.4e38f,     1.0f / 255,    0.5f / 65535, 1.5f / 255,  32767.5f / 65535};
    return v;
}

// A 64-byte aligned buffer of one tile and a guard zone, filled with random
// samples (floats: mostly within -0.25..1.25, one in four an edge value).
template <class T>
class Plane {
public:
    Plane() : m_data(static_cast<T*>(::operator new(sizeof(T) * kBufferSamples, std::align_val_t(64)))) {}
    ~Plane() { ::operator delete(m_data, std::align_val_t(64)); }
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;

    void randomise(std::mt19937& rng)
    {
        const std::vector<float>& sp = floatEdgeValues();
        for (int i = 0; i < kBufferSamples; ++i) {
            if constexpr (std::is_same_v<T, float>)
                m_data[i] = rng() % 4 == 0 ? sp[rng() % sp.size()]
                                           : std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
            else
                m_data[i] = static_cast<T>(rng());
        }
    }
    void copyFrom(const Plane& o) { std::memcpy(m_data, o.m_data, sizeof(T) * kBufferSamples); }
    T* data() { return m_data; }
    const T* data() const { return m_data; }

private:
    T* m_data;
};

// ---- Vector tier against scalar tier --------------------------------------------------

template <class D_, class A_, class B_>
struct Combo {
    using D = D_;
    using A = A_;
    using B = B_;
};

struct ComboNames {
    template <class C>
    static std::string GetName(int)
    {
        return typeName<typename C::D>() + "_" + typeName<typename C::A>() + "_" + typeName<typename C::B>();
    }
};

#define OMBRI_COMBOS_D(D)                                                                                              \
    Combo<D, u8, u8>, Combo<D, u8, u16>, Combo<D, u8, float>, Combo<D, u16, u8>, Combo<D, u16, u16>,                   \
        Combo<D, u16, float>, Combo<D, float, u8>, Combo<D, float, u16>, Combo<D, float, float>
using Combos = ::testing::Types<OMBRI_COMBOS_D(u8), OMBRI_COMBOS_D(u16), OMBRI_COMBOS_D(float)>;
#undef OMBRI_COMBOS_D

template <class C>
class AlphaUnionKernel : public ::testing::Test {};
TYPED_TEST_SUITE(AlphaUnionKernel, Combos, ComboNames);

// The opacities of the kernels with opacity: 1 (the plain union), ordinary
// fractions, 0, out-of-range values used unchanged, and NaN.
const float kOpacities[] = {1.0f, 0.5f, 0.3f, 0.999f, 1e-3f, 0.0f, 2.0f, -0.5f, kNaN, 128.0f / 255};

// Where the destination is: its own buffer, or one of the operands (same type).
enum class Target { Own, A, B };

// Random inputs of one type combination, made once: every comparison starts
// from copies of them.
template <class D, class A, class B>
struct Inputs {
    Plane<D> d;
    Plane<A> a;
    Plane<B> b;
    explicit Inputs(std::mt19937& rng)
    {
        d.randomise(rng);
        a.randomise(rng);
        b.randomise(rng);
    }
};

// Runs one kernel of both tiers on copies of the same inputs and compares
// every sample of the buffer (the block and the guard zone around it).
// `opacity` < 0 index: the plain union; otherwise kOpacities[opacity].
template <class D, class A, class B>
void compareTiers(const Inputs<D, A, B>& in, const SizeT<int>& size, int opacity, int shiftD, int shiftA, int shiftB,
                  Target target)
{
    Plane<D> outS, outV;
    Plane<A> aS, aV;
    Plane<B> bS, bV;
    outS.copyFrom(in.d);
    aS.copyFrom(in.a);
    bS.copyFrom(in.b);
    outV.copyFrom(in.d);
    aV.copyFrom(in.a);
    bV.copyFrom(in.b);

    auto run = [&](auto tier, D* out, A* a, B* b) {
        constexpr Simd::eInstructionSet IS = decltype(tier)::value;
        if (target == Target::A)
            out = reinterpret_cast<D*>(a);
        else if (target == Target::B)
            out = reinterpret_cast<D*>(b);
        if (opacity < 0)
            Simd::alpha_blend<IS, void, D, A, B>::Eval(size, out, a, b);
        else
            Simd::alpha_blend_ma<IS, void, float, D, A, B>::Eval(size, kOpacities[opacity], out, a, b);
    };
    using Scalar = std::integral_constant<Simd::eInstructionSet, Simd::isScalar>;
    using Vector = std::integral_constant<Simd::eInstructionSet, Simd::isSSE2>;
    run(Scalar{}, outS.data() + shiftD, aS.data() + shiftA, bS.data() + shiftB);
    run(Vector{}, outV.data() + shiftD, aV.data() + shiftA, bV.data() + shiftB);

    const std::string what = "size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                             (opacity < 0 ? std::string(", plain") : ", opacity " + show(kOpacities[opacity])) +
                             ", shifts " + std::to_string(shiftD) + "/" + std::to_string(shiftA) + "/" +
                             std::to_string(shiftB) + ", into " +
                             (target == Target::Own ? "own" : target == Target::A ? "A" : "B");
    auto check = [&](const auto& s, const auto& v, const char* plane) {
        for (int i = 0; i < kBufferSamples; ++i)
            ASSERT_TRUE(sameSample(s.data()[i], v.data()[i]))
                << what << ": plane " << plane << " differs first at element " << i << " (block position "
                << (i - shiftD) % kPitch << ", " << (i - shiftD) / kPitch << "): scalar " << show(s.data()[i])
                << ", vector " << show(v.data()[i]);
    };
    check(outS, outV, "destination");
    check(aS, aV, "A");
    check(bS, bV, "B");
}

// Every instance of both families against its scalar tier: widths of whole
// groups (16 to 64) and the driver's run of whole rows, tails that are not a
// whole group, heights 0 to 64 (a sample of them), aligned and one element off
// the grid in each plane, and in place where the types allow it.
TYPED_TEST(AlphaUnionKernel, VectorEqualsScalar)
{
    using D = typename TypeParam::D;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: the vector tier cannot run";
    std::mt19937 rng(1234u);
    const Inputs<D, A, B> in(rng);
    const SizeT<int> sizes[] = {{16, 64}, {32, 33}, {48, 7},  {64, 64},  {64, 1},   {4096, 1}, {1024, 1},
                                {16, 0},  {0, 5},   {-16, 3}, {32, -1},  {17, 5},   {63, 2},   {5, 9},
                                {48, 1},  {16, 2},  {64, 17}, {4095, 1}, {2, 3},    {40, 64}};
    const int nOpacities = int(sizeof(kOpacities) / sizeof(kOpacities[0]));
    const struct {
        int d, a, b;
    } shifts[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const SizeT<int>& size : sizes) {
        for (int op = -1; op < nOpacities; ++op) {
            // All shifts for the plain union and the first opacities, a sampled
            // one for the rest, to keep the run short under the sanitizers.
            for (const auto& s : shifts) {
                if (op > 1 && rng() % 3 != 0)
                    continue;
                compareTiers(in, size, op, s.d, s.a, s.b, Target::Own);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            const int shift = int(rng() % 2);
            if constexpr (std::is_same_v<D, A>)
                compareTiers(in, size, op, shift, shift, int(rng() % 2), Target::A);
            if constexpr (std::is_same_v<D, B>)
                compareTiers(in, size, op, shift, int(rng() % 2), shift, Target::B);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// ---- All-8-bit members over every operand pair ------------------------------------------

// The 65536 pairs (a, b) laid out as 16 tiles of 4096 samples: pair i is
// a = i / 256, b = i % 256.
struct PairGrid {
    std::vector<u8> a, b;
    PairGrid() : a(65536), b(65536)
    {
        for (int i = 0; i < 65536; ++i) {
            a[std::size_t(i)] = u8(i >> 8);
            b[std::size_t(i)] = u8(i & 255);
        }
    }
};

// Runs a kernel over the grid, tile by tile as the driver does (4096 x 1).
template <class D, class Kernel>
std::vector<D> overGrid(const PairGrid& g, Kernel kernel)
{
    std::vector<D> out(65536);
    for (int t = 0; t < 16; ++t)
        kernel(SizeT<int>(kTileSamples, 1), out.data() + t * kTileSamples, g.a.data() + t * kTileSamples,
               g.b.data() + t * kTileSamples);
    return out;
}

// The plain union of two 8-bit samples is a + b - (a * b + 127) / 255, the exact
// rounding of the union: the float steps never miss it.
TEST(AlphaUnionKernel8, PlainUnionIsTheRoundedIntegerUnion)
{
    const PairGrid g;
    const std::vector<u8> scalar = overGrid<u8>(g, &Simd::alpha_blend<Simd::isScalar, void, u8, u8, u8>::Eval);
    for (int i = 0; i < 65536; ++i) {
        const unsigned a = g.a[std::size_t(i)], b = g.b[std::size_t(i)];
        ASSERT_EQ(+scalar[std::size_t(i)], int(a + b - (a * b + 127) / 255)) << "a " << a << ", b " << b;
    }
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: only the scalar tier was checked";
    const std::vector<u8> vector = overGrid<u8>(g, &Simd::alpha_blend<Simd::isSSE2, void, u8, u8, u8>::Eval);
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(+vector[std::size_t(i)], +scalar[std::size_t(i)]) << "a " << i / 256 << ", b " << i % 256;
}

// The union of 8-bit operands into every destination type, plain and at the
// opacities that an 8-bit sample stands for (k / 255 as sampleCast makes it;
// every `step`-th of them), the vector tier against the scalar tier and against
// the steps written out here.
template <class D>
void everyPairEveryOpacity(int step)
{
    const PairGrid g;
    const bool vectorToo = processorRunsKernels();
    for (int k = -1; k < 256; k += (k < 0 ? 1 : step)) {
        const float opacity = k < 0 ? 1.0f : float(k) * (1.0f / 255.0f);
        std::vector<D> scalar, vector;
        if (k < 0) {
            scalar = overGrid<D>(g, &Simd::alpha_blend<Simd::isScalar, void, D, u8, u8>::Eval);
            if (vectorToo)
                vector = overGrid<D>(g, &Simd::alpha_blend<Simd::isSSE2, void, D, u8, u8>::Eval);
        } else {
            auto withOpacity = [opacity](auto eval) {
                return [eval, opacity](const SizeT<int>& s, D* d, const u8* a, const u8* b) {
                    eval(s, opacity, d, a, b);
                };
            };
            scalar = overGrid<D>(g, withOpacity(&Simd::alpha_blend_ma<Simd::isScalar, void, float, D, u8, u8>::Eval));
            if (vectorToo)
                vector = overGrid<D>(g, withOpacity(&Simd::alpha_blend_ma<Simd::isSSE2, void, float, D, u8, u8>::Eval));
        }
        for (int i = 0; i < 65536; ++i) {
            const u8 a = g.a[std::size_t(i)], b = g.b[std::size_t(i)];
            const float an = normalised(a);
            const float v = normalised(b) * opacity;
            const float s = an + v;
            const float p = v * an;
            const D want = store<D>(s - p);
            ASSERT_TRUE(sameBits(scalar[std::size_t(i)], want))
                << "opacity " << k << "/255, a " << +a << ", b " << +b << ": scalar " << show(scalar[std::size_t(i)])
                << ", want " << show(want);
            if (vectorToo) {
                ASSERT_TRUE(sameBits(vector[std::size_t(i)], want))
                    << "opacity " << k << "/255, a " << +a << ", b " << +b << ": vector "
                    << show(vector[std::size_t(i)]) << ", want " << show(want);
            }
        }
    }
}

TEST(AlphaUnionKernel8, EveryPairEveryOpacityInto8Bit) { everyPairEveryOpacity<u8>(1); }
TEST(AlphaUnionKernel8, EveryPairEveryFifthOpacityInto16Bit) { everyPairEveryOpacity<u16>(5); }
TEST(AlphaUnionKernel8, EveryPairEveryFifthOpacityIntoFloat) { everyPairEveryOpacity<float>(5); }

// ---- Float edge values ------------------------------------------------------------------

// Every pair of edge values (and the edge values against ordinary values) in
// the all-float members and at every opacity: both tiers agree, and agree with
// the steps written out here.
template <class D>
void edgePairs()
{
    std::vector<float> values = floatEdgeValues();
    for (int i = 0; i <= 20; ++i)
        values.push_back(float(i) / 20.0f);
    const std::size_t n = values.size();
    // Pairs laid out along rows of 64, padded to whole tiles.
    const std::size_t count = n * n;
    const std::size_t tiles = (count + kTileSamples - 1) / kTileSamples;
    std::vector<float> a(tiles * kTileSamples, 0.0f), b(tiles * kTileSamples, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        a[i] = values[i / n];
        b[i] = values[i % n];
    }
    const bool vectorToo = processorRunsKernels();
    const int nOpacities = int(sizeof(kOpacities) / sizeof(kOpacities[0]));
    for (int k = -1; k < nOpacities; ++k) {
        const float opacity = k < 0 ? 1.0f : kOpacities[k];
        std::vector<D> scalar(a.size()), vector(a.size());
        for (std::size_t t = 0; t < tiles; ++t) {
            const std::size_t o = t * kTileSamples;
            // Height 64 rows of 64: the block form, not the run form.
            const SizeT<int> size(64, 64);
            if (k < 0) {
                Simd::alpha_blend<Simd::isScalar, void, D, float, float>::Eval(size, &scalar[o], &a[o], &b[o]);
                if (vectorToo)
                    Simd::alpha_blend<Simd::isSSE2, void, D, float, float>::Eval(size, &vector[o], &a[o], &b[o]);
            } else {
                Simd::alpha_blend_ma<Simd::isScalar, void, float, D, float, float>::Eval(size, opacity, &scalar[o],
                                                                                        &a[o], &b[o]);
                if (vectorToo)
                    Simd::alpha_blend_ma<Simd::isSSE2, void, float, D, float, float>::Eval(size, opacity,
                                                                                          &vector[o], &a[o], &b[o]);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const float v = b[i] * opacity;
            const D want = store<D>((a[i] + v) - v * a[i]);
            ASSERT_TRUE(sameSample(scalar[i], want)) << "opacity " << show(opacity) << ", a " << show(a[i]) << ", b "
                                                     << show(b[i]) << ": scalar " << show(scalar[i]) << ", want "
                                                     << show(want);
            if (vectorToo) {
                ASSERT_TRUE(sameSample(vector[i], want))
                    << "opacity " << show(opacity) << ", a " << show(a[i]) << ", b " << show(b[i]) << ": vector "
                    << show(vector[i]) << ", want " << show(want);
            }
        }
    }
}

TEST(AlphaUnionKernelFloat, EdgePairsInto8Bit) { edgePairs<u8>(); }
TEST(AlphaUnionKernelFloat, EdgePairsInto16Bit) { edgePairs<u16>(); }
TEST(AlphaUnionKernelFloat, EdgePairsIntoFloat) { edgePairs<float>(); }

// ---- Worked values -----------------------------------------------------------------------

// One sample through both tiers: the value is placed in a whole group of 16
// (the rest zeros), so the vector tier computes it in its vector steps.
template <class D, class A, class B>
D unionOfOne(A a, B b, bool plain, float opacity, bool vectorTier)
{
    alignas(16) A as[16] = {};
    alignas(16) B bs[16] = {};
    alignas(16) D ds[16] = {};
    as[5] = a;
    bs[5] = b;
    const SizeT<int> size(16, 1);
    if (plain && vectorTier)
        Simd::alpha_blend<Simd::isSSE2, void, D, A, B>::Eval(size, ds, as, bs);
    else if (plain)
        Simd::alpha_blend<Simd::isScalar, void, D, A, B>::Eval(size, ds, as, bs);
    else if (vectorTier)
        Simd::alpha_blend_ma<Simd::isSSE2, void, float, D, A, B>::Eval(size, opacity, ds, as, bs);
    else
        Simd::alpha_blend_ma<Simd::isScalar, void, float, D, A, B>::Eval(size, opacity, ds, as, bs);
    return ds[5];
}

template <class D, class A, class B>
void expectUnion(const char* name, A a, B b, float opacity, D want, bool plainToo)
{
    SCOPED_TRACE(std::string(name) + ": a " + show(a) + ", b " + show(b) + ", opacity " + show(opacity));
    for (bool vectorTier : {false, true}) {
        if (vectorTier && !processorRunsKernels())
            continue;
        const char* tier = vectorTier ? "vector" : "scalar";
        const D got = unionOfOne<D>(a, b, false, opacity, vectorTier);
        EXPECT_TRUE(sameSample(got, want)) << tier << " with opacity: got " << show(got) << ", want " << show(want);
        if (plainToo) {
            const D plain = unionOfOne<D>(a, b, true, 1.0f, vectorTier);
            EXPECT_TRUE(sameSample(plain, want)) << tier << " plain: got " << show(plain) << ", want " << show(want);
        }
    }
}

TEST(AlphaUnionKernelValues, PlainUnion)
{
    // All 8-bit.
    expectUnion<u8>("half and half", u8(128), u8(128), 1.0f, u8(192), true);
    expectUnion<u8>("100 and 50", u8(100), u8(50), 1.0f, u8(130), true);
    expectUnion<u8>("200 and 200", u8(200), u8(200), 1.0f, u8(243), true);
    expectUnion<u8>("1 and 1", u8(1), u8(1), 1.0f, u8(2), true);
    expectUnion<u8>("254 and 1", u8(254), u8(1), 1.0f, u8(254), true);
    // All 16-bit.
    expectUnion<u16>("half and half", u16(32768), u16(32768), 1.0f, u16(49152), true);
    expectUnion<u16>("30000 and 20000", u16(30000), u16(20000), 1.0f, u16(40845), true);
    expectUnion<u16>("1 and 1", u16(1), u16(1), 1.0f, u16(2), true);
    // 8-bit operands into wider destinations.
    expectUnion<u16>("8-bit halves into 16 bits", u8(128), u8(128), 1.0f, u16(49279), true);
    expectUnion<float>("8-bit halves into float", u8(128), u8(128), 1.0f, 0.75195694f, true);
    // A zero partner passes the other operand through its conversions.
    expectUnion<u16>("8-bit 1 into 16 bits", u8(0), u8(1), 1.0f, u16(257), true);
    expectUnion<u16>("8-bit 255 into 16 bits", u8(255), u8(0), 1.0f, u16(65535), true);
    expectUnion<u8>("16-bit 128 into 8 bits", u8(0), u16(128), 1.0f, u8(0), true);
    expectUnion<u8>("16-bit 129 into 8 bits", u8(0), u16(129), 1.0f, u8(1), true);
    expectUnion<u8>("16-bit 385 into 8 bits", u16(385), u8(0), 1.0f, u8(1), true);
    expectUnion<u8>("16-bit 386 into 8 bits", u16(386), u8(0), 1.0f, u8(2), true);
    expectUnion<u8>("16-bit 32768 into 8 bits", u8(0), u16(32768), 1.0f, u8(128), true);
    // A full operand: exactly 1.0 or the float just below it.
    expectUnion<float>("255 with 0", u8(255), u8(0), 1.0f, 1.0f, true);
    expectUnion<float>("255 with 96", u8(255), u8(96), 1.0f, 0.99999994f, true);
    // Ties to even in the stores.
    expectUnion<u8>("float half into 8 bits", 0.5f, u8(0), 1.0f, u8(128), true);
    expectUnion<u16>("float half into 16 bits", 0.5f, u8(0), 1.0f, u16(32768), true);
    // Signed zeros follow the steps.
    expectUnion<float>("-0 with +0", -0.0f, 0.0f, 1.0f, 0.0f, true);
    expectUnion<float>("-0 with -0", -0.0f, -0.0f, 1.0f, -0.0f, true);
}

// Values outside 0..1 saturate in integer destinations (never wrap), NaN gives
// 0 there; a float destination keeps what the steps give.
TEST(AlphaUnionKernelValues, OutOfRangeSaturates)
{
    expectUnion<u8>("2.0", 2.0f, u8(0), 1.0f, u8(255), true);
    expectUnion<u16>("2.0", 2.0f, u8(0), 1.0f, u16(65535), true);
    expectUnion<float>("2.0", 2.0f, u8(0), 1.0f, 2.0f, true);
    expectUnion<u8>("-0.1", -0.1f, u8(0), 1.0f, u8(0), true);
    expectUnion<u16>("-0.1", -0.1f, u8(0), 1.0f, u16(0), true);
    expectUnion<u8>("128.5", 128.5f, u8(0), 1.0f, u8(255), true);
    expectUnion<u8>("200", 200.0f, u8(0), 1.0f, u8(255), true);
    expectUnion<u8>("300 (beyond 16 bits once scaled)", 300.0f, 0.0f, 1.0f, u8(255), true);
    expectUnion<u8>("NaN", kNaN, u8(100), 1.0f, u8(0), true);
    expectUnion<u16>("infinity", kInf, u16(100), 1.0f, u16(0), true);  // inf - inf
    expectUnion<u16>("infinity with 0", u16(0), kInf, 1.0f, u16(0), true);  // inf - inf * 0
    EXPECT_TRUE(std::isnan(unionOfOne<float>(kInf, 0.0f, true, 1.0f, false)));
}

TEST(AlphaUnionKernelValues, WithOpacity)
{
    // Opacity 0 gives A as it comes through the store.
    expectUnion<u8>("opacity 0", u8(77), u8(200), 0.0f, u8(77), false);
    // All 8-bit.
    expectUnion<u8>("0 and 200 at 0.5", u8(0), u8(200), 0.5f, u8(100), false);
    expectUnion<u8>("100 and 200 at 0.5", u8(100), u8(200), 0.5f, u8(161), false);
    expectUnion<u8>("128 and 128 at 0.5", u8(128), u8(128), 0.5f, u8(160), false);
    expectUnion<u8>("255 and 77 at 0.5", u8(255), u8(77), 0.5f, u8(255), false);
    expectUnion<u8>("100 and 200 at 0.3", u8(100), u8(200), 0.3f, u8(136), false);
    expectUnion<u8>("128 and 128 at 0.3", u8(128), u8(128), 0.3f, u8(147), false);
    // The weakened coverage is not rounded to a sample first: 2 at 0.3 adds
    // 0.6 / 255 and stays 43 (a scaled sample of 1 would give 44).
    expectUnion<u8>("43 and 2 at 0.3", u8(43), u8(2), 0.3f, u8(43), false);
    // 16-bit argument 2 weakened: 40000 at 0.5 over zero.
    expectUnion<u8>("16-bit 40000 at 0.5 into 8 bits", u8(0), u16(40000), 0.5f, u8(78), false);
    // Ties to even.
    expectUnion<u8>("0 and 1 at 0.5", u8(0), u8(1), 0.5f, u8(0), false);
    expectUnion<u8>("0 and 3 at 0.5", u8(0), u8(3), 0.5f, u8(2), false);
    expectUnion<u8>("0 and 5 at 0.5", u8(0), u8(5), 0.5f, u8(2), false);
    // All 16-bit.
    expectUnion<u16>("0 and full at 0.5", u16(0), u16(65535), 0.5f, u16(32768), false);
    expectUnion<u16>("halves at 0.5", u16(32768), u16(32768), 0.5f, u16(40960), false);
    expectUnion<u16>("0 and 1 at 0.5", u16(0), u16(1), 0.5f, u16(0), false);
    expectUnion<u16>("0 and 3 at 0.5", u16(0), u16(3), 0.5f, u16(2), false);
    // 8-bit operands into 16 bits and float.
    expectUnion<u16>("8-bit 0 and 255 at 0.5", u8(0), u8(255), 0.5f, u16(32768), false);
    expectUnion<u16>("8-bit halves at 0.5", u8(128), u8(128), 0.5f, u16(41088), false);
    expectUnion<u16>("8-bit 100 and 200 at 0.5", u8(100), u8(200), 0.5f, u16(41322), false);
    expectUnion<float>("8-bit 100 and 200 at 0.5", u8(100), u8(200), 0.5f, 0.63052678f, false);
    // All float.
    expectUnion<float>("halves at 0.5", 0.5f, 0.5f, 0.5f, 0.625f, false);
    expectUnion<float>("0 and 1 at 0.5", 0.0f, 1.0f, 0.5f, 0.5f, false);
    expectUnion<float>("1 and 0.3 at 0.5", 1.0f, 0.3f, 0.5f, 1.0f, false);
    expectUnion<float>("0.25 and 0.5 at 0.5", 0.25f, 0.5f, 0.5f, 0.4375f, false);
    // Opacities outside 0..1 are used unchanged; integer results saturate.
    expectUnion<u8>("0 and 200 at 2", u8(0), u8(200), 2.0f, u8(255), false);
    expectUnion<u8>("128 and 128 at 2", u8(128), u8(128), 2.0f, u8(255), false);
    expectUnion<u8>("0 and 200 at -0.5", u8(0), u8(200), -0.5f, u8(0), false);
    expectUnion<float>("0 and 200 at 2", u8(0), u8(200), 2.0f, 400.0f * (1.0f / 255.0f), false);
    // A NaN opacity: every result NaN, 0 in an integer destination even where A is full.
    expectUnion<u8>("NaN opacity, full A", u8(255), u8(10), kNaN, u8(0), false);
    expectUnion<u16>("NaN opacity", u16(1000), u16(10), kNaN, u16(0), false);
    EXPECT_TRUE(std::isnan(unionOfOne<float>(u8(255), u8(10), false, kNaN, false)));
}

// ---- Through the operation --------------------------------------------------------------

// A channel of `side` x `side` random samples (floats with edge values mixed in),
// with the tiles named in `uniform` filled with one value each.
template <class T>
DataChannel randomChannel(int side, unsigned seed, std::initializer_list<std::pair<int, T>> uniform = {})
{
    DataChannel c(SizeT<int>(side, side), codeOf<T>());
    std::vector<T> samples(std::size_t(side) * std::size_t(side));
    std::mt19937 rng(seed);
    const std::vector<float>& sp = floatEdgeValues();
    for (T& s : samples) {
        if constexpr (std::is_same_v<T, float>)
            s = rng() % 8 == 0 ? sp[rng() % sp.size()] : std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng);
        else
            s = static_cast<T>(rng());
    }
    Ombri::DataStorage::setData(c, c.rect(), samples.data(), unsigned(side * sizeof(T)));
    for (const auto& u : uniform)
        c.tileFill(u.first, &u.second);
    return c;
}

template <class R, class A, class B>
R plainUnion(A a, B b, float opacity)
{
    if (opacity == 0.0f)
        return convert<R>(a);
    const float an = normalised(a);
    const float v = normalised(b) * opacity;
    return store<R>((an + v) - v * an);
}

template <class C>
class AlphaUnionPartWidth : public ::testing::Test {};
using WidthCombos = ::testing::Types<Combo<u8, u8, u8>, Combo<u8, u16, float>, Combo<u16, u8, u16>,
                                     Combo<float, float, u8>, Combo<float, float, float>, Combo<u16, float, float>>;
TYPED_TEST_SUITE(AlphaUnionPartWidth, WidthCombos, ComboNames);

// Argument 2 moved right by 0 to 64 samples cuts every result tile into parts
// of every width, some taking the vector kernels (multiples of 16) and some the
// scalar loop; regions that start and end inside tiles add more. Every result
// equals the per-sample union, so no result depends on the path of its part.
// Uniform tiles (a zero argument 1, a uniform argument 2) take part too.
template <class T>
T midOf()
{
    return std::is_same_v<T, u8> ? T(100) : std::is_same_v<T, u16> ? T(25700) : T(0.4f);
}

TYPED_TEST(AlphaUnionPartWidth, ResultsDoNotDependOnThePartWidth)
{
    using R = typename TypeParam::D;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    constexpr int side = 192;  // 3 x 3 tiles
    // Argument 1: tile 4 uniform 0, tile 2 uniform mid-scale; argument 2: tiles 4
    // and 7 uniform mid-scale, tile 5 uniform 0.
    const DataChannel a = randomChannel<A>(side, 11u, {{4, A(0)}, {2, midOf<A>()}});
    const DataChannel b = randomChannel<B>(side, 13u, {{4, midOf<B>()}, {7, midOf<B>()}, {5, B(0)}});
    const std::vector<A> av = readAll<A>(a);
    const std::vector<B> bv = readAll<B>(b);
    const int shifts[] = {0, 1, 7, 16, 17, 32, 48, 63};
    const RectT<int> regions[] = {RectT<int>(0, 0, side, side), RectT<int>(11, 5, 171, 190),
                                  RectT<int>(32, 64, 96, 128)};
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(codeOf<R>(), codeOf<A>(), codeOf<B>());
    ASSERT_TRUE(op.get() != nullptr);
    for (float opacity : {1.0f, 0.5f, 0.3f}) {
        op->setParameter(opacity);
        for (int shift : shifts) {
            for (const RectT<int>& rect : regions) {
                SCOPED_TRACE("opacity " + show(opacity) + ", argument 2 moved by " + std::to_string(shift) +
                             ", region from (" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")");
                DataChannel result = randomChannel<R>(side, 17u);
                const std::vector<R> before = readAll<R>(result);
                Ombri::Detail::tRegion<int> region;
                region = rect;
                DataProcessingResult res(result, region);
                DataProcessing(*op, res, DataProcessingArgument(a), DataProcessingArgument(b, PointT<int>(shift, 0)));
                const std::vector<R> got = readAll<R>(result);
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        const std::size_t i = std::size_t(y) * side + std::size_t(x);
                        const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                        const int bx = x - shift;
                        R want = before[i];
                        if (inside && bx >= 0)
                            want = plainUnion<R>(av[i], bv[std::size_t(y) * side + std::size_t(bx)], opacity);
                        ASSERT_TRUE(sameSample(got[i], want))
                            << "first difference at (" << x << ", " << y << "): got " << show(got[i]) << ", want "
                            << show(want);
                    }
                }
            }
        }
    }
}

} // namespace
