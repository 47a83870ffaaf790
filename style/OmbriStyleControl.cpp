// OmbriStyle: control elements, tab layout, sub-element rectangles and
// content sizes.

#include <cmath>

#include <QAbstractButton>
#include <QMainWindow>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextOption>
#include <QToolButton>
#include <QtMath>
#include <qdrawutil.h>

#include "style/OmbriStyle.h"
#include "style/OmbriStyle_p.h"
#include "style/StyleManager.h"
#include "style/StyleOptions.h"

namespace Ombri {
namespace Style {

using detail::mix;

namespace {

// Relies on the order of QTabBar's enum, where the four triangular shapes follow one another from
// TriangularNorth to TriangularEast. The four rounded shapes come before that range and give
// false.
bool isTriangular(QTabBar::Shape shape)
{
    return shape >= QTabBar::TriangularNorth && shape <= QTabBar::TriangularEast;
}

// True for tabs on the left or right side of a page. Their label runs along the tab's height, so
// tabLayout swaps width and height for them and drawTabLabel rotates the painter. Both must use
// this same test, or the layout and the rotation no longer fit each other.
bool isVertical(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
           || shape == QTabBar::TriangularEast;
}

// Tabs below the page shift the opposite way from tabs above it, so callers negate the vertical
// shift metric when this is true.
bool isSouth(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}

// West labels read from bottom to top, which decides the end of the tab where the left and right
// buttons go in subElementRect.
bool isWest(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::TriangularWest;
}

// East labels read from top to bottom. drawTabLabel treats a vertical tab that is not east as
// west.
bool isEast(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedEast || shape == QTabBar::TriangularEast;
}

// Menus with one of these shapes get a narrower icon column: scaled(4) is taken off maxIconWidth,
// with the small icon size as the lower limit. Drawing and measuring both ask this function, so a
// shape added here changes both together.
bool toolishShape(const QString& shape)
{
    return shape == QLatin1String(ombriShapeTool) || shape == QLatin1String(ombriShapeToolBtn)
           || shape == QLatin1String(ombriIconMenu);
}

} // namespace

// Both guards stay alive until drawControlImpl returns. The drawing code below sets fonts, clips
// and rotations and mostly leaves them set, so it depends on the saver held here. Code that calls
// drawControlImpl directly goes without both guards.
void OmbriStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    detail::FakeEnable fake(option, widget);
    detail::PainterSaver saver(painter);
    drawControlImpl(element, option, painter, widget, fake.changed());
}

// Calls itself with optionChanged false for the two halves of a tab. The flag matters in the item
// view case alone, where it decides whether the base style gets to see the widget.
void OmbriStyle::drawControlImpl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget, bool optionChanged) const
{
    // Must come first, because the lines after it read the rectangle and the palette through the
    // option.
    if (!option) {
        QCommonStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect rect = option->rect;
    const QPalette& pal = option->palette;
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();
    const QString shape = detail::shapeOf(widget);

    switch (element) {
    case CE_TabBarTab:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            if (tab->version < 3)
                return;
            // A selected triangular tab is drawn in a heavier font than the one the painter
            // arrives with. Its text can be wider than the tab allows, so it is shortened again
            // below. Without a QTabBar widget the code falls through with the heavier font set and
            // the option's own text.
            if (isTriangular(tab->shape) && (tab->state & State_Selected)) {
                QFont bold = painter->font();
                bold.setWeight(75);
                painter->setFont(bold);
                if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
                    QStyleOptionTab copy(*tab);
                    // The text is fetched again from the bar because the option's text may already
                    // have been elided for the normal weight. Only the width of the rectangle is
                    // used, so for a vertical tab it does not matter that the rectangle is in
                    // rotated coordinates. The bar's current index stands for the selected tab.
                    const QRect textRect = subElementRect(SE_TabBarTabText, tab, widget);
                    copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(),
                                                              textRect.width(), Qt::TextShowMnemonic);
                    // Shape comes before label, or the fill would cover the text. No state is
                    // saved between the two calls, so the label is drawn with the font set above
                    // and within the clip that drawTriangularTab sets.
                    drawControlImpl(CE_TabBarTabShape, &copy, painter, widget, false);
                    drawControlImpl(CE_TabBarTabLabel, &copy, painter, widget, false);
                    return;
                }
            }
            drawControlImpl(CE_TabBarTabShape, option, painter, widget, false);
            drawControlImpl(CE_TabBarTabLabel, option, painter, widget, false);
        }
        return;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            // Rounded tabs get no background here; for them the label alone is drawn.
            if (tab->version >= 3 && isTriangular(tab->shape))
                drawTriangularTab(option, painter, widget);
        }
        return;
    case CE_TabBarTabLabel:
        drawTabLabel(option, painter, widget);
        return;
    case CE_ProgressBarGroove:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            if (bar->version < 2)
                return;
            // Pen and brush ask for the Active colour group by name, so the groove keeps its
            // colours when the window loses focus.
            painter->setPen(mix(pal.color(QPalette::Active, QPalette::Midlight),
                                pal.color(QPalette::Active, QPalette::Window), 75));
            painter->setBrush(Skin::getColor(Skin::ProgressBarBackground, pal.color(QPalette::Active, QPalette::Button)));
            // With a one pixel pen drawRect paints one pixel beyond the rectangle's right and
            // bottom. Taking one off each keeps the outline inside: for 100 by 20 at the origin it
            // covers columns 0 to 99 and rows 0 to 19. The same adjustment recurs throughout this
            // code.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        return;
    case CE_ProgressBarContents:
        drawProgressContents(option, painter);
        return;
    case CE_ProgressBarLabel:
        drawProgressLabel(option, painter);
        return;
    case CE_MenuItem:
        drawMenuItem(option, painter, widget);
        return;
    case CE_MenuBarItem: {
        const detail::DerivedColours c = detail::deriveColours(option, widget);
        // An item that is selected but disabled takes the flat branch, so it shows no frame.
        if ((option->state & State_Selected) && (option->state & State_Enabled)) {
            painter->setPen(c.border);
            painter->setBrush(pal.color(QPalette::Window));
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            // Pressed or open swaps the light top and left edges for darkened ones, which makes
            // the item look pushed in.
            const bool down = option->state & (State_Sunken | State_On);
            painter->setPen(down ? pal.color(QPalette::Button).darker(118) : c.buttonLight);
            painter->drawLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
            // Starts one row below the top line and stops one row above the bottom line, so both
            // left corner pixels belong to the horizontal lines.
            painter->drawLine(x1 + 1, y1 + 2, x1 + 1, y2 - 2);
            painter->setPen(down ? pal.color(QPalette::Button).darker(114) : c.buttonShade.darker(102));
            painter->drawLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
            painter->drawLine(x2 - 1, y1 + 1, x2 - 1, y2 - 2);
        } else {
            painter->fillRect(rect, pal.color(QPalette::Window));
        }
        // The base style comes last because it puts the item's content on top of the background
        // and bevel painted above.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem copy(*item);
            QCommonStyle::drawControl(element, &copy, painter, widget);
        }
        return;
    }
    case CE_MenuBarEmptyArea:
        // Nothing is painted unless the menu bar's parent is a QMainWindow. The dark line is drawn
        // after the fill and takes the bottom row of the area.
        if (widget && qobject_cast<const QMainWindow*>(widget->parentWidget())) {
            painter->fillRect(rect, pal.color(QPalette::Window));
            painter->setPen(pal.color(QPalette::Dark));
            painter->drawLine(x1, y2, x2, y2);
        }
        return;
    case CE_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            const detail::DerivedColours c = detail::deriveColours(option, widget);
            QColor inner = c.buttonLight, line = c.buttonLight;
            // The pressed colours need the enabled state as well, so a disabled section keeps its
            // normal look even when the sunken flag is set.
            if ((option->state & State_Enabled) && (option->state & State_Sunken)) {
                inner = pal.color(QPalette::Window).darker(110);
                line = pal.color(QPalette::Window).darker(114);
            }
            // Moves the left outline onto the previous section's right outline, so neighbours
            // share one line instead of showing two. With sections at 100 to 199 and 200 to 299,
            // the second one's left line falls on column 199, where the first one's right line
            // already is. A lone section has no neighbour and is not moved.
            const int a = (header->orientation == Qt::Horizontal
                           && header->position != QStyleOptionHeader::OnlyOneSection) ? 1 : 0;
            // Does the same as the horizontal offset for stacked sections: the top outline falls
            // on the bottom line of the section above.
            const int v = header->orientation == Qt::Vertical ? 1 : 0;
            painter->setPen(c.border);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRect(QPoint(x1 - a, y1 - v), QPoint(x2 - 1, y2 - 1)));
            painter->setPen(line);
            painter->setBrush(inner);
            // One pixel inside the outline on all four sides, carrying the same offsets, so the
            // fill meets the border without a gap.
            painter->drawRect(QRect(QPoint(x1 + 1 - a, y1 + 1 - v), QPoint(x2 - 2, y2 - 2)));
        }
        return;
    case CE_SizeGrip: {
        // The order sets the priority: disabled beats pressed, and pressed beats hovered. In the
        // normal state the suffix is empty and the plain image name is used.
        const char* suffix = !(option->state & State_Enabled) ? "-disabled"
                             : (option->state & State_Sunken) ? "-clicked"
                             : (option->state & State_MouseOver) ? "-hover" : "";
        const QByteArray name = QByteArray("skin/statusbar-resizeico") + suffix + ".png";
        QPixmap pm;
        // Drawn five pixels above the rectangle to match sizeFromContents, which reports the image
        // height less five. A 16 pixel image gets 11 rows and starts at y1 - 5, so its last row
        // meets the rectangle's bottom. If the image can't be loaded, nothing is drawn.
        if (getPixmap(name.constData(), pm))
            painter->drawPixmap(x1, y1 - 5, pm);
        return;
    }
    case CE_Splitter: {
        // The hover tint goes on first so that the handle marks stay on top of it. It is painted
        // even when the handle image turns out to be null.
        if ((option->state & State_MouseOver) && (option->state & State_Enabled))
            painter->fillRect(rect, extendedPalette()->getColor(Skin::Splitter1, QColor(255, 255, 255, 128)));
        const detail::DerivedColours c = detail::deriveColours(option, widget);
        const QImage image =
            detail::handleImage("skin/toolbar-handle-simple.png", c.corner, pal.color(QPalette::Light));
        if (image.isNull())
            return;
        const int h = y2 - y1 + 1, w = x2 - x1 + 1;
        if (option->state & State_Horizontal) {
            // Repeats the image along the middle third of the splitter with two pixels between
            // copies. For rows 0 to 89 and an image 4 high, the start is 44 - 15 = 29 and the
            // count 30 / 6 = 5, giving copies at 29, 35, 41, 47 and 53. A splitter too short for
            // one copy gets a count of 0.
            const int x = x1 + (x2 - x1 - 1) / 2, y = (y1 + y2) / 2 - h / 6;
            const int count = (h / 3) / (image.height() + 2);
            for (int i = 0; i < count; ++i)
                painter->drawImage(x, y + i * (image.height() + 2), image);
        } else {
            // The same layout turned by a quarter: copies run from left to right through the
            // middle third of the width.
            const int x = (x1 + x2) / 2 - w / 6, y = y1 + (y2 - y1 - 1) / 2;
            const int count = (w / 3) / (image.width() + 2);
            for (int i = 0; i < count; ++i)
                painter->drawImage(x + i * (image.width() + 2), y, image);
        }
        return;
    }
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        drawScrollBarButton(element, option, painter, widget);
        return;
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // The rectangles below overshoot the page on purpose and the clip cuts off both end
            // lines. What remains are the two long edges, so no line appears where the page meets
            // the slider or a button.
            painter->setClipRect(rect, Qt::IntersectClip);
            painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(pal.color(QPalette::Window));
            if (bar->orientation == Qt::Horizontal)
                painter->drawRect(QRect(QPoint(x1 - 1, y1), QPoint(x2, y2 - 1)));
            else
                painter->drawRect(QRect(QPoint(x1, y1 - 1), QPoint(x2 - 1, y2)));
        }
        return;
    case CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // An empty slider rectangle would still give an outline and grip lines, so it is left
            // out altogether.
            if (!rect.isValid())
                return;
            const QColor f = extendedPalette()->getColor(Skin::SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
            QColor g = pal.color(QPalette::Button);
            // Lightening depends on the mouse being over the slider. Pressing raises it from 110
            // to 120, but a press flag without the hover flag changes nothing.
            if (option->state & State_MouseOver)
                g = g.lighter((option->state & (State_Sunken | State_On)) ? 120 : 110);
            const bool horizontal = bar->orientation == Qt::Horizontal;
            // One pixel is kept free on both long sides, so the page outline stays visible beside
            // the slider. For a horizontal bar with rows 0 to 14 the outline covers rows 1 to 13.
            const QRect r = horizontal ? QRect(QPoint(x1, y1 + 1), QPoint(x2 - 1, y2 - 2))
                                       : QRect(QPoint(x1 + 1, y1), QPoint(x2 - 2, y2 - 1));
            painter->setPen(f);
            painter->setBrush(g);
            painter->drawRect(r);
            painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            // Insets for the ends of the grip lines. Narrower bar shapes use a smaller inset, so
            // that their lines keep some length.
            const int e = shape == QLatin1String(ombriShapeScrollMini) ? 0
                          : shape == QLatin1String(ombriShapeScrollMidi) ? 1 : 2;
            const int a = scaled(e), gap = scaled(2);
            if (horizontal) {
                // Three short lines mark the grip, one at the middle and one at a gap on either
                // side of it. They lie across the direction of movement.
                const int mx = (r.left() + r.right()) / 2 + 1;
                for (int x : {mx, mx + gap, mx - gap})
                    painter->drawLine(x, r.top() + a + 1, x, r.bottom() - a);
            } else {
                const int my = (r.top() + r.bottom()) / 2 + 1;
                for (int y : {my, my + gap, my - gap})
                    painter->drawLine(r.left() + a + 1, y, r.right() - a, y);
            }
        }
        return;
    case CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            QRect e = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
            // Set before anything is drawn, because the text rectangle below is moved and not
            // shortened; after the move its far end sticks out of the edit field.
            painter->setClipRect(e, Qt::IntersectClip);
            if (!combo->currentIcon.isNull()) {
                const QPixmap pm = combo->currentIcon.pixmap(
                    combo->iconSize, (combo->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
                // alignedRect puts the icon at the leading edge for either direction. The cell is
                // four pixels wider than the icon, so a 16 pixel icon takes 20 and leaves two free
                // on each side.
                const QRect iconRect = alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(combo->iconSize.width() + 4, e.height()), e);
                if (combo->editable)
                    painter->fillRect(iconRect, pal.brush(QPalette::Base));
                drawItemPixmap(painter, iconRect, Qt::AlignCenter, pm);
                // Must equal the width of the icon cell, or text and icon would overlap or drift
                // apart. The text moves right in left-to-right layouts and left in right-to-left
                // ones.
                const int shift = combo->iconSize.width() + 4;
                if (combo->direction == Qt::RightToLeft)
                    e.translate(-shift, 0);
                else
                    e.translate(shift, 0);
            }
            // An editable combo box has a line edit that shows the text, so drawing it here as
            // well would put it there twice.
            if (!combo->currentText.isEmpty() && !combo->editable)
                drawItemText(painter, e.adjusted(1, 0, -1, 0),
                             int(visualAlignment(combo->direction, Qt::AlignLeft | Qt::AlignVCenter)), pal,
                             combo->state & State_Enabled, combo->currentText, QPalette::NoRole);
        }
        return;
    case CE_ToolBar:
        drawToolBar(option, painter, widget);
        return;
    case CE_ToolBoxTabShape:
        if (const auto* box = qstyleoption_cast<const QStyleOptionToolBox*>(option)) {
            if (box->version < 2)
                return;
            const detail::DerivedColours c = detail::deriveColours(option, widget);
            // The outline is a low flat part of a tenth of the width, a diagonal, and a high flat
            // part. For columns 0 to 199 and rows 0 to 21, d and slope are both 20. Left to right,
            // that gives (199,19) to (179,19), then (178,19) to (159,0), then (158,0) to (0,0).
            // The diagonal covers 19 columns and 19 rows, so it runs at 45 degrees.
            const int d = (x2 - x1 + 1) / 10;
            const int slope = y2 - y1 - 1;
            const auto draw = [&](int dy) {
                if (option->direction == Qt::RightToLeft) {
                    painter->drawLine(x1, y2 - 2 + dy, x1 + d, y2 - 2 + dy);
                    painter->drawLine(x1 + d + 1, y2 - 2 + dy, x1 + d + slope, y1 + dy);
                    painter->drawLine(x1 + d + slope + 1, y1 + dy, x2, y1 + dy);
                } else {
                    painter->drawLine(x2, y2 - 2 + dy, x2 - d, y2 - 2 + dy);
                    painter->drawLine(x2 - d - 1, y2 - 2 + dy, x2 - d - slope, y1 + dy);
                    painter->drawLine(x2 - d - slope - 1, y1 + dy, x1, y1 + dy);
                }
            };
            painter->setPen(c.border);
            draw(0);
            painter->setPen(pal.color(QPalette::Base));
            // The second pass repeats the outline one row lower in the base colour, which gives
            // the border a light lower edge.
            draw(1);
        }
        return;
    case CE_ItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            // If the option was changed for drawing, the base style gets no widget and has just
            // the option to go by.
            const QWidget* baseWidget = optionChanged ? nullptr : widget;
            if (item->version >= 4 && !item->icon.isNull()) {
                // Works on a copy, since the caller's option is const. QIcon detaches when a
                // pixmap is added, so the icon the model handed out keeps its own Selected
                // pixmaps. An icon that reports no available sizes passes through the loop
                // unchanged.
                QStyleOptionViewItem copy(*item);
                // Selected rows show the normal icon.
                for (const QSize& size : item->icon.availableSizes(QIcon::Normal, QIcon::Off))
                    copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected,
                                        QIcon::Off);
                QCommonStyle::drawControl(element, &copy, painter, baseWidget);
                return;
            }
            QCommonStyle::drawControl(element, option, painter, baseWidget);
            return;
        }
        QCommonStyle::drawControl(element, option, painter, widget);
        return;
    case CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            if (frame->version < 3)
                return;
            const bool sunken = option->state & State_Sunken;
            // Neither raised nor sunken means there is no light direction, so Box, Panel, WinPanel
            // and both line shapes fall back to one flat colour. Sunken wins if both flags are
            // set.
            const bool plain = !sunken && !(option->state & State_Raised);
            const int lw = frame->lineWidth, mlw = frame->midLineWidth;
            const QColor plainColour = pal.color(QPalette::Active, QPalette::Midlight);
            switch (frame->frameShape) {
            case QFrame::Box:
                if (plain)
                    qDrawPlainRect(painter, rect, plainColour, lw);
                else
                    qDrawShadeRect(painter, rect, pal, sunken, lw, mlw);
                break;
            case QFrame::Panel:
                if (plain)
                    qDrawPlainRect(painter, rect, plainColour, lw);
                else
                    qDrawShadePanel(painter, rect, pal, sunken, lw);
                break;
            case QFrame::WinPanel:
                if (plain)
                    qDrawPlainRect(painter, rect, plainColour, lw);
                else
                    qDrawWinPanel(painter, rect, pal, sunken);
                break;
            case QFrame::StyledPanel:
                // Goes through the widget's own style where there is one, as that may be another
                // object than this style, for instance when a style sheet is set.
                if (widget)
                    widget->style()->drawPrimitive(PE_Frame, option, painter, widget);
                else
                    proxy()->drawPrimitive(PE_Frame, option, painter, widget);
                break;
            case QFrame::HLine:
            case QFrame::VLine: {
                const int w = rect.width(), h = rect.height();
                const QPoint p1 = frame->frameShape == QFrame::HLine ? QPoint(x1, h / 2) : QPoint(x1 + w / 2, 0);
                const QPoint p2 = frame->frameShape == QFrame::HLine ? QPoint(x1 + w, h / 2) : QPoint(x1 + w / 2, h);
                // Pen width and shading both come from the frame's line width. The middle width is
                // passed only to the shaded line, since a plain line has no middle part.
                if (plain) {
                    painter->setPen(QPen(plainColour, lw));
                    painter->drawLine(p1, p2);
                } else {
                    qDrawShadeLine(painter, p1, p2, pal, sunken, lw, mlw);
                }
                break;
            }
            default:
                break;
            }
        }
        return;
    default:
        if (element == GUI::CE_ToolPaletteFrame) {
            if (option->version < 1)
                return;
            // Only the tool palette's own option carries a dock area; any
            // other option draws as undocked.
            const auto* palette = qstyleoption_cast<const GUI::StyleOptionToolPalette*>(option);
            const int area = palette ? palette->dockArea : 0;
            QRect r = rect;
            // Pushes the left line two pixels out, where the clip below hides it, so the frame is
            // open on that side. Value 2 does the same on the right: one pixel added and one
            // removed leaves the right edge at x2, and drawRect then paints that line at x2 + 1,
            // outside the clip. With other values all four lines stay visible.
            if (area == 1)
                r.setLeft(r.left() - 2);
            else if (area == 2)
                r.setRight(r.right() + 1);
            r.setRight(r.right() - 1);
            r.setBottom(r.bottom() - 1);
            painter->setClipRect(rect, Qt::IntersectClip);
            painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
            return;
        }
        QCommonStyle::drawControl(element, option, painter, widget);
        return;
    }
}

