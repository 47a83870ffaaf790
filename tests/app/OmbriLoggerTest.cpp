/*
 * Sends messages to the log handler and compares what arrives in the log file, on standard error
 * and in a fake system log. Most tests call the handler directly in this process; the concurrent
 * one installs it in Qt and logs through qCritical. Messages that end the process, and one that
 * could block it, run in child processes that get their paths through environment variables. The
 * log file name is state shared by the whole process, so the fixture sets it before each of its
 * tests and clears it afterwards.
 */
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "app/OmbriLogger.h"
#include "tests/app/FakeSystemLog.h"
#include "tests/app/StderrCapture.h"
#include "tests/common/ChildProcess.h"

namespace OmbriLoggerTestFile {

namespace {

using OmbriTest::ChildResult;
using OmbriTest::FakeSystemLog;
using OmbriTest::StderrCapture;

// A missing file and an empty one both read as empty, so a test that cares about the difference
// has to check that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void handle(QtMsgType type, const QString& text)
{
    // The empty context carries no source file or line, so the expected texts depend on the type
    // and the message alone.
    const QMessageLogContext context;
    OmbriLogger::ombriMessageOutput(type, context, text);
}

// The header goes once per process in front of its first message; these tests
// look at the messages after it, so the fixture writes a first one elsewhere.
class Handler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        OmbriLogger::SetLogFileName(QFile::encodeName(m_temp.filePath(QStringLiteral("first.log"))).constData());
        // Keeps this message off the real standard error; the destructor puts the stream back when
        // SetUp ends.
        StderrCapture quiet;
        handle(QtCriticalMsg, QStringLiteral("first message of the process"));
        // The message above reached the fake system log too, and the tests compare its whole list.
        m_log.clear();
    }
    // Runs before m_temp is destroyed, so the handler is not left with a name inside a deleted
    // folder.
    void TearDown() override { OmbriLogger::SetLogFileName(nullptr); }

    QTemporaryDir m_temp;
    FakeSystemLog m_log;
};

struct MessageCase {
    const char* name;
    QtMsgType type;
    const char* text;
    const char* written; // to the file, standard error and the system log; empty: nothing
};

class HandlerTable : public Handler, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(HandlerTable, ReachesFileStandardErrorAndSystemLog)
{
    const MessageCase c = GetParam();
    const QByteArray written(c.written);
    // A dropped message must leave no entry at all, not an entry with empty text.
    const QByteArrayList expectedSystemLog = written.isEmpty() ? QByteArrayList() : QByteArrayList{written};

    const QString path = m_temp.filePath(QStringLiteral("Ombri_1.log"));
    OmbriLogger::SetLogFileName(QFile::encodeName(path).constData());
    StderrCapture err;
    handle(c.type, QString::fromUtf8(c.text));
    // take() ends the capture and restores the stream, so each of the three parts below needs a
    // new StderrCapture.
    EXPECT_EQ(err.take(), written);
    EXPECT_EQ(readFile(path), written);
    EXPECT_EQ(QFile::exists(path), !written.isEmpty()) << "no file for a message that writes nothing";
    EXPECT_EQ(m_log.messages(), expectedSystemLog);

    // A file that cannot be opened loses the message; the other two keep it.
    m_log.clear();
    // The folder "missing" is never created, so the open fails.
    const QString unopenable = m_temp.filePath(QStringLiteral("missing/Ombri_2.log"));
    OmbriLogger::SetLogFileName(QFile::encodeName(unopenable).constData());
    StderrCapture err2;
    handle(c.type, QString::fromUtf8(c.text));
    EXPECT_EQ(err2.take(), written);
    EXPECT_FALSE(QFile::exists(unopenable));
    EXPECT_EQ(m_log.messages(), expectedSystemLog);

    // So does no file at all.
    m_log.clear();
    OmbriLogger::SetLogFileName(nullptr);
    StderrCapture err3;
    handle(c.type, QString::fromUtf8(c.text));
    EXPECT_EQ(err3.take(), written);
    EXPECT_EQ(m_log.messages(), expectedSystemLog);
}

