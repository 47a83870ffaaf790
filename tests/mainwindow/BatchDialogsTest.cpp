// The batch settings dialog (first-use defaults, stored templates, the
// template built at OK with "/" refused, settings written on destruction) and
// the progress dialog (label elision, the bar and Cancel while only the
// progress flag is up, Escape and close requests during a run).
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

#include "datastorage/planes/PixelPlane.h"
#include "mainwindow/BatchForms_p.h"
#include "mainwindow/BatchProgressUI.h"
#include "mainwindow/BatchThread.h"
#include "mainwindow/BatchUI.h"
#include "mainwindow/WindowServices.h"
#include "tests/mainwindow/BatchTestFiles.h"
#include "tests/mainwindow/WindowTestSupport.h"
#include "utils/Settings.h"

namespace BatchDialogsTestFile {

using namespace Ombri;

namespace {

// Checks both batch dialogs without a user, by setting their widgets and members directly and
// clicking their buttons. The settings tests share a fixture with an INI file of its own, through
// which values pass into a dialog when it is built and back when it is destroyed; warnings go to a
// recorder. The progress tests attach a batch whose processing step blocks until it is released or
// cancelled, which keeps a run open for as long as a test needs. Where that batch is really
// started, its signals reach the dialog through queued connections.
class RecordingBoxes : public MainWindowServices {
public:
    void information(QWidget*, const QString& title, const QString& text) override { boxes << title + "|" + text; }
    QStringList boxes;
};

// The member order matters: the directory must exist before the store takes its path, and the
// settings wrapper points at the store. Each test gets a new fixture and so begins with an empty
// store.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() : store(dir.path() + QStringLiteral("/batch.ini"), QSettings::IniFormat), settings(&store) {}
    QTemporaryDir dir;
    QSettings store;
    TSettings<QSettings> settings;
    RecordingBoxes boxes;
};

using BatchUITest = StoreFixture;

TEST_F(BatchUITest, FirstUseDefaults)
{
    BatchUI ui(nullptr, settings, &boxes);
    Ui_BatchUIClass& f = ui.form();
    EXPECT_TRUE(f.editSource->text().isEmpty());
    EXPECT_TRUE(f.editTarget->text().isEmpty());
    EXPECT_FALSE(f.checkScan->isChecked());
    EXPECT_EQ(f.comboSaveAs->currentText().toStdString(), "JPEG, Best Quality");
    EXPECT_EQ(ui.saveMode, 1);
    EXPECT_EQ(f.cbTrgName->currentIndex(), 0);
    // The dialog is never shown here, so isVisible() would be false for every widget; isHidden()
    // tells whether this field itself was hidden.
    EXPECT_TRUE(f.editTrgName->isHidden());
    EXPECT_EQ(f.comboSaveAs->count(), 5);
    // The save mode is the entry's data and not its row: row 4 holds mode 5.
    EXPECT_EQ(f.comboSaveAs->itemData(4).toInt(), 5);
}

TEST_F(BatchUITest, StoredSettingsOpenAsTheyWereLeft)
{
    // "[N]" alone means the original name, "[N]_" introduces a suffix and "[#]" numbering. Text
    // without a token falls back to choice 0 and is dropped, as with "odd". Each "[N]_" is taken
    // out, so "[N]_a[N]_b" leaves "ab".
    const struct {
        const char* stored;
        int choice;
        const char* text;
    } rows[] = {{"[N]", 0, ""},          {"Holiday_[#]", 2, "Holiday"}, {"[N]_small", 1, "small"},
                {"[#]", 2, ""},          {"", 0, ""},                   {"odd", 0, ""},
                {"[N]_a[N]_b", 1, "ab"}};
    for (const auto& r : rows) {
        // Stored again for each row, because the dialog of the row before wrote its own settings
        // when it was destroyed.
        store.setValue(QStringLiteral("Batching/batchTargetName"), QString::fromUtf8(r.stored));
        store.setValue(QStringLiteral("Batching/batchSaveMode"), 7);
        store.setValue(QStringLiteral("Batching/batchSubdirScan"), true);
        store.setValue(QStringLiteral("Batching/batchSourceDir"), QStringLiteral("/src"));
        BatchUI ui(nullptr, settings, &boxes);
        Ui_BatchUIClass& f = ui.form();
        EXPECT_EQ(f.cbTrgName->currentIndex(), r.choice) << r.stored;
        EXPECT_EQ(f.editTrgName->text().toStdString(), r.text) << r.stored;
        EXPECT_EQ(f.editTrgName->isHidden(), r.choice == 0) << r.stored;
        // A stored mode that names no entry selects none.
        EXPECT_EQ(f.comboSaveAs->currentIndex(), -1);
        // The unknown 7 is not carried along: with no entry selected the mode becomes 0.
        EXPECT_EQ(ui.saveMode, 0);
        EXPECT_TRUE(f.checkScan->isChecked());
        EXPECT_EQ(f.editSource->text().toStdString(), "/src");
    }
}

TEST_F(BatchUITest, TheTemplateBuiltAtOkAndTheRefusals)
{
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/s")));
    const QString folder = dir.path() + QStringLiteral("/s");
    // An empty text must leave no stray underscore: suffix "web" gives "[N]_web", an empty one
    // just "[N]". Text typed under choice 0 has no effect.
    const struct {
        const char* name;
        QString source, target;
        int choice;
        const char* text;
        const char* result;  // the template, or the warning shown
        bool accepted;
    } rows[] = {
        {"original name", folder, folder, 0, "ignored", "[N]", true},
        {"suffix", folder, folder, 1, "web", "[N]_web", true},
        {"empty suffix", folder, folder, 1, "", "[N]", true},
        {"numbering", folder, folder, 2, "Trip", "Trip_[#]", true},
        {"empty numbering", folder, folder, 2, "", "[#]", true},
        {"a slash in the suffix", folder, folder, 1, "../x", "Warning|Invalid name template", false},
        {"a slash in the new name", folder, folder, 2, "a/b", "Warning|Invalid name template", false},
        {"empty source", QString(), folder, 0, "", "Warning|Invalid source folder name", false},
        {"missing source", folder + QStringLiteral("/no"), folder, 0, "", "Warning|Invalid source folder name", false},
        {"empty target", folder, QString(), 0, "", "Warning|Invalid target folder name", false},
    };
    for (const auto& r : rows) {
        // The recorder belongs to the fixture and outlives each dialog, so warnings of earlier
        // rows would otherwise be joined into this row's result.
        boxes.boxes.clear();
        BatchUI ui(nullptr, settings, &boxes);
        Ui_BatchUIClass& f = ui.form();
        // Every field is set in every row, since a new dialog opens with what the last one stored.
        f.editSource->setText(r.source);
        f.editTarget->setText(r.target);
        f.cbTrgName->setCurrentIndex(r.choice);
        EXPECT_EQ(f.editTrgName->isHidden(), r.choice == 0) << r.name;
        f.editTrgName->setText(QString::fromUtf8(r.text));
        f.btnOk->click();
        EXPECT_EQ(ui.result() == QDialog::Accepted, r.accepted) << r.name;
        if (r.accepted)
            EXPECT_EQ(ui.targetName.toStdString(), r.result) << r.name;
        else
            EXPECT_EQ(boxes.boxes.join(QLatin1Char('/')).toStdString(), r.result) << r.name;
    }
}

TEST_F(BatchUITest, SettingsAreWrittenWhenTheDialogGoes)
{
    {
        BatchUI ui(nullptr, settings, &boxes);
        ui.form().checkScan->click();
        ui.form().comboSaveAs->setCurrentIndex(3);
        // The member is what gets stored, so it is set without touching the edit field.
        ui.sourceDir = QStringLiteral("/picked");  // as a browse button leaves it
        ui.form().cbTrgName->setCurrentIndex(1);
        ui.form().editTrgName->setText(QStringLiteral("unsaved"));
        ui.form().btnCancel->click();
    }
    // These reads have to follow the inner block, whose end destroys the dialog and so writes the
    // settings. Cancel does not prevent that.
    EXPECT_EQ(store.value(QStringLiteral("Batching/batchSourceDir")).toString().toStdString(), "/picked");
    EXPECT_TRUE(store.value(QStringLiteral("Batching/batchSubdirScan")).toBool());
    // Row 3 of the list carries mode 4.
    EXPECT_EQ(store.value(QStringLiteral("Batching/batchSaveMode")).toInt(), 4);
    // The template is built only at OK, so the typed "unsaved" never reaches the store, although
    // the other choices do.
    EXPECT_EQ(store.value(QStringLiteral("Batching/batchTargetName")).toString().toStdString(), "");
}

TEST_F(BatchUITest, ThePresetListKeepsTheSeparatorPositions)
{
    BatchUI ui(nullptr, settings, &boxes);
    // The empty name stands for the separator and takes up a row of its own. That is why "Mine" is
    // index 3 and not 2; leaving the row out would shift the presets behind it.
    ui.presetNames = QStringList{QStringLiteral("A"), QStringLiteral("B"), QString(), QStringLiteral("Mine")};
    ui.presetIndex = 3;
    ui.show();
    QComboBox* box = ui.form().comboPreset;
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentIndex(), 3);
    EXPECT_EQ(box->currentText().toStdString(), "Mine");
    box->setCurrentIndex(1);
    EXPECT_EQ(ui.presetIndex, 1);
    ui.hide();
}

