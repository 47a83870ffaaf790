/*
 * Switches the application's style and interface scale and carries the change to the existing
 * widgets and layouts. applyStyle and applyScale both cap the scale, give it to the theme, walk
 * the top-level widgets with RescaleWidget and RescaleLayout, and tell the application last. The
 * unscaled numbers are recorded as dynamic properties when an object is first scaled away from 1,
 * and later scalings start from those records, so rounding does not add up. Dynamic properties
 * also mark widgets that are exempt from scaling or shown as enabled while disabled. The remaining
 * functions load scaled pixmaps, fill the scale selection box and force layouts to recompute.
 */
#include "style/StyleManager.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QPixmapCache>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QSvgRenderer>
#include <QWidget>

#include "app/OmbriApplication.h"
#include "style/DarkStyle.h"
#include "style/MidStyle.h"
#include "style/OmbriOldStyle.h"
#include "style/OmbriStyle.h"
#include "style/ScreenScale.h"
#include "style/StyleIcons.h"

namespace Ombri {
namespace Style {

namespace {

// Qt's own value for a widget without a maximum size.
constexpr int kMaxSize = QWIDGETSIZE_MAX;

// The unscaled sizes recorded on the objects themselves.
const char* const kIgnoreScale = "IgnoreScale";
const char* const kMinSize = "MinSizeScaled";
const char* const kMaxSizeProp = "MaxSizeScaled";
const char* const kMargins = "MarginsScaled";
const char* const kVSpacing = "VSpacingScaled";
const char* const kHSpacing = "HSpacingScaled";
const char* const kSpacing = "SpacingScaled";
const char* const kMinRow = "MinRowScaled";
const char* const kMinColumn = "MinColumnScaled";
const char* const kFontSize = "FontSizeScaled";
const char* const kFakeDisabled = "FakeDisabled";
const char* const kFakePalette = "FakePalette";

bool has(const QObject* o, const char* name)
{
    // Presence is what counts, not the value: a property set to false still passes. Setting an
    // invalid QVariant removes a dynamic property, which is how the marks are cleared.
    return o->property(name).isValid();
}

int scaled(int value, double scale)
{
    // The fraction is cut off, not rounded: 9 at 1.5 gives 13.
    return static_cast<int>(value * scale);
}

int scaledLimited(int value, double scale)
{
    // Keeps an unlimited direction unlimited: a maximum of 300 by kMaxSize at 1.5 becomes 450 by
    // kMaxSize. The comparison is done in double, before the conversion to int.
    const double v = value * scale;
    return v >= kMaxSize ? kMaxSize : static_cast<int>(v);
}

OmbriStyle* currentTheme()
{
    return qobject_cast<OmbriStyle*>(QApplication::style());
}

OmbriApplication* ombriApp()
{
    return qobject_cast<OmbriApplication*>(QCoreApplication::instance());
}

QSize desktopSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // virtualSize spans all screens of the virtual desktop, not just the primary one.
    return screen ? screen->virtualSize() : QSize(0, 0);
}

// A stored spacing is re-applied; otherwise the current one is recorded when
// `recordAlways` or when it is not 0.
template <class Get, class Set>
void rescaleSpacing(QLayout* layout, const char* prop, double scale, bool recordAlways, Get get, Set set)
{
    // A spacing of 6 at scale 1.5 is recorded as 6 and set to 9; going to 2 then gives 12, and
    // going back to 1 restores 6. While nothing is recorded, scale 1 changes nothing.
    const QVariant stored = layout->property(prop);
    if (stored.isValid()) {
        set(scaled(stored.toInt(), scale));
    } else if (scale != 1.0) {
        const int current = get();
        if (recordAlways || current != 0) {
            layout->setProperty(prop, current);
            set(scaled(current, scale));
        }
    }
}

void rescaleGridLines(QGridLayout* grid, const char* prop, double scale, bool rows)
{
    // The minimums of all rows or columns share one comma-separated property. Rows with minimums
    // 0, 20 and 0 are recorded as "0,20,0" and become 0, 30 and 0 at scale 1.5.
    const int count = rows ? grid->rowCount() : grid->columnCount();
    const QVariant stored = grid->property(prop);
    if (stored.isValid()) {
        const QStringList parts = stored.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
        // Lines added after the recording keep their minimums.
        if (parts.size() != count)
            return;
        for (int i = 0; i < count; ++i) {
            const int v = scaled(parts[i].toInt(), scale);
            rows ? grid->setRowMinimumHeight(i, v) : grid->setColumnMinimumWidth(i, v);
        }
    } else if (scale != 1.0) {
        QStringList parts;
        for (int i = 0; i < count; ++i) {
            const int v = rows ? grid->rowMinimumHeight(i) : grid->columnMinimumWidth(i);
            parts << QString::number(v);
            rows ? grid->setRowMinimumHeight(i, scaled(v, scale)) : grid->setColumnMinimumWidth(i, scaled(v, scale));
        }
        // Written after the loop, because the unscaled values are collected while the scaled ones
        // are being set.
        grid->setProperty(prop, parts.join(QLatin1Char(',')));
    }
}

// Whether the layout of the widget computes its minimum (or maximum) size.
// Qt sets these on windows under the default constraint and on any widget
// under the fixed-size constraint; recording such a size would record an
// already scaled value, which then compounds at every later scale.
bool layoutGovernsMin(QWidget* widget, QLayout* layout)
{
    if (!layout)
        return false;
    const QLayout::SizeConstraint c = layout->sizeConstraint();
    if (c == QLayout::SetMinimumSize || c == QLayout::SetMinAndMaxSize || c == QLayout::SetFixedSize)
        return true;
    if (c == QLayout::SetDefaultConstraint && widget->isWindow()) {
        // The layout must be activated first, or the widget's minimum could still be an outdated
        // one. If the two sizes then differ, the minimum counts as set by hand and may be
        // recorded.
        layout->activate();
        return widget->minimumSize() == layout->totalMinimumSize();
    }
    return false;
}

bool layoutGovernsMax(QLayout* layout)
{
    if (!layout)
        return false;
    const QLayout::SizeConstraint c = layout->sizeConstraint();
    return c == QLayout::SetMaximumSize || c == QLayout::SetMinAndMaxSize || c == QLayout::SetFixedSize;
}

// Gives marked widgets the fake palette and really disabled ones the standard palette, so the
// latter keep their disabled look inside a marked parent. Other widgets get nothing of their own
// and take the palette from their parent through Qt's inheritance.
void applyFakeWalk(QWidget* x, const QPalette& fake, const QPalette& standard, bool recursive)
{
    // A widget with its own palette is left alone together with everything below it. setPalette
    // sets this attribute too, so a widget handled by an earlier walk also stops a later one.
    if (x->testAttribute(Qt::WA_SetPalette))
        return;
    if (has(x, kFakeDisabled)) {
        x->setPalette(fake);
        // Records that the palette came from this walk, so that restoring does not touch palettes
        // set elsewhere.
        x->setProperty(kFakePalette, 1);
    } else if (x->testAttribute(Qt::WA_ForceDisabled)) {
        x->setPalette(standard);
        x->setProperty(kFakePalette, 1);
        return;
    }
    if (!recursive)
        return;
    for (QObject* child : x->children()) {
        if (child->isWidgetType())
            applyFakeWalk(static_cast<QWidget*>(child), fake, standard, true);
    }
}

void restoreFakeWalk(QWidget* x, bool recursive)
{
    if (has(x, kFakePalette)) {
        // An empty palette clears the widget's own settings, and it inherits from its parent or
        // the application again.
        x->setPalette(QPalette());
        x->setProperty(kFakePalette, QVariant());
    }
    if (!recursive)
        return;
    for (QObject* child : x->children()) {
        if (child->isWidgetType())
            restoreFakeWalk(static_cast<QWidget*>(child), true);
    }
}

double cappedScale(double scale)
{
    // A scale of 0 stands for automatic. With a maximum of 2, a requested 3 becomes 2, and the
    // native scale is capped in the same way.
    if (scale == 0)
        scale = StyleManager::NativeScale();
    return std::min(scale, StyleManager::MaximumScale());
}

void tellApplication(double scale, bool styleChanged)
{
    if (OmbriApplication* app = ombriApp()) {
        // The scale is passed on before the change is announced, so code that reacts to the
        // announcement finds the new value.
        app->setStyleScale(scale);
        if (styleChanged)
            app->emitStyleChanged();
    }
}

} // namespace

QStyle* StyleManager::createStyle(const QString& name)
{
    if (name == QLatin1String("MidStyle"))
        return new MidStyle;
    if (name == QLatin1String("DarkStyle"))
        return new DarkStyle;
    if (name == QLatin1String("OmbriOldStyle"))
        return new OmbriOldStyle;
    // Any unknown name, an empty one included, gives the default theme. The new style has no owner
    // until it is passed on, for example to QApplication::setStyle.
    return new OmbriStyle;
}

void StyleManager::applyStyle(QStyle* style)
{
    // The native scale remains in force when the settings hold no "UIScale" or the application is
    // not an OmbriApplication.
    double scale = NativeScale();
    if (OmbriApplication* app = ombriApp()) {
        QSettings& s = app->settings();
        if (s.contains(QStringLiteral("UIScale")))
            scale = ScreenScale::sanitizeStored(s.value(QStringLiteral("UIScale")));
    }
    applyStyle(style, scale);
}

void StyleManager::applyStyle(QStyle* style, double scale)
{
    scale = cappedScale(scale);
    QGuiApplication::setDesktopSettingsAware(false);
    auto* theme = qobject_cast<OmbriStyle*>(style);
    // The theme must know its scale before setStyle polishes the widgets with it.
    if (theme)
        theme->setUiScale(scale);
    // Every widget loses its fake palette, also one the walk gave to an
    // explicitly disabled child that carries no mark itself.
    for (QWidget* w : QApplication::allWidgets()) {
        const bool marked = has(w, kFakeDisabled);
        if (marked)
            w->setProperty(kFakeDisabled, QVariant());
        if (has(w, kFakePalette)) {
            w->setPalette(QPalette());
            w->setProperty(kFakePalette, QVariant());
        }
    }
    // Comes after the loop, so widgets that have just lost their fake palette inherit the new
    // application palette.
    QApplication::setPalette(style->standardPalette());
    QPixmapCache::clear();
    // The application takes ownership of the style here.
    QApplication::setStyle(style);
    // A dialog with a parent can be reached twice, as a window and as a child. That does no harm,
    // because the second visit computes the same sizes from the recorded ones.
    for (QWidget* w : QApplication::topLevelWidgets())
        RescaleWidget(w, scale, true);
    tellApplication(scale, true);
}

void StyleManager::applyScale(double scale)
{
    scale = cappedScale(scale);
    if (OmbriStyle* s = currentTheme()) {
        QPixmapCache::clear();
        const QWidgetList all = QApplication::allWidgets();
        auto* app = qApp;
        for (QWidget* w : all) {
            // Widgets that were never polished have nothing to undo. A widget with a style sheet
            // reports a wrapping style instead of the theme, so it fails the comparison and is
            // treated separately below.
            if (w->windowType() != Qt::Desktop && w->testAttribute(Qt::WA_WState_Polished) && w->style() == s)
                s->unpolish(w);
        }
        // The order matters: widgets and application are unpolished while the theme still has the
        // old scale, and polished again only after the new one is set.
        s->unpolish(app);
        s->setUiScale(scale);
        s->polish(app);
        for (QWidget* w : all) {
            if (w->windowType() == Qt::Desktop || !w->testAttribute(Qt::WA_WState_Polished))
                continue;
            // For a widget whose style is not the theme itself, setting its own style sheet again
            // makes Qt polish it anew at the new scale.
            if (w->style() == s)
                s->polish(w);
            else
                w->setStyleSheet(w->styleSheet());
        }
        for (QWidget* w : all) {
            if (w->windowType() == Qt::Desktop || w->testAttribute(Qt::WA_SetStyle))
                continue;
            // The same style object stays in use, so Qt sends no style change by itself; this
            // event makes widgets drop measurements taken at the old scale.
            QEvent e(QEvent::StyleChange);
            QCoreApplication::sendEvent(w, &e);
            w->update();
        }
    }
    // Sizes are rescaled even when the current style is not one of the themes.
    for (QWidget* w : QApplication::topLevelWidgets())
        RescaleWidget(w, scale, true);
    tellApplication(scale, false);
}

double StyleManager::MaximumScale()
{
    return ScreenScale::maximum(desktopSize());
}

double StyleManager::NativeScale()
{
    static double cache = -1;
    int dpi = 96;
    // The screen's DPI is read only while the cache is negative; without a primary screen, 96 is
    // passed on.
    if (cache < 0) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dpi = static_cast<int>(screen->logicalDotsPerInch());
    }
    return ScreenScale::native(dpi, desktopSize(), cache);
}

