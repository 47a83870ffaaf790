// Damaged copies of good raw files: every copy is refused with a message of
// its own, or it loads as the source does. Never a refusal without a word, an
// earlier file's message, or a picture developed from what a damaged
// directory left over.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/raw/FileFormatDng.h"
#include "fileformat/raw/FileFormatOrf.h"
#include "fileformat/raw/FileFormatPef.h"
#include "fileformat/raw/FileFormatRaf.h"
#include "fileformat/raw/FileFormatRw2.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/registry/FileFormatManager.h"

#include "tests/fileformat/raw/DngBuilder.h"
#include "tests/fileformat/raw/RawPlaneChecks.h"
#include "tests/fileformat/raw/RawTestFiles.h"

namespace DamagedRawTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
using OmbriTest::IfdTag;
using OmbriTest::kShort;
using OmbriTest::DngBuild::DngRecipe;
using OmbriTest::DngBuild::MakeDng;

// ---- the directories of a TIFF-structured file

struct Entry {
    int at = 0;  // the entry's first byte
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    bool inlineValue = true;  // the value sits in the offset field
};

struct Directory {
    int at = 0;
    std::vector<Entry> entries;
};

struct Layout {
    bool big = false;
    std::vector<Directory> directories;
    std::vector<int> pointerFields;  // the header's IFD0 offset, SubIFD offsets held inline
};

uint32_t get(const QByteArray& f, int at, int size, bool big)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        const uint32_t b = uint8_t(f[at + i]);
        v |= big ? b << (8 * (size - 1 - i)) : b << (8 * i);
    }
    return v;
}

void put(QByteArray& f, int at, int size, uint32_t v, bool big)
{
    for (int i = 0; i < size; ++i)
        f[at + i] = char(big ? v >> (8 * (size - 1 - i)) : v >> (8 * i));
}

int typeSize(unsigned type)
{
    static const int sizes[14] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < 14 ? sizes[type] : 1;
}

// The main chain and the SubIFDs below it, as the good file holds them.
Layout layoutOf(const QByteArray& f)
{
    Layout l;
    l.big = f.startsWith("MM");
    std::vector<uint32_t> pending{get(f, 4, 4, l.big)};
    l.pointerFields.push_back(4);
    std::vector<uint32_t> seen;
    while (!pending.empty()) {
        uint32_t at = pending.back();
        pending.pop_back();
        while (at >= 8 && at + 2 <= uint32_t(f.size()) && std::find(seen.begin(), seen.end(), at) == seen.end()) {
            seen.push_back(at);
            Directory d;
            d.at = int(at);
            const int n = int(get(f, int(at), 2, l.big));
            for (int i = 0; i < n; ++i) {
                Entry e;
                e.at = int(at) + 2 + 12 * i;
                e.tag = uint16_t(get(f, e.at, 2, l.big));
                e.type = uint16_t(get(f, e.at + 2, 2, l.big));
                e.count = get(f, e.at + 4, 4, l.big);
                e.inlineValue = uint64_t(e.count) * typeSize(e.type) <= 4;
                d.entries.push_back(e);
                if (e.tag == 330) {
                    if (e.inlineValue) {
                        pending.push_back(get(f, e.at + 8, 4, l.big));
                        l.pointerFields.push_back(e.at + 8);
                    } else {
                        const int values = int(get(f, e.at + 8, 4, l.big));
                        for (uint32_t k = 0; k < e.count; ++k)
                            pending.push_back(get(f, values + 4 * int(k), 4, l.big));
                    }
                }
            }
            l.directories.push_back(d);
            at = get(f, int(at) + 2 + 12 * n, 4, l.big);
        }
    }
    return l;
}

// The copy without the entries of `tag`: the entries behind move up, the
// count goes down, the data stays where it is.
QByteArray withoutTag(const QByteArray& f, uint16_t tag)
{
    QByteArray out = f;
    const Layout l = layoutOf(f);
    for (const Directory& d : l.directories) {
        const int n = int(d.entries.size());
        for (int i = n - 1; i >= 0; --i) {
            if (d.entries[size_t(i)].tag != tag)
                continue;
            const int from = d.at + 2 + 12 * (i + 1);
            const int end = d.at + 2 + 12 * n + 4;
            const int count = int(get(out, d.at, 2, l.big));
            out.replace(from - 12, end - from, out.mid(from, end - from));
            put(out, d.at, 2, uint32_t(count - 1), l.big);
        }
    }
    return out;
}

