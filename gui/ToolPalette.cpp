/*
 * Shows a widget's actions as one vertical column of buttons, separators and custom widgets, with
 * an optional drag handle on top. An action enters through insertAction(), which records it with
 * QWidget and has the layout wrap it in an item of the fitting kind; removal and changes come back
 * through actionEvent(). The layout caches the measured sizes behind a dirty flag, so whatever
 * alters an item, the icon size or the handle has to call invalidate(). setGeometry() then places
 * the visible items and shows or hides their widgets to match their actions.
 */
#include "gui/ToolPalette.h"

#include <QAction>
#include <QCoreApplication>
#include <QActionEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QWidgetAction>

#include "gui/ToolPaletteButton.h"
#include "style/StyleIcons.h"

namespace Ombri {
namespace GUI {

// Hiding an action empties its item without removing it: the layout gives it no room and hides its
// widget until the action is visible again.
bool ToolPaletteItem::isEmpty() const
{
    return !m_action || !m_action->isVisible();
}

ToolPaletteButtonItem::ToolPaletteButtonItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(new ToolPaletteButton(palette), action)
{
    auto* button = static_cast<ToolPaletteButton*>(widget());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(palette->paletteLayout()->iconSize());
    button->setToolButtonStyle(palette->toolButtonStyle());
    // Later changes reach the button through these signals; the calls above only copy the state at
    // the time of creation.
    QObject::connect(palette, &ToolPalette::iconSizeChanged, button, &QToolButton::setIconSize);
    QObject::connect(palette, &ToolPalette::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    button->setDefaultAction(action);
    Style::setOmbriShape(button, "ToolType");
    QObject::connect(button, &QToolButton::triggered, palette, &ToolPalette::actionTriggered);
}

ToolPaletteButtonItem::~ToolPaletteButtonItem()
{
    // Deletion is deferred because the item can be removed from within the button's own click.
    // takeAt() may have scheduled the same widget already, and a second deleteLater() does not
    // delete it twice.
    if (QWidget* w = widget())
        w->deleteLater();
}

namespace {
// Gives null when the action supplies no widget. The item is still created then, and the layout
// passes over it both when measuring and when placing.
QWidget* requestWidget(ToolPalette* palette, QAction* action)
{
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    QWidget* w = widgetAction ? widgetAction->requestWidget(palette) : nullptr;
    if (w)
        w->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    return w;
}
} // namespace

ToolPaletteWidgetItem::ToolPaletteWidgetItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(requestWidget(palette, action), action)
{
}

ToolPaletteWidgetItem::~ToolPaletteWidgetItem()
{
    auto* widgetAction = qobject_cast<QWidgetAction*>(action());
    // The widget goes back to its action, which decides whether to destroy it or keep it for later
    // use.
    if (widgetAction && widget())
        widgetAction->releaseWidget(widget());
}

ToolPaletteSeparatorItem::ToolPaletteSeparatorItem(ToolPalette* palette, QAction* action)
    : ToolPaletteItem(new ToolPaletteSeparator(palette), action)
{
}

ToolPaletteSeparatorItem::~ToolPaletteSeparatorItem()
{
    delete widget();
}

namespace {
int separatorExtent(const QWidget* w)
{
    return w ? w->style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, w) : 0;
}
} // namespace

QSize ToolPaletteSeparatorItem::sizeHint() const
{
    // A width of -1 states no preference: it never widens the column, and setGeometry() stretches
    // the line across the full width.
    return QSize(-1, separatorExtent(wid));
}
QSize ToolPaletteSeparatorItem::minimumSize() const
{
    return QSize(0, separatorExtent(wid));
}
QSize ToolPaletteSeparatorItem::maximumSize() const
{
    return QSize(QWIDGETSIZE_MAX, separatorExtent(wid));
}
Qt::Orientations ToolPaletteSeparatorItem::expandingDirections() const
{
    // Without the vertical flag a separator is not counted as expandable, so it keeps its
    // thickness when spare height is shared out.
    return Qt::Horizontal;
}

// ---------------------------------------------------------------------------

ToolPaletteLayout::ToolPaletteLayout(ToolPalette* palette) : QLayout(palette)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(1);
    // Qt takes the palette's own minimum and maximum size from this layout, so both follow each
    // time the items are measured again.
    setSizeConstraint(QLayout::SetMinAndMaxSize);
    const int icon = palette->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, palette);
    m_iconSize = QSize(icon, icon);
}

