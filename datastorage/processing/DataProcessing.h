#pragma once
// Tile drivers: run one per-sample operation (BaseDataProcessing.h) over a region
// of a result channel, reading one to five argument channels placed at any offset.
//
// A driver walks the region tile by tile, cuts each result tile into parts lying
// inside one tile of every argument (at most (N + 1)^2 parts), and per part either
// takes a shortcut on uniform tiles (share a constant tile, share an argument
// tile, fill one value, leave the result) or lets the operation compute it. It
// counts one progress step per tile and stops between tiles when the progress
// object's cancel flag is set (tiles already written stay written).
//
// Clipping: the work is clipped to the result channel and to every argument
// channel at its offset. When `result.fill` is set, the part of `result.region`
// that this clipping removed (and that lies inside the result channel) is filled
// with `result.fillValue` converted to the result type, also when no argument
// reaches the region at all.
//
// An operand channel whose sample type differs from the operation's argumentType
// for it is a programming error: the driver ends the process with the fatal
// message "Different type of argument%d ( DataChannel: %d, Function: %d )\n".
//
// The drivers keep no state between calls and lock nothing but the progress
// object's mutex (once, to set the step total); several threads may run drivers
// at the same time on different result channels, each with its own operation.

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/DataProcessingArgument.h"
#include "datastorage/processing/DataProcessingResult.h"

namespace Ombri {
namespace DataStorage {

class BaseProgressData;

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, const DataProcessingArgument& a5,
                    BaseProgressData* progress = nullptr);

} // namespace DataStorage
} // namespace Ombri
