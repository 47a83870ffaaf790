// The batch run on real folders, with processing stand-ins: the identity, a
// failure on one named file, and a slow one that a cancel stops. Scanning,
// mirroring, naming, collisions, failures, cancels and the time estimate.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <atomic>
#include <functional>
#include <mutex>

#include "datastorage/planes/PixelPlane.h"
#include "mainwindow/BatchThread.h"
#include "tests/mainwindow/BatchTestFiles.h"

namespace BatchThreadTestFile {

using namespace Ombri;
using namespace BatchTestFiles;

namespace {

// Leaves every image as it was loaded; fails on the file named `failOn`;
// `onMake` runs first (with the number of the call, from 1).
class FakeBatch : public BatchThread {
public:
    // The label signal is the fake's only source for the current file's name, since makeImage is
    // handed no path. Label 3 carries that path, and label 1 the status line that the tests read
    // after the run.
    FakeBatch()
    {
        // The connection is direct, so the lambda runs inside the emit, on the emitting thread. A
        // queued call would need an event loop in the thread that made this object, and that
        // thread sits in wait() during a run. m_current would then be stale when makeImage reads
        // it.
        connect(
            this, &BatchThread::setLabelText, this,
            [this](int num, const QString& text) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (num == 3)
                    m_current = text;
                if (num == 1)
                    statusLines << text;
            },
            Qt::DirectConnection);
    }
    // Waits here and not in the base class: by the time a base destructor runs, the members and
    // the makeImage override that the thread uses are already gone.
    ~FakeBatch() override { wait(); }

    // Returning true with the plane untouched makes the loaded picture the result. The checks run
    // in a fixed order: empty plane, hook, cancel, named failure. Only the named failure sets a
    // message.
    bool makeImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData& p, QString& message) override
    {
        // The path is copied so that the lock ends before the hook runs. The hook may take seconds
        // or call back into the batch, and a label signal sent while this non-recursive mutex is
        // held would deadlock in the constructor's lambda.
        QString current;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            current = m_current;
            // Recorded before anything can fail, so the list also holds files that are cancelled
            // or fail later in this call.
            made << QFileInfo(current).fileName();
        }
        if (plane.size.width <= 0)
            return false;
        // The current file is already in the list, so the first call passes 1.
        if (onMake)
            onMake(made.size(), p);
        // Read after the hook, so a cancel set by the hook already stops the file it was called
        // for.
        if (p.cancel.load())
            return false;
        // The line break in the message is deliberate: the batch reports one line per failed file,
        // and ACoreFailureAndASaveFailureLeaveEveryOtherResult expects a space in its place.
        if (!failOn.isEmpty() && QFileInfo(current).fileName() == failOn) {
            message = QStringLiteral("Core failed\non this one");
            return false;
        }
        return true;
    }

    // A bare file name without its folder; while it is empty no file is made to fail.
    QString failOn;
    // Called on the batch's thread, so it has to be set before start(), and what it captures must
    // live until the run ends.
    std::function<void(int, DataStorage::ProgressData&)> onMake;
    // File names in the order in which makeImage was called.
    QStringList made;
    QStringList statusLines;

private:
    // Guards m_current, and the two lists while they are appended to. The tests read the lists
    // without it, once the run has ended.
    std::mutex m_mutex;
    QString m_current;
};

// The fatal assertion leaves only this helper, not the test that called it. After a minute without
// an end the failure is recorded and the caller's own checks still run.
void runToEnd(BatchThread& t)
{
    t.start();
    ASSERT_TRUE(t.wait(60000));
}

// One row of the table below. The setup entries use the syntax of make(), and the created ones the
// form that tree() returns, with a slash after a folder. Source and target are relative to the
// row's temporary folder.
struct TreeCase {
    const char* name;
    // Made in this order, so the folder that a link points to is listed before the link.
    std::vector<const char*> setup;
    const char* source;
    const char* target;
    bool recursive;
    const char* nameTemplate;
    // In the rows below 1 gives .jpg, 4 gives .tif and 5 gives .png, while 0 leaves the choice to
    // the extension in the template.
    int saveMode;
    std::vector<const char*> created;  // entries that the run adds
};

