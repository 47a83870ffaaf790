/*
 * Writes presets as an XML document from the outside in: root, preset, option-set element,
 * options. The mode picks one option set, and only table rows of that set are looked up in the
 * preset that current points to. Values are written as stored, except booleans, which become
 * words.
 */
#include "mainwindow/XPresetWriter.h"

#include <QIODevice>

namespace {

// The mode word and option set of a mode; false for an unknown mode.
bool modeWord(int mode, QString& word, ns_XmlTools::OptionSet& set)
{
    switch (mode) {
    case 1:
        word = QStringLiteral("FastClarifex");
        set = ns_XmlTools::osPrepress;
        return true;
    case 2:
        word = QStringLiteral("Correction");
        set = ns_XmlTools::osSmartCorrection;
        return true;
    case 3:
        word = QStringLiteral("ClarifexFL");
        set = ns_XmlTools::osClarifex;
        return true;
    default:
        return false;
    }
}

// Takes the bytes from the highest down, so 0x73465374 gives "sFSt".
QString codeText(uint32_t code)
{
    QString s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += QChar(ushort((code >> shift) & 0xffu));
    return s;
}

} // namespace

// A stored value equal to this marker would count as absent, so it has to be a text that no option
// uses.
XPresetWriter::XPresetWriter() : notFound(QStringLiteral("***Not Found***"))
{
    xml.setAutoFormatting(true);
}

bool XPresetWriter::writeFile(QIODevice* device, const QList<Ombri::BasePreset>& presets, int first, int mode)
{
    QString word;
    ns_XmlTools::OptionSet set = ns_XmlTools::osClarifex;
    if (!device || !modeWord(mode, word, set))
        return false;
    xml.setDevice(device);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE preset_list>"));
    xml.writeStartElement(QStringLiteral("preset_list"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeAttribute(QStringLiteral("useStyle"), word);
    // A negative first starts at 0. With first at or past the end the document has a root without
    // presets.
    for (int i = std::max(0, first); i < presets.size(); ++i) {
        xml.writeStartElement(QStringLiteral("preset"));
        xml.writeAttribute(QStringLiteral("name"), presets[i].name);
        current = &presets[i];
        writePreset(set);
        xml.writeEndElement();
    }
    current = nullptr;
    xml.writeEndDocument();
    const bool ok = !xml.hasError();
    // The writer lives longer than this call, so it must not keep a pointer to the caller's
    // device.
    xml.setDevice(nullptr);
    return ok;
}

void XPresetWriter::writePreset(ns_XmlTools::OptionSet set)
{
    // For a set without an element name the preset is still written, with its name but no options.
    const char* element = ns_XmlTools::optionSetElement(set);
    if (!element)
        return;
    xml.writeStartElement(QLatin1String(element));
    xml.writeAttribute(QStringLiteral("id"), QString::number(int(set)));
    writeOptionSet(set);
    xml.writeEndElement();
}

void XPresetWriter::writeOptionSet(ns_XmlTools::OptionSet set)
{
    for (size_t i = 0; i < ns_XmlTools::optionDefCount; ++i) {
        const ns_XmlTools::s_optionDef& def = ns_XmlTools::optionDefs[i];
        if (def.set != set)
            continue;
        // Fields the preset lacks are left out instead of being written with a made-up value.
        const QString value = current->get(static_cast<unsigned long>(def.code), notFound);
        if (value == notFound)
            continue;
        // The element comes first because writeAttribute adds to the tag that was opened last.
        xml.writeEmptyElement(QStringLiteral("option"));
        writeOption(def, value);
    }
}

void XPresetWriter::writeOption(const ns_XmlTools::s_optionDef& def, const QString& value)
{
    xml.writeAttribute(QStringLiteral("id"), codeText(def.code));
    // The counterpart of the reader's conversion: "1" becomes "yes" here and is read back as "1".
    if (def.type == ns_XmlTools::otBool)
        xml.writeAttribute(QStringLiteral("value"), value == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no"));
    else
        xml.writeAttribute(QStringLiteral("value"), value);
}
