/*
 * Keeps a queue of presets and a list of finished thumbnails, with a worker between them that runs
 * only while there is work. initData sets the photo and must come before presets are queued;
 * setPresets and setPreset then fill the queue and start the worker. The worker reduces the photo
 * once, renders the queued presets one by one from that copy and announces each image, which
 * getPixmap hands out. The planes have no lock of their own: initData replaces them only after the
 * worker has been stopped.
 */
#include "mainwindow/CalcPresetThread.h"

#include <algorithm>
#include <cmath>

#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/imaging/ResamplePlane.h"
#include "datastorage/planes/DataPyramid.h"
#include "modes/WorkerPool.h"
#include "utils/Processors.h"

using namespace Ombri;

// One scale serves both sides, and its cap of 1 prevents enlarging: 6000 x 4000 gives 0.075 and so
// 450 x 300, while 300 x 200 stays as it is. An empty photo gives 0 x 0, a size at which work()
// ends without rendering.
Detail::SizeT<int> presetThumbnailSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return Detail::SizeT<int>(0, 0);
    const float scale = std::min(1.0f, 450.0f / float(std::max(w, h)));
    return Detail::SizeT<int>(int(std::lround(float(w) * scale)), int(std::lround(float(h) * scale)));
}

bool reducePresetSource(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& reduced,
                        DataStorage::ProgressData* progress, int threads)
{
    // The destination tiles on the pool, this thread among the workers, each
    // worker taking the next tile: the rows are split among the threads. A
    // 450 x 300 thumbnail has 5 rows of 8 tiles; rows alone would leave the
    // busiest thread a fifth of the work. A 6000 x 4000 photo took 1.06 s on
    // this thread alone and 0.18 s on 8 threads (medians of 9,
    // bench/mainwindow/preset_reduce.cpp, on 15 shared cores at load 8).
    const int tiles = std::max(1, (reduced.size.width + 63) / 64) * std::max(1, (reduced.size.height + 63) / 64);
    // A width of 1 leaves the schedule empty, so resamplePlane is given no pool to run its tiles
    // on.
    const int width = threads > 0 ? threads : PassThreads(tiles);
    DataStorage::TileSchedule schedule;
    if (width > 1)
        schedule = [width](int count, const std::function<void(int)>& tile) {
            Modes::WorkerPool::instance().run(count, width, tile);
        };
    const DataStorage::ChannelType type = source.colorChannelType();
    if (type == DataStorage::ctUInt8)
        DataStorage::resamplePlane<unsigned char>(source, reduced, progress, false, schedule);
    else if (type == DataStorage::ctUInt16)
        DataStorage::resamplePlane<unsigned short>(source, reduced, progress, false, schedule);
    else if (type == DataStorage::ctFloat)
        DataStorage::resamplePlane<float>(source, reduced, progress, true, schedule);
    else
        return false;
    // Also reached when the pass was cancelled, so the caller has to look at the stop flag itself
    // before using the result, as reduce() does.
    return true;
}

CalcPresetThread::CalcPresetThread(QObject* parent, const ModeTable* modes) : HandOverThread(parent), modes(modes) {}

// The worker has to be gone before the members are destroyed, since work() uses the queue, the
// planes and the mutexes until it returns.
CalcPresetThread::~CalcPresetThread()
{
    stop();
}

void CalcPresetThread::stop()
{
    // With no worker running the flag is left alone; raising it here would make the next worker
    // end at once.
    if (isRunning()) {
        progress.cancel.store(true);
        wait();
    }
}

void CalcPresetThread::initData(const DataStorage::PixelPlane& plane, Detail::SizeT<int> size, int mode)
{
    (void)mode;
    stop();
    // The worker has returned (or never ran): a worker that had decided to end
    // is gone too.
    wait();
    {
        std::lock_guard<std::mutex> l(pendingMutex);
        pendingPresets.clear();
        ending = false;
    }
    {
        std::lock_guard<std::mutex> l(readyMutex);
        readyThumbnails.clear();
    }
    sourcePlane = plane;
    // reduce() keeps a copy whose size already fits. Without this reset, a new photo with the same
    // thumbnail size would be shown with the previous photo's content.
    reducedPlane = DataStorage::PixelPlane();
    thumbnailSize = size;
    if (modes)
        for (const auto& e : *modes)
            e->resetThumbnailCache();
    progress.cancel.store(false);
}

// Drops what is queued and finished but keeps both planes, so the next worker finds the reduced
// photo ready. The argument is not used, because each queued preset carries its own mode.
void CalcPresetThread::setMode(int mode)
{
    (void)mode;
    stop();
    wait();
    {
        std::lock_guard<std::mutex> l(pendingMutex);
        pendingPresets.clear();
        ending = false;
    }
    {
        std::lock_guard<std::mutex> l(readyMutex);
        readyThumbnails.clear();
    }
    progress.cancel.store(false);
}

void CalcPresetThread::startLocked()
{
    if (ending) {
        // The worker saw an empty queue and is returning: run() returns without
        // taking pendingMutex again, so waiting here cannot deadlock.
        wait();
        ending = false;
    }
    // A worker that is running and has not set `ending` must take pendingMutex once more before it
    // can end, so it will see the entry just queued.
    if (!isRunning())
        start(QThread::LowestPriority);
}

