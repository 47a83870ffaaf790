#pragma once
// Reads a ".clarifex" preset file (see XPresetWriter.h) into a list of
// presets and the file's mode. The file is untrusted: more than 16 MiB or
// more than 10,000 presets are refused, integer values are brought into the
// range of their panel control and dropped when they are not decimal
// integers, and the Smart Correction option string is parsed, clamped and
// stored re-formatted (dropped when it does not parse).
//
// Failures are reported as the stream reader's error: the message, line and
// column are read through errorString(), lineNumber() and columnNumber().

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include "modes/PresetOptionDefs.h"
#include "utils/BasePreset.h"

class QIODevice;

class XPresetReader {
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kMaxPresets = 10000;

    XPresetReader() = default;

    // Reads the document from `device` (opened for reading). True when it read
    // without error. `presets` and `mode` change only once the root element
    // was accepted; after a later failure `presets` holds what was read so far.
    bool readFile(QIODevice* device, QList<Ombri::BasePreset>& presets, int& mode);

    QString errorString() const { return xml.errorString(); }
    qint64 lineNumber() const { return xml.lineNumber(); }
    qint64 columnNumber() const { return xml.columnNumber(); }

    // The text a value read for `def` is stored as; false when it is dropped
    // (the field then takes its default).
    static bool sanitisedValue(const ns_XmlTools::s_optionDef& def, const QString& value, QString& stored);

private:
    void readPreset();
    void readOptionSet(ns_XmlTools::OptionSet set);
    void readOption(ns_XmlTools::OptionSet set);
    void readUnknownElement();

    QXmlStreamReader xml;
    QByteArray content;
    QBuffer buffer;
    Ombri::BasePreset* current = nullptr;
};
