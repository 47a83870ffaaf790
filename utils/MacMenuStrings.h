#pragma once
// The translated texts of the application menu. Each call translates again, so
// the texts follow a language change.

#include <QString>

namespace Ombri {

class MacMenuStrings
{
public:
    static QString File();
    static QString Open();
    static QString Save();
    static QString Print();
    static QString Run();
    static QString Help_menu();
    // "OMBRI <application name> <help>".
    static QString Help_item();
    static QString Site();
    // "<About OMBRI> <application name>...".
    static QString About();
    static QString Preferences();
    static QString Cancel();
    // "<Quit> OMBRI <application name>".
    static QString Quit();
    static QString OpenRecent();
    // "<%1 home page...>" with %1 = "OMBRI <application name>".
    static QString ProductWebPage();
    static QString BatchProcessing();
};

} // namespace Ombri
