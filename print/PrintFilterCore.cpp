/*
 * Chooses a printer, puts a white page in place of the image while the print panel is open, and
 * gives the window its earlier state back on closing. OnConnectWorkSpace has to run before
 * OnConnectImageWindow, which reads the stored source to fill the print record, params. The
 * preview pyramid is shared by the image window and the navigator, while each has its own page and
 * sheet decorations. View changes end in UpdateFrame, placement changes go to the form, the poster
 * pages and the placement tool, and a timer steps the print animation.
 */
#include "print/PrintFilterCore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QImage>
#include <QPrinter>
#include <QWidget>

#include <cmath>

#include <unistd.h>

#include "app/OmbriApplication.h"
#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"
#include "print/PrintPreviewMath_p.h"
#include "print/Ui_PrintFilterCore.h"

// The theme resources (the animation frames) live in the style library.
int qInitResources_OmbriStyle();

namespace Ombri {

using DataStorage::DataPyramid;
using DataView::DrawEffect;

namespace {

constexpr int kAnimationFrames = 22;
// Ticks after which the animation hides itself (2.2 s at 50 ms).
constexpr int kAnimationTicks = 42;

// Gives 72 for NaN, infinity or a value outside lo to hi, both bounds included. The callers' lower
// bounds are above zero, so a later division by the result is defined: a screen reporting 0 counts
// as 72, one reporting 96 keeps 96.
double checkedDpi(double v, double lo, double hi)
{
    return std::isfinite(v) && v >= lo && v <= hi ? v : 72.0;
}

// A frame of the animation as a pyramid with alpha.
DataPyramid framePyramid(const QImage& image)
{
    DataStorage::PixelPlane plane;
    DataStorage::QImage2PixelPlane(plane, image, false, true);
    return DataPyramid(plane);
}

} // namespace

// A function-local static shared by all cores and returned by reference, so choosePrinter can
// write it and the next core starts with the same printer.
QString& PrintFilterCore::RememberedPrinterName()
{
    static QString name;
    return name;
}

PrintFilterCore::PrintFilterCore(QObject* parent, std::shared_ptr<PrintBackend> b)
    : QObject(parent)
    , backend(PrintBackendOrSystem(std::move(b)))
    , ui(new Ui_PrintFilterCore())
{
    // The cast gives null under another application class; the core then works without following
    // language changes.
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));

    choosePrinter();

    // Without a QApplication there is no desktop to ask, and screenDpi keeps its initial 72 by 72.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        if (QDesktopWidget* desktop = app->desktop())
            screenDpi = DPoint(desktop->physicalDpiX(), desktop->physicalDpiY());
    // Some screens report no physical size: a resolution out of reason is not used.
    screenDpi = DPoint(checkedDpi(screenDpi.x, 30, 1000), checkedDpi(screenDpi.y, 30, 1000));
    previewDpi = screenDpi;

    buildDecorations();

    animationTimer.setSingleShot(false);
    animationTimer.setInterval(50);
    connect(&animationTimer, SIGNAL(timeout()), this, SLOT(OnNextAnimationFrame()));

    placementTool.SetPreviewDpi(previewDpi);
}

PrintFilterCore::~PrintFilterCore()
{
    // The cancel flag is raised before the context is disabled, so a running print is already told
    // to end when the calls below may have to wait for it.
    if (JobInProcessing() || IsEnabledJobContext()) {
        progress().cancel.store(true);
        SetEnableJobContext(false);
    }
    // The worker must be gone before the job data and the slot it reports to.
    StopJobContext();
    // Descriptors start at -1, meaning none is held. This stands after StopJobContext because the
    // worker may also let go of the replaced file, and it must not be closed twice.
    if (replacedTarget.load() >= 0)
        ::close(replacedTarget.load());
    if (jobTemporaryFd >= 0)
        ::close(jobTemporaryFd);
    animationTimer.stop();
    printer.reset();
}

