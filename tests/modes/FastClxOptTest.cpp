// The Prepress record: its option string, the clamps of untrusted records,
// slider positions, the built-in presets, the preset lookup and the settings
// keys.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "modes/PresetOptionDefs.h"
#include "modes/fastclx/FastClxOpt.h"
#include "modes/fastclx/FastClxPresets.h"
#include "utils/Settings.h"

namespace FastClxOptTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;

namespace {
// Values go in field order: radius, amount, shadows, highlights. The tables below depend on that
// order.
s_FastClxOpt rec(float r, float a, float s, float h)
{
    return s_FastClxOpt{r, a, s, h};
}

// Bitwise field equality (the tolerance comparison is tested on its own).
void expectFields(const s_FastClxOpt& o, const s_FastClxOpt& e, const char* what)
{
    // These are == comparisons, so a NaN field fails even against NaN. A caller whose expected
    // record holds a NaN has to test that field with isnan instead.
    EXPECT_EQ(o.radius, e.radius) << what;
    EXPECT_EQ(o.amount, e.amount) << what;
    EXPECT_EQ(o.shadows, e.shadows) << what;
    EXPECT_EQ(o.highlights, e.highlights) << what;
}
} // namespace

TEST(FastClxOptionString, DefaultRecordText)
{
    // The text holds short decimals, 3.6 rather than a longer expansion of the nearest float, in
    // the order radius, amount, shadows, highlights. The cleared record is four zeros.
    EXPECT_EQ(FastClxOptToString(s_FastClxOpt()), QStringLiteral("3.6;0.75;0.035;0.028"));
    EXPECT_EQ(FastClxOptToString(s_FastClxOpt::cleared()), QStringLiteral("0;0;0;0"));
}

// Parsing and clamping are separate steps. FastClxOptFromString keeps what the text says, even
// infinity, and gives the default record when the number of fields is not four. Thus "1;2;3"
// yields the defaults, while "1;x;3;4" keeps its four fields and reads the unreadable one as 0.
TEST(FastClxOptionString, ParsesAsWrittenThenClamps)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        s_FastClxOpt parsed;   // NaN fields checked by isnan
        s_FastClxOpt clamped;
    };
    const s_FastClxOpt def;
    // The last column shows the ranges: radius 0.3 to 30, amount 0 to 3, shadows and highlights
    // -0.07 to 0.14. A NaN or infinite field takes its default rather than a limit, so "nan;inf"
    // ends as 3.6 and 0.75, while the finite -1e30 goes to the limit -0.07.
    const Case cases[] = {
        {"", def, def},
        {"1;2;3", def, def},
        {"1;2;3;4;5", def, def},
        {"1;x;3;4", rec(1, 0, 3, 4), rec(1, 0, 0.14f, 0.14f)},
        {"12;1.5;0;0", rec(12, 1.5f, 0, 0), rec(12, 1.5f, 0, 0)},
        {";;;", rec(0, 0, 0, 0), rec(0.3f, 0, 0, 0)},
        {"nan;inf;-1e30;0", rec(std::nanf(""), inf, -1e30f, 0), rec(3.6f, 0.75f, -0.07f, 0)},
        {"1e30;-5;-0.5;0.5", rec(1e30f, -5, -0.5f, 0.5f), rec(30, 0, -0.07f, 0.14f)},
        {"0.1;3.5;0.1;-0.1", rec(0.1f, 3.5f, 0.1f, -0.1f), rec(0.3f, 3, 0.1f, -0.07f)},
    };
    for (const Case& c : cases) {
        // Starting from nines, which no row expects, shows a field that the parser left unwritten.
        // A text with the wrong number of fields must overwrite them too.
        s_FastClxOpt o = rec(9, 9, 9, 9);
        FastClxOptFromString(o, QString::fromLatin1(c.text));
        // Only the radius is NaN in this table, so the other three fields can still be compared
        // with ==.
        if (std::isnan(c.parsed.radius)) {
            EXPECT_TRUE(std::isnan(o.radius)) << c.text;
            EXPECT_EQ(o.amount, c.parsed.amount) << c.text;
            EXPECT_EQ(o.shadows, c.parsed.shadows) << c.text;
            EXPECT_EQ(o.highlights, c.parsed.highlights) << c.text;
        } else {
            expectFields(o, c.parsed, c.text);
        }
        // The clamp works in place. The parsed record stays in o for the comparison with the
        // returned flag below.
        s_FastClxOpt k = o;
        const bool changed = clampFastClxOptions(k);
        expectFields(k, c.clamped, c.text);
        s_FastClxOpt again = k;
        // Clamping a clamped record must report no change, so the limits and the defaults
        // themselves have to lie inside the ranges.
        EXPECT_FALSE(clampFastClxOptions(again)) << c.text;
        // The flag must be true exactly when the record changed. Comparing texts instead of fields
        // also works for the NaN row, where == on the floats would say nothing useful.
        EXPECT_EQ(changed, FastClxOptToString(k) != FastClxOptToString(o)) << c.text;
    }
}

