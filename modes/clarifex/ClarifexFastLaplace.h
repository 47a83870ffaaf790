#pragma once
// The filter of the Clarifex mode (the default mode): its seven sliders, the
// conversions between sliders, options and preset fields, its settings, its
// eleven built-in presets and the run of the core at one preview level.
//
// Every value from settings, presets, preset files or setParamValue is clamped
// to its slider's range before use, a non-number taking the default.

#include <QPointer>

#include <array>
#include <memory>

#include "modes/clarifex/ClarifexBase.h"
#include "modes/clarifex/ClarifexFastLaplaceOpt.h"

class Ui_ClarifexFLParams;

namespace Ombri {
namespace Document {
namespace Filters {

// The slider positions a preset stores, clamped to the sliders' ranges; a
// field that is missing or not a number takes the default.
struct ClarifexPositions {
    int sFSt = 0, sFBl = 1, pr1 = 10, pr2 = 10, sFpd = 0, sFDc = 10, sFDf = 10;
};
ClarifexPositions clarifexPositions(const BasePreset& preset);
// The options of those positions, by the sliders' own mapping in float.
s_clarifexFastLaplaceOpt clarifexOptions(const ClarifexPositions& p);
// A record with every field clamped to its slider's value range (a value that
// is not finite takes the default); true when something changed.
bool clampClarifexOptions(s_clarifexFastLaplaceOpt& o);

class ClarifexFastLaplace : public ClarifexBase {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Clarifex{TC}DocumentFilters")
public:
    ClarifexFastLaplace();
    ~ClarifexFastLaplace() override;

    void SaveParameters(ISettings& settings, bool flag) const override;
    void RestoreParameters(ISettings& settings, bool flag) override;
    bool FilterParamsFromPreset(int row, s_clarifexFastLaplaceOpt& record) const;

    const s_clarifexFastLaplaceOpt& options() const { return opt; }
    const s_clarifexFastLaplaceOpt& lastResultOptions() const { return lastResultOpt; }
    const s_clarifexFastLaplaceOpt& levelOptions(int l) const { return levelOpt[size_t(l)]; }
    // The parameter panel's controls, null before it is built.
    Ui_ClarifexFLParams* paramsForm() const { return m_paramsWidget ? paramsUi.get() : nullptr; }

    QList<QVariant> getEnhanceParamValue() const override;
    void setEnhanceParamValue(const QList<QVariant>& values) override;
    bool IsEqualToCurrent(const BasePreset& preset) const override;
    bool IsScaledEqualToCurrent(int level) const override;
    void FillDefaultPresets(QList<BasePreset>& list, int& counter) const override;

public slots:
    void Retranslate() override;
    void OnCalcResult() override;

protected:
    QWidget* MakeAlgParametersUI() const override;
    bool RunCore(DataStorage::ProgressData* progress, int level, QString& message) override;
    void CleanOptions() override;
    void FilterParamsToUi() const override;
    void FilterParamsFromUi() const override;
    void FilterParamsToUi(const BasePreset& preset) const override;
    void FilterParamsFromUi(BasePreset& preset) const override;
    QString SettingsGroup() const override { return QStringLiteral("ClarifexFastLaplace"); }

    void FilterParamsToUi(const s_clarifexFastLaplaceOpt& record) const;
    void FilterParamsFromUi(s_clarifexFastLaplaceOpt& record) const;

    mutable s_clarifexFastLaplaceOpt opt;
    std::array<s_clarifexFastLaplaceOpt, 4> levelOpt;
    s_clarifexFastLaplaceOpt lastResultOpt = s_clarifexFastLaplaceOpt::cleared();

private:
    mutable std::unique_ptr<Ui_ClarifexFLParams> paramsUi;
    mutable QPointer<QWidget> m_paramsWidget;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
