#pragma once
// The Smart Correction mode ("Tone Correction"): the rectangle-preview filter
// over the Smart Correction core, with its panel of three colour baskets, the
// radius and the two amounts of the selected basket, the readout of the pixel
// under the mouse, its settings and its presets.
//
// Every value from settings, presets, preset files or setParamValue is brought
// into the ranges of the panel and the core before use.

#include <QPointer>

#include <array>
#include <memory>

#include "modes/RectPreviewFilter.h"
#include "modes/shadow/ShadowOpt.h"
#include "modes/shadow/ShadowRun.h"

class Ui_Shadow;

namespace Ombri {
namespace GUI {
class ColorBasket;
}
namespace Document {
namespace Filters {

class Shadow : public RectPreviewFilterT<ShadowRunTraits> {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Shadow{TC}DocumentFilters")
    Q_CLASSINFO("FilterIcon", ":/filter/shadow")
    Q_CLASSINFO("FilterDescription", "HINT_Shadow")
public:
    Shadow();
    ~Shadow() override;

    void SaveParameters(ISettings& settings, bool flag) const override;
    void RestoreParameters(ISettings& settings, bool flag) override;
    QWidget* MakePropertyUI() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The record of preset `row` (false, `record` untouched, outside the list).
    bool FilterParamsFromPreset(int row, s_shadowOpt& record) const;

    void FilterParamsToUi(const s_shadowOpt& record) const;
    void FilterParamsFromUi(s_shadowOpt& record) const;
    void selectColorBasket(QWidget* basket, const s_shadowOpt& record) const;

    // The panel's form, null before it is built.
    Ui_Shadow* form() const { return m_panel ? ui.get() : nullptr; }
    GUI::ColorBasket* basket(int i) const { return baskets[size_t(i)]; }

public slots:
    void OnOptionValueChanged();
    void selectColorBasket(QWidget* basket) const;
    void colorMoved(int id);
    void data_snap(QPoint pt);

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
    QString SettingsGroup() const override { return QStringLiteral("Shadow"); }
    void RetranslatePanel() override;
    void watchImageWindow(bool on) override;

private:
    int selectedBasket() const;

    mutable std::unique_ptr<Ui_Shadow> ui;
    mutable std::array<GUI::ColorBasket*, kShadowBaskets> baskets{};
    QPointer<QObject> m_watched;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
