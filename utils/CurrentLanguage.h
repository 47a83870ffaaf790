#pragma once
// The code of the language whose translations are loaded ("en", "de", ...).
// The application object keeps it current; code below it reads it here without
// knowing the application object. Safe to use from any thread.

#include <QString>

namespace Ombri {

class CurrentLanguage
{
public:
    // The current code; "en" while none is set (no application object).
    static QString code();
    // Sets the code; an empty one means none.
    static void setCode(const QString& code);
};

} // namespace Ombri
