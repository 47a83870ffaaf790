/*
 * Runs the whole application in child processes and checks the log files that its start-up and
 * messages leave behind. AppSandbox supplies the log folder and the system log file, and the child
 * appRun turns its arguments into Qt messages. Several runs in one sandbox share the folder, so a
 * later run sees the files of the earlier ones. The parent reads the files only after the child
 * has ended.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "app/OmbriApplication.h"
#include "tests/app/AppSandbox.h"
#include "tests/app/FakeSystemLog.h"

namespace StartupLogTestFile {

namespace {

using OmbriTest::AppSandbox;
using OmbriTest::ChildResult;

// Gives empty content for a file that cannot be opened, which expectHeaderThen() then reports as a
// wrong number of lines.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Child: starts the application and logs its arguments after the program path:
// "c:<text>" critical, "i:<text>" info, "w:<text>" warning; "connect" makes a
// connection to a signal that does not exist.
OMBRI_CHILD_MAIN(appRun)
{
    OmbriTest::FakeSystemLog log(qEnvironmentVariable("OMBRI_FAKE_SYSLOG"));
    // The application gets its own copy of the count, because Qt application classes may lower it
    // when they take out arguments they know. The loop keeps using argc.
    int count = argc;
    OmbriApplication app(count, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // Drops the two-character prefix; the result is unused for "connect".
        const QString text = QString::fromUtf8(arg.mid(2));
        if (arg.startsWith("c:"))
            qCritical("%s", qUtf8Printable(text));
        else if (arg.startsWith("i:"))
            qInfo("%s", qUtf8Printable(text));
        else if (arg.startsWith("w:"))
            qWarning("%s", qUtf8Printable(text));
        else if (arg == "connect")
            QObject::connect(&app, SIGNAL(noSuchSignal()), &app, SLOT(quit()));
    }
    return 0;
}

// The lines of a log file's header and the messages after it.
void expectHeaderThen(const QByteArray& content, const QByteArrayList& messages)
{
    const QByteArrayList lines = content.split('\n');
    ASSERT_EQ(lines.size(), 7 + messages.size() + 1) << content.constData();
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "APPLICATION: Clarifex");
    EXPECT_EQ(lines[4], "REVISION:    17.0.2401.18599 app (64bit)");
    ASSERT_TRUE(lines[5].startsWith("DATE:        ")) << lines[5].constData();
    // The label and its padding take 13 characters, and the rest must be an ISO date.
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(lines[5].mid(13)), Qt::ISODate);
    EXPECT_TRUE(date.isValid()) << lines[5].constData();
    // Allows ten minutes in either direction between the child's clock reading and this one.
    EXPECT_LE(qAbs(date.secsTo(QDateTime::currentDateTime())), 600);
    EXPECT_EQ(lines[6], "");
    for (int i = 0; i < messages.size(); ++i)
        EXPECT_EQ(lines[7 + i], messages[i]);
    EXPECT_EQ(lines.last(), "");
}

TEST(StartupLog, OneHeaderPerRunNeverInTheSystemLog)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // The last text brings its own line feed, which must not produce an empty line in the file.
    const ChildResult child = box.run("appRun", {QStringLiteral("c:first"), QStringLiteral("w:dropped"),
                                                 QStringLiteral("i:second"), QStringLiteral("c:third\n")});
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const QString path = box.logFolder() + QStringLiteral("/Ombri_1.log");
    expectHeaderThen(readFile(path), {" C: first", "U[4] :second", " C: third"});
    // Standard error: the log file's path framed, then what the file got.
    const QByteArray framed = "\n* * *\n" + QFile::encodeName(path) + "\n* * *\n";
    ASSERT_TRUE(child.err.startsWith(framed)) << child.err.constData();
    EXPECT_EQ(child.err.count("APPLICATION: "), 1);
    // The file's content must appear on standard error in one piece, header included.
    EXPECT_TRUE(child.err.contains(readFile(path)));
    EXPECT_EQ(readFile(box.systemLog()), QByteArray(" C: first\nU[4] :second\n C: third\n"));
}

TEST(StartupLog, TwoRunsTwoFilesSilentRunLeavesItsNumberFree)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    ASSERT_EQ(box.run("appRun", {QStringLiteral("c:run one")}).exitCode, 0);
    // This run is due number 2 but writes nothing, so no file appears and the third run gets
    // number 2 again.
    ASSERT_EQ(box.run("appRun", {QStringLiteral("w:only a warning")}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(box.logFolder() + QStringLiteral("/Ombri_2.log")));
    ASSERT_EQ(box.run("appRun", {QStringLiteral("c:run three")}).exitCode, 0);

    const QStringList files = QDir(box.logFolder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({QStringLiteral("Ombri_1.log"), QStringLiteral("Ombri_2.log")}));
    expectHeaderThen(readFile(box.logFolder() + QStringLiteral("/Ombri_1.log")), {" C: run one"});
    expectHeaderThen(readFile(box.logFolder() + QStringLiteral("/Ombri_2.log")), {" C: run three"});
}

// Qt reports a failed connection as a warning; the program must not run past it.
TEST(StartupLog, FailedConnectionEndsTheProgram)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // The failed connection makes Qt send a warning that starts with "QObject::connect: ". The
    // handler ends the process on it, so the third argument is never logged.
    const ChildResult child = box.run("appRun", {QStringLiteral("c:before"), QStringLiteral("connect"),
                                                 QStringLiteral("c:never written")});
    ASSERT_TRUE(child.finished);
    EXPECT_TRUE(child.crashed);
    const QByteArray content = readFile(box.logFolder() + QStringLiteral("/Ombri_1.log"));
    const QByteArrayList lines = content.split('\n');
    // The first message after the header has index 7 and the fatal one index 8, so at least nine
    // lines are needed.
    ASSERT_GE(lines.size(), 9) << content.constData();
    EXPECT_EQ(lines[7], " C: before");
    EXPECT_TRUE(lines[8].startsWith(" F: QObject::connect: ")) << lines[8].constData();
    EXPECT_FALSE(content.contains("never written"));
}

TEST(StartupLog, StartUpRotatesTheLogFolder)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    ASSERT_TRUE(QDir().mkpath(box.logFolder()));
    for (int n = 1; n <= 60; ++n) {
        QFile file(box.logFolder() + QStringLiteral("/Ombri_%1.log").arg(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The run has to log something, as a silent one creates no file. Rotation deletes 1 to 11 and
    // keeps the 49 files from 12 to 60, and Ombri_61.log brings the folder to 50.
    ASSERT_EQ(box.run("appRun", {QStringLiteral("c:x")}).exitCode, 0);
    const QStringList files = QDir(box.logFolder()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 50);
    EXPECT_FALSE(files.contains(QStringLiteral("Ombri_11.log")));
    EXPECT_TRUE(files.contains(QStringLiteral("Ombri_12.log")));
    EXPECT_TRUE(files.contains(QStringLiteral("Ombri_61.log")));
}

} // namespace

} // namespace StartupLogTestFile
