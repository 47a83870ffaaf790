// The DNG sample and Fujifilm decoders on 6000 x 4000 samples of a noisy
// smooth image, encoded once by the test encoders and decoded from a QBuffer:
// the unpackers, PackBits and the summed Fujifilm passes against one memcpy of
// the 16-bit output; Deflate tiles against zlib's uncompress of the same
// tiles; lossy JPEG tiles against libjpeg decoding them from memory; the
// compressed Fujifilm stripes (Bayer and X-Trans, on 1 to 8 threads) against
// the memcpy.
#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <random>

#include <jpeglib.h>
#include <zlib.h>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/DNGPackBitsCodec.h"
#include "fileformat/rawcodecs/DNGZipCodec.h"
#include "fileformat/rawcodecs/Dng10Bit.h"
#include "fileformat/rawcodecs/Dng14Bit.h"
#include "fileformat/rawcodecs/FujiCodec.h"
#include "fileformat/rawcodecs/FujiCompressedCodec.h"
#include "fileformat/rawcodecs/TileLossyJpegCodec.h"
#include "tests/fileformat/rawcodecs/DngEncoders.h"
#include "tests/fileformat/rawcodecs/FujiEncoder.h"

namespace {

using namespace OmbriTest::RawEnc;
namespace D = OmbriTest::DngEnc;
namespace F = OmbriTest::FujiEnc;
namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;

// In tiles of 256 the image takes 24 columns and 16 rows, 384 tiles, because neither side divides
// evenly.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kTile = 256;

// The mask makes values wrap instead of saturating. The unmasked maximum is 1000 + 9998 / 8 + 15 =
// 2264, so 14 and 16 bits keep the smooth gradient, while at 10 bits 2264 becomes 216 and the
// image has jumps.
uint16_t sample(int x, int y, uint32_t noise, int bits)
{
    return uint16_t((1000 + (x + y) / 8 + noise % 16) & ((1u << bits) - 1));
}

// One image for each bit depth, made on first use and kept to the end; bits may be 16 at most, the
// last index of the cache. The generator restarts from the same seed, so the depths differ only by
// the mask in sample(). Each image holds 48 MB of samples.
const Rows& image(int bits)
{
    static Rows cache[17];
    Rows& rows = cache[bits];
    if (rows.empty()) {
        std::mt19937 rng(1);
        rows.assign(kHeight, Row(kWidth));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                rows[size_t(y)][size_t(x)] = sample(x, y, rng(), bits);
    }
    return rows;
}

// The encoded bytes in a QByteArray made once per data set; each timed
// stream shares it.
const QByteArray& shared(const Bytes& data)
{
    // The key is the address of the data, not its content. Callers must therefore pass objects
    // that live to the end of the program and no longer change, as the function statics here do. A
    // list keeps the references already returned valid when another entry is added.
    static std::list<std::pair<const Bytes*, QByteArray>> made;
    for (const auto& m : made)
        if (m.first == &data)
            return m.second;
    made.emplace_back(&data, QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size())));
    return made.back().second;
}

// One reading pass over an encoded data set. The members are initialised in the order they are
// declared, and each points to the one before it, so they must not be reordered.
struct Stream {
    // The comma expression opens the buffer before the stream receives it, so the stream is never
    // built on a closed device.
    explicit Stream(const Bytes& data)
        : bytes(shared(data)), buffer(&bytes),
          stream((buffer.open(QIODevice::ReadOnly), &buffer), BaseReadWrite::BigEndian)
    {
    }
    QByteArray bytes;  // a shallow copy
    QBuffer buffer;
    BaseReadWrite stream;
};

