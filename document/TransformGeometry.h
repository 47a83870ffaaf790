#pragma once
// Geometry of 3x3 plane transforms shared by the layer transforms, the document
// transform record and the resampling kernels. Transforms follow the row-vector
// convention of tAffineTransform (datastorage/core/AffineTransform.h).

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {

// Tolerances of the transform code: single-precision constants widened to double.
constexpr double kXFormEps6 = static_cast<double>(1e-6f);
constexpr double kXFormEps5 = static_cast<double>(1e-5f);

// Whether the transform has projective terms beyond the tolerance (m2 or m5).
bool IsProjective(const tAffineTransform<double>& t);

// Maps a point with the division rule: divided by w unless the transform is
// affine within tolerance (m2, m5 and m8 - 1).
PointT<double> MapPoint(const tAffineTransform<double>& t, double x, double y);

// The full inverse (adjugate over determinant); the two trailing words are copied.
// Returns false, leaving `out` the identity, when the determinant is 0 or any
// coefficient of the inverse is not finite.
bool InvertTransform(const tAffineTransform<double>& t, tAffineTransform<double>& out);

// a then b in the row-vector convention: p * a * b.
tAffineTransform<double> Multiply(const tAffineTransform<double>& a, const tAffineTransform<double>& b);
tAffineTransform<double> Translation(double dx, double dy);

// The lengths of the images of the unit vectors along x and y (division rule);
// returns whether the transform is projective.
bool GetTransformScale(const tAffineTransform<double>& t, double& sx, double& sy);

// The source samples that the target rectangle needs: the bounding box of its
// mapped corners, with the far corners widened by 1e-5, floored and ceiled; where
// a projective image is not convex (the rectangle crosses the horizon), the
// projected bounds clipped by `sourceClip`, so within it (bounds that run to
// infinity at the horizon end at the clip), and empty when the rectangle needs
// no sample of it. Other non-finite results give an empty rectangle.
RectT<int> GetTransformSourceRect(const RectT<int>& target, const RectT<int>& sourceClip,
                                  const tAffineTransform<double>& toSource,
                                  const tAffineTransform<double>& toTarget);

namespace Detail {
// The bounding box of the four mapped corners of a rectangle.
void MapRectByMatrix(const tAffineTransform<double>& t, const RectT<double>& in, RectT<double>& out);
// The same for an integer rectangle, its edges taken as doubles.
void MapRectByMatrix(const tAffineTransform<double>& t, const RectT<int>& in, RectT<double>& out);
} // namespace Detail

namespace Document {

inline RectT<int> MapRectToSource(const RectT<int>& target, const RectT<int>& sourceClip,
                                  const tAffineTransform<double>& toSource, const tAffineTransform<double>& toTarget)
{
    return GetTransformSourceRect(target, sourceClip, toSource, toTarget);
}

// Where transformed content lands: `bounds` the integer bounds of the content in
// document coordinates; `size` enters as the document size and leaves as the
// size of the new storage; `origin` its top-left in the document (on the 64-pixel
// grid unless clipping); `offset` where the bounds' top-left lies inside it.
// Returns false, with the outputs unspecified, when the bounds are not finite
// or the storage would exceed the image limits.
bool CalcTransformPlacement(const RectT<int>& sourceBounds, const tAffineTransform<double>& toDocument,
                            bool clipToTarget, RectT<int>& bounds, SizeT<int>& size, PointT<int>& origin,
                            PointT<int>& offset);

// The image limits for storage made from untrusted geometry.
constexpr int64_t kMaxImageSide = 262144;
constexpr int64_t kMaxImagePixels = int64_t(1) << 31;
inline bool WithinImageLimits(int64_t w, int64_t h)
{
    return w >= 0 && h >= 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

} // namespace Document
} // namespace Ombri
