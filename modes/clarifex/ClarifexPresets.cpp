// The Clarifex panel's side of the preset list.

#include "modes/clarifex/ClarifexBase.h"
#include "modes/clarifex/ClarifexForms_p.h"

namespace Ombri {
namespace Document {
namespace Filters {

PresetFilterUI::PresetWidgets ClarifexBase::presetWidgets() const
{
    PresetWidgets w;
    if (m_panel && ui) {
        w.combo = ui->comboPresets;
        w.save = ui->savePreset;
        w.remove = ui->deletePreset;
        w.reset = ui->resetParam;
    }
    return w;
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
