/*
 * Turns a print record into lengths in inches and then into positions, sizes and marks. The
 * helpers at the top convert device pixels, and the poster functions build on them: page size
 * gives the glue step, the step gives the poster's extent, and that extent feeds both the fitted
 * scale and the placement. GetPosterData takes page size, step, image size and offset from its
 * caller, so these must be derived from the same record or neighbouring pages won't join. The
 * label function stands apart and uses only its own arguments. Nothing is kept between calls.
 */
#include "print/PrintParams.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Ombri {

using DPoint = Detail::PointT<double>;
using DSize = Detail::SizeT<double>;
using DRect = Detail::RectT<double>;

namespace {

// A side of the record in inches; a record without a positive resolution has
// no extent.
double inches(int devicePixels, int resolution)
{
    return resolution > 0 ? double(devicePixels) / double(resolution) : 0.0;
}

// Both sides become zero when either is not positive, so a half-valid page never reaches the
// callers.
DSize pageSize(const tPrintParams& p)
{
    const double w = inches(p.pageRect.right - p.pageRect.left, p.resolution);
    const double h = inches(p.pageRect.bottom - p.pageRect.top, p.resolution);
    if (!(w > 0) || !(h > 0))
        return DSize(0, 0);
    return DSize(w, h);
}

DSize paperSize(const tPrintParams& p)
{
    return DSize(inches(p.paperRect.right - p.paperRect.left, p.resolution),
                 inches(p.paperRect.bottom - p.paperRect.top, p.resolution));
}

// A disabled frame keeps its width in the record, so the geometry here reads the width through
// this function and not from the field.
double frameOf(const tPrintParams& p)
{
    return p.frameEnabled ? p.frameWidth : 0.0;
}

// A poster is one image spread over pages, so outside Page mode the copy counts are ignored and
// the spacing terms, multiplied by columns minus one, drop out.
int columnsOf(const tPrintParams& p)
{
    return p.mode == tPrintParams::Page ? p.copiesHorizontal : 1;
}

int rowsOf(const tPrintParams& p)
{
    return p.mode == tPrintParams::Page ? p.copiesVertical : 1;
}

double single(double v)
{
    // The scale is kept in single precision, as the panel shows it; a value
    // beyond float's range or not finite at all has no meaning as a scale.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return 0.0;
    const double r = double(float(v));
    return std::isfinite(r) ? r : 0.0;
}

} // namespace

DSize GetPosterPageSize(const tPrintParams& params, bool withGlue)
{
    const DSize page = pageSize(params);
    if (page.width <= 0 || page.height <= 0)
        return DSize(0, 0);
    if (!withGlue || !params.glueEnabled)
        return page;
    // The blank strip between the page and the paper edge already serves as glue area, so only the
    // remainder is taken from the printed page. With a page 8 wide, a right margin of 0.25 and
    // glue of 0.75, the overlap is 0.5 and the step is 7.5.
    const double rightMargin = inches(params.paperRect.right - params.pageRect.right, params.resolution);
    const double bottomMargin = inches(params.paperRect.bottom - params.pageRect.bottom, params.resolution);
    const double stepW = page.width - std::max(0.0, params.glueWidth - rightMargin);
    const double stepH = page.height - std::max(0.0, params.glueWidth - bottomMargin);
    // Glue that would use up the page in either direction is ignored in both, which keeps the step
    // positive.
    if (stepW > 0 && stepH > 0)
        return DSize(stepW, stepH);
    return page;
}

DSize CalculatePosterSize(const tPrintParams& params, bool wholeSheets)
{
    const DSize page = pageSize(params);
    if (wholeSheets && params.mode == tPrintParams::Poster) {
        const DSize paper = paperSize(params);
        return DSize(params.posterHorizontal * paper.width, params.posterVertical * paper.height);
    }
    if (params.glueEnabled) {
        // Every page but the last advances by the step, and the last counts in full: three pages
        // of 8 with a step of 7.5 give 8 + 2 * 7.5 = 23.
        const DSize step = GetPosterPageSize(params, true);
        return DSize(page.width + (params.posterHorizontal - 1) * step.width,
                     page.height + (params.posterVertical - 1) * step.height);
    }
    return DSize(params.posterHorizontal * page.width, params.posterVertical * page.height);
}

double GetActualScale(const tPrintParams& params)
{
    if (params.placement != tPrintParams::Fit)
        return single(params.scale);
    const DSize area = params.mode == tPrintParams::Poster ? CalculatePosterSize(params, false) : pageSize(params);
    const int cols = columnsOf(params), rows = rowsOf(params);
    const double f = frameOf(params);
    const double iw = cols * params.imageSize.width, ih = rows * params.imageSize.height;
    // An image without size fits at no scale.
    if (!(iw > 0) || !(ih > 0) || !std::isfinite(iw) || !std::isfinite(ih))
        return 0.0;
    // Spacing and frames keep their size at any scale, so they come off the area before dividing.
    // Two columns of an image 3 wide in an area of 8, with spacing 0.5 and frame 0.25, give (8 -
    // 0.5 - 1) / 6, about 1.083.
    const double scaleW = (area.width - (cols - 1) * params.spacing - 2 * f * cols) / iw;
    const double scaleH = (area.height - (rows - 1) * params.spacing - 2 * f * rows) / ih;
    // Frames and gaps larger than the area make the quotient negative, which becomes 0.
    const double s = std::max(0.0, std::min(scaleW, scaleH));
    return single(s);
}

