#pragma once
// The log category of the raw development: which colour matrices a raw file
// was developed with, one info line per development. Info is off unless the
// program turns it on ("ombri.raw.development.info=true"), as it does when
// the setting "SaveExtendedLog" is on.

#include <QLoggingCategory>

namespace Ombri {
namespace Document {
namespace FileFormat {

Q_DECLARE_LOGGING_CATEGORY(lcRawDevelopment)

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
