// Preset import and export: the merge of imported presets into a mode's list
// (renames, replacements, Delete all), the dialog's list and boxes, the export
// through a temporary file that leaves the old file whole when the disk
// refuses, and both commands through a real main window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

#include "app/OmbriApplication.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/PresetsUI.h"
#include "mainwindow/WindowServices.h"
#include "mainwindow/XPresetReader.h"
#include "mainwindow/XPresetWriter.h"
#include "modes/PresetFilterUI.h"
#include "modes/PresetOptionDefs.h"
#include "utils/AppVars.h"

namespace PresetImportTestFile {

namespace {

using Ombri::BasePreset;

// Turns a four-character option name into the unsigned long key that BasePreset::set and get take
// in these tests.
unsigned long code(const char* c)
{
    return static_cast<unsigned long>(ns_XmlTools::optionCodeOf(c));
}

// Takes the place of the window's message boxes and file dialogs, so nothing modal comes up
// through this interface. Texts are collected in order, and `answer` plays the user's choice in a
// file dialog; leaving it empty plays a cancelled one.
class PresetServices : public MainWindowServices {
public:
    // Only the text is kept here, so titles[i] belongs to boxes[i] only as long as no information
    // box was shown.
    void information(QWidget*, const QString&, const QString& text) override { boxes << text; }
    void critical(QWidget*, const QString& title, const QString& text) override
    {
        titles << title;
        boxes << text;
    }
    QString presetFileName(QWidget*, bool saving, const QString& title, const QString& folder, const QString& filter) override
    {
        // The four parts are joined with bars so that one comparison checks them all, for example
        // "save|Export presets|<folder>|<filter>".
        asked << QStringLiteral("%1|%2|%3|%4").arg(saving ? "save" : "open", title, folder, filter);
        return answer;
    }
    QStringList boxes, titles, asked;
    QString answer;
};

// Runs `act` on the first modal dialog of type T that comes up while `run` runs.
template <class T>
void whileModal(const std::function<void()>& run, const std::function<void(T*)>& act)
{
    // `run` is expected to block in the dialog's own event loop, and the timer still fires there.
    // So `act` has to close the dialog, otherwise `run` does not return and the test hangs.
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done)
            return;
        // A modal widget of another type is passed over, and the next tick looks again.
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Set before `act` is called, because `act` may itself run the event loop (some
            // callers use QTest::qWait), and a later tick would then enter it a second time.
            done = true;
            act(d);
        }
    });
    timer.start(10);
    run();
    EXPECT_TRUE(done) << "no modal dialog came up";
}

// Each row is a name and an identifier. A row with an empty name and identifier 0 serves as the
// separator between built-in and user presets.
QList<BasePreset> namedList(std::initializer_list<std::pair<const char*, int>> rows)
{
    QList<BasePreset> list;
    for (const auto& r : rows)
        list.append(BasePreset(QString::fromUtf8(r.first), QStringLiteral("1.1"), r.second));
    return list;
}

QStringList names(const QList<BasePreset>& list)
{
    QStringList n;
    for (const BasePreset& p : list)
        n << p.name;
    return n;
}

QList<int> numbers(const QList<BasePreset>& list)
{
    QList<int> n;
    for (const BasePreset& p : list)
        n << p.identifier;
    return n;
}

// Two built-in presets, the separator, two user presets; counter 4.
QList<BasePreset> modeList()
{
    return namedList({{"OMBRI Default", 1}, {"Soft", 2}, {"", 0}, {"Mine", 3}, {"Other", 4}});
}

