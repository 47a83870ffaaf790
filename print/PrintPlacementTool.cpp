// The placement tool's record, modes, handles and life, and the page preview
// it draws: the decoration sets, their growth, the redraw and the per-viewport
// pass. The hit test and the dragging are in PrintPlacementDrag.cpp.

#include "print/PrintPlacementTool.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datastorage/colorbridge/ImageBridges.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "document/TransformGeometry.h"
#include "gpu/FastViewport.h"
#include "gpu/ViewCoords.h"
#include "print/PrintPreviewMath_p.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;
using DRect = Detail::RectT<double>;
using DSize = Detail::SizeT<double>;
using namespace PrintDetail;

namespace {

// Shape ids of an item.
enum : int { kBackground = 1, kImage = 2, kFrameTop = 3, kFrameLeft = 4, kFrameRight = 5, kFrameBottom = 6 };
// Ids for the overlay, a decoration of its own, so they may repeat the numbers used for the item's
// shapes.
enum : int { kPageNumber = 1, kCutMarks = 2 };

// An unusable value becomes 72 and is not clamped to the nearer limit: with an upper limit of
// 1000, 5000 gives 72. Infinity and NaN end the same way, so later divisions get a positive finite
// number.
double sanitizeDpi(double v, double lo, double hi)
{
    return std::isfinite(v) && v >= lo && v <= hi ? v : 72.0;
}

// Safe to repeat, which lets the resize and connect paths run over items that may already be
// listed.
void connectOnce(FastViewport* vp, const GPU::Decoration& d)
{
    if (!vp->IsConnected(&d))
        vp->Connect(&d, GPU::InsertAbove, nullptr);
}

void disconnectIfConnected(FastViewport* vp, const GPU::Decoration& d)
{
    if (vp->IsConnected(&d))
        vp->Disconnect(&d);
}

// The inside of one viewport rectangle (right and bottom exclusive).
void setClipArea(GPU::ClipperItem& clipper, const DRect& r)
{
    clipper.BeginConstruct(true);
    clipper.SetArea(r.left, r.top, r.right - 1, r.bottom - 1);
    clipper.EndConstruct();
}

// An empty pyramid has no level 0 to ask, so it counts as 0 x 0.
Detail::SizeT<int> baseSize(const DataStorage::DataPyramid& p)
{
    return p.levelCount() > 0 ? p.level(0).size : Detail::SizeT<int>(0, 0);
}

} // namespace

// Creates every shape once, with empty areas for now; later passes address them by id and change
// geometry, colour or visibility. The image shape points at the pyramid passed in, so
// SetSharedData has to renew it when another one is shown.
void PrintPlacementTool::DecorationSetItem::Init(const DataStorage::DataPyramid& pyramid)
{
    const Detail::SizeT<int> s = baseSize(pyramid);
    decoration.BeginConstruct(Overlay, 1.0f, true, GPU::Decoration::Priority1);
    decoration.DrawArea(0, 0, -1, -1, true, false, kBackground);
    decoration.DrawImage(&pyramid, Detail::RectT<int>(0, 0, s.width, s.height), DPoint(0, 0), true, kImage);
    // The frame ids must stay consecutive, since this loop and UpdateFrameForDecoration count
    // through them.
    for (int id = kFrameTop; id <= kFrameBottom; ++id)
        decoration.DrawArea(0, 0, -1, -1, true, false, id);
    decoration.EndConstruct();

    // Page number and cut marks live apart from the image because they are laid out directly in
    // viewport pixels. The overlay receives neither the image's transform nor its clipper.
    overlay.BeginConstruct(Overlay, 1.0f, true, GPU::Decoration::Priority1);
    overlay.DrawImage(pageNumber, Detail::RectT<int>(), DPoint(0, 0), false, kPageNumber);
    overlay.DrawLines(nullptr, 0, false, kCutMarks);
    overlay.EndConstruct();
}

