#include "style/OmbriOldStyle.h"

namespace Ombri {
namespace Style {

OmbriOldStyle::OmbriOldStyle()
    : QProxyStyle(static_cast<QStyle*>(nullptr))
{
    setObjectName(QStringLiteral("OmbriOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
}

QString OmbriOldStyle::prefix() const
{
    return property("ResourcePath").toString();
}

} // namespace Style
} // namespace Ombri
