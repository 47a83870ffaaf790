/*
 * Builds a colour transform from an input, an output and an optional proof profile, and holds the
 * routines that run it on one pixel of 16-bit values. The constructor checks the arguments,
 * chooses a LUT or a matrix-shaper for each side and sets up the connection-space steps between
 * them. Unless NoPrecalculation is set, it then samples that whole chain into one LUT, deviceLink,
 * and points `routine` at a direct lookup. The order matters: a proof can change the output tag,
 * the chosen stages can change the PCS modes, and sampling needs the finished chain. A device-link
 * profile skips all this, because its own LUT already is the whole chain.
 */
#include "cmm/cXForm.h"

#include <QtGlobal>

#include <algorithm>
#include <mutex>
#include <utility>

#include "cmm/BlackPoint.h"
#include "cmm/ColorSpace.h"
#include "cmm/IntentTags.h"
#include "cmm/PixelFormatWord.h"
#include "cmm/ProfileQueries.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

namespace {

namespace W = PixelFormatWord;

// Grid points of a precalculated transform with one input.
constexpr int kOneInputGridPoints = 1024;

// Stands for no LUT tag; a side whose tag is kNoTag is handled by its matrix-shaper model.
constexpr icTagSignature kNoTag = 0;
constexpr icProfileClassSignature kNamedColorClass = iccSignature('n', 'm', 'c', 'l');
constexpr icColorSpaceSignature kCmyData = iccSignature('C', 'M', 'Y', ' ');

// The white device value of a colour space, padded with zeros to four values,
// so that a transform can hand out four values for every space (zeros for a
// space without end points).
const uint16_t* PaddedWhite(icColorSpaceSignature space)
{
    struct Table {
        icColorSpaceSignature space;
        uint16_t values[4];
    };
    // Table i belongs to kSpaces[i], so this list and the size of `tables` must grow together,
    // along with the loop bound below.
    static const icColorSpaceSignature kSpaces[] = {icSigGrayData, icSigRgbData, kCmyData,
                                                    icSigCmykData, icSigLabData};
    static Table tables[5];
    static const uint16_t kZeros[4] = {0, 0, 0, 0};
    // Transforms may be built on several threads at once, so the tables are filled exactly once
    // and only read afterwards. They have static storage, which lets a transform keep the returned
    // pointer for its whole life and swap it freely.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 5; ++i) {
            tables[i].space = kSpaces[i];
            std::fill(tables[i].values, tables[i].values + 4, uint16_t(0));
            const uint16_t* white = nullptr;
            const int n = EndPointsBySpace(kSpaces[i], &white, nullptr);
            // A space without end points gives n = 0 and keeps the zeros; gray fills one value and
            // leaves three zeros behind it.
            for (int k = 0; k < n && k < 4; ++k)
                tables[i].values[k] = white[k];
        }
    });
    for (const Table& t : tables)
        if (t.space == space)
            return t.values;
    return kZeros;
}

bool IsValidIntent(icRenderingIntent intent)
{
    // The unsigned cast turns a negative value into a very large one, so a single comparison
    // rejects both ends. The intent later indexes IntentTags, so this must hold before any lookup.
    return static_cast<uint32_t>(intent) <= 3u;
}

// PCS encoding of a profile's connection space, or -1 when it is neither.
int PCSMode(uint32_t pcs)
{
    if (pcs == icSigXYZData)
        return cConversion::XYZ;
    if (pcs == icSigLabData)
        return cConversion::Lab;
    return -1;
}

// The complete LUT a profile holds under `tag`, or null.
const cLUT* CompleteLUT(const cProfile* profile, icTagSignature tag)
{
    if (!profile || tag == kNoTag)
        return nullptr;
    // Tags are stored as void pointers whose type follows from the signature, so nothing checks
    // this cast: pass only signatures that stand for a LUT.
    const auto* lut = static_cast<const cLUT*>(profile->Tag(tag));
    // An incomplete LUT counts as absent, so callers need just one null test.
    return lut && lut->IsComplete() ? lut : nullptr;
}