// ---- loading through the registry

struct Outcome {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
};

class RegistryLoader {
public:
    RegistryLoader() { EXPECT_TRUE(m_dir.isValid()); }
    Outcome load(const QByteArray& bytes, const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        Outcome o;
        shared_ptr<MetaData> md(new MetaData);
        o.ok = m_registry.LoadPlane(path, o.plane, md, nullptr, nullptr);
        o.error = m_registry.lastError();
        return o;
    }

private:
    QTemporaryDir m_dir;
    FileFormatManager m_registry;
};

// ---- the chart

constexpr int kPatch = 8, kColumns = 4, kRows = 2;
const uint32_t kChart[kColumns * kRows][3] = {
    {12000, 24000, 16000}, {30000, 20000, 10000}, {8000, 12000, 30000}, {20000, 30000, 20000},
    {40000, 40000, 40000}, {5000, 6000, 5000},    {25000, 12000, 9000}, {15000, 28000, 35000},
};

uint32_t chartAt(uint32_t x, uint32_t y, unsigned colour)
{
    return kChart[(y / kPatch) * kColumns + x / kPatch][colour];
}

DngRecipe chartRecipe(bool linearRaw)
{
    DngRecipe s;
    s.width = kPatch * kColumns;
    s.height = kPatch * kRows;
    s.colorMatrix1 = {0.9, -0.25, -0.1, -0.4, 1.25, 0.1, -0.05, 0.15, 0.6};
    s.ifd0Reals[50728] = {0.625, 1.0, 0.75};  // AsShotNeutral
    s.ifd0Tags[50778] = IfdTag{kShort, {21}, {}};  // CalibrationIlluminant1: D65
    if (linearRaw) {
        s.photometric = 34892;
        s.spp = 3;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x)
                for (unsigned c = 0; c < 3; ++c)
                    s.samples.push_back(chartAt(x, y, c));
        return s;
    }
    // R G / G B
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
            s.samples.push_back(chartAt(x, y, (y & 1) + (x & 1)));
    return s;
}

struct Source {
    const char* name;
    QByteArray file;
    std::vector<uint16_t> required;  // tags the raw image cannot do without
};

std::vector<Source> dngSources()
{
    const std::vector<uint16_t> mosaic{50706, 330, 50721, 254, 256, 257, 258, 259, 262, 273, 277, 33422};
    DngRecipe strips = chartRecipe(false);
    strips.rowsPerStrip = 4;
    DngRecipe tiles = chartRecipe(false);
    tiles.bigEndian = true;
    tiles.tileWidth = tiles.tileLength = 16;
    DngRecipe linear = chartRecipe(true);
    std::vector<uint16_t> tiled = mosaic;
    std::replace(tiled.begin(), tiled.end(), uint16_t(273), uint16_t(324));
    tiled.push_back(322);
    tiled.push_back(323);
    return {
        {"Bayer in strips", MakeDng(strips), [&] { auto r = mosaic; r.push_back(278); return r; }()},
        {"Bayer in tiles, big-endian", MakeDng(tiles), tiled},
        {"linear raw", MakeDng(linear), {50706, 330, 254, 256, 257, 258, 259, 262, 273, 277}},
    };
}

// The developed colour at each patch centre.
std::vector<double> centresOf(const DataStorage::PixelPlane& plane)
{
    const std::vector<double> px = OmbriTest::RawCheck::samplesOf(plane);
    std::vector<double> out;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const size_t at = (size_t(r * kPatch + kPatch / 2) * size_t(plane.size.width) + size_t(c * kPatch + kPatch / 2)) * 3;
            out.insert(out.end(), px.begin() + long(at), px.begin() + long(at) + 3);
        }
    return out;
}

// Within 2 levels of 8 bits.
bool sameColours(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 2 * 257)
            return false;
    return true;
}

// Wrong outcomes by kind of damage, printed when the test fails.
class Tally {
public:
    void count(const std::string& kind, bool right)
    {
        std::pair<int, int>& t = m_kinds[kind];
        t.first += right ? 0 : 1;
        ++t.second;
    }
    ~Tally()
    {
        if (::testing::Test::HasFailure())
            for (const auto& kv : m_kinds)
                std::cout << kv.first << ": " << kv.second.first << " of " << kv.second.second << " wrong\n";
    }

private:
    std::map<std::string, std::pair<int, int>> m_kinds;  // wrong, all
};

