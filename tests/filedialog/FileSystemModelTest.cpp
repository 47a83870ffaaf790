// The file system model on real temporary folders: paths and nodes, cell
// texts, sorting, filters, flags, the descending order with appended rows, and
// exact names (Photo.jpg and photo.jpg are two files).

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tests/filedialog/ModelFixture.h"
#include "tests/workspace/HangWatchdog.h"

namespace FileSystemModelTestFile {

using namespace FileDialogTest;
using Ombri::Document::FileFormat::OmbriFileInfoGatherer;
using Ombri::Document::FileFormat::OmbriFileSystemModel;
using OmbriTest::HangWatchdog;

namespace {

constexpr int kWatch = 2 * kDeadlineMs;

// Takes a copy and sorts it by character code, capitals first: "Zeta" comes before "beta". Used
// where a test cares which rows there are and not about their order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST(FileSystemModel, PathsNodesAndTheRoot)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a/b");
    OmbriFileSystemModel model;
    // An empty path, the root and a resource path all resolve to the same node as the invalid
    // index.
    for (const QString& p : {QString(), QString("/"), QString(":/images/x.png")})
        EXPECT_EQ(model.node(p).get(), model.node(QModelIndex()).get()) << p.toStdString();
    // The root has no index of its own; the invalid one stands for it, and still counts as a
    // folder with five columns.
    EXPECT_FALSE(model.index(QString("/")).isValid());
    EXPECT_TRUE(model.isDir(QModelIndex()));
    EXPECT_EQ(model.columnCount(QModelIndex()), 5);
    // Three components of which two exist: the root, and the two stay.
    EXPECT_EQ(model.node(dir.filePath("a/b/c")).get(), model.node(QString("/")).get());
    // The lookup by path works although no folder has been listed yet, and the name, path and
    // parent can be read from it.
    const QModelIndex b = model.index(dir.filePath("a/b"));
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(model.filePath(b), dir.filePath("a/b"));
    EXPECT_EQ(model.name(b), QString("b"));
    EXPECT_EQ(model.filePath(model.parent(b)), dir.filePath("a"));
    // Children hang from column 0 alone, so an index in column 1 reports no columns below it.
    EXPECT_EQ(model.columnCount(model.index(dir.filePath("a"), 1)), 0);
    EXPECT_EQ(model.index(dir.filePath("a/b"), 3).column(), 3);
    // Nothing is listed before a root path is set.
    EXPECT_TRUE(model.canFetchMore(b));
    model.fetchMore(b);
    EXPECT_TRUE(model.canFetchMore(b));
}

TEST(FileSystemModel, SizeTexts)
{
    HangWatchdog dog("size texts", kWatch);
    CLocale c;
    QTemporaryDir dir;
    struct Case {
        const char* file;
        qint64 bytes;
        const char* text;
    };
    // Values on both sides of each unit's limit. Whole bytes and KB are cut, not rounded: 1048575
    // / 1024 is just under 1024 and shows 1023 KB. MB has one decimal and GB two: 1610612736 is
    // 1.5 times 1024 cubed, so 1.50 GB.
    const Case cases[] = {
        {"s0", 0, "0 bytes"},
        {"s1023", 1023, "1023 bytes"},
        {"s1024", 1024, "1 KB"},
        {"s1048575", 1048575, "1023 KB"},
        {"s1048576", 1048576, "1.0 MB"},
        {"s1610612736", 1610612736, "1.50 GB"},
    };
    for (const Case& x : cases)
        writeSparse(dir.filePath(x.file), x.bytes);
    QDir(dir.path()).mkdir("folder");
    OmbriFileSystemModel model;
    // Six files and one folder make the seven rows.
    showFolder(model, dir.path(), 7);
    for (const Case& x : cases)
        EXPECT_EQ(model.data(model.index(dir.filePath(x.file), 1)).toString(), QString(x.text)) << x.file;
    // A folder has no size of its own to show, which sets it apart from an empty file with its "0
    // bytes".
    EXPECT_EQ(model.data(model.index(dir.filePath("folder"), 1)).toString(), QString("--"));
    EXPECT_EQ(model.data(model.index(dir.filePath("s0"), 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    // Another locale groups the digits of the integers.
    QLocale::setDefault(QLocale(QLocale::German));
    // The file that read "1023 KB" above now has a dot between the thousands: the text is made
    // with the locale in force when it is asked for, not the one in force at the listing.
    EXPECT_EQ(model.size(model.index(dir.filePath("s1048575"))), QString("1.023 KB"));
}

TEST(FileSystemModel, ImagePropertiesColumn)
{
    HangWatchdog dog("image properties", kWatch);
    QTemporaryDir dir;
    writeImage(dir.filePath("big.jpg"), 4000, 3000);
    writeFile(dir.filePath("notes.txt"), "text");
    QDir(dir.path()).mkdir("folder");
    OmbriFileSystemModel model;
    // Connected before the folder is shown, so that an update arriving early is counted too.
    QSignalSpy updates(&model, &OmbriFileSystemModel::UpdateIndex);
    showFolder(model, dir.path(), 3);
    const QModelIndex big = model.index(dir.filePath("big.jpg"), 4);
    // The row exists before the image has been read. Until then the cell shows zeros, so the test
    // waits for the text to change instead of reading it at once.
    ASSERT_TRUE(pumpUntil([&] { return model.data(big).toString() != "0 x 0 x 0"; }));
    EXPECT_EQ(model.data(big).toString(), QString("4000 x 3000 x 24"));
    EXPECT_GE(updates.count(), 1);
    // A file that is no image keeps the zeros, the same text as an image not yet read. A folder
    // gives no value at all.
    EXPECT_EQ(model.data(model.index(dir.filePath("notes.txt"), 4)).toString(), QString("0 x 0 x 0"));
    EXPECT_FALSE(model.data(model.index(dir.filePath("folder"), 4)).isValid());
}

TEST(FileSystemModel, HeaderAndRoles)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"));
    OmbriFileSystemModel model;
    showFolder(model, dir.path(), 1);
    const QStringList headers{"Name", "Size", "Kind", "Date Modified", "Image Properties"};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(model.headerData(s, Qt::Horizontal).toString(), headers[s]);
    // Five columns are numbered 0 to 4, so 5 is the first one outside.
    EXPECT_FALSE(model.headerData(5, Qt::Horizontal).isValid());
    // The bold header marks the column the rows are sorted by, which is the name column until
    // sort() is called.
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::FontRole).isValid());
    const QModelIndex a = model.index(dir.filePath("a.txt"));
    EXPECT_EQ(model.data(a, OmbriFileSystemModel::FilePathRole).toString(), dir.filePath("a.txt"));
    EXPECT_EQ(model.data(a, OmbriFileSystemModel::FileNameRole).toString(), QString("a.txt"));
    EXPECT_EQ(model.data(a, OmbriFileSystemModel::DisplayPathRole).toString(), dir.filePath("a.txt"));
    // This role counts from the folder shown, so a file directly in it gives its bare name.
    EXPECT_EQ(model.data(a, OmbriFileSystemModel::RelativePathRole).toString(), QString("a.txt"));
    EXPECT_FALSE(model.data(a, Qt::DecorationRole).value<QIcon>().isNull());
    // The icon belongs to the name column; the other cells of the row have none.
    EXPECT_FALSE(model.data(model.index(a.row(), 1, a.parent()), Qt::DecorationRole).isValid());
    // A selection over five columns of one row drags one URL.
    QModelIndexList row;
    for (int c = 0; c < 5; ++c)
        row << model.index(a.row(), c, a.parent());
    // mimeData() hands over a new object, which the caller has to delete.
    std::unique_ptr<QMimeData> mime(model.mimeData(row));
    EXPECT_EQ(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(dir.filePath("a.txt"))});
    EXPECT_EQ(model.mimeTypes(), QStringList{"text/uri-list"});
}

