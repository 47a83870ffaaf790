#pragma once

// Helpers of the style painting tests: install a theme at a scale, paint
// into an image, read pixels.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include "style/OmbriStyle.h"
#include "style/StyleManager.h"

namespace StyleTestSupport {

struct Theme {
    const char* name;
    double scale;
};

// Every theme at both test scales.
inline const Theme kThemes[] = {{"OmbriStyle", 1.0}, {"MidStyle", 1.0}, {"DarkStyle", 1.0},
                                {"OmbriStyle", 1.5}, {"MidStyle", 1.5}, {"DarkStyle", 1.5}};

inline std::string label(const Theme& t)
{
    return std::string(t.name) + "@" + std::to_string(t.scale);
}

// Installs the theme as the application style; the application owns it.
inline Ombri::Style::OmbriStyle* install(const char* name, double scale)
{
    Ombri::Style::StyleManager::applyStyle(Ombri::Style::StyleManager::createStyle(QLatin1String(name)), scale);
    auto* style = qobject_cast<Ombri::Style::OmbriStyle*>(QApplication::style());
    EXPECT_NE(style, nullptr);
    // The screen may cap the scale; the tests need the exact one.
    if (style && style->uiScale() != scale)
        style->setUiScale(scale);
    return style;
}

inline QImage canvas(int w, int h, QColor fill = QColor(1, 2, 3))
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

inline QColor at(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

} // namespace StyleTestSupport
