/*
 * Renders a vector shapes layer into its raster plane and keeps plane, shape points and layer
 * offset in step when the layer is moved, transformed or adapted to a document's format.
 * UpdateRasterPlane is the centre: it takes path and transform from the holder's shapes, paints
 * the target in chunks on worker threads into pooled scratch images, and either converts the
 * pixels into the plane or, for a gradient fill, writes coverage first and then lays gradient and
 * stroke through it. The gradient and stroke planes sit in one buffer pool entry that layers using
 * the same pool share. Code that moves shape points must settle the layer offset before it
 * renders.
 */
#include "document/ShapesLayer.h"

#include <QPainter>
#include <QPen>
#include <QThreadStorage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/imaging/OpacityBounds.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "document/ApplyCombinerFunction.h"
#include "document/DocumentData.h"
#include "document/DrawGradient.h"
#include "document/DrawGradientThreads_p.h"
#include "document/LayerVisitor.h"
#include "document/PropertyUIFactory.h"
#include "document/TransformGeometry.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorExchange;
using DataStorage::DataChannel;
using DataStorage::GradientData;
using DataStorage::GradientOverlayPolar;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using Region = Ombri::Detail::tRegion<int>;

namespace {

// The image limits of the whole program: sides and pixel count.
constexpr long long kMaxSide = 262144;
// 2^31 pixels. The count binds long before two full sides would: 262144 x 8192 is just allowed,
// 262144 x 8193 is refused.
constexpr long long kMaxPixels = 1LL << 31;

// Zero and negative sides fail. The sides are tested before the product, which therefore stays at
// or below 2^36 and cannot overflow a long long.
bool withinImageLimits(long long w, long long h)
{
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The value must fit an int, since the
// cast does not check it.
int roundAway(double v) { return static_cast<int>(std::round(v)); }

// Decides whether a cached gradient plane can be reused. Stops are compared index by index, so the
// same stops in another order count as different. Locations may differ by 1e-6, the other fields
// have to match exactly.
bool sameStops(const GradientData& a, const GradientData& b)
{
    if (a.points.size() != b.points.size() || a.smoothness != b.smoothness)
        return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const auto& p = a.points[i];
        const auto& q = b.points[i];
        if (std::fabs(double(p.location) - double(q.location)) > 1e-6 || p.colorEnabled != q.colorEnabled ||
            p.opacityEnabled != q.opacityEnabled || p.opacity != q.opacity || !p.color.IsEqual(q.color, false))
            return false;
    }
    return true;
}

// The placement half of the cache test that sameStops begins. Offsets get a tolerance of 1e-6; the
// remaining terms are compared exactly, so a small change of angle or scale redraws the gradient.
bool sameParams(const GradientOverlayPolar& a, const GradientOverlayPolar& b)
{
    return std::fabs(a.offsetX - b.offsetX) <= 1e-6 && std::fabs(a.offsetY - b.offsetY) <= 1e-6 &&
           a.angle == b.angle && a.scale == b.scale && a.type == b.type && a.opacity == b.opacity &&
           a.mode == b.mode && a.reverse == b.reverse && a.dither == b.dither;
}

// True when angle, shear, perspective and scale are neutral within 1e-6. The renderer then treats
// shape pixels as image pixels and skips mapping through the matrix. Translation is not looked at.
bool isPlain(const sDocXForm& f)
{
    const double e = 1e-6;
    return std::fabs(double(f.angle)) <= e && std::fabs(f.shearA) <= e && std::fabs(f.shearB) <= e &&
           std::fabs(f.perspX) <= e && std::fabs(f.perspY) <= e && std::fabs(f.scaleX - 1) <= e &&
           std::fabs(f.scaleY - 1) <= e;
}

// Both types keep nine row-major terms for row vectors, with the translation in terms 6 and 7, so
// they pass over in order without transposing.
QTransform toQTransform(const tAffineTransform<double>& t)
{
    return QTransform(t.m[0], t.m[1], t.m[2], t.m[3], t.m[4], t.m[5], t.m[6], t.m[7], t.m[8]);
}

// Row vectors: p * (a * b) = (p * a) * b.
tAffineTransform<double> multiply(const tAffineTransform<double>& a, const tAffineTransform<double>& b)
{
    tAffineTransform<double> r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += a.m[i * 3 + k] * b.m[k * 3 + j];
            r.m[i * 3 + j] = s;
        }
    return r;
}

// Relies on a default-constructed transform being the identity; only the translation row is set,
// to suit the row vector order of multiply.
tAffineTransform<double> translation(double dx, double dy)
{
    tAffineTransform<double> t;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

// Rounds each edge to the nearest integer instead of outwards, so a box from 0.4 to 10.4 becomes 0
// to 10 and keeps its width.
RectT<int> mappedBox(const tAffineTransform<double>& t, const RectT<int>& r)
{
    RectT<double> out;
    Ombri::Detail::MapRectByMatrix(t, r, out);
    return RectT<int>(roundAway(out.left), roundAway(out.top), roundAway(out.right), roundAway(out.bottom));
}

void fillAlphaZero(PixelPlane& plane, const Region& region)
{
    if (region.isEmpty() || !plane.hasChannel(Channel::Alpha))
        return;
    // The format names alpha alone, so the colour samples under the cleared area keep their
    // values.
    const Channel list[] = {Channel::Alpha, DataStorage::kChannelListEnd};
    DataStorage::fill(plane, region, nullptr, PixelFormat(list, DataStorage::ctUInt8));
}

// An integer alpha channel that holds the full value all over `rect` (the
// gradient of opaque stops): multiplying by it changes nothing.
bool fullyOpaque(const DataChannel& alpha, const RectT<int>& rect)
{
    unsigned char value[8] = {};  // room for any sample type
    if (!alpha.isMonotone(rect, value))
        return false;
    if (alpha.type() == DataStorage::ctUInt8)
        return value[0] == 255;
    if (alpha.type() == DataStorage::ctUInt16) {
        unsigned short v = 0;
        // Copied out bytewise because the buffer is declared as bytes and need not be aligned for
        // a 16-bit read.
        std::memcpy(&v, value, sizeof v);
        return v == 65535;
    }
    // Other sample types are reported as not opaque. The caller then runs the alpha
    // multiplication, which costs time but gives the same picture.
    return false;
}

// One byte a pixel, the alpha channel's.
PixelFormat alphaByte()
{
    const Channel list[] = {Channel::Alpha, DataStorage::kChannelListEnd};
    return PixelFormat(list, DataStorage::ctUInt8);
}

// Clears `width` bytes of each row and leaves the rest of the line alone: a scratch image may be
// wider than the chunk painted into it.
void clear1(unsigned char* pixels, int width, int height, int bytesPerLine)
{
    for (int y = 0; y < height; ++y)
        std::memset(pixels + static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine), 0, static_cast<size_t>(width));
}

// One image per thread and pixel format, so threads need no lock. QThreadStorage owns the pointers
// and deletes a thread's image when that thread ends.
struct cTextPaintStorageHolder {
    QThreadStorage<PrivateText::cTextPaintStorage*> plain;
    QThreadStorage<PrivateText::cTextPaintStorage*> premultiplied;
};

cTextPaintStorageHolder& paintStorage()
{
    static cTextPaintStorageHolder holder;
    return holder;
}

// The chunk size: the scratch images' sides lie within these.
constexpr int kScratchMin = 256;
constexpr int kScratchMax = 2048;
// What the kept scratch images may hold in all between renders.
constexpr long long kScratchKept = 64LL << 20;

// Guards scratchImages; hold it for every access to that list. Being a local static, it is
// constructed on first use, whatever the order of static initialisation.
std::mutex& scratchLock()
{
    static std::mutex lock;
    return lock;
}

// Idle scratch images, oldest first. An image in use is not in this list, which is what keeps two
// painters from getting the same one.
std::vector<QImage>& scratchImages()
{
    static std::vector<QImage> images;
    return images;
}

