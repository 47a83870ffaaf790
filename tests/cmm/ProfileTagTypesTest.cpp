// The tag types other than the LUTs: text, desc, mluc, XYZ, sf32, chrm, dtim,
// curv, para and raw tags, each read from bytes built here and written back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cmm/FixedPoint.h"
#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileTestUtil.h"
#include "tests/common/LogCapture.h"

namespace ProfileTagTypesTestFile {

using namespace Ombri::CMM;
using namespace IccFixture;
using ProfileTest::LoadBytes;
using ProfileTest::SaveBytes;

namespace {

// Apart from the version, the header keeps its defaults, so a failed load points at the tag under
// test.
QByteArray OneTag(const char* sig, const QByteArray& data, uint32_t version = 0x02100000)
{
    Header h;
    h.version = version;
    return BuildProfile(h, {{Sig(sig), data}});
}

// Loads a profile holding one tag and returns the tag's object (null on failure).
template <class T>
const T* LoadOne(cProfile& p, const char* sig, const QByteArray& data, uint32_t version = 0x02100000)
{
    if (!LoadBytes(p, OneTag(sig, data, version)))
        return nullptr;
    // The pointer refers to the object held by `p`, so `p` has to outlive it. Nothing checks T: it
    // must be the type that belongs to the signature's kind, such as QString for 'desc' or
    // cGammaTable for 'rTRC'.
    return static_cast<const T*>(p.Tag(Sig(sig)));
}

QString Repeat(const QString& s, int n)
{
    QString r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// The value of ICC parametric function `f` (0..4) at x, in double.
double Parametric(int f, const std::vector<double>& p, double x)
{
    // `p` must hold 1, 3, 4, 5 or 7 numbers for functions 0 to 4, in the order of the ICC layout.
    const double g = p[0];
    switch (f) {
    case 0:
        return std::pow(x, g);
    case 1: {
        const double a = p[1], b = p[2];
        // At x = -b/a rounding can leave a*x + b slightly below zero, and pow of a negative base
        // with a fractional exponent is NaN; hence the second condition. With a = 1.1 and b = -0.1
        // the curve is 0 up to about 0.0909.
        return (x >= -b / a && a * x + b > 0) ? std::pow(a * x + b, g) : 0.0;
    }
    case 2: {
        const double a = p[1], b = p[2], c = p[3];
        // Below the break the result is the constant c, not zero. With a = 0.9 and b = 0.05 the
        // break lies at about -0.056, so no x in 0..1 gets there.
        return x >= -b / a ? std::pow(a * x + b, g) + c : c;
    }
    case 3: {
        const double a = p[1], b = p[2], c = p[3], d = p[4];
        // Here the break is the parameter d, and the lower part is a line through the origin.
        if (x >= d)
            return a * x + b > 0 ? std::pow(a * x + b, g) : 0.0;
        return c * x;
    }
    default: {
        const double a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f2 = p[6];
        // Both parts have an offset of their own: e is added to the power part and the seventh
        // number to the line. The base needs no check for the values used below, being 0.95 * 0.08
        // + 0.05 = 0.126 at the break.
        return x >= d ? std::pow(a * x + b, g) + e : c * x + f2;
    }
    }
}

} // namespace

TEST(ProfileTagTypes, TagKindsFollowTheSignature)
{
    struct Case {
        const char* sig;
        eTagKind kind;
    };
    // The kind comes from the signature alone, before any data is read. Signatures without a kind
    // of their own, here 'meas', 'A2B3' and 'ncl2', are raw and so keep their bytes.
    const Case cases[] = {{"desc", TagKindText}, {"cprt", TagKindText}, {"dmnd", TagKindText}, {"dmdd", TagKindText},
                          {"vued", TagKindText}, {"targ", TagKindText}, {"wtpt", TagKindXYZ},  {"bkpt", TagKindXYZ},
                          {"rXYZ", TagKindXYZ},  {"gXYZ", TagKindXYZ},  {"bXYZ", TagKindXYZ},  {"chad", TagKindMatrix},
                          {"rTRC", TagKindCurve}, {"gTRC", TagKindCurve}, {"bTRC", TagKindCurve}, {"kTRC", TagKindCurve},
                          {"A2B0", TagKindLUT},  {"A2B1", TagKindLUT},  {"A2B2", TagKindLUT},  {"B2A0", TagKindLUT},
                          {"B2A1", TagKindLUT},  {"B2A2", TagKindLUT},  {"gamt", TagKindLUT},  {"pre0", TagKindLUT},
                          {"pre1", TagKindLUT},  {"pre2", TagKindLUT},  {"chrm", TagKindChromaticity},
                          {"calt", TagKindDate}, {"meas", TagKindRaw},  {"A2B3", TagKindRaw},  {"ncl2", TagKindRaw}};
    for (const Case& c : cases)
        EXPECT_EQ(TagKindOf(Sig(c.sig)), c.kind) << c.sig;
}

TEST(ProfileTagTypes, TextTagsRead)
{
    struct Case {
        const char* name;
        const char* sig;
        QByteArray data;
        QString expected;
    };
    BE cprtType;
    // The type field says 'cprt' where 'text' belongs; the content is still to be read as text.
    cprtType.base("cprt").raw("Old style").u8(0);
    BE textAfterZero;
    textAfterZero.base("text").raw("first").u8(0).raw("second").u8(0);
    // Longer than the 10240 code units that are kept of an 'mluc' text, so the cut shows.
    const QString longText = Repeat(QStringLiteral("0123456789"), 1100); // 11000 code units
    // Among 'mluc' records (en, US) wins wherever it stands, then another English record, then the
    // first one: German before British gives "British", French alone gives the French text.
    // Records of a size other than 12 give an empty text. The 78 zeros after an empty 'desc' are
    // its Unicode and ScriptCode parts: 4 + 4 + 2 + 1 + 67 bytes.
    const Case cases[] = {
        {"text", "cprt", TextTag("Copyright 2021"), QStringLiteral("Copyright 2021")},
        {"text without terminator", "cprt", TextTag("open", false), QStringLiteral("open")},
        {"text of size 8", "cprt", BE().base("text").bytes, QString()},
        {"type field 'cprt' read as text", "cprt", cprtType.bytes, QStringLiteral("Old style")},
        {"text ends at the first zero", "targ", textAfterZero.bytes, QStringLiteral("first")},
        {"text in UTF-8", "cprt", TextTag(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e").toUtf8()),
         QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e")},
        {"desc", "desc", DescTag("sRGB IEC61966-2.1"), QStringLiteral("sRGB IEC61966-2.1")},
        {"desc with count 0", "desc", BE().base("desc").u32(0).zeros(78).bytes, QString()},
        {"desc with Unicode and ScriptCode parts", "dmdd",
         DescTag("Monitor", QString::fromUtf8("Monitor \xE2\x84\xA2 \xE6\x98\xBE"), "Mac Monitor"),
         QStringLiteral("Monitor")},
        {"mluc (de, DE), (en, GB), (en, US)", "desc",
         MlucTag({{"de", "DE", QStringLiteral("Deutsch")},
                  {"en", "GB", QStringLiteral("British")},
                  {"en", "US", QStringLiteral("American")}}),
         QStringLiteral("American")},
        {"mluc (en, US) before others", "desc",
         MlucTag({{"en", "US", QStringLiteral("American")},
                  {"en", "GB", QStringLiteral("British")},
                  {"fr", "FR", QStringLiteral("Fran\u00e7ais")}}),
         QStringLiteral("American")},
        {"mluc English replaces the first", "desc",
         MlucTag({{"de", "DE", QStringLiteral("Deutsch")}, {"en", "GB", QStringLiteral("British")}}),
         QStringLiteral("British")},
        {"mluc French alone", "desc", MlucTag({{"fr", "FR", QStringLiteral("Fran\u00e7ais")}}),
         QStringLiteral("Fran\u00e7ais")},
        {"mluc record size 16", "desc", MlucTag({{"en", "US", QStringLiteral("ignored")}}, 16), QString()},
        {"mluc of 11000 units cut at 10240", "desc", MlucTag({{"en", "US", longText}}), longText.left(10240)},
        {"mluc with no records", "desc", MlucTag({}), QString()},
        {"mluc non-BMP text", "desc", MlucTag({{"ja", "JP", QString::fromUtf8("\xF0\x9F\x8E\xA8 ok")}}),
         QString::fromUtf8("\xF0\x9F\x8E\xA8 ok")},
    };
    for (const Case& c : cases) {
        cProfile p;
        const QString* got = LoadOne<QString>(p, c.sig, c.data);
        // An empty text is still an object, so null here means that the load failed or the tag is
        // absent.
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_EQ(*got, c.expected) << c.name << ": \"" << got->left(40).toStdString() << "\"";
    }
}

TEST(ProfileTagTypes, DamagedMlucGivesAnEmptyTextAndStillLoads)
{
    struct Case {
        const char* name;
        QByteArray data;
        QString expected;
    };
    // With one record the count is at byte 8, the record size at 12, the language and country at
    // 16, the length at 20, the offset at 24 and the text at 28. The offsets patched below rely on
    // this.
    QByteArray offsetOutside = MlucTag({{"en", "US", QStringLiteral("text")}});
    Put32(offsetOutside, 24, 5000); // the record's offset
    QByteArray lengthOutside = MlucTag({{"en", "US", QStringLiteral("abc")}});
    Put32(lengthOutside, 20, 4000); // the record's length reaches past the tag
    // With German alone the search goes on for a better match and runs into records that are not
    // there, which empties the text. In the next case (en, US) is found in the first record, so
    // the false count does no harm.
    QByteArray hugeCount = MlucTag({{"de", "DE", QStringLiteral("Deutsch")}});
    Put32(hugeCount, 8, 0xFFFFFFFF);
    QByteArray hugeCountUS = MlucTag({{"en", "US", QStringLiteral("found")}});
    Put32(hugeCountUS, 8, 0xFFFFFFFF);
    QByteArray zeroLength = MlucTag({{"en", "US", QStringLiteral("x")}});
    Put32(zeroLength, 20, 0);
    const Case cases[] = {
        {"offset outside the tag", offsetOutside, QString()},
        {"length past the tag: the text up to its end", lengthOutside, QStringLiteral("abc")},
        {"record count beyond the data", hugeCount, QString()},
        {"record count beyond the data after (en, US)", hugeCountUS, QStringLiteral("found")},
        {"record of length 0", zeroLength, QString()},
        {"only the record header", BE().base("mluc").u32(1).bytes, QString()},
    };
    for (const Case& c : cases) {
        cProfile p;
        const QString* got = LoadOne<QString>(p, "desc", c.data);
        // The damage must cost no more than the text: the load succeeds and the tag exists.
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_EQ(*got, c.expected) << c.name;
    }
}

TEST(ProfileTagTypes, TextTagsWrittenByVersionAndSignature)
{
    // The accented letter takes two bytes in UTF-8 but one unit in UTF-16, so the text has 13
    // bytes and 12 units. A writer that mixes up the two counts fails below.
    const QString text = QString::fromUtf8("Caf\xC3\xA9 profile");
    const QByteArray utf8 = text.toUtf8();
    for (const uint32_t version : {0x02100000u, 0x04200000u}) {
        const bool v4 = version >= 0x04000000;
        cProfile p;
        p.version = version;
        // Each signature gets a string of its own, since the profile keeps the pointer it is
        // given.
        for (const char* sig : {"desc", "cprt", "targ", "dmnd"})
            p.SetTag(Sig(sig), new QString(text));
        const QByteArray saved = SaveBytes(p);
        ASSERT_FALSE(saved.isEmpty());
        for (const char* sig : {"desc", "cprt", "targ", "dmnd"}) {
            const QByteArray tag = TagBytes(saved, Sig(sig));
            // 'targ' is plain text in both versions, 'cprt' only in version 2. The others are
            // 'desc' in version 2, and whatever is not plain text becomes 'mluc' in version 4.
            const bool asText = QByteArray(sig) == "targ" || (!v4 && QByteArray(sig) == "cprt");
            const std::string where = std::string(sig) + (v4 ? " in version 4" : " in version 2");
            if (asText) {
                EXPECT_EQ(tag, BE().base("text").raw(utf8).u8(0).bytes) << where;
            } else if (!v4) {
                BE expected;
                // The count includes the terminator, 14 for this text, and the 78 zeros are the
                // empty Unicode and ScriptCode parts.
                expected.base("desc").u32(uint32_t(utf8.size() + 1)).raw(utf8).u8(0).zeros(78);
                EXPECT_EQ(tag.toHex(), expected.bytes.toHex()) << where;
            } else {
                BE expected;
                // One record of 12 bytes for (en, US). The length is in bytes, 24 here, and the
                // offset counts from the start of the tag: 16 bytes of head plus the record make
                // 28.
                expected.base("mluc").u32(1).u32(12).raw("enUS").u32(uint32_t(text.size() * 2)).u32(28);
                for (QChar c : text)
                    expected.u16(c.unicode());
                EXPECT_EQ(tag.toHex(), expected.bytes.toHex()) << where;
            }
        }
        cProfile back;
        ASSERT_TRUE(LoadBytes(back, saved));
        EXPECT_EQ(ProfileTest::CompareTags(p, back), "");
    }
}

TEST(ProfileTagTypes, XYZTags)
{
    struct Case {
        const char* name;
        QByteArray data;
        double expected[3];
    };
    // Values on a 0..100 scale are divided by 100, so 95.05 reads as 0.9505, while 1.5 is left
    // alone because it is still plausible on the 0..1 scale. Numbers after the first three are
    // ignored.
    const Case cases[] = {
        {"XYZ ", XYZTag(0.4361, 0.2225, 0.0139), {0.4361, 0.2225, 0.0139}},
        {"old type value", XYZTag(0.1431, 0.0606, 0.7141, "\x07\xC3\xB1\x0C"), {0.1431, 0.0606, 0.7141}},
        {"0..100 scale", XYZTag(95.05, 100.0, 108.9), {0.9505, 1.0, 1.089}},
        {"negative", XYZTag(-0.5, 0.25, 1.5), {-0.5, 0.25, 1.5}},
        {"more numbers than one", BE().raw(XYZTag(0.5, 0.6, 0.7)).s15(9).s15(9).s15(9).bytes, {0.5, 0.6, 0.7}},
    };
    for (const Case& c : cases) {
        cProfile p;
        const sCIEXYZ* got = LoadOne<sCIEXYZ>(p, "rXYZ", c.data);
        ASSERT_NE(got, nullptr) << c.name;
        const float v[3] = {got->X, got->Y, got->Z};
        // The file stores steps of 1/65536, about 1.5e-5. The tolerance is two of those and grows
        // with values above 0.1, to about 3.3e-4 for 1.089.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], c.expected[i], 3e-5 * std::max(1.0, std::fabs(c.expected[i] * 10))) << c.name << " " << i;
    }
    cProfile p;
    p.SetTag(Sig("gXYZ"), new sCIEXYZ(0.385147f, 0.716873f, -0.097076f));
    const QByteArray tag = TagBytes(SaveBytes(p), Sig("gXYZ"));
    // The expected bytes start from the same floats as the stored object; doubles could round to a
    // neighbouring step.
    EXPECT_EQ(tag.toHex(), BE().base("XYZ ").s32(S15(0.385147f)).s32(S15(0.716873f)).s32(S15(-0.097076f)).bytes.toHex());
}

TEST(ProfileTagTypes, ChadMatrix)
{
    const std::vector<double> m = {1.0478, 0.0229, -0.0501, 0.0295, 0.9905, -0.0171, -0.0092, 0.0150, 0.7521};
    // Nine numbers take 8 + 36 = 44 bytes. What follows them is ignored, even 11 bytes, which are
    // no whole number of entries.
    for (const int extra : {0, 8, 11}) {
        BE tag;
        tag.raw(Sf32Tag(m)).zeros(extra);
        cProfile p;
        const mat33real_t* got = LoadOne<mat33real_t>(p, "chad", tag.bytes);
        ASSERT_NE(got, nullptr) << "size " << 44 + extra;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(got->m[i / 3][i % 3], m[size_t(i)], 1.0 / 65536) << "size " << 44 + extra << ", entry " << i;
    }
    // The capture has to exist before the load so that it sees the message. Forty bytes hold only
    // eight numbers, and unlike a damaged 'mluc' this makes the whole load fail.
    OmbriTest::LogCapture log;
    cProfile shortOne;
    EXPECT_FALSE(LoadBytes(shortOne, OneTag("chad", Sf32Tag(m).left(40))));
    EXPECT_TRUE(log.containsCritical("Bad array size of 3 entries.\n"));

    cProfile p;
    auto* w = new mat33real_t();
    // The nine numbers fill the matrix row by row, so entry 5 is m[1][2].
    for (int i = 0; i < 9; ++i)
        w->m[i / 3][i % 3] = float(m[size_t(i)]);
    p.SetTag(Sig("chad"), w);
    BE expected;
    expected.base("sf32");
    // The matrix holds floats, so each number goes through float before it is converted, as it
    // does on saving.
    for (double v : m)
        expected.s32(S15(float(v)));
    EXPECT_EQ(TagBytes(SaveBytes(p), Sig("chad")).toHex(), expected.bytes.toHex());
}

TEST(ProfileTagTypes, Chromaticity)
{
    const double xy[6] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    cProfile p;
    const sCIExyYTriple* got = LoadOne<sCIExyYTriple>(p, "chrm", ChrmTag(xy));
    ASSERT_NE(got, nullptr);
    const sCIExyY* prim[3] = {&got->Red, &got->Green, &got->Blue};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(prim[i]->x, xy[2 * i], 1.0 / 65536) << i;
        EXPECT_NEAR(prim[i]->y, xy[2 * i + 1], 1.0 / 65536) << i;
        // The tag holds x and y only; Y is filled in as 1.
        EXPECT_EQ(prim[i]->Y, 1.0f) << i;
    }
    // Written back as 'chrm', 3 channels, colorant 0 and the six numbers.
    BE expected;
    expected.base("chrm").u16(3).u16(0);
    // The numbers are taken from the loaded object, so this compares the writer with what was read
    // and not with the doubles above.
    for (int i = 0; i < 3; ++i)
        expected.s32(S15(prim[i]->x)).s32(S15(prim[i]->y));
    EXPECT_EQ(TagBytes(SaveBytes(p), Sig("chrm")).toHex(), expected.bytes.toHex());
}

TEST(ProfileTagTypes, DateTimeIsUtc)
{
    cProfile p;
    const QDateTime* got = LoadOne<QDateTime>(p, "calt", DtimTag(2019, 7, 1, 23, 59, 58));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, QDateTime(QDate(2019, 7, 1), QTime(23, 59, 58), Qt::UTC));
    EXPECT_EQ(got->timeSpec(), Qt::UTC);

    cProfile w;
    // 01:02:03 at two hours ahead of UTC is 23:02:03 on the day before, here in the previous year.
    // Writing the local fields without conversion would get year, month, day and hour wrong.
    w.SetTag(Sig("calt"), new QDateTime(QDate(2022, 1, 1), QTime(1, 2, 3), Qt::OffsetFromUTC, 2 * 3600));
    EXPECT_EQ(TagBytes(SaveBytes(w), Sig("calt")).toHex(), DtimTag(2021, 12, 31, 23, 2, 3).toHex());

    // An impossible date loads as an invalid date-time and is written as zeros.
    cProfile bad;
    const QDateTime* invalid = LoadOne<QDateTime>(bad, "calt", DtimTag(2019, 13, 40, 25, 61, 61));
    // The object must exist even for an impossible date, so callers have to test isValid() and not
    // just the pointer.
    ASSERT_NE(invalid, nullptr);
    EXPECT_FALSE(invalid->isValid());
    EXPECT_EQ(TagBytes(SaveBytes(bad), Sig("calt")).toHex(), DtimTag(0, 0, 0, 0, 0, 0).toHex());
}

TEST(ProfileTagTypes, UnknownTagsKeepTheirBytes)
{
    QByteArray odd;
    // 37 is no multiple of four, so a size rounded up for alignment would show. The values run
    // from 3 to 255 and cover the places where a type and its reserved bytes would stand.
    for (int i = 0; i < 37; ++i)
        odd.append(char(i * 7 + 3)); // non-zero reserved bytes too
    // A single byte is too short even for a type field, yet it must load and be saved at its exact
    // size.
    const QByteArray bytes = BuildProfile(Header(), {{Sig("meas"), odd}, {Sig("zzzz"), QByteArray("\x01", 1)}});
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, bytes));
    EXPECT_EQ(*static_cast<const QByteArray*>(p.Tag(Sig("meas"))), odd);
    const QByteArray saved = SaveBytes(p);
    EXPECT_EQ(TagBytes(saved, Sig("meas")), odd);
    EXPECT_EQ(TagBytes(saved, Sig("zzzz")), QByteArray("\x01", 1));
}

