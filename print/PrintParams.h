#pragma once
// The print record and the geometry derived from it: page and poster sizes,
// the scale in force, where the printed area sits, the copies grid, each
// poster page's share with its frame and cut-mark bounds, cut marks and the
// page-number label. Pure functions over the record (only GetCutLines and
// ConstructPageNumberImage write through an argument); they use Qt Gui alone
// (no widget, no screen), so the print job's worker thread and the page
// preview share them and agree.
//
// Units: the three rectangles of the record are in device pixels (printer
// dots at `resolution` per inch, right and bottom exclusive); every other
// length is in inches, measured from the paper's top-left corner.

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

#include "datastorage/core/Geometry.h"

namespace Ombri {

struct tPrintParams {
    enum printMode : int { Page = 0, Poster = 1 };
    enum moveMode : int {
        Free = 0,
        Fit = 1,
        TopLeft = 2,
        TopCenter = 3,
        TopRight = 4,
        CenterLeft = 5,
        Center = 6,
        CenterRight = 7,
        BottomLeft = 8,
        BottomCenter = 9,
        BottomRight = 10,
    };

    printMode mode = Page;
    moveMode placement = Center;
    Detail::RectT<int> pageRect{0, 0, 2100, 2700};
    Detail::RectT<int> paperRect{0, 0, 2100, 2700};
    Detail::RectT<int> printableRect{0, 0, 2100, 2700};
    int resolution = 100;
    int paperSize = 0;
    int orientation = 0;
    double scale = 1.0;
    Detail::PointT<double> offset{0, 0};
    bool frameEnabled = false;
    QColor frameColor{Qt::black};
    double frameWidth = 0.1968503937007874; // 5 mm
    QColor backgroundColor{Qt::white};
    int copies = 1;
    int copiesHorizontal = 1;
    int copiesVertical = 1;
    double spacing = 0;
    Detail::SizeT<double> imageSize{0, 0};
    bool glueEnabled = false;
    double glueWidth = 0.7874015748031497; // 2 cm
    int posterPages = 1;
    int posterHorizontal = 1;
    int posterVertical = 1;
    bool cutLines = false;
    bool pageNumbers = false;
};

// One poster page, inches: the part of the poster it prints (in the page's
// coordinates), the image and the framed image on it clipped to that part
// (inverted when wholly outside), and where cut marks may run.
struct tPosterData {
    Detail::RectT<double> pageArea;
    Detail::RectT<double> imageRect;
    Detail::RectT<double> frameRect;
    Detail::RectT<double> cutBounds;
};

// The top-left corner of a printed area of `size` placed in `area` by the
// record's placement (in poster mode over the whole poster from area's
// top-left corner).
Detail::PointT<double> CalculateOffset(const tPrintParams& params, const Detail::RectT<double>& area,
                                       const Detail::SizeT<double>& size);
// The poster's extent: the sheets edge to edge (wholeSheets, poster mode) or
// the printed pages less their glue overlaps.
Detail::SizeT<double> CalculatePosterSize(const tPrintParams& params, bool wholeSheets);
// The page size, or with glue the step from one poster page to the next.
Detail::SizeT<double> GetPosterPageSize(const tPrintParams& params, bool withGlue);
// The scale in force, a single-precision value widened; 0 when nothing fits
// or the image has no size.
double GetActualScale(const tPrintParams& params);
// The copies grid (or the framed poster image) for one copy of `copySize`.
Detail::SizeT<double> GetTotalPrintGridSize(const tPrintParams& params, const Detail::SizeT<double>& copySize);
// Cut marks around `image` within `bounds`, as segments (pairs of points),
// each starting `gap` beyond the image's corner.
void GetCutLines(std::vector<Detail::PointT<double>>& lines, const Detail::RectT<double>& image,
                 const Detail::RectT<double>& bounds, const Detail::PointT<double>& gap);
// The page-number label: dark grey text on opaque white at a pixel size no
// taller than asked for. False, with `image` untouched, when the size is not
// positive, the text box misses a non-empty clip, or nothing measures.
bool ConstructPageNumberImage(QImage& image, int pixelSize, const QString& text, const Detail::RectT<double>& clip,
                              const Detail::PointT<double>& position);
// Page (column, row) of the poster; `offset` is the framed image's top-left
// corner in poster coordinates. onePage: in the page's own sheet coordinates
// (the printout) instead of the sheets side by side (the preview).
tPosterData GetPosterData(const tPrintParams& params, int column, int row, const Detail::SizeT<double>& pageSize,
                          const Detail::SizeT<double>& pageStep, const Detail::SizeT<double>& imageSize,
                          const Detail::PointT<double>& offset, bool onePage);

} // namespace Ombri
