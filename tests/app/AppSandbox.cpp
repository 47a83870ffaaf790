/*
 * Gives a child process a folder tree of its own and lets a test prepare and inspect the settings
 * in it. The constructor makes the folders, the setters write INI files before a run, and run
 * points the child's environment at the tree. What the child prints comes back in the ChildResult,
 * and childValues turns such output into a map. userValue reads a setting afterwards.
 */
#include "tests/app/AppSandbox.h"

#include <QDir>
#include <QSettings>

namespace OmbriTest {

AppSandbox::AppSandbox()
{
    for (const char* folder : {"home", "data", "config", "sysconfig", "runtime"})
        QDir().mkpath(path(QLatin1String(folder)));
    // The XDG runtime folder has to be private to its owner.
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void AppSandbox::setUserValue(const QString& key, const QString& value) const
{
    // The object is local, so its destructor writes the value to disk before a child can start.
    QSettings settings(userSettings(), QSettings::IniFormat);
    settings.setValue(key, value);
}

void AppSandbox::setSystemValue(const QString& key, const QString& value) const
{
    QSettings settings(systemSettings(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString AppSandbox::userValue(const QString& key) const
{
    QSettings settings(userSettings(), QSettings::IniFormat);
    return settings.value(key).toString();
}

ChildResult AppSandbox::run(const char* child, const QStringList& args, const QStringList& extraEnv) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("sysconfig")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("OMBRI_FAKE_SYSLOG"), systemLog());
    env.insert(QStringLiteral("OMBRI_SANDBOX"), path(QString()));
    // Entries have the form NAME=value and come last, so a test can override the settings above.
    // Further equals signs stay in the value.
    for (const QString& entry : extraEnv) {
        const int equals = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return runChild(child, env, args);
}

QMap<QString, QString> childValues(const QByteArray& out)
{
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        // Skips lines with no equals sign or an empty key. For a repeated key the last line wins.
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

} // namespace OmbriTest
