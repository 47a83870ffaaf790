/*
 * Holds the texts through which widgets carry their drawing hints. setOmbriShape and setStyleIcon
 * store them as dynamic properties on a widget, and such properties are matched by spelling alone,
 * so a misspelt name creates a new property instead of an error.
 */
#pragma once

namespace Ombri {
namespace Style {

// Names of the widget properties the style draws by, and the shape values.
inline constexpr const char* ombriShapeProperty = "ombriShape";
inline constexpr const char* ombriIconProperty = "ombriIcon";
// setStyleIcon stores a QSize here, while the shape and icon properties hold strings.
inline constexpr const char* ombriIconSizeProperty = "ombriIconSize";

inline constexpr const char* ombriShapeNone = "None";
inline constexpr const char* ombriShapeTool = "ToolType";
inline constexpr const char* ombriShapeToolBtn = "ToolButton";
inline constexpr const char* ombriShapeAbout = "AboutButton";
inline constexpr const char* ombriShapeLeft = "PushLeft";
inline constexpr const char* ombriShapeRight = "PushRight";
inline constexpr const char* ombriShapeTopBar = "TopBar";
inline constexpr const char* ombriShapeToolBar = "ToolBar";
inline constexpr const char* ombriShapeScrollMini = "ScrollMini";
inline constexpr const char* ombriShapeScrollMidi = "ScrollMidi";
inline constexpr const char* ombriShapeScrollOver = "ScrollOver";
// Same text as ombriShapeScrollMidi, so the property cannot tell the two shapes apart.
inline constexpr const char* ombriShapeMiddle = "ScrollMidi";
inline constexpr const char* ombriShapeBorderOver = "BorderOver";
inline constexpr const char* ombriShapeBorderNone = "BorderNone";
inline constexpr const char* ombriIconMenu = "IconMenu";

} // namespace Style
} // namespace Ombri
