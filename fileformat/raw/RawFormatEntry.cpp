/*
 * Takes an open device through a new RawFileStruct to a developed picture, linear raw data,
 * metadata, a preview or image facts. Each request first passes CanLoadFile and then builds its
 * own structure with CreateStruct, so no decoding state is carried over between requests. Except
 * in GetImageInfo, the tags are read into a node tree before anything else is asked of the
 * structure. LoadPlane then follows a fixed order in which one step changes the plane that the
 * next receives.
 */
#include "fileformat/raw/RawFormatEntry.h"

#include <QCoreApplication>
#include <QVariant>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/raw/RawFileStruct.h"
#include "fileformat/rawdev/RawFunctions.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// The load's own progress stage, closed on every way out.
class LoadStage {
public:
    // A null progress and one in plain mode are both kept as null, so one pointer test is enough
    // later.
    explicit LoadStage(ProgressData* progress)
        : m_progress(progress && !progress->plainMode ? progress : nullptr)
    {
    }
    ~LoadStage()
    {
        // m_open is set only after beginStage has returned, so an exception before that point does
        // not end a stage that was never begun.
        if (m_open)
            m_progress->endStage();
    }
    // A copy would end the same stage a second time.
    LoadStage(const LoadStage&) = delete;
    LoadStage& operator=(const LoadStage&) = delete;

    void begin()
    {
        if (m_progress) {
            m_progress->beginStage();
            m_open = true;
        }
    }
    // Announces the weight of the work that follows, so it is called ahead of a step. It does
    // nothing without an open stage.
    void next(double weight)
    {
        if (m_open)
            m_progress->nextStep(weight);
    }

private:
    ProgressData* m_progress;
    bool m_open = false;
};

// The container's tags: a file they give no raw image is damaged.
void readTags(RawFileStruct& raw, PContainerNode& root)
{
    if (!raw.ReadMetaData(root))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace

// Defaults for an entry without a container. An entry that answers true from OpensFiles has to
// override this and CreateStruct, because the loads dereference the structure without testing it
// for null.
bool RawFormatEntry::TestSignature(QIODevice*) const
{
    return false;
}

std::unique_ptr<RawFileStruct> RawFormatEntry::CreateStruct(QIODevice*) const
{
    return nullptr;
}

// Picks the message by cause: a null device or one that will not open is reported as such, a
// readable one as a bad format. A closed device may be left open.
bool RawFormatEntry::refuse(QIODevice* device) const
{
    const bool readable = device && (device->isReadable() || device->open(QIODevice::ReadOnly));
    if (!readable)
        SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
    else
        BadFileFormat();
    return false;
}

// On success the device stays open, which the loads rely on when they pass it to CreateStruct.
bool RawFormatEntry::CanLoadFile(QIODevice* device) const
{
    if (!OpensFiles())
        return refuse(device);
    if (!device)
        return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
        return false;
    }
    bool passed = false;
    try {
        passed = TestSignature(device);
    } catch (...) {
        passed = false;
    }
    if (!passed)
        return BadFileFormat();
    return true;
}

// Creates either level only when it is absent, so nodes that the tag reader already put under
// "TMP" stay in place.
void RawFormatEntry::addFileHint(PContainerNode& root) const
{
    PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    if (tmp.IsEmpty()) {
        tmp.SetName("TMP");
        root.AddNode(tmp);
    }
    PContainerNode hints = tmp.GetSubContainer(QByteArray("FileHints"));
    if (hints.IsEmpty()) {
        hints.SetName("FileHints");
        tmp.AddNode(hints);
    }
    hints.AddNode(PDataNode("FileFormat", QString::fromLatin1(m_identity.fileHint)));
}

