#pragma once
// Reading of the grid element of a version 4 LUT tag ('mAB ', 'mBA '). The LUT
// tag readers and writers themselves are members of cLUT (Load, Save and their
// per-type variants).

#include "cmm/sTagIO.h"

namespace Ombri {
namespace CMM {

class cLUT;

// Reads the grid element at device position `offset` into `lut`, whose
// inputCount and outputCount are already set: 16 bytes of grid points per
// dimension (only the first is used), 1 byte precision, 3 padding bytes, then the
// grid values (precision 2: uint16; precision 1: bytes b as b × 257).
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, unsigned int offset);

} // namespace CMM
} // namespace Ombri
