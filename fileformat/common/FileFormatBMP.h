/*
 * The class declares no data members: its operations are const and get what they work on as
 * arguments, a device for the reads and an options record for Save. The small getters answer with
 * constants, while the three True... methods take a requested colour space, channel type or
 * channel set and return one of the same kind. Saving takes two steps: a Create... call yields the
 * options record, and Save is then given that record.
 */
#pragma once
// The Windows bitmap entry of the format registry: reads bit counts 1, 4, 8
// (palette, plain or run-length coded), 16, 24 and 32 (plain or bit fields) and
// writes 8-bit gray (plain or RLE8), 24-bit and 32-bit (with alpha) files.
#include "fileformat/FileFormatBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatBMP : public FileFormatBase {
public:
    const char* DefaultExtension() const override { return "bmp"; }
    const char* FilterText() const override { return "Windows Bitmap (*.bmp)"; }
    bool CanLoadFile(QIODevice* device) const override;
    // Announces saving and alpha, but neither eCapProfile nor eCapExif, which the JPEG entry does
    // report.
    eBaseCaps GetCaps() const override { return eCapSave | eCapAlpha; }
    // 2147483647 is 2^31 - 1, the largest value a signed 32-bit integer holds, so a size within
    // this limit still fits an int.
    quint32 MaxSaveSize() const override { return 2147483647u; }
    int FormatId() const override { return 1; }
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
    const char* ClassName() const override { return "FileFormatBMP"; }
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