// Critical text gets " C: " in front and info text "U[4] :", while plain debug messages and
// warnings vanish. A line feed is added only where the text does not end in one, so "Bad tag\n"
// still gives a single line. Percent signs must come through unchanged, which fails if the text is
// ever used as a format string. The last row is the counterpart of the failed connections in
// FatalDeathTest: the same words later in the text do not make a warning fatal.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerTable,
    ::testing::Values(
        MessageCase{"DebugIsDropped", QtDebugMsg, "chatter", ""},
        MessageCase{"WarningIsDropped", QtWarningMsg, "QFile::open: nothing to worry about", ""},
        MessageCase{"Critical", QtCriticalMsg, "Cannot read file", " C: Cannot read file\n"},
        MessageCase{"CriticalWithItsOwnLineFeed", QtCriticalMsg, "Bad tag\n", " C: Bad tag\n"},
        MessageCase{"CriticalOfSeveralLines", QtCriticalMsg, "one\ntwo", " C: one\ntwo\n"},
        MessageCase{"Info", QtInfoMsg, "hello", "U[4] :hello\n"},
        MessageCase{"FormatCharactersAreText", QtCriticalMsg, "100% %s%n%x", " C: 100% %s%n%x\n"},
        MessageCase{"Utf8", QtCriticalMsg, "Файл «снимок».tif", " C: Файл «снимок».tif\n"},
        MessageCase{"ConnectNotAtTheStart", QtWarningMsg, "see QObject::connect", ""}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST_F(Handler, MessagesAppendToTheFile)
{
    const QString path = m_temp.filePath(QStringLiteral("Ombri_3.log"));
    {
        // The block closes the file, which flushes the buffered text before the handler appends to
        // it.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier\n");
    }
    OmbriLogger::SetLogFileName(QFile::encodeName(path).constData());
    StderrCapture quiet;
    handle(QtCriticalMsg, QStringLiteral("a"));
    handle(QtInfoMsg, QStringLiteral("b"));
    EXPECT_EQ(readFile(path), QByteArray("earlier\n C: a\nU[4] :b\n"));
}

// Eight threads at once: every message reaches the file whole, on its own line.
TEST_F(Handler, ConcurrentMessagesStayWhole)
{
    const QString path = m_temp.filePath(QStringLiteral("Ombri_4.log"));
    OmbriLogger::SetLogFileName(QFile::encodeName(path).constData());
    const int threads = 8;
    const int perThread = 250;
    // Long lines make it more likely that writes which overlap show up as broken lines.
    const QString padding(300, QLatin1Char('x'));
    {
        StderrCapture quiet;
        // The threads log through qCritical, which reaches the handler only while it is installed.
        const QtMessageHandler previous = qInstallMessageHandler(&OmbriLogger::ombriMessageOutput);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([t, &padding] {
                for (int m = 0; m < perThread; ++m)
                    qCritical("thread %d message %d %s", t, m, qUtf8Printable(padding));
            });
        // The workers hold a reference to padding and need the handler installed, so they must
        // finish before either goes away.
        for (std::thread& worker : workers)
            worker.join();
        qInstallMessageHandler(previous);
    }
    const QByteArrayList lines = readFile(path).split('\n');
    QSet<QByteArray> seen;
    int count = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        ++count;
        ASSERT_TRUE(line.startsWith(" C: thread ")) << line.left(60).constData();
        ASSERT_TRUE(line.endsWith(' ' + padding.toLatin1())) << line.left(60).constData();
        seen.insert(line);
    }
    // The total of 8 * 250 = 2000 shows that no message was lost. The set must reach 2000 as well,
    // because each pair of thread and message number is unique and a repeated line would make it
    // smaller.
    EXPECT_EQ(count, threads * perThread);
    EXPECT_EQ(seen.size(), threads * perThread);
    EXPECT_EQ(m_log.messages().size(), threads * perThread);
}

