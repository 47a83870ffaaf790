// The open and save wrappers over the real registry and the own dialog (and
// the toolkit's widget dialog standing in for the system one), offscreen, with
// the settings in a temporary store and every modal window answered by a timer.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <QDirIterator>

#include <functional>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/common/FileFormatPNG.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "filedialog/FileDialogs.h"
#include "filedialog/SaveOptionsPanels.h"
#include "tests/filedialog/DialogFixture.h"
#include "utils/AppVars.h"

namespace FileDialogTest {
namespace SaveDialogsTestFile {

namespace {

using namespace Ombri::Document::FileFormat;
using namespace Ombri::DataStorage;
using Ombri::Document::snapshots_t;

// Runs `action` once on each new modal window for which `match` holds.
class ModalDriver {
public:
    using Match = std::function<bool(QWidget*)>;
    using Action = std::function<void(QWidget*)>;
    // Steps are tried in the order they were added, and the first whose match holds takes the
    // window. A window that no step matches stays unanswered, and the call that opened it stays
    // blocked.
    void on(Match match, Action action) { m_steps.push_back({std::move(match), std::move(action)}); }
    // Polling starts with construction, but a tick needs a running event loop. A modal dialog
    // blocks the test in its own loop, so a test creates the driver and adds its steps before the
    // call that opens the dialog; the ticks then arrive inside that call.
    ModalDriver()
    {
        // The lambda holds the driver's address, and the timer is a member, so the connection ends
        // with the driver. Letting a driver go out of scope is enough to stop it answering
        // windows.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    // Counts the windows a step has taken, so a test can tell a dialog that was answered from one
    // that never opened.
    int handled() const { return m_handled; }

private:
    // Looks at the topmost modal window on each tick and hands it to the first matching step.
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // The mark sits on the window itself, not in the driver, so a window taken by one driver
        // is skipped by another one running at the same time. Without it, a dialog that stays open
        // after its step would be driven again 10 ms later.
        if (!modal || modal->property("driven").toBool())
            return;
        for (auto& step : m_steps) {
            if (step.first(modal)) {
                // Marked before the action runs, because the action may process events, during
                // which another driver can tick, and because the window may be closed by the time
                // the action returns.
                modal->setProperty("driven", true);
                ++m_handled;
                step.second(modal);
                return;
            }
        }
    }
    QTimer m_timer;
    std::vector<std::pair<Match, Action>> m_steps;
    int m_handled = 0;
};

bool isOwnDialog(QWidget* w) { return qobject_cast<OmbriFileDialog*>(w) != nullptr; }
// Recognises the options box by elimination: the two file dialogs are ruled out first because a
// file dialog can hold a button box too. A QMessageBox also has one and would match, so this suits
// tests that expect no message box.
bool isOptionsBox(QWidget* w)
{
    return !qobject_cast<QFileDialog*>(w) && !isOwnDialog(w) && w->findChild<QDialogButtonBox*>() != nullptr;
}

// Builds an 8-bit plane of one flat colour, so a test can check a single pixel and know the rest.
// The same value goes into each colour channel; with the defaults an RGB plane is 120, 120, 120,
// and alpha, where asked for, is 128.
PixelPlane makePlane(ColorSpace space, bool alpha, int w, int h, unsigned char value = 120,
                     unsigned char alphaValue = 128)
{
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), ctUInt8, Ombri::SizeT<int>(w, h));
    const Ombri::RectT<int> all(plane.size);
    // Asks for the channel set without alpha, so that alpha is not filled with the colour value;
    // it gets its own fill below.
    for (Channel c : ChannelSet::standardChannels(space, false))
        plane.channelWriteOnly(c)->fillRect(all, &value);
    if (alpha)
        plane.channelWriteOnly(Channel::Alpha)->fillRect(all, &alphaValue);
    return plane;
}

// Returns up to n leading bytes, enough to tell formats apart by signature. A file that can't be
// opened gives an empty array, so a comparison with a signature fails as an ordinary test failure.
QByteArray head(const QString& path, int n = 4)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

class SaveDialogTest : public DialogTest {
protected:
    // The system dialog is what applies when nothing is stored, so the own dialog has to be chosen
    // explicitly after the settings are cleared. Tests that want the system one switch it on again
    // themselves.
    void SetUp() override
    {
        DialogTest::SetUp();
        QSettings().clear();
        setSystemDialog(false);
        InstallFileDialogs();
        registry.SetSilentMode(true);
    }
    // The dialog interface and the panel factory outlive the fixture object, so both are taken out
    // here, before the base class cleans up, and the next test starts without them.
    void TearDown() override
    {
        SetFileDialogInterface(nullptr);
        SetSaveOptionsPanelFactory(nullptr);
        DialogTest::TearDown();
    }
    // Writes to the store of the company with an empty application name, which is a different
    // store from the plain QSettings() that holds the FileOptions entries. Clearing one therefore
    // does not clear the other.
    static void setSystemDialog(bool on)
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, Ombri::AppVars::companyName(), QString())
            .setValue("SystemFileDialog", on);
    }
    // Finds the format that would write this extension. The 0 stands where
    // TypedNamesAgainstTheChosenFormat passes the image width, so no format is left out for its
    // size limit.
    const FileFormatBase* formatOf(const char* extension)
    {
        return registry.GetCodec(QString::fromLatin1(extension), eActionSave, 0, true);
    }

    // Types `name` into the own dialog and accepts it.
    static void typeAndAccept(ModalDriver& driver, const QString& name, std::function<void(OmbriFileDialog&)> before = {})
    {
        // Name and callback are captured by value because the step runs later, inside the dialog's
        // event loop, when this function has long returned.
        driver.on(isOwnDialog, [name, before](QWidget* w) {
            auto& dialog = *static_cast<OmbriFileDialog*>(w);
            if (before)
                before(dialog);
            // A typed name replaces the proposed one that the list selected.
            dialog.form().listView->selectionModel()->clearSelection();
            // Set after the callback and the cleared selection, so the typed name is the last
            // thing to reach the field before the dialog is accepted.
            dialog.form().fileNameEdit->setText(name);
            dialog.accept();
        });
    }

    FileFormatManager registry;
    snapshots_t snapshots;
};