// Prefers the remembered printer if it is still listed, then the system default, then the first
// name in the list. With A and B listed, B the default and a remembered C that is gone, B is
// chosen.
void PrintFilterCore::choosePrinter()
{
    const QStringList names = backend->AvailablePrinterNames();
    QString name;
    const QString& remembered = RememberedPrinterName();
    if (!remembered.isEmpty() && names.contains(remembered))
        name = remembered;
    else if (!backend->DefaultPrinterName().isEmpty())
        name = backend->DefaultPrinterName();
    else if (!names.isEmpty())
        name = names.first();
    if (!name.isEmpty())
        printer = backend->CreatePrinter(name);
    // The name is remembered only once a printer object exists. If there was no name or the
    // creation gave null, printer stays null and the warning appears; OnConnectImageWindow then
    // sets no placement tool.
    if (printer) {
        printerName = name;
        RememberedPrinterName() = name;
        return;
    }
    backend->ShowMessage(PrintBackend::Warning, QCoreApplication::translate("PrintFilter", "Warning"),
                         QCoreApplication::translate("PrintFilter", "No printer found"));
}

void PrintFilterCore::buildDecorations()
{
    for (GPU::Decoration* page : {&pageDecoration, &navigatorPageDecoration}) {
        page->BeginConstruct(DataView::Overlay, 1.0f, true, GPU::Decoration::Priority0);
        page->DrawArea(0, 0, -1, -1, true, false, 1);
        page->SetLineColor(QColor(Qt::gray));
        page->SetLineStyle(DataView::LongDashLine);
        page->DrawArea(0, 0, -1, -1, false, true, 2);
        page->EndConstruct();
    }
    for (GPU::Decoration* sheet : {&sheetDecoration, &navigatorSheetDecoration}) {
        sheet->BeginConstruct(DataView::Overlay, 1.0f, true, GPU::Decoration::Priority4);
        sheet->SetLineColor(QColor(Qt::gray));
        sheet->SetLineStyle(DataView::LongDashLine);
        sheet->DrawLines(nullptr, 0, true, 3);
        sheet->EndConstruct();
    }

    // Each core builds its decorations, but the resources need registering once per process, and
    // before the first frame is loaded.
    static std::once_flag registered;
    std::call_once(registered, [] { qInitResources_OmbriStyle(); });
    animationDecoration.BeginConstruct(DataView::Overlay, 1.0f, false, GPU::Decoration::Priority2);
    for (int i = 0; i < kAnimationFrames; ++i) {
        // The number is padded to five digits, so i = 7 loads Print_00007.png. Files count from 0
        // to 21, while the ids given to DrawImage count from 1 to 22.
        const QString path =
            QStringLiteral(":/Styles/OmbriStyle/components/Print/Print_%1.png").arg(i, 5, 10, QLatin1Char('0'));
        QImage frame(path);
        if (frame.isNull()) {
            qWarning("Print animation frame %s is missing", qPrintable(path));
            // A missing frame becomes one transparent pixel, so every id still has an image and
            // the stepping needs no special case.
            frame = QImage(1, 1, QImage::Format_ARGB32);
            frame.fill(Qt::transparent);
        }
        const DataPyramid pyramid = framePyramid(frame);
        animationDecoration.DrawImage(pyramid, Detail::RectT<int>(0, 0, frame.width(), frame.height()),
                                      DPoint(0, 0), false, i + 1);
        // The last frame's size stays and positions the whole animation, so the frames are
        // expected to be equally large.
        animationSize = ISize(frame.width(), frame.height());
    }
    animationDecoration.EndConstruct();
}

GPU::FastViewport* PrintFilterCore::ImageWindowViewport() const
{
    return imageWindow ? imageWindow->VisibleMasterViewport() : nullptr;
}

GPU::FastViewport* PrintFilterCore::NavigatorViewport() const
{
    return navigator ? navigator->Viewport() : nullptr;
}

