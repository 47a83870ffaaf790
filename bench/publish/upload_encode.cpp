// A 24-megapixel photograph (6000 x 4000, 8-bit RGB) encoded as JPEG through
// the upload encoder against the registry's own Save of the same plane into
// memory. Aim: at most 1.1 times. A third case runs the encoder under a byte
// limit of 3,495,253 bytes and reports its passes (counter "passes") and the
// final size (counter "bytes").
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QStandardPaths>

#include "bench/fileformat/PhotoPlane.h"
#include "datastorage/planes/DataPyramid.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/registry/FileFormatManager.h"
#include "publish/SaveThread.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::Document::FileFormat::FileFormatManager;
using Ombri::Document::FileFormat::FileSaveOptionsJpeg;
using Ombri::Publish::SaveThread;

const DataPyramid& photoPyramid()
{
    static DataPyramid pyramid(OmbriBench::photo());
    return pyramid;
}

void BM_RegistrySave(benchmark::State& state)
{
    const PixelPlane plane(photoPyramid());
    FileFormatManager registry;
    registry.SetSilentMode(true);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        auto options = registry.GetNativeSaveOptions(&buffer, QStringLiteral("jpeg"), plane,
                                                     Document::shared_ptr<Document::MetaData>());
        options->storeOptions = false;
        dynamic_cast<FileSaveOptionsJpeg&>(*options.get()).quality = 90;
        if (!registry.Save(options, nullptr))
            state.SkipWithError("save failed");
        state.counters["bytes"] = bytes.size();
    }
}

void encode(benchmark::State& state, int byteLimit)
{
    for (auto _ : state) {
        QByteArray bytes;
        SaveThread thread(bytes, QStringLiteral("jpeg"), photoPyramid(), Document::shared_ptr<Document::MetaData>(),
                          SizeT<int>(0, 0), byteLimit);
        thread.start();
        thread.wait();
        if (!thread.succeeded())
            state.SkipWithError("encoding failed");
        state.counters["passes"] = double(thread.passes().size());
        state.counters["bytes"] = bytes.size();
        if (!thread.passes().empty())
            state.counters["width"] = thread.passes().back().plane.width;
    }
}

void BM_SaveThread(benchmark::State& state) { encode(state, 0); }
void BM_SaveThreadByteLimit(benchmark::State& state) { encode(state, 3495253); }

// Real time: the encoder works on a thread of its own.
BENCHMARK(BM_RegistrySave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveThreadByteLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
