// OmbriStyle: primitive elements and item texts.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPixmapCache>
#include <QPolygon>
#include <QStyleOption>
#include <QWidget>

#include "style/OmbriStyle.h"
#include "style/OmbriStyle_p.h"
#include "style/StyleManager.h"

namespace Ombri {
namespace Style {

using detail::mix;

namespace {

// The state suffix of a skin image: disabled before pressed before hovered.
const char* stateSuffix(QStyle::State state, bool sizeGrip = false)
{
    if (!(state & QStyle::State_Enabled))
        return "-disabled";
    if (state & QStyle::State_Sunken)
        return "-clicked";
    if (state & QStyle::State_MouseOver)
        return sizeGrip ? "-hover" : "-hovered";
    // An enabled item that is neither pressed nor hovered gets no suffix, so its file name ends
    // after the kind, as in "skin/checkbox-normal.svg"; a checked and hovered one becomes
    // "skin/checkbox-checked-hovered.svg".
    return "";
}

} // namespace

// The handle images are indexed: entries 1 to 3 take the theme's colours.
QImage detail::handleImage(const char* name, const QColor& corner, const QColor& light)
{
    QImage image(StyleManager::realName(QLatin1String(name)));
    if (image.isNull())
        image.load(QLatin1String(":/Styles/OmbriStyle/") + QLatin1String(name));
    // Entry 3 exists only in a table of at least four colours. A direct-colour image has a colour
    // count of 0, so it is returned as loaded instead of being recoloured.
    if (image.isNull() || image.colorCount() < 4)
        return image;
    QColor first = corner;
    // Entry 1 becomes partly transparent. Entry 2 inherits the same alpha of 170, because mix
    // keeps the alpha of its first argument and blends only red, green and blue; entry 3 keeps the
    // alpha of the light colour.
    first.setAlpha(170);
    image.setColor(1, first.rgba());
    image.setColor(2, mix(first, light, 50).rgba());
    image.setColor(3, light.rgba());
    return image;
}

// Runs drawPrimitiveImpl between two guards. They are destroyed in reverse order, so the painter
// is restored before the option gets its state and colour group back. The implementation may
// therefore return from any point with pen, brush, clip or render hints changed. The painter must
// not be null, since the saver uses it at once.
void OmbriStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    detail::FakeEnable fake(option, widget);
    detail::PainterSaver saver(painter);
    drawPrimitiveImpl(element, option, painter, widget);
}

// Draws one element, straight from the palette, from skin images or through QCommonStyle. It calls
// itself for nested frames, which avoids a second pair of guards. Cases that need a certain option
// type mostly draw nothing when the cast fails. The edges x2 and y2 are inclusive, so a width is
// x2 - x1 + 1.
void OmbriStyle::drawPrimitiveImpl(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // All the code below reads the option, so a null one goes to the base class, except for a line
    // edit panel, which is then left undrawn.
    if (!option) {
        if (element != PE_PanelLineEdit)
            QCommonStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRect rect = option->rect;
    const QPalette& pal = option->palette;
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();

    switch (element) {
    case PE_Frame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            if (frame->version >= 3 && frame->lineWidth >= 1) {
                painter->setPen(pal.color(QPalette::Midlight));
                painter->setBrush(Qt::NoBrush);
                // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width
                // and height. A rectangle 10 wide would touch 11 columns, hence the -1 that keeps
                // the outline inside; the other frames here do the same.
                painter->drawRect(rect.adjusted(0, 0, -1, -1));
            }
        }
        return;
    // These elements are left blank on purpose of the switch: returning here keeps them from
    // reaching the default case, where QCommonStyle would be asked to paint them.
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
    case PE_PanelMenuBar:
        return;
    case PE_FrameDockWidget:
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(Qt::NoBrush);
        // The outline runs one pixel inside each edge: 1 for the inset on the near sides, and 2 on
        // the far sides for the inset plus the extra pixel of drawRect.
        painter->drawRect(rect.adjusted(1, 1, -2, -2));
        return;
    case PE_FrameGroupBox:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            if (frame->version < 3)
                return;
            // A flat group box shows only a line along its top. Otherwise the same option goes
            // through the PE_Frame case, so a line width below 1 gives no frame at all.
            if (frame->features & QStyleOptionFrame::Flat) {
                painter->setPen(pal.color(QPalette::Midlight));
                painter->drawLine(x1, y1, x2, y1);
            } else {
                drawPrimitiveImpl(PE_Frame, option, painter, widget);
            }
        }
        return;
    case PE_FrameLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            if (frame->version >= 3) {
                // Naming the Active group gives the border one colour whatever the option's
                // current group is, while the Base fill on the next line does follow that group.
                painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
                painter->setBrush(pal.color(QPalette::Base));
                painter->drawRect(rect.adjusted(0, 0, -1, -1));
            }
        }
        return;
    case PE_FrameMenu:
        painter->setBrush(Qt::NoBrush);
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        // The light outline lies directly inside the dark one, giving a two-pixel border. The
        // brush stays empty so that the menu's background is not painted over.
        painter->setPen(pal.color(QPalette::Light));
        painter->drawRect(rect.adjusted(1, 1, -2, -2));
        return;
    case PE_FrameStatusBarItem: {
        const detail::DerivedColours c = detail::deriveColours(option, widget);
        painter->setPen(c.border);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    case PE_FrameTabWidget:
        if (const auto* tw = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option)) {
            if (tw->version < 2)
                return;
            // The comparison relies on the order of QTabBar::Shape, where the four rounded shapes
            // come first. Past this point only the triangular shapes remain, which is why the
            // switches below name no others.
            if (tw->shape >= QTabBar::RoundedNorth && tw->shape <= QTabBar::RoundedEast) {
                QCommonStyle::drawPrimitive(element, option, painter, widget);
                return;
            }
            // Without a widget there are no contents margins to honour.
            const QMargins m = widget ? widget->contentsMargins() : QMargins();
            QRect r = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
            painter->fillRect(r, pal.color(QPalette::Window));
            painter->setPen(extendedPalette()->getColor(Skin::TabLineHighlight, pal.color(QPalette::Dark)));
            painter->setBrush(Qt::NoBrush);
            // Moves the edge on the tab side in by one pixel for south, west and east. The window
            // colour has already been filled over the full rectangle, so the strip left outside
            // the outline still has a background.
            switch (tw->shape) {
            case QTabBar::TriangularSouth: r.setBottom(r.bottom() - 1); break;
            case QTabBar::TriangularWest: r.setLeft(r.left() + 1); break;
            case QTabBar::TriangularEast: r.setRight(r.right() - 1); break;
            default: break;
            }
            const QString shape = detail::shapeOf(widget);
            // These two shapes get a single line on the side where the tabs sit, with north as the
            // default; the remaining shapes get a whole outline.
            if (shape == QLatin1String(ombriShapeBorderNone) || shape == QLatin1String(ombriShapeScrollOver)) {
                switch (tw->shape) {
                case QTabBar::TriangularSouth: painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom()); break;
                case QTabBar::TriangularWest: painter->drawLine(r.left(), r.top(), r.left(), r.bottom()); break;
                case QTabBar::TriangularEast: painter->drawLine(r.right(), r.top(), r.right(), r.bottom()); break;
                default: painter->drawLine(r.left(), r.top(), r.right(), r.top()); break;
                }
            } else {
                if (shape != QLatin1String(ombriShapeBorderOver) && tw->shape == QTabBar::TriangularNorth) {
                    // The clip is set to the old rectangle before r grows by one pixel to the left
                    // and right. Both vertical sides then fall outside the clip, and only the top
                    // and bottom lines show. Swapping the two steps would bring the sides back.
                    painter->setClipRect(r, Qt::IntersectClip);
                    r.adjust(-1, 0, 1, 0);
                }
                painter->drawRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom() - 1)));
            }
        }
        return;
    case PE_FrameWindow: {
        // The side lines start below the title bar, whose height is taken from the style's own
        // metric, so this case paints nothing over the title bar's rows.
        const int j = pixelMetric(PM_TitleBarHeight, option, widget);
        // The option is const, so the colour group is switched on a copy. An inactive window then
        // takes its highlight and window colours from the Disabled group.
        QPalette p = pal;
        const bool inactive = !(option->state & State_Active);
        if (inactive)
            p.setCurrentColorGroup(QPalette::Disabled);
        const QColor hl = p.color(QPalette::Highlight), win = p.color(QPalette::Window);
        painter->setPen(mix(hl, Qt::black, 50));
        // The bottom line leaves out the first and last column, and the side lines stop one row
        // above it. The two outermost corner pixels stay unpainted, which makes the lower corners
        // look rounded.
        painter->drawLine(x1 + 1, y2, x2 - 1, y2);
        painter->drawLine(x1, y1 + j, x1, y2 - 1);
        painter->drawLine(x2, y1 + j, x2, y2 - 1);
        painter->drawPoint(x1 + 1, y2 - 1);
        painter->drawPoint(x2 - 1, y2 - 1);
        painter->setPen(mix(hl, win, 55));
        painter->drawPoint(x1 + 2, y2 - 1);
        painter->drawPoint(x1 + 1, y2 - 2);
        painter->drawPoint(x2 - 2, y2 - 1);
        painter->drawPoint(x2 - 1, y2 - 2);
        painter->setPen(inactive ? win.darker(120) : mix(hl, win, 50));
        painter->drawLine(x1 + 1, y1 + j, x1 + 1, y2 - 2);
        painter->setPen(inactive ? win.darker(130) : mix(hl, win, 57));
        painter->drawLine(x2 - 1, y1 + j, x2 - 1, y2 - 2);
        painter->drawLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
        return;
    }
    case PE_PanelButtonCommand:
        // The cast serves only as a type check; every value is read from the plain option.
        if (qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QColor fill = pal.color(QPalette::Button);
            // The fill changes only for an enabled button under the mouse: 10 percent lighter, or
            // 20 percent when it is also checked or pressed. Without hover, a pressed button keeps
            // the plain button colour here.
            if ((option->state & State_MouseOver) && (option->state & State_Enabled))
                fill = fill.lighter((option->state & (State_On | State_Sunken)) ? 120 : 110);
            painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(fill);
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        return;
    case PE_PanelButtonTool:
    case PE_IndicatorButtonDropDown:
        drawPanelButtonTool(option, painter, widget);
        return;
    case PE_PanelLineEdit: {
        const QWidget* parent = widget ? widget->parentWidget() : nullptr;
        // An editor placed directly in a combo box or spin box paints neither background nor frame
        // here, so it leaves what its parent has drawn untouched.
        if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))
            return;
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            if (frame->version < 3)
                return;
            const int lw = frame->lineWidth;
            // The background stays inside the frame width. With a line width of 0 it fills the
            // whole rectangle and no frame follows.
            painter->fillRect(rect.adjusted(lw, lw, -lw, -lw), pal.brush(QPalette::Base));
            if (lw >= 1)
                drawPrimitiveImpl(PE_FrameLineEdit, option, painter, widget);
        }
        return;
    }
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
        drawArrow(element, option, painter, widget);
        return;
    case PE_IndicatorBranch: {
        const detail::DerivedColours c = detail::deriveColours(option, widget);
        const int mx = x1 + (x2 - x1 + 1) / 2, my = y1 + (y2 - y1 + 1) / 2;
        const QBrush dots(c.textMix, Qt::Dense4Pattern);
        // The connecting lines are filled rectangles one pixel thick, because filling with a dense
        // pattern brush gives the dotted look. Both corner points are inclusive.
        const auto line = [&](int ax, int ay, int bx, int by) {
            painter->fillRect(QRect(QPoint(ax, ay), QPoint(bx, by)), dots);
        };
        // The horizontal piece runs from the centre towards the item text, so it goes to the left
        // edge in a right-to-left layout and to the right edge otherwise.
        if (option->state & State_Item) {
            if (option->direction == Qt::RightToLeft)
                line(x1, my, mx - 1, my);
            else
                line(mx, my, x2, my);
        }
        if (option->state & State_Sibling)
            line(mx, my, mx, y2);
        if (option->state & (State_Open | State_Children | State_Item | State_Sibling))
            line(mx, y1, mx, my - 1);
        // The expander box comes after the lines so that its Base fill hides them. With u = 3 the
        // outline covers cx - 3 to cx + 5, nine pixels with the centre at cx + 1. Then e is 2, and
        // the strokes run two pixels either way from that centre.
        if (option->state & State_Children) {
            const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, u = scaled(3), e = (u + 1) / 2;
            painter->setPen(c.textMix);
            painter->setBrush(pal.brush(QPalette::Base));
            painter->drawRect(QRect(QPoint(cx - u, cy - u), QPoint(cx + u + 1, cy + u + 1)));
            painter->drawLine(cx + 1 - e, cy + 1, cx + 1 + e, cy + 1);
            // The horizontal stroke alone is the minus of an open branch; a closed one gets this
            // vertical stroke too, which makes a plus.
            if (!(option->state & State_Open))
                painter->drawLine(cx + 1, cy + 1 - e, cx + 1, cy + 1 + e);
        }
        return;
    }
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorCheckBox: {
        // The partial state is tested first, so an option that carries both State_NoChange and
        // State_On shows the partial image. If getPixmap finds no image, nothing is drawn.
        const char* kind = (option->state & State_NoChange) ? "partial"
                           : (option->state & State_On)     ? "checked"
                                                            : "normal";
        const QByteArray name = QByteArray("skin/checkbox-") + kind + stateSuffix(option->state) + ".svg";
        QPixmap pm;
        if (getPixmap(name.constData(), pm))
            painter->drawPixmap(x1, y1, pm);
        return;
    }
    case PE_IndicatorRadioButton: {
        const char* kind = (option->state & State_On) ? "checked" : "normal";
        const QByteArray name = QByteArray("skin/radiobutton-") + kind + stateSuffix(option->state) + ".svg";
        QPixmap pm;
        if (getPixmap(name.constData(), pm))
            painter->drawPixmap(x1, y1, pm);
        return;
    }
    case PE_IndicatorHeaderArrow:
        // The hint is set before the base class draws the arrow and needs no reset, since the
        // saver in drawPrimitive restores it.
        painter->setRenderHint(QPainter::Antialiasing, true);
        QCommonStyle::drawPrimitive(element, option, painter, widget);
        return;
    case PE_IndicatorMenuCheckMark: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) {
            QCommonStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (!item->checked)
            return;
        // An exclusive item, or any checked entry of a combo box, gets a round dot; other checked
        // items get a tick.
        if (item->checkType == QStyleOptionMenuItem::Exclusive || qobject_cast<const QComboBox*>(widget)) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(Qt::NoPen);
            painter->setBrush(pal.color((option->state & State_MouseOver) ? QPalette::HighlightedText
                                                                          : QPalette::ButtonText));
            const int r = scaled(2), cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
            // The dot is 2r pixels wide, from cx - r + 1 to cx + r. For r = 2 that is cx - 1 to cx
            // + 2.
            painter->drawEllipse(QRect(QPoint(cx - r + 1, cy - r + 1), QPoint(cx + r, cy + r)));
        } else {
            const int w = x2 - x1 + 1;
            const int m = qMin(scaled(7), w);
            const int l = scaled(2);
            int x = x1 + (w - m) / 2 + 1;
            int y = int(y1 + (y2 - y1 - m + 1) / 2 + 3 * m_scale);
            painter->setPen(pal.color((option->state & State_On) ? QPalette::HighlightedText : QPalette::Text));
            int col = 0;
            // The tick is built from vertical strokes, one per column, each reaching l further
            // down. For m = 7, columns 0 to 2 start at y, y + 1 and y + 2.
            for (; col < m / 2; ++col, ++x, ++y)
                painter->drawLine(QLineF(x, y, x, y + l));
            // The first loop leaves y one step past its last stroke. Taking off 2 starts the
            // rising arm one pixel above the lowest column: for m = 7, column 3 starts at y + 1
            // and column 6 at y - 2, counted from the first stroke.
            y -= 2;
            for (; col < m; ++col, ++x, --y)
                painter->drawLine(QLineF(x, y, x, y + l));
        }
        return;
    }
    case PE_IndicatorToolBarHandle:
        drawToolBarHandle(option, painter, widget);
        return;
    case PE_IndicatorToolBarSeparator: {
        const detail::DerivedColours c = detail::deriveColours(option, widget);
        // A horizontal tool bar has upright separators. The corner colour goes on the first column
        // and Base on the last, and a vertical bar uses the first and last row in the same way.
        if (option->state & State_Horizontal) {
            painter->setPen(c.corner);
            painter->drawLine(x1, y1 + 1, x1, y2 - 2);
            painter->setPen(pal.color(QPalette::Base));
            painter->drawLine(x2, y1 + 1, x2, y2 - 2);
        } else {
            painter->setPen(c.corner);
            painter->drawLine(x1 + 1, y1, x2 - 2, y1);
            painter->setPen(pal.color(QPalette::Base));
            painter->drawLine(x1 + 1, y2, x2 - 2, y2);
        }
        return;
    }
    case PE_PanelItemViewRow:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            if (item->version < 4)
                return;
            const QPalette::ColorGroup group = !(option->state & State_Enabled) ? QPalette::Disabled
                                               : (option->state & State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
            // Selection wins over the alternating colour. When the style hint is off, a selected
            // row is treated like any other and may still get the alternate background.
            if ((option->state & State_Selected) && styleHint(SH_ItemView_ShowDecorationSelected, option, widget))
                painter->fillRect(rect, pal.brush(group, QPalette::Highlight));
            else if (item->features & QStyleOptionViewItem::Alternate)
                painter->fillRect(rect, pal.brush(group, QPalette::AlternateBase));
        }
        return;
    case PE_PanelStatusBar: {
        // The application palette is used in place of the option's, so a palette set on a single
        // status bar does not change its background or top line.
        const QPalette app = QGuiApplication::palette();
        painter->fillRect(rect, app.color(QPalette::Window));
        painter->setPen(app.color(QPalette::Midlight));
        painter->drawLine(x1, y1, x2, y1);
        return;
    }
    default:
        QCommonStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

