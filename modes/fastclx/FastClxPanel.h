#pragma once
// What the Prepress panel does with its form apart from the filter: the
// sliders' ranges, a record or a preset put into the four sliders (signals
// blocked) and read back from their positions.

#include <memory>

#include <QWidget>

#include "modes/fastclx/FastClxOpt.h"
#include "utils/BasePreset.h"

class Ui_FastClx;
class OmbriParam;

namespace Ombri {
namespace Document {
namespace Filters {

class FastClxPanel {
public:
    // Builds the form on `widget` (not owned) and gives the sliders their
    // ranges: the four parameters' positions shown as the record's ranges,
    // the preview size 200..500 in steps of 50.
    explicit FastClxPanel(QWidget* widget);
    ~FastClxPanel();
    FastClxPanel(const FastClxPanel&) = delete;
    FastClxPanel& operator=(const FastClxPanel&) = delete;

    Ui_FastClx& form() const { return *m_ui; }
    // The slider of a field (FastClxField order).
    OmbriParam* slider(int field) const;

    // Each slider gets its field as its displayed value.
    void optionsToUi(const s_FastClxOpt& opt) const;
    // The sliders' positions converted.
    s_FastClxOpt optionsFromUi() const;
    // The preset's four positions (defaults for missing fields, clamped).
    void presetToUi(const BasePreset& preset) const;
    // The four positions stored under their codes.
    void presetFromUi(BasePreset& preset) const;

private:
    std::unique_ptr<Ui_FastClx> m_ui;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
