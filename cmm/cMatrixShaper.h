#pragma once
// Matrix-shaper model of an RGB matrix/TRC or a gray profile: up to two sets of
// three tone curves and one 3x3 matrix in 15.16 fixed point, mapping three 16-bit
// values to three 16-bit values without any lookup grid.
//
// Three directions: device to PCS (curves, then matrix), PCS to device (matrix,
// then curves) and device to device (input curves, one fused matrix, output
// curves). The PCS side is always XYZ in the 1.15 encoding (0x8000 = 1.0), also
// for gray profiles whose header names Lab.
//
// Steps that do nothing (an identity matrix, three linear curves) are dropped
// when the shaper is built, and one of sixteen evaluation members is chosen from
// what remains; `evaluator` points to it. A shaper whose `evaluator` is null is
// empty: the builders return an empty shaper when the profile lacks a tag or its
// matrix cannot be inverted, and the caller treats that as failure.
//
// A shaper is built once and then only read: evaluation is const and keeps no
// state, so one shaper may be evaluated from any number of threads at once.

#include <QFlags>

#include <cstdint>
#include <vector>

#include "cmm/Int2Type.h"
#include "cmm/Matrix33.h"
#include "cmm/cLinearIpol1D.h"

namespace Ombri {
namespace CMM {

class cGammaTable;
class cProfile;

enum eMtxShaper_Flags : uint32_t {
    HasMatrix = 0x01,      // the matrix differs from the identity
    HasCurves = 0x02,      // the first curve set is used
    HasInputCurves = 0x04, // the second curve set is used (device to device only)
    ToPCS = 0x08,          // device to PCS
    FromPCS = 0x10,        // PCS to device; with ToPCS: device to device
};
Q_DECLARE_FLAGS(MtxShaperFlags, eMtxShaper_Flags)

class cMatrixShaper {
public:
    // in: three 16-bit words; out: three 16-bit words (may not overlap `in`).
    using Evaluator = void (cMatrixShaper::*)(const uint16_t* in, uint16_t* out) const;

    // Empty: no flags, identity matrix, no curves, no evaluator.
    cMatrixShaper() = default;
    // `curves`: null or three curves (red, green, blue), the first curve set.
    // Only the direction bits (ToPCS, FromPCS) of `direction` are kept.
    cMatrixShaper(const mat33real_t& matrix, const cGammaTable* curves, QFlags<eMtxShaper_Flags> direction);
    // `inputCurves` become the second set, `outputCurves` the first; each null or three curves.
    cMatrixShaper(const mat33real_t& matrix, const cGammaTable* inputCurves, const cGammaTable* outputCurves,
                  QFlags<eMtxShaper_Flags> direction);
    cMatrixShaper(const cMatrixShaper&) = default;
    cMatrixShaper& operator=(const cMatrixShaper&) = default;
    ~cMatrixShaper() = default;

    void swap(cMatrixShaper& other) noexcept;

    // Chooses `evaluator` from `flags`; a word no constructor makes is fatal.
    void CalcEvaluator();

    // Each builder replaces `shaper` with the finished shaper (empty on failure)
    // and returns it.
    static cMatrixShaper& BuildToPCS(const cProfile& profile, cMatrixShaper& shaper);
    static cMatrixShaper& BuildFromPCS(const cProfile& profile, cMatrixShaper& shaper);
    static cMatrixShaper& BuildGrayToPCS(const cProfile& profile, cMatrixShaper& shaper);
    static cMatrixShaper& BuildGrayFromPCS(const cProfile& profile, cMatrixShaper& shaper);
    // Device to device between two RGB matrix/TRC profiles, with no PCS step.
    static cMatrixShaper& BuildNonePCS(const cProfile& input, const cProfile& output, cMatrixShaper& shaper);

    // Evaluation members, chosen by N = the HasMatrix, HasCurves and
    // HasInputCurves bits: N = 0..3 for the PCS directions, 0..7 device to device.
    template <class T>
    void Eval_ToPCS(const uint16_t* in, uint16_t* out) const;
    template <class T>
    void Eval_FromPCS(const uint16_t* in, uint16_t* out) const;
    template <class T>
    void Eval_NonePCS(const uint16_t* in, uint16_t* out) const;

    QFlags<eMtxShaper_Flags> flags;
    // Row by row, 0x10000 = 1.0; the identity unless HasMatrix.
    mat33fixed_t matrix;
    // First set: device curves before the matrix (to PCS), or output curves after
    // it (from PCS, device to device). All three tables have curveParams.gridPoints entries.
    cLinearIpol1D curveParams;
    std::vector<uint16_t> curves[3];
    // Second set: input curves of a device-to-device shaper.
    cLinearIpol1D inputCurveParams;
    std::vector<uint16_t> inputCurves[3];
    Evaluator evaluator = nullptr;
};

} // namespace CMM
} // namespace Ombri

Q_DECLARE_OPERATORS_FOR_FLAGS(Ombri::CMM::MtxShaperFlags)
