#pragma once
// The separable blend-mode operation as a class template, the fourteen mode
// classes on it and the factory template behind GetDataProcessing_<mode>.
// Included only by the files that instantiate one mode (BlendModes_<mode>.cpp):
// everyone else reaches the instances through the factories.

#include <array>
#include <cstddef>
#include <utility>

#include "datastorage/blend/BlendModes.h"
#include "datastorage/blend/Combiner.h"
#include "datastorage/blend/DataProcessing_combiner.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/processing/SampleCast.h"
#include "datastorage/processing/simd/ArithKernels.h"

namespace Ombri {
namespace DataStorage {

// What depends on the sample types alone, shared by the fourteen modes: the
// operand types and the uniform-tile decision (which reads the top alpha in its
// type). Its 81 instances are compiled once (CombinerTypes.cpp).
template <int R, int x1, int a1, int x2, int a2>
class DataProcessing_combiner_types : public DataProcessing_combiner {
public:
    int argumentType(int index) const override;
    int monotoneAction4(const void* u1, const void* u2, const void* u3, const void* u4) const override;
};

template <int R, int x1, int a1, int x2, int a2>
int DataProcessing_combiner_types<R, x1, a1, x2, a2>::argumentType(int index) const
{
    static constexpr int codes[5] = {R, x1, a1, x2, a2};
    return static_cast<unsigned>(index) < 5u ? codes[index] : 0;
}

template <int R, int x1, int a1, int x2, int a2>
int DataProcessing_combiner_types<R, x1, a1, x2, a2>::monotoneAction4(const void* u1, const void* u2, const void* u3,
                                                                      const void* u4) const
{
    const bool topAlphaZero = u4 && isZeroSample(*static_cast<const Sample_t<a2>*>(u4));
    return decideUniform(topAlphaZero, u1 && u2 && u3 && u4);
}

#define OMBRI_COMBINER_TYPES_X2(Prefix, R, X1, X2)                                                                     \
    Prefix template class DataProcessing_combiner_types<R, X1, X1, X2, -1>;                                            \
    Prefix template class DataProcessing_combiner_types<R, X1, X1, X2, -2>;                                            \
    Prefix template class DataProcessing_combiner_types<R, X1, X1, X2, -3>;
#define OMBRI_COMBINER_TYPES_X1(Prefix, R, X1)                                                                         \
    OMBRI_COMBINER_TYPES_X2(Prefix, R, X1, -1) OMBRI_COMBINER_TYPES_X2(Prefix, R, X1, -2)                              \
    OMBRI_COMBINER_TYPES_X2(Prefix, R, X1, -3)
#define OMBRI_COMBINER_TYPES_R(Prefix, R)                                                                              \
    OMBRI_COMBINER_TYPES_X1(Prefix, R, -1) OMBRI_COMBINER_TYPES_X1(Prefix, R, -2) OMBRI_COMBINER_TYPES_X1(Prefix, R, -3)
#define OMBRI_COMBINER_TYPES(Prefix)                                                                                   \
    OMBRI_COMBINER_TYPES_R(Prefix, -1) OMBRI_COMBINER_TYPES_R(Prefix, -2) OMBRI_COMBINER_TYPES_R(Prefix, -3)
OMBRI_COMBINER_TYPES(extern)

// The separable blend-mode operation. internalFunc: the mode's scalar functor;
// SimdFn: the mode's functor template over the instruction set, for the vector
// tier; R, x1, a1, x2, a2: the sample-type codes of the five operands (x1 and
// a1 always alike). It adds the evaluation to what the types give.
template <class internalFunc, template <Simd::eInstructionSet> class SimdFn, int R, int x1, int a1, int x2, int a2>
class DataProcessing_combiner_fn : public DataProcessing_combiner_types<R, x1, a1, x2, a2> {
public:
    using D = Sample_t<R>;
    using X1 = Sample_t<x1>;
    using A1 = Sample_t<a1>;
    using X2 = Sample_t<x2>;
    using A2 = Sample_t<a2>;

