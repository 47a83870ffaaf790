#include "utils/AppVars.h"

#include "utils/CurrentLanguage.h"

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

// The maker's site lives under the reserved ".example" domain until the real
// host is chosen; both addresses use TLS.
QString AppVars::productUrl()
{
    QString url = QStringLiteral("https://www.ombri.example/en/%1/index.php")
                      .arg(applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    const QString language = CurrentLanguage::code();
    const int at = url.indexOf(QLatin1String("/en/"));
    if (at >= 0)
        url.replace(at, 4, QLatin1Char('/') + language + QLatin1Char('/'));
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1String("?utm_source=btn");
    return url;
}

QString AppVars::newsUrl()
{
    // The feed knows its readers by the platform name of the first release.
    return QStringLiteral("https://www.ombri.example/rss.php?lang=%1&appid=%2&platform=%3")
        .arg(CurrentLanguage::code(), QString::number(applicationId()), QStringLiteral("mac"));
}

} // namespace Ombri
