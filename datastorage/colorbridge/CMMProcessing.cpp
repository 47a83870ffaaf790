#include "datastorage/colorbridge/CMMProcessing.h"

#include <QtGlobal>

#include "cmm/PixelFormatWord.h"
#include "cmm/cFastProcessing.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "datastorage/colorbridge/CMMProcessing_p.h"
#include "datastorage/colorbridge/ManagerCMM.h"

namespace Ombri {
namespace DataStorage {

namespace W = CMM::PixelFormatWord;
namespace L = CMM::PixelLayout;

namespace Detail {

namespace {

// The working positions a word's pixel takes, checked against the working
// form: a word that would overrun it gets no adapter.
bool fitsWorkingForm(unsigned word)
{
    const int colors = W::colorChannels(word);
    const int used = (colors < 3 ? 3 : colors) + W::extraChannels(word);
    if (used > CMM::kWorkingSize) {
        qCritical("Too many channels in color format: %d\n", W::samples(word));
        return false;
    }
    return true;
}

// Sample size of a word that has adapters; a critical message for any other.
bool hasSampleType(unsigned word)
{
    const int bytes = W::sampleBytes(word);
    if (bytes > 2) {
        qCritical("Unsupported bytes size: %d\n", bytes);
        return false;
    }
    return true;
}

int orderFlags(unsigned word)
{
    return (W::reversed(word) ? L::kReversed : 0) + (W::lastToFront(word) ? L::kLastToFront : 0);
}

// Input side: Lab words of every sample size take the Lab layouts; a gray word
// takes the gray layouts, alpha-first (lastToFront) included, since A, Gray is
// a stored order the image model forms; every other word the plain layouts.
int inputKey(unsigned word)
{
    if (W::colorSpaceCode(word) == CMM::CMM_Lab)
        return L::kLab + orderFlags(word);
    return (W::colorChannels(word) == 1 ? L::kGray : 0) + orderFlags(word);
}

// Output side: no gray layouts. The loop leaves a gray value at position 0 and
// the extras right after it, which is what the plain layouts read.
int outputKey(unsigned word)
{
    return (W::colorSpaceCode(word) == CMM::CMM_Lab ? L::kLab : 0) + orderFlags(word);
}

template <class T, int N>
using InputAdapter = CMM::tAdapter<T, sInputConv, CMM::Int2Type<N>>;
template <class T, int N>
using OutputAdapter = CMM::tAdapter<T, sOutputConv, CMM::Int2Type<N>>;

template <class T>
CMM::UnpackFn unpackFor(int key)
{
    switch (key) {
    case 0: return &InputAdapter<T, 0>::Unpack;
    case L::kReversed: return &InputAdapter<T, L::kReversed>::Unpack;
    case L::kLastToFront: return &InputAdapter<T, L::kLastToFront>::Unpack;
    case L::kReversed | L::kLastToFront: return &InputAdapter<T, L::kReversed | L::kLastToFront>::Unpack;
    case L::kGray: return &InputAdapter<T, L::kGray>::Unpack;
    case L::kGray | L::kReversed: return &InputAdapter<T, L::kGray | L::kReversed>::Unpack;
    case L::kGray | L::kLastToFront: return &InputAdapter<T, L::kGray | L::kLastToFront>::Unpack;
    case L::kGray | L::kReversed | L::kLastToFront:
        return &InputAdapter<T, L::kGray | L::kReversed | L::kLastToFront>::Unpack;
    case L::kLab: return &InputAdapter<T, L::kLab>::Unpack;
    case L::kLab | L::kReversed: return &InputAdapter<T, L::kLab | L::kReversed>::Unpack;
    case L::kLab | L::kLastToFront: return &InputAdapter<T, L::kLab | L::kLastToFront>::Unpack;
    case L::kLab | L::kReversed | L::kLastToFront:
        return &InputAdapter<T, L::kLab | L::kReversed | L::kLastToFront>::Unpack;
    }
    return nullptr; // every key formed by inputKey is listed
}

template <class T>
CMM::PackFn packFor(int key)
{
    switch (key) {
    case 0: return &OutputAdapter<T, 0>::Pack;
    case L::kReversed: return &OutputAdapter<T, L::kReversed>::Pack;
    case L::kLastToFront: return &OutputAdapter<T, L::kLastToFront>::Pack;
    case L::kReversed | L::kLastToFront: return &OutputAdapter<T, L::kReversed | L::kLastToFront>::Pack;
    case L::kLab: return &OutputAdapter<T, L::kLab>::Pack;
    case L::kLab | L::kReversed: return &OutputAdapter<T, L::kLab | L::kReversed>::Pack;
    case L::kLab | L::kLastToFront: return &OutputAdapter<T, L::kLab | L::kLastToFront>::Pack;
    case L::kLab | L::kReversed | L::kLastToFront:
        return &OutputAdapter<T, L::kLab | L::kReversed | L::kLastToFront>::Pack;
    }
    return nullptr; // every key formed by outputKey is listed
}

} // namespace

sInputConv::sInputConv(unsigned word)
{
    format = word;
    if (!hasSampleType(word) || !fitsWorkingForm(word))
        return;
    const int key = inputKey(word);
    switch (W::sampleBytes(word)) {
    case 0: unpack = unpackFor<float>(key); break;
    case 1: unpack = unpackFor<unsigned char>(key); break;
    case 2: unpack = unpackFor<unsigned short>(key); break;
    }
}

sOutputConv::sOutputConv(unsigned word)
{
    format = word;
    if (!hasSampleType(word) || !fitsWorkingForm(word))
        return;
    const int key = outputKey(word);
    switch (W::sampleBytes(word)) {
    case 0: pack = packFor<float>(key); break;
    case 1: pack = packFor<unsigned char>(key); break;
    case 2: pack = packFor<unsigned short>(key); break;
    }
}

} // namespace Detail

cDefCMMProcessing::cDefCMMProcessing(const CMM::cXForm::ptr_t& xform)
    : tDynamicProcessor(xform ? xform->inputFormat : 0u, xform ? xform->outputFormat : 0u)
{
    transformRef = xform;
}

cDefCMMProcessing::~cDefCMMProcessing() = default;

void cDefCMMProcessing::DoTransform(const void* input, void* output, int count) const
{
    // Never built without adapters or a valid transform; the test keeps a
    // converter made by hand from running an empty adapter.
    if (count <= 0 || !IsUsable() || !transformRef || !transformRef->IsValid())
        return;
    CMM::RunGenericLoop(*transformRef, inputWord(), unpack, outputWord(), pack, input, output, count);
}

namespace {

// The canonical word of a static member for `word`, or 0 when the word has none:
// a colour space among Lab, Gray, RGB and CMYK with its own channel count, and
// at most one extra channel (the alpha).
unsigned canonicalWord(unsigned word)
{
    int channels = 0;
    switch (W::colorSpaceCode(word)) {
    case CMM::CMM_Lab: channels = 3; break;
    case CMM::CMM_Gray: channels = 1; break;
    case CMM::CMM_RGB: channels = 3; break;
    case CMM::CMM_CMYK: channels = 4; break;
    default: return 0;
    }
    // A word whose colour count disagrees with its space is served literally by
    // the generic loop rather than reinterpreted with another pixel size.
    if (W::colorChannels(word) != channels)
        return 0;
    const int extras = W::extraChannels(word);
    if (extras > 1)
        return 0;
    return (static_cast<unsigned>(W::colorSpaceCode(word)) << 16) + (extras ? 0x80u : 0u)
        + (static_cast<unsigned>(channels) << 3) + static_cast<unsigned>(W::sampleBytes(word));
}

// The static member GetXFormProcessing picks for the pair, or null when the pair
// goes to the generic converter.
CMM::cProcessing* chooseMember(const CMM::cXForm::ptr_t& xform)
{
    const unsigned in = xform->inputFormat;
    const unsigned out = xform->outputFormat;
    if (Detail::orderFlags(in) != 0 || Detail::orderFlags(out) != 0)
        return nullptr;
    const int inBytes = W::sampleBytes(in);
    const int outBytes = W::sampleBytes(out);
    const bool integers = (inBytes == 1 || inBytes == 2) && (outBytes == 1 || outBytes == 2);
    const bool floats = inBytes == 0 && outBytes == 0;
    if (!integers && !floats)
        return nullptr;
    const unsigned canonicalIn = canonicalWord(in);
    const unsigned canonicalOut = canonicalWord(out);
    if (canonicalIn == 0 || canonicalOut == 0)
        return nullptr;
    if (floats)
        return Detail::NewFloatMember(canonicalIn, canonicalOut, xform);
    return inBytes == 1 ? Detail::NewInt8Member(canonicalIn, canonicalOut, xform)
                        : Detail::NewInt16Member(canonicalIn, canonicalOut, xform);
}

} // namespace

SmartPtr<CMM::cProcessing> GetXFormProcessing(const CMM::cXForm::ptr_t& xform)
{
    if (!xform || !xform->IsValid()) {
        qCritical("XForm not valid\n");
        return {};
    }
    const unsigned in = xform->inputFormat;
    const unsigned out = xform->outputFormat;
    constexpr unsigned kRefusedBits = W::kUnnamedBit12 | W::kFlavor;
    if (((in | out) & kRefusedBits) != 0) {
        qCritical("Pixel format not supported\n");
        return {};
    }
    // Words without a sample type have no adapter: refused here rather than
    // handed to a converter that could not run.
    if (!Detail::hasSampleType(in) || !Detail::hasSampleType(out))
        return {};

    // The engine's fast converter where it has one for the pair and the
    // transform's routine (same bytes, several times the speed).
    if (SmartPtr<CMM::cProcessing> fast = CMM::cFastProcessing::Create(xform))
        return fast;
    if (CMM::cProcessing* member = chooseMember(xform))
        return SmartPtr<CMM::cProcessing>(member);

    if (!CMM::GenericLoopFits(in, out)) {
        qCritical("Pixel format not supported\n");
        return {};
    }
    SmartPtr<cDefCMMProcessing> generic(new cDefCMMProcessing(xform));
    if (!generic->IsUsable())
        return {};
    return SmartPtr<CMM::cProcessing>(generic);
}

SmartPtr<CMM::cProcessing> GetStaticProcessing(const CMM::cXForm::ptr_t& xform)
{
    if (!xform || !xform->IsValid())
        return {};
    const unsigned in = xform->inputFormat;
    const unsigned out = xform->outputFormat;
    CMM::cProcessing* member = Detail::NewFloatMember(in, out, xform);
    if (!member)
        member = Detail::NewInt8Member(in, out, xform);
    if (!member)
        member = Detail::NewInt16Member(in, out, xform);
    if (!member)
        member = Detail::NewTextureMember(in, out, xform);
    return SmartPtr<CMM::cProcessing>(member);
}

SmartPtr<CMM::cProcessing> GetProcessingCMM(const PixelFormat& input, CMM::cProfile::ptr_t inputProfile,
                                            const PixelFormat& output, CMM::cProfile::ptr_t outputProfile,
                                            CMM::icRenderingIntent intent, CMM::icRenderingIntent proofIntent,
                                            CMM::XFormFlags flags)
{
    const ColorSpace inSpace = input.channels().colorSpace();
    const ColorSpace outSpace = output.channels().colorSpace();
    if (inSpace == outSpace && inputProfile == outputProfile)
        return {};

    // A missing profile stands for the default profile of its colour space.
    const bool needInput = inSpace != ColorSpace::None && !inputProfile;
    const bool needOutput = outSpace != ColorSpace::None && !outputProfile;
    if (needInput || needOutput) {
        cManagerCMM_Profile* registry = ManagerCMM_Profile();
        if (!registry)
            return {};
        if (needInput)
            inputProfile = registry->Get(registry->ProfileName(inSpace));
        if (needOutput)
            outputProfile = registry->Get(registry->ProfileName(outSpace));
    }
    if (inSpace == outSpace && inputProfile == outputProfile)
        return {};
    if (!inputProfile || !outputProfile)
        return {};

    const unsigned inWord = PixelFormat2CMM_PF(input);
    const unsigned outWord = PixelFormat2CMM_PF(output);
    if (inWord == 0 || outWord == 0)
        return {};

    cManagerCMM_XForm* cache = ManagerCMM_XForm();
    if (!cache)
        return {};
    const CMM::cXForm::ptr_t xform =
        cache->Get(inputProfile, inWord, outputProfile, outWord, CMM::cProfile::ptr_t(), intent, proofIntent, flags);
    if (!xform || !xform->IsValid())
        return {};
    return GetXFormProcessing(xform);
}

} // namespace DataStorage
} // namespace Ombri