// A scratch image of at least w x h pixels, kept from an earlier render or new.
QImage acquireScratch(int w, int h, QImage::Format format)
{
    {
        // The lock covers the search only; a new image is allocated after the block ends, so a
        // large allocation does not hold up other threads.
        std::lock_guard<std::mutex> lock(scratchLock());
        std::vector<QImage>& kept = scratchImages();
        // First fit: the image returned may be much larger than asked for and still holds the
        // pixels of its last use. Callers must clear what they read back and use bytesPerLine, not
        // the width, to step through rows.
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i].format() == format && kept[i].width() >= w && kept[i].height() >= h) {
                // Moved out rather than copied: a second reference to the pixel data would make
                // the first write detach and copy the whole image.
                QImage image = std::move(kept[i]);
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
                return image;
            }
    }
    QImage image(w, h, format);
    // QImage reports a failed allocation by being null. Without this check the painter would fail
    // to begin and the layer would silently come out blank.
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

// Takes the image back at the end of the list, then drops images from the front until at most 64
// MiB remain: room for four 2048 x 2048 ARGB32 images of 16 MiB each, or sixteen of one byte a
// pixel.
void releaseScratch(QImage image)
{
    std::lock_guard<std::mutex> lock(scratchLock());
    std::vector<QImage>& kept = scratchImages();
    kept.push_back(std::move(image));
    long long total = 0;
    for (const QImage& i : kept)
        total += i.sizeInBytes();
    // The oldest go first.
    while (total > kScratchKept && !kept.empty()) {
        total -= kept.front().sizeInBytes();
        kept.erase(kept.begin());
    }
}

// Whether 64 rows of `width` bytes from `row0` (`stride` apart) all hold `*value`
// = the first byte.
bool constantBlock(const unsigned char* row0, int width, int rows, int stride, unsigned char* value)
{
    // Needs at least one row and one column, as the first byte is read unconditionally. The row
    // count is `rows`, which is below 64 for a tile cut by the channel's lower edge.
    const unsigned char v = row0[0];
    for (int y = 0; y < rows; ++y) {
        const unsigned char* r = row0 + static_cast<size_t>(y) * static_cast<size_t>(stride);
        // Without an early exit inside the row, so that the loop becomes vector code.
        unsigned char differs = 0;
        for (int x = 0; x < width; ++x)
            differs |= static_cast<unsigned char>(r[x] ^ v);
        // Leaves after the first uneven row. `*value` is written only when the whole block is
        // constant.
        if (differs)
            return false;
    }
    *value = v;
    return true;
}

// Writes the painted coverage of `K` (one byte a pixel, `stride` apart) into an
// 8-bit channel: a tile that K covers and that holds one value throughout
// becomes the shared tile of that value, the others take their rows straight
// from the buffer without reading the old samples; only tiles cut by K's
// edges go through setData. With `zeroTiles` (one entry a tile of the
// channel), the tiles that became the shared zero tile are marked there.
void writeCoverage(DataChannel& channel, const RectT<int>& K, const unsigned char* buffer, int stride,
                   std::vector<unsigned char>* zeroTiles)
{
    // K may reach beyond the channel. Only the part inside is written, while buffer addresses
    // still count from K's own corner.
    const RectT<int> area = K.intersected(channel.rect());
    if (area.isEmpty())
        return;
    // The tiles whose samples inside the channel K covers wholly.
    const int cw = channel.size().width, chh = channel.size().height;
    // The first tile is rounded up and the last one down, so that a tile counts only if K covers
    // it. At the channel's edge the last one is rounded up instead, because a cut tile has no
    // samples beyond. In a channel 300 wide, K from 100 to 280 gives tiles 2 and 3 (128 to 256); K
    // from 100 to 300 gives tiles 2 to 4 (128 to 300).
    const int tx0 = (area.left + 63) / 64, ty0 = (area.top + 63) / 64;
    const int tx1 = area.right == cw ? (cw + 63) / 64 : area.right / 64;
    const int ty1 = area.bottom == chh ? (chh + 63) / 64 : area.bottom / 64;
    RectT<int> inner;
    if (tx1 > tx0 && ty1 > ty0)
        inner = RectT<int>(64 * tx0, 64 * ty0, std::min(64 * tx1, cw), std::min(64 * ty1, chh));
    // Buffer address of a channel position. The buffer's first byte belongs to K's top left
    // corner, not to the channel's.
    auto at = [&](int x, int y) {
        return buffer + static_cast<size_t>(y - K.top) * static_cast<size_t>(stride) + static_cast<size_t>(x - K.left);
    };
    // K covers no tile wholly, so the entire area goes through the general writer, which keeps the
    // neighbouring samples of the touched tiles.
    if (inner.isEmpty()) {
        DataStorage::setData(channel, area, at(area.left, area.top), unsigned(stride));
        return;
    }
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            const int index = channel.tileIndex(tx, ty);
            const RectT<int> t = channel.tileRect(index);
            const unsigned char* src = at(t.left, t.top);
            unsigned char value = 0;
            if (constantBlock(src, t.width(), t.height(), stride, &value)) {
                // No samples are copied for a constant tile. Coverage is constant over wide
                // stretches inside and outside a shape, so this is the common case for large
                // shapes.
                channel.tileFill(index, &value);
                if (zeroTiles && value == 0)
                    (*zeroTiles)[static_cast<size_t>(index)] = 1;
                continue;
            }
            DataChannel::TileReadWrite w(&channel, index, DataChannel::TileReadWrite::QuickProbe,
                                         DataChannel::TileReadWrite::WholeTile);
            // Rows inside a tile lie 64 bytes apart even where the channel's edge makes the tile
            // narrower, so only the source steps by `stride`.
            for (int y = 0; y < t.height(); ++y)
                std::memcpy(w.data + static_cast<size_t>(y) * 64,
                            src + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(t.width()));
            w.done();
        }
    // The strips around the inner tiles.
    const RectT<int> strips[] = {
        RectT<int>(area.left, area.top, area.right, inner.top),
        RectT<int>(area.left, inner.bottom, area.right, area.bottom),
        RectT<int>(area.left, inner.top, inner.left, inner.bottom),
        RectT<int>(inner.right, inner.top, area.right, inner.bottom),
    };
    // The upper and lower strips take the full width including the corners, the side strips only
    // the height of the inner tiles, so no sample is written twice.
    for (const RectT<int>& r : strips)
        if (!r.isEmpty())
            DataStorage::setData(channel, r, at(r.left, r.top), unsigned(stride));
}

// One chunk of the render target; `painted` when anything of the shapes lies in it.
struct sChunk {
    // In the coordinates of the raster plane, already cut to the target.
    RectT<int> K;
    // In gradient mode, the bounds of the painted coverage.
    RectT<int> bounds;
    // Position in the chunk grid. Its parity later decides which chunks may be painted at the same
    // time.
    int row = 0, col = 0;
    // Set by pass 0 alone, since the stroke pass of the same chunk may be running on another
    // thread. A chunk that stays unpainted has its alpha cleared at the end.
    bool painted = false;
};

// What one worker paints with: its own scratch image and painter, and its own
// copies of the path, pens and brush.
struct sChunkPainter {
    sChunkPainter(const QPainterPath& shared, const QPen& p1, const QPen& p2, const QBrush& b, int w, int h,
                  QImage::Format format)
        : path(shared), pen1(p1), pen2(p2), brush(b), image(acquireScratch(w, h, format))
    {
        // Writing an element detaches the copy from the shared path data.
        if (path.elementCount() > 0) {
            // Reads the first point and writes the same values back: the outline stays as it is,
            // only the data becomes private.
            const QPainterPath::Element e = shared.elementAt(0);
            path.setElementPositionAt(0, e.x, e.y);
        }
        // The settings made here last for the painter's whole life. Transform, clip, pen and brush
        // are set again per chunk or pass where they vary.
        painter.begin(&image);
        painter.setPen(pen1);
        painter.setBrush(brush);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    ~sChunkPainter()
    {
        // The painter must let go of the image before the image returns to the pool, where another
        // thread may pick it up at once.
        painter.end();
        releaseScratch(std::move(image));
    }
    // The painter holds the address of this object's own image, so a copy would paint into the
    // wrong one. This is also why the workers' painters are kept behind pointers.
    sChunkPainter(const sChunkPainter&) = delete;
    sChunkPainter& operator=(const sChunkPainter&) = delete;

    QPainterPath path;
    QPen pen1, pen2;
    QBrush brush;
    QImage image;
    QPainter painter;
};

} // namespace

