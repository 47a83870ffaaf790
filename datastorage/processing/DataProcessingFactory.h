#pragma once
// Factories of the per-sample operations: each picks the class made for exactly
// the given sample-type codes (-1 8-bit, -2 16-bit, -3 float; the result's code
// first, then one per argument in driver order), creates it with its defaults and
// returns the only reference. Any other code logs the critical message
// "( %d, %d, %d ) unsupported parameters type\n" (the dissolve: "( %d, %d ) ...")
// and gives an empty pointer.
//
// Names: GetDataProcessing_<operation>, creating DataProcessing_<operation><codes...>.

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {

// All or nothing per pixel from alpha a and a per-pixel threshold (parameter 0.0,
// seed 1, replaced by `seed` when that is not 0). Arity 1: (result r, alpha a).
SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_dissolve(int r, int a, int seed);

// Arity 2: (result r, first a, second b); parameter 0.0 unless said otherwise.
SmartPtr<BaseDataProcessing> GetDataProcessing_mul(int r, int a, int b);
SmartPtr<BaseDataProcessing> GetDataProcessing_add(int r, int a, int b);
SmartPtr<BaseDataProcessing> GetDataProcessing_sub(int r, int a, int b);
// Alpha union a + b*t - a*b*t, t the opacity (parameter 1.0).
SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_blend(int r, int a, int b);
// a where the mask m is not zero; elsewhere the result is left as it was.
SmartPtr<BaseDataProcessing> GetDataProcessing_copy_not_zero(int r, int a, int m);

// Arity 3: (result r, first a, second b, weight w); parameter (opacity) 1.0.
// The log line shows the first three codes.
SmartPtr<BaseDataProcessing> GetDataProcessing_ipol3(int r, int a, int b, int w);

// Arity 5: (result r, x1 and a1 of type a, x2 and a2 of type b, weight t of type
// w); parameter (opacity) 1.0. The log line shows the first three codes.
SmartPtr<BaseDataProcessing> GetDataProcessing_ipol5(int r, int a, int b, int w);

} // namespace DataStorage
} // namespace Ombri
