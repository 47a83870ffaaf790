#pragma once
// The factory of the Normal blend operation (DataProcessing_blend.h).

#include "datastorage/core/SmartPtr.h"
#include "datastorage/processing/BaseDataProcessing.h"

namespace Ombri {
namespace DataStorage {

// Arity 4: (result r, bottom colour x1, bottom alpha a1, top colour x2, top alpha
// or mask a2), parameter (opacity) 1.0. x1 and a1 must have one type: a
// different a1 is a fatal error ("Assert x1 channelType same as a1
// channelType\n"). Any code of r, x1, x2, a2 other than -1, -2, -3 logs the
// critical message "( %d, %d, %d ) unsupported parameters type\n" with r, x1 and
// x2, and gives an empty pointer.
SmartPtr<BaseDataProcessing> GetDataProcessing_blend(int r, int x1, int a1, int x2, int a2);

} // namespace DataStorage
} // namespace Ombri