// Each row merges `chosen` into `list` and checks the names, the identifiers and the returned row.
// Clashes are judged against presets that were there before the import, so two "New" from one file
// both keep their name. A new number must be free among all names: with "Soft (1)" and "Soft (3)"
// present, two imported "Soft" become "Soft (2)" and "Soft (4)".
TEST(PresetImportTest, MergeTable)
{
    struct Row {
        const char* name;
        QList<BasePreset> list;
        QStringList chosen;
        bool deleteAll;
        // Replace concerns user presets only. Each imported preset takes away at most one old
        // preset of its name: with two old "Dup" and three imported, the first two remove one each
        // and the third is just added.
        bool replace;
        QStringList want;
        // Identifiers are not reused. With the counter at 4, a "Mine" that replaces user preset 3
        // gets 5, and 3 is gone from the list.
        QList<int> wantNumbers;
        // The row to select afterwards: the last imported preset or, with Delete all and nothing
        // chosen, the last built-in one. For modeList() that is row 1, just before the separator
        // in row 2.
        int wantRow;
    } rows[] = {
        {"a built-in name is renamed, also with Replace", modeList(), {"Soft"}, false, true,
         {"OMBRI Default", "Soft", "", "Mine", "Other", "Soft (1)"}, {1, 2, 0, 3, 4, 5}, 5},
        {"the next free number", namedList({{"Soft", 1}, {"", 0}, {"Soft (1)", 2}, {"Soft (3)", 3}}), {"Soft", "Soft"},
         false, false, {"Soft", "", "Soft (1)", "Soft (3)", "Soft (2)", "Soft (4)"}, {1, 0, 2, 3, 4, 5}, 5},
        {"Rename And Add keeps the user preset", modeList(), {"Mine"}, false, false,
         {"OMBRI Default", "Soft", "", "Mine", "Other", "Mine (1)"}, {1, 2, 0, 3, 4, 5}, 5},
        {"Replace removes the user preset", modeList(), {"Mine"}, false, true,
         {"OMBRI Default", "Soft", "", "Other", "Mine"}, {1, 2, 0, 4, 5}, 4},
        // The second "Mine" must not replace the first one just imported.
        {"Replace with two same-name presets in one file", modeList(), {"Mine", "Mine"}, false, true,
         {"OMBRI Default", "Soft", "", "Other", "Mine", "Mine"}, {1, 2, 0, 4, 5, 6}, 5},
        {"Replace takes same-name user presets in turn",
         namedList({{"A", 1}, {"", 0}, {"Dup", 2}, {"Keep", 3}, {"Dup", 4}}), {"Dup", "Dup", "Dup"}, false, true,
         {"A", "", "Keep", "Dup", "Dup", "Dup"}, {1, 0, 3, 5, 6, 7}, 5},
        {"presets of one file do not clash", modeList(), {"New", "New"}, false, false,
         {"OMBRI Default", "Soft", "", "Mine", "Other", "New", "New"}, {1, 2, 0, 3, 4, 5, 6}, 6},
        {"an empty name clashes with the separator", modeList(), {""}, false, false,
         {"OMBRI Default", "Soft", "", "Mine", "Other", " (1)"}, {1, 2, 0, 3, 4, 5}, 5},
        {"Delete all", modeList(), {"Mine"}, true, false, {"OMBRI Default", "Soft", "", "Mine"}, {1, 2, 0, 5}, 3},
        {"Delete all, nothing chosen", modeList(), {}, true, true, {"OMBRI Default", "Soft", ""}, {1, 2, 0}, 1},
        {"a replaced name is taken again", namedList({{"B", 1}, {"", 0}, {"B (1)", 2}}), {"B (1)", "B"}, false, true,
         {"B", "", "B (1)", "B (2)"}, {1, 0, 3, 4}, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The merge changes the list in place, so it works on a copy of the row's list.
        QList<BasePreset> list = r.list;
        // The first user row: just after the separator.
        int f = 0;
        // The separator is found by its empty name. In modeList() it is row 2, so `f` ends as 3,
        // the row of "Mine".
        while (f < list.size() && !list[f].name.isEmpty())
            ++f;
        ++f;
        int counter = 0;
        // The counter starts at the highest identifier in use, 4 for modeList(), so that the first
        // imported preset gets 5.
        for (const BasePreset& p : list)
            counter = std::max(counter, p.identifier);
        const int before = counter;
        QList<BasePreset> chosen;
        for (const QString& n : r.chosen) {
            // Identifier 0 is a placeholder, as the merge has to hand out new ones. The value 9 is
            // a marker to recognise the imported presets by afterwards.
            BasePreset p(n, QStringLiteral("1.1"), 0);
            p.set(code("sFeR"), 9);
            chosen.append(p);
        }
        const int row = mergeImportedPresets(list, f, counter, chosen, r.deleteAll, r.replace);
        EXPECT_EQ(names(list), r.want);
        EXPECT_EQ(numbers(list), r.wantNumbers);
        EXPECT_EQ(row, r.wantRow);
        // The counter goes up by one for each chosen preset, whether it was added, renamed or put
        // in place of another.
        EXPECT_EQ(counter, before + r.chosen.size());
        // Imported presets stand at the end of the list, so the last chosen.size() rows are the
        // ones that must carry the marker. With nothing chosen the loop does not run.
        for (int i = int(list.size()) - r.chosen.size(); i < list.size(); ++i)
            EXPECT_EQ(list[i].get(code("sFeR"), 0), 9) << "the imported preset keeps its fields";
    }
}

// The search for a free name goes on past 1000, and thousands of same names
// stay unique.
TEST(PresetImportTest, RenamesGoOnPastAThousand)
{
    QList<BasePreset> list = namedList({{"A", 1}, {"", 0}});
    int counter = 1;
    QList<BasePreset> chosen;
    // All 3000 clash with the built-in "A". Rows 0 and 1 are that preset and the separator, so row
    // n holds "A (n-1)": row 2 is "A (1)" and row 1001 is "A (1000)".
    for (int i = 0; i < 3000; ++i)
        chosen.append(BasePreset(QStringLiteral("A"), QStringLiteral("1.1"), 0));
    mergeImportedPresets(list, 2, counter, chosen, false, false);
    ASSERT_EQ(list.size(), 3002);
    EXPECT_EQ(list[2].name, QStringLiteral("A (1)"));
    EXPECT_EQ(list[1001].name, QStringLiteral("A (1000)"));
    EXPECT_EQ(list[1002].name, QStringLiteral("A (1001)"));
    EXPECT_EQ(list.last().name, QStringLiteral("A (3000)"));
    EXPECT_EQ(counter, 3001);
}

// Writes a file for a test to read. The checks are EXPECT because gtest's ASSERT macros need a
// function that returns void. The file is closed when `f` goes out of scope, so it is complete by
// the time the caller uses the path.
QString writeFile(const QString& path, const QList<BasePreset>& presets, int mode)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    XPresetWriter w;
    EXPECT_TRUE(w.writeFile(&f, presets, 0, mode));
    return path;
}

