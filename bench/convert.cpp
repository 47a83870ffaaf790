// Throughput of the sample-type conversion: the scalar loop, the vector path of
// convertMemory (aligned buffers: streaming stores; buffers one element off the
// 16-byte grid: ordinary stores) and memcpy of a buffer of the same size.
//
// Every run converts 1 M samples. Bytes processed are those of the wider side
// of the pair (the source when narrowing, the destination when widening), so
// that each conversion compares with the memcpy of a buffer of that size:
// memcpy_1M, memcpy_2M and memcpy_4M copy 1 M samples of 8-bit, 16-bit and float.

#include "datastorage/core/ConvertMemory.h"
#include "datastorage/core/ConvertMemory_p.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>

namespace {

using Ombri::DataStorage::convertMemory;
using Ombri::DataStorage::convertMemoryScalar;

constexpr int kSamples = 1 << 20;

int sampleSize(int type)
{
    switch (type) {
    case -1: return 1;
    case -2: return 2;
    default: return 4;
    }
}

const char* typeName(int type)
{
    switch (type) {
    case -1: return "u8";
    case -2: return "u16";
    default: return "f32";
    }
}

// 64-byte aligned storage for 1 M samples of the widest type plus some slack.
class Block {
public:
    explicit Block(std::size_t bytes)
        : m_bytes(bytes + 64)
        , m_data(static_cast<unsigned char*>(::operator new(m_bytes, std::align_val_t(64))))
    {
        std::memset(m_data, 0, m_bytes);
    }
    ~Block() { ::operator delete(m_data, std::align_val_t(64)); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    unsigned char* data() { return m_data; }

private:
    std::size_t m_bytes;
    unsigned char* m_data;
};

// Source samples spread over the whole range of their type (floats in [0, 1]).
void fillSource(unsigned char* p, int type)
{
    std::mt19937 rng(1u);
    for (int i = 0; i < kSamples; ++i) {
        const uint32_t r = rng();
        if (type == -1) {
            p[i] = static_cast<unsigned char>(r);
        } else if (type == -2) {
            const uint16_t v = static_cast<uint16_t>(r);
            std::memcpy(p + 2 * i, &v, 2);
        } else {
            const float v = float(r >> 8) * (1.0f / 16777215.0f);
            std::memcpy(p + 4 * i, &v, 4);
        }
    }
}

enum class Path { Scalar, Vector, VectorUnaligned };

void convertBench(benchmark::State& state, int dstType, int srcType, Path path)
{
    if (path != Path::Scalar && Ombri::DataStorage::Simd::InstructionTraits::Current() < 1) {
        state.SkipWithError("vector tier unavailable (processor or OMBRI_SIMD=0)");
        return;
    }
    const int ds = sampleSize(dstType);
    const int ss = sampleSize(srcType);
    Block src(std::size_t(kSamples) * ss);
    Block dst(std::size_t(kSamples) * ds);
    // One element off puts both pointers off the 16-byte grid.
    const std::size_t dstShift = path == Path::VectorUnaligned ? ds : 0;
    const std::size_t srcShift = path == Path::VectorUnaligned ? ss : 0;
    fillSource(src.data() + srcShift, srcType);
    for (auto _ : state) {
        const bool ok = path == Path::Scalar
                            ? convertMemoryScalar(dst.data() + dstShift, src.data() + srcShift, dstType, srcType, kSamples)
                            : convertMemory(dst.data() + dstShift, src.data() + srcShift, dstType, srcType, kSamples);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    const int wider = ds > ss ? ds : ss;
    state.SetBytesProcessed(state.iterations() * int64_t(kSamples) * wider);
    state.SetItemsProcessed(state.iterations() * int64_t(kSamples));
}

void memcpyBench(benchmark::State& state, int sampleBytes)
{
    const std::size_t bytes = std::size_t(kSamples) * sampleBytes;
    Block src(bytes);
    Block dst(bytes);
    fillSource(src.data(), sampleBytes == 1 ? -1 : sampleBytes == 2 ? -2 : -3);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    state.SetItemsProcessed(state.iterations() * int64_t(kSamples));
}

struct Pair {
    int dstType;
    int srcType;
};

constexpr Pair kPairs[] = {{-1, -2}, {-1, -3}, {-2, -1}, {-2, -3}, {-3, -1}, {-3, -2}};

int registerAll()
{
    for (int bytes : {1, 2, 4})
        benchmark::RegisterBenchmark(("memcpy_" + std::to_string(bytes) + "M").c_str(), memcpyBench, bytes);
    for (const Pair& p : kPairs) {
        const std::string name = std::string(typeName(p.srcType)) + "_to_" + typeName(p.dstType);
        benchmark::RegisterBenchmark((name + "/scalar").c_str(), convertBench, p.dstType, p.srcType, Path::Scalar);
        benchmark::RegisterBenchmark((name + "/vector").c_str(), convertBench, p.dstType, p.srcType, Path::Vector);
        benchmark::RegisterBenchmark((name + "/vector_unaligned").c_str(), convertBench, p.dstType, p.srcType,
                                     Path::VectorUnaligned);
    }
    return 0;
}

const int kRegistered = registerAll();

} // namespace

BENCHMARK_MAIN();
