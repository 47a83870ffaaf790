// The print core's page preview on a real OpenGL context (xvfb-run, xcb):
// at 100 % the white paper covers its size in screen pixels at the preview
// resolution.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "gpu/FastViewport.h"
#include "tests/print/PrintCoreSupport.h"

namespace OmbriTest {
namespace {

using namespace Ombri;

class DataViewGLPrintCore : public PrintCoreTest {
protected:
    void SetUp() override
    {
        PrintCoreTest::SetUp();
        const std::string why = makeGLWindow(400, 300);
        if (!why.empty())
            GTEST_SKIP() << why;
    }
    void frames()
    {
        const int w = gpu()->width(), h = gpu()->height();
        QMetaObject::Connection c = QObject::connect(gpu(), &GPU::GPUWidget::PaintGPU, [&, w, h]() {
            glFinish();
            pixels.assign(size_t(w) * size_t(h), 0u);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        });
        for (int i = 0; i < 10; ++i) {
            views().Repaint(0);
            gpu()->UpdateGPU();
            QCoreApplication::processEvents();
        }
        QObject::disconnect(c);
    }
    // The pixel that shows preview point (x, y); 0 outside the widget.
    QRgb at(double x, double y)
    {
        const DPoint v = master()->Image2Viewport(DPoint(x, y));
        const IRect g = master()->Geometry();
        const int px = int(std::floor(v.x)) + g.left, py = int(std::floor(v.y)) + g.top;
        const int w = gpu()->width(), h = gpu()->height();
        if (px < 0 || py < 0 || px >= w || py >= h)
            return 0;
        return pixels[size_t(h - 1 - py) * size_t(w) + size_t(px)] | 0xFF000000u;
    }
    std::vector<QRgb> pixels;
};

TEST_F(DataViewGLPrintCore, PaperAtItsScreenSize)
{
    makePanel();
    open(50, 50);
    const tPrintParams& p = core->Params();
    const double k = core->PreviewDpi().x / p.resolution;
    const double paperW = p.paperRect.width() * k;
    // The paper's top-right corner in the middle of the view at 100 %.
    window->SetImagePivotZoom(DPoint(paperW, 0), 1.0, false);
    settle();
    frames();
    ASSERT_FALSE(pixels.empty());
    const QRgb white = 0xFFFFFFFFu;
    EXPECT_EQ(at(paperW - 3, 20), white) << "inside the paper";
    EXPECT_NE(at(paperW + 3, 20), white) << "beyond the paper's right edge";
}

} // namespace
} // namespace OmbriTest
