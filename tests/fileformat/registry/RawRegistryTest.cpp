#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "fileformat/registry/FileFormatManager.h"
#include "tests/fileformat/raw/RawTestFiles.h"

namespace RawRegistryTestFile {

namespace {

// "Cannot be opened yet" only for kinds whose entries refuse every file: a
// .srw, .rw2, .pef or .dng that is none is a bad file, a .raf or .orf that
// passes its signature and ends is a damaged one.
TEST(RawFrame, RegistryMessageForRefusedKinds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* file;
        QByteArray content;
        const char* error;
    };
    const Case cases[] = {
        {"a.srw", "II*\0junk", "Bad File Format"},
        {"b.rw2", "IIU\0junk", "Bad File Format"},
        {"e.raf", "FUJIFILMjunk", "Read error!"},
        {"c.nef", "II*\0junk", "Camera raw files (Nikon raw format) cannot be opened yet"},
        {"d.orf", "IIRO\0junk", "Damaged file!"},
        {"e.pef", "II*\0junk", "Bad File Format"},
        {"f.dng", "II*\0junk", "Bad File Format"},
    };
    Ombri::Document::FileFormat::FileFormatManager registry;
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.file);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        Ombri::DataStorage::PixelPlane plane;
        Ombri::Document::shared_ptr<Ombri::Document::MetaData> md(new Ombri::Document::MetaData);
        EXPECT_FALSE(registry.LoadPlane(path, plane, md, nullptr, nullptr)) << c.file;
        EXPECT_EQ(registry.lastError(), QString(c.error)) << c.file;
    }
    // A TIFF of another make named .srw: the Samsung entry refuses it as a bad
    // file, and so does every other entry (the TIFF reader takes only files
    // named as TIFF); a JPEG named .srw shows that the registry goes on past
    // the Samsung entry.
    {
        OmbriTest::RawBuild::Dir tiff;
        tiff.setText(271, "OTHER").setLong(256, {8}).setLong(257, {6}).set(258, {8}).set(259, {1}).set(262, {1});
        tiff.set(277, {1}).setLong(278, {6});
        tiff.strips = {QByteArray(48, char(90))};
        struct Named {
            const char* file;
            QByteArray content;
            bool opens;
        };
        const Named named[] = {{"other.srw", OmbriTest::RawBuild::buildRaw(false, {tiff}), false},
                               {"other.tif", OmbriTest::RawBuild::buildRaw(false, {tiff}), true},
                               {"jpeg.srw", OmbriTest::RawBuild::jpegPreview(8, 6), true}};
        for (const Named& n : named) {
            const QString path = dir.filePath(n.file);
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(n.content);
            out.close();
            Ombri::DataStorage::PixelPlane plane;
            Ombri::Document::shared_ptr<Ombri::Document::MetaData> md(new Ombri::Document::MetaData);
            EXPECT_EQ(registry.LoadPlane(path, plane, md, nullptr, nullptr), n.opens) << n.file;
            if (n.opens) {
                EXPECT_EQ(plane.size, Ombri::SizeT<int>(8, 6)) << n.file;
                EXPECT_NE(md->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("SRW")) << n.file;
            } else {
                EXPECT_EQ(registry.lastError(), QString("Bad File Format")) << n.file;
            }
        }
    }
    // A good Samsung file opens through the registry.
    const QString good = dir.filePath("e.srw");
    QFile out(good);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    OmbriTest::RawBuild::SrwRecipe s;
    s.data = OmbriTest::RawBuild::plainSamples(OmbriTest::RawBuild::ramp(64, 48, OmbriTest::RawBuild::kGRBG, 4000));
    out.write(OmbriTest::RawBuild::makeSrw(s));
    out.close();
    Ombri::DataStorage::PixelPlane plane;
    Ombri::Document::shared_ptr<Ombri::Document::MetaData> md(new Ombri::Document::MetaData);
    ASSERT_TRUE(registry.LoadPlane(good, plane, md, nullptr, nullptr)) << registry.lastError().toStdString();
    EXPECT_EQ(plane.size, Ombri::SizeT<int>(64, 46));
    EXPECT_EQ(md->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("SRW"));
}

// Pentax and Olympus files open through the registry.
TEST(RawFrame, RegistryOpensPefAndOrf)
{
    using namespace OmbriTest::RawBuild;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PefRecipe pef;
    pef.strips = {plainSamples(ramp(64, 48, kGRBG, 4000))};
    OrfRecipe orf;
    orf.bits = 16;
    orf.note = OrfRecipe::Short;
    orf.main.set(0x0000, {1});
    orf.strips = {plainSamples(ramp(64, 48, kRGGB, 4000))};
    Ombri::Document::FileFormat::FileFormatManager registry;
    const std::pair<const char*, QByteArray> files[] = {{"a.pef", makePef(pef)}, {"b.orf", makeOrf(orf)}};
    for (const auto& file : files) {
        const QString path = dir.filePath(file.first);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
        out.close();
        Ombri::DataStorage::PixelPlane plane;
        Ombri::Document::shared_ptr<Ombri::Document::MetaData> md(new Ombri::Document::MetaData);
        ASSERT_TRUE(registry.LoadPlane(path, plane, md, nullptr, nullptr)) << registry.lastError().toStdString();
        EXPECT_EQ(plane.size, Ombri::SizeT<int>(64, 48)) << file.first;
        EXPECT_EQ(md->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
                  QString(file.first + 2).toUpper()) << file.first;
    }
}


} // namespace

} // namespace RawRegistryTestFile
