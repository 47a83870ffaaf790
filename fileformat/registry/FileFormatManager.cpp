/*
 * Finds the format that reads or writes a photo and runs loads and saves through it. Init fills
 * m_formats, the owning list, and derives m_extensions from the formats' filter texts. A load
 * opens the file, GetCodec moves the format matching the extension to the front, and the formats
 * are then tried in list order until one accepts the file or fails with something other than "Bad
 * File Format". A save takes an options record made earlier and writes it to the caller's device
 * or through an AtomicFile. Methods declared const still reorder both lists and set m_lastError.
 */
#include "fileformat/registry/FileFormatManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include "fileformat/common/FileFormatBMP.h"
#include "fileformat/common/FileFormatJpeg.h"
#include "fileformat/common/FileFormatPNG.h"
#include "fileformat/raw/FileFormatArw.h"
#include "fileformat/raw/FileFormatCRW.h"
#include "fileformat/raw/FileFormatCr2.h"
#include "fileformat/raw/FileFormatDng.h"
#include "fileformat/raw/FileFormatKdc.h"
#include "fileformat/raw/FileFormatMos.h"
#include "fileformat/raw/FileFormatNef.h"
#include "fileformat/raw/FileFormatOrf.h"
#include "fileformat/raw/FileFormatPef.h"
#include "fileformat/raw/FileFormatRaf.h"
#include "fileformat/raw/FileFormatRw2.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/tiff/FileFormatTiff.h"
#include "fileformat/registry/AtomicFile_p.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "utils/WarningSink.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

// The constructor passes these seven answers to Init in this order. Init leaves every parameter
// but the raw and image ones unnamed, so turning another switch on adds no format by itself.
bool enabledOmbri() { return false; }
bool enabledPSD() { return false; }
bool enabledRAW() { return true; }
bool enabledImages() { return true; }
bool enabledHDR() { return false; }
bool enabledSVG() { return false; }
bool enabledODF() { return false; }

