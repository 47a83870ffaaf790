/*
 * Renders one pyramid level into a Qt image. Without `force32` the level is wrapped as a plane and
 * handed to the plane conversion. Otherwise a local 32-bit image is allocated, prefilled, read
 * through a colour converter or directly, and assigned to `out` at the end.
 */
#include "datastorage/colorbridge/PyramidLevel2QImage.h"

#include "cmm/eXForm_Flags.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"

namespace Ombri {
namespace DataStorage {

void PyramidLevel2QImage(QImage& out, const PyramidLevel& level, bool force32)
{
    const int w = level.size.width;
    const int h = level.size.height;
    if (w <= 0 || h <= 0) {
        out = QImage();
        return;
    }
    if (!force32) {
        PixelPlane2QImage(out, PixelPlane(level), false);
        return;
    }
    const bool alpha = level.hasChannel(Channel::Alpha);
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        out = QImage();
        return;
    }
    // Channels the level lacks keep these bytes: opaque black.
    image.fill(0xFF000000u);
    // User channels are left out of the source format, so they play no part in choosing the
    // converter.
    const PixelFormat source = level.pixelFormat(cfColor | cfAuxiliary);
    const PixelFormat target = PixelFormat::qrgbaFormat();
    const SmartPtr<CMM::cProcessing> converter =
        GetProcessingCMM(source, level.profile(), target, CMM::cProfile::ptr_t(), CMM::icRenderingIntent(-1),
                         CMM::icRenderingIntent(-1), CMM::XFormFlags(CMM::NoPrecalculation));
    const RectT<int> all(0, 0, w, h);
    const unsigned bpl = unsigned(image.bytesPerLine());
    // A null converter means the samples are read directly in the target layout. The stride comes
    // from Qt rather than from 4 * w, so both paths follow the image's own row spacing.
    if (converter)
        getData(level, all, image.bits(), bpl, converter.get());
    else
        getData(level, all, image.bits(), bpl, target);
    if (!alpha) {
        // RGB32 keeps 0xFF in the alpha byte whatever a converter wrote there.
        for (int y = 0; y < h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] |= 0xFF000000u;
        }
    }
    out = image;
}

} // namespace DataStorage
} // namespace Ombri
