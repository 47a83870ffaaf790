#pragma once
// The main window's keyboard shortcuts as one process-wide list of named
// bindings. A binding ties a name and key sequences to a command (the keys are
// the command's own shortcuts) or to a slot (an action of the window is
// created for it). GUI thread.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <list>

class QAction;
class QToolButton;
class QWidget;

struct HotKeyRecord {
    // From a tool button (or action) and its command.
    HotKeyRecord(QObject* target, QAction* action, const char* name);
    // From a key list and a slot (SLOT() form).
    HotKeyRecord(QObject* target, const char* name, const QList<QKeySequence>& keys, QObject* receiver,
                 const char* slot);

    QPointer<QObject> target;
    QPointer<QAction> action;
    const char* name;
    QList<QKeySequence> keys;
    QList<QKeySequence> defaultKeys;
    QObject* receiver = nullptr;
    const char* slot = nullptr;
};

// In insertion order; filled by the main window's constructor.
extern std::list<HotKeyRecord> hotKeyList;

// Installs every binding on `window`; once, at start.
void initApplicationHotkeys(QWidget* window);
// Appends each binding's first key to its tool tip, once however often called.
void initTooltipHotkeys();
// Switches the shortcuts of every binding not named in `except` (exact names).
void setEnableHotkeys(bool enable, const QStringList& except);
