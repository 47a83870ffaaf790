// What another program reads of the files the TIFF writer saves: 8- and
// 16-bit Gray, RGB and CMYK in every compression, strips and tiles, both
// planar configurations and byte orders, opened with Qt's TIFF image plugin
// (Debian package qt5-image-formats-plugins) and compared pixel by pixel
// (except what that plugin cannot read: 16-bit CMYK, 16-bit separate planes). CMYK goes through
// that reader's conversion to RGB, r = (255 - c) * (255 - k) / 255, so it is
// compared within one step.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/tiff/FileFormatTiff.h"
#include "tests/fileformat/common/RasterTestSupport.h"

namespace TiffQtReaderTestFile {

namespace {

using namespace RasterTest;

bool qtReadsTiff() { return QImageReader::supportedImageFormats().contains("tiff"); }

PixelPlane noisePlane(ColorSpace space, ChannelType type, int width, int height, bool alpha, unsigned seed)
{
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), type, SizeT<int>(width, height));
    const PixelFormat format = plane.pixelFormat(cfAll);
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * size_t(format.pixelSize));
    std::mt19937 rng(seed);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i < bytes.size() / 3 ? 0x5A : rng());  // a flat band, then noise
    fillPlane(plane, bytes, format);
    return plane;
}

QByteArray saveWith(const PixelPlane& plane, unsigned compression, int division, unsigned planar, uint16_t order,
                    bool alpha)
{
    FileFormatTiff format;
    bool ok = false;
    const QByteArray file = saveTo<FileSaveOptionsTiff>(format, plane, &ok, [&](FileSaveOptionsTiff& r) {
        r.compression = uint16_t(compression);
        r.division = division;
        r.rowsPerStrip = 7;
        r.tileWidth = r.tileHeight = 16;
        r.planar = uint16_t(planar);
        r.byteOrder = order;
        r.SetUsedAlpha(alpha);
    });
    EXPECT_TRUE(ok) << format.LastError().toStdString();
    return file;
}

QImage readWithQt(const QByteArray& file)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "tiff");
    QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
    return image;
}