// Waits until `done` holds, delivering events, at most 30 s.
::testing::AssertionResult waitFor(const std::function<bool()>& done)
{
    return MainWindowTestSupport::waitFor(done, 30000);
}

// A run whose processing waits until it is released or cancelled.
class HeldBatch : public BatchThread {
public:
    // The wait belongs in this destructor: the running thread uses makeImage and the two flags of
    // this class, which are gone once the base destructor runs. For a thread that was never
    // started it returns at once.
    ~HeldBatch() override { wait(); }
    bool makeImage(DataStorage::PixelPlane&, DataStorage::ProgressData& p, QString&) override
    {
        // Tells the test that the worker is inside the processing step, so that what follows
        // really meets a running batch.
        inMake.store(true);
        while (!release.load() && !p.cancel.load())
            QThread::msleep(1);
        // False after a cancel, true after a release, in which case the run goes on to save the
        // file.
        return !p.cancel.load();
    }
    std::atomic<bool> inMake{false};
    std::atomic<bool> release{false};
};

TEST(BatchProgressUITest, LabelThreeIsShortenedFromSixtyOneCharacters)
{
    BatchProgressUI dialog;
    QString eighty = QStringLiteral("/photos");
    // Fills the path up to 76 characters, so that ".jpg" brings it to exactly 80.
    for (int i = 0; eighty.size() < 76; ++i)
        eighty += QChar(QLatin1Char(char('a' + i % 26)));
    eighty += QStringLiteral(".jpg");
    ASSERT_EQ(eighty.size(), 80);
    // A shortened path is 20 + 3 + 37 = 60 characters long. 60 characters therefore stay whole,
    // and 61 is the first length to be cut: it loses 4 characters and gains the three dots.
    const struct {
        QString path;
        QString shown;
    } rows[] = {{eighty, eighty.left(20) + QStringLiteral("...") + eighty.right(37)},
                {eighty.left(60), eighty.left(60)},
                {eighty.left(61), eighty.left(20) + QStringLiteral("...") + eighty.left(61).right(37)}};
    for (const auto& r : rows) {
        dialog.setLabelText(3, r.path);
        EXPECT_EQ(dialog.form().labelText3->text().toStdString(), r.shown.toStdString());
        EXPECT_LE(dialog.form().labelText3->text().size(), 60);
    }
    dialog.setLabelText(1, QStringLiteral("<b>one</b>"));
    // File names may contain markup characters, which have to appear as typed.
    EXPECT_EQ(dialog.form().labelText1->textFormat(), Qt::PlainText);
    // There is no label 9; the call must leave the existing labels alone.
    dialog.setLabelText(9, QStringLiteral("ignored"));
    EXPECT_EQ(dialog.form().labelText1->text().toStdString(), "<b>one</b>");
}

