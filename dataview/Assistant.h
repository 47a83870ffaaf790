#pragma once
// The aids an image window draws over its image: guides, snapping of points
// and rectangles to image edges, guides, the selection, layer edges and
// points, the magenta snap highlight, and the rulers with their corner widget
// (unit, colours, resolution and origin). A grid and a pixel grid are held but
// stay switched off. One per image window, created and deleted by it. GUI
// thread only.

#include <QColor>
#include <Qt>

#include <memory>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "dataview/AbstractTool.h"
#include "dataview/SplitTypes.h"
#include "gpu/Decoration.h"

namespace Ombri {
namespace DataView {

class ImageWindow;
class Ruler;
class CornerWidget;

struct Guideline {
    double position = 0; // image pixels: y for a horizontal guide, x for a vertical one
    Qt::Orientation orientation = Qt::Horizontal;

    bool operator==(const Guideline& o) const { return position == o.position && orientation == o.orientation; }
};

struct GuidelinesScheme {
    QColor color{0, 255, 255};
    LineStyle style = SolidLine;
};

struct RulersScheme {
    QColor background{Qt::white};
    QColor foreground{Qt::black};
    QColor marker{Qt::darkGray};
    int unit = 0; // 0 pixels, 1 inches, 2 centimeters, 3 millimeters, 4 points, 5 picas, 6 percent
};

// What a snap found on one axis: the bounding box of the targets at the best
// distance, and the best distances when it was stored.
struct SnapEdge {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double bestX = -1, bestY = -1;
};

// Adds the edges (and, with SnapCenters, the centre lines) of one rectangle as
// snap candidates of point p.
void SnapRect_hl(const Detail::RectT<double>& rect, const DPoint& p, int mode, DPoint& best, DPoint& snapped,
                 Detail::PointT<int>& found, SnapEdge& edgeX, SnapEdge& edgeY);

class Assistant {
public:
    explicit Assistant(ImageWindow* window);
    ~Assistant();
    Assistant(const Assistant&) = delete;
    Assistant& operator=(const Assistant&) = delete;

    // Guides.
    void SetGuidelines(const std::vector<Guideline>& guides);
    const std::vector<Guideline>& GetGuidelines() const { return guides; }
    std::vector<Guideline>& GetGuidelinesRW() { return guides; }
    void RefreshGuidelines() { RedrawGuides(MasterIndex); }
    void SetGuidelinesEnabled(bool on);
    bool GetGuidelinesEnabled() const { return guidesEnabled; }
    // The grids have no setter: both stay off.
    bool GridEnabled() const { return grid; }
    bool PixelGridEnabled() const { return pixelGrid; }
    void GetSchemeGuidelines(GuidelinesScheme& s) const { s = guidesScheme; }

    // The guide display and the tool the rulers hand guide drags to.
    void SetGuideTool(AbstractTool* tool) { guideTool = tool; }
    AbstractTool* GetGuideTool() const { return guideTool; }
    void SetEnableGuideTool(bool on);
    bool GetEnableGuideTool() const { return guideDisplay; }
    int GetGuideOrient() const { return guideOrient; }
    void SetGuideOrient(int orientation) { guideOrient = orientation; }

    // Snapping, in image pixels of the master viewport.
    void SetSnapPoints(const std::vector<DPoint>& points) { snapPoints = points; }
    void SetSnapLayers(const std::vector<Detail::RectT<double>>& layers) { snapLayers = layers; }
    const std::vector<DPoint>& GetSnapPoints() const { return snapPoints; }
    const std::vector<Detail::RectT<double>>& GetSnapLayers() const { return snapLayers; }
    int GetSnapMode() const { return ownSnapMode; }
    bool IsSnappingEnabled() const { return snapping; }
    bool CanSnap(int mode, const GPU::FastViewport* vp) const;
    DPoint SnapToGuides(const DPoint& point, Detail::PointT<int>& found, int mode);
    DPoint SnapToGuides(const Detail::RectT<double>& rect, Detail::PointT<int>& found, int mode);
    DPoint SnapToGuides(const std::vector<DPoint>& points, Detail::PointT<int>& found, int mode);
    DPoint SnapToGuides_hl(const DPoint& p, Detail::PointT<int>& found, SnapEdge& edgeX, SnapEdge& edgeY, int mode,
                           DPoint& bestOut) const;
    void DrawSnapHighlight(const DPoint& best, const SnapEdge* edges, int count);
    void HideSnapHighlight();

