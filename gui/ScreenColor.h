#pragma once
// The colour of an sRGB value as the screen that shows a widget displays it,
// shared by the colour button and the colour swatch.

#include <QColor>
#include <QString>

#include "cmm/cProfile.h"

class QWidget;

namespace Ombri {
namespace GUI {

// What a displayed colour was converted for: the display profile name of the
// widget's screen ("*SCREEN0") and the profile registered under it. A widget
// moved to another monitor, or a monitor given another profile, has another key.
struct ScreenProfileKey {
    QString name;
    CMM::cProfile::ptr_t profile;

    bool operator==(const ScreenProfileKey& o) const { return name == o.name && profile == o.profile; }
    bool operator!=(const ScreenProfileKey& o) const { return !(*this == o); }
};

ScreenProfileKey screenProfileKey(const QWidget* widget);

// `color`'s RGB (alpha ignored) converted from sRGB into the profile of the
// key; opaque. Without a converter (the screen uses sRGB, or its profile is
// unknown) the RGB stays as it is.
QColor toScreenColor(const ScreenProfileKey& key, const QColor& color);

} // namespace GUI
} // namespace Ombri
