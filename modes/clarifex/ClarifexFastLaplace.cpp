/*
 * Converts seven filter values between preset fields, slider positions, float options, stored
 * settings and the lists of the parameter-value calls, and runs the core with them. The shared
 * state is `opt`: with a panel it is read back from the sliders before a save or a run, and
 * without one it is set directly from presets, settings or value lists. A preset goes through
 * clarifexPositions (clamped integers) and then clarifexOptions (floats). After a successful
 * RunCore, `opt` is copied into lastResultOpt and the level's slot of levelOpt, which the
 * comparison and value-reading methods use.
 */
#include "modes/clarifex/ClarifexFastLaplace.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "gui/SkinnedSlider.h"
#include "modes/PresetOptionDefs.h"
#include "modes/clarifex/ClarifexForms_p.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "utils/Settings.h"

namespace Ombri {
namespace Document {
namespace Filters {

using ns_XmlTools::optionCode;

namespace {

// The display name that the class information "FilterName" gives, asked for at
// run time in the context it names.
[[maybe_unused]] const char* const kFilterNameText = QT_TRANSLATE_NOOP("DocumentFilters", "Clarifex");

// The clip positions run to 500 and are stored in two fields each: sFll holds the tens of pr1 and
// sFl2 its units, sFhl and sFh2 do the same for pr2. sFpu and sFDn are written by the built-in
// presets but not read by clarifexPositions.
const uint32_t cSt = optionCode("sFSt"), cDc = optionCode("sFDc"), cDf = optionCode("sFDf"),
               cBl = optionCode("sFBl"), cLl = optionCode("sFll"), cHl = optionCode("sFhl"),
               cL2 = optionCode("sFl2"), cH2 = optionCode("sFh2"), cPu = optionCode("sFpu"),
               cPd = optionCode("sFpd"), cDn = optionCode("sFDn");

// One slider: its positions, its values, the preset and settings names.
struct Slider {
    // Integer end positions of the slider.
    int min, max;
    // Option values at those two ends; positions between them are spaced evenly.
    double low, high;
};
// One step is worth 0.01 for kS, 0.1 for kBlur, 0.001 for kClip, 0.0075 for kDown and 0.1 for
// kDetail. The same limits are written out as literals in clarifexOptions and in
// s_clarifexFastLaplaceOpt::sanitised, so a changed range has to be changed there too.
const Slider kS{-50, 50, 0.5, 1.5}, kBlur{1, 10, 0.1, 1.0}, kClip{0, 500, 0.0, 0.5}, kDown{0, 20, 0.0, 0.15},
    kDetail{0, 50, 0.0, 5.0};

// A preset field as int: missing or not a number gives the default, anything
// else is clamped to [lo, hi] (logged).
int field(const BasePreset& p, uint32_t code, int def, int lo, int hi, const char* what)
{
    const QString text = p.get(code, QString());
    // The field list is searched by code so that an absent field can be told from one holding an
    // empty text: the first gives the default silently, the second fails the number conversion
    // below and is logged.
    bool present = false;
    for (const BasePreset::Field& f : p.fields)
        present = present || f.first == code;
    if (!present)
        return def;
    bool ok = false;
    // Parsed as 64 bits so that a number too large for int is still clamped: "3000000000" for
    // Saturation gives 50. A text such as "12.5", or one beyond 64 bits, fails the conversion and
    // gives the default.
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok) {
        qWarning("Clarifex preset \"%s\": %s \"%s\" is not a number", qPrintable(p.name), what, qPrintable(text));
        return def;
    }
    if (v < lo || v > hi) {
        qWarning("Clarifex preset \"%s\": %s %lld clamped to %d..%d", qPrintable(p.name), what, v, lo, hi);
        return int(std::clamp<long long>(v, lo, hi));
    }
    return int(v);
}

// Brings one option into its range in place and tells whether it had to. Infinities take the
// default like NaN, not the nearer end of the range.
bool clampValue(float& v, float def, double lo, double hi, const char* what)
{
    if (!std::isfinite(v)) {
        qWarning("Clarifex: %s is not a number, default used", what);
        v = def;
        return true;
    }
    // The limits are narrowed to float before comparing. The float nearest 0.15 lies slightly
    // above the double 0.15, so a comparison in double would report the top position of kDown as
    // out of range.
    if (v < float(lo) || v > float(hi)) {
        qWarning("Clarifex: %s %g clamped to %g..%g", what, double(v), lo, hi);
        v = std::clamp(v, float(lo), float(hi));
        return true;
    }
    return false;
}

// Settings keys, in the same order as the pointers in fieldOf; index i must mean the same field in
// both. The lists of getEnhanceParamValue and setEnhanceParamValue follow this order as well, so
// reordering changes what callers exchange.
const char* const kKeys[7] = {"s", "sigma_blur", "pr1", "pr2", "pr_down", "detail_coarse", "detail_fine"};

// Gives a pointer into `o`, valid as long as `o` lives. The index is not checked and must be 0 to
// 6.
float* fieldOf(s_clarifexFastLaplaceOpt& o, int i)
{
    float* f[7] = {&o.s, &o.sigma_blur, &o.pr1, &o.pr2, &o.pr_down, &o.detail_coarse, &o.detail_fine};
    return f[i];
}

} // namespace

ClarifexPositions clarifexPositions(const BasePreset& p)
{
    ClarifexPositions r;
    r.sFSt = field(p, cSt, 0, kS.min, kS.max, "Saturation");
    r.sFBl = field(p, cBl, 1, kBlur.min, kBlur.max, "Blur");
    // Tens and units are clamped separately, then the sum again: 50 tens and 9 units make 509,
    // which becomes 500. With both fields missing the result is 1 * 10 + 0 = 10, an option value
    // of 0.01.
    r.pr1 = std::clamp(field(p, cLl, 1, 0, 50, "Highlights") * 10 + field(p, cL2, 0, 0, 9, "Highlights units"), 0,
                       kClip.max);
    r.pr2 = std::clamp(field(p, cHl, 1, 0, 50, "Lowlights") * 10 + field(p, cH2, 0, 0, 9, "Lowlights units"), 0,
                       kClip.max);
    r.sFpd = field(p, cPd, 0, kDown.min, kDown.max, "Dark Detail");
    r.sFDc = field(p, cDc, 10, kDetail.min, kDetail.max, "Details Coarse");
    r.sFDf = field(p, cDf, 10, kDetail.min, kDetail.max, "Details Fine");
    return r;
}

// Expects positions already in range, as clarifexPositions delivers them. Fields without a
// position, such as num_discr, keep the struct's defaults.
s_clarifexFastLaplaceOpt clarifexOptions(const ClarifexPositions& p)
{
    s_clarifexFastLaplaceOpt o;
    // Position 30 gives 80 / 100 + 0.5 = 1.3.
    o.s = float(p.sFSt + 50) / 100.0f + 0.5f;
    // Positions start at 1, hence the subtraction; each step adds 1.4 / 14 = 0.1, so position 2
    // gives 0.2 and position 10 gives 1.0. Records are compared with exact float equality, so
    // rearranging these expressions can change the last bit and break a match.
    o.sigma_blur = float(p.sFBl - 1) * 1.4f / 14.0f + 0.1f;
    o.pr1 = float(p.pr1) * 0.5f / 500.0f + 0.0f;
    o.pr2 = float(p.pr2) * 0.5f / 500.0f + 0.0f;
    o.pr_down = float(p.sFpd) * 0.15f / 20.0f + 0.0f;
    o.detail_coarse = float(p.sFDc) * 5.0f / 50.0f + 0.0f;
    o.detail_fine = float(p.sFDf) * 5.0f / 50.0f + 0.0f;
    return o;
}

bool clampClarifexOptions(s_clarifexFastLaplaceOpt& o)
{
    const s_clarifexFastLaplaceOpt d;
    bool changed = false;
    // `|=` evaluates its right side even when `changed` is already true, so all seven fields are
    // clamped; `||` would stop at the first change.
    changed |= clampValue(o.s, d.s, kS.low, kS.high, "saturation");
    changed |= clampValue(o.sigma_blur, d.sigma_blur, kBlur.low, kBlur.high, "sigma_blur");
    changed |= clampValue(o.pr1, d.pr1, kClip.low, kClip.high, "pr1");
    changed |= clampValue(o.pr2, d.pr2, kClip.low, kClip.high, "pr2");
    changed |= clampValue(o.pr_down, d.pr_down, kDown.low, kDown.high, "pr_down");
    changed |= clampValue(o.detail_coarse, d.detail_coarse, kDetail.low, kDetail.high, "detail_coarse");
    changed |= clampValue(o.detail_fine, d.detail_fine, kDetail.low, kDetail.high, "detail_fine");
    return changed;
}

ClarifexFastLaplace::ClarifexFastLaplace()
{
    levelOpt.fill(s_clarifexFastLaplaceOpt());
}

ClarifexFastLaplace::~ClarifexFastLaplace()
{
    // Must come first: a job that calls RunCore needs this class's override and members, which are
    // gone once the base destructor runs.
    StopFilterJobs();
    // A panel with a parent is deleted by that parent, and the QPointer is null if this has
    // already happened. A panel that was never placed in a window has no other owner.
    if (m_paramsWidget && !m_paramsWidget->parent())
        m_paramsWidget->deleteLater();
}

void ClarifexFastLaplace::SaveParameters(ISettings& s, bool) const
{
    // Writes to the mutable `opt` although the method is const; without a panel the call changes
    // nothing and the current options are stored.
    FilterParamsFromUi(opt);
    s.beginGroup("ClarifexFastLaplace");
    s.beginGroup("Filter");
    s.remove(QString());
    for (int i = 0; i < 7; ++i)
        s.setValue(kKeys[i], double(*fieldOf(opt, i)));
    // Closed before savePresets, so the presets are written beside the "Filter" group and not
    // inside it.
    s.endGroup();
    savePresets(s);
    s.endGroup();
}

void ClarifexFastLaplace::RestoreParameters(ISettings& s, bool)
{
    // Starting from the defaults means a missing key yields the field's default, not the value
    // held before the restore.
    opt = s_clarifexFastLaplaceOpt();
    s.beginGroup("ClarifexFastLaplace");
    s.beginGroup("Filter");
    for (int i = 0; i < 7; ++i) {
        float* f = fieldOf(opt, i);
        bool ok = false;
        const double v = s.value(kKeys[i], double(*f)).toDouble(&ok);
        if (ok)
            *f = float(v);
        else
            qWarning("Clarifex settings: \"%s\" is not a number, default used", kKeys[i]);
    }
    // A text such as "nan" or "inf" converts successfully in the loop above, so finiteness and
    // range are checked here, before the values reach the panel.
    clampClarifexOptions(opt);
    s.endGroup();
    loadPresets(s);
    s.endGroup();
    FilterParamsToUi(opt);
}

// Builds the panel on first use and hands out the same one afterwards; if its parent has deleted
// it, the QPointer is null and a new one is built from `opt`.
QWidget* ClarifexFastLaplace::MakeAlgParametersUI() const
{
    if (m_paramsWidget)
        return m_paramsWidget;
    auto* w = new QWidget();
    m_paramsWidget = w;
    paramsUi = std::make_unique<Ui_ClarifexFLParams>();
    paramsUi->setupUi(w);
    // These three controls have no counterpart in the slider rows below or in the conversions, so
    // their options stay at the defaults.
    paramsUi->optNumDiscr->hide();
    paramsUi->optPrUp->hide();
    paramsUi->cbPreDenoise->hide();
    const struct {
        OmbriParam* p;
        Slider r;
        float value;
    } rows[] = {
        {paramsUi->optS, kS, opt.s},
        {paramsUi->optSigmaBlur, kBlur, opt.sigma_blur},
        {paramsUi->optPr1, kClip, opt.pr1},
        {paramsUi->optPr2, kClip, opt.pr2},
        {paramsUi->optPrDown, kDown, opt.pr_down},
        {paramsUi->optDetailCoarse, kDetail, opt.detail_coarse},
        {paramsUi->optDetailFine, kDetail, opt.detail_fine},
    };
    for (const auto& r : rows) {
        // The range goes first because it defines how a value maps to a position.
        r.p->setRange(r.r.min, r.r.max, r.r.low, r.r.high);
        r.p->setDoubleValue(double(r.value));
    }
    // Connected in a second loop, after all values are set, so filling the panel does not fire
    // OnFilterValueChanged.
    for (const auto& r : rows)
        connect(r.p, SIGNAL(valueChanged(int)), this, SLOT(OnFilterValueChanged()));
    return w;
}

bool ClarifexFastLaplace::RunCore(DataStorage::ProgressData* progress, int level, QString& message)
{
    if (!m_sourcePyramid || !m_resultPlane)
        return false;
    const bool ok = EnhanceFastLaplaceCore(*m_sourcePyramid, opt, *m_resultPlane, progress, message, false, false);
    // A failed run leaves both records untouched, so they go on describing the last result that
    // succeeded.
    if (ok) {
        lastResultOpt = opt;
        levelOpt[size_t(std::clamp(level, 0, 3))] = opt;
    }
    return ok;
}

void ClarifexFastLaplace::CleanOptions()
{
    // A cleared record has num_discr 0 while `opt` has 13, so IsScaledEqualToCurrent is false for
    // all four levels until a run succeeds there.
    levelOpt.fill(s_clarifexFastLaplaceOpt::cleared());
    lastResultOpt = s_clarifexFastLaplaceOpt::cleared();
}

void ClarifexFastLaplace::OnCalcResult()
{
    // Cancelling precedes the update of `opt`, since RunCore passes `opt` to the core and
    // afterwards records it as the options of the result.
    if (JobInProcessing())
        CancelEval();
    FilterParamsFromUi(opt);
    requestRun();
}

// Reports the options of the last successful run, not the current slider values; after
// CleanOptions that is seven zeros.
QList<QVariant> ClarifexFastLaplace::getEnhanceParamValue() const
{
    QList<QVariant> values;
    for (int i = 0; i < 7; ++i)
        values << QVariant(*fieldOf(const_cast<s_clarifexFastLaplaceOpt&>(lastResultOpt), i));
    return values;
}

void ClarifexFastLaplace::setEnhanceParamValue(const QList<QVariant>& values)
{
    s_clarifexFastLaplaceOpt record;
    // A list of any other length is ignored and the default record is applied instead.
    if (values.size() == 7) {
        for (int i = 0; i < 7; ++i) {
            bool ok = false;
            const double v = values[i].toDouble(&ok);
            if (ok)
                *fieldOf(record, i) = float(v);
            else
                qWarning("Clarifex: value %d is not a number, default used", i);
        }
        clampClarifexOptions(record);
    }
    FilterParamsToUi(record);
}

bool ClarifexFastLaplace::IsEqualToCurrent(const BasePreset& preset) const
{
    const ClarifexPositions p = clarifexPositions(preset);
    s_clarifexFastLaplaceOpt o = clarifexOptions(p);
    // With a panel, `opt` was read from the sliders, so the preset's positions go through the
    // sliders' own conversion too. The comparison is exact, and a last-bit difference from
    // clarifexOptions would make a chosen preset look modified.
    if (paramsUi && m_paramsWidget) {
        auto conv = [](OmbriParam* c, int v) { return float(c->sliderBox()->convertIntToDouble(v)); };
        o.s = conv(paramsUi->optS, p.sFSt);
        o.sigma_blur = conv(paramsUi->optSigmaBlur, p.sFBl);
        o.pr1 = conv(paramsUi->optPr1, p.pr1);
        o.pr2 = conv(paramsUi->optPr2, p.pr2);
        o.pr_down = conv(paramsUi->optPrDown, p.sFpd);
        o.detail_coarse = conv(paramsUi->optDetailCoarse, p.sFDc);
        o.detail_fine = conv(paramsUi->optDetailFine, p.sFDf);
    }
    return o == opt;
}

bool ClarifexFastLaplace::IsScaledEqualToCurrent(int level) const
{
    return level >= 0 && level < 4 && levelOpt[size_t(level)] == opt;
}

void ClarifexFastLaplace::FilterParamsToUi() const
{
    FilterParamsToUi(opt);
}

void ClarifexFastLaplace::FilterParamsFromUi() const
{
    FilterParamsFromUi(opt);
}

void ClarifexFastLaplace::FilterParamsToUi(const BasePreset& preset) const
{
    const ClarifexPositions p = clarifexPositions(preset);
    if (!paramsUi || !m_paramsWidget) {
        // Without the panel the options follow the preset by the same mapping.
        opt = clarifexOptions(p);
        return;
    }
    const struct {
        OmbriParam* c;
        int v;
    } rows[] = {{paramsUi->optS, p.sFSt},           {paramsUi->optSigmaBlur, p.sFBl},
                {paramsUi->optPr1, p.pr1},          {paramsUi->optPr2, p.pr2},
                {paramsUi->optPrDown, p.sFpd},      {paramsUi->optDetailCoarse, p.sFDc},
                {paramsUi->optDetailFine, p.sFDf}};
    for (const auto& r : rows) {
        // Keeps one preset from firing OnFilterValueChanged up to seven times, with half-applied
        // values in between.
        const QSignalBlocker block(r.c);
        r.c->setIntValue(r.v);
    }
    // The blocked signals told nobody of the change, so `opt` is read back here.
    FilterParamsFromUi(opt);
}

void ClarifexFastLaplace::FilterParamsFromUi(BasePreset& preset) const
{
    if (!paramsUi || !m_paramsWidget)
        return;
    preset.set(cSt, paramsUi->optS->intValue());
    preset.set(cBl, paramsUi->optSigmaBlur->intValue());
    // Position 305 is stored as 30 tens and 5 units, which clarifexPositions joins again.
    preset.set(cLl, paramsUi->optPr1->intValue() / 10);
    preset.set(cHl, paramsUi->optPr2->intValue() / 10);
    preset.set(cL2, paramsUi->optPr1->intValue() % 10);
    preset.set(cH2, paramsUi->optPr2->intValue() % 10);
    preset.set(cPd, paramsUi->optPrDown->intValue());
    preset.set(cDc, paramsUi->optDetailCoarse->intValue());
    preset.set(cDf, paramsUi->optDetailFine->intValue());
}

// With a panel this moves the sliders silently and leaves `opt` as it is until the next
// FilterParamsFromUi; without one it sets `opt` itself.
void ClarifexFastLaplace::FilterParamsToUi(const s_clarifexFastLaplaceOpt& record) const
{
    if (!paramsUi || !m_paramsWidget) {
        opt = record;
        return;
    }
    const struct {
        OmbriParam* c;
        float v;
    } rows[] = {{paramsUi->optS, record.s},           {paramsUi->optSigmaBlur, record.sigma_blur},
                {paramsUi->optPr1, record.pr1},       {paramsUi->optPr2, record.pr2},
                {paramsUi->optPrDown, record.pr_down}, {paramsUi->optDetailCoarse, record.detail_coarse},
                {paramsUi->optDetailFine, record.detail_fine}};
    for (const auto& r : rows) {
        const QSignalBlocker block(r.c);
        r.c->setDoubleValue(double(r.v));
    }
}

void ClarifexFastLaplace::FilterParamsFromUi(s_clarifexFastLaplaceOpt& record) const
{
    // Leaving the record untouched lets saving and running work without a panel, on the options
    // already held.
    if (!paramsUi || !m_paramsWidget)
        return;
    // Resets the fields that have no slider row, which operator== compares as well.
    record = s_clarifexFastLaplaceOpt();
    record.s = float(paramsUi->optS->doubleValue());
    record.sigma_blur = float(paramsUi->optSigmaBlur->doubleValue());
    record.pr1 = float(paramsUi->optPr1->doubleValue());
    record.pr2 = float(paramsUi->optPr2->doubleValue());
    record.pr_down = float(paramsUi->optPrDown->doubleValue());
    record.detail_coarse = float(paramsUi->optDetailCoarse->doubleValue());
    record.detail_fine = float(paramsUi->optDetailFine->doubleValue());
}

// Touches neither `opt` nor the panel; on a bad row `record` is left as it was.
bool ClarifexFastLaplace::FilterParamsFromPreset(int row, s_clarifexFastLaplaceOpt& record) const
{
    if (row < 0 || row >= presets.size())
        return false;
    record = clarifexOptions(clarifexPositions(presets[row]));
    return true;
}

void ClarifexFastLaplace::FillDefaultPresets(QList<BasePreset>& list, int& counter) const
{
    static const struct {
        const char* name;
        // `ll` and `hl` are tens, with the units left unset and read as 0. The first row thus
        // gives s 1.3, detail_coarse 1.5, detail_fine 3.0, sigma_blur 0.2, pr1 0.05 and pr2 0.3.
        int st, dc, df, bl, ll, hl, pu, pd, dn;
    } rows[] = {
        {"OMBRI Dark Shadows", 30, 15, 30, 2, 5, 30, 0, 0, 1},
        {"OMBRI High Detail", 0, 10, 50, 1, 5, 1, 0, 0, 1},
        {"OMBRI Portrait", 12, 15, 30, 3, 5, 1, 0, 0, 1},
        {"OMBRI Darken", 0, 15, 30, 1, 1, 5, 0, 0, 1},
        {"OMBRI Lighten", 10, 10, 40, 5, 10, 1, 0, 20, 1},
        {"OMBRI Soft Light", 10, 50, 15, 2, 1, 2, 0, 5, 1},
        {"OMBRI Color Light", 50, 25, 50, 10, 5, 1, 0, 0, 1},
        {"OMBRI Detail in Color", 50, 15, 50, 3, 10, 5, 0, 5, 1},
        {"OMBRI Hard Light", -50, 10, 45, 1, 40, 20, 0, 0, 1},
        {"OMBRI Dehaze", 50, 15, 50, 1, 5, 50, 0, 5, 1},
        {"OMBRI Fantasy", 10, 50, 50, 1, 1, 2, 0, 2, 1},
    };
    for (const auto& r : rows) {
        // The counter is raised before use, so numbering continues from the caller's value and the
        // caller gets back the last number given.
        BasePreset p(r.name, BasePreset::currentVer, ++counter);
        p.set(cSt, r.st);
        p.set(cDc, r.dc);
        p.set(cDf, r.df);
        p.set(cBl, r.bl);
        p.set(cLl, r.ll);
        p.set(cHl, r.hl);
        p.set(cPu, r.pu);
        p.set(cPd, r.pd);
        p.set(cDn, r.dn);
        list.append(p);
    }
}

void ClarifexFastLaplace::Retranslate()
{
    if (paramsUi && m_paramsWidget)
        paramsUi->retranslateUi(m_paramsWidget);
    ClarifexBase::Retranslate();
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