TEST_F(SaveDialogTest, SystemDialogIsTheDefault)
{
    // Removes the entry that SetUp wrote, so the first check sees a store with no choice in it at
    // all.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, Ombri::AppVars::companyName(), QString()).clear();
    EXPECT_TRUE(UseSystemFileDialog());
    setSystemDialog(false);
    EXPECT_FALSE(UseSystemFileDialog());
}

// The list is one entry for image types, one for raw images, one per format in registry order, and
// one for all files. With 10 formats that makes 13 entries: 0 and 1 are the groups, 2 to 11 the
// formats and 12 the last.
TEST_F(SaveDialogTest, OpenFiltersInOrder)
{
    LoadFileDialog load(nullptr, &registry, QString(), true);
    const QStringList filters = load.OpenFilters();
    ASSERT_EQ(filters.size(), int(registry.formats().size()) + 3);
    EXPECT_TRUE(filters[0].startsWith("Image types (")) << filters[0].toStdString();
    EXPECT_TRUE(filters[1].startsWith("RAW Images (")) << filters[1].toStdString();
    EXPECT_TRUE(filters[1].contains("*.cr2")) << filters[1].toStdString();
    EXPECT_FALSE(filters[1].contains("*.png")) << filters[1].toStdString();
    // The raw formats belong to both groups, while a PNG belongs to the first alone.
    EXPECT_TRUE(filters[0].contains("*.png") && filters[0].contains("*.cr2")) << filters[0].toStdString();
    for (std::size_t i = 0; i < registry.formats().size(); ++i)
        EXPECT_EQ(filters[int(i) + 2], QString::fromUtf8(registry.formats()[i]->FilterText()));
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
    EXPECT_EQ(load.FilterString(), filters.join(";;"));

    // One format: no image-types entry, no raw entry, and a leading ";;".
    FileFormatManager::Formats one;
    one.emplace_back(new FileFormatPNG);
    FileFormatManager single(std::move(one));
    LoadFileDialog onePng(nullptr, &single, QString(), true);
    const QString png = QString::fromUtf8(single.formats()[0]->FilterText());
    EXPECT_EQ(onePng.OpenFilters(), QStringList({png, "All files (*)"}));
    // With a single format the string is not the plain join of the list: joining would give the
    // PNG entry first, without the leading separator. The string and the list are therefore
    // checked apart.
    EXPECT_EQ(onePng.FilterString(), ";;" + png + ";;All files (*)");
}

// The own dialog wants folder and name separately, the system dialog gets the full path in one
// piece. A folder that doesn't exist falls back to the documents folder, and the proposed name is
// dropped with it.
TEST_F(SaveDialogTest, OpenStartFolder)
{
    const QString folder = makeDir("pics");
    writeImage(folder + "/a.jpg", 4, 4);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    {
        LoadFileDialog own(nullptr, &registry, folder + "/a.jpg", true);
        EXPECT_EQ(own.StartPath(), folder);
        EXPECT_EQ(own.ProposedName(), QStringLiteral("a.jpg"));
        // Nothing ever creates the folder "gone", so neither the path nor the name can be used.
        LoadFileDialog missing(nullptr, &registry, root + "/gone/a.jpg", true);
        EXPECT_EQ(missing.StartPath(), documents);
        EXPECT_TRUE(missing.ProposedName().isEmpty());
        LoadFileDialog empty(nullptr, &registry, QString(), true);
        EXPECT_EQ(empty.StartPath(), documents);
    }
    // Switched once the wrappers for the own dialog are gone, so the next wrapper is built wholly
    // under the new setting.
    setSystemDialog(true);
    LoadFileDialog native(nullptr, &registry, folder + "/a.jpg", true);
    EXPECT_EQ(native.StartPath(), folder + "/a.jpg");
}

TEST_F(SaveDialogTest, OpenThroughTheOwnDialog)
{
    const QString folder = makeDir("open");
    writeImage(folder + "/a.png", 4, 4);
    {
        // The driver lives in this inner block so that its timer has stopped before the cancelling
        // driver starts. If both were alive, whichever ticked first would take the second dialog.
        ModalDriver driver;
        typeAndAccept(driver, "a.png");
        const QStringList files = registry.GetOpenFileNames(nullptr, folder + "/a.png", true);
        EXPECT_EQ(files, QStringList(folder + "/a.png"));
    }

    ModalDriver cancel;
    // A rejected dialog has to come back as an empty list, not as the proposed path.
    cancel.on(isOwnDialog, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(registry.GetOpenFileNames(nullptr, folder + "/a.png", true).isEmpty());
}

// Every file under `folder`, as paths relative to it.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden and system files are included so that a file saved under an unexpected name is still
    // found. Folders are not listed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and the callers compare whole lists.
    files.sort();
    return files;
}

