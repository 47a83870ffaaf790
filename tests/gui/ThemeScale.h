#pragma once
// Installs the light theme at an interface scale for a scope, and puts scale 1
// back at its end; the widgets read the scale through StyleManager::StyleScale.

#include <QApplication>
#include <QEvent>

#include "style/OmbriStyle.h"
#include "style/StyleManager.h"

class ThemeScale {
public:
    explicit ThemeScale(double scale)
    {
        auto* theme = qobject_cast<Ombri::Style::OmbriStyle*>(QApplication::style());
        if (!theme) {
            QApplication::setStyle(Ombri::Style::StyleManager::createStyle(QStringLiteral("OmbriStyle")));
            theme = qobject_cast<Ombri::Style::OmbriStyle*>(QApplication::style());
        }
        m_theme = theme;
        m_theme->setUiScale(scale);
    }
    ~ThemeScale() { m_theme->setUiScale(1.0); }

    // Tells a widget that the style changed, as applying a theme does.
    static void notify(QWidget* widget)
    {
        QEvent change(QEvent::StyleChange);
        QApplication::sendEvent(widget, &change);
    }

private:
    Ombri::Style::OmbriStyle* m_theme = nullptr;
};
