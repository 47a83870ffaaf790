/*
 * Builds the windows, solid-colour images and synthetic input that the tests use, and logs what
 * reaches a tool. A window has to be made first, since the helpers for images and input all go
 * through it. The fixture owns the image pyramids and gives the viewports raw pointers, so it
 * disconnects a pyramid before replacing it. Mouse events are sent through the application, while
 * keys and wheel turns go straight to the window's event filter so that its answer can be
 * returned.
 */
#include "tests/dataview/DataViewTestSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScrollBar>
#include <QWindow>
#include <QTest>
#include <QWheelEvent>

#include <dlfcn.h>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "gpu/DrawItem.h"

namespace OmbriTest {

using namespace Ombri;
using namespace Ombri::DataStorage;

std::unique_ptr<DataPyramid> flatPyramid(int w, int h, QRgb colour)
{
    // One format describes both the pyramid and the three bytes of px, so the byte order there
    // must stay red, green, blue.
    const PixelFormat rgb8(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
    std::unique_ptr<DataPyramid> p(
        new DataPyramid(rgb8, Ombri::Detail::SizeT<int>(w, h), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
    // Alpha is dropped: 0xFF3060A0 becomes the bytes 0x30, 0x60, 0xA0.
    const unsigned char px[3] = {static_cast<unsigned char>(qRed(colour)), static_cast<unsigned char>(qGreen(colour)),
                                 static_cast<unsigned char>(qBlue(colour))};
    fill(*p, Ombri::Detail::RectT<int>(0, 0, w, h), px, rgb8);
    return p;
}

namespace {

// Both sets print as decimal Qt flag values: the right button held without modifiers gives " b=2
// m=0". Tests compare whole strings, so spacing and order matter.
std::string flags(int b, int m)
{
    return " b=" + std::to_string(b) + " m=" + std::to_string(m);
}

} // namespace

void RecordingTool::OnMousePress(const IPoint& p, QFlags<Qt::MouseButton> b, QFlags<Qt::KeyboardModifier> m,
                                 Qt::MouseButton bt, bool& handled, unsigned long, const TabletInfo* t)
{
    log.push_back("press " + std::to_string(int(bt)) + flags(int(b), int(m)));
    lastButtons = int(b);
    lastModifiers = int(m);
    // The pointer tells whether this call came with a record; the copy keeps the values for checks
    // made later. Without a record the copy still holds an earlier one, so test the pointer first.
    lastTablet = t;
    if (t)
        lastTabletCopy = *t;
    (void)p;
    handled = claim;
}

void RecordingTool::OnMouseRelease(const IPoint&, QFlags<Qt::MouseButton> b, QFlags<Qt::KeyboardModifier> m,
                                   Qt::MouseButton bt, bool& handled, unsigned long, const TabletInfo* t)
{
    log.push_back("release " + std::to_string(int(bt)) + flags(int(b), int(m)));
    lastButtons = int(b);
    lastModifiers = int(m);
    lastTablet = t;
    if (t)
        lastTabletCopy = *t;
    handled = claim;
}

void RecordingTool::OnMouseMove(const IPoint&, QFlags<Qt::MouseButton> b, QFlags<Qt::KeyboardModifier> m,
                                bool& handled, unsigned long, const TabletInfo* t)
{
    // A move has no button of its own, so no number follows the word as it does for a press or
    // release.
    log.push_back("move" + flags(int(b), int(m)));
    lastButtons = int(b);
    lastModifiers = int(m);
    lastTablet = t;
    if (t)
        lastTabletCopy = *t;
    handled = claim;
}

// Unlike the pointer calls, the key calls leave the handled flag as the window set it, whatever
// claim says.
void RecordingTool::OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> m, bool, bool&, unsigned long)
{
    log.push_back("keypress " + std::to_string(key) + " m=" + std::to_string(int(m)));
    lastModifiers = int(m);
}

void RecordingTool::OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> m, bool, bool&, unsigned long)
{
    log.push_back("keyrelease " + std::to_string(key) + " m=" + std::to_string(int(m)));
    lastModifiers = int(m);
}

void WindowTest::SetUp()
{
    // The flag is static and shared by all viewports, so its old value is kept for TearDown to put
    // back.
    outerBounds = GPU::FastViewport::UseOuterBounds;
    GPU::FastViewport::UseOuterBounds = false;
    // QWidget::setStyle takes no ownership, so the fixture holds the style while the scroll bars
    // use it.
    style.reset(new Extent15Style());
}

void WindowTest::TearDown()
{
    // The window goes before the pyramids because its viewports were connected to them by raw
    // pointer.
    window.reset();
    after.reset();
    before.reset();
    GPU::FastViewport::UseOuterBounds = outerBounds;
    QApplication::processEvents();
}

void WindowTest::makeWindow(int viewW, int viewH)
{
    window.reset(new DataView::ImageWindow());
    window->Layout()->HorzScroll()->setStyle(style.get());
    window->Layout()->VertScroll()->setStyle(style.get());
    // This sizes the whole window: a view of 800 by 600 asks for 818 by 618. The margin relies on
    // the 15-pixel bars set above.
    window->resize(viewW + 18, viewH + 18);
    window->show();
    settle();
}

std::string WindowTest::makeGLWindow(int viewW, int viewH)
{
    // Checked before anything is created, so on other platforms the window stays null and the
    // caller must skip.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "needs an X server with OpenGL (xvfb-run, QT_QPA_PLATFORM=xcb); platform is " +
               QGuiApplication::platformName().toStdString();
    makeWindow(viewW, viewH);
    QElapsedTimer t;
    t.start();
    // Exposure arrives through the event loop, so the wait keeps processing events. After 3
    // seconds it gives up silently and the context check below decides.
    while (t.elapsed() < 3000 && !(gpu()->windowHandle() && gpu()->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Mesa unloads its driver at exit; kept loaded, its allocations keep names the leak suppressions match.
    for (const char* lib : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE | RTLD_NOLOAD);
    if (!gpu()->IsValidGPU())
        return "no usable OpenGL context";
    return std::string();
}

void WindowTest::settle(int ms)
{
    QApplication::processEvents();
    // Applies a pending layout now, so geometry read after this call is current.
    if (window && window->layout())
        window->layout()->activate();
    // qWait runs the event loop, so timers due within the wait fire.
    if (ms > 0)
        QTest::qWait(ms);
    QApplication::processEvents();
}

void WindowTest::setAfter(int w, int h, QRgb c)
{
    // The old pyramid must be disconnected first, as the assignment below destroys it.
    if (after)
        master()->Disconnect(after.get());
    after = flatPyramid(w, h, c);
    master()->Connect(after.get(), DPoint(0, 0), DataView::MainPlane, 1.f, GPU::InsertAbove, nullptr);
    settle();
}

void WindowTest::setBefore(int w, int h, QRgb c)
{
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(slave(), nullptr);
    if (before)
        slave()->Disconnect(before.get());
    before = flatPyramid(w, h, c);
    slave()->Connect(before.get(), DPoint(0, 0), DataView::MainPlane, 1.f, GPU::InsertAbove, nullptr);
    settle();
}

QPoint WindowTest::globalAt(const IPoint& p, GPU::FastViewport* vp)
{
    if (!vp)
        vp = window->ActiveViewport();
    const IRect g = vp->Geometry();
    // Points are relative to the viewport: x 1 in one whose left edge is at 399 is x 400 in the
    // widget.
    return gpu()->mapToGlobal(QPoint(g.left + p.x, g.top + p.y));
}

void WindowTest::mouse(QEvent::Type type, const IPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers mods, GPU::FastViewport* vp)
{
    const QPoint g = globalAt(p, vp);
    QMouseEvent e(type, QPointF(gpu()->mapFromGlobal(g)), QPointF(g), button, buttons, mods);
    QApplication::sendEvent(gpu(), &e);
}

bool WindowTest::key(QEvent::Type type, int k, Qt::KeyboardModifiers mods, bool autoRepeat)
{
    // The window's application-wide filter decides; its answer is the result.
    QKeyEvent e(type, k, mods, QString(), autoRepeat);
    // Nothing is delivered after a false answer; the widget itself is not sent the key.
    return window->eventFilter(gpu(), &e);
}

bool WindowTest::wheel(const IPoint& p, QPoint angle, Qt::KeyboardModifiers mods)
{
    const QPoint g = globalAt(p);
    // The pixel delta stays null, so only the angle carries the turn, in eighths of a degree: 120
    // is one 15-degree notch.
    QWheelEvent e(QPointF(gpu()->mapFromGlobal(g)), QPointF(g), QPoint(), angle, Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    return window->eventFilter(gpu(), &e);
}

} // namespace OmbriTest
