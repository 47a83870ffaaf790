#pragma once

#include <QProxyStyle>

namespace Ombri {
namespace Style {

// The older style: a proxy over the platform's default style that takes no
// interface scale. Its skin images lie under ":/OldStyle/".
class OmbriOldStyle : public QProxyStyle
{
public:
    OmbriOldStyle();

    virtual QString prefix() const;
};

} // namespace Style
} // namespace Ombri
