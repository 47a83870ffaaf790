/*
 * Keeps a colour, paints it as a swatch and starts the colour dialog on a click. SetButtonColor()
 * is the common way in for setColor() and onColorSelected(): it stores the colour, converts it for
 * the screen, repaints and emits valueChanged. The converted colour is cached with the screen
 * profile key it was made for, and painting compares that key with the current one.
 */
#include "gui/colorButton.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "gui/DefaultColorDialog.h"
#include "gui/ScreenColor.h"
#include "style/Skin.h"

using Ombri::DataStorage::ColorExchange;

// Shared by every colour button, so assigning it changes the dialog for all of them. showDialog()
// calls it without a test, so it must not be null.
colorButton::DialogFunc colorButton::myColorDialogFunc = &colorButton::QColorDialogFunc;

colorButton::colorButton(QWidget* parent) : QToolButton(parent)
{
    // Set directly, not through SetButtonColor(), so construction emits no valueChanged.
    m_color = Ombri::Style::Skin::getColor(Ombri::Style::Skin::ColorButton1, QColor(192, 220, 192));
    m_displaySource = m_color;
    updateDisplayColor();
    connect(this, SIGNAL(clicked(bool)), this, SLOT(showDialog()));
    // Four 3 x 3 cells, light grey on the diagonal from top right to bottom left.
    QImage checker(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            checker.setPixel(x, y, ((y / 3) ^ (x / 3)) & 1 ? 0xFFCCCCCCu : 0xFFFFFFFFu);
    m_checker = QPixmap::fromImage(checker);
}

void colorButton::updateDisplayColor()
{
    m_displayKey = Ombri::GUI::screenProfileKey(this);
    m_display = Ombri::GUI::toScreenColor(m_displayKey, m_displaySource);
}

void colorButton::SetButtonColor(const QColor& color)
{
    // QColor compares the colour model too, so the same shade given as HSV and as RGB counts as a
    // change.
    if (color == m_color)
        return;
    m_color = color;
    // A fully transparent colour leaves the last visible one in m_displaySource; paintEvent()
    // looks at m_color and draws the checker instead.
    if (color.alpha() != 0) {
        m_displaySource = color;
        updateDisplayColor();
    }
    update();
    if (!signalsBlocked())
        emit valueChanged(int(m_color.rgba()));
}

// The transparent value 0, as sent by valueChanged for QColor(0, 0, 0, 0), comes back through here
// as opaque black.
void colorButton::setColor(int rgba)
{
    const QRgb v = QRgb(rgba);
    SetButtonColor(QColor(qRed(v), qGreen(v), qBlue(v), 255));
}

void colorButton::paintEvent(QPaintEvent*)
{
    // A window moved to another monitor, or a monitor given another profile,
    // shows the colour through the profile it has now.
    if (Ombri::GUI::screenProfileKey(this) != m_displayKey)
        updateDisplayColor();
    QPainter painter(this);
    const QRect r = contentsRect();
    const QPalette& pal = palette();
    if (!isEnabled())
        painter.setBrush(pal.brush(QPalette::Window));
    else if (m_color.alpha() != 0)
        painter.setBrush(m_display);
    else
        painter.setBrush(QBrush(m_checker));
    painter.setPen(pal.brush(QPalette::Active, QPalette::Mid).color());
    // A one pixel pen draws one pixel beyond the rectangle's width. In a 20 pixel square the
    // swatch border covers pixels 1 to 18 and the outer frame 0 to 19, so they touch without
    // overlapping.
    const QRect swatch = r.adjusted(1, 1, -2, -2);
    painter.drawRects(&swatch, 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pal.brush(QPalette::Active, QPalette::Midlight).color());
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void colorButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // Not passed on: the second press neither presses nor clicks the button.
    if (!signalsBlocked())
        emit mouseDblClickEvent();
}

void colorButton::showDialog()
{
    if (!isEnabled())
        return;
    // Starts from the stored colour, not from m_display, which is already converted for the
    // screen.
    const ColorExchange initial(m_color);
    const QString title = QCoreApplication::translate("ColorDialog", "Select Color");
    myColorDialogFunc(initial, this, title);
}

void colorButton::QColorDialogFunc(const ColorExchange& initial, QWidget* parent, const QString& title)
{
    Ombri::GUI::DefaultColorDialog dialog(initial.GetQColor(Ombri::CMM::cProfile::ptr_t()), parent, title);
    dialog.exec();
}

void colorButton::onColorSelected(Ombri::DataStorage::ColorExchange color)
{
    // A result equal to transparent is dropped, and the button keeps its colour.
    if (color.IsEqual(ColorExchange(QColor(Qt::transparent)), false))
        return;
    SetButtonColor(color.GetQColor(Ombri::CMM::cProfile::ptr_t()));
}
