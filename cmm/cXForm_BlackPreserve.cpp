// Black preservation of CMYK to CMYK transforms: pixels printed with black ink
// alone stay black-only, with the output K chosen so that the output black has
// the lightness of the input black. The rule is baked into the precalculated
// device link; it costs nothing per pixel.

#include "cmm/cXForm.h"

#include <memory>

#include "cmm/CIEColor.h"
#include "cmm/FixedPoint.h"
#include "cmm/IntentTags.h"
#include "cmm/ProfileQueries.h"
#include "cmm/cLinearIpol1D.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

namespace {

// CMYK, four 16-bit samples.
constexpr unsigned kCMYKWord = 0x80022;
// Lab, three 16-bit samples in the version 2 working encoding.
constexpr unsigned kLabWord = 0x4001A;
constexpr int kKToneEntries = 256;

// A short-lived transform with the engine converter that borrows it; not usable
// when the transform cannot be built.
class cOnePixelConverter {
public:
    cOnePixelConverter(const cProfile* input, unsigned inputWord, const cProfile* output, unsigned outputWord,
                       icRenderingIntent intent, XFormFlags flags)
        : xform(new cXForm(input, inputWord, output, outputWord, intent, flags, nullptr, icRenderingIntent(3)))
    {
        if (xform->IsValid())
            converter.reset(new cInternalProcessing(*xform));
    }
    ~cOnePixelConverter() { converter.reset(); }
    cOnePixelConverter(const cOnePixelConverter&) = delete;
    cOnePixelConverter& operator=(const cOnePixelConverter&) = delete;

    bool IsUsable() const { return converter && converter->IsUsable(); }
    // One pixel of 16-bit samples; `in` and `out` hold kWorkingSize words.
    void Convert(const uint16_t* in, uint16_t* out) const { converter->DoTransform(in, out, 1); }

private:
    std::unique_ptr<cXForm> xform;
    std::unique_ptr<cInternalProcessing> converter;
};

// Entry i: 0xFFFF minus the L* word of (0, 0, 0, K_i), rising with K. Empty when
// the profile cannot be evaluated.
cGammaTable KToLightnessCurve(const cProfile* profile, const cProfile* labProfile, icRenderingIntent intent,
                              XFormFlags flags, int entries)
{
    cGammaTable curve;
    if (!profile || !labProfile || entries < 2)
        return curve;
    const cOnePixelConverter toLab(profile, kCMYKWord, labProfile, kLabWord, intent, flags | NoPrecalculation);
    if (!toLab.IsUsable())
        return curve;
    curve.table.resize(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const float k = static_cast<float>(i) * 65535.0f / static_cast<float>(entries - 1);
        uint16_t cmyk[kWorkingSize] = {0, 0, 0, RoundToWord(k)};
        uint16_t lab[kWorkingSize] = {0};
        toLab.Convert(cmyk, lab);
        curve.table[static_cast<size_t>(i)] = static_cast<uint16_t>(0xFFFF - lab[0]);
    }
    return curve;
}

struct sBlackPreservingCargo {
    const cOnePixelConverter* cmykToCmyk = nullptr;
    const cGammaTable* kTone = nullptr;
    cLinearIpol1D kToneParams;
};

int BlackPreservingSampler(const uint16_t* in, uint16_t* out, void* cargo)
{
    const auto* c = static_cast<const sBlackPreservingCargo*>(cargo);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = c->kToneParams.Eval016(in[3], c->kTone->table.data());
        return 1;
    }
    uint16_t cmyk[kWorkingSize] = {in[0], in[1], in[2], in[3]};
    uint16_t converted[kWorkingSize] = {0};
    c->cmykToCmyk->Convert(cmyk, converted);
    for (int k = 0; k < 4; ++k)
        out[k] = converted[k];
    return 1;
}

} // namespace

void cXForm::BuildKToneCurve(cGammaTable& out, const cProfile* input, const cProfile* output,
                             const cProfile* labProfile, int entries) const
{
    if (inputSpace != icSigCmykData || outputSpace != icSigCmykData)
        return;
    const cGammaTable a = KToLightnessCurve(input, labProfile, intent, flags, entries);
    const cGammaTable b = KToLightnessCurve(output, labProfile, intent, flags, entries);
    if (a.table.empty() || b.table.empty()) {
        cGammaTable().swap(out);
        return;
    }
    out.Join(a, b);
    if (!out.IsMonotonic())
        cGammaTable().swap(out);
}

void cXForm::PrecalculateBlackPreservingDeviceLink(cLUT& lut, const cProfile* input, const cProfile* output,
                                                   const cProfile* labProfile, XFormFlags options) const
{
    if (!input || !output || static_cast<unsigned>(intent) > 3u)
        return;
    const auto* deviceToPCS = static_cast<const cLUT*>(output->Tag(IntentTags[DirectionInput][intent]));
    if (!deviceToPCS || !deviceToPCS->IsComplete())
        return;

    cGammaTable kTone;
    BuildKToneCurve(kTone, input, output, labProfile, kKToneEntries);
    if (kTone.table.empty())
        return;

    const XFormFlags plainFlags = (options & BlackPointCompensation) | NoPrecalculation;
    const cOnePixelConverter cmykToCmyk(input, kCMYKWord, output, kCMYKWord, intent, plainFlags);
    if (!cmykToCmyk.IsUsable())
        return;

    cLUT table(ReasonableGridpointsByColorspace(icSigCmykData, options), 4, 4, false);
    sBlackPreservingCargo cargo;
    cargo.cmykToCmyk = &cmykToCmyk;
    cargo.kTone = &kTone;
    cargo.kToneParams.Set(kTone.Entries());
    if (!table.IsComplete() || !table.Sample3DGrid(BlackPreservingSampler, &cargo, SamplerFlags())) {
        cLUT().swap(lut);
        return;
    }
    table.swap(lut);
}

} // namespace CMM
} // namespace Ombri
