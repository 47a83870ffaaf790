#!/usr/bin/env python3
"""Writes the standard and extended palette files of the three themes.

The colours of the light, gray and dark themes are kept in the two tables
below, one row per colour role or extended colour, one column per theme; run
from the repository root:

    python3 tools/make-theme-palettes.py

which rewrites Standard.palette and Extended.palette under
resources/Styles/OmbriStyle/, MidStyle/ and DarkStyle/. The colour names are
the program's own, misspellings included: the reader looks them up letter for
letter.
"""
import os
import sys

THEMES = ["OmbriStyle", "MidStyle", "DarkStyle"]

# Role | light (active / inactive / disabled) | gray | dark
STANDARD = """
| WindowText | 10;10;10 / 10;10;10 / 128;128;128 | 230;230;230 / 230;230;230 / 130;130;130 | 230;230;230 / 230;230;230 / 134;134;134 |
| Button | 185;185;185 / 185;185;185 / 205;207;210 | 77;77;77 / 77;77;77 / 66;66;66 | 67;67;67 / 67;67;67 / 81;81;81 |
| Light | 245;245;245 / 245;245;245 / 245;245;245 | 137;137;137 / 137;137;137 / 112;112;112 | 147;147;147 / 147;147;147 / 90;90;90 |
| Midlight | 125;125;125 / 125;125;125 / 144;144;144 | 118;118;118 / 118;118;118 / 87;87;87 | 129;130;132 / 129;130;132 / 71;72;74 |
| Dark | 85;85;85 / 85;85;85 / 85;85;85 | 41;41;41 / 41;41;41 / 47;47;47 | 32;32;32 / 32;32;32 / 32;32;32 |
| Mid | 199;199;199 / 203;203;203 / 199;199;199 | 59;59;59 / 59;59;59 / 66;66;66 | 61;61;61 / 61;61;61 / 61;61;61 |
| Text | 10;10;10 / 10;10;10 / 199;199;199 | 255;255;255 / 255;255;255 / 200;200;200 | 255;255;255 / 255;255;255 / 134;134;134 |
| BrightText | 255;255;255 / 255;255;255 / 255;255;255 | 224;225;227 / 224;225;227 / 130;130;130 | 227;227;227 / 227;227;227 / 134;134;134 |
| ButtonText | 10;10;10 / 10;10;10 / 128;128;128 | 255;255;255 / 255;255;255 / 133;133;133 | 255;255;255 / 255;255;255 / 134;134;134 |
| Base | 246;246;246 / 246;246;246 / 239;239;239 | 106;106;106 / 106;106;106 / 106;106;106 | 66;66;66 / 66;66;66 / 66;66;66 |
| Window | 230;230;230 / 230;230;230 / 230;230;230 | 74;74;74 / 74;74;74 / 74;74;74 | 45;45;45 / 45;45;45 / 45;45;45 |
| Shadow | 125;125;125 / 125;125;125 / 125;125;125 | 96;96;96 / 96;96;96 / 96;96;96 | 64;64;64 / 64;64;64 / 64;64;64 |
| Highlight | 174;174;174 / 174;174;174 / 174;174;174 | 150;150;150 / 150;150;150 / 148;148;148 | 130;130;130 / 130;130;130 / 130;130;130 |
| HighlightedText | 255;255;255 / 255;255;255 / 255;255;255 | 255;255;255 / 255;255;255 / 255;255;255 | 255;255;255 / 255;255;255 / 255;255;255 |
| Link | 0;140;17 / 0;140;17 / 0;0;238 | 195;252;162 / 195;252;162 / 182;182;182 | 123;250;126 / 123;250;126 / 0;0;238 |
| LinkVisited | 0;140;17 / 0;140;17 / 82;24;139 | 77;131;52 / 77;131;52 / 139;139;139 | 123;250;126 / 123;250;126 / 82;24;139 |
| AlternateBase | 224;224;224 / 224;224;224 / 224;224;224 | 60;60;60 / 60;60;60 / 60;60;60 | 90;90;90 / 90;90;90 / 90;90;90 |
| ToolTipBase | 255;255;220 / 255;255;220 / 255;255;220 | 255;255;220 / 255;255;220 / 255;255;220 | 255;255;220 / 255;255;220 / 255;255;220 |
| ToolTipText | 0;0;0 / 0;0;0 / 0;0;0 | 20;20;20 / 20;20;20 / 20;20;20 | 24;24;24 / 24;24;24 / 53;53;53 |
"""

