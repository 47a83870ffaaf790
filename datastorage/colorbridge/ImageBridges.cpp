/*
 * Moves pictures between tiled pixel planes and QImage, in both directions, and makes thumbnails
 * on the way. Thumbnails shrink in two stages: nearest neighbour to twice the wanted size, then
 * CheatScaled averages four samples per pixel. Single channels are drawn through a 256-step colour
 * ramp, while planes are converted with their profile by PixelPlane2QImage. The rest fills a plane
 * from an image, takes an sRGB image into a profile in place and loads cursors from the resources.
 */
#include "datastorage/colorbridge/ImageBridges.h"

#include <QPixmap>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cmm/eXForm_Flags.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/ScaleData.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

namespace {

using Rect = RectT<int>;

// Tiles are kT samples wide and high, so tile index times kT gives the pixel position of a tile.
constexpr int kT = TileDescriptor::kTileSize;

// Nearest integer, halves away from zero.
int64_t roundHalfAway(double v)
{
    return static_cast<int64_t>(v < 0.0 ? v - 0.5 : v + 0.5);
}

int clampToInt(int64_t v)
{
    return int(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// The thumbnail of a w x h source whose longer side becomes `size`; each side
// at least 1.
SizeT<int> thumbnailSize(int w, int h, int size)
{
    // The longer side gets `size` and the other follows the ratio: 4000 x 3000 at 100 gives 100 x
    // 75. At 1000 x 1 the short side rounds to 0 and is raised to 1.
    const double r = double(w) / double(h);
    int64_t tw, th;
    if (r >= 1.0) {
        tw = size;
        th = roundHalfAway(double(size) / r);
    } else {
        th = size;
        tw = roundHalfAway(r * double(size));
    }
    return SizeT<int>(int(std::max<int64_t>(1, tw)), int(std::max<int64_t>(1, th)));
}

// The mean of each of the four bytes of two words, rounded down.
inline uint32_t average(uint32_t a, uint32_t b)
{
    // Adds the bits both bytes share to half of the bits that differ. The mask removes the bit
    // that the shift moves in from the neighbouring byte. Bytes 5 and 8 give 0 + (13 >> 1) = 6.
    return (a & b) + (((a ^ b) >> 1) & 0x7f7f7f7fu);
}

// The ramp index of one sample.
template <class T>
int rampIndex(T v);

template <>
int rampIndex<uint8_t>(uint8_t v)
{
    return v;
}

template <>
int rampIndex<uint16_t>(uint16_t v)
{
    // 257 is 65535/255, so 65535 gives 255. The division rounds down: 256 gives 0 and 257 gives 1.
    return v / 257;
}

template <class F>
int floatIndex(F v)
{
    // Values outside 0..1 are clamped; NaN shows as 0.
    if (!(v > F(0)))
        return 0;
    // Must come before the cast, as infinity and huge values do not fit an integer.
    if (v >= F(1))
        return 255;
    // Rounds to nearest, so 0.5 becomes 127.5 and then 128.
    return int(roundHalfAway(double(v) * 255.0));
}

template <>
int rampIndex<float>(float v)
{
    return floatIndex(v);
}

template <>
int rampIndex<double>(double v)
{
    return floatIndex(v);
}

// Writes the ramp index (Indexed8) or ramp colour (RGB32) of every sample.
template <class T>
void renderChannel(QImage& image, const DataChannel& channel, const QVector<QRgb>& ramp, bool rgb32)
{
    // T must be the sample type of the channel, since tile memory is reinterpreted as T; the
    // switch in DataChannel2QImage picks it.
    const int w = channel.size().width;
    const int h = channel.size().height;
    for (int ty = 0; ty < channel.tileGrid().height; ++ty) {
        // Tiles at the bottom and right edges may reach past the image, so only their part inside
        // it is drawn.
        const int rows = std::min(kT, h - ty * kT);
        for (int tx = 0; tx < channel.tileGrid().width; ++tx) {
            const int cols = std::min(kT, w - tx * kT);
            DataChannel::TileReadOnly tile(&channel, channel.tileIndex(tx, ty));
            if (!tile.data)
                continue;
            const T* samples = reinterpret_cast<const T*>(tile.data);
            for (int y = 0; y < rows; ++y) {
                uchar* line = image.scanLine(ty * kT + y);
                // Rows within a tile are kT samples apart, also in an edge tile of which fewer
                // columns are drawn.
                const T* s = samples + y * kT;
                if (rgb32) {
                    QRgb* d = reinterpret_cast<QRgb*>(line) + tx * kT;
                    for (int x = 0; x < cols; ++x)
                        d[x] = ramp[rampIndex<T>(s[x])];
                } else {
                    uchar* d = line + tx * kT;
                    for (int x = 0; x < cols; ++x)
                        d[x] = uchar(rampIndex<T>(s[x]));
                }
            }
        }
    }
}

} // namespace

bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, int size)
{
    const int w = plane.size.width;
    const int h = plane.size.height;
    // An empty plane counts as success and gives a null image.
    if (w <= 0 || h <= 0) {
        out = QImage();
        return true;
    }
    size = std::max(size, 1);
    // One channel shows in white; a palette index needs its palette, so such a
    // plane takes the colour path.
    if (plane.channelCount == 1) {
        const ChannelSet set = plane.channelSet(cfAll);
        if (!set.isEmpty() && *set.begin() != Channel::Indexed)
            return ThumbnailToQImage(out, plane.channelReadOnly(*set.begin()), QColor(Qt::white), size);
    }
    // 64 bits keep twice the requested size from overflowing in the comparison below.
    const int64_t m = std::max(w, h);
    // Thumbnails are never enlarged; a plane that already fits is converted at its own size.
    if (size >= m)
        return PixelPlane2QImage(out, plane, true);

    QImage image;
    // For 4000 x 3000 at size 100 the intermediate is 200 x 150, and the final step halves it to
    // 100 x 75. Reducing before PixelPlane2QImage also limits the colour conversion to the small
    // plane.
    if (m > 2 * int64_t(size)) {
        // Nearest neighbour to twice the thumbnail size first. The intermediate
        // keeps each channel's own sample type, so planes of mixed types reduce
        // too, and the palette, so palette planes keep their colours.
        const SizeT<int> t = thumbnailSize(w, h, size);
        const SizeT<int> twice(2 * t.width, 2 * t.height);
        PixelPlane small(plane.pixelFormat(cfAll), twice, plane.profile);
        small.palette = plane.palette;
        for (Channel c : plane.channelSet(cfColor | cfAuxiliary)) {
            const DataChannel* from = plane.channelReadOnly(c);
            DataChannel* to = small.channelWriteOnly(c);
            // Sample types must match, and a channel missing on either side is passed over.
            if (from && to && from->type() == to->type())
                scaleData(Nearest, *to, *from, Rect(twice), from->rect(), nullptr);
        }
        if (!PixelPlane2QImage(image, small, true))
            return false;
    } else if (!PixelPlane2QImage(image, plane, true)) {
        return false;
    }
    // Here the longer side is at most about twice `size`, which suits the four samples per pixel
    // of CheatScaled.
    out = CheatScaled_FitToSize(image, size);
    return true;
}

bool ThumbnailToQImage(QImage& out, const DataChannel* channel, const QColor& color, int size)
{
    // No channel is not an error: the result is a null image.
    if (!channel) {
        out = QImage();
        return true;
    }
    size = std::max(size, 1);
    const int w = channel->size().width;
    const int h = channel->size().height;
    const int64_t m = std::max(w, h);
    // A 0 x 0 channel also comes this way, and DataChannel2QImage turns it into a null image.
    if (size >= m) {
        DataChannel2QImage(out, channel, QColor(Qt::black), color, true);
        return true;
    }
    QImage image;
    if (m > 2 * int64_t(size)) {
        const SizeT<int> t = thumbnailSize(w, h, size);
        const SizeT<int> twice(2 * t.width, 2 * t.height);
        // The intermediate keeps the sample type, so the ramp is applied only after the reduction.
        DataChannel small(twice, channel->type());
        scaleData(Nearest, small, *channel, Rect(twice), channel->rect(), nullptr);
        DataChannel2QImage(image, &small, QColor(Qt::black), color, true);
    } else {
        DataChannel2QImage(image, channel, QColor(Qt::black), color, true);
    }
    out = CheatScaled_FitToSize(image, size);
    return true;
}

QImage CheatScaled_FitToSize(const QImage& image, int size)
{
    if (image.isNull())
        return QImage();
    const int w = image.width();
    const int h = image.height();
    const int m = std::max(w, h);
    if (size == m)
        return image.copy();
    // One factor serves both sides, which keeps the proportions. A side that rounds to 0 is raised
    // to 1 by CheatScaled.
    const double f = double(size) / double(m);
    return CheatScaled(image, clampToInt(roundHalfAway(f * w)), clampToInt(roundHalfAway(f * h)));
}

QImage CheatScaled(const QImage& image, int width, int height)
{
    if (image.isNull())
        return QImage();
    // The averaging below works on four 8-bit channels in a 32-bit word, so other formats are
    // converted first. A direct image is only shared, since its rows are just read.
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage src =
        direct ? image
               : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int W = std::max(width, 1);
    const int H = std::max(height, 1);
    QImage dst(W, H, src.format());
    if (dst.isNull() || src.isNull())
        return QImage();

    // Steps in 1/256 of a source pixel.
    const int64_t sx = (int64_t(src.width()) * 256) / W;
    const int64_t sy = (int64_t(src.height()) * 256) / H;
    const int lastRow = src.height() - 1;
    const int lastCol = src.width() - 1;
    for (int y = 0; y < H; ++y) {
        // Takes two source rows per output row, at one quarter and three quarters of the step. The
        // division by 4 gives the first, and sy / 2 more gives the second.
        const int64_t fy = sy / 4 + int64_t(y) * sy;
        const uint32_t* a =
            reinterpret_cast<const uint32_t*>(src.constScanLine(int(std::min<int64_t>(fy >> 8, lastRow))));
        const uint32_t* b = reinterpret_cast<const uint32_t*>(
            src.constScanLine(int(std::min<int64_t>((fy + sy / 2) >> 8, lastRow))));
        uint32_t* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        for (int x = 0; x < W; ++x) {
            // Columns are sampled in the same way. Going from 200 to 100 wide, sx is 512: pixel 0
            // reads columns 128 >> 8 = 0 and 384 >> 8 = 1, and pixel 1 reads 2 and 3. Beyond a 2:1
            // reduction, source pixels between the samples have no influence.
            const int x0 = int(std::min<int64_t>((sx / 4 + int64_t(x) * sx) >> 8, lastCol));
            const int x1 = int(std::min<int64_t>(((3 * sx) / 4 + int64_t(x) * sx) >> 8, lastCol));
            // Each averaging step rounds down, so the samples 0, 1, 1, 1 give 0 and not 1.
            d[x] = average(average(a[x0], a[x1]), average(b[x0], b[x1]));
        }
    }
    return dst;
}

void DataChannel2QImage(QImage& out, const DataChannel* channel, const QColor& low, const QColor& high, bool rgb32)
{
    if (!channel || channel->size().width < 1 || channel->size().height < 1) {
        out = QImage();
        return;
    }
    const int type = channel->type();
    // The four sample types are numbered in a row from ctDouble to ctUInt8. For another type `out`
    // keeps its previous content, unlike the empty channel above, which gives a null image.
    if (type > ctUInt8 || type < ctDouble)
        return;

    QVector<QRgb> ramp(256);
    for (int i = 0; i < 256; ++i) {
        // Blends from low to high; the 127 makes the division round to nearest. With low 0 and
        // high 100, step 128 gives (127 + 12800) / 255 = 50. The sum stays non-negative even when
        // high is darker than low.
        const uint32_t r = uint32_t(255 * low.red() + 127 + i * (high.red() - low.red())) / 255;
        const uint32_t g = uint32_t(255 * low.green() + 127 + i * (high.green() - low.green())) / 255;
        const uint32_t b = uint32_t(255 * low.blue() + 127 + i * (high.blue() - low.blue())) / 255;
        ramp[i] = 0xFF000000u + (r << 16) + (g << 8) + b;
    }
    QImage image(channel->size().width, channel->size().height,
                 rgb32 ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    if (image.isNull())
        return;
    // Indexed8 pixels hold only the ramp index, so the colours must come from this table. For
    // RGB32, renderChannel looks them up itself.
    if (!rgb32)
        image.setColorTable(ramp);
    switch (type) {
    case ctUInt8: renderChannel<uint8_t>(image, *channel, ramp, rgb32); break;
    case ctUInt16: renderChannel<uint16_t>(image, *channel, ramp, rgb32); break;
    case ctFloat: renderChannel<float>(image, *channel, ramp, rgb32); break;
    // Only ctDouble is left here, because the range check has turned other types away.
    default: renderChannel<double>(image, *channel, ramp, rgb32); break;
    }
    out = image;
}

void ConvertQImage_sRGBtoProfile(QImage& image, const SmartPtr<CMM::cProfile>& profile)
{
    if (image.isNull())
        return;
    // The rows are handed to the converter as qrgbaFormat pixels, so the image must first be in a
    // 32-bit format.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const PixelFormat qrgba = PixelFormat::qrgbaFormat();
    const SmartPtr<CMM::cProcessing> converter =
        GetProcessingCMM(qrgba, CMM::cProfile::ptr_t(), qrgba, profile, CMM::icRenderingIntent(-1),
                         CMM::icRenderingIntent(-1), CMM::XFormFlags(CMM::NoPrecalculation));
    // Without a converter the pixels stay as they are, though the image may have changed its
    // format above.
    if (!converter)
        return;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        // Source and destination are the same row, which fits because both sides use the same
        // pixel format.
        converter->DoTransform(line, line, image.width());
    }
}

QCursor LoadResourceCursor(const char* name, int hotX, int hotY)
{
    // A null name becomes an empty text, so the message below has a valid string to print.
    const char* shown = name ? name : "";
    const QString file = QString::fromUtf8(shown);
    QPixmap pixmap(QStringLiteral(":/cursors/") + file);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/cursors/Resources/") + file);
    if (pixmap.isNull()) {
        qCritical("Resource %s not found (searched: :/cursors and :/cursors/Resources)\n", shown);
        // A missing resource still gives a usable cursor; the hot spot passed in is not used then.
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

bool QImage2PixelPlane(PixelPlane& plane, const QImage& image, bool intoExisting, bool addAlpha)
{
    QImage source;
    PixelFormat layout;
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
        source = image;
        layout = PixelFormat::qrgbaFormat();
    } else if (image.format() == QImage::Format_Indexed8 && image.isGrayscale()) {
        // A deep copy, because the rows may be rewritten below while the caller's image must stay
        // unchanged.
        source = image.copy();
        const QVector<QRgb> table = source.colorTable();
        bool ramp = true;
        // Checking red is enough, as isGrayscale has established that red, green and blue agree in
        // the table.
        for (int i = 0; i < table.size(); ++i)
            ramp = ramp && qRed(table[i]) == i;
        // The table is not the identity, so each index is replaced by its gray level. With the
        // table 255, 0, index 0 becomes 255 and index 1 becomes 0; an index past the end of the
        // table becomes 0.
        if (!ramp) {
            for (int y = 0; y < source.height(); ++y) {
                uchar* row = source.scanLine(y);
                for (int x = 0; x < source.width(); ++x)
                    row[x] = row[x] < table.size() ? uchar(qRed(table[row[x]])) : 0;
            }
        }
        const Channel gray[] = {Channel::Gray, kChannelListEnd};
        layout = PixelFormat(gray, ctUInt8);
    } else {
        source = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        layout = PixelFormat::qrgbaFormat();
    }
    const SizeT<int> size(source.width(), source.height());
    const RectT<int> rect(size);
    if (intoExisting) {
        // The existing plane keeps its channels and profile and takes on only the image's size;
        // addAlpha has no effect on this path.
        plane.resize(size, true);
        SmartPtr<CMM::cProcessing> converter =
            GetProcessingCMM(layout, CMM::cProfile::ptr_t(), plane.pixelFormat(cfAll), plane.profile,
                             CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1), CMM::XFormFlags(64));
        for (int y = 0; y < size.height; ++y) {
            const RectT<int> row(0, y, size.width, y + 1);
            // With a converter the row is transformed to the plane's format and profile; otherwise
            // its samples are handed over in their own layout.
            if (!converter.isNull())
                setData(plane, row, source.constScanLine(y), unsigned(source.bytesPerLine()), converter.get());
            else
                setData(plane, row, source.constScanLine(y), unsigned(source.bytesPerLine()), layout);
        }
        return true;
    }
    // The new plane is filled completely before the swap, so `plane` keeps its old content until
    // then.
    PixelPlane fresh(layout, size);
    const bool alphaAdded = addAlpha && layout.indexOf(Channel::Alpha) < 0;
    if (alphaAdded)
        fresh.addChannel(Channel::Alpha, ctUInt8);
    for (int y = 0; y < size.height; ++y)
        setData(fresh, RectT<int>(0, y, size.width, y + 1), source.constScanLine(y), unsigned(source.bytesPerLine()),
                layout);
    // The rows written above hold no alpha when the layout lacks it, so the added channel is
    // filled as opaque here.
    if (alphaAdded) {
        const unsigned char opaque = 255;
        fresh.channelWriteOnly(Channel::Alpha)->fillRect(rect, &opaque);
    }
    plane.swap(fresh);
    return true;
}

} // namespace DataStorage
} // namespace Ombri
