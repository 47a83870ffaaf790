// Edge tiles loaded by the JPEG, PNG and BMP readers into a fresh plane keep
// zeros beyond the image's edge (see EdgeTileSupport.h).
#include <gtest/gtest.h>

#include <QByteArray>

#include "fileformat/common/FileFormatBMP.h"
#include "fileformat/common/FileFormatJpeg.h"
#include "fileformat/common/FileFormatPNG.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "tests/fileformat/common/EdgeTileSupport.h"

namespace EdgeTileLoadTestFile {

namespace {

using namespace RasterTest;
using namespace EdgeTileTest;

// A 24-bit BMP whose rows run top-down (negative height), which the writer never makes.
QByteArray topDownBmp()
{
    const PixelPlane plane = testPlane();
    const std::vector<uint8_t> rgb = planeBytes(plane, plane.pixelFormat(cfColor));
    // Rows are padded to a multiple of four bytes. At width 100 the 300 sample bytes are one
    // already: (300 + 3) / 4 * 4 is 300 again.
    const int rowBytes = (kWidth * 3 + 3) / 4 * 4;
    QByteArray pixels;
    for (int y = 0; y < kHeight; ++y) {
        QByteArray row(rowBytes, 0);
        // BMP stores blue first, so c = 0 takes component 2 of the RGB source and c = 2 takes
        // component 0.
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = char(rgb[(size_t(y) * kWidth + x) * 3 + (2 - c)]);
        pixels += row;
    }
    // The height goes in as the two's complement of 70. The sign tells the reader that the first
    // stored row is the top one, matching the loop above, which starts at y = 0.
    const QByteArray info = le32(40) + le32(uint32_t(kWidth)) + le32(uint32_t(-kHeight)) + le16(1) + le16(24) +
                            le32(0) + le32(uint32_t(pixels.size())) + le32(0) + le32(0) + le32(0) + le32(0);
    // 54 is the 14-byte file header plus the 40-byte info header, so it is also the offset of the
    // first pixel.
    return QByteArray("BM") + le32(uint32_t(54 + pixels.size())) + le32(0) + le32(54) + info + pixels;
}

} // namespace

TEST(EdgeTileLoad, RasterLoadersLeaveZerosBeyondTheEdge)
{
    const PixelPlane plane = testPlane();
    FileFormatJpeg jpeg;
    FileFormatPNG png;
    FileFormatBMP bmp;
    struct Row {
        const char* name;
        const FileFormatBase* format;
        QByteArray file;
    };
    const Row rows[] = {
        {"JPEG", &jpeg, saveTo<FileSaveOptionsJpeg>(jpeg, plane, nullptr, [](FileSaveOptionsJpeg& r) { r.quality = 95; })},
        {"PNG", &png, saveTo<FileSaveOptionsPNG>(png, plane)},
        {"BMP bottom-up", &bmp, saveTo<FileSaveOptionsBMP>(bmp, plane)},
        {"BMP top-down", &bmp, topDownBmp()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.file.isEmpty());
        const Loaded l = loadFrom(*row.format, row.file, false);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        // A failed ASSERT inside the helper returns from the helper alone, so the remaining
        // formats are still checked.
        expectZerosBeyondTheEdge(l.plane);
    }
}

} // namespace EdgeTileLoadTestFile
