/*
 * Two tables drive these tests: one sets up a folder, rotates it and compares the returned path
 * and the files left; the other reads the number out of a single file name. File names are handled
 * as raw bytes throughout, so names that Qt cannot decode can be created and found again. The row
 * data is plain text with one name a line, which range() generates and split() turns into sets.
 * Each rotation row works in its own temporary folder, so rows do not affect each other.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>

#include "app/LogFolder.h"

namespace LogFolderTestFile {

namespace {

using Ombri::LogFolder;

// Ends every name with a line feed, so more names can be appended directly: range("Ombri_", 1, 2)
// gives "Ombri_1.log\nOmbri_2.log\n". The empty piece this leaves at the end is dropped by
// split().
QByteArray range(const char* prefix, int first, int last, const char* suffix = ".log")
{
    QByteArray names;
    for (int n = first; n <= last; ++n)
        names += QByteArray(prefix) + QByteArray::number(n) + suffix + '\n';
    return names;
}

// The names of the files in a folder, as bytes.
QSet<QByteArray> listing(const QString& folder)
{
    QSet<QByteArray> names;
    // A missing folder, or a plain file at that path, cannot be opened here and gives the empty
    // set, which is what the rows for those cases expect.
    DIR* stream = ::opendir(QFile::encodeName(folder).constData());
    if (!stream)
        return names;
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(stream);
    return names;
}

QSet<QByteArray> split(const QByteArray& lines)
{
    QSet<QByteArray> names;
    for (const QByteArray& name : lines.split('\n'))
        if (!name.isEmpty())
            names.insert(name);
    return names;
}

enum class Folder {
    Plain,
    // Longer than any fixed path buffer of the old design (2,048 bytes).
    Long,
    // A file where the folder should be: unreadable as a folder, even to root.
    File,
    Missing,
};

struct RotationCase {
    const char* name;
    QByteArray files;   // one name a line
    QByteArray deleted; // one name a line
    const char* next;   // the new log file's name
    Folder folder;
};

class Rotation : public ::testing::TestWithParam<RotationCase> {
};

TEST_P(Rotation, DeletesTheOldestAndNumbersTheNext)
{
    const RotationCase c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QString folder = temp.filePath(QStringLiteral("Logs"));
    switch (c.folder) {
    case Folder::Long:
        // Each turn adds 201 characters, a slash and a 200-character name, until the path has at
        // least 2600. The names stay short because file systems commonly limit a single name to
        // 255 bytes.
        while (folder.size() < 2600)
            folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        ASSERT_TRUE(QDir().mkpath(folder));
        break;
    case Folder::File: {
        // Opening creates the empty file, and leaving the block closes it before rotate() runs.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        break;
    }
    case Folder::Missing:
        break;
    case Folder::Plain:
        ASSERT_TRUE(QDir().mkpath(folder));
        break;
    }
    const QSet<QByteArray> files = split(c.files);
    for (const QByteArray& name : files) {
        // Undecodable names are made through the C library.
        FILE* f = std::fopen((QFile::encodeName(folder) + '/' + name).constData(), "w");
        ASSERT_NE(f, nullptr) << name.constData();
        std::fclose(f);
    }

    const QString next = LogFolder::rotate(folder);

    // A folder that cannot be read still yields a path, with -1 as the number.
    EXPECT_EQ(next, folder + QLatin1Char('/') + QLatin1String(c.next));
    // Equality of the sets catches both a file left behind and one deleted too many.
    EXPECT_EQ(listing(folder), files - split(c.deleted));
    EXPECT_FALSE(QFileInfo(next).isFile()) << "the file is created by the first message";
}

// Of the files that count, the highest 49 stay, so the new log makes 50. Names that do not count
// are neither deleted nor included in that total: in OnlyOtherFilesAreLeftAlone 55 numbered files
// lose 6, while notes.txt and the .bak file remain. The next number is one above the highest that
// counts; 2147483647 is passed over, having no successor in an int, so 4 leads to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    ::testing::Values(
        RotationCase{"SixtyFilesKeepFortyNine", range("Ombri_", 1, 60), range("Ombri_", 1, 11), "Ombri_61.log",
                     Folder::Plain},
        RotationCase{"FiftyFilesLoseOne", range("Ombri_", 1, 50), "Ombri_1.log", "Ombri_51.log", Folder::Plain},
        RotationCase{"FortyNineFilesStay", range("Ombri_", 1, 49), "", "Ombri_50.log", Folder::Plain},
        RotationCase{"RpcFilesCount", "Ombri_3.log\nOmbriRPC_9.log", "", "Ombri_10.log", Folder::Plain},
        RotationCase{"SameNumberTwice", "Ombri_7.log\nOmbriRPC_7.log", "", "Ombri_8.log", Folder::Plain},
        RotationCase{"AnyFourCharactersAfterTheNumber", "Ombri_5.txt", "", "Ombri_6.log", Folder::Plain},
        RotationCase{"OtherNamesDoNotCount",
                     "Ombri_5.log.bak\nOmbri_x.log\nOmbri_.log\nOmbri_xabcd\nOmbriRPC_abcd\nombri_4.log\nOmbri5.log",
                     "", "Ombri_1.log", Folder::Plain},
        RotationCase{"NoNextNumberPastTheIntRange", "Ombri_2147483647.log\nOmbri_99999999999.log\nOmbri_4.log", "",
                     "Ombri_5.log", Folder::Plain},
        RotationCase{"LastNumberThatHasANext", "Ombri_2147483646.log", "", "Ombri_2147483647.log", Folder::Plain},
        RotationCase{"UndecodableNameIsSkipped", "Ombri_3.log\nOmbri_70\xff\xfe\xfd\xfc", "", "Ombri_4.log",
                     Folder::Plain},
        RotationCase{"OnlyOtherFilesAreLeftAlone",
                     range("Ombri_", 1, 55) + "notes.txt\nOmbri_5.log.bak\n", range("Ombri_", 1, 6), "Ombri_56.log",
                     Folder::Plain},
        RotationCase{"EmptyFolder", "", "", "Ombri_1.log", Folder::Plain},
        RotationCase{"LongFolderPath", range("Ombri_", 1, 51), range("Ombri_", 1, 2), "Ombri_52.log", Folder::Long},
        RotationCase{"UnreadableFolder", "", "", "Ombri_-1.log", Folder::File},
        RotationCase{"MissingFolder", "", "", "Ombri_-1.log", Folder::Missing}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

struct NumberCase {
    const char* name;
    const char* file;
    bool counts;
    // Compared only when counts is true.
    int number;
};

class LogNumber : public ::testing::TestWithParam<NumberCase> {
};

TEST_P(LogNumber, ReadFromTheName)
{
    const NumberCase c = GetParam();
    // A value no row expects, so a call that reports success without storing a number fails below.
    int number = 12345;
    EXPECT_EQ(LogFolder::numberOf(QByteArray(c.file), &number), c.counts);
    if (c.counts)
        EXPECT_EQ(number, c.number);
}

// Four characters must follow the number: .log does, .logx has five and .lo three. A negative
// number can count, which admits the Ombri_-1.log that rotate() names for an unreadable folder.
// The highest number that counts is 2147483646, since the next file needs one more.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogNumber,
    ::testing::Values(NumberCase{"Plain", "Ombri_12.log", true, 12}, NumberCase{"Rpc", "OmbriRPC_9.log", true, 9},
                      NumberCase{"MinusOne", "Ombri_-1.log", true, -1},
                      NumberCase{"ShortestName", "Ombri_1.log", true, 1},
                      NumberCase{"TooShort", "Ombri_.log", false, 0},
                      NumberCase{"NoDigits", "Ombri_xabcd", false, 0},
                      NumberCase{"FiveAfterTheNumber", "Ombri_5.logx", false, 0},
                      NumberCase{"ThreeAfterTheNumber", "Ombri_55.lo", false, 0},
                      NumberCase{"IntMaxHasNoNext", "Ombri_2147483647.log", false, 0},
                      NumberCase{"BelowIntMin", "Ombri_-2147483649.log", false, 0},
                      NumberCase{"PastLong", "Ombri_99999999999999999999.log", false, 0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

} // namespace

} // namespace LogFolderTestFile
