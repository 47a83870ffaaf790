#pragma once
// The print core as the main window uses it: binding to the result, the
// image window and the navigator in a fixed order, and the image window's
// view signals forwarded to the core. GUI thread only.

#include "gpu/FastViewport.h"
#include "print/PrintFilterCore.h"

namespace Ombri {

class PrintFilterCommon : public PrintFilterCore {
    Q_OBJECT
public:
    explicit PrintFilterCommon(QObject* parent, std::shared_ptr<PrintBackend> backend = {});
    ~PrintFilterCommon() override;

    void OnConnect(const DataStorage::DataPyramid& image, DataView::ImageWindow* window,
                   DataView::Navigator* navigator);
    void OnDisconnect();

public slots:
    virtual void OnImageZoomed_Slot(double imageZoom);
    virtual void OnViewportMoved_Slot(const Ombri::GPU::DPoint& imagePivot);
    virtual void OnViewportSized_Slot(const Ombri::GPU::ISize& viewportSize);
    virtual void OnNavigatorSized_Slot(const Ombri::GPU::ISize& viewportSize);
};

} // namespace Ombri
