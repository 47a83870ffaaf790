/*
 * Keeps the option record opt and the preview size in step with the panel, the settings and the
 * presets. The panel is built on the first call of MakePropertyUI and can be destroyed by its
 * parent before the mode, so code that reads or fills it tests hasPanel first. Without a panel,
 * opt stays the current record; with one, ReadPanel copies the sliders into it.
 */
#include "modes/fastclx/FastClx.h"

#include <QSignalBlocker>

#include <algorithm>

#include "modes/fastclx/FastClxForm_p.h"
#include "modes/fastclx/FastClxPanel.h"
#include "modes/fastclx/FastClxPresets.h"
#include "style/StyleIcons.h"
#include "utils/Settings.h"

namespace Ombri {
namespace Document {
namespace Filters {

namespace {
const RectPreviewNames kFastClxNames{QT_TRANSLATE_NOOP("UndoRedo", "FastClx"), "FastClxTools", "FastClxToolPalette"};
// Texts asked for at run time: the preview tool's label and hint (in the mode's
// tool context) and the description that the class information gives.
[[maybe_unused]] const char* const kFastClxRunTimeTexts[] = {
    QT_TRANSLATE_NOOP("FastClxTools", "Preview"), QT_TRANSLATE_NOOP("FastClxTools", "HINT_btnPreview"),
    QT_TRANSLATE_NOOP("DocumentFilters", "HINT_FastClx")};
// The preview-size slider's last position.
constexpr int kFastClxMaxSliderPreviewSize = 500;
} // namespace

FastClx::FastClx() : RectPreviewFilterT<FastClxRunTraits>(kFastClxNames)
{
    m_previewSize = kFastClxDefaultPreviewSize;
    cache.imageOptions = s_FastClxOpt();
}

FastClx::~FastClx()
{
    // Must come first, while ui and the rest of this class still exist for a running job.
    StopFilterJobs();
    // A panel the main window never took is ours to delete.
    if (m_panel && !m_panel->parent())
        m_panel->deleteLater();
}

// Null before the panel is built and again once the widget is gone, although ui outlives the
// widget.
Ui_FastClx* FastClx::form() const
{
    return hasPanel() ? &ui->form() : nullptr;
}

// ---------------------------------------------------------------- settings

void FastClx::SaveParameters(ISettings& s, bool) const
{
    // opt may lag behind the sliders, so they are read before saving; without a panel opt is saved
    // as it stands.
    ReadPanel();
    s.beginGroup(QStringLiteral("FastClx"));
    SaveFastClxParameters(s, opt, m_previewSize);
    savePresets(s);
    s.endGroup();
}

void FastClx::RestoreParameters(ISettings& s, bool)
{
    // The current size goes in as the starting value, and the result is bounded before it reaches
    // m_previewSize.
    int size = m_previewSize;
    s.beginGroup(QStringLiteral("FastClx"));
    RestoreFastClxParameters(s, opt, size);
    loadPresets(s);
    s.endGroup();
    m_previewSize = fastClxPreviewSize(size);
    FilterParamsToUi(opt);
}

void FastClx::FillDefaultPresets(QList<BasePreset>& list, int& counter) const
{
    FillFastClxPresets(list, counter);
}

bool FastClx::FilterParamsFromPreset(int row, s_FastClxOpt& record) const
{
    return FastClxParamsFromPreset(presets, row, record);
}

// ---------------------------------------------------------------- queries

QString FastClx::resultOptionString() const
{
    return FastClxOptToString(lastResultOpt);
}

void FastClx::showOptionString(const QString& text) const
{
    s_FastClxOpt record;
    FastClxOptFromString(record, text);
    record = sanitisedFastClxOptions(record, "Prepress options");
    // Building the panel fills the sliders from opt, so the parsed record has to be shown after
    // this step.
    if (!m_panel)
        MakePropertyUI();
    FilterParamsToUi(record);
}

int FastClx::boundedPreviewSize(int size) const
{
    return fastClxPreviewSize(size);
}

void FastClx::showPreviewSize(int size) const
{
    if (hasPanel()) {
        // Blocked so that the capped value does not return through OnOptionValueChanged: a size of
        // 800 shows as 500, and m_previewSize must not shrink to 500 with it.
        const QSignalBlocker block(ui->form().previewSize);
        ui->form().previewSize->setIntValue(std::min(size, kFastClxMaxSliderPreviewSize));
    }
}

// ---------------------------------------------------------------- panel

QWidget* FastClx::MakePropertyUI() const
{
    if (m_panel)
        return m_panel;
    // ui is still set while m_panel is null, which marks a lost panel; it is not built again and
    // callers must accept null.
    if (ui)  // built once and destroyed since by its parent
        return nullptr;
    auto* self = const_cast<FastClx*>(this);
    auto* panel = new QWidget();
    self->m_panel = panel;
    ui = std::make_unique<FastClxPanel>(panel);
    Ui_FastClx& f = ui->form();
    // Filled before the sliders are connected, so the first values do not count as user changes.
    FilterParamsToUi(opt);
    for (int field = 0; field < kFastClxFields; ++field)
        connect(ui->slider(field), SIGNAL(valueChanged(int)), self, SLOT(OnFilterValueChanged()));
    {
        const QSignalBlocker block(f.previewSize);
        f.previewSize->setIntValue(std::min(m_previewSize, kFastClxMaxSliderPreviewSize));
    }
    connect(f.previewSize, SIGNAL(valueChanged(int)), self, SLOT(OnOptionValueChanged()));
    f.btnRun->setCheckable(false);
    f.btnRun->setIcon(Style::iconByPrefix(QStringLiteral("tools/run"), QSize()));
    // Needs both m_panel and ui in place, otherwise it returns without connecting the buttons.
    showInnerControls(modeControl() == mcOwnButtons);
    connectPresetWidgets();
    makeComboPresets();
    return panel;
}

RectPreviewFilter::PresetWidgets FastClx::presetWidgets() const
{
    return formPresetWidgets(form());
}

void FastClx::showInnerControls(bool on) const
{
    if (!hasPanel())
        return;
    auto* self = const_cast<FastClx*>(this);
    const Ui_FastClx& f = ui->form();
    f.widgetInnerCtrl->setVisible(on);
    f.widgetInnerCtrl->setEnabled(on);
    // Dropped before connecting again, because Qt keeps duplicate connections: two calls with on
    // true would otherwise run OnCalcResult twice per click.
    QObject::disconnect(f.btnRun, SIGNAL(clicked(bool)), self, SLOT(OnCalcResult()));
    QObject::disconnect(f.buttonBox, SIGNAL(accepted()), self, SLOT(OnExitAccepted()));
    QObject::disconnect(f.buttonBox, SIGNAL(rejected()), self, SLOT(OnExitCanceled()));
    if (on) {
        QObject::connect(f.btnRun, SIGNAL(clicked(bool)), self, SLOT(OnCalcResult()));
        QObject::connect(f.buttonBox, SIGNAL(accepted()), self, SLOT(OnExitAccepted()));
        QObject::connect(f.buttonBox, SIGNAL(rejected()), self, SLOT(OnExitCanceled()));
    }
}

void FastClx::RetranslatePanel()
{
    if (hasPanel())
        ui->form().retranslateUi(m_panel);
}

void FastClx::OnOptionValueChanged()
{
    if (!hasPanel())
        return;
    m_previewSize = fastClxPreviewSize(ui->form().previewSize->intValue());
    // sender() is null on a direct call, which then stores the size without refreshing the
    // preview.
    if (sender() == ui->form().previewSize)
        updatePreviewSize(false, true);
}

void FastClx::FilterParamsToUi(const s_FastClxOpt& record) const
{
    if (hasPanel())
        ui->optionsToUi(record);
}

void FastClx::FilterParamsFromUi(s_FastClxOpt& record) const
{
    // Replaces the whole record, or leaves it untouched without a panel; ReadPanel relies on that
    // to keep opt.
    if (hasPanel())
        record = ui->optionsFromUi();
}

void FastClx::FilterParamsToUi(const BasePreset& preset) const
{
    if (!hasPanel())
        return;
    ui->presetToUi(preset);
    // Read back from the sliders, so opt holds what the panel shows for the preset.
    FilterParamsFromUi(opt);
}

void FastClx::FilterParamsFromUi(BasePreset& preset) const
{
    if (hasPanel())
        ui->presetFromUi(preset);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
