#pragma once
// What the Normal blend tests share: the per-sample blend written the plain way
// (the reference every result is compared with), a look at the two members of
// the operation's object that its interface does not show (the clamped opacity
// and the pending evaluation case), and a kernel instance run by its tier and
// type codes.

#include <gtest/gtest.h>

#include "datastorage/blend/simd/BlendEntry.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/processing/BaseDataProcessing.h"
#include "tests/datastorage/processing/CodedSampleSupport.h"

#include <string>

namespace OmbriTest {
namespace NormalBlend {

// The type codes of one operation or kernel instance: result, bottom colour and
// alpha, top colour, top alpha.
struct Codes4 {
    int r, x1, x2, a2;
};

inline std::string nameOf(const Codes4& c)
{
    return std::string(Coded::typeName(c.r)) + "_" + Coded::typeName(c.x1) + "_" + Coded::typeName(c.x2) + "_" +
           Coded::typeName(c.a2);
}

inline void PrintTo(const Codes4& c, std::ostream* os)
{
    *os << nameOf(c);
}

inline std::vector<Codes4> everyInstance()
{
    std::vector<Codes4> v;
    for (int r : {-1, -2, -3})
        for (int x1 : {-1, -2, -3})
            for (int x2 : {-1, -2, -3})
                for (int a2 : {-1, -2, -3})
                    v.push_back({r, x1, x2, a2});
    return v;
}

inline std::string instanceName(const ::testing::TestParamInfo<Codes4>& info)
{
    return nameOf(info.param);
}

// The working type of two codes: 16-bit wins over 8-bit, any integer over float.
inline int workType(int x, int y)
{
    return (x == -2 || y == -2) ? -2 : (x == -1 || y == -1) ? -1 : -3;
}

// The opacity type of an instance.
inline int opacityType(const Codes4& c)
{
    return workType(workType(c.x1, c.x2), c.a2);
}

// One blended sample, the plain way: the bottom colour converted where the
// result alpha is 0, else the quotient limited to 1 stored into r.
inline Coded::Bits blendOf(const Codes4& c, Coded::Bits x1, Coded::Bits a1, Coded::Bits x2, float weight)
{
    const float b = Coded::normalised(c.x1, a1);
    const float ao = (b + weight) - b * weight;
    if (ao == 0.0f)
        return Coded::convert(c.r, c.x1, x1);
    const float co = (1.0f - weight) * (b * Coded::normalised(c.x1, x1)) + Coded::normalised(c.x2, x2) * weight;
    float q = 1.0f;
    if (co < ao)
        q = co / ao;
    return Coded::store(c.r, q + 0.0f);
}

// The top weight that a kernel forms for a top alpha sample.
inline float weightOf(Ombri::DataStorage::Simd::NormalBlendKernel k, int a2code, Coded::Bits a2, float scalar)
{
    using K = Ombri::DataStorage::Simd::NormalBlendKernel;
    if (k == K::Constant)
        return scalar;
    const float t = Coded::normalised(a2code, a2);
    return k == K::Full ? t : t * scalar;
}

// Pointers into a Normal blend object; null when it is not of the class of the
// codes asked for. typedOpacity points to a sample of the instance's opacity
// type.
struct BlendState {
    const void* typedOpacity = nullptr;
    int* evalCase = nullptr;
    bool found() const { return evalCase != nullptr; }
};

BlendState stateOf(const Ombri::DataStorage::BaseDataProcessing& op, const Codes4& c);

// Whether this processor can run the vector tier of the kernels.
inline bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

inline void runKernel(Ombri::DataStorage::Simd::NormalBlendKernel kernel, Ombri::DataStorage::Simd::eInstructionSet tier,
                      const Codes4& c, float scalar, const Ombri::SizeT<int>& size, void* dst, const void* x1,
                      const void* a1, const void* x2, const void* a2)
{
    ASSERT_TRUE(Ombri::DataStorage::Simd::runNormalBlendKernel(kernel, tier, {c.r, c.x1, c.x2, c.a2}, size, scalar,
                                                               dst, x1, a1, x2, a2))
        << "no kernel instance for tier " << int(tier) << ", " << nameOf(c);
}

// The fixture of the tests over the 81 type combinations.
class Codes4Test : public ::testing::TestWithParam<Codes4> {};

} // namespace NormalBlend
} // namespace OmbriTest
