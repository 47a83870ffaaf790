#pragma once
// A converter for the commonest pixel pairs, several times faster than the
// generic conversion loop (cProcessing.h) and byte for byte the same.
//
// It serves 8- or 16-bit RGB, with or without an alpha after the colour
// values, to 8- or 16-bit RGB or CMYK, with or without an alpha, in the
// standard channel order, when the transform's routine is one of
//   - a precalculated tetrahedral grid of three inputs, bare or behind input
//     curves (DoPrecalcTetra16, or DoPrecalc of such a LUT);
//   - the fused RGB to RGB matrix-shaper (DoMatrixShaper).
// It runs the routine's own integer arithmetic; for 8-bit input, what depends
// on one input sample alone (curve, grid cell and fraction, or the sample's
// terms of the matrix rows) is looked up in per-channel tables of 256 entries
// made when the converter is built. On the vector tier (chosen when the
// converter is made) the grid interpolation runs in SSE2 on a copy of the grid
// with four entries a node. The generic loop stays the reference the tests
// compare with.
//
// Like every converter it holds no mutable state: any number of threads may
// run DoTransform of one converter at once.

#include <cstdint>
#include <vector>

#include "cmm/cProcessing.h"
#include "cmm/cXForm.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace CMM {

class cFastProcessing final : public cProcessing {
public:
    // A fast converter for the transform's own words, or null when the pair of
    // words or the transform's routine has no fast path. Keeps `xform` alive.
    static SmartPtr<cProcessing> Create(const cXForm::ptr_t& xform);

    // Input: `count` pixels of the transform's input word, back to back;
    // output: `count` pixels of its output word; the caller keeps both buffers.
    void DoTransform(const void* input, void* output, int count) const override;

    // One input value's place on a grid axis: first table entry of its lower
    // node along the axis, distance to the upper node (0 on the last node) and
    // the 16-bit fraction between them.
    struct sAxisStep {
        int32_t offset;
        int32_t step;
        int32_t fraction;
    };
    using Runner = void (*)(const cFastProcessing& self, const void* input, void* output, int count);

    // What the kernels read, all fixed when the converter is built.
    bool inputAlpha = false;
    bool outputAlpha = false;
    // Tetrahedral grid: the transform's LUT and whether its input curves apply;
    // for 8-bit input, the axis step of every input value per channel (curves
    // included).
    const cLUT* lut = nullptr;
    bool inputCurves = false;
    std::vector<sAxisStep> axes[3];
    // The vector tier: the grid again with four entries a node, each less
    // 0x8000 (a fourth of 0 after three outputs, unused), so that one node is
    // one 64-bit load, followed
    // by padding of one step along every axis; the steps along the axes in it;
    // per order code of the fractions (bit 0: x >= y, bit 1: y >= z, bit 2:
    // x >= z), the steps to the second and third corners (low and high 32 bits).
    std::vector<uint16_t> grid4;
    int32_t grid4Strides[3] = {0, 0, 0};
    uint64_t orderSteps[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // For 8-bit input, channel c's entry for value v at c * 256 + v: the offset
    // of the lower node in grid4 (low 32 bits) and the fraction (high 32 bits),
    // input curves included.
    std::vector<uint64_t> cells8;
    // For 16-bit input behind input curves, channel c's entry for value v at
    // c * 65536 + v: the lower node's index along the axis (high 16 bits) and
    // the fraction (low 16 bits), the curve included.
    std::vector<uint32_t> cells16;
    // Matrix-shaper: the fused shaper; for 8-bit input, every input value's
    // share of each matrix row's sum (the matrix element times the value after
    // the input curve) per channel, three rows side by side.
    const cMatrixShaper* shaper = nullptr;
    std::vector<int64_t> shaperTerms[3];

private:
    cFastProcessing() = default;

    Runner runner = nullptr;
};

} // namespace CMM
} // namespace Ombri
