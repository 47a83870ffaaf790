// The own dialog's saved state: written by one dialog, read by the next, and
// refused whole when damaged.
#include <QDataStream>

#include <functional>
#include <QSplitter>
#include <QToolButton>
#include <QStackedWidget>

#include "filedialog/FileUrlModel.h"
#include "tests/filedialog/DialogFixture.h"

namespace DialogStateTestFile {

using namespace FileDialogTest;
using namespace Ombri::Document::FileFormat;

namespace {

// The fields of a saved state, in their order.
struct State {
    // The initial values let a state be built by hand; read() replaces each of them with what the
    // bytes hold. The tests change single fields of a state that a dialog wrote.
    qint32 magic = 190;
    qint32 version = 3;
    QByteArray splitter;
    QList<QUrl> places;
    QStringList history;
    QString lastVisited;
    QByteArray header;
    qint32 viewMode = 1;
    QByteArray geometry;
    qint32 thumbnailSize = 96;

    // Streams the fields in the order that read() takes them back. Each list goes as a four-byte
    // count followed by its entries, and DamagedStatesApplyNothing computes byte offsets from this
    // layout, so a field moved or added here must be carried over to read() and to those offsets.
    QByteArray write() const
    {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out << magic << version << splitter << qint32(places.size());
        for (const QUrl& u : places)
            out << u;
        out << qint32(history.size());
        for (const QString& h : history)
            out << h;
        out << lastVisited << header << viewMode << geometry << thumbnailSize;
        return data;
    }
    // Takes the counts on trust, since its input is what a dialog has just saved. A short or
    // malformed input fails the calling test through the status check, but the state read so far
    // is still returned.
    static State read(const QByteArray& data)
    {
        State s;
        QDataStream in(data);
        qint32 n = 0;
        in >> s.magic >> s.version >> s.splitter >> n;
        for (int i = 0; i < n; ++i) {
            QUrl u;
            in >> u;
            s.places.append(u);
        }
        in >> n;
        for (int i = 0; i < n; ++i) {
            QString h;
            in >> h;
            s.history.append(h);
        }
        in >> s.lastVisited >> s.header >> s.viewMode >> s.geometry >> s.thumbnailSize;
        // A stream keeps its first error, so one test after the last field covers every read
        // above.
        EXPECT_EQ(in.status(), QDataStream::Ok);
        return s;
    }
};

// What a restore may change, to compare before and after.
struct Snapshot {
    QString directory;
    QStringList history;
    QList<QUrl> places;
    int thumbnailSize;
    // Compared as a pointer, which is enough because both snapshots come from the same dialog.
    QWidget* page;
    QByteArray geometry;
    QString lastVisited;
    bool operator==(const Snapshot& o) const
    {
        return directory == o.directory && history == o.history && places == o.places &&
               thumbnailSize == o.thumbnailSize && page == o.page && geometry == o.geometry &&
               lastVisited == o.lastVisited;
    }
};

// Collects the values in the order of Snapshot's fields, as the aggregate needs. The last visited
// folder is not read from the dialog but from the setting shared by all dialogs, because a refused
// restore must leave that alone too.
Snapshot snapshot(OmbriFileDialog& d)
{
    return {d.fileSystemModel()->rootPath(), d.history(),      d.form().sidebar->urls(),
            d.ThumbnailSize(),               d.form().stackedWidget->currentWidget(), d.saveGeometry(),
            lastVisitedDirectory()};
}

} // namespace

class DialogStateTest : public DialogTest {
protected:
    // A state as a dialog over `folder` writes it.
    State baseState(const QString& folder)
    {
        // The folder is set before saving, so the returned state names it. The dialog is gone when
        // the function returns; only the decoded fields remain.
        OmbriFileDialog d;
        d.setDirectory(folder);
        return State::read(d.saveState());
    }
};

TEST_F(DialogStateTest, FirstUse)
{
    // The volume must exist before the dialog is built, as the places are read right after
    // construction.
    const QString usb = makeDir("volumes/media/u/USB");
    QWidget parent;
    parent.setGeometry(130, 90, 400, 300);
    OmbriFileDialog dialog(&parent);
    const QList<QUrl> places = dialog.form().sidebar->urls();
    ASSERT_GE(places.size(), 1);
    EXPECT_EQ(places.first(), QUrl::fromLocalFile(usb));
    EXPECT_EQ(dialog.form().stackedWidget->currentWidget(), dialog.form().page);
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(130, 90));
}

