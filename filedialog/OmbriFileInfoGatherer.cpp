#include "filedialog/OmbriFileInfoGatherer.h"

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileSystemWatcher>

namespace Ombri {
namespace Document {
namespace FileFormat {

OmbriFileInfoGatherer::OmbriFileInfoGatherer(QObject* parent)
    : QObject(parent), m_provider(&m_ownProvider), m_watcher(new QFileSystemWatcher(this)),
      m_uid(uint(::getuid())), m_gid(uint(::getgid()))
{
    m_registry.SetSilentMode(true);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &OmbriFileInfoGatherer::OnDirectoryChanged);
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true);
}

OmbriFileInfoGatherer::~OmbriFileInfoGatherer()
{
    // Before the queues and the registry go: the worker finishes its job first.
    StopJobContext();
}

PFileExtInfo OmbriFileInfoGatherer::getInfo(const QFileInfo& info)
{
    QFileIconProvider* provider = iconProvider();
    const QString type = provider->type(info);
    const QIcon icon = provider->icon(info);
    PFileExtInfo record(info, type, icon);
    // translatePermissions(info), taken when the record's permissions are
    // first read.
    record->setPermissionsOf(m_uid, m_gid);
    if (!info.isDir())
        FillJobData(&record, KindFile);
    return record;
}

QFile::Permissions OmbriFileInfoGatherer::translatePermissions(const QFileInfo& info) const
{
    return TranslatePermissions(info, m_uid, m_gid);
}

void OmbriFileInfoGatherer::removePath(const QString& path)
{
    std::mutex* m = jobMutex();
    std::lock_guard<std::mutex> lock(*m);
    m_watcher->removePath(path);
}

void OmbriFileInfoGatherer::setIconProvider(QFileIconProvider* provider)
{
    std::lock_guard<std::mutex> lock(*jobMutex());
    m_provider = provider ? provider : &m_ownProvider;
}

QFileIconProvider* OmbriFileInfoGatherer::iconProvider() const
{
    return m_provider;
}

QStringList OmbriFileInfoGatherer::queuedFolders()
{
    std::lock_guard<std::mutex> lock(*jobMutex());
    return QStringList(m_folders.begin(), m_folders.end());
}

QStringList OmbriFileInfoGatherer::queuedFiles()
{
    std::lock_guard<std::mutex> lock(*jobMutex());
    return QStringList(m_files.begin(), m_files.end());
}

void OmbriFileInfoGatherer::list(const QString& path)
{
    if (!path.isEmpty()) {
        std::lock_guard<std::mutex> lock(*jobMutex());
        m_watcher->addPath(path);
        // Under the mutex: the worker takes a folder and resets its cancel flag
        // under it too, so the listing that is running sees this.
        if (!m_currentFolder.isEmpty() && m_currentFolder != path)
            progress().cancel.store(true);
    }
    FillJobData(path.utf16(), KindFolder);
}

void OmbriFileInfoGatherer::OnDirectoryChanged(const QString& path)
{
    FillJobData(path.utf16(), KindFolder);
}

void OmbriFileInfoGatherer::MoveToBegin(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(*jobMutex());
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            auto found = m_pending.find(*it);
            if (found == m_pending.end())
                found = m_pending.insert(*it, PFileExtInfo());
            PFileExtInfo& held = found.value();
            if (held.use_count() == 1) {
                // Only the table holds the record: the model has let the file go.
                m_pending.remove(*it);
                m_files.erase(it);
                break;
            }
            if (*it == path) {
                if (it != m_files.begin())
                    m_files.splice(m_files.begin(), m_files, it);
                break;
            }
        }
    }
    // After the unlock (the mutex is not recursive); enabling leaves the cancel
    // flag of a listing that was asked to stop as it is.
    SetEnableJobContext(true);
}

void OmbriFileInfoGatherer::DoFillJobData(const void* data, int kind)
{
    if (kind == KindFolder) {
        m_folders.push_front(QString::fromUtf16(static_cast<const char16_t*>(data)));
    } else if (kind == KindFile) {
        const PFileExtInfo& record = *static_cast<const PFileExtInfo*>(data);
        QString key = record->fileInfo().absoluteFilePath();
        key.detach();
        // insert, not operator[]: that would build a default record first.
        m_pending.insert(key, record);
        m_files.push_back(key);
    }
}

bool OmbriFileInfoGatherer::PrepareJobData()
{
    if (!m_folders.empty()) {
        m_currentFolder = m_folders.front();
        m_folders.pop_front();
        return true;
    }
    if (!m_files.empty()) {
        m_currentFile = m_files.front();
        m_files.pop_front();
        return true;
    }
    return false;
}

void OmbriFileInfoGatherer::EvalJob()
{
    QString folder;
    {
        std::lock_guard<std::mutex> lock(*jobMutex());
        folder = m_currentFolder;
    }
    if (folder.isNull()) {
        if (m_currentFile.isEmpty())
            return;
        InfoReport report{m_currentFile, PImageInfoStruct()};
        if (m_registry.GetImageInfo(m_currentFile, *report.info))
            SendSignalToGUI(CodeImageInfo, &report);
        m_currentFile = QString();
        return;
    }
    listFolder(folder);
    // Under the mutex: list() reads the current folder on the GUI thread.
    std::lock_guard<std::mutex> lock(*jobMutex());
    m_currentFolder = QString();
}

void OmbriFileInfoGatherer::listFolder(const QString& folder)
{
    ++m_listingSerial;
    QFileInfoList entries;
    if (folder.isEmpty()) {
        entries = QDir::drives();
    } else {
        QDirIterator it(QDir::fromNativeSeparators(folder),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        int countdown = 16;
        int batch = 16;
        while (it.hasNext()) {
            it.next();
            entries.append(it.fileInfo());
            if (countdown != 0) {
                --countdown;
            } else if (it.hasNext()) {
                SendSignalToGUI(CodeBatch, &entries);
                batch *= 2;
                countdown = batch;
            }
            if (progress().cancel.load()) {
                SendSignalToGUI(CodeCancelled, nullptr);
                break;
            }
        }
    }
    SendSignalToGUI(CodeBatch, &entries);
}

void OmbriFileInfoGatherer::SignalFromWorkThread(int code, const void* data)
{
    // The worker is parked inside its report and holds no lock.
    switch (code) {
    case CodeCancelled: {
        std::lock_guard<std::mutex> lock(*jobMutex());
        m_folders.push_back(m_currentFolder);
        break;
    }
    case CodeBatch: {
        QString folder;
        {
            std::lock_guard<std::mutex> lock(*jobMutex());
            folder = m_currentFolder;
        }
        const quint64 outer = m_deliveringListing;
        m_deliveringListing = m_listingSerial;
        emit newListOfFiles(folder, *static_cast<const QFileInfoList*>(data));
        m_deliveringListing = outer;
        break;
    }
    case CodeImageInfo: {
        const InfoReport& report = *static_cast<const InfoReport*>(data);
        auto it = m_pending.find(report.path);
        if (it != m_pending.end()) {
            *it.value()->imageInfo() = *report.info;
            m_pending.erase(it);
        }
        emit UpdateFile(report.path);
        break;
    }
    default:
        break;
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
