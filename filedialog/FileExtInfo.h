#pragma once
// The information record of one file-system entry, shared by the file dialog's
// information gatherer and the model's node: the entry as listed, its icon and
// type text, its display name, the permissions this process has, and its image
// information, which the gatherer fills in place on the GUI thread once read.
// GUI thread only.

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QString>

#include <memory>

#include "fileformat/ImageInfoStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// The entry's permissions with the user bits describing what a process of
// this user and group id may do (owner, group and other bits as they are).
QFile::Permissions TranslatePermissions(const QFileInfo& info, uint uid, uint gid);

class FileExtInfo {
public:
    FileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon);

    const QFileInfo& fileInfo() const { return m_info; }
    QIcon icon() const { return m_icon; }
    QString type() const { return m_type; }
    QString displayName() const { return m_displayName; }
    // The shared holder: later updates are seen through it.
    PImageInfoStruct imageInfo() const { return m_imageInfo; }
    int permissions() const;
    void setPermissions(int bits)
    {
        m_permissions = bits;
        m_permissionsPending = false;
    }
    // The permissions are TranslatePermissions of the entry for this user and
    // group id, worked out when first read: they need the entry's stat, which
    // a listing otherwise never asks for (a folder of many files is merged,
    // filtered and sorted by name without one).
    void setPermissionsOf(uint uid, uint gid)
    {
        m_uid = uid;
        m_gid = gid;
        m_permissionsPending = true;
    }
    // A symbolic link whose target does not exist.
    bool isSystem() const;
    // Linux file systems tell Photo.jpg and photo.jpg apart.
    bool isCaseSensitive() const { return true; }

private:
    QFileInfo m_info;
    QIcon m_icon;
    QString m_type;
    PImageInfoStruct m_imageInfo;
    mutable int m_permissions = 0;
    QString m_displayName;
    mutable bool m_permissionsPending = false;
    uint m_uid = 0;
    uint m_gid = 0;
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