PrintPlacementTool::PrintPlacementTool(QObject* parent) : QObject(parent)
{
    // Handles are drawn around the origin, so Redraw can place them with a plain translation and
    // their size does not follow the zoom.
    for (GPU::Decoration& h : handles) {
        h.BeginConstruct(Overlay, 1.0f, true, GPU::Decoration::Priority4);
        h.SetLineColor(QColor(Qt::white));
        h.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, 0);
        h.SetLineColor(QColor(Qt::black));
        h.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, 0);
        h.EndConstruct();
    }
}

PrintPlacementTool::~PrintPlacementTool()
{
    // The owner clears the window's tool first; whatever a viewport still
    // lists is taken out before it goes.
    SetHandlesConnected(false);
    DisconnectDecorationSet(ImageWindowMasterViewport(), windowSet);
    DisconnectDecorationSet(NavigatorViewport(), navigatorSet);
    // Decorations hold pointers to clippers inside the set or the item. These are cleared here as
    // well because DisconnectDecorationSet returns early when there is no viewport.
    for (DecorationSet* set : {&navigatorSet, &windowSet}) {
        for (auto& item : set->items)
            item->decoration.SetClipperItem(nullptr);
        while (!set->items.empty())
            set->items.pop_back();
    }
}

// Number of items the current mode needs, limited to 0..kMaxItems. The poster product is formed in
// 64 bits: 50000 x 50000 would already overflow an int. Modes other than Page and Poster use one
// item.
int PrintPlacementTool::usedCount() const
{
    long long n = 1;
    if (params.mode == tPrintParams::Page)
        n = params.copies;
    else if (params.mode == tPrintParams::Poster)
        n = (long long)params.posterHorizontal * params.posterVertical;
    return int(std::max(0LL, std::min(n, (long long)kMaxItems)));
}

// From printer dots to preview pixels: 4800 dots at resolution 600 and a preview of 72 give 576. A
// resolution of zero yields an empty rectangle at the origin where a division would fail.
DRect PrintPlacementTool::pageAreaPreview() const
{
    const double k = params.resolution > 0 ? previewDpi.x / params.resolution : 0.0;
    return DRect(params.pageRect.left * k, params.pageRect.top * k, params.pageRect.right * k,
                 params.pageRect.bottom * k);
}

void PrintPlacementTool::SetImageDpi(const DPoint& dpi)
{
    imageDpi = DPoint(sanitizeDpi(dpi.x, 1, 100000), sanitizeDpi(dpi.y, 1, 100000));
}

void PrintPlacementTool::SetPreviewDpi(const DPoint& dpi)
{
    previewDpi = DPoint(sanitizeDpi(dpi.x, 30, 1000), sanitizeDpi(dpi.y, 30, 1000));
}

// The new record is stored first because the resizing below counts items from it. Calling with
// rebuild off leaves the number of connected items as it was.
void PrintPlacementTool::SetParams(const tPrintParams& p, bool redraw, bool rebuild)
{
    const tPrintParams::printMode oldMode = params.mode;
    params = p;
    if (rebuild) {
        ResizeDecorationsVector(ImageWindowMasterViewport(), windowSet);
        ResizeDecorationsVector(NavigatorViewport(), navigatorSet);
    }
    // Copies on a page all show the whole image, so moving them needs no new image data. A poster
    // page shows a share that depends on the parameters, and a mode change switches between the
    // two, so those cases update the images.
    if (redraw)
        Redraw(true, true, params.mode != oldMode || params.mode == tPrintParams::Poster);
}

void PrintPlacementTool::SetMode(tPrintParams::moveMode m)
{
    tPrintParams q = params;
    q.placement = m;
    // Handles match what CheckMode lets the user grab: the grid in Page mode, unless it is fitted.
    SetHandlesConnected(q.mode == tPrintParams::Page && m != tPrintParams::Fit);
    SetParams(q, true, true);
}

void PrintPlacementTool::SetPrintMode(tPrintParams::printMode n)
{
    if (n == params.mode)
        return;
    // The change is made on a copy. Writing params.mode directly would make SetParams see equal
    // old and new modes and could leave the former mode's image areas in place.
    tPrintParams q = params;
    q.mode = n;
    SetHandlesConnected(n == tPrintParams::Page && q.placement != tPrintParams::Fit);
    SetParams(q, true, true);
}

