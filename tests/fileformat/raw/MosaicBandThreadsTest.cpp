// The band writer with worker threads: the plane and the histograms are
// sample for sample those of the one-thread writer, for planes smaller than
// one band, exactly one band, several bands with a short last one, odd widths
// and a single tile column; the automatic worker count; the buffers are free
// after the last row; a read that fails in the middle of the stream ends with
// "Read error!" and leaves no worker running.
#include <gtest/gtest.h>

#include <QDir>

#include <random>

#include "datastorage/core/DataChannel.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/raw/RafFileStruct.h"
#include "fileformat/raw/SrwFileStruct.h"
#include "fileformat/rawdev/SensorColor.h"
#include "utils/Processors.h"

#include "RawTestFiles.h"

namespace MosaicBandThreadsTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
namespace Enc = OmbriTest::RawEnc;
using DataStorage::Channel;

// Few values in runs, so that neighbours often count into the same counter.
Enc::Rows runs(uint32_t w, uint32_t h, unsigned seed)
{
    std::mt19937 rng(seed);
    Enc::Rows rows(h, Enc::Row(w));
    for (auto& r : rows)
        for (uint32_t x = 0; x < w; ++x)
            r[x] = x > 0 && rng() % 4 ? r[x - 1] : uint16_t(rng() % 5 + 1000);
    return rows;
}

// Every channel's samples, alpha included, and the three histograms.
struct Result {
    std::vector<uint16_t> samples[4];
    std::vector<std::vector<unsigned>> histograms;
};

Result resultOf(const DataStorage::PixelPlane& plane, const CameraSensor& sensor)
{
    Result r;
    const Channel ids[4] = {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const int w = plane.size.width, h = plane.size.height;
    for (int c = 0; c < 4; ++c) {
        const DataStorage::DataChannel* ch = plane.channelReadOnly(ids[c]);
        if (!ch)
            continue;
        r.samples[c].resize(size_t(w) * size_t(h));
        DataStorage::getData(*ch, RectT<int>(0, 0, w, h), r.samples[c].data(), unsigned(w) * 2);
    }
    r.histograms = sensor.histograms;
    return r;
}

void expectSame(const Result& a, const Result& b, const std::string& name)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(a.samples[c] == b.samples[c]) << name << ": channel " << c;
    ASSERT_EQ(a.histograms.size(), size_t(3)) << name;
    EXPECT_TRUE(a.histograms == b.histograms) << name << ": histograms";
}

// Threads of this process, from the system's task list.
int processThreads()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The Samsung layout: two rows dropped at the top, then output rows.
QByteArray srwFile(uint32_t width, uint32_t height, const Enc::Rows& rows)
{
    SrwRecipe s;
    s.width = width;
    s.height = height + 2;
    s.bits = 16;
    s.compression = 32769;
    s.data = plainSamples(rows);
    return makeSrw(s);
}

Result readSrw(const QByteArray& file, unsigned threads)
{
    MemoryFile f(file);
    SrwFileStruct srw(&f.buffer);
    srw.mosaicThreads = threads;
    PContainerNode root;
    EXPECT_TRUE(srw.ReadMetaData(root));
    srw.SetCodec();
    DataStorage::PixelPlane plane;
    srw.ReadMosaic(plane, nullptr);
    return resultOf(plane, srw);
}

TEST(MosaicBandThreads, ReadersGiveTheOneThreadResult)
{
    struct Case {
        const char* name;
        uint32_t width, height;  // output
    };
    const Case cases[] = {
        {"smaller than one band", 300, 30},
        {"one band", 257, 64},
        {"several bands, short last band", 389, 3 * 64 + 17},
        {"odd width over edge tiles", 131, 133},
        {"one tile column", 5, 70},
        {"many tile columns", 1001, 130},
    };
    for (const Case& c : cases)
        for (bool repeated : {false, true}) {
            const Enc::Rows rows = repeated ? runs(c.width, c.height + 2, c.width + c.height)
                                            : random16(c.width, c.height + 2, c.width * 3 + c.height);
            const QByteArray file = srwFile(c.width, c.height, rows);
            const Result one = readSrw(file, 0);
            for (unsigned threads : {1u, 2u, 3u, 8u}) {
                const std::string name = std::string(c.name) + (repeated ? ", runs" : ", noise") + ", " +
                                         std::to_string(threads) + " workers";
                expectSame(readSrw(file, threads), one, name);
            }
        }
}

// Fujifilm plain Bayer rows: odd margins on all sides, so that the band of
// the last row is short and the margin rows below are read through the
// first row's buffer after the last band.
TEST(MosaicBandThreads, FujifilmEdgeTilesGiveTheOneThreadResult)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        std::vector<uint32_t> crop;  // "RawImageSize": height, width
    };
    const Case cases[] = {
        {"odd margins, odd sizes", 141, 137, {131, 131}},
        {"several bands, odd width", 201, 200, {195, 197}},
    };
    for (const Case& c : cases) {
        const Enc::Rows rows = random16(c.width, c.height, c.width + 5 * c.height);
        RafSensorTiff t;
        t.bits = 16;
        t.black = {0, 0, 0};
        RafRecipe s;
        s.directory = {rafEntry(0x0100, rafWords({c.height, c.width})), rafEntry(0x0130, QByteArray("\x08\x00", 2)),
                       rafEntry(0x0131, QByteArray("\x01\x02\x00\x01", 4)), rafEntry(0x0121, rafWords(c.crop))};
        s.frame1 = rafSensorArea(t, plainSamples(rows));
        const QByteArray file = makeRaf(s);
        const auto read = [&](unsigned threads) {
            MemoryFile f(file);
            RafFileStruct raf(&f.buffer);
            raf.mosaicThreads = threads;
            EXPECT_TRUE(raf.ReadHeader()) << c.name;
            PContainerNode root;
            EXPECT_TRUE(raf.ReadMetaData(root)) << c.name;
            EXPECT_NE(raf.marginBottom, 0u) << c.name;
            raf.SetCodec();
            DataStorage::PixelPlane plane;
            raf.ReadMosaic(plane, nullptr);
            return resultOf(plane, raf);
        };
        const Result one = read(0);
        for (unsigned threads : {1u, 2u, 3u})
            expectSame(read(threads), one, std::string(c.name) + ", " + std::to_string(threads) + " workers");
    }
}