TEST(PresetImportTest, ReadingRefusalsShowTheirBoxes)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("bad.clarifex")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The root element has the expected name but version 2.0. That second line is 28 characters
    // long, which is the column the expected box reports.
    bad.write("<?xml version=\"1.0\"?>\n<preset_list version=\"2.0\"/>\n");
    bad.close();
    struct Row {
        const char* name;
        QString path;
        QString box;
    } rows[] = {
        {"missing", dir.filePath(QStringLiteral("none.clarifex")),
         QStringLiteral("Cannot read file %1:\nNo such file or directory.").arg(dir.filePath(QStringLiteral("none.clarifex")))},
        {"not a preset file", bad.fileName(),
         QStringLiteral("Parse error in file %1 at line 2, column 28:\nThe file is not an 'preset_list' version 1.0 file.")
             .arg(bad.fileName())},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PresetServices services;
        PresetsUI dialog(true, nullptr, &services);
        // The dialog starts with a preset and a mode of its own, to show below that a refused file
        // leaves both as they were.
        dialog.presets = namedList({{"Old", 1}});
        dialog.presetMode = 2;
        EXPECT_FALSE(dialog.loadPresets(r.path));
        ASSERT_EQ(services.boxes.size(), 1);
        // Compared as std::string so that gtest prints readable text when the two differ.
        EXPECT_EQ(services.boxes[0].toStdString(), r.box.toStdString());
        EXPECT_EQ(services.titles[0], QStringLiteral("OMBRI Clarifex v.%1").arg(Ombri::AppVars::applicationVersion()));
        EXPECT_EQ(dialog.presetMode, 2);
        EXPECT_EQ(names(dialog.presets), QStringList{"Old"});
    }
    PresetServices services;
    PresetsUI dialog(true, nullptr, &services);
    // An empty path is what a cancelled file dialog gives: nothing is loaded, but no box appears
    // either.
    EXPECT_FALSE(dialog.loadPresets(QString()));
    EXPECT_TRUE(services.boxes.isEmpty());
}