// ---- scratch image

void PrivateText::clear4(unsigned char* pixels, int x, int y, int width, int height, int bytesPerLine)
{
    // A negative size would turn into a huge byte count in the casts to size_t below.
    if (width <= 0 || height <= 0)
        return;
    unsigned char* start = pixels + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
    const size_t row = static_cast<size_t>(width) * 4;
    // When the cleared width fills the whole line, the rows adjoin and a single memset does the
    // work.
    if (row == static_cast<size_t>(bytesPerLine)) {
        std::memset(start, 0, row * static_cast<size_t>(height));
        return;
    }
    for (int i = 0; i < height; ++i)
        std::memset(start + static_cast<size_t>(i) * bytesPerLine, 0, row);
}

// Returns the calling thread's image, which stays owned by the thread storage; a later call with
// the same format returns the same object. It only grows, within 256 to 2048 a side: asked for 300
// x 100 it becomes 300 x 256, asked for 200 x 900 next it becomes 300 x 900. Larger requests are
// capped, so the caller must check the size it got. The pixels are not cleared.
QImage* GetTextPaintStorage(const SizeT<int>& size, bool premultiplied)
{
    QThreadStorage<PrivateText::cTextPaintStorage*>& slot =
        premultiplied ? paintStorage().premultiplied : paintStorage().plain;
    if (!slot.hasLocalData())
        slot.setLocalData(new PrivateText::cTextPaintStorage);
    PrivateText::cTextPaintStorage* image = slot.localData();
    const int w = std::min(2048, std::max(256, image->isNull() ? size.width : std::max(size.width, image->width())));
    const int h =
        std::min(2048, std::max(256, image->isNull() ? size.height : std::max(size.height, image->height())));
    // Assigned through the base class, so the object and pointers to it stay valid while its
    // pixels are replaced. What was painted before is lost.
    if (image->isNull() || image->width() != w || image->height() != h)
        *static_cast<QImage*>(image) =
            QImage(w, h, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    return image;
}

// A target of 5000 x 1000 is painted in chunks of 2048 x 1000. The same limit caps the scratch
// images, so a chunk fits into one of them.
SizeT<int> ShapesChunkSize(const SizeT<int>& target)
{
    return SizeT<int>(std::min(target.width, kScratchMax), std::min(target.height, kScratchMax));
}

namespace Private {

// Creates the entry on first use; the pool keeps it. The key is fixed, so layers of one pool share
// the cache and must test its contents before relying on them. The cast holds only as long as
// nothing else is stored under this key.
sShapesLayerCache* _GetShapesLayerCache_(Scriptable::BufferMgr& pool)
{
    auto& entry = pool.cache(QStringLiteral("ShapesLayerCache"));
    if (!entry)
        entry = new sShapesLayerCache;
    return static_cast<sShapesLayerCache*>(entry.get());
}

} // namespace Private

// ---- properties

ShapesLayer::sShapeProperties::sShapeProperties()
    : fillColor(QColor(Qt::black)), strokeColor(QColor(Qt::black))
{
}

// Compares what the chosen modes use: a changed gradient does not count while the fill is solid,
// nor a changed stroke colour while there is no stroke. A property that newly affects the picture
// has to be added here as well.
bool ShapesLayer::sShapeProperties::IsEqual(const sShapeProperties& o) const
{
    if (fillMode != o.fillMode)
        return false;
    if (fillMode == fmGradient) {
        if (!sameStops(gradient, o.gradient) || !sameParams(gradientParams, o.gradientParams) ||
            alignWithLayer != o.alignWithLayer)
            return false;
    } else if (fillMode == fmSolid) {
        // The gradient's opacity also serves the solid fill; the renderer puts it into the brush's
        // alpha in both modes.
        if (!fillColor.IsEqual(o.fillColor, false) || gradientParams.opacity != o.gradientParams.opacity)
            return false;
    }
    // Width and line styles are compared even when the stroke is off, so a difference there makes
    // the properties unequal though nothing visible changes.
    if (strokeMode != o.strokeMode || strokeStyle != o.strokeStyle || capStyle != o.capStyle ||
        joinStyle != o.joinStyle || strokeWidth != o.strokeWidth)
        return false;
    if (strokeMode == 1 && (!strokeColor.IsEqual(o.strokeColor, false) || strokeOpacity != o.strokeOpacity))
        return false;
    if (strokeMode != 0 && strokeStyle == Qt::CustomDashLine && dashPattern != o.dashPattern)
        return false;
    return true;
}

// ---- holder

ShapesLayer::sDataHolder::sDataHolder() : shapes(new Shapes("ShapesLayer")) {}

// The base is constructed anew rather than copied: the reference count belongs to the object, not
// to its value.
ShapesLayer::sDataHolder::sDataHolder(const sDataHolder& o)
    : RefCounted<MultiThreadedLocks>(), shapes(o.shapes), properties(o.properties), plane(o.plane)
{
}

// The margin the stroke needs on each side of the geometric bounds. Raster size, transform, path
// tests and layer offset all use it, and they fit together only while they use the same value. A 9
// pixel stroke gives 4 with round or bevel joins and 18 with miter joins; widths below 2 give
// none.
int ShapesLayer::sDataHolder::ExtraBounds() const
{
    const sShapeProperties& p = properties;
    if (p.strokeMode == 0 || p.strokeWidth < 2)
        return 0;
    if (p.joinStyle != Qt::MiterJoin)
        return p.strokeWidth / 2;
    // The factor matches the miter limit of 2.0 that UpdateRasterPlane sets on its pen. If one
    // changes, the other must follow, or sharp corners get cut off.
    return static_cast<int>(2.0 * p.strokeWidth);
}

// The size of the raster in shape space. The margin is added without a test for an empty box, so
// even a shape without extent gets room for its stroke.
RectT<int> ShapesLayer::sDataHolder::BoundsBox(BufferMgr& pool) const
{
    const RectT<int> b = shapes ? shapes.constData()->BoundsBox(pool) : RectT<int>();
    const int m = ExtraBounds();
    return RectT<int>(b.left - m, b.top - m, b.right + m, b.bottom + m);
}

// Passes the same margin that BoundsBox adds, so that the transform fits the enlarged raster and
// not the bare outline.
sDocXForm ShapesLayer::sDataHolder::GetXForm(BufferMgr& pool, const PointT<int>& origin) const
{
    if (!shapes)
        return sDocXForm();
    return shapes.constData()->GetXForm(pool, origin, ExtraBounds());
}

// Repaints the raster from the shapes. An empty `region` means everything; otherwise the box
// around it, given in shape space, is mapped and repainted. `offset` and `documentSize` matter
// only for a gradient aligned with the document. `out`, if given, receives the painted and the
// cleared areas, but stays untouched when the function returns early because the target is empty
// or beyond the image limits, so the caller should pass it in empty.
void ShapesLayer::sDataHolder::UpdateRasterPlane(const Region& region, const SizeT<int>& documentSize,
                                                 const PointT<int>& offset, BufferMgr& pool, Region* out,
                                                 int threads)
{
    const sShapeProperties& p = properties;
    const int m = ExtraBounds();
    const RectT<int> B = BoundsBox(pool);
    const int W = B.width(), H = B.height();
    // Remembered now because step 9 may replace the plane, while the old extent is still needed to
    // find what must be cleared.
    const RectT<int> oldRect(plane.size);

    // 2. Nothing visible to draw.
    if (W <= 0 || H <= 0 || (p.strokeMode == 0 && (p.fillMode == fmNone || p.gradientParams.opacity == 0))) {
        // The plane keeps its size and only its alpha is cleared. The whole old extent is
        // reported, since anything in it may have been visible.
        if (!oldRect.isEmpty()) {
            fillAlphaZero(plane, Region() = oldRect);
            if (out)
                *out = oldRect;
        }
        return;
    }
    const bool gradientMode = p.fillMode == fmGradient;

    // 3. Pens and brush.
    QPen pen1(Qt::NoPen), pen2(Qt::NoPen);
    QBrush brush(Qt::NoBrush);
    if (p.fillMode != fmNone) {
        // With a gradient the brush is only a means to measure coverage, so its colour does not
        // matter, but its alpha does: an opacity of 50 paints half coverage.
        QColor c = gradientMode ? QColor(Qt::white) : p.fillColor.GetQColor(CMM::cProfile::ptr_t());
        c.setAlphaF(p.gradientParams.opacity / 100.0);
        brush = QBrush(c);
    }
    if (p.strokeMode != 0) {
        QPen pen;
        pen.setStyle(Qt::PenStyle(p.strokeStyle));
        pen.setCapStyle(Qt::PenCapStyle(p.capStyle));
        pen.setJoinStyle(Qt::PenJoinStyle(p.joinStyle));
        // At least 1, because Qt takes a width of 0 as a cosmetic pen that ignores the transform.
        pen.setWidth(std::max(1, p.strokeWidth));
        pen.setMiterLimit(2.0);
        if (p.strokeStyle == Qt::CustomDashLine) {
            // Qt reads dash lengths in units of the pen width, so the dashes grow with the stroke.
            QVector<qreal> dashes;
            for (float d : p.dashPattern)
                dashes.push_back(double(d));
            pen.setDashPattern(dashes);
        }
        // Without a gradient, pen1 and the brush draw stroke and fill in a single call. With a
        // gradient the stroke must not get into the fill's coverage, so it goes to pen2 for a pass
        // of its own, and pen1 stays without a line.
        pen.setColor(gradientMode ? QColor(Qt::white) : p.strokeColor.GetQColor(CMM::cProfile::ptr_t()));
        (gradientMode ? pen2 : pen1) = pen;
    }

    // 4, 5. Placement and the image rectangle.
    const sDocXForm F = GetXForm(pool, PointT<int>(0, 0));
    // The transform was asked for with a zero origin: the raster is painted relative to its own
    // corner, and the layer's offset does not enter here.
    const bool plain = isPlain(F);
    const RectT<int> shapeRect(0, 0, W, H);
    const RectT<int> I = plain ? shapeRect : mappedBox(F.matrix, shapeRect);
    // A huge stroke margin or shape would need a plane beyond every image limit.
    if (!withinImageLimits(I.width(), I.height())) {
        // Returned before anything is changed, so the previous picture stays visible and usable.
        qCritical("ShapesLayer: a render target of %d x %d pixels exceeds the image limits; the raster is kept",
                  I.width(), I.height());
        return;
    }

    // 6, 7. The clear region and the target.
    Region C;
    // Starts as the whole old extent. Once the new image rectangle is taken away below, what
    // remains is the area the shape has left.
    if (!oldRect.isEmpty())
        C = oldRect;
    RectT<int> T = I;
    if (!region.isEmpty()) {
        // Only the bounding box is used, so a region of scattered parts repaints the space between
        // them too.
        T = region.bounds();
        if (!plain)
            T = mappedBox(F.matrix, T);
        if (!T.isEmpty())
            T = T.intersected(I);
    }
    if (T.isEmpty())
        return;
    // 8.
    C.subtract(I);

    // 9. The plane's size: kept for a small shrink, else the needed size on the tile grid.
    SizeT<int> sz(I.width(), I.height());
    // The areas are counted in long long because the product of two sides may pass the int range.
    const long long oldArea = (long long)plane.size.width * plane.size.height;
    const long long needArea = (long long)sz.width * sz.height;
    // Keeping a slightly large plane avoids a new allocation at each small change. With 1024 x
    // 1024 in hand, a need of 900 x 900 gives a ratio of 1.29 and the plane stays; 700 x 700 gives
    // 2.14 and a new plane of 704 x 704. A plane already of the rounded size comes out equal here
    // and is not replaced either.
    if (!(plane.size.width > sz.width && plane.size.height > sz.height && double(oldArea) / double(needArea) < 1.6)) {
        sz.width = (sz.width + 63) / 64 * 64;
        sz.height = (sz.height + 63) / 64 * 64;
    } else {
        sz = plane.size;
    }
    if (sz.width != plane.size.width || sz.height != plane.size.height) {
        ChannelSet channels = plane.channelSet(DataStorage::cfAll);
        DataStorage::ChannelType type = plane.channelType(Channel::None);
        // A plane that never held pixels has no channels yet: the painted layout.
        if (channels.isEmpty()) {
            channels = ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, true);
            type = DataStorage::ctUInt8;
        }
        PixelPlane fresh(channels, type, sz, plane.profile);
        // Only pixels that survive are carried over: the target is about to be repainted and the
        // area in C to be cleared, so copying those would be wasted.
        if (!oldRect.isEmpty()) {
            Region keep;
            keep = oldRect;
            keep.subtract(T);
            for (const RectT<int>& r : C)
                keep.subtract(r);
            if (!keep.isEmpty())
                DataStorage::copy(fresh, plane, plane.channelSet(DataStorage::cfAll), keep, PointT<int>(0, 0));
        }
        plane = fresh;
    }

    // 10. Gradient mode: the painted alpha goes to A, the stroke to the pool's stroke plane.
    Private::sShapesLayerCache* cache = Private::_GetShapesLayerCache_(pool);
    PixelPlane* S = nullptr;
    if (gradientMode && p.strokeMode != 0) {
        S = &cache->strokePlane;
        // The stroke plane must have the raster plane's size, as tile indices of one are used for
        // the other below. Its samples are 8-bit whatever type the raster has.
        if (S->size.width != plane.size.width || S->size.height != plane.size.height ||
            S->channelSet(DataStorage::cfAll) != plane.channelSet(DataStorage::cfAll)) {
            *S = PixelPlane(plane.channelSet(DataStorage::cfAll), DataStorage::ctUInt8, plane.size, plane.profile);
            // Makes the remembered colour differ from the wanted one, so that the new plane gets
            // its colour fill just below.
            cache->strokeColor.components[0] = -1.0f;
        }
        // The colour channels hold the stroke colour all over and are refilled only when it
        // changes. Each render writes just the alpha.
        if (!p.strokeColor.IsEqual(cache->strokeColor, false)) {
            cache->strokeColor = p.strokeColor;
            const PixelFormat colour = S->pixelFormat(DataStorage::cfColor);
            // At least one byte, so that data() points to real storage.
            std::vector<unsigned char> pixel(static_cast<size_t>(std::max(colour.pixelSize, 1)));
            p.strokeColor.ConvertTo(colour, S->profile, pixel.data());
            DataStorage::fill(*S, RectT<int>(S->size), pixel.data(), colour);
        }
    }

    // 11. The converter of painted pixels into the plane.
    const PixelFormat painted = PixelFormat::qrgbaFormat();
    // Stays null with a gradient, where colours come from the gradient plane. When it is null in
    // the other modes, the painted pixels are handed over in their own format instead.
    SmartPtr<CMM::cProcessing> converter;
    if (!gradientMode)
        converter = DataStorage::GetProcessingCMM(painted, CMM::cProfile::ptr_t(),
                                                  plane.pixelFormat(DataStorage::cfColor | DataStorage::cfAuxiliary),
                                                  plane.profile);

    // 12. Chunks of the scratch images' size.
    const SizeT<int> chunkSize = ShapesChunkSize(SizeT<int>(T.width(), T.height()));
    const int cw = chunkSize.width;
    const int ch = chunkSize.height;
    // Rounded up so that a remainder gets its own chunk: a target of 5000 x 3000 makes 3 columns
    // and 2 rows, the last column being 904 wide.
    const int nr = (T.height() + ch - 1) / ch;
    const int nc = (T.width() + cw - 1) / cw;
    // The one case left out, a single chunk without scaling or rotation, needs neither clip nor
    // inverse mapping, at most a shift.
    const bool general = nr > 1 || nc > 1 || !plain;

    // 13.
    const QPainterPath& P = shapes.constData()->GetQPath(pool);
    std::vector<sChunk> chunks;
    chunks.reserve(static_cast<size_t>(nr) * static_cast<size_t>(nc));
    for (int row = 0; row < nr; ++row)
        for (int col = 0; col < nc; ++col) {
            sChunk c;
            c.row = row;
            c.col = col;
            c.K = RectT<int>(T.left + col * cw, T.top + row * ch, T.left + col * cw + cw, T.top + row * ch + ch)
                      .intersected(T);
            chunks.push_back(c);
        }
    const int passes = gradientMode && S ? 2 : 1;
    // A chunk with two passes counts as two pieces of work, so even a single chunk with gradient
    // and stroke can occupy two threads.
    const int workers = DataStorage::Workers::Count(threads, static_cast<int>(chunks.size()) * passes);

    // Every channel written below is made the plane's own here, on this thread:
    // the workers then write disjoint tiles of unshared channels.
    for (Channel c : plane.channelSet(DataStorage::cfAll))
        plane.channelReadWrite(c);
    if (S)
        S->channelReadWrite(Channel::Alpha);

    // The gradient's passes need coverage only: one byte a pixel, written
    // straight into 8-bit alpha channels.
    const DataChannel* planeAlpha = plane.channelReadOnly(Channel::Alpha);
    const QImage::Format coverageFormat = gradientMode ? QImage::Format_Alpha8 : QImage::Format_ARGB32;
    const PixelFormat coverageByte = alphaByte();
    // The direct route writes bytes into tiles, so it is open to 8-bit alpha only. For other types
    // the pointers below stay null and setData converts the coverage.
    const bool alpha8 = plane.channelType(Channel::Alpha) == DataStorage::ctUInt8;
    DataChannel* planeAlpha8 = gradientMode && alpha8 ? plane.channelReadWrite(Channel::Alpha) : nullptr;
    DataChannel* strokeAlpha8 = S && S->channelType(Channel::Alpha) == DataStorage::ctUInt8
                                    ? S->channelReadWrite(Channel::Alpha)
                                    : nullptr;
    // The stroke's tiles that this render left wholly transparent: compositing
    // them changes nothing. Workers mark tiles of their own chunks only.
    std::vector<unsigned char> strokeZeroTiles(strokeAlpha8 ? static_cast<size_t>(strokeAlpha8->tileCount()) : 0, 0);
    // Never smaller than a chunk, as both have the same upper limit. The lower limit makes images
    // of small shapes interchangeable and so easier to reuse.
    const int scratchW = std::min(kScratchMax, std::max(kScratchMin, T.width()));
    const int scratchH = std::min(kScratchMax, std::max(kScratchMin, T.height()));
    // Each worker paints with its own painter into its own scratch image, from
    // its own copy of the path: the path's lazily computed bounds are written by
    // const calls, so no two threads may hold the same path data.
    std::vector<std::unique_ptr<sChunkPainter>> painters;
    // Made here, before the work starts, because copying the shared path is not left to the
    // workers. The index is the worker's number.
    for (int w = 0; w < workers; ++w)
        painters.emplace_back(new sChunkPainter(P, pen1, pen2, brush, scratchW, scratchH, coverageFormat));

    const QTransform shapeToImage = toQTransform(F.matrix);
    // Pass 0 paints the fill (in gradient mode its coverage, else everything),
    // pass 1 the stroke's coverage into the stroke plane: different channels,
    // so the two passes of a chunk may run at once.
    auto paintChunk = [&](sChunk& chunk, sChunkPainter& wp, int pass) {
        const RectT<int> K = chunk.K;
        if (K.isEmpty())
            return;
        const QPainterPath& path = wp.path;
        QPainter& painter = wp.painter;
        QImage& X = wp.image;
        // Kc is the chunk in shape space, Ke the same grown by the stroke margin. The path test
        // uses Ke, because an outline that lies just outside the chunk may still send its stroke
        // into it.
        if (general) {
            RectT<double> Kc(K.left, K.top, K.right, K.bottom);
            if (!plain)
                Ombri::Detail::MapRectByMatrix(F.inverse, K, Kc);
            RectT<double> Ke(Kc.left - m, Kc.top - m, Kc.right + m, Kc.bottom + m);
            // Cuts to the raster's extent in shape space, 0 to W and 0 to H. An empty rectangle is
            // left alone.
            auto clipToShape = [&](RectT<double>& r) {
                if (r.isEmpty())
                    return;
                r.left = std::max(r.left, 0.0);
                r.top = std::max(r.top, 0.0);
                r.right = std::min(r.right, double(W));
                r.bottom = std::min(r.bottom, double(H));
            };
            clipToShape(Kc);
            clipToShape(Ke);
            // Nothing of the shape can show here. The chunk keeps `painted` false, which adds it
            // to the areas to be cleared instead of leaving old pixels standing.
            if (Kc.isEmpty() || path.isEmpty() ||
                !path.intersects(QRectF(Ke.left, Ke.top, Ke.width(), Ke.height())))
                return;
            // Shape to image first, then the shift that brings the chunk's corner to pixel 0, 0 of
            // the scratch image.
            painter.setTransform(shapeToImage * QTransform::fromTranslate(-K.left, -K.top));
            const double l = std::floor(Kc.left), t = std::floor(Kc.top);
            // Set after the transform, since Qt reads the clip in the current coordinates. It is
            // rounded outwards to keep edge pixels, and replaces the old clip because the painter
            // has probably served another chunk before.
            painter.setClipRect(QRectF(l, t, std::ceil(Kc.right) - l, std::ceil(Kc.bottom) - t), Qt::ReplaceClip);
        } else {
            if (path.isEmpty() ||
                !path.intersects(QRectF(K.left - m, K.top - m, K.width() + 2 * m, K.height() + 2 * m)))
                return;
            // The painter is new for each render and this branch has a single chunk, so without a
            // shift the identity transform is still in place.
            if (K.left != 0 || K.top != 0)
                painter.setTransform(QTransform::fromTranslate(-K.left, -K.top));
        }
        if (gradientMode) {
            auto coverage = [&](DataChannel* alpha8, PixelPlane& target, std::vector<unsigned char>* zeroTiles) {
                // Only the chunk's part is cleared. The drawing may spill beyond it in a larger
                // scratch image, but those pixels are not read back.
                clear1(X.bits(), K.width(), K.height(), X.bytesPerLine());
                painter.drawPath(path);
                if (alpha8)
                    writeCoverage(*alpha8, K, X.constBits(), X.bytesPerLine(), zeroTiles);
                else
                    DataStorage::setData(target, K, X.constBits(), unsigned(X.bytesPerLine()), coverageByte);
            };
            if (pass == 0) {
                // Set on every pass, since the same painter may just have drawn a stroke with the
                // other pen and no brush.
                painter.setBrush(wp.brush);
                painter.setPen(wp.pen1);
                coverage(planeAlpha8, plane, nullptr);
                // Measured while the chunk's samples are fresh, and limited to K, which no other
                // running item writes in this channel.
                if (planeAlpha)
                    chunk.bounds = DataStorage::opacityBounds(*planeAlpha, K);
                chunk.painted = true;
            } else {
                // Draws the outline alone; a brush here would add the interior to the stroke's
                // coverage.
                painter.setBrush(Qt::NoBrush);
                painter.setPen(wp.pen2);
                coverage(strokeAlpha8, *S, &strokeZeroTiles);
            }
            return;
        }
        // The path is blended over what the image holds, so remains of an earlier chunk would
        // shine through.
        PrivateText::clear4(X.bits(), 0, 0, K.width(), K.height(), X.bytesPerLine());
        painter.drawPath(path);
        if (converter) {
            DataStorage::setData(plane, K, X.constBits(), unsigned(X.bytesPerLine()), converter.get());
        } else {
            DataStorage::setData(plane, K, X.constBits(), unsigned(X.bytesPerLine()), painted);
        }
        chunk.painted = true;
    };
    // Neighbouring chunks share tiles when the target does not start on the
    // tile grid: such neighbours are painted in different rounds.
    const bool alignedX = (T.left & 63) == 0, alignedY = (T.top & 63) == 0;
    // Up to four rounds, one per combination of odd and even row and column; Run finishes a round
    // before the next starts. Chunk steps are 2048 pixels, 32 tiles, so with an aligned start the
    // chunks never share a tile and round 0 holds them all.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::pair<sChunk*, int>> items;
        for (sChunk& c : chunks) {
            // With the target at left 10 and top 0, even columns go to round 0 and odd ones to
            // round 1. A single worker cannot collide with itself and takes everything in round 0.
            const int r = workers == 1 ? 0 : ((alignedY ? 0 : (c.row & 1)) * 2 + (alignedX ? 0 : (c.col & 1)));
            if (r != round)
                continue;
            for (int pass = 0; pass < passes; ++pass)
                items.emplace_back(&c, pass);
        }
        DataStorage::Workers::Run(static_cast<int>(items.size()), workers, [&](int item, int worker) {
            const auto& it = items[static_cast<size_t>(item)];
            paintChunk(*it.first, *painters[static_cast<size_t>(worker)], it.second);
        });
    }
    // Returns the scratch images to the pool before the gradient stage, which does not need them.
    painters.clear();

    Region D;
    for (const sChunk& c : chunks) {
        if (c.K.isEmpty())
            continue;
        // From here on D is what was painted and C what has to lose its old alpha, including
        // target chunks the shape does not reach.
        if (c.painted)
            D.add(c.K);
        else
            C.add(c.K);
    }

    // What step 17 clears: never painted, and no longer the shape's.
    Region cleared = C;
    for (const RectT<int>& d : D)
        cleared.subtract(d);

    // 15. The gradient through the painted alpha.
    if (gradientMode && plane.hasChannel(Channel::Alpha)) {
        // Old alpha that is about to be cleared must not widen the gradient's area
        // (a layer-aligned gradient would span the old extent).
        Region valid;
        // The area whose alpha counts: the whole plane, not just the target, because a
        // layer-aligned gradient spans all visible pixels even when a part was repainted.
        valid = RectT<int>(plane.size);
        for (const RectT<int>& r : cleared)
            valid.subtract(r);
        const DataChannel* A = plane.channelReadOnly(Channel::Alpha);
        // The opacity bounds and the gradient's passes below work on rows of
        // tiles: workers never share a tile.
        const int tileRows = (plane.size.height + 63) / 64;
        const int rowWorkers = DataStorage::Workers::Count(threads, tileRows);
        auto tileRow = [](int i) { return RectT<int>(INT_MIN / 2, 64 * i, INT_MAX / 2, 64 * i + 64); };
        // The painted chunks' bounds came with the painting; the rest of the
        // valid area is looked at here. Plain lists for the workers: a
        // region's bounds are cached even by const calls.
        Region validRest = valid;
        for (const RectT<int>& d : D)
            validRest.subtract(d);
        const std::vector<RectT<int>> validRects(validRest.begin(), validRest.end());
        const std::vector<RectT<int>> paintedRects(D.begin(), D.end());
        // One slot for each tile row. Each worker writes only the slot of its own row, so no lock
        // is needed.
        std::vector<RectT<int>> rowBounds(static_cast<size_t>(std::max(tileRows, 0)));
        DataStorage::Workers::Run(tileRows, rowWorkers, [&](int i, int) {
            RectT<int> b;
            for (const RectT<int>& v : validRects) {
                const RectT<int> r = v.intersected(tileRow(i));
                if (r.isEmpty())
                    continue;
                const RectT<int> o = DataStorage::opacityBounds(*A, r);
                // The first box is taken as it is, so the result does not depend on how united
                // treats an empty rectangle.
                if (!o.isEmpty())
                    b = b.isEmpty() ? o : b.united(o);
            }
            rowBounds[static_cast<size_t>(i)] = b;
        });
        RectT<int> OB;
        for (const RectT<int>& b : rowBounds)
            if (!b.isEmpty())
                OB = OB.isEmpty() ? b : OB.united(b);
        // The chunks' bounds were kept per chunk while painting and are merged here, back on the
        // calling thread.
        for (const sChunk& c : chunks)
            if (c.painted && !c.bounds.isEmpty())
                OB = OB.isEmpty() ? c.bounds : OB.united(c.bounds);
        struct sPass {
            DataChannel* dst;
            const DataChannel* src;
        };
        std::vector<sPass> colourPasses;
        const DataChannel* gA = nullptr;
        bool multiplyAlpha = false;
        PointT<int> at;
        // What the gradient plane covers, in the layer's raster.
        RectT<int> gradientArea;
        if (!OB.isEmpty()) {
            // Two cache slots, 0 for a gradient that follows the layer and 1 for one that follows
            // the document, so layers of both kinds do not displace each other's plane.
            const int s = p.alignWithLayer ? 0 : 1;
            const SizeT<int> G = p.alignWithLayer ? OB.size() : documentSize;
            // Where the gradient begins in the raster's coordinates. For the document that is the
            // negated layer offset: a layer at 10, 20 sees the document's corner at -10, -20.
            const PointT<int> origin = p.alignWithLayer ? OB.topLeft() : PointT<int>(-offset.x, -offset.y);
            // The gradient is drawn as far into the plane's first tile as the
            // layer's raster lies off the tile grid, so that the raster reads it
            // tile on tile: a tile wholly inside the shapes takes the gradient's
            // tile itself rather than a copy of its samples.
            const PointT<int> shift(origin.x & 63, origin.y & 63);
            const SizeT<int> E(G.width + shift.x, G.height + shift.y);
            PixelPlane& gp = cache->gradientPlane[s];
            const DataStorage::ChannelType type = plane.channelType(Channel::None);
            const bool formatOk = gp.channelType(Channel::None) == type ||
                                  gp.channelSet(DataStorage::cfAll) == plane.channelSet(DataStorage::cfAll);
            const bool sizeOk = gp.size.width == E.width && gp.size.height == E.height;
            const bool profileOk = gp.profile == plane.profile;
            // The shift is part of the key, since the same gradient drawn at another place in the
            // tile would no longer line up with the raster.
            const bool current = sizeOk && formatOk && profileOk && cache->gradientShift[s] == shift &&
                                 sameStops(cache->gradient[s], p.gradient) &&
                                 sameParams(cache->params[s], p.gradientParams);
            if (!current && G.width > 0 && G.height > 0) {
                // Same size and format but another gradient: the existing plane is simply drawn
                // over.
                if (!sizeOk || !formatOk || !profileOk)
                    gp = PixelPlane(plane.channelSet(DataStorage::cfAll), type, E, plane.profile);
                // Stored together with the drawing, so that the next render finds the key that
                // belongs to these pixels.
                cache->gradient[s] = p.gradient;
                cache->params[s] = p.gradientParams;
                cache->gradientShift[s] = shift;
                DataStorage::GradientOverlayPoints points;
                DataStorage::ConvertGradientOverlay(points, p.gradientParams, RectT<int>(G));
                Region all;
                all = RectT<int>(shift.x, shift.y, shift.x + G.width, shift.y + G.height);
                DataStorage::DrawGradient(&gp, p.gradient, points, all, nullptr, 0, nullptr, threads, shift);
            }
            // A whole number of tiles by construction, also for negative origins: -10 gives a
            // shift of 54 and a start of -64.
            at = PointT<int>(origin.x - shift.x, origin.y - shift.y);
            gradientArea = RectT<int>(origin.x, origin.y, origin.x + G.width, origin.y + G.height);
            gA = gp.channelReadOnly(Channel::Alpha);
            const DataChannel* alpha = plane.channelReadOnly(Channel::Alpha);
            for (Channel c : plane.channelSet(DataStorage::cfColor)) {
                const DataChannel* gc = gp.channelReadOnly(c);
                if (!gc)
                    continue;
                DataChannel* dst = plane.channelReadWrite(c);
                // Probed once here and queued only when an operation for these three types exists.
                // The workers then create their own without testing again.
                if (DataStorage::GetDataProcessing_copy_not_zero(dst->type(), gc->type(), alpha->type()))
                    colourPasses.push_back(sPass{dst, gc});
            }
            // Examined only after a redraw and remembered with the plane; a reused gradient skips
            // the scan.
            if (!current)
                cache->gradientOpaque[s] = gA && fullyOpaque(*gA, RectT<int>(shift.x, shift.y, E.width, E.height));
            // An opaque gradient leaves the painted alpha as it is, so the multiplication is
            // dropped altogether.
            if (gA && !cache->gradientOpaque[s]) {
                DataChannel* a = plane.channelReadWrite(Channel::Alpha);
                multiplyAlpha = DataStorage::GetDataProcessing_mul(a->type(), a->type(), gA->type()) != nullptr;
            }
        }
        DataChannel* alphaRW = plane.channelReadWrite(Channel::Alpha);
        // The pool's stroke plane is shared: outside what was painted now it holds
        // another layer's stroke.
        const bool stroke = S && !D.isEmpty();
        const bool ownBottom = plane.channelSet(DataStorage::cfAll).size() > 1;
        const DataChannel* strokeAlpha = S ? S->channelReadOnly(Channel::Alpha) : nullptr;
        // A tile where the stroke is transparent throughout and the layer's
        // alpha is one value other than zero keeps its samples when composited.
        // (Where the layer is transparent too, the composite still writes the
        // colour samples.)
        // Where the layer is transparent throughout too, the composite leaves
        // the stroke plane's colour: its tiles are taken as they are.
        std::vector<std::pair<DataChannel*, const DataChannel*>> strokeColours;
        if (S)
            for (Channel c : plane.channelSet(DataStorage::cfColor)) {
                const DataChannel* from = S->channelReadOnly(c);
                // All or nothing: if one colour channel is absent or of another type, the list is
                // emptied, because tiles can be taken over as they are only between equal types.
                // Wholly transparent tiles then go through the regular composite.
                if (!from || from->type() != plane.channelType(c)) {
                    strokeColours.clear();
                    break;
                }
                strokeColours.emplace_back(plane.channelReadWrite(c), from);
            }
        // True when the tile can be left out of the composite. This is more than a question: over
        // a transparent layer it also copies the stroke's colour tiles. Call it once the gradient
        // has settled the alpha of this row, and only when strokeZeroTiles is not empty, since
        // that implies strokeAlpha8 is set.
        auto transparentStroke = [&](int tx, int ty) {
            // One index serves both planes because they have the same size.
            const int index = strokeAlpha8->tileIndex(tx, ty);
            if (strokeZeroTiles[static_cast<size_t>(index)] == 0 || alphaRW->type() != DataStorage::ctUInt8 ||
                !alphaRW->isTileMonotone(index))
                return false;
            unsigned char v = 0;
            alphaRW->getTileMonotoneValue(index, &v);
            if (v != 0)
                return true;
            if (strokeColours.empty())
                return false;
            for (const auto& c : strokeColours)
                c.first->tileCopy(index, *c.second, index);
            return true;
        };
        // Each tile row goes through gradient colour, alpha and stroke in one go. The steps depend
        // on each other only within the row, so the rows can run in parallel.
        DataStorage::Workers::Run(tileRows, rowWorkers, [&](int i, int) {
            const RectT<int> band = tileRow(i);
            // Cut to the gradient's area as well, so that the passes do not ask for gradient
            // samples outside it. A document gradient may cover only part of the layer.
            const RectT<int> obBand = OB.intersected(gradientArea).intersected(band);
            if (!obBand.isEmpty()) {
                Region ob;
                ob = obBand;
                // An operation serves one driver call at a time: each worker makes its own.
                for (const sPass& pass : colourPasses) {
                    SmartPtr<DataStorage::BaseDataProcessing> op = DataStorage::GetDataProcessing_copy_not_zero(
                        pass.dst->type(), pass.src->type(), alphaRW->type());
                    DataStorage::DataProcessingResult result(*pass.dst, ob);
                    DataStorage::DataProcessing(*op, result, DataStorage::DataProcessingArgument(*pass.src, at),
                                                DataStorage::DataProcessingArgument(*alphaRW));
                }
                // Must come after the colour passes: they read the layer's alpha as painted, and
                // this step changes it.
                if (multiplyAlpha) {
                    SmartPtr<DataStorage::BaseDataProcessing> op =
                        DataStorage::GetDataProcessing_mul(alphaRW->type(), alphaRW->type(), gA->type());
                    DataStorage::DataProcessingResult result(*alphaRW, ob);
                    DataStorage::DataProcessing(*op, result, DataStorage::DataProcessingArgument(*alphaRW),
                                                DataStorage::DataProcessingArgument(*gA, at));
                }
            }
            if (stroke) {
                // The painted chunks in this row, without the runs of tiles
                // where the stroke is transparent throughout.
                Region d;
                for (const RectT<int>& r : paintedRects) {
                    const RectT<int> piece = r.intersected(band);
                    if (piece.isEmpty())
                        continue;
                    // No tile marks were kept, so the whole piece is composited.
                    if (strokeZeroTiles.empty()) {
                        d.add(piece);
                        continue;
                    }
                    const int tx1 = (piece.right + 63) / 64;
                    int runStart = -1;
                    // Gathers neighbouring tiles into runs. The loop goes one step past the last
                    // tile to close an open run. For a piece from 10 to 300 with tile 2 skipped,
                    // the runs become 10 to 128 and 192 to 300.
                    for (int tx = piece.left / 64; tx <= tx1; ++tx) {
                        const bool skip = tx == tx1 || transparentStroke(tx, i);
                        if (!skip && runStart < 0)
                            runStart = tx;
                        if (skip && runStart >= 0) {
                            d.add(RectT<int>(std::max(piece.left, 64 * runStart), piece.top,
                                             std::min(piece.right, 64 * tx), piece.bottom));
                            runStart = -1;
                        }
                    }
                }
                // The layer is its own bottom, its Alpha the bottom alpha where it
                // has other channels beside it; Normal needs no scratch channel.
                if (!d.isEmpty() && ownBottom)
                    Helpers::ApplyCombinerFunction(plane, d, plane, *S, plane.channelSet(DataStorage::cfAll), alphaRW,
                                                   strokeAlpha, nullptr, PointT<int>(0, 0), PointT<int>(0, 0), 1.0f,
                                                   LayerCombiner::Normal, true, 0);
                else if (!d.isEmpty())
                    Helpers::ApplyCombinerFunction(plane, d, *S, plane.channelSet(DataStorage::cfAll), strokeAlpha,
                                                   PointT<int>(0, 0), PointT<int>(0, 0), 1.0f, LayerCombiner::Normal,
                                                   true, 0);
            }
        });
    }

    // 16.
    if (out) {
        *out = D;
        // Cleared areas have changed as well and must be reported, or their old pixels would stay
        // on screen.
        for (const RectT<int>& r : C)
            out->add(r);
    }
    // 17.
    if (!cleared.isEmpty() && !RectT<int>(plane.size).isEmpty())
        fillAlphaZero(plane, cleared);
}

