// The profile header, the tag table and the layout of a saved profile; the
// version 4 profile ID; dates; the media points.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include "cmm/IccRecords.h"
#include "datastorage/core/SmartPtr.h"
#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileTestUtil.h"
#include "tests/common/LogCapture.h"

namespace ProfileHeaderTestFile {

using namespace Ombri::CMM;
using namespace IccFixture;
using ProfileTest::LoadBytes;
using ProfileTest::SaveBytes;

namespace {

// Checks how cProfile reads and writes the fixed part of a profile, mostly by sending fixture
// bytes in through LoadBytes and out through SaveBytes, then comparing fields or raw bytes at
// known offsets. MinimalProfile supplies the usual input, a header with a single white point tag.
// Expected values that need arithmetic, the profile ID and the inverse of the adaptation matrix,
// are worked out by helpers here, so the engine is not measured against itself. Tests that expect
// a logged failure hold a LogCapture while it happens. No state passes from one test to the next.
QByteArray MinimalProfile(const Header& h = Header())
{
    return BuildProfile(h, {{Sig("wtpt"), XYZTag(0.9642, 1.0, 0.8249)}});
}

// The MD5 of a saved profile with the flags, the intent and the ID set to zero,
// computed here from the bytes alone.
QByteArray IndependentProfileId(QByteArray bytes)
{
    // The array is a copy, so the caller's saved bytes keep their flags, intent and ID for later
    // checks.
    for (int i = 44; i < 48; ++i)
        bytes[i] = 0;
    for (int i = 64; i < 68; ++i)
        bytes[i] = 0;
    for (int i = 84; i < 100; ++i)
        bytes[i] = 0;
    // The hash runs over the whole file, tag table, tags and padding included, so any other byte
    // that differs gives another ID.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Inverse of a 3x3 matrix by the adjugate, in double.
void Invert3(const double m[3][3], double out[3][3])
{
    // Expansion along the first row. A singular matrix would mean a division by zero below; the
    // one matrix passed in this suite has a determinant of about 0.78.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                       - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                       + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Each entry is the cofactor of the transposed position over the determinant, with the minus
    // signs folded in by swapping the two products. The input is read up to the last line, so the
    // result must go to a different array.
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
}

} // namespace

TEST(ProfileHeader, DefaultsOfANewProfile)
{
    // The creation time drops its milliseconds, so it can lie before the moment the profile was
    // made. Made at 12:00:00.700 it reads 12:00:00.000, which the 999 ms of slack still accept.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-999);
    cProfile p;
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // A new profile has no device class yet: the field is all ones rather than a signature.
    EXPECT_EQ(p.deviceClass, 0xFFFFFFFFu);
    EXPECT_EQ(p.colorSpace, Sig("RGB "));
    EXPECT_EQ(p.pcs, Sig("XYZ "));
    EXPECT_EQ(p.renderingIntent, 0u);
    EXPECT_EQ(p.version, 0x02300000u);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.attributes, 0u);
    EXPECT_EQ(p.cmmId, Sig("OMBR"));
    EXPECT_EQ(p.platform, Sig("APPL"));
    EXPECT_EQ(p.manufacturer, Sig("OMBR"));
    EXPECT_EQ(p.model, 0u);
    EXPECT_EQ(p.creator, Sig("OMBR"));
    EXPECT_FLOAT_EQ(p.illuminant.X, 0.9642f);
    EXPECT_FLOAT_EQ(p.mediaWhitePoint.Z, 0.8249f);
    EXPECT_EQ(p.mediaBlackPoint.Y, 0.0f);
    // The media points above therefore come from the constructor, not from tags.
    EXPECT_TRUE(p.tags.empty());
    for (uint8_t b : p.profileId)
        EXPECT_EQ(b, 0);
    // The creation time is now, in UTC, in whole seconds.
    EXPECT_EQ(p.created.timeSpec(), Qt::UTC);
    EXPECT_EQ(p.created.time().msec(), 0);
    EXPECT_LE(before, p.created);
    EXPECT_LE(p.created, after);
}

// The fields set here differ from the defaults of a new profile, so a field that Load skipped
// would show. The signatures, model and attributes not set here come from the fixture's own
// header.
TEST(ProfileHeader, LoadReadsEveryHeaderField)
{
    Header h;
    h.version = 0x04200000;
    h.deviceClass = Sig("prtr");
    h.colorSpace = Sig("CMYK");
    h.pcs = Sig("Lab ");
    h.flags = 0x00010003;
    h.intent = 2;
    h.illuminant[0] = 0.9505;
    h.illuminant[1] = 1.0;
    h.illuminant[2] = 1.089;
    // Sixteen different values, so a shifted or reordered ID is caught, not just a missing one.
    for (int i = 0; i < 16; ++i)
        h.id[i] = uint8_t(0xA0 + i);
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, MinimalProfile(h)));
    EXPECT_EQ(p.cmmId, Sig("test"));
    EXPECT_EQ(p.version, 0x04200000u);
    EXPECT_EQ(p.deviceClass, Sig("prtr"));
    EXPECT_EQ(p.colorSpace, Sig("CMYK"));
    EXPECT_EQ(p.pcs, Sig("Lab "));
    EXPECT_EQ(p.platform, Sig("APPL"));
    EXPECT_EQ(p.flags, 0x00010003u);
    EXPECT_EQ(p.manufacturer, Sig("none"));
    EXPECT_EQ(p.model, 0x12345678u);
    EXPECT_EQ(p.attributes, 0xA0B0C0D001020304u);
    EXPECT_EQ(p.renderingIntent, 2u);
    EXPECT_EQ(p.creator, Sig("fixt"));
    // The header stores these numbers in steps of 1/65536, so one step is the tolerance.
    EXPECT_NEAR(p.illuminant.X, 0.9505, 1.0 / 65536);
    EXPECT_NEAR(p.illuminant.Z, 1.089, 1.0 / 65536);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p.profileId[size_t(i)], 0xA0 + i) << "profile ID byte " << i;
    // The header date is UTC.
    EXPECT_EQ(p.created, QDateTime(QDate(2021, 3, 14), QTime(15, 9, 26), Qt::UTC));
    EXPECT_EQ(p.created.timeSpec(), Qt::UTC);
}

