#include "style/OmbriStyle.h"

#include <exception>
#include <mutex>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPixmapCache>

#include "style/ExtendedPalette.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "style/XmlPaletteReader.h"

// The theme resource tree, compiled into this library.
int qInitResources_OmbriStyle();

namespace Ombri {
namespace Style {

OmbriStyle::OmbriStyle()
{
    setObjectName(QStringLiteral("OmbriStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/OmbriStyle/"));
    // A static library may drop the resource initialiser's static object, so
    // the first theme registers the tree itself.
    static std::once_flag registered;
    std::call_once(registered, [] { qInitResources_OmbriStyle(); });
}

OmbriStyle::~OmbriStyle() = default;

QString OmbriStyle::prefix() const
{
    return property("ResourcePath").toString();
}

QPalette OmbriStyle::standardPalette() const
{
    if (!m_standardPalette) {
        m_standardPalette = std::make_unique<QPalette>();
        QFile file(prefix() + QLatin1String("Standard.palette"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            try {
                XmlPaletteReader reader(&file);
                *m_standardPalette = reader.readStdPalette(QPalette());
            } catch (const std::exception&) {
                // A file of another type leaves the default palette.
            }
        }
    }
    return *m_standardPalette;
}

ExtendedPalette* OmbriStyle::extendedPalette() const
{
    if (!m_extendedPalette) {
        m_extendedPalette = std::make_unique<ExtendedPalette>();
        QFile file(prefix() + QLatin1String("Extended.palette"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            try {
                XmlPaletteReader reader(&file);
                *m_extendedPalette = reader.readExtPalette(ExtendedPalette());
            } catch (const std::exception&) {
                // Every colour then yields the caller's default.
            }
        }
    }
    return m_extendedPalette.get();
}

bool OmbriStyle::getPixmap(const char* name, QPixmap& pixmap) const
{
    const QString key = prefix() + QLatin1String(name);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    bool loaded = StyleManager::LoadPixmap(pixmap, key, RasterizerDefault);
    if (!loaded)
        loaded = StyleManager::LoadPixmap(pixmap, property("ResourcePath").toString() + QLatin1String(name),
                                          RasterizerDefault);
    if (!loaded) {
        pixmap = QPixmap();
        return false;
    }
    QPixmapCache::insert(key, pixmap);
    return true;
}

void OmbriStyle::polish(QApplication* application)
{
    StyleManager::RescaleApplicationFont(application);
    QCommonStyle::polish(application);
}

void OmbriStyle::polish(QWidget* widget)
{
    QCommonStyle::polish(widget);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString icon = button->property(ombriIconProperty).toString();
        if (!icon.isEmpty()) {
            if (button->icon().isNull())
                button->setIcon(iconByPrefix(icon, button->property(ombriIconSizeProperty).toSize()));
            if (!button->icon().isNull() && !button->property(ombriShapeProperty).toString().isEmpty())
                button->setIconSize(button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
        }
    }
    StyleManager::RescaleWidget(widget, false);
}

} // namespace Style
} // namespace Ombri
