#pragma once
// Helpers of the TIFF JPEG codec tests: JPEG streams written and read through
// the JPEG library's API (the reference the program's own codec is checked
// against), a TIFF container over bytes in memory for the codec, and the
// marker segments of a stream picked apart.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffJpegCodec.h"

namespace OmbriTest {

using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::FileFormatError;
using Ombri::Document::FileFormat::TiffFileStruct;
using Ombri::Document::FileFormat::Codecs::TiffJpegCodec;

[[noreturn]] inline void jpegLibFailed(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    ADD_FAILURE() << "libjpeg: " << text;
    std::abort();
}

// A smooth image with some texture, `components` samples per pixel.
inline std::vector<uint8_t> testImage(int width, int height, int components, int seed = 0)
{
    std::vector<uint8_t> p(size_t(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                const int v = 40 + (x * (3 + c) + y * (5 - c) + seed * 17) % 170 + ((x ^ y) & 3) * 4;
                p[(size_t(y) * width + x) * components + c] = uint8_t(v);
            }
    return p;
}

// A smooth image: gradients without edges and a faint checker texture, so
// that chroma subsampling costs little.
inline std::vector<uint8_t> smoothImage(int width, int height, int components)
{
    std::vector<uint8_t> p(size_t(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                const int v = 30 + (x * (2 + c) * 150) / (width * 4) + (y * (4 - c) * 150) / (height * 4) +
                              ((x ^ y) & 1) * 2;
                p[(size_t(y) * width + x) * components + c] = uint8_t(v);
            }
    return p;
}

struct LibJpegOptions {
    int width = 45;
    int height = 29;
    int components = 3;
    J_COLOR_SPACE in = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    int h = 1;  // sampling factors of component 0 (and 3)
    int v = 1;
    int restart = 0;  // MCUs per restart interval
    int quality = 90;
    bool jfif = false;
    bool adobe = false;
};

// The image written three ways by the library: a whole stream, its tables
// alone, and the same image as an abbreviated stream without tables.
struct LibJpegStreams {
    QByteArray full;
    QByteArray tables;
    QByteArray abbreviated;
};

inline QByteArray libCompress(const LibJpegOptions& o, const std::vector<uint8_t>& pixels, int mode,
                              QByteArray* tables = nullptr)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.error_exit = jpegLibFailed;
    jpeg_create_compress(&c);
    c.image_width = JDIMENSION(o.width);
    c.image_height = JDIMENSION(o.height);
    c.in_color_space = o.in;
    c.input_components = o.components;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, o.stored);
    jpeg_set_quality(&c, o.quality, TRUE);
    c.write_JFIF_header = o.jfif ? TRUE : FALSE;
    c.write_Adobe_marker = o.adobe ? TRUE : FALSE;
    c.restart_interval = unsigned(o.restart);
    for (int i = 0; i < c.num_components; ++i) {
        const bool full = i == 0 || i == 3;
        c.comp_info[i].h_samp_factor = full ? o.h : 1;
        c.comp_info[i].v_samp_factor = full ? o.v : 1;
    }
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    if (mode == 1) {
        jpeg_mem_dest(&c, &mem, &size);
        jpeg_write_tables(&c);
        if (tables)
            *tables = QByteArray(reinterpret_cast<const char*>(mem), int(size));
        free(mem);
        mem = nullptr;
        size = 0;
    }
    jpeg_mem_dest(&c, &mem, &size);
    jpeg_start_compress(&c, mode == 1 ? FALSE : TRUE);
    const size_t rowBytes = size_t(o.width) * o.components;
    for (int y = 0; y < o.height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + rowBytes * y);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(mem), int(size));
    free(mem);
    return out;
}

inline LibJpegStreams libStreams(const LibJpegOptions& o, const std::vector<uint8_t>& pixels)
{
    LibJpegStreams s;
    s.full = libCompress(o, pixels, 0);
    s.abbreviated = libCompress(o, pixels, 1, &s.tables);
    return s;
}