// The list's check boxes: all marked after reading, Import off with none
// marked, "Select all" partial with some and marking every row when clicked.
TEST(PresetImportTest, TheListAndItsCheckBoxes)
{
    QTemporaryDir dir;
    // The second name holds markup on purpose; the list must show it letter by letter. Mode 1 is
    // the one labelled "Prepress" below.
    const QString path = writeFile(dir.filePath(QStringLiteral("three.clarifex")),
                                   namedList({{"One", 1}, {"Two <b>", 2}, {"Three", 3}}), 1);
    PresetServices services;
    PresetsUI dialog(true, nullptr, &services);
    ASSERT_TRUE(dialog.loadPresets(path));
    EXPECT_EQ(dialog.presetMode, 1);
    EXPECT_EQ(dialog.labelAlgorithm->text(), QStringLiteral("Prepress"));
    EXPECT_EQ(dialog.labelAlgorithm->textFormat(), Qt::PlainText);
    ASSERT_EQ(dialog.presetList->count(), 3);
    EXPECT_EQ(dialog.presetList->item(1)->text(), QStringLiteral("Two <b>"));
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("Import"));
    EXPECT_EQ(dialog.ckGlobal->checkState(), Qt::Checked);
    EXPECT_TRUE(dialog.btnRename->isChecked());
    // isHidden() is asked because the dialog is never shown here: isVisible() would be false for
    // each of its widgets, while isHidden() tells which were hidden on purpose.
    EXPECT_FALSE(dialog.chkDeleteAll->isHidden());

    for (int i = 0; i < 3; ++i)
        dialog.presetList->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    EXPECT_EQ(dialog.ckGlobal->checkState(), Qt::Unchecked);
    dialog.presetList->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    EXPECT_EQ(dialog.ckGlobal->checkState(), Qt::PartiallyChecked);
    // Only row 2 is marked at this point. The click on the partial box must end in Checked and
    // mark rows 0 and 1 as well.
    dialog.ckGlobal->click();
    EXPECT_EQ(dialog.ckGlobal->checkState(), Qt::Checked);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.presetList->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_TRUE(dialog.btnOk->isEnabled());

    // Delete all makes the choice between Rename and Replace unavailable.
    dialog.chkDeleteAll->setChecked(true);
    EXPECT_FALSE(dialog.grpAction->isEnabled());

    // The same class serves the export when its first argument is false; the controls that only
    // matter for a merge are then hidden.
    PresetsUI exporter(false, nullptr, &services);
    EXPECT_EQ(exporter.btnOk->text(), QStringLiteral("Export"));
    EXPECT_TRUE(exporter.chkDeleteAll->isHidden());
    EXPECT_TRUE(exporter.grpAction->isHidden());
}

TEST(PresetImportTest, ExportFileNames)
{
    // Spaces around the name and dots at its end go first, then the suffix is added if missing. So
    // "/p/e.clarifex." loses its dot and gets no second suffix. The suffix is compared with case,
    // which is why "/p/C.CLARIFEX" gets another one, and backslashes become slashes.
    struct Row {
        const char* answer;
        const char* name;
    } rows[] = {{"/p/a", "/p/a.clarifex"},           {"/p/a...", "/p/a.clarifex"},
                {"  /p/b.clarifex  ", "/p/b.clarifex"}, {"/p/C.CLARIFEX", "/p/C.CLARIFEX.clarifex"},
                {"c:\\x\\d", "c:/x/d.clarifex"},      {"/p/e.clarifex.", "/p/e.clarifex"}};
    for (const Row& r : rows)
        EXPECT_EQ(PresetsUI::exportFileName(QString::fromUtf8(r.answer)).toStdString(), r.name) << r.answer;
}

