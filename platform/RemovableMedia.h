#pragma once
// Where removable volumes appear on Linux: the desktop's automounters mount a
// stick or a disc as a direct child of /media/<user> or /run/media/<user>. The
// file dialog asks these functions wherever the design looks at "/Volumes".

#include <QString>
#include <QStringList>

namespace Ombri {
namespace Platform {

// The login name of the real user (empty when the user database has no record).
QString realUserName();

// /media/<user> and /run/media/<user>, in this order.
QStringList removableMediaRoots();

// True when `path` (absolute, with or without a trailing "/") is a direct child
// of one of the removable-media roots: /media/<user>/USB is, /media/cdrom and
// /media/<user>/USB/sub are not.
bool isRemovableMediaMount(const QString& path);

// For tests: the user whose roots are answered; an empty name restores the
// real user. Call on one thread only, before the roots are asked for.
void setRemovableMediaUser(const QString& user);
// For tests: a folder that stands for "/" in both roots (empty: none), so that
// volumes can be made in a temporary folder. Same rules as above.
void setRemovableMediaPrefix(const QString& prefix);

} // namespace Platform
} // namespace Ombri