namespace {

// Only a capacity that spares reallocation while the list is filled, not a limit: the built-in
// list holds at most 12 raw and 4 image formats.
constexpr std::size_t kReservedFormats = 23;

// The context must stay equal to the one in the QT_TRANSLATE_NOOP marks at the callers, or the
// lookup finds no translation and returns the source text.
QString translate(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// The text after the last "." of a path, or the whole path without one.
QString extensionOf(const QString& path)
{
    // "/a/img.old.NEF" has its last dot at 10, so mid(11) gives "NEF". The case is kept, and the
    // lookups that use the result compare without case.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot + 1);
}

// The identifiers of the camera raw entries.
bool isRawFormatId(int id)
{
    // The range must cover the FormatId of each raw format, because refusedMessage gives its
    // "cannot be opened yet" text only to ids inside it.
    return id >= 7 && id <= 18;
}

// Gives an invalid QDateTime when the section or the value is missing or the text is no real date,
// so callers test isValid() before they use the result.
QDateTime dateOf(const shared_ptr<MetaData>& metadata, const char* path, const char* name)
{
    const MetaDataSection::ptr_t& section = metadata->GetSection(path);
    if (section.isNull() || !section->IsExistValue(name))
        return QDateTime();
    const QVariant value = section->GetValue(name);
    // The value may already be stored as a date and not as text; it is then returned without
    // parsing.
    if (value.userType() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    // EXIF writes dates with colons between year, month and day, which the ISO parser does not
    // accept, so that form is tried first and ISO 8601 second.
    QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed;
}

} // namespace

FileFormatManager::FileFormatManager(QObject* parent) : QObject(parent)
{
    Init(enabledOmbri(), enabledPSD(), enabledRAW(), enabledImages(), enabledHDR(), enabledSVG(), enabledODF());
}

// Takes over a ready-made list in place of the built-in one; the extension table and the warning
// connection are set up the same way.
FileFormatManager::FileFormatManager(Formats formats, QObject* parent) : QObject(parent)
{
    Init(std::move(formats));
}

FileFormatManager::~FileFormatManager() = default;

// Builds the built-in list and hands it to the other Init. The order here is the starting order of
// the tries, which moveToFront changes later.
void FileFormatManager::Init(bool, bool, bool raw, bool images, bool, bool, bool)
{
    // The program's own layered format, PSD, HDR, SVG and ODI are not part of
    // this program; their switches are off. PNG, BMP and JPEG follow the raw
    // group, and TIFF comes last (its file test refuses TIFF-based raw files by name).
    Formats formats;
    formats.reserve(kReservedFormats);
    if (raw) {
        formats.emplace_back(new FileFormatCRW);
        formats.emplace_back(new FileFormatCr2);
        formats.emplace_back(new FileFormatRw2);
        formats.emplace_back(new FileFormatOrf);
        formats.emplace_back(new FileFormatNef);
        formats.emplace_back(new FileFormatArw);
        formats.emplace_back(new FileFormatSRW);
        formats.emplace_back(new FileFormatPef);
        formats.emplace_back(new FileFormatRaf);
        formats.emplace_back(new FileFormatDng);
        formats.emplace_back(new FileFormatKdc);
        formats.emplace_back(new FileFormatMos);
    }
    if (images) {
        formats.emplace_back(new FileFormatPNG);
        formats.emplace_back(new FileFormatBMP);
        formats.emplace_back(new FileFormatJpeg);
        formats.emplace_back(new FileFormatTiff);
    }
    Init(std::move(formats));
}

// May run again on a live manager: the old formats are destroyed by the assignment, and the table
// that pointed to them is rebuilt at once. Format pointers handed out earlier, including those in
// options records, are no longer valid after that.
void FileFormatManager::Init(Formats formats)
{
    m_formats = std::move(formats);
    m_formats.reserve(kReservedFormats);
    // Must follow the assignment to m_formats, since the table keeps plain pointers to the formats
    // owned there.
    buildExtensionTable();
    // The application installs the function that shows warnings; from here a
    // warning only travels through it.
    disconnect(this, &FileFormatManager::ShowWarning, nullptr, nullptr);
    // Connected after the disconnect above, so a second Init does not show each warning twice.
    // That disconnect also drops connections which others made to this signal.
    connect(this, &FileFormatManager::ShowWarning, this,
            [](const QString& title, const QString& text) { WarningSink::show(title, text); });
}

// Reads the patterns between the first "(" and the next ")" of each filter text; a filter without
// both adds no entry. A format gets one entry per "*." pattern, so the same pointer can occur
// several times.
void FileFormatManager::buildExtensionTable()
{
    m_extensions.clear();
    for (const std::unique_ptr<FileFormatBase>& format : m_formats) {
        const QString filter = QString::fromUtf8(format->FilterText());
        const int open = filter.indexOf(QLatin1Char('('));
        const int close = open < 0 ? -1 : filter.indexOf(QLatin1Char(')'), open);
        if (open < 0 || close < 0)
            continue;
        const QString patterns = filter.mid(open + 1, close - open - 1);
        int from = 0;
        for (;;) {
            const int star = patterns.indexOf(QLatin1String("*."), from);
            if (star < 0)
                break;
            const int space = patterns.indexOf(QLatin1Char(' '), star + 2);
            // With "*.jpg *.jpeg" the first star is at 0 and the space at 5, so mid(2, 3) gives
            // "jpg". The second star is at 6 with no space after it, and the length -1 takes the
            // rest, "jpeg".
            m_extensions.push_back({patterns.mid(star + 2, space < 0 ? -1 : space - star - 2), format.get()});
            if (space < 0)
                break;
            from = star + 2;
        }
    }
}

// Gives bare extensions in the table's current order, which changes as GetCodec moves matches
// forward.
QStringList FileFormatManager::extensions() const
{
    QStringList out;
    for (const Extension& e : m_extensions)
        out << e.extension;
    return out;
}

// Swaps with the first element and does not shift the others: A, B, C with C wanted becomes C, B,
// A. Moving the unique_ptrs leaves the format objects where they are, so the pointers in
// m_extensions stay valid.
void FileFormatManager::moveToFront(FileFormatBase* format) const
{
    for (std::size_t i = 0; i < m_extensions.size(); ++i) {
        // Only the first of the format's entries moves; its other extensions stay where they are.
        if (m_extensions[i].format == format) {
            if (i != 0)
                std::swap(m_extensions[i], m_extensions[0]);
            break;
        }
    }
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        if (m_formats[i].get() == format) {
            if (i != 0)
                std::swap(m_formats[i], m_formats[0]);
            break;
        }
    }
}

// Finds the format for an extension and makes it the first to be tried. Without a match, `exact`
// gives null; otherwise the first usable entry is returned and the order stays as it was. As
// matches move to the front, that fallback is usually the format matched last.
FileFormatBase* FileFormatManager::GetCodec(const QString& extension, eAction action, unsigned size,
                                            bool exact) const
{
    FileFormatBase* first = nullptr;
    FileFormatBase* match = nullptr;
    for (const Extension& e : m_extensions) {
        // For a save, `size` is the longer side of the image in pixels: 6000 x 4000 asks for 6000,
        // and a format whose limit is 5000 is passed over. A load checks neither capability nor
        // size.
        if (action == eActionSave &&
            (!(e.format->GetCaps() & eCapSave) || e.format->MaxSaveSize() < size))
            continue;
        if (!first)
            first = e.format;
        // The loop runs on after a hit, so the last matching entry wins when several formats share
        // an extension.
        if (e.extension.compare(extension, Qt::CaseInsensitive) == 0)
            match = e.format;
    }
    if (match) {
        // Done after the loop, because the swap changes the table being walked. For the same
        // reason, code that loops over m_formats must not call GetCodec inside the loop.
        moveToFront(match);
        return match;
    }
    return exact ? nullptr : first;
}

// Answers without reordering anything, unlike GetCodec, and without looking at the image size. The
// first entry with this extension decides.
bool FileFormatManager::IsSupportedExtension(const QString& extension, eAction action) const
{
    if (extension.isEmpty())
        return false;
    for (const Extension& e : m_extensions) {
        if (e.extension.compare(extension, Qt::CaseInsensitive) == 0)
            return action != eActionSave || (e.format->GetCaps() & eCapSave);
    }
    return false;
}

// Gives one string per format with all its patterns, such as "*.jpg *.jpeg", where extensions()
// gives each extension alone and without the star.
QStringList FileFormatManager::SupportedExtensions(eAction action) const
{
    QStringList out;
    for (const std::unique_ptr<FileFormatBase>& format : m_formats) {
        if (action == eActionSave && !(format->GetCaps() & eCapSave))
            continue;
        const QString filter = QString::fromUtf8(format->FilterText());
        const int open = filter.indexOf(QLatin1Char('('));
        const int close = open < 0 ? -1 : filter.indexOf(QLatin1Char(')'), open);
        if (open < 0 || close < 0)
            continue;
        out << filter.mid(open + 1, close - open - 1);
    }
    return out;
}

// Stores the message and returns false, so that a failing step can record and report in one
// statement.
bool FileFormatManager::fail(const QString& error) const
{
    m_lastError = error;
    return false;
}

// Decides whether a search goes on to the next format. It compares translated text, so a format
// must report "Bad File Format" through the same translation; any other message counts as a real
// failure of a file that the format recognised.
bool FileFormatManager::isBadFileFormat(const QString& error) const
{
    return error.contains(translate(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format")));
}

// Common start of the loads and queries. The caller owns `file`, which stays open at its beginning
// for the formats to read.
bool FileFormatManager::openAndPick(QFile& file, const QString& path) const
{
    file.setFileName(path);
    // Only regular files are opened (and folders, which the open refuses with
    // its own text): opening a named pipe waits until a writer comes, for
    // ever when none does, and the file dialog asks about every entry it lists.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return fail(translate(QT_TRANSLATE_NOOP("FileFormat", "Can not open file")));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The returned format is not used here; the call matters because it moves the format for this
    // extension to the front of m_formats. An unknown extension still passes, as the formats then
    // judge the content. Only an empty extension table fails.
    if (!GetCodec(extensionOf(path), eActionLoad, 0, false))
        return fail(translate(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format")));
    return true;
}

QString FileFormatManager::refusedMessage(const QString& path) const
{
    const QString extension = extensionOf(path);
    for (const Extension& e : m_extensions) {
        // Only a kind whose entry refuses every file is "not yet": a file that
        // an opening raw entry refuses is damaged, not unsupported.
        const auto* raw = dynamic_cast<const RawFormatEntry*>(e.format);
        if (e.extension.compare(extension, Qt::CaseInsensitive) == 0 && isRawFormatId(e.format->FormatId()) &&
            !(raw && raw->OpensFiles())) {
            // The kind is the filter text before the bracket: "Kind (*.ext)" gives "Kind".
            const QString filter = QString::fromUtf8(e.format->FilterText());
            const QString kind = filter.left(filter.indexOf(QLatin1Char('('))).trimmed();
            return QCoreApplication::translate("FileFormat", "Camera raw files (%1) cannot be opened yet").arg(kind);
        }
    }
    return QString();
}

// Tries the formats in list order and changes the caller's plane, metadata and thumbnail only on
// success. A null `metadata` means that none is wanted, and a null `thumbnail` likewise.
bool FileFormatManager::LoadPlane(const QString& path, PixelPlane& plane, shared_ptr<MetaData>& metadata,
                                  QImage* thumbnail, ProgressData* progress) const
{
    // A load starts with no message: the last file's is not this one's.
    m_lastError.clear();
    QFile file;
    if (!openAndPick(file, path))
        return false;
    const QFileInfo info(path);
    // Not every file system records a birth time; the time of the last status change stands in for
    // it.
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    const QDateTime modified = info.lastModified();

    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        FileFormatBase* format = m_formats[i].get();
        // Each attempt gets its own plane, metadata and thumbnail: a format that
        // fails half-way must leave nothing in what the caller receives.
        PixelPlane attemptPlane;
        // Starts as a copy of what the caller passed in, so entries already there carry over into
        // the result of a successful load.
        shared_ptr<MetaData> attemptMeta;
        if (!metadata.isNull())
            attemptMeta = shared_ptr<MetaData>(new MetaData(*metadata.get()));
        QImage attemptThumbnail;
        FileFormatBase::ProfilePtr profile;
        // Clears the format's message from an earlier file, so that the text read after a failure
        // belongs to this attempt.
        format->SetLastError(QString());
        if (format->LoadPlane(&file, attemptPlane, profile, attemptMeta, thumbnail ? &attemptThumbnail : nullptr,
                              progress)) {
            m_lastError.clear();
            attemptPlane.setProfile(profile);
            plane.swap(attemptPlane);
            if (thumbnail)
                *thumbnail = attemptThumbnail;
            if (!metadata.isNull()) {
                metadata = attemptMeta;
                // Runs after the format has filled the metadata, since dates found there take
                // precedence over the file system's.
                SetTimeTags(metadata, created, modified);
                metadata.ExclusiveData();
                MetaDataSection::ptr_t& hints = metadata->rwGetSection("/TMP/FileHints");
                if (!hints.isNull()) {
                    hints.ExclusiveData();
                    hints->SetValue("OriginalFilename", path);
                }
            }
            return true;
        }
        m_lastError = format->LastError();
        // A format that took the file and refused it without a word: the user
        // still learns that it did not open.
        if (m_lastError.isEmpty())
            m_lastError = translate("Damaged file!");
        // A format that recognised the file but could not read it ends the search, so its message
        // is not replaced by the refusal of a later format.
        if (!isBadFileFormat(m_lastError))
            return false;
        // The refused attempt may have read part of the file; the next format expects to start at
        // the beginning.
        file.seek(0);
    }
    // Reached only when every format answered "Bad File Format". A raw kind that is listed but not
    // opened gets a clearer text in its place.
    const QString raw = refusedMessage(path);
    if (!raw.isEmpty())
        m_lastError = raw;
    return false;
}

bool FileFormatManager::GetImageInfo(const QString& path, ImageInfoStruct& info) const
{
    QFile file;
    if (!openAndPick(file, path))
        return false;
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i]->GetImageInfo(&file, info))
            return true;
    return false;
}

std::list<SizeT<int>> FileFormatManager::GetThumbnailSizes(const QString& path) const
{
    QFile file;
    if (!openAndPick(file, path))
        return {};
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        m_formats[i]->SetLastError(QString());
        std::list<SizeT<int>> sizes = m_formats[i]->GetThumbnailSizes(&file);
        if (!sizes.empty())
            return sizes;
        m_lastError = m_formats[i]->LastError();
        // An empty list without a message also stops here: the format knew the file and found no
        // thumbnails in it, so the others are not asked.
        if (!isBadFileFormat(m_lastError))
            break;
        file.seek(0);
    }
    return {};
}

bool FileFormatManager::LoadThumbnail(const QString& path, QImage& image, unsigned size,
                                      ProgressData* progress) const
{
    QFile file;
    if (!openAndPick(file, path))
        return false;
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        m_formats[i]->SetLastError(QString());
        if (m_formats[i]->LoadThumbnail(&file, image, size, progress)) {
            m_lastError.clear();
            return true;
        }
        // Unlike in LoadPlane, an empty message is kept as it is; it still ends the search, as it
        // does not contain the refusal text.
        m_lastError = m_formats[i]->LastError();
        if (!isBadFileFormat(m_lastError))
            return false;
        file.seek(0);
    }
    return false;
}

