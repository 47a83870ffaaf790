#pragma once
// The user database of the system, for the user's full name.

#include <QString>

namespace Ombri {
namespace Platform {

// The full name of the real user: the GECOS field of the user's record up to the
// first comma, decoded as UTF-8; empty when there is no record or no name.
QString realUserFullName();

} // namespace Platform
} // namespace Ombri
