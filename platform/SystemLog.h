#pragma once
// The system log (syslog(3) on Linux), behind an interface that tests replace.

#include <QByteArray>

namespace Ombri {
namespace Platform {

class SystemLog
{
public:
    virtual ~SystemLog();
    // Writes one message, UTF-8 text. Called from any thread.
    virtual void write(const QByteArray& text) = 0;
};

// The system log in use: the one installed with setSystemLog, else the
// process's syslog(3).
SystemLog& systemLog();

// Installs a replacement (null restores syslog(3)) and returns the one it
// replaces (null for syslog(3)). The caller keeps ownership and keeps the object
// alive while it is installed.
SystemLog* setSystemLog(SystemLog* log);

} // namespace Platform
} // namespace Ombri
