/*
 * Builds the record of one directory entry and works out what the current process may do with it.
 * The display name is computed at construction, while the permissions wait until permissions() is
 * first called after setPermissionsOf(), since they need the entry's stat. PFileExtInfo wraps the
 * record in a shared pointer that its constructors always fill.
 */
#include "filedialog/FileExtInfo.h"

#include "filedialog/DisplayPath.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

FileExtInfo::FileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon)
    : m_info(info), m_icon(icon), m_type(type), m_displayName(GetDisplayName(info))
{
}

QFile::Permissions TranslatePermissions(const QFileInfo& info, uint uid, uint gid)
{
    // Only the owner, group and other bits, which come with the entry's stat:
    // the user bits of QFileInfo would cost three access() calls per entry,
    // and they are recomputed here anyway.
    static const QFile::Permission kModeBits[] = {QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner,
                                                   QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup,
                                                   QFile::ReadOther, QFile::WriteOther, QFile::ExeOther};
    QFile::Permissions p;
    for (QFile::Permission bit : kModeBits)
        if (info.permission(bit))
            p |= bit;
    const bool owner = info.ownerId() == uid;
    const bool group = info.groupId() == gid;
    // Grants a user bit if others have it, or if the owner or group has it and the id matches. For
    // mode 0640, another owner and a matching group, ReadUser is set and WriteUser is not.
    auto grant = [&](QFile::Permission other, QFile::Permission own, QFile::Permission grp, QFile::Permission user) {
        if ((p & other) || ((p & own) && owner) || ((p & grp) && group))
            p |= user;
    };
    grant(QFile::ReadOther, QFile::ReadOwner, QFile::ReadGroup, QFile::ReadUser);
    grant(QFile::WriteOther, QFile::WriteOwner, QFile::WriteGroup, QFile::WriteUser);
    grant(QFile::ExeOther, QFile::ExeOwner, QFile::ExeGroup, QFile::ExeUser);
    return p;
}

int FileExtInfo::permissions() const
{
    // The members are mutable so that this const getter can store the result; later calls return
    // it without another stat.
    if (m_permissionsPending) {
        m_permissions = int(TranslatePermissions(m_info, m_uid, m_gid));
        m_permissionsPending = false;
    }
    return m_permissions;
}

bool FileExtInfo::isSystem() const
{
    // exists() follows the link to its target while isSymLink() looks at the link itself, so both
    // hold just for a dangling link.
    return !m_info.exists() && m_info.isSymLink();
}

PFileExtInfo::PFileExtInfo() : std::shared_ptr<FileExtInfo>(std::make_shared<FileExtInfo>(QFileInfo(), QString(), QIcon()))
{
}

PFileExtInfo::PFileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon)
    : std::shared_ptr<FileExtInfo>(std::make_shared<FileExtInfo>(info, type, icon))
{
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
