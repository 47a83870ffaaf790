#pragma once
// The common base of the camera raw entries of the registry: each answers its
// filter text, default extension, caps, maximum size and identifier, and refuses
// every file with "Bad File Format" until raw loading exists, so that the
// registry's fall-back goes on to the next format. Raw files cannot be saved.

#include "fileformat/FileFormatBase.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class RawFormatEntry : public FileFormatBase {
public:
    struct Identity {
        const char* className;
        const char* filterText;
        const char* defaultExtension;
        eBaseCaps caps;
        int formatId;
    };

    explicit RawFormatEntry(const Identity& identity) : m_identity(identity) {}

    const char* DefaultExtension() const override { return m_identity.defaultExtension; }
    const char* FilterText() const override { return m_identity.filterText; }
    bool CanLoadFile(QIODevice* device) const override;
    eBaseCaps GetCaps() const override { return m_identity.caps; }
    quint32 MaxSaveSize() const override { return 0xFFFFFFFFu; }
    int FormatId() const override { return m_identity.formatId; }
    const char* ClassName() const override { return m_identity.className; }

    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                   shared_ptr<MetaData>& metadata, QImage* thumbnail,
                   DataStorage::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    std::list<SizeT<int>> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size,
                       DataStorage::ProgressData* progress) const override;
    bool LoadRawData(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                     shared_ptr<MetaData>& metadata, DataStorage::ProgressData* progress) const override;

    OptionsPtr CreateNativeSaveOptions(DataStorage::ColorSpace, DataStorage::ChannelType, const SizeT<int>&,
                                       eBaseCaps, eLostFeatures) const override
    {
        return OptionsPtr();
    }
    OptionsPtr CreateSaveOptions(DataStorage::ColorSpace, DataStorage::ChannelType, const SizeT<int>&, eBaseCaps,
                                 eLostFeatures) const override
    {
        return OptionsPtr();
    }
    bool Save(const OptionsPtr&, DataStorage::ProgressData*) const override { return false; }

private:
    Identity m_identity;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
