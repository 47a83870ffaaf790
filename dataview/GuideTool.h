#pragma once
// The guide tool: while a guide is dragged out of a ruler it is the image
// window's local tool; it draws the guide under the pointer (snapped, or on a
// 10-pixel raster with Shift) and on release adds it to the assistant unless
// it falls outside the view or repeats a guide. The four hooks frame the
// change, so that a workspace variant can make it an undo step.

#include "dataview/AbstractTool.h"
#include "gpu/Decoration.h"

namespace Ombri {
namespace DataView {

struct Guideline;

class GuideTool : public AbstractTool {
public:
    GuideTool();
    ~GuideTool() override;

    virtual void SaveGuideline(const Guideline& guide);
    virtual void BeginTransaction() {}
    virtual void Commit() {}
    virtual void Rollback() {}

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void UpdateCursor(eCursorUpdateMode) override {}
    int GetSnapMode() const override;
    void OnMousePress(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                      QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled, unsigned long time,
                      const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                        QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                        unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                     QFlags<Qt::KeyboardModifier> modifiers, bool& handled, unsigned long time,
                     const TabletInfo* tablet) override;
    void OnMouseWheel(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                      QFlags<Qt::KeyboardModifier> modifiers, int delta, Qt::Orientation orientation, bool& handled,
                      unsigned long time) override;
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    // Ends the tool when the workspace moves it to another window.
    void UnsetTool();

    bool IsPressed() const { return pressed; }
    const GPU::Decoration& LineDecoration() const { return decoration; }

private:
    void target(const Detail::PointT<int>& pos, QFlags<Qt::KeyboardModifier> modifiers, DPoint& image,
                DPoint& view);
    void resetLine();
    void endTool();

    GPU::Decoration decoration;
    GPU::FastViewport* connectedViewport = nullptr;
    Detail::PointT<int> lastPoint{0, 0};
    bool pressed = false;
};

} // namespace DataView
} // namespace Ombri
