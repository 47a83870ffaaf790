#pragma once
// An image window of a known view size with test pyramids, a recording tool
// and filter, and helpers that send input through the application (so the
// window's application-wide filter routes it).

#include <QApplication>
#include <QMouseEvent>
#include <QProxyStyle>

#include <memory>
#include <string>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "dataview/AbstractFilter.h"
#include "dataview/AbstractTool.h"
#include "dataview/ImageWindow.h"
#include "dataview/ImageWindowLayout.h"
#include "dataview/MultiViewport.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"

namespace OmbriTest {

using Ombri::DataView::DPoint;
using Ombri::DataView::IRect;
using Ombri::DataView::ISize;
using IPoint = Ombri::Detail::PointT<int>;

// One colour everywhere, 8-bit sRGB.
std::unique_ptr<Ombri::DataStorage::DataPyramid> flatPyramid(int w, int h, QRgb colour);

// Scroll bars 15 pixels thick, whatever the platform style says.
class Extent15Style : public QProxyStyle {
public:
    int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override
    {
        return m == PM_ScrollBarExtent ? 15 : QProxyStyle::pixelMetric(m, o, w);
    }
};

// Records what the window tells it; answers `handled` as configured.
class RecordingTool : public Ombri::DataView::AbstractTool {
public:
    int supported = 3;
    bool allowLocal = false;
    bool claim = true;
    std::vector<std::string> log;
    int deferred = 0;
    const Ombri::TabletInfo* lastTablet = nullptr;
    Ombri::TabletInfo lastTabletCopy;
    int lastButtons = 0;
    int lastModifiers = 0;

    int SupportedViewports() const override { return supported; }
    bool AllowLocalToolWhilePressed() const override { return allowLocal; }
    void UpdateCursor(Ombri::DataView::eCursorUpdateMode m) override { log.push_back("cursor " + std::to_string(m)); }
    void OnViewportDefferedUpdate() override { ++deferred; }
    void OnMousePress(const IPoint& p, QFlags<Qt::MouseButton> b, QFlags<Qt::KeyboardModifier> m, Qt::MouseButton bt,
                      bool& handled, unsigned long, const Ombri::TabletInfo* t) override;
    void OnMouseRelease(const IPoint& p, QFlags<Qt::MouseButton> b, QFlags<Qt::KeyboardModifier> m,
                        Qt::MouseButton bt, bool& handled, unsigned long, const Ombri::TabletInfo* t) override;
    void OnMouseMove(const IPoint& p, QFlags<Qt::MouseButton> b, QFlags<Qt::KeyboardModifier> m, bool& handled,
                     unsigned long, const Ombri::TabletInfo* t) override;
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> m, bool, bool& handled, unsigned long) override;
    void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> m, bool, bool& handled, unsigned long) override;
    void SetState(int x, int y) { SetSnapState(x, y); }
};

class RecordingFilter : public Ombri::DataView::AbstractFilter {
public:
    int deferred = 0;
    std::vector<std::string> log;
    void OnViewportDefferedUpdate() override { ++deferred; }
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier>, bool, bool&, unsigned long) override
    {
        log.push_back("key " + std::to_string(key));
    }
};

// Takes the window's tool and filter back when it goes out of scope. A test
// that lends the window a tool or filter of its own declares one right after
// them: it goes first, so the window never calls an object that is gone.
class WindowLoan {
public:
    explicit WindowLoan(Ombri::DataView::ImageWindow& window) : m_window(window) {}
    ~WindowLoan()
    {
        m_window.SetTool(nullptr);
        m_window.SetFilter(nullptr);
    }
    WindowLoan(const WindowLoan&) = delete;
    WindowLoan& operator=(const WindowLoan&) = delete;

private:
    Ombri::DataView::ImageWindow& m_window;
};

// A shown window whose view area is `viewW` x `viewH` in single mode.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void makeWindow(int viewW, int viewH);
    // makeWindow for the pixel tests: on the xcb platform, with the window
    // exposed and a usable OpenGL context. Empty when ready, else why not
    // (the caller skips with it).
    std::string makeGLWindow(int viewW, int viewH);
    // Connects pyramids as the master's ("After") and, once the slave exists, the slave's ("Before") base image.
    void setAfter(int w, int h, QRgb c = 0xFF3060A0u);
    void setBefore(int w, int h, QRgb c = 0xFFA06030u);
    void settle(int ms = 0);

    Ombri::DataView::MultiViewport& views() { return *window->Views(); }
    Ombri::GPU::FastViewport* master() { return window->MasterViewport(); }
    Ombri::GPU::FastViewport* slave() { return window->SlaveViewport(); }
    Ombri::GPU::GPUWidget* gpu() { return window->GPUWidget(); }

    // Input sent to the GPU widget at a point of the given viewport (the active one by default).
    QPoint globalAt(const IPoint& p, Ombri::GPU::FastViewport* vp = nullptr);
    void mouse(QEvent::Type type, const IPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier, Ombri::GPU::FastViewport* vp = nullptr);
    bool key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false);
    bool wheel(const IPoint& p, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier);

    std::unique_ptr<Extent15Style> style;
    std::unique_ptr<Ombri::DataView::ImageWindow> window;
    std::unique_ptr<Ombri::DataStorage::DataPyramid> after;
    std::unique_ptr<Ombri::DataStorage::DataPyramid> before;
    bool outerBounds = false;
};

} // namespace OmbriTest
