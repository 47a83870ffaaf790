// The places model of the side bar and the look-in box, the detail view's
// column and sort menus, and the window titles.
#include <QHeaderView>
#include <QMenu>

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