void BM_Memcpy(benchmark::State& state)
{
    // The same 48,000,000 bytes that the 16-bit row decoders put out. Both vectors are written
    // once here, so first-touch page faults stay outside the timing.
    std::vector<uint16_t> a(size_t(kWidth) * kHeight, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Decodes the whole image row by row from one continuous stream. Stream and codec are made anew in
// each iteration, because decoding runs from the first byte to the last without a seek. The codec
// is declared after the stream it reads and so is destroyed first.
void rows(benchmark::State& state, const Bytes& data, const std::function<std::shared_ptr<C::BaseCodec>(BaseReadWrite*)>& make)
{
    std::vector<uint16_t> out(size_t(kWidth) * kHeight);
    // Makes the byte array now; otherwise the first iteration would pay for copying the whole data
    // set.
    shared(data);
    for (auto _ : state) {
        Stream s(data);
        auto codec = make(&s.stream);
        for (int y = 0; y < kHeight; ++y)
            if (codec->DecodeRow(out.data() + size_t(y) * kWidth, kWidth) != kWidth)
                state.SkipWithError("short row");
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Dng10Bit(benchmark::State& state)
{
    static const Bytes data = D::EncodeMsbPacked({image(10)}, 10);
    rows(state, data, [](BaseReadWrite* s) { return std::make_shared<C::Dng10Bit>(s); });
}
BENCHMARK(BM_Dng10Bit)->Unit(benchmark::kMillisecond);

void BM_Dng14Bit(benchmark::State& state)
{
    static const Bytes data = D::EncodeMsbPacked({image(14)}, 14);
    rows(state, data, [](BaseReadWrite* s) { return std::make_shared<C::Dng14Bit>(s); });
}
BENCHMARK(BM_Dng14Bit)->Unit(benchmark::kMillisecond);

void BM_DNGPackBitsCodec(benchmark::State& state)
{
    // The samples are laid out high byte first, as the big-endian stream expects: 1234 becomes 04
    // D2. The packing then works on these bytes, not on samples.
    static const Bytes data = [] {
        Bytes plain;
        for (const Row& r : image(16))
            for (uint16_t v : r)
                plain.insert(plain.end(), {uint8_t(v >> 8), uint8_t(v)});
        return D::EncodePackBits(plain);
    }();
    rows(state, data, [](BaseReadWrite* s) { return std::make_shared<C::DNGPackBitsCodec>(s); });
}
BENCHMARK(BM_DNGPackBitsCodec)->Unit(benchmark::kMillisecond);

void BM_FujiCodec(benchmark::State& state)
{
    // Each row is stored twice in succession with every sample halved, so the sum of the two
    // passes gives the sample back without its lowest bit: 1235 is stored as 617 and 617 and comes
    // out as 1234. v >> 9 is the high byte of the halved value.
    static const Bytes data = [] {
        Bytes b;
        for (const Row& r : image(14))
            for (int pass = 0; pass < 2; ++pass)
                for (uint16_t v : r)
                    b.insert(b.end(), {uint8_t(v >> 9), uint8_t(v >> 1)});
        return b;
    }();
    rows(state, data, [](BaseReadWrite* s) { return std::make_shared<C::FujiCodec>(s); });
}
BENCHMARK(BM_FujiCodec)->Unit(benchmark::kMillisecond);

// Deflate tiles of 256 x 256 16-bit samples with predictor 2, one after another.
struct ZipTiles {
    // The tiles lie end to end here; offsets and sizes have one entry per tile in the same order.
    // The JPEG tiles use the same layout.
    Bytes data;
    std::vector<size_t> offsets, sizes;
};

const ZipTiles& zipTiles()
{
    static const ZipTiles t = [] {
        ZipTiles z;
        const Rows& img = image(16);
        for (int ty = 0; ty < kHeight; ty += kTile)
            for (int tx = 0; tx < kWidth; tx += kTile) {
                // Edge tiles keep their full size and are filled with zeros. The last column
                // starts at 5888 and has 112 real samples per row, the last row of tiles starts at
                // 3840 and has 160 real lines.
                std::vector<uint32_t> values;
                for (int y = ty; y < ty + kTile; ++y)
                    for (int x = tx; x < tx + kTile; ++x)
                        values.push_back(y < kHeight && x < kWidth ? img[size_t(y)][size_t(x)] : 0);
                // Predictor, tile width and one sample per pixel must agree with the arguments
                // that BM_DNGZipCodecTiles gives its codec.
                const Bytes c = D::Deflate(D::PredictIntegers(values, 2, kTile, 1, true));
                z.offsets.push_back(z.data.size());
                z.sizes.push_back(c.size());
                z.data.insert(z.data.end(), c.begin(), c.end());
            }
        return z;
    }();
    return t;
}

void BM_ZlibUncompressTiles(benchmark::State& state)
{
    const ZipTiles& z = zipTiles();
    // With the padding, 384 tiles of 131072 bytes make 50,331,648 bytes, a little more than the
    // memcpy moves.
    std::vector<unsigned char> out(size_t(kTile) * kTile * 2 * z.offsets.size());
    for (auto _ : state) {
        for (size_t i = 0; i < z.offsets.size(); ++i) {
            // Set again for each tile, because uncompress takes the room available in it and
            // leaves the length produced. This pass only inflates; the codec also has to undo the
            // predictor.
            uLongf size = uLongf(kTile) * kTile * 2;
            uncompress(out.data() + i * size, &size, z.data.data() + z.offsets[i], uLong(z.sizes[i]));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibUncompressTiles)->Unit(benchmark::kMillisecond);

void BM_DNGZipCodecTiles(benchmark::State& state)
{
    const ZipTiles& z = zipTiles();
    std::vector<uint16_t> out(size_t(kTile) * kTile * z.offsets.size());
    shared(z.data);
    for (auto _ : state) {
        Stream s(z.data);
        auto codec = std::make_shared<C::DNGZipCodec>(&s.stream, 2u, unsigned(kTile * 2), 1u);
        for (size_t i = 0; i < z.offsets.size(); ++i) {
            // Each tile is a Deflate stream of its own, so the codec is moved to its start and
            // reset before the first row. The codec object itself serves all tiles of an
            // iteration.
            s.stream.Seek(z.offsets[i]);
            codec->Reset();
            uint16_t* tile = out.data() + i * kTile * kTile;
            for (int y = 0; y < kTile; ++y)
                if (codec->DecodeRow(tile + y * kTile, kTile) != kTile)
                    state.SkipWithError("short row");
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DNGZipCodecTiles)->Unit(benchmark::kMillisecond);

// Lossy tiles: 6000 x 4000 samples as 2000 x 4000 RGB pixels in 250 x 250 tiles.
constexpr int kJpegTile = 250;

// 16 rows of 8 tiles, 128 in all. Both sides divide evenly, so these tiles need no padding.
const ZipTiles& jpegTiles()
{
    static const ZipTiles t = [] {
        ZipTiles z;
        const Rows& img = image(8);
        for (int ty = 0; ty < kHeight; ty += kJpegTile)
            for (int tx = 0; tx < kWidth; tx += kJpegTile * 3) {
                jpeg_compress_struct c;
                jpeg_error_mgr err;
                c.err = jpeg_std_error(&err);
                jpeg_create_compress(&c);
                // A null buffer of size 0 makes libjpeg allocate and grow the memory itself. It
                // belongs to the caller, and pointer and size are final only after
                // jpeg_finish_compress.
                unsigned char* mem = nullptr;
                unsigned long size = 0;
                jpeg_mem_dest(&c, &mem, &size);
                c.image_width = kJpegTile;
                c.image_height = kJpegTile;
                c.input_components = 3;
                c.in_color_space = JCS_RGB;
                jpeg_set_defaults(&c);
                jpeg_set_quality(&c, 90, TRUE);
                jpeg_start_compress(&c, TRUE);
                std::vector<unsigned char> line(kJpegTile * 3);
                for (int y = ty; y < ty + kJpegTile; ++y) {
                    // Three neighbouring samples become the red, green and blue of one pixel,
                    // which is why tx advances by 750. image(8) is already masked to 8 bits, so
                    // the cast loses nothing.
                    for (int i = 0; i < kJpegTile * 3; ++i)
                        line[size_t(i)] = uint8_t(img[size_t(y)][size_t(tx + i)]);
                    unsigned char* row = line.data();
                    jpeg_write_scanlines(&c, &row, 1);
                }
                jpeg_finish_compress(&c);
                jpeg_destroy_compress(&c);
                z.offsets.push_back(z.data.size());
                z.sizes.push_back(size);
                z.data.insert(z.data.end(), mem, mem + size);
                std::free(mem);
            }
        return z;
    }();
    return t;
}

// 187,500 bytes per tile and 24,000,000 for all 128: one byte per sample, half of what the memcpy
// moves.
constexpr size_t kJpegTileBytes = size_t(kJpegTile) * kJpegTile * 3;

void BM_LibjpegTiles(benchmark::State& state)
{
    const ZipTiles& z = jpegTiles();
    std::vector<unsigned char> out(kJpegTileBytes * z.offsets.size());
    for (auto _ : state) {
        for (size_t i = 0; i < z.offsets.size(); ++i) {
            // A decompressor is created and destroyed for each tile, and that cost is part of the
            // reference time.
            jpeg_decompress_struct d;
            jpeg_error_mgr err;
            d.err = jpeg_std_error(&err);
            jpeg_create_decompress(&d);
            jpeg_mem_src(&d, z.data.data() + z.offsets[i], static_cast<unsigned long>(z.sizes[i]));
            jpeg_read_header(&d, TRUE);
            jpeg_start_decompress(&d);
            unsigned char* tile = out.data() + i * kJpegTileBytes;
            // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and
            // gives the place of the next row. All lines must be read before
            // jpeg_finish_decompress.
            while (d.output_scanline < d.output_height) {
                unsigned char* row = tile + size_t(d.output_scanline) * kJpegTile * 3;
                jpeg_read_scanlines(&d, &row, 1);
            }
            jpeg_finish_decompress(&d);
            jpeg_destroy_decompress(&d);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LibjpegTiles)->Unit(benchmark::kMillisecond);

void BM_TileLossyJpegCodec(benchmark::State& state)
{
    const ZipTiles& z = jpegTiles();
    std::vector<unsigned char> out(kJpegTileBytes * z.offsets.size());
    shared(z.data);
    for (auto _ : state) {
        Stream s(z.data);
        auto codec = std::make_shared<C::TileLossyJpegCodec>(&s.stream);
        for (size_t i = 0; i < z.offsets.size(); ++i) {
            s.stream.Seek(z.offsets[i]);
            codec->Reset();
            // One call asks for the whole tile, and the count is in bytes, unlike the row-wise
            // decoders above.
            if (codec->DecodeRow(out.data() + i * kJpegTileBytes, int(kJpegTileBytes)) != int64_t(kJpegTileBytes))
                state.SkipWithError("short tile");
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TileLossyJpegCodec)->Unit(benchmark::kMillisecond);

// Compressed stripes of 768 pixels, 667 block lines (4002 rows, 4000 decoded).
const std::vector<unsigned char> kBayer = {0, 1, 1, 2};
const std::vector<unsigned char> kXtrans = {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                                            1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1};

// The argument is the codec's thread count: 1 decodes each stripe on demand,
// more decode the stripes ahead in parallel (timed in real time).
void compressed(benchmark::State& state, bool xtrans)
{
    // One encoded image for each pattern, kept between runs, so all thread counts decode the same
    // bytes and only the first run pays for the encoding.
    static F::Compressed images[2];
    F::Compressed& img = images[xtrans ? 1 : 0];
    if (img.data.empty()) {
        std::mt19937 rng(2);
        // Eight stripes of 768 cover the width of 6000; the last one has only 6000 - 7 * 768 = 624
        // pixels.
        img = F::EncodeImage(xtrans, 14, kWidth, 768, 8, 667, xtrans ? kXtrans : kBayer,
                             [&rng](int line, int blockLine, int pos) {
                                 return 1000 + (blockLine / 100) * 6 + pos / 4 + line * 9 + int(rng() % 16);
                             });
    }
    const QByteArray pattern(reinterpret_cast<const char*>((xtrans ? kXtrans : kBayer).data()), xtrans ? 36 : 4);
    std::vector<uint16_t> out(size_t(kWidth) * kHeight);
    shared(img.data);
    for (auto _ : state) {
        Stream s(img.data);
        C::FujiCompressedCodec codec(&s.stream, pattern);
        // Set before the first row is asked for, as it decides how the stripes are decoded.
        codec.setThreadCount(int(state.range(0)));
        const auto offsets = codec.blockOffsets();
        const auto widths = codec.Segments();
        // Stripes are decoded one after another, each from top to bottom, with one seek and one
        // reset per stripe. Stripe k goes to column k * 768 of the output, and rows stay kWidth
        // apart.
        for (size_t k = 0; k < offsets.size(); ++k) {
            s.stream.Seek(offsets[k]);
            codec.Reset();
            for (int y = 0; y < kHeight; ++y)
                if (codec.DecodeRow(out.data() + size_t(y) * kWidth + k * 768, int(widths[k])) != int(widths[k]))
                    state.SkipWithError("short row");
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_FujiCompressedBayer(benchmark::State& state) { compressed(state, false); }
// By default the library goes by the CPU time of the main thread, which would leave out the work
// done on the codec's other threads.
BENCHMARK(BM_FujiCompressedBayer)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_FujiCompressedXtrans(benchmark::State& state) { compressed(state, true); }
BENCHMARK(BM_FujiCompressedXtrans)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
