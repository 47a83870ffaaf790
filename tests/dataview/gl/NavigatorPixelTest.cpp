// The navigator on a real OpenGL context (under xvfb-run with the xcb
// platform): its reduced picture and the frame of the window's visible part,
// read back in the navigator widget's own paint.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QElapsedTimer>
#include <QWindow>

#include <dlfcn.h>

#include "dataview/Navigator.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace NavigatorPixelTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataView;
using DRect = Ombri::Detail::RectT<double>;

// The test shows a flat half-size picture in a navigator linked to a window, and checks the pixels
// the navigator paints. SetUp builds the chain of window, large image, navigator and small
// picture, and skips where no OpenGL is available. frames() then repaints and copies the back
// buffer into pixels, which pixel() and frameNear() read. Expected frame positions are computed
// from the window's visible rectangle, so the window must settle before frames() runs.
constexpr QRgb kImage = 0xFF2080C0u;

// Each colour channel is compared by itself and alpha is ignored, so rounding in the GL pipeline
// of up to tol steps passes.
bool near(QRgb a, QRgb b, int tol = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// It polls for at most three seconds and returns without failing when the time is up. The handle
// is tested first because a widget has none until its native window exists.
void waitExposed(QWidget* w)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000 && !(w->windowHandle() && w->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The navigator and the small picture are handed on as raw pointers, so this fixture owns both and
// undoes the links itself.
class DataViewGLNavigator : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // GTEST_SKIP returns from SetUp at once and the test body does not run, but TearDown still
        // does. The later members are then null.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with OpenGL (xvfb-run, QT_QPA_PLATFORM=xcb)";
        makeWindow(400, 300);
        waitExposed(window.get());
        // RTLD_NOLOAD loads nothing; it only finds drivers already in the process, and
        // RTLD_NODELETE then keeps those mapped until exit. The loop therefore has to come after
        // the window is exposed.
        for (const char* lib : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE | RTLD_NOLOAD);
        if (!gpu()->IsValidGPU())
            GTEST_SKIP() << "no usable OpenGL context";
        setAfter(1000, 600, 0xFF606060u);
        nav.reset(new Navigator());
        nav->resize(220, 220);
        nav->show();
        waitExposed(nav.get());
        settle();
        // The picture is 500 x 300 for an image of 1000 x 600, which is why the test halves image
        // coordinates before mapping them.
        small = flatPyramid(500, 300, kImage);
        nav->Viewport()->Connect(small.get(), DPoint(0, 0), MainPlane, 1.f, GPU::InsertAbove, nullptr);
        window->SetNavigator(nav.get());
        settle();
    }
    // Links are cut before the objects go: the window drops the navigator, the viewport drops the
    // picture, and only then are both destroyed. The checks cover a SetUp that was skipped
    // halfway.
    void TearDown() override
    {
        if (window)
            window->SetNavigator(nullptr);
        if (nav && small)
            nav->Viewport()->Disconnect(small.get());
        nav.reset();
        small.reset();
        WindowTest::TearDown();
    }

    void frames()
    {
        GPU::GPUWidget* g = nav->GPUWidget();
        const int w = g->width(), h = g->height();
        // The copy is taken inside the paint, from the back buffer, because its contents are
        // undefined once the buffers are swapped. Each paint overwrites pixels, so the last one
        // remains.
        QMetaObject::Connection c = QObject::connect(g, &GPU::GPUWidget::PaintGPU, [&, w, h]() {
            glFinish();
            pixels.assign(size_t(w) * size_t(h), 0u);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadBuffer(GL_BACK);
            // This format and type pack each pixel as 0xAARRGGBB in a 32-bit integer, the layout
            // of QRgb, so no conversion is needed.
            glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        });
        for (int i = 0; i < 8; ++i) {
            nav->Viewport()->Repaint(0);
            g->UpdateGPU();
            QCoreApplication::processEvents();
        }
        // Without this, a later paint would replace the pixels under test.
        QObject::disconnect(c);
        pw = w;
        ph = h;
    }
    // OpenGL delivers the bottom row first, so the widget's y = 0 is stored row ph - 1.
    QRgb pixel(int x, int y) const { return pixels[size_t(ph - 1 - y) * size_t(pw) + size_t(x)]; }
    // Searching the 3 x 3 neighbourhood lets a line land one pixel off through rounding. Positions
    // outside the widget are skipped, so pixel() gets valid indices.
    bool frameNear(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < pw && py < ph && near(pixel(px, py), nav->FrameColor().rgb(), 8))
                    return true;
            }
        return false;
    }

    std::unique_ptr<Navigator> nav;
    std::unique_ptr<DataStorage::DataPyramid> small;
    std::vector<QRgb> pixels;
    int pw = 0, ph = 0;
};

