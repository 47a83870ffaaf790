#pragma once
// Tests that need a process of their own (an application object of another
// class than the test runner's, a fresh start-up, an abort) rerun the test
// executable as a child. A child entry point is registered by name with
// OMBRI_CHILD_MAIN; the test starts it with runChild, and the test main runs
// it in place of the tests when OMBRI_TEST_CHILD names it. Its standard output
// and error come back to the test.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace OmbriTest {

using ChildMain = int (*)(int argc, char** argv);

struct ChildMainRegistration {
    ChildMainRegistration(const char* name, ChildMain main);
};

// Runs the child entry point named by OMBRI_TEST_CHILD, if any. Returns false
// when none is named; the exit code then goes to *exitCode.
bool runRequestedChild(int argc, char** argv, int* exitCode);

struct ChildResult {
    bool finished = false; // false: it did not end within the time allowed and was killed
    bool crashed = false;  // ended by a signal (an abort)
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the entry point `name` in a child process of this executable with the
// given environment (OMBRI_TEST_CHILD is added) and arguments.
ChildResult runChild(const char* name, QProcessEnvironment env, const QStringList& args = QStringList(),
                     int timeoutMs = 120000);

} // namespace OmbriTest

#define OMBRI_CHILD_MAIN(name)                                                                          \
    static int name##ChildMain(int argc, char** argv);                                                  \
    static const ::OmbriTest::ChildMainRegistration name##ChildRegistration(#name, &name##ChildMain); \
    static int name##ChildMain(int argc, char** argv)