struct Copy {
    std::string kind;
    QByteArray file;
    std::string where;  // the entry damaged, for the failure's text
    // A tag whose number changed is another tag, or one the reader does not
    // know: the copy may also develop as the source without the tag.
    QByteArray withoutTag;
};

// Truncations, byte flips in the directories' fields (tag, type, count, and
// the offset where it is one), counts of 0xFFFFFFFF, offsets past the end,
// each required tag removed.
std::vector<Copy> damagedCopies(const Source& source, std::mt19937& random)
{
    std::vector<Copy> copies;
    const QByteArray& f = source.file;
    const Layout l = layoutOf(f);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 24; ++i) {
        const int size = pick(8, f.size() - 1);
        copies.push_back({"truncated", f.left(size), "at " + std::to_string(size), {}});
    }
    std::vector<Entry> entries;
    for (const Directory& d : l.directories)
        entries.insert(entries.end(), d.entries.begin(), d.entries.end());
    for (int i = 0; i < 60; ++i) {
        const Entry& e = entries[size_t(pick(0, int(entries.size()) - 1))];
        const int field = pick(0, e.inlineValue ? 2 : 3);
        static const int starts[4] = {0, 2, 4, 8}, sizes[4] = {2, 2, 4, 4};
        static const char* kinds[4] = {"tag byte flipped", "type byte flipped", "count byte flipped",
                                       "offset byte flipped"};
        QByteArray c = f;
        const int at = e.at + starts[field] + pick(0, sizes[field] - 1);
        c[at] = char(uint8_t(c[at]) ^ uint8_t(pick(1, 255)));
        copies.push_back({kinds[field], c,
                          "tag " + std::to_string(e.tag) + ", byte " + std::to_string(at) + ", tag now " +
                              std::to_string(get(c, e.at, 2, l.big)),
                          field == 0 ? withoutTag(f, e.tag) : QByteArray()});
    }
    for (const Entry& e : entries) {
        QByteArray c = f;
        put(c, e.at + 4, 4, 0xFFFFFFFFu, l.big);
        copies.push_back({"count 0xFFFFFFFF", c, "tag " + std::to_string(e.tag), {}});
        if (!e.inlineValue) {
            QByteArray p = f;
            put(p, e.at + 8, 4, uint32_t(f.size() + pick(0, 64)), l.big);
            copies.push_back({"offset past the end", p, "tag " + std::to_string(e.tag), {}});
        }
    }
    for (int field : l.pointerFields) {
        QByteArray c = f;
        put(c, field, 4, uint32_t(f.size() + pick(0, 64)), l.big);
        copies.push_back({"directory offset past the end", c, "field at " + std::to_string(field), {}});
    }
    for (uint16_t tag : source.required)
        copies.push_back({"required tag removed", withoutTag(f, tag), "tag " + std::to_string(tag), {}});
    return copies;
}

// A DNG the record refuses with a text no damaged copy gives.
QByteArray lzwDng()
{
    DngRecipe s;
    s.rawTags[259] = IfdTag{kShort, {5}, {}};
    return MakeDng(s);
}

TEST(DamagedRaw, DngCopiesAreRefusedWithTheirOwnMessageOrLoadAsTheSource)
{
    RegistryLoader loader;
    const Outcome lzw = loader.load(lzwDng(), "lzw.dng");
    ASSERT_FALSE(lzw.ok);
    const QString earlier = lzw.error;
    ASSERT_EQ(earlier, QString("Unsupported compression: LZW"));
    std::mt19937 random(9601);
    Tally tally;
    for (const Source& source : dngSources()) {
        SCOPED_TRACE(source.name);
        const Outcome good = loader.load(source.file, "source.dng");
        ASSERT_TRUE(good.ok) << good.error.toStdString();
        ASSERT_EQ(good.plane.size, SizeT<int>(kPatch * kColumns, kPatch * kRows));
        const std::vector<double> colours = centresOf(good.plane);
        for (const Copy& copy : damagedCopies(source, random)) {
            SCOPED_TRACE(copy.kind + ", " + copy.where);
            loader.load(lzwDng(), "lzw.dng");
            const Outcome o = loader.load(copy.file, "copy.dng");
            bool right = false;
            if (!o.ok) {
                right = !o.error.isEmpty() && o.error != earlier;
                EXPECT_TRUE(right) << "refused with \"" << o.error.toStdString() << "\"";
            } else {
                right = o.plane.size == good.plane.size && sameColours(centresOf(o.plane), colours);
                if (!right && !copy.withoutTag.isEmpty() && o.plane.size == good.plane.size) {
                    const Outcome lost = loader.load(copy.withoutTag, "without.dng");
                    right = lost.ok && lost.plane.size == o.plane.size &&
                            sameColours(centresOf(lost.plane), centresOf(o.plane));
                }
                EXPECT_TRUE(right) << "loaded as " << o.plane.size.width << " x " << o.plane.size.height
                                   << (o.plane.size == good.plane.size ? " with other colours" : "");
            }
            tally.count(copy.kind, right);
        }
    }
}

