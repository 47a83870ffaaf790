#pragma once
// A tool bound to a workspace: the image window drives its AbstractTool side,
// the workspace binds it (WorkSpace::SetTool). No concrete tool exists yet; the
// workspace keeps the slot and the protocol.

#include "datastorage/core/RefCounted.h"
#include "dataview/AbstractTool.h"

namespace Ombri {
namespace Document {

class WorkSpace;

class WorkSpaceTool : public RefCounted<MultiThreadedLocks> {
public:
    explicit WorkSpaceTool(DataView::AbstractTool* side) : m_side(side) {}
    virtual ~WorkSpaceTool();

    DataView::AbstractTool* Side() const { return m_side; }
    // The image window of the tool's side, or null.
    DataView::ImageWindow* ImageWindow() const { return m_side ? m_side->Window() : nullptr; }
    WorkSpace* BoundWorkSpace() const { return m_workspace; }

    // The workspace calls these while it binds and releases the tool.
    virtual void OnConnectWorkSpace(WorkSpace* workspace) { m_workspace = workspace; }
    virtual void OnDisconnectWorkSpace() { m_workspace = nullptr; }
    // True when the tool wants the image window's base-image size
    // (OnViewportSize of its side) whenever a base image is set.
    virtual bool WantsBaseImageSize() const { return false; }
    // The changes the workspace flushed (already masked for the tool).
    virtual void OnWorkSpaceChanges(int) {}
    // True: the tool hears the narrower set of changes.
    virtual bool NarrowNotifications() const { return false; }

private:
    DataView::AbstractTool* m_side;
    WorkSpace* m_workspace = nullptr;
};

} // namespace Document
} // namespace Ombri