// Reached for triangular shapes after the caller has checked the option's type, so the cast result
// is used without a null test. The side facing the page is left open by drawing its line outside
// the clip. Unselected tabs then get a line along that side, while a selected tab has none and
// runs into the page.
void OmbriStyle::drawTriangularTab(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    const QPalette& pal = option->palette;
    const bool first = tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
    const bool selected = tab->state & State_Selected;
    const QString shape = detail::shapeOf(widget);
    const bool bordered = shape == QLatin1String(ombriShapeBorderOver) || shape == QLatin1String(ombriShapeBorderNone);
    const ExtendedPalette* ext = extendedPalette();
    const QColor line = ext->getColor(Skin::TabLineHighlight, pal.color(QPalette::Dark));
    const QColor shadow = ext->getColor(Skin::TabLineShadow, pal.color(QPalette::Light));
    const QColor fill = ext->getColor(Skin::TabShadow, pal.color(QPalette::Mid));
    QColor active = pal.color(QPalette::Window);
    // A property on the widget can replace the window colour as the fill of the selected tab. It
    // is read at each paint, so a new value takes effect at the next repaint.
    if (widget) {
        const QVariant v = widget->property("ActiveTabColor");
        if (v.isValid())
            active = v.value<QColor>();
    }
    QRect r = tab->rect;
    const QTabWidget* tw = widget ? qobject_cast<const QTabWidget*>(widget) : nullptr;
    // The widget is usually the tab bar, whose parent is the QTabWidget, so the parent is tried
    // second. If neither is a QTabWidget, no margins are applied.
    if (!tw && widget)
        tw = qobject_cast<const QTabWidget*>(widget->parentWidget());
    if (tw) {
        const QMargins m = tw->contentsMargins();
        // The left margin affects the first tab alone, while the top margin moves the upper edge
        // of all of them.
        if (first)
            r.setLeft(r.left() + m.left());
        r.setTop(r.top() + m.top());
    }
    if (tab->shape == QTabBar::TriangularNorth)
        r.setBottom(r.bottom() - 1);
    // The clip has to be set before r is widened below. The first tab of a bordered shape starts
    // its outline one pixel to the left of the clip, so its left line does not show.
    painter->setClipRect(r, Qt::IntersectClip);
    QRect b = r;
    if (bordered && first && tab->shape == QTabBar::TriangularNorth) {
        r.setLeft(r.left() - 1);
        b = r;
        b.setRight(b.right() - 1);
    } else {
        // Sizes the outline so that the line toward the page lands just outside the clip and the
        // other three land inside. For a north tab at columns 0 to 49 and rows 0 to 19, the
        // outline reaches column 49 but puts its bottom line on row 20, which is cut off. South
        // loses its top line, west its right one and east its left one.
        switch (tab->shape) {
        case QTabBar::TriangularSouth: b.adjust(0, -1, -1, -1); break;
        case QTabBar::TriangularWest: b.adjust(0, 0, 0, -1); break;
        case QTabBar::TriangularEast: b.adjust(-1, 0, -1, -1); break;
        default: b.adjust(0, 0, -1, 0); break;
        }
    }
    painter->setPen(selected ? line : shadow);
    painter->setBrush(selected ? active : fill);
    painter->drawRect(b);
    // Closes the open side of an unselected tab with the highlight colour. This must follow the
    // fill, which would otherwise cover the line.
    if (!selected) {
        painter->setPen(line);
        switch (tab->shape) {
        case QTabBar::TriangularSouth: painter->drawLine(r.left(), r.top(), r.right(), r.top()); break;
        case QTabBar::TriangularWest: painter->drawLine(r.right(), r.top(), r.right(), r.bottom()); break;
        case QTabBar::TriangularEast: painter->drawLine(r.left(), r.top(), r.left(), r.bottom()); break;
        default: painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom()); break;
        }
    }
}