TEST(FastClxOptionString, FormattedTextReadsBackEqual)
{
    // The records mix range limits with values that slider positions produce: 29.7 is 99 x 0.3,
    // 2.97 is 99 x 0.03 and 0.0588 is 42 x 0.14 / 100.
    const s_FastClxOpt records[] = {s_FastClxOpt(), rec(0.3f, 0, -0.07f, 0.14f), rec(29.7f, 2.97f, 0.0588f, -0.0042f),
                                    rec(1.2f, 0.57f, 0.1344f, -0.0448f)};
    for (const s_FastClxOpt& r : records) {
        s_FastClxOpt back;
        FastClxOptFromString(back, FastClxOptToString(r));
        // The comparison is exact, so the text must carry enough digits to restore the same float.
        // A saved record therefore does not drift when it is loaded and saved again.
        expectFields(back, r, qPrintable(FastClxOptToString(r)));
    }
}

TEST(FastClxOptions, EqualWithinTheTolerance)
{
    // Field is an index into the pointer array in the loop: 0 radius, 1 amount, 2 shadows, 3
    // highlights. The deltas lie on both sides of the tolerance 0.00001, and 0.3 is one step of
    // the radius slider, which must count as a change.
    struct Case {
        int field;
        float delta;
        bool same;
    };
    const Case cases[] = {
        {0, 0.000009f, true}, {1, 0.000009f, true}, {2, -0.000009f, true}, {3, 0.000009f, true},
        {0, 0.00002f, false}, {1, -0.00002f, false}, {2, 0.00002f, false}, {3, 0.00002f, false},
        {0, 0.3f, false},
    };
    for (const Case& c : cases) {
        // The base values are small, so float rounding cannot blur the cases: near 0.5
        // neighbouring floats are about 0.00000006 apart, far less than the gap between 0.000009
        // and 0.00001.
        const s_FastClxOpt a = rec(0.5f, 0.5f, 0.05f, 0.05f);
        s_FastClxOpt b = a;
        float* f[] = {&b.radius, &b.amount, &b.shadows, &b.highlights};
        *f[c.field] += c.delta;
        EXPECT_EQ(sameFastClxOptions(a, b), c.same) << c.field << " " << c.delta;
        EXPECT_EQ(sameFastClxOptions(b, a), c.same) << c.field << " " << c.delta;
    }
    // No record of the panel's ranges equals the cleared mark.
    EXPECT_FALSE(sameFastClxOptions(rec(0.3f, 0, 0, 0), s_FastClxOpt::cleared()));
}

