// Entry point of every test executable.
#include <QApplication>
#include <QStandardPaths>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Qt's offscreen platform keeps its screen objects until process exit; the leak
// checker of the sanitizer builds should not count them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Gui.so\nleak:libQt5Widgets.so\n";
}

// OMBRI_TEST_SOURCES=<path part>: run only the tests defined in source files
// whose path contains it (a second run of one folder's tests under other
// settings, inside an executable that holds several folders).
static void restrictToSources()
{
    const char* part = std::getenv("OMBRI_TEST_SOURCES");
    if (!part || !*part)
        return;
    std::string filter;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            if (std::string(info.file()).find(part) == std::string::npos)
                continue;
            if (!filter.empty())
                filter += ':';
            filter += std::string(suite.name()) + '.' + info.name();
        }
    }
    // An empty selection must run nothing rather than everything.
    ::testing::GTEST_FLAG(filter) = filter.empty() ? std::string("-*") : filter;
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
    restrictToSources();
    return RUN_ALL_TESTS();
}
