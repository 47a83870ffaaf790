/*
 * Styles Qt widgets on top of QCommonStyle, taking images and palettes from the folder in the
 * ResourcePath property. A derived constructor may replace that folder, but it must do so before
 * the first palette request, since each palette is read once and then kept. polish() prepares a
 * widget and makes this object the event filter of each progress bar; Show and Hide events then
 * fill and empty m_animatedBars, and the animation timer runs only while that list has entries.
 * Metrics and hints that have no case here fall through to QCommonStyle.
 */
#include "style/OmbriStyle.h"

#include <exception>
#include <mutex>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QStyleOption>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

#include "style/ExtendedPalette.h"
#include "style/OmbriStyle_p.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "style/XmlPaletteReader.h"

// The theme resource tree, compiled into this library.
int qInitResources_OmbriStyle();

namespace Ombri {
namespace Style {

// One switch for the whole process: constructing a style while QT_STYLE_NO_PIXMAPCACHE exists
// turns it on, whatever the variable's value, and nothing here turns it off again.
bool detail::noPixmapCache = false;

// Makes a disabled option look enabled for the lifetime of this object, if the widget is marked as
// fake-disabled. In all other cases m_option stays unset and the destructor does nothing. A second
// guard on the same option is harmless, as it finds State_Enabled already set. The option must
// outlive the guard.
detail::FakeEnable::FakeEnable(const QStyleOption* option, const QWidget* widget)
{
    if (!option || !widget || (option->state & QStyle::State_Enabled)
        || !StyleManager::GetFakeDisabledState(widget, false))
        return;
    // The option is the caller's; it is changed only for this call and put
    // back by the destructor.
    m_option = const_cast<QStyleOption*>(option);
    m_state = m_option->state;
    m_group = m_option->palette.currentColorGroup();
    m_option->state |= QStyle::State_Enabled;
    // Only the disabled group is swapped, so an option using the inactive group keeps its colours.
    if (m_group == QPalette::Disabled)
        m_option->palette.setCurrentColorGroup(QPalette::Active);
}

// Restores the saved state and colour group on every way out of the scope, early returns and
// exceptions included, so the caller gets its option back as it was.
detail::FakeEnable::~FakeEnable()
{
    if (!m_option)
        return;
    m_option->state = m_state;
    m_option->palette.setCurrentColorGroup(m_group);
}

OmbriStyle::OmbriStyle()
{
    setObjectName(QStringLiteral("OmbriStyle"));
    // Kept as a property and read at each use, so the value a derived constructor sets afterwards
    // replaces this one.
    setProperty("ResourcePath", QStringLiteral(":/Styles/OmbriStyle/"));
    // A static library may drop the resource initialiser's static object, so
    // the first theme registers the tree itself.
    static std::once_flag registered;
    // call_once makes a second style built at the same time on another thread wait until the tree
    // is registered.
    std::call_once(registered, [] { qInitResources_OmbriStyle(); });
    if (qEnvironmentVariableIsSet("QT_STYLE_NO_PIXMAPCACHE"))
        detail::noPixmapCache = true;
}

OmbriStyle::~OmbriStyle() = default;

QString OmbriStyle::prefix() const
{
    return property("ResourcePath").toString();
}

// The palette is created before the file is opened, so a missing or unreadable file is not tried
// again: later calls return the default palette. The caller receives a copy and can change it
// freely.
QPalette OmbriStyle::standardPalette() const
{
    if (!m_standardPalette) {
        m_standardPalette = std::make_unique<QPalette>();
        QFile file(prefix() + QLatin1String("Standard.palette"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            try {
                XmlPaletteReader reader(&file);
                *m_standardPalette = reader.readStdPalette(QPalette());
            } catch (const std::exception&) {
                // A file of another type leaves the default palette.
            }
        }
    }
    return *m_standardPalette;
}

// Loaded on first use like the standard palette, and never null. The style owns the object, so
// callers must not delete it or keep the pointer longer than the style lives.
ExtendedPalette* OmbriStyle::extendedPalette() const
{
    if (!m_extendedPalette) {
        m_extendedPalette = std::make_unique<ExtendedPalette>();
        QFile file(prefix() + QLatin1String("Extended.palette"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            try {
                XmlPaletteReader reader(&file);
                *m_extendedPalette = reader.readExtPalette(ExtendedPalette());
            } catch (const std::exception&) {
                // Every colour then yields the caller's default.
            }
        }
    }
    return m_extendedPalette.get();
}

bool OmbriStyle::getPixmap(const char* name, QPixmap& pixmap) const
{
    // The key holds the full path, so two themes with an image of the same name do not share a
    // cache entry.
    const QString key = prefix() + QLatin1String(name);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    bool loaded = StyleManager::LoadPixmap(pixmap, key, RasterizerDefault);
    // Second try for a subclass whose prefix() differs from the property. An image found this way
    // is still cached under the first path, so the next lookup finds it at once. A failed load is
    // not cached.
    if (!loaded)
        loaded = StyleManager::LoadPixmap(pixmap, property("ResourcePath").toString() + QLatin1String(name),
                                          RasterizerDefault);
    if (!loaded) {
        pixmap = QPixmap();
        return false;
    }
    QPixmapCache::insert(key, pixmap);
    return true;
}

void OmbriStyle::polish(QApplication* application)
{
    StyleManager::RescaleApplicationFont(application);
    QCommonStyle::polish(application);
}

namespace {

// Widgets that track hover; QToolButton is added on polish only (its hover is
// Qt's default and survives unpolishing).
bool tracksHover(const QWidget* w)
{
    // The casts cover classes with a header included above; the names passed to inherits() reach
    // the others through the meta-object. The pointer must not be null, since inherits() is called
    // on it when the casts fail.
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w)
           || qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QTabBar*>(w)
           || qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSlider*>(w)
           || qobject_cast<const QSizeGrip*>(w) || qobject_cast<const QCheckBox*>(w)
           || qobject_cast<const QRadioButton*>(w) || w->inherits("QWorkspaceTitleBar")
           || w->inherits("QDockSeparator") || w->inherits("QDockWidgetSeparator")
           || w->inherits("Q3DockWindowResizeHandle");
}

// Only the tool bar itself and its direct children count; a widget nested deeper does not. A null
// parent is fine for qobject_cast.
bool onToolBar(const QWidget* w)
{
    return qobject_cast<const QToolBar*>(w) || qobject_cast<const QToolBar*>(w->parentWidget());
}

} // namespace

// Runs when a widget first gets this style and may run again for the same widget, so each step
// must bear repeating: an icon already present is kept, and installing the event filter twice
// leaves a single one.
void OmbriStyle::polish(QWidget* widget)
{
    QCommonStyle::polish(widget);
    const QString shape = detail::shapeOf(widget);
    if (shape == QLatin1String(ombriShapeTopBar)) {
        widget->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
        QPalette pal = widget->palette();
        // The bar's own window colour is the fallback, so a theme without a TopBarBackground entry
        // leaves the background as it was.
        const QColor window =
            extendedPalette()->getColor(Skin::TopBarBackground, pal.color(QPalette::Window));
        pal.setColor(QPalette::Window, window);
        pal.setColor(QPalette::WindowText, Qt::white);
        widget->setPalette(pal);
        // Without this a child widget does not paint its Window colour, and the colour set above
        // would not show.
        widget->setAutoFillBackground(true);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // The icon name may have been left on the button by standardIcon().
        const QString icon = button->property(ombriIconProperty).toString();
        if (!icon.isEmpty()) {
            if (button->icon().isNull())
                button->setIcon(iconByPrefix(icon, button->property(ombriIconSizeProperty).toSize()));
            // Asking for 512 x 512 yields the largest size the icon offers up to that limit, so a
            // button whose only pixmap is 24 x 24 gets an icon size of 24 x 24. Buttons without a
            // shape keep Qt's icon size.
            if (!button->icon().isNull() && !shape.isEmpty())
                button->setIconSize(button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
        }
    }
    // WA_Hover makes Qt repaint the widget when the mouse enters or leaves; without it a hover
    // look would appear only at the next unrelated repaint.
    if (tracksHover(widget) || qobject_cast<QToolButton*>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    if (qobject_cast<QMenuBar*>(widget) || onToolBar(widget))
        widget->setBackgroundRole(QPalette::Window);
    // eventFilter() learns from this when a bar is shown or hidden, which starts and stops the
    // animation.
    if (qobject_cast<QProgressBar*>(widget))
        widget->installEventFilter(this);
    StyleManager::RescaleWidget(widget, false);
}

void OmbriStyle::unpolish(QWidget* widget)
{
    QCommonStyle::unpolish(widget);
    if (tracksHover(widget))
        widget->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBox*>(widget) || onToolBar(widget))
        widget->setBackgroundRole(QPalette::Button);
    if (qobject_cast<QProgressBar*>(widget)) {
        // With the filter gone, the bar's later Hide event no longer arrives here, so its entry
        // has to be removed at this point.
        widget->removeEventFilter(this);
        // A bar unpolished while shown must not keep the timer alive.
        m_animatedBars.removeAll(QPointer<QObject>(widget));
        // The id is tested because the list may be empty simply because no bar was shown, and then
        // no timer exists.
        if (m_animatedBars.isEmpty() && m_timerId) {
            killTimer(m_timerId);
            m_timerId = 0;
        }
    }
}

void OmbriStyle::unpolish(QApplication* application)
{
    QCommonStyle::unpolish(application);
}

void OmbriStyle::polish(QPalette& palette)
{
    QCommonStyle::polish(palette);
}

// Keeps the list of visible progress bars and runs one shared timer for them all. It returns false
// throughout, so the watched widget still handles its events.
bool OmbriStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (qobject_cast<QProgressBar*>(watched)) {
            m_animatedBars.append(QPointer<QObject>(watched));
            // Only the step from no bars to one starts the clock and the timer. Bars shown later
            // join the running animation and stay in phase with the first.
            if (m_animatedBars.size() == 1) {
                m_animationClock.start();
                m_timerId = startTimer(40, Qt::CoarseTimer);
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        // removeAll() also drops the repeated entries that several Show events for one bar can
        // leave. With an empty list there is no timer to stop, and the block is skipped.
        if (!m_animatedBars.isEmpty()) {
            m_animatedBars.removeAll(QPointer<QObject>(watched));
            if (m_animatedBars.isEmpty()) {
                killTimer(m_timerId);
                m_timerId = 0;
            }
        }
        break;
    case QEvent::Resize:
        if (watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // Only top-level widgets are recorded, main windows excepted. Scale and geometry are
            // stored together, so the rectangle can be related to the scale it was measured at.
            if (w->isWindow() && !qobject_cast<QMainWindow*>(w)) {
                w->setProperty("LastWindowScale", m_scale);
                w->setProperty("LastWindowRect", w->geometry());
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void OmbriStyle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId && m_timerId != 0) {
        // The step follows elapsed time instead of counting ticks, so late or dropped ticks do not
        // slow the animation: after 1000 ms it is 1000 / 40 = 25 however many events arrived.
        m_animationStep = int(m_animationClock.elapsed() / 40);
        // A QPointer turns null when its object is deleted, so this clears out bars destroyed
        // without a Hide event reaching the filter.
        m_animatedBars.removeAll(QPointer<QObject>());
        for (const QPointer<QObject>& o : qAsConst(m_animatedBars)) {
            auto* bar = qobject_cast<QProgressBar*>(o.data());
            // A range of 0 to 0 is Qt's sign for a busy bar. Other bars repaint when their value
            // changes and need no tick.
            if (bar && bar->minimum() == 0 && bar->maximum() == 0)
                bar->update();
        }
        // If the purge above removed the last bars, no later event would stop the timer, so it
        // ends here.
        if (m_animatedBars.isEmpty()) {
            killTimer(m_timerId);
            m_timerId = 0;
        }
    }
    event->ignore();
}

// Lengths passed through scaled() follow the interface scale, while the bare numbers returned here
// are the same at every scale. Some cases call pixelMetric() again for a related metric, so
// changing the groove thickness or handle length also changes the metrics built on it. Both option
// and widget may be null, and each case that reads them has an answer for that.
int OmbriStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const double s = m_scale;
    const QString shape = detail::shapeOf(widget);
    switch (metric) {
    case PM_ButtonMargin:
    case PM_SliderControlThickness:
    case PM_DockWidgetSeparatorExtent:
        return scaled(6);
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_MenuButtonIndicator:
    case PM_TabBarIconSize:
        return scaled(12);
    case PM_DefaultFrameWidth:
        return qobject_cast<const QMenu*>(widget) ? scaled(1) : scaled(2);
    case PM_SpinBoxFrameWidth:
    case PM_SplitterWidth:
    case PM_MenuBarPanelWidth:
    case PM_ToolBarItemSpacing:
        return scaled(1);
    // For the two layout spacings, -1 tells Qt's layouts to ask layoutSpacing() for each pair of
    // neighbours; a real number here would bypass that table.
    case PM_MaximumDragDistance:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return -1;
    case PM_ScrollBarExtent: {
        int e = 14;
        if (shape == QLatin1String(ombriShapeScrollMini))
            e = 6;
        else if (shape == QLatin1String(ombriShapeScrollMidi))
            e = 10;
        // Setting the lowest bit makes the extent odd, which gives the bar an exact middle pixel:
        // 14 becomes 15, and 15 stays 15.
        return scaled(e) | 1;
    }
    case PM_ScrollBarSliderMin:
        return scaled(18) | 1;
    case PM_SliderThickness:
        // The scale is cut to a whole number before doubling, so at 1.5 the handle adds 2 pixels
        // to the groove, and at 2.0 it adds 4.
        return pixelMetric(PM_SliderControlThickness, option, widget) + 2 * int(s);
    case PM_SliderLength:
        return scaled(26);
    case PM_SliderTickmarkOffset:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return slider->tickPosition != QSlider::NoTicks ? scaled(12) : 0;
        return 0;
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // The travel is the slider's length less the handle's: 200 pixels with a handle of 26
            // leave 174.
            const int along = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
            return along - pixelMetric(PM_SliderLength, option, widget);
        }
        return 0;
    case PM_DockWidgetHandleExtent:
        return scaled(20);
    case PM_DockWidgetFrameWidth:
        return 1;
    case PM_TabBarTabOverlap:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            // The range tests rely on the order of QTabBar's shapes, four rounded ones followed by
            // four triangular ones. The value after them answers calls without a tab option.
            if (tab->shape >= QTabBar::RoundedNorth && tab->shape <= QTabBar::RoundedEast)
                return scaled(2);
            if (tab->shape >= QTabBar::TriangularNorth && tab->shape <= QTabBar::TriangularEast)
                return scaled(1);
        }
        return scaled(3);
    case PM_TabBarTabHSpace:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option))
            return tab->text.isEmpty() ? scaled(6) : scaled(24);
        return scaled(24);
    case PM_TabBarTabVSpace:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            if (tab->shape >= QTabBar::RoundedNorth && tab->shape <= QTabBar::RoundedEast)
                return scaled(6);
            if (tab->shape >= QTabBar::TriangularNorth && tab->shape <= QTabBar::TriangularEast)
                return scaled(7);
        }
        return scaled(2);
    case PM_TabBarBaseOverlap:
    case PM_DockWidgetTitleMargin:
        return 2;
    case PM_ProgressBarChunkWidth:
    case PM_MenuPanelWidth:
    case PM_MenuBarVMargin:
        return scaled(2);
    case PM_TitleBarHeight: {
        // The widget's font takes precedence over the option's, and -1 marks that neither was
        // given.
        int lines = -1;
        if (widget)
            lines = widget->fontMetrics().lineSpacing();
        else if (option)
            lines = option->fontMetrics.lineSpacing();
        if (lines < 0)
            return scaled(30);
        // The line height is compared with 30 before scaling: at scale 1.5 a line of 20 gives 45
        // and a line of 40 gives 60.
        return int(qMax(30, lines) * s);
    }
    case PM_MenuBarItemSpacing:
    case PM_HeaderMargin:
    case PM_ToolBarSeparatorExtent:
        return scaled(3);
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: {
        // The indicator is as large as its image, so replacing the image also changes the layout.
        // If nothing loads, the pixmap is null and the metric is 0.
        QPixmap pm;
        getPixmap("skin/checkbox-normal.svg", pm);
        return metric == PM_IndicatorWidth ? pm.width() : pm.height();
    }
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        QPixmap pm;
        getPixmap("skin/radiobutton-normal.svg", pm);
        return metric == PM_ExclusiveIndicatorWidth ? pm.width() : pm.height();
    }
    case PM_MdiSubWindowFrameWidth:
        return scaled(4);
    case PM_TabBarScrollButtonWidth:
        return scaled(16);
    case PM_ToolBarFrameWidth:
        return shape == QLatin1String(ombriShapeTopBar) ? 0 : scaled(2);
    case PM_ToolBarHandleExtent:
        return scaled(9);
    case PM_ToolBarExtensionExtent:
        return scaled(11);
    case PM_ToolBarIconSize:
        return scaled(29);
    case PM_SmallIconSize:
        // The cases below depend on the widget's shape; without a widget QCommonStyle decides.
        if (!widget)
            break;
        if (shape == QLatin1String(ombriIconMenu))
            return scaled(21);
        if (shape == QLatin1String(ombriShapeTool) || shape == QLatin1String(ombriShapeToolBtn))
            return scaled(29);
        return scaled(16);
    case PM_SizeGripSize: {
        QPixmap pm;
        getPixmap("skin/statusbar-resizeico.png", pm);
        // The image is rasterised at the interface scale already: scaling
        // its height again would grow the grip twice.
        const int h = pm.height() - 5;
        if (h == -1)
            break;
        return h;
    }
    case PM_MessageBoxIconSize:
        return scaled(32);
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin: {
        // The option's state decides when there is one, and the widget is asked only without it.
        // With neither, the smaller margin applies.
        const bool window = option ? bool(option->state & State_Window) : (widget && widget->isWindow());
        return window ? 11 : 9;
    }
    default:
        // Qt leaves the values from PM_CustomBase upwards to styles, so this one has no enumerator
        // to use as a case label.
        if (metric == PM_CustomBase + 1)
            return scaled(20);
        break;
    }
    return QCommonStyle::pixelMetric(metric, option, widget);
}

int OmbriStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ComboBox_Popup:
        // A combo box that cannot be edited opens its list as a popup over itself, an editable one
        // as a drop-down list, which leaves its text field in view.
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return combo->editable ? 0 : 1;
        return 0;
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_FormLayoutWrapPolicy:
        return 0;
    case SH_ToolButton_PopupDelay:
        return 400;
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_Slider_SnapToValue:
    case SH_PrintDialog_RightAlignButtons:
    case SH_FontDialog_SelectAssociatedText:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
    case SH_ItemView_ChangeHighlightOnFocus:
    case SH_TitleBar_NoBorder:
    case SH_Slider_StopMouseOverSlider:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
        return 1;
    // Qt's slider checks the absolute buttons first, so a left click in the groove jumps to that
    // position although the same button is also named for paging.
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
        return Qt::LeftButton;
    case SH_FormLayoutFieldGrowthPolicy:
        return 1;
    case SH_DialogButtonLayout:
        return 2;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    // Cuts the corners off the window's rectangle. The return value is 1 even if the caller passed
    // no mask structure to fill.
    case SH_WindowFrame_Mask:
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
            const QRect r = option ? option->rect : QRect();
            const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
            QRegion region(r);
            // right() and bottom() are the last pixels inside. For a rectangle 100 wide at 0,0, x2
            // is 99: the top row loses columns 0, 1, 98 and 99, and the row below loses 0 and 99.
            region -= QRect(x1, y1, 2, 1);
            region -= QRect(x2 - 1, y1, 2, 1);
            region -= QRect(x1, y1 + 1, 1, 1);
            region -= QRect(x2, y1 + 1, 1, 1);
            const auto* title = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
            // A minimized window is only a title bar, so its bottom corners are cut like the top
            // ones. Otherwise each bottom corner loses a single pixel.
            if (title && (title->titleBarState & Qt::WindowMinimized)) {
                region -= QRect(x1, y2, 2, 1);
                region -= QRect(x2 - 1, y2, 2, 1);
                region -= QRect(x1, y2 - 1, 1, 1);
                region -= QRect(x2, y2 - 1, 1, 1);
            } else {
                region -= QRect(x1, y2, 1, 1);
                region -= QRect(x2, y2, 1, 1);
            }
            mask->region = region;
        }
        return 1;
    default:
        break;
    }
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