TEST(TiffOtherReaders, QtReadsEveryCodecLayoutAndDepth)
{
    if (!qtReadsTiff())
        GTEST_SKIP() << "Qt's TIFF image plugin is not installed (Debian package qt5-image-formats-plugins)";
    const int W = 37, H = 23;
    unsigned seed = 100;
    for (ColorSpace space : {ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK})
        for (ChannelType type : {ctUInt8, ctUInt16})
            for (unsigned compression : {1u, 5u, 8u, 32773u})
                for (int division : {1, 2})
                    for (unsigned planar : {1u, 2u}) {
                        const uint16_t order = ((seed >> 1) & 1) ? 0x4D4D : 0x4949;
                        SCOPED_TRACE(std::to_string(int(space)) + " type " + std::to_string(type) + " codec " +
                                     std::to_string(compression) + (division == 2 ? " tiles" : " strips") +
                                     " planar " + std::to_string(planar) + (order == 0x4D4D ? " MM" : " II"));
                        // Qt's plugin (5.15) reads 16-bit colour only from
                        // interleaved samples (separate planes come back as if
                        // the first plane were interleaved) and refuses 16-bit
                        // CMYK: those files are checked by the program's own
                        // readers only.
                        if (type == ctUInt16 && (space == ColorSpace::CMYK || (space == ColorSpace::RGB && planar == 2)))
                            continue;
                        const PixelPlane plane = noisePlane(space, type, W, H, false, ++seed);
                        const QImage image = readWithQt(saveWith(plane, compression, division, planar, order, false));
                        if (image.isNull())
                            continue;
                        ASSERT_EQ(image.width(), W);
                        ASSERT_EQ(image.height(), H);
                        const QImage rgba = image.convertToFormat(QImage::Format_RGBA64);
                        const PixelFormat format = plane.pixelFormat(cfColor);
                        const std::vector<uint8_t> ours = planeBytes(plane, format);
                        const size_t spp = size_t(format.count);
                        int bad = 0;
                        for (int y = 0; y < H && bad < 5; ++y) {
                            const QRgba64* row = reinterpret_cast<const QRgba64*>(rgba.constScanLine(y));
                            for (int x = 0; x < W && bad < 5; ++x) {
                                // Our samples of the pixel, as 16-bit numbers.
                                uint32_t s[4] = {0, 0, 0, 0};
                                for (size_t k = 0; k < spp; ++k) {
                                    const size_t i = (size_t(y) * W + size_t(x)) * spp + k;
                                    if (type == ctUInt8) {
                                        s[k] = ours[i] * 257u;
                                    } else {
                                        uint16_t v;
                                        std::memcpy(&v, &ours[2 * i], 2);
                                        s[k] = v;
                                    }
                                }
                                uint32_t want[3];
                                int tolerance = 0;
                                if (space == ColorSpace::Gray) {
                                    want[0] = want[1] = want[2] = s[0];
                                } else if (space == ColorSpace::RGB) {
                                    want[0] = s[0];
                                    want[1] = s[1];
                                    want[2] = s[2];
                                } else {
                                    // The reader's CMYK conversion works on 8-bit values.
                                    for (int c = 0; c < 3; ++c)
                                        want[c] = ((255u - (s[c] >> 8)) * (255u - (s[3] >> 8)) / 255u) * 257u;
                                    tolerance = 257 + 256;
                                }
                                // 16-bit Gray may come through an 8-bit path in some plugin versions.
                                if (type == ctUInt16 && rgba.pixelFormat().bitsPerPixel() == 64 &&
                                    image.depth() <= 32 && space != ColorSpace::CMYK)
                                    tolerance = std::max(tolerance, 256);
                                const QRgba64 p = row[x];
                                const uint32_t got[3] = {p.red(), p.green(), p.blue()};
                                for (int c = 0; c < 3; ++c)
                                    if (std::abs(int(got[c]) - int(want[c])) > tolerance) {
                                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": "
                                                      << got[c] << " against " << want[c];
                                        ++bad;
                                    }
                            }
                        }
                    }
}

// JPEG-compressed Gray, RGB (YCbCr, chroma halved) and CMYK (every ink at
// full resolution, which that reader requires) in strips and tiles: the other
// reader decodes them close to the image.
TEST(TiffOtherReaders, QtReadsTheJpegFiles)
{
    if (!qtReadsTiff())
        GTEST_SKIP() << "Qt's TIFF image plugin is not installed (Debian package qt5-image-formats-plugins)";
    const int W = 77, H = 45;
    for (ColorSpace space : {ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK})
        for (int division : {0, 1, 2})
            for (uint16_t order : {uint16_t(0x4949), uint16_t(0x4D4D)}) {
                SCOPED_TRACE(std::to_string(int(space)) + " division " + std::to_string(division) +
                             (order == 0x4D4D ? " MM" : " II"));
                PixelPlane plane(ChannelSet::standardChannels(space, false), ctUInt8, SizeT<int>(W, H));
                const PixelFormat format = plane.pixelFormat(cfAll);
                std::vector<uint8_t> bytes(size_t(W) * H * size_t(format.count));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        for (int c = 0; c < format.count; ++c)
                            bytes[(size_t(y) * W + x) * format.count + c] =
                                uint8_t(128 + 90 * std::sin(0.07 * x + 0.05 * y + c) * std::cos(0.04 * y - 0.6 * c));
                fillPlane(plane, bytes, format);
                FileFormatTiff entry;
                bool ok = false;
                const QByteArray file = saveTo<FileSaveOptionsTiff>(entry, plane, &ok, [&](FileSaveOptionsTiff& r) {
                    r.compression = 7;
                    r.division = division;
                    r.rowsPerStrip = 16;
                    r.tileWidth = r.tileHeight = 32;
                    r.byteOrder = order;
                });
                ASSERT_TRUE(ok) << entry.LastError().toStdString();
                const QImage image = readWithQt(file);
                ASSERT_FALSE(image.isNull());
                ASSERT_EQ(image.width(), W);
                const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
                double sum = 0;
                int worst = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const uint8_t* s = &bytes[(size_t(y) * W + x) * format.count];
                        int want[3];
                        if (space == ColorSpace::Gray) {
                            want[0] = want[1] = want[2] = s[0];
                        } else if (space == ColorSpace::RGB) {
                            want[0] = s[0];
                            want[1] = s[1];
                            want[2] = s[2];
                        } else {
                            for (int c = 0; c < 3; ++c)
                                want[c] = (255 - s[c]) * (255 - s[3]) / 255;
                        }
                        const QRgb p = rgb.pixel(x, y);
                        const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
                        for (int c = 0; c < 3; ++c) {
                            const int d = std::abs(got[c] - want[c]);
                            sum += d;
                            worst = std::max(worst, d);
                        }
                    }
                EXPECT_LT(sum / (3.0 * W * H), 2.0);
                EXPECT_LE(worst, 16);
            }
}

