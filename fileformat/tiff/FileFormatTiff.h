#pragma once
// The TIFF entry of the format registry: loads the main image of a TIFF file
// with its preview, profile and metadata, a transparency mask, thumbnails and
// image information, and saves through the TIFF writer. Registered last: many
// raw formats are TIFF files too, so its file test takes only files named
// *.tif or *.tiff (other devices, such as buffers, by their header alone).
#include "fileformat/FileFormatBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatTiff : public FileFormatBase {
public:
    const char* DefaultExtension() const override { return "tif"; }
    const char* FilterText() const override { return "Tagged Image File Format (*.tif *.tiff)"; }
    bool CanLoadFile(QIODevice* device) const override;
    eBaseCaps GetCaps() const override { return eCapSave | eCapAlpha | eCapProfile | eCapExif; }
    quint32 MaxSaveSize() const override { return 0xFFFFFFFFu; }
    int FormatId() const override { return 4; }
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
    bool LoadMask(QIODevice* device, const SharedPtr<DataStorage::DataChannel>& mask) const override;
    OptionsPtr CreateNativeSaveOptions(DataStorage::ColorSpace space, DataStorage::ChannelType type,
                                       const SizeT<int>& size, eBaseCaps caps, eLostFeatures lost) const override;
    OptionsPtr CreateSaveOptions(DataStorage::ColorSpace space, DataStorage::ChannelType type,
                                 const SizeT<int>& size, eBaseCaps caps, eLostFeatures lost) const override;
    bool Save(const OptionsPtr& options, DataStorage::ProgressData* progress) const override;
    const char* ClassName() const override { return "FileFormatTiff"; }
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
