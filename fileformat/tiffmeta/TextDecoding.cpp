/*
 * One strict byte check chooses the decoder for a whole text: it is cut at its first zero byte,
 * checked, and a single bad sequence sends all of it through Latin-1 instead of UTF-8.
 */
#include "fileformat/tiffmeta/TextDecoding_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

bool IsValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned cp;
        // 0xC0 and 0xC1 could only begin overlong forms and 0x80 to 0xBF are continuation bytes,
        // so none of them may lead.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The lead byte alone does not rule out overlong forms: E0 80 80 passes the loop and gives
        // 0, which is below 0x800 and is refused here.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString DecodeUnmarkedText(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    return IsValidUtf8(text) ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

bool IsAsciiText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
