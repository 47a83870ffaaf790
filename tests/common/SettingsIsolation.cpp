// Linked into the test executables whose code reads or writes the application
// settings (the save-option records and the writers, the upload encoder): the
// tests keep them in a folder of their own.
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dir.reset(new QTemporaryDir);
        QCoreApplication::setOrganizationName(QStringLiteral("OmbriTests"));
        // One store per executable, named after it.
        QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).baseName());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
        QSettings().clear();
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

::testing::Environment* const kSettings = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

} // namespace
