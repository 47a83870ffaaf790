/*
 * Interpolates in a grid of 16-bit nodes with one input or three to eight. The constructor derives
 * the strides, CalcEvaluator picks the routine for the input count, and that routine uses Locate
 * to turn each input into two neighbouring nodes and a fraction. Four or more inputs are reduced
 * one axis at a time until three remain for the tetrahedral routine. The table itself is passed in
 * by the caller and must have the layout the strides describe. The evaluators read their inputs
 * before writing any output, so both may share a buffer.
 */
#include "cmm/cIpol3D.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

#include "cmm/FixedPoint.h"

namespace Ombri {
namespace CMM {

cIpol3D::cIpol3D(int points, int inputs, int outputs, bool tetra)
    : gridPoints(points), inputDims(inputs), outputDims(outputs), maxIndex(points > 0 ? points - 1 : 0),
      tetrahedral(tetra)
{
    // Strides of an unrepresentable shape stay 0 from the first overflow on; such
    // a shape gets no evaluator (TableEntries() < 0).
    int64_t s = outputs > 0 ? outputs : 0;
    const int dims = std::min(std::max(inputs, 0), 8);
    for (int k = 0; k < dims; ++k) {
        if (s > INT32_MAX) {
            strides[k] = 0;
            continue;
        }
        // The last input varies fastest: strides[0] belongs to it and strides[inputs - 1] to the
        // first input. With 33 points, 3 inputs and 3 outputs the strides are 3, 99 and 3267.
        strides[k] = static_cast<int32_t>(s);
        s *= std::max(points, 0);
    }
}

void cIpol3D::swap(cIpol3D& other) noexcept
{
    std::swap(gridPoints, other.gridPoints);
    std::swap(inputDims, other.inputDims);
    std::swap(outputDims, other.outputDims);
    std::swap(maxIndex, other.maxIndex);
    std::swap(strides, other.strides);
    std::swap(tetrahedral, other.tetrahedral);
}

int64_t cIpol3D::TableEntries() const
{
    if (gridPoints < 1 || inputDims < 1 || inputDims > kMaxInputs || outputDims < 1 || outputDims > kMaxOutputs)
        return -1;
    int64_t n = outputDims;
    for (int k = 0; k < inputDims; ++k) {
        n *= gridPoints;
        // Tested after each factor, so the product is stopped before it can overflow 64 bits. A
        // grid of 33 points with 3 inputs and 3 outputs passes with 107811 entries.
        if (n > kMaxEntries)
            return -1;
    }
    return n;
}

cIpol3D::Evaluator cIpol3D::CalcEvaluator() const
{
    Evaluator e = nullptr;
    switch (inputDims) {
    case 1: e = &cIpol3D::Eval1Input; break;
    // The tetrahedral flag matters for three inputs alone. Two inputs have no routine and end in
    // the default branch.
    case 3: e = tetrahedral ? &cIpol3D::EvalTetrahedral16 : &cIpol3D::Eval3Inputs; break;
    case 4: e = &cIpol3D::Eval4Inputs; break;
    case 5: e = &cIpol3D::Eval5Inputs; break;
    case 6: e = &cIpol3D::Eval6Inputs; break;
    case 7: e = &cIpol3D::Eval7Inputs; break;
    case 8: e = &cIpol3D::Eval8Inputs; break;
    default:
        qCritical("Unsupported restoration (%d channels)\n", inputDims);
        return nullptr;
    }
    // The evaluators index the table through the strides; a shape whose table
    // cannot exist within the limits has none.
    if (TableEntries() < 0)
        return nullptr;
    return e;
}

void cIpol3D::Locate(uint16_t v, int32_t& lower, int32_t& upper, int32_t& fraction) const
{
    // The position on the axis as 16.16 fixed point: the node index in the high part, the fraction
    // in the low 16 bits. The product is formed in 64 bits because 65535 times a large maxIndex
    // exceeds 32.
    const int64_t f = WidenTo1516(static_cast<int64_t>(v) * maxIndex);
    lower = static_cast<int32_t>(f >> 16);
    fraction = static_cast<int32_t>(f & 0xFFFF);
    // At 0xFFFF (and on a one-point axis) both neighbours are the last node.
    upper = lower < maxIndex ? lower + 1 : lower;
}

void cIpol3D::Eval1Input(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    int32_t lo, hi, r;
    Locate(in[0], lo, hi, r);
    // strides[0] equals the output count, so each node is a run of that many values.
    const uint16_t* a = table + static_cast<int64_t>(lo) * strides[0];
    const uint16_t* b = table + static_cast<int64_t>(hi) * strides[0];
    for (int c = 0; c < outputDims; ++c)
        out[c] = static_cast<uint16_t>(LerpFixed(r, a[c], b[c]));
}

void cIpol3D::Eval3Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    int32_t x0, x1, rx, y0, y1, ry, z0, z1, rz;
    Locate(in[0], x0, x1, rx);
    Locate(in[1], y0, y1, ry);
    Locate(in[2], z0, z1, rz);
    // Offsets of the lower and upper neighbour per axis. The first input takes the largest stride,
    // so X uses strides[2] and Z strides[0].
    const int64_t X[2] = {int64_t(x0) * strides[2], int64_t(x1) * strides[2]};
    const int64_t Y[2] = {int64_t(y0) * strides[1], int64_t(y1) * strides[1]};
    const int64_t Z[2] = {int64_t(z0) * strides[0], int64_t(z1) * strides[0]};
    for (int c = 0; c < outputDims; ++c) {
        const auto d = [&](int x, int y, int z) -> int32_t { return table[X[x] + Y[y] + Z[z] + c]; };
        // Four steps along x, two along y and one along z reduce the eight corners to one value.
        // Each step gives an integer, so another axis order could change the last digit.
        const int32_t dx00 = LerpFixed(rx, d(0, 0, 0), d(1, 0, 0));
        const int32_t dx10 = LerpFixed(rx, d(0, 1, 0), d(1, 1, 0));
        const int32_t dx01 = LerpFixed(rx, d(0, 0, 1), d(1, 0, 1));
        const int32_t dx11 = LerpFixed(rx, d(0, 1, 1), d(1, 1, 1));
        const int32_t dxy0 = LerpFixed(ry, dx00, dx10);
        const int32_t dxy1 = LerpFixed(ry, dx01, dx11);
        out[c] = static_cast<uint16_t>(LerpFixed(rz, dxy0, dxy1));
    }
}

void cIpol3D::EvalTetrahedral16(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    int32_t x0, x1, rx, y0, y1, ry, z0, z1, rz;
    Locate(in[0], x0, x1, rx);
    Locate(in[1], y0, y1, ry);
    Locate(in[2], z0, z1, rz);
    const int64_t base = int64_t(x0) * strides[2] + int64_t(y0) * strides[1] + int64_t(z0) * strides[0];
    // On the last node of an axis both neighbours coincide and the step is 0, which keeps the
    // corner reads inside the table.
    const int64_t dx = int64_t(x1 - x0) * strides[2];
    const int64_t dy = int64_t(y1 - y0) * strides[1];
    const int64_t dz = int64_t(z1 - z0) * strides[0];

    // Walk from the lower corner to the upper one along the axes in order of
    // decreasing fraction; the three steps span one of six tetrahedra.
    int64_t step1, step2;
    // r1 >= r2 >= r3 holds after the choice below. When two fractions are equal, either order
    // gives the same result, because the corner between them cancels out of the sum. Example: rx
    // 0xC000, ry 0x8000, rz 0x4000 takes the first branch and visits the corners dx, dx + dy and
    // dx + dy + dz.
    int32_t r1, r2, r3;
    if (rx >= ry && ry >= rz) {
        step1 = dx; step2 = dx + dy; r1 = rx; r2 = ry; r3 = rz;
    } else if (rx >= rz && rz >= ry) {
        step1 = dx; step2 = dx + dz; r1 = rx; r2 = rz; r3 = ry;
    } else if (rz >= rx && rx >= ry) {
        step1 = dz; step2 = dz + dx; r1 = rz; r2 = rx; r3 = ry;
    } else if (ry >= rx && rx >= rz) {
        step1 = dy; step2 = dy + dx; r1 = ry; r2 = rx; r3 = rz;
    } else if (ry >= rz && rz >= rx) {
        step1 = dy; step2 = dy + dz; r1 = ry; r2 = rz; r3 = rx;
    } else {
        step1 = dz; step2 = dz + dy; r1 = rz; r2 = ry; r3 = rx;
    }
    const int64_t step3 = dx + dy + dz;

    for (int c = 0; c < outputDims; ++c) {
        const int64_t p0 = table[base + c];
        const int64_t p1 = table[base + step1 + c];
        const int64_t p2 = table[base + step2 + c];
        const int64_t p3 = table[base + step3 + c];
        // Up to 0xFFFF × 0xFFFF: beyond 32 bits, hence 64-bit arithmetic.
        const int64_t s = r1 * (p1 - p0) + r2 * (p2 - p1) + r3 * (p3 - p2);
        // With fractions 49152, 32768, 16384 and corners 1000, 2000, 3000, 4000, s is 98304000 and
        // v is 1000 + 1500 = 2500. With the corners reversed s is negative and v is 4000 - 1499 =
        // 2501; a flooring division or a shift would give 2500. cFastProcessing promises identical
        // bytes, so this rounding must stay in step with it.
        const int64_t v = p0 + (s + 0x7FFF) / 0xFFFF; // truncating division
        out[c] = static_cast<uint16_t>(std::min<int64_t>(std::max<int64_t>(v, 0), 0xFFFF));
    }
}

// Evaluates the two subgrids on either side of the first input, then blends them. `n` counts the
// inputs left and must start at 4 or more, or the stop at three is missed. Each input beyond three
// doubles the work: 4 inputs cost 2 tetrahedral evaluations, 8 cost 32.
void cIpol3D::EvalRecursive(int n, const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    int32_t lo, hi, r;
    Locate(in[0], lo, hi, r);
    // Room for 16 outputs, so kMaxOutputs, which CalcEvaluator enforces through TableEntries, must
    // not exceed 16.
    uint16_t a[16];
    uint16_t b[16];
    // The first remaining input owns the largest remaining stride. The subgrid at `ta` is
    // therefore laid out by strides[0] to strides[n - 2], just as the next call expects.
    const uint16_t* ta = table + int64_t(lo) * strides[n - 1];
    const uint16_t* tb = table + int64_t(hi) * strides[n - 1];
    if (n - 1 == 3) {
        // Four inputs always take the tetrahedral path for the remaining three.
        EvalTetrahedral16(in + 1, a, ta);
        EvalTetrahedral16(in + 1, b, tb);
    } else {
        EvalRecursive(n - 1, in + 1, a, ta);
        EvalRecursive(n - 1, in + 1, b, tb);
    }
    for (int c = 0; c < outputDims; ++c)
        out[c] = static_cast<uint16_t>(LerpFixed(r, a[c], b[c]));
}

void cIpol3D::Eval4Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    EvalRecursive(4, in, out, table);
}

