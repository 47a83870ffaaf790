/*
 * Builds a panel with a thumbnail of the picture and a frame around the part the connected
 * MultiViewport shows, plus a zoom box, two buttons and a slider. Changes in the main view arrive
 * as signals, go through OnSyncImageZoomed or OnSyncVRect, and end in UpdateDecoration, which
 * redraws the frame and the shade around it. User input takes the opposite way: handlers call
 * setters on sync, and the display follows from its signals. Both directions share syncScale, the
 * ratio between the two picture sizes, which has to be current before a point or rectangle is
 * converted. Without a picture the controls are disabled and the decorations hidden.
 */
#include "dataview/Navigator.h"

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/OmbriApplication.h"
#include "datastorage/core/SubtractRect.h"
#include "dataview/MultiViewport.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"
#include "gui/OmbriSlider.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "utils/ImageScale.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;
using DPointN = Detail::PointT<double>;

namespace {

// Limits for a typed zoom, in percent, while the viewports take a factor: 1 percent is 0.01 and
// 6400 percent is 64.
constexpr double kMinPercent = 1.0;
constexpr double kMaxPercent = 6400.0;

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

// The viewport's patterns at the navigator's size: the thumbnail is small.
DataView::SpecialScheme sized4(DataView::SpecialScheme s)
{
    s.size = 4;
    return s;
}

} // namespace

