// The information gatherer on real temporary folders: batches, cancellation by
// another folder, the order of requests, image information and the records.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "filedialog/OmbriFileInfoGatherer.h"
#include "tests/filedialog/FolderFixture.h"
#include "tests/workspace/HangWatchdog.h"

namespace InfoGathererTestFile {

using namespace Ombri::Document::FileFormat;
using namespace FileDialogTest;
using OmbriTest::HangWatchdog;

namespace {

// Every batch in the order it came: (folder, number of entries).
// The connection ends with the recorder, which may go before the gatherer.
struct Batches {
    std::vector<std::pair<std::string, int>> got;
    QObject context;
    explicit Batches(OmbriFileInfoGatherer& g)
    {
        QObject::connect(&g, &OmbriFileInfoGatherer::newListOfFiles, &context,
                         [this](const QString& dir, const QFileInfoList& files) { got.emplace_back(dir.toStdString(), files.size()); });
    }
    bool has(const QString& dir, int n, int times = 1) const
    {
        int seen = 0;
        for (const auto& b : got)
            if (b.first == dir.toStdString() && b.second == n)
                ++seen;
        return seen >= times;
    }
};

TEST(InfoGatherer, BatchesGrowAndRepeatTheEarlierEntries)
{
    HangWatchdog dog("batches", 2 * kDeadlineMs);
    struct Case {
        int entries;
        std::vector<int> batches;
    };
    const Case cases[] = {{0, {0}}, {16, {16}}, {17, {17}}, {18, {17, 18}}, {50, {17, 50}}, {51, {17, 50, 51}},
                          {115, {17, 50, 115}}, {116, {17, 50, 115, 116}}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        makeFiles(dir.path(), c.entries);
        OmbriFileInfoGatherer gatherer;
        Batches b(gatherer);
        gatherer.list(dir.path());
        ASSERT_TRUE(pumpUntil([&] { return b.has(dir.path(), c.entries); })) << c.entries;
        std::vector<int> sizes;
        for (const auto& x : b.got)
            sizes.push_back(x.second);
        EXPECT_EQ(sizes, c.batches) << c.entries << " entries";
    }
}

TEST(InfoGatherer, HiddenEntriesAndLinksAreListedButNotDots)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(".hidden"));
    writeFile(dir.filePath("plain"));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath("dangling")).constData()), 0);
    QDir(dir.path()).mkdir("sub");
    QStringList names;
    OmbriFileInfoGatherer gatherer;
    QObject::connect(&gatherer, &OmbriFileInfoGatherer::newListOfFiles, [&](const QString&, const QFileInfoList& l) {
        for (const QFileInfo& i : l)
            names << i.fileName();
    });
    gatherer.list(dir.path());
    ASSERT_TRUE(pumpUntil([&] { return !names.isEmpty(); }));
    names.sort();
    EXPECT_EQ(names, (QStringList{".hidden", "dangling", "plain", "sub"}));
}

// A request for another folder stops the listing in progress, which delivers
// what it has, and goes to the back; a request for the same folder does not.
TEST(InfoGatherer, AnotherFolderCancelsTheListingInProgressTheSameDoesNot)
{
    HangWatchdog dog("cancel by another folder", 2 * kDeadlineMs);
    QTemporaryDir a, b;
    makeFiles(a.path(), 40);
    makeFiles(b.path(), 5);
    struct Case {
        const char* name;
        bool other;
        std::vector<std::pair<std::string, int>> expected;
    };
    const std::string A = a.path().toStdString(), B = b.path().toStdString();
    const Case cases[] = {
        {"another folder", true, {{A, 17}, {A, 17}, {B, 5}, {A, 17}, {A, 40}}},
        {"the same folder", false, {{A, 17}, {A, 40}, {A, 17}, {A, 40}}},
    };
    for (const Case& c : cases) {
        bool asked = false;
        OmbriFileInfoGatherer gatherer;
        Batches batches(gatherer);
        // Inside the first batch the worker waits for this handler: the
        // request lands while the listing of A stands at its 17th entry.
        QObject::connect(&gatherer, &OmbriFileInfoGatherer::newListOfFiles, [&](const QString&, const QFileInfoList&) {
            if (!asked) {
                asked = true;
                gatherer.list(c.other ? b.path() : a.path());
                // Drawn rows ask for image information at every paint: that
                // enable must not lift the cancel.
                gatherer.MoveToBegin(a.path() + "/f000.txt");
            }
        });
        gatherer.list(a.path());
        ASSERT_TRUE(pumpUntil([&] { return batches.got.size() >= c.expected.size(); })) << c.name;
        pumpUntil([] { return false; }, 50);
        EXPECT_EQ(batches.got, c.expected) << c.name;
    }
}