// ---- layer

ShapesLayer::ShapesLayer() { setObjectName(QStringLiteral("ShapesLayer")); }

ShapesLayer::ShapesLayer(const ShapesLayer& o) : Layer(o), m_holder(o.m_holder) {}

// Returns null when no factory function is registered for this kind of layer, so callers have to
// test the result. The argument is not used.
void* ShapesLayer::MakePropertyUI(const void*) const
{
    const PropertyUIFactory& f = propertyUIFactory();
    return f.shapesLayerUI ? f.shapesLayerUI(this) : nullptr;
}

// The new holder brings its own plane, so bounds computed from the old one no longer apply.
void ShapesLayer::SetDataHolder(const DataHolderPtr& holder)
{
    m_holder = holder;
    SetDirtyOpacityBounds();
}

// The bounds are marked stale when the reference is handed out, not when something is written.
// Fetch it anew for each change instead of keeping it, or bounds computed in between will stay in
// use.
ShapesLayer::DataHolderPtr& ShapesLayer::rwDataHolder()
{
    SetDirtyOpacityBounds();
    return m_holder;
}

const PixelPlane& ShapesLayer::RasterPlane() const
{
    return m_holder ? m_holder.constData()->plane : Layer::RasterPlane();
}

void ShapesLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    std::lock_guard<std::recursive_mutex> lock(cacheLock());
    const PixelPlane* plane = m_holder ? &m_holder.constData()->plane : nullptr;
    // Without pixels there is no alpha to examine. The base class gets no channel, and `changed`
    // is dropped because it would refer to nothing.
    if (!plane || plane->size.width <= 0 || plane->size.height <= 0) {
        Layer::DoOpacityBounds(nullptr, nullptr);
        return;
    }
    Layer::DoOpacityBounds(plane->channelReadOnly(Channel::Alpha), changed);
}

