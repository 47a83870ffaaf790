// The interpolation kernels (ipol, ipol_ma, ipol3_ma), run by their type codes
// through Simd::RunIpolKernel: every instance of the vector tier against its
// scalar tier bit for bit on blocks of many shapes, aligned and one element off,
// in place, on random samples and on a grid of edge values; the all-8-bit members
// over their whole operand grids against the plain integer formula; and worked
// values. The operation over parts of every width is in IpolOperationTest.cpp.

#include "datastorage/processing/simd/IpolEntry.h"
#include "datastorage/processing/simd/IpolKernels.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/IpolTestSupport.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace IpolKernelTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using Simd::IpolKernel;
using Simd::IpolKernelTypes;
using namespace OmbriTest::Ipol;

// Whether this processor can run the vector tier, asked independently of the
// tier query (and of OMBRI_SIMD), so that the kernels are compared in every run.
bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

#define OMBRI_NEEDS_VECTOR_TIER()                                                                                      \
    if (!processorRunsKernels())                                                                                       \
    GTEST_SKIP() << "the processor lacks SSE2/SSSE3: the vector tier cannot run here"

// ---- Grids --------------------------------------------------------------------------

// Sample i of a grid that pairs every edge value of A, B and T with every other.
void fillGrid(Buffer& a, Buffer& b, Buffer& t)
{
    const std::vector<float>& sa = edgeValues(a.code());
    const std::vector<float>& sb = edgeValues(b.code());
    const std::vector<float>& st = edgeValues(t.code());
    for (std::size_t i = 0; i < Buffer::kCount; ++i) {
        a.set(i, sa[i % sa.size()]);
        b.set(i, sb[(i / sa.size()) % sb.size()]);
        t.set(i, st[(i / (sa.size() * sb.size())) % st.size()]);
    }
}

// ---- Comparing the tiers ------------------------------------------------------------

struct Shape {
    int width, height;
};

// Multiples of 16 up to the row pitch, widths the vector tier finishes by the
// scalar rule, a whole tile as one run, empty blocks.
const Shape kShapes[] = {{16, 64}, {32, 5}, {48, 17}, {64, 64}, {64, 1}, {1, 3},   {7, 2},  {17, 9},
                         {31, 4},  {63, 2}, {33, 1},  {4096, 1}, {256, 1}, {16, 0}, {0, 7}, {-16, 3}, {16, -1}};

// The shapes of a sweep over many factors: full groups, groups with a rest,
// aligned and not.
const Shape kFewShapes[] = {{64, 64}, {48, 17}, {17, 9}};

bool fitsBuffer(const Shape& s, int shift)
{
    if (s.width <= 0 || s.height <= 0)
        return true;
    const std::size_t last = std::size_t(s.height - 1) * kPitch + std::size_t(s.width) + std::size_t(shift);
    return last <= std::size_t(kTileSamples) + 16;
}

std::string compareBlocks(const Buffer& got, const Buffer& want, const Buffer& before)
{
    const int code = got.code();
    for (std::size_t i = 0; i < Buffer::kCount; ++i) {
        if (!sameSampleAt(code, got.at(i), want.at(i))) {
            std::ostringstream s;
            s << "first difference at sample " << i << ": vector " << showAt(code, got.at(i)) << ", scalar "
              << showAt(code, want.at(i))
              << (sameBitsAt(code, want.at(i), before.at(i)) ? " (scalar left it unchanged)" : "");
            return s.str();
        }
    }
    return std::string();
}

// One kernel instance with its inputs; the destination is `dst` unless an
// operand is marked as the destination itself (in place).
struct KernelCall {
    IpolKernel kernel;
    IpolKernelTypes types;
    const Sample* factor;  // null for ipol
    const Buffer* a;       // null: the destination is A
    const Buffer* b;       // null: the destination is B
    const Buffer* t;       // null for ipol_ma
    std::string what;
};

