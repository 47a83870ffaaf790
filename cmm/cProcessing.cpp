#include "cmm/cProcessing.h"

#include <algorithm>
#include <cstring>

#include "cmm/PixelFormatWord.h"

namespace Ombri {
namespace CMM {

namespace {

namespace W = PixelFormatWord;

// Working positions a pair of words makes the loop touch, checked against the
// working form. `extrasAt` is where the output side's extras start.
bool positionsFit(unsigned inputWord, unsigned outputWord, int extrasAt)
{
    const int inC = W::colorChannels(inputWord);
    const int inE = W::extraChannels(inputWord);
    const int outC = W::colorChannels(outputWord);
    const int outE = W::extraChannels(outputWord);
    const int base = std::max(3, inC);
    // Input side: the unpacked pixel, the filled missing extras and the copied extras.
    if (base + std::max(inE, outE) > kWorkingSize)
        return false;
    // Output side: the colour values and the extras the packer reads.
    if (std::max(3, outC) + outE > kWorkingSize || extrasAt + outE > kWorkingSize)
        return false;
    return true;
}

// The loop itself; `extrasAt` is the output position of the first extra value,
// which must be where the packer of the output side reads it.
void runLoop(const cXForm& xform, unsigned inputWord, UnpackFn unpack, unsigned outputWord, PackFn pack,
             int extrasAt, const void* input, void* output, int count)
{
    const int inC = W::colorChannels(inputWord);
    const int inE = W::extraChannels(inputWord);
    const int outC = W::colorChannels(outputWord);
    const int outE = W::extraChannels(outputWord);
    const int base = std::max(3, inC);
    // A pair that would run past the working form converts nothing rather than
    // writing beyond the buffers (converters refuse such pairs when built).
    if (!positionsFit(inputWord, outputWord, extrasAt))
        return;

    unsigned short in[kWorkingSize] = {0};
    unsigned short out[kWorkingSize] = {0};
    // Extras the input lacks (an alpha channel, typically) arrive at full value;
    // unpacking never writes these positions, so once per call is enough.
    for (int p = base + inE; p < base + outE; ++p)
        in[p] = 0xFFFF;
    if (count < 1)
        return;

    const cXForm::Routine routine = xform.routine;
    const int inSamples = inC + inE;
    const int outSamples = outC + outE;
    const void* src = input;
    void* dst = output;
    for (int i = 0; i < count; ++i) {
        src = unpack(src, in, inSamples);
        (xform.*routine)(in, out);
        if (outE > 0)
            std::memcpy(out + extrasAt, in + base, static_cast<size_t>(outE) * sizeof(unsigned short));
        dst = pack(out, dst, outSamples);
    }
}

// The engine's gray packers read the extras from position 3, after the three
// positions a gray value spreads over; every other packer reads them right
// after the colour values.
int engineExtrasAt(unsigned outputWord)
{
    const int outC = W::colorChannels(outputWord);
    return outC == 1 ? 3 : outC;
}

} // namespace

cProcessing::~cProcessing() = default;

void RunGenericLoop(const cXForm& xform, unsigned inputWord, UnpackFn unpack, unsigned outputWord, PackFn pack,
                    const void* input, void* output, int count)
{
    runLoop(xform, inputWord, unpack, outputWord, pack, W::colorChannels(outputWord), input, output, count);
}

bool GenericLoopFits(unsigned inputWord, unsigned outputWord)
{
    if (W::sampleBytes(inputWord) > 2 || W::sampleBytes(outputWord) > 2)
        return false;
    // Both the plain placement of the output extras and the engine's gray one.
    return positionsFit(inputWord, outputWord, W::colorChannels(outputWord))
        && positionsFit(inputWord, outputWord, engineExtrasAt(outputWord));
}

cInternalProcessing::cInternalProcessing(const cXForm& xform)
    : tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>(xform.inputFormat, xform.outputFormat)
{
    transform = &xform;
}

cInternalProcessing::~cInternalProcessing() = default;

bool cInternalProcessing::IsUsable() const
{
    return transform != nullptr && transform->IsValid() && unpack != nullptr && pack != nullptr
        && GenericLoopFits(Detail::sInputConv::format, Detail::sOutputConv::format);
}

void cInternalProcessing::DoTransform(const void* input, void* output, int count) const
{
    if (!IsUsable())
        return;
    const unsigned outputWord = Detail::sOutputConv::format;
    runLoop(*transform, Detail::sInputConv::format, unpack, outputWord, pack, engineExtrasAt(outputWord), input,
            output, count);
}

} // namespace CMM
} // namespace Ombri