double StyleManager::StyleScale()
{
    const OmbriStyle* s = currentTheme();
    return s ? s->uiScale() : 1.0;
}

void StyleManager::RescaleWidget(QWidget* widget, double scale, bool recursive)
{
    if (!widget)
        return;
    // The mark protects only this widget's own minimum and maximum. Its layouts and, when
    // recursive, its child widgets are still visited and need marks of their own.
    if (!has(widget, kIgnoreScale)) {
        QLayout* layout = widget->layout();
        const QVariant minStored = widget->property(kMinSize);
        if (minStored.isValid()) {
            // Once recorded, the stored size rules: a minimum of 100x30 becomes 150x45 at 1.5 and
            // 200x60 at 2. A minimum set by other code after the recording is overwritten here.
            const QSize m = minStored.toSize();
            widget->setMinimumSize(scaled(m.width(), scale), scaled(m.height(), scale));
        } else if (!layoutGovernsMin(widget, layout) && scale != 1.0 && widget->minimumSize() != QSize(0, 0)) {
            const QSize m = widget->minimumSize();
            widget->setProperty(kMinSize, m);
            widget->setMinimumSize(scaled(m.width(), scale), scaled(m.height(), scale));
        }
        const QVariant maxStored = widget->property(kMaxSizeProp);
        if (maxStored.isValid()) {
            const QSize m = maxStored.toSize();
            widget->setMaximumSize(scaledLimited(m.width(), scale), scaledLimited(m.height(), scale));
        } else if (!layoutGovernsMax(layout) && scale != 1.0 && widget->maximumSize() != QSize(kMaxSize, kMaxSize)) {
            // Reached only when at least one direction is limited; the unlimited one is recorded
            // as it is, and scaledLimited caps it.
            const QSize m = widget->maximumSize();
            widget->setProperty(kMaxSizeProp, m);
            widget->setMaximumSize(scaledLimited(m.width(), scale), scaledLimited(m.height(), scale));
        }
    }
    for (QObject* child : widget->children()) {
        if (child->isWidgetType()) {
            // The widget's layouts are rescaled in either case; the flag decides only about child
            // widgets.
            if (recursive)
                RescaleWidget(static_cast<QWidget*>(child), scale, true);
        } else if (auto* l = qobject_cast<QLayout*>(child)) {
            RescaleLayout(l, scale);
        }
    }
}

