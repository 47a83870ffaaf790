#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/raw/DngFileStruct.h"

#include "DngBuilder.h"
#include "tests/fileformat/raw/RawPlaneChecks.h"

// The full and reduced reads on several threads against the same reads on
// the calling thread alone: every sample, every error, no thread left over.
// Plain strips read by the workers themselves from a file, in either byte
// order, give the same samples, and the tiles the workers close are still
// found constant where their samples are.
namespace DngThreadedReadTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest;
using namespace OmbriTest::DngBuild;

namespace {

using OmbriTest::RawCheck::samplesOf;

struct Outcome {
    QString error;
    SizeT<int> size;
    std::vector<double> samples;
};

using OmbriTest::RawCheck::processThreads;
using OmbriTest::RawCheck::threadsSettledTo;

Outcome readWith(const QByteArray& file, unsigned threads, bool reduced, ProgressData* progress = nullptr,
                 bool cellByCell = false)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DngFileStruct record(&buffer);
    Outcome o;
    if (!record.ReadMetaData(PContainerNode())) {
        o.error = "no raw directory";
        return o;
    }
    record.SetCodec();
    record.readThreads = threads;
    record.reducedCellByCell = cellByCell;
    PixelPlane plane;
    try {
        if (reduced)
            record.ReadReducedImage(plane, progress);
        else
            record.ReadImage(plane, progress);
    } catch (const FileFormatError& e) {
        o.error = e.message();
        return o;
    }
    o.size = plane.size;
    o.samples = samplesOf(plane);
    return o;
}

// The full read of `device` on `threads` threads into `plane`; false when
// the file has no raw directory. Errors of the read are thrown.
bool readFullInto(QIODevice* device, unsigned threads, PixelPlane& plane)
{
    DngFileStruct record(device);
    if (!record.ReadMetaData(PContainerNode()))
        return false;
    record.SetCodec();
    record.readThreads = threads;
    record.ReadImage(plane, nullptr);
    return true;
}

enum class Layout { Cfa, Staggered, Mono, Rgb };

struct Case {
    const char* name;
    Layout layout;
    unsigned bits, sampleFormat, compression, predictor;
    uint32_t width, height;
    uint32_t tile;  // 0: strips of 5 rows
    uint32_t top, left, bottom, right;  // margins
    bool deltas;
};

DngRecipe recipeOf(const Case& c)
{
    DngRecipe s;
    s.width = c.width;
    s.height = c.height;
    s.bits = c.bits;
    s.sampleFormat = c.sampleFormat;
    s.compression = c.compression;
    s.predictor = c.predictor;
    if (c.tile)
        s.tileWidth = s.tileLength = c.tile;
    else
        s.rowsPerStrip = 5;
    switch (c.layout) {
    case Layout::Cfa: break;
    case Layout::Staggered:
        s.cfaLayout = 2;
        s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
        s.cfaRows = 2;
        s.cfaCols = 4;
        break;
    case Layout::Mono:
    case Layout::Rgb:
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        s.spp = c.layout == Layout::Rgb ? 3 : 1;
        if (c.layout == Layout::Mono)
            s.colorMatrix1.clear();
        break;
    }
    s.rawLongs[50829] = {c.top, c.left, s.height - c.bottom, s.width - c.right};
    if (c.deltas) {
        std::vector<double> dh, dv;
        for (uint32_t i = 0; i < s.width - c.left - c.right; ++i)
            dh.push_back(double(int(i % 7) * 40 - 120));
        for (uint32_t i = 0; i < s.height - c.top - c.bottom; ++i)
            dv.push_back(double(int(i % 5) * 30 - 60));
        s.rawReals[50715] = dh;
        s.rawReals[50716] = dv;
    }
    // Samples that differ from site to site and fill the depth.
    if (c.sampleFormat == 1) {
        s.samples.resize(size_t(s.width) * s.height * s.spp);
        for (size_t i = 0; i < s.samples.size(); ++i)
            s.samples[i] = uint32_t((i * 7919u + (i / s.width) * 104729u) % ((1u << std::min(c.bits, 16u)) - 1));
    }
    return s;
}

} // namespace

