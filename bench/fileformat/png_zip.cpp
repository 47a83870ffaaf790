// PngZipCodec against zlib's own one-call functions on the rows of a
// 24-megapixel RGB image (6000 x 4000; a row is a filter byte and 18,000
// sample bytes): decoding row by row into the image against uncompress of the
// whole stream, encoding row by row against compress2 at the same level.
// Aim: within 1.1 times zlib's time.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <random>
#include <vector>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/PngZipCodec.h"

using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::Codecs::PngZipCodec;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// With these sizes a row is 18,001 bytes and the whole image 72,004,000. The same row length must
// be used for generating, decoding and encoding, since each finds row y at y * kRowBytes.
constexpr int kRowBytes = 1 + kWidth * 3;
constexpr int64_t kImageBytes = int64_t(kRowBytes) * kHeight;

// Photograph-like rows: a smooth gradient in each channel with a little noise,
// stored with the PNG filter "Sub" (type 1) as a writer would often choose, so
// that the bytes are small, mostly repeating differences.
const std::vector<unsigned char>& rows()
{
    // Built once, on the first call, and shared by reference afterwards. The fixed seed gives the
    // same bytes in each run, so timings of separate runs compare the same data.
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(static_cast<size_t>(kImageBytes));
        std::vector<unsigned char> plain(static_cast<size_t>(kRowBytes - 1));
        std::mt19937 rng(42);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    // About 15 samples in 16 get the constant 2; the others get 0 to 4, so the
                    // noise strays at most 2 either way.
                    const unsigned noise = rng() % 16 == 0 ? rng() % 5 : 2;
                    // The sum is meant to wrap at 256: x = 5999, y = 3999, c = 2 with noise 2
                    // gives 749 + 249 + 80 + 2 = 1080, stored as 56.
                    plain[3 * x + c] = static_cast<unsigned char>((x * (c + 1)) / 24 + y / 16 + c * 40 + noise);
                }
            unsigned char* row = d.data() + int64_t(y) * kRowBytes;
            row[0] = 1;
            // Each byte becomes its difference, modulo 256, from the same channel of the pixel to
            // the left; the first pixel has no left neighbour and subtracts 0. Without noise the
            // result is 0 or 1: in channel 2 the step from x = 7 to x = 8 gives 1, the next seven
            // give 0.
            for (int i = 0; i < kRowBytes - 1; ++i)
                row[1 + i] = static_cast<unsigned char>(plain[i] - (i >= 3 ? plain[i - 3] : 0));
        }
        return d;
    }();
    return data;
}

const QByteArray& compressed(int level)
{
    static QByteArray byLevel[11];
    // Shifting by one gives zlib's default level -1 slot 0 and level 9 slot 10, so level must lie
    // in -1 to 9.
    QByteArray& c = byLevel[level + 1];
    if (c.isEmpty()) {
        // size goes into compress2 as the room available and comes back as the length written, so
        // the array is first made large enough for the worst case and then cut to the real stream.
        uLongf size = compressBound(static_cast<uLong>(kImageBytes));
        c.resize(static_cast<int>(size));
        compress2(reinterpret_cast<Bytef*>(c.data()), &size, rows().data(), static_cast<uLong>(kImageBytes), level);
        c.resize(static_cast<int>(size));
    }
    return c;
}

void BM_ZlibUncompress(benchmark::State& state)
{
    const QByteArray& in = compressed(6);
    std::vector<unsigned char> image(static_cast<size_t>(kImageBytes));
    for (auto _ : state) {
        // uncompress overwrites size with the length it produced, so the capacity is set again for
        // each pass.
        uLongf size = static_cast<uLongf>(kImageBytes);
        uncompress(image.data(), &size, reinterpret_cast<const Bytef*>(in.constData()), static_cast<uLong>(in.size()));
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

void BM_PngZipCodecDecode(benchmark::State& state)
{
    // A non-const array is needed because QBuffer takes a pointer to a modifiable one; Qt's
    // implicit sharing keeps this from copying the bytes.
    QByteArray in = compressed(6);
    std::vector<unsigned char> image(static_cast<size_t>(kImageBytes));
    for (auto _ : state) {
        // A new buffer, stream and codec start each pass at the first compressed byte; their
        // set-up is part of the measured time.
        QBuffer buffer(&in);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
        PngZipCodec codec(&stream, false, -1);
        for (int y = 0; y < kHeight; ++y)
            codec.DecodeRow(image.data() + int64_t(y) * kRowBytes, kRowBytes);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_PngZipCodecDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress2(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(kImageBytes)));
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, rows().data(), static_cast<uLong>(kImageBytes), level);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts uncompressed bytes, as the decoders do, so the rate does not depend on how well a
    // level compresses.
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_ZlibCompress2)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_PngZipCodecEncode(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    QByteArray out;
    out.reserve(static_cast<int>(compressBound(static_cast<uLong>(kImageBytes))));
    for (auto _ : state) {
        // resize(0) empties the array but keeps the reserved memory, so later passes do not
        // measure its growth again.
        out.resize(0);
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
        PngZipCodec codec(&stream, false, level);
        for (int y = 0; y < kHeight; ++y)
            codec.EncodeRow(rows().data() + int64_t(y) * kRowBytes, kRowBytes);
        // compress2 finishes its stream within the one call, so the codec's flush after the last
        // row belongs inside the timed pass too.
        codec.FlushData();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_PngZipCodecEncode)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