TEST(ProfileTagTypes, SampledAndGammaCurves)
{
    cProfile p0;
    const cGammaTable* identity = LoadOne<cGammaTable>(p0, "rTRC", CurvTag({}));
    ASSERT_NE(identity, nullptr);
    // A 'curv' without entries is the identity, kept as a table of its two end points. Type 0
    // marks a curve that has no parameters.
    EXPECT_EQ(identity->table, (std::vector<uint16_t>{0, 0xFFFF}));
    EXPECT_EQ(identity->type, 0);

    cProfile p1;
    const cGammaTable* gamma = LoadOne<cGammaTable>(p1, "gTRC", GammaTag(0x0233));
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->type, 1);
    // A one-entry 'curv' is a gamma with eight fractional bits: 0x0233 is 563, and 563 / 256 is
    // 2.19921875. The table is computed from it with 4096 entries.
    EXPECT_FLOAT_EQ(gamma->params[0], 563.0f / 256.0f);
    ASSERT_EQ(gamma->table.size(), 4096u);
    for (size_t i = 0; i < 4096; ++i) {
        const double expected = std::pow(i / 4095.0, 563.0 / 256.0) * 65535.0;
        ASSERT_NEAR(gamma->table[i], expected, 1.0) << "entry " << i;
    }
    // Pristine means that the table is still what the parameters give, which lets the writer store
    // the parameters in its place.
    EXPECT_TRUE(gamma->IsPristine());

    // The drop from 65535 to 3 at the end shows that entries are neither sorted nor smoothed.
    const std::vector<uint16_t> entries = {0, 100, 5000, 20000, 40000, 65535, 3};
    for (const char* type : {"curv", "\x94\x78\xEE\x00"}) {
        BE tag;
        tag.base(type).u32(uint32_t(entries.size()));
        for (uint16_t v : entries)
            tag.u16(v);
        cProfile p;
        const cGammaTable* sampled = LoadOne<cGammaTable>(p, "bTRC", tag.bytes);
        ASSERT_NE(sampled, nullptr);
        EXPECT_EQ(sampled->table, entries);
        EXPECT_EQ(sampled->type, 0);
        // The checksum kept with the curve must match its table as loaded, because a later
        // comparison of the two is what reveals a change.
        EXPECT_EQ(sampled->crc, sampled->CalcCrc32());
        // A sampled curve is written back as it was read.
        EXPECT_EQ(TagBytes(SaveBytes(p), Sig("bTRC")).toHex(), CurvTag(entries).toHex());
    }
}