// An exact test of the three connection-space words: 0xFFFE in one of them is already not white.
bool IsAllWhite(const uint16_t* p)
{
    return p[0] == 0xFFFF && p[1] == 0xFFFF && p[2] == 0xFFFF;
}

// The colorimetry of one profile that the connection-space step needs.
struct sSideColorimetry {
    sCIEXYZ black;
    sCIEXYZ white;
    sCIEXYZ illuminant;
    mat33real_t adaptation;

    explicit sSideColorimetry(const cProfile* profile)
    {
        // Without a profile the members keep their default values.
        if (!profile)
            return;
        // These are copies because black point detection overwrites `black`, while the profile
        // itself is shared and read-only.
        black = profile->mediaBlackPoint;
        white = profile->mediaWhitePoint;
        illuminant = profile->illuminant;
        ProfileAdaptationMatrix(*profile, adaptation);
    }
};

bool Differ(const sCIEXYZ& a, const sCIEXYZ& b)
{
    return a.X != b.X || a.Y != b.Y || a.Z != b.Z;
}

// Sampler of the device-link precalculation: one node is one pixel of the
// engine converter built around the transform.
int SampleThroughConverter(const uint16_t* in, uint16_t* out, void* cargo)
{
    static_cast<const cProcessing*>(cargo)->DoTransform(in, out, 1);
    return 1;
}

// The routine of a transform whose whole chain is in `deviceLink`: the gamut
// check when its table exists, else the grid interpolation called directly when
// the LUT is a bare grid, else the LUT's full evaluation.
void ChoosePrecalculatedRoutine(cXForm& xform)
{
    if ((xform.flags & GamutCheck) && xform.precalcGamutLUT.IsComplete()) {
        xform.routine = &cXForm::DoPrecalGamutCheck;
        return;
    }
    const cLUT& link = xform.deviceLink;
    // The general routine is set first, so every early exit below leaves a working choice.
    xform.routine = &cXForm::DoPrecalc;
    const uint32_t labBits = LutLabV4ToV2Output | LutLabV2ToV4Input;
    // The direct grid calls skip whatever surrounds the grid. A LUT with curves, a matrix or a Lab
    // encoding change at either end must therefore stay with the full evaluation, or that step
    // would be lost.
    if (link.evaluator != &cLUT::EvalLUT_CLUT || (link.flags & labBits) != 0)
        return;
    // This reads the interpolation chosen earlier, so SetTetrahedralCLUT has to be called before
    // this function.
    if (link.clutEvaluator == &cIpol3D::Eval3Inputs)
        xform.routine = &cXForm::DoPrecalc3Inputs;
    else if (link.clutEvaluator == &cIpol3D::EvalTetrahedral16)
        xform.routine = &cXForm::DoPrecalcTetra16;
}

} // namespace

cXForm::cXForm() = default;

cXForm::~cXForm() = default;