void OmbriStyle::drawTabLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab || tab->version < 3)
        return;
    QStyleOptionTab copy(*tab);
    const QRect rect = copy.rect;
    const bool vertical = isVertical(copy.shape);
    // Turns the painter so that the text runs along the tab and tabLayout's rectangles, which
    // start at (0,0) for vertical tabs, fit it. An east tab of 24 by 80 at (10,20) has its origin
    // at (34,20) and reads downward. The same tab facing west starts at (10,100) and reads upward.
    if (vertical) {
        painter->save();
        if (isEast(copy.shape)) {
            painter->translate(rect.right() + 1, rect.top());
            painter->rotate(90);
        } else {
            painter->translate(rect.left(), rect.bottom() + 1);
            painter->rotate(-90);
        }
    }
    QRect textRect, iconRect;
    // Has to follow the painter setup, since for vertical tabs the rectangles are valid in the
    // turned system only. For horizontal tabs they are already mirrored for right-to-left layouts.
    tabLayout(&copy, widget, &textRect, &iconRect);
    if (!copy.icon.isNull()) {
        const QPixmap pm = copy.icon.pixmap(copy.iconSize,
                                            (copy.state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                            (copy.state & State_Selected) ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect.topLeft(), pm);
    }
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    // Without the hint the ampersand is still removed from the text, but the underline is not
    // drawn.
    if (!styleHint(SH_UnderlineShortcut, &copy, widget))
        flags |= Qt::TextHideMnemonic;
    drawItemText(painter, textRect, flags, copy.palette, copy.state & State_Enabled, copy.text, QPalette::WindowText);
    // Matches the save above. A return placed between the two would leave the painter turned and
    // its state stack unbalanced.
    if (vertical)
        painter->restore();
}

