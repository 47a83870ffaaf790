// Preset files as a user may be sent them: any bytes through the reader. It
// must never crash or hang; a file that reads must come back the same from
// the writer (the fields of the file's own option set, every one already in
// range) and survive a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>

#include "mainwindow/XPresetReader.h"
#include "mainwindow/XPresetWriter.h"
#include "modes/PresetOptionDefs.h"

namespace {

int setOfMode(int mode)
{
    return mode == 1 ? ns_XmlTools::osPrepress : mode == 2 ? ns_XmlTools::osSmartCorrection : ns_XmlTools::osClarifex;
}

// Attribute values lose tabs and line breaks to spaces when read; names that
// hold them (or other control characters) need not read back letter for letter.
bool plainName(const QString& name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.isSurrogate())
            return false;
    return true;
}

bool read(const QByteArray& bytes, QList<Ombri::BasePreset>& presets, int& mode)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    XPresetReader reader;
    return reader.readFile(&buffer, presets, mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QList<Ombri::BasePreset> presets;
    int mode = 0;
    if (!read(bytes, presets, mode))
        return 0;
    if (mode < 1 || mode > 3 || presets.size() > XPresetReader::kMaxPresets)
        std::abort();

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    XPresetWriter writer;
    if (!writer.writeFile(&out, presets, 0, mode))
        std::abort();
    out.close();

    QList<Ombri::BasePreset> again;
    int modeAgain = 0;
    if (!read(written, again, modeAgain) || modeAgain != mode || again.size() != presets.size())
        std::abort();
    const int set = setOfMode(mode);
    for (int i = 0; i < presets.size(); ++i) {
        if (plainName(presets[i].name) && again[i].name != presets[i].name)
            std::abort();
        QVector<Ombri::BasePreset::Field> own;
        for (const auto& f : presets[i].fields) {
            const ns_XmlTools::s_optionDef* def = ns_XmlTools::findOptionDef(set, uint32_t(f.first));
            if (def)
                own.append(f);
        }
        // The writer follows the table's order; compare as sets of fields.
        if (own.size() != again[i].fields.size())
            std::abort();
        for (const auto& f : own)
            if (again[i].get(static_cast<unsigned long>(f.first), QStringLiteral("\x01")) != f.second)
                std::abort();
    }
    return 0;
}
