/*
 * Checks how BasePreset turns itself into one line of text and back, and how its numbered fields
 * are read and changed. The text is a name part, a version part and then the fields, joined by
 * "{;}", with "{=}" between key and value; an older form uses ";" and "=". Fields are an ordered
 * list of key and text pairs, not a map, so duplicates can occur and order counts. The load tests
 * start from a filled preset to tell replaced content from content left alone. Results are
 * compared as plain strings, which keeps failures readable.
 */
#include <climits>
#include <string>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "utils/BasePreset.h"

namespace BasePresetTestFile {

namespace {

using Ombri::BasePreset;
using Fields = QVector<BasePreset::Field>;

// A four-character parameter code, the first character in the highest byte.
constexpr quint64 code(char a, char b, char c, char d)
{
    // Example: 's', 'F', 'S', 't' are 0x73, 0x46, 0x53, 0x74 and give 0x73465374, which is
    // 1933988724. The step through quint8 matters where char is signed: a character above 127
    // would otherwise be sign-extended and fill the higher bytes with ones.
    return (quint64(quint8(a)) << 24) | (quint64(quint8(b)) << 16) | (quint64(quint8(c)) << 8) | quint64(quint8(d));
}

// Gives UTF-8. A null and an empty QString both become "", so comparisons made through this do not
// tell them apart.
std::string str(const QString& s)
{
    return s.toStdString();
}

// Keeps the order and any duplicates visible, as in "1=55;2=b;1=c;". Values are not escaped, so
// this is for comparing, not for parsing.
std::string describe(const Fields& fields)
{
    std::string out;
    for (const auto& f : fields)
        out += std::to_string(f.first) + "=" + str(f.second) + ";";
    return out;
}

TEST(BasePreset, FourCharacterCodesPackHighestFirst)
{
    EXPECT_EQ(code('s', 'F', 'S', 't'), 1933988724u);
}

TEST(BasePreset, SaveWritesCurrentVersionWhateverTheObjectHolds)
{
    // Neither "0.9" nor 3 turns up in the output: the version written is currentVer, and the
    // identifier is not part of the text.
    BasePreset p(QStringLiteral("Default"), QStringLiteral("0.9"), 3);
    p.set(code('s', 'F', 'S', 't'), 30);
    p.set(1ul, 2);
    QString out = QStringLiteral("previous content that must go");
    p.saveTo(out);
    EXPECT_EQ(str(out), "name{=}Default{;}version{=}1.1{;}1933988724{=}30{;}1{=}2");
    EXPECT_EQ(QString::fromLatin1(BasePreset::currentVer), QStringLiteral("1.1"));
}

TEST(BasePreset, SaveWithoutFieldsAndWithPercentSignsInTexts)
{
    // Names and values are written as they are, even when they look like
    // placeholders.
    BasePreset p(QStringLiteral("50%2 %1"), QString(), 0);
    QString out;
    p.saveTo(out);
    EXPECT_EQ(str(out), "name{=}50%2 %1{;}version{=}1.1");
    p.set(7ul, QStringLiteral("%1%2"));
    // The string still holds the first save, so this also shows that saveTo replaces the content
    // and does not append.
    p.saveTo(out);
    EXPECT_EQ(str(out), "name{=}50%2 %1{;}version{=}1.1{;}7{=}%1%2");
}

TEST(BasePreset, SaveWritesKeysAsUnsignedDecimal)
{
    BasePreset p;
    // The largest key is 2^64 - 1. Written as a signed number it would come out as -1.
    p.fields = {{0, QStringLiteral("a")}, {ULLONG_MAX, QStringLiteral("b")}};
    QString out;
    p.saveTo(out);
    EXPECT_EQ(str(out), "name{=}{;}version{=}1.1{;}0{=}a{;}18446744073709551615{=}b");
}

// --- loadFrom ----------------------------------------------------------------

struct LoadCase {
    const char* name;
    const char* text; // UTF-8
    // Separate from changed because a load can fail after altering the object. In
    // field_without_key_separator_stops_reading the result is false, yet the name, the version and
    // the field 1=2 have been taken over.
    bool result;
    bool changed; // false: the object must be as before
    // This and the two members below are ignored when changed is false, so such rows leave them
    // empty.
    const char* presetName;
    const char* version;
    Fields fields;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name << " (\"" << c.text << "\")";
}

class LoadFrom : public ::testing::TestWithParam<LoadCase> {
};

// Its parts differ from the values in the load cases, so a partly overwritten object is noticed.
// The field 42 also shows that a load which gets through replaces the old fields: it is absent
// from those expected lists.
BasePreset priorPreset()
{
    BasePreset p(QStringLiteral("Prior"), QStringLiteral("9.9"), 17);
    p.fields = {{42, QStringLiteral("prior value")}};
    return p;
}

TEST_P(LoadFrom, ReadsTheTextForm)
{
    const LoadCase c = GetParam();
    BasePreset p = priorPreset();
    EXPECT_EQ(p.loadFrom(QString::fromUtf8(c.text)), c.result);
    EXPECT_EQ(p.identifier, 17) << "loadFrom never touches the identifier";
    // A refused text must leave the preset as it was, so the comparison is with a fresh prior
    // preset and not with the row.
    if (!c.changed) {
        const BasePreset before = priorPreset();
        EXPECT_EQ(str(p.name), str(before.name));
        EXPECT_EQ(str(p.version), str(before.version));
        EXPECT_EQ(describe(p.fields), describe(before.fields));
        return;
    }
    EXPECT_EQ(str(p.name), c.presetName);
    EXPECT_EQ(str(p.version), c.version);
    EXPECT_EQ(describe(p.fields), describe(c.fields));
}

// Text containing "version=1.0;" is read in the older form, even when that marker sits inside a
// newer name. Splitting "name{=}a" at "=" then yields the key "name{", which is not "name", and
// the load is refused. In the same way "7{=}5" in an older text splits into "7{" and "}5"; the key
// is no number, so the field becomes 0 with the value "}5". Empty parts are dropped before the
// name and version are looked for. Keys that are not decimal or exceed 64 bits become 0, and their
// fields are kept.
const LoadCase loadCases[] = {
    {"new_form", "name{=}Default{;}version{=}1.1{;}1933988724{=}30{;}1{=}2", true, true, "Default", "1.1",
     {{1933988724, "30"}, {1, "2"}}},
    {"new_form_without_fields", "name{=}Plain{;}version{=}1.1", true, true, "Plain", "1.1", {}},
    {"older_form", "name=Old;version=1.0;7=5", true, true, "Old", "1.0", {{7, "5"}}},
    {"older_form_without_fields_needs_trailing_separator", "name=Old;version=1.0;", true, true, "Old", "1.0", {}},
    {"older_form_without_trailing_separator_is_not_recognised", "name=Old;version=1.0", false, false, "", "", {}},
    {"older_separators_with_other_version", "name=Old;version=1.1;7=5", false, false, "", "", {}},
    {"older_marker_is_case_sensitive", "name=Old;Version=1.0;7=5", false, false, "", "", {}},
    {"older_form_with_braces_in_a_field", "name=Old;version=1.0;7{=}5", true, true, "Old", "1.0", {{0, "}5"}}},
    {"older_marker_inside_a_new_form_name", "name{=}a;version=1.0;b{;}version{=}1.1", false, false, "", "", {}},
    {"empty_text", "", false, false, "", "", {}},
    {"only_the_name_part", "name{=}Lonely", false, false, "", "", {}},
    {"only_separators", "{;}{;}{;}", false, false, "", "", {}},
    {"missing_version_part", "name{=}NoVersion{;}1{=}2", false, false, "", "", {}},
    {"name_key_with_other_case", "Name{=}Case{;}version{=}1.1", false, false, "", "", {}},
    {"version_key_misspelt", "name{=}A{;}versoin{=}1.1", false, false, "", "", {}},
    {"name_part_with_two_key_separators", "name{=}A{=}B{;}version{=}1.1", false, false, "", "", {}},
    {"name_part_without_key_separator", "name{;}version{=}1.1", false, false, "", "", {}},
    {"version_part_without_key_separator", "name{=}A{;}version", false, false, "", "", {}},
    {"empty_name_and_version", "name{=}{;}version{=}", true, true, "", "", {}},
    {"empty_parts_are_dropped", "{;}{;}name{=}N{;}{;}version{=}{;}{;}5{=}{;}", true, true, "N", "", {{5, ""}}},
    {"trailing_field_separator", "name{=}N{;}version{=}1.1{;}", true, true, "N", "1.1", {}},
    {"field_without_key_separator_stops_reading", "name{=}Partial{;}version{=}1.1{;}1{=}2{;}3{;}4{=}5", false,
     true, "Partial", "1.1", {{1, "2"}}},
    {"field_with_two_key_separators_stops_reading", "name{=}P{;}version{=}2{;}1{=}a{=}b", false, true, "P", "2",
     {}},
    {"non_numeric_keys_read_as_zero", "name{=}K{;}version{=}1.1{;}abc{=}1{;}-1{=}2{;}0x10{=}3{;}{=}4{;}1.5{=}5",
     true, true, "K", "1.1", {{0, "1"}, {0, "2"}, {0, "3"}, {0, "4"}, {0, "5"}}},
    {"largest_key", "name{=}K{;}version{=}1.1{;}18446744073709551615{=}max", true, true, "K", "1.1",
     {{ULLONG_MAX, "max"}}},
    {"key_beyond_64_bits_reads_as_zero", "name{=}K{;}version{=}1.1{;}18446744073709551616{=}over", true, true, "K",
     "1.1", {{0, "over"}}},
    {"leading_zeros_in_key", "name{=}K{;}version{=}1.1{;}007{=}x", true, true, "K", "1.1", {{7, "x"}}},
    {"duplicate_keys_kept_in_order", "name{=}D{;}version{=}1.1{;}3{=}a{;}3{=}b", true, true, "D", "1.1",
     {{3, "a"}, {3, "b"}}},
    {"older_separators_inside_new_form_values", "name{=}A;B=C{;}version{=}1.1{;}1{=}a;b=c", true, true, "A;B=C",
     "1.1", {{1, "a;b=c"}}},
    {"non_ascii_name", "name{=}Ночь é{;}version{=}1.1{;}1{=}✓", true, true, "Ночь é", "1.1", {{1, "✓"}}},
};

// Row names become test names, so a new row needs a unique one without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, LoadFrom, ::testing::ValuesIn(loadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(BasePreset, SaveThenLoadGivesTheSamePreset)
{
    BasePreset p(QStringLiteral("My preset (2)"), QStringLiteral("1.0"), 12);
    p.set(code('s', 'F', 'S', 't'), 30);
    p.set(code('s', 'F', 'B', 'l'), -4);
    // A null value is written as "0{=}" and comes back as an empty text, which describe prints the
    // same way.
    p.set(0ul, QString());
    // Single ";" and "=" characters do no harm here, because the newer form splits at the
    // three-character separators.
    p.set(ULONG_MAX, QStringLiteral("text with spaces, commas; and = signs"));
    p.set(1ul, QStringLiteral("ü"));
    QString text;
    p.saveTo(text);

    BasePreset back;
    ASSERT_TRUE(back.loadFrom(text));
    EXPECT_EQ(str(back.name), str(p.name));
    // The preset was made with "1.0", but saving put the current version into the text.
    EXPECT_EQ(str(back.version), "1.1");
    EXPECT_EQ(describe(back.fields), describe(p.fields));
    // The default 99 differs from the stored value, so -4 shows that the field was found and its
    // sign survived.
    EXPECT_EQ(back.get(code('s', 'F', 'B', 'l'), 99), -4);
}

TEST(BasePreset, ValueHoldingASeparatorDoesNotReadBack)
{
    // Nothing is escaped: the value's "{;}" splits the field on reading.
    BasePreset p(QStringLiteral("X"), QString(), 0);
    p.set(1ul, QStringLiteral("a{;}b"));
    QString text;
    p.saveTo(text);
    BasePreset back;
    EXPECT_FALSE(back.loadFrom(text));
    // The field text "1{=}a{;}b" falls into "1{=}a" and "b". The first is stored; the second has
    // no "{=}", so reading stops and returns false with 1=a already in place.
    EXPECT_EQ(describe(back.fields), "1=a;");
}

// --- get and set ---------------------------------------------------------------

struct IntCase {
    const char* name;
    const char* stored;
    int expected;
};

void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << c.name << " (stored \"" << c.stored << "\")";
}

class GetInt : public ::testing::TestWithParam<IntCase> {
};

TEST_P(GetInt, ConvertsTheFieldText)
{
    const IntCase c = GetParam();
    BasePreset p;
    p.fields = {{5, QString::fromUtf8(c.stored)}};
    // The default 777 is not expected by any row. A result of 0 therefore comes from a text that
    // failed to convert, not from the default.
    EXPECT_EQ(p.get(5ul, 777), c.expected);
}

// The limits are tested on both sides: 2147483647 is kept, while 2147483648 gives 0 and does not
// wrap to a negative number. The whole text must be a decimal number, so "12ab" gives 0 and not
// 12, and "010" is ten and not eight.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetInt,
    ::testing::Values(IntCase{"positive", "30", 30}, IntCase{"negative", "-12", -12}, IntCase{"zero", "0", 0},
                      IntCase{"int_max", "2147483647", INT_MAX}, IntCase{"int_min", "-2147483648", INT_MIN},
                      IntCase{"above_int_max", "2147483648", 0}, IntCase{"below_int_min", "-2147483649", 0},
                      IntCase{"empty", "", 0}, IntCase{"letters", "abc", 0}, IntCase{"trailing_letters", "12ab", 0},
                      IntCase{"fraction", "1.5", 0}, IntCase{"hexadecimal", "0x1F", 0},
                      IntCase{"leading_zeros_are_decimal", "010", 10}),
    [](const ::testing::TestParamInfo<IntCase>& info) { return info.param.name; });