// Stores what will be printed: an image with colour channels, or one without levels, is taken as
// it is, and anything else is turned into a grey pyramid.
void PrintFilterCore::OnConnectWorkSpace(const DataPyramid& image)
{
    const bool hasLevels = image.levelCount() > 0;
    const DataStorage::PyramidLevel* base = hasLevels ? &image.level(image.baseLevelIndex()) : nullptr;
    const DataStorage::ChannelSet channels =
        base ? base->channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary) : DataStorage::ChannelSet();
    if (!base || channels.colorSpace() != DataStorage::ColorSpace::None) {
        source = image;
    } else {
        // No colour channels: the first of alpha, mask, selection or extra is
        // printed as grey.
        DataStorage::Channel first = DataStorage::Channel::None;
        // The loop only fetches the first channel in the set's order. An empty set leaves None,
        // which gives an 8-bit grey plane and skips the takeover below.
        for (DataStorage::Channel c : channels) {
            first = c;
            break;
        }
        const Detail::SizeT<int> size = image.level(0).size;
        const DataStorage::ChannelType type =
            first == DataStorage::Channel::None ? DataStorage::ctUInt8 : base->channelType(first);
        // A grey plane of the channel's own sample type, so that its tiles are shared as they are.
        DataPyramid grey(DataStorage::ChannelSet{DataStorage::Channel::Gray}, type, size,
                         DataStorage::ManagerCMM_Profile()->Get(
                             DataStorage::ManagerCMM_Profile()->ProfileName(DataStorage::ColorSpace::Gray)));
        const Detail::RectT<int> all(0, 0, size.width, size.height);
        // The rectangle is measured in level 0 pixels, so the channel is taken over only when
        // level 0 is also the base level.
        if (first != DataStorage::Channel::None && image.baseLevelIndex() == 0)
            if (const DataStorage::DataChannel* ch = image.channelReadOnly(all, first))
                {
                Detail::tRegion<int> region;
                region = all;
                grey.FastUpdate(DataStorage::Channel::Gray, *ch, region);
            }
        source = grey;
    }
    progress().reset();
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false, QThread::LowPriority);
}

void PrintFilterCore::OnDisconnectWorkSpace()
{
    // A running job ends at its next check; a request the worker has not
    // taken is dropped with it (its copies hold the result's pyramid).
    const bool active = jobActive;
    // Closed stands only while the context is being disabled, so a job ending in that time can
    // tell why; None is put back for the next opening.
    jobStop.store(int(JobStop::Closed));
    // Disabled, the worker takes nothing more; it stays for the next opening
    // (starting and ending a thread at every opening cost more than the rest
    // of the binding) and ends with the core.
    SetEnableJobContext(false);
    jobStop.store(int(JobStop::None));
    // jobActive is read again because the job may have reported its end during the disabling. If
    // it is still set, or a request was never taken, the state is cleaned up here.
    if (pendingRequest || (active && jobActive)) {
        pendingRequest.reset();
        job.reset();
        jobActive = false;
        setJobControlsEnabled(true);
        // A negative kind means no message is waiting. One already left by the job is kept, as it
        // says more than the general notice.
        if (deferredKind < 0) {
            deferredKind = PrintBackend::Warning;
            deferredText = QCoreApplication::translate("PrintFilter", "Printing was cancelled.");
        }
    }
    showDeferredMessage();
    source = DataPyramid();
    // The white page stays for the next opening: it is only paper, and
    // rebuilding it cost about a tenth of an opening when the paper did not
    // change. UpdatePage rebuilds it when its size differs.
}

