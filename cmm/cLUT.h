#pragma once
// The engine's general colour pipeline on 16-bit samples. Every stage is
// optional: matrix, input curves, matrix 3 with offset, curve set 3, the grid,
// curve set 4, matrix 4 with offset, output curves, and two Lab encoding
// conversions. One object represents every LUT-based ICC tag, the precalculated
// device link of a transform and the soft-proof and gamut tables.
//
// A LUT is complete (IsComplete) when it has an evaluator and non-zero channel
// counts; users test that before evaluating. Any shape without an evaluator
// (grid of 2 or more than 8 inputs, more than 15 channels, a grid above 2^24
// entries, tables whose sizes do not match the counts) leaves the LUT incomplete.

#include <QFlags>

#include <cstdint>
#include <vector>

#include "cmm/IccSignatures.h"
#include "cmm/Matrix33.h"
#include "cmm/cGammaTable.h"
#include "cmm/cIpol3D.h"
#include "cmm/cLinearIpol1D.h"

namespace Ombri {
namespace CMM {

struct sTagIO;
class cProfile;
class cProcessing;

enum eLUT_Flags : uint32_t {
    LutMatrix = 0x0001,
    LutInputCurves = 0x0002,
    LutGrid = 0x0004,
    LutOutputCurves = 0x0008,
    LutMatrix3 = 0x0400,
    LutCurves3 = 0x0800,
    LutMatrix4 = 0x1000,
    LutCurves4 = 0x2000,
    LutLabV4ToV2Output = 0x4000,
    LutLabV2ToV4Input = 0x8000
};

enum eSampler_Flags : uint32_t {
    SamplerInputCurves = 0x2,
    SamplerOutputCurves = 0x8,
    SamplerReadOnly = 0x40000000
};
Q_DECLARE_FLAGS(SamplerFlags, eSampler_Flags)

// Code of an (input count, output count) pair for the specialised evaluators.
constexpr int Channels2Type(int inputs, int outputs)
{
    return inputs * 16 + outputs;
}

// The ICC type signatures a LUT is read from or written as.
constexpr uint32_t kLutType_mft1 = 0x6D667431; // 'mft1'
constexpr uint32_t kLutType_mft2 = 0x6D667432; // 'mft2'
constexpr uint32_t kLutType_mAB = 0x6D414220;  // 'mAB '
constexpr uint32_t kLutType_mBA = 0x6D424120;  // 'mBA '

class cLUT {
public:
    static constexpr int kMaxChannels = 15;
    static constexpr int kCurveSlots = 16;

    // in: `inputCount` words; out: `outputCount` words.
    using Evaluator = void (cLUT::*)(const uint16_t* in, uint16_t* out) const;
    // Called once per grid node with the node's inputs and outputs; 0 stops.
    using Sampler = int (*)(const uint16_t* in, uint16_t* out, void* cargo);

    cLUT() = default;
    cLUT(const cLUT&) = default;
    cLUT& operator=(const cLUT&) = default;
    // A grid of `gridPoints` per input (0: no grid), identity matrices.
    cLUT(int gridPoints, int inputs, int outputs, bool tetrahedral);
    ~cLUT() = default;
    void swap(cLUT& other) noexcept;

    bool IsComplete() const { return evaluator != nullptr && inputCount != 0 && outputCount != 0; }
    // Runs the evaluator; the LUT must be complete.
    void Eval(const uint16_t* in, uint16_t* out) const { (this->*evaluator)(in, out); }

    // Structure setters; each ends by choosing the evaluators again.
    cLUT& Set3DGrid(int gridPoints, int inputs, int outputs, bool tetrahedral);
    // set 1 input curves, 2 output curves, 3 curve set 3, 4 curve set 4.
    cLUT& SetLinearTable(int set, const cGammaTable* curves);
    // stage LutMatrix (offset ignored), LutMatrix3 or LutMatrix4.
    cLUT& SetMatrix(eLUT_Flags stage, const mat33fixed_t& m, const vec3fixed_t& offset);
    void SetTetrahedralCLUT(bool tetrahedral);
    void PatchLUT(const uint16_t* at, const uint16_t* values, int outputs, int inputs);
    void CalcEvaluators();

    void EvalLUT_Full(const uint16_t* in, uint16_t* out) const;
    void EvalLUT_Empty(const uint16_t* in, uint16_t* out) const;
    void EvalLUT_CLUT(const uint16_t* in, uint16_t* out) const;
    void EvalLUT_TL1_CLUT(const uint16_t* in, uint16_t* out) const;
    // Specialisations for Channels2Type(in, out) with in, out in {1, 3, 4}
    // (Full: (3,3), (3,4), (4,3), (4,4)); each computes what the general member does.
    template <int Code>
    void EvalLUT_Empty_XX(const uint16_t* in, uint16_t* out) const;
    template <int Code>
    void EvalLUT_TL1_CLUT_XX(const uint16_t* in, uint16_t* out) const;
    template <int Code>
    void EvalLUT_Full_XX(const uint16_t* in, uint16_t* out) const;