TEST(BasePreset, GetGivesTheDefaultOnlyWhenTheKeyIsAbsent)
{
    BasePreset p;
    EXPECT_EQ(p.get(1ul, -3), -3);
    EXPECT_EQ(str(p.get(1ul, QStringLiteral("dflt"))), "dflt");
    // The key is now present with a null text. That counts as found, so the number is 0 and the
    // text is empty, and the defaults are not used.
    p.fields = {{1, QString()}};
    EXPECT_EQ(p.get(1ul, -3), 0);
    EXPECT_EQ(str(p.get(1ul, QStringLiteral("dflt"))), "");
    EXPECT_EQ(p.get(2ul, -3), -3);
}

TEST(BasePreset, GetReadsTheFirstFieldOfAKey)
{
    BasePreset p;
    // Key 9 stands before key 4, so the lookup cannot rely on sorted fields.
    p.fields = {{9, QStringLiteral("1")}, {4, QStringLiteral("first")}, {4, QStringLiteral("second")}};
    EXPECT_EQ(str(p.get(4ul, QString())), "first");
    EXPECT_EQ(p.get(9ul, 0), 1);
}

TEST(BasePreset, KeysUseAllSixtyFourBits)
{
    // A key differing only above bit 31 is another key.
    BasePreset p;
    p.set(7ul, 1);
    // This key is 4294967303. Cut to 32 bits it would be 7 again, and the call would overwrite the
    // first field. The shift needs an unsigned long of 64 bits.
    p.set((1ul << 32) | 7ul, 2);
    EXPECT_EQ(p.get(7ul, 0), 1);
    EXPECT_EQ(p.get((1ul << 32) | 7ul, 0), 2);
    EXPECT_EQ(p.fields.size(), 2);
}

