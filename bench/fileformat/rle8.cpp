// RLE8 decoding and encoding of a 24-megapixel 8-bit palette image (6000 x
// 4000): runs of a few to a few hundred equal indices mixed with literal
// stretches, as in a graphic or a posterised photograph.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <random>
#include <vector>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/RLE8.h"

using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::Codecs::RLE8;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int64_t kImageBytes = int64_t(kWidth) * kHeight;

// The image is built on the first call and then shared by both benchmarks. Each of them calls
// encoded() before its loop, and that calls this in turn, so building the image stays out of the
// measured time.
const std::vector<unsigned char>& image()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(static_cast<size_t>(kImageBytes));
        std::mt19937 rng(8);
        size_t i = 0;
        while (i < d.size()) {
            const bool literal = rng() % 3 == 0;
            // A literal stretch is 3 to 32 bytes long and a run 2 to 301. The minimum cuts the
            // last one to the space left, so the fill ends exactly at the end of the image.
            // Stretches ignore row ends, while the codec is handed one row at a time.
            const size_t n = std::min<size_t>(d.size() - i, literal ? 3 + rng() % 30 : 2 + rng() % 300);
            const unsigned char v = static_cast<unsigned char>(rng());
            for (size_t k = 0; k < n; ++k)
                d[i + k] = literal ? static_cast<unsigned char>(rng()) : v;
            i += n;
        }
        return d;
    }();
    return data;
}

const QByteArray& encoded()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
        RLE8 codec(&stream);
        for (int y = 0; y < kHeight; ++y)
            codec.EncodeRow(image().data() + int64_t(y) * kWidth, kWidth);
        // The codec is called only for rows, so the end is written by hand: in BMP RLE8 the pair
        // 0, 1 marks the end of the bitmap.
        stream.PutChar(0);
        stream.PutChar(1);
        return out;
    }();
    return bytes;
}

void BM_Rle8Decode(benchmark::State& state)
{
    QByteArray in = encoded();
    std::vector<unsigned char> out(static_cast<size_t>(kImageBytes));
    for (auto _ : state) {
        // Buffer, stream and codec are new in each pass, so decoding restarts at the first byte
        // with no state from the pass before.
        QBuffer buffer(&in);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
        RLE8 codec(&stream);
        for (int y = 0; y < kHeight; ++y)
            codec.DecodeRow(out.data() + int64_t(y) * kWidth, kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
    state.counters["encoded_MB"] = in.size() / 1e6;
}
BENCHMARK(BM_Rle8Decode)->Unit(benchmark::kMillisecond);

void BM_Rle8Encode(benchmark::State& state)
{
    QByteArray out;
    // With the space reserved, resize(0) in the loop keeps the capacity, and growing the array
    // does not enter the measured time.
    out.reserve(encoded().size() + 1024);
    for (auto _ : state) {
        out.resize(0);
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
        RLE8 codec(&stream);
        for (int y = 0; y < kHeight; ++y)
            codec.EncodeRow(image().data() + int64_t(y) * kWidth, kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_Rle8Encode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
