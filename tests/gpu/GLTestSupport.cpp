/*
 * Puts a real GPU widget on screen and lets a test look at what it drew. SetUp shows the widget
 * and skips the test when the platform, the window or the context falls short. A frame hooks two
 * temporary listeners to the widget, asks for one update and copies the back buffer into the pixel
 * store. Pixel lookups read that store without a bounds check, so a frame must have run first.
 */
#include "tests/gpu/GLTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>

#include <dlfcn.h>

#include "gpu/GLExtensions.h"
#include "gpu/OGLContext.h"

namespace OmbriTest {

using Ombri::GPU::GPUWidget;

bool showAndExpose(QWidget& widget)
{
    widget.show();
    QElapsedTimer timer;
    timer.start();
    // The handle stays null until the native window exists, so it is tested before the exposure,
    // after each round of events.
    while (timer.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (widget.windowHandle() && widget.windowHandle()->isExposed())
            return true;
    }
    return false;
}

// Mesa unloads its driver at exit, before the leak checker runs; kept loaded,
// the driver's own allocations keep their library names and the suppression
// file can name them.
void keepDriverLoaded()
{
    // RTLD_NOLOAD touches only libraries that are already in memory, and the static runs this
    // once. A first call before the driver is loaded would therefore pin nothing for the rest of
    // the process.
    static const bool done = [] {
        for (const char* lib : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE | RTLD_NOLOAD);
        return true;
    }();
    (void)done;
}

void GLWidgetTest::SetUp()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "OpenGL tests need an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb); platform is "
                     << QGuiApplication::platformName().toStdString();
    widget.reset(new GPUWidget());
    widget->resize(w, h);
    const bool exposed = showAndExpose(*widget);
    keepDriverLoaded();
    if (!exposed)
        GTEST_SKIP() << "the GPU widget's window was never exposed";
    if (!widget->IsValidGPU())
        GTEST_SKIP() << "no usable OpenGL context: " << widget->getGPUCaps()->InitsErrorText().toStdString();
}

void GLWidgetTest::TearDown()
{
    widget.reset();
}

bool GLWidgetTest::frame(const std::function<void(GPUWidget&)>& draw, QRgb background)
{
    bool ran = false;
    // Counting one paint and one present makes the widget emit PaintGPU and then show the frame.
    QMetaObject::Connection test =
        QObject::connect(widget.get(), &GPUWidget::TestPaintGPU, [](bool, int* paints, int* present) {
            ++*paints;
            ++*present;
        });
    QMetaObject::Connection paint = QObject::connect(widget.get(), &GPUWidget::PaintGPU, [&]() {
        ran = true;
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, w, h, 0, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(qRed(background) / 255.f, qGreen(background) / 255.f, qBlue(background) / 255.f,
                     qAlpha(background) / 255.f);
        glClear(GL_COLOR_BUFFER_BIT);
        draw(*widget);
        glFinish();
        // The read-back happens inside the listener, since the swap that follows leaves the back
        // buffer undefined.
        pixels.assign(size_t(w) * size_t(h), 0u);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_BACK);
        // This format and type pair gives words of the form 0xAARRGGBB, the layout of QRgb.
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    });
    widget->UpdateGPU();
    // The paint listener refers to locals of this call, so it must not outlive it.
    QObject::disconnect(test);
    QObject::disconnect(paint);
    return ran;
}

QRgb GLWidgetTest::pixel(int x, int y) const
{
    // glReadPixels stores the bottom row first: with h = 64, pixel (2, 2) is in row 61, at index
    // 61 * 64 + 2 = 3906.
    return pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)];
}

void GLWidgetTest::withContext(const std::function<void()>& work)
{
    // A failed assertion returns from this helper alone; the calling test goes on without the work
    // having run.
    ASSERT_TRUE(widget->MakeCurrentGPU());
    work();
    widget->DoneCurrentGPU();
}

::testing::AssertionResult rgbNear(QRgb actual, QRgb expected, int tolerance)
{
    const int d[4] = {qRed(actual) - qRed(expected), qGreen(actual) - qGreen(expected),
                      qBlue(actual) - qBlue(expected), qAlpha(actual) - qAlpha(expected)};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << "actual " << std::hex << actual << " expected " << expected << std::dec << " (tolerance "
                   << tolerance << ")";
    return ::testing::AssertionSuccess();
}

} // namespace OmbriTest
