/*
 * Feeds a crop tool mouse and key events by calling its handlers directly, so only the tool sees
 * them and each call returns the tool's own "handled" flag. SetUp opens the settings, and build
 * then makes the window, image and tool. at() and atImage() turn frame or image points into the
 * viewport pixels the event helpers take. What the tool signals ends up in the shared log.
 */
#include "tests/crop/CropFrameSupport.h"

#include <cmath>
#include <cstdio>

#include "document/TransformGeometry.h"

namespace OmbriTest {

using namespace Ombri;

void CropFrameTest::SetUp()
{
    WindowTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    store = std::make_unique<QSettings>(dir.filePath("crop.ini"), QSettings::IniFormat);
    settings = std::make_unique<TSettings<QSettings>>(store.get());
}

void CropFrameTest::TearDown()
{
    // A test that calls only makeTool never goes through build, so there may be no window.
    // Otherwise the tool is detached while it still exists.
    if (window)
        window->SetTool(nullptr);
    // The tool holds a pointer to the settings and they hold one to the store, so they go in the
    // reverse of their creation order.
    tool.reset();
    settings.reset();
    store.reset();
    WindowTest::TearDown();
}

void CropFrameTest::makeTool()
{
    tool = std::make_unique<CropTransform>(nullptr, settings.get());
    QObject::connect(tool.get(), &CropTransform::zoomChanged, [this](QPointF z, bool r) {
        char b[96];
        std::snprintf(b, sizeof b, "zoom %.6f %.6f %s", z.x(), z.y(), r ? "rotate" : "size");
        log.push_back(b);
    });
    QObject::connect(tool.get(), &CropTransform::modeChanged,
                     [this](bool on) { log.push_back(on ? "mode on" : "mode off"); });
}

void CropFrameTest::build(int w, int h, double zoom, DPoint center, double angle, DPoint size)
{
    makeWindow(400, 300);
    setAfter(w, h);
    // At zoom 1 a 300 x 200 image lies centred in the 400 x 300 view, from (50, 50) to (350, 250).
    window->SetImagePivotZoom(DPoint(w / 2.0, h / 2.0), zoom, false);
    settle();
    makeTool();
    tool->setTransform(Detail::SizeT<int>(w, h), center, angle, size);
    window->SetTool(tool.get());
    // setTransform itself emits zoomChanged, so the log is emptied last and a test sees only its
    // own signals.
    log.clear();
}

IPoint CropFrameTest::at(double fx, double fy) const
{
    const DPoint v = MapPoint(tool->frameToViewport(window->MasterViewport()), fx, fy);
    return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
}

IPoint CropFrameTest::atImage(double x, double y) const
{
    const DPoint v = window->MasterViewport()->Image2Viewport(DPoint(x, y));
    return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
}

bool CropFrameTest::hover(IPoint p)
{
    bool handled = false;
    tool->OnMouseMove(p, Qt::NoButton, Qt::NoModifier, handled, 0, nullptr);
    return handled;
}

bool CropFrameTest::press(IPoint p, Qt::KeyboardModifiers m)
{
    bool handled = false;
    tool->OnMousePress(p, Qt::LeftButton, m, Qt::LeftButton, handled, 0, nullptr);
    return handled;
}

bool CropFrameTest::drag(IPoint p, Qt::KeyboardModifiers m)
{
    bool handled = false;
    tool->OnMouseMove(p, Qt::LeftButton, m, handled, 0, nullptr);
    return handled;
}

bool CropFrameTest::release(IPoint p, Qt::KeyboardModifiers m)
{
    bool handled = false;
    tool->OnMouseRelease(p, Qt::NoButton, m, Qt::LeftButton, handled, 0, nullptr);
    return handled;
}

bool CropFrameTest::keyPress(int key, Qt::KeyboardModifiers m, bool autoRepeat)
{
    bool handled = false;
    tool->OnKeyPress(unsigned(key), m, autoRepeat, handled, 0);
    return handled;
}

bool CropFrameTest::keyRelease(int key, Qt::KeyboardModifiers m, bool autoRepeat)
{
    bool handled = false;
    tool->OnKeyRelease(unsigned(key), m, autoRepeat, handled, 0);
    return handled;
}

void CropFrameTest::gesture(IPoint p, IPoint q, Qt::KeyboardModifiers m)
{
    // The hover comes first because it sets the hit code and the grab offset for p.
    hover(p);
    press(p, m);
    drag(q, m);
    release(q, m);
}

Qt::CursorShape CropFrameTest::cursorShape() const
{
    return window->GPUWidget()->cursor().shape();
}

} // namespace OmbriTest
