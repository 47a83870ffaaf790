// The band writer with worker threads: the plane and the histograms are
// sample for sample those of the one-thread writer, for planes smaller than
// one band, exactly one band, several bands with a short last one, odd widths
// and a single tile column; the automatic worker count; the buffers are free
// after the last row; a read that fails in the middle of the stream ends with
// "Read error!" and leaves no worker running. Plain rows read by the workers
// themselves, from memory and from a file, at any place and in either byte
// order, give the one-thread result; the reads at offsets they use.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

#include "datastorage/core/DataChannel.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/raw/DeviceBytes.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/raw/RafFileStruct.h"
#include "fileformat/raw/SrwFileStruct.h"
#include "fileformat/rawdev/SensorColor.h"
#include "utils/Processors.h"

#include "RawPlaneChecks.h"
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

using OmbriTest::RawCheck::processThreads;
using OmbriTest::RawCheck::threadsSettledTo;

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

Result readSrwFrom(QIODevice* device, unsigned threads)
{
    SrwFileStruct srw(device);
    srw.mosaicThreads = threads;
    PContainerNode root;
    EXPECT_TRUE(srw.ReadMetaData(root));
    srw.SetCodec();
    DataStorage::PixelPlane plane;
    srw.ReadMosaic(plane, nullptr);
    return resultOf(plane, srw);
}

Result readSrw(const QByteArray& file, unsigned threads)
{
    MemoryFile f(file);
    return readSrwFrom(&f.buffer, threads);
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
        EXPECT_EQ(threadsSettledTo(before), before) << threads;
    }
    FileFormatSRW entry;
    MemoryFile f(cut);
    DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md;
    EXPECT_FALSE(entry.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr));
    EXPECT_EQ(entry.LastError(), QString("Read error!"));
    EXPECT_EQ(threadsSettledTo(before), before);
}


// Writes `bytes` to a file of `dir` and opens it for reading.
void openFile(QFile& file, const QTemporaryDir& dir, const QByteArray& bytes)
{
    file.setFileName(dir.filePath("raw.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
}

// Reads at offsets: a buffer's bytes in place, a file's through the
// descriptor, nothing past the end or from a file cut short since, and no
// reads from devices that cannot give them.
TEST(MosaicBandThreads, DeviceBytesReadAtOffsets)
{
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const DeviceBytes memory(&buffer);
    ASSERT_TRUE(memory.Valid());
    EXPECT_EQ(memory.Size(), 1000u);
    unsigned char scratch[1000];
    EXPECT_EQ(memory.Bytes(17, 100, scratch), reinterpret_cast<const unsigned char*>(bytes.constData()) + 17);
    EXPECT_NE(memory.Bytes(900, 100, scratch), nullptr);
    EXPECT_EQ(memory.Bytes(901, 100, scratch), nullptr);
    EXPECT_EQ(memory.Bytes(~uint64_t(0), 2, scratch), nullptr);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file;
    openFile(file, dir, bytes);
    const DeviceBytes disk(&file);
    ASSERT_TRUE(disk.Valid());
    EXPECT_EQ(disk.Size(), 1000u);
    // The device's own position is not moved by the reads.
    ASSERT_TRUE(file.seek(5));
    std::memset(scratch, 0, sizeof scratch);
    ASSERT_EQ(disk.Bytes(333, 667, scratch), scratch);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(scratch), 667), bytes.mid(333));
    EXPECT_EQ(file.pos(), 5);
    EXPECT_EQ(disk.Bytes(334, 667, scratch), nullptr);
    // Another program cuts the file short while it is being read.
    {
        QFile other(file.fileName());
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        ASSERT_TRUE(other.resize(600));
    }
    EXPECT_EQ(disk.Bytes(500, 200, scratch), nullptr);
    EXPECT_NE(disk.Bytes(500, 100, scratch), nullptr);

    QBuffer closed(&bytes);
    EXPECT_FALSE(DeviceBytes(&closed).Valid());
    EXPECT_FALSE(DeviceBytes(nullptr).Valid());
    QFile zero("/dev/zero");
    if (zero.open(QIODevice::ReadOnly))
        EXPECT_FALSE(DeviceBytes(&zero).Valid()) << "a character device";
}

