#pragma once
// Interpolator of a multidimensional sampled grid of 16-bit values: linear for
// one input, trilinear or tetrahedral for three, and recursively linear over the
// first input for four to eight. The grid table belongs to the caller (the LUT)
// and is passed to each evaluation.
//
// Table layout: a node with input indices (i0, ..., i(n-1)) starts at entry
// Σ i_k × strides[n − 1 − k]; the last input varies fastest and the output
// channels of one node are adjacent.

#include <cstdint>

namespace Ombri {
namespace CMM {

class cIpol3D {
public:
    // Limits beyond which no evaluator is offered.
    static constexpr int kMaxInputs = 8;
    static constexpr int kMaxOutputs = 15;
    static constexpr int64_t kMaxEntries = int64_t(1) << 24;

    // in: `inputDims` words; out: `outputDims` words; table: the grid.
    using Evaluator = void (cIpol3D::*)(const uint16_t* in, uint16_t* out, const uint16_t* table) const;

    cIpol3D() = default;
    cIpol3D(const cIpol3D&) = default;
    cIpol3D& operator=(const cIpol3D&) = default;
    cIpol3D(int gridPoints, int inputDims, int outputDims, bool tetrahedral);
    ~cIpol3D() = default;
    void swap(cIpol3D& other) noexcept;

    // Entries a table for this grid holds (points^inputs × outputs), or -1 when
    // the shape is out of the limits above or not representable.
    int64_t TableEntries() const;

    // The evaluation member for `inputDims`, or null (with the critical message
    // "Unsupported restoration (%d channels)\n" for an unsupported input count)
    // when no evaluator exists for this shape.
    Evaluator CalcEvaluator() const;

    void Eval1Input(const uint16_t* in, uint16_t* out, const uint16_t* table) const;
    void Eval3Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const;
    void EvalTetrahedral16(const uint16_t* in, uint16_t* out, const uint16_t* table) const;
    void Eval4Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const;
    void Eval5Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const;
    void Eval6Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const;
    void Eval7Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const;
    void Eval8Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const;

    // First table entry of the node at `in` (words that land exactly on grid
    // nodes), or -1 between nodes or for an unsupported input count.
    int PatchLUTIndex(const uint16_t* in, int inputs) const;

    int32_t gridPoints = 0;
    int32_t inputDims = 0;
    int32_t outputDims = 0;
    int32_t maxIndex = 0;
    int32_t strides[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool tetrahedral = false;

private:
    // Node index, upper neighbour index and fraction of one input on an axis.
    void Locate(uint16_t v, int32_t& lower, int32_t& upper, int32_t& fraction) const;
    // n inputs (4..8): linear over input 0 of two evaluations with n - 1 inputs.
    void EvalRecursive(int n, const uint16_t* in, uint16_t* out, const uint16_t* table) const;
};

} // namespace CMM
} // namespace Ombri
