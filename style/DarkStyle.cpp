/*
 * Runs after the OmbriStyle constructor and overwrites its object name and resource folder.
 */
#include "style/DarkStyle.h"

#include <QVariant>

namespace Ombri {
namespace Style {

DarkStyle::DarkStyle()
{
    setObjectName(QStringLiteral("DarkStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/DarkStyle/"));
}

} // namespace Style
} // namespace Ombri