// Keeps a pyramid of its own and shows that. SetSharedData recognises the address of preview and
// so does not empty it.
void PrintPlacementTool::SetData(const DataStorage::DataPyramid& pyramid)
{
    preview = pyramid;
    SetSharedData(&preview);
}

// Shows a pyramid owned elsewhere by keeping its address, so it has to stay alive until another
// one is set. Null returns to the tool's own preview, which is empty after a shared pyramid has
// been shown.
void PrintPlacementTool::SetSharedData(const DataStorage::DataPyramid* pyramid)
{
    shown = pyramid ? pyramid : &preview;
    if (shown != &preview)
        preview = DataStorage::DataPyramid();
    // Grows the sets before the images are assigned, so that new items are covered too. Further
    // poster pages are added later, by UpdateImagePreview.
    const size_t need = params.mode == tPrintParams::Page ? size_t(std::max(0, params.copies)) : 1;
    if (windowSet.items.size() < need) {
        ResizeDecorationsVector(ImageWindowMasterViewport(), windowSet);
        ResizeDecorationsVector(NavigatorViewport(), navigatorSet);
    }
    // An empty pyramid empties every image shape: nothing keeps the last
    // printed image alive after the panel closes.
    const Detail::SizeT<int> s = baseSize(*shown);
    // Runs over surplus items as well; a hidden one would otherwise keep pointing at the previous
    // pyramid. Each shape gets the full image here, and a poster's shares return with the next
    // pass that updates images.
    for (DecorationSet* set : {&windowSet, &navigatorSet})
        for (auto& item : set->items) {
            item->decoration.BeginUpdate();
            item->decoration.UpdateImage(kImage, shown, Detail::RectT<int>(0, 0, s.width, s.height), DPoint(0, 0));
            item->decoration.EndUpdate();
        }
}

void PrintPlacementTool::SetHandlesConnected(bool show)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (!vp)
        return;
    for (const GPU::Decoration& h : handles) {
        if (show)
            connectOnce(vp, h);
        else
            disconnectIfConnected(vp, h);
    }
}

void PrintPlacementTool::ConnectDecorationSet(FastViewport* vp, DecorationSet& set)
{
    if (!vp)
        return;
    // Surplus items from an earlier, larger count stay unlisted, and a set that has not grown yet
    // is not read past its end.
    const size_t n = std::min(size_t(usedCount()), set.items.size());
    for (size_t i = 0; i < n; ++i) {
        connectOnce(vp, set.items[i]->decoration);
        connectOnce(vp, set.items[i]->overlay);
    }
}

// Visits all items, not just those in use, since the count may have changed after they were
// connected. It also removes the clippers, so connecting again requires assignClippers.
void PrintPlacementTool::DisconnectDecorationSet(FastViewport* vp, DecorationSet& set)
{
    if (!vp)
        return;
    for (auto& item : set.items) {
        item->decoration.SetClipperItem(nullptr);
        disconnectIfConnected(vp, item->overlay);
        disconnectIfConnected(vp, item->decoration);
    }
}

// Copies on one page share a single clip, the page area. Otherwise each item needs its own,
// because every poster page shows a different part.
void PrintPlacementTool::assignClippers(DecorationSet& set)
{
    const bool page = params.mode == tPrintParams::Page;
    for (auto& item : set.items)
        item->decoration.SetClipperItem(page ? &set.clipper : &item->clipper);
}

// Brings a set to the current count. It grows but never shrinks: surplus items are disconnected
// and kept for reuse. With no viewport new items are still created, and ConnectDecorationSet lists
// them later.
void PrintPlacementTool::ResizeDecorationsVector(FastViewport* vp, DecorationSet& set)
{
    const size_t n = size_t(usedCount());
    const size_t old = set.items.size();
    if (n > old) {
        // The added slots are filled at once in the loop below; other code dereferences items
        // without testing them.
        set.items.resize(n);
        for (size_t i = old; i < n; ++i) {
            set.items[i] = SmartPtr<DecorationSetItem>(new DecorationSetItem());
            set.items[i]->Init(*shown);
        }
        // Starts at 0, not at the old size, because items kept from before may have been
        // disconnected by a smaller count.
        if (vp)
            for (size_t i = 0; i < n; ++i) {
                connectOnce(vp, set.items[i]->decoration);
                connectOnce(vp, set.items[i]->overlay);
            }
    } else if (vp && !set.items.empty()) {
        for (size_t i = 0; i < set.items.size(); ++i) {
            DecorationSetItem& item = *set.items[i];
            if (i < n) {
                connectOnce(vp, item.decoration);
                connectOnce(vp, item.overlay);
            } else {
                disconnectIfConnected(vp, item.overlay);
                disconnectIfConnected(vp, item.decoration);
            }
        }
    }
    // Done even if the count is unchanged: a switch between Page and a one-page poster still needs
    // different clippers.
    assignClippers(set);
}

