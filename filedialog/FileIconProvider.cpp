/*
 * Hands out file icons at once and fills them with thumbnails that a job thread reads one size at
 * a time. icon() queues a file and keeps the icon's properties in m_pendingIcons. PrepareJobData
 * picks the next file, EvalJob reads one size of it without the job mutex, and
 * SignalFromWorkThread stores the image while the job thread waits, queueing the file again until
 * its sizes are read. OnGetPaths and OnChangePath steer the order from the dialog.
 */
#include "filedialog/FileIconProvider.h"

#include <algorithm>
#include <vector>

#include "filedialog/FileDialogHost.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

FileIconProvider::FileIconProvider(FileDialogHost* dialog, std::unique_ptr<FileFormatManager> registry)
    : m_dialog(dialog), m_registry(registry ? std::move(registry) : std::make_unique<FileFormatManager>())
{
    m_registry->SetSilentMode(true);
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false);
}

FileIconProvider::~FileIconProvider()
{
    // The cancel flag goes up first, so that a read still running can give up early instead of
    // delaying the destructor.
    if (!m_enableGuard) {
        m_enableGuard = true;
        progress().cancel.store(true);
        WorkJobContext::SetEnableJobContext(false);
        m_enableGuard = false;
    }
    // The worker is idle and disabled; it ends before the queue and the
    // registry go.
    StopJobContext();
}

QIcon FileIconProvider::icon(const QFileInfo& info) const
{
    auto properties = std::make_shared<IconPropertyes>(QFileIconProvider::icon(info));
    // The engine and the request share one properties object, so a pixmap stored there later shows
    // in the icon already handed out.
    if (!info.isDir()) {
        const FillRequest request{info.absoluteFilePath(), properties};
        const_cast<FileIconProvider*>(this)->FillJobData(&request, 0);
    }
    return QIcon(new FileIconEngine(properties));
}

void FileIconProvider::SetEnableJobContext(bool enable)
{
    if (m_enableGuard)
        return;
    m_enableGuard = true;
    WorkJobContext::SetEnableJobContext(enable);
    m_enableGuard = false;
}

void FileIconProvider::DoFillJobData(const void* data, int size)
{
    (void)size;
    const FillRequest& request = *static_cast<const FillRequest*>(data);
    // A path queued again replaces the properties kept for it: thumbnails read from then on go to
    // the newest icon.
    m_pendingIcons[request.path] = request.properties;
    m_queue.push_back(std::make_shared<DataContainer>(request.path));
}

QStringList FileIconProvider::queuedPaths()
{
    std::lock_guard<std::mutex> lock(*jobMutex());
    QStringList paths;
    for (const PDataContainer& item : m_queue)
        paths.append(item->path);
    return paths;
}

bool FileIconProvider::allRead(const DataContainer& item)
{
    // True for an empty map too, so callers test for empty sizes first: a file whose sizes are not
    // fetched yet is not finished.
    return std::all_of(item.sizes.begin(), item.sizes.end(), [](const auto& s) { return s.second; });
}

void FileIconProvider::GetSizes(PDataContainer item)
{
    const std::list<SizeT<int>> sizes = m_registry->GetThumbnailSizes(item->path);
    // Walks from the list's end and stops at the first side of 256 or more, entered as 256. A list
    // of 32, 128, 512 gives the single size 256, while 32, 128 gives both.
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        const int side = std::max(it->width, it->height);
        if (side >= 256) {
            item->sizes.emplace(256, false);
            break;
        }
        item->sizes.emplace(side, false);
    }
}

void FileIconProvider::AddPixmap(PDataContainer& item, const QPixmap& pixmap, int jobSize)
{
    const int side = std::max(pixmap.width(), pixmap.height());
    int matched = 0;
    // The exact side is tried first. A 255 x 170 image goes under 256 if 256 is offered and 255 is
    // not.
    for (int candidate : {side, side + 1, side - 1})
        if (item->sizes.count(candidate)) {
            matched = candidate;
            break;
        }
    // An image that matches no offered size (a format that answers with another
    // size than it listed) still ends the size it was read for.
    if (matched == 0 && jobSize > 0 && item->sizes.count(jobSize))
        matched = jobSize;
    if (matched == 0)
        return;
    PIconPropertyes& properties = m_pendingIcons[item->path];
    if (!properties)
        properties = std::make_shared<IconPropertyes>();
    properties->pixmaps[matched] = pixmap;
    item->sizes[matched] = true;
}

