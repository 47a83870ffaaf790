#include "utils/AppVars.h"

namespace Ombri {

int AppVars::usingOmbriStyle = 1;

int AppVars::applicationId()
{
    return 4;
}

QString AppVars::applicationName()
{
    return QStringLiteral("Clarifex");
}

QString AppVars::applicationVersion()
{
    return QStringLiteral("17.0");
}

QString AppVars::applicationBuildRev()
{
    return QStringLiteral("17.0.2401.18599") + QStringLiteral(" app") + QStringLiteral(" (64bit)");
}

QString AppVars::companyName()
{
    return QStringLiteral("OMBRI");
}

} // namespace Ombri
