#pragma once
// A gradient: stops sorted by location, each with a colour, an opacity and flags
// telling whether colour and opacity are the stop's own or derived from its
// neighbours, and one smoothness for the whole gradient. A plain value.

#include <vector>

#include "datastorage/colorbridge/ColorExchange.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {

struct GradientPoint {
    float location = 0.0f;
    bool colorEnabled = true;
    bool opacityEnabled = true;
    int opacity = 100;  // percent
    ColorExchange color{ColorSpace::RGB};
};

class GradientData {
public:
    // Black at 0 and white at 1, both opaque; smoothness 100.
    GradientData();

    int AddPoint(const GradientPoint& point);
    // A stop interpolated from its neighbours; -1 when the location is not
    // strictly inside the stops' range (or there are none).
    int AddPoint(float location);
    int UpdatePoint(int index);
    void RemovePoint(int index);
    void UpdateInactive();
    bool AllPointsColorEnabled() const;
    bool AllPointsOpacityEnabled() const;

    // The smooth step 3t^2 - 2t^3.
    static float IpolFn(float t) { return t * ((3.0f - 2.0f * t) * t); }
    // first * (1 - t) + second * t in first's format and profile.
    static ColorExchange IpolColor(const ColorExchange& first, const ColorExchange& second, float t);

    std::vector<GradientPoint> points;
    int smoothness = 100;
};

// Placement of a gradient relative to a rectangle.
struct GradientOverlayPolar {
    int type = 0;  // 0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond
    int opacity = 100;
    int mode = 2;
    bool reverse = false;
    bool dither = true;
    double offsetX = 0;
    double offsetY = 0;
    double angle = 0;  // degrees, counter-clockwise on screen
    double scale = 1;
};

// Placement with explicit start and end points in full-resolution pixels.
struct GradientOverlayPoints {
    int type = 0;
    int opacity = 100;
    int mode = 2;
    bool reverse = false;
    bool dither = true;
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
};

void ConvertGradientOverlay(GradientOverlayPoints& out, const GradientOverlayPolar& polar, const RectT<int>& rect);

} // namespace DataStorage
} // namespace Ombri
