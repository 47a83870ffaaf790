#pragma once
// The frame arithmetic the crop frame tool shares between its files: the
// frame transform, its bounds in the image, the fit into the image, the hit
// codes and the resize cursors.

#include <Qt>

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace CropDetail {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kEps5 = static_cast<double>(1e-5f);

// Decoration shape identifiers.
constexpr int kShapeHandle = 0;
constexpr int kShapeFrame = 1;
constexpr int kShapeShield = 2;
constexpr int kShapeRubber = 3;

// The resize code of each handle in reading order, and the handle opposite
// it (the pivot of its resize without Alt).
constexpr int kHandleCodes[8] = {0x53, 0x73, 0x63, 0xd3, 0xe3, 0x93, 0xb3, 0xa3};
constexpr int kPivotHandle[8] = {7, 6, 5, 4, 3, 2, 1, 0};

// Half away from zero.
double RoundAway(double v);
bool IsResizeCode(int code);
// The cursor direction index 0..7 of a resize code, -1 for another code.
int DirectionOf(int code);
// The resize cursor of direction `d` on a frame turned by `angle` degrees,
// mirrored left to right and top to bottom as its scale factors say.
Qt::CursorShape ResizeCursorShape(int d, double angle, bool mirrorX, bool mirrorY);

// Frame coordinates to image pixels: center + R(angle) diag(scale) (p - pivot).
tAffineTransform<double> FrameTransformOf(const PointT<double>& center, double angle, const PointT<double>& scale,
                                          const PointT<double>& pivot);
// The bounds in image pixels of the frame's corners (0, 0)..(W, H), each a
// square of side 1e-5.
RectT<double> FrameBounds(const tAffineTransform<double>& t, double W, double H);
// The largest shrink about `fixed` that brings the bounds inside W x H.
double FitFactor(const RectT<double>& b, double W, double H, const PointT<double>& fixed);

} // namespace CropDetail
} // namespace Ombri