// LZW strips whose next free code at the end is 511, 1023 or 2047 (and one
// either side): after the last data code the decoder widens its codes, so the
// end code must follow at the wider width. A one-row gray image whose byte
// pairs never repeat adds one table entry per byte, so n bytes end with the
// next free code 257 + n. Both the program's reader and Qt's must read it.
TEST(TiffOtherReaders, LzwStripsEndingAtEveryCodeWidthBoundary)
{
    // A prefix of the order-2 de Bruijn sequence over bytes (0, 0 1, 0 2, ...):
    // no pair of neighbours occurs twice.
    std::vector<uint8_t> sequence;
    for (int a = 0; a < 256 && sequence.size() < 4000; ++a) {
        sequence.push_back(uint8_t(a));
        for (int b = a + 1; b < 256; ++b) {
            sequence.push_back(uint8_t(a));
            sequence.push_back(uint8_t(b));
        }
    }
    for (int boundary : {511, 1023, 2047})
        for (int delta : {-1, 0, 1}) {
            const int n = boundary + delta - 257;
            SCOPED_TRACE(std::to_string(n) + " bytes, next free code " + std::to_string(257 + n));
            PixelPlane plane(ChannelSet::standardChannels(ColorSpace::Gray, false), ctUInt8, SizeT<int>(n, 1));
            std::vector<uint8_t> row(sequence.begin(), sequence.begin() + n);
            fillPlane(plane, row, plane.pixelFormat(cfAll));
            const QByteArray file = saveWith(plane, 5, 0, 1, 0x4949, false);
            FileFormatTiff format;
            const Loaded own = loadFrom(format, file, false);
            ASSERT_TRUE(own.ok) << own.error.toStdString();
            EXPECT_EQ(planeBytes(own.plane, plane.pixelFormat(cfColor)), row);
            if (!qtReadsTiff())
                continue;
            const QImage image = readWithQt(file);
            ASSERT_FALSE(image.isNull());
            const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
            ASSERT_EQ(gray.width(), n);
            EXPECT_EQ(std::memcmp(gray.constScanLine(0), row.data(), size_t(n)), 0);
        }
}

// Straight alpha is announced as unassociated: the other reader keeps the
// colour samples as written instead of dividing them by alpha.
TEST(TiffOtherReaders, StraightAlphaStaysStraight)
{
    if (!qtReadsTiff())
        GTEST_SKIP() << "Qt's TIFF image plugin is not installed (Debian package qt5-image-formats-plugins)";
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(4, 4));
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) {
        px.push_back(200);
        px.push_back(100);
        px.push_back(50);
        px.push_back(uint8_t(i * 8 + 128));
    }
    fillPlane(plane, px, plane.pixelFormat(cfAll));
    const QImage image = readWithQt(saveWith(plane, 8, 0, 1, 0x4949, true));
    ASSERT_FALSE(image.isNull());
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < 16; ++i) {
        const QRgb p = argb.pixel(i % 4, i / 4);
        EXPECT_EQ(qAlpha(p), i * 8 + 128) << i;
        EXPECT_NEAR(qRed(p), 200, 1) << i;
        EXPECT_NEAR(qGreen(p), 100, 1) << i;
    }
}

} // namespace

} // namespace TiffQtReaderTestFile
