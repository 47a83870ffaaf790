#pragma once
// Inside of the colour conversion bridge (datastorage/colorbridge/CMMProcessing.h): the
// image model's sample rules, the run-time adapter policies, the generic
// converter and the converters fixed at compile time per pair of format words.
//
// The image model stores Lab in its own encodings (8-bit: L 0..255 for 0..100,
// a and b with zero at 128; 16-bit: L 0..65535, a and b with zero at 0x8080;
// float: L/100 and (a + 128)/255), which differ from the engine's working
// encoding (L on 0..0xFF00, a and b with zero at 0x8000). Every other sample
// follows the engine's plain rule (cmm/PixelPacking.h).

#include <type_traits>
#include <utility>

#include "cmm/ColorSpace.h"
#include "cmm/PixelFormatWord.h"
#include "cmm/PixelPacking.h"
#include "cmm/cProcessing.h"
#include "cmm/cXForm.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {
namespace Detail {

// Image model to engine: one stored sample to one 16-bit working value.
struct InputConvDo {
    using Plain = CMM::Detail::sCommonConv;

    static unsigned short toWorking(unsigned char x) { return Plain::toWorking(x); }
    static unsigned short toWorking(unsigned short x) { return Plain::toWorking(x); }
    static unsigned short toWorking(float x) { return Plain::toWorking(x); }

    // L, a and b alike (the position is not needed).
    static unsigned short labToWorking(unsigned char x, int = 0) { return static_cast<unsigned short>(x * 256u); }
    static unsigned short labToWorking(unsigned short x, int = 0)
    {
        return static_cast<unsigned short>((x * 256u + 128u) / 257u);
    }
    // x * 65280, saturated like every float sample (NaN and negatives give 0).
    static unsigned short labToWorking(float x, int = 0) { return Plain::saturate(x * 65280.0f); }
};

// Engine to image model: one 16-bit working value to one stored sample.
struct OutputConvDo {
    using Plain = CMM::Detail::sCommonConv;

    // 1/65280 rounded to single precision (bit pattern 0x37808081): 0xFF00 packs to 1.0.
    static constexpr float kInv65280 = 0x1.010102p-16f;

    static void fromWorking(unsigned short v, unsigned char& x) { Plain::fromWorking(v, x); }
    static void fromWorking(unsigned short v, unsigned short& x) { Plain::fromWorking(v, x); }
    static void fromWorking(unsigned short v, float& x) { Plain::fromWorking(v, x); }

    // Working values above 0xFF00 saturate at the stored maximum.
    static void labFromWorking(unsigned short v, unsigned char& x, int = 0)
    {
        const unsigned r = (v + 127u) / 256u;
        x = static_cast<unsigned char>(r > 255u ? 255u : r);
    }
    static void labFromWorking(unsigned short v, unsigned short& x, int = 0)
    {
        const unsigned m = v < 65280u ? v : 65280u;
        x = static_cast<unsigned short>((m * 257u + 128u) / 256u);
    }
    static void labFromWorking(unsigned short v, float& x, int = 0)
    {
        x = v > 65280u ? 1.0f : static_cast<float>(v) * kInv65280;
    }
};

// The bridge family's common policy: the format word in `format`.
struct sCommonConv : CMM::cColorFormat {};

// Input side of the generic converter: the Unpack adapter for `format`, null
// when the word cannot be unpacked (a critical message says why).
struct sInputConv : sCommonConv, InputConvDo {
    explicit sInputConv(unsigned word);
    CMM::UnpackFn unpack = nullptr;
};

// Output side of the generic converter: the Pack adapter for `format`, null
// when the word cannot be packed (a critical message says why).
struct sOutputConv : sCommonConv, OutputConvDo {
    explicit sOutputConv(unsigned word);
    CMM::PackFn pack = nullptr;
};

// The word F as compile-time constants: sample type, channel counts and the
// stored position of each sample of the standard order.
template <unsigned F>
struct tCommonConv : CMM::tColorFormat<F> {
    static constexpr int kBytes = CMM::PixelFormatWord::sampleBytes(F);
    static_assert(kBytes <= 2, "sample size without a static converter");
    using Sample =
        std::conditional_t<kBytes == 0, float, std::conditional_t<kBytes == 2, unsigned short, unsigned char>>;
    static constexpr int kColors = CMM::PixelFormatWord::colorChannels(F);
    static constexpr int kExtras = CMM::PixelFormatWord::extraChannels(F);
    static constexpr int kSamples = kColors + kExtras;
    static constexpr bool kLab = CMM::PixelFormatWord::colorSpaceCode(F) == CMM::CMM_Lab;
    static constexpr bool kGray = kColors == 1;

