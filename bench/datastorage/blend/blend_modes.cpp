// Time per 64x64 tile of the blend modes' scalar tier, through the operations
// the factories make (eval4 on a whole tile, passed as the tile driver passes
// it: one run of 4096 samples), per mode and result type, all operands of the
// result's type, opacity 1, colours not inverted, random colours and alphas.
//
// hand_multiply_u8 and hand_soft_light_u8 are the same two composites written
// as one plain loop each, with the per-sample arithmetic inline: the cost of the
// frame is the difference (the loops are checked to store the same bytes).
// The counter ns_per_tile is the time of one tile.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/KernelBenchSupport.h"
#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/processing/SampleCast.h"

namespace {

using OmbriBench::kTile;
using OmbriBench::perTile;
using OmbriBench::Tiles;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Factory = SmartPtr<BaseDataProcessing> (*)(int, int, int, int, int);
using u8 = std::uint8_t;

struct Mode {
    const char* name;
    Factory make;
};

const Mode kModes[] = {
    {"subtract", Ombri::DataStorage::GetDataProcessing_subtract},
    {"divide", Ombri::DataStorage::GetDataProcessing_divide},
    {"difference", Ombri::DataStorage::GetDataProcessing_difference},
    {"exclusion", Ombri::DataStorage::GetDataProcessing_exclusion},
    {"overlay", Ombri::DataStorage::GetDataProcessing_overlay},
    {"soft_light", Ombri::DataStorage::GetDataProcessing_soft_light},
    {"hard_light", Ombri::DataStorage::GetDataProcessing_hard_light},
    {"darken", Ombri::DataStorage::GetDataProcessing_darken},
    {"multiply", Ombri::DataStorage::GetDataProcessing_multiply},
    {"color_burn", Ombri::DataStorage::GetDataProcessing_color_burn},
    {"lighten", Ombri::DataStorage::GetDataProcessing_lighten},
    {"screen", Ombri::DataStorage::GetDataProcessing_screen},
    {"color_dodge", Ombri::DataStorage::GetDataProcessing_color_dodge},
    {"plus", Ombri::DataStorage::GetDataProcessing_plus},
};

template <class T>
int codeOf()
{
    return std::is_same<T, u8>::value ? -1 : std::is_same<T, std::uint16_t>::value ? -2 : -3;
}

template <class T>
void frame(benchmark::State& state, Factory make)
{
    const int code = codeOf<T>();
    SmartPtr<BaseDataProcessing> op = make(code, code, code, code, code);
    Tiles<T> x1(1), a1(1), x2(1), a2(1), out(1);
    const SizeT<int> size(kTile, 1);
    for (auto _ : state) {
        op->eval4(out.tile(0, 0), x1.tile(0, 0), a1.tile(0, 0), x2.tile(0, 0), a2.tile(0, 0), size, 0);
        benchmark::ClobberMemory();
    }
    perTile(state, 1);
}

// ---- The same composites as plain loops --------------------------------------------

constexpr float k8 = 1.0f / 255.0f;

inline u8 store8(float co, float ao)
{
    if (co < ao)
        return Ombri::DataStorage::sampleCast<u8, float>(co / ao + 0.0f);
    return 255;
}

void handMultiply(int n, u8* out, const u8* x1, const u8* a1, const u8* x2, const u8* a2)
{
    for (int i = 0; i < n; ++i) {
        const float ab = float(a1[i]) * k8;
        const float as = float(a2[i]) * k8;
        const float ao = (ab + as) - ab * as;
        if (ao == 0.0f) {
            out[i] = x1[i];
            continue;
        }
        const float bp = ab * (float(x1[i]) * k8);
        const float sp = as * (float(x2[i]) * k8);
        const float co = (sp * (1.0f - ab) + bp * (1.0f - as)) + sp * bp;
        out[i] = store8(co, ao);
    }
}

void handSoftLight(int n, u8* out, const u8* x1, const u8* a1, const u8* x2, const u8* a2)
{
    for (int i = 0; i < n; ++i) {
        const float ab = float(a1[i]) * k8;
        const float as = float(a2[i]) * k8;
        const float ao = (ab + as) - ab * as;
        if (ao == 0.0f) {
            out[i] = x1[i];
            continue;
        }
        const float cb = float(x1[i]) * k8;
        const float cs = float(x2[i]) * k8;
        const float pb = ab * cb;
        const float ps = cs * as;
        const float g = ((ps + ps) - as) * ab;
        float q;
        if (as >= ps + ps)
            q = (1.0f - cb) * (g * cb);
        else if (ab >= pb * 4.0f)
            q = (((cb - 1.0f) * ((cb * 16.0f) + 4.0f)) + 7.0f) * (g * cb);
        else
            q = (std::sqrt(cb) - cb) * g;
        const float co = ((1.0f - ab) * ps + (1.0f - as) * pb) + (pb * as + q);
        out[i] = store8(co, ao);
    }
}

using HandLoop = void (*)(int, u8*, const u8*, const u8*, const u8*, const u8*);

void hand(benchmark::State& state, HandLoop loop, Factory make)
{
    Tiles<u8> x1(1), a1(1), x2(1), a2(1), out(1), check(1);
    // The plain loop must store what the operation stores.
    SmartPtr<BaseDataProcessing> op = make(-1, -1, -1, -1, -1);
    op->eval4(check.tile(0, 0), x1.tile(0, 0), a1.tile(0, 0), x2.tile(0, 0), a2.tile(0, 0), SizeT<int>(kTile, 1), 0);
    loop(kTile, out.tile(0, 0), x1.tile(0, 0), a1.tile(0, 0), x2.tile(0, 0), a2.tile(0, 0));
    if (std::memcmp(out.tile(0, 0), check.tile(0, 0), kTile) != 0) {
        state.SkipWithError("the plain loop stores other bytes than the operation");
        return;
    }
    for (auto _ : state) {
        loop(kTile, out.tile(0, 0), x1.tile(0, 0), a1.tile(0, 0), x2.tile(0, 0), a2.tile(0, 0));
        benchmark::ClobberMemory();
    }
    perTile(state, 1);
}

int registerAll()
{
    for (const Mode& m : kModes) {
        benchmark::RegisterBenchmark((std::string("frame_") + m.name + "_u8").c_str(), frame<u8>, m.make);
        benchmark::RegisterBenchmark((std::string("frame_") + m.name + "_u16").c_str(), frame<std::uint16_t>, m.make);
        benchmark::RegisterBenchmark((std::string("frame_") + m.name + "_f32").c_str(), frame<float>, m.make);
    }
    benchmark::RegisterBenchmark("hand_multiply_u8", hand, handMultiply, Ombri::DataStorage::GetDataProcessing_multiply);
    benchmark::RegisterBenchmark("hand_soft_light_u8", hand, handSoftLight,
                                 Ombri::DataStorage::GetDataProcessing_soft_light);
    return 0;
}

const int registered = registerAll();

} // namespace

BENCHMARK_MAIN();
