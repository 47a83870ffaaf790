/*
 * Builds the list of tool entries behind a filter's palette and keeps their actions, texts and
 * checked state in step. The filter puts its own entries in the list first, then CreateToolDefs
 * appends hand and zoom and prepares all the actions, and MakeToolPaletteFromDefs turns them into
 * buttons. The double-click handler is attached to the hand and zoom buttons of the latest
 * palette, and acts only while it has a window with a base image.
 */
#include "workspace/view/ToolPanelDefinesHolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVariant>

#include "dataview/ImageWindow.h"
#include "gui/ToolPalette.h"
#include "style/StyleIcons.h"

namespace Ombri {
namespace Document {
namespace Filters {

void HandZoomDblClickHandler::SetButtons(QToolButton* hand, QToolButton* zoom)
{
    m_hand = hand;
    m_zoom = zoom;
}

bool HandZoomDblClickHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_window || !m_window->BaseImageExist() || event->type() != QEvent::MouseButtonDblClick)
        return false;
    // The button pointers turn null when their palette goes, so the test of watched keeps null
    // from matching null. Returning true consumes the double click; false lets the button handle
    // it as usual.
    if (watched && watched == m_hand) {
        m_window->Fit2Viewport(true);
        return true;
    }
    if (watched && watched == m_zoom) {
        m_window->Reset();
        return true;
    }
    return false;
}

ToolPanelDefinesHolder::ToolPanelDefinesHolder() = default;

ToolPanelDefinesHolder::~ToolPanelDefinesHolder()
{
    // The palette may outlive the holder: its buttons must not call a dead filter.
    for (QToolButton* b : {m_handler.HandButton(), m_handler.ZoomButton()})
        if (b)
            b->removeEventFilter(&m_handler);
}

void ToolPanelDefinesHolder::applyTexts(ToolDef& def) const
{
    if (!def.action)
        return;
    if (!def.tool) {
        def.action->setText(QString());
        def.action->setStatusTip(QString());
        return;
    }
    // The entry keeps the untranslated source texts, so this can run again after each language
    // change. The byte arrays are named locals because translate takes raw pointers into them.
    const QByteArray name = def.name.toUtf8();
    const QByteArray hint = def.hint.toUtf8();
    // Entries with ownContext look up both texts in the context given to CreateToolDefs. The
    // others, hand and zoom among them, use the two fixed contexts.
    if (def.ownContext) {
        def.action->setText(QCoreApplication::translate(m_context.constData(), name.constData()));
        def.action->setStatusTip(QCoreApplication::translate(m_context.constData(), hint.constData()));
    } else {
        def.action->setText(QCoreApplication::translate("UndoRedo", name.constData()));
        def.action->setStatusTip(QCoreApplication::translate("DocumentTools", hint.constData()));
    }
}

void ToolPanelDefinesHolder::CreateToolDefs(int handId, int zoomId, const char* context, QObject* parent)
{
    // Must be set before the loop at the end, where applyTexts reads it.
    m_context = context ? QByteArray(context) : QByteArray();
    // With three tools already listed, the separator takes index 3, hand 4 and zoom 5; with an
    // empty list there is no separator and hand and zoom get 0 and 1.
    if (!m_defs.empty()) {
        ToolDef separator;
        separator.action = new QAction(parent);
        separator.action->setSeparator(true);
        m_defs.push_back(separator);
    }
    ToolDef hand;
    // Points at the holder's own member, so the entry's tool is valid only as long as the holder.
    hand.tool = &m_hand;
    hand.action = new QAction(Style::iconByPrefix(QStringLiteral("tools/hand"), QSize()), QString(), parent);
    // Names are translated in "UndoRedo", hints in "DocumentTools" (applyTexts).
    hand.name = QString::fromLatin1(QT_TRANSLATE_NOOP("UndoRedo", "Hand Tool"));
    hand.hint = QString::fromLatin1(QT_TRANSLATE_NOOP("DocumentTools", "HINT_HandTool"));
    hand.id = handId;
    // Taken before the push, the size is the index the new entry will get. An index stays right
    // when the vector reallocates, as a pointer would not.
    m_handIndex = int(m_defs.size());
    m_defs.push_back(hand);
    ToolDef zoom;
    zoom.tool = &m_zoom;
    zoom.action = new QAction(Style::iconByPrefix(QStringLiteral("tools/zoom"), QSize()), QString(), parent);
    zoom.name = QString::fromLatin1(QT_TRANSLATE_NOOP("UndoRedo", "Zoom Tool"));
    zoom.hint = QString::fromLatin1(QT_TRANSLATE_NOOP("DocumentTools", "HINT_ZoomTool"));
    zoom.id = zoomId;
    m_zoomIndex = int(m_defs.size());
    m_defs.push_back(zoom);
    // Covers the filter's own entries too, so they need their action, id and texts before
    // CreateToolDefs is called.
    for (ToolDef& def : m_defs) {
        if (!def.action)
            continue;
        def.action->setCheckable(true);
        applyTexts(def);
        def.action->setData(def.id);
    }
}

QAction* ToolPanelDefinesHolder::getToolAction(int id) const
{
    // Searches from the end, so the entry added last wins when ids repeat.
    for (auto it = m_defs.rbegin(); it != m_defs.rend(); ++it)
        if (it->id == id)
            return it->action;
    return nullptr;
}

DataView::AbstractTool* ToolPanelDefinesHolder::GetToolByAction(QAction* action) const
{
    for (auto it = m_defs.rbegin(); it != m_defs.rend(); ++it)
        if (it->action == action)
            return it->tool;
    return nullptr;
}

void ToolPanelDefinesHolder::SetCheckedTool(int id)
{
    for (ToolDef& def : m_defs) {
        if (!def.action)
            continue;
        // Blocked signals keep this change from reaching the handlers of toggled, as if the user
        // had picked the tool. An id that no entry has leaves every action unchecked.
        const QSignalBlocker blocker(def.action);
        def.action->setChecked(def.id == id);
    }
}

GUI::ToolPalette* ToolPanelDefinesHolder::MakeToolPaletteFromDefs(const char* name)
{
    auto* palette = new GUI::ToolPalette(name, nullptr);
    palette->setObjectName(QString::fromUtf8(name));
    for (const ToolDef& def : m_defs)
        if (def.action)
            palette->addAction(def.action);
    // The indices are -1 until CreateToolDefs has run; the palette is then built without looking
    // for the two buttons.
    QAction* handAction = m_handIndex >= 0 ? m_defs[size_t(m_handIndex)].action : nullptr;
    QAction* zoomAction = m_zoomIndex >= 0 ? m_defs[size_t(m_zoomIndex)].action : nullptr;
    QToolButton* hand = nullptr;
    QToolButton* zoom = nullptr;
    for (QToolButton* button : palette->findChildren<QToolButton*>()) {
        if (handAction && button->defaultAction() == handAction)
            hand = button;
        else if (zoomAction && button->defaultAction() == zoomAction)
            zoom = button;
    }
    // One handler serves one pair of buttons, so it is taken off the previous palette's buttons
    // before their pointers are replaced. Those already destroyed read as null here.
    for (QToolButton* b : {m_handler.HandButton(), m_handler.ZoomButton()})
        if (b)
            b->removeEventFilter(&m_handler);
    m_handler.SetButtons(hand, zoom);
    for (QToolButton* b : {hand, zoom})
        if (b)
            b->installEventFilter(&m_handler);
    return palette;
}

void ToolPanelDefinesHolder::RetranslateToolPanel()
{
    for (ToolDef& def : m_defs)
        applyTexts(def);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