// Runs the instance on one tier over `shape` shifted by `shift` elements.
void run(const KernelCall& call, Simd::eInstructionSet tier, const Shape& s, int shift, Buffer& dst)
{
    void* d = dst.at(std::size_t(shift));
    const void* a = call.a ? call.a->at(std::size_t(shift)) : d;
    const void* b = call.b ? call.b->at(std::size_t(shift)) : d;
    const void* t = call.t ? call.t->at(std::size_t(shift)) : nullptr;
    const bool known = Simd::RunIpolKernel(call.kernel, tier, call.types, SizeT<int>(s.width, s.height),
                                           call.factor ? call.factor->data() : nullptr, d, a, b, t);
    ASSERT_TRUE(known) << call.what << ": the library has no such instance";
}

// Runs the instance on both tiers on copies of `dst` and compares every sample
// of the buffers, those outside the block included.
void compareTiers(const Buffer& dst, const KernelCall& call, bool allShapes = true)
{
    const Shape* first = allShapes ? std::begin(kShapes) : std::begin(kFewShapes);
    const Shape* last = allShapes ? std::end(kShapes) : std::end(kFewShapes);
    for (const Shape* it = first; it != last; ++it) {
        const Shape& shape = *it;
        for (int shift : {0, 1}) {
            if (!fitsBuffer(shape, shift))
                continue;
            Buffer scalar(dst), vector(dst);
            ASSERT_NO_FATAL_FAILURE(run(call, Simd::isScalar, shape, shift, scalar));
            ASSERT_NO_FATAL_FAILURE(run(call, Simd::isSSE2, shape, shift, vector));
            const std::string diff = compareBlocks(vector, scalar, dst);
            ASSERT_TRUE(diff.empty()) << call.what << ", block " << shape.width << " x " << shape.height
                                      << (shift ? ", one element off" : ", aligned") << ": " << diff;
        }
    }
}

Buffer sentinelDestination(int code)
{
    Buffer d(code);
    d.fill(code == -3 ? -7.25f : code == -1 ? float(u8(0x5A5A)) : float(0x5A5A));
    return d;
}

std::string typesText(const IpolKernelTypes& k, IpolKernel kernel)
{
    std::string s;
    if (kernel != IpolKernel::Ipol)
        s += typeName(k.m) + ", ";
    s += typeName(k.d) + ", " + typeName(k.a) + ", " + typeName(k.b);
    if (kernel != IpolKernel::IpolMa)
        s += ", " + typeName(k.t);
    return s;
}

void checkIpol(int d, const Buffer& a, const Buffer& b, const Buffer& t, const std::string& inputs)
{
    const IpolKernelTypes types{0, d, a.code(), b.code(), t.code()};
    compareTiers(sentinelDestination(d), {IpolKernel::Ipol, types, nullptr, &a, &b, &t,
                                          "ipol<" + typesText(types, IpolKernel::Ipol) + "> on " + inputs});
}

void checkIpolMa(const Sample& q, int d, const Buffer& a, const Buffer& b, const std::string& inputs,
                 bool allShapes)
{
    const IpolKernelTypes types{q.code(), d, a.code(), b.code(), 0};
    compareTiers(sentinelDestination(d),
                 {IpolKernel::IpolMa, types, &q, &a, &b, nullptr,
                  "ipol_ma<" + typesText(types, IpolKernel::IpolMa) + "> with q " + q.show() + " on " + inputs},
                 allShapes);
}

void checkIpol3Ma(const Sample& op, int d, const Buffer& a, const Buffer& b, const Buffer& t,
                  const std::string& inputs, bool allShapes)
{
    const IpolKernelTypes types{op.code(), d, a.code(), b.code(), t.code()};
    compareTiers(sentinelDestination(d),
                 {IpolKernel::Ipol3Ma, types, &op, &a, &b, &t,
                  "ipol3_ma<" + typesText(types, IpolKernel::Ipol3Ma) + "> with op " + op.show() + " on " + inputs},
                 allShapes);
}

// Factors and opacities worth trying in a type (the one at kSweepAll with
// every shape, the others with a few): the ends, the middle, values
// next to the ends, and for float values outside [0, 1], NaN and -0.0.
std::vector<float> factorValues(int code)
{
    if (code == -1)
        return {0, 1, 77, 128, 254, 255};
    if (code == -2)
        return {0, 1, 257, 32768, 50000, 65534, 65535};
    return {0.0f, -0.0f, 0.3f, 0.5f, 0.999f, 1.0f, 1.5f, -0.25f, 1e-40f, kNaN};
}

