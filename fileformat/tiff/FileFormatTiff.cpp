/*
 * Answers the registry's TIFF calls by putting a TiffFileStruct on the caller's device and leaving
 * the decoding and writing to it. Most reading methods pass CanLoadFile first, which also opens
 * the device if needed, then build a fresh Reader, so no directory state survives from one call to
 * the next. ReadMetaData fills the reader's root node, and the profile, metadata, size, thumbnail
 * and mask lookups work from that root. The True... methods reduce a requested colour space,
 * channel type or channel set to one that this format keeps. Saving needs an options record made
 * by one of the two factory methods here.
 */
#include "fileformat/tiff/FileFormatTiff.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/core/DataChannel.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/common/JpegExif.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// Previews of a load are reduced against this size and rendered at half of it.
constexpr unsigned kTwoMaxThumbnailSize = 512;

// A reader over the device that also sizes embedded JPEG previews.
struct Reader {
    explicit Reader(QIODevice* device) : tiff(device) { tiff.SetJpegSizeReader(&JpegSizes()); }
    TiffFileStruct tiff;
    PContainerNode root;
};

} // namespace

// Has side effects that the loading methods rely on: a closed device is opened and stays open, and
// on success the position is 0.
bool FileFormatTiff::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
        return false;
    }
    // TIFF directories and image data are reached by offset, so a device that cannot seek is
    // refused before anything is read.
    if (device->isSequential()) {
        SetLastError(QCoreApplication::translate("FileFormat", "File is sequential!"));
        return false;
    }
    // Many raw formats are TIFF files: only a file named as TIFF is taken, so
    // that the others reach their own entries.
    if (const QFile* file = qobject_cast<const QFile*>(device)) {
        // Lower-casing lets "SCAN.TIF" through. A device that is not a QFile skips this test and
        // is judged by its header.
        const QString name = file->fileName().toLower();
        if (!name.endsWith(QLatin1String("tif")) && !name.endsWith(QLatin1String("tiff")))
            return BadFileFormat();
    }
    device->seek(0);
    // Byte order mark, then 42 as a 16-bit number in that order; BigTIFF has 43 there and is
    // refused. The explicit length 4 matters: the literals contain a zero byte, at which
    // QByteArray would otherwise stop, and the comparison could never match.
    const QByteArray head = device->peek(4);
    if (head == QByteArray("II\x2A\x00", 4) || head == QByteArray("MM\x00\x2A", 4))
        return true;
    return BadFileFormat();
}

ColorSpace FileFormatTiff::TrueColorSpace(ColorSpace space) const
{
    switch (space) {
    case ColorSpace::Gray:
    case ColorSpace::RGB:
    case ColorSpace::CMYK:
    case ColorSpace::Lab:
        return space;
    default:
        return ColorSpace::RGB;
    }
}

// Double narrows to float; everything else that is not 16-bit unsigned becomes 8-bit.
ChannelType FileFormatTiff::TrueChannelType(ChannelType type) const
{
    if (type == ctDouble || type == ctFloat)
        return ctFloat;
    return type == ctUInt16 ? ctUInt16 : ctUInt8;
}

// Keeps the same four spaces as TrueColorSpace; a change to one belongs in the other too.
ChannelSet FileFormatTiff::TrueChannelSet(const ChannelSet& set) const
{
    const ColorSpace space = set.colorSpace();
    const bool kept = space == ColorSpace::Gray || space == ColorSpace::CMYK || space == ColorSpace::Lab;
    return ChannelSet::standardChannels(kept ? space : ColorSpace::RGB, true);
}

// Fills the caller's objects in place: when reading the pixels fails, the profile has already been
// replaced and the plane may be partly written.
bool FileFormatTiff::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
                               shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard("LoadPlane", [&] {
        Reader r(device);
        if (!r.tiff.ReadMetaData(r.root))
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        // A file without a usable profile gets the default one for its directory's colour space,
        // so this has to follow ReadMetaData.
        if (!r.tiff.LoadICCProfile(r.root, profile))
            profile = DefaultProfile(r.tiff.DirectoryColorSpace());
        if (thumbnail) {
            PixelPlane preview;
            r.tiff.ReadImage(plane, preview, kTwoMaxThumbnailSize, progress);
            // The preview needs its profile before it is rendered; the image is then made for a
            // size of 512 / 2 = 256.
            preview.setProfile(profile);
            ThumbnailToQImage(*thumbnail, preview, int(kTwoMaxThumbnailSize / 2));
        } else {
            r.tiff.ReadScaledImage(plane, 1, progress);
        }
        // The size fields take the dimensions of the plane actually read, before AddStdContainer
        // builds the standard entries.
        r.tiff.ImageWidth = uint32_t(plane.size.width);
        r.tiff.ImageLength = uint32_t(plane.size.height);
        if (!metadata.isNull()) {
            r.tiff.AddStdContainer(r.root);
            NodeContainerToMetaData(metadata, r.root);
        }
        CheckMonotone(plane);
        return true;
    });
}

// Null metadata is a failure here, whereas LoadPlane merely skips the metadata step.
bool FileFormatTiff::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || metadata.isNull())
        return false;
    return Guard(nullptr, [&] {
        Reader r(device);
        if (!r.tiff.ReadMetaData(r.root))
            return false;
        r.tiff.AddStdContainer(r.root);
        NodeContainerToMetaData(metadata, r.root);
        return true;
    });
}