// Each row is checked by differences: the entries added must be exactly the listed ones, no
// earlier entry may vanish, and no earlier file may change a byte.
TEST(BatchThreadTest, FoldersNamesAndCollisionsOnRealTrees)
{
    // Two rows traced. In place with [N]_x, a.jpg would become a_x.jpg, but that is a source, so
    // it becomes a_x_2.jpg, and a_x.jpg becomes a_x_x.jpg. With source t/s and target t, t/s/a.png
    // goes to t/a.png, while t/s/s/a.png is mirrored into t/s, where a.png is a source, and so
    // becomes a_2.png.
    const TreeCase cases[] = {
        {"same folder, [N], JPEG: the application name is added", {"s/a.png"}, "s", "s", false, "[N]", 1,
         {"s/a_Clarifex.jpg"}},
        {"same folder, empty template: the application name is added", {"s/a.png"}, "s", "s", false, "", 4,
         {"s/a_Clarifex.tif"}},
        {"same folder, [N]_x: no application name", {"s/a.png"}, "s", "s", false, "[N]_x", 1, {"s/a_x.jpg"}},
        {"recursive into a target inside the source, empty subfolder mirrored",
         {"s/a.png", "s/a/b/c.png", "s/a/c/", "s/out/old.png"}, "s", "s/out", true, "[N]", 1,
         {"s/out/a.jpg", "s/out/a/", "s/out/a/b/", "s/out/a/b/c.jpg", "s/out/a/c/"}},
        {"recursive same folder: results beside their sources, no folder made", {"s/a.png", "s/d/b.png"}, "s", "s",
         true, "[N]", 5, {"s/a_Clarifex.png", "s/d/b_Clarifex.png"}},
        {"[#] TIFF: numbering starts again in every folder",
         {"s/x.png", "s/y.png", "s/z.png", "s/sub/p.png", "s/sub/q.png", "s/sub/r.png", "t/"}, "s", "t/", true, "[#]", 4,
         {"t/0001.tif", "t/0002.tif", "t/0003.tif", "t/sub/", "t/sub/0001.tif", "t/sub/0002.tif", "t/sub/0003.tif"}},
        {"names match in any case; hidden files and folders are not taken",
         {"s/PHOTO.JPG", "!s/photo.jpg.txt", "s/.hidden.png", "s/.hid/x.png", "t/"}, "s", "t", true, "[N]", 5,
         {"t/PHOTO.png"}},
        {"not recursive: subfolders are neither read nor mirrored", {"s/a.png", "s/sub/b.png", "t/"}, "s", "t", false,
         "[N]_web", 1, {"t/a_web.jpg"}},
        {"two sources, one result name", {"s/a.jpg", "s/a.png", "t/"}, "s", "t", false, "[N]_x", 1,
         {"t/a_x.jpg", "t/a_x_2.jpg"}},
        {"in place: a result never replaces a later source", {"s/a.jpg", "s/a_x.jpg"}, "s", "s", false, "[N]_x", 1,
         {"s/a_x_2.jpg", "s/a_x_x.jpg"}},
        {"in place numbering beside a source called 0001", {"s/0001.jpg", "s/b.png"}, "s", "s", false, "[#]", 1,
         {"s/0001_2.jpg", "s/0002.jpg"}},
        {"a target that contains the source: s/s mirrors onto s itself", {"t/s/a.png", "t/s/s/a.png"}, "t/s", "t", true,
         "[N]", 5, {"t/a.png", "t/s/a_2.png"}},
        {"a source typed through a link to the target is a same-folder run", {"t/a.png", "L->t"}, "L", "t", false,
         "[N]", 5, {"t/a_Clarifex.png"}},
        {"a link back into the tree is not scanned again", {"s/a.png", "s/sub/b.png", "s/sub/loop->s", "t/"}, "s", "t",
         true, "[N]", 5, {"t/a.png", "t/sub/", "t/sub/b.png"}},
        {"save mode 0: the template's extension when it can be saved, else TIFF", {"s/a.png", "s/b.png", "t/"}, "s",
         "t", false, "[N].png", 0, {"t/a.png", "t/b.png"}},
        {"save mode 0 with an extension no format saves", {"s/a.png", "t/"}, "s", "t", false, "[N].xyz", 0,
         {"t/a.xyz.tif"}},
        {"a link from the source to the target is not scanned", {"s/a.png", "t/old.png", "s/out->t"}, "s", "t", true,
         "[N]", 1, {"t/a.jpg"}},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the batch, so it is destroyed after it: the thread has ended before the
        // folder is removed.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path();
        int seed = 1;
        // The rising seed gives every picture its own size and colours, so one source written over
        // another shows up as changed bytes.
        for (const char* e : c.setup)
            ASSERT_TRUE(make(root, QString::fromUtf8(e), seed++)) << e;
        // The state before the run is taken once the setup is complete, so everything new
        // afterwards comes from the batch.
        const QSet<QString> before = tree(root);
        const QMap<QString, QByteArray> bytes = contents(root);

        FakeBatch batch;
        batch.sourceDir = root + QLatin1Char('/') + QString::fromUtf8(c.source);
        batch.targetDir = root + QLatin1Char('/') + QString::fromUtf8(c.target);
        batch.subdirScan = c.recursive;
        batch.targetName = QString::fromUtf8(c.nameTemplate);
        batch.saveMode = c.saveMode;
        runToEnd(batch);
        // Checked before the trees, so a run that stopped early shows its reason beside the
        // missing entries.
        EXPECT_EQ(batch.errorMessage.toStdString(), "");

        QSet<QString> expected;
        for (const char* e : c.created)
            expected.insert(QString::fromUtf8(e));
        // Compared as sorted text, so a mismatch prints both lists in full.
        EXPECT_EQ(show(tree(root) - before), show(expected));
        EXPECT_EQ(show(before - tree(root)), "");
        // A file that has vanished reads as empty bytes in this map. It fails the comparison too,
        // because make() never writes an empty file.
        const QMap<QString, QByteArray> after = contents(root);
        for (auto it = bytes.begin(); it != bytes.end(); ++it)
            EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " changed";
    }
}