// The library's own decode: replicated chroma (no smoothing), float DCT, in
// the colour space `out`. `tables` (may be empty) is read first, as a
// JPEGTables field would be.
inline std::vector<uint8_t> libDecode(const QByteArray& tables, const QByteArray& stream, J_COLOR_SPACE out,
                                      int* width = nullptr, int* height = nullptr)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    err.error_exit = jpegLibFailed;
    jpeg_create_decompress(&d);
    if (!tables.isEmpty()) {
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(tables.constData()), (unsigned long)tables.size());
        EXPECT_EQ(jpeg_read_header(&d, FALSE), JPEG_HEADER_TABLES_ONLY);
    }
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(stream.constData()), (unsigned long)stream.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = out;
    d.do_fancy_upsampling = FALSE;
    d.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&d);
    const size_t rowBytes = size_t(d.output_width) * d.output_components;
    std::vector<uint8_t> pixels(rowBytes * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels.data() + rowBytes * d.output_scanline;
        jpeg_read_scanlines(&d, &row, 1);
    }
    if (width)
        *width = int(d.output_width);
    if (height)
        *height = int(d.output_height);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return pixels;
}

// A TIFF container over bytes in memory, with the directory fields the JPEG
// codec reads.
struct JpegContainer {
    explicit JpegContainer(const QByteArray& bytes, bool write = false) : data(bytes), buffer(&data)
    {
        buffer.open(write ? QIODevice::ReadWrite : QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer, BaseReadWrite::LittleEndian);
    }
    void geometry(uint32_t width, uint32_t rows, uint32_t samples, uint32_t photometric, uint16_t h = 1,
                  uint16_t v = 1, uint32_t bits = 8)
    {
        tiff->ImageWidth = width;
        tiff->ImageLength = rows;
        tiff->RowsPerStrip = rows;
        tiff->SamplesPerPixel = samples;
        tiff->BitsPerSample = bits;
        tiff->PhotometricInterpretation = photometric;
        tiff->YCbCrSubSampling[0] = h;
        tiff->YCbCrSubSampling[1] = v;
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

// Decodes `rows` rows of `rowBytes` from `offset` with `codec`, one call per
// row; stops at the first short row. `delivered` gets the bytes delivered.
inline std::vector<uint8_t> decodeRows(JpegContainer& c, const std::shared_ptr<TiffJpegCodec>& codec,
                                       int64_t offset, int rows, int64_t rowBytes, int64_t* delivered = nullptr)
{
    c.tiff->SetCodec(codec);
    c.tiff->Seek(uint64_t(offset));
    codec->Reset();
    std::vector<uint8_t> out(size_t(rowBytes) * size_t(rows));
    int64_t total = 0;
    for (int r = 0; r < rows; ++r) {
        const int64_t n = c.tiff->ReadDecoded(out.data() + rowBytes * r, unsigned(rowBytes));
        total += std::max<int64_t>(n, 0);
        if (n != rowBytes)
            break;
    }
    if (delivered)
        *delivered = total;
    return out;
}

// Largest absolute difference and mean absolute difference of two images.
struct Difference {
    int max = 0;
    double mean = 0;
};
inline Difference difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    if (a.size() != b.size() || a.empty()) {
        d.max = 256;
        return d;
    }
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int e = std::abs(int(a[i]) - int(b[i]));
        d.max = std::max(d.max, e);
        sum += e;
    }
    d.mean = sum / double(a.size());
    return d;
}

// A marker segment of a JPEG stream: its marker byte and its payload.
struct Segment {
    int marker = 0;
    QByteArray payload;
    int at = 0;  // offset of the marker in the stream
};

// The segments up to and including SOS; `entropyAt` gets the offset of the
// entropy-coded data after the SOS segment.
inline std::vector<Segment> segments(const QByteArray& s, int* entropyAt = nullptr)
{
    std::vector<Segment> out;
    int i = 2;  // after SOI
    while (i + 4 <= s.size()) {
        Segment seg;
        seg.at = i;
        seg.marker = uchar(s[i + 1]);
        if (seg.marker == 0xD9)
            break;
        const int length = (uchar(s[i + 2]) << 8) | uchar(s[i + 3]);
        seg.payload = s.mid(i + 4, length - 2);
        out.push_back(seg);
        i += 2 + length;
        if (seg.marker == 0xDA)
            break;
    }
    if (entropyAt)
        *entropyAt = i;
    return out;
}

} // namespace OmbriTest