// One radius step is 0.3, one amount step 0.03, and one step of shadows or highlights 0.14 / 100.
// Positions are first limited to 1..100, 0..100 and twice -50..100, so {0, -1, -51, 101} converts
// as {1, 0, -50, 100}. Limiting the radius to 1 is what keeps it from becoming 0.
TEST(FastClxSliders, PositionsConvertInFloat)
{
    struct Case {
        int positions[4];
        s_FastClxOpt expected;
    };
    const Case cases[] = {
        {{12, 25, 25, 20}, s_FastClxOpt()},
        {{4, 19, 42, -3}, rec(1.2f, 0.57f, 0.0588f, -0.0042f)},
        {{1, 0, -50, -50}, rec(0.3f, 0, -0.07f, -0.07f)},
        {{100, 100, 100, 100}, rec(30, 3, 0.14f, 0.14f)},
        {{0, -1, -51, 101}, rec(0.3f, 0, -0.07f, 0.14f)},     // clamped to the sliders
        {{40, 50, 0, 0}, rec(12, 1.5f, 0, 0)},
    };
    for (const Case& c : cases) {
        const s_FastClxOpt o = fastClxOptFromPositions(c.positions);
        // The expected values are decimal literals while the results come from a multiplication,
        // so a difference of a few units in the last place is accepted here.
        EXPECT_FLOAT_EQ(o.radius, c.expected.radius);
        EXPECT_FLOAT_EQ(o.amount, c.expected.amount);
        EXPECT_FLOAT_EQ(o.shadows, c.expected.shadows);
        EXPECT_FLOAT_EQ(o.highlights, c.expected.highlights);
    }
    // The multiplication first, in float: the default positions give the
    // default record exactly in three fields; 20 x 0.14 / 100 lands one unit
    // in the last place above 0.028, well inside the tolerance.
    const int def[4] = {12, 25, 25, 20};
    const s_FastClxOpt d = fastClxOptFromPositions(def);
    EXPECT_EQ(d.radius, 3.6f);
    EXPECT_EQ(d.amount, 0.75f);
    EXPECT_EQ(d.shadows, 0.035f);
    EXPECT_TRUE(sameFastClxOptions(d, s_FastClxOpt()));
}

namespace {
QList<BasePreset> builtInList()
{
    // The list has the default entry with id 1, the presets that FillFastClxPresets appends with
    // ids 2 to 4, and an unnamed separator with id 0. Rows are list indices, so the separator
    // takes up row 4.
    QList<BasePreset> list;
    int counter = 0;
    list.append(BasePreset(QStringLiteral("OMBRI Default"), BasePreset::currentVer, ++counter));
    FillFastClxPresets(list, counter);
    list.append(BasePreset(QString(), BasePreset::currentVer, 0));
    return list;
}
} // namespace

TEST(FastClxPresets, BuiltInsInOrderWithTheirPositions)
{
    const QList<BasePreset> list = builtInList();
    // The loop below indexes five entries, so a wrong size has to end the test here.
    ASSERT_EQ(list.size(), 5);
    struct Row {
        const char* name;
        int id;
        s_FastClxOpt values;
    };
    const Row rows[] = {
        {"OMBRI Default", 1, s_FastClxOpt()},
        {"OMBRI Natural", 2, rec(1.2f, 0.57f, 0.0588f, -0.0042f)},
        {"OMBRI Impressive", 3, rec(1.2f, 0.72f, 0.1344f, -0.0448f)},
        {"OMBRI Brighten", 4, rec(1.2f, 0.72f, 0.1344f, 0.056f)},
        {"", 0, s_FastClxOpt()},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].name, QString::fromLatin1(rows[i].name));
        EXPECT_EQ(list[i].identifier, rows[i].id);
        EXPECT_EQ(list[i].version, QStringLiteral("1.1"));
        // The default entry and the separator store no positions. Their values come from the
        // defaults used for missing fields, which is why both rows expect the default record.
        EXPECT_EQ(list[i].fields.isEmpty(), i == 0 || i == 4) << i;
        // The cleared record has radius 0, which no row expects, so a lookup that returned true
        // without writing would be noticed.
        s_FastClxOpt o = s_FastClxOpt::cleared();
        ASSERT_TRUE(FastClxParamsFromPreset(list, i, o));
        EXPECT_NEAR(o.radius, rows[i].values.radius, 1e-6) << i;
        EXPECT_NEAR(o.amount, rows[i].values.amount, 1e-6) << i;
        EXPECT_NEAR(o.shadows, rows[i].values.shadows, 1e-6) << i;
        EXPECT_NEAR(o.highlights, rows[i].values.highlights, 1e-6) << i;
    }
    // A preset stores slider positions, not filter values: 4, 19, 42 and -3 are what become 1.2,
    // 0.57, 0.0588 and -0.0042 in the rows above.
    EXPECT_EQ(list[1].get(0x73466552ul, 0), 4);   // "sFeR"
    EXPECT_EQ(list[1].get(0x73466543ul, 0), 19);  // "sFeC"
    EXPECT_EQ(list[1].get(0x73466544ul, 0), 42);  // "sFeD"
    EXPECT_EQ(list[1].get(0x7346654Cul, 0), -3);  // "sFeL"
    // The preset files carry the four positions as integer options of set 2.
    for (const char* code : {"sFeR", "sFeC", "sFeD", "sFeL"}) {
        const ns_XmlTools::s_optionDef* d = ns_XmlTools::findOptionDef(ns_XmlTools::osPrepress, ns_XmlTools::optionCodeOf(code));
        ASSERT_NE(d, nullptr) << code;
        EXPECT_EQ(d->type, ns_XmlTools::otInt) << code;
    }
}

