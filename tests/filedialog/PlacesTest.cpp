// The places model of the side bar and the look-in box, the detail view's
// column and sort menus, and the window titles.
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QTest>

#include "filedialog/FileUrlModel.h"
#include "tests/filedialog/DialogFixture.h"

namespace PlacesTestFile {

using namespace FileDialogTest;
using namespace Ombri::Document::FileFormat;

namespace {

QList<QUrl> urlsOf(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    return urls;
}

} // namespace

TEST_F(DialogTest, PlacesKeepOneEntryPerFolder)
{
    const QString a = makeDir("pa"), b = makeDir("pb"), c = makeDir("pc");
    writeFile(root + "/file.jpg");
    OmbriFileDialog d;
    FileUrlModel* places = d.form().sidebar->urlModel();
    places->setUrls(urlsOf({a, b}));
    // Again with move: one entry, at the later insertion point.
    places->addUrls(urlsOf({a}), 2, true);
    EXPECT_EQ(places->urls(), urlsOf({b, a}));
    // Not a folder, not a file URL, invalid: skipped.
    places->addUrls({QUrl::fromLocalFile(root + "/file.jpg"), QUrl("http://example.com/x"), QUrl()}, 0, true);
    EXPECT_EQ(places->urls(), urlsOf({b, a}));
    places->addUrls(urlsOf({c, b}), 0, true);
    EXPECT_EQ(places->urls(), urlsOf({c, b, a}));
    // Entries of folders are enabled and not editable.
    const Qt::ItemFlags flags = places->flags(places->index(0, 0));
    EXPECT_FALSE(flags & Qt::ItemIsEditable);
    EXPECT_EQ(places->index(0, 0).data().toString(), "pc");
    EXPECT_EQ(places->index(0, 0).data(Qt::ToolTipRole).toString(), c);
}

// HOME (and the user folders' list under XDG_CONFIG_HOME) in a folder of the
// test's own while it lives.
class FakeHome {
public:
    explicit FakeHome(const QString& home)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    }
    ~FakeHome()
    {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_home, m_config;
    bool m_hadConfig;
};

QStringList shownNames(FileUrlModel* places)
{
    QStringList names;
    for (int r = 0; r < places->rowCount(); ++r)
        names << places->index(r, 0).data().toString();
    return names;
}

// The side bar shows a place only when its folder exists (a missing one took
// the top level's index and showed as "/"), and each folder once, whatever
// names lead to it (a link, a second mount point); a plain file among the
// volumes is no place. A missing place is still kept between uses: it shows
// once its folder exists.
TEST_F(DialogTest, SideBarShowsExistingFoldersOnceEach)
{
    const QString home = makeDir("home");
    const QString documents = makeDir("home/Documents");
    ASSERT_TRUE(QFile::link(documents, home + "/Desktop"));
    const QString media = root + "/volumes/media/u";
    const QString card = makeDir("volumes/media/u/CARD");
    ASSERT_TRUE(QFile::link(card, media + "/CARD2"));
    writeFile(media + "/notes.txt");
    FakeHome fake(home);
    {
        OmbriFileDialog d;
        FileUrlModel* places = d.form().sidebar->urlModel();
        EXPECT_EQ(places->urls(), urlsOf({card, home, documents}));
        EXPECT_EQ(shownNames(places), (QStringList{"CARD", "home", "Documents"}));
    }
    const QString pictures = makeDir("home/Pictures");
    OmbriFileDialog again;
    FileUrlModel* places = again.form().sidebar->urlModel();
    EXPECT_EQ(places->urls(), urlsOf({card, home, documents, pictures}));
    EXPECT_EQ(shownNames(places), (QStringList{"CARD", "home", "Documents", "Pictures"}));
}

// The names of the side bar's entries that its viewport cuts.
QStringList cutNames(FileSideBar* bar)
{
    QStringList cut;
    for (int r = 0; r < bar->model()->rowCount(); ++r) {
        const QModelIndex index = bar->model()->index(r, 0);
        if (bar->sizeHintForIndex(index).width() > bar->viewport()->width())
            cut << index.data().toString();
    }
    return cut;
}

// A new account's home holds none of the standard folders: the side bar still
// offers the home folder. Once they exist, the home comes first (after the
// volumes) and each name shows whole at the dialog's first size, and again in
// the next dialog, which restores the width.
TEST_F(DialogTest, AFreshHomeIsAPlaceAndEveryNameShowsWhole)
{
    const QString home = makeDir("home");
    FakeHome fake(home);
    {
        OmbriFileDialog d;
        FileUrlModel* places = d.form().sidebar->urlModel();
        EXPECT_EQ(places->urls(), urlsOf({home}));
        EXPECT_EQ(shownNames(places), QStringList{"home"});
    }
    const QString documents = makeDir("home/Documents");
    const QString pictures = makeDir("home/Pictures");
    const QString desktop = makeDir("home/Desktop");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("OmbriShared"), QString()).clear();
    for (const bool firstUse : {true, false}) {
        SCOPED_TRACE(firstUse ? "first use" : "restored state");
        OmbriFileDialog d;
        FileSideBar* bar = d.form().sidebar;
        EXPECT_EQ(bar->urls(), urlsOf({home, documents, pictures, desktop}));
        EXPECT_EQ(shownNames(bar->urlModel()), (QStringList{"home", "Documents", "Pictures", "Desktop"}));
        // The list, as a restored state shows it: the thumbnail-size control
        // beside the thumbnails' button takes room that the test style's wide
        // tool buttons (128-pixel icons) would leave the side bar without.
        if (firstUse)
            d.setViewMode(OmbriFileDialog::List);
        d.show();
        ASSERT_TRUE(pumpUntil([&] { return bar->isVisible() && bar->viewport()->width() > 0; }));
        EXPECT_EQ(cutNames(bar), QStringList()) << "side bar " << bar->width() << " of " << d.width();
        EXPECT_LE(bar->width(), d.width() / 4 + 1);
    }
}

