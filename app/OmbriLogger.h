#pragma once
// The program's one Qt message handler. Debug and warning messages are dropped;
// critical, fatal and info messages go to the system log, the current log file
// and the standard error stream. The first message of a run is preceded by a
// header (application, build revision, date) in the file and on standard error.
// Fatal messages, and warnings about a failed QObject::connect, end the program
// once written.

#include <QString>
#include <QtGlobal>

class OmbriLogger
{
public:
    // The log file later messages append to (local 8-bit encoding, that is
    // UTF-8); the file is created by the first message written. Null clears it.
    static void SetLogFileName(const char* path);

    // The handler for qInstallMessageHandler; safe on any thread. A message
    // raised on a thread while that thread is inside the handler (a warning of
    // the file it writes, a message from the system log) is written to the
    // standard error stream only, so the handler never waits for itself.
    static void ombriMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& msg);
};

// Writes text to the system log (Platform::systemLog()), as data, never as a
// format.
void MyNSLog0(const char* text);