// Types `typed` as a user does: into whatever has the keyboard once the own
// dialog is active, then Return. A dialog still open afterwards is cancelled
// (the test then fails on the result instead of hanging).
void typeAtOnce(ModalDriver& driver, const QString& typed, QString* focusName)
{
    driver.on(isOwnDialog, [typed, focusName](QWidget* w) {
        // Waiting processes events until the window is active, which is when the keyboard focus
        // has settled. Asked earlier, focusWidget() could still be null or belong to another
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QWidget* focus = QApplication::focusWidget();
        *focusName = focus ? focus->objectName() : QStringLiteral("(none)");
        if (focus) {
            QTest::keyClicks(focus, typed);
            QTest::keyClick(focus, Qt::Key_Return);
        }
        // Still visible after Return means the typed path was not accepted. Rejecting it lets the
        // blocked call return, and the recorded failure says which text, folder and selection the
        // dialog was left with.
        if (w->isVisible()) {
            auto& dialog = *static_cast<OmbriFileDialog*>(w);
            ADD_FAILURE() << "still open with \"" << dialog.form().fileNameEdit->text().toStdString() << "\" in "
                          << dialog.directory().absolutePath().toStdString() << ", selected "
                          << dialog.selectedFiles().join("|").toStdString();
            dialog.reject();
        }
    });
}

// Both dialogs open with the keyboard in the name field, the proposed name
// selected: a path typed at once, absolute or relative to the folder shown,
// replaces it and is the one accepted. (With the keyboard on the list, its
// search jumped to "/" and the proposed name was saved in the top folder.)
TEST_F(SaveDialogTest, APathTypedAtOnceIsTheOneAccepted)
{
    const QString shown = makeDir("shown");
    makeDir("shown/sub");
    const QString elsewhere = makeDir("elsewhere/out");
    writeImage(shown + "/photo.png", 4, 4);
    writeImage(shown + "/sub/inner.png", 4, 4);
    writeImage(elsewhere + "/far.png", 4, 4);
    // Snapshot of the whole tree before anything is saved. Comparing against it catches a file
    // written to the wrong folder, which checking the expected target alone would miss.
    const QStringList before = filesUnder(root);
    BoxAnswerer no(QMessageBox::No);  // no file is replaced
    struct Case {
        QString typed;
        // For example, "sub/typed.png" typed while "shown" is displayed becomes
        // "shown/sub/typed.png" below root, whereas an absolute path keeps its own folder.
        QString saved;  // relative to root
    } saves[] = {
        {elsewhere + "/typed.png", "elsewhere/out/typed.png"},
        {"sub/typed.png", "shown/sub/typed.png"},
        {"plain.png", "shown/plain.png"},
    };
    for (const Case& c : saves) {
        SCOPED_TRACE(c.typed.toStdString());
        const PixelPlane plane = makePlane(ColorSpace::RGB, false, 8, 8);
        ModalDriver driver;
        QString focus;
        typeAtOnce(driver, c.typed, &focus);
        // The path passed in supplies the folder shown and the proposed name photo.png, which the
        // typed text has to replace.
        const FileFormatBase::OptionsPtr options = registry.GetSaveOptions(nullptr, shown + "/photo.png", snapshots, plane);
        EXPECT_EQ(focus, "fileNameEdit");
        ASSERT_FALSE(options.isNull()) << "the dialog did not accept the typed path";
        EXPECT_EQ(options->fileName, root + "/" + c.saved);
        ASSERT_TRUE(registry.Save(options, nullptr)) << registry.lastError().toStdString();
        // The tree may differ from the snapshot by exactly this one file. The list is sorted again
        // because filesUnder returns sorted paths.
        QStringList expected = before;
        expected.append(c.saved);
        expected.sort();
        EXPECT_EQ(filesUnder(root), expected);
        // Removed so that the next round starts from the same tree as the snapshot.
        QFile::remove(root + "/" + c.saved);
    }
    EXPECT_TRUE(no.texts().isEmpty()) << no.texts().join("|").toStdString();

    // The same struct serves for opening; here the second field is the existing file that the
    // typed path must lead to.
    const Case opens[] = {
        {elsewhere + "/far.png", "elsewhere/out/far.png"},
        {"sub/inner.png", "shown/sub/inner.png"},
    };
    for (const Case& c : opens) {
        SCOPED_TRACE(c.typed.toStdString());
        ModalDriver driver;
        QString focus;
        typeAtOnce(driver, c.typed, &focus);
        const QStringList files = registry.GetOpenFileNames(nullptr, shown + "/photo.png", true);
        EXPECT_EQ(focus, "fileNameEdit");
        EXPECT_EQ(files, QStringList(root + "/" + c.saved));
    }
    EXPECT_EQ(filesUnder(root), before);
}

// Without an installed interface both calls return at once with an empty result. No window opens,
// so no driver is needed.
TEST_F(SaveDialogTest, NoDialogsInstalled)
{
    SetFileDialogInterface(nullptr);
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 4, 4);
    EXPECT_TRUE(registry.GetOpenFileNames(nullptr, root, true).isEmpty());
    EXPECT_TRUE(registry.GetSaveOptions(nullptr, root + "/a.png", snapshots, plane).isNull());
}

