/*
 * Reads a preset document in two stages: the bytes are first collected in memory under a size
 * limit, then a pull parser walks them. Control descends from the root through preset and
 * option-set elements to single options, and each level consumes its element up to the end tag,
 * which the level above depends on. A recognised value passes through sanitisedValue before it is
 * stored in the preset that current points to. Unknown elements are skipped, while structural
 * errors end up in the stream reader's error state.
 */
#include "mainwindow/XPresetReader.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>

#include "modes/shadow/ShadowOpt.h"
#include "modes/shadow/ShadowPresets.h"

namespace {

using ns_XmlTools::optionCode;

// The range of the panel control behind each integer option. Options without
// a control (Discretization, Up, Denoise) have no row: they are kept as read
// when they are decimal integers of int's range.
struct OptionRange {
    // Both bounds are inclusive.
    uint32_t code;
    int low;
    int high;
};

// A value outside its row is moved to the nearest bound, not dropped: "200" for sFSt is stored as
// "50", and "0" for sFBl as "1".
constexpr OptionRange kRanges[] = {
    {optionCode("sFSt"), -50, 50}, {optionCode("sFDc"), 0, 50},   {optionCode("sFDf"), 0, 50},
    {optionCode("sFBl"), 1, 10},   {optionCode("sFll"), 0, 50},   {optionCode("sFhl"), 0, 50},
    {optionCode("sFpd"), 0, 20},   {optionCode("sFl2"), 0, 9},    {optionCode("sFh2"), 0, 9},
    {optionCode("sFeR"), 1, 100},  {optionCode("sFeC"), 0, 100},  {optionCode("sFeD"), -50, 100},
    {optionCode("sFeL"), -50, 100},
};

// Null means that the option has no row, and sanitisedValue then checks against int's range
// instead.
const OptionRange* rangeOf(uint32_t code)
{
    for (const OptionRange& r : kRanges)
        if (r.code == code)
            return &r;
    return nullptr;
}

// A decimal integer: an optional sign and one or more ASCII digits, nothing
// else. Its value saturates at +-2^40, far beyond any range used here.
bool decimalInteger(const QString& text, qint64& value)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Catches both an empty text and a lone sign.
    if (i == text.size())
        return false;
    constexpr qint64 cap = qint64(1) << 40;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const ushort c = text[i].unicode();
        if (c < '0' || c > '9')
            return false;
        // Capping at every digit keeps the next v * 10 + 9 far inside qint64, so a text of any
        // length cannot overflow.
        v = std::min(cap, v * 10 + (c - '0'));
    }
    value = negative ? -v : v;
    return true;
}

// The option string parses when it has the radius and the seven classes, each
// class one to three '/'-separated parts, every part a decimal integer of
// int's range.
bool shadowOptionsParse(const QString& text)
{
    // Empty parts are kept so that a missing class fails the integer test; dropping them would
    // shift the later classes into the wrong places.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() != 1 + Ombri::Document::Filters::kShadowClasses)
        return false;
    auto intPart = [](const QString& s) {
        qint64 v = 0;
        return decimalInteger(s, v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    };
    if (!intPart(parts[0]))
        return false;
    for (int i = 1; i < parts.size(); ++i) {
        // "1/2/3" passes, "1/2/3/4" has too many parts, and "1/" fails on its empty second part.
        const QStringList sub = parts[i].split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (sub.size() > 3)
            return false;
        for (const QString& s : sub)
            if (!intPart(s))
                return false;
    }
    return true;
}

uint32_t packedCode(const QStringRef& id)
{
    // Any other length matches no row of the table (whose codes are never 0).
    if (id.size() != 4)
        return 0;
    // The first character ends up in the highest byte: "sFSt" becomes 0x73465374. XPresetWriter's
    // codeText unpacks in the same order, so the two must change together.
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        const ushort c = id.at(i).unicode();
        // A character above 0xff counts as 0, since its high bits would otherwise spill into the
        // byte before it.
        code = (code << 8) | (c > 0xff ? 0u : c);
    }
    return code;
}

// When a code occurs in several rows the first one wins, and readOption compares only that row's
// set.
const ns_XmlTools::s_optionDef* firstRowOf(uint32_t code)
{
    for (size_t i = 0; i < ns_XmlTools::optionDefCount; ++i)
        if (ns_XmlTools::optionDefs[i].code == code)
            return &ns_XmlTools::optionDefs[i];
    return nullptr;
}

} // namespace

