#pragma once

#include <map>

#include <QColor>

#include "style/Skin.h"

namespace Ombri {
namespace Style {

// The extended theme colours: an ordered map from colour id to a 32-bit ARGB
// value (alpha in the top byte). Empty when constructed.
class ExtendedPalette
{
public:
    ExtendedPalette() = default;

    // Stores the colour's ARGB value under the id, inserting or replacing.
    void setColor(Skin::ColorId id, const QColor& color);
    // The stored colour with its alpha, or `fallback` unchanged without an entry.
    QColor getColor(Skin::ColorId id, const QColor& fallback) const;

    bool contains(Skin::ColorId id) const { return m_colors.count(id) != 0; }
    int count() const { return static_cast<int>(m_colors.size()); }

private:
    std::map<int, QRgb> m_colors;
};

} // namespace Style
} // namespace Ombri
