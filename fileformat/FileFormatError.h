#pragma once
// The exception of the file-format layer. Readers, writers and the byte stream
// throw it by value; every format entry point catches it by reference, keeps the
// message as its error text and returns false, so no exception leaves a format.

#include <QString>

#include <utility>

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatError {
public:
    // `message` is already translated (context "FileFormat") or, for texts of
    // a library such as zlib, the library's own words.
    explicit FileFormatError(QString message) : m_message(std::move(message)) {}

    const QString& message() const { return m_message; }

    // Throws the translation of `sourceText` in the context "FileFormat". Mark
    // the literal with QT_TRANSLATE_NOOP("FileFormat", ...) at the call site.
    [[noreturn]] static void raise(const char* sourceText);

private:
    QString m_message;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