TEST(ProfileHeader, SaveAndLoadKeepTheHeaderBytes)
{
    struct Field {
        const char* name;
        int offset;
        int length;
    };
    // The list covers bytes 4 to 83 without a gap. The size before them and the ID and reserved
    // bytes after them are checked on their own, as a save may change them.
    const Field fields[] = {{"cmm", 4, 4},        {"version", 8, 4},      {"class", 12, 4},
                            {"colour space", 16, 4}, {"pcs", 20, 4},      {"date", 24, 12},
                            {"magic", 36, 4},     {"platform", 40, 4},    {"flags", 44, 4},
                            {"manufacturer", 48, 4}, {"model", 52, 4},    {"attributes", 56, 8},
                            {"intent", 64, 4},    {"illuminant", 68, 12}, {"creator", 80, 4}};
    Header h;
    h.flags = 0x3;
    h.intent = 1;
    // The lower half of the attributes: transparency, matte, negative, black and white.
    h.attributes[1] = 0x0000000F;
    const QByteArray original = MinimalProfile(h);
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, original));
    const QByteArray saved = SaveBytes(p);
    ASSERT_FALSE(saved.isEmpty());
    // Compared as hex text, so a failure prints readable bytes.
    for (const Field& f : fields)
        EXPECT_EQ(saved.mid(f.offset, f.length).toHex(), original.mid(f.offset, f.length).toHex()) << f.name;
    // A version 2 profile has no ID.
    EXPECT_EQ(saved.mid(84, 44), QByteArray(44, '\0'));
    // The size field must give the length actually written, so it is compared with the saved bytes
    // and not with the original.
    EXPECT_EQ(Get32(saved, 0), uint32_t(saved.size()));
}

