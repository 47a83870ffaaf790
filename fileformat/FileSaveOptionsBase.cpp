/*
 * Keeps the process-wide panel factory and ties a save-options record to its panel and its lost
 * bits. CreatePanel reads the factory at the moment of the call, so a factory installed later
 * gives existing records no panel. The pointer is atomic because records may be built on other
 * threads than the one installing it.
 */
#include "fileformat/FileSaveOptionsBase.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

std::atomic<SaveOptionsPanelFactory> panelFactory{nullptr};

} // namespace

void SetSaveOptionsPanelFactory(SaveOptionsPanelFactory factory) { panelFactory.store(factory); }

SaveOptionsPanelFactory GetSaveOptionsPanelFactory() { return panelFactory.load(); }

void FileSaveOptionsBase::CreatePanel()
{
    const SaveOptionsPanelFactory factory = panelFactory.load();
    const QCoreApplication* app = QCoreApplication::instance();
    if (!factory || !app || QThread::currentThread() != app->thread())
        return;
    panel = factory(this);
}

FileSaveOptionsBase::FileSaveOptionsBase(const FileFormatBase* format, DataStorage::ColorSpace,
                                         DataStorage::ChannelType, eBaseCaps caps, eLostFeatures lost)
    : caps(caps), lost(lost), format(format)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    // The QPointer is already null if the panel was deleted elsewhere, and a parent widget deletes
    // its own children, so no panel is deleted twice.
    if (panel && !panel->parentWidget())
        delete panel.data();
}

eLostFeatures FileSaveOptionsBase::OptionsToLostFeatures()
{
    static const struct { eBaseCap cap; eLostFeature lostBit; } pairs[] = {
        {eCapAlpha, eLostAlpha}, {eCapProfile, eLostProfile}, {eCapExif, eLostExif},
        {eCapLayers, eLostLayers}, {eCapOmbriSpecific, eLostOmbriSpecific},
    };
    // Bits are cleared as well as set: with eCapAlpha in `caps`, switching alpha off sets
    // eLostAlpha and switching it on again removes it.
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
