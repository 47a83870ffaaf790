#pragma once
// Vector kernels of the sample-type conversion, one per ordered pair of 8-bit,
// 16-bit and float samples. Reach them only when InstructionTraits::Current()
// is at least isSSE2.
//
// Eval(count, dst, src): dst and src hold `count` consecutive samples of D and S
// (any alignment; the caller keeps ownership, the buffers do not overlap).
// Converts the first (count / 16) * 16 samples, never touches the others, and
// returns how many it converted. Each sample gets exactly the value of the
// scalar conversion in ConvertMemory.cpp (float sources saturate, NaN gives 0,
// ties round to even). When both pointers are 16-byte aligned the results are
// written with streaming stores, followed by a store fence before returning.

#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

// Only the specialisations below exist.
template <eInstructionSet IS, typename R, typename D, typename S>
struct transform;

template <>
struct transform<isSSE2, void, unsigned char, unsigned short> {
    static int Eval(int count, unsigned char* dst, const unsigned short* src);
};

template <>
struct transform<isSSE2, void, unsigned char, float> {
    static int Eval(int count, unsigned char* dst, const float* src);
};

template <>
struct transform<isSSE2, void, unsigned short, unsigned char> {
    static int Eval(int count, unsigned short* dst, const unsigned char* src);
};

template <>
struct transform<isSSE2, void, unsigned short, float> {
    static int Eval(int count, unsigned short* dst, const float* src);
};

template <>
struct transform<isSSE2, void, float, unsigned char> {
    static int Eval(int count, float* dst, const unsigned char* src);
};

template <>
struct transform<isSSE2, void, float, unsigned short> {
    static int Eval(int count, float* dst, const unsigned short* src);
};

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
