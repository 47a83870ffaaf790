/*
 * Gives a Qt widget an OpenGL context that lives from its show event to its hide event, and paints
 * an error text with Qt when no usable context exists. The first show tests the card, and its
 * verdict decides whether a context is made. After that a paint event leads through UpdateGPU,
 * which adjusts the back buffer, sets the initial state of a new context and runs one frame in
 * which listeners do the drawing through signals. The flag repaintAll collects reasons for a full
 * repaint until a frame has been painted. The pointers currentContext and currentCaps mirror the
 * stack of active contexts and must be refreshed after each change to it.
 */
#include "gpu/GPUWidget.h"

#include <QCoreApplication>
#include <QDesktopWidget>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include "gpu/GLExtensions.h"
#include "gpu/OGLContext.h"
#include "gpu/Texture2D.h"

namespace Ombri {
namespace GPU {

// The widget's private part: the context it owns. A plain class (Qt's private
// widget classes are not a public interface).
class GPUWidgetPrivate {
public:
    // Cleans the old context up (with it current), then makes the new one;
    // on failure both go and the widget has no context.
    void SetContext(OGL::cContext* replacement, GPUWidget* widget)
    {
        // Owns the raw pointer from the first line on, so it is freed on each way out.
        std::unique_ptr<OGL::cContext> fresh(replacement);
        bool wasActive = false;
        if (context) {
            // An active context is already current, so its cleanup can run at once. It is then
            // taken off the stack, and wasActive makes the replacement take its place there.
            if (OGL::GetActiveContext() == context.get()) {
                wasActive = true;
                widget->OnCleanupGPU(false);
                OGL::PopContext();
            } else if (context->MakeCurrent()) {
                widget->OnCleanupGPU(false);
                context->DoneCurrent();
            }
            context->ClearContextView();
        }
        // The old context is held until the new one has been created, and goes only after that
        // attempt, whether it succeeded or not.
        std::unique_ptr<OGL::cContext> old = std::move(context);
        context = std::move(fresh);
        if (context && context->Create(nullptr)) {
            old.reset();
            if (wasActive)
                OGL::PushContext(context.get());
        } else {
            old.reset();
            context.reset();
        }
    }
    // Does no cleanup of its own. GPU objects have to be released before this, while the context
    // can still be made current.
    void DestroyContext() { context.reset(); }
    void InDestructor()
    {
        if (context)
            context->SetInDestructor();
    }

    std::unique_ptr<OGL::cContext> context;
};

// No context is made here; that waits for the first show event, when the card is tested.
GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::MSWindowsOwnDC), d(new GPUWidgetPrivate())
{
    // The context draws into the widget's own native window.
    setAttribute(Qt::WA_NativeWindow);
    if (!testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    // These colours and the font serve the error display: paintEvent reads them back through the
    // roles and writes white on blue.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::blue));
    p.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::white));
    setPalette(p);
    setFont(QFont(QStringLiteral("Arial"), 10));
}

// Listeners must free their GPU objects while the context is current, so the cleanup signal comes
// before the context is destroyed. If it cannot be made current, the cleanup is skipped and the
// context still goes.
GPUWidget::~GPUWidget()
{
    d->InDestructor();
    if (MakeCurrentGPU() && d->context) {
        d->context->OnCleanupGPU(false);
        emit CleanupGPU(false);
        d->context->DoneCurrent();
        followStack();
    }
    d->DestroyContext();
    followStack();
}

OGL::cContext* GPUWidget::Context() const
{
    return d->context.get();
}

// The context left on top may belong to another widget. The capability pointer is cleared only
// when no context is active at all.
void GPUWidget::followStack()
{
    currentContext = OGL::GetActiveContext();
    if (!currentContext)
        currentCaps = nullptr;
}

bool GPUWidget::MakeCurrentGPU()
{
    // An OpenGL context is current per thread, so calls are accepted only from the thread the
    // widget lives in.
    if (QThread::currentThread() != thread()) {
        qCritical("Attempt call GPU function from other thread\n");
        return false;
    }
    if (d->context && d->context->MakeCurrent()) {
        currentContext = d->context.get();
        currentCaps = GPUCaps::Get(ScreenId());
        return true;
    }
    // A failed call leaves no stale pointers behind, so code that tests them sees that nothing is
    // current.
    currentContext = nullptr;
    currentCaps = nullptr;
    return false;
}

void GPUWidget::DoneCurrentGPU()
{
    if (d->context)
        d->context->DoneCurrent();
    followStack();
}

bool GPUWidget::IsValidGPU() const
{
    return d->context && d->context->IsValid();
}

