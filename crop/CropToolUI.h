#pragma once
// The crop panel: the aspect presets with a button that turns them between
// portrait and landscape, two boxes for the aspect's terms (or, in the hidden
// fixed-size mode, the output size), the shield's colour and opacity, and OK,
// Cancel and Reset. It owns the crop tool (the image being cropped and the
// last crop) and the crop frame tool that the user drags over the image.
//
// A crop runs from execCropTool to downCropTool; in between the frame tool is
// the image window's tool and the buttons and the frame's signals are
// connected. OK and Cancel emit downTool; the main window then calls
// downCropTool, which checks the frame and stores the crop option, and
// applies it through cropTool(). GUI thread only.

#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>

#include "crop/CropTool.h"
#include "crop/CropTransform.h"
#include "datastorage/core/Geometry.h"

class Ui_CropToolUIClass;

namespace Ombri {
class ISettings;
namespace DataView {
class ImageWindow;
}
}

namespace Ombri {
// The terms the ratio boxes show for an aspect (width / height): those of the
// nearest standard preset ratio, the first of equal distances, width first.
// An aspect of 0, below 0, infinite or NaN counts as square.
Detail::SizeT<int> CropStandardRatio(double aspect);
}

class CropToolUI : public QWidget {
    Q_OBJECT
public:
    // How a refusal is told: title, text, the panel as parent. The default
    // shows an information box; the main window hands in its own message
    // interface.
    using MessageFunction = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

    // `settings`: the store of the frame tool's group "CropTool"; null takes
    // the program's own.
    explicit CropToolUI(QWidget* parent, Ombri::ISettings* settings = nullptr);
    ~CropToolUI() override;

    void execCropTool(Ombri::DataView::ImageWindow* window, bool okEnabled);
    // False when the crop is refused (it goes on); `ok` false on return means
    // nothing is to be applied.
    bool downCropTool(bool& ok, Ombri::s_CropOption& option);
    void cropAspectInit(Ombri::Detail::SizeT<int> documentSize, double maxMegapixels);
    void OnStyleChanged();

    Ombri::CropTool& cropTool() { return tool; }
    Ombri::CropTransform& cropTransform() { return transform; }
    void setMessageFunction(MessageFunction f);

signals:
    void downTool(bool ok);

public slots:
    void Retranslate();
    void setOkEnabled(bool enabled);
    void my_btnCropOk_clicked();
    void my_btnCropCancel_clicked();
    void my_btnCropReset_clicked();
    void my_btnAspRotate_clicked();
    void my_optCropUpdated();
    void cropZoomChanged(QPointF zoom, bool isRotate);

private:
    void initBoxRanges(double aspect);
    double cropAspectVal() const;
    void cropAspectScan(double aspect);
    void connectCrop();
    void disconnectCrop();
    void showMaxSize();
    void swapBoxes(bool values);
    double documentAspect() const;
    double resolution() const;
    void message(const char* text);

    std::unique_ptr<Ui_CropToolUIClass> ui;
    Ombri::CropTool tool;
    Ombri::CropTransform transform;
    Ombri::Detail::SizeT<int> documentSize{0, 0};
    bool isLandscape = false;
    double maxMegapixels = 0;
    Ombri::Detail::SizeT<int> maxSize{1000, 1000};
    Ombri::Detail::SizeT<int> cropSize{0, 0};
    MessageFunction messageFunction;
};
