#pragma once
// A placement tool over a real image window (offscreen: the view maths need
// no GL context) showing a white page of the record's paper at 72 preview
// pixels per inch; the tool's signals logged in order, and the owner's answer
// to UserMove (switch to Free placement) played as the print core plays it.

#include <memory>
#include <string>
#include <vector>

#include "print/PrintPlacementTool.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {

class PrintToolTest : public WindowTest {
protected:
    using DRect = Ombri::Detail::RectT<double>;
    using Tool = Ombri::DataView::PrintPlacementTool;

    void TearDown() override;

    // Letter-sized paper (8.5 x 11 inches at 100 dpi) with half-inch margins.
    static Ombri::tPrintParams letter();
    // The window (400 x 300), the page, the tool with an image of w x h pixels
    // at `dpi`, made the window's tool; the view centred on the paper at `zoom`.
    void build(const Ombri::tPrintParams& p, int w, int h, DPoint dpi = DPoint(100, 100), double zoom = 1.0);

    // The viewport point of a preview point, truncated as the hit test does.
    IPoint at(double px, double py) const;
    // The copies grid in viewport pixels, truncated.
    Ombri::Detail::RectT<int> gridInView() const;

    void hover(IPoint p);
    void press(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton);
    void drag(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
    void release(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton);
    void keyPress(int key, Qt::KeyboardModifiers m);
    void keyRelease(int key, Qt::KeyboardModifiers m);

    std::unique_ptr<Tool> tool;
    std::unique_ptr<Ombri::DataStorage::DataPyramid> image;
    std::vector<std::string> log;
    bool actAsCore = true;
};

} // namespace OmbriTest
