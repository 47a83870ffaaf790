#pragma once
// The Prepress mode's built-in presets, the record of a preset, and its keys
// in the settings store. The mode filter's preset list and its SaveParameters
// / RestoreParameters are built on these.

#include <QList>

#include "modes/fastclx/FastClxOpt.h"
#include "utils/BasePreset.h"

namespace Ombri {
class ISettings;
namespace Document {
namespace Filters {

// The built-in presets after "OMBRI Default", up to the separator.
constexpr int kFastClxBuiltInPresets = 3;

// Appends the built-ins after "OMBRI Default", each with ++counter as its id.
void FillFastClxPresets(QList<BasePreset>& list, int& counter);
// The four slider positions of a preset in record order: a missing field reads
// as its default position, and every position is clamped to its slider.
void FastClxPositionsFromPreset(const BasePreset& preset, int positions[kFastClxFields]);
// Stores four positions under the four codes.
void FastClxPositionsToPreset(const int positions[kFastClxFields], BasePreset& preset);
// The record of a preset: its positions converted.
s_FastClxOpt FastClxOptFromPreset(const BasePreset& preset);
// False, `opt` untouched, for a row outside the list; otherwise the preset's
// record and true (the separator gives the default record).
bool FastClxParamsFromPreset(const QList<BasePreset>& presets, int row, s_FastClxOpt& opt);

// Within the group "FastClx" opened on `settings`: the subgroup "Filter"
// emptied and given "FastClxOptions", and "Option" given "PreviewSize".
void SaveFastClxParameters(ISettings& settings, const s_FastClxOpt& opt, int previewSize);
// Within the group "FastClx": the record of "Filter/FastClxOptions" (the
// default record when missing or empty), clamped and logged once when out of
// range, and "Option/PreviewSize" with `previewSize` as its default (text that
// is not a number reads 0), at least 200. Nothing is written back.
void RestoreFastClxParameters(ISettings& settings, s_FastClxOpt& opt, int& previewSize);

} // namespace Filters
} // namespace Document
} // namespace Ombri
