// Tables made by running colour transforms: the soft-proof table (Lab to Lab
// through a proofing device), the gamut-check table and the prelinearisation
// curves of a precalculated device link.
//
// Every transform built here is short-lived, unprecalculated and evaluated one
// pixel at a time through an engine converter that borrows it. A transform that
// cannot be built (or whose converter cannot run) leaves the table empty, so
// that the caller falls back to what the profiles themselves offer.

#include "cmm/cLUT.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "cmm/CIEColor.h"
#include "cmm/ColorSpace.h"
#include "cmm/FixedPoint.h"
#include "cmm/ProfileQueries.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"

namespace Ombri {
namespace CMM {

namespace {

// Lab, three 16-bit samples in the version 2 working encoding.
constexpr unsigned kLabWord = 0x4001A;
// Grid of the soft-proof table and of the Lab-indexed gamut table.
constexpr int kSoftProofGridPoints = 33;
constexpr int kLabGamutGridPoints = 53;
// Entries of a prelinearisation curve.
constexpr int kPrelinearizationEntries = 4096;
// Largest distance (in 16-bit steps) from the straight line that still counts as linear.
constexpr int kLinearTolerance = 0x300;
// Largest distance of a curve's end points from 0 and 0xFFFF that is taken for
// rounding: the fixed-point matrix-shapers bring white back 1 to 7 steps short.
constexpr int kEndpointTolerance = 16;

// n 16-bit samples with colour-space code 0: the device side of a table's transforms.
unsigned DeviceWord(int channels)
{
    return static_cast<unsigned>(channels) * 8u + 2u;
}

int ColorChannelsOf(unsigned word)
{
    return static_cast<int>((word >> 3) & 0xF);
}

// A transform together with the engine converter that evaluates it. Empty
// (not usable) when the transform cannot be built.
class cOnePixelConverter {
public:
    cOnePixelConverter(const cProfile* input, unsigned inputWord, const cProfile* output, unsigned outputWord,
                       icRenderingIntent intent)
        : xform(new cXForm(input, inputWord, output, outputWord, intent, XFormFlags(NoPrecalculation), nullptr,
                           icRenderingIntent(3)))
    {
        // The converter may only be built around a transform that can run.
        if (xform->IsValid())
            converter.reset(new cInternalProcessing(*xform));
    }
    ~cOnePixelConverter()
    {
        converter.reset(); // it borrows the transform
    }
    cOnePixelConverter(const cOnePixelConverter&) = delete;
    cOnePixelConverter& operator=(const cOnePixelConverter&) = delete;