Navigator::Navigator(QWidget* parent) : QFrame(parent)
{
    setObjectName("Navigator");
    // Needed before the list is filled, because retranslateUi later finds the fit entry by this
    // text.
    fitText = QCoreApplication::translate("Ombri::DataView::Navigator", "Fit image");

    gpu = new GPU::GPUWidget(this);
    gpu->setObjectName("NavigatorGPU");
    viewport.reset(new FastViewport());
    viewport->setObjectName("NavigatorViewport");
    viewport->SetGPUWidget(gpu);
    viewport->show();

    setMinimumSize(155, 155);
    setFocusProxy(gpu);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);

    caption = new QLabel(this);
    caption->setObjectName("Caption");
    QFont f = font();
    f.setWeight(87);
    caption->setFont(f);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameShadow(QFrame::Plain);
    caption->setLineWidth(0);
    caption->setMinimumHeight(18);
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    zoomBox = new QComboBox(this);
    zoomBox->setObjectName("ZoomEdit");
    zoomBox->setEditable(true);
    zoomBox->lineEdit()->setAlignment(Qt::AlignRight);
    zoomBox->lineEdit()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zoomBox->setFocusPolicy(Qt::ClickFocus);
    zoomBox->addItem(fitText);
    // The separator takes index 1, so the fit entry is item 0 and the percentages start at item 2.
    zoomBox->insertSeparator(1);
    for (const char* t : {"25%", "50%", "100%", "150%", "200%", "300%", "400%"})
        zoomBox->addItem(QString::fromLatin1(t));
    zoomBox->view()->setTextElideMode(Qt::ElideNone);
    // The default completer of an editable combo box would extend typed digits to a list entry,
    // for example 15 to 150%.
    zoomBox->setCompleter(nullptr);
    if (QWidget* container = zoomBox->view()->parentWidget())
        Style::StyleManager::SetIgnoreScaling(container, true, true);
    // Pressing Enter on a typed value must not add it to the list.
    zoomBox->setInsertPolicy(QComboBox::NoInsert);
    zoomBox->setFixedWidth(80);

    zoomOut = new QToolButton(this);
    zoomOut->setObjectName("ZoomButtonOut");
    zoomOut->setFocusPolicy(Qt::NoFocus);
    zoomOut->setAutoRaise(true);
    Style::setStyleIcon(zoomOut, "skin/palette-button-minus", Style::ombriShapeNone, QSize());
    zoomOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    zoomIn = new QToolButton(this);
    zoomIn->setObjectName("ZoomButtonIn");
    zoomIn->setFocusPolicy(Qt::NoFocus);
    zoomIn->setAutoRaise(true);
    Style::setStyleIcon(zoomIn, "skin/palette-button-plus", Style::ombriShapeNone, QSize());
    zoomIn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    slider = new OmbriSlider(this);
    slider->setObjectName("ZoomSlider");
    slider->setOrientation(Qt::Horizontal);
    slider->setMouseTracking(true);
    slider->setFocusPolicy(Qt::NoFocus);
    // The range only sets the resolution; positions are turned into a fraction of it before use.
    // The start value 80000 is the middle, and a page step of 8000 matches one tick, a twentieth
    // of the range.
    slider->setRange(0, 160000);
    slider->setSingleStep(100);
    slider->setPageStep(8000);
    slider->setValue(80000);
    slider->setMaximumWidth(133);
    QSizePolicy sp(QSizePolicy::Maximum, QSizePolicy::Fixed);
    sp.setHorizontalStretch(140);
    slider->setSizePolicy(sp);
    slider->setTickPosition(QSlider::TicksAbove);
    slider->setTickInterval(8000);

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName("mainLayout");
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(6, 0, 6, 0);
    mainLayout->addWidget(caption);
    auto* gpuFrame = new QFrame(this);
    gpuFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* gpuLayout = new QVBoxLayout(gpuFrame);
    gpuLayout->setSpacing(0);
    gpuLayout->setContentsMargins(0, 0, 0, 0);
    gpuLayout->addWidget(gpu);
    mainLayout->addWidget(gpuFrame);
    auto* info = new QHBoxLayout();
    info->setObjectName("InfoBarLayout");
    info->setContentsMargins(0, 4, 0, 4);
    info->setSpacing(6);
    info->addWidget(zoomBox);
    // The zero-width expanding spacer takes the spare room, so the zoom box stays left and the
    // buttons and slider right.
    info->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    info->addWidget(zoomOut);
    info->addWidget(slider);
    info->addWidget(zoomIn);
    mainLayout->addLayout(info);

    retranslateUi(this);

    // The application filter sees the events of every widget in the GUI thread, so eventFilter has
    // to turn away anything not meant for gpu at once.
    qApp->installEventFilter(this);
    gpu->installEventFilter(this);
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, &OmbriApplication::languageChanged, this, [this](const QString&) { Retranslate(); });

    // Each scheme is read, changed only in its size and written back, so the viewport's other
    // pattern settings stay as they were.
    DataView::SpecialScheme s;
    viewport->GetSchemeTransparent(s);
    viewport->SetSchemeTransparent(sized4(s));
    viewport->GetSchemeProtect(s);
    viewport->SetSchemeProtect(sized4(s));

    // Frame (id -1, hit-tested) and shade (ids 1 to 4, hidden until needed).
    frame.BeginConstruct(Overlay, 1.0f, true, GPU::Decoration::Priority4);
    frame.SetLineColor(frameColor);
    frame.DrawArea(0, 0, 0, 0, false, true, -1);
    frame.EndConstruct();
    shade.BeginConstruct(Overlay, 1.0f, false, GPU::Decoration::Priority4);
    for (int id = 1; id <= 4; ++id)
        shade.DrawArea(0, 0, 0, 0, true, false, id);
    shade.EndConstruct();
    frame.SetVisible(false);
    viewport->Connect(&shade, GPU::InsertAbove, nullptr);
    viewport->Connect(&frame, GPU::InsertAbove, nullptr);

    // Puts the controls in their idle state: 100% in the box, the matching slider position, and
    // all four disabled as there is no picture yet.
    OnSyncImageZoomed(1.0);

    connect(gpu, &GPU::GPUWidget::ResizeGPU, this, &Navigator::OnResizeGPU);
    connect(gpu, &QObject::destroyed, this, &Navigator::OnDestroyedGPU);
    // A new thumbnail picture and a new viewport size both call for a fresh fit.
    connect(viewport.get(), &FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(viewport.get(), &FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    connect(zoomBox->lineEdit(), &QLineEdit::editingFinished, this, &Navigator::OnZoomEdit);
    // Queued, so the slot runs after the combo box has dealt with the pick; OnZoomEdit does
    // nothing while the list is still open.
    connect(zoomBox, QOverload<int>::of(&QComboBox::activated), this, &Navigator::OnZoomEdit, Qt::QueuedConnection);
    // Moving the slider zooms at once, while the deferred update waits for one of the next two
    // signals.
    connect(slider, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    connect(slider, &OmbriSlider::calculateNowSignal, this, &Navigator::OnDefferedEndDrag);
    connect(slider, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    connect(zoomOut, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(zoomIn, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
}

Navigator::~Navigator()
{
    // Removed first, so that application events no longer reach eventFilter while the members it
    // reads are being torn down.
    qApp->removeEventFilter(this);
    // The GPU widget goes with the panel's children, after this body.
    if (gpu)
        QObject::disconnect(gpu, nullptr, this, nullptr);
    if (viewport) {
        // The constructor connects both decorations together, so testing the frame answers for the
        // shade too. They are detached while the viewport still exists.
        if (viewport->IsConnected(&frame)) {
            viewport->Disconnect(&frame);
            viewport->Disconnect(&shade);
        }
        if (sync)
            QObject::disconnect(sync, nullptr, this, nullptr);
        sync = nullptr;
        // Deleted here rather than with the members, while its GPU widget, if not already
        // destroyed, is still alive.
        viewport.reset();
    }
}

// Covers both a null sync and one with no picture, so handlers that pass this test may use sync
// without another null check.
bool Navigator::hasImage() const
{
    return sync && sync->BaseImageExist();
}

void Navigator::hideDecorations()
{
    frame.SetVisible(false);
    shade.SetVisible(false);
}

// Runs with each move or zoom of the main view, so it touches only controls whose state differs.
void Navigator::setControlsEnabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(zoomBox), static_cast<QWidget*>(slider),
                       static_cast<QWidget*>(zoomOut), static_cast<QWidget*>(zoomIn)})
        if (w->isEnabled() != on)
            w->setEnabled(on);
}

void Navigator::setVisibleCaption(bool visible)
{
    caption->setVisible(visible);
}

// The box itself is fixed at 80 pixels, but the fit text changes length with language and font.
// The list therefore gets a minimum width measured from it, again after each translation or style
// change.
void Navigator::setPopupWidth()
{
    const QFontMetrics fm(zoomBox->view()->font());
    zoomBox->view()->setMinimumWidth(fm.horizontalAdvance(fitText) + 6);
}

void Navigator::Retranslate()
{
    retranslateUi(this);
}

void Navigator::retranslateUi(QWidget*)
{
    setStatusTip(QCoreApplication::translate("Ombri::DataView::Navigator", "NAVIGATOR_HINT"));
    caption->setText(QCoreApplication::translate("Ombri::DataView::Navigator", "Navigator"));
    caption->setToolTip(QCoreApplication::translate("Ombri::DataView::Navigator", "Navigator"));
    zoomBox->setToolTip(QCoreApplication::translate("Ombri::DataView::Navigator", "Scaling"));
    slider->setToolTip(QCoreApplication::translate("Ombri::DataView::Navigator", "Scaling"));
    zoomOut->setToolTip(QCoreApplication::translate("Ombri::DataView::Navigator", "Reduce Scale"));
    zoomIn->setToolTip(QCoreApplication::translate("Ombri::DataView::Navigator", "Increase Scale"));
    // Changing the text of the current item can overwrite the edit field, so its content is kept
    // here and put back at the end without signals.
    const QString edit = zoomBox->currentText();
    // The search uses the old translation; fitText may be replaced only after it.
    const int fitIndex = zoomBox->findText(fitText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (fitIndex >= 0) {
        fitText = QCoreApplication::translate("Ombri::DataView::Navigator", "Fit image");
        zoomBox->setItemText(fitIndex, fitText);
        setPopupWidth();
    }
    const bool blocked = zoomBox->blockSignals(true);
    zoomBox->setEditText(edit);
    zoomBox->blockSignals(blocked);
}

// Computes how many main picture pixels one thumbnail picture pixel stands for, per axis. A 6000 x
// 4000 picture with a 600 x 400 thumbnail gives (10, 10). Equal sizes, an empty thumbnail or no
// picture leave (1, 1).
void Navigator::CalcSyncViewportScale()
{
    syncScale = DPointN(1, 1);
    if (!hasImage() || !viewport)
        return;
    const ISize big = sync->BaseImageSize();
    const ISize small = viewport->BaseImageSize();
    if (small.width > 0 && small.height > 0 && (big.width != small.width || big.height != small.height))
        syncScale = DPointN(double(big.width) / small.width, double(big.height) / small.height);
}

// Switches the panel to another main view, or to none with null. The pointer is only borrowed: the
// old view is disconnected, not deleted. Passing the current one again changes nothing, so signals
// are not connected twice.
void Navigator::SetSyncViewport(MultiViewport* mv)
{
    if (mv == sync)
        return;
    if (sync) {
        QObject::disconnect(sync, nullptr, this, nullptr);
        sync = nullptr;
        dragging = false;
        hideDecorations();
    }
    sync = mv;
    if (!mv || !mv->BaseImageExist())
        hideDecorations();
    // A zoom of exactly 1.0 is let through without a picture, which resets the box to 100% and
    // disables the controls.
    if (!mv) {
        OnSyncImageZoomed(1.0);
        return;
    }
    connect(mv, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(mv, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    connect(mv, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(mv, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(mv, &MultiViewport::EffectSchemeChanged, this, &Navigator::OnSyncViewportEffectSchemeChanged);
    // Copies the master view's schemes once; later changes come through EffectSchemeChanged.
    if (FastViewport* first = mv->Viewport(MasterIndex)) {
        if (viewport) {
            viewport->SetSchemeMaskColor(first->MaskColor());
            DataView::SpecialScheme s;
            first->GetSchemeAnts(s);
            viewport->SetSchemeAnts(s);
            first->GetSchemeProtect(s);
            viewport->SetSchemeProtect(sized4(s));
            first->GetSchemeTransparent(s);
            viewport->SetSchemeTransparent(sized4(s));
        }
    }
    OnSyncImageZoomed(mv->ImageZoom());
    // In a plain call sender() is null and OnSyncVRect leaves the frame alone, so it is drawn
    // here.
    if (mv->BaseImageExist())
        UpdateDecoration();
}

// The code selects the one setting to copy from the master viewport. The transparent and protect
// patterns are resized for the thumbnail, the ants scheme is taken as it is, and unknown codes
// change nothing.
void Navigator::OnSyncViewportEffectSchemeChanged(int code)
{
    FastViewport* first = sync ? sync->Viewport(MasterIndex) : nullptr;
    if (!first || !viewport)
        return;
    DataView::SpecialScheme s;
    switch (code) {
    case 0:
        viewport->SetBgrColor(first->BgrColor());
        break;
    case 1:
        first->GetSchemeTransparent(s);
        viewport->SetSchemeTransparent(sized4(s));
        break;
    case 2:
        first->GetSchemeProtect(s);
        viewport->SetSchemeProtect(sized4(s));
        break;
    case 3:
        viewport->SetSchemeMaskColor(first->MaskColor());
        break;
    case 4:
        first->GetSchemeAnts(s);
        viewport->SetSchemeAnts(s);
        break;
    default:
        break;
    }
}

void Navigator::OnSyncImageZoomed(double zoom)
{
    OnSyncVRect();
    // Without a picture only the reset value 1.0 may change the display.
    if (zoom != 1.0 && !hasImage())
        return;
    // Rounds to a tenth of a percent: 0.33333 becomes 333.33, then 333, and is shown as 33.3%.
    const double percent = roundHalfAway(zoom * 1000.0) / 10.0;
    const QString text = QString("%1%").arg(percent);
    bool blocked = zoomBox->blockSignals(true);
    zoomBox->setEditText(text);
    zoomBox->blockSignals(blocked);
    const double pos = ImageScale(zoom).AsPos();
    // With signals on, the truncated position would come back through OnZoomSlider and change the
    // zoom just received. A fraction of 0.5 lands on 80000.
    blocked = slider->blockSignals(true);
    slider->setValue(slider->minimum() + int(std::trunc(pos * double(slider->maximum() - slider->minimum()))));
    slider->blockSignals(blocked);
}

// Refreshes syncScale first, since the frame is computed from it. Losing the picture also ends a
// running drag.
void Navigator::OnSyncVRect()
{
    CalcSyncViewportScale();
    if (!hasImage()) {
        setControlsEnabled(false);
        dragging = false;
        hideDecorations();
        return;
    }
    setControlsEnabled(true);
    // Draws only when reached through a signal and after the thumbnail has been fitted once;
    // before that its mapping can't place the frame.
    if (sender() && fitted)
        UpdateDecoration();
}

// Takes the visible part of the main picture, divides it by syncScale to get thumbnail picture
// pixels, and maps that to the thumbnail viewport. With a scale of 10, main pixels 1000 to 3000
// become 100 to 300 before the mapping.
void Navigator::UpdateDecoration()
{
    if (!sync || !viewport)
        return;
    const Detail::RectT<double> v = sync->ImageViewRect(true);
    const ISize ss = sync->size();
    if (v.isEmpty() || ss.width <= 0 || ss.height <= 0) {
        hideDecorations();
        return;
    }
    Detail::RectT<double> r(v.left / syncScale.x, v.top / syncScale.y, v.right / syncScale.x, v.bottom / syncScale.y);
    r = viewport->Image2Viewport(r);
    // One extra pixel on each side puts the line around the visible part instead of on it.
    r = Detail::RectT<double>(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);

    frame.BeginUpdate();
    frame.UpdateLineColor(-1, dragging ? dragColor : frameColor);
    // The area is built at the origin with inclusive ends, so a width of 102 runs from 0 to 101;
    // the transform below then moves it into place.
    frame.UpdateArea(-1, 0, 0, r.width() - 1, r.height() - 1, false);
    GPU::DAffineTransform t;
    t.m[6] = r.left;
    t.m[7] = r.top;
    frame.SetTransform(t);
    frame.SetVisible(true);
    frame.EndUpdate();

    const int alpha = shadeColor.alpha();
    // The shade is drawn only for an alpha from 10 to 240. Outside that range the frame stands
    // alone.
    if (alpha < 10 || alpha > 240) {
        shade.SetVisible(false);
        return;
    }
    const ISize b = viewport->BaseImageSize();
    Detail::RectT<int> image = GPU::RoundViewRect(viewport->Image2Viewport(Detail::RectT<double>(0, 0, b.width, b.height)));
    if (!image.isEmpty())
        image = Detail::RectT<int>(std::max(image.left, 0), std::max(image.top, 0),
                                   std::min(image.right, viewport->width()), std::min(image.bottom, viewport->height()));
    Detail::RectT<int> pieces[4];
    // Cuts the frame out of the visible picture area and leaves up to four strips. A frame well
    // inside gives four, one that covers the whole picture gives none.
    const int n = Detail::subtractRect(image, GPU::RoundViewRect(r), pieces);
    shade.BeginUpdate();
    for (int k = 1; k <= 4; ++k) {
        if (k <= n) {
            const Detail::RectT<int>& p = pieces[k - 1];
            // The right and bottom edges are exclusive in the rectangle but inclusive in
            // UpdateArea: a strip from 0 to 40 is drawn from 0 to 39.
            shade.UpdateArea(k, p.left, p.top, p.right - 1, p.bottom - 1, true);
            shade.UpdateLineColor(k, shadeColor);
        }
        // Strips beyond n are hidden, or those of an earlier update would stay on screen.
        shade.UpdateVisible(k, k <= n);
    }
    shade.SetVisible(true);
    shade.EndUpdate();
}

void Navigator::OnResizeGPU(int w, int h)
{
    if (viewport)
        viewport->SetGeometry(IRect(0, 0, w, h));
}

// Clears both pointers to the destroyed widget, the panel's and the viewport's; event and
// eventFilter test gpu before using it.
void Navigator::OnDestroyedGPU()
{
    gpu = nullptr;
    if (viewport)
        viewport->SetGPUWidget(nullptr);
}

void Navigator::OnFitImage()
{
    if (!viewport)
        return;
    const ISize b = viewport->BaseImageSize();
    if (b.width <= 0 || b.height <= 0)
        return;
    // Set only once the thumbnail has a real size, and from then on OnSyncVRect may draw the
    // frame.
    fitted = true;
    viewport->Fit2Viewport(false);
    // The thumbnail's size or position may have changed, so syncScale and the frame are worked out
    // again.
    if (sync)
        OnSyncImageZoomed(sync->ImageZoom());
}

void Navigator::OnSetBaseImage()
{
    OnSyncImageZoomed(sync ? sync->ImageZoom() : 1.0);
    if (viewport)
        viewport->Repaint(0);
}

// Ends a slider movement: OnZoomSlider changes the zoom without a deferred update, and this sends
// it once. Drags pass false, while the buttons and the zoom box pass true.
void Navigator::OnDefferedEndDrag()
{
    if (sync)
        sync->EmitDefferedUpdate(false);
}

void Navigator::OnZoomEdit()
{
    if (!hasImage() || zoomBox->view()->isVisible())
        return;
    const QString text = zoomBox->currentText();
    if (text == fitText) {
        sync->Fit2Viewport(false);
        // Replaces the fit text with the resulting percentage, even if the zoom stayed the same
        // and no signal came.
        OnSyncImageZoomed(sync->ImageZoom());
        sync->EmitDefferedUpdate(true);
        return;
    }
    // Anything from the percent sign on is dropped, and the sign itself is optional.
    const int cut = text.indexOf(QLatin1Char('%'));
    bool ok = false;
    double value = locale().toDouble(cut >= 0 ? text.left(cut) : text, &ok);
    // The locale also reads "nan" and "inf": like letters, they change nothing.
    if (!ok || !std::isfinite(value))
        return;
    // Out-of-range input is clamped, not refused: 0.2 becomes 1 and 9000 becomes 6400.
    value = std::min(kMaxPercent, std::max(kMinPercent, value));
    const double tenths = roundHalfAway(value * 10.0);
    // Compares at the precision shown in the box. editingFinished also comes when the field loses
    // focus, and an untouched 33.3% must not turn a zoom of 0.33333 into 0.333.
    if (tenths == roundHalfAway(sync->ImageZoom() * 1000.0))
        return;
    sync->SetImageZoom(tenths / 1000.0, true);
    sync->EmitDefferedUpdate(true);
}

// Reverses the conversion in OnSyncImageZoomed: position 40000 of 160000 is the fraction 0.25,
// which ImageScale turns into a zoom.
void Navigator::OnZoomSlider(int value)
{
    if (!hasImage())
        return;
    ImageScale s(sync->ImageZoom());
    s.SetByPos(double(value - slider->minimum()) / double(slider->maximum() - slider->minimum()));
    sync->SetImageZoom(double(s), true);
}

void Navigator::OnZoomButtonOut()
{
    if (!hasImage())
        return;
    // Steps from the main view's actual zoom, not from the rounded text or slider position.
    sync->SetImageZoom(double(ImageScale(sync->ImageZoom()).ZoomOut()), true);
    sync->EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonIn()
{
    if (!hasImage())
        return;
    sync->SetImageZoom(double(ImageScale(sync->ImageZoom()).ZoomIn()), true);
    sync->EmitDefferedUpdate(true);
}

// Goes from widget pixels to thumbnail picture pixels, then to main picture pixels: with a
// syncScale of 10, thumbnail pixel (120, 80) is (1200, 800). The caller must make sure that
// viewport is not null.
DPointN Navigator::mapToImage(const QPoint& pos) const
{
    const DPointN p = viewport->Viewport2Image(DPointN(pos.x(), pos.y()));
    return DPointN(p.x * syncScale.x, p.y * syncScale.y);
}

bool Navigator::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseTrackingChange:
        if (gpu)
            gpu->setMouseTracking(hasMouseTracking());
        break;
    case QEvent::StyleChange: {
        QFont f = font();
        // A new style can bring another font, so the caption's weight and the list width are set
        // again.
        f.setWeight(87);
        caption->setFont(f);
        setPopupWidth();
        break;
    }
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) {
            // Ignoring the event lets Qt offer it to the parent widget, while returning true keeps
            // QFrame from handling it here. Keyboard requests take the normal path.
            e->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

// Turns left-button drags on the thumbnail into pivot changes of the main view. The first test
// also ensures that sync, viewport and gpu can be used below; returning false passes the event on.
bool Navigator::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != gpu || !gpu || !viewport || !hasImage() || !isEnabled())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton)
            return false;
        dragging = true;
        const DPointN p = mapToImage(m->pos());
        const std::vector<int> hits = frame.HitTest(DPointN(m->pos().x(), m->pos().y()), GPU::Decoration::HitArea);
        if (hits.empty()) {
            // A press outside the frame centres the main view on that point, with no offset for
            // the moves that follow. The frame is hidden until an update places it again.
            dragOffset = DPointN(0, 0);
            frame.SetVisible(false);
            sync->SetImagePivot(p, true);
        } else {
            const DPointN pivot = sync->ImagePivot();
            // Keeps the distance between pivot and pointer so the frame doesn't jump when grabbed.
            // With the pivot at 1000 and a press at 1040 the offset is -40, and moving to 1100
            // sets 1060.
            dragOffset = DPointN(pivot.x - p.x, pivot.y - p.y);
            // The pivot hasn't changed, so no signal would redraw the frame in its drag colour.
            UpdateDecoration();
        }
        return true;
    }
    case QEvent::MouseMove:
        if (dragging) {
            const DPointN p = mapToImage(static_cast<QMouseEvent*>(e)->pos());
            sync->SetImagePivot(DPointN(dragOffset.x + p.x, dragOffset.y + p.y), true);
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (dragging && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // Cleared before the redraw, which picks the frame colour from it. Releasing another
            // button doesn't end the drag.
            dragging = false;
            UpdateDecoration();
            sync->EmitDefferedUpdate(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace DataView
} // namespace Ombri
