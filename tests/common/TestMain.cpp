// Entry point of every test executable.
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextCodec>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The program treats the local 8-bit encoding as UTF-8 whatever the locale.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Keep tests away from the user's real folders and settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