// Computes where icon and text go inside a tab, for drawTabLabel and for SE_TabBarTabText. Both
// output pointers are written without a null test. A tab without an icon gets an empty icon
// rectangle.
void OmbriStyle::tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                           QRect* iconRect) const
{
    const QRect rect = option->rect;
    const bool vertical = isVertical(option->shape);
    const int vshift = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    const int hshift = pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
    const int hspace = pixelMetric(PM_TabBarTabHSpace, option, widget);
    const int vspace = pixelMetric(PM_TabBarTabVSpace, option, widget);
    QRect tr = rect;
    // Swaps the sides and moves the origin to (0,0). The corners are inclusive, so a tab of 24 by
    // 80 gives exactly 80 by 24.
    if (vertical)
        tr = QRect(QPoint(0, 0), QPoint(rect.bottom() - rect.top(), rect.right() - rect.left()));
    const int hp = isTriangular(option->shape) ? 2 : hspace / 2;
    const int topBefore = tr.top();
    tr.setBottom(tr.bottom() + vspace / 2);
    // Moving the top edge alone shifts the centred text by half the metric. With a vertical space
    // of 8 and a shift of 2, the bottom grows by 4 and the top moves by 2 - 4 = -2, so the text
    // sits one pixel lower. South tabs move up instead.
    tr.setTop(tr.top() + (isSouth(option->shape) ? -vshift : vshift) - vspace / 2);
    // A selected rounded tab loses the shift, so its text sits centred while its neighbours' text
    // is offset. Triangular tabs keep the shift in both states.
    if (!isTriangular(option->shape) && (option->state & State_Selected)) {
        tr.setTop(topBefore - vspace / 2);
        tr.setRight(tr.right() - hshift);
    }
    const double m = 4 * StyleManager::StyleScale();
    // Gives the space kept at one end of the tab: a single margin without a button, otherwise the
    // button with a margin on both sides. At a scale of 1 that is 4 pixels without and 24 with a
    // 16 pixel button. Buttons are not rotated, so on a vertical tab it is their height that takes
    // up length.
    const auto margin = [&](const QSize& button) {
        if (button.width() < 1 || button.height() < 1)
            return int(m);
        return (vertical ? button.height() : button.width()) + 2 * int(m);
    };
    int lm = margin(option->leftButtonSize);
    const int rm = margin(option->rightButtonSize);
    if (!option->icon.isNull()) {
        QSize size = option->iconSize;
        // A negative size means that none was set, so the small icon metric takes its place.
        if (size.width() < 0 || size.height() < 0) {
            const int e = pixelMetric(PM_SmallIconSize, option, widget);
            size = QSize(e, e);
        }
        // The icon may be smaller than asked for. Using its real size centres it and lets the text
        // start right behind it.
        const QSize a = option->icon.actualSize(size, (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                                (option->state & State_Selected) ? QIcon::On : QIcon::Off);
        QRect ir(QPoint(tr.left() + lm, (tr.top() + tr.bottom()) / 2 - a.height() / 2 + 1), a);
        // Vertical tabs are not mirrored, because ir is in the turned system while rect is in
        // widget coordinates.
        if (!vertical)
            ir = visualRect(option->direction, rect, ir);
        *iconRect = ir;
        // Moves the start of the text past the icon. At a scale of 1, with no button and a 16
        // pixel icon, the icon starts at 4 and the text at 4 + 4 + 16 = 24.
        lm += int(m) + a.width();
    } else {
        *iconRect = QRect();
    }
    // The padding hp is a lower limit and not an addition, so it counts only where buttons, icon
    // and margins need less.
    tr.setLeft(tr.left() + qMax(lm, hp));
    tr.setRight(tr.right() - qMax(rm, hp));
    if (!vertical)
        tr = visualRect(option->direction, rect, tr);
    *textRect = tr;
}

// Turns the painter so that the filling can be computed as if it always grew from left to right,
// and leaves it turned. The filling is a row of squares cut off at the length reached.
void OmbriStyle::drawProgressContents(const QStyleOption* option, QPainter* painter) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (!bar || bar->version < 2)
        return;
    // Minimum and maximum both 0 is Qt's way to ask for a busy indicator. In that case the
    // progress value is ignored, even if it is -1.
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    if (!busy && bar->progress == -1)
        return;
    const QRect rect = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    // Vertical and right-to-left each reverse the direction, and inverted appearance reverses it
    // again. A plain left-to-right bar gives true. A plain vertical bar gives false and is turned
    // by -90 degrees, so it fills from the bottom up.
    const bool forward = (!bar->invertedAppearance) != (vertical || bar->direction == Qt::RightToLeft);
    QRect r = rect;
    if (vertical) {
        if (forward) {
            painter->translate(rect.right() + 1 - rect.left(), 0);
            painter->rotate(90);
        } else {
            painter->translate(0, rect.bottom() - rect.top() + 1);
            painter->rotate(-90);
        }
        r = QRect(QPoint(rect.left(), rect.top()),
                  QPoint(rect.left() + rect.bottom() - rect.top(), rect.top() + rect.right() - rect.left()));
    } else if (!forward) {
        painter->translate(rect.right() + 1 - rect.left(), rect.bottom() - rect.top() + 1);
        painter->rotate(180);
    }
    const int k = int(m_scale);
    // Inner length, leaving k + 1 pixels free at both ends. A bar 200 wide with k = 1 has 199 - 2
    // - 1 = 196, which covers columns 2 to 197. The lower limit of 0 also keeps the divisor in the
    // busy branch positive.
    const int w = qMax(0, r.right() - r.left() - 2 * k - 1);
    qint64 length;
    int x;
    if (busy) {
        length = 82;
        // The block of 82 pixels starts with its last pixel at left + k, just before the inner
        // area, and moves on until its first pixel is at left + k + w. Then the remainder wraps to
        // 0 and it enters again. Length 82, divisor w + 82 and offset 81 belong together.
        x = r.left() + k + int(qint64(m_animationStep) % (w + 82)) - 81;
    } else {
        // 64-bit: a bar of a few thousand pixels over a range near INT_MAX
        // overflows in int; a range of 0 counts as 1, as in the label.
        const qint64 range = qMax<qint64>(qint64(bar->maximum) - bar->minimum, 1);
        length = qint64(w) * (qint64(bar->progress) - bar->minimum) / range;
        x = r.left() + k + 1;
    }
    // Also covers progress below the minimum, which gives a negative length.
    if (length < 1)
        return;
    const QRect f(QPoint(x, r.top() + k + 1), QPoint(int(x + length - 1), r.bottom() - k - 1));
    painter->setPen(Qt::NoPen);
    painter->setBrush(Skin::getColor(Skin::ProgressBarItem, QColor(Qt::gray)));
    // Cuts the last square at the exact length, so the bar can grow by single pixels and not just
    // by whole squares.
    painter->setClipRect(f, Qt::IntersectClip);
    // q is the side of a square and equals the inner height; step is larger by k, the gap between
    // squares. A bar 20 high with k = 1 has q = 16 and step = 17. A length of 98 then starts
    // squares at 0, 17, 34, 51, 68 and 85, and the last one shows 13 of its 16 columns.
    const int q = r.bottom() - r.top() - 2 * k - 1;
    const int step = r.bottom() - r.top() - k - 1;
    // A bar too low for its squares has none (a step of 0 would never end).
    if (q <= 0 || step <= 0)
        return;
    for (qint64 offset = 0; offset < length; offset += step)
        painter->drawRect(QRect(int(x + offset), r.top() + k + 1, q, q));
}

