// The own dialog at work over real temporary folders: typed names, file types,
// the OK button, accepting, navigation, new folders, deletion and volumes.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <QThread>

#include <atomic>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

#include "filedialog/FileIconProvider.h"
#include "filedialog/FileUrlModel.h"
#include "filedialog/MountWatcher.h"
#include "tests/filedialog/DialogFixture.h"

namespace DialogBehaviourTestFile {

using namespace FileDialogTest;
using namespace Ombri::Document::FileFormat;

namespace {

// The accept mode decides which standard button exists in the box, so fetch the button again after
// a mode change instead of keeping the pointer.
QAbstractButton* okButton(OmbriFileDialog& d)
{
    QDialogButtonBox* box = d.form().buttonBox;
    return d.acceptMode() == QFileDialog::AcceptSave ? static_cast<QAbstractButton*>(box->button(QDialogButtonBox::Save))
                                                     : box->button(QDialogButtonBox::Open);
}

// Calls a slot by name; the call fails if no slot has that name. On the dialog's own thread it
// runs at once, so its effects can be checked on return. A failed assertion leaves this helper,
// not the calling test.
void invoke(OmbriFileDialog& d, const char* slot)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&d, slot));
}

} // namespace

// Names are resolved against the shown folder and get the default suffix when they have no dot. A
// dot in the folder part is enough to keep the suffix off, as "my.dir/photo" shows. Quotes
// separate several names, and a last quote left open still ends its name at the end of the text.
TEST_F(DialogTest, TypedNames)
{
    const QString folder = makeDir("typed");
    OmbriFileDialog d;
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix("jpg");
    showIn(d, folder, 0);
    const QString r = folder + "/";
    const struct {
        const char* typed;
        QStringList files;
    } rows[] = {
        {"photo", {r + "photo.jpg"}},
        {"  photo.tif ", {r + "photo.tif"}},
        {"my.dir/photo", {r + "my.dir/photo"}},
        {"\"a\" \"b.png\"", {r + "a.jpg", r + "b.png"}},
        {"\"a\" \"b", {r + "a.jpg", r + "b.jpg"}},
        {"$HOME", {r + "$HOME.jpg"}},
        {"..", {r + ".."}},
        {"/abs/name", {"/abs/name.jpg"}},
    };
    for (const auto& row : rows) {
        d.form().fileNameEdit->setText(QString::fromUtf8(row.typed));
        EXPECT_EQ(d.typedFiles(), row.files) << row.typed;
    }
}

// Choosing another type replaces an extension already typed but adds none where there is none. The
// dot in "my.dir" belongs to the folder, so "my.dir/photo" stays as it is.
TEST_F(DialogTest, FileTypeSwitchesTheExtension)
{
    const QString folder = makeDir("types");
    OmbriFileDialog d;
    d.setAcceptMode(QFileDialog::AcceptSave);
    showIn(d, folder, 0);
    d.setNameFilters({"JPEG (*.jpg *.jpeg)", "PNG (*.png)"});
    ASSERT_EQ(d.form().fileTypeCombo->count(), 2);
    const struct {
        const char* typed;
        const char* after;
    } rows[] = {{"photo.jpg", "photo.png"}, {"photo", "photo"}, {"my.dir/photo", "my.dir/photo"},
                {"my.dir/photo.tif", "my.dir/photo.png"}};
    for (const auto& row : rows) {
        d.form().fileNameEdit->setText(row.typed);
        // Calls the slot directly with the PNG row. The combo box need not change its index, so
        // the same choice can be applied to every typed name.
        ASSERT_TRUE(QMetaObject::invokeMethod(&d, "_q_useNameFilter", Q_ARG(int, 1)));
        EXPECT_EQ(d.form().fileNameEdit->text(), QString(row.after)) << row.typed;
    }
    // Descriptions only.
    d.setOptions(OmbriFileDialog::HideFilterPatterns);
    EXPECT_EQ(d.form().fileTypeCombo->itemText(1), "PNG");
    // A filter with a description yields the patterns between its parentheses; a bare pattern
    // yields itself.
    EXPECT_EQ(qt_clean_filter_list("Images (*.png *.jpg)"), (QStringList{"*.png", "*.jpg"}));
    EXPECT_EQ(qt_clean_filter_list("*.tif"), QStringList{"*.tif"});
    EXPECT_EQ(qt_strip_filters({"plain words"}), QStringList{QString()});
}

