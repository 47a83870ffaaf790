// The own TIFF JPEG codec on a 24-megapixel RGB image (6000 x 4000) in strips
// of 16 rows, YCbCr 2 x 2 at quality 90, one thread: decoding every strip row
// by row through the container, against the JPEG library decoding the same
// strips (its integer DCT and replicated chroma, the fastest settings that
// give the same kind of result); and encoding the strips.
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffJpegCodec.h"

using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::TiffFileStruct;
using Ombri::Document::FileFormat::Codecs::TiffJpegCodec;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// With 2 x 2 chroma subsampling a JPEG coding block covers 16 x 16 pixels, so a strip is exactly
// one row of 375 blocks, and the image has 250 strips.
constexpr int kStripRows = 16;
constexpr int kRowBytes = kWidth * 3;

// Photograph-like pixels: smooth gradients with a little noise.
const std::vector<unsigned char>& pixels()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(size_t(kRowBytes) * kHeight);
        std::mt19937 rng(42);
        // The cast keeps the low 8 bits, so the gradients wrap around. At x = 5999, y = 3999, c =
        // 2 the sum without noise is 749 + 249 + 80 = 1078, which is stored as 54.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    d[size_t(y) * kRowBytes + 3 * x + c] =
                        static_cast<unsigned char>((x * (c + 1)) / 24 + y / 16 + c * 40 + rng() % 5);
        return d;
    }();
    return data;
}

// The encoded bytes carry no TIFF directory, so the fields are set by hand. Encoder and decoder
// both call this and therefore agree on the strip height and subsampling.
void geometry(TiffFileStruct& t)
{
    t.ImageWidth = kWidth;
    t.ImageLength = kHeight;
    t.RowsPerStrip = kStripRows;
    t.SamplesPerPixel = 3;
    t.BitsPerSample = 8;
    t.PhotometricInterpretation = 6;
    t.YCbCrSubSampling[0] = t.YCbCrSubSampling[1] = 2;
}

// The strips lie back to back in bytes, and the JPEG tables are kept apart for the decoders to
// load first. Strip s runs from offsets[s] up to offsets[s + 1], so 250 strips need 251 offsets.
struct Encoded {
    QByteArray bytes;
    QByteArray tables;
    std::vector<int64_t> offsets;  // strip starts, and the end
};

Encoded encode()
{
    Encoded e;
    QBuffer out(&e.bytes);
    out.open(QIODevice::ReadWrite);
    TiffFileStruct t(&out, BaseReadWrite::LittleEndian);
    geometry(t);
    auto codec = std::make_shared<TiffJpegCodec>(&t, 90u);
    t.SetCodec(codec);
    e.tables = codec->Tables();
    const unsigned char* p = pixels().data();
    for (int y = 0; y < kHeight; y += kStripRows) {
        // The offset is taken before the strip is begun and after the previous one was flushed, so
        // it marks the strip's first byte.
        e.offsets.push_back(t.Position());
        // 4000 rows divide evenly by 16, so the cut takes effect only if the height is changed to
        // one that does not.
        const int rows = std::min(kStripRows, kHeight - y);
        codec->PreEncodeStrip(unsigned(rows));
        for (int r = 0; r < rows; ++r)
            t.WriteEncoded(p + size_t(y + r) * kRowBytes, kRowBytes);
        codec->FlushData();
    }
    e.offsets.push_back(t.Position());
    return e;
}

const Encoded& strips()
{
    // Both decoders read this one encoding, so they are timed on the same bytes, and the first
    // call falls outside their loops.
    static const Encoded e = encode();
    return e;
}

void BM_OwnDecode(benchmark::State& state)
{
    const Encoded& e = strips();
    QByteArray bytes = e.bytes;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    std::vector<unsigned char> row(kRowBytes);
    for (auto _ : state) {
        // The reader and codec are new in each pass while the open buffer is reused; the seek
        // before each strip makes the position left by the last pass irrelevant.
        TiffFileStruct t(&in, BaseReadWrite::LittleEndian);
        geometry(t);
        auto codec = std::make_shared<TiffJpegCodec>(&t, e.tables);
        t.SetCodec(codec);
        // The last offset is the end of the data and not a strip, so the loop stops one short of
        // it.
        for (size_t s = 0; s + 1 < e.offsets.size(); ++s) {
            t.Seek(uint64_t(e.offsets[s]));
            codec->Reset();
            const int rows = std::min(kStripRows, kHeight - int(s) * kStripRows);
            // A short row marks the benchmark as failed, so incomplete decoding does not pass for
            // a valid time.
            for (int r = 0; r < rows; ++r)
                if (t.ReadDecoded(row.data(), kRowBytes) != kRowBytes)
                    state.SkipWithError("short strip");
        }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRowBytes * kHeight);
}
BENCHMARK(BM_OwnDecode)->Unit(benchmark::kMillisecond);

// The JPEG library requires that its error handler does not return to it; aborting meets that.
void libFailed(j_common_ptr)
{
    std::abort();
}

void BM_LibraryDecode(benchmark::State& state)
{
    const Encoded& e = strips();
    std::vector<unsigned char> row(kRowBytes);
    for (auto _ : state) {
        jpeg_decompress_struct d{};
        jpeg_error_mgr err{};
        // The error handler must be in place before the decompressor is created, since creation
        // itself can report an error.
        d.err = jpeg_std_error(&err);
        err.error_exit = libFailed;
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(e.tables.constData()), (unsigned long)e.tables.size());
        // FALSE lets the library accept a stream that holds tables and no image. The tables stay
        // in the decompressor and serve all the strips that follow.
        jpeg_read_header(&d, FALSE);
        for (size_t s = 0; s + 1 < e.offsets.size(); ++s) {
            jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(e.bytes.constData()) + e.offsets[s],
                         (unsigned long)(e.offsets[s + 1] - e.offsets[s]));
            jpeg_read_header(&d, TRUE);
            // Reading a header resets these settings to their defaults, so they are set again for
            // each strip, between the header and the start of decoding.
            d.out_color_space = JCS_RGB;
            d.do_fancy_upsampling = FALSE;
            d.dct_method = JDCT_ISLOW;
            jpeg_start_decompress(&d);
            while (d.output_scanline < d.output_height) {
                JSAMPROW p = row.data();
                jpeg_read_scanlines(&d, &p, 1);
            }
            // Finishing makes the object ready for the next strip but keeps the tables; destroying
            // it here would mean loading them again.
            jpeg_finish_decompress(&d);
        }
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRowBytes * kHeight);
}
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond);

void BM_OwnEncode(benchmark::State& state)
{
    // This call makes the image before the timing starts; otherwise the first pass of encode()
    // would pay for it.
    pixels();
    for (auto _ : state) {
        const Encoded e = encode();
        benchmark::DoNotOptimize(e.bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRowBytes * kHeight);
}
BENCHMARK(BM_OwnEncode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