// Draws the text twice at the same place: first whole in the normal colour, then in the bright
// colour clipped to the filled part. Letters crossed by the edge of the bar therefore change
// colour in the middle. A busy bar gets no text.
void OmbriStyle::drawProgressLabel(const QStyleOption* option, QPainter* painter) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (!bar || bar->version < 2 || (bar->minimum == 0 && bar->maximum == 0))
        return;
    // Starts from the default font, so a font set on the painter by the caller has no effect on
    // this label.
    QFont font;
    font.setWeight(75);
    painter->setFont(font);
    const QColor t = bar->palette.color(QPalette::Text), b = bar->palette.color(QPalette::BrightText);
    const QRect rect = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    QRect r = rect;
    // The text direction follows bottomToTop alone. It can differ from the filling's direction,
    // which onRight makes up for below.
    if (vertical) {
        if (bar->bottomToTop) {
            painter->translate(0, rect.bottom() - rect.top() + 1);
            painter->rotate(-90);
        } else {
            painter->translate(rect.right() - rect.left() + 1, 0);
            painter->rotate(90);
        }
        r = QRect(QPoint(rect.left(), rect.top()),
                  QPoint(rect.left() + rect.bottom() - rect.top(), rect.top() + rect.right() - rect.left()));
    }
    const int w = r.right() - r.left() + 1;
    // Computed in double, so a range close to the limits of int does not overflow. Equal limits
    // count as a range of 1.
    const double range = qMax<double>(double(bar->maximum) - bar->minimum, 1.0);
    const int pos = int((double(bar->progress) - bar->minimum) / range * w);
    bool onRight;
    // Tells whether the filling starts at the right end as seen in the text's own system. Text
    // read upward on a bar that fills from the bottom has the filling on its left, so false and
    // true give false. Text read downward on the same bar has it on its right, so false and false
    // give true.
    if (vertical)
        onRight = bar->invertedAppearance == bar->bottomToTop;
    else
        onRight = bar->invertedAppearance ? bar->direction == Qt::LeftToRight : bar->direction == Qt::RightToLeft;
    const QTextOption textOption(Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter);
    // Outside the range there is no edge inside the text, so one colour is enough: the normal one
    // below the minimum, the bright one beyond the maximum.
    if (pos < 0 || pos > w) {
        painter->setPen(pos < 0 ? t : b);
        painter->drawText(r, bar->text, textOption);
        return;
    }
    painter->setPen(t);
    painter->drawText(r, bar->text, textOption);
    const QRect filled = onRight ? QRect(QPoint(r.right() - pos, r.top()), QPoint(r.right(), r.bottom()))
                                 : QRect(QPoint(r.left(), r.top()), QPoint(r.left() + pos - 1, r.bottom()));
    // Intersects with the existing clip, so the second pass can't paint outside the area the
    // caller allowed. For a position of 0 at the left the rectangle is empty and the bright text
    // vanishes.
    painter->setClipRect(filled, Qt::IntersectClip);
    painter->setPen(b);
    painter->drawText(r, bar->text, textOption);
}

// The same formula is written out in drawMenuItem and menuItemSize. All of them have to change
// together, or the text would start at another column than the one the item was measured for.
int OmbriStyle::menuCheckColumn(int maxIconWidth, bool toolish) const
{
    if (toolish)
        return qMax(maxIconWidth - scaled(4), pixelMetric(PM_SmallIconSize));
    return qMax(maxIconWidth, scaled(14));
}