int GPUWidget::ScreenId() const
{
    if (QGuiApplication::screens().size() <= 1)
        return 0;
    return QApplication::desktop()->screenNumber(this);
}

GPUCaps* GPUWidget::getGPUCaps() const
{
    return GPUCaps::Get(ScreenId());
}

// Expects the context to be current, as the callers in this class arrange. The context's own
// objects go first, then those of the listeners.
void GPUWidget::OnCleanupGPU(bool onlyVRAM_Objects)
{
    if (!d->context)
        return;
    d->context->OnCleanupGPU(onlyVRAM_Objects);
    emit CleanupGPU(onlyVRAM_Objects);
}

void GPUWidget::SetPaintAttributeGPU()
{
    if (!testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
}

// Clearing the attribute makes paintEngine return Qt's raster engine, without which the error text
// could not be drawn.
void GPUWidget::SetPaintAttributeGUI()
{
    if (testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen, false);
        setAttribute(Qt::WA_NoSystemBackground, false);
    }
}

QPaintEngine* GPUWidget::paintEngine() const
{
    // Qt must not paint on the surface while the GPU draws there; the error
    // display switches WA_PaintOnScreen off and gets the raster engine.
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

bool GPUWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        // A show event with a context already present changes nothing, so the test and creation
        // run once per show and hide cycle.
        if (!d->context) {
            SetPaintAttributeGPU();
            if (DoTestDrawCaps()) {
                // A negative size or colour depth stands for the desktop's values, and then the
                // whole mode is taken over, not only the negative part.
                if (requestedMode.size.width < 0 || requestedMode.size.height < 0 || requestedMode.colorBits < 0) {
                    const sDisplayMode video = GPUCaps::VideoMode(ScreenId());
                    requestedMode.size = video.size;
                    requestedMode.colorBits = video.colorBits;
                    requestedMode.redBits = video.redBits;
                    requestedMode.greenBits = video.greenBits;
                    requestedMode.blueBits = video.blueBits;
                    requestedMode.alphaBits = video.alphaBits;
                }
                // In windowed mode the back buffer follows the widget, so this must come after the
                // desktop size was filled in.
                if (requestedMode.windowed)
                    requestedMode.size = Detail::SizeT<int>(width(), height());
                d->SetContext(new OGL::cContext(requestedMode, this), this);
            }
            // Covers both a refused card and a failed creation. VisibleChanged is sent in either
            // case.
            if (!IsValidGPU())
                SetPaintAttributeGUI();
            emit VisibleChanged(true);
        }
        break;
    case QEvent::Hide:
        if (d->context) {
            d->context->ClearContextView();
            // GPU objects are freed while the context is current; only then is it destroyed, and
            // followStack drops the pointers to it.
            if (MakeCurrentGPU()) {
                OnCleanupGPU(false);
                DoneCurrentGPU();
            }
            d->DestroyContext();
            followStack();
            emit VisibleChanged(false);
        }
        break;
    case QEvent::WindowActivate:
        if (d->context)
            d->context->SetDeviceResized();
        break;
    case QEvent::UpdateRequest:
        if (d->context && isVisible() && updatesEnabled() && IsValidGPU() && !testAttribute(Qt::WA_Mapped))
            d->context->ForceExposeUpdate();
        break;
    // With a context the request becomes an ordinary update and is consumed here, so QWidget does
    // not handle it as well.
    case QEvent::UpdateLater:
        if (d->context) {
            update();
            return true;
        }
        break;
    case QEvent::ScreenChangeInternal:
        emit ScreenChanged();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void GPUWidget::paintEvent(QPaintEvent* e)
{
    if (d->context && d->context->IsValid()) {
        UpdateGPU();
        return;
    }
    // QPainter needs a paint engine, and paintEngine returns null while this attribute is set, so
    // it must be cleared before the painter is made.
    if (testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen, false);
        setAttribute(Qt::WA_NoSystemBackground, false);
    }
    QWidget::paintEvent(e);
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRect(QPoint(1, 1), QPoint(width(), height())), Qt::AlignLeft | Qt::TextWordWrap,
                     getGPUCaps()->InitsErrorText());
}

