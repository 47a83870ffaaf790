#pragma once
// Leaves every open group of a settings interface for the life of the scope, so
// that root keys can be read and written whatever group a shared settings object
// is in; the destructor enters the groups again, innermost last.

#include <QStringList>

#include "utils/Settings.h"

namespace Ombri {

class SettingsRootScope : public NotCopyable {
public:
    explicit SettingsRootScope(ISettings& settings);
    ~SettingsRootScope();

private:
    ISettings& m_settings;
    // The name parts left, innermost first.
    QStringList m_left;
};

} // namespace Ombri