# Id and name | light | gray | dark (red;green;blue;alpha, "-": no element)
EXTENDED = """
| 1 ToolButtonHighlight | 81;81;91;255 | 13;13;13;255 | 141;141;141;255 |
| 2 MenuItemHighlight | 81;81;91;255 | 46;46;46;255 | 75;75;75;255 |
| 3 Button1 | - | 141;141;141;255 | 141;141;141;255 |
| 4 Button2 | - | 171;171;171;255 | 171;171;171;255 |
| 5 Splitter1 | 255;255;255;128 | 255;255;255;128 | 255;255;255;128 |
| 6 ChartPen | 0;0;0;255 | 44;44;44;255 | 44;44;44;255 |
| 7 ChartGrid | 187;187;187;255 | 187;187;187;255 | 187;187;187;255 |
| 8 Layers1 | 255;0;0;255 | 255;0;0;255 | 255;0;0;255 |
| 9 Layers2 | 255;255;255;255 | 179;179;179;255 | 179;179;179;255 |
| 10 Layers3 | 0;0;0;255 | 30;30;30;255 | 30;30;30;255 |
| 11 ColorComponent1 | 85;85;85;255 | 85;85;85;255 | 85;85;85;255 |
| 12 RangeGradientSlider1 | 135;131;126;255 | 135;131;126;255 | 135;135;135;255 |
| 13 RangeGradientSlider2 | 255;255;255;255 | 255;255;255;255 | 255;255;255;255 |
| 14 ColorWidget2Pen | 200;0;0;255 | 200;0;0;255 | 200;0;0;255 |
| 15 ColorPalette1 | 0;0;0;100 | 0;0;0;100 | 0;0;0;100 |
| 16 ColorPalette2 | 255;255;255;155 | 255;255;255;155 | 255;255;255;155 |
| 17 ColorPaletteDelimiter | 255;255;255;255 | 255;255;255;255 | 255;255;255;255 |
| 18 ColorPaletteInnerFrame | 217;217;217;255 | 217;217;217;255 | 217;217;217;255 |
| 19 ColorPaletteGradient0 | 119;119;119;255 | 80;80;80;255 | 80;80;80;255 |
| 20 ColorPaletteGradient1 | 185;185;185;255 | 185;185;185;255 | 185;185;185;255 |
| 21 ColorPaletteGradient2 | 0;0;3;0 | 0;0;3;0 | 0;0;3;0 |
| 22 ColorBasketDark | 153;153;153;255 | 70;70;70;255 | 42;42;42;255 |
| 23 ColorBasketLight | 255;255;255;255 | 96;96;96;255 | 96;96;96;255 |
| 24 ColorBasketSelected | 255;255;255;255 | 123;123;123;255 | 123;123;123;255 |
| 25 ColorBasketNormal | 0;0;0;0 | 0;0;0;0 | 0;0;0;0 |
| 26 ColorButton1 | 192;220;192;255 | 192;220;192;255 | 192;220;192;255 |
| 27 ColorButton2 | 217;217;217;255 | 217;217;217;255 | 217;217;217;255 |
| 28 ColorButton3 | 119;119;119;255 | 119;119;119;255 | 119;119;119;255 |
| 29 ColorButton4 | 185;185;185;255 | 185;185;185;255 | 185;185;185;255 |
| 30 ColorButton5 | 255;255;255;255 | 255;255;255;255 | 255;255;255;255 |
| 31 ComponentDark | 162;162;162;255 | 44;44;44;255 | 37;37;37;255 |
| 32 ComponentLight | 255;255;255;255 | 119;119;119;255 | 119;119;119;255 |
| 33 ViewportTilteScheme | 255;255;255;160 | 255;255;255;160 | 255;255;255;160 |
| 34 ZipViewUiBase | 255;255;255;255 | 64;64;64;255 | 64;64;64;255 |
| 35 ZipViewUiHighlight | 176;176;176;255 | 119;119;119;255 | 119;119;119;255 |
| 36 ZipViewUiText | 112;112;112;255 | 22;24;26;255 | 26;26;26;255 |
| 37 OverlayEdge | 0;160;255;255 | 255;160;0;255 | 255;160;0;255 |
| 38 OverlayTransparent | 0;160;255;100 | 255;160;0;100 | 255;160;0;100 |
| 39 SwatchesLine | 85;85;85;255 | 85;85;85;255 | 85;85;85;255 |
| 40 HintText | 255;255;255;255 | 201;201;201;255 | 201;201;201;255 |
| 41 HintBackground | 136;136;136;255 | 102;102;102;255 | 102;102;102;255 |
| 42 SepartingLines | 112;112;112;255 | 112;112;112;255 | 112;112;112;255 |
| 43 TabLineHighlight | 85;85;85;255 | 165;165;165;255 | 179;179;179;255 |
| 44 TabLineShadow | 161;161;161;255 | 66;66;66;255 | 96;96;96;255 |
| 45 TabShadow | 199;199;199;255 | 94;94;94;255 | 70;70;70;255 |
| 46 TabBorder | 255;255;255;255 | 96;96;96;255 | 96;96;96;255 |
| 47 WindowTitle | 75;75;75;255 | 190;190;190;255 | 174;175;178;255 |
| 48 WindowBorder | 125;125;125;255 | 96;96;96;255 | 147;147;147;255 |
| 49 RulersBackground | 255;255;255;255 | 165;165;165;255 | 176;176;176;255 |
| 50 RulersMarks | 0;0;0;255 | 48;48;48;255 | 32;32;32;255 |
| 51 RulersMouseMark | 136;136;136;255 | 136;136;136;255 | 136;136;136;255 |
| 52 NavigatorTicks | 136;136;136;255 | 160;160;160;255 | 160;160;160;255 |
| 53 RollupHeaderColor | 200;200;200;255 | 64;64;64;255 | 38;38;38;255 |
| 54 IndicatorArrowBase | 85;85;85;255 | 194;194;194;255 | 194;194;194;255 |
| 55 IndicatorArrowShadow | 85;85;85;255 | 126;126;126;255 | 121;123;126;255 |
| 56 IndicatorArrowHidhlight | 255;255;255;255 | 255;255;255;255 | 255;255;255;255 |
| 57 IndicatorArrowDisabled | 200;200;200;255 | 126;126;126;255 | 126;126;126;255 |
| 58 SliderFrame | 100;100;100;255 | 41;41;41;255 | 41;41;41;255 |
| 59 SliderArrow | 100;100;100;255 | 224;225;227;255 | 165;166;167;255 |
| 60 TopBarBackground | 106;106;106;255 | 64;64;64;255 | 64;64;64;255 |
| 61 ProgressBarBackground | 200;200;200;255 | 74;74;74;255 | 74;74;74;255 |
| 62 ProgressBarItem | 106;106;106;255 | 136;136;136;255 | 136;136;136;255 |
| 63 ShowCaseCheckedItem | 198;198;198;255 | 131;131;131;255 | 131;131;131;255 |
| 64 WindowBase | 224;224;224;255 | 74;74;74;255 | 45;45;45;255 |
| 65 WindowAlternateBase | 217;217;217;255 | 99;99;99;255 | 51;51;51;255 |
| 66 ViewportBackground | - | - | 76;76;76;255 |
| 67 DualSliderMiddleArea | 81;81;91;255 | 165;165;165;255 | 129;130;133;255 |
| 68 ViewportSplitterLine | 125;125;125;255 | 225;225;225;255 | 225;225;225;255 |
| 69 ViewportSplitterLineDisabled | 128;128;128;255 | 128;128;128;255 | 128;128;128;255 |
"""


