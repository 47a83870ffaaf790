#pragma once
// The object behind the print panel. It chooses a printer through the print
// backend, owns the print record (the single truth while the panel is open),
// a shared copy of the image to print, the white page preview shown in the
// image window and the navigator instead of the image, the page, sheet and
// animation decorations, the panel's form and the placement tool. It is the
// job context of the print job too. Connecting saves the image window's
// state; disconnecting gives it back as it was. GUI thread only, except the
// job context's operations, which the worker calls.

#include <QColor>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <QImage>
#include <QRectF>

#include <atomic>
#include <memory>
#include <vector>

#include "datastorage/colorbridge/ColorExchange.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "datastorage/planes/DataPyramid.h"
#include "dataview/Assistant.h"
#include "gpu/Decoration.h"
#include "print/PrintBackend.h"
#include "print/PrintParams.h"
#include "print/PrintPlacementTool.h"
#include "workspace/WorkJobContext.h"

class QPrinter;
class QWidget;
class Ui_PrintFilterCore;

namespace Ombri {
namespace GPU {
class FastViewport;
}
namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView

// One tile of a pyramid level as the 32-bit QImage the print job draws
// (colours in sRGB, as the colour bridge makes them); false when it cannot be
// converted. Any thread, while nothing writes the level.
bool PrintConvertTile(QImage& out, const DataStorage::PyramidLevel& level, const Detail::RectT<int>& rect);

class PrintFilterCore : public QObject, public Document::WorkJobContext {
    Q_OBJECT
public:
    using DPoint = Detail::PointT<double>;
    using IRect = Detail::RectT<int>;
    using ISize = Detail::SizeT<int>;

    enum unitType : int { Centimeters = 0, Millimeters = 1, Inches = 2 };

    // An empty backend means the system's print service.
    explicit PrintFilterCore(QObject* parent, std::shared_ptr<PrintBackend> backend = {});
    ~PrintFilterCore() override;

    virtual DataView::ImageWindow* GetImageWindow() const { return imageWindow; }
    virtual DataView::Navigator* GetNavigator() const { return navigator; }
    virtual GPU::FastViewport* ImageWindowViewport() const;
    virtual GPU::FastViewport* NavigatorViewport() const;
    // The panel, made on the first call. `closeButton`: Cancel emits
    // CloseClicked (else it is hidden); `header`: the header line and a
    // minimum width.
    virtual QWidget* MakePropertyUI(bool closeButton, bool header) const;
    virtual void ParamsToUI() const;
    virtual void OnConnectWorkSpace(const DataStorage::DataPyramid& image);
    virtual void OnDisconnectWorkSpace();
    virtual void OnConnectImageWindow(DataView::ImageWindow* window);
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator(DataView::Navigator* navigator);
    virtual void OnDisconnectNavigator();
    virtual void OnImageZoom(double zoom);
    virtual void OnViewportMove(const DPoint& pivot);
    virtual void OnViewportSize(const ISize& size);
    virtual void OnNavigatorSize(const ISize& size);

    // Refresh of the panel and the preview from the record.
    void GetPrinterParameters();
    // Resolution, paper and page of `from` into the record.
    void GetPrinterParameters(const QPrinter& from);
    void UpdateResolutions() const;
    void SetUnits(unitType units) const;
    void SetScale(double scale, bool scaleBox, bool widthBox, bool heightBox) const;
    void UpdatePosterPages(bool onlyInPoster, bool keepZoom);
    void UpdatePage(bool keepZoom);
    void SetFrameDecoration(GPU::FastViewport* viewport, GPU::Decoration& page, GPU::Decoration& sheet);
    void UpdateFrame(bool inImageWindow, bool inNavigator);

    // The print start shows the first frame; the timer plays the rest.
    void StartPrintAnimation();