// Collects what the image needs and what the format would lose, then lets the format build its
// record from that. The result can be null, which both callers pass on.
FileFormatBase::OptionsPtr FileFormatManager::makeNativeOptions(FileFormatBase* format, const PixelPlane& plane,
                                                                const shared_ptr<MetaData>& metadata) const
{
    eBaseCaps caps = 0;
    eLostFeatures lost = 0;
    format->CollectFeatures(plane, plane.profile, metadata, caps, lost);
    return format->CreateNativeSaveOptions(plane.channelSet(cfColor | cfAuxiliary).colorSpace(),
                                           plane.colorChannelType(), plane.size, caps, lost);
}

// Builds a record for saving to a named file without asking the user. The extension must match a
// format that can save this size; there is no fallback, and null is returned otherwise.
FileFormatBase::OptionsPtr FileFormatManager::GetNativeSaveOptions(const QString& fileName, const PixelPlane& plane,
                                                                   const shared_ptr<MetaData>& metadata) const
{
    const unsigned side = unsigned(std::max(plane.size.width, plane.size.height));
    FileFormatBase* format = GetCodec(extensionOf(fileName), eActionSave, side, true);
    if (!format)
        return FileFormatBase::OptionsPtr();
    FileFormatBase::OptionsPtr options = makeNativeOptions(format, plane, metadata);
    if (options.isNull())
        return options;
    options->fileName = fileName;
    // A null device tells Save to write through a temporary file beside fileName. Name and device
    // are set before FinalizeSaveOptions, which receives the record complete with its destination.
    options->device = nullptr;
    format->FinalizeSaveOptions(options, plane, plane.profile, metadata);
    return options;
}

