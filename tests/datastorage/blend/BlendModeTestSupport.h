#pragma once
// Helpers of the blend-mode tests: the fourteen factories as a table, and one
// operation evaluated on samples handled by their type codes (Coded samples,
// tests/datastorage/processing/CodedSampleSupport.h). Every operation comes from
// its factory, so the tests run the instances the library compiles.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/blend/BlendModesFactory.h"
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

} // namespace Blend
} // namespace OmbriTest
