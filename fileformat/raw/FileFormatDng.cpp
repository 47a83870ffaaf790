/*
 * Recognises DNG files and gets developed planes, undeveloped planes, metadata, image info or
 * previews from them. Each loading call first passes CanLoadFile, then builds its own
 * DngFileStruct on the device and works inside Guard and dngDamagedOnStdError, so no record
 * outlives a call. LoadPlane takes one plane in place through the whole development, from stored
 * samples to the gamma curve, and the order of its steps matters, since each expects the state the
 * one before left. LoadRawData goes the same way but stops before white balance and demosaicing.
 */
#include "fileformat/raw/FileFormatDng.h"

#include <QCoreApplication>
#include <QVariant>

#include <exception>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/raw/RawDevelopmentLog.h"
#include "fileformat/rawdev/RawFunctions.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// A DNG is a TIFF file that carries this tag in its first directory, which is what tells it from
// other TIFF files.
constexpr uint16_t kDngVersionTag = 50706;

// The DNG load's progress stage, closed on every way out, a cancelled load
// included.
class DngLoadStage {
public:
    // Without progress, or in plain mode, the pointer stays null: begin() then opens no stage, and
    // next() and the destructor do nothing.
    explicit DngLoadStage(ProgressData* progress)
        : m_progress(progress && !progress->plainMode ? progress : nullptr)
    {
    }
    ~DngLoadStage()
    {
        if (m_open)
            m_progress->endStage();
    }
    DngLoadStage(const DngLoadStage&) = delete;
    DngLoadStage& operator=(const DngLoadStage&) = delete;

    void begin()
    {
        if (m_progress) {
            m_progress->beginStage();
            m_open = true;
        }
    }
    void next(double weight)
    {
        // An open stage implies a progress object, so the pointer needs no test of its own. After
        // a cancel no further step is opened, but the destructor still closes the stage.
        if (m_open && !m_progress->cancel.load())
            m_progress->nextStep(weight);
    }

private:
    ProgressData* m_progress;
    bool m_open = false;
};

// Work whose standard exceptions (a matrix that cannot be inverted, an
// allocation that fails) end it as a damaged file.
template <class Work>
bool dngDamagedOnStdError(Work&& work)
{
    try {
        return work();
    } catch (const FileFormatError&) {
        // Passed on unchanged so that it keeps its own message; only other standard exceptions
        // become "Damaged file!".
        throw;
    } catch (const std::exception&) {
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    // Not reached, as raise() does not return; it only gives the function a value on every path.
    return false;
}

// The record's tags: a file they give no raw image is damaged.
void dngReadTags(DngFileStruct& record, PContainerNode& root)
{
    if (!record.ReadMetaData(root))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Leaves TMP/FileHints/FileFormat = "DNG" under root, using containers that are already there. It
// has to run before NodeContainerToMetaData hands root over to the metadata.
void dngAddFileHint(PContainerNode& root)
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
    hints.AddNode(PDataNode("FileFormat", QString::fromLatin1("DNG")));
}

void dngFillOpaque(PixelPlane& plane)
{
    const float opaque = 1.0f;
    // A plane that gives no alpha channel is left as it is.
    if (DataStorage::DataChannel* alpha = plane.channelWriteOnly(DataStorage::Channel::Alpha))
        alpha->fillRect(RectT<int>(0, 0, plane.size.width, plane.size.height), &opaque);
}

uint16_t dngWord(const char* p, bool big)
{
    // Char may be signed, so the bytes are made unsigned before shifting; a byte of 0xFF would
    // otherwise spread its sign over the other one. The bytes 2A 00 give 42 in little-endian
    // order, 00 2A in big-endian.
    const uint8_t a = uint8_t(p[0]), b = uint8_t(p[1]);
    return big ? uint16_t((a << 8) | b) : uint16_t((b << 8) | a);
}

uint32_t dngLong(const char* p, bool big)
{
    // The byte order also decides which half comes first: 08 00 00 00 in little-endian order takes
    // hi 0 from the last two bytes and lo 8 from the first two.
    const uint32_t hi = dngWord(big ? p : p + 2, big), lo = dngWord(big ? p + 2 : p, big);
    return (hi << 16) | lo;
}

} // namespace

