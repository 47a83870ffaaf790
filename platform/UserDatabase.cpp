/*
 * Looks up the record of the process's real user, enlarging the buffer while it is too small, and
 * cuts the full name out of it.
 */
#include "platform/UserDatabase.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Ombri {
namespace Platform {

QString realUserFullName()
{
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    struct passwd record;
    struct passwd* found = nullptr;
    for (;;) {
        int rc = getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_gecos)
            return QString();
        break;
    }
    // pw_gecos points into `buffer`, so the text is copied before the function returns.
    QString gecos = QString::fromUtf8(found->pw_gecos);
    int comma = gecos.indexOf(QLatin1Char(','));
    // "Jo Doe,Room 5" gives "Jo Doe"; without a comma the whole field is the name.
    return comma < 0 ? gecos : gecos.left(comma);
}

} // namespace Platform
} // namespace Ombri
