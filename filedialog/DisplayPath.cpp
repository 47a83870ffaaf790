#include "filedialog/DisplayPath.h"

#include <QStringList>

namespace Ombri {
namespace Document {
namespace FileFormat {

QString GetDisplayName(const QString& path)
{
    // The last component, a trailing separator ignored, as a file browser names
    // a folder given with one.
    const QString name = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    if (name.isEmpty() && path.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    return name;
}

QString GetDisplayName(const QFileInfo& info)
{
    // The file name is the last component of the absolute path, except when
    // it is empty, "." or "..", which only the cleaned absolute path resolves.
    // (Every listed entry has a plain name, and splitting its path costs more
    // than the rest of its record.)
    const QString name = info.fileName();
    if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
        return name;
    return GetDisplayName(info.absoluteFilePath());
}

QString GetDisplayPath(const QString& path)
{
    return path;
}

QString GetRelativePath(const QString& base, const QString& path)
{
    if (!path.startsWith(base))
        return QString();
    const int n = path.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
    if (n == 0)
        return QString();
    const QStringList parts = GetDisplayName(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < n)
        return QString();
    return parts.mid(parts.size() - n).join(QLatin1Char('/'));
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
