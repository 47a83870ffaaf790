/*
 * Stores the Prepress parameters in presets and settings and reads them back. Presets hold integer
 * slider positions under the table's codes, while settings hold the option string and the preview
 * size. Both reading paths bring values into range before they reach the caller.
 */
#include "modes/fastclx/FastClxPresets.h"

#include "modes/RectModeSettings.h"

namespace Ombri {
namespace Document {
namespace Filters {

namespace {
struct FastClxBuiltIn {
    const char* name;
    int positions[kFastClxFields];
};
// Slider positions in field order, not parameter values: {4, 19, 42, -3} stands for radius 1.2,
// amount 0.57, shadows 0.0588 and highlights -0.0042.
const FastClxBuiltIn kFastClxBuiltIns[kFastClxBuiltInPresets] = {
    {"OMBRI Natural", {4, 19, 42, -3}},
    {"OMBRI Impressive", {4, 24, 96, -32}},
    {"OMBRI Brighten", {4, 24, 96, 40}},
};
} // namespace

void FillFastClxPresets(QList<BasePreset>& list, int& counter)
{
    for (const FastClxBuiltIn& b : kFastClxBuiltIns) {
        // The counter is raised before use: coming in as 5, it numbers the three presets 6, 7 and
        // 8 and goes back as 8.
        BasePreset p(QString::fromLatin1(b.name), BasePreset::currentVer, ++counter);
        FastClxPositionsToPreset(b.positions, p);
        list.append(p);
    }
}

void FastClxPositionsFromPreset(const BasePreset& preset, int positions[kFastClxFields])
{
    for (int f = 0; f < kFastClxFields; ++f) {
        const FastClxSlider& s = fastClxSlider(f);
        const int p = preset.get(s.code, s.defaultPosition);
        positions[f] = p < s.minPosition ? s.minPosition : (p > s.maxPosition ? s.maxPosition : p);
    }
}

void FastClxPositionsToPreset(const int positions[kFastClxFields], BasePreset& preset)
{
    // Written as given; the clamping happens on reading, in FastClxPositionsFromPreset.
    for (int f = 0; f < kFastClxFields; ++f)
        preset.set(fastClxSlider(f).code, positions[f]);
}

s_FastClxOpt FastClxOptFromPreset(const BasePreset& preset)
{
    int positions[kFastClxFields];
    FastClxPositionsFromPreset(preset, positions);
    return fastClxOptFromPositions(positions);
}

bool FastClxParamsFromPreset(const QList<BasePreset>& presets, int row, s_FastClxOpt& opt)
{
    return RecordFromPresetRow(presets, row, opt, &FastClxOptFromPreset);
}

void SaveFastClxParameters(ISettings& settings, const s_FastClxOpt& opt, int previewSize)
{
    SaveRectModeParameters(settings, QStringLiteral("FastClxOptions"), FastClxOptToString(opt), previewSize);
}

void RestoreFastClxParameters(ISettings& settings, s_FastClxOpt& opt, int& previewSize)
{
    const QString text = RestoreRectModeOptions(settings, QStringLiteral("FastClxOptions"));
    // Starts from the defaults, which stay when no text is stored. A stored radius of 45 passes
    // the parser and is cut to 30 by the call below, with a warning.
    s_FastClxOpt o;
    if (!text.isEmpty())
        FastClxOptFromString(o, text);
    opt = sanitisedFastClxOptions(o, "Prepress settings");
    // A stored size that is not a number reads as 0, which the clamp raises.
    bool ok = false;
    previewSize = fastClxPreviewSize(RestoreRectModePreviewSize(settings, previewSize, ok));
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
