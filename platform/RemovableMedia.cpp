/*
 * Decides whether a path is a removable volume by comparing its parent folder with two roots built
 * from the user's login name. The roots are built again at each question, so a changed user or
 * prefix takes effect at once.
 */
#include "platform/RemovableMedia.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>

#include <vector>

namespace Ombri {
namespace Platform {

namespace {

QString& userOverride()
{
    static QString user;
    return user;
}

QString& rootPrefix()
{
    static QString prefix;
    return prefix;
}

} // namespace

QString realUserName()
{
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    struct passwd record;
    struct passwd* found = nullptr;
    for (;;) {
        int rc = getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found);
        // ERANGE means the record did not fit: the buffer doubles, from 16384 up to at most 1 MiB,
        // before giving up.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_name)
            return QString();
        return QString::fromUtf8(found->pw_name);
    }
}

QStringList removableMediaRoots()
{
    const QString user = userOverride().isEmpty() ? realUserName() : userOverride();
    // A slash in the name would move the roots to another depth, so no roots are given.
    if (user.isEmpty() || user.contains(QLatin1Char('/')))
        return {};
    const QString& prefix = rootPrefix();
    return {prefix + QStringLiteral("/media/") + user, prefix + QStringLiteral("/run/media/") + user};
}

bool isRemovableMediaMount(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    // "/media/jo/USB/" becomes "/media/jo/USB", whose parent "/media/jo" is then looked up whole.
    QString clean = QDir::cleanPath(path);
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == clean.size() - 1)
        return false;
    const QString parent = clean.left(slash);
    return removableMediaRoots().contains(parent);
}

void setRemovableMediaUser(const QString& user)
{
    userOverride() = user;
}

void setRemovableMediaPrefix(const QString& prefix)
{
    rootPrefix() = prefix;
}

} // namespace Platform
} // namespace Ombri