TEST(ProfileHeader, DatesAreWrittenInUtc)
{
    cProfile p;
    // The profile needs at least one tag to be loaded back, since a tag count of zero makes Load
    // fail.
    p.SetTag(Sig("wtpt"), new sCIEXYZ(sCIEXYZ::D50()));
    // 23:30 at UTC+5 is 18:30 UTC the same day; 02:00 at UTC-3 is 05:00 UTC.
    struct Case {
        const char* name;
        QDateTime when;
        unsigned expected[6];
    };
    // The first case falls on a leap day. The second crosses a year: 22:00 on 31 December 2019 at
    // UTC-3 is 01:00 on 1 January 2020, so every date number except the seconds and minutes moves.
    const Case cases[] = {
        {"east of Greenwich", QDateTime(QDate(2020, 2, 29), QTime(23, 30, 15), Qt::OffsetFromUTC, 5 * 3600),
         {2020, 2, 29, 18, 30, 15}},
        {"west of Greenwich", QDateTime(QDate(2019, 12, 31), QTime(22, 0, 0), Qt::OffsetFromUTC, -3 * 3600),
         {2020, 1, 1, 1, 0, 0}},
        {"already UTC", QDateTime(QDate(2001, 4, 1), QTime(0, 0, 1), Qt::UTC), {2001, 4, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        p.created = c.when;
        const QByteArray saved = SaveBytes(p);
        ASSERT_FALSE(saved.isEmpty()) << c.name;
        // Six 16-bit numbers from byte 24 on: year, month, day, hour, minute, second.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Get16(saved, 24 + 2 * i), c.expected[i]) << c.name << ", date number " << i;
        cProfile back;
        ASSERT_TRUE(LoadBytes(back, saved)) << c.name;
        // QDateTime compares instants, so the UTC time read back equals the original with its own
        // offset.
        EXPECT_EQ(back.created, c.when) << c.name;
    }
}

TEST(ProfileHeader, IlluminantOnAHundredScaleComesBackToOne)
{
    struct Case {
        const char* name;
        double in[3];
        double expected[3];
    };
    // The expected values follow from dividing all three by ten as long as every one is above 2.
    // 250, 300, 21 becomes 25, 30, 2.1 and then 2.5, 3, 0.21, where 0.21 ends it; with 210 as the
    // last value the second step leaves 2.1, so a third follows.
    const Case cases[] = {
        {"0..1 scale", {0.9642, 1.0, 0.8249}, {0.9642, 1.0, 0.8249}},
        {"0..100 scale", {96.42, 100.0, 82.49}, {0.9642, 1.0, 0.8249}},
        {"one value at 2 or below stops the scaling", {30.0, 3.0, 1.5}, {30.0, 3.0, 1.5}},
        {"two steps", {250.0, 300.0, 21.0}, {2.5, 3.0, 0.21}},
        {"three steps", {250.0, 300.0, 210.0}, {0.25, 0.3, 0.21}},
    };
    for (const Case& c : cases) {
        Header h;
        for (int i = 0; i < 3; ++i)
            h.illuminant[i] = c.in[i];
        cProfile p;
        ASSERT_TRUE(LoadBytes(p, MinimalProfile(h))) << c.name;
        const float got[3] = {p.illuminant.X, p.illuminant.Y, p.illuminant.Z};
        // The tolerance is 2e-4 up to an expected value of 1 and grows in proportion above it, so
        // 30 may be off by 0.006.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 2e-4 * std::max(1.0, c.expected[i])) << c.name << ", component " << i;
    }
}

TEST(ProfileHeader, XYZNumbersRoundHalfAwayFromZero)
{
    struct Case {
        const char* name;
        float value;
        int32_t expected;
    };
    // The two half steps tell the rounding rules apart: rounding to even would give 0 for both,
    // and adding a half and rounding down would give 0 for the negative one. 0.9642 * 65536 is
    // 63189.8, hence 63190.
    const Case cases[] = {{"one", 1.0f, 65536},
                          {"half a step up", 0.5f / 65536.0f, 1},
                          {"half a step down", -0.5f / 65536.0f, -1},
                          {"D50 X", 0.9642f, 63190},
                          {"negative", -1.25f, -81920}};
    for (const Case& c : cases) {
        icXYZNumber n;
        Set(n, sCIEXYZ(c.value, c.value, c.value));
        EXPECT_EQ(n.X, c.expected) << c.name;
        EXPECT_EQ(n.Z, c.expected) << c.name;
    }
}

TEST(ProfileHeader, WriteAlignmentPadsToFourBytes)
{
    // Starts from 0 to 8 meet each remainder of 4 at least twice, including 0, 4 and 8, where
    // nothing may be added.
    for (int start = 0; start < 9; ++start) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        QDataStream s(&buffer);
        s.writeRawData(QByteArray(start, 'x').constData(), start);
        ASSERT_TRUE(WriteAlignment(s)) << "from " << start;
        // The next multiple of four: from 5 it is 8, so three zero bytes are due.
        const int expected = (start + 3) / 4 * 4;
        EXPECT_EQ(bytes.size(), expected) << "from " << start;
        EXPECT_EQ(bytes.mid(start), QByteArray(expected - start, '\0')) << "from " << start;
    }
}

TEST(ProfileHeader, SavedLayoutAlignsTagsAndCountsSizesWithoutPadding)
{
    cProfile p;
    // Raw tags of odd sizes, in an order unlike signature order.
    const struct {
        const char* sig;
        int size;
    } raws[] = {{"zzz1", 9}, {"aaa1", 13}, {"mmm1", 10}, {"bbb1", 8}, {"ccc1", 11}};
    for (const auto& r : raws) {
        // The contents count up from 0x41 and are never zero, so a data byte cannot pass for
        // padding.
        QByteArray block(r.size, '\0');
        for (int i = 0; i < r.size; ++i)
            block[i] = char(0x41 + i);
        p.SetTag(Sig(r.sig), new QByteArray(block));
    }
    const QByteArray saved = SaveBytes(p);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(Get32(saved, 0), uint32_t(saved.size()));
    const std::vector<Entry> table = TagTable(saved);
    ASSERT_EQ(table.size(), 5u);
    // 132 + 60 = 192, already a multiple of four, so no padding stands between the table and the
    // first tag.
    EXPECT_EQ(table[0].offset, 132u + 12u * 5u) << "the first tag follows the table";
    for (size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(table[i - 1].sig, table[i].sig) << "table in signature order at " << i;
        }
        EXPECT_EQ(table[i].offset % 4, 0u) << ProfileTest::SigName(table[i].sig);
        // Tag returns an untyped pointer. The cast holds because each of these tags was stored as
        // a QByteArray above.
        const QByteArray& expected = *static_cast<const QByteArray*>(p.Tag(table[i].sig));
        EXPECT_EQ(table[i].size, uint32_t(expected.size())) << ProfileTest::SigName(table[i].sig);
        EXPECT_EQ(saved.mid(int(table[i].offset), int(table[i].size)), expected) << ProfileTest::SigName(table[i].sig);
        // The padding after each tag is zero and not counted.
        const uint32_t end = table[i].offset + table[i].size;
        // After the last tag the end of the file stands in for the next offset, so the final
        // padding is checked too.
        const uint32_t next = i + 1 < table.size() ? table[i + 1].offset : uint32_t(saved.size());
        // The tag of 13 bytes is first in order: it runs from 192 to 205 and the next starts at
        // 208. The 8-byte tag after it ends at 216 and gets no padding.
        EXPECT_EQ(next, (end + 3) / 4 * 4) << ProfileTest::SigName(table[i].sig);
        EXPECT_EQ(saved.mid(int(end), int(next - end)), QByteArray(int(next - end), '\0'));
    }
}

