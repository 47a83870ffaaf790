// The upload resize against area averaging (resamplePlane) to the same size,
// on the 6000 x 4000 photograph's pyramid: level 2 (1500 x 1000) to 1024 x 682
// (the bicubic route, as the encoder takes it for a 1024 x 2048 limit) and
// level 0 to 3000 x 2000 (whole-factor box averages). Aims: at most 2 times
// and at most 0.5 times the time of resamplePlane.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/fileformat/PhotoPlane.h"
#include "datastorage/imaging/ResamplePlane.h"
#include "datastorage/imaging/ResizePlaneBicubic.h"
#include "datastorage/planes/DataPyramid.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

const DataPyramid& photoPyramid()
{
    static DataPyramid pyramid(OmbriBench::photo());
    return pyramid;
}

// The level as a plane, its tiles rebuilt once before timing.
PixelPlane levelPlane(int index)
{
    return PixelPlane(photoPyramid().level(index));
}

void run(benchmark::State& state, int level, SizeT<int> target, bool upload)
{
    const PixelPlane source = levelPlane(level);
    for (auto _ : state) {
        PixelPlane out(source.channelSet(cfAll), ctUInt8, target);
        if (upload)
            ResizePlaneBicubic<unsigned char>(source, out);
        else
            resamplePlane<unsigned char>(source, out, nullptr, false);
        benchmark::DoNotOptimize(out.channelReadOnly(Channel::Red));
    }
}

void BM_Level2To1024x682_Upload(benchmark::State& s) { run(s, 2, SizeT<int>(1024, 682), true); }
void BM_Level2To1024x682_ResamplePlane(benchmark::State& s) { run(s, 2, SizeT<int>(1024, 682), false); }
void BM_Level0To3000x2000_Upload(benchmark::State& s) { run(s, 0, SizeT<int>(3000, 2000), true); }
void BM_Level0To3000x2000_ResamplePlane(benchmark::State& s) { run(s, 0, SizeT<int>(3000, 2000), false); }

BENCHMARK(BM_Level2To1024x682_Upload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level2To1024x682_ResamplePlane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level0To3000x2000_Upload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level0To3000x2000_ResamplePlane)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
