/*
 * Stores and reads back a rectangle mode's option string and preview size, each in a nested
 * settings group that is opened and closed within the call, so the caller must already have the
 * mode's own group open.
 */
#include "modes/RectModeSettings.h"

#include "utils/Settings.h"

namespace Ombri {
namespace Document {
namespace Filters {

void SaveRectModeParameters(ISettings& settings, const QString& optionsKey, const QString& options,
                            int previewSize)
{
    settings.beginGroup(QStringLiteral("Filter"));
    settings.remove(QString());
    settings.setValue(optionsKey, options);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("Option"));
    settings.setValue(QStringLiteral("PreviewSize"), previewSize);
    settings.endGroup();
}

QString RestoreRectModeOptions(ISettings& settings, const QString& optionsKey)
{
    settings.beginGroup(QStringLiteral("Filter"));
    const QString text = settings.value(optionsKey).toString();
    settings.endGroup();
    return text;
}

int RestoreRectModePreviewSize(ISettings& settings, int previewSize, bool& ok)
{
    settings.beginGroup(QStringLiteral("Option"));
    ok = false;
    // With nothing stored, the caller's default is converted instead, so `ok` comes back true in
    // that case too.
    const int size = settings.value(QStringLiteral("PreviewSize"), previewSize).toInt(&ok);
    settings.endGroup();
    return size;
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
