// DataChannel::copy at tile-aligned and unaligned offsets. An aligned copy shares
// tiles (one pointer store per tile), so its time must not grow with the number
// of samples the way the unaligned copy's does.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "datastorage/core/DataChannel.h"

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

DataChannel makeSource(int side, int type)
{
    // The random bytes are laid down without regard to the element type, so a float channel holds
    // arbitrary bit patterns. The fixed seed gives equal content for equal side and type, which
    // keeps runs comparable.
    DataChannel ch({side, side}, type);
    std::vector<unsigned char> buf(static_cast<size_t>(side) * side * ch.elementSize());
    std::mt19937 rng(1);
    for (auto& b : buf)
        b = static_cast<unsigned char>(rng());
    // The last argument is the distance between rows in bytes, not samples: a float side of 512
    // gives 2048.
    setData(ch, ch.rect(), buf.data(), static_cast<unsigned>(side * ch.elementSize()));
    return ch;
}

void copyBench(benchmark::State& state, int offset, int type)
{
    const int side = static_cast<int>(state.range(0));
    DataChannel src = makeSource(side, type);
    // The 64 extra samples per side let the whole source fit at either offset used here, 13 or 64.
    // At 64 it ends exactly on the far edge, so a larger offset needs a larger margin.
    DataChannel dst({side + 64, side + 64}, type);
    for (auto _ : state) {
        dst.copy(src, src.rect(), PointT<int>(offset, offset));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side) * side);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(side) * side * src.elementSize());
}

void BM_CopyAligned8(benchmark::State& s) { copyBench(s, 64, ctUInt8); }
void BM_CopyUnaligned8(benchmark::State& s) { copyBench(s, 13, ctUInt8); }
void BM_CopyAlignedFloat(benchmark::State& s) { copyBench(s, 64, ctFloat); }
void BM_CopyUnalignedFloat(benchmark::State& s) { copyBench(s, 13, ctFloat); }
void BM_CopyConvert16To8(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    DataChannel src = makeSource(side, ctUInt16);
    DataChannel dst({side, side}, ctUInt8);
    for (auto _ : state) {
        // Offset 0 is aligned, but the element types differ, so each sample has to be converted
        // and sharing tiles cannot replace the work.
        dst.copy(src, src.rect(), PointT<int>(0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side) * side);
}

} // namespace

BENCHMARK(BM_CopyAligned8)->Arg(512)->Arg(2048)->Arg(4096);
BENCHMARK(BM_CopyUnaligned8)->Arg(512)->Arg(2048)->Arg(4096);
BENCHMARK(BM_CopyAlignedFloat)->Arg(512)->Arg(2048)->Arg(4096);
BENCHMARK(BM_CopyUnalignedFloat)->Arg(512)->Arg(2048)->Arg(4096);
BENCHMARK(BM_CopyConvert16To8)->Arg(2048);

BENCHMARK_MAIN();