// When saving, any name that is not empty and fits the file system enables the button, including
// existing files and folders. When opening, the name must exist.
TEST_F(DialogTest, OkButtonRules)
{
    const QString folder = makeDir("ok");
    writeFile(folder + "/exists.jpg");
    makeDir("ok/sub");
    OmbriFileDialog d;
    d.setAcceptMode(QFileDialog::AcceptSave);
    // The number given to showIn matches the entries made above: one file and one folder.
    showIn(d, folder, 2);
    focusNameField(d);
    ASSERT_EQ(OmbriFileDialog::maxNameLength(folder) >= 0, true);
    // The rows marked needs255 sit on either side of a limit of 255 bytes, so they say nothing on
    // a file system with another limit and are left out there.
    const bool limit255 = OmbriFileDialog::maxNameLength(folder) == 255;
    // 128 characters but 256 bytes, one more than the limit. A check that counted characters would
    // accept it.
    QString e128;
    for (int i = 0; i < 128; ++i)
        e128 += QChar(0xE9);  // é: two bytes each in UTF-8
    struct Row {
        QString typed;
        bool enabled;
        bool needs255;
    };
    const Row saveRows[] = {
        {"", false, false},          {"photo", true, false}, {"exists.jpg", true, false},
        {"..", true, false},         {"sub", true, false},   {QString(255, 'a'), true, true},
        {QString(256, 'a'), false, true}, {e128, false, true},
    };
    for (const Row& row : saveRows) {
        if (row.needs255 && !limit255)
            continue;
        // QLineEdit reports a change only when the text differs, so setting an empty text on an
        // empty field would not update the button.
        d.form().fileNameEdit->setText("x");  // a change even for the empty row
        d.form().fileNameEdit->setText(row.typed);
        EXPECT_EQ(okButton(d)->isEnabled(), row.enabled) << row.typed.toStdString();
    }
    if (!limit255)
        std::cout << "[  SKIPPED ] name-length rows: the temporary folder's file system has another limit\n";

    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    // A folder enables the button even in a mode for existing files, since accepting it can lead
    // into it. "$HOME" is taken literally and so is missing here.
    const Row openRows[] = {
        {"exists.jpg", true, false}, {"missing.jpg", false, false}, {"sub", true, false}, {"$HOME", false, false}};
    for (const Row& row : openRows) {
        d.form().fileNameEdit->setText(row.typed);
        EXPECT_EQ(okButton(d)->isEnabled(), row.enabled) << row.typed.toStdString();
    }
}

// The same limit as for the button, now checked in accept(), which can be called without the
// button being enabled.
TEST_F(DialogTest, NameLengthCountsUtf8Bytes)
{
    const QString folder = makeDir("len");
    if (OmbriFileDialog::maxNameLength(folder) != 255)
        GTEST_SKIP() << "the temporary folder's file system does not take names of 255 bytes";
    OmbriFileDialog d;
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOptions(OmbriFileDialog::NoOverwriteQuestion);
    showIn(d, folder, 0);
    QSignalSpy selected(&d, &OmbriFileDialog::fileSelected);
    QString e128;
    for (int i = 0; i < 128; ++i)
        e128 += QChar(0xE9);
    d.form().fileNameEdit->setText(e128);
    // 256 bytes: accept() must refuse the name and send no signal. The next name has 255 bytes and
    // goes through, which leaves a signal count of exactly one.
    d.accept();
    EXPECT_EQ(selected.count(), 0);
    d.form().fileNameEdit->setText(QString(255, 'a'));
    d.accept();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), folder + "/" + QString(255, 'a'));
}