// A directory entry that cannot be read ends its directory: for a raw image
// that is damage, whatever entry it was. Here the entries lost are ones that
// only change the colours: the white of the shot in IFD0, the black level in
// the raw directory.
TEST(DamagedRaw, DngDirectoryEndingOnABadEntryIsDamaged)
{
    RegistryLoader loader;
    DngRecipe recipe = chartRecipe(false);
    recipe.rowsPerStrip = 4;
    recipe.rawLongs[50714] = {1000};  // BlackLevel, the raw directory's last entry
    const QByteArray source = MakeDng(recipe);
    ASSERT_TRUE(loader.load(source, "source.dng").ok);
    const Layout l = layoutOf(source);
    ASSERT_EQ(l.directories.size(), 2u);  // IFD0 with the preview, the raw SubIFD
    const struct {
        size_t directory;
        uint16_t tag;
    } bad[] = {{0, 50728}, {1, 50714}};
    for (const auto& b : bad) {
        const std::vector<Entry>& entries = l.directories[b.directory].entries;
        const auto e = std::find_if(entries.begin(), entries.end(), [&b](const Entry& x) { return x.tag == b.tag; });
        ASSERT_NE(e, entries.end()) << b.tag;
        QByteArray c = source;
        put(c, e->at + 4, 4, 0xFFFFFFFFu, l.big);
        const Outcome o = loader.load(c, "copy.dng");
        EXPECT_FALSE(o.ok) << b.tag;
        EXPECT_EQ(o.error, QString("Damaged file!")) << b.tag;
    }
    // One tag that the raw image needs, removed in turn; the colour matrix
    // and the pattern are what make a mosaic a colour picture, the strips'
    // rows what makes four strips cover it.
    for (uint16_t tag : {256, 257, 258, 259, 262, 273, 277, 278, 33422, 50721}) {
        const Outcome o = loader.load(withoutTag(source, tag), "copy.dng");
        EXPECT_FALSE(o.ok) << tag;
        EXPECT_EQ(o.error, QString("Damaged file!")) << tag;
    }
}

