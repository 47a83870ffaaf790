// ReadBuffer of big-endian 16-bit samples against a plain memcpy of the same
// bytes: the rows of a 24-megapixel RGB image (6000 x 4000, 36,000 bytes a row)
// read one after another from a buffer in memory, and one row read again and
// again (the data in cache, where the byte swap costs most against memcpy).
// Aim: ReadBuffer at least half as fast as memcpy.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fileformat/BaseReadWrite.h"

using Ombri::Document::FileFormat::BaseReadWrite;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// 6000 pixels of three channels make 18,000 samples; ReadBuffer is given this count, while memcpy
// takes the byte count below.
constexpr int kSamplesPerRow = kWidth * 3;
constexpr int kRowBytes = kSamplesPerRow * 2;

// Built once and shared by all the benchmarks here, so the stream and memcpy read identical bytes.
const QByteArray& imageBytes()
{
    static const QByteArray bytes = [] {
        // The product is 144,000,000, which fits the int cast. The array starts uninitialized
        // because the loop writes every byte.
        QByteArray b(static_cast<int>(int64_t(kRowBytes) * kHeight), Qt::Uninitialized);
        for (int i = 0; i < b.size(); ++i)
            b[i] = static_cast<char>(i * 131 + (i >> 9));
        return b;
    }();
    return bytes;
}

void BM_ReadBufferBigEndian16_Image(benchmark::State& state)
{
    // QBuffer wants a pointer to a non-const array, hence this local one. It shares the static
    // bytes without copying them, and must outlive the buffer that points to it.
    QByteArray data = imageBytes();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    std::vector<uint16_t> row(kSamplesPerRow);
    for (auto _ : state) {
        // The previous pass left the stream at its end; without this rewind the next one would
        // have nothing to read.
        stream.Seek(0);
        for (int y = 0; y < kHeight; ++y)
            benchmark::DoNotOptimize(stream.ReadBuffer(row.data(), kSamplesPerRow));
        benchmark::ClobberMemory();
    }
    // Counted in bytes exactly as in the memcpy benchmark, so the two reported rates can be
    // divided directly to check the aim.
    state.SetBytesProcessed(state.iterations() * int64_t(kRowBytes) * kHeight);
}
BENCHMARK(BM_ReadBufferBigEndian16_Image)->Unit(benchmark::kMillisecond);

// The baseline goes row by row into one reused 36,000-byte row, like the stream version, rather
// than copying the image in a single call.
void BM_Memcpy_Image(benchmark::State& state)
{
    const QByteArray& data = imageBytes();
    std::vector<uint16_t> row(kSamplesPerRow);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(row.data(), data.constData() + int64_t(y) * kRowBytes, kRowBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRowBytes) * kHeight);
}
BENCHMARK(BM_Memcpy_Image)->Unit(benchmark::kMillisecond);

void BM_ReadBufferBigEndian16_Row(benchmark::State& state)
{
    // left() makes a separate array of the first 36,000 bytes, small enough to stay in cache
    // between passes.
    QByteArray data = imageBytes().left(kRowBytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    std::vector<uint16_t> row(kSamplesPerRow);
    for (auto _ : state) {
        // Here the rewind is paid for every row, against once per 4000 rows in the image
        // benchmark.
        stream.Seek(0);
        benchmark::DoNotOptimize(stream.ReadBuffer(row.data(), kSamplesPerRow));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRowBytes));
}
BENCHMARK(BM_ReadBufferBigEndian16_Row);

// The same read with the other byte order. On a little-endian processor the samples already have
// the native order, so the gap to the big-endian row shows what swapping costs.
void BM_ReadBufferLittleEndian16_Row(benchmark::State& state)
{
    QByteArray data = imageBytes().left(kRowBytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
    std::vector<uint16_t> row(kSamplesPerRow);
    for (auto _ : state) {
        stream.Seek(0);
        benchmark::DoNotOptimize(stream.ReadBuffer(row.data(), kSamplesPerRow));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRowBytes));
}
BENCHMARK(BM_ReadBufferLittleEndian16_Row);

// The floor for both row benchmarks: the same byte count with no stream, no rewind and no byte
// order to consider.
void BM_Memcpy_Row(benchmark::State& state)
{
    const QByteArray data = imageBytes().left(kRowBytes);
    std::vector<uint16_t> row(kSamplesPerRow);
    for (auto _ : state) {
        std::memcpy(row.data(), data.constData(), kRowBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRowBytes));
}
BENCHMARK(BM_Memcpy_Row);

} // namespace

BENCHMARK_MAIN();