// A JPEG header stores each side in 16 bits, so 65535 is the widest image it can describe. The
// cases sit on both sides of that limit, and a single row of one channel keeps even the 70000 wide
// plane small.
TEST_F(SaveDialogTest, JpegLimitOnTheImageSide)
{
    setSystemDialog(true);  // the filters only; no dialog is built
    const QString jpeg = QString::fromUtf8(formatOf("jpg")->FilterText());
    struct Case {
        int width;
        bool offered;
    } cases[] = {{65535, true}, {65536, false}, {70000, false}};
    for (const Case& c : cases) {
        const PixelPlane plane = makePlane(ColorSpace::Gray, false, c.width, 1);
        // TIFF is the chosen format because it can take these widths, which leaves the JPEG entry
        // as the one thing that varies.
        SaveFileDialog save(nullptr, &registry, formatOf("tif"), root, "a.tif", snapshots, plane);
        // Split into entries so that the JPEG filter is compared as a whole, not as a piece of a
        // longer entry such as the one for image types.
        EXPECT_EQ(save.FilterString().split(";;").contains(jpeg), c.offered) << c.width;
    }
}

TEST_F(SaveDialogTest, ProposedNameKeepsEveryPartBeforeTheLastDot)
{
    setSystemDialog(true);
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 4, 4);
    // Of "photo.2024.png" only ".png" is exchanged for the chosen format's extension; ".2024"
    // belongs to the name and stays.
    SaveFileDialog save(nullptr, &registry, formatOf("jpg"), root, "photo.2024.png", snapshots, plane);
    EXPECT_EQ(save.ProposedPath(), root + "/photo.2024.jpg");
}

// The wrappers hold the dialog jointly: as long as one of them lives, GetFileDialog hands out the
// same object, and the last one to go takes the dialog with it.
TEST_F(SaveDialogTest, WrappersShareOneOwnDialog)
{
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 4, 4);
    // A QPointer turns null when its object is deleted, so it can tell after the block whether the
    // dialog is really gone.
    QPointer<OmbriFileDialog> first;
    {
        LoadFileDialog load(nullptr, &registry, root, true);
        SaveFileDialog save(nullptr, &registry, formatOf("png"), root, "a.png", snapshots, plane);
        first = save.Dialog();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(GetFileDialog(nullptr, nullptr).get(), first.data());
    }
    EXPECT_TRUE(first.isNull());
    // With the earlier dialog destroyed, a new wrapper has to be able to build another one.
    SaveFileDialog next(nullptr, &registry, formatOf("png"), root, "a.png", snapshots, plane);
    EXPECT_NE(next.Dialog(), nullptr);
}

// A panel as tall as asked, that the layout may squeeze.
class TallPanel : public QWidget {
public:
    explicit TallPanel(int height) : m_height(height) {}
    // The height asked for is what the dialog should grow by when there is room for it.
    QSize sizeHint() const override { return QSize(200, m_height); }
    // The small minimum is what allows a 2000 pixel panel to be fitted into the space left; with a
    // larger one the layout would force the dialog past the screen.
    QSize minimumSizeHint() const override { return QSize(20, 20); }

private:
    int m_height;
};

// Showing the options grows the dialog by the panel and the spacing, never past
// the screen; hiding takes off exactly what showing added (offscreen: an
// 800 x 600 screen without window frames).
TEST_F(SaveDialogTest, OptionsPanelHeight)
{
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 4, 4);
    SaveFileDialog save(nullptr, &registry, formatOf("png"), root, "a.png", snapshots, plane);
    OmbriFileDialog& dialog = *save.Dialog();
    dialog.show();
    // The frame is measured below, and its geometry means something only once the window is shown.
    ASSERT_TRUE(pumpUntil([&] { return dialog.isVisible(); }));
    const int available = dialog.screen()->availableGeometry().height();
    const int frame = dialog.frameGeometry().height() - dialog.height();
    const int spacing = dialog.form().gridLayout->verticalSpacing();
    // A window can't be made lower than its layout's minimum, so the larger of the two is used;
    // otherwise the resize in the loop would be corrected and the sums would not add up.
    const int start = std::max(466, dialog.minimumSizeHint().height());
    // Guards the test itself: the dialog must have some room to grow, or showing the panel would
    // change nothing.
    ASSERT_LT(start + 4 + frame, available);
    // One height meant to fit and larger ones meant to hit the limit. With a start of 466, a
    // spacing of 6, no frame and 600 available, 50 gives 466 + 50 + 6 = 522, while 300 would need
    // 772 and is cut to 600 - 4 = 596.
    for (int panelHeight : {50, 300, 2000}) {
        dialog.resize(dialog.width(), start);
        ASSERT_EQ(dialog.height(), start);
        // Put into the record before the options are shown, so that this panel is displayed in
        // place of the PNG one.
        save.saveOptions->panel = new TallPanel(panelHeight);
        // Repeated because an error in taking back the height would add up from round to round. It
        // matters most for the cut heights, where the dialog grew by less than the panel asked
        // for.
        for (int round = 0; round < 3; ++round) {
            save.ShowOptionsPanel();
            EXPECT_TRUE(save.OptionsShown());
            // Full growth or the screen limit, whichever is smaller. The limit leaves 4 pixels
            // free besides the frame.
            const int expected = std::min(start + panelHeight + spacing, available - frame - 4);
            EXPECT_EQ(dialog.height(), expected) << panelHeight;
            EXPECT_LE(dialog.frameGeometry().height(), available) << panelHeight;
            EXPECT_EQ(save.saveOptions->panel->parentWidget(), &dialog);
            save.HideOptionPanel();
            EXPECT_EQ(dialog.height(), start) << panelHeight << " round " << round;
            EXPECT_EQ(save.saveOptions->panel->parentWidget(), nullptr);
        }
        // Hiding left the panel without a parent, so no widget will delete it. It is deleted here,
        // before the next height puts a new one in its place.
        delete save.saveOptions->panel.data();
    }
}

