// The preferences dialog on the application's own store, with a fake OpenCL
// layer: what it shows for stored values, what OK, Cancel and Default store,
// the GPU start; and the window applying what changed (hints, preview sizes,
// the GPU switch) through showOption with the dialog answered in process.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/OmbriApplication.h"
#include "filedialog/FileDialogs.h"
#include "gui/OmbriParam.h"
#include "mainwindow/OptionsGpu.h"
#include "mainwindow/OptionsUI.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/WindowServices.h"
#include "style/StyleManager.h"
#include "utils/AppVars.h"
#include "utils/Settings.h"

namespace OptionsDialogTestFile {

using namespace Ombri;

namespace {

// Runs the preferences dialog on the real application store with this fake OpenCL layer, which has
// a context only when told so and counts the calls it gets. The dialog tests build OptionsUI
// directly, press its buttons through slots invoked by name and read the store back. The window
// tests go through showOption: its dialog reaches runDialog of the services object, which hands it
// to a function that plays the user and presses OK or Cancel. The store outlives the dialogs, so
// keys a case depends on are cleared or set before its dialog is built.
class FakeGpu : public OptionsGpu {
public:
    bool hasContext() const override { return context; }
    bool initOK() const override { return init; }
    void start() override
    {
        // Counted even when the start fails, so a case can tell a failed start (starts 1, no
        // context) from one never tried (starts 0).
        ++starts;
        if (startWorks)
            context = true;
    }
    void setUseGPU(bool on) override
    {
        useGpu = on;
        ++switches;
    }
    bool context = false;
    bool init = true;
    bool startWorks = false;
    int starts = 0;
    bool useGpu = false;
    int switches = 0;
};

// The test main must have created an OmbriApplication: with another application class the cast
// gives null. The reference is to the application's own store, so what a dialog writes can be read
// here at once.
QSettings& appStore()
{
    return qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
}

// An empty application name makes QSettings open the organisation-wide store, which the
// application's store uses as its fallback. Each call opens a new object, but QSettings objects on
// one store share their data within a process, so the next one sees what this one wrote.
QSettings makerStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, AppVars::companyName(), QString());
}

// The keys that OK has to write, whatever the user changed. A key missing from this list is
// neither cleared between the rows of Cases nor checked after OK.
const char* const kKeys[] = {"Style", "UIScale", "Shadow/Option/PreviewSize", "FastClx/Option/PreviewSize",
                             "InitZoom", "showHints", "recentCount", "Topbar/LockPanel", "Clarifex/Option/UseGPU"};

// SystemFileDialog needs its own removal: removing a key from the application's store leaves the
// fallback alone, and the value would still be found there.
void clearKeys()
{
    for (const char* k : kKeys)
        appStore().remove(QLatin1String(k));
    makerStore().remove(QStringLiteral("SystemFileDialog"));
}

QVariant stored(const char* key)
{
    return appStore().value(QLatin1String(key));
}

class OptionsDialogTest : public ::testing::Test {
protected:
    // A case that changes the theme gives its next row the one the test
    // started with (the test main gives the next test the one main set).
    void SetUp() override { styleName = QApplication::style()->objectName(); }
    // Invoked by name, so a renamed slot fails at run time and not at compile time. An ASSERT in a
    // helper leaves only the helper; the calling test goes on.
    void ok(OptionsUI& d) { ASSERT_TRUE(QMetaObject::invokeMethod(&d, "on_btnOk_clicked")); }
    void cancel(OptionsUI& d) { ASSERT_TRUE(QMetaObject::invokeMethod(&d, "on_btnCancel_clicked")); }
    void reset(OptionsUI& d) { ASSERT_TRUE(QMetaObject::invokeMethod(&d, "on_btnReset_clicked")); }

    TSettings<QSettings> settings{&appStore()};
    FakeGpu gpu;
    QString styleName;
};

