#pragma once
// The result operand of a tile driver (DataProcessing.h).

#include <cstdint>

#include "datastorage/core/Region.h"

namespace Ombri {
namespace DataStorage {

class DataChannel;

struct DataProcessingResult {
    // The region is copied; fill starts false and fillValue 0.
    DataProcessingResult(DataChannel& resultChannel, const Detail::tRegion<int>& resultRegion)
        : channel(&resultChannel), region(resultRegion)
    {
    }

    // The channel written; not owned.
    DataChannel* channel;
    // The area to compute, in the result channel's sample coordinates; parts
    // outside the channel are ignored. A driver may refresh its cached bounds.
    Detail::tRegion<int> region;
    // When set, the driver writes fillValue (an 8-bit sample converted to the
    // result's type) over the part of `region` that the arguments do not cover.
    bool fill = false;
    std::uint8_t fillValue = 0;
};

} // namespace DataStorage
} // namespace Ombri