    // Same rule as the run-time layouts: the last sample moves to the front for
    // lastToFront, then the whole order is reversed.
    static constexpr int stored(int i)
    {
        int p = i;
        if (CMM::PixelFormatWord::lastToFront(F))
            p = (i == kSamples - 1) ? 0 : i + 1;
        if (CMM::PixelFormatWord::reversed(F))
            p = kSamples - 1 - p;
        return p;
    }
};

// Compile-time input side of word F: stored samples to working positions
// (colour values first, a gray value at 0, 1 and 2, extras from max(3, colours)).
template <unsigned F>
struct tInputConv : tCommonConv<F>, InputConvDo {
    using C = tCommonConv<F>;
    using Sample = typename C::Sample;
    static constexpr int kExtraBase = C::kColors < 3 ? 3 : C::kColors;

    template <int I>
    static void unpackSample(const Sample* s, unsigned short* w)
    {
        const Sample x = s[C::stored(I)];
        const unsigned short v = (C::kLab && I < 3) ? labToWorking(x) : toWorking(x);
        if (C::kGray && I == 0)
            w[0] = w[1] = w[2] = v;
        else
            w[I < C::kColors ? I : kExtraBase + (I - C::kColors)] = v;
    }
    template <int... I>
    static void unpackAll(const Sample* s, unsigned short* w, std::integer_sequence<int, I...>)
    {
        (unpackSample<I>(s, w), ...);
    }
    // Reads the pixel at `s` (kSamples samples, native byte order).
    static void Unpack(const Sample* s, unsigned short* w)
    {
        unpackAll(s, w, std::make_integer_sequence<int, C::kSamples>());
    }
};

// Compile-time output side of word F: working positions (colour values first,
// extras from the colour count; a gray value from position 0) to stored samples.
template <unsigned F>
struct tOutputConv : tCommonConv<F>, OutputConvDo {
    using C = tCommonConv<F>;
    using Sample = typename C::Sample;

    template <int I>
    static void packSample(const unsigned short* w, Sample* d)
    {
        if (C::kLab && I < 3)
            labFromWorking(w[I], d[C::stored(I)]);
        else
            fromWorking(w[I], d[C::stored(I)]);
    }
    template <int... I>
    static void packAll(const unsigned short* w, Sample* d, std::integer_sequence<int, I...>)
    {
        (packSample<I>(w, d), ...);
    }
    // Writes the pixel at `d` (kSamples samples, native byte order).
    static void Pack(const unsigned short* w, Sample* d)
    {
        packAll(w, d, std::make_integer_sequence<int, C::kSamples>());
    }
};

} // namespace Detail

// The generic converter: adapters chosen at run time from the transform's
// words, the generic loop of the engine. Built only when both adapters exist.
class cDefCMMProcessing final
    : public CMM::cProcessing,
      public CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    // Keeps `xform` alive; its words choose the adapters.
    explicit cDefCMMProcessing(const CMM::cXForm::ptr_t& xform);
    ~cDefCMMProcessing() override;

    // Whether both adapters exist.
    bool IsUsable() const { return unpack != nullptr && pack != nullptr; }
    unsigned inputWord() const { return static_cast<const Detail::sInputConv&>(*this).format; }
    unsigned outputWord() const { return static_cast<const Detail::sOutputConv&>(*this).format; }

    // Input and output: `count` pixels back to back in the input and output
    // words; the caller keeps both buffers.
    void DoTransform(const void* input, void* output, int count) const override;
};