// Missing and unreadable fields differ: a missing one takes the slider's default position, but
// text that is no number reads 0. Positions beyond a slider go to its end, so 100000 gives radius
// 30 and -7 gives amount 0.
TEST(FastClxPresets, LookupByRowWithMissingAndWildFields)
{
    QList<BasePreset> list = builtInList();
    BasePreset noShadows("no shadows", BasePreset::currentVer, 5);
    noShadows.set(0x73466552ul, 4);
    noShadows.set(0x73466543ul, 19);
    noShadows.set(0x7346654Cul, -3);
    list.append(noShadows);
    BasePreset wild("wild", BasePreset::currentVer, 6);
    wild.set(0x73466552ul, 100000);
    wild.set(0x73466543ul, -7);
    wild.set(0x73466544ul, 2000000000);
    wild.set(0x7346654Cul, QStringLiteral("x"));
    list.append(wild);
    // No valid row produces these values. For the rows -1 and 7 they must survive, which shows
    // that a failed lookup leaves the caller's record alone.
    const s_FastClxOpt marker = rec(7, 1, 0.01f, 0.02f);
    struct Case {
        int row;
        bool found;
        s_FastClxOpt expected;
    };
    const Case cases[] = {
        {4, true, s_FastClxOpt()},                             // the separator
        {5, true, rec(1.2f, 0.57f, 0.035f, -0.0042f)},         // a missing "sFeD" reads 25
        {6, true, rec(30, 0, 0.14f, 0)},                       // clamped positions; "x" reads 0
        {-1, false, marker},
        {7, false, marker},                                    // the list size
    };
    for (const Case& c : cases) {
        s_FastClxOpt o = marker;
        EXPECT_EQ(FastClxParamsFromPreset(list, c.row, o), c.found) << c.row;
        EXPECT_FLOAT_EQ(o.radius, c.expected.radius) << c.row;
        EXPECT_FLOAT_EQ(o.amount, c.expected.amount) << c.row;
        EXPECT_FLOAT_EQ(o.shadows, c.expected.shadows) << c.row;
        EXPECT_FLOAT_EQ(o.highlights, c.expected.highlights) << c.row;
    }
}

namespace {
// The member order matters. QSettings writes pending changes when it is destroyed, and members are
// destroyed in reverse, so the directory must come first to outlive it; the wrapper holds a
// pointer to qs and comes last.
struct IniStore {
    QTemporaryDir dir;
    QSettings qs{dir.path() + "/s.ini", QSettings::IniFormat};
    TSettings<QSettings> s{&qs};
};
} // namespace

