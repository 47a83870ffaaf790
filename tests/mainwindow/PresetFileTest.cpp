// The ".clarifex" preset file: the writer's document, round trips of the three
// modes, the reader's refusals with their texts and positions, and the limits
// and clamps that keep a hostile file from reaching the panels.
#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mainwindow/XPresetReader.h"
#include "mainwindow/XPresetWriter.h"
#include "modes/PresetOptionDefs.h"

namespace PresetFileTestFile {

namespace {

using Ombri::BasePreset;
using ns_XmlTools::optionCodeOf;

// Checks the preset writer and reader against each other and against text built by hand, all in
// memory except for one large file read through a pipe. write() and read() wrap one writer or
// reader each and return everything a test looks at, including the error position. presetFile()
// and oneOption() compose input that the writer would not produce. Options are named by the short
// codes used in the file and turned here into the numbers under which BasePreset keeps its fields.
// The modes are 1 for FastClarifex, 2 for Correction and 3 for ClarifexFL.
unsigned long code(const char* c)
{
    return static_cast<unsigned long>(optionCodeOf(c));
}

// The bytes are returned even after a failure, so a test can check that nothing was written; ok is
// filled only when the caller passes it.
QByteArray write(const QList<BasePreset>& presets, int mode, bool* ok = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    XPresetWriter writer;
    const bool written = writer.writeFile(&buffer, presets, 0, mode);
    if (ok)
        *ok = written;
    return out;
}

// The numbers start at -1, which is no mode and no position, so a value the reader never set can
// be recognised.
struct ReadResult {
    bool ok = false;
    int mode = -1;
    QList<BasePreset> presets;
    QString error;
    qint64 line = -1;
    qint64 column = -1;
};

// QBuffer needs a byte array it may write to, hence the copy. Text and position are asked of the
// same reader after readFile, as they describe the point where it stopped.
ReadResult read(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    XPresetReader reader;
    ReadResult r;
    r.ok = reader.readFile(&buffer, r.presets, r.mode);
    r.error = reader.errorString();
    r.line = reader.lineNumber();
    r.column = reader.columnNumber();
    return r;
}

QByteArray presetFile(const char* style, const QByteArray& body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE preset_list>\n<preset_list version=\"1.0\" "
                      "useStyle=\"")
           + style + "\">\n" + body + "</preset_list>\n";
}

// The value is put in as it stands, without escaping, so it must not contain a quote, an ampersand
// or an opening angle bracket. The result is a single line.
QByteArray oneOption(const char* set, const char* id, const QByteArray& value)
{
    return QByteArray("<preset name=\"P\"><") + set + " id=\"1\"><option id=\"" + id + "\" value=\"" + value + "\"/></"
           + set + "></preset>\n";
}

// Version 1.0 and number 17 belong to the preset in memory only: in the document that the first
// test expects, the preset element carries just a name.
BasePreset preset(const char* name, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    BasePreset p(QString::fromUtf8(name), QStringLiteral("1.0"), 17);
    for (const auto& f : fields)
        p.set(code(f.first), QString::fromUtf8(f.second));
    return p;
}

TEST(PresetFileTest, TheWrittenDocument)
{
    // The ampersand and the angle brackets must come out escaped, and sFSt must vanish, because
    // mode 1 writes only the options of its own set.
    const QList<BasePreset> list{preset("Warm & <soft>", {{"sFeR", "12"}, {"sFSt", "3"}, {"sFeC", "40"}})};
    const QByteArray text = write(list, 1);
    EXPECT_EQ(text.toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE preset_list>\n"
              "<preset_list version=\"1.0\" useStyle=\"FastClarifex\">\n"
              "    <preset name=\"Warm &amp; &lt;soft&gt;\">\n"
              "        <fastclx_option id=\"2\">\n"
              "            <option id=\"sFeR\" value=\"12\"/>\n"
              "            <option id=\"sFeC\" value=\"40\"/>\n"
              "        </fastclx_option>\n"
              "    </preset>\n"
              "</preset_list>\n");
}

TEST(PresetFileTest, AnUnknownModeWritesNothing)
{
    // The valid modes are 1 to 3, so 0 and 4 lie just outside. ok starts as true, so the false
    // expected below must come from the writer.
    for (int mode : {0, 4, -1}) {
        bool ok = true;
        EXPECT_TRUE(write({preset("A", {{"sFSt", "1"}})}, mode, &ok).isEmpty()) << mode;
        EXPECT_FALSE(ok) << mode;
    }
}

// Every mode: the fields of its set come back in table order under the same
// names, version "1.1" and number 0; fields of other sets and codes outside
// the table stay out of the file, an absent field stays absent, and the
// Clarifex units digits (sFl2, sFh2) travel with the file.
TEST(PresetFileTest, RoundTripOfEachMode)
{
    struct Row {
        const char* name;
        int mode;
        const char* style;
        // These values lie inside the ranges the reader enforces; one outside would come back
        // clamped and the comparison would fail.
        std::vector<std::pair<const char*, const char*>> kept;
        std::vector<std::pair<const char*, const char*>> dropped;
    } rows[] = {
        {"Clarifex",
         3,
         "ClarifexFL",
         {{"sFSt", "-12"}, {"sFDc", "20"}, {"sFDf", "30"}, {"sFBl", "4"}, {"sFll", "5"}, {"sFhl", "49"}, {"sFpu", "0"},
          {"sFpd", "7"}, {"sFDn", "1"}, {"sFl2", "7"}, {"sFh2", "3"}},
         {{"sFeR", "10"}, {"zzzz", "5"}, {"sHOp", "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"}}},
        {"Prepress", 1, "FastClarifex", {{"sFeR", "100"}, {"sFeC", "0"}, {"sFeD", "-50"}, {"sFeL", "77"}}, {{"sFSt", "3"}}},
        {"Smart Correction",
         2,
         "Correction",
         {{"sHOp", "25;10/20/1;0/5/2;0/0/0;100/100/1;3/4/0;0/0/2;50/50/0"}},
         {{"sFeR", "10"}, {"sFl2", "4"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BasePreset a(QStringLiteral("First"), QStringLiteral("1.0"), 5);
        for (const auto& f : r.dropped)
            a.set(code(f.first), QString::fromUtf8(f.second));
        for (const auto& f : r.kept)
            a.set(code(f.first), QString::fromUtf8(f.second));
        BasePreset b(QStringLiteral("Second \"quoted\""), QStringLiteral("1.0"), 6);
        // Starts at 1, so the second preset lacks the row's first option. For Smart Correction,
        // which has just one, it has no field at all and must still come back as a preset.
        for (size_t i = 1; i < r.kept.size(); ++i)
            b.set(code(r.kept[i].first), QString::fromUtf8(r.kept[i].second));
        bool ok = false;
        const QByteArray text = write({a, b}, r.mode, &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(text.contains(QByteArray("useStyle=\"") + r.style + "\""));
        const ReadResult back = read(text);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.mode, r.mode);
        ASSERT_EQ(back.presets.size(), 2);
        EXPECT_EQ(back.presets[0].name, a.name);
        EXPECT_EQ(back.presets[1].name, b.name);
        for (const BasePreset& p : back.presets) {
            EXPECT_EQ(p.version, QStringLiteral("1.1"));
            EXPECT_EQ(p.identifier, 0);
        }
        // Table order, which is the order written.
        std::vector<std::pair<const char*, const char*>> want = r.kept;
        // The kept options need not be listed in file order, so they are sorted by their place in
        // optionDefs. A code not in that table would get 999 and go last.
        std::stable_sort(want.begin(), want.end(), [](const auto& x, const auto& y) {
            auto rowOf = [](const char* c) {
                for (size_t i = 0; i < ns_XmlTools::optionDefCount; ++i)
                    if (ns_XmlTools::optionDefs[i].code == optionCodeOf(c))
                        return i;
                return size_t(999);
            };
            return rowOf(x.first) < rowOf(y.first);
        });
        ASSERT_EQ(back.presets[0].fields.size(), int(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(back.presets[0].fields[int(i)].first, quint64(code(want[i].first))) << want[i].first;
            EXPECT_EQ(back.presets[0].fields[int(i)].second, QString::fromUtf8(want[i].second)) << want[i].first;
        }
        // get() returns its second argument for a field that is not there, so this text shows
        // absence and not an empty value.
        EXPECT_EQ(back.presets[1].get(code(r.kept[0].first), QStringLiteral("absent")), QStringLiteral("absent"));
        EXPECT_EQ(back.presets[1].fields.size(), int(want.size()) - 1);
    }
}

// The refusals: the reader's own texts and Qt's, at the position the stream
// reader stood on (the dialog shows all three).
TEST(PresetFileTest, RefusalsWithTextLineAndColumn)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    struct Row {
        const char* name;
        QByteArray text;
        const char* error;
        qint64 line;
        qint64 column;
    } rows[] = {
        {"wrong doctype", decl + "<!DOCTYPE presets>\n<preset_list version=\"1.0\" useStyle=\"ClarifexFL\"/>\n",
         "The file is not an 'preset_list' file.", 2, 18},
        {"version 2.0", decl + "<preset_list version=\"2.0\" useStyle=\"ClarifexFL\"/>\n",
         "The file is not an 'preset_list' version 1.0 file.", 2, 50},
        {"no version", decl + "<preset_list useStyle=\"ClarifexFL\"/>\n",
         "The file is not an 'preset_list' version 1.0 file.", 2, 36},
        {"no element", decl + "<!DOCTYPE preset_list>\n", "The file is not an 'preset_list' version 1.0 file.", 3, 0},
        {"empty file", QByteArray(), "The file is not an 'preset_list' version 1.0 file.", 1, 0},
        {"root of another name", decl + "<presets version=\"1.0\" useStyle=\"ClarifexFL\"/>\n",
         "The file is not an 'preset_list' version 1.0 file.", 2, 46},
        {"mode in other case", decl + "<preset_list version=\"1.0\" useStyle=\"clarifexfl\"/>\n",
         "Unsupported mode 'clarifexfl'.", 2, 50},
        {"no mode", decl + "<preset_list version=\"1.0\"/>\n", "Unsupported mode ''.", 2, 28},
        {"truncated", presetFile("ClarifexFL", oneOption("clarifex_fl_option", "sFSt", "3")).left(120),
         "Premature end of document.", 4, 8},
        {"option with children",
         presetFile("ClarifexFL", "<preset name=\"P\"><clarifex_fl_option><option id=\"sFSt\" value=\"1\"><x/></option>"
                                  "</clarifex_fl_option></preset>\n"),
         "Expected character data.", 4, 69},
        {"not XML", "just text", "Start tag expected.", 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ReadResult got = read(r.text);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error.toStdString(), r.error);
        EXPECT_EQ(got.line, r.line);
        EXPECT_EQ(got.column, r.column);
    }
}

// Before the root is accepted the caller's list and mode stay as they were.
TEST(PresetFileTest, ARefusedRootLeavesTheOutputAlone)
{
    // 7 is no valid mode and the list is not empty, so a reader that changed either before it had
    // checked useStyle would be noticed.
    QList<BasePreset> list{preset("Keep", {})};
    int mode = 7;
    QByteArray bytes = "<preset_list version=\"1.0\" useStyle=\"Other\"/>";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    XPresetReader reader;
    EXPECT_FALSE(reader.readFile(&buffer, list, mode));
    EXPECT_EQ(mode, 7);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("Keep"));
}

TEST(PresetFileTest, UnknownElementsAndOptionsAreSkipped)
{
    // Only two options survive: sFDc, and sHOp from the set of another mode, which is read even
    // though the file is for ClarifexFL. Codes one letter short or long, an option in the wrong
    // set and one inside an unknown element are dropped without an error.
    const QByteArray body = "<note>ignored <b>text</b></note>\n"
                            "<preset name=\"A\">\n"
                            " <extra><option id=\"sFSt\" value=\"9\"/></extra>\n"
                            " <clarifex_fl_option id=\"77\">\n"
                            "  <option id=\"sFS\" value=\"1\"/>\n"
                            "  <option id=\"sFStx\" value=\"2\"/>\n"
                            "  <option id=\"sFeR\" value=\"3\"/>\n"
                            "  <other/>\n"
                            "  <option id=\"sFDc\" value=\"12\"/>\n"
                            " </clarifex_fl_option>\n"
                            " <shadow_option id=\"1\"><option id=\"sHOp\" "
                            "value=\"30;1/2/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0\"/></shadow_option>\n"
                            "</preset>\n"
                            "<preset><clarifex_fl_option/></preset>\n";
    const ReadResult r = read(presetFile("ClarifexFL", body));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.mode, 3);
    ASSERT_EQ(r.presets.size(), 2);
    const BasePreset& a = r.presets[0];
    ASSERT_EQ(a.fields.size(), 2);
    EXPECT_EQ(a.get(code("sFDc"), QString()), QStringLiteral("12"));
    EXPECT_EQ(a.get(code("sHOp"), QString()), QStringLiteral("30;1/2/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"));
    // A preset without a name or options still counts: it is kept with an empty name and no
    // fields.
    EXPECT_EQ(r.presets[1].name, QString());
    EXPECT_TRUE(r.presets[1].fields.isEmpty());
}

// Values are untrusted: integers are clamped to their control's range (huge
// ones too), what is not a decimal integer is dropped, options without a
// control keep only decimal integers, and the option string is parsed,
// clamped and stored re-formatted or dropped.
TEST(PresetFileTest, ValuesAreClampedOrDropped)
{
    // A null pointer marks a value that must be dropped, which keeps it apart from a stored empty
    // text.
    const char* absent = nullptr;
    struct Row {
        const char* name;
        const char* set;
        const char* style;
        const char* id;
        const char* value;
        // In sHOp the first field is held to 1 to 60 and seven classes follow. 500;200/-5/7
        // becomes 60;100/0/0: the first two parts of a class are clamped to 0 to 100, while a
        // third part of 7 becomes 0 and not the nearest valid value. Parts left out become 0, so 1
        // reads as 1/0/0. Of five classes with a third part of 1 only the first three keep it. A
        // number beyond int drops the whole string, whereas a single option with a control is
        // clamped.
        const char* stored;
    } rows[] = {
        {"in range", "clarifex_fl_option", "ClarifexFL", "sFSt", "-12", "-12"},
        {"above the range", "clarifex_fl_option", "ClarifexFL", "sFSt", "51", "50"},
        {"below the range", "clarifex_fl_option", "ClarifexFL", "sFBl", "0", "1"},
        {"huge", "clarifex_fl_option", "ClarifexFL", "sFDc", "999999999999999999999999", "50"},
        {"huge negative", "fastclx_option", "FastClarifex", "sFeD", "-999999999999999999999999", "-50"},
        {"plus sign", "fastclx_option", "FastClarifex", "sFeR", "+7", "7"},
        {"leading zeros", "fastclx_option", "FastClarifex", "sFeC", "0042", "42"},
        {"units digit", "clarifex_fl_option", "ClarifexFL", "sFl2", "12", "9"},
        {"units digit negative", "clarifex_fl_option", "ClarifexFL", "sFh2", "-1", "0"},
        {"word", "clarifex_fl_option", "ClarifexFL", "sFSt", "abc", absent},
        {"trailing letters", "clarifex_fl_option", "ClarifexFL", "sFSt", "12abc", absent},
        {"space", "clarifex_fl_option", "ClarifexFL", "sFpd", " 5", absent},
        {"exponent", "fastclx_option", "FastClarifex", "sFeR", "1e3", absent},
        {"fraction", "fastclx_option", "FastClarifex", "sFeR", "2.5", absent},
        {"hexadecimal", "fastclx_option", "FastClarifex", "sFeR", "0x10", absent},
        {"empty", "fastclx_option", "FastClarifex", "sFeL", "", absent},
        {"sign only", "fastclx_option", "FastClarifex", "sFeL", "-", absent},
        {"no control, number", "clarifex_fl_option", "ClarifexFL", "sFDs", "123456", "123456"},
        {"no control, word", "clarifex_fl_option", "ClarifexFL", "sFDn", "yes", absent},
        {"no control, beyond int", "clarifex_fl_option", "ClarifexFL", "sFpu", "99999999999", absent},
        {"options clamped", "shadow_option", "Correction", "sHOp", "500;200/-5/7;10/20/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0",
         "60;100/0/0;10/20/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"options, short classes", "shadow_option", "Correction", "sHOp", "0;1;2/3;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0",
         "1;1/0/0;2/3/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
        {"options, full basket", "shadow_option", "Correction", "sHOp", "30;0/0/1;0/0/1;0/0/1;0/0/1;0/0/1;0/0/2;0/0/0",
         "30;0/0/1;0/0/1;0/0/1;0/0/0;0/0/0;0/0/2;0/0/0"},
        {"options, seven fields", "shadow_option", "Correction", "sHOp", "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", absent},
        {"options, bad radius", "shadow_option", "Correction", "sHOp", "x;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", absent},
        {"options, bad class", "shadow_option", "Correction", "sHOp", "30;0/x/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", absent},
        {"options, four parts", "shadow_option", "Correction", "sHOp", "30;0/0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0",
         absent},
        {"options, huge", "shadow_option", "Correction", "sHOp",
         "30;99999999999/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", absent},
        {"options, garbage", "shadow_option", "Correction", "sHOp", "garbage", absent},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ReadResult got = read(presetFile(r.style, oneOption(r.set, r.id, r.value)));
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        ASSERT_EQ(got.presets.size(), 1);
        const QString value = got.presets[0].get(code(r.id), QStringLiteral("<absent>"));
        EXPECT_EQ(value.toStdString(), r.stored ? r.stored : "<absent>");
        // A dropped value leaves no field: the panel takes its default.
        EXPECT_EQ(got.presets[0].fields.size(), r.stored ? 1 : 0);
    }
}

// Each preset is one line of 99 bytes, so reserving 100 for each saves growing the array. The
// names are all equal, and such duplicates must still be kept one by one.
QByteArray manyPresets(int count)
{
    QByteArray body;
    body.reserve(count * 100);
    for (int i = 0; i < count; ++i)
        body += "<preset name=\"Same\"><fastclx_option id=\"2\"><option id=\"sFeR\" value=\"5\"/></fastclx_option></preset>\n";
    return presetFile("FastClarifex", body);
}

TEST(PresetFileTest, AtMostTenThousandPresets)
{
    const ReadResult fits = read(manyPresets(10000));
    ASSERT_TRUE(fits.ok) << fits.error.toStdString();
    EXPECT_EQ(fits.presets.size(), 10000);

    const ReadResult over = read(manyPresets(10001));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, QStringLiteral("The file is too large."));
    EXPECT_EQ(over.line, 10004);
}

// 16 MiB is the most read: one byte more is refused before anything is parsed,
// from a file as from a stream.
TEST(PresetFileTest, AtMostSixteenMebibytes)
{
    const QByteArray head = presetFile("FastClarifex", QByteArray());
    const qint64 limit = XPresetReader::kMaxFileBytes;
    ASSERT_EQ(limit, 16 * 1024 * 1024);
    // Pads a valid empty list with spaces to exactly size bytes, which must not be less than the
    // length of head. XML allows the spaces between the DOCTYPE and the root. The search text
    // includes the angle bracket and so finds the root, not the name in the DOCTYPE.
    auto padded = [&](qint64 size) {
        QByteArray b = head;
        b.insert(b.indexOf("<preset_list"), QByteArray(int(size - head.size()), ' '));
        return b;
    };
    const ReadResult at = read(padded(limit));
    EXPECT_TRUE(at.ok) << at.error.toStdString();
    EXPECT_EQ(at.mode, 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.clarifex"));
    {
        // The block closes the file before cat reads it, so no bytes are left in the write buffer.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(padded(17 * 1024 * 1024)), 17 * 1024 * 1024);
    }
    struct Row {
        const char* name;
        QByteArray bytes;
        // A pipe cannot tell its full size beforehand, so this row makes the reader notice the
        // limit while it reads.
        bool sequential;
    } rows[] = {{"one byte over", padded(limit + 1), false}, {"17 MiB from a pipe", QByteArray(), true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QList<BasePreset> list{preset("Keep", {})};
        int mode = 9;
        XPresetReader reader;
        bool ok = true;
        if (r.sequential) {
            QFile pipe;
            // cat turns the file into a pipe. QFile does not close a FILE it was handed, so
            // pclose() is needed to close the pipe and wait for cat, also when the reader stopped
            // early and cat still has bytes to write.
            FILE* p = popen(("cat '" + path.toStdString() + "'").c_str(), "r");
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(pipe.open(p, QIODevice::ReadOnly));
            ASSERT_TRUE(pipe.isSequential());
            ok = reader.readFile(&pipe, list, mode);
            pipe.close();
            pclose(p);
        } else {
            QByteArray copy = r.bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            ok = reader.readFile(&buffer, list, mode);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(reader.errorString(), QStringLiteral("The file is too large."));
        EXPECT_EQ(mode, 9);
        EXPECT_EQ(list.size(), 1);
    }
}

} // namespace

} // namespace PresetFileTestFile
