/*
 * Turns an XML theme document into a palette in one forward pass over the token stream. Both
 * public readers run the same loop, which works on a copy of the start palette and hands each
 * "color" element to the readColor overload for that palette type. The stream is never rewound, so
 * a reader serves one pass: a second read after a finished or failed one finds the stream at its
 * end and returns its start palette unchanged.
 */
#include "style/XmlPaletteReader.h"

#include <stdexcept>

#include <QIODevice>
#include <QVector>

namespace Ombri {
namespace Style {

namespace {

struct RoleName {
    const char* name;
    QPalette::ColorRole role;
};

// Names are compared exactly, case included, so "window" does not match "Window". An element whose
// name is not in this table changes nothing in a standard palette.
const RoleName kRoles[] = {
    {"WindowText", QPalette::WindowText},   {"Button", QPalette::Button},
    {"Light", QPalette::Light},             {"Midlight", QPalette::Midlight},
    {"Dark", QPalette::Dark},               {"Mid", QPalette::Mid},
    {"Text", QPalette::Text},               {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText},   {"Base", QPalette::Base},
    {"Window", QPalette::Window},           {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},     {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},               {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase}, {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
};

// The parts of a component list with the empty ones dropped, each converted
// as a base-10 integer (text that is not a number gives 0).
QVector<int> components(const QStringRef& value)
{
    QVector<int> out;
    // Dropping empty parts closes gaps: "255;;128;0" gives the three numbers 255, 128, 0, and a
    // missing attribute gives an empty list.
    for (const QStringRef& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.push_back(part.toInt(nullptr, 10));
    return out;
}

} // namespace

XmlPaletteReader::XmlPaletteReader(QIODevice* device)
    : m_xml(device)
{
}

template <class Palette>
Palette XmlPaletteReader::readPalette(const Palette& start)
{
    Palette working = start;
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The check runs only when a DTD token arrives, so a document without a DOCTYPE is
            // read as a palette.
            if (m_xml.dtdName() != QLatin1String("palette"))
                throw std::runtime_error("Type of document is not a palette");
            break;
        case QXmlStreamReader::StartElement:
            // Elements match at any depth, and a later one for the same colour overwrites the
            // earlier.
            if (m_xml.name() == QLatin1String("color"))
                readColor(working);
            break;
        case QXmlStreamReader::Invalid:
            // Colours read before the fault are dropped with the rest.
            return start;
        default:
            break;
        }
    }
    return working;
}

QPalette XmlPaletteReader::readStdPalette(const QPalette& start)
{
    return readPalette(start);
}

ExtendedPalette XmlPaletteReader::readExtPalette(const ExtendedPalette& start)
{
    return readPalette(start);
}

void XmlPaletteReader::readColor(QPalette& palette)
{
    const QXmlStreamAttributes attrs = m_xml.attributes();
    const QString name = attrs.value(QLatin1String("name")).toString().trimmed();
    const RoleName* found = nullptr;
    for (const RoleName& r : kRoles) {
        if (name == QLatin1String(r.name)) {
            found = &r;
            break;
        }
    }
    if (!found)
        return;

    const struct {
        const char* attribute;
        QPalette::ColorGroup group;
    } groups[] = {{"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};
    for (const auto& g : groups) {
        // Numbers after the third are ignored: "10;20;30;40" sets 10, 20, 30. Each group is judged
        // alone, so an element with only "active" leaves the other two groups as they were.
        const QVector<int> c = components(attrs.value(QLatin1String(g.attribute)));
        // A group with fewer than three numbers keeps the brush it has.
        if (c.size() < 3)
            continue;
        QColor color;
        color.setRgb(c[0], c[1], c[2]);
        palette.setBrush(g.group, found->role, QBrush(color));
    }
}

void XmlPaletteReader::readColor(ExtendedPalette& palette)
{
    const QXmlStreamAttributes attrs = m_xml.attributes();
    const QString name = attrs.value(QLatin1String("name")).toString().trimmed();
    const Skin::ColorId id = Skin::colorIdFromName(name);
    if (id == Skin::None)
        return;
    // Only "active" is read here. The count must be exactly three, or four with alpha last;
    // "10;20;30;40;50" leaves the colour as it was.
    const QVector<int> c = components(attrs.value(QLatin1String("active")));
    QColor color;
    if (c.size() == 3)
        color.setRgb(c[0], c[1], c[2]);
    else if (c.size() == 4)
        color.setRgb(c[0], c[1], c[2], c[3]);
    else
        return;
    palette.setColor(id, color);
}

} // namespace Style
} // namespace Ombri
