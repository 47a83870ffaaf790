/*
 * Develops small flat grey PEF and ORF files, built in memory, through the interface the formats
 * share. Each test loops over containers(), which pairs a format object with a builder whose flag
 * says whether the file gets a usable colour filter pattern. With the pattern, LoadPlane has to
 * return a neutral image; without it, the loads that need the mosaic fail with one fixed message,
 * while metadata and the embedded JPEG stay readable. The format objects keep their last error
 * between calls, so it is cleared where the next message matters.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "fileformat/raw/FileFormatOrf.h"
#include "fileformat/raw/FileFormatPef.h"

#include "RawPlaneChecks.h"
#include "RawTestFiles.h"

namespace PefOrfDevelopTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
using OmbriTest::RawCheck::channelOf;

QByteArray greyPef(bool cfa)
{
    PefRecipe s;
    s.strips = {plainSamples(flatGrey(64, 48, 1500))};
    s.blackLevel = {0, 0, 0, 0};  // a flat field's estimate would be the field itself
    // The pattern declares 2 x 2 cells but brings only three colours, so it is present yet
    // incomplete; the ORF builder removes its pattern altogether. The length is explicit because
    // the text contains zero bytes.
    if (!cfa)
        s.cfa = QByteArray("\x00\x02\x00\x02\x01\x00\x02", 7);
    s.preview2 = jpegPreview(160, 120);
    return makePef(s);
}

QByteArray greyOrf(bool cfa, bool interlaced = false)
{
    OrfRecipe s;
    s.bits = 16;
    s.note = OrfRecipe::Short;
    s.main.set(0x0000, {1}).set(0x1012, {0, 0, 0, 0});
    s.cfa = exifCfa(kGRBG);
    if (!cfa)
        s.cfa.clear();
    const Rows rows = flatGrey(64, 48, 1500);
    // The first strip takes rows 0, 2, ... 46 and the second rows 1, 3, ... 47, so each holds 24
    // of the 48 rows, which rowsPerStrip has to match.
    if (interlaced) {
        Rows even, odd;
        for (uint32_t y = 0; y < 48; ++y)
            (y % 2 ? odd : even).push_back(rows[y]);
        s.photometric = 2;
        s.rowsPerStrip = 24;
        s.strips = {plainSamples(even), plainSamples(odd)};
    } else {
        s.strips = {plainSamples(rows)};
    }
    s.thumbnail = jpegPreview(160, 120);
    return makeOrf(s);
}

struct Container {
    // The first three letters matter: they are compared with the FileFormat hint, and "ORF"
    // selects the extra preview check.
    const char* name;
    std::shared_ptr<FileFormatBase> entry;
    std::function<QByteArray(bool)> make;
};

// Creates new format objects on each call, so no error text passes from one test to the other or
// between the two ORF entries.
std::vector<Container> containers()
{
    return {
        {"PEF", std::make_shared<FileFormatPef>(), greyPef},
        {"ORF", std::make_shared<FileFormatOrf>(), [](bool cfa) { return greyOrf(cfa); }},
        {"ORF interlaced", std::make_shared<FileFormatOrf>(), [](bool cfa) { return greyOrf(cfa, true); }},
    };
}

TEST(PefOrfDevelop, FlatGreyDevelopsToGrey)
{
    for (const Container& c : containers()) {
        MemoryFile f(c.make(true));
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        ASSERT_TRUE(c.entry->LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr))
            << c.name << ": " << c.entry->LastError().toStdString();
        ASSERT_EQ(plane.size, SizeT<int>(64, 48)) << c.name;
        const std::vector<uint16_t> r = channelOf(plane, 0), g = channelOf(plane, 1), b = channelOf(plane, 2);
        int worst = 0;
        for (size_t i = 0; i < r.size(); ++i)
            worst = std::max({worst, std::abs(int(r[i]) - int(g[i])), std::abs(int(b[i]) - int(g[i]))});
        // Allows for small rounding differences between the channels on the 16-bit scale.
        EXPECT_LE(worst, 16) << c.name;
        // A black plane would pass the grey check too, so the green level has to be well above
        // zero.
        EXPECT_GT(g[r.size() / 2], 1000) << c.name;
        EXPECT_EQ(md->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
                  QString(c.name).left(3)) << c.name;
    }
}

// Without a usable colour pattern no mosaic is developed, while the file's
// information and its embedded preview still read.
TEST(PefOrfDevelop, MissingColourPatternFailsOnlyTheMosaic)
{
    const QString message("Unsupported file: no colour filter pattern");
    for (const Container& c : containers()) {
        const QByteArray bytes = c.make(false);
        {
            MemoryFile f(bytes);
            DataStorage::PixelPlane plane;
            FileFormatBase::ProfilePtr profile;
            shared_ptr<MetaData> md(new MetaData);
            EXPECT_FALSE(c.entry->LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr)) << c.name;
            EXPECT_EQ(c.entry->LastError(), message) << c.name;
            // Cleared so that LoadRawData has to set the message itself.
            c.entry->SetLastError(QString());
            EXPECT_FALSE(c.entry->LoadRawData(&f.buffer, plane, profile, md, nullptr)) << c.name;
            EXPECT_EQ(c.entry->LastError(), message) << c.name;
            // Runs on the buffer that two failed loads have already used, so the metadata must
            // read regardless of what they did.
            EXPECT_TRUE(c.entry->LoadMetaInfo(&f.buffer, md)) << c.name;
        }
        MemoryFile f(bytes);
        ImageInfoStruct info;
        EXPECT_TRUE(c.entry->GetImageInfo(&f.buffer, info)) << c.name;
        EXPECT_EQ(info.width, 64) << c.name;
        QImage image;
        // 160 is the JPEG's own width, so the embedded preview is enough and no mosaic is needed.
        EXPECT_TRUE(c.entry->LoadThumbnail(&f.buffer, image, 160, nullptr)) << c.name;
        // Asked larger than the JPEG, the Olympus preview is a half-size development.
        c.entry->SetLastError(QString());
        const bool large = c.entry->LoadThumbnail(&f.buffer, image, 400, nullptr);
        // No result is asserted for PEF, which takes its largest embedded preview when none
        // reaches the requested size.
        if (QByteArray(c.name).startsWith("ORF")) {
            EXPECT_FALSE(large) << c.name;
            EXPECT_EQ(c.entry->LastError(), message) << c.name;
        }
    }
}

} // namespace

} // namespace PefOrfDevelopTestFile
