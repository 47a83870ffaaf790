#include "utils/SettingsRootScope.h"

namespace Ombri {

SettingsRootScope::SettingsRootScope(ISettings& settings) : m_settings(settings)
{
    QString current = m_settings.group();
    while (!current.isEmpty()) {
        m_settings.endGroup();
        const QString outer = m_settings.group();
        // A store that cannot leave its group would loop for ever.
        if (outer == current)
            break;
        m_left.append(outer.isEmpty() ? current : current.mid(outer.size() + 1));
        current = outer;
    }
}

SettingsRootScope::~SettingsRootScope()
{
    for (int i = m_left.size() - 1; i >= 0; --i)
        m_settings.beginGroup(m_left[i]);
}

} // namespace Ombri