bool FileFormatDng::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    // A device that is not open for reading is opened here and stays open for the caller's record.
    // The check also moves its read position.
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
        return false;
    }
    char head[8];
    if (!device->seek(0) || device->read(head, 8) != 8)
        return BadFileFormat();
    const bool big = head[0] == 'M' && head[1] == 'M';
    if (!big && !(head[0] == 'I' && head[1] == 'I'))
        return BadFileFormat();
    // 42 marks classic TIFF with 32-bit offsets; BigTIFF has 43 here and is refused.
    if (dngWord(head + 2, big) != 42)
        return BadFileFormat();
    const uint32_t ifd0 = dngLong(head + 4, big);
    char count[2];
    // An offset at or past the end is refused before seeking, since a seek beyond the end of a
    // file can succeed.
    if (qint64(ifd0) >= device->size() || !device->seek(qint64(ifd0)) || device->read(count, 2) != 2)
        return BadFileFormat();
    const unsigned n = dngWord(count, big);
    for (unsigned i = 0; i < n; ++i) {
        char entry[12];
        // A directory entry takes 12 bytes and begins with its tag. The scan does not rely on the
        // tags being sorted; a directory cut off before the tag is found makes the file a bad one.
        if (device->read(entry, 12) != 12)
            return BadFileFormat();
        if (dngWord(entry, big) == kDngVersionTag)
            return true;
    }
    return BadFileFormat();
}