TEST(PresetImportTest, TheStartFolderIsMadeAndTheChoiceRemembered)
{
    QSettings& app = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
    // The expected folder is built from the environment, so XDG_DATA_HOME has to be set for the
    // test run.
    const QString folder = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/OMBRI/Clarifex/");
    ASSERT_FALSE(QDir(folder).exists()) << "each test starts without the data an earlier one made";
    PresetServices services;
    PresetsUI dialog(false, nullptr, &services);
    EXPECT_EQ(PresetsUI::defaultPresetsFolder(), folder);
    // With no choice remembered yet, the path offered is the default folder, and it must exist by
    // now.
    EXPECT_EQ(dialog.presetsFilePath(), folder);
    EXPECT_TRUE(QDir(folder).exists());

    // The two dots at the end are cut and the suffix is added, so the remembered and returned path
    // is "/tmp/chosen.clarifex", not the raw answer.
    services.answer = QStringLiteral("/tmp/chosen..");
    EXPECT_EQ(dialog.savePresetsFile(nullptr), QStringLiteral("/tmp/chosen.clarifex"));
    ASSERT_EQ(services.asked.size(), 1);
    EXPECT_EQ(services.asked[0], QStringLiteral("save|Export presets|%1|Clarifex preset (*.clarifex)").arg(folder));
    EXPECT_EQ(app.value(QStringLiteral("presetsFilePath")).toString(), QStringLiteral("/tmp/chosen.clarifex"));
    EXPECT_EQ(dialog.presetsFilePath(), QStringLiteral("/tmp/chosen.clarifex"));

    // A cancelled dialog returns an empty path and must not overwrite the remembered one.
    services.answer = QString();
    EXPECT_EQ(dialog.openPresetsFile(nullptr), QString());
    EXPECT_EQ(app.value(QStringLiteral("presetsFilePath")).toString(), QStringLiteral("/tmp/chosen.clarifex"));
}

QList<BasePreset> exportList(int count)
{
    QList<BasePreset> list;
    for (int i = 0; i < count; ++i) {
        BasePreset p(QStringLiteral("Preset %1").arg(i), QStringLiteral("1.1"), i + 1);
        // The values run from 10 to 59 and then start again: preset 49 has 59, preset 50 has 10.
        p.set(code("sFeR"), 10 + i % 50);
        p.set(code("sFeC"), 20);
        list.append(p);
    }
    return list;
}

