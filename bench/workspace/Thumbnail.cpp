// A 256-pixel thumbnail of a 24-megapixel layer through the thumbnail worker,
// from the request to the report on the GUI thread, at offsets (0, 0), (64, 64)
// and (10, 20). A layer away from the origin is not placed into a plane of the
// document's size first: the reduction picks its samples from the layer's plane
// shifted by the offset, so every offset should cost about what (0, 0) does.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <cstdint>

#include "datastorage/planes/PixelPlane.h"
#include "bench/workspace/Thumbnail.h"
#include "workspace/ThumbnailThread.h"

using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::PixelPlane;
using Ombri::Document::Detail::ThumbnailRequest;
using Ombri::Document::Detail::ThumbnailThread;
using OmbriBench::Receiver;

namespace {

// Rows of changing values, so that no tile is constant and the reduction reads
// every sample as it would for a photograph.
PixelPlane layerPlane(const SizeT<int>& size)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), Ombri::DataStorage::ctUInt8, size);
    const Channel channels[] = {Channel::Red, Channel::Green, Channel::Blue};
    for (int c = 0; c < 3; ++c) {
        auto* channel = plane.channelWriteOnly(channels[c]);
        for (int y = 0; y < size.height; ++y) {
            const std::uint8_t v = std::uint8_t((y * 7 + c * 50) & 0xFF);
            channel->fillRect(RectT<int>(0, y, size.width, y + 1), &v);
        }
    }
    const std::uint8_t opaque = 255;
    plane.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(size), &opaque);
    return plane;
}

void BM_Thumbnail24MP(benchmark::State& state)
{
    const SizeT<int> size(6000, 4000);
    static const PixelPlane plane = layerPlane(size);
    Receiver receiver;
    QObject document, layer;
    ThumbnailThread thread;
    thread.SetSleepFunction([](unsigned long) {});
    thread.InitJobContext(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)), true,
                          QThread::NormalPriority);
    ThumbnailRequest request;
    request.document = &document;
    request.object = &layer;
    request.plane = plane;
    request.offset = PointT<int>(int(state.range(0)), int(state.range(1)));
    request.documentSize = size;
    for (auto _ : state) {
        const int before = receiver.reports;
        thread.FillJobData(&request);
        while (receiver.reports == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        thread.WaitEndProcessing(true);
    }
    state.SetLabel("offset " + std::to_string(state.range(0)) + "," + std::to_string(state.range(1)));
}
BENCHMARK(BM_Thumbnail24MP)->Args({0, 0})->Args({64, 64})->Args({10, 20})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