// With the offset the transform leads to document positions, without it to positions in the
// layer's own raster. A layer without a holder gets the default transform.
sDocXForm ShapesLayer::GetXForm(BufferMgr& buffers, bool withOffset) const
{
    if (!m_holder)
        return sDocXForm();
    return m_holder.constData()->GetXForm(buffers, withOffset ? offset() : PointT<int>(0, 0));
}

void ShapesLayer::Translate(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers, XFormStrategy flags)
{
    // The base class goes first, because the repaint below needs the new offset.
    Layer::Translate(delta, size, buffers, flags);
    if (!m_holder)
        return;
    const sShapeProperties& p = m_holder.constData()->properties;
    // A move normally leaves the raster as it is. Only a gradient tied to the document shifts
    // against the shape and has to be painted again.
    if (p.fillMode == fmGradient && !p.alignWithLayer) {
        SetDirtyOpacityBounds();
        m_holder.data()->UpdateRasterPlane(Region(), size, offset(), buffers, nullptr);
    }
}

// Computes this layer's points from those of `source`, not from its own current ones. Repeated
// calls with the same source, as while dragging a handle, therefore do not add up rounding errors.
void ShapesLayer::Transform(const Layer* source, const sDocXForm& form, const SizeT<int>& size, BufferMgr& buffers,
                            XFormStrategy, DataStorage::ProgressData*)
{
    if (form.IsEmpty() || !m_holder)
        return;
    const ShapesLayer* src = dynamic_cast<const ShapesLayer*>(source);
    if (!src || !src->m_holder || !src->m_holder.constData()->shapes)
        return;
    SetDirtyOpacityBounds();
    sDataHolder* holder = m_holder.data();
    if (!holder->shapes)
        return;
    Shapes* shapes = holder->shapes.data();
    const sDocXForm Sf = src->GetXForm(buffers, true);
    // With row vectors the product reads from left to right: shape space to document, to the
    // corner of the transformed contents, through the requested transform, and back to the
    // source's shape space. The points thus stay in the space that Sf describes, and the layer
    // keeps its own transform terms.
    tAffineTransform<double> M = multiply(Sf.matrix, translation(-form.contents.left, -form.contents.top));
    M = multiply(M, form.matrix);
    M = multiply(M, Sf.inverse);
    // The third column of an affine matrix is 0, 0, 1. Anything else needs the division by w
    // below.
    const bool projective =
        std::fabs(M.m[2]) > 1e-6 || std::fabs(M.m[5]) > 1e-6 || std::fabs(M.m[8] - 1) > 1e-6;
    const auto& srcLists = src->m_holder.constData()->shapes.constData()->shapes();
    auto& lists = shapes->rwShapes();
    for (size_t i = lists.size(); i-- > 0;) {
        // Lists without a counterpart in the source are left unchanged, and below only as many
        // points are written as both lists have.
        if (i >= srcLists.size())
            continue;
        Shape_Elements* list = lists[i].data();
        const auto& from = srcLists[i].constData()->elements();
        const int n = int(std::min(from.size(), list->elements().size()));
        for (int j = 0; j < n; ++j) {
            const auto& e = from[size_t(j)];
            double x = e.x * M.m[0] + e.y * M.m[3] + M.m[6];
            double y = e.x * M.m[1] + e.y * M.m[4] + M.m[7];
            if (projective) {
                const double w = e.x * M.m[2] + e.y * M.m[5] + M.m[8];
                x /= w;
                y /= w;
            }
            list->rwElement(j).x = x;
            list->rwElement(j).y = y;
        }
        // Writing through rwElement does not mark anything. Without this call the cached path and
        // bounds would still be the old ones.
        list->SetDirtyBoundsBox(true);
    }
    // Has to precede the rendering: it moves the shape back to the raster's origin and sets the
    // offset that the next call passes on.
    UpdateShapeLayerOffset(holder, this, Sf, buffers);
    holder->UpdateRasterPlane(Region(), size, offset(), buffers, nullptr);
}