// Paints a tool button's background by one of two routes. The first two shapes get a single
// bordered box and return early. All others get a flat fill, an inner box when checked, and
// possibly a frame.
void OmbriStyle::drawPanelButtonTool(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QString shape = detail::shapeOf(widget);
    // A button without a shape of its own takes its parent's, so setting the property on a
    // container is enough for its direct children.
    if (shape.isEmpty() && widget)
        shape = detail::shapeOf(widget->parentWidget());
    const QPalette& pal = option->palette;
    const QRect rect = option->rect;
    const int k = int(m_scale);
    const bool checked = option->state & State_On;
    const bool enabled = option->state & State_Enabled;
    const QColor h = extendedPalette()->getColor(Skin::ToolButtonHighlight, pal.color(QPalette::Dark));
    const QColor window = pal.color(QPalette::Window);
    if (shape == QLatin1String(ombriShapeToolBtn) || shape == QLatin1String(ombriShapeNone)) {
        // p is the percentage of window colour in the mix. An idle button has 100 and so shows no
        // highlight; one that is hovered, pressed and checked has 100 - 10 - 15 - 20 = 55, leaving
        // 45 percent highlight.
        int p = 100;
        if (option->state & State_MouseOver)
            p -= 10;
        if (option->state & State_Sunken)
            p -= 15;
        if (checked)
            p -= 20;
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(mix(window, h, p));
        painter->drawRect(rect.adjusted(k, k, -k - 1, -k - 1));
        return;
    }
    if (checked || ((option->state & State_MouseOver) && enabled)) {
        painter->fillRect(rect, h);
        if (checked) {
            QColor fill = mix(window, h, 85);
            // An enabled checked button lets half of the highlight filled above show through its
            // inner box; a disabled one covers it fully, with only the outer margin of k pixels
            // left in the highlight colour.
            fill.setAlphaF(enabled ? 0.5 : 1.0);
            painter->setPen(mix(window, h, 40));
            painter->setBrush(fill);
            painter->drawRect(rect.adjusted(k, k, -k - 1, -k - 1));
        }
    } else {
        painter->fillRect(rect, window);
    }
    if (shape != QLatin1String(ombriShapeTool) && shape != QLatin1String(ombriShapeToolBar) && !checked
        && !(option->state & State_AutoRaise)) {
        const int fw = pixelMetric(PM_DefaultFrameWidth, option, widget);
        QPen pen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
        pen.setWidth(fw / 2);
        if (fw > 1)
            pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The offsets keep a wide pen inside the button. With fw = 4 the pen is 2 wide, and both
        // corners move in by 1, so the stroke covers the first two and last two columns.
        painter->drawRect(QRect(QPoint(rect.left() + fw / 4, rect.top() + fw / 4),
                                QPoint(rect.right() - (fw / 2 + 1) / 2, rect.bottom() - (fw / 2 + 1) / 2)));
    }
}

