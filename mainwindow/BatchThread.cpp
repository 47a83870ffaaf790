/*
 * Runs a batch on a worker thread: it lists the source files, then loads, processes and saves them
 * one after the other. All files are listed before the first is processed, which gives the totals
 * for progress and time and the set of source paths that no result may overwrite. A failing file
 * is noted and the run goes on, while a cancel or a folder that cannot be created ends it. The GUI
 * thread sets the public fields before the start, raises the cancel flags during the run and reads
 * errorMessage after the thread has ended.
 */
#include "mainwindow/BatchThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "document/MetaData.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/registry/FileFormatManager.h"
#include "utils/AppVars.h"

namespace Ombri {

namespace {

QString batchingText(const char* text)
{
    return QCoreApplication::translate("Batching", text);
}

// Phase weights of one file; their sum is 1.
constexpr double kLoadWeight = 0.1;
constexpr double kMakeWeight = 0.7;
constexpr double kSaveWeight = 0.2;

// Canonical form of a path that may not exist yet: the file's own canonical
// path when it exists (links resolved), else its folder's plus the name.
QString canonicalKey(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

QString canonicalFolder(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist; the absolute path then stands in,
    // so the result is not empty.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir(path).absolutePath() : c;
}

// One line of plain text: registry and core messages may hold line breaks.
QString oneLine(const QString& text)
{
    return text.simplified();
}

} // namespace

BatchThread::BatchThread(QObject* parent) : HandOverThread(parent) {}

BatchThread::~BatchThread()
{
    // The worker uses this object's members, so destruction blocks until it has ended. It does not
    // cancel the run.
    wait();
}

// Called from the GUI thread while the worker runs. The user's cancel is kept apart from
// progress.cancel, so a cancel flag raised for another reason is not taken for the user's. The
// flag is set before the lock is taken, which lets watchRerunProgress see it if it gets the lock
// first.
void BatchThread::setCancel()
{
    m_userCancel.store(true);
    progress.cancel.store(true);
    std::lock_guard<std::mutex> lock(m_rerunMutex);
    if (m_rerunProgress)
        m_rerunProgress->cancel.store(true);
}

// Registers a second progress object that a cancel must reach too; null ends this. The pointer is
// not owned, so null must be passed before the object is destroyed. A cancel made before the
// registration is passed on here.
void BatchThread::watchRerunProgress(DataStorage::ProgressData* rerun)
{
    std::lock_guard<std::mutex> lock(m_rerunMutex);
    m_rerunProgress = rerun;
    if (rerun && m_userCancel.load())
        rerun->cancel.store(true);
}

// Fills the name pattern: with targetName "[N]_[#]", name "beach" and number 7 the result is
// "beach_0007". Numbers above 9999 simply grow wider. An empty pattern keeps the name.
QString BatchThread::resultName(const QString& name, int number) const
{
    if (targetName.isEmpty())
        return name;
    QString out = targetName;
    out.replace(QStringLiteral("[N]"), name, Qt::CaseSensitive);
    out.replace(QStringLiteral("[#]"), QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')), Qt::CaseSensitive);
    return out;
}

// Assumes that the remaining bytes take as long per byte as those already handled. With 100 of 400
// bytes done after 10000 ms, the whole takes 40000 ms and 30 seconds remain. The result -1 means
// that no estimate is possible yet.
qint64 BatchThread::secondsRemaining(qint64 total, qint64 done, qint64 elapsedMs)
{
    if (done <= 0)
        return -1;
    const double t = double(elapsedMs);
    const double secs = (double(total) * t / double(done) - t) / 1000.0;
    // Written as a negation so that NaN also ends here.
    if (!(secs > 0.0))
        return 0;
    // Converting a double beyond the range of qint64 is undefined, so the value is capped first.
    if (secs >= 9.0e18)
        return qint64(9000000000000000000LL);
    return qint64(std::llround(secs));
}

// Picks the two largest fitting units: 75 gives 1 min 15 sec, and 90000 gives 1 day and 1 hour.
QString BatchThread::timeRemainText(qint64 secs)
{
    const QString prefix = batchingText(QT_TRANSLATE_NOOP("Batching", "Time remain"));
    const QString sec = batchingText(QT_TRANSLATE_NOOP("Batching", "sec")), min = batchingText(QT_TRANSLATE_NOOP("Batching", "min")), hours = batchingText(QT_TRANSLATE_NOOP("Batching", "hour(s)")), days = batchingText(QT_TRANSLATE_NOOP("Batching", "day(s)"));
    if (secs < 60)
        return prefix + QStringLiteral(": %1 %2").arg(secs).arg(sec);
    if (secs < 3600)
        return prefix + QStringLiteral(": %1 %2 %3 %4").arg(secs / 60).arg(min).arg(secs % 60).arg(sec);
    if (secs < 86400) {
        // Rounds to whole minutes before splitting, so the minutes part never shows 60: 7190
        // seconds become 120 minutes, that is 2 hours and 0 min.
        const qint64 m = std::llround(float(secs) / 60.0f);
        return prefix + QStringLiteral(": %1 %2 %3 %4").arg(m / 60).arg(hours).arg(m % 60).arg(min);
    }
    const qint64 h = std::llround(float(secs) / 3600.0f);
    return prefix + QStringLiteral(": %1 %2 %3 %4").arg(h / 24).arg(days).arg(h % 24).arg(hours);
}

// Every failure is counted, but only the first kMaxFailureLines are kept as text, which bounds the
// message for a large folder. The message is rebuilt each time, so it is complete wherever the run
// stops.
void BatchThread::addFailure(const QString& file, const QString& reason)
{
    ++m_failureCount;
    if (m_failureLines.size() < kMaxFailureLines) {
        QString shown = file;
        // The added slash keeps a source folder "/in" from matching a file in "/in2".
        if (!m_sourceAbsolute.isEmpty() && file.startsWith(m_sourceAbsolute + QLatin1Char('/')))
            shown = file.mid(m_sourceAbsolute.size() + 1);
        const QString why = oneLine(reason);
        m_failureLines << (why.isEmpty() ? oneLine(shown) : QStringLiteral("%1: %2").arg(oneLine(shown), why));
    }
    composeMessage(QString());
}

// Joins the kept lines, a count of those left out and, last, the reason that ended the run, if
// there is one.
void BatchThread::composeMessage(const QString& fatal)
{
    QStringList lines = m_failureLines;
    if (m_failureCount > m_failureLines.size())
        lines << QCoreApplication::translate("Batching", "and %n more", nullptr, m_failureCount - m_failureLines.size());
    if (!fatal.isEmpty())
        lines << fatal;
    errorMessage = lines.join(QLatin1Char('\n'));
}

// Save modes 1 to 5 fix the file type. In the other modes a name that already ends in a type the
// formats can save gets nothing added, and all other names get ".tif", so "scan.v2" becomes
// "scan.v2.tif" if "v2" is no such type.
QString BatchThread::extensionFor(const QString& name) const
{
    switch (saveMode) {
    case 1:
    case 2:
    case 3:
        return QStringLiteral(".jpg");
    case 4:
        return QStringLiteral(".tif");
    case 5:
        return QStringLiteral(".png");
    default:
        break;
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString ext = name.mid(dot + 1);
        // The name carries its own type already ("[N].png"): nothing more is
        // appended, rather than a second ".png".
        if (!ext.isEmpty() && m_formats && m_formats->IsSupportedExtension(ext, Document::FileFormat::eActionSave))
            return QString();
    }
    return QStringLiteral(".tif");
}

// Finds a path that is neither a source of this run nor one of its earlier results, trying a.jpg,
// a_2.jpg, a_3.jpg and so on. Only these two sets count as taken. Comparing canonical keys also
// catches a source that is reached through a link.
QString BatchThread::freeResultPath(const QString& folder, const QString& base, const QString& extension) const
{
    QString path = folder + QLatin1Char('/') + base + extension;
    for (qint64 n = 2; m_sourceKeys.contains(canonicalKey(path)) || m_resultKeys.contains(canonicalKey(path)); ++n)
        path = folder + QLatin1Char('/') + base + QStringLiteral("_%1").arg(n) + extension;
    return path;
}

void BatchThread::work()
{
    using Document::FileFormat::FileFormatManager;
    // Clears what an earlier run left, so that the same object can be started again.
    errorMessage.clear();
    m_failureLines.clear();
    m_failureCount = 0;
    m_sourceKeys.clear();
    m_resultKeys.clear();

    auto formats = std::make_unique<FileFormatManager>();
    formats->SetSilentMode(true);
    m_formats = formats.get();
    struct Release {
        // m_formats points to a local object, so it must be cleared on every way out. As release
        // is declared after formats, it is destroyed before it.
        BatchThread* self;
        ~Release() { self->m_formats = nullptr; }
    } release{this};

    QStringList filters;
    const QRegularExpression split(QStringLiteral("[; ]"));
    // One entry may hold several patterns: "*.jpg;*.jpeg" becomes two name filters.
    for (const QString& text : formats->SupportedExtensions(Document::FileFormat::eActionLoad))
        filters << text.split(split, Qt::SkipEmptyParts);

    if (sourceDir.isEmpty() || !QFileInfo(sourceDir).isDir()) {
        errorMessage = batchingText(QT_TRANSLATE_NOOP("Batching", "Invalid source folder name"));
        return;
    }
    if (targetDir.isEmpty() || !QFileInfo(targetDir).isDir()) {
        errorMessage = batchingText(QT_TRANSLATE_NOOP("Batching", "Invalid target folder name"));
        return;
    }
    // The absolute form has no trailing slash except at the root, which the cutting of relative
    // paths below and in addFailure relies on.
    const QString sourceAbs = QDir(sourceDir).absolutePath();
    const QString targetAbs = QDir(targetDir).absolutePath();
    m_sourceAbsolute = sourceAbs;
    // Compared with links resolved: a source typed through a link to the
    // target is a same-folder run.
    const QString sourceCanon = canonicalFolder(sourceAbs);
    const QString targetCanon = canonicalFolder(targetAbs);
    const bool sameFolder = sourceCanon == targetCanon;

    emit setLabelText(1, batchingText(QT_TRANSLATE_NOOP("Batching", "Scanning of folders")));

    auto listFiles = [&](const QString& folder) {
        QStringList out;
        const QFileInfoList entries =
            QDir(folder).entryInfoList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& e : entries)
            out << folder + QLatin1Char('/') + e.fileName();
        return out;
    };

    std::vector<FolderEntry> folders;
    if (!subdirScan) {
        folders.push_back({sourceAbs, listFiles(sourceAbs)});
    } else {
        QSet<QString> scanned;
        // An explicit stack replaces recursion. The last folder pushed is taken first, so of the
        // subfolders a and b, b is scanned first together with all below it.
        QStringList stack{sourceAbs};
        while (!stack.isEmpty()) {
            const QString folder = stack.takeLast();
            const QString canon = canonicalFolder(folder);
            // The target and everything below it hold results, not sources;
            // a folder reached again (through a link) is not scanned twice.
            if ((!sameFolder && canon == targetCanon) || scanned.contains(canon))
                continue;
            scanned.insert(canon);
            folders.push_back({folder, listFiles(folder)});
            const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString& sub : subs)
                stack << folder + QLatin1Char('/') + sub;
        }
    }

