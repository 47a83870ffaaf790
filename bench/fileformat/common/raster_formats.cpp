// The raster formats on a generated 6000 x 4000 photo-like RGB image, one
// thread: JPEG load (no preview) and save (quality 90, no metadata) beside
// djpeg and cjpeg (-quality 90 -sample 1x1 -optimize) of libjpeg-turbo-progs,
// PNG decoding (saved at level 6) beside Qt's own PNG reader, BMP load and save.
// djpeg and cjpeg run as child processes, whose CPU time the CPU column leaves
// out: their counter "child_cpu_ms" gives it per run, the figure to set beside
// the CPU time of BM_JpegLoad and BM_JpegSave on a busy machine.
// Run on a Release build: bench_raster_formats.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "bench/fileformat/PhotoPlane.h"
#include "fileformat/common/FileFormatBMP.h"
#include "fileformat/common/FileFormatJpeg.h"
#include "fileformat/common/FileFormatPNG.h"
#include "fileformat/common/SaveOptionsRecords.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

constexpr int kWidth = OmbriBench::kPhotoWidth, kHeight = OmbriBench::kPhotoHeight;

using OmbriBench::photo;

template <class Record>
QByteArray save(const FileFormatBase& format, const std::function<void(Record&)>& adjust = {})
{
    FileFormatBase::OptionsPtr options =
        format.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, photo().size, 0, 0);
    Record& record = *static_cast<Record*>(options.get());
    if (adjust)
        adjust(record);
    record.plane = photo();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    record.device = &buffer;
    format.Save(options, nullptr);
    record.device = nullptr;
    return out;
}

void load(const FileFormatBase& format, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr))
        std::abort();
    benchmark::DoNotOptimize(plane.size);
}

QString tempPath(const char* name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

void BM_JpegLoad(benchmark::State& state)
{
    FileFormatJpeg format;
    QByteArray bytes = save<FileSaveOptionsJpeg>(format, [](FileSaveOptionsJpeg& r) { r.quality = 90; });
    for (auto _ : state)
        load(format, bytes);
}

// User and system CPU time of the finished child processes so far, in ms.
double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs `command` once per iteration and reports the children's CPU time a run.
void runChild(benchmark::State& state, const std::string& command, const char* failure)
{
    const double before = childCpuMs();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(failure);
    if (state.iterations() > 0)
        state.counters["child_cpu_ms"] = (childCpuMs() - before) / double(state.iterations());
}

void BM_Djpeg(benchmark::State& state)
{
    FileFormatJpeg format;
    const QString in = tempPath("photo.jpg");
    writeFile(in, save<FileSaveOptionsJpeg>(format, [](FileSaveOptionsJpeg& r) { r.quality = 90; }));
    const std::string command = "djpeg -outfile /dev/null '" + in.toStdString() + "'";
    runChild(state, command, "djpeg failed (libjpeg-turbo-progs installed?)");
}

void BM_JpegSave(benchmark::State& state)
{
    FileFormatJpeg format;
    for (auto _ : state)
        benchmark::DoNotOptimize(save<FileSaveOptionsJpeg>(format, [](FileSaveOptionsJpeg& r) { r.quality = 90; }));
}

void BM_Cjpeg(benchmark::State& state)
{
    // The same pixels as a PPM, which cjpeg reads without conversion.
    const QString ppm = tempPath("photo.ppm");
    QByteArray data = QByteArray("P6\n") + QByteArray::number(kWidth) + " " + QByteArray::number(kHeight) + "\n255\n";
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    const PixelFormat f = photo().pixelFormat(cfAll);
    for (int y = 0; y < kHeight; ++y) {
        getData(photo(), RectT<int>(0, y, kWidth, y + 1), row.data(), unsigned(row.size()), f);
        data.append(reinterpret_cast<const char*>(row.data()), int(row.size()));
    }
    writeFile(ppm, data);
    const std::string command = "cjpeg -quality 90 -sample 1x1 -optimize -outfile /dev/null '" + ppm.toStdString() + "'";
    runChild(state, command, "cjpeg failed (libjpeg-turbo-progs installed?)");
}

void BM_PngLoad(benchmark::State& state)
{
    FileFormatPNG format;
    QByteArray bytes = save<FileSaveOptionsPNG>(format, [](FileSaveOptionsPNG& r) {
        r.compression = 6;
        r.SetUsedAlpha(false);
    });
    for (auto _ : state)
        load(format, bytes);
}

void BM_PngLoadQt(benchmark::State& state)
{
    FileFormatPNG format;
    const QByteArray bytes = save<FileSaveOptionsPNG>(format, [](FileSaveOptionsPNG& r) {
        r.compression = 6;
        r.SetUsedAlpha(false);
    });
    for (auto _ : state) {
        QImage image;
        image.loadFromData(bytes, "PNG");
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_BmpLoad(benchmark::State& state)
{
    FileFormatBMP format;
    QByteArray bytes = save<FileSaveOptionsBMP>(format);
    for (auto _ : state)
        load(format, bytes);
}

void BM_BmpSave(benchmark::State& state)
{
    FileFormatBMP format;
    for (auto _ : state)
        benchmark::DoNotOptimize(save<FileSaveOptionsBMP>(format));
}

BENCHMARK(BM_JpegLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Djpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLoadQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
