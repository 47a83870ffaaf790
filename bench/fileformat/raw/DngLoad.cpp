// The DNG entry on a 6000 x 4000 Bayer file, uncompressed and as lossless JPEG:
// the full development (LoadPlane), the image information and a thumbnail
// from an embedded 1024-pixel JPEG preview.
// Aims: GetImageInfo under 5 ms; LoadThumbnail at most 1/20 of LoadPlane.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "fileformat/raw/FileFormatDng.h"
#include "tests/fileformat/raw/DngBuilder.h"

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::DngBuild;

namespace {

const QByteArray& benchDng(unsigned compression)
{
    static QByteArray files[2];
    QByteArray& f = files[compression == 7 ? 1 : 0];
    if (f.isEmpty()) {
        DngRecipe s;
        s.width = 6000;
        s.height = 4000;
        s.compression = compression;
        s.rowsPerStrip = compression == 7 ? 0 : 256;
        s.colorMatrix1 = {0.7, 0.2, -0.1, -0.3, 1.1, 0.15, 0.05, -0.2, 0.9};
        s.samples.resize(size_t(s.width) * s.height);
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x)
                s.samples[size_t(y) * s.width + x] = (x * 7 + y * 3) % 4096 + 8000 * ((x + y) & 1);
        OmbriTest::RawBuild::Dir preview;
        preview.setLong(254, {1}).setLong(256, {1024}).setLong(257, {683}).set(258, {8, 8, 8}).set(259, {7});
        preview.set(262, {6}).set(277, {3});
        preview.strips = {OmbriTest::RawBuild::jpegPreview(1024, 683)};
        s.extraSubIfds = {preview};
        f = MakeDng(s);
    }
    return f;
}

void BM_DngLoadPlane(benchmark::State& state)
{
    QByteArray bytes = benchDng(unsigned(state.range(0)));
    FileFormatDng dng;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Ombri::DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        if (!dng.LoadPlane(&buffer, plane, profile, md, nullptr, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.size);
    }
}
BENCHMARK(BM_DngLoadPlane)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DngGetImageInfo(benchmark::State& state)
{
    QByteArray bytes = benchDng(1);
    FileFormatDng dng;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ImageInfoStruct info;
        benchmark::DoNotOptimize(dng.GetImageInfo(&buffer, info));
    }
}
BENCHMARK(BM_DngGetImageInfo)->Unit(benchmark::kMillisecond);

void BM_DngLoadThumbnail(benchmark::State& state)
{
    QByteArray bytes = benchDng(1);
    FileFormatDng dng;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImage image;
        if (!dng.LoadThumbnail(&buffer, image, 1024, nullptr))
            state.SkipWithError("thumbnail failed");
        benchmark::DoNotOptimize(image.width());
    }
}
BENCHMARK(BM_DngLoadThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