TEST(ProfileHeader, Version4SaveWritesTheMd5ProfileId)
{
    // Both a 4.2 and a plain 4.0 profile, so the ID is seen to start at 4.0 itself.
    for (const uint32_t version : {0x04200000u, 0x04000000u}) {
        Header h;
        h.version = version;
        h.flags = 0x00000003; // non-zero flags and intent must not enter the hash
        h.intent = 3;
        cProfile p;
        ASSERT_TRUE(LoadBytes(p, MinimalProfile(h)));
        const QByteArray saved = SaveBytes(p);
        ASSERT_FALSE(saved.isEmpty());
        // The saved bytes already contain the ID; the helper clears it first, as the hash has to
        // be taken with that field at zero.
        const QByteArray expected = IndependentProfileId(saved);
        EXPECT_EQ(saved.mid(84, 16).toHex(), expected.toHex()) << std::hex << version;
        EXPECT_NE(expected, QByteArray(16, '\0'));
        // Flags and intent are in the file all the same.
        EXPECT_EQ(Get32(saved, 44), 3u);
        EXPECT_EQ(Get32(saved, 64), 3u);
    }
    Header v2;
    // The highest version number below 4.0, so the limit is tested right at its edge.
    v2.version = 0x03FFFFFF;
    cProfile p2;
    ASSERT_TRUE(LoadBytes(p2, MinimalProfile(v2)));
    EXPECT_EQ(SaveBytes(p2).mid(84, 16), QByteArray(16, '\0')) << "below version 4 the ID stays zero";
}

