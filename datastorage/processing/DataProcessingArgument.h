#pragma once
// An argument operand of a tile driver (DataProcessing.h).

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {

class DataChannel;

struct DataProcessingArgument {
    DataProcessingArgument(const DataChannel& argumentChannel, const PointT<int>& argumentOffset = PointT<int>())
        : channel(&argumentChannel), offset(argumentOffset)
    {
    }

    // The channel read; not owned. It may be the result channel itself.
    const DataChannel* channel;
    // Position of the channel's sample (0, 0) in result coordinates: result sample
    // (x, y) pairs with argument sample (x - offset.x, y - offset.y).
    PointT<int> offset;
};

} // namespace DataStorage
} // namespace Ombri
