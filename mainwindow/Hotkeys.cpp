/*
 * Connects the process-wide list of bindings to Qt actions. Installing the list gives the keys to
 * an existing action or creates one, and stores a created action in its record. The tooltip and
 * enable functions rely on that stored action, so installation has to come first. The keys in the
 * record remain the reference from which shortcuts are restored after being switched off.
 */
#include "mainwindow/Hotkeys.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

std::list<HotKeyRecord> hotKeyList;

HotKeyRecord::HotKeyRecord(QObject* target, QAction* action, const char* name)
    : target(target), action(action), name(name)
{
    // A null action leaves both key lists empty.
    if (action)
        keys = action->shortcuts();
    defaultKeys = keys;
}

HotKeyRecord::HotKeyRecord(QObject* target, const char* name, const QList<QKeySequence>& keys, QObject* receiver,
                           const char* slot)
    : target(target), name(name), keys(keys), defaultKeys(keys), receiver(receiver), slot(slot)
{
}

void initApplicationHotkeys(QWidget* window)
{
    for (HotKeyRecord& r : hotKeyList) {
        if (r.action) {
            // The target gives up its own shortcut, because Qt treats a key held by two objects as
            // ambiguous and triggers neither. If target and action are the same object, the
            // comparison below sees the emptied list and puts the keys back.
            if (auto* button = qobject_cast<QToolButton*>(r.target))
                button->setShortcut(QKeySequence());
            else if (auto* targetAction = qobject_cast<QAction*>(r.target))
                targetAction->setShortcuts(QList<QKeySequence>());
            if (r.action->shortcuts() != r.keys)
                r.action->setShortcuts(r.keys);
            if (!r.keys.isEmpty())
                window->addAction(r.action);
            continue;
        }
        if (auto* targetAction = qobject_cast<QAction*>(r.target)) {
            // An action that already has shortcuts is used directly; one without them goes on to
            // the slot route below.
            if (!targetAction->shortcuts().isEmpty()) {
                if (targetAction->shortcuts() != r.keys)
                    targetAction->setShortcuts(r.keys);
                window->addAction(targetAction);
                continue;
            }
        } else if (auto* button = qobject_cast<QToolButton*>(r.target)) {
            button->setShortcut(QKeySequence());
            // A button without a slot of its own is clicked instead, so the key does nothing while
            // the button is disabled.
            if (!r.receiver && !r.slot) {
                r.receiver = button;
                r.slot = SLOT(click());
            }
        }
        if (r.keys.isEmpty() || !r.receiver || !r.slot)
            continue;
        auto* created = new QAction(window);
        r.action = created;
        QObject::connect(created, SIGNAL(triggered()), r.receiver, r.slot);
        window->addAction(created);
        created->setShortcuts(r.keys);
    }
}

void initTooltipHotkeys()
{
    for (HotKeyRecord& r : hotKeyList) {
        if (!r.target || r.keys.isEmpty())
            continue;
        const QString key = r.keys.first().toString(QKeySequence::NativeText);
        if (auto* button = qobject_cast<QToolButton*>(r.target)) {
            QString tip = button->toolTip();
            // An earlier suffix is cut before the new one is added: "Crop (C)" is cut at 4 to
            // "Crop" and becomes "Crop (C)" again.
            const int at = tip.lastIndexOf(QLatin1String(" ("));
            if (at > 0)
                tip.truncate(at);
            const QString text = QStringLiteral("%1 (%2)").arg(tip, key);
            button->setToolTip(text);
            if (r.action) {
                r.action->setToolTip(text);
                r.action->setStatusTip(button->statusTip());
            }
        } else if (auto* action = qobject_cast<QAction*>(r.target)) {
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), key));
        }
    }
}

void setEnableHotkeys(bool enable, const QStringList& except)
{
    for (HotKeyRecord& r : hotKeyList) {
        if (except.contains(QLatin1String(r.name), Qt::CaseSensitive))
            continue;
        // Records whose target action was used directly have no action stored, so the target is
        // tried next.
        QAction* a = r.action ? r.action.data() : qobject_cast<QAction*>(r.target);
        if (a)
            a->setShortcuts(enable ? r.keys : QList<QKeySequence>());
    }
}
