/*
 * Shows one colour in a framed swatch and turns mouse and drag input into signals. The value is
 * held in m_color, its screen version in m_display, and a zero alpha in m_display is what marks
 * the swatch as empty. Code that changes m_color calls updateDisplayColor before it emits, while
 * emptying touches m_display alone.
 */
#include "gui/ColorWidget.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "gui/DefaultColorDialog.h"
#include "gui/ScreenColor.h"

namespace Ombri {
namespace GUI {

using DataStorage::ColorExchange;

namespace {

const ColorExchange& transparentColor()
{
    static const ColorExchange value{QColor(Qt::transparent)};
    return value;
}

const QColor kBorder(131, 130, 129);

} // namespace

ColorWidget::DialogFunc ColorWidget::myColorDialogFunc = &ColorWidget::QColorDialogFunc;

ColorWidget::ColorWidget(QWidget* parent)
    : QWidget(parent), m_color(QColor(Qt::transparent)), m_display(0, 0, 0, 0)
{
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
}

void ColorWidget::updateDisplayColor()
{
    // The key is stored with the colour converted for it; paintEvent compares it with the current
    // key to notice a stale conversion.
    m_displayKey = screenProfileKey(this);
    m_display = toScreenColor(m_displayKey, m_color.GetQColor(CMM::cProfile::ptr_t()));
}

void ColorWidget::setColor(ColorExchange color)
{
    // An emptied swatch still holds its old value, so the emptiness test is needed for setting
    // that same colour to fill it again.
    if (!(m_color.IsEqual(color, true) && !isEmpty())) {
        m_color = color;
        updateDisplayColor();
        emit colorChanged(m_color);
    }
    update();
}

void ColorWidget::callColorDlg()
{
    const QString title = QCoreApplication::translate("ColorDialog", "Select Color");
    // Passes the kept value, so an emptied swatch opens the dialog on its last colour.
    myColorDialogFunc(m_color, this, title);
}

void ColorWidget::QColorDialogFunc(const ColorExchange& initial, QWidget* parent, const QString& title)
{
    DefaultColorDialog dialog(initial.GetQColor(CMM::cProfile::ptr_t()), parent, title);
    dialog.exec();
}

void ColorWidget::onColorSelected(ColorExchange color)
{
    // A transparent choice leaves the swatch as it was. Other colours are announced even if
    // unchanged, unlike in setColor.
    if (color.IsEqual(transparentColor(), false))
        return;
    m_color = color;
    updateDisplayColor();
    update();
    emit colorSelected(m_color);
    emit colorChanged(m_color);
}

void ColorWidget::paintEvent(QPaintEvent*)
{
    // A window moved to another monitor, or a monitor given another profile,
    // shows the colour through the profile it has now; an emptied swatch
    // stays empty.
    if (!isEmpty() && screenProfileKey(this) != m_displayKey)
        updateDisplayColor();
    QColor fill = m_display;
    if (!isEnabled()) {
        // The weights add up to 32, which the shift divides out: white stays 255 and pure red
        // becomes 2805 >> 5 = 87.
        const int g = (11 * fill.red() + 16 * fill.green() + 5 * fill.blue()) >> 5;
        fill = QColor(g, g, g, fill.alpha());
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kBorder, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A one-pixel outline reaches one pixel beyond the QRect's right and bottom, hence the - 2. In
    // a swatch 20 wide the border lies on columns 0 and 19, the inner ring on 1 and 18, and the
    // fill on 2 to 17.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
    painter.setPen(QPen(palette().brush(QPalette::Window).color(), 1));
    painter.drawRect(QRect(QPoint(1, 1), QPoint(width() - 3, height() - 3)));
    if (fill.alpha() != 0)
        painter.fillRect(QRect(QPoint(2, 2), QPoint(width() - 3, height() - 3)), fill);
}

void ColorWidget::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton && !isEmpty())
        emit colorSelected(m_color);
    QWidget::mousePressEvent(event);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the swatch cancels the emptying.
    if (isEnabled() && event->button() == Qt::RightButton && rect().contains(event->localPos().toPoint()) &&
        !isEmpty()) {
        m_display.setAlpha(0);
        update();
        emit colorDropped();
    }
    QWidget::mouseReleaseEvent(event);
}

// The base handler is not called: it would forward to mousePressEvent and emit colorSelected a
// second time.
void ColorWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The dialog opens after the click has been handled, not inside it.
    if (isEnabled() && event->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, SLOT(callColorDlg()));
}

void ColorWidget::enterEvent(QEvent* event)
{
    if (isEnabled())
        emit colorHoverEnter(m_color);
    QWidget::enterEvent(event);
}

void ColorWidget::leaveEvent(QEvent* event)
{
    if (isEnabled())
        emit colorHoverLeave();
    QWidget::leaveEvent(event);
}

bool ColorWidget::event(QEvent* event)
{
    // Consumed here, so the right click that empties the swatch does not also bring up a parent's
    // context menu.
    if (isEnabled() && event->type() == QEvent::ContextMenu)
        return true;
    return QWidget::event(event);
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(DataStorage::kColorDragMimeType)))
        event->accept();
    else
        event->ignore();
}

void ColorWidget::dropEvent(QDropEvent* event)
{
    // The format test on entry looks only at the type name; the cast decides whether there is a
    // colour to take. The drop goes through setColor, so it can emit colorChanged but not
    // colorSelected.
    const ColorExchange* dropped = DataStorage::cast_to_ColorExchange(event->mimeData());
    if (!dropped)
        return;
    setColor(*dropped);
    event->accept();
}

} // namespace GUI
} // namespace Ombri
