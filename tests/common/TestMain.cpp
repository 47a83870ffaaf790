// Entry point of every test executable.
#include <QApplication>
#include <QStandardPaths>
#include <QTextCodec>

#include <gtest/gtest.h>

#include "tests/common/ChildProcess.h"

#include <cstdlib>
#include <string>
#include <vector>

// Qt's offscreen platform keeps its screen objects until process exit, and
// OpenSSL (loaded by the network warm-up of the application object) keeps
// per-thread and global state it frees only in part; the leak checker of the
// sanitizer builds should not count them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Gui.so\nleak:libQt5Widgets.so\nleak:libcrypto.so\nleak:libssl.so\n";
}

// The sanitizer runtime's own record of each thread's dynamic TLS blocks is
// not needed by the leak check (the blocks are heap blocks reached through
// the C library's tables), and with this C library it sometimes records a
// block's bounds from bytes that are no header at all: the leak check then
// scans a wild range and dies ("Tracer caught signal 11"), now and then, on
// whichever thread had such a block.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// OMBRI_TEST_SOURCES=<part>[,<part>...][,!<part>...]: run only the tests
// defined in source files whose path contains one of the plain parts and none
// of the parts marked with '!' (a second run of one folder's tests under other
// settings, inside an executable that holds several folders).
static void restrictToSources()
{
    const char* value = std::getenv("OMBRI_TEST_SOURCES");
    if (!value || !*value)
        return;
    // A death test's child (re-executed with the "threadsafe" style) is given
    // the one test it is to run; a filter of the whole folder would run every
    // test before it in the child once more.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty())
        return;
    std::vector<std::string> wanted, unwanted;
    std::string list(value);
    for (std::size_t pos = 0; pos <= list.size();) {
        std::size_t end = list.find(',', pos);
        if (end == std::string::npos)
            end = list.size();
        const std::string part = list.substr(pos, end - pos);
        if (!part.empty() && part[0] == '!')
            unwanted.push_back(part.substr(1));
        else if (!part.empty())
            wanted.push_back(part);
        pos = end + 1;
    }
    auto contains = [](const std::string& file, const std::vector<std::string>& parts) {
        for (const std::string& p : parts)
            if (!p.empty() && file.find(p) != std::string::npos)
                return true;
        return false;
    };
    std::string filter;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            const std::string file = info.file() ? info.file() : "";
            if ((!wanted.empty() && !contains(file, wanted)) || contains(file, unwanted))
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
    // A rerun of this executable for one test's child process: it makes its
    // own application object, folders and settings.
    int childExit = 0;
    if (OmbriTest::runRequestedChild(argc, argv, &childExit))
        return childExit;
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
