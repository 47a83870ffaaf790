/*
 * Applies the value tables and the saturation step in place to one tile of interleaved pixels,
 * held as bytes, 16-bit samples or floats. A TileContext supplies the tables, the colour space and
 * the conversions, and bindFormat must have matched its tables to the pixel format before a tile
 * is processed. Each tile goes through the table pass first, then saturation works on that result:
 * directly for RGB and Lab, by way of a Lab scratch buffer for CMYK. Both passes poll the cancel
 * flag and may stop midway, so a cancelled tile holds a mix of old and new rows and has to be
 * discarded.
 */
#include "modes/postfilter/PostFilterTiles.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "datastorage/core/ProgressData.h"
#include "modes/clarifex/ClarifexSamples.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

using DataStorage::Channel;
using DataStorage::ColorSpace;
using DataStorage::PixelFormat;
namespace CS = Document::Filters::ClarifexSamples;

namespace {

// A null progress counts as not cancelled. Relaxed order is enough because the flag publishes no
// other data; a late sight of it costs only some extra rows.
bool cancelled(const DataStorage::BaseProgressData* p)
{
    return p && p->cancel.load(std::memory_order_relaxed);
}

// Float samples as the passes see them: non-finite read as 0 or 1, then
// clamped to 0..1.
inline float unitSample(float v)
{
    // The read has to come before the clamp: a NaN fails both comparisons and would otherwise
    // reach the conversion to an index in interpFloat.
    const float x = CS::readSample(v);
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// The 32-step interpolation of the 16-bit lookup, in sample units (unrounded).
inline float interp16(const std::vector<float>& t, uint32_t x)
{
    // With 256 entries and x = 1000, s = 32 * 255 * 1000 / 65535 = 124, so it = 3 and dt = 28: the
    // result weighs entry 3 by 4/32 and entry 4 by 28/32. The 64-bit type keeps the product from
    // wrapping with large tables.
    const uint64_t n = uint64_t(t.size() - 1);
    const uint64_t s = 32u * n * uint64_t(x) / 65535u;
    const size_t it = size_t(s / 32u);
    const uint32_t dt = uint32_t(s % 32u);
    // Besides saving work, this keeps the read in range: x = 65535 gives it = n, the last entry,
    // with dt = 0, and entry n + 1 does not exist.
    if (dt == 0)
        return t[it] * 65535.0f;
    return (float(32u - dt) * t[it] + float(dt) * t[it + 1]) * 65535.0f / 32.0f;
}

// Linear interpolation over a table of any size from one entry up. With 256 entries, x = 0.5 gives
// s = 127.5, the mean of entries 127 and 128.
inline float interpFloat(const std::vector<float>& t, float x)
{
    const int last = int(t.size()) - 1;
    const float s = float(last) * unitSample(x);
    const int it = int(s);
    // At x = 1 the index is the last entry, which has no right-hand neighbour to blend with.
    if (it >= last)
        return t[size_t(last)];
    const float f = s - float(it);
    return (1.0f - f) * t[size_t(it)] + f * t[size_t(it) + 1];
}

// The sample value that stands for 1.0. The general template stays undefined, so a pass
// instantiated for another sample type and using it does not compile.
template <class T>
struct Sample;
template <>
struct Sample<uint8_t> {
    static constexpr float full = 255.0f;
};
template <>
struct Sample<uint16_t> {
    static constexpr float full = 65535.0f;
};
template <>
struct Sample<float> {
    static constexpr float full = 1.0f;
};

// Samples are copied through memcpy because an interleaved byte buffer does not promise the
// alignment of T, and a cast pointer would also break the aliasing rules.
template <class T>
inline T load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <class T>
inline void save(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}

// ---- table pass --------------------------------------------------------

// 8-bit: one byte table per entry, the inversion of CMYK inks folded in.
void tablePassU8(const TileContext& ctx, int w, int h, uint8_t* buf, const PixelFormat& f,
                 const DataStorage::BaseProgressData* progress)
{
    const int n = f.count;
    std::vector<std::array<uint8_t, 256>> luts;
    std::vector<bool> active;
    BuildLutsU8(ctx, n, luts, active);
    const size_t row = size_t(w) * size_t(f.pixelSize);
    // Three channels of one byte each (RGB, Lab, CMY) are walked without the
    // per-entry loop: the common case of a photo.
    const bool packed3 = n == 3 && f.pixelSize == 3 && active[0] && active[1] && active[2];
    for (int y = 0; y < h; ++y) {
        uint8_t* p = buf + size_t(y) * row;
        // This path does not read f.offsets: it relies on entry e lying at byte e of the pixel.
        // All three tables must be active, as an inactive one is filled with zeros and would blank
        // its channel.
        if (packed3) {
            const uint8_t* l0 = luts[0].data();
            const uint8_t* l1 = luts[1].data();
            const uint8_t* l2 = luts[2].data();
            for (int x = 0; x < w; ++x, p += 3) {
                p[0] = l0[p[0]];
                p[1] = l1[p[1]];
                p[2] = l2[p[2]];
            }
        } else {
            for (int x = 0; x < w; ++x, p += f.pixelSize)
                for (int e = 0; e < n; ++e)
                    if (active[size_t(e)])
                        p[f.offsets[e]] = luts[size_t(e)][p[f.offsets[e]]];
        }
        if (cancelled(progress))
            return;
    }
}

template <class T>
void tablePass(const TileContext& ctx, int w, int h, uint8_t* buf, const PixelFormat& f,
               const DataStorage::BaseProgressData* progress)
{
    const int n = f.count;
    // A null pointer marks an entry without a table, whose samples stay as they are. The pointers
    // reach into ctx.table, so its tables must not be changed or resized during the pass.
    std::vector<const std::vector<float>*> tabs(size_t(n), nullptr);
    for (int e = 0; e < n; ++e) {
        const int k = e < int(ctx.channelTables.size()) ? ctx.channelTables[size_t(e)] : s_valueTable::kNoTable;
        if (k >= 0 && k < int(ctx.table->tables.size()))
            tabs[size_t(e)] = &ctx.table->tables[size_t(k)];
    }
    const size_t row = size_t(w) * size_t(f.pixelSize);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = buf + size_t(y) * row;
        for (int x = 0; x < w; ++x, p += f.pixelSize)
            for (int e = 0; e < n; ++e) {
                const std::vector<float>* t = tabs[size_t(e)];
                if (!t)
                    continue;
                uint8_t* s = p + f.offsets[e];
                if constexpr (std::is_same<T, uint16_t>::value) {
                    const uint16_t v = load<uint16_t>(s);
                    // For CMYK the table acts on the complement of the ink: full ink, 65535, is
                    // looked up at 0, and the result is turned back into ink.
                    save<uint16_t>(s, ctx.isCmyk ? uint16_t(65535 - lookupU16(*t, uint16_t(65535 - v)))
                                                 : lookupU16(*t, v));
                } else {
                    const float v = load<float>(s);
                    // The sample is clamped before the complement is taken, so that 1 - v stays
                    // within 0..1; without CMYK, lookupFloat does the clamping itself.
                    save<float>(s, ctx.isCmyk ? 1.0f - lookupFloat(*t, 1.0f - unitSample(v)) : lookupFloat(*t, v));
                }
            }
        if (cancelled(progress))
            return;
    }
}

// ---- saturation --------------------------------------------------------

template <class T>
void saturateRgb(float s, int w, int h, uint8_t* buf, const PixelFormat& f,
                 const DataStorage::BaseProgressData* progress)
{
    // The format must hold all three channels, since the indices go into the offsets unchecked.
    // Going through the offsets lets the channels lie in any order within the pixel.
    const int oR = f.offsets[f.indexOf(Channel::Red)];
    const int oG = f.offsets[f.indexOf(Channel::Green)];
    const int oB = f.offsets[f.indexOf(Channel::Blue)];
    constexpr float full = Sample<T>::full;
    const float inv = 1.0f / full;
    // A positive setting raises the saturation to a power below 1, which keeps 0 and 1 fixed: at s
    // = 1 the power is 0.5, and 0.25 becomes 0.5. A negative one scales it instead, so s = -1
    // gives grey.
    const float power = s >= 0.0f ? 1.0f / (1.0f + s) : 1.0f;
    const size_t row = size_t(w) * size_t(f.pixelSize);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = buf + size_t(y) * row;
        for (int x = 0; x < w; ++x, p += f.pixelSize) {
            float r, g, b;
            if constexpr (std::is_floating_point<T>::value) {
                r = CS::readSample(load<float>(p + oR));
                g = CS::readSample(load<float>(p + oG));
                b = CS::readSample(load<float>(p + oB));
            } else {
                r = float(load<T>(p + oR)) * inv;
                g = float(load<T>(p + oG)) * inv;
                b = float(load<T>(p + oB)) * inv;
            }
            const float cmax = std::max(r, std::max(g, b));
            const float cmin = std::min(r, std::min(g, b));
            const float l = (cmax + cmin) * 0.5f;
            float hue = 0.0f, sat = 0.0f;
            if (cmax != cmin) {
                const float d = cmax - cmin;
                const float den = l < 0.5f ? cmax + cmin : 2.0f - cmax - cmin;
                // Float samples are not clamped here and may lie outside 0..1, so the divisor can
                // be zero with unequal channels: 1.5 and 0.5 give 2 - 1.5 - 0.5 = 0. Such a pixel
                // turns grey.
                sat = den != 0.0f ? d / den : 0.0f;
                if (r >= cmax)
                    hue = (g - b) / d;
                else if (g >= cmax)
                    hue = 2.0f + (b - r) / d;
                else
                    hue = 4.0f + (r - g) / d;
                hue /= 6.0f;
                if (hue < 0.0f)
                    hue += 1.0f;
            }
            // The sat > 0 test also keeps a negative base out of pow, which would give NaN. Float
            // samples of 2 and 1 give sat = 1 / -1 = -1, which passes unchanged and leads back to
            // 2 and 1.
            if (s < 0.0f)
                sat *= 1.0f + s;
            else if (sat > 0.0f)
                sat = std::pow(sat, power);
            if (sat == 0.0f) {
                r = g = b = l;
            } else {
                // Back to RGB with the lightness kept. For 0.6, 0.5, 0.4 and s = 1, l is 0.5 and
                // sat rises from 0.2 to about 0.447, so hi is about 0.724, lo about 0.276, and
                // green, halfway between them, stays 0.5.
                const float d2 = l <= 0.5f ? sat * l : sat * (1.0f - l);
                const float hi = l + d2;
                const float lo = 2.0f * l - hi;
                const float d = 2.0f * d2;
                float h6 = 6.0f * hue;
                if (h6 < 0.0f)
                    h6 += 6.0f;
                // Three sectors, centred on 0, 2 and 4, where red, green or blue is the largest.
                // After the shift h6 runs from -1 to 1: its sign tells which of the other two is
                // the smallest, its size how far the middle one lies above lo.
                if (h6 <= 1.0f || h6 > 5.0f) {
                    if (h6 > 5.0f)
                        h6 -= 6.0f;
                    r = hi;
                    if (h6 < 0.0f) {
                        g = lo;
                        b = lo - h6 * d;
                    } else {
                        b = lo;
                        g = lo + h6 * d;
                    }
                } else if (h6 <= 3.0f) {
                    h6 -= 2.0f;
                    g = hi;
                    if (h6 < 0.0f) {
                        b = lo;
                        r = lo - h6 * d;
                    } else {
                        r = lo;
                        b = lo + h6 * d;
                    }
                } else {
                    h6 -= 4.0f;
                    b = hi;
                    if (h6 < 0.0f) {
                        r = lo;
                        g = lo - h6 * d;
                    } else {
                        g = lo;
                        r = lo + h6 * d;
                    }
                }
            }
            save<T>(p + oR, CS::storeSample<T>(r * full));
            save<T>(p + oG, CS::storeSample<T>(g * full));
            save<T>(p + oB, CS::storeSample<T>(b * full));
        }
        if (cancelled(progress))
            return;
    }
}