TEST(FastClxSettings, SaveLeavesOnlyTheOptionsKeyAndReadsBack)
{
    IniStore st;
    st.s.beginGroup("FastClx");
    st.s.beginGroup("Filter");
    // Two leftovers in the group. Saving has to remove them, or childKeys below would list more
    // than the one options key.
    st.s.setValue("Stale", 1);
    st.s.setValue("Radius", 3);
    st.s.endGroup();
    const s_FastClxOpt o = rec(1.2f, 0.72f, 0.1344f, -0.0448f);
    // The call expects the "FastClx" group to be open and works relative to it, so the inner
    // "Filter" group had to be closed first.
    SaveFastClxParameters(st.s, o, 450);
    st.s.beginGroup("Filter");
    EXPECT_EQ(st.s.childKeys(), QStringList{QStringLiteral("FastClxOptions")});
    EXPECT_EQ(st.s.value("FastClxOptions").toString(), QStringLiteral("1.2;0.72;0.1344;-0.0448"));
    st.s.endGroup();
    st.s.endGroup();
    st.qs.sync();
    EXPECT_EQ(st.qs.value("FastClx/Option/PreviewSize").toInt(), 450);

    st.s.beginGroup("FastClx");
    // The starting values differ from the stored ones, so the checks below pass only if both were
    // really read.
    s_FastClxOpt back = s_FastClxOpt::cleared();
    int preview = 300;
    RestoreFastClxParameters(st.s, back, preview);
    st.s.endGroup();
    expectFields(back, o, "read back");
    EXPECT_EQ(preview, 450);
}

TEST(FastClxSettings, RestoreClampsAndKeepsPreviewAtLeast200)
{
    struct Case {
        const char* options;  // null: no key
        const char* preview;  // null: no key
        const char* expected;
        int previewSize;
    };
    // A missing preview key keeps the caller's 300. A stored value below 200, or one that is no
    // number, becomes 200, and there is no upper limit among these rows: 5000 stays. The options
    // column goes through the same parse and clamp as above.
    const Case cases[] = {
        {nullptr, nullptr, "3.6;0.75;0.035;0.028", 300},
        {"", "0", "3.6;0.75;0.035;0.028", 200},
        {"1;x;3;4", "-5", "1;0;0.14;0.14", 200},
        {"nan;inf;-1e30;0", "x", "3.6;0.75;-0.07;0", 200},
        {"12;1.5;0;0", "199", "12;1.5;0;0", 200},
        {"12;1.5;0;0", "201", "12;1.5;0;0", 201},
        {"12;1.5;0;0", "5000", "12;1.5;0;0", 5000},
    };
    for (const Case& c : cases) {
        IniStore st;
        if (c.options)
            st.qs.setValue("FastClx/Filter/FastClxOptions", QString::fromLatin1(c.options));
        if (c.preview)
            st.qs.setValue("FastClx/Option/PreviewSize", QString::fromLatin1(c.preview));
        st.s.beginGroup("FastClx");
        // Without an options key the result must still be the default record, so the restore has
        // to write it; leaving this cleared record as it is would give "0;0;0;0".
        s_FastClxOpt o = s_FastClxOpt::cleared();
        int preview = 300;
        RestoreFastClxParameters(st.s, o, preview);
        st.s.endGroup();
        EXPECT_EQ(FastClxOptToString(o), QString::fromLatin1(c.expected)) << (c.options ? c.options : "(none)");
        EXPECT_EQ(preview, c.previewSize) << (c.preview ? c.preview : "(none)");
        // What the user stored stays as it was.
        if (c.options)
            EXPECT_EQ(st.qs.value("FastClx/Filter/FastClxOptions").toString(), QString::fromLatin1(c.options));
    }
    EXPECT_EQ(fastClxPreviewSize(0), 200);
    EXPECT_EQ(fastClxPreviewSize(-5), 200);
    EXPECT_EQ(fastClxPreviewSize(500), 500);
}

} // namespace FastClxOptTestFile