void cIpol3D::Eval5Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    EvalRecursive(5, in, out, table);
}

void cIpol3D::Eval6Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    EvalRecursive(6, in, out, table);
}

void cIpol3D::Eval7Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    EvalRecursive(7, in, out, table);
}

void cIpol3D::Eval8Inputs(const uint16_t* in, uint16_t* out, const uint16_t* table) const
{
    EvalRecursive(8, in, out, table);
}

// Finds the table index of the first output of the node that lies exactly at `in`, or -1 when
// there is none, so callers must test for a negative result.
int cIpol3D::PatchLUTIndex(const uint16_t* in, int inputs) const
{
    if (inputs != 1 && inputs != 3 && inputs != 4) {
        qCritical("(internal) %d Channels are not supported on PatchLUT\n", inputs);
        return -1;
    }
    if (inputs != inputDims || TableEntries() < 0)
        return -1;
    int32_t idx[4] = {0, 0, 0, 0};
    const float scale = static_cast<float>(maxIndex) * (1.0f / 65535.0f);
    for (int k = 0; k < inputs; ++k) {
        const float f = static_cast<float>(in[k]) * scale;
        // Demands an exact hit. With 16 points the nodes lie at multiples of 4369; with 33 points
        // the spacing is not a whole number, so 2048 gives about 1.00002 and is refused, and just
        // 0 and 65535 match.
        if (f != std::floor(f))
            return -1; // between nodes
        idx[k] = static_cast<int32_t>(f);
        if (idx[k] < 0 || idx[k] > maxIndex)
            return -1;
    }
    // Same axis order as the evaluators. For 33 points, 3 inputs and 3 outputs, full scale on all
    // inputs gives 32 * (3267 + 99 + 3) = 107808, the start of the last node.
    int64_t at = 0;
    for (int k = 0; k < inputs; ++k)
        at += int64_t(idx[k]) * strides[inputs - 1 - k];
    return static_cast<int>(at);
}

} // namespace CMM
} // namespace Ombri