TEST(ProfileTagTypes, ParametricCurvesOfEveryType)
{
    struct Case {
        const char* name;
        int function;
        std::vector<double> params;
    };
    const Case cases[] = {
        {"type 0: gamma", 0, {2.2}},
        {"type 1: CIE 122-1966", 1, {2.4, 1.1, -0.1}},
        {"type 2: IEC 61966-3", 2, {2.0, 0.9, 0.05, 0.1}},
        {"type 3: sRGB", 3, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}},
        {"type 4", 4, {2.2, 0.95, 0.05, 0.5, 0.08, 0.01, 0.02}},
    };
    for (const Case& c : cases) {
        // 'para' is read in both versions although it belongs to version 4; only the writing
        // depends on the version.
        for (const uint32_t version : {0x02100000u, 0x04200000u}) {
            cProfile p;
            const cGammaTable* curve = LoadOne<cGammaTable>(p, "kTRC", ParaTag(unsigned(c.function), c.params), version);
            ASSERT_NE(curve, nullptr) << c.name;
            // The engine's type is the ICC function number plus one, as 0 is taken by sampled
            // curves.
            EXPECT_EQ(curve->type, c.function + 1) << c.name;
            ASSERT_EQ(curve->table.size(), 4096u) << c.name;
            std::vector<double> quantised;
            for (double v : c.params)
                quantised.push_back(S15(v) / 65536.0);
            for (size_t i = 0; i < 4096; ++i) {
                const double y = Parametric(c.function, quantised, i / 4095.0);
                // Some curves leave the range and must be clamped: at x = 1 function 2 gives
                // 0.95^2 + 0.1 = 1.0025 and function 4 gives 1.01, and both have to end at 65535
                // rather than wrap round.
                const double expected = std::min(65535.0, std::max(0.0, y * 65535.0));
                ASSERT_NEAR(curve->table[i], expected, 2.0) << c.name << ", entry " << i;
            }
            // Written as 'para' in version 4 and as the sampled table in version
            // 2 (none of these gammas fits a one-entry 'curv' exactly).
            const QByteArray tag = TagBytes(SaveBytes(p), Sig("kTRC"));
            if (version >= 0x04000000) {
                EXPECT_EQ(tag.toHex(), ParaTag(unsigned(c.function), quantised).toHex()) << c.name;
            } else {
                EXPECT_EQ(tag.toHex(), CurvTag(curve->table).toHex()) << c.name;
            }
        }
    }
}

TEST(ProfileTagTypes, ACurveChangedAfterBuildIsWrittenSampled)
{
    cProfile p;
    p.version = 0x04200000;
    auto* curve = new cGammaTable();
    const float params[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
    // Type 4 is ICC function 3. In version 4 this curve would be written as 'para' if its table
    // were left alone.
    curve->Build(4096, 4, params);
    curve->table[100] ^= 1; // no longer what the parameters give
    p.SetTag(Sig("rTRC"), curve);
    auto* gamma = new cGammaTable();
    const float g = 1.8f;
    gamma->Build(256, 1, &g);
    // A change of a single unit must be noticed. Otherwise the one-entry gamma form would be
    // written and the edit lost without a message.
    gamma->table[3] += 1;
    p.SetTag(Sig("gTRC"), gamma);
    const QByteArray saved = SaveBytes(p);
    EXPECT_EQ(TagBytes(saved, Sig("rTRC")).toHex(), CurvTag(curve->table).toHex());
    EXPECT_EQ(TagBytes(saved, Sig("gTRC")).toHex(), CurvTag(gamma->table).toHex());
}

} // namespace ProfileTagTypesTestFile
