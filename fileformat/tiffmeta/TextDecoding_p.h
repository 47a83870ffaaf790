#pragma once
// Text of tags and datasets that are not marked as UTF-8: UTF-8 when the bytes
// are valid UTF-8, Latin-1 otherwise (a camera's 0xA9 copyright sign would
// become U+FFFD as UTF-8, and the next save would write that into the file).

#include <QByteArray>
#include <QString>

namespace Ombri {
namespace Document {
namespace FileFormat {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code
// points beyond U+10FFFF).
bool IsValidUtf8(const QByteArray& bytes);
// The bytes up to the first zero byte, decoded as above.
QString DecodeUnmarkedText(const QByteArray& bytes);
// Whether every character of `text` is 7-bit.
bool IsAsciiText(const QString& text);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
