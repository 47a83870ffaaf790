#pragma once
// Factories of the fourteen separable blend modes. Each takes the sample-type
// codes of result r, bottom colour x1, bottom alpha a1, top colour x2 and top
// alpha a2 (-1 8-bit, -2 16-bit, -3 float) and returns the only reference to a
// new operation of exactly those types (parameter and opacity 1.0, `inverted`
// false), to be run by the four-argument tile driver with the operands in that
// order; set its opacity with setParameter and its colour inversion through
// BaseDataProcessing::inverted.
//
// x1 != a1 ends the program with the fatal message "Assert x1 channelType same
// as a1 channelType\n", whatever the other codes; any other unsupported code
// logs the critical message "( %d, %d, %d ) unsupported parameters type\n" with
// r, x1 and x2 and gives an empty pointer.

#include "datastorage/blend/DataProcessing_combiner.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {

SmartPtr<BaseDataProcessing> GetDataProcessing_subtract(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_divide(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_difference(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_exclusion(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_overlay(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_soft_light(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_hard_light(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_darken(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_multiply(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_color_burn(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_lighten(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_screen(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_color_dodge(int r, int x1, int a1, int x2, int a2);
SmartPtr<BaseDataProcessing> GetDataProcessing_plus(int r, int x1, int a1, int x2, int a2);

} // namespace DataStorage
} // namespace Ombri
