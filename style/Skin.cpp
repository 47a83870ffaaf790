/*
 * Resolves colour ids to the colours of the running style and converts between ids and their
 * names. The colour lookup asks the application's style on each call, so nothing is stored here.
 * Both name functions share one table whose position is the id minus 1, so its order has to follow
 * the ColorId values; moving an entry would silently rename colours.
 */
#include "style/Skin.h"

#include <QApplication>

#include "style/ExtendedPalette.h"
#include "style/OmbriStyle.h"

namespace Ombri {
namespace Style {

namespace {

// Index i holds the name of id i + 1.
const char* const kColorNames[Skin::ColorCount] = {
    "ToolButtonHighlight",
    "MenuItemHighlight",
    "Button1",
    "Button2",
    "Splitter1",
    "ChartPen",
    "ChartGrid",
    "Layers1",
    "Layers2",
    "Layers3",
    "ColorComponent1",
    "RangeGradientSlider1",
    "RangeGradientSlider2",
    "ColorWidget2Pen",
    "ColorPalette1",
    "ColorPalette2",
    "ColorPaletteDelimiter",
    "ColorPaletteInnerFrame",
    "ColorPaletteGradient0",
    "ColorPaletteGradient1",
    "ColorPaletteGradient2",
    "ColorBasketDark",
    "ColorBasketLight",
    "ColorBasketSelected",
    "ColorBasketNormal",
    "ColorButton1",
    "ColorButton2",
    "ColorButton3",
    "ColorButton4",
    "ColorButton5",
    "ComponentDark",
    "ComponentLight",
    "ViewportTilteScheme",
    "ZipViewUiBase",
    "ZipViewUiHighlight",
    "ZipViewUiText",
    "OverlayEdge",
    "OverlayTransparent",
    "SwatchesLine",
    "HintText",
    "HintBackground",
    "SepartingLines",
    "TabLineHighlight",
    "TabLineShadow",
    "TabShadow",
    "TabBorder",
    "WindowTitle",
    "WindowBorder",
    "RulersBackground",
    "RulersMarks",
    "RulersMouseMark",
    "NavigatorTicks",
    "RollupHeaderColor",
    "IndicatorArrowBase",
    "IndicatorArrowShadow",
    "IndicatorArrowHidhlight",
    "IndicatorArrowDisabled",
    "SliderFrame",
    "SliderArrow",
    "TopBarBackground",
    "ProgressBarBackground",
    "ProgressBarItem",
    "ShowCaseCheckedItem",
    "WindowBase",
    "WindowAlternateBase",
    "ViewportBackground",
    "DualSliderMiddleArea",
    "ViewportSplitterLine",
    "ViewportSplitterLineDisabled"
};

} // namespace

// Under any other application style the cast gives null and the caller's fallback is returned
// unchanged.
QColor Skin::getColor(ColorId id, QColor fallback)
{
    const auto* style = qobject_cast<const OmbriStyle*>(QApplication::style());
    if (!style)
        return fallback;
    return style->extendedPalette()->getColor(id, fallback);
}

Skin::ColorId Skin::colorIdFromName(const QString& name)
{
    // The comparison is exact and case-sensitive, so a name must be spelled just as in the table.
    // An unknown or empty name ends in None.
    for (int i = 0; i < ColorCount; ++i) {
        if (name == QLatin1String(kColorNames[i]))
            return static_cast<ColorId>(i + 1);
    }
    return None;
}

const char* Skin::colorName(int id)
{
    // The range check makes any int acceptable. Id 1 reads entry 0, and an id outside 1 to
    // ColorCount gives null, which callers must expect.
    return id >= 1 && id <= ColorCount ? kColorNames[id - 1] : nullptr;
}

} // namespace Style
} // namespace Ombri
