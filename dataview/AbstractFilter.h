/*
 * Keeps two borrowed pointers, one to an image window and one to a navigator, which the connect
 * calls set and the disconnect calls clear independently of each other. The other notifications
 * have empty bodies, so a subclass overrides just those it needs. The accessors return null while
 * their side is disconnected.
 */
#pragma once
// A filter connected to the image window: it hears of view changes and gets
// the key input no tool claimed. The workspace's filter proxy implements it.

#include <QFlags>
#include <Qt>

#include "dataview/AbstractTool.h"

namespace Ombri {
namespace DataView {

class AbstractFilter {
public:
    AbstractFilter() = default;
    AbstractFilter(const AbstractFilter&) = delete;
    AbstractFilter& operator=(const AbstractFilter&) = delete;
    virtual ~AbstractFilter();

    // An override has to call this version too: the pointer is private, and Window() would
    // otherwise stay null.
    virtual void OnConnectImageWindow(ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(Navigator* navigator) { this->navigator = navigator; }
    virtual void OnDisconnectNavigator() { navigator = nullptr; }
    virtual void UpdateCursor(eCursorUpdateMode) {}
    virtual void OnSplitModeChanged(eSplitMode) {}
    virtual void OnSplitTabbedIndexChanged(eSplitIndex) {}
    virtual void OnViewportDefferedUpdate() {}
    virtual void OnImageZoom(double) {}
    virtual void OnViewportMove(const DPoint&) {}
    virtual void OnViewportSize(const ISize&) {}
    virtual void OnNavigatorSize(const ISize&) {}
    // The empty body leaves the bool reference as the caller set it.
    virtual void OnKeyPress(unsigned int, QFlags<Qt::KeyboardModifier>, bool, bool&, unsigned long) {}
    virtual void OnKeyRelease(unsigned int, QFlags<Qt::KeyboardModifier>, bool, bool&, unsigned long) {}

    GPU::FastViewport* ImageWindowViewport() const;
    GPU::FastViewport* NavigatorViewport() const;
    ImageWindow* Window() const { return imageWindow; }
    Navigator* ConnectedNavigator() const { return navigator; }

private:
    Navigator* navigator = nullptr;
    ImageWindow* imageWindow = nullptr;
};

} // namespace DataView
} // namespace Ombri
