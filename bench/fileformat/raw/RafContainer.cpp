// The Fujifilm container on 24-megapixel files (6000 x 4000 output) in memory:
// LoadPlane without a thumbnail for compressed Bayer and
// compressed 6x6 data and for plain 16-bit Bayer samples, its stages timed
// through the load's progress stages (read, linearise, white balance and
// demosaic, colour). The read of the plain samples alone is measured beside
// the TIFF reader reading the same samples as one uncompressed 16-bit grey
// strip (one thread), with the band writer's worker threads and without; LoadThumbnail of 160 pixels from the embedded 1920 x 1280 JPEG.
// Aims: the plain read within 1.5 times the TIFF read; the thumbnail at most
// 1/20 of the plain LoadPlane.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/raw/FileFormatRaf.h"
#include "fileformat/raw/RafFileStruct.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "tests/fileformat/raw/RawTestFiles.h"
#include "tests/fileformat/rawcodecs/FujiEncoder.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
namespace Fuji = OmbriTest::FujiEnc;

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;
// Compressed data comes in block lines of six rows: one row of margin above
// and below.
constexpr uint32_t kSensorHeight = 4002;

QByteArray directoryEntry(uint16_t tag, std::vector<uint32_t> words) { return rafEntry(tag, rafWords(words)); }

// A smooth 14-bit scene with a little noise.
int sceneValue(int line, int blockLine, int pos)
{
    return 600 + (line * 41 + (blockLine / 100) * 3 + (blockLine % 100) * 17 + pos * 3) % 6000 + (pos * 7 + line) % 13;
}

RafRecipe recipe(uint8_t layout, const std::vector<QByteArray>& more)
{
    RafRecipe s;
    s.jpegWidth = 1920;
    s.jpegHeight = 1280;
    s.directory = {directoryEntry(0x0100, {kSensorHeight, kWidth}), rafEntry(0x0130, QByteArray(1, char(layout)) + QByteArray(1, '\0')),
                   directoryEntry(0x0121, {kHeight, kWidth})};
    s.directory.insert(s.directory.end(), more.begin(), more.end());
    return s;
}

const QByteArray& compressedBayer()
{
    static const QByteArray file = [] {
        const Fuji::Compressed enc =
            Fuji::EncodeImage(false, 14, int(kWidth), 768, 8, int(kSensorHeight / 6), {0, 1, 1, 2}, sceneValue);
        RafRecipe s = recipe(0x08, {});
        RafSensorTiff t;
        t.bits = 14;
        t.black = {1024, 1024, 1024};
        t.imageLength = int64_t(kWidth) * kSensorHeight;  // marks the data compressed
        s.frame1 = rafSensorArea(t, toBytes(enc.data));
        return makeRaf(s);
    }();
    return file;
}

const QByteArray& compressed6x6()
{
    static const QByteArray file = [] {
        const int x[36] = {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                           1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1};
        std::vector<unsigned char> pattern(x, x + 36);
        const Fuji::Compressed enc =
            Fuji::EncodeImage(true, 14, int(kWidth), 768, 8, int(kSensorHeight / 6), pattern, sceneValue);
        QByteArray reversed;
        for (int i = 35; i >= 0; --i)
            reversed.append(char(x[i]));
        RafRecipe s = recipe(0x0C, {rafEntry(0x0131, reversed)});
        RafSensorTiff t;
        t.bits = 14;
        t.black = {1024, 1024, 1024};
        t.imageLength = int64_t(kWidth) * kSensorHeight;  // marks the data compressed
        s.frame1 = rafSensorArea(t, toBytes(enc.data));
        return makeRaf(s);
    }();
    return file;
}