// Draws a triangle centred in the rectangle and keeps the rendered pixmap in QPixmapCache. The
// image depends on the smaller side n alone, so rectangles of different proportions can share an
// entry.
void OmbriStyle::drawArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    const QRect rect = option->rect;
    const int w = rect.width(), h = rect.height();
    // At least 2 pixels are needed in each direction: below that n / 2 would be 0 and the image
    // would have no size to paint on.
    if (w < 2 || h < 2)
        return;
    const int n = qMin(w, h);
    const QString shape = detail::shapeOf(widget);
    const bool tool = shape == QLatin1String(ombriShapeToolBtn) || shape == QLatin1String(ombriShapeTool);
    // Whatever selects the shape or colour has to be in this key. State covers disabled, hovered
    // and selected, and the last digit separates the tool variant, which has its own down arrow
    // and shadow.
    const QString key = QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$ombri_ia", metaObject()->className(),
                                          int(option->state), int(element), n,
                                          static_cast<long long>(option->palette.cacheKey()), tool ? 1 : 0);
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
        // The side t is even and v is the margin. For n = 11 this gives o = 5, t = 10, v = 2 and b
        // = 8, so the plain down arrow has the points (2,5), (5,8) and (8,5).
        const int o = n / 2, t = 2 * o, v = n / 5, b = t - v;
        QImage image(t, t, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPolygon triangle;
        switch (element) {
        case PE_IndicatorArrowLeft: triangle << QPoint(v, o) << QPoint(o, v) << QPoint(o, b); break;
        case PE_IndicatorArrowRight: triangle << QPoint(b, o) << QPoint(o, v) << QPoint(o, b); break;
        case PE_IndicatorArrowUp: triangle << QPoint(v, o) << QPoint(o, v) << QPoint(b, o); break;
        default:
            if (tool)
                triangle << QPoint(v, b) << QPoint(b, v) << QPoint(b, b);
            else
                triangle << QPoint(v, o) << QPoint(o, b) << QPoint(b, o);
            break;
        }
        if (!image.isNull()) {
            QPainter ip(&image);
            const QRect box = triangle.boundingRect();
            // Moves the middle of the triangle's bounding box to o - 1. For n = 11 the plain down
            // arrow spans 2 to 8 and 5 to 8, so it shifts by -1 and -2.
            ip.translate(o - 1 - (box.left() + box.right()) / 2, o - 1 - (box.top() + box.bottom()) / 2);
            const QPalette& pal = option->palette;
            const ExtendedPalette* ext = extendedPalette();
            QColor c;
            if (!(option->state & State_Enabled))
                c = ext->getColor(Skin::IndicatorArrowDisabled, pal.color(QPalette::HighlightedText));
            else if (option->state & (State_MouseOver | State_Selected))
                c = ext->getColor(Skin::IndicatorArrowHidhlight, pal.color(QPalette::HighlightedText));
            else
                c = ext->getColor(Skin::IndicatorArrowBase, pal.color(QPalette::Dark));
            ip.setPen(c);
            ip.setBrush(c);
            ip.drawPolygon(triangle);
            // The shadow goes over the edge between the first two points, and only on an enabled
            // tool arrow that is neither hovered nor selected.
            if ((option->state & State_Enabled) && !(option->state & (State_MouseOver | State_Selected)) && tool) {
                ip.setPen(ext->getColor(Skin::IndicatorArrowShadow, pal.color(QPalette::Dark)));
                ip.drawLine(triangle.point(0), triangle.point(1));
            }
        }
        pm = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pm);
    }
    painter->drawPixmap(rect.left() + (w - n) / 2, rect.top() + (h - n) / 2, pm);
}

