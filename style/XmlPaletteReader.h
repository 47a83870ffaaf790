#pragma once

#include <QPalette>
#include <QXmlStreamReader>

#include "style/ExtendedPalette.h"

class QIODevice;

namespace Ombri {
namespace Style {

// Reads a theme palette file: an XML document of type "palette" whose "color"
// elements name a colour and give its components as numbers separated by ";".
// A document of another type throws std::runtime_error("Type of document is
// not a palette"); a malformed or truncated document gives back the start
// palette unchanged.
class XmlPaletteReader
{
public:
    // The device must be open and outlive the reader.
    explicit XmlPaletteReader(QIODevice* device);

    // The standard colours of the file laid over `start`.
    QPalette readStdPalette(const QPalette& start);
    // The extended colours of the file laid over a copy of `start`.
    ExtendedPalette readExtPalette(const ExtendedPalette& start);

    // Read the "color" element at which the stream stands into the palette.
    void readColor(QPalette& palette);
    void readColor(ExtendedPalette& palette);

private:
    template <class Palette>
    Palette readPalette(const Palette& start);

    QXmlStreamReader m_xml;
};

} // namespace Style
} // namespace Ombri