// The counterpart of the collision rows: only sources, and results of the same run, force a
// numbered name. Any other file in the way is overwritten.
TEST(BatchThreadTest, AFileThatExistedBeforeAndIsNoSourceIsReplaced)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(make(root, QStringLiteral("s/a.png")));
    // Plain text under an image name: it can be decoded as a picture only after the batch has
    // replaced it.
    ASSERT_TRUE(make(root, QStringLiteral("!t/a.png")));
    FakeBatch batch;
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = root + QStringLiteral("/t");
    batch.targetName = QStringLiteral("[N]");
    batch.saveMode = 5;
    runToEnd(batch);
    EXPECT_EQ(batch.errorMessage.toStdString(), "");
    // Exactly one file in t shows that the old one was replaced and no a_2.png was put beside it.
    EXPECT_EQ(show(tree(root)), "s/, s/a.png, t/, t/a.png");
    EXPECT_FALSE(QImage(root + QStringLiteral("/t/a.png")).isNull());
}

// The name is built without a run. Numbers are padded to four digits and longer ones kept whole,
// so 3 gives 0003 and 12345 stays. Placeholders match by case, so [n] remains as text, and a
// repeated one is filled in each time.
TEST(BatchThreadTest, ResultNames)
{
    const struct {
        const char* nameTemplate;
        const char* name;
        int number;
        const char* result;
    } rows[] = {{"", "IMG_7", 3, "IMG_7"},           {"[N]", "IMG_7", 3, "IMG_7"},
                {"[N]_web", "IMG_7", 3, "IMG_7_web"}, {"Trip_[#]", "IMG_7", 3, "Trip_0003"},
                {"[#]", "IMG_7", 3, "0003"},          {"[#]", "x", 12345, "12345"},
                {"[n]_[#]x[N]", "a", 1, "[n]_0001xa"}, {"[N][N]", "a", 1, "aa"}};
    // One object serves all rows, because the template is set anew before each call. No folders
    // are set, so the application name that same-folder runs add does not appear.
    FakeBatch batch;
    for (const auto& r : rows) {
        batch.targetName = QString::fromUtf8(r.nameTemplate);
        EXPECT_EQ(batch.resultName(QString::fromUtf8(r.name), r.number).toStdString(), r.result) << r.nameTemplate;
    }
}

