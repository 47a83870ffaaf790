/*
 * Connects the form's four parameter sliders with option records and presets. Loops over the field
 * index reach the widgets through slider(), so the order of FastClxField ties together the table,
 * the arrays and the form. Reading back goes through integer positions, for records as for
 * presets.
 */
#include "modes/fastclx/FastClxPanel.h"

#include <QSignalBlocker>

#include "modes/fastclx/FastClxForm_p.h"
#include "modes/fastclx/FastClxPresets.h"

namespace Ombri {
namespace Document {
namespace Filters {

FastClxPanel::FastClxPanel(QWidget* widget) : m_ui(new Ui_FastClx)
{
    m_ui->setupUi(widget);
    for (int f = 0; f < kFastClxFields; ++f) {
        const FastClxSlider& s = fastClxSlider(f);
        slider(f)->setRange(s.minPosition, s.maxPosition, s.minValue, s.maxValue);
    }
    m_ui->previewSize->setRange(kFastClxMinPreviewSize, 500, 0, 0);
    m_ui->previewSize->setSteps(50);
}

FastClxPanel::~FastClxPanel() = default;

OmbriParam* FastClxPanel::slider(int field) const
{
    // Any index other than the first three yields the highlights slider, so the switch has no null
    // result.
    switch (field) {
    case fcRadius:
        return m_ui->ap_FC_Radius;
    case fcAmount:
        return m_ui->ap_FC_Amount;
    case fcShadows:
        return m_ui->ap_FC_Dark;
    default:
        return m_ui->ap_FC_Light;
    }
}

void FastClxPanel::optionsToUi(const s_FastClxOpt& opt) const
{
    const float values[kFastClxFields] = {opt.radius, opt.amount, opt.shadows, opt.highlights};
    for (int f = 0; f < kFastClxFields; ++f) {
        // Lives for one pass of the loop, so the slider's signals are held back just while its
        // value is set.
        const QSignalBlocker block(slider(f));
        slider(f)->setDoubleValue(static_cast<double>(values[f]));
    }
}

s_FastClxOpt FastClxPanel::optionsFromUi() const
{
    // Results lie on the slider's grid: a radius of 3.7 put in by optionsToUi cannot come back
    // exactly, as positions 12 and 13 stand for 3.6 and 3.9.
    int positions[kFastClxFields];
    for (int f = 0; f < kFastClxFields; ++f)
        positions[f] = slider(f)->intValue();
    return fastClxOptFromPositions(positions);
}

void FastClxPanel::presetToUi(const BasePreset& preset) const
{
    int positions[kFastClxFields];
    FastClxPositionsFromPreset(preset, positions);
    for (int f = 0; f < kFastClxFields; ++f) {
        const QSignalBlocker block(slider(f));
        slider(f)->setIntValue(positions[f]);
    }
}

void FastClxPanel::presetFromUi(BasePreset& preset) const
{
    int positions[kFastClxFields];
    for (int f = 0; f < kFastClxFields; ++f)
        positions[f] = slider(f)->intValue();
    FastClxPositionsToPreset(positions, preset);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