TEST(DngThreadedRead, SamplesEqualTheOneThreadReads)
{
    const Case cases[] = {
        {"cfa u16 deflate tiles 16, odd margins", Layout::Cfa, 16, 1, 8, 2, 203, 141, 16, 3, 5, 1, 2, true},
        {"cfa u16 deflate tiles 32, plane tiles cut", Layout::Cfa, 16, 1, 8, 2, 300, 200, 32, 17, 9, 2, 3, false},
        {"cfa u16 deflate one partial tile", Layout::Cfa, 16, 1, 8, 2, 70, 50, 256, 1, 1, 0, 0, true},
        {"cfa u16 deflate two tiles across", Layout::Cfa, 16, 1, 8, 2, 300, 40, 256, 0, 0, 0, 0, false},
        {"cfa u16 deflate margin of a tile", Layout::Cfa, 16, 1, 8, 2, 150, 150, 16, 16, 33, 0, 0, true},
        {"cfa u8 deflate tiles", Layout::Cfa, 8, 1, 8, 2, 131, 77, 16, 1, 3, 0, 0, false},
        {"staggered u16 deflate tiles", Layout::Staggered, 16, 1, 8, 2, 164, 90, 16, 1, 2, 0, 0, true},
        {"mono f32 deflate tiles", Layout::Mono, 32, 3, 8, 3, 97, 83, 16, 3, 1, 0, 0, false},
        {"rgb u16 deflate tiles", Layout::Rgb, 16, 1, 8, 2, 99, 70, 32, 1, 3, 0, 0, true},
        // The reduced read folds on the workers band by band: plane tile
        // rows and output rows split between two bands, bands above and
        // below the rows the plane needs.
        {"cfa u16 deflate tiles 128, plane tile rows across bands", Layout::Cfa, 16, 1, 8, 2, 300, 301, 128, 1, 3, 2,
         0, true},
        {"cfa u16 deflate tiles 16, bottom margin of tiles", Layout::Cfa, 16, 1, 8, 2, 101, 120, 16, 5, 0, 40, 1, false},
        {"cfa f16 deflate tiles 32, odd margins", Layout::Cfa, 16, 3, 8, 3, 130, 99, 32, 3, 1, 0, 1, true},
        {"staggered u16 deflate tiles 64, odd top", Layout::Staggered, 16, 1, 8, 2, 260, 203, 64, 65, 2, 4, 0, false},
        {"cfa u16 plain strips, bands and a short one", Layout::Cfa, 16, 1, 1, 1, 301, 203, 0, 3, 1, 2, 0, true},
        {"cfa u16 plain strips, odd width", Layout::Cfa, 16, 1, 1, 1, 67, 129, 0, 0, 1, 0, 0, false},
        {"cfa u16 plain strips, fewer rows than a band", Layout::Cfa, 16, 1, 1, 1, 90, 40, 0, 1, 1, 0, 0, true},
        {"mono u16 plain strips", Layout::Mono, 16, 1, 1, 1, 130, 140, 0, 0, 0, 0, 0, true},
        {"cfa u16 plain tiles", Layout::Cfa, 16, 1, 1, 1, 100, 90, 16, 1, 1, 0, 0, true},
    };
    const int before = processThreads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = MakeDng(recipeOf(c));
        for (bool reduced : {false, true}) {
            SCOPED_TRACE(reduced ? "reduced" : "full");
            const Outcome one = readWith(file, 1, reduced);
            ASSERT_TRUE(one.error.isEmpty()) << one.error.toStdString();
            ASSERT_GT(one.size.width, 0);
            // Not every value may be zero, or the comparison shows nothing.
            EXPECT_GT(std::count_if(one.samples.begin(), one.samples.end(), [](double v) { return v > 0; }), 0);
            for (unsigned threads : {2u, 3u, 8u}) {
                const Outcome many = readWith(file, threads, reduced);
                EXPECT_TRUE(many.error.isEmpty()) << threads << many.error.toStdString();
                EXPECT_EQ(many.size, one.size) << threads;
                EXPECT_TRUE(many.samples == one.samples) << threads;
            }
            // The workers' fold without the row plans: every pixel by the cell rule.
            if (reduced) {
                const Outcome cells = readWith(file, 3, true, nullptr, true);
                EXPECT_TRUE(cells.error.isEmpty()) << cells.error.toStdString();
                EXPECT_TRUE(cells.samples == one.samples);
            }
        }
    }
    EXPECT_EQ(threadsSettledTo(before), before);
}

namespace {

// A file of 8 x 8 Deflate tiles of 16 x 16 whose tile `bad` is damaged by `damage`
// (the file, the tile's first byte, the byte after its compressed data).
QByteArray damagedFile(const std::function<void(QByteArray&, int, int)>& damage, int bad)
{
    const Case c{"", Layout::Cfa, 16, 1, 8, 2, 128, 128, 16, 0, 0, 0, 0, true};
    const DngRecipe s = recipeOf(c);
    QByteArray file = MakeDng(s);
    const auto units = Units(s, s.samples);
    const QByteArray tile = EncodeUnit(s, units[size_t(bad)]);
    const int at = file.indexOf(tile);
    EXPECT_GT(at, 0);
    damage(file, at, at + tile.size());
    return file;
}

// The position of the TileOffsets values in `file`.
int offsetsAt(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    DngFileStruct record(&buffer);
    EXPECT_TRUE(record.ReadMetaData(PContainerNode()));
    QByteArray values;
    for (uint32_t o : record.DataOffsets)
        values.append(reinterpret_cast<const char*>(&o), 4);  // the builder writes little-endian
    return file.indexOf(values);
}

} // namespace

