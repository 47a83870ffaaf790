#pragma once
// Writes the user presets of one mode as a ".clarifex" preset file: the XML
// document "preset_list" (version "1.0", "useStyle" the mode word), one
// "preset" per preset with its option-set element and one empty "option" per
// field that the option table lists for that set (modes/PresetOptionDefs.h).

#include <QList>
#include <QString>
#include <QXmlStreamWriter>

#include "modes/PresetOptionDefs.h"
#include "utils/BasePreset.h"

class QIODevice;

class XPresetWriter {
public:
    XPresetWriter();

    // Writes the presets from `first` to the end onto `device` (opened for
    // writing by the caller). False, nothing written, for a mode other than 1,
    // 2 or 3; false as well when the device refused a write (the caller must
    // not keep what was written then).
    bool writeFile(QIODevice* device, const QList<Ombri::BasePreset>& presets, int first, int mode);

private:
    void writePreset(ns_XmlTools::OptionSet set);
    void writeOptionSet(ns_XmlTools::OptionSet set);
    void writeOption(const ns_XmlTools::s_optionDef& def, const QString& value);

    QXmlStreamWriter xml;
    const Ombri::BasePreset* current = nullptr;
    // Stands for a field the preset lacks.
    const QString notFound;
};