// The chroma step on a and b: chroma computed without wrapping, looked up at
// most at the table's last entry, the ratio taken against the entry looked
// up, the new values clamped to the sample range.
template <class T>
void saturateLab(const std::vector<float>& sat, int w, int h, uint8_t* buf, int pixelSize, int oA, int oB,
                 const DataStorage::BaseProgressData* progress)
{
    const size_t row = size_t(w) * size_t(pixelSize);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = buf + size_t(y) * row;
        for (int x = 0; x < w; ++x, p += pixelSize) {
            if constexpr (std::is_floating_point<T>::value) {
                const float da = CS::readSample(load<float>(p + oA)) - kLabCentreFloat;
                const float db = CS::readSample(load<float>(p + oB)) - kLabCentreFloat;
                const float chroma = 2.0f * std::max(std::fabs(da), std::fabs(db));
                // A neutral pixel has no chroma to scale, and skipping it avoids a division by
                // zero below.
                if (chroma == 0.0f)
                    continue;
                const float c = std::min(chroma, 1.0f);
                const float nc = interpFloat(sat, c);
                save<float>(p + oA, CS::storeSample<float>(da * nc / c + kLabCentreFloat));
                save<float>(p + oB, CS::storeSample<float>(db * nc / c + kLabCentreFloat));
            } else {
                constexpr int full = std::is_same<T, uint8_t>::value ? 255 : 65535;
                constexpr int centre = std::is_same<T, uint8_t>::value ? kLabCentreU8 : kLabCentreU16;
                // Distances of 10 and -4 from the centre give a chroma of 20; if the table maps 20
                // to 30, they become 15 and -6. Both axes share one ratio, which keeps the hue
                // direction until a clamp acts. The integer division drops the fraction towards
                // zero.
                const int64_t da = int64_t(load<T>(p + oA)) - centre;
                const int64_t db = int64_t(load<T>(p + oB)) - centre;
                const int64_t chroma = 2 * std::max(da < 0 ? -da : da, db < 0 ? -db : db);
                if (chroma == 0)
                    continue;
                // The cap must come before the narrowing cast: a distance of 128 gives a chroma of
                // 256, which would wrap to 0 as a byte and then divide by zero.
                const int64_t c = std::min<int64_t>(chroma, full);
                int64_t nc;
                if constexpr (std::is_same<T, uint8_t>::value)
                    nc = lookupU8(sat, uint8_t(c));
                else
                    nc = lookupU16(sat, uint16_t(c));
                const int64_t na = std::min<int64_t>(full, std::max<int64_t>(0, da * nc / c + centre));
                const int64_t nb = std::min<int64_t>(full, std::max<int64_t>(0, db * nc / c + centre));
                save<T>(p + oA, T(na));
                save<T>(p + oB, T(nb));
            }
        }
        if (cancelled(progress))
            return;
    }
}

