// Time per 64x64 tile of the interpolation kernels (ipol: a per-sample mask at
// full opacity; ipol_ma: one uniform factor; ipol3_ma: a per-sample mask under
// an opacity), each against its scalar loop, for the all-8-bit, all-16-bit and
// all-float members and a few mixed ones.
//
// A tile is passed as the tile driver passes a whole tile: one run of 4096
// samples. Paths:
//   scalar           - the scalar tier (the reference loop);
//   vector           - the vector tier on 16-byte aligned buffers (aligned loads,
//                      streaming stores and the closing store fence);
//   vector_unaligned - the vector tier with every buffer one element off the
//                      16-byte grid (unaligned loads, ordinary stores).
// Working sets: /1 repeats one tile (all buffers stay in the L1/L2 cache);
// /256 walks 256 tiles per operand (4 to 16 MB), so that loads come from memory.
// The counter ns_per_tile is the time of one tile.

#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/simd/IpolKernels.h"

#include <benchmark/benchmark.h>

#include "KernelBenchSupport.h"

#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <type_traits>

namespace {

using OmbriBench::kTile;
using OmbriBench::perTile;
using OmbriBench::Tiles;
using OmbriBench::typeName;
namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

enum class Path { Scalar, Vector, VectorUnaligned };

const Path kPaths[] = {Path::Scalar, Path::Vector, Path::VectorUnaligned};

const char* pathName(Path p)
{
    switch (p) {
    case Path::Scalar: return "scalar";
    case Path::Vector: return "vector";
    default: return "vector_unaligned";
    }
}

bool vectorUnavailable(benchmark::State& state, Path path)
{
    if (path != Path::Scalar && Simd::InstructionTraits::Current() < Simd::isSSE2) {
        state.SkipWithError("vector tier unavailable (processor or OMBRI_SIMD=0)");
        return true;
    }
    return false;
}

// A factor of type M somewhere inside its range.
template <class M>
M midFactor()
{
    if constexpr (std::is_same_v<M, u8>)
        return 153;
    else if constexpr (std::is_same_v<M, u16>)
        return 39321;
    else
        return 0.6f;
}

template <class D, class A, class B, class T>
using IpolEval = void (*)(const SizeT<int>&, D*, const A*, const B*, const T*);
template <class M, class D, class A, class B>
using IpolMaEval = void (*)(const SizeT<int>&, M, D*, const A*, const B*);
template <class M, class D, class A, class B, class T>
using Ipol3MaEval = void (*)(const SizeT<int>&, M, D*, const A*, const B*, const T*);

template <class D, class A, class B, class T>
void ipolBench(benchmark::State& state, IpolEval<D, A, B, T> eval, Path path)
{
    if (vectorUnavailable(state, path))
        return;
    const int tiles = int(state.range(0));
    const int shift = path == Path::VectorUnaligned ? 1 : 0;
    Tiles<D> d(tiles);
    Tiles<A> a(tiles);
    Tiles<B> b(tiles);
    Tiles<T> t(tiles);
    const SizeT<int> run(kTile, 1);
    for (auto _ : state) {
        for (int i = 0; i < tiles; ++i)
            eval(run, d.tile(i, shift), a.tile(i, shift), b.tile(i, shift), t.tile(i, shift));
        benchmark::ClobberMemory();
    }
    perTile(state, tiles);
}

template <class M, class D, class A, class B>
void ipolMaBench(benchmark::State& state, IpolMaEval<M, D, A, B> eval, Path path)
{
    if (vectorUnavailable(state, path))
        return;
    const int tiles = int(state.range(0));
    const int shift = path == Path::VectorUnaligned ? 1 : 0;
    Tiles<D> d(tiles);
    Tiles<A> a(tiles);
    Tiles<B> b(tiles);
    const SizeT<int> run(kTile, 1);
    const M q = midFactor<M>();
    for (auto _ : state) {
        for (int i = 0; i < tiles; ++i)
            eval(run, q, d.tile(i, shift), a.tile(i, shift), b.tile(i, shift));
        benchmark::ClobberMemory();
    }
    perTile(state, tiles);
}

template <class M, class D, class A, class B, class T>
void ipol3MaBench(benchmark::State& state, Ipol3MaEval<M, D, A, B, T> eval, Path path)
{
    if (vectorUnavailable(state, path))
        return;
    const int tiles = int(state.range(0));
    const int shift = path == Path::VectorUnaligned ? 1 : 0;
    Tiles<D> d(tiles);
    Tiles<A> a(tiles);
    Tiles<B> b(tiles);
    Tiles<T> t(tiles);
    const SizeT<int> run(kTile, 1);
    const M op = midFactor<M>();
    for (auto _ : state) {
        for (int i = 0; i < tiles; ++i)
            eval(run, op, d.tile(i, shift), a.tile(i, shift), b.tile(i, shift), t.tile(i, shift));
        benchmark::ClobberMemory();
    }
    perTile(state, tiles);
}

template <class... Ts>
std::string typesOf()
{
    std::string s;
    ((s += std::string(s.empty() ? "" : "_") + typeName<Ts>()), ...);
    return s;
}

// ipol and ipol3_ma of (D, A, B, T), and ipol_ma of (M, D, A, B) with M the
// weight type of A, B and T.
template <class D, class A, class B, class T>
void registerCombo()
{
    using M = Simd::IpolWeightType<A, B, T>;
    for (Path p : kPaths) {
        const std::string suffix = std::string("/") + pathName(p);
        const bool scalar = p == Path::Scalar;
        benchmark::RegisterBenchmark(("ipol_" + typesOf<D, A, B, T>() + suffix).c_str(), ipolBench<D, A, B, T>,
                                     scalar ? &Simd::ipol<Simd::isScalar, void, D, A, B, T>::Eval
                                            : &Simd::ipol<Simd::isSSE2, void, D, A, B, T>::Eval,
                                     p)
            ->Arg(1)
            ->Arg(256);
        benchmark::RegisterBenchmark(("ipol_ma_" + typesOf<M, D, A, B>() + suffix).c_str(), ipolMaBench<M, D, A, B>,
                                     scalar ? &Simd::ipol_ma<Simd::isScalar, void, M, D, A, B>::Eval
                                            : &Simd::ipol_ma<Simd::isSSE2, void, M, D, A, B>::Eval,
                                     p)
            ->Arg(1)
            ->Arg(256);
        benchmark::RegisterBenchmark(("ipol3_ma_" + typesOf<M, D, A, B, T>() + suffix).c_str(),
                                     ipol3MaBench<M, D, A, B, T>,
                                     scalar ? &Simd::ipol3_ma<Simd::isScalar, void, M, D, A, B, T>::Eval
                                            : &Simd::ipol3_ma<Simd::isSSE2, void, M, D, A, B, T>::Eval,
                                     p)
            ->Arg(1)
            ->Arg(256);
    }
}

int registerAll()
{
    registerCombo<u8, u8, u8, u8>();
    registerCombo<u16, u16, u16, u16>();
    registerCombo<float, float, float, float>();
    registerCombo<u8, u8, u8, u16>();      // 8-bit operands, 16-bit mask
    registerCombo<float, u16, u8, float>(); // mixed operands into float
    registerCombo<u8, float, float, float>();
    return 0;
}

const int kRegistered = registerAll();

} // namespace

BENCHMARK_MAIN();