// Each copy carries its own frame on both sides, so copySize is the scaled image without it. This
// mirrors the sum in GetActualScale: two copies of 3.25 with frame 0.25 and spacing 0.5 fill 8
// again.
DSize GetTotalPrintGridSize(const tPrintParams& params, const DSize& copySize)
{
    const int cols = columnsOf(params), rows = rowsOf(params);
    const double c = 2 * frameOf(params);
    return DSize((cols - 1) * params.spacing + cols * (copySize.width + c),
                 (rows - 1) * params.spacing + rows * (copySize.height + c));
}

DPoint CalculateOffset(const tPrintParams& params, const DRect& areaIn, const DSize& size)
{
    DRect area = areaIn;
    if (params.mode == tPrintParams::Poster) {
        const DSize poster = CalculatePosterSize(params, false);
        area = DRect(areaIn.left, areaIn.top, areaIn.left + poster.width, areaIn.top + poster.height);
    }
    // A size larger than the area gives a centred corner left of or above the area, as nothing is
    // clamped here.
    const double midX = (area.right - area.left) * 0.5 + area.left;
    const double midY = (area.bottom - area.top) * 0.5 + area.top;
    const double w = size.width, h = size.height;
    switch (params.placement) {
    case tPrintParams::Free:
        // Free placement ignores both area and size.
        return params.offset;
    case tPrintParams::Fit:
    case tPrintParams::Center:
        return DPoint(midX - 0.5 * w, midY - 0.5 * h);
    case tPrintParams::TopLeft:
        return DPoint(area.left, area.top);
    case tPrintParams::TopCenter:
        return DPoint(midX - 0.5 * w, area.top);
    case tPrintParams::TopRight:
        return DPoint(area.right - w, area.top);
    case tPrintParams::CenterLeft:
        return DPoint(area.left, midY - 0.5 * h);
    case tPrintParams::CenterRight:
        return DPoint(area.right - w, midY - 0.5 * h);
    case tPrintParams::BottomLeft:
        return DPoint(area.left, area.bottom - h);
    case tPrintParams::BottomCenter:
        return DPoint(midX - 0.5 * w, area.bottom - h);
    case tPrintParams::BottomRight:
        return DPoint(area.right - w, area.bottom - h);
    }
    // Every enumerator returns above, so only a value outside the enum gets here.
    return DPoint(0, 0);
}

void GetCutLines(std::vector<DPoint>& lines, const DRect& image, const DRect& bounds, const DPoint& gap)
{
    std::vector<DPoint>().swap(lines);
    // A corner gets its marks only with room for the gap on both of its sides. Too little room at
    // the top therefore drops the horizontal marks of the top corners as well.
    const bool top = image.top - bounds.top >= gap.y;
    const bool bottom = bounds.bottom - image.bottom >= gap.y;
    const bool left = image.left - bounds.left >= gap.x;
    const bool right = bounds.right - image.right >= gap.x;
    auto segment = [&lines](double x1, double y1, double x2, double y2) {
        lines.emplace_back(x1, y1);
        lines.emplace_back(x2, y2);
    };
    if (top && left) {
        // Marks run outward from the gap to the bounds: with the image's left at 2, bounds at 1
        // and gap 0.25, the horizontal one goes from 1.75 to 1.
        segment(image.left, image.top - gap.y, image.left, bounds.top);
        segment(image.left - gap.x, image.top, bounds.left, image.top);
    }
    if (top && right) {
        segment(image.right, image.top - gap.y, image.right, bounds.top);
        segment(image.right + gap.x, image.top, bounds.right, image.top);
    }
    if (bottom && left) {
        segment(image.left, image.bottom + gap.y, image.left, bounds.bottom);
        segment(image.left - gap.x, image.bottom, bounds.left, image.bottom);
    }
    if (bottom && right) {
        segment(image.right, image.bottom + gap.y, image.right, bounds.bottom);
        segment(image.right + gap.x, image.bottom, bounds.right, image.bottom);
    }
}

