#pragma once
// Renders the preset thumbnails of the current mode in the background: a
// reduced copy of the photo (longer side at most 450 pixels), the mode's core
// once per queued preset, each finished image announced by presetReady(mode,
// number) and collected with getPixmap. A preset is identified by (mode,
// number); queuing one that is still pending updates it in place.
//
// Threads: every public call is made on the GUI thread, the work in work().
// The queue is guarded by pendingMutex, the finished images by readyMutex
// (never held together). The worker decides to end under pendingMutex (`ending`), so a
// preset queued meanwhile waits for that worker to return and starts a new
// one instead of being left in the queue. The stop flag is the progress
// object's cancel flag; only initData and setMode clear it, after the stop.

#include <QImage>

#include <list>
#include <mutex>
#include <tuple>
#include <utility>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "mainwindow/ModeTable.h"
#include "utils/BasePreset.h"
#include "utils/HandOverThread.h"

class CalcPresetThread : public Ombri::HandOverThread {
    Q_OBJECT
public:
    // `modes` renders the thumbnails; it outlives the thread.
    CalcPresetThread(QObject* parent, const ModeTable* modes);
    ~CalcPresetThread() override;

    void initData(const Ombri::DataStorage::PixelPlane& plane, Ombri::Detail::SizeT<int> size, int mode);
    void setMode(int mode);
    void setPresets(int mode, const QList<Ombri::BasePreset>& presets);
    void setPreset(int mode, const Ombri::BasePreset& preset);
    bool getPixmap(int mode, int presetNumber, QImage& image);
    // Sets the stop flag and waits for the worker, without a time limit.
    void stop();

    Ombri::DataStorage::ProgressData progress;

    // For tests and the window: what is queued and what waits to be collected.
    int pendingCount();
    int readyCount();
    Ombri::Detail::SizeT<int> reducedSize() const { return reducedPlane.size; }
    bool reducedSharesSource() const;

signals:
    void presetReady(int mode, int presetNumber);

protected:
    void work() override;

private:
    // Under pendingMutex: start a worker, waiting first for one that has
    // decided to end.
    void startLocked();
    bool reduce();

    const ModeTable* modes;
    Ombri::DataStorage::PixelPlane sourcePlane;
    Ombri::DataStorage::PixelPlane reducedPlane;
    Ombri::Detail::SizeT<int> thumbnailSize;
    std::list<std::pair<int, Ombri::BasePreset>> pendingPresets;
    std::mutex pendingMutex;
    bool ending = false;  // under pendingMutex
    std::list<std::tuple<int, int, QImage>> readyThumbnails;
    std::mutex readyMutex;
};

// Resizes `source` to the size of `reduced` (made by the caller with the
// source's channels) by area averaging, as the thumbnails' first step does:
// the rows of tiles on `threads` threads of the modes' pool, the calling
// thread among them (0: as many as the pass can use, 1: the calling thread
// alone); the samples are the same whatever the number. False for a sample
// type it does not handle.
bool reducePresetSource(const Ombri::DataStorage::PixelPlane& source, Ombri::DataStorage::PixelPlane& reduced,
                        Ombri::DataStorage::ProgressData* progress, int threads);

// The thumbnail size of a w x h photo: the longer side 450 pixels, or the
// photo's own size when smaller (single precision, halves away from zero).
Ombri::Detail::SizeT<int> presetThumbnailSize(int w, int h);