// Walks one dialog through No, Yes and confirmation switched off. The spy lives through all three
// blocks, so its count adds up: 0, then 1, then 2.
TEST_F(DialogTest, OverwriteQuestion)
{
    const QString folder = makeDir("over");
    writeFile(folder + "/exists.jpg");
    const QString target = folder + "/exists.jpg";
    OmbriFileDialog d;
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    showIn(d, folder, 1);
    QSignalSpy selected(&d, &OmbriFileDialog::fileSelected);
    {
        // Each block has its own answerer, so the texts it collects belong to that block alone.
        BoxAnswerer no(QMessageBox::No);
        d.form().fileNameEdit->setText("exists.jpg");
        d.accept();
        ASSERT_EQ(no.texts().size(), 1);
        EXPECT_EQ(no.texts().first(), "exists.jpg already exists.\nDo you want to replace it?");
        EXPECT_EQ(no.lastDefault(), QMessageBox::No);
        EXPECT_EQ(selected.count(), 0);
        EXPECT_TRUE(d.isVisible());
    }
    {
        BoxAnswerer yes(QMessageBox::Yes);
        // The name typed in the block before is still in the field, because answering No leaves
        // the dialog open and unchanged.
        d.accept();
        EXPECT_EQ(yes.texts().size(), 1);
        ASSERT_EQ(selected.count(), 1);
        EXPECT_EQ(selected.at(0).at(0).toString(), target);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        BoxAnswerer none(QMessageBox::No);
        // The accepted dialog has closed itself, so it must be shown again before the next round.
        d.show();
        d.setConfirmOverwrite(false);
        d.form().fileNameEdit->setText("exists.jpg");
        d.accept();
        EXPECT_TRUE(none.texts().isEmpty());
        EXPECT_EQ(selected.count(), 2);
    }
}

