#pragma once
// The crop frame over the image window while the crop panel is active: the
// frame with eight handles, the darkened outside (the shield), the frame in
// the navigator; moving, resizing (free, aspect-locked, symmetric with Alt)
// and rotating it inside the image, drawing a new frame with a rubber band
// while Control is held, and scrolling the view while dragging past it.
//
// The frame lives in its own coordinates 0..W x 0..H (W x H the image size);
// a frame point p lies in the image at
//   frameCenter + R(frameAngle) * diag(sx, sy) * (p - pivot),
// so the frame is |sx| W by |sy| H pixels, mirrored where a factor is
// negative. The pivot stays fixed while the frame scales or rotates.
//
// Everything is drawn through decorations and one clip area connected to the
// viewports while the tool is the window's tool. GUI thread only.

#include <QColor>
#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QTimer>

#include <memory>

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"
#include "dataview/AbstractTool.h"
#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"

// The tool interface answers qobject_cast by this name.
Q_DECLARE_INTERFACE(Ombri::DataView::AbstractTool, "DataView::AbstractTool")

namespace Ombri {

class ISettings;

class CropTransform : public QObject, public DataView::AbstractTool {
    Q_OBJECT
    Q_INTERFACES(Ombri::DataView::AbstractTool)
public:
    using DPoint = Detail::PointT<double>;
    using IPoint = Detail::PointT<int>;

    // Hit codes: none yet, inside the frame, outside it; a resize code is
    // (sides << 4) | 3 with the moving sides 0x10 left, 0x20 right, 0x40 top,
    // 0x80 bottom.
    enum eHit : int { HitNone = 0, HitMove = 1, HitRotate = 2 };

    // `settings`: the store of the group "CropTool"; null takes the program's
    // own when the application object is the program's, else none.
    explicit CropTransform(QObject* parent = nullptr, ISettings* settings = nullptr);
    ~CropTransform() override;

    // `center` and `size` as fractions of the image's width and height.
    void setTransform(Detail::SizeT<int> imageSize, DPoint center, double angle, DPoint size);
    // The frame about its centre, sizes unmirrored.
    void getTransform(DPoint& center, double& angle, DPoint& size);
    double getAspectActual() const;
    DPoint getSizeActual() const;
    bool setAspectFixed(double aspect);
    void setOuterEnable(bool on);
    void setOuterColor(QColor colour);
    void setOuterOpacity(double opacity);
    void turnCropMode(bool on);

    void updateOverlay(bool skipNavigator);
    void updateShield(GPU::FastViewport* vp);
    void updateRect(GPU::FastViewport* vp, GPU::Decoration* decoration);
    void updateHandles(GPU::FastViewport* vp, const GPU::Decoration* frame, GPU::Decoration* handles);

    // The frame's transforms: frame to image pixels, and frame to the pixels
    // of a viewport (the navigator's picture scale included).
    tAffineTransform<double> frameTransform() const;
    tAffineTransform<double> frameToViewport(GPU::FastViewport* vp) const;

