// Theme palette files: any bytes fed to both palette readers. Reading must
// never crash; a document of another type throws the reader's one error, and
// an extended palette never holds an entry outside the named colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>
#include <QPalette>

#include "style/ExtendedPalette.h"
#include "style/XmlPaletteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));

    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        try {
            Ombri::Style::XmlPaletteReader reader(&buffer);
            reader.readStdPalette(QPalette());
        } catch (const std::runtime_error&) {
        }
    }
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        try {
            Ombri::Style::XmlPaletteReader reader(&buffer);
            const Ombri::Style::ExtendedPalette p = reader.readExtPalette(Ombri::Style::ExtendedPalette());
            if (p.count() > Ombri::Style::Skin::ColorCount || p.contains(Ombri::Style::Skin::None))
                std::abort();
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
