#pragma once
// Pixel packing of the colour engine: adapters that move one packed pixel
// (8-bit, 16-bit or float samples, in one of several channel orders) into the
// engine's 16-bit working form and back, and the rule that picks an adapter for
// an engine pixel-format word (cmm/PixelFormatWord.h).
//
// The working form is an array of at most kWorkingSize unsigned 16-bit values:
// colour values first (a gray value fills positions 0, 1 and 2), extra values
// after them. Lab travels as L 0..100 on 0..0xFF00 and a, b on 0..0xFFFF with
// zero at 0x8000.

#include <cmath>

#include "cmm/Int2Type.h"

namespace Ombri {
namespace CMM {

// Values of the working form of one pixel.
constexpr int kWorkingSize = 16;

// Reads one packed pixel at `source` (samples in native byte order, `samples`
// of them back to back; the caller keeps ownership), fills `working` and
// returns the position just past the pixel.
using UnpackFn = const void* (*)(const void* source, unsigned short* working, int samples);
// Writes one packed pixel at `destination` from `working` and returns the
// position just past it. Same layout and ownership as UnpackFn.
using PackFn = void* (*)(const unsigned short* working, void* destination, int samples);

// Flags that make up the layout constant N of an adapter tAdapter<T, Conv, Int2Type<N>>.
namespace PixelLayout {
constexpr int kReversed = 0x400;       // the stored order is the standard order reversed
constexpr int kLastToFront = 0x800;    // the last sample of the standard order is stored first
constexpr int kGray = 0x100000;        // one colour value, spread over working positions 0, 1, 2
constexpr int kLab = 0x200000;         // working positions 0..2 are L, a, b and follow the Lab rule
} // namespace PixelLayout

// Holder of one engine pixel-format word.
class cColorFormat {
public:
    unsigned format = 0;
};

namespace Detail {

// Sample conversions of the engine family.
struct sCommonConv : cColorFormat {
    // Float to 16-bit: x * 65535 in single precision, saturated (NaN and values
    // below 0 give 0, 1 and above 65535), rounded to nearest, ties to even.
    static unsigned short saturate(float scaled)
    {
        if (!(scaled > 0.0f))
            return 0; // NaN and negatives
        if (scaled >= 65535.0f)
            return 65535;
        return static_cast<unsigned short>(std::nearbyint(scaled));
    }

    // 1/65535 rounded to single precision (bit pattern 0x37800080): 65535 packs to 1.0 exactly.
    static constexpr float kInv65535 = 0x1.0001p-16f;
    // 1/652.8 rounded to single precision (bit pattern 0x3AC8C8C9): 0xFF00 packs to L = 100.
    static constexpr float kInvL = 0x1.919192p-10f;

    static unsigned short toWorking(unsigned char x) { return static_cast<unsigned short>(x * 257); }
    static unsigned short toWorking(unsigned short x) { return x; }
    static unsigned short toWorking(float x) { return saturate(x * 65535.0f); }

    static void fromWorking(unsigned short v, unsigned char& x) { x = static_cast<unsigned char>((v + 127) / 257); }
    static void fromWorking(unsigned short v, unsigned short& x) { x = v; }
    static void fromWorking(unsigned short v, float& x) { x = static_cast<float>(v) * kInv65535; }

    // Lab rule for working position `pos` (0 L, 1 a, 2 b). Integer Lab samples
    // are already in the working encoding and follow the plain rule.
    template <class T>
    static unsigned short labToWorking(T x, int) { return toWorking(x); }
    static unsigned short labToWorking(float x, int pos)
    {
        if (pos == 0)
            return saturate((x > 100.0f ? 100.0f : x) * 652.8f); // NaN stays NaN and gives 0
        return saturate((x + 128.0f) * 256.0f);
    }
    template <class T>
    static void labFromWorking(unsigned short v, T& x, int) { fromWorking(v, x); }
    static void labFromWorking(unsigned short v, float& x, int pos)
    {
        x = pos == 0 ? static_cast<float>(v) * kInvL : static_cast<float>(v) * 0.00390625f - 128.0f;
    }
};

// Input side of an engine converter: the Unpack adapter for `format`, null
// when the word cannot be unpacked (a critical message says why).
struct sInputConv : sCommonConv {
    explicit sInputConv(unsigned word);
    UnpackFn unpack = nullptr;
};

// Output side of an engine converter: the Pack adapter for `format`, null when
// the word cannot be packed (a critical message says why).
struct sOutputConv : sCommonConv {
    explicit sOutputConv(unsigned word);
    PackFn pack = nullptr;
};

} // namespace Detail

// Unpack and Pack of one layout N (a sum of PixelLayout flags) for sample type
// T under the conversion policy Conv. The layout is a compile-time constant:
// the loops carry no branch on it.
template <class T, class Conv, class Layout>
struct tAdapter;

template <class T, class Conv, int N>
struct tAdapter<T, Conv, Int2Type<N>> {
    static constexpr bool kReversed = (N & PixelLayout::kReversed) != 0;
    static constexpr bool kLastToFront = (N & PixelLayout::kLastToFront) != 0;
    static constexpr bool kGray = (N & PixelLayout::kGray) != 0;
    static constexpr bool kLab = (N & PixelLayout::kLab) != 0;

    // Stored position of the i-th sample of the standard order (n samples):
    // the last moves to the front for lastToFront, then all are reversed.
    static int stored(int i, int n)
    {
        int p = i;
        if (kLastToFront)
            p = (i == n - 1) ? 0 : i + 1;
        if (kReversed)
            p = n - 1 - p;
        return p;
    }

    static const void* Unpack(const void* source, unsigned short* working, int samples)
    {
        const T* s = static_cast<const T*>(source);
        for (int i = 0; i < samples; ++i) {
            const T x = s[stored(i, samples)];
            const unsigned short v = (kLab && i < 3) ? Conv::labToWorking(x, i) : Conv::toWorking(x);
            if (kGray) {
                if (i == 0)
                    working[0] = working[1] = working[2] = v;
                else
                    working[i + 2] = v;
            } else {
                working[i] = v;
            }
        }
        return s + samples;
    }

    static void* Pack(const unsigned short* working, void* destination, int samples)
    {
        T* d = static_cast<T*>(destination);
        for (int i = 0; i < samples; ++i) {
            const unsigned short v = working[(kGray && i > 0) ? i + 2 : i];
            T& x = d[stored(i, samples)];
            if (kLab && i < 3)
                Conv::labFromWorking(v, x, i);
            else
                Conv::fromWorking(v, x);
        }
        return d + samples;
    }
};

} // namespace CMM
} // namespace Ombri
