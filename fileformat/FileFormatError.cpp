/*
 * Looks the source text up at run time, in the application's loaded translations, and throws the
 * result.
 */
#include "fileformat/FileFormatError.h"

#include <QCoreApplication>

namespace Ombri {
namespace Document {
namespace FileFormat {

void FileFormatError::raise(const char* sourceText)
{
    throw FileFormatError(QCoreApplication::translate("FileFormat", sourceText));
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
