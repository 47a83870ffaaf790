// The image window's navigator binding: the navigator follows the window's
// split viewports, and the current tool and the filter are connected to it
// while its panel is shown.

#include "dataview/ImageWindow.h"

#include "dataview/MultiViewport.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"

namespace Ombri {
namespace DataView {

// Attaches the navigator to the window's split viewports and passes its size changes to the tools,
// the filter and the window's own signal. SetNavigator undoes every tie to the old navigator
// before it stores the new one. The tool and filter are connected only if the navigator is already
// visible at that moment.
bool ImageWindow::navigatorShown() const
{
    return navigator && navigator->isVisible();
}

void ImageWindow::connectNavigatorClients()
{
    if (!navigator)
        return;
    // Each client is asked whether it is connected already, so repeated calls do not connect it
    // twice.
    if (filter && !filter->ConnectedNavigator())
        filter->OnConnectNavigator(navigator);
    if (tool && !tool->ConnectedNavigator())
        tool->OnConnectNavigator(navigator);
}

void ImageWindow::disconnectNavigatorClients()
{
    if (tool && tool->ConnectedNavigator())
        tool->OnDisconnectNavigator();
    if (filter && filter->ConnectedNavigator())
        filter->OnDisconnectNavigator();
}

void ImageWindow::SetNavigator(Navigator* n)
{
    if (n == navigator)
        return;
    if (navigator) {
        // This must run while the member still points to the old navigator, whose clients, signals
        // and sync viewport are released in turn.
        disconnectNavigatorClients();
        QObject::disconnect(navigator, nullptr, this, nullptr);
        if (navigator->Viewport())
            QObject::disconnect(navigator->Viewport(), nullptr, this, nullptr);
        navigator->SetSyncViewport(nullptr);
    }
    navigator = n;
    if (!navigator)
        return;
    connect(navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    if (navigator->Viewport())
        connect(navigator->Viewport(), &GPU::FastViewport::ViewportSized, this, &ImageWindow::OnNavigatorSized);
    navigator->SetSyncViewport(views.get());
    if (navigator->isVisible())
        connectNavigatorClients();
}

void ImageWindow::NavigatorDestoryed(QObject* object)
{
    if (!navigator || object != static_cast<QObject*>(navigator))
        return;
    disconnectNavigatorClients();
    navigator = nullptr;
}

void ImageWindow::OnNavigatorSized(const ISize& size)
{
    const int bit = activeBit();
    AbstractTool* tested = localActive && localTool ? localTool : tool;
    // The local tool, when active, decides for both tools whether the viewport is supported; the
    // filter and the signal below do not depend on it.
    if (tested && (tested->SupportedViewports() & bit)) {
        if (localActive && localTool)
            localTool->OnNavigatorSize(size);
        if (tool)
            tool->OnNavigatorSize(size);
    }
    if (filter)
        filter->OnNavigatorSize(size);
    emit NavigatorSized(size);
}

} // namespace DataView
} // namespace Ombri
