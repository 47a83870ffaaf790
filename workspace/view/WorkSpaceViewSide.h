#pragma once
// The view side of a workspace: binds the compositor's pyramids to the image
// window and the navigator, keeps the draw effects the viewport shows, feeds
// the rulers, guides and snap rectangles, and switches the workspace's tool
// and filter. Installed on a workspace with WorkSpace::SetViewSide. GUI thread.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "datastorage/planes/DataPyramid.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/DrawItem.h"
#include "workspace/WorkSpaceView.h"
#include "workspace/view/GuideToolWS.h"

namespace Ombri {
namespace Document {

class WorkSpace;

class WorkSpaceViewSide : public QObject, public WorkSpaceView {
    Q_OBJECT
public:
    WorkSpaceViewSide();
    ~WorkSpaceViewSide() override;

    void Attach(WorkSpace* workspace) override;
    void Detach() override;
    void SetImageWindow(DataView::ImageWindow* window) override;
    void SetNavigator(DataView::Navigator* navigator) override;
    DataView::ImageWindow* ImageWindow() const override { return m_window; }
    DataView::Navigator* Navigator() const override { return m_navigator; }
    void SetTool(const SmartPtr<WorkSpaceTool>& tool) override;
    void SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window) override;
    void SetFilter(const SmartPtr<WorkSpaceFilter>& filter) override;
    void SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window) override;
    void DPI_ToImageWindow() override;
    void GuidesToImageWindow() override;
    void SnapLayersToImageWindow(const ActiveLayers& leaveOut) override;
    void InitDrawModeFromWorkingChannels() override;
    void ConnectSelectionPyramid() override;
    void ConnectExtraDrawPyramid() override;
    void NotifyChanges(int changes) override;
    bool HoldsForFirstFrame() override;
    // Whether a frame of the document just set or bound is still awaited.
    bool AwaitsFirstFrame() const { return m_awaitFrame; }
    // How long held work waits for that frame at most (a window that never
    // paints must not keep the thumbnails back).
    static constexpr int kFirstFrameWaitMs = 500;

    GuideToolWS* GuideTool() { return m_guideTool.get(); }
    // Shown in the navigator when it holds data (levels).
    DataStorage::DataPyramid& NavigatorPyramid() { return m_navigatorPyramid; }
    const DataView::SpecialScheme& SavedTransparencyScheme() const { return m_savedScheme; }
    const QColor& SavedMaskColor() const { return m_savedMaskColor; }

    // The viewport draw effect of an extra draw mode (0 to 5).
    static DataView::DrawEffect ExtraDrawEffect(int mode);

public slots:
    void ImageWindowEffectSchemeChanged(int effect) override;
    void ImageWindowSetBaseImage() override;
    void ImageWindowZoomed(double zoom) override;
    void ImageWindowMoved(const Ombri::GPU::DPoint& pivot);
    void ImageWindowSized(const Ombri::GPU::ISize& size);

private slots:
    // The window painted (queued after the paint), or the wait ran out.
    void FirstFramePainted();

private:
    void unbindWindow();
    void restoreSchemes(GPU::FastViewport* viewport);
    // The extra pyramid's grey for extra draw modes 2 and 3, else -1.
    int extraGrey() const;

    WorkSpace* m_ws = nullptr;
    QPointer<DataView::ImageWindow> m_window;
    QPointer<DataView::Navigator> m_navigator;
    std::unique_ptr<GuideToolWS> m_guideTool;
    DataStorage::DataPyramid m_navigatorPyramid;
    DataView::SpecialScheme m_savedScheme;
    QColor m_savedMaskColor;
    SmartPtr<WorkSpaceTool> m_tool;
    SmartPtr<WorkSpaceFilter> m_filter;
    bool m_awaitFrame = false;
    QTimer m_frameWait;
};

} // namespace Document
} // namespace Ombri
