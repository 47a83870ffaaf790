#pragma once

#include <QPixmap>
#include <QString>

class QApplication;
class QComboBox;
class QLayout;
class QObject;
class QStyle;
class QWidget;

namespace Ombri {
namespace Style {

// The rasteriser filter of the pixmap loader; kept for its callers, no effect.
enum eRasterizerFilter { RasterizerDefault = 0 };

// Creates themes by name, installs them at an interface scale and rescales the
// running application. The unscaled sizes, margins and spacings are kept in
// dynamic properties of each widget and layout ("MinSizeScaled",
// "MarginsScaled", ...), so that any scale computes from them and scales never
// compound. GUI thread only.
class StyleManager
{
public:
    // "OmbriStyle", "MidStyle", "DarkStyle" or "OmbriOldStyle" (exact); any
    // other name gives the light theme. The caller owns the result until it is
    // passed to applyStyle.
    static QStyle* createStyle(const QString& name);

    // At the stored "UIScale" of the application object, or the native scale.
    static void applyStyle(QStyle* style);
    // Installs the style at the scale (0: the native scale), capped by the
    // screen's maximum. The application takes ownership of the style.
    static void applyStyle(QStyle* style, double scale);
    static void applyScale(double scale);

    static double NativeScale();
    static double MaximumScale();
    static double StyleScale();

    static void RescaleWidget(QWidget* widget, double scale, bool recursive);
    static void RescaleWidget(QWidget* widget, bool recursive);
    static void RescaleLayout(QLayout* layout, double scale);
    static void RescaleApplicationFont(QApplication* application);

    static void SetIgnoreScaling(QObject* object, bool ignore, bool recursive);

    static bool GetFakeDisabledState(const QWidget* widget, bool inherited = false);
    // state 1 marks, -1 unmarks; anything else does nothing.
    static void SetFakeDisabled(QWidget* widget, int state, bool recursive);

    // A plain name prefixed with the current theme folder; a path unchanged.
    static QString realName(const QString& name);
    // An image at the current style's scale; true when the pixmap is not null.
    static bool LoadPixmap(QPixmap& pixmap, const QString& path, eRasterizerFilter filter);
};

void FillUIScaleCombo(QComboBox* box);
// The same for a given stored value and screen maximum.
void FillUIScaleCombo(QComboBox* box, double stored, double maximum);
void ForceUpdateWidget(QWidget* widget);
void ForceInvalidateLayout(QLayout* layout);

} // namespace Style
} // namespace Ombri
