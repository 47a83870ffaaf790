/*
 * Compares the folders and the user name from Locations with what Qt and the system's user
 * database report. The folder tests ask QStandardPaths for the same location and need its test
 * mode, which keeps the application data path under a .qttest folder. The name is checked twice,
 * once through getpwuid in this process and once through the getent command, both times cutting
 * the GECOS field at its first comma.
 */
#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include "utils/Locations.h"

namespace LocationsTestFile {

namespace {

using Ombri::Locations;

std::string str(const QString& s)
{
    // GoogleTest prints std::string as readable text, which it does not do for a QString by
    // itself.
    return s.toStdString();
}

QString firstOf(QStandardPaths::StandardLocation type)
{
    // Qt lists the locations in order of priority; an empty list becomes an empty string instead
    // of a call to first() on nothing.
    const QStringList all = QStandardPaths::standardLocations(type);
    return all.isEmpty() ? QString() : all.first();
}

TEST(Locations, TestModeKeepsTheAppDataFolderAwayFromTheUsersFiles)
{
    // The test main turns the test mode on; the folder must follow it.
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    const QString folder = Locations::currentUserAppDataFolder();
    EXPECT_EQ(str(folder), str(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_TRUE(folder.contains(QLatin1String("/.qttest/"))) << str(folder);
    EXPECT_TRUE(QDir::isAbsolutePath(folder));
}

struct FolderCase {
    const char* name;
    QString (*get)();
    QStandardPaths::StandardLocation type;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class UserFolder : public ::testing::TestWithParam<FolderCase> {
};

TEST_P(UserFolder, IsTheFirstStandardLocation)
{
    const FolderCase c = GetParam();
    EXPECT_EQ(str(c.get()), str(firstOf(c.type)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFolder,
    ::testing::Values(FolderCase{"documents", &Locations::userDocumentsFolder, QStandardPaths::DocumentsLocation},
                      FolderCase{"desktop", &Locations::userDesktopFolder, QStandardPaths::DesktopLocation},
                      FolderCase{"pictures", &Locations::userPicturesFolder, QStandardPaths::PicturesLocation}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// The GECOS field of the real user, read here with the plain getpwuid.
bool gecosOfRealUser(QByteArray& gecos)
{
    // The lookup uses the real user id, not the effective one. The returned record is static
    // storage that a later call may overwrite, so the field is copied out before returning.
    const struct passwd* pw = getpwuid(getuid());
    if (!pw)
        return false;
    gecos = pw->pw_gecos ? QByteArray(pw->pw_gecos) : QByteArray();
    return true;
}

TEST(Locations, RealUserNameIsTheGecosFullName)
{
    QByteArray gecos;
    const QString name = Locations::getRealUserName();
    // A user id without an entry in the database must give an empty name.
    if (!gecosOfRealUser(gecos)) {
        EXPECT_TRUE(name.isEmpty());
        return;
    }
    // GECOS may hold further comma-separated fields: "Guest,Room 1" gives "Guest", and a field
    // without a comma is taken whole.
    const int comma = gecos.indexOf(',');
    const QByteArray fullName = comma < 0 ? gecos : gecos.left(comma);
    EXPECT_EQ(str(name), str(QString::fromUtf8(fullName)));
    EXPECT_FALSE(name.contains(QLatin1Char(',')));
}

TEST(Locations, RealUserNameAgreesWithGetent)
{
    QProcess getent;
    getent.start(QStringLiteral("getent"), {QStringLiteral("passwd"), QString::number(getuid())});
    // waitForFinished also returns false when the program could not be started, so a system
    // without getent skips the test.
    if (!getent.waitForFinished(10000) || getent.exitStatus() != QProcess::NormalExit || getent.exitCode() != 0)
        GTEST_SKIP() << "getent passwd is not available here";
    // name:password:uid:gid:gecos:home:shell
    const QList<QByteArray> record = getent.readAllStandardOutput().trimmed().split(':');
    // split keeps empty parts, so an empty GECOS field still leaves the others in place. The check
    // must stop the test before record[4] is read.
    ASSERT_GE(record.size(), 7);
    const QByteArray gecos = record[4];
    const int comma = gecos.indexOf(',');
    EXPECT_EQ(str(Locations::getRealUserName()), str(QString::fromUtf8(comma < 0 ? gecos : gecos.left(comma))));
}

} // namespace

} // namespace LocationsTestFile