void GPUWidget::UpdateGPU()
{
    if (testAttribute(Qt::WA_UpdatesDisabled) || !d->context || !d->context->IsValid())
        return;
    // A window that is not exposed has nothing to show, so the frame is skipped and repaintAll
    // keeps its value.
    QWindow* window = windowHandle();
    if (!window || !window->isExposed())
        return;
    // Catches a size that resizeEvent has not yet passed on. When it has, the sizes agree and the
    // buffer is not changed twice.
    if (requestedMode.windowed && requestedMode.size != Detail::SizeT<int>(width(), height())) {
        requestedMode.size = Detail::SizeT<int>(width(), height());
        d->context->ChangeBackBufferSize(requestedMode.size);
        repaintAll = true;
    }
    if (MakeCurrentGPU()) {
        // A nonzero state marks a context whose start-up has not been handled yet, with 1 passed
        // on as true. Resetting it to 0 makes the set-up run once, and the full repaint follows
        // because no earlier picture can be reused.
        if (d->context->initState != 0) {
            OnInitializeGPU(d->context->initState == 1);
            d->context->initState = 0;
            repaintAll = true;
        }
        OnPaintGPU();
    }
    // Tested again because a slot run during painting may hide the widget, which destroys the
    // context.
    if (d->context) {
        d->context->DoneCurrent();
        followStack();
    }
}

void GPUWidget::OnPaintGPU()
{
    if (!d->context || !d->context->BeginScene())
        return;
    // Listeners answer by writing through the two pointers. These point to local variables, so the
    // slots must be connected directly, not queued.
    int paints = 0, present = 0;
    emit TestPaintGPU(repaintAll, &paints, &present);
    // When nobody paints, repaintAll stays set and the request is carried over to the next frame.
    if (paints != 0) {
        emit PaintGPU();
        repaintAll = false;
    }
    // A frame in which nothing was painted is not shown. A swap on Linux
    // leaves the back buffer undefined, so the frame after a shown one
    // repaints everything instead of its dirty parts only.
    const bool show = paints != 0 && present != 0;
    d->context->EndScene(show);
    if (show)
        repaintAll = true;
    d->context->MonotoneCache().DropUnused();
}

// Puts the context into a known state for flat 2D drawing: no depth, stencil, culling, lighting or
// blending. Drawing code that switches one of these on has to switch it off again, since this runs
// only for a new or restored context.
void GPUWidget::OnInitializeGPU(bool)
{
    glClearDepth(1.0);
    glClearStencil(0);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.f);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Texturing, environment and texture matrix are separate for each unit, hence the loop: four
    // units are set as 0 to 3. MakeCurrentGPU has filled currentCaps just before; without it one
    // unit is assumed.
    const int units = currentCaps ? currentCaps->textureUnits : 1;
    for (int unit = 0; unit < units; ++unit) {
        // Without the multitexture call no other unit can be selected, so only unit 0 is set and
        // the loop ends at 1.
        if (OGL::glActiveTextureARB)
            OGL::glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
        else if (unit > 0)
            break;
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    // Back to unit 0, or later texture calls would act on the last unit of the loop.
    if (OGL::glActiveTextureARB)
        OGL::glActiveTextureARB(GL_TEXTURE0_ARB);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    // The loop leaves the texture matrix selected, and later matrix calls expect the model view
    // one.
    glMatrixMode(GL_MODELVIEW);
}

void GPUWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const Detail::SizeT<int> size(width(), height());
    // With a fixed mode or an equal size the back buffer stays, and listeners are only told.
    if (!requestedMode.windowed || requestedMode.size == size) {
        emit ResizeGPU(width(), height());
        return;
    }
    // Stored before anything else, so a paint that follows finds the sizes equal and does not
    // resize the buffer again.
    requestedMode.size = size;
    repaintAll = true;
    emit ResizeGPU(width(), height());
    if (d->context) {
        d->context->ChangeBackBufferSize(size);
        Invalidate();
    }
}

void GPUWidget::Invalidate()
{
    // A native child window on xcb gets its frames through the widget's own
    // update path (the paint event), not through QWindow::requestUpdate.
    QWindow* window = windowHandle();
    // An update before exposure would be wasted, since UpdateGPU returns without painting then.
    if (window && window->isExposed())
        update();
}

void GPUWidget::SetCursor(const QCursor& cursor)
{
    setCursor(cursor);
}

// Also records whether the cursor was the widget's own, because cursor() returns the parent's when
// it has none. Each call is to be matched by one RestoreCursor.
void GPUWidget::RememberCursor()
{
    cursorStack.push_back({testAttribute(Qt::WA_SetCursor), cursor()});
}

void GPUWidget::RestoreCursor()
{
    if (cursorStack.empty())
        return;
    ApplyLastStoredCursor();
    cursorStack.pop_back();
}

// Leaves the stack as it is, so the saved cursor can be applied several times; RestoreCursor adds
// the removal.
void GPUWidget::ApplyLastStoredCursor()
{
    if (cursorStack.empty())
        return;
    const SavedCursor& s = cursorStack.back();
    // Without an own cursor the setting is removed, so the widget follows its parent again instead
    // of being fixed to a copy.
    if (s.hadOwn)
        setCursor(s.cursor);
    else
        unsetCursor();
}