// Requests for two folders in quick turns while their listings run, each
// cancelling the other's listing: the last word for each folder is a
// complete listing, and nothing stays queued.
TEST(InfoGatherer, RequestsInQuickTurnsEndInCompleteListings)
{
    HangWatchdog dog("quick turns", 2 * kDeadlineMs);
    QTemporaryDir a, b;
    makeFiles(a.path(), 60);
    makeFiles(b.path(), 30);
    OmbriFileInfoGatherer gatherer;
    Batches batches(gatherer);
    for (int i = 0; i < 200; ++i) {
        gatherer.list(i % 2 ? a.path() : b.path());
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(pumpUntil([&] { return gatherer.queuedFolders().isEmpty() && batches.has(a.path(), 60) &&
                                       batches.has(b.path(), 30); }));
    pumpUntil([&] { return false; }, 100);
    EXPECT_TRUE(gatherer.queuedFolders().isEmpty());
    // The last thing delivered for each is a complete list.
    int lastA = -1, lastB = -1;
    for (const auto& x : batches.got)
        (x.first == a.path().toStdString() ? lastA : lastB) = x.second;
    EXPECT_EQ(lastA, 60);
    EXPECT_EQ(lastB, 30);
}

TEST(InfoGatherer, AChangedFolderIsListedFirst)
{
    HangWatchdog dog("changed folder", 2 * kDeadlineMs);
    QTemporaryDir w, x, y;
    OmbriFileInfoGatherer gatherer;
    Batches batches(gatherer);
    gatherer.list(w.path());
    ASSERT_TRUE(pumpUntil([&] { return batches.has(w.path(), 0); }));
    gatherer.SetEnableJobContext(false);
    gatherer.list(x.path());
    gatherer.list(y.path());
    writeFile(w.filePath("new.txt"));
    ASSERT_TRUE(pumpUntil([&] { return gatherer.queuedFolders().size() == 3; }));
    EXPECT_EQ(gatherer.queuedFolders(), (QStringList{w.path(), y.path(), x.path()}));
    batches.got.clear();
    gatherer.SetEnableJobContext(true);
    ASSERT_TRUE(pumpUntil([&] { return batches.got.size() == 3; }));
    const std::vector<std::pair<std::string, int>> expected{
        {w.path().toStdString(), 1}, {y.path().toStdString(), 0}, {x.path().toStdString(), 0}};
    EXPECT_EQ(batches.got, expected);
}

TEST(InfoGatherer, ImageInformationReachesTheSharedRecord)
{
    HangWatchdog dog("image information", 2 * kDeadlineMs);
    QTemporaryDir dir;
    writeFile(dir.filePath("notes.txt"), "not an image at all\n");
    // Cut inside its header segments: no frame size to read.
    writeImage(dir.filePath("whole.jpg"), 64, 48);
    QFile whole(dir.filePath("whole.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    writeFile(dir.filePath("cut.jpg"), whole.read(40));
    writeImage(dir.filePath("gray.png"), 30, 20, qRgb(9, 9, 9), QImage::Format_Grayscale8);
    writeImage(dir.filePath("rgb.png"), 300, 200);
    QStringList updated;
    OmbriFileInfoGatherer gatherer;
    QObject::connect(&gatherer, &OmbriFileInfoGatherer::UpdateFile, [&](const QString& p) { updated << p; });
    const PFileExtInfo text = gatherer.getInfo(QFileInfo(dir.filePath("notes.txt")));
    const PFileExtInfo cut = gatherer.getInfo(QFileInfo(dir.filePath("cut.jpg")));
    const PFileExtInfo gray = gatherer.getInfo(QFileInfo(dir.filePath("gray.png")));
    const PFileExtInfo rgb = gatherer.getInfo(QFileInfo(dir.filePath("rgb.png")));
    const PFileExtInfo folder = gatherer.getInfo(QFileInfo(dir.path()));
    // Files are read in the order they were queued: once the last is in,
    // the others have had their turn.
    ASSERT_TRUE(pumpUntil([&] { return updated.contains(dir.filePath("rgb.png")); }));
    EXPECT_EQ(updated, (QStringList{dir.filePath("gray.png"), dir.filePath("rgb.png")}));
    struct Expect {
        const char* name;
        const PFileExtInfo& record;
        ImageInfoStruct info;
    };
    const Expect expects[] = {
        {"text file", text, {}},
        {"cut JPEG", cut, {}},
        {"folder", folder, {}},
        {"gray PNG", gray, {30, 20, 8, 1, 1}},
        {"RGB PNG", rgb, {300, 200, 8, 3, 2}},
    };
    for (const Expect& e : expects) {
        const ImageInfoStruct& i = *e.record->imageInfo();
        EXPECT_EQ(std::vector<int>({i.width, i.height, i.bitsPerSample, i.samplesPerPixel, i.colorSpace}),
                  std::vector<int>({e.info.width, e.info.height, e.info.bitsPerSample, e.info.samplesPerPixel,
                                    e.info.colorSpace}))
            << e.name;
    }
    EXPECT_TRUE(gatherer.queuedFiles().isEmpty());
}

// A named pipe among the files is not opened (the open would wait for a
// writer, for ever when none comes, and the dialog's close waits for the
// gatherer): the file queued after it gets its information. Should the pipe
// hold the worker, a writer that comes and goes lets it end.
TEST(InfoGatherer, ANamedPipeHoldsNothingUp)
{
    HangWatchdog dog("a named pipe", 2 * kDeadlineMs);
    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe.png"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    writeImage(dir.filePath("rgb.png"), 300, 200);
    QStringList updated;
    OmbriFileInfoGatherer gatherer;
    QObject::connect(&gatherer, &OmbriFileInfoGatherer::UpdateFile, [&](const QString& p) { updated << p; });
    const PFileExtInfo piped = gatherer.getInfo(QFileInfo(QFile::decodeName(pipe)));
    const PFileExtInfo rgb = gatherer.getInfo(QFileInfo(dir.filePath("rgb.png")));
    const bool reached = pumpUntil([&] { return updated.contains(dir.filePath("rgb.png")); }, 5000);
    if (!reached) {
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_TRUE(reached) << "the file queued after the pipe had no information within 5 s";
    EXPECT_EQ(rgb->imageInfo()->width, 300);
    EXPECT_EQ(piped->imageInfo()->width, 0);
}

// A drawn row's file moves to the front; a file the model let go is dropped,
// one per call. The queue is looked at inside a batch report, while the
// worker waits.
TEST(InfoGatherer, MoveToBeginMovesTheDrawnFileAndDropsAStaleOne)
{
    HangWatchdog dog("move to begin", 2 * kDeadlineMs);
    QTemporaryDir dir, files;
    makeFiles(dir.path(), 20);
    makeFiles(files.path(), 4, "g%1.txt");
    const QString g0 = files.filePath("g000.txt"), g1 = files.filePath("g001.txt"), g2 = files.filePath("g002.txt"),
                  g3 = files.filePath("g003.txt");
    std::vector<QStringList> seen;
    bool done = false;
    OmbriFileInfoGatherer gatherer;
    QObject::connect(&gatherer, &OmbriFileInfoGatherer::newListOfFiles, [&](const QString&, const QFileInfoList&) {
        if (done)
            return;
        done = true;
        std::vector<PFileExtInfo> held;
        for (const QString& p : {g0, g1, g2, g3})
            held.push_back(gatherer.getInfo(QFileInfo(p)));
        seen.push_back(gatherer.queuedFiles());
        held[1].reset();  // the model dropped g001
        gatherer.MoveToBegin(g3);  // meets the stale g001 first: dropped, g003 stays
        seen.push_back(gatherer.queuedFiles());
        gatherer.MoveToBegin(g3);
        seen.push_back(gatherer.queuedFiles());
        gatherer.MoveToBegin(files.filePath("not-queued.txt"));
        seen.push_back(gatherer.queuedFiles());
    });
    gatherer.list(dir.path());
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen[0], (QStringList{g0, g1, g2, g3}));
    EXPECT_EQ(seen[1], (QStringList{g0, g2, g3}));
    EXPECT_EQ(seen[2], (QStringList{g3, g0, g2}));
    EXPECT_EQ(seen[3], (QStringList{g3, g0, g2}));
}

TEST(InfoGatherer, RecordsAndPermissions)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath("dangling")).constData()), 0);
    OmbriFileInfoGatherer gatherer;
    const PFileExtInfo plain = gatherer.getInfo(QFileInfo(dir.filePath("a.txt")));
    const PFileExtInfo dangling = gatherer.getInfo(QFileInfo(dir.filePath("dangling")));
    EXPECT_FALSE(plain->isSystem());
    EXPECT_TRUE(dangling->isSystem());
    EXPECT_TRUE(plain->isCaseSensitive());
    EXPECT_EQ(plain->displayName(), QString("a.txt"));
    EXPECT_FALSE(plain->type().isEmpty());
    // The record's permissions, worked out when first read, are those of
    // translatePermissions.
    EXPECT_EQ(plain->permissions(), int(gatherer.translatePermissions(QFileInfo(dir.filePath("a.txt")))));
    EXPECT_TRUE(plain->permissions() & QFile::ReadUser);
    // Owner bits count for this process's files.
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("a.txt"), QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions p = gatherer.translatePermissions(QFileInfo(dir.filePath("a.txt")));
    EXPECT_TRUE(p & QFile::ReadUser);
    EXPECT_TRUE(p & QFile::WriteUser);
    EXPECT_FALSE(p & QFile::ExeUser);
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("a.txt"), QFile::ReadOther));
    const QFile::Permissions o = gatherer.translatePermissions(QFileInfo(dir.filePath("a.txt")));
    EXPECT_TRUE(o & QFile::ReadUser);
    EXPECT_FALSE(o & QFile::WriteUser);
}

TEST(InfoGatherer, TheEmptyPathListsTheDrivesAndCancelsNothing)
{
    OmbriFileInfoGatherer gatherer;
    Batches batches(gatherer);
    gatherer.list(QString());
    ASSERT_TRUE(pumpUntil([&] { return !batches.got.empty(); }));
    EXPECT_EQ(batches.got.front().first, std::string());
    EXPECT_GE(batches.got.front().second, 1);
}

} // namespace

} // namespace InfoGathererTestFile