ToolPaletteLayout::~ToolPaletteLayout()
{
    qDeleteAll(m_items);
}

ToolPalette* ToolPaletteLayout::palette() const
{
    return static_cast<ToolPalette*>(parentWidget());
}

int ToolPaletteLayout::handleExtent() const
{
    const QWidget* w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, w) : 0;
}

void ToolPaletteLayout::insertAction(int index, QAction* action)
{
    if (!action)
        return;
    ToolPaletteItem* item;
    if (qobject_cast<QWidgetAction*>(action))
        item = new ToolPaletteWidgetItem(palette(), action);
    else if (action->isSeparator())
        item = new ToolPaletteSeparatorItem(palette(), action);
    else
        item = new ToolPaletteButtonItem(palette(), action);
    // The unsigned comparison catches negative indexes as well: with 3 items, -1 turns into a huge
    // number and becomes 3, which appends.
    if (unsigned(index) > unsigned(m_items.size()))
        index = m_items.size();
    m_items.insert(index, item);
    invalidate();
}

void ToolPaletteLayout::invalidate()
{
    m_dirty = true;
    QLayout::invalidate();
}

// Measures the items once and keeps the result until the next invalidate(). For two items with
// minimum height 20 and hint 24, spacing 1 and no margins or handle, the minimum height is 41 and
// the hint 49.
void ToolPaletteLayout::updateGeomArray() const
{
    if (!m_dirty)
        return;
    const QMargins m = contentsMargins();
    int top = m.top();
    const int space = spacing();
    if (m_movable)
        top += handleExtent() + space;
    int minWidth = 0, hintWidth = 0, minHeight = 0, hintHeight = 0;
    std::vector<Geom> geom;
    bool first = true;
    for (ToolPaletteItem* item : m_items) {
        // Only items that pass this test get an entry in m_geom. setGeometry() matches entries to
        // items by order alone, so it has to skip the same ones.
        if (item->isEmpty() || !item->widget())
            continue;
        Geom g;
        g.min = item->minimumSize();
        g.hint = item->sizeHint();
        g.max = item->maximumSize();
        // An item can take spare height only if it wants to grow vertically and its minimum, hint
        // and maximum leave some range.
        g.expandable = (item->expandingDirections() & Qt::Vertical) &&
                       (g.min.height() < g.hint.height() || g.hint.height() < g.max.height());
        minWidth = qMax(minWidth, g.min.width());
        hintWidth = qMax(hintWidth, g.hint.width());
        if (!first) {
            minHeight += space;
            hintHeight += space;
        }
        first = false;
        minHeight += g.min.height();
        hintHeight += g.hint.height();
        geom.push_back(g);
    }
    const int hm = m.left() + m.right();
    const int vm = top + m.bottom();
    m_min = QSize(minWidth + hm, minHeight + vm);
    // The maximum width equals the minimum width, which clamps the hint to it as well; the height
    // may grow freely.
    m_max = QSize(qMax(hm, m_min.width()), qMax(QWIDGETSIZE_MAX, m_min.height()));
    m_hint = QSize(qBound(m_min.width(), hintWidth + hm, m_max.width()),
                   qBound(m_min.height(), hintHeight + vm, m_max.height()));
    m_geom = std::move(geom);
    m_dirty = false;
}

QSize ToolPaletteLayout::minimumSize() const
{
    updateGeomArray();
    return m_min;
}
QSize ToolPaletteLayout::maximumSize() const
{
    updateGeomArray();
    return m_max;
}
QSize ToolPaletteLayout::sizeHint() const
{
    updateGeomArray();
    return m_hint;
}

