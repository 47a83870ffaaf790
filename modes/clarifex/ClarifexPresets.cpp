// The Clarifex panel's side of the preset list.

#include "modes/clarifex/ClarifexBase.h"
#include "modes/clarifex/ClarifexForms_p.h"

namespace Ombri {
namespace Document {
namespace Filters {

PresetFilterUI::PresetWidgets ClarifexBase::presetWidgets() const
{
    return formPresetWidgets(m_panel ? ui.get() : nullptr);
}

void ClarifexBase::presetChosen(int row)
{
    comboPresetsChanged(row);
    m_resultCalculated = false;
    if (hasDocument())
        OnCalcResult();
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
