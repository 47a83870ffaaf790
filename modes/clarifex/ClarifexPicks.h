#pragma once
// The Clarifex filter's preview levels made straight from a finer level: the
// samples that a chain of 2:1 picks (scaleData<HalfPick>, as the levels and
// the pyramids halve) would give, taken in one pass per destination tile.

#include "datastorage/planes/DataPyramid.h"

namespace Ombri {
namespace Document {
namespace Filters {

// Makes `level` a new pyramid holding the image `steps` (1 to 3) halvings
// below the base level of `finer`, channels, format and profile kept, on the
// modes' worker pool. Only integer picks do not depend on the samples'
// values: false, with `level` untouched, for another sample type, an empty
// `finer` or a step count out of range.
bool pickLevel(DataStorage::DataPyramid& level, const DataStorage::DataPyramid& finer, int steps);

} // namespace Filters
} // namespace Document
} // namespace Ombri