void PrintFilterCore::OnConnectImageWindow(DataView::ImageWindow* window)
{
    imageWindow = window;
    // A null window is allowed: nothing is saved or connected, and OnDisconnectImageWindow will
    // return at once.
    if (!window)
        return;
    DataView::Assistant* assistant = window->GetAssistantRW();
    savedTool = window->Tool();
    savedGuideToolEnabled = assistant->GetEnableGuideTool();
    assistant->SetEnableGuideTool(false);
    imageDpi = assistant->GetRulersDPI();
    // Checked before the division below; a ruler resolution of 0 would otherwise give an infinite
    // image size.
    imageDpi = DPoint(checkedDpi(imageDpi.x, 1, 100000), checkedDpi(imageDpi.y, 1, 100000));

    params = tPrintParams();
    const Detail::SizeT<int> sourceSize = source.levelCount() > 0 ? source.level(0).size : Detail::SizeT<int>(0, 0);
    // The size is in inches: 3000 pixels at 300 dpi are 10. An empty source gives 0 by 0.
    params.imageSize = Detail::SizeT<double>(sourceSize.width / imageDpi.x, sourceSize.height / imageDpi.y);
    GetPrinterParameters();
    // Copied after GetPrinterParameters, since the page rectangle of the fresh record is not yet
    // filled in before it.
    params.printableRect = params.pageRect;

    if (GPU::FastViewport* vp = ImageWindowViewport()) {
        // The swap parks the window's guidelines here and gives the window the empty list, so none
        // lie over the page. The swap on disconnecting brings them back.
        std::swap(assistant->GetGuidelinesRW(), savedGuidelines);
        assistant->RefreshGuidelines();
        // Pivot and zoom must be read before UpdatePage, which may move the view onto the page.
        savedPivot = window->ImagePivot();
        savedZoom = window->ImageZoom();
        vp->Connect(&pagePreview, DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
        vp->SetVisible(&pagePreview, true, true);
        vp->Connect(&pageDecoration, GPU::InsertAbove, nullptr);
        vp->Connect(&sheetDecoration, GPU::InsertAbove, nullptr);
        vp->Connect(&animationDecoration, GPU::InsertAbove, nullptr);
        pagePlaced = false;
        UpdatePage(false);
        SetFrameDecoration(vp, pageDecoration, sheetDecoration);
        // In the usual order the navigator is not bound yet and this is skipped;
        // OnConnectNavigator then sets up its frame itself.
        if (GPU::FastViewport* nv = NavigatorViewport())
            SetFrameDecoration(nv, navigatorPageDecoration, navigatorSheetDecoration);
        SetUnits(units);
        // Called directly and not by the timer, so it can only position the animation, not advance
        // it.
        OnNextAnimationFrame();
    }

    // The rulers now measure the preview page and no longer the image. The image's resolution
    // stays in imageDpi for the way back.
    assistant->SetRulersDPI(previewDpi);
    placementTool.SetImageDpi(imageDpi);
    placementTool.SetPreviewDpi(previewDpi);
    placementTool.SetParams(params, true, false);
    if (source.levelCount() > 0)
        placementTool.SetSharedData(&source);

    fitWhenLargerThanPage();

    // Without a printer there is no page to place the image on, so the window gets no tool at all.
    window->SetTool(printer ? &placementTool : nullptr);
}

bool PrintFilterCore::fitWhenLargerThanPage()
{
    if (params.placement == tPrintParams::Fit || source.levelCount() == 0)
        return false;
    const Detail::SizeT<int> sourceSize = source.level(0).size;
    // Compares inches without dividing: pixels / imageDpi > page / resolution, multiplied out.
    // 3000 pixels at 300 dpi on a page of 4800 dots at 600 dpi give 1,800,000 against 1,440,000,
    // so 10 inches exceed 8 and Fit is chosen. An exact match does not switch.
    const double w = double(sourceSize.width) * params.resolution;
    const double h = double(sourceSize.height) * params.resolution;
    const double pageW = double(params.pageRect.right - params.pageRect.left) * imageDpi.x;
    const double pageH = double(params.pageRect.bottom - params.pageRect.top) * imageDpi.y;
    if (!(w > pageW || h > pageH))
        return false;
    // The same steps as SetMode takes on entering Fit, so the two should change together. The
    // scale is kept first, because SetMode hands it back when Fit is left.
    scaleBeforeFit = params.scale;
    params.placement = tPrintParams::Fit;
    SetUiMode(tPrintParams::Fit);
    UpdatePosterPages(false, true);
    placementTool.SetMode(tPrintParams::Fit);
    return true;
}

void PrintFilterCore::OnDisconnectImageWindow()
{
    DataView::ImageWindow* window = imageWindow;
    // Also makes a second call harmless, since imageWindow is cleared at the end.
    if (!window)
        return;
    // The animation stops with the panel: it must not play on at the next opening.
    StopPrintAnimation();
    if (GPU::FastViewport* vp = ImageWindowViewport()) {
        window->SetTool(nullptr);
        if (vp->IsConnected(&pagePreview)) {
            // Hiding the page shows the image under it again, as the window's base.
            vp->SetVisible(&pagePreview, false, true);
            vp->Disconnect(&pagePreview);
        }
        for (const GPU::Decoration* d : {&pageDecoration, &sheetDecoration, &animationDecoration})
            if (vp->IsConnected(d))
                vp->Disconnect(d);
    } else if (window->Tool() == &placementTool) {
        // With no viewport the tool is taken away only if it is ours; another tool may have been
        // set meanwhile.
        window->SetTool(nullptr);
    }
    DataView::Assistant* assistant = window->GetAssistantRW();
    // Returns the saved guidelines. The preview's own ones land in savedGuidelines and are
    // cleared, so the next opening starts empty.
    std::swap(assistant->GetGuidelinesRW(), savedGuidelines);
    savedGuidelines.clear();
    assistant->RefreshGuidelines();
    assistant->SetRulersDPI(imageDpi);
    assistant->SetEnableGuideTool(savedGuideToolEnabled);
    // The last result goes with the panel.
    placementTool.SetData(DataPyramid());
    window->SetTool(savedTool);
    // Comes after the page was hidden, because the saved pivot and zoom belong to the image and
    // not to the page.
    window->SetImagePivotZoom(savedPivot, savedZoom, false);
    savedTool = nullptr;
    imageWindow = nullptr;
}

void PrintFilterCore::OnConnectNavigator(DataView::Navigator* n)
{
    navigator = n;
    GPU::FastViewport* nv = NavigatorViewport();
    // Without a navigator or its viewport only the pointer is kept, and the window preview works
    // alone.
    if (!nv)
        return;
    nv->Connect(&pagePreview, DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
    nv->SetVisible(&pagePreview, true, true);
    nv->Connect(&navigatorPageDecoration, GPU::InsertAbove, nullptr);
    nv->Connect(&navigatorSheetDecoration, GPU::InsertAbove, nullptr);
    SetFrameDecoration(nv, navigatorPageDecoration, navigatorSheetDecoration);
    SetUnits(units);
    OnNextAnimationFrame();
    placementTool.OnNavigatorSize(ISize(0, 0));
}

void PrintFilterCore::OnDisconnectNavigator()
{
    // Each item is tested for being connected, so this also works after a partial connection or
    // when called twice.
    if (GPU::FastViewport* nv = NavigatorViewport()) {
        if (nv->IsConnected(&pagePreview)) {
            nv->SetVisible(&pagePreview, false, true);
            nv->Disconnect(&pagePreview);
        }
        for (const GPU::Decoration* d : {&navigatorPageDecoration, &navigatorSheetDecoration})
            if (nv->IsConnected(d))
                nv->Disconnect(d);
    }
    navigator = nullptr;
}

// The new zoom is not used: UpdateFrame works without it. Move and resize do the same, and a
// navigator resize updates only the navigator's frame.
void PrintFilterCore::OnImageZoom(double)
{
    UpdateFrame(true, false);
}

void PrintFilterCore::OnViewportMove(const DPoint&)
{
    UpdateFrame(true, false);
}

void PrintFilterCore::OnViewportSize(const ISize&)
{
    UpdateFrame(true, false);
}

void PrintFilterCore::OnNavigatorSize(const ISize&)
{
    UpdateFrame(false, true);
}

void PrintFilterCore::SetMode(tPrintParams::moveMode mode)
{
    // Choosing Fit again must stop here, so that scaleBeforeFit is not overwritten while Fit is
    // active.
    if (mode == params.placement)
        return;
    // With a scale of 1 kept on entering Fit and 0.4 in use since, SetScale is given 1 here.
    if (params.placement == tPrintParams::Fit)
        SetScale(scaleBeforeFit, true, true, true);
    params.placement = mode;
    if (mode == tPrintParams::Fit)
        scaleBeforeFit = params.scale;
    else if (mode >= tPrintParams::TopLeft && mode <= tPrintParams::BottomRight)
        lastAnchor = mode;
    SetUiMode(mode);
    UpdatePosterPages(false, true);
    placementTool.SetMode(mode);
}

// One slot for several buttons: the placement comes from the sender's "mode" property, so a direct
// call without a sender does nothing.
void PrintFilterCore::on_btnMove_clicked()
{
    const QObject* button = sender();
    if (!button)
        return;
    bool ok = false;
    // A missing property converts to 0, which could pass for a mode, so ok is tested as well as
    // the range before the cast.
    const int mode = button->property("mode").toInt(&ok);
    if (ok && mode >= tPrintParams::Free && mode <= tPrintParams::BottomRight)
        SetMode(tPrintParams::moveMode(mode));
}

void PrintFilterCore::StartPrintAnimation()
{
    // Resets the count and leaves only id 1 visible, so a start during a running animation begins
    // again from the first picture.
    animationFrame = 0;
    animationDecoration.BeginUpdate();
    for (int id = 1; id <= kAnimationFrames; ++id)
        animationDecoration.UpdateVisible(id, id == 1);
    animationDecoration.EndUpdate();
    // Must come before nextAnimationFrame, which returns at once for a hidden decoration and would
    // leave the position unset.
    animationDecoration.SetVisible(true);
    nextAnimationFrame(false);
    animationTimer.start();
}

void PrintFilterCore::OnNextAnimationFrame()
{
    // Only a call coming from the timer advances the count; others merely refresh the position.
    nextAnimationFrame(sender() == &animationTimer);
}

void PrintFilterCore::nextAnimationFrame(bool fromTimer)
{
    GPU::FastViewport* vp = ImageWindowViewport();
    if (!vp || !(animationDecoration.GetFlags() & GPU::Decoration::Visible))
        return;
    int n = animationFrame;
    if (fromTimer) {
        const int taken = animationFrame++;
        // The old count is tested: ticks 1 to 43 see 0 to 42 and draw, tick 44 sees 43 and stops.
        // At 50 ms each that makes 2.2 s, or two passes through the 22 frames.
        if (taken > kAnimationTicks) {
            StopPrintAnimation();
            return;
        }
        n = animationFrame;
    }
    // Puts the frame against the far edges: a 200 by 100 frame in a 1000 by 800 viewport moves to
    // 800, 700. It is worked out on each tick, so a resized window is followed.
    animationDecoration.SetTransform(PrintDetail::ScaleTranslate(1, 1, vp->width() - animationSize.width,
                                                                 vp->height() - animationSize.height));
    if (fromTimer) {
        animationDecoration.BeginUpdate();
        // Hides the previous picture and shows the next, wrapping around: n = 1 changes id 1 for
        // 2, n = 22 changes id 22 for 1.
        if (n > 0)
            animationDecoration.UpdateVisible((n - 1) % kAnimationFrames + 1, false);
        animationDecoration.UpdateVisible(n % kAnimationFrames + 1, true);
        animationDecoration.EndUpdate();
    }
}

// Can be called when nothing plays. The count is left alone, as StartPrintAnimation resets it.
void PrintFilterCore::StopPrintAnimation()
{
    animationDecoration.SetVisible(false);
    animationDecoration.BeginUpdate();
    for (int id = 1; id <= kAnimationFrames; ++id)
        animationDecoration.UpdateVisible(id, false);
    animationDecoration.EndUpdate();
    animationTimer.stop();
}

void PrintFilterCore::OnSpinPageCopiesChanged(int copies)
{
    // A print request carries its own number of copies, so a change here does not reach a job
    // already under way.
    printCopies = copies;
}


} // namespace Ombri
