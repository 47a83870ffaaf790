#include "fileformat/FileSaveOptionsBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

FileSaveOptionsBase::FileSaveOptionsBase(const FileFormatBase* format, DataStorage::ColorSpace,
                                         DataStorage::ChannelType, eBaseCaps caps, eLostFeatures lost)
    : caps(caps), lost(lost), format(format)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    if (panel && !panel->parentWidget())
        delete panel.data();
}

eLostFeatures FileSaveOptionsBase::OptionsToLostFeatures()
{
    static const struct { eBaseCap cap; eLostFeature lostBit; } pairs[] = {
        {eCapAlpha, eLostAlpha}, {eCapProfile, eLostProfile}, {eCapExif, eLostExif},
        {eCapLayers, eLostLayers}, {eCapOmbriSpecific, eLostOmbriSpecific},
    };
    for (const auto& p : pairs) {
        if ((caps & p.cap) && !(used & p.cap))
            lost |= p.lostBit;
        else
            lost &= ~unsigned(p.lostBit);
    }
    return lost;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