// Paints from back to front: background, check mark or check box, icon, text, submenu arrow. The
// space each part takes must agree with what menuItemSize adds up.
void OmbriStyle::drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const QRect rect = item->rect;
    const QPalette& pal = item->palette;
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();
    const bool rtl = item->direction == Qt::RightToLeft;
    painter->setPen(pal.color(QPalette::ButtonText));
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(rect, pal.color(QPalette::Window).lighter(103));
        const int e = int(5 * m_scale);
        int t = 0;
        if (!item->text.isEmpty()) {
            painter->setFont(item->font);
            drawItemText(painter, QRect(QPoint(x1 + e, y1), QPoint(x2 - e, y2)), Qt::AlignLeft | Qt::AlignVCenter,
                         pal, item->state & State_Enabled, item->text, QPalette::Text);
            // Starts the line behind the title with the same space as in front of it. At a scale
            // of 1 and a title 40 wide, t is 45; the title ends at x1 + 45 and the line begins at
            // x1 + 50. Without a title t is 0 and the line spans the item less the two insets.
            t = e + QFontMetrics(item->font).horizontalAdvance(item->text);
        }
        painter->setPen(mix(pal.color(QPalette::Disabled, QPalette::Window),
                            pal.color(QPalette::Disabled, QPalette::WindowText), 50));
        const int y = (y1 + y2) / 2;
        painter->drawLine(x1 + e + (rtl ? 0 : t), y, x2 - (rtl ? t : 0) - e, y);
        return;
    }
    const QString shape = detail::shapeOf(widget);
    const bool toolish = widget && toolishShape(shape);
    // Highlighting needs both flags, so a disabled item under the cursor keeps the normal
    // background and text colour.
    const bool active = (item->state & State_Selected) && (item->state & State_Enabled);
    painter->fillRect(rect, active ? extendedPalette()->getColor(Skin::MenuItemHighlight, pal.color(QPalette::Dark))
                                   : pal.color(QPalette::Window).lighter(103));
    const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
    if (checkable) {
        // Without an icon the check mark primitive takes the column, checked or not. With an icon
        // the checked state shows as a box behind it, and an unchecked item shows the icon alone.
        if (item->icon.isNull()) {
            const int side = int(12 * m_scale + 1);
            // The size is the scaled 12 plus one, so that a middle row exists. At a scale of 1 the
            // mark is 13 high and reaches from six rows above the middle to six below it.
            QRect check(x1 + scaled(2), int(-6 * m_scale + (y1 + y2) / 2), side, side);
            QStyleOptionMenuItem copy(*item);
            copy.rect = visualRect(item->direction, rect, check);
            // Passes the highlight on to the primitive, which gets its state from this copy.
            if (active)
                copy.state |= State_MouseOver;
            drawPrimitive(PE_IndicatorMenuCheckMark, &copy, painter, widget);
        } else if (item->checked) {
            int c = item->maxIconWidth;
            if (toolish)
                c = qMax(c - scaled(4), pixelMetric(PM_SmallIconSize, option, widget));
            // Square and centred by height: with 22 rows and c = 16 it starts (21 - 16 + 1) / 2 =
            // 3 rows down. The intersection with the item's rectangle trims a box that is larger
            // than the row.
            QRect box(x1, y1 + (y2 - y1 - c + 1) / 2, c, c);
            box = visualRect(item->direction, rect, box) & rect;
            const QColor h = extendedPalette()->getColor(Skin::ToolButtonHighlight, pal.color(QPalette::Dark));
            QColor fill = mix(pal.color(QPalette::Window), h, 85);
            // Half transparent on a selected item, so the highlight painted before shows through
            // the box.
            fill.setAlphaF((item->state & State_Selected) ? 0.5 : 1.0);
            painter->setPen(mix(pal.color(QPalette::Window), h, 40));
            painter->setBrush(fill);
            const int k = int(m_scale);
            painter->drawRect(box.adjusted(k, k, -k, -k));
        }
    }
    // Width of the check and icon column. menuItemSize adds the same value, and the text starts
    // behind it.
    const int cw = toolish ? qMax(item->maxIconWidth - scaled(4), pixelMetric(PM_SmallIconSize, option, widget))
                           : qMax(item->maxIconWidth, scaled(14));
    const QRect column = visualRect(item->direction, rect, QRect(QPoint(x1, y1), QPoint(x1 + cw - 1, y2)));
    if (!item->icon.isNull()) {
        const int e = pixelMetric(PM_SmallIconSize, option, widget);
        const QIcon::Mode mode = !(item->state & State_Enabled) ? QIcon::Disabled
                                 : (item->state & State_Selected) ? QIcon::Active : QIcon::Normal;
        // The On pixmap is asked for only if the item is both checkable and checked, so a checked
        // flag on an item that can't be checked has no effect.
        const QPixmap pm = item->icon.pixmap(QSize(e, e), mode, (checkable && item->checked) ? QIcon::On : QIcon::Off);
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        QRect target(QPoint(), pm.size());
        // Centred by the pixmap's real size, which may be smaller than the size asked for.
        target.moveCenter(column.center());
        painter->drawPixmap(target.topLeft(), pm);
        painter->restore();
    }
    painter->setPen(pal.color(active ? QPalette::HighlightedText : QPalette::ButtonText));
    if (!item->text.isEmpty()) {
        // The left gap of 3 scaled pixels is the one menuItemSize adds to the width. On the right,
        // room is kept for the shortcut column of tabWidth and for the arrow.
        const QRect textRect(QPoint(x1 + int(3 * m_scale + cw), y1 + scaled(2)),
                             QPoint(x2 - item->tabWidth - scaled(15) + 1, y2 - scaled(2)));
        const QRect vText = visualRect(item->direction, rect, textRect);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        if (!styleHint(SH_UnderlineShortcut, item, widget))
            flags |= Qt::TextHideMnemonic;
        QString text = item->text;
        const int tab = text.indexOf(QLatin1Char('\t'));
        // The part behind the first tab character is the shortcut and gets its own rectangle,
        // starting at the right end of the text. It is drawn before the item's font is set, so it
        // uses the font the painter already has.
        if (tab >= 0) {
            const QRect shortcut(QPoint(textRect.right(), textRect.top()), QPoint(x2, textRect.bottom()));
            painter->drawText(visualRect(item->direction, rect, shortcut), flags, text.mid(tab + 1));
            text = text.left(tab);
        }
        QFont font = item->font;
        // The heavier weight makes the text wider; menuItemSize adds the difference for default
        // items.
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(75);
        painter->setFont(font);
        painter->drawText(vText, flags, text);
    }
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow is about half the row in size, with seven pixels or more free at its outer
        // side. For rows 0 to 21, d is 18 and top is 11 - 4 = 7, so it covers rows 7 to 15 and the
        // columns from x2 - 16 to x2 - 8. Those 17 columns up to the edge match the (h - 4) / 2 +
        // 8 in menuItemSize.
        const int d = y2 - y1 - 3;
        const int top = y1 + (y2 - y1 + 1) / 2 - d / 4;
        const QRect arrow(QPoint(x2 - d / 2 - 7, top), QPoint(x2 - 8, top + d / 2 - 1));
        QStyleOptionMenuItem copy(*item);
        copy.rect = visualRect(item->direction, rect, arrow);
        // The rectangle is already mirrored, but the direction of the arrow is not, so it is
        // picked separately.
        drawPrimitive(rtl ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &copy, painter, widget);
    }
}

void OmbriStyle::drawScrollBarButton(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar)
        return;
    const QRect rect = bar->rect;
    const QPalette& pal = bar->palette;
    const bool rtl = bar->direction == Qt::RightToLeft;
    // On a horizontal bar the button that steps back points left, and in right-to-left layouts it
    // points right. Comparing with rtl flips both buttons at once.
    const bool backward = (element == CE_ScrollBarSubLine) != rtl;
    const QString shape = detail::shapeOf(widget);
    const bool over = shape == QLatin1String(ombriShapeScrollOver);
    const bool vertical = bar->orientation == Qt::Vertical;
    QColor a = extendedPalette()->getColor(Skin::SliderArrow, pal.color(QPalette::BrightText));
    if ((bar->state & State_MouseOver) && (bar->state & State_Enabled))
        a = a.lighter((bar->state & (State_Sunken | State_On)) ? 120 : 110);
    // The outline is laid out so that its side toward the slider falls outside the clip. A forward
    // horizontal button starts one pixel to the left of its rectangle, and a backward one keeps
    // its right edge, which drawRect then paints one pixel beyond. The button thus runs into the
    // page without a line.
    QRect r = rect;
    if (backward) {
        if (vertical)
            r.setRight(r.right() - 1);
        else
            r.setBottom(r.bottom() - 1);
    } else {
        if (vertical) {
            r.setTop(r.top() - 1);
            r.setRight(r.right() - 1);
        } else {
            r.setLeft(r.left() - 1);
            r.setRight(r.right() - (over ? 2 : 1));
        }
        r.setBottom(r.bottom() - ((over && vertical) ? 2 : 1));
        // With this shape the outline ends one pixel earlier, and the outermost row or column
        // freed by that is filled with the window colour.
        if (over) {
            painter->setPen(pal.color(QPalette::Window));
            if (vertical)
                painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            else
                painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        }
    }
    painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    painter->setBrush(pal.color(QPalette::Window));
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->drawRect(r);
    const bool mini = shape == QLatin1String(ombriShapeScrollMini);
    // Shift of the arrow away from the centre in the direction it points. Shift and arrow size
    // both shrink for the narrower shapes.
    const double f = (mini ? 1 : 2) * m_scale;
    const int z = mini ? 2 : shape == QLatin1String(ombriShapeScrollMidi) ? 3 : 4;
    const int n = int(z * m_scale);
    int dx = 0, dy = 0;
    if (vertical)
        dy = backward ? -1 : 1;
    else
        dx = backward ? -1 : 1;
    const int cx = (rect.left() + rect.right()) / 2, cy = (rect.top() + rect.bottom()) / 2;
    painter->setPen(a);
    detail::drawLineArrow(painter, QPoint(cx + int(f) * dx, cy + int(f) * dy), n, dx, dy);
}

