#pragma once
// The placement tool of the page preview: while the print panel is open the
// image window and the navigator show the paper as a white page, and this
// tool draws on it the copies grid (page mode) or the poster sheets (poster
// mode) with the image, frames, cut marks and page numbers, and lets the user
// move and resize the grid, drag the printable area's edges and drag guides,
// with snapping. It changes no print setting itself: each drag step is
// reported by a signal, and the owner hands the updated record back with
// SetParams.
//
// Coordinates: inches from the paper's top-left corner (the record, gridRect);
// preview pixels, the image coordinates of the master and navigator
// viewports (inches times previewDpi.x on both axes); viewport pixels (mouse,
// handles); device pixels (the record's rectangles, PageChanged).
//
// Everything is drawn through decorations and clip areas connected to the
// viewports while the tool is the window's tool. GUI thread only.

#include <QObject>

#include <vector>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/planes/DataPyramid.h"
#include "dataview/AbstractTool.h"
#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"
#include "print/PrintParams.h"

namespace Ombri {
namespace GPU {
class FastViewport;
}
namespace DataView {

class PrintPlacementTool : public QObject, public AbstractTool {
    Q_OBJECT
public:
    // Hit codes: an action in the low four bits, the held edges above it.
    enum eHit : int {
        HitNone = 0,
        HitMove = 1,
        HitScale = 2,
        HitPage = 3,
        HitGuide = 4,
        EdgeLeft = 0x10,
        EdgeRight = 0x20,
        EdgeTop = 0x40,
        EdgeBottom = 0x80,
    };

    // One copy or poster page in one viewport: the image with its background
    // and frame strips, its own clip area (poster mode: the page's share) and
    // the overlay with the page number and the cut marks.
    class DecorationSetItem : public RefCounted<SingleThreadedLocks> {
    public:
        void Init(const DataStorage::DataPyramid& pyramid);

        GPU::Decoration decoration;
        GPU::ClipperItem clipper;
        GPU::Decoration overlay;
        // The page number, as the overlay shows it.
        DataStorage::PixelPlane pageNumber;
    };

    // The items of one viewport (they only grow) and the page-mode clip area.
    struct DecorationSet {
        std::vector<SmartPtr<DecorationSetItem>> items;
        GPU::ClipperItem clipper;
    };

    explicit PrintPlacementTool(QObject* parent = nullptr);
    ~PrintPlacementTool() override;

    void SetParams(const tPrintParams& params, bool redraw, bool rebuild);
    void SetMode(tPrintParams::moveMode mode);
    void SetPrintMode(tPrintParams::printMode mode);
    void SetData(const DataStorage::DataPyramid& pyramid);
    // Shows the owner's pyramid without a copy of its tiles (copying a large
    // result's tile table at every opening cost more than the rest of it);
    // the owner keeps it alive and calls SetData again before it goes away.
    void SetSharedData(const DataStorage::DataPyramid* pyramid);
    // Resolutions are untrusted (file metadata, the screen): each axis takes a
    // finite value within 1..100000 (image) or 30..1000 (preview), else 72.
    void SetImageDpi(const DPoint& dpi);
    void SetPreviewDpi(const DPoint& dpi);
    void SetHandlesConnected(bool show);
    void ConnectDecorationSet(GPU::FastViewport* vp, DecorationSet& set);
    void DisconnectDecorationSet(GPU::FastViewport* vp, DecorationSet& set);
    int CheckMode(const Detail::PointT<int>& p);
    void ApplyMode(const Detail::PointT<int>& p, Qt::KeyboardModifiers modifiers);
    DPoint ScaleWithAspect(const Detail::RectT<double>& rect, const DPoint& delta, double signX, double signY,
                           bool keepAspect, bool heightLeads) const;
    Detail::RectT<double> MouseScaleRect(const DPoint& mouse, bool keepAspect, bool snap);
    void Redraw(bool imageWindow, bool navigator, bool updateImages);
    void ResizeDecorationsVector(GPU::FastViewport* vp, DecorationSet& set);
    void UpdateImagePreview(GPU::FastViewport* vp, DecorationSet& set, const DPoint& offset,
                            const Detail::SizeT<double>& size, double scale, bool updateImages);

    // State, for the owner and for tests.
    const tPrintParams& Params() const { return params; }
    const Detail::RectT<double>& GridRect() const { return gridRect; }
    bool IsPressed() const { return pressed; }
    const DPoint& PressPoint() const { return pressPoint; }
    const Detail::PointT<int>& LastPoint() const { return lastPoint; }
    const Detail::RectT<double>& StartRect() const { return startRect; }
    int HitMode() const { return hitMode; }
    int GuideIndex() const { return guideIndex; }
    int GuideOrientation() const { return guideOrientation; }
    const DataStorage::DataPyramid& Preview() const { return *shown; }
    const DPoint& ImageDpi() const { return imageDpi; }
    const DPoint& PreviewDpi() const { return previewDpi; }
    const GPU::Decoration& Handle(int i) const { return handles[i]; }
    const DecorationSet& WindowSet() const { return windowSet; }
    const DecorationSet& NavigatorSet() const { return navigatorSet; }

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DPoint& pivot) override;
    void OnViewportSize(const ISize& size) override;
    void OnNavigatorSize(const ISize& size) override;
    void OnMousePress(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                      QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                      unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                        QFlags<Qt::KeyboardModifier> modifiers, Qt::MouseButton button, bool& handled,
                        unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, QFlags<Qt::MouseButton> buttons,
                     QFlags<Qt::KeyboardModifier> modifiers, bool& handled, unsigned long time,
                     const TabletInfo* tablet) override;
    void OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;
    int GetSnapMode() const override;

signals:
    void UserMove(const DPoint& offset);
    void ScaleChanged(double scale);
    void PageChanged(const IRect& pageRect);

private:
    // The number of items a set uses: copies, poster pages, or 1.
    int usedCount() const;
    void assignClippers(DecorationSet& set);
    void keyStep(Qt::KeyboardModifiers modifiers);
    // The page area in preview pixels.
    Detail::RectT<double> pageAreaPreview() const;

    tPrintParams params;
    Detail::RectT<double> gridRect{0, 0, 0, 0};
    bool pressed = false;
    DPoint pressPoint{0, 0};
    Detail::PointT<int> lastPoint{0, 0};
    Detail::RectT<double> startRect{0, 0, 0, 0};
    int hitMode = HitNone;
    int guideIndex = -1;
    int guideOrientation = 0;
    DataStorage::DataPyramid preview;
    // What the image shapes show: `preview` or the owner's pyramid.
    const DataStorage::DataPyramid* shown = &preview;
    DPoint imageDpi{72, 72};
    DPoint previewDpi{72, 72};
    GPU::Decoration handles[8];
    DecorationSet windowSet;
    DecorationSet navigatorSet;
};

// The background and the four frame strips of one item's image decoration;
// pixelsPerInch per axis (the left and right strips from x, top and bottom
// from y), image size in image pixels.
void UpdateFrameForDecoration(GPU::Decoration& decoration, const tPrintParams& params, const DPoint& pixelsPerInch,
                              const Detail::SizeT<int>& imageSize);

} // namespace DataView
} // namespace Ombri
