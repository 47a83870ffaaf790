// Time per 64x64 tile of the blend modes, through the operations the factories
// make (eval4 on a whole tile, passed as the tile driver passes it: one run of
// 4096 samples), per mode and result type, all operands of the result's type,
// opacity 1, colours not inverted, random colours and alphas (four independent
// tiles); each on the scalar tier (tile/<mode>/<type>/scalar, under
// ScopedTierLimit(isScalar)) and on the vector tier (.../vector). At the end a table gives both times and the
// ratio scalar / vector per mode and type (the medians where the run has
// repetitions).
//
// hand_multiply_u8 and hand_soft_light_u8 are the same two composites written
// as one plain loop each, with the per-sample arithmetic inline: the cost of the
// frame is the difference (the loops are checked to store the same bytes).
// The counter ns_per_tile is the time of one tile.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/KernelBenchSupport.h"
#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/core/simd/InstructionTraits.h"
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

namespace Simd = Ombri::DataStorage::Simd;

template <class T>
void frame(benchmark::State& state, Factory make, Simd::eInstructionSet tier)
{
    const Simd::ScopedTierLimit limit(tier);
    const int code = codeOf<T>();
    SmartPtr<BaseDataProcessing> op = make(code, code, code, code, code);
    // Four tiles of one random buffer, so that the four operands are independent.
    Tiles<T> in(4), out(1);
    const SizeT<int> size(kTile, 1);
    for (auto _ : state) {
        op->eval4(out.tile(0, 0), in.tile(0, 0), in.tile(1, 0), in.tile(2, 0), in.tile(3, 0), size, 0);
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
    Tiles<u8> in(4), out(1), check(1);
    const u8 *x1 = in.tile(0, 0), *a1 = in.tile(1, 0), *x2 = in.tile(2, 0), *a2 = in.tile(3, 0);
    // The plain loop must store what the operation stores.
    SmartPtr<BaseDataProcessing> op = make(-1, -1, -1, -1, -1);
    op->eval4(check.tile(0, 0), x1, a1, x2, a2, SizeT<int>(kTile, 1), 0);
    loop(kTile, out.tile(0, 0), x1, a1, x2, a2);
    if (std::memcmp(out.tile(0, 0), check.tile(0, 0), kTile) != 0) {
        state.SkipWithError("the plain loop stores other bytes than the operation");
        return;
    }
    for (auto _ : state) {
        loop(kTile, out.tile(0, 0), x1, a1, x2, a2);
        benchmark::ClobberMemory();
    }
    perTile(state, 1);
}

const char* const kTypes[] = {"u8", "u16", "f32"};
const char* const kTiers[] = {"scalar", "vector"};

void registerAll()
{
    for (const Mode& m : kModes) {
        for (int tier = 0; tier < 2; ++tier) {
            const Simd::eInstructionSet is = tier == 0 ? Simd::isScalar : Simd::isSSE2;
            const std::string base = std::string("tile/") + m.name + "/";
            benchmark::RegisterBenchmark((base + "u8/" + kTiers[tier]).c_str(), frame<u8>, m.make, is);
            benchmark::RegisterBenchmark((base + "u16/" + kTiers[tier]).c_str(), frame<std::uint16_t>, m.make, is);
            benchmark::RegisterBenchmark((base + "f32/" + kTiers[tier]).c_str(), frame<float>, m.make, is);
        }
    }
    benchmark::RegisterBenchmark("hand_multiply_u8", hand, handMultiply, Ombri::DataStorage::GetDataProcessing_multiply);
    benchmark::RegisterBenchmark("hand_soft_light_u8", hand, handSoftLight,
                                 Ombri::DataStorage::GetDataProcessing_soft_light);
}

// The console output, and the time per tile of every tile/... run kept for the
// closing table: the median where there are repetitions, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            const auto counter = r.counters.find("ns_per_tile");
            if (name.rfind("tile/", 0) != 0 || counter == r.counters.end() || r.error_occurred)
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median || (r.run_type == Run::RT_Iteration && !m_fromMedian[name])) {
                m_ns[name] = counter->second.value;
                m_fromMedian[name] = m_fromMedian[name] || median;
            }
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        if (m_ns.empty())
            return;
        std::printf("\n%-12s %-4s %12s %12s %7s\n", "mode", "type", "scalar ns", "vector ns", "ratio");
        for (const Mode& m : kModes) {
            for (const char* type : kTypes) {
                const std::string base = std::string("tile/") + m.name + "/" + type + "/";
                const auto s = m_ns.find(base + "scalar");
                const auto v = m_ns.find(base + "vector");
                if (s == m_ns.end() || v == m_ns.end())
                    continue;
                std::printf("%-12s %-4s %12.0f %12.0f %7.2f\n", m.name, type, s->second, v->second,
                            s->second / v->second);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_ns;
    std::map<std::string, bool> m_fromMedian;
};

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
