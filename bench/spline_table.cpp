// The spline table of the raw reader: 65,536 entries from 20 points, the size
// of a 16-bit decode curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "datastorage/imaging/SplineFunc.h"

static void BM_SplineTable65536(benchmark::State& state)
{
    std::vector<Ombri::Detail::PointT<float>> points;
    for (int i = 0; i < 20; ++i) {
        const float x = float(i) / 19.0f;
        points.emplace_back(x, std::pow(x, 0.45f));
    }
    std::vector<uint16_t> table(65536);
    for (auto _ : state) {
        Ombri::GUI::SplineFunc(points, table, 65536, 65536);
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_SplineTable65536)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