// The band writer fed plain rows by hand, against the same rows through Row
// and Done on one thread: rows back to back, from an odd offset (no aligned
// pointer into memory), in strips with gaps between them, in reverse order
// and in the other byte order; samples before and after the output pixels;
// from memory and from a file; one to eight workers.
TEST(MosaicBandThreads, PlainRowsAtAnyPlaceGiveTheOneThreadResult)
{
    const uint32_t width = 201, height = 64 * 3 + 9, before = 2, after = 3;
    const size_t rowSamples = before + width + after;
    const Enc::Rows rows = random16(uint32_t(rowSamples), height, 41);
    const QByteArray srw = srwFile(width, height, random16(width, height + 2, 5));
    const auto reader = [&](QIODevice* device, unsigned threads) {
        auto r = std::make_unique<SrwFileStruct>(device);
        r->mosaicThreads = threads;
        PContainerNode root;
        EXPECT_TRUE(r->ReadMetaData(root));
        return r;
    };

    Result one;
    {
        MemoryFile f(srw);
        auto r = reader(&f.buffer, 0);
        DataStorage::PixelPlane plane;
        r->BeginMosaic(plane, width, height, true);
        {
            RawFileStruct::MosaicBands bands(*r, plane, rowSamples, before);
            ASSERT_FALSE(bands.ReadsPlain());
            for (uint32_t y = 0; y < height; ++y) {
                std::copy(rows[y].begin(), rows[y].end(), bands.Row(y));
                bands.Done(y);
            }
        }
        one = resultOf(plane, *r);
    }

    struct Layout {
        const char* name;
        uint64_t start;
        uint32_t stripRows;  // 0: no gaps
        bool reverse, swapped;
    };
    const Layout layouts[] = {
        {"back to back", 16, 0, false, false},   {"odd offset", 17, 0, false, false},
        {"strips with gaps", 8, 10, false, false}, {"reverse order", 4, 0, true, false},
        {"other byte order", 6, 0, false, true},
    };
    for (const Layout& l : layouts) {
        const uint64_t rowBytes = rowSamples * 2;
        std::vector<uint64_t> offsets(height);
        uint64_t at = l.start;
        for (uint32_t i = 0; i < height; ++i) {
            if (l.stripRows && i > 0 && i % l.stripRows == 0)
                at += 5;
            offsets[l.reverse ? height - 1 - i : i] = at;
            at += rowBytes;
        }
        QByteArray blob(int(at + 11), '\x5a');
        for (uint32_t y = 0; y < height; ++y)
            for (size_t x = 0; x < rowSamples; ++x) {
                const uint16_t v = rows[y][x];
                const bool big = l.swapped == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
                blob[int(offsets[y] + 2 * x)] = char(big ? v >> 8 : v & 0xFF);
                blob[int(offsets[y] + 2 * x + 1)] = char(big ? v & 0xFF : v >> 8);
            }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (bool fromFile : {false, true}) {
            QBuffer memory(&blob);
            QFile file;
            QIODevice* device = &memory;
            if (fromFile) {
                openFile(file, dir, blob);
                device = &file;
            } else {
                ASSERT_TRUE(memory.open(QIODevice::ReadOnly));
            }
            const DeviceBytes bytes(device);
            ASSERT_TRUE(bytes.Valid());
            RawFileStruct::PlainRows plain;
            plain.bytes = &bytes;
            plain.offsets = offsets;
            plain.rowSamples = rowSamples;
            plain.swap = l.swapped;
            for (unsigned threads : {1u, 3u, 8u}) {
                const std::string name = std::string(l.name) + (fromFile ? ", file, " : ", memory, ") +
                                         std::to_string(threads) + " workers";
                MemoryFile f(srw);
                auto r = reader(&f.buffer, threads);
                DataStorage::PixelPlane plane;
                r->BeginMosaic(plane, width, height, true);
                {
                    RawFileStruct::MosaicBands bands(*r, plane, rowSamples, before, &plain);
                    ASSERT_TRUE(bands.ReadsPlain()) << name;
                    EXPECT_EQ(bands.Threads(), std::min(threads, 4u)) << name << ": at most one a band";
                    DataStorage::ProgressData progress;
                    ProgressHelper helper(&progress);
                    helper.SetTotal(int(height));
                    bands.ReadPlain(helper);
                }
                expectSame(resultOf(plane, *r), one, name);
            }
        }
    }
}