TEST(ProfileHeader, SaveLeavesTheSharedProfileUntouched)
{
    Header h;
    h.version = 0x04300000;
    for (int i = 0; i < 16; ++i)
        h.id[i] = uint8_t(i + 1); // a stale identifier, as some writers leave
    Ombri::SmartPtr<cProfile> p(new cProfile);
    ASSERT_TRUE(LoadBytes(*p, MinimalProfile(h)));
    // The ID in memory is the stale one that was loaded. A save that stored its result in the
    // profile would change it, and would also race when two threads save at once.
    const auto before = p->profileId;
    const QByteArray reference = SaveBytes(*p);
    ASSERT_FALSE(reference.isEmpty());
    EXPECT_EQ(p->profileId, before) << "the computed ID goes to the output only";
    EXPECT_EQ(reference.mid(84, 16), IndependentProfileId(reference));

    // Two threads saving the same profile at once get the same bytes.
    std::vector<QByteArray> results[2];
    // Each thread appends to its own vector, so the profile is the only object they share and no
    // lock is needed here.
    auto work = [&](int t) {
        for (int i = 0; i < 40; ++i)
            results[t].push_back(SaveBytes(*p));
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    // The results are compared only after both joins, when no thread can still be appending. Each
    // of the 80 saves must equal the one made before the threads started.
    for (int t = 0; t < 2; ++t)
        for (size_t i = 0; i < results[t].size(); ++i)
            ASSERT_EQ(results[t][i], reference) << "thread " << t << ", save " << i;
    EXPECT_EQ(p->profileId, before);
}

TEST(ProfileHeader, SaveIntoABufferLeavesItOpenOrClosesItOnFailure)
{
    cProfile p;
    p.SetTag(Sig("wtpt"), new sCIEXYZ(sCIEXYZ::D50()));
    QBuffer buffer;
    // The buffer is handed over unopened: Save opens it, and on success leaves it open for the
    // caller.
    ASSERT_TRUE(p.Save(buffer));
    EXPECT_TRUE(buffer.isOpen());
    EXPECT_EQ(Get32(buffer.data(), 0), uint32_t(buffer.data().size()));
    EXPECT_EQ(Get32(buffer.data(), 36), Sig("acsp"));

    // An 8-bit LUT whose input curves do not have 256 entries cannot be written.
    auto* lut = new cLUT(2, 3, 3, false);
    // The type selects the 8-bit form. The curves built below have 1024 entries each, and that
    // mismatch is what stops the save.
    lut->lutType = kLutType_mft1;
    cGammaTable curves[3];
    // The temporary vector lives until the end of the full expression, so its pointer is valid for
    // the whole of Build.
    for (auto& c : curves)
        c.Build(1024, 1, std::vector<float>{1.0f}.data());
    lut->SetLinearTable(1, curves);
    p.SetTag(Sig("A2B0"), lut);
    // The capture has to exist before the failing save, or the message would be missed.
    OmbriTest::LogCapture log;
    QBuffer failed;
    EXPECT_FALSE(p.Save(failed));
    // On failure Save closes the device it was given, so a caller cannot go on to write after a
    // partial profile.
    EXPECT_FALSE(failed.isOpen());
    EXPECT_TRUE(log.containsCritical("LUT8 needs 256 entries on prelinearization\n")) << log.criticals().join("|").toStdString();
}

TEST(ProfileHeader, LoadFromAStreamStartsAtItsPosition)
{
    const QByteArray profile = MinimalProfile();
    QByteArray bytes = QByteArray("leading bytes of a container ") + profile + QByteArray("trailing");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The leading text is 29 bytes long, so the stream stands on the first header byte. Tag
    // offsets count from the start of the profile, so Load must add this position to them rather
    // than count from the start of the device.
    buffer.seek(29);
    QDataStream s(&buffer);
    s.setByteOrder(QDataStream::BigEndian);
    cProfile p;
    ASSERT_TRUE(p.Load(s, QStringLiteral("container")));
    // Finding the tag shows that the table was followed from the right start and that the trailing
    // bytes did no harm.
    ASSERT_TRUE(p.HasTag(Sig("wtpt")));
}

TEST(ProfileHeader, LoadFromAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.icc"));
    {
        // The inner block closes the file, which flushes it, before Load opens the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MinimalProfile());
    }
    cProfile p;
    EXPECT_TRUE(p.Load(path));
    EXPECT_TRUE(p.HasTag(Sig("wtpt")));

    OmbriTest::LogCapture log;
    cProfile missing;
    const QString absent = dir.filePath(QStringLiteral("absent.icc"));
    EXPECT_FALSE(missing.Load(absent));
    // Exactly one message, which also makes the index 0 below valid.
    ASSERT_EQ(log.criticals().size(), 1);
    // The text after the colon is left unchecked apart from its newline, because the reason for a
    // failed open depends on the system.
    EXPECT_TRUE(log.criticals()[0].startsWith(QStringLiteral("Failed to open file %1: ").arg(absent)))
        << log.criticals()[0].toStdString();
    EXPECT_TRUE(log.criticals()[0].endsWith(QLatin1Char('\n')));
}

TEST(ProfileHeader, Version2MediaPointsComeFromTheirTags)
{
    cProfile none;
    // A profile with neither media point tag keeps the defaults: the D50 white and a black of
    // zero.
    ASSERT_TRUE(LoadBytes(none, BuildProfile(Header(), {{Sig("cprt"), TextTag("c")}})));
    EXPECT_FLOAT_EQ(none.mediaWhitePoint.X, 0.9642f);
    EXPECT_FLOAT_EQ(none.mediaWhitePoint.Y, 1.0f);
    EXPECT_FLOAT_EQ(none.mediaWhitePoint.Z, 0.8249f);
    EXPECT_EQ(none.mediaBlackPoint.X, 0.0f);

    cProfile both;
    // The matrix is twice the identity, so applying it in either direction would double or halve
    // the points, far outside the tolerances below.
    ASSERT_TRUE(LoadBytes(both, BuildProfile(Header(), {{Sig("wtpt"), XYZTag(0.95, 1.0, 1.09)},
                                                        {Sig("bkpt"), XYZTag(0.01, 0.0125, 0.02)},
                                                        // A 'chad' of a version 2 profile adapts nothing.
                                                        {Sig("chad"), Sf32Tag({2, 0, 0, 0, 2, 0, 0, 0, 2})}})));
    EXPECT_NEAR(both.mediaWhitePoint.X, 0.95, 1e-4);
    EXPECT_NEAR(both.mediaWhitePoint.Z, 1.09, 1e-4);
    EXPECT_NEAR(both.mediaBlackPoint.Y, 0.0125, 1e-4);
}

TEST(ProfileHeader, Version4MediaPointsAreUnadaptedThroughChad)
{
    // Bradford from D65 to D50, as version 4 writers store it.
    const double chad[3][3] = {{1.0478, 0.0229, -0.0501}, {0.0295, 0.9905, -0.0171}, {-0.0092, 0.0150, 0.7521}};
    Header h;
    h.version = 0x04200000;
    // The white is stored as already adapted to D50, so the loader has to undo the matrix to get
    // back the white of the medium itself.
    const double white[3] = {0.9642, 1.0, 0.8249};
    const double black[3] = {0.0034, 0.0036, 0.0030};
    const QByteArray bytes = BuildProfile(
        h, {{Sig("wtpt"), XYZTag(white[0], white[1], white[2])},
            {Sig("bkpt"), XYZTag(black[0], black[1], black[2])},
            {Sig("chad"), Sf32Tag({chad[0][0], chad[0][1], chad[0][2], chad[1][0], chad[1][1], chad[1][2], chad[2][0],
                                   chad[2][1], chad[2][2]})}});
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, bytes));
    double inv[3][3];
    Invert3(chad, inv);
    const float gotW[3] = {p.mediaWhitePoint.X, p.mediaWhitePoint.Y, p.mediaWhitePoint.Z};
    const float gotB[3] = {p.mediaBlackPoint.X, p.mediaBlackPoint.Y, p.mediaBlackPoint.Z};
    // Each component is one row of the inverse times the stored point. The black values are near
    // 0.003, so their tolerance is ten times tighter than that of the white.
    for (int r = 0; r < 3; ++r) {
        const double w = inv[r][0] * white[0] + inv[r][1] * white[1] + inv[r][2] * white[2];
        const double b = inv[r][0] * black[0] + inv[r][1] * black[1] + inv[r][2] * black[2];
        EXPECT_NEAR(gotW[r], w, 2e-4) << "white " << r;
        EXPECT_NEAR(gotB[r], b, 2e-5) << "black " << r;
    }
    // About the D65 white.
    EXPECT_NEAR(p.mediaWhitePoint.X, 0.9505, 2e-3);
    EXPECT_NEAR(p.mediaWhitePoint.Z, 1.089, 2e-3);

    // Setting the points one by one adapts each exactly once: the same tag
    // objects, set in any order, give the points the loader gave.
    const auto& loadedChad = *static_cast<const mat33real_t*>(p.Tag(Sig("chad")));
    const auto& loadedWhite = *static_cast<const sCIEXYZ*>(p.Tag(Sig("wtpt")));
    const auto& loadedBlack = *static_cast<const sCIEXYZ*>(p.Tag(Sig("bkpt")));
    // The matrix comes before both points, after both, and between them with either point first. A
    // point set before the matrix must be adapted later, and one set after it must not be adapted
    // twice.
    const char* orders[] = {"chad wtpt bkpt", "wtpt bkpt chad", "bkpt chad wtpt", "wtpt chad bkpt"};
    for (const char* order : orders) {
        cProfile q;
        // The version goes in before the tags, because a version 2 profile does not adapt its
        // points through the matrix.
        q.version = 0x04200000;
        // Each signature is four letters followed by a space, so a step of five reaches the next
        // one.
        for (const char* sig = order; *sig; sig += 5) {
            const uint32_t s = Sig(sig);
            if (s == Sig("chad"))
                q.SetTag(s, new mat33real_t(loadedChad));
            else
                q.SetTag(s, new sCIEXYZ(s == Sig("wtpt") ? loadedWhite : loadedBlack));
            // After the last signature the fifth character is the terminating zero. Leaving here
            // keeps the step of five from moving past the end of the string.
            if (!sig[4])
                break;
        }
        EXPECT_FLOAT_EQ(q.mediaWhitePoint.X, p.mediaWhitePoint.X) << order;
        EXPECT_FLOAT_EQ(q.mediaWhitePoint.Z, p.mediaWhitePoint.Z) << order;
        EXPECT_FLOAT_EQ(q.mediaBlackPoint.X, p.mediaBlackPoint.X) << order;
        EXPECT_FLOAT_EQ(q.mediaBlackPoint.Z, p.mediaBlackPoint.Z) << order;
    }
}