// Draws nothing for the top bar shape or when the line width is 0. One shape gets a closed
// two-colour frame; the others get single lines chosen by dock area and by position within the
// line of toolbars.
void OmbriStyle::drawToolBar(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    if (!bar)
        return;
    const QString shape = detail::shapeOf(widget);
    if (shape == QLatin1String(ombriShapeTopBar) || bar->lineWidth == 0)
        return;
    const QPalette& pal = bar->palette;
    QRect r = bar->rect;
    if (shape == QLatin1String(ombriShapeToolBar)) {
        switch (bar->toolBarArea) {
        case Qt::LeftToolBarArea:
        case Qt::RightToolBarArea: r.adjust(0, -1, -1, 0); break;
        case Qt::BottomToolBarArea: r.adjust(0, 0, -1, 0); break;
        case Qt::TopToolBarArea: r.adjust(0, -1, -1, -1); break;
        default: break;
        }
        // The clip is the rectangle itself, so the right and bottom lines of the dark outline, one
        // pixel beyond it, are cut off. The light outline lies one pixel further in and shows all
        // four lines. The result is dark at the left and top with light inside and along the other
        // two edges.
        painter->setClipRect(r, Qt::IntersectClip);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawRect(r);
        painter->setPen(pal.color(QPalette::Light));
        painter->drawRect(r.adjusted(1, 1, -1, -1));
        return;
    }
    const detail::DerivedColours c = detail::deriveColours(option, widget);
    const QColor k = c.corner, l = pal.color(QPalette::Window).lighter(104);
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    // These four helpers draw a line along the full length of one edge, the given number of pixels
    // inward. Where lines cross at a corner, the later call wins.
    const auto top = [&](int in, const QColor& col) { painter->setPen(col); painter->drawLine(x1, y1 + in, x2, y1 + in); };
    const auto bottom = [&](int in, const QColor& col) { painter->setPen(col); painter->drawLine(x1, y2 - in, x2, y2 - in); };
    const auto left = [&](int in, const QColor& col) { painter->setPen(col); painter->drawLine(x1 + in, y1, x1 + in, y2); };
    const auto right = [&](int in, const QColor& col) { painter->setPen(col); painter->drawLine(x2 - in, y1, x2 - in, y2); };
    using P = QStyleOptionToolBar;
    const P::ToolBarPosition p = bar->positionOfLine;
    switch (bar->toolBarArea) {
    case Qt::BottomToolBarArea:
        if (p == P::Middle || p == P::End) {
            // Another toolbar in the middle or at the end gets a single dark line here. The first
            // or only one gets a dark line with a light one beneath it.
            bottom(0, k);
        } else {
            bottom(1, k);
            bottom(0, l);
        }
        if (p == P::End) {
            top(0, k);
            top(1, l);
        } else {
            top(0, l);
        }
        break;
    case Qt::TopToolBarArea:
        // A lone toolbar is not listed, so it takes the other branch and is drawn like the last
        // one. In the bottom area it is the other way round: a lone toolbar is drawn like the
        // first.
        if (p == P::Beginning || p == P::Middle) {
            bottom(0, k);
        } else {
            bottom(0, l);
            bottom(1, k);
        }
        top(0, l);
        break;
    case Qt::RightToolBarArea:
        if (p == P::Middle || p == P::End)
            right(0, k);
        if (p == P::Beginning || p == P::Middle) {
            left(0, l);
        } else {
            left(0, k);
            left(1, l);
        }
        break;
    case Qt::LeftToolBarArea:
        if (p == P::Middle || p == P::End) {
            left(0, l);
            if (p == P::End) {
                right(1, k);
                right(0, l);
                // Leaves the switch early, because the dark line drawn after this block would
                // replace the light one just put on the outermost column.
                break;
            }
        }
        right(0, k);
        break;
    default:
        break;
    }
}

// Asks the base style first and uses its answer for elements not handled here. An option of an
// unsuitable type gives an empty rectangle for the tab and group box elements.
QRect OmbriStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const QRect base = QCommonStyle::subElementRect(element, option, widget);
    if (!option)
        return base;
    const QRect rect = option->rect;
    switch (element) {
    case SE_RadioButtonIndicator: {
        // Undoes the mirroring, grows the indicator by one and mirrors it again, so that it grows
        // away from the leading edge in both directions. Mirrored in a width of 100, an indicator
        // at 87 to 99 becomes 0 to 12, then 0 to 13, then 86 to 99.
        QRect r = visualRect(option->direction, rect, base);
        r.setWidth(r.width() + 1);
        r.setHeight(r.height() + 1);
        return visualRect(option->direction, rect, r);
    }
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        // Groove, contents and label share the full rectangle. The drawing code takes its own
        // insets from it, so an inset added here would count twice.
        return rect;
    case SE_HeaderLabel:
        return visualRect(option->direction, rect, base.adjusted(1, 0, -1, 0));
    case SE_TabWidgetTabContents:
        if (const auto* tw = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option)) {
            if (tw->version < 2)
                return QRect();
            QRect r = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
            // Takes the room for the frame off the pane. A line width of 0 means no frame, and the
            // contents then fill the whole pane.
            if (tw->lineWidth > 0) {
                if (detail::shapeOf(widget) == QLatin1String(ombriShapeScrollOver))
                    r.setTop(r.top() + 1);
                else
                    r.adjust(2, 2, -2, -2);
            }
            return r;
        }
        return QRect();
    case SE_GroupBoxLayoutItem:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            QRect r = rect;
            // Lets the layout ignore the top two rows of a box that has a title or a check box, so
            // it sits slightly closer to whatever is above.
            if (box->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel))
                r.setTop(r.top() + 2);
            return visualRect(option->direction, rect, r);
        }
        return QRect();
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            if (tab->version < 3)
                return QRect();
            int vs = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
            if (isSouth(tab->shape))
                vs = -vs;
            const int hs = pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
            const bool left = element == SE_TabBarTabLeftButton;
            const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
            const int w = size.width(), h = size.height();
            const double m = 4 * StyleManager::StyleScale();
            const bool selected = tab->state & State_Selected;
            if (!isVertical(tab->shape)) {
                // Centres the button across the tab and moves it with the label. With rows 0 to
                // 23, a button 16 high and a shift of 2, an unselected tab gives ceil(10 / 2) = 5
                // and a selected one 8 / 2 = 4. Rounding up puts an odd leftover pixel above the
                // button.
                const int midH = int(std::ceil((rect.bottom() + (selected ? 0 : vs) - rect.top() - h + 1) * 0.5));
                const int x = left ? rect.left() + int(m) : rect.right() - int(m) - w;
                return visualRect(option->direction, rect, QRect(x, midH, w, h));
            }
            const int midW = (rect.right() - rect.left() + 1 + (selected ? 0 : isWest(tab->shape) ? vs : -vs) - w) / 2;
            // Left and right are meant in reading direction. A west label reads upward, so its
            // left button is at the bottom; an east label reads downward, so there the right
            // button is.
            const bool bottomEnd = (left && isWest(tab->shape)) || (!left && isEast(tab->shape));
            const int y = bottomEnd ? rect.bottom() + 1 - int(m) - h : rect.top() + int(m);
            Q_UNUSED(hs);
            return QRect(midW, y, w, h);
        }
        return QRect();
    case SE_TabBarTabText:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            if (tab->version < 3)
                return QRect();
            QStyleOptionTab copy(*tab);
            QRect text, icon;
            // Uses the same layout as drawTabLabel, so that eliding and drawing work with the same
            // width. For vertical tabs the result is in the turned system that starts at (0,0).
            tabLayout(&copy, widget, &text, &icon);
            return visualRect(option->direction, rect, text);
        }
        return QRect();
    case SE_ToolBarHandle:
        // A real toolbar option keeps the base style's rectangle. Other options get a strip as
        // thick as the handle extent, at the left for a horizontal state and at the top otherwise,
        // placed inside the widget's margins.
        if (option->version >= 1 && !qstyleoption_cast<const QStyleOptionToolBar*>(option)) {
            const QMargins m = widget ? widget->contentsMargins() : QMargins();
            const int e = pixelMetric(PM_ToolBarHandleExtent, option, widget);
            if (option->state & State_Horizontal)
                return QRect(QPoint(m.left(), m.top()),
                             QPoint(m.left() + e - 1, m.top() + rect.bottom() - rect.top() - m.bottom()));
            return QRect(QPoint(m.left(), m.top()),
                         QPoint(m.left() + rect.right() - rect.left() - m.right(), m.top() + e - 1));
        }
        return base;
    default:
        return base;
    }
}