    // State, for the panel and for tests.
    const Detail::SizeT<int>& ImageSize() const { return imageSize; }
    const DPoint& Pivot() const { return pivot; }
    const DPoint& FrameCenter() const { return frameCenter; }
    double FrameAngle() const { return frameAngle; }
    const DPoint& FrameScale() const { return frameScale; }
    const DPoint& HandlePoint(int i) const { return handlePoints[i]; }
    int HitCode() const { return hitCode; }
    bool IsDragging() const { return dragging; }
    bool IsPressed() const { return pressed; }
    bool IsCropDrawMode() const { return cropDrawMode; }
    bool AspectLocked() const { return aspectLocked; }
    double AspectFixed() const { return aspectFixed; }
    const DPoint& GrabOffset() const { return grabOffset; }
    const DPoint& ScrollStep() const { return scrollStep; }
    const QTimer& ScrollTimer() const { return scrollTimer; }
    bool OuterEnable() const { return outerEnable; }
    const QColor& OuterColor() const { return outerColor; }
    double OuterOpacity() const { return outerOpacity; }
    const GPU::Decoration& Shield() const { return shield; }
    const GPU::ClipperItem& ShieldClipper() const { return shieldClipper; }
    const GPU::Decoration& FrameDecoration() const { return frameDecoration; }
    const GPU::Decoration& HandleDecoration(int i) const { return handleDecorations[i]; }
    const GPU::Decoration& NavigatorFrame() const { return navigatorFrame; }
    const GPU::Decoration& RubberBand() const { return rubberBand; }

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DataView::DPoint& pivot) override;
    void OnViewportSize(const DataView::ISize& size) override;
    void OnMousePress(const IPoint& pos, QFlags<Qt::MouseButton> buttons, QFlags<Qt::KeyboardModifier> modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time,
                      const TabletInfo* tablet) override;
    void OnMouseRelease(const IPoint& pos, QFlags<Qt::MouseButton> buttons, QFlags<Qt::KeyboardModifier> modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time,
                        const TabletInfo* tablet) override;
    void OnMouseMove(const IPoint& pos, QFlags<Qt::MouseButton> buttons, QFlags<Qt::KeyboardModifier> modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

signals:
    void zoomChanged(QPointF zoom, bool isRotate);
    void modeChanged(bool mode);

public slots:
    void checkBorder();

private:
    void createOverlay();
    void readSettings();
    void writeSettings();
    // Whether a master viewport shows an image of positive size.
    bool hasImage() const;
    void checkMode(const IPoint& p);
    void setHitCursor(int code, const IPoint& p);
    void checkTransPivot(QFlags<Qt::KeyboardModifier> modifiers);
    void changeTransPivot(const DPoint& p);
    void applyMode(DPoint q, QFlags<Qt::KeyboardModifier> modifiers);
    void applyMove(const DPoint& q);
    void applyRotate(const DPoint& q, QFlags<Qt::KeyboardModifier> modifiers);
    void applyResize(const DPoint& q, QFlags<Qt::KeyboardModifier> modifiers);
    void autoScroll(const IPoint& mouse, const DPoint& q, QFlags<Qt::KeyboardModifier> modifiers);
    void stopScroll();
    void drawMove(const IPoint& mouse);
    void drawRelease();
    void connectFrame();
    void disconnectFrame();
    DPoint mouseInViewport() const;
    // Frame bounds in image pixels of the frame with the given values.
    Detail::RectT<double> boundsOf(const DPoint& center, double angle, const DPoint& scale,
                                   const DPoint& pivotPoint) const;
    double fitFactor(const Detail::RectT<double>& b, const DPoint& fixed) const;
    void applyMinimumSize(double& sx, double& sy) const;
    void setRubberArea(const Detail::RectT<double>& box);

    bool dragging = false;
    bool pressed = false;
    GPU::Decoration shield;
    GPU::ClipperItem shieldClipper;
    GPU::Decoration frameDecoration;
    GPU::Decoration handleDecorations[8];
    GPU::Decoration navigatorFrame;
    Detail::SizeT<int> imageSize{0, 0};
    DPoint handlePoints[8];
    DPoint pivot{0, 0};
    DPoint frameCenter{0, 0};
    double frameAngle = 0;
    DPoint frameScale{0, 0};
    bool aspectLocked = false;
    int hitCode = HitNone;
    int rotateOctant = -1;
    QPixmap rotatePixmap;
    DPoint grabOffset{0, 0};
    DPoint pressPoint{0, 0};
    DPoint savedCenter{0, 0};
    double savedAngle = 0;
    DPoint savedScale{0, 0};
    QTimer scrollTimer;
    DPoint scrollStep{0, 0};
    QFlags<Qt::KeyboardModifier> scrollModifiers;
    DPoint pressImagePoint{0, 0};
    DPoint lastMovePoint{0, 0};
    bool outerEnable = true;
    QColor outerColor{0, 0, 0};
    double outerOpacity = 0.6;
    double aspectFixed = 0;
    GPU::Decoration rubberBand;
    QCursor cropCursor;
    bool cropDrawMode = false;
    DPoint drawPressPoint{0, 0};
    // The viewport rectangle the rubber band shows (right and bottom
    // exclusive); empty while it shows none.
    Detail::RectT<double> rubberBox;

    std::unique_ptr<ISettings> ownSettings;
    ISettings* settings = nullptr;
};

} // namespace Ombri