// A disabled button does not stop accept(), which must then explain what is missing and report no
// files.
TEST_F(DialogTest, OpeningReportsMissingFiles)
{
    const QString folder = makeDir("open");
    writeFile(folder + "/a.jpg");
    writeFile(folder + "/b.jpg");
    OmbriFileDialog d;
    d.setFileMode(QFileDialog::ExistingFiles);
    showIn(d, folder, 2);
    focusNameField(d);
    QSignalSpy files(&d, &OmbriFileDialog::filesSelected);
    // One answerer serves the whole test, so the number of texts grows from 1 to 2 with the second
    // missing name.
    BoxAnswerer ok(QMessageBox::Ok);
    d.form().fileNameEdit->setText("missing.jpg");
    EXPECT_FALSE(okButton(d)->isEnabled());
    d.accept();
    ASSERT_EQ(ok.texts().size(), 1);
    EXPECT_EQ(ok.texts().first(), "missing.jpg\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(files.count(), 0);
    // "$HOME" is a name in the shown folder, not the variable.
    d.form().fileNameEdit->setText("$HOME");
    EXPECT_FALSE(okButton(d)->isEnabled());
    d.accept();
    ASSERT_EQ(ok.texts().size(), 2);
    EXPECT_TRUE(ok.texts().last().startsWith("$HOME\n"));
    d.form().fileNameEdit->setText("\"a.jpg\" \"b.jpg\"");
    // Typing quoted names also selects their rows in the view. Accepting then sends a single
    // signal that carries both paths in the typed order.
    EXPECT_EQ(d.form().listView->selectionModel()->selectedRows().size(), 2);
    d.accept();
    ASSERT_EQ(files.count(), 1);
    EXPECT_EQ(files.at(0).at(0).toStringList(), (QStringList{folder + "/a.jpg", folder + "/b.jpg"}));
}

// Accepting ".." moves to the parent instead of finishing the dialog. The text stays selected, so
// the next key typed replaces it.
TEST_F(DialogTest, DotDotGoesUp)
{
    const QString folder = makeDir("up/inner");
    OmbriFileDialog d;
    showIn(d, folder, 0);
    d.form().fileNameEdit->setText("..");
    d.accept();
    EXPECT_EQ(d.fileSystemModel()->rootPath(), root + "/up");
    EXPECT_EQ(d.form().fileNameEdit->selectedText(), "..");
}

// Setting the same folder twice makes one entry. The list grows to a, b, c; going back to a and
// then to e cuts it to a, e, so Forward from a leads to e and stops there.
TEST_F(DialogTest, HistoryBackForwardAndTruncation)
{
    const QString a = makeDir("h/a"), b = makeDir("h/b"), c = makeDir("h/c"), e = makeDir("h/e");
    OmbriFileDialog d;
    QToolButton* back = d.form().backButton;
    QToolButton* forward = d.form().forwardButton;
    d.setDirectory(a);
    d.setDirectory(a);
    EXPECT_FALSE(back->isEnabled());  // one entry
    d.setDirectory(b);
    d.setDirectory(c);
    invoke(d, "_q_navigateBackward");
    invoke(d, "_q_navigateBackward");
    EXPECT_EQ(d.fileSystemModel()->rootPath(), a);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    invoke(d, "_q_navigateForward");
    EXPECT_EQ(d.fileSystemModel()->rootPath(), b);
    invoke(d, "_q_navigateBackward");
    d.setDirectory(e);  // drops b and c
    EXPECT_FALSE(forward->isEnabled());
    invoke(d, "_q_navigateBackward");
    EXPECT_EQ(d.fileSystemModel()->rootPath(), a);
    invoke(d, "_q_navigateForward");
    EXPECT_EQ(d.fileSystemModel()->rootPath(), e);
    EXPECT_FALSE(forward->isEnabled());
}

// The key goes to the view, not the name field, where it would edit text. From bs/a it leads to
// bs, and at "/" it changes nothing.
TEST_F(DialogTest, BackspaceGoesToTheParentButNotAboveTheRoot)
{
    const QString a = makeDir("bs/a");
    OmbriFileDialog d;
    d.show();
    showIn(d, a, 0);
    QTest::keyClick(d.form().listView, Qt::Key_Backspace);
    EXPECT_EQ(d.fileSystemModel()->rootPath(), root + "/bs");
    d.setDirectory("/");
    QTest::keyClick(d.form().listView, Qt::Key_Backspace);
    EXPECT_EQ(d.fileSystemModel()->rootPath(), "/");
    // Escape in a view hides the dialog; a modal run would end unaccepted.
    QTest::keyClick(d.form().listView, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// The first free name is taken, counting from 2 after the plain one. With "New Folder" and "New
// Folder2" present the next is "New Folder3".
TEST_F(DialogTest, NewFolderNamesAndRenaming)
{
    const QString folder = makeDir("nf");
    makeDir("nf/New Folder");
    makeDir("nf/New Folder2");
    OmbriFileDialog d;
    d.setViewMode(OmbriFileDialog::List);
    d.show();
    showIn(d, folder, 2);
    invoke(d, "_q_createDirectory");
    EXPECT_TRUE(QFileInfo(folder + "/New Folder3").isDir());
    QAbstractItemView* view = d.currentView();
    ASSERT_EQ(view, d.form().listView);
    // Opened for renaming: the editor holds the new name.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "New Folder3");
    // The list is the view on show, yet the tree must point at the new folder too, so both views
    // agree on the current item.
    EXPECT_EQ(d.form().treeView->currentIndex().data().toString(), "New Folder3");
}

// The name field follows a rename of the file it names.
TEST_F(DialogTest, NameFieldFollowsARenameOfTheSelectedFile)
{
    const QString folder = makeDir("renamed");
    writeFile(folder + "/old.jpg");
    writeFile(folder + "/other.jpg");
    // Both modes must behave alike. Each pass gets a new dialog over the same folder and the same
    // two files.
    for (QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        SCOPED_TRACE(int(mode));
        OmbriFileDialog d;
        d.setAcceptMode(mode);
        d.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        d.show();
        showIn(d, folder, 2);
        d.form().listView->setFocus();
        selectPaths(d, {folder + "/old.jpg"});
        ASSERT_EQ(d.form().fileNameEdit->text(), "old.jpg");
        auto* model = d.fileSystemModel();
        // Renames through the model, as an edit in the view does, so the dialog can learn both the
        // old and the new name.
        ASSERT_TRUE(model->setData(model->index(folder + "/old.jpg"), "new.jpg", Qt::EditRole));
        ASSERT_TRUE(QFile::exists(folder + "/new.jpg"));
        EXPECT_EQ(d.form().fileNameEdit->text(), "new.jpg");
        EXPECT_EQ(d.selectedFiles(), QStringList(folder + "/new.jpg"));
        // Another file's rename leaves the field alone.
        ASSERT_TRUE(model->setData(model->index(folder + "/other.jpg"), "third.jpg", Qt::EditRole));
        EXPECT_EQ(d.form().fileNameEdit->text(), "new.jpg");
        // Puts the original names back on disk, since the next pass starts from old.jpg and
        // other.jpg.
        ASSERT_TRUE(QFile::rename(folder + "/new.jpg", folder + "/old.jpg"));
        ASSERT_TRUE(QFile::rename(folder + "/third.jpg", folder + "/other.jpg"));
    }
}

// Adds a folder to delete from and a second one that links point to. The files in the second must
// survive, which shows that deletion does not follow a link. Folders locked by a test are unlocked
// again before the base class cleans up.
class DeleteTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        work = makeDir("work");
        outside = makeDir("outside");
        writeFile(outside + "/keep1.jpg");
        writeFile(outside + "/keep2.jpg");
    }
    void TearDown() override
    {
        // Let the temporary folder go whole.
        for (const QString& p : lockedFolders)
            ::chmod(QFile::encodeName(p).constData(), 0755);
        DialogTest::TearDown();
    }
    // Permission bits do not stop root, so a test that relies on a locked folder has to make the
    // removal fail in another way.
    static bool isRoot() { return ::geteuid() == 0; }
    // Mode 0555 still lets the folder be listed and entered, but its entries cannot be removed or
    // renamed. It is remembered only after chmod has worked, and TearDown restores 0755.
    void lock(const QString& folder)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        lockedFolders.append(folder);
    }

    QString work, outside;
    QStringList lockedFolders;
};

