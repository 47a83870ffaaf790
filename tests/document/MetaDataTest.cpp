/*
 * Builds small trees of named sections with name/value pairs and checks how slash-separated paths
 * reach them. MetaData normalises a path and walks down from its root: rwGetSection creates what
 * is absent, GetSection and DeleteSection work on what is there. Copies share the whole tree by
 * pointer until a write path is requested, so several tests compare section addresses as well as
 * values. Where log messages matter, the capture object has to be constructed before the call that
 * logs.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/MetaData.h"
#include "tests/common/LogCapture.h"

namespace MetaDataTestFile {

using namespace Ombri::Document;

TEST(MetaData, PathNormalisationTable)
{
    struct Row {
        const char* name;
        const char* path;
        const char* expected;
    } rows[] = {
        {"plain", "EXIF", "EXIF"},
        {"leading slash", "/EXIF", "EXIF"},
        {"blanks and slashes around", " \t/EXIF/ \n", "EXIF"},
        {"inner text kept", "/TMP/FileHints/", "TMP/FileHints"},
        {"only blanks and slashes", " / // ", ""},
        {"double slash inside kept", "/A//B", "A//B"},
    };
    // Trimming works on the ends alone and takes slashes and white space in any mix: " / // "
    // shrinks to an empty string, while "/A//B" loses just its first slash. The empty component
    // inside is left for the section walk to reject.
    for (const Row& r : rows) {
        char buf[kMaxSectionPath];
        ASSERT_TRUE(GetNativeSecName(r.path, buf, sizeof buf)) << r.name;
        EXPECT_STREQ(buf, r.expected) << r.name;
    }
}

TEST(MetaData, RootPathsAndCase)
{
    MetaData md;
    EXPECT_EQ(md.objectName(), QStringLiteral("MetaData"));
    EXPECT_STREQ(md.metaObject()->className(), "Ombri::Document::MetaData");
    // A path that normalises to nothing, or a null path, means the root here.
    EXPECT_EQ(md.GetSection(" / ").get(), md.root().get());
    EXPECT_TRUE(md.IsExistSection(nullptr));
    {
        OmbriTest::LogCapture log;
        // Asked on a section itself, the same empty path names no child, so the answer is null,
        // and it is not logged as an error.
        EXPECT_TRUE(md.root()->GetSection(" / ").isNull());
        EXPECT_TRUE(log.criticals().isEmpty());
    }
    // The section does not exist yet and is created. Its stored path has a leading slash and no
    // trailing one, however the caller wrote it.
    MetaDataSection::ptr_t& exif = md.rwGetSection("/EXIF/");
    ASSERT_FALSE(exif.isNull());
    EXPECT_EQ(exif->path(), QByteArray("/EXIF"));
    EXPECT_EQ(exif->name(), QByteArray("EXIF"));
    // Lookup ignores case and yields the same object, not an equal one.
    EXPECT_EQ(md.GetSection("exif").get(), md.GetSection("/EXIF").get());
    EXPECT_STREQ(exif->metaObject()->className(), "Ombri::Document::MetaDataSection");
}

TEST(MetaData, DoubleSlashLogsBothMessagesAndKeepsFirstComponent)
{
    MetaData md;
    OmbriTest::LogCapture log;
    // The walk takes A, is left with "/B", and stops because that rest begins with a slash.
    EXPECT_TRUE(md.rwGetSection("/A//B").isNull());
    const QStringList c = log.criticals();
    ASSERT_EQ(c.size(), 2);
    // The inner message comes first and shows the unresolved rest; the second shows the full path
    // as given. Both are trimmed because the logged text ends in a line break.
    EXPECT_EQ(c[0].trimmed(), QStringLiteral("Invalid section path '/B'"));
    EXPECT_EQ(c[1].trimmed(), QStringLiteral("Invalid subsection path: '/A//B'"));
    // A failed walk is not rolled back: A was created before the bad component was met and stays,
    // empty.
    const MetaDataSection::ptr_t& a = md.GetSection("/A");
    ASSERT_FALSE(a.isNull());
    EXPECT_TRUE(a->children().empty());
    EXPECT_TRUE(a->values().empty());
}

TEST(MetaData, ValuesKeepFirstNameAndPlace)
{
    MetaData md;
    MetaDataSection::ptr_t& std = md.rwGetSection("/STD");
    // SetValue returns true when it replaced an existing value, so false means "added", not
    // "failed".
    EXPECT_FALSE(std->SetValue("Author", QVariant(1)));
    EXPECT_FALSE(std->SetValue("Width", QVariant(2)));
    EXPECT_TRUE(std->SetValue("AUTHOR", QVariant(3)));
    ASSERT_EQ(std->values().size(), 2u);
    // Replacing through "AUTHOR" changes the value but keeps the first spelling and the position
    // in the list.
    EXPECT_EQ(std->values()[0].first, QByteArray("Author"));
    EXPECT_EQ(std->GetValue("author").toInt(), 3);
    EXPECT_FALSE(std->GetValue("Height").isValid());
    // An invalid variant still makes an entry. GetValue also returns an invalid variant for an
    // absent name, so IsExistValue is the way to tell the two apart.
    EXPECT_FALSE(std->SetValue("Empty", QVariant()));
    EXPECT_TRUE(std->IsExistValue("empty"));
}

TEST(MetaData, DeleteRootIsRefusedAndDeleteKeepsOrder)
{
    MetaData md;
    md.rwGetSection("/A");
    md.rwGetSection("/B");
    md.rwGetSection("/C");
    EXPECT_FALSE(md.DeleteSection("/"));
    EXPECT_EQ(md.root()->children().size(), 3u);
    EXPECT_TRUE(md.DeleteSection("b"));
    ASSERT_EQ(md.root()->children().size(), 2u);
    // With B gone, C moves from index 2 to index 1; the order of the others is kept.
    EXPECT_EQ(md.root()->children()[1]->name(), QByteArray("C"));
    EXPECT_FALSE(md.DeleteSection("/B"));
    OmbriTest::LogCapture log;
    // A still exists, so the walk gets past it and fails on "/X", which is what the message names.
    EXPECT_FALSE(md.DeleteSection("/A//X"));
    EXPECT_TRUE(log.containsCritical(QStringLiteral("Invalid section path '/X'\n")));
}

TEST(MetaData, CopyDetachesOnlyTheWrittenPath)
{
    MetaData source;
    source.rwGetSection("/STD")->SetValue("Width", 10);
    source.rwGetSection("/EXIF")->SetValue("DateTimeOriginal", QStringLiteral("x"));
    source.rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("PNG"));
    MetaData copy(source);
    EXPECT_EQ(copy.root().get(), source.root().get());
    // These addresses stay comparable because source keeps its sections alive for the whole test.
    const MetaDataSection* exifBefore = source.GetSection("/EXIF").get();
    const MetaDataSection* tmpBefore = source.GetSection("/TMP").get();
    // The write path gives copy its own root and its own /STD. The siblings are not cloned; the
    // new root points at the same /EXIF and /TMP as the old one.
    copy.rwGetSection("/STD")->SetValue("Width", 20);
    EXPECT_EQ(source.GetSection("/STD")->GetValue("Width").toInt(), 10);
    EXPECT_EQ(copy.GetSection("/STD")->GetValue("Width").toInt(), 20);
    EXPECT_NE(copy.root().get(), source.root().get());
    EXPECT_EQ(copy.GetSection("/EXIF").get(), exifBefore);
    EXPECT_EQ(copy.GetSection("/TMP").get(), tmpBefore);
    // A deeper write detaches /TMP and /TMP/FileHints only.
    copy.rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("TIFF"));
    EXPECT_NE(copy.GetSection("/TMP").get(), tmpBefore);
    EXPECT_EQ(copy.GetSection("/EXIF").get(), exifBefore);
    EXPECT_EQ(source.GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PNG"));
}

TEST(MetaData, FindByValueNameDepthFirst)
{
    MetaData md;
    md.rwGetSection("/TMP/IFD0")->SetValue("DateTime", 1);
    md.rwGetSection("/STD")->SetValue("DateTime", 2);
    md.rwGetSection("/TMP")->SetValue("datetime", 3);
    // The stale entry shows that the output vector is cleared first, not appended to.
    std::vector<QString> out{QStringLiteral("stale")};
    // With false the search ends at the first hit. /TMP wins although its value was set last,
    // because a section's own values are looked at before its children, and /TMP was created
    // before /STD.
    md.FindByValueName("DateTime", out, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], QStringLiteral("/TMP"));
    md.FindByValueName("DateTime", out, true);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], QStringLiteral("/TMP"));
    EXPECT_EQ(out[1], QStringLiteral("/TMP/IFD0"));
    EXPECT_EQ(out[2], QStringLiteral("/STD"));
    // An empty name matches nothing, yet the earlier results are still cleared.
    md.FindByValueName("", out, true);
    EXPECT_TRUE(out.empty());
}

TEST(MetaData, PathLengthLimit)
{
    MetaData md;
    // 4095 characters is the longest path accepted. The limit counts the normalised text, so the
    // same name inside two slashes, 4097 characters, still fits.
    const std::string ok(4095, 'a');
    EXPECT_FALSE(md.rwGetSection(ok.c_str()).isNull());
    EXPECT_FALSE(md.GetSection(("/" + ok + "/").c_str()).isNull());
    const std::string tooLong(4096, 'b');
    OmbriTest::LogCapture log;
    EXPECT_TRUE(md.rwGetSection(tooLong.c_str()).isNull());
    EXPECT_TRUE(md.GetSection(tooLong.c_str()).isNull());
    EXPECT_FALSE(md.DeleteSection(tooLong.c_str()));
    // The refused path created nothing; the one child is the section made above.
    EXPECT_EQ(md.root()->children().size(), 1u);
}

TEST(MetaData, RemoveValueTakesOneValueAndLeavesCopiesAlone)
{
    MetaData source;
    MetaDataSection::ptr_t& exif = source.rwGetSection("/EXIF");
    exif->SetValue("Make", QStringLiteral("m"));
    exif->SetValue("BodySerialNumber", QStringLiteral("123"));
    exif->SetValue("ExposureTime", 0.01);
    source.rwGetSection("/EXIF/Sub")->SetValue("BodySerialNumber", QStringLiteral("456"));
    MetaData copy(source);
    // Asking for the write path detaches the copy's /EXIF before anything is removed from it,
    // which is why source keeps all three values.
    MetaDataSection::ptr_t& copied = copy.rwGetSection("/EXIF");
    EXPECT_TRUE(copied->RemoveValue("bodyserialnumber"));
    // The name is already gone, so the second removal reports false, as does a null name.
    EXPECT_FALSE(copied->RemoveValue("BodySerialNumber"));
    EXPECT_FALSE(copied->RemoveValue(nullptr));
    ASSERT_EQ(copied->values().size(), 2u);
    EXPECT_EQ(copied->values()[0].first, QByteArray("Make"));
    EXPECT_EQ(copied->values()[1].first, QByteArray("ExposureTime"));
    // The child section keeps its own value; the source keeps all of its values.
    EXPECT_EQ(copy.GetSection("/EXIF/Sub")->GetValue("BodySerialNumber").toString(), QStringLiteral("456"));
    EXPECT_EQ(source.GetSection("/EXIF")->GetValue("BodySerialNumber").toString(), QStringLiteral("123"));
    EXPECT_EQ(source.GetSection("/EXIF")->values().size(), 3u);
}

} // namespace MetaDataTestFile