bool FileFormatDng::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    // A load starts with no message: an earlier file's is not this one's.
    SetLastError(QString());
    if (!CanLoadFile(device))
        return false;
    return Guard("LoadPlane", [&] {
        // Nested this way round so that the "Damaged file!" error raised inside still reaches
        // Guard.
        return dngDamagedOnStdError([&] {
            DngFileStruct record(device);
            PContainerNode root;
            dngReadTags(record, root);
            qCInfo(lcRawDevelopment, "DNG file of \"%s %s\": %s", qUtf8Printable(record.make),
                   qUtf8Printable(record.model),
                   record.Monochrome ? "developed as grey, the file has no colour matrix"
                                     : "developed with the file's own colour matrices");
            record.SetCodec();
            DngLoadStage stage(progress);
            stage.begin();

            // The shares add up to 1 when all steps run. A mosaic has 0.44 + 0.02 + 0.02 + 0.45 +
            // 0.02 + 0.02 + 3 x 0.01, a linear plane 0.89 and no 0.45. A changed weight has to be
            // made up for elsewhere.
            stage.next(record.mosaicType != 0 ? 0.44 : 0.89);
            record.ReadImage(plane, progress);
            record.BuildLinearizationTable();
            record.BuildToneCurve();
            // DNG ties each opcode list to a state of the samples: the first to those just read,
            // the second to linearized ones, the third to demosaiced ones. Moving a call would
            // correct the wrong values.
            record.ApplyOpcodes(record.OpcodeList1, plane);
            stage.next(0.02);
            record.Linearize(plane, progress);
            record.ApplyOpcodes(record.OpcodeList2, plane);
            record.MeasureWhiteLevel(plane);
            record.PreTransform();
            // The balance serves the demosaicing and is taken off again by UnsetWhiteBalance
            // before Transform. Both calls stand under the same condition; one without the other
            // would leave the colours scaled.
            if (!record.Monochrome) {
                stage.next(0.02);
                CameraSensor::SetWhiteBalance(plane, record.whiteBalance, progress);
            }
            const QByteArray& pattern = record.cfaPattern;
            switch (record.mosaicType) {
            case 1:
                stage.next(0.45);
                CameraSensor::GCMYDeMosaic(plane, pattern, progress);
                break;
            case 2:
                stage.next(0.23);
                CameraSensor::FujiDeMosaic(plane, pattern, progress);
                break;
            case 3:
                stage.next(0.23);
                CameraSensor::FujiDeMosaicEXR(plane, pattern, progress);
                break;
            case 4:
                stage.next(0.45);
                CameraSensor::FujiDeMosaic6x6(plane, pattern, progress);
                break;
            case 5:
                stage.next(0.45);
                CameraSensor::DeMosaic(plane, pattern, progress);
                break;
            default: break;
            }
            // Linear-raw planes too: the list belongs to the developed colours.
            record.ApplyOpcodes(record.OpcodeList3, plane);
            // These two layouts are demosaiced on a grid turned by 45 degrees, and Turn45 sets it
            // upright. Their shares 0.23 + 0.22 make the 0.45 of the other mosaics. The default
            // scale is not applied to them.
            const bool staggered = record.mosaicType == 2 || record.mosaicType == 3;
            if (staggered) {
                stage.next(0.22);
                CameraSensor::Turn45(plane, progress);
            } else if (record.defaultScaleH != 1.0f || record.defaultScaleV != 1.0f) {
                CameraSensor::AdjustToScale(plane, record.defaultScaleH, record.defaultScaleV);
                CheckMonotone(plane);
            }
            if (!record.Monochrome) {
                stage.next(0.02);
                CameraSensor::UnsetWhiteBalance(plane, record.whiteBalance, progress);
            }
            if (!record.asShotNeutral.empty()) {
                stage.next(0.02);
                record.FixGreen(plane, progress);
            }
            CameraSensor::Rotate(plane, record.orientation);
            dngFillOpaque(plane);
            // The colour transform reports no progress of its own: a step of no
            // share marks where it starts and leaves the shown value as it is.
            stage.next(0.0);
            record.Transform(plane);
            // Grey and four-colour planes come out of Transform as new RGB planes.
            if (!IsUniformOpaque(plane.channelReadOnly(DataStorage::Channel::Alpha), false))
                dngFillOpaque(plane);

            bool rawStored = false;
            // Kept at this point because the tone curve, the colour conversion and the gamma below
            // change the plane. rawStored later tells SetRawMetaData whether this was done.
            if ((optionBits() & 1) && !metadata.isNull()) {
                metadata.ExclusiveData();
                MetaDataSection::ptr_t& section = metadata->rwGetSection("/TMP/FILTER_Raw");
                section.ExclusiveData();
                section->SetValue("rawData", QVariant::fromValue(plane));
                rawStored = true;
            }
            stage.next(0.01);
            // The curve is applied while the plane is still in ProPhoto RGB. The gamma comes last,
            // because converting between RGB spaces needs linear values.
            CameraSensor::SetToneCurve(plane, record.toneTable, progress);
            stage.next(0.01);
            CameraSensor::ConvertFromProPhotoRGB(plane, progress);
            stage.next(0.01);
            CameraSensor::SetGamma(plane, DataStorage::ColorSpace_sRGB::Get().GammaFunction(), progress);

            // Scaling, Turn45 and Rotate can change the size: a quarter turn makes 4000 x 6000 of
            // 6000 x 4000. The record takes the developed size before the metadata is put together
            // from it.
            record.ImageWidth = uint32_t(plane.size.width);
            record.ImageLength = uint32_t(plane.size.height);
            dngAddFileHint(root);
            record.AddStdContainer(root);
            record.SetRawMetaData(root, rawStored);
            // A profile the caller brought is kept; without a registry it stays null.
            if (profile.isNull()) {
                DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
                if (registry)
                    profile = registry->Get(registry->ProfileName(DataStorage::ColorSpace::RGB));
            }
            if (thumbnail) {
                // A preview that cannot be made is no failure of the load.
                try {
                    PixelPlane preview;
                    // The qualified name calls the TIFF base's version directly, past any override
                    // in DngFileStruct. It gets no progress object, so the preview adds nothing to
                    // the stage.
                    if (record.TiffFileStruct::LoadThumbnail(root, preview, 1, RawThumbnailSize, nullptr))
                        DataStorage::ThumbnailToQImage(*thumbnail, preview, int(RawThumbnailSize));
                } catch (...) {
                }
            }
            if (!metadata.isNull())
                NodeContainerToMetaData(metadata, root);
            CheckMonotone(plane);
            return true;
        });
    });
}

