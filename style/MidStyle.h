#pragma once

#include "style/OmbriStyle.h"

namespace Ombri {
namespace Style {

// The gray theme: the light theme's style over the folder ":/Styles/MidStyle/".
class MidStyle : public OmbriStyle
{
    Q_OBJECT

public:
    MidStyle();
};

} // namespace Style
} // namespace Ombri