cXForm::cXForm(const cProfile* input, unsigned inputFormatWord, const cProfile* output, unsigned outputFormatWord,
               icRenderingIntent renderingIntent, XFormFlags options, const cProfile* proof,
               icRenderingIntent proofRenderingIntent)
    : flags(options)
    , inputFormat(inputFormatWord)
    , outputFormat(outputFormatWord)
    , intent(renderingIntent)
    , proofIntent(proofRenderingIntent)
{
    // Both intents are checked even when there is no proof, since either may index IntentTags
    // below.
    if (!IsValidIntent(intent) || !IsValidIntent(proofIntent)) {
        qCritical("CreateTransform: intent mismatch\n");
        return;
    }
    if (!input) {
        qCritical("Input profile cannot be NULL!\n");
        return;
    }
    // A link comes before the output checks because it needs no output profile: its `pcs` field
    // names the output space.
    if (input->deviceClass == icSigLinkClass) {
        CreateDeviceLinkTransform(input, output, proof);
        return;
    }
    if (input->deviceClass == kNamedColorClass) {
        // A colour index word is accepted but gives no routine: named colours
        // are not converted by this engine.
        if (inputFormat != 10)
            qCritical("Named color needs FMT_NAMED_COLOR_INDEX\n");
        return;
    }
    // A format word with colour-space code 0 makes no claim about its space and is accepted for
    // any profile; the same holds for the output format.
    const int inputCode = W::colorSpaceCode(inputFormat);
    if (inputCode != 0 && inputCode != ColorSpace_ICC2CMM(input->colorSpace)) {
        qCritical("Input profile is operating on wrong colorspace\n");
        return;
    }
    inputSpace = input->colorSpace;
    // Lab and XYZ input take the exact chain unless a grid size is asked for.
    // A grid indexed by Lab interpolates between nodes clipped at the edge of
    // the output gamut (up to 2.85 delta E on the sRGB round trip with 33
    // points, 1.83 with 49, against 0.08 exact); one indexed by linear XYZ
    // starves the dark tones (up to 24.7 delta E).
    if ((inputSpace == icSigLabData || inputSpace == icSigXYZData) && !(flags & (HighResPrecalc | LowResPrecalc)))
        flags |= NoPrecalculation;

    if (!output) {
        qCritical("Output profile cannot be NULL!\n");
        return;
    }
    if (output->deviceClass == kNamedColorClass) {
        qCritical("Named color profiles are not supported as output\n");
        return;
    }
    const int outputCode = W::colorSpaceCode(outputFormat);
    if (outputCode != 0 && outputCode != ColorSpace_ICC2CMM(output->colorSpace)) {
        qCritical("Output profile is operating on wrong colorspace\n");
        return;
    }
    outputSpace = output->colorSpace;
    outputWhite = PaddedWhite(outputSpace);
    inputIsV4 = input->IsVersion4();
    outputIsV4 = output->IsVersion4();

    // A connection space other than XYZ or Lab cannot be read by any stage:
    // going on as if it were XYZ would convert every colour wrongly.
    inputPCS = PCSMode(input->pcs);
    // These are the modes the headers declare. PickTransformRoutine sets a side to XYZ when it
    // uses a matrix-shaper there.
    outputPCS = PCSMode(output->pcs);
    if (inputPCS < 0 || outputPCS < 0) {
        qCritical("Invalid PCS\n");
        return;
    }

    icTagSignature outputTag = IntentTags[DirectionOutput][intent];
    // The input tag falls back from the requested intent to 'A2B0' and then to kNoTag. For
    // example, a profile holding only 'A2B0' serves a saturation request with that table, and one
    // without any LUT goes to its matrix-shaper.
    icTagSignature inputTag = kNoTag;
    if (input->HasTag(IntentTags[DirectionInput][intent]))
        inputTag = IntentTags[DirectionInput][intent];
    else if (intent != icPerceptual && input->HasTag(icSigAToB0Tag))
        inputTag = icSigAToB0Tag;

    sCIExyY d50;
    d50.Set(sCIEXYZ::D50());
    // The holder keeps the Lab profile alive until the constructor ends; the raw pointer beside it
    // is passed to the proof, black point and gamut computations and must not outlive it.
    const cProfile::ptr_t labHolder = cProfile::CreateLab(&d50);
    const cProfile* labProfile = labHolder.get();

    // This runs before the output tag is resolved, because soft proofing replaces the tag with the
    // one for the proof intent. It may also set `proof` to null, and the steps below then go on
    // without a proof.
    if (proof)
        CreateProof(proof, outputTag, labProfile);

    if (flags & InputMatrixShaper)
        inputTag = kNoTag;
    if (flags & OutputMatrixShaper) {
        outputTag = kNoTag;
    } else if (outputTag != kNoTag && !output->HasTag(outputTag)) {
        // The output falls back from the requested tag to 'B2A0', then for an abstract profile to
        // 'A2B0', and finally to the matrix-shaper. An output that has only 'B2A0' thus uses it
        // for each intent.
        outputTag = icSigBToA0Tag;
        if (output->deviceClass == icSigAbstractClass && !output->HasTag(icSigBToA0Tag))
            outputTag = icSigAToB0Tag;
        if (!output->HasTag(outputTag))
            outputTag = kNoTag;
    }

    // Set before the choice below, which overrides it when two RGB matrix-shapers can be fused.
    routine = &cXForm::DoNormal;
    if (!PickTransformRoutine(input, inputTag, output, outputTag, proof)) {
        routine = nullptr;
        return;
    }
    // This needs the PCS modes as PickTransformRoutine left them, and must come before sampling,
    // which would otherwise run the chain without its conversions.
    TakeConversionRoutines(input, output, proof, labProfile, (flags & BlackPointCompensation) != 0);
    if (flags & NoPrecalculation)
        return;

    // The result is built in a local LUT and reaches deviceLink only once complete.
    cLUT lut;
    if (inputSpace == icSigCmykData && outputSpace == icSigCmykData && (flags & PreserveBlack))
        PrecalculateBlackPreservingDeviceLink(lut, input, output, labProfile, flags);
    // This is also the fallback when the black-preserving link could not be built.
    if (!lut.IsComplete())
        PrecalculateDeviceLink(lut, flags);

    // This table is computed with the input profile, so it is indexed by input device values, as
    // DoPrecalGamutCheck needs.
    if (proof && (flags & GamutCheck))
        precalcGamutLUT.ComputeGamutWithInput(input, proof, intent, labProfile);

    if (!lut.IsComplete()) {
        routine = nullptr;
        qCritical("Cannot precalculate %d->%d channels transform!\n", W::colorChannels(inputFormat),
                  W::colorChannels(outputFormat));
        return;
    }
    if (inputSpace == icSigRgbData || inputSpace == kCmyData)
        lut.SetTetrahedralCLUT(true);
    deviceLink.swap(lut);
    // Absolute colorimetric output has to keep the tint of the medium, so its white must not be
    // forced to the device white.
    if (intent != icAbsoluteColorimetric && !(flags & NoWhiteFix))
        FixWhiteMisalignment(proof);
    // This comes last because the steps above can change the LUT's evaluators and flags, and
    // because sampling needed the staged chain still in place.
    ChoosePrecalculatedRoutine(*this);
}

