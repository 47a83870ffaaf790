#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QAbstractButton;
class QComboBox;
class QFrame;
class QSvgRenderer;
class QWidget;

namespace Ombri {
namespace Style {

// A plain icon name ("topbar/open") is resolved in the current theme folder;
// any other text (empty, or starting with "$", "/", ":" or "\", or with ":" as
// its second character) is a path used as it is.
bool isPlainIconName(const QString& name);

// The scale of the current application style: its interface scale for a
// theme, 1 otherwise.
double currentIconScale();

// An icon named by a plain name follows later theme and scale changes; a path
// is loaded once at the current scale.
QIcon iconByPrefix(const QString& name, const QSize& size);

// The state icon of a prefix from its plain, SVG or PNG file set.
QIcon loadStateIcon(const QString& prefix, const QSize& size, double scale);
// A raster image: as loaded at scale 1, else scaled smoothly (to the size
// times the scale, or to its own height times the scale for an invalid size).
QPixmap loadScaledPixmap(const QString& path, const QSize& size, double scale);
// The SVG rendered at the size (or its default size) times the scale.
QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double scale);

void setOmbriShape(QWidget* widget, const char* shape);
void setStyleIcon(QAbstractButton* button, const char* iconName, const char* shape, const QSize& size);
void setOnePixelStyle(QFrame* frame);
QPixmap getAppIconPixmap(int width, bool scaled);
// Switches the box's editability by the first flag; the second flag asked a
// patched toolkit for a variant that a stock Qt does not have and is ignored.
void setEditable(QComboBox* box, bool editable, bool second);

} // namespace Style
} // namespace Ombri

Qt::WindowFlags DefaultDialogFlags();
