/*
 * Replaces the base constructor's object name and folder; later prefix() calls return this one.
 */
#include "style/MidStyle.h"

#include <QVariant>

namespace Ombri {
namespace Style {

MidStyle::MidStyle()
{
    setObjectName(QStringLiteral("MidStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/MidStyle/"));
}

} // namespace Style
} // namespace Ombri