// The automatic worker count: one processor stays with the reader, at most
// three workers, none when fewer than two would work or the plane is one band,
// never more than the tile columns.
TEST(MosaicBandThreads, AutomaticWorkerCount)
{
    const unsigned helpers = std::min(unsigned(UsableProcessors()) - 1, 3u);
    struct Case {
        uint32_t width, height;
        unsigned workers;
    };
    const Case cases[] = {
        {600, 200, helpers < 2 ? 0u : helpers},
        {100, 200, helpers < 2 ? 0u : std::min(helpers, 2u)},
        {600, 64, 0u},
    };
    for (const Case& c : cases) {
        const QByteArray file = srwFile(c.width, c.height, random16(c.width, c.height + 2, 3));
        MemoryFile f(file);
        SrwFileStruct srw(&f.buffer);
        ASSERT_EQ(srw.mosaicThreads, RawFileStruct::kAutomaticThreads);
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root));
        DataStorage::PixelPlane plane;
        srw.BeginMosaic(plane, c.width, c.height, true);
        RawFileStruct::MosaicBands bands(srw, plane, c.width + 1, 0);
        EXPECT_EQ(bands.Threads(), c.workers) << c.width << " x " << c.height;
    }
}

// The band writer driven directly: the number of workers is the one asked
// for, at most one a tile column; the rows' buffers hold what was put in until
// their Done, and after the last row every buffer can take rows again.
TEST(MosaicBandThreads, WorkersAndBuffers)
{
    const uint32_t width = 200, height = 150;  // four tile columns, three bands
    const Enc::Rows rows = random16(width, height, 17);
    const QByteArray file = srwFile(width, height, rows);
    struct Case {
        unsigned asked, workers;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{8, 4}}) {
        MemoryFile f(file);
        SrwFileStruct srw(&f.buffer);
        srw.mosaicThreads = c.asked;
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root));
        DataStorage::PixelPlane plane;
        srw.BeginMosaic(plane, width, height, true);
        RawFileStruct::MosaicBands bands(srw, plane, width + 1, 0);
        EXPECT_EQ(bands.Threads(), c.workers) << c.asked;
        for (uint32_t y = 0; y < height; ++y) {
            uint16_t* row = bands.Row(y);
            // The spare sample behind the row starts zeroed in every buffer.
            EXPECT_EQ(row[width], 0u) << c.asked << " row " << y;
            std::copy(rows[y].begin(), rows[y].end(), row);
            bands.Done(y);
        }
        // All bands are written: the first buffer is free for margin rows.
        std::fill(bands.Row(0), bands.Row(0) + width, uint16_t(7));
        const Result got = resultOf(plane, srw);
        const SensorColor color(srw.cfaPattern);
        std::vector<std::vector<unsigned>> hist(3, std::vector<unsigned>(65536, 0u));
        int wrong = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const unsigned k = std::min<unsigned>(color(x, y, 0), 2u);
                ++hist[k][rows[y][x]];
                for (unsigned ch = 0; ch < 3; ++ch)
                    if (got.samples[ch][size_t(y) * width + x] != (ch == k ? rows[y][x] : 0) && ++wrong <= 3)
                        ADD_FAILURE() << c.asked << ": channel " << ch << " at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << c.asked;
        EXPECT_TRUE(got.histograms == hist) << c.asked;
    }
}

// Data that runs out in the middle of the stream, with bands already handed
// to the workers: the read fails with "Read error!" as with one thread, and
// the workers are gone when the call returns. The same through the format
// entry, whose reader picks its workers itself.
TEST(MosaicBandThreads, ReadErrorInTheStreamStopsTheWorkers)
{
    const uint32_t width = 300, height = 64 * 5;
    const Enc::Rows rows = random16(width, height + 2, 23);
    QByteArray file = srwFile(width, height, rows);
    SrwRecipe s;
    s.width = width;
    s.height = height + 2;
    s.bits = 16;
    s.compression = 32769;
    // The strip ends in the fourth band.
    s.data = plainSamples(rows).left(int(2 * width * (2 + 3 * 64 + 10)));
    const QByteArray cut = makeSrw(s);
    const int before = processThreads();
    for (unsigned threads : {0u, 1u, 3u, 8u}) {
        MemoryFile f(cut);
        SrwFileStruct srw(&f.buffer);
        srw.mosaicThreads = threads;
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root));
        srw.SetCodec();
        DataStorage::PixelPlane plane;
        QString message;
        try {
            srw.ReadMosaic(plane, nullptr);
        } catch (const FileFormatError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString("Read error!")) << threads;
        EXPECT_EQ(processThreads(), before) << threads;
    }
    FileFormatSRW entry;
    MemoryFile f(cut);
    DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md;
    EXPECT_FALSE(entry.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr));
    EXPECT_EQ(entry.LastError(), QString("Read error!"));
    EXPECT_EQ(processThreads(), before);
}

} // namespace

} // namespace MosaicBandThreadsTestFile