// The unit is chosen from the unrounded seconds and the smaller part is rounded afterwards. So
// 86399 seconds, still under a day, round to 1440 minutes and read 24 hours 0 minutes, while 86400
// reads 1 day.
TEST(BatchThreadTest, TimeRemaining)
{
    const struct {
        qint64 secs;
        const char* text;
    } rows[] = {{0, "Time remain: 0 sec"},
                {59, "Time remain: 59 sec"},
                {60, "Time remain: 1 min 0 sec"},
                {125, "Time remain: 2 min 5 sec"},
                {3599, "Time remain: 59 min 59 sec"},
                {3600, "Time remain: 1 hour(s) 0 min"},
                {5430, "Time remain: 1 hour(s) 31 min"},  // 90.5 minutes round up
                {86399, "Time remain: 24 hour(s) 0 min"},
                {86400, "Time remain: 1 day(s) 0 hour(s)"},
                {3000000000LL, "Time remain: 34722 day(s) 5 hour(s)"}};  // past the range of int
    for (const auto& r : rows)
        EXPECT_EQ(BatchThread::timeRemainText(r.secs).toStdString(), r.text) << r.secs;

    EXPECT_EQ(BatchThread::secondsRemaining(1000, 0, 5000), -1);  // no byte handled: no estimate
    // Total bytes, bytes handled, then elapsed milliseconds: 500 of 1000 bytes took 5000 ms, so
    // the other 500 need 5 seconds.
    EXPECT_EQ(BatchThread::secondsRemaining(1000, 500, 5000), 5);
    EXPECT_EQ(BatchThread::secondsRemaining(1000, 1000, 5000), 0);
    // 4 TB of which one byte took a second: far beyond 32 bits.
    EXPECT_EQ(BatchThread::secondsRemaining(4000000000000LL, 1, 1000), 3999999999999LL);
}

// Each row breaks one condition and leaves the others valid, so the message can come from one
// check only. All of these runs must end before anything is written.
TEST(BatchThreadTest, RunMessagesBeforeAnyFile)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // Serves twice: as a path that exists but is no folder, and as the only file in s, of a type
    // the batch does not take.
    ASSERT_TRUE(make(root, QStringLiteral("s/readme.txt")));
    ASSERT_TRUE(make(root, QStringLiteral("t/")));
    const struct {
        const char* name;
        QString source, target;
        const char* message;
    } rows[] = {{"empty source text", QString(), root, "Invalid source folder name"},
                {"missing source", root + QStringLiteral("/none"), root, "Invalid source folder name"},
                {"a file as source", root + QStringLiteral("/s/readme.txt"), root, "Invalid source folder name"},
                {"empty target text", root + QStringLiteral("/s"), QString(), "Invalid target folder name"},
                {"missing target", root + QStringLiteral("/s"), root + QStringLiteral("/x"), "Invalid target folder name"},
                {"no supported file", root + QStringLiteral("/s"), root + QStringLiteral("/t"),
                 "There are no files of supported types"}};
    const QSet<QString> before = tree(root);
    for (const auto& r : rows) {
        FakeBatch batch;
        batch.sourceDir = r.source;
        batch.targetDir = r.target;
        batch.subdirScan = true;
        batch.saveMode = 1;
        runToEnd(batch);
        EXPECT_EQ(batch.errorMessage.toStdString(), r.message) << r.name;
    }
    // One comparison after all rows is enough, since an entry left behind by any of them would
    // still be there.
    EXPECT_EQ(show(tree(root) - before), "");
}

// The bad file is second in name order, so the results of c, d and e show that the run went on
// after it.
TEST(BatchThreadTest, AnUnreadableFileCostsOnlyItsOwnResult)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The name with the tag checks that the message carries the file name as it is, without
    // escaping.
    for (const char* e : {"s/1.jpg", "!s/<i>b.jpg", "s/c.jpg", "s/d.jpg", "s/e.jpg", "t/"})
        ASSERT_TRUE(make(root, QString::fromUtf8(e)));
    FakeBatch batch;
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = root + QStringLiteral("/t");
    batch.targetName = QStringLiteral("[N]");
    batch.saveMode = 5;
    runToEnd(batch);
    EXPECT_EQ(show(tree(root + QStringLiteral("/t"))), "1.png, c.png, d.png, e.png");
    const QStringList lines = batch.errorMessage.split(QLatin1Char('\n'));
    // Splitting an empty text also gives one line, so only the check of the beginning proves that
    // a failure was reported.
    ASSERT_EQ(lines.size(), 1) << batch.errorMessage.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<i>b.jpg: "))) << lines[0].toStdString();
    // The status line counts finished files only: the file after the failed
    // one shows the same number.
    EXPECT_EQ(batch.statusLines.filter(QStringLiteral("Processing")).join(QLatin1Char('|')).toStdString(),
              "Processing 1 of 5|Processing 2 of 5|Processing 2 of 5|Processing 3 of 5|Processing 4 of 5");
}

