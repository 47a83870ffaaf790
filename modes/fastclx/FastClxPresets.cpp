#include "modes/fastclx/FastClxPresets.h"

#include "utils/Settings.h"

namespace Ombri {
namespace Document {
namespace Filters {

namespace {
struct BuiltIn {
    const char* name;
    int positions[kFastClxFields];
};
const BuiltIn kBuiltIns[kFastClxBuiltInPresets] = {
    {"OMBRI Natural", {4, 19, 42, -3}},
    {"OMBRI Impressive", {4, 24, 96, -32}},
    {"OMBRI Brighten", {4, 24, 96, 40}},
};
} // namespace

void FillFastClxPresets(QList<BasePreset>& list, int& counter)
{
    for (const BuiltIn& b : kBuiltIns) {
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
    if (row < 0 || row >= presets.size())
        return false;
    opt = FastClxOptFromPreset(presets[row]);
    return true;
}

void SaveFastClxParameters(ISettings& settings, const s_FastClxOpt& opt, int previewSize)
{
    settings.beginGroup(QStringLiteral("Filter"));
    settings.remove(QString());
    settings.setValue(QStringLiteral("FastClxOptions"), FastClxOptToString(opt));
    settings.endGroup();
    settings.beginGroup(QStringLiteral("Option"));
    settings.setValue(QStringLiteral("PreviewSize"), previewSize);
    settings.endGroup();
}

void RestoreFastClxParameters(ISettings& settings, s_FastClxOpt& opt, int& previewSize)
{
    settings.beginGroup(QStringLiteral("Filter"));
    const QString text = settings.value(QStringLiteral("FastClxOptions")).toString();
    settings.endGroup();
    s_FastClxOpt o;
    if (!text.isEmpty())
        FastClxOptFromString(o, text);
    opt = sanitisedFastClxOptions(o, "Prepress settings");
    settings.beginGroup(QStringLiteral("Option"));
    const int size = settings.value(QStringLiteral("PreviewSize"), previewSize).toInt();
    settings.endGroup();
    previewSize = fastClxPreviewSize(size);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