template <class T>
void saturationPass(const TileContext& ctx, int w, int h, uint8_t* buf, uint8_t* lab, const PixelFormat& f,
                    const DataStorage::BaseProgressData* progress)
{
    const s_valueTable& vt = *ctx.table;
    if (vt.saturationTable.empty())
        return;
    // RGB uses the plain saturation setting, while Lab and CMYK read the table built for chroma.
    // Any other colour space keeps the result of the table pass.
    switch (ctx.colorSpace) {
    case ColorSpace::RGB:
        saturateRgb<T>(vt.saturation, w, h, buf, f, progress);
        break;
    case ColorSpace::Lab:
        saturateLab<T>(vt.saturationTable, w, h, buf, f.pixelSize, f.offsets[f.indexOf(Channel::A)],
                       f.offsets[f.indexOf(Channel::B)], progress);
        break;
    case ColorSpace::CMYK: {
        // Without both conversions and the scratch buffer the pixels keep their table pass values;
        // MakeData_Thr::run logs a warning when the conversions are absent.
        if (!ctx.toLab || !ctx.fromLab || !lab)
            return;
        const int count = w * h;
        // The scratch buffer needs room for w * h * 3 samples. The conversion objects are not
        // shared between threads, which is why MakeData_Thr::blocksAtOnce allows one block at a
        // time in this case.
        ctx.toLab->DoTransform(buf, lab, count);
        if (cancelled(progress))
            return;
        // The Lab pixels are tightly packed, three samples each, so a and b lie one and two
        // samples after the start.
        saturateLab<T>(vt.saturationTable, w, h, lab, int(3 * sizeof(T)), int(sizeof(T)), int(2 * sizeof(T)),
                       progress);
        // Checked before converting back, so half-adjusted Lab rows do not reach the buffer, which
        // still holds the table pass result.
        if (cancelled(progress))
            return;
        ctx.fromLab->DoTransform(lab, buf, count);
        break;
    }
    default:
        break;
    }
}