QString GPUWidget::SupportHint()
{
    // Only builds the path for display; nothing here creates the folder or checks that it exists.
    const QString logs =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/OMBRI/Logs"))
            .absolutePath();
    return QStringLiteral("\n") +
           QCoreApplication::translate("Ombri::GPU::GPUWidget", "Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 "
              "to support@clarifex.example.")
               .arg(logs) +
           QStringLiteral("\n");
}

// The verdict is kept in the capability record, so the driver is probed only while the state is
// still 0, and widgets sharing the record share the result.
bool GPUWidget::DoTestDrawCaps()
{
    GPUCaps* caps = getGPUCaps();
    if (caps->initState != 0)
        return caps->initState == 1;
    const bool ok = caps->Init(QFlags<OGL::eExtensions>(QFlag(int(kWantedExtensions))));
    return EvaluateDrawCaps(*caps, ok);
}

// Builds two texts side by side, a plain English one for the log and a translated one for the
// widget, and checks all requirements so that the user sees each missing one together. The heading
// is written in advance and thrown away if nothing fails. Success does not touch initState here.
bool GPUWidget::EvaluateDrawCaps(GPUCaps& caps, bool initSucceeded)
{
    const QFlags<OGL::eExtensions> wanted = QFlags<OGL::eExtensions>(QFlag(int(kWantedExtensions)));
    QString logText, displayText;
    if (!initSucceeded) {
        logText = QStringLiteral("No graphic 3d accelerator has been found.\n");
        displayText = QCoreApplication::translate("Ombri::GPU::GPUWidget", "No graphic 3d accelerator has been found.\n") + SupportHint();
    } else {
        const QString description = caps.version.isEmpty()
                                        ? QString()
                                        : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps.vendor, caps.renderer, caps.version);
        logText = QStringLiteral("Videocard <%1> not supported required caps:\n").arg(description);
        displayText = QCoreApplication::translate("Ombri::GPU::GPUWidget", "Videocard <%1> not supported required caps:\n").arg(description);
        bool failed = false;
        // The smallest accepted size is 128. The record's default of -1 fails too, so an
        // unanswered query counts as missing.
        if (caps.maxTextureSize <= 127) {
            logText += QStringLiteral(" Too small texture size: %1x%1\n").arg(caps.maxTextureSize);
            displayText += QCoreApplication::translate("Ombri::GPU::GPUWidget", " Too small texture size: %1x%1\n").arg(caps.maxTextureSize);
            failed = true;
        }
        // At least two texture units are required.
        if (caps.textureUnits <= 1) {
            logText += QStringLiteral(" Not enough blend stages: %1\n").arg(caps.textureUnits);
            displayText += QCoreApplication::translate("Ombri::GPU::GPUWidget", " Not enough blend stages: %1\n").arg(caps.textureUnits);
            failed = true;
        }
        if (!caps.textureFormats[BGRA8]) {
            logText += QStringLiteral(" Not supported texture format: %1\n").arg(QStringLiteral("32BGRA"));
            displayText += QCoreApplication::translate("Ombri::GPU::GPUWidget", " Not supported texture format: %1\n").arg(QStringLiteral("32BGRA"));
            failed = true;
        }
        if (!caps.extensions.testFlag(OGL::ARB_multitexture)) {
            logText += QStringLiteral(" ARB_multitexture\n");
            displayText += QStringLiteral(" ARB_multitexture\n");
            failed = true;
        }
        if (!caps.extensions.testFlag(OGL::ARB_texture_env_combine) &&
            !caps.extensions.testFlag(OGL::EXT_texture_env_combine)) {
            logText += QStringLiteral(" XXX_texture_env_combine\n");
            displayText += QStringLiteral(" XXX_texture_env_combine\n");
            failed = true;
        }
        if (!failed)
            return true;
        // A card that offers exactly the wanted extensions but fails on another point, such as
        // texture size, gets no support hint.
        if (caps.extensions != wanted)
            displayText += SupportHint();
    }
    // The state -1 makes later calls of DoTestDrawCaps return false without probing, and
    // paintEvent shows the stored text.
    caps.SetInitsErrorText(displayText, -1);
    // The text goes in as an argument because it holds driver strings, in which a percent sign
    // would otherwise be read as a format.
    qCritical("%s", logText.toLocal8Bit().constData());
    return false;
}

} // namespace GPU
} // namespace Ombri