// The hidden file is all the folder holds, and it must be enough to make the folder count as not
// empty. The question covers the folder as a whole, with none for the file inside.
TEST_F(DeleteTest, NonEmptyFolderAsksOnce)
{
    makeDir("work/full");
    writeFile(work + "/full/.hidden");
    OmbriFileDialog d;
    d.show();
    showIn(d, work, 1);
    {
        BoxAnswerer no(QMessageBox::No);
        selectPaths(d, {work + "/full"});
        invoke(d, "_q_deleteCurrent");
        ASSERT_EQ(no.texts().size(), 1);
        EXPECT_EQ(no.texts().first(), "Delete the folder " + work + "/full and everything in it?");
        EXPECT_EQ(no.lastDefault(), QMessageBox::No);
        EXPECT_TRUE(QFile::exists(work + "/full/.hidden"));
    }
    BoxAnswerer yes(QMessageBox::Yes);
    // Selects the folder again, so that this deletion does not depend on what the refused one left
    // selected.
    selectPaths(d, {work + "/full"});
    invoke(d, "_q_deleteCurrent");
    EXPECT_EQ(yes.texts().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(work + "/full"));
}

// A file goes only when the user agrees, one question naming it, "No" the
// default; so does a link, which is removed as itself (its target stays). An
// empty folder holds nothing to lose and goes without a question.
TEST_F(DeleteTest, FilesAndLinksAskFirstEmptyFoldersGo)
{
    makeDir("work/empty");
    writeFile(work + "/file.jpg");
    // One link leads to a folder and one to a file, as the two could take different paths when
    // deleted.
    ASSERT_TRUE(QFile::link(outside, work + "/link"));
    ASSERT_TRUE(QFile::link(outside + "/keep1.jpg", work + "/photo-link.jpg"));
    OmbriFileDialog d;
    d.show();
    showIn(d, work, 4);
    struct Case {
        QString name;
        QString question;  // empty: none asked
    } cases[] = {
        {"file.jpg", "Are you sure you want to delete 'file.jpg'?"},
        {"link", "Are you sure you want to delete 'link'?"},
        {"photo-link.jpg", "Are you sure you want to delete 'photo-link.jpg'?"},
        {"empty", ""},
    };
    // Each item is first refused, then agreed to; the empty folder skips the refusal because there
    // is no question to refuse. An item removed in one pass leaves the others for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = work + "/" + c.name;
        if (!c.question.isEmpty()) {
            BoxAnswerer no(QMessageBox::No);
            selectPaths(d, {path});
            invoke(d, "_q_deleteCurrent");
            EXPECT_EQ(no.texts(), QStringList(c.question));
            EXPECT_EQ(no.lastDefault(), QMessageBox::No);
            // exists() looks through a link at its target, so isSymLink() is needed as well to
            // notice the link itself.
            EXPECT_TRUE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << "deleted after No";
        }
        BoxAnswerer yes(QMessageBox::Yes);
        selectPaths(d, {path});
        invoke(d, "_q_deleteCurrent");
        EXPECT_EQ(yes.texts(), c.question.isEmpty() ? QStringList() : QStringList(c.question));
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << "kept after Yes";
    }
    // keep1.jpg was the target of the file link, and both files lie in the target of the folder
    // link. Following either link would have lost something here.
    EXPECT_TRUE(QFile::exists(outside + "/keep1.jpg"));
    EXPECT_TRUE(QFile::exists(outside + "/keep2.jpg"));
}