template <class T>
void processTile(const TileContext& ctx, const RectT<int>& tile, uint8_t* buffer, uint8_t* lab, const PixelFormat& f,
                 const DataStorage::BaseProgressData* progress)
{
    // A table size below 2 means there is nothing to apply; saturation is then skipped too, and
    // the buffer stays untouched.
    if (!ctx.table || tile.isEmpty() || ctx.table->tableSize < 2)
        return;
    const int w = tile.right - tile.left, h = tile.bottom - tile.top;
    if constexpr (std::is_same<T, uint8_t>::value)
        tablePassU8(ctx, w, h, buffer, f, progress);
    else
        tablePass<T>(ctx, w, h, buffer, f, progress);
    if (cancelled(progress) || !ctx.hasSaturation)
        return;
    saturationPass<T>(ctx, w, h, buffer, lab, f, progress);
}

} // namespace

// Resolves each format entry to its table once, so that the passes index by entry and not by
// channel. It rewrites shared state, so it has to run before the blocks of a rectangle start in
// parallel, and again when the format or the tables change.
void TileContext::bindFormat(const PixelFormat& format)
{
    channelTables.assign(size_t(format.count), s_valueTable::kNoTable);
    for (int e = 0; e < format.count; ++e) {
        const int c = int(format.entries[e].channel);
        // Only identifiers 0 to 15 may index tableOfChannel; others keep kNoTable and pass through
        // unchanged.
        if (table && c >= 0 && c < 16)
            channelTables[size_t(e)] = table->tableOfChannel[c];
    }
}

