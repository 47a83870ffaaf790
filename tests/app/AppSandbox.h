#pragma once
// A home of its own for a child process that starts the application: temporary
// HOME, XDG data, configuration and system configuration folders, and the
// places where the application keeps its files under them.

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/common/ChildProcess.h"

namespace OmbriTest {

class AppSandbox
{
public:
    AppSandbox();
    bool isValid() const { return m_temp.isValid(); }

    QString path(const QString& relative) const { return m_temp.filePath(relative); }
    QString logFolder() const { return path(QStringLiteral("data/OMBRI/Logs")); }
    // The user's settings store and the system-scope one (an administrator's).
    QString userSettings() const { return path(QStringLiteral("config/OMBRI/Clarifex.conf")); }
    QString systemSettings() const { return path(QStringLiteral("sysconfig/OMBRI/Clarifex.conf")); }
    // The fake system log's record of a child's messages.
    QString systemLog() const { return path(QStringLiteral("syslog")); }

    void setUserValue(const QString& key, const QString& value) const;
    void setSystemValue(const QString& key, const QString& value) const;
    QString userValue(const QString& key) const;

    // Runs a child entry point in the sandbox; extraEnv holds "NAME=value" entries.
    ChildResult run(const char* child, const QStringList& args = QStringList(),
                    const QStringList& extraEnv = QStringList()) const;

private:
    QTemporaryDir m_temp;
};

// The "key=value" lines a child printed.
QMap<QString, QString> childValues(const QByteArray& out);

} // namespace OmbriTest
