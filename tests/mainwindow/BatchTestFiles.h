#pragma once
// Real folders for the batch tests: small image files written by Qt's own
// writers, garbage files, folders and links, listings of a tree and the bytes
// of its files before and after a run.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QString>

#include <string>

namespace BatchTestFiles {

// A smooth photo-like picture, different for every seed.
inline QImage photo(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed * 31) % 256, (y * 5 + seed * 17) % 256, ((x + y) * 3 + seed) % 256));
    return image;
}

// Creates `entry` below `root`: "dir/" a folder, "link->target" a symbolic
// link to root + target, "*.jpg" / "*.png" an image (".jpg" also for names
// ending in ".JPG"), "!name" a garbage file called name, any other name a
// text file.
inline bool make(const QString& root, const QString& entry, int seed = 1)
{
    const int arrow = entry.indexOf(QStringLiteral("->"));
    if (arrow >= 0) {
        const QString link = root + QLatin1Char('/') + entry.left(arrow);
        QDir().mkpath(QFileInfo(link).absolutePath());
        return QFile::link(root + QLatin1Char('/') + entry.mid(arrow + 2), link);
    }
    if (entry.endsWith(QLatin1Char('/')))
        return QDir().mkpath(root + QLatin1Char('/') + entry);
    const bool garbage = entry.startsWith(QLatin1Char('!'));
    const QString path = root + QLatin1Char('/') + (garbage ? entry.mid(1) : entry);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lower = path.toLower();
    if (!garbage && (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".png"))))
        return photo(16 + seed, 12 + seed, seed).save(path, lower.endsWith(QLatin1String(".png")) ? "PNG" : "JPG");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(garbage ? QByteArray("this is not an image at all") : QByteArray("text")) > 0;
}

// Every entry below root, relative, folders with a trailing "/", links not
// followed.
inline QSet<QString> tree(const QString& root)
{
    QSet<QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QString rel = QDir(root).relativeFilePath(path);
        if (info.isDir() && !info.isSymLink())
            rel += QLatin1Char('/');
        out.insert(rel);
    }
    return out;
}

// The bytes of every regular file below root (links not followed).
inline QMap<QString, QByteArray> contents(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.insert(QDir(root).relativeFilePath(path), f.readAll());
    }
    return out;
}

inline std::string show(QSet<QString> set)
{
    QStringList list = set.values();
    list.sort();
    return list.join(QStringLiteral(", ")).toStdString();
}

} // namespace BatchTestFiles