// Stacks the items from the top at their hint heights and shares spare height among the expandable
// ones. With less room than the hint nothing is shrunk.
void ToolPaletteLayout::setGeometry(const QRect& r)
{
    if (!m_dirty && r == geometry())
        return;
    QLayout::setGeometry(r);
    updateGeomArray();
    const QRect c = r.marginsRemoved(contentsMargins());
    const int space = spacing();
    int extra = c.height() - m_hint.height();
    int n = 0;
    if (extra > 0) {
        for (const Geom& g : m_geom)
            n += g.expandable ? 1 : 0;
    } else {
        extra = 0;
    }
    int y = c.top() + (m_movable ? handleExtent() + space : 0);
    QVector<QRect> rects;
    for (const Geom& g : m_geom) {
        int height = g.hint.height();
        if (extra > 0 && g.expandable && n > 0) {
            // Each item is offered an equal share of what is left, so room one cannot use passes
            // to those after it. With 30 spare and two items, a first one limited to 5 leaves 25
            // for the second.
            int grow = extra / n;
            grow = qMin(grow, g.max.height() - g.hint.height());
            // A maximum below the hint makes the growth negative; this stops it at the minimum.
            // Minimum 20, hint 40 and maximum 30 give -10, hence a height of 30.
            grow = qMax(grow, g.min.height() - g.hint.height());
            height += grow;
            extra -= grow;
            --n;
        }
        const int width = g.hint.width() < 0 ? c.width() : g.hint.width();
        // Narrower items are centred: 24 wide in a column of 40 starts 8 from the left. Wider ones
        // start at the left edge.
        const int x = c.left() + qMax(0, c.width() - width) / 2;
        rects.push_back(QRect(x, y, width, height));
        y += height + space;
    }
    // show() and hide() send events at once, so they wait until the walk over m_items is over and
    // the visible items have their rectangles.
    QList<QWidget*> toShow, toHide;
    int next = 0;
    for (ToolPaletteItem* item : m_items) {
        QWidget* w = item->widget();
        if (!w)
            continue;
        if (!item->isEmpty()) {
            if (next < rects.size())
                item->setGeometry(rects[next++]);
            // isHidden() looks at the widget's own state; isVisible() would also be false whenever
            // the palette itself is not on screen.
            if (w->isHidden())
                toShow.push_back(w);
        } else if (!w->isHidden()) {
            toHide.push_back(w);
        }
    }
    for (QWidget* w : toShow)
        w->show();
    for (QWidget* w : toHide)
        w->hide();
}

QLayoutItem* ToolPaletteLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

// Gives up the widget along with the item, and the caller then owns the item and must delete it.
// An index out of range returns null, which is what ends the loop in the palette's destructor.
QLayoutItem* ToolPaletteLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    ToolPaletteItem* item = m_items.takeAt(index);
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(item->action())) {
        if (item->widget())
            widgetAction->releaseWidget(item->widget());
    } else if (QWidget* w = item->widget()) {
        // The deletion waits for the event loop, so the widget is hidden now to vanish at once.
        w->hide();
        w->deleteLater();
    }
    invalidate();
    return item;
}

// Returns true only for a left press on the handle of a movable palette, and remembers where it
// happened as the start of a possible drag.
bool ToolPaletteLayout::onMousePress(QMouseEvent* e)
{
    if (!m_movable || e->button() != Qt::LeftButton)
        return false;
    StyleOptionToolPalette option;
    palette()->initStyleOption(&option);
    const QRect handle = palette()->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, palette());
    if (!handle.contains(e->pos()))
        return false;
    m_pressPos = e->globalPos();
    return true;
}

