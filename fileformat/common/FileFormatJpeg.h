#pragma once
// The JPEG entry of the format registry: gray, RGB and CMYK (also YCCK) JPEG
// files read through libjpeg with their EXIF, XMP, IPTC, comments and ICC
// profile, previews from the EXIF thumbnail or the library's DCT scaling; saved
// baseline with optimised tables, 4:4:4, with EXIF (and its thumbnail), XMP,
// IPTC and the profile.
#include <functional>

#include "fileformat/FileFormatBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatJpeg : public FileFormatBase {
public:
    const char* DefaultExtension() const override { return "jpg"; }
    const char* FilterText() const override { return "Joint Photographic Experts Group (*.jpg *.jpeg)"; }
    bool CanLoadFile(QIODevice* device) const override;
    eBaseCaps GetCaps() const override { return eCapSave | eCapProfile | eCapExif; }
    quint32 MaxSaveSize() const override { return 65535; }
    int FormatId() const override { return 3; }
    DataStorage::ColorSpace TrueColorSpace(DataStorage::ColorSpace space) const override;
    DataStorage::ChannelType TrueChannelType(DataStorage::ChannelType type) const override;
    DataStorage::ChannelSet TrueChannelSet(const DataStorage::ChannelSet& set) const override;
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                   shared_ptr<MetaData>& metadata, QImage* thumbnail,
                   DataStorage::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    std::list<SizeT<int>> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size,
                       DataStorage::ProgressData* progress) const override;
    OptionsPtr CreateNativeSaveOptions(DataStorage::ColorSpace space, DataStorage::ChannelType type,
                                       const SizeT<int>& size, eBaseCaps caps, eLostFeatures lost) const override;
    OptionsPtr CreateSaveOptions(DataStorage::ColorSpace space, DataStorage::ChannelType type,
                                 const SizeT<int>& size, eBaseCaps caps, eLostFeatures lost) const override;
    bool Save(const OptionsPtr& options, DataStorage::ProgressData* progress) const override;
    const char* ClassName() const override { return "FileFormatJpeg"; }

private:
    // The FileFormatError convention of CanLoadFile and GetThumbnailSizes: the
    // library's "Not a JPEG file" becomes "Bad File Format".
    bool GuardOpening(const std::function<bool()>& work) const;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
