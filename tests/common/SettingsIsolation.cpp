// The save-option records and the writers read and write the application
// settings; the tests keep them in a folder of their own.
#include <QCoreApplication>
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
        QCoreApplication::setApplicationName(QStringLiteral("test_formats"));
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