// Every new data member must be added here, or a swap would mix two transforms. The routine and
// stage pointers are pointers to members, not bound to an object, so they can be exchanged as
// plain values.
void cXForm::swap(cXForm& other) noexcept
{
    std::swap(flags, other.flags);
    std::swap(inputFormat, other.inputFormat);
    std::swap(outputFormat, other.outputFormat);
    std::swap(inputIsV4, other.inputIsV4);
    std::swap(outputIsV4, other.outputIsV4);
    std::swap(intent, other.intent);
    std::swap(proofIntent, other.proofIntent);
    std::swap(outputWhite, other.outputWhite);
    std::swap(inputSpace, other.inputSpace);
    std::swap(outputSpace, other.outputSpace);
    std::swap(routine, other.routine);
    std::swap(inputStage, other.inputStage);
    inputConversion.swap(other.inputConversion);
    outputConversion.swap(other.outputConversion);
    std::swap(outputStage, other.outputStage);
    inputLUT.swap(other.inputLUT);
    outputLUT.swap(other.outputLUT);
    gamutLUT.swap(other.gamutLUT);
    previewLUT.swap(other.previewLUT);
    deviceLink.swap(other.deviceLink);
    precalcGamutLUT.swap(other.precalcGamutLUT);
    inputShaper.swap(other.inputShaper);
    outputShaper.swap(other.outputShaper);
    fusedShaper.swap(other.fusedShaper);
    std::swap(inputPCS, other.inputPCS);
    std::swap(proofPCS, other.proofPCS);
    std::swap(outputPCS, other.outputPCS);
    std::swap(adaptationState, other.adaptationState);
}