// As above, but for a device the caller owns: Save writes straight to it, with no temporary file
// and no rename.
FileFormatBase::OptionsPtr FileFormatManager::GetNativeSaveOptions(QIODevice* device, const QString& extension,
                                                                   const PixelPlane& plane,
                                                                   const shared_ptr<MetaData>& metadata) const
{
    const unsigned side = unsigned(std::max(plane.size.width, plane.size.height));
    FileFormatBase* format = GetCodec(extension, eActionSave, side, true);
    if (!format)
        return FileFormatBase::OptionsPtr();
    FileFormatBase::OptionsPtr options = makeNativeOptions(format, plane, metadata);
    if (options.isNull())
        return options;
    options->device = device;
    format->FinalizeSaveOptions(options, plane, plane.profile, metadata);
    return options;
}

// Writes the record's image. With a file name the data goes to an AtomicFile that replaces the
// target only after everything succeeded; with a device it goes there directly. Failures past the
// first check are stored in m_lastError before ShowSaveError is called, as that shows the stored
// text.
bool FileFormatManager::Save(const FileFormatBase::OptionsPtr& options, ProgressData* progress) const
{
    if (options.isNull() || !options.get()->format)
        return false;
    FileSaveOptionsBase& record = *options.get();
    const FileFormatBase* format = record.format;

    std::unique_ptr<AtomicFile> temporary;
    if (!record.device && record.fileName.isEmpty()) {
        // Without a name the temporary file would land in the working folder.
        m_lastError = translate(QT_TRANSLATE_NOOP("FileFormat", "Can not open file"));
        ShowSaveError();
        return false;
    }
    if (!record.device) {
        temporary.reset(new AtomicFile(record.fileName));
        if (!temporary->create()) {
            m_lastError = temporary->errorString();
            ShowSaveError();
            return false;
        }
        // Lent for the duration of this call: the pointer leads into `temporary`, which is
        // destroyed on return.
        record.device = &temporary->device();
    }
    // The conversion may refuse (no converter for a needed colour change): then
    // nothing is written at all.
    const bool written = format->ConvertDataToCaps(options) && format->Save(options, progress);
    // Taken back on success and failure alike, before any return, so the record holds no dangling
    // pointer. The null also lets the same record be saved again, which then creates a new
    // temporary file.
    if (temporary)
        record.device = nullptr;
    if (!written) {
        m_lastError = format->LastError();
        ShowSaveError();
        return false;  // the temporary file goes with `temporary`
    }
    // Reached only when the format reported a complete write, so a half-written image never
    // replaces the target.
    if (temporary && !temporary->commit()) {
        m_lastError = temporary->errorString();
        ShowSaveError();
        return false;
    }
    m_lastError.clear();
    // Holds the name as given in the record, even when AtomicFile followed a symbolic link. A save
    // to a device clears it.
    m_lastSavedFile = temporary ? record.fileName : QString();
    return true;
}

