// The Samsung and Panasonic containers on 24-megapixel files (6000 x 4000
// output) in memory: LoadPlane without a thumbnail, its stages timed through
// the load's progress stages (read, linearise, white balance and demosaic,
// colour), for plain 16-bit Samsung samples, the main Samsung codec behind a
// row-offset table and the Panasonic codec. The read of the plain samples
// alone (Samsung and Panasonic), with the band writer's worker threads and
// without, is measured beside the TIFF reader (one thread) reading the same
// bytes as one uncompressed 16-bit grey strip; GetImageInfo of each file alone.
// Aims: the plain read within 1.5 times the TIFF read; GetImageInfo under 5 ms.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/raw/FileFormatRw2.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/raw/Rw2FileStruct.h"
#include "fileformat/raw/SrwFileStruct.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "tests/fileformat/raw/RawTestFiles.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
namespace Enc = OmbriTest::RawEnc;

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;

// A smooth 12-bit scene with a little noise, through a GRBG pattern.
const Rows& scene(uint32_t height)
{
    static std::map<uint32_t, Rows> made;
    Rows& rows = made[height];
    if (rows.empty()) {
        std::mt19937 rng(11);
        rows = mosaic(kWidth, height, kGRBG, [&](uint32_t x, uint32_t y) {
            const uint16_t v = uint16_t(400 + (x * 3 + y * 2) % 3000 + rng() % 16);
            return std::array<uint16_t, 3>{v, uint16_t(v * 3 / 4), uint16_t(3600 - v)};
        });
    }
    return rows;
}

// Plain 16-bit samples; Samsung drops two rows at the top.
const QByteArray& plainSrw()
{
    static const QByteArray file = [] {
        SrwRecipe s;
        s.width = kWidth;
        s.height = kHeight + 2;
        s.compression = 32769;
        s.data = plainSamples(scene(kHeight + 2));
        return makeSrw(s);
    }();
    return file;
}

// The main Samsung codec: every row at its own offset.
const QByteArray& codecSrw()
{
    static const QByteArray file = [] {
        SrwRecipe s;
        s.width = kWidth;
        s.height = kHeight + 2;
        std::vector<int64_t> ends;
        s.data = toBytes(Enc::EncodeSamsung(scene(kHeight + 2), false, &ends, 2));
        s.rowTable.push_back(0);
        for (size_t i = 0; i + 1 < ends.size(); ++i)
            s.rowTable.push_back(uint32_t(ends[i]));
        return makeSrw(s);
    }();
    return file;
}

// The Panasonic codec (split 0).
const QByteArray& panasonicRw2()
{
    static const QByteArray file = [] {
        Rw2Recipe s;
        s.width = kWidth;
        s.height = kHeight;
        s.compression = 34316;
        s.compressionParam = 3;
        s.data = toBytes(Enc::EncodePanasonic(scene(kHeight), 0, nullptr));
        return makeRw2(s);
    }();
    return file;
}

// Plain 16-bit Panasonic samples: the same rows as the Samsung file.
const QByteArray& plainRw2()
{
    static const QByteArray file = [] {
        Rw2Recipe s;
        s.width = kWidth;
        s.height = kHeight + 2;
        s.bits = 16;
        s.data = plainSamples(scene(kHeight + 2));
        return makeRw2(s);
    }();
    return file;
}

// The plain Samsung strip as a one-strip 16-bit grey TIFF: the same bytes.
const QByteArray& plainTiff()
{
    static const QByteArray file = [] {
        Dir d;
        d.setLong(256, {kWidth}).setLong(257, {kHeight + 2}).set(258, {16}).set(259, {1}).set(262, {1});
        d.set(277, {1}).setLong(278, {kHeight + 2});
        d.strips = {plainSamples(scene(kHeight + 2))};
        return buildRaw(false, {d});
    }();
    return file;
}