void StyleManager::RescaleWidget(QWidget* widget, bool recursive)
{
    // Does nothing when the current style is not a theme, since there is no scale to take over.
    if (const OmbriStyle* s = currentTheme())
        RescaleWidget(widget, s->uiScale(), recursive);
}

void StyleManager::RescaleLayout(QLayout* layout, double scale)
{
    if (!layout)
        return;
    if (!has(layout, kIgnoreScale)) {
        const QVariant m = layout->property(kMargins);
        if (m.isValid()) {
            // The rectangle is only a container for four numbers: x, y, width and height hold the
            // left, top, right and bottom margins. Margins of 9 become 13 at 1.5.
            const QRect r = m.toRect();
            layout->setContentsMargins(scaled(r.x(), scale), scaled(r.y(), scale), scaled(r.width(), scale),
                                       scaled(r.height(), scale));
        } else if (scale != 1.0) {
            const QMargins c = layout->contentsMargins();
            // Margins that are all 0 are not recorded, so margins set later can still be picked up
            // by the next scaling.
            if (!c.isNull()) {
                layout->setProperty(kMargins, QRect(c.left(), c.top(), c.right(), c.bottom()));
                layout->setContentsMargins(scaled(c.left(), scale), scaled(c.top(), scale),
                                           scaled(c.right(), scale), scaled(c.bottom(), scale));
            }
        }
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            // Grid and form layouts have separate vertical and horizontal spacings, which are
            // recorded even when they are 0.
            rescaleSpacing(layout, kVSpacing, scale, true, [grid] { return grid->verticalSpacing(); },
                           [grid](int v) { grid->setVerticalSpacing(v); });
            rescaleSpacing(layout, kHSpacing, scale, true, [grid] { return grid->horizontalSpacing(); },
                           [grid](int v) { grid->setHorizontalSpacing(v); });
            rescaleGridLines(grid, kMinRow, scale, true);
            rescaleGridLines(grid, kMinColumn, scale, false);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            rescaleSpacing(layout, kVSpacing, scale, true, [form] { return form->verticalSpacing(); },
                           [form](int v) { form->setVerticalSpacing(v); });
            rescaleSpacing(layout, kHSpacing, scale, true, [form] { return form->horizontalSpacing(); },
                           [form](int v) { form->setHorizontalSpacing(v); });
        } else {
            // For other layouts a spacing of 0 is left unrecorded.
            rescaleSpacing(layout, kSpacing, scale, false, [layout] { return layout->spacing(); },
                           [layout](int v) { layout->setSpacing(v); });
        }
    }
    // Only nested layouts are followed here. The widgets in them are children of the parent
    // widget, so RescaleWidget reaches those.
    for (QObject* child : layout->children()) {
        if (auto* l = qobject_cast<QLayout*>(child))
            RescaleLayout(l, scale);
    }
    // Runs for exempt layouts too, because a nested layout may have changed size and the cached
    // size hints would be outdated.
    layout->invalidate();
}

