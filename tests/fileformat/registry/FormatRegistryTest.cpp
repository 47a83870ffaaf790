/*
 * Exercises FileFormatManager through its public calls: picking a format for an extension, falling
 * back between formats on load, filling in metadata dates and replacing files on save. Registry
 * builds a manager from twelve raw formats followed by four FakeFormat objects; tests call the
 * manager through it and read or set the fakes' counters and switches. Files sit in temporary
 * folders, set up and checked with the small file helpers. Warnings go to one list shared by the
 * tests, so a test that checks it first creates a WarningCapture. Saving takes two calls:
 * GetNativeSaveOptions builds a record, then Save writes from it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QBuffer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "fileformat/raw/FileFormatArw.h"
#include "fileformat/raw/FileFormatCRW.h"
#include "fileformat/raw/FileFormatCr2.h"
#include "fileformat/raw/FileFormatDng.h"
#include "fileformat/raw/FileFormatKdc.h"
#include "fileformat/raw/FileFormatMos.h"
#include "fileformat/raw/FileFormatNef.h"
#include "fileformat/raw/FileFormatOrf.h"
#include "fileformat/raw/FileFormatPef.h"
#include "fileformat/raw/FileFormatRaf.h"
#include "fileformat/raw/FileFormatRw2.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/registry/FileFormatManager.h"
#include "tests/fileformat/FakeFormat.h"
#include "utils/WarningSink.h"

namespace FormatRegistryTestFile {

namespace {

using namespace FakeFormats;

// The registry of this build with stand-ins for the four image formats, which
// answer the identities of their rows and own files that begin with their names.
struct Registry {
    FakeFormat* png;
    FakeFormat* bmp;
    FakeFormat* jpeg;
    FakeFormat* tiff;
    std::unique_ptr<FileFormatManager> manager;

    Registry()
    {
        // The order of insertion is part of what the tests check: the raw formats take positions 0
        // to 11, then PNG is 12, BMP 13, JPEG 14 and TIFF 15. Adding or moving a format shifts the
        // extension list, the count of load filters and the positions used in GetCodecReorders.
        FileFormatManager::Formats formats;
        formats.emplace_back(new FileFormatCRW);
        formats.emplace_back(new FileFormatCr2);
        formats.emplace_back(new FileFormatRw2);
        formats.emplace_back(new FileFormatOrf);
        formats.emplace_back(new FileFormatNef);
        formats.emplace_back(new FileFormatArw);
        formats.emplace_back(new FileFormatSRW);
        formats.emplace_back(new FileFormatPef);
        formats.emplace_back(new FileFormatRaf);
        formats.emplace_back(new FileFormatDng);
        formats.emplace_back(new FileFormatKdc);
        formats.emplace_back(new FileFormatMos);
        png = new FakeFormat("Portable Network Graphics (*.png)", "png", 0x07, 0xFFFFFFFFu, 2, "PNG");
        bmp = new FakeFormat("Windows Bitmap (*.bmp)", "bmp", 0x03, 2147483647u, 1, "BMP");
        jpeg = new FakeFormat("Joint Photographic Experts Group (*.jpg *.jpeg)", "jpg", 0x0D, 65535u, 3, "JPEG");
        tiff = new FakeFormat("Tagged Image File Format (*.tif *.tiff)", "tif", 0x0F, 0xFFFFFFFFu, 4, "TIFF");
        for (FakeFormat* f : {png, bmp, jpeg, tiff})
            formats.emplace_back(f);
        manager.reset(new FileFormatManager(std::move(formats)));
    }
    FileFormatManager* operator->() { return manager.get(); }
    const FileFormatBase* at(int i) const { return manager->formats().at(std::size_t(i)).get(); }
};

QStringList listFolder(const QString& dir)
{
    // Hidden and System entries are included so that a leftover temporary file or a dangling link
    // would show up too. Sorting by name lets the result be compared with a fixed list.
    return QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

// Returns void because ASSERT_TRUE needs a function without a result. A failed open leaves just
// this helper: the calling test is marked as failed but runs on. The data is flushed and the file
// closed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the marker text instead of an empty array, so a comparison
// can tell a vanished file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The list outlives a single test, because the static is created on first use and kept until the
// process ends. Entries from an earlier test stay in it until someone clears it.
std::vector<QString>& warnings()
{
    static std::vector<QString> list;
    return list;
}

void captureWarning(const QString& title, const QString& text)
{
    // Title and text are joined into one string, so a failed save is compared as "Error: Write
    // error!".
    warnings().push_back(title + ": " + text);
}

// Redirects warnings for as long as it lives. install() hands back the sink it replaces, which the
// destructor installs again, so nested captures must end in reverse order of their creation. The
// list is cleared at the start and not at the end.
struct WarningCapture {
    WarningSink::Function previous;
    WarningCapture() : previous(WarningSink::install(&captureWarning)) { warnings().clear(); }
    ~WarningCapture() { WarningSink::install(previous); }
};

TEST(FormatRegistry, ExtensionTable)
{
    Registry r;
    // The extensions come in list order, and within a format in the order of its patterns: one
    // format can add several, as JPEG does with jpg and jpeg.
    EXPECT_EQ(r->extensions().join(' '),
              QString("crw cr2 rw2 raw rwl orf nef nrw arw srw pef raf dng kdc mos png bmp jpg jpeg tif tiff"));
    EXPECT_EQ(r->SupportedExtensions(eActionSave), (QStringList{"*.png", "*.bmp", "*.jpg *.jpeg", "*.tif *.tiff"}));
    EXPECT_EQ(r->SupportedExtensions(eActionLoad).size(), 16);

    // Extensions are taken from the patterns in parentheses in the format's name. A name without
    // parentheses, or with one left open, adds neither an extension nor a filter, so of these
    // three just the last one counts. Its b and B both stay, as the list does not merge spellings
    // that differ in case.
    FileFormatManager::Formats odd;
    odd.emplace_back(new FakeFormat("No patterns", "x", 1, 1, 1, "X"));
    odd.emplace_back(new FakeFormat("Open only (*.a", "a", 1, 1, 1, "A"));
    odd.emplace_back(new FakeFormat("Two (*.b *.B)", "b", 1, 1, 1, "B"));
    FileFormatManager m(std::move(odd));
    EXPECT_EQ(m.extensions(), (QStringList{"b", "B"}));
    EXPECT_EQ(m.SupportedExtensions(eActionLoad), (QStringList{"*.b *.B"}));
}

TEST(FormatRegistry, GetCodecReorders)
{
    Registry r;
    // A successful lookup swaps the format found with the one at position 0. JPEG goes from 14 to
    // 0 and the first raw format to 14; the lookup of TIF then swaps 0 and 15, which puts JPEG at
    // 15 and not back at 14. An insertion at the front would give other positions.
    EXPECT_EQ(r->GetCodec("JPEG", eActionLoad, 0, false), r.jpeg);
    EXPECT_EQ(r.at(0), r.jpeg);
    EXPECT_EQ(r->extensions().at(0), QString("jpg"));
    const std::size_t jpegOld = 14;  // where the format list had JPEG
    EXPECT_EQ(r->GetCodec("TIF", eActionLoad, 0, false), r.tiff);
    EXPECT_EQ(r.at(0), r.tiff);
    EXPECT_EQ(r.at(15), r.jpeg) << "JPEG takes TIFF's old place";
    EXPECT_NE(r.at(int(jpegOld)), r.jpeg);

    // The cases share one registry and run in order, so an earlier pick can decide which format a
    // later fallback finds. Keep that in mind when adding or moving a row.
    Registry s;
    struct Case { const char* ext; eAction action; unsigned size; bool exact; const FileFormatBase* expected; };
    const Case cases[] = {
        {"gif", eActionSave, 100, false, s.png},
        {"gif", eActionSave, 100, true, nullptr},
        {"jpg", eActionSave, 70000, true, nullptr},
        {"jpg", eActionSave, 70000, false, s.png},
        {"nef", eActionSave, 10, true, nullptr},
        {"", eActionLoad, 0, true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->GetCodec(c.ext, c.action, c.size, c.exact), c.expected) << c.ext << " " << c.size;
    // The format picked last becomes the default for unknown names.
    EXPECT_EQ(s->GetCodec("bmp", eActionSave, 10, true), s.bmp);
    EXPECT_EQ(s->GetCodec("gif", eActionSave, 10, false), s.bmp);
    // The same default serves loading, although BMP was picked for saving: both actions share one
    // list and its first position.
    EXPECT_EQ(s->GetCodec("gif", eActionLoad, 10, false), s.bmp);
}

TEST(FormatRegistry, IsSupportedExtension)
{
    Registry r;
    struct Case { const char* ext; eAction action; bool expected; };
    // Case is ignored, as NEF and TiFf show, and secondary extensions such as rwl count. Raw
    // formats answer for loading but not for saving, and an empty extension is refused instead of
    // matching some format.
    const Case cases[] = {
        {"NEF", eActionLoad, true}, {"NEF", eActionSave, false}, {"", eActionLoad, false},
        {"TiFf", eActionSave, true}, {"gif", eActionLoad, false}, {"rwl", eActionLoad, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r->IsSupportedExtension(c.ext, c.action), c.expected) << c.ext;
}

TEST(FormatRegistry, LoadingFallsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The two counters show which formats were asked. The extension decides who is asked first; a
    // format that does not recognise the content passes the file on, while one that recognises it
    // and then fails ends the search. So "JPEG\n" in b.png costs one PNG and one JPEG call, but
    // "PNG!" in c.png never reaches JPEG.
    struct Case {
        const char* name;
        const char* file;
        QByteArray content;
        bool ok;
        const char* error;
        int pngCalls;
        int jpegCalls;
    };
    const Case cases[] = {
        {"own extension", "a.jpg", "JPEG\nrest", true, "", 0, 1},
        {"JPEG named png", "b.png", "JPEG\nrest", true, "", 1, 1},
        {"damaged PNG stops the chain", "c.png", "PNG!", false, "Read error!", 1, 0},
        {"path without a dot", "nodot", "TIFF\n", true, "", 1, 1},
        {"nobody's file", "d.png", "GIF89a", false, "Bad File Format", 1, 1},
        {"raw name, nobody's file", "e.NEF", "II*\0", false,
         "Camera raw files (Nikon raw format) cannot be opened yet", 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh registry per case keeps the call counts apart and stops the list order left by
        // one case from deciding who is asked first in the next.
        Registry r;
        const QString path = dir.filePath(c.file);
        writeFile(path, c.content);
        // The plane and thumbnail start as 1 by 1, unlike the 4 by 3 plane and 5 by 5 thumbnail
        // expected after a load, so a failed attempt that touched them would be noticed.
        PixelPlane plane(ChannelSet{Channel::Gray}, ctUInt16, SizeT<int>(1, 1));
        shared_ptr<MetaData> md(new MetaData);
        QImage thumbnail(1, 1, QImage::Format_Mono);
        const bool ok = r->LoadPlane(path, plane, md, &thumbnail, nullptr);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(r->lastError(), QString::fromUtf8(c.error)) << c.name;
        EXPECT_EQ(r.png->loadCalls, c.pngCalls) << c.name;
        EXPECT_EQ(r.jpeg->loadCalls, c.jpegCalls) << c.name;
        // Only the successful attempt's results reach the caller; a failure
        // leaves the caller's objects as they were.
        EXPECT_FALSE(md->IsExistSection("/JUNK")) << c.name;
        if (ok) {
            EXPECT_EQ(plane.size, SizeT<int>(4, 3)) << c.name;
            EXPECT_EQ(thumbnail.size(), QSize(5, 5)) << c.name;
            const MetaDataSection::ptr_t& hints = md->GetSection("/TMP/FileHints");
            ASSERT_FALSE(hints.isNull()) << c.name;
            EXPECT_EQ(hints->GetValue("OriginalFilename").toString(), path) << c.name;
            EXPECT_TRUE(md->GetSection("/STD")->GetValue("DateTime").toDateTime().isValid()) << c.name;
        } else {
            EXPECT_EQ(plane.size, SizeT<int>(1, 1)) << c.name;
            EXPECT_EQ(plane.channelType(Channel::Gray), ctUInt16) << c.name;
            EXPECT_EQ(thumbnail.size(), QSize(1, 1)) << c.name;
        }
    }
    Registry r;
    PixelPlane plane;
    shared_ptr<MetaData> md(new MetaData);
    // The path does not exist, so the load must fail with some message; the test leaves its
    // wording open.
    EXPECT_FALSE(r->LoadPlane(dir.filePath("missing.png"), plane, md, nullptr, nullptr));
    EXPECT_FALSE(r->lastError().isEmpty());

    // The braces matter: with parentheses this line would declare a function instead of an object.
    // With no formats at all, a load ends in the same message as a file that no format accepts.
    FileFormatManager empty{FileFormatManager::Formats()};
    writeFile(dir.filePath("x.png"), "PNG\n");
    EXPECT_FALSE(empty.LoadPlane(dir.filePath("x.png"), plane, md, nullptr, nullptr));
    EXPECT_EQ(empty.lastError(), QString("Bad File Format"));
}

// Each load's message is its own: a format that refuses without a word gives
// "Damaged file!", never the text of the file before, and a file that opens
// leaves no message behind.
TEST(FormatRegistry, EveryRefusalHasItsOwnMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("damaged.png"), "PNG!");
    writeFile(dir.filePath("silent.png"), "PNG?");
    writeFile(dir.filePath("good.png"), "PNG\nrest");
    struct Step {
        const char* file;
        bool ok;
        const char* error;
    };
    const Step steps[] = {{"damaged.png", false, "Read error!"}, {"silent.png", false, "Damaged file!"},
                          {"damaged.png", false, "Read error!"}, {"good.png", true, ""},
                          {"silent.png", false, "Damaged file!"}, {"good.png", true, ""}};
    // One registry serves all steps on purpose. If a message survived into the next load,
    // silent.png would report "Read error!" from the step before it, and good.png would not end
    // with an empty message.
    Registry r;
    for (const Step& s : steps) {
        PixelPlane plane;
        shared_ptr<MetaData> md(new MetaData);
        EXPECT_EQ(r->LoadPlane(dir.filePath(s.file), plane, md, nullptr, nullptr), s.ok) << s.file;
        EXPECT_EQ(r->lastError(), QString::fromUtf8(s.error)) << s.file;
    }
}

// A named pipe is never opened: the open would wait for a writer, and the
// file dialog asks about every entry of a folder (a pipe in /tmp froze it).
// Each request runs on a thread of its own; one still waiting after the bound
// fails the test, and a writer that comes and goes lets it end.
TEST(FormatRegistry, NamedPipesAreRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name with an extension points to a format at once, while the bare name gives no such
    // hint, so both ways into the manager are covered.
    for (const char* name : {"pipe.png", "pipe"}) {
        const QByteArray path = QFile::encodeName(dir.filePath(QLatin1String(name)));
        ASSERT_EQ(::mkfifo(path.constData(), 0600), 0) << name;
        Registry r;
        struct Request {
            const char* what;
            std::function<bool()> ask;
        } requests[] = {
            {"LoadPlane", [&] {
                 PixelPlane plane;
                 shared_ptr<MetaData> md(new MetaData);
                 return r->LoadPlane(QString::fromLocal8Bit(path), plane, md, nullptr, nullptr);
             }},
            {"GetImageInfo", [&] {
                 ImageInfoStruct info;
                 return r->GetImageInfo(QString::fromLocal8Bit(path), info);
             }},
            {"GetThumbnailSizes", [&] { return !r->GetThumbnailSizes(QString::fromLocal8Bit(path)).empty(); }},
            {"LoadThumbnail", [&] {
                 QImage image;
                 return r->LoadThumbnail(QString::fromLocal8Bit(path), image, 64, nullptr);
             }},
        };
        for (const Request& q : requests) {
            std::promise<bool> answer;
            std::future<bool> answered = answer.get_future();
            // The thread uses answer and q by reference, so it has to be joined before they go out
            // of scope. Destroying a thread that is still joinable would also end the whole
            // process.
            std::thread asking([&] { answer.set_value(q.ask()); });
            if (answered.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
                // A reader blocked in open() on a pipe goes on once a writer appears, and sees the
                // end of the data when that writer closes. O_NONBLOCK keeps this open from waiting
                // itself: with no reader present it fails, and there is nothing to release.
                const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
                // The join has to come before FAIL(), which returns from the test at once.
                asking.join();
                FAIL() << name << ": " << q.what << " still waited on the pipe after 5 s";
            }
            asking.join();
            EXPECT_FALSE(answered.get()) << name << ": " << q.what;
            EXPECT_EQ(r->lastError(), QString("Can not open file")) << name << ": " << q.what;
        }
    }
}

// A folder is still opened, and its refusal is the open's own text, as before
// the pipes were kept out.
TEST(FormatRegistry, AFolderKeepsTheOpensOwnRefusal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The expected text is taken from a real failed open of the same folder, not written out here,
    // because it comes from the system and can differ between platforms and languages.
    QFile probe(folder);
    ASSERT_FALSE(probe.open(QIODevice::ReadOnly));
    Registry r;
    PixelPlane plane;
    shared_ptr<MetaData> md(new MetaData);
    EXPECT_FALSE(r->LoadPlane(folder, plane, md, nullptr, nullptr));
    EXPECT_EQ(r->lastError(), probe.errorString());
}

TEST(FormatRegistry, DatesFromTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tif");
    writeFile(path, "TIFF\n");
    // The two flags tell whether the dates in /STD must equal those given by the format. With
    // "0000:00:00 00:00:00" both are false: the modification date is still valid but comes from
    // elsewhere, and the creation date is not taken over.
    struct Case { const char* name; QVariant modified; QVariant created; bool fileModified; bool fileCreated; };
    const Case cases[] = {
        {"valid dates win", QString("2001:02:03 04:05:06"), QString("1999:12:31 23:59:58"), true, true},
        {"zero dates are placeholders", QString("0000:00:00 00:00:00"), QString("0000:00:00 00:00:00"), false,
         false},
        {"date-time values", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QVariant(), true, false},
    };
    for (const Case& c : cases) {
        Registry r;
        r.tiff->values = {{"/TMP/IFD0", "DateTime", c.modified}, {"/EXIF", "DateTimeOriginal", c.created}};
        PixelPlane plane;
        shared_ptr<MetaData> md(new MetaData);
        ASSERT_TRUE(r->LoadPlane(path, plane, md, nullptr, nullptr)) << c.name;
        const MetaDataSection::ptr_t& std = md->GetSection("/STD");
        ASSERT_FALSE(std.isNull()) << c.name;
        const QDateTime modified = std->GetValue("DateTime").toDateTime();
        // Checked for each case, including the one with zero dates: a loaded file must end up with
        // a usable modification date.
        EXPECT_TRUE(modified.isValid()) << c.name;
        EXPECT_EQ(modified == QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), c.fileModified) << c.name;
        const QDateTime created = std->GetValue("CreationDate").toDateTime();
        EXPECT_EQ(created == QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), c.fileCreated) << c.name;
    }
    // "/STD" keeps its dates when nothing valid is known.
    shared_ptr<MetaData> md(new MetaData);
    MetaDataSection::ptr_t& std = md->rwGetSection("/STD");
    std.ExclusiveData();
    const QDateTime kept(QDate(2010, 1, 1), QTime(0, 0));
    std->SetValue("DateTime", kept);
    // Two invalid dates stand for "nothing known", and must not overwrite the date set above.
    SetTimeTags(md, QDateTime(), QDateTime());
    EXPECT_EQ(md->GetSection("/STD")->GetValue("DateTime").toDateTime(), kept);
    shared_ptr<MetaData> none;
    // Null metadata must be accepted. There is nothing to compare, so the check is that the call
    // returns.
    SetTimeTags(none, QDateTime(), QDateTime());
}

PixelPlane smallPlane()
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(3, 2));
    return plane;
}

TEST(FormatRegistry, SavingReplacesAtomically)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WarningCapture capture;
    Registry r;
    const QString target = dir.filePath("photo.png");
    writeFile(target, "old");
    // Mode 0600 is narrower than what a new file gets under a common umask (0644 with 022), so a
    // save that lost the old mode would show below.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    // A user's own file with the temporary name is never truncated.
    writeFile(target + ".tmp", "mine");
    FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(target, smallPlane(), shared_ptr<MetaData>());
    ASSERT_FALSE(options.isNull());
    // No format is named in the call: the .png ending of the target selects it.
    EXPECT_EQ(options.get()->format, r.png);
    ASSERT_TRUE(r->Save(options, nullptr)) << r->lastError().toStdString();
    EXPECT_EQ(readFile(target), QByteArray("PNG\nxxxxxx"));
    EXPECT_EQ(readFile(target + ".tmp"), QByteArray("mine"));
    // The same two names as before the save: the temporary file used for it is gone, and the
    // user's .tmp file was not mistaken for it.
    EXPECT_EQ(listFolder(dir.path()), (QStringList{"photo.png", "photo.png.tmp"}));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask 07777 drops the file type bits of st_mode and keeps the permissions along with the
    // set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the private photo stays private";
    EXPECT_EQ(r->lastSavedFile(), target);
    EXPECT_TRUE(r->lastError().isEmpty());
    EXPECT_TRUE(warnings().empty());
}

// Sets the process umask for its lifetime and puts the previous one back.
struct UmaskScope {
    explicit UmaskScope(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous); }
    mode_t previous;
};

TEST(FormatRegistry, SavingKeepsTheTargetsModeWhateverTheUmask)
{
    // Each umask would strip bits of the replaced file's mode if the temporary
    // file kept only what open(2) gave it; a new file gets what the umask allows.
    const struct {
        const char* name;
        mode_t umask;
        int existing;  // -1: no file yet
        mode_t expected;
    } cases[] = {
        {"0644 replaced under umask 077", 077, 0644, 0644},
        {"0664 replaced under umask 022", 022, 0664, 0664},
        {"0600 replaced under umask 022", 022, 0600, 0600},
        {"new file under umask 022", 022, -1, 0644},
        {"new file under umask 077", 077, -1, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Registry r;
        const QString target = dir.filePath("photo.png");
        const QByteArray path = QFile::encodeName(target);
        if (c.existing >= 0) {
            writeFile(target, "old");
            // chmod() is not subject to the umask, so the file starts with exactly the mode of the
            // case.
            ASSERT_EQ(::chmod(path.constData(), mode_t(c.existing)), 0);
        }
        {
            // The scope covers just the two save calls. The temporary folder and the old file are
            // made before it, so a mask such as 077 does not touch the setup.
            UmaskScope mask(c.umask);
            FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(target, smallPlane(), shared_ptr<MetaData>());
            ASSERT_TRUE(r->Save(options, nullptr)) << r->lastError().toStdString();
        }
        EXPECT_EQ(readFile(target), QByteArray("PNG\nxxxxxx"));
        struct stat st;
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
    }
}

TEST(FormatRegistry, ReadOnlyTargetsAreNeverReplaced)
{
    // The owner's write bit is what the user clears to protect a file, so the
    // refusal holds for root too, who may write anything.
    for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0466)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        WarningCapture capture;
        Registry r;
        const QString target = dir.filePath("photo.png");
        const QByteArray path = QFile::encodeName(target);
        writeFile(target, "old");
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
        FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(target, smallPlane(), shared_ptr<MetaData>());
        ASSERT_FALSE(options.isNull());
        EXPECT_FALSE(r->Save(options, nullptr));
        // The message carries the path of the real file. The save through the link below expects
        // this same text, so the link's own name does not appear in it.
        const QString message = QString("The file %1 is read-only.").arg(target);
        EXPECT_EQ(r->lastError(), message);
        EXPECT_EQ(warnings(), (std::vector<QString>{"Error: " + message}));
        EXPECT_TRUE(r.png->savedChannels.isEmpty()) << "the format never wrote";
        EXPECT_EQ(readFile(target), QByteArray("old"));
        EXPECT_EQ(listFolder(dir.path()), (QStringList{"photo.png"})) << "no temporary file either";
        struct stat st;
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        // Through a symbolic link the file it names is the one protected.
        const QString link = dir.filePath("link.png");
        ASSERT_EQ(::symlink(path.constData(), QFile::encodeName(link).constData()), 0);
        options = r->GetNativeSaveOptions(link, smallPlane(), shared_ptr<MetaData>());
        EXPECT_FALSE(r->Save(options, nullptr));
        EXPECT_EQ(r->lastError(), message);
        EXPECT_EQ(readFile(target), QByteArray("old"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        ::chmod(path.constData(), 0600);
    }
}

TEST(FormatRegistry, SavingThroughASymbolicLinkKeepsTheLink)
{
    QTemporaryDir dir;
    Registry r;
    const QString real = dir.filePath("real.png");
    const QString link = dir.filePath("link.png");
    writeFile(real, "old");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
    FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(link, smallPlane(), shared_ptr<MetaData>());
    // Renaming a temporary file onto the link's own path would turn the link into a plain file and
    // leave real.png with its old content. The checks below rule out both.
    ASSERT_TRUE(r->Save(options, nullptr));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), QByteArray("PNG\nxxxxxx"));
    EXPECT_EQ(listFolder(dir.path()), (QStringList{"link.png", "real.png"}));
}

TEST(FormatRegistry, FailedSavesLeaveTheOriginal)
{
    QTemporaryDir dir;
    WarningCapture capture;
    // The scopes below share this file and one warning capture. Every scope builds its own
    // registry, so the switches set in one do not reach the next, and the later ones empty the
    // warnings first.
    const QString target = dir.filePath("photo.png");
    writeFile(target, "old");
    {
        SCOPED_TRACE("failing format");
        Registry r;
        r.png->failSave = true;
        FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(target, smallPlane(), shared_ptr<MetaData>());
        EXPECT_FALSE(r->Save(options, nullptr));
        EXPECT_EQ(r->lastError(), QString("Write error!"));
        EXPECT_EQ(readFile(target), QByteArray("old"));
        EXPECT_EQ(listFolder(dir.path()), (QStringList{"photo.png"}));
        EXPECT_EQ(warnings(), (std::vector<QString>{"Error: Write error!"}));
    }
    {
        SCOPED_TRACE("silent");
        warnings().clear();
        Registry r;
        // Silent mode holds back the announcement, not the refusal: Save still returns false.
        r->SetSilentMode(true);
        r.png->failSave = true;
        FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(target, smallPlane(), shared_ptr<MetaData>());
        EXPECT_FALSE(r->Save(options, nullptr));
        EXPECT_TRUE(warnings().empty());
        EXPECT_EQ(listFolder(dir.path()), (QStringList{"photo.png"}));
    }
    {
        SCOPED_TRACE("other thread");
        warnings().clear();
        Registry r;
        r.png->failSave = true;
        FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(target, smallPlane(), shared_ptr<MetaData>());
        // Starts as true so that the check below fails if the worker never stores a result.
        // Reading it after join() needs no lock.
        bool saved = true;
        std::thread worker([&] { saved = r->Save(options, nullptr); });
        worker.join();
        EXPECT_FALSE(saved);
        EXPECT_TRUE(warnings().empty()) << "a worker's failure is not announced";
        EXPECT_EQ(r->lastError(), QString("Write error!"));
        EXPECT_EQ(listFolder(dir.path()), (QStringList{"photo.png"}));
    }
    // Root is not bound by folder permissions, so the save would succeed and the scope is skipped.
    if (::geteuid() != 0) {
        SCOPED_TRACE("unwritable folder");
        warnings().clear();
        Registry r;
        const QString locked = dir.filePath("locked");
        ASSERT_TRUE(QDir().mkdir(locked));
        writeFile(locked + "/photo.png", "old");
        // Mode 0500 allows listing and entering the folder but not creating files in it, so making
        // the temporary file fails with EACCES. The folder gets 0700 back after the save, so that
        // it can be emptied when dir is destroyed.
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
        FileFormatBase::OptionsPtr options =
            r->GetNativeSaveOptions(locked + "/photo.png", smallPlane(), shared_ptr<MetaData>());
        EXPECT_FALSE(r->Save(options, nullptr));
        EXPECT_EQ(r->lastError(), locked + "/photo.png: " + QString::fromLocal8Bit(std::strerror(EACCES)));
        EXPECT_EQ(warnings().size(), 1u);
        ::chmod(QFile::encodeName(locked).constData(), 0700);
        EXPECT_EQ(listFolder(locked), (QStringList{"photo.png"}));
        EXPECT_EQ(readFile(locked + "/photo.png"), QByteArray("old"));
    }
}

// A save that cannot make its temporary file is refused naming the file the
// user chose, with the reason, and never the temporary name the user did not.
TEST(FormatRegistry, SaveRefusalsNameTheChosenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString taken = dir.filePath("taken");
    ASSERT_TRUE(QDir().mkdir(taken));
    writeFile(taken + "/photo.png", "old");
    // Every temporary name beside the target is in use.
    writeFile(taken + "/photo.png.tmp", "mine");
    // Together with the plain .tmp file this takes 101 names, from .tmp to .tmp100. If the manager
    // tried more names than these, the save would succeed and the EEXIST case would fail.
    for (int i = 1; i <= 100; ++i)
        writeFile(taken + "/photo.png.tmp" + QString::number(i), "mine");
    writeFile(dir.filePath("plain"), "a file, not a folder");
    // Each case gives the errno whose system text must follow the chosen path: ENOENT for a
    // missing folder, ENOTDIR when a path component is a regular file, EEXIST when no free
    // temporary name is left.
    const struct {
        const char* name;
        QString target;
        int error;
    } cases[] = {
        {"missing folder", dir.filePath("gone/photo.png"), ENOENT},
        {"a file in place of the folder", dir.filePath("plain/photo.png"), ENOTDIR},
        {"every temporary name taken", taken + "/photo.png", EEXIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WarningCapture capture;
        Registry r;
        FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(c.target, smallPlane(), shared_ptr<MetaData>());
        // Building the record does not look at the folder, so even an impossible target gets one
        // and the refusal comes from Save.
        ASSERT_FALSE(options.isNull());
        EXPECT_FALSE(r->Save(options, nullptr));
        const QString message = c.target + ": " + QString::fromLocal8Bit(std::strerror(c.error));
        EXPECT_EQ(r->lastError(), message);
        EXPECT_FALSE(r->lastError().contains(".tmp")) << r->lastError().toStdString();
        EXPECT_EQ(warnings(), (std::vector<QString>{"Error: " + message}));
        EXPECT_TRUE(r.png->savedChannels.isEmpty()) << "the format never wrote";
    }
    EXPECT_EQ(readFile(taken + "/photo.png"), QByteArray("old"));
    // The count of 102 is photo.png, its .tmp file and the hundred numbered ones: nothing was
    // added or removed.
    EXPECT_EQ(listFolder(taken).size(), 102);
    EXPECT_EQ(readFile(taken + "/photo.png.tmp"), QByteArray("mine"));
}

TEST(FormatRegistry, SaveWithoutConverterWritesNothing)
{
    QTemporaryDir dir;
    WarningCapture capture;
    Registry r;
    r.png->rgbOnly = true;
    const QString target = dir.filePath("indexed.png");
    writeFile(target, "old");
    PixelPlane indexed(ChannelSet{Channel::Indexed}, ctUInt8, SizeT<int>(4, 4));
    FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(target, indexed, shared_ptr<MetaData>());
    ASSERT_FALSE(options.isNull());
    EXPECT_FALSE(r->Save(options, nullptr));
    EXPECT_FALSE(r->lastError().isEmpty());
    EXPECT_TRUE(r.png->savedChannels.isEmpty()) << "the writer never ran";
    EXPECT_EQ(readFile(target), QByteArray("old"));
    EXPECT_EQ(listFolder(dir.path()), (QStringList{"indexed.png"}));
    EXPECT_EQ(warnings().size(), 1u);
}

TEST(FormatRegistry, SavingIntoADevice)
{
    Registry r;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A device has no name to take an extension from, so the format is given as an argument, and
    // the record's file name stays empty.
    FileFormatBase::OptionsPtr options = r->GetNativeSaveOptions(&buffer, "bmp", smallPlane(), shared_ptr<MetaData>());
    ASSERT_FALSE(options.isNull());
    EXPECT_EQ(options.get()->format, r.bmp);
    EXPECT_TRUE(options.get()->fileName.isEmpty());
    ASSERT_TRUE(r->Save(options, nullptr));
    EXPECT_EQ(bytes, QByteArray("BMP\nxxxxxx"));
    // Nothing was saved under a path, so there is none to report.
    EXPECT_TRUE(r->lastSavedFile().isEmpty());
    // Unlike the inexact lookup in GetCodecReorders, an unknown extension does not fall back to
    // another format here: the caller gets a null record.
    EXPECT_TRUE(r->GetNativeSaveOptions(&buffer, "gif", smallPlane(), shared_ptr<MetaData>()).isNull());
    // A record with neither device nor file name writes nothing anywhere.
    r->SetSilentMode(true);
    // The record is used again with its device removed. Its file name is already empty, so the
    // save has nowhere to write.
    options.get()->device = nullptr;
    EXPECT_FALSE(r->Save(options, nullptr));
    EXPECT_EQ(r->lastError(), QString("Can not open file"));
    // An empty file name with the temporary suffix added would be ".tmp" in the current folder,
    // which must not appear.
    EXPECT_FALSE(QFile::exists(QStringLiteral(".tmp")));
    EXPECT_FALSE(r->Save(FileFormatBase::OptionsPtr(), nullptr));
    // NEF is a known extension that can be loaded but not saved, so it gives a null record just
    // like an unknown one.
    EXPECT_TRUE(r->GetNativeSaveOptions(&buffer, "nef", smallPlane(), shared_ptr<MetaData>()).isNull());
}

} // namespace

} // namespace FormatRegistryTestFile
