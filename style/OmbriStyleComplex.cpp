// OmbriStyle: complex controls, their sub-control rectangles and hit tests.

#include <cmath>

#include <QAbstractSpinBox>
#include <QImage>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include "style/OmbriStyle.h"
#include "style/OmbriStyle_p.h"
#include "style/StyleOptions.h"

namespace Ombri {
namespace Style {

using detail::mix;

namespace {

// Decides which path drawToolButton takes: these four shape names get the program's own
// large-button drawing, and any other value, an empty one included, goes to QCommonStyle with an
// adjusted palette. The match is exact and case-sensitive.
bool largeToolShape(const QString& shape)
{
    return shape == QLatin1String(ombriShapeNone) || shape == QLatin1String(ombriShapeTool)
           || shape == QLatin1String(ombriShapeToolBtn) || shape == QLatin1String(ombriShapeAbout);
}

// The glow behind a hovered text-only tool button: transparent over the
// text's ink, a soft ring of BrightText around it up to `l` pixels away.
// One 32-bit pixel per pixel of `mask` (ARGB32, alpha read only).
QImage makeGlow(const QImage& mask, int l, const QColor& colour)
{
    const int w = mask.width(), h = mask.height();
    QImage glow(w, h, QImage::Format_ARGB32);
    glow.fill(Qt::transparent);
    // One flag byte per pixel, row by row, so the search below tests ink without unpacking an
    // alpha for each of its many reads.
    std::vector<unsigned char> ink(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        // Faint antialiased fringe with alpha below 21 of 255 does not count as ink. Such pixels
        // can therefore receive glow, which keeps the ring close to the visible strokes.
        for (int x = 0; x < w; ++x)
            ink[size_t(y) * w + x] = qAlpha(row[x]) >= 21;
    }
    // Distances stay squared until the last step, so the limit is squared too. With l = 5 it is
    // 36: the glow has faded to nothing at distance 6, one pixel past the search window.
    const double reach = double(l + 1) * (l + 1);
    for (int y = 0; y < h; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(glow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Ink pixels keep the transparent fill, so the glow adds no colour under the solid
            // parts of the text drawn over it later.
            if (ink[size_t(y) * w + x])
                continue;
            // m is the squared distance to the nearest ink found so far. The start value stands
            // for none found: it lies above reach for any l below 999, so a pixel with no ink in
            // its window fails the range test below and stays transparent.
            int m = 1000000;
            // The window is a square of side 2l + 1 clipped to the image, so pixels at the border
            // read no memory outside the ink array.
            for (int yy = qMax(0, y - l); yy <= qMin(h - 1, y + l); ++yy) {
                const unsigned char* irow = &ink[size_t(yy) * w];
                const int dy2 = (yy - y) * (yy - y);
                // A row that is already at least as far away as the best hit cannot improve it.
                // This has to skip rather than stop, because the rows above y come nearer as yy
                // grows.
                if (dy2 >= m)
                    continue;
                for (int xx = qMax(0, x - l); xx <= qMin(w - 1, x + l); ++xx) {
                    if (irow[xx]) {
                        const int d = dy2 + (xx - x) * (xx - x);
                        if (d < m)
                            m = d;
                    }
                }
            }
            // The square window reaches further at its corners than along its sides. Comparing
            // with reach cuts them off: with l = 5 an offset of (5, 4) gives 41, not below 36, so
            // the ring stays round.
            if (m > 0 && m < reach) {
                // The strength rises to a peak half way out and falls again, and squaring f
                // softens both flanks. With reach 36, m = 9 gives a ratio of 0.5, f = 1 and alpha
                // 128, while m = 1 and m = 25 both give f = 1/3 and alpha 14.
                const double f = 1.0 - 2.0 * std::fabs(0.5 - std::sqrt(m / reach));
                const int alpha = int(std::lround(128.0 * f * f));
                // The colour is written unpremultiplied, as Format_ARGB32 expects. A premultiplied
                // image format would need the channels scaled by alpha first.
                out[x] = qRgba(colour.red(), colour.green(), colour.blue(), alpha);
            }
        }
    }
    return glow;
}

} // namespace

// The two scope objects live until drawComplexImpl returns, so they span each of its branches and
// early returns. Drawing code added there needs no cleanup at its own exits for what these two
// cover.
void OmbriStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    detail::FakeEnable fake(option, widget);
    detail::PainterSaver saver(painter);
    drawComplexImpl(control, option, painter, widget);
}

// Picks the drawing by control and casts the option to the type that control needs. When the cast
// fails for a control handled here, nothing is drawn and the base class is not asked; controls
// unknown to this style go to QCommonStyle. The rectangles come from subControlRect, which
// hitTestComplexControl uses as well, so drawing and mouse handling agree on where the parts are.
void OmbriStyle::drawComplexImpl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (!option)
        return;
    const QPalette& pal = option->palette;
    const QRect rect = option->rect;
    switch (control) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(pal.color(QPalette::Base));
            // A one-pixel outline extends one pixel past the rectangle's width and height, so the
            // rectangle is shrunk by one to keep the right and bottom lines inside the widget. The
            // same adjustment recurs for the other outlined boxes here.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            for (SubControl sc : {SC_SpinBoxUp, SC_SpinBoxDown}) {
                if (!(spin->subControls & sc))
                    continue;
                const bool up = sc == SC_SpinBoxUp;
                const QRect u = subControlRect(CC_SpinBox, spin, sc, widget);
                // A button counts as usable when the whole box is enabled and a step in its
                // direction is still possible. At the maximum, the up button is therefore drawn
                // disabled while the down button looks normal.
                const bool stepOn = (spin->state & State_Enabled)
                                    && (spin->stepEnabled & (up ? QAbstractSpinBox::StepUpEnabled
                                                                : QAbstractSpinBox::StepDownEnabled));
                // The state flags describe the whole spin box. Testing the active sub-control
                // limits the pressed and hovered looks to the one button the mouse is on.
                const bool isActive = spin->activeSubControls & sc;
                const bool pressed = isActive && (spin->state & (State_Sunken | State_On));
                const bool hovered = isActive && (spin->state & State_MouseOver);
                const QColor shadow = pal.color(QPalette::Shadow);
                const QColor fill = !stepOn ? shadow.darker(120)
                                    : pressed ? shadow.lighter(130)
                                    : hovered ? shadow.lighter(110) : shadow;
                QColor a = pal.color(stepOn ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
                if (stepOn && hovered)
                    a = a.lighter(pressed ? 130 : 110);
                painter->save();
                // Both rectangles below overshoot u by one row on the side where the buttons meet:
                // the upper one's bottom line and the lower one's top line. The clip removes those
                // two lines, so the halves join without a divider.
                painter->setClipRect(u, Qt::IntersectClip);
                painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
                painter->setBrush(fill);
                if (up)
                    painter->drawRect(QRect(QPoint(u.left(), u.top()), QPoint(u.right() - 1, u.bottom())));
                else
                    painter->drawRect(QRect(QPoint(u.left(), u.top() - 1), QPoint(u.right() - 1, u.bottom() - 1)));
                painter->setPen(a);
                // The arrows are nudged from the centre towards the shared edge by truncated
                // amounts: at scale 1 the up arrow moves 1 pixel down and the down arrow 0, at
                // scale 2 they move 2 and 1.
                const int cx = (u.left() + u.right()) / 2, cy = (u.top() + u.bottom()) / 2;
                if (up)
                    detail::drawLineArrow(painter, QPoint(cx, cy + int(m_scale)), scaled(3), 0, -1);
                else
                    detail::drawLineArrow(painter, QPoint(cx, cy - int(m_scale / 2)), scaled(3), 0, 1);
                painter->restore();
            }
        }
        return;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(pal.color(QPalette::Base));
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            const QRect a = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            const bool enabled = combo->state & State_Enabled;
            const bool down = combo->state & (State_Sunken | State_On);
            const bool hovered = combo->state & State_MouseOver;
            const QColor shadow = pal.color(QPalette::Shadow);
            const QColor fill = !enabled ? shadow.darker(120)
                                : down ? shadow.lighter(130)
                                : hovered ? shadow.lighter(110) : shadow;
            QColor arrow = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
            if (enabled && hovered)
                arrow = arrow.lighter(down ? 130 : 110);
            // The Midlight pen set for the outer box is still active here and outlines the arrow
            // button as well. The pen may change to the arrow colour once that rectangle is drawn,
            // not before.
            painter->setBrush(fill);
            painter->drawRect(a.adjusted(0, 0, -1, -1));
            painter->setPen(arrow);
            detail::drawLineArrow(painter,
                                  QPoint((a.left() + a.right()) / 2, (a.top() + a.bottom()) / 2 + scaled(2)),
                                  scaled(4), 0, 1);
        }
        return;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            QStyleOptionSlider copy(*bar);
            // An empty range has nothing to scroll, so the bar is drawn as disabled.
            // subControlRect then returns a null slider rectangle, and the two page areas meet at
            // the middle of the bar.
            if (copy.minimum == copy.maximum)
                copy.state &= ~State_Enabled;
            const State state = copy.state;
            // The slider comes last on purpose: the two page areas run beneath it and meet under
            // its middle, so drawing it earlier would let them paint over it.
            static const struct {
                SubControl sc;
                ControlElement ce;
            } parts[] = {{SC_ScrollBarSubLine, CE_ScrollBarSubLine}, {SC_ScrollBarAddLine, CE_ScrollBarAddLine},
                         {SC_ScrollBarSubPage, CE_ScrollBarSubPage}, {SC_ScrollBarAddPage, CE_ScrollBarAddPage},
                         {SC_ScrollBarFirst, CE_ScrollBarFirst},     {SC_ScrollBarLast, CE_ScrollBarLast},
                         {SC_ScrollBarSlider, CE_ScrollBarSlider}};
            for (const auto& part : parts) {
                if (!(bar->subControls & part.sc))
                    continue;
                // The copy was narrowed to one part by the previous round. subControlRect needs
                // the rectangle of the whole bar and reads the enabled flag, so both are restored
                // before it is called.
                copy.rect = bar->rect;
                copy.state = state;
                const QRect r = subControlRect(CC_ScrollBar, &copy, part.sc, widget);
                if (!r.isValid())
                    continue;
                copy.rect = r;
                // Hover and pressed flags are kept for the part under the mouse alone; otherwise
                // hovering over the slider would light up the arrows and page areas too.
                if (!(bar->activeSubControls & part.sc))
                    copy.state &= ~(State_Sunken | State_MouseOver);
                drawControl(part.ce, &copy, painter, widget);
            }
        }
        return;
    case CC_Slider:
        drawSliderControl(option, painter, widget);
        return;
    case CC_ToolButton:
        drawToolButton(option, painter, widget);
        return;
    case CC_GroupBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            const QRect t = proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
            const QRect c = proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxCheckBox, widget);
            if (box->subControls & SC_GroupBoxFrame) {
                painter->save();
                QStyleOptionFrame frame;
                // Copies the base fields, such as state, palette and direction. The frame's own
                // fields are then set one by one, and the rectangle is replaced by that of the
                // frame.
                frame.QStyleOption::operator=(*box);
                frame.features = box->features;
                frame.lineWidth = box->lineWidth;
                frame.midLineWidth = box->midLineWidth;
                frame.rect = proxy()->subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
                // The frame is clipped out where the title stands, so its line does not run
                // through the text. With a check box, box and label are cut as one piece, widened
                // by 4 pixels on the side where reading starts: the left, or the right in
                // right-to-left layouts.
                QRegion region(box->rect);
                if (!box->text.isEmpty()) {
                    if (box->subControls & SC_GroupBoxCheckBox) {
                        QRect both = c.united(t);
                        if (box->direction == Qt::RightToLeft)
                            both.setRight(both.right() + 4);
                        else
                            both.setLeft(both.left() - 4);
                        region -= both;
                    } else {
                        region -= t;
                    }
                }
                painter->setClipRegion(region, Qt::IntersectClip);
                proxy()->drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
                painter->restore();
            }
            if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
                painter->save();
                const bool coloured = box->textColor.isValid();
                // A colour given in the option is put in the pen and NoRole is passed further
                // down, so no palette role is named to replace it. Without one, the text uses
                // WindowText.
                if (coloured)
                    painter->setPen(box->textColor);
                QFont font = widget ? widget->font() : painter->font();
                // The weight must match the one subControlRect measures with; a wider font here
                // would no longer fit the label rectangle computed there.
                font.setWeight(75);
                painter->setFont(font);
                int flags = int(box->textAlignment) | Qt::TextShowMnemonic | Qt::AlignHCenter;
                if (!styleHint(SH_UnderlineShortcut, option, widget))
                    flags |= Qt::TextHideMnemonic;
                proxy()->drawItemText(painter, t, flags, pal, box->state & State_Enabled, box->text,
                                      coloured ? QPalette::NoRole : QPalette::WindowText);
                if (box->state & State_HasFocus) {
                    QStyleOptionFocusRect focus;
                    focus.QStyleOption::operator=(*box);
                    focus.rect = t;
                    proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
                }
                painter->restore();
            }
            if (box->subControls & SC_GroupBoxCheckBox) {
                QStyleOptionButton check;
                check.QStyleOption::operator=(*box);
                check.rect = c;
                proxy()->drawPrimitive(PE_IndicatorCheckBox, &check, painter, widget);
            }
        }
        return;
    default:
        // The news button's value comes from the program's own GUI namespace, so it is compared
        // here instead of appearing as a case among Qt's controls.
        if (control == GUI::CC_NewsButton) {
            const auto* news = qstyleoption_cast<const GUI::StyleOptionNewsButton*>(option);
            // Another option type carries no icon: nothing to draw.
            if (!news || news->icon.isNull())
                return;
            // The first match wins: disabled, then pressed, then hovered. Highlighting is
            // independent of that and picks the icon's On image, so each mode can appear with
            // either image.
            const QIcon::Mode mode = !(news->state & State_Enabled) ? QIcon::Disabled
                                     : news->down ? QIcon::Selected
                                     : (news->state & State_MouseOver) ? QIcon::Active : QIcon::Normal;
            news->icon.paint(painter, rect, Qt::AlignCenter, mode, news->highlighted ? QIcon::On : QIcon::Off);
            return;
        }
        QCommonStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
}