bool ToolPaletteLayout::onMouseMove(QMouseEvent* e)
{
    if (!m_pressPos || !(e->buttons() & Qt::LeftButton))
        return false;
    // The distance is the sum of both axes and must exceed 25: a move by 15 and 10 is not enough,
    // 16 and 10 is.
    if ((e->globalPos() - *m_pressPos).manhattanLength() > 25) {
        const QPoint press = *m_pressPos;
        // Cleared before the call, so one press leads to at most one detach().
        m_pressPos.reset();
        palette()->detach(e->globalPos(), press);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

ToolPalette::ToolPalette(const char* id, QWidget* parent) : QWidget(parent), m_id(id)
{
    m_layout = new ToolPaletteLayout(this);
    const int f = frameWidth();
    setContentsMargins(f, f, f, f);
}

ToolPalette::~ToolPalette()
{
    // The items go while the palette is still whole: their widgets are its
    // children, and a separator line is deleted at once.
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
}

int ToolPalette::frameWidth() const
{
    return style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
}

QSize ToolPalette::iconSize() const
{
    return m_layout->iconSize();
}

void ToolPalette::addAction(QAction* action)
{
    insertAction(-1, action);
}

void ToolPalette::insertAction(int index, QAction* action)
{
    if (!action)
        return;
    // QWidget wants the action to insert before, not an index, so it is read from the item now at
    // that place. An index without an item, such as -1, puts the action last.
    QLayoutItem* before = m_layout->itemAt(index);
    auto* item = dynamic_cast<ToolPaletteItem*>(before);
    if (item && item->action())
        QWidget::insertAction(item->action(), action);
    else
        QWidget::addAction(action);
    // This has to follow the QWidget call: for an action already present, QWidget removes it
    // first, and actionEvent() then deletes the old item. Done earlier, the new item could be
    // caught by that search.
    m_layout->insertAction(index, action);
}

QAction* ToolPalette::insertSeparator(int index)
{
    auto* action = new QAction(this);
    // The flag must be set before inserting, since the layout chooses the kind of item at that
    // moment and does not revisit it.
    action->setSeparator(true);
    insertAction(index, action);
    m_separators.push_back(action);
    return action;
}

QWidget* ToolPalette::widgetForAction(QAction* action) const
{
    for (int i = 0; i < m_layout->count(); ++i) {
        ToolPaletteItem* item = m_layout->paletteItem(i);
        if (item && item->action() == action)
            return item->widget();
    }
    return nullptr;
}

void ToolPalette::setMovable(bool movable)
{
    if (m_layout->movable() == movable)
        return;
    m_layout->setMovable(movable);
    // The handle takes space above the first item, so the cached sizes no longer hold.
    m_layout->invalidate();
    emit movableChanged(movable);
}

bool ToolPalette::isMovable() const
{
    return m_layout->movable();
}

void ToolPalette::setIconSize(const QSize& size)
{
    if (size.width() < 0 || size.height() < 0 || size == m_layout->iconSize())
        return;
    // Stored before the signal, so that a button created from now on reads the new size while the
    // existing ones get it through the signal.
    m_layout->setIconSize(size);
    emit iconSizeChanged(size);
    m_layout->invalidate();
}

void ToolPalette::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    if (style == m_buttonStyle)
        return;
    m_buttonStyle = style;
    // Drops the minimum that was set for the old style, which could otherwise keep the palette too
    // large for smaller buttons.
    setMinimumSize(0, 0);
    emit toolButtonStyleChanged(style);
}

// Both the hit test in onMousePress() and paintEvent() ask the style with this option, so the
// handle reacts where it is drawn.
void ToolPalette::initStyleOption(StyleOptionToolPalette* option) const
{
    if (!option)
        return;
    option->initFrom(this);
    option->movable = m_layout->movable();
    option->spacing = m_layout->spacing();
    option->dockArea = 0;
    option->floating = false;
}

void ToolPalette::detach(const QPoint&, const QPoint&) {}

bool ToolPalette::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShowToParent:
        // Showing the palette brings up its parent too, which may have been hidden.
        if (QWidget* p = parentWidget())
            p->show();
        break;
    case QEvent::HideToParent:
        updateGeometry();
        break;
    case QEvent::StyleChange: {
        const int f = frameWidth();
        // The icon size scales with the interface too: follow it.
        const int icon = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
        setIconSize(QSize(icon, icon));
        // Setting equal margins would have no effect, so a resize event with the unchanged size is
        // sent by hand to reach the layout.
        if (contentsMargins() == QMargins(f, f, f, f)) {
            QResizeEvent resize(size(), size());
            QCoreApplication::sendEvent(this, &resize);
        } else {
            setContentsMargins(f, f, f, f);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

void ToolPalette::mousePressEvent(QMouseEvent* e)
{
    if (m_layout->onMousePress(e))
        e->accept();
    else
        e->ignore();
}

void ToolPalette::mouseMoveEvent(QMouseEvent* e)
{
    if (m_layout->onMouseMove(e))
        e->accept();
    else
        e->ignore();
}

void ToolPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The active colour group is used whatever the window's state, so the background does not
    // change when the window loses focus.
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Window));
    if (m_layout->movable()) {
        StyleOptionToolPalette option;
        initStyleOption(&option);
        const QRect handle = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
        if (handle.isValid()) {
            option.rect = handle;
            style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
        }
    }
}

// Added actions are not handled here, because insertAction() creates the item itself; an action
// added through the base class gets no item.
void ToolPalette::actionEvent(QActionEvent* e)
{
    if (e->type() == QEvent::ActionRemoved) {
        for (int i = 0; i < m_layout->count(); ++i) {
            ToolPaletteItem* item = m_layout->paletteItem(i);
            if (item && item->action() == e->action()) {
                delete m_layout->takeAt(i);
                break;
            }
        }
    } else if (e->type() == QEvent::ActionChanged) {
        // A change may affect the text, the icon or the visibility, so the sizes are measured anew
        // and the next layout pass shows or hides the widget.
        m_layout->invalidate();
    }
}

} // namespace GUI
} // namespace Ombri
