#pragma once
// The way in which the program opens and saves image files. The registry owns
// one object of every format in a fixed registration order, picks a format by
// file extension (ignoring case; the format picked last moves to the front),
// loads with a fall-back through every format while they answer "Bad File
// Format", fills the standard dates of the metadata, builds save options and
// saves through a temporary file that replaces the target atomically.
//
// Not thread-safe: one registry serves one thread at a time (the main window's
// load and save threads take turns); other workers create their own.

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <vector>

#include "fileformat/FileFormatBase.h"

class QWidget;

namespace Ombri {
namespace Document {
namespace FileFormat {

enum eAction { eActionLoad = 0, eActionSave = 1 };

// Build switches of the format groups.
bool enabledOmbri();
bool enabledPSD();
bool enabledRAW();
bool enabledImages();
bool enabledHDR();
bool enabledSVG();
bool enabledODF();

class FileFormatManager : public QObject {
    Q_OBJECT
public:
    using Formats = std::vector<std::unique_ptr<FileFormatBase>>;

    // Registers the formats of the switched-on groups.
    explicit FileFormatManager(QObject* parent = nullptr);
    // Registers exactly the given formats, in this order.
    explicit FileFormatManager(Formats formats, QObject* parent = nullptr);
    ~FileFormatManager() override;

    void Init(bool ombri, bool psd, bool raw, bool images, bool hdr, bool svg, bool odf);
    void Init(Formats formats);

    void SetSilentMode(bool silent) { m_silent = silent; }
    void ShowSaveError() const;

    // The formats in their current order.
    const Formats& formats() const { return m_formats; }
    // The extension table in its current order.
    QStringList extensions() const;

    // Picks a format by extension; a match moves it to the front of both lists.
    FileFormatBase* GetCodec(const QString& extension, eAction action, unsigned size, bool exact) const;
    bool IsSupportedExtension(const QString& extension, eAction action) const;
    QStringList SupportedExtensions(eAction action) const;

    // On success `plane`, `metadata` and `thumbnail` receive the results of the
    // format that loaded the file; on failure they are left as they were.
    bool LoadPlane(const QString& path, DataStorage::PixelPlane& plane, shared_ptr<MetaData>& metadata,
                   QImage* thumbnail, DataStorage::ProgressData* progress) const;
    bool GetImageInfo(const QString& path, ImageInfoStruct& info) const;
    std::list<SizeT<int>> GetThumbnailSizes(const QString& path) const;
    bool LoadThumbnail(const QString& path, QImage& image, unsigned size, DataStorage::ProgressData* progress) const;

    FileFormatBase::OptionsPtr GetNativeSaveOptions(const QString& fileName, const DataStorage::PixelPlane& plane,
                                                    const shared_ptr<MetaData>& metadata) const;
    FileFormatBase::OptionsPtr GetNativeSaveOptions(QIODevice* device, const QString& extension,
                                                    const DataStorage::PixelPlane& plane,
                                                    const shared_ptr<MetaData>& metadata) const;
    bool Save(const FileFormatBase::OptionsPtr& options, DataStorage::ProgressData* progress) const;

    // The files to open, asked through the installed dialogs (FileDialogInterface.h),
    // starting at `path`; empty when cancelled or when no dialogs are installed.
    QStringList GetOpenFileNames(QWidget* parent, const QString& path, bool singleFile) const;
    // The target, format and options of a save, asked through the installed
    // dialogs, proposing `path` (the Documents folder when it names no folder;
    // without an extension the format the file was loaded from). Null when
    // cancelled or refused (the last error says which) or without dialogs.
    FileFormatBase::OptionsPtr GetSaveOptions(QWidget* parent, const QString& path, const snapshots_t& snapshots,
                                              const DataStorage::PixelPlane& plane) const;
    // Set by the dialogs ("Canceled by user", "Bad File Format").
    void SetLastError(const QString& error) const { m_lastError = error; }

    const QString& lastSavedFile() const { return m_lastSavedFile; }
    const QString& lastError() const { return m_lastError; }

signals:
    void ShowWarning(const QString& title, const QString& text) const;

private:
    struct Extension {
        QString extension;
        FileFormatBase* format;
    };

    void buildExtensionTable();
    // Opens the file and picks the first format; false with the last error set.
    bool openAndPick(QFile& file, const QString& path) const;
    void moveToFront(FileFormatBase* format) const;
    bool isBadFileFormat(const QString& error) const;
    // The message when every format refused a file named like a raw entry.
    QString refusedMessage(const QString& path) const;
    FileFormatBase::OptionsPtr makeNativeOptions(FileFormatBase* format, const DataStorage::PixelPlane& plane,
                                                 const shared_ptr<MetaData>& metadata) const;
    bool fail(const QString& error) const;

    bool m_silent = false;
    mutable Formats m_formats;
    mutable std::vector<Extension> m_extensions;
    mutable QString m_lastSavedFile;
    mutable QString m_lastError;
};

// Sets "/STD" "DateTime" and "CreationDate": the file's own dates ("/TMP/IFD0"
// "DateTime", "/EXIF" "DateTimeOriginal") when they convert to a valid date and
// time, otherwise the given file-system times. Nothing for null metadata.
void SetTimeTags(shared_ptr<MetaData>& metadata, QDateTime created, QDateTime modified);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
