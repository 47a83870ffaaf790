// The lossless JPEG decoders on a 6000 x 4000 14-bit noisy image, encoded once
// by the test writer: as 256 x 256 DNG tiles (two components, predictor 1)
// with and without a restart marker per row, and as one stream each for CR2,
// Leaf and CRW (12 bits: ten coded, two in the low-bit area). Against one
// memcpy of the 16-bit output.
#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstring>
#include <memory>
#include <random>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/CRWHuffmanCodec.h"
#include "fileformat/rawcodecs/CanonHuffmanCodec.h"
#include "fileformat/rawcodecs/DngJpegCodec.h"
#include "fileformat/rawcodecs/LeafJpegCodec.h"
#include "tests/fileformat/rawcodecs/LosslessJpegWriter.h"

namespace {

using namespace OmbriTest::Ljpeg;
namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;

// kTile must stay even, because a tile row is coded as kTile / 2 pixels of two components.
constexpr int kWidth = 6000, kHeight = 4000, kTile = 256;

// A fixed seed gives each decoder the same samples. The largest value is 2000 + 9998 / 8 + 63 =
// 3312, well within 14 bits.
const Rows& image()
{
    static const Rows rows = [] {
        std::mt19937 rng(1);
        Rows r(kHeight, Row(kWidth));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                r[size_t(y)][size_t(x)] = uint16_t(2000 + (x + y) / 8 + rng() % 64);
        return r;
    }();
    return rows;
}

struct Tiles {
    // Tiles end to end, with only their starts recorded: the reader asks for a fixed number of
    // samples and needs no byte length.
    Bytes data;
    std::vector<size_t> offsets;
};

// Tiles of 256 x 256 samples (128 pixels of two components), the edge ones
// padded by repeating the last sample.
Tiles makeTiles(unsigned restartRows)
{
    Tiles t;
    const Rows& img = image();
    for (int ty = 0; ty < kHeight; ty += kTile)
        for (int tx = 0; tx < kWidth; tx += kTile) {
            Rows tile(kTile, Row(kTile));
            // The clamped indexes do the padding. The last column of tiles starts at 5888, so from
            // x = 112 on each row repeats the sample of column 5999.
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    tile[size_t(y)][size_t(x)] = img[size_t(std::min(ty + y, kHeight - 1))][size_t(std::min(tx + x, kWidth - 1))];
            Frame f;
            f.precision = 14;
            // Two samples side by side form one pixel, so 128 pixels of two components give the
            // 256 samples of a tile row.
            f.width = kTile / 2;
            f.height = kTile;
            f.components = 2;
            f.restartRows = restartRows;
            const Bytes s = Encode(f, tile).Whole();
            t.offsets.push_back(t.data.size());
            t.data.insert(t.data.end(), s.begin(), s.end());
        }
    return t;
}

// Both sets are made on the first call, whichever is asked for. BM_DngTiles calls this before its
// loop, so the encoding is not timed.
const Tiles& tiles(bool restarts)
{
    static const Tiles plain = makeTiles(0), marked = makeTiles(1);
    return restarts ? marked : plain;
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint16_t> a(size_t(kWidth) * kHeight, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_DngTiles(benchmark::State& state)
{
    const Tiles& t = tiles(state.range(0) != 0);
    QByteArray bytes(reinterpret_cast<const char*>(t.data.data()), int(t.data.size()));
    // Each tile is decoded in full into a scratch buffer and then copied into the image, since
    // padded edge tiles would not fit there. The copying is part of the measured time.
    std::vector<uint16_t> out(size_t(kWidth) * kHeight), tile(size_t(kTile) * kTile);
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
        C::TileJpegCodec codec(&stream, false);
        size_t k = 0;
        for (int ty = 0; ty < kHeight; ty += kTile)
            for (int tx = 0; tx < kWidth; tx += kTile, ++k) {
                // Seek comes first, then the reset, so that each tile is decoded as a new JPEG
                // stream with nothing left from the one before.
                stream.Seek(t.offsets[k]);
                codec.Reset();
                if (codec.DecodeRow(tile.data(), int(tile.size())) != int64_t(tile.size()))
                    state.SkipWithError("short tile");
                // Cuts off the padding: 112 samples in the last column of tiles, 160 lines in the
                // last row.
                const int w = std::min(kTile, kWidth - tx), h = std::min(kTile, kHeight - ty);
                for (int y = 0; y < h; ++y)
                    std::memcpy(out.data() + size_t(ty + y) * kWidth + size_t(tx), tile.data() + size_t(y) * kTile,
                                size_t(w) * 2);
            }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DngTiles)->Arg(0)->Arg(1)->ArgNames({"restart_per_row"})->Unit(benchmark::kMillisecond);

// Decodes one continuous stream row by row. make receives the stream and returns an owning pointer
// to a new codec in each iteration; the codec is declared last, so it goes before the stream and
// buffer it reads from.
template <typename Make>
void decodeRows(benchmark::State& state, const Bytes& data, Make make)
{
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    std::vector<uint16_t> out(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
        std::unique_ptr<C::BaseCodec> codec = make(&stream);
        for (int y = 0; y < kHeight; ++y)
            if (codec->DecodeRow(out.data() + size_t(y) * kWidth, kWidth) != kWidth)
                state.SkipWithError("short row");
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Cr2(benchmark::State& state)
{
    // The 2, 0 and 8192 given to the encoder are repeated in the codec's arguments below and must
    // be changed on both sides together.
    static const Cr2Stream s = EncodeCr2(image(), 2, 0, 8192);
    decodeRows(state, s.data, [](BaseReadWrite* st) {
        // s is const and shared by all iterations, so each codec gets its own copy of the tables.
        // As a static, s needs no capture.
        std::vector<unsigned char> tables = s.dht;
        return std::make_unique<C::CanonHuffmanCodec>(st, tables, 8192, kWidth / 2, 2, 0);
    });
}
BENCHMARK(BM_Cr2)->Unit(benchmark::kMillisecond);

void BM_Leaf(benchmark::State& state)
{
    static const Bytes data = [] {
        LeafFrame f;
        f.precision = 14;
        f.width = kWidth;
        f.height = kHeight;
        return EncodeLeaf(f, image());
    }();
    decodeRows(state, data, [](BaseReadWrite* st) { return std::make_unique<C::LeafJpegCodec>(st); });
}
BENCHMARK(BM_Leaf)->Unit(benchmark::kMillisecond);

void BM_Crw(benchmark::State& state)
{
    // The rows are joined into one run of samples, each without its two lowest bits.
    static const Bytes data = [] {
        std::vector<uint16_t> all;
        all.reserve(size_t(kWidth) * kHeight);
        for (const Row& r : image())
            for (uint16_t v : r)
                all.push_back(uint16_t(v >> 2));  // 12 bits
        // Encoder and codec must use the same table number, 1 here. The last argument is the size
        // of the low-bit area: two bits per sample put four samples in a byte, 24,000,000 / 4 =
        // 6,000,000 bytes.
        return EncodeCrw(all, kWidth, C::CRWHuffmanCodec::FirstCounts(1), C::CRWHuffmanCodec::FirstValues(1),
                         C::CRWHuffmanCodec::SecondCounts(1), C::CRWHuffmanCodec::SecondValues(1), true,
                         size_t(kWidth) * kHeight / 4);
    }();
    decodeRows(state, data, [](BaseReadWrite* st) { return std::make_unique<C::CRWHuffmanCodec>(st, kWidth, kHeight, 1u); });
}
BENCHMARK(BM_Crw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
