/*
 * Builds the matrix that places contents in the image from separately stored parameters, and keeps
 * its inverse beside it. The matrices do not follow the parameters by themselves: after a
 * parameter is assigned directly, UpdateMatrices must run before ContentsToImage or IsInvertible
 * is used. ContentsResize does this itself.
 */
#include "document/DocXForm.h"

#include <cmath>

#include "document/TransformGeometry.h"

namespace Ombri {
namespace Document {

namespace {

bool nearZero(double v) { return std::fabs(v) <= kXFormEps6; }
// The angle is a float and is tested as one.
bool noRotation(float a) { return std::fabs(a) <= 1e-6f; }

tAffineTransform<double> rows(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
                              double a21, double a22)
{
    tAffineTransform<double> t;
    const double v[9] = {a00, a01, a02, a10, a11, a12, a20, a21, a22};
    for (int i = 0; i < 9; ++i)
        t.m[i] = v[i];
    return t;
}

} // namespace

bool sDocXForm::IsEmpty() const { return contents.isEmpty() && (contents.right < 0 || contents.bottom < 0); }

// Applied to a point, the steps are: contents pivot to the origin, scale, shear, perspective,
// rotation, move to the image pivot. Without the image pivot the last move is left out, which
// PivotInImage needs to measure the shape around the origin.
tAffineTransform<double> sDocXForm::buildMatrix(bool withImagePivot) const
{
    tAffineTransform<double> m;
    if (withImagePivot)
        m = Translation(imagePivot.x, imagePivot.y);
    // Each step multiplies from the left: the last one applied to a point comes first here.
    if (!noRotation(angle)) {
        const double r = static_cast<double>(angle) * M_PI / 180.0;
        const double s = std::sin(r), c = std::cos(r);
        m = Multiply(rows(c, s, 0, -s, c, 0, 0, 0, 1), m);
    }
    if (!nearZero(perspX) || !nearZero(perspY))
        m = Multiply(rows(1, 0, perspX, 0, 1, perspY, 0, 0, 1), m);
    if (!nearZero(shearA) || !nearZero(shearB))
        m = Multiply(rows(1, shearB, 0, shearA, 1, 0, 0, 0, 1), m);
    if (!nearZero(scaleX - 1) || !nearZero(scaleY - 1))
        m = Multiply(rows(scaleX, 0, 0, 0, scaleY, 0, 0, 0, 1), m);
    m = Multiply(Translation(-contentsPivot.x, -contentsPivot.y), m);
    // The auxiliary values are not derived from the parameters, so they are carried over from the
    // current matrix.
    m.aux[0] = matrix.aux[0];
    m.aux[1] = matrix.aux[1];
    return m;
}

void sDocXForm::UpdateMatrices()
{
    matrix = buildMatrix(true);
    if (!InvertTransform(matrix, inverse))
        inverse = tAffineTransform<double>();
    inverse.aux[0] = matrix.aux[0];
    inverse.aux[1] = matrix.aux[1];
}

// Tests the stored matrix by inverting it again, because the identity kept for a singular matrix
// looks like any valid inverse.
bool sDocXForm::IsInvertible() const
{
    tAffineTransform<double> inv;
    return InvertTransform(matrix, inv);
}

PointT<double> sDocXForm::PivotInImage() const
{
    if (IsEmpty())
        return PointT<double>(0, 0);
    // With nothing but translation left, the box would start at minus the contents pivot, so the
    // answer is that pivot itself.
    if (noRotation(angle) && nearZero(shearA) && nearZero(shearB) && nearZero(perspX) && nearZero(perspY) &&
        nearZero(scaleX - 1) && nearZero(scaleY - 1))
        return contentsPivot;
    RectT<double> box;
    // For 100 x 50 contents with a centred pivot and scale 2, the box starts at (-100, -50), so
    // the pivot must lie at (100, 50).
    Detail::MapRectByMatrix(buildMatrix(false), RectT<double>(0, 0, contents.width(), contents.height()), box);
    return PointT<double>(-box.left, -box.top);
}

void sDocXForm::ContentsResize(const PointT<int>& offset, const SizeT<int>& size)
{
    contents = RectT<int>(offset.x, offset.y, offset.x + size.width, offset.y + size.height);
    contentsPivot = PointT<double>(size.width * 0.5, size.height * 0.5);
    // Needs the new contents and contents pivot set above, and must come before the matrices,
    // which use the image pivot.
    const PointT<double> p = PivotInImage();
    imagePivot = PointT<double>(p.x + offset.x, p.y + offset.y);
    UpdateMatrices();
}

RectT<double> sDocXForm::ContentsToImage(const RectT<double>& r) const
{
    RectT<double> out;
    Detail::MapRectByMatrix(matrix, r, out);
    return out;
}

} // namespace Document
} // namespace Ombri