bool ConstructPageNumberImage(QImage& image, int pixelSize, const QString& text, const DRect& clip,
                              const DPoint& position)
{
    if (pixelSize <= 0)
        return false;
    // Only QFont, QFontMetricsF and QImage: allowed off the GUI thread (the
    // print job builds its labels on its worker).
    QFont font;
    font.setPixelSize(pixelSize);
    QFontMetricsF metrics(font);
    QRectF box = metrics.boundingRect(QRectF(), 0, text);
    double w = box.width(), h = box.height();
    // The position matters only for this test, made at the requested size before any shrinking. An
    // empty clip skips it.
    if (clip.left < clip.right && clip.top < clip.bottom) {
        DRect r(position.x, position.y, position.x + w, position.y + h);
        if (r.isEmpty())
            return false;
        r.intersect(clip);
        if (r.isEmpty())
            return false;
    }
    // A line of text is often taller than its font's pixel size, so the font shrinks one pixel at
    // a time until the box fits the requested height. If none fits, size 2 is kept.
    if (h > pixelSize && pixelSize >= 2) {
        for (int size = pixelSize; size >= 2; --size) {
            font.setPixelSize(size);
            const QFontMetricsF m(font);
            box = m.boundingRect(QRectF(), 0, text);
            w = box.width();
            h = box.height();
            if (h <= pixelSize)
                break;
        }
    }
    if (!(w > 0) || !(h > 0))
        return false;
    // A label is a few hundred pixels at most; a size beyond any screen is
    // refused rather than allocated.
    if (w > 65536 || h > 65536)
        return false;
    QImage label(int(w), int(h), QImage::Format_ARGB32);
    // Also catches a box under one pixel, which the conversion to int turns into a zero side.
    if (label.isNull())
        return false;
    // A new QImage has uninitialised pixels, so the background must be filled before drawing.
    label.fill(0xffffffffu);
    {
        // The inner block ends the painter before the label is handed over.
        QPainter painter(&label);
        painter.setFont(font);
        painter.setPen(QColor(Qt::darkGray));
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Qt 5.15 folds its high-quality mode into plain antialiasing.
        painter.setRenderHint(QPainter::Antialiasing, true);
        // drawText takes the baseline, so the ascent puts the top of the line at 0.
        painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    }
    image = label;
    return true;
}

// The pageSize parameter hides the helper of the same name within this function.
tPosterData GetPosterData(const tPrintParams& params, int column, int row, const DSize& pageSize,
                          const DSize& pageStep, const DSize& imageSize, const DPoint& offset, bool onePage)
{
    tPosterData out;
    const int d = params.resolution;
    const double f = frameOf(params);
    const DSize paper = paperSize(params);
    const DPoint sheet = onePage ? DPoint(0, 0) : DPoint(column * paper.width, row * paper.height);
    // The last column or row has no following page to overlap, so it prints the full page; the
    // others stop where the next one starts.
    const double w = column == params.posterHorizontal - 1 ? pageSize.width : pageStep.width;
    const double h = row == params.posterVertical - 1 ? pageSize.height : pageStep.height;
    const double pl = inches(params.pageRect.left, d) + sheet.x, pt = inches(params.pageRect.top, d) + sheet.y;
    out.pageArea = DRect(pl, pt, pl + w, pt + h);

    // Reads pageArea by reference, so that must be set first.
    auto clipToPage = [&out](DRect r) {
        if (!r.isEmpty()) {
            r.left = std::max(r.left, out.pageArea.left);
            r.top = std::max(r.top, out.pageArea.top);
            r.right = std::min(r.right, out.pageArea.right);
            r.bottom = std::min(r.bottom, out.pageArea.bottom);
        }
        return r;
    };
    // Each column shifts the image left by one step, so a page resumes where the previous one
    // stopped. With offset 1, frame 0.25 and step 7.5, column 1 has its image at -6.25 on its own
    // sheet, or 2.25 in the preview with paper 8.5 wide.
    const double il = offset.x + sheet.x - (column * pageStep.width - f);
    const double it = offset.y + sheet.y - (row * pageStep.height - f);
    out.imageRect = clipToPage(DRect(il, it, il + imageSize.width, it + imageSize.height));
    const double fl = offset.x + sheet.x - column * pageStep.width;
    const double ft = offset.y + sheet.y - row * pageStep.height;
    out.frameRect = clipToPage(DRect(fl, ft, fl + imageSize.width + 2 * f, ft + imageSize.height + 2 * f));

    DRect k(inches(params.printableRect.left, d) + sheet.x, inches(params.printableRect.top, d) + sheet.y,
            inches(params.printableRect.right, d) + sheet.x, inches(params.printableRect.bottom, d) + sheet.y);
    const double epsilon = double(1e-5f);
    if (k.right == k.left)
        k.right = k.left + epsilon;
    if (k.bottom == k.top)
        k.bottom = k.top + epsilon;
    if (!k.isEmpty()) {
        // Cut marks stay within half an inch of the clipped frame: a frame starting at 2 on a
        // sheet printable from 0.2 gives a left bound of 1.5.
        k.left = std::max(k.left, out.frameRect.left - 0.5);
        k.top = std::max(k.top, out.frameRect.top - 0.5);
        k.right = std::min(k.right, out.frameRect.right + 0.5);
        k.bottom = std::min(k.bottom, out.frameRect.bottom + 0.5);
    }
    out.cutBounds = k;
    return out;
}

} // namespace Ombri