HEADER = '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE palette>\n<palette version="1.0">\n'
FOOTER = "</palette>\n"


def rows(table):
    for line in table.strip().splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        yield cells[0], cells[1:]


def standard_file(theme):
    lines = [HEADER]
    for role, cols in rows(STANDARD):
        groups = [g.strip() for g in cols[theme].split("/")]
        if len(groups) != 3:
            sys.exit("bad row for %s" % role)
        lines.append('    <color name="%s" active="%s" inactive="%s" disabled="%s"/>\n'
                     % (role, groups[0], groups[1], groups[2]))
    lines.append(FOOTER)
    return "".join(lines)


def extended_file(theme):
    lines = [HEADER]
    expected = 1
    for idname, cols in rows(EXTENDED):
        number, name = idname.split()
        if int(number) != expected:
            sys.exit("extended colours out of order at %s" % idname)
        expected += 1
        if cols[theme] != "-":
            lines.append('    <color name="%s" active="%s"/>\n' % (name, cols[theme]))
    if expected != 70:
        sys.exit("expected 69 extended colours")
    lines.append(FOOTER)
    return "".join(lines)


def main():
    root = os.path.join("resources", "Styles")
    for index, theme in enumerate(THEMES):
        folder = os.path.join(root, theme)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Standard.palette"), "w", newline="\n") as f:
            f.write(standard_file(index))
        with open(os.path.join(folder, "Extended.palette"), "w", newline="\n") as f:
            f.write(extended_file(index))


if __name__ == "__main__":
    main()
