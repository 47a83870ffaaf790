#pragma once
// The base of every filter: an editing mode that takes over the open document
// for a while. It binds to a workspace (WorkSpace::SetFilter), shows its panels
// and palette, and hears the image window through its proxy, which the window
// knows as an AbstractFilter. The workspace holds the active filter counted.

#include <QObject>
#include <QString>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/RefCounted.h"
#include "dataview/AbstractFilter.h"
#include "dataview/SplitTypes.h"

#include <memory>

class QWidget;

namespace Ombri {
class ISettings;
namespace GPU {
class FastViewport;
}
namespace Document {

class WorkSpace;
class WorkSpaceViewSide;
class WorkSpaceFilter;

namespace Detail {

// What the image window talks to: forwards to the owning filter. Connecting
// calls the base first, disconnecting the owner first, so the owner always
// sees a bound window.
class ProxyWorkSpaceFilter : public DataView::AbstractFilter {
public:
    explicit ProxyWorkSpaceFilter(WorkSpaceFilter* owner) : m_owner(owner) {}

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnSplitModeChanged(DataView::eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;
    void OnViewportDefferedUpdate() override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DataView::DPoint& pivot) override;
    void OnViewportSize(const DataView::ISize& size) override;
    void OnNavigatorSize(const DataView::ISize& size) override;
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    WorkSpaceFilter* Owner() const { return m_owner; }
    void ForgetOwner() { m_owner = nullptr; }
    WorkSpace* BoundWorkSpace() const { return m_workspace; }
    void SetWorkSpace(WorkSpace* workspace) { m_workspace = workspace; }

private:
    WorkSpaceFilter* m_owner;
    WorkSpace* m_workspace = nullptr;
};

} // namespace Detail

class WorkSpaceFilter : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT
public:
    WorkSpaceFilter();
    ~WorkSpaceFilter() override;

    virtual QString ClassName() const;
    virtual QString FilterName() const;
    // Why the filter cannot run on the workspace; empty when it can.
    virtual QString IncompatibilityText(const Document::WorkSpace* workspace) const;
    virtual void SaveParameters(ISettings& settings, bool flag) const;
    virtual void RestoreParameters(ISettings& settings, bool flag);
    virtual void OnConnectWorkSpace() {}
    virtual void OnDisconnectWorkSpace() {}
    virtual void OnConnectImageWindow() {}
    virtual void OnDisconnectImageWindow() {}
    virtual void OnConnectNavigator() {}
    virtual void OnDisconnectNavigator() {}
    virtual void UpdateCursor(DataView::eCursorUpdateMode) {}
    virtual bool WantsNotifications() const { return false; }
    virtual void OnSplitModeChanged(DataView::eSplitMode) {}
    virtual void OnSplitTabbedIndexChanged(DataView::eSplitIndex) {}
    virtual void OnViewportDefferedUpdate() {}
    virtual void OnWorkSpaceChanges(int) {}
    virtual bool AllowsSwitching() const { return true; }
    // The same panel and palette on every call.
    virtual QWidget* MakePropertyUI() const { return nullptr; }
    virtual QWidget* MakeExtraPropertyUI() const { return nullptr; }
    virtual QWidget* MakeToolPalette() const { return nullptr; }
    virtual QWidget* MakeExtraToolPalette() const { return nullptr; }
    virtual const std::vector<QWidget*>& AddonWidgets() const;
    virtual QWidget* MakeAddonUI() const { return nullptr; }
    virtual QWidget* MakeOptionsUI() const { return nullptr; }
    virtual void OnImageZoom(double) {}
    virtual void OnViewportMove(const DataView::DPoint&) {}
    // Also called with the base image size whenever the window's base image is set.
    virtual void OnViewportSize(const DataView::ISize&) {}
    virtual void OnNavigatorSize(const DataView::ISize&) {}
    virtual void OnKeyPress(unsigned int, QFlags<Qt::KeyboardModifier>, bool, bool&, unsigned long) {}
    virtual void OnKeyRelease(unsigned int, QFlags<Qt::KeyboardModifier>, bool, bool&, unsigned long) {}

    // The display name from the class information "FilterName" (a marked
    // translatable text).
    QString Name() const;
    // The class information "FilterIcon", or a null string.
    QString IconName() const;
    const Document::WorkSpace* WorkSpace() const;
    Document::WorkSpace* rwWorkSpace();
    DataView::ImageWindow* ImageWindow() const;
    GPU::FastViewport* ImageWindowViewport() const;
    GPU::FastViewport* NavigatorViewport() const;
    Detail::ProxyWorkSpaceFilter* Proxy() const { return m_proxy.get(); }

signals:
    void MenuActionStateChanged(int);
    void ChangedAddonsUI();

private:
    std::unique_ptr<Detail::ProxyWorkSpaceFilter> m_proxy;
};

} // namespace Document
} // namespace Ombri
