#pragma once
// A colour transform from an input profile and pixel-format word to an output
// profile and word, under a rendering intent and flags, optionally through a
// proof profile. Everything is decided when it is built; the result is one
// per-pixel routine on 16-bit working values (cmm/PixelPacking.h). A transform
// whose build failed has no routine and is invalid: callers test IsValid().
//
// Immutable once built: any number of threads may run the routine of one
// transform at once.

#include <cstdint>

#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"
#include "cmm/cConversion.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cMatrixShaper.h"
#include "cmm/eXForm_Flags.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace CMM {

class cProfile;

class cXForm : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SmartPtr<cXForm>;
    // Maps the working values of one pixel (at most 16, colour values first)
    // from the input side to the output side.
    using Routine = void (cXForm::*)(const uint16_t* in, uint16_t* out) const;

    // An empty, invalid transform.
    cXForm();
    cXForm(const cProfile* input, unsigned inputFormat, const cProfile* output, unsigned outputFormat,
           icRenderingIntent intent, XFormFlags flags, const cProfile* proof = nullptr,
           icRenderingIntent proofIntent = icRenderingIntent(3));
    ~cXForm() override;

    cXForm(const cXForm&) = delete;
    cXForm& operator=(const cXForm&) = delete;

    void swap(cXForm& other) noexcept;

    bool IsValid() const { return routine != nullptr; }
    // Runs the per-pixel routine; only on a valid transform.
    void Eval(const uint16_t* in, uint16_t* out) const { (this->*routine)(in, out); }

    // Per-pixel routines.
    void DoNormal(const uint16_t* in, uint16_t* out) const;
    void DoMatrixShaper(const uint16_t* in, uint16_t* out) const;
    void DoPrecalc(const uint16_t* in, uint16_t* out) const;
    void DoPrecalc3Inputs(const uint16_t* in, uint16_t* out) const;
    void DoPrecalcTetra16(const uint16_t* in, uint16_t* out) const;
    void DoPrecalGamutCheck(const uint16_t* in, uint16_t* out) const;
    // Stages of DoNormal.
    void LUTtoPCS(const uint16_t* in, uint16_t* out) const;
    void ShaperMatrixToPCS(const uint16_t* in, uint16_t* out) const;
    void PCStoLUT(const uint16_t* in, uint16_t* out) const;
    void PCStoShaperMatrix(const uint16_t* in, uint16_t* out) const;

    // Steps of the construction.
    void CreateDeviceLinkTransform(const cProfile* link, const cProfile* output, const cProfile* proof);
    // May replace the output tag and may drop the proof profile (sets `proof` to null).
    void CreateProof(const cProfile*& proof, icTagSignature& outputTag, const cProfile* labProfile);
    bool PickTransformRoutine(const cProfile* input, icTagSignature inputTag, const cProfile* output,
                              icTagSignature outputTag, const cProfile* proof);
    void TakeConversionRoutines(const cProfile* input, const cProfile* output, const cProfile* proof,
                                const cProfile* labProfile, bool compensate);
    void PrecalculateDeviceLink(cLUT& lut, XFormFlags options);
    // CMYK to CMYK with pure black kept pure (fills `lut` or leaves it as it was).
    void PrecalculateBlackPreservingDeviceLink(cLUT& lut, const cProfile* input, const cProfile* output,
                                               const cProfile* labProfile, XFormFlags options) const;
    // Output K for input K (`entries` entries), or an empty curve.
    void BuildKToneCurve(cGammaTable& out, const cProfile* input, const cProfile* output,
                         const cProfile* labProfile, int entries) const;
    void FixWhiteMisalignment(const cProfile* proof);

    // The alarm colour of the gamut check: 0x8FFF in the first three outputs, 0 in the fourth.
    static constexpr uint16_t kAlarm = 0x8FFF;

    XFormFlags flags;
    unsigned inputFormat = 0;
    unsigned outputFormat = 0;
    bool inputIsV4 = false;
    bool outputIsV4 = false;
    icRenderingIntent intent = icRenderingIntent(-1);
    icRenderingIntent proofIntent = icRenderingIntent(-1);
    // Four 16-bit values: the white device value of the output space (zeros when it has none).
    const uint16_t* outputWhite = nullptr;
    icColorSpaceSignature inputSpace = icColorSpaceSignature(-1);
    icColorSpaceSignature outputSpace = icColorSpaceSignature(-1);
    Routine routine = nullptr;
    Routine inputStage = nullptr;
    cConversion inputConversion;
    cConversion outputConversion;
    Routine outputStage = nullptr;
    cLUT inputLUT;
    cLUT outputLUT;
    cLUT gamutLUT;
    cLUT previewLUT;
    cLUT deviceLink;
    cLUT precalcGamutLUT;
    cMatrixShaper inputShaper;
    cMatrixShaper outputShaper;
    cMatrixShaper fusedShaper;
    int inputPCS = -1;
    int proofPCS = -1;
    int outputPCS = -1;
    float adaptationState = 0.0f;
};

} // namespace CMM
} // namespace Ombri
