// Time of the Normal blend: per 64x64 tile, the three kernels (blend_0 at full
// opacity, blend_ma with an opacity, blend_0_ma with a constant top alpha) for
// each result type with operands of that type, each against its scalar loop;
// and the Normal composite of a 6000x4000 8-bit RGB layer with a varying alpha
// at opacity 0.5, through the factory and the four-operand tile driver as the
// layer combiner runs it (in place over the bottom colour, one run per colour
// channel), over a bottom with a varying alpha (case 0) and over an opaque one
// (case 5), on the scalar and on the vector tier.
//
// Kernel paths:
//   scalar   - the scalar tier (the operation's loop for parts the vector gate
//              refuses);
//   vector   - the vector tier in place over x1, aligned (aligned loads,
//              ordinary stores), as the layer combiner runs it;
//   vector_own - the vector tier into a buffer of its own (streaming stores and
//              the closing store fence).
// A tile is passed as the tile driver passes a whole tile: one run of 4096
// samples. Working set: /1 repeats one tile; /256 walks 256 tiles.
// The counter ns_per_tile is the time of one tile.

#include "datastorage/blend/DataProcessingBlendFactory.h"
#include "datastorage/blend/simd/BlendEntry.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/DataProcessing.h"

#include <benchmark/benchmark.h>

#include "bench/KernelBenchSupport.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using OmbriBench::kTile;
using OmbriBench::perTile;
using OmbriBench::Tiles;
using OmbriBench::typeName;
namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using Simd::NormalBlendKernel;

enum class Path { Scalar, Vector, VectorOwn };

template <class T>
int codeOf()
{
    return std::is_same_v<T, std::uint8_t> ? -1 : std::is_same_v<T, std::uint16_t> ? -2 : -3;
}

template <class T>
void kernelBench(benchmark::State& state, NormalBlendKernel kernel, Path path)
{
    const Simd::eInstructionSet tier = path == Path::Scalar ? Simd::isScalar : Simd::isSSE2;
    if (tier == Simd::isSSE2 && Simd::InstructionTraits::Current() < Simd::isSSE2) {
        state.SkipWithError("vector tier unavailable (processor or OMBRI_SIMD=0)");
        return;
    }
    const int tiles = int(state.range(0));
    Tiles<T> out(tiles), x1(tiles), a1(tiles), x2(tiles), a2(tiles);
    const int code = codeOf<T>();
    const SizeT<int> size(kTile, 1);
    const float scalar = kernel == NormalBlendKernel::Constant ? 0.6f : 0.5f;
    for (auto _ : state) {
        for (int t = 0; t < tiles; ++t) {
            T* dst = path == Path::VectorOwn ? out.tile(t, 0) : x1.tile(t, 0);
            Simd::runNormalBlendKernel(kernel, tier, {code, code, code, code}, size, scalar, dst, x1.tile(t, 0),
                                       a1.tile(t, 0), x2.tile(t, 0), a2.tile(t, 0));
        }
        benchmark::ClobberMemory();
    }
    perTile(state, tiles);
}

template <class T>
void registerKernels()
{
    const struct {
        NormalBlendKernel k;
        const char* name;
    } kernels[] = {{NormalBlendKernel::Full, "blend_0"},
                   {NormalBlendKernel::Opacity, "blend_ma"},
                   {NormalBlendKernel::Constant, "blend_0_ma"}};
    const struct {
        Path p;
        const char* name;
    } paths[] = {{Path::Scalar, "scalar"}, {Path::Vector, "vector"}, {Path::VectorOwn, "vector_own"}};
    for (const auto& k : kernels)
        for (const auto& p : paths)
            benchmark::RegisterBenchmark((std::string(k.name) + "/" + typeName<T>() + "/" + p.name).c_str(),
                                         [k = k.k, p = p.p](benchmark::State& s) { kernelBench<T>(s, k, p); })
                ->Arg(1)
                ->Arg(256);
}

// ---- The composite of a photograph-sized layer ---------------------------------------------

using Ombri::DataStorage::DataChannel;

constexpr int kW = 6000, kH = 4000;

DataChannel randomChannel(unsigned seed)
{
    DataChannel c(SizeT<int>(kW, kH), -1);
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> row(std::size_t(kW) * 64);
    for (int y = 0; y < kH; y += 64) {
        const int h = std::min(64, kH - y);
        for (std::size_t i = 0; i < std::size_t(kW) * std::size_t(h); ++i)
            row[i] = std::uint8_t(rng());
        Ombri::DataStorage::setData(c, Ombri::RectT<int>(0, y, kW, y + h), row.data(), unsigned(kW));
    }
    return c;
}

void compositeBench(benchmark::State& state, bool opaqueBottom, Simd::eInstructionSet tier)
{
    if (tier == Simd::isSSE2 && Simd::InstructionTraits::Current() < Simd::isSSE2) {
        state.SkipWithError("vector tier unavailable (processor or OMBRI_SIMD=0)");
        return;
    }
    Simd::ScopedTierLimit limit(tier);
    std::vector<DataChannel> bottom, top;
    for (unsigned c = 0; c < 3; ++c) {
        bottom.push_back(randomChannel(10u + c));
        top.push_back(randomChannel(20u + c));
    }
    DataChannel bottomAlpha(SizeT<int>(kW, kH), -1);
    if (opaqueBottom) {
        const std::uint8_t full = 255;
        for (int t = 0; t < bottomAlpha.tileCount(); ++t)
            bottomAlpha.tileFill(t, &full);
    } else {
        bottomAlpha = randomChannel(30u);
    }
    const DataChannel topAlpha = randomChannel(40u);
    for (auto _ : state) {
        auto op = Ombri::DataStorage::GetDataProcessing_blend(-1, -1, -1, -1, -1);
        op->setParameter(0.5f);
        for (int c = 0; c < 3; ++c) {
            Ombri::Detail::tRegion<int> region;
            region = bottom[std::size_t(c)].rect();
            Ombri::DataStorage::DataProcessingResult res(bottom[std::size_t(c)], region);
            Ombri::DataStorage::DataProcessing(*op, res, Ombri::DataStorage::DataProcessingArgument(bottom[std::size_t(c)]),
                                               Ombri::DataStorage::DataProcessingArgument(bottomAlpha),
                                               Ombri::DataStorage::DataProcessingArgument(top[std::size_t(c)]),
                                               Ombri::DataStorage::DataProcessingArgument(topAlpha));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH * 3);
}

void registerComposite()
{
    for (bool opaque : {false, true})
        for (Simd::eInstructionSet tier : {Simd::isScalar, Simd::isSSE2})
            benchmark::RegisterBenchmark((std::string("composite_6000x4000_rgb8/") +
                                          (opaque ? "opaque_bottom_case5/" : "bottom_alpha_case0/") +
                                          (tier == Simd::isScalar ? "scalar" : "vector"))
                                             .c_str(),
                                         [opaque, tier](benchmark::State& s) { compositeBench(s, opaque, tier); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    registerKernels<std::uint8_t>();
    registerKernels<std::uint16_t>();
    registerKernels<float>();
    registerComposite();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