void PrintPlacementTool::OnConnectImageWindow(ImageWindow* w)
{
    AbstractTool::OnConnectImageWindow(w);
    ConnectDecorationSet(ImageWindowMasterViewport(), windowSet);
    // Disconnecting cleared the clippers, so they are assigned anew before the first redraw.
    assignClippers(windowSet);
    // The redraw comes before the handles are connected, so that they already have their places
    // when they appear.
    Redraw(true, false, false);
    SetHandlesConnected(params.mode == tPrintParams::Page && params.placement != tPrintParams::Fit);
}

void PrintPlacementTool::OnDisconnectImageWindow()
{
    if (ImageWindow* w = Window())
        if (Assistant* a = w->GetAssistantRW()) {
            // The snap points and page layer come from this tool and mean nothing once it has left
            // the window.
            a->SetSnapLayers({});
            a->SetSnapPoints({});
        }
    SetHandlesConnected(false);
    DisconnectDecorationSet(ImageWindowMasterViewport(), windowSet);
    AbstractTool::OnDisconnectImageWindow();
}

// Same sequence as for the image window, without handles, which exist in the main viewport alone.
void PrintPlacementTool::OnConnectNavigator(Navigator* n)
{
    AbstractTool::OnConnectNavigator(n);
    ConnectDecorationSet(NavigatorViewport(), navigatorSet);
    assignClippers(navigatorSet);
    Redraw(false, true, false);
}

void PrintPlacementTool::OnDisconnectNavigator()
{
    DisconnectDecorationSet(NavigatorViewport(), navigatorSet);
    AbstractTool::OnDisconnectNavigator();
}

// Empty because CheckMode sets the cursor from the pointer position.
void PrintPlacementTool::UpdateCursor(eCursorUpdateMode) {}

void PrintPlacementTool::OnImageZoom(double)
{
    // Transforms and clips are computed in viewport coordinates, so zooming, panning or resizing
    // makes them stale. The image data stays valid, hence no image update.
    Redraw(true, false, false);
}

void PrintPlacementTool::OnViewportMove(const DPoint&)
{
    Redraw(true, false, false);
}

void PrintPlacementTool::OnViewportSize(const ISize&)
{
    Redraw(true, false, false);
}

void PrintPlacementTool::OnNavigatorSize(const ISize&)
{
    Redraw(false, true, false);
}

