// The page preview on a real OpenGL context (under xvfb-run with the xcb
// platform), at 100 %: a 2 x 1 copies grid and a 2 x 2 poster, each with a
// red frame, read back where the geometry puts image, frame, spacing and the
// margins between sheets.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QWindow>


#include <cmath>

#include "print/PrintPlacementTool.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {
namespace PrintPixelTestFile {

namespace {

using namespace Ombri;

constexpr QRgb kImage = 0xFF3060A0u;

bool near(QRgb a, QRgb b, int tol = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

class DataViewGLPrint : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::string why = makeGLWindow(400, 300);
        if (!why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        tool.reset();
        image.reset();
        WindowTest::TearDown();
    }

    // Letter paper at 100 dpi with half-inch margins, a red frame of 0.1
    // inch, previewed at 72 pixels per inch; the view at 100 % with the
    // preview point `pivot` in the middle.
    void show(tPrintParams p, int w, int h, double dpi, int sheetsAcross, int sheetsDown, DPoint pivot)
    {
        p.resolution = 100;
        p.paperRect = Detail::RectT<int>(0, 0, 850, 1100);
        p.pageRect = Detail::RectT<int>(50, 50, 800, 1050);
        p.printableRect = Detail::RectT<int>(25, 25, 825, 1075);
        p.frameEnabled = true;
        p.frameWidth = 0.1;
        p.frameColor = QColor(255, 0, 0);
        p.placement = tPrintParams::TopLeft;
        p.imageSize = Detail::SizeT<double>(w / dpi, h / dpi);
        setAfter(612 * sheetsAcross, 792 * sheetsDown, 0xFFFFFFFFu);
        image = flatPyramid(w, h, kImage);
        tool = std::make_unique<DataView::PrintPlacementTool>();
        tool->SetImageDpi(DPoint(dpi, dpi));
        tool->SetPreviewDpi(DPoint(72, 72));
        tool->SetParams(p, true, true);
        tool->SetData(*image);
        window->SetImagePivotZoom(pivot, 1.0, false);
        settle();
        window->SetTool(tool.get());
        settle();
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
    // The pixel that shows preview point (x, y).
    QRgb at(double x, double y)
    {
        const DPoint v = master()->Image2Viewport(DPoint(x, y));
        const IRect g = master()->Geometry();
        const int px = int(std::floor(v.x)) + g.left, py = int(std::floor(v.y)) + g.top;
        const int w = gpu()->width(), h = gpu()->height();
        return pixels[size_t(h - 1 - py) * size_t(w) + size_t(px)];
    }

    std::unique_ptr<DataView::PrintPlacementTool> tool;
    std::unique_ptr<DataStorage::DataPyramid> image;
    std::vector<QRgb> pixels;
};

TEST_F(DataViewGLPrint, CopiesGridWithFrames)
{
    // Two 1 x 0.5 inch copies, 0.5 inch apart: images at x 43.2 and 165.6.
    tPrintParams p;
    p.copies = 2;
    p.copiesHorizontal = 2;
    p.spacing = 0.5;
    show(p, 100, 50, 100, 1, 1, DPoint(200, 150));
    frames();
    ASSERT_FALSE(pixels.empty());
    struct Probe {
        const char* name;
        double x, y;
        QRgb colour;
    } probes[] = {
        {"first image", 79, 61, kImage},
        {"second image", 201, 61, kImage},
        {"first image's left end", 44.5, 50, kImage},
        {"second image's right end", 236.5, 70, kImage},
        {"left frame", 39.6, 50, 0xFFFF0000u},
        {"middle-left handle", 36, 61.2, 0xFFFFFFFFu},
        {"top frame", 79, 39.6, 0xFFFF0000u},
        {"second copy's bottom frame", 201, 82.8, 0xFFFF0000u},
        {"spacing", 140, 61, 0xFFFFFFFFu},
        {"margin", 20, 61, 0xFFFFFFFFu},
        {"below the grid", 79, 95, 0xFFFFFFFFu},
    };
    for (const Probe& q : probes)
        EXPECT_TRUE(near(at(q.x, q.y), q.colour)) << q.name << ": " << std::hex << at(q.x, q.y);
}

TEST_F(DataViewGLPrint, PosterSheetsFramesAndCutMarks)
{
    // 10 x 14 inches over 2 x 2 letter pages; the view over the boundary of
    // the first two sheets (preview x 576 to 648 lies between their pages).
    tPrintParams p;
    p.mode = tPrintParams::Poster;
    p.posterHorizontal = 2;
    p.posterVertical = 2;
    p.cutLines = true;
    show(p, 500, 700, 50, 2, 2, DPoint(612, 150));
    frames();
    ASSERT_FALSE(pixels.empty());
    struct Probe {
        const char* name;
        double x, y;
        QRgb colour;
    } probes[] = {
        {"first sheet", 512, 100, kImage},
        {"first sheet's page edge", 574.5, 100, kImage},
        {"between the sheets", 612, 100, 0xFFFFFFFFu},
        {"right of the first page", 578.5, 100, 0xFFFFFFFFu},
        {"left of the second page", 645.5, 100, 0xFFFFFFFFu},
        {"second sheet's page edge", 649.5, 100, kImage},
        {"second sheet", 712, 100, kImage},
        {"frame on the first sheet", 512, 39.6, 0xFFFF0000u},
        {"frame on the second sheet", 712, 39.6, 0xFFFF0000u},
        {"top margin", 512, 20, 0xFFFFFFFFu},
    };
    for (const Probe& q : probes)
        EXPECT_TRUE(near(at(q.x, q.y), q.colour)) << q.name << ": " << std::hex << at(q.x, q.y);
}

} // namespace

} // namespace PrintPixelTestFile
} // namespace OmbriTest
