/*
 * Decodes one JPEG image as a single run of 8-bit samples, joining its scanlines end to end. Reset
 * has to start an image before DecodeRow, which returns 0 without one.
 */
#include "fileformat/rawcodecs/TileLossyJpegCodec.h"

#include <algorithm>
#include <cstring>

#include "fileformat/rawcodecs/LossyJpegStart_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

TileLossyJpegCodec::TileLossyJpegCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

TileLossyJpegCodec::~TileLossyJpegCodec() = default;

void TileLossyJpegCodec::Reset()
{
    m_jpeg.reset();
    m_jpeg = StartLossyJpeg(m_stream);
}

int64_t TileLossyJpegCodec::DecodeRow(unsigned char* samples, int count)
{
    if (count <= 0 || !m_jpeg)
        return 0;
    const size_t want = size_t(count);
    size_t done = 0;
    try {
        const size_t line = ScanlineBytes(*m_jpeg);
        if (line == 0)
            return 0;
        // With lines of 300 samples and a request for 700, two lines go straight into the output
        // and the third through the scratch row, of which 100 samples are copied.
        while (done < want) {
            // The last scanline may hold more than the request has room for.
            const bool whole = want - done >= line;
            if (!whole && m_scratch.size() < line)
                m_scratch.resize(line);
            unsigned char* row = whole ? samples + done : m_scratch.data();
            if (m_jpeg->ReadScanlines(&row, 1) != 1)
                return int64_t(done);
            if (!whole)
                std::memcpy(samples + done, row, want - done);
            done += std::min(line, want - done);
        }
        // Comes after the last copy, so a failure here still returns the full count.
        m_jpeg->FinishDecompress();
    } catch (const FileFormatError&) {
        return int64_t(done);
    }
    return int64_t(done);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