void cXForm::CreateDeviceLinkTransform(const cProfile* link, const cProfile* output, const cProfile* proof)
{
    const int inputCode = W::colorSpaceCode(inputFormat);
    if (inputCode != 0 && inputCode != ColorSpace_ICC2CMM(link->colorSpace)) {
        qCritical("Device link is operating on wrong colorspace on input\n");
        return;
    }
    const int outputCode = W::colorSpaceCode(outputFormat);
    if (outputCode != 0 && outputCode != ColorSpace_ICC2CMM(link->pcs)) {
        qCritical("Device link is operating on wrong colorspace on output\n");
        return;
    }
    // A proof or an output profile is reported here but does not stop the link from being built;
    // both are ignored.
    if (proof)
        qCritical("Proofing not supported on device link transforms\n");
    if (output)
        qCritical("Output Profile profile should be NULL, since this is a device-link transform\n");

    const cLUT* lut = CompleteLUT(link, icSigAToB0Tag);
    if (!lut) {
        qCritical("Noncompliant device-link profile\n");
        return;
    }
    // A copy is taken because the interpolation is changed below and the profile's own LUT is
    // shared.
    deviceLink = *lut;
    // A link has no connection space between its ends, which -1 marks.
    inputPCS = proofPCS = outputPCS = -1;
    inputSpace = link->colorSpace;
    outputSpace = link->pcs;
    outputWhite = PaddedWhite(outputSpace);
    inputIsV4 = link->IsVersion4();
    if (inputSpace == icSigRgbData || inputSpace == kCmyData)
        deviceLink.SetTetrahedralCLUT(true);
    ChoosePrecalculatedRoutine(*this);
}

// Both references are in-out: soft proofing changes `outputTag`, and `proof` becomes null when no
// preview table can be had.
void cXForm::CreateProof(const cProfile*& proof, icTagSignature& outputTag, const cProfile* labProfile)
{
    if (flags & SoftProofing) {
        // With soft proofing, `intent` governs the way into the proof and `proofIntent` the way
        // from the proof to the output.
        outputTag = IntentTags[DirectionOutput][proofIntent];
        proofPCS = cConversion::Lab;
        // A computed preview works in Lab. Only when that fails is the profile's own preview tag
        // tried, first for the intent and then 'pre0'.
        previewLUT.ComputeSoftProof(proof, intent, labProfile);
        if (!previewLUT.IsComplete()) {
            icTagSignature tag = IntentTags[DirectionProof][intent];
            if (!proof->HasTag(tag) && intent != icPerceptual)
                tag = icSigPreview0Tag;
            const cLUT* own = CompleteLUT(proof, tag);
            const int ownPCS = PCSMode(proof->pcs);
            if (own && ownPCS < 0) {
                // A table in an unknown connection space cannot be joined to either side.
                qCritical("Invalid PCS\n");
                own = nullptr;
            }
            if (own) {
                previewLUT = *own;
                // The profile's own table works in that profile's connection space, so the mode
                // set above for the computed table no longer applies.
                proofPCS = ownPCS;
            } else {
                previewLUT = cLUT();
                proofPCS = -1;
                proof = nullptr;
                qCritical("Sorry, the proof profile has not previewing capabilities\n");
            }
        }
    }
    // This table serves only the exact chain; a precalculated transform uses precalcGamutLUT
    // instead.
    if ((flags & GamutCheck) && (flags & NoPrecalculation) && proof) {
        proofPCS = cConversion::Lab;
        // The input is null because DoNormal looks this table up with connection-space values, not
        // with device values.
        gamutLUT.ComputeGamutWithInput(nullptr, proof, intent, labProfile);
        if (!gamutLUT.IsComplete()) {
            if (const cLUT* own = CompleteLUT(proof, icSigGamutTag)) {
                gamutLUT = *own;
            } else {
                gamutLUT = cLUT();
                qCritical("Sorry, the proof profile has not gamut checking capabilities\n");
            }
        }
    }
}

