/*
 * Runs 16-bit colour samples through a chain of optional stages held in one object, and builds,
 * patches, inverts and samples that chain. The setters change counts, flags and tables, then hand
 * over to CalcEvaluators, which checks that the tables agree and stores a member pointer to the
 * shortest evaluation path that fits the flags. Eval then jumps through that pointer without
 * further checks, so code that writes the fields directly has to call CalcEvaluators before
 * evaluating. Channel counts have to be set before curves, because they decide how many curves are
 * copied. Reverse evaluation and grid sampling both refuse an incomplete LUT.
 */
#include "cmm/cLUT.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

#include "cmm/CIEColor.h"
#include "cmm/FixedPoint.h"

namespace Ombri {
namespace CMM {

namespace {

// The first three values through a 15.16 matrix and offset, narrowed and clamped.
void MatrixStage(uint16_t* v, const mat33fixed_t& m, const vec3fixed_t* offset)
{
    vec3fixed_t w;
    for (int i = 0; i < 3; ++i)
        w.v[i] = static_cast<int32_t>(WidenTo1516(v[i]));
    const vec3fixed_t r = m * w;
    for (int i = 0; i < 3; ++i) {
        // The sum is formed in 64 bits because the product and the offset can each be near the
        // 32-bit limit; the clamp then sees the true value, not a wrapped one.
        const int64_t x = static_cast<int64_t>(r.v[i]) + (offset ? offset->v[i] : 0);
        v[i] = NarrowFrom1516(x);
    }
}

// The tolerance of 1e-4 is about 6.55 units of 1/65536, so an entry up to 6 units off still
// counts: 65542 in place of 65536 passes, 65543 does not. Matrices that went through rounding are
// thereby still recognised as identity.
bool IsIdentity(const mat33fixed_t& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double expected = i == j ? 1.0 : 0.0;
            if (std::fabs(m.m[i][j] / 65536.0 - expected) > 1e-4)
                return false;
        }
    return true;
}

// Exact comparison, unlike the matrix test: an offset of a single unit keeps its stage alive.
bool IsZero(const vec3fixed_t& o)
{
    return o.v[0] == 0 && o.v[1] == 0 && o.v[2] == 0;
}

// Builds a temporary interpolator just to ask for its size, so the limits live in one place. The
// result is negative when the shape is refused; the tetrahedral choice has no influence on the
// count.
int64_t GridEntries(int points, int inputs, int outputs)
{
    return cIpol3D(points, inputs, outputs, false).TableEntries();
}

} // namespace

// A refused shape does not throw; it leaves an object for which IsComplete is false, so callers
// test that after construction.
cLUT::cLUT(int gridPoints, int inputs, int outputs, bool tetrahedral)
{
    Set3DGrid(gridPoints, inputs, outputs, tetrahedral);
}

// Exchanges the complete state, so a field added to the class has to be added here too. The two
// evaluators are pointers to members, not bound to an object, and stay valid after the exchange
// without a new CalcEvaluators.
void cLUT::swap(cLUT& other) noexcept
{
    std::swap(flags, other.flags);
    std::swap(shiftLabAxes, other.shiftLabAxes);
    std::swap(matrix, other.matrix);
    std::swap(inputCount, other.inputCount);
    std::swap(inParams, other.inParams);
    for (int i = 0; i < kCurveSlots; ++i)
        inCurves[i].swap(other.inCurves[i]);
    grid.swap(other.grid);
    gridTable.swap(other.gridTable);
    std::swap(clutEvaluator, other.clutEvaluator);
    std::swap(outputCount, other.outputCount);
    std::swap(outParams, other.outParams);
    for (int i = 0; i < kCurveSlots; ++i)
        outCurves[i].swap(other.outCurves[i]);
    std::swap(matrix3, other.matrix3);
    std::swap(offset3, other.offset3);
    std::swap(params3, other.params3);
    for (int i = 0; i < kCurveSlots; ++i)
        curves3[i].swap(other.curves3[i]);
    std::swap(matrix4, other.matrix4);
    std::swap(offset4, other.offset4);
    std::swap(params4, other.params4);
    for (int i = 0; i < kCurveSlots; ++i)
        curves4[i].swap(other.curves4[i]);
    std::swap(lutType, other.lutType);
    std::swap(clutPrecision, other.clutPrecision);
    std::swap(evaluator, other.evaluator);
}

// Without a grid, 0 to 15 channels are accepted on either side. With a grid the inputs must be 1
// or 3 to 8.
bool cLUT::ShapeIsSupported(int gridPoints, int inputs, int outputs, bool withGrid) const
{
    if (inputs < 0 || inputs > kMaxChannels || outputs < 0 || outputs > kMaxChannels) {
        qCritical("Unsupported number of channels (%d inputs, %d outputs)\n", inputs, outputs);
        return false;
    }
    if (!withGrid)
        return true;
    if (inputs < 1 || inputs == 2 || inputs > cIpol3D::kMaxInputs) {
        qCritical("Unsupported restoration (%d channels)\n", inputs);
        return false;
    }
    // The entry limit depends on the whole shape: 9 points on 8 inputs give 9^8 = 43046721 nodes,
    // above 2^24, and are refused, while 33 points on 4 inputs with 3 outputs need 3557763 entries
    // and pass.
    if (outputs < 1 || GridEntries(gridPoints, inputs, outputs) < 0) {
        qCritical("Unsupported grid of %d points, %d inputs and %d outputs\n", gridPoints, inputs, outputs);
        return false;
    }
    return true;
}

// Sets the channel counts and the grid together. A point count of zero or less means no grid.
// Matrices, curves and their flags are left as they are, so curves set for other counts are
// checked again by CalcEvaluators.
cLUT& cLUT::Set3DGrid(int gridPoints, int inputs, int outputs, bool tetrahedral)
{
    if (!ShapeIsSupported(gridPoints, inputs, outputs, gridPoints > 0)) {
        // Refused before anything is allocated: no channels, no grid, no evaluator.
        inputCount = 0;
        outputCount = 0;
        flags &= ~uint32_t(LutGrid);
        gridTable.clear();
        grid = cIpol3D();
        clutEvaluator = nullptr;
        evaluator = nullptr;
        return *this;
    }
    inputCount = inputs;
    outputCount = outputs;
    if (gridPoints > 0) {
        flags |= LutGrid;
        // The cast relies on ShapeIsSupported having refused a negative entry count. Entries
        // already present survive the resize and only added ones are zero, so after a change of
        // shape old values sit at other nodes until the grid is filled again.
        gridTable.resize(static_cast<size_t>(GridEntries(gridPoints, inputs, outputs)), 0);
        grid = cIpol3D(gridPoints, inputs, outputs, tetrahedral);
    } else {
        flags &= ~uint32_t(LutGrid);
        // Swapping with an empty vector releases the memory, which clear() would keep reserved.
        std::vector<uint16_t>().swap(gridTable);
        grid = cIpol3D(0, inputs, outputs, tetrahedral);
    }
    CalcEvaluators();
    return *this;
}

// Copies as many curves as the set has channels, so `curves` must point to at least that many
// tables. A null pointer still raises the flag but leaves the curves in the slots as they are. An
// unknown set number changes nothing.
cLUT& cLUT::SetLinearTable(int set, const cGammaTable* curves)
{
    cGammaTable* target = nullptr;
    cLinearIpol1D* params = nullptr;
    int count = 0;
    switch (set) {
    // Sets 1 and 3 act before the grid and follow the input count; sets 2 and 4 act after it and
    // follow the output count.
    case 1: flags |= LutInputCurves; target = inCurves; params = &inParams; count = inputCount; break;
    case 2: flags |= LutOutputCurves; target = outCurves; params = &outParams; count = outputCount; break;
    case 3: flags |= LutCurves3; target = curves3; params = &params3; count = inputCount; break;
    case 4: flags |= LutCurves4; target = curves4; params = &params4; count = outputCount; break;
    default: return *this;
    }
    count = std::min(std::max(count, 0), int(kCurveSlots));
    if (curves && count > 0) {
        for (int i = 0; i < count; ++i)
            target[i] = curves[i];
        params->Set(curves[0].Entries());
    }
    CalcEvaluators();
    return *this;
}

// An identity stage is switched off, not stored, so that it costs no time and does not keep the
// LUT from the shorter evaluation paths.
cLUT& cLUT::SetMatrix(eLUT_Flags stage, const mat33fixed_t& m, const vec3fixed_t& offset)
{
    const bool identity = IsIdentity(m);
    switch (stage) {
    case LutMatrix:
        if (!identity) {
            matrix = m;
            flags |= LutMatrix;
        } else if (flags & LutMatrix) {
            flags &= ~uint32_t(LutMatrix);
            matrix = mat33fixed_t();
        }
        break;
    case LutMatrix3:
    case LutMatrix4: {
        mat33fixed_t& sm = stage == LutMatrix3 ? matrix3 : matrix4;
        vec3fixed_t& so = stage == LutMatrix3 ? offset3 : offset4;
        // An identity matrix with a non-zero offset still changes the values, so the stage is
        // dropped only when both are neutral.
        if (!identity || !IsZero(offset)) {
            sm = m;
            so = offset;
            flags |= stage;
        } else if (flags & stage) {
            flags &= ~uint32_t(stage);
            sm = mat33fixed_t();
            so = vec3fixed_t();
        }
        break;
    }
    default:
        break;
    }
    CalcEvaluators();
    return *this;
}

// Both methods read the same table, so only the evaluator has to be chosen again; the grid values
// stay. Without a grid the choice is merely remembered in `grid`.
void cLUT::SetTetrahedralCLUT(bool tetrahedral)
{
    if (tetrahedral == grid.tetrahedral)
        return;
    grid.tetrahedral = tetrahedral;
    if (flags & LutGrid)
        CalcEvaluators();
}

// Overwrites the first `outputs` channels of one node, for instance to pin a colour exactly. `at`
// is compared with node positions directly, which is why input curves rule it out: they would move
// the value before it reached the grid. Positions between nodes and unsuitable counts are ignored
// silently.
void cLUT::PatchLUT(const uint16_t* at, const uint16_t* values, int outputs, int inputs)
{
    if ((flags & LutInputCurves) || !(flags & LutGrid))
        return;
    const int index = grid.PatchLUTIndex(at, inputs);
    if (index < 0 || outputs < 0 || outputs > grid.outputDims)
        return;
    // The index comes from the grid's shape, while the table can be written separately, so its
    // real size is checked before the copy.
    if (static_cast<size_t>(index) + static_cast<size_t>(outputs) > gridTable.size())
        return;
    std::copy(values, values + outputs, gridTable.begin() + index);
}

bool cLUT::CurveSetIsConsistent(const cLinearIpol1D& params, const cGammaTable* curves, int count) const
{
    // One lookup parameter set serves every curve of the set: all must have its size.
    for (int i = 0; i < count; ++i)
        if (curves[i].Entries() != params.gridPoints)
            return false;
    return true;
}

// The evaluator is cleared first and set again only after the checks pass, so each early return
// leaves the LUT incomplete. Counts of zero do get an evaluator, but IsComplete still rejects
// them.
void cLUT::CalcEvaluators()
{
    clutEvaluator = (flags & LutGrid) ? grid.CalcEvaluator() : nullptr;
    evaluator = nullptr;

    // Everything an evaluation member relies on is checked here, once per
    // structural change: tables written directly by readers included.
    if (inputCount < 0 || inputCount > kMaxChannels || outputCount < 0 || outputCount > kMaxChannels)
        return;
    if (flags & LutGrid) {
        // The grid reads and writes by its own dimensions, whereas callers size their buffers by
        // the LUT's counts; a mismatch would run past those buffers.
        if (!clutEvaluator || grid.inputDims != inputCount || grid.outputDims != outputCount)
            return;
        if (gridTable.size() != static_cast<size_t>(grid.TableEntries())) {
            qCritical("LUT grid holds %zu entries where %lld are needed\n", gridTable.size(),
                      static_cast<long long>(grid.TableEntries()));
            return;
        }
    }
    struct CurveSet {
        uint32_t bit;
        cLinearIpol1D* params;
        const cGammaTable* curves;
        int count;
    };
    const CurveSet sets[4] = {{LutInputCurves, &inParams, inCurves, inputCount},
                              {LutOutputCurves, &outParams, outCurves, outputCount},
                              {LutCurves3, &params3, curves3, inputCount},
                              {LutCurves4, &params4, curves4, outputCount}};
    for (const CurveSet& s : sets) {
        if (!(flags & s.bit))
            continue;
        // The lookup parameters are derived afresh from the first curve, so they cannot lag behind
        // curves that were replaced directly; the others are then compared with it.
        if (s.count > 0)
            s.params->Set(s.curves[0].Entries());
        if (!CurveSetIsConsistent(*s.params, s.curves, s.count)) {
            qCritical("LUT curve set 0x%x has curves of different lengths\n", s.bit);
            return;
        }
    }

    // The Lab encoding conversions are stages like the others: only the full
    // evaluation applies them, so a LUT that carries one never takes the
    // shortcuts for an empty LUT, a bare grid or input curves and a grid.
    const uint32_t stages = flags;
    // Counts are at most 15 here, so the code is unique and can be split again: 3 inputs and 4
    // outputs give 3 * 16 + 4 = 52, and 52 / 16 = 3, 52 % 16 = 4.
    const int code = Channels2Type(inputCount, outputCount);
    if (stages == 0) {
        switch (code) {
        case Channels2Type(1, 1): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(1, 1)>; break;
        case Channels2Type(1, 3): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(1, 3)>; break;
        case Channels2Type(1, 4): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(1, 4)>; break;
        case Channels2Type(3, 1): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(3, 1)>; break;
        case Channels2Type(3, 3): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(3, 3)>; break;
        case Channels2Type(3, 4): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(3, 4)>; break;
        case Channels2Type(4, 1): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(4, 1)>; break;
        case Channels2Type(4, 3): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(4, 3)>; break;
        case Channels2Type(4, 4): evaluator = &cLUT::EvalLUT_Empty_XX<Channels2Type(4, 4)>; break;
        default: evaluator = &cLUT::EvalLUT_Empty; break;
        }
    } else if (stages == LutGrid) {
        // No specialisation is needed, because the grid evaluator already knows its dimensions.
        evaluator = &cLUT::EvalLUT_CLUT;
    } else if (stages == (LutGrid | LutInputCurves)) {
        switch (code) {
        case Channels2Type(1, 1): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(1, 1)>; break;
        case Channels2Type(1, 3): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(1, 3)>; break;
        case Channels2Type(1, 4): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(1, 4)>; break;
        case Channels2Type(3, 1): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(3, 1)>; break;
        case Channels2Type(3, 3): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(3, 3)>; break;
        case Channels2Type(3, 4): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(3, 4)>; break;
        case Channels2Type(4, 1): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(4, 1)>; break;
        case Channels2Type(4, 3): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(4, 3)>; break;
        case Channels2Type(4, 4): evaluator = &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(4, 4)>; break;
        default: evaluator = &cLUT::EvalLUT_TL1_CLUT; break;
        }
    } else {
        switch (code) {
        case Channels2Type(3, 3): evaluator = &cLUT::EvalLUT_Full_XX<Channels2Type(3, 3)>; break;
        case Channels2Type(3, 4): evaluator = &cLUT::EvalLUT_Full_XX<Channels2Type(3, 4)>; break;
        case Channels2Type(4, 3): evaluator = &cLUT::EvalLUT_Full_XX<Channels2Type(4, 3)>; break;
        case Channels2Type(4, 4): evaluator = &cLUT::EvalLUT_Full_XX<Channels2Type(4, 4)>; break;
        default: evaluator = &cLUT::EvalLUT_Full; break;
        }
    }
}

// ---- Evaluation -------------------------------------------------------------
// NIn / NOut of 0 read the counts of the LUT; a specialisation fixes them, so it
// runs the very same arithmetic as the general member.

template <int NIn, int NOut>
void cLUT::EmptyImpl(const uint16_t* in, uint16_t* out) const
{
    const int nIn = NIn ? NIn : inputCount;
    const int nOut = NOut ? NOut : outputCount;
    // Channels are passed straight through up to the smaller count and further outputs become 0:
    // with 3 inputs and 4 outputs, (10, 20, 30) gives (10, 20, 30, 0).
    const int n = std::min(nIn, nOut);
    uint16_t v[kCurveSlots];
    std::copy(in, in + n, v); // `out` may be `in`
    for (int i = 0; i < n; ++i)
        out[i] = v[i];
    for (int i = n; i < nOut; ++i)
        out[i] = 0;
}

// Has no output count parameter because the grid writes `out`, and CalcEvaluators has matched its
// output dimension to the LUT's. The curves write to a local buffer, leaving the caller's input
// untouched.
template <int NIn>
void cLUT::TL1Impl(const uint16_t* in, uint16_t* out) const
{
    const int nIn = NIn ? NIn : inputCount;
    uint16_t v[kCurveSlots];
    for (int i = 0; i < nIn; ++i)
        v[i] = inParams.Eval016(in[i], inCurves[i].table.data());
    (grid.*clutEvaluator)(v, out, gridTable.data());
}

// Applies the stages in a fixed order, each guarded by its flag, since a stage's tables expect the
// encoding the previous one leaves. The results go to `out` only at the end, so `out` may be the
// same buffer as `in`.
template <int NIn, int NOut>
void cLUT::FullImpl(const uint16_t* in, uint16_t* out) const
{
    const int nIn = NIn ? NIn : inputCount;
    const int nOut = NOut ? NOut : outputCount;
    // Matrices act on the first three channels whatever the count: work on
    // zero-filled buffers so that fewer channels never read past the caller's.
    uint16_t v[kCurveSlots] = {0};
    uint16_t o[kCurveSlots] = {0};
    std::copy(in, in + nIn, v);

    if (flags & LutLabV2ToV4Input) {
        for (int i = 0; i < std::min(nIn, 3); ++i) {
            // Rescales the version 2 encoding, whose 0xFF00 corresponds to 0xFFFF in version 4:
            // 0x8000 becomes 0x8080, and 0xFF00 becomes 0xFFFF. Without the cap, 0xFFFF would give
            // 65791 and wrap to 255 in 16 bits.
            const uint32_t x = std::min<uint32_t>(v[i], 0xFF00);
            v[i] = static_cast<uint16_t>((x * 257 + 0x80) >> 8);
        }
    }
    if (flags & LutMatrix) {
        if (shiftLabAxes) {
            // Subtracting in int and clamping at 0 keeps small values from wrapping: 100 becomes
            // 0, not 65508.
            v[1] = static_cast<uint16_t>(std::max(int(v[1]) - 128, 0));
            v[2] = static_cast<uint16_t>(std::max(int(v[2]) - 128, 0));
        }
        MatrixStage(v, matrix, nullptr);
    }
    if (flags & LutInputCurves)
        for (int i = 0; i < nIn; ++i)
            v[i] = inParams.Eval016(v[i], inCurves[i].table.data());
    if (flags & LutMatrix3)
        MatrixStage(v, matrix3, &offset3);
    if (flags & LutCurves3)
        for (int i = 0; i < nIn; ++i)
            v[i] = params3.Eval016(v[i], curves3[i].table.data());
    if (flags & LutGrid) {
        (grid.*clutEvaluator)(v, o, gridTable.data());
    } else {
        // Without a grid, outputs beyond the input count stay 0 from the buffer's initialisation,
        // and the stages that follow still act on them.
        const int n = std::min(nIn, nOut);
        std::copy(v, v + n, o);
    }
    if (flags & LutCurves4)
        for (int i = 0; i < nOut; ++i)
            o[i] = params4.Eval016(o[i], curves4[i].table.data());
    if (flags & LutMatrix4)
        MatrixStage(o, matrix4, &offset4);
    if (flags & LutOutputCurves)
        for (int i = 0; i < nOut; ++i)
            o[i] = outParams.Eval016(o[i], outCurves[i].table.data());
    if (flags & LutLabV4ToV2Output)
        for (int i = 0; i < std::min(nOut, 3); ++i)
            o[i] = static_cast<uint16_t>((uint32_t(o[i]) * 256 + 128) / 257);
    std::copy(o, o + nOut, out);
}

void cLUT::EvalLUT_Full(const uint16_t* in, uint16_t* out) const
{
    FullImpl<0, 0>(in, out);
}

void cLUT::EvalLUT_Empty(const uint16_t* in, uint16_t* out) const
{
    EmptyImpl<0, 0>(in, out);
}

// Hands the caller's buffers to the grid directly, with no copy in between.
void cLUT::EvalLUT_CLUT(const uint16_t* in, uint16_t* out) const
{
    (grid.*clutEvaluator)(in, out, gridTable.data());
}

void cLUT::EvalLUT_TL1_CLUT(const uint16_t* in, uint16_t* out) const
{
    TL1Impl<0>(in, out);
}

template <int Code>
void cLUT::EvalLUT_Empty_XX(const uint16_t* in, uint16_t* out) const
{
    EmptyImpl<Code / 16, Code % 16>(in, out);
}

// The output half of the code is dropped, so (3, 1), (3, 3) and (3, 4) share one TL1Impl<3>.
template <int Code>
void cLUT::EvalLUT_TL1_CLUT_XX(const uint16_t* in, uint16_t* out) const
{
    TL1Impl<Code / 16>(in, out);
}

template <int Code>
void cLUT::EvalLUT_Full_XX(const uint16_t* in, uint16_t* out) const
{
    FullImpl<Code / 16, Code % 16>(in, out);
}

// ---- Reverse evaluation -------------------------------------------------------

float cLUT::EvalReverse(const uint16_t* target, uint16_t* result, const uint16_t* hint) const
{
    if (!IsComplete()) {
        qCritical("cLUT::EvalReverse, LUT is not valid\n");
        return 0.0f;
    }
    sCIELab goal;
    goal.SetFromFixed(target);
    const uint16_t k = inputCount == 4 ? target[3] : 0;

    float x[3] = {0.3f, 0.3f, 0.3f};
    if (hint[3] != 0)
        for (int i = 0; i < 3; ++i)
            x[i] = static_cast<float>(hint[i]) / 65535.0f;

    // Evaluates at device values in 0 to 1, with K held fixed. `words` receives the rounded inputs
    // actually used, so the returned result is exactly what was measured; the slope probes pass
    // null because they do not need them.
    const auto evalLab = [&](const float* px, uint16_t* words) {
        uint16_t in[kCurveSlots] = {0};
        uint16_t out[kCurveSlots] = {0};
        for (int i = 0; i < 3; ++i)
            in[i] = RoundToWord(static_cast<double>(px[i]) * 65535.0);
        in[3] = k;
        Eval(in, out);
        if (words)
            std::copy(in, in + 3, words);
        sCIELab lab;
        lab.SetFromFixed(out);
        return lab;
    };

    float lastError = 1e20f;
    uint16_t lastResult[3];
    // The start is stored as the result in advance, so there is something to return even if the
    // first evaluation brings no improvement.
    for (int i = 0; i < 3; ++i)
        lastResult[i] = RoundToWord(static_cast<double>(x[i]) * 65535.0);

    for (int iteration = 0; iteration < 30; ++iteration) {
        uint16_t words[3];
        const sCIELab f = evalLab(x, words);
        const float e = f.DeltaE(goal);
        // Stops as soon as the error no longer falls, keeping the previous, better point. The
        // negated comparison also stops on NaN, which a plain e >= lastError would let through.
        if (!(e < lastError))
            break;
        lastError = e;
        std::copy(words, words + 3, lastResult);

        mat33real_t jacobian;
        for (int j = 0; j < 3; ++j) {
            float xp[3] = {x[0], x[1], x[2]};
            // A step of 0.001 is about 65 words, well above the rounding to 16 bits that would
            // otherwise spoil the slope. Near the upper end the step goes backward, so the probe
            // stays within 0 to 1.
            const float h = x[j] < 0.999f ? 0.001f : -0.001f;
            xp[j] += h;
            const sCIELab fp = evalLab(xp, nullptr);
            // Rows are L, a and b, columns the device channels; dividing by the signed h keeps the
            // slope right for backward steps as well.
            jacobian.m[0][j] = (fp.L - f.L) / h;
            jacobian.m[1][j] = (fp.a - f.a) / h;
            jacobian.m[2][j] = (fp.b - f.b) / h;
        }
        mat33real_t inverse;
        // A singular matrix, as where a channel has no effect on the colour, gives no direction to
        // move in; the point just recorded is returned.
        if (!InvertMatrix(jacobian, inverse))
            break;
        vec3real_t diff;
        diff.v[0] = f.L - goal.L;
        diff.v[1] = f.a - goal.a;
        diff.v[2] = f.b - goal.b;
        const vec3real_t step = inverse * diff;
        for (int i = 0; i < 3; ++i)
            x[i] = std::min(std::max(x[i] - step.v[i], 0.0f), 1.0f);
    }

    std::copy(lastResult, lastResult + 3, result);
    result[3] = k;
    return lastError;
}

// ---- Sampling ----------------------------------------------------------------

bool cLUT::Sample3DGrid(Sampler sampler, void* cargo, SamplerFlags samplerFlags)
{
    if (!(flags & LutGrid) || grid.gridPoints < 1 || inputCount < 1)
        return true; // no nodes
    if (!IsComplete()) {
        qCritical("cLUT::Sample3DGrid, LUT is not valid\n");
        return false;
    }
    const int points = grid.gridPoints;
    // IsComplete has established a non-zero output count, so the division is defined.
    const int64_t nodes = static_cast<int64_t>(gridTable.size()) / outputCount;

    // The input of a node on each axis, through the reversed input curves when
    // asked: `points` values per input, worked out once rather than at every
    // node (each reversal is a search along the curve).
    std::vector<uint16_t> axisInputs(static_cast<size_t>(inputCount) * static_cast<size_t>(points));
    for (int t = 0; t < inputCount; ++t)
        for (int c = 0; c < points; ++c) {
            // Nodes are spread evenly over the word range: 4 points give 0, 21845, 43690 and
            // 65535. A single point is placed at 0, which avoids dividing by zero.
            const float w = points > 1 ? static_cast<float>(c) * 65535.0f / static_cast<float>(points - 1) : 0.0f;
            uint16_t v = RoundToWord(w);
            // The sampler is given the value that the input curve would map onto the node, so it
            // sees colours as they enter the LUT, not as they reach the grid.
            if (samplerFlags & SamplerInputCurves)
                v = inCurves[t].EvalReverse(v);
            axisInputs[static_cast<size_t>(t) * static_cast<size_t>(points) + static_cast<size_t>(c)] = v;
        }

    for (int64_t i = 0; i < nodes; ++i) {
        uint16_t in[kCurveSlots] = {0};
        uint16_t out[kCurveSlots] = {0};
        int64_t rest = i;
        // Splits the node number into one digit per input, last input first to match the table
        // layout. With 3 points and 3 inputs, node 5 gives 2, then 1, then 0, which is the node
        // (0, 1, 2).
        for (int t = inputCount - 1; t >= 0; --t) {
            const int c = static_cast<int>(rest % points);
            rest /= points;
            in[t] = axisInputs[static_cast<size_t>(t) * static_cast<size_t>(points) + static_cast<size_t>(c)];
        }

        uint16_t* node = gridTable.data() + i * outputCount;
        for (int k = 0; k < outputCount; ++k) {
            // The sampler receives the node's current outputs, so it can inspect or adjust them as
            // well as replace them.
            out[k] = node[k];
            if (samplerFlags & SamplerOutputCurves)
                out[k] = outCurves[k].Eval(out[k]);
        }
        if (sampler(in, out, cargo) == 0)
            return false;
        if (samplerFlags & SamplerReadOnly)
            continue;
        for (int k = 0; k < outputCount; ++k) {
            uint16_t v = out[k];
            // With output curves the sampler works on values after the curve, so its answer is
            // taken back through the curve before it is stored; evaluation applies the curve
            // again.
            if (samplerFlags & SamplerOutputCurves)
                v = outCurves[k].EvalReverse(v);
            node[k] = v;
        }
    }
    return true;
}

} // namespace CMM
} // namespace Ombri
