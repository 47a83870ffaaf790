#pragma once

#include "style/OmbriStyle.h"

namespace Ombri {
namespace Style {

// The dark theme: the light theme's style over the folder ":/Styles/DarkStyle/".
class DarkStyle : public OmbriStyle
{
    Q_OBJECT

public:
    DarkStyle();
};

} // namespace Style
} // namespace Ombri
