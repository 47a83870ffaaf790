// Rulers, the corner widget and the origin tool.

#include "dataview/Rulers.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "style/StyleManager.h"

namespace Ombri {
namespace DataView {

using GPU::FastViewport;
using IPoint = Detail::PointT<int>;

namespace {

// Draws measuring scales along an image window's viewports and lets the user pull guides and a new
// origin out of them. For each viewport shown, Ruler::Render has Layout turn zoom, resolution and
// unit into a tick spacing and tick positions, which renderScale paints into a cached pixmap. A
// press on a ruler or on the corner installs a tool in the window and passes the mouse events on
// to its GPU widget, so the tool works as if the press had begun there. The unit, colours,
// resolution and origin come from the shared Assistant.
struct StepRow {
    int value, sub1, sub2;
};
// Each row gives the units between labelled ticks, the parts this distance is cut into, and the
// parts each of those is cut into: {72, 2, 3} labels every 72 points, with marks at 36 and finer
// ones at 12. Rows must ascend, as GetSteps searches from the end, and a table needs at least
// three of them.
constexpr StepRow kPoints[] = {{1, 1, 1},   {3, 3, 1},   {6, 2, 3},   {12, 2, 2},  {36, 3, 4},
                               {72, 2, 3},  {144, 2, 2}, {360, 5, 2}, {720, 2, 5}, {1440, 2, 5}};
constexpr StepRow kPicas[] = {{1, 4, 3}, {3, 3, 4}, {6, 2, 3}, {12, 2, 2}, {30, 5, 2}, {60, 2, 5}, {120, 2, 5}};
constexpr StepRow kOther[] = {{1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {10, 2, 5}, {20, 2, 5}, {50, 5, 2}};

// Positions beyond this many pixels are never drawn (nor converted to int).
constexpr double kPixelLimit = 1073741824.0;

// Rounds halves away from zero, so marks on both sides of zero are treated alike: 2.5 gives 3 and
// -2.5 gives -3. The value must fit an int.
int rulerRound(double v)
{
    return int(std::trunc(v >= 0 ? v + 0.5 : v - 0.5));
}

} // namespace

// Picks a round step whose ticks lie at most 70 pixels apart, or one unit if a unit is already
// larger than that. On false the step is not to be used. For pixels at zoom 1, n is 70, the row
// for 50 is taken, and its subdivisions are 10 and 5 pixels wide.
bool GetSteps(int unit, double ppu, int64_t& step, int& sub1, int& sub2)
{
    sub1 = sub2 = 1;
    step = 1;
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values.
    if (!(ppu > 0) || !std::isfinite(ppu))
        return false;
    const StepRow* table = kOther;
    size_t rows = sizeof(kOther) / sizeof(kOther[0]);
    if (unit == 4) {
        table = kPoints;
        rows = sizeof(kPoints) / sizeof(kPoints[0]);
    } else if (unit == 5) {
        table = kPicas;
        rows = sizeof(kPicas) / sizeof(kPicas[0]);
    }
    // Counted in double: at a resolution of a few billionths of a dot per
    // inch the number of units in 70 pixels leaves every integer type.
    double n = std::trunc(70 / ppu);
    // An infinite n would never fall below the limit in the loop that follows.
    if (!std::isfinite(n))
        return false;
    double mult = 1;
    // Large counts are reduced by tens until the table covers them. At zoom 0.05 in pixels n is
    // 1400 and the limit 100; two divisions leave 14 with mult 100, the row for 10 matches, and
    // the step is 1000 units or 50 pixels.
    const double limit = 10.0 * table[rows - 3].value;
    while (n > limit) {
        n = std::trunc(n / 10);
        mult *= 10;
    }
    const StepRow* row = nullptr;
    for (size_t i = rows; i-- > 0;)
        if (table[i].value <= n) {
            row = &table[i];
            break;
        }
    double s;
    if (row && row->value > 1) {
        s = row->value * mult;
        sub1 = row->sub1;
        sub2 = row->sub2;
    } else {
        // Reached when n is 0, 1 or 2, so nothing was divided, mult is 1 and the step is a single
        // unit.
        sub1 = row ? row->sub1 : 1;
        sub2 = row ? row->sub2 : 1;
        switch (unit) {
        case 1:
            // Single units get their customary fractions: sixteenths of an inch, tenths of a
            // centimetre or millimetre, and twelfths of a pica, which are points.
            sub1 = 4;
            sub2 = 4;
            break;
        case 2:
        case 3:
            sub1 = 2;
            sub2 = 5;
            break;
        case 5:
            sub1 = 4;
            sub2 = 3;
            break;
        default:
            break;
        }
        s = mult;
    }
    if (!(s <= 4611686018427387904.0)) // 2^62: labels stay exact 64-bit numbers
        return false;
    step = int64_t(s);
    return true;
}

// Gives the viewport pixels one unit takes, from zoom z and the image's dots per inch. At 300 dpi
// and zoom 0.5 an inch takes 150 pixels and a point 150 / 72, about 2.08. The unit numbers match
// the order of the ruler's actions.
double RulerPixelsPerUnit(int unit, double z, double dpi, double extent)
{
    switch (unit) {
    case 0:
        return z;
    case 1:
        return dpi * z;
    case 2:
        return dpi / 2.54 * z;
    case 3:
        return dpi / 25.4 * z;
    case 4:
        return dpi / 72 * z;
    case 5:
        return dpi / 6 * z;
    case 6:
        // extent is the image's length on screen, so the zoom is already in it. The fallback of 1
        // keeps an image without length from giving a zero unit.
        return extent <= 1e-6 ? 1.0 : 0.01 * extent;
    default:
        return 1.0;
    }
}

// P0 is where the scale's zero lies in the viewport, M the pixels between labelled ticks, L the
// viewport's length and o its start along the ruler. With P0 = 130, M = 50 and L = 100 the ticks
// are at -19, 31 and 81, labelled 3, 2 and 1 steps; labels carry no sign, so they count up on both
// sides of zero.
std::vector<RulerTick> RulerMajorTicks(double P0, double M, int64_t step, int L, int o)
{
    std::vector<RulerTick> ticks;
    // Less than a pixel between major ticks cannot come from a valid step;
    // it would only mean a loop over every pixel.
    if (!(M >= 1) || !std::isfinite(M) || !std::isfinite(P0))
        return ticks;
    // Tick k sits at P0 + 1 + k * M and is labelled k * step; the first one
    // lies just below the part's start. Each position is computed from k,
    // never accumulated, so that a scale of huge steps stays exact.
    double k = -(std::trunc(P0 / M) + 1);
    double pos = P0 + 1 + k * M;
    // In exact arithmetic the first tick is no further than two steps below the start; only
    // rounding with a very large P0 / M can lead here.
    if (pos < -2 * M) {
        k += std::floor((-M - pos) / M);
        pos = P0 + 1 + k * M;
    }
    // Starting below zero matters because that tick's subdivisions may reach into the visible
    // part. As M is at least 1, the guard of L + 8 leaves room for all ticks up to the end, and it
    // bounds the loop if rounding keeps pos from advancing.
    for (int guard = 0; pos < L + 1 && guard < L + 8; ++guard, k += 1, pos = P0 + 1 + k * M) {
        if (std::fabs(pos + o) > kPixelLimit)
            continue;
        ticks.push_back(RulerTick{int(std::trunc(pos + o)), std::fabs(k) * double(step)});
    }
    return ticks;
}

// Sends a copy of a mouse event with its position converted to the GPU widget's coordinates, which
// may lie outside that widget. sendEvent delivers at once and takes no ownership, so the event can
// live on the stack.
void ForwardMouseToGPU(ImageWindow* window, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QWidget* gpu = window ? window->GPUWidget() : nullptr;
    if (!gpu)
        return;
    QMouseEvent e(type, QPointF(gpu->mapFromGlobal(global)), QPointF(global), button, buttons, modifiers);
    QCoreApplication::sendEvent(gpu, &e);
}

void ForwardKeyToGPU(ImageWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* gpu = window ? window->GPUWidget() : nullptr;
    if (!gpu)
        return;
    // Only type, key and modifiers are carried over; the new event has no text and is not marked
    // as an auto-repeat.
    QKeyEvent e(type, key, modifiers);
    QCoreApplication::sendEvent(gpu, &e);
}

// ---------------------------------------------------------------- hand-over

void HandOverWidget::beginHandOver(QMouseEvent* e, Qt::CursorShape cursor, AbstractTool* tool)
{
    // Callers must have checked that window is set. The tool is installed before the press is
    // forwarded, since the press is delivered immediately and has to find it in place.
    dragging = true;
    setCursor(cursor);
    window->SetGuideTool(nullptr);
    window->SetGuideTool(tool);
    ForwardMouseToGPU(window, QEvent::MouseButtonPress, e->globalPos(), e->button(), e->buttons(), e->modifiers());
}

void HandOverWidget::mouseMoveEvent(QMouseEvent* e)
{
    // While the button is held Qt keeps sending the moves to the widget that got the press, even
    // with the mouse over the image, so they have to be passed on from here.
    if (dragging)
        ForwardMouseToGPU(window, QEvent::MouseMove, e->globalPos(), Qt::NoButton, e->buttons(), e->modifiers());
}

void HandOverWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (!dragging || e->button() != Qt::LeftButton)
        return;
    // Cleared before forwarding, so a leave event arising from the release cannot send a second
    // one.
    dragging = false;
    setCursor(Qt::ArrowCursor);
    ForwardMouseToGPU(window, QEvent::MouseButtonRelease, e->globalPos(), e->button(), e->buttons(), e->modifiers());
}

void HandOverWidget::leaveEvent(QEvent*)
{
    if (!dragging)
        return;
    dragging = false;
    setCursor(Qt::ArrowCursor);
    // Leaving in the middle of a drag ends it with a made-up left button release at the cursor's
    // position, so the tool is not left in its pressed state.
    ForwardMouseToGPU(window, QEvent::MouseButtonRelease, QCursor::pos(), Qt::LeftButton,
                      QApplication::mouseButtons(), QApplication::keyboardModifiers());
}

void HandOverWidget::keyPressEvent(QKeyEvent* e)
{
    ForwardKeyToGPU(window, QEvent::KeyPress, e->key(), e->modifiers());
}

void HandOverWidget::keyReleaseEvent(QKeyEvent* e)
{
    ForwardKeyToGPU(window, QEvent::KeyRelease, e->key(), e->modifiers());
}

// ---------------------------------------------------------------- Ruler

Ruler::Ruler(Qt::Orientation o, Assistant* a, QWidget* parent) : HandOverWidget(parent), orientation(o), assistant(a)
{
    setObjectName(o == Qt::Horizontal ? "HorizontalRuler" : "VerticalRuler");
    using Slot = void (Ruler::*)();
    // The index is the unit number used by setUnit, GetSteps and RulerPixelsPerUnit, and the texts
    // in RetranslateActions follow the same order. A change to one needs the same change in the
    // others.
    const Slot unitSlots[7] = {&Ruler::OnActionSetPixels_triggered,      &Ruler::OnActionSetInches_triggered,
                           &Ruler::OnActionSetCentimeters_triggered, &Ruler::OnActionSetMillimeters_triggered,
                           &Ruler::OnActionSetPoints_triggered,      &Ruler::OnActionSetPicas_triggered,
                           &Ruler::OnActionSetPercent_triggered};
    for (int i = 0; i < 7; ++i) {
        actions[i] = new QAction(this);
        actions[i]->setCheckable(true);
        connect(actions[i], &QAction::triggered, this, unitSlots[i]);
    }
    // Needs all the actions to exist, as it sets their texts without checking the pointers.
    RetranslateActions();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Ruler::showContextMenu);
}

// The table only marks the texts for translation; they are looked up at each call, so calling this
// again after a language change updates the menu.
void Ruler::RetranslateActions()
{
    static const char* const texts[7] = {QT_TRANSLATE_NOOP("Rulers", "Pixels"),
                                         QT_TRANSLATE_NOOP("Rulers", "Inches"),
                                         QT_TRANSLATE_NOOP("Rulers", "Centimeters"),
                                         QT_TRANSLATE_NOOP("Rulers", "Millimeters"),
                                         QT_TRANSLATE_NOOP("Rulers", "Points"),
                                         QT_TRANSLATE_NOOP("Rulers", "Picas"),
                                         QT_TRANSLATE_NOOP("Rulers", "Percent")};
    for (int i = 0; i < 7; ++i)
        actions[i]->setText(QCoreApplication::translate("Rulers", texts[i]));
}

void Ruler::setUnit(int unit)
{
    if (assistant)
        assistant->SetRulersUnit(unit);
}

void Ruler::showContextMenu(const QPoint& pos)
{
    QMenu menu(this);
    const int unit = assistant ? assistant->SchemeRulers().unit : 0;
    for (int i = 0; i < 7; ++i) {
        // Set afresh each time the menu opens, because triggering a checkable action toggles its
        // mark and the unit may have changed elsewhere.
        actions[i]->setChecked(i == unit);
        menu.addAction(actions[i]);
    }
    menu.exec(mapToGlobal(pos));
}

// Repaints the cached scale; the mouse marker is left to paintEvent.
void Ruler::Render()
{
    const RulersScheme& scheme = assistant->SchemeRulers();
    // At least one pixel each way, as a pixmap of zero size is null and cannot be painted on.
    cache = QPixmap(std::max(1, width()), std::max(1, height()));
    cache.fill(scheme.background);
    if (window) {
        QPainter p(&cache);
        const eSplitMode mode = eSplitMode(window->SplitMode());
        if (mode == SplitSingle || mode == SplitTabbed) {
            renderScale(p, window->VisibleMasterViewport(), 0);
        } else {
            const bool sw = window->SplitSwapped();
            // In a split view the slave comes first, left or on top, unless the sides are swapped.
            FastViewport* first = sw ? window->MasterViewport() : window->SlaveViewport();
            FastViewport* second = sw ? window->SlaveViewport() : window->MasterViewport();
            renderScale(p, first, 0);
            const bool along = (orientation == Qt::Horizontal) == (window->SplitDirection() == SplitHorizontal);
            // The second scale is needed only if this ruler runs along the direction of the split.
            // It starts past the first viewport and a gap of 3 pixels: after one 400 wide it
            // begins at 403. Across the split one scale serves both views.
            if (along && first && second)
                renderScale(p, second, (orientation == Qt::Horizontal ? first->width() : first->height()) + 3);
        }
    }
    dirty = false;
}

// Works out the scale for one viewport without painting. Each early return leaves drawn unset,
// which tells renderScale to skip the viewport. Without an image it assumes a zoom of 1 and a
// start at 0.
Ruler::ScaleLayout Ruler::Layout(FastViewport* vp, int o) const
{
    ScaleLayout out;
    if (!vp)
        return out;
    const bool horizontal = orientation == Qt::Horizontal;
    const RulersScheme& scheme = assistant->SchemeRulers();
    const ISize base = vp->BaseImageSize();
    const bool hasImage = base.width > 0 && base.height > 0;
    const double z = hasImage ? vp->ImageZoom() : 1.0;
    double S = 0, extent = 0;
    if (hasImage) {
        const DPoint a = vp->Image2Viewport(DPoint(0, 0));
        const DPoint b = vp->Image2Viewport(DPoint(base.width, base.height));
        S = horizontal ? a.x : a.y;
        extent = horizontal ? b.x - a.x : b.y - a.y;
    }
    const DPoint& dpi = assistant->GetRulersDPI();
    const double u = RulerPixelsPerUnit(scheme.unit, z, horizontal ? dpi.x : dpi.y, extent);
    const double s = Style::StyleManager::StyleScale();
    // Dividing by the style scale spaces the ticks wider on an enlarged interface: with u = 1 the
    // step is 50 units at scale 1, but 100 at scale 2. M below uses the undivided u, as the
    // positions are real pixels.
    if (!GetSteps(scheme.unit, u / s, out.step, out.sub1, out.sub2))
        return out;
    out.M = u * double(out.step);
    if (!(out.M > 0) || !std::isfinite(out.M))
        return out;
    const double O = horizontal ? assistant->Origin().x : assistant->Origin().y;
    // The origin is kept in image pixels, so it is scaled by the zoom before being added to the
    // image's start in the viewport.
    out.ticks = RulerMajorTicks(S + O * z, out.M, out.step, horizontal ? vp->width() : vp->height(), o);
    out.drawn = true;
    return out;
}

void Ruler::renderScale(QPainter& p, FastViewport* vp, int o)
{
    const ScaleLayout layout = Layout(vp, o);
    if (!layout.drawn)
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    const RulersScheme& scheme = assistant->SchemeRulers();
    const double s = Style::StyleManager::StyleScale();
    const double M = layout.M;
    const int sub1 = layout.sub1, sub2 = layout.sub2;
    const int thick = horizontal ? height() : width();
    const int L = horizontal ? vp->width() : vp->height();
    const int fontPx = std::max(1, int(std::trunc(10 * s)));
    QFont font = p.font();
    font.setPixelSize(fontPx);
    p.setFont(font);
    const QColor fg = scheme.foreground;
    QColor faded = fg;
    faded.setAlpha(85);
    const QRect part = horizontal ? QRect(o, 0, L, thick) : QRect(0, o, thick, L);
    // Keeps a label or tick at the end of one viewport's scale from running into the other's.
    p.setClipRect(part);
    // Stops one pixel short of the thickness, so painting the second scale does not wipe out the
    // base line the first one drew along the whole ruler.
    p.fillRect(horizontal ? QRect(o, 0, L, thick - 1) : QRect(0, o, thick - 1, L), scheme.background);

    auto line = [&](double a0, int c0, double a1, int c1) {
        // a: along the ruler, c: across it.
        if (horizontal)
            p.drawLine(QPointF(a0, c0), QPointF(a1, c1));
        else
            p.drawLine(QPointF(c0, a0), QPointF(c1, a1));
    };
    p.setPen(QPen(fg, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int t4 = int(std::trunc(4 * s)), t3 = int(std::trunc(3 * s));
    const double minor = M / sub1;
    const double fine = minor / sub2;
    const double baseline = std::trunc(std::trunc(10 * s) - 2 * s);
    for (const RulerTick& t : layout.ticks) {
        const int X = t.position;
        line(X, 0, X, thick - 1);
        // 9.0e15 lies just below 2^53, up to which a double holds every whole number exactly.
        const QString label = t.label < 9.0e15 ? QString::number(qint64(t.label)) : QString::number(t.label, 'f', 0);
        if (horizontal) {
            p.drawText(QPointF(X + 2, baseline), label);
        } else {
            // Turned by 270 degrees the text runs upwards, so it starts its own width below the
            // tick and ends 2.5 pixels under it.
            const double lw = p.fontMetrics().horizontalAdvance(label);
            p.save();
            p.translate(std::trunc(10 * s) - 2 * s, X + lw + 2.5);
            p.rotate(270);
            p.drawText(QPointF(0, 0), label);
            p.restore();
        }
        // Subdivisions past the part's end are clipped anyway; stopping there
        // also keeps a huge spacing from reaching an int conversion.
        const double end = o + L + 1;
        for (int i = 0; i < sub1; ++i) {
            // Marks are counted from the labelled tick. With M = 50, sub1 = 5 and sub2 = 2 there
            // are middle marks at 10, 20, 30 and 40 and fine ones halfway between. For i = 0 the
            // labelled tick already stands there, so only the fine marks are added.
            const double q = X + i * minor;
            if (q > end)
                break;
            if (i > 0) {
                const int a = rulerRound(q);
                line(a, thick - t4, a, thick - 1);
            }
            // Fine marks closer together than 3.5 pixels would merge into a solid band and are
            // left out.
            if (fine > 3.5 && sub2 > 1)
                for (int j = 1; j < sub2 && q + j * fine <= end; ++j) {
                    const int a = rulerRound(q + j * fine);
                    line(a, thick - t3, a, thick - 1);
                }
        }
    }
    // The gap and the base line drawn next reach beyond this viewport's part, so the clip has to
    // go first.
    p.setClipping(false);
    if (o != 0) {
        // Clears the gap before the second scale: for o = 403 it covers pixels 401 to 403. The
        // base line beneath stays.
        p.fillRect(horizontal ? QRect(o - 2, 0, 3, thick - 1) : QRect(0, o - 2, thick - 1, 3), scheme.background);
    } else {
        p.setPen(QPen(fg, 1));
        const int len = horizontal ? width() : height();
        line(0, thick - 1, len - 1, thick - 1);
        p.setPen(QPen(faded, 1));
        if (horizontal)
            p.drawLine(0, 0, 0, thick - 2);
        else
            p.drawLine(0, 0, thick - 2, 0);
    }
}

void Ruler::paintEvent(QPaintEvent*)
{
    if (!window)
        return;
    // The scale is redrawn only when marked dirty or resized; a moving mouse marker just needs the
    // pixmap copied again.
    if (dirty || cache.size() != size())
        Render();
    QPainter p(this);
    p.drawPixmap(0, 0, cache);
    p.setPen(QPen(assistant->SchemeRulers().marker, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The mouse position is kept in screen coordinates, and a coordinate of 0 means no marker is
    // drawn on that axis.
    const QPoint m = mapFromGlobal(QPoint(mouse.x, mouse.y));
    if (orientation == Qt::Horizontal) {
        if (mouse.x != 0)
            p.drawLine(m.x(), 0, m.x(), height() - 1);
    } else if (mouse.y != 0) {
        p.drawLine(0, m.y(), width() - 1, m.y());
    }
}

void Ruler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !window || !assistant->GetEnableGuideTool() || !assistant->GetGuideTool())
        return;
    FastViewport* master = window->MasterViewport();
    if (!master || master->isHidden())
        return;
    // Set before the hand-over, because the forwarded press reaches the guide tool before
    // beginHandOver returns.
    assistant->SetGuideOrient(int(orientation));
    beginHandOver(e, orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor, assistant->GetGuideTool());
}

// ---------------------------------------------------------------- origin tool

SetOriginTool::SetOriginTool(Assistant* a) : assistant(a)
{
    // Shape 1 becomes the vertical line and shape 2 the horizontal one; the ids must match those
    // used in resetLines and the mouse handlers.
    crosshair.BeginConstruct(Contrast, 1.f, false, GPU::Decoration::Priority4);
    crosshair.DrawLine(0, 0, 0, 0, true, 1);
    crosshair.DrawLine(0, 0, 0, 0, true, 2);
    crosshair.EndConstruct();
}

// The viewport must not keep a crosshair that is about to be destroyed along with the tool.
SetOriginTool::~SetOriginTool()
{
    if (connectedViewport)
        connectedViewport->Disconnect(&crosshair);
}

// Moves the crosshair to the viewport that is now active, or takes it off if there is no window.
// If the active index has no viewport, connectedIndex stays at NoIndex and the next call with a
// valid index tries again.
void SetOriginTool::followActive()
{
    ImageWindow* w = Window();
    const eSplitIndex active = w ? w->ActiveViewportIndex() : NoIndex;
    if (active == connectedIndex)
        return;
    if (connectedViewport)
        connectedViewport->Disconnect(&crosshair);
    connectedViewport = nullptr;
    connectedIndex = NoIndex;
    if (FastViewport* vp = w ? w->Viewport(active) : nullptr) {
        vp->Connect(&crosshair, GPU::InsertAbove, nullptr);
        connectedViewport = vp;
        connectedIndex = active;
    }
}

void SetOriginTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    followActive();
}

void SetOriginTool::OnDisconnectImageWindow()
{
    if (connectedViewport)
        connectedViewport->Disconnect(&crosshair);
    connectedViewport = nullptr;
    connectedIndex = NoIndex;
    pressed = false;
    AbstractTool::OnDisconnectImageWindow();
}

// Shrinks both lines to a point instead of hiding the decoration, so nothing of the crosshair
// remains across the view.
void SetOriginTool::resetLines()
{
    crosshair.BeginUpdate();
    crosshair.UpdateLine(1, 0, 0, 0, 0);
    crosshair.UpdateLine(2, 0, 0, 0, 0);
    crosshair.EndUpdate();
}

// Turns a mouse position into the image point to use and the viewport point to draw. Shift takes
// precedence over Ctrl, which turns off snapping to guides. With no viewport connected both
// results are simply the mouse position.
void SetOriginTool::target(const IPoint& pos, QFlags<Qt::KeyboardModifier> mods, DPoint& image, DPoint& view)
{
    const FastViewport* vp = connectedViewport;
    view = DPoint(pos.x, pos.y);
    image = vp ? vp->Viewport2Image(view) : view;
    if (!vp)
        return;
    if (mods & Qt::ShiftModifier) {
        // Cuts down to multiples of 10 image pixels, so (237.8, 44.2) gives (230, 40). view is
        // then recomputed to make the crosshair show the point that will really be used.
        image = DPoint(std::trunc(image.x / 10) * 10, std::trunc(image.y / 10) * 10);
        view = vp->Image2Viewport(image);
    } else if (!(mods & Qt::ControlModifier) && CanSnap()) {
        const DPoint d = SnapToGuides(image);
        image = DPoint(image.x + d.x, image.y + d.y);
        view = vp->Image2Viewport(image);
    }
}

void SetOriginTool::OnMousePress(const IPoint&, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier>,
                                 Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !Window())
        return;
    followActive();
    pressed = true;
    handled = true;
    // The old lines are collapsed before the crosshair becomes visible, so it does not flash up
    // where the last drag left it.
    crosshair.BeginUpdate();
    crosshair.UpdateLine(1, 0, 0, 0, 0);
    crosshair.UpdateLine(2, 0, 0, 0, 0);
    crosshair.SetVisible(true);
    crosshair.EndUpdate();
    // Paired with EndSnapping on release; holding Shift in between ends snapping, and letting go
    // begins it again.
    BeginSnapping();
}

void SetOriginTool::OnMouseMove(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier> mods,
                                bool& handled, unsigned long, const TabletInfo*)
{
    if (!Window())
        return;
    followActive();
    handled = true;
    lastMouse = pos;
    DPoint image, view;
    // The lines span the whole viewport through the adjusted point, not through the raw mouse
    // position, so snapping is visible while dragging.
    target(pos, mods, image, view);
    const FastViewport* vp = connectedViewport;
    const double w = vp ? vp->width() : 0, h = vp ? vp->height() : 0;
    crosshair.BeginUpdate();
    crosshair.UpdateLine(1, view.x, 0, view.x, h);
    crosshair.UpdateLine(2, 0, view.y, w, view.y);
    crosshair.EndUpdate();
}

void SetOriginTool::OnMouseRelease(const IPoint& pos, QFlags<Qt::MouseButton>, QFlags<Qt::KeyboardModifier> mods,
                                   Qt::MouseButton button, bool& handled, unsigned long, const TabletInfo*)
{
    ImageWindow* w = Window();
    if (button != Qt::LeftButton || !w || !pressed)
        return;
    followActive();
    pressed = false;
    handled = true;
    DPoint image, view;
    target(pos, mods, image, view);
    const FastViewport* vp = connectedViewport;
    // A release outside the viewport, judged after snapping, leaves the origin as it was, but the
    // clean-up below still runs.
    if (vp && view.x >= 0 && view.y >= 0 && view.x < vp->width() && view.y < vp->height()) {
        // The origin is a whole image pixel: 12.6 becomes 13. The rulers and both grids are then
        // refreshed, as they are drawn from it.
        assistant->SetOrigin(IPoint(int(std::trunc(image.x + 0.5)), int(std::trunc(image.y + 0.5))));
        assistant->RefreshRulers();
        assistant->RedrawGrid(MasterIndex);
        assistant->RedrawGrid(SlaveIndex);
    }
    resetLines();
    EndSnapping();
    // Done last through the saved pointer, since removing the tool may disconnect it from the
    // window.
    w->SetGuideTool(nullptr);
}

void SetOriginTool::OnMouseWheel(const IPoint& pos, QFlags<Qt::MouseButton> buttons,
                                 QFlags<Qt::KeyboardModifier> mods, int delta, Qt::Orientation, bool& handled,
                                 unsigned long time)
{
    if (!pressed)
        return;
    // The wheel changes the snap shift during a drag; replaying the move at the same position then
    // brings the crosshair up to date.
    CreateSnapShift(delta, bool(mods & Qt::ShiftModifier));
    bool h = false;
    OnMouseMove(pos, buttons, mods, h, time, nullptr);
    handled = true;
}

void SetOriginTool::OnKeyPress(unsigned int key, QFlags<Qt::KeyboardModifier> mods, bool, bool& handled,
                               unsigned long time)
{
    if (!pressed)
        return;
    // Shift replaces guide snapping with steps of 10 pixels. The last move is replayed with the
    // new modifiers, so the crosshair reacts without the mouse moving.
    if (key == Qt::Key_Shift)
        EndSnapping();
    bool h = false;
    OnMouseMove(lastMouse, Qt::LeftButton, mods, h, time, nullptr);
    handled = true;
}

void SetOriginTool::OnKeyRelease(unsigned int key, QFlags<Qt::KeyboardModifier> mods, bool, bool& handled,
                                 unsigned long time)
{
    if (!pressed)
        return;
    // The counterpart of the key press: guide snapping resumes before the move is replayed, so
    // target can already use it.
    if (key == Qt::Key_Shift)
        BeginSnapping();
    bool h = false;
    OnMouseMove(lastMouse, Qt::LeftButton, mods, h, time, nullptr);
    handled = true;
}

// ---------------------------------------------------------------- corner

CornerWidget::CornerWidget(Assistant* a, QWidget* parent) : HandOverWidget(parent), assistant(a), originTool(a)
{
    setObjectName("RulersCorner");
}

CornerWidget::~CornerWidget()
{
    // The origin tool may still be the window's local tool.
    if (window && window->IsLocalTool() && window->LocalTool() == &originTool)
        window->SetGuideTool(nullptr);
}

void CornerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), assistant->SchemeRulers().background);
}

// Puts the origin back on the image's top left pixel. Overriding this handler also matters for the
// drag, as Qt's default one would call mousePressEvent and start another hand-over.
void CornerWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    assistant->SetOrigin(IPoint(0, 0));
    assistant->RefreshRulers();
    assistant->RedrawGrid(MasterIndex);
    assistant->RedrawGrid(SlaveIndex);
}

void CornerWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !window)
        return;
    // originTool is a member of this widget, so the window holds a pointer into the corner until
    // the tool is removed on release or by the destructor.
    beginHandOver(e, Qt::CrossCursor, &originTool);
}

} // namespace DataView
} // namespace Ombri
