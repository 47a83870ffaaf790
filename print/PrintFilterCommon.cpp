/*
 * Binds the print core to an image, an image window and a navigator, and passes the window's zoom,
 * move and resize signals on to the core's handlers. OnConnect runs the core's steps from image to
 * navigator and OnDisconnect undoes them in reverse, so the two must stay mirrored.
 */
#include "print/PrintFilterCommon.h"

#include "dataview/ImageWindow.h"

namespace Ombri {

PrintFilterCommon::PrintFilterCommon(QObject* parent, std::shared_ptr<PrintBackend> backend)
    : PrintFilterCore(parent, std::move(backend))
{
}

PrintFilterCommon::~PrintFilterCommon() = default;

void PrintFilterCommon::OnConnect(const DataStorage::DataPyramid& image, DataView::ImageWindow* window,
                                  DataView::Navigator* nav)
{
    // The source must be stored before the window is bound, because its pixel size goes into the
    // print record.
    OnConnectWorkSpace(image);
    OnConnectImageWindow(window);
    if (DataView::ImageWindow* w = GetImageWindow()) {
        connect(w, SIGNAL(ImageZoomed(double)), this, SLOT(OnImageZoomed_Slot(double)));
        // SIGNAL and SLOT match signatures as text, so the slot's argument type needs the same
        // Ombri::GPU prefix as in its declaration.
        connect(w, SIGNAL(ViewportMoved(const Ombri::GPU::DPoint&)), this,
                SLOT(OnViewportMoved_Slot(const Ombri::GPU::DPoint&)));
        connect(w, SIGNAL(ViewportSized(const Ombri::GPU::ISize&)), this,
                SLOT(OnViewportSized_Slot(const Ombri::GPU::ISize&)));
        connect(w, SIGNAL(NavigatorSized(const Ombri::GPU::ISize&)), this,
                SLOT(OnNavigatorSized_Slot(const Ombri::GPU::ISize&)));
    }
    OnConnectNavigator(nav);
}

void PrintFilterCommon::OnDisconnect()
{
    // Cut first, so that restoring the window's pivot and zoom further down does not trigger frame
    // updates.
    if (DataView::ImageWindow* w = GetImageWindow())
        disconnect(w, nullptr, this, nullptr);
    OnDisconnectNavigator();
    OnDisconnectImageWindow();
    OnDisconnectWorkSpace();
}

void PrintFilterCommon::OnImageZoomed_Slot(double imageZoom)
{
    OnImageZoom(imageZoom);
}

void PrintFilterCommon::OnViewportMoved_Slot(const Ombri::GPU::DPoint& imagePivot)
{
    OnViewportMove(imagePivot);
}

void PrintFilterCommon::OnViewportSized_Slot(const Ombri::GPU::ISize& viewportSize)
{
    OnViewportSize(viewportSize);
}

void PrintFilterCommon::OnNavigatorSized_Slot(const Ombri::GPU::ISize& viewportSize)
{
    OnNavigatorSize(viewportSize);
}

} // namespace Ombri