// A converter for one pair of words, fixed at compile time: per pixel it
// unpacks inline, runs the transform's routine once, carries the alpha and
// packs inline. Produces exactly what cDefCMMProcessing produces for the pair.
template <unsigned In, unsigned Out>
class tDefCMMProcessing final
    : public CMM::cProcessing,
      public CMM::tStaticProcessor<Detail::tInputConv<In>, Detail::tOutputConv<Out>> {
    using I = Detail::tInputConv<In>;
    using O = Detail::tOutputConv<Out>;
    static_assert(I::kExtras <= 1 && O::kExtras <= 1, "static converters carry at most one alpha");

public:
    // Keeps `xform` alive; it must be valid and built for the words In and Out.
    explicit tDefCMMProcessing(const CMM::cXForm::ptr_t& xform) { transformRef = xform; }

    // Input: `count` pixels of word In; output: `count` pixels of word Out;
    // both back to back, the caller keeps the buffers.
    void DoTransform(const void* input, void* output, int count) const override
    {
        if (count <= 0)
            return;
        const CMM::cXForm& xform = *transformRef;
        const CMM::cXForm::Routine routine = xform.routine;
        // Zeroed once so that a routine never sees stale values in positions
        // the pixel does not fill.
        unsigned short in[CMM::kWorkingSize] = {};
        unsigned short out[CMM::kWorkingSize] = {};
        // An alpha the input lacks arrives at full value (unpacking never writes there).
        if constexpr (I::kExtras == 0 && O::kExtras > 0)
            in[I::kExtraBase] = 0xFFFF;
        const auto* s = static_cast<const typename I::Sample*>(input);
        auto* d = static_cast<typename O::Sample*>(output);
        for (int p = 0; p < count; ++p, s += I::kSamples, d += O::kSamples) {
            I::Unpack(s, in);
            (xform.*routine)(in, out);
            // The alpha passes the transform untouched, replacing whatever the routine left there.
            if constexpr (O::kExtras > 0)
                out[O::kColors] = in[I::kExtraBase];
            O::Pack(out, d);
        }
    }
};

namespace Detail {

// Lists of words as template arguments.
template <unsigned... Words>
struct tWordList {};

// A new member for (in, out) when both lie in the lists, else null. Naming the
// members here instantiates them: each converter file calls this for its lists.
template <unsigned In, unsigned... Outs>
CMM::cProcessing* NewMemberFor(unsigned out, const CMM::cXForm::ptr_t& xform, tWordList<Outs...>)
{
    CMM::cProcessing* p = nullptr;
    (void)((out == Outs ? (p = new tDefCMMProcessing<In, Outs>(xform), true) : false) || ...);
    return p;
}

template <unsigned... Ins, class OutList>
CMM::cProcessing* NewMember(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform, tWordList<Ins...>,
                            OutList outs)
{
    CMM::cProcessing* p = nullptr;
    (void)((in == Ins ? (p = NewMemberFor<Ins>(out, xform, outs), true) : false) || ...);
    return p;
}

// The family split over translation units, each returning a new member or null:
// float words among themselves (64); 8-bit inputs and 16-bit inputs to the
// sixteen integer words (128 each); standard words to BGR and BGRA 8-bit (25).
CMM::cProcessing* NewFloatMember(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform);
CMM::cProcessing* NewInt8Member(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform);
CMM::cProcessing* NewInt16Member(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform);
CMM::cProcessing* NewTextureMember(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform);

// The standard words of the family by sample type.
using FloatWords = tWordList<0x40018, 0x40098, 0x50008, 0x50088, 0x60018, 0x60098, 0x80020, 0x800A0>;
using Int8Words = tWordList<0x40019, 0x40099, 0x50009, 0x50089, 0x60019, 0x60099, 0x80021, 0x800A1>;
using Int16Words = tWordList<0x4001A, 0x4009A, 0x5000A, 0x5008A, 0x6001A, 0x6009A, 0x80022, 0x800A2>;
using IntWords = tWordList<0x40019, 0x4001A, 0x40099, 0x4009A, 0x50009, 0x5000A, 0x50089, 0x5008A, 0x60019,
                           0x6001A, 0x60099, 0x6009A, 0x80021, 0x80022, 0x800A1, 0x800A2>;

} // namespace Detail
} // namespace DataStorage
} // namespace Ombri