// Brings the raster to the document's sample type, channels and profile. With `onlyIfNeeded` set,
// only the base class does its part and the raster is left as it is.
void ShapesLayer::InitValidation(const DocumentData* document, bool onlyIfNeeded) const
{
    Layer::InitValidation(document, onlyIfNeeded);
    if (onlyIfNeeded || !document || !m_holder)
        return;
    const PixelPlane& plane = m_holder.constData()->plane;
    const bool differs = plane.channelType(Channel::None) != document->channelType() ||
                         plane.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary) != document->channelSet() ||
                         plane.profile != document->profile();
    if (!differs)
        return;
    // Keeps the size; an empty plane is replaced too, so that a later render starts out in the
    // document's format.
    PixelPlane fresh(document->channelSet(), document->channelType(), plane.size, document->profile());
    if (plane.size.width > 0 && plane.size.height > 0)
        DataStorage::copy(fresh, plane, plane.channelSet(DataStorage::cfAll), RectT<int>(plane.size),
                          PointT<int>(0, 0));
    SetDirtyOpacityBounds();
    // The holder is the layer's cache-like part: a const layer adapts it.
    m_holder.data()->plane = fresh;
}

void ShapesLayer::Accept(LayerVisitor* visitor) const { visitor->VisitShapesLayer(this); }