constexpr std::size_t kSweepAll = 2;

void checkIpolFamilies(int d, int ta, int tb, int tt, unsigned seed)
{
    Buffer a(ta), b(tb), t(tt);
    std::mt19937 rng(seed);
    a.fillRandom(rng);
    b.fillRandom(rng);
    t.fillRandom(rng);
    ASSERT_NO_FATAL_FAILURE(checkIpol(d, a, b, t, "random samples"));
    const int m = wider(wider(ta, tb), tt);
    const std::vector<float> ops = factorValues(m);
    for (std::size_t i = 0; i < ops.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(checkIpol3Ma(Sample(m, ops[i]), d, a, b, t, "random samples", i == kSweepAll));
    fillGrid(a, b, t);
    ASSERT_NO_FATAL_FAILURE(checkIpol(d, a, b, t, "the grid of edge values"));
    for (std::size_t i = 0; i < ops.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(
            checkIpol3Ma(Sample(m, ops[i]), d, a, b, t, "the grid of edge values", i == kSweepAll));
}

void checkIpolMaFamily(int m, int d, int ta, int tb, unsigned seed)
{
    Buffer a(ta), b(tb), unused(-1);
    std::mt19937 rng(seed);
    a.fillRandom(rng);
    b.fillRandom(rng);
    const std::vector<float> qs = factorValues(m);
    for (std::size_t i = 0; i < qs.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(checkIpolMa(Sample(m, qs[i]), d, a, b, "random samples", i == kSweepAll));
    fillGrid(a, b, unused);
    for (std::size_t i = 0; i < qs.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(checkIpolMa(Sample(m, qs[i]), d, a, b, "the grid of edge values", i == kSweepAll));
}

// ipol and ipol3_ma exist for all 81 combinations of (D, A, B, T).
TEST(IpolKernel, IpolAndIpol3MaTiersAgreeOnEveryInstance)
{
    OMBRI_NEEDS_VECTOR_TIER();
    unsigned seed = 1;
    for (int d : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int t : kCodes)
                    ASSERT_NO_FATAL_FAILURE(checkIpolFamilies(d, a, b, t, seed++));
}

// ipol_ma exists where its factor type M holds the working type of A and B.
TEST(IpolKernel, IpolMaTiersAgreeOnEveryInstance)
{
    OMBRI_NEEDS_VECTOR_TIER();
    using OmbriTest::Samples::codeOf;
    const IpolKernelTypes instances[] = {
#define OMBRI_ROW(M, D, A, B) {codeOf<M>(), codeOf<D>(), codeOf<A>(), codeOf<B>(), 0},
        OMBRI_IPOL_DESTINATIONS(OMBRI_ROW, OMBRI_IPOL_MA_TYPES_WITH)
#undef OMBRI_ROW
    };
    ASSERT_EQ(std::size(instances), 42u);
    unsigned seed = 100;
    for (const IpolKernelTypes& k : instances)
        ASSERT_NO_FATAL_FAILURE(checkIpolMaFamily(k.m, k.d, k.a, k.b, seed++));
}

// The library has no instance outside those lists: the entry refuses them.
TEST(IpolKernel, EntryRefusesCombinationsWithoutInstance)
{
    u8 out = 7;
    const u8 x = 1;
    const Sample q8(u8(3));
    const Sample qF(0.5f);
    // ipol_ma's factor narrower than the working type of a and b.
    EXPECT_FALSE(Simd::RunIpolKernel(IpolKernel::IpolMa, Simd::isScalar, {-1, -1, -2, -2, 0}, SizeT<int>(1, 1),
                                     q8.data(), &out, &x, &x, nullptr));
    EXPECT_FALSE(Simd::RunIpolKernel(IpolKernel::IpolMa, Simd::isSSE2, {-3, -1, -1, -1, 0}, SizeT<int>(1, 1),
                                     qF.data(), &out, &x, &x, nullptr));
    // ipol3_ma's opacity not in the weight type of a, b and t.
    EXPECT_FALSE(Simd::RunIpolKernel(IpolKernel::Ipol3Ma, Simd::isScalar, {-3, -1, -1, -1, -1}, SizeT<int>(1, 1),
                                     qF.data(), &out, &x, &x, &x));
    // Codes and tiers that do not exist.
    EXPECT_FALSE(Simd::RunIpolKernel(IpolKernel::Ipol, Simd::isScalar, {0, -4, -1, -1, -1}, SizeT<int>(1, 1),
                                     nullptr, &out, &x, &x, &x));
    EXPECT_FALSE(Simd::RunIpolKernel(IpolKernel::Ipol, Simd::eInstructionSet(2), {0, -1, -1, -1, -1},
                                     SizeT<int>(1, 1), nullptr, &out, &x, &x, &x));
    EXPECT_EQ(out, 7);
}

// ---- In place -----------------------------------------------------------------------

// The destination is operand A or operand B (same type, same place): each tier
// on its own copy of the operands, the results compared bit for bit.
void checkInPlace(int d, int other, int tt, unsigned seed)
{
    std::mt19937 rng(seed);
    Buffer shared(d), o(other), t(tt);
    shared.fillRandom(rng);
    o.fillRandom(rng);
    t.fillRandom(rng);
    const int ma = wider(wider(d, other), tt);
    const int mb = wider(wider(other, d), tt);
    const Sample opA(ma, factorValues(ma)[2]);
    const Sample opB(mb, factorValues(mb)[2]);
    const std::string types = typeName(d) + " with " + typeName(other) + ", " + typeName(tt);
    ASSERT_NO_FATAL_FAILURE(compareTiers(
        shared, {IpolKernel::Ipol, {0, d, d, other, tt}, nullptr, nullptr, &o, &t, "ipol into A, " + types}));
    ASSERT_NO_FATAL_FAILURE(compareTiers(
        shared, {IpolKernel::Ipol, {0, d, other, d, tt}, nullptr, &o, nullptr, &t, "ipol into B, " + types}));
    ASSERT_NO_FATAL_FAILURE(compareTiers(
        shared, {IpolKernel::Ipol3Ma, {ma, d, d, other, tt}, &opA, nullptr, &o, &t, "ipol3_ma into A, " + types}));
    ASSERT_NO_FATAL_FAILURE(compareTiers(
        shared, {IpolKernel::Ipol3Ma, {mb, d, other, d, tt}, &opB, &o, nullptr, &t, "ipol3_ma into B, " + types}));
    const int mq = wider(wider(d, other), tt);
    const Sample q(mq, factorValues(mq)[3]);
    ASSERT_NO_FATAL_FAILURE(compareTiers(
        shared, {IpolKernel::IpolMa, {mq, d, other, d, 0}, &q, &o, nullptr, nullptr, "ipol_ma into B, " + types}));
}

TEST(IpolKernel, DestinationMayBeAnOperand)
{
    OMBRI_NEEDS_VECTOR_TIER();
    unsigned seed = 500;
    for (int d : kCodes)
        for (int other : kCodes)
            for (int t : kCodes)
                ASSERT_NO_FATAL_FAILURE(checkInPlace(d, other, t, seed++));
}

// ---- The all-8-bit members over their whole grids -----------------------------------

// The plain integer formulas of the 8-bit working type, written out here.
int mix8(int a, int b, int t)
{
    return (b * t + a * (255 - t) + 127) / 255;
}

int scale8(int op, int t)
{
    return (op * t + 127) / 255;
}

// An 8-bit working value stored into a destination of type `code`.
Sample store8(int code, int r)
{
    if (code == -1)
        return Sample(-1, float(r));
    if (code == -2)
        return Sample(-2, float(r * 257));
    return Sample(-3, float(r) * (1.0f / 255.0f));
}

// Calls check(a, b, t) for every (a, b, t) in 0..255^3, one block of 4096
// samples (all a for 16 values of b) at a time.
template <class Check>
void overAllTriples(Check check)
{
    Buffer a(-1), b(-1), t(-1);
    u8* pa = a.as<u8>();
    u8* pb = b.as<u8>();
    u8* pt = t.as<u8>();
    for (int tv = 0; tv < 256; ++tv) {
        for (int b0 = 0; b0 < 256; b0 += 16) {
            for (int i = 0; i < kTileSamples; ++i) {
                pa[i] = u8(i & 255);
                pb[i] = u8(b0 + (i >> 8));
                pt[i] = u8(tv);
            }
            check(pa, pb, pt);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

void exhaustiveIpol8(int d)
{
    const SizeT<int> run(kTileSamples, 1);
    const IpolKernelTypes types{0, d, -1, -1, -1};
    int failures = 0;
    Buffer scalar(d), vector(d);
    overAllTriples([&](const u8* a, const u8* b, const u8* t) {
        ASSERT_TRUE(Simd::RunIpolKernel(IpolKernel::Ipol, Simd::isScalar, types, run, nullptr, scalar.at(0), a, b, t));
        ASSERT_TRUE(Simd::RunIpolKernel(IpolKernel::Ipol, Simd::isSSE2, types, run, nullptr, vector.at(0), a, b, t));
        for (int i = 0; i < kTileSamples && failures < 5; ++i) {
            const Sample want = store8(d, mix8(a[i], b[i], t[i]));
            if (!sameBitsAt(d, scalar.at(std::size_t(i)), want.data()) ||
                !sameBitsAt(d, vector.at(std::size_t(i)), want.data())) {
                ++failures;
                ADD_FAILURE() << "ipol<" << typeName(d) << ", u8, u8, u8> a " << +a[i] << ", b " << +b[i] << ", t "
                              << +t[i] << ": scalar " << showAt(d, scalar.at(std::size_t(i))) << ", vector "
                              << showAt(d, vector.at(std::size_t(i))) << ", want " << want.show();
            }
        }
    });
}

TEST(IpolKernel, AllEightBitIpolOverEveryTriple)
{
    OMBRI_NEEDS_VECTOR_TIER();
    for (int d : kCodes)
        exhaustiveIpol8(d);
}

// ipol3_ma over every (a, b, t) for opacities near both ends and in the middle;
// the factor itself over every (op, t) with a = 0, b = 255.
TEST(IpolKernel, AllEightBitIpol3MaOverEveryTriple)
{
    OMBRI_NEEDS_VECTOR_TIER();
    const SizeT<int> run(kTileSamples, 1);
    const IpolKernelTypes types{-1, -1, -1, -1, -1};
    Buffer scalarBuf(-1), vectorBuf(-1);
    u8* scalar = scalarBuf.as<u8>();
    u8* vector = vectorBuf.as<u8>();
    int failures = 0;
    for (int op : {1, 128, 254}) {
        const u8 op8 = u8(op);
        overAllTriples([&](const u8* a, const u8* b, const u8* t) {
            ASSERT_TRUE(Simd::RunIpolKernel(IpolKernel::Ipol3Ma, Simd::isScalar, types, run, &op8, scalar, a, b, t));
            ASSERT_TRUE(Simd::RunIpolKernel(IpolKernel::Ipol3Ma, Simd::isSSE2, types, run, &op8, vector, a, b, t));
            for (int i = 0; i < kTileSamples && failures < 5; ++i) {
                const int want = mix8(a[i], b[i], scale8(op, t[i]));
                if (scalar[i] != want || vector[i] != want) {
                    ++failures;
                    ADD_FAILURE() << "op " << op << ", a " << +a[i] << ", b " << +b[i] << ", t " << +t[i]
                                  << ": scalar " << +scalar[i] << ", vector " << +vector[i] << ", want " << want;
                }
            }
        });
    }
    Buffer a(-1), b(-1), t(-1);
    a.fill(0);
    b.fill(255);
    for (int op = 0; op < 256; ++op) {
        for (int i = 0; i < 256; ++i)
            t.as<u8>()[i] = u8(i);
        const u8 op8 = u8(op);
        ASSERT_TRUE(Simd::RunIpolKernel(IpolKernel::Ipol3Ma, Simd::isSSE2, types, SizeT<int>(256, 1), &op8, vector,
                                        a.at(0), b.at(0), t.at(0)));
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(+vector[i], scale8(op, i)) << "op " << op << ", t " << i;
    }
}

// ipol_ma over every (q, a, b): 256 blocks of all 65536 pairs.
TEST(IpolKernel, AllEightBitIpolMaOverEveryTriple)
{
    OMBRI_NEEDS_VECTOR_TIER();
    const SizeT<int> run(kTileSamples, 1);
    const IpolKernelTypes types{-1, -1, -1, -1, 0};
    Buffer scalarBuf(-1), vectorBuf(-1);
    u8* scalar = scalarBuf.as<u8>();
    u8* vector = vectorBuf.as<u8>();
    int failures = 0;
    overAllTriples([&](const u8* a, const u8* b, const u8* t) {
        const u8 q = t[0];
        ASSERT_TRUE(Simd::RunIpolKernel(IpolKernel::IpolMa, Simd::isScalar, types, run, &q, scalar, a, b, nullptr));
        ASSERT_TRUE(Simd::RunIpolKernel(IpolKernel::IpolMa, Simd::isSSE2, types, run, &q, vector, a, b, nullptr));
        for (int i = 0; i < kTileSamples && failures < 5; ++i) {
            const int want = mix8(a[i], b[i], q);
            if (scalar[i] != want || vector[i] != want) {
                ++failures;
                ADD_FAILURE() << "q " << +q << ", a " << +a[i] << ", b " << +b[i] << ": scalar " << +scalar[i]
                              << ", vector " << +vector[i] << ", want " << want;
            }
        }
    });
}

// ---- Worked values ------------------------------------------------------------------

// One sample, written into 16 equal samples so that the vector tier runs a
// whole group; both tiers must give the same value, which is returned.
template <class D>
D bothTiers(IpolKernel kernel, const IpolKernelTypes& types, const Sample* factor, const Sample& a, const Sample& b,
            const Sample* t)
{
    Buffer va(a.code()), vb(b.code()), vt(t ? t->code() : -1);
    for (std::size_t i = 0; i < 16; ++i) {
        va.set(i, a.value());
        vb.set(i, b.value());
        if (t)
            vt.set(i, t->value());
    }
    Buffer scalar(types.d), vector(types.d);
    const void* f = factor ? factor->data() : nullptr;
    EXPECT_TRUE(Simd::RunIpolKernel(kernel, Simd::isScalar, types, SizeT<int>(16, 1), f, scalar.at(0), va.at(0),
                                    vb.at(0), t ? vt.at(0) : nullptr));
    if (processorRunsKernels()) {
        EXPECT_TRUE(Simd::RunIpolKernel(kernel, Simd::isSSE2, types, SizeT<int>(16, 1), f, vector.at(0), va.at(0),
                                        vb.at(0), t ? vt.at(0) : nullptr));
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_TRUE(sameSampleAt(types.d, vector.at(i), scalar.at(0)))
                << "vector " << showAt(types.d, vector.at(i)) << ", scalar " << showAt(types.d, scalar.at(0));
    }
    return scalar.as<D>()[0];
}

template <class D>
D ipolOne(const Sample& a, const Sample& b, const Sample& t)
{
    const IpolKernelTypes types{0, OmbriTest::Samples::codeOf<D>(), a.code(), b.code(), t.code()};
    return bothTiers<D>(IpolKernel::Ipol, types, nullptr, a, b, &t);
}

template <class D>
D ipolMaOne(const Sample& q, const Sample& a, const Sample& b)
{
    const IpolKernelTypes types{q.code(), OmbriTest::Samples::codeOf<D>(), a.code(), b.code(), 0};
    return bothTiers<D>(IpolKernel::IpolMa, types, &q, a, b, nullptr);
}

template <class D>
D ipol3MaOne(const Sample& op, const Sample& a, const Sample& b, const Sample& t)
{
    EXPECT_EQ(op.code(), wider(wider(a.code(), b.code()), t.code())) << "the opacity is in the weight type";
    const IpolKernelTypes types{op.code(), OmbriTest::Samples::codeOf<D>(), a.code(), b.code(), t.code()};
    return bothTiers<D>(IpolKernel::Ipol3Ma, types, &op, a, b, &t);
}

TEST(IpolKernel, WorkedValues)
{
    // Masked interpolation of 10 and 200 under mask 128.
    EXPECT_EQ(+ipolOne<u8>(u8(10), u8(200), u8(128)), 105);
    // All 8-bit, opacity 0.5 (128): mask 128 gives 64, mask 255 gives 128; at full
    // opacity mask 128 gives 128.
    EXPECT_EQ(+ipol3MaOne<u8>(u8(128), u8(0), u8(255), u8(128)), 64);
    EXPECT_EQ(+ipol3MaOne<u8>(u8(128), u8(0), u8(255), u8(255)), 128);
    EXPECT_EQ(+ipolOne<u8>(u8(0), u8(255), u8(128)), 128);
    // 16-bit mask, opacity 0.5 (32768): mask 65535 gives 127; at full opacity the
    // mask 32896 becomes 128 and gives 128.
    EXPECT_EQ(+ipol3MaOne<u8>(u16(32768), u8(0), u8(255), u16(65535)), 127);
    EXPECT_EQ(+ipolOne<u8>(u8(0), u8(255), u16(32896)), 128);
    // A 16-bit result from 8-bit operands is the 8-bit result times 257.
    EXPECT_EQ(+ipol3MaOne<u16>(u8(128), u8(0), u8(255), u8(128)), 16448);
    // Uniform weight: 8-bit (10, 200, q 100) gives 85, and so does the 16-bit form
    // of (10, 51400, q 25700) narrowed to 8 bits.
    EXPECT_EQ(+ipolMaOne<u8>(u8(100), u8(10), u8(200)), 85);
    EXPECT_EQ(+ipolMaOne<u8>(u16(25700), u8(10), u16(51400)), 85);
    // Float operands with an 8-bit factor are interpolated in 8 bits: 0.2 and 0.8
    // become 51 and 204, q 128 gives 128.
    EXPECT_EQ(+ipolMaOne<u8>(u8(128), 0.2f, 0.8f), 128);
    // Weighted: op 128, (10, 250, t 200) gives 104; 16-bit op 32768 with
    // (10, 250, t 40000) gives 83.
    EXPECT_EQ(+ipol3MaOne<u8>(u8(128), u8(10), u8(250), u8(200)), 104);
    EXPECT_EQ(+ipol3MaOne<u8>(u16(32768), u8(10), u8(250), u16(40000)), 83);
    // Float opacity 0.5 with (0.2, 0.8, m 0.6): about 0.38, stored as 24903 and 97.
    EXPECT_EQ(+ipol3MaOne<u16>(0.5f, 0.2f, 0.8f, 0.6f), 24903);
    EXPECT_EQ(+ipol3MaOne<u8>(0.5f, 0.2f, 0.8f, 0.6f), 97);
    // Float results from the 8-bit and the 16-bit working type.
    EXPECT_EQ(bitsOf(ipolOne<float>(u8(100), 0.5f, u8(128))), 0x3EE4E4E6u);
    EXPECT_EQ(bitsOf(ipolOne<float>(u16(1000), u8(255), u16(32768))), 0x3F01F482u);
    // Saturating conversions: above one gives full scale, below zero gives 0.
    EXPECT_EQ(+ipolOne<u8>(0.0f, 1.002f, 1.0f), 255);
    EXPECT_EQ(+ipolOne<u8>(-0.002f, 0.5f, 0.0f), 0);
    EXPECT_EQ(+ipolOne<u8>(0.0f, 128.6f, 1.0f), 255);
    EXPECT_EQ(+ipolOne<u16>(u16(0), 1.5f, 1.0f), 65535);
    // Float: a NaN or infinite operand gives NaN, 0 in an integer result; -0.0
    // comes out as +0.0.
    EXPECT_TRUE(std::isnan(ipolOne<float>(0.5f, kInf, 0.0f)));
    EXPECT_EQ(+ipolOne<u8>(kNaN, 0.5f, 1.0f), 0);
    EXPECT_EQ(bitsOf(ipolOne<float>(-0.0f, 0.5f, 0.0f)), 0u);
    EXPECT_EQ(bitsOf(ipol3MaOne<float>(0.5f, -0.0f, -0.0f, 0.5f)), 0u);
    EXPECT_EQ(bitsOf(ipolMaOne<float>(0.0f, -0.0f, -0.0f)), 0u);
}

} // namespace

} // namespace IpolKernelTestFile