// Does not uninstall the object: whoever destroys installed dialogs must first call
// SetFileDialogInterface(nullptr).
FileDialogInterface::~FileDialogInterface() = default;

namespace {

// One pointer for the whole program, shared by all managers and not owned.
FileDialogInterface* installedDialogs = nullptr;

// The document whose state is saved: the chosen snapshot, else the newest.
shared_ptr<DocumentData> savedDocument(const snapshots_t& snapshots)
{
    if (snapshots.entries.empty())
        return shared_ptr<DocumentData>();
    const int n = int(snapshots.entries.size());
    // An index out of range falls back to the last entry: with three snapshots, both -1 and 3 give
    // 2.
    const int i = snapshots.current < 0 || snapshots.current >= n ? n - 1 : snapshots.current;
    return snapshots.entries[std::size_t(i)].first;
}

} // namespace

void SetFileDialogInterface(FileDialogInterface* dialogs) { installedDialogs = dialogs; }

FileDialogInterface* GetFileDialogInterface() { return installedDialogs; }

QStringList FileFormatManager::GetOpenFileNames(QWidget* parent, const QString& path, bool singleFile) const
{
    if (!installedDialogs)
        return QStringList();
    return installedDialogs->GetOpenFileNames(parent, this, path, singleFile);
}

// Prepares folder, name and a proposed format for the save dialog, which returns the filled
// record. Nothing is written here; the caller passes the record to Save.
FileFormatBase::OptionsPtr FileFormatManager::GetSaveOptions(QWidget* parent, const QString& path,
                                                             const snapshots_t& snapshots,
                                                             const PixelPlane& plane) const
{
    if (!installedDialogs)
        return FileFormatBase::OptionsPtr();
    const QFileInfo info(path);
    // A bare name has no folder part of its own: it goes to the Documents folder.
    const QString folder = path.contains(QLatin1Char('/'))
                               ? info.absolutePath()
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = info.fileName();
    QString extension = info.suffix();
    // A name without a suffix takes the format noted in the document's metadata, if there is one.
    // Otherwise the extension stays empty and the lookup below uses its fallback.
    if (extension.isEmpty()) {
        const shared_ptr<DocumentData> document = savedDocument(snapshots);
        if (!document.isNull() && !document->metaData().isNull()) {
            const MetaDataSection::ptr_t& hints = document->metaData()->GetSection("/TMP/FileHints");
            if (!hints.isNull() && hints->IsExistValue("FileFormat"))
                extension = hints->GetValue("FileFormat").toString();
        }
    }
    const unsigned side = unsigned(std::max(plane.size.width, plane.size.height));
    // Not exact, since this is only the dialog's starting choice. Null means that no listed format
    // can save an image of this size.
    const FileFormatBase* format = GetCodec(extension, eActionSave, side, false);
    if (!format) {
        fail(translate(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format")));
        return FileFormatBase::OptionsPtr();
    }
    FileFormatBase::OptionsPtr options =
        installedDialogs->GetSaveOptions(parent, this, format, folder, name, snapshots, plane);
    if (!options.isNull())
        m_lastError.clear();
    return options;
}

void FileFormatManager::ShowSaveError() const
{
    // Warnings are shown only from the thread the manager lives in. On another thread, or when
    // silent, the failure remains in m_lastError and in the caller's false result.
    if (m_silent || QThread::currentThread() != thread())
        return;
    emit ShowWarning(translate(QT_TRANSLATE_NOOP("FileFormat", "Error")), m_lastError);
}

// Writes the modification and creation dates to "/STD", preferring those in the image's own
// metadata over the two passed in. LoadPlane passes the file system's times.
void SetTimeTags(shared_ptr<MetaData>& metadata, QDateTime created, QDateTime modified)
{
    if (metadata.isNull())
        return;
    // A file's own date wins only when it is a real date: "0000:00:00 00:00:00"
    // and other placeholders leave the file system's time in place.
    const QDateTime fileModified = dateOf(metadata, "/TMP/IFD0", "DateTime");
    if (fileModified.isValid())
        modified = fileModified;
    const QDateTime fileCreated = dateOf(metadata, "/EXIF", "DateTimeOriginal");
    if (fileCreated.isValid())
        created = fileCreated;
    metadata.ExclusiveData();
    MetaDataSection::ptr_t& std = metadata->rwGetSection("/STD");
    if (std.isNull())
        return;
    std.ExclusiveData();
    // Each date is written only if valid, so without a usable one an entry already in the section
    // stays unchanged.
    if (modified.isValid())
        std->SetValue("DateTime", modified);
    if (created.isValid())
        std->SetValue("CreationDate", created);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