// The Delete key on a file in the list asks as the menu item does.
TEST_F(DeleteTest, DeleteKeyOnAFileAsksFirst)
{
    writeFile(work + "/photo.jpg");
    OmbriFileDialog d;
    d.setViewMode(OmbriFileDialog::List);
    d.show();
    // Qt reports a focus widget only while one of its windows is active, so the window is
    // activated before the test waits for focus on the list.
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    showIn(d, work, 1);
    QListView* list = d.form().listView;
    list->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == list; }, 2000));
    {
        BoxAnswerer no(QMessageBox::No);
        selectPaths(d, {work + "/photo.jpg"});
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(no.texts(), QStringList("Are you sure you want to delete 'photo.jpg'?"));
        EXPECT_TRUE(QFile::exists(work + "/photo.jpg"));
    }
    // The keyboard back in the list once the question has gone.
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeModalWidget() == nullptr; }, 2000));
    // The question was a window of its own and may have taken activation with it. Without this the
    // wait for focus below could time out.
    QApplication::setActiveWindow(&d);
    list->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == list; }, 2000));
    BoxAnswerer yes(QMessageBox::Yes);
    selectPaths(d, {work + "/photo.jpg"});
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(yes.texts().size(), 1);
    EXPECT_FALSE(QFile::exists(work + "/photo.jpg"));
}

// The link sits inside a folder that is deleted with its contents, so the recursive removal must
// drop the link without entering its target.
TEST_F(DeleteTest, SelectionWithAFolderHoldingALink)
{
    writeFile(work + "/f1.jpg");
    writeFile(work + "/f2.jpg");
    makeDir("work/holder");
    ASSERT_TRUE(QFile::link(outside, work + "/holder/out"));
    OmbriFileDialog d;
    d.show();
    showIn(d, work, 3);
    BoxAnswerer yes(QMessageBox::Yes);
    selectPaths(d, {work + "/f1.jpg", work + "/f2.jpg", work + "/holder"});
    invoke(d, "_q_deleteCurrent");
    EXPECT_EQ(yes.texts().size(), 3);  // one question per file, the folder's
    // Hidden and System are included so that dotfiles and broken links would also show up as
    // leftovers.
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(QFile::exists(outside + "/keep1.jpg"));
    EXPECT_TRUE(QFile::exists(outside + "/keep2.jpg"));
}

// A failure deep inside one selected folder must not stop the rest: both files go, and the file in
// the locked folder stays.
TEST_F(DeleteTest, ReadOnlySubfolderIsReportedAndTheRestGoes)
{
    writeFile(work + "/f1.jpg");
    writeFile(work + "/f2.jpg");
    const QString sub = makeDir("work/holder/locked");
    writeFile(sub + "/stays.jpg");
    OmbriFileDialog d;
    d.show();
    showIn(d, work, 3);
    // The hook refuses paths below the locked folder, so stays.jpg fails for root just as the
    // missing write permission makes it fail for other users. The locked folder is then not empty
    // and stays as well.
    if (isRoot()) {
        // Permissions do not bind root: the model refuses these removals instead.
        d.fileSystemModel()->setRemoveFailureHook([sub](const QString& p) { return p.startsWith(sub + "/"); });
    } else {
        lock(sub);
    }
    d.setWindowTitle("Pick photos");
    BoxAnswerer yes(QMessageBox::Yes);
    selectPaths(d, {work + "/f1.jpg", work + "/holder", work + "/f2.jpg"});
    invoke(d, "_q_deleteCurrent");
    // The folders around stays.jpg cannot go either, but the message names just the file that
    // failed first, once.
    ASSERT_EQ(yes.texts().size(), 4);  // the three questions, then the one message
    EXPECT_EQ(yes.texts().last(), "Could not delete " + sub + "/stays.jpg.");
    EXPECT_EQ(yes.titles(), (QStringList{"Pick photos", "Pick photos", "Pick photos", "Pick photos"}));
    EXPECT_FALSE(QFile::exists(work + "/f1.jpg"));
    EXPECT_FALSE(QFile::exists(work + "/f2.jpg"));
    EXPECT_TRUE(QFile::exists(sub + "/stays.jpg"));
}

