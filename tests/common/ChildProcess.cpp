/*
 * Reruns the test executable as a child process and collects its outcome. Entry points register
 * themselves by name during static initialisation; runChild puts one name in the environment, and
 * runRequestedChild, called in the child, looks it up and runs it.
 */
#include "tests/common/ChildProcess.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace OmbriTest {

namespace {

std::map<std::string, ChildMain>& registry()
{
    // Built on first use, because registrations in other source files may run before this file's
    // own statics are initialised.
    static std::map<std::string, ChildMain> mains;
    return mains;
}

} // namespace

ChildMainRegistration::ChildMainRegistration(const char* name, ChildMain main)
{
    registry()[name] = main;
}

bool runRequestedChild(int argc, char** argv, int* exitCode)
{
    const char* name = std::getenv("OMBRI_TEST_CHILD");
    if (!name || !*name)
        return false;
    const auto found = registry().find(name);
    if (found == registry().end()) {
        std::fprintf(stderr, "no child entry point named %s\n", name);
        *exitCode = 2;
        // Still true for an unknown name, so the child exits with 2 instead of running the tests.
        return true;
    }
    *exitCode = found->second(argc, argv);
    return true;
}

ChildResult runChild(const char* name, QProcessEnvironment env, const QStringList& args, int timeoutMs)
{
    env.insert(QStringLiteral("OMBRI_TEST_CHILD"), QString::fromUtf8(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), args);
    ChildResult result;
    if (!process.waitForStarted(timeoutMs))
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A child killed after the timeout also counts as crashed; check finished to tell it from an
    // abort.
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace OmbriTest
