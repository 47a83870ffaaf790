#pragma once
// The hand and zoom tools of a filter, the list of tool definitions its tool
// palette is built from, and the double-click handler on the hand and zoom
// buttons (fit the image, reset the view). A mode filter derives from its
// threaded filter base first and from this second.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <vector>

#include "dataview/MoveTool.h"
#include "dataview/ZoomTool.h"

class QAction;
class QToolButton;

namespace Ombri {
namespace DataView {
class ImageWindow;
}
namespace GUI {
class ToolPalette;
}
namespace Document {
namespace Filters {

class HandZoomDblClickHandler : public QObject {
    Q_OBJECT
public:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void SetImageWindow(DataView::ImageWindow* window) { m_window = window; }
    DataView::ImageWindow* ImageWindow() const { return m_window; }
    QToolButton* HandButton() const { return m_hand; }
    QToolButton* ZoomButton() const { return m_zoom; }
    void SetButtons(QToolButton* hand, QToolButton* zoom);

private:
    DataView::ImageWindow* m_window = nullptr;
    // The palette belongs to its caller and may go first.
    QPointer<QToolButton> m_hand;
    QPointer<QToolButton> m_zoom;
};

class ToolPanelDefinesHolder {
public:
    struct ToolDef {
        DataView::AbstractTool* tool = nullptr;  // null for a separator
        QAction* action = nullptr;                // owned by the parent given at creation
        QString name;
        QString hint;
        bool ownContext = false;
        int id = 0;
    };

    ToolPanelDefinesHolder();
    virtual ~ToolPanelDefinesHolder();

    // Appends the hand and zoom entries (after a separator when the list holds
    // the filter's own tools) and sets up every entry's action.
    void CreateToolDefs(int handId, int zoomId, const char* context, QObject* parent);
    QAction* getToolAction(int id) const;
    DataView::AbstractTool* GetToolByAction(QAction* action) const;
    void SetCheckedTool(int id);
    // A new palette (the caller owns it) with every entry's action.
    GUI::ToolPalette* MakeToolPaletteFromDefs(const char* name);
    void RetranslateToolPanel();

    std::vector<ToolDef>& ToolDefs() { return m_defs; }
    const std::vector<ToolDef>& ToolDefs() const { return m_defs; }
    DataView::MoveTool& HandTool() { return m_hand; }
    DataView::ZoomTool& ZoomTool() { return m_zoom; }
    HandZoomDblClickHandler& DblClickHandler() { return m_handler; }
    int HandIndex() const { return m_handIndex; }
    int ZoomIndex() const { return m_zoomIndex; }

private:
    void applyTexts(ToolDef& def) const;

    DataView::MoveTool m_hand;
    DataView::ZoomTool m_zoom;
    std::vector<ToolDef> m_defs;
    HandZoomDblClickHandler m_handler;
    QByteArray m_context;
    int m_handIndex = -1;
    int m_zoomIndex = -1;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
