#pragma once
// Warnings for the user from code that cannot show a window itself (loaders and
// savers on worker threads). The application object installs the function that
// shows them on the GUI thread; nothing below it needs to know it.

#include <QString>

namespace Ombri {

class WarningSink
{
public:
    using Function = void (*)(const QString& title, const QString& text);

    // Installs the function that shows warnings (null: none) and returns the one
    // it replaces.
    static Function install(Function function);
    // Shows a warning through the installed function, from any thread; without
    // one the warning is logged as a critical message.
    static void show(const QString& title, const QString& text);
};

} // namespace Ombri