TEST_F(OptionsDialogTest, FormAndMetaObject)
{
    OptionsUI d(nullptr, settings, gpu);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_GE(d.minimumWidth(), 420);
    EXPECT_GE(d.minimumHeight(), 350);
    EXPECT_NE(d.qt_metacast("Ui_OptionsUIClass"), nullptr);
    const QMetaObject* mo = d.metaObject();
    QStringList names;
    // Counting from methodOffset() leaves out what the base classes declare. Content and order
    // must both match, so a new signal or slot in OptionsUI fails the test.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        names << QString::fromLatin1(mo->method(i).methodSignature());
    EXPECT_EQ(names, (QStringList{"on_btnOk_clicked()", "on_btnCancel_clicked()", "on_btnReset_clicked()"}));
    EXPECT_TRUE(d.btnOk->isDefault());
    EXPECT_EQ(d.previewSize->focusPolicy(), Qt::TabFocus);
    // The theme buttons exclude each other.
    d.themeDark->click();
    d.themeLight->click();
    EXPECT_TRUE(d.themeLight->isChecked());
    EXPECT_FALSE(d.themeDark->isChecked());
    // 300 to 1000 in steps of 50 (the spin box's step is the control's).
    d.previewSize->setIntValue(100);
    EXPECT_EQ(d.previewSize->intValue(), 300);
    d.previewSize->setIntValue(5000);
    EXPECT_EQ(d.previewSize->intValue(), 1000);
    EXPECT_EQ(d.sboxRecent->minimum(), 5);
    EXPECT_EQ(d.sboxRecent->maximum(), 30);
    EXPECT_EQ(d.sboxRecent->singleStep(), 5);
}

// Each theme button shows its theme's swatch whether chosen or not, without
// the pointer over it: its rectangle in a grab of the dialog is not the
// dialog's background, the three differ from one another, and the chosen one
// is marked (it looks otherwise when chosen than when not).
TEST_F(OptionsDialogTest, EveryThemeButtonShowsItsSwatch)
{
    OptionsUI d(nullptr, settings, gpu);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QToolButton* buttons[] = {d.themeLight, d.themeGray, d.themeDark};
    const char* names[] = {"light", "gray", "dark"};
    const QColor background = d.palette().color(d.backgroundRole());
    auto grabOf = [&](QToolButton* b) {
        const QImage all = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = all.devicePixelRatio();
        // Widget positions are logical pixels, the grabbed image is in device pixels. With a ratio
        // of 2, a button at (10, 20) is cut out at (20, 40) with twice its width and height.
        const QRect r(b->mapTo(&d, QPoint(0, 0)) * dpr, b->size() * dpr);
        return all.copy(r);
    };
    // Keyed by button, then by whether it was the chosen one. Each button is grabbed once as
    // chosen and twice as not chosen, and the later grab replaces the earlier: for light, the one
    // with dark chosen stays.
    std::map<int, std::map<bool, QImage>> seen;
    for (int chosen = 0; chosen < 3; ++chosen) {
        buttons[chosen]->click();
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(names[i]) + " with " + names[chosen] + " chosen");
            ASSERT_EQ(buttons[i]->isChecked(), i == chosen);
            const QImage img = grabOf(buttons[i]);
            int drawn = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    drawn += QColor(img.pixel(x, y)).rgb() != background.rgb();
            // In a 40 by 40 button more than 400 pixels must differ, so a thin border is not
            // enough. An empty grab fails too, since 0 is not greater than 0.
            EXPECT_GT(drawn, img.width() * img.height() / 4) << "the button draws (almost) nothing";
            seen[i][i == chosen] = img;
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(seen[i][true], seen[i][false]) << names[i] << ": the chosen button is not marked";
        for (int j = i + 1; j < 3; ++j)
            EXPECT_NE(seen[i][false], seen[j][false]) << names[i] << " and " << names[j] << " look alike";
    }
}