// Works out scale, grid size and offset once in inches, then hands the same values to both
// viewports, so window and navigator agree. Without a main viewport it returns at once, even for a
// navigator-only call.
void PrintPlacementTool::Redraw(bool imageWindow, bool navigator, bool updateImages)
{
    FastViewport* vp = ImageWindowMasterViewport();
    if (!vp)
        return;
    // The area in 64 bits: A0 at 1200 dpi has more dots than an int counts.
    auto drawable = [](const Detail::RectT<int>& r) {
        const long long w = (long long)r.right - r.left, h = (long long)r.bottom - r.top;
        return w > 0 && h > 0 && w * h != 0;
    };
    // Past this point pageRect has an area and resolution is a positive divisor.
    if (!drawable(params.pageRect) || !drawable(params.paperRect) || params.resolution <= 0)
        return;
    const double s = GetActualScale(params);
    const DSize size(s * params.imageSize.width, s * params.imageSize.height);
    const DSize grid = GetTotalPrintGridSize(params, size);
    const double d = params.resolution;
    const DRect page(params.pageRect.left / d, params.pageRect.top / d, params.pageRect.right / d,
                     params.pageRect.bottom / d);
    const DPoint offset = CalculateOffset(params, page, grid);

    if (imageWindow) {
        UpdateImagePreview(vp, windowSet, offset, size, s, updateImages);
        if (params.mode == tPrintParams::Page) {
            // The grid is refreshed from params on every window pass, and CheckMode tests the
            // pointer against it. A drag therefore lasts only if it has reached params as well.
            gridRect = DRect(offset.x, offset.y, offset.x + grid.width, offset.y + grid.height);
            const double pdx = previewDpi.x;
            const DRect v = MapRect(*vp, DRect(gridRect.left * pdx, gridRect.top * pdx, gridRect.right * pdx,
                                               gridRect.bottom * pdx));
            const double mx = (v.left + v.right) * 0.5, my = (v.top + v.bottom) * 0.5;
            // The four corners and the middles of the four sides in viewport pixels, one per
            // handle.
            const DPoint points[8] = {DPoint(v.left, v.top),   DPoint(mx, v.top),   DPoint(v.right, v.top),
                                      DPoint(v.left, my),      DPoint(v.right, my), DPoint(v.left, v.bottom),
                                      DPoint(mx, v.bottom),    DPoint(v.right, v.bottom)};
            std::vector<DPoint> snap;
            snap.reserve(8);
            for (int k = 0; k < 8; ++k) {
                handles[k].SetTransform(Translation(points[k].x, points[k].y));
                // Snapping happens in preview image coordinates, the system ApplyMode converts the
                // pointer to, so the points are mapped back.
                snap.push_back(vp->Viewport2Image(points[k]));
            }
            if (Assistant* a = Window()->GetAssistantRW())
                a->SetSnapPoints(snap);
        }
    }
    if (navigator)
        if (FastViewport* nvp = NavigatorViewport())
            UpdateImagePreview(nvp, navigatorSet, offset, size, s, updateImages);
}