// Renders the background and a centred row of handle images into a pixmap of the full size, then
// paints that at the rectangle's corner. An empty rectangle returns early, before a pixmap without
// size could be created.
void OmbriStyle::drawToolBarHandle(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect rect = option->rect;
    const int w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    const QString shape = detail::shapeOf(widget);
    const QPalette::ColorRole role = widget ? widget->backgroundRole() : QPalette::Window;
    const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(option);
    // The shape moves the images and the role picks the fill, so both belong
    // in the key beside state, palette and size.
    const QString key = QString::asprintf("%s-%d-%d-%d-%lld-%dx%d-%s-%d", "toolbarhandle", int(option->state),
                                          int(option->direction), complex ? int(complex->activeSubControls) : 0,
                                          static_cast<long long>(option->palette.cacheKey()), w, h,
                                          shape.toUtf8().constData(), int(role));
    QPixmap pm;
    if (detail::noPixmapCache || !QPixmapCache::find(key, &pm)) {
        pm = QPixmap(w, h);
        pm.fill(Qt::transparent);
        QPainter hp(&pm);
        hp.fillRect(0, 0, w, h, option->palette.brush(role));
        const detail::DerivedColours c = detail::deriveColours(option, widget);
        const QImage image = detail::handleImage("skin/toolbar-handle.png", c.corner, option->palette.color(QPalette::Light));
        const int d = shape == QLatin1String(ombriShapeToolBar) ? 1 : 3;
        // A missing or empty handle image leaves the background only.
        if (image.width() > 0 && image.height() > 0) {
            if (option->state & State_Horizontal) {
                // Only whole images are placed, and the rest is split between both ends. For a
                // height of 30 and an image height of 8, three fit and the first starts at (30 -
                // 24) / 2 = 3. An image larger than the space is not drawn.
                const int count = h / image.height();
                int y = (h - count * image.height()) / 2;
                for (int i = 0; i < count; ++i, y += image.height())
                    hp.drawImage(d, y, image);
            } else {
                const int count = w / image.width();
                int x = (w - count * image.width()) / 2;
                for (int i = 0; i < count; ++i, x += image.width())
                    hp.drawImage(x, d, image);
            }
        }
        // Painting must end before the pixmap is copied into the cache and drawn, as it should not
        // be shared while a painter is still active on it.
        hp.end();
        if (!detail::noPixmapCache)
            QPixmapCache::insert(key, pm);
    }
    painter->drawPixmap(rect.topLeft(), pm);
}