TEST(ProfileHeader, Version4DisplayProfileWithoutChadAdaptsFromItsWhite)
{
    // Without 'chad', a display profile's adaptation is Bradford from its stored
    // white to the illuminant: a stored D50 white maps onto itself.
    Header h;
    // MinimalProfile holds no matrix tag, only the D50 white. The adaptation derived from it is
    // the identity, so the point should come back as stored.
    h.version = 0x04000000;
    h.deviceClass = Sig("mntr");
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, MinimalProfile(h)));
    EXPECT_NEAR(p.mediaWhitePoint.X, 0.9642, 1e-4);
    EXPECT_NEAR(p.mediaWhitePoint.Y, 1.0, 1e-4);
    EXPECT_NEAR(p.mediaWhitePoint.Z, 0.8249, 1e-4);
}

TEST(ProfileHeader, SetTagReplacesAndRemoves)
{
    cProfile p;
    p.SetTag(Sig("cprt"), new QString(QStringLiteral("one")));
    // The second string takes the place of the first under the same signature, which the tag count
    // of one confirms.
    p.SetTag(Sig("cprt"), new QString(QStringLiteral("two")));
    ASSERT_EQ(p.tags.size(), 1u);
    EXPECT_EQ(*static_cast<const QString*>(p.Tag(Sig("cprt"))), QStringLiteral("two"));
    // Storing the object already there keeps it alive.
    p.SetTag(Sig("cprt"), const_cast<void*>(p.Tag(Sig("cprt"))));
    EXPECT_EQ(*static_cast<const QString*>(p.Tag(Sig("cprt"))), QStringLiteral("two"));
    // A null pointer removes the tag; it does not leave an empty entry behind, as HasTag shows.
    p.SetTag(Sig("cprt"), nullptr);
    EXPECT_FALSE(p.HasTag(Sig("cprt")));
}

} // namespace ProfileHeaderTestFile
