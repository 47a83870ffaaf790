#pragma once

#include <QColor>
#include <QString>

namespace Ombri {
namespace Style {

// The named theme colours for which QPalette has no role. The numeric values
// are part of the interface: callers pass them, and the palette files name them
// by the enumerator's text (misspellings included).
class Skin
{
public:
    enum ColorId : int {
        None = 0,
        ToolButtonHighlight = 1,
        MenuItemHighlight = 2,
        Button1 = 3,
        Button2 = 4,
        Splitter1 = 5,
        ChartPen = 6,
        ChartGrid = 7,
        Layers1 = 8,
        Layers2 = 9,
        Layers3 = 10,
        ColorComponent1 = 11,
        RangeGradientSlider1 = 12,
        RangeGradientSlider2 = 13,
        ColorWidget2Pen = 14,
        ColorPalette1 = 15,
        ColorPalette2 = 16,
        ColorPaletteDelimiter = 17,
        ColorPaletteInnerFrame = 18,
        ColorPaletteGradient0 = 19,
        ColorPaletteGradient1 = 20,
        ColorPaletteGradient2 = 21,
        ColorBasketDark = 22,
        ColorBasketLight = 23,
        ColorBasketSelected = 24,
        ColorBasketNormal = 25,
        ColorButton1 = 26,
        ColorButton2 = 27,
        ColorButton3 = 28,
        ColorButton4 = 29,
        ColorButton5 = 30,
        ComponentDark = 31,
        ComponentLight = 32,
        ViewportTilteScheme = 33,
        ZipViewUiBase = 34,
        ZipViewUiHighlight = 35,
        ZipViewUiText = 36,
        OverlayEdge = 37,
        OverlayTransparent = 38,
        SwatchesLine = 39,
        HintText = 40,
        HintBackground = 41,
        SepartingLines = 42,
        TabLineHighlight = 43,
        TabLineShadow = 44,
        TabShadow = 45,
        TabBorder = 46,
        WindowTitle = 47,
        WindowBorder = 48,
        RulersBackground = 49,
        RulersMarks = 50,
        RulersMouseMark = 51,
        NavigatorTicks = 52,
        RollupHeaderColor = 53,
        IndicatorArrowBase = 54,
        IndicatorArrowShadow = 55,
        IndicatorArrowHidhlight = 56,
        IndicatorArrowDisabled = 57,
        SliderFrame = 58,
        SliderArrow = 59,
        TopBarBackground = 60,
        ProgressBarBackground = 61,
        ProgressBarItem = 62,
        ShowCaseCheckedItem = 63,
        WindowBase = 64,
        WindowAlternateBase = 65,
        ViewportBackground = 66,
        DualSliderMiddleArea = 67,
        ViewportSplitterLine = 68,
        ViewportSplitterLineDisabled = 69
    };
    static constexpr int ColorCount = 69;

    // The colour of the current application style's extended palette, or
    // `fallback` when the style is not one of the themes or has no entry.
    static QColor getColor(ColorId id, QColor fallback);

    // The id whose name is exactly `name`; None for any other text ("None"
    // included).
    static ColorId colorIdFromName(const QString& name);
    // The palette-file name of an id from 1 to ColorCount; null otherwise.
    static const char* colorName(int id);
};

} // namespace Style
} // namespace Ombri