// The files could not be removed from a locked folder, so asking about them would be pointless:
// the dialog reports the failure without any question.
TEST_F(DeleteTest, FolderWithoutWritePermissionDeletesNothing)
{
    writeFile(work + "/f1.jpg");
    writeFile(work + "/f2.jpg");
    lock(work);
    OmbriFileDialog d;
    d.show();
    showIn(d, work, 2);
    BoxAnswerer ok(QMessageBox::Ok);
    selectPaths(d, {work + "/f1.jpg", work + "/f2.jpg"});
    invoke(d, "_q_deleteCurrent");
    ASSERT_EQ(ok.texts().size(), 1);
    // The text is checked up to "/f", which leaves open which of the two files is named.
    EXPECT_TRUE(ok.texts().first().startsWith("Could not delete " + work + "/f"));
    EXPECT_TRUE(QFile::exists(work + "/f1.jpg"));
    EXPECT_TRUE(QFile::exists(work + "/f2.jpg"));
}

// Files stay selected in the list while the side bar has the focus. The key must act on the place
// selected in the bar and leave those files alone.
TEST_F(DeleteTest, DeleteInTheSideBarRemovesThePlaceOnly)
{
    writeFile(work + "/f1.jpg");
    writeFile(work + "/f2.jpg");
    OmbriFileDialog d;
    d.setViewMode(OmbriFileDialog::List);
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    showIn(d, work, 2);
    FileSideBar* bar = d.form().sidebar;
    bar->setUrls({QUrl::fromLocalFile(outside), QUrl::fromLocalFile(work)});
    selectPaths(d, {work + "/f1.jpg", work + "/f2.jpg"});
    bar->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == bar; }, 2000));
    // Row 0 is the place for the outside folder. After the key only the work folder remains in the
    // bar, while nothing on disk has changed.
    bar->selectionModel()->select(bar->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(bar, Qt::Key_Delete);
    EXPECT_EQ(bar->urls(), QList<QUrl>{QUrl::fromLocalFile(work)});
    EXPECT_TRUE(QFile::exists(work + "/f1.jpg"));
    EXPECT_TRUE(QFile::exists(work + "/f2.jpg"));
    // In the view the key deletes (a file once the user agrees).
    d.form().listView->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == d.form().listView; }, 2000));
    BoxAnswerer yes(QMessageBox::Yes);
    selectPaths(d, {work + "/f1.jpg"});
    QTest::keyClick(d.form().listView, Qt::Key_Delete);
    EXPECT_EQ(yes.texts().size(), 1);
    EXPECT_FALSE(QFile::exists(work + "/f1.jpg"));
}

// Volumes are added and removed while a folder is open with one file selected. The places must
// follow, but the shown folder, the history, the back button and the selection must stay as they
// were.
TEST_F(DialogTest, VolumesComeAndGoWithoutNavigating)
{
    const QString media = root + "/volumes/media/u";
    const QString a = makeDir("volumes/media/u/A"), b = makeDir("volumes/media/u/B");
    const QString photos = makeDir("volumes/media/u/A/Photos");
    const QString home = makeDir("home");
    writeFile(home + "/one.jpg");
    writeFile(home + "/two.jpg");
    OmbriFileDialog d;
    d.show();
    FileSideBar* bar = d.form().sidebar;
    bar->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(home),
                  QUrl::fromLocalFile(photos)});
    // A place clicked: the dialog goes there.
    bar->setCurrentIndex(bar->model()->index(2, 0));
    ASSERT_EQ(d.fileSystemModel()->rootPath(), home);
    auto* model = d.fileSystemModel();
    // The folder is listed in the background, so the row for two.jpg can be selected only once
    // both files have arrived.
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount(model->index(home)) == 2; }));
    selectPaths(d, {home + "/two.jpg"});
    // Taken after the click on the place, so that the comparison at the end covers the volume
    // changes alone.
    const QStringList historyBefore = d.history();
    const bool backBefore = d.form().backButton->isEnabled();

    const QString c = makeDir("volumes/media/u/C");
    auto* watcher = d.findChild<MountWatcher*>();
    ASSERT_NE(watcher, nullptr);
    // The new volume goes in after the last volume and before home, not at the end of the list.
    watcher->notifyMounted(c);
    EXPECT_EQ(bar->urls(), (QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c),
                                        QUrl::fromLocalFile(home), QUrl::fromLocalFile(photos)}));
    // The unmount signal carries no path. The folder must be gone before it is sent, because the
    // dialog has to find out for itself which volume disappeared.
    ASSERT_TRUE(QDir(b).removeRecursively());
    emit watcher->volumeUnmounted();
    EXPECT_EQ(bar->urls(), (QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(c), QUrl::fromLocalFile(home),
                                        QUrl::fromLocalFile(photos)}));
    // A/Photos is not a volume: it stays a place even with A gone (not
    // shown while its folder is missing).
    ASSERT_TRUE(QDir(a).removeRecursively());
    emit watcher->volumeUnmounted();
    // places() keeps what the user has put in the bar, while urls() gives what is shown. Photos is
    // in the first but not in the second; A itself leaves both.
    EXPECT_TRUE(bar->places().contains(QUrl::fromLocalFile(photos)));
    EXPECT_FALSE(bar->urls().contains(QUrl::fromLocalFile(photos)));
    EXPECT_FALSE(bar->places().contains(QUrl::fromLocalFile(a)));

    EXPECT_EQ(d.fileSystemModel()->rootPath(), home);
    EXPECT_EQ(d.history(), historyBefore);
    EXPECT_EQ(d.form().backButton->isEnabled(), backBefore);
    // The selection is compared by path, since a change in the bar must not reset the view or move
    // the selection to another file.
    const QModelIndexList selected = d.form().listView->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data(OmbriFileSystemModel::FilePathRole).toString(), home + "/two.jpg");
    (void)media;
}