void StyleManager::RescaleApplicationFont(QApplication* application)
{
    if (!application)
        return;
    const double s = StyleScale();
    int base = 12;
    const QVariant stored = application->property(kFontSize);
    // The unscaled size is kept on the application, so repeated calls do not compound: 12 gives 15
    // at 1.25 and 24 at 2.
    if (stored.isValid())
        base = stored.toInt();
    else
        application->setProperty(kFontSize, base);
    QFont font = QApplication::font();
    // Qt requires a pixel size above 0, hence the lower limit of 1.
    font.setPixelSize(std::max(1, scaled(base, s)));
    QApplication::setFont(font);
}

void StyleManager::SetIgnoreScaling(QObject* object, bool ignore, bool recursive)
{
    if (!object)
        return;
    // Clearing the mark leaves recorded sizes in place, so the next scaling continues from them.
    object->setProperty(kIgnoreScale, ignore ? QVariant(true) : QVariant());
    if (!recursive)
        return;
    for (QObject* child : object->children()) {
        if (child->isWidgetType() || qobject_cast<QLayout*>(child))
            SetIgnoreScaling(child, ignore, true);
    }
}

bool StyleManager::GetFakeDisabledState(const QWidget* widget, bool inherited)
{
    // Walks up to the window and reports whether a mark was met or `inherited` was already set. A
    // really disabled widget without a mark ends the walk with false, even if a widget below it is
    // marked. A null widget gives false.
    while (widget) {
        const bool marked = has(widget, kFakeDisabled);
        if (!marked && widget->testAttribute(Qt::WA_ForceDisabled))
            return false;
        inherited = inherited || marked;
        if (!widget->parentWidget() || widget->isWindow())
            return inherited;
        widget = widget->parentWidget();
    }
    return false;
}