// Plain 16-bit strips, which the workers read at offsets themselves: from a
// regular file as from memory, in the processor's byte order and the other,
// with margins on every side; a file whose last strip is cut short is read
// as the one-thread read fails.
TEST(DngThreadedRead, PlainStripsFromAFileInEitherByteOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int before = processThreads();
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const Case c{"", Layout::Cfa, 16, 1, 1, 1, 211, 197, 0, 3, 1, 2, 4, true};
        DngRecipe s = recipeOf(c);
        s.bigEndian = bigEndian;
        const QByteArray file = MakeDng(s);
        const Outcome one = readWith(file, 1, false);
        ASSERT_TRUE(one.error.isEmpty()) << one.error.toStdString();
        QFile disk(dir.filePath(bigEndian ? "mm.dng" : "ii.dng"));
        ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
        ASSERT_EQ(disk.write(file), file.size());
        disk.close();
        for (unsigned threads : {2u, 5u}) {
            ASSERT_TRUE(disk.open(QIODevice::ReadOnly));
            PixelPlane plane;
            ASSERT_TRUE(readFullInto(&disk, threads, plane));
            EXPECT_EQ(plane.size, one.size) << threads;
            EXPECT_TRUE(samplesOf(plane) == one.samples) << threads;
            disk.close();
        }
        // The file cut in the last strip it reads: rows are missing.
        QByteArray bytes = file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        DngFileStruct record(&buffer);
        ASSERT_TRUE(record.ReadMetaData(PContainerNode()));
        ASSERT_FALSE(record.DataOffsets.empty());
        // The strip of the last active row (strips of 5 rows).
        const size_t last = (s.height - c.bottom - 1) / 5;
        ASSERT_LT(last, record.DataOffsets.size());
        const QByteArray cut = file.left(int(record.DataOffsets[last]) + 10);
        const Outcome cutOne = readWith(cut, 1, false);
        EXPECT_EQ(cutOne.error, QString("Read error!"));
        EXPECT_EQ(readWith(cut, 4, false).error, cutOne.error);
    }
    EXPECT_EQ(threadsSettledTo(before), before);
}

// Workers close the tiles of their bands themselves; a tile whose samples
// are all one value must still be found constant afterwards, on every path
// of the strips read, as after the one-thread read.
TEST(DngThreadedRead, ConstantTilesFoundAfterTheThreadedStripReads)
{
    // 16 bits: the workers read the rows themselves; 12 bits: the reading
    // thread reads them, two threads write.
    for (unsigned bits : {16u, 12u}) {
        SCOPED_TRACE(bits);
        const Case c{"", Layout::Cfa, bits, 1, 1, 1, 300, 420, 0, 0, 0, 0, 0, false};
        DngRecipe s = recipeOf(c);
        // The top 192 rows (three tile rows) black: every channel's tiles
        // there hold only zeros.
        for (size_t i = 0; i < size_t(s.width) * 192; ++i)
            s.samples[i] = 0;
        const QByteArray file = MakeDng(s);
        std::vector<std::vector<bool>> constant;
        for (unsigned threads : {1u, 4u}) {
            QByteArray bytes = file;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            PixelPlane plane;
            ASSERT_TRUE(readFullInto(&buffer, threads, plane));
            ASSERT_EQ(plane.size, SizeT<int>(300, 420));
            std::vector<bool> found;
            const PixelFormat format = plane.pixelFormat(cfColor);
            ASSERT_EQ(format.count, 3);
            for (int k = 0; k < format.count; ++k) {
                const DataChannel* ch = plane.channelReadOnly(format.entries[k].channel);
                ASSERT_NE(ch, nullptr);
                for (int i = 0; i < ch->tileCount(); ++i)
                    found.push_back(ch->isTileMonotone(i));
            }
            constant.push_back(found);
        }
        // Five tiles across, three tile rows black, in each of the three
        // channels; the rows below are not constant.
        const std::vector<bool>& one = constant[0];
        ASSERT_EQ(one.size(), size_t(3 * 5 * 7));
        for (int ch = 0; ch < 3; ++ch)
            for (int t = 0; t < 35; ++t)
                EXPECT_EQ(one[size_t(ch * 35 + t)], t < 15) << "channel " << ch << " tile " << t;
        EXPECT_TRUE(constant[1] == one);
    }
}