bool cXForm::PickTransformRoutine(const cProfile* input, icTagSignature inputTag, const cProfile* output,
                                  icTagSignature outputTag, const cProfile* proof)
{
    if (input->deviceClass == kNamedColorClass) {
        inputStage = nullptr;
        return false;
    }
    // The fused shaper replaces the whole chain and never visits the connection-space steps.
    // Whatever needs them, such as a proof, absolute intent or black point compensation, has to
    // take the staged path.
    if (inputTag == kNoTag && outputTag == kNoTag && !proof && intent != icAbsoluteColorimetric
        && inputSpace == icSigRgbData && outputSpace == icSigRgbData && !(flags & BlackPointCompensation)) {
        routine = &cXForm::DoMatrixShaper;
        cMatrixShaper::BuildNonePCS(*input, *output, fusedShaper);
        if (!fusedShaper.evaluator) {
            qCritical("Unable to smelt shaper-matrix, required tags missing");
            return false;
        }
        inputPCS = outputPCS = cConversion::XYZ;
        return true;
    }

    if (inputTag != kNoTag) {
        inputStage = &cXForm::LUTtoPCS;
        const cLUT* lut = CompleteLUT(input, inputTag);
        // A tag that is present but incomplete is an error here; there is no retreat to the
        // matrix-shaper.
        if (!lut) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
        inputLUT = *lut;
    } else {
        inputStage = &cXForm::ShaperMatrixToPCS;
        cMatrixShaper::BuildToPCS(*input, inputShaper);
        if (!inputShaper.evaluator) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
        // The matrix-shaper delivers XYZ whatever the header's PCS says, so the mode is corrected
        // for the conversion that follows.
        inputPCS = cConversion::XYZ;
    }

    if (outputTag != kNoTag) {
        outputStage = &cXForm::PCStoLUT;
        const cLUT* lut = CompleteLUT(output, outputTag);
        if (!lut) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
        outputLUT = *lut;
    } else {
        outputStage = &cXForm::PCStoShaperMatrix;
        cMatrixShaper::BuildFromPCS(*output, outputShaper);
        if (!outputShaper.evaluator) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
        outputPCS = cConversion::XYZ;
    }
    return true;
}

void cXForm::TakeConversionRoutines(const cProfile* input, const cProfile* output, const cProfile* proof,
                                    const cProfile* labProfile, bool compensate)
{
    sSideColorimetry in(input);
    sSideColorimetry out(output);
    const bool absolute = intent == icAbsoluteColorimetric;

    // With a proof the connection is made in two steps, from input to proof and from proof to
    // output, and the proof's tables sit between them.
    if (proof && (previewLUT.IsComplete() || gamutLUT.IsComplete())) {
        sSideColorimetry pr(proof);
        bool firstStep = false;
        if (compensate) {
            DetectBlackPoint(pr.black, *proof, intent, false, labProfile);
            DetectBlackPoint(in.black, *input, intent, false, labProfile);
            DetectBlackPoint(out.black, *output, intent, false, labProfile);
            // Black point compensation happens on the way into the proof only; the second step is
            // passed false.
            firstStep = Differ(in.black, pr.black);
        }
        inputConversion.CalcEvaluator(absolute, cConversion::eMode(inputPCS), in.black, in.white, in.illuminant,
                                      in.adaptation, cConversion::eMode(proofPCS), pr.black, pr.white,
                                      pr.illuminant, pr.adaptation, firstStep, adaptationState);
        outputConversion.CalcEvaluator(proofIntent == icAbsoluteColorimetric, cConversion::eMode(proofPCS),
                                       pr.black, pr.white, pr.illuminant, pr.adaptation,
                                       cConversion::eMode(outputPCS), out.black, out.white, out.illuminant,
                                       out.adaptation, false, 0.0f);
        return;
    }

    // Perceptual and saturation intents compensate even without the flag when either profile is
    // version 4. A version 2 input with a version 4 output under perceptual intent requests it,
    // while the same pair under relative colorimetric needs the flag.
    bool requested = false;
    switch (intent) {
    case icPerceptual:
    case icSaturation: requested = compensate || inputIsV4 || outputIsV4; break;
    case icRelativeColorimetric: requested = compensate; break;
    default: break; // absolute: never
    }
    if (requested && (input->deviceClass == icSigLinkClass || output->deviceClass == icSigLinkClass))
        requested = false;
    bool compensation = false;
    if (requested) {
        DetectBlackPoint(in.black, *input, intent, false, labProfile);
        DetectBlackPoint(out.black, *output, intent, false, labProfile);
        // Equal black points leave nothing to compensate.
        compensation = Differ(in.black, out.black);
    }
    // A single step goes straight from input to output; outputConversion is not set up here, and
    // DoNormal skips a conversion without an evaluator.
    inputConversion.CalcEvaluator(absolute, cConversion::eMode(inputPCS), in.black, in.white, in.illuminant,
                                  in.adaptation, cConversion::eMode(outputPCS), out.black, out.white,
                                  out.illuminant, out.adaptation, compensation, adaptationState);
}

