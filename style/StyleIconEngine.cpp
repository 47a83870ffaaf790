/*
 * Serves a themed icon from a loaded QIcon and reloads it when the theme folder or the scale has
 * changed. Painting, size queries and pixmap requests all pass through refresh() first, which
 * compares the current path and scale with those of the last load. No signal is needed: a theme
 * switch takes effect at the next request.
 */
#include "style/StyleIconEngine.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "style/StyleIcons.h"

namespace Ombri {
namespace Style {

namespace {

QString currentResourcePath()
{
    const QStyle* style = QApplication::style();
    return style ? style->property("ResourcePath").toString() : QString();
}

} // namespace

StyleIconEngine::StyleIconEngine(const QString& name, const QSize& size)
    : m_name(name)
    , m_size(size)
{
    load(currentResourcePath(), currentIconScale());
}

void StyleIconEngine::load(const QString& path, double scale)
{
    // Path and scale are stored before the result is known, so an icon that was not found is not
    // searched for again at every paint.
    m_path = path;
    m_scale = scale;
    // For MidStyle the search order is its own folder, then DarkStyle, then OmbriStyle; the first
    // icon that is not null ends it.
    m_icon = loadStateIcon(path + m_name, m_size, scale);
    const QStyle* style = QApplication::style();
    const QString theme = style ? style->objectName() : QString();
    // The gray theme falls back to the dark theme's images, every theme but
    // the light one to the light theme's.
    if (m_icon.isNull() && theme == QLatin1String("MidStyle"))
        m_icon = loadStateIcon(QStringLiteral(":/Styles/DarkStyle/") + m_name, m_size, scale);
    if (m_icon.isNull() && theme != QLatin1String("OmbriStyle"))
        m_icon = loadStateIcon(QStringLiteral(":/Styles/OmbriStyle/") + m_name, m_size, scale);
}

void StyleIconEngine::refresh()
{
    const QString path = currentResourcePath();
    const double scale = currentIconScale();
    if (path != m_path || scale != m_scale)
        load(path, scale);
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.pixmap(size, mode, state);
}

QIconEngine* StyleIconEngine::clone() const
{
    return new StyleIconEngine(*this);
}

} // namespace Style
} // namespace Ombri
