#pragma once
// The start of one lossy JPEG tile or strip: a reader over the stream at its
// position, the header read with the ICC marker parser, the decompressor
// started.
#include <memory>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/common/JpegFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

inline std::unique_ptr<JpegFileStruct> StartLossyJpeg(BaseReadWrite* stream)
{
    const int64_t at = stream->Position();
    if (at < 0 || at > int64_t(0xFFFFFFFFu))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    std::unique_ptr<JpegFileStruct> jpeg(new JpegFileStruct(stream, unsigned(at)));
    jpeg->ReadHeader(true, false);
    jpeg->StartDecompress();
    return jpeg;
}

// Bytes of one output scanline.
inline size_t ScanlineBytes(const JpegFileStruct& jpeg)
{
    const jpeg_decompress_struct* d = jpeg.decompressor();
    return size_t(d->output_width) * size_t(d->output_components);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
