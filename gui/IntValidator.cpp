#include "gui/IntValidator.h"

#include <QtGlobal>

namespace Ombri {
namespace GUI {

void IntValidator::fixup(QString& input) const
{
    bool ok = false;
    // Wider than int: a long run of digits clamps rather than failing.
    qlonglong v = input.trimmed().toLongLong(&ok, 10);
    if (!ok)
        v = bottom();
    v = qBound<qlonglong>(bottom(), v, top());
    input = locale().toString(int(v));
}

} // namespace GUI
} // namespace Ombri
