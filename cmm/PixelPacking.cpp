/*
 * Turns a run-time pixel-format word into a pointer to an Unpack or Pack function compiled for one
 * sample type and one layout. The converter constructors check the sample size and the channel
 * count, reduce the word to a layout key, and look the key up in unpackFor or packFor. The choice
 * is made once per converter, so the per-pixel code does not decode the word again. A refused word
 * leaves the pointer null, which callers must test before calling through it.
 */
#include "cmm/PixelPacking.h"

#include <QtGlobal>

#include "cmm/ColorSpace.h"
#include "cmm/PixelFormatWord.h"

namespace Ombri {
namespace CMM {
namespace Detail {

namespace {

namespace W = PixelFormatWord;
namespace L = PixelLayout;

// The layout key of a word: Lab (float Lab only), else gray for one colour
// channel; plus the two order flags. Gray words with lastToFront get a layout of
// their own (A, Gray is a real stored order), so every key names a member.
int layoutKey(unsigned word)
{
    // Integer Lab samples are already in the working encoding, so they take the plain layout; only
    // float Lab needs its own scaling.
    const bool lab = W::colorSpaceCode(word) == CMM_Lab && W::sampleBytes(word) == 0;
    // The flags occupy separate bits, so adding them acts like OR: a reversed gray word gives
    // 0x100000 + 0x400 = 0x100400.
    int key = lab ? L::kLab : (W::colorChannels(word) == 1 ? L::kGray : 0);
    if (W::reversed(word))
        key += L::kReversed;
    if (W::lastToFront(word))
        key += L::kLastToFront;
    return key;
}

// The working positions a word's pixel takes, checked against the working
// form: a word that would overrun it gets no adapter.
bool fitsWorkingForm(unsigned word)
{
    const int colors = W::colorChannels(word);
    // Gray spreads over three positions, so fewer than three colours count as three: gray with 7
    // extras takes 10. Nine colours with 7 extras just fit in 16, while ten make 17 and are
    // refused.
    const int used = (colors < 3 ? 3 : colors) + W::extraChannels(word);
    if (used > kWorkingSize) {
        qCritical("Too many channels in color format: %d\n", W::samples(word));
        return false;
    }
    return true;
}

template <class T, int N>
using Adapter = tAdapter<T, sCommonConv, Int2Type<N>>;

// A template argument must be a compile-time constant, so the switch spells out each key: plain,
// gray and Lab, each with the four combinations of the order flags.
template <class T>
UnpackFn unpackFor(int key)
{
    switch (key) {
    case 0: return &Adapter<T, 0>::Unpack;
    case L::kReversed: return &Adapter<T, L::kReversed>::Unpack;
    case L::kLastToFront: return &Adapter<T, L::kLastToFront>::Unpack;
    // With both flags, RGB plus one extra is stored as B, G, R, A: the extra moves to the front
    // (A, R, G, B), then the whole order is reversed.
    case L::kReversed | L::kLastToFront: return &Adapter<T, L::kReversed | L::kLastToFront>::Unpack;
    case L::kGray: return &Adapter<T, L::kGray>::Unpack;
    case L::kGray | L::kReversed: return &Adapter<T, L::kGray | L::kReversed>::Unpack;
    case L::kGray | L::kLastToFront: return &Adapter<T, L::kGray | L::kLastToFront>::Unpack;
    case L::kGray | L::kReversed | L::kLastToFront:
        return &Adapter<T, L::kGray | L::kReversed | L::kLastToFront>::Unpack;
    case L::kLab: return &Adapter<T, L::kLab>::Unpack;
    case L::kLab | L::kReversed: return &Adapter<T, L::kLab | L::kReversed>::Unpack;
    case L::kLab | L::kLastToFront: return &Adapter<T, L::kLab | L::kLastToFront>::Unpack;
    case L::kLab | L::kReversed | L::kLastToFront:
        return &Adapter<T, L::kLab | L::kReversed | L::kLastToFront>::Unpack;
    }
    // layoutKey produces only the keys listed above, so this is reached only if a new flag is
    // added there without its cases here.
    qFatal("unpackFor: layout key %d has no member\n", key);
    return nullptr;
}

// Must list the same keys as unpackFor, or a layout could be read but not written.
template <class T>
PackFn packFor(int key)
{
    switch (key) {
    case 0: return &Adapter<T, 0>::Pack;
    case L::kReversed: return &Adapter<T, L::kReversed>::Pack;
    case L::kLastToFront: return &Adapter<T, L::kLastToFront>::Pack;
    case L::kReversed | L::kLastToFront: return &Adapter<T, L::kReversed | L::kLastToFront>::Pack;
    case L::kGray: return &Adapter<T, L::kGray>::Pack;
    case L::kGray | L::kReversed: return &Adapter<T, L::kGray | L::kReversed>::Pack;
    case L::kGray | L::kLastToFront: return &Adapter<T, L::kGray | L::kLastToFront>::Pack;
    case L::kGray | L::kReversed | L::kLastToFront:
        return &Adapter<T, L::kGray | L::kReversed | L::kLastToFront>::Pack;
    case L::kLab: return &Adapter<T, L::kLab>::Pack;
    case L::kLab | L::kReversed: return &Adapter<T, L::kLab | L::kReversed>::Pack;
    case L::kLab | L::kLastToFront: return &Adapter<T, L::kLab | L::kLastToFront>::Pack;
    case L::kLab | L::kReversed | L::kLastToFront:
        return &Adapter<T, L::kLab | L::kReversed | L::kLastToFront>::Pack;
    }
    qFatal("packFor: layout key %d has no member\n", key);
    return nullptr;
}

} // namespace

sInputConv::sInputConv(unsigned word)
{
    // Stored before the checks, so a refused word can still be read from the converter.
    format = word;
    const int bytes = W::sampleBytes(word);
    // The field has three bits, so the values 3 to 7 are possible and have no sample type.
    if (bytes > 2) {
        qCritical("Unsupported bytes size: %d\n", bytes);
        return;
    }
    if (!fitsWorkingForm(word))
        return;
    const int key = layoutKey(word);
    unpack = bytes == 0 ? unpackFor<float>(key) : bytes == 2 ? unpackFor<unsigned short>(key)
                                                             : unpackFor<unsigned char>(key);
}

sOutputConv::sOutputConv(unsigned word)
{
    format = word;
    const int bytes = W::sampleBytes(word);
    if (bytes > 2) {
        qCritical("Unsupported bytes size: %d\n", bytes);
        return;
    }
    if (!fitsWorkingForm(word))
        return;
    const int key = layoutKey(word);
    // Uses the same key and size mapping as sInputConv, so one word names the same stored order
    // for reading and writing.
    pack = bytes == 0 ? packFor<float>(key) : bytes == 2 ? packFor<unsigned short>(key) : packFor<unsigned char>(key);
}

} // namespace Detail
} // namespace CMM
} // namespace Ombri
