// Preset text read back from the settings store: any bytes, decoded as UTF-8.
// Reading must never crash, and a text that reads must survive a save and a
// second read with the same name and fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "utils/BasePreset.h"

namespace {

// Every separator of the saved form begins with '{'. Without that character in
// the name and the values, nothing written can be taken for a separator, so the
// saved text must read back exactly; with it the text form (which does not
// escape) may legitimately lose data.
bool holdsNoSeparatorStart(const Ombri::BasePreset& p)
{
    const QChar brace(QLatin1Char('{'));
    if (p.name.contains(brace))
        return false;
    for (const auto& f : p.fields) {
        if (f.second.contains(brace))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));

    Ombri::BasePreset preset;
    if (!preset.loadFrom(text))
        return 0;

    QString saved;
    preset.saveTo(saved);
    Ombri::BasePreset again;
    const bool reread = again.loadFrom(saved);
    if (holdsNoSeparatorStart(preset)
        && (!reread || again.name != preset.name || again.version != QLatin1String(Ombri::BasePreset::currentVer)
            || again.fields != preset.fields))
        std::abort();

    for (const auto& f : preset.fields) {
        (void)again.get(static_cast<unsigned long>(f.first), -1);
        (void)again.get(static_cast<unsigned long>(f.first), QString());
    }
    (void)again.get(0ul, 7);
    (void)again.get(1933988724ul, QStringLiteral("none"));
    again.set(1ul, 42);
    again.set(2ul, QStringLiteral("x"));
    return 0;
}
