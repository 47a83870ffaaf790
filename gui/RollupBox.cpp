/*
 * Drives a section's height by hand: the state picks a target from the header's and the content's
 * minimum heights, and fixHeight pins the box to it, at once or step by step from the animation.
 * Header clicks, the expander and the two public slots meet in setExpanded. The container has no
 * layout, so the event filter sizes the content when the container is resized, and fixes the
 * height again when the content is resized. The adopting flag keeps childEvent from taking the
 * box's own parts for content.
 */
#include "gui/RollupBox.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "style/Skin.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

namespace Ombri {
namespace GUI {

RollupHeaderWidget::RollupHeaderWidget(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(18);
    setAutoFillBackground(true);
    applyColor();
}

void RollupHeaderWidget::applyColor()
{
    QPalette pal = palette();
    const QColor color = Style::Skin::getColor(Style::Skin::RollupHeaderColor, pal.color(QPalette::Window));
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(color));
    setPalette(pal);
}

bool RollupHeaderWidget::event(QEvent* e)
{
    // The header colour may differ under the new style. setPalette causes a palette change, not a
    // style change, so this does not recurse.
    if (e->type() == QEvent::StyleChange)
        applyColor();
    return QWidget::event(e);
}

cAnimationHelper::cAnimationHelper(QObject* parent) : QVariantAnimation(parent)
{
    setEasingCurve(QEasingCurve::InQuint);
}

void cAnimationHelper::updateCurrentValue(const QVariant& value)
{
    if (auto* box = qobject_cast<RollupBox*>(parent()))
        box->fixHeight(value.toInt());
}

RollupBox::RollupBox(QWidget* parent) : QWidget(parent)
{
    animation = new cAnimationHelper(this);
    titleLabel = new QLabel(this);
    expanderButton = new QToolButton(this);
    header = new RollupHeaderWidget(this);
    container = new QWidget(this);
    Style::StyleManager::SetIgnoreScaling(this, true, false);
    QFont bold = titleLabel->font();
    bold.setWeight(75);
    titleLabel->setFont(bold);
    expanderButton->setFocusPolicy(Qt::NoFocus);
    expanderButton->setCheckable(true);
    expanderButton->setChecked(false);
    container->setContentsMargins(5, 3, 5, 3);
    container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    container->setFocusPolicy(Qt::NoFocus);
    container->installEventFilter(this);
    header->setObjectName(QStringLiteral("__RollupHeader__"));
    header->installEventFilter(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(titleLabel);
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    headerLayout->addWidget(expanderButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(container);
    fixHeight(collapsedHeight());
    Style::setStyleIcon(expanderButton, "Docking/expander", "None", QSize());
    connect(expanderButton, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);
    // True from the member's initialiser until here, so the widgets created above were not
    // adopted; from now on a new child widget becomes the content.
    adopting = false;
}

QString RollupBox::text() const
{
    return titleLabel->text();
}

void RollupBox::setText(const QString& text)
{
    titleLabel->setText(text);
}

int RollupBox::collapsedHeight() const
{
    return header->minimumHeight();
}

int RollupBox::expandedHeight() const
{
    // Counts the content's minimum height, not its size hint: with 100 and margins of 3 and 3
    // under a header of 18 the result is 124. Content deleted elsewhere reads as null and leaves
    // 18.
    int h = header->minimumHeight();
    if (content) {
        const QMargins m = container->contentsMargins();
        h += m.top() + m.bottom() + content->minimumHeight();
    }
    return h;
}

void RollupBox::fixHeight(int h)
{
    setFixedHeight(h);
    if (QWindow* window = windowHandle(); window && isWindow()) {
        window->setMinimumHeight(0);
        window->setMaximumHeight(h);
    }
}

void RollupBox::fixForState()
{
    fixHeight(expanded ? expandedHeight() : collapsedHeight());
}

QWidget* RollupBox::navigator() const
{
    return findChild<QWidget*>(QStringLiteral("mainNavigator"), Qt::FindChildrenRecursively);
}

void RollupBox::setExpanded(bool e, bool animate)
{
    const bool changed = e != expanded;
    expanded = e;
    // Blocked so that a change by code does not come out of the expander as a user's toggle.
    const bool blocked = expanderButton->blockSignals(true);
    expanderButton->setChecked(e);
    expanderButton->blockSignals(blocked);
    QWidget* nav = navigator();
    if (nav && !e)
        nav->hide();
    // A descendant named mainNavigator rules out animation; it is hidden before the box shrinks
    // and shown only after it has grown.
    const bool animated = changed && animate && !nav;
    animation->stop();
    const int start = e ? collapsedHeight() : expandedHeight();
    const int end = e ? expandedHeight() : collapsedHeight();
    if (animated) {
        animation->setStartValue(start);
        animation->setEndValue(end);
        animation->start();
    } else {
        fixHeight(end);
    }
    if (nav && e)
        nav->show();
    // With animated true the height is still on its way when this is emitted.
    emit expandChanged(e, animated);
}

void RollupBox::doExpand(bool val, bool animate)
{
    setExpanded(val, animate);
}

void RollupBox::doRollup(bool val, bool animate)
{
    setExpanded(!val, animate);
}

void RollupBox::OnExpandToggled(bool v)
{
    if (v == expanded)
        return;
    // Reported before the state changes, so a receiver still sees the old one.
    emit expandClicked(v);
    setExpanded(v, animateOnToggle);
}

void RollupBox::setContent(QWidget* w, bool deleteOld)
{
    adopting = true;
    if (content) {
        content->removeEventFilter(this);
        content->hide();
        // Without deleteOld the caller gets the old widget back, hidden and without a parent.
        content->setParent(nullptr);
        if (deleteOld)
            content->deleteLater();
    }
    content = w;
    if (w) {
        w->setParent(container);
        w->show();
        w->installEventFilter(this);
    }
    if (expanded) {
        const int h = expandedHeight();
        // At an unchanged height the container gets no Resize event, so the content has to be
        // placed here; otherwise the resize does it through the event filter.
        if (h == minimumHeight() && h == maximumHeight()) {
            if (content)
                content->setGeometry(container->contentsRect());
        } else {
            fixHeight(h);
        }
    }
    adopting = false;
}

void RollupBox::childEvent(QChildEvent* e)
{
    if (!adopting && e->type() == QEvent::ChildAdded && e->child()->isWidgetType()) {
        // A later child widget replaces the content, and the earlier one is deleted. The child may
        // still be in its base constructor, so only QWidget members may be used on it.
        setContent(static_cast<QWidget*>(e->child()), true);
        e->accept();
        return;
    }
    QWidget::childEvent(e);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == header && e->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() == Qt::LeftButton && header->isEnabled()) {
            emit expandClicked(!expanded);
            setExpanded(!expanded, animateOnToggle);
            return true;
        }
    } else if (watched == container && e->type() == QEvent::Resize && content) {
        content->setGeometry(container->contentsRect());
        return true;
    } else if (content && watched == content && e->type() == QEvent::Resize) {
        // The content's minimum height may have changed; while rolled up this just sets the
        // header's height again.
        fixForState();
    }
    return QWidget::eventFilter(watched, e);
}

bool RollupBox::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange && container) {
        Style::ForceUpdateWidget(container);
        fixForState();
        if (content)
            content->update();
    }
    return QWidget::event(e);
}

} // namespace GUI
} // namespace Ombri
