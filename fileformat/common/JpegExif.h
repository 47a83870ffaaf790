#pragma once
// Where the JPEG stream hands its EXIF and IPTC blocks to the TIFF directory
// engine (fileformat/tiffmeta) and takes them back for writing, and the reader
// of embedded JPEG sizes that the engine uses for the thumbnails it lists.
#include <QByteArray>

#include "document/MetaData.h"
#include "fileformat/PContainerNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class JpegSizeReader;

// The size of an embedded JPEG (a thumbnail or a JPEG-compressed image) from its
// frame header, read through JpegFileStruct; one object for the whole program.
const JpegSizeReader& JpegSizes();

// Reads the TIFF-form EXIF block (from its byte-order header on) into "TMP"
// ("IFD0", "IFD1" with their "EXIF" and "GPS" sub-directories) under `root`.
// True when the directories were read.
bool ReadExifBlock(PContainerNode root, const QByteArray& tiff);
// Adds the records of an IPTC-NAA block to "IPTC" under `root`.
bool ParseIptcBlock(PContainerNode root, const QByteArray& block);
// The IPTC-IIM datasets of the document's "IPTC" section; empty when none.
QByteArray BuildIptcBlock(const shared_ptr<MetaData>& metadata);
// The TIFF form (big-endian header, IFD0 with its sub-directories, IFD1 with the
// thumbnail) of the two directory trees; empty when it cannot be built.
QByteArray BuildExifTiff(const PContainerNode& ifd0, const PContainerNode& ifd1);
// The XMP packet with every tiff:Orientation (attribute or element) set to 1:
// writers store images upright.
QByteArray UprightXmp(QByteArray packet);
// Whether the directory engine is part of the build (EXIF can be written).
bool ExifEngineAvailable();

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