// The options button toggles the panel inside the dialog; its Attention drives
// the lost-data line while it is shown.
TEST_F(SaveDialogTest, OptionsButtonAndAttention)
{
    const PixelPlane plane = makePlane(ColorSpace::RGB, true, 4, 4);
    SaveFileDialog save(nullptr, &registry, formatOf("png"), root, "a.png", snapshots, plane);
    OmbriFileDialog& dialog = *save.Dialog();
    dialog.show();
    // isVisibleTo asks whether the label would show if the dialog does, so the answer doesn't
    // depend on the state of the dialog's window.
    EXPECT_FALSE(dialog.form().labelAttention->isVisibleTo(&dialog));
    dialog.buttonOptions()->click();
    // The toggle is waited for, not assumed to be finished when click() returns.
    ASSERT_TRUE(pumpUntil([&] { return save.OptionsShown(); }));
    EXPECT_EQ(dialog.buttonOptions()->text(), QStringLiteral("Hide Options"));
    auto* panel = qobject_cast<SaveOptionsPNG*>(save.saveOptions->panel.data());
    ASSERT_NE(panel, nullptr);
    // The box starts ticked, so one click drops the alpha channel and the panel has a loss to
    // report.
    panel->form().chAlpha->click();
    EXPECT_TRUE(dialog.form().labelAttention->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.form().labelAttention->text().contains("Transparency"));
    dialog.buttonOptions()->click();
    ASSERT_TRUE(pumpUntil([&] { return !save.OptionsShown(); }));
    EXPECT_EQ(dialog.buttonOptions()->text(), QStringLiteral("Show Options"));
    // The pointer is still good after hiding: the panel is detached from the dialog, not deleted,
    // and can be shown again.
    EXPECT_EQ(panel->parentWidget(), nullptr);
}

