// The print core's page preview on a real OpenGL context (xvfb-run, xcb):
// at 100 % the white paper covers its size in screen pixels at the preview
// resolution; the printable area's dashed border and a poster's sheet
// boundaries lie where the record puts them, drawn in the decorations' grey;
// the photo lies on the paper where the record puts it.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "datastorage/planes/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "print/PrintParams.h"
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

TEST_F(DataViewGLPrintCore, PhotoOnThePaperWhereTheRecordPutsIt)
{
    // Four quadrants of their own colour, so that a missing, shifted or
    // mirrored image all show.
    const QRgb quadrant[4] = {0xFFC03020u, 0xFF20A040u, 0xFF2040C0u, 0xFFE0C020u};
    struct Case {
        const char* name;
        int w, h;
        double dpi;
        bool fitView; // the view fitted to the window, as the panel opens; else 100 %
        tPrintParams::moveMode placement;
    } cases[] = {
        // 2 x 1 inches, at its own size in the page's middle.
        {"small photo at 100 %", 200, 100, 100, false, tPrintParams::Center},
        // The rocket photo's size and resolution (22.58 x 15.06 cm), wider
        // than a Letter page: fitted to it, the whole page in view.
        {"large photo fitted", 640, 427, 72, true, tPrintParams::Fit},
    };
    const DataStorage::PixelFormat rgb8(
        DataStorage::ChannelSet{DataStorage::Channel::Red, DataStorage::Channel::Green, DataStorage::Channel::Blue},
        DataStorage::ctUInt8);
    const QRgb white = 0xFFFFFFFFu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DataStorage::DataPyramid> photo = flatPyramid(c.w, c.h, 0xFF000000u);
        for (int q = 0; q < 4; ++q) {
            const unsigned char px[3] = {static_cast<unsigned char>(qRed(quadrant[q])),
                                         static_cast<unsigned char>(qGreen(quadrant[q])),
                                         static_cast<unsigned char>(qBlue(quadrant[q]))};
            const int x = (q % 2) * c.w / 2, y = (q / 2) * c.h / 2;
            DataStorage::fill(*photo, Detail::RectT<int>(x, y, q % 2 ? c.w : c.w / 2, q / 2 ? c.h : c.h / 2), px,
                              rgb8);
        }
        if (result) {
            close();
            master()->Disconnect(result.get());
            result.reset();
        }
        if (!panel)
            makePanel();
        open(*photo, DPoint(c.dpi, c.dpi));
        ASSERT_EQ(window->Tool(), &core->PlacementTool()) << "a printer: the placement tool draws the copies";

        // The image's rectangle on the paper, preview pixels, from the record.
        const tPrintParams& p = core->Params();
        ASSERT_EQ(p.mode, tPrintParams::Page);
        ASSERT_EQ(p.placement, c.placement);
        ASSERT_EQ(p.copies, 1);
        ASSERT_FALSE(p.frameEnabled);
        const double s = GetActualScale(p);
        ASSERT_GT(s, 0);
        const Detail::SizeT<double> size(s * p.imageSize.width, s * p.imageSize.height);
        const double d = p.resolution;
        const DPoint offset =
            CalculateOffset(p, Detail::RectT<double>(p.pageRect.left / d, p.pageRect.top / d, p.pageRect.right / d,
                                                     p.pageRect.bottom / d),
                            GetTotalPrintGridSize(p, size));
        const double pdx = core->PreviewDpi().x;
        const DPoint topLeft(offset.x * pdx, offset.y * pdx);
        const DPoint bottomRight((offset.x + size.width) * pdx, (offset.y + size.height) * pdx);

        if (c.fitView)
            window->Fit2Viewport(false);
        else
            window->SetImagePivotZoom(DPoint((topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2),
                                      1.0, false);
        settle();
        frames();
        ASSERT_FALSE(pixels.empty());

        // The image's rectangle in widget pixels.
        const IRect g = master()->Geometry();
        const DPoint v0 = master()->Image2Viewport(topLeft), v1 = master()->Image2Viewport(bottomRight);
        const double left = v0.x + g.left, top = v0.y + g.top, right = v1.x + g.left, bottom = v1.y + g.top;
        ASSERT_GT(right - left, 60);
        ASSERT_GT(bottom - top, 30);
        ASSERT_GE(left - 6, g.left);
        ASSERT_LT(right + 6, g.right);
        ASSERT_GE(top - 6, g.top);
        ASSERT_LT(bottom + 6, g.bottom);

        // Each quadrant's mean, 5 pixels in from its edges (clear of the
        // handles), is its colour.
        for (int q = 0; q < 4; ++q) {
            const double x0 = left + (q % 2) * (right - left) / 2, y0 = top + (q / 2) * (bottom - top) / 2;
            const double x1 = x0 + (right - left) / 2, y1 = y0 + (bottom - top) / 2;
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int y = int(std::ceil(y0 + 5)); y < y1 - 5; ++y)
                for (int x = int(std::ceil(x0 + 5)); x < x1 - 5; ++x) {
                    const QRgb px = pixel(x, y);
                    sum[0] += qRed(px);
                    sum[1] += qGreen(px);
                    sum[2] += qBlue(px);
                    ++n;
                }
            ASSERT_GT(n, 100);
            EXPECT_NEAR(sum[0] / n, qRed(quadrant[q]), 3) << "quadrant " << q << " red";
            EXPECT_NEAR(sum[1] / n, qGreen(quadrant[q]), 3) << "quadrant " << q << " green";
            EXPECT_NEAR(sum[2] / n, qBlue(quadrant[q]), 3) << "quadrant " << q << " blue";
        }
        // A ring 6 pixels outside the image (beyond the handles) stays white
        // paper; the fitted image's sides lie on the printable area's dashed
        // border, which crosses the ring.
        const auto paper = [&](int x, int y) { return pixel(x, y) == white || grey(pixel(x, y)); };
        int notWhite = 0;
        for (int x = int(left - 6); x <= int(right + 6); ++x) {
            notWhite += !paper(x, int(top - 6));
            notWhite += !paper(x, int(bottom + 6));
        }
        for (int y = int(top - 6); y <= int(bottom + 6); ++y) {
            notWhite += !paper(int(left - 6), y);
            notWhite += !paper(int(right + 6), y);
        }
        EXPECT_EQ(notWhite, 0) << "the paper around the image";
    }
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
