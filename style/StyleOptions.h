#pragma once

// Style options that the widget kit fills and the program's styles read. They
// live here, below the widget kit, so that the styles need nothing from gui/:
// a style recognises each option by its type and version alone.

#include <QBrush>
#include <QIcon>
#include <QStyle>
#include <QStyleOption>

namespace Ombri {
namespace GUI {

// Slider option of the general slider: the standard slider fields, then the
// brush of the groove background. Version 2 tells the style it is there.
class StyleOptionSliderV2 : public QStyleOptionSlider {
public:
    enum StyleOptionVersion { Version = 2 };

    QBrush grooveBrush;

    StyleOptionSliderV2() { version = Version; }
    StyleOptionSliderV2(const StyleOptionSliderV2&) = default;
    StyleOptionSliderV2& operator=(const StyleOptionSliderV2&) = default;
};

// Option of the tool palette. The dock area is the main window's (1 left,
// 2 right, 0 none); State_Horizontal marks a horizontal palette. A type of its
// own, so that the style reads the fields only from this option.
class StyleOptionToolPalette : public QStyleOption {
public:
    enum StyleOptionType { Type = SO_CustomBase + 1 };
    enum StyleOptionVersion { Version = 1 };

    int dockArea = 0;
    bool movable = false;
    bool floating = false;
    int spacing = 0;

    StyleOptionToolPalette() : QStyleOption(Version, Type) {}
    StyleOptionToolPalette(const StyleOptionToolPalette&) = default;
    StyleOptionToolPalette& operator=(const StyleOptionToolPalette&) = default;
};

// Option with which the news button paints itself through CC_NewsButton.
class StyleOptionNewsButton : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_ComplexCustomBase + 1 };
    enum StyleOptionVersion { Version = 1 };

    QIcon icon;
    bool highlighted = false;  // unread news and the pulse above half
    bool down = false;         // the button is pressed

    StyleOptionNewsButton() : QStyleOptionComplex(Version, Type) {}
    StyleOptionNewsButton(const StyleOptionNewsButton&) = default;
    StyleOptionNewsButton& operator=(const StyleOptionNewsButton&) = default;
};

// The custom complex control of the news button.
inline constexpr QStyle::ComplexControl CC_NewsButton =
    QStyle::ComplexControl(QStyle::CC_CustomBase + 2);

// The custom control element of the tool palette's frame.
inline constexpr QStyle::ControlElement CE_ToolPaletteFrame =
    QStyle::ControlElement(QStyle::CE_CustomBase + 1);

} // namespace GUI
} // namespace Ombri