    // Buffers in their operands' types, rows 64 samples apart, owned by the
    // driver; the result may be the bottom colour's buffer.
    void eval4(void* result, const void* u1, const void* u2, const void* u3, const void* u4,
               const SizeT<int>& size, int) const override
    {
        // Both tiers store the same bits; the vector tier takes the parts whose
        // width it runs fastest.
        if (Simd::useVectorPath(size.width)) {
            Simd::Combiner<Simd::isSSE2, SimdFn<Simd::isSSE2>, void, D, X1, A1, X2, A2>::Eval(
                size, this->opacity, this->inverted, static_cast<D*>(result), static_cast<const X1*>(u1),
                static_cast<const A1*>(u2), static_cast<const X2*>(u3), static_cast<const A2*>(u4));
            return;
        }
        Simd::Combiner<Simd::isScalar, internalFunc, void, D, X1, A1, X2, A2>::Eval(
            size, this->opacity, this->inverted, static_cast<D*>(result), static_cast<const X1*>(u1),
            static_cast<const A1*>(u2), static_cast<const X2*>(u3), static_cast<const A2*>(u4));
    }
};

#define OMBRI_COMBINER_MODE_CLASS(Name, Fn)                                                                           \
    template <int R, int x1, int a1, int x2, int a2>                                                                   \
    class DataProcessing_##Name                                                                                        \
        : public DataProcessing_combiner_fn<Simd::Fn<Simd::isScalar>, Simd::Fn, R, x1, a1, x2, a2> {};
OMBRI_COMBINER_MODE_CLASS(subtract, SubtractFn)
OMBRI_COMBINER_MODE_CLASS(divide, DivideFn)
OMBRI_COMBINER_MODE_CLASS(difference, DifferenceFn)
OMBRI_COMBINER_MODE_CLASS(exclusion, ExclusionFn)
OMBRI_COMBINER_MODE_CLASS(overlay, OverlayFn)
OMBRI_COMBINER_MODE_CLASS(soft_light, SoftLightFn)
OMBRI_COMBINER_MODE_CLASS(hard_light, HardLightFn)
OMBRI_COMBINER_MODE_CLASS(darken, DarkenFn)
OMBRI_COMBINER_MODE_CLASS(multiply, MultiplyFn)
OMBRI_COMBINER_MODE_CLASS(color_burn, ColorBurnFn)
OMBRI_COMBINER_MODE_CLASS(lighten, LightenFn)
OMBRI_COMBINER_MODE_CLASS(screen, ScreenFn)
OMBRI_COMBINER_MODE_CLASS(color_dodge, ColorDodgeFn)
OMBRI_COMBINER_MODE_CLASS(plus, PlusFn)
#undef OMBRI_COMBINER_MODE_CLASS

// The checks every blend-mode factory makes before it chooses an instance: a
// bottom alpha type other than the bottom colour's ends the program with the
// fatal message "Assert x1 channelType same as a1 channelType\n" (before any
// other code is looked at); a code of r, x1, x2 or a2 other than -1, -2, -3 logs
// the critical message "( %d, %d, %d ) unsupported parameters type\n" with r,
// x1 and x2 and gives false.
bool combinerCodesSupported(int r, int x1, int a1, int x2, int a2);

using CombinerCreator = BaseDataProcessing* (*)();

template <template <int, int, int, int, int> class Mode, int R, int X1, int X2, int A2>
BaseDataProcessing* createCombiner()
{
    return new Mode<R, X1, X1, X2, A2>();
}

// Slot of a code -1, -2, -3 as 0, 1, 2, and back; a creator's index is
// ((r * 3 + x1) * 3 + x2) * 3 + a2 over the slots.
constexpr int combinerSlot(int code)
{
    return -1 - code;
}

constexpr int combinerCodeAt(std::size_t index, int place)
{
    for (int i = 0; i < place; ++i)
        index /= 3;
    return -1 - static_cast<int>(index % 3);
}

template <template <int, int, int, int, int> class Mode, std::size_t... I>
constexpr std::array<CombinerCreator, 81> combinerCreators(std::index_sequence<I...>)
{
    return {{&createCombiner<Mode, combinerCodeAt(I, 3), combinerCodeAt(I, 2), combinerCodeAt(I, 1),
                             combinerCodeAt(I, 0)>...}};
}

// One creator per type combination, looked up by the codes: each creator is a
// function of its own, so that a factory does not grow into one function that
// holds 81 constructions.
template <template <int, int, int, int, int> class Mode>
SmartPtr<BaseDataProcessing> makeCombinerOperation(int r, int x1, int a1, int x2, int a2)
{
    static constexpr std::array<CombinerCreator, 81> creators = combinerCreators<Mode>(std::make_index_sequence<81>());
    if (!combinerCodesSupported(r, x1, a1, x2, a2))
        return SmartPtr<BaseDataProcessing>();
    const int index = ((combinerSlot(r) * 3 + combinerSlot(x1)) * 3 + combinerSlot(x2)) * 3 + combinerSlot(a2);
    return SmartPtr<BaseDataProcessing>(creators[static_cast<std::size_t>(index)]());
}

// The 81 instances of one mode and its factory, in the file of that mode.
#define OMBRI_COMBINER_INSTANCES_X2(Name, R, X1, X2)                                                                   \
    template class DataProcessing_##Name<R, X1, X1, X2, -1>;                                                           \
    template class DataProcessing_##Name<R, X1, X1, X2, -2>;                                                           \
    template class DataProcessing_##Name<R, X1, X1, X2, -3>;
#define OMBRI_COMBINER_INSTANCES_X1(Name, R, X1)                                                                       \
    OMBRI_COMBINER_INSTANCES_X2(Name, R, X1, -1)                                                                       \
    OMBRI_COMBINER_INSTANCES_X2(Name, R, X1, -2)                                                                       \
    OMBRI_COMBINER_INSTANCES_X2(Name, R, X1, -3)
#define OMBRI_COMBINER_INSTANCES_R(Name, R)                                                                            \
    OMBRI_COMBINER_INSTANCES_X1(Name, R, -1)                                                                           \
    OMBRI_COMBINER_INSTANCES_X1(Name, R, -2)                                                                           \
    OMBRI_COMBINER_INSTANCES_X1(Name, R, -3)
#define OMBRI_COMBINER_MODE(Name)                                                                                      \
    OMBRI_COMBINER_INSTANCES_R(Name, -1)                                                                               \
    OMBRI_COMBINER_INSTANCES_R(Name, -2)                                                                               \
    OMBRI_COMBINER_INSTANCES_R(Name, -3)                                                                               \
    SmartPtr<BaseDataProcessing> GetDataProcessing_##Name(int r, int x1, int a1, int x2, int a2)                       \
    {                                                                                                                  \
        return makeCombinerOperation<DataProcessing_##Name>(r, x1, a1, x2, a2);                                        \
    }

} // namespace DataStorage
} // namespace Ombri
