#pragma once
// The Prepress mode: the rectangle-preview filter over the Prepress core, with
// its panel of four sliders (radius, strength, shadows, highlights), its
// settings and its presets.
//
// It has no colour readout, so it watches nothing on the image window. Every
// record from settings, presets, preset files or setParamValue is brought into
// the ranges of the panel and the core before use.

#include <memory>

#include "modes/RectPreviewFilter.h"
#include "modes/fastclx/FastClxOpt.h"
#include "modes/fastclx/FastClxRun.h"

class Ui_FastClx;

namespace Ombri {
namespace Document {
namespace Filters {

class FastClxPanel;

class FastClx : public RectPreviewFilterT<FastClxRunTraits> {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "FastClx")
    Q_CLASSINFO("FilterIcon", ":/filter/FastClx")
    Q_CLASSINFO("FilterDescription", "HINT_FastClx")
public:
    FastClx();
    ~FastClx() override;

    void SaveParameters(ISettings& settings, bool flag) const override;
    void RestoreParameters(ISettings& settings, bool flag) override;
    QWidget* MakePropertyUI() const override;

    // The record of preset `row` (false, `record` untouched, outside the list).
    bool FilterParamsFromPreset(int row, s_FastClxOpt& record) const;

    virtual void FilterParamsToUi(const s_FastClxOpt& record) const;
    virtual void FilterParamsFromUi(s_FastClxOpt& record) const;

    // The panel's form, null before it is built.
    Ui_FastClx* form() const;

public slots:
    void OnOptionValueChanged();

protected:
    PresetWidgets presetWidgets() const override;
    void showInnerControls(bool on) const override;
    QString resultOptionString() const override;
    void showOptionString(const QString& text) const override;
    int boundedPreviewSize(int size) const override;
    void showPreviewSize(int size) const override;
    void ReadPanel() const override { FilterParamsFromUi(opt); }
    void FilterParamsToUi(const BasePreset& preset) const override;
    void FilterParamsFromUi(BasePreset& preset) const override;
    void FillDefaultPresets(QList<BasePreset>& list, int& counter) const override;
    QString SettingsGroup() const override { return QStringLiteral("FastClx"); }
    void RetranslatePanel() override;

private:
    bool hasPanel() const { return m_panel && ui; }

    mutable std::unique_ptr<FastClxPanel> ui;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