// The colour pattern of a three-colour mosaic: a code names red, green or blue
// by its value modulo 4 (3 is green again), so a flipped byte can leave the
// pattern without one of its colours, and the picture would develop with
// false colours. Such a pattern is damage; a code that still names the colour
// of its cell loads as the layout it names.
TEST(DamagedRaw, DngPatternWithoutOneOfItsColoursIsDamaged)
{
    struct Case {
        const char* name;
        QByteArray pattern;
        const char* layout;  // the cells' colours of a pattern that loads; null: refused
        bool sameAsRggb;     // the same samples as the R G / G B source
    };
    auto codes = [](std::initializer_list<int> c) {
        QByteArray b;
        for (int v : c)
            b.append(char(v));
        return b;
    };
    const Case cases[] = {
        {"0 1 1 169", codes({0, 1, 1, 169}), nullptr, false},  // blue flipped to green
        {"0 0 0 0", codes({0, 0, 0, 0}), nullptr, false},
        {"1 1 1 1", codes({1, 1, 1, 1}), nullptr, false},
        {"0 1 1 1", codes({0, 1, 1, 1}), nullptr, false},
        {"2 1 1 2", codes({2, 1, 1, 2}), nullptr, false},
        {"0 1 1 3", codes({0, 1, 1, 3}), nullptr, false},  // 3 is green: no blue
        {"0 1 1 255", codes({0, 1, 1, 255}), nullptr, false},
        {"0 2 2 0", codes({0, 2, 2, 0}), nullptr, false},  // red and blue only
        {"RGGB", codes({0, 1, 1, 2}), "RGGB", true},
        {"BGGR", codes({2, 1, 1, 0}), "BGGR", false},
        {"GRBG", codes({1, 0, 2, 1}), "GRBG", false},
        {"GBRG", codes({1, 2, 0, 1}), "GBRG", false},
        {"4 1 1 2", codes({4, 1, 1, 2}), "RGGB", true},  // 4 is red
        {"0 1 1 6", codes({0, 1, 1, 6}), "RGGB", true},  // 6 is blue
    };
    RegistryLoader loader;
    const Outcome rggb = loader.load(MakeDng(chartRecipe(false)), "rggb.dng");
    ASSERT_TRUE(rggb.ok) << rggb.error.toStdString();
    const std::vector<double> colours = centresOf(rggb.plane);
    const std::vector<double> rggbSamples = OmbriTest::RawCheck::samplesOf(rggb.plane);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngRecipe recipe = chartRecipe(false);
        recipe.cfa = c.pattern;
        if (c.layout) {
            // Each cell holds the chart's value of the colour the layout names.
            recipe.samples.clear();
            for (uint32_t y = 0; y < recipe.height; ++y)
                for (uint32_t x = 0; x < recipe.width; ++x) {
                    const char cell = c.layout[(y & 1) * 2 + (x & 1)];
                    recipe.samples.push_back(chartAt(x, y, cell == 'R' ? 0 : cell == 'G' ? 1 : 2));
                }
        }
        // A refusal of another kind first: the message is this file's own.
        ASSERT_FALSE(loader.load(lzwDng(), "lzw.dng").ok);
        const Outcome o = loader.load(MakeDng(recipe), "pattern.dng");
        if (!c.layout) {
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(o.error, QString("Damaged file!"));
            continue;
        }
        ASSERT_TRUE(o.ok) << o.error.toStdString();
        EXPECT_EQ(o.error, QString());
        ASSERT_EQ(o.plane.size, rggb.plane.size);
        EXPECT_TRUE(sameColours(centresOf(o.plane), colours));
        if (c.sameAsRggb)
            EXPECT_TRUE(OmbriTest::RawCheck::samplesOf(o.plane) == rggbSamples);
    }
}

// The DNG entry itself: a file whose tags give no raw image says so, a file
// that opens leaves no message, whatever the file before said.
TEST(DamagedRaw, DngEntryGivesEachLoadItsOwnMessage)
{
    const DngRecipe recipe = chartRecipe(false);
    const QByteArray good = MakeDng(recipe);
    struct Step {
        const char* name;
        QByteArray file;
        bool ok;
        const char* error;
    };
    const Step steps[] = {{"LZW", lzwDng(), false, "Unsupported compression: LZW"},
                          {"no raw directory", withoutTag(good, 330), false, "Damaged file!"},
                          {"LZW again", lzwDng(), false, "Unsupported compression: LZW"},
                          {"good", good, true, ""}};
    const FileFormatDng dng;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        {
            MemoryFile f(s.file);
            DataStorage::PixelPlane plane;
            FileFormatBase::ProfilePtr profile;
            shared_ptr<MetaData> md(new MetaData);
            EXPECT_EQ(dng.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr), s.ok);
            EXPECT_EQ(dng.LastError(), QString(s.error));
        }
        {
            MemoryFile f(s.file);
            shared_ptr<MetaData> md(new MetaData);
            dng.SetLastError(QStringLiteral("an earlier file's"));
            EXPECT_EQ(dng.LoadMetaInfo(&f.buffer, md), s.ok);
            EXPECT_EQ(dng.LastError(), QString(s.error)) << "LoadMetaInfo";
        }
    }
}

// ---- RAF

// The header's offset fields and the preview's segments in a RAF file.
int markerAt(const QByteArray& f, int from, uint8_t marker)
{
    for (int i = from; i + 1 < f.size(); ++i)
        if (uint8_t(f[i]) == 0xFF && uint8_t(f[i + 1]) == marker)
            return i;
    return -1;
}

QByteArray rafSource()
{
    const uint32_t w = 20, h = 16;
    Rows rows(h, std::vector<uint16_t>(w));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            rows[y][x] = uint16_t(600 + ((x / 10) * 2 + (y / 8)) * 1500 + ((x + y) & 1) * 900 + (y & 1) * 400);
    RafRecipe s;
    s.directory = {rafEntry(0x0100, rafWords({h, w})), rafEntry(0x0130, QByteArray("\x08\x00", 2))};
    RafSensorTiff t;
    t.bits = 14;
    t.black = {0, 0, 0};
    s.frame1 = rafSensorArea(t, plainSamples(rows));
    return makeRaf(s);
}