void StyleManager::SetFakeDisabled(QWidget* widget, int state, bool recursive)
{
    // 1 sets the mark and -1 removes it; other values are ignored, and so is a request for the
    // state already in force.
    if (!widget || (state != 1 && state != -1))
        return;
    const int current = has(widget, kFakeDisabled) ? 1 : -1;
    if (state == current)
        return;
    if (state == -1) {
        widget->setProperty(kFakeDisabled, QVariant());
        restoreFakeWalk(widget, recursive);
        return;
    }
    widget->setProperty(kFakeDisabled, 1);
    const QPalette standard = QApplication::style()->standardPalette();
    QPalette fake = standard;
    // Every colour role of the palette, PlaceholderText included.
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        // The disabled group takes the active colours, so the widget is drawn as enabled although
        // Qt still treats it as disabled.
        fake.setBrush(QPalette::Disabled, role, QBrush(fake.color(QPalette::Active, role)));
    }
    applyFakeWalk(widget, fake, standard, recursive);
}

QString StyleManager::realName(const QString& name)
{
    if (!isPlainIconName(name))
        return name;
    const QStyle* style = QApplication::style();
    const QVariant path = style ? style->property("ResourcePath") : QVariant();
    // Used when the style does not define the property at all; a defined but empty path is still
    // put in front of the name.
    if (!path.isValid())
        return QStringLiteral(":/style/") + name;
    return path.toString() + name;
}

