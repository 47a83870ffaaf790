// TIFF files: the input is a whole file. Its directory tree is read and the
// main directory set (ReadMetaData), every directory and SubIFD of the tree is
// then set in turn as a mask or thumbnail reader would (SetDirectory), and the
// geometry of each accepted one is checked against the image limits; the image
// information is read as the file dialog does. The same bytes then go through
// the format entry: LoadPlane with a preview, GetImageInfo and LoadThumbnail on
// a QBuffer (RasterFuzzCommon.h), and LoadMask into a mask of the main image's
// size. Nothing may crash, hang, or read or write out of bounds.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "datastorage/core/DataChannel.h"
#include "document/TransformGeometry.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/FileFormatTiff.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fuzz/RasterFuzzCommon.h"

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkFields(const TiffFileStruct& t)
{
    check(WithinImageLimits(t.ImageWidth, t.ImageLength));
    check(t.BitsPerSample >= 1 && t.BitsPerSample <= 64 && t.SamplesPerPixel >= 1);
    check(t.RowsPerStrip >= 1 && t.RowsPerStrip <= t.ImageLength);
    check(!t.Tiled || (t.TileWidth >= 1 && t.TileLength >= 1 && t.TileDepth >= 1));
    check(t.BlockCount() >= 1);
    check(t.RowBytes() >= 1);
}

void setEach(TiffFileStruct& t, const PContainerNode& parent)
{
    for (int i = 0; i < parent.SubContainerCount(); ++i) {
        const PContainerNode d = parent.GetSubContainer(i);
        try {
            if (t.SetDirectory(d, 1))
                checkFields(t);
        } catch (const FileFormatError&) {
        }
        setEach(t, d);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    PContainerNode root;
    try {
        if (tiff.ReadMetaData(root))
            checkFields(tiff);
    } catch (const FileFormatError&) {
    }
    setEach(tiff, root.GetSubContainer(QByteArray("TMP")));

    QBuffer again(&bytes);
    again.open(QIODevice::ReadOnly);
    TiffFileStruct info(&again);
    ImageInfoStruct record;
    try {
        if (info.GetImageInfo(record))
            check(record.width > 0 && record.height > 0);
    } catch (const FileFormatError&) {
    }

    static const FileFormatTiff format;
    RasterFuzz::run(format, data, size);
    if (record.width > 0 && record.height > 0 && int64_t(record.width) * record.height <= (int64_t(1) << 22)) {
        QBuffer maskDevice(&bytes);
        maskDevice.open(QIODevice::ReadOnly);
        // The loaded plane's size (turned as the image is), as LoadData asks.
        Ombri::SharedPtr<Ombri::DataStorage::DataChannel> mask(new Ombri::DataStorage::DataChannel(
            Ombri::SizeT<int>(record.width, record.height), Ombri::DataStorage::ctUInt8));
        format.LoadMask(&maskDevice, mask);
    }
    return 0;
}
