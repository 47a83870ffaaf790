// The image window on a real OpenGL context (run under xvfb-run with the xcb
// platform): pixels read back after the viewports painted, and a screenshot.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QScreen>
#include <QWindow>


#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace PixelTestFile {

namespace {

using namespace Ombri::DataView;

// Two flat colours stand for the two images, so one pixel is enough to tell which image was drawn
// there. The fixture creates a 403 x 200 window on OpenGL, or skips, and loads the master image.
// Each test then sets a split mode, adds the slave image, calls frames() to repaint and copy the
// back buffer, and samples it with pixel().
constexpr QRgb kAfter = 0xFFC02010u;  // master, processed
constexpr QRgb kBefore = 0xFF1040D0u; // slave, unprocessed

// Alpha is left out. The two colours differ by 176 in red and 192 in blue, so a tolerance of 3
// cannot confuse them.
bool near(QRgb a, QRgb b, int tol = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// The width of 403 leaves two halves of 200 pixels beside a splitter three pixels wide.
class DataViewGL : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::string why = makeGLWindow(403, 200);
        // An empty string means the GL window works; any other text becomes the reason for
        // skipping.
        if (!why.empty())
            GTEST_SKIP() << why;
        setAfter(1000, 600, kAfter);
    }

    // Frames until the picture settles (tiles upload within a per-paint budget).
    void frames()
    {
        const int w = gpu()->width(), h = gpu()->height();
        // Reading within the paint catches the finished back buffer before it is swapped away.
        // Each of the paints overwrites pixels, so the latest picture is kept.
        QMetaObject::Connection c = QObject::connect(gpu(), &Ombri::GPU::GPUWidget::PaintGPU, [&, w, h]() {
            glFinish();
            pixels.assign(size_t(w) * size_t(h), 0u);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        });
        for (int i = 0; i < 8; ++i) {
            views().Repaint(0);
            gpu()->UpdateGPU();
            QCoreApplication::processEvents();
        }
        QObject::disconnect(c);
    }
    // The vertical flip undoes OpenGL's bottom-up rows. The index uses the current widget size, so
    // frames() must have run at that same size.
    QRgb pixel(int x, int y)
    {
        const int w = gpu()->width(), h = gpu()->height();
        return pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)];
    }
    std::vector<QRgb> pixels;
};

TEST_F(DataViewGL, DividedViewShowsBeforeLeftAndAfterRight)
{
    window->SetSplitMode(SplitDivided, SplitHorizontal);
    setBefore(1000, 600, kBefore);
    window->SetImagePivotZoom(DPoint(500, 300), 1.0, false);
    frames();
    // The buffer gets this size only in the paint handler, so the check also proves that a paint
    // took place.
    ASSERT_EQ(pixels.size(), size_t(403 * 200));
    for (int y : {20, 100, 180}) {
        EXPECT_TRUE(near(pixel(10, y), kBefore)) << std::hex << pixel(10, y);
        EXPECT_TRUE(near(pixel(195, y), kBefore)) << std::hex << pixel(195, y);
        EXPECT_TRUE(near(pixel(210, y), kAfter)) << std::hex << pixel(210, y);
        EXPECT_TRUE(near(pixel(395, y), kAfter) || near(pixel(398, y), kAfter)) << "the master lies right";
        // The last column must belong to the master too, so no gap is left at the right edge.
        EXPECT_TRUE(near(pixel(402, y), kAfter));
        for (int x = 200; x < 203; ++x) {
            EXPECT_FALSE(near(pixel(x, y), kBefore)) << x;
            EXPECT_FALSE(near(pixel(x, y), kAfter)) << x << ": the splitter line lies between";
        }
    }
    // The same in a screenshot of the real window.
    QScreen* screen = gpu()->screen();
    ASSERT_NE(screen, nullptr);
    // This picture comes from the screen and not from the back buffer, so it also covers the swap.
    const QImage shot = screen->grabWindow(gpu()->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const qreal dpr = shot.devicePixelRatio();
    // The screenshot is in device pixels: at a ratio of 2, x = 300 is read at 600.
    auto at = [&](int x, int y) { return shot.pixel(int(x * dpr), int(y * dpr)); };
    EXPECT_TRUE(near(at(10, 100), kBefore)) << std::hex << at(10, 100);
    EXPECT_TRUE(near(at(300, 100), kAfter)) << std::hex << at(300, 100);
    EXPECT_FALSE(near(at(201, 100), kAfter));
    EXPECT_FALSE(near(at(201, 100), kBefore));
}

// Both tabs are sampled at the same point, so the colour alone tells which image is shown. The
// master is visible first, and switching the tab needs a settle and new frames before the slave
// can be read.
TEST_F(DataViewGL, EachTabShowsItsOwnPyramid)
{
    window->SetSplitMode(SplitTabbed, SplitHorizontal);
    setBefore(500, 300, kBefore);
    frames();
    EXPECT_TRUE(near(pixel(100, 100), kAfter)) << std::hex << pixel(100, 100);
    window->SetSplitTabbedIndex(SlaveIndex, true);
    settle();
    frames();
    EXPECT_TRUE(near(pixel(100, 100), kBefore)) << std::hex << pixel(100, 100);
}

} // namespace

} // namespace PixelTestFile
} // namespace OmbriTest
