#include "fileformat/tiff/TiffSGILogCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Display value of one linear value: its square root scaled to 16 bits,
// truncated; 1.0 and above give 65535, 0, negatives and NaN give 0.
uint16_t displayValue(float c)
{
    if (!(c > 0.0f))
        return 0;
    const float s = std::sqrt(c) * 65535.0f;
    if (s >= 65536.0f)
        return 65535;
    return s <= 0.0f ? 0 : static_cast<uint16_t>(s);
}

// Luminance of a 15-bit log value: 2^((Le + 0.5) / 256 - 64).
float logLuminance(unsigned le)
{
    const float half = float(le) + 0.5f;
    return float(std::exp(double(half) * 0.0027076061740622863 - 44.3614195558365));
}

// Reads the run-length byte planes of one row into values[0, width): each
// plane's bytes are shifted in below the previous planes'. A run or literal
// that passes the row's end stops there.
template <typename T> void readPlanes(BaseReadWrite* stream, T* values, uint32_t width, int planes)
{
    for (int plane = 0; plane < planes; ++plane) {
        uint32_t i = 0;
        while (i < width) {
            const unsigned k = stream->GetChar();
            if (k >= 128) {
                const unsigned x = stream->GetChar();
                const uint32_t n = std::min<uint32_t>(k - 126, width - i);
                for (uint32_t j = 0; j < n; ++j, ++i)
                    values[i] = T((values[i] << 8) | x);
            } else {
                for (unsigned j = 0; j < k && i < width; ++j, ++i)
                    values[i] = T((values[i] << 8) | stream->GetChar());
            }
        }
    }
}

// XYZ (single precision) to the display RGB samples.
void xyzToRGB(float X, float Y, float Z, RGBstruct<uint16_t>& rgb)
{
    const float r = (2.690f * X - 1.276f * Y) - 0.414f * Z;
    const float g = (1.978f * Y - 1.022f * X) + 0.044f * Z;
    const float b = (-0.224f * Y + 0.061f * X) + 1.163f * Z;
    rgb.red = displayValue(r);
    rgb.green = displayValue(g);
    rgb.blue = displayValue(b);
}

// Rows of `perRow` values through `readRow` until `count` values are covered;
// the values of the rows completed before the data ran out.
template <typename ReadRow>
int64_t decodeRows(uint16_t* dst, int count, int64_t perRow, std::vector<uint16_t>& scratch, ReadRow readRow)
{
    if (count <= 0 || perRow <= 0)
        return 0;
    int64_t done = 0;
    try {
        while (done < count) {
            const int64_t n = std::min<int64_t>(perRow, count - done);
            if (n == perRow) {
                readRow(dst + done, int(perRow));
            } else {
                scratch.assign(size_t(perRow), 0);
                readRow(scratch.data(), int(perRow));
                std::memcpy(dst + done, scratch.data(), size_t(n) * sizeof(uint16_t));
            }
            done += n;
        }
    } catch (...) {
        return done;
    }
    return count;
}

} // namespace

uint16_t TiffSGILogCodec::LogLToGray(unsigned value)
{
    const unsigned le = value & 0x7FFF;
    if (le == 0)
        return 0;
    float y = logLuminance(le);
    if (value & 0x8000)
        y = -y;
    return displayValue(y);
}

void TiffSGILogCodec::ReadRow(uint16_t* row, int count)
{
    const uint32_t n = std::min<uint32_t>(rowWidth, uint32_t(std::max(count, 0)));
    if (n < rowWidth) {
        // A row narrower than the data's: decode it whole, hand out its start.
        scratch.assign(rowWidth, 0);
        readPlanes(m_stream, scratch.data(), rowWidth, 2);
        std::memcpy(row, scratch.data(), n * sizeof(uint16_t));
    } else {
        readPlanes(m_stream, row, rowWidth, 2);
    }
    for (uint32_t i = 0; i < n; ++i)
        row[i] = LogLToGray(row[i]);
    std::fill(row + n, row + std::max(count, 0), uint16_t(0));
}

int64_t TiffSGILogCodec::DecodeRow(uint16_t* dst, int count)
{
    std::vector<uint16_t> rowScratch;
    return decodeRows(dst, count, int64_t(samplesPerPixel) * rowWidth, rowScratch,
                      [this](uint16_t* row, int n) { ReadRow(row, n); });
}

void TiffSGILog32Codec::Reset()
{
    packedPixels.resize(rowWidth, 0);
}

void TiffSGILog32Codec::Luv32toRGB(unsigned value, RGBstruct<uint16_t>& rgb)
{
    const unsigned le = (value >> 16) & 0x7FFF;
    float Y = 0.0f;
    if (le != 0) {
        Y = logLuminance(le);
        if (value & 0x80000000u)
            Y = -Y;
    }
    if (!(Y > 0.0f)) {
        rgb.red = rgb.green = rgb.blue = 0;
        return;
    }
    const float u = (float((value >> 8) & 0xFF) + 0.5f) * 0.0024390244f;
    const float v = (float(value & 0xFF) + 0.5f) * 0.0024390244f;
    const float s = 1.0f / (-16.0f * v + 6.0f * u + 12.0f);
    const float x = 9.0f * u * s;
    const float y = 4.0f * v * s;
    const float X = x / y * Y;
    const float Z = (1.0f - x - y) / y * Y;
    xyzToRGB(X, Y, Z, rgb);
}

void TiffSGILog32Codec::ReadRow(uint16_t* row, int count)
{
    if (packedPixels.size() != rowWidth)
        packedPixels.resize(rowWidth, 0);
    readPlanes(m_stream, packedPixels.data(), rowWidth, 4);
    const int64_t n = std::max(count, 0);
    int64_t at = 0;
    RGBstruct<uint16_t> rgb;
    for (uint32_t k = 0; k < rowWidth && at < n; ++k) {
        Luv32toRGB(packedPixels[k], rgb);
        const uint16_t c[3] = {rgb.red, rgb.green, rgb.blue};
        for (int i = 0; i < 3 && at < n; ++i)
            row[at++] = c[i];
    }
    std::fill(row + at, row + n, uint16_t(0));
}

int64_t TiffSGILog32Codec::DecodeRow(uint16_t* dst, int count)
{
    std::vector<uint16_t> rowScratch;
    return decodeRows(dst, count, int64_t(samplesPerPixel) * rowWidth, rowScratch,
                      [this](uint16_t* row, int n) { ReadRow(row, n); });
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