TEST(BatchProgressUITest, OnlyTheProgressFlagUpKeepsTheBarAndTheQuestion)
{
    // This batch is never started: the dialog needs only its flags and its progress value.
    HeldBatch batch;
    BatchProgressUI dialog;
    dialog.setBatchThread(&batch);
    int asked = 0;
    dialog.confirmCancel = [&asked](QWidget*) {
        ++asked;
        return false;  // No: the run goes on
    };
    dialog.show();
    ASSERT_TRUE(dialog.progressTimer().isActive());
    // A failing GPU route raises the progress flag for a moment.
    batch.progress.cancel.store(true);
    {
        // The value is guarded by the progress object's mutex, and the block releases it before
        // the dialog reads the value.
        std::lock_guard<std::recursive_mutex> lock(batch.progress.mutex);
        batch.progress.value = 0.25;
    }
    dialog.updateProgress();
    EXPECT_TRUE(dialog.progressTimer().isActive());
    // The bar counts in ten-thousandths, so 0.25 shows as 2500.
    EXPECT_EQ(dialog.form().progressBar->value(), 2500);
    dialog.setCancel();
    // The question still comes although the progress flag is up, because only the user's own flag
    // counts as a cancel already made. Answering No leaves that flag down.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog.form().btnCancel->isEnabled());
    EXPECT_FALSE(batch.userCanceled());
    // Yes now: the user's flag and the progress flag, and the dialog waits.
    dialog.confirmCancel = [](QWidget*) { return true; };
    dialog.setCancel();
    EXPECT_TRUE(batch.userCanceled());
    EXPECT_TRUE(batch.progress.cancel.load());
    EXPECT_FALSE(dialog.form().btnCancel->isEnabled());
    EXPECT_EQ(dialog.form().labelText1->text().toStdString(), "Process is canceled, wait for end...");
    EXPECT_FALSE(dialog.progressTimer().isActive());
    // Called by hand, since a thread that never ran emits no finished signal. After the user's
    // cancel the dialog ends as Rejected.
    dialog.processFinished();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(BatchProgressUITest, EscapeAndCloseRequestsDoNotCloseARunningDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(BatchTestFiles::make(dir.path(), QStringLiteral("a.png")));
    HeldBatch batch;
    batch.sourceDir = dir.path();
    batch.targetDir = dir.path();
    batch.targetName = QStringLiteral("[N]_r");
    batch.saveMode = 5;
    BatchProgressUI dialog;
    dialog.setBatchThread(&batch);
    int asked = 0;
    dialog.confirmCancel = [&asked](QWidget*) {
        ++asked;
        return false;
    };
    QObject::connect(&dialog, &BatchProgressUI::processStarted, &batch, [&batch] { batch.start(); });
    // Queued, because the signal comes from the worker thread while the slot touches widgets,
    // which only the GUI thread may do. The same holds for the label texts below.
    QObject::connect(&batch, &QThread::finished, &dialog, &BatchProgressUI::processFinished, Qt::QueuedConnection);
    QObject::connect(&batch, &BatchThread::setLabelText, &dialog, &BatchProgressUI::setLabelText, Qt::QueuedConnection);
    dialog.show();
    // Without this wait the events below could arrive before the run has reached its processing
    // step.
    ASSERT_TRUE(waitFor([&batch] { return batch.inMake.load(); }));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // QDialog by default rejects on Escape. Here the key is swallowed without a question: the
    // count checked below is 1 after both events, and that one comes from the close request.
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    // The window manager's close request acts as the Cancel button.
    QCloseEvent close;
    QApplication::sendEvent(&dialog, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(batch.isRunning());

    // Lets makeImage return true. The run then saves its file and ends, and the queued finished
    // signal closes the dialog while waitFor delivers events.
    batch.release.store(true);
    ASSERT_TRUE(waitFor([&dialog] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(batch.wait(10000));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/a_r.png")));
    // This holds for a long temporary path too, as shortening keeps the last 37 characters.
    EXPECT_TRUE(dialog.form().labelText3->text().endsWith(QStringLiteral("/a.png")));
}

} // namespace

} // namespace BatchDialogsTestFile