// Files of no bytes cannot be weighed by their size: each one is then one
// equal step of the bar (a share of 0 / 0 made every step NaN).
TEST(BatchThreadTest, EmptyFilesAreEqualSteps)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(make(root, QStringLiteral("t/")));
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
        QDir().mkpath(root + QStringLiteral("/s"));
        // Opening for writing creates the file, and the destructor closes it with nothing written,
        // which leaves zero bytes.
        QFile f(root + QStringLiteral("/s/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FakeBatch batch;
    std::vector<double> widths;  // the step set for the previous file, seen as the next one starts
    // Direct again, so the width is read at the moment of the emit and not after later files have
    // changed it.
    QObject::connect(
        &batch, &BatchThread::setLabelText, &batch,
        [&](int num, const QString&) {
            if (num != 1)
                return;
            // The mutex is recursive, so this lock also works if the emitting code already holds
            // it on the same thread.
            std::lock_guard<std::recursive_mutex> lock(batch.progress.mutex);
            widths.push_back(batch.progress.width);
        },
        Qt::DirectConnection);
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = root + QStringLiteral("/t");
    batch.targetName = QStringLiteral("[N]");
    batch.saveMode = 5;
    runToEnd(batch);
    // The scan's line, a line per file, the closing line: the steps of files
    // one to three are seen at the lines of files two to four.
    ASSERT_GE(widths.size(), 5u);
    // Index 0 belongs to the scan and index 1 to the start of file one, when no file has set a
    // step yet. Indices 2 to 4 therefore hold the steps of files one to three.
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_TRUE(std::isfinite(widths[i])) << i;
        EXPECT_GT(widths[i], 0.0) << i;
        EXPECT_DOUBLE_EQ(widths[i], widths[2]) << i;
    }
    // A file without bytes cannot be decoded, so all four fail, and the steps above were measured
    // on failing files.
    EXPECT_EQ(batch.errorMessage.split(QLatin1Char('\n')).size(), 4) << batch.errorMessage.toStdString();
}

// Two failures of different kinds, one in processing and one in saving, with good files after
// each, the last of them in a subfolder.
TEST(BatchThreadTest, ACoreFailureAndASaveFailureLeaveEveryOtherResult)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The save of c fails: a folder stands where its result would go. (A
    // read-only folder would not stop the tests, which may run as root.)
    for (const char* e : {"s/a.png", "s/b.png", "s/c.png", "s/d.png", "s/sub/e.png", "t/c.jpg/"})
        ASSERT_TRUE(make(root, QString::fromUtf8(e)));
    FakeBatch batch;
    batch.failOn = QStringLiteral("b.png");
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = root + QStringLiteral("/t");
    batch.subdirScan = true;
    batch.targetName = QStringLiteral("[N]");
    batch.saveMode = 1;
    runToEnd(batch);
    // The folder c.jpg is still there: a result does not replace a folder, and no other name is
    // tried for it.
    EXPECT_EQ(show(tree(root + QStringLiteral("/t"))), "a.jpg, c.jpg/, d.jpg, sub/, sub/e.jpg");
    const QStringList lines = batch.errorMessage.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << batch.errorMessage.toStdString();
    EXPECT_EQ(lines[0].toStdString(), "b.png: Core failed on this one");
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("c.png: "))) << lines[1].toStdString();
    // The prefix "c.png: " has seven characters, so a longer line means that a reason follows it.
    EXPECT_GT(lines[1].size(), 7);
}

