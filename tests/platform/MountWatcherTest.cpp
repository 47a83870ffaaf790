// The mount watcher over a mount table written by the test: what it reports
// when the table changes, and what it leaves alone.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/MountWatcher.h"
#include "platform/RemovableMedia.h"

namespace MountWatcherTestFile {

using Ombri::Platform::MountWatcher;

namespace {

// The table each fixture test starts from. Neither mount point lies under a removable root, so it
// yields no volumes.
const QByteArray kBase = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n";

// The point goes into the line as given, so a caller must write blanks and control characters in
// the table's escaped form.
QByteArray mountLine(int id, const QByteArray& point)
{
    return QByteArray::number(id) + " 22 8:17 / " + point + " rw,nosuid,nodev shared:40 - vfat /dev/sdb1 rw\n";
}

// The watcher's events in order: "+path" for a mount, "-" for an unmount.
struct Recorder {
    QStringList events;
    // Both lambdas hold this, so a Recorder must stay at its address for as long as the watcher
    // can emit.
    explicit Recorder(MountWatcher& w)
    {
        QObject::connect(&w, &MountWatcher::volumeMounted, [this](const QString& p) { events << "+" + p; });
        QObject::connect(&w, &MountWatcher::volumeUnmounted, [this] { events << "-"; });
    }
};

class MountWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixing the user makes the roots /media/u and /run/media/u whoever runs the tests;
        // TearDown lifts it with an empty name.
        Ombri::Platform::setRemovableMediaUser("u");
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("mountinfo");
        write(kBase);
    }
    void TearDown() override { Ombri::Platform::setRemovableMediaUser(QString()); }
    void write(const QByteArray& bytes)
    {
        // Truncate keeps the tail of a longer former table from surviving, and the file is closed
        // on return, so the watcher reads complete contents.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(MountWatcherTest, AMountAndItsUnmountAreReportedOnceEach)
{
    // The watcher takes its starting state from the table here, so the plain table of SetUp is
    // what later checks are compared with.
    MountWatcher watcher(nullptr, path);
    Recorder r(watcher);
    write(kBase + mountLine(40, "/media/u/USB"));
    watcher.checkNow();
    watcher.checkNow();  // nothing changed since
    EXPECT_EQ(r.events, QStringList{"+/media/u/USB"});
    EXPECT_EQ(watcher.mountedVolumes(), QStringList{"/media/u/USB"});
    write(kBase);
    watcher.checkNow();
    watcher.checkNow();
    EXPECT_EQ(r.events, (QStringList{"+/media/u/USB", "-"}));
}

TEST_F(MountWatcherTest, WhatIsMountedAtTheStartIsNotReported)
{
    // Written before the watcher exists: the card belongs to the starting state, so it is listed
    // as mounted but causes no event.
    write(kBase + mountLine(40, "/run/media/u/CARD"));
    MountWatcher watcher(nullptr, path);
    Recorder r(watcher);
    watcher.checkNow();
    EXPECT_TRUE(r.events.isEmpty());
    EXPECT_EQ(watcher.mountedVolumes(), QStringList{"/run/media/u/CARD"});
}

TEST_F(MountWatcherTest, OnlyDirectChildrenOfTheUsersRootsCount)
{
    struct Case {
        const char* name;
        QByteArray point;
        QString reported;  // empty: not reported
    };
    // Escapes are a backslash and three octal digits: \040 is a blank, \011 a tab, \012 a line
    // feed and \134 the backslash itself.
    const Case cases[] = {
        {"under /media/<user>", "/media/u/USB", "/media/u/USB"},
        {"under /run/media/<user>", "/run/media/u/SD", "/run/media/u/SD"},
        {"blank decoded", "/media/u/My\\040Disk", "/media/u/My Disk"},
        {"tab, line feed, backslash decoded", "/media/u/a\\011b\\012c\\134d", "/media/u/a\tb\nc\\d"},
        {"straight under /media", "/media/cdrom", ""},
        {"another user's root", "/media/v/USB", ""},
        {"a folder inside a volume", "/media/u/USB/inner", ""},
        {"the root itself", "/media/u", ""},
        {"elsewhere", "/mnt/usb", ""},
    };
    for (const Case& c : cases) {
        // Each case goes back to the plain table and a new watcher, so a volume of the case before
        // can't show up as an unmount.
        write(kBase);
        MountWatcher watcher(nullptr, path);
        Recorder r(watcher);
        write(kBase + mountLine(50, c.point));
        watcher.checkNow();
        const QStringList expected = c.reported.isEmpty() ? QStringList() : QStringList{"+" + c.reported};
        EXPECT_EQ(r.events, expected) << c.name;
    }
}

TEST_F(MountWatcherTest, AnUnreadableOrCutTableReportsNothing)
{
    write(kBase + mountLine(40, "/media/u/USB"));
    MountWatcher watcher(nullptr, path);
    Recorder r(watcher);
    // Cut inside the line of a new mount: the part line is left out.
    write(kBase + mountLine(40, "/media/u/USB") + mountLine(41, "/media/u/Other").left(20));
    // The first 20 characters of the new line are "41 22 8:17 / /media/", with no line feed after
    // them. Volume 40 is still complete, so nothing has changed.
    watcher.checkNow();
    // Cut before the first line feed, and empty: no complete line at all.
    write(kBase.left(10));
    watcher.checkNow();
    write(QByteArray());
    // If an empty table counted as "nothing mounted", this check would record "-" for the volume.
    watcher.checkNow();
    // Gone.
    ASSERT_TRUE(QFile::remove(path));
    watcher.checkNow();
    EXPECT_TRUE(r.events.isEmpty());
    // The last state that was read in full stands, although the file is gone by now.
    EXPECT_EQ(watcher.mountedVolumes(), QStringList{"/media/u/USB"});
    // Unreadable (root reads every file: skipped there).
    if (::geteuid() != 0) {
        // This table lacks the volume, so a successful read would record "-"; an empty list shows
        // that the failed read left the state alone.
        write(kBase);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        watcher.checkNow();
        EXPECT_TRUE(r.events.isEmpty());
    } else {
        std::printf("note: running as root, the unreadable table is not tried\n");
    }
    // A table that can be read again reports what changed meanwhile.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // write() opens the file, so the owner's access has to be back first. When running as root the
    // file is still missing and is created here.
    write(kBase);
    watcher.checkNow();
    // Just one event: the unmount is found by comparing the first good table with the last good
    // one, not with the failed reads between.
    EXPECT_EQ(r.events, QStringList{"-"});
}

TEST_F(MountWatcherTest, AMissingTableAtTheStartIsHarmless)
{
    MountWatcher watcher(nullptr, dir.filePath("none"));
    Recorder r(watcher);
    watcher.checkNow();
    EXPECT_TRUE(r.events.isEmpty());
    EXPECT_TRUE(watcher.mountedVolumes().isEmpty());
}

TEST(RemovableMedia, RootsFollowTheUser)
{
    Ombri::Platform::setRemovableMediaUser("anna");
    EXPECT_EQ(Ombri::Platform::removableMediaRoots(), (QStringList{"/media/anna", "/run/media/anna"}));
    // A slash at the end is accepted, while the next line shows that a path must begin with one.
    EXPECT_TRUE(Ombri::Platform::isRemovableMediaMount("/run/media/anna/X/"));
    EXPECT_FALSE(Ombri::Platform::isRemovableMediaMount("media/anna/X"));
    Ombri::Platform::setRemovableMediaUser(QString());
    // With an empty name the real user counts again. If that has no name either, there are no
    // roots at all.
    EXPECT_EQ(Ombri::Platform::removableMediaRoots().size(), Ombri::Platform::realUserName().isEmpty() ? 0 : 2);
}

// The real table of this process: read at once, a mount point "/" at least.
TEST(RemovableMedia, TheKernelsTableReads)
{
    QFile f("/proc/self/mountinfo");
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("note: no /proc/self/mountinfo here\n");
        return;
    }
    int lines = 0;
    // The parser takes plain bytes, so it can be tried on the real table without a watcher.
    const QStringList points = MountWatcher::mountPoints(f.readAll(), &lines);
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(points.contains("/"));
    // Without a path the watcher uses its default table. The mounts differ between machines, so
    // the test asks only that a check runs through.
    MountWatcher watcher;
    watcher.checkNow();
    SUCCEED();
}

} // namespace

} // namespace MountWatcherTestFile
