#pragma once
// Product, sum and difference of two operand channels, sample by sample:
//     DataProcessing_mul<R, A, B>  r = a * b
//     DataProcessing_add<R, A, B>  r = a + b
//     DataProcessing_sub<R, A, B>  r = a - b
// Operand 0 is the result (type R), operand 1 the first argument (A), operand 2
// the second (B); each code is -1 (8-bit), -2 (16-bit) or -3 (float), and all 27
// combinations exist for each family. Made by GetDataProcessing_mul, _add and
// _sub (DataProcessingFactory.h) and run with the two-operand tile driver.
//
// Arithmetic (datastorage/processing/simd/ArithKernels.h): both operands are converted into
// a working type chosen by the operand types alone (16-bit when either is 16-bit,
// else 8-bit when either is 8-bit, else float), combined there and converted
// into R. Integer products are a * b / 255 or a * b / 65535 rounded to nearest;
// integer sums and differences saturate (200 + 100 gives 255, 10 - 20 gives 0);
// float to integer conversions saturate, NaN giving 0; float results are never
// clamped, and a float product of -0.0 comes out as +0.0.
//
// eval2 takes the vector kernel when the part is at least 2 and a multiple of 16
// samples wide and the processor tier grants it, else the scalar loop; both give
// the same samples. The uniform-tile shortcuts (copy an operand, fill one value)
// are taken only where they give exactly what evaluation gives. The parameter is
// stored and never read. No per-call state: one object may serve several
// drivers at once.

#include "datastorage/processing/BaseDataProcessing.h"

namespace Ombri {
namespace DataStorage {

template <int R, int A, int B>
class DataProcessing_mul : public BaseDataProcessing {
public:
    int argumentType(int index) const override;
    // A uniform zero operand gives a zero result: copied from that operand where
    // the copy equals evaluation. Two uniform operands: one sample, filled.
    int monotoneAction2(const void* a, const void* b) const override;
    void eval2(void* result, const void* a, const void* b, const SizeT<int>& size, int tileIndex) const override;
};

template <int R, int A, int B>
class DataProcessing_add : public BaseDataProcessing {
public:
    int argumentType(int index) const override;
    // A uniform zero operand makes the result the other operand, copied where the
    // copy equals evaluation. Two uniform operands: one sample, filled.
    int monotoneAction2(const void* a, const void* b) const override;
    void eval2(void* result, const void* a, const void* b, const SizeT<int>& size, int tileIndex) const override;
};

template <int R, int A, int B>
class DataProcessing_sub : public BaseDataProcessing {
public:
    int argumentType(int index) const override;
    // A uniform zero B makes the result A, copied where the copy equals
    // evaluation. Two uniform operands: one sample, filled.
    int monotoneAction2(const void* a, const void* b) const override;
    void eval2(void* result, const void* a, const void* b, const SizeT<int>& size, int tileIndex) const override;
};

// The instances live in DataProcessing_arith.cpp.
#define OMBRI_ARITH_EXTERN(R, A, B)                                                                                    \
    extern template class DataProcessing_mul<R, A, B>;                                                                 \
    extern template class DataProcessing_add<R, A, B>;                                                                 \
    extern template class DataProcessing_sub<R, A, B>;
#define OMBRI_ARITH_EXTERN_R(R)                                                                                        \
    OMBRI_ARITH_EXTERN(R, -1, -1)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -1, -2)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -1, -3)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -2, -1)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -2, -2)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -2, -3)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -3, -1)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -3, -2)                                                                                      \
    OMBRI_ARITH_EXTERN(R, -3, -3)
OMBRI_ARITH_EXTERN_R(-1)
OMBRI_ARITH_EXTERN_R(-2)
OMBRI_ARITH_EXTERN_R(-3)
#undef OMBRI_ARITH_EXTERN_R
#undef OMBRI_ARITH_EXTERN

} // namespace DataStorage
} // namespace Ombri
