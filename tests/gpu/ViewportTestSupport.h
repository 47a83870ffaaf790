#pragma once
// Pyramids made in the test, and a viewport attached to a shown GPU widget
// (Xvfb) with its frames read back after the viewport has painted.

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "tests/gpu/GLTestSupport.h"

namespace OmbriTest {

// An 8-bit RGB pyramid (sRGB) of w x h pixels with pixel (x, y) = rgb(x, y).
std::unique_ptr<Ombri::DataStorage::DataPyramid> rgbPyramid(int w, int h,
                                                            const std::function<QRgb(int, int)>& rgb);
// One colour everywhere (cheap at any size).
std::unique_ptr<Ombri::DataStorage::DataPyramid> flatPyramid(int w, int h, QRgb colour);
// An 8-bit Gray mask of w x h pixels: 255 inside `inside`, 0 elsewhere.
std::unique_ptr<Ombri::DataStorage::DataPyramid> maskPyramid(int w, int h, const Ombri::Detail::RectT<int>& inside);
// The RGB pixels of a level of a pyramid, row by row, as QRgb words.
std::vector<QRgb> levelPixels(const Ombri::DataStorage::DataPyramid& p, int level);

class ViewportGLTest : public GLWidgetTest {
protected:
    ViewportGLTest()
    {
        w = 160;
        h = 120;
    }
    void SetUp() override;
    void TearDown() override;
    // One frame of the widget with the viewport painting; the colour buffer is
    // read back after the viewport painted. Returns whether the viewport
    // painted in that frame.
    bool paintFrame();
    // Calls the viewport's own frame steps with a partial repaint, inside the
    // widget's context (the widget itself repaints whole frames after shown ones).
    bool partialFrame();

    std::unique_ptr<Ombri::GPU::FastViewport> vp;
};

} // namespace OmbriTest
