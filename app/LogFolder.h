#pragma once
// The folder of rotating log files: Ombri_<n>.log, one per run that writes a
// message, the oldest deleted so that at most 49 older files remain.

#include <QString>

namespace Ombri {

class LogFolder
{
public:
    // Locations::currentUserAppDataFolder() + "/OMBRI/Logs".
    static QString defaultPath();

    // The number a log file's name carries: "Ombri_" or "OmbriRPC_", a decimal
    // number (as strtol reads it, at least one digit), then exactly four more
    // characters, at least 11 characters in all. False for any other name, and
    // for a number outside the int range or so large that the next one would
    // not fit an int.
    static bool numberOf(const QByteArray& name, int* number);

    // Reads the folder, deletes the lowest-numbered log files until at most 49
    // are left, and returns the path of the next log file: "Ombri_" + (highest
    // number + 1) + ".log", Ombri_1.log when there is none, Ombri_-1.log when
    // the folder cannot be read. The file itself is not created. Of two files
    // with the same number the one listed first counts; a name that does not
    // survive decoding to a path is neither counted nor deleted.
    static QString rotate(const QString& folder);
};

} // namespace Ombri