bool XPresetReader::sanitisedValue(const ns_XmlTools::s_optionDef& def, const QString& value, QString& stored)
{
    // Only the exact word "yes" is true. Anything else, an empty value included, is stored as "0",
    // so a boolean is not dropped.
    if (def.type == ns_XmlTools::otBool) {
        stored = value == QLatin1String("yes") ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    // Tested before the general type check so that this string is not stored as read. The syntax
    // check comes before the conversion, and the stored text is rebuilt from the clamped values.
    if (def.code == Ombri::Document::Filters::kShadowPresetCode) {
        if (!shadowOptionsParse(value))
            return false;
        Ombri::Document::Filters::s_shadowOpt opt;
        Ombri::Document::Filters::ShadowOptFromString(opt, value);
        Ombri::Document::Filters::clampShadowOptions(opt);
        stored = Ombri::Document::Filters::ShadowOptToString(opt);
        return true;
    }
    if (def.type != ns_XmlTools::otInt) {
        stored = value;
        return true;
    }
    qint64 v = 0;
    if (!decimalInteger(value, v))
        return false;
    // Range first, int limits second: an option with a row accepts even a saturated number and
    // clamps it, while one without a row drops anything an int cannot hold.
    if (const OptionRange* r = rangeOf(def.code))
        v = std::min<qint64>(std::max<qint64>(v, r->low), r->high);
    else if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    // Formatting the number again removes a plus sign and leading zeros, so "+007" is stored as
    // "7" where the range allows it.
    stored = QString::number(v);
    return true;
}

bool XPresetReader::readFile(QIODevice* device, QList<Ombri::BasePreset>& presets, int& mode)
{
    // Clears what an earlier call left behind. The buffer has to be closed because setBuffer has
    // no effect on an open one.
    xml.clear();
    buffer.close();
    content.clear();
    current = nullptr;
    // The whole file, at most one byte past the limit, before anything is
    // parsed: a larger file is refused unread.
    if (device && !device->isSequential() && device->size() - device->pos() > kMaxFileBytes) {
        xml.raiseError(QStringLiteral("The file is too large."));
        return false;
    }
    while (device && content.size() <= kMaxFileBytes) {
        const QByteArray chunk = device->read(64 * 1024);
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    if (content.size() > kMaxFileBytes) {
        content.clear();
        xml.raiseError(QStringLiteral("The file is too large."));
        return false;
    }
    buffer.setBuffer(&content);
    buffer.open(QIODevice::ReadOnly);
    xml.setDevice(&buffer);

    // Advances to the root element. A document type is optional, but one that is present must name
    // preset_list.
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD && xml.dtdName() != QLatin1String("preset_list")) {
            xml.raiseError(QStringLiteral("The file is not an 'preset_list' file."));
            return false;
        }
        if (t == QXmlStreamReader::StartElement)
            break;
    }
    // A premature end is let through so that an empty file gets the message below instead of the
    // parser's own.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return false;
    if (!xml.isStartElement() || xml.name() != QLatin1String("preset_list")
        || xml.attributes().value(QStringLiteral("version")) != QLatin1String("1.0")) {
        xml.raiseError(QStringLiteral("The file is not an 'preset_list' version 1.0 file."));
        return false;
    }
    // These words and numbers mirror modeWord in XPresetWriter.cpp; a mode added on one side only
    // cannot make the round trip.
    const QStringRef style = xml.attributes().value(QStringLiteral("useStyle"));
    int fileMode = 0;
    if (style == QLatin1String("ClarifexFL"))
        fileMode = 3;
    else if (style == QLatin1String("Correction"))
        fileMode = 2;
    else if (style == QLatin1String("FastClarifex"))
        fileMode = 1;
    else {
        xml.raiseError(QStringLiteral("Unsupported mode '%1'.").arg(style.toString()));
        return false;
    }
    mode = fileMode;
    presets.clear();

    // The helpers consume the end tags of the root's children, so an end element seen here closes
    // the root.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::EndElement)
            break;
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() != QLatin1String("preset")) {
            readUnknownElement();
            continue;
        }
        // Checked before appending: preset 10,000 is still accepted and the next one fails the
        // file.
        if (presets.size() >= kMaxPresets) {
            xml.raiseError(QStringLiteral("The file is too large."));
            break;
        }
        presets.append(Ombri::BasePreset(xml.attributes().value(QStringLiteral("name")).toString(),
                                         QLatin1String(Ombri::BasePreset::currentVer), 0));
        // The pointer refers into the list and stays valid only because nothing is appended until
        // readPreset returns.
        current = &presets.last();
        readPreset();
        current = nullptr;
    }
    return !xml.hasError();
}

void XPresetReader::readPreset()
{
    // The loop ends at the preset's end tag or on an error. Each branch must consume its child
    // completely, or the following elements would be read at the wrong depth.
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("clarifex_fl_option"))
            readOptionSet(ns_XmlTools::osClarifex);
        else if (name == QLatin1String("fastclx_option"))
            readOptionSet(ns_XmlTools::osPrepress);
        else if (name == QLatin1String("shadow_option"))
            readOptionSet(ns_XmlTools::osSmartCorrection);
        else
            readUnknownElement();
    }
}

void XPresetReader::readOptionSet(ns_XmlTools::OptionSet set)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("option"))
            readOption(set);
        else
            readUnknownElement();
    }
}

void XPresetReader::readOption(ns_XmlTools::OptionSet set)
{
    // The attributes are fetched before readElementText moves the reader past this element.
    const QXmlStreamAttributes attributes = xml.attributes();
    const ns_XmlTools::s_optionDef* def = firstRowOf(packedCode(attributes.value(QStringLiteral("id"))));
    // An unknown id, or one that belongs to another option set, is ignored without failing the
    // file.
    if (def && def->set == set && current) {
        QString stored;
        if (sanitisedValue(*def, attributes.value(QStringLiteral("value")).toString(), stored))
            current->set(static_cast<unsigned long>(def->code), stored);
    }
    // Child elements make the stream reader fail the file.
    xml.readElementText();
}

void XPresetReader::readUnknownElement()
{
    xml.skipCurrentElement();
}