// Moves the shape so that its bounds with the stroke margin start at 0, 0, and sets the layer
// offset so that it stays in place in the document. With an identity form, bounds starting at 110
// and a margin of 4, the points move by -106 and the offset becomes 106.
void UpdateShapeLayerOffset(ShapesLayer::sDataHolder* holder, Layer* layer, const sDocXForm& form,
                            Scriptable::BufferMgr& pool)
{
    if (!holder || !holder->shapes)
        return;
    const int m = holder->ExtraBounds();
    const RectT<int> B = holder->shapes.constData()->BoundsBox(pool);
    const int dx = B.left - m, dy = B.top - m;
    if (dx != 0 || dy != 0)
        holder->shapes.data()->ApplyTransform(translation(-dx, -dy));
    RectT<double> mapped;
    // `form` is the transform from before the move, so the box is mapped in the old coordinates. B
    // was taken before the points were shifted and must not be read again here.
    Ombri::Detail::MapRectByMatrix(form.matrix, RectT<int>(dx, dy, B.right + m, B.bottom + m), mapped);
    const PointT<int> at(roundAway(mapped.left), roundAway(mapped.top));
    // The offset is set only when it really changes, which spares the layer a needless update.
    if (at.x != layer->offset().x || at.y != layer->offset().y)
        layer->SetOffset(at);
}

} // namespace Document
} // namespace Ombri
