#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"

#include <QVector>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cmm/eXForm_Flags.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace Ombri {
namespace DataStorage {

namespace {

using Rect = RectT<int>;

// Rows read at a time where the image is built through an 8-bit scratch strip.
constexpr int kStripRows = 64;

QVector<QRgb> greyTable()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = 0xFF000000u + (uint32_t(i) << 16) + (uint32_t(i) << 8) + uint32_t(i);
    return table;
}

bool holds(const PixelFormat& format, Channel c)
{
    return format.indexOf(c) >= 0;
}

bool holdsColour(const PixelFormat& format)
{
    for (int i = 0; i < format.count; ++i)
        if (isColorChannel(format.entries[i].channel))
            return true;
    return false;
}

PixelFormat oneByte(Channel c)
{
    PixelFormat f;
    f.addChannel(c, ctUInt8);
    return f;
}

// The alpha byte of a QRgb alone: a missing Alpha channel reads as 255.
PixelFormat alphaByteOnly()
{
    PixelFormat f;
    f.addChannel(Channel::None, ctUInt8);
    f.addChannel(Channel::None, ctUInt8);
    f.addChannel(Channel::None, ctUInt8);
    f.addChannel(Channel::Alpha, ctUInt8);
    return f;
}

// Fills the 32-bit image strip by strip: channel `c` is read as 8-bit samples
// and `toPixel(sample)` gives each pixel's QRgb.
template <class ToPixel>
void fromByteStrips(QImage& image, const PixelPlane& plane, Channel c, ToPixel toPixel)
{
    const int w = plane.size.width;
    const int h = plane.size.height;
    std::vector<unsigned char> strip(size_t(w) * kStripRows);
    const PixelFormat format = oneByte(c);
    for (int top = 0; top < h; top += kStripRows) {
        const int rows = std::min(kStripRows, h - top);
        getData(plane, Rect(0, top, w, top + rows), strip.data(), unsigned(w), format);
        for (int y = 0; y < rows; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(top + y));
            const unsigned char* s = strip.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                line[x] = toPixel(s[x]);
        }
    }
}

// A palette plane in 32 bits: each index looked up in the palette.
void paletteColours(QImage& image, const PixelPlane& plane, bool opaque)
{
    QRgb table[DataPalette::kMaxEntries];
    const DataPalette* palette = plane.palette.constData();
    const int defined = palette ? int(std::max<int64_t>(0, std::min<int64_t>(palette->count, DataPalette::kMaxEntries)))
                                : 0;
    for (int i = 0; i < DataPalette::kMaxEntries; ++i) {
        // Indices the palette does not define show as opaque black.
        QRgb v = i < defined ? palette->entries[i] : 0xFF000000u;
        if (opaque)
            v |= 0xFF000000u;
        table[i] = v;
    }
    fromByteStrips(image, plane, Channel::Indexed, [&](unsigned char i) { return table[i]; });
}

} // namespace

bool PixelPlane2QImage(QImage& out, const PixelPlane& plane, bool forceRGB)
{
    const int w = plane.size.width;
    const int h = plane.size.height;
    if (w <= 0 || h <= 0) {
        out = QImage();
        return true;
    }

    PixelFormat F = plane.pixelFormat(cfColor | cfAuxiliary);
    const bool indexed = holds(F, Channel::Indexed);
    const bool alpha = holds(F, Channel::Alpha);
    QImage::Format format;
    if (indexed && !forceRGB) {
        format = QImage::Format_Indexed8;
    } else if (!holds(F, Channel::Gray) || forceRGB) {
        if (F.count == 1 && !forceRGB)
            format = QImage::Format_Indexed8;
        else
            format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    } else if (!alpha) {
        format = QImage::Format_Indexed8;
    } else {
        const DataChannel* a = plane.channelReadOnly(Channel::Alpha);
        if (a && a->isMonotone(nullptr)) {
            F.removeChannel(Channel::Alpha);
            format = QImage::Format_Indexed8;
        } else {
            format = QImage::Format_ARGB32;
        }
    }

    QImage image(w, h, format);
    if (image.isNull()) {
        // Qt refused the allocation (too large): nothing to show.
        out = QImage();
        return true;
    }
    const unsigned int bpl = unsigned(image.bytesPerLine());

    if (format == QImage::Format_Indexed8) {
        const PixelFormat T = oneByte(F.count > 0 ? F.entries[0].channel : Channel::None);
        const DataPalette* palette = plane.palette.constData();
        if (indexed && palette && palette->count > 0) {
            const int n = int(std::min<int64_t>(palette->count, DataPalette::kMaxEntries));
            QVector<QRgb> table(n);
            for (int i = 0; i < n; ++i)
                table[i] = palette->entries[i];
            image.setColorTable(table);
        } else {
            image.setColorTable(greyTable());
        }
        const SmartPtr<CMM::cProcessing> converter =
            indexed ? SmartPtr<CMM::cProcessing>()
                    : GetProcessingCMM(F, plane.profile, T, CMM::cProfile::ptr_t(), CMM::icRenderingIntent(-1),
                                       CMM::icRenderingIntent(-1), CMM::XFormFlags(CMM::NoPrecalculation));
        if (converter)
            getData(plane, Rect(0, 0, w, h), image.bits(), bpl, converter.get());
        else
            getData(plane, Rect(0, 0, w, h), image.bits(), bpl, T);
        out = image;
        return true;
    }

    const bool opaque = format == QImage::Format_RGB32;
    // Whether the alpha bytes still have to come from the plane (255 without Alpha).
    bool readAlpha = alpha;
    if (indexed) {
        paletteColours(image, plane, opaque);
    } else if (!holdsColour(F)) {
        // No colour to convert: the first channel that is not Alpha shows as grey.
        Channel c = F.count > 0 ? F.entries[0].channel : Channel::None;
        for (int i = 0; i < F.count; ++i)
            if (F.entries[i].channel != Channel::Alpha) {
                c = F.entries[i].channel;
                break;
            }
        if (c == Channel::None)
            image.fill(0xFF000000u);
        else
            fromByteStrips(image, plane, c, [](unsigned char v) {
                return 0xFF000000u + (uint32_t(v) << 16) + (uint32_t(v) << 8) + uint32_t(v);
            });
    } else {
        const PixelFormat T = PixelFormat::qrgbaFormat();
        const SmartPtr<CMM::cProcessing> converter =
            GetProcessingCMM(F, plane.profile, T, CMM::cProfile::ptr_t(), CMM::icRenderingIntent(-1),
                             CMM::icRenderingIntent(-1), CMM::XFormFlags(CMM::NoPrecalculation));
        if (converter) {
            getData(plane, Rect(0, 0, w, h), image.bits(), bpl, converter.get());
            // The converter carries Alpha across; without it the alpha bytes
            // are whatever it wrote there.
            readAlpha = !alpha;
        } else {
            // Without a conversion only the channels the plane shares with the
            // image are read: start from opaque black.
            if (!plane.hasChannel(Channel::Red) || !plane.hasChannel(Channel::Green) ||
                !plane.hasChannel(Channel::Blue))
                image.fill(0xFF000000u);
            getData(plane, Rect(0, 0, w, h), image.bits(), bpl, T);
            readAlpha = false;
        }
    }
    if (readAlpha)
        getData(plane, Rect(0, 0, w, h), image.bits(), bpl, alphaByteOnly());
    out = image;
    return true;
}

} // namespace DataStorage
} // namespace Ombri