TEST_F(DialogStateTest, WrittenByOneReadByTheNext)
{
    const QString a = makeDir("a");
    const QString b = makeDir("b");
    {
        // The block ends the first dialog before the second is built. No test code saves or
        // restores here: the state passes through the dialogs themselves.
        OmbriFileDialog first;
        first.setDirectory(a);
        first.setDirectory(b);
        first.setViewMode(OmbriFileDialog::Detail);
        first.header()->SetValue(180);
    }
    // Showing b set the shared last visited folder, and that would take precedence over the saved
    // one. Emptying it makes the second dialog depend on the saved state for its folder.
    setLastVisitedDirectory(QString());
    OmbriFileDialog second;
    EXPECT_EQ(second.fileSystemModel()->rootPath(), b);
    EXPECT_EQ(second.form().stackedWidget->currentWidget(), second.form().page_2);
    EXPECT_EQ(second.ThumbnailSize(), 180);
    // Restoring the places never navigates: no empty entry in the history, no
    // way back to the top level, and the last visited folder is the restored one.
    EXPECT_FALSE(second.history().contains(QString()));
    EXPECT_FALSE(second.form().backButton->isEnabled());
    EXPECT_EQ(lastVisitedDirectory(), b);
}

TEST_F(DialogStateTest, Table)
{
    const QString shown = makeDir("shown");
    const State base = baseState(shown);
    QByteArray zeroSplitter = base.splitter;
    {
        // Sizes are the third field of the splitter's own state: a count, then the sizes.
        QDataStream in(base.splitter);
        // The splitter's state opens with three four-byte values, marker, version and count, so
        // the sizes begin at byte 12. The eight bytes cleared are the first two sizes, which the
        // count of at least 2 guarantees to be there. Writing through data() detaches the copy, so
        // base.splitter keeps its sizes.
        qint32 m, v;
        quint32 n;
        in >> m >> v >> n;
        ASSERT_GE(n, 2u);
        std::memset(zeroSplitter.data() + 12, 0, 8);
    }
    // One case: `change` alters a copy of the base state, `applied` is the result expected from
    // restoreState, and `check` runs only when that is true, so refused rows can leave it null.
    struct Row {
        const char* name;
        std::function<void(State&)> change;
        bool applied;
        std::function<void(OmbriFileDialog&)> check;
    };
    // Restoring keeps the newest five: mid(3) drops /h1 to /h3 and leaves /h4 to /h8.
    const QStringList eight = {"/h1", "/h2", "/h3", "/h4", "/h5", "/h6", "/h7", "/h8"};
    const Row rows[] = {
        {"history of 8 restores 5", [&](State& s) { s.history = eight; }, true,
         [&](OmbriFileDialog& d) { EXPECT_EQ(d.form().lookInCombo->history(), eight.mid(3)); }},
        {"magic 191", [](State& s) { s.magic = 191; }, false, nullptr},
        {"version 2", [](State& s) { s.version = 2; }, false, nullptr},
        {"thumbnail size 500", [](State& s) { s.thumbnailSize = 500; }, true,
         [](OmbriFileDialog& d) { EXPECT_EQ(d.ThumbnailSize(), 256); }},
        {"thumbnail size 50", [](State& s) { s.thumbnailSize = 50; }, true,
         [](OmbriFileDialog& d) { EXPECT_EQ(d.ThumbnailSize(), 96); }},
        {"zero splitter sizes", [&](State& s) { s.splitter = zeroSplitter; }, true,
         [](OmbriFileDialog& d) {
             const QList<int> sizes = d.form().splitter->sizes();
             ASSERT_GE(sizes.size(), 2);
             EXPECT_FALSE(sizes[0] == 0 && sizes[1] == 0);
         }},
        {"thumbnail view", [](State& s) { s.viewMode = 2; }, true,
         [](OmbriFileDialog& d) { EXPECT_EQ(d.form().stackedWidget->currentWidget(), d.form().page_3); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new dialog for each row, so that no row sees what an earlier one applied. It shows
        // another folder than the base state names, which makes a change of folder visible.
        OmbriFileDialog d;
        const QString other = makeDir("other");
        d.setDirectory(other);
        const Snapshot before = snapshot(d);
        State s = base;
        row.change(s);
        EXPECT_EQ(d.restoreState(s.write()), row.applied);
        if (row.applied) {
            EXPECT_EQ(d.fileSystemModel()->rootPath(), other);  // the last visited folder wins
            row.check(d);
        } else {
            EXPECT_TRUE(snapshot(d) == before);
        }
    }
}

TEST_F(DialogStateTest, VolumeEntriesAreNotWritten)
{
    // The volume rule with the real roots of a user "u".
    Ombri::Platform::setRemovableMediaPrefix(QString());
    // This folder exists, unlike the three volume paths below, so it alone is expected among the
    // shown urls.
    const QString other = makeDir("place");
    OmbriFileDialog d;
    d.form().sidebar->setUrls({QUrl::fromLocalFile("/media/u/USB"), QUrl::fromLocalFile("/media/u/USB/Photos"),
                               QUrl::fromLocalFile("/run/media/u/CARD"), QUrl::fromLocalFile(other)});
    // Only the existing folder shows; the missing ones are kept all the same.
    ASSERT_EQ(d.form().sidebar->places().size(), 4);
    ASSERT_EQ(d.form().sidebar->urls(), QList<QUrl>{QUrl::fromLocalFile(other)});
    // USB and CARD lie directly below a media root and count as volumes, so they are left out.
    // Photos is one level deeper, an ordinary place, and is written although its folder is
    // missing.
    const State s = State::read(d.saveState());
    EXPECT_EQ(s.places, (QList<QUrl>{QUrl::fromLocalFile("/media/u/USB/Photos"), QUrl::fromLocalFile(other)}));
}

// The home folder is always a place, after the volumes, but it is the
// dialog's own: never written, and shown once when a stored place names it.
TEST_F(DialogStateTest, TheHomePlaceIsShownOnceAndNeverWritten)
{
    const QString usb = makeDir("volumes/media/u/USB");
    const QString other = makeDir("other");
    const QUrl home = QUrl::fromLocalFile(QDir::homePath());
    OmbriFileDialog d;
    EXPECT_EQ(d.form().sidebar->urls().mid(0, 2), (QList<QUrl>{QUrl::fromLocalFile(usb), home}));
    EXPECT_FALSE(State::read(d.saveState()).places.contains(home));

    State s = baseState(other);
    // Names the home folder twice, with and without a trailing slash. Both must merge with the
    // dialog's own home entry, which keeps its position after the volume.
    s.places = {QUrl::fromLocalFile(other), QUrl::fromLocalFile(QDir::homePath() + "/"), home};
    ASSERT_TRUE(d.restoreState(s.write()));
    EXPECT_EQ(d.form().sidebar->urls(), (QList<QUrl>{QUrl::fromLocalFile(usb), home, QUrl::fromLocalFile(other)}));
    EXPECT_EQ(State::read(d.saveState()).places, QList<QUrl>{QUrl::fromLocalFile(other)});
}

TEST_F(DialogStateTest, DamagedStatesApplyNothing)
{
    const QString shown = makeDir("shown");
    const QString other = makeDir("other");
    State base = baseState(shown);
    // History, places and size are set to values that the dialog below does not have, so that a
    // restore which applied some fields before finding the damage would show in the snapshot.
    base.history = QStringList{"/x1", "/x2"};
    base.places = {QUrl::fromLocalFile(shown)};
    base.thumbnailSize = 200;
    const QByteArray good = base.write();

    std::vector<std::pair<std::string, QByteArray>> damaged;
    // Counts far beyond the bytes that follow.
    for (int field : {0, 1}) {
        QByteArray bytes = good;
        // Magic and version take 8 bytes, the splitter's length 4, then come its bytes.
        int offset = 8 + 4 + base.splitter.size();  // the places' count
        if (field == 1) {
            // The history's count follows the places, whose length varies. A QUrl is streamed as a
            // byte array, so reading each one as QByteArray steps over it, and the position
            // reached is that of the count.
            QDataStream in(good);
            in.skipRawData(offset);
            qint32 n;
            QByteArray skip;
            in >> n;
            for (int i = 0; i < n; ++i)
                in >> skip;
            offset = int(in.device()->pos());
        }
        // 0x7FFFFFFF in the stream's big-endian order, the largest positive qint32. It replaces
        // four bytes by four, so everything behind it stays in place.
        const char big[4] = {0x7F, char(0xFF), char(0xFF), char(0xFF)};
        bytes.replace(offset, 4, big, 4);
        damaged.emplace_back("count 0x7FFFFFFF in field " + std::to_string(field), bytes);
    }
    // Every cut.
    for (int n = 8; n < good.size(); n += 3)
        damaged.emplace_back("cut at " + std::to_string(n), good.left(n));
    // A string of odd length.
    {
        QByteArray bytes = good;
        // Counted back from the end: thumbnail size, geometry with its length, view mode, header
        // with its length, then the string's own length and its two bytes per character. The
        // result is where the string's length field starts.
        const int lastVisitedAt = good.size() - 4 - 4 - base.geometry.size() - 4 - 4 - base.header.size() - 4 -
                                  base.lastVisited.size() * 2;
        // The length is in bytes and big-endian, so offset 3 holds its lowest byte. A string of 20
        // characters has length 40, which becomes 41, and no UTF-16 string can have that.
        bytes[lastVisitedAt + 3] = char(bytes[lastVisitedAt + 3] | 1);
        damaged.emplace_back("odd string length", bytes);
    }

    // One dialog takes all the damaged states in turn and is compared with the same first
    // snapshot, so a change that any of them left behind would also fail the later ones.
    OmbriFileDialog d;
    d.setDirectory(other);
    const Snapshot before = snapshot(d);
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(d.restoreState(bytes));
        EXPECT_TRUE(snapshot(d) == before);
    }
    // The undamaged bytes are accepted by the same dialog, which shows that the refusals came from
    // the damage and not from the base state.
    EXPECT_TRUE(d.restoreState(good));
    EXPECT_EQ(d.ThumbnailSize(), 200);
}

} // namespace DialogStateTestFile