    // State, for the owner and for tests.
    const tPrintParams& Params() const { return params; }
    QPrinter* Printer() const { return printer.get(); }
    // The name the printer was chosen by (a file printer reports none itself).
    const QString& PrinterName() const { return printerName; }
    QWidget* Panel() const { return panel.data(); }
    const Ui_PrintFilterCore* Form() const { return ui.get(); }
    const DataStorage::DataPyramid& Source() const { return source; }
    const DataStorage::DataPyramid& PagePreview() const { return pagePreview; }
    const GPU::Decoration& PageDecoration() const { return pageDecoration; }
    const GPU::Decoration& NavigatorPageDecoration() const { return navigatorPageDecoration; }
    const GPU::Decoration& SheetDecoration() const { return sheetDecoration; }
    const GPU::Decoration& NavigatorSheetDecoration() const { return navigatorSheetDecoration; }
    const GPU::Decoration& AnimationDecoration() const { return animationDecoration; }
    int AnimationFrame() const { return animationFrame; }
    QTimer& AnimationTimer() { return animationTimer; }
    const ISize& AnimationSize() const { return animationSize; }
    unitType Units() const { return units; }
    int PrintCopies() const { return printCopies; }
    const DPoint& PreviewDpi() const { return previewDpi; }
    const DPoint& ImageDpi() const { return imageDpi; }
    double ScaleBeforeFit() const { return scaleBeforeFit; }
    tPrintParams::moveMode LastAnchor() const { return lastAnchor; }
    const DataView::PrintPlacementTool& PlacementTool() const { return placementTool; }
    PrintBackend& Backend() const { return *backend; }

    // The print job: true while a request waits for the worker or is printed.
    bool PrintJobActive() const { return jobActive; }
    // Sheets handed to the printer by the running or last job.
    int SheetsSent() const { return sheetsSent; }

    // Gives the printer the margins that put its page at `page` on `paper`
    // (device pixels).
    static void SetPrinterMargins(QPrinter& printer, const IRect& paper, const IRect& page);

    // The name of the printer chosen last in this run of the program.
    static QString& RememberedPrinterName();

signals:
    void CloseClicked();
    void EndPrinting();

public slots:
    virtual void SignalFromWorkThread(int tag, const void* userData);
    virtual void Retranslate();
    virtual void OnPrintClicked();
    virtual void OnPrintDialogClicked();
    void OnPageSetupClicked();
    void OnMarginsResetClicked();
    void OnBgColorChanged(Ombri::DataStorage::ColorExchange color);
    void OnUserMove(const DPoint& offset);
    void OnScaleChanged(double scale);
    void OnPageChanged(const IRect& pageRect);
    void OnComboPrinterActivated(int index);
    void OnComboResolutionActivated(int index);
    void OnAlbumRadioToggled(bool checked);
    void OnPortraitRadioToggled(bool checked);
    void OnComboSizeUnitsActivated(int index);
    void OnSpinBoxScaleChanged(double value);
    void OnSpinBoxWidthChanged(double value);
    void OnSpinBoxHeightChanged(double value);
    void OnFitChecked(int state);
    void OnTabChanged(int index);
    void OnPosterPagesChanged(int pages);
    void OnGlueChecked(int state);
    void OnPosterGlueChanged(double value);
    void OnPageNumbersChecked(int state);
    void OnCutLinesChecked(int state);
    void OnFrameChecked(int state);
    void OnFrameColorChanged(Ombri::DataStorage::ColorExchange color);
    void OnFrameSizeChanged(double value);
    void OnSpinBoxCopiesChanged(int copies);
    void OnSpinBoxHorChanged(int columns);
    void OnSpinBoxVertChanged(int rows);
    void OnSpinBoxSpaceChanged(double value);
    void OnSpinPageCopiesChanged(int copies);
    void OnNextAnimationFrame();
    void StopPrintAnimation();
    void on_btnMove_clicked();
    void SetMode(Ombri::tPrintParams::moveMode mode);
    void SetUiMode(Ombri::tPrintParams::moveMode mode) const;

protected:
    // What a print request copies from the panel, so that the worker never
    // reads what the panel's handlers change.
    struct PrintRequest {
        tPrintParams params;
        int copies = 1;
        DataStorage::DataPyramid image;
        DPoint imageDpi{72, 72};
    };
    // Why a job stopped early, as the GUI side saw it.
    enum class JobStop : int { None = 0, Replaced = 1, Closed = 2 };

    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

