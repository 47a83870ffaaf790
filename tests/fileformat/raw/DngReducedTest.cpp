/*
 * Checks that the reduced read of a DNG, half the rows and a half or a quarter of the columns,
 * equals the full read folded down by one plain rule. A case becomes a DngRecipe, MakeDng turns
 * that into bytes, openReduced opens them from memory, and the test then runs one of the two
 * reads. foldFull is the reference and rebuilds the wanted plane from the full read and the fields
 * of its record. The later tests use small planes worked out by hand, then cover refused channel
 * counts, data that runs out and cancelling. Each read gets a freshly opened record, with
 * ReadMetaData and SetCodec called before it.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/rawdev/SensorColor.h"

#include "DngBuilder.h"
#include "tests/fileformat/raw/RawPlaneChecks.h"

namespace DngReducedTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest;
using namespace OmbriTest::DngBuild;

namespace {

using OmbriTest::RawCheck::samplesOf;

// The record is given the address of `buffer`, so the two live and die together here. Members are
// destroyed in reverse order, which means the record goes before the buffer it points to. Keep
// `record` declared after `buffer`.
struct ReducedLoaded {
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<DngFileStruct> record;
    bool ok = false;
};

// Returns a heap object because the record holds a pointer to the buffer inside it, which must not
// move. SetCodec is left to the caller, who checks `ok` first. An error thrown by ReadMetaData
// passes straight through to the caller.
std::unique_ptr<ReducedLoaded> openReduced(const DngRecipe& recipe)
{
    auto l = std::make_unique<ReducedLoaded>();
    l->bytes = MakeDng(recipe);
    l->buffer.setData(l->bytes);
    l->buffer.open(QIODevice::ReadOnly);
    l->record = std::make_unique<DngFileStruct>(&l->buffer);
    l->ok = l->record->ReadMetaData(PContainerNode());
    return l;
}

// An empty string means that `f` returned normally. Exceptions of other types are not caught and
// fail the test that called it.
QString reducedErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.message();
    }
    return QString();
}

// One kind picks both the recipe in recipeOf and the colour lookup in slotOf, so a new kind needs
// a branch in each. In slotOf a forgotten kind would fall into the default without notice.
enum class Kind { Cfa, Grbg, Staggered, SixBySix, FourColour, Mono, Rgb, Rgba, Paired };

// The colour slot the full reader gives sample k of site (x, y).
unsigned slotOf(Kind kind, const DngFileStruct& r, uint32_t x, uint32_t y, uint8_t k)
{
    switch (kind) {
    case Kind::Cfa:
    case Kind::Grbg:
    case Kind::FourColour: return SensorColor(r.cfaPattern)(x, y, k);
    case Kind::Staggered: return SensorColor2(r.cfaPattern)(x, y, k);
    case Kind::SixBySix: return SensorColor6x6(r.cfaPattern)(x, y, k);
    case Kind::Paired: return SensorColorEXR(r.cfaPattern)(x, y, k);
    case Kind::Rgba: return SensorColor4(r.cfaPattern)(x, y, k);
    // Mono and Rgb have no pattern to look up: sample k goes to channel k.
    default: return k;
    }
}

// The full plane folded by the reduction rule: pixel (X, Y) takes, in order,
// the cells of columns S X, S X + 1 of rows 2Y, 2Y + 1 (staggered: S X ..
// S X + 3 of row 2Y), each sample it takes replacing the slot of its colour.
std::vector<double> foldFull(Kind kind, const DngFileStruct& r, const PixelPlane& full, unsigned S)
{
    // The samples lie row by row, pixel by pixel, with the n channels of a pixel side by side. The
    // index at the end of the inner loop relies on this layout.
    const std::vector<double> f = samplesOf(full);
    const unsigned n = unsigned(full.pixelFormat(cfColor).count);
    const bool paired = kind == Kind::Paired;
    const bool staggered = r.cfaLayout == 2;
    // A paired record counts both samples of a pair in ImageWidth, so its cells are half as many.
    // With 78 sites there are 39 cells and, at S = 2, 19 output pixels; the odd cell is dropped.
    // An odd last row is dropped in the same way.
    const uint32_t cells = paired ? r.ImageWidth / 2 : r.ImageWidth;
    const uint32_t ow = cells / S, oh = r.ImageLength / 2;
    const uint32_t spp = r.SamplesPerPixel;
    // With two samples per site outside the staggered layout only the first is taken, which is how
    // a paired file uses just one half of each pair. Three or four samples are all taken, one per
    // channel.
    const uint32_t taken = staggered ? spp : (spp >= 3 ? spp : 1);
    const uint32_t swap = r.SwapSamplePairs ? 1 : 0;
    // Starts at zero because a cell may lack a colour, and that channel then has to read 0 in the
    // wanted plane.
    std::vector<double> out(size_t(ow) * oh * n, 0.0);
    for (uint32_t Y = 0; Y < oh; ++Y)
        for (uint32_t X = 0; X < ow; ++X) {
            double* o = &out[(size_t(Y) * ow + X) * n];
            // The nesting of row, sample and column decides which site wins, since later writes
            // replace earlier ones. For a 2 x 2 cell with green at (1, 0) and (0, 1), the green of
            // the second row is the one that stays.
            for (uint32_t row = 0; row < (staggered ? 1u : 2u); ++row)
                for (uint32_t k = 0; k < taken; ++k)
                    for (uint32_t j = 0; j < (staggered ? 4u : 2u); ++j) {
                        const uint32_t c = S * X + j, y = 2 * Y + row;
                        if (c >= cells)
                            continue;
                        // Flipping the lowest bit exchanges columns 0 and 1, 2 and 3, and so on.
                        // With swapped pairs, cell 4 asks for the colour of site 5 but takes the
                        // value at position 4, as the second flip undoes the first. A paired cell
                        // c starts at site 2c, so cell 3 reads site 6.
                        const uint32_t x = paired ? 2 * c : (c ^ swap);  // the site
                        const uint32_t position = x ^ swap;              // where the full reader put it
                        const unsigned ch = slotOf(kind, r, x, y, uint8_t(k));
                        // A slot beyond the plane's channels has no place in the output and would
                        // index into the next pixel.
                        if (ch < n)
                            o[ch] = f[(size_t(y) * r.ImageWidth + position) * n + ch];
                    }
        }
    return out;
}

// The tables below fill this by position, so the order of the fields matters. S is the number of
// stored cells across that make one output pixel: 4 for the staggered layout, 2 for the others.
// Width and height come last so that a row may leave them out.
struct ReducedCase {
    const char* name;
    Kind kind;
    unsigned bits, sampleFormat;
    uint32_t tile;  // 0: strips of 3 rows
    uint32_t top, left;
    unsigned S;
    uint32_t width = 40;  // stored columns
    uint32_t height = 36; // stored rows
};

// Turns a table row into a recipe, always with an active area and both delta lists. Fields not set
// here keep the defaults of DngRecipe, which the Cfa kind uses for its pattern.
DngRecipe recipeOf(const ReducedCase& c)
{
    DngRecipe s;
    s.width = c.width;
    s.height = c.height;
    s.bits = c.bits;
    s.sampleFormat = c.sampleFormat;
    // Strips of three rows make some output rows straddle two strips. With no top margin, rows 2
    // and 3 belong to one output row but lie in strips 0 and 1.
    if (c.tile)
        s.tileWidth = s.tileLength = c.tile;
    else
        s.rowsPerStrip = 3;
    switch (c.kind) {
    case Kind::Cfa: break;
    case Kind::Grbg: s.cfa = QByteArray("\1\0\2\1", 4); break;
    case Kind::Staggered:
        s.cfaLayout = 2;
        s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
        s.cfaRows = 2;
        s.cfaCols = 4;
        break;
    case Kind::SixBySix:
        s.cfa = QByteArray(36, '\0');
        // The value at column x, row y comes out as (x + y) % 3, so rows begin 0 1 2, then 1 2 0,
        // then 2 0 1. Any 2 x 2 cell then holds all three colours, whatever the margins, and no
        // channel is left at 0 for want of a site.
        for (int i = 0; i < 36; ++i)
            s.cfa[i] = char((i * 7 + i / 6) % 3);
        s.cfaRows = s.cfaCols = 6;
        break;
    case Kind::FourColour:
        // C Y / G M / C Y / M G
        s.cfa = QByteArray("\1\3\0\2\1\3\2\0", 8);
        s.cfaRows = 4;
        s.cfaCols = 2;
        // Twelve values are three for each of the four colours; the fourth row is what the extra
        // plane needs.
        s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
        s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
        break;
    case Kind::Mono:
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        s.colorMatrix1.clear();
        break;
    case Kind::Rgb:
    case Kind::Rgba:
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        s.spp = c.kind == Kind::Rgb ? 3 : 4;
        if (s.spp == 4) {
            s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
            s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
        }
        break;
    // The pattern stays at its default and only the sample count changes, so each stored column
    // yields two sites.
    case Kind::Paired: s.spp = 2; break;
    }
    // The order is top, left, bottom, right, with the last two exclusive. One stored row and one
    // stored column therefore always fall outside the active area at the far edges, besides the
    // margins of the case.
    s.rawLongs[50829] = {c.top, c.left, s.height - 1, s.width - 1};
    // Deltas of both signs on every active column and row.
    std::vector<double> dh, dv;
    // The delta lists need one entry for each active column and row. A width of 40 with a left
    // margin of 1 gives 38 columns, or 76 entries for paired files, where both samples of a pair
    // count.
    const uint32_t aw = (s.width - 1 - c.left) * (c.kind == Kind::Paired ? 2 : 1), ah = s.height - 1 - c.top;
    // Column deltas run -120, -80, up to 120 and repeat every 7 columns; row deltas run from -60
    // to 60 and repeat every 5. Neither period fits the fold's steps of 2 or 4, so a delta taken
    // from a neighbouring column or row shows up. The cast to int is needed because unsigned
    // arithmetic would wrap at the negative values. Float files get zeros.
    for (uint32_t i = 0; i < aw; ++i)
        dh.push_back(c.sampleFormat == 3 ? 0.0 : double(int(i % 7) * 40 - 120));
    for (uint32_t i = 0; i < ah; ++i)
        dv.push_back(c.sampleFormat == 3 ? 0.0 : double(int(i % 5) * 30 - 60));
    s.rawReals[50715] = dh;
    s.rawReals[50716] = dv;
    return s;
}

} // namespace

// Reads the same recipe twice through separate records, once in full and once reduced. The wanted
// plane is folded with the full read's record, so the reduced reader has no part in making its own
// reference.
TEST(DngReduced, EqualsTheFullReadFoldedSampleForSample)
{
    const ReducedCase cases[] = {
        {"rggb u16 strips", Kind::Cfa, 16, 1, 0, 0, 0, 2},
        {"rggb u16 strips odd", Kind::Cfa, 16, 1, 0, 3, 1, 2},
        {"rggb u16 tiles 16 margin 17", Kind::Cfa, 16, 1, 16, 17, 17, 2},
        {"grbg u8 tiles 16 odd", Kind::Grbg, 8, 1, 16, 1, 3, 2},
        {"grbg f16 strips", Kind::Grbg, 16, 3, 0, 1, 0, 2},
        {"rggb f24 tiles 256", Kind::Cfa, 24, 3, 256, 3, 1, 2},
        {"rggb f32 tiles 16", Kind::Cfa, 32, 3, 16, 0, 17, 2},
        {"staggered u16 strips", Kind::Staggered, 16, 1, 0, 1, 3, 4},
        {"staggered f16 tiles 16", Kind::Staggered, 16, 3, 16, 17, 1, 4},
        {"6x6 u16 tiles 16", Kind::SixBySix, 16, 1, 16, 3, 3, 2},
        {"6x6 f32 strips", Kind::SixBySix, 32, 3, 0, 1, 0, 2},
        {"gcmy u16 strips", Kind::FourColour, 16, 1, 0, 0, 1, 2},
        {"gcmy f24 tiles", Kind::FourColour, 24, 3, 16, 17, 3, 2},
        {"mono u16 tiles", Kind::Mono, 16, 1, 16, 1, 1, 2},
        {"mono f16 strips", Kind::Mono, 16, 3, 0, 3, 0, 2},
        {"rgb u16 tiles 256", Kind::Rgb, 16, 1, 256, 1, 3, 2},
        {"rgb u8 strips", Kind::Rgb, 8, 1, 0, 0, 0, 2},
        {"rgba u16 strips", Kind::Rgba, 16, 1, 0, 3, 17, 2},
        {"rgba f32 tiles", Kind::Rgba, 32, 3, 16, 1, 1, 2},
        {"paired u16 strips", Kind::Paired, 16, 1, 0, 1, 0, 2},
        {"paired u16 tiles", Kind::Paired, 16, 1, 16, 3, 1, 2},
        // Packed rows that end inside a byte.
        {"rggb u10 strips odd width", Kind::Cfa, 10, 1, 0, 1, 0, 2, 41},
        {"rggb u12 strips odd width", Kind::Cfa, 12, 1, 0, 1, 0, 2, 41},
        {"rggb u14 strips odd width", Kind::Cfa, 14, 1, 0, 1, 0, 2, 41},
        {"rgb u12 strips odd width", Kind::Rgb, 12, 1, 0, 0, 1, 2, 41},
    };
    for (const ReducedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DngRecipe s = recipeOf(c);
        auto full = openReduced(s);
        ASSERT_TRUE(full->ok);
        full->record->SetCodec();
        PixelPlane fullPlane;
        full->record->ReadImage(fullPlane, nullptr);
        auto reduced = openReduced(s);
        reduced->record->SetCodec();
        PixelPlane plane;
        reduced->record->ReadReducedImage(plane, nullptr);
        const std::vector<double> want = foldFull(c.kind, *full->record, fullPlane, c.S);
        EXPECT_EQ(plane.size, reduced->record->ReducedSize());
        const uint32_t cells = c.kind == Kind::Paired ? full->record->ImageWidth / 2 : full->record->ImageWidth;
        // ReducedSize is compared with the plane above; here the size is worked out independently,
        // so an error shared by ReducedSize and the reader still shows.
        EXPECT_EQ(plane.size, SizeT<int>(int(cells / c.S), int(full->record->ImageLength / 2)));
        EXPECT_EQ(samplesOf(plane), want);
        // Not every value may be zero, or the comparison shows nothing.
        EXPECT_GT(std::count_if(want.begin(), want.end(), [](double v) { return v > 0; }), 0);
    }
}

// The reader folds whole pixels through a plan of where each channel comes
// from and writes the plane's tiles directly; the cell-by-cell fold is the
// rule as stated. Planes of several output tiles each way, odd sizes and
// margins, deltas and none, uncompressed rows the plane does not need.
TEST(DngReduced, PlannedFoldEqualsTheCellByCellFold)
{
    struct Case {
        ReducedCase c;
        bool deltas;
        unsigned compression = 1, predictor = 1;
    };
    // Replaces only the size of a table row. The sizes are chosen so that the result passes 64
    // both ways even after margins: 131 stored rows with no top margin leave 130 active ones and
    // 65 output rows.
    const auto big = [](ReducedCase c, uint32_t width, uint32_t height) {
        c.width = width;
        c.height = height;
        return c;
    };
    const Case cases[] = {
        {big({"rggb u16 strips", Kind::Cfa, 16, 1, 0, 3, 1, 2}, 269, 137), true},
        {big({"rggb u16 strips no deltas", Kind::Cfa, 16, 1, 0, 0, 0, 2}, 263, 135), false},
        {big({"grbg u16 tiles 16", Kind::Grbg, 16, 1, 16, 17, 3, 2}, 283, 149), true},
        {big({"rggb f32 tiles 256 no deltas", Kind::Cfa, 32, 3, 256, 1, 1, 2}, 265, 133), false},
        {big({"rggb f16 strips", Kind::Cfa, 16, 3, 0, 1, 0, 2}, 263, 133), false},
        {big({"staggered u16 strips", Kind::Staggered, 16, 1, 0, 3, 1, 4}, 531, 137), true},
        {big({"staggered f32 tiles", Kind::Staggered, 32, 3, 16, 1, 3, 4}, 537, 133), false},
        {big({"6x6 u16 strips", Kind::SixBySix, 16, 1, 0, 1, 3, 2}, 271, 135), true},
        {big({"gcmy u16 tiles", Kind::FourColour, 16, 1, 16, 3, 1, 2}, 267, 137), true},
        {big({"mono u16 strips", Kind::Mono, 16, 1, 0, 17, 1, 2}, 263, 165), true},
        {big({"mono u16 strips no deltas", Kind::Mono, 16, 1, 0, 0, 0, 2}, 261, 131), false},
        {big({"rgb u16 strips", Kind::Rgb, 16, 1, 0, 1, 3, 2}, 263, 133), true},
        {big({"rgb u8 tiles", Kind::Rgb, 8, 1, 16, 0, 1, 2}, 261, 131), false},
        {big({"rgba f32 strips", Kind::Rgba, 32, 3, 0, 3, 1, 2}, 265, 135), false},
        {big({"paired u16 strips", Kind::Paired, 16, 1, 0, 1, 0, 2}, 269, 133), true},
        {big({"rggb u12 strips", Kind::Cfa, 12, 1, 0, 1, 0, 2}, 263, 133), true},
        {big({"rggb u16 deflate tiles 16", Kind::Cfa, 16, 1, 16, 1, 3, 2}, 267, 135), true, 8, 2},
        {big({"rgb u16 deflate tiles 256", Kind::Rgb, 16, 1, 256, 0, 1, 2}, 263, 133), false, 8, 2},
        {big({"mono f32 deflate tiles 16", Kind::Mono, 32, 3, 16, 3, 1, 2}, 263, 137), false, 8, 3},
        {big({"rggb u16 deflate strips", Kind::Cfa, 16, 1, 0, 3, 1, 2}, 263, 137), true, 8, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.c.name);
        DngRecipe s = recipeOf(t.c);
        s.compression = t.compression;
        s.predictor = t.predictor;
        // recipeOf always adds both lists, so a case without deltas has to take them out again.
        if (!t.deltas) {
            s.rawReals.erase(50715);
            s.rawReals.erase(50716);
        }
        std::vector<double> folded[2];
        // Index 0 holds the planned fold and index 1 the cell-by-cell one. The switch belongs to
        // the record, so each pass opens its own and sets it before reading.
        for (int cellByCell = 0; cellByCell < 2; ++cellByCell) {
            auto l = openReduced(s);
            ASSERT_TRUE(l->ok);
            l->record->SetCodec();
            l->record->reducedCellByCell = cellByCell == 1;
            PixelPlane plane;
            l->record->ReadReducedImage(plane, nullptr);
            ASSERT_EQ(plane.size, l->record->ReducedSize());
            // Plane tiles are 64 samples wide and high, so anything larger makes the planned fold
            // cross from one output tile to the next.
            ASSERT_GT(plane.size.width, 64);
            ASSERT_GT(plane.size.height, 64);
            folded[cellByCell] = samplesOf(plane);
        }
        EXPECT_EQ(folded[0], folded[1]);
        // And both are the full read folded.
        auto full = openReduced(s);
        full->record->SetCodec();
        PixelPlane fullPlane;
        full->record->ReadImage(fullPlane, nullptr);
        // Two reduced paths could agree on the same mistake, so the result is also held against
        // the full read. One of them is enough here, since the check above compares them with each
        // other.
        EXPECT_EQ(folded[0], foldFull(t.c.kind, *full->record, fullPlane, t.c.S));
        EXPECT_GT(std::count_if(folded[0].begin(), folded[0].end(), [](double v) { return v > 0; }), 0);
    }
}

// A mono pixel keeps the last site of its 2 x 2 cell. The first cell holds 10, 20, 50, 60 and
// gives 60, or 55 once the column delta of 5 is subtracted. A tile of 16 is larger than the whole
// 4 x 4 image, so that round reads one partly filled tile.
TEST(DngReduced, MonoExampleWithAndWithoutDeltas)
{
    for (uint32_t tile : {0u, 16u}) {
        DngRecipe s;
        s.width = 4;
        s.height = 4;
        if (tile)
            s.tileWidth = s.tileLength = tile;
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        s.colorMatrix1.clear();
        s.samples = {10, 20, 30, 40, 50, 60, 70, 80, 11, 21, 31, 41, 51, 61, 71, 81};
        // The round without deltas has to come first, because the recipe is shared and the deltas
        // stay in it once set.
        for (bool deltas : {false, true}) {
            if (deltas)
                s.rawReals[50715] = {5, 5, 5, 5};
            auto l = openReduced(s);
            ASSERT_TRUE(l->ok);
            l->record->SetCodec();
            PixelPlane plane;
            l->record->ReadReducedImage(plane, nullptr);
            const std::vector<double> want =
                deltas ? std::vector<double>{55, 75, 56, 76} : std::vector<double>{60, 80, 61, 81};
            EXPECT_EQ(samplesOf(plane), want) << tile;
        }
    }
}

TEST(DngReduced, RunningOutIsAReadErrorInStripsAndTiles)
{
    for (bool tiled : {false, true}) {
        DngRecipe s;
        s.width = 16;
        s.height = 16;
        if (tiled)
            s.tileWidth = s.tileLength = 8;
        else
            s.rowsPerStrip = 4;
        // The shortened unit is the last strip or the bottom right tile, both of which the reduced
        // plane needs. The metadata still reads well, so the error has to come from
        // ReadReducedImage itself.
        s.cutLastUnit = 10;
        s.rawInIfd0 = true;
        auto l = openReduced(s);
        ASSERT_TRUE(l->ok);
        l->record->SetCodec();
        PixelPlane plane;
        EXPECT_EQ(reducedErrorOf([&] { l->record->ReadReducedImage(plane, nullptr); }), QString("Read error!"))
            << tiled;
    }
}

namespace {

// A file of `w` x `h` sites with the given samples; no margins, no deltas.
DngRecipe vectorRecipe(uint32_t w, uint32_t h, std::vector<uint32_t> samples)
{
    DngRecipe s;
    s.width = w;
    s.height = h;
    s.samples = std::move(samples);
    return s;
}

// Distinct samples: site (x, y) holds 100 + 10 y + x.
std::vector<uint32_t> siteNumbers(uint32_t w, uint32_t h)
{
    // Values are distinct only up to ten columns: site (10, 0) would hold 110, the same as site
    // (0, 1). The widest recipe below uses exactly ten.
    std::vector<uint32_t> v;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            v.push_back(100 + 10 * y + x);
    return v;
}

// Must stay the same formula as in siteNumbers, since the wanted values are written with it. Site
// (3, 1) is 113.
uint32_t site(uint32_t x, uint32_t y) { return 100 + 10 * y + x; }

// Uses EXPECT and an early return because ASSERT macros only work in functions that return void.
// After a failed open the caller gets an empty vector, and `size` is left as it was.
std::vector<double> readReduced(const DngRecipe& s, SizeT<int>* size = nullptr)
{
    auto l = openReduced(s);
    EXPECT_TRUE(l->ok);
    if (!l->ok)
        return {};
    l->record->SetCodec();
    PixelPlane plane;
    l->record->ReadReducedImage(plane, nullptr);
    if (size)
        *size = plane.size;
    return samplesOf(plane);
}

} // namespace

TEST(DngReduced, PatternVectorsTakeTheLastSiteOfEachColour)
{
    // `want` may be shorter than the plane. The loop at the end compares the full size but only as
    // many samples as are listed.
    struct Vector {
        const char* name;
        DngRecipe recipe;
        SizeT<int> size;
        std::vector<double> want;  // the first pixels, channel by channel
    };
    std::vector<Vector> vectors;
    {
        // Red from (2X, 2Y), Green from (2X, 2Y + 1), Blue from (2X + 1, 2Y + 1).
        DngRecipe s = vectorRecipe(4, 4, siteNumbers(4, 4));
        // The first pixel is 100, 110, 111. Green also sits at (1, 0) with 101, but the site in
        // the second row comes later and replaces it.
        vectors.push_back({"rggb", s, SizeT<int>(2, 2),
                           {double(site(0, 0)), double(site(0, 1)), double(site(1, 1)),  //
                            double(site(2, 0)), double(site(2, 1)), double(site(3, 1)),  //
                            double(site(0, 2)), double(site(0, 3)), double(site(1, 3))}});
    }
    {
        DngRecipe s = vectorRecipe(6, 6, siteNumbers(6, 6));
        s.cfaRows = s.cfaCols = 6;
        // G G R G G B / G G B G G R, then rows that give every other cell both
        // red and blue.
        s.cfa = QByteArray("\1\1\0\1\1\2"
                           "\1\1\2\1\1\0"
                           "\0\2\1\0\2\1"
                           "\1\0\1\2\0\1"
                           "\1\0\1\2\1\0"
                           "\2\1\0\1\2\1",
                           36);
        // Cell 0 has green only: red and blue stay 0.
        vectors.push_back({"6x6", s, SizeT<int>(3, 3),
                           {0, double(site(1, 1)), 0,                                         //
                            double(site(2, 0)), double(site(3, 1)), double(site(2, 1)),       //
                            double(site(5, 1)), double(site(4, 1)), double(site(5, 0))}});
    }
    {
        // C Y / G M / C Y / M G; the plane's channels are G, C, M, Y.
        DngRecipe s = vectorRecipe(2, 4, siteNumbers(2, 4));
        s.cfa = QByteArray("\1\3\0\2\1\3\2\0", 8);
        s.cfaRows = 4;
        s.cfaCols = 2;
        s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
        s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
        // The pattern repeats after four rows, not two: slots 0 and 2 change places between rows 1
        // and 3. The second pixel therefore takes them from opposite columns, which a reader that
        // repeats the first two rows would get wrong.
        vectors.push_back({"cy gm cy mg", s, SizeT<int>(1, 2),
                           {double(site(0, 1)), double(site(0, 0)), double(site(1, 1)), double(site(1, 0)),  //
                            double(site(1, 3)), double(site(0, 2)), double(site(0, 3)), double(site(1, 2))}});
    }
    {
        // Ten columns at four per pixel: two pixels, the last two columns unread.
        DngRecipe s = vectorRecipe(10, 4, siteNumbers(10, 4));
        s.cfaLayout = 2;
        s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
        s.cfaRows = 2;
        s.cfaCols = 4;
        // Within a group of four columns, slot 1 appears in columns 0 and 2, and the later one
        // wins. The first pixel is 101, 102, 103 and the second 105, 106, 107. Odd rows are passed
        // over, so four rows give two.
        vectors.push_back({"staggered W = 10", s, SizeT<int>(2, 2),
                           {double(site(1, 0)), double(site(2, 0)), double(site(3, 0)),  //
                            double(site(5, 0)), double(site(6, 0)), double(site(7, 0))}});
    }
    {
        // Half floats: 1.0 as it is, a negative value as 0. Mono pixels take
        // the last site of their cell.
        DngRecipe s = vectorRecipe(4, 2, {0x3800, 0x3800, 0x3800, 0x3800, 0x3800, 0x3C00, 0x3800, 0xC000});
        // 0x3800 is 0.5, 0x3C00 is 1.0 and 0xC000 is -2.0 as half floats. Only the last site of
        // each cell differs from 0.5, so taking any other site gives 0.5 and fails.
        s.sampleFormat = 3;
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        s.colorMatrix1.clear();
        vectors.push_back({"float16", s, SizeT<int>(2, 1), {1.0, 0.0}});
    }
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.name);
        SizeT<int> size;
        const std::vector<double> got = readReduced(v.recipe, &size);
        EXPECT_EQ(size, v.size);
        // Stops here if the plane is too small, because the next line would otherwise step past
        // the end of `got`.
        ASSERT_GE(got.size(), v.want.size());
        EXPECT_EQ(std::vector<double>(got.begin(), got.begin() + std::ptrdiff_t(v.want.size())), v.want);
    }
}

// Subtracting a delta of -100 adds 100. The last site of the first cell, 65535, has to stop at the
// 16-bit limit instead of wrapping to 99, while 65000 in the second cell becomes 65100.
TEST(DngReduced, NegativeDeltasSaturateAsInTheFullRead)
{
    DngRecipe s = vectorRecipe(4, 2, {65535, 65535, 65535, 65535, 100, 65535, 200, 65000});
    s.photometric = 34892;
    s.cfa.clear();
    s.cfaRows = s.cfaCols = 0;
    s.colorMatrix1.clear();
    s.rawReals[50715] = {-100, -100, -100, -100};
    for (uint32_t tile : {0u, 16u}) {
        // Zero sets the recipe back to strips, so one recipe serves both layouts.
        s.tileWidth = s.tileLength = tile;
        EXPECT_EQ(readReduced(s), (std::vector<double>{65535, 65100})) << tile;
        auto full = openReduced(s);
        full->record->SetCodec();
        PixelPlane plane;
        full->record->ReadImage(plane, nullptr);
        EXPECT_EQ(samplesOf(plane)[1], 65535.0) << tile;
    }
}

// Each combination is tried in two ways: as a file that declares it, and as a sound record whose
// fields are changed after its metadata was read. The second way reaches the reader's own check
// even where the record would have refused the file earlier.
TEST(DngReduced, ChannelCountsOtherThanThePlanesAreRefused)
{
    struct Refused {
        const char* name;
        unsigned spp;
        bool fourColour, mono;
        unsigned layout;  // CFALayout; 1 pairs two samples into one site
    };
    const Refused cases[] = {
        {"two samples, four colours", 2, true, false, 2},
        {"two samples, one plane", 2, false, true, 2},
        {"three samples, one plane", 3, false, true, 0},
        {"four samples, one plane", 4, false, true, 0},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        DngRecipe s;
        s.width = 8;
        s.height = 4;
        s.spp = c.spp;
        s.cfaLayout = c.layout;
        if (c.fourColour) {
            s.cfa = QByteArray("\1\3\0\2\1\3\2\0", 8);
            s.cfaRows = 4;
            s.cfaCols = 2;
            s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
            s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
        }
        if (c.mono) {
            s.photometric = 34892;
            s.cfa.clear();
            s.cfaRows = s.cfaCols = 0;
            s.colorMatrix1.clear();
        }
        // Files that say so are refused by the record or by the reader.
        std::unique_ptr<ReducedLoaded> l;
        // If opening throws, `l` stays null, and the test for an empty error below keeps it from
        // being used. A record that merely answers false leaves the error empty and so fails the
        // expectation: a refusal has to carry a message.
        QString error = reducedErrorOf([&] { l = openReduced(s); });
        PixelPlane plane;
        if (error.isEmpty() && l->ok) {
            l->record->SetCodec();
            error = reducedErrorOf([&] { l->record->ReadReducedImage(plane, nullptr); });
        }
        EXPECT_FALSE(error.isEmpty());
        // A record that passed its checks with such a combination is refused
        // by the reader before anything is read.
        auto good = openReduced(DngRecipe());
        ASSERT_TRUE(good->ok);
        DngFileStruct& r = *good->record;
        // The fields are changed before SetCodec, so both it and the read see the refused
        // combination.
        r.SamplesPerPixel = c.spp;
        r.cfaLayout = c.layout;
        r.fourColor = c.fourColour;
        r.Monochrome = c.mono;
        r.SetCodec();
        // Taken after SetCodec, so a changed position can only come from the read. Together with
        // the plane's size still being the default, it shows that the refusal came before any
        // work.
        const qint64 before = good->buffer.pos();
        PixelPlane untouched;
        EXPECT_EQ(reducedErrorOf([&] { r.ReadReducedImage(untouched, nullptr); }), QString("Unsupported file"));
        EXPECT_EQ(untouched.size, SizeT<int>());
        EXPECT_EQ(good->buffer.pos(), before);
    }
}

// Both files have sixteen strips or tiles, far more than the two steps allowed, so a read that
// ignored the request would exceed the limit. The limit is 2 and not 1 to leave room for one more
// step after the request.
TEST(DngReduced, CancelStopsWithinOneRowOrTile)
{
    struct Counting : ProgressData {
        void step() override
        {
            ProgressData::step();
            ++steps;
            cancel = true;  // asked to stop after the first row or tile
        }
        int steps = 0;
    };
    for (bool tiled : {false, true}) {
        DngRecipe s;
        s.width = 64;
        s.height = 64;
        if (tiled)
            s.tileWidth = s.tileLength = 16;
        else
            s.rowsPerStrip = 4;
        auto l = openReduced(s);
        ASSERT_TRUE(l->ok);
        l->record->SetCodec();
        Counting progress;
        PixelPlane plane;
        EXPECT_EQ(reducedErrorOf([&] { l->record->ReadReducedImage(plane, &progress); }), QString("Canceled by user"))
            << tiled;
        EXPECT_LE(progress.steps, 2) << tiled;
        // The read ends by an exception here, and no stage may remain open in the progress object
        // afterwards.
        EXPECT_TRUE(progress.stages.empty()) << tiled;
    }
}

} // namespace DngReducedTestFile