// Draws ticks, then the groove, then the handle, so each later part covers the earlier ones. The
// ticks use the same travel length and handle length as subControlRect, so in a slider that is not
// upside down each tick lines up with the handle's middle at that value.
void OmbriStyle::drawSliderControl(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    const QPalette& pal = slider->palette;
    const int g = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    if (g > 0 && (slider->subControls & SC_SliderTickmarks)) {
        const int len = pixelMetric(PM_SliderLength, slider, widget);
        const int avail = pixelMetric(PM_SliderSpaceAvailable, slider, widget);
        const qint64 minimum = slider->minimum, maximum = slider->maximum;
        qint64 interval = slider->tickInterval;
        // With no interval set, ticks follow the single step when it spans more than 2 pixels of
        // travel, otherwise the page step. For 0 to 100 over 100 pixels, a single step of 1 covers
        // 1 pixel, so the page step is used.
        if (interval < 1) {
            const int single = sliderPositionFromValue(slider->minimum, slider->maximum, slider->singleStep, avail)
                               - sliderPositionFromValue(slider->minimum, slider->maximum, 0, avail);
            interval = single > 2 ? slider->singleStep : slider->pageStep;
        }
        // The interval may still be zero or negative if the step itself is. The loop below would
        // then never advance past its limit.
        interval = qMax<qint64>(interval, 1);
        const QColor tick = Skin::getColor(Skin::NavigatorTicks, QColor(179, 179, 179, 255));
        const QColor window = pal.color(QPalette::Window);
        const double inset = 3 * m_scale;
        // 64-bit walk: max + 1 and v + interval overflow int near INT_MAX.
        for (qint64 v = minimum; v <= maximum + 1; v += interval) {
            // The walk runs one past the maximum and is clamped here, so a range such as 0 to 99
            // with interval 10 gets its last tick: v = 100 becomes 99. Without the extra step the
            // ticks would end at 90.
            const qint64 value = qMin(v, maximum);
            const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, int(value), avail);
            // A slider whose range is empty has full-length ticks (the taper
            // would divide by zero).
            const double t = maximum > minimum ? double(maximum - value) * (g - inset) / double(maximum - minimum) : 0.0;
            // Ticks grow from nothing at the minimum to full length at the maximum. With g = 9,
            // inset = 3 and a range of 0 to 10, t is 6, 3 and 0 for the values 0, 5 and 10, so a
            // tick above the groove ends 3, 6 and 9 pixels away from it, having started at 3.
            const int k = int(t);
            QPoint end;
            painter->setPen(tick);
            if (horizontal) {
                const int x = pos + len / 2 + groove.left();
                if (slider->tickPosition & QSlider::TicksAbove) {
                    end = QPoint(x, groove.top() - g + k);
                    painter->drawLine(QPoint(x, int(groove.top() - inset)), end);
                }
                if (slider->tickPosition & QSlider::TicksBelow) {
                    end = QPoint(x, groove.bottom() + g - k);
                    painter->drawLine(QPoint(x, int(groove.bottom() + inset)), end);
                }
            } else {
                const int y = pos + len / 2 + groove.top();
                if (slider->tickPosition & QSlider::TicksLeft) {
                    end = QPoint(groove.left() - g + k, y);
                    painter->drawLine(QPoint(int(groove.left() - inset), y), end);
                }
                if (slider->tickPosition & QSlider::TicksRight) {
                    end = QPoint(groove.right() + g - k, y);
                    painter->drawLine(QPoint(int(groove.right() + inset), y), end);
                }
            }
            // Truncating t to k would make the taper climb in whole-pixel jumps. The lost
            // fraction, as a percentage, sets the blend of tick and window colour at the tick's
            // end: t = 2.5 gives k = 2 and a blend of 50.
            painter->setPen(mix(window, tick, int((t - k) * 100)));
            painter->drawPoint(end);
            if (interval == 1 && v == maximum + 1)
                break;
        }
    }
    if (slider->subControls & SC_SliderGroove) {
        QBrush brush = pal.brush(QPalette::Button);
        // The groove brush exists from version 2 of the option on, so the version is tested before
        // the cast. A fully transparent solid brush counts as not set and falls back to the Button
        // brush; a gradient or pattern is used as it is.
        if (slider->version >= 2) {
            const QBrush own = static_cast<const GUI::StyleOptionSliderV2*>(slider)->grooveBrush;
            brush = (own.style() == Qt::SolidPattern && own.color().alpha() == 0) ? pal.brush(QPalette::Button) : own;
        }
        painter->setPen(pal.color(QPalette::Midlight));
        painter->setBrush(brush);
        painter->drawRect(groove.adjusted(0, 0, -1, -1));
    }
    if (slider->subControls & SC_SliderHandle) {
        const bool enabled = slider->state & State_Enabled;
        QColor frame = extendedPalette()->getColor(Skin::SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
        if (!enabled)
            frame = mix(frame, pal.color(QPalette::Active, QPalette::Window), 75);
        QColor fill = pal.color(QPalette::Button).lighter(enabled ? 120 : 105);
        // Hovering over the groove does not light the handle: the handle itself must be the active
        // part. Pressing strengthens the effect from 110 to 120, and a press without hover changes
        // nothing.
        if ((slider->state & State_MouseOver) && enabled && (slider->activeSubControls & SC_SliderHandle))
            fill = fill.lighter((slider->state & (State_Sunken | State_On)) ? 120 : 110);
        const QRect h = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
        // The handle's rectangle is as thick as the whole control, but the box drawn in a
        // horizontal slider is as thick as the groove. With thicknesses 20 and 14, f is 3 and the
        // outline covers rows 3 to 16 of 20, which are 14 rows.
        const int f = (pixelMetric(PM_SliderThickness, slider, widget)
                       - pixelMetric(PM_SliderControlThickness, slider, widget)) / 2;
        const QRect box(QPoint(h.left(), h.top() + f), QPoint(h.right() - 1, h.bottom() - f - 1));
        painter->setPen(frame);
        painter->setBrush(fill);
        painter->drawRect(box);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        // Three grip lines mark the handle, one in the middle and one d pixels to each side. For a
        // horizontal handle from 0 to 10 at scale 1 they stand at x = 5, 7 and 3. a keeps them
        // clear of the frame as the scale grows.
        const int a = int(m_scale / 2), d = scaled(2);
        if (horizontal) {
            const int mx = (h.left() + h.right() - 1) / 2 + 1;
            for (int x : {mx, mx + d, mx - d})
                painter->drawLine(x, box.top() + a + 1, x, box.bottom() - a);
        } else {
            const int my = (box.top() + box.bottom()) / 2 + 1;
            for (int y : {my, my + d, my - d})
                painter->drawLine(h.left() + a + 1, y, h.right() - 1 - a, y);
        }
    }
}

