/*
 * Keeps the opacity shared by the blend modes, both as given and clamped, and combines it with
 * what is known of uniform operands to choose the action for a part.
 */
#include "datastorage/blend/DataProcessing_combiner.h"

namespace Ombri {
namespace DataStorage {

DataProcessing_combiner::DataProcessing_combiner()
{
    parameter = 1.0f;
}

DataProcessing_combiner::~DataProcessing_combiner() = default;

void DataProcessing_combiner::setParameter(float value)
{
    parameter = value;
    if (value > 1.0f)
        opacity = 1.0f;
    else if (value > 0.0f)
        opacity = value;
    else
        opacity = 0.0f;  // also -0.0 and NaN
}

bool DataProcessing_combiner::isTrivial() const
{
    return opacity == 0.0f;
}

int DataProcessing_combiner::decideUniform(bool topAlphaZero, bool allUniform) const
{
    // Tested first, so the bottom is kept even when all operands are uniform.
    if (opacity == 0.0f || topAlphaZero)
        return 1;
    return allUniform ? FillOneSample : Evaluate;
}

} // namespace DataStorage
} // namespace Ombri
