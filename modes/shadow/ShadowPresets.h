#pragma once
// The Smart Correction mode's built-in presets, the record of a preset, and
// its keys in the settings store. The mode filter's preset list and its
// SaveParameters / RestoreParameters are built on these.

#include <QList>

#include "modes/shadow/ShadowOpt.h"
#include "utils/BasePreset.h"

namespace Ombri {
class ISettings;
namespace Document {
namespace Filters {

// The preset field holding the option string ("sHOp").
constexpr unsigned long kShadowPresetCode = 0x73484F70ul;
// The built-in presets after "OMBRI Default", up to the separator.
constexpr int kShadowBuiltInPresets = 10;

// Appends the built-ins after "OMBRI Default", each with ++counter as its id.
void FillShadowPresets(QList<BasePreset>& list, int& counter);
// The record of a preset: its "sHOp" field parsed (the default record without
// one), then clamped and logged as an untrusted record.
s_shadowOpt ShadowOptFromPreset(const BasePreset& preset);
// False, `opt` untouched, for a row outside the list; otherwise the preset's
// record and true (the separator gives the default record).
bool ShadowParamsFromPreset(const QList<BasePreset>& presets, int row, s_shadowOpt& opt);

// Within the group "Shadow" opened on `settings`: the subgroup "Filter" emptied
// and given "ShadowOptions", and "Option" given "PreviewSize".
void SaveShadowParameters(ISettings& settings, const s_shadowOpt& opt, int previewSize);
// Within the group "Shadow": the record of "Filter/ShadowOptions" (the default
// record when missing or empty), clamped and logged once when out of range,
// and "Option/PreviewSize" with `previewSize` as its default (a value that is
// not a number keeps it). Nothing is written back.
void RestoreShadowParameters(ISettings& settings, s_shadowOpt& opt, int& previewSize);

} // namespace Filters
} // namespace Document
} // namespace Ombri