bool FileFormatTiff::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        Reader r(device);
        return r.tiff.GetImageInfo(info);
    });
}

std::list<SizeT<int>> FileFormatTiff::GetThumbnailSizes(QIODevice* device) const
{
    std::list<SizeT<int>> sizes;
    if (!CanLoadFile(device))
        return sizes;
    // The result of Guard is dropped on purpose: a failure shows to the caller as an empty list.
    Guard(nullptr, [&] {
        Reader r(device);
        if (!r.tiff.ReadMetaData(r.root))
            return false;
        for (const auto& s : r.tiff.GetSizesOfImages(r.root, 3))
            sizes.push_back(SizeT<int>(int(s.first), int(s.second)));
        return true;
    });
    return sizes;
}

bool FileFormatTiff::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        Reader r(device);
        if (!r.tiff.ReadMetaData(r.root))
            return false;
        PixelPlane plane;
        if (!r.tiff.LoadThumbnail(r.root, plane, 3, size, progress))
            return false;
        return ThumbnailToQImage(image, plane, int(size));
    });
}

// Looks for the first directory that is a transparency mask of exactly the size of the given
// channel, which the caller must therefore have sized beforehand. CanLoadFile is not called, so
// neither the file name nor the header is tested and the device is not opened here.
bool FileFormatTiff::LoadMask(QIODevice* device, const SharedPtr<DataChannel>& mask) const
{
    return Guard(nullptr, [&] {
        if (mask.isNull())
            return false;
        Reader r(device);
        try {
            r.tiff.ReadMetaData(r.root);
        } catch (const FileFormatError&) {
            // The main directory may be refused while a mask still reads.
        }
        const SizeT<int> wanted = mask->size();
        for (const QByteArray& path : r.tiff.GetListOfImages(r.root, 4)) {
            const PContainerNode d = r.root.FindContainer(path);
            // A missing tag reads as 0, which is not 4, so a directory without a photometric entry
            // is passed over.
            auto value = [&](const char* name) {
                const PDataNode n = d.GetDataNode(QByteArray(name));
                return n.ValueCount() > 0 ? n.GetValue(0).toUInt() : 0u;
            };
            const bool sized = d.GetDataNode(QByteArray("ImageWidth")).ValueCount() > 0 &&
                               d.GetDataNode(QByteArray("ImageLength")).ValueCount() > 0;
            const unsigned width = sized ? value("ImageWidth") : 0;
            const unsigned height = sized ? value("ImageLength") : 0;
            // PhotometricInterpretation 4 marks a transparency mask in TIFF. For a wanted size of
            // 800 x 600, a reduced 200 x 150 mask is skipped. The 64-bit comparison keeps a huge
            // unsigned width from turning negative.
            if (value("PhotometricInterpretation") != 4 || int64_t(width) != wanted.width ||
                int64_t(height) != wanted.height)
                continue;
            // ReadScaledImage below reads whichever directory was set last, so one that cannot be
            // set is skipped.
            if (!r.tiff.SetDirectory(d, 1))
                continue;
            PixelPlane plane;
            r.tiff.ReadScaledImage(plane, 1, nullptr);
            DataChannel* gray = plane.channelReadWrite(Channel::Gray);
            // The size is checked again on the decoded channel, since the earlier test saw only
            // the tags.
            if (!gray || gray->size().width != wanted.width || gray->size().height != wanted.height)
                continue;
            // The caller's handle is the one to fill: a channel it shares with
            // another holder is copied first, so the other keeps its contents.
            SharedPtr<DataChannel>& target = const_cast<SharedPtr<DataChannel>&>(mask);
            // Swapping hands over the decoded samples; the old contents go to the local plane and
            // end with it.
            target->swap(*gray);
            return true;
        }
        return false;
    });
}

FileFormatBase::OptionsPtr FileFormatTiff::CreateNativeSaveOptions(ColorSpace space, ChannelType type,
                                                                   const SizeT<int>& size, eBaseCaps caps,
                                                                   eLostFeatures lost) const
{
    // Differs from CreateSaveOptions only in the last flag, false here and true there.
    return OptionsPtr(new FileSaveOptionsTiff(this, space, type, size, caps, lost, false));
}

FileFormatBase::OptionsPtr FileFormatTiff::CreateSaveOptions(ColorSpace space, ChannelType type,
                                                             const SizeT<int>& size, eBaseCaps caps,
                                                             eLostFeatures lost) const
{
    return OptionsPtr(new FileSaveOptionsTiff(this, space, type, size, caps, lost, true));
}

bool FileFormatTiff::Save(const OptionsPtr& options, ProgressData* progress) const
{
    return Guard("Save", [&] {
        FileSaveOptionsBase& record = *options.get();
        // Only a record of this format carries the byte order the writer is built with, and its
        // device must be set before saving; otherwise the save ends as a write error.
        const auto* tiffRecord = dynamic_cast<const FileSaveOptionsTiff*>(&record);
        if (!tiffRecord || !record.device)
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        TiffFileStruct tiff(record.device, tiffRecord->byteOrder);
        tiff.WriteData(*tiffRecord, progress);
        return true;
    });
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
