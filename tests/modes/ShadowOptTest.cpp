// The Smart Correction record: its option string, the clamps of untrusted
// records, the built-in presets, the preset lookup and the settings keys.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "modes/PresetOptionDefs.h"
#include "modes/shadow/ShadowOpt.h"
#include "modes/shadow/ShadowPresets.h"
#include "utils/Settings.h"

namespace ShadowOptTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;

namespace {

// One class of a record as the tests write it. The basket is an int here, wider than the record's
// int8_t, so a case can state a value that doesn't fit and have it narrowed.
struct Cls {
    int shadow, light, basket;
};

// Builds a record from its radius and its leading classes; classes that aren't listed keep their
// default zeros. The index isn't checked, so a list may hold at most the seven classes of a
// record.
s_shadowOpt record(int radius, std::initializer_list<Cls> classes)
{
    s_shadowOpt o;
    o.radius = radius;
    int i = 0;
    for (const Cls& c : classes) {
        o.amounts[size_t(i)] = {c.shadow, c.light};
        // Narrowing keeps the low eight bits, so 300 is stored as 300 - 256 = 44. The parser is
        // expected to do the same.
        o.basket[size_t(i)] = static_cast<int8_t>(c.basket);
        ++i;
    }
    return o;
}

struct ParseCase {
    const char* text;
    s_shadowOpt expected;
};

} // namespace

// The text must have exactly eight fields separated by semicolons, the radius and seven classes;
// with any other count the result is the default record. An unreadable radius gives 0 and drops
// all the classes. Within a class, reading stops at the first bad number: 10/x/1 gives 10, 0, 0
// and loses its basket, while a fourth number is ignored. Values out of range pass through, since
// clamping is a separate step.
TEST(ShadowOptionString, ParsesEveryFormAsWritten)
{
    const s_shadowOpt def;
    const Cls z{0, 0, 0};
    const ParseCase cases[] = {
        {"", def},
        {"30", def},
        {"30;0/0/0", def},
        {"30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;", def},  // nine fields
        {"abc;10/20/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", record(0, {})},
        {"x;1/2/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", record(0, {})},
        {"25;;10/x/1;5/6;0/0/0;0/0/0;0/0/0;7/8/2", record(25, {z, {10, 0, 0}, {5, 6, 0}, z, z, z, {7, 8, 2}})},
        {"41;43/24/2;4/98/1;4/98/1;0/0/0;0/0/0;0/0/0;0/0/0", record(41, {{43, 24, 2}, {4, 98, 1}, {4, 98, 1}})},
        {"-100;-5/300/7;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", record(-100, {{-5, 300, 7}})},
        {"5000;1/1/300;1/1/-1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", record(5000, {{1, 1, 44}, {1, 1, -1}})},
        {"12;1/2/3/4;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", record(12, {{1, 2, 3}})},
    };
    for (const ParseCase& c : cases) {
        // Starts from a record unlike any expected one, so a field that the parser leaves alone
        // makes the comparison fail.
        s_shadowOpt o = record(7, {{9, 9, 2}});
        ShadowOptFromString(o, QString::fromLatin1(c.text));
        EXPECT_TRUE(o == c.expected) << c.text << " -> " << qPrintable(ShadowOptToString(o));
    }
}

// Any record must survive the trip to text and back, also one far outside the valid ranges. The
// samples include both ends of int for the amounts and of int8_t for the basket, which has to be
// written as a number and not as a character.
TEST(ShadowOptionString, FormatterOutputReadsBackEqual)
{
    EXPECT_EQ(ShadowOptToString(s_shadowOpt()), QStringLiteral("30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"));
    const s_shadowOpt samples[] = {s_shadowOpt(), s_shadowOpt::cleared(),
                                   record(-7, {{-1, 2147483647, -128}, {-2147483647 - 1, 0, 127}}),
                                   record(60, {{100, 100, 2}, {0, 50, 1}, {3, 4, 0}, {5, 6, 1}})};
    for (const s_shadowOpt& o : samples) {
        s_shadowOpt back;
        ShadowOptFromString(back, ShadowOptToString(o));
        EXPECT_TRUE(back == o) << qPrintable(ShadowOptToString(o));
    }
}

// The core chooses between copying and correcting by comparing with the default record, so a field
// left out of the comparison would make a real change go unnoticed. Each step resets b to a first,
// so exactly one field differs.
TEST(ShadowOptionString, EqualityCoversBasketAndRadius)
{
    s_shadowOpt a, b;
    EXPECT_TRUE(a == b);
    b.basket[3] = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.radius = 31;
    EXPECT_FALSE(a == b);
    b = a;
    b.amounts[6].light = 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(s_shadowOpt::cleared() == s_shadowOpt());
}