// Gives the size a control asks for; types not handled here, and options of an unsuitable type,
// end at the base style's answer. Sizes that belong to a drawing routine must follow it, above all
// those of menu items and the size grip.
QSize OmbriStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    const double s = m_scale;
    const QString shape = detail::shapeOf(widget);
    switch (type) {
    case CT_PushButton: {
        int w = contentsSize.width();
        const auto* button = qobject_cast<const QPushButton*>(widget);
        if (button && !button->text().isEmpty())
            w = int(w + 10 * s);
        // A side that joins a neighbour gets a padding of 1 instead of 10. At a scale of 1, a
        // contents width of 60 with text gives 60 + 10 + 10 + 10 = 90, and 81 for a button with
        // one joined side. The contents height is ignored.
        const int l = shape == QLatin1String(ombriShapeLeft) ? 1 : 10;
        const int r = shape == QLatin1String(ombriShapeRight) ? 1 : 10;
        w += int(l * s) + int(r * s);
        // Setting the lowest bit makes the height odd, so there is a middle row: 18 becomes 19,
        // while 27 stays.
        return QSize(qMax(w, int(50 * s)), int(18 * s) | 1);
    }
    case CT_ToolButton: {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (button
            && (shape == QLatin1String(ombriShapeNone) || shape == QLatin1String(ombriShapeTool)
                || shape == QLatin1String(ombriShapeToolBtn) || shape == QLatin1String(ombriShapeAbout))) {
            QSize size;
            if (button->icon().isNull()) {
                size = button->text().isEmpty() ? button->iconSize()
                                                : QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
            } else {
                // Asks for a very large size to get the icon's own size, since actualSize does not
                // scale pixmaps up. These buttons are exactly as big as their icon, whatever
                // iconSize says.
                size = button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
                if (!size.isValid())
                    size = button->iconSize();
            }
            const auto* tool = qobject_cast<const QToolButton*>(widget);
            // Only this popup mode has a separate arrow section, so only here is its width added.
            if (tool && tool->popupMode() == QToolButton::MenuButtonPopup)
                size.rwidth() += pixelMetric(PM_MenuButtonIndicator, option, widget);
            return size;
        }
        break;
    }
    case CT_ComboBox: {
        const QSize base = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        return QSize(base.width(), int(19 * s) | 1);
    }
    case CT_Splitter: {
        // Keeps a grab area of at least three pixels when the metric is smaller.
        const int e = qMax(3, pixelMetric(PM_SplitterWidth, option, widget));
        return QSize(e, e);
    }
    case CT_ProgressBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
            if (bar->version >= 2) {
                // Fixes the thickness and leaves the length to the base style. At a scale of 1 the
                // bar is 19 thick.
                const int t = int(18 * s + 1);
                if (bar->orientation == Qt::Horizontal)
                    size.setHeight(t);
                else
                    size.setWidth(t);
            }
            return size;
        }
        break;
    case CT_MenuItem:
        return menuItemSize(option, contentsSize, widget);
    case CT_MenuBarItem: {
        const QSize base = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        // Items without a size stay without one; padding them would open gaps in the menu bar.
        if (base.width() >= 1 && base.height() >= 1)
            return QSize(base.width() + int(12 * s), base.height() + int(6 * s));
        return base;
    }
    case CT_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            int t = pixelMetric(PM_SliderThickness, option, widget);
            const int off = pixelMetric(PM_SliderTickmarkOffset, option, widget);
            // Tick marks on both sides set both bits, so the offset is added twice.
            if (slider->tickPosition & QSlider::TicksBelow)
                t += off;
            if (slider->tickPosition & QSlider::TicksAbove)
                t += off;
            QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
            if (slider->orientation == Qt::Horizontal)
                size.setHeight(t);
            else
                size.setWidth(t);
            return size;
        }
        break;
    case CT_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int e = pixelMetric(PM_ScrollBarExtent, option, widget);
            const int m = pixelMetric(PM_ScrollBarSliderMin, option, widget);
            // Two square buttons plus the shortest slider. With an extent of 14 and a minimum of
            // 20 the bar needs 20 + 28 = 48.
            return bar->orientation == Qt::Horizontal ? QSize(m + 2 * e, e) : QSize(e, m + 2 * e);
        }
        break;
    case CT_SpinBox:
        return spinBoxSize(option, contentsSize, widget);
    case CT_SizeGrip: {
        QPixmap pm;
        getPixmap("skin/statusbar-resizeico.png", pm);
        // The five rows missing here are the ones by which drawControlImpl moves the image up.
        return QSize(pm.width(), pm.height() - 5);
    }
    case CT_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QStyleOptionHeader copy(*header);
            // Dropped from the copy so that an icon adds nothing to the section's size.
            copy.icon = QIcon();
            return QCommonStyle::sizeFromContents(type, &copy, contentsSize, widget);
        }
        break;
    default:
        break;
    }
    return QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
}

// Adds up the room that drawMenuItem uses from left to right: icon column, gap, text, shortcut and
// arrow. With contents of 100, a height of 22, an icon column of 20 and a scale of 1, plain text
// gives 100 + 17 + 20 + 3 = 140.
QSize OmbriStyle::menuItemSize(const QStyleOption* option, const QSize& contents, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return QCommonStyle::sizeFromContents(CT_MenuItem, option, contents, widget);
    const double s = m_scale;
    int w = contents.width();
    int h;
    const QFontMetrics fm(item->font);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        h = item->text.isEmpty() ? 2 : item->fontMetrics.lineSpacing();
    } else if (item->icon.isNull()) {
        h = fm.height() + int(6 * s);
    } else {
        const int e = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
        const QSize icon = item->icon.actualSize(QSize(e, e), QIcon::Normal, QIcon::Off);
        // The taller of text and icon decides, each with its own padding.
        h = qMax(fm.height() + int(6 * s), icon.height() + 2 * int(2 * s));
    }
    const bool toolish = widget && toolishShape(detail::shapeOf(widget));
    if (item->text.contains(QLatin1Char('\t'))) {
        w = int(w + 12 * s);
    }
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
        QFont bold = item->font;
        bold.setWeight(75);
        // The contents width comes from the normal font, so the extra width of the heavier one is
        // added.
        w += QFontMetrics(bold).horizontalAdvance(item->text) - fm.horizontalAdvance(item->text);
    }
    // Reserved for all items with text, not just for submenus, so that texts end at the same
    // distance from the edge.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu || !item->text.isEmpty())
        w += (h - 4) / 2 + 8;
    const int cw = toolish ? qMax(item->maxIconWidth - scaled(4), pixelMetric(PM_SmallIconSize, option, widget))
                           : qMax(item->maxIconWidth, scaled(14));
    w += cw;
    if (!item->text.isEmpty())
        w = int(w + 3 * s);
    return QSize(w, h);
}

// Finds the smallest width whose edit field still holds four digits, without knowing how wide
// buttons and frame are: it lays out a trial spin box twice and works it out from the results.
QSize OmbriStyle::spinBoxSize(const QStyleOption* option, const QSize& contents, const QWidget* widget) const
{
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (!spin)
        return QCommonStyle::sizeFromContents(CT_SpinBox, option, contents, widget);
    const int tw = spin->fontMetrics.horizontalAdvance(QStringLiteral("1000"));
    const int h = int(18 * m_scale) | 1;
    QStyleOptionSpinBox probe;
    // The trial option takes over the fields that can change the layout; the rest keep their
    // defaults.
    probe.state = spin->state;
    probe.palette = spin->palette;
    probe.direction = spin->direction;
    probe.buttonSymbols = spin->buttonSymbols;
    probe.stepEnabled = spin->stepEnabled;
    probe.frame = spin->frame;
    const int x1 = spin->rect.left(), y1 = spin->rect.top();
    probe.rect = QRect(QPoint(x1, y1), QPoint(x1 + tw + 36, y1 + h + 5));
    const QRect e1 = subControlRect(CC_SpinBox, &probe, SC_SpinBoxEditField, widget);
    // If buttons and frame need a fixed c pixels, the second trial becomes tw + 2 + c wide. With
    // tw = 30 and c = 20 the first trial is 67 wide and leaves 47 for the field. The second is 64
    // - 47 + 35 = 52 wide and leaves 32, which is tw + 2.
    probe.rect = QRect(QPoint(x1, y1), QPoint(x1 + 2 * (tw + 2) - e1.width() + 34, y1 + 2 * h - e1.height() + 5));
    const QRect e2 = subControlRect(CC_SpinBox, &probe, SC_SpinBoxEditField, widget);
    // Combines both trials. In the same example 96 + 35 - 47 - 32 = 52, again the text width plus
    // 2 plus the fixed part. If the constants in the trial rectangles change, the 35 has to change
    // with them.
    const int minimum = 3 * (tw + 2) + 35 - e1.width() - e2.width();
    const int f = spin->frame ? proxy()->pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 0;
    return QSize(qMax(contents.width() + h + 2 * f, minimum), h);
}

} // namespace Style
} // namespace Ombri
