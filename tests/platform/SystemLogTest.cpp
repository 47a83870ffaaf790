#include <QByteArray>

#include <gtest/gtest.h>

#include "platform/SystemLog.h"

namespace SystemLogTestFile {

namespace {

// Conversion characters in a message are text: were the message the format,
// %n would write through a stray pointer and %s read through one.
TEST(SystemLog, TextIsNotTheFormat)
{
    Ombri::Platform::SystemLog& log = Ombri::Platform::systemLog();
    log.write(QByteArray("test message %s%s%s%n%n%s%x"));
    SUCCEED();
}

class Recorder : public Ombri::Platform::SystemLog
{
public:
    void write(const QByteArray& text) override { last = text; }
    QByteArray last;
};

TEST(SystemLog, ReplacementAndRestore)
{
    Ombri::Platform::SystemLog& real = Ombri::Platform::systemLog();
    Recorder recorder;
    EXPECT_EQ(Ombri::Platform::setSystemLog(&recorder), nullptr);
    Ombri::Platform::systemLog().write("x");
    EXPECT_EQ(recorder.last, QByteArray("x"));
    EXPECT_EQ(Ombri::Platform::setSystemLog(nullptr), &recorder);
    EXPECT_EQ(&Ombri::Platform::systemLog(), &real);
}

} // namespace

} // namespace SystemLogTestFile