// Sorting per column, ascending; reversing the order does not sort again.
TEST(FileSystemModel, SortRulesPerColumn)
{
    HangWatchdog dog("sorting", kWatch);
    QTemporaryDir dir;
    // The sizes run against the names, so an order by size cannot pass by accident for an order by
    // name.
    writeSparse(dir.filePath("B.jpg"), 300);
    writeSparse(dir.filePath("a.jpg"), 100);
    writeSparse(dir.filePath("C.jpg"), 200);
    writeSparse(dir.filePath("file10"), 50);
    writeSparse(dir.filePath("file2"), 400);
    QDir(dir.path()).mkdir("Zeta");
    QDir(dir.path()).mkdir("beta");
    OmbriFileSystemModel model;
    const QModelIndex root = showFolder(model, dir.path(), 7);
    // Letter case is ignored, which puts "beta" between "B.jpg" and "C.jpg". Digits compare as
    // characters and not as numbers: "file10" comes before "file2".
    EXPECT_EQ(rowTexts(model, root), (QStringList{"a.jpg", "B.jpg", "beta", "C.jpg", "file10", "file2", "Zeta"}));
    model.sort(1, Qt::AscendingOrder);
    QStringList bySize = rowTexts(model, root);
    ASSERT_EQ(bySize.size(), 7);
    // The two folders lead, but their order between themselves is left open. The files follow by
    // bytes: 50, 100, 200, 300, 400.
    EXPECT_EQ(sorted(bySize.mid(0, 2)), (QStringList{"Zeta", "beta"}));
    EXPECT_EQ(bySize.mid(2), (QStringList{"file10", "a.jpg", "C.jpg", "B.jpg", "file2"}));
    // Reversed without sorting again: the folders come last, in reverse.
    model.sort(1, Qt::DescendingOrder);
    QStringList reversed = rowTexts(model, root);
    std::reverse(bySize.begin(), bySize.end());
    EXPECT_EQ(reversed, bySize);
    // For the kind column the texts must not decrease. Column 3 comes last so that the header
    // check after the loop finds it as the sorted one; its order is checked in
    // SortByDateAndImageProperties.
    for (int column : {2, 3}) {
        model.sort(column, Qt::AscendingOrder);
        const QStringList texts = rowTexts(model, root, column);
        for (int i = 1; i < texts.size(); ++i) {
            if (column == 2)
                EXPECT_LE(texts[i - 1], texts[i]) << "kind, row " << i;
        }
    }
    EXPECT_TRUE(model.headerData(3, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

TEST(FileSystemModel, SortByDateAndImageProperties)
{
    HangWatchdog dog("sorting by date and image", kWatch);
    QTemporaryDir dir;
    writeImage(dir.filePath("rgb20.png"), 20, 10);
    writeImage(dir.filePath("gray.png"), 10, 10, qRgb(5, 5, 5), QImage::Format_Grayscale8);
    writeImage(dir.filePath("rgb10.png"), 10, 10);
    writeFile(dir.filePath("text.txt"), "x");
    QDir(dir.path()).mkdir("folder");
    // A fixed start with steps of a minute keeps the times apart even where a file system stores
    // them coarsely. The order is rgb10.png at 0 s, text.txt at 60 s, gray.png at 120 s and
    // rgb20.png at 180 s, unlike the order of names or image sizes.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1600000000);
    const QStringList byAge{"rgb10.png", "text.txt", "gray.png", "rgb20.png"};
    for (int i = 0; i < byAge.size(); ++i) {
        QFile f(dir.filePath(byAge[i]));
        // Setting the time needs an open file; ReadWrite keeps its content, which the image
        // columns still depend on.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
    OmbriFileSystemModel model;
    const QModelIndex root = showFolder(model, dir.path(), 5);
    // Every image's information in.
    for (const char* n : {"rgb20.png", "gray.png", "rgb10.png"}) {
        // Sorting by image properties before they have arrived would compare the zeros that stand
        // in for them, so each image is awaited first.
        const QModelIndex i = model.index(dir.filePath(n), 4);
        ASSERT_TRUE(pumpUntil([&] { return model.data(i).toString() != "0 x 0 x 0"; })) << n;
    }
    model.sort(3, Qt::AscendingOrder);
    // The folder was not given a time: its own is that of this run, later than all four files, so
    // it comes last.
    EXPECT_EQ(rowTexts(model, root), (QStringList{"rgb10.png", "text.txt", "gray.png", "rgb20.png", "folder"}));
    model.sort(4, Qt::AscendingOrder);
    // The folder leads and the text file, having no image, comes last. Between them the two images
    // of 10 x 10 go before the one of 20 x 10.
    EXPECT_EQ(rowTexts(model, root), (QStringList{"folder", "gray.png", "rgb10.png", "rgb20.png", "text.txt"}));
}

TEST(FileSystemModel, NameFiltersWithAndWithoutDisabling)
{
    HangWatchdog dog("name filters", kWatch);
    QTemporaryDir dir;
    writeFile(dir.filePath("a.JPG"));
    writeFile(dir.filePath("b.txt"));
    QDir(dir.path()).mkdir("sub");
    OmbriFileSystemModel model;
    // The two files and the folder are all shown before a pattern is set.
    const QModelIndex root = showFolder(model, dir.path(), 3);
    model.setNameFilters({"*.jpg"});
    EXPECT_EQ(model.nameFilters(), QStringList{"*.jpg"});
    // Waits for b.txt to be disabled, since the new filter need not have taken effect when
    // setNameFilters() returns.
    ASSERT_TRUE(pumpUntil([&] { return !(model.flags(model.index(dir.filePath("b.txt"))) & Qt::ItemIsEnabled); }));
    // Shown but disabled; the folder passes through AllDirs; the pattern
    // ignores letter case unless the filters ask for it.
    EXPECT_EQ(rowTexts(model, root).size(), 3);
    EXPECT_TRUE(model.flags(model.index(dir.filePath("a.JPG"))) & Qt::ItemIsEnabled);
    EXPECT_TRUE(model.flags(model.index(dir.filePath("sub"))) & Qt::ItemIsEnabled);
    // From here a file that does not match loses its row instead of being disabled, so three rows
    // become two.
    model.setNameFilterDisables(false);
    ASSERT_TRUE(pumpUntil([&] { return model.rowCount(root) == 2; }));
    EXPECT_EQ(rowTexts(model, root), (QStringList{"a.JPG", "sub"}));
    // With letter case counting, "*.jpg" no longer matches a.JPG; the folder stays, as AllDirs
    // excuses it from the pattern.
    model.setFilter(model.filter() | QDir::CaseSensitive);
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(model, root) == QStringList{"sub"}; }));
    // Without AllDirs a folder must match too.
    model.setFilter(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    // The new filter replaces the old one whole. CaseSensitive is gone with it, so a.JPG matches
    // again, while "sub" now fails the pattern.
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(model, root) == QStringList{"a.JPG"}; }));
}

