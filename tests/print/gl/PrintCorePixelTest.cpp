// The print core's page preview on a real OpenGL context (xvfb-run, xcb):
// at 100 % the white paper covers its size in screen pixels at the preview
// resolution; the printable area's dashed border and a poster's sheet
// boundaries lie where the record puts them, drawn in the decorations' grey.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gpu/FastViewport.h"
#include "tests/print/PrintCoreSupport.h"

namespace OmbriTest {
namespace PrintCorePixelTestFile {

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
    // The pixel at widget position (px, py) (top-left origin); 0 outside.
    QRgb pixel(int px, int py)
    {
        const int w = gpu()->width(), h = gpu()->height();
        if (px < 0 || py < 0 || px >= w || py >= h)
            return 0;
        return pixels[size_t(h - 1 - py) * size_t(w) + size_t(px)] | 0xFF000000u;
    }
    // The widget position of preview point (x, y).
    QPoint widgetOf(double x, double y)
    {
        const DPoint v = master()->Image2Viewport(DPoint(x, y));
        const IRect g = master()->Geometry();
        return QPoint(int(std::floor(v.x)) + g.left, int(std::floor(v.y)) + g.top);
    }
    // The decorations' line colour, Qt::gray (160, 160, 164).
    static bool grey(QRgb c)
    {
        return std::abs(qRed(c) - 160) <= 2 && std::abs(qGreen(c) - 160) <= 2 && std::abs(qBlue(c) - 164) <= 2;
    }
    // `n` pixels from (px, py) in steps of (dx, dy): 'g' for grey, '.' otherwise.
    std::string trace(int px, int py, int dx, int dy, int n)
    {
        std::string t;
        for (int i = 0; i < n; ++i)
            t += grey(pixel(px + i * dx, py + i * dy)) ? 'g' : '.';
        return t;
    }
    // A long-dash line of width 1: three grey pixels and one gap, repeated
    // (the stipple 0x7777), so no grey run beyond 3 and no gap beyond 1.
    static ::testing::AssertionResult dashed(const std::string& t)
    {
        size_t run = 0, gap = 0, greys = 0, gaps = 0;
        for (char c : t) {
            if (c == 'g') {
                ++greys;
                gap = 0;
                if (++run > 3)
                    return ::testing::AssertionFailure() << "a grey run longer than a dash: " << t;
            } else {
                ++gaps;
                run = 0;
                if (++gap > 1)
                    return ::testing::AssertionFailure() << "a gap longer than the dash pattern's: " << t;
            }
        }
        if (greys * 4 < t.size() * 3 - 8 || gaps * 4 + 8 < t.size())
            return ::testing::AssertionFailure() << "not three grey to one gap: " << t;
        return ::testing::AssertionSuccess();
    }
    // Of the rows (or columns) within 1 pixel of `at` along a trace, the one
    // with the most grey; `offset` gets its distance from `at`.
    std::string bestTrace(QPoint at, bool horizontal, int n, int& offset)
    {
        std::string best;
        size_t most = 0;
        offset = 99;
        for (int d = -1; d <= 1; ++d) {
            const std::string t = horizontal ? trace(at.x(), at.y() + d, 1, 0, n) : trace(at.x() + d, at.y(), 0, 1, n);
            const size_t g = size_t(std::count(t.begin(), t.end(), 'g'));
            if (g > most) {
                most = g;
                best = t;
                offset = d;
            }
        }
        return best;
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

TEST_F(DataViewGLPrintCore, DashedPrintableBorderWhereTheRecordPutsIt)
{
    makePanel();
    open(50, 50);
    const tPrintParams& p = core->Params();
    ASSERT_EQ(p.mode, tPrintParams::Page);
    const double k = core->PreviewDpi().x / p.resolution;
    const double left = p.pageRect.left * k, top = p.pageRect.top * k;
    ASSERT_GT(left, 8) << "a margin to look at";
    ASSERT_GT(top, 8);
    // The printable area's top-left corner in the middle of the view at 100 %
    // (the image, centred on the page, is far from it).
    window->SetImagePivotZoom(DPoint(left, top), 1.0, false);
    settle();
    frames();
    ASSERT_FALSE(pixels.empty());
    const QPoint corner = widgetOf(left, top);
    int dy = 0, dx = 0;
    const std::string topEdge = bestTrace(corner + QPoint(4, 0), true, 120, dy);
    const std::string leftEdge = bestTrace(corner + QPoint(0, 4), false, 100, dx);
    EXPECT_LE(std::abs(dy), 1) << "the top edge on the printable area's top";
    EXPECT_LE(std::abs(dx), 1) << "the left edge on the printable area's left";
    EXPECT_TRUE(dashed(topEdge));
    EXPECT_TRUE(dashed(leftEdge));
    // Nothing grey a few pixels off the border: white paper in the margin
    // and inside the printable area.
    const QRgb white = 0xFFFFFFFFu;
    for (int d : {-4, 4}) {
        EXPECT_EQ(trace(corner.x() + 4, corner.y() + dy + d, 1, 0, 120), std::string(120, '.')) << "row " << d;
        EXPECT_EQ(trace(corner.x() + dx + d, corner.y() + 4, 0, 1, 100), std::string(100, '.')) << "column " << d;
        EXPECT_EQ(pixel(corner.x() + 20, corner.y() + dy + d), white) << "row " << d;
    }
    // The border closes on the right at the printable area's right edge.
    const double right = p.pageRect.right * k;
    window->SetImagePivotZoom(DPoint(right, top), 1.0, false);
    settle();
    frames();
    const QPoint topRight = widgetOf(right - 1, top);
    EXPECT_TRUE(dashed(bestTrace(topRight + QPoint(0, 4), false, 100, dx)));
    EXPECT_LE(std::abs(dx), 1) << "the right edge inside the printable area's last column";
}

TEST_F(DataViewGLPrintCore, PosterSheetBoundariesOfATwoByTwoGrid)
{
    makePanel();
    // 9 x 12 inches at 100 dpi: one inch more than a Letter page each way.
    open(900, 1200);
    tPrintParams& p = core->record();
    p.mode = tPrintParams::Poster;
    p.placement = tPrintParams::Center;
    p.scale = 1;
    core->UpdatePosterPages(false, true);
    ASSERT_EQ(p.posterHorizontal, 2);
    ASSERT_EQ(p.posterVertical, 2);
    const double k = core->PreviewDpi().x / p.resolution;
    const double W = p.paperRect.width() * k, H = p.paperRect.height() * k;
    // The sheets' common corner in the middle of the view at 100 %.
    window->SetImagePivotZoom(DPoint(W, H), 1.0, false);
    settle();
    frames();
    ASSERT_FALSE(pixels.empty());
    const QPoint cross = widgetOf(W, H);
    int dx = 0, dy = 0;
    // The column boundary above and below the row boundary, the row boundary
    // left and right of the column boundary.
    for (int side : {-1, 1}) {
        const std::string column = bestTrace(cross + QPoint(0, side > 0 ? 4 : -104), false, 100, dx);
        const std::string row = bestTrace(cross + QPoint(side > 0 ? 4 : -124, 0), true, 120, dy);
        EXPECT_LE(std::abs(dx), 1) << "the column boundary at one sheet's width";
        EXPECT_LE(std::abs(dy), 1) << "the row boundary at one sheet's height";
        EXPECT_TRUE(dashed(column)) << "side " << side;
        EXPECT_TRUE(dashed(row)) << "side " << side;
        for (int d : {-4, 4}) {
            EXPECT_EQ(trace(cross.x() + dx + d, cross.y() + (side > 0 ? 4 : -104), 0, 1, 100), std::string(100, '.'))
                << "column " << d << " side " << side;
            EXPECT_EQ(trace(cross.x() + (side > 0 ? 4 : -124), cross.y() + dy + d, 1, 0, 120), std::string(120, '.'))
                << "row " << d << " side " << side;
        }
    }
    // No page border in poster mode, no boundary within a sheet: half a
    // sheet away from the cross nothing is grey.
    window->SetImagePivotZoom(DPoint(W / 2, H / 2), 1.0, false);
    settle();
    frames();
    const QPoint middle = widgetOf(W / 2, H / 2);
    for (int d = -100; d <= 100; d += 25) {
        EXPECT_EQ(trace(middle.x() - 150, middle.y() + d, 1, 0, 300), std::string(300, '.')) << "row " << d;
        EXPECT_EQ(trace(middle.x() + d, middle.y() - 120, 0, 1, 240), std::string(240, '.')) << "column " << d;
    }
}

} // namespace

} // namespace PrintCorePixelTestFile
} // namespace OmbriTest