struct RafCopy {
    std::string kind;
    QByteArray file;
};

// Where the preview's own segments lie: behind its EXIF block.
struct Preview {
    int at = 0, length = 0, afterExif = 0, dht = -1, sos = -1;
};

Preview previewOf(const QByteArray& f)
{
    Preview p;
    p.at = int(get(f, 84, 4, true));
    p.length = int(get(f, 88, 4, true));
    const int app1 = markerAt(f, p.at + 2, 0xE1);
    p.afterExif = app1 + 2 + int(get(f, app1 + 2, 2, true));
    p.dht = markerAt(f, p.afterExif, 0xC4);
    p.sos = markerAt(f, p.afterExif, 0xDA);
    return p;
}

std::vector<RafCopy> rafCopies(const QByteArray& f, std::mt19937& random)
{
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const Preview p = previewOf(f);
    const int jpegAt = p.at, jpegLength = p.length, afterExif = p.afterExif, dht = p.dht, sos = p.sos;
    EXPECT_GT(dht, 0);
    EXPECT_GT(sos, 0);
    std::vector<RafCopy> copies;
    for (int i = 0; i < 12; ++i) {
        QByteArray c = f.left(pick(afterExif, jpegAt + jpegLength - 1));
        copies.push_back({"cut inside the preview", c});
    }
    const int dhtLength = int(get(f, dht + 2, 2, true));
    for (int i = 0; i < 12; ++i) {
        // The table's class and counts: 17 bytes behind its length.
        QByteArray c = f;
        const int at = dht + 4 + pick(0, std::min(16, dhtLength - 3));
        c[at] = char(uint8_t(c[at]) ^ uint8_t(pick(1, 255)));
        copies.push_back({"Huffman table damaged", c});
    }
    for (uint8_t marker : {uint8_t(0x00), uint8_t(0xD9), uint8_t(0x01), uint8_t(0xDB)}) {
        QByteArray c = f;
        c[sos + 1] = char(marker);
        copies.push_back({"SOS marker damaged", c});
    }
    for (int field : {84, 92, 100, 128}) {
        QByteArray c = f;
        put(c, field, 4, uint32_t(f.size() + pick(1, 4096)), true);
        copies.push_back({"header offset at " + std::to_string(field) + " past the end", c});
    }
    return copies;
}

struct RafOutcome {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
};

RafOutcome loadRaf(const FileFormatRaf& raf, const QByteArray& bytes)
{
    MemoryFile f(bytes);
    RafOutcome o;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md(new MetaData);
    o.ok = raf.LoadPlane(&f.buffer, o.plane, profile, md, nullptr, nullptr);
    o.error = raf.LastError();
    return o;
}

TEST(DamagedRaw, RafCopiesAreRefusedWithTheirOwnMessageOrLoadAsTheSource)
{
    const FileFormatRaf raf;
    const QByteArray source = rafSource();
    const RafOutcome good = loadRaf(raf, source);
    ASSERT_TRUE(good.ok) << good.error.toStdString();
    const std::vector<double> colours = OmbriTest::RawCheck::samplesOf(good.plane);
    // A file that is not there: its text is no damaged copy's.
    auto refuseAnother = [&raf] {
        QFile missing(QStringLiteral("/nonexistent/missing.raf"));
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        EXPECT_FALSE(raf.LoadPlane(&missing, plane, profile, md, nullptr, nullptr));
        return raf.LastError();
    };
    std::mt19937 random(9602);
    Tally tally;
    for (const RafCopy& copy : rafCopies(source, random)) {
        SCOPED_TRACE(copy.kind);
        const QString earlier = refuseAnother();
        ASSERT_EQ(earlier, QString("Can not open file"));
        const RafOutcome o = loadRaf(raf, copy.file);
        bool right = false;
        if (!o.ok) {
            right = !o.error.isEmpty() && o.error != earlier;
            EXPECT_TRUE(right) << "refused with \"" << o.error.toStdString() << "\"";
        } else {
            right = o.plane.size == good.plane.size && sameColours(OmbriTest::RawCheck::samplesOf(o.plane), colours);
            EXPECT_TRUE(right) << "loaded as " << o.plane.size.width << " x " << o.plane.size.height;
        }
        tally.count(copy.kind, right);
    }
}