TEST(BasePreset, SetReplacesTheFirstFieldInPlaceOrAppends)
{
    BasePreset p;
    // Key 1 occurs twice so that the test can show the later field staying "c" while the first
    // becomes 55 in its old position.
    p.fields = {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {1, QStringLiteral("c")}};
    p.set(1ul, 55);
    EXPECT_EQ(describe(p.fields), "1=55;2=b;1=c;");
    p.set(2ul, QStringLiteral("text"));
    EXPECT_EQ(describe(p.fields), "1=55;2=text;1=c;");
    p.set(3ul, INT_MIN);
    EXPECT_EQ(describe(p.fields), "1=55;2=text;1=c;3=-2147483648;");
    // Setting a null text does not remove a key; here it appends a field with an empty value.
    p.set(4ul, QString());
    EXPECT_EQ(describe(p.fields), "1=55;2=text;1=c;3=-2147483648;4=;");
    EXPECT_EQ(p.get(3ul, 0), INT_MIN);
}

TEST(BasePreset, CopyHoldsAllFourParts)
{
    BasePreset p(QStringLiteral("N"), QStringLiteral("V"), 8);
    p.set(3ul, 4);
    // QString and QVector share their data until one side is written to. The changes to p below
    // must therefore detach it and leave the copy with the old name and field.
    BasePreset copy = p;
    p.set(3ul, 5);
    p.name = QStringLiteral("changed");
    EXPECT_EQ(str(copy.name), "N");
    EXPECT_EQ(str(copy.version), "V");
    EXPECT_EQ(copy.identifier, 8);
    EXPECT_EQ(describe(copy.fields), "3=4;");
}

} // namespace

} // namespace BasePresetTestFile
