#pragma once
// The application's constants.

#include <QString>

namespace Ombri {

class AppVars
{
public:
    static int applicationId();
    // "Clarifex": names the settings stores and the log folder.
    static QString applicationName();
    static QString applicationVersion();
    // Heads every log file.
    static QString applicationBuildRev();
    // "OMBRI": the organisation of the settings stores.
    static QString companyName();
    // The product page and the news feed on the maker's web site, in the
    // current language (CurrentLanguage).
    static QString productUrl();
    static QString newsUrl();

    // Non-zero: the program's own skinned theme family is in use.
    static int usingOmbriStyle;
};

} // namespace Ombri