void cXForm::PrecalculateDeviceLink(cLUT& lut, XFormFlags options)
{
    // The sampled chain must never show the alarm colour; the preview stays
    // and is baked in.
    cLUT setAside;
    gamutLUT.swap(setAside);

    const int inputs = ChannelsOf(inputSpace);
    // One input makes a grid of a few kilobytes whatever its size: a fine one
    // follows steep dark tones that 33 points (and the prelinearisation's
    // straight start) miss by several 8-bit levels.
    const int points =
        inputs == 1 ? kOneInputGridPoints : ReasonableGridpointsByColorspace(inputSpace, options);
    const int outputs = ChannelsOf(outputSpace);
    cLUT(points, inputs, outputs, false).swap(lut);

    // The converter is built around this object, so the caller's formats are replaced for the
    // sampling and put back afterwards. There must be no early return in between.
    const unsigned savedInput = inputFormat;
    const unsigned savedOutput = outputFormat;
    // The word holds the channel count times 8 plus the bytes per channel: three channels give 3 ×
    // 8 + 2 = 26, four give 34. Its colour-space code stays 0.
    inputFormat = static_cast<unsigned>(inputs * 8 + 2);
    outputFormat = static_cast<unsigned>(outputs * 8 + 2);
    if (lut.IsComplete()) {
        cInternalProcessing converter(*this);
        if (!converter.IsUsable()) {
            // An empty LUT is how failure is reported; the constructor tests IsComplete.
            cLUT().swap(lut);
        } else {
            // The curves have to exist before the grid is sampled, because the node values depend
            // on them.
            if (!(options & NoPrelinearization)) {
                cProcessing* chain[1] = {&converter};
                lut.ComputePrelinearizationTables(chain, 1);
            }
            // Evaluation applies the LUT's curves around the grid, so the sampler must be told
            // which ones are present and allow for them in the node values.
            SamplerFlags samplerFlags;
            if (lut.flags & LutInputCurves)
                samplerFlags |= SamplerInputCurves;
            if (lut.flags & LutOutputCurves)
                samplerFlags |= SamplerOutputCurves;
            if (!lut.Sample3DGrid(&SampleThroughConverter, &converter, samplerFlags))
                cLUT().swap(lut);
        }
    }
    inputFormat = savedInput;
    outputFormat = savedOutput;
    gamutLUT.swap(setAside);
}

void cXForm::FixWhiteMisalignment(const cProfile* proof)
{
    if (!deviceLink.IsComplete() || intent == icAbsoluteColorimetric)
        return;
    // An absolute proof intent shows the proof medium's white on the output, which a patched white
    // would erase.
    if (proof && proofIntent == icAbsoluteColorimetric)
        return;
    const uint16_t* inputWhite = nullptr;
    const uint16_t* whiteOut = nullptr;
    const int inputs = EndPointsBySpace(inputSpace, &inputWhite, nullptr);
    const int outputs = EndPointsBySpace(outputSpace, &whiteOut, nullptr);
    // A count of 0 means the space has no defined white, so there is no node to patch.
    if (inputs == 0 || outputs == 0)
        return;
    // The output count comes before the input count, the reverse of the two white pointers.
    deviceLink.PatchLUT(inputWhite, whiteOut, outputs, inputs);
}

