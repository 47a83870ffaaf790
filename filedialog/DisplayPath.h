#pragma once
// The names under which the file dialog shows files and folders. Linux has no
// file browser's display names (localised system folders, hidden extensions):
// an item's display name is its plain file name and a path's display form is
// the path itself. The functions keep the shape the dialog relies on.

#include <QFileInfo>
#include <QString>

namespace Ombri {
namespace Document {
namespace FileFormat {

// The display name of one item: its last path component ("/" for the root).
QString GetDisplayName(const QString& path);
// GetDisplayName of the absolute file path.
QString GetDisplayName(const QFileInfo& info);
// The display form of a whole path: the path as given.
QString GetDisplayPath(const QString& path);
// The display form of the part of `path` below `base` (an exact prefix test):
// the item's display name when `path` lies directly in `base`; empty for
// `base` itself, a deeper path or a path outside `base`.
QString GetRelativePath(const QString& base, const QString& path);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