    // Rulers.
    void SetRulersEnabled(bool on);
    bool GetRulersEnabled() const { return rulers; }
    const DPoint& GetRulersDPI() const { return dpi; }
    void SetRulersDPI(const DPoint& dpi);
    void GetSchemeRulers(RulersScheme& s) const { s = rulersScheme; }
    const RulersScheme& SchemeRulers() const { return rulersScheme; }
    void SetSchemeRulers(const RulersScheme& s);
    void SetRulersUnit(int unit);
    void SetMouse(const Detail::PointT<int>& global);
    void RetranslateActions();
    int RulerSize() const;
    void SetRulersGeometry(Detail::RectT<int>& area);
    const Detail::PointT<int>& Origin() const { return origin; }
    void SetOrigin(const Detail::PointT<int>& o) { origin = o; }
    // Repaints the corner and renders and repaints both rulers.
    void RefreshRulers();

    // Redrawing.
    void Update(bool rulers, bool grid, bool pixelGrid, bool guides);
    void SetSplitMode(eSplitMode mode);
    void RedrawGuides(eSplitIndex index);
    void RedrawGrid(eSplitIndex index);
    void RedrawPixelGrid(eSplitIndex index);

    ImageWindow* Window() const { return window; }
    Ruler* HorizontalRuler() const { return hRuler; }
    Ruler* VerticalRuler() const { return vRuler; }
    CornerWidget* Corner() const { return corner; }
    const GPU::Decoration& GuidesDecoration() const { return decorations[GuidesMaster]; }
    const GPU::Decoration& HighlightDecoration() const { return decorations[Highlight]; }
    const GPU::Decoration& GridDecoration(eSplitIndex index) const
    {
        return decorations[index == MasterIndex ? GridMaster : GridSlave];
    }

private:
    enum DecorationIndex {
        GridMaster,
        GridSlave,
        PixelGridMaster,
        PixelGridSlave,
        GuidesMaster,
        GuidesSlave,
        Highlight,
        DecorationCount
    };
    // The grids are off: what they would draw is kept, without effect.
    struct GridSettings {
        QColor color{128, 128, 128};
        double spacing = 100;
        int subdivisions = 4;
        int unit = 0;
        LineStyle style = SolidLine;
        double minZoom = 8;
        float opacity = 0.5f;
    };

    GPU::FastViewport* visibleViewport(eSplitIndex index) const;
    void emptyGrid(DecorationIndex d, eSplitIndex index);

    Detail::PointT<int> origin{0, 0};
    DPoint dpi{72, 72};
    AbstractTool* guideTool = nullptr;
    int guideOrient = 1;
    std::vector<Guideline> guides;
    std::vector<DPoint> snapPoints;
    std::vector<Detail::RectT<double>> snapLayers;
    bool guideDisplay = false;
    bool snapping = true;
    bool rulers = false;
    bool grid = false;
    bool pixelGrid = false;
    bool guidesEnabled = false;
    bool slaveDecorations = false;
    GridSettings gridSettings;
    GridSettings pixelGridSettings;
    GuidelinesScheme guidesScheme;
    RulersScheme rulersScheme;
    Ruler* vRuler = nullptr;
    Ruler* hRuler = nullptr;
    CornerWidget* corner = nullptr;
    ImageWindow* window = nullptr;
    int ownSnapMode = 0xff;
    GPU::Decoration decorations[DecorationCount];
    std::vector<DPoint> scratch;
};

} // namespace DataView
} // namespace Ombri
