// Entry point of every test executable.
#include <QApplication>
#include <QStandardPaths>
#include <QTextCodec>

#include <gtest/gtest.h>

// Qt's offscreen platform keeps its screen objects until process exit; the leak
// checker of the sanitizer builds should not count them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Gui.so\nleak:libQt5Widgets.so\n";
}

int main(int argc, char** argv)
{
    // The program treats the local 8-bit encoding as UTF-8 whatever the locale.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Keep tests away from the user's real folders and settings.
    QStandardPaths::setTestModeEnabled(true);
    // Widgets exist (screen queries, images) but nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