// Takes one of three paths: scroll buttons of a tab bar are drawn in full and return, shapes
// outside largeToolShape go to QCommonStyle, and the large buttons continue with background, glow,
// icon, text and finally the menu arrow.
void OmbriStyle::drawToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool)
        return;
    const QPalette& pal = tool->palette;
    const bool enabled = tool->state & State_Enabled;
    const bool hovered = tool->state & State_MouseOver;
    const auto* button = qobject_cast<const QToolButton*>(widget);

    // Scroll buttons of a tab bar.
    if (button && widget->parentWidget() && qobject_cast<const QTabBar*>(widget->parentWidget())
        && button->arrowType() != Qt::NoArrow) {
        QRect r = tool->rect;
        // One pixel on each axis makes room for the outline. The second one on the longer axis
        // leaves a one-pixel gap at the bottom of a tall button, or at the right of one at least
        // as wide as it is high.
        if (r.width() < r.height())
            r.adjust(0, 0, -1, -2);
        else
            r.adjust(0, 0, -2, -1);
        QColor a = extendedPalette()->getColor(Skin::SliderArrow, pal.color(QPalette::BrightText));
        const QColor window = widget->palette().color(QPalette::Window);
        const int v = (tool->state & (State_Sunken | State_On)) ? 120 : 110;
        if (enabled) {
            if (hovered)
                a = a.lighter(v);
        } else {
            a = mix(a, window, 50);
        }
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(hovered && enabled ? window.lighter(v) : window);
        painter->drawRect(r);
        // The preset direction is up, which is what the default case relies on; NoArrow was ruled
        // out by the condition above. The same pair also shifts the arrow from the centre towards
        // where it points.
        int dx = 0, dy = -1;
        switch (button->arrowType()) {
        case Qt::DownArrow: dx = 0; dy = 1; break;
        case Qt::LeftArrow: dx = -1; dy = 0; break;
        case Qt::RightArrow: dx = 1; dy = 0; break;
        default: break;
        }
        const QPoint centre = r.center();
        painter->setPen(a);
        detail::drawLineArrow(painter, QPoint(centre.x() + dx * scaled(2), centre.y() + dy * scaled(2)), scaled(4), dx, dy);
        return;
    }

    const QString shape = detail::shapeOf(widget);
    if (!largeToolShape(shape)) {
        // The option is const, so colour changes go into a copy. Hovering switches the text to
        // HighlightedText. The Dark role of a button with a menu changes too: in a top bar
        // whenever the button is enabled, in a tool bar just while it is hovered.
        QStyleOptionToolButton copy(*tool);
        if (enabled && hovered)
            copy.palette.setBrush(QPalette::ButtonText, pal.brush(QPalette::HighlightedText));
        const QString parentShape = widget ? detail::shapeOf(widget->parentWidget()) : QString();
        if (enabled && (tool->features & QStyleOptionToolButton::HasMenu)
            && (parentShape == QLatin1String(ombriShapeTopBar)
                || (parentShape == QLatin1String(ombriShapeToolBar) && hovered)))
            copy.palette.setBrush(QPalette::Dark, pal.brush(QPalette::HighlightedText));
        QCommonStyle::drawComplexControl(CC_ToolButton, &copy, painter, widget);
        return;
    }

    // The program's large tool buttons.
    const QRect r = tool->rect;
    const QSize iconSize = tool->icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
    const bool none = shape == QLatin1String(ombriShapeNone);
    const bool about = shape == QLatin1String(ombriShapeAbout);
    // Two of the four shapes normally have no panel. They get one when there is neither icon nor
    // text, as nothing else would show the button; otherwise their background is filled if the
    // widget asks for it. A null icon reports an invalid size, which is what the test uses.
    if (!none && !about)
        drawPrimitive(PE_PanelButtonTool, tool, painter, widget);
    else if (!iconSize.isValid() && tool->text.isEmpty())
        drawPrimitive(PE_PanelButtonTool, tool, painter, widget);
    else if (widget && widget->autoFillBackground())
        painter->fillRect(r, widget->palette().color(QPalette::Window));

    // The glow radius rounds to the nearest pixel, unlike scaled(): 5 at scale 1 and 8 at scale
    // 1.5, where truncation would give 7. The text offsets, the cache key and makeGlow must share
    // this one value.
    const int l = int(5 * m_scale + 0.5);
    const bool wrap = widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
    // With glowAdjusted the text makes room for the glow: it ends (l + 1) / 2 pixels higher and,
    // when wrapping, starts l pixels further in. The mask below repeats this geometry and these
    // flags from origin 0; change one without the other and the glow no longer sits behind the
    // letters.
    const auto drawText = [&](bool glowAdjusted) {
        if (tool->text.isEmpty())
            return;
        if (about) {
            QPalette white = pal;
            white.setColor(QPalette::ButtonText, Qt::white);
            drawItemText(painter, QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() - scaled(10))),
                         Qt::AlignHCenter | Qt::AlignBottom, white, enabled, tool->text, QPalette::ButtonText);
            return;
        }
        int flags = tool->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom) : int(Qt::AlignCenter);
        QRect tr = r;
        if (glowAdjusted) {
            tr.setBottom(tr.bottom() - (l + 1) / 2);
            if (wrap) {
                tr.setLeft(tr.left() + l);
                flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
            }
        }
        drawItemText(painter, tr, flags, pal, enabled, tool->text, QPalette::ButtonText);
    };

    if (tool->toolButtonStyle == Qt::ToolButtonTextOnly) {
        if (!none) {
            drawText(false);
        } else {
            if (hovered && enabled && r.width() > 0 && r.height() > 0) {
                const QColor bright = pal.color(QPalette::BrightText);
                // The key holds what shapes the picture: size, radius, wrapping, colour, font and
                // text. Enabled state is absent because a glow is made for enabled buttons alone.
                // The text goes last, so characters in it cannot be mistaken for another field.
                const QString key = QString::asprintf("$ombri_glow-%dx%d-%d-%d-%u-", r.width(), r.height(), l,
                                                      wrap ? 1 : 0, bright.rgba())
                                    + tool->font.key() + QLatin1Char('-') + tool->text;
                QPixmap glow;
                // The distance search costs (2l + 1)² reads per pixel: the
                // glow is made once per text, font, size and colour.
                if (!QPixmapCache::find(key, &glow)) {
                    QImage mask(r.size(), QImage::Format_ARGB32);
                    // The mask must start fully transparent, since makeGlow takes alpha as the
                    // sign of ink. The colour the text is drawn in does not matter.
                    mask.fill(Qt::transparent);
                    {
                        // The inner block ends the painter before makeGlow reads the mask, so no
                        // painter is active on the image by then.
                        QPainter mp(&mask);
                        mp.setFont(tool->font);
                        QRect mr(QPoint(0, 0), QPoint(r.width() - 1, r.height() - 1 - (l + 1) / 2));
                        int flags = Qt::AlignCenter;
                        if (wrap) {
                            mr.setLeft(l);
                            flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
                        }
                        drawItemText(&mp, mr, flags, pal, enabled, tool->text, QPalette::ButtonText);
                    }
                    glow = QPixmap::fromImage(makeGlow(mask, l, bright));
                    QPixmapCache::insert(key, glow);
                }
                painter->drawPixmap(r.topLeft(), glow);
            }
            drawText(true);
        }
    } else {
        if (!tool->icon.isNull()) {
            // A checked button of the ombriShapeTool shape looks hovered even without the mouse.
            // Pressing then changes Active to Selected, but a pressed button that is neither
            // hovered nor such a checked one keeps the Normal icon.
            QIcon::Mode mode = QIcon::Normal;
            if (!enabled)
                mode = QIcon::Disabled;
            else if (hovered || (shape == QLatin1String(ombriShapeTool) && (tool->state & State_On)))
                mode = (tool->state & State_Sunken) ? QIcon::Selected : QIcon::Active;
            tool->icon.paint(painter, r, Qt::AlignCenter, mode, (tool->state & State_On) ? QIcon::On : QIcon::Off);
        }
        if (tool->toolButtonStyle != Qt::ToolButtonIconOnly)
            drawText(false);
    }

    if (tool->features & QStyleOptionToolButton::HasMenu) {
        if (tool->subControls & SC_ToolButtonMenu) {
            const QRect m = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
            QStyleOption plain;
            plain.palette = pal;
            plain.rect = m;
            plain.state = tool->state;
            // A flat button shows no panel behind its menu part until the mouse is over it.
            // Pressing that part adds the sunken flag afterwards, which brings the panel back.
            if ((plain.state & State_AutoRaise) && !(plain.state & State_MouseOver))
                plain.state &= ~State_Raised;
            if (tool->activeSubControls & SC_ToolButtonMenu)
                plain.state |= State_Sunken;
            if (plain.state & (State_Raised | State_Sunken | State_On))
                drawPrimitive(PE_PanelButtonTool, &plain, painter, widget);
            plain.rect = m.adjusted(1, 1, 0, -1);
            drawPrimitive(PE_IndicatorArrowDown, &plain, painter, widget);
        } else if (!none) {
            const int i = pixelMetric(PM_MenuButtonIndicator, tool, widget);
            const int q = scaled(6);
            const int h = r.height();
            QStyleOptionToolButton copy(*tool);
            // With no separate menu part, the arrow goes in a square of side i - q in the bottom
            // right corner. For i = 12, q = 6 and a 40 by 40 button at the origin, it covers 34 to
            // 39 both ways. The vertical values count from 0, so the button's rectangle must start
            // at the top of its widget.
            copy.rect = QRect(QPoint(r.right() + q - i + 1, h + q - i), QPoint(r.right(), h - 1));
            drawPrimitive(PE_IndicatorArrowDown, &copy, painter, widget);
        }
    }
}

