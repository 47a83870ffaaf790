/*
 * Ties a filter to its image window and hands out the viewports of that window and of the
 * connected navigator, or null without them.
 */
#include "dataview/AbstractFilter.h"

#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/GPUWidget.h"

namespace Ombri {
namespace DataView {

AbstractFilter::~AbstractFilter() = default;

void AbstractFilter::OnConnectImageWindow(ImageWindow* window)
{
    imageWindow = window;
    if (window && window->GPUWidget())
        window->GPUWidget()->RememberCursor();
}

void AbstractFilter::OnDisconnectImageWindow()
{
    // The cursor is restored while the pointer is still set, which pairs with the RememberCursor
    // call made on connect.
    if (imageWindow && imageWindow->GPUWidget())
        imageWindow->GPUWidget()->RestoreCursor();
    imageWindow = nullptr;
}

GPU::FastViewport* AbstractFilter::ImageWindowViewport() const
{
    return imageWindow ? imageWindow->MasterViewport() : nullptr;
}

GPU::FastViewport* AbstractFilter::NavigatorViewport() const
{
    return navigator ? navigator->Viewport() : nullptr;
}

} // namespace DataView
} // namespace Ombri
