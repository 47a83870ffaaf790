/*
 * Drives the print placement tool directly, without the core. build() makes a window with a plain
 * page at 72 pixels per inch, a tool with its parameters and, if asked, an image, and has the
 * tool's signals written as text lines to log. The mouse and key helpers then call the tool's
 * handlers themselves, with viewport positions that at() works out from page pixels. A test calls
 * build() before any of these helpers.
 */
#include "tests/print/PrintToolSupport.h"

#include <cmath>
#include <cstdio>

namespace OmbriTest {

using namespace Ombri;

// The window must let go of the tool before the tool is destroyed, and the tool goes before the
// image it was given.
void PrintToolTest::TearDown()
{
    if (window)
        window->SetTool(nullptr);
    tool.reset();
    image.reset();
    WindowTest::TearDown();
}

// At this resolution the units are hundredths of an inch: 850 is 8.5 inches, and page margins of
// 50 leave 7.5 x 10 inches.
tPrintParams PrintToolTest::letter()
{
    tPrintParams p;
    p.resolution = 100;
    p.paperRect = Detail::RectT<int>(0, 0, 850, 1100);
    p.pageRect = Detail::RectT<int>(50, 50, 800, 1050);
    p.printableRect = Detail::RectT<int>(25, 25, 825, 1075);
    return p;
}

void PrintToolTest::build(const tPrintParams& record, int w, int h, DPoint dpi, double zoom)
{
    makeWindow(400, 300);
    const double paperW = double(record.paperRect.right - record.paperRect.left) / record.resolution;
    const double paperH = double(record.paperRect.bottom - record.paperRect.top) / record.resolution;
    // A poster preview shows all its sheets side by side.
    const int across = record.mode == tPrintParams::Poster ? std::max(1, record.posterHorizontal) : 1;
    const int down = record.mode == tPrintParams::Poster ? std::max(1, record.posterVertical) : 1;
    const int pw = std::max(1, int(std::lround(across * paperW * 72)));
    const int ph = std::max(1, int(std::lround(down * paperH * 72)));
    // One Letter sheet gives 612 x 792 pixels; the cap of 8000 a side bounds a large poster grid.
    setAfter(std::min(pw, 8000), std::min(ph, 8000), 0xFFFFFFFFu);
    tool = std::make_unique<Tool>();
    QObject::connect(tool.get(), &Tool::UserMove, [this](const DPoint& o) {
        char b[96];
        std::snprintf(b, sizeof b, "move %.4f %.4f", o.x, o.y);
        log.push_back(b);
        // With actAsCore the fixture answers a user's move by switching the tool to Free; the
        // check keeps further moves from setting the mode again.
        if (actAsCore && tool->Params().placement != tPrintParams::Free)
            tool->SetMode(tPrintParams::Free);
    });
    QObject::connect(tool.get(), &Tool::ScaleChanged, [this](double s) {
        char b[64];
        std::snprintf(b, sizeof b, "scale %.6f", s);
        log.push_back(b);
    });
    QObject::connect(tool.get(), &Tool::PageChanged, [this](const IRect& r) {
        char b[96];
        std::snprintf(b, sizeof b, "page %d %d %d %d", r.left, r.top, r.right, r.bottom);
        log.push_back(b);
    });
    tPrintParams p = record;
    if (w > 0 && h > 0) {
        image = flatPyramid(w, h, 0xFF3060A0u);
        p.imageSize = Detail::SizeT<double>(w / dpi.x, h / dpi.y);
    }
    tool->SetImageDpi(dpi);
    tool->SetPreviewDpi(DPoint(72, 72));
    tool->SetParams(p, true, false);
    if (image)
        tool->SetData(*image);
    // 36 is half of 72, so the view centres on the middle of the first sheet.
    window->SetImagePivotZoom(DPoint(paperW * 36, paperH * 36), zoom, false);
    settle();
    window->SetTool(tool.get());
    settle();
    // Signals raised by the set-up are dropped, so a test sees only its own.
    log.clear();
}

IPoint PrintToolTest::at(double px, double py) const
{
    const DPoint v = window->MasterViewport()->Image2Viewport(DPoint(px, py));
    return IPoint(int(v.x), int(v.y));
}

Detail::RectT<int> PrintToolTest::gridInView() const
{
    const DRect g = tool->GridRect();
    // The grid is in inches, hence the factor of 72 to page pixels.
    const IPoint a = at(g.left * 72, g.top * 72), b = at(g.right * 72, g.bottom * 72);
    return Detail::RectT<int>(a.x, a.y, b.x, b.y);
}

void PrintToolTest::hover(IPoint p)
{
    bool handled = false;
    tool->OnMouseMove(p, Qt::NoButton, Qt::NoModifier, handled, 0, nullptr);
}

void PrintToolTest::press(IPoint p, Qt::KeyboardModifiers m, Qt::MouseButton b)
{
    bool handled = false;
    tool->OnMousePress(p, b, m, b, handled, 0, nullptr);
}

void PrintToolTest::drag(IPoint p, Qt::KeyboardModifiers m)
{
    bool handled = false;
    tool->OnMouseMove(p, Qt::LeftButton, m, handled, 0, nullptr);
}

void PrintToolTest::release(IPoint p, Qt::KeyboardModifiers m, Qt::MouseButton b)
{
    bool handled = false;
    tool->OnMouseRelease(p, Qt::NoButton, m, b, handled, 0, nullptr);
}

void PrintToolTest::keyPress(int key, Qt::KeyboardModifiers m)
{
    bool handled = false;
    tool->OnKeyPress(unsigned(key), m, false, handled, 0);
}

void PrintToolTest::keyRelease(int key, Qt::KeyboardModifiers m)
{
    bool handled = false;
    tool->OnKeyRelease(unsigned(key), m, false, handled, 0);
}

} // namespace OmbriTest
