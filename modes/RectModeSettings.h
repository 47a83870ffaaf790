#pragma once
// The settings layout and preset lookup the rectangle modes share: the
// record's option string under the mode's key in group "Filter" (the group is
// emptied first), the preview size as "PreviewSize" in group "Option", both
// inside the mode's own group.

#include <QList>
#include <QString>

#include "utils/BasePreset.h"

namespace Ombri {
class ISettings;
namespace Document {
namespace Filters {

void SaveRectModeParameters(ISettings& settings, const QString& optionsKey, const QString& options,
                            int previewSize);
// The stored option string, empty without one.
QString RestoreRectModeOptions(ISettings& settings, const QString& optionsKey);
// The stored preview size (`previewSize` without one); 0 and `ok` false when
// the stored value is not a number.
int RestoreRectModePreviewSize(ISettings& settings, int previewSize, bool& ok);

// The record of preset `row` through `fromPreset` (false, `record` untouched,
// outside the list).
template <class Record>
bool RecordFromPresetRow(const QList<BasePreset>& presets, int row, Record& record,
                         Record (*fromPreset)(const BasePreset&))
{
    if (row < 0 || row >= presets.size())
        return false;
    record = fromPreset(presets[row]);
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
