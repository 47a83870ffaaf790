/*
 * Does the file work of the load and save threads. Loading decodes into a new plane, builds a
 * document in the snapshots and then attaches the metadata to it; saving hands the chosen options
 * to the format manager. Both leave their outcome in succeeded.
 */
#include <QCoreApplication>
#include <QImage>
#include <QSettings>

#include "datastorage/planes/PixelPlane.h"
#include "document/Layer.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/FileLoadThread.h"
#include "mainwindow/FileSaveThread.h"
#include "utils/Settings.h"
#include "workspace/UserCommands.h"

using namespace Ombri;

FileLoadThread::FileLoadThread(QObject* parent) : HandOverThread(parent) {}

FileLoadThread::~FileLoadThread()
{
    // Waiting here keeps the members that work() uses alive until it has returned.
    wait();
}

void FileLoadThread::work()
{
    errorText.clear();
    SharedPtr<DataStorage::PixelPlane> plane(new DataStorage::PixelPlane());
    Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    QImage thumbnail;
    succeeded = formatManager && formatManager->LoadPlane(path, *plane, metadata, &thumbnail, progressData);
    // A cancel turns even a completed load into a failure, so no document is made.
    if (progressData && progressData->cancel.load())
        succeeded = false;
    if (!succeeded) {
        errorText = formatManager ? formatManager->lastError() : QString();
        return;
    }
    // This thread's own store: one QSettings object never serves two threads.
    QSettings store(settingsFile, QSettings::Format(settingsFormat));
    TSettings<QSettings> settings(&store);
    Document::UserCommands::CreateDocument(snapshots, Document::ltRaster, plane, thumbnail, -1, settings);
    // With three entries and none current, index 2 is chosen; an empty list gives -1, which the
    // next check catches before indexing.
    if (snapshots.current < 0)
        snapshots.current = int(snapshots.entries.size()) - 1;
    if (snapshots.current < 0 || !snapshots.entries[size_t(snapshots.current)].first) {
        succeeded = false;
        errorText = QCoreApplication::translate("PluginUI", "Unable to create document");
        return;
    }
    if (metadata) {
        Document::shared_ptr<Document::DocumentData>& doc = snapshots.entries[size_t(snapshots.current)].first;
        doc.ExclusiveData();
        doc->SetMetaData(metadata);
    }
}

FileSaveThread::FileSaveThread(QObject* parent) : HandOverThread(parent) {}

FileSaveThread::~FileSaveThread()
{
    wait();
    // Released only after the wait, when work() can no longer be reading it.
    saveOptions = nullptr;
}

void FileSaveThread::work()
{
    succeeded = formatManager && saveOptions && formatManager->Save(saveOptions, progressData);
}
