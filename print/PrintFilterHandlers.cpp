// The handlers of the print panel's controls and of the placement tool's
// signals: each changes the record or the printer with its couplings (width
// and height follow one scale, the copies grid grows with the copies, margins
// follow orientation, resolution and paper) and then refreshes what depends
// on it. While a job prints, nothing here touches the printer it prints on.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QPushButton>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "print/PrintFilterCore.h"
#include "print/Ui_PrintFilterCore.h"

namespace Ombri {

namespace {

// Lengths in the record are in inches: a handler multiplies by this factor to show one and divides
// by it to store one, so 5.08 in a centimetre box is stored as 2. An unknown unit counts as
// inches.
double unitK(int units)
{
    switch (units) {
    case PrintFilterCore::Centimeters:
        return 2.54;
    case PrintFilterCore::Millimeters:
        return 25.4;
    default:
        return 1.0;
    }
}

// A partially checked box counts as off.
bool isOn(int state)
{
    return state == Qt::Checked;
}

// A rectangle on paper `o` turned with the paper.
Detail::RectT<int> turned(const Detail::RectT<int>& r, const Detail::RectT<int>& o, bool toLandscape)
{
    // Left takes the old top distance, top the right, right the bottom and bottom the left. On a
    // 100 x 200 paper at the origin, (10, 20, 70, 150) becomes (20, 30, 150, 90) on 200 x 100. The
    // result is measured from the corner of the turned paper.
    if (toLandscape)
        return Detail::RectT<int>(r.top - o.top, o.right - r.right, r.bottom - o.top, o.right - r.left);
    // The inverse turn, with `o` now the landscape paper: (20, 30, 150, 90) on 200 x 100 gives
    // (10, 20, 70, 150) back.
    return Detail::RectT<int>(o.bottom - r.bottom, r.left - o.left, o.bottom - r.top, r.right - o.left);
}

} // namespace

// The page area that leaves room for cut lines and page numbers: the printable area drawn in by an
// eighth of an inch, 75 pixels at 600 dpi. It starts from the printable area, not the current
// page, so switching the marks repeatedly does not add up. Limiting it to the current page means
// wider margins set by the user stay.
PrintFilterCore::IRect PrintFilterCore::markRect() const
{
    const int t = params.resolution / 8;
    const IRect& pr = params.printableRect;
    const IRect& pg = params.pageRect;
    return IRect(std::max(pr.left + t, pg.left), std::max(pr.top + t, pg.top), std::min(pr.right - t, pg.right),
                 std::min(pr.bottom - t, pg.bottom));
}

// ------------------------------------------------------ printer and page

void PrintFilterCore::OnComboPrinterActivated(int index)
{
    if (!panel || jobActive)
        return;
    const QString text = ui->cbPrinters->itemText(index);
    if (printer && text == printerName)
        return;
    const QStringList names = backend->AvailablePrinterNames();
    if (index < 0 || index >= names.size())
        return;
    // Built into a local first, so that a null result leaves the old printer, its name and the
    // record as they were.
    std::unique_ptr<QPrinter> next = backend->CreatePrinter(names[index]);
    if (!next)
        return;
    RememberedPrinterName() = text;
    printer = std::move(next);
    printerName = names[index];
    // The record's orientation goes to the new printer before the parameters are read back;
    // otherwise the read would replace it with the new printer's own.
    printer->setPageOrientation(params.orientation != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    GetPrinterParameters();
    // GetPrinterParameters leaves the printable area alone, so the new printer's page becomes the
    // outer limit here. Without this the limit would still be in the old printer's pixels.
    params.printableRect = params.pageRect;
    UpdateResolutions();
    UpdatePage(true);
    refreshDecorations();
    // The page now reaches the full printable area, so the room for the marks has to be taken from
    // it again.
    if (params.cutLines || params.pageNumbers)
        OnPageChanged(markRect());
    placementTool.SetParams(params, true, false);
}

// Keeps the printable area at the same place on the paper when the pixel size changes: its four
// margins are taken in inches at the old resolution and laid out again at the new one. A left
// margin of 150 pixels at 600 dpi is 0.25 inch and becomes 300 pixels at 1200 dpi.
void PrintFilterCore::OnComboResolutionActivated(int index)
{
    if (!panel || !printer || jobActive)
        return;
    bool ok = false;
    // An index without data fails the conversion and is dropped together with non-positive values.
    const int dpi = ui->cbResolutions->itemData(index).toInt(&ok);
    if (!ok || dpi <= 0)
        return;
    // `pa` and `pr` refer into the record itself, so the margins must be worked out before
    // GetPrinterParameters overwrites the paper and the resolution.
    const double res = std::max(1, params.resolution);
    const IRect& pa = params.paperRect;
    const IRect& pr = params.printableRect;
    const double left = (pr.left - pa.left) / res, top = (pr.top - pa.top) / res;
    const double right = (pa.right - pr.right) / res, bottom = (pa.bottom - pr.bottom) / res;
    printer->setResolution(dpi);
    GetPrinterParameters();
    const double r = params.resolution;
    const IRect& np = params.paperRect;
    params.printableRect = IRect(np.left + int(left * r), np.top + int(top * r), np.right - int(right * r),
                                 np.bottom - int(bottom * r));
    UpdatePage(true);
    refreshDecorations();
    placementTool.SetParams(params, true, false);
}

// Applies the dialog's result to the record. The old paper and orientation are copied first,
// because comparing them with the new ones decides what happens to the printable area.
void PrintFilterCore::OnPageSetupClicked()
{
    if (!printer || jobActive)
        return;
    const IRect oldPaper = params.paperRect;
    const int oldOrientation = params.orientation;
    if (!backend->RunPageSetupDialog(*printer, nullptr))
        return;
    UpdateResolutions();
    // Puts the printer back to the record's resolution, so that the new paper is measured in the
    // same pixels as `oldPaper`; a different resolution would look like a different paper.
    printer->setResolution(params.resolution);
    GetPrinterParameters();
    if (!(oldPaper == params.paperRect)) {
        // Swapped sides together with a changed orientation mean the same sheet was turned, as
        // from 2480 x 3508 to 3508 x 2480, and the printable area turns with it. Other changes
        // mean new paper, whose page area becomes the limit.
        if (params.orientation != oldOrientation && oldPaper.width() == params.paperRect.height() &&
            oldPaper.height() == params.paperRect.width()) {
            params.printableRect = turned(params.printableRect, oldPaper, params.orientation != 0);
        } else {
            params.printableRect = params.pageRect;
            if (params.cutLines || params.pageNumbers)
                OnPageChanged(markRect());
        }
    }
    UpdatePosterPages(true, false);
    // Outside poster mode UpdatePosterPages(true, ...) skips ParamsToUI, so the orientation
    // controls are set here.
    showOrientation();
}

// The orientation handlers are connected to clicked, which setChecked does not emit, so this does
// not turn the printer again.
void PrintFilterCore::showOrientation() const
{
    if (!panel)
        return;
    if (params.orientation != 0)
        ui->radioAlbum->setChecked(true);
    else
        ui->radioPortrait->setChecked(true);
    ui->labelOrient->setChecked(params.orientation != 0);
}

// The argument is ignored and the printer's own layout decides, since a click on a radio button
// that is already selected arrives here too.
void PrintFilterCore::OnAlbumRadioToggled(bool)
{
    if (!printer || jobActive || printer->pageLayout().orientation() == QPageLayout::Landscape)
        return;
    // Copies, because GetPrinterParameters below rewrites both. The printable area is turned by
    // hand, as that read does not cover it.
    const IRect paper = params.paperRect, page = params.pageRect;
    params.printableRect = turned(params.printableRect, paper, true);
    printer->setPageOrientation(QPageLayout::Landscape);
    // The page's margins turn with it: left takes the top, top the right, ...
    const double k = 72.0 / std::max(1, printer->resolution());
    // QMarginsF takes left, top, right, bottom. `k` turns printer pixels into points: 300 pixels
    // at 600 dpi are 36 points.
    printer->setPageMargins(QMarginsF((page.top - paper.top) * k, (paper.right - page.right) * k,
                                      (paper.bottom - page.bottom) * k, (page.left - paper.left) * k),
                            QPageLayout::Point);
    if (panel)
        ui->labelOrient->setChecked(true);
    // Read back after the margins are set, so the record holds the page as the printer's layout
    // reports it.
    GetPrinterParameters();
    UpdatePosterPages(true, false);
    placementTool.SetParams(params, true, false);
}

// The counterpart of OnAlbumRadioToggled: the same steps in the same order with the opposite turn,
// so turning there and back restores the margins up to rounding.
void PrintFilterCore::OnPortraitRadioToggled(bool)
{
    if (!printer || jobActive || printer->pageLayout().orientation() == QPageLayout::Portrait)
        return;
    const IRect paper = params.paperRect, page = params.pageRect;
    params.printableRect = turned(params.printableRect, paper, false);
    printer->setPageOrientation(QPageLayout::Portrait);
    // Left takes the bottom margin, top the left, right the top, bottom the right.
    const double k = 72.0 / std::max(1, printer->resolution());
    printer->setPageMargins(QMarginsF((paper.bottom - page.bottom) * k, (page.left - paper.left) * k,
                                      (page.top - paper.top) * k, (paper.right - page.right) * k),
                            QPageLayout::Point);
    if (panel)
        ui->labelOrient->setChecked(false);
    GetPrinterParameters();
    UpdatePosterPages(true, false);
    placementTool.SetParams(params, true, false);
}

// The common way to change the page margins, used by the marks, the reset button and the placement
// tool's dragging signal. The margins go to the printer first, and the record then takes what its
// layout reports, which may differ from the requested rectangle by rounding.
void PrintFilterCore::OnPageChanged(const IRect& pageRect)
{
    if (pageRect == params.pageRect || !printer)
        return;
    if (jobActive) {
        // The printer prints with its margins now: the preview goes back.
        placementTool.SetParams(params, true, false);
        return;
    }
    SetPrinterMargins(*printer, params.paperRect, pageRect);
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // QRect's right and bottom are the last pixel inside, while the record's are one past it: ten
    // pixels from 0 end at 9 there and at 10 here.
    params.pageRect = IRect(page.left(), page.top(), page.right() + 1, page.bottom() + 1);
    UpdatePosterPages(false, true);
    refreshDecorations();
}

void PrintFilterCore::OnMarginsResetClicked()
{
    OnPageChanged(params.printableRect);
}

void PrintFilterCore::OnPageNumbersChecked(int state)
{
    if (isOn(state) == params.pageNumbers)
        return;
    params.pageNumbers = isOn(state);
    // Switching the numbers off leaves the page as narrow as it is; OnMarginsResetClicked is what
    // widens it to the printable area.
    if (params.pageNumbers)
        OnPageChanged(markRect());
    else
        UpdatePosterPages(false, true);
    // Needed even after OnPageChanged, which returns without any refresh when the page already
    // leaves the room.
    placementTool.SetParams(params, true, false);
}

// Same course as OnPageNumbersChecked. Both marks share the one margin from markRect, so the
// second one switched on normally finds the page already narrow enough.
void PrintFilterCore::OnCutLinesChecked(int state)
{
    if (isOn(state) == params.cutLines)
        return;
    params.cutLines = isOn(state);
    if (params.cutLines)
        OnPageChanged(markRect());
    else
        UpdatePosterPages(false, true);
    placementTool.SetParams(params, true, false);
}

// ---------------------------------------------------- sizes and placement

void PrintFilterCore::OnComboSizeUnitsActivated(int index)
{
    if (!panel)
        return;
    bool ok = false;
    const int u = ui->comboSizeUnits->itemData(index).toInt(&ok);
    if (!ok || u == int(units))
        return;
    units = unitType(u);
    // Ranges and decimals change before the values: 200 mm set while the maximum is still meant
    // for inches would be cut off.
    SetUnits(units);
    // The percentage has no unit, so its box is left out.
    SetScale(params.scale, false, true, true);
    const double k = unitK(units);
    // With their signals: the handlers take the values back rounded to the
    // new unit's decimals.
    const double frame = params.frameWidth, space = params.spacing, glue = params.glueWidth;
    // The three lengths were copied beforehand because each handler may write the record. Rounding
    // shows in it afterwards: 0.1 inch is 0.254 cm, the box holds 0.25, and the record becomes
    // 0.25 / 2.54.
    ui->spinFrame->setValue(frame * k);
    ui->spinSpace->setValue(space * k);
    ui->spinBoxGlue->setValue(glue * k);
    // A box signals only when its shown value changes: the frame's handler
    // refreshes the whole form, which sets the spacing box (signals blocked)
    // to its rounded value first, and the setValue above then finds nothing
    // to change. Whatever a box now shows goes back into the record.
    if (ui->spinSpace->value() / k != params.spacing)
        OnSpinBoxSpaceChanged(ui->spinSpace->value());
    if (ui->spinFrame->value() / k != params.frameWidth)
        OnFrameSizeChanged(ui->spinFrame->value());
    if (ui->spinBoxGlue->value() / k != params.glueWidth)
        OnPosterGlueChanged(ui->spinBoxGlue->value());
}

// A zero, which the box's range permits, is ignored and the last scale stays. The record may end
// up below the typed scale, since UpdatePosterPages lowers it when the grid would exceed its
// limits.
void PrintFilterCore::OnSpinBoxScaleChanged(double v)
{
    if (v == 0)
        return;
    params.scale = v / 100;
    SetScale(params.scale, false, true, true);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnSpinBoxWidthChanged(double v)
{
    // The natural width in the box's unit. An image 4 inches wide is 10.16 cm, so typing 20.32
    // gives a scale of 2. The test below also stops a missing or non-finite size before the
    // division.
    const double w = params.imageSize.width * unitK(units);
    if (v == 0 || !(w > 0) || !std::isfinite(w))
        return;
    params.scale = v / w;
    SetScale(params.scale, true, false, true);
    UpdatePosterPages(false, true);
}

// Mirrors the width handler; since both write the one scale, the proportions hold.
void PrintFilterCore::OnSpinBoxHeightChanged(double v)
{
    const double h = params.imageSize.height * unitK(units);
    if (v == 0 || !(h > 0) || !std::isfinite(h))
        return;
    params.scale = v / h;
    SetScale(params.scale, true, true, false);
    UpdatePosterPages(false, true);
}

// The scale comes from the placement tool, so just the record and the boxes follow.
void PrintFilterCore::OnScaleChanged(double s)
{
    params.scale = s;
    SetScale(s, true, true, true);
}

// The first drag out of a fitted or anchored placement makes it free; later drags just store the
// offset.
void PrintFilterCore::OnUserMove(const DPoint& offset)
{
    params.offset = offset;
    if (params.placement == tPrintParams::Free)
        return;
    // The boxes show the fitted scale while Fit is on, so the one kept from before replaces it.
    if (params.placement == tPrintParams::Fit)
        SetScale(scaleBeforeFit, true, true, true);
    // Set before UpdatePosterPages, which takes a different branch for Fit.
    params.placement = tPrintParams::Free;
    SetUiMode(tPrintParams::Free);
    UpdatePosterPages(false, true);
    placementTool.SetMode(tPrintParams::Free);
}

// Serves both the fit box and the poster tab's allocate box. Clearing either returns to the last
// anchor.
void PrintFilterCore::OnFitChecked(int state)
{
    const tPrintParams::moveMode wanted = isOn(state) ? tPrintParams::Fit : lastAnchor;
    if (wanted != params.placement)
        SetMode(wanted);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnTabChanged(int index)
{
    params.mode = index == 1 ? tPrintParams::Poster : tPrintParams::Page;
    placementTool.SetPrintMode(params.mode);
    // A free placement is not carried into poster mode; it turns into Fit, and the scale is kept
    // for when Fit is left.
    if (params.placement == tPrintParams::Free && params.mode == tPrintParams::Poster) {
        params.placement = tPrintParams::Fit;
        scaleBeforeFit = params.scale;
        SetUiMode(tPrintParams::Fit);
        UpdatePosterPages(false, true);
        placementTool.SetMode(tPrintParams::Fit);
    }
    // Runs for both tabs with keepZoom off, so the view is placed anew for the page or poster.
    UpdatePosterPages(false, false);
}

// --------------------------------------------------------- copies and look

void PrintFilterCore::OnSpinBoxCopiesChanged(int n)
{
    if (!panel)
        return;
    int h = ui->spinHor->value(), v = ui->spinVert->value();
    constexpr int kMaxSide = 20;
    // The grid grows but does not shrink here: with 3 x 4 set, asking for 5 copies keeps 3 x 4.
    if (h * v < n) {
        const double pw = params.pageRect.width(), ph = params.pageRect.height();
        const double imageRatio = params.imageSize.width / params.imageSize.height;
        const double pageRatio = pw / ph;
        // A proportion that is 0, infinite or NaN counts as square.
        const double ir = std::isfinite(imageRatio) && imageRatio > 0 ? imageRatio : 1.0;
        const double pr = std::isfinite(pageRatio) && pageRatio > 0 ? pageRatio : 1.0;
        // With h columns and n / h rows a cell has the proportion pageRatio * n / h², which equals
        // the image's when h is sqrt(n / a).
        double a = ir / pr;
        if (!std::isfinite(a) || !(a > 0))
            a = 1.0;
        // For 12 copies and a = 2 this is int(2.45 + 0.5) = 2 columns, and the next lines give 11
        // / 2 + 1 = 6 rows. The limit is applied before the conversion to int.
        const int b = int(std::min(double(kMaxSide), std::sqrt(n / a) + 0.5));
        h = std::max(1, std::min(kMaxSide, std::max(h, b)));
        v = (n - 1) / h + 1;
        // Both counts stay within the boxes: more columns before more rows than fit.
        if (v > kMaxSide) {
            // For 50 copies in one column, 50 rows are too many: 49 / 20 + 1 = 3 columns, then 49
            // / 3 + 1 = 17 rows.
            h = std::min(kMaxSide, (n - 1) / kMaxSide + 1);
            v = std::min(kMaxSide, (n - 1) / h + 1);
        }
        // Unblocked, the column and row handlers would replace the requested count with h * v.
        const QSignalBlocker bh(ui->spinHor), bv(ui->spinVert);
        ui->spinHor->setValue(h);
        ui->spinVert->setValue(v);
    }
    params.copies = n;
    params.copiesHorizontal = h;
    params.copiesVertical = v;
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

// Editing the grid sets the copies to its full product, 3 x 4 giving 12. The copies box is blocked
// so that its handler does not work out a grid of its own.
void PrintFilterCore::OnSpinBoxHorChanged(int h)
{
    if (!panel)
        return;
    const int n = h * ui->spinVert->value();
    {
        const QSignalBlocker b(ui->spinCopies);
        ui->spinCopies->setValue(n);
    }
    params.copiesHorizontal = h;
    params.copiesVertical = ui->spinVert->value();
    params.copies = n;
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

// The same coupling as for columns, with the column count read from its box.
void PrintFilterCore::OnSpinBoxVertChanged(int v)
{
    if (!panel)
        return;
    const int n = v * ui->spinHor->value();
    {
        const QSignalBlocker b(ui->spinCopies);
        ui->spinCopies->setValue(n);
    }
    params.copiesVertical = v;
    params.copiesHorizontal = ui->spinHor->value();
    params.copies = n;
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

void PrintFilterCore::OnSpinBoxSpaceChanged(double x)
{
    params.spacing = x / unitK(units);
    placementTool.SetParams(params, true, false);
    ParamsToUI();
}

void PrintFilterCore::OnFrameChecked(int state)
{
    if (isOn(state) == params.frameEnabled)
        return;
    params.frameEnabled = isOn(state);
    placementTool.SetParams(params, true, false);
    ParamsToUI();
}

void PrintFilterCore::OnFrameSizeChanged(double x)
{
    // The frame takes up room on the sheets, so the poster grid is worked out again, not just the
    // preview.
    params.frameWidth = x / unitK(units);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnFrameColorChanged(DataStorage::ColorExchange colour)
{
    params.frameColor = colour.GetQColor(CMM::cProfile::ptr_t());
    placementTool.SetParams(params, true, false);
}

void PrintFilterCore::OnBgColorChanged(DataStorage::ColorExchange colour)
{
    params.backgroundColor = colour.GetQColor(CMM::cProfile::ptr_t());
    // The background is painted by the page decoration, which has to be redrawn besides the tool's
    // update.
    refreshDecorations();
    placementTool.SetParams(params, true, false);
}

// ------------------------------------------------------------------ poster

void PrintFilterCore::OnPosterPagesChanged(int n)
{
    // UpdatePosterPages writes this count itself and ParamsToUI sets the box with signals on; the
    // equal value ends that round here.
    if (n == params.posterPages)
        return;
    params.posterPages = n;
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnGlueChecked(int state)
{
    if (isOn(state) == params.glueEnabled)
        return;
    params.glueEnabled = isOn(state);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnPosterGlueChanged(double x)
{
    // Compared in inches after conversion, so a refresh that finds the same glue width does not
    // start another one.
    const double g = x / unitK(units);
    if (g == params.glueWidth)
        return;
    params.glueWidth = g;
    UpdatePosterPages(false, true);
}

} // namespace Ombri
