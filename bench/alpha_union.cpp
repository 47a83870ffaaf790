// Time per 64x64 tile of the alpha union kernels (alpha_blend, the plain union,
// and alpha_blend_ma, the union with an opacity), each against its scalar loop,
// for all-8-bit, all-16-bit and all-float members and a mixed combination
// (8-bit destination, 16-bit first operand, float second operand).
//
// A tile is passed as the tile driver passes a whole tile: one run of 4096
// samples. Paths:
//   scalar           - the scalar tier (the reference loop);
//   vector           - the vector tier on 16-byte aligned buffers (aligned loads,
//                      streaming stores and the closing store fence);
//   vector_unaligned - the vector tier with every buffer one element off the
//                      16-byte grid (unaligned loads, ordinary stores).
//   vector_in_place  - aligned, the destination being the first operand, as the
//                      layer combiner runs it (only where the types allow).
// Working sets: /1 repeats one tile (all buffers stay in the L1/L2 cache);
// /256 walks 256 tiles per operand (4 to 16 MB).
// The counter ns_per_tile is the time of one tile.

#include "datastorage/processing/simd/AlphaUnionKernels.h"
#include "datastorage/core/simd/InstructionTraits.h"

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

enum class Path { Scalar, Vector, VectorUnaligned, VectorInPlace };

const char* pathName(Path p)
{
    switch (p) {
    case Path::Scalar: return "scalar";
    case Path::Vector: return "vector";
    case Path::VectorUnaligned: return "vector_unaligned";
    default: return "vector_in_place";
    }
}

// One kernel call on a whole tile; `opacity` is ignored by the plain union.
template <class D, class A, class B>
using UnionEval = void (*)(const SizeT<int>&, float, D*, const A*, const B*);

template <class D, class A, class B, Simd::eInstructionSet IS>
void plainUnion(const SizeT<int>& size, float, D* d, const A* a, const B* b)
{
    Simd::alpha_blend<IS, void, D, A, B>::Eval(size, d, a, b);
}

template <class D, class A, class B, Simd::eInstructionSet IS>
void weakenedUnion(const SizeT<int>& size, float opacity, D* d, const A* a, const B* b)
{
    Simd::alpha_blend_ma<IS, void, float, D, A, B>::Eval(size, opacity, d, a, b);
}

template <class D, class A, class B>
void unionBench(benchmark::State& state, UnionEval<D, A, B> eval, Path path)
{
    if (path != Path::Scalar && Simd::InstructionTraits::Current() < Simd::isSSE2) {
        state.SkipWithError("vector tier unavailable (processor or OMBRI_SIMD=0)");
        return;
    }
    const int tiles = int(state.range(0));
    const int shift = path == Path::VectorUnaligned ? 1 : 0;
    Tiles<D> d(tiles);
    Tiles<A> a(tiles);
    Tiles<B> b(tiles);
    const SizeT<int> run(kTile, 1);
    for (auto _ : state) {
        for (int t = 0; t < tiles; ++t) {
            D* out = d.tile(t, shift);
            if constexpr (std::is_same_v<D, A>) {
                if (path == Path::VectorInPlace)
                    out = a.tile(t, shift);
            }
            eval(run, 0.7f, out, a.tile(t, shift), b.tile(t, shift));
        }
        benchmark::ClobberMemory();
    }
    perTile(state, tiles);
}

template <class D, class A, class B>
void registerCombo()
{
    const std::string types = std::string(typeName<D>()) + "_" + typeName<A>() + "_" + typeName<B>();
    struct Family {
        const char* name;
        UnionEval<D, A, B> scalar;
        UnionEval<D, A, B> vector;
    };
    const Family families[] = {
        {"alpha_blend", &plainUnion<D, A, B, Simd::isScalar>, &plainUnion<D, A, B, Simd::isSSE2>},
        {"alpha_blend_ma", &weakenedUnion<D, A, B, Simd::isScalar>, &weakenedUnion<D, A, B, Simd::isSSE2>},
    };
    for (const Family& f : families) {
        for (Path p : {Path::Scalar, Path::Vector, Path::VectorUnaligned, Path::VectorInPlace}) {
            if (p == Path::VectorInPlace && !std::is_same_v<D, A>)
                continue;
            const std::string name = std::string(f.name) + "_" + types + "/" + pathName(p);
            benchmark::RegisterBenchmark(name.c_str(), unionBench<D, A, B>, p == Path::Scalar ? f.scalar : f.vector,
                                         p)
                ->Arg(1)
                ->Arg(256);
        }
    }
}

int registerAll()
{
    registerCombo<u8, u8, u8>();
    registerCombo<u16, u16, u16>();
    registerCombo<float, float, float>();
    registerCombo<u8, u16, float>();
    return 0;
}

const int kRegistered = registerAll();

} // namespace

BENCHMARK_MAIN();
