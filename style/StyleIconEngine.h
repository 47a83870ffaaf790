#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>

namespace Ombri {
namespace Style {

// An icon by plain name that reloads itself from the current theme folder when
// the theme's resource path or interface scale changed since the last load;
// painting with both unchanged reads no file.
class StyleIconEngine : public QIconEngine
{
public:
    StyleIconEngine(const QString& name, const QSize& size);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    void refresh();
    void load(const QString& path, double scale);

    QString m_path;
    QString m_name;
    QIcon m_icon;
    double m_scale = 1.0;
    QSize m_size;
};

} // namespace Style
} // namespace Ombri