// The side bar's width is its places' widest name only up to a quarter of the
// dialog, and only where no width was saved: one the user dragged stays.
TEST_F(DialogTest, SideBarWidthKeepsToAQuarterAndToADraggedWidth)
{
    const QString home = makeDir("home");
    const QString longName = makeDir("home/" + QString(60, QLatin1Char('w')));
    FakeHome fake(home);
    {
        OmbriFileDialog d;
        d.form().sidebar->setUrls(urlsOf({longName}));
        d.setViewMode(OmbriFileDialog::List);  // as above
        d.show();
        ASSERT_TRUE(pumpUntil([&] { return d.form().sidebar->width() > 0; }));
        EXPECT_LE(d.form().sidebar->width(), d.width() / 4 + 1);
        EXPECT_GE(d.form().sidebar->width(), d.width() / 4 - 8);
        d.form().splitter->setSizes({90, d.width() - 90});
    }
    OmbriFileDialog again;
    again.show();
    ASSERT_TRUE(pumpUntil([&] { return again.form().sidebar->width() > 0; }));
    EXPECT_EQ(again.form().splitter->sizes().value(0), 90);
}

TEST_F(DialogTest, LookInPopupListsAncestorsThenRecentPlaces)
{
    const QString a = makeDir("la"), b = makeDir("lb");
    const QString shown = makeDir("lc/inner");
    OmbriFileDialog d;
    d.show();
    showIn(d, shown, 0);
    FileDialogComboBox* box = d.form().lookInCombo;
    box->setHistory({a, b, a});
    box->showPopup();
    QStringList texts;
    for (int r = 0; r < box->model()->rowCount(); ++r)
        texts << box->model()->index(r, 0).data(FileUrlModel::UrlRole).toUrl().toLocalFile();
    box->hidePopup();
    ASSERT_GE(texts.size(), 4);
    EXPECT_EQ(texts.first(), shown);
    EXPECT_EQ(texts.at(1), root + "/lc");
    // After the ancestors: "Recent Places" (disabled), then the history newest first.
    const int recent = texts.size() - 3;
    EXPECT_EQ(box->model()->index(recent, 0).data().toString(), "Recent Places");
    EXPECT_FALSE(box->model()->flags(box->model()->index(recent, 0)) & Qt::ItemIsEnabled);
    EXPECT_EQ(texts.mid(recent + 1), (QStringList{b, a}));
}

// The look-in box names the folder shown from the moment the dialog opens,
// not only after a move into a sub-folder.
TEST_F(DialogTest, LookInShowsTheStartFolderAtOnce)
{
    const QString start = makeDir("start");
    writeFile(start + "/a.jpg");
    OmbriFileDialog d;
    d.setDirectory(start);
    d.show();
    QCoreApplication::processEvents();
    FileDialogComboBox* box = d.form().lookInCombo;
    EXPECT_EQ(box->currentText(), start);
    ASSERT_GE(box->model()->rowCount(), 1);
    EXPECT_EQ(box->model()->index(0, 0).data(FileUrlModel::UrlRole).toUrl(), QUrl::fromLocalFile(start));
}