TEST(FileSystemModel, HiddenSystemAndKindFilters)
{
    HangWatchdog dog("filters", kWatch);
    QTemporaryDir dir;
    writeFile(dir.filePath(".hidden"));
    writeFile(dir.filePath("plain"));
    // The target does not exist, so the entry is neither a file nor a folder and is listed just
    // under the System filter.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath("dangling")).constData()), 0);
    QDir(dir.path()).mkdir("sub");
    OmbriFileSystemModel model;
    // Of four entries two are shown: the default filter leaves out the dot file and the dangling
    // link.
    const QModelIndex root = showFolder(model, dir.path(), 2);
    EXPECT_EQ(rowTexts(model, root), (QStringList{"plain", "sub"}));
    struct Case {
        const char* name;
        QDir::Filters filters;
        QStringList rows;
    };
    const QDir::Filters base = QDir::NoDotAndDotDot;
    // Each case's rows differ from those of the case before it, and the first differs from the
    // rows above. The wait therefore cannot end on rows left from the previous filter; a reordered
    // or added case must keep this.
    const Case cases[] = {
        {"hidden", base | QDir::AllEntries | QDir::Hidden, {".hidden", "plain", "sub"}},
        {"system", base | QDir::AllEntries | QDir::System, {"dangling", "plain", "sub"}},
        {"files only", base | QDir::Files, {"plain"}},
        {"folders only", base | QDir::Dirs, {"sub"}},
        {"no symbolic links", base | QDir::AllEntries | QDir::System | QDir::NoSymLinks, {"plain", "sub"}},
    };
    for (const Case& c : cases) {
        model.setFilter(c.filters);
        // The rows are compared in name order, so each expected list must be sorted by name.
        ASSERT_TRUE(pumpUntil([&] { return rowTexts(model, root) == c.rows; })) << c.name;
    }
}