// The radius is held to 1..60 and the amounts to 0..100 at the nearest limit. A basket outside
// 0..2 goes to 0 instead: 3 becomes 0, not 2. Baskets 1 and 2 take at most three classes each,
// while basket 0 has no limit. A null expected text means that the record must stay as it is.
TEST(ShadowOptionClamp, BringsRecordsIntoThePanelsRanges)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", nullptr},
        {"0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", "1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"-100;-5/300/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", "1;0/100/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"5000;1/1/3;1/1/-1;1/1/2;0/0/0;0/0/0;0/0/0;0/0/0", "60;1/1/0;1/1/0;1/1/2;0/0/0;0/0/0;0/0/0;0/0/0"},
        // Four classes in basket 1: the highest goes to basket 0.
        {"30;1/1/1;1/1/1;1/1/1;0/0/0;0/0/0;0/0/0;2/2/1", "30;1/1/1;1/1/1;1/1/1;0/0/0;0/0/0;0/0/0;2/2/0"},
        // Seven in basket 2: four go, the highest first.
        {"30;0/0/2;0/0/2;0/0/2;0/0/2;0/0/2;0/0/2;0/0/2", "30;0/0/2;0/0/2;0/0/2;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"41;43/24/2;4/98/1;4/98/1;0/0/0;0/0/0;0/0/0;0/0/0", nullptr},
    };
    for (const Case& c : cases) {
        s_shadowOpt o;
        ShadowOptFromString(o, QString::fromLatin1(c.in));
        const bool changed = clampShadowOptions(o);
        // The return value is checked as well as the text, because callers use it to learn whether
        // the record was altered.
        EXPECT_EQ(changed, c.out != nullptr) << c.in;
        EXPECT_EQ(ShadowOptToString(o), QString::fromLatin1(c.out ? c.out : c.in)) << c.in;
    }
}

namespace {
// The list as the mode builds it: "OMBRI Default", the built-ins, the separator.
QList<BasePreset> builtInList()
{
    QList<BasePreset> list;
    int counter = 0;
    list.append(BasePreset("OMBRI Default", BasePreset::currentVer, ++counter));
    // The counter stands at 1 here, and the built-ins continue from it with 2 to 11. In this list
    // the identifier of a preset is therefore its row plus one, except for the separator, which
    // has 0.
    FillShadowPresets(list, counter);
    list.append(BasePreset(QString(), BasePreset::currentVer, 0));
    return list;
}
} // namespace

// Fixes the order, names and identifiers of the twelve rows: the default, ten built-ins and the
// separator. The first and last carry no option text. The others must already be in range and in
// the formatter's own spelling, so that loading and saving one doesn't alter it.
TEST(ShadowPresets, BuiltInsInOrderWithTheirOptionStrings)
{
    const QList<BasePreset> list = builtInList();
    ASSERT_EQ(list.size(), 12);
    const char* names[] = {"OMBRI Default", "OMBRI Intensify Green&Red", "OMBRI Intensify Gray",
                           "OMBRI Intensify Yellow", "OMBRI Intensify Blue", "OMBRI Lighten Red",
                           "OMBRI Darken Red", "OMBRI Lighten Blue", "OMBRI Darken Blue",
                           "OMBRI Lighten Green", "OMBRI Darken Green", ""};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(list[i].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(list[i].identifier, i == 11 ? 0 : i + 1);
        EXPECT_EQ(list[i].version, QStringLiteral("1.1"));
        const QString text = list[i].get(kShadowPresetCode, QString());
        EXPECT_EQ(text.isEmpty(), i == 0 || i == 11) << i;
        if (!text.isEmpty()) {
            // Every built-in is in range and formats back to its own text.
            s_shadowOpt o;
            ShadowOptFromString(o, text);
            EXPECT_EQ(ShadowOptToString(o), text);
            EXPECT_FALSE(clampShadowOptions(o)) << i;
        }
    }
    s_shadowOpt green;
    ASSERT_TRUE(ShadowParamsFromPreset(list, 1, green));
    EXPECT_EQ(green.radius, 41);
    EXPECT_EQ(green.amounts[0].shadow, 43);
    EXPECT_EQ(green.basket[2], 1);
    // The preset files carry the field as the Smart Correction option set's text.
    const ns_XmlTools::s_optionDef* def = ns_XmlTools::findOptionDef(ns_XmlTools::osSmartCorrection, kShadowPresetCode);
    // The lookup may return null, so this has to stop the test before the type is read.
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->type, ns_XmlTools::otText);
}

