#pragma once
// The user's standard folders and full name.

#include <QString>

namespace Ombri {

class Locations
{
public:
    // The per-user folder for application data (~/.local/share by default);
    // callers append "/OMBRI".
    static QString currentUserAppDataFolder();
    // The first of the system's documents, desktop and pictures folders; empty
    // when the system names none.
    static QString userDocumentsFolder();
    static QString userDesktopFolder();
    static QString userPicturesFolder();
    // The full name of the user running the program; empty when the user database
    // has none.
    static QString getRealUserName();
};

} // namespace Ombri