TEST(FileSystemModel, ReadOnlyHidesWriteBitsAndEditing)
{
    HangWatchdog dog("read-only", kWatch);
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"));
    QDir(dir.path()).mkdir("sub");
    OmbriFileSystemModel model;
    showFolder(model, dir.path(), 2);
    const QModelIndex a = model.index(dir.filePath("a.txt"));
    const QModelIndex sub = model.index(dir.filePath("sub"));
    EXPECT_TRUE(model.isReadOnly());
    // The mask covers the write bits of owner, user, group and others. The file on disk is
    // writable; the read-only model hides this.
    EXPECT_EQ(int(model.permissions(a)) & 0x2222, 0);
    EXPECT_EQ(model.data(a, OmbriFileSystemModel::FilePermissionsRole).toInt() & 0x2222, 0);
    EXPECT_FALSE(model.flags(a) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(a) & Qt::ItemIsDragEnabled);
    // The name is free and valid, so the refusal comes from the read-only state alone.
    EXPECT_FALSE(model.setData(a, "b.txt"));
    EXPECT_TRUE(QFile::exists(dir.filePath("a.txt")));
    // The indexes taken before stay in use: the switch changes what they answer at once, without a
    // new listing.
    model.setReadOnly(false);
    EXPECT_TRUE(model.permissions(a) & QFile::WriteUser);
    EXPECT_TRUE(model.flags(a) & Qt::ItemIsEditable);
    // Something can be dropped into a folder, not onto a file, even in a writable model.
    EXPECT_FALSE(model.flags(a) & Qt::ItemIsDropEnabled);
    EXPECT_TRUE(model.flags(sub) & Qt::ItemIsDropEnabled);
    // Just the name can be edited, so the size cell of the same row stays fixed.
    EXPECT_FALSE(model.flags(model.index(a.row(), 1, a.parent())) & Qt::ItemIsEditable);
}

