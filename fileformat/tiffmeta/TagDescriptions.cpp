// Naming of directory entries and the conversion of text, date-time, user
// comment and GPS version values.

#include "fileformat/tiffmeta/TagsFileStruct.h"

#include <QDateTime>
#include <QString>

#include <vector>

#include "fileformat/tiffmeta/TextDecoding_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// A user comment after its 8-byte character code "UNICODE\0": UTF-16 up to the
// first zero unit. A byte-order mark decides the order; without one the comment
// is in the order of the file it came from.
QString decodeUnicodeComment(const QByteArray& bytes, bool fileBigEndian)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // An odd last byte is dropped, so p[i + 1] stays inside the data for each pair read below.
    int n = bytes.size() & ~1;
    int i = 0;
    bool be = fileBigEndian;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        be = true;
        i = 2;
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        be = false;
        i = 2;
    }
    std::vector<char16_t> units;
    units.reserve(size_t(n - i) / 2);
    for (; i < n; i += 2) {
        // The bytes 00 41 give 0x0041, the letter A, in big-endian order; in little-endian order
        // the same letter is stored as 41 00.
        const char16_t u = be ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]);
        if (u == 0)
            break;
        units.push_back(u);
    }
    return QString::fromUtf16(units.data(), int(units.size()));
}

} // namespace

// Names the node from its "Id" and, for a few tags, replaces the raw value GetTiffTag stored with
// a converted one. An unknown tag gets a numbered name and keeps its value as read.
void TagsFileStruct::SetDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    const char* name = TiffTagName(id);
    if (!name) {
        node.SetName(UnknownTagName(id));
        return;
    }
    node.SetName(name);
    switch (id) {
    case 269:
    case 270:
    case 285:
    case 305:
    case 315:
    case 316:
    case 333:
    case 337:
    case 33432:
        node.SetValue(DecodeUnmarkedText(node.GetValue(0).toByteArray()));
        break;
    case 306:
    case 36867:
    case 36868: {
        // Type and length are rewritten to fit the converted value: 20 ASCII characters in the
        // file become one date-time. "2001:02:03 04:05:06" parses; text of another form gives an
        // invalid QDateTime.
        node.SetAttribute("Type", int(TIFF_DATETIME));
        node.SetAttribute("Length", 1u);
        const QString text = DecodeUnmarkedText(node.GetValue(0).toByteArray());
        node.SetValue(QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss")));
        break;
    }
    case 37510: {
        const QByteArray bytes = node.GetValue(0).toByteArray();
        // Too short to hold a character code, so the raw bytes stay. The same happens below for a
        // code that is neither ASCII nor UNICODE.
        if (bytes.size() < 8)
            break;
        const QByteArray code = bytes.left(8);
        // The explicit length 8 keeps the zero bytes, which are part of the code compared.
        if (code == QByteArray("ASCII\0\0\0", 8))
            node.SetValue(DecodeUnmarkedText(bytes.mid(8)));
        else if (code == QByteArray("UNICODE\0", 8))
            node.SetValue(decodeUnicodeComment(bytes.mid(8), ByteOrder() == BigEndian));
        break;
    }
    default:
        break;
    }
}

void TagsFileStruct::SetGPSDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    if (id == 0) {
        QByteArray text;
        for (int i = 0; i < 4; ++i) {
            if (i)
                text += '.';
            text += QByteArray::number(GetDataNodeByte(node, i));
        }
        node.SetValue(QString::fromLatin1(text));
        node.SetName("GPSVersionID");
        return;
    }
    const char* name = GPSTagName(id);
    node.SetName(name ? QByteArray(name) : UnknownTagName(id));
}

// The private dictionary is asked first. Only a tag it does not know goes to SetDescription, so a
// tag named here keeps its value unconverted.
void TagsFileStruct::SetOmbriDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    if (const char* name = OmbriTagName(id))
        node.SetName(name);
    else
        SetDescription(node);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