bool FileIconProvider::PrepareJobData()
{
    // Expects the job mutex to be held. exchange(0) uses up the request, so several OnGetPaths
    // between two jobs cost one sort.
    if (m_resortRequest.exchange(0) > 0 && m_queue.size() > 1) {
        const int requested = m_requestedSize.load();
        // Each item's rank once: in the shown folder, without the requested
        // size read yet, visible; a stable sort keeps the order within a rank.
        // The list's own nodes are moved into the new order (no item copied,
        // nothing allocated but the ranks).
        std::vector<std::pair<int, std::list<PDataContainer>::iterator>> ranked;
        ranked.reserve(m_queue.size());
        for (auto i = m_queue.begin(); i != m_queue.end(); ++i) {
            const DataContainer& item = **i;
            const auto it = item.sizes.find(requested);
            const bool haveRequested = it != item.sizes.end() && it->second;
            // Lower ranks are read first: a visible file of the shown folder without the requested
            // size gets 0, a hidden one elsewhere that has it gets 4 + 2 + 1 = 7.
            const int rank = (item.folder == m_currentDir ? 0 : 4) + (haveRequested ? 2 : 0) + (item.visible ? 0 : 1);
            ranked.emplace_back(rank, i);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Moving the nodes to the end in ranked order leaves the whole list in that order; splice
        // keeps the stored iterators valid.
        for (const auto& r : ranked)
            m_queue.splice(m_queue.end(), m_queue, r.second);
    }
    m_currentPath.clear();
    if (m_queue.empty())
        return false;
    m_currentItem = m_queue.front();
    if (m_currentItem->sizes.empty())
        GetSizes(m_currentItem);
    m_queue.pop_front();
    m_currentPath = QString(m_currentItem->path.data(), m_currentItem->path.size());
    return true;
}

void FileIconProvider::EvalJob()
{
    QString path;
    {
        std::lock_guard<std::mutex> lock(*jobMutex());
        path = m_currentPath;
    }
    if (m_dialog)
        m_dialog->SaveExtendedLog(path);
    const DataContainer& item = *m_currentItem;
    const int requested = m_requestedSize.load();
    int chosen = 0;
    // Takes the smallest offered size not below the requested one, or else the smallest unread.
    // With 32, 128 and 256 unread and 96 requested, successive jobs read 128, 32, 256.
    const auto atLeast = item.sizes.lower_bound(requested);
    if (atLeast != item.sizes.end() && !atLeast->second) {
        chosen = atLeast->first;
    } else {
        for (const auto& s : item.sizes)
            if (!s.second) {
                chosen = s.first;
                break;
            }
    }
    if (chosen > 0) {
        ImageReport report{QImage(), chosen};
        // A read that fails without a cancel sends no report, so the file, already off the queue,
        // is not put back.
        if (m_registry->LoadThumbnail(path, report.image, unsigned(chosen), &progress()))
            SendSignalToGUI(CodeImage, &report);
        else if (progress().cancel.load())
            SendSignalToGUI(CodeCancelled, nullptr);
    }
    // Dropped only after the report, during which SignalFromWorkThread works on m_currentItem.
    m_currentItem.reset();
}

void FileIconProvider::SignalFromWorkThread(int code, const void* data)
{
    // The job thread is parked inside its report and holds no lock.
    QString path;
    {
        std::lock_guard<std::mutex> lock(*jobMutex());
        path = m_currentPath;
    }
    bool requeue = false;
    if (code == CodeImage && m_currentItem) {
        // The job thread does not touch its image after the report: it is
        // taken over rather than copied.
        auto& report = *static_cast<ImageReport*>(const_cast<void*>(data));
        // Made here because QPixmap belongs to the GUI thread. The mutex is free during the
        // signal, so a slot may call methods that lock it.
        AddPixmap(m_currentItem, QPixmap::fromImage(std::move(report.image)), report.size);
        emit UpdateThumbnail(path);
        if (m_currentItem->sizes.empty() || !allRead(*m_currentItem))
            requeue = true;
        else
            m_pendingIcons.erase(path);
    } else if (code == CodeCancelled && m_currentItem) {
        requeue = true;
    }
    std::lock_guard<std::mutex> lock(*jobMutex());
    // Queued before the job thread is let go, because EvalJob then resets m_currentItem and the
    // next job is chosen from the queue.
    if (requeue)
        m_queue.push_back(m_currentItem);
    m_currentPath.clear();
    NotifyJobThread();
}

bool FileIconProvider::moveToBeginLocked(const QString& path)
{
    const uint hash = qHash(path);
    auto it = std::find_if(m_queue.begin(), m_queue.end(),
                           [&](const PDataContainer& item) { return item->pathHash == hash && item->path == path; });
    if (it == m_queue.end())
        return false;
    // Keeps the item alive through the erase. A finished file stays out, and true tells OnGetPaths
    // to announce it.
    PDataContainer item = *it;
    m_queue.erase(it);
    item->visible = true;
    if (!item->sizes.empty() && allRead(*item))
        return true;
    m_queue.push_front(item);
    return false;
}

void FileIconProvider::OnGetPaths(const QStringList& paths)
{
    QStringList done;
    {
        std::lock_guard<std::mutex> lock(*jobMutex());
        for (const PDataContainer& item : m_queue)
            item->visible = false;
        m_requestedSize.store(m_dialog ? m_dialog->ThumbnailSize() : 0);
        // The last path reported ends up first: a, b gives b, a. The stable sort keeps that among
        // equal ranks.
        for (const QString& path : paths)
            if (moveToBeginLocked(path))
                done.append(path);
    }
    for (const QString& path : done) {
        m_pendingIcons.erase(path);
        emit UpdateThumbnail(path);
    }
    m_resortRequest.store(1);
    // After the unlock (the mutex is not recursive); enabling leaves the cancel
    // of a folder change as it is.
    SetEnableJobContext(true);
    WakeJobThread();
}

void FileIconProvider::OnChangePath(QString path)
{
    std::lock_guard<std::mutex> lock(*jobMutex());
    m_currentDir = QString(path.data(), path.size());
    // While /a/x.png is read, a change to /b cancels the read and a change to /a does not.
    if (!m_currentPath.isEmpty() && QFileInfo(m_currentPath).absolutePath() != m_currentDir)
        progress().cancel.store(true);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
