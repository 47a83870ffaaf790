/*
 * Holds the shared behaviour of the image formats: the error text per thread, defaults for
 * optional loading steps, and the building of a one-layer document from a decoded plane. LoadData
 * drives the virtual LoadPlane and then LoadMask, and appends the finished document to the
 * snapshots. The error map is the state shared between threads, and it is touched only under its
 * mutex. The remaining helpers replace unsuitable profiles and look for uniform channels.
 */
#include "fileformat/FileFormatBase.h"

#include <QCoreApplication>
#include <QColor>
#include <cstring>
#include <QtGlobal>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

FileFormatBase::~FileFormatBase() = default;

QString FileFormatBase::LastError() const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    // find rather than operator[], so that asking for an error adds no entry for a thread that has
    // none.
    const auto it = m_errors.find(std::this_thread::get_id());
    return it == m_errors.end() ? QString() : it->second;
}

void FileFormatBase::SetLastError(const QString& text) const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_errors[std::this_thread::get_id()] = text;
}

bool FileFormatBase::BadFileFormat() const
{
    SetLastError(QCoreApplication::translate("FileFormat", "Bad File Format"));
    return false;
}

void FileFormatBase::onError(const char* operation, const FileFormatError* error) const
{
    // A null error means that something other than a FileFormatError was caught, so there is no
    // message to pass on.
    if (error) {
        if (operation)
            qCritical("%s::%s() : exception caught %s\n", ClassName(), operation,
                      error->message().toLocal8Bit().constData());
        SetLastError(error->message());
    } else {
        if (operation)
            qCritical("%s::%s() : exception caught\n", ClassName(), operation);
        SetLastError(QCoreApplication::translate("FileFormat", "Unknown exception"));
    }
}

bool FileFormatBase::GetImageInfo(QIODevice*, ImageInfoStruct&) const
{
    return false;
}

std::list<SizeT<int>> FileFormatBase::GetThumbnailSizes(QIODevice*) const
{
    return {};
}

bool FileFormatBase::LoadThumbnail(QIODevice*, QImage&, unsigned, ProgressData*) const
{
    return BadFileFormat();
}

// False is the ordinary answer for a format without masks: LoadData then carries on without one,
// and the last error is left as it was.
bool FileFormatBase::LoadMask(QIODevice*, const SharedPtr<DataChannel>&) const
{
    return false;
}

bool FileFormatBase::LoadRawData(QIODevice*, PixelPlane&, ProfilePtr&, shared_ptr<MetaData>&, ProgressData*) const
{
    return false;
}

bool IsUniformOpaque(const DataChannel* alpha, bool withDouble)
{
    if (!alpha)
        return false;
    // Eight bytes hold the widest sample handled below, a double. The wider types are copied out
    // with memcpy because the byte array has no alignment guarantee for them.
    unsigned char value[8] = {};
    if (!alpha->isMonotone(value))
        return false;
    switch (alpha->type()) {
    case ctUInt8:
        return value[0] == 0xFF;
    case ctUInt16: {
        quint16 v;
        std::memcpy(&v, value, sizeof v);
        return v == 0xFFFF;
    }
    case ctFloat: {
        float v;
        std::memcpy(&v, value, sizeof v);
        return v == 1.0f;
    }
    case ctDouble: {
        double v;
        std::memcpy(&v, value, sizeof v);
        // LoadData passes withDouble as false, so a plane with 64-bit float alpha gets the name
        // "Layer 1" even when its alpha is 1.0 everywhere.
        return withDouble && v == 1.0;
    }
    default:
        return false;
    }
}