// Gives the gap between two neighbours, control1 being the one before control2. The first matching
// rule wins, so the order of the tests is part of the result: a label followed by a line edit gets
// 5, though the line edit alone would match the later rule for 7. The numbers are returned without
// scaling.
int OmbriStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption*, const QWidget*) const
{
    using C = QSizePolicy;
    if (control2 == C::ButtonBox)
        return 11;
    if (control1 == C::ButtonBox || control2 == C::ButtonBox || control1 == C::PushButton
        || control2 == C::PushButton)
        return orientation == Qt::Horizontal ? 10 : 9;
    // Each control type is a single bit, so one & tests control2 against the whole set. The rule
    // is one-sided: a line edit followed by a label skips it and gets 7.
    if (control1 == C::Label
        && (control2 & (C::DefaultType | C::CheckBox | C::ComboBox | C::Label | C::LineEdit | C::RadioButton
                        | C::Slider | C::SpinBox | C::ToolButton)))
        return 5;
    // Stacked check boxes and radio buttons sit close together: 2 pixels if a check box is
    // involved, 1 between two radio buttons.
    if (orientation == Qt::Vertical) {
        if ((control1 == C::CheckBox && (control2 == C::CheckBox || control2 == C::RadioButton))
            || (control1 == C::RadioButton && control2 == C::CheckBox))
            return 2;
        if (control1 == C::RadioButton && control2 == C::RadioButton)
            return 1;
    }
    if (orientation == Qt::Horizontal && (control2 == C::CheckBox || control2 == C::RadioButton))
        return 8;
    // True if either neighbour belongs to the set, so the rules below do not depend on the order
    // of the two controls.
    const auto any = [&](C::ControlTypes set) { return (control1 & set) || (control2 & set); };
    if (any(C::Frame | C::GroupBox | C::TabWidget))
        return 11;
    if (any(C::ComboBox | C::Line | C::LineEdit | C::Slider | C::SpinBox))
        return 7;
    return 6;
}