TEST_F(DataViewGLNavigator, ReducedImageAndFrameOfTheVisiblePart)
{
    window->SetImagePivotZoom(DPoint(400, 250), 1.0, false);
    settle();
    frames();
    ASSERT_EQ(pixels.size(), size_t(pw) * size_t(ph));
    ASSERT_GT(pw, 50);

    // Where the frame lies: the window's visible part in the half-size picture, grown by one pixel.
    const DRect v = window->Views()->ImageViewRect(true);
    const DRect r0 = nav->Viewport()->Image2Viewport(DRect(v.left / 2, v.top / 2, v.right / 2, v.bottom / 2));
    const DRect r(r0.left - 1, r0.top - 1, r0.right + 1, r0.bottom + 1);
    // The right and bottom edges are exclusive, so the last drawn pixel is one less: edges 20 and
    // 120 mean lines at 20 and 119. Lines are probed at their middles, away from the corners.
    const int l = int(std::lround(r.left)), t = int(std::lround(r.top));
    const int rr = int(std::lround(r.right)) - 1, b = int(std::lround(r.bottom)) - 1;
    const int mx = (l + rr) / 2, my = (t + b) / 2;
    EXPECT_TRUE(frameNear(l, my)) << "left line at " << l << ": " << std::hex << pixel(l, my);
    EXPECT_TRUE(frameNear(rr, my)) << "right line at " << rr << ": " << std::hex << pixel(rr, my);
    EXPECT_TRUE(frameNear(mx, t)) << "top line at " << t;
    EXPECT_TRUE(frameNear(mx, b)) << "bottom line at " << b;

    // Inside the frame the reduced image itself; outside, within the picture, the shade over it.
    EXPECT_TRUE(near(pixel(mx, my), kImage)) << std::hex << pixel(mx, my);
    // Image point (2, 2) lies in the picture's corner, outside the frame for this view.
    const DPoint corner = nav->Viewport()->Image2Viewport(DPoint(2, 2));
    const QRgb shaded = pixel(int(corner.x) + 1, int(corner.y) + 1);
    EXPECT_FALSE(near(shaded, kImage)) << std::hex << shaded;
    EXPECT_FALSE(frameNear(int(corner.x) + 1, int(corner.y) + 1));

    // After a zoom the frame is drawn at its new place.
    window->SetImagePivotZoom(DPoint(700, 400), 2.0, false);
    settle();
    frames();
    const DRect v2 = window->Views()->ImageViewRect(true);
    const DRect q = nav->Viewport()->Image2Viewport(DRect(v2.left / 2, v2.top / 2, v2.right / 2, v2.bottom / 2));
    // The same one-pixel growth as above, applied to the left edge only.
    const int l2 = int(std::lround(q.left - 1));
    const int my2 = int(std::lround((q.top + q.bottom) / 2));
    EXPECT_TRUE(frameNear(l2, my2)) << "left line at " << l2;
    EXPECT_FALSE(frameNear(l, my)) << "the old line is gone";
}

} // namespace

} // namespace NavigatorPixelTestFile
} // namespace OmbriTest
