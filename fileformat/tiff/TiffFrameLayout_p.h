#pragma once
// What the full-size and the scaled reader frames take of a directory, checked
// before either makes anything: image and tile sizes within the limits, a
// layout and depth the frame serves, enough samples per pixel, and the sizes
// of a stored row and chunk. Included only by the two frame headers.

#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffSampleRules.h"

#include <QtGlobal>

#include <climits>
#include <cstdint>
#include <type_traits>

#include "datastorage/planes/PixelFormat.h"
#include "document/TransformGeometry.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace FrameLayout {

// A buffer larger than this is refused unless the whole image needs as much:
// a hostile tile size or SamplesPerPixel could otherwise ask for gigabytes
// before the first byte is read.
constexpr uint64_t kMaxBufferBytes = uint64_t(256) << 20;

[[noreturn]] inline void readError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// a * b, held at UINT64_MAX instead of wrapping.
inline uint64_t mulSat(uint64_t a, uint64_t b)
{
    if (a != 0 && b > UINT64_MAX / a)
        return UINT64_MAX;
    return a * b;
}

struct Layout {
    uint32_t W = 0, H = 0;
    bool palette = false, alpha = false, contiguous = true, tiled = false;
    bool logCodec = false;  // LogL or LogLuv, which deliver 16-bit samples
    uint32_t N = 0;        // channels of the plane: colours, then alpha
    uint64_t S = 0;        // SamplesPerPixel
    uint64_t passes = 1;   // one per stored plane read
    uint64_t s1 = 0;       // samples of a stored pixel in one plane
    uint64_t cw = 0, ch = 0, across = 1, chunksPerPass = 0, rowsPerStrip = 0;
    uint64_t rowBytes = 0, chunkBytes = 0, rowWords = 0, chunkWords = 0, imageBytes = 0;
    uint64_t depthSurplus = 0;  // words a tile of depth above 1 holds past its first slice
};

// The checks and sizes for reading the directory into `layout` with sample
// rule R; "Read error!" where the directory does not cover the read.
template <class R>
Layout Check(TiffFileStruct& t, DataStorage::ColorSpace layout)
{
    using DataStorage::ColorSpace;
    Layout l;
    l.W = t.ImageWidth;
    l.H = t.ImageLength;
    if (l.W == 0 || l.H == 0 || !WithinImageLimits(l.W, l.H) || !t.Codec())
        readError();
    if (layout != ColorSpace::Gray && layout != ColorSpace::RGB && layout != ColorSpace::CMYK &&
        layout != ColorSpace::Lab)
        readError();
    l.palette = t.PhotometricInterpretation == 3;
    if (l.palette && layout != ColorSpace::RGB)
        readError();
    // LogL and LogLuv codecs deliver 16-bit samples whatever the directory's
    // depth records; every other directory must have the member's depth.
    l.logCodec = t.Compression == 34676 || t.Compression == 34677;
    if (t.BitsPerSample != R::kBits && !(l.logCodec && std::is_same<R, TiffRules::Int16Rule>::value))
        readError();
    if (t.Predictor == 3 && !R::IsFloat)
        readError();

    l.alpha = !t.ExtraSamples.empty();
    l.contiguous = t.PlanarConfiguration != 2;
    l.tiled = t.Tiled;
    const uint32_t colours = layout == ColorSpace::Gray ? 1u : layout == ColorSpace::CMYK ? 4u : 3u;
    l.N = colours + (l.alpha ? 1u : 0u);
    l.S = t.SamplesPerPixel;
    const uint64_t taken = l.palette ? 1u + (l.alpha ? 1u : 0u) : l.N;
    if (l.S < taken)
        readError();
    l.passes = l.contiguous ? 1u : taken;
    l.s1 = l.contiguous ? l.S : 1;
    l.rowsPerStrip = l.H;
    if (l.tiled) {
        if (t.TileWidth == 0 || t.TileLength == 0 || t.TileDepth == 0 || !WithinImageLimits(t.TileWidth, t.TileLength))
            readError();
        l.cw = t.TileWidth;
        l.ch = t.TileLength;
        l.across = (uint64_t(l.W) + l.cw - 1) / l.cw;
        l.chunksPerPass = l.across * ((uint64_t(l.H) + l.ch - 1) / l.ch);
    } else {
        l.rowsPerStrip = (t.RowsPerStrip == 0 || t.RowsPerStrip > l.H) ? l.H : t.RowsPerStrip;
        l.cw = l.W;
        l.ch = 1;
        l.chunksPerPass = (uint64_t(l.H) + l.rowsPerStrip - 1) / l.rowsPerStrip;
    }
    l.rowBytes = (mulSat(l.cw * R::kBits, l.s1) + 7) / 8;
    l.chunkBytes = mulSat(l.rowBytes, l.ch);
    l.rowWords = R::RowWords(l.rowBytes);
    l.chunkWords = l.rowWords * l.ch;
    l.imageBytes = mulSat((mulSat(uint64_t(l.W) * R::kBits, l.S) + 7) / 8, l.H);
    if ((l.chunkBytes > kMaxBufferBytes && l.chunkBytes > l.imageBytes) || l.chunkBytes > uint64_t(INT_MAX) - 16)
        readError();
    l.depthSurplus = l.tiled ? mulSat(l.chunkWords, uint64_t(t.TileDepth) - 1) : 0;
    return l;
}

} // namespace FrameLayout
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