// Draws item text with an optional palette role and a disabled look chosen by style hints. Every
// path after the pen is saved sets it back, because this method has no painter guard of its own.
void OmbriStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                              const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty())
        return;
    const QPen saved = painter->pen();
    if (textRole != QPalette::NoRole) {
        // The new pen takes only its width from the old one; the brush comes from the role, so a
        // patterned or gradient text brush also works.
        QPen pen(pal.brush(textRole), saved.widthF(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
    }
    const QRect r = rect.adjusted(0, -1, 0, 0);
    if (!enabled) {
        if (styleHint(SH_DitherDisabledText)) {
            QRect br;
            painter->drawText(r, flags, text, &br);
            // Dithering covers the finished text with a pattern in the background colour, limited
            // to the bounds that drawText reported. The text therefore has to be drawn first.
            painter->fillRect(br, QBrush(painter->background().color(), Qt::Dense5Pattern));
            painter->setPen(saved);
            return;
        }
        if (styleHint(SH_EtchDisabledText)) {
            // This is the pen after the role was applied, not the saved one. The light copy is
            // drawn first, one pixel right and down, and the normal text then goes on top of it.
            const QPen pen = painter->pen();
            painter->setPen(pal.color(QPalette::Light));
            painter->drawText(r.adjusted(1, 1, 1, 1), flags, text);
            painter->setPen(pen);
        }
    }
    painter->drawText(r, flags, text);
    painter->setPen(saved);
}

} // namespace Style
} // namespace Ombri