// The file-type box replaces the record, hides the options and updates the
// lost-data line; choosing the current entry changes nothing.
TEST_F(SaveDialogTest, FileTypeBoxSwitchesRecords)
{
    const PixelPlane plane = makePlane(ColorSpace::RGB, true, 4, 4);
    SaveFileDialog save(nullptr, &registry, formatOf("png"), root, "a.png", snapshots, plane);
    OmbriFileDialog& dialog = *save.Dialog();
    dialog.show();
    QComboBox* box = dialog.form().fileTypeCombo;
    // Chooses an entry as a user would. Changing the index from code does not emit the activated
    // signals, so they are emitted by hand, and the events are processed for anything that was
    // queued.
    auto choose = [&](const FileFormatBase* format) {
        const int i = box->findText(QString::fromUtf8(format->FilterText()));
        // An entry that is missing gives -1. The assertion leaves just this lambda, and the checks
        // after the call then fail on the unchanged format.
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        emit box->activated(i);
        emit box->textActivated(box->itemText(i));
        QCoreApplication::processEvents();
    };
    ASSERT_NE(dynamic_cast<FileSaveOptionsPNG*>(save.saveOptions.get()), nullptr);
    EXPECT_FALSE(dialog.form().labelAttention->isVisibleTo(&dialog));
    // Kept as a plain address for comparison: choosing PNG again must leave the very same record
    // in place, along with its open panel.
    const FileSaveOptionsBase* pngRecord = save.saveOptions.get();
    save.ShowOptionsPanel();
    choose(formatOf("png"));
    EXPECT_EQ(save.saveOptions.get(), pngRecord);
    EXPECT_TRUE(save.OptionsShown());

    choose(formatOf("jpg"));
    EXPECT_EQ(save.Format(), formatOf("jpg"));
    EXPECT_NE(dynamic_cast<FileSaveOptionsJpeg*>(save.saveOptions.get()), nullptr);
    EXPECT_FALSE(save.OptionsShown());
    // JPEG has no alpha channel, so choosing it is enough to report the transparency lost, without
    // opening the options.
    EXPECT_TRUE(dialog.form().labelAttention->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.form().labelAttention->text().contains("Transparency"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("jpg"));
    // The name field follows the format too, so that the name shown is the one that will be saved.
    EXPECT_TRUE(dialog.form().fileNameEdit->text().endsWith(".jpg")) << dialog.form().fileNameEdit->text().toStdString();

    choose(formatOf("tif"));
    EXPECT_NE(dynamic_cast<FileSaveOptionsTiff*>(save.saveOptions.get()), nullptr);
    // TIFF can keep the transparency, so the line must go away again and not linger from the JPEG
    // choice.
    EXPECT_FALSE(dialog.form().labelAttention->isVisibleTo(&dialog));
}

// The file's bytes follow its name: a typed extension of another savable
// format switches format and record; a name that no savable format taking the
// image claims keeps the chosen format and gets its extension.
TEST_F(SaveDialogTest, TypedNamesAgainstTheChosenFormat)
{
    // The dot in the folder name must not be taken for an extension: "my.dir/photo" still has none
    // and gets ".png".
    makeDir("out/my.dir");
    const QString folder = root + "/out";
    struct Case {
        const char* chosen;
        const char* typed;
        int width;
        const char* saved;
        // The length is given where it matters: the TIFF signature ends in a zero byte, and
        // without the 4 the array would stop after three.
        QByteArray magic;
    } cases[] = {
        {"jpg", "photo.png", 8, "photo.png", QByteArray("\x89PNG", 4)},
        {"tif", "photo.cr2", 8, "photo.cr2.tif", QByteArray("II*\0", 4)},
        {"tif", "photo.xyz", 8, "photo.xyz.tif", QByteArray("II*\0", 4)},
        {"png", "my.dir/photo", 8, "my.dir/photo.png", QByteArray("\x89PNG", 4)},
        {"tif", "photo.jpg", 70000, "photo.jpg.tif", QByteArray("II*\0", 4)},
        {"png", "photo.BMP", 8, "photo.BMP", QByteArray("BM")},
        {"bmp", "shot", 8, "shot.bmp", QByteArray("BM")},
    };
    BoxAnswerer no(QMessageBox::No);  // no file is replaced here
    for (const Case& c : cases) {
        const PixelPlane plane = makePlane(ColorSpace::RGB, false, c.width, 1);
        ModalDriver driver;
        typeAndAccept(driver, QString::fromLatin1(c.typed));
        // The extension of the path passed in decides which format the dialog starts with, and the
        // typed name is then judged against it.
        const FileFormatBase::OptionsPtr options = registry.GetSaveOptions(
            nullptr, folder + "/photo." + QString::fromLatin1(c.chosen), snapshots, plane);
        ASSERT_FALSE(options.isNull()) << c.typed << ": " << registry.lastError().toStdString();
        const QString target = folder + "/" + QString::fromLatin1(c.saved);
        EXPECT_EQ(options->fileName, target) << c.typed;
        ASSERT_TRUE(registry.Save(options, nullptr)) << c.typed << ": " << registry.lastError().toStdString();
        EXPECT_EQ(head(target, c.magic.size()), c.magic) << c.typed;
        // The record is the saved format's own.
        EXPECT_EQ(options->format, registry.GetCodec(QFileInfo(target).suffix(), eActionSave, c.width, true));
        PixelPlane back;
        Ombri::Document::shared_ptr<Ombri::Document::MetaData> metadata;
        EXPECT_TRUE(registry.LoadPlane(target, back, metadata, nullptr, nullptr)) << c.typed;
        // Reading the file back shows that it is complete and not just a right signature at its
        // start.
        EXPECT_EQ(back.size.width, c.width) << c.typed;
    }
    EXPECT_TRUE(no.texts().isEmpty());
}

// The record of the typed format carries that format's stored options, not
// the chosen one's.
TEST_F(SaveDialogTest, TypedFormatGetsItsOwnRecord)
{
    // Stored before the dialog opens. The dialog starts with JPEG, so a 2 in the result can only
    // have come from a PNG record filled from these settings.
    QSettings().setValue("FileOptions/PNG/Compression", 2);
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 8, 8);
    ModalDriver driver;
    typeAndAccept(driver, "photo.png");
    const FileFormatBase::OptionsPtr options = registry.GetSaveOptions(nullptr, root + "/photo.jpg", snapshots, plane);
    ASSERT_FALSE(options.isNull());
    auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->compression, 2);
}