    // Newton search for the device values (three, plus K passed through as the
    // fourth) whose evaluation gives the version 2 Lab `target`. `hint[3]` != 0
    // makes hint[0..2] the start. Returns the remaining colour difference.
    float EvalReverse(const uint16_t* target, uint16_t* result, const uint16_t* hint) const;

    // Visits every grid node; see eSampler_Flags.
    bool Sample3DGrid(Sampler sampler, void* cargo, SamplerFlags samplerFlags);

    // Tables built by running colour transforms (implemented in cLUT_Proof.cpp).
    // Lab to Lab: how colours look after a round trip through the proofing device.
    void ComputeSoftProof(const cProfile* proof, icRenderingIntent intent, const cProfile* labProfile);
    // One output: 0 where a colour survives the round trip through the gamut
    // profile, growing with the error where it does not. The table is indexed
    // by the input profile's device values (its channels and grid), or by Lab
    // when there is no input profile.
    void ComputeGamutWithInput(const cProfile* input, const cProfile* gamut, icRenderingIntent intent,
                               const cProfile* labProfile);
    // Input curves in front of the grid for a chain of converters that starts in
    // gray or RGB: toward gray or RGB the chain's own answer to a gray ramp,
    // toward any other space the ramp's lightness through the input profile (the
    // same curve on every channel); each kept when it rises, stretched to span
    // 0 to 0xFFFF, and not close to a straight line. A chain that starts in Lab
    // gets the Lab prelinearisation. Otherwise the LUT is left unchanged.
    void ComputePrelinearizationTables(cProcessing* const* converters, int count);

    // Tag reading and writing ('mft1', 'mft2', 'mAB ', 'mBA '); implemented with the tag types.
    bool Load(sTagIO& io);
    bool Load_8(sTagIO& io);
    bool Load_16(sTagIO& io);
    bool Load_AtoB_V4(sTagIO& io);
    bool Load_BtoA_V4(sTagIO& io);
    bool Save(sTagIO& io) const;
    bool Save_8(sTagIO& io) const;
    bool Save_16(sTagIO& io) const;
    bool Save_AtoB_V4(sTagIO& io) const;
    bool Save_BtoA_V4(sTagIO& io) const;

    uint32_t flags = 0;
    bool shiftLabAxes = false;
    mat33fixed_t matrix;
    int32_t inputCount = 0;
    cLinearIpol1D inParams;
    cGammaTable inCurves[kCurveSlots];
    cIpol3D grid;
    std::vector<uint16_t> gridTable;
    cIpol3D::Evaluator clutEvaluator = nullptr;
    int32_t outputCount = 0;
    cLinearIpol1D outParams;
    cGammaTable outCurves[kCurveSlots];
    mat33fixed_t matrix3;
    vec3fixed_t offset3;
    cLinearIpol1D params3;
    cGammaTable curves3[kCurveSlots];
    mat33fixed_t matrix4;
    vec3fixed_t offset4;
    cLinearIpol1D params4;
    cGammaTable curves4[kCurveSlots];
    uint32_t lutType = kLutType_mft2;
    uint32_t clutPrecision = 2;
    Evaluator evaluator = nullptr;

private:
    // Checks the shape before anything is allocated or evaluated.
    bool ShapeIsSupported(int gridPoints, int inputs, int outputs, bool withGrid) const;
    bool CurveSetIsConsistent(const cLinearIpol1D& params, const cGammaTable* curves, int count) const;
    template <int NIn, int NOut>
    void FullImpl(const uint16_t* in, uint16_t* out) const;
    template <int NIn, int NOut>
    void EmptyImpl(const uint16_t* in, uint16_t* out) const;
    template <int NIn>
    void TL1Impl(const uint16_t* in, uint16_t* out) const;
};

// The gamut-check table's value for one colour: dE1 is the error of a round trip
// through the gamut device, dE2 that of a second round trip, threshold the error
// still counted as reproduced. 0 means in gamut; larger values, further out
// (saturated at 0xFFFF).
uint16_t GamutCheckValue(float dE1, float dE2, float threshold);

} // namespace CMM
} // namespace Ombri

Q_DECLARE_OPERATORS_FOR_FLAGS(Ombri::CMM::SamplerFlags)