// Shared by tablePassU8 and the tile-to-tile path of MakeData_Thr::processBlock, so both map a
// byte the same way. Callers must test active before using a table: one that was not filled holds
// zeros.
void BuildLutsU8(const TileContext& ctx, int count, std::vector<std::array<uint8_t, 256>>& luts,
                 std::vector<bool>& active)
{
    luts.assign(size_t(std::max(count, 0)), std::array<uint8_t, 256>());
    active.assign(size_t(std::max(count, 0)), false);
    if (!ctx.table)
        return;
    for (int e = 0; e < count; ++e) {
        const int k = e < int(ctx.channelTables.size()) ? ctx.channelTables[size_t(e)] : s_valueTable::kNoTable;
        if (k < 0 || k >= int(ctx.table->tables.size()))
            continue;
        active[size_t(e)] = true;
        const std::vector<float>& t = ctx.table->tables[size_t(k)];
        // For CMYK, x = 0 (no ink) is looked up at 255; if that entry is 1.0, the result is 255 -
        // 255 = 0 and blank paper stays blank.
        for (int x = 0; x < 256; ++x)
            luts[size_t(e)][size_t(x)] =
                ctx.isCmyk ? uint8_t(255 - lookupU8(t, uint8_t(255 - x))) : lookupU8(t, uint8_t(x));
    }
}

// Indexes directly without interpolation, so the table must have 256 entries for the full range of
// x.
uint8_t lookupU8(const std::vector<float>& table, uint8_t x)
{
    return CS::storeSample<uint8_t>(table[x] * 255.0f);
}

uint16_t lookupU16(const std::vector<float>& table, uint16_t x)
{
    return CS::storeSample<uint16_t>(interp16(table, x));
}

float lookupFloat(const std::vector<float>& table, float x)
{
    return interpFloat(table, x);
}

// Works in place on rows of width * pixelSize bytes without padding. The lab buffer is used for
// CMYK saturation only and may be null otherwise.
void ProcessTileU8(const TileContext& ctx, const RectT<int>& tile, uint8_t* buffer, uint8_t* lab,
                   const PixelFormat& format, const DataStorage::BaseProgressData* progress)
{
    processTile<uint8_t>(ctx, tile, buffer, lab, format, progress);
}

// The buffer is typed as bytes but holds 16-bit samples at the format's offsets; for CMYK
// saturation, lab needs six bytes per pixel.
void ProcessTileU16(const TileContext& ctx, const RectT<int>& tile, uint8_t* buffer, uint8_t* lab,
                    const PixelFormat& format, const DataStorage::BaseProgressData* progress)
{
    processTile<uint16_t>(ctx, tile, buffer, lab, format, progress);
}

void ProcessTileFloat(const TileContext& ctx, const RectT<int>& tile, uint8_t* buffer, uint8_t* lab,
                      const PixelFormat& format, const DataStorage::BaseProgressData* progress)
{
    processTile<float>(ctx, tile, buffer, lab, format, progress);
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