// Places one set in one viewport. Geometry is set on every pass, while image areas change when
// updateImages asks for it. Page mode finishes early; the rest handles posters.
void PrintPlacementTool::UpdateImagePreview(FastViewport* vp, DecorationSet& set, const DPoint& offset,
                                            const DSize& size, double s, bool updateImages)
{
    const double f = params.frameEnabled ? params.frameWidth : 0.0;
    const double pdx = previewDpi.x;
    const double d = params.resolution;
    const bool page = params.mode == tPrintParams::Page;
    const Detail::SizeT<int> base = baseSize(*shown);
    const tAffineTransform<double> toView = vp->Image2Viewport(nullptr);
    // Preview pixels per image pixel. At an image dpi of 300, a preview of 75 and s = 0.5 the
    // factor is 0.125.
    const double kx = pdx * s / imageDpi.x, ky = pdx * s / imageDpi.y;
    // The frame is drawn in image pixels, so it needs image pixels per printed inch: 300 / 0.5 =
    // 600. A 0.1 inch frame is then 60 pixels and, times 0.125, 7.5 preview pixels. A zero scale
    // gives zero, which hides the frame.
    const DPoint framePpi = s > 0 ? DPoint(imageDpi.x / s, imageDpi.y / s) : DPoint(0, 0);
    // From a twofold enlargement on, image pixels are shown without smoothing. The negated test
    // also counts NaN as sharp.
    const bool sharp = !(kx * vp->ImageScale().x < 2);

    if (page) {
        setClipArea(set.clipper, MapRect(*vp, DRect(params.pageRect.left * pdx / d, params.pageRect.top * pdx / d,
                                                     params.pageRect.right * pdx / d,
                                                     params.pageRect.bottom * pdx / d)));
    } else {
        const DSize sheets = CalculatePosterSize(params, true);
        setClipArea(set.clipper, MapRect(*vp, DRect(0, 0, sheets.width * pdx, sheets.height * pdx)));
    }

    if (page) {
        const int cols = std::max(1, params.copiesHorizontal);
        // A step covers the image, both sides of its frame and one gap: width 4, frame 0.1 and
        // spacing 0.25 give 4.45.
        const double stepX = size.width + params.spacing + 2 * f, stepY = size.height + params.spacing + 2 * f;
        for (size_t i = 0; i < set.items.size(); ++i) {
            DecorationSetItem& item = *set.items[i];
            // Items fill row after row: with 3 columns, item 5 lands in column 2 of row 1.
            const double column = double(i % size_t(cols)), row = double(i / size_t(cols));
            // The offset marks the outer corner of the grid, so the frame width is added to reach
            // the image inside it.
            const double tx = (column * stepX + offset.x + f) * pdx, ty = (row * stepY + offset.y + f) * pdx;
            if (updateImages) {
                item.decoration.BeginUpdate();
                item.decoration.UpdateImage(kImage, shown, Detail::RectT<int>(0, 0, base.width, base.height),
                                            DPoint(0, 0));
                item.decoration.EndUpdate();
            }
            item.decoration.SetTransform(Multiply(ScaleTranslate(kx, ky, tx, ty), toView));
            item.decoration.SetMagnificationFiltering(!sharp);
            UpdateFrameForDecoration(item.decoration, params, framePpi, base);
            // The same items serve posters, so marks left from that mode are hidden here.
            item.overlay.BeginUpdate();
            item.overlay.UpdateVisible(kPageNumber, false);
            item.overlay.UpdateVisible(kCutMarks, false);
            item.overlay.EndUpdate();
        }
        return;
    }

    // Poster mode. A set with fewer items than pages is grown first, so that
    // no page reads past the end.
    const int H = std::max(1, params.posterHorizontal);
    const size_t pages = size_t(usedCount());
    if (set.items.size() < pages)
        ResizeDecorationsVector(vp, set);
    const DSize p0 = GetPosterPageSize(params, false), p1 = GetPosterPageSize(params, true);
    const double paperW = (params.paperRect.right - params.paperRect.left) / d;
    const double paperH = (params.paperRect.bottom - params.paperRect.top) / d;
    // The amount by which the paper exceeds the p1 page size. Every further sheet shifts the image
    // by it once more: a paper width of 8.5 and a p1 width of 8 move column 2 by 1.
    const double gx = paperW - p1.width, gy = paperH - p1.height;
    const DPoint q(vp->ImageScale().x * pdx * 0.03, vp->ImageScale().y * pdx * 0.03);
    const DRect viewRect(0, 0, vp->width(), vp->height());
    std::vector<DPoint> lines;
    for (size_t i = 0; i < pages && i < set.items.size(); ++i) {
        DecorationSetItem& item = *set.items[i];
        const int column = int(i % size_t(H)), row = int(i / size_t(H));
        const tPosterData data = GetPosterData(params, column, row, p0, p1, size, offset, false);
        if (updateImages) {
            // A page is given just the part of the image that falls on it, so the share must be
            // recomputed when layout or scale changes.
            const Detail::RectT<int> share = PosterShareRect(params, column, row, p0, p1, size, offset, imageDpi, base);
            item.decoration.BeginUpdate();
            item.decoration.UpdateImage(kImage, shown, share, DPoint(0, 0));
            item.decoration.EndUpdate();
        }
        setClipArea(item.clipper, MapRect(*vp, Scaled(data.pageArea, pdx)));
        const double tx = (offset.x + f + column * gx) * pdx, ty = (offset.y + f + row * gy) * pdx;
        item.decoration.SetTransform(Multiply(ScaleTranslate(kx, ky, tx, ty), toView));
        item.decoration.SetMagnificationFiltering(!sharp);
        UpdateFrameForDecoration(item.decoration, params, framePpi, base);

        DRect F = MapRect(*vp, Scaled(data.frameRect, pdx));
        // Right and bottom become the last pixels inside the frame, which the cut lines and the
        // room for the number are measured from.
        F.right -= 1;
        F.bottom -= 1;
        const DRect K = MapRect(*vp, Scaled(data.cutBounds, pdx));
        item.overlay.BeginUpdate();
        // Cut lines are in viewport pixels, so they are rebuilt on each pass. Turning the option
        // off must hide the shape, because it persists between passes.
        if (params.cutLines) {
            GetCutLines(lines, F, K, q);
            item.overlay.UpdateLines(kCutMarks, lines.data(), (unsigned long)lines.size());
            item.overlay.UpdateOpacity(kCutMarks, 0.5f);
            item.overlay.UpdateVisible(kCutMarks, true);
        } else {
            item.overlay.UpdateVisible(kCutMarks, false);
        }
        bool numbered = false;
        if (params.pageNumbers) {
            // The label is at most 0.2 inch high at the current zoom.
            const double z = pdx * vp->ImageZoom() * 0.2;
            const int below = RoundToInt(std::min(z, K.bottom - F.bottom - 1));
            const int above = RoundToInt(std::min(z, F.top - K.top - 1));
            // The side with more room wins, below on a tie. With z = 20, 12 pixels below and 15
            // above, the label is 15 high and goes above.
            const int pixelSize = std::max(below, above);
            const DPoint position = above > below ? DPoint(F.left - 1, F.top - pixelSize - q.y)
                                                  : DPoint(F.left + 1, F.bottom + 1);
            const QString text = QStringLiteral(" (%1; %2)").arg(column + 1).arg(row + 1);
            QImage label;
            // Both building the label and converting it must succeed; otherwise numbered stays
            // false and the shape is hidden, so no label from an earlier pass remains.
            if (ConstructPageNumberImage(label, pixelSize, text, viewRect, position) &&
                DataStorage::QImage2PixelPlane(item.pageNumber, label, false, false)) {
                item.overlay.UpdateImage(kPageNumber, item.pageNumber,
                                         Detail::RectT<int>(0, 0, label.width(), label.height()),
                                         DPoint(-position.x, -position.y));
                numbered = true;
            }
        }
        item.overlay.UpdateVisible(kPageNumber, numbered);
        item.overlay.EndUpdate();
    }
}