void CalcPresetThread::setPresets(int mode, const QList<BasePreset>& presets)
{
    std::lock_guard<std::mutex> l(pendingMutex);
    for (const BasePreset& p : presets) {
        if (p.identifier <= 0)
            continue;
        auto it = std::find_if(pendingPresets.begin(), pendingPresets.end(),
                               [&](const std::pair<int, BasePreset>& e) { return e.first == mode && e.second.identifier == p.identifier; });
        // The replaced entry keeps its place in the queue. A preset the worker has already taken
        // out is no longer found here and is queued again, to be rendered with its new values.
        if (it != pendingPresets.end())
            it->second = p;
        else
            pendingPresets.emplace_back(mode, p);
    }
    startLocked();
}

void CalcPresetThread::setPreset(int mode, const BasePreset& preset)
{
    std::lock_guard<std::mutex> l(pendingMutex);
    auto it = std::find_if(pendingPresets.begin(), pendingPresets.end(), [&](const std::pair<int, BasePreset>& e) {
        return e.first == mode && e.second.identifier == preset.identifier;
    });
    if (it != pendingPresets.end()) {
        it->second = preset;
        return;
    }
    pendingPresets.emplace_back(mode, preset);
    startLocked();
}

// Hands out each image once and leaves `image` untouched when there is none. If a preset was
// rendered twice before being collected, the older image comes first.
bool CalcPresetThread::getPixmap(int mode, int presetNumber, QImage& image)
{
    std::lock_guard<std::mutex> l(readyMutex);
    for (auto it = readyThumbnails.begin(); it != readyThumbnails.end(); ++it)
        if (std::get<0>(*it) == mode && std::get<1>(*it) == presetNumber) {
            image = std::get<2>(*it);
            readyThumbnails.erase(it);
            return true;
        }
    return false;
}

int CalcPresetThread::pendingCount()
{
    std::lock_guard<std::mutex> l(pendingMutex);
    return int(pendingPresets.size());
}

int CalcPresetThread::readyCount()
{
    std::lock_guard<std::mutex> l(readyMutex);
    return int(readyThumbnails.size());
}

bool CalcPresetThread::reducedSharesSource() const
{
    using DataStorage::Channel;
    for (Channel c : sourcePlane.channelSet())
        return sourcePlane.channelReadOnly(c) == reducedPlane.channelReadOnly(c);
    return false;
}

bool CalcPresetThread::reduce()
{
    // Holds for a worker started after an earlier one has finished the reduction, for example
    // after setMode.
    if (reducedPlane.size == thumbnailSize && reducedPlane.channelCount > 0)
        return true;
    if (sourcePlane.size == thumbnailSize) {
        reducedPlane = sourcePlane;
        return true;
    }
    DataStorage::PixelPlane reduced(sourcePlane.pixelFormat(), thumbnailSize, sourcePlane.profile);
    if (!reducePresetSource(sourcePlane, reduced, &progress, 0))
        return false;
    // A cancelled pass may have left tiles unwritten. The copy is dropped so that the next worker
    // reduces again instead of taking it for finished.
    if (progress.cancel.load()) {
        reducedPlane = DataStorage::PixelPlane();
        return false;
    }
    reducedPlane = reduced;
    return true;
}

// Every return sets `ending` under pendingMutex, which startLocked relies on; a new exit must do
// the same.
void CalcPresetThread::work()
{
    if (sourcePlane.size.width <= 0 || sourcePlane.size.height <= 0 || thumbnailSize.width <= 0 ||
        thumbnailSize.height <= 0) {
        std::lock_guard<std::mutex> l(pendingMutex);
        ending = true;
        return;
    }
    // The counters only: the stop flag is left as it is, so a stop made before
    // this point still ends the worker.
    progress.setTotal(0);
    if (!reduce()) {
        std::lock_guard<std::mutex> l(pendingMutex);
        ending = true;
        return;
    }
    const DataStorage::DataPyramid pyramid(reducedPlane);
    for (;;) {
        std::pair<int, BasePreset> entry;
        {
            std::lock_guard<std::mutex> l(pendingMutex);
            if (pendingPresets.empty() || progress.cancel.load()) {
                ending = true;
                return;
            }
            // The entry is copied out and rendered without the lock, so the GUI thread can go on
            // queuing meanwhile.
            entry = pendingPresets.front();
            pendingPresets.pop_front();
        }
        ModeEntry* mode = modes ? findMode(*modes, entry.first) : nullptr;
        if (!mode)
            continue;
        DataStorage::PixelPlane output;
        // A failed preset is dropped without a signal and the next one follows. After a cancel,
        // the check at the top of the loop ends the worker.
        if (!mode->renderThumbnail(pyramid, entry.second, output, &progress) || progress.cancel.load())
            continue;
        QImage image;
        if (!DataStorage::PixelPlane2QImage(image, output, true))
            continue;
        {
            std::lock_guard<std::mutex> l(readyMutex);
            readyThumbnails.emplace_back(entry.first, entry.second.identifier, image);
        }
        // Emitted after the image is stored, so a receiver can collect it, and outside readyMutex,
        // because a directly connected slot calling getPixmap would lock that mutex a second time.
        // A signal delivered after setMode has emptied the list finds no image.
        emit presetReady(entry.first, entry.second.identifier);
    }
}
