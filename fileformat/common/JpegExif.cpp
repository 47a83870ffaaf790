#include "fileformat/common/JpegExif.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// The hand-over point to the TIFF tag engine, which is not part of the build
// yet: no EXIF or IPTC block is read or written.
bool ReadExifBlock(PContainerNode, const QByteArray&) { return false; }
bool ParseIptcBlock(PContainerNode, const QByteArray&) { return false; }
QByteArray BuildIptcBlock(const shared_ptr<MetaData>&) { return QByteArray(); }
QByteArray BuildExifTiff(const PContainerNode&, const PContainerNode&) { return QByteArray(); }
bool ExifEngineAvailable() { return false; }

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
