#include "workspace/UserCommands.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdint>

#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "utils/Locations.h"
#include "utils/Settings.h"

namespace Ombri {
namespace Document {
namespace UserCommands {

namespace {

constexpr int kDefaultResolution = 72;

// Fills the new Alpha channel with full opacity in the plane's sample type.
void fillOpaque(DataStorage::DataChannel& alpha)
{
    // The fill value is passed by address, so its variable must match the channel's sample type.
    switch (alpha.type()) {
    case DataStorage::ctUInt16: {
        const std::uint16_t v = 0xFFFF;
        alpha.fillRect(alpha.rect(), &v);
        break;
    }
    case DataStorage::ctFloat: {
        const float v = 1.0f;
        alpha.fillRect(alpha.rect(), &v);
        break;
    }
    default: {
        const std::uint8_t v = 0xFF;
        alpha.fillRect(alpha.rect(), &v);
        break;
    }
    }
}

} // namespace

int ScreenResolution(const ISettings& settings)
{
    bool ok = false;
    // Parsed as text in base 10: " 96 " gives 96, while "96.5", "0x60" and a missing value fail
    // and fall back.
    const int value = settings.value(QStringLiteral("Units/ScreenResolution")).toString().trimmed().toInt(&ok, 10);
    return ok && value >= 1 ? value : kDefaultResolution;
}

// The image must not be null, even for shapes, since the format is read from it. The caller's
// pointer may end up on a detached plane with an added Alpha channel.
Layer* CreateDocument(snapshots_t& out, eLayerType kind, SharedPtr<DataStorage::PixelPlane>& image,
                      const QImage& thumbnail, int resolution, const ISettings& settings,
                      QString (*realUserName)())
{
    using DataStorage::Channel;
    const QDateTime created = QDateTime::currentDateTime();
    if (resolution < 1)
        resolution = ScreenResolution(settings);

    out.entries.clear();
    out.current = -1;
    shared_ptr<DocumentData> document(new DocumentData());
    // The empty name makes UndoRedoTree::Init treat this pair as the working state, not as a
    // checkpoint.
    out.entries.emplace_back(document, QString());

    DataStorage::PixelPlane* plane = image.data();  // detaches a shared plane
    if (kind != ltShapes && !plane->hasChannel(Channel::Alpha)) {
        plane->addChannel(Channel::Alpha, plane->colorChannelType());
        fillOpaque(*plane->channelWriteOnly(Channel::Alpha));
    }

    DocumentData* doc = out.entries.front().first.get();
    // Read after Alpha was added, so the set describes the finished plane.
    doc->SetChannelSet(plane->channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary));
    doc->SetChannelType(plane->colorChannelType());
    doc->SetProfile(plane->profile);
    doc->SetSize(plane->size);

    const QString layerName = QCoreApplication::translate("Document", "Layer %1").arg(1);
    shared_ptr<Layer> layer;
    if (kind == ltShapes) {
        auto* shapes = new ShapesLayer();
        layer = shared_ptr<Layer>(shapes);
        shapes->SetBlendChannels(doc->channelSet());
        shapes->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner()));
        // A shapes layer starts with a new data holder; the image's pixels are not put into it.
        shapes->SetDataHolder(ShapesLayer::DataHolderPtr(new ShapesLayer::sDataHolder()));
    } else {
        auto* raster = new RasterLayer();
        layer = shared_ptr<Layer>(raster);
        raster->SetBlendChannels(doc->channelSet());
        // Uses the same plane that was detached and completed above.
        raster->rwPlane() = image;
        raster->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner()));
    }
    layer->SetName(layerName);
    doc->internalAddLayer(layer, 0, 0, imAbove);

    shared_ptr<MetaData> metadata(new MetaData());
    MetaDataSection::ptr_t& section = metadata->rwGetSection("/STD");
    QString author = settings.value(QStringLiteral("UserInfo/Author")).toString();
    // If the fallback gives an empty name as well, no Author value is written.
    if (author.isEmpty())
        author = realUserName ? realUserName() : Locations::getRealUserName();
    if (!author.isEmpty())
        section->SetValue("Author", author);
    const QString copyright = settings.value(QStringLiteral("UserInfo/Copyright")).toString();
    if (!copyright.isEmpty())
        section->SetValue("Copyright", copyright);
    section->SetValue("CreationDate", created);
    section->SetValue("XResolution", resolution);
    section->SetValue("YResolution", resolution);
    section->SetValue("ResolutionUnit", 2);
    doc->SetMetaData(metadata);

    if (!thumbnail.isNull()) {
        // Stored under id 0 and under the layer's own id, which is read after the layer has been
        // added.
        doc->UpdateThumbnail(ttLayer, 0, thumbnail, QString());
        doc->UpdateThumbnail(ttLayer, layer->id(), thumbnail, QString());
    }
    return layer.get();
}

} // namespace UserCommands
} // namespace Document
} // namespace Ombri
