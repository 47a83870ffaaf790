// Edge tiles loaded by the TIFF reader, from strips and from tiles, into a
// fresh plane keep zeros beyond the image's edge (see EdgeTileSupport.h).
#include <gtest/gtest.h>

#include <QByteArray>

#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/tiff/FileFormatTiff.h"
#include "tests/fileformat/common/EdgeTileSupport.h"

namespace TiffEdgeTileLoadTestFile {

using namespace RasterTest;
using namespace EdgeTileTest;

TEST(EdgeTileLoad, TiffReaderLeavesZerosBeyondTheEdge)
{
    const PixelPlane plane = testPlane();
    FileFormatTiff tiff;
    struct Row {
        const char* name;
        QByteArray file;
    };
    const Row rows[] = {
        {"strips", saveTo<FileSaveOptionsTiff>(tiff, plane, nullptr, [](FileSaveOptionsTiff& r) {
             r.division = 1;
             r.rowsPerStrip = 16;
         })},
        {"tiles", saveTo<FileSaveOptionsTiff>(tiff, plane, nullptr, [](FileSaveOptionsTiff& r) {
             r.division = 2;
             r.tileWidth = r.tileHeight = 64;
         })},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.file.isEmpty());
        const Loaded l = loadFrom(tiff, row.file, false);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        expectZerosBeyondTheEdge(l.plane);
    }
}

} // namespace TiffEdgeTileLoadTestFile
