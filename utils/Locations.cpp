#include "utils/Locations.h"

#include <QStandardPaths>
#include <QStringList>

#include "platform/UserDatabase.h"

namespace Ombri {

namespace {

QString firstLocation(QStandardPaths::StandardLocation type)
{
    const QStringList all = QStandardPaths::standardLocations(type);
    return all.isEmpty() ? QString() : all.first();
}

} // namespace

QString Locations::currentUserAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString Locations::userDocumentsFolder()
{
    return firstLocation(QStandardPaths::DocumentsLocation);
}

QString Locations::userDesktopFolder()
{
    return firstLocation(QStandardPaths::DesktopLocation);
}

QString Locations::userPicturesFolder()
{
    return firstLocation(QStandardPaths::PicturesLocation);
}

QString Locations::getRealUserName()
{
    return Platform::realUserFullName();
}

} // namespace Ombri
