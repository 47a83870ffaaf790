/*
 * Finds the display profile for a widget's screen and converts single colours into it; callers can
 * keep the key with a converted colour and convert again when a new key differs.
 */
#include "gui/ScreenColor.h"

#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/PixelFormat.h"

namespace Ombri {
namespace GUI {

ScreenProfileKey screenProfileKey(const QWidget* widget)
{
    ScreenProfileKey key;
    // Without a registry the key keeps its default name and null profile, and toScreenColor then
    // returns the RGB unchanged.
    if (const DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile()) {
        key.name = registry->ProfileName(widget);
        key.profile = registry->Get(key.name);
    }
    return key;
}

QColor toScreenColor(const ScreenProfileKey& key, const QColor& color)
{
    QRgb pixel = color.rgb();  // alpha forced to 255
    if (key.profile) {
        const DataStorage::PixelFormat format = DataStorage::PixelFormat::qrgbaFormat();
        // One pixel: B, G, R, A bytes in memory, the layout of a QRgb.
        const SmartPtr<CMM::cProcessing> converter = DataStorage::GetProcessingCMM(
            format, CMM::cProfile::ptr_t(), format, key.profile, CMM::icRenderingIntent(-1),
            CMM::icRenderingIntent(-1), CMM::XFormFlags(CMM::NoPrecalculation));
        // Source and target are the same pixel, so without a converter it simply keeps its value.
        if (converter)
            converter->DoTransform(&pixel, &pixel, 1);
    }
    return QColor::fromRgb(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
}

} // namespace GUI
} // namespace Ombri