// Descending order, ten sorted rows and one appended (a new folder): a listing
// that drops two sorted files removes their rows while the appended row stays
// at the bottom; at every step each view row maps inside the list and each
// name is shown once, also before the delayed sort.
TEST(FileSystemModel, DescendingOrderWithAppendedRowsAndDroppedSortedRows)
{
    HangWatchdog dog("descending order", kWatch);
    QTemporaryDir dir;
    // Makes n000.txt to n009.txt.
    makeFiles(dir.path(), 10, "n%1.txt");
    OmbriFileSystemModel model;
    model.setReadOnly(false);
    const QModelIndex root = showFolder(model, dir.path(), 10);
    model.sort(0, Qt::DescendingOrder);
    ASSERT_EQ(rowTexts(model, root).first(), QString("n009.txt"));
    const QModelIndex added = model.mkdir(root, "zz");
    ASSERT_TRUE(added.isValid());
    // Ten sorted rows take 0 to 9, so the new folder gets 10. In descending order "zz" belongs at
    // the top: it is appended as it is and not sorted in yet.
    EXPECT_EQ(added.row(), 10);
    EXPECT_EQ(rowTexts(model, root).last(), QString("zz"));
    // Faults are collected because the check runs inside a signal handler, where a failed ASSERT
    // would leave the handler and not the test.
    std::vector<std::string> faults;
    int removals = 0;
    // Checks three things for each row: it has a valid index, its name has not been seen in an
    // earlier row, and going from the row to its node and back gives the same row. The last one
    // catches a reversed mapping that is off by the number of appended rows.
    auto check = [&](const char* when) {
        std::set<QString> shown;
        const int n = model.rowCount(root);
        for (int r = 0; r < n; ++r) {
            const QModelIndex i = model.index(r, 0, root);
            if (!i.isValid()) {
                faults.push_back(std::string(when) + ": row " + std::to_string(r) + " maps outside the list");
                continue;
            }
            if (!shown.insert(model.name(i)).second)
                faults.push_back(std::string(when) + ": " + model.name(i).toStdString() + " shown twice");
            if (model.index(model.node(i).get()).row() != r)
                faults.push_back(std::string(when) + ": row " + std::to_string(r) + " does not map back");
        }
    };
    QStringList lastRows;
    // The checks run while the removal is being announced, which is when a view asks the model
    // again. Looking after the whole listing would miss a wrong mapping between the two removals.
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] {
        ++removals;
        check("after a removal");
        lastRows << rowTexts(model, root).last();
    });
    // In descending order n007.txt is row 2 and n003.txt row 6. They are not neighbours, so they
    // go in two separate removals, the number awaited below.
    ASSERT_TRUE(QFile::remove(dir.filePath("n003.txt")));
    ASSERT_TRUE(QFile::remove(dir.filePath("n007.txt")));
    // Asks for the listing directly, so the test does not depend on a change notice from the file
    // system.
    model.gatherer().list(dir.path());
    ASSERT_TRUE(pumpUntil([&] { return removals == 2; }));
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    // The appended row stayed at the bottom while the views reacted.
    EXPECT_EQ(lastRows, (QStringList{"zz", "zz"}));
    // The delayed sort puts the new folder in its place.
    const QStringList sortedRows{"zz", "n009.txt", "n008.txt", "n006.txt", "n005.txt",
                                 "n004.txt", "n002.txt", "n001.txt", "n000.txt"};
    // Eleven rows less the two removed files leave nine.
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(model, root) == sortedRows; }));
}

