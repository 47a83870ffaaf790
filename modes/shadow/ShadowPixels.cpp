/*
 * Applies the tone correction to the pixels of a plane on the processor. SL_process_plain chooses
 * by colour space, processType by sample type, and processTiles then walks the tiles with both
 * fixed as template parameters. For each pixel a pair of amounts is chosen, deltaY turns it and
 * the neighbourhood's mean luminance into an offset, and the offset is scaled by the pixel's own
 * brightness before it is added. calcDoze makes the same split into hue classes and grey for a
 * single colour, so its weights must stay in step with hueMix.
 */
#include "modes/shadow/ShadowPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "modes/clarifex/ClarifexSamples.h"
#include "modes/shadow/ShadowTiles_p.h"

namespace Ombri {
namespace Document {
namespace Filters {

using ClarifexSamples::readSample;
using ClarifexSamples::Scale;
using ClarifexSamples::storeSample;
using DataStorage::Channel;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;

namespace {

// slHueAngle(x, y): the text of the OpenCL program's own (Resources/Clarifex.cl),
// so that both routes give every pixel the same hue.
#include "modes/shadow/ShadowHue_cl.h"

// c = 0 gives a and c = 1 gives b, for both amounts alike.
inline SL_Param lerpPair(float c, const SL_Param& a, const SL_Param& b)
{
    return SL_Param{a.nShadowAmount + c * (b.nShadowAmount - a.nShadowAmount),
                    a.nLightAmount + c * (b.nLightAmount - a.nLightAmount)};
}

inline float pow4(float x)
{
    const float x2 = x * x;
    return x2 * x2;
}

// The pair of a hue position h6 on the six classes and a saturation s. A
// position that rounded to 6 or more is hue 0 (red): the grey pair belongs to
// unsaturated pixels only.
inline SL_Param hueMix(float h6, float s, const SL_Param* p)
{
    // Written as negated comparisons so that a NaN also becomes 0; converting it to int would be
    // undefined.
    if (!(h6 < 6.0f) || !(h6 >= 0.0f))
        h6 = 0.0f;
    const int h0 = static_cast<int>(h6);
    // Class 5 wraps to class 0, so magenta blends into red and never into index 6, the grey pair.
    const int h1 = h0 + 1 >= ColorCount ? 0 : h0 + 1;
    // Grey weighs (1 - s)^4, which fades fast: at h6 = 1.5 and s = 0.5 the result is 0.0625 grey,
    // and the rest is half pair 1 and half pair 2.
    return lerpPair(pow4(1.0f - s), lerpPair(h6 - static_cast<float>(h0), p[h0], p[h1]), p[ColorGray]);
}

// Negative and NaN input counts as 0, so the offset vanishes there instead of spreading a NaN into
// the sample.
inline float rootOf(float a)
{
    return std::sqrt(a > 0.0f ? a : 0.0f);
}

// The sample type's neutral of Lab a and b, as the image model stores it.
template <class T>
constexpr float labNeutral()
{
    // 32896 is 128 * 257, the 8-bit neutral stretched to 16 bits.
    return std::is_floating_point<T>::value ? 128.0f / 255.0f : (sizeof(T) == 1 ? 128.0f : 32896.0f);
}

// Gray has no custom variant because its pixels have no hue to choose a pair by.
enum class Kind { Gray, Lab, LabCustom, RGB, RGBCustom };

template <class T, Kind K>
void processTiles(DataStorage::PixelPlane& plane, const DataChannel& avg, const RectT<int>& rect, const SL_Param* p,
                  DataStorage::ProgressData* progress)
{
    constexpr float m = Scale<T>::e;
    constexpr bool rgb = K == Kind::RGB || K == Kind::RGBCustom;
    constexpr bool lab = K == Kind::Lab || K == Kind::LabCustom;
    DataChannel* c0 = plane.channelReadWrite(rgb ? Channel::Red : (lab ? Channel::L : Channel::Gray));
    DataChannel* c1 = rgb ? plane.channelReadWrite(Channel::Green) : nullptr;
    DataChannel* c2 = rgb ? plane.channelReadWrite(Channel::Blue) : nullptr;
    const DataChannel* la = lab ? plane.channelReadOnly(Channel::A) : nullptr;
    const DataChannel* lb = lab ? plane.channelReadOnly(Channel::B) : nullptr;
    // A missing channel ends the call quietly with the pixels unchanged. Plain Lab does not need a
    // and b, as it takes the fixed pair.
    if (!c0 || (rgb && (!c1 || !c2)) || (K == Kind::LabCustom && (!la || !lb)))
        return;
    const SL_Param fixed = p[K == Kind::Gray ? ColorGray : 0];
    const float neutral = labNeutral<T>();
    const float half = m / 2.0f;
    ShadowTiles::walk(plane.size, rect, progress, [&](int index, const RectT<int>& part) {
        DataChannel::TileReadOnly ty(&avg, index);
        DataChannel::TileReadWrite t0(c0, index);
        std::optional<DataChannel::TileReadWrite> t1, t2;
        if (rgb) {
            t1.emplace(c1, index);
            t2.emplace(c2, index);
        }
        // A tile reader needs some channel to open, so the average stands in where there is no a
        // or b. Its samples are then not read through sa and sb, which only LabCustom uses.
        DataChannel::TileReadOnly ta(la ? la : &avg, index), tb(lb ? lb : &avg, index);
        if (!ty.data || !t0.data || (rgb && (!t1->data || !t2->data)))
            return;
        const float* y0s = reinterpret_cast<const float*>(ty.data);
        T* s0 = reinterpret_cast<T*>(t0.data);
        T* s1 = rgb ? reinterpret_cast<T*>(t1->data) : nullptr;
        T* s2 = rgb ? reinterpret_cast<T*>(t2->data) : nullptr;
        const T* sa = reinterpret_cast<const T*>(ta.data);
        const T* sb = reinterpret_cast<const T*>(tb.data);
        for (int y = part.top; y < part.bottom; ++y) {
            // Tiles are 64 x 64 and share their index across channels. Pixel x = 70, y = 130 is
            // column 6 of row 2, so i = 2 * 64 + 6 = 134.
            const int row = (y & 63) * 64;
            for (int x = part.left; x < part.right; ++x) {
                const int i = row + (x & 63);
                const float y0 = y0s[i];
                if (!rgb) {
                    SL_Param pair = fixed;
                    if (K == Kind::LabCustom)
                        pair = calcParamLAB(readSample(sa[i]), readSample(sb[i]), neutral, half, p);
                    const float v = readSample(s0[i]);
                    // The root ties the offset to the pixel itself: black does not move, and a
                    // sample at a quarter of full scale takes half the offset.
                    s0[i] = storeSample<T>(v + deltaY(y0, m, pair) * rootOf(v / m));
                } else {
                    const float r = readSample(s0[i]), g = readSample(s1[i]), b = readSample(s2[i]);
                    const SL_Param pair = K == Kind::RGBCustom ? calcParamRGB(r, g, b, m, p) : fixed;
                    // Splits the pixel into luminance and two colour differences. Only the
                    // luminance is shifted, so the differences go back in unchanged.
                    const float lum = 0.299f * r + 0.587f * g + 0.114f * b;
                    const float u = -0.16874f * r - 0.33126f * g + 0.5f * b;
                    const float v = 0.5f * r - 0.41869f * g - 0.08131f * b;
                    const float mean = (r + g + b) / Scale<T>::cmykDivisor;
                    float ly = lum + deltaY(y0, m, pair) * rootOf(mean);
                    // Limits the luminance alone. Adding the colour differences can still carry a
                    // channel outside 0..m before storeSample receives it.
                    ly = ly > 0.0f ? (ly < m ? ly : m) : 0.0f;
                    s0[i] = storeSample<T>(ly + 1.402f * v);
                    s1[i] = storeSample<T>(ly - 0.34414f * u - 0.71414f * v);
                    s2[i] = storeSample<T>(ly + 1.772f * u);
                }
            }
        }
    });
}

// Turns the run-time sample type into a template argument; an unknown type throws before a tile is
// opened.
template <Kind K>
void processType(int type, DataStorage::PixelPlane& plane, const DataChannel& avg, const RectT<int>& rect,
                 const SL_Param* p, DataStorage::ProgressData* progress)
{
    switch (type) {
    case DataStorage::ctUInt8: processTiles<uint8_t, K>(plane, avg, rect, p, progress); break;
    case DataStorage::ctUInt16: processTiles<uint16_t, K>(plane, avg, rect, p, progress); break;
    case DataStorage::ctFloat: processTiles<float, K>(plane, avg, rect, p, progress); break;
    default: throw std::logic_error("unexpected channel type in SL_process_plain");
    }
}

} // namespace

float deltaY(float y0, float m, const SL_Param& p)
{
    // The mean is limited to 0..m and brought to 0..1, so the curves below do not depend on the
    // sample type.
    const float y = (y0 > 0.0f ? (y0 < m ? y0 : m) : 0.0f) / m;
    float delta = 0.0f;
    if (p.nShadowAmount > 0.0f) {
        float ds = DL * p.nShadowAmount;
        // Up to a quarter of full scale the lift is whole; beyond it, it falls smoothly to 0 at
        // white. With amount 1 and y = 0.625, q is 0.5, the factor 0.0625 * 3 = 0.1875, and the
        // lift 0.4 * 0.1875 = 0.075 of full scale.
        if (y > ShadowWidth) {
            const float q = (1.0f - y) / (1.0f - ShadowWidth);
            ds = ds * pow4(q) * (5.0f - 4.0f * q);
        }
        delta = delta + ds;
    }
    if (p.nLightAmount > 0.0f) {
        float dl = DL * p.nLightAmount;
        // The mirror image of the shadow curve: whole from 0.75 upwards and 0 at black. Equal
        // amounts therefore cancel at y = 0.5.
        if (y < 1.0f - ShadowWidth) {
            const float q = y / (1.0f - ShadowWidth);
            dl = dl * pow4(q) * (5.0f - 4.0f * q);
        }
        delta = delta - dl;
    }
    return delta * m;
}

SL_Param calcParamRGB(float rr, float gg, float bb, float m, const SL_Param* p)
{
    const float r = rr / m, g = gg / m, b = bb / m;
    const float i = (r + g + b) / 3.0f;
    const float mn = std::min(r, std::min(g, b));
    // HSI saturation. The test on the minimum also keeps black from dividing by zero; black then
    // leaves through the grey return below.
    const float s = mn > 0.0f ? 1.0f - mn / i : 1.0f;
    const float d = 2.0f * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b));
    if (d == 0.0f)
        return p[ColorGray];
    // The HSI hue: the angle of (2r - g - b, sqrt(3) (g - b)), whose cosine
    // is (2r - g - b) / sqrt(d).
    const float h = slHueAngle(2.0f * r - g - b, 1.7320508f * (g - b));
    return hueMix(6.0f * h / kTwoPi, s, p);
}

SL_Param calcParamLAB(float a, float b, float neutral, float half, const SL_Param* p)
{
    const float fa = a - neutral, fb = b - neutral;
    if (fa == 0.0f && fb == 0.0f)
        return p[ColorGray];
    const float s = std::min(1.0f, std::max(std::fabs(fa), std::fabs(fb)) / half);
    // The turn by 45 degrees puts red where a and b are equal and positive. An angle of 0 becomes
    // 7 pi / 4, so the hue position is 5.25: three parts magenta to one part red.
    float h = slHueAngle(fa, fb) - kQuarterPi;
    if (h < 0.0f)
        h = h + kTwoPi;
    return hueMix(6.0f * h / kTwoPi, s, p);
}

s_doze calcDoze(float r, float g, float b)
{
    s_doze out;
    const float mn = std::min(r, std::min(g, b));
    // The same saturation as in calcParamRGB, written as a ratio of samples, so r, g and b may be
    // in any common unit.
    const float s = mn > 0.0f ? 1.0f - 3.0f * mn / (r + g + b) : 1.0f;
    const float d = 2.0f * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b));
    // Without a hue both weights stay 0, which leaves the colour wholly grey.
    if (!(d > 0.0f))
        return out;
    const float h = slHueAngle(2.0f * r - g - b, 1.7320508f * (g - b));
    float t = h / kTwoPi * 6.0f;
    // A hue that rounded to a full turn is red, as in the pixel pass.
    if (!(t < 6.0f) || !(t >= 0.0f))
        t = 0.0f;
    out.hue0 = static_cast<int>(t);
    out.hue1 = out.hue0 > 4 ? 0 : out.hue0 + 1;
    const float f = t - static_cast<float>(out.hue0);
    // The complement of hueMix's grey weight. With s = 0.5 and t = 1.25, k is 0.9375, doze0 about
    // 0.703, doze1 about 0.234, and grey keeps 0.0625.
    const float k = 1.0f - pow4(1.0f - s);
    out.doze0 = (1.0f - f) * k;
    out.doze1 = f * k;
    return out;
}