// Updates background and frame in the image's own pixel coordinates, so the decoration's transform
// scales them together with the image. ppi converts the frame width from inches.
void UpdateFrameForDecoration(GPU::Decoration& decoration, const tPrintParams& params, const DPoint& ppi,
                              const Detail::SizeT<int>& imageSize)
{
    const double w = imageSize.width, h = imageSize.height;
    const double fx = ppi.x * params.frameWidth, fy = ppi.y * params.frameWidth;
    decoration.BeginUpdate();
    // The background shape is used for posters with a colour other than white; in all other cases
    // it is hidden, which also clears one left by an earlier mode.
    if (params.backgroundColor != QColor(Qt::white) && params.mode == tPrintParams::Poster) {
        decoration.UpdateLineColor(kBackground, params.backgroundColor);
        decoration.UpdateArea(kBackground, 0, 0, w - 1, h - 1, true);
        decoration.UpdateVisible(kBackground, true);
    } else {
        decoration.UpdateVisible(kBackground, false);
    }
    // Rejects a zero width, a zero scale and non-finite results before they become coordinates.
    const bool frame = params.frameEnabled && fx > 0 && fy > 0 && std::isfinite(fx) && std::isfinite(fy);
    if (frame) {
        // The strips lie outside the image and do not overlap: top and bottom include the corners,
        // the sides span the image height. For 100 x 50 and a width of 10 the top covers x
        // -10..110, y -10..0, and the left x -10..0, y 0..50.
        const DRect strips[4] = {DRect(-fx, -fy, w + fx, 0), DRect(-fx, 0, 0, h), DRect(w, 0, w + fx, h),
                                 DRect(-fx, h, w + fx, h + fy)};
        for (int k = 0; k < 4; ++k) {
            // Works because the strips are listed in the order of the ids: top, left, right,
            // bottom.
            const int id = kFrameTop + k;
            decoration.UpdateLineColor(id, params.frameColor);
            decoration.UpdateArea(id, strips[k].left, strips[k].top, strips[k].right - 1, strips[k].bottom - 1, true);
            decoration.UpdateVisible(id, true);
        }
    } else {
        for (int id = kFrameTop; id <= kFrameBottom; ++id)
            decoration.UpdateVisible(id, false);
    }
    decoration.EndUpdate();
}

} // namespace DataView
} // namespace Ombri
