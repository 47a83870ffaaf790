#pragma once
// Small pieces of the page preview's arithmetic shared by the tool's files:
// rectangle mappings to a viewport, the item transform and the pixel
// rectangle of a poster page's share. Every conversion to int goes through
// the saturating view conversions (a value far off the screen, or not finite,
// never reaches an int cast).

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"
#include "gpu/FastViewport.h"
#include "gpu/ViewCoords.h"
#include "print/PrintParams.h"

namespace Ombri {
namespace PrintDetail {

// More items than this are never built, whatever the record says.
constexpr int kMaxItems = 65536;

inline Detail::RectT<double> Scaled(const Detail::RectT<double>& r, double k)
{
    return Detail::RectT<double>(r.left * k, r.top * k, r.right * k, r.bottom * k);
}

// The corners of an image rectangle in viewport pixels (no widening of flat
// rectangles: the preview's edges are exact).
inline Detail::RectT<double> MapRect(const GPU::FastViewport& vp, const Detail::RectT<double>& r)
{
    const Detail::PointT<double> a = vp.Image2Viewport(Detail::PointT<double>(r.left, r.top));
    const Detail::PointT<double> b = vp.Image2Viewport(Detail::PointT<double>(r.right, r.bottom));
    return Detail::RectT<double>(a.x, a.y, b.x, b.y);
}

inline tAffineTransform<double> ScaleTranslate(double kx, double ky, double tx, double ty)
{
    tAffineTransform<double> t;
    t.m[0] = kx;
    t.m[4] = ky;
    t.m[6] = tx;
    t.m[7] = ty;
    return t;
}

inline int RoundToInt(double v)
{
    return GPU::RoundView(v);
}

inline int TruncToInt(double v)
{
    return GPU::SaturateView(v);
}

// The image pixels that poster page (column, row) shows: its share of the
// poster, relative to the image, times the image pixels per printed inch of
// each axis; an empty rectangle when the page shows none of the image.
Detail::RectT<int> PosterShareRect(const tPrintParams& params, int column, int row,
                                   const Detail::SizeT<double>& pageSize, const Detail::SizeT<double>& pageStep,
                                   const Detail::SizeT<double>& size, const Detail::PointT<double>& offset,
                                   const Detail::PointT<double>& imageDpi, const Detail::SizeT<int>& base);

} // namespace PrintDetail
} // namespace Ombri