void SL_process_plain(DataStorage::PixelPlane& plane, const DataChannel& averageLuminance, const RectT<int>& rect,
                      const SL_Param* params, bool isCustom, DataStorage::ProgressData* progress)
{
    const ColorSpace cs = plane.channelSet(DataStorage::cfAll).colorSpace();
    // The average is read by the plane's own tile index, so the sizes must agree. Other colour
    // spaces skip this test and get their own message below.
    if ((cs == ColorSpace::Gray || cs == ColorSpace::Lab || cs == ColorSpace::RGB) &&
        !(averageLuminance.size() == plane.size))
        throw std::logic_error("Average luminance of another size in SL_process_plain");
    switch (cs) {
    case ColorSpace::Gray:
        processType<Kind::Gray>(plane.channelType(Channel::Gray), plane, averageLuminance, rect, params, progress);
        break;
    case ColorSpace::Lab:
        if (isCustom)
            processType<Kind::LabCustom>(plane.colorChannelType(), plane, averageLuminance, rect, params, progress);
        else
            processType<Kind::Lab>(plane.colorChannelType(), plane, averageLuminance, rect, params, progress);
        break;
    case ColorSpace::RGB:
        if (isCustom)
            processType<Kind::RGBCustom>(plane.colorChannelType(), plane, averageLuminance, rect, params, progress);
        else
            processType<Kind::RGB>(plane.colorChannelType(), plane, averageLuminance, rect, params, progress);
        break;
    default: throw std::logic_error("Unexpected color space in SL_process_plain");
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