// A row without option text, such as the default or the separator, counts as found and gives the
// default record. A row outside the list is refused and must leave the caller's record as it was.
// A user preset is clamped on the way: 500;-3/150/9 comes out as 60;0/100/0.
TEST(ShadowPresets, LookupByRow)
{
    QList<BasePreset> list = builtInList();
    BasePreset user("mine", BasePreset::currentVer, 12);
    user.set(kShadowPresetCode, QStringLiteral("500;-3/150/9;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"));
    list.append(user);
    // Differs from the default record, so an untouched record can be told from one that was reset.
    const s_shadowOpt marker = [] {
        s_shadowOpt o;
        o.radius = 17;
        o.amounts[4].light = 3;
        return o;
    }();
    struct Case {
        int row;
        bool found;
        const char* expected;
    };
    const Case cases[] = {
        {0, true, "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {11, true, "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {12, true, "60;0/100/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},  // clamped
        {-1, false, nullptr},
        {13, false, nullptr},  // the list size
    };
    for (const Case& c : cases) {
        s_shadowOpt o = marker;
        EXPECT_EQ(ShadowParamsFromPreset(list, c.row, o), c.found) << c.row;
        if (c.found)
            EXPECT_EQ(ShadowOptToString(o), QString::fromLatin1(c.expected)) << c.row;
        else
            EXPECT_TRUE(o == marker) << c.row;
    }
}

namespace {
// A settings file in its own temporary directory. The order of the members matters: each is built
// from the one before it, and destruction runs backwards, so the settings object writes its
// pending changes before the directory is removed.
struct IniStore {
    QTemporaryDir dir;
    QSettings qs{dir.path() + "/s.ini", QSettings::IniFormat};
    TSettings<QSettings> s{&qs};
};
} // namespace

// Saving must clear the group first: the stale key planted here has to be gone, and the second
// save must replace the first. Both functions work relative to the group that is open, so the
// caller has to enter the Shadow group before calling them.
TEST(ShadowSettings, SavingTwiceLeavesOneOptionsKey)
{
    IniStore st;
    st.s.beginGroup("Shadow");
    st.s.beginGroup("Filter");
    st.s.setValue("Stale", 1);
    st.s.endGroup();
    s_shadowOpt o;
    o.radius = 12;
    SaveShadowParameters(st.s, o, 600);
    o.amounts[2].shadow = 40;
    SaveShadowParameters(st.s, o, 700);
    st.s.beginGroup("Filter");
    EXPECT_EQ(st.s.childKeys(), QStringList{QStringLiteral("ShadowOptions")});
    EXPECT_EQ(st.s.value("ShadowOptions").toString(), ShadowOptToString(o));
    st.s.endGroup();
    st.s.endGroup();
    st.qs.sync();
    // Both groups are closed by now, so the key is given with its full path. The preview size is
    // kept in a different group from the options and isn't touched when that one is cleared.
    EXPECT_EQ(st.qs.value("Shadow/Option/PreviewSize").toInt(), 700);

    st.s.beginGroup("Shadow");
    s_shadowOpt back;
    // Unlike the saved 700, so the check below shows that the value was really read back.
    int preview = 500;
    RestoreShadowParameters(st.s, back, preview);
    st.s.endGroup();
    EXPECT_TRUE(back == o);
    EXPECT_EQ(preview, 700);
}

// Restoring clamps only the record in memory. A missing key must not be created and an odd text
// must stay as stored. In the third case the unreadable radius parses as 0 and takes the 1/1/1
// with it, and the clamp then raises the radius to 1.
TEST(ShadowSettings, RestoreClampsWithoutRewritingWhatTheUserSaved)
{
    struct Case {
        const char* stored;  // null: no key
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"", "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"x;1/1/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", "1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"5000;101/-1/5;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", "60;100/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
    };
    for (const Case& c : cases) {
        IniStore st;
        if (c.stored)
            st.qs.setValue("Shadow/Filter/ShadowOptions", QString::fromLatin1(c.stored));
        st.qs.setValue("Shadow/Option/PreviewSize", "big");
        st.s.beginGroup("Shadow");
        // The cleared record isn't the default one, so a default result must come from the restore
        // itself, also when no key exists.
        s_shadowOpt o = s_shadowOpt::cleared();
        int preview = 500;
        RestoreShadowParameters(st.s, o, preview);
        st.s.endGroup();
        EXPECT_EQ(ShadowOptToString(o), QString::fromLatin1(c.expected));
        EXPECT_EQ(preview, 500);  // not a number: the current size stays
        EXPECT_EQ(st.qs.contains("Shadow/Filter/ShadowOptions"), c.stored != nullptr);
        if (c.stored)
            EXPECT_EQ(st.qs.value("Shadow/Filter/ShadowOptions").toString(), QString::fromLatin1(c.stored));
    }
}

} // namespace ShadowOptTestFile
