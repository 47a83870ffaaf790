#pragma once
// The PNG entry of the format registry: every colour type and bit depth, plain
// and Adam7, read through the program's own chunk reader; written as 8- or
// 16-bit gray or RGB, with or without alpha, with an ICC profile.
#include "fileformat/FileFormatBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatPNG : public FileFormatBase {
public:
    const char* DefaultExtension() const override { return "png"; }
    const char* FilterText() const override { return "Portable Network Graphics (*.png)"; }
    bool CanLoadFile(QIODevice* device) const override;
    eBaseCaps GetCaps() const override { return eCapSave | eCapAlpha | eCapProfile; }
    quint32 MaxSaveSize() const override { return 0xFFFFFFFFu; }
    int FormatId() const override { return 2; }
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
    const char* ClassName() const override { return "FileFormatPNG"; }
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