// A start folder that does not exist (Documents in a fresh home) shows its
// nearest existing ancestor, named in the look-in box; the list showed the
// working folder under the missing path and the box stayed empty.
TEST_F(DialogTest, AMissingStartFolderShowsItsNearestExistingAncestor)
{
    const QString start = makeDir("start");
    writeFile(start + "/a.jpg");
    OmbriFileDialog d;
    d.setDirectory(start + "/Documents/deeper");
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.directory().absolutePath(), start);
    EXPECT_EQ(d.form().lookInCombo->currentText(), start);
    auto* model = d.fileSystemModel();
    EXPECT_TRUE(pumpUntil([&] { return model->rowCount(d.form().listView->rootIndex()) == 1; }));
    EXPECT_EQ(d.form().listView->rootIndex().data(OmbriFileSystemModel::FilePathRole).toString(), start);
}

// A move through the side bar enters the history like any other: Back
// returns to the folder left, Forward to the place.
TEST_F(DialogTest, SideBarJumpEntersTheHistory)
{
    const QString first = makeDir("first"), place = makeDir("place");
    writeFile(first + "/a.jpg");
    OmbriFileDialog d;
    d.show();
    showIn(d, first, 1);
    FileSideBar* bar = d.form().sidebar;
    bar->setUrls({QUrl::fromLocalFile(root), QUrl::fromLocalFile(place)});
    bar->setCurrentIndex(bar->model()->index(1, 0));
    ASSERT_TRUE(pumpUntil([&] { return d.directory().absolutePath() == place; }));
    EXPECT_TRUE(d.form().backButton->isEnabled());
    d.form().backButton->click();
    EXPECT_EQ(d.directory().absolutePath(), first);
    EXPECT_TRUE(d.form().forwardButton->isEnabled());
    d.form().forwardButton->click();
    EXPECT_EQ(d.directory().absolutePath(), place);
}

// A click on the side bar's current entry (the first one is, from the
// start) goes there too, and Back returns.
TEST_F(DialogTest, AClickOnTheCurrentSideBarEntryGoesThere)
{
    const QString first = makeDir("first"), place = makeDir("place");
    OmbriFileDialog d;
    d.show();
    showIn(d, first, 0);
    FileSideBar* bar = d.form().sidebar;
    bar->setUrls({QUrl::fromLocalFile(place)});
    {
        // Current as at the start, without moving there.
        const QSignalBlocker quiet(bar->selectionModel());
        bar->selectionModel()->setCurrentIndex(bar->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    ASSERT_EQ(d.directory().absolutePath(), first);
    ASSERT_FALSE(d.form().backButton->isEnabled());
    const QRect row = bar->visualRect(bar->model()->index(0, 0));
    QTest::mouseClick(bar->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(pumpUntil([&] { return d.directory().absolutePath() == place; }, 2000))
        << d.directory().absolutePath().toStdString();
    EXPECT_TRUE(d.form().backButton->isEnabled());
    d.form().backButton->click();
    EXPECT_EQ(d.directory().absolutePath(), first);
}

TEST_F(DialogTest, ColumnAndSortMenus)
{
    OmbriFileDialog d;
    QHeaderView* header = d.form().treeView->header();
    const int columns = d.fileSystemModel()->columnCount(QModelIndex());
    EXPECT_EQ(header->actions().size(), columns - 1);
    header->actions().at(1)->trigger();  // unchecks: column 2 hidden
    EXPECT_TRUE(header->isSectionHidden(2));
    header->actions().at(1)->trigger();
    EXPECT_FALSE(header->isSectionHidden(2));

    const QList<QAction*> menu = d.sortMenu().actions();
    ASSERT_EQ(menu.size(), columns + 3);
    header->setSortIndicator(2, Qt::DescendingOrder);
    EXPECT_TRUE(menu.at(2)->isChecked());
    EXPECT_TRUE(menu.last()->isChecked());
    menu.at(columns + 1)->trigger();  // ascending
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    menu.at(3)->trigger();
    EXPECT_EQ(header->sortIndicatorSection(), 3);
}

TEST_F(DialogTest, WindowTitles)
{
    OmbriFileDialog d;
    d.setWindowTitle("kept");
    d.setFileMode(QFileDialog::AnyFile);
    d.show();
    EXPECT_EQ(d.windowTitle(), "kept");
    d.hide();
    d.setFileMode(QFileDialog::ExistingFiles);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Select one or more files to open");
    d.hide();
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Save as");
}

} // namespace PlacesTestFile