// Starts from the base class's answer, which is returned for a null option, a wrong option type
// and most parts not laid out here. Spin box, combo box and scroll bar are computed left to right
// and mirrored by visualRect; the group box handles direction itself. The drawing code and
// hitTestComplexControl both call this, so a change moves the picture and the clickable area
// together.
QRect OmbriStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                                 const QWidget* widget) const
{
    const QRect base = QCommonStyle::subControlRect(control, option, sc, widget);
    if (!option)
        return base;
    const QRect rect = option->rect;
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();
    switch (control) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            // Setting the lowest bit makes the width odd, which gives the arrow an exact middle
            // column: 18 becomes 19 at scale 1, and 27 stays 27 at scale 1.5.
            const int bw = scaled(18) | 1;
            // Without a frame the margin is still 1, because drawComplexImpl outlines the box in
            // either case and the edit field must not cover that line.
            const int fw = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 1;
            const bool noButtons = spin->buttonSymbols == QAbstractSpinBox::NoButtons;
            QRect r;
            switch (sc) {
            case SC_SpinBoxEditField:
                r = QRect(QPoint(x1 + fw, y1 + fw), QPoint(x2 - (noButtons ? fw : bw), y2 - fw));
                break;
            case SC_SpinBoxUp:
                if (noButtons)
                    return QRect();
                // The height is halved with truncation and the lower button takes the odd row: of
                // 21 rows the upper one gets 10 and the lower 11. They neither overlap nor leave a
                // gap.
                r = QRect(QPoint(x2 + 1 - bw, y1), QPoint(x2, y1 + (y2 - y1 + 1) / 2 - 1));
                break;
            case SC_SpinBoxDown:
                if (noButtons)
                    return QRect();
                r = QRect(QPoint(x2 + 1 - bw, y1 + (y2 - y1 + 1) / 2), QPoint(x2, y2));
                break;
            default:
                r = rect;
                break;
            }
            return visualRect(option->direction, rect, r);
        }
        return base;
    case CC_ComboBox:
        if (qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            const int bw = scaled(19) | 1;
            const int f = pixelMetric(PM_DefaultFrameWidth);
            switch (sc) {
            case SC_ComboBoxEditField:
                return visualRect(option->direction, rect, QRect(QPoint(x1 + f, y1 + f), QPoint(x2 - bw - f, y2 - f)));
            case SC_ComboBoxArrow:
                return visualRect(option->direction, rect, QRect(QPoint(x2 - bw + 1, y1), QPoint(x2, y2)));
            default:
                return base;
            }
        }
        return base;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // For this shape the button at the far end is one pixel longer and the page area
            // before it one pixel shorter, so the two still touch.
            const int over = detail::shapeOf(widget) == QLatin1String(ombriShapeScrollOver) ? 1 : 0;
            const int e = pixelMetric(PM_ScrollBarExtent, option, widget);
            const int smin = pixelMetric(PM_ScrollBarSliderMin, option, widget);
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const int a1 = horizontal ? x1 : y1, a2 = horizontal ? x2 : y2;
            const int length = a2 - a1 + 1 - 2 * e;
            int sl = length;
            if (bar->minimum != bar->maximum) {
                // 64-bit: pageStep × length overflows int for large ranges.
                const qint64 span = qint64(bar->maximum) + bar->pageStep - bar->minimum;
                qint64 candidate = span > 0 ? qint64(bar->pageStep) * length / span : smin;
                if (candidate < smin || qint64(bar->maximum) - bar->minimum > 1073741823)
                    candidate = smin;
                sl = int(qMin<qint64>(length, candidate));
            }
            const bool enabled = bar->state & State_Enabled;
            const int p = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - sl,
                                                  bar->upsideDown);
            // The page areas meet under the slider's middle, so they leave no gap around it.
            // Continuing the example with e = 16 and position 150: p = 75, the slider covers 91 to
            // 140 and mid is 116, so the areas end at 115 and start at 116. Without a slider they
            // split the bar in half.
            const int mid = enabled ? p + e + sl / 2 : (a2 - a1 + 1) / 2;
            int from, to;
            switch (sc) {
            case SC_ScrollBarSubLine: from = a1; to = a1 + e - 1; break;
            case SC_ScrollBarAddLine: from = a2 - e - over + 1; to = a2; break;
            case SC_ScrollBarSubPage: from = a1 + e; to = a1 + mid - 1; break;
            case SC_ScrollBarAddPage: from = a1 + mid; to = a2 - e - over; break;
            case SC_ScrollBarSlider:
                // The null rectangle makes the drawing loop skip the slider and keeps the hit test
                // from ever finding it.
                if (!enabled)
                    return QRect();
                from = a1 + e + p;
                to = a1 + e + p + sl - 1;
                break;
            case SC_ScrollBarGroove: from = a1 + e; to = a2 - e; break;
            default: return base;
            }
            const QRect r = horizontal ? QRect(QPoint(from, y1), QPoint(to, y2)) : QRect(QPoint(x1, from), QPoint(x2, to));
            // A bar too short for its parts gives ends that cross. Such a rectangle is returned
            // unmirrored, and callers recognise it as invalid or empty.
            if (r.isEmpty())
                return r;
            return visualRect(option->direction, rect, r);
        }
        return base;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int off = pixelMetric(PM_SliderTickmarkOffset, option, widget);
            const int ct = pixelMetric(PM_SliderControlThickness, option, widget);
            const int th = pixelMetric(PM_SliderThickness, option, widget);
            const QSize n = sizeFromContents(CT_Slider, option, rect.size(), widget);
            const bool horizontal = slider->orientation == Qt::Horizontal;
            // If the widget is larger than needed across its direction, the slider is centred
            // there; one spare pixel is ignored, as it cannot be split.
            const int t = (horizontal && rect.height() - n.height() >= 2) ? y1 + (rect.height() - n.height()) / 2 : y1;
            const int l = (!horizontal && rect.width() - n.width() >= 2) ? x1 + (rect.width() - n.width()) / 2 : x1;
            switch (sc) {
            case SC_SliderGroove: {
                // Without ticks the groove is centred within the handle's thickness; with ticks it
                // starts at the tick offset. The handle's offset below is derived so that the two
                // keep the same relation: for thicknesses 20 and 14 the groove lies 3 pixels
                // inside the handle either way, with an offset of 9 giving 9 and 6.
                const int o = off ? off : (th - ct) / 2;
                return horizontal ? QRect(QPoint(x1, t + o), QPoint(x2, t + o + ct - 1))
                                  : QRect(QPoint(l + o, y1), QPoint(l + o + ct - 1, y2));
            }
            case SC_SliderHandle: {
                const int len = pixelMetric(PM_SliderLength, option, widget);
                const int p = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                      pixelMetric(PM_SliderSpaceAvailable, option, widget),
                                                      slider->upsideDown);
                const int o = off > 0 ? off - (th - ct) / 2 : 0;
                return horizontal ? QRect(QPoint(x1 + p, t + o), QPoint(x1 + p + len - 1, t + o + th - 1))
                                  : QRect(QPoint(l + o, y1 + p), QPoint(l + o + th - 1, y1 + p + len - 1));
            }
            default:
                return base;
            }
        }
        return base;
    case CC_GroupBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            // Without a widget the option's font metrics stand in for its font.
            QFont font = widget ? widget->font() : QFont();
            font.setWeight(75);
            const QFontMetrics bold = widget ? QFontMetrics(font) : box->fontMetrics;
            const int fh = bold.height();
            // The added space widens the label, so the gap cut into the frame is a little wider
            // than the words. TextShowMnemonic keeps the ampersand of a shortcut out of the width.
            const int tw = bold.size(Qt::TextShowMnemonic, box->text + QLatin1Char(' ')).width();
            const QRect r(QPoint(x1 + scaled(8), y1), QPoint(x2 - scaled(8), y1 + fh - 1));
            const int iw = proxy()->pixelMetric(PM_IndicatorWidth, option, widget);
            const int sp = proxy()->pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
            const bool hasCheck = box->subControls & SC_GroupBoxCheckBox;
            // Check box and label are aligned as one block. With an indicator of 13 and a spacing
            // of 6, cb is 18: in left-to-right layouts the box takes columns 0 to 12 of the block
            // and the label starts at 16, since it is shifted back by 2 at both ends and keeps its
            // width tw.
            const int cb = hasCheck ? iw + sp - 1 : 0;
            const QRect total = alignedRect(box->direction, box->textAlignment, QSize(cb + tw, fh), r);
            const int fh2 = box->fontMetrics.height();
            switch (sc) {
            case SC_GroupBoxCheckBox: {
                if (!hasCheck)
                    return total;
                const int ih = proxy()->pixelMetric(PM_IndicatorHeight, option, widget);
                const int left = box->direction == Qt::RightToLeft ? total.right() - iw : total.left();
                return QRect(left, total.top() + (fh - ih) / 2, iw, ih);
            }
            case SC_GroupBoxLabel:
                if (!hasCheck)
                    return total;
                if (box->direction == Qt::RightToLeft)
                    return QRect(QPoint(total.left(), total.top()), QPoint(total.right() - cb, total.bottom()));
                return QRect(QPoint(total.left() + cb - 2, total.top()), QPoint(total.right() - 2, total.bottom()));
            case SC_GroupBoxFrame: {
                // The frame's top line depends on the title's vertical alignment: through the
                // middle of the title, below it, or at 0 for any other alignment. With neither
                // text nor check box it stays at 0.
                int tm = 0;
                if (!box->text.isEmpty() || hasCheck) {
                    const int align = styleHint(SH_GroupBox_TextLabelVerticalAlignment, option, widget);
                    if (align & Qt::AlignVCenter)
                        tm = fh2 / 2;
                    else if (align & Qt::AlignTop)
                        tm = fh2;
                }
                return QRect(QPoint(x1, tm), QPoint(x2, y2));
            }
            case SC_GroupBoxContents: {
                const bool flat = (widget && widget->inherits("Q3GroupBox"))
                                  || (box->features & QStyleOptionFrame::Flat);
                // A flat box has no side lines to keep clear of, so its contents use the full
                // width. The title's height is still reserved when there is text or a check box.
                const int d = flat ? 0 : proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
                const int top = (!box->text.isEmpty() || hasCheck) ? fh2 : 0;
                return QRect(QPoint(x1 + d, top + d), QPoint(x2 - d, y2 - d));
            }
            default:
                return base;
            }
        }
        return base;
    default:
        return base;
    }
}

// The slider is tested before the base class sees the point, because the page areas reach under it
// up to its middle and could claim the click. The handle of a CC_Slider likewise goes before the
// groove it lies on. Points outside these parts, and other controls, are left to QCommonStyle.
QStyle::SubControl OmbriStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                     const QPoint& pos, const QWidget* widget) const
{
    if (control == CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        if (subControlRect(control, option, SC_ScrollBarSlider, widget).contains(pos))
            return SC_ScrollBarSlider;
    } else if (control == CC_Slider && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        if (subControlRect(control, option, SC_SliderHandle, widget).contains(pos))
            return SC_SliderHandle;
        if (subControlRect(control, option, SC_SliderGroove, widget).contains(pos))
            return SC_SliderGroove;
    }
    return QCommonStyle::hitTestComplexControl(control, option, pos, widget);
}

} // namespace Style
} // namespace Ombri
