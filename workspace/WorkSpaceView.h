#pragma once
// The workspace's view side as the workspace sees it: binding the image window
// and the navigator, tools, guides, snap rectangles, draw modes and the active
// filter. The image window lies above the workspace, so the side that knows it
// (workspace/view/) implements this and the program installs it on each
// workspace (WorkSpace::SetViewSide); without one the calls do nothing.

#include "datastorage/core/SmartPtr.h"
#include "document/ActiveLayers.h"

namespace Ombri {
namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView
namespace Document {

class WorkSpace;
class WorkSpaceTool;
class WorkSpaceFilter;

class WorkSpaceView {
public:
    virtual ~WorkSpaceView() = default;

    // Called once by WorkSpace::SetViewSide, before any other call.
    virtual void Attach(WorkSpace* workspace) = 0;
    // Called by the workspace's destructor: unbinds the views and releases the
    // tool and the filter while the workspace is whole.
    virtual void Detach() = 0;

    virtual void SetImageWindow(DataView::ImageWindow* window) = 0;
    virtual void SetNavigator(DataView::Navigator* navigator) = 0;
    virtual DataView::ImageWindow* ImageWindow() const = 0;
    virtual DataView::Navigator* Navigator() const = 0;

    virtual void SetTool(const SmartPtr<WorkSpaceTool>& tool) = 0;
    virtual void SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window) = 0;
    virtual void SetFilter(const SmartPtr<WorkSpaceFilter>& filter) = 0;
    virtual void SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window) = 0;

    virtual void DPI_ToImageWindow() = 0;
    virtual void GuidesToImageWindow() = 0;
    virtual void SnapLayersToImageWindow(const ActiveLayers& leaveOut) = 0;
    virtual void InitDrawModeFromWorkingChannels() = 0;
    virtual void ConnectSelectionPyramid() = 0;
    virtual void ConnectExtraDrawPyramid() = 0;

    // Tells the tool and the filter what changed (the flushed change bits).
    virtual void NotifyChanges(int changes) = 0;

    // Whether the image window is still to paint its first frame of the document
    // just set or bound: the workspace then holds back what that frame does not
    // need (the thumbnails) until the view side calls WorkSpace::FirstFrameShown.
    virtual bool HoldsForFirstFrame() { return false; }

    // The image window's signals.
    virtual void ImageWindowEffectSchemeChanged(int effect) = 0;
    virtual void ImageWindowSetBaseImage() = 0;
    virtual void ImageWindowZoomed(double zoom) = 0;
};

} // namespace Document
} // namespace Ombri
