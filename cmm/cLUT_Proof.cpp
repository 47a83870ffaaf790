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

// Whether the curve runs from black to white up to rounding; if so its end
// points are set to 0 and 0xFFFF exactly, so that the grid spans the whole range.
bool SnapEndpoints(cGammaTable& curve)
{
    if (curve.table.empty() || curve.table.front() > kEndpointTolerance
        || curve.table.back() < 0xFFFF - kEndpointTolerance)
        return false;
    curve.table.front() = 0;
    curve.table.back() = 0xFFFF;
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
    const cXForm* last = TransformOf(converters[count - 1]);
    const icColorSpaceSignature entrySpace = first->inputSpace;
    const icColorSpaceSignature exitSpace = last->outputSpace;

    if (IsGrayOrRGB(entrySpace) && IsGrayOrRGB(exitSpace)) {
        if (inputCount < 1 || inputCount > kMaxChannels)
            return;
        // The chain is run on 16-bit samples; other words cannot carry the ramp.
        for (int k = 0; k < count; ++k) {
            const cXForm* x = TransformOf(converters[k]);
            if ((x->inputFormat & 7) != 2 || (x->outputFormat & 7) != 2)
                return;
        }
        // A gray end has one output; every curve then follows it.
        const int exitChannels = ColorChannelsOf(last->outputFormat);

        cGammaTable curves[kCurveSlots];
        for (int t = 0; t < inputCount; ++t)
            curves[t].table.resize(kPrelinearizationEntries);
        for (int i = 0; i < kPrelinearizationEntries; ++i) {
            const float ramp = static_cast<float>(i) * 65535.0f / static_cast<float>(kPrelinearizationEntries - 1);
            const uint16_t v = RoundToWord(ramp);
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
        for (int t = 0; t < inputCount; ++t) {
            cGammaTable& c = curves[t];
            if (c.Entries() < 6 || !SnapEndpoints(c) || IsMostlyLinear(c) || !c.IsMonotonic())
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
