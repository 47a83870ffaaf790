#include "filedialog/FileExtInfo.h"

#include "filedialog/DisplayPath.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

FileExtInfo::FileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon)
    : m_info(info), m_icon(icon), m_type(type), m_displayName(GetDisplayName(info))
{
}

bool FileExtInfo::isSystem() const
{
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