// The header that does not read and the preview's own errors give their
// texts in every operation that reads the file.
TEST(DamagedRaw, RafRefusalsNameTheirReason)
{
    const FileFormatRaf raf;
    const QByteArray source = rafSource();
    QByteArray header = source;
    put(header, 84, 4, uint32_t(source.size() + 100), true);
    QByteArray noSos = source;
    noSos[previewOf(source).sos + 1] = char(0x01);
    struct Case {
        const char* name;
        QByteArray file;
        const char* error;
    };
    const Case cases[] = {{"preview offset past the end", header, "Read error!"},
                          {"preview without its SOS marker", noSos, "Invalid JPEG file structure: missing SOS marker"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RafOutcome o = loadRaf(raf, c.file);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error, QString(c.error)) << o.error.toStdString();
        {
            MemoryFile f(c.file);
            shared_ptr<MetaData> md(new MetaData);
            raf.SetLastError(QString());
            EXPECT_FALSE(raf.LoadMetaInfo(&f.buffer, md));
            EXPECT_EQ(raf.LastError(), o.error);
        }
        {
            MemoryFile f(c.file);
            DataStorage::PixelPlane plane;
            FileFormatBase::ProfilePtr profile;
            shared_ptr<MetaData> md(new MetaData);
            raf.SetLastError(QString());
            EXPECT_FALSE(raf.LoadRawData(&f.buffer, plane, profile, md, nullptr));
            EXPECT_EQ(raf.LastError(), o.error);
        }
    }
}

// ---- the other containers: a required value removed

TEST(DamagedRaw, OtherContainersRefuseAFileWithoutARequiredValue)
{
    SrwRecipe srw;
    srw.data = plainSamples(ramp(64, 48, kGRBG, 4000));
    PefRecipe pef;
    pef.strips = {plainSamples(ramp(64, 48, kGRBG, 4000))};
    OrfRecipe orf;
    orf.bits = 16;
    orf.note = OrfRecipe::Short;
    orf.main.set(0x0000, {1});
    orf.strips = {plainSamples(ramp(64, 48, kRGGB, 4000))};
    Rw2Recipe rw2;
    rw2.bits = 16;
    rw2.data = plainSamples(flatGrey(64, 48, 20000));
    const QByteArray orfFile = makeOrf(orf);
    // The header's IFD0 offset past the end: the container finds no directory.
    QByteArray orfWithoutIfd0 = orfFile;
    put(orfWithoutIfd0, 4, 4, uint32_t(orfFile.size() + 16), false);
    struct Case {
        const char* name;
        QByteArray file, damaged;
        std::shared_ptr<FileFormatBase> entry;
    };
    const Case cases[] = {
        {"SRW without StripOffsets", makeSrw(srw), withoutTag(makeSrw(srw), 273), std::make_shared<FileFormatSRW>()},
        {"PEF without StripOffsets", makePef(pef), withoutTag(makePef(pef), 273), std::make_shared<FileFormatPef>()},
        {"ORF without StripOffsets", orfFile, withoutTag(orfFile, 273), std::make_shared<FileFormatOrf>()},
        {"ORF without IFD0", orfFile, orfWithoutIfd0, std::make_shared<FileFormatOrf>()},
        {"RW2 without StripOffsets", makeRw2(rw2), withoutTag(makeRw2(rw2), 273), std::make_shared<FileFormatRw2>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto load = [&c](const QByteArray& bytes) {
            MemoryFile f(bytes);
            DataStorage::PixelPlane plane;
            FileFormatBase::ProfilePtr profile;
            shared_ptr<MetaData> md(new MetaData);
            return c.entry->LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr);
        };
        QFile missing(QStringLiteral("/nonexistent/missing.raw"));
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        EXPECT_FALSE(c.entry->LoadPlane(&missing, plane, profile, md, nullptr, nullptr));
        const QString earlier = c.entry->LastError();
        ASSERT_EQ(earlier, QString("Can not open file"));
        EXPECT_FALSE(load(c.damaged));
        EXPECT_FALSE(c.entry->LastError().isEmpty());
        EXPECT_NE(c.entry->LastError(), earlier);
        // A file that opens leaves no message behind.
        EXPECT_TRUE(load(c.file));
        EXPECT_EQ(c.entry->LastError(), QString()) << c.entry->LastError().toStdString();
    }
}

} // namespace

} // namespace DamagedRawTestFile