    // The keys of all sources must be known before the first save. Otherwise the result of an
    // early file could overwrite a source whose turn comes later.
    qint64 fileCount = 0;
    qint64 totalBytes = 0;
    for (const FolderEntry& f : folders) {
        for (const QString& file : f.files) {
            ++fileCount;
            totalBytes += QFileInfo(file).size();
            m_sourceKeys.insert(canonicalKey(file));
        }
    }
    if (fileCount == 0) {
        errorMessage = batchingText(QT_TRANSLATE_NOOP("Batching", "There are no files of supported types"));
        return;
    }

    // From here on the loops are left with break, not return, so that endStage is reached after a
    // cancel or a folder error too.
    progress.beginStage();
    QElapsedTimer clock;
    clock.start();
    qint64 finished = 0;
    qint64 handledBytes = 0;
    QString appSuffix = AppVars::applicationName();
    appSuffix.remove(QLatin1Char(' '));
    // In the same folder an unchanged name would meet its own source. The application name without
    // spaces is added instead: "photo" with an application called "My App" becomes "photo_MyApp".
    const bool addAppName = sameFolder && (targetName.isEmpty() || targetName == QLatin1String("[N]"));

    bool stop = false;
    for (const FolderEntry& folder : folders) {
        if (stop)
            break;
        QString outFolder = sameFolder ? folder.path : targetAbs;
        if (subdirScan && !sameFolder && folder.path != sourceAbs) {
            // Rebuilds the source's folder tree under the target: with source "/in" and target
            // "/out", the files of "/in/a/b" go to "/out/a/b".
            const QString rel = folder.path.mid(sourceAbs.size());
            outFolder = targetAbs;
            if (!outFolder.endsWith(QLatin1Char('/')) && !rel.startsWith(QLatin1Char('/')))
                outFolder += QLatin1Char('/');
            outFolder += rel;
            if (!QFileInfo(outFolder).isDir() && !QDir().mkpath(outFolder)) {
                // Ends the whole run, not just this folder. Failures noted earlier stay in the
                // message, with this line after them.
                composeMessage(batchingText(QT_TRANSLATE_NOOP("Batching", "Cannot create folder")) + QStringLiteral(" '%1'").arg(outFolder));
                break;
            }
        }
        for (int j = 0; j < folder.files.size(); ++j) {
            const QString& path = folder.files[j];
            const qint64 size = QFileInfo(path).size();
            // Each file moves the bar by its part of all bytes. If all files are empty, each gets
            // an equal part, so 4 files give 0.25 each.
            const double share = totalBytes > 0 ? double(size) / double(totalBytes) : 1.0 / double(fileCount);
            emit setLabelText(1, batchingText(QT_TRANSLATE_NOOP("Batching", "Processing %1 of %2")).arg(finished + 1).arg(fileCount));
            emit setLabelText(3, path);
            if (j > 0) {
                // If the files handled so far were all empty, the answer is -1 and the label keeps
                // its text.
                const qint64 secs = secondsRemaining(totalBytes, handledBytes, clock.elapsed());
                if (secs >= 0)
                    emit setLabelText(2, timeRemainText(secs));
            }
            // A new object for each file, so that no metadata of the previous image gets into this
            // result.
            metaData = Document::shared_ptr<Document::MetaData>(new Document::MetaData());
            auto plane = std::make_unique<DataStorage::PixelPlane>();
            bool ok = true;

            // The three phases split the file's share: a file with a quarter of all bytes moves
            // the bar by 0.025 for loading, 0.175 for processing and 0.05 for saving.
            progress.nextStep(kLoadWeight * share);
            // A step that fails because of a cancel is not a fault of the file, so it is not
            // reported. The same test follows in the two later phases.
            if (!formats->LoadPlane(path, *plane, metaData, nullptr, &progress)) {
                ok = false;
                if (!canceled())
                    addFailure(path, formats->lastError());
            }
            if (ok && !canceled()) {
                progress.nextStep(kMakeWeight * share);
                QString message;
                if (!makeImage(*plane, progress, message)) {
                    ok = false;
                    if (!canceled())
                        addFailure(path, message);
                }
            }
            if (ok && !canceled()) {
                const QFileInfo info(path);
                const QString file = info.fileName();
                const int dot = file.lastIndexOf(QLatin1Char('.'));
                // Cuts only the last extension, so "a.b.jpg" gives "a.b". The number is the file's
                // place in its folder and starts at 1 again in the next folder.
                QString base = resultName(dot >= 0 ? file.left(dot) : file, j + 1);
                if (addAppName)
                    base += QStringLiteral("_%1").arg(appSuffix);
                const QString target = freeResultPath(outFolder, base, extensionFor(base));

                progress.nextStep(kSaveWeight * share);
                // The options are created for the target path and then adjusted. Modes 1 to 3 set
                // the JPEG quality to 100, 80 or 60; in other modes a JPEG target keeps the
                // quality that the options came with.
                Document::FileFormat::FileFormatBase::OptionsPtr options =
                    formats->GetNativeSaveOptions(target, *plane, metaData);
                if (!options.isNull()) {
                    using namespace Document::FileFormat;
                    if (auto* jpeg = dynamic_cast<FileSaveOptionsJpeg*>(options.get())) {
                        if (saveMode == 1)
                            jpeg->quality = 100;
                        else if (saveMode == 2)
                            jpeg->quality = 80;
                        else if (saveMode == 3)
                            jpeg->quality = 60;
                    } else if (auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get())) {
                        if (saveMode == 5)
                            png->resolution = true;
                    }
                }
                // Missing options count as a failed save, like an error from Save itself.
                if (options.isNull() || !formats->Save(options, &progress)) {
                    ok = false;
                    if (!canceled()) {
                        const QString why = formats->lastError();
                        addFailure(path, why.isEmpty() ? batchingText(QT_TRANSLATE_NOOP("Batching", "Cannot save")) + QStringLiteral(" '%1'").arg(target)
                                                       : why);
                    }
                } else {
                    // Only a saved file reserves its name, and the key is taken now that the file
                    // exists and its links can be resolved.
                    m_resultKeys.insert(canonicalKey(target));
                }
                // The options were made from the plane, so they are released before it.
                options = Document::FileFormat::FileFormatBase::OptionsPtr();
            }
            plane.reset();
            // Failed files count too, because the time estimate compares bytes dealt with, not
            // results.
            handledBytes += size;
            if (ok)
                ++finished;
            // A cancel stops the run whatever the phase: no later file is tried.
            if (canceled()) {
                // break leaves only the file loop; stop ends the folder loop as well.
                stop = true;
                break;
            }
        }
    }
    progress.endStage();
}

} // namespace Ombri