bool FileFormatDng::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    SetLastError(QString());
    if (!CanLoadFile(device) || metadata.isNull())
        return false;
    return Guard(nullptr, [&] {
        return dngDamagedOnStdError([&] {
            DngFileStruct record(device);
            PContainerNode root;
            dngReadTags(record, root);
            // No pixels are decoded here, so the size to report comes from the record instead of a
            // developed plane.
            SizeT<int> size = record.ScaledSize();
            record.ImageWidth = uint32_t(size.width);
            record.ImageLength = uint32_t(size.height);
            dngAddFileHint(root);
            record.AddStdContainer(root);
            record.SetRawMetaData(root, false);
            NodeContainerToMetaData(metadata, root);
            return true;
        });
    });
}

bool FileFormatDng::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        return dngDamagedOnStdError([&] {
            DngFileStruct record(device);
            return record.GetImageInfo(info);
        });
    });
}

std::list<SizeT<int>> FileFormatDng::GetThumbnailSizes(QIODevice* device) const
{
    SetLastError(QString());
    std::list<SizeT<int>> sizes;
    if (!CanLoadFile(device))
        return sizes;
    // Guard's result is not needed: after a failure the list is still empty, and that is what the
    // caller gets.
    Guard(nullptr, [&] {
        return dngDamagedOnStdError([&] {
            DngFileStruct record(device);
            PContainerNode root;
            dngReadTags(record, root);
            sizes = record.GetSizesOfImages(root);
            return true;
        });
    });
    return sizes;
}

bool FileFormatDng::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    SetLastError(QString());
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        return dngDamagedOnStdError([&] {
            DngFileStruct record(device);
            PContainerNode root;
            dngReadTags(record, root);
            PixelPlane preview;
            // A file without a usable preview gives false and leaves the caller's image untouched.
            if (!record.LoadThumbnail(root, preview, size, progress))
                return false;
            return DataStorage::ThumbnailToQImage(image, preview, int(size));
        });
    });
}

bool FileFormatDng::LoadRawData(QIODevice* device, PixelPlane& plane, ProfilePtr&, shared_ptr<MetaData>& metadata,
                                ProgressData* progress) const
{
    SetLastError(QString());
    if (!CanLoadFile(device))
        return false;
    return Guard("LoadRawData", [&] {
        return dngDamagedOnStdError([&] {
            DngFileStruct record(device);
            PContainerNode root;
            dngReadTags(record, root);
            // The codec has to be set after the tags are read and before ReadImage decodes with
            // it.
            record.SetCodec();
            record.ReadImage(plane, progress);
            record.BuildLinearizationTable();
            record.ApplyOpcodes(record.OpcodeList1, plane);
            record.Linearize(plane, progress);
            record.ApplyOpcodes(record.OpcodeList2, plane);
            record.MeasureWhiteLevel(plane);
            // The development ends here: the plane keeps its mosaic, its stored orientation and
            // the camera's own colours, and the caller's profile is not touched.
            record.PreTransform();
            // The record's "ToneCurve" is the rendering curve, also without development.
            record.BuildToneCurve();
            dngAddFileHint(root);
            record.AddStdContainer(root);
            // True because the plane handed back is itself the raw data.
            record.SetRawMetaData(root, true);
            if (!metadata.isNull())
                NodeContainerToMetaData(metadata, root);
            return true;
        });
    });
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
