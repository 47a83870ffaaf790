/*
 * Checks a row of raw format entries against their expected answers, then checks that each refuses
 * input that is not its format. The single test walks one table through the common base class, so
 * the same calls run on each entry. Identity values are compared first; then loads, metadata,
 * thumbnails and saving are tried on a readable buffer with foreign bytes and on a file that does
 * not exist. The entry keeps its last error as state between calls, so the order of calls and
 * resets matters.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <memory>

#include "fileformat/raw/FileFormatArw.h"
#include "fileformat/raw/FileFormatCRW.h"
#include "fileformat/raw/FileFormatCr2.h"
#include "fileformat/raw/FileFormatDng.h"
#include "fileformat/raw/FileFormatKdc.h"
#include "fileformat/raw/FileFormatMos.h"
#include "fileformat/raw/FileFormatNef.h"
#include "fileformat/raw/FileFormatOrf.h"
#include "fileformat/raw/FileFormatPef.h"
#include "fileformat/raw/FileFormatRaf.h"
#include "fileformat/raw/FileFormatRw2.h"
#include "fileformat/raw/FileFormatSRW.h"

namespace RawEntriesTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

// The base pointer lets entries of different classes share one array, and the shared ownership
// keeps them alive as long as the table.
struct Row {
    std::shared_ptr<FileFormatBase> format;
    const char* filter;
    const char* extension;
    eBaseCaps caps;
    int id;
};

TEST(RawEntries, AnswerTheirRowsAndRefuseEveryFile)
{
    const Row rows[] = {
        {std::make_shared<FileFormatCRW>(), "Canon raw format(*.crw)", "crw", 0, 9},
        {std::make_shared<FileFormatCr2>(), "Canon raw format(*.cr2)", "cr2", 0x08, 10},
        {std::make_shared<FileFormatRw2>(), "Panasonic raw format(*.rw2 *.raw *.rwl)", "rw2", 0x08, 16},
        {std::make_shared<FileFormatOrf>(), "Olympus raw format(*.orf)", "orf", 0x08, 13},
        {std::make_shared<FileFormatNef>(), "Nikon raw format(*.nef *.nrw)", "nef", 0x08, 12},
        {std::make_shared<FileFormatArw>(), "Sony raw format(*.arw)", "arw", 0x08, 8},
        {std::make_shared<FileFormatSRW>(), "Samsung raw format(*.srw)", "srw", 0, 17},
        {std::make_shared<FileFormatPef>(), "Pentax raw format(*.pef)", "pef", 0, 14},
        {std::make_shared<FileFormatRaf>(), "Fujifilm raw format(*.raf)", "raf", 0x08, 15},
        {std::make_shared<FileFormatDng>(), "Adobe Digital Negative(*.dng)", "dng", 0x08, 7},
        {std::make_shared<FileFormatKdc>(), "Kodak raw format(*.kdc)", "kdc", 0, 11},
        {std::make_shared<FileFormatMos>(), "Mamiya RAW format(*.mos)", "mos", 0x08, 18},
    };
    for (const Row& r : rows) {
        const FileFormatBase& f = *r.format;
        // The expectations below carry no message of their own, so the extension is what tells
        // which row failed.
        SCOPED_TRACE(r.extension);
        EXPECT_STREQ(f.FilterText(), r.filter);
        EXPECT_STREQ(f.DefaultExtension(), r.extension);
        EXPECT_EQ(f.GetCaps(), r.caps);
        EXPECT_EQ(f.MaxSaveSize(), 0xFFFFFFFFu);
        EXPECT_EQ(f.FormatId(), r.id);

        // The length is given because the literal holds a zero byte at index 3, where a plain C
        // string would end. The bytes open like a little-endian TIFF, so a refusal has to look
        // further than the first four.
        QByteArray bytes("II*\0 not a raw file", 19);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(f.CanLoadFile(&buffer));
        EXPECT_EQ(f.LastError(), QString("Bad File Format"));
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        QImage image;
        ImageInfoStruct info;
        // Clearing the message first proves that the next call sets it, rather than the one left
        // by CanLoadFile.
        f.SetLastError(QString());
        EXPECT_FALSE(f.LoadPlane(&buffer, plane, profile, md, &image, nullptr));
        EXPECT_EQ(f.LastError(), QString("Bad File Format"));
        f.SetLastError(QString());
        EXPECT_FALSE(f.LoadMetaInfo(&buffer, md));
        EXPECT_EQ(f.LastError(), QString("Bad File Format"));
        EXPECT_FALSE(f.GetImageInfo(&buffer, info));
        EXPECT_TRUE(f.GetThumbnailSizes(&buffer).empty());
        EXPECT_FALSE(f.LoadThumbnail(&buffer, image, 64, nullptr));
        EXPECT_FALSE(f.LoadRawData(&buffer, plane, profile, md, nullptr));
        EXPECT_EQ(f.LastError(), QString("Bad File Format"));

        // A device that cannot be read at all.
        QFile missing(QStringLiteral("/nonexistent-folder/x.raw"));
        EXPECT_FALSE(f.CanLoadFile(&missing));
        EXPECT_EQ(f.LastError(), QString("Can not open file"));

        // Saving is refused at both stages: no options object is made, and Save itself returns
        // false.
        EXPECT_TRUE(f.CreateNativeSaveOptions(DataStorage::ColorSpace::RGB, DataStorage::ctUInt8,
                                              SizeT<int>(1, 1), 0, 0).isNull());
        EXPECT_TRUE(f.CreateSaveOptions(DataStorage::ColorSpace::RGB, DataStorage::ctUInt8, SizeT<int>(1, 1), 0, 0)
                        .isNull());
        EXPECT_FALSE(f.Save(FileFormatBase::OptionsPtr(), nullptr));
    }
}

} // namespace

} // namespace RawEntriesTestFile
