#pragma once
// What the layer combiner's compositing functions and ApplyCombinerFunction
// share: the blend operation of a mode, opaque stand-in channels and typed views
// of a channel. Used only inside document/.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/processing/BaseDataProcessing.h"

namespace Ombri {
namespace Document {
namespace CombinerOps {

using Factory = SmartPtr<DataStorage::BaseDataProcessing> (*)(int r, int x1, int a1, int x2, int a2);

// The factory of a mode's blend operation (modes 10 to 43; every other value,
// Dissolve aside, gives the Normal blend). In CMYK documents the darkening modes
// and their lightening partners swap; `invertible` tells whether the mode
// composites the complements of the colours in CMYK documents.
Factory blendFactory(int mode, bool cmyk, bool* invertible);

// Builds the blend operation of `mode` for the operand types and sets its
// inversion flag (for the invertible modes, exactly when `cmyk`) and its
// parameter. Null when the factory refuses the types (it has logged why).
SmartPtr<DataStorage::BaseDataProcessing> makeBlend(int mode, bool cmyk, int r, int x1, int a1, int x2, int a2,
                                                     float opacity);

// The full-scale sample of an 8-bit, 16-bit or float type; false for others.
bool opaqueValue(int type, unsigned char (&value)[8]);

// A channel of `size` and `type`, zero except for `fill`, which holds the full
// scale. Null for a type without a full-scale value.
SmartPtr<DataStorage::DataChannel> opaqueChannel(const SizeT<int>& size, int type, const RectT<int>& fill);

// `channel` as samples of `type`: the channel itself, or a converted copy kept
// in `holder`.
const DataStorage::DataChannel* asType(const DataStorage::DataChannel* channel, int type,
                                       SmartPtr<DataStorage::DataChannel>& holder);

// True for the sample types every operation takes (-1, -2, -3).
inline bool isOperandType(int type) { return type == -1 || type == -2 || type == -3; }

} // namespace CombinerOps
} // namespace Document
} // namespace Ombri