// Only the marked rows are written, and they read back.
TEST(PresetImportTest, ExportWritesTheMarkedRows)
{
    QTemporaryDir dir;
    PresetServices services;
    PresetsUI dialog(false, nullptr, &services);
    dialog.presetMode = 1;
    dialog.presets = exportList(3);
    // The rows are made from `presets`, so the list has to be filled after `presets` is set and
    // before a row is unmarked.
    dialog.fillPresetList();
    dialog.presetList->item(1)->setCheckState(Qt::Unchecked);
    const QString path = dir.filePath(QStringLiteral("out.clarifex"));
    ASSERT_TRUE(dialog.savePresets(path));
    EXPECT_TRUE(services.boxes.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    XPresetReader reader;
    QList<BasePreset> back;
    int mode = 0;
    ASSERT_TRUE(reader.readFile(&f, back, mode));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(names(back), (QStringList{"Preset 0", "Preset 2"}));
    // The temporary file must be gone after a successful export too, leaving only the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.clarifex"});
}

// The write is checked to the end: a target that cannot be written, or a disk
// that fills up (a file size limit), gives the box and leaves the old file as
// it was, with no other file beside it.
TEST(PresetImportTest, AFailedExportKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.clarifex"));
    const QByteArray old = "the old file's bytes\n";
    {
        // The inner block closes the file, so the old bytes are on disk before the first export is
        // tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.clarifex")));
    struct Row {
        const char* name;
        QString target;
        bool limitSize;
        QString box;
    };
    // A vector, because the read-only folder row is added at run time and only when not running as
    // root.
    std::vector<Row> rows = {
        {"the folder is missing", dir.filePath(QStringLiteral("missing/x.clarifex")), false,
         QStringLiteral("Error opening %1:\n").arg(dir.filePath(QStringLiteral("missing/x.clarifex")))},
        {"the target is a folder", dir.filePath(QStringLiteral("folder.clarifex")), false,
         QStringLiteral("Error opening %1:\n").arg(dir.filePath(QStringLiteral("folder.clarifex")))},
        {"the disk fills up", path, true, QStringLiteral("Error writing %1").arg(path)},
    };
    // A folder without write permission stops everyone but root.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    if (geteuid() != 0) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        // Read and execute still let the folder be entered and listed; without write permission no
        // file can be created in it.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        rows.push_back({"a read-only folder", locked + QStringLiteral("/x.clarifex"), false,
                        QStringLiteral("Error opening %1/x.clarifex:\n").arg(locked)});
    } else {
        std::printf("as root: the read-only folder case is left out\n");
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PresetServices services;
        PresetsUI dialog(false, nullptr, &services);
        dialog.presetMode = 1;
        // The file has to grow past the 8192-byte limit for the full-disk row to fail. With 400
        // presets, about 21 bytes for each are enough.
        dialog.presets = exportList(400);
        dialog.fillPresetList();
        bool ok = true;
        if (r.limitSize) {
            // Writes past 8 KiB fail with EFBIG instead of raising SIGXFSZ.
            struct rlimit before {};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
            struct rlimit limited = before;
            // Only the soft limit is lowered. The hard limit stays, so the process may raise the
            // soft one again afterwards without special rights.
            limited.rlim_cur = 8192;
            // By default SIGXFSZ ends the process, so it must be ignored before the limit takes
            // effect.
            auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
            ok = dialog.savePresets(r.target);
            // The limit holds for the whole process, so it is lifted right after the export,
            // before the checks below print or write anything.
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldHandler);
        } else {
            ok = dialog.savePresets(r.target);
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(services.boxes.size(), 1);
        // Only the beginning is compared, as the system's own reason may follow it.
        EXPECT_TRUE(services.boxes[0].startsWith(r.box)) << services.boxes[0].toStdString();
        EXPECT_EQ(services.titles[0], QStringLiteral("Clarifex"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The old file is read again after each row, also after those that aimed at another
        // target.
        EXPECT_EQ(f.readAll(), old);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // noticed. Folders are not listed, which keeps the ones made above out of the comparison.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.clarifex"});
    }
}

// The standard boxes quote file names and reader messages as text.
TEST(PresetImportTest, TheStandardBoxShowsPlainText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("<b>bold</b>.clarifex"));
    // No services are passed, so the dialog has to bring up a real QMessageBox. The file does not
    // exist, which makes the load fail and puts the path with its tags into the box.
    PresetsUI dialog(true, nullptr);
    whileModal<QMessageBox>([&] { EXPECT_FALSE(dialog.loadPresets(path)); },
                            [&](QMessageBox* box) {
                                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                                EXPECT_TRUE(box->text().contains(path));
                                // Closing the box ends its event loop and lets loadPresets return.
                                box->done(QMessageBox::Ok);
                            });
}

using Ombri::Document::Filters::PresetFilterUI;

// Gives null both for an unknown mode and for a mode whose filter is not a PresetFilterUI, so
// callers check the result before using it.
PresetFilterUI* panelOf(PluginUI& window, int mode)
{
    ModeEntry* entry = findMode(window.modes(), mode);
    return entry ? dynamic_cast<PresetFilterUI*>(entry->threadFilter()) : nullptr;
}

