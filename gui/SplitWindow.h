#pragma once
// What the split panel needs of the image window: its split arrangement, the
// swapped state, the view background and the master view's background
// colour. The image window implements it; it lives here because the image
// window's folder lies above this one.

#include <QColor>
#include <QFrame>

namespace Ombri {
namespace GUI {

class SplitWindow : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

    // 1 tabs, 2 one picture divided by a line, 3 two views side by side.
    virtual int SplitMode() const = 0;
    // 0 a vertical line (left and right), 1 a horizontal one.
    virtual int SplitDirection() const = 0;
    virtual void SetSplitMode(int mode, int direction) = 0;
    virtual bool IsSwapped() const = 0;
    virtual void SetSwapped(bool swapped) = 0;
    virtual void SetBgrColor(const QColor& color) = 0;
    // The background colour of the master view.
    virtual QColor MasterBgrColor() const = 0;

signals:
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);
};

} // namespace GUI
} // namespace Ombri
