// Deleting through the model on real folders: symbolic links are removed and
// never followed, hidden entries go with their folder, and the answer is true
// only when everything went.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>

#include "tests/filedialog/ModelFixture.h"
#include "tests/workspace/HangWatchdog.h"

namespace FileOperationsTestFile {

using namespace FileDialogTest;
using OmbriTest::HangWatchdog;

namespace {

// The target is stored as plain text and need not exist, which lets the table build dangling links
// and links to themselves. A failed ASSERT leaves just this helper, so the calling case goes on
// with the failure recorded.
void makeLink(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

// Whether a path exists as an entry of its own (a dangling link included).
bool present(const QString& path)
{
    // exists() follows a link and answers false for a dangling or looping one; isSymLink() looks
    // at the entry itself. Without the second half a link left behind would count as gone.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

TEST(FileOperations, DeleteTable)
{
    HangWatchdog dog("delete table", 2 * kDeadlineMs);
    struct Case {
        const char* name;
        // Builds the tree inside `tree` (and what lies outside in `outside`);
        // returns the entry to delete, relative to `tree`.
        std::function<QString(const QString& tree, const QString& outside)> build;
        // What remove() must answer. True also demands an empty lastRemoveError() and an empty
        // listing afterwards.
        bool result;
        QStringList gone;    // relative to the tree
        // A leading '@' is replaced by the outside folder's path, so "@/keep1.txt" is keep1.txt
        // there.
        QStringList stays;   // relative to the tree, or absolute under the outside folder
        // Set where the failure comes from permission bits, which do not hold root back.
        bool needsNonRoot = false;
        // Empty means that no hook is installed.
        QString failing;     // relative: the removal the test hook refuses
    };
    const Case cases[] = {
        {"a folder holding a link to a folder outside",
         [](const QString& t, const QString& o) {
             QDir(t).mkdir("sub");
             writeFile(t + "/sub/own.txt");
             // A deletion that followed this link would empty the outside folder, so its three
             // files are the ones checked.
             makeLink(o, t + "/sub/out");
             return QString("sub");
         },
         true, {"sub"}, {"@/keep1.txt", "@/keep2.txt", "@/deeper/keep3.txt"}, false, QString()},
        {"a selected link to a folder",
         [](const QString& t, const QString& o) {
             makeLink(o, t + "/lnk");
             return QString("lnk");
         },
         true, {"lnk"}, {"@/keep1.txt", "@/deeper/keep3.txt"}, false, QString()},
        {"a looping link",
         [](const QString& t, const QString&) {
             // The link names itself, so resolving it never reaches a file; just the entry can be
             // removed.
             makeLink(t + "/loop", t + "/loop");
             return QString("loop");
         },
         true, {"loop"}, {}, false, QString()},
        {"a folder holding a looping and a dangling link",
         [](const QString& t, const QString&) {
             QDir(t).mkdir("links");
             makeLink(t + "/links/loop", t + "/links/loop");
             makeLink(t + "/nowhere", t + "/links/dangling");
             return QString("links");
         },
         true, {"links"}, {}, false, QString()},
        {"a dangling link",
         [](const QString& t, const QString&) {
             makeLink(t + "/nowhere", t + "/dangling");
             return QString("dangling");
         },
         true, {"dangling"}, {}, false, QString()},
        {"a folder with a hidden file",
         [](const QString& t, const QString&) {
             QDir(t).mkpath("h/.inner");
             writeFile(t + "/h/.hidden");
             writeFile(t + "/h/.inner/x");
             return QString("h");
         },
         true, {"h"}, {}, false, QString()},
        {"a read-only subfolder",
         [](const QString& t, const QString&) {
             QDir(t).mkpath("r/ro");
             writeFile(t + "/r/a.txt");
             writeFile(t + "/r/ro/locked.txt");
             // Removing an entry needs write permission on its folder, so locked.txt cannot go
             // although the file itself is writable. Its sibling a.txt must still go.
             QFile::setPermissions(t + "/r/ro", QFile::ReadOwner | QFile::ExeOwner);
             return QString("r");
         },
         false, {"r/a.txt"}, {"r/ro/locked.txt"}, true, QString()},
        {"a removal that fails",
         [](const QString& t, const QString&) {
             // Of a, b and c the hook refuses b. The other two must go all the same, and p stays
             // because it still holds b.
             QDir(t).mkdir("p");
             for (const char* n : {"a", "b", "c"})
                 writeFile(t + "/p/" + n);
             return QString("p");
         },
         false, {"p/a", "p/c"}, {"p", "p/b"}, false, "p/b"},
        {"a file",
         [](const QString& t, const QString&) {
             writeFile(t + "/f.txt", "x");
             return QString("f.txt");
         },
         true, {"f.txt"}, {}, false, QString()},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0) {
            std::printf("note: running as root, the case \"%s\" is skipped (root may change any folder)\n", c.name);
            continue;
        }
        // Fresh folders for each case, declared before the model so that they outlive it.
        QTemporaryDir tree, outside;
        writeFile(outside.filePath("keep1.txt"));
        writeFile(outside.filePath("keep2.txt"));
        QDir(outside.path()).mkdir("deeper");
        writeFile(outside.filePath("deeper/keep3.txt"));
        const QString entry = c.build(tree.path(), outside.path());
        OmbriFileSystemModel model;
        // Hidden and System bring in dot files and dangling links, which need a valid index here
        // to be deleted.
        model.setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // Each build leaves one entry at the top of the tree, hence the 1.
        const QModelIndex root = showFolder(model, tree.path(), 1);
        const QModelIndex idx = model.index(tree.filePath(entry));
        ASSERT_TRUE(idx.isValid()) << c.name;
        if (!c.failing.isEmpty()) {
            const QString failing = tree.filePath(c.failing);
            // The path is captured by value: the local string is gone by the time remove() calls
            // the hook.
            model.setRemoveFailureHook([failing](const QString& p) { return p == failing; });
        }
        EXPECT_EQ(model.remove(idx), c.result) << c.name;
        if (c.result) {
            EXPECT_TRUE(model.lastRemoveError().isEmpty()) << c.name;
        } else if (!c.failing.isEmpty()) {
            // The hook case must report exactly the refused path, not the folder p that stays
            // because of it.
            EXPECT_EQ(model.lastRemoveError(), tree.filePath(c.failing)) << c.name;
        } else {
            // Either the read-only folder or the file in it may be named, so just the start of the
            // path is checked.
            EXPECT_TRUE(model.lastRemoveError().startsWith(tree.filePath("r/ro"))) << c.name;
        }
        for (const QString& g : c.gone)
            EXPECT_FALSE(present(tree.filePath(g))) << c.name << ": " << g.toStdString();
        for (const QString& s : c.stays) {
            const QString path = s.startsWith('@') ? outside.path() + s.mid(1) : tree.filePath(s);
            EXPECT_TRUE(present(path)) << c.name << ": " << s.toStdString();
        }
        // Gives the write permission back so that the temporary folder can be cleaned up. In the
        // other cases the path does not exist and the call merely returns false.
        QFile::setPermissions(tree.filePath("r/ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The next listing takes the vanished rows away.
        if (c.result)
            EXPECT_TRUE(pumpUntil([&] { return model.rowCount(root) == 0; })) << c.name;
    }
}

TEST(FileOperations, TheRootIsNeverDeleted)
{
    // An invalid index stands for the root, and remove() must refuse it even with no folder shown.
    OmbriFileSystemModel model;
    EXPECT_FALSE(model.remove(QModelIndex()));
}

} // namespace

} // namespace FileOperationsTestFile