TEST(DngThreadedRead, DamagedTileInTheMiddleGivesTheOneThreadError)
{
    struct Damage {
        const char* name;
        std::function<void(QByteArray&, int, int)> apply;
        const char* error;  // empty: whatever the one-thread read says, not empty
    };
    const Damage damages[] = {
        // The stream's check value, its last 4 bytes.
        {"adler32", [](QByteArray& f, int, int end) { f[end - 1] = char(f[end - 1] ^ 0x5A); }, ""},
        {"data", [](QByteArray& f, int begin, int) { f[begin + 7] = char(0xFF); f[begin + 8] = char(0xFF); }, ""},
        // The tile's offset moved to the file's end: its data runs out.
        {"short",
         [](QByteArray& f, int, int) {
             const int table = offsetsAt(f);
             ASSERT_GT(table, 0);
             const uint32_t late = uint32_t(f.size());
             std::memcpy(f.data() + table + 4 * 27, &late, 4);
         },
         "Read error!"},
        // An offset no stream can reach.
        {"past the end",
         [](QByteArray& f, int, int) {
             const int table = offsetsAt(f);
             ASSERT_GT(table, 0);
             const uint32_t far = uint32_t(f.size() + 1000);
             std::memcpy(f.data() + table + 4 * 27, &far, 4);
         },
         "Read error!"},
    };
    const int before = processThreads();
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const QByteArray file = damagedFile(d.apply, 27);
        for (bool reduced : {false, true}) {
            SCOPED_TRACE(reduced ? "reduced" : "full");
            const Outcome one = readWith(file, 1, reduced);
            EXPECT_FALSE(one.error.isEmpty());
            if (*d.error)
                EXPECT_EQ(one.error, QString(d.error));
            for (unsigned threads : {2u, 4u, 8u})
                EXPECT_EQ(readWith(file, threads, reduced).error, one.error) << threads;
        }
    }
    // The last tile cut short: its data ends inside the stream.
    {
        const Case c{"", Layout::Cfa, 16, 1, 8, 2, 128, 128, 16, 0, 0, 0, 0, true};
        DngRecipe s = recipeOf(c);
        s.cutLastUnit = 10;
        const QByteArray file = MakeDng(s);
        for (bool reduced : {false, true}) {
            const QString one = readWith(file, 1, reduced).error;
            EXPECT_FALSE(one.isEmpty());
            for (unsigned threads : {3u, 8u})
                EXPECT_EQ(readWith(file, threads, reduced).error, one) << reduced << threads;
        }
    }
    EXPECT_EQ(threadsSettledTo(before), before);
}

// A tile whose data runs past the next offset of the file (here an offset of
// a tile the reduced read never needs, pointing into tile 3) is decoded again
// from the file: the same plane as on one thread.
TEST(DngThreadedRead, TileReachingPastTheNextOffsetIsReadFromTheFile)
{
    const Case c{"", Layout::Cfa, 16, 1, 8, 2, 128, 128, 16, 0, 0, 16, 0, true};
    const DngRecipe s = recipeOf(c);
    QByteArray file = MakeDng(s);
    const int table = offsetsAt(file);
    ASSERT_GT(table, 0);
    uint32_t third;
    std::memcpy(&third, file.constData() + table + 4 * 3, 4);
    const uint32_t inside = third + 20;
    std::memcpy(file.data() + table + 4 * 63, &inside, 4);
    const Outcome one = readWith(file, 1, true);
    ASSERT_TRUE(one.error.isEmpty()) << one.error.toStdString();
    for (unsigned threads : {2u, 8u}) {
        const Outcome many = readWith(file, threads, true);
        EXPECT_TRUE(many.error.isEmpty()) << threads << many.error.toStdString();
        EXPECT_TRUE(many.samples == one.samples) << threads;
    }
    // The full read reaches the damaged last tile: the same error both ways.
    const QString full = readWith(file, 1, false).error;
    EXPECT_FALSE(full.isEmpty());
    EXPECT_EQ(readWith(file, 4, false).error, full);
}

TEST(DngThreadedRead, CancelEndsTheThreadedReads)
{
    struct Cancelling : ProgressData {
        void step() override
        {
            ProgressData::step();
            if (++steps == 3)
                cancel = true;
        }
        int steps = 0;
    };
    const Case tiles{"", Layout::Cfa, 16, 1, 8, 2, 128, 128, 16, 0, 0, 0, 0, false};
    const Case strips{"", Layout::Cfa, 16, 1, 1, 1, 128, 300, 0, 0, 0, 0, 0, false};
    const int before = processThreads();
    for (const Case* c : {&tiles, &strips}) {
        const QByteArray file = MakeDng(recipeOf(*c));
        for (bool reduced : {false, true}) {
            Cancelling progress;
            EXPECT_EQ(readWith(file, 4, reduced, &progress).error, QString("Canceled by user")) << reduced;
            EXPECT_LE(progress.steps, 4) << reduced;
        }
    }
    EXPECT_EQ(threadsSettledTo(before), before);
}

} // namespace DngThreadedReadTestFile
