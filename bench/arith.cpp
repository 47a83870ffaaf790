// Time per 64x64 tile of the sample arithmetic kernels (mul, add, sub for every
// combination of result and operand types; mul_ma, the opacity scaling, for
// every destination and source type), each against its scalar loop.
//
// A tile is passed as the tile driver passes a whole tile: one run of 4096
// samples. Paths:
//   scalar           - the scalar tier (the reference loop);
//   vector           - the vector tier on 16-byte aligned buffers (aligned loads,
//                      streaming stores and the closing store fence);
//   vector_unaligned - the vector tier with every buffer one element off the
//                      16-byte grid (unaligned loads, ordinary stores).
// Working sets: /1 repeats one tile (all buffers stay in the L1/L2 cache);
// /256 walks 256 tiles per operand (4 to 16 MB), so that loads come from memory
// and the streaming stores can show what they save.
// The counter ns_per_tile is the time of one tile.

#include "datastorage/processing/simd/ArithKernels.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <benchmark/benchmark.h>

#include "KernelBenchSupport.h"

#include <cstdint>
#include <cstring>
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

template <class R, class A, class B>
using ArithEval = void (*)(const SizeT<int>&, R*, const A*, const B*);

template <class R, class A, class B>
void arithBench(benchmark::State& state, ArithEval<R, A, B> eval, Path path)
{
    if (vectorUnavailable(state, path))
        return;
    const int tiles = int(state.range(0));
    const int shift = path == Path::VectorUnaligned ? 1 : 0;
    Tiles<R> r(tiles);
    Tiles<A> a(tiles);
    Tiles<B> b(tiles);
    const SizeT<int> run(kTile, 1);
    for (auto _ : state) {
        for (int t = 0; t < tiles; ++t)
            eval(run, r.tile(t, shift), a.tile(t, shift), b.tile(t, shift));
        benchmark::ClobberMemory();
    }
    perTile(state, tiles);
}

template <class D, class S>
void scaleBench(benchmark::State& state, void (*eval)(const SizeT<int>&, float, D*, const S*), Path path)
{
    if (vectorUnavailable(state, path))
        return;
    const int tiles = int(state.range(0));
    const int shift = path == Path::VectorUnaligned ? 1 : 0;
    Tiles<D> d(tiles);
    Tiles<S> s(tiles);
    const SizeT<int> run(kTile, 1);
    for (auto _ : state) {
        for (int t = 0; t < tiles; ++t)
            eval(run, 0.7f, d.tile(t, shift), s.tile(t, shift));
        benchmark::ClobberMemory();
    }
    perTile(state, tiles);
}

template <class R, class A, class B>
void registerTriple()
{
    const std::string types = std::string(typeName<R>()) + "_" + typeName<A>() + "_" + typeName<B>();
    struct Family {
        const char* name;
        ArithEval<R, A, B> scalar;
        ArithEval<R, A, B> vector;
    };
    const Family families[] = {
        {"mul", &Simd::mul<Simd::isScalar, void, R, A, B>::Eval, &Simd::mul<Simd::isSSE2, void, R, A, B>::Eval},
        {"add", &Simd::add<Simd::isScalar, void, R, A, B>::Eval, &Simd::add<Simd::isSSE2, void, R, A, B>::Eval},
        {"sub", &Simd::sub<Simd::isScalar, void, R, A, B>::Eval, &Simd::sub<Simd::isSSE2, void, R, A, B>::Eval},
    };
    for (const Family& f : families) {
        for (Path p : {Path::Scalar, Path::Vector, Path::VectorUnaligned}) {
            const std::string name = std::string(f.name) + "_" + types + "/" + pathName(p);
            benchmark::RegisterBenchmark(name.c_str(), arithBench<R, A, B>, p == Path::Scalar ? f.scalar : f.vector, p)
                ->Arg(1)
                ->Arg(256);
        }
    }
}

template <class D, class S>
void registerScale()
{
    const std::string types = std::string(typeName<D>()) + "_" + typeName<S>();
    for (Path p : {Path::Scalar, Path::Vector, Path::VectorUnaligned}) {
        const std::string name = "mul_ma_" + types + "/" + pathName(p);
        auto eval = p == Path::Scalar ? &Simd::mul_ma<Simd::isScalar, void, float, D, S>::Eval
                                      : &Simd::mul_ma<Simd::isSSE2, void, float, D, S>::Eval;
        benchmark::RegisterBenchmark(name.c_str(), scaleBench<D, S>, eval, p)->Arg(1)->Arg(256);
    }
}

int registerAll()
{
#define OMBRI_REGISTER_TRIPLE(R, A, B) registerTriple<R, A, B>();
    OMBRI_SAMPLE_TRIPLES(OMBRI_REGISTER_TRIPLE)
#undef OMBRI_REGISTER_TRIPLE
#define OMBRI_REGISTER_PAIR(D, S) registerScale<D, S>();
    OMBRI_SAMPLE_PAIRS(OMBRI_REGISTER_PAIR)
#undef OMBRI_REGISTER_PAIR
    return 0;
}

const int kRegistered = registerAll();

} // namespace

BENCHMARK_MAIN();
