#pragma once
// The information record of one file-system entry, shared by the file dialog's
// information gatherer and the model's node: the entry as listed, its icon and
// type text, its display name, the permissions this process has, and its image
// information, which the gatherer fills in place on the GUI thread once read.

#include <QFileInfo>
#include <QIcon>
#include <QString>

#include <memory>

#include "fileformat/ImageInfoStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileExtInfo {
public:
    FileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon);

    const QFileInfo& fileInfo() const { return m_info; }
    QIcon icon() const { return m_icon; }
    QString type() const { return m_type; }
    QString displayName() const { return m_displayName; }
    // The shared holder: later updates are seen through it.
    PImageInfoStruct imageInfo() const { return m_imageInfo; }
    int permissions() const { return m_permissions; }
    void setPermissions(int bits) { m_permissions = bits; }
    // A symbolic link whose target does not exist.
    bool isSystem() const;
    // Linux file systems tell Photo.jpg and photo.jpg apart.
    bool isCaseSensitive() const { return true; }

private:
    QFileInfo m_info;
    QIcon m_icon;
    QString m_type;
    PImageInfoStruct m_imageInfo;
    int m_permissions = 0;
    QString m_displayName;
};

class PFileExtInfo : public std::shared_ptr<FileExtInfo> {
public:
    // A record of an empty QFileInfo, an empty type and a null icon.
    PFileExtInfo();
    PFileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