// Destroys the dialog while a thumbnail job is running and a folder change is still queued. The
// job must have ended, and the queued event must be gone, by the time the model is destroyed.
TEST_F(DialogTest, DestroyedRightAfterAFolderChangeWhileAThumbnailIsRead)
{
    const QString pictures = makeDir("pictures");
    const QString other = makeDir("elsewhere");
    for (int i = 0; i < 4; ++i)
        writeImage(pictures + QString("/img%1.png").arg(i), 400, 300);
    int eventsAfterDestruction = 0;
    QObject* provider = nullptr;
    bool gone = false;
    std::atomic<bool> reading{false}, inJob{false};
    // Starts as true, so the test fails if the handler that reads the real value never runs.
    bool jobRunningAtTeardown = true;
    // Sees each event delivered in the application's main thread and counts those for the provider
    // after teardown. It holds pointers to the test's variables because the provider is not known
    // until the dialog exists.
    struct Filter : QObject {
        QObject** watched;
        bool* gone;
        int* count;
        bool eventFilter(QObject* o, QEvent*) override
        {
            // Compares addresses only: by then the provider may be destroyed and must not be used.
            if (*gone && o == *watched)
                ++*count;
            return false;
        }
    } filter;
    filter.watched = &provider;
    filter.gone = &gone;
    filter.count = &eventsAfterDestruction;
    qApp->installEventFilter(&filter);
    {
        auto d = std::make_unique<OmbriFileDialog>();
        provider = &d->iconProvider();
        // Once the model is gone the dialog is being torn down: by then the
        // thumbnail job has ended, and nothing reaches the provider any more.
        QObject::connect(d->fileSystemModel(), &QObject::destroyed, [&] {
            gone = true;
            jobRunningAtTeardown = inJob.load();
        });
        // Holds the job for 300 ms so that the dialog is destroyed in the middle of it. inJob is
        // set before reading, so once the test sees reading, the job is already marked as running.
        d->iconProvider().setAfterTakeHook([&] {
            inJob = true;
            reading = true;
            QThread::msleep(300);
            inJob = false;
        });
        d->setViewMode(OmbriFileDialog::Thumbnails);
        d->show();
        showIn(*d, pictures, 4);
        // Painting the thumbnail view is what asks for the images, so this starts a job without
        // waiting for a paint event.
        d->form().thumbView->viewport()->repaint();
        ASSERT_TRUE(pumpUntil([&] { return reading.load(); }));
        d->setDirectory(other);  // queues the folder change for the provider
    }
    // Gives any event still queued a chance to be delivered while the filter is in place to count
    // it.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&filter);
    EXPECT_TRUE(gone);
    EXPECT_EQ(eventsAfterDestruction, 0);
    EXPECT_FALSE(jobRunningAtTeardown);
}

} // namespace DialogBehaviourTestFile
