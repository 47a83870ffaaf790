// Bringing the printer's side, the page preview, the page and sheet
// decorations and the panel's controls in line with the print record.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/ColorWidget.h"
#include "print/PrintFilterCore.h"
#include "print/PrintPreviewMath_p.h"
#include "print/Ui_PrintFilterCore.h"

namespace Ombri {

using DataStorage::DataPyramid;

namespace {

// The image limits the preview keeps within.
constexpr double kMaxSide = 262144.0;
// This is 2^31, one more than a 32-bit int can hold, so sizes are checked against it as doubles or
// in 64 bits.
constexpr double kMaxPixels = 2147483648.0;
// The Pages box's maximum: no grid holds more sheets.
constexpr int kMaxSheets = 100;

// How a unit is shown in the boxes: units per inch, the suffix, the decimals and the step of the
// arrows.
struct UnitFormat {
    double k;
    // The untranslated key, looked up in SetUnits when the suffix is set; null means the suffix is
    // left alone.
    const char* word;
    int decimals;
    double step;
};

// QT_TRANSLATE_NOOP only marks the words for translation. Its context must be the same as in the
// translate call of SetUnits, or the lookup finds nothing.
UnitFormat unitFormat(int units)
{
    switch (units) {
    case PrintFilterCore::Centimeters:
        return {2.54, QT_TRANSLATE_NOOP("PrintFiler", "cm"), 2, 0.1};
    case PrintFilterCore::Millimeters:
        return {25.4, QT_TRANSLATE_NOOP("PrintFiler", "mm"), 1, 1.0};
    case PrintFilterCore::Inches:
        return {1.0, QT_TRANSLATE_NOOP("PrintFiler", "in"), 2, 0.1};
    default:
        return {1.0, nullptr, 1, 1.0};
    }
}

double unitFactor(int units)
{
    return unitFormat(units).k;
}

// Compares 16 bits per channel with alpha, so a nearly white or a transparent white colour does
// not count as white.
bool isExactWhite(const QColor& c)
{
    return c.toRgb().rgba64() == QColor(Qt::white).rgba64();
}

// A resolution of zero gives a length of 0 instead of a division by zero.
double inchesOf(int deviceLength, int resolution)
{
    return resolution > 0 ? double(deviceLength) / resolution : 0.0;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5)
// alone would give -2.
double roundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// The largest value of single precision not above v (v >= 0).
double floatAtMost(double v)
{
    // The conversion rounds to the nearest float, which may lie above: 0.1 becomes about
    // 0.1000000015, and one step down gives about 0.099999994.
    float f = float(v);
    if (double(f) > v)
        f = std::nextafter(f, 0.0f);
    return double(f);
}

} // namespace

// Without a printer the record keeps its last values.
void PrintFilterCore::GetPrinterParameters()
{
    if (printer)
        GetPrinterParameters(*printer);
}

// Copies orientation, paper, page and resolution from the printer's layout. The printable area is
// not read here; callers that change printer, paper or resolution adjust it themselves.
void PrintFilterCore::GetPrinterParameters(const QPrinter& from)
{
    const QPageLayout layout = from.pageLayout();
    params.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    params.paperSize = int(layout.pageSize().id());
    const QRect paper = layout.fullRectPixels(from.resolution());
    const QRect page = layout.paintRectPixels(from.resolution());
    // QRect's right and bottom name the last pixel inside; adding one makes the edges exclusive,
    // so that right - left is the width.
    params.paperRect = IRect(paper.left(), paper.top(), paper.right() + 1, paper.bottom() + 1);
    params.pageRect = IRect(page.left(), page.top(), page.right() + 1, page.bottom() + 1);
    params.resolution = from.resolution();
}

// Lists the printer's resolutions with the dpi as item data, which OnComboResolutionActivated
// reads back.
void PrintFilterCore::UpdateResolutions() const
{
    if (!printer || !panel)
        return;
    QComboBox* combo = ui->cbResolutions;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    combo->setInsertPolicy(QComboBox::InsertAtBottom);
    for (int r : backend->SupportedResolutions(*printer))
        combo->addItem(QStringLiteral("%1 dpi").arg(r), r);
    const int current = combo->findData(printer->resolution());
    // A resolution missing from the list selects the first entry; on an empty list the index has
    // no effect and the row is disabled below.
    combo->setCurrentIndex(current >= 0 ? current : 0);
    const bool any = combo->count() > 0;
    ui->lbResolution->setEnabled(any);
    combo->setEnabled(any);
    const bool copies = backend->SupportsMultipleCopies(*printer);
    ui->lbPageCopies->setEnabled(copies);
    ui->spinPageCopies->setEnabled(copies);
}

// Sets range, decimals, step and suffix of the length boxes and the range of the scale box from
// the printable area and the image. It depends on the record's resolution and printable area, so
// it runs again after those change.
void PrintFilterCore::SetUnits(unitType u) const
{
    if (!panel)
        return;
    QDoubleSpinBox* boxes[] = {ui->spinBoxScale, ui->spinBoxWidth, ui->spinBoxHeight,
                               ui->spinFrame,    ui->spinSpace,    ui->spinBoxGlue};
    // Narrowing a range or the decimals can change a value; its handler would then write the
    // changed value into the record.
    for (QDoubleSpinBox* b : boxes)
        b->blockSignals(true);

    // The printable area in whole inches, divided as doubles before rounding.
    const int res = params.resolution;
    // Both edges are rounded, then subtracted: at 600 dpi edges at 100 and 4860 pixels are 0.17
    // and 8.1 inches, which gives 8 - 0 = 8.
    const double W = roundHalfAway(inchesOf(params.printableRect.right, res)) -
                     roundHalfAway(inchesOf(params.printableRect.left, res));
    const double H = roundHalfAway(inchesOf(params.printableRect.bottom, res)) -
                     roundHalfAway(inchesOf(params.printableRect.top, res));
    const Detail::SizeT<int> size = source.levelCount() > 0 ? source.level(0).size : Detail::SizeT<int>(0, 0);
    const double iw = size.width / imageDpi.x, ih = size.height / imageDpi.y;
    // Without an image the ratios are unbounded and the cap decides.
    const double rw = iw > 0 ? 10 * W / iw : HUGE_VAL;
    const double rh = ih > 0 ? 10 * H / ih : HUGE_VAL;
    double scaleMax = std::min(999.0, 100 * std::min(rw, rh));
    if (!std::isfinite(scaleMax) || scaleMax < 0)
        scaleMax = scaleMax < 0 ? 0 : 999.0;
    ui->spinBoxScale->setRange(0, std::ceil(scaleMax));
    ui->spinBoxScale->setDecimals(1);
    ui->spinBoxScale->setSingleStep(1);

    const UnitFormat f = unitFormat(u);
    auto format = [&](QDoubleSpinBox* b, double max) {
        b->setDecimals(f.decimals);
        b->setSingleStep(f.step);
        // Rounded up to a whole unit and kept from going negative: a width of 8 inches allows
        // ceil(10 * 8 * 2.54) = 204 cm.
        b->setRange(0, std::max(0.0, std::ceil(max)));
        if (f.word)
            b->setSuffix(QStringLiteral(" ") + QCoreApplication::translate("PrintFiler", f.word));
    };
    format(ui->spinBoxWidth, 10 * W * f.k);
    format(ui->spinBoxHeight, 10 * H * f.k);
    // Frame, spacing and glue are limited to 95 % of the shorter side: 0.95 * 8 * 25.4 gives 194
    // mm after rounding up.
    const double m = 0.95 * std::min(W, H);
    for (QDoubleSpinBox* b : {ui->spinFrame, ui->spinSpace, ui->spinBoxGlue})
        format(b, m * f.k);

    // This unblocks outright instead of restoring an earlier state, so a caller's own
    // QSignalBlocker on these boxes must start after this call, as in ParamsToUI.
    for (QDoubleSpinBox* b : boxes)
        b->blockSignals(false);
}

// Writes the chosen boxes but not the record; callers store the scale themselves. The three boxes
// show one value in different forms, so their signals are blocked to keep one from setting off the
// others.
void PrintFilterCore::SetScale(double s, bool scaleBox, bool widthBox, bool heightBox) const
{
    if (!panel)
        return;
    const double k = unitFactor(units);
    const QSignalBlocker a(ui->spinBoxScale), b(ui->spinBoxWidth), c(ui->spinBoxHeight);
    if (scaleBox)
        ui->spinBoxScale->setValue(100 * s);
    if (widthBox)
        ui->spinBoxWidth->setValue(s * params.imageSize.width * k);
    if (heightBox)
        ui->spinBoxHeight->setValue(s * params.imageSize.height * k);
}

void PrintFilterCore::SetUiMode(tPrintParams::moveMode placement) const
{
    if (!panel)
        return;
    const bool fit = placement == tPrintParams::Fit;
    {
        // Blocked, or the change would reach OnFitChecked and set the placement a second time.
        const QSignalBlocker a(ui->checkFit), b(ui->checkAllocate);
        ui->checkFit->setChecked(fit);
        ui->checkAllocate->setChecked(fit);
    }
    // In Fit the scale follows from the page, so the size boxes are closed and the number of
    // sheets is the user's input. In other placements UpdatePosterPages works that number out, and
    // its box is closed instead.
    ui->spinBoxScale->setEnabled(!fit);
    ui->spinBoxWidth->setEnabled(!fit);
    ui->spinBoxHeight->setEnabled(!fit);
    ui->spinBoxPosterPages->setEnabled(fit);
    QToolButton* anchors[9] = {ui->btnMove_1, ui->btnMove_2, ui->btnMove_3, ui->btnMove_4, ui->btnMove_5,
                               ui->btnMove_6, ui->btnMove_7, ui->btnMove_8, ui->btnMove_9};
    // Relies on the anchor values being consecutive in the buttons' order. Free and Fit lie
    // outside the range and leave the buttons unchanged.
    if (placement >= tPrintParams::TopLeft && placement <= tPrintParams::BottomRight)
        anchors[placement - tPrintParams::TopLeft]->setChecked(true);
}

// Fills the form from the record. Units come first, because a value set before its range is known
// could be cut off.
void PrintFilterCore::ParamsToUI() const
{
    if (!panel)
        return;
    const double k = unitFactor(units);
    SetUnits(units);
    if (params.orientation != 0)
        ui->radioAlbum->setChecked(true);
    else
        ui->radioPortrait->setChecked(true);
    ui->labelOrient->setChecked(params.orientation != 0);
    {
        const QSignalBlocker a(ui->spinCopies), b(ui->spinHor), c(ui->spinVert), d(ui->spinSpace);
        ui->spinCopies->setValue(params.copies);
        ui->spinHor->setValue(params.copiesHorizontal);
        ui->spinVert->setValue(params.copiesVertical);
        ui->spinSpace->setValue(params.spacing * k);
    }
    // With signals: a handler finds the record's own value, except that a
    // length rounded to the box's decimals goes back in its rounded form.
    const tPrintParams p = params;
    // Values come from the copy `p`, since the handlers called along the way may write the record
    // while the form is half filled.
    ui->colBg->setColor(DataStorage::ColorExchange(p.backgroundColor));
    ui->checkFrame->setChecked(p.frameEnabled);
    ui->printFrameParams->setEnabled(p.frameEnabled);
    ui->colFrame->setColor(DataStorage::ColorExchange(p.frameColor));
    // If rounding changes the value, OnFrameSizeChanged stores it and leads back into this
    // function. The inner call finds the box already at the rounded value, so no further signal
    // follows and the nesting ends.
    ui->spinFrame->setValue(p.frameWidth * k);
    ui->checkPageNumbers->setChecked(p.pageNumbers);
    ui->checkCutLines->setChecked(p.cutLines);
    ui->spinBoxPosterPages->setValue(p.posterPages);
    ui->checkGlue->setChecked(p.glueEnabled);
    ui->spinBoxGlue->setValue(p.glueWidth * k);
    // The tab index equals the mode's value; OnTabChanged maps it back the same way.
    ui->tabPrintMode->setCurrentIndex(int(p.mode));
    // From here on the record itself is read, not the copy, so that changes made by the handlers
    // above are shown.
    SetUiMode(params.placement);
    SetScale(params.placement == tPrintParams::Fit ? GetActualScale(params) : params.scale, true, true, true);
}

// The screen's resolution, lowered as far as needed for a page of this size to keep within the
// side and pixel limits. A zero size sets no limit.
PrintFilterCore::DPoint PrintFilterCore::fittingPreviewDpi(double inchesW, double inchesH) const
{
    double d = screenDpi.x;
    if (inchesW > 0)
        d = std::min(d, kMaxSide / inchesW);
    if (inchesH > 0)
        d = std::min(d, kMaxSide / inchesH);
    // For 1000 x 1000 inches the side limit allows 262 dpi, but the pixel limit just sqrt(2147.48)
    // = 46.3, which wins.
    if (inchesW > 0 && inchesH > 0)
        d = std::min(d, std::sqrt(kMaxPixels / (inchesW * inchesH)));
    // The tool takes no preview resolution below 30; the preview size is
    // clamped where even that is too much.
    d = std::max(d, 30.0);
    // Returns the stored value unchanged, so that the equality test in UpdatePage does not trip
    // over rounding. When lowered, the vertical resolution keeps its proportion to the horizontal
    // one.
    if (d >= screenDpi.x)
        return screenDpi;
    return DPoint(d, screenDpi.y * d / screenDpi.x);
}

// Recomputes the poster grid, then the form, the page preview and the decorations. In Fit the
// number of sheets is given and the grid with the largest image is sought; otherwise the scale is
// given and the sheets are counted. With onlyInPoster the grid and form are skipped in page mode,
// but the preview is still refreshed.
void PrintFilterCore::UpdatePosterPages(bool onlyInPoster, bool keepZoom)
{
    if (params.mode == tPrintParams::Poster || !onlyInPoster) {
        const int oldH = params.posterHorizontal, oldV = params.posterVertical;
        // The frame runs along both sides, so it counts twice in each direction.
        const double c = params.frameEnabled ? 2 * params.frameWidth : 0.0;
        const double iw = params.imageSize.width, ih = params.imageSize.height;
        const double pw = iw * params.scale, ph = ih * params.scale;
        // The first sheet contributes its full size and each further one the step, so n columns
        // span (n - 1) * sw + gw.
        const Detail::SizeT<double> first = GetPosterPageSize(params, false);
        const Detail::SizeT<double> step = GetPosterPageSize(params, true);
        const double gw = first.width, gh = first.height, sw = step.width, sh = step.height;

        // Whether a grid keeps within the sheet count and the preview's limits
        // (at the resolution one sheet is shown at).
        const double paperW = inchesOf(params.paperRect.right - params.paperRect.left, params.resolution);
        const double paperH = inchesOf(params.paperRect.bottom - params.paperRect.top, params.resolution);
        const double sheetDpi = fittingPreviewDpi(paperW, paperH).x;
        // Counts come in as 64-bit numbers because count() below goes up to 1e9, and the product
        // of two such values still fits.
        auto fits = [&](long long cols, long long rows) {
            if (cols < 1 || rows < 1 || cols * rows > kMaxSheets)
                return false;
            const double w = cols * paperW * sheetDpi, h = rows * paperH * sheetDpi;
            return w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
        };

        // The negated comparisons also catch NaN. Such sizes give a single sheet, and in Fit the
        // requested number of pages stays, as it is the user's input.
        const bool degenerate = gw <= 0 || gh <= 0 || sw <= 0 || sh <= 0 || !(pw > 0) || !(ph > 0) ||
                                !std::isfinite(pw) || !std::isfinite(ph);
        if (degenerate) {
            params.posterHorizontal = 1;
            params.posterVertical = 1;
            if (params.placement != tPrintParams::Fit)
                params.posterPages = 1;
        } else if (params.placement == tPrintParams::Fit) {
            const int N = std::max(1, std::min(params.posterPages, kMaxSheets));
            double best = 0;
            params.posterHorizontal = 1;
            params.posterVertical = 1;
            // Tries each column count with as many rows as the sheets allow: for N = 6 that is 1 x
            // 6, 2 x 3, 3 x 2, then 4, 5 and 6 x 1. On a tie the earlier grid stays.
            for (int i = 1; i <= N; ++i) {
                int n = N / i;
                if (!fits(i, n))
                    continue;
                // The factor by which the image can grow or shrink until the tighter direction is
                // filled, less the frame.
                const double r = std::min(((i - 1) * sw + gw - c) / pw, ((n - 1) * sh + gh - c) / ph);
                if (pw * r > best) {
                    params.posterHorizontal = i;
                    // Gives up rows the image does not reach. A 16 x 10 inch image in one column
                    // of 8 x 10 inch sheets without frame or overlap has r = 0.5, so four rows
                    // shrink to one.
                    while (n >= 2 && ((n - 2) * sh + gh - c) / ph > r)
                        --n;
                    params.posterVertical = n;
                    best = pw * r;
                }
            }
        } else {
            // Sheets needed for a length: 20 inches with a first sheet of 8 and a step of 7 take
            // ceil(12 / 7) + 1 = 3. The cap is tested before the conversion, which would be
            // undefined for larger doubles.
            auto count = [](double need, double firstPage, double pageStep) -> long long {
                if (firstPage >= need)
                    return 1;
                const double k = std::ceil((need - firstPage) / pageStep) + 1;
                return k < 1e9 ? (long long)k : 1000000000LL;
            };
            long long cols = count(pw + c, gw, sw), rows = count(ph + c, gh, sh);
            if (!fits(cols, rows)) {
                // Lower the scale to the largest that a grid within the limits holds.
                double bestScale = 0;
                // For each column count the most rows that still fit are taken, since more rows
                // can only raise the possible scale.
                for (long long cx = 1; cx <= kMaxSheets; ++cx) {
                    long long cy = kMaxSheets / cx;
                    while (cy >= 1 && !fits(cx, cy))
                        --cy;
                    if (cy < 1)
                        continue;
                    // The scale at which the image and its frame exactly fill cx columns; the
                    // smaller of the two directions decides.
                    const double sx = ((cx - 1) * sw + gw - c) / iw;
                    const double sy = ((cy - 1) * sh + gh - c) / ih;
                    bestScale = std::max(bestScale, std::min(sx, sy));
                }
                // A hair below the boundary, so that the count does not round up again.
                const double lowered = floatAtMost(std::max(0.0, bestScale * (1 - 1e-6)));
                // The minimum ensures that this step does not enlarge the image.
                params.scale = std::min(params.scale, lowered);
                cols = count(iw * params.scale + c, gw, sw);
                rows = count(ih * params.scale + c, gh, sh);
                // If rounding still leaves a grid over the limits, the longer side gives way one
                // sheet at a time, down to a single sheet at the least.
                while (!fits(cols, rows) && (cols > 1 || rows > 1)) {
                    if (cols >= rows)
                        --cols;
                    else
                        --rows;
                }
                SetScale(params.scale, true, true, true);
            }
            params.posterHorizontal = int(cols);
            params.posterVertical = int(rows);
            params.posterPages = int(cols * rows);
        }
        // Called after the grid and page count are stored, because it sets boxes with signals on
        // and their handlers compare with the record.
        ParamsToUI();
        // A different grid gives the poster another size, so the old zoom is dropped and the view
        // is placed anew.
        keepZoom = keepZoom && params.posterHorizontal == oldH && params.posterVertical == oldV;
    }
    UpdatePage(keepZoom);
    refreshDecorations();
}

// Keeps a blank white page of the right pixel size under the preview. If the size is unchanged the
// existing page is reused; otherwise a new one replaces it in both viewports. In either case the
// placement tool receives the record at the end.
void PrintFilterCore::UpdatePage(bool keepZoom)
{
    double inchesW, inchesH;
    if (params.mode == tPrintParams::Poster) {
        const Detail::SizeT<double> s = CalculatePosterSize(params, true);
        inchesW = s.width;
        inchesH = s.height;
    } else {
        inchesW = inchesOf(params.paperRect.right - params.paperRect.left, params.resolution);
        inchesH = inchesOf(params.paperRect.bottom - params.paperRect.top, params.resolution);
    }
    // Bad sizes count as 0 and end up as a page one pixel wide or high.
    if (!std::isfinite(inchesW) || inchesW < 0)
        inchesW = 0;
    if (!std::isfinite(inchesH) || inchesH < 0)
        inchesH = 0;
    const DPoint dpi = fittingPreviewDpi(inchesW, inchesH);
    // The tool and the rulers learn the new resolution before the page and the record that are
    // measured in it.
    if (!(dpi == previewDpi)) {
        previewDpi = dpi;
        placementTool.SetPreviewDpi(previewDpi);
        if (imageWindow)
            imageWindow->GetAssistantRW()->SetRulersDPI(previewDpi);
    }
    // In 64 bits, then within the limits (at least one pixel).
    int64_t w = int64_t(std::min(inchesW * previewDpi.x, kMaxSide));
    // Both directions use previewDpi.x, as SetFrameDecoration does, so its lines fall on the
    // page's own pixels.
    int64_t h = int64_t(std::min(inchesH * previewDpi.x, kMaxSide));
    w = std::max<int64_t>(1, w);
    // `w` is at least 1 here, so the division holds. At the full width of 262144 the height may
    // reach 8192.
    h = std::max<int64_t>(1, std::min<int64_t>(h, int64_t(kMaxPixels) / w));
    const Detail::SizeT<int> size{int(w), int(h)};

    GPU::FastViewport* vp = ImageWindowViewport();
    GPU::FastViewport* nv = NavigatorViewport();
    if (pagePreview.levelCount() > 0 && pagePreview.level(0).size == size) {
        // A page kept from the last opening is connected already; it only
        // needs the view placed as a new page would have it.
        if (vp && !pagePlaced && vp->IsConnected(&pagePreview)) {
            pagePlaced = true;
            placeView(vp, size, keepZoom, imageWindow->ImageZoom());
        }
        placementTool.SetParams(params, true, true);
        return;
    }
    double zoom = 1.0;
    if (vp && vp->IsConnected(&pagePreview)) {
        // Read before the page is disconnected, so that placeView can put the same zoom back on
        // the new page.
        zoom = imageWindow->ImageZoom();
        vp->SetVisible(&pagePreview, false, false);
        // The viewports were connected by the address of pagePreview, so both let go of it before
        // its contents are swapped below.
        vp->Disconnect(&pagePreview);
    }
    if (nv && nv->IsConnected(&pagePreview)) {
        nv->SetVisible(&pagePreview, false, false);
        nv->Disconnect(&pagePreview);
    }
    using namespace DataStorage;
    const PixelFormat rgba(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ctUInt8);
    DataPyramid page(rgba, size, SmartPtr<CMM::cProfile>());
    const unsigned char white[4] = {255, 255, 255, 255};
    fill(page, Detail::RectT<int>(0, 0, size.width, size.height), white, rgba);
    // The new page is filled completely before the swap; the old contents move into `page` and are
    // released when the function returns.
    pagePreview.swap(page);

    if (nv) {
        nv->Connect(&pagePreview, DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
        nv->SetVisible(&pagePreview, true, true);
    }
    if (vp) {
        vp->Connect(&pagePreview, DPoint(0, 0), DataView::MainPlane, 1.0f, GPU::InsertAbove, nullptr);
        vp->SetVisible(&pagePreview, true, true);
        pagePlaced = true;
        placeView(vp, size, keepZoom, zoom);
    }
    placementTool.SetParams(params, true, true);
}

// Restores the given zoom, or else resets the view for a page smaller than the viewport in both
// directions and fits a larger one into it. It uses imageWindow unchecked, so it must be called
// with that window's viewport.
void PrintFilterCore::placeView(GPU::FastViewport* vp, const Detail::SizeT<int>& size, bool keepZoom, double zoom)
{
    if (keepZoom)
        imageWindow->SetImageZoom(zoom);
    else if (size.width < vp->width() && size.height < vp->height())
        imageWindow->Reset();
    else
        imageWindow->Fit2Viewport(false);
}

void PrintFilterCore::SetFrameDecoration(GPU::FastViewport* vp, GPU::Decoration& page, GPU::Decoration& sheet)
{
    if (!vp)
        return;
    // Converts printer pixels into preview pixels: at 96 and 600 dpi the factor is 0.16, and a
    // page edge at 150 falls on 24.
    const double f = params.resolution > 0 ? previewDpi.x / params.resolution : 0.0;
    if (params.mode == tPrintParams::Page) {
        const Detail::RectT<double> r = PrintDetail::MapRect(
            *vp, Detail::RectT<double>(params.pageRect.left * f, params.pageRect.top * f, params.pageRect.right * f,
                                       params.pageRect.bottom * f));
        page.BeginUpdate();
        // The preview page is white already, so the fill is shown just for other colours. The
        // outline in area 2 is drawn either way.
        if (!isExactWhite(params.backgroundColor)) {
            page.UpdateLineColor(1, params.backgroundColor);
            page.UpdateVisible(1, true);
            page.UpdateArea(1, r.left, r.top, r.right - 1, r.bottom - 1, true);
        } else {
            page.UpdateVisible(1, false);
        }
        // The record's right and bottom edges are exclusive, hence the last pixel inside.
        page.UpdateArea(2, r.left, r.top, r.right - 1, r.bottom - 1, false);
        page.EndUpdate();
        page.SetVisible(true);
        // One decoration gives way to the other, so a change of mode leaves no lines of the old
        // one behind.
        sheet.SetVisible(false);
        return;
    }
    const double W = (params.paperRect.right - params.paperRect.left) * f;
    const double H = (params.paperRect.bottom - params.paperRect.top) * f;
    const int across = std::max(1, params.posterHorizontal), down = std::max(1, params.posterVertical);
    std::vector<DPoint> points;
    points.reserve(size_t(2 * (across + down)));
    // Starts at 1 because only the borders between sheets are drawn. A 3 x 2 grid gives two
    // vertical lines and one horizontal, six points in all.
    for (int i = 1; i < across; ++i) {
        points.push_back(vp->Image2Viewport(DPoint(i * W, 0)));
        points.push_back(vp->Image2Viewport(DPoint(i * W, down * H)));
    }
    for (int j = 1; j < down; ++j) {
        points.push_back(vp->Image2Viewport(DPoint(0, j * H)));
        points.push_back(vp->Image2Viewport(DPoint(across * W, j * H)));
    }
    sheet.BeginUpdate();
    // Consecutive points form the two ends of a line. A single sheet passes a count of 0, leaving
    // no borders to draw.
    sheet.UpdateLines(3, points.data(), (unsigned long)points.size());
    sheet.EndUpdate();
    sheet.SetVisible(true);
    page.SetVisible(false);
}

// Redraws the decorations in whichever of the two viewports exist. The box limits are renewed too,
// as they follow the same printable area and resolution.
void PrintFilterCore::refreshDecorations()
{
    if (GPU::FastViewport* vp = ImageWindowViewport())
        SetFrameDecoration(vp, pageDecoration, sheetDecoration);
    if (GPU::FastViewport* nv = NavigatorViewport())
        SetFrameDecoration(nv, navigatorPageDecoration, navigatorSheetDecoration);
    SetUnits(units);
    OnNextAnimationFrame();
}

// Like refreshDecorations, but the caller picks the viewports; the limits and the request for the
// next frame follow regardless of the choice.
void PrintFilterCore::UpdateFrame(bool inImageWindow, bool inNavigator)
{
    if (inImageWindow)
        if (GPU::FastViewport* vp = ImageWindowViewport())
            SetFrameDecoration(vp, pageDecoration, sheetDecoration);
    if (inNavigator)
        if (GPU::FastViewport* nv = NavigatorViewport())
            SetFrameDecoration(nv, navigatorPageDecoration, navigatorSheetDecoration);
    SetUnits(units);
    OnNextAnimationFrame();
}

} // namespace Ombri
