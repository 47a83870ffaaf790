#pragma once
// A shown GPU widget with a real OpenGL context (xcb on Xvfb, Mesa's
// llvmpipe), and one frame drawn through its listeners and read back from the
// back buffer with glReadPixels. Tests skip, with the reason printed, where
// no context can be made.

#include <gtest/gtest.h>

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

#include "gpu/GPUWidget.h"

namespace OmbriTest {

class GLWidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame of the widget: inside PaintGPU the projection is set to
    // the widget's pixels (y down, depth 0 at z = 0 and 1 at z = -1), the
    // buffer cleared to `background` (depth to 1), `draw` runs, and the
    // colour buffer is read back. Returns false when no frame ran.
    bool frame(const std::function<void(Ombri::GPU::GPUWidget&)>& draw, QRgb background = 0xFF000000u);
    // Pixel (x, y), y down, of the last frame, as a QRgb word.
    QRgb pixel(int x, int y) const;
    // Runs `work` with the widget's context current (outside a frame).
    void withContext(const std::function<void()>& work);

    std::unique_ptr<Ombri::GPU::GPUWidget> widget;
    std::vector<unsigned> pixels;
    int w = 64, h = 64;
};

// Shows a widget and waits for its window to be exposed (at most 3 s).
bool showAndExpose(QWidget& widget);

// |a - b| <= tolerance on every channel of two QRgb words.
::testing::AssertionResult rgbNear(QRgb actual, QRgb expected, int tolerance);

} // namespace OmbriTest