// The same holds for the system dialog, whose options come in a box of their own.
TEST_F(SaveDialogTest, SystemDialogNameAndOptionsBox)
{
    setSystemDialog(true);
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 8, 2);
    int boxes = 0;
    // Held by pointer so that it can be destroyed halfway through the test. Its timer would
    // otherwise compete with the second driver for the next dialog.
    auto driver = std::make_unique<ModalDriver>();
    driver->on([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
              [this](QWidget* w) {
                  auto* dialog = static_cast<QFileDialog*>(w);
                  dialog->selectFile(root + "/photo.cr2");
                  // accept() is protected in QFileDialog but public in QDialog. Calling it through
                  // the base gets past the access check, and being virtual it still runs the file
                  // dialog's own version.
                  static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept
              });
    driver->on(isOptionsBox, [&boxes](QWidget* w) {
        ++boxes;
        // The box follows the name that was typed. CR2 can't be saved, so the chosen TIFF stays
        // and its panel is the one expected.
        EXPECT_NE(w->findChild<SaveOptionsTiff*>(), nullptr);
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const FileFormatBase::OptionsPtr options = registry.GetSaveOptions(nullptr, root + "/photo.tif", snapshots, plane);
    ASSERT_FALSE(options.isNull()) << registry.lastError().toStdString();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(options->fileName, root + "/photo.cr2.tif");
    // The box gave the panel back to its record.
    ASSERT_FALSE(options->panel.isNull());
    // A panel still parented to the box would have been destroyed along with it.
    EXPECT_EQ(options->panel->parentWidget(), nullptr);
    ASSERT_TRUE(registry.Save(options, nullptr));
    EXPECT_EQ(head(root + "/photo.cr2.tif"), QByteArray("II*\0", 4));
    driver.reset();

    // Cancel in the options box ends the save and leaves the last error alone.
    ModalDriver cancel;
    cancel.on([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
              [this](QWidget* w) {
                  auto* dialog = static_cast<QFileDialog*>(w);
                  // A PNG name chosen while TIFF is proposed; the options box is then cancelled
                  // whatever format it belongs to.
                  dialog->selectFile(root + "/second.png");
                  static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept
              });
    cancel.on(isOptionsBox, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // A marker text: if the cancelled call wrote or cleared the error, it would no longer be
    // there. Cancelling the own dialog differs, as it sets "Canceled by user".
    registry.SetLastError(QStringLiteral("before"));
    EXPECT_TRUE(registry.GetSaveOptions(nullptr, root + "/photo.tif", snapshots, plane).isNull());
    EXPECT_EQ(registry.lastError(), QStringLiteral("before"));
    EXPECT_FALSE(QFileInfo::exists(root + "/second.png"));
}

// An appended extension that names an existing file asks before replacing it.
TEST_F(SaveDialogTest, AppendedNameAsksBeforeReplacing)
{
    // The typed "photo.cr2" does not exist, so the dialog has no reason to ask about it. The
    // conflict arises once ".tif" is appended.
    writeFile(root + "/photo.cr2.tif", "keep");
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 8, 2);
    BoxAnswerer no(QMessageBox::No);
    ModalDriver driver;
    typeAndAccept(driver, "photo.cr2");
    EXPECT_TRUE(registry.GetSaveOptions(nullptr, root + "/photo.tif", snapshots, plane).isNull());
    EXPECT_EQ(registry.lastError(), QStringLiteral("Canceled by user"));
    // Asserted before the element is read, and it also shows that the question came exactly once.
    ASSERT_EQ(no.texts().size(), 1);
    EXPECT_TRUE(no.texts()[0].startsWith("photo.cr2.tif already exists.")) << no.texts()[0].toStdString();
    // The old content is still there, so answering No left the file untouched.
    EXPECT_EQ(head(root + "/photo.cr2.tif"), QByteArray("keep"));
}

// Boxes that quote a file name show it as typed, never as markup: the own
// dialog's overwrite question and the question about an appended extension.
TEST_F(SaveDialogTest, BoxesShowFileNamesAsPlainText)
{
    const QString marked = "<b>x";  // read as markup, it would show a bold "x.png"
    writeFile(root + "/" + marked + ".png", "keep");
    writeFile(root + "/" + marked + ".cr2.tif", "keep");
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 8, 2);
    // Both lists collect over the two rounds: index 0 comes from the own dialog's question, index
    // 1 from the one about the appended extension.
    QList<Qt::TextFormat> formats;
    QStringList texts;
    // The first name exists exactly as typed. The second doesn't, but becomes "<b>x.cr2.tif",
    // which does.
    for (const char* typed : {"<b>x.png", "<b>x.cr2"}) {
        // Boxes come while the dialog's driver is still in its step: a timer
        // of their own answers them.
        ModalDriver boxes;
        boxes.on([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&](QWidget* w) {
                      auto* box = static_cast<QMessageBox*>(w);
                      formats << box->textFormat();
                      texts << box->text();
                      // Answering No leaves the existing file alone in both rounds. In the first
                      // it also leaves the own dialog open.
                      box->button(QMessageBox::No)->click();
                  });
        ModalDriver driver;
        typeAndAccept(driver, QString::fromLatin1(typed), [&](OmbriFileDialog& dialog) {
            // The own dialog's question comes while the dialog is still open:
            // cancel it after the box.
            QTimer::singleShot(200, &dialog, [&dialog] {
                if (dialog.isVisible())
                    dialog.reject();
            });
        });
        // The result is ignored because this test is about the boxes; what matters is that the
        // call returns.
        registry.GetSaveOptions(nullptr, root + "/photo.tif", snapshots, plane);
    }
    // Exactly one box per round, checked before the entries are read by index.
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0], Qt::PlainText);
    EXPECT_EQ(formats[1], Qt::PlainText);
    EXPECT_TRUE(texts[0].startsWith(marked + ".png already exists.")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(marked + ".cr2.tif already exists.")) << texts[1].toStdString();
    EXPECT_EQ(head(root + "/" + marked + ".png"), QByteArray("keep"));
}

// Panel changes are remembered also when the save is cancelled.
TEST_F(SaveDialogTest, CancelKeepsPanelChanges)
{
    const PixelPlane plane = makePlane(ColorSpace::RGB, false, 8, 8);
    ModalDriver driver;
    driver.on(isOwnDialog, [](QWidget* w) {
        auto& dialog = *static_cast<OmbriFileDialog*>(w);
        dialog.buttonOptions()->click();
        // Gives the dialog the chance to put the panel in. findChild below sees it only while it
        // is a child of the dialog.
        QCoreApplication::processEvents();
        auto* panel = dialog.findChild<SaveOptionsPNG*>();
        ASSERT_NE(panel, nullptr);
        // The settings were cleared in SetUp, so interlacing starts off and one click switches it
        // on.
        panel->form().chInterlaced->click();
        panel->form().spinBoxCompr->setValue(3);
        dialog.reject();
    });
    EXPECT_TRUE(registry.GetSaveOptions(nullptr, root + "/photo.png", snapshots, plane).isNull());
    // Shows that the step ran; without it a dialog that never opened would look like a cancelled
    // one.
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(registry.lastError(), QStringLiteral("Canceled by user"));
    QSettings s;
    // Compared as text, so the stored form of the value is checked as well as its meaning.
    EXPECT_EQ(s.value("FileOptions/PNG/Interlaced").toString(), QStringLiteral("true"));
    EXPECT_EQ(s.value("FileOptions/PNG/Compression").toInt(), 3);
}