    bool IsUsable() const { return converter && converter->IsUsable(); }
    // One pixel of 16-bit samples; `in` and `out` hold kWorkingSize words.
    void Convert(const uint16_t* in, uint16_t* out) const { converter->DoTransform(in, out, 1); }
    const cProcessing* Processing() const { return converter.get(); }

private:
    std::unique_ptr<cXForm> xform;
    std::unique_ptr<cInternalProcessing> converter;
};

struct sSoftProofCargo {
    const cOnePixelConverter* unused = nullptr;
    const cOnePixelConverter* forward = nullptr; // Lab to proofing device
    const cOnePixelConverter* reverse = nullptr; // proofing device to Lab
};

struct sGamutCargo {
    const cOnePixelConverter* input = nullptr;   // input device to Lab, or null
    const cOnePixelConverter* forward = nullptr; // Lab to gamut device
    const cOnePixelConverter* reverse = nullptr; // gamut device to Lab
    float threshold = 0.0f;
};

// Node inputs (version 2 Lab) to the Lab they are shown as after the proofing device.
int SoftProofSampler(const uint16_t* in, uint16_t* out, void* cargo)
{
    const auto* c = static_cast<const sSoftProofCargo*>(cargo);
    uint16_t lab[kWorkingSize] = {in[0], in[1], in[2]};
    uint16_t device[kWorkingSize] = {0};
    uint16_t back[kWorkingSize] = {0};
    c->forward->Convert(lab, device);
    c->reverse->Convert(device, back);
    out[0] = back[0];
    out[1] = back[1];
    out[2] = back[2];
    return 1;
}

int GamutSampler(const uint16_t* in, uint16_t* out, void* cargo)
{
    const auto* c = static_cast<const sGamutCargo*>(cargo);
    uint16_t v[kWorkingSize] = {0};
    if (c->input) {
        uint16_t device[kWorkingSize] = {0};
        for (int k = 0; k < kWorkingSize; ++k)
            device[k] = in[k];
        c->input->Convert(device, v);
    } else {
        v[0] = in[0];
        v[1] = in[1];
        v[2] = in[2];
    }
    uint16_t proof[kWorkingSize] = {0};
    uint16_t check[kWorkingSize] = {0};
    uint16_t proof2[kWorkingSize] = {0};
    uint16_t check2[kWorkingSize] = {0};
    c->forward->Convert(v, proof);
    c->reverse->Convert(proof, check);
    c->forward->Convert(check, proof2);
    c->reverse->Convert(proof2, check2);

    if (check[0] == 0xFFFF && check[1] == 0xFFFF && check[2] == 0xFFFF) {
        out[0] = 0xFF00;
        return 1;
    }
    sCIELab labIn, labCheck, labCheck2;
    labIn.SetFromFixed(v);
    labCheck.SetFromFixed(check);
    labCheck2.SetFromFixed(check2);
    const float dE1 = labIn.DeltaE(labCheck);
    const float dE2 = labCheck.DeltaE(labCheck2);
    out[0] = GamutCheckValue(dE1, dE2, c->threshold);
    return 1;
}

const cXForm* TransformOf(const cProcessing* p)
{
    if (!p)
        return nullptr;
    return p->transform ? p->transform : p->transformRef.get();
}

// Makes a rising curve run from 0 to 0xFFFF, so that the grid spans the whole
// range. An end within rounding of its limit is set to it (the fixed-point
// matrix-shapers bring white back 1 to 7 steps short); a curve that still stops
// short (a log encoding whose white sits below full code, with headroom above
// it) is stretched to the limits, as left there it would leave the top of the
// grid unused. False when the curve falls anywhere or its white is not above
// its black.
bool SpanFullRange(cGammaTable& curve)
{
    if (curve.table.empty())
        return false;
    uint16_t& black = curve.table.front();
    uint16_t& white = curve.table.back();
    if (black <= kEndpointTolerance)
        black = 0;
    if (white >= 0xFFFF - kEndpointTolerance)
        white = 0xFFFF;
    if (white <= black || !curve.IsMonotonic())
        return false;
    if (black == 0 && white == 0xFFFF)
        return true;
    const double low = black;
    const double scale = 65535.0 / (white - low);
    for (uint16_t& v : curve.table)
        v = RoundToWord((v - low) * scale);
    return true;
}

bool IsGrayOrRGB(icColorSpaceSignature space)
{
    return space == icSigGrayData || space == icSigRgbData;
}

// Every entry from the fifth on within kLinearTolerance of the straight line.
bool IsMostlyLinear(const cGammaTable& curve)
{
    const int n = curve.Entries();
    if (n < 2)
        return true;
    for (int k = 5; k < n; ++k) {
        const double line = RoundHalfAway(static_cast<double>(k) * 65535.0 / (n - 1));
        if (std::fabs(static_cast<double>(curve.table[k]) - line) > kLinearTolerance)
            return false;
    }
    return true;
}

// Entry i of a prelinearisation curve is the response to this input.
uint16_t RampValue(int i)
{
    return RoundToWord(static_cast<float>(i) * 65535.0f / static_cast<float>(kPrelinearizationEntries - 1));
}

// The chain's response to a gray ramp on every input channel: input curve t
// follows output t (a gray end has one output, which every curve follows).
bool ChainResponse(cProcessing* const* converters, int count, int inputCount, cGammaTable* curves)
{
    // The chain is run on 16-bit samples; other words cannot carry the ramp.
    for (int k = 0; k < count; ++k) {
        const cXForm* x = TransformOf(converters[k]);
        if ((x->inputFormat & 7) != 2 || (x->outputFormat & 7) != 2)
            return false;
    }
    const int exitChannels = ColorChannelsOf(TransformOf(converters[count - 1])->outputFormat);
    for (int t = 0; t < inputCount; ++t)
        curves[t].table.resize(kPrelinearizationEntries);
    for (int i = 0; i < kPrelinearizationEntries; ++i) {
        const uint16_t v = RampValue(i);
        uint16_t a[kWorkingSize * 2] = {0};
        uint16_t b[kWorkingSize * 2] = {0};
        for (int t = 0; t < inputCount; ++t)
            a[t] = v;
        converters[0]->DoTransform(a, b, 1);
        for (int k = 1; k < count; ++k) {
            std::fill(std::begin(a), std::end(a), uint16_t(0));
            converters[k]->DoTransform(b, a, 1);
            std::swap_ranges(std::begin(a), std::end(a), std::begin(b));
        }
        for (int t = 0; t < inputCount; ++t)
            curves[t].table[i] = b[t < exitChannels ? t : 0];
    }
    return true;
}

// The lightness of a gray ramp through the input side of `x` (its profile to
// the connection space), L* 0 to 100 on 0 to 0xFFFF. False when the transform
// has no such side.
bool RampLightness(const cXForm& x, cGammaTable& curve)
{
    if (!x.inputStage || (x.inputPCS != cConversion::XYZ && x.inputPCS != cConversion::Lab))
        return false;
    curve.table.resize(kPrelinearizationEntries);
    for (int i = 0; i < kPrelinearizationEntries; ++i) {
        const uint16_t v = RampValue(i);
        uint16_t device[kWorkingSize] = {0};
        uint16_t pcs[kWorkingSize] = {0};
        // Gray or RGB: the unpacker spreads a gray value over the first three
        // working positions, as the input stage expects.
        device[0] = device[1] = device[2] = v;
        (x.*x.inputStage)(device, pcs);
        double lightness;
        if (x.inputPCS == cConversion::Lab) {
            // Version 2 or 4 encoding alike: the curve is stretched to the full range later.
            lightness = pcs[0] * (100.0 / 65535.0);
        } else {
            const double y = pcs[1] / 32768.0; // 1.15
            const double f = y > 216.0 / 24389.0 ? std::cbrt(y) : (24389.0 / 27.0 * y + 16.0) / 116.0;
            lightness = 116.0 * f - 16.0;
        }
        curve.table[i] = RoundToWord(lightness * 655.35);
    }
    return true;
}

} // namespace

uint16_t GamutCheckValue(float dE1, float dE2, float threshold)
{
    double value;
    if (dE1 < threshold && dE2 != threshold) {
        value = 0.0;
    } else if (dE1 > threshold && dE2 < threshold) {
        value = RoundHalfAway(static_cast<double>(dE1) - threshold);
    } else {
        const double ratio = std::fabs(dE2) <= 1e-6f ? static_cast<double>(dE1) : static_cast<double>(dE1) / dE2;
        value = ratio > threshold ? RoundHalfAway(ratio - threshold) : 0.0;
    }
    // Saturated rather than cut to 16 bits: a wrapped value could read 0, "in
    // gamut", for a colour far outside it.
    return RoundToWord(value);
}

void cLUT::ComputeSoftProof(const cProfile* proof, icRenderingIntent intent, const cProfile* labProfile)
{
    if (!proof || !labProfile) {
        cLUT().swap(*this);
        return;
    }
    // The proofing device side carries every channel of the device (at least four,
    // the classic printer form).
    const int channels = ChannelsOf(proof->colorSpace);
    const unsigned deviceWord = DeviceWord(channels > 4 ? channels : 4);
    const icRenderingIntent forwardIntent = intent == icRenderingIntent(3) ? icRenderingIntent(1) : intent;
    const cOnePixelConverter forward(labProfile, kLabWord, proof, deviceWord, forwardIntent);
    const cOnePixelConverter reverse(proof, deviceWord, labProfile, kLabWord, icRenderingIntent(1));
    if (!forward.IsUsable() || !reverse.IsUsable()) {
        cLUT().swap(*this);
        return;
    }

    cLUT table(kSoftProofGridPoints, 3, 3, false);
    cGammaTable labCurves[3];
    cGammaTable::CreateLabPrelinearization(labCurves);
    table.SetLinearTable(1, labCurves);

    sSoftProofCargo cargo;
    cargo.forward = &forward;
    cargo.reverse = &reverse;
    if (!table.Sample3DGrid(SoftProofSampler, &cargo,
                            SamplerFlags(table.flags & (SamplerInputCurves | SamplerOutputCurves)))) {
        cLUT().swap(*this);
        return;
    }
    table.swap(*this);
}

void cLUT::ComputeGamutWithInput(const cProfile* input, const cProfile* gamut, icRenderingIntent intent,
                                 const cProfile* labProfile)
{
    if (!gamut || !labProfile) {
        cLUT().swap(*this);
        return;
    }
    const unsigned gamutWord = DeviceWord(ChannelsOf(gamut->colorSpace));

    // The table is indexed by what its user evaluates it on: the input device
    // values when there is an input profile, Lab otherwise.
    int gridPoints = kLabGamutGridPoints;
    int inputs = 3;
    std::unique_ptr<cOnePixelConverter> inputConverter;
    if (input) {
        inputs = ChannelsOf(input->colorSpace);
        gridPoints = ReasonableGridpointsByColorspace(input->colorSpace, XFormFlags(HighResPrecalc));
        inputConverter.reset(new cOnePixelConverter(input, DeviceWord(inputs), labProfile, kLabWord, intent));
        if (!inputConverter->IsUsable()) {
            cLUT().swap(*this);
            return;
        }
    }
    const cOnePixelConverter forward(labProfile, kLabWord, gamut, gamutWord, icRenderingIntent(1));
    const cOnePixelConverter reverse(gamut, gamutWord, labProfile, kLabWord, icRenderingIntent(1));
    if (!forward.IsUsable() || !reverse.IsUsable()) {
        cLUT().swap(*this);
        return;
    }

    cLUT table(gridPoints, inputs, 1, false);
    if (!table.IsComplete()) {
        cLUT().swap(*this);
        return;
    }
    if (!input) {
        cGammaTable labCurves[3];
        cGammaTable::CreateLabPrelinearization(labCurves);
        table.SetLinearTable(1, labCurves);
    }

    sGamutCargo cargo;
    cargo.input = inputConverter.get();
    cargo.forward = &forward;
    cargo.reverse = &reverse;
    const bool reproducible =
        gamut->IsIntentSupported(intent, DirectionInput) || gamut->IsIntentSupported(intent, DirectionOutput);
    cargo.threshold = reproducible ? 5.0f : 1.0f;
    if (!table.Sample3DGrid(GamutSampler, &cargo,
                            SamplerFlags(table.flags & (SamplerInputCurves | SamplerOutputCurves)))) {
        cLUT().swap(*this);
        return;
    }
    table.swap(*this);
}

void cLUT::ComputePrelinearizationTables(cProcessing* const* converters, int count)
{
    if (!converters || count < 1)
        return;
    for (int k = 0; k < count; ++k)
        if (!TransformOf(converters[k]) || !TransformOf(converters[k])->IsValid())
            return;
    const cXForm* first = TransformOf(converters[0]);
    const icColorSpaceSignature entrySpace = first->inputSpace;
    const icColorSpaceSignature exitSpace = TransformOf(converters[count - 1])->outputSpace;

    if (IsGrayOrRGB(entrySpace)) {
        if (inputCount < 1 || inputCount > kMaxChannels)
            return;
        cGammaTable curves[kCurveSlots];
        if (IsGrayOrRGB(exitSpace)) {
            if (!ChainResponse(converters, count, inputCount, curves))
                return;
        } else {
            // Toward Lab, CMYK and the like the ramp's own outputs make no curve
            // (a and b stay neutral, inks fall as the ramp rises): its lightness
            // does, the same on every channel.
            if (!RampLightness(*first, curves[0]))
                return;
            for (int t = 1; t < inputCount; ++t)
                curves[t] = curves[0];
        }
        for (int t = 0; t < inputCount; ++t) {
            cGammaTable& c = curves[t];
            if (c.Entries() < 6 || !SpanFullRange(c) || IsMostlyLinear(c))
                return;
        }
        for (int t = 0; t < inputCount; ++t)
            curves[t].SlopeLimiting();
        SetLinearTable(1, curves);
        return;
    }

    if (entrySpace == icSigLabData && exitSpace != icSigLabData) {
        if (inputCount < 1 || inputCount > 3)
            return;
        cGammaTable labCurves[3];
        cGammaTable::CreateLabPrelinearization(labCurves);
        SetLinearTable(1, labCurves);
    }
}

} // namespace CMM
} // namespace Ombri
