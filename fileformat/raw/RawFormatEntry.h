#pragma once
// The common base of the camera raw entries of the registry. Each answers its
// filter text, default extension, caps, maximum size and identifier. An entry
// whose container is built (OpensFiles) runs the shared frame of the TIFF-like
// raw containers over its own file structure: the signature test, the pixel
// load with its progress weights, the metadata, image information, previews
// and the linear raw data. The others refuse every file with "Bad File Format",
// so that the registry's fall-back goes on, and the registry tells the user
// that such camera raw files cannot be opened yet. Raw files cannot be saved.

#include <memory>

#include "fileformat/FileFormatBase.h"
#include "fileformat/PContainerNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class RawFileStruct;

class RawFormatEntry : public FileFormatBase {
public:
    struct Identity {
        const char* className;
        const char* filterText;
        const char* defaultExtension;
        eBaseCaps caps;
        int formatId;
        const char* fileHint = nullptr;  // "FileFormat" of "/TMP/FileHints"
    };

    explicit RawFormatEntry(const Identity& identity) : m_identity(identity) {}

    const char* DefaultExtension() const override { return m_identity.defaultExtension; }
    const char* FilterText() const override { return m_identity.filterText; }
    bool CanLoadFile(QIODevice* device) const override;
    eBaseCaps GetCaps() const override { return m_identity.caps; }
    quint32 MaxSaveSize() const override { return 0xFFFFFFFFu; }
    int FormatId() const override { return m_identity.formatId; }
    const char* ClassName() const override { return m_identity.className; }

    // Whether this entry opens any file at all; false for the kinds whose
    // container is not built, which refuse every file.
    virtual bool OpensFiles() const { return false; }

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

protected:
    // The container's signature test on an open, readable device; may throw
    // (any exception counts as a failed test).
    virtual bool TestSignature(QIODevice* device) const;
    // The container's file structure over the device; throws FileFormatError.
    virtual std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const;

private:
    bool refuse(QIODevice* device) const;
    void addFileHint(PContainerNode& root) const;

    Identity m_identity;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
