#include "fileformat/rawcodecs/StripLossyJpegCodec.h"

#include "fileformat/rawcodecs/LossyJpegStart_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

StripLossyJpegCodec::StripLossyJpegCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

StripLossyJpegCodec::~StripLossyJpegCodec() = default;

void StripLossyJpegCodec::Reset()
{
    m_jpeg.reset();
    m_jpeg = StartLossyJpeg(m_stream);
}

int64_t StripLossyJpegCodec::DecodeRow(unsigned char* samples, int count)
{
    if (count <= 0 || !m_jpeg)
        return 0;
    try {
        // A scanline of another size than the row would not fit it.
        if (ScanlineBytes(*m_jpeg) != size_t(count))
            return 0;
        if (m_jpeg->ReadScanlines(&samples, 1) != 1)
            return 0;
    } catch (const FileFormatError&) {
        return 0;
    }
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
