/*
 * Keeps one contents widget that sits in the strip while expanded and, once hovered while rolled
 * up, in a frameless pop-up window. Clicks on the strip's own button or the outer ones end in
 * setExpanded, which moves the contents back, swaps the buttons and reports the state. Hovering
 * runs on two single-shot timers: enterEvent starts the one that opens the pop-up, and leaveTest
 * starts the one that closes it once the cursor is over neither strip nor frame.
 */
#include "gui/RollupBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QToolButton>

#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

namespace Ombri {
namespace GUI {

int& RollupBar::hoverSkipCount()
{
    static int count = 0;
    return count;
}

RollupBar::RollupBar(QWidget* parent, Qt::ToolBarArea barArea, QWidget* w) : QWidget(parent)
{
    popupFrame = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    rollupButton = new QToolButton(this);
    rollupButton->setObjectName(QStringLiteral("rollupBtn"));
    rollupButton->setCheckable(false);
    rollupButton->setAutoRaise(true);
    rollupButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    rollupButton->setIconSize(QSize(16, 16));
    rollupButton->setProperty(Style::ombriShapeProperty, QString::fromLatin1(Style::ombriShapeNone));
    connect(rollupButton, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    expandedBrush = collapsedBrush = rollupButton->palette().brush(QPalette::Window);
    Style::StyleManager::SetIgnoreScaling(this, true, false);
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar's minimum and maximum size follow the layout, so the strip shrinks to its button
    // when the contents are hidden.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->addWidget(rollupButton);
    auto* frameLayout = new QBoxLayout(QBoxLayout::LeftToRight, popupFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    popupFrame->installEventFilter(this);
    if (barArea != 0)
        setArea(barArea);
    setContentsWidget(w);
    // A pass over the strip shorter than 250 ms opens nothing, and a return within 350 ms keeps an
    // open pop-up.
    showTimer.setSingleShot(true);
    showTimer.setInterval(250);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(350);
    connect(&showTimer, &QTimer::timeout, this, &RollupBar::showPopup);
    connect(&hideTimer, &QTimer::timeout, this, &RollupBar::hidePopup);
}

RollupBar::~RollupBar()
{
    // The child widgets are deleted later, by the QWidget destructor, when this class's members
    // are already gone, so nothing may call back into it by then. The outer buttons are plain
    // pointers and must still exist here.
    showTimer.stop();
    hideTimer.stop();
    showTimer.disconnect();
    hideTimer.disconnect();
    rollupButton->disconnect(this);
    if (outerFirst)
        outerFirst->disconnect(this);
    if (outerSecond)
        outerSecond->disconnect(this);
    popupFrame->removeEventFilter(this);
}

QBoxLayout* RollupBar::barLayout() const
{
    return static_cast<QBoxLayout*>(layout());
}

void RollupBar::setArea(Qt::ToolBarArea a)
{
    if (a == area)
        return;
    area = a;
    // The direction puts the button, added first, at the outer edge: RightToLeft leaves it
    // rightmost in the right area. The policy fixes the size across the edge and lets the bar
    // stretch along it.
    QBoxLayout::Direction direction = QBoxLayout::LeftToRight;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    switch (area) {
    case Qt::LeftToolBarArea:
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case Qt::RightToolBarArea:
        direction = QBoxLayout::RightToLeft;
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case Qt::TopToolBarArea:
        direction = QBoxLayout::TopToBottom;
        break;
    case Qt::BottomToolBarArea:
        direction = QBoxLayout::BottomToTop;
        break;
    default:
        break;
    }
    barLayout()->setDirection(direction);
    setSizePolicy(policy);
    rollupButton->setSizePolicy(policy);
    rebuildIcons();
}

QString RollupBar::iconName(bool flag) const
{
    // The flag is the expanded state: in the left area true gives png/expand_to_left and false
    // png/expand_to_right.
    const char* word = "";
    switch (area) {
    case Qt::LeftToolBarArea:
        word = flag ? "left" : "right";
        break;
    case Qt::RightToolBarArea:
        word = flag ? "right" : "left";
        break;
    case Qt::TopToolBarArea:
        word = flag ? "top" : "bottom";
        break;
    case Qt::BottomToolBarArea:
        word = flag ? "bottom" : "top";
        break;
    default:
        break;
    }
    return QStringLiteral("png/expand_to_") + QLatin1String(word);
}

void RollupBar::rebuildIcons()
{
    rollupButton->setIcon(Style::iconByPrefix(iconName(expanded), QSize()));
    rollupButton->setProperty("ombriIcon", iconName(expanded));
    if (hasOuterControl && outerFirst == outerSecond && outerFirst)
        outerFirst->setIcon(rollupButton->icon());
}

void RollupBar::rebuildBackground()
{
    QPalette pal = rollupButton->palette();
    pal.setBrush(QPalette::All, QPalette::Window, expanded ? expandedBrush : collapsedBrush);
    rollupButton->setPalette(pal);
    rollupButton->setAutoFillBackground(true);
}

void RollupBar::setContentsWidget(QWidget* w)
{
    if (w == contents)
        return;
    // The bar owns its contents: the old widget is taken from whichever layout holds it and
    // deleted once control returns to the event loop. Passing null only removes.
    if (contents) {
        if (expanded)
            contents->hide();
        barLayout()->removeWidget(contents);
        if (contents->parentWidget() == popupFrame)
            popupFrame->layout()->removeWidget(contents);
        contents->deleteLater();
    }
    contents = w;
    if (w) {
        w->setParent(this);
        barLayout()->addWidget(w);
        w->setVisible(expanded);
    }
}

void RollupBar::setExpanded(bool e)
{
    if (contents) {
        if (e) {
            // The contents may still be in the frame from the last hover, since hidePopup leaves
            // them there.
            if (contents->parentWidget() == popupFrame) {
                popupFrame->layout()->removeWidget(contents);
                contents->setParent(this);
                barLayout()->addWidget(contents);
            }
            if (rollupEnabled && hasOuterControl) {
                rollupButton->hide();
                // With a pair, the first button stands for the expanded state and the second for
                // the rolled-up one; a single button stays visible in both.
                if (outerFirst != outerSecond) {
                    outerFirst->show();
                    outerSecond->hide();
                }
            }
            contents->show();
            if (popupFrame->isVisible())
                popupFrame->hide();
        } else {
            contents->hide();
            if (rollupEnabled && hasOuterControl) {
                rollupButton->show();
                if (outerFirst != outerSecond) {
                    outerFirst->hide();
                    outerSecond->show();
                }
            }
            // Makes the next hover entry on whichever bar pass without a pop-up. The count is set,
            // not added to: two roll-ups in a row still skip one entry.
            if (!hasOuterControl)
                hoverSkipCount() = 1;
            if (popupFrame->isVisible())
                popupFrame->hide();
        }
    }
    // Set before the two rebuild calls, which read it. State, icons and signal are updated even
    // without contents and when e equals the current state.
    expanded = e;
    rebuildIcons();
    rebuildBackground();
    emit expandChanged(e);
}

void RollupBar::setBackgroundBrushes(const QBrush& e, const QBrush& c)
{
    expandedBrush = e;
    collapsedBrush = c;
    rebuildBackground();
}

void RollupBar::setEnableRollup(bool enable)
{
    rollupEnabled = enable;
    if (hasOuterControl && outerFirst != outerSecond) {
        rollupButton->setVisible(!expanded && enable);
        outerFirst->setVisible(expanded && enable);
        outerSecond->setVisible(!expanded && enable);
    } else if (hasOuterControl) {
        rollupButton->setVisible(!expanded && enable);
        outerFirst->setVisible(enable);
    } else {
        rollupButton->setVisible(enable);
    }
    // A strip that cannot be toggled must not stay rolled up. rollupEnabled is already false, so
    // setExpanded leaves the button visibility set above as it is.
    if (!enable && !expanded)
        setExpanded(true);
}

void RollupBar::setOuterControl(QToolButton* first, QToolButton* second)
{
    // Without this a button kept from the old pair would toggle twice per click, to no effect.
    if (hasOuterControl) {
        disconnect(outerFirst, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
        if (outerSecond != outerFirst)
            disconnect(outerSecond, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    }
    outerFirst = first ? first : second;
    outerSecond = second ? second : outerFirst;
    hasOuterControl = outerFirst != nullptr;
    if (!hasOuterControl)
        return;
    connect(outerFirst, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    outerFirst->setProperty(Style::ombriShapeProperty, QString::fromLatin1(Style::ombriShapeNone));
    if (outerFirst == outerSecond) {
        outerFirst->setIcon(rollupButton->icon());
    } else {
        connect(outerSecond, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
        outerSecond->setProperty(Style::ombriShapeProperty, QString::fromLatin1(Style::ombriShapeNone));
        outerFirst->setIcon(Style::iconByPrefix(iconName(true), QSize()));
        outerSecond->setIcon(Style::iconByPrefix(iconName(false), QSize()));
    }
}

void RollupBar::my_rollupBtn_clicked()
{
    setExpanded(!expanded);
}

void RollupBar::enterEvent(QEvent* e)
{
    QWidget::enterEvent(e);
    if (expanded)
        return;
    hideTimer.stop();
    // Only the active window opens pop-ups; entries elsewhere return before the skip count is
    // touched.
    if (popupFrame->isVisible() || window() != QApplication::activeWindow())
        return;
    if (hoverSkipCount() > 0) {
        --hoverSkipCount();
        return;
    }
    showTimer.start();
}

void RollupBar::leaveTest()
{
    // While a menu or another pop-up opened from the contents is on top, the frame is not the
    // active pop-up and stays open.
    if (!popupFrame->isVisible() || QApplication::activePopupWidget() != popupFrame)
        return;
    const QPoint cursor = QCursor::pos();
    // The frame is a window of its own, so its geometry is already in screen coordinates, while
    // the strip's must be mapped.
    if (QRect(mapToGlobal(QPoint(0, 0)), size()).contains(cursor) || popupFrame->geometry().contains(cursor))
        return;
    hideTimer.start();
}

void RollupBar::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (expanded)
        return;
    showTimer.stop();
    leaveTest();
}

bool RollupBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != popupFrame)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::Enter:
        hideTimer.stop();
        break;
    case QEvent::Leave:
        leaveTest();
        break;
    // Propagation to parents stops at the frame, as it is a window, so these are passed to the
    // strip's parent by hand.
    case QEvent::ContextMenu:
    case QEvent::StatusTip:
        if (QWidget* p = parentWidget())
            QApplication::sendEvent(p, e);
        break;
    default:
        break;
    }
    return false;
}

void RollupBar::showPopup()
{
    if (expanded || popupFrame->isVisible() || !contents)
        return;
    if (contents->parentWidget() == this) {
        barLayout()->removeWidget(contents);
        contents->setParent(popupFrame);
        popupFrame->layout()->addWidget(contents);
    }
    contents->show();
    const int w = width(), h = height();
    Style::ForceUpdateWidget(popupFrame);
    const QSize hint = popupFrame->sizeHint();
    const int sw = hint.width(), sh = hint.height();
    QSize fixed(sw, sh);
    QPoint offset(0, 0);
    // The frame takes the strip's length and its own depth. A left strip 20 wide and 600 high with
    // a hint 200 wide gives a 200 by 600 frame at x 20, beside the strip; with outer control it
    // sits at 0 and covers the strip. On the right the offsets are -200 and 20 - 200 = -180.
    switch (area) {
    case Qt::LeftToolBarArea:
        fixed = QSize(sw, h);
        offset = hasOuterControl ? QPoint(0, 0) : QPoint(w, 0);
        break;
    case Qt::RightToolBarArea:
        fixed = QSize(sw, h);
        offset = hasOuterControl ? QPoint(w - sw, 0) : QPoint(-sw, 0);
        break;
    case Qt::TopToolBarArea:
        fixed = QSize(w, sh);
        offset = hasOuterControl ? QPoint(0, 0) : QPoint(0, h);
        break;
    case Qt::BottomToolBarArea:
        fixed = QSize(w, sh);
        offset = hasOuterControl ? QPoint(0, h - sh) : QPoint(0, -sh);
        break;
    default:
        break;
    }
    popupFrame->setFixedSize(fixed);
    popupFrame->move(mapToGlobal(offset));
    popupFrame->show();
}

void RollupBar::hidePopup()
{
    popupFrame->hide();
}

} // namespace GUI
} // namespace Ombri