bool RawFormatEntry::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
                               shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    // A load starts with no message: an earlier file's is not this one's.
    SetLastError(QString());
    if (!CanLoadFile(device))
        return false;
    // CanLoadFile is virtual, so an override could pass a file for an entry whose CreateStruct
    // gives null. This stops it before the dereference.
    if (!OpensFiles())
        return false;
    return Guard("LoadPlane", [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        PContainerNode root;
        readTags(*raw, root);
        raw->SetCodec();
        LoadStage stage(progress);
        stage.begin();

        // The fixed weights from here on add up to 0.55: 0.44 for the mosaic, four times 0.02 and
        // three times 0.01. Demosaicing reports its own through the callback.
        stage.next(0.44);
        raw->ReadMosaic(plane, progress);
        raw->BuildLinearizationTable();
        raw->BuildToneCurve();
        stage.next(0.02);
        raw->Linearize(plane, progress);
        raw->SetMatrix();
        raw->PreTransform();
        stage.next(0.02);
        // The channels are balanced only while demosaicing runs. The same factors are taken out
        // afterwards, so cameraToPCS is applied to unbalanced values.
        CameraSensor::SetWhiteBalance(plane, raw->whiteBalance, progress);
        raw->DeMosaicPlane(plane, [&stage](double weight) { stage.next(weight); }, progress);
        stage.next(0.02);
        CameraSensor::UnsetWhiteBalance(plane, raw->whiteBalance, progress);
        stage.next(0.02);
        raw->FixGreen(plane, progress);
        // Turning can swap width and height, so the alpha fill reads plane.size only after it.
        CameraSensor::Rotate(plane, raw->orientation);
        const float opaque = 1.0f;
        if (DataStorage::DataChannel* alpha = plane.channelWriteOnly(DataStorage::Channel::Alpha))
            alpha->fillRect(RectT<int>(0, 0, plane.size.width, plane.size.height), &opaque);
        CameraSensor::ConvertToProPhotoRGB(plane, raw->cameraToPCS, nullptr);

        bool rawStored = false;
        // The plane is kept as it stands here: turned and in ProPhoto RGB, but before tone curve
        // and gamma. rawStored later tells SetRawMetaData whether this happened.
        if ((optionBits() & 1) && !metadata.isNull()) {
            metadata.ExclusiveData();
            MetaDataSection::ptr_t& section = metadata->rwGetSection("/TMP/FILTER_Raw");
            section.ExclusiveData();
            section->SetValue("rawData", QVariant::fromValue(plane));
            rawStored = true;
        }
        stage.next(0.01);
        CameraSensor::SetToneCurve(plane, raw->toneTable, progress);
        stage.next(0.01);
        CameraSensor::ConvertFromProPhotoRGB(plane, progress);
        stage.next(0.01);
        CameraSensor::SetGamma(plane, DataStorage::ColorSpace_sRGB::Get().GammaFunction(), progress);

        // The sensor's output size, for a preview that develops the raw data
        // again: the developed plane's size below is turned.
        const uint32_t mosaicWidth = raw->outputWidth;
        const uint32_t mosaicHeight = raw->outputHeight;
        // The metadata gets the developed size: a 4000 by 3000 sensor image turned by 90 degrees
        // is recorded as 3000 by 4000.
        raw->outputWidth = uint32_t(plane.size.width);
        raw->outputHeight = uint32_t(plane.size.height);
        addFileHint(root);
        raw->AddStdContainer(root);
        raw->SetRawMetaData(root, rawStored);
        // A profile brought by the caller is kept. A null one is filled from the registry, and
        // stays null when there is no registry.
        if (profile.isNull()) {
            DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
            if (registry)
                profile = registry->Get(registry->ProfileName(DataStorage::ColorSpace::RGB));
        }
        if (thumbnail) {
            // A preview that cannot be made is no failure of the load.
            try {
                PixelPlane preview;
                raw->outputWidth = mosaicWidth;
                raw->outputHeight = mosaicHeight;
                if (raw->LoadThumbnail(root, preview, 160, nullptr))
                    DataStorage::ThumbnailToQImage(*thumbnail, preview, 160);
            } catch (...) {
            }
        }
        if (!metadata.isNull())
            NodeContainerToMetaData(metadata, root);
        CheckMonotone(plane);
        return true;
    });
}

// Works from the tags alone and decodes no pixels. Null metadata fails before the device is
// touched.
bool RawFormatEntry::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    SetLastError(QString());
    if (!OpensFiles())
        return refuse(device);
    if (metadata.isNull() || !CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        PContainerNode root;
        readTags(*raw, root);
        // No developed plane supplies the size here, so PrepareStdSize has to run before
        // AddStdContainer.
        raw->PrepareStdSize();
        addFileHint(root);
        raw->AddStdContainer(root);
        raw->SetRawMetaData(root, false);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

// The tags are not read first, so the structure's own GetImageInfo has to fetch what it needs.
bool RawFormatEntry::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device) || !OpensFiles())
        return false;
    return Guard(nullptr, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        return raw->GetImageInfo(info);
    });
}

std::list<SizeT<int>> RawFormatEntry::GetThumbnailSizes(QIODevice* device) const
{
    SetLastError(QString());
    std::list<SizeT<int>> sizes;
    if (!CanLoadFile(device) || !OpensFiles())
        return sizes;
    // The result is dropped on purpose: after a failure the list is still empty, and that is the
    // answer.
    Guard(nullptr, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        PContainerNode root;
        readTags(*raw, root);
        sizes = raw->GetSizesOfImages(root);
        return true;
    });
    return sizes;
}

bool RawFormatEntry::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    SetLastError(QString());
    if (!CanLoadFile(device) || !OpensFiles())
        return false;
    return Guard(nullptr, [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        PContainerNode root;
        readTags(*raw, root);
        PixelPlane preview;
        if (!raw->LoadThumbnail(root, preview, size, progress))
            return false;
        return DataStorage::ThumbnailToQImage(image, preview, int(size));
    });
}

// Follows LoadPlane as far as PreTransform and stops there, without white balance, demosaicing,
// rotation or gamma. The profile argument is left alone.
bool RawFormatEntry::LoadRawData(QIODevice* device, PixelPlane& plane, ProfilePtr&, shared_ptr<MetaData>& metadata,
                                 ProgressData* progress) const
{
    SetLastError(QString());
    if (!CanLoadFile(device) || !OpensFiles())
        return false;
    return Guard("LoadRawData", [&] {
        std::unique_ptr<RawFileStruct> raw = CreateStruct(device);
        PContainerNode root;
        readTags(*raw, root);
        raw->SetCodec();
        raw->ReadMosaic(plane, progress);
        raw->BuildLinearizationTable();
        // The record's tone curve is the curve, also without development.
        raw->BuildToneCurve();
        raw->Linearize(plane, progress);
        raw->SetMatrix();
        raw->PreTransform();
        addFileHint(root);
        raw->AddStdContainer(root);
        // True without a test, since the plane handed back is itself the raw data.
        raw->SetRawMetaData(root, true);
        if (!metadata.isNull())
            NodeContainerToMetaData(metadata, root);
        return true;
    });
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