// Two files whose names differ only in letter case are two rows; each is
// renamed and deleted alone.
TEST(FileSystemModel, CaseTwinsAreTwoFiles)
{
    HangWatchdog dog("case twins", kWatch);
    QTemporaryDir dir;
    // The contents differ so that each file can be recognised after the rename, whatever its name.
    writeFile(dir.filePath("Photo.jpg"), "upper");
    writeFile(dir.filePath("photo.jpg"), "lower");
    OmbriFileSystemModel model;
    model.setReadOnly(false);
    const QModelIndex root = showFolder(model, dir.path(), 2);
    EXPECT_EQ(sorted(rowTexts(model, root)), (QStringList{"Photo.jpg", "photo.jpg"}));
    QSignalSpy renamed(&model, &OmbriFileSystemModel::fileRenamed);
    // The lower-case path must find its own row; a lookup that ignored case could rename the other
    // file.
    ASSERT_TRUE(model.setData(model.index(dir.filePath("photo.jpg")), "lower.jpg"));
    ASSERT_EQ(renamed.count(), 1);
    // The signal carries the old name as its second argument and the new name as its third.
    EXPECT_EQ(renamed.at(0).at(1).toString(), QString("photo.jpg"));
    EXPECT_EQ(renamed.at(0).at(2).toString(), QString("lower.jpg"));
    QFile upper(dir.filePath("Photo.jpg")), lower(dir.filePath("lower.jpg"));
    ASSERT_TRUE(upper.open(QIODevice::ReadOnly));
    ASSERT_TRUE(lower.open(QIODevice::ReadOnly));
    // The names alone would also fit if the wrong file had been moved; the contents show which one
    // was.
    EXPECT_EQ(upper.readAll(), QByteArray("upper"));
    EXPECT_EQ(lower.readAll(), QByteArray("lower"));
    EXPECT_EQ(sorted(rowTexts(model, root)), (QStringList{"Photo.jpg", "lower.jpg"}));
    // Back, and then the upper one deleted alone.
    ASSERT_TRUE(model.setData(model.index(dir.filePath("lower.jpg")), "photo.jpg"));
    // The twin names exist side by side again here, so the deletion too has to choose by exact
    // name.
    ASSERT_TRUE(model.remove(model.index(dir.filePath("Photo.jpg"))));
    EXPECT_FALSE(QFile::exists(dir.filePath("Photo.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("photo.jpg")));
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(model, root) == QStringList{"photo.jpg"}; }));
}

