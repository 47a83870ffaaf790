// The frame arithmetic of the crop frame tool.

#include "crop/CropTransform_p.h"

#include <algorithm>
#include <cmath>

#include "document/TransformGeometry.h"

namespace Ombri {
namespace CropDetail {

// Adding half a unit in the direction of the sign and then truncating sends ties away from zero:
// 2.5 gives 3 and -2.5 gives -3.
double RoundAway(double v)
{
    return std::trunc(v < 0 ? v - 0.5 : v + 0.5);
}

bool IsResizeCode(int code)
{
    // Besides the codes in kHandleCodes, a low nibble of 3 counts when the high nibble is not
    // zero: 0x13 passes, while 0x03 passes only if the table holds it.
    return DirectionOf(code) >= 0 || ((code & 0x0f) == 3 && (code & 0xf0) != 0);
}

// The result, 0 to 7, indexes the step tables of ResizeCursorShape; -1 means the code is in no
// slot of kHandleCodes.
int DirectionOf(int code)
{
    for (int i = 0; i < 8; ++i)
        if (kHandleCodes[i] == code)
            return i;
    return -1;
}

Qt::CursorShape ResizeCursorShape(int d, double angle, bool mirrorX, bool mirrorY)
{
    // Directions in steps of 45 degrees, clockwise on screen from the x axis. Mirroring x turns
    // step n into 4 - n, mirroring y into -n, and both into n + 4, modulo 8.
    static const int plain[8] = {-3, -2, -1, 4, 0, 3, 2, 1};
    static const int flipX[8] = {-1, -2, -3, 0, 4, 1, 2, 3};
    static const int flipY[8] = {3, 2, 1, 4, 0, -3, -2, -1};
    static const int flipXY[8] = {1, 2, 3, 0, 4, -1, -2, -3};
    const int* steps = mirrorY ? (mirrorX ? flipXY : flipY) : (mirrorX ? flipX : plain);
    const double r = RoundAway(angle);
    // A non-finite angle has no direction; the frame keeps it finite.
    long a = std::isfinite(r) ? long(std::fmod(r, 360.0)) + steps[d & 7] * 45 : steps[d & 7] * 45;
    a %= 360;
    if (a < 0)
        a += 360;
    static const Qt::CursorShape shapes[4] = {Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor};
    // Adding 22 rounds to the nearest 45 degrees, and opposite directions share a shape. A sum of
    // 30 gives 52 / 45 = 1, the falling diagonal; 359 gives 8, which wraps to horizontal.
    return shapes[((a + 22) / 45) % 4];
}

tAffineTransform<double> FrameTransformOf(const PointT<double>& center, double angle, const PointT<double>& scale,
                                          const PointT<double>& pivot)
{
    const double c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    tAffineTransform<double> t;
    t.m[0] = c * scale.x;
    t.m[1] = s * scale.x;
    t.m[3] = -s * scale.y;
    t.m[4] = c * scale.y;
    // The translation is solved last so that `pivot`, once scaled and then rotated, lands exactly
    // on `center`.
    t.m[6] = center.x - t.m[0] * pivot.x - t.m[3] * pivot.y;
    t.m[7] = center.y - t.m[1] * pivot.x - t.m[4] * pivot.y;
    return t;
}

RectT<double> FrameBounds(const tAffineTransform<double>& t, double W, double H)
{
    const double corners[4][2] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
    RectT<double> b;
    for (int i = 0; i < 4; ++i) {
        const PointT<double> p = MapPoint(t, corners[i][0], corners[i][1]);
        if (i == 0) {
            // Each corner counts as a box kEps5 wide, so a frame of zero size still has bounds
            // that are not empty.
            b = RectT<double>(p.x, p.y, p.x + kEps5, p.y + kEps5);
            continue;
        }
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x + kEps5);
        b.bottom = std::max(b.bottom, p.y + kEps5);
    }
    return b;
}

// The largest factor up to 1 by which the bounds can shrink about `c` and stay within W by H. With
// c.x = 100 and b.left = -50 the left side allows 100 / 150, about 0.67.
double FitFactor(const RectT<double>& b, double W, double H, const PointT<double>& c)
{
    double f = 1;
    if (b.left < -kEps5)
        f = std::min(f, c.x / (c.x - b.left));
    if (b.right > W + kEps5)
        f = std::min(f, (W - c.x) / (b.right - c.x));
    if (b.top < -kEps5)
        f = std::min(f, c.y / (c.y - b.top));
    if (b.bottom > H + kEps5)
        f = std::min(f, (H - c.y) / (b.bottom - c.y));
    // A centre inside the bounds but outside the image makes a quotient negative; the factor then
    // ends at 0.
    return std::max(f, 0.0);
}

} // namespace CropDetail
} // namespace Ombri
