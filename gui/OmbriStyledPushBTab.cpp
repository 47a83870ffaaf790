/*
 * Draws the whole tab itself from the palette and the skin, without the style's button frame. The
 * constructor fixes the height and makes the button checkable, and paintEvent() picks the shape by
 * isChecked().
 */
#include "gui/OmbriStyledPushBTab.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>

#include "style/Skin.h"

OmbriStyledPushBTab::OmbriStyledPushBTab(QWidget* parent) : QPushButton(parent)
{
    setAutoFillBackground(true);
    setPalette(QGuiApplication::palette());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(20);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setAutoExclusive(true);
    setFlat(true);
}

bool OmbriStyledPushBTab::event(QEvent* e)
{
    // The constructor took the palette once, so it is taken again when the style changes.
    if (e->type() == QEvent::StyleChange)
        setPalette(QGuiApplication::palette());
    return QPushButton::event(e);
}

void OmbriStyledPushBTab::paintEvent(QPaintEvent*)
{
    const int w = width() - 1;
    const int h = height() - 1;
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(QRect(QPoint(0, 0), QPoint(w, h)), pal.brush(QPalette::Window).color());
    const QColor line =
        Ombri::Style::Skin::getColor(Ombri::Style::Skin::TabLineHighlight, pal.brush(QPalette::Dark).color());
    painter.setPen(line);
    if (isChecked()) {
        // For 60 by 20 pixels w is 59 and h is 19: the outline climbs at x 1, crosses the top row
        // and comes down at x 58. The bottom stays open but for the feet at 0 to 1 and 58 to 59.
        const QPoint outline[] = {QPoint(1, h), QPoint(1, 0), QPoint(w - 1, 0), QPoint(w - 1, h)};
        painter.drawPolyline(outline, 4);
        painter.drawLine(0, h, 1, h);
        painter.drawLine(w - 1, h, w, h);
    } else {
        painter.drawLine(0, h, w + 1, h);
    }
    QApplication::style()->drawItemText(&painter, QRect(QPoint(0, 0), QPoint(w, h)), Qt::AlignCenter, pal,
                                        isEnabled(), text(), QPalette::ButtonText);
}
