/*
 * Packs each colour to 8 bits a channel, so one set with finer channels or another colour model
 * comes back as rounded RGB.
 */
#include "style/ExtendedPalette.h"

namespace Ombri {
namespace Style {

void ExtendedPalette::setColor(Skin::ColorId id, const QColor& color)
{
    m_colors[id] = color.rgba();
}

QColor ExtendedPalette::getColor(Skin::ColorId id, const QColor& fallback) const
{
    const auto it = m_colors.find(id);
    if (it == m_colors.end())
        return fallback;
    return QColor::fromRgba(it->second);
}

} // namespace Style
} // namespace Ombri