// Importing a Smart Correction file while the Clarifex mode is on switches
// modes, adds the presets to that mode's list and store, and selects the
// last; exporting the Smart Correction user presets writes them back out.
TEST(PresetImportTest, ImportAndExportThroughTheWindow)
{
    QSettings& app = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
    QTemporaryDir dir;
    // Two presets share a name and the third has a built-in one, so a single import shows both
    // rules of the merge: same names within a file stay, a built-in name is renamed.
    QList<BasePreset> file = namedList({{"Night", 0}, {"Night", 0}, {"OMBRI Default", 0}});
    file[0].set(code("sHOp"), QStringLiteral("20;50/0/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"));
    const QString path = writeFile(dir.filePath(QStringLiteral("night.clarifex")), file, 2);

    PresetServices services;
    PluginUI window(nullptr, nullptr, &services);
    window.show();
    QTest::qWait(20);
    ASSERT_EQ(window.mode(), 3);
    PresetFilterUI* shadow = panelOf(window, 2);
    ASSERT_NE(shadow, nullptr);
    // Without user presets the list holds exactly this many rows, so it is also the index of the
    // first imported preset.
    const int builtIn = shadow->defaultPresetCount;
    const int counter = shadow->presetIdCounter;

    // The Clarifex mode has no user presets yet: an empty list, Export off.
    whileModal<PresetsUI>([&] { window.btnSavePresets->click(); },
                          [&](PresetsUI* d) {
                              // Gives the dialog time to finish opening before its widgets are
                              // read.
                              QTest::qWait(20);
                              EXPECT_EQ(d->labelAlgorithm->text(), QStringLiteral("Clarifex"));
                              EXPECT_EQ(d->presetList->count(), 0);
                              EXPECT_FALSE(d->btnOk->isEnabled());
                              d->btnCancel->click();
                          });
    // A cancelled file dialog imports nothing and shows no box.
    services.answer = QString();
    // The file is asked for before the preset dialog comes up, so a cancel here ends the command
    // without any modal dialog to close.
    window.btnLoadPresets->click();
    EXPECT_EQ(window.mode(), 3);
    EXPECT_EQ(shadow->presets.size(), builtIn);
    EXPECT_TRUE(services.boxes.isEmpty());

    services.answer = path;
    whileModal<PresetsUI>([&] { window.btnLoadPresets->click(); },
                          [&](PresetsUI* d) {
                              EXPECT_EQ(d->presetList->count(), 3);
                              // Replace finds no user preset to remove here, and it does not spare
                              // "OMBRI Default" from being renamed.
                              d->btnReplace->setChecked(true);
                              d->btnOk->click();
                          });
    EXPECT_TRUE(services.boxes.isEmpty()) << services.boxes.join('\n').toStdString();
    EXPECT_EQ(window.mode(), 2);
    EXPECT_EQ(window.modeCombo->currentData().toInt(), 2);
    ASSERT_EQ(shadow->presets.size(), builtIn + 3);
    EXPECT_EQ(shadow->presets[builtIn].name, QStringLiteral("Night"));
    EXPECT_EQ(shadow->presets[builtIn + 1].name, QStringLiteral("Night"));
    EXPECT_EQ(shadow->presets[builtIn + 2].name, QStringLiteral("OMBRI Default (1)"));
    EXPECT_EQ(shadow->presets[builtIn].get(code("sHOp"), QString()),
              QStringLiteral("20;50/0/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"));
    // The three presets got counter + 1 to counter + 3 in file order, so the last one's identifier
    // equals the new counter.
    EXPECT_EQ(shadow->presets[builtIn + 2].identifier, counter + 3);
    EXPECT_EQ(shadow->presetIdCounter, counter + 3);
    ASSERT_NE(shadow->getComboBox(), nullptr);
    // The last imported row is selected, as in the merge table: builtIn + 2 for three presets.
    EXPECT_EQ(shadow->getComboBox()->currentIndex(), builtIn + 2);
    EXPECT_EQ(shadow->getComboBox()->currentText(), QStringLiteral("OMBRI Default (1)"));
    // The presets must have reached the settings as well, not only the list in memory.
    EXPECT_EQ(app.value(QStringLiteral("Shadow/Presets/UserPresetCount")).toInt(), 3);

    // Given without a suffix; the export adds it, so the file is opened below as
    // "exported.clarifex".
    const QString out = dir.filePath(QStringLiteral("exported"));
    services.answer = out;
    whileModal<PresetsUI>([&] { window.btnSavePresets->click(); },
                          [&](PresetsUI* d) {
                              QTest::qWait(20);
                              EXPECT_EQ(d->labelAlgorithm->text(), QStringLiteral("Smart Correction"));
                              ASSERT_EQ(d->presetList->count(), 3);
                              // Unmarks the second "Night". The first is still written, so the
                              // name appears once in the file read back.
                              d->presetList->item(1)->setCheckState(Qt::Unchecked);
                              d->btnOk->click();
                          });
    EXPECT_TRUE(services.boxes.isEmpty()) << services.boxes.join('\n').toStdString();
    QFile f(out + QStringLiteral(".clarifex"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    XPresetReader reader;
    QList<BasePreset> back;
    int mode = 0;
    ASSERT_TRUE(reader.readFile(&f, back, mode));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(names(back), (QStringList{"Night", "OMBRI Default (1)"}));
}

} // namespace

} // namespace PresetImportTestFile