TEST_F(OptionsDialogTest, StoredPreviewSizesTakeTheFiltersDefaultsAndFloor)
{
    const struct {
        const char* name;
        QVariant value;
        int fallback;
        // The floor is 200, not the control's 300: 150 and -40 both come back as 200. Text that is
        // no number counts like a missing key and gives the row's fallback, so "big" gives 300 and
        // not 200.
        int expected;
    } rows[] = {{"missing, Smart Correction", QVariant(), 500, 500},
                {"missing, Prepress", QVariant(), 300, 300},
                {"below the floor", QStringLiteral("150"), 500, 200},
                {"negative", QStringLiteral("-40"), 300, 200},
                {"not a number", QStringLiteral("big"), 300, 300},
                {"in range", QStringLiteral("650"), 500, 650}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        appStore().remove(QStringLiteral("K/PreviewSize"));
        if (r.value.isValid())
            appStore().setValue(QStringLiteral("K/PreviewSize"), r.value);
        EXPECT_EQ(OptionsUI::storedPreviewSize(settings, QStringLiteral("K/PreviewSize"), r.fallback), r.expected);
    }
    appStore().remove(QStringLiteral("K"));
}

// The cases of the dialog, each from a clean store: what is stored before, what
// the fake layer says, what the user does, and what the dialog shows and stores.
TEST_F(OptionsDialogTest, Cases)
{
    struct Row {
        const char* name;
        std::map<QString, QVariant> before;
        bool context, initOK, startWorks;
        std::function<void(OptionsUI&)> shown;  // checked on the fresh dialog
        std::function<void(OptionsUI&)> act;    // what the user does, then OK or Cancel
        bool pressOk;
        std::map<QString, QVariant> after;      // stored afterwards (invalid: missing)
        int starts;
        bool restyled;
    };
    // An invalid QVariant in a row's last map means that the key must be missing, not that it is
    // empty.
    const QVariant none;
    // The rows are built once, before the first case runs, so the current style named in them is
    // the one the test began with; storing it as Style keeps OK from changing the theme. Shown and
    // stored preview sizes can differ: with 250 and 150 stored the control shows 300, its lowest,
    // yet an unchanged OK writes 250 and 200, because the stored values only pass the floor of
    // 200.
    const std::vector<Row> rows = {
        {"Cancel stores nothing, even after Default",
         {{"showHints", "left"}, {"recentCount", "25"}},
         false, true, false, nullptr,
         [&](OptionsUI& d) {
             reset(d);
             d.sboxRecent->setValue(5);
         },
         false,
         {{"showHints", "left"}, {"recentCount", "25"}, {"Style", none}, {"Shadow/Option/PreviewSize", none},
          {"Topbar/LockPanel", none}},
         0, false},
        {"OK without changes stores every key again and keeps each preview size",
         {{"Style", QApplication::style()->objectName()}},
         false, true, false,
         [](OptionsUI& d) {
             // One control stands for two stored sizes and shows Smart Correction's. Prepress has
             // its own default of 300, which the unchanged OK writes beside the 500 on show.
             EXPECT_EQ(d.previewSize->intValue(), 500) << "Smart Correction's own default";
             EXPECT_TRUE(d.btnZoomFit->isChecked());
             EXPECT_TRUE(d.btnHintRight->isChecked());
             EXPECT_EQ(d.sboxRecent->value(), 10);
             EXPECT_TRUE(d.chkSystemDlg->isChecked());
             EXPECT_TRUE(d.chkLockTopPanel->isChecked());
             EXPECT_EQ(d.scaleCombo->currentIndex(), 0);
         },
         nullptr, true,
         {{"Style", QApplication::style()->objectName()}, {"UIScale", "0"}, {"Shadow/Option/PreviewSize", "500"},
          {"FastClx/Option/PreviewSize", "300"}, {"InitZoom", "false"}, {"showHints", "right"},
          {"recentCount", "10"}, {"Topbar/LockPanel", "true"}, {"Clarifex/Option/UseGPU", "false"}},
         0, false},
        {"a stored size below the control's range is kept by an unchanged OK",
         {{"Style", QApplication::style()->objectName()}, {"Shadow/Option/PreviewSize", "250"},
          {"FastClx/Option/PreviewSize", "150"}},
         false, true, false, [](OptionsUI& d) { EXPECT_EQ(d.previewSize->intValue(), 300); }, nullptr, true,
         {{"Shadow/Option/PreviewSize", "250"}, {"FastClx/Option/PreviewSize", "200"}}, 0, false},
        {"a moved preview size goes to both modes",
         {{"Style", QApplication::style()->objectName()}}, false, true, false, nullptr,
         [](OptionsUI& d) { d.previewSize->setIntValue(850); }, true,
         {{"Shadow/Option/PreviewSize", "850"}, {"FastClx/Option/PreviewSize", "850"}}, 0, false},
        {"Default shows 500 and gives it to both modes",
         {{"Style", QApplication::style()->objectName()}, {"Shadow/Option/PreviewSize", "900"},
          {"FastClx/Option/PreviewSize", "400"}, {"showHints", "hide"}, {"recentCount", "30"},
          {"Topbar/LockPanel", "false"}, {"InitZoom", "true"}},
         false, true, false, nullptr,
         [](OptionsUI& d) {
             ASSERT_EQ(d.previewSize->intValue(), 900);
             ASSERT_TRUE(d.btnZoom100->isChecked());
             d.chkSystemDlg->setChecked(false);
             d.scaleCombo->setCurrentIndex(d.scaleCombo->count() - 1);
             d.themeDark->setChecked(true);
             d.btnHintLeft->setChecked(true);
             QMetaObject::invokeMethod(&d, "on_btnReset_clicked");
             // The shown size goes from 900 to 500, which counts as a change, so OK writes 500 for
             // Prepress as well, although its own default is 300.
             EXPECT_EQ(d.previewSize->intValue(), 500);
             EXPECT_TRUE(d.themeGray->isChecked());
             EXPECT_EQ(d.scaleCombo->currentIndex(), 0);
             EXPECT_TRUE(d.btnZoomFit->isChecked());
             EXPECT_TRUE(d.btnHintRight->isChecked());
             EXPECT_EQ(d.sboxRecent->value(), 10);
             EXPECT_TRUE(d.chkSystemDlg->isChecked());
             EXPECT_TRUE(d.chkLockTopPanel->isChecked());
             EXPECT_FALSE(d.chkUseGPU->isChecked());
         },
         true,
         {{"Shadow/Option/PreviewSize", "500"}, {"FastClx/Option/PreviewSize", "500"}, {"showHints", "right"},
          {"recentCount", "10"}, {"Topbar/LockPanel", "true"}, {"InitZoom", "false"}, {"Style", "MidStyle"}},
         0, QApplication::style()->objectName() != QLatin1String("MidStyle")},
        {"only the scale changed re-applies the style",
         {{"Style", QApplication::style()->objectName()}}, false, true, false, nullptr,
         [](OptionsUI& d) {
             const int i = d.scaleCombo->findData(1.0);
             // findData gives -1 when no entry holds 1.0, and entry 0 is the one already shown.
             // The guard makes sure that the next line really changes the scale.
             ASSERT_GT(i, 1);
             d.scaleCombo->setCurrentIndex(i);
         },
         true, {{"UIScale", "1"}, {"Style", QApplication::style()->objectName()}}, 0, true},
        {"an unknown theme shows the light one",
         {{"Style", "Purple"}}, false, true, false,
         [](OptionsUI& d) {
             EXPECT_TRUE(d.themeLight->isChecked());
             EXPECT_FALSE(d.themeGray->isChecked());
         },
         nullptr, false, {}, 0, false},
        {"the dark theme is shown", {{"Style", "DarkStyle"}}, false, true, false,
         [](OptionsUI& d) { EXPECT_TRUE(d.themeDark->isChecked()); }, nullptr, false, {}, 0, false},
        {"an unknown hints place checks Hide and stores hide",
         {{"Style", QApplication::style()->objectName()}, {"showHints", "middle"}}, false, true, false,
         [](OptionsUI& d) { EXPECT_TRUE(d.btnHintHide->isChecked()); }, nullptr, true, {{"showHints", "hide"}}, 0,
         false},
        {"no context, last start finished: the GPU box is off and disabled, OK stores false",
         {{"Style", QApplication::style()->objectName()}, {"Clarifex/Option/UseGPU", "true"}}, false, true, false,
         [](OptionsUI& d) {
             EXPECT_FALSE(d.chkUseGPU->isChecked());
             EXPECT_FALSE(d.chkUseGPU->isEnabled());
         },
         nullptr, true, {{"Clarifex/Option/UseGPU", "false"}}, 0, false},
        {"no context, last start unfinished: checking starts the GPU, which comes up",
         {{"Style", QApplication::style()->objectName()}}, false, false, true,
         [](OptionsUI& d) {
             // Without a context the box can be used only after an unfinished last start. Checking
             // it leads to exactly one start() by the time OK is done, and true is stored only if
             // that start brought up a context.
             EXPECT_FALSE(d.chkUseGPU->isChecked());
             EXPECT_TRUE(d.chkUseGPU->isEnabled());
         },
         [](OptionsUI& d) { d.chkUseGPU->setChecked(true); }, true, {{"Clarifex/Option/UseGPU", "true"}}, 1, false},
        {"no context, last start unfinished: a start that fails stores false",
         {{"Style", QApplication::style()->objectName()}}, false, false, false, nullptr,
         [](OptionsUI& d) { d.chkUseGPU->setChecked(true); }, true, {{"Clarifex/Option/UseGPU", "false"}}, 1, false},
        {"no context, unchecked: nothing is started",
         {{"Style", QApplication::style()->objectName()}}, false, false, true, nullptr, nullptr, true,
         {{"Clarifex/Option/UseGPU", "false"}}, 0, false},
        {"a context: the box shows the stored switch and OK keeps it",
         {{"Style", QApplication::style()->objectName()}, {"Clarifex/Option/UseGPU", "false"}}, true, true, false,
         [](OptionsUI& d) {
             // With a context the box follows the store, and turning it on needs no start, hence
             // the expected count of 0.
             EXPECT_FALSE(d.chkUseGPU->isChecked());
             EXPECT_TRUE(d.chkUseGPU->isEnabled());
         },
         [](OptionsUI& d) { d.chkUseGPU->setChecked(true); }, true, {{"Clarifex/Option/UseGPU", "true"}}, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        clearKeys();
        for (const auto& kv : r.before)
            appStore().setValue(kv.first, kv.second);
        // A new object clears the counters as well as the flags. This has to come before the
        // dialog is built, because the fresh dialog already shows the layer's state.
        gpu = FakeGpu();
        gpu.context = r.context;
        gpu.init = r.initOK;
        gpu.startWorks = r.startWorks;
        const QStyle* styleBefore = QApplication::style();
        {
            OptionsUI d(nullptr, settings, gpu);
            if (r.shown)
                r.shown(d);
            if (r.act)
                r.act(d);
            if (r.pressOk)
                ok(d);
            else
                cancel(d);
            EXPECT_EQ(d.result(), r.pressOk ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
        for (const auto& kv : r.after) {
            SCOPED_TRACE(kv.first.toStdString());
            // Compared as text, so a stored bool false equals the row's "false". A missing key and
            // an empty text both read as "", so validity is compared as well.
            EXPECT_EQ(stored(kv.first.toLatin1().constData()).toString(), kv.second.toString());
            EXPECT_EQ(stored(kv.first.toLatin1().constData()).isValid(), kv.second.isValid());
        }
        if (r.pressOk)
            for (const char* k : kKeys)
                EXPECT_TRUE(stored(k).isValid()) << "OK stores " << k;
        EXPECT_EQ(gpu.starts, r.starts);
        // Compares the style objects, not their names, so the same theme applied again for a new
        // scale counts as restyled.
        EXPECT_EQ(QApplication::style() != styleBefore, r.restyled);
        // Otherwise later rows would run in another theme than the one they store as Style, and an
        // OK that expects no restyle would cause one.
        if (QApplication::style()->objectName() != styleName)
            Style::StyleManager::applyStyle(Style::StyleManager::createStyle(styleName), 0);
    }
}

TEST_F(OptionsDialogTest, TheFileDialogChoiceIsTheMakersForEveryProgram)
{
    // On a clean store the box is checked, so the false round shows that the choice is really
    // stored and not just the default.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        OptionsUI d(nullptr, settings, gpu);
        d.chkSystemDlg->setChecked(on);
        ok(d);
        EXPECT_EQ(Document::FileFormat::UseSystemFileDialog(), on) << "the file dialogs read the maker's store";
        // The application's store sees the maker's as its fallback; its own
        // file does not hold the key.
        appStore().sync();
        // Opened by file name, a QSettings has no fallback, so this looks at the one file alone.
        // The sync() before it writes out what is still held in memory.
        EXPECT_FALSE(QSettings(appStore().fileName(), QSettings::NativeFormat).contains(QStringLiteral("SystemFileDialog")))
            << "not in the application's store";
        // Another program of the maker (organisation only) sees the same value.
        EXPECT_EQ(makerStore().value(QStringLiteral("SystemFileDialog")).toBool(), on);
        OptionsUI again(nullptr, settings, gpu);
        EXPECT_EQ(again.chkSystemDlg->isChecked(), on);
    }
}

// The layer's own "InitOK" reading: a missing key means the last start
// finished, so without a context the GPU box is disabled.
TEST_F(OptionsDialogTest, TheRealLayerReadsAMissingInitOkAsFinished)
{
    const QVariant kept = appStore().value(QStringLiteral("InitOK"));
    appStore().remove(QStringLiteral("InitOK"));
    OptionsGpu layer;
    EXPECT_TRUE(layer.initOK());
    // The rest depends on this: with a context the box would be enabled even though the last start
    // finished.
    ASSERT_FALSE(layer.hasContext()) << "the tests run without bringing OpenCL up";
    {
        OptionsUI d(nullptr, settings, layer);
        EXPECT_FALSE(d.chkUseGPU->isEnabled());
    }
    appStore().setValue(QStringLiteral("InitOK"), kept);
}

// The window's side: the dialog run in process and answered by a function.
class AnsweringServices : public MainWindowServices {
public:
    void information(QWidget*, const QString&, const QString& text) override { infos << text; }
    void critical(QWidget*, const QString&, const QString& text) override { infos << text; }
    int askSaveChanges(QWidget*, const QString&) override { return 0; }
    int runDialog(QDialog* dialog) override
    {
        // Counted before the checks, so an unexpected dialog shows up as a run too; it is then
        // answered as if cancelled, like one that comes when no answer is set.
        ++runs;
        auto* options = qobject_cast<OptionsUI*>(dialog);
        if (!options || !answer)
            return QDialog::Rejected;
        return answer(*options);
    }
    OptionsGpu& openCL() override { return gpu; }
    std::function<int(OptionsUI&)> answer;
    // The window gets this object through openCL(). Window tests have to set and read
    // services.gpu; the gpu inherited from OptionsDialogTest is not connected to the window.
    FakeGpu gpu;
    QStringList infos;
    int runs = 0;
};

class ShowOptionTest : public OptionsDialogTest {
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        // The stored theme has to match the running one, or an OK without changes would restyle
        // the application.
        appStore().setValue(QStringLiteral("Style"), QApplication::style()->objectName());
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    }
    void TearDown() override
    {
        window.reset();
        // Objects given to deleteLater() wait for a DeferredDelete event; sending these now
        // destroys what the window left behind before the test ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OptionsDialogTest::TearDown();
    }
    // Parameter 1 of a mode is its preview size. The mode must be one the window has, as the
    // result of findMode is used directly.
    int preview(int mode) { return findMode(window->modes(), mode)->getParamValue(1).toInt(); }
    void runOptions(std::function<void(OptionsUI&)> act, bool pressOk = true)
    {
        // The function stays in services after this call returns, so act and pressOk are captured
        // by value; references to them would dangle by then.
        services.answer = [act, pressOk](OptionsUI& d) {
            if (act)
                act(d);
            QMetaObject::invokeMethod(&d, pressOk ? "on_btnOk_clicked" : "on_btnCancel_clicked");
            return d.result();
        };
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "showOption"));
    }
    AnsweringServices services;
    std::unique_ptr<PluginUI> window;
};

