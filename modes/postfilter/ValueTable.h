#pragma once
// The lookup tables of the post-processing: every tonal setting folded into
// one table per colour channel, and the saturation table. Built on the GUI
// thread while the worker stands still; the worker only reads them.

#include <vector>

#include "datastorage/core/Channel.h"
#include "modes/postfilter/PostFilterOptions.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

struct s_valueTable {
    static constexpr int kNoTable = -1;

    // Table number of each channel identifier 0..15; kNoTable: the channel is
    // left unchanged.
    int tableOfChannel[16] = {kNoTable, kNoTable, kNoTable, kNoTable, kNoTable, kNoTable, kNoTable, kNoTable,
                              kNoTable, kNoTable, kNoTable, kNoTable, kNoTable, kNoTable, kNoTable, kNoTable};
    // Entries per table: 256 (8-bit), 2048 (16-bit, float), 0 for other types.
    int tableSize = 0;
    // One per non-composite option in list order; entry i stands for the input
    // i / (tableSize - 1), values on a 0..1 scale.
    std::vector<std::vector<float>> tables;
    // Empty when the saturation is 0.
    std::vector<float> saturationTable;
    bool valid = false;
    bool identity = true;
    float saturation = 0.0f;

    // Rebuilds every field for the sample type of the display pyramid's base
    // level. An unsupported type builds nothing and leaves `valid` unset.
    void makeTable(DataStorage::ChannelType type, const std::vector<channelOption>& levels,
                   const adjustParamSet& adjust);
};

// The levels rule on one value of the 0..1 scale (single precision).
float applyLevels(float x, const channelOption& option);
// Brightness, contrast and gamma on one value, in that order.
float applyAdjustments(float v, const adjustParamSet& adjust);

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
