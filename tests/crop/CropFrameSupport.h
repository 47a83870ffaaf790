#pragma once
// A crop frame tool over a real image window (offscreen, no GL needed for
// the view maths), its settings in a temporary INI file, its signals logged,
// and helpers that drive it with viewport points.

#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "crop/CropTransform.h"
#include "tests/dataview/DataViewTestSupport.h"
#include "utils/Settings.h"

namespace OmbriTest {

class CropFrameTest : public WindowTest {
protected:
    using DPoint = Ombri::Detail::PointT<double>;

    void SetUp() override;
    void TearDown() override;

    // A view of 400 x 300 over an image of w x h at `zoom`, centred; the tool
    // made current with the frame set from relative values.
    void build(int w, int h, double zoom, DPoint center, double angle, DPoint size);
    void makeTool();

    // The viewport point of a frame point, rounded.
    IPoint at(double fx, double fy) const;
    // The viewport point of an image point, rounded.
    IPoint atImage(double x, double y) const;

    bool hover(IPoint p);
    bool press(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
    bool drag(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
    bool release(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
    bool keyPress(int key, Qt::KeyboardModifiers m = Qt::NoModifier, bool autoRepeat = false);
    bool keyRelease(int key, Qt::KeyboardModifiers m = Qt::NoModifier, bool autoRepeat = false);
    // Hover at p, then press, drag to q and release.
    void gesture(IPoint p, IPoint q, Qt::KeyboardModifiers m = Qt::NoModifier);

    Qt::CursorShape cursorShape() const;
    std::string lastLog() const { return log.empty() ? std::string() : log.back(); }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Ombri::ISettings> settings;
    std::unique_ptr<Ombri::CropTransform> tool;
    std::vector<std::string> log;
};

} // namespace OmbriTest