TEST_F(ShowOptionTest, AnUnchangedOkChangesNothingInTheWindow)
{
    const int shadow = preview(pmSmartCorrection), fastClx = preview(pmPrepress);
    ASSERT_EQ(shadow, 500);
    ASSERT_EQ(fastClx, 300);
    // isHidden() reports the label's own flag, so it means something even while the window is not
    // on screen, where isVisible() is false for any label.
    const bool hintsRight = !window->PLtextInfo->isHidden();
    const QStyle* style = QApplication::style();
    runOptions(nullptr);
    // Without this the test would also pass if the dialog never ran, since it expects no change.
    EXPECT_EQ(services.runs, 1);
    EXPECT_EQ(preview(pmSmartCorrection), shadow);
    EXPECT_EQ(preview(pmPrepress), fastClx) << "Prepress keeps its own preview size";
    EXPECT_EQ(!window->PLtextInfo->isHidden(), hintsRight);
    EXPECT_EQ(QApplication::style(), style);
}

TEST_F(ShowOptionTest, ChangesReachTheWindow)
{
    // Without a context the GPU box would be disabled here, as the fake reports a finished last
    // start by default.
    services.gpu.context = true;
    runOptions([](OptionsUI& d) {
        d.btnHintLeft->setChecked(true);
        d.previewSize->setIntValue(800);
        d.chkUseGPU->setChecked(true);
    });
    EXPECT_TRUE(window->PLtextInfo->isHidden());
    EXPECT_FALSE(window->PLtextInfo_2->isHidden());
    EXPECT_FALSE(window->line_5->isHidden());
    EXPECT_EQ(preview(pmSmartCorrection), 800);
    EXPECT_EQ(preview(pmPrepress), 800);
    EXPECT_TRUE(services.gpu.useGpu);

    // This dialog starts from what the first one stored. Its false for the GPU proves something
    // only because the first run set true: useGpu begins as false.
    runOptions([](OptionsUI& d) {
        d.btnHintHide->setChecked(true);
        d.chkUseGPU->setChecked(false);
    });
    EXPECT_TRUE(window->PLtextInfo->isHidden());
    EXPECT_TRUE(window->PLtextInfo_2->isHidden());
    EXPECT_FALSE(services.gpu.useGpu);
}

TEST_F(ShowOptionTest, CancelAppliesNothing)
{
    runOptions([](OptionsUI& d) {
        d.btnHintLeft->setChecked(true);
        d.previewSize->setIntValue(800);
    }, false);
    EXPECT_FALSE(window->PLtextInfo->isHidden());
    EXPECT_EQ(preview(pmSmartCorrection), 500);
    // A call with false would leave useGpu as it was, so the number of calls is checked.
    EXPECT_EQ(services.gpu.switches, 0);
}

} // namespace

} // namespace OptionsDialogTestFile