// Times the load's stages by the load stage's position when each step lands:
// read [0, 0.44), linearise [0.44, 0.46), white balance and demosaic
// [0.46, 0.95), colour (green fix, turn, ProPhoto, tone curve, sRGB, gamma)
// from 0.95 on. A stage ends at its last step.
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
        // The load's stage is the first one opened; an inner stage keeps its
        // position in the entry above it.
        const double at = stages.size() >= 2 ? stages[1].offset : offset;
        const int group = at < 0.44 - 1e-9 ? 0 : at < 0.46 - 1e-9 ? 1 : at < 0.95 - 1e-9 ? 2 : 3;
        last[group] = Clock::now();
        seen[group] = true;
    }
    Clock::time_point start;
    Clock::time_point last[4];
    bool seen[4] = {false, false, false, false};
};

void loadPlane(benchmark::State& state, const RawFormatEntry* entry, const QByteArray* file)
{
    double sums[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        MemoryFile f(*file);
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        StageClock clock;
        clock.start = StageClock::Clock::now();
        if (!entry->LoadPlane(&f.buffer, plane, profile, md, nullptr, &clock)) {
            state.SkipWithError(entry->LastError().toUtf8().constData());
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
void srwRead(benchmark::State& state, const QByteArray* file)
{
    for (auto _ : state) {
        MemoryFile f(*file);
        SrwFileStruct srw(&f.buffer);
        srw.mosaicThreads = state.range(0) < 0 ? RawFileStruct::kAutomaticThreads : unsigned(state.range(0));
        PContainerNode root;
        srw.ReadMetaData(root);
        srw.SetCodec();
        PixelPlane plane;
        srw.ReadMosaic(plane, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * (kHeight + 2) * 2);
}

void rw2Read(benchmark::State& state)
{
    const QByteArray& file = plainRw2();
    for (auto _ : state) {
        MemoryFile f(file);
        Rw2FileStruct rw2(&f.buffer);
        rw2.mosaicThreads = state.range(0) < 0 ? RawFileStruct::kAutomaticThreads : unsigned(state.range(0));
        PContainerNode root;
        if (!rw2.ReadMetaData(root)) {
            state.SkipWithError("no metadata");
            return;
        }
        rw2.SetCodec();
        PixelPlane plane;
        rw2.ReadMosaic(plane, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * (kHeight + 2) * 2);
}

// The file is built before the clock starts: built in the first iteration it
// would count in that repetition.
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
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * (kHeight + 2) * 2);
}

void imageInfo(benchmark::State& state, const RawFormatEntry* entry, const QByteArray* file)
{
    for (auto _ : state) {
        MemoryFile f(*file);
        ImageInfoStruct info;
        if (!entry->GetImageInfo(&f.buffer, info)) {
            state.SkipWithError("no image information");
            return;
        }
        benchmark::DoNotOptimize(info.width);
    }
}

const bool registered = [] {
    static const FileFormatSRW srw;
    static const FileFormatRw2 rw2;
    struct Case {
        const char* name;
        const RawFormatEntry* entry;
        const QByteArray& (*file)();
    };
    const Case cases[] = {
        {"srw_plain16", &srw, plainSrw},
        {"srw_samsung_codec", &srw, codecSrw},
        {"rw2_panasonic_codec", &rw2, panasonicRw2},
    };
    benchmark::RegisterBenchmark("read/tiff_plain16", tiffRead)->Unit(benchmark::kMillisecond);
    // The argument: worker threads of the band writer, -1 as many as the
    // processors give.
    benchmark::RegisterBenchmark("read/srw_plain16", srwRead, &plainSrw())
        ->Arg(-1)
        ->Arg(0)
        ->Arg(1)
        ->Arg(2)
        ->Arg(3)
        ->Arg(4)
        ->Arg(8)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read/rw2_plain16", rw2Read)
        ->Arg(-1)
        ->Arg(0)
        ->Arg(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("load_plane/") + c.name).c_str(), loadPlane, c.entry, &c.file())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("image_info/") + c.name).c_str(), imageInfo, c.entry, &c.file())
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