// Which reads take the workers' own reads: plain samples that all lie in a
// file that can be read at offsets, and workers allowed; the Samsung reader
// through a real file gives the one-thread result of the same bytes in
// memory; a row missing at the end leaves the read to the reading thread,
// which fails as before.
TEST(MosaicBandThreads, PlainRowsOfTheSamsungReader)
{
    const uint32_t width = 260, height = 150;
    const Enc::Rows rows = random16(width, height + 2, 77);
    const QByteArray file = srwFile(width, height, rows);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto plainFor = [&](QIODevice* device, unsigned threads, uint32_t compression) {
        SrwFileStruct srw(device);
        srw.mosaicThreads = threads;
        PContainerNode root;
        EXPECT_TRUE(srw.ReadMetaData(root));
        srw.compression = compression;
        srw.SetCodec();
        const DeviceBytes bytes(device);
        RawFileStruct::PlainRows plain;
        return srw.PlainRowsFor(srw.marginTop, srw.outputHeight, 0, srw.rawWidth, bytes, plain) &&
               plain.offsets.size() == srw.outputHeight;
    };
    {
        MemoryFile f(file);
        EXPECT_TRUE(plainFor(&f.buffer, 3, 32769));
        EXPECT_TRUE(plainFor(&f.buffer, RawFileStruct::kAutomaticThreads, 32769));
        EXPECT_FALSE(plainFor(&f.buffer, 0, 32769)) << "no workers";
        EXPECT_FALSE(plainFor(&f.buffer, 3, 32770)) << "12-bit packed samples";
        SrwRecipe r;
        r.width = width;
        r.height = height + 2;
        r.bits = 16;
        r.compression = 32769;
        r.data = plainSamples(rows).left(int(2 * width * (height + 2) - 2));
        const QByteArray cut = makeSrw(r);
        MemoryFile f2(cut);
        EXPECT_FALSE(plainFor(&f2.buffer, 3, 32769)) << "the last row cut short";
        QString message;
        try {
            readSrw(cut, 3);
        } catch (const FileFormatError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString("Read error!"));
    }
    QFile disk;
    openFile(disk, dir, file);
    EXPECT_TRUE(plainFor(&disk, 3, 32769));
    const Result one = readSrw(file, 0);
    for (unsigned threads : {2u, 5u}) {
        ASSERT_TRUE(disk.seek(0));
        expectSame(readSrwFrom(&disk, threads), one, "from a file, " + std::to_string(threads) + " workers");
    }
}

// A file that another program cuts short while its rows are being read at
// offsets: a worker's read fails, the read ends with "Read error!", and no
// worker is left, whichever thread meets the missing rows first.
TEST(MosaicBandThreads, FileCutShortDuringThePlainRead)
{
    const uint32_t width = 300, height = 64 * 12;
    const Enc::Rows rows = random16(width, height + 2, 91);
    const QByteArray file = srwFile(width, height, rows);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int before = processThreads();
    // Several rounds: which thread meets the cut first varies from run to run.
    for (unsigned round = 0; round < 24; ++round) {
        const unsigned threads = std::vector<unsigned>{1u, 3u, 7u}[round % 3];
        QFile disk;
        openFile(disk, dir, file);
        SrwFileStruct srw(&disk);
        srw.mosaicThreads = threads;
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root));
        srw.SetCodec();
        DataStorage::PixelPlane plane;
        srw.BeginMosaic(plane, srw.outputWidth, srw.outputHeight, true);
        const DeviceBytes bytes(&disk);
        RawFileStruct::PlainRows plain;
        ASSERT_TRUE(srw.PlainRowsFor(srw.marginTop, srw.outputHeight, 0, srw.rawWidth, bytes, plain));
        // The rows were all there when the read was planned; now the file
        // ends before the second band.
        {
            QFile other(disk.fileName());
            ASSERT_TRUE(other.open(QIODevice::ReadWrite));
            ASSERT_TRUE(other.resize(qint64(plain.offsets[80])));
        }
        QString message;
        try {
            RawFileStruct::MosaicBands bands(srw, plane, srw.rawWidth + 1, srw.marginLeft, &plain);
            ASSERT_TRUE(bands.ReadsPlain()) << threads;
            ProgressHelper helper(nullptr);
            bands.ReadPlain(helper);
        } catch (const FileFormatError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString("Read error!")) << threads;
        EXPECT_EQ(threadsSettledTo(before), before) << threads;
    }
}

} // namespace

} // namespace MosaicBandThreadsTestFile
