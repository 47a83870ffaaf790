#include "cmm/BlackPoint.h"

#include <algorithm>

#include "cmm/ChromaticAdaptation.h"
#include "cmm/ColorSpace.h"
#include "cmm/IntentTags.h"
#include "cmm/ProfileQueries.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"

namespace Ombri {
namespace CMM {

namespace {

// Lab, three float samples.
constexpr unsigned kLabFloatWord = 0x40018;
// CMYK, four 16-bit samples.
constexpr unsigned kCMYK16Word = 0x80022;

// Black point of version 4 perceptual rendering (D50 based).
const sCIEXYZ kPerceptualBlackV4(0.00336f, 0.0034731f, 0.00287f);

bool Fail(sCIEXYZ& out)
{
    out = sCIEXYZ(0.0f, 0.0f, 0.0f);
    return false;
}

// Writes `black` (D50 based) as found, or carried to the media white of the profile.
void WriteBlack(sCIEXYZ& out, const sCIEXYZ& black, const cProfile& profile, bool noAdaptation)
{
    if (noAdaptation) {
        out = black;
        return;
    }
    mat33real_t m;
    if (!AdaptationMatrix(m, sCIEXYZ::D50(), profile.mediaWhitePoint))
        return; // `out` keeps what it held
    vec3real_t v;
    v[0] = black.X;
    v[1] = black.Y;
    v[2] = black.Z;
    const vec3real_t r = m * v;
    out = sCIEXYZ(r[0], r[1], r[2]);
}

// The black of a Lab value found by a round trip: lightness at most 50, neutral.
sCIEXYZ NeutralBlack(const float* lab)
{
    const float l = std::min(lab[0], 50.0f);
    sCIEXYZ xyz;
    xyz.Set(sCIELab(l, 0.0f, 0.0f));
    return xyz;
}

// Converts one pixel through a short-lived transform; false when the transform
// cannot be built (nothing is written then).
bool ConvertOne(const cProfile* input, unsigned inputWord, const cProfile* output, unsigned outputWord,
                icRenderingIntent intent, const void* in, void* out)
{
    const cXForm xform(input, inputWord, output, outputWord, intent, XFormFlags(NoPrecalculation));
    if (!xform.IsValid())
        return false;
    const cInternalProcessing converter(xform);
    if (!converter.IsUsable())
        return false;
    converter.DoTransform(in, out, 1);
    return true;
}

} // namespace

bool DetectBlackPoint(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool noAdaptation,
                      const cProfile* labProfile)
{
    // Version 4 perceptual and saturation rendering share one black, except
    // for matrix-shaper profiles, which have no such rendering of their own.
    if ((intent == icPerceptual || intent == icSaturation) && profile.version >= 0x04000000) {
        if (HasMatrixShaperTags(profile))
            return DarkestColorantBlackPoint(out, profile, icRelativeColorimetric, noAdaptation, labProfile);
        WriteBlack(out, kPerceptualBlackV4, profile, noAdaptation);
        return true;
    }

    if (intent == icRelativeColorimetric && profile.deviceClass == icSigOutputClass
        && profile.colorSpace == icSigCmykData) {
        // The darkest printable colour: Lab black mapped perceptually onto the
        // device and read back colorimetrically. Both directions must exist.
        if (!profile.IsIntentSupported(icPerceptual, DirectionInput)
            || !profile.IsIntentSupported(icPerceptual, DirectionOutput))
            return Fail(out);
        const float labBlack[3] = {0.0f, 0.0f, 0.0f};
        uint16_t cmyk[4] = {0, 0, 0, 0};
        if (!ConvertOne(labProfile, kLabFloatWord, &profile, kCMYK16Word, icPerceptual, labBlack, cmyk))
            return Fail(out);
        float lab[3] = {0.0f, 0.0f, 0.0f};
        if (!ConvertOne(&profile, kCMYK16Word, labProfile, kLabFloatWord, icRelativeColorimetric, cmyk, lab))
            return Fail(out);
        WriteBlack(out, NeutralBlack(lab), profile, noAdaptation);
        return true;
    }

    return DarkestColorantBlackPoint(out, profile, intent, noAdaptation, labProfile);
}

bool DarkestColorantBlackPoint(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool noAdaptation,
                               const cProfile* labProfile)
{
    const uint16_t* black = nullptr;
    if (!profile.IsIntentSupported(intent, DirectionInput))
        return Fail(out);
    const int channels = EndPointsBySpace(profile.colorSpace, nullptr, &black);
    if (channels == 0)
        return Fail(out);

    float lab[3] = {0.0f, 0.0f, 0.0f};
    const unsigned deviceWord = static_cast<unsigned>(channels * 8 + 2);
    if (!ConvertOne(&profile, deviceWord, labProfile, kLabFloatWord, intent, black, lab))
        return Fail(out);
    const sCIEXYZ xyz = NeutralBlack(lab);
    if (intent == icAbsoluteColorimetric)
        out = xyz;
    else
        WriteBlack(out, xyz, profile, noAdaptation);
    return true;
}

} // namespace CMM
} // namespace Ombri
