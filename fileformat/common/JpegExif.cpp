/*
 * Bridges the JPEG code and the TIFF directory engine, with memory buffers in place of files. On
 * reading, the EXIF and IPTC payloads become nodes under the caller's root; on writing, directory
 * trees and metadata become byte arrays for the marker writers. The size reader works the other
 * way round, letting the engine ask the JPEG code about embedded images.
 */
#include "fileformat/common/JpegExif.h"

#include <QBuffer>
#include <QCoreApplication>

#include <vector>

#include "fileformat/FileFormatError.h"
#include "fileformat/common/JpegFileStruct.h"
#include "fileformat/tiffmeta/JpegSizeReader.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// The size of an embedded JPEG from its frame header, for the directory
// engine's list of images.
class JpegFileSizeReader final : public JpegSizeReader {
public:
    void ReadJpegSize(BaseReadWrite& stream, uint64_t offset, uint32_t& width, uint32_t& height) const override
    {
        if (offset > 0xFFFFFFFFu)
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        JpegFileStruct jpeg(&stream, static_cast<unsigned int>(offset));
        width = height = 0;
        // With both flags off no EXIF handler is installed, so an embedded JPEG with EXIF of its
        // own does not lead back into the directory engine. A stream of tables without an image
        // leaves 0 x 0.
        if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK) {
            width = jpeg.Width();
            height = jpeg.Height();
        }
    }
};

} // namespace

const JpegSizeReader& JpegSizes()
{
    static const JpegFileSizeReader reader;
    return reader;
}

bool ReadExifBlock(PContainerNode root, const QByteArray& tiff)
{
    // QBuffer needs a non-const array; Qt shares the bytes until one side is changed.
    QByteArray bytes = tiff;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    try {
        TagsFileStruct tags(&buffer, 0);
        tags.SetJpegSizeReader(&JpegSizes());
        return tags.ReadMetaData(root);
    } catch (...) {
        return false;
    }
}

bool ParseIptcBlock(PContainerNode root, const QByteArray& block) { return TagsFileStruct::ParseIPTC(root, block); }

QByteArray BuildIptcBlock(const shared_ptr<MetaData>& metadata)
{
    if (metadata.isNull())
        return QByteArray();
    return TagsFileStruct::WriteIPTC(metadata);
}

QByteArray BuildExifTiff(const PContainerNode& ifd0, const PContainerNode& ifd1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TagsFileStruct writer(&buffer, BaseReadWrite::BigEndian);
    writer.WriteWord(BaseReadWrite::BigEndian);
    writer.WriteWord(42);
    // The header takes 2 + 2 + 4 bytes, so IFD0 starts at 8.
    writer.WriteLong(8);
    std::vector<unsigned int> offsets;
    unsigned int link = 0;
    if (TagsFileStruct::SaveTiffIfd(ifd0, writer, offsets, link) == 0)
        return QByteArray();
    // IFD1 goes at the end (after a pad byte when the size is odd) and IFD0's
    // next-directory field points to it.
    offsets.clear();
    // Taken before IFD1 is saved, as saving makes the buffer grow: 201 gives 202, 200 stays 200.
    unsigned int start = unsigned(buffer.size());
    start += start & 1;
    unsigned int link1 = 0;
    if (TagsFileStruct::SaveTiffIfd(ifd1, writer, offsets, link1) > 0) {
        writer.Seek(link);
        writer.WriteLong(start);
    }
    buffer.close();
    return bytes;
}

bool ExifEngineAvailable() { return true; }

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