TEST(FileSystemModel, RenameRefusals)
{
    HangWatchdog dog("rename refusals", kWatch);
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "a");
    writeFile(dir.filePath("b.txt"), "b");
    writeFile(dir.filePath("A.txt"), "A");
    OmbriFileSystemModel model;
    model.setReadOnly(false);
    const QModelIndex root = showFolder(model, dir.path(), 3);
    // One index serves all the cases, which works because none of them changes the file's name.
    const QModelIndex a = model.index(dir.filePath("a.txt"));
    QSignalSpy renamed(&model, &OmbriFileSystemModel::fileRenamed);
    struct Case {
        const char* name;
        QString newName;
        bool result;
    };
    // On POSIX systems the plain rename call replaces an existing target silently, so the model
    // has to refuse b.txt and A.txt itself. Giving the current name again succeeds without doing
    // anything, hence true but no fileRenamed signal.
    const Case cases[] = {
        {"empty", "", false},
        {"a separator", "x/y.txt", false},
        {"only a separator", "/", false},
        {"an existing name", "b.txt", false},
        {"a case twin that exists", "A.txt", false},
        {"the current name", "a.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.setData(a, c.newName), c.result) << c.name;
    EXPECT_EQ(renamed.count(), 0);
    // Right index or role matters as much as the name: the size column is refused, and so is a
    // name given under DisplayRole.
    EXPECT_FALSE(model.setData(model.index(a.row(), 1, root), "x"));
    EXPECT_FALSE(model.setData(a, "c.txt", Qt::DisplayRole));
    for (const char* f : {"a.txt", "b.txt", "A.txt"}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each file was filled with the first letter of its own name, so an overwritten one would
        // show another letter.
        EXPECT_EQ(file.readAll(), QByteArray(f).left(1)) << f;
    }
    EXPECT_EQ(sorted(rowTexts(model, root)), (QStringList{"A.txt", "a.txt", "b.txt"}));
}

// The keys of a folder's children as a set.
QSet<QString> childKeys(const OmbriFileSystemModel& model, const QString& folder)
{
    QSet<QString> keys;
    const auto node = model.node(folder);
    // The cast is not checked at run time, so the path must be that of a folder the model knows.
    for (const auto& entry : static_cast<const OmbriFileSystemModel::OmbriFolderNode*>(node.get())->children)
        keys.insert(entry.first);
    return keys;
}

// Bare names without the folder, so that they can be compared with the children's keys.
QSet<QString> entryNames(const QFileInfoList& files)
{
    QSet<QString> names;
    for (const QFileInfo& f : files)
        names.insert(f.fileName());
    return names;
}

// Each batch of a listing holds every entry found so far and the model takes
// it as the folder's whole content, also when the folder's children changed
// between two batches of one listing (a new folder, a rename): after every
// merge the children are exactly the batch's entries.
TEST(FileSystemModel, EveryBatchLeavesExactlyItsEntriesAsTheChildren)
{
    HangWatchdog dog("batches and changes between them", kWatch);
    QTemporaryDir dir;
    // Enough files for the listing to arrive in at least the four batches awaited below.
    makeFiles(dir.path(), 120);
    // Before the model: its end may still deliver a batch to the handler.
    int batch = 0;
    int mismatches = 0;
    OmbriFileSystemModel model;
    model.setReadOnly(false);
    // Connected after the model's own merge: it runs once the batch is in.
    QObject::connect(&model.gatherer(), &OmbriFileInfoGatherer::newListOfFiles,
                     [&](const QString& folder, const QFileInfoList& files) {
                         // Signals for other folders are passed over, as they would upset both the
                         // count and the comparison.
                         if (folder != dir.path())
                             return;
                         // From the second batch on this also proves that the change made after
                         // the batch before was undone by the merge: "late" must be gone again in
                         // batch 2.
                         if (childKeys(model, folder) != entryNames(files))
                             ++mismatches;
                         ++batch;
                         // The whole folder was read into the listing's
                         // buffer at its start: neither change is listed.
                         if (batch == 1)
                             EXPECT_TRUE(model.mkdir(model.index(folder), "late").isValid());
                         // Sorting first means that the rename meets a folder with a sorted list.
                         // Batch 3 still carries the old name, so the merge must drop
                         // "renamed.txt" and bring the old entry back.
                         if (batch == 2) {
                             model.sort(0);
                             EXPECT_TRUE(model.setData(model.index(files[3].filePath()), "renamed.txt"));
                         }
                     });
    model.setRootPath(dir.path());
    // Four batches give each change at least one merge after it.
    ASSERT_TRUE(pumpUntil([&] { return batch >= 4; }));
    EXPECT_EQ(mismatches, 0);
}

// The sorted rows are the stable sort of all children in the order they were
// listed, whatever batches they came in and however often sorted between: a
// sort after entries were only appended merges the new ones into the last
// sorted list, the older first among equal keys. Case twins and names beyond
// ASCII compare as QString::compare without case does.
TEST(FileSystemModel, SortsBetweenBatchesMatchAStableSortOfTheListing)
{
    HangWatchdog dog("sorting between batches", kWatch);
    QTemporaryDir dir;
    QStringList names;
    // Counting to 40 with i % 20 gives each name twice; once duplicates are removed, 20 lower-case
    // names and their 20 upper-case twins remain.
    for (int i = 0; i < 40; ++i) {
        const QString n = QStringLiteral("twin%1.txt").arg(i % 20, 2, 10, QLatin1Char('0'));
        names << n << n.toUpper();
    }
    // Letters on which another way of ignoring case could differ: toUpper(), for example, turns
    // the sharp s into SS and would make "strasse" and its sharp-s spelling equal.
    for (const QString& n : {QStringLiteral("\u00e9t\u00e9.txt"), QStringLiteral("\u00c9T\u00c9.txt"),
                             QStringLiteral("ete.txt"), QStringLiteral("stra\u00dfe.txt"), QStringLiteral("strasse.txt"),
                             QStringLiteral("\u00b5m.txt"), QStringLiteral("mu.txt"), QStringLiteral("\u00e4.txt"),
                             QStringLiteral("\u00c4.txt"), QStringLiteral("Z.txt"), QStringLiteral("_x.txt")})
        names << n;
    // 37 and 70 share no factor, so each number from 0 to 69 comes up once, but scattered: 0, 37,
    // 4, 41 and so on. The files are thus not created in name order.
    for (int i = 0; i < 70; ++i)
        names << QStringLiteral("photo_%1.txt").arg((i * 37) % 70, 3, 10, QLatin1Char('0'));
    names.removeDuplicates();
    // Sizes are just 0, 1 or 2 bytes, so about 40 files share each size and the order among equals
    // is really put to the test.
    for (int i = 0; i < names.size(); ++i)
        writeSparse(dir.filePath(names[i]), i % 3);
    struct Case {
        int column;
        const char* rule;
    };
    // Each round lists the same folder with a new model, so no sorted list is carried from one
    // column to the other.
    for (const Case& c : {Case{0, "names"}, Case{1, "sizes"}}) {
        int batches = 0;
        int wrong = 0;
        QStringList finalOrder;
        OmbriFileSystemModel model;
        QObject::connect(&model.gatherer(), &OmbriFileInfoGatherer::newListOfFiles,
                         [&](const QString& folder, const QFileInfoList& files) {
                             if (folder != dir.path())
                                 return;
                             ++batches;
                             // Sorting at each batch makes the next batch append to a list already
                             // sorted, which is the merge under test.
                             model.sort(c.column);
                             std::vector<std::pair<QString, qint64>> listed;
                             for (const QFileInfo& f : files)
                                 listed.emplace_back(f.fileName(), f.size());
                             // The expected order is worked out anew from the batch: names equal
                             // but for case, or files of equal size, keep the order in which they
                             // were listed. With no folders here, comparing bytes is enough for
                             // the size column.
                             std::stable_sort(listed.begin(), listed.end(), [&](const auto& a, const auto& b) {
                                 return c.column == 0 ? QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0
                                                      : a.second < b.second;
                             });
                             QStringList expected;
                             for (const auto& e : listed)
                                 expected << e.first;
                             const QStringList rows = rowTexts(model, model.index(folder));
                             if (rows != expected) {
                                 ++wrong;
                                 ADD_FAILURE() << c.rule << ", batch of " << files.size() << ": "
                                               << rows.join(' ').toStdString() << " instead of "
                                               << expected.join(' ').toStdString();
                             }
                             // Overwritten at each batch, so after the wait it holds the rows of
                             // the newest one.
                             finalOrder = rows;
                         });
        model.setRootPath(dir.path());
        ASSERT_TRUE(pumpUntil([&] { return batches >= 4; })) << c.rule;
        EXPECT_EQ(wrong, 0) << c.rule;
        // 40 twin names, 11 others and 70 photos make 121 rows, none lost or doubled by the
        // merges.
        EXPECT_EQ(finalOrder.size(), names.size()) << c.rule;
    }
}

TEST(FileSystemModel, RenameKeepsTheRowAndNewFolderAppends)
{
    HangWatchdog dog("rename and new folder", kWatch);
    QTemporaryDir dir;
    makeFiles(dir.path(), 3, "r%1.txt");
    OmbriFileSystemModel model;
    model.setReadOnly(false);
    const QModelIndex root = showFolder(model, dir.path(), 3);
    const QModelIndex r1 = model.index(dir.filePath("r001.txt"));
    // The files are r000.txt to r002.txt, so the middle one is row 1.
    ASSERT_EQ(r1.row(), 1);
    ASSERT_TRUE(model.setData(r1, "zz.txt"));
    // By name "zz.txt" belongs last, but it keeps row 1: a rename does not sort at once, so the
    // row being edited does not jump away.
    EXPECT_EQ(rowTexts(model, root), (QStringList{"r000.txt", "zz.txt", "r002.txt"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("zz.txt")));
    const QModelIndex made = model.mkdir(root, "New Folder");
    ASSERT_TRUE(made.isValid());
    EXPECT_TRUE(QFileInfo(dir.filePath("New Folder")).isDir());
    // The new folder is put at the end, not where its name belongs, as in the descending case
    // above.
    EXPECT_EQ(rowTexts(model, root).last(), QString("New Folder"));
    // A name that is taken gives an invalid index and not that of the existing folder. The root,
    // given as an invalid parent, is refused as well.
    EXPECT_FALSE(model.mkdir(root, "New Folder").isValid());
    EXPECT_FALSE(model.mkdir(QModelIndex(), "x").isValid());
}

} // namespace

} // namespace FileSystemModelTestFile
