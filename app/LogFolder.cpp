#include "app/LogFolder.h"

#include <QDir>
#include <QFile>

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "utils/Locations.h"

namespace Ombri {

namespace {

// Files kept besides the new one.
const int kKeptFiles = 49;

bool startsWith(const char* text, const char* prefix, std::size_t* length)
{
    *length = std::strlen(prefix);
    return std::strncmp(text, prefix, *length) == 0;
}

} // namespace

QString LogFolder::defaultPath()
{
    return Locations::currentUserAppDataFolder() + QStringLiteral("/OMBRI/Logs");
}

bool LogFolder::numberOf(const QByteArray& name, int* number)
{
    const char* text = name.constData();
    const std::size_t size = static_cast<std::size_t>(name.size());
    if (size < 11 || std::strlen(text) != size)
        return false;
    std::size_t prefix = 0;
    if (!startsWith(text, "Ombri_", &prefix) && !startsWith(text, "OmbriRPC_", &prefix))
        return false;
    const char* digits = text + prefix;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    if (end == digits || errno == ERANGE)
        return false;
    if (static_cast<std::size_t>(text + size - end) != 4)
        return false;
    // The next run's number must fit an int too.
    if (value < INT_MIN || value >= INT_MAX)
        return false;
    *number = static_cast<int>(value);
    return true;
}

QString LogFolder::rotate(const QString& folder)
{
    const QDir dir(folder);
    const QByteArray encodedFolder = QFile::encodeName(folder);
    DIR* stream = ::opendir(encodedFolder.constData());
    int next = -1;
    if (stream) {
        // What a name in the folder must become as a path, byte for byte.
        const QByteArray base = QFile::encodeName(dir.filePath(QStringLiteral("x"))).chopped(1);
        std::map<int, QString> recorded;
        while (const dirent* entry = ::readdir(stream)) {
            const QByteArray name(entry->d_name);
            int number = 0;
            if (!numberOf(name, &number))
                continue;
            const QString path = dir.filePath(QFile::decodeName(name));
            if (QFile::encodeName(path) != base + name)
                continue; // not the file's name once decoded: it could be neither deleted nor kept apart
            recorded.emplace(number, path); // the first listed keeps its number
        }
        ::closedir(stream);
        while (recorded.size() > static_cast<std::size_t>(kKeptFiles)) {
            QFile::remove(recorded.begin()->second);
            recorded.erase(recorded.begin());
        }
        next = recorded.empty() ? 1 : recorded.rbegin()->first + 1;
    }
    return dir.filePath(QStringLiteral("Ombri_%1.log").arg(next));
}

} // namespace Ombri