bool StyleManager::LoadPixmap(QPixmap& pixmap, const QString& path, eRasterizerFilter)
{
    const double s = StyleScale();
    const int at = path.indexOf(QLatin1String("svg"));
    if (at >= 0 && at == path.size() - 3) {
        QSvgRenderer renderer;
        // On this failure the caller's pixmap keeps its old contents, while a raster image that
        // fails to load replaces it with a null pixmap.
        if (!renderer.load(path))
            return false;
        pixmap = renderSvgPixmap(renderer, QSize(), s);
    } else {
        pixmap = loadScaledPixmap(path, QSize(), s);
    }
    return !pixmap.isNull();
}

void FillUIScaleCombo(QComboBox* box)
{
    if (!box)
        return;
    // 0 stands for "Auto" and remains when there is no OmbriApplication to ask.
    double stored = 0;
    if (OmbriApplication* app = ombriApp())
        stored = ScreenScale::sanitizeStored(app->settings().value(QStringLiteral("UIScale"), 0.0));
    FillUIScaleCombo(box, stored, StyleManager::MaximumScale());
}

void FillUIScaleCombo(QComboBox* box, double stored, double maximum)
{
    if (!box)
        return;
    box->clear();
    box->setIconSize(QSize(0, 0));
    box->addItem(QApplication::translate("QApplication", "Auto"), 0.0);
    box->insertSeparator(1);
    // Must stay in ascending order, because the loop stops at the first step above the maximum.
    // These values are exact in binary, so the percentages come out whole and the comparison with
    // == below works.
    const double steps[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
    int largest = -1;
    for (double v : steps) {
        if (v > maximum)
            break;
        box->addItem(QString::number(static_cast<int>(v * 100)) + QLatin1Char('%'), v);
        // With a maximum of 2, "Auto" is at 0, the separator at 1 and 100% to 200% at 2 to 6. A
        // stored 2.5 then selects index 6, and a stored 1.5 selects index 4.
        largest = box->count() - 1;
    }
    // A stored scale above the screen's maximum is in force as the maximum:
    // showing "Auto" would store 0 at the next OK and lose the user's choice.
    if (stored > maximum && largest >= 0) {
        box->setCurrentIndex(largest);
        return;
    }
    for (int i = 0; i < box->count(); ++i) {
        const QVariant d = box->itemData(i);
        // Index 1 is the separator and must not be selected.
        if (i != 1 && d.isValid() && d.toDouble() == stored) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // A stored scale that is none of the steps, such as 1.1, is shown as "Auto".
    box->setCurrentIndex(0);
}

void ForceUpdateWidget(QWidget* widget)
{
    if (!widget)
        return;
    // Children come before the widget's own layout, so that layout is computed from their updated
    // size hints.
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            ForceUpdateWidget(static_cast<QWidget*>(child));
    }
    ForceInvalidateLayout(widget->layout());
}

void ForceInvalidateLayout(QLayout* layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        // Nested layouts are invalidated and activated first; other items just drop their cached
        // sizes.
        if (QLayout* l = item->layout())
            ForceInvalidateLayout(l);
        else
            item->invalidate();
    }
    // Must come before activate(), which does no work on a layout that still counts as up to date.
    layout->invalidate();
    layout->activate();
}

} // namespace Style
} // namespace Ombri
