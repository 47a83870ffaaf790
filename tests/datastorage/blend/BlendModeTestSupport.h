#pragma once
// Helpers of the blend-mode tests: the fourteen factories as a table, and one
// operation evaluated on samples handled by their type codes (Coded samples,
// tests/datastorage/processing/CodedSampleSupport.h). Every operation comes from
// its factory, so the tests run the instances the library compiles.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "tests/datastorage/processing/CodedSampleSupport.h"

namespace OmbriTest {
namespace Blend {

using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataProcessing_combiner;
using namespace OmbriTest::Coded;

using Factory = SmartPtr<BaseDataProcessing> (*)(int, int, int, int, int);

struct Mode {
    const char* name;
    Factory make;
};

inline const std::vector<Mode>& allModes()
{
    using namespace Ombri::DataStorage;
    static const std::vector<Mode> modes = {
        {"subtract", GetDataProcessing_subtract},     {"divide", GetDataProcessing_divide},
        {"difference", GetDataProcessing_difference}, {"exclusion", GetDataProcessing_exclusion},
        {"overlay", GetDataProcessing_overlay},       {"soft_light", GetDataProcessing_soft_light},
        {"hard_light", GetDataProcessing_hard_light}, {"darken", GetDataProcessing_darken},
        {"multiply", GetDataProcessing_multiply},     {"color_burn", GetDataProcessing_color_burn},
        {"lighten", GetDataProcessing_lighten},       {"screen", GetDataProcessing_screen},
        {"color_dodge", GetDataProcessing_color_dodge}, {"plus", GetDataProcessing_plus},
    };
    return modes;
}

inline DataProcessing_combiner& combinerOf(const SmartPtr<BaseDataProcessing>& op)
{
    return dynamic_cast<DataProcessing_combiner&>(*op);
}

// A configured operation of the given types (a1 takes x1's type).
inline SmartPtr<BaseDataProcessing> makeOp(Factory make, int r, int x1, int x2, int a2, float opacity = 1.0f,
                                           bool inverted = false)
{
    SmartPtr<BaseDataProcessing> op = make(r, x1, x1, x2, a2);
    op->setParameter(opacity);
    combinerOf(op).inverted = inverted;
    return op;
}

// One sample evaluated (a 1 x 1 part); the operand types are the samples' codes.
inline Bits evalOne(const BaseDataProcessing& op, int r, Sample x1, Sample a1, Sample x2, Sample a2)
{
    Bits in[4] = {0, 0, 0, 0};
    put(x1.code, &in[0], 0, x1.bits);
    put(a1.code, &in[1], 0, a1.bits);
    put(x2.code, &in[2], 0, x2.bits);
    put(a2.code, &in[3], 0, a2.bits);
    Bits out = 0;
    op.eval4(&out, &in[0], &in[1], &in[2], &in[3], Ombri::SizeT<int>(1, 1), 0);
    return load(r, &out, 0);
}

// The tiers an operation can take on this processor: the scalar tier always,
// the vector tier where the processor runs it (and OMBRI_SIMD does not cap it).
inline std::vector<Ombri::DataStorage::Simd::eInstructionSet> grantedTiers()
{
    namespace Simd = Ombri::DataStorage::Simd;
    std::vector<Simd::eInstructionSet> v = {Simd::isScalar};
    if (Simd::InstructionTraits::Current() >= Simd::isSSE2)
        v.push_back(Simd::isSSE2);
    return v;
}

inline const char* tierName(Ombri::DataStorage::Simd::eInstructionSet t)
{
    return t == Ombri::DataStorage::Simd::isScalar ? "scalar tier" : "vector tier";
}

// One sample in all 16 lanes of a part of width 16, evaluated under the tier's
// cap (the vector tier takes such a part): the result of lane 0, after checking
// that every lane stores it.
inline Bits evalGroup(const BaseDataProcessing& op, int r, Sample x1, Sample a1, Sample x2, Sample a2,
                      Ombri::DataStorage::Simd::eInstructionSet tier)
{
    const Ombri::DataStorage::Simd::ScopedTierLimit limit(tier);
    Buffer bx1(x1.code, 16), ba1(a1.code, 16), bx2(x2.code, 16), ba2(a2.code, 16), out(r, 16);
    for (int i = 0; i < 16; ++i) {
        bx1.set(i, x1.bits);
        ba1.set(i, a1.bits);
        bx2.set(i, x2.bits);
        ba2.set(i, a2.bits);
    }
    op.eval4(out.at(0), bx1.at(0), ba1.at(0), bx2.at(0), ba2.at(0), Ombri::SizeT<int>(16, 1), 0);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(out.get(i), out.get(0)) << tierName(tier) << ": lane " << i << " differs from lane 0";
    return out.get(0);
}

} // namespace Blend
} // namespace OmbriTest
