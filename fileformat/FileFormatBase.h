#pragma once
// The interface of every image file format, with the defaults shared by them.
//
// Error convention: no exception leaves a format entry point. Each runs its work
// through Guard, which turns a FileFormatError into its message and any other
// exception into "Unknown exception", keeps that text as the format's last error
// and answers false. The last error is kept per thread, so the load and save
// threads that share one registry never read each other's message.

#include <QIODevice>
#include <QImage>
#include <QString>

#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "cmm/cProfile.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/SharedPtr.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/FileSaveOptionsBase.h"
#include "fileformat/ImageInfoStruct.h"
#include "fileformat/SaveFeatures.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatBase {
public:
    using ProfilePtr = SmartPtr<CMM::cProfile>;
    using OptionsPtr = SmartPtr<FileSaveOptionsBase>;

    FileFormatBase() = default;
    virtual ~FileFormatBase();
    FileFormatBase(const FileFormatBase&) = delete;
    FileFormatBase& operator=(const FileFormatBase&) = delete;

    // Identity of the format
    virtual const char* DefaultExtension() const = 0;
    // A description followed by the extension patterns in parentheses.
    virtual const char* FilterText() const = 0;
    // Whether the device's content looks like this format; false sets the last
    // error ("Can not open file" when the device cannot be read, else "Bad File
    // Format").
    virtual bool CanLoadFile(QIODevice* device) const = 0;
    virtual eBaseCaps GetCaps() const = 0;
    // The largest width and height it can save; 0xFFFFFFFF means no limit.
    virtual quint32 MaxSaveSize() const = 0;
    virtual int FormatId() const = 0;
    virtual DataStorage::ColorSpace TrueColorSpace(DataStorage::ColorSpace space) const { return space; }
    virtual DataStorage::ChannelType TrueChannelType(DataStorage::ChannelType type) const { return type; }
    virtual DataStorage::ChannelSet TrueChannelSet(const DataStorage::ChannelSet& set) const { return set; }

    // Save features (see FileSaveOptionsBase)
    virtual void CollectFeatures(const snapshots_t& snapshots, const DataStorage::PixelPlane& plane, eBaseCaps& caps,
                                 eLostFeatures& lost) const;
    virtual void CollectFeatures(const DataStorage::PixelPlane& plane, const ProfilePtr& profile,
                                 const shared_ptr<MetaData>& metadata, eBaseCaps& caps, eLostFeatures& lost) const;

    // Loading
    virtual bool LoadData(QIODevice* device, snapshots_t& snapshots, DataStorage::ProgressData* progress) const;
    virtual bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                           shared_ptr<MetaData>& metadata, QImage* thumbnail,
                           DataStorage::ProgressData* progress) const = 0;
    virtual bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const = 0;
    virtual bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const;
    virtual std::list<SizeT<int>> GetThumbnailSizes(QIODevice* device) const;
    virtual bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size,
                               DataStorage::ProgressData* progress) const;
    virtual bool LoadMask(QIODevice* device, const SharedPtr<DataStorage::DataChannel>& mask) const;
    virtual bool LoadRawData(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                             shared_ptr<MetaData>& metadata, DataStorage::ProgressData* progress) const;

    // Saving
    virtual OptionsPtr CreateNativeSaveOptions(DataStorage::ColorSpace space, DataStorage::ChannelType type,
                                               const SizeT<int>& size, eBaseCaps caps,
                                               eLostFeatures lost) const = 0;
    virtual OptionsPtr CreateSaveOptions(DataStorage::ColorSpace space, DataStorage::ChannelType type,
                                         const SizeT<int>& size, eBaseCaps caps, eLostFeatures lost) const = 0;
    virtual void FinalizeSaveOptions(const OptionsPtr& options, const snapshots_t& snapshots,
                                     const DataStorage::PixelPlane& plane) const;
    virtual void FinalizeSaveOptions(const OptionsPtr& options, const DataStorage::PixelPlane& plane,
                                     const ProfilePtr& profile, const shared_ptr<MetaData>& metadata) const;
    // Converts the record's plane to what the format stores. False, with the
    // last error set and the plane unchanged, when a needed colour conversion
    // (another colour space, or dropping a profile) has no converter.
    virtual bool ConvertDataToCaps(const OptionsPtr& options) const;
    virtual bool Save(const OptionsPtr& options, DataStorage::ProgressData* progress) const = 0;

    // Composites the colour and auxiliary channels onto the white of the colour
    // space by the alpha channel, then drops the alpha channel.
    static void UniteWithWhite(DataStorage::PixelPlane& plane);
    // Replaces a profile that names itself as a built-in one, any "sRGB..." one
    // and one made for another colour space by the registered standard profile.
    static void VerificationProfile(ProfilePtr& profile, DataStorage::ColorSpace space);

    // The calling thread's last error of this format (empty when none).
    QString LastError() const;
    void SetLastError(const QString& text) const;

    // Option bits: 1 keeps the raw sensor data, 4 skips counting layers.
    unsigned char optionBits() const { return m_optionBits; }
    void setOptionBits(unsigned char bits) { m_optionBits = bits; }

    // The class name used in the log texts of the error convention.
    virtual const char* ClassName() const { return "FileFormatBase"; }

protected:
    // Runs `work` under the error convention; `operation` names the entry point
    // in the log (null: not logged).
    template <class Work>
    bool Guard(const char* operation, Work&& work) const
    {
        try {
            return work();
        } catch (const FileFormatError& e) {
            onError(operation, &e);
        } catch (...) {
            onError(operation, nullptr);
        }
        return false;
    }
    // Sets "Bad File Format" and returns false.
    bool BadFileFormat() const;

private:
    void onError(const char* operation, const FileFormatError* error) const;

    unsigned char m_optionBits = 0;
    mutable std::mutex m_errorMutex;
    mutable std::map<std::thread::id, QString> m_errors;
};

// Lets every channel of the plane recognise its uniform tiles.
void CheckMonotone(DataStorage::PixelPlane& plane);

// Whether the channel holds one value everywhere that is fully opaque for its
// sample type (1.0, 0xFFFF, 0xFF); `withDouble` admits 64-bit floats.
bool IsUniformOpaque(const DataStorage::DataChannel* alpha, bool withDouble);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
