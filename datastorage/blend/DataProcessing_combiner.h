#pragma once
// What every separable blend-mode operation shares, whatever its mode and
// sample types: the opacity and the uniform-tile decisions. The operations are
// DataProcessing_combiner_fn instances (DataProcessing_combiner_fn_p.h), made
// only by the factories of BlendModesFactory.h. They read the colour inversion
// from BaseDataProcessing::inverted, so a caller that holds one as a
// BaseDataProcessing sets it there.
//
// Operands, in driver order: 0 the result, 1 the bottom colour x1, 2 the bottom
// alpha a1, 3 the top colour x2, 4 the top alpha a2. The operation composites
// the top colour with its alpha weakened by the opacity over the bottom colour
// with its alpha (Combiner.h gives the arithmetic) and writes no alpha.

#include "datastorage/processing/BaseDataProcessing.h"

namespace Ombri {
namespace DataStorage {

class DataProcessing_combiner : public BaseDataProcessing {
public:
    DataProcessing_combiner();
    ~DataProcessing_combiner() override;

    // `parameter` takes value unchanged; `opacity` takes it clamped to [0, 1],
    // where -0.0, every negative value and NaN give +0.0 (a NaN opacity counts
    // as 0, so the bottom stays), +inf gives 1.
    void setParameter(float value) override;
    // True exactly at an opacity of 0: the result is the bottom colour everywhere.
    bool isTrivial() const override;

    // The opacity in [0, 1] that weakens the top alpha.
    float opacity = 1.0f;

protected:
    // The decision for one part: 1 (keep the bottom colour) at opacity 0 or where
    // the top alpha is uniformly zero, -1 (one sample fills the part) where all
    // four operands are uniform, else 0 (evaluate).
    int decideUniform(bool topAlphaZero, bool allUniform) const;
};

} // namespace DataStorage
} // namespace Ombri
