// The crop frame tool on a real OpenGL context (under xvfb-run with the xcb
// platform): the shield darkens only the image outside a rotated frame, and
// the frame outline and the handles lie where the frame puts them.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QWindow>


#include <cmath>

#include "crop/CropTransform.h"
#include "document/TransformGeometry.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace CropPixelTestFile {

namespace {

using namespace Ombri;
using DPoint = Ombri::Detail::PointT<double>;

constexpr QRgb kImage = 0xFF50A0F0u;

bool near(QRgb a, QRgb b, int tol = 4)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

class DataViewGLCrop : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::string why = makeGLWindow(400, 300);
        if (!why.empty())
            GTEST_SKIP() << why;
        setAfter(300, 200, kImage);
        window->SetImagePivotZoom(DPoint(150, 100), 1.0, false);
        settle();
        tool = std::make_unique<CropTransform>(nullptr, nullptr);
        tool->setTransform(Detail::SizeT<int>(300, 200), DPoint(0.5, 0.5), 20, DPoint(0.5, 0.5));
        window->SetTool(tool.get());
        settle();
    }
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        tool.reset();
        WindowTest::TearDown();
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
        for (int i = 0; i < 8; ++i) {
            views().Repaint(0);
            gpu()->UpdateGPU();
            QCoreApplication::processEvents();
        }
        QObject::disconnect(c);
    }
    // A pixel at a viewport point of the master viewport.
    QRgb pixel(DPoint v)
    {
        const IRect g = master()->Geometry();
        const int x = int(std::floor(v.x)) + g.left, y = int(std::floor(v.y)) + g.top;
        const int w = gpu()->width(), h = gpu()->height();
        return pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)];
    }
    DPoint frameAt(double fx, double fy) const
    {
        return MapPoint(tool->frameToViewport(window->MasterViewport()), fx, fy);
    }

    std::unique_ptr<CropTransform> tool;
    std::vector<QRgb> pixels;
};

TEST_F(DataViewGLCrop, ShieldOutsideTheRotatedFrameOnly)
{
    frames();
    ASSERT_FALSE(pixels.empty());
    const QRgb shaded = qRgb(int(qRed(kImage) * 0.4 + 0.5), int(qGreen(kImage) * 0.4 + 0.5), int(qBlue(kImage) * 0.4 + 0.5));
    // Inside the frame, well away from its outline and handles: the image itself.
    for (const DPoint f : {DPoint(150, 100), DPoint(60, 50), DPoint(240, 150)})
        EXPECT_TRUE(near(pixel(frameAt(f.x, f.y)), kImage)) << f.x << "," << f.y << " " << std::hex
                                                            << pixel(frameAt(f.x, f.y));
    // Inside the image but outside the turned frame: darkened at opacity 0.6.
    const DPoint corner = master()->Image2Viewport(DPoint(8, 8));
    EXPECT_TRUE(near(pixel(corner), shaded, 6)) << std::hex << pixel(corner);
    // Just outside a frame corner, inside its bounding box: darkened too.
    const DPoint out = frameAt(-30, 20);
    EXPECT_TRUE(near(pixel(out), shaded, 6)) << std::hex << pixel(out);
}

TEST_F(DataViewGLCrop, OutlineAndHandlesWhereTheFrameIs)
{
    frames();
    ASSERT_FALSE(pixels.empty());
    // Each handle: a white square centred on its frame point.
    const double hx[8] = {0, 150, 300, 0, 300, 0, 150, 300}, hy[8] = {0, 0, 0, 100, 100, 200, 200, 200};
    for (int i = 0; i < 8; ++i) {
        const DPoint c = frameAt(hx[i], hy[i]);
        EXPECT_TRUE(near(pixel(DPoint(c.x - 0.5, c.y - 0.5)), 0xFFFFFFFFu, 8))
            << "handle " << i << ": " << std::hex << pixel(DPoint(c.x - 0.5, c.y - 0.5));
    }
    // Halfway between two handles the outline differs from the image on both
    // of its sides.
    const DPoint m = frameAt(75, 0);
    bool line = false;
    for (int d = -1; d <= 1 && !line; ++d)
        for (int e = -1; e <= 1 && !line; ++e) {
            const QRgb p = pixel(DPoint(m.x + d, m.y + e));
            const QRgb shaded =
                qRgb(int(qRed(kImage) * 0.4 + 0.5), int(qGreen(kImage) * 0.4 + 0.5), int(qBlue(kImage) * 0.4 + 0.5));
            line = !near(p, kImage, 12) && !near(p, shaded, 12);
        }
    EXPECT_TRUE(line) << "no outline near " << m.x << "," << m.y;
}

} // namespace

} // namespace CropPixelTestFile
} // namespace OmbriTest
