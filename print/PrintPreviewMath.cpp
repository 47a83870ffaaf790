/*
 * Finds the image pixels that one poster sheet shows. The sheet is laid out in inches, shifted so
 * that the image's corner is zero, cut to the printed image, and only then turned into pixels and
 * cut to the bitmap.
 */
#include "print/PrintPreviewMath_p.h"

#include <algorithm>

namespace Ombri {
namespace PrintDetail {

Detail::RectT<int> PosterShareRect(const tPrintParams& params, int column, int row,
                                   const Detail::SizeT<double>& p0, const Detail::SizeT<double>& p1,
                                   const Detail::SizeT<double>& size, const Detail::PointT<double>& offset,
                                   const Detail::PointT<double>& imageDpi, const Detail::SizeT<int>& base)
{
    if (!(size.width > 0) || !(size.height > 0) || params.resolution <= 0)
        return Detail::RectT<int>();
    const double d = params.resolution;
    const double f = params.frameEnabled ? params.frameWidth : 0.0;
    const double left = column * p1.width, top = row * p1.height;
    // Sheets advance by p1, but the last column and row keep the full p0: with p0 8 and p1 7.5,
    // two columns cover 0..7.5 and 7.5..15.5.
    const double right = left + (column == params.posterHorizontal - 1 ? p0.width : p1.width);
    const double bottom = top + (row == params.posterVertical - 1 ? p0.height : p1.height);
    // pageRect is in device pixels, hence the division by the resolution.
    const double ox = offset.x + f - params.pageRect.left / d, oy = offset.y + f - params.pageRect.top / d;
    Detail::RectT<double> r(left - ox, top - oy, right - ox, bottom - oy);
    if (!r.isEmpty()) {
        r.left = std::max(r.left, 0.0);
        r.top = std::max(r.top, 0.0);
        r.right = std::min(r.right, size.width);
        r.bottom = std::min(r.bottom, size.height);
    }
    // Image pixels per printed inch, each axis by its own resolution (as the
    // print job reads the image).
    const double kx = (params.imageSize.width / size.width) * imageDpi.x;
    const double ky = (params.imageSize.height / size.height) * imageDpi.y;
    const int x0 = TruncToInt(r.left * kx), y0 = TruncToInt(r.top * ky);
    const int x1 = TruncToInt(r.right * kx), y1 = TruncToInt(r.bottom * ky);
    if (x1 < x0 || y1 < y0)
        return Detail::RectT<int>();
    // x1 and y1 are the last pixels touched, so 100.0..250.4 gives 100..251; at the far edge the
    // extra pixel is removed by the clamp to base.
    Detail::RectT<int> px(x0, y0, x1 + 1, y1 + 1);
    px.left = std::max(px.left, 0);
    px.top = std::max(px.top, 0);
    px.right = std::min(px.right, base.width);
    px.bottom = std::min(px.bottom, base.height);
    if (px.isEmpty())
        return Detail::RectT<int>();
    return px;
}

} // namespace PrintDetail
} // namespace Ombri