const Rows& plainRows()
{
    static const Rows rows = [] {
        Rows r(kSensorHeight, std::vector<uint16_t>(kWidth));
        for (uint32_t y = 0; y < kSensorHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                r[y][x] = uint16_t(sceneValue(int(y % 18), int(y / 6), int(x)));
        return r;
    }();
    return rows;
}

const QByteArray& plainBayer()
{
    static const QByteArray file = [] {
        RafRecipe s = recipe(0x08, {});
        RafSensorTiff t;
        t.bits = 14;
        t.black = {1024, 1024, 1024};
        s.frame1 = rafSensorArea(t, plainSamples(plainRows()));
        return makeRaf(s);
    }();
    return file;
}

// The plain samples as a one-strip 16-bit grey TIFF: the same bytes.
const QByteArray& plainTiff()
{
    static const QByteArray file = [] {
        Dir d;
        d.setLong(256, {kWidth}).setLong(257, {kSensorHeight}).set(258, {16}).set(259, {1}).set(262, {1});
        d.set(277, {1}).setLong(278, {kSensorHeight});
        d.strips = {plainSamples(plainRows())};
        return buildRaw(false, {d});
    }();
    return file;
}

// Times the load's stages by the load stage's position when each step lands:
// read [0, 0.44), linearise [0.44, 0.46), white balance and demosaic
// [0.46, 0.95), colour from 0.95 on. A stage ends at its last step.
struct StageClock : ProgressData {
    using Clock = std::chrono::steady_clock;
    void step() override
    {
        ProgressData::step();
        note();
    }
    void step(int n) override
    {
        ProgressData::step(n);
        note();
    }
    void note()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        const double at = stages.size() >= 2 ? stages[1].offset : offset;
        const int group = at < 0.44 - 1e-9 ? 0 : at < 0.46 - 1e-9 ? 1 : at < 0.95 - 1e-9 ? 2 : 3;
        last[group] = Clock::now();
        seen[group] = true;
    }
    Clock::time_point start;
    Clock::time_point last[4];
    bool seen[4] = {false, false, false, false};
};

const FileFormatRaf& entry()
{
    static const FileFormatRaf raf;
    return raf;
}

void loadPlane(benchmark::State& state, const QByteArray* file)
{
    double sums[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        MemoryFile f(*file);
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        StageClock clock;
        clock.start = StageClock::Clock::now();
        if (!entry().LoadPlane(&f.buffer, plane, profile, md, nullptr, &clock)) {
            state.SkipWithError(entry().LastError().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(plane.size);
        StageClock::Clock::time_point before = clock.start;
        for (int g = 0; g < 4; ++g) {
            if (!clock.seen[g])
                continue;
            sums[g] += std::chrono::duration<double, std::milli>(clock.last[g] - before).count();
            before = clock.last[g];
        }
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = sums[0] / n;
    state.counters["linearise_ms"] = sums[1] / n;
    state.counters["demosaic_ms"] = sums[2] / n;
    state.counters["colour_ms"] = sums[3] / n;
}

// The mosaic read alone, as the load's first stage runs it.
void rafRead(benchmark::State& state)
{
    const QByteArray& file = plainBayer();
    for (auto _ : state) {
        MemoryFile f(file);
        RafFileStruct raf(&f.buffer);
        raf.mosaicThreads = state.range(0) < 0 ? RawFileStruct::kAutomaticThreads : unsigned(state.range(0));
        raf.ReadHeader();
        PContainerNode root;
        if (!raf.ReadMetaData(root)) {
            state.SkipWithError("no metadata");
            return;
        }
        raf.SetCodec();
        PixelPlane plane;
        raf.ReadMosaic(plane, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kSensorHeight * 2);
}

// The file is built before the clock starts: built in the first iteration it
// would count in a run of one iteration.
void tiffRead(benchmark::State& state)
{
    const QByteArray& file = plainTiff();
    for (auto _ : state) {
        MemoryFile f(file);
        TiffFileStruct tiff(&f.buffer);
        PContainerNode root;
        tiff.ReadMetaData(root);
        tiff.SetCodec(std::make_shared<Codecs::TiffCodec>(&tiff));
        PixelPlane plane;
        tiff.ReadScaledImage16BitInt(ColorSpace::Gray, plane, 1, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kSensorHeight * 2);
}

void thumbnail(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryFile f(plainBayer());
        QImage image;
        if (!entry().LoadThumbnail(&f.buffer, image, 160, nullptr)) {
            state.SkipWithError("no thumbnail");
            return;
        }
        benchmark::DoNotOptimize(image.width());
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("read/tiff_plain16", tiffRead)->Unit(benchmark::kMillisecond);
    // The argument: worker threads of the band writer, -1 as many as the
    // processors give, 0 none.
    benchmark::RegisterBenchmark("read/raf_plain16", rafRead)
        ->Arg(-1)
        ->Arg(0)
        ->Arg(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load_plane/raf_plain16", loadPlane, &plainBayer())->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load_plane/raf_bayer_compressed", loadPlane, &compressedBayer())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load_plane/raf_6x6_compressed", loadPlane, &compressed6x6())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("thumbnail/raf_160", thumbnail)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