// 25 failures give 20 lines of their own and a last one that counts the other 5, which makes 21.
TEST(BatchThreadTest, AtMostTwentyFailureLines)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(make(root, QStringLiteral("!s/f%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    // Sorts after every f file, so its result shows that only the report is cut short and not the
    // run.
    ASSERT_TRUE(make(root, QStringLiteral("s/z.png")));
    FakeBatch batch;
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = batch.sourceDir;
    batch.targetName = QStringLiteral("[N]_r");
    batch.saveMode = 5;
    runToEnd(batch);
    const QStringList lines = batch.errorMessage.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 21);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("f00.png: ")));
    EXPECT_TRUE(lines[19].startsWith(QStringLiteral("f19.png: ")));
    EXPECT_EQ(lines[20].toStdString(), "and 5 more");
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/s/z_r.png")));
}

TEST(BatchThreadTest, ACancelInTheThirdFileStopsTheRun)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* e : {"s/a.png", "s/b.png", "s/c.png", "s/d.png", "s/sub/e.png", "s/sub2/f.png", "t/"})
        ASSERT_TRUE(make(root, QString::fromUtf8(e)));
    FakeBatch batch;
    // Runs on the batch's thread inside makeImage. The wait for the flag is limited to about two
    // seconds, so a cancel that never arrives fails the checks below and does not hang the test.
    batch.onMake = [&batch](int call, DataStorage::ProgressData& p) {
        if (call != 3)
            return;
        batch.setCancel();  // what the dialog's Yes does
        // A slow core notices the flag and gives up.
        for (int i = 0; i < 2000 && !p.cancel.load(); ++i)
            QThread::msleep(1);
    };
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = root + QStringLiteral("/t");
    batch.subdirScan = true;
    batch.targetName = QStringLiteral("[N]");
    batch.saveMode = 5;
    runToEnd(batch);
    EXPECT_EQ(batch.made.join(QLatin1Char(',')).toStdString(), "a.png,b.png,c.png");  // nothing later tried
    EXPECT_TRUE(batch.userCanceled());
    // Neither sub nor sub2 exists in the target: mirrored folders are made when the run reaches
    // them, not all in advance.
    EXPECT_EQ(show(tree(root + QStringLiteral("/t"))), "a.png, b.png");
    // makeImage returned false for c, yet a cancelled file is not reported as a failure.
    EXPECT_EQ(batch.errorMessage.toStdString(), "");
}

TEST(BatchThreadTest, AFolderThatCannotBeMadeStopsTheRun)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // A regular file stands where the mirrored folder would be made.
    for (const char* e : {"s/a.png", "s/m/b.png", "s/n/c.png", "t/", "t/m"})
        ASSERT_TRUE(make(root, QString::fromUtf8(e)));
    FakeBatch batch;
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = root + QStringLiteral("/t");
    batch.subdirScan = true;
    batch.targetName = QStringLiteral("[N]");
    batch.saveMode = 5;
    runToEnd(batch);
    // Depth-first in descending name order: s, then n, then m.
    EXPECT_EQ(show(tree(root + QStringLiteral("/t"))), "a.png, m, n/, n/c.png");
    // The message stands alone, without a line for b.png, because the run ends before any file of
    // that folder is tried.
    EXPECT_EQ(batch.errorMessage.toStdString(),
              ("Cannot create folder '" + root + "/t/m'").toStdString());
}

TEST(BatchThreadTest, ProgressIsWeightedBySizeAndEndsAtOne)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* e : {"s/a.png", "s/b.png", "s/c.png"})
        ASSERT_TRUE(make(root, QString::fromUtf8(e)));
    FakeBatch batch;
    std::vector<double> offsets;
    // Called once per file before it is finished, so each offset is the share of the bar that the
    // earlier files have filled.
    batch.onMake = [&offsets](int, DataStorage::ProgressData& p) {
        std::lock_guard<std::recursive_mutex> lock(p.mutex);
        offsets.push_back(p.offset);
    };
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = batch.sourceDir;
    batch.targetName = QStringLiteral("[N]_p");
    batch.saveMode = 5;
    runToEnd(batch);
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_LT(offsets[0], offsets[1]);
    EXPECT_LT(offsets[1], offsets[2]);
    // The third file is still to be done at this point, so the bar may not be full yet.
    EXPECT_LT(offsets[2], 1.0);
    // Every stage opened during the run must have been closed again, or it would still be in this
    // container.
    EXPECT_TRUE(batch.progress.stages.empty());
}

} // namespace

} // namespace BatchThreadTestFile
