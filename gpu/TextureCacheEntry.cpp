/*
 * Turns a rectangle of one pyramid level into packed 8-bit texels for a texture, hiding
 * undisplayed channels and applying the display profile where one is needed. InitData picks the
 * texel format and one of three modes: Direct reads the source, Converted keeps a pyramid of
 * transformed planes, and Palette transforms the colour table instead of the pixels. GetData then
 * follows that mode, so InitData has to run first, which the constructor sees to. In Converted
 * mode SourcePartialDirty marks changed areas, convertDirty transforms the marked part of a
 * request tile by tile, and packTiles copies the result out. Tiles are 64 x 64 samples throughout.
 */
#include "gpu/TextureCacheEntry.h"

#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <vector>

#include "cmm/CIEColor.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/ColorExchange.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/core/ConvertMemory.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "gpu/simd/Interleave.h"

namespace Ombri {
namespace GPU {

using namespace DataStorage;
using Detail::RectT;

namespace {

// These two words become outputWord in InitData. A non-zero outputWord is what lets a colour
// transform be requested; zero leaves the entry in Direct mode.
constexpr unsigned kWordBGRA = 0x60C99;
constexpr unsigned kWordBGR = 0x60419;
// Pixels per transform call at most, equal to one full tile (64 x 64 = 4096). convertDirty sizes
// its input and output buffers by it, so a larger run would overflow them.
constexpr int kRun = 4096;

// The order is a precedence: InitData takes the first of these that level 0 has and ignores the
// rest, so alpha wins over a mask.
const Channel kAux[4] = {Channel::Alpha, Channel::Mask, Channel::Selection, Channel::Extra};

// Tells readDirect which channels to invert: more ink means a darker texel, while the other
// channels are converted without inversion.
bool isInk(Channel c)
{
    return c == Channel::Cyan || c == Channel::Magenta || c == Channel::Yellow || c == Channel::Black;
}

// The list order is the order of the entries within a texel, so callers must list channels as the
// texture format expects them; a Channel::None entry holds the place of a byte that carries no
// channel.
PixelFormat format8(std::initializer_list<Channel> channels)
{
    PixelFormat f;
    for (Channel c : channels)
        f.addChannel(c, ctUInt8);
    return f;
}

// The cursor arrays of one tile: one per possible format entry.
struct ReadCursors {
    std::vector<DataChannel::TileReadOnly> cursors;
    ReadCursors()
    {
        cursors.reserve(PixelFormat::kMaxEntries);
        for (int i = 0; i < PixelFormat::kMaxEntries; ++i)
            cursors.emplace_back(nullptr, -1);
    }
};

// Write side of the cursor set, used by convertDirty. The cursors are reused from tile to tile, so
// closeAll must run before the next tile is opened.
struct WriteCursors {
    std::vector<DataChannel::TileReadWrite> cursors;
    WriteCursors()
    {
        cursors.reserve(PixelFormat::kMaxEntries);
        for (int i = 0; i < PixelFormat::kMaxEntries; ++i)
            cursors.emplace_back(nullptr, -1);
    }
    // Runs over the full set, including cursors the current format did not open, so the caller
    // need not track how many were in use.
    void closeAll()
    {
        for (DataChannel::TileReadWrite& c : cursors)
            c.done();
    }
};

// One ink sample as the 8-bit texel byte of its inverse, saturating.
unsigned char invertInk(const unsigned char* sample, ChannelType type, bool* ok)
{
    // Integer samples are rounded to the nearest byte without floating point. For 16 bits, v = 0
    // gives (65535 + 127) / 257 = 255, v = 65535 gives 127 / 257 = 0, and v = 32768 gives 32894 /
    // 257 = 127.
    switch (type) {
    case ctUInt8: return static_cast<unsigned char>(255 - sample[0]);
    case ctUInt16: {
        uint16_t v;
        std::memcpy(&v, sample, 2);
        return static_cast<unsigned char>(((65535u - v) + 127u) / 257u);
    }
    case ctFloat:
    case ctDouble: {
        double v;
        if (type == ctFloat) {
            float f;
            std::memcpy(&f, sample, 4);
            v = f;
        } else {
            std::memcpy(&v, sample, 8);
        }
        const double x = std::rint((1.0 - v) * 255.0);
        // Written as a negated comparison so that a NaN sample, which fails every comparison, also
        // ends up as 0 instead of reaching the cast.
        if (!(x > 0.0))
            return 0;
        return x >= 255.0 ? 255 : static_cast<unsigned char>(x);
    }
    default:
        *ok = false;
        return 0;
    }
}

// Zeroes the texels of a rectangle in a destination of rows `pitch` bytes apart.
void clearTexels(unsigned char* dst, unsigned pitch, const RectT<int>& rect, int pixelSize)
{
    // Only the texels of the rectangle are cleared; padding between the row end and the pitch is
    // left alone.
    for (int y = 0; y < rect.height(); ++y)
        std::memset(dst + size_t(y) * pitch, 0, size_t(rect.width()) * size_t(pixelSize));
}

// Four rows of 8-bit samples into n 4-byte texels (sample k of row j at byte
// 4k + j): the scalar reference of Simd::Interleave4_SSE2. The rows never
// overlap the destination.
void interleave4(unsigned char* __restrict out, const unsigned char* __restrict r0, const unsigned char* __restrict r1,
                 const unsigned char* __restrict r2, const unsigned char* __restrict r3, int n)
{
    for (int x = 0; x < n; ++x) {
        // Row 0 goes to the lowest bits, which is byte 0 of the texel on a little-endian machine.
        // Samples 1, 2, 3, 4 give 0x04030201, stored as the bytes 01 02 03 04.
        const uint32_t v = uint32_t(r0[x]) | (uint32_t(r1[x]) << 8) | (uint32_t(r2[x]) << 16) | (uint32_t(r3[x]) << 24);
        std::memcpy(out + 4 * x, &v, 4);
    }
}

// Packs the texel format's channels of `rect` (inside the source) into the
// destination tile by tile: rows of rect width texels, `pitch` bytes apart.
// Skipped entries and channels the source lacks stay as they are.
template <class Source>
void packTiles(const Source& source, int tilesPerRow, const PixelFormat& format, const RectT<int>& rect,
               unsigned char* dst, unsigned pitch)
{
    ReadCursors readers;
    const int px = format.pixelSize;
    // The compilers vectorise the scalar interleave poorly (GCC widens every
    // byte to 32 bits, Clang's byte-store form stays scalar): with the SSE2
    // kernel a 128x128 BGRA node takes 14.5 us instead of 24 us (Release,
    // bench_gpu_texture_grid, uncached level).
    const bool vector = DataStorage::Simd::InstructionTraits::Current() >= DataStorage::Simd::isSSE2;
    auto interleave = vector ? &GPU::Simd::Interleave4_SSE2 : &interleave4;
    // The loop ends are exclusive tile indices. Rows 10 to 130 give tiles 0 up to max(1, 193 / 64)
    // = 3, so tiles 0, 1 and 2. The maximum forces at least one pass, and a part that turns out
    // empty is skipped below.
    for (int ty = rect.top / 64; ty < qMax(rect.top / 64 + 1, (rect.bottom + 63) / 64); ++ty)
        for (int tx = rect.left / 64; tx < qMax(rect.left / 64 + 1, (rect.right + 63) / 64); ++tx) {
            const RectT<int> part = RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(rect);
            if (part.isEmpty())
                continue;
            openTilesReadOnly(readers.cursors.data(), source, format, part, ty * tilesPerRow + tx);
            // Sample index of the part's first pixel within its tile. A part starting at row 70,
            // column 130 lies at tile row 6, column 2, so start = 6 * 64 + 2 = 386.
            const int start = (part.top % 64) * 64 + (part.left % 64);
            unsigned char* out = dst + size_t(part.top - rect.top) * pitch + size_t(part.left - rect.left) * size_t(px);
            if (px == 4 && format.commonType == ctUInt8 && format.count == 4) {
                // Four 8-bit samples a texel (BGRA8, BGRX8): interleaved
                // straight from the tile rows; skipped entries and absent
                // channels give 0.
                static const unsigned char zeros[64] = {};
                const unsigned char* rows[4] = {zeros, zeros, zeros, zeros};
                bool fast = true;
                // Here e counts format entries and k counts open cursors. Skipped entries have no
                // cursor, so k advances only past real channels. For BGRX8, entries 0 to 2 take
                // cursors 0 to 2 and the fourth row stays on the zero samples. An entry whose byte
                // offset is not its index cannot be interleaved this way and sends the tile to the
                // general path.
                for (int e = 0, k = 0; e < 4; ++e) {
                    if (format.offsets[e] != e) {
                        fast = false;
                        break;
                    }
                    if (format.entries[e].channel == Channel::None)
                        continue;
                    if (readers.cursors[size_t(k)].data)
                        rows[e] = readers.cursors[size_t(k)].data;
                    ++k;
                }
                if (fast) {
                    const int n = part.width();
                    for (int y = 0; y < part.height(); ++y) {
                        const int at = start + y * 64;
                        // The zero row holds just 64 samples, enough for one tile row. It must not
                        // be advanced by the in-tile position, which can reach 4095, so rows that
                        // point at it are passed unshifted.
                        const bool skip0 = rows[0] == zeros, skip1 = rows[1] == zeros, skip2 = rows[2] == zeros,
                                   skip3 = rows[3] == zeros;
                        const unsigned char* r0 = skip0 ? zeros : rows[0] + at;
                        const unsigned char* r1 = skip1 ? zeros : rows[1] + at;
                        const unsigned char* r2 = skip2 ? zeros : rows[2] + at;
                        const unsigned char* r3 = skip3 ? zeros : rows[3] + at;
                        interleave(out + size_t(y) * pitch, r0, r1, r2, r3, n);
                    }
                    continue;
                }
            }
            if (px == 1 && format.commonType == ctUInt8 && format.count == 1 && format.offsets[0] == 0 &&
                format.entries[0].channel != Channel::None) {
                // One 8-bit sample a texel (L8, A8): the texel row is the tile
                // row; a channel the source lacks gives 0.
                const DataChannel::TileReadOnly& cursor = readers.cursors[0];
                // The plain copy is valid for one-byte samples only; a channel with another
                // element size is treated like an absent one and gives 0.
                const unsigned char* samples = cursor.data && cursor.channel->elementSize() == 1 ? cursor.data : nullptr;
                for (int y = 0; y < part.height(); ++y) {
                    if (samples)
                        std::memcpy(out + size_t(y) * pitch, samples + start + y * 64, size_t(part.width()));
                    else
                        std::memset(out + size_t(y) * pitch, 0, size_t(part.width()));
                }
                continue;
            }
            // General path for the remaining formats. Each row is cleared first because
            // channels2Flat does not write skipped entries, and their bytes would otherwise show
            // what the buffer held before.
            for (int y = 0; y < part.height(); ++y) {
                std::memset(out + size_t(y) * pitch, 0, size_t(part.width()) * size_t(px));
                channels2Flat(out + size_t(y) * pitch, readers.cursors.data(), format, start + y * 64, part.width());
            }
        }
}

} // namespace

// Decides from bits 16 to 20 of the transform's input word whether textures can use the transform.
// A null result, also given for a null transform, leaves InitData without a processor and so puts
// the entry in Direct mode.
SmartPtr<CMM::cProcessing> GetXFormForTextures(const SmartPtr<CMM::cXForm>& transform)
{
    if (!transform)
        return nullptr;
    const unsigned space = (transform->inputFormat >> 16) & 0x1F;
    if (space != 4 && space != 5 && space != 6 && space != 8)
        return nullptr;
    return GetStaticProcessing(transform);
}

cTextureGrid::sCacheEntry::sCacheEntry(const DataPyramid* p, const ChannelSet& shown,
                                       const SmartPtr<CMM::cProfile>& display)
    : pyramid(p)
{
    // The entry starts at transaction 0, so a SourcePartialDirty call with 0 changes nothing until
    // a later transaction arrives.
    InitData(0, shown, display);
}

cTextureGrid::sCacheEntry::~sCacheEntry() = default;

// Puts the entry in a state where GetData returns false for every request. InitData must return
// straight after calling it, since its later steps would choose a mode again.
void cTextureGrid::sCacheEntry::unsupported()
{
    textureFormat = NoFormat;
    mode = Direct;
    converted.SetEmpty();
    inputWord = outputWord = 0;
    texelFormat.clear();
    transform.reset();
    processor.reset();
    qCritical("Unsupported channel set format\n");
}

// Can be called again on a live entry. The previous transform, processor and converted planes are
// deliberately not reset at the start: later steps compare them with what is now needed and keep
// them when they still fit.
void cTextureGrid::sCacheEntry::InitData(int t, const ChannelSet& shown, const SmartPtr<CMM::cProfile>& display)
{
    transaction = t;
    displayed = shown;
    hiddenRGB = false;
    displayProfile = display;
    inputWord = outputWord = 0;
    textureFormat = NoFormat;

    // The pyramid's colour channels and the first of its special channels.
    ChannelSet colour, special;
    PixelFormat pyramidFormat;
    ChannelType type = ctUInt8;
    // A null pyramid, or one without levels, leaves both channel sets empty. The switch below then
    // ends in unsupported(), so the code after the switch can rely on a pyramid being there.
    if (pyramid && pyramid->levelCount() > 0) {
        const PyramidLevel& l0 = pyramid->level(0);
        colour = l0.channelSet(cfColor);
        for (Channel c : kAux)
            if (l0.hasChannel(c)) {
                special.addChannel(c);
                break;
            }
        ChannelSet all = colour;
        all |= special;
        type = l0.pixelFormat(cfColor | cfAuxiliary).commonType;
        pyramidFormat = PixelFormat(all, type);
    }
    const bool hasAlpha = special.contains(Channel::Alpha);
    sourceFormat = pyramidFormat;
    ChannelSet hidden;
    // Hidden channels are colour channels the pyramid has but the caller does not show. They
    // become skipped entries in sourceFormat, which keeps their place in the pixel, so the layout
    // still matches the input word computed from the full pyramidFormat.
    if (colour != displayed.filter(cfColor)) {
        hidden = colour;
        hidden -= displayed;
        if (!hidden.isEmpty())
            sourceFormat = pyramidFormat.skipped(hidden);
    }
    const ChannelSet shownColour = displayed.filter(cfColor);
    const ColorSpace space = colour.isEmpty() ? ColorSpace::None : colour.colorSpace();
    switch (space) {
    case ColorSpace::None:
        // A pyramid with no colour and one special channel is shown through that channel alone,
        // whichever of the kAux channels it is.
        if (colour.isEmpty() && special.size() == 1) {
            textureFormat = A8;
            texelFormat = format8({*special.begin()});
            break;
        }
        unsupported();
        return;
    case ColorSpace::Gray:
        textureFormat = hasAlpha ? LA8 : L8;
        texelFormat = hasAlpha ? format8({Channel::Gray, Channel::Alpha}) : format8({Channel::Gray});
        break;
    case ColorSpace::RGB:
    case ColorSpace::CMYK:
    case ColorSpace::Lab:
        inputWord = PixelFormat2CMM_PF(pyramidFormat);
        if (inputWord == 0) {
            unsupported();
            return;
        }
        // A single visible colour channel is shown as grey from its own samples. With red alone
        // displayed, the texel format is {Red} in L8, or {Red, Alpha} in LA8. Both words are then
        // 0, so no profile conversion takes place.
        if (shownColour.size() == 1) {
            const Channel one = *shownColour.begin();
            textureFormat = hasAlpha ? LA8 : L8;
            texelFormat = hasAlpha ? format8({one, Channel::Alpha}) : format8({one});
            inputWord = 0;
        } else if (hasAlpha) {
            textureFormat = BGRA8;
            outputWord = kWordBGRA;
            texelFormat = PixelFormat::qrgbaFormat();
        } else {
            textureFormat = BGRX8;
            outputWord = kWordBGR;
            texelFormat = format8({Channel::Blue, Channel::Green, Channel::Red, Channel::None});
        }
        break;
    // The input and output words are the same here because the transform runs in place over the
    // palette's entries, not over pixels.
    case ColorSpace::Indexed:
        textureFormat = BGRA8;
        inputWord = outputWord = PixelFormat2CMM_PF(PixelFormat::qrgbaFormat());
        texelFormat = pyramidFormat;
        break;
    default:
        unsupported();
        return;
    }
    if (outputWord == 0)
        inputWord = 0;
    // The transform writes three bytes per pixel for BGRX8, without the filler byte that the texel
    // has. The filler is put back as 0 when packTiles reads the converted planes with texelFormat.
    processorFormat = texelFormat;
    if (textureFormat == BGRX8)
        processorFormat = format8({Channel::Blue, Channel::Green, Channel::Red});

    // A Lab or CMYK pyramid without a profile is in its colour space's
    // standard profile: without one its texels would have no colour rule.
    SmartPtr<CMM::cProfile> source = pyramid ? pyramid->profileRef() : SmartPtr<CMM::cProfile>();
    if (!source && (space == ColorSpace::Lab || space == ColorSpace::CMYK) && ManagerCMM_Profile())
        source = ManagerCMM_Profile()->Get(ManagerCMM_Profile()->ProfileName(space));
    // The profiles are compared by object: the same profile object on both sides means there is
    // nothing to convert, and the entry reads the source directly.
    const bool needed = inputWord != 0 && source && display && source.get() != display.get();
    if (needed && ManagerCMM_XForm()) {
        const SmartPtr<CMM::cXForm> x =
            ManagerCMM_XForm()->Get(source, inputWord, display, outputWord, nullptr, CMM::icRenderingIntent(-1),
                                    CMM::icRenderingIntent(-1), CMM::XFormFlags(-1));
        // The processor is looked up again only when a different transform object comes back.
        if (x.get() != transform.get()) {
            transform = x;
            processor = GetXFormForTextures(x);
        }
    } else {
        transform.reset();
        processor.reset();
    }

    // Also reached when a transform exists but GetXFormForTextures refused it. The converted
    // planes are dropped, as the samples will come from the pyramid itself.
    if (!processor) {
        mode = Direct;
        hiddenRGB = !hidden.isEmpty() && space == ColorSpace::RGB && (textureFormat == BGRX8 || textureFormat == BGRA8);
        paletteRefresh = bool(pyramid->paletteRef());
        converted.SetEmpty();
        processorFormat = texelFormat;
    } else if (!pyramid->paletteRef()) {
        mode = Converted;
        const PixelFormat planeFormat = texelFormat.withoutSkips();
        const SizeT<int> size = pyramid->level(0).size;
        // Planes of the same size and channels are reused, and just their content is marked stale.
        // The first channel alone carries the mark because convertDirty looks only at that
        // channel's dirty region and converts the channels together.
        if (!converted.levels.empty() && converted.levels[0].plane.size == size &&
            converted.levels[0].plane.channelSet(cfAll) == planeFormat.channels()) {
            converted.InvalidateData(ChannelSet{planeFormat.entries[0].channel});
        } else {
            converted.Init(size, planeFormat, nullptr, -1);
        }
        paletteRefresh = false;
    } else {
        // Pixels stay as indices, so no converted planes are kept; the palette is transformed at
        // the first read.
        mode = Palette;
        paletteRefresh = true;
        converted.SetEmpty();
        processorFormat = pyramidFormat;
    }
}

// Does nothing when called again for the same transaction. Direct and Palette modes read the
// pixels from the pyramid on each request, so only the converted planes need their changed region
// marked.
void cTextureGrid::sCacheEntry::SourcePartialDirty(int t)
{
    if (t == transaction)
        return;
    transaction = t;
    if (mode == Converted && !converted.levels.empty())
        converted.InvalidateData(pyramid->changedRegion,
                                 ChannelSet{converted.levels[0].plane.pixelFormat(cfAll).entries[0].channel});
}

// The order of the tests matters: a hidden RGB channel with a palette must be handled by masking
// the palette before the general hidden-channel case, which reads single channels.
bool cTextureGrid::sCacheEntry::GetData(int level, const RectT<int>& rect, void* dstVoid, unsigned pitch)
{
    if (textureFormat == NoFormat)
        return false;
    unsigned char* dst = static_cast<unsigned char*>(dstVoid);
    // Bytes that no rule produces are 0, never what the buffer held before:
    // each way of reading below either writes every byte or clears first.
    const PyramidLevel& source = pyramid->level(level);

    if (mode == Palette) {
        // The conversion runs at the first read after InitData; clearing the flag lets later reads
        // reuse the converted table.
        if (paletteRefresh) {
            paletteRefresh = false;
            palette = *pyramid->paletteRef();
            processor->DoTransform(palette.entries, palette.entries, int(palette.count));
        }
        getData(source, rect, dst, pitch, palette);
        return true;
    }
    if (mode == Converted) {
        convertDirty(level, rect);
        const PixelPlane& plane = converted.levels[size_t(level)].plane;
        packTiles(plane, plane.tileGrid.width, texelFormat, rect, dst, pitch);
        return true;
    }
    if (hiddenRGB && pyramid->paletteRef()) {
        if (paletteRefresh) {
            paletteRefresh = false;
            palette = *pyramid->paletteRef();
            // The mask always keeps the alpha byte. With red and blue displayed it becomes
            // 0xFFFF00FF, so an entry 0xFF204060 turns into 0xFF200060.
            uint32_t keep = 0xFF000000u;
            if (displayed.contains(Channel::Red))
                keep |= 0x00FF0000u;
            if (displayed.contains(Channel::Green))
                keep |= 0x0000FF00u;
            if (displayed.contains(Channel::Blue))
                keep |= 0x000000FFu;
            for (int i = 0; i < int(palette.count); ++i)
                palette.entries[i] &= keep;
        }
        getData(source, rect, dst, pitch, palette);
        return true;
    }
    if (hiddenRGB || displayed.filter(cfColor).incompleteColorSpace() == ColorSpace::CMYK) {
        // Required before readDirect, which leaves hidden channels, filler bytes and texels
        // outside the level untouched.
        clearTexels(dst, pitch, rect, texelFormat.pixelSize);
        readDirect(level, rect, dst, pitch);
        return true;
    }
    if (pyramid->paletteRef())
        getData(source, rect, dst, pitch, *pyramid->paletteRef());
    else if (source.pixelFormat(cfColor | cfAuxiliary).commonType == ctUInt8)
        packTiles(source, source.tileGrid.width, texelFormat, rect, dst, pitch); // samples copied as they are
    else {
        clearTexels(dst, pitch, rect, texelFormat.pixelSize);
        getData(source, rect, dst, pitch, texelFormat);
    }
    return true;
}

// Brings the converted planes up to date for one request. The work is lazy: areas that stay dirty
// outside the rectangle wait until they are asked for.
void cTextureGrid::sCacheEntry::convertDirty(int level, const RectT<int>& rect)
{
    PyramidLevelPP& target = converted.levels[size_t(level)];
    const PixelFormat planeFormat = target.plane.pixelFormat(cfAll);
    const Channel first = planeFormat.entries[0].channel;
    const Detail::tRegion<int>& dirty = target.dirty[first];
    if (!dirty.Intersects(rect))
        return;
    const PyramidLevel& source = pyramid->level(level);
    const int inPixel = sourceFormat.pixelSize;
    const int outPixel = processorFormat.pixelSize;
    unsigned char* in = GetCMMInpBuf(static_cast<unsigned long>(kRun) * static_cast<unsigned long>(inPixel), true);
    unsigned char* out = GetCMMOutBuf(static_cast<unsigned long>(kRun) * static_cast<unsigned long>(outPixel), false);
    // Hidden samples keep fixed values through the whole request: neutral
    // a* = b* = 0 at L* 50 for Lab (lightness shown as grey), 0 otherwise.
    ChannelSet colour = source.channelSet(cfColor);
    // Differing channel sets mean that something is hidden. The neutral Lab pixel is written once
    // into the whole input buffer; reading the tiles then overwrites the visible samples and
    // leaves the hidden ones neutral. With L* hidden, for example, colours are shown at lightness
    // 50.
    if (sourceFormat.channels() != pyramid->level(0).pixelFormat(cfColor | cfAuxiliary).channels() &&
        colour.colorSpace() == ColorSpace::Lab) {
        const PixelFormat labFormat(colour, sourceFormat.commonType);
        std::vector<unsigned char> grey(size_t(labFormat.pixelSize));
        CMM::sCIELab lab;
        lab.L = 50.0f;
        lab.a = 0.0f;
        lab.b = 0.0f;
        ColorExchange(lab).ConvertTo(labFormat, pyramid->profileRef(), grey.data());
        for (int i = 0; i < kRun; ++i)
            std::memcpy(in + size_t(i) * size_t(inPixel), grey.data(), size_t(labFormat.pixelSize));
    }
    // A separate copy is cut down to the request, because the target's own region must keep the
    // dirty areas that lie outside it.
    Detail::tRegion<int> work = dirty;
    work.intersect(rect);
    ReadCursors readers;
    WriteCursors writers;
    const int tilesPerRow = source.tileGrid.width;
    for (const RectT<int>& r : work) {
        for (int ty = r.top / 64; ty < qMax(r.top / 64 + 1, (r.bottom + 63) / 64); ++ty) {
            for (int tx = r.left / 64; tx < qMax(r.left / 64 + 1, (r.right + 63) / 64); ++tx) {
                const RectT<int> part = RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(r);
                if (part.isEmpty())
                    continue;
                const int tile = ty * tilesPerRow + tx;
                const int uniform = openTilesReadOnly(readers.cursors.data(), source, sourceFormat, part, tile);
                const int start = (part.top % 64) * 64 + (part.left % 64);
                if (uniform == sourceFormat.count) {
                    // One pixel stands for the whole tile, and the converted
                    // tile becomes the shared constant tile of its value: no
                    // private tile is allocated, whatever part was asked for.
                    channels2Flat(in, readers.cursors.data(), sourceFormat, start, 1);
                    processor->DoTransform(in, out, 1);
                    // Channels the converted plane does not hold are passed over; the offsets are
                    // those of the transform's output, not of the texel.
                    for (int e = 0; e < processorFormat.count; ++e) {
                        const Channel c = processorFormat.entries[e].channel;
                        if (c == Channel::None || !target.plane.hasChannel(c))
                            continue;
                        target.plane.channelReadWrite(c)->tileFill(tile, out + processorFormat.offsets[e]);
                    }
                    continue;
                }
                openTilesReadWrite(writers.cursors.data(), target.plane, processorFormat, part, tile,
                                   DataChannel::TileReadWrite::QuickProbe);
                // A part as wide as the tile is contiguous in memory, so it goes through in one
                // call: 20 rows make one run of 1280 pixels, and a full tile gives exactly kRun. A
                // narrower part goes row by row, since a single run would also rewrite samples
                // beside it.
                if (part.width() == 64) {
                    const int n = part.height() * 64;
                    channels2Flat(in, readers.cursors.data(), sourceFormat, start, n);
                    processor->DoTransform(in, out, n);
                    flat2Channels(writers.cursors.data(), out, processorFormat, start, n);
                } else {
                    for (int y = 0; y < part.height(); ++y) {
                        channels2Flat(in, readers.cursors.data(), sourceFormat, start + y * 64, part.width());
                        processor->DoTransform(in, out, part.width());
                        flat2Channels(writers.cursors.data(), out, processorFormat, start + y * 64, part.width());
                    }
                }
                writers.closeAll();
            }
        }
    }
    // Done for each channel, not just the first, so the regions stay in step. Without it the same
    // area would be transformed again at the next request.
    for (int i = 0; i < planeFormat.count; ++i)
        target.dirty.SubtractChannelRegion(planeFormat.entries[i].channel, rect);
}

// Fills the texel bytes one channel at a time, each read in its own sample type. The caller must
// have cleared the destination.
void cTextureGrid::sCacheEntry::readDirect(int level, const RectT<int>& requested, unsigned char* dst, unsigned pitch)
{
    const PyramidLevel& source = pyramid->level(level);
    const RectT<int> rect = requested.intersected(source.rect());
    if (rect.isEmpty())
        return;
    const int px = texelFormat.pixelSize;
    // Clipping may move the top left corner, so the texels are placed relative to the requested
    // rectangle. If the request starts at column -2 and texels have 4 bytes, writing begins 8
    // bytes into the row.
    unsigned char* origin = dst + size_t(rect.top - requested.top) * pitch + size_t(rect.left - requested.left) * size_t(px);
    std::vector<unsigned char> samples;
    for (int e = 0; e < texelFormat.count; ++e) {
        const Channel c = texelFormat.entries[e].channel;
        if (c == Channel::None)
            continue;
        unsigned char* out = origin + texelFormat.offsets[e];
        const bool hidden = hiddenRGB && sourceFormat.indexOf(c) < 0;
        if (hidden)
            continue; // already 0
        if (!source.hasChannel(c)) {
            // A missing alpha channel means opaque, so it is written as 255; other missing
            // channels keep the cleared 0.
            if (c == Channel::Alpha)
                for (int y = 0; y < rect.height(); ++y)
                    for (int x = 0; x < rect.width(); ++x)
                        out[size_t(y) * pitch + size_t(x) * size_t(px)] = 255;
            continue;
        }
        const ChannelType type = source.channelType(c);
        const int size = elementSize(type);
        PixelFormat one;
        one.addChannel(c, type);
        // Holds one channel with tightly packed rows; the zero fill gives samples that getData
        // does not write a defined value.
        samples.assign(size_t(rect.width()) * size_t(rect.height()) * size_t(size), 0);
        getData(source, rect, samples.data(), unsigned(rect.width() * size), one);
        bool ok = true;
        for (int y = 0; y < rect.height() && ok; ++y) {
            const unsigned char* s = samples.data() + size_t(y) * size_t(rect.width()) * size_t(size);
            unsigned char* d = out + size_t(y) * pitch;
            if (isInk(c)) {
                for (int x = 0; x < rect.width() && ok; ++x)
                    d[size_t(x) * size_t(px)] = invertInk(s + size_t(x) * size_t(size), type, &ok);
            } else {
                // The stride of px bytes puts each sample into this channel's byte of the texel
                // and leaves the neighbouring channels as they are.
                convertMemory2D(d, s, ctUInt8, type, rect.width(), 1, px, size, int(pitch), size * rect.width());
            }
        }
        // Set by invertInk for a sample type it cannot handle. The loops stop at that sample, the
        // rest of the channel stays 0, and the remaining channels are still processed.
        if (!ok)
            qCritical("can't convert memory for src type: %d, dst type: %d\n", type, -1);
    }
}

} // namespace GPU
} // namespace Ombri