// Child: writes one message (argv[1] the type number, argv[2] the text) to the
// log file named by OMBRI_LOG_FILE; fatal ones abort.
OMBRI_CHILD_MAIN(oneMessage)
{
    if (argc < 3)
        return 2;
    OmbriLogger::SetLogFileName(qgetenv("OMBRI_LOG_FILE").constData());
    // Recording to a file lets the parent read the system log after this process has aborted.
    FakeSystemLog log(qEnvironmentVariable("OMBRI_FAKE_SYSLOG"));
    // A message that ends the process does not return from here, so exit code 0 tells the parent
    // that it failed to abort.
    handle(static_cast<QtMsgType>(std::atoi(argv[1])), QString::fromUtf8(argv[2]));
    return 0;
}

struct FatalCase {
    const char* name;
    QtMsgType type;
    const char* text;
};

class FatalDeathTest : public ::testing::TestWithParam<FatalCase>
{
};

TEST_P(FatalDeathTest, WritesThenAborts)
{
    const FatalCase c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Ombri_1.log"));
    const QString systemLog = temp.filePath(QStringLiteral("syslog"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMBRI_LOG_FILE"), path);
    env.insert(QStringLiteral("OMBRI_FAKE_SYSLOG"), systemLog);
    // The type travels as a decimal number, which the child turns back with atoi.
    const QStringList args{QString::number(static_cast<int>(c.type)), QString::fromUtf8(c.text)};
    const ChildResult child = OmbriTest::runChild("oneMessage", env, args);
    ASSERT_TRUE(child.finished);
    EXPECT_TRUE(child.crashed) << "exit code " << child.exitCode;
    const QByteArray written = " F: " + QByteArray(c.text) + "\n";
    // Only the end is compared, since the child is a new process and its first message has the
    // header in front. The system log is compared whole below, which shows that the header does
    // not go there.
    EXPECT_TRUE(readFile(path).endsWith(written)) << readFile(path).constData();
    EXPECT_TRUE(readFile(path).startsWith("\n\n\nAPPLICATION: Clarifex\n"));
    EXPECT_TRUE(child.err.endsWith(written)) << child.err.constData();
    EXPECT_EQ(readFile(systemLog), written);
}

// A failed connection is fatal whether it arrives as a warning or as a debug message, and it is
// written with the same " F: " prefix as a real fatal one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatalDeathTest,
    ::testing::Values(FatalCase{"Fatal", QtFatalMsg, "Attempt call GPU function from other thread"},
                      FatalCase{"FailedConnectWarning", QtWarningMsg,
                                "QObject::connect: No such signal QObject::nothing()"},
                      FatalCase{"ConnectAsDebug", QtDebugMsg, "QObject::connect: Cannot connect (nullptr)"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

// Child: the system log itself raises a message while the handler writes one.
OMBRI_CHILD_MAIN(nestedMessage)
{
    FakeSystemLog log;
    bool raised = false;
    // Set before the inner message is sent, the flag makes the callback return at once if that
    // message comes back here. Without it the callback could call itself without end.
    log.onWrite = [&raised] {
        if (raised)
            return;
        raised = true;
        handle(QtCriticalMsg, QStringLiteral("raised inside"));
    };
    OmbriLogger::SetLogFileName(qgetenv("OMBRI_LOG_FILE").constData());
    handle(QtCriticalMsg, QStringLiteral("outer"));
    // Reached only if both calls to the handler returned.
    std::printf("done\n");
    return 0;
}

TEST(NestedMessage, RaisedInsideTheHandlerDoesNotDeadlock)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Ombri_1.log"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMBRI_LOG_FILE"), path);
    const ChildResult child = OmbriTest::runChild("nestedMessage", env, {}, 30000);
    ASSERT_TRUE(child.finished) << "the handler waited for itself";
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.out, QByteArray("done\n"));
    EXPECT_TRUE(child.err.contains(" C: raised inside\n"));
    // The outer message must still be the last thing in the file. For the inner one the test asks
    // only that it reached standard error.
    EXPECT_TRUE(readFile(path).endsWith(" C: outer\n"));
}

} // namespace

} // namespace OmbriLoggerTestFile