bool FileFormatBase::LoadData(QIODevice* device, snapshots_t& snapshots, ProgressData* progress) const
{
    shared_ptr<MetaData> metadata(new MetaData);
    SharedPtr<PixelPlane> plane(new PixelPlane);
    ProfilePtr profile;
    QImage thumbnail;
    // Nothing has been added to snapshots yet, so a failed load leaves the caller's list
    // unchanged.
    if (!LoadPlane(device, *plane, profile, metadata, &thumbnail, progress))
        return false;

    const PixelPlane& loaded = *plane.constData();
    shared_ptr<DocumentData> document(new DocumentData);
    const ChannelSet documentChannels = loaded.channelSet(cfAll);
    document->SetChannelSet(documentChannels);
    document->SetChannelType(loaded.colorChannelType());
    document->SetSize(loaded.size);
    document->SetProfile(profile);
    document->SetMetaData(metadata);

    RasterLayer* raster = new RasterLayer;
    // The shared pointer owns the layer from here on; raster is kept beside it to reach the
    // RasterLayer methods and must not be deleted.
    shared_ptr<Layer> layer(raster);
    // A plane whose alpha is opaque everywhere is the classic background layer.
    if (IsUniformOpaque(loaded.channelReadOnly(Channel::Alpha), false))
        raster->SetName(QCoreApplication::translate("Document", "Background"));
    else
        raster->SetName(QCoreApplication::translate("Document", "Layer %1").arg(1));
    raster->SetPlane(plane);
    // A copy, because a loaded mask is added to the layer's blend channels but not to the
    // document's channel set.
    ChannelSet blend = documentChannels;

    SharedPtr<DataChannel> mask(new DataChannel(loaded.size, ctUInt8));
    // This is a second pass over the same device after LoadPlane, so an override cannot count on
    // the position being at the start. If it answers false, the channel allocated above is simply
    // dropped.
    if (LoadMask(device, mask)) {
        raster->SetMask(mask);
        blend.addChannel(Channel::Mask);
        QImage maskThumbnail;
        if (ThumbnailToQImage(maskThumbnail, mask.constData(), QColor(Qt::white), 256) && !maskThumbnail.isNull())
            raster->UpdateThumbnail(maskThumbnail, true, QString());
    }
    raster->SetBlendChannels(blend);
    raster->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    const unsigned id = document->internalAddLayer(layer, 0, 0, imAbove);
    document->rwActiveLayers().SetSingleActiveLayer(id);

    // The layer's thumbnail can only be stored after internalAddLayer has given out the id; the
    // same image also goes under id 0.
    if (!thumbnail.isNull()) {
        document->UpdateThumbnail(ttLayer, 0, thumbnail, QString());
        document->UpdateThumbnail(ttLayer, id, thumbnail, QString());
    }
    snapshots.entries.emplace_back(document, QString());
    return true;
}

void FileFormatBase::VerificationProfile(ProfilePtr& profile, ColorSpace space)
{
    if (profile.isNull())
        return;
    // Without a description tag the profile stays, even if its header names another colour space.
    const void* tag = profile->Tag(CMM::icSigProfileDescriptionTag);
    if (!tag)
        return;
    // The cast relies on the tag lookup giving a QString for the description signature; another
    // type behind the pointer would be undefined behaviour.
    const QString& description = *static_cast<const QString*>(tag);
    const uint32_t header = profile->colorSpace;
    bool keep;
    switch (space) {
    case ColorSpace::Gray:
        keep = description != QLatin1String("Gray D50 virtual profile") &&
               header == CMM::iccSignature('G', 'R', 'A', 'Y');
        break;
    case ColorSpace::RGB:
        // RGB is matched by prefix where the other spaces compare the full name, so "sRGB
        // IEC61966-2.1" is replaced too. A profile with a CMYK header given for RGB fails the
        // second test and is replaced as well.
        keep = !description.startsWith(QLatin1String("sRGB")) && header == CMM::iccSignature('R', 'G', 'B', ' ');
        break;
    case ColorSpace::CMYK:
        keep = description != QLatin1String("CMYK virtual profile") &&
               header == CMM::iccSignature('C', 'M', 'Y', 'K');
        break;
    case ColorSpace::Lab:
        keep = description != QLatin1String("Lab D50 identity") && header == CMM::iccSignature('L', 'a', 'b', ' ');
        break;
    // Any other colour space has no rule here and keeps its profile.
    default:
        return;
    }
    if (!keep) {
        cManagerCMM_Profile* registry = ManagerCMM_Profile();
        profile = registry->Get(registry->ProfileName(space));
    }
}

void CheckMonotone(PixelPlane& plane)
{
    const ChannelSet set = plane.channelSet(cfAll);
    for (auto it = set.begin(); it != set.end(); ++it) {
        DataChannel* channel = plane.channelReadWrite(*it);
        if (!channel)
            continue;
        // The results are ignored: the calls are made for what the channel itself notes about each
        // tile, which is why it is fetched for writing.
        for (int i = 0; i < channel->tileCount(); ++i)
            channel->isTileMonotone(i);
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