// Runs the staged chain: input stage, first conversion, gamut check, preview, second conversion,
// output stage. The connection-space value stays in `p`, and each step writes to `q` and copies
// three words back. The white and alarm exits write four words whatever the output space, so `out`
// must have room for four.
void cXForm::DoNormal(const uint16_t* in, uint16_t* out) const
{
    // Stages may read or write up to a whole working form.
    uint16_t p[kWorkingSize] = {0};
    uint16_t q[kWorkingSize] = {0};
    (this->*inputStage)(in, p);
    if (inputConversion.HasEvaluator()) {
        inputConversion.Eval(p, q);
        // White leaves at once with the exact device white, so rounding in the later stages cannot
        // tint it; the gamut check and the preview are skipped as well.
        if (IsAllWhite(q)) {
            std::copy(outputWhite, outputWhite + 4, out);
            return;
        }
        std::copy(q, q + 3, p);
    }
    if (gamutLUT.IsComplete()) {
        gamutLUT.Eval(p, q);
        // Any value other than zero means out of gamut, and the pixel becomes the alarm colour.
        if (q[0] != 0) {
            out[0] = out[1] = out[2] = kAlarm;
            out[3] = 0;
            return;
        }
    }
    if (previewLUT.IsComplete()) {
        previewLUT.Eval(p, q);
        std::copy(q, q + 3, p);
    }
    if (outputConversion.HasEvaluator()) {
        // The same shortcut applies before the second conversion, this time to the value the
        // preview produced.
        if (IsAllWhite(p)) {
            std::copy(outputWhite, outputWhite + 4, out);
            return;
        }
        outputConversion.Eval(p, q);
        std::copy(q, q + 3, p);
    }
    (this->*outputStage)(p, out);
}

void cXForm::DoMatrixShaper(const uint16_t* in, uint16_t* out) const
{
    (fusedShaper.*fusedShaper.evaluator)(in, out);
}

void cXForm::DoPrecalc(const uint16_t* in, uint16_t* out) const
{
    deviceLink.Eval(in, out);
}

void cXForm::DoPrecalc3Inputs(const uint16_t* in, uint16_t* out) const
{
    // The input goes straight to the grid, which is correct only for the bare grids
    // ChoosePrecalculatedRoutine selects.
    deviceLink.grid.Eval3Inputs(in, out, deviceLink.gridTable.data());
}

void cXForm::DoPrecalcTetra16(const uint16_t* in, uint16_t* out) const
{
    deviceLink.grid.EvalTetrahedral16(in, out, deviceLink.gridTable.data());
}

void cXForm::DoPrecalGamutCheck(const uint16_t* in, uint16_t* out) const
{
    uint16_t g[kWorkingSize] = {0};
    // The check comes first and uses the untouched device values, so an alarmed pixel never
    // reaches the link.
    precalcGamutLUT.Eval(in, g);
    if (g[0] != 0) {
        out[0] = out[1] = out[2] = kAlarm;
        out[3] = 0;
        return;
    }
    deviceLink.Eval(in, out);
}

void cXForm::LUTtoPCS(const uint16_t* in, uint16_t* out) const
{
    inputLUT.Eval(in, out);
}

// Used when the input has no LUT tag; its result is XYZ, matching the inputPCS set along with it.
void cXForm::ShaperMatrixToPCS(const uint16_t* in, uint16_t* out) const
{
    (inputShaper.*inputShaper.evaluator)(in, out);
}

void cXForm::PCStoLUT(const uint16_t* in, uint16_t* out) const
{
    outputLUT.Eval(in, out);
}

// Expects XYZ, which the conversion before it delivers because outputPCS was set to XYZ with this
// stage.
void cXForm::PCStoShaperMatrix(const uint16_t* in, uint16_t* out) const
{
    (outputShaper.*outputShaper.evaluator)(in, out);
}

} // namespace CMM
} // namespace Ombri