QPixmap OmbriStyle::standardPixmap(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const
{
    return QCommonStyle::standardPixmap(sp, option, widget);
}

// Looks for a themed icon first. QCommonStyle supplies the icon for a value missing from the list
// and for a name that yields no icon.
QIcon OmbriStyle::standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const
{
    const char* name = nullptr;
    switch (sp) {
    case SP_MessageBoxInformation: name = "std/MessageBoxInformation"; break;
    case SP_MessageBoxWarning: name = "std/MessageBoxWarning"; break;
    case SP_MessageBoxCritical: name = "std/MessageBoxCritical"; break;
    case SP_MessageBoxQuestion: name = "std/MessageBoxQuestion"; break;
    case SP_FileDialogToParent: name = "std/to_parent"; break;
    case SP_FileDialogNewFolder: name = "std/new_folder"; break;
    case SP_FileDialogDetailedView: name = "std/view_detail"; break;
    case SP_FileDialogContentsView: name = "std/view_thumb"; break;
    case SP_FileDialogListView: name = "std/view_list"; break;
    case SP_ArrowBack: name = "std/arrow_back"; break;
    case SP_ArrowForward: name = "std/arrow_forward"; break;
    default: break;
    }
    if (name) {
        const QIcon icon = iconByPrefix(QLatin1String(name), QSize(-1, -1));
        if (!icon.isNull()) {
            // The name is stored on the button, where polish() reads it and can build the icon
            // again if the button has none by then. The const_cast is needed because Qt hands the
            // widget over as const.
            if (qobject_cast<const QAbstractButton*>(widget))
                const_cast<QWidget*>(widget)->setProperty(ombriIconProperty, QLatin1String(name));
            return icon;
        }
    }
    return QCommonStyle::standardIcon(sp, option, widget);
}

// Only the WindowText colours of the two groups are compared, so any palette in which they are
// equal keeps active icons, whatever made them equal. Without an option the requested mode is used
// as it is.
QPixmap OmbriStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    // A fake-disabled widget's palette repeats the active colours in the
    // disabled group: its icons keep the active look.
    if (mode == QIcon::Disabled && option
        && option->palette.color(QPalette::Active, QPalette::WindowText)
               == option->palette.color(QPalette::Disabled, QPalette::WindowText))
        return QCommonStyle::generatedIconPixmap(QIcon::Active, pixmap, option);
    return QCommonStyle::generatedIconPixmap(mode, pixmap, option);
}

} // namespace Style
} // namespace Ombri