    // The worker's whole print, from the request it took.
    virtual bool Print(DataStorage::ProgressData* progress);
    // A failure with its reason; the job ends at its next check.
    void FailJob(const QString& reason);

protected:
    void choosePrinter();
    void startPrintJob();
    void setJobControlsEnabled(bool enabled) const;
    void sendDraw(int code);
    bool cancelled(const DataStorage::ProgressData* progress) const;
    bool printPage(const PrintRequest& job, DataStorage::ProgressData* progress);
    bool printPoster(const PrintRequest& job, DataStorage::ProgressData* progress);
    void openPrinter();
    void closePrinter(bool success);
    void endJobOnGui(bool success);
    Q_INVOKABLE void showDeferredMessage();
    // The page at least 1/8 inch inside the printer's margins (cut marks and
    // page numbers need the room).
    IRect markRect() const;
    void buildDecorations();
    // An image wider or taller than the record's page at scale 1 switches to
    // Fit (its scale kept in scaleBeforeFit); true when it switched.
    bool fitWhenLargerThanPage();
    void refreshDecorations();
    // The orientation buttons after the record's orientation.
    void showOrientation() const;
    void nextAnimationFrame(bool fromTimer);
    // The preview resolution for a preview `inchesW` x `inchesH` big: the
    // screen's, lowered until the preview keeps within the image limits.
    DPoint fittingPreviewDpi(double inchesW, double inchesH) const;
    // Zooms the image window onto a page of `size` just shown.
    void placeView(GPU::FastViewport* vp, const Detail::SizeT<int>& size, bool keepZoom, double zoom);

    std::shared_ptr<PrintBackend> backend;
    DataView::ImageWindow* imageWindow = nullptr;
    DataView::Navigator* navigator = nullptr;
    std::unique_ptr<Ui_PrintFilterCore> ui;
    mutable QPointer<QWidget> panel;
    double scaleBeforeFit = 1.0;
    DataStorage::DataPyramid source;
    DataStorage::DataPyramid pagePreview;
    // Whether the view was placed on the page since this opening connected it.
    bool pagePlaced = false;
    GPU::Decoration pageDecoration;
    GPU::Decoration navigatorPageDecoration;
    GPU::Decoration sheetDecoration;
    GPU::Decoration navigatorSheetDecoration;
    GPU::Decoration animationDecoration;
    int animationFrame = 0;
    QTimer animationTimer;
    ISize animationSize{0, 0};
    mutable unitType units = Centimeters;
    tPrintParams params;
    std::unique_ptr<QPrinter> printer;
    QString printerName;
    QPainter painter;
    int printCopies = 1;
    // The screen's resolution as read (checked), and the one the preview is
    // shown at (lowered for a preview too large at the screen's).
    DPoint screenDpi{72, 72};
    DPoint previewDpi{72, 72};
    DPoint imageDpi{72, 72};
    bool savedGuideToolEnabled = false;
    std::vector<DataView::Guideline> savedGuidelines;
    DPoint savedPivot{0, 0};
    double savedZoom = 1.0;
    DataView::AbstractTool* savedTool = nullptr;
    tPrintParams::moveMode lastAnchor = tPrintParams::Center;
    DataView::PrintPlacementTool placementTool;

    // Drawing state: written by the worker right before a draw request, read
    // on the GUI thread while the worker waits.
    QColor fillColor;
    Detail::tRegion<int> fillRegion;
    Detail::RectT<double> targetRect;
    Detail::RectT<double> sourceRect;
    Detail::PointT<int> tilePosition{0, 0};
    QRectF clipRect;
    std::vector<Detail::PointT<double>> cutLinePoints;
    QImage tile;

    // The request not yet taken (under the worker's mutex) and the one printed.
    std::unique_ptr<PrintRequest> pendingRequest;
    std::unique_ptr<PrintRequest> job;
    // GUI side of the running job.
    bool jobActive = false;
    std::atomic<int> jobStop{int(JobStop::None)};
    QString failure;
    int sheetsSent = 0;
    QPrinter* jobPrinter = nullptr;
    std::unique_ptr<QPrinter> filePrinter;
    bool jobPoster = false;
    bool jobToFile = false;
    QString jobTarget;
    QString jobTemporary;
    int jobTemporaryFd = -1;
    // The file a print to a file replaced, held open until the worker lets
    // it go after its last report (GUI thread sets it inside that report).
    std::atomic<int> replacedTarget{-1};
    // A message to show once the report that produced it has returned.
    int deferredKind = -1;
    QString deferredText;
};

} // namespace Ombri