// A Gray image with transparency: the box on keeps alpha and grey in a 32-bit
// file, off gives the grey palette and reports the transparency lost.
TEST_F(SaveDialogTest, GrayBmpWithTransparency)
{
    for (bool keep : {true, false}) {
        // Grey 90 and alpha 40 are far apart, so neither can be mistaken for the other or for a
        // default when the file is read back.
        const PixelPlane plane = makePlane(ColorSpace::Gray, true, 5, 3, 90, 40);
        // Starts at a value that neither outcome uses, so a step that never ran fails the check
        // further down.
        int lost = -1;
        ModalDriver driver;
        const QString name = keep ? "kept.bmp" : "dropped.bmp";
        typeAndAccept(driver, name, [keep, &lost](OmbriFileDialog& dialog) {
            dialog.buttonOptions()->click();
            QCoreApplication::processEvents();
            auto* panel = dialog.findChild<SaveOptionsBMP*>();
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->form().chAlpha->isChecked());
            if (!keep) {
                panel->form().chAlpha->click();
                EXPECT_TRUE(dialog.form().labelAttention->text().contains("Transparency"));
            }
            // Read inside the step, while the dialog is still open; after the call returns there
            // may be no label left to ask.
            lost = dialog.form().labelAttention->isVisibleTo(&dialog) ? 1 : 0;
        });
        const FileFormatBase::OptionsPtr options = registry.GetSaveOptions(nullptr, root + "/a.bmp", snapshots, plane);
        ASSERT_FALSE(options.isNull()) << registry.lastError().toStdString();
        auto* bmp = dynamic_cast<FileSaveOptionsBMP*>(options.get());
        ASSERT_NE(bmp, nullptr);
        // Alpha needs the 32-bit form. Without it the grey values fit an 8-bit palette.
        EXPECT_EQ(bmp->bitsPerPixel, keep ? 32 : 8);
        EXPECT_EQ(bool(options->lost & eLostAlpha), !keep);
        EXPECT_EQ(lost, keep ? 0 : 1);
        ASSERT_TRUE(registry.Save(options, nullptr)) << registry.lastError().toStdString();

        PixelPlane back;
        Ombri::Document::shared_ptr<Ombri::Document::MetaData> metadata;
        ASSERT_TRUE(registry.LoadPlane(root + "/" + name, back, metadata, nullptr, nullptr));
        // Room for one pixel of up to four 8-bit channels, and each read below fetches a single
        // pixel.
        unsigned char sample[4] = {};
        const Channel gray[] = {Channel::Gray, Channel::Alpha, kChannelListEnd};
        const Channel grayOnly[] = {Channel::Gray, kChannelListEnd};
        if (keep) {
            ASSERT_NE(back.channelReadOnly(Channel::Alpha), nullptr);
            // Reads the pixel at column 2, row 1 as two bytes, grey first and alpha second, so
            // sample[1] is the alpha of 40.
            getData(back, Ombri::RectT<int>(2, 1, 3, 2), sample, 2, PixelFormat(gray, ctUInt8));
            EXPECT_EQ(sample[1], 40);
            // 32-bit BMP reads back as RGB with B = G = R.
            const Channel rgb[] = {Channel::Red, Channel::Green, Channel::Blue, kChannelListEnd};
            if (back.channelReadOnly(Channel::Red)) {
                getData(back, Ombri::RectT<int>(2, 1, 3, 2), sample, 3, PixelFormat(rgb, ctUInt8));
                EXPECT_EQ(sample[0], 90);
                EXPECT_EQ(sample[1], 90);
                EXPECT_EQ(sample[2], 90);
            } else {
                // With no red channel the buffer was not read again and still holds grey and alpha
                // from the first read, so sample[0] is the grey value.
                EXPECT_EQ(sample[0], 90);
            }
        } else {
            EXPECT_EQ(head(root + "/" + name, 2), QByteArray("BM"));
            // The palette file must come back as a Gray image and not as RGB.
            ASSERT_NE(back.channelReadOnly(Channel::Gray), nullptr);
            getData(back, Ombri::RectT<int>(2, 1, 3, 2), sample, 1, PixelFormat(grayOnly, ctUInt8));
            // Dropped transparency is flattened onto white: 90 at alpha 40 gives
            // 90 * 40 / 255 + 255 * 215 / 255 = 229.
            EXPECT_EQ(sample[0], 229);
            const DataChannel* alpha = back.channelReadOnly(Channel::Alpha);
            // Either form of "no transparency" will do: no alpha channel at all, or one that is
            // opaque throughout.
            EXPECT_TRUE(!alpha || IsUniformOpaque(alpha, true));
        }
    }
}

} // namespace

} // namespace SaveDialogsTestFile
} // namespace FileDialogTest
