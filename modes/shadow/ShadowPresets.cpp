/*
 * Supplies the built-in presets and moves option records between presets, the settings store and
 * memory. Records travel as the option string; on the way in they are parsed and then sanitised,
 * so a damaged text ends as a record within range.
 */
#include "modes/shadow/ShadowPresets.h"

#include "modes/RectModeSettings.h"

namespace Ombri {
namespace Document {
namespace Filters {

namespace {
struct ShadowBuiltIn {
    const char* name;
    const char* options;
};
// Each string is the radius, then shadow/light/basket for the seven classes in order;
// "30;...;0/90/1" pulls down only the highlights of grey. The bound must match the number of rows:
// more do not compile, and fewer leave null rows that FillShadowPresets would still append.
const ShadowBuiltIn kShadowBuiltIns[kShadowBuiltInPresets] = {
    {"OMBRI Intensify Green&Red", "41;43/24/2;4/98/1;4/98/1;0/0/0;0/0/0;0/0/0;0/0/0"},
    {"OMBRI Intensify Gray", "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/90/1"},
    {"OMBRI Intensify Yellow", "41;10/1/1;88/0/2;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"},
    {"OMBRI Intensify Blue", "30;0/0/0;0/0/0;0/0/0;83/65/2;83/65/2;83/65/2;0/0/0"},
    {"OMBRI Lighten Red", "12;72/16/1;0/0/0;0/0/0;0/0/0;0/0/0;72/16/1;0/0/0"},
    {"OMBRI Darken Red", "12;11/61/1;0/0/0;0/0/0;0/0/0;0/0/0;11/61/1;0/0/0"},
    {"OMBRI Lighten Blue", "41;0/0/0;0/0/0;0/0/0;80/8/1;80/8/1;0/0/0;0/0/0"},
    {"OMBRI Darken Blue", "41;0/0/0;0/0/0;0/0/0;15/65/1;15/65/1;0/0/0;0/0/0"},
    {"OMBRI Lighten Green", "15;0/0/0;0/0/0;70/14/1;0/0/0;0/0/0;0/0/0;0/0/0"},
    {"OMBRI Darken Green", "36;0/0/0;0/0/0;6/92/1;0/0/0;0/0/0;0/0/0;0/0/0"},
};
} // namespace

// The counter moves before use: starting from 5, the ten presets get ids 6 to 15 and the counter
// stays at 15.
void FillShadowPresets(QList<BasePreset>& list, int& counter)
{
    for (const ShadowBuiltIn& b : kShadowBuiltIns) {
        BasePreset p(QString::fromLatin1(b.name), BasePreset::currentVer, ++counter);
        p.set(kShadowPresetCode, QString::fromLatin1(b.options));
        list.append(p);
    }
}

s_shadowOpt ShadowOptFromPreset(const BasePreset& preset)
{
    s_shadowOpt o;
    // An empty text splits into one part, not eight, so a preset without the field yields the
    // defaults.
    ShadowOptFromString(o, preset.get(kShadowPresetCode, QString()));
    return sanitisedShadowOptions(o, "Smart Correction preset");
}

bool ShadowParamsFromPreset(const QList<BasePreset>& presets, int row, s_shadowOpt& opt)
{
    return RecordFromPresetRow(presets, row, opt, &ShadowOptFromPreset);
}

void SaveShadowParameters(ISettings& settings, const s_shadowOpt& opt, int previewSize)
{
    // The key must be the one RestoreShadowParameters reads, or saved options are not found again.
    SaveRectModeParameters(settings, QStringLiteral("ShadowOptions"), ShadowOptToString(opt), previewSize);
}

void RestoreShadowParameters(ISettings& settings, s_shadowOpt& opt, int& previewSize)
{
    const QString text = RestoreRectModeOptions(settings, QStringLiteral("ShadowOptions"));
    s_shadowOpt o;
    // Skipping an empty text leaves the default record, which passes the clamp without a warning.
    if (!text.isEmpty())
        ShadowOptFromString(o, text);
    opt = sanitisedShadowOptions(o, "Smart Correction settings");
    bool ok = false;
    const int size = RestoreRectModePreviewSize(settings, previewSize, ok);
    // Assigned only on success, so the caller's preview size survives an unreadable entry.
    if (ok)
        previewSize = size;
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
